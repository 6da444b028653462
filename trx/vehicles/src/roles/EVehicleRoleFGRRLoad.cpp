// The crane's work with a load: what lies within reach, a standing place
// for the vehicle, aiming at an object, attaching it to the hook, lifting
// it, swinging it to a target clear of obstacles (pushing movable ones out
// of the way), lowering and releasing it after the collision and physics
// tests. Collisions come from the route finder's obstacle world, contacts
// and segment tests from the physics world.
#include "baselib/console/BLConsole.h"
#include "baselib/containers/BLList.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "ostra71/game/Ostra.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "roles/EVehicleRoleFGRR.h"
#include "router/collision/ECollisionObject.h"
#include "router/service/ERouteFinder.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/actors/ActorType.h"
#include "world/prototypes/ETerrainSpecs.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace crane_load {

// Multiplying turns radians into degrees; FindReachablePosition divides by it to go back from its
// sweep angle to radians.
constexpr float kRadToDeg = 57.29578f;
// The obstacles the load handling looks at.
constexpr uint32_t kSolidTypes =
    ACTOR_OBJECT | ACTOR_HOUSE | ACTOR_VEHICLE | ACTOR_PERSON | ACTOR_OPEN_HOUSE;
// FindReachablePosition's shares of the maximum extension and its sweep.
constexpr float kFirstShare = 0.25f;
// With this step the searches try the shares 0.25, 0.40, 0.55, 0.70 and 0.85; the next one, 1.0,
// lies past kLastShare and ends the loop.
constexpr float kShareStep = 0.15f;
constexpr float kLastShare = 0.9f;
// Degrees between two places of the sweep. Running from -180 to 180 inclusive gives 19 candidates,
// the first and last in the same direction.
constexpr int kSweepStep = 20;
// The hook's heights around an object's box; an object under water is
// aimed at from this far above the vehicle.
constexpr float kAimAbove = 100.0f;
// Added to the aim height just for the test whether the arm has to pitch at all; the aim point
// itself stays lower.
constexpr float kAimCheck = 30.0f;
constexpr float kUnderWaterAim = 220.0f;
constexpr float kLiftAbove = 75.0f;
// How far the vertical test segment sticks out above and below the box, so that it starts outside
// the object and passes right through it.
constexpr float kHookSegment = 100.0f;
constexpr float kHookGrip = 10.0f;
constexpr float kTraceAbove = 250.0f;
// The hit point of a segment is found to within this length.
constexpr int kHitBisections = 16;
// MoveLoadTo: the arm rises while the load hangs lower than this over the
// ground, and the arm aims when the target lies this far below it.
constexpr float kSwingPitch = -25.0f;
constexpr float kSwingGroundMargin = 37.5f;
constexpr float kSwingAim = -10.0f;
// Lower: the load is down within this of the ground.
constexpr float kGroundTouch = 1.0f;

