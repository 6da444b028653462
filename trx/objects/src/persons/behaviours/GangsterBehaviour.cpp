// What a gangster does on its own each tick, by its behaviour: shoot at
// squad units and their vehicles, guard hostages or a passage, throw
// stones, start fist fights, act as a civilian until provoked, and flee;
// and how it answers when it is asked or shot at.
#include "baselib/text/BLString.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EBehaviourActions.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "persons/behaviours/BehaviourSupport.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneObject.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// The role's ranges are in units of 50.
constexpr float kRangeUnit = 50.0f;
// Targets count when nearer than shoot range x 50 less this.
constexpr float kRangeSlack = 10.0f;
// Attack squad leaves squad vehicles nearer than this alone.
constexpr float kSquadVehicleMinDistance = 250.0f;
// The stone throwers' and fist fighters' reach, and how near a fist fighter
// must come before it fights.
constexpr float kStoneReach = 750.0f;
constexpr float kFistReach = 750.0f;
constexpr float kFistTouchDistance = 50.0f;
// The damage a stone does to a person and to a vehicle.
constexpr float kStonePersonDamage = 10.0f;
constexpr float kStoneVehicleDamage = 50.0f;
// The shot timer after a shot (armed, and with the weapon drawn first).
constexpr float kShotTimerArmed = 3.0f;
constexpr float kShotTimerDrawing = 4.0f;
// The wait after a shot.
constexpr float kWaitAfterShot = 2.0f;
// No police person near a hostage guard.
constexpr float kNoPolice = 1e30f;
// The waiting point kind of gangster stops.
constexpr int kGangsterStop = 5;
// The trace accuracy of the target's entity during the line of sight.
constexpr int kSightTraceAccuracy = 2;

// The kinds of the shooting routines, which differ in their targets.
enum class Attack { kAll, kSquad, kPassage, kSmart };

float Distance3D(const EActor& a, const EActor& b) {
  return (a.GetPosition() - b.GetPosition()).GetLength();
}

bool IsArmed(const EPerson& person) {
  const EquipmentType equipment = person.GetEquipment();
  return equipment == EQUIP_PISTOL || equipment == EQUIP_RIFLE;
}

// The test relies on the order of the VehicleType enumerators. A type inserted between these two
// counts as a squad vehicle, and one placed outside them does not.
bool IsSquadVehicleType(VehicleType type) {
  return type >= VT_THW_FGRR_BKF && type <= VT_AMBULANCE_RTW;
}

bool IsHelicopter(VehicleType type) {
  return type == VT_POLICE_PHC || type == VT_AMBULANCE_RHC;
}

bool FirstIsFistFight(const EPerson& person) {
  // The tag is read only when the current action is an EActionNOP; other actions never count as a
  // fist fight here.
  return person.IsCurrentAction("EActionNOP") &&
         std::strcmp(person.GetActionQueue().GetFirstTag(), "fistfight") == 0;
}

bool CurrentIsOneOf(const EPerson& person, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (person.IsCurrentAction(name)) return true;
  }
  return false;
}

// The target's engine entity; null for actors without one.
OstBaseEntity_cl* EntityOf(EActor* actor) {
  // The cast is checked at run time, so an actor that is not a scene object, or a null one, gives
  // null.
  ESceneObject* object = dynamic_cast<ESceneObject*>(actor);
  return object != nullptr ? object->GetEntity() : nullptr;
}

}  // namespace

// --- Line of sight ---

bool GangsterSees(EPerson& gangster, EActor* target) {
  OstBaseEntity_cl* entity = EntityOf(target);
  if (entity == nullptr) return false;
  const OstVector_cl start = gangster.GetPosition();
  // The line runs to twice the target's distance, so it passes through the target's position
  // instead of ending there. For a target 300 away the trace is 600 long.
  const OstVector_cl end = start + (target->GetPosition() - start) * 2.0f;
  // The target is traced by its turned box, whatever its own accuracy.
  const int accuracy = entity->GetTraceAccuracy();
  // This changes the target's own entity for the length of one trace. The old value must be put
  // back before the function is left, so no return may come between the two calls.
  entity->SetTraceAccuracy(kSightTraceAccuracy);
  OstTraceLineInfo_t hit{};
  const int missed = Ostra::CollisionToolkit.TraceLine(start, end, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                                       gangster.GetEntity(), nullptr, &hit);
  entity->SetTraceAccuracy(accuracy);
  // The target is seen only if it is the first thing hit. Something else in between, or no hit at
  // all, counts as not seen.
  return missed == 0 && hit.hitEntity == entity;
}

