/*
 * Shows one object's properties and edits them. Changes to name, animation, commands, children,
 * lights, burn status and terrain class reach the object at once, whereas placement, physics and
 * fire settings stay in the controls until Apply reads them. SetObject therefore saves the state
 * of the first group, and Restore writes it back on Cancel. Ok and Cancel both finish with
 * SetObject(nullptr), which drops the object and the saved state. List rows follow the order of
 * the object's or prototype's containers, and that is how a clicked row leads back to its child,
 * light or fire object.
 */
#include "editor/maptools/EObjectPropertiesDialog.h"

#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScript.h"
#include "editor/maptools/EObjectPropertiesView.h"
#include "environment/fire/EFireObject.h"
#include "objects/core/EGenericObject.h"
#include "physics/PHPhysicsObject.h"
#include "world/actors/ActorType.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototype.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XDialog.h"

#include <cstdio>
#include <string>

// The index is the placement value itself: Apply casts it to FloorPlacement and SelectPlacement
// uses the value as an index, so the order must follow that enumeration.
const char* const EObjectPropertiesDialog::kPlacementNames[kNumPlacements] = {
    "None",        "Axis aligned", "Bounding box edges", "Aligned corners", "Sampled",
    "Use physics", "Custom"};
// Paired by index with kBurnValues and with the radio buttons in m_burnItems.
const char* const EObjectPropertiesDialog::kBurnNames[kNumBurnStates] = {"Normal", "Halfburned",
                                                                         "Fullburned"};
const int EObjectPropertiesDialog::kBurnValues[kNumBurnStates] = {OBS_NORMAL, OBS_HALFBURNED,
                                                                  OBS_FULLBURNED};
// The numbers have a gap, so a row is not a class: "Airplane" is at index 7 but stands for 8. The
// value is therefore stored with the list item and read back from there.
const EObjectPropertiesDialog::TerrainClassName
    EObjectPropertiesDialog::kTerrainClasses[kNumTerrainClasses] = {
        {0, "none"},  {1, "Car"},  {2, "Truck"}, {3, "Offroad"},
        {4, "Track"}, {5, "Boat"}, {6, "Ship"},  {8, "Airplane"}};

namespace {

// Prototype kinds.
constexpr int kPersonKind = 1;
constexpr int kVehicleKind = 3;
constexpr int kOpenHouseKind = 5;
constexpr float kHalfBurnShading = 0.5f;
constexpr float kFullBurnShading = 1.0f;

// "N", "H", "F" for the burn states of the mask.
std::string BurnLetters(int mask) {
  // The states are bits and can be combined: normal with fullburned gives "NF", and an empty mask
  // gives an empty text.
  std::string letters;
  if ((mask & OBS_NORMAL) != 0) letters += 'N';
  if ((mask & OBS_HALFBURNED) != 0) letters += 'H';
  if ((mask & OBS_FULLBURNED) != 0) letters += 'F';
  return letters;
}

void SetCell(XColumnList& list, int row, int column, const BLString& text) {
  if (XControl* cell = list.GetRow(row)->GetCell(column)) cell->SetCaption(text);
}

void SetCheck(XColumnList& list, int row, int column, bool on) {
  // The cast gives null for a missing cell as well as for one that is no checkbox, and both are
  // passed over.
  if (auto* box = dynamic_cast<XCheckbox*>(list.GetRow(row)->GetCell(column))) box->SetChecked(on);
}

bool IsChecked(const XColumnList& list, int row, int column) {
  const auto* box = dynamic_cast<const XCheckbox*>(list.GetRow(row)->GetCell(column));
  // A cell that is missing or no checkbox counts as not ticked.
  return box != nullptr && box->IsChecked();
}

// Column i takes the i-th title. The titles are advanced without a test of their end, so there
// must be at least as many of them as columns.
void SetColumns(XColumnList* list, const char* caption,
                std::initializer_list<std::pair<float, int>> columns,
                std::initializer_list<const char*> titles) {
  if (list == nullptr) return;
  list->SetCaption(caption);
  int i = 0;
  auto title = titles.begin();
  for (const auto& column : columns) list->SetColumn(i++, column.first, column.second, *title++);
}

const char* CommandName(const CommandRecord& record) {
  // A command without a name becomes an empty text, since callers build strings from the result.
  const char* name = EGenericObject::GetCommandName(record.command);
  return name != nullptr ? name : "";
}

bool IsHouse(const EGenericObject& object) {
  return object.GetType() == ACTOR_HOUSE || object.GetType() == ACTOR_OPEN_HOUSE;
}

}  // namespace

