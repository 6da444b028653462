/*
 * Runs a getaway car's role: a rifle attached to the car that fires at a target, the stop at a
 * road block with burst tyres and a skid, and the gangsters getting out at the end. Update drives
 * it step by step: it places the rifle, advances the shot that StartShooting began and, once
 * OnRoadblock has set the braking flag, lets UpdateBraking time the tyre burst and detect the
 * standstill. GetSpeed is part of that chain, because its calls wear the speed down to zero.
 * SerializeTo and SerializeFrom carry this state through a save in one shared field order.
 */
#include "roles/EVehicleRoleGetaway.h"

#include "actions/base/ActionTypes.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "roles/RoleParts.h"
#include "roles/RoleCreators.h"
#include "vehicles/base/EVehicleGameServices.h"
#include "vehicles/base/EVehicleRoleRegistry.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/mapactors/EPath.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"

#include <strings.h>

#include <cmath>
#include <cstring>

namespace getaway_role {

// Where the muzzle flash appears in the rifle's frame, and its turn.
const OstVector_cl kMuzzleOffset(37.0f, -80.0f, 30.0f);
constexpr float kMuzzleHeading = -62.0f;
// The second tyre burst faces backwards.
constexpr float kRearHeading = 180.0f;

// The skid: the first point ahead, the lengths of the two turns and the
// spread of their headings (degrees, centred on straight on).
constexpr float kSkidAhead = 50.0f;
// The second leg scales its base by 1 + r, the third adds its spread times r. For fractions from 0
// to 1 that gives 100 to 200 and 100 to 250 units.
constexpr float kSkidSecondBase = 100.0f;
constexpr float kSkidThirdBase = 100.0f;
constexpr float kSkidThirdSpread = 150.0f;
constexpr float kSkidTurnSpread = 30.0f;
constexpr float kSkidTurnCentre = 15.0f;

// Divides the game's random number by 32768, so 16384 gives 0.5.
float RandomFraction() {
  return static_cast<float>(Ostra::Game.GetRand()) / 32768.0f;
}

OstMatrix3x3_cl Turn(float headingDegrees) {
  OstMatrix3x3_cl turn;
  Ostra::Math.EulerToMatrix(headingDegrees, 0.0f, 0.0f, turn);
  return turn;
}

// Returns null when the manager creates no effect. The role's effect pointers may therefore be
// null, and their users test for it.
ParticleEffect* MakeEffect(const char* name, const OstVector_cl& position,
                           const OstMatrix3x3_cl& rotation) {
  ParticleEffect* effect = ParticleManager::GetInstance()->CreateEffect(name);
  if (effect == nullptr) return nullptr;
  effect->SetPosition(position);
  effect->SetRotationMatrix(rotation);
  return effect;
}

}  // namespace getaway_role

// The factory returns a newly allocated role, bound to the vehicle it is given.
void RegisterGetawayRole() {
  EVehicleRoleRegistry::Register(VT_GANGSTER_GETAWAY, [](EVehicle& vehicle, int32_t type) {
    return new EVehicleRoleGetaway(vehicle, type);
  });
}

EVehicleRoleGetaway::~EVehicleRoleGetaway() {
  ReleaseAttachment(m_rifle);
  DestroyEffect(m_tyreBurstA);
  DestroyEffect(m_tyreBurstB);
  DestroyEffect(m_muzzleFlash);
}

// Checks the type codes before each cast and returns null for a null object, another kind of
// object, a car without a role or a car with a different role. The role comes back non-const even
// though the vehicle is passed as const.
EVehicleRoleGetaway* EVehicleRoleGetaway::Of(const EGenericObject* vehicle) {
  const auto* car = vehicle != nullptr && vehicle->GetType() == ACTOR_VEHICLE
                        ? dynamic_cast<const EVehicle*>(vehicle)
                        : nullptr;
  EVehicleRole* role = car != nullptr ? car->GetRole() : nullptr;
  return role != nullptr && role->GetType() == VT_GANGSTER_GETAWAY
             ? dynamic_cast<EVehicleRoleGetaway*>(role)
             : nullptr;
}

// Takes the pointer by reference and clears it, so a second call on the same member does nothing
// and no stale pointer is left behind.
void EVehicleRoleGetaway::DestroyEffect(ParticleEffect*& effect) {
  if (effect != nullptr) ParticleManager::GetInstance()->DestroyEffect(effect);
  effect = nullptr;
}

