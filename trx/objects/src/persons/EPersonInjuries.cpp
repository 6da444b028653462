// The person's injuries, contamination and death: damage against the
// resistances, healing and revival, the life drains, contamination and its
// spreading, received energy and force fields, and the paramedic team's
// split.
#include "objects/persons/EPerson.h"

#include "baselib/containers/BLList.h"
#include "baselib/math/BLRand.h"
#include "baselib/text/BLSplitPath.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPersonServices.h"
#include "objects/persons/RoleInfo.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstBone.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstShaders.h"
#include "physics/PHPhysicsObject.h"
#include "platform/Timer.h"
#include "world/actors/ActorType.h"
#include "world/actors/EditorMode.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EForceField.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// ACTION_INSERT and ACTION_INSERTAFTERFIRST of the actions' insert modes.
constexpr auto kActionInsert = static_cast<ActionInsertMode>(1);
constexpr auto kActionInsertAfterFirst = static_cast<ActionInsertMode>(2);
// Persons within this distance of a contaminated person are exposed.
constexpr float kSpreadRadius = 125.0f;
// A force field stronger than this throws a person.
constexpr float kThrowingForce = 500.0f;
// The force given to a thrown person's bodies is at most this long.
constexpr float kMaxThrowForce = 2000.0f;
// The share of a force field's strength that hurts.
constexpr float kForceDamageFactor = 0.7f;
// The route finder's search for a free place near a person.
constexpr float kFreePlaceRadius = 100.0f;
constexpr float kFreePlaceMargin = 0.5f;
// The head point lies this far along the head bone's first axis.
constexpr float kHeadReach = 40.0f;
// The hazard sign's entity class and its lighting effect (family 3,
// ambient and double-sided).
constexpr const char* kInjuryEntityClass = "OstBaseEntity_cl";
constexpr int kHazardSignShaderFamily = 3;
constexpr uint32_t kHazardSignVariant = (1u << 31) | (1u << 30);
// Indexed by ContaminationType, so the order of the files has to follow the order of that enum.
constexpr const char* kHazardSigns[kContaminationTypeCount] = {
    "mod:Models/Objects/misc/hazardsign_radioactive",
    "mod:Models/Objects/misc/hazardsign_poison",
    "mod:Models/Objects/misc/hazardsign_biohazard",
};
constexpr const char* kStretcherPrototype = "mod:Prototypes/Objects/Equipment/stretcher.txp";

// A random fraction of the engine's table (0 to below 1).
float InjuryRandomFraction() {
  // A table value of 16384 gives 0.5; the result stays below 1 as long as GetRand stays below
  // 32768.
  return static_cast<float>(Ostra::Game.GetRand()) / 32768.0f;
}

// One game tick in seconds by tx_tickspersecond.
float InjuryTickSeconds() {
  // A setting of zero or less counts as 20 ticks, so a tick then lasts 0.05 seconds and nothing
  // divides by zero.
  const int ticks = tx_tickspersecond.GetInt();
  return 1.0f / static_cast<float>(ticks > 0 ? ticks : 20);
}

// The type tag is tested before the cast, and null gives null, so callers can pass the result of a
// scene lookup straight in and test only once.
EPerson* AsInjuredPerson(ESceneObject* object) {
  return object != nullptr && object->GetType() == ACTOR_PERSON ? static_cast<EPerson*>(object)
                                                                : nullptr;
}

bool IsAnimalOrRescueDog(const EPerson& person) {
  const RoleInfo* role = person.GetRoleInfo();
  return person.GetRole() == ROLE_ANIMAL || (role != nullptr && role->IsRescueDog());
}

// The reasons whose injury leaves blood.
bool LeavesBlood(InjuryReason reason) {
  return reason == INJUREREASON_FIRE || reason == INJUREREASON_SHOT ||
         reason == INJUREREASON_ENERGY;
}

