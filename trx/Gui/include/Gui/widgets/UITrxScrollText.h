// UITrxScrollText (tag "TrxScrollText"): a text longer than its window,
// scrolled by a slider. Its sub-nodes make the parts: "textwindow" a UIBox
// that clips, "text" a UIStaticText inside the window (the window comes
// first), "slider" a UISlider; the slider's value alone decides the scroll
// position, read at every draw.
#pragma once

#include "Gui/element/UIContainer.h"

class UIBox;
class UISlider;
class UIStaticText;

class UITrxScrollText : public UIContainer {
 public:
  static constexpr const char* kClassName = "UITrxScrollText";

  bool ProcessSubElement(NodePath& path, const XmlElement* node) override;
  const char* GetClassName() const override;
  // "UITrxScrollText('%s'): 'textwindow' missing" (then 'text', 'slider')
  // fails; else the element defaults.
  bool SetDefaults() override;
  // The text at y = -range x the slider's value, then the container's draw.
  int Draw(const UIPlacement& parent, int order) override;
  // Forgets the parts, then the container's Clear.
  void Clear() override;

  // With all three parts: the text, scrolled back to the top, the knob sized
  // to the window's share of the text.
  void SetText(const char16_t* text);

  UIBox* GetTextWindow() const { return m_window; }
  UIStaticText* GetText() const { return m_text; }
  UISlider* GetSlider() const { return m_slider; }
  // The wrapped text's height less the window's, UI units.
  float GetScrollRange() const { return m_range; }

 private:
  UIBox* m_window = nullptr;
  UIStaticText* m_text = nullptr;
  UISlider* m_slider = nullptr;
  float m_textHeight = 0;
  float m_range = 0;
};
