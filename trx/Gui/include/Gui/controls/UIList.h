// UIList: a window of a fixed number of rows onto a longer sequence of
// items, with a first visible item, an optional selection and either a
// slider or a pair of buttons (prev, next) to scroll. Abstract: a subclass
// names its rows' element type, counts the items and fills a row when asked
// (its UIListElement's SetItem). The rows are made from the "element"
// sub-node at load; no tag of the core makes a list.
#pragma once

#include <vector>

#include "Gui/element/UIContainer.h"

class UIButton;
class UIList;
class UISlider;
class XmlElement;

// A row of a list: which item it shows and whether that item is selected.
class UIListElement : public UIContainer {
 public:
  // Subclasses fill their parts, then call this.
  virtual void SetItem(UIList* list, int item, int row, bool selected);
  int GetItem() const { return m_item; }
  bool IsSelected() const { return m_selected; }

 private:
  int m_item = -1;
  bool m_selected = false;
};

class UIList : public UIContainer {
 public:
  static constexpr const char* kClassName = "UIList";
  // The row count a layout may ask for: more fail the list.
  static constexpr int kMaxRows = 256;
  // Any content top edge below this is unset.
  static constexpr float kUnsetEdgeBelow = -1e11f;

  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  // prev, next (buttons), slider, element (the row template).
  bool ProcessSubElement(NodePath& path, const XmlElement* node) override;
  const char* GetClassName() const override;
  // The checks, the row count and the rows, in this order.
  bool SetDefaults() override;
  // Refresh, then the children.
  int Draw(const UIPlacement& parent, int order) override;
  // prev/next presses scroll by one and are consumed; the slider's change
  // moves the first visible item, then goes on to the children.
  bool HandleEvent(const UIEvent& event) override;

  // The rows' registered type name.
  virtual const char* GetElementTypeName() const = 0;
  virtual bool AcceptElement(UIListElement* row);
  virtual int GetItemCount() = 0;

  // Clamps the first visible item, sets the slider, bounds the selection
  // and fills the rows that changed (all with force).
  void Refresh(bool force);
  void Select(int item);
  // Drops the selection unless it is enforced; the enforce flag.
  bool ClearSelection();
  // Fills the item's row at once when it is in view.
  void RefreshItem(int item);
  void SetFirstVisible(int item);
  void ScrollBy(int delta);

  int GetFirstVisible() const { return m_first; }
  int GetSelected() const { return m_selected; }
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  UIListElement* GetRow(int row) const { return m_rows[row]; }
  float GetElementHeight() const { return m_elementHeight; }
  float GetContentTopEdge() const { return m_contentTop; }
  bool CanSelect() const { return m_canSelect; }
  bool IsSelectionEnforced() const { return m_enforceSelection; }
  UIButton* GetPrevButton() const { return m_prev; }
  UIButton* GetNextButton() const { return m_next; }
  UISlider* GetSlider() const { return m_slider; }

 private:
  template <class T>
  T* AddControl(const XmlElement* node);

  float m_elementHeight = -1;
  float m_contentTop = -1e12f;
  int m_numDisplay = -1;
  UIButton* m_prev = nullptr;
  UIButton* m_next = nullptr;
  UISlider* m_slider = nullptr;
  bool m_movingSlider = false;
  std::vector<UIListElement*> m_rows;
  int m_first = 0;
  bool m_canSelect = false, m_enforceSelection = false, m_enforceInDisplay = false;
  int m_selected = -1;
  // Only while the list loads: the document holding it lives that long.
  const XmlElement* m_template = nullptr;
};
