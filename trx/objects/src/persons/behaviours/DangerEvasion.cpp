// Danger evasion: every energy a person receives leaves a danger record; a
// strong single danger moves the person away at once, and once per game
// step the dangers of the tick add up into one evasion movement. The fire
// of the tick, added up, also hurts.
#include "objects/core/EActionQueue.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EBehaviourActions.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "ostra71/math/OstMath.h"
#include "persons/behaviours/BehaviourSupport.h"
#include "world/mapactors/EPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A danger above this strength makes a person step away; an evasion of this
// strength or less has ended.
constexpr float kEvasionThreshold = 3.0f;
// How far an evasion move goes, and how far a turn away looks.
constexpr float kEvasionDistance = 250.0f;
constexpr float kTurnAwayDistance = 100.0f;
// The evasion strength lost per evaluated step, and its largest value.
constexpr float kEvasionDecay = 7.0f;
constexpr float kMaxEvasionStrength = 70.0f;
// Two dangers count as opposite below this cosine; the later one is then
// turned by the angle (degrees, as the first Euler angle).
constexpr float kOppositeCosine = -0.91f;
constexpr float kOppositeTurnDegrees = 55.0f;
// A person walks towards a danger's source below this cosine between its
// heading and the danger's direction.
constexpr float kTowardsCosine = -0.7f;
// The evasion levels.
constexpr int kLevelNone = 0;
constexpr int kLevelPoliceBlock = 1;
constexpr int kLevelDanger = 2;

bool IsZero(const OstVector_cl& v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

float Cosine(const OstVector_cl& a, const OstVector_cl& b) {
  const float lengths = a.GetLength() * b.GetLength();
  return lengths > 0.0f ? a.Dot(b) / lengths : 0.0f;
}

OstVector_cl TurnedByYaw(const OstVector_cl& v, float degrees) {
  OstMatrix3x3_cl turn;
  Ostra::Math.EulerToMatrix(degrees, 0.0f, 0.0f, turn);
  return turn * v;
}

}  // namespace

bool EPerson::HasDangerRecord(EnergyType kind) const {
  for (const EPersonDanger& danger : m_dangers) {
    if (danger.kind == kind) return true;
  }
  return false;
}

void EPerson::ReactToDanger(const EPersonDanger& danger) {
  if (IsPhysicsSimulationEnabled() || m_evasionLevel != kLevelNone) return;
  if (m_state != PERSONSTATE_NORMAL || m_arrested || m_carrierId != -1 || m_insideWater) return;
  if (m_neverEvade && danger.kind != ENERGYTYPE_WATER) return;
  if (IsZero(danger.direction) || danger.strength <= 0.0f) return;
  const int level = danger.kind == ENERGYTYPE_POLICEBLOCK ? kLevelPoliceBlock : kLevelDanger;
  EBehaviourActions* actions = EBehaviourActions::Get();

  if (danger.strength > kEvasionThreshold) {
    ActionInsertMode mode = behaviours::kNewList;
    if (danger.kind == ENERGYTYPE_SHOT && IsCurrentAction("EActionInterruptAnim")) {
      // The interruption plays on; the evasion follows it.
      EActionQueue& queue = GetActionQueue();
      while (queue.GetCount() > 1) queue.RemoveLast();
      mode = behaviours::kAppend;
    }
    actions->MoveToPosition(*this, mode, m_position + danger.direction * kEvasionDistance, false);
    m_evasionLevel = level;
    behaviours::ClearObjectPath(*this);
    return;
  }

  if (!IsCurrentAction("EActionFindPath") && !IsCurrentAction("EActionMove")) return;
  const OstVector_cl heading = m_rotation * OstVector_cl(1.0f, 0.0f, 0.0f);
  if (heading.Dot(danger.direction) >= kTowardsCosine) return;
  actions->TurnTo(*this, behaviours::kNewList, m_position - danger.direction * kTurnAwayDistance);
  m_evasionLevel = level;
  behaviours::ClearObjectPath(*this);
}

