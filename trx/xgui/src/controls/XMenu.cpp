/*
 * A pop-up menu that stacks its items in a column, keeps itself on the desktop and can be worked
 * by keyboard. m_owner is the item this menu hangs from and m_openSub the sub-menu open below it,
 * so hiding a menu runs down the chain. Showing calls Place, which flips or shifts the menu and
 * saves the old position; hiding calls ResetPlacement, which restores it. Keyboard moves send the
 * items mouse enter and leave events, so they share the mouse's path.
 */
#include "xgui/controls/XMenu.h"

#include <algorithm>

#include "gfx/engine/RendererVars.h"
#include "xgui/core/XKeyNames.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/desktop/XInputSource.h"
#include "xgui/draw/XColor.h"
#include "xgui/draw/XSkin.h"

namespace {

constexpr int kXKeyReturn = 0x0D;
constexpr uint32_t kXMenuFadeMs = 240;

XRect XDesktopRect() {
  if (XDesktop* d = XGetDesktop()) return d->GetRect();
  return XRect(0, 0, static_cast<float>(r_xres.GetInt()), static_cast<float>(r_yres.GetInt()));
}

}  // namespace

XMenu::XMenu(const BLString& caption) : XContainer(XRect(0, 0, 100, 4), caption) {
  m_faceColor = 0xFFF0F8FFu;
  m_dropShadow = true;
  UpdateClientRect();
  SetVisible(false);
}

XMenu::~XMenu() {
  // The desktop forgets an open menu while it is still whole.
  if (XDesktop* d = XGetDesktop()) {
    if (d->GetPopup() == this) d->ClosePopup(this);
  }
  if (m_owner != nullptr) m_owner->ReleaseSubMenu();
  m_owner = nullptr;
}

XMenuItem* XMenu::GetItem(int index) const {
  // Gives null for an empty slot as well as for a child that is no XMenuItem, so callers have to
  // test the result.
  return dynamic_cast<XMenuItem*>(GetChild(index));
}

void XMenu::UpdateClientRect() {
  m_clientRect = XRect(m_rect.x + 3, m_rect.y + 2, m_rect.w - 6, m_rect.h - 4);
}

void XMenu::SetVisible(bool visible) {
  // Draw measures its fade-in from this tick.
  m_showTick = XGetTickCount();
  if (visible) {
    Place();
    XContainer::SetVisible(true);
  } else {
    XContainer::SetVisible(false);
    ResetPlacement();
    for (int i = 0; i < m_children.GetSize(); ++i) {
      if (XMenuItem* item = GetItem(i)) item->SetState(XMenuItem::kNormal);
    }
  }
  if (m_owner != nullptr) m_owner->SetState(visible ? XMenuItem::kOpen : XMenuItem::kNormal);
  if (!visible && m_openSub != nullptr) {
    XMenu* sub = m_openSub;
    // Cleared before the call, so that code run by the sub-menu's hiding finds no open sub-menu
    // here.
    m_openSub = nullptr;
    sub->SetVisible(false);
  }
}

void XMenu::SetActive(bool active) {
  XContainer::SetActive(active);
  if (m_owner != nullptr) m_owner->SetActive(active);
}

void XMenu::RemoveChild(XControl* child) {
  if (child == nullptr) return;
  bool found = false;
  for (int i = 0; i < m_children.GetSize(); ++i) {
    if (m_children[i] == child) {
      // The slot is emptied and kept, so the other children keep their indexes and loops over
      // m_children must expect null. The child itself is not deleted.
      m_children[i] = nullptr;
      found = true;
    }
  }
  if (!found) return;
  if (child->GetParent() == this) child->SetParent(nullptr);
  if (m_openSub != nullptr) {
    auto* item = dynamic_cast<XMenuItem*>(child);
    if (item != nullptr && item->GetSubMenu() == m_openSub) m_openSub = nullptr;
  }
  LayoutItems();
}

// The first pass stacks the visible children and finds the widest; the second, once the client
// width is known, gives them a common width. Two items 20 high end at y = 42, so the menu is 45
// high and its client area 41: two items and the pixel between them.
void XMenu::LayoutItems() {
  float y = 0, widest = 0;
  for (int i = 0; i < m_children.GetSize(); ++i) {
    XControl* c = m_children[i];
    if (c == nullptr || !c->GetVisibleFlag()) continue;
    c->MoveTo(m_clientRect.x, m_clientRect.y + y);
    widest = std::max(widest, c->GetRect().w);
    y += c->GetRect().h + 1;
  }
  m_rect.h = y + 3;
  m_rect.w = widest + 5;
  UpdateClientRect();
  // Resized in place: a layout is no resize the items' handlers are told of.
  for (int i = 0; i < m_children.GetSize(); ++i) {
    XControl* c = m_children[i];
    if (c == nullptr) continue;
    XRect r = c->GetRect();
    r.w = m_clientRect.w;
    c->SetRectAbsolute(r);
    c->UpdateClientRect();
  }
}

void XMenu::AddItemControl(XMenuItem* item) {
  XContainer::AddChild(item);
  LayoutItems();
}

