/*
 * Edits the doors, wheels and superstructures of one vehicle prototype in a dialog. Edits go
 * straight into the opened prototype, so Ok merely closes, while Cancel first puts back the backup
 * that Open took. The three kinds share their code: m_kinds holds the controls, list entries and
 * current part of each, and the kind number also indexes the name tables. Entries, current parts
 * and the view point at records the vehicle owns, so whatever replaces or removes records has to
 * clear these pointers and fill them again. Clicks, changes and keys come in through OnEvent.
 */
#include "editor/vehicleedit/EVehicleEditor.h"

#include <string>

#include "baselib/text/BLString.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/preview/EPrototypeImageView.h"
#include "editor/prototypes/EPrototypeBackup.h"
#include "editor/vehicleedit/EVehicleEditorView.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

// Per part kind (door, wheel, superstructure): the control name part, the
// mode button and the prototype folder.
constexpr const char* kVehiclePartNames[3] = {"Door", "Wheel", "Super"};
constexpr const char* kVehicleModeButtons[3] = {"EditDoors", "EditWheels", "EditSuperstructures"};
constexpr const char* kVehiclePartFolders[3] = {"Doors", "Wheels", "Superstructures"};
// The controls of the door rows beyond those every kind has.
constexpr const char* kVehicleDoorRows[] = {
    "DoorAxis",       "AngleLabel",         "AngleEdit",     "DoorType",
    "DoorActionType", "DoorOpenSoundLabel", "DoorOpenSound", "DoorCloseSoundLabel",
    "DoorCloseSound", "DoorGroupLabel",     "DoorGroup"};
constexpr const char* kVehicleActionNames[EDoorFields::kActions] = {"None", "Equipment", "Person",
                                                                    "Special"};
// A vehicle door's action type is the index of its item.
constexpr int kVehicleActionValues[EDoorFields::kActions] = {0, 1, 2, 3};
constexpr int kVehicleSetSize = 4;

// The control names every kind has, from its name part.
std::string VehicleRowName(int kind, const char* pattern) {
  // Each star becomes the kind's name part: "Copy*All" gives "CopyWheelAll" for kind 1.
  std::string out;
  for (const char* c = pattern; *c != '\0'; ++c) {
    if (*c == '*') {
      out += kVehiclePartNames[kind];
    } else {
      out += *c;
    }
  }
  return out;
}

// SetMode shows and hides the rows of a kind by this table, so a per-kind control that is missing
// here does not follow the mode.
constexpr const char* kVehicleRowPatterns[] = {
    "*PrototypeLabel", "*PrototypeList", "*Label", "*List",      "Add*",      "Remove*",
    "Copy*",           "Copy*All",       "Paste*", "*NameLabel", "*ChildName"};

void SetVehicleText(XControl* control, const BLString& text) {
  if (control != nullptr) control->SetCaption(text);
}

bool IsVehicleBoxTicked(const XCheckbox* box) {
  return box != nullptr && box->IsChecked();
}

// An empty record of the kind's class, made from p.
std::unique_ptr<EPrototypeChild> NewVehiclePartRecord(int kind, EPrototype* p) {
  // The class has to match the kind, as CopyVehiclePartValues finds the extra fields by
  // dynamic_cast and skips them when the classes differ.
  if (kind == EVehicleEditor::kDoors) return std::make_unique<EPrototypeDoor>(p);
  if (kind == EVehicleEditor::kWheels) return std::make_unique<EPrototypeVehicleWheel>(p);
  return std::make_unique<EPrototypeVehicleSuperstructure>(p);
}

