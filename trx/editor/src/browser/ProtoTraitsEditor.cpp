/*
 * Fills a modal dialog from one prototype and, on Ok, writes the controls back into that same
 * object. The constructor looks up the controls and fills the fixed lists; Open then resets the
 * dialog, enables what the prototype's kind uses and loads its values. Events only adjust
 * dependent controls or the file path, so the prototype stays unchanged until Ok, and Cancel just
 * hides the window. Ok runs the part for the kind first and then the steps shared by the kinds.
 * The texts and the emitter key remembered by Open tell Ok which values the user really changed.
 */
#include "editor/browser/ProtoTraitsEditor.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "baselib/files/BLFileSystem.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "traits/TraitsControls.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XFileRequester.h"

namespace proto_traits {

constexpr const char* kNone = "none";
// Row r of the usability list shows entry r - 1 and edits bit r of the prototype's flags, so the
// order here is tied to stored data: "Locked" is row 1 and bit 1, "Walkable" is row 14 and bit 14.
// Inserting a caption in the middle would shift the meaning of the later bits.
constexpr const char* kUseCaptions[ProtoTraitsEditor::kUseRows] = {
    "Locked",    "Useable", "Portable",  "Transportable", "Pullable", "Accessible", "Coolable",
    "Shootable", "Cutable", "Megaphone", "Recoverable",   "Flotsam",  "Hidden",     "Walkable"};
// Row r shows entry r - 1 but edits resistance[r] of the person, so "Fire" belongs to
// resistance[1].
constexpr const char* kResistanceCaptions[ProtoTraitsEditor::kResistanceRows] = {
    "Fire",
    "Shot",
    "Energy",
    "Drowning",
    "Contam. Atomic",
    "Contam. Chemical",
    "Contam. Biological"};
constexpr const char* kGenderNames[ProtoTraitsEditor::kGenders] = {"Man", "Woman", "Kid", "Animal"};
// The index is the taskType value stored in a vehicle. The selected entry is turned back into that
// value by its text, so two names that differ only in case would both resolve to the first one.
constexpr const char* kVehicleTypeNames[ProtoTraitsEditor::kVehicleTypes] = {
    "No Squad Vehicle",
    "Relief Vehicle 1",
    "Relief Vehicle 2",
    "Relief Vehicle 3",
    "Fire Vehicle 1",
    "Fire Vehicle 2",
    "Fire Vehicle 3",
    "Fire Vehicle 4",
    "Fire Vehicle 5",
    "Fire Vehicle 6",
    "Fire Vehicle 7",
    "Fire Vehicle 8",
    "Fire Vehicle 9",
    "Fire Vehicle 10",
    "Police Vehicle 1",
    "Police Vehicle 2",
    "Police Vehicle 3",
    "Police Vehicle 4",
    "Police Vehicle 5",
    "Police Getaway Car",
    "Medical Vehicle 1",
    "Medical Vehicle 2",
    "Medical Vehicle 3",
    "Medical Vehicle 4",
    "Medical Vehicle 5",
    "Taxi",
    "Bus",
    "Driver Car",
    "Gangster Getaway Car"};
// Entry i carries the item data i - 1, so "none" stands for -1 and "0" for voice 0.
constexpr const char* kVoiceNames[] = {"none", "0", "1", "2"};
// The list's item data is the index here, while the stored role is one higher: "Squad" is index 1
// and role 2. Open subtracts the one and OkPerson adds it back.
constexpr const char* kRoleNames[] = {"Civilian", "Squad", "Gangster", "Drowning", "Animal"};
constexpr const char* kSquadNames[ProtoTraitsEditor::kSquadTypes] = {"Fire Fighter", "Police",
                                                                     "Rescue", "Technical Relief"};
// The editable use flag rows of each kind group, as bits 1 .. 14.
constexpr unsigned int Rows(std::initializer_list<int> rows) {
  unsigned int bits = 0;
  for (int row : rows) bits |= 1u << row;
  return bits;
}
// Row 13, "Hidden", appears in none of the four masks, so its box is inactive for each kind and Ok
// leaves bit 13 as it was.
constexpr unsigned int kObjectRows = Rows({2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 14});
constexpr unsigned int kPersonRows = Rows({2, 3});
constexpr unsigned int kHouseRows = Rows({1, 2, 6, 7, 10});
constexpr unsigned int kVehicleRows = Rows({2, 4, 7, 8, 11});
// Equipment row k stands for Flags bit 16 + k - 1.
constexpr int kEquipmentBitBase = 16;
constexpr int kSquadRole = 2;
constexpr int kSquadTerrainClass = 10;
constexpr int kCivilianTerrainClass = 9;
constexpr int kPersonCategory = 1;
constexpr int kBrowseFlags = 33;

// Kinds 2 and 5 share the house rows. A kind without a case of its own gets the object rows, so a
// new kind needs a case here if it should differ.
unsigned int EditableRows(int kind) {
  switch (kind) {
    case 1:
      return kPersonRows;
    case 2:
    case 5:
      return kHouseRows;
    case 3:
      return kVehicleRows;
    default:
      return kObjectRows;
  }
}

// Callers count rows from 1 while the list counts from 0, and the shift happens here. A missing
// list or a row out of range gives null, which lets callers loop over a fixed row count without
// checking the list; the column is passed on unchecked.
XControl* CellOf(XColumnList* list, int row, int column) {
  if (list == nullptr || row < 1 || row > list->GetRowCount()) return nullptr;
  return list->GetRow(row - 1)->GetCell(column);
}

// The two columns of a list and its rows with their captions in the
// caption column.
void SetUpColumns(XColumnList* list, const char* first, int firstKind, const char* second,
                  float secondStart, int secondKind, const char* const* captions, int rows,
                  int captionColumn) {
  // The captions go into column 1 for a list that leads with a checkbox and into column 0 for one
  // that leads with a label. The captions array must hold at least as many entries as there are
  // rows.
  if (list == nullptr) return;
  list->SetCaption(BLString("%s|%s", first, second));
  list->SetColumn(0, 0.0f, firstKind, first);
  list->SetColumn(1, secondStart, secondKind, second);
  list->Clear();
  for (int i = 0; i < rows; ++i) {
    list->AddRow();
    if (XControl* cell = CellOf(list, i + 1, captionColumn)) cell->SetCaption(captions[i]);
  }
}

// Returns null both for a missing list and for no selection, so the Ok steps can use a single test
// to leave a stored value alone.
const char* SelectedTextOf(const XDropList* list) {
  if (list == nullptr || list->GetSelected() < 0) return nullptr;
  return list->GetItemText(list->GetSelected());
}

// The entry of the text (any case) selected; else the first entry, or
// none when first is false.
void SelectEntry(XDropList* list, const char* text, bool first) {
  if (list == nullptr) return;
  const int key = traits::FindText(list, text != nullptr ? text : "");
  if (key >= 0) {
    // SetSelected takes a key as returned by the text search, whereas SetSelectedRow below takes a
    // row position. The two are not interchangeable.
    list->SetSelected(key);
  } else if (first) {
    list->SetSelectedRow(0);
  } else {
    list->SetSelected(-1);
  }
}

// One decimal is shown, so 0.37 becomes "0.4". The text does not carry the full value back, which
// is why Open keeps a copy of it for comparison.
BLString Format(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value);
  return BLString(text);
}

