/*
 * Keeps the world's actors and controls their lifetime. Registered creators build an actor;
 * Register gives it an id and enters it in the map of all actors, its kind's map and, for game
 * objects, the object map and the slot table. AddActor then tells the actor itself, the editor
 * and, for some kinds, the route finder. RemoveActor undoes this, and the Destroy methods,
 * DeleteActor, the deferred queue and Clear all go through it. Outside the editor it deletes the
 * actor; in the editor the actor stays in m_removed until it is added again or purged.
 */
#include "world/scene/EScene.h"

#include "world/actors/EAmbientPolygon.h"
#include "world/actors/EStreet.h"
#include "world/geometry/EditorServices.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/ESceneNeighbours.h"
#include "ostra71/entity/OstBaseEntity.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

EScene* g_scene = nullptr;

// The factory's tables: one creator per kind bit (index = bit position),
// one per prototype kind 0 .. 6.
constexpr int kTypeBits = 32;
constexpr int kPrototypeKinds = 7;

struct Factory {
  // Indexed by bit position: type 0x8 uses actors[3]. CreateActor answers null for an entry that
  // was never registered.
  EActorCreator actors[kTypeBits];
  EObjectCreator objects[kPrototypeKinds];
  EForceFieldCreator forceField;
  EBridgeInstallPointCast bridgeCast = nullptr;
};

Factory& GetFactory() {
  // A function-local static is built on first use, so a creator registered during another file's
  // static initialisation finds the tables ready.
  static Factory factory;
  return factory;
}

// The bit position of a single-bit type; -1 for 0 or a value with more
// than one bit.
int BitIndex(ActorType type) {
  // type & (type - 1) clears the lowest set bit: 8 & 7 is 0, so 8 gives 3, while 6 & 5 leaves 4
  // and 6 gives -1.
  if (type == 0 || (type & (type - 1)) != 0) return -1;
  return __builtin_ctz(type);
}

// The kind map index of a type: bits 2 .. 0x80000 are 0 .. 18.
int KindIndex(ActorType type) {
  const int bit = BitIndex(type);
  // Bit 0 has no kind map, which is why the index is one less than the bit.
  if (bit < 1 || bit > EScene::kKindCount) return -1;
  return bit - 1;
}

bool InEditor() {
  return EEditorServices::Get()->IsEditorPresent();
}

ESceneObject* AsSceneObject(EActor* actor) {
  if (actor == nullptr || !IsGameObjectType(actor->GetType())) return nullptr;
  // The downcast rests on the type alone: an actor that reports a game object type must be an
  // ESceneObject.
  return static_cast<ESceneObject*>(actor);
}

bool SameText(const char* a, const char* b) {
  return strcasecmp(a, b) == 0;
}

ESceneNeighbours g_defaultNeighbours;
ESceneNeighbours* g_neighbours = &g_defaultNeighbours;

}  // namespace

ESceneNeighbours* ESceneNeighbours::Get() {
  return g_neighbours;
}

void ESceneNeighbours::Set(ESceneNeighbours* neighbours) {
  // Null brings the default back, so Get never returns null.
  g_neighbours = neighbours != nullptr ? neighbours : &g_defaultNeighbours;
}

bool IsGameObjectType(ActorType type) {
  return type == ACTOR_OBJECT || type == ACTOR_HOUSE || type == ACTOR_VEHICLE ||
         type == ACTOR_PERSON || type == ACTOR_OPEN_HOUSE;
}

// The empty parentheses behind the table's new set every slot to null, which Register reads as
// free.
EScene::EScene()
    : m_objectTable(new ESceneObject*[kObjectTableSize]()),
      m_grid(new EGrid()),
      m_terrainVertices(new float[kTerrainVerticesPerRow * kTerrainVerticesPerRow * 3]) {
  SetTerrainVertices(0, 0, kTerrainVerticesPerRow - 1, kTerrainVerticesPerRow - 1);
  SetUp();
}

// Clear runs while the services set for this scene are still in place. They are reset last, and
// only if no other scene has become the instance.
EScene::~EScene() {
  TearDown();
  Clear();
  ReleasePhysicsTerrain();
  ReleaseMembers();
  if (g_scene == this) SetInstance(nullptr);
}

