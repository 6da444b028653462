/*
 * Holds actions for beating, brawling, stunning, arming and halting. The two fights and the halt
 * work step by step from Update, while the weapon change is done in one step and the flash grenade
 * waits on a timer. The fights store the other person's ID and look it up on every step, so that
 * person may vanish in between. Finish puts animations back in order where an action leaves a
 * lasting pose. The save methods write fields in a fixed order that the matching read must follow.
 */
#include "actions/classes/EActionFight.h"

#include "actions/base/ActionRegistry.h"
#include "actions/base/ActionVars.h"
#include "actions/base/EActionMission.h"
#include "actions/classes/EPersonActionServices.h"
#include "baselib/math/BLRand.h"
#include "classes/ActionParticleEffects.h"
#include "classes/PersonActionSupport.h"
#include "gfx/particles/ParticleEffect.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "world/actors/ActorType.h"
#include "world/actors/EStreet.h"
#include "world/geometry/EPolygon.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionFightPerson> kFightPersonRegistration("EActionFightPerson");
const ActionClassRegistration<EActionFistFight> kFistFightRegistration("EActionFistFight");
const ActionClassRegistration<EActionFlashExplosion> kFlashExplosionRegistration(
    "EActionFlashExplosion");
const ActionClassRegistration<EActionEquipWeapon> kEquipWeaponRegistration("EActionEquipWeapon");
const ActionClassRegistration<EActionHalt> kHaltRegistration("EActionHalt");

// Shared by both fights. A distance of exactly 50 still counts as within reach.
constexpr float kFightReach = 50.0f;
// A blow of the person fight hurts by 0 to 4.
constexpr int kBlowRange = 5;
// Every 20th step the beaten victim plays its hit animation.
constexpr int kHitAnimationSteps = 20;
// The fist fight's share of MaxHealth lost per step: a squad owner deals
// the full share and takes half of it; others deal and take a random part.
constexpr float kFistShare = 0.005f;
// With a MaxHealth of 100 on both sides, a squad owner deals 0.5 and takes 0.25 per step; without
// a squad owner each side loses a random amount below 0.5.
constexpr float kSquadTakenShare = 0.0025f;
// The fist fight's mark comes every three seconds of game steps.
constexpr int kFistMarkSeconds = 3;
// Dealt to vehicles near a flash grenade, which are searched for only while cheat_dorvan is on.
constexpr float kVehicleWreckDamage = 100000.0f;
constexpr const char* kFlashSample = "mod:Audio/FX/FlashGrenadeExplosion.wav";
constexpr float kPoliceBlockAmount = 100.0f;
// In front of the officer; a vehicle comes towards him.
constexpr float kInFrontAngle = 100.0f;
// Compared with the angle between the two headings, where 180 is head-on. More than 120 therefore
// allows a vehicle to be up to 60 degrees off a head-on course.
constexpr float kOncomingAngle = 120.0f;

void PlayOnce(EGenericObject* object, const char* animation) {
  if (object != nullptr) object->SetAnimation(BLString(animation), true, false);
}

bool IsPersonType(const EGenericObject* object) {
  return object != nullptr && object->GetType() == ACTOR_PERSON;
}

void RemoveHeldEquipment(EPerson& person) {
  if (person.GetEquipment() != EQUIP_NONE) person.RemoveEquipment();
}

// The engine's random table as a factor in [0, 1).
float RandomFactor() {
  // A draw of 16384 gives 0.5. The result stays below 1 as long as the draw is below 32768.
  return static_cast<float>(Ostra::Game.GetRand()) / 32768.0f;
}

// Works on a copy, so the caller's vector keeps its height.
OstVector_cl Flat(OstVector_cl v) {
  v.z = 0.0f;
  return v;
}

// The heading of an object: the first column of its entity's rotation, of
// its own rotation without an entity.
OstVector_cl HeadingOf(const EGenericObject& object) {
  const OstBaseEntity_cl* entity = object.GetEntity();
  return entity != nullptr ? entity->GetDirectionVector() : object.GetRotation().GetColumn(0);
}

}  // namespace