// A zero vector comes back unchanged, because it has no length to divide by; two actors on the
// same spot therefore give a zero direction.
OstVector_cl Normalised(OstVector_cl v) {
  if (v.Dot(v) > 0.0f) v.Normalize();
  return v;
}

// The vector turned about the z axis by the degrees (the first Euler
// angle).
OstVector_cl TurnedAboutZ(const OstVector_cl& v, float degrees) {
  OstMatrix3x3_cl turn;
  Ostra::Math.EulerToMatrix(degrees, 0.0f, 0.0f, turn);
  return turn * v;
}

}  // namespace

// --- Damage ---

void EPerson::Hurt(InjuryReason reason, float amount) {
  // In the editor the reason is recorded before the checks, so it changes even for a person who is
  // already down; SetBloodPuddle reads it there.
  if (tx_ineditor.m_boolValue) m_injuryReason = reason;
  // Only a person in the normal state can lose health, so the collapse below is not run again for
  // someone already injured, comatose or dead.
  if (m_state != PERSONSTATE_NORMAL) return;
  EScene* scene = EScene::GetInstance();
  float resistance = m_resistances[reason];
  if (reason == INJUREREASON_FIRE && m_arrested && scene != nullptr) {
    // Whoever holds the person shields it as far as its own suit allows.
    if (EPerson* unit = AsInjuredPerson(scene->GetGameObject(m_arrestedBy));
        unit != nullptr && unit->GetRole() == ROLE_SQUAD) {
      const float shield = unit->GetResistance(INJUREREASON_FIRE) - m_resistances[reason];
      resistance = shield > 0.0f ? shield : 0.0f;
    }
  }
  // Resistance is a flat amount taken off each hit, not a percentage: 30 against a resistance of
  // 12 costs 18 health, and 12 or less costs nothing and leaves the recorded reason alone outside
  // the editor.
  const float damage = amount - resistance;
  if (damage <= 0.0f) return;
  if (IsExcludedByAreaRule()) return;

  EObjectGameServices* game = EObjectGameServices::Get();
  const bool inGame = game->IsGameRunning();
  m_health -= damage;
  m_injuryReason = reason;
  if (reason == INJUREREASON_SHOT) m_classified = true;
  if (m_health > 0.0f) {
    if (inGame && reason == INJUREREASON_SHOT) {
      PlayVoice("shot");
      // The flinch is inserted only when no interrupt animation is the current action, so a burst
      // of shots does not stack one flinch on another.
      if (HasAnimation("becomeshot") && !IsCurrentAction("EActionInterruptAnim"))
        PushActionInterruptAnim(kActionInsert, "becomeshot");
    }
    return;
  }

  // Health is set to exactly 0, which Revive compares against. With the state changed before the
  // links are undone, a further Hurt on this person returns at its state check.
  m_health = 0.0f;
  m_state = PERSONSTATE_INJURED;
  CountStatistics("injuries");

  // The scene removes the hose by its ID, so the ID has to be read before the pointer is cleared.
  // The pointer is cleared even without a scene.
  if (inGame && m_hose != nullptr) {
    if (scene != nullptr) scene->RemoveFireHose(m_hose->GetID());
    m_hose = nullptr;
  }
  RemoveEquipment();

  if (inGame) {
    if (m_carriedPersonId != -1) {
      EPerson* carried =
          AsInjuredPerson(scene != nullptr ? scene->GetPerson(m_carriedPersonId) : nullptr);
      // The link between carrier and carried person is cut on both sides before the carried one is
      // moved. The search for a free place starts from the carrier's own position.
      if (carried != nullptr) {
        carried->SetCarrier(nullptr, false);
        RemoveCarriedObject(carried);
        OstVector_cl place = m_position;
        EObjectRouteServices::Get()->FindFreePosition(carried, place, kFreePlaceRadius,
                                                      kFreePlaceMargin, 0);
        carried->SetPosition(place);
        carried->SetInjuredAnimation();
      }
      // Cleared even when the scene no longer finds the person, so no stale ID stays behind.
      m_carriedPersonId = -1;
    }
    if (m_arrested) {
      auto* unit = static_cast<EGenericObject*>(
          scene != nullptr && m_arrestedBy != -1 ? scene->GetGameObject(m_arrestedBy) : nullptr);
      // The holder may be a person, which drops the link through its own ReleaseLinkedPerson, or
      // some other object, whose linked ID is simply set back to -1.
      if (EPerson* person = AsInjuredPerson(unit)) {
        person->ReleaseLinkedPerson();
      } else if (unit != nullptr) {
        unit->SetLinkedPerson(-1);
      }
      // A unit that was gone or did not lead this person lets go all the same.
      if (m_arrested) SetArrested(false, nullptr);
    }
    if (m_ledPersonId != -1) ReleaseLinkedPerson();
    if (m_towedObjectId != -1) {
      if (EGenericObject* towed = GetTowedObject()) towed->SetCarrier(nullptr, false);
      SetTowedObject(-1);
      m_towedObjectId = -1;
    }
    // Without a field, the stretcher and the second paramedic are set down but not thrown. For a
    // person without the team's animation this does nothing.
    SplitParamedicTeam(nullptr);
    if (m_waitingPointCreation) AddWaitingPoint();
  }

  // The queue is emptied before the collapse is animated, so that no earlier action is left queued
  // on a person who is down.
  ClearActions();

  // A ragdoll, a person in water and a person in the editor skip the fall and go straight to the
  // injured animation; the last branch does the same for models without a falling animation.
  if (IsRagdoll() || m_insideWater || tx_ineditor.m_boolValue) {
    SetInjuredAnimation();
  } else if (HasAnimation("becomeunconsc")) {
    SetAnimation(BLString((BLRand() & 1) != 0 ? "becomeunconsc2" : "becomeunconsc"), true, false);
    const int phases = GetAnimationPhaseCount();
    // The fall starts at a random phase in its first quarter, so persons who collapse together
    // need not move in step. With 40 phases and a fraction of 0.5 it starts at phase 5, and it
    // stays below phase 10.
    if (phases > 0)
      SetAnimationPhase(
          static_cast<int>(InjuryRandomFraction() * static_cast<float>(phases) * 0.25f));
    // Injure releases this lock again when its caller does not want the fall to be kept.
    m_animationLock = true;
    if (LeavesBlood(reason)) {
      // The remainder of 0 to 8 gives a spot size from 24 to 32.
      const float size = static_cast<float>(Ostra::Game.GetRand() % 9 + 24);
      EPersonServices::Get()->PlaceBloodSpot(*this, m_position, size, 60.0f, false);
    }
  } else {
    SetInjuredAnimation();
  }

  m_evasionLevel = 0;
  // Revive gives this back, but only to squad members.
  SetCommandable(false);
  SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);

  // The shot voice above belongs to those who survive the hit, so a person brought down by a shot
  // plays neither of the two here.
  if (inGame && reason != INJUREREASON_SHOT && GetRole() != ROLE_ANIMAL) PlayVoice("collapse");
}

