// The environment's queries: collisions of an actor's boxes at a pose, the
// actor's objects, distances, container volumes and speed factors. An
// actor that is not registered is asked with boxes built for the call.
#include "router/environment/ERouterEnvironment.h"

#include "baselib/system/ProfilingIds.h"
#include "ostra71/system/OstProfiling.h"
#include "world/actors/EActor.h"

#include <cfloat>
#include <memory>

namespace {
namespace environment_queries {

// The profiling element of FindCollisions, registered with the engine on
// the first call.
int FindCollisionsProfilingId() {
  static int id = 0;
  if (id == 0) {
    id = BLNextProfilingId();
    Ostra::Profiling.AddElement(id, "ERouterEnvironment::FindCollisions", 1);
  }
  return id;
}

// The objects built for an unregistered actor, deleted with the holder.
class BuiltObjects {
 public:
  BuiltObjects() = default;
  ~BuiltObjects() {
    for (ECollisionObject* object : objects) delete object;
  }
  // A copy would hold the same pointers, and both holders would delete them.
  BuiltObjects(const BuiltObjects&) = delete;
  BuiltObjects& operator=(const BuiltObjects&) = delete;

  ECollisionObjectArray objects;
};

// The box grown by margin on every half extent and placed at the
// placement; the outline is not needed by the grid's tests.
void GrowAndPlace(ECollisionBox& box, const EPlacement& placement, float margin) {
  // The margin counts on both sides: a half extent of 14 with a margin of 5 becomes 19, so the box
  // gets 10 wider in all.
  const OstVector_cl& extents = box.GetBox().GetExtents();
  box.SetExtents(OstVector_cl(extents.x + margin, extents.y + margin, extents.z + margin), false);
  box.PlaceAt(placement, false);
}

}  // namespace environment_queries
}  // namespace

// --- Collisions ---

bool ERouterEnvironment::HasCollision(EActor* actor, const EPlacement& placement, uint32_t filter,
                                      float margin) {
  return HasCollisionForColumn(actor, placement, filter, margin, false, 0);
}

// Works on a copy of the box, so the registered one and its grid cells stay as they are. False
// also comes back when there is no box to test: for a null actor, for one that yields no objects,
// and for one whose first object is a prism.
bool ERouterEnvironment::HasCollisionForColumn(EActor* actor, const EPlacement& placement,
                                               uint32_t filter, float margin, bool useColumn,
                                               int column) {
  // Only the actor's first box is tested; FindCollisions tests them all.
  ECollisionBox box;
  if (!GetFirstCollisionBox(actor, box)) return false;
  environment_queries::GrowAndPlace(box, placement, margin);
  return m_obstacleGrid.HasCollision(actor, box, filter, useColumn, column);
}

bool ERouterEnvironment::IsBlocked(const OstVector_cl& halfExtents, const EPlacement& placement,
                                   int column, uint32_t filter) {
  // A box of no owner takes no id: it is only a shape to test.
  ECollisionBox box;
  box.SetLocalRotation(OstMatrix3x3_cl(), false);
  box.SetExtents(halfExtents, false);
  box.PlaceAt(placement, false);
  return m_obstacleGrid.HasCollision(nullptr, box, filter, true, column);
}

// The object is tested where it stands; unlike the placement queries, nothing is grown or moved
// here.
bool ERouterEnvironment::HasCollisionWithObject(EActor* actor, const ECollisionObject& object,
                                                uint32_t filter, bool useColumn, int column) {
  return m_obstacleGrid.HasCollision(actor, object, filter, useColumn, column);
}

