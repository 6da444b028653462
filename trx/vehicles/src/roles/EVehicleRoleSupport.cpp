/*
 * Runs three vehicle roles, which the registry creates by vehicle type and whose Update does the
 * work of a tick. The aircraft measures its distance to the drop target and goes through cloud,
 * drop, cloud off and return, with m_cloudOn and m_dropped holding the stage it has reached. The
 * rescue vehicle keeps a spotlight attachment in place and switches it together with the vehicle's
 * special lights. The decontamination unit counts time from StartDecontamination, then treats its
 * passengers and sends them out. Each role saves its values after those of the base class and
 * reads them back in the same order into locals, so a bad record is refused before the role's own
 * members change.
 */
#include "roles/EVehicleRoleSupport.h"

#include "actions/base/ActionTypes.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "roles/RoleParts.h"
#include "roles/RoleCreators.h"
#include "vehicles/base/EVehicleGameServices.h"
#include "vehicles/base/EVehicleRoleRegistry.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/geometry/EPolygon.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"

#include <cmath>
#include <vector>

void RegisterSupportRoles() {
  EVehicleRoleRegistry::Register(VT_FIREFIGHTERS_LF, [](EVehicle& vehicle, int32_t type) {
    return new EVehicleRoleLF(vehicle, type);
  });
  EVehicleRoleRegistry::Register(VT_FIREFIGHTERS_RW, [](EVehicle& vehicle, int32_t type) {
    return new EVehicleRoleRW(vehicle, type);
  });
  EVehicleRoleRegistry::Register(VT_FIREFIGHTERS_DEKONP, [](EVehicle& vehicle, int32_t type) {
    return new EVehicleRoleDEKONP(vehicle, type);
  });
}

// --- The water-dropping aircraft ---

EVehicleRoleLF::~EVehicleRoleLF() {
  DestroyCloud();
  // An id of 0 means that no sound was started. The sample loops, so it would not end by itself
  // when the role goes.
  if (m_engineSound != 0) EObjectSoundServices::Get()->StopSample(m_engineSound);
}

// Clearing the pointer lets this run more than once, as when OnDestroyed is followed by the
// destructor.
void EVehicleRoleLF::DestroyCloud() {
  if (m_waterCloud != nullptr) ParticleManager::GetInstance()->DestroyEffect(m_waterCloud);
  m_waterCloud = nullptr;
}

bool EVehicleRoleLF::SerializeTo(ESerializer& serializer) {
  if (!EVehicleRole::SerializeTo(serializer)) return false;
  serializer.WriteBool(m_cloudOn);
  EVehicle::WriteEffectState(serializer, m_waterCloud);
  serializer.WriteFloat(m_dropRadius);
  serializer.WriteVector(m_dropTarget);
  serializer.WriteBool(m_dropped);
  return !serializer.Failed();
}

bool EVehicleRoleLF::SerializeFrom(ESerializer& serializer) {
  if (!EVehicleRole::SerializeFrom(serializer)) return false;
  bool cloudOn = false, dropped = false;
  ParticleEffect* cloud = nullptr;
  float radius = 0.0f;
  OstVector_cl target(0.0f, 0.0f, 0.0f);
  serializer.ReadBool(&cloudOn);
  // The cloud read here belongs to this function until the whole record has passed, which is why
  // the failure branch below destroys it.
  bool read = EVehicle::ReadEffectState(serializer, BLString(kCloudEffect), cloud);
  serializer.ReadFloat(&radius);
  serializer.ReadVector(&target);
  serializer.ReadBool(&dropped);
  // The radius sizes the grid square of the drop.
  read = read && !serializer.Failed() && std::isfinite(radius) && radius >= 0.0f &&
         role_parts::IsFinite(target);
  if (!read) {
    if (cloud != nullptr) ParticleManager::GetInstance()->DestroyEffect(cloud);
    return false;
  }
  // The old cloud goes only now that the record is accepted. The members are then set directly,
  // because SetWaterCloud(true) would make a fresh cloud in place of the one just read.
  DestroyCloud();
  m_waterCloud = cloud;
  m_cloudOn = cloudOn;
  m_dropRadius = radius;
  m_dropTarget = target;
  m_dropped = dropped;
  return true;
}

bool EVehicleRoleLF::Start() {
  // A second Start would otherwise leave the earlier loop playing with its id lost.
  if (m_engineSound != 0) EObjectSoundServices::Get()->StopSample(m_engineSound);
  m_engineSound =
      EObjectSoundServices::Get()->PlaySample3D(kEngineSound, GetVehicle().GetPosition(), true);
  return true;
}

