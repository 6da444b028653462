// The vehicle on the ground and on the move: the three-point ground fit,
// the approach points units work at, the per-step update, the drawn
// movement with the rocking after a stop, and the object paths.
#include "vehicles/vehicle/EVehicle.h"

#include "baselib/system/ProfilingIds.h"
#include "objects/children/ELight.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/OstPhysics.h"
#include "ostra71/system/OstProfiling.h"
#include "ostra71/system/OstTimer.h"
#include "vehicles/vehicle/EVehicleRole.h"
#include "world/geometry/GroundHeight.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

// An id of 0 means the profiling element is not registered yet; Update fills this one in on its
// first call.
int g_vehicleUpdateProfilingId = 0;
// "Vehicle placement", then "Vehicle placement 0" to "3".
int g_vehiclePlacementProfilingIds[5] = {0, 0, 0, 0, 0};

float EngineFrameTime() {
  return Ostra::Timer.GetTimeDifference();
}

// Shared by all vehicles and never null: SetFrameTimeSource puts EngineFrameTime back when it is
// handed null, so GetFrameTime can call through it unchecked.
EVehicle::FrameTimeSource g_frameTimeSource = &EngineFrameTime;

void RegisterPlacementProfiling() {
  // The first id stands for all five, because they are registered together in the loop below.
  if (g_vehiclePlacementProfilingIds[0] != 0) return;
  static const char* const kNames[5] = {"Vehicle placement", "Vehicle placement 0",
                                        "Vehicle placement 1", "Vehicle placement 2",
                                        "Vehicle placement 3"};
  for (int i = 0; i < 5; ++i) {
    g_vehiclePlacementProfilingIds[i] = BLNextProfilingId();
    Ostra::Profiling.AddElement(g_vehiclePlacementProfilingIds[i], kNames[i], 1);
  }
}

OstVector_cl NormalizedVehicleVector(const OstVector_cl& v) {
  // Normalize works in place, so a copy is taken and the caller's vector keeps its length.
  OstVector_cl n = v;
  n.Normalize();
  return n;
}

// The entity's model box in its own axes; empty without an entity or model.
OstBoundingBox_cl EntityModelBox(OstBaseEntity_cl* entity) {
  OstBoundingBox_cl box;
  if (entity != nullptr && entity->GetModel() != nullptr)
    Ostra::Physics.GetEntityBoundingBox(entity, box);
  return box;
}

// The door action type a door kind of approach point looks for; 0 for the
// other kinds.
int DoorActionTypeOf(int targetPointKind) {
  switch (targetPointKind) {
    case TARGET_EQUIPMENTDOOR:
      return DAT_EQUIPMENT;
    // Both kinds map to the same action type, so they choose among the same doors.
    case TARGET_SHEARSDOOR:
    case TARGET_REARDOOR:
      return DAT_SPECIAL;
    case TARGET_PASSENGERDOOR:
      return DAT_PERSON;
    default:
      return DAT_NONE;
  }
}

// Decides whether an asker's position may serve as the reference for the nearest door; for other
// actors ChooseDoor takes the first match.
bool IsGameObjectActor(const EActor* actor) {
  if (actor == nullptr) return false;
  const ActorType type = actor->GetType();
  return type == ACTOR_OBJECT || type == ACTOR_HOUSE || type == ACTOR_VEHICLE ||
         type == ACTOR_PERSON || type == ACTOR_OPEN_HOUSE;
}

}  // namespace

// --- The frame time rocking reads ---

void EVehicle::SetFrameTimeSource(FrameTimeSource source) {
  g_frameTimeSource = source != nullptr ? source : &EngineFrameTime;
}

float EVehicle::GetFrameTime() {
  return g_frameTimeSource();
}

// --- Placement ---

