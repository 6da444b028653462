/*
 * Edits the flags, visibility and equipment of an object in a modal dialog. Open copies the
 * object's state into the checkboxes and the list and makes active those that suit its kind; Ok
 * writes them back through ApplyOk, and Cancel drops them. Both end in Hide, which forgets the
 * object. The Box values index both the table of names and flags and the array of checkboxes, so
 * the two must keep the same order.
 */
#include "editor/traits/ObjectTraitsEditor.h"

#include "TraitsControls.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/ObjectEnums.h"
#include "world/actors/ActorType.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XWindow.h"

namespace {

constexpr uint32_t kWalkable = 1u << 14;

// In the order of ObjectTraitsEditor's Box.
constexpr traits::BoxInfo kObjectBoxes[] = {{"Blocked", OF_BLOCKED},
                                            {"Visible", 0},
                                            {"Coolable", OF_COOLABLE},
                                            {"Cutable", OF_CUTABLE},
                                            {"Transportable", OF_TRANSPORTABLE},
                                            {"Portable", OF_PORTABLE},
                                            {"Pullable", OF_PULLABLE},
                                            {"Shootable", OF_SHOOTABLE},
                                            {"Recoverable", OF_RECOVERABLE},
                                            {"Flotsam", OF_FLOTSAM},
                                            {"Walkable", kWalkable},
                                            {"Usable", OF_USABLE},
                                            {"Megaphone", OF_USABLE_WITH_MEGAPHONE},
                                            {"Locked", OF_LOCKED},
                                            {"Accessible", OF_ACCESSIBLE}};

// Both Open and ApplyOk ask this, so the boxes made active and the flags written split along the
// same line.
bool IsHouseKind(const EGenericObject& object) {
  return object.GetType() == ACTOR_HOUSE || object.GetType() == ACTOR_OPEN_HOUSE;
}

}  // namespace

ObjectTraitsEditor::ObjectTraitsEditor() {
  // Catches a missing or extra entry, but not two entries in the wrong order.
  static_assert(sizeof kObjectBoxes / sizeof kObjectBoxes[0] == kBoxCount);
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kEditorDialogFlags);
  // The table's name is also the control's name in the layout.
  for (int i = 0; i < kBoxCount; ++i)
    m_boxes[i] = m_dialog.GetControlOf<XCheckbox>(kObjectBoxes[i].name);
  m_equipmentLabel = m_dialog.GetControlOf<XLabel>("EquipmentLabel");
  m_equipment = m_dialog.GetControlOf<XColumnList>("Equipment");
  traits::SetUpEquipmentList(m_equipment);
}

ObjectTraitsEditor::~ObjectTraitsEditor() = default;

void ObjectTraitsEditor::Open(EGenericObject* object) {
  if (object == nullptr) return;
  // The pointer is kept until Hide, so the object has to outlive the open dialog.
  m_object = object;
  const uint32_t flags = object->GetObjectFlags();
  for (int i = 0; i < kBoxCount; ++i) {
    // Visible has no flag bit, which its 0 marks; its box is filled from IsHidden below.
    if (kObjectBoxes[i].flag != 0)
      traits::SetChecked(m_boxes[i], (flags & kObjectBoxes[i].flag) != 0);
  }
  traits::SetChecked(m_boxes[kVisible], !object->IsHidden());
  traits::ShowEquipment(m_equipment, flags);
  // Houses edit their lock and access; every other object the flags only
  // plain objects have, and its equipment.
  const bool house = IsHouseKind(*object);
  traits::SetActive(m_boxes[kLocked], house);
  traits::SetActive(m_boxes[kAccessible], house);
  for (Box box : {kShootable, kTransportable, kCutable, kPortable, kPullable, kRecoverable,
                  kFlotsam, kWalkable}) {
    traits::SetActive(m_boxes[box], !house);
  }
  traits::SetActive(m_equipmentLabel, !house);
  traits::SetEquipmentActive(m_equipment, !house);
  // These five apply to houses and other objects alike.
  for (Box box : {kBlocked, kVisible, kCoolable, kUsable, kMegaphone}) {
    traits::SetActive(m_boxes[box], true);
  }
  BeginModal(GetWindow());
  ShowEditorWindow(GetWindow(), true);
}

void ObjectTraitsEditor::Hide() {
  m_object = nullptr;
  ShowEditorWindow(GetWindow(), false);
  EndModal(GetWindow());
}

bool ObjectTraitsEditor::OnEvent(const XEvent& event) {
  if (event.type != editor_event::kClicked || event.sender == nullptr) return false;
  // The sender is not null here, so a button missing from the layout cannot match it.
  if (event.sender == m_dialog.GetControl("Cancel")) {
    Hide();
    return true;
  }
  if (event.sender == m_dialog.GetControl("Ok")) {
    // Has to come before Hide, which clears m_object and would leave ApplyOk with nothing to
    // write.
    ApplyOk();
    Hide();
    return true;
  }
  return false;
}

void ObjectTraitsEditor::ApplyOk() {
  if (m_object == nullptr) return;
  EGenericObject& object = *m_object;
  traits::FollowVisible(object, m_boxes[kVisible]);
  // The flags both kinds share are written first, ahead of the split below.
  for (Box box : {kBlocked, kCoolable, kUsable, kMegaphone}) {
    traits::FollowFlag(object, kObjectBoxes[box].flag, m_boxes[box]);
  }
  if (IsHouseKind(object)) {
    traits::FollowFlag(object, OF_LOCKED, m_boxes[kLocked]);
    traits::FollowFlag(object, OF_ACCESSIBLE, m_boxes[kAccessible]);
    // Leaves a house's remaining flags and its equipment as they were, whatever the inactive boxes
    // show.
    return;
  }
  // Locked and Accessible are left out, so an object that is no house keeps both flags.
  for (Box box : {kCutable, kTransportable, kShootable, kPortable, kRecoverable, kFlotsam,
                  kWalkable, kPullable}) {
    traits::FollowFlag(object, kObjectBoxes[box].flag, m_boxes[box]);
  }
  traits::ApplyEquipment(m_equipment, object);
}
