/*
 * Wraps one platform sound buffer, and its 3D side when there is one, behind calls that tolerate a
 * missing buffer. Playback calls go straight to the platform, whereas the setters for position,
 * velocity and distances keep a local copy, write a deferred setting and, if asked to be
 * immediate, request a commit through a flag on AEnvironment. A sample and its ASoundSlot point at
 * each other, so whichever is destroyed first clears the other's pointer.
 */
#include "audio/samples/ASample.h"

#include "audio/mixer/AEnvironment.h"
#include "audio/samples/AManager.h"
#include "audio/samples/ASoundSlot.h"
#include "platform/Sound.h"

namespace {

// Passed as the last argument of the 3D setters: the change waits for a commit, so that several
// settings can take effect together.
constexpr bool kDeferred = true;

}  // namespace

ASample::ASample(int id, const BLString& file, bool duplicate, platform::SoundBuffer* buffer,
                 platform::SoundBuffer* buffer3D, int flags)
    : m_id(id),
      m_flags(flags),
      m_duplicate(duplicate),
      m_fileName(file),
      m_buffer(buffer),
      m_buffer3D(buffer3D) {
  // Mode and distances are read back so that the fields agree with the buffer from the start.
  // Without a 3D buffer, or when the read fails, they keep their initial values.
  platform::Sound3DParams params;
  if (m_buffer3D != nullptr &&
      platform::GetSound3DParams(m_buffer3D, &params) == platform::kSoundOk) {
    m_3dMode = params.mode == platform::kSound3DNormal         ? 1
               : params.mode == platform::kSound3DHeadRelative ? 2
                                                               : 0;
    m_minDistance = params.minDistance;
    m_maxDistance = params.maxDistance;
  }
}

ASample::~ASample() {
  // Without this the slot's destructor would later write m_owner into a freed sample.
  if (m_owner != nullptr) m_owner->m_sample = nullptr;
  platform::ReleaseSoundBuffer(m_buffer);
}

// Hands ok back unchanged, and requests the commit even when ok is false. Without an environment
// the setting simply stays deferred.
bool ASample::Request(bool immediate, bool ok) {
  if (immediate) {
    if (AEnvironment* environment = AEnvironment::Existing()) environment->m_commitRequested = true;
  }
  return ok;
}

bool ASample::Play(bool loop) {
  if (m_buffer == nullptr) return false;
  if (IsBufferLost() && !AManager::GetInstance()->SampleRestore(this)) return false;
  // Recorded before the platform call, so that Resume() repeats the latest loop choice even if
  // this start fails.
  m_playFlags = loop ? 1 : 0;
  return platform::PlaySoundBuffer(m_buffer, loop) == platform::kSoundOk;
}

// Moves no play position itself; a start from the beginning needs Rewind() first.
bool ASample::Resume() {
  if (m_buffer == nullptr) return false;
  return Play(m_playFlags == 1);
}

bool ASample::Stop() {
  return m_buffer != nullptr && platform::StopSoundBuffer(m_buffer) == platform::kSoundOk;
}

bool ASample::Rewind() {
  return m_buffer != nullptr && platform::SetSoundPlayPosition(m_buffer, 0) == platform::kSoundOk;
}

// A failed status query counts as not playing.
bool ASample::IsPlaying() const {
  uint32_t status = 0;
  return m_buffer != nullptr && platform::GetSoundStatus(m_buffer, &status) == platform::kSoundOk &&
         (status & platform::kSoundStatusPlaying) != 0;
}

bool ASample::IsBufferLost() const {
  uint32_t status = 0;
  return m_buffer != nullptr && platform::GetSoundStatus(m_buffer, &status) == platform::kSoundOk &&
         (status & platform::kSoundStatusLost) != 0;
}

// Gives -1 for a missing buffer or a failed query, because 0 is a valid position.
int ASample::GetPlayPosition() const {
  int bytes = -1;
  if (m_buffer == nullptr || platform::GetSoundPlayPosition(m_buffer, &bytes) != platform::kSoundOk)
    return -1;
  return bytes;
}