void SetBit(int& flags, int bit, bool on) {
  if (on) {
    flags |= 1 << bit;
  } else {
    flags &= ~(1 << bit);
  }
}

}  // namespace proto_traits

namespace pt = proto_traits;

const char* ProtoTraitsEditor::VehicleTypeName(int type) {
  return type >= 0 && type < kVehicleTypes ? pt::kVehicleTypeNames[type] : nullptr;
}

// Upper and lower case are treated alike. A null name skips the loop and gives -1 like an unknown
// one, so the result of SelectedTextOf can be passed in directly.
int ProtoTraitsEditor::VehicleTypeFromName(const char* name) {
  for (int i = 0; name != nullptr && i < kVehicleTypes; ++i) {
    if (strcasecmp(name, pt::kVehicleTypeNames[i]) == 0) return i;
  }
  return -1;
}

const char* ProtoTraitsEditor::GenderName(int gender) {
  return gender >= 0 && gender < kGenders ? pt::kGenderNames[gender] : nullptr;
}

// The range test comes first, so the shift only sees rows 1 to kUseRows. For kind 1 the mask is
// 12: row 2 tests 4 and is editable, row 4 tests 16 and is not. Open and Ok both ask this method,
// which keeps the boxes a user can change and the bits written back in step.
bool ProtoTraitsEditor::IsUseRowEditable(int kind, int row) {
  return row >= 1 && row <= kUseRows && (pt::EditableRows(kind) & (1u << row)) != 0;
}

