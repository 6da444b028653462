/*
 * Keeps an object at a fixed offset to a leader, so that wagons move as one train, and lets the
 * action with sound play the train's sounds. The first Update measures the offset; every Update
 * with a leader then places the owner from the leader's position. The action stops the leader and
 * finishes when the owner is no longer intact or, with sound, when the leader is not. A lost
 * leader ends it as well, with kFinishedHide.
 */
#include "actions/classes/EActionTrainMove.h"

#include "actions/base/ActionRegistry.h"
#include "actions/classes/EVehicleActionServices.h"
#include "baselib/console/BLConsole.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EObjectSoundServices.h"

using namespace vehicle_actions;

namespace {

const ActionClassRegistration<EActionTrainMove> kTrainMoveRegistration("EActionTrainMove");

constexpr const char* kStartSound = "mod:Audio/FX/Vehicles/Train06.wav";
constexpr const char* kRunSound = "mod:Audio/FX/Vehicles/Train01.wav";
constexpr const char* kBrakeSound = "mod:Audio/FX/Vehicles/Train05.wav";

bool IsIntact(const EGenericObject* object) {
  return !object->IsBurning() && object->GetBurnStatus() == OBS_NORMAL;
}

}  // namespace

EActionTrainMove::~EActionTrainMove() {
  // The brake sound (played when the train stopped, with sound cleared) is
  // left to end by itself: the action is deleted in the step that plays it.
  if (m_withSound && m_soundHandle > 0) EObjectSoundServices::Get()->StopSample(m_soundHandle);
}

bool EActionTrainMove::Init(EGenericObject* owner, EGenericObject* leader, bool withSound) {
  if (!SetOwner(owner) || owner == nullptr || leader == nullptr) return false;
  // The offset is left to the first Update, so it reflects where both objects stand when the
  // action starts running, not when it was created.
  m_initialised = false;
  m_leaderId = leader->GetID();
  m_withSound = withSound;
  m_offset = OstVector_cl(0.0f, 0.0f, 0.0f);
  m_soundHandle = 0;
  EVehicleActionServices::Get()->SetAlwaysMove(owner, true);
  return true;
}

void EActionTrainMove::Finish(bool aborted) {
  (void)aborted;
}

int EActionTrainMove::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kAbandonQueue;
  EGenericObject* leader = GameObject(m_leaderId);
  if (leader == nullptr) {
    BLGetConsole()->PrintLog("!TrainMove: Leader is gone...");
    if (m_withSound && m_soundHandle >= 0) EObjectSoundServices::Get()->StopSample(m_soundHandle);
    return kFinishedHide;
  }

  // Read once, so the offset, the sound and the new place all rest on the same leader position.
  const OstVector_cl l = leader->GetObjectPosition();
  const bool wasInitialised = m_initialised;
  bool started = false;
  if (!m_initialised) {
    // With the leader at x 500 and the wagon at 380 the offset is -120; once the leader is at 650,
    // the wagon is put at 530.
    m_offset = owner->GetObjectPosition() - l;
    m_initialised = true;
    if (m_withSound) {
      m_soundHandle = EObjectSoundServices::Get()->PlaySample3D(kStartSound, l, false);
      started = true;
    }
  }
  if ((wasInitialised || started) && m_withSound && m_soundHandle >= 0 &&
      EObjectSoundServices::Get()->IsPlaying(m_soundHandle))
    EObjectSoundServices::Get()->UpdatePosition(m_soundHandle, l);

  OstVector_cl at = l + m_offset;
  // The offset was measured between object positions, so the owner's own position offset is added
  // to the height before SetPosition.
  at.z += owner->GetPositionOffset();
  owner->SetPosition(at);
  owner->SetMovingObstacle(true);

  bool stop = false;
  if (m_withSound) {
    stop = !IsIntact(leader);
    // Once the start sound has run out, the run sound takes over, and it is started again whenever
    // it is found silent.
    if (m_soundHandle >= 0 && !EObjectSoundServices::Get()->IsPlaying(m_soundHandle))
      m_soundHandle = EObjectSoundServices::Get()->PlaySample3D(kRunSound, l, true);
  }
  // An owner that leads itself already has this velocity, so there is nothing to copy.
  if (leader != owner) {
    owner->StartMoving();
    owner->SetVelocity(leader->GetVelocity());
  }
  // A wagon without sound looks only at its own state, but any one that fails stops the leader and
  // with it the train.
  if (!stop && IsIntact(owner)) return kRunning;

  // The train stops: the leader's path speed drops to 0 at its next path
  // update, and every wagon keeps its offset to it.
  leader->SetCurrentPathSpeed(0.0f, 0.5f);
  if (!m_withSound) return kFinished;
  // The old sample must be stopped before its handle is overwritten, as nothing could reach it
  // afterwards.
  if (m_soundHandle >= 0 && EObjectSoundServices::Get()->IsPlaying(m_soundHandle))
    EObjectSoundServices::Get()->StopSample(m_soundHandle);
  m_soundHandle = EObjectSoundServices::Get()->PlaySample3D(kBrakeSound, l, false);
  m_withSound = false;
  return kFinished;
}

void EActionTrainMove::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_leaderId;
}

bool EActionTrainMove::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  // Saved along with the offset, so a loaded wagon keeps its old place in the train instead of
  // measuring again.
  serializer.WriteBool(m_initialised);
  serializer.WriteInt(m_leaderId);
  serializer.WriteBool(m_withSound);
  serializer.WriteVector(m_offset);
  serializer.WriteInt(m_soundHandle);
  return !serializer.Failed();
}

bool EActionTrainMove::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t leaderId = -1, handle = 0;
  serializer.ReadBool(&m_initialised);
  serializer.ReadInt(&leaderId);
  serializer.ReadBool(&m_withSound);
  serializer.ReadVector(&m_offset);
  serializer.ReadInt(&handle);
  m_leaderId = leaderId;
  m_soundHandle = handle;
  return !serializer.Failed();
}
