/*
 * Implements the owning lists of script handles and fills them from the scene's actor maps.
 * ListKind says for an element type which map to read and how to wrap an entry; Fill goes over
 * that map twice, once to count and once to store. The template's members manage the memory, and a
 * macro stamps out the named list classes around them. A list owns its handles, not the actors
 * behind them, so copying or clearing it leaves the scene alone.
 */
#include "Scripting/handles/HandleLists.h"

#include "Scripting/handles/MapHandles.h"
#include "Scripting/handles/OpenHouse.h"
#include "baselib/core/BLError.h"
#include "environment/fire/EFireObject.h"
#include "objects/core/EGenericObject.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/scene/EScene.h"

#include <new>

namespace {

// Where each list is filled from and how its elements are made from the
// scene's actors (a wrong kind gives an empty, invalid element).
template <class E>
struct ListKind;
template <>
struct ListKind<Actor> {
  static const EScene::ActorMap* Map(const EScene& scene) { return &scene.GetAllActors(); }
  static Actor* Make(EActor* actor) { return new Actor(actor); }
};
template <>
struct ListKind<GameObject> {
  static const EScene::ActorMap* Map(const EScene& scene) { return &scene.GetGameObjects(); }
  static GameObject* Make(EActor* actor) {
    return new GameObject(dynamic_cast<EGenericObject*>(actor));
  }
};
// The cast to HOST also selects the ELEMENT constructor that takes that type. A failed cast passes
// null, so the slot still gets an element.
#define TRX_LIST_KIND(ELEMENT, HOST, TYPE)                                                      \
  template <>                                                                                   \
  struct ListKind<ELEMENT> {                                                                    \
    static const EScene::ActorMap* Map(const EScene& scene) { return scene.GetActorMap(TYPE); } \
    static ELEMENT* Make(EActor* actor) { return new ELEMENT(dynamic_cast<HOST*>(actor)); }     \
  };
TRX_LIST_KIND(Person, EPerson, ACTOR_PERSON)
TRX_LIST_KIND(Vehicle, EVehicle, ACTOR_VEHICLE)
TRX_LIST_KIND(FireObject, EFireObject, ACTOR_FIREOBJECT)
TRX_LIST_KIND(OpenHouse, EOpenHouse, ACTOR_OPEN_HOUSE)
TRX_LIST_KIND(Path, EPath, ACTOR_PATH)
TRX_LIST_KIND(SpawnPoint, ESpawnPoint, ACTOR_SPAWNPOINT)
#undef TRX_LIST_KIND

// Storage for count elements, or null after the "Out of memory" record.
template <class E>
E** Allocate(int count) {
  if (count <= 0) return nullptr;
  // The trailing parentheses set the slots to null. SetAt and ClearElements delete whatever a slot
  // holds, so an unset slot must be null.
  E** slots = new (std::nothrow) E*[static_cast<size_t>(count)]();
  if (slots == nullptr) BLError("Out of memory", 1, __FILE__, __LINE__);
  return slots;
}

// The entries of the map named name (every one for null or ""), in id
// order.
template <class E>
void Fill(ScriptHandleList<E>& list, const char* name) {
  list.ClearElements();
  // ClearElements leaves m_count alone; this brings it to zero before the early return below.
  list.SetNum(0);
  const EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* map = scene != nullptr ? ListKind<E>::Map(*scene) : nullptr;
  if (map == nullptr) return;
  const bool all = name == nullptr || *name == '\0';
  const auto matches = [all, name](const EActor* actor) {
    return all || (actor != nullptr && actor->GetName() == name);
  };
  // Both passes use the same test, so the count fits the slots: with five entries of which two
  // match, two slots are made and filled at 0 and 1. Should the allocation fail, the list has no
  // slots and SetAt destroys the handles it is offered.
  int count = 0;
  for (auto* n = map->GetFirst(); n != nullptr; n = map->GetNext(n)) {
    if (matches(n->GetValue())) ++count;
  }
  list.SetNum(count);
  int next = 0;
  for (auto* n = map->GetFirst(); n != nullptr && next < count; n = map->GetNext(n)) {
    if (matches(n->GetValue())) list.SetAt(next++, ListKind<E>::Make(n->GetValue()));
  }
}

}  // namespace