// Hits are added to result, which is not cleared first, so a caller can gather over several calls.
// The return value joins the grid's answers for the single boxes.
bool ERouterEnvironment::FindCollisions(EActor* actor, const EPlacement& placement,
                                        ECollisionObjectSet& result, uint32_t filter,
                                        float margin) {
  OstProfilingScope profiling(environment_queries::FindCollisionsProfilingId());
  // Declared outside the branch below because objects may point into it until the method returns.
  environment_queries::BuiltObjects built;
  const ECollisionObjectArray* objects = Find(actor);
  if (objects == nullptr && actor != nullptr) {
    BuildCollisionObjects(actor, built.objects);
    objects = &built.objects;
  }
  // Only a null actor gets here without an array; a known actor without objects has an empty one
  // and falls through the loop.
  if (objects == nullptr) return false;

  bool grew = false;
  for (const ECollisionObject* object : *objects) {
    const auto* box = dynamic_cast<const ECollisionBox*>(object);
    if (box == nullptr) continue;
    // The registered box is moved only between a Remove and an Add on the grid, as in
    // UpdateObject. A query therefore places a copy.
    ECollisionBox placed(*box);
    environment_queries::GrowAndPlace(placed, placement, margin);
    // The grid is asked for every box, even after a hit. Short-circuiting on grew would leave the
    // hits of the later boxes out of result.
    if (m_obstacleGrid.FindCollisions(actor, placed, result, filter)) grew = true;
  }
  return grew;
}

bool ERouterEnvironment::FindCollisionsWithObject(EActor* actor, const ECollisionObject& object,
                                                  ECollisionObjectSet& result, uint32_t filter) {
  return m_obstacleGrid.FindCollisions(actor, object, result, filter);
}

// The list is emptied even when false is returned. Hits with the owners A, B, none, A give A, B.
bool ERouterEnvironment::FindCollidingOwners(EActor* actor, const EPlacement& placement,
                                             uint32_t filter, float margin,
                                             std::vector<EActor*>& owners) {
  owners.clear();
  ECollisionObjectSet hits;
  if (!FindCollisions(actor, placement, hits, filter, margin)) return false;
  // The set runs in id order, so the owners come in the order of their
  // first object hit.
  std::set<const EActor*> seen;
  // The seen set sorts by address and serves only to drop repeats; the vector keeps the order of
  // the hits.
  for (const ECollisionObject* hit : hits) {
    EActor* owner = hit->GetOwner();
    if (owner != nullptr && seen.insert(owner).second) owners.push_back(owner);
  }
  return true;
}

// --- The actor's objects ---

ECollisionObject* ERouterEnvironment::GetCollisionObject(const EActor* actor) const {
  return GetCollisionObjectByIndex(actor, 0);
}

int ERouterEnvironment::GetNumCollisionObjects(const EActor* actor) const {
  const ECollisionObjectArray* objects = Find(actor);
  return objects != nullptr ? static_cast<int>(objects->size()) : 0;
}

// Null covers an unregistered actor, an index out of range and a prism. A virtual object thus
// counts one object in GetNumCollisionObjects yet gives null here, so loops over the count must
// check each result. The environment owns the object and deletes it when the actor is removed,
// refreshed or cleared.
ECollisionObject* ERouterEnvironment::GetCollisionObjectByIndex(const EActor* actor,
                                                                int index) const {
  const ECollisionObjectArray* objects = Find(actor);
  if (objects == nullptr || index < 0 || index >= static_cast<int>(objects->size())) return nullptr;
  ECollisionObject* object = (*objects)[static_cast<size_t>(index)];
  return object->GetType() == ECollisionObject::kTypeVirtual ? nullptr : object;
}

// Hands out a copy because boxes built for an unregistered actor are deleted on return. For an
// enterable building, its own geometry is entered before walls, doors and children, so it comes
// first if it has any. On false, out is left as it was.
bool ERouterEnvironment::GetFirstCollisionBox(EActor* actor, ECollisionBox& out) {
  const ECollisionObjectArray* objects = Find(actor);
  environment_queries::BuiltObjects built;
  if (objects == nullptr && actor != nullptr) {
    BuildCollisionObjects(actor, built.objects);
    objects = &built.objects;
  }
  if (objects == nullptr || objects->empty()) return false;
  const auto* box = dynamic_cast<const ECollisionBox*>(objects->front());
  if (box == nullptr) return false;
  out = *box;
  return true;
}

// A registered actor answers with the pose its box was last given, an unregistered one with its
// pose at the time of the call.
bool ERouterEnvironment::GetCollisionBoxBottom(EActor* actor, float& bottomZ) {
  ECollisionBox box;
  if (!GetFirstCollisionBox(actor, box)) return false;
  bottomZ = box.GetBoundsMin().z;
  return true;
}

