/*
 * Brings a game object to a point, to another object or to a prepared route target. Init stores
 * the goal, and Update then runs the state machine in m_state: 0 builds the route target and sends
 * a request, 1 to 3 wait for searches whose routes land in m_paths, 4 drives through DrivePath and
 * 5 has given up. A near target needs one search; a vehicle bound for a far one may take a street
 * route, joined to a way onto it and a way off it. A route that was only partial leads back to
 * state 0 once driven. Selected groups get their goals spread into a formation.
 */
#include "actions/classes/EActionFindPath.h"

#include "actions/base/ActionRegistry.h"
#include "actions/base/ActionVars.h"
#include "actions/classes/EActionMove.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectMarkServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/EObjectVehicleServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstMath.h"
#include "world/actors/ActorType.h"
#include "world/mapactors/EPath.h"
#include "world/scene/EScene.h"
#include "classes/FindPathSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// GetClassName returns this same string and Finish asks IsNextAction for it, so a rename has to
// change all of these places together.
const ActionClassRegistration<EActionFindPath> kFindPathRegistration("EActionFindPath");

// The persons' role of a drowning person (PersonRole ROLE_DROWNING).
constexpr int kRoleDrowning = 4;
// The persons' equipment value of a fire extinguisher.
constexpr uint32_t kEquipFireExtinguisher = 1;
// Terrain classes of boats and ships.
constexpr int kTerrainBoat = 5;
// Both classes set m_noStreets in MakeRequest. The ship class also gets wider radii when
// BuildRouteTarget looks for an available position.
constexpr int kTerrainShip = 6;
// A street entry point must be free with these flags and margin.
constexpr int kEntryCollisionFlags = 2;
constexpr float kEntryMargin = 20.0f;
// Street entries farther than this are not used.
constexpr float kMaxEntryDistance = 4000.0f;

using find_path::Distance2D;
using find_path::HeadingRotation;
using find_path::IsGameObject;

// Squad vehicles are those of a role other than none, taxi, bus, driver car
// and getaway car.
bool IsSquadType(VehicleType type) {
  // Only MakeRequest asks this: for the excluded types it leaves kRequestFirstSquad and
  // m_firstSquadAttempt as they were.
  return type != VT_NOSQUAD && type != VT_TAXI && type != VT_BUS && type != VT_DRIVERCAR &&
         type != VT_GANGSTER_GETAWAY;
}

float GroundHeightAt(const OstVector_cl& point) {
  EScene* scene = EScene::GetInstance();
  // Without a scene there is no ground to ask, so the point keeps its own height.
  return scene != nullptr ? scene->GetGrid().GetGroundHeight(point) : point.z;
}

// The selected game objects of the current scene, in selection order.
std::vector<EGenericObject*> SelectedObjects() {
  // The order matters: ComputeFormationPlace counts an object's place in the formation from its
  // position in this list. Actors that are not game objects are left out before the cast.
  std::vector<EGenericObject*> objects;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return objects;
  for (EActor* actor : scene->GetSelection()) {
    if (actor != nullptr && IsGameObject(actor)) {
      objects.push_back(static_cast<EGenericObject*>(actor));
    }
  }
  return objects;
}

}  // namespace

EActionFindPath::EActionFindPath() = default;

EActionFindPath::~EActionFindPath() = default;

const char* EActionFindPath::GetClassName() const {
  return "EActionFindPath";
}

// False without an owner, as is IsOwnerPerson. An owner of a third type fails both tests, so code
// that handles only the one or the other has to allow for neither.
bool EActionFindPath::IsOwnerVehicle() const {
  return GetOwner() != nullptr && GetOwner()->GetType() == ACTOR_VEHICLE;
}

bool EActionFindPath::IsOwnerPerson() const {
  return GetOwner() != nullptr && GetOwner()->GetType() == ACTOR_PERSON;
}

// --- Initialisation ---

bool EActionFindPath::Init(EGenericObject* owner, float x, float y, float z) {
  if (owner == nullptr || !SetOwner(owner)) return false;
  m_targetPoint = OstVector_cl(x, y, z);
  // The id -1 marks a goal that is a point. BuildRouteTarget chooses its branch by it, so the
  // forms of Init that take no object set it.
  m_targetObjectId = -1;
  m_hasHeading = false;
  m_formationDone = false;
  m_streetSnapDone = false;
  m_groupStreetTarget = false;
  return true;
}

bool EActionFindPath::Init(EGenericObject* owner, float x, float y, float z, float heading) {
  // The short form clears m_hasHeading, so the heading can only be set after it.
  if (!Init(owner, x, y, z)) return false;
  m_hasHeading = true;
  m_heading = heading;
  return true;
}

