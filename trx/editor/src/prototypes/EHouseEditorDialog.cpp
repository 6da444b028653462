/*
 * Drives the window that edits a house prototype: its ceiling, walls, doors and child objects, one
 * page at a time. SetPrototype takes a counted reference and a backup copy; edits then go straight
 * into the held house, so Cancel assigns the backup back, while Ok keeps them and settles the
 * jumppad target and the locked-entrance flag. OnEvent routes clicks, changes and keys to handlers
 * that keep the selected part, its row, its controls and the view in step. Row ids lead to part
 * records, and hidden parts are remembered by part id. Both buttons end in SetPrototype(nullptr).
 */
#include "editor/prototypes/EHouseEditorDialog.h"

#include <string>
#include <vector>

#include "editor/preview/EPrototypeImageView.h"
#include "editor/prototypes/EHouseEditorView.h"
#include "editor/prototypes/EPrototypeBackup.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"

// Goes to m_doorFields.Create together with kHouseActionNames, so both tables must keep the same
// order and length; the third entries, for instance, are 17 and "Locked".
const int EHouseEditorDialog::kActionValues[4] = {0, 16, 17, 18};

namespace {

// The part kinds of the three row lists.
constexpr int kHouseWalls = 1;
constexpr int kHouseDoors = 2;
constexpr int kHouseObjects = 3;

constexpr const char* kHouseActionNames[EDoorFields::kActions] = {"Closed", "Open", "Locked",
                                                                  "Always Open"};

void SetHouseControlActive(XControl* control, bool active) {
  if (control != nullptr) control->SetActive(active);
}

void SetHouseControlShown(XControl* control, bool shown) {
  if (control != nullptr) control->SetVisible(shown);
}

void SetHouseCheck(XCheckbox* box, bool on) {
  if (box != nullptr) box->SetChecked(on);
}

// Tells whether a control is a ticked checkbox. A null control or one of another type counts as
// unticked, so callers can pass an event sender or a missing row box directly.
bool IsHouseBoxTicked(const XControl* control) {
  const auto* box = dynamic_cast<const XCheckbox*>(control);
  return box != nullptr && box->IsChecked();
}

void SetHouseText(XControl* control, const BLString& text) {
  if (control != nullptr) control->SetCaption(text);
}

// Gives a row list its two columns: column 0 holds the visibility checkbox and column 1 the name.
// OnCell, AddRow and HouseRowBox rely on these column numbers.
void SetUpHouseRowList(XColumnList* list, XEventHandler* handler) {
  if (list == nullptr) return;
  list->SetCaption("x|Child");
  list->SetColumn(0, 0.0f, XCK_CHECKBOX, "x");
  list->SetColumn(1, 0.15f, XCK_LABEL, "Child");
  list->Clear();
  list->SetEventHandler(handler);
}

// Returns the checkbox of a row by its current index, or null when the list is missing or the
// index is out of range, which the checkbox helpers above accept.
XCheckbox* HouseRowBox(const XColumnList* list, int row) {
  if (list == nullptr || row < 0 || row >= list->GetRowCount()) return nullptr;
  return dynamic_cast<XCheckbox*>(list->GetRow(row)->GetCell(0));
}

// Yields the name of the prototype a part was made from, not the part's own name, and an empty
// text when either is missing. Rows are labelled with it, so renaming a part leaves its row text
// and sort position alone.
const char* HousePrototypeName(const EPrototypeChild* part) {
  return part != nullptr && part->prototype != nullptr ? part->prototype->name.GetText() : "";
}

}  // namespace

EHouseEditorDialog::EHouseEditorDialog() {
  m_dialog.Create(kLayout, kCaption, this, kWindowFlags, -1, -1);
  m_view = new EHouseEditorView(kViewX, kViewY, kViewW, kViewH, "");
  m_image = new EPrototypeImageView(XRect(static_cast<float>(kImageX), static_cast<float>(kImageY),
                                          static_cast<float>(kImageW), static_cast<float>(kImageH)),
                                    "");
  if (XWindow* window = m_dialog.GetWindow()) {
    window->AddChild(m_view);
    window->AddChild(m_image);
  }
  // The member pointers are looked up here, so this has to precede the list setup and the Update
  // calls below.
  FindControls();
  for (RowList* rows : {&m_walls, &m_doors, &m_children}) SetUpHouseRowList(rows->list, this);
  SetUpHouseRowList(m_jumppad, this);
  if (m_jumppad != nullptr) {
    // The jumppad list has just this one row, which is why the rest of the class addresses it as
    // row 0.
    m_jumppad->AddRow();
    SetHouseText(m_jumppad->GetRow(0)->GetCell(1), kJumppadCaption);
  }
  m_doorFields.Create(m_dialog, kHouseActionNames, kActionValues);
  SetMode(0);
  UpdateDoorControls();
  UpdateNames();
}

EHouseEditorDialog::~EHouseEditorDialog() {
  m_backup.reset();
  // The views let go of their prototypes before the reference to the house is released below.
  if (m_view != nullptr) m_view->SetPrototype(nullptr);
  if (m_image != nullptr) m_image->SetPrototype(nullptr);
  // The views are children of the window only when the window exists.
  if (m_dialog.GetWindow() == nullptr) {
    delete m_view;
    delete m_image;
  }
  m_view = nullptr;
  m_image = nullptr;
  if (m_house != nullptr) m_house->Release();
  m_house = nullptr;
}

