// UITrxButton (tag "UITrxButton"): the game's button, which can also be the
// vertical drag knob of a scroll bar: with knob mode on, dragging moves it
// along its track (from its loaded position down by the track length).
// UITrxSimpleButton (tag "UITrxSimpleButton"): a button that carries an
// index (-1 for none).
#pragma once

#include "Gui/controls/UIGeneralButton.h"

class UITrxButton : public UIGeneralButton {
 public:
  static constexpr const char* kClassName = "UITrxButton";

  const char* GetClassName() const override;
  // The track's origin and the knob at the loaded position.
  bool SetDefaults() override;
  // The grab offset: the pointer in the button's own coordinates; then the
  // press.
  void OnLeftDown(float x, float y) override;
  // While pressed, in knob mode: the button's y follows the pointer (in the
  // parent's coordinates) less the grab offset, within the track.
  void OnDrag(float x, float y) override;
  // In knob mode: back to the track's origin.
  void ResetKnob();

  void SetKnobMode(bool on) { m_knobMode = on; }
  bool IsKnobMode() const { return m_knobMode; }
  // UI units.
  void SetTrackLength(float length) { m_trackLength = length; }
  float GetTrackLength() const { return m_trackLength; }
  float GetTrackOriginY() const { return m_trackOriginY; }
  float GetKnobY() const { return m_knobY; }
  float GetGrabOffsetY() const { return m_grabY; }

 private:
  bool m_knobMode = false;
  float m_trackOriginX = 0, m_trackOriginY = 0;
  float m_trackLength = 0;
  float m_knobX = 0, m_knobY = 0;
  float m_grabX = 0, m_grabY = 0;
};

class UITrxSimpleButton : public UIButton {
 public:
  static constexpr const char* kClassName = "UITrxSimpleButton";

  const char* GetClassName() const override;
  void ResetIndex() { m_index = -1; }
  void SetIndex(int index) { m_index = index; }
  bool HasIndex() const { return m_index >= 0; }
  int GetIndex() const { return m_index; }

 private:
  int m_index = -1;
};
