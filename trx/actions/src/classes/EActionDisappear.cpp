/*
 * Waits out a delay, then sinks the owner into the ground and ends with kFinishedHide. Init starts
 * in kWaiting; kStartSinking works out once how deep to go, and the updates after it lower the
 * position offset until m_endHeight is reached. The serializer keeps delay, state and end height,
 * which the state machine needs to carry on after loading.
 */
#include "actions/classes/EActionDisappear.h"

#include "actions/base/ActionRegistry.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionDisappear> kDisappearRegistration("EActionDisappear");

}  // namespace

EActionDisappear::~EActionDisappear() = default;

bool EActionDisappear::Init(EGenericObject* owner, float timeSec) {
  if (!SetOwner(owner)) return false;
  m_delay = timeSec;
  m_state = kWaiting;
  return true;
}

int EActionDisappear::Update() {
  EGenericObject* owner = GetOwner();
  const float step = EObjectGameServices::Get()->GetStepSeconds();
  // A delay of 1.0 with steps of 0.25 reaches 0 in the fourth update; the fifth prepares the
  // sinking and the sixth is the first to lower the owner.
  m_delay -= step;
  if (owner == nullptr) return kFinished;
  switch (m_state) {
    case kWaiting:
      if (m_delay <= 0.0f) m_state = kStartSinking;
      return kRunning;
    case kStartSinking: {
      const OstVector_cl position = owner->GetObjectPosition();
      owner->SetPlacement(PLACEMENT_NONE);
      // The offset starts at the height read before the placement changed, so the sinking begins
      // where the owner stood.
      owner->SetPositionOffset(position.z);
      EScene* scene = EScene::GetInstance();
      const float ground = scene != nullptr ? scene->GetGrid().GetGroundHeight(position) : 0.0f;
      const OstBoundingBox_cl& bounds = owner->GetBounds();
      m_endHeight = ground - kDepthFactor * (bounds.maxZ - bounds.minZ);
      m_state = kSinking;
      return kRunning;
    }
    default:
      // Tested before the move, so the last step may end a little below m_endHeight.
      if (owner->GetPositionOffset() <= m_endHeight) return kFinishedHide;
      owner->SetPositionOffset(owner->GetPositionOffset() - kSinkSpeed * step);
      return kRunning;
  }
}

void EActionDisappear::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].fValue = m_delay;
  callback.Parameters[1].fValue = m_endHeight;
}

bool EActionDisappear::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_delay);
  serializer.WriteInt(m_state);
  serializer.WriteFloat(m_endHeight);
  return !serializer.Failed();
}

bool EActionDisappear::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadFloat(&m_delay);
  serializer.ReadInt(&m_state);
  serializer.ReadFloat(&m_endHeight);
  return !serializer.Failed();
}
