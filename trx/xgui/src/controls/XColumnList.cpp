/*
 * Implements a scrolling table with a header row, typed cells and column borders that can be
 * dragged. Data rows and the header read separate layouts through pointers, so both layouts have
 * to change together, and a new width shows at the next draw without touching the rows. Drawing
 * also places the rows, and hit testing relies on those positions. Rows pass their events to the
 * list, which handles scrolling, dragging and selection and notifies with a row id and a column.
 * Selection is kept as a row index, so it is dropped before rows are removed or sorted.
 */
#include "xgui/controls/XColumnList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/desktop/XInputState.h"
#include "xgui/draw/XColor.h"
#include "xgui/draw/XRenderer.h"
#include "xgui/draw/XSkin.h"

namespace {
constexpr uint32_t kXColumnFace = 0xffd8e0e8u;
constexpr int kXCellLabelStyle = 7;
}  // namespace

XColumnLayout::XColumnLayout(int columns) {
  Resize(columns);
}

// Keeps at least one column. Existing columns keep their kind and start; added ones become labels
// with provisional starts, so growing from 2 to 4 puts the new ones at 25 and 37.5 until SetColumn
// places them.
void XColumnLayout::Resize(int columns) {
  const int n = std::max(columns, 1);
  const int old = count;
  kinds.resize(static_cast<size_t>(n), XCK_LABEL);
  starts.resize(static_cast<size_t>(n), 0.0f);
  for (int i = old; i < n; ++i) starts[static_cast<size_t>(i)] = i * 50.0f / n;
  count = n;
}

// A column ends where the next begins, and the last ends 2 short of the total. With a total of 200
// and starts 0 and 100, the widths are 100 and 98.
float XColumnLayout::Width(int column) const {
  const size_t i = static_cast<size_t>(column);
  if (column + 1 < count) return starts[i + 1] - starts[i];
  return total - 2 - starts[i];
}

// The cells are created once, from the kinds in the layout at this moment, so a column's kind has
// to be set before rows are added. The layout is kept by pointer and must outlive the row.
XColumnListRow::XColumnListRow(XColumnList* list, const XColumnLayout* layout, int32_t id)
    : XContainer(XRect(0, 0, 10, 10), ""), m_list(list), m_layout(layout), m_id(id) {
  m_faceColor = kXColumnFace;
  const XRect r(0, 0, 10, 10);
  for (int i = 0; i < layout->count; ++i) {
    XControl* cell = nullptr;
    switch (layout->kinds[static_cast<size_t>(i)]) {
      case XCK_BUTTON:
        cell = new XButton(r, "");
        break;
      case XCK_CHECKBOX:
        cell = new XCheckbox(r, "");
        break;
      case XCK_EDITBOX:
        cell = new XEditbox(r, "");
        break;
      default:
        cell = new XLabel(r, "", kXCellLabelStyle);
        break;
    }
    cell->SetTextColor(0xff000000u);
    cell->SetColor(kXColumnFace);
    AddChild(cell);
    m_cells.push_back(cell);
  }
}

XControl* XColumnListRow::GetCell(int column) const {
  if (column < 0 || column >= static_cast<int>(m_cells.size())) return nullptr;
  return m_cells[static_cast<size_t>(column)];
}

void XColumnListRow::Select(int) {
  m_selected = true;
}

void XColumnListRow::Deselect() {
  m_selected = false;
}

// The list holds the drag, scroll and selection state, so a row decides nothing itself.
bool XColumnListRow::HandleEvent(const XEvent& e) {
  return m_list->HandleEvent(e);
}

void XColumnListRow::SetEventHandler(XEventHandler* handler) {
  XContainer::SetEventHandler(handler);
  for (XControl* cell : m_cells) cell->SetEventHandler(handler);
}

