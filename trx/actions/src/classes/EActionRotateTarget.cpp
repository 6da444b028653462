/*
 * Turns a target by given angles, spread evenly over a given time. Init stores the angles and the
 * time, and each Update applies the part of the angles that matches the step's part of the total
 * time. m_remainingTime counts down and ends the action once it is no longer positive.
 */
#include "actions/classes/EActionRotateTarget.h"

#include "actions/base/ActionRegistry.h"
#include "classes/PersonActionSupport.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "ostra71/math/OstMath.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionRotateTarget> kRotateTargetRegistration("EActionRotateTarget");

// The remaining time once the last share is taken: the next update ends.
constexpr float kSpent = -0.1f;

}  // namespace

EActionRotateTarget::~EActionRotateTarget() = default;

bool EActionRotateTarget::Init(EGenericObject* owner, EActor* target, float pitch, float yaw,
                               float roll, float timeSec) {
  if (!SetOwner(owner)) return false;
  // A time of 0 would divide the angles by nothing.
  if (target == nullptr || !(timeSec > 0.0f)) return false;
  m_targetId = target->GetID();
  m_pitch = pitch;
  m_yaw = yaw;
  m_roll = roll;
  m_totalTime = timeSec;
  m_remainingTime = timeSec;
  return true;
}

int EActionRotateTarget::Update() {
  // The negated test also ends the action if the time is not a number.
  if (!(m_remainingTime > 0.0f)) return kFinished;
  EGenericObject* target = SceneGameObject(m_targetId);
  if (target == nullptr) return kAbandonQueue;
  const float step = EObjectGameServices::Get()->GetStepSeconds();
  float share = step;
  // The last share is cut to the time left, so that the shares add up to the total. With a total
  // of 1.0 and steps of 0.4 they are 0.4, 0.4 and 0.2.
  if (step > m_remainingTime) {
    share = m_remainingTime;
    m_remainingTime = kSpent;
  } else {
    m_remainingTime -= step;
  }
  // A saved record may carry a total time of 0; such a record turns by nothing.
  const float fraction = m_totalTime > 0.0f ? share / m_totalTime : 0.0f;
  OstMatrix3x3_cl turn;
  Ostra::Math.EulerToMatrix(fraction * m_yaw, fraction * m_pitch, fraction * m_roll, turn);
  // The new turn is multiplied from the left, so it acts about the outer axes and not the target's
  // own.
  target->SetRotation(turn * target->GetObjectRotation());
  return kRunning;
}

void EActionRotateTarget::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_targetId;
}

bool EActionRotateTarget::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_targetId);
  serializer.WriteFloat(m_totalTime);
  serializer.WriteFloat(m_remainingTime);
  serializer.WriteFloat(m_pitch);
  serializer.WriteFloat(m_yaw);
  serializer.WriteFloat(m_roll);
  return !serializer.Failed();
}

bool EActionRotateTarget::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int targetId = -1;
  // Values are read into locals first, so a failed read leaves this class's fields untouched. The
  // order must match SerializeTo: total time, remaining time, pitch, yaw, roll.
  float values[5] = {};
  serializer.ReadInt(&targetId);
  for (float& value : values) serializer.ReadFloat(&value);
  if (serializer.Failed()) return false;
  m_targetId = targetId;
  m_totalTime = values[0];
  m_remainingTime = values[1];
  m_pitch = values[2];
  m_yaw = values[3];
  m_roll = values[4];
  return true;
}
