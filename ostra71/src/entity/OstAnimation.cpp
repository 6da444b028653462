/*
 * Keeps the clock of one animation component of an entity: which sequence it plays, at what time
 * and in which mode. Start takes a sequence from the entity's model, Advance moves the time by the
 * frame's step, and the entity reads GetPoseTime when it evaluates its pose. Changes that can
 * alter the pose mark it as changed on the entity, so that it is evaluated again on demand.
 */
#include "ostra71/entity/OstAnimation.h"

#include <cmath>

#include "model/OstModelData.h"
#include "model/OstModelManager.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"

namespace {

enum class Mode { Once, Loop, BackAndForth };

// The order decides when several flags are set: a single run beats the others, and back-and-forth
// is compared on both low bits before the loop bit is tested alone. With none of them set the
// sequence plays once.
Mode ModeOf(int flags) {
  if (flags & (OST_ANIM_ONESHOT | OST_ANIM_FORCESINGLE)) return Mode::Once;
  if ((flags & 3) == OST_ANIM_BACKANDFORTH) return Mode::BackAndForth;
  if (flags & OST_ANIM_LOOP) return Mode::Loop;
  return Mode::Once;
}

// fmod(t, period) for a period above 0, without the library call in the
// common cases: a time within the first period stays, one within the second
// loses one period, which is exact there (the difference of two floats
// within a factor of two of each other is).
float WrapTime(float t, float period) {
  // With a period of 2, a time of 1.5 stays, 2.5 becomes 0.5 and 5 goes to fmod, which gives 1. A
  // negative time also goes to fmod and keeps its sign, so Advance clamps it afterwards.
  if (t >= 0.0f && t < period) return t;
  if (t >= period && t < 2.0f * period) return t - period;
  return std::fmod(t, period);
}

}  // namespace

bool OstAnimation_cl::Start(int sequenceId, int flags, float speed, float blendInSec,
                            float blendOutSec) {
  OstModelInterface_cl* model = m_pEntity->GetModel();
  if (!model) return false;
  const OstModelSequence_t* found = nullptr;
  std::shared_ptr<const void> keep;
  // All checks come before the first assignment, so a failed Start leaves the current sequence
  // playing as it was.
  if (!OstModelAccess::FindSequence(model, sequenceId, found, keep) || found->kind != m_iKind)
    return false;
  const OstModelSequence_t& seq = *found;
  m_iSequenceId = sequenceId;
  m_pSequence = found;
  // m_pSequence is a plain pointer; this shared reference is held beside it until Stop or the next
  // successful Start.
  m_pKeepSequence = std::move(keep);
  m_iFlags = flags;
  m_fSpeed = speed;
  m_fBlendInSec = blendInSec;
  m_fBlendOutSec = blendOutSec;
  m_fTimeSec = 0.0f;
  m_fLengthSec = seq.lengthSec;
  m_iNumPhases = seq.numKeys;
  m_bFinished = false;
  m_bHalted = false;
  m_pEntity->MarkPoseChanged();
  return true;
}

void OstAnimation_cl::Stop() {
  m_iSequenceId = -1;
  m_pSequence = nullptr;
  m_pKeepSequence.reset();
  m_fTimeSec = 0.0f;
  m_fLengthSec = 0.0f;
  m_iNumPhases = 0;
  m_bFinished = false;
  m_bHalted = false;
  m_pEntity->MarkPoseChanged();
}

void OstAnimation_cl::SetCurrentTime(float timeSec) {
  if (!m_pSequence) return;
  // Back-and-forth time covers the way there and the way back, hence twice the length.
  const float end = ModeOf(m_iFlags) == Mode::BackAndForth ? 2.0f * m_fLengthSec : m_fLengthSec;
  m_fTimeSec = std::fmin(std::fmax(timeSec, 0.0f), end);
  // Seeking back from the end clears the finished flag again. A sequence of zero length is not
  // finished by a seek, but Advance does finish it.
  if (ModeOf(m_iFlags) == Mode::Once) m_bFinished = m_fTimeSec >= m_fLengthSec && m_fLengthSec > 0;
  m_pEntity->MarkPoseChanged();
}

bool OstAnimation_cl::Halt() {
  if (!IsPlaying()) return false;
  // The time stays as it is, so the pose is still valid and needs no mark.
  m_bHalted = true;
  return true;
}

bool OstAnimation_cl::Continue() {
  if (!m_pSequence || !m_bHalted) return false;
  m_bHalted = false;
  return true;
}

void OstAnimation_cl::SetPhase(int phase) {
  // With a length of 2 seconds and 40 phases, phase 10 is 0.5 seconds. The test also prevents a
  // division by zero after Stop; phases out of range are clamped by SetCurrentTime.
  if (m_iNumPhases > 0)
    SetCurrentTime(m_fLengthSec * static_cast<float>(phase) / static_cast<float>(m_iNumPhases));
}

void OstAnimation_cl::Advance(float dtSec) {
  if (!IsPlaying()) return;
  float t = m_fTimeSec + dtSec * m_fSpeed;
  switch (ModeOf(m_iFlags)) {
    case Mode::Once:
      if (t >= m_fLengthSec) {
        t = m_fLengthSec;
        m_bFinished = true;
      }
      break;
    case Mode::Loop:
      t = m_fLengthSec > 0 ? WrapTime(t, m_fLengthSec) : 0.0f;
      break;
    case Mode::BackAndForth:
      t = m_fLengthSec > 0 ? WrapTime(t, 2.0f * m_fLengthSec) : 0.0f;
      break;
  }
  if (t < 0) t = 0;  // a negative speed holds at the start
  m_fTimeSec = t;
  m_pEntity->MarkPoseChanged();
}

float OstAnimation_cl::GetPoseTime() const {
  // The way back is mirrored: with a length of 2, a stored time of 3 samples the sequence at 1.
  if (ModeOf(m_iFlags) == Mode::BackAndForth && m_fTimeSec > m_fLengthSec)
    return 2.0f * m_fLengthSec - m_fTimeSec;
  return m_fTimeSec;
}
