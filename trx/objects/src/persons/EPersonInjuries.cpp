// The person's injuries, contamination and death: damage against the
// resistances, healing and revival, the life drains, contamination and its
// spreading, received energy and force fields, and the paramedic team's
// split.
#include "objects/persons/EPerson.h"

void EPerson::Injure(InjuryReason reason, bool keepAnimation) {
  Hurt(reason, m_resistances[reason] + m_health + 10.0f);
  (void)keepAnimation;
}

void EPerson::Kill(InjuryReason reason, EActor* killer) {
  (void)killer;
  if (m_state == PERSONSTATE_DEAD) return;
  Injure(reason, true);
  m_life = kDeathLife;
}

bool EPerson::Heal(float amount) {
  (void)amount;
  return false;
}

void EPerson::Revive() {}

void EPerson::Contaminate(ContaminationType type) {
  m_contaminated[type] = true;
}

void EPerson::ExposeContamination(ContaminationType type) {
  (void)type;
}

void EPerson::Decontaminate(ContaminationType type) {
  m_contaminated[type] = false;
}

bool EPerson::IsContaminated() const {
  return m_contaminated[0] || m_contaminated[1] || m_contaminated[2];
}

void EPerson::UpdateHazardSign() {}

bool EPerson::GetHeadPosition(OstVector_cl& out) const {
  (void)out;
  return false;
}

void EPerson::ReceiveEnergy(EnergyType type, float amount, EActor* source) {
  (void)type;
  (void)amount;
  (void)source;
}

void EPerson::ApplyForceField(EForceField* field) {
  (void)field;
}

bool EPerson::SplitParamedicTeam(EForceField* field) {
  (void)field;
  return false;
}

void EPerson::SetBloodPuddle(bool flag) {
  m_bloodPuddle = flag;
}

const char* EPerson::GetStatisticsGroup() const {
  return "Civil";
}

bool EPerson::CountsAsPerson() const {
  return true;
}

void EPerson::UpdateInjuredLifeDrain(bool excluded) {
  (void)excluded;
}

void EPerson::UpdateContamination() {}