// Brings the person down through Hurt by passing more than it can withstand: with resistance 20
// and health 50 the amount is 80, the damage 60, and the health ends at 0. Hurt's own checks still
// apply, so a person who is already down is not hurt again.
void EPerson::Injure(InjuryReason reason, bool keepAnimation) {
  Hurt(reason, m_resistances[reason] + m_health + 10.0f);
  if (keepAnimation) return;
  // Undoes the lock that Hurt sets along with the falling animation, so the injured animation can
  // take its place at once.
  m_animationLock = false;
  SetInjuredAnimation();
}

// Does not set the dead state itself: the person is brought down as by any injury and its life is
// then set to kDeathLife. Someone already injured or comatose is left as is by Hurt but still
// loses the life. The free play report goes out first, while the person still has its old state.
void EPerson::Kill(InjuryReason reason, EActor* killer) {
  if (m_state == PERSONSTATE_DEAD) return;
  EObjectGameServices* game = EObjectGameServices::Get();
  if (game->IsFreeplay()) game->OnPersonKilled(this, killer, reason);
  Injure(reason, true);
  m_life = kDeathLife;
}

// --- Healing ---

bool EPerson::Heal(float amount) {
  // The result tells the caller whether healing further is of use. It is false once the value is
  // full: life 90 of 100 healed by 20 stops at 100 and returns false. It is also false when this
  // call cannot heal the person at all.
  if (m_state == PERSONSTATE_DEAD) return false;
  if (m_beingTreated && HasAnyAction()) return false;
  if (m_state == PERSONSTATE_INJURED || m_state == PERSONSTATE_COMATOSE) {
    m_life += amount;
    if (m_life > m_maxLife) m_life = m_maxLife;
    // A comatose person wakes only when its life exceeds one second's drain, so it does not sink
    // back on the next tick. With a drain of 2, a life of 1.5 stays comatose and 2.5 becomes
    // injured. Getting up again is left to Revive.
    if (m_life > 0.0f && m_life > m_injuredLifeDrain && m_state == PERSONSTATE_COMATOSE) {
      m_state = PERSONSTATE_INJURED;
      SetInjuredAnimation();
    }
    return m_life < m_maxLife;
  }
  if (GetRole() == ROLE_SQUAD && m_state == PERSONSTATE_NORMAL) {
    m_health += amount;
    if (m_health > m_maxHealth) m_health = m_maxHealth;
    return m_health < m_maxHealth;
  }
  return false;
}