EScene* EScene::GetInstance() {
  return g_scene;
}

void EScene::SetInstance(EScene* scene) {
  g_scene = scene;
  ESceneServices::Set(scene);
  EPrototypeSceneServices::Set(scene);
}

// Returns the creator that was in place, so that a caller can put it back. For a type that is not
// a single bit the answer is null and nothing is stored.
EActorCreator EScene::RegisterActorCreator(ActorType type, EActorCreator creator) {
  const int bit = BitIndex(type);
  if (bit < 0) return nullptr;
  EActorCreator previous = std::move(GetFactory().actors[bit]);
  GetFactory().actors[bit] = std::move(creator);
  return previous;
}

EObjectCreator EScene::RegisterObjectCreator(int kind, EObjectCreator creator) {
  if (kind < 0 || kind >= kPrototypeKinds) return nullptr;
  EObjectCreator previous = std::move(GetFactory().objects[kind]);
  GetFactory().objects[kind] = std::move(creator);
  return previous;
}

EForceFieldCreator EScene::RegisterForceFieldCreator(EForceFieldCreator creator) {
  EForceFieldCreator previous = std::move(GetFactory().forceField);
  GetFactory().forceField = std::move(creator);
  return previous;
}

EBridgeInstallPointCast EScene::RegisterBridgeInstallPointCast(EBridgeInstallPointCast cast) {
  EBridgeInstallPointCast previous = GetFactory().bridgeCast;
  GetFactory().bridgeCast = cast;
  return previous;
}

// --- Registration ---

void EScene::Register(EActor* actor, bool temporary) {
  // -1 marks an actor without an id. The counter is raised first, so after 7 the next actor gets
  // 8.
  if (actor->GetID() == -1) actor->SetID(++m_nextActorId);
  // Temporary ids lie at kTemporaryIdBase and above; an id that is already there is not moved
  // again.
  if (temporary && actor->GetID() < kTemporaryIdBase)
    actor->SetID(actor->GetID() + kTemporaryIdBase);
  const int id = actor->GetID();
  // The first actor of an id keeps it; a later one enters no map.
  if (m_all.Find(id) != nullptr) return;
  m_all.Insert(id, actor);
  ActorMap* kind = MapOfType(actor->GetType());
  if (kind != nullptr) kind->Insert(id, actor);
  if (ESceneObject* object = AsSceneObject(actor)) {
    m_gameObjects.Insert(id, actor);
    // The first empty slot; no slot below the hint is empty.
    for (int slot = m_firstFreeSlot; slot < kObjectTableSize; ++slot) {
      // When no slot is free, the object is still in the maps but not in the table, and
      // m_objectCount leaves it out.
      if (m_objectTable[slot] == nullptr) {
        m_objectTable[slot] = object;
        ++m_objectCount;
        m_firstFreeSlot = slot + 1;
        break;
      }
    }
  }
}

// The actor comes back even when its id was taken and Register entered it in no map. A caller that
// must know asks IsActorIdTaken first, as the map reader does.
EActor* EScene::AddActor(EActor* actor, bool temporary) {
  if (actor == nullptr) return nullptr;
  // This must come before Register: the removed actors are keyed by id, which Register may change,
  // and an actor left in m_removed would later be deleted while it is in the scene.
  TakeFromRemoved(actor);
  Register(actor, temporary);
  actor->OnAddedToScene();
  ERouteFinderServices* router = ERouteFinderServices::Get();
  const ActorType type = actor->GetType();
  if (IsGameObjectType(type)) {
    router->AddObject(actor);
  } else if (type == ACTOR_VIRTUAL) {
    router->AddVirtualObject(actor);
  } else if (type == ACTOR_STREET) {
    router->AddStreet(static_cast<EStreet*>(actor), true);
  }
  if (InEditor()) EEditorServices::Get()->OnActorAdded(actor);
  return actor;
}

// Registers the actor without the rest of AddActor: no OnAddedToScene, no route finder and no
// notice to the editor.
EActor* EScene::InsertActor(EActor* actor, bool temporary) {
  if (actor == nullptr) return nullptr;
  TakeFromRemoved(actor);
  Register(actor, temporary);
  return actor;
}

