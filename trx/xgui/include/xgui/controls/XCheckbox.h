// XCheckbox: a check glyph with its caption, sized from the caption (its
// width in the desktop's normal font + 20, a line + 2 high). A press toggles
// it and sends XN_CLICKED; its hotkey clicks it through the desktop.
#pragma once

#include <cstdint>

#include "xgui/core/XControl.h"

class XCheckbox : public XControl {
 public:
  XCheckbox(const XRect& rect, const BLString& caption);
  ~XCheckbox() override = default;

  void UpdateClientRect() override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  virtual int GetState() const { return m_state; }
  virtual void SetState(int state) { m_state = state; }
  virtual bool IsChecked() const { return m_state == 1; }
  virtual void SetChecked(bool checked) { m_state = checked ? 1 : 0; }

 protected:
  int32_t m_state = 0;
};

// Shared by the controls drawn as a glyph with their caption (the check box,
// radio button and state box).
// The client of such a control at rect's corner: the caption's width in
// the normal font + 20, a line + 2 high (client kept without a desktop).
XRect XGlyphControlRect(const XRect& rect, const XRect& client, const BLString& caption);
// The caption in the normal font at (x + 18, y - 1).
void XDrawGlyphCaption(const XRect& rect, const BLString& caption, uint32_t color);
// A matching hotkey of a visible control clicks it through the desktop
// (client x + 2, client y + 2); whether it was taken.
bool XClickOnHotkey(const XControl& control, const XEvent& event);
