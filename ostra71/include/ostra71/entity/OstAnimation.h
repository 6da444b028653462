// OstAnimation_cl: an entity's animation component, which plays one sequence
// of the entity's model on a clock the engine's base step advances.
#pragma once

#include <memory>

#include "ostra71/OstraBase.h"

class OstBaseEntity_cl;
struct OstModelSequence_t;

// Start flags.
constexpr int OST_ANIM_ONCE = 0;            // play once and hold the end
constexpr int OST_ANIM_LOOP = 1;            // repeat; never finishes
constexpr int OST_ANIM_BACKANDFORTH = 3;    // forwards, backwards, forwards...; never finishes
constexpr int OST_ANIM_ONESHOT = 0x100;     // as OST_ANIM_ONCE
constexpr int OST_ANIM_FORCESINGLE = 1024;  // as OST_ANIM_ONCE

// Component kinds (CreateAnimComponent).
constexpr int OST_ANIM_MUSCLE = 1;
constexpr int OST_ANIM_SKELETAL = 2;

// The entity owns its components; they live until the entity goes.
class OSTRA_API OstAnimation_cl {
 public:
  OstAnimation_cl(const OstAnimation_cl&) = delete;
  OstAnimation_cl& operator=(const OstAnimation_cl&) = delete;

  int GetKind() const { return m_iKind; }
  // Starts the sequence registered under id on the entity's model (see
  // OstModelInterface_cl::GetSequence) at time 0. speed scales the clock.
  // The blend times (seconds; negative for none) are kept for the
  // renderer's sake but not applied: the pose changes at once. False, and
  // nothing changes, for an id the model does not know or one of the other
  // kind.
  bool Start(int sequenceId, int flags, float speed, float blendInSec = -1.0f,
             float blendOutSec = -1.0f);
  // Ends playing and forgets the sequence; the pose returns to the bind pose.
  void Stop();
  // Jumps to a time in seconds, clamped to 0..length (0..2 * length for
  // back-and-forth, whose second half runs backwards); a finished sequence
  // plays again when the time is below its end.
  void SetCurrentTime(float timeSec);
  float GetCurrentTime() const { return m_fTimeSec; }
  // The sequence's length in seconds; 0 without a sequence.
  float GetLength() const { return m_fLengthSec; }
  // True once a sequence played once has reached its end.
  bool IsFinished() const { return m_bFinished; }
  bool IsPlaying() const { return m_pSequence && !m_bHalted && !m_bFinished; }
  // Halt stops the clock, Continue restarts it; each reports whether it acted.
  bool Halt();
  bool Continue();
  // The key count of the sequence's longest sampler; 0 without a sequence.
  int GetNumPhases() const { return m_iNumPhases; }
  // Jumps to phase i of GetNumPhases(): time = length * i / phases.
  void SetPhase(int phase);

  // The id of the sequence playing, -1 for none.
  int GetSequenceId() const { return m_iSequenceId; }
  // The flags, speed and blend times of the last successful Start.
  int GetFlags() const { return m_iFlags; }
  float GetSpeed() const { return m_fSpeed; }
  float GetBlendInTime() const { return m_fBlendInSec; }
  float GetBlendOutTime() const { return m_fBlendOutSec; }
  // Advances the clock by dtSec times the speed (the base step does this).
  void Advance(float dtSec);
  // The sequence's time for the pose: back-and-forth plays the second half
  // of each period backwards.
  float GetPoseTime() const;
  // The sequence playing, null for none; for the engine's pose evaluation.
  const OstModelSequence_t* GetPlayingSequence() const { return m_pSequence; }

 private:
  friend class OstBaseEntity_cl;
  OstAnimation_cl(OstBaseEntity_cl* entity, int kind) : m_pEntity(entity), m_iKind(kind) {}

  OstBaseEntity_cl* m_pEntity;
  int m_iKind;
  int m_iSequenceId = -1;
  const OstModelSequence_t* m_pSequence = nullptr;
  std::shared_ptr<const void> m_pKeepSequence;  // holds a copy from an animation set alive
  int m_iFlags = 0;
  float m_fSpeed = 1.0f;
  float m_fBlendInSec = -1.0f;
  float m_fBlendOutSec = -1.0f;
  float m_fTimeSec = 0.0f;  // for back-and-forth, 0..2 * length
  float m_fLengthSec = 0.0f;
  int m_iNumPhases = 0;
  bool m_bFinished = false;
  bool m_bHalted = false;
};