bool EScene::IsActorIdTaken(int id) const {
  return m_all.Find(id) != nullptr;
}

void EScene::RemoveFromObjectTable(ESceneObject* object) {
  for (int slot = 0; slot < kObjectTableSize; ++slot) {
    if (m_objectTable[slot] == object) {
      m_objectTable[slot] = nullptr;
      --m_objectCount;
      // Keeps the hint at or below the lowest free slot: with slots 0 to 4 full and the hint at 5,
      // freeing slot 2 moves it to 2, and the next object goes there.
      if (slot < m_firstFreeSlot) m_firstFreeSlot = slot;
      return;
    }
  }
}

namespace {

// Removes the entry of id only when it holds this actor (a second actor of
// a taken id is in no map and must not take the first one's entry).
void RemoveEntry(EScene::ActorMap& map, int id, const EActor* actor) {
  EScene::ActorMap::Node* node = map.Find(id);
  if (node != nullptr && node->GetValue() == actor) map.Remove(node);
}

}  // namespace

// The maps are keyed by the id the actor was registered with, so that id must not change while the
// actor is in them. Outside the editor the caller's pointer is dead on return; in the editor the
// scene keeps the actor.
void EScene::RemoveActor(EActor* actor) {
  if (actor == nullptr) return;
  const int id = actor->GetID();
  const ActorType type = actor->GetType();
  RemoveEntry(m_all, id, actor);
  if (ActorMap* kind = MapOfType(type)) RemoveEntry(*kind, id, actor);
  ERouteFinderServices* router = ERouteFinderServices::Get();
  if (ESceneObject* object = AsSceneObject(actor)) {
    RemoveEntry(m_gameObjects, id, actor);
    RemoveFromObjectTable(object);
    // These calls need a live object, so they come before the delete further down.
    object->ReleasePhysicsBody();
    if (!actor->IsHidden()) router->RemoveObject(actor);
    if (type == ACTOR_PERSON) object->LeaveEnteredHouse();
    if (type == ACTOR_OPEN_HOUSE) object->EvictPersons();
  } else if (type == ACTOR_VIRTUAL) {
    if (!actor->IsHidden()) router->RemoveVirtualObject(actor);
  } else if (type == ACTOR_STREET) {
    router->RemoveStreet(static_cast<EStreet*>(actor), true);
  }
  // The selection and the deferred list must not keep a freed actor.
  for (size_t i = 0; i < m_selection.size(); ++i) {
    if (m_selection[i] == actor) {
      m_selection.erase(m_selection.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  m_grid->RemoveActor(actor, true);
  if (!InEditor()) {
    delete actor;
    return;
  }
  EEditorServices::Get()->OnActorRemoved(actor);
  // An actor removed twice is kept once.
  const auto range = m_removed.equal_range(id);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == actor) return;
  }
  // One id can have several entries here, because a removed actor's id is free for another actor
  // to take.
  m_removed.emplace(id, actor);
}

// When several removed actors share the id, which of them comes back is not fixed; IsKeptRemoved
// tests for one particular actor.
EActor* EScene::FindRemovedActor(int id) const {
  const auto it = m_removed.find(id);
  return it != m_removed.end() ? it->second : nullptr;
}

// Reads the actor's id, so the pointer must still be valid.
bool EScene::IsKeptRemoved(const EActor* actor) const {
  if (actor == nullptr) return false;
  const auto range = m_removed.equal_range(actor->GetID());
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == actor) return true;
  }
  return false;
}

bool EScene::PurgeRemovedActor(int id) {
  const auto it = m_removed.find(id);
  if (it == m_removed.end()) return false;
  EActor* actor = it->second;
  // The entry goes before the delete, so that nothing the destructor calls can reach the dead
  // actor through m_removed.
  m_removed.erase(it);
  delete actor;
  return true;
}

void EScene::TakeFromRemoved(EActor* actor) {
  const auto range = m_removed.equal_range(actor->GetID());
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == actor) {
      m_removed.erase(it);
      return;
    }
  }
}

