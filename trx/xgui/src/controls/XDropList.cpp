/*
 * Implements a drop-down list: a closed box showing the selected text, and a popup with the rows
 * and a scroll bar. The box owns the popup for its whole life, but the desktop holds it as a modal
 * child only while it is open. A press on a row sends the item's key to the owner, which selects
 * it, closes the popup and notifies its own handler. Keys identify items, while rows are positions
 * in the map, so sorting changes rows but not keys.
 */
#include "xgui/controls/XDropList.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "xgui/controls/XListbox.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/draw/XColor.h"
#include "xgui/draw/XRenderer.h"
#include "xgui/draw/XSkin.h"

namespace {
float XListRowHeight() {
  XFont* font = XNormalFont();
  return (font != nullptr ? font->GetLineHeight() : 13.0f) + 1;
}
}  // namespace

XDropListPopup::XDropListPopup(XDropList* owner, const XRect& rect)
    : XControl(rect, ""), m_owner(owner), m_bar(rect, 1, 0, 0) {
  m_faceColor = 0xffd8e0e8u;
  UpdateClientRect();
}

// The right side leaves room for the bar: at a width of 100 the client spans 4 to 82 and the bar
// 84 to 98. A page step is one client height.
void XDropListPopup::UpdateClientRect() {
  const XRect& r = m_rect;
  m_clientRect = XRect(r.x + 4, r.y + 4, r.w - 22, r.h - 8);
  const XRect& c = m_clientRect;
  m_bar.SetRectAbsolute(XRect(c.x + c.w + 2, c.y + 1, 14, c.h));
  m_bar.UpdateClientRect();
  m_bar.SetPageStep(static_cast<int>(c.h));
}

// The bar gets wheel events wherever the mouse is. A press in the client area below the last item
// is consumed without effect, and one outside both client area and bar closes the popup.
bool XDropListPopup::HandleEvent(const XEvent& e) {
  const float mx = e.a.Float();
  const float my = e.b.Float();
  if (e.type == XE_WHEEL || m_bar.GetRect().Contains(mx, my)) return m_bar.HandleEvent(e);
  if (m_clientRect.Contains(mx, my)) {
    // With rows of 14, a scroll of 20 and the mouse 30 below the client top, 50 / 14 gives row 3.
    const int row = static_cast<int>((static_cast<float>(m_bar.GetValue()) + my - m_clientRect.y) /
                                     XListRowHeight());
    if (e.type == XE_LBUTTONDOWN) {
      if (row < m_owner->GetItemCount()) Notify(XN_CLICKED, m_owner->KeyAtRow(row), 0);
      return true;
    }
    if (e.type == XE_MOUSEMOVE) {
      m_hoverRow = row;
      return true;
    }
    return false;
  }
  if (e.type == XE_LBUTTONDOWN) {
    m_owner->ClosePopup();
    return true;
  }
  return false;
}

void XDropListPopup::Draw() {
  XSkin* skin = XGetSkin();
  XDesktop* desktop = XGetDesktop();
  if (skin == nullptr || desktop == nullptr) return;
  const uint32_t f = m_faceColor;
  skin->FillGradient(m_rect, lighten(f, 32), darken(f, 32), 2);
  skin->DrawBevel(m_rect, darken(f, 64), lighten(f, 64), 2);
  const float step = XListRowHeight();
  const float lh = step - 1;
  const XRect& c = m_clientRect;
  const float content = step * static_cast<float>(m_owner->GetItemCount());
  const int range = content > c.h ? static_cast<int>(content - c.h) : 0;
  m_bar.SetMax(range);
  // The content may have become shorter since the last draw, so the scroll position is pulled back
  // into range.
  if (m_bar.GetValue() > range) m_bar.SetValue(range);
  m_bar.Draw();
  XFont& normal = desktop->GetNormalFont();
  XFont& bold = desktop->GetBoldFont();
  const uint32_t saved = normal.GetColor();
  const uint32_t savedBold = bold.GetColor();
  normal.SetColor(0xff000000u);
  bold.SetColor(0xffffffffu);  // on the highlight, as the list box's selection
  const uint32_t highlight = 0xa0507070u;
  for (int row = 0; row < m_owner->GetItemCount(); ++row) {
    const float y = step * static_cast<float>(row) - static_cast<float>(m_bar.GetValue());
    if (!(-lh < y && y < c.h)) continue;
    const int key = m_owner->KeyAtRow(row);
    // Once a row has been hovered, the hover decides the highlight; until then the selected item
    // is lit.
    const bool lit = m_hoverRow >= 0 ? row == m_hoverRow : key == m_owner->GetSelected();
    const char* text = m_owner->GetItemTextAt(row);
    if (lit) {
      skin->FillGradient(XRect(c.x, c.y + y, c.w, step), lighten(highlight, 32),
                         darken(highlight, 32), 2);
      bold.DrawText(c.x, c.y + y, text, 0);
    } else {
      normal.DrawText(c.x, c.y + y, text, 0);
    }
  }
  normal.SetColor(saved);
  bold.SetColor(savedBold);
}