XMenuItem* XMenu::AddItem(const BLString& caption) {
  auto* item = new XMenuItem(caption);
  AddItemControl(item);
  return item;
}

XMenuImageItem* XMenu::AddImageItem(const char* fileName) {
  auto* item = new XMenuImageItem(fileName);
  AddItemControl(item);
  return item;
}

XMenu* XMenu::AddSubMenu(XMenu* menu) {
  if (menu == nullptr) return nullptr;
  XMenuItem* item = AddItem(menu->GetCaption());
  item->SetSubMenu(menu);
  item->SetMnemonic(menu->GetMnemonic());
  if (menu->GetHotkey() != 0) item->SetHotkey(menu->GetHotkeyText());
  menu->SetEventHandler(m_handler);
  menu->SetParent(this);
  // AddItem laid the item out before it had its sub-menu and hotkey, so the layout is done again.
  LayoutItems();
  return menu;
}

bool XMenu::FitsVertically(const XRect* rect) const {
  const XRect r = rect ? *rect : m_rect;
  const XRect d = XDesktopRect();
  return r.y >= d.y && r.y + r.h <= d.y + d.h;
}

bool XMenu::FitsHorizontally(const XRect* rect) const {
  const XRect r = rect ? *rect : m_rect;
  const XRect d = XDesktopRect();
  return r.x >= d.x && r.x + r.w <= d.x + d.w;
}

bool XMenu::FlipVertical() {
  if (m_owner == nullptr) return false;
  float offset = 0;
  if (m_owner->IsBarItem()) {
    // Carries the menu from below the bar item to above it: a menu 60 high under an item 20 high
    // moves by -82.
    offset = -m_rect.h - m_owner->GetRect().h - 2;
  } else {
    XControl* first = nullptr;
    for (int i = 0; i < m_children.GetSize() && first == nullptr; ++i) first = m_children[i];
    if (first == nullptr) return true;
    // Lines the menu's bottom up with the bottom of its first item. A menu from 100 to 160 whose
    // first item ends at 122 moves by -38 and then spans 62 to 122.
    offset = (first->GetRect().y + first->GetRect().h) - (m_rect.y + m_rect.h);
  }
  if (!m_downwards) offset = -offset;
  XRect moved = m_rect;
  moved.y += offset;
  if (!FitsVertically(&moved)) return false;
  m_savedY = m_rect.y;
  MoveBy(0, offset);
  m_downwards = !m_downwards;
  return true;
}

bool XMenu::FlipHorizontal() {
  if (m_owner == nullptr) return false;
  const XRect item = m_owner->GetRect();
  float offset = 0;
  if (m_owner->IsBarItem()) {
    if (m_leftwards) {
      offset = item.x - m_rect.x;
    } else {
      offset = (item.x + item.w) - (m_rect.x + m_rect.w);
      // Aligning the right edges would not move the menu left, so flipping cannot help.
      if (offset >= 0) return false;
    }
  } else {
    // Moves the menu to the other side of its item: with the item from 200 to 300 and the menu
    // from 300 to 420, the offset is -220 and the menu spans 80 to 200.
    offset = m_leftwards ? item.x + item.w - m_rect.x : item.x - (m_rect.x + m_rect.w);
  }
  XRect moved = m_rect;
  moved.x += offset;
  if (!FitsHorizontally(&moved)) return false;
  m_savedX = m_rect.x;
  MoveBy(offset, 0);
  m_leftwards = !m_leftwards;
  return true;
}

// Handles each axis by itself: a flip is tried first, and if that fails the menu is pushed to one
// pixel inside an edge. An unowned menu 200 high at y = 450 on a desktop 600 high cannot flip and
// goes to 600 - 1 - 200 = 399.
void XMenu::Place() {
  const XRect d = XDesktopRect();
  if (!FitsVertically() && !FlipVertical()) {
    m_savedY = m_rect.y;
    if (m_rect.y < 0) {
      m_downwards = false;
    } else if (m_rect.y > d.y + d.h) {
      m_downwards = true;
    }
    if (m_downwards) {
      MoveTo(m_rect.x, d.y + d.h - 1 - m_rect.h);
    } else {
      MoveTo(m_rect.x, d.y + 1);
    }
  }
  if (!FitsHorizontally() && !FlipHorizontal()) {
    m_savedX = m_rect.x;
    if (m_rect.x < 0) {
      m_leftwards = true;
    } else if (m_rect.x > d.x + d.w) {
      m_leftwards = false;
    }
    if (m_leftwards) {
      MoveTo(d.x + 1, m_rect.y);
    } else {
      MoveTo(d.x + d.w - 1 - m_rect.w, m_rect.y);
    }
  }
}

void XMenu::ResetPlacement() {
  m_downwards = true;
  m_leftwards = false;
  if (m_savedX != -1.0f || m_savedY != -1.0f) {
    // -1 marks an axis that was not moved, which keeps its current position.
    MoveTo(m_savedX != -1.0f ? m_savedX : m_rect.x, m_savedY != -1.0f ? m_savedY : m_rect.y);
  }
  m_savedX = m_savedY = -1.0f;
}

