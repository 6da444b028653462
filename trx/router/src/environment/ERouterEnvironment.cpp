// The environment's registration: actors enter with the collision objects
// built for them (ERouterEnvironmentBuild.cpp), are placed again as they
// move and leave with their objects deleted; virtual objects enter as one
// prism in both grids; streets enter the street store.
#include "router/environment/ERouterEnvironment.h"

#include "objects/core/EGenericObject.h"
#include "router/collision/ECollisionVObject.h"
#include "world/actors/EActor.h"
#include "world/actors/EActorServices.h"
#include "world/actors/EStreet.h"
#include "world/geometry/EditorServices.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/ESceneObject.h"

#include <algorithm>

namespace {
namespace environment_registration {

ERouterEnvironment* g_installedEnvironment = nullptr;

// The box drawing's question: a container volume of the installed
// environment around the point.
bool InstalledContainerAround(const OstVector_cl& point) {
  return g_installedEnvironment != nullptr &&
         g_installedEnvironment->FindContainerAt(point) != nullptr;
}

// The flag lives on game objects only; other actors have nowhere to keep
// it.
void SetRegisteredFlag(const EActor* actor, bool registered) {
  auto* object = dynamic_cast<EGenericObject*>(const_cast<EActor*>(actor));
  if (object != nullptr) object->SetRouteFinderRegistered(registered);
}

}  // namespace environment_registration
}  // namespace

ERouterEnvironment::ERouterEnvironment() = default;

ERouterEnvironment::~ERouterEnvironment() {
  Clear();
  if (environment_registration::g_installedEnvironment == this) Install(nullptr);
}

// --- The installed environment ---

ERouterEnvironment* ERouterEnvironment::GetInstalled() {
  return environment_registration::g_installedEnvironment;
}

void ERouterEnvironment::Install(ERouterEnvironment* environment) {
  environment_registration::g_installedEnvironment = environment;
  ECollisionBox::SetContainerQuery(
      environment != nullptr ? environment_registration::InstalledContainerAround : nullptr);
}

// --- Lookups ---

const ECollisionObjectArray* ERouterEnvironment::Find(const EActor* actor) const {
  if (actor == nullptr) return nullptr;
  const auto found = m_actors.find(ERouterActorKey::Of(actor));
  return found != m_actors.end() ? &found->second : nullptr;
}

bool ERouterEnvironment::HasCollisionObject(const EActor* actor) const {
  return Find(actor) != nullptr;
}

// --- Registration ---

void ERouterEnvironment::AddObject(EActor* actor) {
  if (actor == nullptr || HasCollisionObject(actor)) return;
  ECollisionObjectArray objects;
  BuildCollisionObjects(actor, objects);
  objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
  if (objects.empty()) return;

  for (ECollisionObject* object : objects) {
    m_obstacleGrid.Add(object);
    m_ids[object->GetId()] = object;
  }
  const ERouterActorKey key = ERouterActorKey::Of(actor);
  m_actors.emplace(key, std::move(objects));
  EnterContainerVolume(actor, key);
  environment_registration::SetRegisteredFlag(actor, true);
}

void ERouterEnvironment::EnterContainerVolume(const EActor* actor, const ERouterActorKey& key) {
  const auto* object = dynamic_cast<const ESceneObject*>(actor);
  const EPrototype* prototype = object != nullptr ? object->GetPrototype() : nullptr;
  if (prototype == nullptr || !prototype->containedVolume) return;
  // The prototype keeps the volume in the actor's frame: its half extents,
  // its offset as the box centre and its rotation.
  const EOrientedBox& volume = *prototype->containedVolume;
  const OstMatrix3x3_cl rotation = object->GetRotation();
  const OstVector_cl centre = actor->GetPosition() + rotation * volume.GetPosition();
  m_containers[key] = EOrientedBox(volume.GetExtents(), centre, rotation * volume.GetRotation());
}

bool ERouterEnvironment::UpdateObject(EActor* actor) {
  const auto found = actor != nullptr ? m_actors.find(ERouterActorKey::Of(actor)) : m_actors.end();
  if (found == m_actors.end()) return false;
  if (EEditorServices::Get()->IsEditorPresent()) {
    // The editor changes shapes as well as poses: everything is built anew.
    return RefreshObject(actor);
  }

  const auto* sceneObject = dynamic_cast<const ESceneObject*>(actor);
  const OstVector_cl position = actor->GetPosition();
  const OstMatrix3x3_cl rotation =
      sceneObject != nullptr ? sceneObject->GetRotation() : OstMatrix3x3_cl();
  for (ECollisionObject* object : found->second) {
    // A prism stands where its polygon is; only boxes follow their owner.
    auto* box = dynamic_cast<ECollisionBox*>(object);
    if (box == nullptr) continue;
    m_obstacleGrid.Remove(box);
    box->SetTransform(position, rotation, true);
    box->UpdateType();
    m_obstacleGrid.Add(box);
  }
  return true;
}