// Exact comparison: the memo answers only for the very same positions.
bool SamePoint(const OstVector_cl& a, const OstVector_cl& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// A mask test that also accepts null, so results of the collision query can be passed in
// unchecked.
bool IsSolid(const EActor* actor) {
  return actor != nullptr && (actor->GetType() & kSolidTypes) != 0;
}

float Horizontal(const OstVector_cl& v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

// A zero vector comes back unchanged instead of being divided by its length; ElevationOf relies on
// this to recognise two equal points.
OstVector_cl Normalised(OstVector_cl v) {
  if (v.GetLength() > 0.0f) v.Normalize();
  return v;
}

// Follows the crane's pitch convention: level is 0, straight up -90, straight down +90. A point
// 100 ahead and 100 above gives d.z = 0.707, acos 45 degrees, result -45. Equal points count as
// level. The clamp keeps a rounding error just beyond 1 from making acos return NaN.
float ElevationOf(const OstVector_cl& from, const OstVector_cl& to) {
  const OstVector_cl d = Normalised(to - from);
  if (d.GetLength() == 0.0f) return 0.0f;
  return std::acos(std::max(-1.0f, std::min(1.0f, d.z))) * kRadToDeg - 90.0f;
}

// The heading in the ground plane, -180 to 180, with 0 along +x and 90 along +y; z plays no part.
float HeadingDegrees(const OstVector_cl& d) {
  return std::atan2(d.y, d.x) * kRadToDeg;
}

// The text goes in as an argument, not as the format, so a percent sign in it is printed as it is.
void PrintWarning(const char* text) {
  BLGetConsole()->PrintLog("!%s", text);
}

// The first point from start towards end at which the segment meets the
// object's physics geometry; false when it does not.
bool FirstHit(const PHObject* object, const OstVector_cl& start, const OstVector_cl& end,
              OstVector_cl& hit) {
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  if (!physics->TestObjectCollision(object, start, end)) return false;
  // Bisection keeps two facts: the segment from start to clear misses the object, the one from
  // start to met touches it. Each test begins at start again, which makes the result the first
  // contact. Sixteen halvings leave 1/65536 of the length: about 0.005 for a segment of 300.
  OstVector_cl clear = start;
  OstVector_cl met = end;
  for (int i = 0; i < kHitBisections; ++i) {
    const OstVector_cl middle = (clear + met) * 0.5f;
    if (physics->TestObjectCollision(object, start, middle)) {
      met = middle;
    } else {
      clear = middle;
    }
  }
  // The touching end of the remaining interval is returned, so the point lies at or just past the
  // first contact.
  hit = met;
  return true;
}

bool HasPhysicsObject(const EGenericObject& object) {
  return EObjectPhysicsServices::Get()->GetKind(object.GetPhysicsObject()) !=
         EObjectPhysicsServices::kNoPhysics;
}

}  // namespace crane_load

// --- Boxes and colliders ---

bool EVehicleRoleFGRR::GetBoxExtent(const EGenericObject* object, float& top, float& bottom) {
  // On false neither output is written, which is why callers set both to 0 first. The heights are
  // world z values, not relative to the object.
  const ECollisionObject* box =
      object != nullptr ? TRX::Router()->GetCollisionObject(object) : nullptr;
  if (box == nullptr) return false;
  top = box->GetBoundsMax().z;
  bottom = box->GetBoundsMin().z;
  return true;
}

void EVehicleRoleFGRR::FindColliders(EGenericObject* object, const OstVector_cl& position,
                                     const OstMatrix3x3_cl& rotation,
                                     std::vector<EActor*>& out) const {
  // The pose is handed over separately from the object, so a step can be tested before the object
  // is moved. The object itself may be among the owners found; callers skip it.
  EPlacement placement;
  placement.position = position;
  placement.rotation = rotation;
  TRX::Router()->GetEnvironment().FindCollidingOwners(object, placement, kCollisionFilter,
                                                      kCollisionMargin, out);
}

float EVehicleRoleFGRR::GetLowestBoxBottom(EGenericObject* object) const {
  ERouteFinder* router = TRX::Router();
  const int count = object != nullptr ? router->GetNumCollisionObjects(object) : 0;
  // FLT_MAX doubles as the mark for "no box found" and is also what a null object returns. Unlike
  // GetBoxExtent this looks at all boxes of the object, so a part hanging below the first box
  // counts.
  float lowest = FLT_MAX;
  for (int i = 0; i < count; ++i) {
    if (const ECollisionObject* box = router->GetCollisionObjectByIndex(object, i))
      lowest = std::min(lowest, box->GetBoundsMin().z);
  }
  if (lowest == FLT_MAX) crane_load::PrintWarning("FGRR: Object has no collision boxes?!");
  return lowest;
}

float EVehicleRoleFGRR::GetTerrainMaxHeight(float radius, const OstVector_cl& point) const {
  EScene* scene = EScene::GetInstance();
  float highest = -FLT_MAX;
  if (scene == nullptr) return highest;
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      // Samples a square of 5 x 5 points at half-radius spacing: a radius of 100 gives offsets
      // -100, -50, 0, 50 and 100 on both axes. Without a scene the result stays -FLT_MAX.
      const float dx = radius * (-1.0f + 0.5f * static_cast<float>(i));
      const float dy = radius * (-1.0f + 0.5f * static_cast<float>(j));
      highest = std::max(highest, scene->GetGrid().GetGroundHeight(
                                      OstVector_cl(point.x + dx, point.y + dy, point.z)));
    }
  }
  return highest;
}

float EVehicleRoleFGRR::GetSupportHeight(float radius, const OstVector_cl& point) const {
  float highest = GetTerrainMaxHeight(radius, point);
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return highest;
  BLList<EActor*> around;
  scene->GetGrid().GetActorsAround(point.x, point.y, point.z, around, radius,
                                   ACTOR_OBJECT | ACTOR_HOUSE | ACTOR_VEHICLE | ACTOR_PERSON);
  const EGenericObject* load = GetCarriedObject();
  for (auto* node = around.GetHead(); node != nullptr; node = node->GetNext()) {
    const auto* object = dynamic_cast<const EGenericObject*>(node->GetValue());
    float top = 0.0f, bottom = 0.0f;
    // The load is left out because its own top would otherwise count as support and MoveLoadTo
    // would keep raising it above itself. Objects without a box add nothing.
    if (object == nullptr || object == load || !GetBoxExtent(object, top, bottom)) continue;
    highest = std::max(highest, top);
  }
  return highest;
}

// --- Reach ---

bool EVehicleRoleFGRR::CanReach(const OstVector_cl& vehiclePosition,
                                const OstVector_cl& point) const {
  // The turntable's present offset from the vehicle is carried over to the tested position, so the
  // answer holds for the vehicle's current rotation.
  const OstVector_cl pivot =
      vehiclePosition + (ComputePartTransforms().base - GetVehicle().GetObjectPosition());
  // Smaller means steeper here: an elevation of -65 is beyond the -60 the arm can pitch to, so the
  // point is refused before its distance is looked at.
  if (crane_load::ElevationOf(pivot, point) < kMinPitch) {
    crane_load::PrintWarning("FGRR: Cant take object: too high to reach.");
    return false;
  }
  const float d = crane_load::Horizontal(point - pivot);
  if (GetMinReach() <= d && d <= GetMaxReach()) return true;
  BLGetConsole()->PrintLog("!FGRR: Cant take object: too far away: %d (Max:%d)",
                           static_cast<int>(d), static_cast<int>(GetMaxReach()));
  return false;
}

