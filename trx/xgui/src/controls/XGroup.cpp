/*
 * Draws a translucent framed panel behind its children and offers hotkeys to them in index order
 * until one accepts; other events are refused here.
 */
#include "xgui/controls/XGroup.h"

#include "xgui/draw/XSkin.h"

XGroup::XGroup(const XRect& rect, const BLString& caption) : XContainer(rect, caption) {
  m_clientRect = m_rect;
}

void XGroup::Draw() {
  if (XSkin* skin = XGetSkin()) {
    skin->FillRect(m_rect, 0x20ffffffu);
    skin->DrawFrame(m_rect, 0x20000000u);
  }
  DrawChildren();
}

bool XGroup::HandleEvent(const XEvent& e) {
  if (e.type != XE_HOTKEY) return false;
  for (int i = 0; i < GetChildCount(); ++i) {
    XControl* child = GetChild(i);
    if (child != nullptr && child->HandleEvent(e)) return true;
  }
  return false;
}