// What a copy and a paste carry over: the place, the name and the burn
// states, a wheel's steering, a door's opening and sounds.
void CopyVehiclePartValues(const EPrototypeChild& from, EPrototypeChild& to) {
  // Prototype, file name and id are not carried over; the target got its prototype when it was
  // made, and Copy adds the file name itself.
  to.name = from.name;
  to.position = from.position;
  to.rotation = from.rotation;
  to.burnStatus = from.burnStatus;
  const auto* wheelFrom = dynamic_cast<const EPrototypeVehicleWheel*>(&from);
  if (auto* wheel = dynamic_cast<EPrototypeVehicleWheel*>(&to); wheel && wheelFrom)
    wheel->steering = wheelFrom->steering;
  const auto* doorFrom = dynamic_cast<const EPrototypeDoor*>(&from);
  if (auto* door = dynamic_cast<EPrototypeDoor*>(&to); door && doorFrom) {
    door->axis = doorFrom->axis;
    door->openAngle = doorFrom->openAngle;
    door->doorType = doorFrom->doorType;
    door->actionType = doorFrom->actionType;
    door->openSound = doorFrom->openSound;
    door->closeSound = doorFrom->closeSound;
    // The group id goes along, so a pasted door shares the group of its source.
    door->groupId = doorFrom->groupId;
  }
}

BLString VehiclePartText(const EPrototypeChild* part) {
  // A part whose prototype is not there is listed under its file name.
  return part != nullptr && part->prototype != nullptr ? part->prototype->name : part->filename;
}

}  // namespace

EVehicleEditor::EVehicleEditor(EUndoHistoryDialog* history) {
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kWindowFlags, -1, -1);
  m_view = new EVehicleEditorView(kViewX, kViewY, kViewW, kViewH, "");
  m_view->SetHistory(history);
  m_image = new EPrototypeImageView(XRect(static_cast<float>(kImageX), static_cast<float>(kImageY),
                                          static_cast<float>(kImageW), static_cast<float>(kImageH)),
                                    "");
  if (XWindow* window = m_dialog.GetWindow()) {
    window->AddChild(m_view);
    window->AddChild(m_image);
  }
  FindControls();
  m_doorFields.Create(m_dialog, kVehicleActionNames, kVehicleActionValues);
  for (PartKind& kind : m_kinds) {
    // The layout gives a list its caption as a first entry.
    if (kind.prototypes != nullptr) kind.prototypes->Clear();
    if (kind.parts != nullptr) kind.parts->Clear();
    // Nothing has been copied yet. Copy switches the button on and it then stays on, as the
    // clipboard is kept from one vehicle to the next.
    SetControlActive(kind.paste, false);
  }
  // The controls and both views must be in place by now, since SetMode presses buttons, shows rows
  // and selects in the view.
  SetMode(kWheels);
  for (int kind = 0; kind < 3; ++kind) UpdateControls(kind);
}

EVehicleEditor::~EVehicleEditor() {
  m_clipboard.clear();
  m_backup.reset();
  // The view lets go before the Release below, which may destroy the vehicle while the view still
  // holds plain pointers to its records.
  if (m_view != nullptr) m_view->SetPrototype(nullptr);
  if (m_image != nullptr) m_image->SetPrototype(nullptr);
  // The views are children of the window only when the window exists.
  if (m_dialog.GetWindow() == nullptr) {
    delete m_view;
    delete m_image;
  }
  m_view = nullptr;
  m_image = nullptr;
  if (m_vehicle != nullptr) m_vehicle->Release();
  m_vehicle = nullptr;
}

void EVehicleEditor::FindControls() {
  XDialog& d = m_dialog;
  for (int i = 0; i < 3; ++i) {
    PartKind& kind = m_kinds[i];
    kind.modeButton = d.GetControlOf<XButton>(kVehicleModeButtons[i]);
    kind.prototypes = d.GetControlOf<XListbox>(VehicleRowName(i, "*PrototypeList").c_str());
    kind.parts = d.GetControlOf<XListbox>(VehicleRowName(i, "*List").c_str());
    kind.add = d.GetControlOf<XButton>(VehicleRowName(i, "Add*").c_str());
    kind.remove = d.GetControlOf<XButton>(VehicleRowName(i, "Remove*").c_str());
    kind.copy = d.GetControlOf<XButton>(VehicleRowName(i, "Copy*").c_str());
    kind.copyAll = d.GetControlOf<XButton>(VehicleRowName(i, "Copy*All").c_str());
    kind.paste = d.GetControlOf<XButton>(VehicleRowName(i, "Paste*").c_str());
    kind.name = d.GetControlOf<XEditbox>(VehicleRowName(i, "*ChildName").c_str());
    kind.nameLabel = d.GetControl(VehicleRowName(i, "*NameLabel").c_str());
  }
  m_viewLabel = d.GetControl("ViewLabel");
  m_addWheelSet = d.GetControlOf<XButton>("AddWheelSet");
  m_objectSnap = d.GetControlOf<XCheckbox>("ObjectSnap");
  m_angleSnap = d.GetControlOf<XCheckbox>("AngleSnap");
  m_ok = d.GetControlOf<XButton>("Ok");
  m_cancel = d.GetControlOf<XButton>("Cancel");
  m_editChilds = d.GetControlOf<XButton>("EditChilds");
}

