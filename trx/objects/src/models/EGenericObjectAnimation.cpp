// The object's animations: starting a named animation of the prototype on
// the entity (with the walking phase kept and the request deferred while a
// person's physics body simulates), the queries and controls around the
// current animation, the default animation, the child entities'
// animations and a change of model that keeps the animation sets.
#include "objects/core/EGenericObject.h"

#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/models/ObjectAnimationVars.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"

#include <strings.h>

// A factor on the prototype's own speed: with 2.0 here, an animation with speed 1.5 starts at 3.0.
BLConsoleVar tx_animspeed("tx_animspeed", 1.0f, 0, nullptr);
// Used as both blend times when a skeletal animation starts.
BLConsoleVar tx_animtranstime("tx_animtranstime", 0.25f, BLConsoleVar::kPersistent, nullptr);

namespace {

// The detail level below which trees stand still in a game; the
// application defines the variable, so it is looked up by name and counts
// as its default 2 while it is not registered.
int TreeDetailLevel() {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* level = registry ? registry->Find("tx_detaillevel") : nullptr;
  return level ? level->m_intValue : 2;
}

// A null name counts as "none", and case does not matter.
bool IsNone(const char* name) {
  return name == nullptr || strcasecmp(name, "none") == 0;
}

// A gait whose phase carries over to the next gait.
bool IsGait(const char* name) {
  // Just the start of the name counts, in any case: "Walk_slow" and "runfast" are gaits, "crawl"
  // is not.
  return name != nullptr && (strncasecmp(name, "run", 3) == 0 || strncasecmp(name, "walk", 4) == 0);
}

// The engine's start flag of a prototype loop mode: 0 once, 1 loop, 2 back
// and forth.
int StartFlagOfMode(int mode) {
  switch (mode) {
    case 0:
      return OST_ANIM_ONCE;
    case 1:
      return OST_ANIM_LOOP;
    case 2:
      return OST_ANIM_BACKANDFORTH;
    default:
      // Tells the caller that the mode is unknown. SetAnimationTime then forces a single play and
      // SetChildAnimation plays once.
      return -1;
  }
}

EAnimationInfo* FindAnimation(const EPrototype* prototype, const char* name) {
  if (prototype == nullptr || name == nullptr) return nullptr;
  auto it = prototype->animations.find(name);
  return it != prototype->animations.end() ? it->second.get() : nullptr;
}

// A sequence type other than muscle is treated as skeletal. The kind decides which of the entity's
// animation components is used.
int KindOf(const EAnimationInfo& info) {
  return info.sequenceType == OST_ANIM_MUSCLE ? OST_ANIM_MUSCLE : OST_ANIM_SKELETAL;
}

}  // namespace

EAnimationInfo* EGenericObject::GetCurrentAnimation() const {
  // The field holds the prototype's record (the prototype's map owns it).
  return const_cast<EAnimationInfo*>(static_cast<const EAnimationInfo*>(m_currentAnimation));
}

OstAnimation_cl* EGenericObject::GetCurrentAnimationComponent() const {
  const EAnimationInfo* current = GetCurrentAnimation();
  // The component is found through the current animation's kind, so without a current animation
  // there is none. The queries below then answer zero or false.
  if (m_entity == nullptr || current == nullptr) return nullptr;
  return m_entity->GetAnimComponent(KindOf(*current));
}

void EGenericObject::SetCurrentAnimation(EAnimationInfo* info) {
  m_currentAnimation = info;
}

void EGenericObject::SetAnimation(const BLString& name, bool oneShot, bool forceUpdate) {
  // The name and the one-shot flag are kept for later and the request ends here. forceUpdate is
  // not kept, and the children are not touched either.
  if (GetType() == ACTOR_PERSON && HasSimulatedPhysicsBody()) {
    m_deferredAnimation = name;
    m_deferredAnimationOneShot = oneShot;
    return;
  }
  EAnimationInfo* current = GetCurrentAnimation();
  if (current != nullptr && IsGait(current->Resolve()->name.GetText())) {
    // The time has to be read before the switch, because GetAnimationTime asks the component of
    // the animation that is still current.
    m_animationTime = GetAnimationTime();
  }
  if (IsNone(name.GetText())) {
    // Stop must come before the current animation is cleared, since the component is found through
    // it.
    if (OstAnimation_cl* component = GetCurrentAnimationComponent()) component->Stop();
    SetCurrentAnimation(nullptr);
  }
  EAnimationInfo* info = FindAnimation(m_prototype, name.GetText());
  if (info == nullptr) {
    // A name the prototype lacks clears the current animation without a message. Asking for the
    // animation that is already current does not restart it.
    SetCurrentAnimation(nullptr);
  } else if (info != GetCurrentAnimation()) {
    StartAnimation(*info, oneShot, forceUpdate);
  }
  for (auto* node = m_children.GetFirst(); node != nullptr; node = m_children.GetNext(node)) {
    // The empty name makes a child follow the object's current animation, or its own default when
    // there is none.
    SetChildAnimation(node->GetValue(), BLString());
  }
}