void EHouseEditorDialog::FindControls() {
  XDialog& d = m_dialog;
  // The index in this array is the page number used by SetMode, PageList and PagePart: 0 ceiling,
  // 1 walls, 2 doors, 3 objects.
  const char* pages[4] = {"EditCeiling", "EditWalls", "EditDoors", "EditObjects"};
  for (int i = 0; i < 4; ++i) m_pageButtons[i] = d.GetControlOf<XButton>(pages[i]);
  m_currentCeiling = d.GetControl("CurrentCeilingLabel");
  m_ceilingList = d.GetControlOf<XListbox>("CeilingList");
  m_wallPrototypes = d.GetControlOf<XListbox>("WallPrototypeList");
  m_doorPrototypes = d.GetControlOf<XListbox>("DoorPrototypeList");
  m_objectPrototypes = d.GetControlOf<XListbox>("PrototypeList");
  m_groups = d.GetControlOf<XDropList>("ProtoGroupList");
  m_walls.list = d.GetControlOf<XColumnList>("WallList");
  m_doors.list = d.GetControlOf<XColumnList>("DoorList");
  m_children.list = d.GetControlOf<XColumnList>("ChildList");
  m_jumppad = d.GetControlOf<XColumnList>("JumppadList");
  m_assignCeiling = d.GetControlOf<XButton>("AssignCeiling");
  m_addWall = d.GetControlOf<XButton>("AddWall");
  m_removeWall = d.GetControlOf<XButton>("RemoveWall");
  m_cloneWall = d.GetControlOf<XButton>("CloneWall");
  m_addDoor = d.GetControlOf<XButton>("AddDoor");
  m_removeDoor = d.GetControlOf<XButton>("RemoveDoor");
  m_cloneDoor = d.GetControlOf<XButton>("CloneDoor");
  m_addChild = d.GetControlOf<XButton>("AddChild");
  m_removeChild = d.GetControlOf<XButton>("RemoveChild");
  m_cloneObject = d.GetControlOf<XButton>("CloneObject");
  m_enableAll = d.GetControlOf<XButton>("ChildEnableAll");
  m_disableAll = d.GetControlOf<XButton>("ChildDisableAll");
  m_wallName = d.GetControlOf<XEditbox>("WallChildName");
  m_doorName = d.GetControlOf<XEditbox>("DoorChildName");
  m_childName = d.GetControlOf<XEditbox>("ChildName");
  m_wallNameLabel = d.GetControl("WallNameLabel");
  m_doorNameLabel = d.GetControl("DoorNameLabel");
  m_childNameLabel = d.GetControl("ChildNameLabel");
  m_entrance = d.GetControlOf<XCheckbox>("EntranceDoor");
  m_burn[0] = d.GetControlOf<XCheckbox>("BSNormal");
  m_burn[1] = d.GetControlOf<XCheckbox>("BSHalfburned");
  m_burn[2] = d.GetControlOf<XCheckbox>("BSFullburned");
  m_instantiate = d.GetControlOf<XCheckbox>("Instantiate");
  m_objectSnap = d.GetControlOf<XCheckbox>("ObjectSnap");
  m_angleSnap = d.GetControlOf<XCheckbox>("AngleSnap");
  m_hideCeiling = d.GetControlOf<XCheckbox>("HideCeiling");
  m_ok = d.GetControlOf<XButton>("Ok");
  m_cancel = d.GetControlOf<XButton>("Cancel");
}

// Switches the dialog to another house, or to none when given null. Selections, backup and
// visibility states of the previous house are dropped, then the rows and controls are rebuilt from
// the new one.
void EHouseEditorDialog::SetPrototype(EHousePrototype* house) {
  // 1. The prototype, by a counted reference, its backup and its ceiling.
  if (house != nullptr) house->AddRef();
  // The new reference was taken first, so passing the house already held cannot bring its count to
  // zero in between.
  if (m_house != nullptr) m_house->Release();
  m_house = house;
  m_wall = nullptr;
  m_door = nullptr;
  m_object = nullptr;
  SetHouseControlActive(m_cloneWall, false);
  SetHouseControlActive(m_cloneObject, false);
  m_backup.reset();
  // This copy has to be made before the first edit, since the handlers change the house directly
  // and RestorePrototype has nothing else to go back to.
  if (house != nullptr) m_backup = std::make_unique<EHousePrototype>(*house);
  // Borrowed from the house, and read before SetMode, which hands it to the view and shows its
  // name on the ceiling page.
  m_ceiling = house != nullptr ? house->ceiling.get() : nullptr;
  // 2.
  SetHouseCheck(m_hideCeiling, false);
  SetHouseCheck(m_instantiate, false);
  SetHouseControlActive(m_instantiate, false);
  for (XCheckbox* box : m_burn) {
    SetHouseCheck(box, false);
    SetHouseControlActive(box, false);
  }
  // 3.
  if (m_view != nullptr) m_view->SetPrototype(house);
  // Must happen before FillRows, which ticks each row from this map; entries of the previous house
  // would otherwise hide parts that happen to have the same ids.
  m_visibility.clear();
  // 4.
  ApplyVisibility(nullptr);
  // With a null house these calls still clear the rows and their part maps, so no row keeps
  // pointing at a record of the previous house.
  FillRows(m_walls, kHouseWalls);
  FillRows(m_doors, kHouseDoors);
  FillRows(m_children, kHouseObjects);
  SetMode(m_page);
  UpdateDoorControls();
  UpdateNames();
  UpdateJumppadRow();
}

