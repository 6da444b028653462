/*
 * Edits the mission's positive and negative conditions, showing one of the two lists at a time.
 * FillList maps each list key to its condition; selecting an entry makes it m_current and fills
 * the fields, and later field changes are written straight into it. The conditions belong to
 * EMissionConditions and the dialog keeps plain pointers that it does not check again. ClearList
 * or FillList therefore has to run whenever conditions are freed or replaced from elsewhere,
 * before the next edit.
 */
#include "editor/mapsettings/EMissionConditionsDialog.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "editor/dialogs/EDialogHelpers.h"
#include "world/mapactors/EMissionConditions.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"

namespace {

// The two values m_shownList can be given; they select which list FillList reads and AddCondition
// extends.
constexpr int kPositives = 0;
constexpr int kNegatives = 1;

// The text's leading decimal integer (0 for none), clamped to the int
// range so that a long digit string cannot overflow.
int ReadConditionValue(const char* text) {
  if (text == nullptr) return 0;
  errno = 0;
  // strtoll stops at the first character that is not a digit and limits huge values to the long
  // long range, so the tests below catch those too. "12abc" gives 12 and "3000000000" gives
  // 2147483647.
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// The row of the drop list's selected entry, -1 for none.
int SelectedRow(const XDropList& list) {
  // The list reports its selection as a key, while conditions store a row number, so the row is
  // found by comparing keys.
  for (int row = 0; row < list.GetItemCount(); ++row) {
    if (list.KeyAtRow(row) == list.GetSelected()) return row;
  }
  return -1;
}

void SetDown(XToggleButton* button, bool down) {
  if (button != nullptr) button->SetState(down ? 1 : 0);
}

}  // namespace

EMissionConditionsDialog::EMissionConditionsDialog(XMenu* editMenu) {
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kWindowFlags);
  m_list = m_dialog.GetControlOf<XListbox>("List");
  m_positives = m_dialog.GetControlOf<XToggleButton>("Positives");
  m_negatives = m_dialog.GetControlOf<XToggleButton>("Negatives");
  m_add = m_dialog.GetControlOf<XButton>("Add");
  m_delete = m_dialog.GetControlOf<XButton>("Delete");
  m_name = m_dialog.GetControlOf<XEditbox>("Name");
  m_type = m_dialog.GetControlOf<XDropList>("Type");
  m_target = m_dialog.GetControlOf<XEditbox>("Target");
  m_operation = m_dialog.GetControlOf<XDropList>("Operation");
  m_value = m_dialog.GetControlOf<XEditbox>("Value");
  m_objective = m_dialog.GetControlOf<XCheckbox>("Objective");
  m_objectiveId = m_dialog.GetControlOf<XEditbox>("ObjectiveID");
  // The objective fields are display only: ShowCondition fills them, and OnChange has no case that
  // writes them back.
  if (m_objective != nullptr) m_objective->SetActive(false);
  if (m_objectiveId != nullptr) m_objectiveId->SetActive(false);
  SetDown(m_positives, true);
  SetDown(m_negatives, false);
  if (editMenu != nullptr) {
    m_item = editMenu->AddItem(kMenuItem);
    if (m_item != nullptr) m_item->SetEventHandler(this);
  }
}

EMissionConditionsDialog::~EMissionConditionsDialog() = default;

void EMissionConditionsDialog::FillList() {
  // Clearing first also drops m_current, so no condition of the list shown before stays open for
  // editing.
  ClearList();
  EMissionConditions* conditions = EMissionConditions::GetMissionConditions();
  if (conditions == nullptr || m_list == nullptr) return;
  const BLList<EMissionCondition*>& list =
      m_shownList == kPositives ? conditions->GetPositive() : conditions->GetNegative();
  for (auto* node = list.GetHead(); node != nullptr; node = node->GetNext()) {
    EMissionCondition* condition = node->GetValue();
    m_items[m_list->AddItem(condition->name, 0)] = condition;
  }
}

// Forgets keys and pointers together and leaves the mission's conditions untouched. The value -1
// means no current entry.
void EMissionConditionsDialog::ClearList() {
  if (m_list != nullptr) m_list->Clear();
  m_items.clear();
  m_current = nullptr;
  m_currentItem = -1;
}

void EMissionConditionsDialog::ShowList(int which) {
  // Choosing the list already on show returns early, which keeps the selection instead of
  // refilling.
  if (which == m_shownList) return;
  m_shownList = which;
  FillList();
}