EObjectPropertiesDialog::EObjectPropertiesDialog(EObjectTraitsEditors* traits)
    : m_traits(traits), m_dialog(std::make_unique<XDialog>()) {
  m_dialog->Create(kLayout, kCaption, this, kWindowFlags, -1, -1);
  // The view is handed to the window as its child, and this class keeps a plain pointer that it
  // does not delete. The other methods use m_view without a test, so it has to exist before any of
  // them runs.
  m_view = new EObjectPropertiesView(kViewX, kViewY, kViewW, kViewH, kViewTexture);
  m_dialog->GetWindow()->AddChild(m_view);
  // Has to come before the lists and radio groups are set up below, as it fetches their pointers.
  FindControls();
  SetColumns(m_childList, "x|Child", {{0.0f, XCK_CHECKBOX}, {0.15f, XCK_LABEL}}, {"x", "Child"});
  SetColumns(m_lightsList, "x|Light", {{0.0f, XCK_CHECKBOX}, {0.15f, XCK_LABEL}}, {"x", "Light"});
  // Apply reads these columns back by number: 0 is whether the fire object is active, 1 whether it
  // burns.
  SetColumns(m_fireList, "A|B|FireChild",
             {{0.0f, XCK_CHECKBOX}, {0.15f, XCK_CHECKBOX}, {0.3f, XCK_LABEL}},
             {"A", "B", "FireChild"});
  for (XColumnList* list : {m_childList, m_lightsList, m_fireList}) {
    if (list != nullptr) list->SetEventHandler(this);
  }
  // The items are added in index order, so item i stands for placement i. Without the group they
  // are not filled in, which is why their users test each one.
  if (m_placement != nullptr) {
    for (int i = 0; i < kNumPlacements; ++i)
      m_placementItems[i] = m_placement->AddRadioButton(kPlacementNames[i]);
  }
  if (m_burnStatus != nullptr) {
    for (int i = 0; i < kNumBurnStates; ++i)
      m_burnItems[i] = m_burnStatus->AddRadioButton(kBurnNames[i]);
  }
}

EObjectPropertiesDialog::~EObjectPropertiesDialog() = default;

// Any of these pointers may be null. Code that uses one either tests it or has just matched it
// with a sender that is not null.
void EObjectPropertiesDialog::FindControls() {
  XDialog& d = *m_dialog;
  m_hideCeiling = d.GetControlOf<XCheckbox>("HideCeiling");
  m_childList = d.GetControlOf<XColumnList>("ChildList");
  m_enableAll = d.GetControlOf<XButton>("ChildEnableAll");
  m_disableAll = d.GetControlOf<XButton>("ChildDisableAll");
  m_placement = d.GetControlOf<XRadioGroup>("Placement");
  m_animations = d.GetControlOf<XListbox>("Animations");
  m_ok = d.GetControlOf<XButton>("Ok");
  m_cancel = d.GetControlOf<XButton>("Cancel");
  m_name = d.GetControlOf<XEditbox>("Objname");
  m_viewLabel = d.GetControlOf<XLabel>("ViewLabel");
  m_commandList = d.GetControlOf<XListbox>("CommandList");
  m_availCommands = d.GetControlOf<XDropList>("AvailCommands");
  m_addCommand = d.GetControlOf<XButton>("AddCommand");
  m_removeCommand = d.GetControlOf<XButton>("RemoveCommand");
  m_commandUp = d.GetControlOf<XButton>("CommandUp");
  m_commandDown = d.GetControlOf<XButton>("CommandDown");
  m_lightsList = d.GetControlOf<XColumnList>("LightsList");
  m_traitsButton = d.GetControlOf<XButton>("TraitsEditor");
  m_burnStatus = d.GetControlOf<XRadioGroup>("BurnStatus");
  m_enablePhysics = d.GetControlOf<XCheckbox>("EnablePhysics");
  m_frozen = d.GetControlOf<XCheckbox>("PhysicsFreezedAtStartup");
  m_terrainLabel = d.GetControlOf<XLabel>("TerrainClassLabel");
  m_terrainClass = d.GetControlOf<XDropList>("TerrainClass");
  m_fireList = d.GetControlOf<XColumnList>("FireList");
}

