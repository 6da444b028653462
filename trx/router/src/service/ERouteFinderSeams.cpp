/*
 * Turns calls that arrive through two service interfaces into calls on the route finder and its
 * environment, packing loose positions and rotations into placements and signed flags into
 * unsigned ones on the way. Install publishes the two adapters, the environment and a container
 * query, and Uninstall withdraws them. Path requests go into the route finder's request map and
 * advance in its Update. Local searches live in the object adapter's own map instead and compute
 * only when their caller asks, so a caller starts one, then computes it repeatedly until the state
 * is no longer ROUTE_COMPUTING.
 */
#include "service/ERouteFinderSeams.h"

#include "objects/core/EGenericObject.h"
#include "router/collision/ECollisionBox.h"
#include "service/ERouterVars.h"
#include "world/scene/ESceneGameServices.h"

#include <cmath>
#include <cstring>

namespace {

// The seams hand the route finder any actor; requests are made for game
// objects only.
EGenericObject* AsRequestActor(EActor* actor) {
  // The cast gives null for a null actor and for one that is no EGenericObject. PlaceRequest
  // returns at once on null, so such a call places nothing and a later GetPathState answers
  // ROUTE_FAILED.
  return dynamic_cast<EGenericObject*>(actor);
}

EPlacement PlacementOf(const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                       uint32_t payload = 0) {
  EPlacement placement;
  placement.position = position;
  placement.rotation = rotation;
  placement.payload = payload;
  return placement;
}

// The colour of a followed path in the debug drawing.
constexpr uint8_t kDrawnPathRed = 0;
constexpr uint8_t kDrawnPathGreen = 255;
constexpr uint8_t kDrawnPathBlue = 0;

bool RouteFinderContainsPoint(const OstVector_cl& point) {
  // Peek is used instead of TRX::Router(), which would create the route finder when there is none.
  // Without one, no point counts as inside a container.
  const ERouteFinder* finder = BLSingletonOf<ERouteFinder>::Peek();
  return finder != nullptr && finder->FindContainerAt(point) != nullptr;
}

}  // namespace

// Runs in the route finder's constructor. The services keep the addresses of members of this
// object, so it must stay alive until Uninstall, which the destructor calls before the members go.
void ERouteFinder::Seams::Install() {
  ERouteFinderServices::Set(&m_actors);
  EObjectRouteServices::Set(&m_objects);
  ERouterEnvironment::Install(&m_finder.GetEnvironment());
  ECollisionBox::SetContainerQuery(RouteFinderContainsPoint);
}

void ERouteFinder::Seams::Uninstall() {
  // The two services and the environment are reset only where the installed pointer is still this
  // object's own, so that one installed by somebody else in the meantime stays in place.
  if (ERouteFinderServices::Get() == &m_actors) ERouteFinderServices::Set(nullptr);
  if (EObjectRouteServices::Get() == &m_objects) EObjectRouteServices::Set(nullptr);
  if (ERouterEnvironment::GetInstalled() == &m_finder.GetEnvironment()) {
    ERouterEnvironment::Install(nullptr);
  }
  ECollisionBox::SetContainerQuery(nullptr);
}

// --- The world model's seam ---

