/*
 * Copies the selected game objects into in-memory records and later builds new objects from those
 * records. Copy turns each selected object into an EObjectCopy holding its prototype, transform,
 * switches, commands and state, with an extra part for a person or a vehicle. Paste reads the
 * records without changing them, so one copy can be pasted repeatedly. It creates each object from
 * its prototype, applies the record, and moves the whole group so that its centre lands on the
 * floor point at the middle of the screen. The new objects end up as the selection, and their
 * creation goes to the undo history as one group.
 */
#include "editor/clipboard/EObjectClipboard.h"

#include <algorithm>
#include <cstring>

#include "baselib/files/BLFile.h"
#include "editor/undo/EObjectUndo.h"
#include "editor/undo/EUndoGroup.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "environment/fire/EFireObject.h"
#include "objects/children/ELight.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

namespace {

// The version of the role block the map files write now; the role copy is
// such a block.
constexpr int kRoleBlockVersion = 256;

// The roles write and read their settings through a file; this one keeps
// them in memory.
class MemoryFile : public BLFile {
 public:
  // The vector is held by reference, so it must outlive the file. With no path to open, the error
  // state and size are set here by hand.
  explicit MemoryFile(std::vector<uint8_t>& bytes, int mode)
      : BLFile(nullptr, mode), m_bytes(bytes) {
    SetError(false);
    SetSize(static_cast<int>(bytes.size()));
  }
  // The bytes belong to the caller, so there is nothing to close or flush.
  void Close() override {}
  // Hands out at most the bytes left after the position and returns how many that was. With 10
  // bytes and the position at 8, a read of 4 copies 2 and returns 2; the next one returns 0 and
  // leaves the buffer alone.
  int Read(void* buffer, int count) override {
    const int left = static_cast<int>(m_bytes.size()) - m_at;
    const int n = std::max(0, std::min(count, left));
    if (n > 0) std::memcpy(buffer, m_bytes.data() + m_at, static_cast<size_t>(n));
    m_at += n;
    return n;
  }
  // Data goes on the end of the vector wherever the position was, and the position then moves to
  // the new end. The size is updated with it, so the base class agrees with the vector.
  int Write(const void* data, int count) override {
    if (count <= 0) return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    m_at = static_cast<int>(m_bytes.size());
    SetSize(m_at);
    return count;
  }
  // Origin 0 counts from the start, 1 from the end, and other values from the current position.
  // The result is clamped to the data: with 10 bytes, Seek(-4, 1) gives 6 and Seek(5, 1) gives 10.
  int Seek(int offset, int origin) override {
    const int base = origin == 0 ? 0 : origin == 1 ? static_cast<int>(m_bytes.size()) : m_at;
    m_at = std::clamp(base + offset, 0, static_cast<int>(m_bytes.size()));
    return m_at;
  }