void EGenericObject::StartAnimation(EAnimationInfo& info, bool oneShot, bool forceUpdate) {
  // Name, speed and mode come from the resolved record, while the sequence id and the kind come
  // from the record that was asked for.
  const EAnimationInfo& played = *info.Resolve();
  const int kind = KindOf(info);
  const int sequenceId = info.links[0];
  const float speed = tx_animspeed.m_floatValue * played.speed;
  int mode = played.mode == 1 ? OST_ANIM_LOOP : played.mode == 2 ? OST_ANIM_BACKANDFORTH : 0;
  OstAnimation_cl* component = m_entity ? m_entity->CreateAnimComponent(kind) : nullptr;
  bool started = false;
  if (component != nullptr) {
    // Muscle animations get no blend time from the variable and ignore oneShot.
    if (kind == OST_ANIM_MUSCLE) {
      started = component->Start(sequenceId, mode, speed, -1.0f, -1.0f);
    } else {
      if (oneShot) mode += OST_ANIM_ONESHOT;
      const float blend = tx_animtranstime.m_floatValue;
      started = component->Start(sequenceId, mode, speed, blend, blend);
    }
  }
  // An object without an entity has no component and ends here too, so the code below can use
  // m_entity and component without testing them.
  if (!started) {
    BLGetConsole()->PrintLog(kind == OST_ANIM_MUSCLE ? "?Muscle animation %s (%i) failed for %s"
                                                     : "?Skeletal animation %s (%i) failed for %s",
                             played.name.GetText(), sequenceId,
                             m_prototype ? m_prototype->name.GetText() : "");
    SetCurrentAnimation(nullptr);
    return;
  }
  if (forceUpdate) m_entity->ForceUpdateAnimation();
  // When a walk at 0.4 seconds changes to a run, SetAnimation has stored 0.4 and the run is set to
  // 0.4 as well, so the gait does not begin anew. A time of -1 or less means there is nothing to
  // carry over.
  if (m_animationTime > -1.0f && IsGait(played.name.GetText())) {
    if (kind == OST_ANIM_SKELETAL) {
      // A one-shot start would end the gait at its first end; the phase is
      // carried on a plain start.
      component->Start(sequenceId, mode & ~OST_ANIM_ONESHOT, speed, tx_animtranstime.m_floatValue,
                       tx_animtranstime.m_floatValue);
      component->SetCurrentTime(m_animationTime);
      m_entity->ForceUpdateAnimation();
    } else {
      component->SetCurrentTime(m_animationTime);
    }
  }
  // Set after the successful start, so a failed start is not taken for the current animation and
  // can be asked for again.
  SetCurrentAnimation(&info);
}

// No animation counts as finished and a looping one does not. For one that plays once the
// component decides, and a missing component counts as finished.
bool EGenericObject::IsAnimationFinished() const {
  EAnimationInfo* current = GetCurrentAnimation();
  if (current == nullptr) return true;
  if (current->Resolve()->mode != 0) return false;
  OstAnimation_cl* component = GetCurrentAnimationComponent();
  return component == nullptr || component->IsFinished();
}

void EGenericObject::SetAnimationTime(float timeSec, bool singlePlay) {
  EAnimationInfo* current = GetCurrentAnimation();
  if (m_entity == nullptr || current == nullptr) return;
  const EAnimationInfo& played = *current->Resolve();
  int flags = StartFlagOfMode(played.mode);
  // An unknown mode is handled like singlePlay, so the -1 does not reach the engine as a flag.
  if (flags < 0 || singlePlay) flags = OST_ANIM_FORCESINGLE;
  OstAnimation_cl* component = m_entity->CreateAnimComponent(KindOf(*current));
  if (component == nullptr) return;
  // The sequence is started again before the time is set, so this works on a component that was
  // stopped or just made.
  component->Start(current->links[0], flags, tx_animspeed.m_floatValue * played.speed);
  component->SetCurrentTime(timeSec);
}

float EGenericObject::GetAnimationTime() const {
  OstAnimation_cl* component = GetCurrentAnimationComponent();
  return component ? component->GetCurrentTime() : 0.0f;
}

void EGenericObject::SetAnimationPhase(int phase) {
  if (OstAnimation_cl* component = GetCurrentAnimationComponent()) component->SetPhase(phase);
}