void EVehicleRoleLF::SetWaterCloud(bool on) {
  if (on == m_cloudOn) return;
  // The flag is set before the effect is made and stays set if that fails. Update therefore does
  // not try again on every tick, and the users of the cloud have to test the pointer as well.
  m_cloudOn = on;
  if (!on) {
    if (m_waterCloud != nullptr) m_waterCloud->StopEmitting();
    return;
  }
  DestroyCloud();
  m_waterCloud = ParticleManager::GetInstance()->CreateEffect(kCloudEffect);
  if (m_waterCloud == nullptr) return;
  m_waterCloud->SetRotationMatrix(GetVehicle().GetObjectRotation());
  m_waterCloud->SetPosition(GetVehicle().GetPosition());
}

bool EVehicleRoleLF::Update() {
  EVehicle& aircraft = GetVehicle();
  const OstVector_cl position = aircraft.GetPosition();
  // Only a cloud that is on follows the aircraft; one that has been switched off keeps its last
  // position.
  if (m_cloudOn && m_waterCloud != nullptr) m_waterCloud->SetPosition(position);
  if (m_engineSound != 0) EObjectSoundServices::Get()->UpdatePosition(m_engineSound, position);

  if (m_dropped) {
    const OstVector_cl forward = aircraft.GetObjectRotation().GetColumn(0);
    // With the map's edge at x = 4000 and a flight along +x, the aircraft has to reach x = 5800
    // before the point behind it touches the edge.
    const float behindX = position.x - kLeaveDistance * forward.x;
    const float behindY = position.y - kLeaveDistance * forward.y;
    EScene* scene = EScene::GetInstance();
    const EPolygon* area = scene != nullptr ? scene->GetBoundaryPolygon() : nullptr;
    // Without a boundary polygon the point counts as outside, so the aircraft is sent home on the
    // tick after the drop.
    if (area == nullptr || !area->IsPointInside(behindX, behindY)) {
      // Refused while the current action cannot be cut short; the next
      // tick asks again.
      aircraft.PushActionReturnToBase(ACTION_NEWLIST);
      return true;
    }
  }

  // The target's z is 0 as squad arrival sets it: d is the plan distance.
  const float dx = m_dropTarget.x - position.x;
  const float dy = m_dropTarget.y - position.y;
  const float distance = std::sqrt(dx * dx + dy * dy + m_dropTarget.z * m_dropTarget.z);
  // A flight over the target passes these tests in order: at 990 the cloud comes on, at 190 the
  // water drops, and at 1010 on the far side the cloud goes off. Without m_dropped the approach
  // and the departure would look the same, as the distance has no sign. If the first tick is
  // already within 200, cloud and drop come together.
  if (!m_dropped && !m_cloudOn && distance < kCloudDistance) SetWaterCloud(true);
  if (m_dropped && m_cloudOn && distance > kCloudDistance) SetWaterCloud(false);
  if (!m_dropped && distance < kDropDistance) DropWater(position);
  return true;
}

void EVehicleRoleLF::DropWater(const OstVector_cl& position) {
  EVehicle& aircraft = GetVehicle();
  EScene* scene = EScene::GetInstance();
  if (scene != nullptr) {
    BLList<EActor*> listed;
    scene->GetGrid().GetActorsAround(position.x, position.y, position.z, listed, m_dropRadius,
                                     ACTOR_VEHICLE | ACTOR_PERSON | ACTOR_FIREOBJECT);
    // By id: the damage done to one actor must not leave a freed one in
    // the list.
    std::vector<int> ids;
    for (auto* node = listed.GetHead(); node != nullptr; node = node->GetNext()) {
      if (node->GetValue() != &aircraft) ids.push_back(node->GetValue()->GetID());
    }
    for (const int id : ids) {
      EActor* actor = scene->GetActor(id);
      if (actor == nullptr || actor == &aircraft) continue;
      if (actor->GetType() == ACTOR_FIREOBJECT) {
        if (EFireObject* fire = EObjectFireServices::Get()->FromActor(actor))
          EObjectFireServices::Get()->ApplyEnergy(fire, kFireEnergy, 1.0f, nullptr);
      } else if (auto* person = dynamic_cast<EPerson*>(actor)) {
        // The share is taken from the maximum, not from what is left: with a maximum of 100 the
        // loss is 75, even for a person who has only 60. The same holds for vehicles below.
        person->Hurt(INJUREREASON_UNKNOWN, kDamageShare * person->GetMaxHealth());
      } else if (auto* vehicle = dynamic_cast<EVehicle*>(actor)) {
        if (vehicle->GetVehicleType() != VT_FIREFIGHTERS_LF)
          vehicle->Damage(kDamageShare * vehicle->GetMaxEnergy());
      }
    }
  }
  // The mission is told the target point, while the actors above were gathered around the
  // aircraft, which can be up to 200 away from it. The call is made without a scene too.
  EVehicleGameServices::Get()->OnLFExtinguish(m_dropTarget, m_dropRadius);
  // Ends the approach: the drop cannot happen again, and from the next tick Update looks for the
  // moment to leave.
  m_dropped = true;
}

void EVehicleRoleLF::OnDestroyed() {
  DestroyCloud();
}