bool EActionFindPath::Init(EGenericObject* owner, EGenericObject* target, int targetPointKind,
                           float shootingDistance, float followStopDistance,
                           float followWaitDistance) {
  if (owner == nullptr || target == nullptr || !SetOwner(owner)) return false;
  m_targetObjectId = target->GetID();
  m_targetPointKind = targetPointKind;
  // A first value only. BuildRouteTarget asks for the approach point again at each planning,
  // because the object may have moved by then.
  m_targetPoint = target->GetApproachPoint(owner, targetPointKind, 0, 0);
  m_shootingDistance = shootingDistance;
  m_followStopDistance = followStopDistance;
  m_followWaitDistance = followWaitDistance;
  return true;
}

bool EActionFindPath::Init(EGenericObject* owner, const ETarget& routeTarget) {
  // A target without a point leads nowhere.
  if (owner == nullptr || routeTarget.GetPointCount() < 1 || !SetOwner(owner)) return false;
  // A clone is kept, so the action does not depend on how long the caller's target lives. As
  // m_routeTarget is then already set, BuildRouteTarget returns at once and applies neither the
  // formation nor the search for an available position.
  m_routeTarget = routeTarget.Clone();
  m_targetObjectId = -1;
  m_targetPoint = routeTarget.GetPoint(0);
  return true;
}

void EActionFindPath::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  // The first three parameters are written after the base class has filled the callback. They give
  // the point as it stands now, which planning may have shifted from the one passed to Init.
  callback.Parameters[0].fValue = m_targetPoint.x;
  callback.Parameters[1].fValue = m_targetPoint.y;
  callback.Parameters[2].fValue = m_targetPoint.z;
}

// --- Finishing, stopping and starting ---

void EActionFindPath::Finish(bool aborted) {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return;
  // States 1 to 3 are those with a search still pending. In 0, 4 and 5 there is none to cancel.
  if (m_state >= 1 && m_state <= 3) EObjectRouteServices::Get()->CancelPath(owner);
  const bool routeFollows =
      owner->IsNextAction("EActionFindPath") || owner->IsNextAction("EActionMove");
  const EPath* path = owner->GetObjectPath();
  const bool looping = path != nullptr && path->GetPathType() == PATH_LOOP;
  // An owner that goes straight on with another move, or runs a looping path, is not settled here
  // and stays a moving obstacle. An aborted action settles in any case.
  if (aborted || (!routeFollows && !looping)) Stop(true);
  owner->StopMoving();
  owner->SetCollisionCheck(false);
}

// Does nothing for an owner that is not a moving obstacle. MakeRequest already marks the owner as
// one, so this also works while a route is still being searched. With settle false the mark stays
// and only the movement ends.
void EActionFindPath::Stop(bool settle) {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr || !owner->IsMovingObstacle()) return;
  if (settle) owner->SetMovingObstacle(false);
  owner->SetReverse(false);
  // With smooth movement the drawn entity can stand elsewhere than the game object, so the object
  // is brought to it to avoid a visible jump. Without an entity the object's own placement is
  // used.
  if (tx_smoothmovement.m_boolValue) {
    // Settled where the drawn model stands, unless that place collides.
    const OstBaseEntity_cl* entity = owner->GetEntity();
    OstVector_cl position = entity != nullptr ? entity->GetPosition() : owner->GetObjectPosition();
    OstMatrix3x3_cl rotation =
        entity != nullptr ? entity->GetRotationMatrix() : owner->GetObjectRotation();
    owner->ComputePlacement(position, rotation);
    if (EObjectRouteServices::Get()->HasCollision(owner, position, rotation, 0,
                                                  tx_rf_msd.m_floatValue)) {
      position = owner->GetObjectPosition();
      rotation = owner->GetObjectRotation();
    }
    owner->SetPositionAndRotationOnFloor(position, rotation);
    owner->SetHeading(rotation);
  }
  owner->StopMoving();
  m_currentSpeed = 0.0f;
}

void EActionFindPath::StartMoving() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return;
  m_forcedWalk = false;
  owner->SetVelocity(OstVector_cl(0.0f, 0.0f, 0.0f));
  owner->SetMovingObstacle(true);
  owner->StartMoving();
  owner->SetReverse(false);
  m_moving = true;
  // Persons set off at full speed, while vehicles and other objects begin at zero. This replaces
  // the base speed that MakeRequest put into m_currentSpeed.
  m_currentSpeed = IsOwnerPerson() ? m_baseSpeed : 0.0f;
}

// --- The formation ---

