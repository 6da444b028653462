/*
 * Two timed animation actions that keep running until a clock has run out: one takes its owner out
 * of the rigid-body simulation and lets it get up, the other lets a person wave. The first does
 * its work in Init and leaves Update only the timing, while the second starts its animation in the
 * first Update. Both advance by StepSeconds() per Update, put the owner into an idle animation at
 * the end and save their clocks, so a loaded action goes on from the time it had reached.
 */
#include "actions/classes/EActionStandUp.h"

#include "actions/base/ActionRegistry.h"
#include "baselib/console/BLConsole.h"
#include "classes/PersonActionSupport.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/ObjectEnums.h"
#include "physics/PHPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/serializer/ESerializer.h"

using vehicle_actions::StepSeconds;

namespace {

const ActionClassRegistration<EActionStandUp> kStandUpRegistration("EActionStandUp");
const ActionClassRegistration<EActionWaveHelp> kWaveHelpRegistration("EActionWaveHelp");

}  // namespace

// --- EActionStandUp ---

EActionStandUp::~EActionStandUp() = default;

bool EActionStandUp::Init(EGenericObject* owner, float durationSec) {
  if (!SetOwner(owner)) return false;
  m_duration = durationSec;
  if (owner == nullptr) return true;
  const PHObject* body = owner->GetPhysicsObject();
  // Only an owner simulated as rigid bodies needs a new place. The simulation is switched off
  // before the position is read, so the search starts from where the body came to rest.
  if (body != nullptr &&
      EObjectPhysicsServices::Get()->GetKind(body) == EObjectPhysicsServices::kRigidBodies) {
    owner->DisablePhysicsSimulation(false);
    OstVector_cl position = owner->GetObjectPosition();
    if (EObjectRouteServices::Get()->FindFreePosition(owner, position, kFreeSearchRadius,
                                                      kFreeSearchMargin, 0)) {
      owner->SetPosition(position);
      owner->SetPlacement(PLACEMENT_CUSTOM_PLACEMENT);
    } else {
      // Without a free place the owner stays where it is and still stands up; the failure only
      // leaves a log line.
      const EPrototype* prototype = owner->GetPrototype();
      BLGetConsole()->PrintLog(
          "?Could not find free position in action 'StandUp' for person %s of prototype %s",
          owner->GetName().GetText(), prototype != nullptr ? prototype->name.GetText() : "");
    }
  }
  owner->SetAnimation("standup3", true, false);
  return true;
}

// The clock decides the end, not the animation. From zero, a duration of 2 s with steps of 0.5 s
// finishes in the fourth update, when the elapsed time equals the duration.
int EActionStandUp::Update() {
  m_elapsed += StepSeconds();
  if (m_elapsed < m_duration) return kRunning;
  if (EGenericObject* owner = GetOwner()) owner->SetAnimation("idle", true, false);
  return kFinished;
}

bool EActionStandUp::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_duration);
  serializer.WriteFloat(m_elapsed);
  return !serializer.Failed();
}

// Reads in the order of SerializeTo and into locals, so a failed read leaves both times as they
// were.
bool EActionStandUp::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  float duration = 0.0f;
  float elapsed = 0.0f;
  serializer.ReadFloat(&duration);
  serializer.ReadFloat(&elapsed);
  if (serializer.Failed()) return false;
  m_duration = duration;
  m_elapsed = elapsed;
  return true;
}

// --- EActionWaveHelp ---

EActionWaveHelp::~EActionWaveHelp() = default;

bool EActionWaveHelp::Init(EGenericObject* owner, float durationSec) {
  if (!SetOwner(owner)) return false;
  m_timeLeft = durationSec;
  m_firstStep = true;
  return true;
}

int EActionWaveHelp::Update() {
  EGenericObject* owner = GetOwner();
  if (m_firstStep) {
    m_firstStep = false;
    // The check runs only once, before the animation starts; an owner that is no person ends the
    // action without waving.
    if (AsPerson(owner) == nullptr) return kFinished;
    owner->SetAnimation("wavehelp", true, false);
  }
  m_timeLeft -= StepSeconds();
  // Exactly zero still counts as running: 1 s with steps of 0.5 s goes 0.5, 0, -0.5 and finishes
  // in the third update.
  if (!(m_timeLeft < 0.0f)) return kRunning;
  SetIdleAnimationOf(owner);
  return kFinished;
}

void EActionWaveHelp::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].fValue = m_timeLeft;
}

bool EActionWaveHelp::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_timeLeft);
  serializer.WriteBool(m_firstStep);
  return !serializer.Failed();
}

bool EActionWaveHelp::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  float timeLeft = 0.0f;
  bool firstStep = true;
  serializer.ReadFloat(&timeLeft);
  serializer.ReadBool(&firstStep);
  if (serializer.Failed()) return false;
  m_timeLeft = timeLeft;
  // Keeps a wave that was saved halfway from starting its animation again.
  m_firstStep = firstStep;
  return true;
}