// Neither Apply nor Restore runs here, so the object keeps whatever was already changed on it.
void EObjectPropertiesDialog::Reset() {
  SetObject(nullptr);
  Show(false);
}

void EObjectPropertiesDialog::Show(bool show) {
  m_dialog->Show(show);
}

bool EObjectPropertiesDialog::IsShown() const {
  return m_dialog->GetWindow() != nullptr && m_dialog->GetWindow()->GetVisibleFlag();
}

// A row number is an index into the prototype's children, which holds because FillChildRows adds a
// row for every child. Out of range, including the -1 of no selection, gives null.
const EPrototypeChild* EObjectPropertiesDialog::ChildAt(int row) const {
  const EPrototype* p = m_object != nullptr ? m_object->GetPrototype() : nullptr;
  if (p == nullptr || row < 0 || row >= static_cast<int>(p->children.size())) return nullptr;
  return p->children[static_cast<size_t>(row)].get();
}

void EObjectPropertiesDialog::FillChildRows() {
  if (m_childList == nullptr) return;
  m_childList->Clear();
  const EPrototype* p = m_object != nullptr ? m_object->GetPrototype() : nullptr;
  if (p == nullptr) return;
  // A child without a prototype still gets a row, to keep rows and indexes in step. The label
  // joins name and burn letters: a child named "Door" for normal and halfburned reads "Door NH".
  for (const auto& child : p->children) {
    m_childList->AddRow();
    const int row = m_childList->GetRowCount() - 1;
    SetCheck(*m_childList, row, 0, m_object->IsChildEnabled(*child));
    const char* name = child->prototype != nullptr ? child->prototype->name.GetText() : "";
    SetCell(*m_childList, row, 1,
            BLString((std::string(name) + " " + BurnLetters(child->burnStatus)).c_str()));
  }
}

// Lights are addressed by id, not by position, so m_lightRows records the id behind each row. With
// ids 3 and 7 in that order the rows read "Light 0" and "Light 1", and a click in row 1 switches
// light 7. The record is cleared before the early return, so no ids of a former object remain.
void EObjectPropertiesDialog::FillLightRows() {
  m_lightRows.clear();
  if (m_lightsList != nullptr) m_lightsList->Clear();
  if (m_object == nullptr || m_lightsList == nullptr) return;
  const EPrototype* p = m_object->GetPrototype();
  const BLMapTree<int, bool>& states = m_object->GetLightStates();
  for (auto* node = states.GetFirst(); node != nullptr; node = states.GetNext(node)) {
    const int id = node->GetKey();
    // Stays 0 if the prototype has no light with this id, and the label then ends without letters.
    int mask = 0;
    if (p != nullptr) {
      for (const auto& light : p->lights) {
        if (light->id == id) mask = light->burnStatus;
      }
    }
    m_lightsList->AddRow();
    const int row = m_lightsList->GetRowCount() - 1;
    SetCheck(*m_lightsList, row, 0, node->GetValue());
    char text[96];
    std::snprintf(text, sizeof text, "Light %i %s", row, BurnLetters(mask).c_str());
    SetCell(*m_lightsList, row, 1, text);
    m_lightRows.push_back(id);
  }
}

void EObjectPropertiesDialog::FillFireRows() {
  if (m_fireList == nullptr) return;
  m_fireList->Clear();
  if (m_object == nullptr) return;
  const BLArray<EFireObject*>& fires = m_object->GetFireObjects();
  for (int i = 0; i < fires.GetSize(); ++i) {
    const EFireObject* fire = fires[i];
    m_fireList->AddRow();
    const int row = m_fireList->GetRowCount() - 1;
    // The row has already been added, so a null entry leaves an empty one and row i still belongs
    // to fire object i, as Apply expects.
    if (fire == nullptr) continue;
    SetCheck(*m_fireList, row, 0, fire->IsActive());
    SetCheck(*m_fireList, row, 1, fire->IsBurning());
    std::string text = fire->GetName().GetText();
    if (fire->IsInHouse()) text += " (I)";
    SetCell(*m_fireList, row, 2, text.c_str());
  }
}

