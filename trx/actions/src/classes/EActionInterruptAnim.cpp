/*
 * Plays one named animation on an object in place of its current one, then carries out the ending
 * that Init chose: the old animation again, or a person's idle animation. Update starts the
 * animation in its first step and after that waits for its end or for a time limit, and Finish
 * does the ending. Progress is saved too, so a loaded action goes on where it was.
 */
#include "actions/classes/EActionInterruptAnim.h"

#include "actions/base/ActionRegistry.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/persons/EPerson.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionInterruptAnim> kInterruptAnimRegistration(
    "EActionInterruptAnim");

}  // namespace

EActionInterruptAnim::~EActionInterruptAnim() = default;

bool EActionInterruptAnim::Init(EGenericObject* owner, const char* animation, bool idleAtEnd) {
  if (owner == nullptr || !SetOwner(owner)) return false;
  if (animation == nullptr || animation[0] == '\0') return false;
  m_animation = animation;
  EAnimationInfo* current = owner->GetCurrentAnimation();
  // The old name is kept only when no idle ending is asked for, so Finish has a single ending to
  // carry out. An object that is not a person but gets idleAtEnd has neither and keeps the played
  // animation.
  if (current != nullptr && !idleAtEnd) m_restoreAnimation = current->Resolve()->name;
  // Only a person has an idle animation to end with.
  m_idleAtEnd = idleAtEnd && owner->GetType() == ACTOR_PERSON;
  return true;
}

bool EActionInterruptAnim::Init(EGenericObject* owner, const char* animation, float durationSec,
                                bool idleAtEnd) {
  if (!Init(owner, animation, idleAtEnd)) return false;
  m_duration = durationSec;
  return true;
}

void EActionInterruptAnim::Finish(bool) {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return;
  if (m_restoreAnimation.Length() > 0) {
    owner->SetAnimation(m_restoreAnimation, true, false);
  } else if (m_idleAtEnd && owner->GetType() == ACTOR_PERSON) {
    static_cast<EPerson*>(owner)->SetIdleAnimation();
  }
}

int EActionInterruptAnim::Update() {
  // Game time, counted in every step including the first.
  m_elapsed += EObjectGameServices::Get()->GetStepSeconds();
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  if (m_starting) {
    if (!owner->HasAnimation(m_animation.GetText())) return kFinished;
    owner->SetAnimation(m_animation, true, false);
    m_starting = false;
    return kRunning;
  }
  // A duration of 0 or less sets no limit. With 1.0, steps of 0.25 and elapsed time starting at 0,
  // the fourth Update ends the action, the starting one counted, unless the animation is over
  // before.
  if (m_duration > 0.0f && m_elapsed >= m_duration) return kFinished;
  return owner->IsAnimationFinished() ? kFinished : kRunning;
}

void EActionInterruptAnim::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].cValue = m_animation.GetText();
  callback.Parameters[1].cValue = m_restoreAnimation.GetText();
  callback.Parameters[2].bValue = m_idleAtEnd;
}

bool EActionInterruptAnim::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteBLString(m_animation);
  serializer.WriteBLString(m_restoreAnimation);
  serializer.WriteBool(m_starting);
  serializer.WriteBool(m_idleAtEnd);
  serializer.WriteFloat(m_duration);
  serializer.WriteFloat(m_elapsed);
  return !serializer.Failed();
}

bool EActionInterruptAnim::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  // The names are replaced only after every read went well; the flags and times are read straight
  // into the members, in the order SerializeTo writes them.
  BLString animation;
  BLString restore;
  serializer.ReadBLString(&animation);
  serializer.ReadBLString(&restore);
  serializer.ReadBool(&m_starting);
  serializer.ReadBool(&m_idleAtEnd);
  serializer.ReadFloat(&m_duration);
  serializer.ReadFloat(&m_elapsed);
  if (serializer.Failed()) return false;
  m_animation = animation;
  m_restoreAnimation = restore;
  return true;
}
