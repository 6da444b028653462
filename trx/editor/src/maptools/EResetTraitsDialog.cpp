/*
 * Compares placed objects with their prototypes one trait at a time and can set the trait back. A
 * table row holds a trait's object kinds, its flag bits and three functions: a test for "switched
 * on", a test for "differs from the prototype" and the reset. The chosen row of the drop list is
 * the index into that table. SelectWith replaces the scene's selection with the objects that pass
 * one of the tests, and ResetSelected runs the row's reset over whatever is selected. The scene
 * owns the selection; the list box is a copy that RefreshSelection rebuilds. Buttons, the menu
 * item and Ctrl shortcuts lead to the same methods.
 */
#include "editor/maptools/EResetTraitsDialog.h"

#include <string>
#include <vector>

#include "baselib/text/BLString.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "world/actors/ActorType.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"

namespace {

// One bit per kind, so that a row can name several. Objects and vehicles together are 5; a person
// has bit 2, and 2 & 5 is 0, so such a row passes persons over.
constexpr int kObjects = 1;
constexpr int kPersons = 2;
constexpr int kVehicles = 4;
constexpr int kHouses = 8;
constexpr int kAllKinds = kObjects | kPersons | kVehicles | kHouses;
// The equipment bits of the flag word (16 to 27).
constexpr uint32_t kEquipmentBits = 0x0FFF0000u;
// The flag bit that lets persons walk over an object; it has no name.
constexpr uint32_t kWalkableBit = 0x4000u;
constexpr float kLifeDrain = 2.0f;

// The kind bit of a game object's actor type; 0 for other actors.
int KindOf(ActorType type) {
  switch (type) {
    case ACTOR_OBJECT:
      return kObjects;
    case ACTOR_PERSON:
      return kPersons;
    case ACTOR_VEHICLE:
      return kVehicles;
    case ACTOR_HOUSE:
    case ACTOR_OPEN_HOUSE:
      return kHouses;
    default:
      return 0;
  }
}

// The actor as a game object with a prototype; null otherwise.
EGenericObject* AsObjectWithPrototype(EActor* actor) {
  if (actor == nullptr || !IsGameObjectType(actor->GetType())) return nullptr;
  auto* object = static_cast<EGenericObject*>(actor);
  return object->GetPrototype() != nullptr ? object : nullptr;
}

// Null for other objects, so the person functions below can be called with any game object.
const EPerson* AsPerson(const EGenericObject& object) {
  return object.GetType() == ACTOR_PERSON ? static_cast<const EPerson*>(&object) : nullptr;
}
EPerson* AsPerson(EGenericObject& object) {
  return object.GetType() == ACTOR_PERSON ? static_cast<EPerson*>(&object) : nullptr;
}
const EPersonPrototype* AsPersonPrototype(const EPrototype& prototype) {
  return dynamic_cast<const EPersonPrototype*>(&prototype);
}

using Object = const EGenericObject&;
using Prototype = const EPrototype&;
using Trait = const EResetTrait&;

// --- Placement ---
bool PlacementOn(Trait, Object o, Prototype) {
  return o.GetPlacement() != 0;
}
bool PlacementDiffers(Trait, Object o, Prototype p) {
  // The prototype holds its placement as a plain number, so the object's enum value is converted
  // before comparing.
  return static_cast<int>(o.GetPlacement()) != p.placement;
}
void PlacementReset(Trait, EGenericObject& o, Prototype p) {
  o.SetPlacement(static_cast<FloorPlacement>(p.placement));
}

// --- Physics: only a prototype with a physics description counts ---
bool PhysicsOn(Trait, Object o, Prototype) {
  return o.IsPhysicsOnLoad();
}
bool PhysicsDiffers(Trait, Object o, Prototype p) {
  // Without a physics description there is nothing to compare with: the object does not count as
  // different, and the reset leaves it alone.
  return p.physicsObject != nullptr && p.physicsObject->enabled != o.IsPhysicsOnLoad();
}
void PhysicsReset(Trait, EGenericObject& o, Prototype p) {
  if (p.physicsObject != nullptr) o.SetPhysicsOnLoad(p.physicsObject->enabled);
}

// --- Assigned commands, by name without case ---
std::vector<BLString> AssignedCommandNames(Object o) {
  std::vector<BLString> names;
  for (auto* node = o.GetCommands().GetHead(); node != nullptr; node = node->GetNext()) {
    const char* name = EGenericObject::GetCommandName(node->GetValue().command);
    // A command without a name is kept as an empty string, so the number of names still equals the
    // number of assigned commands.
    names.emplace_back(name != nullptr ? name : "");
  }
  return names;
}
bool CommandsOn(Trait, Object o, Prototype) {
  return o.GetCommands().GetCount() > 0;
}
bool CommandsDiffer(Trait, Object o, Prototype p) {
  const std::vector<BLString> assigned = AssignedCommandNames(o);
  // Unequal counts settle it at once. Otherwise each assigned name is looked up among the
  // prototype's, so a different order alone is not a difference.
  if (assigned.size() != p.commands.size()) return true;
  for (const BLString& name : assigned) {
    bool found = false;
    for (const BLString& own : p.commands)
      found = found || BLStrICmp(own.GetText(), name.GetText()) == 0;
    if (!found) return true;
  }
  return false;
}
void CommandsReset(Trait, EGenericObject& o, Prototype p) {
  // The loop runs over a list of names made beforehand, so removing commands does not disturb the
  // list being walked.
  for (const BLString& name : AssignedCommandNames(o)) o.RemoveCommand(name.GetText());
  for (const BLString& name : p.commands) o.AssignCommand(name.GetText(), true);
}

// --- Flag rows: the row's bits ---
bool FlagOn(Trait t, Object o, Prototype) {
  // For a row with several bits, one set bit is enough to count as switched on.
  return (o.GetObjectFlags() & t.bits) != 0;
}
bool FlagDiffers(Trait t, Object o, Prototype p) {
  // Compares the row's bits alone; differences in other flags do not matter here.
  return (o.GetObjectFlags() & t.bits) != (static_cast<uint32_t>(p.flags) & t.bits);
}
void FlagReset(Trait t, EGenericObject& o, Prototype p) {
  // Suits rows of a single bit. With several bits in the row, one bit set in the prototype would
  // switch on all of them, which is why the equipment row has a reset of its own.
  if ((static_cast<uint32_t>(p.flags) & t.bits) != 0) {
    o.SetFlag(t.bits);
  } else {
    o.ClearFlag(t.bits);
  }
}
// The equipment bits together, the others kept.
void EquipmentReset(Trait t, EGenericObject& o, Prototype p) {
  // With object flags 0x01200005 and prototype flags 0x00400001 the result is 0x00400005: the low
  // bits 5 stay the object's own, and the equipment part comes from the prototype.
  o.SetFlags((o.GetObjectFlags() & ~t.bits) | (static_cast<uint32_t>(p.flags) & t.bits));
}

// --- Person traits; other objects never pass and are not changed ---
bool RoleOn(Trait, Object o, Prototype) {
  // "Switched on" means the squad role here; a person with another role does not pass.
  const EPerson* person = AsPerson(o);
  return person != nullptr && person->GetRole() == ROLE_SQUAD;
}
bool RoleDiffers(Trait, Object o, Prototype p) {
  const EPerson* person = AsPerson(o);
  const EPersonPrototype* own = AsPersonPrototype(p);
  // Both the object and its prototype must be of the person type, otherwise there is no role to
  // compare.
  return person != nullptr && own != nullptr && person->GetRole() != own->role;
}
void RoleReset(Trait, EGenericObject& o, Prototype p) {
  EPerson* person = AsPerson(o);
  const EPersonPrototype* own = AsPersonPrototype(p);
  if (person != nullptr && own != nullptr)
    person->SetRole(static_cast<PersonRole>(own->role), false);
}
bool ResistanceOn(Trait, Object o, Prototype) {
  const EPerson* person = AsPerson(o);
  if (person == nullptr) return false;
  // One resistance above zero is enough to count as switched on.
  for (int i = 0; i < kInjuryReasonCount; ++i) {
    if (person->GetResistance(static_cast<InjuryReason>(i)) > 0.0f) return true;
  }
  return false;
}
bool ResistanceDiffers(Trait, Object o, Prototype p) {
  const EPerson* person = AsPerson(o);
  const EPersonPrototype* own = AsPersonPrototype(p);
  if (person == nullptr || own == nullptr) return false;
  for (int i = 0; i < kInjuryReasonCount; ++i) {
    // An exact comparison: one reason whose value is not the prototype's makes the person
    // different.
    if (person->GetResistance(static_cast<InjuryReason>(i)) != own->resistance[i]) return true;
  }
  return false;
}
void ResistanceReset(Trait, EGenericObject& o, Prototype p) {
  EPerson* person = AsPerson(o);
  const EPersonPrototype* own = AsPersonPrototype(p);
  if (person == nullptr || own == nullptr) return;
  for (int i = 0; i < kInjuryReasonCount; ++i)
    person->SetResistance(static_cast<InjuryReason>(i), own->resistance[i]);
}

// --- Terrain class: never switched on; only vehicles are reset ---
bool Never(Trait, Object, Prototype) {
  // With this test "select activated" leaves an empty selection, because SelectWith clears the old
  // one before it tests.
  return false;
}
bool TerrainDiffers(Trait, Object o, Prototype p) {
  return o.GetTerrainClass() != p.terrainClass;
}
void TerrainReset(Trait, EGenericObject& o, Prototype p) {
  // The difference test takes in other kinds too, but they keep their terrain class when reset.
  if (o.GetType() == ACTOR_VEHICLE) o.SetTerrainClass(p.terrainClass);
}

// --- The playing animation ("none" without one) ---
BLString PlayingAnimation(Object o) {
  EAnimationInfo* current = o.GetCurrentAnimation();
  return current != nullptr ? current->Resolve()->name : BLString("none");
}
bool AnimationOn(Trait, Object o, Prototype) {
  return o.GetCurrentAnimation() != nullptr;
}
bool AnimationDiffers(Trait, Object o, Prototype p) {
  // An object without an animation counts as playing "none", so it matches a prototype whose
  // default animation has that name. Case is ignored.
  return BLStrICmp(PlayingAnimation(o).GetText(), p.defaultAnimation.GetText()) != 0;
}
void AnimationReset(Trait, EGenericObject& o, Prototype p) {
  o.SetAnimation(p.defaultAnimation, true, false);
}

// --- Civilians' behaviour: the reset acts on every civilian ---
bool IsCivilianWith(Object o, int behaviour) {
  const EPerson* person = AsPerson(o);
  return person != nullptr && person->GetRole() == ROLE_CIVILIAN &&
         person->GetBehaviour() == behaviour;
}
bool NormalCivilian(Trait, Object o, Prototype) {
  // Used for both tests of its row: either button selects the normal civilians, which are the ones
  // the row is meant to turn into gazers. The row for the other direction is built the same way.
  return IsCivilianWith(o, BEHAVIOUR_CIVILIAN_NORMAL);
}
bool GazingCivilian(Trait, Object o, Prototype) {
  return IsCivilianWith(o, BEHAVIOUR_CIVILIAN_GAZER);
}
void SetCivilianBehaviour(EGenericObject& o, int behaviour) {
  EPerson* person = AsPerson(o);
  // The role is checked again because the selection may hold other persons by the time of the
  // reset. The present behaviour is not looked at.
  if (person != nullptr && person->GetRole() == ROLE_CIVILIAN) person->SetBehaviour(behaviour);
}
void ToGazer(Trait, EGenericObject& o, Prototype) {
  SetCivilianBehaviour(o, BEHAVIOUR_CIVILIAN_GAZER);
}
void ToNormal(Trait, EGenericObject& o, Prototype) {
  SetCivilianBehaviour(o, BEHAVIOUR_CIVILIAN_NORMAL);
}

// --- Life drains: exactly 2.0 ---
bool InjuredDrainIsTwo(Trait, Object o, Prototype) {
  const EPerson* person = AsPerson(o);
  // An exact comparison works here because 2.0 has an exact float form and the reset writes the
  // same constant.
  return person != nullptr && person->GetInjuredLifeDrain() == kLifeDrain;
}
bool InjuredDrainIsNotTwo(Trait, Object o, Prototype) {
  const EPerson* person = AsPerson(o);
  return person != nullptr && person->GetInjuredLifeDrain() != kLifeDrain;
}
void InjuredDrainReset(Trait, EGenericObject& o, Prototype) {
  if (EPerson* person = AsPerson(o)) person->SetInjuredLifeDrain(kLifeDrain);
}
bool ContaminationDrainIsTwo(Trait, Object o, Prototype) {
  const EPerson* person = AsPerson(o);
  return person != nullptr && person->GetContaminationLifeDrain() == kLifeDrain;
}
bool ContaminationDrainIsNotTwo(Trait, Object o, Prototype) {
  const EPerson* person = AsPerson(o);
  return person != nullptr && person->GetContaminationLifeDrain() != kLifeDrain;
}
void ContaminationDrainReset(Trait, EGenericObject& o, Prototype) {
  if (EPerson* person = AsPerson(o)) person->SetContaminatedLifeDrain(kLifeDrain);
}

// Builds a row whose three functions all work from the given bit, so a new flag needs a table line
// and no code.
EResetTrait FlagRow(int kinds, const char* name, uint32_t bit) {
  return EResetTrait{kinds, name, bit, FlagOn, FlagDiffers, FlagReset};
}

// The position in this table is the trait's index: the constructor stores it as the item's data in
// the drop list and GetChosenTrait reads it back. The table and kTraitCount have to change
// together.
const EResetTrait kTraits[EResetTraitsDialog::kTraitCount] = {
    {kAllKinds, "Placement", 0, PlacementOn, PlacementDiffers, PlacementReset},
    {kAllKinds, "Physics enabled", 0, PhysicsOn, PhysicsDiffers, PhysicsReset},
    {kAllKinds, "Assigned Commands", 0, CommandsOn, CommandsDiffer, CommandsReset},
    FlagRow(kAllKinds, "Flag: Usable", OF_USABLE),
    FlagRow(kObjects | kPersons, "Flag: Portable", OF_PORTABLE),
    FlagRow(kObjects | kVehicles, "Flag: Transportable", OF_TRANSPORTABLE),
    FlagRow(kObjects, "Flag: Pullable", OF_PULLABLE),
    FlagRow(kObjects | kVehicles | kHouses, "Flag: Coolable", OF_COOLABLE),
    FlagRow(kObjects | kVehicles, "Flag: Shootable", OF_SHOOTABLE),
    FlagRow(kObjects, "Flag: Cutable", OF_CUTABLE),
    FlagRow(kObjects | kHouses, "Flag: Usable with Megaphone", OF_USABLE_WITH_MEGAPHONE),
    FlagRow(kObjects | kVehicles, "Flag: Recoverable", OF_RECOVERABLE),
    FlagRow(kObjects, "Flag: Flotsam", OF_FLOTSAM),
    FlagRow(kHouses, "Flag: Locked", OF_LOCKED),
    FlagRow(kHouses, "Flag: Accessible", OF_ACCESSIBLE),
    {kObjects, "Contained Equipment", kEquipmentBits, FlagOn, FlagDiffers, EquipmentReset},
    {kPersons, "Person Role", 0, RoleOn, RoleDiffers, RoleReset},
    {kPersons, "Resistance", 0, ResistanceOn, ResistanceDiffers, ResistanceReset},
    {kAllKinds, "Terrain Class", 0, Never, TerrainDiffers, TerrainReset},
    {kAllKinds, "Current Animation", 0, AnimationOn, AnimationDiffers, AnimationReset},
    {kPersons, "Civil: Normal to Gazer", 0, NormalCivilian, NormalCivilian, ToGazer},
    {kPersons, "Civil: Gazer to Normal", 0, GazingCivilian, GazingCivilian, ToNormal},
    {kPersons, "Injured Life Drain", 0, InjuredDrainIsTwo, InjuredDrainIsNotTwo, InjuredDrainReset},
    {kPersons, "Contamination Life Drain", 0, ContaminationDrainIsTwo, ContaminationDrainIsNotTwo,
     ContaminationDrainReset},
    FlagRow(kObjects, "Flag: Walkable", kWalkableBit),
};

}  // namespace