void EObjectPropertiesDialog::RefreshChildVisibility() {
  m_view->SetHighlightedChild(m_selectedChild);
  const EPrototype* p = m_object != nullptr ? m_object->GetPrototype() : nullptr;
  if (p == nullptr) return;
  // The selected child is drawn even if it is disabled; the others follow their enabled state.
  // This changes the view only, not the object.
  for (const auto& child : p->children) {
    m_view->SetChildVisible(child.get(),
                            child.get() == m_selectedChild || m_object->IsChildEnabled(*child));
  }
}

// Lists the commands in the object's own order, so that a list row is also the index SwapCommands
// expects.
void EObjectPropertiesDialog::FillCommands() {
  if (m_commandList != nullptr) {
    m_commandList->Clear();
    if (m_object != nullptr) {
      int index = 0;
      for (auto* n = m_object->GetCommands().GetHead(); n != nullptr; n = n->GetNext())
        m_commandList->AddItem(CommandName(n->GetValue()), index++);
    }
  }
}

// A placement outside the table leaves the choice as it is. The other items are unchecked first
// because Apply takes the first checked one, and a leftover would win over the new choice.
void EObjectPropertiesDialog::SelectPlacement(int placement) {
  if (placement < 0 || placement >= kNumPlacements || m_placement == nullptr) return;
  for (XRadiobutton* item : m_placementItems) {
    if (item != nullptr) item->SetChecked(false);
  }
  m_placement->Select(m_placementItems[placement]);
}

// Works like SelectPlacement, but finds the item through its value; a status not in kBurnValues
// changes nothing.
void EObjectPropertiesDialog::SelectBurnStatus(int status) {
  if (m_burnStatus == nullptr) return;
  for (int i = 0; i < kNumBurnStates; ++i) {
    if (kBurnValues[i] != status) continue;
    for (XRadiobutton* item : m_burnItems) {
      if (item != nullptr) item->SetChecked(false);
    }
    m_burnStatus->Select(m_burnItems[i]);
  }
}

// Returns the value of the first checked item, or 0 if none is checked.
int EObjectPropertiesDialog::SelectedBurnStatus() const {
  for (int i = 0; i < kNumBurnStates; ++i) {
    if (m_burnItems[i] != nullptr && m_burnItems[i]->IsChecked()) return kBurnValues[i];
  }
  return 0;
}