bool EVehicleRoleFGRR::CanTake(const OstVector_cl& vehiclePosition, EGenericObject* object) const {
  float top = 0.0f, bottom = 0.0f;
  if (object == nullptr || !GetBoxExtent(object, top, bottom)) return false;
  const OstVector_cl& at = object->GetObjectPosition();
  // Reach is judged at the height above the box top that AimAtObject later steers for, not at the
  // object's origin. A top at 50 is tested at 150.
  return CanReach(vehiclePosition, OstVector_cl(at.x, at.y, top + crane_load::kAimAbove));
}

bool EVehicleRoleFGRR::FindReachablePosition(OstVector_cl& p, EGenericObject* object) {
  if (object == nullptr) return false;
  const OstVector_cl target = object->GetObjectPosition();
  ReachMemo& memo = m_reachMemo;
  if (memo.valid && crane_load::SamePoint(memo.input, p) && memo.objectId == object->GetID() &&
      crane_load::SamePoint(memo.objectPosition, target)) {
    p = memo.found;
    return memo.answer;
  }
  // The memo is filled in as a failure before the search starts, so a search that finds nothing is
  // remembered too and is not repeated every step.
  memo.valid = true;
  memo.input = p;
  memo.objectId = object->GetID();
  memo.objectPosition = target;
  memo.answer = false;
  ERouteFinder* router = TRX::Router();
  EVehicle& vehicle = GetVehicle();
  const float most = GetMaxExtension();
  const float arm = m_lengths[kArm];
  // First along the line from the object towards the vehicle, nearest
  // first.
  const OstVector_cl towards = crane_load::Normalised(p - target);
  for (float f = crane_load::kFirstShare; f < crane_load::kLastShare; f += crane_load::kShareStep) {
    // The distance from the object is the arm's length plus a share of the extension. With an arm
    // of 300 and an extension of 400 the places lie at 400, 460, 520, 580 and 640.
    OstVector_cl c = target + towards * (most * f + arm);
    // The order matters: CanTake judges c as the free-place search leaves it, and that same c is
    // what gets returned.
    if (router->FindAvailablePosition(&vehicle, c, kStandingRadius) && CanTake(c, object)) {
      p = memo.found = c;
      memo.answer = true;
      return true;
    }
  }
  // Then round the object, the place nearest to the vehicle first.
  for (float f = crane_load::kFirstShare; f < crane_load::kLastShare; f += crane_load::kShareStep) {
    // The starting limit also rejects detours: a place further from p than twice the distance
    // between p and the object is not accepted.
    float best = 2.0f * (p - target).GetLength();
    bool found = false;
    OstVector_cl candidate;
    for (int a = -180; a <= 180; a += crane_load::kSweepStep) {
      const float radians = static_cast<float>(a) / crane_load::kRadToDeg;
      const OstVector_cl u(std::cos(radians), std::sin(radians), 0.0f);
      // The sweep angle is the direction from the standing place to the object, hence the minus
      // sign.
      OstVector_cl c = target - u * (most * f + arm);
      if (!router->FindAvailablePosition(&vehicle, c, kStandingRadius) || !CanTake(c, object))
        continue;
      const float distance = (c - p).GetLength();
      if (distance <= best) {
        best = distance;
        candidate = c;
        found = true;
      }
    }
    // A ring is finished before the next wider one is tried, so a place on a narrow ring wins even
    // if a wider ring had one nearer to p.
    if (found) {
      p = memo.found = candidate;
      memo.answer = true;
      return true;
    }
  }
  return false;
}

bool EVehicleRoleFGRR::CanBeTaken(EGenericObject* object) {
  if (!CanTake(GetVehicle().GetObjectPosition(), object)) return false;
  float top = 0.0f, bottom = 0.0f;
  // The result needs no check, since CanTake has already failed for an object that is null or has
  // no box.
  GetBoxExtent(object, top, bottom);
  const OstVector_cl& at = object->GetObjectPosition();
  const OstVector_cl start(at.x, at.y, top + crane_load::kTraceAbove);
  OstVector_cl hit, normal;
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  // A trace that meets nothing means the way down to the object's position is free.
  if (!physics->TraceLineIgnoring(nullptr, start, at, hit, normal)) return true;
  // The first hit is the object when its own geometry (or its box) meets
  // the line no later than the world's first hit.
  const OstVector_cl past = hit - OstVector_cl(0.0f, 0.0f, 1.0f);
  const ECollisionObject* box = TRX::Router()->GetCollisionObject(object);
  // The end point lies 1 below the hit, which puts it inside whatever was struck. If the object is
  // met by then, it was the first thing under the hook; otherwise something covers it.
  if (physics->TestObjectCollision(object->GetPhysicsObject(), start, past) ||
      (box != nullptr && box->IsPointInside(past)))
    return true;
  crane_load::PrintWarning("FGRR: Cant take object: Traceline failed.");
  return false;
}