XDropList::XDropList(const XRect& rect, const BLString& caption) : XControl(rect, caption) {
  m_faceColor = 0xffd8e0e8u;
  m_textColor = 0xff000000u;
  // The popup must exist before the items are added, because AddItem resizes it.
  m_popup = new XDropListPopup(
      this, XRect(m_rect.x, m_rect.y + m_rect.h, m_rect.w, XListRowHeight() * 5));
  m_popup->SetEventHandler(this);
  const char* s = caption.GetText();
  const int n = static_cast<int>(std::strlen(s));
  int start = 0;
  for (int i = 0; i <= n; ++i) {
    // "Red|Green" adds two items; an empty caption adds one item with empty text.
    if (i == n || s[i] == '|') {
      AddItem(caption.Mid(start, i - start), 0);
      start = i + 1;
    }
  }
}

XDropList::~XDropList() {
  // Closing takes the popup off the desktop, which would otherwise keep a pointer to a deleted
  // control.
  ClosePopup();
  delete m_popup;
}

// Compares itemKey instead of looking up the map key, because Sort moves items between map entries
// and the two may then differ.
const XDropList::Item* XDropList::Find(int key) const {
  for (const auto& entry : m_items) {
    if (entry.second.itemKey == key) return &entry.second;
  }
  return nullptr;
}

XDropList::Item* XDropList::Find(int key) {
  return const_cast<Item*>(static_cast<const XDropList*>(this)->Find(key));
}

const XDropList::Item* XDropList::AtRow(int row) const {
  if (row < 0 || row >= static_cast<int>(m_items.size())) return nullptr;
  auto it = m_items.begin();
  std::advance(it, row);
  return &it->second;
}

int XDropList::KeyAtRow(int row) const {
  const Item* item = AtRow(row);
  return item != nullptr ? item->itemKey : -1;
}

// Returns a new key; keys are not reused, even after Clear.
int XDropList::AddItem(const BLString& text, int32_t data) {
  ++m_count;
  const int key = m_nextKey++;
  Item& item = m_items[key];
  item.itemKey = key;
  item.text = text;
  item.data = data;
  XRect r = m_popup->GetRect();
  // Up to m_popupRows items the popup grows to fit, 3 rows of 14 giving 50 with the 8 for both
  // insets; beyond that it keeps its height and scrolls.
  if (m_count <= m_popupRows) r.h = XListRowHeight() * static_cast<float>(m_count) + 8;
  // Measured in bold, the font of the highlighted row. The width only grows.
  if (XFont* bold = XBoldFont()) r.w = std::max(r.w, bold->GetTextWidth(text.GetText(), 0) + 25);
  m_popup->SetRectAbsolute(r);
  m_popup->UpdateClientRect();
  return key;
}

bool XDropList::RemoveItem(int key) {
  for (auto it = m_items.begin(); it != m_items.end(); ++it) {
    if (it->second.itemKey != key) continue;
    m_items.erase(it);
    --m_count;
    if (m_selected == key) m_selected = -1;
    return true;
  }
  // A key without an item leaves the count alone.
  return false;
}

void XDropList::SetItemData(int key, int32_t data) {
  if (Item* item = Find(key)) item->data = data;
}

void XDropList::SetItemText(int key, const BLString& text) {
  if (Item* item = Find(key)) item->text = text;
}

void XDropList::SetItemTextAt(int row, const BLString& text) {
  if (const Item* item = AtRow(row)) const_cast<Item*>(item)->text = text;
}

int32_t XDropList::GetItemData(int key) const {
  const Item* item = Find(key);
  return item != nullptr ? item->data : 0;
}