OstVector_cl EActionFindPath::ComputeFormationPlace(const std::vector<EGenericObject*>& selection,
                                                    const EGenericObject* owner,
                                                    const OstVector_cl& destination) {
  // Places stand in rows of three across the line from the group's centre to the destination,
  // persons in front and vehicles behind. Each member computes its own place from the same list,
  // so the places fit together only if all see the same selection and destination.
  if (owner == nullptr || selection.empty()) return destination;
  OstVector_cl centre(0.0f, 0.0f, 0.0f);
  int persons = 0, vehicles = 0, index = -1;
  for (const EGenericObject* object : selection) {
    centre = centre + object->GetObjectPosition();
    const bool person = object->GetType() == ACTOR_PERSON;
    const bool vehicle = object->GetType() == ACTOR_VEHICLE;
    // The index counts only members of the owner's own kind. In the order person, vehicle, person
    // the second person gets index 1, not 2.
    if (object == owner) index = person ? persons : vehicles;
    if (person) ++persons;
    if (vehicle) ++vehicles;
  }
  // An owner that is not in the selection goes to the destination itself.
  if (index < 0) return destination;
  centre = centre * (1.0f / static_cast<float>(selection.size()));
  OstVector_cl f(destination.x - centre.x, destination.y - centre.y, 0.0f);
  const float length = f.GetLength();
  // A group whose centre already lies on the destination has no direction, so the x axis is taken
  // instead of dividing by zero. The height is left out of f, which keeps the rows level.
  f = length > 0.0f ? f * (1.0f / length) : OstVector_cl(1.0f, 0.0f, 0.0f);
  const OstVector_cl s(-f.y, f.x, 0.0f);

  const float pof = tx_rf_pof.m_floatValue, pos = tx_rf_pos.m_floatValue;
  const float vof = tx_rf_vof.m_floatValue, vos = tx_rf_vos.m_floatValue;
  // Whole-number division rounds up to full rows: 3 persons give (3 - 1) / 3 + 1 = 1 row, 4
  // persons give 2. Zero is handled apart, because the formula would give 1 for it.
  const int personRows = persons > 0 ? (persons - 1) / 3 + 1 : 0;
  const int vehicleRows = vehicles > 0 ? (vehicles - 1) / 3 + 1 : 0;
  float depth = 0.0f;
  if (personRows > 0) depth += static_cast<float>(personRows - 1) * pof;
  if (vehicleRows > 0) depth += static_cast<float>(vehicleRows - 1) * vof;
  if (persons > 0 && vehicles > 0) depth += 0.8f * vof;
  // The front row is moved forward by half the depth, so that the formation is centred on the
  // destination. With 4 persons and 2 vehicles the depth is pof + 0.8 * vof, and the vehicle row
  // ends up half of that behind the destination.
  OstVector_cl anchor = destination + f * (depth * 0.5f);

  const bool isPerson = owner->GetType() == ACTOR_PERSON;
  const int count = isPerson ? persons : vehicles;
  const int row = index / 3;
  const int place = index - 3 * row;
  // Only the last row can be short, and it is centred by its own size. With 5 persons, index 4 is
  // in row 1 at place 1; that row holds 5 % 3 = 2, so centred is 1 - 0.5 = 0.5 and the offset half
  // of pos.
  const int rowSize = count >= 3 * row + 3 ? 3 : count % 3;
  const float centred = static_cast<float>(place) - static_cast<float>(rowSize - 1) * 0.5f;
  float offset;
  if (isPerson) {
    anchor = anchor - f * (static_cast<float>(row) * pof);
    offset = centred * pos;
  } else {
    if (persons > 0) {
      anchor = anchor - f * (static_cast<float>(personRows - 1) * pof) - f * (0.8f * vof);
    }
    anchor = anchor - f * (static_cast<float>(row) * vof);
    offset = centred * vos;
  }
  return anchor + s * offset;
}

bool EActionFindPath::InGroupSelection() const {
  EGenericObject* owner = GetOwner();
  const std::vector<EGenericObject*> selection = SelectedObjects();
  if (selection.size() < 2) return false;
  // The list holds no null entries, so a missing owner also leaves here, before it is used in the
  // next line.
  if (std::find(selection.begin(), selection.end(), owner) == selection.end()) return false;
  return !owner->IsNextAction("EActionReturnToBase");
}

OstVector_cl EActionFindPath::ApplyFormation(const OstVector_cl& point) {
  EGenericObject* owner = GetOwner();
  // The shift happens once per action, since a second one would start from a point that is already
  // shifted. With two or more actions in the queue the point passes unchanged, and the flag stays
  // clear.
  if (m_formationDone || owner->GetActionQueue().GetCount() >= 2) return point;
  m_formationDone = true;
  OstVector_cl place = ComputeFormationPlace(SelectedObjects(), owner, point);
  // The shift is only horizontal, so the height still belongs to the destination and has to be
  // taken anew at the new place.
  place.z = GroundHeightAt(place);
  return place;
}

// --- The route target ---

