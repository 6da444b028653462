/*
 * Posts an owner against the traffic of a nearby path and turns back the vehicles that drive up.
 * The first Update runs SetUp, which picks the path, turns the owner and places a trigger strip in
 * front; this and later Updates collect vehicles from the strip and give each suitable one a new
 * queue along the same path in the other direction. The trigger is known only by its id and lives
 * until the action is destroyed, and the ids in m_handled keep a vehicle from being dealt with
 * twice.
 */
#include "actions/classes/EActionRedirect.h"

#include "actions/base/ActionRegistry.h"
#include "actions/base/EActionMission.h"
#include "baselib/console/BLConsole.h"
#include "classes/FindPathSupport.h"
#include "classes/PersonActionSupport.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/movement/ObjectRoute.h"
#include "objects/persons/EPerson.h"
#include "ostra71/math/OstMath.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ETrigger.h"
#include "world/serializer/ESerializer.h"

#include <cmath>
#include <vector>

using namespace vehicle_actions;

namespace {

const ActionClassRegistration<EActionRedirect> kRedirectRegistration("EActionRedirect");

constexpr float kRedirectPi = 3.14159265f;
constexpr float kRedirectRadToDeg = 57.295776f;
// The path choice: a path's speed and its running against the officer's
// facing lower its score.
constexpr float kNoScore = 1e30f;
constexpr float kSpeedWeight = 100.0f;
constexpr float kFacingWeight = 500.0f;
// The trigger strip: from 100 to 200 in front, 400 to each side, 150 high,
// collecting always, vehicles only.
constexpr float kStripStep = 100.0f;
constexpr float kStripHalfWidth = 400.0f;
constexpr float kStripHeight = 150.0f;
constexpr uint32_t kCollectMask = 26;
// Turning on the spot must leave the officer standing free.
constexpr float kTurnSearchRadius = 10.0f;
constexpr float kTurnSearchMargin = 0.5f;
// A redirected vehicle starts this far back from the lane point it
// rejoins at.
constexpr float kRejoinBack = 10.0f;

OstVector_cl At(const EPolygonPoint* point) {
  return OstVector_cl(point->x, point->y, point->z);
}

// The slow path with the lowest score; null for none.
EPath* ChoosePath(EScene& scene, const OstVector_cl& position, const OstVector_cl& facing) {
  std::vector<EActor*> paths;
  scene.GetActors(ACTOR_PATH, paths);
  EPath* chosen = nullptr;
  float best = kNoScore;
  for (EActor* actor : paths) {
    auto* path = dynamic_cast<EPath*>(actor);
    if (path == nullptr) continue;
    OstVector_cl direction(0.0f, 0.0f, 0.0f);
    const float distance = path->GetDistance(position, &direction);
    // The lowest score wins. Distance 800, speed 3 and a dot product of 1 give 800 - 300 - 500 =
    // 0, while a dot product of -1 gives 1000. Paths at or above kMaxPathSpeed are left out
    // whatever their score.
    const float score = distance - path->GetSpeed() * kSpeedWeight -
                        kFacingWeight * find_path::Normalised(direction).Dot(facing);
    if (path->GetSpeed() < EActionRedirect::kMaxPathSpeed && score < best) {
      best = score;
      chosen = path;
    }
  }
  return chosen;
}

// The direction a - b of the path's segment nearest to the position.
OstVector_cl NearestSegmentBackwards(const EPath& path, const OstVector_cl& position) {
  OstVector_cl direction(0.0f, 0.0f, 0.0f);
  float best = kNoScore;
  const auto* node = path.GetPolygon().GetPoints().GetHead();
  for (; node != nullptr && node->GetNext() != nullptr; node = node->GetNext()) {
    const OstVector_cl a = At(node->GetValue());
    const OstVector_cl b = At(node->GetNext()->GetValue());
    OstVector_cl nearest;
    ClosestPointOnSegment(nearest, a, b, position);
    const float distance = (nearest - position).GetLength();
    if (distance < best) {
      best = distance;
      direction = OstVector_cl(a.x - b.x, a.y - b.y, 0.0f);
    }
  }
  return direction;
}

}  // namespace

// GetTrigger returns null without a scene, so the scene is there whenever a trigger is removed.
EActionRedirect::~EActionRedirect() {
  ETrigger* trigger = GetTrigger();
  if (trigger != nullptr) EScene::GetInstance()->RemoveActor(trigger);
}

// Looked up afresh each time, because the scene may have dropped the trigger; -1 means there is
// none.
ETrigger* EActionRedirect::GetTrigger() const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_triggerId == -1) return nullptr;
  return dynamic_cast<ETrigger*>(scene->GetTrigger(m_triggerId));
}

