/*
 * Shows a long list through a fixed set of row elements that are refilled as the list scrolls.
 * Loading stores the "element" node as a template, and SetDefaults builds the rows from it. From
 * then on the first visible item and the selection are the shared state: events and setters change
 * them, sometimes beyond the valid range, and Refresh, run at every Draw, clamps them and hands
 * each row its item.
 */
#include "Gui/controls/UIList.h"

#include <algorithm>
#include <cmath>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UISlider.h"
#include "Gui/element/UIElementServices.h"
#include "Gui/element/UIFindElement.h"
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLWString.h"
#include "baselib/xml/XmlDocument.h"

// Refresh compares the item and selection recorded here with the wanted ones, so an override that
// skips this would be refilled needlessly or not at all.
void UIListElement::SetItem(UIList* /*list*/, int item, int /*row*/, bool selected) {
  m_item = item;
  m_selected = selected;
}

bool UIList::ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) {
  if (path.GetDepth() != 0) return UIContainer::ProcessAttribute(path, name, value);
  if (BLWcsICmp(name, u"canselect") == 0) {
    m_canSelect = ParseBool(value);
  } else if (BLWcsICmp(name, u"enforceselection") == 0) {
    m_enforceSelection = ParseBool(value);
  } else if (BLWcsICmp(name, u"enforceSelectionInDisplay") == 0) {
    m_enforceInDisplay = ParseBool(value);
  } else if (BLWcsICmp(name, u"contentTopEdge") == 0) {
    m_contentTop = ParseFloat(value);
  } else if (BLWcsICmp(name, u"numDisplayElements") == 0) {
    m_numDisplay = ParseInt(value);
  } else if (BLWcsICmp(name, u"elementHeight") == 0) {
    m_elementHeight = ParseFloat(value);
  } else {
    return UIContainer::ProcessAttribute(path, name, value);
  }
  return true;
}

template <class T>
T* UIList::AddControl(const XmlElement* node) {
  T* control = UICreateElement<T>();
  return control != nullptr && AddLoadedChild(control, node) ? control : nullptr;
}

bool UIList::ProcessSubElement(NodePath& path, const XmlElement* node) {
  if (path.GetDepth() != 0) return UIContainer::ProcessSubElement(path, node);
  const char16_t* tag = node->Value().C_Str();
  if (BLWcsICmp(tag, u"prev") == 0) return (m_prev = AddControl<UIButton>(node)) != nullptr;
  if (BLWcsICmp(tag, u"next") == 0) return (m_next = AddControl<UIButton>(node)) != nullptr;
  if (BLWcsICmp(tag, u"slider") == 0) return (m_slider = AddControl<UISlider>(node)) != nullptr;
  if (BLWcsICmp(tag, u"element") != 0) return UIContainer::ProcessSubElement(path, node);
  if (m_template != nullptr)
    BLGetConsole()->PrintLog("!UIList::ProcessSubElement(): duplicate tag 'element'\n");
  // The node is only borrowed: the XML has to stay alive until SetDefaults, which builds the rows
  // from it and drops the pointer.
  m_template = node;
  // An "elementHeight" on the list, if already read, takes precedence; -1 means unset, and only
  // then must the template supply a height.
  if (m_elementHeight != -1) return true;
  const char16_t* height = node->Attribute("height");
  if (height == nullptr) {
    BLGetConsole()->PrintLog(
        "?UIList::ProcessSubElement(): missing attribute 'height' for tag 'element'\n");
    return false;
  }
  m_elementHeight = ParseFloat(height);
  // Written as a negation so that NaN is refused as well.
  if (!(m_elementHeight >= 1)) {
    BLGetConsole()->PrintLog("?UIList::ProcessSubElement(): invalid element height '%S'\n", height);
    return false;
  }
  return true;
}

const char* UIList::GetClassName() const {
  return kClassName;
}

bool UIList::AcceptElement(UIListElement* /*row*/) {
  return true;
}

bool UIList::SetDefaults() {
  const XmlElement* templ = m_template;
  m_template = nullptr;
  // Enforcing a selection makes no sense without selecting, so either flag switches it on
  // regardless of "canselect".
  if (m_enforceSelection || m_enforceInDisplay) m_canSelect = true;
  if (templ == nullptr) {
    BLGetConsole()->PrintLog("?UIList::SetDefaults(): missing tag 'element'\n");
    return false;
  }
  // A slider alone is enough for scrolling; without one, both buttons are required.
  if (m_slider == nullptr && m_prev == nullptr) {
    BLGetConsole()->PrintLog("?UIList::SetDefaults(): missing tag 'prev'\n");
    return false;
  }
  if (m_slider == nullptr && m_next == nullptr) {
    BLGetConsole()->PrintLog("?UIList::SetDefaults(): missing tag 'next'\n");
    return false;
  }
  if (m_numDisplay == -1) {
    // An element height of NaN or one that is still unset makes no rows.
    float rows = std::floor(GetHeight() / m_elementHeight);
    // The cap comes before the conversion because casting a float too large for int is undefined.
    // A 200 high list with 30 high elements gives 6 rows.
    m_numDisplay = !(rows >= 1) ? 0 : static_cast<int>(std::min(rows, 1e9f));
  }
  if (m_numDisplay < 1) {
    BLGetConsole()->PrintLog("UIList::SetDefaults(): Not enough space for elements.\n");
    return false;
  }
  // The row count comes from the layout: a damaged one must not build a
  // million rows.
  if (m_numDisplay > kMaxRows) {
    BLGetConsole()->PrintLog("?UIList::SetDefaults(): %d rows are more than %d\n", m_numDisplay,
                             kMaxRows);
    return false;
  }
  m_rows.assign(static_cast<size_t>(m_numDisplay), nullptr);
  // An unset top edge centres the block of rows: 6 rows of 30 in a height of 200 leave 20 over, so
  // the first row starts at 10.
  if (m_contentTop < kUnsetEdgeBelow)
    m_contentTop = (GetHeight() - static_cast<float>(m_numDisplay) * m_elementHeight) * 0.5f;
  UIElementServices* services = UIElementServices::Get();
  for (int i = 0; i < m_numDisplay; ++i) {
    UIBase* made = services->CreateElement(GetElementTypeName(), false);
    auto* row = dynamic_cast<UIListElement*>(made);
    // The cast also yields null when nothing was created. A row of the wrong type, or one a
    // derived list refuses, is destroyed here because it has not been added as a child yet.
    if (row == nullptr || !AcceptElement(row)) {
      services->DestroyElement(made);
      return false;
    }
    if (!AddLoadedChild(row, templ)) return false;
    row->SetPosY(m_contentTop + static_cast<float>(i) * m_elementHeight);
    m_rows[static_cast<size_t>(i)] = row;
  }
  return UIContainer::SetDefaults();
}