 private:
  std::vector<uint8_t>& m_bytes;
  int m_at = 0;
};

// The type check must come before the cast, because a selection can hold actors that are not game
// objects. Both those and null give null.
EGenericObject* AsGameObject(EActor* actor) {
  return actor != nullptr && IsGameObjectType(actor->GetType())
             ? static_cast<EGenericObject*>(actor)
             : nullptr;
}

std::unique_ptr<EObjectCopy> CopyOf(EGenericObject& object) {
  // The object's prototype is shared, the record's reference counts on it.
  auto copy = std::make_unique<EObjectCopy>(const_cast<EPrototype*>(object.GetPrototype()));
  copy->position = object.GetObjectPosition();
  copy->heightOffset = object.GetPositionOffset();
  copy->rotation = object.GetObjectRotation();
  copy->placement = object.GetPlacement();
  const BLArray<ELight*>& lights = object.GetLights();
  for (int i = 0; i < lights.GetSize(); ++i) {
    // Lights and children are kept as id and switch pairs, not pointers, because the pasted object
    // has its own lights and children that are looked up by the same ids.
    if (lights[i] != nullptr) copy->lights.emplace_back(lights[i]->GetId(), lights[i]->IsEnabled());
  }
  const BLMapTree<int, ChildRecord>& children = object.GetChildren();
  for (auto* n = children.GetFirst(); n != nullptr; n = children.GetNext(n)) {
    // Removed entries can still be met while walking the tree, so they are skipped here.
    if (!n->IsRemoved()) copy->children.emplace_back(n->GetKey(), n->GetValue().enabled);
  }
  for (auto* n = object.GetCommands().GetHead(); n != nullptr; n = n->GetNext()) {
    // Commands are stored by name; one that has no name cannot be assigned again later and is
    // dropped.
    const char* name = EGenericObject::GetCommandName(n->GetValue().command);
    if (name != nullptr) copy->commands.emplace_back(name);
  }
  if (EAnimationInfo* current = object.GetCurrentAnimation()) {
    // What gets stored is the name of the resolved animation, which may differ from the current
    // entry. Without a resolved, named animation the record's field is left as it was constructed.
    const EAnimationInfo* resolved = current->Resolve();
    if (resolved != nullptr && resolved->name.Length() > 0) copy->animation = resolved->name;
  }
  copy->name = object.GetName();
  copy->commandable = object.IsCommandable();
  copy->flags = object.GetObjectFlags();
  copy->burnStatus = object.GetBurnStatus();
  const BLArray<EFireObject*>& fires = object.GetFireObjects();
  // The first fire object alone decides whether the whole object counts as burning.
  copy->burning = fires.GetSize() > 0 && fires[0] != nullptr && fires[0]->IsBurning();
  copy->physicsEnabled = object.IsPhysicsOnLoad();
  copy->physicsFrozen = object.IsPhysicsFrozen();
  if (object.GetType() == ACTOR_PERSON) {
    auto& person = static_cast<EPerson&>(object);
    auto part = std::make_unique<EPersonCopy>();
    part->life = person.GetLife();
    part->health = person.GetHealth();
    part->injuryState = person.GetState();
    part->injuryReason = person.GetInjuryReason();
    part->atomic = person.IsContaminated(CONTAMINATION_ATOMIC);
    part->chemical = person.IsContaminated(CONTAMINATION_CHEMICAL);
    part->biological = person.IsContaminated(CONTAMINATION_BIOLOGICAL);
    part->injuredLifeDrain = person.GetInjuredLifeDrain();
    part->contaminatedLifeDrain = person.GetContaminationLifeDrain();
    part->medicalLifeGain = person.GetMedicalLifeGain();
    part->bloodPuddle = person.HasBloodPuddle();
    part->equipment = person.GetEquipment();
    part->standardPath = person.GetStandardPathName();
    part->escapePath = person.GetEscapePathName();
    copy->person = std::move(part);
    if (RoleInfo* info = person.GetRoleInfo()) {
      auto role = std::make_unique<ERoleCopy>();
      role->role = info->GetRole();
      MemoryFile file(role->settings, BLFM_WRITE);
      // The role is kept only when its settings were written in full. Otherwise the record has no
      // role, and PastePerson leaves the new person's role untouched. Moving the pointer does not
      // move the settings the file refers to.
      if (info->Write(&file)) copy->role = std::move(role);
    }
  } else if (object.GetType() == ACTOR_VEHICLE) {
    auto& vehicle = static_cast<EVehicle&>(object);
    auto part = std::make_unique<EVehicleCopy>();
    part->stateValue = vehicle.GetLegacyState();
    part->parking = vehicle.IsParking();
    part->wreck = vehicle.IsWrecked();
    part->standardPath = vehicle.GetStandardPath();
    part->escapePath = vehicle.GetEscapePath();
    part->energy = vehicle.GetEnergy();
    part->shotResistance = vehicle.GetShotResistance();
    copy->vehicle = std::move(part);
  }
  return copy;
}

// Negative rates become 0, and so does NaN, because the comparison is false for it.
float NotBelowZero(float v) {
  return v > 0.0f ? v : 0.0f;
}

// Applies the person part first and the role last. A null role ends the method early, after the
// health, paths and contamination are already set.
void PastePerson(EPerson& person, const EPersonCopy& part, const ERoleCopy* role) {
  person.SetLife(part.life);
  person.SetHealth(part.health);
  person.SetState(static_cast<PersonState>(part.injuryState));
  // In the editor a hurt of nothing only names the reason.
  person.Hurt(static_cast<InjuryReason>(part.injuryReason), 0.0f);
  person.SetInjuredLifeDrain(NotBelowZero(part.injuredLifeDrain));
  person.SetContaminatedLifeDrain(NotBelowZero(part.contaminatedLifeDrain));
  person.SetMedicalLifeGain(NotBelowZero(part.medicalLifeGain));
  person.SetBloodPuddle(part.bloodPuddle);
  person.SetEquipment(static_cast<uint32_t>(part.equipment));
  person.SetStandardPathName(part.standardPath.GetText());
  person.SetEscapePathName(part.escapePath.GetText());
  person.SetContaminated(CONTAMINATION_ATOMIC, part.atomic);
  person.SetContaminated(CONTAMINATION_CHEMICAL, part.chemical);
  person.SetContaminated(CONTAMINATION_BIOLOGICAL, part.biological);
  if (role == nullptr) return;
  person.SetRole(static_cast<PersonRole>(role->role), false);
  // The settings of the role's class, read into the person's own role.
  if (RoleInfo* info = person.GetRoleInfo(); info != nullptr && info->GetRole() == role->role) {
    // MemoryFile needs a vector it may change, so it reads from a copy and the record stays intact
    // for the next paste. The check above keeps the settings from being read into a role of
    // another kind.
    std::vector<uint8_t> bytes = role->settings;
    MemoryFile file(bytes, BLFM_READ);
    info->Read(&file, kRoleBlockVersion);
  }
}

void PasteVehicle(EVehicle& vehicle, const EVehicleCopy& part) {
  vehicle.SetLegacyState(part.stateValue);
  vehicle.SetParking(part.parking);
  vehicle.SetWreck(part.wreck);
  vehicle.SetEnergy(part.energy);
  vehicle.SetStandardPath(part.standardPath.GetText());
  vehicle.SetEscapePath(part.escapePath.GetText());
  vehicle.SetShotResistance(part.shotResistance);
}

// Maps the burn status to the smut strength of the fire objects: half burned gives 0.5, fully
// burned 1, everything else 0.
float SmutOf(int burnStatus) {
  switch (burnStatus) {
    case OBS_HALFBURNED:
      return 0.5f;
    case OBS_FULLBURNED:
      return 1.0f;
    default:
      return 0.0f;
  }
}

}  // namespace