// --- EActionFightPerson ---

EActionFightPerson::~EActionFightPerson() = default;

// Both sides must be persons, because Update looks them up as such and drops the queue if either
// lookup fails.
bool EActionFightPerson::Init(EGenericObject* owner, EPerson* victim) {
  if (!SetOwner(owner) || victim == nullptr) return false;
  if (!IsPersonType(owner) || !IsPersonType(victim)) return false;
  m_victimId = victim->GetID();
  m_starting = true;
  m_stepCount = 0;
  return true;
}

// A one-sided beating: the owner strikes and only the victim loses health. It ends when the victim
// is injured or gets out of reach, and reach is tested before the start as well.
int EActionFightPerson::Update() {
  EPerson* victim = ScenePerson(m_victimId);
  EPerson* owner = AsPerson(GetOwner());
  if (victim == nullptr || owner == nullptr) return kAbandonQueue;
  if (owner->GetDistanceTo(*victim) > kFightReach) {
    owner->SetIdleAnimation();
    return kFinished;
  }
  // The first step only prepares: hands are emptied, the owner turns and the animation starts.
  // Blows begin with the next step.
  if (m_starting) {
    RemoveHeldEquipment(*owner);
    owner->PushActionTurnTo(ACTION_INSERT, victim);
    PlayOnce(owner, "fistfight02");
    m_starting = false;
    return kRunning;
  }
  ++m_stepCount;
  // The remainder by 5 sets the damage, so a draw of 13 hurts by 3 and a draw of 10 does nothing.
  victim->Hurt(INJUREREASON_ENERGY, static_cast<float>(BLRand() % kBlowRange));
  // Relies on the order of the person states: injured and everything after it ends the fight.
  if (victim->GetState() >= PERSONSTATE_INJURED) {
    owner->SetIdleAnimation();
    victim->SetInjuredAnimation();
    return kFinished;
  }
  // A victim busy with actions of its own still takes the blow, but its animation is left to those
  // actions.
  if (!victim->IsIdle()) return kRunning;
  if (victim->IsAnimationFinished()) {
    victim->SetIdleAnimation();
  } else if (m_stepCount % kHitAnimationSteps == 0) {
    PlayOnce(victim, "becomeshot");
  }
  return kRunning;
}

void EActionFightPerson::Finish(bool aborted) {
  (void)aborted;
  // Done whether aborted or not. The victim is reset only if idle and not injured, so the injured
  // animation set by Update survives.
  SetIdleAnimationOf(GetOwner());
  EPerson* victim = ScenePerson(m_victimId);
  if (victim != nullptr && victim->IsIdle() && victim->GetState() < PERSONSTATE_INJURED) {
    victim->SetIdleAnimation();
  }
}

void EActionFightPerson::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_victimId;
}

bool EActionFightPerson::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_victimId);
  serializer.WriteBool(m_starting);
  serializer.WriteInt(m_stepCount);
  return !serializer.Failed();
}

bool EActionFightPerson::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_victimId);
  serializer.ReadBool(&m_starting);
  serializer.ReadInt(&m_stepCount);
  return !serializer.Failed();
}

// --- EActionFistFight ---

EActionFistFight::~EActionFistFight() = default;

bool EActionFistFight::Init(EGenericObject* owner, EPerson* opponent) {
  if (!SetOwner(owner) || opponent == nullptr) return false;
  if (!IsPersonType(owner) || !IsPersonType(opponent)) return false;
  m_opponentId = opponent->GetID();
  m_starting = true;
  m_stepCount = 0;
  m_ending = false;
  return true;
}