// Null empties the dialog. The state saved here is the one Restore goes back to, so calling this
// again for the same object makes its current state the new starting point.
void EObjectPropertiesDialog::SetObject(EGenericObject* object) {
  // 1. The saved state emptied, the object remembered and shown.
  m_savedAnimation = "none";
  m_savedCommands.clear();
  m_savedChildren.clear();
  m_savedLights.clear();
  m_savedFuel.clear();
  m_object = object;
  m_selectedChild = nullptr;
  m_view->SetObject(object);
  // 2. The rows, the children's visibility, the children's and lights'
  // states (and the fire objects' fuel, which the burn status takes).
  FillChildRows();
  FillLightRows();
  FillFireRows();
  RefreshChildVisibility();
  const EPrototype* p = object != nullptr ? object->GetPrototype() : nullptr;
  if (p != nullptr) {
    // Saved in the prototype's order, without ids; Restore pairs flags and children by index.
    for (const auto& child : p->children) m_savedChildren.push_back(object->IsChildEnabled(*child));
  }
  if (object != nullptr) {
    const BLMapTree<int, bool>& states = object->GetLightStates();
    for (auto* n = states.GetFirst(); n != nullptr; n = states.GetNext(n))
      m_savedLights.emplace_back(n->GetKey(), n->GetValue());
    // A null fire object is saved as 0 so that the indexes of m_savedFuel still match.
    const BLArray<EFireObject*>& fires = object->GetFireObjects();
    for (int i = 0; i < fires.GetSize(); ++i)
      m_savedFuel.push_back(fires[i] != nullptr ? fires[i]->GetFuel() : 0.0f);
  }
  const bool hasChildren = p != nullptr && !p->children.empty();
  for (XButton* button : {m_enableAll, m_disableAll}) {
    if (button != nullptr) button->SetActive(hasChildren);
  }
  // 3. The animations.
  if (m_animations != nullptr) {
    m_animations->Clear();
    // Item 0 stands for no animation, so the real ones are numbered from 1 below. The same word is
    // the default of m_savedAnimation, which Restore passes on if the object had no current
    // animation.
    m_animations->AddItem("none", 0);
    m_animations->SetSelected(-1);
  }
  // 4. The object's own settings.
  if (object != nullptr && p != nullptr) {
    if (m_viewLabel != nullptr) {
      m_viewLabel->SetCaption(
          BLString((std::string(p->folder.GetText()) + "/" + p->name.GetText()).c_str()));
    }
    SelectPlacement(object->GetPlacement());
    // Placement by physics can be chosen only if the prototype has a physics object and the object
    // is not a house.
    if (m_placementItems[PLACEMENT_PHYSICS] != nullptr) {
      m_placementItems[PLACEMENT_PHYSICS]->SetActive(p->physicsObject != nullptr &&
                                                     !IsHouse(*object));
    }
    if (m_animations != nullptr) {
      int index = 1;
      for (const auto& entry : p->animations) {
        // Prefers the resolved animation's name and falls back to the prototype's key if there is
        // no resolved entry or its name is empty.
        const EAnimationInfo* info = entry.second != nullptr ? entry.second->Resolve() : nullptr;
        const BLString& name =
            info != nullptr && info->name.Length() > 0 ? info->name : entry.first;
        m_animations->AddItem(name, index++);
      }
      if (EAnimationInfo* current = object->GetCurrentAnimation()) {
        // The name is saved instead of the list key, because SetAnimation takes a name and the
        // list is rebuilt for each object.
        const BLString name = current->Resolve()->name;
        m_animations->SetSelected(m_animations->FindItem(name));
        m_savedAnimation = name;
      }
    }
    m_savedName = object->GetName();
    if (m_name != nullptr) m_name->SetCaption(m_savedName);
    if (m_hideCeiling != nullptr) {
      // The ceiling switch is offered for open houses only, and starts unticked for each object.
      m_hideCeiling->SetVisible(p->type == kOpenHouseKind);
      m_hideCeiling->SetChecked(false);
    }
    m_savedBurnStatus = object->GetBurnStatus();
    SelectBurnStatus(m_savedBurnStatus);
    const ActorType type = object->GetType();
    // For persons and vehicles the burn status is still displayed, but the group is set inactive.
    if (m_burnStatus != nullptr)
      m_burnStatus->SetActive(type != ACTOR_PERSON && type != ACTOR_VEHICLE);
    if (m_enablePhysics != nullptr) {
      // Stricter than the placement test above: a person is excluded even if its prototype has a
      // physics object.
      m_enablePhysics->SetActive(p->physicsObject != nullptr && !IsHouse(*object) &&
                                 type != ACTOR_PERSON);
      m_enablePhysics->SetChecked(object->IsPhysicsOnLoad());
    }
    if (m_frozen != nullptr) m_frozen->SetChecked(object->IsPhysicsFrozen());
  } else if (m_viewLabel != nullptr) {
    m_viewLabel->SetCaption("");
  }
  // 5. The commands, and every command there is.
  FillCommands();
  if (object != nullptr) {
    // The enabled flag is saved with the name, since AssignCommand needs both to rebuild the list.
    for (auto* n = object->GetCommands().GetHead(); n != nullptr; n = n->GetNext())
      m_savedCommands.emplace_back(CommandName(n->GetValue()), n->GetValue().enabled);
  }
  // Filled from the registry at each call, whether or not there is an object.
  if (m_availCommands != nullptr) {
    m_availCommands->Clear();
    const BLMapTree<BLString, ECommandScript*>& commands = GetCommandRegistry()->GetCommands();
    for (auto* n = commands.GetFirst(); n != nullptr; n = commands.GetNext(n))
      m_availCommands->AddItem(n->GetValue()->GetName(), 0);
  }
  // 6. The terrain class, shown for vehicles only; a class the list does
  // not hold shows "none" and stays the object's.
  m_savedTerrainClass = object != nullptr ? object->GetTerrainClass() : 0;
  const bool vehicle = p != nullptr && p->type == kVehicleKind;
  if (m_terrainLabel != nullptr) m_terrainLabel->SetVisible(vehicle);
  if (m_terrainClass != nullptr) {
    m_terrainClass->SetVisible(vehicle);
    if (vehicle) {
      m_terrainClass->Clear();
      int selected = -1;
      int first = -1;
      for (const TerrainClassName& entry : kTerrainClasses) {
        // The list's own key is kept for the selection, as it need not equal the terrain class.
        const int key = m_terrainClass->AddItem(entry.name, entry.value);
        if (first < 0) first = key;
        if (entry.value == m_savedTerrainClass) selected = key;
      }
      // Class 6 selects "Ship". Class 7 matches no entry, so the first one, "none", is selected
      // instead.
      m_terrainClass->SetSelected(selected >= 0 ? selected : first);
    }
  }
}

