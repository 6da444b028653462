/*
 * Runs three hoisting jobs as state machines that Update advances: lifting a person by rope into a
 * rescue helicopter, letting that person down again, and lifting an object with a crane vehicle.
 * The rope actions share the stretcher kept by ECarryActionServices: the lift puts the person on
 * it, and the let-down asks it who is there. Each Update looks up its objects by ID and checks the
 * owner again before acting. The hoist and crane calls report whether a movement is complete, and
 * the state moves on only then.
 */
#include "actions/classes/EActionHoist.h"

#include "actions/base/ActionRegistry.h"
#include "actions/base/ActionTypes.h"
#include "classes/CarryActionSupport.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPersonServices.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <strings.h>

using namespace carry_actions;
using vehicle_actions::GameObject;
using vehicle_actions::IsVehicle;
using vehicle_actions::StepSeconds;

namespace {

const ActionClassRegistration<EActionLiftWithRope> kLiftWithRope("EActionLiftWithRope");
const ActionClassRegistration<EActionLetDownOnRope> kLetDownOnRope("EActionLetDownOnRope");
const ActionClassRegistration<EActionLiftWithCrane> kLiftWithCrane("EActionLiftWithCrane");

// IsVehicle comes first, so the vehicle type is asked for only when the owner is a vehicle.
bool IsRescueHelicopter(const EGenericObject* owner) {
  return IsVehicle(owner) &&
         EObjectVehicleServices::Get()->GetVehicleType(owner) == VT_AMBULANCE_RHC;
}

// The rope actions take the player's command away from state 2 on; Finish
// gives it back.
void RestoreCommand(EGenericObject* owner, int state) {
  // In state 1 nothing has been taken yet, so there is nothing to give back. After a normal end
  // the last state has already restored the command, and this merely repeats it.
  if (owner != nullptr && state >= 2) owner->SetCommandable(true);
}

}  // namespace

// ===== EActionLiftWithRope =====

bool EActionLiftWithRope::Init(EGenericObject* owner, EGenericObject* person) {
  if (!SetOwner(owner) || person == nullptr) return false;
  m_personId = person->GetID();
  m_state = 1;
  m_elapsed = 0.0f;
  return true;
}

// Lowers the stretcher, loads the person, raises it and ends. The person must exist and be outside
// a house at every step, but the distance is tested only in state 1: once the stretcher is on its
// way, the person moving off does not stop the lift.
int EActionLiftWithRope::Update() {
  EGenericObject* owner = GetOwner();
  EPerson* person = PersonById(m_personId);
  m_elapsed += StepSeconds();
  if (!IsVehicle(owner) || person == nullptr || person->GetEnteredHouse() != nullptr ||
      !IsRescueHelicopter(owner))
    return kAbandonQueue;
  ECarryActionServices* hoist = ECarryActionServices::Get();
  switch (m_state) {
    case 1:
      if (owner->GetDistanceTo(*person) > kMaxDistance) return kAbandonQueue;
      m_elapsed = 0.0f;
      m_state = 2;
      hoist->LowerStretcher(owner, person->GetObjectPosition());
      // Taken in the same Update that enters state 2, which is what RestoreCommand relies on when
      // it tests the state.
      owner->SetCommandable(false);
      return kRunning;
    case 2:
      if (hoist->IsStretcherAtTarget(owner)) m_state = 3;
      return kRunning;
    // The person goes onto the stretcher before its model is updated and before it is raised, so
    // both steps work with the new load. The figure in the world is hidden while the stretcher
    // carries it.
    case 3:
      // Someone lifted out of the water no longer counts as drowning.
      if (person->GetRole() == ROLE_DROWNING) person->SetRole(ROLE_CIVILIAN, false);
      hoist->SetStretcherPerson(owner, person);
      hoist->UpdateStretcherModel(owner);
      person->Hide();
      person->SetInjuredAnimation();
      hoist->RaiseStretcher(owner);
      if (person->IsPhysicsSimulationEnabled()) person->DisablePhysicsSimulation(false);
      m_state = 4;
      return kRunning;
    case 4:
      if (hoist->IsStretcherAtTarget(owner)) m_state = 5;
      return kRunning;
    case 5:
      owner->SetCommandable(true);
      return kFinished;
    default:
      return kRunning;
  }
}

void EActionLiftWithRope::Finish(bool aborted) {
  (void)aborted;
  RestoreCommand(GetOwner(), m_state);
}

void EActionLiftWithRope::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_personId;
}

bool EActionLiftWithRope::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_personId);
  serializer.WriteInt(m_state);
  serializer.WriteFloat(m_elapsed);
  return !serializer.Failed();
}

// Values are read purely by position, so this order must match SerializeTo: person, state, elapsed
// time.
bool EActionLiftWithRope::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_personId);
  serializer.ReadInt(&m_state);
  serializer.ReadFloat(&m_elapsed);
  return !serializer.Failed();
}

// ===== EActionLetDownOnRope =====