// Runs in three phases: the start poses both persons, the exchange costs both of them health on
// each step, and m_ending waits for the closing animations. An injury on either side drops the
// queue.
int EActionFistFight::Update() {
  EPerson* opponent = ScenePerson(m_opponentId);
  EPerson* owner = AsPerson(GetOwner());
  if (opponent == nullptr || owner == nullptr) return kAbandonQueue;

  if (m_starting) {
    if (owner->GetDistanceTo(*opponent) > kFightReach || opponent->IsArrested()) {
      return kAbandonQueue;
    }
    RemoveHeldEquipment(*owner);
    RemoveHeldEquipment(*opponent);
    // A stunned opponent cannot fight back, so the closing animations play at once and no damage
    // is dealt.
    if (opponent->IsStunned()) {
      PlayOnce(owner, "fistfightend01");
      PlayOnce(opponent, "fistfightend02");
      return kFinished;
    }
    opponent->PushActionTurnTo(ACTION_NEWLIST, owner);
    PlayOnce(owner, "fistfight01");
    PlayOnce(opponent, "fistfight02");
    // The tagged NOP stands in the opponent's queue behind the turn, so the queue is not empty
    // during the fight. An aborted fight clears it in Finish.
    if (EAction* hold = opponent->PushActionNOP(ACTION_APPEND)) hold->SetTag("fistfight");
    m_starting = false;
    return kRunning;
  }

  if (owner->GetDistanceTo(*opponent) > kFightReach) {
    owner->SetIdleAnimation();
    opponent->SetIdleAnimation();
    return kFinished;
  }

  // Comes before the arrest test and the damage, so once the closing animations run, an arrest or
  // an injury no longer interrupts them.
  if (m_ending) {
    if (!opponent->IsAnimationFinished()) return kRunning;
    OstMatrix3x3_cl facing;
    // Gives the opponent the direction from the owner to the opponent. It is set again on each
    // step until the owner's animation is over too.
    Ostra::Math.MatrixLookAt(owner->GetPosition(), opponent->GetPosition(), facing);
    opponent->SetRotation(facing);
    opponent->SetAnimation(BLString("idle"), false, true);
    return owner->IsAnimationFinished() ? kFinished : kRunning;
  }

  if (opponent->IsArrested()) return kAbandonQueue;

  ++m_stepCount;
  const bool squad = owner->GetRole() == ROLE_SQUAD;
  const float dealt = squad ? kFistShare * opponent->GetMaxHealth()
                            : RandomFactor() * opponent->GetMaxHealth() * kFistShare;
  opponent->Hurt(INJUREREASON_ENERGY, dealt);
  // Tested before the owner is hurt, so an opponent who falls to this blow does not strike back.
  if (opponent->GetState() >= PERSONSTATE_INJURED) return kAbandonQueue;
  const float taken = squad ? kSquadTakenShare * owner->GetMaxHealth()
                            : RandomFactor() * owner->GetMaxHealth() * kFistShare;
  owner->Hurt(INJUREREASON_ENERGY, taken);
  if (owner->GetState() >= PERSONSTATE_INJURED) return kAbandonQueue;

  // At 25 ticks a second this is step 75, by which time a squad owner has dealt 37.5 percent of
  // the opponent's MaxHealth.
  if (m_stepCount == kFistMarkSeconds * tx_tickspersecond.GetInt()) {
    // Only a squad owner can win here: surely if the opponent has less health in absolute terms,
    // otherwise on an even draw. If it fails, the count restarts and the next chance comes three
    // seconds later.
    if (squad && (opponent->GetHealth() < owner->GetHealth() || BLRand() % 2 == 0)) {
      PlayOnce(owner, "fistfightend01");
      PlayOnce(opponent, "fistfightend02");
      m_ending = true;
    }
    m_stepCount = 0;
  }
  return kRunning;
}

void EActionFistFight::Finish(bool aborted) {
  // A regular end keeps the poses Update has set. After an abort, injured persons and an arrested
  // opponent are left as they are, since their state governs their animation and actions.
  if (!aborted) return;
  EPerson* owner = AsPerson(GetOwner());
  if (owner != nullptr && owner->GetState() < PERSONSTATE_INJURED) owner->SetIdleAnimation();
  EPerson* opponent = ScenePerson(m_opponentId);
  if (opponent != nullptr && opponent->GetState() < PERSONSTATE_INJURED &&
      !opponent->IsArrested()) {
    opponent->SetIdleAnimation();
    opponent->ClearActions();
  }
}