void EVehicleRoleGetaway::DestroyFinished(ParticleEffect*& effect) {
  if (effect != nullptr && effect->IsFinished()) DestroyEffect(effect);
}

// --- The rifle and the shot ---

bool EVehicleRoleGetaway::AddRifle() {
  // The old rifle goes first, even if the search below then finds no new one.
  ReleaseAttachment(m_rifle);
  const EPrototype* prototype = GetVehicle().GetPrototype();
  if (prototype == nullptr) return false;
  for (const auto& child : prototype->children) {
    // Null children are skipped and the name is compared without regard to case. The first match
    // decides the result; later children are not tried if its attachment fails.
    if (child == nullptr || strcasecmp(child->name.GetText(), kRifleChild) != 0) continue;
    return MakeAttachment(*child, true, m_rifle);
  }
  return false;
}

// Builds a temporary child entry around the prototype, so that a rifle restored by SerializeFrom
// goes through the same MakeAttachment call as one from AddRifle.
bool EVehicleRoleGetaway::CreateRifle(EPrototype* prototype, const OstVector_cl& offset,
                                      const OstMatrix3x3_cl& rotation) {
  ReleaseAttachment(m_rifle);
  if (prototype == nullptr) return false;
  EPrototypeChild child(prototype);
  child.position = offset;
  child.rotation = rotation;
  return MakeAttachment(child, true, m_rifle);
}

// Starts the sequence take out, shoot, take in, which UpdateShot then advances. A request without
// a rifle or during a running shot is dropped, not queued.
void EVehicleRoleGetaway::StartShooting(EGenericObject* target, float damage) {
  if (m_rifle.object == nullptr || m_shotState != kNoShot) return;
  m_rifle.object->SetAnimation("take out", true, false);
  m_shotState = kTakingOut;
  m_damage = damage;
  // The ID is kept instead of the pointer, because the target may vanish before the shot lands.
  // With -1 the animations still play, but nobody is hit.
  m_targetId = target != nullptr ? target->GetID() : -1;
}

// Moves the shot on by at most one state per call, and only when the rifle's current animation has
// finished. The rifle must exist, which Update checks before calling.
void EVehicleRoleGetaway::UpdateShot() {
  EGenericObject& rifle = *m_rifle.object;
  EVehicle& vehicle = GetVehicle();
  if (rifle.IsAnimationFinished()) {
    switch (m_shotState) {
      case kTakingOut: {
        rifle.SetAnimation("shoot", true, false);
        const OstMatrix3x3_cl& rotation = rifle.GetObjectRotation();
        // The offset is in the rifle's own frame, so it is rotated before being added to the
        // rifle's position.
        const OstVector_cl muzzle =
            rifle.GetObjectPosition() + rotation * getaway_role::kMuzzleOffset;
        // An earlier flash may still be playing; overwriting its pointer would leave it without an
        // owner.
        DestroyEffect(m_muzzleFlash);
        m_muzzleFlash =
            getaway_role::MakeEffect(kMuzzleFlashEffect, muzzle,
                                     rotation * getaway_role::Turn(getaway_role::kMuzzleHeading));
        EObjectSoundServices::Get()->PlaySample3D(kShotSound, muzzle, false);
        m_shotState = kShooting;
        break;
      }
      case kShooting: {
        rifle.SetAnimation("take in", true, false);
        EScene* scene = EScene::GetInstance();
        ESceneObject* found =
            scene != nullptr && m_targetId != -1 ? scene->GetGameObject(m_targetId) : nullptr;
        // The hit lands when the shoot animation ends, not when the flash and sound start. A
        // target that no longer exists gives null here, and the shot simply goes on to the take in
        // state.
        if (auto* target = dynamic_cast<EGenericObject*>(found)) {
          target->ReceiveEnergy(m_escaping ? ENERGYTYPE_FLIGHTSHOT : ENERGYTYPE_SHOT, m_damage,
                                &vehicle);
        }
        m_shotState = kTakingIn;
        break;
      }
      case kTakingIn:
        rifle.SetAnimation("none", true, false);
        m_shotState = kNoShot;
        break;
      default:
        break;
    }
  }
  DestroyFinished(m_muzzleFlash);
}