void XColumnListRow::Draw() {
  XSkin* skin = XGetSkin();
  if (skin == nullptr) return;
  const uint32_t f = m_faceColor;
  for (size_t i = 0; i < m_cells.size(); ++i) {
    const int column = static_cast<int>(i);
    const XRect cr(m_rect.x + m_layout->starts[i], m_rect.y, m_layout->Width(column) - 1,
                   m_layout->rowHeight - 1);
    // Cells are placed anew at each draw, which is how border drags take effect. The rectangle has
    // to be set before UpdateClientRect, which derives from it; a checkbox cell then shrinks to
    // its glyph and caption.
    m_cells[i]->SetRectAbsolute(cr);
    m_cells[i]->UpdateClientRect();
    if (IsHeader()) {
      skin->FillGradient(cr, lighten(f, 32), darken(f, 32), 2);
      skin->DrawBevel(cr, lighten(f, 80), darken(f, 80), 2);
    }
    m_cells[i]->Draw();
  }
  // Filled last so that the highlight tints the cells instead of being covered by them.
  if (m_selected) skin->FillRect(m_rect, 0x50506070u);
}

XColumnList::XColumnList(const XRect& rect, const BLString& caption, float rowHeight)
    : XContainer(rect, caption), m_headerHeight(rowHeight + 2), m_rowHeight(rowHeight) {
  m_faceColor = kXColumnFace;
  m_textColor = 0xff000000u;
  m_layout.rowHeight = rowHeight;
  m_headerLayout.rowHeight = rowHeight + 2;
  // SetCaption reads the client width to place the columns, so the client rectangle must be ready
  // first.
  UpdateClientRect();
  SetCaption(caption);
}

// Builds a caption of bare separators: 3 columns give "||", which SetCaption splits into three
// empty titles. Counts below 1 are treated as 1.
XColumnList::XColumnList(const XRect& rect, int columns, float rowHeight)
    : XColumnList(rect,
                  BLString(std::string(static_cast<size_t>(std::max(columns, 1) - 1), '|').c_str()),
                  rowHeight) {}

XColumnList::~XColumnList() {
  for (XColumnListRow* row : m_rows) delete row;
  // The header is not in m_rows, so the loop above does not reach it.
  delete m_header;
}

void XColumnList::UpdateClientRect() {
  m_clientRect = XRect(m_rect.x + 4, m_rect.y + 4, m_rect.w - 8, m_rect.h - 8);
  m_pair.Layout(m_clientRect);
}

// Each '|' starts another column, and the columns share the client width evenly: "Name|Size|Date"
// starts them at 0, 1/3 and 2/3. The header is rebuilt to match, and all kinds go back to label,
// so other kinds must be set again with SetColumn afterwards.
void XColumnList::SetCaption(const BLString& text) {
  const BLString used = text.Length() == 0 ? BLString(" ") : text;
  XContainer::SetCaption(used);
  const char* s = used.GetText();
  int count = 1;
  for (const char* p = s; *p != '\0'; ++p) count += *p == '|' ? 1 : 0;
  m_layout.Resize(count);
  m_headerLayout.Resize(count);
  delete m_header;
  m_header = new XColumnListRow(this, &m_headerLayout, 0);
  m_header->SetParent(this);
  m_header->SetEventHandler(this);
  m_header->SetColor(darken(m_faceColor, 48));
  const int n = static_cast<int>(std::strlen(s));
  int start = 0;
  int column = 0;
  // Running to i == n lets the end of the text close the last title, which has no separator after
  // it.
  for (int i = 0; i <= n; ++i) {
    if (i == n || s[i] == '|') {
      SetColumn(column, static_cast<float>(column) / static_cast<float>(count), XCK_LABEL,
                used.Mid(start, i - start));
      ++column;
      start = i + 1;
    }
  }
}

// Start is a fraction of the client width: 0.5 of 300 gives 150. Resetting the total discards a
// width dragged earlier. The kind goes only into the data layout, so header cells stay labels.
void XColumnList::SetColumn(int index, float startFraction, int kind, const BLString& title) {
  if (index < 0 || index >= m_layout.count) return;
  const size_t i = static_cast<size_t>(index);
  for (XColumnLayout* layout : {&m_layout, &m_headerLayout}) {
    layout->total = m_clientRect.w;
    layout->starts[i] = startFraction * layout->total;
  }
  m_layout.kinds[i] = kind;
  if (m_header != nullptr) {
    if (XControl* cell = m_header->GetCell(index)) cell->SetCaption(title);
  }
}