void EScene::DeleteRemovedActors() {
  // An actor's destructor may remove further actors, which land here again.
  while (!m_removed.empty()) {
    // begin() is taken anew in each round because the destructor may change the map.
    EActor* actor = m_removed.begin()->second;
    m_removed.erase(m_removed.begin());
    delete actor;
  }
}

void EScene::DeleteActor(EActor* actor) {
  if (actor == nullptr) return;
  ESceneNeighbours* neighbours = ESceneNeighbours::Get();
  // The neighbours are told while the actor still exists, since RemoveActor may delete it.
  if (neighbours->IsGameRunning()) neighbours->OnActorRemoved(actor);
  RemoveActor(actor);
}

void EScene::DestroyLiquid(EActor* liquid) {
  if (liquid == nullptr) return;
  liquid->Hide();
  RemoveActor(liquid);
}
void EScene::DestroyDetailPolygon(EActor* polygon) {
  if (polygon == nullptr) return;
  polygon->Hide();
  RemoveActor(polygon);
}
void EScene::DestroyPath(EActor* path) {
  RemoveActor(path);
}
void EScene::DestroyTrigger(EActor* trigger) {
  RemoveActor(trigger);
}
void EScene::DestroyStreet(EActor* street) {
  RemoveActor(street);
}
void EScene::DestroyVirtualObject(EActor* object) {
  RemoveActor(object);
}
void EScene::DestroySpawnPoint(EActor* point) {
  RemoveActor(point);
}
void EScene::DestroyWaitingPoint(EActor* point) {
  RemoveActor(point);
}
void EScene::DestroyStoppingPoint(EActor* point) {
  RemoveActor(point);
}
void EScene::DestroyForceField(EActor* field) {
  RemoveActor(field);
}
void EScene::DestroyForceVolume(EActor* volume) {
  RemoveActor(volume);
}
void EScene::DestroyBridgeInstallPoint(EActor* point) {
  RemoveActor(point);
}
void EScene::DestroyAmbientPolygon(EActor* polygon) {
  RemoveActor(polygon);
}
void EScene::DestroyActor(EActor* actor) {
  RemoveActor(actor);
}

// The actor stays in the scene and its maps until ProcessDeferredDeletes runs.
void EScene::DeferDelete(EActor* actor) {
  if (actor != nullptr) m_deferred.push_back(actor);
}

void EScene::ProcessDeferredDeletes() {
  // An actor queued twice is removed once.
  std::vector<EActor*> queue;
  // With the list swapped out, a removal can queue further actors: they land in m_deferred and
  // wait for the next call.
  queue.swap(m_deferred);
  for (size_t i = 0; i < queue.size(); ++i) {
    bool seen = false;
    // Only pointers are compared, since the actor behind an earlier copy may be deleted already.
    // For A, B, A the third entry matches the first and is skipped.
    for (size_t k = 0; k < i && !seen; ++k) seen = queue[k] == queue[i];
    if (!seen) RemoveActor(queue[i]);
  }
}

// Sets no id counter itself; NewMap and ReadMapBlock do that after calling or following it.
void EScene::Clear() {
  m_selection.clear();
  // The scene owns the hoses. The nodes hold dead pointers from the delete until the map is
  // cleared behind the loop.
  for (FireHoseMap::Node* node = m_fireHoses.GetFirst(); node != nullptr;
       node = m_fireHoses.GetNext(node)) {
    delete node->GetValue();
  }
  m_fireHoses.Clear();
  const bool editor = InEditor();
  // In the editor the removal keeps each actor; the kept ones go after.
  while (ActorMap::Node* first = m_all.GetFirst()) RemoveActor(first->GetValue());
  DeleteRemovedActors();
  // Queued actors were registered ones and are gone now.
  m_deferred.clear();
  m_grid->Clear();
  m_boundary.Clear();
  std::fill_n(m_objectTable.get(), kObjectTableSize, nullptr);
  m_objectCount = 0;
  m_firstFreeSlot = 0;
  m_all.Clear();
  m_gameObjects.Clear();
  for (ActorMap& kind : m_kinds) kind.Clear();
  ESceneNeighbours::Get()->ClearDecals();
  ClearEffects();
  ERouteFinderServices::Get()->Clear();
  ClearRegistries();
  if (editor) EEditorServices::Get()->ResetLists();
}