// --- Braking at a road block ---

void EVehicleRoleGetaway::OnRoadblock() {
  EVehicle& vehicle = GetVehicle();
  // A repeated call while braking must not restart the timer or take a new starting speed.
  if (vehicle.IsDestroyed() || m_braking) return;
  m_braking = true;
  m_speed = vehicle.GetObjectPathSpeed();
  m_brakeTimer = 0.0f;
}

// Builds three points from the car's pose and four fractions, with no random draws of its own.
// Both turns are measured from the original forward direction, not from the previous leg. With the
// car at the origin facing along X and all fractions 0.5, both turns are 30 * 0.5 - 15 = 0
// degrees, and the points lie at X = 50, 200 and 375.
EVehicleRoleGetaway::SkidPoints EVehicleRoleGetaway::ComputeSkidPoints(
    const OstVector_cl& position, const OstMatrix3x3_cl& rotation, const float r[4]) {
  using namespace getaway_role;
  const OstVector_cl forward = rotation * OstVector_cl(1.0f, 0.0f, 0.0f);
  SkidPoints points;
  points.p1 = position + forward * kSkidAhead;
  points.p2 = points.p1 + Turn(kSkidTurnSpread * r[1] - kSkidTurnCentre) *
                              (forward * (kSkidSecondBase * (1.0f + r[0])));
  points.p3 = points.p2 + Turn(kSkidTurnSpread * r[3] - kSkidTurnCentre) *
                              (forward * (kSkidThirdSpread * r[2] + kSkidThirdBase));
  return points;
}

void EVehicleRoleGetaway::BurstTyres() {
  EVehicle& vehicle = GetVehicle();
  const OstVector_cl position = vehicle.GetObjectPosition();
  const OstMatrix3x3_cl rotation = vehicle.GetObjectRotation();
  // The fractions are drawn in the order r1, r3, r2, r4.
  float r[4];
  // Both lengths are drawn first, then both headings. Reordering these lines would change the skid
  // for the same random sequence.
  r[0] = getaway_role::RandomFraction();
  r[2] = getaway_role::RandomFraction();
  r[1] = getaway_role::RandomFraction();
  r[3] = getaway_role::RandomFraction();
  const SkidPoints skid = ComputeSkidPoints(position, rotation, r);
  vehicle.SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
  // The first move opens a new action list and the other two append to it, so the order of these
  // calls is the order of the skid.
  vehicle.PushActionMove(ACTION_NEWLIST, skid.p1.x, skid.p1.y, skid.p1.z);
  vehicle.PushActionMove(ACTION_APPEND, skid.p2.x, skid.p2.y, skid.p2.z);
  vehicle.PushActionMove(ACTION_APPEND, skid.p3.x, skid.p3.y, skid.p3.z);
  // This marker replaces the elapsed time. GetSpeed compares against exactly this value to know
  // that the car must lose speed.
  m_brakeTimer = kTyresBurst;

  const OstVector_cl forward = rotation * OstVector_cl(1.0f, 0.0f, 0.0f);
  const OstVector_cl side = rotation * OstVector_cl(0.0f, 1.0f, 0.0f);
  const OstBoundingBox_cl box = role_parts::ModelBox(&vehicle);
  // The sideways shift is half the model's width: a box from -40 to 40 in Y gives 40 units.
  const OstVector_cl rear =
      position + forward * vehicle.GetRadius2D() - side * ((box.maxY - box.minY) * 0.5f);
  DestroyEffect(m_tyreBurstA);
  DestroyEffect(m_tyreBurstB);
  m_tyreBurstA = getaway_role::MakeEffect(kTyreBurstEffect, position, rotation);
  m_tyreBurstB = getaway_role::MakeEffect(
      kTyreBurstEffect, rear, rotation * getaway_role::Turn(getaway_role::kRearHeading));
  EObjectSoundServices* sounds = EObjectSoundServices::Get();
  sounds->PlaySample3D(kTyreDamageSound, position, false);
  sounds->PlaySample3D(kTyreSquealSound, position, false);
}