// Brings back a person from any other state, the dead one included. Life is filled up, but health
// lost in the collapse returns only as 1, so the next hit that gets past the resistance can bring
// the person down again.
void EPerson::Revive() {
  if (m_state == PERSONSTATE_NORMAL) return;
  m_life = m_maxLife;
  if (m_health == 0.0f) m_health = 1.0f;
  m_state = PERSONSTATE_NORMAL;
  PlayDefaultAnimation();
  if (GetRole() == ROLE_SQUAD) SetCommandable(true);
}

// --- Life drain ---

void EPerson::UpdateInjuredLifeDrain(bool excluded) {
  if (m_state != PERSONSTATE_INJURED || excluded) return;
  if (m_vehicle != nullptr) {
    // An intensive-care ambulance, or a vehicle with a healer aboard, keeps
    // its patients alive.
    EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
    if (vehicles->GetVehicleType(m_vehicle) == VT_AMBULANCE_ITW) return;
    // Passengers come as IDs; those the scene does not know as persons are passed over.
    std::vector<int> passengers;
    vehicles->GetPassengers(m_vehicle, passengers);
    EScene* scene = EScene::GetInstance();
    for (int id : passengers) {
      const EPerson* passenger = AsInjuredPerson(scene != nullptr ? scene->GetPerson(id) : nullptr);
      if (passenger != nullptr && passenger->GetRole() == ROLE_SQUAD &&
          passenger->HasCommand("Heal"))
        return;
    }
  }
  // The drain is given per second and this takes one tick's share, so it has to run once per tick.
  // A drain of 2 at 20 ticks takes 0.1 each time, and a life of 60 lasts 30 seconds.
  m_life -= m_injuredLifeDrain * InjuryTickSeconds();
  if (m_life > 0.0f) return;
  m_state = PERSONSTATE_COMATOSE;
  SetUnconsciousAnimation();
  const bool animal = IsAnimalOrRescueDog(*this);
  // Someone carried, in a vehicle or an animal does not keep the remaining life near zero but
  // drops to kDeathLife at once, the same value Kill sets.
  if (m_carrierId != -1 || m_vehicle != nullptr || animal) m_life = kDeathLife;
  if (m_vehicle == nullptr && !animal) PlayVoice("death");
}

// --- Statistics ---

const char* EPerson::GetStatisticsGroup() const {
  // Tested before the role, so that a rescue dog counts as an animal whatever role it has.
  if (IsAnimalOrRescueDog(*this)) return "Animal";
  switch (GetRole()) {
    case ROLE_SQUAD:
      return "Squad";
    case ROLE_GANGSTER:
      return "Gangster";
    default:
      return "Civil";
  }
}

