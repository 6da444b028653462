/*
 * A scrolling list whose items sit in a map ordered by key, so that a row is an item's position in
 * key order. Adding and removing items runs UpdateClientRect, which decides on the scrollbars in
 * m_pair and their ranges. Draw and HandleEvent both combine the vertical scroll value with the
 * row height, and must agree for clicks to hit the row that is seen. The selection is held as a
 * key, with -1 for none, and clicks are what notify the handler of a change.
 */
#include "xgui/controls/XListbox.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "xgui/desktop/XDesktop.h"
#include "xgui/draw/XColor.h"
#include "xgui/draw/XRenderer.h"
#include "xgui/draw/XSkin.h"

namespace {
bool XAllowsHorizontal(int flags) {
  // kNoBars overrides the other bits, and flags of 0 permit both bars.
  return (flags & XListbox::kNoBars) == 0 &&
         ((flags & XListbox::kHorizontalBar) != 0 || flags == 0);
}
bool XAllowsVertical(int flags) {
  return (flags & XListbox::kNoBars) == 0 && ((flags & XListbox::kVerticalBar) != 0 || flags == 0);
}
}  // namespace

bool XTextSortsBefore(const BLString& a, const BLString& b) {
  return strcasecmp(a.GetText(), b.GetText()) < 0;
}

XListbox::XListbox(const XRect& rect, int flags)
    : XControl(rect, ""), m_pair(XAllowsHorizontal(flags), XAllowsVertical(flags)), m_flags(flags) {
  m_faceColor = 0xffd8e0e8u;
  m_textColor = 0xff000000u;
  m_dropShadow = true;
  UpdateClientRect();
}

// One pixel of gap follows the text line. Draw works out the same step from the normal font, so
// the two have to change together.
float XListbox::RowHeight() const {
  XFont* font = XNormalFont();
  return (font != nullptr ? font->GetLineHeight() : 13.0f) + 1;
}

void XListbox::Measure(Item& item) const {
  XDesktop* desktop = XGetDesktop();
  if (desktop == nullptr) return;
  item.width = desktop->GetNormalFont().GetTextWidth(item.text.GetText(), 0);
  item.boldWidth = desktop->GetBoldFont().GetTextWidth(item.text.GetText(), 0);
}

void XListbox::UpdateClientRect() {
  const XRect& r = m_rect;
  m_clientRect = XRect(r.x + 4, r.y + 2, r.w - 8, r.h - 6);
  const float rows = RowHeight() * static_cast<float>(m_count);
  // The 14 pixels are held back whether or not a horizontal bar shows. With a client height of 100
  // and seven rows of 13, 86 < 91 brings up the bar with a range of 91 - 100 + 14 = 5.
  if (m_clientRect.h - 14 < rows) {
    m_pair.SetVerticalOffsets(2, 0, 2);
    m_pair.EnsureVertical(static_cast<int>(rows - m_clientRect.h + 14));
  } else {
    m_pair.DropVertical();
  }
  // The vertical bar has to be settled first, because it narrows the width that the text is
  // compared with.
  const float s = m_pair.HasVertical() ? 14.0f : 0.0f;
  float widest = 0.0f;
  for (const auto& entry : m_items) {
    const Item& item = entry.second;
    // A selected row is drawn bold, so the bold width counts unless highlighting is off.
    widest = std::max(widest, (m_flags & kNoHighlight) != 0 ? item.width : item.boldWidth);
  }
  if (m_clientRect.w - s < widest) {
    m_pair.SetHorizontalOffsets(-2, 2, 4);
    m_pair.EnsureHorizontal(static_cast<int>(widest - m_clientRect.w + s));
  } else {
    m_pair.DropHorizontal();
  }
  m_pair.Layout(m_clientRect);
}

int XListbox::AddItem(const BLString& text, int32_t data) {
  const int key = m_nextKey++;
  Item& item = m_items[key];
  item.text = text;
  item.data = data;
  item.key = key;
  // Must run before UpdateClientRect, which reads the stored widths.
  Measure(item);
  ++m_count;
  UpdateClientRect();
  return key;
}