void EActionFistFight::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_opponentId;
}

bool EActionFistFight::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_opponentId);
  serializer.WriteBool(m_starting);
  serializer.WriteInt(m_stepCount);
  serializer.WriteBool(m_ending);
  return !serializer.Failed();
}

bool EActionFistFight::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_opponentId);
  serializer.ReadBool(&m_starting);
  serializer.ReadInt(&m_stepCount);
  serializer.ReadBool(&m_ending);
  return !serializer.Failed();
}

// --- EActionFlashExplosion ---

EActionFlashExplosion::~EActionFlashExplosion() {
  DestroyActionEffect(m_flash);
  DestroyActionEffect(m_smoke);
}

bool EActionFlashExplosion::Init(EGenericObject* owner, float delaySec) {
  SetOwner(owner);
  m_delay = delaySec;
  m_elapsed = 0.0f;
  DestroyActionEffect(m_smoke);
  m_smoke = CreateActionEffect(kSmokeEffect);
  return true;
}

// Time runs from Init and advances even without a grenade. An existing m_flash marks that the
// explosion has happened; before that the delay is awaited, afterwards the afterglow.
int EActionFlashExplosion::Update() {
  EGenericObject* grenade = GetOwner();
  m_elapsed += EObjectGameServices::Get()->GetStepSeconds();
  if (grenade == nullptr) return kRunning;
  const OstVector_cl at = grenade->GetPosition();
  if (m_smoke != nullptr) m_smoke->SetPosition(at);
  if (m_flash != nullptr) {
    m_flash->SetPosition(at);
    // Both limits count from Init: with a delay of 2 seconds the action ends at 2 plus
    // kAfterglowSec, not that long after the actual explosion step.
    return m_elapsed >= m_delay + kAfterglowSec ? kFinishedHide : kRunning;
  }
  if (m_elapsed >= m_delay) Explode(*grenade);
  return kRunning;
}

void EActionFlashExplosion::Explode(EGenericObject& grenade) {
  const OstVector_cl at = grenade.GetPosition();
  // The smoke has existed since Init and has followed the grenade, so here it only has to emit.
  if (m_smoke != nullptr) m_smoke->ResumeEmitting();
  m_flash = CreateActionEffect(kFlashEffect);
  if (m_flash != nullptr) m_flash->SetPosition(at);
  EObjectSoundServices::Get()->PlaySample3D(kFlashSample, at, false);

  BLList<EActor*> around;
  const uint32_t mask = cheat_dorvan.m_boolValue ? (ACTOR_PERSON | ACTOR_VEHICLE) : ACTOR_PERSON;
  if (EScene* scene = EScene::GetInstance()) {
    scene->GetGrid().GetActorsAround(at.x, at.y, at.z, around, kStunRadius, mask);
  }
  for (BLList<EActor*>::Node* n = around.GetHead(); n != nullptr; n = n->GetNext()) {
    auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
    // The grenade itself must not be among those hit.
    if (object == nullptr || object == &grenade) continue;
    EPerson* person = AsPerson(object);
    // The search mask admits persons and vehicles only, so whatever is not a person is treated as
    // a vehicle.
    if (person == nullptr) {
      EPersonActionServices::Get()->DamageVehicle(object, kVehicleWreckDamage);
      continue;
    }
    // Squad members are immune, and persons already injured or worse are not stunned on top of
    // that.
    if (person->GetState() >= PERSONSTATE_INJURED || person->GetRole() == ROLE_SQUAD) continue;
    if (person->GetCurrentAnimation() == nullptr) person->SetIdleAnimation();
    person->PushActionSetStunned(ACTION_INSERT);
  }
  // Hidden but not removed, because Update still needs its position for the flash and the smoke.
  grenade.Hide();
}