// Copies a condition into the fields. Null means nothing is selected and resets them to empty
// text, the first row and an unchecked box.
void EMissionConditionsDialog::ShowCondition(const EMissionCondition* condition) {
  if (condition == nullptr) {
    for (XEditbox* box : {m_name, m_target, m_value, m_objectiveId}) {
      if (box != nullptr) box->SetCaption("");
    }
    for (XDropList* list : {m_type, m_operation}) {
      if (list != nullptr) list->SetSelectedRow(0);
    }
    if (m_objective != nullptr) m_objective->SetChecked(false);
    return;
  }
  if (m_name != nullptr) m_name->SetCaption(condition->name);
  if (m_target != nullptr) m_target->SetCaption(condition->target);
  // The type and the operation are stored as row numbers, so the order of the entries in the two
  // drop lists is part of the data's meaning.
  if (m_type != nullptr) m_type->SetSelectedRow(condition->type);
  if (m_operation != nullptr) m_operation->SetSelectedRow(condition->operation);
  if (m_value != nullptr) {
    // The longest int, -2147483648, takes 11 characters and a terminator, so 16 are enough.
    char text[16];
    std::snprintf(text, sizeof text, "%i", condition->value);
    m_value->SetCaption(text);
  }
  if (m_objective != nullptr) m_objective->SetChecked(condition->objective);
  if (m_objectiveId != nullptr) m_objectiveId->SetCaption(condition->objectiveId);
}

bool EMissionConditionsDialog::OnEvent(const XEvent& event) {
  // Must come first: a control missing from the layout leaves a null member, which a null sender
  // would match in the comparisons below.
  if (event.sender == nullptr) return false;
  XWindow* window = GetWindow();
  // The menu item and the window's own hide request share one toggle; a hide request from another
  // sender falls through.
  if ((event.type == editor_event::kClicked && event.sender == m_item) ||
      (event.type == editor_event::kHideClicked && window != nullptr && event.sender == window)) {
    if (window != nullptr) ShowEditorWindow(window, !window->GetVisibleFlag());
    return true;
  }
  if (event.type == editor_event::kClicked) return OnClick(event.sender);
  if (event.type == editor_event::kChanged) return OnChange(event.sender);
  return false;
}

bool EMissionConditionsDialog::OnClick(XControl* sender) {
  if (sender == m_positives || sender == m_negatives) {
    const bool negatives = sender == m_negatives;
    // Both buttons are set on each click, so one is down and the other up even when the pressed
    // one was already down.
    SetDown(m_positives, !negatives);
    SetDown(m_negatives, negatives);
    ShowList(negatives ? kNegatives : kPositives);
    return true;
  }
  if (sender == m_add) {
    AddCondition();
    return true;
  }
  if (sender == m_delete) {
    DeleteCurrent();
    return true;
  }
  return false;
}

void EMissionConditionsDialog::AddCondition() {
  EMissionConditions* conditions = EMissionConditions::GetMissionConditions();
  if (conditions == nullptr) return;
  EMissionCondition* condition =
      m_shownList == kPositives ? conditions->AddPositive() : conditions->AddNegative();
  if (condition == nullptr) return;
  // The condition records which list it belongs to, and this has to agree with the add call chosen
  // above.
  condition->positive = m_shownList == kPositives ? 1 : 0;
  condition->name = "Unnamed";
  if (m_list != nullptr) {
    m_currentItem = m_list->AddItem(condition->name, 0);
    m_items[m_currentItem] = condition;
    m_list->SetSelected(m_currentItem);
  }
  // Set here directly, so the new condition is open for editing without waiting for a change event
  // from the list.
  m_current = condition;
  ShowCondition(condition);
}

void EMissionConditionsDialog::DeleteCurrent() {
  if (m_current == nullptr) return;
  if (EMissionConditions* conditions = EMissionConditions::GetMissionConditions()) {
    // From here on m_current must not be followed; the steps below use only the list key.
    conditions->Remove(m_current);
  }
  if (m_list != nullptr && m_currentItem >= 0) m_list->RemoveItem(m_currentItem);
  m_items.erase(m_currentItem);
  // Cleared before the fields are blanked, so that a change reported by a field finds no condition
  // to write into.
  m_current = nullptr;
  m_currentItem = -1;
  ShowCondition(nullptr);
}

bool EMissionConditionsDialog::OnChange(XControl* sender) {
  if (sender == m_list && m_list != nullptr) {
    const auto found = m_items.find(m_list->GetSelected());
    // No selection, or a key without a condition, closes the current one and resets the fields
    // through ShowCondition.
    if (found == m_items.end()) {
      m_current = nullptr;
      m_currentItem = -1;
    } else {
      m_currentItem = found->first;
      m_current = found->second;
    }
    ShowCondition(m_current);
    return true;
  }
  // Without a selected condition field edits have no target, so they are reported as not handled.
  if (m_current == nullptr) return false;
  if (sender == m_name) {
    m_current->name = m_name->GetCaption();
    // The list entry is a separate copy of the name and has to be updated with it.
    if (m_list != nullptr && m_currentItem >= 0)
      m_list->SetItemText(m_currentItem, m_current->name);
    return true;
  }
  if (sender == m_target) {
    m_current->target = m_target->GetCaption();
    return true;
  }
  if (sender == m_value) {
    m_current->value = ReadConditionValue(m_value->GetCaption().GetText());
    return true;
  }
  if (sender == m_type || sender == m_operation) {
    // The cast holds because the sender equals one of the two XDropList members and OnEvent has
    // already ruled out null.
    const int row = SelectedRow(*static_cast<XDropList*>(sender));
    // With no row selected (-1) the condition keeps its stored value.
    if (row >= 0) (sender == m_type ? m_current->type : m_current->operation) = row;
    return true;
  }
  return false;
}