ProtoTraitsEditor::ProtoTraitsEditor() {
  // The dialog has to be built first because the lookups below search it. A control that is not
  // found may leave a null pointer, hence the tests before the members are used.
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kFlags);
  XDialog& d = m_dialog;
  m_useFlags = d.GetControlOf<XColumnList>("UseFlags");
  m_equipment = d.GetControlOf<XColumnList>("Equipment");
  m_resistance = d.GetControlOf<XColumnList>("Resistance");
  m_voice = d.GetControlOf<XDropList>("Voice");
  m_gender = d.GetControlOf<XDropList>("Gender");
  m_vehicleType = d.GetControlOf<XDropList>("VehicleType");
  m_emitter = d.GetControlOf<XDropList>("Emitter");
  m_personRole = d.GetControlOf<XDropList>("PersonRole");
  m_dirtSpotTexture = d.GetControlOf<XDropList>("DirtSpotTexture");
  m_carMaterial = d.GetControlOf<XDropList>("CarMaterial");
  m_personMaterial = d.GetControlOf<XDropList>("PersonMaterial");
  m_driver = d.GetControlOf<XDropList>("Driver");
  m_squadType = d.GetControlOf<XRadioGroup>("SquadType");
  m_protoFile = d.GetControlOf<XEditbox>("ProtoFile");
  m_resistanceShot = d.GetControlOf<XEditbox>("ResistanceShot");
  m_dirtSpot = d.GetControlOf<XCheckbox>("DirtSpot");
  m_browse = d.GetControlOf<XButton>("Browse");
  m_ok = d.GetControlOf<XButton>("Ok");
  m_cancel = d.GetControlOf<XButton>("Cancel");

  // The layout's lists start empty.
  for (XDropList* list : {m_voice, m_gender, m_vehicleType, m_emitter, m_personRole,
                          m_dirtSpotTexture, m_carMaterial, m_personMaterial, m_driver}) {
    if (list != nullptr) list->Clear();
  }
  if (m_gender != nullptr) {
    for (int i = 0; i < kGenders; ++i) m_gender->AddItem(pt::kGenderNames[i], i);
  }
  if (m_vehicleType != nullptr) {
    for (int i = 0; i < kVehicleTypes; ++i) m_vehicleType->AddItem(pt::kVehicleTypeNames[i], i);
  }
  pt::SetUpColumns(m_useFlags, "x", XCK_CHECKBOX, "Usability", 0.12f, XCK_LABEL, pt::kUseCaptions,
                   kUseRows, 1);
  // OkEquipment expects the checkbox of each equipment row in column 0, with rows counted from 1.
  traits::SetUpEquipmentList(m_equipment);
  pt::SetUpColumns(m_resistance, "Type", XCK_LABEL, "Value", 0.7f, XCK_EDITBOX,
                   pt::kResistanceCaptions, kResistanceRows, 0);
  for (int row = 1; row <= kResistanceRows; ++row) {
    if (XEditbox* cell = GetResistanceCell(row)) cell->SetAnyCharacter(true);
  }
  // The "Fire" value is shown but its cell is made inactive; the other six rows stay editable.
  SetControlActive(GetResistanceCell(1), false);
  if (m_voice != nullptr) {
    // The shifted item data is what OkPerson and OkVehicle store, so the entry text never has to
    // be parsed.
    for (int i = 0; i < 4; ++i) m_voice->AddItem(pt::kVoiceNames[i], i - 1);
  }
  if (m_personRole != nullptr) {
    for (int i = 0; i < 5; ++i) m_personRole->AddItem(pt::kRoleNames[i], i);
  }
  if (m_squadType != nullptr) {
    for (int i = 0; i < kSquadTypes; ++i)
      m_squadButtons[i] = m_squadType->AddRadioButton(pt::kSquadNames[i]);
  }
  if (m_resistanceShot != nullptr) m_resistanceShot->SetAnyCharacter(true);
  if (m_emitter != nullptr) {
    // "none" is added before the files, but FillFileList sorts the whole list afterwards. Code
    // that wants this entry must therefore look it up by text and not assume the first row.
    m_emitter->AddItem(pt::kNone, 0);
    FillFileList(m_emitter, BLString("%s*.xml", kEmitterFolder).GetText(), true);
  }
  FillFileList(m_dirtSpotTexture, BLString("%s*.*", kDirtSpotFolder).GetText(), false);
  FillMaterials(m_carMaterial);
  FillMaterials(m_personMaterial);
}

ProtoTraitsEditor::~ProtoTraitsEditor() = default;