void EPerson::EvaluateDangers() {
  if (m_state != PERSONSTATE_NORMAL) return;

  float fireSum = 0.0f;
  for (const EPersonDanger& danger : m_dangers) {
    if (danger.kind == ENERGYTYPE_FIRE) fireSum += danger.strength;
  }
  auto* gangster = dynamic_cast<GangsterRoleInfo*>(m_roleInfo.get());
  if (gangster != nullptr &&
      (HasDangerRecord(ENERGYTYPE_SHOT) || HasDangerRecord(ENERGYTYPE_CARPUSH))) {
    gangster->SetAlerted(true);
  }

  if (fireSum > kEvasionThreshold) {
    Hurt(INJUREREASON_FIRE, fireSum);
    if (IsInjured()) {
      m_evasionDirection = OstVector_cl(0.0f, 0.0f, 0.0f);
      m_evasionStrength = 0.0f;
    }
  }

  m_evasionStrength = m_evasionStrength > kEvasionDecay ? m_evasionStrength - kEvasionDecay : 0.0f;

  // Doctors and paramedics at work stay where they are.
  if (fireSum > 0.0f && m_roleInfo != nullptr &&
      (m_roleInfo->CanHeal() || m_roleInfo->IsParamedic()))
    m_neverEvade = !IsIdle();

  const bool mayMove = !IsRagdoll() && m_state == PERSONSTATE_NORMAL && !m_arrested &&
                       m_vehicle == nullptr && m_carrierId == -1 && !m_insideWater;
  if (!mayMove) return;

  int level = kLevelPoliceBlock;
  if (!m_dangers.empty()) {
    OstVector_cl sum = m_evasionDirection * m_evasionStrength;
    for (const EPersonDanger& danger : m_dangers) {
      if (danger.strength <= 0.0f) continue;
      if (m_neverEvade && danger.kind != ENERGYTYPE_WATER) continue;
      OstVector_cl direction = danger.direction;
      // Nearly opposite dangers would cancel: the later one is turned.
      if (!IsZero(sum) && Cosine(sum, direction) < kOppositeCosine)
        direction = TurnedByYaw(direction, kOppositeTurnDegrees);
      sum += direction * danger.strength;
      if (danger.kind != ENERGYTYPE_POLICEBLOCK) level = kLevelDanger;
    }
    if (!IsZero(sum)) {
      m_evasionStrength = std::min(sum.GetLength(), kMaxEvasionStrength);
      sum.Normalize();
      m_evasionDirection = sum;
    }
  }

  EBehaviourActions* actions = EBehaviourActions::Get();
  if (m_evasionStrength > kEvasionThreshold) {
    ActionInsertMode mode = behaviours::kAppend;
    if (m_evasionLevel == kLevelNone) {
      mode = behaviours::kNewList;
      behaviours::ClearObjectPath(*this);
    }
    m_evasionLevel = std::max(m_evasionLevel, level);
    EActionQueue& queue = GetActionQueue();
    if (mode != behaviours::kNewList &&
        std::strcmp(queue.GetClassNameAt(-1), "EActionFindPath") == 0 &&
        std::strcmp(queue.GetClassNameAt(-2), "EActionFindPath") == 0) {
      queue.RemoveLast();
    }
    actions->MoveToPosition(*this, mode, m_position + m_evasionDirection * kEvasionDistance, false);
    return;
  }

  if (m_evasionLevel == kLevelNone) return;
  m_evasionLevel = kLevelNone;
  const OstVector_cl lookBack = m_position - m_evasionDirection * 10.0f;
  m_evasionStrength = 0.0f;
  m_evasionDirection = OstVector_cl(0.0f, 0.0f, 0.0f);
  if (m_arrested || m_vehicle != nullptr || m_carrierId != -1 || m_state != PERSONSTATE_NORMAL ||
      IsHidden() || (m_flags & OF_HIDDEN) != 0) {
    return;
  }
  if (IsFleeing()) {
    SetObjectPath(behaviours::FindScenePath(m_escapePathName.GetText()), m_pathForward, m_pathSpeed,
                  false);
    return;
  }
  if (IsIdle() || IsWaiting() || IsCurrentAction("EActionFindPath") ||
      IsCurrentAction("EActionMove")) {
    actions->TurnTo(*this, behaviours::kNewList, lookBack);
    actions->Wait(*this, behaviours::kAppend, behaviours::RandomFraction() * 5.0f + 3.0f);
    SetIdleAnimation();
    if (m_standardPathName.Length() > 0)
      SetObjectPath(m_standardPathName.GetText(), m_pathForward, m_pathSpeed, false);
  }
}