// Null when no door is current, which the event handlers take to mean that the door fields have
// nothing to edit.
EPrototypeDoor* EVehicleEditor::GetCurrentDoor() const {
  // A door list entry's record is a door record.
  return dynamic_cast<EPrototypeDoor*>(m_kinds[kDoors].current);
}

// Switches the editor to another vehicle, or with null lets go of the present one and its backup.
// The clipboard is left alone, so parts copied from one vehicle can be pasted into the next.
void EVehicleEditor::Open(EVehiclePrototype* vehicle) {
  // 1. The prototype, by a counted reference, and no current parts.
  if (vehicle != nullptr) vehicle->AddRef();
  // Release comes after AddRef, so opening the same vehicle again does not drop its last reference
  // in between.
  if (m_vehicle != nullptr) m_vehicle->Release();
  m_vehicle = vehicle;
  for (PartKind& kind : m_kinds) kind.current = nullptr;
  // 2. The backup.
  m_backup.reset();
  // Taken before the first edit, so Cancel takes back everything since Open at once.
  if (vehicle != nullptr) m_backup = std::make_unique<EVehiclePrototype>(*vehicle);
  // 3. The part lists, the view and its label.
  for (int kind = 0; kind < 3; ++kind) FillPartList(kind);
  if (m_view != nullptr) m_view->SetPrototype(vehicle);
  SetVehicleText(m_viewLabel,
                 vehicle != nullptr
                     ? BLString((std::string("Preview: ") + vehicle->name.GetText()).c_str())
                     : BLString("Preview"));
  for (int kind = 0; kind < 3; ++kind) UpdateControls(kind);
}

void EVehicleEditor::Show(bool visible) {
  XWindow* window = GetWindow();
  if (visible) {
    // The prototype lists are filled anew on every showing, so they match what the manager has at
    // that moment.
    for (int kind = 0; kind < 3; ++kind)
      FillPrototypeList(m_kinds[kind], kVehiclePartFolders[kind]);
    // The lists come back without a choice.
    if (m_image != nullptr) m_image->SetPrototype(ChosenPrototype(m_kinds[m_mode]));
    ShowEditorWindow(window, true);
    // Hiding has to go through Show(false), which ends the modal state begun here.
    BeginModal(window);
  } else {
    ShowEditorWindow(window, false);
    EndModal(window);
  }
}

bool EVehicleEditor::IsShown() const {
  return GetWindow() != nullptr && GetWindow()->GetVisibleFlag();
}

void EVehicleEditor::FillPrototypeList(PartKind& kind, const char* folder) {
  if (kind.prototypes == nullptr) return;
  kind.prototypes->Clear();
  kind.listed.clear();
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  if (manager == nullptr) return;
  const int count = manager->GetPrototypeCount(kPartCategory, folder);
  for (int i = 0; i < count; ++i) {
    // A prototype that does not load is not offered; the item's data
    // names the prototype, as a sort moves the data between keys.
    EPrototype* p = manager->GetPrototype(kPartCategory, folder, i);
    if (p == nullptr) continue;
    // The data is the position in kind.listed, not the manager's index. If the second of three
    // prototypes does not load, the third one gets 1, its place in listed.
    kind.prototypes->AddItem(p->name, static_cast<int32_t>(kind.listed.size()));
    kind.listed.push_back(p);
  }
  kind.prototypes->Sort(1);
}