const EResetTrait* EResetTraitsDialog::GetTraits() {
  return kTraits;
}

EResetTraitsDialog::EResetTraitsDialog(XMenu* editMenu) {
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kWindowFlags);
  if (editMenu != nullptr) {
    m_item = editMenu->AddItem(kMenuItem);
    // The item reports its clicks to this dialog, where OnEvent knows it by m_item.
    if (m_item != nullptr) m_item->SetEventHandler(this);
  }
  m_traits = m_dialog.GetControlOf<XDropList>("TraitsList");
  m_selectDifferent = m_dialog.GetControlOf<XButton>("SelectDifferent");
  m_reset = m_dialog.GetControlOf<XButton>("ResetToPrototype");
  m_selectActivated = m_dialog.GetControlOf<XButton>("SelectActivated");
  m_selection = m_dialog.GetControlOf<XListbox>("SelectionList");
  m_remove = m_dialog.GetControlOf<XButton>("RemoveFromSelection");
  if (m_traits != nullptr) {
    m_traits->Clear();
    // The items carry their table index as data, so a trait is found by that and not by its row or
    // key.
    for (int i = 0; i < kTraitCount; ++i) m_traits->AddItem(kTraits[i].name, i);
  }
}

EResetTraitsDialog::~EResetTraitsDialog() = default;