bool EActionFindPath::BuildRouteTarget() {
  EGenericObject* owner = GetOwner();
  EObjectRouteServices* route = EObjectRouteServices::Get();
  const bool person = IsOwnerPerson();
  const bool vehicle = IsOwnerVehicle();
  // A point goal is built once and the target then kept, so planning again after a partial route
  // heads for the same place. An object goal, further down, is built anew each time.
  if (m_targetObjectId == -1) {
    if (m_routeTarget != nullptr) return true;
    if (InGroupSelection()) {
      if (vehicle && tx_rf_usestreets.m_boolValue && !m_noStreets &&
          Distance2D(owner->GetObjectPosition(), m_targetPoint) >=
              tx_rf_minstreetdist.m_floatValue) {
        m_groupStreetTarget = true;
        // Made before ApplyFormation overwrites m_targetPoint, so the group target keeps the
        // shared destination while m_routeTarget gets the owner's own place.
        m_groupTarget = m_hasHeading ? std::make_unique<EPointTarget>(m_targetPoint, m_heading)
                                     : std::make_unique<EPointTarget>(m_targetPoint);
        m_groupTarget->SetRadius(400.0f);
      }
      m_targetPoint = ApplyFormation(m_targetPoint);
    }
    const float radius =
        person ? 75.0f : (owner->GetTerrainClass() == kTerrainShip ? 600.0f : 300.0f);
    // The route target is made after this call, so it takes the point as the call leaves it. The
    // radius is 75 for persons, 600 for ships and 300 for the rest.
    route->FindAvailablePosition(owner, m_targetPoint, radius);
    m_routeTarget = m_hasHeading ? std::make_unique<EPointTarget>(m_targetPoint, m_heading)
                                 : std::make_unique<EPointTarget>(m_targetPoint);
    if (vehicle) m_routeTarget->SetRadius(2500.0f);
    return true;
  }

  m_routeTarget.reset();
  EScene* scene = EScene::GetInstance();
  EActor* actor = scene != nullptr ? scene->GetActor(m_targetObjectId) : nullptr;
  // The object is looked up by id at each planning, so one that has left the scene is noticed
  // here. Update then finishes the action.
  if (actor == nullptr || !IsGameObject(actor)) return false;
  auto* object = static_cast<EGenericObject*>(actor);
  m_targetPoint = object->GetApproachPoint(owner, m_targetPointKind, 0, 0);
  if (InGroupSelection()) m_targetPoint = ApplyFormation(m_targetPoint);
  const float radius =
      person ? 75.0f : (owner->GetTerrainClass() == kTerrainShip ? 200.0f : 100.0f);
  route->FindAvailablePosition(owner, m_targetPoint, radius);
  m_routeTarget = MakeObjectRouteTarget(object);
  return m_routeTarget != nullptr;
}

std::unique_ptr<ETarget> EActionFindPath::MakeObjectRouteTarget(EGenericObject* object) {
  EGenericObject* owner = GetOwner();
  const bool person = IsOwnerPerson();
  const bool vehicle = IsOwnerVehicle();
  // The extinguishing reach by the asker.
  auto extinguishReach = [&]() {
    // Persons reach 140 with the extinguisher in hand and 400 otherwise. Vehicles go by their
    // type, and a type not listed below gets a reach of 0.
    if (person) return owner->GetHeldEquipment() == kEquipFireExtinguisher ? 140.0f : 400.0f;
    switch (EObjectVehicleServices::Get()->GetVehicleType(owner)) {
      case VT_FIREFIGHTERS_TLF:
        return 650.0f;
      case VT_FIREFIGHTERS_FLB:
        return 2000.0f;
      case VT_FIREFIGHTERS_LPF:
        return 400.0f;
      default:
        return 0.0f;
    }
  };
  auto pointTarget = [&](float radius) {
    auto target = std::make_unique<EPointTarget>(m_targetPoint);
    // A radius of zero is not set, which leaves the target with the one it was constructed with.
    if (radius > 0.0f) target->SetRadius(radius);
    return target;
  };
  // The length of the object's approach vector for the kind.
  auto approachLength = [&]() {
    return (object->GetApproachPoint(owner, m_targetPointKind, 0, 0) - object->GetObjectPosition())
        .GetLength();
  };
  switch (m_targetPointKind) {
    case TARGET_EXTINGUISH:
      return std::make_unique<EObjectTarget>(object, extinguishReach());
    case TARGET_ENGINE_EXTINGUISH:
      if (person) return pointTarget(0.0f);
      return std::make_unique<EObjectTarget>(object, extinguishReach());
    case TARGET_AXE:
    case TARGET_CHAINSAW:
    case TARGET_USE:
      return std::make_unique<EObjectTarget>(object, 25.0f);
    case TARGET_MEGAPHONE_DISTANCE:
      return std::make_unique<EObjectTarget>(object, 200.0f);
    case TARGET_LOADUP:
      return std::make_unique<EObjectTarget>(object, 150.0f, 2);
    case TARGET_INSTALL_FGRB:
      return pointTarget(approachLength());
    case TARGET_SHOOT:
      return std::make_unique<EObjectTarget>(object, m_shootingDistance);
    case TARGET_FOLLOW:
      // The goal lies a tenth inside the stop distance: for a stop distance of 500 the route aims
      // at 450, so its end is within the range and not on its edge.
      return std::make_unique<EObjectTarget>(object, 0.9f * m_followStopDistance);
    case TARGET_UNLOAD_TFMB: {
      // Behind the object along its heading by 0.7 of its half length.
      const OstVector_cl forward = object->GetObjectRotation() * OstVector_cl(1.0f, 0.0f, 0.0f);
      // For an object at x = 1000 that faces along +x with a radius of 300, the point is 1000 -
      // 0.7 * 300 = 790. It replaces m_targetPoint, so the target below is built around it and not
      // around the approach point.
      OstVector_cl point = object->GetObjectPosition() - forward * (0.7f * object->GetRadius());
      EObjectRouteServices::Get()->FindAvailablePosition(owner, point, 100.0f);
      m_targetPoint = point;
      return pointTarget(approachLength());
    }
    case TARGET_TOUCHPERSON:
      return std::make_unique<EObjectTarget>(object, 10.0f);
    default:
      return pointTarget(vehicle ? 400.0f : 0.0f);
  }
}

