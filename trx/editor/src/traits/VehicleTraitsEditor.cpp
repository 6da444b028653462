/*
 * Runs the modal dialog that edits the traits of one vehicle at a time. The constructor looks up
 * the controls by name once; Open then copies the vehicle's state into them and keeps the
 * vehicle's pointer along with the number texts it displayed. Apart from the energy field's own
 * events, OnEvent handles Ok, Cancel and the enclosed person box. The vehicle is written to only
 * in ApplyOk, so Cancel merely hides the dialog and forgets the vehicle.
 */
#include "editor/traits/VehicleTraitsEditor.h"

#include <strings.h>

#include <cstdio>
#include <vector>

#include "TraitsControls.h"
#include "objects/core/ObjectEnums.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/actors/ActorType.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XWindow.h"

namespace {

// Pads to four characters and drops the fraction: 50 becomes "  50" and 99.6 becomes " 100". The
// text can therefore differ from the stored energy, which is why ApplyOk compares texts before
// writing.
constexpr const char* kEnergyFormat = "%4.0f";
constexpr const char* kShotResistanceFormat = "%.1f";
// The squad vehicle types: they take no parking state.
constexpr int kFirstSquadType = 1;
constexpr int kLastSquadType = 24;

// In the order of VehicleTraitsEditor's Box.
constexpr traits::BoxInfo kVehicleBoxes[] = {{"Blocked", OF_BLOCKED},
                                             {"Visible", 0},
                                             {"Coolable", OF_COOLABLE},
                                             {"Transportable", OF_TRANSPORTABLE},
                                             {"Usable", OF_USABLE},
                                             {"PersonEnclosed", OF_PERSON_ENCLOSED},
                                             {"Shootable", OF_SHOOTABLE},
                                             {"Recoverable", OF_RECOVERABLE},
                                             {"Wreck", 0},
                                             {"Parking", 0}};

// Keeps a copy of the exact text put in the box, which ApplyOk later hands to TextChanged to tell
// typed values from untouched ones. The copy is made even without a box.
void ShowNumber(XEditbox* box, const char* format, float value, BLString& shown) {
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<double>(value));
  shown = text;
  if (box != nullptr) box->SetCaption(text);
}

}  // namespace

VehicleTraitsEditor::VehicleTraitsEditor()
    : m_energyField(nullptr, nullptr, nullptr, 0.0f, 0.0f, 1.0f, 50.0f, kEnergyFormat) {
  // The Box values index both this table and m_boxes. The check catches a missing or extra entry,
  // but not two entries in the wrong order.
  static_assert(sizeof kVehicleBoxes / sizeof kVehicleBoxes[0] == kBoxCount);
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kEditorDialogFlags);
  for (int i = 0; i < kBoxCount; ++i)
    m_boxes[i] = m_dialog.GetControlOf<XCheckbox>(kVehicleBoxes[i].name);
  m_standardPath = m_dialog.GetControlOf<XDropList>("StandardPath");
  m_escapePath = m_dialog.GetControlOf<XDropList>("EscapePath");
  m_energy = m_dialog.GetControlOf<XEditbox>("EnergyValue");
  m_energyMinus = m_dialog.GetControlOf<XButton>("EnergyM");
  m_energyPlus = m_dialog.GetControlOf<XButton>("EnergyP");
  m_equipment = m_dialog.GetControlOf<XColumnList>("Equipment");
  m_enclosedLabel = m_dialog.GetControlOf<XLabel>("EnclosedPersonLabel");
  m_enclosedPerson = m_dialog.GetControlOf<XDropList>("EnclosedPerson");
  m_shotResistance = m_dialog.GetControlOf<XEditbox>("ResistanceShot");
  // The member initializer runs before the dialog exists and has only null controls to pass, so
  // the field is built again once the controls are known. Open sets its real upper limit.
  m_energyField =
      ENumericField(m_energy, m_energyMinus, m_energyPlus, 0.0f, 0.0f, 1.0f, 50.0f, kEnergyFormat);
  traits::SetUpEquipmentList(m_equipment);
  if (m_shotResistance != nullptr) m_shotResistance->SetAnyCharacter(true);
}

VehicleTraitsEditor::~VehicleTraitsEditor() = default;