// Either burnt status gives k = 0, any other k = 1. Fullburned on a fire object with fuel 80 sets
// its smut to 1 and its fuel to 0. Going back to normal clears the smut, but 0 * 1 leaves the fuel
// at 0, so only the amounts in m_savedFuel can bring it back.
void EObjectPropertiesDialog::ApplyBurnStatus(int status) {
  if (m_object == nullptr) return;
  m_object->SetBurnStatus(static_cast<ObjectBurnStatus>(status), false);
  const float k = status == OBS_HALFBURNED || status == OBS_FULLBURNED ? 0.0f : 1.0f;
  BLArray<EFireObject*>& fires = m_object->GetFireObjects();
  for (int i = 0; i < fires.GetSize(); ++i) {
    if (fires[i] == nullptr) continue;
    fires[i]->SetSmutIntensity(1.0f - k);
    fires[i]->SetFuel(fires[i]->GetFuel() * k);
  }
  if (status != OBS_FULLBURNED) m_object->ApplyShaderEffect(nullptr, nullptr);
  m_object->ApplyChildBurnShading(1.0f - k);
}

// Must run before SetObject(nullptr), which empties the saved state. Placement, physics and fire
// switches are not touched here, because edits to them reach the object only through Apply.
void EObjectPropertiesDialog::Restore() {
  if (m_object == nullptr) return;
  // 1. Animation, name and terrain class.
  m_object->SetAnimation(m_savedAnimation, true, false);
  m_object->SetName(m_savedName);
  m_object->SetTerrainClass(m_savedTerrainClass);
  // 2. The commands in their saved order.
  std::vector<BLString> assigned;
  // The names are copied out first, since removing commands during this walk would change the list
  // being walked. Removing all and assigning again also undoes any reordering.
  for (auto* n = m_object->GetCommands().GetHead(); n != nullptr; n = n->GetNext())
    assigned.emplace_back(CommandName(n->GetValue()));
  for (const BLString& name : assigned) m_object->RemoveCommand(name);
  for (const auto& command : m_savedCommands)
    m_object->AssignCommand(command.first, command.second);
  // 3. Children and lights.
  const EPrototype* p = m_object->GetPrototype();
  if (p != nullptr) {
    // Flags were saved by position, so both lengths limit the loop.
    for (size_t i = 0; i < p->children.size() && i < m_savedChildren.size(); ++i)
      m_object->SetChildEnabled(p->children[i]->id, m_savedChildren[i]);
  }
  for (const auto& light : m_savedLights) m_object->SetLightEnabled(light.first, light.second);
  // 4. The burn status, then the fuel it took; a burn status that changes
  // stops the animation, which plays again.
  const bool burnChanges = m_object->GetBurnStatus() != m_savedBurnStatus;
  // The comparison above has to be made first, as the two values would be equal after this call.
  ApplyBurnStatus(m_savedBurnStatus);
  BLArray<EFireObject*>& fires = m_object->GetFireObjects();
  // Has to follow ApplyBurnStatus, which multiplies the fuel by 0 for a burnt status and would
  // wipe out the restored amounts.
  for (int i = 0; i < fires.GetSize() && static_cast<size_t>(i) < m_savedFuel.size(); ++i) {
    if (fires[i] != nullptr) fires[i]->SetFuel(m_savedFuel[static_cast<size_t>(i)]);
  }
  if (burnChanges) m_object->SetAnimation(m_savedAnimation, true, false);
}