bool EPerson::CountsAsPerson() const {
  return !IsAnimalOrRescueDog(*this);
}

// Raises two mission counters, one for the group and one for persons as a whole: an injured squad
// member adds to "Squad injuries" and "Person injuries", an animal only to "Animal injuries".
void EPerson::CountStatistics(const char* event) {
  EObjectGameServices* game = EObjectGameServices::Get();
  if (!game->IsGameRunning() || !game->HasMission()) return;
  char name[64];
  std::snprintf(name, sizeof(name), "%s %s", GetStatisticsGroup(), event);
  game->IncMissionCounter(name, 1);
  if (!CountsAsPerson()) return;
  std::snprintf(name, sizeof(name), "Person %s", event);
  game->IncMissionCounter(name, 1);
}

// --- Contamination ---

void EPerson::Contaminate(ContaminationType type) {
  m_contaminated[type] = true;
  // There is one sign per person, however many types it carries; a second type sets its flag and
  // leaves the first sign in place.
  if (m_hazardSignModel != nullptr) return;
  // GetHeadPosition leaves its argument alone when it fails, so the person's own position stands
  // in when there is no entity or head bone.
  OstVector_cl head = m_position;
  GetHeadPosition(head);
  m_hazardSignModel = Ostra::Game.CreateEntity(
      kInjuryEntityClass, head, Ostra::Game.GetContainerEntity(), kHazardSigns[type]);
  if (m_hazardSignModel == nullptr) return;
  if (EShaderCache* cache = EShaderCache::GetInstance()) {
    Ostra::Shaders.AssignFXToEntity(m_hazardSignModel,
                                    cache->GetEffect(kHazardSignShaderFamily, kHazardSignVariant));
  }
  m_hazardSignModel->SetInvisibleInMirror(true);
}

// Here the resistance acts as a chance, not as an amount: at 0.3 about 70 of 100 exposures
// contaminate, and from 1 on none does. UpdateContamination repeats the draw on each call while
// the two stay close, so a partial resistance mostly delays the outcome.
void EPerson::ExposeContamination(ContaminationType type) {
  if (m_contaminated[type]) return;
  const float resistance = m_resistances[InjuryReasonOfContamination(type)];
  if (resistance >= 1.0f) return;
  if (InjuryRandomFraction() > resistance) Contaminate(type);
}

void EPerson::Decontaminate(ContaminationType type) {
  m_contaminated[type] = false;
  if (m_hazardSignModel == nullptr) return;
  Ostra::Game.RemoveEntityAndFreeModel(m_hazardSignModel);
  // Contaminate creates a sign only while this pointer is null.
  m_hazardSignModel = nullptr;
}

bool EPerson::IsContaminated() const {
  for (bool contaminated : m_contaminated) {
    if (contaminated) return true;
  }
  return false;
}

// Writes the head point only on success; on false the caller's value is untouched, and callers
// here fill in a fallback beforehand.
bool EPerson::GetHeadPosition(OstVector_cl& out) const {
  if (m_entity == nullptr) return false;
  const OstBone_cl head(m_entity, "head");
  if (!head.IsValid()) return false;
  const OstMatrix4x4_cl matrix = head.GetNormalizedGlobalBoneMatrix();
  out = matrix.GetTranslation() + matrix.GetRotation().GetColumn(0) * kHeadReach;
  return true;
}

// The sign is an entity of its own and not attached to the bone, so it has to be moved after the
// person on each update.
void EPerson::UpdateHazardSign() {
  if (m_hazardSignModel == nullptr) return;
  OstVector_cl head = m_position;
  GetHeadPosition(head);
  m_hazardSignModel->SetPosition(head);
  // One turn per 7.2 seconds.
  const float degrees = static_cast<float>((platform::TickCountMilliseconds() / 20u) % 360u);
  // The angle is taken from the clock and not counted per person, so the signs of several persons
  // turn in step.
  m_hazardSignModel->SetOrientation(degrees, 0.0f, 0.0f);
}