// --- Requests ---

void EActionFindPath::MakeRequest() {
  EGenericObject* owner = GetOwner();
  EObjectRouteServices* route = EObjectRouteServices::Get();
  m_requestTick = route->GetStepCounter();
  // Update sets the counter back to zero whenever a route is found, so the limit applies to
  // failures in a row. State 5 makes Update finish.
  if (m_attempts >= kMaxAttempts) {
    m_state = 5;
    return;
  }
  ++m_attempts;
  owner->SetMovingObstacle(true);
  owner->SetCollisionCheck(true);

  const float ownSpeed =
      owner->GetObjectPath() != nullptr ? owner->GetObjectPathSpeed() : owner->GetSpeed();
  if (IsOwnerVehicle()) {
    if (IsSquadType(EObjectVehicleServices::Get()->GetVehicleType(owner))) {
      // The counter has just been raised, so 1 means the first request since the last route was
      // found. A repeated request goes out without the flag.
      m_firstSquadAttempt = m_attempts == 1;
      if (m_firstSquadAttempt) {
        m_requestFlags |= kRequestFirstSquad;
      } else {
        m_requestFlags &= ~kRequestFirstSquad;
      }
    }
    m_baseSpeed = ownSpeed;
    const int terrain = owner->GetTerrainClass();
    // Nothing in this code clears m_noStreets again, so once set it also holds for later requests
    // of this action.
    if (terrain == kTerrainBoat || terrain == kTerrainShip || owner->GetObjectPath() != nullptr) {
      m_noStreets = true;
    }
    EActionMove::StartVehicleSiren(owner, owner->GetPosition());
  } else if (IsOwnerPerson()) {
    m_baseSpeed = ownSpeed;
    if (owner->CanDive() || owner->GetPersonRole() == kRoleDrowning)
      m_requestFlags |= kRequestDiver;
  } else {
    m_baseSpeed = owner->GetSpeed();
  }
  m_speedLimit = m_currentSpeed = m_baseSpeed;
  m_limited = false;

  ERoutePlacement start;
  start.position = owner->GetObjectPosition();
  start.rotation = owner->GetObjectRotation();
  start.speed = m_baseSpeed;
  // Streets are used only by a vehicle with streets switched on and allowed, whose target is at
  // least the minimum street distance away. m_routeTarget has to exist by now, which is why Update
  // calls BuildRouteTarget first.
  const bool local =
      !IsOwnerVehicle() || !tx_rf_usestreets.m_boolValue ||
      m_routeTarget->GetDistance(start.position) < tx_rf_minstreetdist.m_floatValue || m_noStreets;
  if (local) {
    route->FindPath(owner, start, *m_routeTarget, m_requestFlags);
    m_streetMode = false;
  } else {
    route->FindStreetPath(owner, start, *m_routeTarget, m_requestFlags);
    m_streetMode = true;
  }
  m_waiting = false;
  m_pathPosition = 0.0f;
  m_streetPathIndex = 0;
  m_notAPerson = !IsOwnerPerson();
  m_state = 1;
}

// Neither counts an attempt nor changes m_state. The caller has to set the state whose slot is to
// receive the route.
void EActionFindPath::RequestDirect(const ETarget& target) {
  EGenericObject* owner = GetOwner();
  ERoutePlacement start;
  start.position = owner->GetObjectPosition();
  start.rotation = owner->GetObjectRotation();
  start.speed = m_baseSpeed;
  EObjectRouteServices::Get()->FindPath(owner, start, target, m_requestFlags);
}

// Called whenever a route is found, so that marks are measured from where the owner now stands.
// Where no marks are taken, the former position stays.
void EActionFindPath::TakeMarkPosition() {
  EGenericObject* owner = GetOwner();
  if (tx_footprints.m_boolValue && !owner->IsInsideWater() &&
      EObjectMarkServices::Get()->TakesMarks(owner->GetObjectPosition())) {
    m_lastMarkPosition = owner->GetObjectPosition();
  }
}