void EHouseEditorDialog::Show(bool show) {
  XWindow* window = GetWindow();
  // The prototype lists are refilled each time the dialog is shown, while the rows of the house's
  // own parts are left to SetPrototype.
  if (show) FillLists();
  if (window == nullptr) return;
  window->SetVisible(show);
  if (XDesktop* desktop = XGetDesktop(); show && desktop != nullptr) desktop->BringToFront(window);
}

bool EHouseEditorDialog::IsShown() const {
  return GetWindow() != nullptr && GetWindow()->GetVisibleFlag();
}

// Fills a list box with the prototypes of one folder and records in m_listPrototypes which
// prototype each item stands for. The old entries are cleared even when there is no manager or
// folder, so an empty list never resolves to an earlier prototype.
void EHouseEditorDialog::FillPrototypeList(XListbox* list, int category, const char* folder,
                                           bool sorted) {
  if (list == nullptr) return;
  list->Clear();
  std::map<int, EPrototype*>& entries = m_listPrototypes[list];
  entries.clear();
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  if (manager == nullptr || folder == nullptr) return;
  const int count = manager->GetPrototypeCount(category, folder);
  for (int i = 0; i < count; ++i) {
    // A prototype that does not load is not offered; the item's data
    // names the prototype, as a sort moves the data between keys.
    EPrototype* p = manager->GetPrototype(category, folder, i);
    if (p == nullptr) continue;
    // Numbers only the prototypes that loaded. If the manager returns A, null and C, then A gets
    // data 0 and C gets data 1, and the map has no gap.
    const int data = static_cast<int>(entries.size());
    entries[data] = p;
    list->AddItem(p->name, data);
  }
  if (sorted) list->Sort(1);
}

void EHouseEditorDialog::FillLists() {
  FillPrototypeList(m_ceilingList, kPartCategory, "Ceilings", true);
  FillPrototypeList(m_wallPrototypes, kPartCategory, "Walls", true);
  FillPrototypeList(m_doorPrototypes, kPartCategory, "Doors", true);
  if (m_groups != nullptr) {
    m_groups->Clear();
    EPrototypeManager* manager = EPrototypeManager::GetInstance();
    const int folders = manager != nullptr ? manager->GetFolderCount(kObjectCategory) : 0;
    int chosen = -1;
    int first = -1;
    for (int i = 0; i < folders; ++i) {
      const BLString name = manager->GetFolderName(kObjectCategory, i);
      const int key = m_groups->AddItem(name, i);
      if (first < 0) first = key;
      // Looks for the folder remembered from the last time, so the group choice survives closing
      // and reopening the dialog.
      if (chosen < 0 && m_folder.Length() > 0 && name == m_folder) chosen = key;
    }
    // The remembered folder is empty or no longer offered, so the first one is taken and m_folder
    // follows it; the object list below is filled from m_folder, not from the drop list.
    if (chosen < 0 && first >= 0) {
      chosen = first;
      const char* text = m_groups->GetItemText(first);
      m_folder = text != nullptr ? text : "";
    }
    if (chosen >= 0) m_groups->SetSelected(chosen);
  }
  FillPrototypeList(m_objectPrototypes, kObjectCategory,
                    m_folder.Length() > 0 ? m_folder.GetText() : nullptr, true);
}

// Appends a row for a part and returns the row id, or -1 without a list. It does not sort; callers
// do that once they have added their rows.
int EHouseEditorDialog::AddRow(RowList& rows, EPrototypeChild* part, const char* text) {
  if (rows.list == nullptr) return -1;
  const int id = rows.list->AddRow();
  // The new row is the last one until the list is sorted, so its index is valid only within this
  // method.
  const int row = rows.list->GetRowCount() - 1;
  const auto found = m_visibility.find(part->id);
  // A part without an entry in m_visibility counts as visible, so the box starts unticked only for
  // parts stored as hidden.
  SetHouseCheck(HouseRowBox(rows.list, row), found == m_visibility.end() || found->second);
  SetHouseText(rows.list->GetRow(row)->GetCell(1), text);
  // Keyed by row id because sorting changes the row indexes; PartOfRow goes back from index to id
  // to part.
  rows.parts[rows.list->GetRow(row)->GetId()] = part;
  return id;
}

void EHouseEditorDialog::FillRows(RowList& rows, int kind) {
  if (rows.list == nullptr) return;
  rows.list->Clear();
  rows.parts.clear();
  if (m_house == nullptr) return;
  const auto& parts = kind == kHouseWalls   ? m_house->walls
                      : kind == kHouseDoors ? m_house->doors
                                            : m_house->children;
  for (const auto& part : parts) AddRow(rows, part.get(), HousePrototypeName(part.get()));
  rows.list->SortByColumn(1, true);
}

// Selects the row that shows the given part, or clears the selection when the part is null or has
// no row. The search runs over current indexes, so it has to follow any sorting.
void EHouseEditorDialog::SelectRowOf(RowList& rows, const EPrototypeChild* part) {
  if (rows.list == nullptr) return;
  for (int row = 0; row < rows.list->GetRowCount(); ++row) {
    const auto found = rows.parts.find(rows.list->GetRow(row)->GetId());
    if (part != nullptr && found != rows.parts.end() && found->second == part) {
      rows.list->SetSelection(row, 1);
      return;
    }
  }
  rows.list->SetSelection(-1, -1);
}

