/*
 * Implements the entries of menus and menu bars: text items, separators, image items and bar
 * titles. A text item or bar title measures itself when its caption is set, while an image item
 * takes the size of its picture. Mouse events move m_state between normal, highlighted and open,
 * and an item shows or hides its submenu along with it. The item owns that submenu and places it
 * beside itself, or below itself for a bar title. A hotkey on a visible item becomes a simulated
 * click, so that it takes the same path as the mouse.
 */
#include "xgui/controls/XMenu.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/draw/XColor.h"
#include "xgui/draw/XSkin.h"

namespace {

constexpr uint32_t kXSeparatorColour = 0xFFC0C8D0u;

// Draws with a borrowed font and restores its colour, so later users of the same font are not
// affected. A null font draws nothing.
void XDrawIn(XFont* font, float x, float y, const char* text, uint32_t colour) {
  if (font == nullptr) return;
  const uint32_t saved = font->GetColor();
  font->SetColor(colour);
  font->DrawText(x, y, text, 0);
  font->SetColor(saved);
}

}  // namespace

// Does no measuring, so that image items and bar titles can set their size in their own way.
XMenuItem::XMenuItem(NoCaption, bool barItem) : m_barItem(barItem) {
  m_faceColor = 0xFFF0F8FFu;
  m_textColor = 0xFF000000u;
}

XMenuItem::XMenuItem(const BLString& caption, bool barItem) : XMenuItem(NoCaption{}, barItem) {
  XMenuItem::SetCaption(caption);
}

// The submenu dies with its item. Its links back to the item and parent are cut before the delete,
// so the menu no longer refers to an item that is being destroyed.
XMenuItem::~XMenuItem() {
  if (m_submenu != nullptr) {
    XMenu* menu = m_submenu;
    m_submenu = nullptr;
    menu->SetOwnerItem(nullptr);
    menu->SetParent(nullptr);
    delete menu;
  }
}

// Null when the item has no parent or sits in a bar, so callers test the result.
XMenu* XMenuItem::ParentMenu() const {
  return dynamic_cast<XMenu*>(m_parent);
}

void XMenuItem::UpdateClientRect() {
  m_clientRect = XRect(m_rect.x + 4, m_rect.y + 1, m_rect.w - 3, m_rect.h - 1);
}

void XMenuItem::SetVisible(bool visible) {
  XControl::SetVisible(visible);
  if (XMenu* menu = ParentMenu()) menu->LayoutItems();
}

void XMenuItem::SetCaption(const BLString& text) {
  XControl::SetCaption(text);
  XFont* bold = XBoldFont();
  // A caption of "-" turns the item into a separator: a thin, inactive row with a fixed size.
  if (text == "-") {
    m_rect.h = 4;
    m_rect.w = 100;
    m_separator = true;
    m_active = false;
  } else {
    m_rect.h = (bold ? bold->GetLineHeight() : 13.0f) + 3;
    // The width is the bold text plus 30 for margins, and the hotkey text if there is one: 60 + 30
    // + 40 = 130. Bold is measured because the highlighted caption is drawn in bold.
    m_rect.w = (bold ? bold->GetTextWidth(m_caption.GetText(), 0) : 0.0f) + 30;
    if (m_hotkeyText.Length() > 0 && bold)
      m_rect.w += bold->GetTextWidth(m_hotkeyText.GetText(), 0);
    m_separator = false;
  }
  UpdateClientRect();
  // The size may have changed, so the parent menu has to place its rows again.
  if (XMenu* menu = ParentMenu()) menu->LayoutItems();
}

// The submenu follows to the item's right edge, level with its top.
void XMenuItem::MoveBy(float dx, float dy) {
  XControl::MoveBy(dx, dy);
  if (m_submenu != nullptr) m_submenu->MoveTo(m_rect.x + m_rect.w, m_rect.y);
}

// Links both ways. From here on the item's destructor deletes the menu unless ReleaseSubMenu is
// called first.
void XMenuItem::SetSubMenu(XMenu* menu) {
  m_submenu = menu;
  if (menu != nullptr) menu->SetOwnerItem(this);
}

bool XMenuItem::ClickThroughDesktop() {
  if (XDesktop* d = XGetDesktop()) {
    // The point lies 2 pixels inside the client area, so that the click lands on this item.
    d->SimulateClick(static_cast<int>(m_clientRect.x + 2), static_cast<int>(m_clientRect.y + 2));
  }
  return true;
}