// --- Factories ---

EActor* EScene::CreateActor(ActorType type, int id) {
  const int bit = BitIndex(type);
  if (bit < 1 || bit > kKindCount) return nullptr;
  const EActorCreator& creator = GetFactory().actors[bit];
  if (!creator) return nullptr;
  // The new actor is in no map yet and belongs to the caller until it is added. With an id of -1
  // Register will number it.
  EActor* actor = creator();
  if (actor == nullptr) return nullptr;
  actor->SetID(id);
  return actor;
}

// Unlike CreateActor, this adds the object to the scene before returning it.
ESceneObject* EScene::CreateObject(EPrototype* prototype) {
  if (prototype == nullptr || prototype->type < 0 || prototype->type >= kPrototypeKinds) {
    return nullptr;
  }
  const EObjectCreator& creator = GetFactory().objects[prototype->type];
  if (!creator) return nullptr;
  ESceneObject* object = creator(prototype);
  if (object == nullptr) return nullptr;
  AddActor(object, false);
  return object;
}

EActor* EScene::CreateAndAdd(ActorType type) {
  EActor* actor = CreateActor(type, -1);
  if (actor == nullptr) return nullptr;
  return AddActor(actor, false);
}

EActor* EScene::CreateLiquid() {
  return CreateAndAdd(ACTOR_LIQUID);
}
EActor* EScene::CreateDetailPolygon() {
  return CreateAndAdd(ACTOR_DETAILPOLYGON);
}
EActor* EScene::CreateAmbientPolygon() {
  return CreateAndAdd(ACTOR_AMBIENTPOLYGON);
}
EActor* EScene::CreateBridgeInstallPoint() {
  return CreateAndAdd(ACTOR_BRIDGEINSTALLPOINT);
}
EActor* EScene::CreateStoppingPoint() {
  return CreateAndAdd(ACTOR_STOPPINGPOINT);
}
EActor* EScene::CreateVirtualObject() {
  return CreateAndAdd(ACTOR_VIRTUAL);
}
EActor* EScene::CreateTrigger() {
  return CreateAndAdd(ACTOR_TRIGGER);
}
EActor* EScene::CreatePath() {
  return CreateAndAdd(ACTOR_PATH);
}
// Goes through a creator of its own, which takes the position. The map reader builds force fields
// through the actors table instead, so both have to be registered.
EActor* EScene::CreateForceField(const OstVector_cl& position) {
  const EForceFieldCreator& creator = GetFactory().forceField;
  if (!creator) return nullptr;
  EActor* field = creator(position, 100.0f, 100.0f);
  if (field == nullptr) return nullptr;
  return AddActor(field, false);
}
EActor* EScene::CreateForceVolume() {
  return CreateAndAdd(ACTOR_FORCEVOLUME);
}
EActor* EScene::CreateStreet() {
  return CreateAndAdd(ACTOR_STREET);
}
EActor* EScene::CreateSpawnPoint() {
  return CreateAndAdd(ACTOR_SPAWNPOINT);
}
EActor* EScene::CreateWaitingPoint() {
  return CreateAndAdd(ACTOR_WAITINGPOINT);
}
// A temporary fire object gets an id from kTemporaryIdBase up, which SaveMap leaves out when it
// works out the file's next id.
EActor* EScene::CreateFireObject(bool temporary) {
  EActor* actor = CreateActor(ACTOR_FIREOBJECT, -1);
  if (actor == nullptr) return nullptr;
  return AddActor(actor, temporary);
}

// --- Lookups ---

EActor* EScene::Find(const ActorMap& map, int id) {
  ActorMap::Node* node = map.Find(id);
  return node != nullptr ? node->GetValue() : nullptr;
}

EScene::ActorMap* EScene::MapOfType(ActorType type) {
  const int index = KindIndex(type);
  return index >= 0 ? &m_kinds[index] : nullptr;
}