namespace {

float ShootRangeUnits(const GangsterRoleInfo& role) {
  return role.GetShootRange() * kRangeUnit;
}

float TargetRange(const GangsterRoleInfo& role) {
  // A shoot range of 20 gives 20 * 50 = 1000 units, so targets count below 990.
  return ShootRangeUnits(role) - kRangeSlack;
}

// The shot at a target: drawing the weapon first when the gangster holds
// none, then a wait; the target becomes the aim target.
void ShootTarget(GangsterRoleInfo& role, EActor* target) {
  EPerson& gangster = *role.GetPerson();
  EBehaviourActions* actions = EBehaviourActions::Get();
  // Both branches start a new list, which drops what the gangster was doing. Drawing comes before
  // the shot in the same list, and the longer timer of that branch covers the extra time.
  if (IsArmed(gangster)) {
    actions->Shoot(gangster, behaviours::kNewList, target);
    role.SetShotTimer(kShotTimerArmed);
  } else {
    actions->EquipWeapon(gangster, behaviours::kNewList, 1);
    actions->Shoot(gangster, behaviours::kAppend, target);
    role.SetShotTimer(kShotTimerDrawing);
  }
  actions->Wait(gangster, behaviours::kAppend, kWaitAfterShot);
  // AttackRoutine reads this target back for the smart attack, to find out whether it is still in
  // sight.
  gangster.SetAimTarget(target);
}

// Whether the shooting routines leave the current activity alone; the
// shot only while the shot timer runs.
bool KeepsShooting(const GangsterRoleInfo& role) {
  const EPerson& gangster = *role.GetPerson();
  if (!gangster.HasAnyAction()) return false;
  // Once the timer has run out, a shot still in progress no longer protects itself, and the
  // routine may choose a target again.
  if (gangster.IsCurrentAction("EActionShoot")) return role.GetShotTimer() > 0.0f;
  return CurrentIsOneOf(gangster, {"EActionEquipWeapon", "EActionWait"}) ||
         FirstIsFistFight(gangster);
}

// The tests that every routine shares come first: a normal state, the same house, and the range.
// The house test passes when both persons are outside, or both in the same house.
bool IsPersonTarget(const GangsterRoleInfo& role, Attack kind, EPerson& target) {
  const EPerson& gangster = *role.GetPerson();
  if (target.GetState() != PERSONSTATE_NORMAL) return false;
  if (target.GetEnteredHouse() != gangster.GetEnteredHouse()) return false;
  if (Distance3D(gangster, target) >= TargetRange(role)) return false;
  if (kind == Attack::kAll)
    return target.GetRole() == ROLE_CIVILIAN || target.GetRole() == ROLE_SQUAD;
  // The routines other than kAll shoot at squad persons only, and the role must also accept the
  // target.
  return target.GetRole() == ROLE_SQUAD && role.IsValidTarget(&target);
}

bool IsVehicleTarget(const GangsterRoleInfo& role, Attack kind, EGenericObject& vehicle) {
  const EPerson& gangster = *role.GetPerson();
  // From inside a house no vehicle is shot at.
  if (gangster.GetEnteredHouse() != nullptr) return false;
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  if (vehicles->IsWrecked(&vehicle)) return false;
  const float distance = Distance3D(gangster, vehicle);
  if (distance >= TargetRange(role)) return false;
  const VehicleType type = vehicles->GetVehicleType(&vehicle);
  // A helicopter in the air is not a target; it becomes one when it is on the ground.
  if (IsHelicopter(type) && !vehicles->IsOnGround(&vehicle)) return false;
  switch (kind) {
    case Attack::kAll:
      return true;
    case Attack::kSquad:
      // Both limits apply here: with a shoot range of 20 the distance must be at least 250 and
      // below 990. With a range of 5 the upper limit is 240, so no vehicle can qualify.
      return IsSquadVehicleType(type) && distance >= kSquadVehicleMinDistance;
    case Attack::kPassage:
      return type != VT_NOSQUAD;
    case Attack::kSmart:
      return IsSquadVehicleType(type);
  }
  return false;
}

// The nearest target (edge distance) of the routine; null for none.
EActor* FindTarget(GangsterRoleInfo& role, Attack kind) {
  EPerson& gangster = *role.GetPerson();
  BLList<EActor*> around;
  // The query is only a coarse preselection by box. The target tests below check the exact
  // distance between positions.
  behaviours::QueryAround(gangster, ShootRangeUnits(role), ACTOR_PERSON | ACTOR_VEHICLE, around);
  EActor* nearest = nullptr;
  float nearestDistance = 0.0f;
  for (auto* node = around.GetHead(); node != nullptr; node = node->GetNext()) {
    EActor* actor = node->GetValue();
    bool target = false;
    if (EPerson* person = behaviours::AsPerson(actor)) {
      target = IsPersonTarget(role, kind, *person);
    } else if (actor->GetType() == ACTOR_VEHICLE) {
      target = IsVehicleTarget(role, kind, *static_cast<EGenericObject*>(actor));
    }
    // The sight test comes last, so a line is traced only for actors that already passed the other
    // tests, and only for the smart attack.
    if (!target || (kind == Attack::kSmart && !GangsterSees(gangster, actor))) continue;
    const float distance = gangster.GetDistanceTo(*actor);
    // The strict comparison keeps the earlier actor when two are equally near.
    if (nearest == nullptr || distance < nearestDistance) {
      nearest = actor;
      nearestDistance = distance;
    }
  }
  return nearest;
}

// Without a target an idle gangster takes its escape path (fleeing) or its
// standard path.
void TakePathByName(GangsterRoleInfo& role) {
  EPerson& gangster = *role.GetPerson();
  if (!gangster.IsIdle()) return;
  const BLString& name =
      role.IsFleeing() ? gangster.GetEscapePathName() : gangster.GetStandardPathName();
  gangster.SetObjectPath(name.GetText(), true, 0.0f, false);
}

// True means that the gangster is occupied: Update then neither clears the alert nor gives it a
// path. False means that no target was found.
bool AttackRoutine(GangsterRoleInfo& role, Attack kind) {
  EPerson& gangster = *role.GetPerson();
  // The timer has to be lowered before the tests below, which compare it with zero in the same
  // update.
  role.SetShotTimer(role.GetShotTimer() - behaviours::TickSeconds());
  if (kind == Attack::kSmart) {
    if (gangster.IsCurrentAction("EActionShoot") && role.GetShotTimer() <= 0.0f) {
      EScene* scene = EScene::GetInstance();
      EActor* aimed = scene != nullptr && gangster.GetAimTarget() != -1
                          ? scene->GetActor(gangster.GetAimTarget())
                          : nullptr;
      // A target that slipped out of sight after the shot timer ran out ends the shot. Clearing
      // the actions lets the search below run in this same update.
      if (aimed != nullptr && !GangsterSees(gangster, aimed)) {
        gangster.ClearActions();
        role.SetShotTimer(0.0f);
      }
    }
    // Unlike KeepsShooting, this list leaves out EActionWait. A smart gangster may therefore pick
    // a new target during the wait after a shot, while the others sit it out.
    if (gangster.HasAnyAction() &&
        ((gangster.IsCurrentAction("EActionShoot") && role.GetShotTimer() > 0.0f) ||
         gangster.IsCurrentAction("EActionEquipWeapon") || FirstIsFistFight(gangster))) {
      return true;
    }
  } else if (KeepsShooting(role)) {
    return true;
  }

  EActor* target = FindTarget(role, kind);
  if (target != nullptr) {
    ShootTarget(role, target);
    // These two kinds stop following their path when they open fire. Attack::kSquad and
    // Attack::kPassage keep theirs.
    if (kind == Attack::kAll || kind == Attack::kSmart) {
      gangster.SetIdleAnimation();
      behaviours::ClearObjectPath(gangster);
    }
    return true;
  }
  gangster.SetAimTarget(nullptr);
  // A passage guard is left to Update, which gives it the standard path even while it is fleeing.
  if (kind != Attack::kPassage) TakePathByName(role);
  return false;
}

// With hostages around, police within reach make the guard shoot a hostage. Without hostages the
// guard shoots at the police, or flees when there are none.
bool GuardHostage(GangsterRoleInfo& role) {
  EPerson& gangster = *role.GetPerson();
  if (gangster.HasAnyAction() &&
      (CurrentIsOneOf(gangster, {"EActionShoot", "EActionEquipWeapon", "EActionWait"}) ||
       FirstIsFistFight(gangster))) {
    return true;
  }
  const float range = TargetRange(role);
  BLList<EActor*> around;
  behaviours::QueryAround(gangster, ShootRangeUnits(role), ACTOR_PERSON, around);
  std::vector<EPerson*> hostages;
  EPerson* police = nullptr;
  // The huge starting distance stands for no police: it makes the comparison with the shoot range
  // below fail, and any real distance is smaller.
  float policeDistance = kNoPolice;
  for (auto* node = around.GetHead(); node != nullptr; node = node->GetNext()) {
    EPerson* person = behaviours::AsPerson(node->GetValue());
    if (person == nullptr || person->GetEnteredHouse() != gangster.GetEnteredHouse()) continue;
    const float distance = Distance3D(gangster, *person);
    if (distance >= range) continue;
    RoleInfo* other = person->GetRoleInfo();
    if (other == nullptr) continue;
    if (person->GetRole() == ROLE_CIVILIAN && other->GetBehaviour() == BEHAVIOUR_CIVILIAN_HOSTAGE) {
      // Hostages are collected in whatever state they are, so even an injured one keeps the guard
      // from fleeing. The state is tested only when a victim is chosen.
      hostages.push_back(person);
    } else if (person->GetRole() == ROLE_SQUAD && other->GetBehaviour() == BEHAVIOUR_SQUAD_POLICE &&
               role.IsValidTarget(person) && distance < policeDistance) {
      police = person;
      policeDistance = distance;
    }
  }
  gangster.SetAimTarget(nullptr);

  EBehaviourActions* actions = EBehaviourActions::Get();
  const float shootRange = ShootRangeUnits(role);
  if (!hostages.empty()) {
    if (role.GetReactionRange() * kRangeUnit > policeDistance && policeDistance > shootRange) {
      if (!role.IsHostageAlarmSent()) {
        role.SetHostageAlarmSent(true);
        EObjectGameServices::Get()->OnGangsterWarning(&gangster);
      }
    } else if (policeDistance < shootRange) {
      if (!IsArmed(gangster)) {
        // Only the weapon is drawn in this update. Drawing counts as busy at the top of the
        // routine, so the shot comes in a later one.
        actions->EquipWeapon(gangster, behaviours::kNewList, 1);
      } else {
        EPerson* victim = nullptr;
        for (EPerson* hostage : hostages) {
          // The victim is the first hostage in the query's order that is in a normal state, not
          // the nearest.
          if (hostage->GetState() == PERSONSTATE_NORMAL && Distance3D(gangster, *hostage) < range) {
            victim = hostage;
            break;
          }
        }
        if (victim != nullptr) {
          actions->Shoot(gangster, behaviours::kAppend, victim);
          actions->Wait(gangster, behaviours::kAppend, kWaitAfterShot);
        }
        // If no hostage was in a normal state, victim is null and the gangster is left without an
        // aim target.
        gangster.SetAimTarget(victim);
      }
    } else {
      return false;
    }
    return true;
  }
  if (police == nullptr) {
    // The guard has nothing left to guard and no police in reach. It flees and reports itself
    // busy, so Update does not clear the alert.
    gangster.StartFleeing();
  } else if (IsArmed(gangster)) {
    ShootTarget(role, police);
  } else {
    actions->EquipWeapon(gangster, behaviours::kNewList, 1);
  }
  return true;
}

bool ArmedCivilian(GangsterRoleInfo& role) {
  EPerson& gangster = *role.GetPerson();
  // An action already running is finished before the gangster flees. This lets the shot queued by
  // OnAsked or OnShotAt play out, while the alert stays set.
  if (CurrentIsOneOf(gangster, {"EActionEquipWeapon", "EActionShoot", "EActionNOP"})) return true;
  // The false below makes Update clear the alert, so one alert starts the flight once.
  if (role.IsAlerted()) gangster.StartFleeing();
  return false;
}

bool UnarmedCivilian(GangsterRoleInfo& role) {
  if (role.IsAlerted()) role.GetPerson()->StartFleeing();
  return false;
}

bool ThrowStones(GangsterRoleInfo& role) {
  EPerson& gangster = *role.GetPerson();
  // An evasion movement counts as busy; otherwise the new list of a throw would cut it short.
  if (gangster.GetEvasionLevel() != 0) return true;
  if (CurrentIsOneOf(gangster,
                     {"EActionThrowStone", "EActionTurnTo", "EActionDrop", "EActionWait"}) ||
      FirstIsFistFight(gangster)) {
    return true;
  }
  EBehaviourActions* actions = EBehaviourActions::Get();
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  const float life = role.GetStoneThrowLifeDuration();
  BLList<EActor*> around;
  behaviours::QueryAround(gangster, kStoneReach, ACTOR_PERSON | ACTOR_VEHICLE, around);
  bool hitPerson = false;
  for (auto* node = around.GetHead(); node != nullptr; node = node->GetNext()) {
    EActor* actor = node->GetValue();
    if (EPerson* person = behaviours::AsPerson(actor)) {
      if (person->GetRole() != ROLE_SQUAD || person->GetState() != PERSONSTATE_NORMAL ||
          Distance3D(gangster, *person) >= kStoneReach) {
        continue;
      }
      // Each later person takes the throw over; every one is hit.
      actions->TurnTo(gangster, behaviours::kNewList, person);
      // The stone is aimed at where the person stands now, not at where it will be when the throw
      // plays.
      actions->ThrowStone(gangster, behaviours::kAppend, person->GetPosition(), life);
      // The wait lasts 4 to 7 whole seconds: a draw of 10 gives 10 % 4 + 4 = 6.
      actions->Wait(gangster, behaviours::kAppend,
                    static_cast<float>(behaviours::CRandom() % 4 + 4));
      gangster.SetAimTarget(person);
      // The damage is dealt when the throw is queued, without waiting for the stone to fly. A
      // person whose throw is replaced by a later one has been hurt all the same.
      person->Hurt(INJUREREASON_UNKNOWN, kStonePersonDamage);
      hitPerson = true;
    } else if (actor->GetType() == ACTOR_VEHICLE) {
      auto* vehicle = static_cast<EGenericObject*>(actor);
      if (!IsSquadVehicleType(vehicles->GetVehicleType(vehicle)) || vehicles->IsWrecked(vehicle) ||
          Distance3D(gangster, *vehicle) >= kStoneReach) {
        continue;
      }
      actions->TurnTo(gangster, behaviours::kNewList, vehicle);
      actions->ThrowStone(gangster, behaviours::kAppend, vehicle->GetPosition(), life);
      actions->Wait(gangster, behaviours::kAppend,
                    static_cast<float>(behaviours::CRandom() % 4 + 4));
      gangster.SetAimTarget(vehicle);
      vehicles->Damage(vehicle, kStoneVehicleDamage);
      // The first suitable vehicle ends the search, so persons that come after it in the query's
      // order are not hit.
      return true;
    }
  }
  if (hitPerson) return true;
  gangster.SetAimTarget(nullptr);
  return false;
}

bool FistFight(GangsterRoleInfo& role) {
  EPerson& gangster = *role.GetPerson();
  if (gangster.GetEvasionLevel() != 0) return true;
  // Walking and path finding are in this list, so a chase runs on instead of being started again
  // with every update.
  if (CurrentIsOneOf(gangster, {"EActionTurnTo", "EActionDrop", "EActionMove", "EActionFightPerson",
                                "EActionFindPath", "EActionWait"}) ||
      FirstIsFistFight(gangster)) {
    return true;
  }
  BLList<EActor*> around;
  behaviours::QueryAround(gangster, kFistReach, ACTOR_PERSON, around);
  EPerson* nearest = nullptr;
  float nearestDistance = 0.0f;
  for (auto* node = around.GetHead(); node != nullptr; node = node->GetNext()) {
    EPerson* person = behaviours::AsPerson(node->GetValue());
    if (person == nullptr || person->GetRole() != ROLE_SQUAD ||
        person->GetState() != PERSONSTATE_NORMAL || person->IsInsideWater() ||
        Distance3D(gangster, *person) >= kFistReach) {
      continue;
    }
    const float distance = gangster.GetDistanceTo(*person);
    if (nearest == nullptr || distance < nearestDistance) {
      nearest = person;
      nearestDistance = distance;
    }
  }
  // A null result also goes through here and clears the old aim target.
  gangster.SetAimTarget(nearest);
  if (nearest == nullptr) return false;
  EBehaviourActions* actions = EBehaviourActions::Get();
  // Beyond 50 the gangster first walks up to the person. Once that move is over, a later update
  // measures again and starts the fight if the person is still near enough.
  if (nearestDistance > kFistTouchDistance) {
    actions->MoveToTarget(gangster, behaviours::kNewList, nearest, TARGET_TOUCHPERSON, 0.0f);
  } else {
    actions->FightPerson(gangster, behaviours::kNewList, nearest);
  }
  return true;
}

}  // namespace