// Destroys the handles and the slot array but keeps the old m_count, so SetNum must follow before
// the list is indexed again.
template <class E>
void ScriptHandleList<E>::ClearElements() {
  for (int i = 0; m_elements != nullptr && i < m_count; ++i) delete m_elements[i];
  delete[] m_elements;
  m_elements = nullptr;
}

// Frees just the array, not the handles in it, so a filled list needs ClearElements first. The
// count follows the allocation: if that fails, m_count is 0 and no index is in range.
template <class E>
void ScriptHandleList<E>::SetNum(int Count_) {
  delete[] m_elements;
  m_elements = Allocate<E>(Count_);
  m_count = m_elements != nullptr ? Count_ : 0;
}

// Takes ownership of Element_ in either case: outside the range it is destroyed at once, and
// inside it replaces and destroys the former element.
template <class E>
void ScriptHandleList<E>::SetAt(int Index_, E* Element_) {
  if (Index_ < 0 || Index_ >= m_count) {
    delete Element_;
    return;
  }
  delete m_elements[Index_];
  m_elements[Index_] = Element_;
}

// The list keeps ownership of the returned handle, which lasts until its slot is replaced or the
// list is cleared.
template <class E>
E* ScriptHandleList<E>::At(int index) const {
  return index >= 0 && index < m_count ? m_elements[index] : nullptr;
}

// Makes new handles, so the two lists can be destroyed independently. The self-test comes first
// because ClearElements would otherwise destroy the source.
template <class E>
void ScriptHandleList<E>::CopyFrom(const ScriptHandleList& other) {
  if (&other == this) return;
  ClearElements();
  SetNum(other.m_count);
  for (int i = 0; i < m_count; ++i) {
    m_elements[i] = other.m_elements[i] != nullptr ? new E(*other.m_elements[i]) : nullptr;
  }
}

// The explicit instantiation emits the template's members here, where they are defined, so that
// other source files can link to them.
#define TRX_LIST_DEFINITIONS(LIST, ELEMENT, GET)                \
  template class ScriptHandleList<ELEMENT>;                     \
  LIST::LIST() = default;                                       \
  LIST::LIST(const char* Name_) {                               \
    FillByName(Name_);                                          \
  }                                                             \
  LIST::LIST(const LIST& Copy_) : ScriptHandleList<ELEMENT>() { \
    CopyFrom(Copy_);                                            \
  }                                                             \
  LIST::~LIST() = default;                                      \
  const LIST& LIST::operator=(const LIST& Copy_) {              \
    CopyFrom(Copy_);                                            \
    return *this;                                               \
  }                                                             \
  ELEMENT* LIST::GET(int Index_) const {                        \
    return At(Index_);                                          \
  }                                                             \
  void LIST::FillByName(const char* Name_) {                    \
    Fill<ELEMENT>(*this, Name_);                                \
  }

TRX_LIST_DEFINITIONS(ActorList, Actor, GetActor)
TRX_LIST_DEFINITIONS(GameObjectList, GameObject, GetObject)
TRX_LIST_DEFINITIONS(PersonList, Person, GetPerson)
TRX_LIST_DEFINITIONS(VehicleList, Vehicle, GetVehicle)
TRX_LIST_DEFINITIONS(FireObjectList, FireObject, GetFireObject)
TRX_LIST_DEFINITIONS(OpenHouseList, OpenHouse, GetOpenHouse)
TRX_LIST_DEFINITIONS(PathList, Path, GetPath)
TRX_LIST_DEFINITIONS(SpawnPointList, SpawnPoint, GetSpawnPoint)
#undef TRX_LIST_DEFINITIONS

int GameObjectList::GetNumBurningObjects() const {
  int count = 0;
  for (int i = 0; i < m_count; ++i) {
    EGenericObject* object = m_elements[i] != nullptr ? m_elements[i]->GetObject() : nullptr;
    if (object != nullptr && object->IsBurning()) ++count;
  }
  return count;
}

// status_ is a bit mask, and one shared bit is enough: 6 counts objects whose burn status is 2 or
// 4. A mask of 0 counts nothing.
int GameObjectList::GetNumObjectsWithStatus(int status_) {
  int count = 0;
  for (int i = 0; i < m_count; ++i) {
    EGenericObject* object = m_elements[i] != nullptr ? m_elements[i]->GetObject() : nullptr;
    if (object != nullptr && (static_cast<int>(object->GetBurnStatus()) & status_) != 0) ++count;
  }
  return count;
}