void EHouseEditorDialog::RemoveRowOf(RowList& rows, const EPrototypeChild* part) {
  for (auto it = rows.parts.begin(); it != rows.parts.end(); ++it) {
    if (it->second != part) continue;
    // RemoveRow is given the row's id, the key of the map, unlike SetSelection and GetRow, which
    // work with indexes.
    if (rows.list != nullptr) rows.list->RemoveRow(it->first);
    rows.parts.erase(it);
    return;
  }
}

// Resolves a row index of one of the three part lists to its record. An index of -1, another list
// or an unknown row id gives null, which callers treat as nothing selected.
EPrototypeChild* EHouseEditorDialog::PartOfRow(const XColumnList* list, int row) const {
  if (list == nullptr || row < 0 || row >= list->GetRowCount()) return nullptr;
  for (const RowList* rows : {&m_walls, &m_doors, &m_children}) {
    if (rows->list != list) continue;
    const auto found = rows->parts.find(list->GetRow(row)->GetId());
    return found != rows->parts.end() ? found->second : nullptr;
  }
  return nullptr;
}

EPrototype* EHouseEditorDialog::SelectedPrototype(XListbox* list) const {
  if (list == nullptr || list->GetSelected() < 0) return nullptr;
  const auto entries = m_listPrototypes.find(list);
  if (entries == m_listPrototypes.end()) return nullptr;
  const XListbox::Item* item = list->GetItem(list->GetSelected());
  if (item == nullptr) return nullptr;
  // Looks up by the item's data rather than its position: after sorting, the top item may carry
  // data 3, and entry 3 is then the right prototype.
  const auto found = entries->second.find(item->data);
  return found != entries->second.end() ? found->second : nullptr;
}

XListbox* EHouseEditorDialog::PageList(int page) const {
  switch (page) {
    case 0:
      return m_ceilingList;
    case 1:
      return m_wallPrototypes;
    case 2:
      return m_doorPrototypes;
    default:
      return m_objectPrototypes;
  }
}

EPrototypeChild* EHouseEditorDialog::PagePart(int page) const {
  switch (page) {
    case 0:
      return m_ceiling;
    case 1:
      return m_wall;
    case 2:
      return m_door;
    default:
      return m_object;
  }
}

void EHouseEditorDialog::ShowCeilingName() {
  SetHouseText(
      m_currentCeiling,
      BLString((std::string("Current Ceiling: ") + HousePrototypeName(m_ceiling)).c_str()));
}

// Turns to a page: presses its button, shows its controls, hides those of the other pages, and
// puts the page's chosen prototype and selected part into the image and the view. The selections
// of the other pages are kept.
void EHouseEditorDialog::SetMode(int page) {
  m_page = page;
  for (int i = 0; i < 4; ++i) {
    if (m_pageButtons[i] != nullptr) m_pageButtons[i]->SetPressed(i == page ? 1 : 0);
  }
  // Handled apart because two pages use this box. Were it listed in the table below under both
  // walls and objects, the loop would show it for page 1 and hide it again when it reached page 3.
  SetHouseControlShown(m_instantiate, page == 1 || page == 3);
  SetHouseControlActive(m_instantiate, false);
  static const std::vector<const char*> kPageControls[4] = {
      {"CeilingLabel", "CurrentCeilingLabel", "CeilingList", "AssignCeiling"},
      {"WallPrototypeLabel", "WallLabel", "WallNameLabel", "WallPrototypeList", "WallList",
       "AddWall", "RemoveWall", "CloneWall", "WallChildName"},
      {"DoorPrototypeLabel",
       "DoorLabel",
       "AngleLabel",
       "DoorOpenSoundLabel",
       "DoorCloseSoundLabel",
       "DoorGroupLabel",
       "DoorNameLabel",
       "DoorPrototypeList",
       "DoorList",
       "JumppadList",
       "AddDoor",
       "RemoveDoor",
       "CloneDoor",
       "DoorAxis",
       "AngleEdit",
       "DoorType",
       "DoorActionType",
       "DoorOpenSound",
       "DoorCloseSound",
       "DoorGroup",
       "EntranceDoor",
       "DoorChildName"},
      {"ProtoGroupLabel", "PrototypeLabel", "ChildLabel", "ChildNameLabel", "BSLabel",
       "ProtoGroupList", "PrototypeList", "ChildList", "AddChild", "RemoveChild", "CloneObject",
       "ChildEnableAll", "ChildDisableAll", "ChildName", "BSNormal", "BSHalfburned",
       "BSFullburned"}};
  for (int i = 0; i < 4; ++i) {
    for (const char* name : kPageControls[i]) SetHouseControlShown(GetControl(name), i == page);
  }
  if (m_image != nullptr) m_image->SetPrototype(SelectedPrototype(PageList(page)));
  if (m_view != nullptr) m_view->SelectPart(PagePart(page));
  if (page == 0) ShowCeilingName();
}

// Records the wish to show or hide a part without touching the view; ApplyVisibility carries it
// over. A new entry is made only for hiding, because a missing one already means visible.
void EHouseEditorDialog::SetPartVisible(EPrototypeChild* part, bool visible) {
  if (part == nullptr) return;
  const auto found = m_visibility.find(part->id);
  if (found != m_visibility.end()) {
    found->second = visible;
  } else if (!visible) {
    m_visibility[part->id] = false;
  }
}