void EPerson::UpdateContamination() {
  // Only the lowest type that is set spreads, hurts and picks the reason in this call; a person
  // with two types does not lose health twice.
  int first = -1;
  for (int type = 0; type < kContaminationTypeCount && first == -1; ++type) {
    if (m_contaminated[type]) first = type;
  }
  if (first == -1) return;
  const auto type = static_cast<ContaminationType>(first);

  EScene* scene = EScene::GetInstance();
  if (type != CONTAMINATION_CHEMICAL && scene != nullptr) {
    BLList<EActor*> near;
    scene->GetGrid().GetActorsInBox(this, near, kSpreadRadius, ACTOR_PERSON);
    for (auto* node = near.GetHead(); node != nullptr; node = node->GetNext()) {
      EPerson* other = AsInjuredPerson(static_cast<ESceneObject*>(node->GetValue()));
      if (other == nullptr || other == this || other->IsContaminated(type)) continue;
      const OstVector_cl d = other->GetObjectPosition() - m_position;
      // The grid answers for a box, so its corners are cut off here: someone 100 away on both x
      // and y is about 141 away and is not exposed.
      if (d.Dot(d) <= kSpreadRadius * kSpreadRadius) other->ExposeContamination(type);
    }
  }

  // Hurt takes the whole resistance off this small share. With a drain of 4 at 20 ticks the share
  // is 0.2, so a resistance of 0.2 or more stops the loss entirely.
  Hurt(InjuryReasonOfContamination(type), m_contaminationLifeDrain * InjuryTickSeconds());

  const PersonRole role = GetRole();
  const bool speaks = role == ROLE_CIVILIAN || role == ROLE_SQUAD || role == ROLE_GANGSTER;
  // Tested after the damage, so a person who has just collapsed from it no longer coughs. Health
  // must be down to three quarters or less.
  if (m_voiceTimer > m_voiceInterval && m_vehicle == nullptr && m_state == PERSONSTATE_NORMAL &&
      m_health <= 0.75f * m_maxHealth && speaks && !m_insideWater) {
    PlayVoice("contamination");
    m_voiceTimer = 0.0f;
    // The next wait is drawn anew each time, from 10 to just below 30, so contaminated persons do
    // not speak at a fixed beat.
    m_voiceInterval = InjuryRandomFraction() * 20.0f + 10.0f;
    // An idle or waiting person coughs at once; one on the move gets the cough queued after its
    // first action. During other actions only the voice is heard.
    if (IsIdle() || IsWaiting()) {
      PushActionInterruptAnim(kActionInsert, "cough");
    } else if (IsCurrentAction("EActionMove") || IsCurrentAction("EActionFindPath")) {
      PushActionInterruptAnim(kActionInsertAfterFirst, "cough", 1);
    }
  }
}

// --- Received energy and force fields ---

