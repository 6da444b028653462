// UISlider (tag "Slider"): a horizontal or vertical slider with a value in
// [0, 1]. The button's state looks are the knob; each state adds a
// background (a whole image and up to three pieces). Sends event 3 when the
// value changes.
#pragma once

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIPieceLook.h"

class UISlider : public UIGeneralButton {
 public:
  static constexpr const char* kClassName = "UISlider";
  static constexpr int kHorizontal = 0;
  static constexpr int kVertical = 1;
  static constexpr float kDefaultMinKnobSize = 8.0f;

  UISlider();
  ~UISlider() override;

  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  bool CheckSubNode(NodePath& path) override;
  const char* GetClassName() const override;
  bool SetDefaults() override;
  int Draw(const UIPlacement& parent, int order) override;
  void HideVisuals() override;
  // Takes the grab point (on the knob) or none (beside it), presses, then
  // sets the value from the point.
  void OnLeftDown(float x, float y) override;
  void OnDrag(float x, float y) override;

  void SetOrientation(int orientation) { m_orientation = orientation == kVertical ? 1 : 0; }
  int GetOrientation() const { return m_orientation; }
  // Clamped to [0, 1]; event 3 when it changed.
  void SetValue(float value);
  float GetValue() const { return m_value; }
  // The knob becomes fraction x extent long, at least the minimum size.
  void SetKnobFraction(float fraction);
  // The extent less the knob's length.
  float GetTravel() const;
  float GetExtent() const { return m_extent; }
  float GetKnobWidth() const { return m_knobWidth; }
  float GetKnobHeight() const { return m_knobHeight; }
  // A state's background: the start (left or top), middle and end (right or
  // bottom) pieces and the whole image.
  const UIPieceLook& GetStateLook(int state) const { return m_looks[state]; }
  // The knob's centre in element coordinates.
  void GetKnobCentre(float& x, float& y) const;

  // "left"/"top" 0, "middle"/"center" 1, "right"/"bottom" 2; other -1.
  static int PieceFromName(const char16_t* name);

 private:
  void SetValueFromPoint(float x, float y);
  // A UI point in element coordinates.
  void ToLocal(float& x, float& y) const;

  UIPieceLook m_looks[kNumStates];
  float m_extent = -1;
  int m_orientation = kHorizontal;
  float m_knobWidth = -1, m_knobHeight = -1;
  float m_minKnobSize = kDefaultMinKnobSize;
  float m_value = 0;
  float m_grabX = 0, m_grabY = 0;
};