void XListbox::RemoveItem(int key) {
  auto it = m_items.find(key);
  if (it == m_items.end()) return;
  m_items.erase(it);
  --m_count;
  m_selected = -1;
  UpdateClientRect();
}

void XListbox::SetItemData(int key, int32_t data) {
  auto it = m_items.find(key);
  if (it != m_items.end()) it->second.data = data;
}

void XListbox::SetItemText(int key, const BLString& text) {
  auto it = m_items.find(key);
  if (it == m_items.end()) return;
  it->second.text = text;
  Measure(it->second);
}

// Walks the map to the given position. If removals left keys 0, 2 and 5, row 1 gives 2 and row 3
// gives -1, or 5 when countIsLast is set. That flag accepts the row equal to m_count, the value
// GetSelectedRow returns when nothing is selected.
int XListbox::KeyOfRow(int row, bool countIsLast) const {
  if (row < 0 || m_items.empty()) return -1;
  if (countIsLast && row == m_count) return m_items.rbegin()->first;
  if (row >= static_cast<int>(m_items.size())) return -1;
  auto it = m_items.begin();
  std::advance(it, row);
  return it->first;
}

void XListbox::SetItemTextAt(int row, const BLString& text) {
  // An empty list has no last item: nothing happens.
  const int key = KeyOfRow(row, true);
  if (key >= 0) SetItemText(key, text);
}

int32_t XListbox::GetItemData(int key) const {
  auto it = m_items.find(key);
  return it != m_items.end() ? it->second.data : 0;
}

int32_t XListbox::GetItemDataAt(int row) const {
  return GetItemData(KeyOfRow(row, false));
}

int XListbox::GetKeyAt(int row) const {
  return KeyOfRow(row, false);
}

// The pointer stays valid while the item is in the map, but Sort may put another item's contents
// behind it.
const XListbox::Item* XListbox::GetItem(int key) const {
  auto it = m_items.find(key);
  return it != m_items.end() ? &it->second : nullptr;
}

const XListbox::Item* XListbox::GetItemAt(int row) const {
  return GetItem(KeyOfRow(row, false));
}

void XListbox::SetScrollbarFlags(int flags) {
  if (flags == m_flags) return;
  m_flags = flags;
  m_pair.SetEnabled(XAllowsHorizontal(flags), XAllowsVertical(flags));
  UpdateClientRect();
}

void XListbox::Clear() {
  // Numbering starts again, so a key kept from before may later name a different item.
  m_nextKey = 0;
  m_items.clear();
  m_count = 0;
  m_selected = -1;
  m_pair.DropHorizontal();
  m_pair.DropVertical();
  m_topRow = 0;
}

int XListbox::GetVisibleRowCount() const {
  return static_cast<int>(m_clientRect.h / RowHeight());
}

int XListbox::GetSelectedRow() const {
  int row = 0;
  for (const auto& entry : m_items) {
    if (entry.first == m_selected) return row;
    ++row;
  }
  return m_count;
}

int XListbox::FindItem(const BLString& text) const {
  for (const auto& entry : m_items) {
    if (strcasecmp(entry.second.text.GetText(), text.GetText()) == 0) return entry.first;
  }
  return -1;
}

void XListbox::SetSelected(int key) {
  m_selected = m_items.count(key) != 0 ? key : -1;
}

bool XListbox::SetSelectedRow(int row) {
  m_selected = KeyOfRow(row, true);
  return m_selected >= 0;
}

bool XListbox::SelectByData(int32_t data) {
  for (const auto& entry : m_items) {
    if (entry.second.data == data) {
      m_selected = entry.first;
      return true;
    }
  }
  m_selected = -1;
  return false;
}

