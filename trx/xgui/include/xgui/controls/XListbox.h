// XListbox: items as rows of the normal font under keys handed out in the
// order added, a highlighted selection, "--" rows drawn as separators, and
// scroll bars that appear when the items do not fit. A press selects a row
// (XN_CHANGED, a = key); a double click on the selected item sends
// XN_DBLCLICKED instead.
#pragma once

#include <cstdint>
#include <map>

#include "xgui/controls/XScrollbar.h"
#include "xgui/core/XControl.h"

class XListbox : public XControl {
 public:
  // Flag bits; 0 allows both bars.
  static constexpr int kNoBars = 1;
  static constexpr int kNoHighlight = 2;  // widths in the normal font
  static constexpr int kVerticalBar = 4;
  static constexpr int kHorizontalBar = 8;

  struct Item {
    BLString text;
    int32_t data = 0;
    int32_t key = 0;
    float width = 0.0f;
    float boldWidth = 0.0f;
  };

  XListbox(const XRect& rect, int flags = 0);
  ~XListbox() override = default;

  void UpdateClientRect() override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  virtual int AddItem(const BLString& text, int32_t data);
  // Any removal clears the selection.
  virtual void RemoveItem(int key);
  virtual void SetItemData(int key, int32_t data);
  virtual void SetItemText(int key, const BLString& text);
  // The item count as row names the last item.
  virtual void SetItemTextAt(int row, const BLString& text);
  virtual int32_t GetItemData(int key) const;
  virtual int32_t GetItemDataAt(int row) const;
  virtual int GetKeyAt(int row) const;
  virtual const Item* GetItem(int key) const;
  virtual const Item* GetItemAt(int row) const;
  virtual void SetScrollbarFlags(int flags);
  virtual int GetScrollbarFlags() const { return m_flags; }
  virtual void Clear();
  virtual int GetTopRow() const { return m_topRow; }
  virtual int GetVisibleRowCount() const;
  virtual int GetItemCount() const { return m_count; }
  virtual int GetSelected() const { return m_selected; }
  // The item count when nothing is selected.
  virtual int GetSelectedRow() const;
  // Ignoring case; -1 when none.
  virtual int FindItem(const BLString& text) const;
  virtual void SetSelected(int key);
  virtual bool SetSelectedRow(int row);
  virtual bool SelectByData(int32_t data);
  // Flag 0 descending, else ascending, ignoring case; each key keeps its
  // row, so the texts and data move between keys.
  virtual void Sort(int flag);

  XScrollPair& GetScrollPair() { return m_pair; }

 private:
  float RowHeight() const;
  // The key of row, -1 when none; row == count names the last with last.
  int KeyOfRow(int row, bool countIsLast) const;
  void Measure(Item& item) const;

  int32_t m_topRow = 0;
  int32_t m_count = 0;
  int32_t m_selected = -1;
  uint32_t m_selectionColor = 0xff506070u;
  std::map<int32_t, Item> m_items;
  int32_t m_nextKey = 0;
  XScrollPair m_pair;
  int32_t m_flags = 0;
};

// The order the sorts of the lists use: a's text before b's, ignoring case,
// for ascending (descending reverses it). Stable.
bool XTextSortsBefore(const BLString& a, const BLString& b);
