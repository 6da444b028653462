/*
 * Connects a group of dialog controls to a door record. Create must run first to find the controls
 * and add the radio buttons. Show then copies a door into the controls, or deactivates them for
 * null. OnClicked and OnEnter write the user's input back into the door passed in, and return
 * false when the sender is not one of their controls, so the caller can handle it.
 */
#include "editor/prototypes/EDoorFields.h"

#include <cstdio>
#include <cstdlib>

#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"
#include "world/prototypes/EPrototypeChild.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/dialogs/XDialog.h"

namespace {

constexpr const char* kDoorFieldAxisNames[EDoorFields::kAxes] = {"X", "Y", "Z"};
// The order matters: a name's index is the value stored in doorType.
constexpr const char* kDoorFieldTypeNames[EDoorFields::kTypes] = {"Revolving", "Sliding"};

void SetDoorFieldText(XControl* control, const BLString& text) {
  if (control != nullptr) control->SetCaption(text);
}

void ShowDoorFieldAngle(XEditbox* box, float angle) {
  char text[48];
  // Rounds the text, not the door's value: an angle of 37.26 is shown as 37.3.
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(angle));
  SetDoorFieldText(box, text);
}

// The index of the group's picked item among items; -1 for none.
int PickedDoorFieldItem(const XRadioGroup* group, XRadiobutton* const* items, int count) {
  // The group must not be null. Null items are skipped, so a group with nothing picked cannot
  // match an empty slot.
  for (int i = 0; i < count; ++i) {
    if (items[i] != nullptr && group->GetSelected() == items[i]) return i;
  }
  return -1;
}

}  // namespace

void EDoorFields::Create(const XDialog& dialog, const char* const (&actionNames)[kActions],
                         const int (&actionValues)[kActions]) {
  // Keeps a pointer to the caller's array, not a copy, so the array must outlive this object.
  m_actionValues = actionValues;
  m_axis = dialog.GetControlOf<XRadioGroup>("DoorAxis");
  m_type = dialog.GetControlOf<XRadioGroup>("DoorType");
  m_action = dialog.GetControlOf<XRadioGroup>("DoorActionType");
  m_angle = dialog.GetControlOf<XEditbox>("AngleEdit");
  m_openSound = dialog.GetControlOf<XEditbox>("DoorOpenSound");
  m_closeSound = dialog.GetControlOf<XEditbox>("DoorCloseSound");
  m_group = dialog.GetControlOf<XEditbox>("DoorGroup");
  for (int i = 0; i < kAxes && m_axis != nullptr; ++i)
    m_axisItems[i] = m_axis->AddRadioButton(kDoorFieldAxisNames[i]);
  for (int i = 0; i < kTypes && m_type != nullptr; ++i)
    m_typeItems[i] = m_type->AddRadioButton(kDoorFieldTypeNames[i]);
  for (int i = 0; i < kActions && m_action != nullptr; ++i)
    m_actionItems[i] = m_action->AddRadioButton(actionNames[i]);
}

void EDoorFields::Show(const EPrototypeDoor* door) {
  const bool on = door != nullptr;
  for (XControl* control :
       {static_cast<XControl*>(m_axis), static_cast<XControl*>(m_angle),
        static_cast<XControl*>(m_type), static_cast<XControl*>(m_action),
        static_cast<XControl*>(m_openSound), static_cast<XControl*>(m_closeSound),
        static_cast<XControl*>(m_group)}) {
    if (control != nullptr) control->SetActive(on);
  }
  if (!on) return;
  // The test is exact: (0, 1, 0) gives index 1, and an axis with neither x nor y equal to 1 is
  // shown as Z.
  const int axis = door->axis.x == 1.0f ? 0 : door->axis.y == 1.0f ? 1 : 2;
  if (m_axis != nullptr && m_axisItems[axis] != nullptr) m_axis->Select(m_axisItems[axis]);
  ShowDoorFieldAngle(m_angle, door->openAngle);
  // A type outside the table leaves the previous choice standing, as does an action value without
  // a match below.
  if (m_type != nullptr && door->doorType >= 0 && door->doorType < kTypes &&
      m_typeItems[door->doorType] != nullptr)
    m_type->Select(m_typeItems[door->doorType]);
  for (int i = 0; i < kActions && m_actionValues != nullptr; ++i) {
    if (m_action != nullptr && m_actionValues[i] == door->actionType && m_actionItems[i] != nullptr)
      m_action->Select(m_actionItems[i]);
  }
  SetDoorFieldText(m_openSound, door->openSound);
  SetDoorFieldText(m_closeSound, door->closeSound);
  char text[48];
  std::snprintf(text, sizeof text, "%d", door->groupId);
  SetDoorFieldText(m_group, text);
}

bool EDoorFields::OnClicked(const XControl* sender, EPrototypeDoor& door) const {
  // Without this test a null sender would equal a control that was not found, and the branch would
  // then use that null pointer.
  if (sender == nullptr) return false;
  if (sender == m_axis) {
    const int i = PickedDoorFieldItem(m_axis, m_axisItems, kAxes);
    if (i >= 0)
      door.SetAxis(OstVector_cl(i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f));
  } else if (sender == m_type) {
    const int i = PickedDoorFieldItem(m_type, m_typeItems, kTypes);
    if (i >= 0) door.doorType = i;
  } else if (sender == m_action) {
    const int i = PickedDoorFieldItem(m_action, m_actionItems, kActions);
    // Unlike the type, the action's index is translated through the caller's table, so the stored
    // values need not run from 0.
    if (i >= 0 && m_actionValues != nullptr) door.actionType = m_actionValues[i];
  } else {
    return false;
  }
  return true;
}

bool EDoorFields::OnEnter(const XControl* sender, EPrototypeDoor& door) const {
  if (sender == nullptr) return false;
  if (sender == m_angle) {
    // Reads the leading number: "90abc" gives 90, and text without a number gives 0. Writing the
    // box again shows the user what was taken.
    door.openAngle = static_cast<float>(std::strtod(m_angle->GetCaption().GetText(), nullptr));
    ShowDoorFieldAngle(m_angle, door.openAngle);
  } else if (sender == m_openSound) {
    door.openSound = m_openSound->GetCaption();
  } else if (sender == m_closeSound) {
    door.closeSound = m_closeSound->GetCaption();
  } else if (sender == m_group) {
    // Base 10 is fixed, so "010" is read as 10 and not as octal.
    door.groupId = static_cast<int>(std::strtol(m_group->GetCaption().GetText(), nullptr, 10));
    char text[48];
    std::snprintf(text, sizeof text, "%d", door.groupId);
    m_group->SetCaption(text);
  } else {
    return false;
  }
  return true;
}