// Pushes the recorded states into the view and then forces the given part visible, whatever is
// recorded for it. That lets a selected part be seen while its row stays unticked; pass null to
// apply just the recorded states.
void EHouseEditorDialog::ApplyVisibility(EPrototypeChild* part) {
  if (m_view == nullptr) return;
  if (m_house != nullptr) {
    for (const auto& entry : m_visibility) {
      // Removing a part leaves its entry in m_visibility, so an id may lead to no record any more
      // and is skipped.
      if (EPrototypeChild* record = m_house->FindChildById(entry.first))
        m_view->SetPartVisible(record, entry.second);
    }
  }
  if (part != nullptr) m_view->SetPartVisible(part, true);
}

void EHouseEditorDialog::UpdateDoorControls() {
  const EPrototypeDoor* door = m_door;
  const bool on = door != nullptr;
  m_doorFields.Show(door);
  for (XControl* control : {static_cast<XControl*>(m_entrance), static_cast<XControl*>(m_cloneDoor),
                            static_cast<XControl*>(m_doorName), m_doorNameLabel})
    SetHouseControlActive(control, on);
  if (!on) {
    SetHouseText(m_doorName, "");
    return;
  }
  SetHouseCheck(m_entrance, door->entrance);
  SetHouseText(m_doorName, door->name);
}

void EHouseEditorDialog::UpdateNames() {
  SetHouseControlActive(m_wallName, m_wall != nullptr);
  SetHouseControlActive(m_wallNameLabel, m_wall != nullptr);
  SetHouseText(m_wallName, m_wall != nullptr ? m_wall->name : BLString(""));
  SetHouseControlActive(m_childName, m_object != nullptr);
  SetHouseControlActive(m_childNameLabel, m_object != nullptr);
  SetHouseText(m_childName, m_object != nullptr ? m_object->name : BLString(""));
}

void EHouseEditorDialog::UpdateJumppadRow() {
  // Shows the value stored in the house. Later clicks on the box change only the view, and Ok
  // writes the box back.
  const bool used = m_house != nullptr && m_house->jumppadTargetUsed;
  SetHouseCheck(HouseRowBox(m_jumppad, 0), used);
  if (m_view != nullptr) m_view->SetJumppadVisible(used);
}

void EHouseEditorDialog::UpdateObjectControls() {
  const EPrototypeChild* object = m_object;
  SetHouseControlActive(m_instantiate, object != nullptr);
  SetHouseControlActive(m_cloneObject, object != nullptr);
  SetHouseCheck(m_instantiate, object != nullptr && object->instantiate);
  for (int i = 0; i < 3; ++i) {
    SetHouseControlActive(m_burn[i], object != nullptr);
    // Each box stands for one bit, in the order of m_burn: a burnStatus of 5 (1 + 4) ticks the
    // first and third boxes and leaves the second clear. OnClicked uses the same bits.
    SetHouseCheck(m_burn[i], object != nullptr && (object->burnStatus & (1 << i)) != 0);
  }
}

// Adds a part of the given kind made from p, selects it and shows it. With a source part given,
// the new one is a clone and takes over its placement. The caller must make sure a house is set,
// as it is used here unchecked.
void EHouseEditorDialog::AddPart(int kind, EPrototype* p, const EPrototypeChild* from) {
  EPrototypeChild* part = nullptr;
  RowList& rows = kind == kHouseWalls ? m_walls : kind == kHouseDoors ? m_doors : m_children;
  if (kind == kHouseWalls) {
    part = m_house->AddWall(p);
    m_wall = part;
  } else if (kind == kHouseDoors) {
    EPrototypeDoor* door = m_house->AddDoor(p);
    if (const auto* source = dynamic_cast<const EPrototypeDoor*>(from)) {
      // Every door field but the name.
      door->actionType = source->actionType;
      door->axis = source->axis;
      door->openSound = source->openSound;
      door->closeSound = source->closeSound;
      door->doorType = source->doorType;
      door->groupId = source->groupId;
      door->entrance = source->entrance;
      door->openAngle = source->openAngle;
    }
    part = door;
    m_door = door;
  } else {
    part = m_house->AddChild(p);
    // The selection now holds the new part, while the parameter still points at the source, so the
    // placement below is copied from the right record.
    m_object = part;
  }
  if (part == nullptr) return;
  if (from != nullptr) {
    part->SetPosition(from->position);
    part->SetRotation(from->rotation);
  }
  AddRow(rows, part, HousePrototypeName(part));
  if (rows.list != nullptr) rows.list->SortByColumn(1, true);
  // Done after the sort, since selecting works by index and the new row may have moved away from
  // the end.
  SelectRowOf(rows, part);
  if (m_view != nullptr) {
    m_view->Rebuild();
    m_view->SelectPart(part);
  }
  // Hidden parts are applied again after the rebuild, and the new part is forced visible.
  ApplyVisibility(part);
  if (kind == kHouseWalls) {
    SetHouseCheck(m_instantiate, part->instantiate);
    SetHouseControlActive(m_instantiate, true);
    SetHouseControlActive(m_cloneWall, true);
  } else if (kind == kHouseDoors) {
    UpdateDoorControls();
  } else {
    UpdateObjectControls();
  }
  UpdateNames();
}

