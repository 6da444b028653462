// What the game's lists share: the list keeps its items (copies, item 0
// first) and scrolls by one on the game's scroll events 1000 (up) and 1001
// (down) when their value is above 0, consuming both whatever the value; a
// row finds its parts by id when it loads (a missing one fails the row),
// shows an item in a normal or a selected form (one of each text awake, the
// "bmpSelectedBG" highlight with the selected form) and selects its item
// when its "btnSelect" is pressed.
#pragma once

#include <vector>

#include "Gui/controls/UIList.h"

class UIButton;
class UIStaticBitmap;
class UIStaticText;

class UITrxGameListBase : public UIList {
 public:
  static constexpr int kScrollUpEvent = 1000;
  static constexpr int kScrollDownEvent = 1001;
  bool HandleEvent(const UIEvent& event) override;
};

// A list of items of type Item.
template <class Item>
class UITrxGameList : public UITrxGameListBase {
 public:
  int GetItemCount() override { return static_cast<int>(m_items.size()); }
  const Item* GetListItem(int item) const {
    return item >= 0 && item < static_cast<int>(m_items.size()) ? &m_items[item] : nullptr;
  }

 protected:
  std::vector<Item> m_items;
};

class UITrxGameListRow : public UIListElement {
 public:
  // "btnSelect" pressed: its item selected in its list, consumed.
  bool HandleEvent(const UIEvent& event) override;

 protected:
  // The part of the id (of kind T), or null; a missing part fails the row.
  template <class T>
  bool FindPart(const char* id, T*& part);
  // The normal and selected texts: the shown one awake with the text (or
  // the text of a key), the other asleep; the highlight awake with the selected form.
  static void ShowTexts(UIStaticText* normal, UIStaticText* selected, const char16_t* text,
                        bool isSelected, bool isKey = false);
  void ShowHighlight(bool isSelected);
  // With the select button and the highlight.
  bool FindCommonParts();

  UIButton* m_select = nullptr;
  UIStaticBitmap* m_highlight = nullptr;
};
