/*
 * Works a water cannon mounted on a vehicle: while the water is on and the vehicle idle, it picks
 * the nearest free person, turns towards them and sprays. Each Update first puts the cannon on the
 * vehicle, then lets FindTarget choose, then calls Spray, which turns the cannon through AimAt and
 * runs the jet, its sound and the water's effect on the target. When Spray cannot spray, it shuts
 * down both jet and sound. m_target is a plain pointer that Update renews or clears before it is
 * used, so it must not be relied on between ticks. m_targetId holds the target's id, -1 for no
 * target, or 0 for a cannon that still follows the vehicle's rotation.
 */
#include "roles/EVehicleRoleWAW.h"

#include "actions/classes/EWaterJet.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "ostra71/math/OstMath.h"
#include "roles/RoleCreators.h"
#include "roles/RoleParts.h"
#include "vehicles/base/EVehicleRoleRegistry.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <cmath>

// The sources of the library are compiled together, so the helpers of this
// file live in a named namespace rather than an unnamed one.
namespace waw_role {

// The nozzle lies this far short of the cannon model's front and this far
// above its axis.
constexpr float kNozzleShortening = 27.0f;
constexpr float kNozzleLift = 13.0f;
constexpr float kRadToDeg = 57.30659f;
// A nozzle closer to the aim point than this has no direction to spray in.
constexpr float kMinAimDistance = 0.01f;

// Each condition has to hold; a parent house of -1 means the person is in no house.
bool IsFreePerson(const EPerson& person) {
  const PersonRole role = person.GetRole();
  return role != ROLE_SQUAD && role != ROLE_ANIMAL && person.GetPersonState() < 1 &&
         !person.IsArrested() && person.GetParentHouseId() == -1;
}

}  // namespace waw_role

EVehicleRoleWAW::EVehicleRoleWAW(EVehicle& vehicle, int32_t type)
    : EVehicleRole(vehicle, type), m_jet(std::make_unique<EWaterJet>(&vehicle)) {}

// This may follow OnDestroyed, which has already done the same steps, so each of them has to bear
// being repeated.
EVehicleRoleWAW::~EVehicleRoleWAW() {
  m_jet.reset();
  ReleaseAttachment(m_cannon);
  StopJetSound();
}

// Null for no vehicle, for a vehicle without a role and for one with another role, so callers can
// pass what they have and test only the answer.
EVehicleRoleWAW* EVehicleRoleWAW::Of(const EVehicle* vehicle) {
  EVehicleRole* role = vehicle != nullptr ? vehicle->GetRole() : nullptr;
  return role != nullptr && role->GetType() == VT_POLICE_WAW ? dynamic_cast<EVehicleRoleWAW*>(role)
                                                             : nullptr;
}

// The result of making the cannon is not passed on: the role starts without one, and the methods
// that use the cannon test for it.
bool EVehicleRoleWAW::Start() {
  CreateAttachment(EVehicleRoleCannon::kCannonChild);
  return true;
}

bool EVehicleRoleWAW::CreateAttachment(const char* childName) {
  if (GetVehicle().IsDestroyed()) return true;
  return role_parts::MakeChildAttachment(*this, childName, false, m_cannon);
}

// Resetting the id matters as much as the stop, because Spray starts the sound only when it is 0.
void EVehicleRoleWAW::StopJetSound() {
  if (m_jetSound > 0) EObjectSoundServices::Get()->StopSample(m_jetSound);
  m_jetSound = 0;
}

void EVehicleRoleWAW::TurnCannon(float headingStep, float pitchStep) {
  if (m_cannon.object == nullptr) return;
  OstMatrix3x3_cl step;
  Ostra::Math.EulerToMatrix(headingStep, pitchStep, 0.0f, step);
  // The step is multiplied on the right, so it turns the cannon about its own axes and not about
  // those of the world.
  OstMatrix3x3_cl turned = m_cannon.object->GetObjectRotation() * step;
  // Keeps the rounding of many small turns from shrinking the axes.
  for (int column = 0; column < 3; ++column) {
    OstVector_cl axis = turned.GetColumn(column);
    axis.Normalize();
    turned.SetColumn(column, axis);
  }
  m_cannon.object->SetRotation(turned);
}

// Turns the heading only; height is left to the jet's elevation. One call turns by kTurnStep at
// most, so a target two and a half steps away takes three calls: a full step, another, then half
// of one. The answer judges the step just made, and it is true without a cannon, so Spray tests
// for the cannon separately.
bool EVehicleRoleWAW::AimAt(const OstVector_cl& point) {
  if (m_cannon.object == nullptr) return true;
  const float heading = role_parts::HeadingDegrees(point - m_cannon.object->GetObjectPosition());
  float heading0 = 0.0f, pitch0 = 0.0f, roll0 = 0.0f;
  Ostra::Math.MatrixToEuler(m_cannon.object->GetObjectRotation(), heading0, pitch0, roll0);
  const float difference = Ostra::Math.CalcAngleDifference(heading0, heading);
  const float step = std::max(-kTurnStep, std::min(kTurnStep, difference));
  TurnCannon(step, 0.0f);
  return std::fabs(step) < kAimedTurn;
}

