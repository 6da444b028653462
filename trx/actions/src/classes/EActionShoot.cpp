/*
 * Makes an owner shoot at a target with a pistol or a rifle, by the weapon in hand. Init fixes the
 * target's id and the shooting values, then Update checks the target and passes control to
 * PistolStep or RifleStep, which turn the owner, keep the firing rhythm, trace the shot and deal
 * out its effects. Both share m_shotTimer, where exactly 0 means that a shot is due in this
 * update. The mission can refuse a hit, which ends the action. A sharpshooter's shot sets m_done,
 * after which Update only waits for animation, pause and effects to run out.
 */
#include "actions/classes/EActionShoot.h"

#include "actions/base/ActionRegistry.h"
#include "actions/base/ActionVars.h"
#include "actions/base/EActionMission.h"
#include "actions/classes/EPersonActionServices.h"
#include "classes/ActionParticleEffects.h"
#include "classes/PersonActionSupport.h"
#include "classes/PoliceMedicSupport.h"
#include "classes/VehicleActionSupport.h"
#include "gfx/particles/ParticleEffect.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "objects/persons/RoleInfo.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "physics/PHPhysicsObject.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>
#include <cmath>

using vehicle_actions::GameObject;
using vehicle_actions::IsPerson;
using vehicle_actions::IsVehicle;
using vehicle_actions::StepSeconds;