bool XMenuItem::HandleEvent(const XEvent& e) {
  XMenu* parent = ParentMenu();
  switch (e.type) {
    case XE_MOUSEENTER:
      if (m_separator || m_state != kNormal) return false;
      if (m_submenu != nullptr) {
        m_state = kOpen;
        m_submenu->SetVisible(true);
        // A menu keeps one submenu open at a time, so a sibling's submenu is hidden before this
        // one is recorded. Bar titles skip this, as their popups are handled by the desktop.
        if (!m_barItem && parent != nullptr) {
          XMenu* open = parent->GetOpenSubMenu();
          if (open != nullptr && open != m_submenu) open->SetVisible(false);
          parent->SetOpenSubMenu(m_submenu);
          if (parent->IsLeftwards()) m_submenu->FlipHorizontal();
        }
      } else {
        m_state = kHighlighted;
        // Entering an item without a submenu closes the one a sibling had opened.
        if (parent != nullptr && parent->GetOpenSubMenu() != nullptr) {
          parent->GetOpenSubMenu()->SetVisible(false);
          parent->SetOpenSubMenu(nullptr);
        }
      }
      return true;
    case XE_MOUSELEAVE:
      if (m_separator || m_state == kNormal) return false;
      // An open item keeps its state here, so its submenu stays up while the pointer moves into
      // it.
      if (m_state == kHighlighted) {
        m_state = kNormal;
        if (m_submenu != nullptr) {
          m_submenu->SetVisible(false);
          if (!m_barItem && parent != nullptr) parent->SetOpenSubMenu(nullptr);
        }
      }
      return true;
    case XE_LBUTTONUP:
      if (m_separator) return false;
      Notify(XN_CLICKED, 0, 0);
      return true;
    case XE_HOTKEY:
      if (MatchesHotkey(e)) {
        // A hidden item has no place on screen to click, so it sends the notification directly.
        if (IsVisible()) return ClickThroughDesktop();
        Notify(XN_CLICKED, 0, 0);
        return true;
      }
      // An unmatched hotkey goes down into the submenu, which lets keys of nested items be found
      // while their menus are closed.
      if (m_submenu != nullptr) return m_submenu->HandleEvent(e);
      return false;
    default:
      return false;
  }
}

void XMenuItem::Draw() {
  XSkin* skin = XGetSkin();
  if (skin == nullptr) return;
  const XRect& r = m_rect;
  if (m_separator) {
    const uint32_t dark = darken(kXSeparatorColour, 64), light = lighten(kXSeparatorColour, 64);
    // Two adjacent lines with the shades swapped look like an engraved groove.
    skin->DrawLine(r.x, r.y + 1, r.x + r.w, r.y + 1, dark, light);
    skin->DrawLine(r.x, r.y + 2, r.x + r.w, r.y + 2, light, dark);
    return;
  }
  // An inactive item keeps its text colour but gets alpha 0x40: 0xFF000000 becomes 0x40000000.
  const uint32_t c = m_active ? m_textColor : ((m_textColor & 0x00FFFFFFu) | 0x40000000u);
  const XRect& cl = m_clientRect;
  const char* text = m_caption.GetText();
  if (m_state == kHighlighted || m_state == kOpen) {
    const uint32_t f = m_faceColor;
    skin->FillGradient(r, lighten(f, 64), darken(f, 96), 1);
    skin->DrawBevel(r, lighten(f, 96), darken(f, 96), 2);
    // The white copy is drawn first, one pixel up and left, so the black text on top appears
    // raised.
    XDrawIn(XBoldFont(), cl.x - 1, cl.y - 2, text, 0xFFFFFFFFu);
    XDrawIn(XBoldFont(), cl.x, cl.y - 1, text, 0xFF000000u);
  } else {
    XDrawIn(XNormalFont(), cl.x, cl.y - 1, text, c);
  }
  if (m_hotkeyText.Length() > 0) {
    if (XFont* normal = XNormalFont()) {
      const float w = normal->GetTextWidth(m_hotkeyText.GetText(), 0);
      XDrawIn(normal, cl.x + cl.w - w - 4, cl.y - 1, m_hotkeyText.GetText(), c);
    }
  }
  if (m_submenu != nullptr && !m_barItem) skin->DrawArrowRight(cl.x + cl.w - 10, cl.y + 3, c);
}