void EActionFlashExplosion::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].fValue = m_delay;
  callback.Parameters[1].fValue = m_elapsed;
}

bool EActionFlashExplosion::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_delay);
  serializer.WriteFloat(m_elapsed);
  WriteActionEffect(serializer, m_flash);
  WriteActionEffect(serializer, m_smoke);
  return !serializer.Failed();
}

bool EActionFlashExplosion::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadFloat(&m_delay);
  serializer.ReadFloat(&m_elapsed);
  // The plain values are checked before any effect is read. The flash comes before the smoke, as
  // in SerializeTo.
  if (serializer.Failed()) return false;
  return ReadActionEffect(serializer, m_flash, kFlashEffect) &&
         ReadActionEffect(serializer, m_smoke, kSmokeEffect);
}

// --- EActionEquipWeapon ---

EActionEquipWeapon::~EActionEquipWeapon() = default;

bool EActionEquipWeapon::Init(EGenericObject* owner, bool draw) {
  if (!SetOwner(owner)) return false;
  m_draw = draw;
  return true;
}

// Finishes in one step. The idle animation is set after the equipment has changed, so it can suit
// what the person now holds.
int EActionEquipWeapon::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  if (m_draw) {
    owner->SetEquipment(EQUIP_PISTOL);
  } else {
    owner->RemoveEquipment();
  }
  SetIdleAnimationOf(owner);
  return kFinished;
}

void EActionEquipWeapon::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].bValue = m_draw;
}

bool EActionEquipWeapon::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteBool(m_draw);
  return !serializer.Failed();
}

bool EActionEquipWeapon::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadBool(&m_draw);
  return !serializer.Failed();
}

// --- EActionHalt ---

EActionHalt::~EActionHalt() = default;

bool EActionHalt::Init(EGenericObject* owner, float radius, int mode) {
  if (!SetOwner(owner)) return false;
  m_radius = radius;
  // The place is remembered from the time of Init, and TurnToStreet measures from it and not from
  // where the owner stands later.
  m_position = owner != nullptr ? owner->GetPosition() : OstVector_cl(0.0f, 0.0f, 0.0f);
  m_mode = mode;
  m_stance = true;
  return true;
}

// Searches all streets for the polygon point nearest to the remembered place and turns the owner
// along the edge from it to the point before. With the nearest at (100, 0, 0) and the one before
// at (100, 50, 0), the owner faces along positive y. A nearest point without a predecessor leaves
// the rotation unchanged.
void EActionHalt::TurnToStreet() {
  EGenericObject* owner = GetOwner();
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* streets = scene != nullptr ? scene->GetActorMap(ACTOR_STREET) : nullptr;
  if (owner == nullptr || streets == nullptr) return;
  const EPolygon* nearestPolygon = nullptr;
  const EPolygonPoint* nearest = nullptr;
  float nearestDistance = 0.0f;
  for (auto* node = streets->GetFirst(); node != nullptr; node = streets->GetNext(node)) {
    const auto* street = dynamic_cast<const EStreet*>(node->GetValue());
    if (street == nullptr) continue;
    const EPolygon& polygon = street->GetPolygon();
    const EPolygonPoint* point = polygon.FindNearestPoint(m_position, nullptr);
    if (point == nullptr) continue;
    const float distance = (OstVector_cl(point->x, point->y, point->z) - m_position).GetLength();
    // The null test lets the first point in, so the initial distance of 0 is never compared.
    if (nearest == nullptr || distance < nearestDistance) {
      nearest = point;
      nearestPolygon = &polygon;
      nearestDistance = distance;
    }
  }
  if (nearest == nullptr) return;
  const BLList<EPolygonPoint*>& points = nearestPolygon->GetPoints();
  BLList<EPolygonPoint*>::Node* node = points.Find(const_cast<EPolygonPoint*>(nearest));
  if (node == nullptr || node->GetPrev() == nullptr) return;
  const EPolygonPoint* before = node->GetPrev()->GetValue();
  OstMatrix3x3_cl facing;
  Ostra::Math.MatrixLookAt(OstVector_cl(nearest->x, nearest->y, nearest->z),
                           OstVector_cl(before->x, before->y, before->z), facing);
  owner->SetRotation(facing);
}