bool EVehicleRoleFGRR::CanBeDropped(const OstVector_cl& point) {
  return CanReach(GetVehicle().GetObjectPosition(), point) && TestDropPlacement(point);
}

// --- Aiming ---

bool EVehicleRoleFGRR::AimAtObject(EGenericObject* object, bool underWater) {
  m_blocked = false;
  float top = 0.0f, bottom = 0.0f;
  // Without an object or box there is nothing to aim at, and true lets the calling action go on
  // instead of waiting.
  if (object == nullptr || !GetBoxExtent(object, top, bottom)) return true;
  const OstVector_cl& at = object->GetObjectPosition();
  const float z = underWater ? GetVehicle().GetObjectPosition().z + crane_load::kUnderWaterAim
                             : top + crane_load::kAimAbove;
  const OstVector_cl aim(at.x, at.y, z);
  bool pitched = true;
  // The pitch step is skipped, and counts as done, when even the point 30 above the aim is not
  // above the turntable's level.
  if (GetElevationTo(aim + OstVector_cl(0.0f, 0.0f, crane_load::kAimCheck)) < 0.0f)
    pitched = AimPitch(aim);
  const bool turned = TurnTowards(aim);
  // The arm extends only once the turntable faces the aim, while turning and pitching share the
  // same step.
  const bool extended = turned && ExtendTowards(aim);
  const bool done = turned && extended && pitched;
  m_moving = !done;
  return done;
}

bool EVehicleRoleFGRR::GetAttachPoint(int kind, EGenericObject* object, OstVector_cl& out) const {
  if (object == nullptr) return false;
  out = object->GetObjectPosition();
  float top = 0.0f, bottom = 0.0f;
  const bool hasBox = GetBoxExtent(object, top, bottom);
  if (kind == 2) {
    // The lift height is derived from the box, so without one there is no answer; kind 1 can still
    // fall back to the object's position.
    if (!hasBox) return false;
    out.z = top + crane_load::kLiftAbove;
    return true;
  }
  if (kind != 1) return true;
  if (hasBox && crane_load::HasPhysicsObject(*object)) {
    const OstVector_cl hook = ComputePartTransforms().hook;
    // The segment runs down through the hook's x and y, not the object's centre, so the hook takes
    // hold where it actually hangs.
    const OstVector_cl start(hook.x, hook.y, top + crane_load::kHookSegment);
    const OstVector_cl end(hook.x, hook.y, bottom - crane_load::kHookSegment);
    OstVector_cl hit;
    if (crane_load::FirstHit(object->GetPhysicsObject(), start, end, hit)) {
      out = hit;
      // Sinks the hook a little into the surface: a hit at z 80 gives an attach height of 70.
      out.z -= crane_load::kHookGrip;
      return true;
    }
  }
  // Reached without a physics object or when the segment misses it: the box top above the object's
  // own position has to do.
  if (hasBox) out.z = top;
  return true;
}

// --- Attaching and releasing ---

float EVehicleRoleFGRR::ProbeLoadPhysics(EGenericObject& load) const {
  // Switching the simulation off gives the object a floor placement; a
  // load still hanging keeps its own.
  const FloorPlacement placement = load.GetPlacement();
  if (!load.EnablePhysicsSimulation(false, false))
    crane_load::PrintWarning("FGRR: Enabling Physic simulation failed.");
  load.EnablePhysics();
  // The depth must be read while simulation and physics are on; both are switched off again in
  // reverse order straight after.
  const float depth = EObjectPhysicsServices::Get()->GetContactDepth(load.GetPhysicsObject());
  load.DisablePhysics();
  load.DisablePhysicsSimulation(false);
  load.SetPlacement(placement);
  return depth;
}

void EVehicleRoleFGRR::ReleaseLoad(EGenericObject& load) {
  OstVector_cl p = load.GetObjectPosition();
  // An object with PLACEMENT_NONE, as a carried one is, keeps its height in the position offset,
  // so z comes from there.
  if (load.GetPlacement() == PLACEMENT_NONE) p.z = load.GetPositionOffset();
  EObjectSoundServices::Get()->PlaySample3D(kDropSample, p, false);
  // Of the placements noted on attaching, only the physics one is given back; any other becomes
  // PLACEMENT_NONE with an explicit height offset.
  const FloorPlacement placement =
      m_carriedPlacement == PLACEMENT_PHYSICS ? PLACEMENT_PHYSICS : PLACEMENT_NONE;
  load.SetPlacement(placement);
  load.SetPosition(p);
  if (placement == PLACEMENT_NONE) load.SetPositionOffset(p.z);
  load.SetInGrid(true);
  load.EnablePhysicsSimulation(false, false);
  load.EnablePhysics();
  load.ClearFlag(OF_BLOCKED);
  m_carriedId = -1;
  GetVehicle().RemoveCarriedObject(&load);
  // The obstacle world must know the load's final pose before the collider query below asks about
  // it.
  TRX::Router()->UpdateObject(&load);

  std::vector<EActor*> colliders;
  FindColliders(&load, load.GetObjectPosition(), load.GetObjectRotation(), colliders);
  for (EActor* collider : colliders) {
    BLGetConsole()->PrintLog("!FGRR: Pre-Test: Collidingtype %08X", collider->GetType());
    if (crane_load::IsSolid(collider))
      crane_load::PrintWarning("WTF: After Releasing it has collision!");
  }
  if (crane_load::HasPhysicsObject(load)) {
    if (EObjectPhysicsServices::Get()->GetContactDepth(load.GetPhysicsObject()) > 0.0f) {
      crane_load::PrintWarning("FGRR: Drop not possible, in collision (physic object).");
      // The load is already off the hook and is not taken back; the flag just reports the contact.
      m_blocked = true;
    } else {
      crane_load::PrintWarning("FGRR: No physic collision found. area is clear");
    }
  }
}

