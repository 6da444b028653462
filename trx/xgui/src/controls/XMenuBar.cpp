/*
 * Runs a strip of menu titles along the top of its parent. AddMenu pairs a menu in m_menus with a
 * new title item at the same index in m_children, and RemoveChild uses that shared index to undo
 * the pair. Hotkeys are offered to the title items in turn, while Left and Right move the
 * highlight between them. The titles are laid out again when the parent changes or a menu leaves,
 * and m_nextX holds the place for the next one.
 */
#include "xgui/controls/XMenu.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/draw/XColor.h"
#include "xgui/core/XKeyNames.h"
#include "xgui/draw/XSkin.h"

namespace {
constexpr int kXBarLeft = 0x25, kXBarRight = 0x27;
}  // namespace

XMenuBar::XMenuBar() {
  m_faceColor = 0xFFE0E8F0u;
  m_dropShadow = true;
  m_caption = "_XMenuBar_";
}

void XMenuBar::OnParentResized() {
  if (m_parent == nullptr) return;
  XDesktop* d = XGetDesktop();
  const float h = (d ? d->GetBoldFont().GetLineHeight() : 13.0f) + 6;
  XControl::SetRect(XRect(0, 0, m_parent->GetClientRect().w, h));
  LayoutBarItems();
}

// Null entries left by removed menus are skipped, so the titles close up. Widths of 40 and 50 give
// x offsets 2 and 42, and m_nextX ends at 92.
void XMenuBar::LayoutBarItems() {
  float x = 2;
  for (int i = 0; i < m_children.GetSize(); ++i) {
    XControl* item = m_children[i];
    if (item == nullptr) continue;
    item->MoveTo(m_rect.x + x, m_rect.y + 2);
    x += item->GetRect().w;
  }
  m_nextX = x;
}

void XMenuBar::SetParent(XControl* parent) {
  XContainer::SetParent(parent);
  OnParentResized();
}

void XMenuBar::SetVisible(bool visible) {
  if (visible == m_visible) return;
  XContainer::SetVisible(visible);
  if (!visible) {
    if (XDesktop* d = XGetDesktop()) {
      for (XMenu* menu : m_menus) {
        if (menu != nullptr) d->OnControlRemoved(menu);
      }
    }
  }
}

void XMenuBar::SetEventHandler(XEventHandler* handler) {
  XContainer::SetEventHandler(handler);
  // A menu that already has a handler keeps it; the bar's handler just fills the gap.
  for (XMenu* menu : m_menus) {
    if (menu != nullptr && menu->GetEventHandler() == nullptr) menu->SetEventHandler(handler);
  }
}

XMenu* XMenuBar::AddMenu(XMenu* menu) {
  if (menu == nullptr) return nullptr;
  int slot = -1;
  for (int i = 0; i < kMaxMenus && slot < 0; ++i) {
    if (m_menus[i] == nullptr) slot = i;
  }
  // With no free slot the menu is handed back unattached.
  if (slot < 0) return menu;
  m_menus[slot] = menu;
  if (menu->GetEventHandler() == nullptr) menu->SetEventHandler(m_handler);
  menu->SetParent(this);
  auto* item = new XMenuBarItem(menu->GetCaption());
  item->SetParent(this);
  if (item->GetEventHandler() == nullptr) item->SetEventHandler(m_handler);
  item->MoveTo(m_rect.x + m_nextX, m_rect.y + 2);
  item->SetSubMenu(menu);
  item->SetMnemonic(0);
  item->SetHotkeyCode(kXHotkeyAlt + menu->GetMnemonic());
  menu->MoveTo(m_rect.x + m_nextX, m_rect.y + m_rect.h + 2);
  m_nextX += item->GetRect().w;
  // The index must equal the menu's slot, because RemoveChild finds the title item by it.
  if (slot >= m_children.GetSize()) m_children.SetSize(slot + kXChildStep);
  m_children[slot] = item;
  menu->SetOwnerItem(item);
  return menu;
}

void XMenuBar::RemoveChild(XControl* child) {
  for (int i = 0; i < kMaxMenus; ++i) {
    if (child == nullptr || m_menus[i] != child) continue;
    XMenu* menu = m_menus[i];
    m_menus[i] = nullptr;
    menu->SetParent(nullptr);
    menu->SetOwnerItem(nullptr);
    if (i < m_children.GetSize() && m_children[i] != nullptr) {
      // The item's destructor deletes its submenu, so ReleaseSubMenu has to run before the delete.
      auto* item = static_cast<XMenuBarItem*>(m_children[i]);
      m_children[i] = nullptr;
      item->ReleaseSubMenu();  // the menu stays with the caller
      item->SetParent(nullptr);
      delete item;
    }
    LayoutBarItems();
    return;
  }
}

bool XMenuBar::HandleEvent(const XEvent& e) {
  // Hotkeys come before the visibility test, so they are still served while the bar is hidden.
  if (e.type == XE_HOTKEY) {
    for (int i = 0; i < m_children.GetSize(); ++i) {
      if (m_children[i] != nullptr && m_children[i]->HandleEvent(e)) return true;
    }
    return false;
  }
  if (e.type != XE_KEYDOWN || !IsVisible()) return false;
  const int key = e.a.Int();
  if (key != kXBarLeft && key != kXBarRight) return false;
  const int count = m_children.GetSize();
  const int direction = key == kXBarRight ? 1 : -1;
  int n = -1;
  for (int i = 0; i < count && n < 0; ++i) {
    auto* item = dynamic_cast<XMenuItem*>(m_children[i]);
    if (item != nullptr && item->GetState() > 0) n = i;
  }
  // One round at most: a bar without an item to go to stays as it is.
  int at = n >= 0 ? n : (direction > 0 ? -1 : count);
  // Starting from -1 or count makes the first step land on the first or last entry: with 5
  // entries, Right gives (-1+1+5)%5 = 0 and Left gives (5-1+5)%5 = 4. Null, inactive and separator
  // entries are passed over.
  for (int step = 0; step < count; ++step) {
    at = (at + direction + count) % count;
    auto* item = dynamic_cast<XMenuItem*>(m_children[at]);
    if (item == nullptr || !item->IsActive() || item->IsSeparator()) continue;
    // The old title leaves before the new one is entered, so a highlighted one is back to normal
    // first.
    if (n >= 0) m_children[n]->HandleEvent(XEvent(XE_MOUSELEAVE, this));
    item->HandleEvent(XEvent(XE_MOUSEENTER, this));
    if (XDesktop* d = XGetDesktop()) d->SetFocusControl(item->GetSubMenu());
    return true;
  }
  return true;
}

void XMenuBar::Draw() {
  if (XSkin* skin = XGetSkin()) {
    const uint32_t f = m_faceColor;
    skin->FillGradient(m_rect, darken(f, 64), lighten(f, 64), 1);
    skin->DrawBevel(m_rect, lighten(f, 64), darken(f, 64), 2);
  }
  if (XDesktop* d = XGetDesktop()) {
    if (m_status.Length() > 0) {
      XFont& font = d->GetNormalFont();
      // The font belongs to the desktop, so its colour is put back after the status text.
      const uint32_t saved = font.GetColor();
      font.SetColor(0xFF000000u);
      font.DrawText(m_rect.x + m_rect.w - font.GetTextWidth(m_status.GetText(), 0) - 10,
                    m_rect.y + 2, m_status.GetText(), 0);
      font.SetColor(saved);
    }
  }
  DrawChildren();
}