// Goes from the selected key to the item and from the item's data to kind.listed, so the answer
// stays right after the sort. Null when nothing is selected or the data lies outside listed.
EPrototype* EVehicleEditor::ChosenPrototype(const PartKind& kind) const {
  if (kind.prototypes == nullptr || kind.prototypes->GetSelected() < 0) return nullptr;
  const XListbox::Item* item = kind.prototypes->GetItem(kind.prototypes->GetSelected());
  if (item == nullptr || item->data < 0 || item->data >= static_cast<int32_t>(kind.listed.size()))
    return nullptr;
  return kind.listed[static_cast<size_t>(item->data)];
}

// Makes the list box and the key map anew from the vehicle's records. The map is cleared before
// the first early return, so no entry is left pointing at a record of a former vehicle even when
// the list box or the vehicle is missing. The current part is not touched; callers reset it.
void EVehicleEditor::FillPartList(int kind) {
  PartKind& k = m_kinds[kind];
  k.entries.clear();
  if (k.parts == nullptr) return;
  k.parts->Clear();
  if (m_vehicle == nullptr) return;
  const EVehiclePrototype::ChildArray& parts = kind == kDoors    ? m_vehicle->doors
                                               : kind == kWheels ? m_vehicle->wheels
                                                                 : m_vehicle->superstructures;
  for (const auto& part : parts) AddEntry(kind, part.get());
}

// Links the row's key to the record, which stays owned by the vehicle. Later lookups go through
// the key, so the order of the rows does not matter. Without a list box or a part nothing is
// listed and the result is -1.
int EVehicleEditor::AddEntry(int kind, EPrototypeChild* part) {
  PartKind& k = m_kinds[kind];
  if (k.parts == nullptr || part == nullptr) return -1;
  const int key = k.parts->AddItem(VehiclePartText(part), part->id);
  k.entries[key] = part;
  return key;
}

// A key that is not in the map, as when no row is selected, gives null.
EPrototypeChild* EVehicleEditor::PartOfEntry(int kind, int key) const {
  if (kind < 0 || kind >= 3) return nullptr;
  const auto found = m_kinds[kind].entries.find(key);
  return found != m_kinds[kind].entries.end() ? found->second : nullptr;
}

// Searches the map by record instead of by key; a part that is null or not listed clears the
// selection. Setting the current part is left to the caller.
void EVehicleEditor::SelectEntryOf(int kind, const EPrototypeChild* part) {
  PartKind& k = m_kinds[kind];
  if (k.parts == nullptr) return;
  for (const auto& entry : k.entries) {
    if (part != nullptr && entry.second == part) {
      k.parts->SetSelected(entry.first);
      return;
    }
  }
  k.parts->SetSelected(-1);
}

// Shows the rows of one kind and hides those of the others. Each kind keeps its own current part
// while hidden, so coming back to a mode selects the same part in the view again. A mode outside 0
// to 2 is ignored.
void EVehicleEditor::SetMode(int mode) {
  if (mode < 0 || mode >= 3) return;
  m_mode = mode;
  for (int kind = 0; kind < 3; ++kind) {
    const bool shown = kind == mode;
    if (m_kinds[kind].modeButton != nullptr) m_kinds[kind].modeButton->SetPressed(shown ? 1 : 0);
    for (const char* pattern : kVehicleRowPatterns)
      SetControlShown(GetControl(VehicleRowName(kind, pattern).c_str()), shown);
  }
  SetControlShown(m_addWheelSet, mode == kWheels);
  for (const char* name : kVehicleDoorRows) SetControlShown(GetControl(name), mode == kDoors);
  if (m_image != nullptr) m_image->SetPrototype(ChosenPrototype(m_kinds[mode]));
  if (m_view != nullptr) m_view->SelectPart(m_kinds[mode].current);
}