const EScene::ActorMap* EScene::GetActorMap(ActorType type) const {
  const int index = KindIndex(type);
  return index >= 0 ? &m_kinds[index] : nullptr;
}

// A type without a kind map finds nothing, just as an unknown id does.
EActor* EScene::FindOfType(ActorType type, int id) const {
  const ActorMap* map = GetActorMap(type);
  return map != nullptr ? Find(*map, id) : nullptr;
}

ESceneObject* EScene::GetGameObject(int id) const {
  return AsSceneObject(Find(m_gameObjects, id));
}
ESceneObject* EScene::GetPerson(int id) const {
  return AsSceneObject(FindOfType(ACTOR_PERSON, id));
}
ESceneObject* EScene::GetVehicle(int id) const {
  return AsSceneObject(FindOfType(ACTOR_VEHICLE, id));
}
ESceneObject* EScene::GetOpenHouse(int id) const {
  return AsSceneObject(FindOfType(ACTOR_OPEN_HOUSE, id));
}

ESceneFireHose* EScene::GetFireHose(int id) const {
  FireHoseMap::Node* node = m_fireHoses.Find(id);
  return node != nullptr ? node->GetValue() : nullptr;
}

// Names are compared without case; of several paths with one name, the first in map order wins.
EActor* EScene::FindPath(const char* name) const {
  if (name == nullptr) return nullptr;
  const ActorMap& paths = *GetActorMap(ACTOR_PATH);
  for (ActorMap::Node* node = paths.GetFirst(); node != nullptr; node = paths.GetNext(node)) {
    if (SameText(node->GetValue()->GetName().GetText(), name)) return node->GetValue();
  }
  return nullptr;
}

// A match on the user data returns at once. A match on the engine entity is only remembered, the
// first one found, and returned when no object matches the user data. The user data is compared as
// an address and never read through.
ESceneObject* EScene::FindObjectByEntity(const OstObject3D_cl* engineObject) const {
  if (engineObject == nullptr) return nullptr;
  // The user data is trusted only when it is one of our game objects.
  const void* userData = engineObject->GetUserData();
  ESceneObject* byEntity = nullptr;
  for (ActorMap::Node* node = m_gameObjects.GetFirst(); node != nullptr;
       node = m_gameObjects.GetNext(node)) {
    ESceneObject* object = AsSceneObject(node->GetValue());
    if (object == nullptr) continue;
    if (userData != nullptr && userData == static_cast<const void*>(object)) return object;
    if (byEntity == nullptr &&
        static_cast<const OstObject3D_cl*>(object->GetEntity()) == engineObject) {
      byEntity = object;
    }
  }
  return byEntity;
}

// Searches by address and returns the key the actor is stored under; the actor itself is not read.
// A second actor of a taken id is in no map and gives -1.
int EScene::GetGameObjectId(const EActor* actor) const {
  if (actor == nullptr) return -1;
  for (ActorMap::Node* node = m_gameObjects.GetFirst(); node != nullptr;
       node = m_gameObjects.GetNext(node)) {
    if (node->GetValue() == actor) return node->GetKey();
  }
  return -1;
}

int EScene::GetActorId(const EActor* actor) const {
  if (actor == nullptr) return -1;
  for (ActorMap::Node* node = m_all.GetFirst(); node != nullptr; node = m_all.GetNext(node)) {
    if (node->GetValue() == actor) return node->GetKey();
  }
  return -1;
}

// Objects without a prototype are not counted, and file names are compared without case.
int EScene::CountObjectsOfPrototype(const char* fileName) const {
  if (fileName == nullptr) return 0;
  int count = 0;
  for (ActorMap::Node* node = m_gameObjects.GetFirst(); node != nullptr;
       node = m_gameObjects.GetNext(node)) {
    ESceneObject* object = AsSceneObject(node->GetValue());
    const EPrototype* prototype = object != nullptr ? object->GetPrototype() : nullptr;
    if (prototype != nullptr && SameText(prototype->file.GetText(), fileName)) ++count;
  }
  return count;
}