const char* XDropList::GetItemText(int key) const {
  const Item* item = Find(key);
  return item != nullptr ? item->text.GetText() : "";
}

const char* XDropList::GetItemTextAt(int row) const {
  const Item* item = AtRow(row);
  return item != nullptr ? item->text.GetText() : "";
}

void XDropList::Clear() {
  m_items.clear();
  m_count = 0;
  m_selected = -1;
}

// Ignores case and returns the key of the first match in row order, or -1.
int XDropList::FindItem(const BLString& text) const {
  for (const auto& entry : m_items) {
    if (strcasecmp(entry.second.text.GetText(), text.GetText()) == 0) return entry.second.itemKey;
  }
  return -1;
}

void XDropList::SetSelected(int key) {
  m_selected = Find(key) != nullptr ? key : -1;
}

// A row out of range clears the selection and returns false.
bool XDropList::SetSelectedRow(int row) {
  m_selected = KeyAtRow(row);
  return m_selected >= 0;
}

// Flag 0 sorts descending, any other value ascending. The selection survives because it is held by
// key.
void XDropList::Sort(int flag) {
  const bool wasOpen = m_open;
  ClosePopup();
  std::vector<Item> rows;
  for (const auto& entry : m_items) rows.push_back(entry.second);
  std::stable_sort(rows.begin(), rows.end(), [flag](const Item& a, const Item& b) {
    return flag == 0 ? XTextSortsBefore(b.text, a.text) : XTextSortsBefore(a.text, b.text);
  });
  size_t i = 0;
  // Only the values move; the map's own keys stay. If entries 1 and 2 held "Pear" and "Apple", an
  // ascending sort leaves entry 1 holding the item whose itemKey is 2.
  for (auto& entry : m_items) entry.second = rows[i++];
  if (wasOpen) OpenPopup();
}

// Does nothing for an empty list. The popup is moved at each opening because the box may have
// moved since.
void XDropList::OpenPopup() {
  XDesktop* desktop = XGetDesktop();
  if (m_open || m_count <= 0 || desktop == nullptr) return;
  m_popup->MoveTo(m_rect.x, m_rect.y + m_rect.h);
  desktop->AddModal(m_popup);
  m_open = true;
}

void XDropList::ClosePopup() {
  if (!m_open) return;
  if (XDesktop* desktop = XGetDesktop()) desktop->RemoveChild(m_popup);
  m_open = false;
}

// Selecting and closing come before the notification, so a handler sees the new selection and a
// closed list. Choosing the item already selected notifies too.
bool XDropList::OnEvent(const XEvent& e) {
  if (e.type != XN_CLICKED) return false;
  SetSelected(e.a.Int());
  ClosePopup();
  Notify(XN_CHANGED, m_selected, 0);
  return true;
}

bool XDropList::HandleEvent(const XEvent& e) {
  if (e.type != XE_LBUTTONDOWN) return false;
  if (m_open) {
    ClosePopup();
  } else {
    OpenPopup();
  }
  return true;
}

void XDropList::Draw() {
  XSkin* skin = XGetSkin();
  XRenderer* renderer = XGetRenderer();
  XFont* font = XNormalFont();
  if (skin == nullptr || renderer == nullptr || font == nullptr) return;
  const XRect& r = m_rect;
  const uint32_t f = m_faceColor;
  skin->FillGradient(r, lighten(f, 32), darken(f, 32), 2);
  skin->DrawBevel(r, lighten(f, 64), darken(f, 128), 2);
  // The clip stops 18 short of the right edge so that long text does not run under the arrow
  // button.
  renderer->PushClip(XRect(r.x, r.y, r.w - 18, r.h));
  if (const Item* item = Find(m_selected)) {
    const uint32_t saved = font->GetColor();
    font->SetColor(m_textColor);
    font->DrawText(r.x + 5, r.y + r.h / 2 - font->GetLineHeight() / 2, item->text.GetText(), 0);
    font->SetColor(saved);
  }
  renderer->PopClip();
  const XRect button(r.x + r.w - 18, r.y + 2, 16, r.h - 4);
  skin->DrawBevel(button, lighten(f, 64), darken(f, 128), 2);
  skin->DrawArrowDown(button.x + button.w / 2 - 2, button.y + button.h / 2 - 2, 0xff000000u);
  if (m_open) m_popup->Draw();
}
