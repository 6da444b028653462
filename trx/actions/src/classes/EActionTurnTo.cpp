/*
 * Turns the owner towards a fixed point in a single step. Either Init stores the point, and the
 * first Update does the whole turn through TurnTowardsPoint and finishes, whether or not the turn
 * succeeded.
 */
#include "actions/classes/EActionTurnTo.h"

#include "actions/base/ActionRegistry.h"
#include "baselib/console/BLConsole.h"
#include "classes/PoliceMedicSupport.h"
#include "objects/core/EGenericObject.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionTurnTo> kTurnToRegistration("EActionTurnTo");

// A turn towards a point closer than this leaves the owner as it is.
constexpr float kMinDistance = 0.01f;

}  // namespace

EActionTurnTo::~EActionTurnTo() = default;

bool EActionTurnTo::Init(EGenericObject* owner, EActor* target) {
  if (!SetOwner(owner)) return false;
  // Nothing to turn towards.
  if (target == nullptr) return false;
  // The position is copied, so a target that moves before Update does not take the turn with it.
  m_target = target->GetPosition();
  return true;
}

bool EActionTurnTo::Init(EGenericObject* owner, float x, float y, float z) {
  if (!SetOwner(owner)) return false;
  m_target = OstVector_cl(x, y, z);
  return true;
}

int EActionTurnTo::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  const OstVector_cl d = m_target - owner->GetPosition();
  // The length includes height, so a point straight above or below the owner is not caught here.
  if (d.GetLength() < kMinDistance) return kFinished;

  // A turn that finds no room is logged and does not hold up the queue.
  if (!TurnTowardsPoint(*owner, m_target)) {
    BLGetConsole()->PrintLog("?TurnTo collision and no free position for new rotation found!");
  }
  return kFinished;
}

void EActionTurnTo::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].fValue = m_target.x;
  callback.Parameters[1].fValue = m_target.y;
  callback.Parameters[2].fValue = m_target.z;
}

bool EActionTurnTo::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteVector(m_target);
  return !serializer.Failed();
}

bool EActionTurnTo::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  // The point is the one value this class adds to the base data.
  serializer.ReadVector(&m_target);
  return !serializer.Failed();
}