// Appends to what the list already holds and then sorts everything. With dropExtension the shown
// name lacks ".xml", so Ok has to add it again when it builds the stored path.
void ProtoTraitsEditor::FillFileList(XDropList* list, const char* pattern, bool dropExtension) {
  if (list == nullptr) return;
  BLFileSystem* files = BLFileSystem::GetInstance();
  if (files != nullptr) {
    if (BLFSFind* find = files->FindFirst(pattern)) {
      do {
        // In a do-while loop, continue jumps to the condition, so FindNext still runs and a
        // directory is skipped without stalling the search.
        if (find->IsDirectory()) continue;
        std::string name = find->GetName().GetText();
        // Only the final ".xml" goes: "a.b.xml" lists as "a.b".
        if (dropExtension && name.size() > 4 &&
            strcasecmp(name.c_str() + name.size() - 4, ".xml") == 0)
          name.erase(name.size() - 4);
        list->AddItem(name.c_str(), list->GetItemCount());
      } while (files->FindNext(find));
      files->FindClose(find);
    }
  }
  list->Sort(1);
}

// Appends the names of the scene's materials. Without a scene the list stays as it is, and a
// material choice is then neither shown nor stored.
void ProtoTraitsEditor::FillMaterials(XDropList* list) {
  EScene* scene = EScene::GetInstance();
  if (list == nullptr || scene == nullptr) return;
  for (const auto& entry : scene->GetSpecTables().GetMaterials())
    list->AddItem(entry.first, list->GetItemCount());
  list->Sort(1);
}

// Called on each Open but does its work only while the list is empty, so a first try that found no
// drivers is repeated next time. Once an entry exists the list and m_drivers are not refreshed.
void ProtoTraitsEditor::FillDrivers() {
  if (m_driver == nullptr || m_driver->GetItemCount() > 0) return;
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  if (manager == nullptr) return;
  m_drivers.clear();
  const int count = manager->GetPrototypeCount(pt::kPersonCategory, kDriverFolder);
  for (int i = 0; i < count; ++i) {
    EPrototype* person = manager->GetPrototype(pt::kPersonCategory, kDriverFolder, i);
    if (person == nullptr) continue;
    // The item data is the position in m_drivers, not the loop index, because null prototypes are
    // skipped. With prototypes A, null, B the entries carry 0 and 1. The number stays with its
    // entry through the sort, so m_drivers need not be sorted too.
    m_driver->AddItem(person->name, static_cast<int32_t>(m_drivers.size()));
    m_drivers.push_back(person);
  }
  m_driver->Sort(1);
}

// Goes from the list key to the item data and from there to m_drivers. A key without an entry or
// an index out of range gives null, which OkVehicle passes on as no driver.
EPrototype* ProtoTraitsEditor::GetDriverOf(int key) const {
  if (m_driver == nullptr || key < 0 || m_driver->GetItemText(key) == nullptr) return nullptr;
  const int32_t index = m_driver->GetItemData(key);
  return index >= 0 && index < static_cast<int32_t>(m_drivers.size()) ? m_drivers[index] : nullptr;
}

// The cast turns a missing cell, or one that is not a checkbox, into null, so callers need only
// one test.
XCheckbox* ProtoTraitsEditor::GetUseBox(int row) const {
  return dynamic_cast<XCheckbox*>(pt::CellOf(m_useFlags, row, 0));
}

XCheckbox* ProtoTraitsEditor::GetEquipmentBox(int row) const {
  return dynamic_cast<XCheckbox*>(pt::CellOf(m_equipment, row, 0));
}

XEditbox* ProtoTraitsEditor::GetResistanceCell(int row) const {
  return dynamic_cast<XEditbox*>(pt::CellOf(m_resistance, row, 1));
}

// Squad types count from 1 as in squadType, while the button array counts from 0.
XRadiobutton* ProtoTraitsEditor::GetSquadButton(int type) const {
  return type >= 1 && type <= kSquadTypes ? m_squadButtons[type - 1] : nullptr;
}

// The row and both its cells are switched together, so the checkbox and its label agree.
void ProtoTraitsEditor::SetUseRowActive(int row, bool active) {
  if (m_useFlags == nullptr || row < 1 || row > m_useFlags->GetRowCount()) return;
  XColumnListRow* line = m_useFlags->GetRow(row - 1);
  line->SetActive(active);
  for (int column = 0; column < 2; ++column) SetControlActive(line->GetCell(column), active);
}

// Selects by text: -1 looks for "none", and 2 looks for "2". These must match the texts the
// constructor added.
void ProtoTraitsEditor::SelectVoice(int voice) {
  if (m_voice == nullptr) return;
  if (voice == -1) {
    m_voice->SetSelected(m_voice->FindItem(BLString(pt::kNone)));
    return;
  }
  m_voice->SetSelected(m_voice->FindItem(BLString("%i", voice)));
}