XMenuImageItem::XMenuImageItem(const char* fileName) : XMenuItem(NoCaption{}, false) {
  // The caption just stores the file name; the size comes from the loaded image, and the client
  // area is derived from it last.
  XMenuImageItem::SetCaption(fileName);
  m_image.Load(fileName);
  m_rect.w = m_image.GetWidth();
  m_rect.h = m_image.GetHeight();
  UpdateClientRect();
}

// Bypasses the text measuring of XMenuItem, which would replace the image's size and treat "-" as
// a separator.
void XMenuImageItem::SetCaption(const BLString& text) {
  XControl::SetCaption(text);
}

void XMenuImageItem::Draw() {
  XSkin* skin = XGetSkin();
  const uint32_t tint = m_active ? 0xFFFFFFFFu : 0x80FFFFFFu;
  m_image.SetColor(skin ? skin->ApplyAlpha(tint) : tint);
  m_image.Draw(m_rect.x, m_rect.y, 1, 1);
  if (skin == nullptr) return;
  if (m_state == kHighlighted || m_state == kOpen) {
    // Alpha 0x80 lets the image show through the highlight, which is painted over it.
    const uint32_t f = (m_faceColor & 0x00FFFFFFu) | 0x80000000u;
    skin->FillGradient(m_rect, lighten(f, 64), darken(f, 32), 1);
    skin->DrawBevel(m_rect, lighten(f, 96), darken(f, 96), 2);
  }
  if (m_submenu != nullptr) {
    skin->DrawArrowRight(m_clientRect.x + m_clientRect.w - 10, m_clientRect.y + 3, tint);
  }
}

XMenuBarItem::XMenuBarItem(const BLString& caption) : XMenuItem(NoCaption{}, true) {
  XMenuBarItem::SetCaption(caption);
}

void XMenuBarItem::SetCaption(const BLString& text) {
  XMenuItem::SetCaption(text);
  XFont* bold = XBoldFont();
  // Replaces the base measurements: a bar title is padded by 20 instead of 30 and leaves out
  // hotkey text, so text 60 wide gives 80.
  m_rect.h = (bold ? bold->GetLineHeight() : 13.0f) + 3;
  m_rect.w = (bold ? bold->GetTextWidth(m_caption.GetText(), 0) : 0.0f) + 20;
  m_separator = false;
  UpdateClientRect();
}

void XMenuBarItem::MoveBy(float dx, float dy) {
  // Skips XMenuItem::MoveBy, which would put the menu at the title's right instead of below it.
  XControl::MoveBy(dx, dy);
  if (m_submenu != nullptr) m_submenu->MoveTo(m_rect.x, m_rect.y + m_rect.h + 1);
}

bool XMenuBarItem::HandleEvent(const XEvent& e) {
  XDesktop* d = XGetDesktop();
  switch (e.type) {
    case XE_MOUSEENTER: {
      if (m_state != kNormal) return false;
      XPopupMenu* open = d ? d->GetPopup() : nullptr;
      if (open != nullptr && m_submenu != nullptr) {
        if (open == m_submenu) return true;
        // With a menu of the same bar already open, moving onto another title switches to its menu
        // without a click. A popup from elsewhere just gets the title highlighted.
        if (open->GetPopupControl()->GetParent() == m_submenu->GetParent()) {
          d->OpenPopup(m_submenu);
          m_state = kOpen;
          // Focus is saved just once, so moving along the bar does not replace the control to
          // return to with one of the menus.
          if (d->GetSavedFocus() == nullptr) d->SaveFocus();
          d->SetFocusControl(m_submenu);
          return true;
        }
      }
      m_state = kHighlighted;
      return true;
    }
    case XE_LBUTTONDOWN:
      if (m_submenu != nullptr && d != nullptr) {
        d->OpenPopup(m_submenu);
        // Must come before SetFocusControl, or the menu itself would be saved as the previous
        // focus.
        d->SaveFocus();
        d->SetFocusControl(m_submenu);
      }
      return true;
    case XE_HOTKEY:
      if (MatchesHotkey(e) && IsVisible()) {
        ClickThroughDesktop();
        if (d != nullptr && d->GetSavedFocus() == nullptr) d->SaveFocus();
        return true;
      }
      // A hidden title whose hotkey matches ends up here too, and the base class then notifies
      // directly.
      return XMenuItem::HandleEvent(e);
    default:
      return XMenuItem::HandleEvent(e);
  }
}