void EVehicle::ComputePlacement(OstVector_cl& position, OstMatrix3x3_cl& rotation) {
  // Both parameters are input and output: the rotation gives the heading, the position gives x and
  // y, and only the tilt and the height are fitted to the ground. Without a scene both stay as
  // they came.
  RegisterPlacementProfiling();
  OstProfilingScope profile(g_vehiclePlacementProfilingIds[0]);
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  const OstBoundingBox_cl box = EntityModelBox(m_entity);
  // The three samples form a triangle inside the footprint, one in front and two at the rear. A
  // box 400 long and 200 wide gives h = 120 and w = 40: one point 120 ahead, two points 120 behind
  // and 40 to either side.
  const float h = 0.3f * (box.maxX - box.minX);
  const float w = 0.2f * (box.maxY - box.minY);
  const OstVector_cl x = rotation.GetColumn(0);
  const OstVector_cl y = rotation.GetColumn(1);

  OstVector_cl samples[3] = {position + x * h, position - x * h + y * w, position - x * h - y * w};
  for (int i = 0; i < 3; ++i) {
    OstProfilingScope sample(g_vehiclePlacementProfilingIds[1 + i]);
    OstVector_cl& p = samples[i];
    // Only the height is replaced. The query starts 50 above the sample, whose own height still
    // follows the tilt passed in.
    p.z = scene->GetGrid().GetGroundHeight(OstVector_cl(p.x, p.y, p.z + 50.0f));
  }
  OstProfilingScope fit(g_vehiclePlacementProfilingIds[4]);
  const OstVector_cl& front = samples[0];
  const OstVector_cl rearMean = (samples[1] + samples[2]) * 0.5f;
  // The axes are rebuilt from the sampled points. Forward and across need not be at right angles
  // on uneven ground, so up comes from their cross product and the second column from up and
  // forward, which leaves three perpendicular unit columns. The order of the factors matters:
  // swapping them would turn the vehicle upside down.
  const OstVector_cl forward = NormalizedVehicleVector(front - rearMean);
  const OstVector_cl across = NormalizedVehicleVector(samples[1] - samples[2]);
  const OstVector_cl up = NormalizedVehicleVector(forward.Cross(across));
  rotation.SetColumn(0, forward);
  rotation.SetColumn(1, up.Cross(forward));
  rotation.SetColumn(2, up);
  // The front counts for half and each rear point for a quarter: a front at 110 with rears at 96
  // and 104 gives (110 + 100) / 2 = 105.
  position.z = (front.z + rearMean.z) * 0.5f;
}

OstVector_cl EVehicle::ToWorld(const OstVector_cl& local) const {
  // Uses the vehicle's own rotation, which rocking does not change; the swing is applied to the
  // entity alone.
  return m_rotation * local + m_position;
}

OstVector_cl EVehicle::OnGround(const OstVector_cl& point) const {
  return OstVector_cl(point.x, point.y, GetGroundHeight(point.x, point.y));
}

// --- Approach points ---

EVehicle::DoorChoice EVehicle::ChooseDoor(int actionType, const OstVector_cl* near) const {
  // Without a reference point the first door of the wanted type in prototype order is returned;
  // with one, the nearest. A door whose part has no entity can still be chosen, with its position
  // worked out from the prototype. The door is null when nothing matches.
  DoorChoice chosen;
  const EVehiclePrototype* prototype = GetVehiclePrototype();
  if (prototype == nullptr) return chosen;
  float best = 0.0f;
  for (const auto& child : prototype->doors) {
    const auto* door = dynamic_cast<const EPrototypeDoor*>(child.get());
    if (door == nullptr || door->actionType != actionType) continue;
    const auto* part = m_doorParts.Find(door->id);
    OstBaseEntity_cl* entity = part != nullptr ? part->GetValue().entity : nullptr;
    if (near == nullptr) return DoorChoice{door, entity};
    const OstVector_cl at = entity != nullptr ? entity->GetPosition() : ToWorld(door->position);
    const float distance = (at - *near).GetLength();
    // The null test lets the first candidate in whatever its distance, as best starts at 0. On
    // equal distances the earlier door stays.
    if (chosen.door == nullptr || distance < best) {
      chosen = DoorChoice{door, entity};
      best = distance;
    }
  }
  return chosen;
}