// The header is left out on purpose of this loop: its handler remains the list itself, as set in
// SetCaption.
void XColumnList::SetEventHandler(XEventHandler* handler) {
  XContainer::SetEventHandler(handler);
  for (XColumnListRow* row : m_rows) row->SetEventHandler(handler);
}

// The range is how far the content exceeds the client height, plus 14. A header of 18 and 10 rows
// of 16 make 178; in a client height of 100 the range is 92. At zero or below the bar is dropped.
void XColumnList::UpdateVerticalRange() {
  const float content = m_headerHeight + static_cast<float>(m_rows.size()) * m_rowHeight;
  const float range = content - m_clientRect.h + 14;
  if (range > 0) {
    m_pair.EnsureVertical(static_cast<int>(range));
  } else {
    m_pair.DropVertical();
  }
  UpdateClientRect();
}

// Returns the row's id, not its index. Ids count upwards and stay with a row when sorting or
// inserting moves it; 0 stands for the header in FindRow.
int XColumnList::AddRow() {
  auto* row = new XColumnListRow(this, &m_layout, m_nextId++);
  row->SetParent(this);
  row->SetEventHandler(m_handler);
  row->SetColor(m_faceColor);
  m_rows.push_back(row);
  UpdateVerticalRange();
  return row->GetId();
}

int XColumnList::AddItem(const BLString& text) {
  const int id = AddRow();
  if (XControl* cell = m_rows.back()->GetCell(0)) cell->SetCaption(text);
  return id;
}

// Any index outside the rows, such as -1, leaves no row highlighted. No notification is sent;
// HandleEvent does that for mouse input.
void XColumnList::SetSelection(int index, int column) {
  if (m_selectedRow >= 0 && m_selectedRow < GetRowCount()) GetRow(m_selectedRow)->Deselect();
  m_selectedRow = index;
  m_selectedColumn = column;
  if (index >= 0 && index < GetRowCount()) GetRow(index)->Select(column);
}

// The loop stops at the first match. An unknown id leaves found at -1, which clears the selection.
void XColumnList::SelectById(int id, int column) {
  int found = -1;
  for (int i = 0; i < GetRowCount() && found < 0; ++i) found = GetRow(i)->GetId() == id ? i : -1;
  SetSelection(found, column);
}

// An id of -1 puts the new row first, and an unknown id puts it last.
int XColumnList::InsertRowAfter(int id) {
  const int newId = AddRow();
  XColumnListRow* row = m_rows.back();
  // AddRow has appended the row, so it is taken off before any iterator is obtained; pop_back
  // would invalidate end().
  m_rows.pop_back();
  auto at = m_rows.end();
  if (id == -1) {
    at = m_rows.begin();
  } else {
    auto it = std::find_if(m_rows.begin(), m_rows.end(),
                           [id](const XColumnListRow* r) { return r->GetId() == id; });
    if (it != m_rows.end()) at = it + 1;
  }
  m_rows.insert(at, row);
  return newId;
}

void XColumnList::RemoveRow(int id) {
  auto it = std::find_if(m_rows.begin(), m_rows.end(),
                         [id](const XColumnListRow* r) { return r->GetId() == id; });
  if (it == m_rows.end()) return;
  // Deselecting touches the selected row, so it must come before the delete.
  SetSelection(-1, -1);
  delete *it;
  m_rows.erase(it);
  UpdateVerticalRange();
}

void XColumnList::Clear() {
  SetSelection(-1, -1);
  for (XColumnListRow* row : m_rows) delete row;
  m_rows.clear();
  // Numbering restarts, so an id kept from before the call may later name a different row.
  m_nextId = 1;
  UpdateVerticalRange();
}

// Reports a row index rather than an id. Either output pointer may be null, header cells are not
// searched, and a null control matches nothing.
bool XColumnList::FindCell(const XControl* control, int* rowIndex, int* column) const {
  for (int r = 0; r < GetRowCount(); ++r) {
    for (int c = 0; c < m_layout.count; ++c) {
      if (GetRow(r)->GetCell(c) != control || control == nullptr) continue;
      if (rowIndex != nullptr) *rowIndex = r;
      if (column != nullptr) *column = c;
      return true;
    }
  }
  return false;
}