// The slot is passed along to receive the finished route. Slot 1 takes the direct or the street
// route, slot 0 the way to the street entry and slot 2 the way from the end of the street to the
// target.
int EActionFindPath::ReadState(int pathIndex) {
  return EObjectRouteServices::Get()->GetPathState(GetOwner(), m_paths[pathIndex]);
}

void EActionFindPath::ContinueWithStreetEntry() {
  EGenericObject* owner = GetOwner();
  EObjectRouteServices* route = EObjectRouteServices::Get();
  const ERouterPath& street = m_paths[1];
  m_entryCount = 0;
  // Collects the first three waypoints, in street order, where the owner could stand without a
  // collision. Indices are stored instead of positions, because Update needs them to find the
  // place on the street route again.
  for (int i = 0; i < street.GetCount() && m_entryCount < 3; ++i) {
    const ERouterPath::Waypoint& point = street.GetWaypoint(i);
    if (!route->HasCollision(owner, point.position, HeadingRotation(point.heading),
                             kEntryCollisionFlags, kEntryMargin)) {
      m_entryIndices[m_entryCount++] = i;
    }
  }
  // Gives up the street. The state is still 1, so the next step reads the direct route from slot 1
  // like that of a local request.
  auto fallBack = [&]() {
    m_streetMode = false;
    m_limited = false;
    RequestDirect(*m_routeTarget);
  };
  if (m_entryCount == 0) {
    fallBack();
    return;
  }
  const OstVector_cl here = owner->GetObjectPosition();
  const float targetDistance = m_routeTarget->GetDistance(here);
  const OstVector_cl streetEnd = street.GetWaypoint(street.GetCount() - 1).position;
  const float endToTarget = m_routeTarget->GetDistance(streetEnd);
  for (int slot = m_entryCount - 1; slot >= 0; --slot) {
    const OstVector_cl point = street.GetWaypoint(m_entryIndices[slot]).position;
    const float toPoint = Distance2D(here, point);
    // Getting on and off the street may not be longer than going straight. With the street end
    // 1500 from the target and the entry 3000 away, 4500 passes for a target at 10000 but fails
    // for one at 4000. The street end is the same for all entries, so if it is too far off, every
    // entry fails.
    const bool fails = toPoint >= kMaxEntryDistance || endToTarget >= kMaxEntryDistance ||
                       endToTarget + toPoint > targetDistance;
    if (!fails) continue;
    --m_entryCount;
    if (slot == 0) {
      fallBack();
      return;
    }
  }
  m_state = 2;
  std::vector<OstVector_cl> points;
  std::vector<bool> flags;
  std::vector<float> headings;
  for (int slot = 0; slot < m_entryCount; ++slot) {
    const ERouterPath::Waypoint& point = street.GetWaypoint(m_entryIndices[slot]);
    points.push_back(point.position);
    flags.push_back(true);
    headings.push_back(find_path::HeadingRadians(point.heading));
  }
  // The target itself is offered next to the entries, so the search may end there instead of at
  // the street. State 2 tells the two apart by where the route ends.
  points.push_back(m_routeTarget->GetPoint(0));
  flags.push_back(m_routeTarget->HasHeading(0));
  headings.push_back(m_routeTarget->GetHeading(0));
  m_streetEntryTarget = std::make_unique<EMultiPointTarget>(points, flags, headings);
  RequestDirect(*m_streetEntryTarget);
}

// --- The step ---

