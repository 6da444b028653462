// What the desktop asks of an open pull-down menu; the menus implement it.
#pragma once

#include "xgui/core/XEvent.h"

class XControl;

class XPopupMenu {
 public:
  virtual ~XPopupMenu() = default;
  // The menu as a control (drawn, shown, hidden and hit tested).
  virtual XControl* GetPopupControl() = 0;
  // The menu opened from this one, null for none.
  virtual XPopupMenu* GetSubPopup() = 0;
  // 0 when the control lies outside the menu chain, 2 for a plain item,
  // other values for the rest of the chain.
  virtual int FindInMenu(XControl* control) = 0;
  // A key press while the menu is open: true when a mnemonic took it.
  virtual bool HasMnemonic(const XEvent& event) = 0;
};