bool EResetTraitsDialog::IsVisible() const {
  XWindow* window = GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

void EResetTraitsDialog::Show() {
  ShowEditorWindow(GetWindow(), true);
  // The selection may have changed while the window was hidden, so the list is rebuilt on showing.
  RefreshSelection();
}

void EResetTraitsDialog::Hide() {
  ShowEditorWindow(GetWindow(), false);
}

void EResetTraitsDialog::Toggle() {
  if (IsVisible()) {
    Hide();
  } else {
    Show();
  }
}

// Goes from the selected key to the item's data and checks it against the table. The result is a
// valid index into kTraits or -1, and callers test for a negative value before they use it.
int EResetTraitsDialog::GetChosenTrait() const {
  if (m_traits == nullptr) return -1;
  const int key = m_traits->GetSelected();
  if (key < 0) return -1;
  const int index = m_traits->GetItemData(key);
  return index >= 0 && index < kTraitCount ? index : -1;
}

// Lists the selected game objects that have a prototype as "prototype name (object name)". The
// item's data is the object's ID and not a pointer, so an entry stays harmless if its object goes
// away.
void EResetTraitsDialog::RefreshSelection() {
  if (m_selection == nullptr) return;
  m_selection->Clear();
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  for (EActor* actor : scene->GetSelection()) {
    EGenericObject* object = AsObjectWithPrototype(actor);
    if (object == nullptr) continue;
    m_selection->AddItem(
        BLString("%s (%s)", object->GetPrototype()->name.GetText(), object->GetName().GetText()),
        object->GetID());
  }
  m_selection->Sort(1);
}

// Both select buttons come through here. The argument is a pointer to one of the row's two test
// fields, which lets one loop serve either question.
void EResetTraitsDialog::SelectWith(EResetTrait::Test EResetTrait::*test) {
  const int index = GetChosenTrait();
  EScene* scene = EScene::GetInstance();
  if (index < 0 || scene == nullptr) return;
  const EResetTrait& trait = kTraits[index];
  // Done after the checks above, so without a chosen trait the old selection survives.
  scene->ClearSelection();
  const EScene::ActorMap& objects = scene->GetGameObjects();
  for (auto* node = objects.GetFirst(); node != nullptr; node = objects.GetNext(node)) {
    EGenericObject* object = AsObjectWithPrototype(node->GetValue());
    // Skips objects without a prototype and kinds the row does not cover.
    if (object == nullptr || (KindOf(object->GetType()) & trait.kinds) == 0) continue;
    if ((trait.*test)(trait, *object, *object->GetPrototype())) scene->Select(object);
  }
  RefreshSelection();
}

void EResetTraitsDialog::SelectDifferent() {
  SelectWith(&EResetTrait::differs);
}

void EResetTraitsDialog::SelectActivated() {
  SelectWith(&EResetTrait::switchedOn);
}

void EResetTraitsDialog::ResetSelected() {
  const int index = GetChosenTrait();
  EScene* scene = EScene::GetInstance();
  if (index < 0 || scene == nullptr) return;
  const EResetTrait& trait = kTraits[index];
  // A reset may change the selection (a role change); the walk goes over a
  // copy.
  const std::vector<EActor*> selection = scene->GetSelection();
  for (EActor* actor : selection) {
    EGenericObject* object = AsObjectWithPrototype(actor);
    // The row's kinds are not consulted here, so a reset function can meet any selected object
    // that has a prototype and has to check the type itself where that matters, as the person and
    // terrain resets do.
    if (object != nullptr) trait.reset(trait, *object, *object->GetPrototype());
  }
}

// Takes one object out of the scene's selection and out of the list. The object itself stays in
// the scene.
void EResetTraitsDialog::RemoveChosenEntry() {
  if (m_selection == nullptr) return;
  const int key = m_selection->GetSelected();
  if (key < 0) return;
  EScene* scene = EScene::GetInstance();
  // The actor is null when its ID is no longer known; the list entry is removed all the same.
  EActor* actor = scene != nullptr ? scene->GetActor(m_selection->GetItemData(key)) : nullptr;
  if (actor != nullptr) scene->Deselect(actor);
  m_selection->RemoveItem(key);
}

bool EResetTraitsDialog::OnKey(int virtualKey) {
  // The shortcuts need Ctrl; without it the key is left for others to handle.
  if (!IsModifierHeld(kModifierCtrl)) return false;
  switch (virtualKey) {
    case kKeyPrevious:
    case kKeyNext: {
      if (m_traits == nullptr || m_traits->GetItemCount() == 0) return true;
      const int count = m_traits->GetItemCount();
      // Stays -1 when nothing is selected. The steps below then lead to the last row for
      // "previous" and to the first for "next".
      int row = -1;
      for (int r = 0; r < count; ++r) {
        if (m_traits->KeyAtRow(r) == m_traits->GetSelected()) row = r;
      }
      if (virtualKey == kKeyPrevious) {
        // Both directions wrap round. In a list of 25 rows, "previous" goes from row 0 to 24, and
        // "next" goes from 24 to 0.
        row = row <= 0 ? count - 1 : row - 1;
      } else {
        row = row < 0 || row >= count - 1 ? 0 : row + 1;
      }
      m_traits->SetSelectedRow(row);
      return true;
    }
    case kKeySelect:
      SelectDifferent();
      return true;
    case kKeyReset:
      ResetSelected();
      return true;
    default:
      return false;
  }
}

bool EResetTraitsDialog::OnEvent(const XEvent& event) {
  XWindow* window = GetWindow();
  // The window's own hide button arrives as an event from the window itself. The window is visible
  // then, so Toggle hides it.
  if (event.type == editor_event::kHideClicked && window != nullptr && event.sender == window) {
    Toggle();
    return true;
  }
  if (event.type == editor_event::kKeyDown) return OnKey(event.a.Int());
  // From here on just clicks count. They are told apart by their sender, and a click from an
  // unknown one is reported as not handled.
  if (event.type != editor_event::kClicked || event.sender == nullptr) return false;
  if (event.sender == m_item) {
    Toggle();
  } else if (event.sender == m_selectDifferent) {
    SelectDifferent();
  } else if (event.sender == m_selectActivated) {
    SelectActivated();
  } else if (event.sender == m_reset) {
    ResetSelected();
  } else if (event.sender == m_remove) {
    RemoveChosenEntry();
  } else {
    return false;
  }
  return true;
}