// Copying one part and naming it need a current part, while copying all needs only a list with
// rows. It has to run after the current part or the list changes, or the buttons and the name box
// go on showing the former state.
void EVehicleEditor::UpdatePartControls(int kind) {
  PartKind& k = m_kinds[kind];
  const bool on = k.current != nullptr;
  SetControlActive(k.copy, on);
  SetControlActive(k.name, on);
  SetControlActive(k.nameLabel, on);
  SetVehicleText(k.name, on ? k.current->name : BLString(""));
  SetControlActive(k.copyAll, k.parts != nullptr && k.parts->GetItemCount() > 0);
}

void EVehicleEditor::UpdateWheelControls() {
  UpdatePartControls(kWheels);
}

void EVehicleEditor::UpdateSuperControls() {
  UpdatePartControls(kSuperstructures);
}

void EVehicleEditor::UpdateDoorControls() {
  UpdatePartControls(kDoors);
  m_doorFields.Show(GetCurrentDoor());
}

void EVehicleEditor::UpdateControls(int kind) {
  if (kind == kDoors) {
    UpdateDoorControls();
  } else {
    UpdatePartControls(kind);
  }
}

// The vehicle makes and keeps the new record. m_vehicle is not checked here, so callers must do
// that first.
EPrototypeChild* EVehicleEditor::NewPart(int kind, EPrototype* p) {
  if (kind == kDoors) return m_vehicle->AddDoor(p);
  if (kind == kWheels) return m_vehicle->AddWheel(p);
  return m_vehicle->AddSuperstructure(p);
}

void EVehicleEditor::AddPart(int kind) {
  PartKind& k = m_kinds[kind];
  EPrototype* p = ChosenPrototype(k);
  if (m_vehicle == nullptr || p == nullptr) return;
  EPrototypeChild* part = NewPart(kind, p);
  if (part == nullptr) return;
  k.current = part;
  AddEntry(kind, part);
  SelectEntryOf(kind, part);
  if (m_view != nullptr) {
    // The rebuild comes before the selection, since the new part has no preview entity to
    // highlight until then.
    m_view->RebuildPreview();
    m_view->SelectPart(part);
  }
  UpdateControls(kind);
}

// Adds four wheels of the chosen prototype in a fixed order: 0 steers and is turned, 1 steers, 2
// is turned, 3 is neither. MoveGroupSymmetric in the view tells the four corners apart by just
// these two properties. No position is set here, and the current part stays as it was.
void EVehicleEditor::AddWheelSet() {
  EPrototype* p = ChosenPrototype(m_kinds[kWheels]);
  if (m_vehicle == nullptr || p == nullptr) return;
  for (int i = 0; i < kVehicleSetSize; ++i) {
    EPrototypeVehicleWheel* wheel = m_vehicle->AddWheel(p);
    if (wheel == nullptr) continue;
    // The front pair steers; the wheels of one side are turned half round
    // the vertical axis.
    wheel->steering = i < 2;
    if (i == 0 || i == 2) {
      // Starting from a diagonal of 1, 1, 1, negating these two entries gives -1, -1, 1, which is
      // a half turn around z.
      wheel->rotation.m[0] = -wheel->rotation.m[0];
      wheel->rotation.m[4] = -wheel->rotation.m[4];
    }
    AddEntry(kWheels, wheel);
  }
  if (m_view != nullptr) m_view->RebuildPreview();
  UpdateWheelControls();
}

void EVehicleEditor::RemovePart(int kind) {
  PartKind& k = m_kinds[kind];
  if (m_vehicle == nullptr || k.parts == nullptr) return;
  const int key = k.parts->GetSelected();
  EPrototypeChild* part = PartOfEntry(kind, key);
  if (part == nullptr) return;
  // Nothing keeps pointing at the record that goes.
  if (m_view != nullptr) m_view->SelectPart(nullptr);
  k.current = nullptr;
  k.entries.erase(key);
  k.parts->RemoveItem(key);
  k.parts->SetSelected(-1);
  // The record goes last, after the highlight, the current part and the map entry; removed
  // earlier, it would leave SelectPart working on a dead record.
  if (kind == kDoors) {
    m_vehicle->RemoveDoor(part);
  } else if (kind == kWheels) {
    m_vehicle->RemoveWheel(part);
  } else {
    m_vehicle->RemoveSuperstructure(part);
  }
  // The view's wheel array may still hold the removed record; the rebuild collects it anew.
  if (m_view != nullptr) m_view->RebuildPreview();
  UpdateControls(kind);
}