void UIList::Refresh(bool force) {
  const int n = GetItemCount();
  const int h = GetRowCount();
  // The order of the two clamps matters. With 10 items and 4 rows a first item of 8 becomes 6;
  // with 3 items and 4 rows the first clamp gives -1 and the second corrects it to 0.
  if (m_first + h > n) m_first = n - h;
  if (m_first < 0) m_first = 0;
  if (m_slider != nullptr) {
    float f = 0, e = 1;
    if (h < n) {
      // The division is reached only when items exceed rows, so it cannot be by zero. With 10
      // items, 4 rows and first item 3, the slider value is 0.5 and the knob fraction 0.4.
      f = static_cast<float>(m_first) / static_cast<float>(n - h);
      e = static_cast<float>(h) / static_cast<float>(n);
    }
    m_slider->SetKnobFraction(e);
    if (std::fabs(m_slider->GetValue() - f) > 0.0001f) {
      // The flag makes HandleEvent ignore a change event caused by this call, which would
      // otherwise feed the rounded position back into the scrolling.
      m_movingSlider = true;
      m_slider->SetValue(f);
      m_movingSlider = false;
    }
  }
  if (m_canSelect && n > 0) {
    // With enforcement in the display, only visible items are valid: first item 6 of 10 with 4
    // rows allows 6 to 9. An enforced selection is pulled to the nearest valid item, an optional
    // one outside is dropped.
    const int low = m_enforceInDisplay ? m_first : 0;
    const int high = m_enforceInDisplay ? std::min(m_first + h, n) - 1 : n - 1;
    if (m_enforceSelection)
      m_selected = std::clamp(m_selected, low, high);
    else if (m_selected < low || m_selected > high)
      m_selected = -1;
  } else {
    m_selected = -1;
  }
  for (int i = 0; i < h; ++i) {
    UIListElement* row = m_rows[static_cast<size_t>(i)];
    if (row == nullptr) continue;
    const int item = m_first + i;
    if (item < n) {
      const bool selected = item == m_selected;
      // Rows are refilled only when their item or selection changes. Changed data behind the same
      // item therefore needs force or RefreshItem to appear.
      if (force || row->GetItem() != item || row->IsSelected() != selected)
        row->SetItem(this, item, i, selected);
      row->WakeUp();
    } else {
      row->Sleep();
    }
  }
}

int UIList::Draw(const UIPlacement& parent, int order) {
  Refresh(false);
  return UIContainer::Draw(parent, order);
}

// The item is not range checked here; the next Refresh does that. With enforcement in the display
// the list scrolls just far enough: with 4 rows from item 0, selecting 5 makes 2 the first item.
void UIList::Select(int item) {
  if (!m_canSelect) return;
  m_selected = item;
  if (!m_enforceInDisplay) return;
  const int h = GetRowCount();
  if (item < m_first)
    m_first = item;
  else if (item > m_first + h - 1)
    m_first = item - h + 1;
}

// Returns true when the selection is enforced and therefore was kept, false when it was cleared.
bool UIList::ClearSelection() {
  if (!m_enforceSelection) m_selected = -1;
  return m_enforceSelection;
}

void UIList::RefreshItem(int item) {
  const int row = item - m_first;
  // Items scrolled out of view need nothing, since their row is filled when they come into view.
  if (item < 0 || row < 0 || row >= GetRowCount() || item >= GetItemCount()) return;
  if (UIListElement* element = m_rows[static_cast<size_t>(row)])
    element->SetItem(this, item, row, item == m_selected);
}

void UIList::SetFirstVisible(int item) {
  m_first = item;
  Refresh(false);
}

void UIList::ScrollBy(int delta) {
  m_first += delta;
  Refresh(false);
}

bool UIList::HandleEvent(const UIEvent& event) {
  UIElement* sender = event.GetSender();
  if (event.GetType() == 0 && sender != nullptr) {
    if (sender == m_prev) {
      // May step below 0, as the step at the other end may pass the last page; Refresh clamps both
      // before the rows are drawn.
      --m_first;
      return true;
    }
    if (sender == m_next) {
      ++m_first;
      return true;
    }
  }
  if (event.GetType() == 3 && sender != nullptr && sender == m_slider && !m_movingSlider) {
    const int span = GetItemCount() - GetRowCount();
    // Inverts the slider value computed in Refresh, rounding to the nearest item: 0.5 with 10
    // items and 4 rows gives 3. A negative span, when all items fit, is put right by the next
    // Refresh.
    m_first = static_cast<int>(std::floor(m_slider->GetValue() * static_cast<float>(span) + 0.5f));
  }
  return UIContainer::HandleEvent(event);
}
