// Free play's score: the five-second count of the scene's open incidents,
// the tick's gain under their penalties, the permanent penalties for the
// player's shots at innocents, and the challenge's end.
#include "Game/freeplay/EFreeplay.h"

#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "world/actors/ActorType.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

// Measured in interface time, not in game ticks.
constexpr double kCountPeriodSec = 5.0;
// Injury reason and energy type of a shot (the same number in both).
constexpr int kShot = 2;
// IsSquadShot compares one number with the reason of a hurt or killed person and with that of a
// vehicle hit; this stops the build if the two enums drift apart.
static_assert(INJUREREASON_SHOT == kShot && ENERGYTYPE_SHOT == kShot,
              "a shot has one number as injury reason and as energy type");
// Equipment numbers from this one up count as armed.
constexpr int kArmedEquipment = 64;

// The penalties in the order the gain applies them, each with its count.
constexpr int kPenaltyCounts[kFPPenaltyKinds] = {
    kFPCountBurningHouses,        // kFPBurningHouse
    kFPCountBurningObjects,       // kFPBurningObject
    kFPCountInjuredPersons,       // kFPInjuredPerson
    kFPCountContaminatedPersons,  // kFPContaminatedPerson
    kFPCountDeadPersons,          // kFPDeadPerson
    kFPCountDestroyedVehicles,    // kFPDestroyedVehicles
    kFPCountUnarmedGangsters,     // kFPUnarmedGangster
    kFPCountArmedGangsters,       // kFPArmedGangster
    kFPCountHostages,             // kFPHostage
};

bool IsGangster(const EActor* actor) {
  const auto* person = dynamic_cast<const EPerson*>(actor);
  return person != nullptr && person->GetRole() == ROLE_GANGSTER;
}

// Adds a person to at most one count, the first that fits. The order matters: a wounded gangster
// counts as injured, not as armed, and a contaminated hostage as contaminated.
void CountIncidentPerson(const EPerson& person, int* counts) {
  if (person.GetState() == PERSONSTATE_DEAD) {
    ++counts[kFPCountDeadPersons];
  } else if (person.GetState() != PERSONSTATE_NORMAL) {
    ++counts[kFPCountInjuredPersons];
  } else if (person.IsContaminated()) {
    ++counts[kFPCountContaminatedPersons];
  } else if (person.GetRole() == ROLE_GANGSTER) {
    // Only the low byte is compared: 0x141 becomes 65 and counts as armed, 0x120 becomes 32 and
    // does not.
    const int equipment = static_cast<int>(person.GetEquipment()) & 0xff;
    ++counts[equipment >= kArmedEquipment ? kFPCountArmedGangsters : kFPCountUnarmedGangsters];
  } else if (person.GetRole() == ROLE_CIVILIAN &&
             person.GetBehaviour() == BEHAVIOUR_CIVILIAN_HOSTAGE) {
    ++counts[kFPCountHostages];
  }
}

// The multiplier shrinks by the penalty in percent; a penalty above 100
// leaves it at 0 rather than turning it negative.
void ApplyPermanentPenalty(float& multiplier, float percent) {
  // Penalties compound: a multiplier of 0.8 with 25 percent gives 0.6. With 150 percent the factor
  // would be -0.5, and the result is held at 0.
  multiplier = std::max(0.0f, multiplier * (1.0f - percent / 100.0f));
}

}  // namespace

// UpdateScore calls this each time, but the scene is walked only when the period has passed. In
// between m_incidents keeps its last values, which UpdateScore and CheckChallenge go on using.
void EFreeplay::CountIncidents() {
  const double now = EFreeplayServices::Get()->GetInterfaceTime();
  if (now - m_lastCountTime < kCountPeriodSec) return;
  std::fill(std::begin(m_incidents), std::end(m_incidents), 0);
  // Stamped before the scene is looked up, so without a scene the counts stay at zero and the next
  // try waits a full period.
  m_lastCountTime = now;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  const EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  std::vector<EActor*> actors;
  for (ActorType type :
       {ACTOR_OBJECT, ACTOR_HOUSE, ACTOR_OPEN_HOUSE, ACTOR_VEHICLE, ACTOR_PERSON}) {
    scene->GetActors(type, actors);
    for (const EActor* actor : actors) {
      const auto* object = dynamic_cast<const EGenericObject*>(actor);
      if (object == nullptr || actor->IsHidden()) continue;
      // The actor's burning flag, which its fire objects keep up to date,
      // rather than asking every fire object again.
      switch (type) {
        case ACTOR_OBJECT:
          if (actor->IsBurning()) ++m_incidents[kFPCountBurningObjects];
          break;
        case ACTOR_HOUSE:
        case ACTOR_OPEN_HOUSE:
          if (actor->IsBurning()) ++m_incidents[kFPCountBurningHouses];
          break;
        case ACTOR_VEHICLE:
          if (vehicles->IsWrecked(object)) ++m_incidents[kFPCountDestroyedVehicles];
          break;
        // Of the types listed above only persons are left here.
        default:
          if (const auto* person = dynamic_cast<const EPerson*>(object))
            CountIncidentPerson(*person, m_incidents);
          break;
      }
    }
  }
}

