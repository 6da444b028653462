/*
 * Lets an owner work at a target for a set time while a progress bar is shown at the target.
 * Update is a state machine on m_phase: 0 checks the reach and picks the path, 1 and 2 put a tool
 * bag down, 3 is the timed work, 4 and 5 take the bag up again; without the case equipment it goes
 * from 0 straight to 3 and ends there. Init leaves the duration at 0, and SetDurationOf can set it
 * later by finding the queued action through its id. The bag object and the screen quads belong to
 * the action and go with it.
 */
#include "actions/classes/EActionUse.h"

#include "actions/base/ActionRegistry.h"
#include "actions/base/EActionList.h"
#include "classes/ToolBagSupport.h"
#include "classes/PersonActionSupport.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/EPersonServices.h"
#include "objects/persons/PersonEnums.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>
#include <cmath>

using vehicle_actions::IsPerson;
using vehicle_actions::StepSeconds;

namespace {

const ActionClassRegistration<EActionUse> kUseRegistration("EActionUse");

// Refuses NaN and infinity as well as negative values. Zero passes, and as a duration it has its
// own meaning in Work.
bool IsTime(float seconds) {
  return std::isfinite(seconds) && seconds >= 0.0f;
}

}  // namespace

EActionUse::~EActionUse() {
  ReleaseQuads();
  RemoveToolBag(m_bagObject);
}

bool EActionUse::Init(EGenericObject* owner, EActor* target) {
  if (!SetOwner(owner) || owner == nullptr || target == nullptr) return false;
  m_targetId = target->GetID();
  m_elapsed = 0.0f;
  m_duration = 0.0f;
  m_bag = false;
  m_phase = 0;
  m_waitOnce = true;
  return true;
}

bool EActionUse::SetDuration(float seconds) {
  if (!IsTime(seconds)) return false;
  m_duration = seconds;
  return true;
}

bool EActionUse::SetElapsed(float seconds) {
  if (!IsTime(seconds)) return false;
  m_elapsed = seconds;
  return true;
}

// The first entry with the id decides: if it is another kind of action the cast gives null and the
// search does not go on.
EActionUse* EActionUse::FindLive(EGenericObject* owner, int actionId) {
  if (owner == nullptr) return nullptr;
  auto* list = dynamic_cast<EActionList*>(&owner->GetActionQueue());
  if (list == nullptr) return nullptr;
  for (int i = 0; i < list->GetCount(); ++i) {
    EAction* action = list->GetAction(i);
    if (action != nullptr && action->GetActionId() == actionId) {
      return dynamic_cast<EActionUse*>(action);
    }
  }
  return nullptr;
}

bool EActionUse::SetDurationOf(EGenericObject* owner, int actionId, float seconds) {
  EActionUse* use = FindLive(owner, actionId);
  return use != nullptr && use->SetDuration(seconds);
}

bool EActionUse::SetElapsedOf(EGenericObject* owner, int actionId, float seconds) {
  EActionUse* use = FindLive(owner, actionId);
  return use != nullptr && use->SetElapsed(seconds);
}

int EActionUse::Update() {
  EGenericObject* owner = GetOwner();
  EScene* scene = EScene::GetInstance();
  EActor* target = scene != nullptr && m_targetId != -1 ? scene->GetActor(m_targetId) : nullptr;
  if (owner == nullptr || target == nullptr) return kAbandonQueue;
  switch (m_phase) {
    case 0:
      if (owner->GetDistanceTo(*target) > kReach) return kAbandonQueue;
      // Remembered in m_bag because EndWork and Finish need the answer later, whatever the owner
      // holds by then.
      if (IsPerson(owner)) m_bag = static_cast<EPerson*>(owner)->GetEquipment() == EQUIP_THW_CASE;
      if (m_bag) {
        owner->SetAnimation("putobj", true, false);
        m_phase = 1;
      } else {
        m_phase = 3;
      }
      return kRunning;
    case 1:
      if (owner->IsAnimationFinished()) {
        owner->SetAnimation("putobj_b", true, false);
        // The bag appears between the two halves of the animation; phase 4 removes it at the same
        // point.
        PlaceToolBag(*owner, m_bagObject, "EActionUse");
        m_phase = 2;
      }
      return kRunning;
    case 2:
      if (owner->IsAnimationFinished()) {
        owner->SetAnimation("useobjmidloop", true, false);
        m_phase = 3;
      }
      return kRunning;
    case 3:
      return Work(*owner, *target);
    case 4:
      if (owner->IsAnimationFinished()) {
        owner->SetAnimation("putobj_b", true, false);
        RemoveToolBag(m_bagObject);
        owner->SetEquipment(EQUIP_THW_CASE);
        m_phase = 5;
      }
      return kRunning;
    default:
      // Phase 5 has nothing left to do but wait for the last animation.
      return owner->IsAnimationFinished() ? kFinished : kRunning;
  }
}