// Removes the part whose row is selected in the list of the given kind; without a selected row
// nothing happens. The row selection decides here, not m_wall, m_door or m_object.
void EHouseEditorDialog::RemovePart(int kind) {
  RowList& rows = kind == kHouseWalls ? m_walls : kind == kHouseDoors ? m_doors : m_children;
  const int row = rows.list != nullptr ? rows.list->GetSelectedRow() : -1;
  EPrototypeChild* part = PartOfRow(rows.list, row);
  if (part == nullptr) return;
  // The row, its map entry and the view's selection go before the house drops the record, so none
  // of them is left pointing at a removed part.
  RemoveRowOf(rows, part);
  if (m_view != nullptr) m_view->SelectPart(nullptr);
  if (kind == kHouseWalls) {
    m_house->RemoveWall(part);
    m_wall = nullptr;
    SetHouseControlActive(m_cloneWall, false);
  } else if (kind == kHouseDoors) {
    m_house->RemoveDoor(part);
    m_door = nullptr;
  } else {
    m_house->RemoveChild(part);
    m_object = nullptr;
    SetHouseControlActive(m_cloneObject, false);
  }
  if (rows.list != nullptr) rows.list->SetSelection(-1, -1);
  if (m_view != nullptr) m_view->Rebuild();
  ApplyVisibility(nullptr);
  UpdateDoorControls();
  UpdateNames();
}

// Ticks or unticks all object rows at once. It goes through the rows, so walls and doors keep
// their states.
void EHouseEditorDialog::SetAllChildren(bool visible) {
  // Writes an entry for each part even when showing it, so earlier hidden entries are overwritten;
  // FillRows then sets the boxes from this map.
  for (const auto& entry : m_children.parts) m_visibility[entry.second->id] = visible;
  m_object = nullptr;
  if (m_view != nullptr) m_view->SelectPart(nullptr);
  FillRows(m_children, kHouseObjects);
  ApplyVisibility(nullptr);
  UpdateObjectControls();
  UpdateNames();
}

// Keeps the edits, which are already in the house, and writes the two things held back until now:
// the jumppad target and the locked-entrance flag. Then it hides the dialog and lets the house go,
// backup included.
void EHouseEditorDialog::Ok() {
  if (m_house != nullptr) {
    if (IsHouseBoxTicked(HouseRowBox(m_jumppad, 0))) {
      // Without the marker there is no target to store: the old one stays
      // rather than a zero position and an all-zero rotation.
      if (m_view != nullptr && m_view->HasMarker()) {
        // Both start from the stored target, so a value the view does not fill in stays as it was.
        OstVector_cl position = m_house->jumppadTargetPosition;
        OstMatrix3x3_cl rotation = m_house->jumppadTargetRotation;
        m_view->GetJumppadPosition(position);
        m_view->GetJumppadRotation(rotation);
        m_house->SetJumppadTarget(position, rotation);
      } else {
        m_house->jumppadTargetUsed = true;
      }
    } else {
      m_house->jumppadTargetUsed = false;
    }
    // Recomputed from the doors on each Ok: one entrance door with the locked action is enough to
    // set the flag, and it is cleared once no such door is left. A locked door that is not an
    // entrance does not count.
    bool locked = false;
    for (const auto& record : m_house->doors) {
      const auto* door = dynamic_cast<const EPrototypeDoor*>(record.get());
      if (door != nullptr && door->entrance && door->actionType == kLockedAction) locked = true;
    }
    if (locked) {
      m_house->flags |= kLockedEntranceFlag;
    } else {
      m_house->flags &= ~kLockedEntranceFlag;
    }
  }
  Show(false);
  SetPrototype(nullptr);
}

EPrototypeChild* EHouseEditorDialog::PagePartOf(const RowList* rows) const {
  if (rows == &m_doors) return m_door;
  return rows == &m_children ? m_object : m_wall;
}

// Makes a part the selected one of its list and refreshes the controls that depend on it; null
// deselects. The row highlight and the view are not touched, so callers update those themselves.
void EHouseEditorDialog::SelectRowPart(const RowList* rows, EPrototypeChild* part) {
  if (rows == &m_doors) {
    // A door row's record is a door record.
    m_door = dynamic_cast<EPrototypeDoor*>(part);
    UpdateDoorControls();
  } else if (rows == &m_children) {
    m_object = part;
    UpdateObjectControls();
  } else {
    m_wall = part;
    SetHouseCheck(m_instantiate, part != nullptr && part->instantiate);
    SetHouseControlActive(m_instantiate, part != nullptr);
    SetHouseControlActive(m_cloneWall, part != nullptr);
  }
  UpdateNames();
}