void EVehicleRoleFGRR::AttachLoad(EGenericObject& load) {
  // Placement and physics kind have to be noted before the calls below overwrite the one and
  // switch off the other.
  m_carriedPlacement = load.GetPlacement();
  m_carriedRigid = EObjectPhysicsServices::Get()->GetKind(load.GetPhysicsObject()) ==
                   EObjectPhysicsServices::kRigidBodies;
  m_carriedId = load.GetID();
  PartTransforms t = ComputePartTransforms();
  // A world-space offset from the hook, which MoveLoadTo adds to the hook's new position to
  // predict where the load will be.
  m_carriedOffset = load.GetObjectPosition() - t.hook;
  float oh = 0.0f, op = 0.0f, orl = 0.0f, bh = 0.0f, bp = 0.0f, br = 0.0f;
  Ostra::Math.MatrixToEuler(load.GetObjectRotation(), oh, op, orl);
  Ostra::Math.MatrixToEuler(t.baseRotation, bh, bp, br);
  // Keeps the rotation relative to the turntable, angle by angle: a load heading 100 on a
  // turntable heading 30 stores 70, so it turns along with the crane.
  Ostra::Math.EulerToMatrix(oh - bh, op - bp, orl - br, m_carriedRotation);
  load.DisablePhysicsSimulation(false);
  load.DisablePhysics();
  load.SetFlag(OF_BLOCKED);
  load.SetPlacement(PLACEMENT_NONE);
  load.SetPositionOffset(load.GetObjectPosition().z);
  load.SetInGrid(true);
  GetVehicle().AddCarriedObject(&load);
  UpdateCarriedObject(t);
}

void EVehicleRoleFGRR::SetLoad(EGenericObject* object) {
  // Changing the load changes what the remembered place was found for, so the memo is dropped even
  // when null is passed.
  m_reachMemo = ReachMemo();
  if (EGenericObject* current = GetCarriedObject()) ReleaseLoad(*current);
  // Needed when the scene deleted the carried object: ReleaseLoad is not run then, and the stale
  // id would stay.
  m_carriedId = -1;
  if (object != nullptr && object != &GetVehicle()) AttachLoad(*object);
}

// --- Moving the load ---

bool EVehicleRoleFGRR::PushObstacle(EGenericObject& obstacle,
                                    const OstVector_cl& testedPosition) const {
  bool pushed = false;
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  // The first contact just wakes the obstacle's physics and returns false; a force can be added
  // from a later call on, once it has bodies.
  if (!obstacle.IsPhysicsSimulationEnabled()) {
    obstacle.EnablePhysicsSimulation(false, false);
    obstacle.EnablePhysics();
  } else if (physics->GetBodyCount(obstacle.GetPhysicsObject()) > 0) {
    const PHPhysicsObject* bodies = obstacle.GetPhysicsObject();
    const float mass = bodies != nullptr ? bodies->GetTotalMass() : 0.0f;
    BLGetConsole()->PrintLog("!Mass: %d", static_cast<int>(mass));
    // The force points away from the load, then its z is replaced by a lift. A mass of 50 gives up
    // to 100 sideways and 150 upwards.
    OstVector_cl force =
        crane_load::Normalised(obstacle.GetObjectPosition() - testedPosition) * (2.0f * mass);
    force.z = 3.0f * mass;
    const PHRigidBody* first = bodies != nullptr ? bodies->GetBody(0) : nullptr;
    const float acting = first != nullptr ? first->GetForce().GetLength() : 0.0f;
    // A first body already under a force of twice the mass or more gets nothing added, so repeated
    // steps do not pile up forces.
    if (acting < 2.0f * mass) {
      crane_load::PrintWarning("FGRR: Applied force.");
      obstacle.AddForce(force);
      pushed = true;
    }
  }
  TRX::Router()->UpdateObject(&obstacle);
  return pushed;
}