// Runs each step while braking: counts the delay, bursts the tyres once it has passed and the car
// still has a path, then ends the braking when the car is idle or its speed is zero.
void EVehicleRoleGetaway::UpdateBraking() {
  EVehicle& vehicle = GetVehicle();
  if (m_brakeTimer >= 0.0f) m_brakeTimer += EObjectGameServices::Get()->GetStepSeconds();
  if (vehicle.GetObjectPath() != nullptr && m_brakeTimer > kBurstDelaySec) BurstTyres();
  // The exact comparison with zero works because GetSpeed stores a plain 0 once the speed is used
  // up.
  if (vehicle.IsIdle() || m_speed == 0.0f) {
    vehicle.PushActionWait(ACTION_NEWLIST, 0.0f);
    vehicle.SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
    m_stoppedByRoadblock = true;
    m_braking = false;
    if (m_escaping) EndEscape();
  }
}

// Not a pure getter: after the burst each call takes kSpeedLossPerQuery off the speed, so how
// quickly the car slows depends on how often this is called. A result at or below zero is stored
// and returned as 0.
float EVehicleRoleGetaway::GetSpeed() {
  if (m_braking && m_brakeTimer == kTyresBurst) m_speed -= kSpeedLossPerQuery;
  if (m_speed > 0.0f) return m_speed;
  m_speed = 0.0f;
  return 0.0f;
}

bool EVehicleRoleGetaway::Update() {
  if (m_rifle.object != nullptr) {
    // The rifle is placed before the shot advances, since UpdateShot reads its position for the
    // flash and the sound.
    PlaceAttachment(m_rifle, false);
    UpdateShot();
  }
  if (m_braking) UpdateBraking();
  DestroyFinished(m_tyreBurstA);
  DestroyFinished(m_tyreBurstB);
  return true;
}

// --- The end of the escape ---

void EVehicleRoleGetaway::EndEscape() {
  EVehicle& vehicle = GetVehicle();
  const int passengers = vehicle.GetNumPassengers();
  // Without passengers the car keeps its path and actions, as nobody is there to get out.
  if (!m_escaping || passengers == 0) return;
  EScene* scene = EScene::GetInstance();
  const bool freeplay = EObjectGameServices::Get()->IsFreeplay();
  for (int seat = 0; seat < passengers; ++seat) {
    const int id = vehicle.GetPassengerId(seat);
    ESceneObject* found = scene != nullptr && id != 0 ? scene->GetPerson(id) : nullptr;
    auto* gangster = dynamic_cast<EPerson*>(found);
    // Empty seats, IDs that find no person and passengers who are not gangsters are passed over
    // and get no order to leave.
    if (gangster == nullptr || gangster->GetRole() != ROLE_GANGSTER) continue;
    if (freeplay) EVehicleGameServices::Get()->OnGangsterLeaveGetwayCar(gangster, &vehicle);
    gangster->SetFleeing(true);
    gangster->PushActionLeaveCar(ACTION_NEWLIST, &vehicle);
  }
  vehicle.SetParking(true);
  vehicle.ClearActions();
  vehicle.SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
  vehicle.SetStandardPath("");
  vehicle.SetEscapePath("");
}

// --- The record ---

bool EVehicleRoleGetaway::IsAcceptedRifleName(const char* name) {
  return role_parts::IsSavedPrototypeName(name);
}

// The order of the writes is the save format and must match the reads in SerializeFrom. The
// rifle's name is written only when the flag before it is true.
bool EVehicleRoleGetaway::SerializeTo(ESerializer& serializer) {
  if (!EVehicleRole::SerializeTo(serializer)) return false;
  serializer.WriteBool(m_stoppedByRoadblock);
  serializer.WriteBool(m_braking);
  serializer.WriteInt(m_shotState);
  serializer.WriteVector(m_rifle.offset);
  serializer.WriteMatrix3(m_rifle.rotation);
  serializer.WriteFloat(m_speed);
  serializer.WriteFloat(m_brakeTimer);
  EVehicle::WriteEffectState(serializer, m_tyreBurstA);
  EVehicle::WriteEffectState(serializer, m_tyreBurstB);
  EVehicle::WriteEffectState(serializer, m_muzzleFlash);
  const EPrototype* rifle = m_rifle.object != nullptr ? m_rifle.object->GetPrototype() : nullptr;
  serializer.WriteBool(rifle != nullptr);
  if (rifle != nullptr) serializer.WriteBLString(rifle->file);
  EScene* scene = EScene::GetInstance();
  // A target that has left the scene is saved as -1, so the save holds no dead ID.
  const bool targetLives =
      scene != nullptr && m_targetId != -1 && scene->GetGameObject(m_targetId) != nullptr;
  serializer.WriteInt(targetLives ? m_targetId : -1);
  serializer.WriteBool(m_escaping);
  return !serializer.Failed();
}