// Replaces the clipboard's parts of this kind only; the other kinds keep theirs. A single copy
// without a current part returns before the erase, so the former content stays. The copies are
// records of their own, so editing or removing a source later does not change what gets pasted.
void EVehicleEditor::Copy(int kind, bool all) {
  PartKind& k = m_kinds[kind];
  if (m_vehicle == nullptr) return;
  if (!all && k.current == nullptr) return;
  m_clipboard.erase(kind);
  std::vector<const EPrototypeChild*> sources;
  if (!all) {
    sources.push_back(k.current);
  } else if (k.parts != nullptr) {
    // Walks the rows as displayed and asks for each row's key, as a key need not equal the row
    // number.
    for (int row = 0; row < k.parts->GetItemCount(); ++row) {
      if (const EPrototypeChild* part = PartOfEntry(kind, k.parts->GetKeyAt(row)))
        sources.push_back(part);
    }
  }
  // Each copy holds its own reference to its part prototype, so the
  // prototype outlives a mod switch while the clipboard keeps it.
  for (const EPrototypeChild* source : sources) {
    std::unique_ptr<EPrototypeChild> copy = NewVehiclePartRecord(kind, source->prototype);
    // Paste looks the prototype up by this name, so a copy without it would be left out.
    copy->filename = source->filename;
    CopyVehiclePartValues(*source, *copy);
    m_clipboard.emplace(kind, std::move(copy));
  }
  SetControlActive(k.paste, true);
}

// Makes new records from this kind's clipboard and leaves the clipboard as it is, so the same
// parts can be pasted again. The position is copied too, so a paste into the same vehicle lands on
// the source unless that has moved since. The last part made becomes the current one; if none
// could be made, the current part stays.
void EVehicleEditor::Paste(int kind) {
  PartKind& k = m_kinds[kind];
  if (m_vehicle == nullptr) return;
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  EPrototypeChild* last = nullptr;
  const auto range = m_clipboard.equal_range(kind);
  for (auto it = range.first; it != range.second; ++it) {
    const EPrototypeChild& copy = *it->second;
    // A part prototype the manager no longer has (a mod switch reloaded
    // the prototypes) is left out.
    EPrototype* p = manager != nullptr && copy.filename.Length() > 0
                        ? manager->FindPrototype(copy.filename.GetText())
                        : nullptr;
    if (p == nullptr) continue;
    EPrototypeChild* part = NewPart(kind, p);
    if (part == nullptr) continue;
    CopyVehiclePartValues(copy, *part);
    AddEntry(kind, part);
    SelectEntryOf(kind, part);
    last = part;
  }
  if (last != nullptr) k.current = last;
  if (m_view != nullptr) {
    // One rebuild after the loop serves all new parts, and it has to precede SelectPart as in
    // AddPart.
    m_view->RebuildPreview();
    if (last != nullptr) m_view->SelectPart(last);
  }
  UpdateControls(kind);
}

void EVehicleEditor::RestoreBackup() {
  if (m_vehicle == nullptr || m_backup == nullptr) return;
  // The view's wheel array and selection, the lists and the current parts
  // stand on the records the assignment replaces.
  if (m_view != nullptr) m_view->SetPrototype(nullptr);
  for (PartKind& kind : m_kinds) kind.current = nullptr;
  RestorePrototypeInScene(*m_vehicle, *m_backup);
  for (int kind = 0; kind < 3; ++kind) FillPartList(kind);
  // Set again only when the records are back in place, because this call collects the view's wheel
  // pointers from them.
  if (m_view != nullptr) m_view->SetPrototype(m_vehicle);
  for (int kind = 0; kind < 3; ++kind) UpdateControls(kind);
}

