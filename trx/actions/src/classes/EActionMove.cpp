#include "actions/classes/EActionMove.h"

#include "actions/base/ActionRegistry.h"
#include "objects/core/EGenericObject.h"
#include "world/actors/ActorType.h"

namespace {

const ActionClassRegistration<EActionMove> kRegistration("EActionMove");

bool IsPersonOrVehicle(const EGenericObject* object) {
  return object->GetType() == ACTOR_PERSON || object->GetType() == ACTOR_VEHICLE;
}

}  // namespace

EActionMove::EActionMove() = default;

EActionMove::~EActionMove() = default;

const char* EActionMove::GetClassName() const {
  return "EActionMove";
}

bool EActionMove::Init(EGenericObject* owner, float x, float y, float z) {
  (void)z;
  if (!SetOwner(owner)) return false;
  m_targetX = x;
  m_targetY = y;
  m_turnAngle = 0.0f;
  m_speed = owner->GetObjectPath() != nullptr ? owner->GetObjectPathSpeed() : owner->GetSpeed();
  m_getaway = false;
  m_startPending = true;
  m_blocked = false;
  return true;
}

float EActionMove::GetCurrentSpeed() const {
  const EGenericObject* owner = GetOwner();
  if (owner == nullptr) return m_speed;
  if (owner->GetObjectPath() != nullptr) return owner->GetObjectPathSpeed();
  if (IsPersonOrVehicle(owner)) return owner->GetSpeed();
  return m_speed;
}

void EActionMove::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].fValue = m_targetX;
  callback.Parameters[1].fValue = m_targetY;
  callback.Parameters[2].fValue = GetCurrentSpeed();
}

void EActionMove::Finish(bool aborted) {
  (void)aborted;
}

int EActionMove::Update() {
  return kFinished;
}

void EActionMove::StopMovement() {}

bool EActionMove::SerializeTo(ESerializer& serializer) {
  return EAction::SerializeTo(serializer);
}

bool EActionMove::SerializeFrom(ESerializer& serializer) {
  return EAction::SerializeFrom(serializer);
}