// Reads into locals and assigns the role's own members only after all checks pass. On failure
// those members keep their values, though the base class has already read its part.
bool EVehicleRoleGetaway::SerializeFrom(ESerializer& serializer) {
  if (!EVehicleRole::SerializeFrom(serializer)) return false;
  bool stopped = false, braking = false, hasRifle = false, escaping = true;
  int32_t shotState = kNoShot, target = -1;
  OstVector_cl offset;
  OstMatrix3x3_cl rotation;
  float speed = 0.0f, brakeTimer = 0.0f;
  ParticleEffect* effects[3] = {nullptr, nullptr, nullptr};
  const char* const names[3] = {kTyreBurstEffect, kTyreBurstEffect, kMuzzleFlashEffect};
  BLString rifleName;
  serializer.ReadBool(&stopped);
  serializer.ReadBool(&braking);
  serializer.ReadInt(&shotState);
  serializer.ReadVector(&offset);
  serializer.ReadMatrix3(&rotation);
  serializer.ReadFloat(&speed);
  serializer.ReadFloat(&brakeTimer);
  bool ok = !serializer.Failed();
  // Stops at the first effect that fails; those already read are destroyed in the failure branch
  // below.
  for (int i = 0; i < 3 && ok; ++i)
    ok = EVehicle::ReadEffectState(serializer, BLString(names[i]), effects[i]);
  if (ok) {
    serializer.ReadBool(&hasRifle);
    if (hasRifle) serializer.ReadBLString(&rifleName);
    serializer.ReadInt(&target);
    serializer.ReadBool(&escaping);
    ok = !serializer.Failed();
  }
  // The state must be one that UpdateShot knows, and the numbers must be finite: an infinite
  // speed, for example, would never be worn down by GetSpeed.
  ok = ok && shotState >= kNoShot && shotState <= kTakingIn && std::isfinite(speed) &&
       std::isfinite(brakeTimer) && role_parts::IsFinite(offset) && role_parts::IsFinite(rotation);
  if (!ok) {
    for (ParticleEffect*& effect : effects) DestroyEffect(effect);
    return false;
  }

  m_stoppedByRoadblock = stopped;
  m_braking = braking;
  m_speed = speed;
  m_brakeTimer = brakeTimer;
  // The role's present effects are destroyed before the loaded ones take over their pointers.
  DestroyEffect(m_tyreBurstA);
  DestroyEffect(m_tyreBurstB);
  DestroyEffect(m_muzzleFlash);
  m_tyreBurstA = effects[0];
  m_tyreBurstB = effects[1];
  m_muzzleFlash = effects[2];
  // The name comes from outside: only a prototype file of the game's own
  // prototype folders is looked up, so a save cannot make an object of an
  // arbitrary file.
  EPrototype* prototype = hasRifle && IsAcceptedRifleName(rifleName.GetText())
                              ? EPrototypeManager::GetInstance()->FindPrototype(rifleName.GetText())
                              : nullptr;
  // Without a usable prototype CreateRifle is not called, so the old rifle is released here. The
  // loaded offset and rotation are stored after that, so a later save can write them again.
  if (prototype == nullptr || !CreateRifle(prototype, offset, rotation)) {
    ReleaseAttachment(m_rifle);
    m_rifle.offset = offset;
    m_rifle.rotation = rotation;
  }
  // A shot only goes on with its rifle: one left in a later state without
  // it would refuse every shot to come.
  m_shotState = m_rifle.object != nullptr ? shotState : kNoShot;
  EScene* scene = EScene::GetInstance();
  // The target is looked up at load time, so it must already be in the scene; otherwise the shot
  // goes on without one.
  m_targetId =
      scene != nullptr && target != -1 && scene->GetGameObject(target) != nullptr ? target : -1;
  m_escaping = escaping;
  return true;
}