void VehicleTraitsEditor::Open(EVehicle* vehicle) {
  if (vehicle == nullptr) return;
  // The pointer is held until Hide, so the vehicle must outlive the open dialog.
  m_vehicle = vehicle;
  // Filled again at each opening, because the scene's paths may have changed. This must come
  // before SelectPath, which searches the entries.
  traits::FillPaths(m_standardPath, false);
  traits::FillPaths(m_escapePath, false);
  const uint32_t flags = vehicle->GetObjectFlags();
  for (int i = 0; i < kBoxCount; ++i) {
    // A zero flag marks Visible, Wreck and Parking, whose states come from the vehicle's own
    // methods below.
    if (kVehicleBoxes[i].flag != 0)
      traits::SetChecked(m_boxes[i], (flags & kVehicleBoxes[i].flag) != 0);
  }
  traits::SetChecked(m_boxes[kVisible], !vehicle->IsHidden());
  traits::SetChecked(m_boxes[kParking], vehicle->IsParking());
  traits::SetChecked(m_boxes[kWreck], vehicle->IsWrecked());
  traits::ShowEquipment(m_equipment, flags);
  const int type = vehicle->GetVehicleType();
  // Types 1 and 24 hide the box, 0 and 25 show it. A hidden box has still been filled above, so
  // ApplyOk writes the same parking state back.
  traits::SetShown(m_boxes[kParking], type < kFirstSquadType || type > kLastSquadType);
  traits::SelectPath(m_standardPath, vehicle->GetStandardPath());
  traits::SelectPath(m_escapePath, vehicle->GetEscapePath());
  // The limit belongs to this vehicle, while the dialog serves one vehicle after another.
  m_energyField.SetRange(0.0f, vehicle->GetMaxEnergy());
  ShowNumber(m_energy, kEnergyFormat, vehicle->GetEnergy(), m_shownEnergy);
  ShowNumber(m_shotResistance, kShotResistanceFormat, vehicle->GetShotResistance(),
             m_shownShotResistance);
  // The persons who can be enclosed: hurt, named ones. A name that is not
  // listed stays on the vehicle until Ok decides.
  if (m_enclosedPerson != nullptr) {
    m_enclosedPerson->Clear();
    if (EScene* scene = EScene::GetInstance()) {
      std::vector<EActor*> persons;
      scene->GetActors(ACTOR_PERSON, persons);
      for (EActor* actor : persons) {
        auto* person = dynamic_cast<EGenericObject*>(actor);
        // Actors that are no generic object are skipped too, as the cast gives null for them.
        if (person == nullptr || person->GetPersonState() <= 0) continue;
        const BLString& name = person->GetName();
        if (name.Length() == 0 || strcasecmp(name.GetText(), "Unnamed") == 0) continue;
        m_enclosedPerson->AddItem(name, actor->GetID());
      }
    }
    // FindText gives -1 for a name that is not listed, and ApplyOk takes a name only from a key of
    // 0 or more.
    m_enclosedPerson->SetSelected(
        traits::FindText(m_enclosedPerson, vehicle->GetEnclosedPersonName().GetText()));
  }
  // Reads the PersonEnclosed box, so it has to follow the loop that fills the boxes.
  UpdateEnclosedControls();
  BeginModal(GetWindow());
  ShowEditorWindow(GetWindow(), true);
}

void VehicleTraitsEditor::UpdateEnclosedControls() {
  const bool enclosed = traits::IsChecked(m_boxes[kPersonEnclosed]);
  traits::SetActive(m_enclosedLabel, enclosed);
  traits::SetActive(m_enclosedPerson, enclosed);
}

void VehicleTraitsEditor::Hide() {
  m_vehicle = nullptr;
  ShowEditorWindow(GetWindow(), false);
  EndModal(GetWindow());
}

bool VehicleTraitsEditor::OnEvent(const XEvent& event) {
  // A control the layout lacks is held as null, and a null sender would compare equal to it.
  if (event.sender == nullptr) return false;
  if (event.type == editor_event::kClicked) {
    if (event.sender == m_dialog.GetControl("Cancel")) {
      Hide();
      return true;
    }
    if (event.sender == m_dialog.GetControl("Ok")) {
      // Must come before Hide, which clears m_vehicle; ApplyOk returns at once without a vehicle.
      ApplyOk();
      Hide();
      return true;
    }
    if (event.sender == m_boxes[kPersonEnclosed]) {
      UpdateEnclosedControls();
      return true;
    }
  }
  // All other events, clicks on the energy buttons among them, go to the numeric field, whose
  // answer tells whether the event was used.
  return m_energyField.OnEvent(event);
}

void VehicleTraitsEditor::ApplyOk() {
  if (m_vehicle == nullptr) return;
  EVehicle& vehicle = *m_vehicle;
  for (Box box : {kBlocked, kCoolable, kTransportable}) {
    traits::FollowFlag(vehicle, kVehicleBoxes[box].flag, m_boxes[box]);
  }
  traits::FollowVisible(vehicle, m_boxes[kVisible]);
  for (Box box : {kUsable, kShootable, kRecoverable}) {
    traits::FollowFlag(vehicle, kVehicleBoxes[box].flag, m_boxes[box]);
  }
  if (m_boxes[kPersonEnclosed] != nullptr) {
    if (m_boxes[kPersonEnclosed]->IsChecked()) {
      vehicle.SetFlag(OF_PERSON_ENCLOSED);
      // Checked with nothing selected sets the flag but leaves the vehicle's present name alone.
      if (m_enclosedPerson != nullptr && m_enclosedPerson->GetSelected() >= 0) {
        vehicle.SetEnclosedPersonName(
            m_enclosedPerson->GetItemText(m_enclosedPerson->GetSelected()));
      }
    } else {
      vehicle.ClearFlag(OF_PERSON_ENCLOSED);
      // Unchecking drops the name together with the flag, so no stale person stays behind.
      vehicle.SetEnclosedPersonName("");
    }
  }
  traits::ApplyEquipment(m_equipment, vehicle);
  // Typed values are not clamped; untouched ones are not written.
  if (traits::TextChanged(m_shotResistance, m_shownShotResistance)) {
    vehicle.SetShotResistance(ENumericField::ReadNumber(m_shotResistance->GetCaption().GetText()));
  }
  if (traits::TextChanged(m_energy, m_shownEnergy)) {
    vehicle.SetEnergy(ENumericField::ReadNumber(m_energy->GetCaption().GetText()));
  }
  // Reads the energy after a typed value has been stored, so the new value decides. It runs for
  // any energy other than zero, edited or not, and before the parking and wreck boxes are applied.
  if (vehicle.GetEnergy() != 0.0f) vehicle.ReviveAfterEdit();
  if (m_boxes[kParking] != nullptr) vehicle.SetParking(m_boxes[kParking]->IsChecked());
  if (m_boxes[kWreck] != nullptr) vehicle.SetWreck(m_boxes[kWreck]->IsChecked());
  // One buffer serves both lists, since ReadPath sets it whenever it returns true. A list without
  // a selection leaves the vehicle's path as it is.
  BLString path;
  if (traits::ReadPath(m_standardPath, path)) vehicle.SetStandardPath(path.GetText());
  if (traits::ReadPath(m_escapePath, path)) vehicle.SetEscapePath(path.GetText());
}