// The comparison is strict: a first object stamped 100 is known before tick 101, but not before
// tick 100. Unregistered actors and virtual objects are never known.
bool ERouterEnvironment::IsKnownBefore(const EActor* obstacle, int tick) const {
  const ECollisionObject* first = GetCollisionObject(obstacle);
  return first != nullptr && first->GetTimeStamp() < tick;
}

// Asks registered boxes only and builds none for the call. With boxes at 40, 25 and 25, the second
// one's offset and 25 are returned; on false neither output is written.
bool ERouterEnvironment::GetDistanceToObject(const EActor* actor, const OstVector_cl& point,
                                             OstVector_cl& offset, float* distance) const {
  const ECollisionObjectArray* objects = Find(actor);
  if (objects == nullptr) return false;
  float best = FLT_MAX;
  OstVector_cl bestOffset(0.0f, 0.0f, 0.0f);
  for (const ECollisionObject* object : *objects) {
    const auto* box = dynamic_cast<const ECollisionBox*>(object);
    if (box == nullptr) continue;
    const OstVector_cl candidate = box->GetBox().GetOutsideOffset(point);
    const float length = candidate.GetLength();
    // The first of equally near boxes wins.
    if (length < best) {
      best = length;
      bestOffset = candidate;
    }
  }
  // Still at the start value when no box gave a distance, as for a virtual object, which has only
  // a prism.
  if (!(best < FLT_MAX)) return false;
  offset = bestOffset;
  if (distance != nullptr) *distance = best;
  return true;
}

// --- Containers ---

EActor* ERouterEnvironment::FindContainerAt(const OstVector_cl& point) const {
  // Where volumes overlap, the first in the map's order answers. The key holds a bare actor
  // pointer, so an actor has to be removed from the environment before it is deleted.
  for (const auto& [key, volume] : m_containers) {
    if (volume.IsPointInside(point)) return const_cast<EActor*>(key.actor);
  }
  return nullptr;
}

EActor* ERouterEnvironment::FindContainerAt2D(const OstVector_cl& point) const {
  for (const auto& [key, volume] : m_containers) {
    if (volume.IsPointInside2D(point)) return const_cast<EActor*>(key.actor);
  }
  return nullptr;
}

// The pointer leads into the map's own entry and must not be kept past RemoveObject or Clear.
const EOrientedBox* ERouterEnvironment::GetContainerVolume(const EActor* actor) const {
  if (actor == nullptr) return nullptr;
  const auto found = m_containers.find(ERouterActorKey::Of(actor));
  return found != m_containers.end() ? &found->second : nullptr;
}

// --- Speed ---

float ERouterEnvironment::GetSpeed(const EActor* actor, const OstVector_cl& point) {
  // Searches ask the same actor at the same point over and over; any other
  // point, even one in the same cell, may lie in another area.
  const ERouterActorKey key = actor != nullptr ? ERouterActorKey::Of(actor) : ERouterActorKey();
  // The flag is needed beside the key: a null actor has the same default key that DropSpeedCache
  // leaves behind. Since only actor and point are compared, a change to the areas must drop the
  // cache, or the old speed is returned.
  if (m_speedCached && key == m_speedActor && point.x == m_speedPoint.x &&
      point.y == m_speedPoint.y && point.z == m_speedPoint.z) {
    return m_speedValue;
  }
  m_speedValue = m_areaGrid.GetSpeed(actor, point);
  m_speedActor = key;
  m_speedPoint = point;
  m_speedCached = true;
  return m_speedValue;
}

// Goes past the cache, which is keyed by actor and knows no column.
float ERouterEnvironment::GetSpeedForColumn(int column, const OstVector_cl& point) const {
  return m_areaGrid.GetSpeedForColumn(column, point);
}

// Gives 1 for any speed factor above zero, so 0.5 and 1.0 are the same class. 0 means either a
// factor not above zero or something that is no registered area.
int ERouterEnvironment::GetAreaClass(const EActor* actor, const EActor* area) const {
  const ECollisionObjectArray* objects = Find(area);
  if (objects == nullptr || objects->empty()) return 0;
  // The front is enough, since AddVirtualObject stores exactly one prism per virtual object.
  const ECollisionObject* prism = objects->front();
  if (prism->GetType() != ECollisionObject::kTypeVirtual) return 0;
  return prism->GetSpeedFactor(actor) > 0.0f ? 1 : 0;
}