// Handles clicks on the cells inside the row lists and returns false when the sender belongs to
// none of them. Column 0 changes visibility, the name column selects the part.
bool EHouseEditorDialog::OnCell(XControl* sender) {
  int row = -1;
  int column = -1;
  for (RowList* rows : {&m_walls, &m_doors, &m_children}) {
    if (rows->list == nullptr || !rows->list->FindCell(sender, &row, &column)) continue;
    EPrototypeChild* part = PartOfRow(rows->list, row);
    if (part == nullptr) return true;
    const bool objects = rows == &m_children;
    EPrototypeChild* selected = PagePartOf(rows);
    if (column == 0) {
      const bool ticked = IsHouseBoxTicked(sender);
      SetPartVisible(part, ticked);
      // Hiding the selected part deselects it first. The call to ApplyVisibility below forces the
      // current page's part visible, so a part still selected would reappear right after being
      // unticked.
      if (!ticked && selected == part) {
        SelectRowPart(rows, nullptr);
        if (m_view != nullptr) m_view->SelectPart(nullptr);
        rows->list->SetSelection(-1, -1);
      }
      ApplyVisibility(PagePart(m_page));
    } else {
      SelectRowPart(rows, part);
      rows->list->SetSelection(row, column);
      if (m_view != nullptr) m_view->SelectPart(part);
      if (objects) ApplyVisibility(part);
    }
    return true;
  }
  if (m_jumppad != nullptr && m_jumppad->FindCell(sender, &row, &column)) {
    // Affects only the view; whether the house uses the target is decided from this box in Ok.
    if (column == 0 && m_view != nullptr) m_view->SetJumppadVisible(IsHouseBoxTicked(sender));
    return true;
  }
  return false;
}

// Dispatches a click by comparing the sender with the known controls. Page buttons, Ok, Cancel and
// the view options come first because they also work without a house. A click that matches nothing
// is still reported as handled.
bool EHouseEditorDialog::OnClicked(XControl* sender) {
  for (int i = 0; i < 4; ++i) {
    if (sender == m_pageButtons[i]) {
      SetMode(i);
      return true;
    }
  }
  if (sender == m_ok) {
    Ok();
    return true;
  }
  if (sender == m_cancel) {
    // Must come before SetPrototype, which discards the backup and releases the house.
    RestorePrototype();
    Show(false);
    SetPrototype(nullptr);
    return true;
  }
  if (sender == m_hideCeiling) {
    if (m_view != nullptr) m_view->SetCeilingHidden(IsHouseBoxTicked(sender));
    return true;
  }
  if (sender == m_objectSnap || sender == m_angleSnap) {
    if (m_view != nullptr) {
      // Both snap settings are sent whichever box was clicked, each read from its own box.
      m_view->SetObjectSnap(IsHouseBoxTicked(m_objectSnap));
      m_view->SetAngleSnap(IsHouseBoxTicked(m_angleSnap));
    }
    return true;
  }
  if (OnCell(sender)) return true;
  // The branches below, AddPart among them, use m_house without checking it and depend on this
  // test.
  if (m_house == nullptr) return true;
  if (sender == m_assignCeiling) {
    EPrototype* p = SelectedPrototype(m_ceilingList);
    if (p == nullptr) return true;
    m_house->SetCeiling(p);
    // Read again because the record may have been replaced; the old pointer must not reach the
    // view or the name label.
    m_ceiling = m_house->ceiling.get();
    if (m_ceiling != nullptr) {
      m_ceiling->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
      m_ceiling->SetRotation(OstMatrix3x3_cl());
    }
    if (m_view != nullptr) {
      m_view->Rebuild();
      m_view->SelectPart(m_ceiling);
    }
    ShowCeilingName();
  } else if (sender == m_addWall) {
    if (EPrototype* p = SelectedPrototype(m_wallPrototypes)) AddPart(kHouseWalls, p, nullptr);
  } else if (sender == m_cloneWall) {
    if (m_wall != nullptr && m_wall->prototype != nullptr) {
      EPrototypeChild* from = m_wall;
      AddPart(kHouseWalls, from->prototype, from);
    }
  } else if (sender == m_removeWall) {
    RemovePart(kHouseWalls);
  } else if (sender == m_addDoor) {
    if (EPrototype* p = SelectedPrototype(m_doorPrototypes)) AddPart(kHouseDoors, p, nullptr);
  } else if (sender == m_cloneDoor) {
    if (m_door != nullptr && m_door->prototype != nullptr) {
      EPrototypeDoor* from = m_door;
      AddPart(kHouseDoors, from->prototype, from);
    }
  } else if (sender == m_removeDoor) {
    RemovePart(kHouseDoors);
  } else if (sender == m_addChild) {
    if (EPrototype* p = SelectedPrototype(m_objectPrototypes)) AddPart(kHouseObjects, p, nullptr);
  } else if (sender == m_cloneObject) {
    if (m_object != nullptr && m_object->prototype != nullptr) {
      EPrototypeChild* from = m_object;
      AddPart(kHouseObjects, from->prototype, from);
    }
  } else if (sender == m_removeChild) {
    RemovePart(kHouseObjects);
  } else if (sender == m_enableAll || sender == m_disableAll) {
    SetAllChildren(sender == m_enableAll);
  } else if (sender == m_instantiate) {
    // The box is shared by two pages, so the page decides whether the wall or the object is
    // changed. On the others there is no part to change.
    EPrototypeChild* part = m_page == 1 ? m_wall : m_page == 3 ? m_object : nullptr;
    if (part != nullptr) part->instantiate = IsHouseBoxTicked(sender);
  } else if (sender == m_burn[0] || sender == m_burn[1] || sender == m_burn[2]) {
    // The same bits as in UpdateObjectControls. Unticking the second box of a part with status 7,
    // for example, leaves 7 & ~2 = 5.
    const int bit = sender == m_burn[0] ? 1 : sender == m_burn[1] ? 2 : 4;
    if (m_object != nullptr) {
      m_object->burnStatus =
          IsHouseBoxTicked(sender) ? (m_object->burnStatus | bit) : (m_object->burnStatus & ~bit);
    }
  } else if (m_door == nullptr) {
  } else if (m_doorFields.OnClicked(sender, *m_door)) {
  } else if (sender == m_entrance) {
    // An earlier branch has caught the case of no selected door, so m_door can be used here and in
    // the door fields' handler.
    m_door->entrance = IsHouseBoxTicked(sender);
  }
  return true;
}