bool ASample::SetVolume(int volume) {
  return m_buffer != nullptr && platform::SetSoundVolume(m_buffer, volume) == platform::kSoundOk;
}

int ASample::GetVolume() const {
  int volume = 0;
  if (m_buffer != nullptr) platform::GetSoundVolume(m_buffer, &volume);
  return volume;
}

bool ASample::SetFrequency(int frequency) {
  return m_buffer != nullptr &&
         platform::SetSoundFrequency(m_buffer, frequency) == platform::kSoundOk;
}

int ASample::GetFrequency() const {
  int frequency = 0;
  if (m_buffer != nullptr) platform::GetSoundFrequency(m_buffer, &frequency);
  return frequency;
}

bool ASample::SetPan(int pan) {
  return m_buffer != nullptr && platform::SetSoundPan(m_buffer, pan) == platform::kSoundOk;
}

int ASample::GetPan() const {
  int pan = 0;
  if (m_buffer != nullptr) platform::GetSoundPan(m_buffer, &pan);
  return pan;
}

// The platform takes the second and third axes swapped: (1, 2, 3) is sent as (1, 3, 2). The copy
// keeps the caller's order and is updated even if the platform then refuses the value.
bool ASample::SetPosition(float x, float y, float z, bool immediate) {
  if (m_buffer3D == nullptr) return false;
  m_position[0] = x;
  m_position[1] = y;
  m_position[2] = z;
  return Request(immediate, platform::SetSound3DPosition(m_buffer3D, x, z, y, kDeferred) ==
                                platform::kSoundOk);
}

bool ASample::SetMinDistance(float distance, bool immediate) {
  if (m_buffer3D == nullptr) return false;
  m_minDistance = distance;
  return Request(immediate, platform::SetSound3DMinDistance(m_buffer3D, distance, kDeferred) ==
                                platform::kSoundOk);
}

bool ASample::SetMaxDistance(float distance, bool immediate) {
  if (m_buffer3D == nullptr) return false;
  m_maxDistance = distance;
  return Request(immediate, platform::SetSound3DMaxDistance(m_buffer3D, distance, kDeferred) ==
                                platform::kSoundOk);
}

bool ASample::SetVelocity(float x, float y, float z, bool immediate) {
  if (m_buffer3D == nullptr) return false;
  m_velocity[0] = x;
  m_velocity[1] = y;
  m_velocity[2] = z;
  return Request(immediate, platform::SetSound3DVelocity(m_buffer3D, x, z, y, kDeferred) ==
                                platform::kSoundOk);
}

// Answers from the stored copy, in the caller's axis order, without asking the buffer.
void ASample::GetPosition(float* x, float* y, float* z) const {
  *x = m_position[0];
  *y = m_position[1];
  *z = m_position[2];
}

void ASample::GetVelocity(float* x, float* y, float* z) const {
  *x = m_velocity[0];
  *y = m_velocity[1];
  *z = m_velocity[2];
}

// Modes 1 and 2 are only written as deferred and request no commit here, so they take effect with
// the next commit.
bool ASample::Set3DMode(int mode) {
  if (m_buffer3D == nullptr) return false;
  m_3dMode = mode;
  if (mode == 1 || mode == 2) {
    m_followsListener = false;
    const int output = mode == 1 ? platform::kSound3DNormal : platform::kSound3DHeadRelative;
    return platform::SetSound3DMode(m_buffer3D, output, kDeferred) == platform::kSoundOk;
  }
  // Mode 0: the sound stays in the normal mode and moves with the listener.
  m_followsListener = true;
  // The normal mode is set both at once and as a deferred setting. Both results are stored before
  // they are combined, so a failure of the first call can't skip the second.
  const bool now =
      platform::SetSound3DMode(m_buffer3D, platform::kSound3DNormal, false) == platform::kSoundOk;
  const bool later = platform::SetSound3DMode(m_buffer3D, platform::kSound3DNormal, kDeferred) ==
                     platform::kSoundOk;
  return now && later;
}