// Returns kRunning only when the strip is in place; any other result makes Update end the action.
// The first-step flag is cleared before the checks, so a failed attempt is not repeated.
int EActionRedirect::SetUp(EGenericObject* owner) {
  EScene* scene = EScene::GetInstance();
  owner->SetAnimation("sendvehicle", true, false);
  if (IsPerson(owner)) owner->SetEquipment(EQUIP_REDIRECTSIGN);
  m_firstStep = false;
  if (scene == nullptr) return kFinished;

  const OstMatrix3x3_cl oldRotation = owner->GetObjectRotation();
  const OstVector_cl position = owner->GetObjectPosition();
  // This is the owner's negative local x axis, whereas the strip lies along the positive one. A
  // path direction opposed to the owner's heading therefore scores best.
  const OstVector_cl facing = oldRotation * OstVector_cl(-1.0f, 0.0f, 0.0f);
  EPath* path = ChoosePath(*scene, position, facing);
  if (path == nullptr) {
    BLGetConsole()->PrintLog("no path found for redirect.");
    return kFinished;
  }
  if (path->GetPolygon().GetNumPoints() < 2) {
    BLGetConsole()->PrintLog("path not valid for redirect.");
    return kFinished;
  }
  const OstVector_cl against = NearestSegmentBackwards(*path, position);
  float heading = std::atan2(against.y, against.x);
  // On a backward path the traffic runs against the order of the points, so the heading is turned
  // by half a circle: pi becomes 2 pi and wraps to 0.
  if (path->GetPathType() == PATH_BACKWARD)
    heading = std::fmod(heading + kRedirectPi, 2.0f * kRedirectPi);
  // The owner is turned before the search for a free position, so that the new rotation is what
  // gets tested. The position found is not used; only failure matters, and it restores the old
  // rotation.
  owner->SetRotation(find_path::HeadingRotation(heading * kRedirectRadToDeg));
  OstVector_cl standing = position;
  if (!EObjectRouteServices::Get()->FindFreePosition(owner, standing, kTurnSearchRadius,
                                                     kTurnSearchMargin, 0)) {
    BLGetConsole()->PrintLog("?Could not rotate owner to face against path dir");
    owner->SetRotation(oldRotation);
    return kFinished;
  }

  const OstMatrix3x3_cl& rotation = owner->GetObjectRotation();
  const OstVector_cl t = rotation * OstVector_cl(kStripStep, 0.0f, 0.0f);
  const OstVector_cl v = rotation * OstVector_cl(0.0f, -kStripHalfWidth, 0.0f);
  EPolygon strip;
  // In the owner's local frame the corners are (200, -400), (100, -400), (100, 400) and (200,
  // 400), a strip 100 deep and 800 wide.
  strip.AddPoint(position + t * 2.0f + v);
  strip.AddPoint(position + t + v);
  strip.AddPoint(position + t - v);
  strip.AddPoint(position + t * 2.0f - v);
  auto* trigger = new ETrigger;
  trigger->SetPolygon(strip);
  trigger->SetMode(TRIGGER_MODE_ALWAYS);
  trigger->SetHeight(kStripHeight);
  trigger->SetFilter(TRIGGER_FILTER_VEHICLES);
  trigger->SetActive(true);
  trigger->RefreshMesh();
  // From here on the scene holds the trigger and this action keeps just the id, with which the
  // destructor removes it again.
  scene->AddActor(trigger, false);
  trigger->SetVisible(false);
  m_triggerId = trigger->GetID();
  return kRunning;
}