// --- The rescue vehicle ---

EVehicleRoleRW::~EVehicleRoleRW() {
  ReleaseAttachment(m_spotlight);
}

bool EVehicleRoleRW::SerializeTo(ESerializer& serializer) {
  if (!EVehicleRole::SerializeTo(serializer)) return false;
  serializer.WriteBool(m_lightOn);
  // Without a spotlight a 0 is still written, so the record has the same layout in both cases.
  serializer.WriteFloat(m_spotlight.object != nullptr ? m_spotlight.object->GetAnimationTime()
                                                      : 0.0f);
  return !serializer.Failed();
}

bool EVehicleRoleRW::SerializeFrom(ESerializer& serializer) {
  if (!EVehicleRole::SerializeFrom(serializer)) return false;
  bool lightOn = false;
  float time = 0.0f;
  serializer.ReadBool(&lightOn);
  serializer.ReadFloat(&time);
  if (serializer.Failed() || !std::isfinite(time)) return false;
  SetLight(lightOn);
  if (lightOn && m_spotlight.object != nullptr) {
    // The animation has to be set before the time, which is a position within it. SetLight
    // switches the lights only and starts no animation.
    m_spotlight.object->SetAnimation(BLString(kLightOnAnimation), true, false);
    m_spotlight.object->SetAnimationTime(time, true);
  }
  return true;
}

bool EVehicleRoleRW::Start() {
  if (GetVehicle().IsDestroyed()) return true;
  m_lightOn = false;
  role_parts::MakeChildAttachment(*this, kSpotlightChild, false, m_spotlight);
  return true;
}

bool EVehicleRoleRW::Update() {
  // A wreck has had its spotlight released by OnDestroyed, so there is nothing to place.
  if (!GetVehicle().IsDestroyed()) PlaceAttachment(m_spotlight, false);
  return true;
}

bool EVehicleRoleRW::UpdateAttachments(const OstVector_cl& movement) {
  (void)movement;
  PlaceAttachment(m_spotlight, true);
  return true;
}

void EVehicleRoleRW::OnDestroyed() {
  ReleaseAttachment(m_spotlight);
}

// Equal values are not filtered out: a repeated call applies the lights again, so loading can use
// it whatever the flag held before.
void EVehicleRoleRW::SetLight(bool on) {
  if (m_spotlight.object != nullptr) {
    GetVehicle().EnableSpecialLights(on);
    m_spotlight.object->EnableSpecialLights(on);
  }
  m_lightOn = on;
}

// --- The decontamination unit ---

bool EVehicleRoleDEKONP::SerializeTo(ESerializer& serializer) {
  if (!EVehicleRole::SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_timer);
  serializer.WriteBool(m_running);
  return !serializer.Failed();
}

bool EVehicleRoleDEKONP::SerializeFrom(ESerializer& serializer) {
  if (!EVehicleRole::SerializeFrom(serializer)) return false;
  float timer = 0.0f;
  bool running = false;
  serializer.ReadFloat(&timer);
  serializer.ReadBool(&running);
  if (serializer.Failed() || !std::isfinite(timer)) return false;
  m_timer = timer;
  m_running = running;
  return true;
}

// There is one timer for the whole unit. If a second person is put in after 8 seconds, the first
// one starts over as well, and both leave together.
void EVehicleRoleDEKONP::StartDecontamination() {
  m_timer = 0.0f;
  m_running = true;
}

bool EVehicleRoleDEKONP::Update() {
  EVehicle& unit = GetVehicle();
  if (unit.IsDestroyed() || !m_running) return true;
  m_timer += EObjectGameServices::Get()->GetStepSeconds();
  // The timer also runs while the unit drives; only the release waits for it to stand. At exactly
  // 10 seconds it still waits, and a unit that stops after 12 seconds releases on the first tick
  // it stands.
  if (m_timer <= kTreatmentSeconds || unit.IsMoving()) return true;
  EScene* scene = EScene::GetInstance();
  // The ids first: a person leaving changes the places walked.
  std::vector<int> ids;
  for (int place = 0; place < unit.GetMaxTransports(); ++place) {
    // An id of 0 marks an empty place.
    if (const int id = unit.GetTransportId(place); id != 0) ids.push_back(id);
  }
  for (const int id : ids) {
    auto* person = scene != nullptr ? dynamic_cast<EPerson*>(scene->GetPerson(id)) : nullptr;
    if (person == nullptr) continue;
    for (const ContaminationType type :
         {CONTAMINATION_ATOMIC, CONTAMINATION_CHEMICAL, CONTAMINATION_BIOLOGICAL}) {
      person->Decontaminate(type);
    }
    person->PushActionLeaveCar(ACTION_NEWLIST, &unit);
  }
  // Reached with no passengers too, so an empty unit also ends its treatment. The timer keeps its
  // value until the next start.
  m_running = false;
  return true;
}