namespace {

const ActionClassRegistration<EActionShoot> kShootRegistration("EActionShoot");

constexpr float kDegreesToRadians = 0.017453292f;
// Below this distance the direction to the target is too ill-defined to turn by.
constexpr float kMinTurn = 0.01f;
// A squad unit out of range walks to within the range less this (at least
// the minimum) of the target's shooting point.
constexpr float kApproachMargin = 200.0f;
// A range of 1000 gives an approach to 800; a range of 230 would give 30 and is raised to 50.
constexpr float kMinApproach = 50.0f;
// The muzzle flashes' places: above the pistol hand, in front of the rifle.
const OstVector_cl kPistolMuzzle(0.0f, 0.0f, 2.0f);
// This offset is turned with the owner before it is added to the hand's position, while the
// pistol's is added unturned.
const OstVector_cl kRifleMuzzle(38.0f, -10.0f, 16.0f);
// A sharpshooter's hit of a vehicle, and the push of the cheat's body.
constexpr float kRifleVehicleEnergy = 2000.0f;
// A rifle hit carries this many times m_power, so a power of 10 arrives as 40.
constexpr float kRiflePowerFactor = 4.0f;
// Given in the shooter's axes; RifleStep turns it by the owner's rotation, so the body is pushed
// the way the shooter faces along x.
const OstVector_cl kCheatPush(3000.0f, 0.0f, 0.0f);
// Used as a modulus, which picks an index from 0 to 19.
constexpr int kCheatBodies = 20;

// Uses the middle of the bounding box, so shots run between body centres. An empty box has no
// middle, and the object's position stands in.
OstVector_cl CentreOf(const EGenericObject& object) {
  const OstBoundingBox_cl& box = object.GetBounds();
  if (box.IsEmpty()) return object.GetPosition();
  return OstVector_cl((box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f,
                      (box.minZ + box.maxZ) * 0.5f);
}

bool IsSharpshooter(const EPerson* person) {
  return person != nullptr && person->GetRoleInfo() != nullptr &&
         person->GetRoleInfo()->CanAimedShot();
}

// A target no longer worth a shot.
bool IsOutOfPlay(const EGenericObject& target) {
  // Persons count only while in the normal state, on foot and visible.
  if (IsPerson(&target)) {
    const auto& person = static_cast<const EPerson&>(target);
    return person.GetPersonState() != PERSONSTATE_NORMAL || person.GetVehicle() != nullptr ||
           person.IsHidden();
  }
  if (IsVehicle(&target)) {
    EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
    if (vehicles->IsWrecked(&target) || target.IsHidden()) return true;
    const VehicleType type = vehicles->GetVehicleType(&target);
    if (type == VT_FIREFIGHTERS_LF) return true;
    // Helicopters can be shot at only while they are on the ground.
    if ((type == VT_POLICE_PHC || type == VT_AMBULANCE_RHC) && !vehicles->IsOnGround(&target)) {
      return true;
    }
  }
  return false;
}

// An effect that could not be created counts as done, or else a finished sharpshooter would wait
// for it without end.
bool EffectDone(const ParticleEffect* effect) {
  return effect == nullptr || effect->IsFinished();
}

// The result lies from 0 up to but not including 1 as long as GetRand yields 0 to 32767.
float RandomFraction() {
  return static_cast<float>(Ostra::Game.GetRand()) / 32768.0f;
}

}  // namespace

// Starts from the global settings, which Init may replace. Blood and impact effects are made ahead
// and stopped until ShowEffect restarts them; the muzzle effect depends on the weapon and is made
// at the first shot.
EActionShoot::EActionShoot()
    : m_spread(tx_shooter_spread.m_floatValue),
      m_range(tx_shooter_range.m_floatValue),
      m_power(tx_shooter_power.m_floatValue),
      m_idleTime(tx_shooter_idletime.m_floatValue) {
  m_blood = CreateActionEffect("bloodsplash01");
  if (m_blood != nullptr) m_blood->Terminate();
  m_impact = CreateActionEffect("bulletimpact01");
  if (m_impact != nullptr) m_impact->Terminate();
}

EActionShoot::~EActionShoot() {
  DestroyActionEffect(m_muzzle);
  DestroyActionEffect(m_blood);
  DestroyActionEffect(m_impact);
}

bool EActionShoot::Init(EGenericObject* owner, EActor* target, float power) {
  if (!SetOwner(owner)) return false;
  // A script may push a shot at nothing.
  if (target == nullptr) return false;
  m_targetId = target->GetID();
  m_shotTimer = kFirstShotTimer;
  m_firstShot = true;
  const EPerson* person = AsPerson(owner);
  if (person != nullptr && person->GetRole() == ROLE_GANGSTER) {
    if (const auto* gangster = dynamic_cast<const GangsterRoleInfo*>(person->GetRoleInfo())) {
      m_spread = gangster->GetSpread();
      // The role's figures are converted here: a shoot range of 20 becomes 1000, and a frequency
      // of 1500 becomes a pause of 1.5 seconds. A higher frequency value therefore means slower
      // fire.
      m_range = gangster->GetShootRange() * 50.0f;
      m_power = gangster->GetShootPower();
      m_idleTime = static_cast<float>(gangster->GetShootFrequency()) * 0.001f;
    }
  }
  // An explicit power is applied last, so it overrides a gangster's own. Zero or less keeps the
  // value chosen so far.
  if (power > 0.0f) m_power = power;
  return true;
}

// Brings the owner into a resting pose and returns true while a shot animation still has to play
// out. Callers keep the action running on true, so the shot is not cut off. An owner that is no
// person has no pose and gets false at once.
bool EActionShoot::StandDown(EGenericObject& owner) {
  EPerson* person = AsPerson(&owner);
  if (person == nullptr) return false;
  if ((CurrentAnimationIs(owner, "shootrifle") || CurrentAnimationIs(owner, "pistolshoot")) &&
      !owner.IsAnimationFinished()) {
    return true;
  }
  if (IsSharpshooter(person)) {
    if (!m_firstShot) owner.SetAnimation("kneelrifleidle", true, false);
  } else if (CurrentAnimationIs(owner, "shootrifle") && owner.HasAnimation("standrifle")) {
    owner.SetAnimation("standrifle", true, false);
  } else {
    person->SetIdleAnimation();
  }
  return false;
}

void EActionShoot::TurnToTarget(EGenericObject& owner, const EGenericObject& target) {
  if ((target.GetPosition() - owner.GetPosition()).GetLength() >= kMinTurn) {
    TurnTowardsPoint(owner, target.GetPosition());
  }
}

int EActionShoot::OutOfRange(EGenericObject& owner, EGenericObject& target, bool rifle) {
  EPerson* person = AsPerson(&owner);
  if (person == nullptr) return kFinished;
  if (person->GetRole() == ROLE_SQUAD) {
    // A squad member queues the approach first and a fresh shot behind it, then this action ends
    // to let them run. Other roles simply stop shooting.
    owner.PushActionFindPathToTarget(ACTION_APPEND, &target, TARGET_SHOOT,
                                     std::max(m_range - kApproachMargin, kMinApproach));
    owner.PushActionShoot(ACTION_APPEND, &target);
  }
  if (rifle && CurrentAnimationIs(owner, "shootrifle")) {
    owner.PushActionInterruptAnim(ACTION_APPEND, "standrifle");
  } else {
    person->SetIdleAnimation();
  }
  return kFinished;
}

void EActionShoot::ShowEffect(ParticleEffect* effect, const OstVector_cl& at,
                              const OstMatrix3x3_cl& rotation) {
  if (effect == nullptr) return;
  // The effect is placed before the restart, so it does not begin at the place of the previous
  // shot.
  effect->SetRotationMatrix(rotation);
  effect->SetPosition(at);
  effect->Restart();
}

void EActionShoot::ShotNoise(EGenericObject& owner, const EGenericObject* hit) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  BLList<EActor*> heard;
  scene->GetGrid().GetActorsInBox(&owner, heard, kShotNoiseMargin, ACTOR_PERSON);
  for (auto* node = heard.GetHead(); node != nullptr; node = node->GetNext()) {
    auto* person = dynamic_cast<EGenericObject*>(node->GetValue());
    // The shooter and the person hit are left out; a target that was missed still hears the shot.
    if (person == nullptr || person == hit || person == &owner) continue;
    const float distance = (person->GetPosition() - owner.GetPosition()).GetLength();
    // The value passed on is a quarter of the distance, so a listener 400 away gets 100.
    person->ReceiveEnergy(ENERGYTYPE_SHOTSOUND, distance * 0.25f, &owner);
  }
}

