// EActionInterruptAnim: plays a one-shot animation on its owner and, when
// it ends, gives the owner back the animation it had before (or, for a
// person asked to, its idle animation). It ends after a duration of game
// time, summed in game steps from the first step on, or, without a
// duration, when the animation has finished (never on a looping one).
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "baselib/text/BLString.h"

class EActionInterruptAnim : public EAction {
 public:
  EActionInterruptAnim() = default;
  ~EActionInterruptAnim() override;

  // SetOwner; false when refused or when the name is null or empty. Without
  // idle at end the owner's current animation (its alias resolved) is the
  // one given back; idle at end holds for persons only.
  bool Init(EGenericObject* owner, const char* animation, bool idleAtEnd);
  // The same, then the duration in seconds (0 or less: until the animation
  // has finished) when that succeeded.
  bool Init(EGenericObject* owner, const char* animation, float durationSec, bool idleAtEnd);

  const char* GetClassName() const override { return "EActionInterruptAnim"; }
  // Aborted or not: the restore animation played once, else for idle at
  // end the person's idle animation.
  void Finish(bool aborted) override;
  // Counts the step time; the first step starts the animation (an
  // animation the owner's prototype does not have: finished at once); then
  // finished when the duration is above 0 and reached, or when the
  // animation has finished.
  int Update() override;
  // Owner; word 0 the animation's text, 1 the restore animation's, 2 idle
  // at end.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then animation, restore animation, starting, idle at
  // end, duration, elapsed.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  const BLString& GetAnimationName() const { return m_animation; }
  const BLString& GetRestoreAnimation() const { return m_restoreAnimation; }
  bool IsStarting() const { return m_starting; }
  bool IsIdleAtEnd() const { return m_idleAtEnd; }
  float GetDuration() const { return m_duration; }
  float GetElapsed() const { return m_elapsed; }

 private:
  BLString m_restoreAnimation;
  BLString m_animation;
  bool m_starting = true;
  bool m_idleAtEnd = false;
  float m_duration = 0.0f;
  float m_elapsed = 0.0f;
};