bool EVehicleRoleFGRR::LiftTo(float height) {
  m_blocked = false;
  EGenericObject* load = GetCarriedObject();
  if (load == nullptr) return true;
  float top = 0.0f, bottom = 0.0f;
  float step = 0.0f;
  if (GetBoxExtent(load, top, bottom)) {
    if (top >= height) return true;
    // The last step is cut to fit: with the top at 190 and a height of 200 the steps are 4, 4 and
    // 2. Without a box the step stays 0, which counts as finished.
    step = std::min(height - top, kRopeStep);
  }
  std::vector<EActor*> colliders;
  // Tests the pose after the step, before the rope is moved.
  FindColliders(load, load->GetObjectPosition() + OstVector_cl(0.0f, 0.0f, step),
                load->GetObjectRotation(), colliders);
  bool stopped = false;
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  for (EActor* collider : colliders) {
    auto* other = crane_load::IsSolid(collider) ? dynamic_cast<EGenericObject*>(collider) : nullptr;
    if (other == nullptr || other == load ||
        (other->GetObjectFlags() & (OF_RECOVERABLE | OF_PULLABLE)) == 0)
      continue;
    PushObstacle(*other, load->GetObjectPosition());
    // Only an obstacle whose whole physics box lies at or above the load's position stops the
    // lift, as one resting on top does; others are pushed while the lift goes on.
    if (other->IsPhysicsSimulationEnabled() &&
        physics->GetBodyCount(other->GetPhysicsObject()) > 0 &&
        physics->GetBoundingBox(other->GetPhysicsObject()).minZ >= load->GetObjectPosition().z)
      stopped = true;
  }
  bool result = step <= 0.0f;
  if (!stopped) {
    if (step > 0.0f) {
      MoveRope(step);
      // The rope is fully hauled in, so the lift ends as done even if the height was not reached.
      if (m_rope == 0.0f) {
        m_moving = false;
        return true;
      }
    }
    m_blockedTimer = 0.0f;
  } else {
    m_blockedTimer += EObjectGameServices::Get()->GetStepSeconds();
    BLGetConsole()->PrintLog("!FGRR: BlockedTimer %d", static_cast<int>(m_blockedTimer));
    // The timer adds up over consecutive blocked steps, and a free step sets it back to 0. Giving
    // up returns true as well, so callers must ask IsBlocked to tell it from success.
    if (m_blockedTimer > kBlockedSeconds) {
      m_blocked = true;
      m_blockedTimer = 0.0f;
    }
    result = result || m_blocked;
  }
  m_moving = !result;
  return result;
}

bool EVehicleRoleFGRR::MoveLoadTo(OstVector_cl& target) {
  m_blocked = false;
  EGenericObject* load = GetCarriedObject();
  if (load == nullptr) {
    // Without a load this reports "not finished", unlike LiftTo, which returns true.
    m_moving = true;
    return false;
  }
  float top = 0.0f, bottom = 0.0f;
  if (!GetBoxExtent(load, top, bottom)) {
    BLGetConsole()->PrintLog("?FGRR: Target has no collisionBox!");
    return true;
  }
  // The crane's state is saved before the trial step, so that the step can be taken back if it
  // pushed something.
  const OstMatrix3x3_cl savedBase = m_parts[kBase].rotation;
  const OstMatrix3x3_cl savedArm = m_parts[kArm].rotation;
  const float savedExtension = m_extension;
  const float savedArm2 = m_armToArm2.x;
  const float savedArm3 = m_armToArm3.x;
  const float savedRope = m_rope;
  const float savedPitch = m_pitch;

  const OstVector_cl at = load->GetObjectPosition();
  // The height wanted for the load's top. With support at 20 and a load 40 tall it is 135, which
  // puts the bottom at 95, 75 above the support.
  const float required =
      GetSupportHeight(load->GetRadius2D(), at) + (top - bottom) + kLoadClearance;
  // Positive hauls the rope in. A top at 100 with 135 required moves by 4; a top at 138 lowers by
  // 3.
  const float vertical = std::max(-kRopeStep, std::min(kRopeStep, required - top));

  bool result = false;
  bool arrived = false;
  const bool turned = TurnTowards(target);
  // Called whether or not the turn is finished, so the crane swings and extends at the same time.
  const bool extended = ExtendTowards(target);
  if (turned && extended) {
    arrived = true;
    result = true;
    EScene* scene = EScene::GetInstance();
    const float ground = scene != nullptr ? scene->GetGrid().GetGroundHeight(at) : 0.0f;
    // After arrival a steep arm comes down one degree per step while the load's lowest box is more
    // than 37.5 above the ground. A pitch of -26 goes to -25, then -24, and then the move is
    // finished.
    if (m_pitch <= crane_load::kSwingPitch &&
        GetLowestBoxBottom(load) - crane_load::kSwingGroundMargin > ground) {
      Pitch(1.0f);
      result = false;
    }
  } else {
    const OstVector_cl over(target.x, target.y, required);
    // While swinging, the arm pitches only if the point above the target is more than 10 degrees
    // above the turntable's level.
    if (GetElevationTo(over) < crane_load::kSwingAim) AimPitch(over);
  }
  MoveRope(vertical);

  // Computed after the turn, extension and rope step, so the collision query sees where the load
  // would hang next.
  const PartTransforms t = ComputePartTransforms();
  const OstVector_cl tested = t.hook + m_carriedOffset;
  std::vector<EActor*> colliders;
  FindColliders(load, tested, t.baseRotation * m_carriedRotation, colliders);
  bool pushed = false;
  bool raise = false;
  bool high = false;
  for (EActor* collider : colliders) {
    if (!crane_load::IsSolid(collider) || collider == load || collider == &GetVehicle()) continue;
    auto* other = dynamic_cast<EGenericObject*>(collider);
    if (collider->GetType() == ACTOR_OBJECT && other != nullptr &&
        (other->GetObjectFlags() & (OF_RECOVERABLE | OF_PULLABLE)) != 0) {
      if (PushObstacle(*other, tested)) pushed = true;
      raise = true;
      continue;
    }
    if (collider->GetType() == ACTOR_PERSON) {
      raise = true;
      continue;
    }
    float otherTop = 0.0f, otherBottom = 0.0f;
    // An obstacle without a box counts as height 0 and is therefore treated like a curb. The first
    // obstacle that cannot be pushed ends the loop.
    const float height =
        other != nullptr && GetBoxExtent(other, otherTop, otherBottom) ? otherTop - otherBottom : 0;
    BLGetConsole()->PrintLog(
        "!FGRR: Move: (Type: %d, Height: %d) Collision with non moveable object...",
        collider->GetType(), static_cast<int>(height));
    if (height > kCurbHeight) {
      m_blockedTimer = 0.0f;
      high = true;
    } else {
      raise = true;
    }
    break;
  }
  if (!high) {
    if (pushed) {
      // Something was pushed: the crane goes back to where it was and waits for the obstacle to
      // move off, at most the blocked time, after which the move ends with m_blocked set.
      m_parts[kBase].rotation = savedBase;
      m_parts[kArm].rotation = savedArm;
      m_extension = savedExtension;
      m_armToArm2.x = savedArm2;
      m_armToArm3.x = savedArm3;
      m_rope = savedRope;
      m_pitch = savedPitch;
      result = false;
      m_blockedTimer += EObjectGameServices::Get()->GetStepSeconds();
      if (m_blockedTimer > kBlockedSeconds) {
        m_blockedTimer = 0.0f;
        result = true;
        m_blocked = true;
      }
      // Being turned and extended to the target counts as finished even if the last step was taken
      // back.
      if (arrived) result = true;
    } else {
      m_blockedTimer = 0.0f;
    }
  }
  // Written into the caller's point, so it adds up: two steps with such a contact raise the target
  // by 20.
  if (raise) target.z += kCurbRaise;
  m_moving = !result;
  return result;
}