int EActionShoot::PistolStep(EGenericObject& owner, EGenericObject& target) {
  EPerson* person = AsPerson(&owner);
  TurnToTarget(owner, target);
  if (owner.GetDistanceTo(target) > m_range) return OutOfRange(owner, target, false);
  if (m_firstShot && person != nullptr) owner.SetAnimation("pistoltarget", true, false);
  // The pause must be exceeded, not just reached. With a pause of 1.5 and steps of 0.5, the timer
  // passes 0.5, 1.0 and 1.5 without a shot and fires when it has come to 2.0.
  if (m_shotTimer > m_idleTime) m_shotTimer = 0.0f;
  bool refused = false;
  // The exact comparison works because the timer is set to a literal 0 whenever a shot is due.
  if (m_shotTimer == 0.0f) {
    if (person != nullptr) {
      owner.SetAnimation("pistolshoot", true, false);
      if (m_muzzle == nullptr) m_muzzle = CreateActionEffect("Shoot");
      ShowEffect(m_muzzle, person->GetRightHandPosition() + kPistolMuzzle,
                 owner.GetObjectRotation());
    }
    m_firstShot = false;
    EObjectSoundServices::Get()->PlaySample3D("mod:Audio/FX/equipment/Shot01.wav",
                                              owner.GetPosition(), false);
    m_shotStart = CentreOf(owner);
    const OstVector_cl toTarget = CentreOf(target) - m_shotStart;
    // The random part is centred on zero, so a spread of 10 turns the shot by up to 5 degrees to
    // either side. The turn is about the z axis and leaves the height unchanged.
    const float turn = (RandomFraction() - 0.5f) * m_spread * kDegreesToRadians;
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    const OstVector_cl turned(toTarget.x * c - toTarget.y * s, toTarget.x * s + toTarget.y * c,
                              toTarget.z);
    // The line runs to three times the distance, so a shot that misses goes on and can hit
    // something behind the target.
    m_shotEnd = m_shotStart + turned * 3.0f;

    OstVector_cl hitPoint;
    bool hitEntity = false;
    EGenericObject* hit = nullptr;
    const bool anything = EPersonActionServices::Get()->TraceShot(
        &owner, &target, m_shotStart, m_shotEnd, hitPoint, hitEntity, hit);
    EActionMission* mission = EActionMission::Get();
    if (!anything) {
      // A shot that met nothing is reported with no object. One that met something other than an
      // entity is not reported to the mission at all.
      refused = !mission->OnHit(person, nullptr);
    } else if (hitEntity) {
      refused = !mission->OnHit(person, hit);
      // A refusal holds back damage and splash only; the noise and the target's reaction below
      // still follow.
      if (!refused && hit != nullptr) {
        if (IsPerson(hit)) {
          hit->ReceiveEnergy(ENERGYTYPE_SHOT, m_power, &owner);
          ShowEffect(m_blood, hitPoint, owner.GetObjectRotation());
        } else {
          ShowEffect(m_impact, hitPoint, owner.GetObjectRotation());
          hit->ReceiveEnergy(ENERGYTYPE_SHOT, m_power, &owner);
        }
      }
    }
    ShotNoise(owner, hit);
    EPerson* targetPerson = AsPerson(&target);
    if (targetPerson != nullptr && person != nullptr && targetPerson->GetRoleInfo() != nullptr) {
      // The target learns of the shot whether or not it was hit.
      targetPerson->GetRoleInfo()->OnShotAt(person);
    }
  }
  if (person != nullptr && owner.IsAnimationFinished()) {
    owner.SetAnimation("pistoltarget", true, false);
  }
  // Time is added after the firing test, which moves the timer off 0 and keeps the next update
  // from firing again.
  m_shotTimer += StepSeconds();
  return refused ? kFinished : kRunning;
}