// Carries over the settings that the controls alone have held until now. It reads the radio
// buttons, checkboxes and fire rows, so it must run while they still show this object.
void EObjectPropertiesDialog::Apply() {
  if (m_object == nullptr) return;
  if (m_enablePhysics != nullptr) m_object->SetPhysicsOnLoad(m_enablePhysics->IsChecked());
  if (m_frozen != nullptr) m_object->SetPhysicsFrozen(m_frozen->IsChecked());
  for (int i = 0; i < kNumPlacements; ++i) {
    // The first checked item decides and ends the loop; if none is checked, the placement stays as
    // it is.
    if (m_placementItems[i] == nullptr || !m_placementItems[i]->IsChecked()) continue;
    m_object->SetPlacementDirty(true);
    m_object->SetPlacement(static_cast<FloorPlacement>(i));
    // The body is frozen only if one is being simulated; the test also guards the pointer used
    // next.
    if (i == PLACEMENT_PHYSICS && m_object->HasSimulatedPhysicsBody())
      m_object->GetPhysicsObject()->Freeze(true);
    break;
  }
  // Asks the object and not the radio buttons, so the simulation also follows a placement that was
  // left unchanged.
  if (m_object->GetPlacement() == PLACEMENT_PHYSICS) {
    m_object->EnablePhysicsSimulation(false, true);
  } else {
    m_object->DisablePhysicsSimulation(false);
  }
  BLArray<EFireObject*>& fires = m_object->GetFireObjects();
  for (int i = 0; i < fires.GetSize(); ++i) {
    // Row i belongs to fire object i. One that has no row, for instance because it was added after
    // the list was filled, is left alone.
    if (fires[i] == nullptr || m_fireList == nullptr || i >= m_fireList->GetRowCount()) continue;
    const bool active = IsChecked(*m_fireList, i, 0);
    const bool burning = IsChecked(*m_fireList, i, 1);
    fires[i]->SetActive(active);
    // Burning takes both ticks: with "B" ticked but "A" not, the fire object is made inactive and
    // stopped.
    if (active && burning) {
      fires[i]->Burn();
    } else {
      fires[i]->StopBurning();
    }
  }
}

// Swaps the selected command with its neighbour, step being -1 for up and 1 for down. With three
// commands, row 1 moved down swaps 1 and 2 and the selection goes to row 2; row 0 up gives -1 and
// row 2 down gives 3, and both are refused.
void EObjectPropertiesDialog::MoveCommand(int step) {
  if (m_object == nullptr || m_commandList == nullptr) return;
  const int key = m_commandList->GetSelected();
  if (key < 0) return;
  const int row = m_commandList->GetSelectedRow();
  const int count = m_commandList->GetItemCount();
  const int other = row + step;
  if (other < 0 || other >= count || !m_object->SwapCommands(row, other)) return;
  FillCommands();
  // FillCommands has cleared and refilled the list, so the selection is set again and follows the
  // moved command.
  m_commandList->SetSelectedRow(other);
}

void EObjectPropertiesDialog::SetAllChildren(bool enabled) {
  if (m_object == nullptr) return;
  const EPrototype* p = m_object->GetPrototype();
  if (p == nullptr) return;
  for (const auto& child : p->children) m_object->SetChildEnabled(child->id, enabled);
  if (enabled) {
    const int status = SelectedBurnStatus();
    if (status == OBS_HALFBURNED) m_object->ApplyChildBurnShading(kHalfBurnShading);
    if (status == OBS_FULLBURNED) m_object->ApplyChildBurnShading(kFullBurnShading);
  }
  // The rows are rebuilt to show the new ticks. The selection is dropped before the view is
  // refreshed, as a selected child would stay visible even after all were disabled.
  FillChildRows();
  m_selectedChild = nullptr;
  RefreshChildVisibility();
}