// The record holds one reference on the prototype from here to its destructor, so a paste can
// still use it after the copied object is gone.
EObjectCopy::EObjectCopy(EPrototype* prototype) : prototype(prototype) {
  if (prototype != nullptr) prototype->AddRef();
}

EObjectCopy::~EObjectCopy() {
  if (prototype != nullptr) prototype->Release();
}

void EObjectClipboard::Clear() {
  m_records.clear();
}

// The old records go first, so copying with nothing suitable selected, or without a scene, leaves
// the clipboard empty.
void EObjectClipboard::Copy() {
  Clear();
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  for (EActor* actor : scene->GetSelection()) {
    EGenericObject* object = AsGameObject(actor);
    // Paste creates from the prototype and reads its command list, so an object without one is not
    // recorded.
    if (object != nullptr && object->GetPrototype() != nullptr)
      m_records.push_back(CopyOf(*object));
  }
}

int EObjectClipboard::Paste(EUndoHistoryDialog* history, const FloorPick& pick, float screenWidth,
                            float screenHeight) {
  EScene* scene = EScene::GetInstance();
  if (scene != nullptr) scene->ClearSelection();
  OstVector_cl centre(0.0f, 0.0f, 0.0f);
  // The centre is the plain average of the recorded positions. Records at x 10 and 30 have their
  // centre at 20; with a target x of 100 they are pasted at 90 and 110, keeping their spacing.
  for (const auto& record : m_records) centre = centre + record->position;
  // The check avoids a division by zero when the clipboard is empty.
  if (!m_records.empty()) centre = centre * (1.0f / static_cast<float>(m_records.size()));
  OstVector_cl target(0.0f, 0.0f, 0.0f);
  // With no pick function, or when the pick misses the floor, the group is centred on the world's
  // origin.
  if (!pick || !pick(0.5f * screenWidth, 0.5f * screenHeight, target))
    target = OstVector_cl(0.0f, 0.0f, 0.0f);
  auto* group = new EUndoGroup("Paste Objects");
  for (const auto& record : m_records) {
    EGenericObject* object =
        scene != nullptr ? AsGameObject(scene->CreateObject(record->prototype)) : nullptr;
    // Without a scene every object is null, so the lines below can use the scene unchecked. A
    // record whose object cannot be created is skipped and the others are still pasted.
    if (object == nullptr) continue;
    for (const auto& light : record->lights) object->SetLightEnabled(light.first, light.second);
    for (const auto& child : record->children) object->SetChildEnabled(child.first, child.second);
    object->SetFlags(record->flags);
    object->SetName(record->name.GetText());
    object->SetPosition(record->position - centre + target);
    object->SetPositionOffset(record->heightOffset);
    object->SetRotation(record->rotation);
    object->SetCommandable(record->commandable);
    // The prototype's own commands are taken away before the recorded ones are assigned; otherwise
    // a command removed from the copied object would come back on the pasted one.
    for (const BLString& name : record->prototype->commands) object->RemoveCommand(name.GetText());
    for (const BLString& name : record->commands) object->AssignCommand(name.GetText(), true);
    object->SetAnimation(record->animation, true, false);
    object->SetupShaderEffect();
    object->SetPlacement(static_cast<FloorPlacement>(record->placement));
    object->SetPhysicsOnLoad(record->physicsEnabled);
    object->SetPhysicsFrozen(record->physicsFrozen);
    // Simulation starts for objects with physics on load and also for those placed by physics,
    // even when the load flag is off.
    if (record->physicsEnabled || record->placement == PLACEMENT_PHYSICS) {
      object->EnablePhysicsSimulation(false, true);
    } else {
      object->DisablePhysicsSimulation(false);
    }
    if (record->vehicle != nullptr && object->GetType() == ACTOR_VEHICLE)
      PasteVehicle(static_cast<EVehicle&>(*object), *record->vehicle);
    if (record->person != nullptr && object->GetType() == ACTOR_PERSON)
      PastePerson(static_cast<EPerson&>(*object), *record->person, record->role.get());
    object->SetBurnStatus(static_cast<ObjectBurnStatus>(record->burnStatus), false);
    // An object that is neither burned nor burning keeps its fire objects as they were created. A
    // half burned one gets smut 0.5 on each, and they are lit only if the copied object was
    // burning.
    if (record->burnStatus != OBS_NORMAL || record->burning) {
      const BLArray<EFireObject*>& fires = object->GetFireObjects();
      for (int i = 0; i < fires.GetSize(); ++i) {
        if (fires[i] == nullptr) continue;
        fires[i]->SetSmutIntensity(SmutOf(record->burnStatus));
        if (record->burning) fires[i]->Burn();
      }
    }
    group->Add(new EObjectUndo(object, OBJECT_UNDO_PLACE));
    scene->Select(object);
  }
  // The history takes over the group; without one, the group has to be deleted here and -1 is
  // returned.
  if (history == nullptr) {
    delete group;
    return -1;
  }
  return history->AddCommand(group, true);
}