int EActionFindPath::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  // A loaded record may wait for a search without a target to search for:
  // that is planned again.
  if (m_state >= 1 && m_state <= 3 && m_routeTarget == nullptr) m_state = 0;
  switch (m_state) {
    case 0:
      if (!BuildRouteTarget()) return kFinished;
      MakeRequest();
      return kRunning;
    case 1: {
      const int state = ReadState(1);
      if (state == ROUTE_FAILED) {
        if (IsOwnerVehicle() && m_streetMode) {
          m_streetMode = false;
          m_limited = false;
          RequestDirect(*m_routeTarget);
          return kRunning;
        }
        // Asked again until the third request led nowhere.
        MakeRequest();
        // MakeRequest leaves state 1 for another try, or sets 5 once the attempts are used up.
        return m_state == 5 ? kFinished : kRunning;
      }
      if (state == ROUTE_COMPUTING) {
        // A follower stands still while its new route is computed.
        if (m_targetPointKind == TARGET_FOLLOW) Stop(true);
        return kRunning;
      }
      if (state == ROUTE_SUCCESS_LIMITED) m_limited = true;
      m_attempts = 0;
      TakeMarkPosition();
      if (IsOwnerVehicle() && m_streetMode) {
        ContinueWithStreetEntry();
        return kRunning;
      }
      m_state = 4;
      ResetSmoothing();
      break;
    }
    case 2: {
      const int state = ReadState(0);
      if (state == ROUTE_COMPUTING) return kRunning;
      if (state == ROUTE_FAILED) {
        // With no way onto the street, the next request is forced to be local.
        m_noStreets = true;
        MakeRequest();
        return kRunning;
      }
      if (state == ROUTE_SUCCESS_LIMITED) m_limited = true;
      m_attempts = 0;
      TakeMarkPosition();
      const ERouterPath& entry = m_paths[0];
      const OstVector_cl end = entry.IsEmpty() ? owner->GetObjectPosition()
                                               : entry.GetWaypoint(entry.GetCount() - 1).position;
      m_chosenEntry = -1;
      float nearest = 0.0f;
      for (int slot = 0; slot < m_entryCount; ++slot) {
        const int index = m_entryIndices[slot];
        // The indices may come from a saved record, where only their number is checked, so their
        // range is tested here.
        if (index < 0 || index >= m_paths[1].GetCount()) continue;
        const float d = Distance2D(m_paths[1].GetWaypoint(index).position, end);
        if (m_chosenEntry < 0 || d < nearest) {
          m_chosenEntry = index;
          nearest = d;
        }
      }
      // The route counts as ending at an entry only within half the owner's radius: with a radius
      // of 300, an end 140 away joins the street and one 160 away does not. Otherwise it is driven
      // alone, from slot 1, where a direct route would also be.
      if (m_chosenEntry < 0 || nearest >= owner->GetRadius2D() * 0.5f) {
        m_paths[1] = m_paths[0];
        m_streetMode = false;
        m_state = 4;
        ResetSmoothing();
        return kRunning;
      }
      const ERouterPath::Waypoint& last = m_paths[1].GetWaypoint(m_paths[1].GetCount() - 1);
      ERoutePlacement start;
      // The last leg is searched from the end of the street route, not from where the owner stands
      // now.
      start.position = last.position;
      start.rotation = HeadingRotation(last.heading);
      start.speed = m_baseSpeed;
      EObjectRouteServices::Get()->FindPath(owner, start, *m_routeTarget, m_requestFlags);
      m_state = 3;
      // Whether the whole route is partial is decided by the last leg alone, so what the first two
      // reported is dropped.
      m_limited = false;
      return kRunning;
    }
    case 3: {
      const int state = ReadState(2);
      if (state == ROUTE_COMPUTING) return kRunning;
      // Without a last leg the owner still drives. m_limited is clear here, so the end of that
      // drive finishes the action instead of planning again.
      if (state == ROUTE_FAILED) {
        m_state = 4;
        ResetSmoothing();
        return kRunning;
      }
      if (state == ROUTE_SUCCESS_LIMITED) m_limited = true;
      m_attempts = 0;
      TakeMarkPosition();
      // Compares only the ways on and off the street with the straight distance. With 1200 and 900
      // the sum is 2100, so a target 2000 away is approached directly. State 1 is set because the
      // new route arrives in slot 1.
      if (m_paths[0].GetLength() + m_paths[2].GetLength() >
          m_routeTarget->GetDistance(owner->GetObjectPosition())) {
        m_streetMode = false;
        m_limited = false;
        m_state = 1;
        RequestDirect(*m_routeTarget);
        return kRunning;
      }
      m_state = 4;
      ResetSmoothing();
      break;
    }
    case 4:
      break;
    default:
      return kFinished;
  }

  const int result = DrivePath();
  if (result == kFinished && m_limited) {
    // A partial route: plan again from where the owner stands.
    Stop(true);
    // Planning again keeps a point target but looks up an object target anew, so a moved object is
    // followed.
    m_state = 0;
    return kRunning;
  }
  return result;
}

// --- The saved state ---