int EGenericObject::GetAnimationPhaseCount() const {
  OstAnimation_cl* component = GetCurrentAnimationComponent();
  return component ? component->GetNumPhases() : 0;
}

float EGenericObject::GetAnimationLength() const {
  OstAnimation_cl* component = GetCurrentAnimationComponent();
  return component ? component->GetLength() : 0.0f;
}

bool EGenericObject::StopAnimation() {
  OstAnimation_cl* component = GetCurrentAnimationComponent();
  // A sequence id of -1 means that nothing plays, so there is nothing to halt. The current
  // animation stays set, which lets ContinueAnimation find the same component.
  if (component == nullptr || component->GetSequenceId() == -1) return false;
  return component->Halt();
}

bool EGenericObject::ContinueAnimation() {
  OstAnimation_cl* component = GetCurrentAnimationComponent();
  return component != nullptr && component->Continue();
}

bool EGenericObject::HasAnimation(const char* name) const {
  return FindAnimation(m_prototype, name) != nullptr;
}

void EGenericObject::PlayDefaultAnimation() {
  if (m_prototype == nullptr) return;
  // In a running game, trees below detail level 2 get "none" and stand still. The pending
  // animation is left alone in that case.
  if (EObjectGameServices::Get()->IsGameRunning() &&
      strcasecmp(m_prototype->folder.GetText(), "Trees") == 0 && TreeDetailLevel() < 2) {
    SetAnimation(BLString("none"), false, false);
    return;
  }
  if (m_pendingAnimation.Length() == 0) {
    SetAnimation(m_prototype->defaultAnimation, true, false);
  } else {
    // A pending animation takes the place of the default once. It is copied because SetAnimation
    // takes a reference and the member is emptied afterwards.
    const BLString pending = m_pendingAnimation;
    SetAnimation(pending, true, false);
    m_pendingAnimation = "";
  }
}

void EGenericObject::SetChildAnimation(ChildRecord& record, const BLString& name) {
  // A disabled child gets no new animation; whatever still plays on either of its components is
  // stopped.
  if (!record.enabled) {
    if (record.entity == nullptr) return;
    OstAnimation_cl* muscle = record.entity->GetAnimComponent(OST_ANIM_MUSCLE);
    if (muscle != nullptr && muscle->GetSequenceId() != -1) muscle->Stop();
    OstAnimation_cl* skeletal = record.entity->GetAnimComponent(OST_ANIM_SKELETAL);
    if (skeletal != nullptr && skeletal->GetSequenceId() != -1) skeletal->Stop();
    return;
  }
  EPrototypeChild* child = m_prototype ? m_prototype->FindChildById(record.childId) : nullptr;
  if (child == nullptr || record.entity == nullptr || child->prototype == nullptr) return;
  EPrototype& childPrototype = *child->prototype;
  childPrototype.SetupModel(record.entity, false);
  // A child with this flag has its model set up, but no animation is started on it here.
  if (child->instantiate) return;

  BLString animation = name;
  if (animation.Length() == 0) {
    EAnimationInfo* current = GetCurrentAnimation();
    // The object's animation goes on by its resolved name, so a child whose prototype has one of
    // the same name moves along with it. A child without it is left as it is.
    animation = current != nullptr ? current->Resolve()->name : childPrototype.defaultAnimation;
  }
  EAnimationInfo* info = FindAnimation(&childPrototype, animation.GetText());
  if (info == nullptr) return;
  const EAnimationInfo& played = *info->Resolve();
  const int kind = KindOf(*info);
  int flags = StartFlagOfMode(played.mode);
  if (flags < 0) flags = OST_ANIM_ONCE;
  OstAnimation_cl* component = record.entity->CreateAnimComponent(kind);
  const bool started =
      component != nullptr &&
      (kind == OST_ANIM_SKELETAL
           ? component->Start(info->links[0], flags, tx_animspeed.m_floatValue * played.speed)
           : component->Start(info->links[0], flags, 1.0f));
  if (!started) {
    BLGetConsole()->PrintLog(kind == OST_ANIM_MUSCLE ? "?Muscle animation %s failed for %s"
                                                     : "?Skeletal animation %s failed for %s",
                             played.name.GetText(), childPrototype.name.GetText());
  }
}

void EGenericObject::ChangeModel(const char* model) {
  SetModel(model);
  if (m_prototype != nullptr && m_entity != nullptr) m_prototype->SetupModel(m_entity, false);
  // SetModel may have started the default animation. Clearing it here makes the next SetAnimation
  // start even when it asks for that same animation, which would otherwise be skipped as already
  // current.
  SetCurrentAnimation(nullptr);
}
