// XColumnList: a table with a header of titles and rows of one cell control
// per column (a label, a button, a check box or an edit box by the column's
// kind). The header's borders are dragged to size the columns, the table
// scrolls both ways, a press selects a row (XN_CHANGED, a = the row's id,
// b = the column; a double click XN_DBLCLICKED) and rows sort by a column.
#pragma once

#include <cstdint>
#include <vector>

#include "xgui/controls/XScrollbar.h"
#include "xgui/core/XContainer.h"

// Column kinds.
enum XColumnKind : int32_t {
  XCK_LABEL = 1,
  XCK_BUTTON = 2,
  XCK_CHECKBOX = 3,
  XCK_EDITBOX = 4,
};

struct XColumnLayout {
  // A fresh layout: total width 5, kinds 1, starts i * 50 / n.
  explicit XColumnLayout(int columns = 1);
  // Kinds and starts kept, new kinds 1.
  void Resize(int columns);
  // To the next start; the last column to total width - 2.
  float Width(int column) const;

  int32_t count = 0;
  float total = 5.0f;
  float rowHeight = 14.0f;
  std::vector<int32_t> kinds;
  std::vector<float> starts;
};

class XColumnList;

class XColumnListRow : public XContainer {
 public:
  // One cell per column of the layout; id 0 is the header.
  XColumnListRow(XColumnList* list, const XColumnLayout* layout, int32_t id);
  ~XColumnListRow() override = default;

  void Draw() override;
  // Every input event goes to the list.
  bool HandleEvent(const XEvent& event) override;
  void SetEventHandler(XEventHandler* handler) override;
  virtual XControl* GetCell(int column) const;
  virtual void Select(int column);
  virtual void Deselect();

  int32_t GetId() const { return m_id; }
  bool IsSelected() const { return m_selected; }
  bool IsHeader() const { return m_id == 0; }

 private:
  XColumnList* m_list;
  const XColumnLayout* m_layout;
  int32_t m_id;
  bool m_selected = false;
  std::vector<XControl*> m_cells;
};

class XColumnList : public XContainer {
 public:
  XColumnList(const XRect& rect, const BLString& caption, float rowHeight = 14.0f);
  XColumnList(const XRect& rect, int columns, float rowHeight);
  ~XColumnList() override;

  // Client inset 4, the scroll pair laid out in it.
  void UpdateClientRect() override;
  void SetCaption(const BLString& text) override;
  void SetEventHandler(XEventHandler* handler) override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  XControl* HitTest(float x, float y) override;
  // The list's own handler side takes nothing.
  bool OnEvent(const XEvent&) override { return false; }

  virtual void SetColumn(int index, float startFraction, int kind, const BLString& title);
  virtual int AddRow();
  virtual int AddItem(const BLString& text);
  virtual void SetSelection(int index, int column);
  virtual void SelectById(int id, int column);
  // -1 puts the new row first; an unknown id leaves it last.
  virtual int InsertRowAfter(int id);
  virtual void RemoveRow(int id);
  virtual void Clear();
  virtual bool FindCell(const XControl* control, int* rowIndex, int* column) const;
  // The header for 0; null when none.
  virtual XColumnListRow* FindRow(int id) const;
  // Kind 2 does nothing; captions ignoring case, check boxes unchecked
  // first when ascending; stable.
  void SortByColumn(int column, bool ascending);

  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  XColumnListRow* GetRow(int index) const { return m_rows[static_cast<size_t>(index)]; }
  XColumnListRow* GetHeader() const { return m_header; }
  const XColumnLayout& GetLayout() const { return m_layout; }
  const XColumnLayout& GetHeaderLayout() const { return m_headerLayout; }
  int GetSelectedRow() const { return m_selectedRow; }
  int GetSelectedColumn() const { return m_selectedColumn; }
  int GetDraggedBorder() const { return m_dragged; }
  XScrollPair& GetScrollPair() { return m_pair; }

 private:
  void UpdateVerticalRange();
  void MoveBorder(XColumnLayout& layout, int border, float x);

  XColumnLayout m_layout;
  XColumnLayout m_headerLayout;
  float m_headerHeight;
  float m_rowHeight;
  XScrollPair m_pair{true, true};
  int32_t m_selectedRow = -1;
  int32_t m_selectedColumn = -1;
  int32_t m_nextId = 1;
  int32_t m_dragged = 0;
  bool m_lastEdgeDraggable = true;
  XColumnListRow* m_header = nullptr;
  std::vector<XColumnListRow*> m_rows;
};