bool EActionFindPath::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  // SerializeFrom reads the same values in the same order, so a field added, removed or moved here
  // has to change there too, and records saved earlier no longer fit.
  serializer.WriteLong(m_requestTick);
  serializer.WriteBool(m_limited);
  serializer.WriteBool(m_forcedWalk);
  serializer.WriteBool(m_formationDone);
  serializer.WriteBool(m_streetSnapDone);
  serializer.WriteVector(m_targetPoint);
  serializer.WriteInt(m_targetObjectId);
  serializer.WriteBool(m_hasHeading);
  serializer.WriteFloat(m_heading);
  serializer.WriteInt(m_targetPointKind);
  serializer.WriteFloat(m_shootingDistance);
  if (!ETarget::Write(serializer, m_routeTarget.get())) return false;
  if (!ETarget::Write(serializer, m_streetEntryTarget.get())) return false;
  serializer.WriteBool(m_groupStreetTarget);
  if (!ETarget::Write(serializer, m_groupTarget.get())) return false;
  // The count is held to the three slots, so the loop stays inside the array and the reader, which
  // rejects other counts, accepts the record.
  const int count = std::clamp(m_entryCount, 0, 3);
  serializer.WriteInt(count);
  for (int i = 0; i < count; ++i) serializer.WriteInt(m_entryIndices[i]);
  serializer.WriteInt(m_chosenEntry);
  serializer.WriteFloat(m_baseSpeed);
  serializer.WriteFloat(m_speedLimit);
  serializer.WriteFloat(m_currentSpeed);
  serializer.WriteFloat(m_pathPosition);
  serializer.WriteVector(m_spareVector);
  serializer.WriteVector(m_lastMarkPosition);
  serializer.WriteInt(m_state);
  serializer.WriteBool(m_streetMode);
  serializer.WriteBool(m_noStreets);
  for (const ERouterPath& path : m_paths) {
    if (!path.SerializeTo(serializer)) return false;
  }
  serializer.WriteInt(m_streetPathIndex);
  serializer.WriteBool(m_notAPerson);
  serializer.WriteChar(m_pathFlags);
  serializer.WriteBool(m_waiting);
  serializer.WriteFloat(m_waitingTime);
  serializer.WriteBool(m_simpleObstacleTest);
  serializer.WriteInt(m_requestFlags);
  serializer.WriteInt(m_attempts);
  serializer.WriteBool(m_moving);
  serializer.WriteFloat(m_followStopDistance);
  serializer.WriteFloat(m_followWaitDistance);
  serializer.WriteBool(m_firstSquadAttempt);
  serializer.WriteInt(m_smoothingIndex);
  serializer.WriteInt(m_smoothingEnd);
  serializer.WriteInt(m_smoothingPath);
  serializer.WriteBool(m_followThroughHouse);
  return !serializer.Failed();
}

bool EActionFindPath::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadLong(&m_requestTick);
  serializer.ReadBool(&m_limited);
  serializer.ReadBool(&m_forcedWalk);
  serializer.ReadBool(&m_formationDone);
  serializer.ReadBool(&m_streetSnapDone);
  serializer.ReadVector(&m_targetPoint);
  serializer.ReadInt(&m_targetObjectId);
  serializer.ReadBool(&m_hasHeading);
  serializer.ReadFloat(&m_heading);
  serializer.ReadInt(&m_targetPointKind);
  serializer.ReadFloat(&m_shootingDistance);
  // Errors are checked before each nested object is read, so that a broken stream is not used to
  // build targets or paths. After a false result some members may already hold loaded values.
  if (serializer.Failed()) return false;
  if (!ETarget::Read(serializer, m_routeTarget)) return false;
  if (!ETarget::Read(serializer, m_streetEntryTarget)) return false;
  serializer.ReadBool(&m_groupStreetTarget);
  if (serializer.Failed() || !ETarget::Read(serializer, m_groupTarget)) return false;
  // The entry indices have three slots: a stored count outside 0 .. 3 is a
  // damaged record.
  int32_t count = -1;
  serializer.ReadInt(&count);
  if (serializer.Failed() || count < 0 || count > 3) return false;
  m_entryCount = count;
  for (int i = 0; i < count; ++i) serializer.ReadInt(&m_entryIndices[i]);
  serializer.ReadInt(&m_chosenEntry);
  serializer.ReadFloat(&m_baseSpeed);
  serializer.ReadFloat(&m_speedLimit);
  serializer.ReadFloat(&m_currentSpeed);
  serializer.ReadFloat(&m_pathPosition);
  serializer.ReadVector(&m_spareVector);
  serializer.ReadVector(&m_lastMarkPosition);
  serializer.ReadInt(&m_state);
  serializer.ReadBool(&m_streetMode);
  serializer.ReadBool(&m_noStreets);
  if (serializer.Failed()) return false;
  for (ERouterPath& path : m_paths) {
    if (!path.SerializeFrom(serializer)) return false;
  }
  serializer.ReadInt(&m_streetPathIndex);
  serializer.ReadBool(&m_notAPerson);
  serializer.ReadChar(&m_pathFlags);
  serializer.ReadBool(&m_waiting);
  serializer.ReadFloat(&m_waitingTime);
  serializer.ReadBool(&m_simpleObstacleTest);
  serializer.ReadInt(&m_requestFlags);
  serializer.ReadInt(&m_attempts);
  serializer.ReadBool(&m_moving);
  serializer.ReadFloat(&m_followStopDistance);
  serializer.ReadFloat(&m_followWaitDistance);
  serializer.ReadBool(&m_firstSquadAttempt);
  serializer.ReadInt(&m_smoothingIndex);
  serializer.ReadInt(&m_smoothingEnd);
  serializer.ReadInt(&m_smoothingPath);
  serializer.ReadBool(&m_followThroughHouse);
  // The work list is not part of the record, so entries from before the load are dropped.
  m_workList.clear();
  return !serializer.Failed();
}
