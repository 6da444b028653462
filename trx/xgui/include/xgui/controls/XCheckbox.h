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