// Shows the squad buttons only while the role list stands on "Squad", whose item data is 1. The
// checked button comes from the prototype's stored squadType, so switching the role away and back
// drops a button choice not yet confirmed with Ok. Open must have set m_prototype before this
// runs.
void ProtoTraitsEditor::ShowSquadType() {
  const char* role = pt::SelectedTextOf(m_personRole);
  const bool squad = role != nullptr && m_personRole->GetItemData(m_personRole->GetSelected()) == 1;
  SetControlShown(m_squadType, squad);
  auto* person = dynamic_cast<EPersonPrototype*>(m_prototype);
  if (!squad || person == nullptr || m_squadType == nullptr) return;
  // A stored type outside 1 to kSquadTypes is shown as type 1, which also keeps the array index
  // below in range.
  const int type =
      person->squadType >= 1 && person->squadType <= kSquadTypes ? person->squadType : 1;
  // All buttons are cleared before one is selected, since OkPerson reads each button and the last
  // checked one wins.
  for (XRadiobutton* button : m_squadButtons) {
    if (button != nullptr) button->SetChecked(false);
  }
  if (m_squadButtons[type - 1] != nullptr) m_squadType->Select(m_squadButtons[type - 1]);
}

// The dialog object is reused, so everything that depends on the kind is first disabled or hidden
// and then switched on again for the current kind. Skipping that reset would leave controls of the
// previously opened prototype visible. The pointer is kept for Ok, so the prototype has to outlive
// the open dialog.
void ProtoTraitsEditor::Open(EPrototype* prototype) {
  // 1.
  BeginModal(GetWindow());
  ShowEditorWindow(GetWindow(), true);
  m_prototype = prototype;
  // 2.
  for (const char* name : {"Gender", "GenderLabel", "ProtoFile", "ProtoFileLabel", "Browse",
                           "VehicleType", "TaskTypeLabel", "Equipment", "EquipmentLabel"})
    SetControlActive(GetControl(name), false);
  for (const char* name :
       {"PersonRoleLabel", "PersonRole", "SquadType", "DirtSpotTexture", "DirtSpotTexLabel",
        "CarMaterial", "CarMaterialLabel", "PersonMaterial", "PersonMaterialLabel", "DriverLabel",
        "Driver", "ResistanceShot", "ResistanceShotLabel", "ResistanceLabel", "Resistance"})
    SetControlShown(GetControl(name), false);
  SetControlShown(m_dirtSpot, true);
  traits::SetEquipmentActive(m_equipment, false);
  // 3.
  FillDrivers();
  // With no prototype the dialog still opens, in its reset state, and Ok then does nothing but
  // hide it.
  if (prototype == nullptr) return;
  EPrototype& p = *prototype;
  const int kind = p.type;
  // 4.
  if (m_emitter != nullptr) {
    const BLString name = p.GetExplosionEffectName();
    pt::SelectEntry(m_emitter, name.Length() > 0 ? name.GetText() : pt::kNone, false);
    if (m_emitter->GetSelected() < 0) pt::SelectEntry(m_emitter, pt::kNone, true);
    // The key is remembered after the fallback to "none". An effect the list does not know
    // therefore counts as unchanged in Ok unless the user picks another entry.
    m_shownEmitter = m_emitter->GetSelected();
  }
  // 5.
  for (int row = 1; row <= kUseRows; ++row) SetUseRowActive(row, IsUseRowEditable(kind, row));
  auto* person = dynamic_cast<EPersonPrototype*>(prototype);
  auto* vehicle = dynamic_cast<EVehiclePrototype*>(prototype);
  // The kind number and the actual class must agree before the fields specific to a class are
  // touched.
  const bool voiced = (kind == 1 && person != nullptr) || (kind == 3 && vehicle != nullptr);
  SetControlActive(m_voice, voiced);
  SetControlActive(GetControl("VoiceLabel"), voiced);
  if (kind == 1 && person != nullptr) {
    SetControlActive(m_gender, true);
    SetControlActive(GetControl("GenderLabel"), true);
    pt::SelectEntry(m_gender, GenderName(person->gender), false);
    SelectVoice(person->voice);
    SetControlShown(GetControl("PersonRoleLabel"), true);
    SetControlShown(m_personRole, true);
    // Roles 1 to 5 map to entries 0 to 4. Any other value shows the first row, and Ok stores the
    // role of whatever is selected then.
    const bool known = person->role >= 1 && person->role <= 5;
    pt::SelectEntry(m_personRole, known ? pt::kRoleNames[person->role - 1] : nullptr, true);
    if (person->role == pt::kSquadRole) ShowSquadType();
    SetControlShown(GetControl("ResistanceLabel"), true);
    SetControlShown(m_resistance, true);
    for (int row = 1; row <= kResistanceRows; ++row) {
      // The text is kept even if the cell is missing, and it is what OkPerson compares with. The
      // person's array is read from index 1, the kept texts from index 0.
      m_shownResistance[row - 1] = pt::Format(person->resistance[row]);
      if (XEditbox* cell = GetResistanceCell(row)) cell->SetCaption(m_shownResistance[row - 1]);
    }
    SetControlShown(m_dirtSpot, false);
    SetControlShown(m_personMaterial, true);
    SetControlShown(GetControl("PersonMaterialLabel"), true);
    pt::SelectEntry(m_personMaterial, person->material.GetText(), true);
  } else if (kind == 3 && vehicle != nullptr) {
    for (const char* name : {"ProtoFile", "ProtoFileLabel", "Browse", "Gender", "GenderLabel",
                             "TaskTypeLabel", "VehicleType", "EquipmentLabel"})
      SetControlActive(GetControl(name), true);
    if (m_protoFile != nullptr) m_protoFile->SetCaption(vehicle->wreck);
    SelectVoice(vehicle->sound);
    pt::SelectEntry(m_gender, GenderName(vehicle->gender), false);
    pt::SelectEntry(m_vehicleType, VehicleTypeName(vehicle->taskType), false);
    traits::SetEquipmentActive(m_equipment, true);
    traits::ShowEquipment(m_equipment, static_cast<uint32_t>(p.flags));
    SetControlShown(m_carMaterial, true);
    SetControlShown(GetControl("CarMaterialLabel"), true);
    pt::SelectEntry(m_carMaterial, vehicle->material.GetText(), true);
    SetControlShown(GetControl("DriverLabel"), true);
    SetControlShown(m_driver, true);
    // The driver list is visible for each vehicle but active only for a driver car. OkVehicle
    // relies on this active state to decide whether to store a driver.
    const bool driverCar = vehicle->taskType == kDriverCar;
    SetControlActive(m_driver, driverCar);
    if (driverCar && m_driver != nullptr) {
      EPrototypeManager* manager = EPrototypeManager::GetInstance();
      // The vehicle's driver text is resolved through the manager and the found prototype's name
      // is what gets selected, because the list is built from those names. An empty or unresolved
      // driver selects the first entry.
      EPrototype* driver = manager != nullptr && vehicle->driver.Length() > 0
                               ? manager->FindPrototype(vehicle->driver.GetText())
                               : nullptr;
      pt::SelectEntry(m_driver, driver != nullptr ? driver->name.GetText() : nullptr, true);
    }
    SetControlShown(m_resistanceShot, true);
    SetControlShown(GetControl("ResistanceShotLabel"), true);
    m_shownShot = pt::Format(vehicle->resistanceShot);
    if (m_resistanceShot != nullptr) m_resistanceShot->SetCaption(m_shownShot);
  } else if (kind != 1 && kind != 2 && kind != 3 && kind != 5) {
    SetControlActive(GetControl("EquipmentLabel"), true);
    traits::SetEquipmentActive(m_equipment, true);
    traits::ShowEquipment(m_equipment, static_cast<uint32_t>(p.flags));
    SetControlShown(m_dirtSpotTexture, true);
    SetControlShown(GetControl("DirtSpotTexLabel"), true);
  }
  // 6.
  for (int row = 1; row <= kUseRows; ++row) {
    XCheckbox* box = GetUseBox(row);
    if (box == nullptr) continue;
    // A row the kind cannot edit shows as unchecked even if its bit is set. With kind 1 and flags
    // 22 (bits 1, 2 and 4) only row 2 is checked; unchecking it and pressing Ok gives 18, with
    // bits 1 and 4 kept.
    box->SetChecked(IsUseRowEditable(kind, row) && (p.flags & (1 << row)) != 0);
  }
  // 7. A texture the list lacks only shows the first entry; the prototype
  // keeps its name unless Ok stores the choice.
  traits::SetChecked(m_dirtSpot, p.dirtSpot);
  SetControlActive(m_dirtSpotTexture, p.dirtSpot);
  pt::SelectEntry(m_dirtSpotTexture, p.dirtSpotTexture.GetText(), true);
}