XColumnListRow* XColumnList::FindRow(int id) const {
  if (id == 0) return m_header;
  for (XColumnListRow* row : m_rows) {
    if (row->GetId() == id) return row;
  }
  return nullptr;
}

void XColumnList::SortByColumn(int column, bool ascending) {
  if (column < 0 || column >= m_layout.count) return;
  const int kind = m_layout.kinds[static_cast<size_t>(column)];
  if (kind == XCK_BUTTON) return;
  SetSelection(-1, -1);
  // Neighbours swapped only on a strict order: a stable sort.
  std::stable_sort(m_rows.begin(), m_rows.end(),
                   [&](const XColumnListRow* a, const XColumnListRow* b) {
                     const XControl* ca = a->GetCell(column);
                     const XControl* cb = b->GetCell(column);
                     // Ascending order puts unchecked rows first. Equal states return false in
                     // both directions, as a strict order needs. The cast relies on the cells
                     // having been built with the column's current kind.
                     if (kind == XCK_CHECKBOX) {
                       const bool xa = static_cast<const XCheckbox*>(ca)->IsChecked();
                       const bool xb = static_cast<const XCheckbox*>(cb)->IsChecked();
                       return ascending ? (!xa && xb) : (xa && !xb);
                     }
                     return ascending ? XTextSortsBefore(ca->GetCaption(), cb->GetCaption())
                                      : XTextSortsBefore(cb->GetCaption(), ca->GetCaption());
                   });
}

void XColumnList::Draw() {
  XSkin* skin = XGetSkin();
  XRenderer* renderer = XGetRenderer();
  if (skin == nullptr || renderer == nullptr) return;
  const uint32_t f = m_faceColor;
  skin->FillGradient(m_rect, lighten(f, 32), darken(f, 32), 2);
  skin->DrawBevel(m_rect, lighten(f, 96), darken(f, 96), 2);
  // The bar appears once the columns exceed the client width less 14: a total of 300 in a width of
  // 300 gives a range of 14.
  if (m_clientRect.w - 14 < m_layout.total) {
    m_pair.EnsureHorizontal(static_cast<int>(m_layout.total - m_clientRect.w + 14));
  } else {
    m_pair.DropHorizontal();
  }
  UpdateClientRect();
  const XRect& c = m_clientRect;
  const float sx = static_cast<float>(m_pair.GetHorizontalValue());
  const float sy = static_cast<float>(m_pair.GetVerticalValue());
  renderer->PushClip(c);
  // The header scrolls sideways but not up. Adding sx to the width keeps its right edge at the
  // client's edge.
  m_header->SetRectAbsolute(XRect(c.x - sx, c.y, c.w + sx, m_headerHeight));
  m_header->Draw();
  renderer->PopClip();
  // Rows get their own clip below the header, so a half-scrolled row cannot paint over it.
  renderer->PushClip(XRect(c.x, c.y + m_headerHeight, c.w, c.h - m_headerHeight));
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const float y = m_headerHeight + static_cast<float>(i) * m_rowHeight - sy;
    // With a header of 18, rows of 16 and a scroll of 40, row 0 is at -22 and is skipped, while
    // row 1 at -6 is kept. HitTest uses the same condition.
    if (!(y < c.h && y > -m_rowHeight)) continue;
    m_rows[i]->SetRectAbsolute(XRect(c.x - sx, c.y + y, c.w + sx, m_rowHeight - 1));
    m_rows[i]->Draw();
  }
  renderer->PopClip();
  m_pair.Draw();
}