bool EActionLetDownOnRope::Init(EGenericObject* owner, float x, float y, float z) {
  if (!SetOwner(owner)) return false;
  m_target = OstVector_cl(x, y, z);
  m_state = 1;
  m_elapsed = 0.0f;
  return true;
}

// Lowers the stretcher to the target point, sets the person down, then raises and hides it. Unlike
// the lift, the distance is tested on each step, so flying off abandons the action even while the
// empty stretcher is going up.
int EActionLetDownOnRope::Update() {
  EGenericObject* owner = GetOwner();
  m_elapsed += StepSeconds();
  if (owner == nullptr) return kAbandonQueue;
  const OstVector_cl& p = owner->GetObjectPosition();
  const float dx = p.x - m_target.x;
  const float dy = p.y - m_target.y;
  // Compares squares, which saves the root: offsets of 3 and 4 give 25 against the squared limit.
  // Height does not count, as the helicopter hovers above the point.
  if (dx * dx + dy * dy > kMaxDistance * kMaxDistance || !IsRescueHelicopter(owner))
    return kAbandonQueue;
  ECarryActionServices* hoist = ECarryActionServices::Get();
  switch (m_state) {
    case 1:
      hoist->LowerStretcher(owner, m_target);
      owner->SetCommandable(false);
      m_elapsed = 0.0f;
      m_state = 2;
      return kRunning;
    case 2:
      if (hoist->IsStretcherAtTarget(owner)) m_state = 3;
      return kRunning;
    case 3: {
      // The passenger is looked up only here, so the action needs no person ID of its own and the
      // later states work with an empty stretcher. With nobody aboard the action is abandoned, and
      // Finish returns the command.
      EPerson* person = PersonById(hoist->GetStretcherPersonId(owner));
      if (person == nullptr) return kAbandonQueue;
      person->Show();
      person->SetPositionOffset(0.0f);
      person->SetPlacement(PLACEMENT_CUSTOM_PLACEMENT);
      OstVector_cl point = m_target;
      OstMatrix3x3_cl rotation = owner->GetObjectRotation();
      person->ComputePlacement(point, rotation);
      // Takes the helicopter's rotation directly, not the local one handed to ComputePlacement, so
      // the person faces the way the helicopter does.
      person->SetRotation(owner->GetObjectRotation());
      // Where the search leaves the point (the point itself when nothing
      // is free).
      EObjectRouteServices::Get()->FindFreePosition(person, point, kFreeRadius, 0.5f, 0);
      person->SetPosition(point);
      // Emptied only after the person stands in the world again, and before the model update, so
      // that the stretcher goes up without a passenger.
      hoist->SetStretcherPerson(owner, nullptr);
      hoist->UpdateStretcherModel(owner);
      hoist->RaiseStretcher(owner);
      m_state = 4;
      return kRunning;
    }
    case 4:
      if (hoist->IsStretcherAtTarget(owner)) m_state = 5;
      return kRunning;
    case 5:
      hoist->HideStretcher(owner);
      owner->SetCommandable(true);
      return kFinished;
    default:
      return kRunning;
  }
}

void EActionLetDownOnRope::Finish(bool aborted) {
  (void)aborted;
  RestoreCommand(GetOwner(), m_state);
}

bool EActionLetDownOnRope::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_state);
  serializer.WriteFloat(m_elapsed);
  serializer.WriteVector(m_target);
  return !serializer.Failed();
}

bool EActionLetDownOnRope::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_state);
  serializer.ReadFloat(&m_elapsed);
  serializer.ReadVector(&m_target);
  return !serializer.Failed();
}

// ===== EActionLiftWithCrane =====

EActionLiftWithCrane::EActionLiftWithCrane() {
  SetInterruptible(false);
}

// m_liftPoint is not set here; state 2 fills it before state 3 reads it. A signal ID of -1 means
// there is no buoy to remove.
bool EActionLiftWithCrane::Init(EGenericObject* owner, EGenericObject* target) {
  if (!SetOwner(owner) || target == nullptr) return false;
  m_targetId = target->GetID();
  m_state = 0;
  m_signalId = -1;
  m_underWater = false;
  m_splashPlayed = false;
  m_surfaceHeight = 0.0f;
  return true;
}