void EPerson::ReceiveEnergy(EnergyType type, float amount, EActor* source) {
  if (!IsInsideMap()) return;
  EObjectGameServices* game = EObjectGameServices::Get();
  // Reported before the checks below, so hits that turn out to have no effect are reported too.
  if (game->IsFreeplay()) game->OnPersonHit(this, source, type);
  if (amount < 0.0f || m_state != PERSONSTATE_NORMAL || m_energyJumpCounter != 0) return;

  // What is left of the energy after the resistance, used as the danger's strength. Types that do
  // not hurt here, such as fire and a car's push, keep the full amount.
  float strength = amount;
  bool recorded = true;
  switch (type) {
    case ENERGYTYPE_UNKNOWN:
      Hurt(INJUREREASON_UNKNOWN, amount);
      strength = amount - m_resistances[INJUREREASON_UNKNOWN];
      break;
    case ENERGYTYPE_FIRE:
      break;
    case ENERGYTYPE_SHOT:
      Hurt(INJUREREASON_SHOT, amount);
      strength = amount - m_resistances[INJUREREASON_SHOT];
      break;
    case ENERGYTYPE_WATER:
      Hurt(INJUREREASON_ENERGY, amount);
      strength = amount - m_resistances[INJUREREASON_ENERGY];
      break;
    case ENERGYTYPE_POLICEBLOCK:
    case ENERGYTYPE_CARPUSH:
    case ENERGYTYPE_SHOTSOUND:
      break;
    default:
      // Any other type neither hurts nor becomes a danger.
      recorded = false;
      break;
  }
  if (!recorded) return;

  OstVector_cl direction(0.0f, 0.0f, 0.0f);
  if (type == ENERGYTYPE_FIRE) {
    // Fire heat counts even without a source; it then has no direction.
    if (source != nullptr) direction = Normalised(m_position - source->GetPosition());
  } else {
    // Except for fire, a hit the resistance absorbs completely is no danger, and without a source
    // there is no direction to flee in.
    if (strength <= 0.0f || source == nullptr) return;
    direction = Normalised(m_position - source->GetPosition());
    const auto* car = dynamic_cast<const EGenericObject*>(source);
    if (type == ENERGYTYPE_CARPUSH && car != nullptr) {
      // A person ahead of a pushing car jumps aside rather than along.
      const OstVector_cl velocity = car->GetVelocity();
      // Dividing the dot product by both lengths gives the cosine of the angle between the car's
      // course and the person. Above 0.71 the person is within about 45 degrees of straight ahead.
      // A standing car or a shared position gives zero, and the division is skipped.
      const float lengths = std::sqrt(velocity.Dot(velocity) * direction.Dot(direction));
      if (lengths > 0.0f && velocity.Dot(direction) / lengths > 0.71f) {
        const float side = velocity.Cross(direction).z < velocity.z ? -45.0f : 45.0f;
        direction = Normalised(TurnedAboutZ(direction, side));
      }
    }
  }
  const EPersonDanger danger(strength, direction, type);
  m_dangers.push_back(danger);
  ReactToDanger(danger);
}

void EPerson::ApplyForceField(EForceField* field) {
  if (field == nullptr) return;
  const EForceFieldValues& values = field->GetValues();
  const OstVector_cl force = EObjectPhysicsServices::ComputeFieldForce(
      values.position, m_position, values.radius, values.force, values.forceType,
      values.forceFactor, nullptr);
  const float e = std::sqrt(force.Dot(force));

  // A ragdoll is only hurt, as it is already simulated. A standing, visible person hit by more
  // than kThrowingForce in a running game is turned into one first. Everyone else takes the damage
  // on their feet.
  if (IsRagdoll()) {
    Hurt(INJUREREASON_ENERGY, e * kForceDamageFactor);
  } else if (EObjectGameServices::Get()->IsGameRunning() && e > kThrowingForce && !IsHidden() &&
             m_state == PERSONSTATE_NORMAL) {
    // The team is split first, so the physics is switched on for the single paramedic. It also
    // comes before the damage, so that Hurt finds a ragdoll and plays no falling animation.
    const bool split = SplitParamedicTeam(field);
    if (EnablePhysicsSimulation(false, true)) EnablePhysics();
    if (split) {
      // A member of a split team goes down whatever the strength of the field, while others may
      // withstand it.
      Injure(INJUREREASON_ENERGY, true);
    } else {
      Hurt(INJUREREASON_ENERGY, e * kForceDamageFactor);
    }
  } else {
    Hurt(INJUREREASON_ENERGY, e * kForceDamageFactor);
  }

  // Asked again because the branch above may just have made the person a ragdoll; the push applies
  // only to simulated bodies.
  if (!IsRagdoll() || e <= 0.0f) return;
  // Only the length is limited, the direction stays: a force of 5000 is scaled by 0.4 to 2000.
  // Each body then gets the whole push, not a share of it.
  const OstVector_cl push = e > kMaxThrowForce ? force * (kMaxThrowForce / e) : force;
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  const int bodies = physics->GetBodyCount(m_physicsObject);
  for (int body = 0; body < bodies; ++body)
    physics->ApplyForce(m_physicsObject, body, physics->GetBodyPosition(m_physicsObject, body),
                        push);
}