void EVehicleRoleWAW::FindTarget() {
  m_target = nullptr;
  EScene* scene = EScene::GetInstance();
  const OstVector_cl from = m_cannon.object != nullptr ? m_cannon.object->GetObjectPosition()
                                                       : GetVehicle().GetObjectPosition();
  if (scene != nullptr) {
    BLList<EActor*> around;
    scene->GetGrid().GetActorsAround(from.x, from.y, from.z, around, m_range, ACTOR_PERSON);
    // Starting from the range drops persons who are in the grid square but outside the circle:
    // with a range of 500, someone 400 away along both axes is at 566 and is not taken. Of two at
    // the same distance the first one listed stays.
    float best = m_range;
    for (auto* node = around.GetHead(); node != nullptr; node = node->GetNext()) {
      auto* person = dynamic_cast<EPerson*>(node->GetValue());
      if (person == nullptr) continue;
      const float distance = (person->GetObjectPosition() - from).GetLength();
      if (distance < best && waw_role::IsFreePerson(*person)) {
        best = distance;
        m_target = person;
      }
    }
  }
  // With nobody found this is -1 and not 0, since 0 would make Update turn the cannon back to the
  // vehicle's rotation at once.
  m_targetId = m_target != nullptr ? m_target->GetID() : -1;
}

void EVehicleRoleWAW::Spray(EGenericObject* target) {
  EVehicle& vehicle = GetVehicle();
  // Without a target the aim is a point straight ahead of the vehicle, so the cannon swings back
  // to the front step by step.
  const OstVector_cl aim =
      target != nullptr ? target->GetObjectPosition()
                        : vehicle.GetObjectPosition() +
                              vehicle.GetObjectRotation() * OstVector_cl(kLookAhead, 0.0f, 0.0f);
  // Called outside the condition below because the cannon has to turn on every tick, also on those
  // without water.
  const bool aimed = AimAt(aim);
  bool spraying =
      m_jet != nullptr && m_waterOn && target != nullptr && aimed && m_cannon.object != nullptr;
  if (spraying) {
    const OstBoundingBox_cl box = role_parts::ModelBox(m_cannon.object);
    // The nozzle is measured from the cannon's position along its x axis. A model reaching from
    // -20 to 180 is 200 long, which puts the nozzle 173 ahead; the lift of 13 goes along the
    // world's z, however the cannon is tilted.
    m_nozzle = m_cannon.object->GetObjectPosition() +
               m_cannon.object->GetObjectRotation().GetColumn(0) *
                   ((box.maxX - box.minX) - waw_role::kNozzleShortening);
    m_nozzle.z += waw_role::kNozzleLift;
    const OstVector_cl direction = aim - m_nozzle;
    const float length = direction.GetLength();
    // At the nozzle there is no direction: the look-at and the elevation
    // would divide by zero.
    spraying = length >= waw_role::kMinAimDistance;
    if (spraying) {
      OstMatrix3x3_cl look;
      Ostra::Math.MatrixLookAt(m_nozzle, aim, look);
      m_jet->SetOrientation(look);
      // Orientation, origin, elevation and target are filled in before the jet is updated, so that
      // its first tick does not use those of an earlier spray.
      m_jet->origin = m_nozzle;
      m_jet->elevation =
          role_parts::JetAngle(std::atan(direction.z / length) * waw_role::kRadToDeg);
      m_jet->target = aim;
      m_jet->SetActive(true);
      m_jet->Update();
      // The sound is started once and kept while its id is not 0. If starting it gives 0, the next
      // spraying tick tries again.
      if (m_jetSound == 0)
        m_jetSound =
            EObjectSoundServices::Get()->PlaySample3D(kJetSound, vehicle.GetObjectPosition(), true);
      // The full power is applied on every spraying tick, so the total effect grows with the
      // number of ticks.
      target->ReceiveEnergy(ENERGYTYPE_WATER, m_power, &vehicle);
    }
  }
  // Whatever prevents spraying leads past this line: water off, no target, a cannon still turning
  // or a nozzle too close. Jet and sound therefore also pause while the cannon swings over to a
  // new target.
  if (spraying) return;
  if (m_jet != nullptr && m_jet->IsActive()) m_jet->SetActive(false);
  // Also a sound started again by a save record, whose jet is not running.
  StopJetSound();
}