// The normal course is states 0 to 3: prepare, move the arm, hook, raise. States 4 to 6 put the
// crane away after a failure: 4 sets down a load, 5 retracts the boom and 6 parks it. That course
// also ends as finished, not abandoned.
int EActionLiftWithCrane::Update() {
  EGenericObject* owner = GetOwner();
  EGenericObject* target = GameObject(m_targetId);
  if (target == nullptr || owner == nullptr ||
      EObjectVehicleServices::Get()->GetVehicleType(owner) != VT_THW_FGRR_BKF)
    return kAbandonQueue;
  ECarryActionServices* crane = ECarryActionServices::Get();
  switch (m_state) {
    case 0:
      if (crane->GetLoad(owner) != nullptr || !crane->CanReachTarget(owner, target))
        return kAbandonQueue;
      if (!crane->IsCraneInstalled(owner)) {
        // The state stays 0, so once the pushed installation is over, the load and the reach are
        // checked again before the lift goes on.
        owner->PushActionInstall(ACTION_INSERT, owner);
        return kRunning;
      }
      m_state = 1;
      // A signal object only marks the place of something sunken. Its ID is kept for removal later
      // and m_targetId switches to the sunken object, which the next Update looks up; the local
      // target still points to the signal, so nothing more is done with it in this step. If the
      // search gives -1, the underwater flag stays off.
      if (strcasecmp(target->GetName().GetText(), "fgrr_signal") == 0) {
        m_signalId = m_targetId;
        m_targetId = crane->FindSunkenObject(target->GetObjectPosition(), m_surfaceHeight);
        if (m_targetId != -1) m_underWater = true;
        ScriptLog("LIFTWIHCRANE: Underwater Object ID: %d", m_targetId);
      }
      return kRunning;
    case 1:
      if (crane->MoveArmAbove(owner, target, m_underWater)) m_state = 2;
      return kRunning;
    case 2: {
      // Tested on each step of lowering the hook, so a target that becomes blocked in the meantime
      // is not hooked.
      if ((target->GetObjectFlags() & OF_BLOCKED) != 0) return kAbandonQueue;
      EObjectRouteServices::Get()->UpdateObject(target);
      const OstVector_cl hook = crane->GetHookPoint(owner, target, 1);
      if (!crane->LowerHook(owner, hook.z)) return kRunning;
      // Nothing hangs on the hook yet, so a failure here skips state 4, which would lower a load.
      // A failure in state 3 has to pass through it.
      if (crane->HasCraneFailed(owner)) {
        m_state = 5;
        return kRunning;
      }
      crane->SetHookedObject(owner, target);
      if (IsFreeplay()) crane->OnObjectLifted(target);
      m_state = 3;
      if (m_underWater) {
        // The buoy may already be gone, so it is looked up first. Clearing the ID afterwards marks
        // it as dealt with.
        if (EGenericObject* buoy = GameObject(m_signalId))
          buoy->PushActionDeleteOwner(ACTION_NEWLIST);
        m_signalId = -1;
        // Only the height of this point is used when raising. Under water it is measured from the
        // vehicle's own position, otherwise from the hook point.
        m_liftPoint = owner->GetObjectPosition();
        m_liftPoint.z += kUnderWaterLift;
      } else {
        m_liftPoint = crane->GetHookPoint(owner, target, 2);
      }
      return kRunning;
    }
    case 3:
      if (crane->RaiseHook(owner, m_liftPoint.z)) {
        if (crane->HasCraneFailed(owner)) {
          m_state = 4;
          return kRunning;
        }
        ScriptLog("LiftWithCrane: Action Done.");
        return kFinished;
      }
      // Plays the splash once, when the load comes within kSplashDepth of the surface: with the
      // surface at 100 and a depth of 5, from height 95 on.
      if (m_underWater && !m_splashPlayed) {
        EGenericObject* hooked = crane->GetLoad(owner);
        if (hooked != nullptr && hooked->GetObjectPosition().z + kSplashDepth >= m_surfaceHeight) {
          m_splashPlayed = true;
          EPersonServices::Get()->CreateEffect("watersplash02", hooked->GetObjectPosition());
        }
      }
      return kRunning;
    case 4:
      SetInterruptible(false);
      // The load stays hooked until it has been set down completely; only then is the hook cleared
      // and the boom retracted.
      if (crane->LowerLoad(owner)) {
        crane->SetHookedObject(owner, nullptr);
        m_state = 5;
      }
      return kRunning;
    case 5:
      if (crane->RetractBoom(owner)) m_state = 6;
      return kRunning;
    case 6:
      return crane->ParkBoom(owner) ? kFinished : kRunning;
    default:
      return kRunning;
  }
}

void EActionLiftWithCrane::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  // After a signal has been resolved, this is the ID of the sunken object, not of the signal first
  // given to Init.
  callback.Parameters[0].iValue = m_targetId;
}

// The signal ID and surface height are saved as well, so a lift resumed under water can still
// remove the buoy and time its splash. The splash flag keeps the effect from playing twice.
bool EActionLiftWithCrane::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_targetId);
  serializer.WriteInt(m_state);
  serializer.WriteInt(m_signalId);
  serializer.WriteBool(m_underWater);
  serializer.WriteBool(m_splashPlayed);
  serializer.WriteFloat(m_surfaceHeight);
  serializer.WriteVector(m_liftPoint);
  return !serializer.Failed();
}

bool EActionLiftWithCrane::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_targetId);
  serializer.ReadInt(&m_state);
  serializer.ReadInt(&m_signalId);
  serializer.ReadBool(&m_underWater);
  serializer.ReadBool(&m_splashPlayed);
  serializer.ReadFloat(&m_surfaceHeight);
  serializer.ReadVector(&m_liftPoint);
  return !serializer.Failed();
}