// Works out the gain of one tick, lowers it by the open incidents and collects it as a fraction
// until whole points can be paid out.
void EFreeplay::UpdateScore() {
  CountIncidents();
  // The tick rate is held at 1 or more, so the division below is never by zero. At 20 ticks per
  // second a minute has 1200 ticks, and 600 points per minute give 0.5 per tick.
  const double ticksPerMinute = std::max(1, tx_tickspersecond.GetInt()) * 60.0;
  double gain = m_parameters.initialScorePerMinute / ticksPerMinute * m_scoreMultiplier;
  if (m_challenge) gain *= m_challengeFactor * m_parameters.challengeInitialEventFrequencyFactor;
  for (int kind = 0; kind < kFPPenaltyKinds; ++kind) {
    const int count = m_incidents[kPenaltyCounts[kind]];
    if (count <= 0) continue;
    const EFreeplayPenalty& penalty = m_parameters.penalties[kind];
    // The basic part applies once per kind, the other once for each incident. With 10 and 5
    // percent and two incidents the gain is multiplied by 0.9 * 0.95 * 0.95, about 0.81.
    gain *= (1.0 - penalty.basic / 100.0) * std::pow(1.0 - penalty.perObject / 100.0, count);
  }
  // A penalty above 100 % would make the gain negative: the score never
  // falls.
  m_scoreFraction += static_cast<float>(std::max(0.0, gain));
  // The remainder is carried over, so small gains are not lost: 0.7 plus 0.5 pays one point and
  // keeps 0.2.
  const float whole = std::floor(m_scoreFraction);
  m_scoreFraction -= whole;
  // Without a new whole point neither the score nor its display needs a change.
  if (whole < 1.0f) return;
  m_score.Set(m_score.Get() + static_cast<int32_t>(whole));
  char text[16];
  std::snprintf(text, sizeof text, "%d", m_score.Get());
  EFreeplayServices::Get()->ShowScore(text);
}

// Compares the latest counts with the challenge's limits. Reaching a limit is still allowed, only
// passing it ends the game, and if several are passed the first in this order gives the reason.
void EFreeplay::CheckChallenge() {
  const char* reason = nullptr;
  if (m_incidents[kFPCountBurningHouses] > m_parameters.challengeMaxBurningHouses)
    reason = "ID_CHALLENGE_TOO_MANY_BURNING_HOUSES";
  else if (m_incidents[kFPCountDeadPersons] > m_parameters.challengeMaxDeadPersons)
    reason = "ID_CHALLENGE_TOO_MANY_CORPSES";
  else if (m_incidents[kFPCountInjuredPersons] + m_incidents[kFPCountContaminatedPersons] >
           m_parameters.challengeMaxInjuredPersons)
    reason = "ID_CHALLENGE_TOO_MANY_INJURIES";
  // The state check keeps a game that is no longer running from being ended again.
  if (reason != nullptr && GetCachedState() == kRunning)
    EndFreeplay("ID_CHALLENGE_LOST_CONTROL", reason);
}

// True for a shot fired by a person of the squad; a null source or one that is not a person fails
// the cast and gives false.
bool EFreeplay::IsSquadShot(EActor* source, int reason) const {
  const auto* shooter = dynamic_cast<const EPerson*>(source);
  return reason == kShot && shooter != nullptr && shooter->GetRole() == ROLE_SQUAD;
}

// Lowers the multiplier that UpdateScore applies to every later gain; points already earned stay.
// Gangsters are no innocents and cost nothing.
void EFreeplay::OnPersonKilled(EGenericObject* victim, EActor* source, int reason) {
  if (victim == nullptr || !IsSquadShot(source, reason) || IsGangster(victim)) return;
  ApplyPermanentPenalty(m_scoreMultiplier, m_parameters.innocentPersonKilledPermanentPenalty);
}

void EFreeplay::OnPersonHurt(EGenericObject* victim, EActor* source, int reason) {
  if (victim == nullptr || !IsSquadShot(source, reason) || IsGangster(victim)) return;
  ApplyPermanentPenalty(m_scoreMultiplier, m_parameters.innocentPersonWoundedPermanentPenalty);
}

// One gangster on board is enough to spare the penalty. An empty vehicle has none and is therefore
// treated as innocent.
void EFreeplay::OnVehicleHit(EGenericObject* vehicle, EActor* source, int reason) {
  if (vehicle == nullptr || !IsSquadShot(source, reason)) return;
  std::vector<int> passengers;
  EObjectVehicleServices::Get()->GetPassengers(vehicle, passengers);
  const EScene* scene = EScene::GetInstance();
  for (int id : passengers)
    if (scene != nullptr && IsGangster(scene->GetActor(id))) return;
  ApplyPermanentPenalty(m_scoreMultiplier, m_parameters.innocentVehicleShotPermanentPenalty);
}