bool EObjectPropertiesDialog::OnClick(XControl* sender) {
  // Tested first because a control missing from the layout is a null pointer, and a null sender
  // would match it.
  if (sender == nullptr) return true;
  if (sender == m_ok) {
    Show(false);
    // Apply reads the controls and needs the object; SetObject(nullptr) clears the fire rows and
    // drops the object, so it comes last.
    Apply();
    SetObject(nullptr);
    return true;
  }
  if (sender == m_cancel) {
    Show(false);
    Restore();
    SetObject(nullptr);
    return true;
  }
  if (sender == m_traitsButton) {
    if (m_traits != nullptr && m_object != nullptr) m_traits->Open(m_object);
    return true;
  }
  if (sender == m_hideCeiling) {
    const auto* house = m_object != nullptr
                            ? dynamic_cast<const EHousePrototype*>(m_object->GetPrototype())
                            : nullptr;
    // Affects the drawing in the view only; the object itself is not changed, so there is nothing
    // to restore.
    if (house != nullptr && house->ceiling != nullptr)
      m_view->SetChildVisible(house->ceiling.get(), !m_hideCeiling->IsChecked());
    return true;
  }
  // The branches below use the object without a test of their own. Ok and Cancel stand above this
  // line so that the dialog can be closed without an object.
  if (m_object == nullptr) return true;
  if (sender == m_addCommand && m_availCommands != nullptr && m_commandList != nullptr) {
    const int key = m_availCommands->GetSelected();
    const char* name = key >= 0 ? m_availCommands->GetItemText(key) : nullptr;
    // A command is assigned once at most, which matters because commands are removed by name.
    if (name != nullptr && !m_object->HasCommand(name)) {
      m_object->AssignCommand(name, true);
      const int added = m_commandList->AddItem(name, m_commandList->GetItemCount());
      m_commandList->SetSelected(added);
    }
    return true;
  }
  if (sender == m_removeCommand && m_commandList != nullptr) {
    const int key = m_commandList->GetSelected();
    if (const XListbox::Item* item = key >= 0 ? m_commandList->GetItem(key) : nullptr) {
      // The object is told first, because the item and its text belong to the list and are not to
      // be used after RemoveItem.
      m_object->RemoveCommand(item->text);
      m_commandList->RemoveItem(key);
    }
    return true;
  }
  if (sender == m_commandUp) {
    MoveCommand(-1);
    return true;
  }
  if (sender == m_commandDown) {
    MoveCommand(1);
    return true;
  }
  if (sender == m_enableAll || sender == m_disableAll) {
    SetAllChildren(sender == m_enableAll);
    return true;
  }
  if (sender == m_burnStatus) {
    ApplyBurnStatus(SelectedBurnStatus());
    return true;
  }
  int row = -1;
  int column = -1;
  if (m_childList != nullptr && m_childList->FindCell(sender, &row, &column)) {
    // A click in any cell of the row selects the child, so clicking the name of a disabled child
    // makes it visible in the view. A click in the first column also switches the child on or off.
    m_selectedChild = ChildAt(row);
    if (column == 0 && m_selectedChild != nullptr) {
      const bool ticked = IsChecked(*m_childList, row, 0);
      m_object->SetChildEnabled(m_selectedChild->id, ticked);
      if (ticked) {
        m_childList->SetSelection(row, column);
      } else {
        // A child just switched off must not stay selected, since RefreshChildVisibility would go
        // on drawing it.
        m_selectedChild = nullptr;
        m_childList->SetSelection(-1, -1);
      }
    }
    RefreshChildVisibility();
    return true;
  }
  if (m_lightsList != nullptr && m_lightsList->FindCell(sender, &row, &column)) {
    // Only the tick column counts, and the row is translated to the light's id.
    if (column == 0 && row < static_cast<int>(m_lightRows.size()))
      m_object->SetLightEnabled(m_lightRows[static_cast<size_t>(row)],
                                IsChecked(*m_lightsList, row, 0));
    return true;
  }
  // Ticks in the fire list and the physics boxes and the placement buttons end here without
  // effect; Apply reads them on Ok.
  return true;
}

// Handles edits that take effect on the object at once. The value is used for the animation list
// only, as the key of the chosen item; the other branches ask their control.
void EObjectPropertiesDialog::OnChange(XControl* sender, int value) {
  if (m_object == nullptr || sender == nullptr) return;
  if (sender == m_animations) {
    if (const XListbox::Item* item = m_animations->GetItem(value))
      m_object->SetAnimation(item->text, true, false);
  } else if (sender == m_name) {
    m_object->SetName(m_name->GetCaption());
  } else if (sender == m_childList) {
    // With no row selected ChildAt gives null, which clears the highlight.
    m_selectedChild = ChildAt(m_childList->GetSelectedRow());
    RefreshChildVisibility();
  } else if (sender == m_terrainClass) {
    const EPrototype* p = m_object->GetPrototype();
    const int key = m_terrainClass->GetSelected();
    // The item's data holds the terrain class, so choosing "Airplane" passes on 8 and not its row.
    // A negative key means nothing is selected.
    if (p != nullptr && (p->type == kPersonKind || p->type == kVehicleKind) && key >= 0)
      m_object->SetTerrainClass(m_terrainClass->GetItemData(key));
  }
}

bool EObjectPropertiesDialog::OnEvent(const XEvent& event) {
  switch (event.type) {
    case XN_CLICKED:
      return OnClick(event.sender);
    case XN_CHANGED:
      // The argument is read as a number for change events only; clicks pass on just their sender.
      OnChange(event.sender, event.a.Int());
      return true;
    default:
      return false;
  }
}

void EObjectPropertiesDialog::UpdateView() {
  m_view->Update();
}
