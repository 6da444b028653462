// XDropList: the selected item in a box with an arrow button; a press opens
// a list below the box (XDropListPopup, a modal window of the desktop) from
// which an item is picked (XN_CHANGED, a = its key). Items are keyed in the
// order added; a key stays with its item through a Sort, and every lookup
// by key uses it.
#pragma once

#include <cstdint>
#include <map>

#include "xgui/controls/XScrollbar.h"
#include "xgui/core/XControl.h"

class XDropList;

class XDropListPopup : public XControl {
 public:
  XDropListPopup(XDropList* owner, const XRect& rect);
  ~XDropListPopup() override = default;

  // Client (x + 4, y + 4, w - 22, h - 8), the bar on its right.
  void UpdateClientRect() override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  int GetHoverRow() const { return m_hoverRow; }
  XScrollbar& GetBar() { return m_bar; }

 private:
  XDropList* m_owner;
  XScrollbar m_bar;
  int32_t m_hoverRow = -1;
};

class XDropList : public XControl, public XEventHandler {
 public:
  static constexpr int kPopupRows = 8;

  struct Item {
    int32_t itemKey = 0;
    BLString text;
    int32_t data = 0;
  };

  // The caption's parts between "|" become the items (data 0).
  XDropList(const XRect& rect, const BLString& caption);
  // Closes and deletes the popup.
  ~XDropList() override;

  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  // The popup's pick.
  bool OnEvent(const XEvent& event) override;
  virtual int AddItem(const BLString& text, int32_t data);
  // False, and nothing changed, for a key without an item.
  virtual bool RemoveItem(int key);
  virtual void SetItemData(int key, int32_t data);
  virtual void SetItemText(int key, const BLString& text);
  virtual void SetItemTextAt(int row, const BLString& text);
  virtual int32_t GetItemData(int key) const;
  virtual const char* GetItemText(int key) const;
  virtual const char* GetItemTextAt(int row) const;
  // The next key is kept.
  virtual void Clear();
  virtual int GetItemCount() const { return m_count; }
  virtual int FindItem(const BLString& text) const;
  virtual int GetSelected() const { return m_selected; }
  virtual void SetSelected(int key);
  virtual bool SetSelectedRow(int row);
  // As the list box's; an open popup opens again.
  virtual void Sort(int flag);
  void OpenPopup();
  void ClosePopup();

  bool IsOpen() const { return m_open; }
  XDropListPopup* GetPopup() const { return m_popup; }
  // The item key of the row, -1 when none.
  int KeyAtRow(int row) const;

 private:
  const Item* Find(int key) const;
  Item* Find(int key);
  const Item* AtRow(int row) const;

  std::map<int32_t, Item> m_items;  // by position key
  int32_t m_count = 0;
  int32_t m_selected = -1;
  int32_t m_nextKey = 0;
  XDropListPopup* m_popup = nullptr;
  int32_t m_popupRows = kPopupRows;
  bool m_open = false;
};