// --- The gangster role ---

void GangsterRoleInfo::Update() {
  EPerson* gangster = GetPerson();
  if (gangster == nullptr) return;
  // A gangster that cannot act leaves before any routine runs, so its alert and its shot timer
  // stay as they are.
  if (gangster->IsInjured() || gangster->GetVehicle() != nullptr || gangster->IsArrested() ||
      gangster->IsStunned()) {
    return;
  }
  bool busy = false;
  // The idle routines: alerted cleared, and the paths some behaviours take.
  bool takePath = false;
  // Set for the passage guard, whose path is the standard one even when it flees.
  bool standardOnly = false;
  switch (GetBehaviour()) {
    case BEHAVIOUR_GANGSTER_ATTACKALL:
      busy = AttackRoutine(*this, Attack::kAll);
      takePath = true;
      break;
    case BEHAVIOUR_GANGSTER_ATTACKSQUAD:
      busy = AttackRoutine(*this, Attack::kSquad);
      takePath = true;
      break;
    case BEHAVIOUR_GANGSTER_ATTACKSQUAD_SMART:
      busy = AttackRoutine(*this, Attack::kSmart);
      takePath = true;
      break;
    case BEHAVIOUR_GANGSTER_GUARDHOSTAGE:
      busy = GuardHostage(*this);
      break;
    case BEHAVIOUR_GANGSTER_GUARDPASSAGE:
      busy = AttackRoutine(*this, Attack::kPassage);
      takePath = standardOnly = true;
      break;
    case BEHAVIOUR_GANGSTER_CIVILARMED:
      busy = ArmedCivilian(*this);
      break;
    case BEHAVIOUR_GANGSTER_CIVILUNARMED:
      busy = UnarmedCivilian(*this);
      break;
    case BEHAVIOUR_GANGSTER_THROWSTONES:
      busy = ThrowStones(*this);
      break;
    case BEHAVIOUR_GANGSTER_FISTFIGHT:
      busy = FistFight(*this);
      break;
    default:
      // Other behaviours leave at once: their alert is not cleared, and they use no waiting points
      // here.
      return;
  }
  if (!busy) {
    // The alert lasts while the routine is busy and ends with the first update that is not. The
    // civilian routines have acted on it by then.
    SetAlerted(false);
    // Taking a path appends the moves along it: a gangster still walking
    // one keeps walking, an idle one takes its path.
    if (takePath && gangster->IsIdle()) {
      const bool escape = IsFleeing() && !standardOnly;
      const BLString& name =
          escape ? gangster->GetEscapePathName() : gangster->GetStandardPathName();
      // An empty or unknown name gives a null path, which leaves the gangster without one.
      gangster->SetObjectPath(behaviours::FindScenePath(name.GetText()), true, 0.0f, false);
    }
  }
  // The stops are used only on the way out, while the gangster is fleeing along a path. This runs
  // for busy gangsters too.
  if (IsFleeing() && gangster->GetObjectPath() != nullptr) UseWaitingPoint(kGangsterStop);
}

bool GangsterRoleInfo::OnAsked(EPerson* asker) {
  // Only the armed civilian answers with a shot. The alert below then makes it flee once the
  // actions of that shot are done.
  if (GetBehaviour() == BEHAVIOUR_GANGSTER_CIVILARMED && asker != nullptr)
    ShootTarget(*this, asker);
  SetAlerted(true);
  return true;
}

bool GangsterRoleInfo::OnShotAt(EPerson* shooter) {
  // Shots from anyone outside the squad are ignored and do not raise the alert.
  if (shooter == nullptr || shooter->GetRole() != ROLE_SQUAD) return true;
  EPerson* gangster = GetPerson();
  // The test of the alert allows one answering shot per alert. Without it, each further shot would
  // start a new list and a running one would never finish.
  if (GetBehaviour() == BEHAVIOUR_GANGSTER_CIVILARMED && !IsAlerted() && gangster != nullptr &&
      gangster->GetState() == PERSONSTATE_NORMAL && gangster->GetVehicle() == nullptr &&
      !gangster->IsArrested() && !gangster->IsStunned()) {
    ShootTarget(*this, shooter);
  }
  SetAlerted(true);
  return true;
}