// Returns 0 for not found, 1 for this menu or its open sub-menu, 2 for a plain child, 3 for an
// item with a sub-menu and 4 for a separator. The search goes down through open sub-menus.
int XMenu::FindInMenu(XControl* control) {
  if (control == nullptr) return 0;
  if (control == this || (m_openSub != nullptr && control == m_openSub)) return 1;
  for (int i = 0; i < m_children.GetSize(); ++i) {
    if (m_children[i] != control) continue;
    auto* item = dynamic_cast<XMenuItem*>(control);
    if (item == nullptr) return 2;
    if (item->IsSeparator()) return 4;
    return item->GetSubMenu() != nullptr ? 3 : 2;
  }
  return m_openSub != nullptr ? m_openSub->FindInMenu(control) : 0;
}

bool XMenu::HasMnemonic(const XEvent& e) {
  if (e.type != XE_KEYDOWN) return false;
  for (int i = 0; i < m_children.GetSize(); ++i) {
    if (m_children[i] != nullptr && m_children[i]->GetMnemonic() == e.a.Int()) return true;
  }
  return false;
}

void XMenu::KeySearch(int direction) {
  const int count = m_children.GetSize();
  int n = -1;
  for (int i = 0; i < count && n < 0; ++i) {
    XMenuItem* item = GetItem(i);
    if (item != nullptr && item->GetState() > 0) n = i;
  }
  // One round at most: a menu without an item to go to stays as it is.
  int found = -1;
  // Without a current item the search starts just outside the list, so the first step lands on the
  // first or last entry.
  int at = n >= 0 ? n : (direction > 0 ? -1 : count);
  for (int step = 0; step < count; ++step) {
    // Adding count keeps the left side of % from going negative: from 0 upwards in a menu of 5, (0
    // - 1 + 5) % 5 is 4.
    at = (at + direction + count) % count;
    XMenuItem* item = GetItem(at);
    if (item != nullptr && item->IsActive() && !item->IsSeparator()) {
      found = at;
      break;
    }
  }
  if (found < 0) return;
  if (n >= 0) GetItem(n)->HandleEvent(XEvent(XE_MOUSELEAVE, this));
  GetItem(found)->HandleEvent(XEvent(XE_MOUSEENTER, this));
}

bool XMenu::HandleEvent(const XEvent& e) {
  if (e.type == XE_HOTKEY) {
    for (int i = 0; i < m_children.GetSize(); ++i) {
      if (m_children[i] != nullptr && m_children[i]->HandleEvent(e)) return true;
    }
    return false;
  }
  if (e.type != XE_KEYDOWN) return false;
  int n = -1;
  for (int i = 0; i < m_children.GetSize() && n < 0; ++i) {
    XMenuItem* item = GetItem(i);
    if (item != nullptr && item->GetState() > 0) n = i;
  }
  XDesktop* d = XGetDesktop();
  switch (e.a.Int()) {
    case kXKeyDown:
      KeySearch(1);
      return true;
    case kXKeyUp:
      KeySearch(-1);
      return true;
    case kXKeyReturn:
      if (n >= 0 && d != nullptr) {
        const XRect c = GetItem(n)->GetClientRect();
        d->SimulateClick(static_cast<int>(c.x + 2), static_cast<int>(c.y + 2));
      }
      return true;
    case kXKeyRight: {
      if (n < 0) return false;
      XMenuItem* item = GetItem(n);
      XMenu* sub = item->GetSubMenu();
      if (sub == nullptr) return false;
      item->HandleEvent(XEvent(XE_MOUSELEAVE, this));
      if (d != nullptr) d->SetFocusControl(sub);
      for (int i = 0; i < sub->GetChildCount(); ++i) {
        if (XMenuItem* first = sub->GetItem(i)) {
          first->HandleEvent(XEvent(XE_MOUSEENTER, sub));
          break;
        }
      }
      return true;
    }
    case kXKeyLeft: {
      auto* parent = dynamic_cast<XMenu*>(m_parent);
      // Left closes nothing on a menu hung from a bar item; returning false leaves the key to the
      // caller.
      if (parent == nullptr || m_owner == nullptr || m_owner->IsBarItem()) return false;
      if (n >= 0) GetItem(n)->HandleEvent(XEvent(XE_MOUSELEAVE, this));
      if (d != nullptr) d->SetFocusControl(parent);
      return true;
    }
    default:
      return false;
  }
}

void XMenu::Draw() {
  XSkin* skin = XGetSkin();
  if (skin == nullptr) {
    DrawChildren();
    return;
  }
  const uint32_t elapsed = XGetTickCount() - m_showTick;
  // Alpha rises by one per millisecond and stays at 240 once the fade is over. It applies to the
  // children too, and is set back to 255 after them because the skin is shared.
  skin->SetAlpha(static_cast<int>(std::min(elapsed, kXMenuFadeMs)));
  const uint32_t f = m_faceColor;
  skin->FillGradient(m_rect, darken(f, 64), lighten(f, 96), 2);
  skin->DrawBevel(m_rect, lighten(f, 96), darken(f, 96), 2);
  DrawChildren();
  skin->SetAlpha(255);
}