bool EVehicleRoleFGRR::Lower() {
  m_blocked = false;
  EGenericObject* load = GetCarriedObject();
  if (load == nullptr) {
    m_moving = true;
    return false;
  }
  EVehicle& vehicle = GetVehicle();
  std::vector<EActor*> colliders;
  FindColliders(load, load->GetObjectPosition(), load->GetObjectRotation(), colliders);
  for (EActor* collider : colliders) {
    BLGetConsole()->PrintLog("!FGRR: Pre-Test: Collidingtype %08X", collider->GetType());
  }
  for (EActor* collider : colliders) {
    // A load already touching another solid actor is not lowered. The crane's own vehicle is let
    // through here, because further down the arm can extend to clear it.
    if (collider == load || collider == &vehicle || !crane_load::IsSolid(collider)) continue;
    BLGetConsole()->PrintLog("!Cant lower Object... In Collision (%d).", collider->GetType());
    m_blocked = true;
    return true;
  }

  bool touched = false;
  float step = 0.0f;
  float top = 0.0f, bottom = 0.0f;
  if (GetBoxExtent(load, top, bottom)) {
    const float ground = GetTerrainMaxHeight(load->GetRadius2D(), load->GetObjectPosition());
    const float low = GetLowestBoxBottom(load);
    if (low <= ground + crane_load::kGroundTouch) {
      touched = true;
    } else {
      // Stops exactly at the touch margin: with the ground at 100 and the bottom at 106 the load
      // goes to 102, then 101, and the next call finds it down.
      step = std::min(low - ground - crane_load::kGroundTouch, kRopeStep);
    }
  }
  const OstVector_cl lowered = load->GetObjectPosition() - OstVector_cl(0.0f, 0.0f, step);
  FindColliders(load, lowered, load->GetObjectRotation(), colliders);
  for (EActor* collider : colliders) {
    if (collider == load || !crane_load::IsSolid(collider)) continue;
    const ActorType type = collider->GetType();
    if (type == ACTOR_VEHICLE || type == ACTOR_PERSON) {
      // A vehicle or person below holds the load at its height for this step, giving them time to
      // leave.
      step = 0.0f;
      if (collider == &vehicle) {
        // The load would come down on the crane's own vehicle. While more than 1 of extension is
        // left the arm moves out by a step; at full reach lowering is given up as blocked.
        if (!(GetMaxExtension() > m_extension + 1.0f)) {
          crane_load::PrintWarning("FGRR: Drop: Impossible");
          m_moving = false;
          m_blocked = true;
          return true;
        }
        crane_load::PrintWarning("FGRR: Drop: Extend Crane...");
        Extend(kExtendStep);
      }
      break;
    }
    // The load is free where it hangs but would hit something solid one step lower. That counts as
    // having landed on it, so it can be released here.
    if (load->CheckCollision(load->GetObjectPosition())) {
      crane_load::PrintWarning("FGRR: Cant drop object, already in collision.");
      m_blocked = true;
      return true;
    }
    crane_load::PrintWarning("FGRR: Can drop object, not in collision.");
    touched = true;
  }

  bool result = false;
  if (touched) {
    if (crane_load::HasPhysicsObject(*load)) {
      // The last test before release: a contact keeps the load on the hook and reports blocked.
      const float depth = ProbeLoadPhysics(*load);
      if (depth > 0.0f) {
        BLGetConsole()->PrintLog("!FGRR: Drop not possible, in collision (physic object). %f",
                                 depth);
        m_blocked = true;
        return true;
      }
      crane_load::PrintWarning("FGRR: No physic collision found. area is clear");
    } else {
      crane_load::PrintWarning("FGRR: No physic object found... skipping collision test.");
    }
    crane_load::PrintWarning("FGRR: Object has Collision - Drop");
    SetLoad(nullptr);
    result = true;
  } else if (TestPhysicsAt(load->GetObjectPosition() - OstVector_cl(0.0f, 0.0f, step))) {
    // The physics test found contact one step lower, so the load is released at its present
    // height, which the test has restored.
    SetLoad(nullptr);
    result = true;
  } else {
    MoveRope(-step);
  }
  m_moving = !result;
  return result;
}