int EActionUse::Work(EGenericObject& owner, EActor& target) {
  // A duration of 0 therefore takes two updates in phase 3, and it never reaches ShowProgress,
  // which divides by the duration.
  if (m_duration == 0.0f) {
    // The mission has not set a duration: one extra step, then the work
    // is over.
    if (m_waitOnce) {
      m_waitOnce = false;
      return kRunning;
    }
    return EndWork(owner);
  }
  m_elapsed += StepSeconds();
  ShowProgress(target);
  // Strictly greater, so a step that lands exactly on the duration is followed by one more.
  if (m_elapsed > m_duration) return EndWork(owner);
  return kRunning;
}

int EActionUse::EndWork(EGenericObject& owner) {
  m_waitOnce = false;
  SetIdleAnimationOf(&owner);
  if (!m_bag) return kFinished;
  owner.SetAnimation("putobj", true, false);
  m_phase = 4;
  return kRunning;
}

void EActionUse::ShowProgress(EActor& target) {
  EPersonServices* screen = EPersonServices::Get();
  // The quads are requested once. If a creation gives -1 it is not tried again, and that quad is
  // left out below.
  if (!m_quadsMade) {
    m_quadsMade = true;
    m_barQuad = screen->CreateScreenQuad(false, kQuadOrder);
    m_backgroundQuad = screen->CreateScreenQuad(true, kQuadOrder);
  }
  float x = 0.0f, y = 0.0f;
  if (!screen->ProjectToScreen(target.GetPosition(), x, y)) return;
  // The last step can overshoot the duration, and the cap keeps the bar inside its background.
  // After 3 of 12 seconds the fraction is 0.25, so the bar runs from x - 20 to x - 10 on a
  // background from x - 21 to x + 21.
  const float fraction = std::min(m_elapsed / m_duration, 1.0f);
  if (m_backgroundQuad != -1) {
    screen->SetScreenQuadGeometry(m_backgroundQuad, x - 21.0f, y - 5.0f, x + 21.0f, y + 5.0f,
                                  kBackgroundColour);
    screen->ShowScreenQuad(m_backgroundQuad);
  }
  if (m_barQuad != -1) {
    screen->SetScreenQuadGeometry(m_barQuad, x - 20.0f, y - 4.0f, x - 20.0f + 40.0f * fraction,
                                  y + 4.0f, kBarColour);
    screen->ShowScreenQuad(m_barQuad);
  }
}

void EActionUse::ReleaseQuads() {
  EPersonServices* screen = EPersonServices::Get();
  if (m_barQuad != -1) screen->ReleaseScreenQuad(m_barQuad);
  if (m_backgroundQuad != -1) screen->ReleaseScreenQuad(m_backgroundQuad);
  m_barQuad = m_backgroundQuad = -1;
}

void EActionUse::Finish(bool aborted) {
  // A normal end has already been through EndWork and, with a bag, phases 4 and 5. Only an abort
  // has to restore the idle animation and the case here; the bag object itself is removed by the
  // destructor.
  if (!aborted) return;
  EGenericObject* owner = GetOwner();
  if (!IsPerson(owner)) return;
  SetIdleAnimationOf(owner);
  if (m_bag) owner->SetEquipment(EQUIP_THW_CASE);
}

void EActionUse::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_targetId;
  callback.Parameters[1].fValue = m_elapsed;
  callback.Parameters[2].fValue = m_duration;
  callback.Parameters[3].iValue = GetActionId();
}

bool EActionUse::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_targetId);
  serializer.WriteBool(m_waitOnce);
  serializer.WriteFloat(m_elapsed);
  serializer.WriteFloat(m_duration);
  serializer.WriteBool(m_bag);
  serializer.WriteInt(m_phase);
  // Only the fact that a bag is lying there is stored, not which object it is; loading places a
  // new one.
  serializer.WriteBool(m_bagObject != nullptr);
  return !serializer.Failed();
}

bool EActionUse::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int targetId = -1, phase = 0;
  bool waitOnce = true, bag = false, bagObject = false;
  float elapsed = 0.0f, duration = 0.0f;
  serializer.ReadInt(&targetId);
  serializer.ReadBool(&waitOnce);
  serializer.ReadFloat(&elapsed);
  serializer.ReadFloat(&duration);
  serializer.ReadBool(&bag);
  serializer.ReadInt(&phase);
  serializer.ReadBool(&bagObject);
  // Phases outside 0 to 5 are unknown to Update. The checks come before the members are assigned,
  // so a refused record leaves them alone.
  if (serializer.Failed() || phase < 0 || phase > 5 || !IsTime(elapsed) || !IsTime(duration)) {
    return false;
  }
  m_targetId = targetId;
  m_waitOnce = waitOnce;
  m_elapsed = elapsed;
  m_duration = duration;
  m_bag = bag;
  m_phase = phase;
  // A bag that this action already holds has to go first, or the new one would take over its
  // pointer and leave it on the map.
  RemoveToolBag(m_bagObject);
  if (bagObject && GetOwner() != nullptr) PlaceToolBag(*GetOwner(), m_bagObject, "EActionUse");
  return true;
}