// Replaces the vehicle's queue with a way onto the backward lane followed by the path in the
// opposite direction. The vehicle must have an object path, which Update checks; path, direction
// and speed are read before the first push replaces the drive they describe.
void EActionRedirect::Redirect(EGenericObject* owner, EGenericObject* vehicle) {
  EPath* path = vehicle->GetObjectPath();
  const bool forward = vehicle->IsObjectPathForward();
  const float speed = vehicle->GetObjectPathSpeed();
  const OstVector_cl position = owner->GetObjectPosition();
  const OstVector_cl side =
      position + owner->GetObjectRotation() * OstVector_cl(0.0f, -10.0f, 0.0f);

  // The nearest backward-lane point on the officer's far side.
  const BLListNode<EPolygonPoint*>* found = nullptr;
  float best = kNoScore;
  for (auto* node = path->GetBackwardLane().GetPoints().GetHead(); node != nullptr;
       node = node->GetNext()) {
    const OstVector_cl point = At(node->GetValue());
    // Only points strictly to one side of the line from the owner through side are considered.
    if (Cross2D(position, side, point) <= 0.0f) continue;
    const float distance = (point - position).GetLength();
    if (distance < best) {
      best = distance;
      found = node;
    }
  }

  ActionInsertMode usePathMode = ACTION_NEWLIST;
  // With a successor, the lane point gives a direction and the vehicle follows a short route; the
  // lane's last point can only be driven to; with no point at all the vehicle goes straight onto
  // the path.
  if (found != nullptr && found->GetNext() != nullptr) {
    const OstVector_cl point = At(found->GetValue());
    const OstVector_cl next = At(found->GetNext()->GetValue());
    const OstVector_cl along = find_path::Normalised(next - point);
    const float firstHeading = VectorToHeading(next - point);
    float secondHeading = firstHeading;
    if (found->GetNext()->GetNext() != nullptr)
      secondHeading = VectorToHeading(At(found->GetNext()->GetNext()->GetValue()) - next);
    ObjectRoute route;
    // Starting 10 before the lane point lets the vehicle line up with the lane. For a point at x =
    // 100 and the next at x = 150, the route runs from 90 to 150, where it takes the heading of
    // the segment after.
    route.points.push_back({point - along * kRejoinBack, firstHeading, true});
    route.points.push_back({next, secondHeading, true});
    vehicle->PushActionFollowRoute(ACTION_NEWLIST, route);
    usePathMode = ACTION_APPEND;
  } else if (found != nullptr) {
    const OstVector_cl point = At(found->GetValue());
    vehicle->PushActionFindPath(ACTION_NEWLIST, point.x, point.y, point.z);
    usePathMode = ACTION_APPEND;
  }
  // Appended behind the approach if one was pushed; otherwise this call itself starts the new
  // queue.
  vehicle->PushActionUsePath(usePathMode, path, !forward, speed);
}

int EActionRedirect::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  if (m_firstStep && SetUp(owner) != kRunning) return kFinished;
  ETrigger* trigger = GetTrigger();
  // A trigger that has vanished leaves the owner standing there with nothing to collect.
  if (trigger == nullptr) return kRunning;

  trigger->CollectObjects(kCollectMask);
  std::vector<EGenericObject*> vehicles;
  for (auto* node = trigger->GetFoundObjects().GetHead(); node != nullptr; node = node->GetNext()) {
    auto* vehicle = dynamic_cast<EGenericObject*>(node->GetValue());
    if (IsVehicle(vehicle) && vehicle->GetObjectPath() != nullptr) vehicles.push_back(vehicle);
  }
  const float ownHeading = MatrixToHeading(owner->GetObjectRotation());
  for (EGenericObject* vehicle : vehicles) {
    // The id is recorded before the checks below, so a vehicle that is refused or skipped here is
    // not looked at again.
    if (!m_handled.insert(vehicle->GetID()).second) continue;
    if (EObjectGameServices::Get()->HasMission() && IsPerson(owner) &&
        !EActionMission::Get()->OnRedirectVehicle(owner, vehicle))
      break;
    float difference = std::fabs(ownHeading - MatrixToHeading(vehicle->GetObjectRotation()));
    // Folds the difference into 0 to pi: headings of 170 and -170 degrees differ by 340, which
    // becomes 20. Vehicles less than a quarter turn from the owner's heading drive the same way
    // and are left alone.
    if (difference > kRedirectPi) difference = 2.0f * kRedirectPi - difference;
    if (difference < kRedirectPi / 2.0f) continue;
    Redirect(owner, vehicle);
  }
  return kRunning;
}

// Clears the pose and the sign in the same way for a normal and an aborted end. The trigger stays
// until the destructor runs.
void EActionRedirect::Finish(bool aborted) {
  (void)aborted;
  EPerson* person = AsPerson(GetOwner());
  if (person == nullptr) return;
  person->SetIdleAnimation();
  person->RemoveEquipment();
}

bool EActionRedirect::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteBool(m_firstStep);
  // A trigger that no longer exists is saved as -1 instead of a stale id.
  serializer.WriteInt(GetTrigger() != nullptr ? m_triggerId : -1);
  return !serializer.Failed();
}

bool EActionRedirect::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  bool firstStep = true;
  int32_t triggerId = -1;
  serializer.ReadBool(&firstStep);
  serializer.ReadInt(&triggerId);
  if (serializer.Failed()) return false;
  m_firstStep = firstStep;
  m_triggerId = triggerId;
  // The id counts only if the scene already has that trigger at this point. The handled ids are
  // not saved, so vehicles still in the strip are considered afresh after loading.
  if (GetTrigger() == nullptr) m_triggerId = -1;
  m_handled.clear();
  return true;
}