// A flag of 0 sorts descending, other values ascending. The sorted contents are poured back into
// the existing keys in order: "b" under 0 and "a" under 1 become "a" under 0 and "b" under 1. A
// key, and with it the selection, thus stays with the row and not with the text.
void XListbox::Sort(int flag) {
  std::vector<Item> rows;
  rows.reserve(m_items.size());
  for (const auto& entry : m_items) rows.push_back(entry.second);
  // Neighbours swapped only on a strict order: a stable sort.
  std::stable_sort(rows.begin(), rows.end(), [flag](const Item& a, const Item& b) {
    return flag == 0 ? XTextSortsBefore(b.text, a.text) : XTextSortsBefore(a.text, b.text);
  });
  size_t i = 0;
  for (auto& entry : m_items) {
    const int32_t key = entry.first;
    entry.second = rows[i++];
    entry.second.key = key;
  }
}

void XListbox::Draw() {
  XSkin* skin = XGetSkin();
  XRenderer* renderer = XGetRenderer();
  XDesktop* desktop = XGetDesktop();
  if (skin == nullptr || renderer == nullptr || desktop == nullptr) return;
  const uint32_t f = m_faceColor;
  skin->FillGradient(m_rect, lighten(f, 32), darken(f, 32), 2);
  skin->DrawBevel(m_rect, lighten(f, 96), darken(f, 96), 2);
  XFont& normal = desktop->GetNormalFont();
  XFont& bold = desktop->GetBoldFont();
  const uint32_t savedNormal = normal.GetColor();
  const uint32_t savedBold = bold.GetColor();
  normal.SetColor(m_textColor);
  bold.SetColor(0xffffffffu);
  const XRect& c = m_clientRect;
  renderer->PushClip(c);
  const float lh = normal.GetLineHeight();
  const float step = lh + 1;
  const int vs = m_pair.GetVerticalValue();
  const float hs = static_cast<float>(m_pair.GetHorizontalValue());
  if (m_pair.HasVertical()) m_topRow = vs / static_cast<int>(step);
  int row = 0;
  for (const auto& entry : m_items) {
    const float y = step * static_cast<float>(row++) - static_cast<float>(vs);
    // Rows wholly above or below the view are skipped, though row has already counted them. With a
    // line height of 13 and a scroll value of 30, row 1 lies at -16 and is left out, while row 2
    // at -2 is drawn and clipped.
    if (!(-lh < y && y < c.h)) continue;
    const Item& item = entry.second;
    if (strcasecmp(item.text.GetText(), "--") == 0) {
      skin->DrawLine(c.x - 1 - hs, c.y + y + lh / 2, c.x + c.w + 1, c.y + y + lh / 2,
                     m_selectionColor, m_selectionColor);
    } else if (entry.first != m_selected || (m_flags & kNoHighlight) != 0) {
      normal.DrawText(c.x - hs, c.y + y, item.text.GetText(), 0);
    } else {
      skin->FillRect(XRect(c.x - 1, c.y + y, c.w + 1, lh), m_selectionColor);
      bold.DrawText(c.x - hs, c.y + y, item.text.GetText(), 0);
    }
  }
  renderer->PopClip();
  normal.SetColor(savedNormal);
  bold.SetColor(savedBold);
  m_pair.Draw();
}

bool XListbox::HandleEvent(const XEvent& e) {
  if (m_pair.Wants(e)) return m_pair.HandleEvent(e);
  if (e.type != XE_LBUTTONDOWN && e.type != XE_DBLCLICK) return false;
  const float mx = e.a.Float();
  const float my = e.b.Float();
  const XRect& c = m_clientRect;
  if (c.Contains(mx, my)) {
    // A click 20 pixels below the top with a scroll value of 30 and rows of 14 gives 50 / 14, row
    // 3.
    const int row =
        static_cast<int>((static_cast<float>(m_pair.GetVerticalValue()) + my - c.y) / RowHeight());
    if (row >= 0 && row < m_count) {
      const int key = KeyOfRow(row, false);
      // A double click on a row that is not yet selected counts as a plain change of selection.
      const bool again = e.type == XE_DBLCLICK && key == m_selected;
      m_selected = key;
      Notify(again ? XN_DBLCLICKED : XN_CHANGED, key, 0);
    }
  }
  return true;
}