bool EVehicleRoleFGRR::TestPhysicsAt(const OstVector_cl& point) {
  EGenericObject* load = GetCarriedObject();
  if (load == nullptr) return false;
  const OstVector_cl previous = load->GetObjectPosition();
  // The load is moved just for the test and put back before returning, whatever the outcome.
  load->SetPosition(point);
  bool collides = false;
  if (crane_load::HasPhysicsObject(*load)) {
    const float depth = ProbeLoadPhysics(*load);
    if (depth > 0.0f) {
      BLGetConsole()->PrintLog("!FGRR: Physic collision detected: %f", depth);
      m_blocked = true;
      collides = true;
    } else {
      crane_load::PrintWarning("FGRR: No physic collision found. area is clear");
    }
  }
  load->SetPosition(previous);
  return collides;
}

bool EVehicleRoleFGRR::TestDropPlacement(const OstVector_cl& point) {
  EGenericObject* load = GetCarriedObject();
  if (load == nullptr) return false;
  EScene* scene = EScene::GetInstance();
  // The ground is asked for from far above, so the z of the given point plays no part.
  const float ground =
      scene != nullptr ? scene->GetGrid().GetGroundHeight(OstVector_cl(point.x, point.y, 32000.0f))
                       : 0.0f;
  const OstVector_cl& at = load->GetObjectPosition();
  // Keeps the distance between the load's origin and its lowest box: an origin at 150 with the
  // bottom at 130 over ground at 100 is tested at 120.
  const OstVector_cl tested(point.x, point.y, ground + (at.z - GetLowestBoxBottom(load)));
  const PartTransforms t = ComputePartTransforms();
  float turntable = 0.0f, pitch = 0.0f, roll = 0.0f;
  Ostra::Math.MatrixToEuler(t.baseRotation, turntable, pitch, roll);
  // The load will swing with the turntable, so it is tested with its rotation changed by the angle
  // between the turntable's heading and the direction to the point.
  const float turn =
      Ostra::Math.CalcAngleDifference(turntable, crane_load::HeadingDegrees(point - t.base));
  OstMatrix3x3_cl about;
  Ostra::Math.EulerToMatrix(turn, 0.0f, 0.0f, about);
  std::vector<EActor*> colliders;
  FindColliders(load, tested, about * load->GetObjectRotation(), colliders);
  // Columns of the drivers and walkers: value, truck, offroad, track,
  // civilian, squad.
  static constexpr int kCarryingColumns[] = {1, 2, 3, 4, 9, 10};
  for (EActor* collider : colliders) {
    if (collider == load || !crane_load::IsSolid(collider)) continue;
    if (collider == &GetVehicle()) {
      crane_load::PrintWarning("FGRR: Object placed on Parent.");
      return false;
    }
    const auto* other = dynamic_cast<const EGenericObject*>(collider);
    const ETerrainSpec* terrain = other != nullptr ? other->GetSurfaceTerrain() : nullptr;
    float sum = 0.0f;
    if (terrain != nullptr) {
      for (int column : kCarryingColumns) sum += terrain->GetColumnValue(column);
    }
    // The load may overlap a solid object only if that object's surface terrain has a positive sum
    // in these columns; one without a terrain gives 0 and refuses the place.
    if (!(sum > 0.0f)) return false;
    BLGetConsole()->PrintLog("!FGRR: Drop ok: Object Terrain: %s", terrain->GetName().GetText());
  }
  return true;
}