int EScene::CountIntactVehiclesOfPrototype(const char* fileName) const {
  if (fileName == nullptr) return 0;
  int count = 0;
  const ActorMap& vehicles = *GetActorMap(ACTOR_VEHICLE);
  for (ActorMap::Node* node = vehicles.GetFirst(); node != nullptr; node = vehicles.GetNext(node)) {
    ESceneObject* vehicle = AsSceneObject(node->GetValue());
    if (vehicle == nullptr || vehicle->IsWrecked()) continue;
    const EPrototype* prototype = vehicle->GetPrototype();
    if (prototype != nullptr && SameText(prototype->file.GetText(), fileName)) ++count;
  }
  return count;
}

// --- Fire hoses ---

ESceneFireHose* EScene::AddFireHose(ESceneObject* person, ESceneObject* target) {
  // When no hose is made, nothing is registered and the person's equipment stays as it is.
  ESceneFireHose* hose = ESceneNeighbours::Get()->CreateFireHose(person, target);
  if (hose == nullptr) return nullptr;
  RegisterFireHose(hose);
  if (person != nullptr) {
    person->RemoveEquipment();
    person->SetEquipment(EQUIP_FIREHOSE);
  }
  return hose;
}

// The scene owns the hose from here on: Clear, RemoveFireHose or a newer hose of the same id
// deletes it.
void EScene::RegisterFireHose(ESceneFireHose* hose) {
  if (hose == nullptr) return;
  FireHoseMap::Node* node = m_fireHoses.Find(hose->GetID());
  if (node != nullptr) {
    // One connection per id: the newer one replaces the older.
    if (node->GetValue() == hose) return;
    // Without the check above, a hose registered twice would be deleted here and then stored.
    delete node->GetValue();
    node->GetValue() = hose;
    return;
  }
  m_fireHoses.Insert(hose->GetID(), hose);
}

void EScene::RemoveFireHose(int id) {
  FireHoseMap::Node* node = m_fireHoses.Find(id);
  if (node == nullptr) return;
  ESceneFireHose* hose = node->GetValue();
  m_fireHoses.Remove(node);
  // The person has to be fetched before the delete, because the hose is what knows it.
  ESceneObject* person = hose->GetPerson();
  delete hose;
  if (person != nullptr) {
    person->RemoveEquipment();
    person->SetEquipment(EQUIP_FIREHOSE);
  }
}

// --- Narrow scene services ---

void EScene::GetBridgeInstallPoints(std::vector<EBridgeInstallPoint*>& out) {
  out.clear();
  // Without a registered cast the list stays empty, and points for which the cast gives null are
  // left out.
  EBridgeInstallPointCast cast = GetFactory().bridgeCast;
  if (cast == nullptr) return;
  const ActorMap& points = *GetActorMap(ACTOR_BRIDGEINSTALLPOINT);
  for (ActorMap::Node* node = points.GetFirst(); node != nullptr; node = points.GetNext(node)) {
    if (EBridgeInstallPoint* point = cast(node->GetValue())) out.push_back(point);
  }
}

void EScene::GetActors(ActorType type, std::vector<EActor*>& out) {
  // The list is emptied even for a type without a map. It holds copies of the pointers, so it does
  // not change when the scene's map does.
  out.clear();
  const ActorMap* map = GetActorMap(type);
  if (map == nullptr) return;
  for (ActorMap::Node* node = map->GetFirst(); node != nullptr; node = map->GetNext(node)) {
    out.push_back(node->GetValue());
  }
}

// Clears the masks and builds them again from the polygons now in the scene; a polygon whose sound
// gives no bits adds nothing.
void EScene::RebuildAmbientMasks() {
  m_grid->ClearAmbientMasks();
  ESceneNeighbours* neighbours = ESceneNeighbours::Get();
  const ActorMap& polygons = *GetActorMap(ACTOR_AMBIENTPOLYGON);
  for (ActorMap::Node* node = polygons.GetFirst(); node != nullptr; node = polygons.GetNext(node)) {
    const EAmbientPolygon* polygon = static_cast<const EAmbientPolygon*>(node->GetValue());
    const uint32_t bits = neighbours->GetAmbientSoundBits(polygon->GetSound().GetText());
    if (bits != 0) m_grid->AddAmbientPolygon(polygon, bits);
  }
}
