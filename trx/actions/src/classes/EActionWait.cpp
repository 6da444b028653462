/*
 * Holds up an action queue for a given time by adding up the step times until they reach the
 * duration.
 */
#include "actions/classes/EActionWait.h"

#include "actions/base/ActionRegistry.h"
#include "objects/core/EObjectGameServices.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionWait> kWaitRegistration("EActionWait");

}  // namespace

EActionWait::~EActionWait() = default;

bool EActionWait::Init(EGenericObject* owner, float timeSec) {
  if (!SetOwner(owner)) return false;
  m_duration = timeSec;
  return true;
}

// The step is added before the comparison, so a duration of 0 ends in the first Update. With steps
// of 0.25 s, a wait of 1 s ends in the fourth.
int EActionWait::Update() {
  m_elapsed += EObjectGameServices::Get()->GetStepSeconds();
  // At least, not more than: a duration of one step ends in that step.
  return m_elapsed >= m_duration ? kFinished : kRunning;
}

bool EActionWait::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_duration);
  serializer.WriteFloat(m_elapsed);
  return !serializer.Failed();
}

// The elapsed time is restored too, so a loaded wait goes on where it was saved.
bool EActionWait::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadFloat(&m_duration);
  serializer.ReadFloat(&m_elapsed);
  return !serializer.Failed();
}