int EActionShoot::RifleStep(EGenericObject& owner, EGenericObject& target) {
  EPerson* person = AsPerson(&owner);
  const bool sharpshooter = IsSharpshooter(person);
  // A sharpshooter has no range limit; others give up or approach as with the pistol.
  if (!sharpshooter && owner.GetDistanceTo(target) > m_range) {
    return OutOfRange(owner, target, true);
  }
  TurnToTarget(owner, target);
  if (m_firstShot && person != nullptr) {
    // An owner already kneeling or aiming does not start the kneeling animation again.
    if (!CurrentAnimationIs(owner, "kneelrifle") && !CurrentAnimationIs(owner, "kneelrifleidle") &&
        !CurrentAnimationIs(owner, "targetrifle")) {
      owner.SetAnimation("kneelrifle", true, false);
    }
    // This makes a sharpshooter fire in the very first update, whatever the starting value of the
    // timer.
    if (sharpshooter) m_shotTimer = 0.0f;
    m_firstShot = false;
  }
  if (m_shotTimer > m_idleTime) m_shotTimer = 0.0f;
  bool refused = false;
  if (m_shotTimer == 0.0f) {
    const OstMatrix3x3_cl& rotation = owner.GetObjectRotation();
    if (person != nullptr) {
      owner.SetAnimation("shootrifle", true, false);
      if (m_muzzle == nullptr) m_muzzle = CreateActionEffect("muzzleflash02");
      ShowEffect(m_muzzle, person->GetRightHandPosition() + rotation * kRifleMuzzle, rotation);
    }
    EPerson* targetPerson = AsPerson(&target);
    if (targetPerson != nullptr && person != nullptr && targetPerson->GetRoleInfo() != nullptr) {
      targetPerson->GetRoleInfo()->OnShotAt(person);
    }
    m_shotStart = CentreOf(owner);
    // There is no spread here, and the line runs to twice the distance.
    m_shotEnd = m_shotStart + (CentreOf(target) - m_shotStart) * 2.0f;
    OstVector_cl hitPoint;
    bool hitEntity = false;
    EGenericObject* hit = nullptr;
    EPersonActionServices::Get()->TraceShot(&owner, &target, m_shotStart, m_shotEnd, hitPoint,
                                            hitEntity, hit);
    // Without an entity on the line the target itself counts as hit. A rifle shot can thus strike
    // somebody in between, but it does not go astray.
    if (!hitEntity) {
      hit = &target;
      hitPoint = CentreOf(target);
    }
    // This comes after the hit object is settled, so that the victim is left out of the listeners.
    ShotNoise(owner, hit);
    EObjectSoundServices::Get()->PlaySample3D("mod:Audio/FX/equipment/Shot02.wav",
                                              owner.GetPosition(), false);
    refused = !EActionMission::Get()->OnHit(person, hit);
    if (!refused && hit != nullptr) {
      OstMatrix3x3_cl look;
      // Built from the hit object's centre towards the shot's start with z up, to align the splash
      // with the line of fire.
      Ostra::Math.MatrixLookAt(CentreOf(*hit), m_shotStart, look, OstVector_cl(0.0f, 0.0f, 1.0f));
      if (EPerson* hitPerson = AsPerson(hit)) {
        ShowEffect(m_blood, hitPoint, look);
        if (sharpshooter) {
          // EnablePhysicsSimulation stands last because it acts on the body and must run only if
          // the other conditions hold. The whole test precedes Kill, as it asks for a person still
          // in the normal state.
          if (cheat_sharpshooterphysic.m_boolValue &&
              hitPerson->GetPersonState() == PERSONSTATE_NORMAL && !hitPerson->IsInsideWater() &&
              hitPerson->GetRole() != ROLE_ANIMAL &&
              hitPerson->EnablePhysicsSimulation(false, false)) {
            EObjectPhysicsServices::Get()->ApplyForce(hitPerson->GetPhysicsObject(),
                                                      Ostra::Game.GetRand() % kCheatBodies,
                                                      hitPoint, rotation * kCheatPush);
          }
          // A sharpshooter kills outright, without regard to m_power.
          hitPerson->Kill(INJUREREASON_SHOT, &owner);
        } else {
          hitPerson->ReceiveEnergy(ENERGYTYPE_SHOT, kRiflePowerFactor * m_power, &owner);
        }
      } else {
        ShowEffect(m_impact, hitPoint, look);
        // The fixed energy is for a sharpshooter against a vehicle; other objects, and other
        // shooters, go by m_power.
        const float energy =
            sharpshooter && IsVehicle(hit) ? kRifleVehicleEnergy : kRiflePowerFactor * m_power;
        hit->ReceiveEnergy(ENERGYTYPE_SHOT, energy, &owner);
      }
      if (sharpshooter) {
        // One accepted shot is enough for a sharpshooter. The timer now measures the time since
        // that shot for Update.
        m_done = true;
        m_shotTimer = 0.0f;
      }
    }
  }
  if (person != nullptr && owner.IsAnimationFinished()) {
    owner.SetAnimation("targetrifle", true, false);
  }
  m_shotTimer += StepSeconds();
  return refused ? kFinished : kRunning;
}