// Ends the modal state begun by Open, so each path that closes the dialog has to come through
// here. m_prototype keeps its value.
void ProtoTraitsEditor::Hide() {
  ShowEditorWindow(GetWindow(), false);
  EndModal(GetWindow());
}

bool ProtoTraitsEditor::IsVisible() const {
  const XWindow* window = GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

// Row 3, for example, writes bit 18. A row without a checkbox leaves its bit alone. The caller
// must have made sure that m_prototype is not null.
void ProtoTraitsEditor::OkEquipment() {
  for (int row = 1; row <= kEquipmentRows; ++row) {
    if (const XCheckbox* box = GetEquipmentBox(row))
      pt::SetBit(m_prototype->flags, pt::kEquipmentBitBase + row - 1, box->IsChecked());
  }
}

void ProtoTraitsEditor::OkPerson() {
  auto* person = dynamic_cast<EPersonPrototype*>(m_prototype);
  if (person == nullptr) return;
  if (m_gender != nullptr && m_gender->GetSelected() >= 0)
    person->gender = m_gender->GetItemData(m_gender->GetSelected());
  if (m_voice != nullptr && m_voice->GetSelected() >= 0)
    person->voice = m_voice->GetItemData(m_voice->GetSelected());
  // Adds the one that separates the list index from the stored role: "Gangster" has item data 2
  // and is stored as 3.
  if (m_personRole != nullptr && m_personRole->GetSelected() >= 0)
    person->role = m_personRole->GetItemData(m_personRole->GetSelected()) + 1;
  // The terrain class follows from the role and is rewritten on each Ok, 10 for the squad and 9
  // for the other roles, animals included. If no button is checked, squadType keeps its old value.
  if (person->role == pt::kSquadRole) {
    for (int type = 1; type <= kSquadTypes; ++type) {
      if (m_squadButtons[type - 1] != nullptr && m_squadButtons[type - 1]->IsChecked())
        person->squadType = type;
    }
    person->terrainClass = pt::kSquadTerrainClass;
  } else {
    person->terrainClass = pt::kCivilianTerrainClass;
  }
  // A value is written only when its text was changed, so that the "%.1f"
  // shown does not round the ones the user left alone.
  for (int row = 1; row <= kResistanceRows; ++row) {
    const XEditbox* cell = GetResistanceCell(row);
    if (traits::TextChanged(cell, m_shownResistance[row - 1]))
      person->resistance[row] = ENumericField::ReadNumber(cell->GetCaption().GetText());
  }
  if (const char* material = pt::SelectedTextOf(m_personMaterial)) person->material = material;
}

void ProtoTraitsEditor::OkVehicle() {
  auto* vehicle = dynamic_cast<EVehiclePrototype*>(m_prototype);
  if (vehicle == nullptr) return;
  if (m_voice != nullptr && m_voice->GetSelected() >= 0)
    vehicle->sound = m_voice->GetItemData(m_voice->GetSelected());
  if (m_gender != nullptr && m_gender->GetSelected() >= 0)
    vehicle->gender = m_gender->GetItemData(m_gender->GetSelected());
  // Without a selection the name is null and the type -1, so the stored task type stays.
  const int type = VehicleTypeFromName(pt::SelectedTextOf(m_vehicleType));
  if (type >= 0) vehicle->taskType = type;
  OkEquipment();
  const BLString wreck = traits::CaptionOf(m_protoFile);
  // An empty edit box means no change, so the wreck path cannot be cleared here.
  if (wreck.Length() > 0) vehicle->wreck = wreck;
  if (const char* material = pt::SelectedTextOf(m_carMaterial)) vehicle->material = material;
  // The driver list speaks only for a driver car; a vehicle of another
  // type keeps its driver rather than taking a selection left from
  // another prototype.
  if (m_driver != nullptr && m_driver->IsActive())
    vehicle->SetDriver(m_driver->GetSelected() >= 0 ? GetDriverOf(m_driver->GetSelected())
                                                    : nullptr);
  if (traits::TextChanged(m_resistanceShot, m_shownShot))
    vehicle->resistanceShot = ENumericField::ReadNumber(m_resistanceShot->GetCaption().GetText());
}

// Carries the house's "Locked" flag over to its entrance doors. It reads bit 1 from the prototype
// and not from the checkbox, so it must run after Ok has written the flag rows.
void ProtoTraitsEditor::OkDoors() {
  auto* house = dynamic_cast<EHousePrototype*>(m_prototype);
  if (house == nullptr) return;
  const bool locked = (m_prototype->flags & (1 << 1)) != 0;
  for (const auto& child : house->doors) {
    auto* door = dynamic_cast<EPrototypeDoor*>(child.get());
    if (door == nullptr || !door->entrance) continue;
    if (locked) {
      door->actionType = kLockedActionType;
    } else if (door->actionType == kLockedActionType) {
      door->actionType = 0;
    }
  }
}

void ProtoTraitsEditor::Ok() {
  if (m_prototype == nullptr) {
    Hide();
    return;
  }
  EPrototype& p = *m_prototype;
  // Steps 1 and 2 both write into flags but touch different bits: equipment starts at bit 16, the
  // usability rows end at bit 14.
  const int kind = p.type;
  // 1.
  if (kind == 1) {
    OkPerson();
  } else if (kind == 3) {
    OkVehicle();
  } else if (kind != 2 && kind != 5) {
    OkEquipment();
  }
  // 2. Only the rows the kind edits; every other bit stays.
  for (int row = 1; row <= kUseRows; ++row) {
    const XCheckbox* box = GetUseBox(row);
    if (box != nullptr && IsUseRowEditable(kind, row)) pt::SetBit(p.flags, row, box->IsChecked());
  }
  // 3.
  if (kind == 5) OkDoors();
  // 4. Only a new choice: an emitter the list lacks is not dropped.
  if (m_emitter != nullptr && m_emitter->GetSelected() >= 0 &&
      m_emitter->GetSelected() != m_shownEmitter) {
    // Choosing "none" stores an empty emitter. Otherwise the folder and the ".xml" that the list
    // left out are put back, so "a.b" becomes the folder followed by "a.b.xml".
    const char* name = m_emitter->GetItemText(m_emitter->GetSelected());
    p.explosionEmitter =
        strcasecmp(name, pt::kNone) == 0 ? BLString() : BLString("%s%s.xml", kEmitterFolder, name);
  }
  // 5.
  p.dirtSpot = traits::IsChecked(m_dirtSpot);
  const char* texture = pt::SelectedTextOf(m_dirtSpotTexture);
  // Clearing the dirt spot box also clears the texture name. This step runs for each kind,
  // matching Open, which loads both controls whatever the kind.
  p.dirtSpotTexture = p.dirtSpot && texture != nullptr ? BLString(texture) : BLString();
  // 6.
  Hide();
}

// Returns true when the click is fully handled. The dirt spot box only switches its texture list
// on or off and still reports false.
bool ProtoTraitsEditor::OnClicked(XControl* sender) {
  if (sender == m_cancel) {
    Hide();
    return true;
  }
  if (sender == m_ok) {
    Ok();
    return true;
  }
  if (sender == m_browse) {
    // The chosen path does not come back from this call but arrives later as a kFileChosen event.
    // An empty file box starts the requester in the wreck folder.
    if (XFileRequester* requester = XGetFileRequester()) {
      const BLString text = traits::CaptionOf(m_protoFile);
      requester->Open(this, "Select Prototype", ".txp", "*.txp", pt::kBrowseFlags, m_browse);
      requester->SetPath(text.Length() == 0 ? kWreckFolder : text.GetText());
    }
    return true;
  }
  if (sender == m_dirtSpot) SetControlActive(m_dirtSpotTexture, traits::IsChecked(m_dirtSpot));
  return false;
}

bool ProtoTraitsEditor::OnEvent(const XEvent& event) {
  XControl* sender = event.sender;
  switch (event.type) {
    case editor_event::kFileChosen: {
      XFileRequester* requester = XGetFileRequester();
      // The requester is obtained through a global call, so its tag is compared with the Browse
      // button to take only a choice meant for this dialog.
      if (requester == nullptr || m_browse == nullptr || requester->tag != m_browse) return false;
      if (m_protoFile != nullptr) m_protoFile->SetCaption(requester->GetPath());
      return true;
    }
    case editor_event::kChanged:
      if (sender == nullptr) return false;
      if (sender == m_personRole) {
        ShowSquadType();
        return true;
      }
      if (sender == m_vehicleType) {
        const int type = VehicleTypeFromName(pt::SelectedTextOf(m_vehicleType));
        // Switching the type to or from a driver car changes whether Ok will store the driver. An
        // unknown type leaves the list's state as it was.
        if (type >= 0) SetControlActive(m_driver, type == kDriverCar);
      }
      return false;
    case editor_event::kClicked:
      return sender != nullptr && OnClicked(sender);
    default:
      return false;
  }
}