// --- The paramedic team ---

bool EPerson::SplitParamedicTeam(EForceField* field) {
  // Having the "paramedicput" animation is what marks a team. The result is true once this person
  // has been changed to the single prototype, even if the stretcher or the second paramedic could
  // not be made.
  if (m_prototype == nullptr || !HasAnimation("paramedicput")) return false;
  const BLSplitPath parts{BLString(m_prototype->file.GetText())};
  BLString name = parts.name;
  // The injured variant shares the single prototype of the normal one, so the ending is cut off in
  // any letter case: "teaminjured" and "team" both lead to "team_single.txp" in the same folder.
  const int length = name.Length();
  if (length >= 7 && strcasecmp(name.GetText() + length - 7, "injured") == 0)
    name = name.Left(length - 7);
  char single[512];
  std::snprintf(single, sizeof(single), "%s%s%s_single.txp", parts.device.GetText(),
                parts.directory.GetText(), name.GetText());

  // Copied before the prototype changes, so the stretcher and the second paramedic are placed from
  // the team's old position and rotation.
  const OstMatrix3x3_cl rotation = m_rotation;
  const OstVector_cl position = m_position;
  ChangePrototype(single);

  EScene* scene = EScene::GetInstance();
  EPrototypeManager* prototypes = EPrototypeManager::GetInstance();
  if (scene == nullptr || prototypes == nullptr) return true;
  EObjectGameServices* game = EObjectGameServices::Get();

  if (EPrototype* stretcherPrototype = prototypes->FindPrototype(kStretcherPrototype)) {
    if (auto* stretcher = static_cast<EGenericObject*>(scene->CreateObject(stretcherPrototype))) {
      stretcher->SetPlacement(PLACEMENT_ALIGNED_CORNERS);
      stretcher->SetPositionOffset(m_positionOffset);
      stretcher->SetRotation(rotation);
      // The offset is in the team's own axes and is turned with it, which keeps the stretcher on
      // the same side whichever way the team faced.
      stretcher->SetPosition(position + rotation * OstVector_cl(0.0f, -70.0f, 0.0f));
      if (game->IsFreeplay()) game->AddCleanupForObject(stretcher);
      if (field != nullptr) {
        stretcher->EnablePhysicsSimulation(false, true);
        stretcher->ApplyForceField(field);
      }
    }
  }

  if (EPrototype* singlePrototype = prototypes->FindPrototype(single)) {
    if (EPerson* second = AsInjuredPerson(scene->CreateObject(singlePrototype))) {
      OstVector_cl place = position + rotation * OstVector_cl(-50.0f, 0.0f, 0.0f);
      EObjectRouteServices::Get()->FindFreePosition(second, place, kFreePlaceRadius,
                                                    kFreePlaceMargin, 0);
      second->SetRotation(rotation);
      second->SetPosition(place);
      // The field has to act before the injury: ApplyForceField throws only persons in the normal
      // state, and Injure ends that state. If the field has already brought the second paramedic
      // down, Injure changes nothing more.
      if (field != nullptr) second->ApplyForceField(field);
      second->Injure(INJUREREASON_ENERGY, true);
    }
  }
  return true;
}

// --- Blood ---

void EPerson::SetBloodPuddle(bool flag) {
  // The flag is kept in any case, but a spot is placed here only in the editor, for a person who
  // is down for a reason that leaves blood.
  m_bloodPuddle = flag;
  if (!flag || !tx_ineditor.m_boolValue) return;
  if (m_state == PERSONSTATE_NORMAL || !LeavesBlood(m_injuryReason)) return;
  EPersonServices::Get()->PlaceBloodSpot(*this, m_position, 32.0f, 60.0f, true);
}