OstVector_cl EVehicle::ComputeApproachPoint(EActor* asker, int targetPointKind,
                                            OstVector_cl* direction) {
  const float askerRadius = asker != nullptr ? asker->GetRadius2D() : 0.0f;
  const OstBoundingBox_cl box = EntityModelBox(m_entity);
  const int doorType = DoorActionTypeOf(targetPointKind);
  if (doorType != DAT_NONE) {
    const bool hasReference = IsGameObjectActor(asker);
    const OstVector_cl reference = hasReference ? asker->GetPosition() : OstVector_cl();
    const DoorChoice choice = ChooseDoor(doorType, hasReference ? &reference : nullptr);
    if (choice.door == nullptr) {
      // A missing equipment door falls back to the passenger door. This recurses once at most,
      // since a missing passenger door goes to the base class.
      if (targetPointKind == TARGET_EQUIPMENTDOOR)
        return ComputeApproachPoint(asker, TARGET_PASSENGERDOOR, direction);
      return EGenericObject::ComputeApproachPoint(asker, targetPointKind, direction);
    }
    const OstBoundingBox_cl doorBox = EntityModelBox(choice.entity);
    // In the door's own axes: clear of the door along x by the asker's radius and a margin, and
    // centred on the door's width. A radius of 50 gives 1.1 x 50 + 20 = 75. The door's rotation
    // and position then carry it into the vehicle's axes, and ToWorld into the world.
    const OstVector_cl local(1.1f * askerRadius + 20.0f, (doorBox.minY + doorBox.maxY) * 0.5f,
                             0.0f);
    OstVector_cl point = OnGround(ToWorld(choice.door->rotation * local + choice.door->position));
    if (asker != nullptr && asker->GetType() == ACTOR_PERSON)
      EObjectRouteServices::Get()->FindFreePosition(asker, point, 150.0f, 10.0f, 0);
    if (direction != nullptr) *direction = OstVector_cl(0.0f, 1.0f, 0.0f);
    return point;
  }

  const OstVector_cl engine = OnGround(ToWorld(OstVector_cl(0.6f * box.maxX, 0.0f, 0.0f)));
  switch (targetPointKind) {
    case TARGET_ENGINE: {
      if (direction != nullptr) {
        const OstVector_cl from = asker != nullptr ? asker->GetPosition() : OstVector_cl();
        *direction = NormalizedVehicleVector(engine - from);
      }
      return engine;
    }
    case TARGET_ENGINE_EXTINGUISH: {
      // Leaving the switch hands the request to the base class at the end of the method.
      if (asker == nullptr || m_entity == nullptr) break;
      const auto* other = dynamic_cast<const EGenericObject*>(asker);
      const float extra =
          asker->GetType() == ACTOR_PERSON && other != nullptr && other->GetHeldEquipment() != 0
              ? 200.0f
              : 0.0f;
      // Distance from the engine point, not from the bodywork: an asker of radius 40 at a vehicle
      // of radius 250 stands 290 away, or 490 as a person holding equipment.
      const float reach = askerRadius + GetRadius2D() + extra;
      // In the vehicle's axes: ahead of the engine the asker keeps its side
      // of the bonnet, behind it it goes to the nearer flank.
      OstVector_cl d = m_rotation.GetTransposed() * (asker->GetPosition() - engine);
      if (d.x >= 0.0f) {
        // An asker standing on the engine point has no direction to normalize, so straight ahead
        // is taken.
        if (d.GetLength() < 0.01f) d = OstVector_cl(1.0f, 0.0f, 0.0f);
        d = NormalizedVehicleVector(d) * reach;
      } else {
        d = OstVector_cl(0.0f, d.y < 0.0f ? -1.0f : 1.0f, 0.0f) * reach;
      }
      return OnGround(engine + m_rotation * d);
    }
    case TARGET_LOADUP:
      return GetPosition();
    case TARGET_UNLOAD: {
      if (asker == nullptr || m_entity == nullptr) break;
      // The point lies behind the rear edge of the model box, by the asker's radius plus 100: a
      // radius of 50 gives 150.
      const OstVector_cl back = m_rotation * OstVector_cl(-1.0f, 0.0f, 0.0f);
      const OstVector_cl rear = ToWorld(OstVector_cl(box.minX, 0.0f, 0.0f));
      if (direction != nullptr) *direction = NormalizedVehicleVector(back);
      return OnGround(rear + back * (askerRadius + 100.0f));
    }
    default:
      // TARGET_DLK_BASKET and TARGET_DLK_BASKET_BASE need the turntable
      // ladder's role, which the base role is not.
      break;
  }
  return EGenericObject::ComputeApproachPoint(asker, targetPointKind, direction);
}

// --- The per-step update ---

bool EVehicle::Update() {
  if (g_vehicleUpdateProfilingId == 0) {
    g_vehicleUpdateProfilingId = BLNextProfilingId();
    Ostra::Profiling.AddElement(g_vehicleUpdateProfilingId, "Vehicle update", 1);
  }
  OstProfilingScope profile(g_vehicleUpdateProfilingId);
  // When the base update returns true the step ends here, with neither fire radii nor damage
  // handled, and the result is passed on.
  if (EGenericObject::Update()) return true;
  EObjectFireServices* fire = EObjectFireServices::Get();
  // An inner radius of 0 marks a fire object that has not been sized yet, so radii set elsewhere
  // are kept. A vehicle radius of 100 gives 90 and 320.
  if (m_fireObject != nullptr && fire->GetInnerRadius(m_fireObject) == 0.0f) {
    fire->SetInnerRadius(m_fireObject, 0.9f * GetRadius2D());
    fire->SetOuterRadius(m_fireObject, 3.2f * GetRadius2D());
  }
  UpdateDamageStep();
  return false;
}

// --- The drawn movement and rocking ---