bool ERouteFinder::Seams::ActorSeam::IsBlocked(const OstVector_cl& halfExtents,
                                               const OstVector_cl& position, float heading,
                                               int terrainClass) {
  // The heading turns the box about z: its first column points along it.
  const float c = std::cos(heading);
  const float s = std::sin(heading);
  // The values are given row by row. Heading 0 gives c = 1 and s = 0, the identity; a quarter turn
  // gives c = 0 and s = 1, so the first column becomes (0, 1, 0) and the box's x axis points along
  // world y.
  const OstMatrix3x3_cl rotation(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
  return m_finder.IsBlocked(halfExtents, PlacementOf(position, rotation), terrainClass, 0);
}

// --- The objects' seam ---

bool ERouteFinder::Seams::ObjectSeam::HasCollisionObject(EActor* actor) {
  return m_finder.GetEnvironment().HasCollisionObject(actor);
}

bool ERouteFinder::Seams::ObjectSeam::HasCollision(EActor* actor, const OstVector_cl& position,
                                                   const OstMatrix3x3_cl& rotation, int flags,
                                                   float marginUnits) {
  return m_finder.HasCollision(actor, PlacementOf(position, rotation), static_cast<uint32_t>(flags),
                               marginUnits);
}

bool ERouteFinder::Seams::ObjectSeam::GetDistanceToObject(EActor* actor,
                                                          const OstVector_cl& position,
                                                          OstVector_cl& excess,
                                                          float& distanceUnits, int flags) {
  (void)flags;
  // The seam leaves both untouched when there is no box.
  OstVector_cl offset(0.0f, 0.0f, 0.0f);
  float distance = 0.0f;
  if (!m_finder.GetDistanceToObject(actor, position, offset, &distance)) return false;
  excess = offset;
  distanceUnits = distance;
  return true;
}

bool ERouteFinder::Seams::ObjectSeam::FindFreePosition(EActor* actor, OstVector_cl& position,
                                                       float searchRadiusUnits, float marginUnits,
                                                       int flags) {
  return m_finder.FindFreePosition(actor, position, searchRadiusUnits, marginUnits,
                                   static_cast<uint32_t>(flags));
}

bool ERouteFinder::Seams::ObjectSeam::FindCollisions(EActor* actor, const OstVector_cl& position,
                                                     const OstMatrix3x3_cl& rotation, float speed,
                                                     std::vector<EActor*>& hits, int flags,
                                                     float marginUnits) {
  // The placement's payload word carries the speed's bits.
  uint32_t payload = 0;
  // Copies the bits and does not convert the number: 1.0f arrives as 0x3F800000, and fractions and
  // the sign survive. Whoever reads the payload as a speed must copy the bits back the same way.
  std::memcpy(&payload, &speed, sizeof payload);
  return m_finder.GetEnvironment().FindCollidingOwners(
      actor, PlacementOf(position, rotation, payload), static_cast<uint32_t>(flags), marginUnits,
      hits);
}

// Only places the request; the answer is fetched through GetPathState, which hands out a finished
// result once and deletes the request with it.
void ERouteFinder::Seams::ObjectSeam::FindPath(EActor* actor, const ERoutePlacement& start,
                                               const ETarget& target, int flags) {
  m_finder.FindPath(AsRequestActor(actor), start, &target, static_cast<uint32_t>(flags));
}

// Shares the one request per actor with FindPath and FindHeliPath, so a street request replaces a
// pending request of another kind.
void ERouteFinder::Seams::ObjectSeam::FindStreetPath(EActor* actor, const ERoutePlacement& start,
                                                     const ETarget& target, int flags) {
  m_finder.FindStreetPath(AsRequestActor(actor), start, &target, static_cast<uint32_t>(flags));
}

void ERouteFinder::Seams::ObjectSeam::FindHeliPath(EActor* actor, const ERoutePlacement& start,
                                                   const ETarget& target, int flags,
                                                   float landingHeading) {
  // The caller's heading is handed through to the search factory, where the other two kinds pass a
  // fixed -1.0f.
  m_finder.FindHeliPath(AsRequestActor(actor), start, &target, static_cast<uint32_t>(flags),
                        landingHeading);
}

int ERouteFinder::Seams::ObjectSeam::GetStepCounter() const {
  // This is the scene's tick count, not the search steps that ERouteFinder::Step hands out.
  return ESceneGameServices::Get()->GetTickCount();
}

bool ERouteFinder::Seams::ObjectSeam::GetCollisionBoxBottom(EActor* actor, float& bottomZ) {
  return m_finder.GetEnvironment().GetCollisionBoxBottom(actor, bottomZ);
}

bool ERouteFinder::Seams::ObjectSeam::GetFirstCollisionBox(EActor* actor, EOrientedBox& box) {
  ECollisionBox first;
  // On failure the caller's box keeps its old value, because the result is first read into a
  // local.
  if (!m_finder.GetEnvironment().GetFirstCollisionBox(actor, first)) return false;
  box = first.GetBox();
  return true;
}

bool ERouteFinder::Seams::ObjectSeam::IsKnownBefore(EActor* obstacle, int tick) {
  return m_finder.GetEnvironment().IsKnownBefore(obstacle, tick);
}

int ERouteFinder::Seams::ObjectSeam::FindContainerAt(const OstVector_cl& position) {
  const EActor* container = m_finder.FindContainerAt(position);
  // An id of 0 tells the caller that no container holds the position.
  return container != nullptr ? container->GetID() : 0;
}

void ERouteFinder::Seams::ObjectSeam::DrawPath(const ERouterPath& path) {
  path.DebugDraw(kDrawnPathRed, kDrawnPathGreen, kDrawnPathBlue, false);
}

bool ERouteFinder::Seams::ObjectSeam::HasCollisionForColumn(EActor* actor,
                                                            const OstVector_cl& position,
                                                            const OstMatrix3x3_cl& rotation,
                                                            float marginUnits, int column) {
  return m_finder.HasCollisionForColumn(actor, PlacementOf(position, rotation), 0, marginUnits,
                                        true, column);
}

int ERouteFinder::Seams::ObjectSeam::GetAreaClass(EActor* actor, EActor* area) {
  return m_finder.GetEnvironment().GetAreaClass(actor, area);
}

// --- The local searches run at once ---

void ERouteFinder::Seams::ObjectSeam::StartLocalSearch(EActor* actor, const ERoutePlacement& start,
                                                       const ETarget& target, int flags) {
  const ERouterActorKey key = ERouterActorKey::Of(actor);
  // The old search goes first, even if no new one can be made, as in PlaceRequest.
  // ComputeLocalSearch then reports ROUTE_FAILED and not the answer to an outdated question.
  m_localSearches.erase(key);
  EGenericObject* requester = AsRequestActor(actor);
  const ERouterSearchFactory* factory = FindSearchFactory(ERouterSearch::kLocal);
  if (requester == nullptr || factory == nullptr) return;
  ERouterSearch* search =
      factory->makeRequest(requester, start, &target, static_cast<uint32_t>(flags), -1.0f);
  // The map entry takes ownership of the raw pointer. The null test comes before the indexing
  // because operator[] would otherwise leave an empty entry, which ComputeLocalSearch and
  // StepLocalSearch dereference without a test.
  if (search != nullptr) m_localSearches[key].reset(search);
}

int ERouteFinder::Seams::ObjectSeam::ComputeLocalSearch(EActor* actor, float budget,
                                                        ERouterPath& path) {
  const auto found = m_localSearches.find(ERouterActorKey::Of(actor));
  if (found == m_localSearches.end()) return ROUTE_FAILED;
  ERouterSearch& search = *found->second;
  // Runs inside the caller's call, with a budget in seconds like the share that Update gives, but
  // not deducted from Update's own budget.
  search.Compute(budget);
  const ERouteState state = search.GetResult(path);
  // Erasing destroys the search, so the path and state are taken out before. A finished result is
  // thus delivered once, and another call without a new StartLocalSearch returns ROUTE_FAILED.
  if (state != ROUTE_COMPUTING) m_localSearches.erase(found);
  return state;
}

void ERouteFinder::Seams::ObjectSeam::StepLocalSearch(EActor* actor) {
  const auto found = m_localSearches.find(ERouterActorKey::Of(actor));
  // ERouteFinder::Step walks only the request map and does not reach these searches, so they get
  // their steps here, one actor at a time. An actor without a local search is ignored.
  if (found != m_localSearches.end()) found->second->AddSteps(tx_rf_stepcount.m_intValue);
}