// Opening null drops the backup along with the vehicle, so a caller that wants to restore must do
// it before.
void EVehicleEditor::Close() {
  Show(false);
  Open(nullptr);
}

// OnEvent lets no null sender through, so a control pointer that is null cannot match. A click
// that matches nothing here goes to the fields of the current door, if there is one. The result is
// true whether or not something matched.
bool EVehicleEditor::OnClicked(XControl* sender) {
  for (int kind = 0; kind < 3; ++kind) {
    PartKind& k = m_kinds[kind];
    if (sender == k.modeButton) {
      SetMode(kind);
    } else if (sender == k.add) {
      AddPart(kind);
    } else if (sender == k.remove) {
      RemovePart(kind);
    } else if (sender == k.copy) {
      Copy(kind, false);
    } else if (sender == k.copyAll) {
      Copy(kind, true);
    } else if (sender == k.paste) {
      Paste(kind);
    } else {
      // No button of this kind matched; the other branches have handled the click and go on to the
      // return below.
      continue;
    }
    return true;
  }
  if (sender == m_addWheelSet) {
    AddWheelSet();
  } else if (sender == m_ok) {
    Close();
  } else if (sender == m_cancel) {
    // The restore needs both the vehicle and the backup, and Close lets go of both.
    RestoreBackup();
    Close();
  } else if (sender == m_editChilds) {
    Show(false);
    // The child editor is called while this editor still holds its reference. Open(nullptr) gives
    // that up afterwards and drops the backup, so the edits made so far stay.
    if (m_vehicle != nullptr && m_childEditor) m_childEditor(m_vehicle);
    Open(nullptr);
  } else if (sender == m_objectSnap) {
    if (m_view != nullptr) m_view->SetObjectSnap(IsVehicleBoxTicked(m_objectSnap));
  } else if (sender == m_angleSnap) {
    if (m_view != nullptr) m_view->SetAngleSnap(IsVehicleBoxTicked(m_angleSnap));
  } else if (EPrototypeDoor* door = GetCurrentDoor()) {
    m_doorFields.OnClicked(sender, *door);
  }
  return true;
}

bool EVehicleEditor::OnChanged(XControl* sender) {
  for (int kind = 0; kind < 3; ++kind) {
    PartKind& k = m_kinds[kind];
    if (sender == k.prototypes) {
      if (m_image != nullptr) m_image->SetPrototype(ChosenPrototype(k));
    } else if (sender == k.parts) {
      // A cleared selection gives a null part, which takes the highlight away and turns the copy
      // and name controls off.
      k.current = PartOfEntry(kind, k.parts->GetSelected());
      if (m_view != nullptr) m_view->SelectPart(k.current);
      UpdateControls(kind);
    } else if (sender == k.name) {
      // Written into the record at once. The rows show the prototype's name or the file name, not
      // this one, so the list needs no update.
      if (k.current != nullptr) k.current->name = k.name->GetCaption();
    } else {
      continue;
    }
    return true;
  }
  return true;
}

// Passes Enter in a door field on to m_doorFields together with the current door. The result is
// false in every case, so the key is not reported as handled.
bool EVehicleEditor::OnKey(const XEvent& event) {
  EPrototypeDoor* door = GetCurrentDoor();
  const XControl* sender = event.sender;
  if (door == nullptr || sender == nullptr || event.a.Int() != editor_event::kEnterKey)
    return false;
  m_doorFields.OnEnter(sender, *door);
  return false;
}

bool EVehicleEditor::OnEvent(const XEvent& event) {
  switch (event.type) {
    case editor_event::kClicked:
      // An event without a sender counts as handled and goes no further, which lets the handlers
      // compare pointers without a null check.
      return event.sender == nullptr || OnClicked(event.sender);
    case editor_event::kChanged:
      return event.sender == nullptr || OnChanged(event.sender);
    case editor_event::kKeyDown:
      return OnKey(event);
    default:
      return false;
  }
}