bool EVehicleRoleWAW::Update() {
  EVehicle& vehicle = GetVehicle();
  if (vehicle.IsDestroyed()) return true;
  if (m_cannon.object != nullptr) {
    const OstMatrix3x3_cl rotation = vehicle.GetObjectRotation();
    const OstVector_cl at = vehicle.GetObjectPosition() + rotation * m_cannon.offset;
    // With any id but 0 the cannon keeps its own rotation in the world, so a turn of the vehicle
    // does not carry it along.
    const OstMatrix3x3_cl aim = m_targetId == 0 ? rotation : m_cannon.object->GetObjectRotation();
    const OstBoundingBox_cl box = role_parts::ModelBox(m_cannon.object);
    m_nozzle = at + aim.GetColumn(0) * (box.maxX - box.minX);
    m_cannon.object->SetPositionAndRotation(at, aim);
  }
  // A busy vehicle gives up its target. Spray then gets null, stops the water and brings the
  // cannon back to the front.
  if (m_waterOn && vehicle.IsIdle()) {
    FindTarget();
  } else {
    m_target = nullptr;
    m_targetId = -1;
  }
  Spray(m_target);
  return true;
}

bool EVehicleRoleWAW::UpdateAttachments(const OstVector_cl& movement) {
  (void)movement;
  role_parts::PlaceEntityOnVehicle(GetVehicle(), m_cannon);
  return true;
}

void EVehicleRoleWAW::OnDestroyed() {
  m_jet.reset();
  m_target = nullptr;
  // With the jet and the cannon gone, 0 puts the id back to the state without any aim.
  m_targetId = 0;
  ReleaseAttachment(m_cannon);
  StopJetSound();
}

bool EVehicleRoleWAW::SerializeTo(ESerializer& serializer) {
  if (!EVehicleRole::SerializeTo(serializer)) return false;
  serializer.WriteBool(m_waterOn);
  // Two ids are written: this one keeps the difference between 0 and -1, and the later one says
  // whether there was a target to look up again.
  serializer.WriteInt(m_targetId);
  serializer.WriteFloat(m_range);
  serializer.WriteFloat(m_power);
  serializer.WriteVector(m_cannon.offset);
  serializer.WriteMatrix3(m_cannon.rotation);
  serializer.WriteVector(m_nozzle);
  // The target's id as the last tick found it (the target is not touched:
  // it may have left the scene since).
  serializer.WriteInt(m_target != nullptr ? m_targetId : -1);
  serializer.WriteInt(m_jetSound);
  return !serializer.Failed();
}

bool EVehicleRoleWAW::SerializeFrom(ESerializer& serializer) {
  if (!EVehicleRole::SerializeFrom(serializer)) return false;
  bool waterOn = false;
  int32_t targetId = 0, savedTarget = -1, jetSound = 0;
  float range = 0.0f, power = 0.0f;
  OstVector_cl offset, nozzle;
  OstMatrix3x3_cl rotation;
  serializer.ReadBool(&waterOn);
  serializer.ReadInt(&targetId);
  serializer.ReadFloat(&range);
  serializer.ReadFloat(&power);
  serializer.ReadVector(&offset);
  serializer.ReadMatrix3(&rotation);
  serializer.ReadVector(&nozzle);
  serializer.ReadInt(&savedTarget);
  serializer.ReadInt(&jetSound);
  if (serializer.Failed()) return false;
  // Tested before the first member is set, so a value that is no finite number leaves the role's
  // own state as it was.
  if (!std::isfinite(range) || !std::isfinite(power) || !role_parts::IsFinite(offset) ||
      !role_parts::IsFinite(rotation) || !role_parts::IsFinite(nozzle))
    return false;
  m_waterOn = waterOn;
  m_range = range;
  m_power = power;
  m_cannon.offset = offset;
  m_cannon.rotation = rotation;
  m_nozzle = nozzle;
  EScene* scene = EScene::GetInstance();
  // The target is looked up by id because a pointer does not outlive the run. If id 42 was saved
  // and the scene has no such object, the target is null and m_targetId becomes -1; a saved 0
  // without a target stays 0.
  m_target = scene != nullptr && savedTarget != -1
                 ? dynamic_cast<EGenericObject*>(scene->GetGameObject(savedTarget))
                 : nullptr;
  // targetId keeps its 0 / -1 meaning; with a target it names the target.
  m_targetId = m_target != nullptr ? m_target->GetID() : (targetId == 0 ? 0 : -1);
  // A saved sound reference is a handle of the run that wrote it: it only
  // says the jet sound was playing.
  StopJetSound();
  // The next Spray decides about this sound: it goes on if the cannon sprays, since the id is
  // already set, and is stopped otherwise.
  if (jetSound > 0)
    m_jetSound = EObjectSoundServices::Get()->PlaySample3D(kJetSound,
                                                           GetVehicle().GetObjectPosition(), true);
  return true;
}

void RegisterWaterCannonRole() {
  EVehicleRoleRegistry::Register(VT_POLICE_WAW, [](EVehicle& vehicle, int32_t type) {
    return static_cast<EVehicleRole*>(new EVehicleRoleWAW(vehicle, type));
  });
}