bool ERouterEnvironment::RefreshObject(EActor* actor) {
  if (!HasCollisionObject(actor)) return false;
  // A virtual object's prism is built from its polygon, not by AddObject.
  if (actor->GetType() == ACTOR_VIRTUAL) {
    UpdateVirtualObject(actor);
    return true;
  }
  RemoveObject(actor);
  AddObject(actor);
  return true;
}

void ERouterEnvironment::RemoveObject(EActor* actor) {
  if (actor == nullptr) return;
  // The scratch box must not keep an owner that may be deleted next.
  if (ECollisionGrid::GetScratchBox().GetOwner() == actor) ECollisionGrid::ResetScratchBox();
  const auto found = m_actors.find(ERouterActorKey::Of(actor));
  if (found == m_actors.end()) return;
  DeleteObjects(found->second);
  m_actors.erase(found);
  m_containers.erase(ERouterActorKey::Of(actor));
  environment_registration::SetRegisteredFlag(actor, false);
  DropSpeedCache();
}

void ERouterEnvironment::DeleteObjects(ECollisionObjectArray& objects) {
  for (ECollisionObject* object : objects) {
    m_obstacleGrid.Remove(object);
    // Only prisms are in the area grid; taking a box out there changes
    // nothing.
    if (object->GetType() == ECollisionObject::kTypeVirtual) m_areaGrid.Remove(object);
    const auto id = m_ids.find(object->GetId());
    if (id != m_ids.end() && id->second == object) m_ids.erase(id);
    delete object;
  }
  objects.clear();
}

// --- Virtual objects ---

void ERouterEnvironment::AddVirtualObject(EActor* virtualObject) {
  if (virtualObject == nullptr || virtualObject->GetType() != ACTOR_VIRTUAL ||
      HasCollisionObject(virtualObject))
    return;
  auto* area = dynamic_cast<EVirtualObject*>(virtualObject);
  if (area == nullptr) return;
  auto* prism = new ECollisionVObject(area);
  m_obstacleGrid.AddByOutline(prism);
  m_areaGrid.AddByOutline(prism);
  m_ids[prism->GetId()] = prism;
  m_actors.emplace(ERouterActorKey::Of(virtualObject), ECollisionObjectArray{prism});
  DropSpeedCache();
}

void ERouterEnvironment::UpdateVirtualObject(EActor* virtualObject) {
  RemoveVirtualObject(virtualObject);
  AddVirtualObject(virtualObject);
}

void ERouterEnvironment::RemoveVirtualObject(EActor* virtualObject) {
  if (virtualObject == nullptr) return;
  const auto found = m_actors.find(ERouterActorKey::Of(virtualObject));
  if (found == m_actors.end()) return;
  DeleteObjects(found->second);
  m_actors.erase(found);
  DropSpeedCache();
}

// --- Clearing ---

void ERouterEnvironment::Clear() {
  // The actors are not touched: Clear runs when the scene empties itself
  // and at shut-down, when actors that were never unregistered may be gone
  // already.
  for (auto& entry : m_actors) {
    for (ECollisionObject* object : entry.second) delete object;
  }
  m_actors.clear();
  m_ids.clear();
  m_obstacleGrid.ClearCells();
  m_areaGrid.ClearCells();
  m_containers.clear();
  m_streets.Clear();
  m_freePositionMarks.clear();
  m_availablePositionMarks.clear();
  ECollisionGrid::ResetScratchBox();
  DropSpeedCache();
}

void ERouterEnvironment::DropSpeedCache() {
  m_speedCached = false;
  m_speedActor = ERouterActorKey();
  m_speedValue = 1.0f;
}

// --- Streets ---

void ERouterEnvironment::AddStreet(EStreet* street, bool rebuild) {
  m_streets.AddStreet(street, rebuild);
}

void ERouterEnvironment::RemoveStreet(EStreet* street, bool rebuild) {
  m_streets.RemoveStreet(street, rebuild);
}

void ERouterEnvironment::UpdateStreet(EStreet* street, bool rebuild) {
  m_streets.UpdateStreet(street, rebuild);
}

void ERouterEnvironment::UpdateStreets() {
  m_streets.Clear();
  std::vector<EActor*> actors;
  ESceneServices::Get()->GetActors(ACTOR_STREET, actors);
  for (EActor* actor : actors) {
    // Each street asks for a rebuild; the graph is built once, at its next
    // use.
    if (auto* street = dynamic_cast<EStreet*>(actor)) m_streets.AddStreet(street, true);
  }
}