// Handles new selections in the lists and edits in the name boxes; value is the row index for the
// part lists. It returns false for controls it does not know.
bool EHouseEditorDialog::OnChanged(XControl* sender, int value) {
  if (sender == m_ceilingList || sender == m_wallPrototypes || sender == m_doorPrototypes ||
      sender == m_objectPrototypes) {
    // The sender was just matched against four list boxes, which is what makes the cast valid.
    if (m_image != nullptr)
      m_image->SetPrototype(SelectedPrototype(static_cast<XListbox*>(sender)));
    return true;
  }
  for (RowList* rows : {&m_walls, &m_doors, &m_children}) {
    if (sender != rows->list || sender == nullptr) continue;
    // An index of -1 gives null here, so clearing a row selection also deselects the part, its
    // controls and the view.
    EPrototypeChild* part = PartOfRow(rows->list, value);
    if (rows == &m_doors && m_jumppad != nullptr) m_jumppad->SetSelection(-1, -1);
    SelectRowPart(rows, part);
    if (m_view != nullptr) m_view->SelectPart(PagePartOf(rows));
    ApplyVisibility(PagePartOf(rows));
    return true;
  }
  if (sender == m_jumppad && sender != nullptr) {
    m_wall = nullptr;
    if (m_doors.list != nullptr) m_doors.list->SetSelection(-1, -1);
    if (m_view != nullptr) m_view->SelectJumppad();
    return true;
  }
  if (sender == m_groups && sender != nullptr) {
    const char* text =
        m_groups->GetSelected() >= 0 ? m_groups->GetItemText(m_groups->GetSelected()) : nullptr;
    m_folder = text != nullptr ? text : "";
    FillPrototypeList(m_objectPrototypes, kObjectCategory,
                      m_folder.Length() > 0 ? m_folder.GetText() : nullptr, true);
    // The image may still show a prototype of the previous folder, which the refilled list no
    // longer offers.
    if (m_image != nullptr) m_image->SetPrototype(nullptr);
    return true;
  }
  if (sender == m_wallName && sender != nullptr) {
    // Stored as the caption changes, straight into the record; the row keeps showing the
    // prototype's name.
    if (m_wall != nullptr) m_wall->name = m_wallName->GetCaption();
    return true;
  }
  if (sender == m_doorName && sender != nullptr) {
    if (m_door != nullptr) m_door->name = m_doorName->GetCaption();
    return true;
  }
  if (sender == m_childName && sender != nullptr) {
    if (m_object != nullptr) m_object->name = m_childName->GetCaption();
    return true;
  }
  return false;
}

// Passes keys to the view first and then offers Enter to the door fields. A key the view takes
// never reaches them.
bool EHouseEditorDialog::OnKey(const XEvent& event) {
  const XControl* sender = event.sender;
  const bool nameBox =
      sender != nullptr && (sender == m_wallName || sender == m_doorName || sender == m_childName);
  // Typing in a name box must not act as a view command, so these keys are returned unhandled for
  // presses and releases alike.
  if (nameBox) return false;
  const int key = event.a.Int();
  if (event.type == XN_KEYUP) {
    if (m_view != nullptr) m_view->HandleEvent(XEvent(XE_KEYUP, m_view, key, 0));
    return true;
  }
  if (m_view != nullptr && m_view->HandleEvent(XEvent(XE_KEYDOWN, m_view, key, 0))) return true;
  if (m_door == nullptr || key != kEnterKey || sender == nullptr) return false;
  m_doorFields.OnEnter(sender, *m_door);
  // Reported as unhandled even after the door fields have seen Enter.
  return false;
}

bool EHouseEditorDialog::OnEvent(const XEvent& event) {
  switch (event.type) {
    case XN_CLICKED:
      return event.sender != nullptr && OnClicked(event.sender);
    case XN_CHANGED:
      return event.sender != nullptr && OnChanged(event.sender, event.a.Int());
    case XN_KEYDOWN:
    case XN_KEYUP:
      return OnKey(event);
    default:
      return false;
  }
}

void EHouseEditorDialog::Update() {
  if (m_house == nullptr || !IsShown() || m_view == nullptr) return;
  m_view->Update();
}

// Assigns the backup to the house and rebuilds the view. The row maps still hold the old records
// afterwards, so a caller has to follow up with SetPrototype, as Cancel does. Without a house or
// backup it does nothing.
void EHouseEditorDialog::RestorePrototype() {
  if (m_house == nullptr || m_backup == nullptr) return;
  // The parts the lists, the selection and the view point at go with the
  // assignment.
  m_wall = nullptr;
  m_door = nullptr;
  m_object = nullptr;
  if (m_view != nullptr) m_view->SelectPart(nullptr);
  RestorePrototypeInScene(*m_house, *m_backup);
  // The assignment brings its own ceiling record, so the borrowed pointer is fetched anew.
  m_ceiling = m_house->ceiling.get();
  if (m_view != nullptr) m_view->Rebuild();
}