// Returns kRunning on every path, so the halt lasts until something outside ends it. Each step
// searches the surroundings afresh and blocks whoever stands in front.
int EActionHalt::Update() {
  EGenericObject* owner = GetOwner();
  EScene* scene = EScene::GetInstance();
  if (owner == nullptr || scene == nullptr) return kRunning;
  // Any mode other than kPersons and kVehicles searches for both.
  const uint32_t mask = m_mode == kPersons    ? ACTOR_PERSON
                        : m_mode == kVehicles ? ACTOR_VEHICLE
                                              : (ACTOR_PERSON | ACTOR_VEHICLE);
  BLList<EActor*> actors;
  scene->GetGrid().GetActorsInBox(owner, actors, m_radius, mask);

  EPerson* officer = AsPerson(owner);
  if (m_stance && officer != nullptr) {
    if (m_mode == kVehicles || m_mode == kBoth) {
      PlayOnce(officer, "stopvehicle");
      officer->SetEquipment(EQUIP_REDIRECTSIGN);
      TurnToStreet();
    } else {
      PlayOnce(officer, "stopperson");
    }
  }

  const OstVector_cl heading = Flat(HeadingOf(*owner));
  const OstVector_cl at = owner->GetPosition();
  const bool mission = EObjectGameServices::Get()->HasMission();
  for (BLList<EActor*>::Node* n = actors.GetHead(); n != nullptr; n = n->GetNext()) {
    EActor* actor = n->GetValue();
    OstVector_cl toOwner = Flat(at - actor->GetPosition());
    toOwner.Normalize();
    // The vector runs from the actor to the owner, so an actor straight ahead gives 180, one
    // abreast 90 and one behind 0. More than 100 means less than 80 degrees off the heading.
    if (Ostra::Math.AngleBetweenVectors(heading, toOwner) <= kInFrontAngle) continue;
    // The course is tested only when halting vehicles alone. With kBoth, a vehicle in front is
    // stopped whichever way it is heading.
    if (m_mode == kVehicles) {
      auto* vehicle = dynamic_cast<EGenericObject*>(actor);
      const OstVector_cl actorHeading =
          vehicle != nullptr ? HeadingOf(*vehicle) : OstVector_cl(0.0f, 0.0f, 0.0f);
      if (Ostra::Math.AngleBetweenVectors(actorHeading, heading) <= kOncomingAngle) continue;
    }
    // The mission is asked before the actor is blocked. A refusal ends the whole loop, so actors
    // later in the list are not blocked in this step either.
    if (mission && officer != nullptr && !EActionMission::Get()->OnHalt(owner, actor)) break;
    if (auto* target = dynamic_cast<EGenericObject*>(actor)) {
      target->ReceiveEnergy(ENERGYTYPE_POLICEBLOCK, kPoliceBlockAmount, owner);
    }
  }
  return kRunning;
}

void EActionHalt::Finish(bool aborted) {
  // Update never finishes by itself, so an abort is where the pose and the sign are taken back.
  if (!aborted) return;
  if (EPerson* officer = AsPerson(GetOwner())) {
    officer->SetIdleAnimation();
    officer->RemoveEquipment();
  }
}

void EActionHalt::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].fValue = m_radius;
}

bool EActionHalt::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_radius);
  serializer.WriteVector(m_position);
  serializer.WriteBool(m_stance);
  serializer.WriteInt(m_mode);
  return !serializer.Failed();
}

// The order of the reads must match SerializeTo, with the mode last.
bool EActionHalt::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadFloat(&m_radius);
  serializer.ReadVector(&m_position);
  serializer.ReadBool(&m_stance);
  serializer.ReadInt(&m_mode);
  return !serializer.Failed();
}