int EActionShoot::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kAbandonQueue;
  // This comes before the target is looked up, since the victim may be dead or gone by now and
  // that must not abandon the queue.
  if (m_done) {
    // StandDown stands first so that it runs on each of these updates and sets the pose even while
    // the pause lasts.
    if (!StandDown(*owner) && m_shotTimer >= tx_sharpshooter_idletime.m_floatValue &&
        EffectDone(m_muzzle) && EffectDone(m_blood) && EffectDone(m_impact)) {
      return kFinished;
    }
    m_shotTimer += StepSeconds();
    return kRunning;
  }
  EGenericObject* target = GameObject(m_targetId);
  if (target == nullptr || (target->GetObjectFlags() & OF_SHOOTABLE) == 0) return kAbandonQueue;
  // A target that drops out of play ends the action normally, but only after a running shot
  // animation is over.
  if (IsOutOfPlay(*target)) return StandDown(*owner) ? kRunning : kFinished;
  const EPerson* person = AsPerson(owner);
  // An owner that is no person has no equipment to ask for and uses the pistol's path, which skips
  // animation and muzzle flash for it.
  if (person == nullptr) return PistolStep(*owner, *target);
  if (person->GetEquipment() == EQUIP_PISTOL) return PistolStep(*owner, *target);
  if (person->GetEquipment() == EQUIP_RIFLE) return RifleStep(*owner, *target);
  return kAbandonQueue;
}

void EActionShoot::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  // Slot 0 is read as an integer, slots 1 and 2 as floats; whoever handles the callback depends on
  // this layout.
  callback.Parameters[0].iValue = m_targetId;
  callback.Parameters[1].fValue = m_range;
  callback.Parameters[2].fValue = m_power;
}

bool EActionShoot::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  // The order is the record's format and must stay in step with SerializeFrom. Effects are not
  // saved: the constructor and the next shot create them again.
  serializer.WriteInt(m_targetId);
  serializer.WriteFloat(m_shotTimer);
  serializer.WriteBool(m_firstShot);
  serializer.WriteVector(m_shotStart);
  serializer.WriteVector(m_shotEnd);
  serializer.WriteFloat(m_spread);
  serializer.WriteFloat(m_range);
  serializer.WriteFloat(m_power);
  serializer.WriteFloat(m_idleTime);
  serializer.WriteBool(m_done);
  return !serializer.Failed();
}

bool EActionShoot::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int targetId = -1;
  float shotTimer = 0.0f;
  bool firstShot = true;
  OstVector_cl start;
  OstVector_cl end;
  float values[4] = {};
  bool done = false;
  serializer.ReadInt(&targetId);
  serializer.ReadFloat(&shotTimer);
  serializer.ReadBool(&firstShot);
  serializer.ReadVector(&start);
  serializer.ReadVector(&end);
  for (float& value : values) serializer.ReadFloat(&value);
  serializer.ReadBool(&done);
  // The fields are set only after everything was read, so a broken record does not leave a mix of
  // old and new values in them.
  if (serializer.Failed()) return false;
  m_targetId = targetId;
  m_shotTimer = shotTimer;
  m_firstShot = firstShot;
  m_shotStart = start;
  m_shotEnd = end;
  // The four floats follow the order of writing: spread, range, power, pause. They replace what
  // the constructor took from the settings.
  m_spread = values[0];
  m_range = values[1];
  m_power = values[2];
  m_idleTime = values[3];
  m_done = done;
  return true;
}