void EVehicle::UpdateMovement(float stepSec) {
  EGenericObject::UpdateMovement(stepSec);
  // With a simulated body the thrown-up motion, the rocking and the door animations are all
  // skipped, so they do not write to the entity; only the explosion effect is moved along.
  if (HasSimulatedPhysicsBody()) {
    MoveExplosionEffectToTop();
    return;
  }
  UpdateThrownUp(stepSec);
  UpdateRocking();
  UpdateDoorAnimations(stepSec);
}

void EVehicle::RestoreSavedOrientation() {
  if (m_entity != nullptr) m_entity->SetOrientation(m_savedOrientation);
}

void EVehicle::UpdateRocking() {
  if (!m_rocking || m_entity == nullptr || !EObjectGameServices::Get()->IsGameRunning()) return;
  // The swing grows with the vehicle's height: 150 high gives m = 1.5. The sine below makes one
  // full swing per second while the divisor damps it: at t = 0.25 the pitch is about 1.37 above
  // the saved one, at t = 0.75 about 0.81 below it.
  const float m = (GetBounds().maxZ - GetBounds().minZ) * 0.01f;
  const float t = m_rockingTime + GetFrameTime();
  m_rockingTime = t;
  if (t > kRockingSeconds) {
    // The saved orientation is put back exactly, because the last frame drawn may have been
    // anywhere in the swing.
    m_rocking = false;
    RestoreSavedOrientation();
    return;
  }
  // A damped swing about the pitch axis that starts and ends level.
  const float pitch =
      m_savedOrientation.y - m * std::sin((4.0f * t - 2.0f) * kPi * 0.5f) / (m * t * t + 1.0f);
  m_entity->SetOrientation(m_savedOrientation.x, pitch, m_savedOrientation.z);
  const OstMatrix3x3_cl& rotation = m_entity->GetRotationMatrix();
  // Doors are entities of their own, so they are placed again from the swung rotation; otherwise
  // they would stand still while the body moves. The lights follow for the same reason.
  for (auto* node = m_doorParts.GetFirst(); node != nullptr; node = m_doorParts.GetNext(node)) {
    const ChildRecord& door = node->GetValue();
    if (door.entity == nullptr) continue;
    door.entity->SetPosition(rotation * door.position + m_position);
    door.entity->SetRotationMatrix(rotation * door.rotation);
  }
  for (int i = 0; i < m_lights.GetSize(); ++i) m_lights[i]->SetTransform(m_position, rotation);
}

void EVehicle::StartMoving() {
  EGenericObject::StartMoving();
  // The saved orientation is only meaningful during rocking, so it is restored only then.
  if (!m_rocking) return;
  RestoreSavedOrientation();
  m_rocking = false;
}

void EVehicle::StopMoving() {
  EGenericObject::StopMoving();
  if (!EObjectGameServices::Get()->IsGameRunning()) return;
  // A pending placement is applied before the orientation is saved further down, so that rocking
  // swings about the updated one.
  if (m_placementDirty) UpdatePlacement();
  const int type = GetVehicleType();
  // Helicopters and boats do not sit on springs.
  if (type == VT_POLICE_PHC || type == VT_AMBULANCE_RHC || type == VT_FIREFIGHTERS_FMB ||
      type == VT_FIREFIGHTERS_FLB)
    return;
  // Reset before the rocking test on purpose of order: a stop during rocking restarts the swing
  // but keeps the orientation saved first. Saving again would take a tilted pose as the level one.
  m_rockingTime = 0.0f;
  const int terrainClass = GetMoverTerrainClass();
  if (m_rocking || terrainClass == 5 || terrainClass == 6 || m_entity == nullptr) return;
  m_savedOrientation = m_entity->GetOrientation();
  m_rocking = true;
}

// --- Object paths ---

void EVehicle::SetObjectPath(const char* pathName, bool forward, float speed, bool followRoute) {
  // A destroyed vehicle accepts no new path, but clearing must still get through. The cast picks
  // the EPath overload, as a bare nullptr would fit both.
  if (m_destroyed) {
    if (pathName == nullptr)
      EGenericObject::SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
    return;
  }
  EGenericObject::SetObjectPath(pathName, forward, speed, followRoute);
  // Only a real path name ends parking; null or an empty name leaves it as it is.
  if (pathName != nullptr && pathName[0] != '\0') SetParking(false);
}

void EVehicle::SetObjectPath(EPath* path, bool forward, float speed, bool followRoute) {
  // EndWreckMovement depends on this branch: it clears the path after BeginWreck has already set
  // the destroyed flag.
  if (m_destroyed) {
    if (path == nullptr)
      EGenericObject::SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
    return;
  }
  EGenericObject::SetObjectPath(path, forward, speed, followRoute);
  if (path != nullptr) SetParking(false);
}
