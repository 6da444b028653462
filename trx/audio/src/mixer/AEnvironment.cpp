/*
 * Controls the 3D listener on the sound device that AMixer opened. The setters swap y and z on the
 * way to the output and, unless immediate is set, leave their change deferred. Update then has to
 * run regularly, because it commits the deferred changes in batches. The device pointer is
 * borrowed: Initialize needs a ready mixer, and Release has to come before the mixer closes the
 * device.
 */
#include "audio/mixer/AEnvironment.h"

#include "audio/mixer/AMixer.h"
#include "baselib/console/BLConsole.h"
#include "baselib/system/BLTimerManager.h"
#include "platform/Sound.h"

namespace {

// Deferred changes wait at most this long for a commit.
constexpr double kCommitIntervalSec = 0.2;

BLSingletonGuard<AEnvironment> g_environmentGuard;

}  // namespace

bool AEnvironment::Initialize() {
  const AMixer* mixer = AMixer::Existing();
  if (mixer == nullptr || !mixer->IsReady()) {
    // No sound call was made here, so the logged code is the fixed no-device error and not a
    // result.
    BLGetConsole()->PrintLog("?AEnvironment::Initialize(): CreateSoundBuffer failed [0x%08X]",
                             platform::kSoundErrNoDevice);
    return false;
  }
  m_listener = mixer->GetDevice();
  SetupListenerDefaults();
  m_commitRequested = false;
  return true;
}

void AEnvironment::SetupListenerDefaults() {
  if (m_listener == nullptr) return;
  platform::SoundListenerParams params;
  // These are output axes: front[2] holds the caller's y and top[1] the caller's z, the same
  // mapping the getters undo.
  params.front[2] = 1.0f;
  params.top[1] = 1.0f;
  // One world unit is 0.02 m.
  params.distanceFactor = 0.02f;
  params.rolloffFactor = 10.0f;
  params.dopplerFactor = 1.0f;
  // A refusal is logged but does not fail Initialize.
  const uint32_t result = platform::SetSoundListener(m_listener, params, false);
  if (result != platform::kSoundOk)
    BLGetConsole()->PrintLog(
        "!AEnvironment::SetupListenerDefaults(): failed so set all parameters [0x%08X]", result);
}

void AEnvironment::Update() {
  const double now = BLTimerManager::GetInstance()->GetTime();
  // With the last commit at 10.0 s, an Update at 10.15 s does nothing and one at 10.25 s commits.
  // A request that is already set goes through without the wait.
  if (now - m_lastCommit > kCommitIntervalSec) m_commitRequested = true;
  if (!m_commitRequested) return;
  m_commitRequested = false;
  // Stored before the commit and whatever its result, so a failed commit is tried again after the
  // normal interval.
  m_lastCommit = now;
  Commit();
}

void AEnvironment::Release() {
  // Drops the borrowed pointer without closing the device. From then on the setters, getters and
  // Commit return false.
  m_listener = nullptr;
}

// A caller's position (1, 2, 3) reaches the output as (1, 3, 2). Returns false without a listener
// or when the output refuses.
bool AEnvironment::SetPosition(float x, float y, float z, bool immediate) {
  return m_listener != nullptr &&
         platform::SetSoundListenerPosition(m_listener, x, z, y, !immediate) == platform::kSoundOk;
}

bool AEnvironment::SetVelocity(float x, float y, float z, bool immediate) {
  return m_listener != nullptr &&
         platform::SetSoundListenerVelocity(m_listener, x, z, y, !immediate) == platform::kSoundOk;
}

bool AEnvironment::SetOrientation(float frontX, float frontY, float frontZ, float topX, float topY,
                                  float topZ, bool immediate) {
  if (m_listener == nullptr) return false;
  const float front[3] = {frontX, frontZ, frontY};
  const float top[3] = {topX, topZ, topY};
  return platform::SetSoundListenerOrientation(m_listener, front, top, !immediate) ==
         platform::kSoundOk;
}

// Swaps y and z back, so it returns coordinates in the order SetPosition takes them. On failure
// the three targets stay unwritten; they must not be null, as they are not checked.
bool AEnvironment::GetPosition(float* x, float* y, float* z) const {
  platform::SoundListenerParams params;
  if (m_listener == nullptr ||
      platform::GetSoundListener(m_listener, &params) != platform::kSoundOk)
    return false;
  *x = params.position[0];
  *y = params.position[2];
  *z = params.position[1];
  return true;
}

bool AEnvironment::GetVelocity(float* x, float* y, float* z) const {
  platform::SoundListenerParams params;
  if (m_listener == nullptr ||
      platform::GetSoundListener(m_listener, &params) != platform::kSoundOk)
    return false;
  *x = params.velocity[0];
  *y = params.velocity[2];
  *z = params.velocity[1];
  return true;
}

bool AEnvironment::GetOrientation(float* frontX, float* frontY, float* frontZ, float* topX,
                                  float* topY, float* topZ) const {
  platform::SoundListenerParams params;
  if (m_listener == nullptr ||
      platform::GetSoundListener(m_listener, &params) != platform::kSoundOk)
    return false;
  *frontX = params.front[0];
  *frontY = params.front[2];
  *frontZ = params.front[1];
  *topX = params.top[0];
  *topY = params.top[2];
  *topZ = params.top[1];
  return true;
}

bool AEnvironment::Commit() {
  return m_listener != nullptr && platform::CommitSoundSettings(m_listener) == platform::kSoundOk;
}