XControl* XColumnList::HitTest(float x, float y) {
  if (XControl::HitTest(x, y) == nullptr) return nullptr;
  // The header is tested first because a partly scrolled row can extend beneath it.
  if (m_header != nullptr && m_header->GetRect().Contains(x, y)) return m_header;
  const XRect& c = m_clientRect;
  const float sy = static_cast<float>(m_pair.GetVerticalValue());
  for (size_t i = 0; i < m_rows.size(); ++i) {
    // Only the rows in view are where they were last drawn.
    const float top = m_headerHeight + static_cast<float>(i) * m_rowHeight - sy;
    if (!(top < c.h && top > -m_rowHeight)) continue;
    if (XControl* hit = m_rows[i]->HitTest(x, y)) return hit;
  }
  return this;
}

void XColumnList::MoveBorder(XColumnLayout& layout, int border, float x) {
  layout.starts[static_cast<size_t>(border)] = x;
}

bool XColumnList::HandleEvent(const XEvent& e) {
  if (m_pair.Wants(e)) return m_pair.HandleEvent(e);
  const XRect& c = m_clientRect;
  const float mx = e.a.Float();
  const float my = e.b.Float();
  const float sx = static_cast<float>(m_pair.GetHorizontalValue());
  const float sy = static_cast<float>(m_pair.GetVerticalValue());
  // Mouse x in column coordinates, with the sideways scroll added: 150 on screen, a client left of
  // 20 and a scroll of 30 give 160.
  const float tx = mx - c.x + sx;
  const XColumnLayout& hl = m_headerLayout;
  const int last = hl.count - 1;
  switch (e.type) {
    case XE_LBUTTONDOWN:
      if (m_header != nullptr && m_header->GetRect().Contains(mx, my)) {
        // 0 means no drag, 1 to count - 1 the left border of that column, and count the right edge
        // of the last one. If two borders are within reach, the later one wins.
        m_dragged = 0;
        for (int i = 1; i < hl.count; ++i) {
          if (std::fabs(hl.starts[static_cast<size_t>(i)] - 1 - tx) <= 3) m_dragged = i;
        }
        if (m_dragged == 0 && m_lastEdgeDraggable) {
          const float edge = hl.starts[static_cast<size_t>(last)] + hl.Width(last) - 1;
          if (edge - tx >= 0 && edge - tx <= 3) m_dragged = hl.count;
        }
        if (m_dragged != 0) XGetInputState().SetBounds(XRect(c.x, c.y, c.w, m_headerHeight));
        return true;
      }
      [[fallthrough]];
    case XE_DBLCLICK: {
      const float offset = my - c.y - m_headerHeight + sy;
      // The sign is checked before the cast, since truncation would turn -0.5 into row 0. An
      // offset of 40 with rows of 16 gives row 2.
      const int index = offset >= 0 ? static_cast<int>(offset / m_rowHeight) : -1;
      if (index >= 0 && index < GetRowCount()) {
        int column = -1;
        for (int i = 0; i < m_layout.count; ++i) {
          if (m_layout.starts[static_cast<size_t>(i)] <= tx) column = i;
        }
        SetSelection(index, -1);
        Notify(e.type == XE_DBLCLICK ? XN_DBLCLICKED : XN_CHANGED, GetRow(index)->GetId(), column);
      }
      return true;
    }
    case XE_MOUSEMOVE:
      if (m_dragged > 0 && m_dragged < hl.count) {
        const int i = m_dragged;
        const float previous = hl.starts[static_cast<size_t>(i - 1)];
        const float next = hl.starts[static_cast<size_t>(i)] + hl.Width(i);
        // The border stays more than 10 from both neighbours: between 0 and 200 it can move only
        // between 10 and 190.
        if (tx > previous + 10 && tx < next - 10) {
          MoveBorder(m_layout, i, tx);
          MoveBorder(m_headerLayout, i, tx);
        }
      } else if (m_dragged == hl.count && tx > hl.starts[static_cast<size_t>(last)] + 10) {
        if (tx > hl.total) m_pair.EnsureHorizontal(static_cast<int>(tx - c.w + 14));
        m_layout.total = tx;
        m_headerLayout.total = tx;
      }
      return true;
    case XE_LBUTTONUP:
      if (m_dragged != 0) {
        m_dragged = 0;
        XGetInputState().SetBoundsToScreen();
      }
      return true;
    default:
      return false;
  }
}
