/*
 * Swings a vehicle's ladder towards a target one joint at a time: pull in, pitch, turn, extend.
 * The first Update finishes at once if the ladder already stands well enough; otherwise a looping
 * winch sound starts and m_state walks through the stages, moving a joint by a small amount per
 * step. The joint targets are computed once, after the ladder is pulled in, because they are
 * measured from the basket's place at that moment. The remaining actions each do their work in one
 * step: switching the basket's cannon, and the water of a water cannon vehicle.
 */
#include "actions/classes/EActionTurnBase.h"

#include "actions/base/ActionRegistry.h"
#include "classes/ExtinguishSupport.h"
#include "classes/LadderActionSupport.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "world/serializer/ESerializer.h"

#include <cmath>

using namespace extinguish_actions;
using namespace ladder_actions;
using vehicle_actions::GameObject;

namespace {

const ActionClassRegistration<EActionTurnBase> kTurnBase("EActionTurnBase");
const ActionClassRegistration<EActionUseCannon> kUseCannon("EActionUseCannon");
const ActionClassRegistration<EActionStopUseCannon> kStopUseCannon("EActionStopUseCannon");
const ActionClassRegistration<EActionWaterOn> kWaterOn("EActionWaterOn");
const ActionClassRegistration<EActionWaterOff> kWaterOff("EActionWaterOff");

// The cannon's reach beyond the basket, and the shorter one for an aim far
// below the basket (kLowAim or more under it).
constexpr float kReach = 230.0f;
constexpr float kLowReach = 130.0f;
constexpr float kLowAim = -100.0f;
constexpr float kLowPitch = -30.0f;
// The aim is raised by this over the point the trace gives.
constexpr float kAimRaise = 90.0f;
// Per-step moves of the ladder.
constexpr float kExtendStep = 2.0f;
constexpr float kPitchStep = 1.0f;
constexpr float kTurnStep = 2.0f;
// A joint within this of its target counts as there.
constexpr float kArrived = 2.0f;
// Within these the ladder does not move at all.
constexpr float kStillPitch = 5.0f;
constexpr float kStillTurn = 10.0f;
constexpr float kStillDeficit = 50.0f;

bool IsHouseOrOpenHouse(const EGenericObject& object) {
  return object.GetType() == ACTOR_OPEN_HOUSE || object.GetType() == ACTOR_HOUSE;
}

}  // namespace

// The winch sound loops, so it has to be stopped when the action goes away, whichever way it
// ended.
EActionTurnBase::~EActionTurnBase() {
  StopSound(m_sound);
}

bool EActionTurnBase::Init(EGenericObject* owner, EActor* target) {
  if (!SetOwner(owner) || target == nullptr) return false;
  m_targetId = target->GetID();
  // The joint targets set here are just starting values; ComputeTargets replaces them when the
  // retract stage is over. m_startExtension is the length the ladder is pulled in to before it
  // pitches and turns.
  m_state = kRetract;
  m_recompute = false;
  m_targetTurn = 0.0f;
  m_targetExtension = 0.0f;
  m_started = false;
  m_sound = 0;
  m_targetPitch = -30.0f;
  m_startExtension = 30.0f;
  return true;
}

// Finds the point to aim at and how much ladder length is missing. NeedsTurning passes forTargets
// as false, ComputeTargets as true; then a house counts as a building target only while it burns,
// and the trace goes to the raised point.
bool EActionTurnBase::ComputeAim(EGenericObject& target, EGenericObject& vehicle, bool forTargets,
                                 Aim& aim) const {
  const bool building = IsHouseOrOpenHouse(target) && (!forTargets || target.IsBurning());
  aim.point = building ? target.GetApproachPoint(&vehicle, kTargetDlkExtinguish, 0, 0)
                       : target.GetApproachPoint(nullptr, kTargetExtinguish, 0, 0);
  OstVector_cl hit;
  if (forTargets) {
    if (TraceFromBase(vehicle, aim.point + OstVector_cl(0.0f, 0.0f, kAimRaise), hit))
      aim.point = hit + OstVector_cl(0.0f, 0.0f, kAimRaise);
  } else {
    if (TraceFromBase(vehicle, aim.point, hit)) aim.point = hit;
    aim.point.z += kAimRaise;
  }
  const OstVector_cl base = PartPosition(vehicle, "base");
  const OstVector_cl basket = PartPosition(vehicle, "basket");
  aim.fromBase = aim.point - base;
  // With the basket at height 300, a point at 250 is 50 below and counts as high, while one at 180
  // is 120 below and gets the shorter reach.
  aim.high = aim.point.z - basket.z > kLowAim;
  const float reach = aim.high ? kReach : kLowReach;
  // The length missing after the cannon's reach and the present distance from base to basket. An
  // aim 900 from the base with the basket 500 out gives 900 - (230 + 500) = 170; a negative value
  // means the target is already in reach.
  aim.deficit = aim.fromBase.GetLength() - (reach + (base - basket).GetLength());
  return true;
}

void EActionTurnBase::AimAngles(const Aim& aim, EGenericObject& vehicle, float& pitch,
                                float& turn) const {
  pitch = aim.high ? PitchTowards(aim.fromBase) : kLowPitch;
  // The turn is first brought into -180 to 180, then shifted by a full circle if that lies nearer
  // to the ladder's present turn.
  turn = TurnTowards(aim.fromBase, vehicle);
  if (turn > 180.0f) turn -= 360.0f;
  if (turn < -180.0f) turn += 360.0f;
  // Keep turning the way the ladder stands rather than back across 180.
  const float current = EObjectVehicleServices::Get()->GetLadderPose(&vehicle).turn;
  // With the ladder at 170 and an aim at -170 the target becomes 190, so the ladder moves on by 20
  // instead of back by 340. The result may thus lie outside -180 to 180.
  if (std::fabs(turn - current) > 180.0f) turn += current > turn ? 360.0f : -360.0f;
}

// Decides on the first step whether moving is worth it. The ladder stays put if pitch, turn and
// missing length are all within their limits, or if it is fully out and still too short.
bool EActionTurnBase::NeedsTurning(EGenericObject* target, EGenericObject* vehicle) const {
  if (target == nullptr || vehicle == nullptr) return true;
  Aim aim;
  ComputeAim(*target, *vehicle, false, aim);
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  const float maxExtension = vehicles->GetLadderMaxExtension(vehicle);
  // Capped, because the ladder can give no more than its full extension.
  const float deficit = aim.deficit < maxExtension ? aim.deficit : maxExtension;
  float pitch = 0.0f;
  float turn = 0.0f;
  AimAngles(aim, *vehicle, pitch, turn);
  const EObjectVehicleServices::LadderPose pose = vehicles->GetLadderPose(vehicle);
  if (std::fabs(pitch - pose.pitch) < kStillPitch && std::fabs(turn - pose.turn) < kStillTurn &&
      std::fabs(deficit) < kStillDeficit)
    return false;
  // Fully out and still short: nothing gets better by moving.
  return !(pose.extension == maxExtension && deficit > 0.0f);
}

// Sets the joint targets and returns -1 to go on, or a result that ends the action. Call it with
// the ladder pulled in, since the missing length is then used as the extension itself.
int EActionTurnBase::ComputeTargets(EGenericObject& target, EGenericObject& vehicle) {
  Aim aim;
  ComputeAim(target, vehicle, true, aim);
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  // Already in reach, so no joint has to move; the result depends on whether the vehicle has a
  // target building for its ladder.
  if (aim.deficit < 0.0f)
    return vehicles->GetLadderTargetBuilding(&vehicle) != nullptr ? kAbandonQueue : kFinished;
  AimAngles(aim, vehicle, m_targetPitch, m_targetTurn);
  const float maxExtension = vehicles->GetLadderMaxExtension(&vehicle);
  float length = aim.deficit < maxExtension ? aim.deficit : maxExtension;
  // The extension is kept between m_startExtension and the maximum. With a start of 30 and a
  // maximum of 400, a missing length of 170 stays 170, 10 becomes 30 and 600 becomes 400. A low
  // aim keeps the start length.
  if (length < m_startExtension) length = m_startExtension;
  m_targetExtension = aim.high ? length : m_startExtension;
  return -1;
}

int EActionTurnBase::Update() {
  // The target is kept as an id and looked up on each step, so one that has gone ends the action
  // here.
  EGenericObject* target = GameObject(m_targetId);
  EGenericObject* owner = GetOwner();
  EGenericObject* vehicle = VehicleOf(owner);
  if (target == nullptr || owner == nullptr || vehicle == nullptr) return kAbandonQueue;
  if (!m_started) {
    m_started = true;
    if (!NeedsTurning(target, vehicle)) return kFinished;
    StopSound(m_sound);
    m_sound = PlayLooping(kWinchSound, owner->GetObjectPosition());
  }
  // Set when the retract stage ends and handled on the next step, before the pitch stage first
  // reads its target.
  if (m_recompute) {
    m_recompute = false;
    const int ended = ComputeTargets(*target, *vehicle);
    if (ended >= 0) return ended;
  }
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  const EObjectVehicleServices::LadderPose pose = vehicles->GetLadderPose(vehicle);
  switch (m_state) {
    case kRetract:
      // Pulling in comes first so that the ladder pitches and turns while short. One already at or
      // below the start length passes straight on.
      if (pose.extension > m_startExtension) {
        vehicles->ExtendLadder(vehicle, -kExtendStep);
      } else {
        m_state = kPitch;
        m_recompute = true;
      }
      break;
    case kPitch:
      // Reaching a target costs a step of its own: the stage changes now and the next joint starts
      // to move on the following step.
      if (std::fabs(pose.pitch - m_targetPitch) < kArrived) {
        m_state = kTurn;
      } else {
        vehicles->PitchLadder(vehicle, pose.pitch > m_targetPitch ? -kPitchStep : kPitchStep);
      }
      break;
    case kTurn:
      // The tolerance equals the step of 2: from 2 or more away a step cannot pass the target, so
      // the joint does not swing to and fro around it.
      if (std::fabs(pose.turn - m_targetTurn) < kArrived) {
        m_state = kExtend;
      } else {
        vehicles->TurnLadder(vehicle, pose.turn < m_targetTurn ? kTurnStep : -kTurnStep);
      }
      break;
    case kExtend:
      if (std::fabs(pose.extension - m_targetExtension) < kArrived) {
        m_state = kDone;
      } else {
        vehicles->ExtendLadder(vehicle,
                               pose.extension < m_targetExtension ? kExtendStep : -kExtendStep);
      }
      break;
    case kDone:
      return kFinished;
    default:
      return kAbandonQueue;
  }
  return kRunning;
}

void EActionTurnBase::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_targetId;
  callback.Parameters[1].iValue = m_state;
}

bool EActionTurnBase::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_targetId);
  serializer.WriteInt(m_state);
  serializer.WriteBool(m_recompute);
  // The four ladder values go as one group between m_recompute and m_started; SerializeFrom reads
  // them at the same place.
  WriteLadderTargets(serializer,
                     {m_targetPitch, m_targetTurn, m_targetExtension, m_startExtension});
  serializer.WriteBool(m_started);
  serializer.WriteInt(m_sound);
  return !serializer.Failed();
}

bool EActionTurnBase::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int targetId = -1;
  int state = 0;
  bool recompute = false;
  LadderTargets targets;
  bool started = false;
  int sound = 0;
  serializer.ReadInt(&targetId);
  serializer.ReadInt(&state);
  serializer.ReadBool(&recompute);
  ReadLadderTargets(serializer, targets);
  serializer.ReadBool(&started);
  serializer.ReadInt(&sound);
  if (serializer.Failed()) return false;
  // An unknown state is kept: the step ends the action with 2.
  m_targetId = targetId;
  m_state = state;
  m_recompute = recompute;
  m_targetPitch = targets.pitch;
  m_targetTurn = targets.turn;
  m_targetExtension = targets.extension;
  m_startExtension = targets.startExtension;
  m_started = started;
  // The saved sound value goes to RestartWinch together with m_sound and is not simply copied into
  // the member as the others are.
  RestartWinch(m_sound, GetOwner(), sound);
  return true;
}

// --- The basket's cannon ---

int EActionUseCannon::Update() {
  EGenericObject* owner = GetOwner();
  EGenericObject* vehicle = VehicleOf(owner);
  if (owner == nullptr || !HasRole(vehicle)) return kFinished;
  owner->SetAnimation("holdobj2", true, false);
  EObjectVehicleServices::Get()->SetLadderCannonOn(vehicle, true);
  // Here kAbandonQueue is the result after the cannon was switched on, and kFinished the one for
  // an owner or vehicle that does not fit.
  return kAbandonQueue;
}

int EActionStopUseCannon::Update() {
  EGenericObject* owner = GetOwner();
  EGenericObject* vehicle = VehicleOf(owner);
  if (owner == nullptr || !HasRole(vehicle)) return kFinished;
  // The cast is not checked, so this action has to be given a person as its owner.
  static_cast<EPerson*>(owner)->SetIdleAnimation();
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  vehicles->SetLadderCannonOn(vehicle, false);
  vehicles->SetLadderCannonAim(vehicle, OstMatrix3x3_cl());
  // The cannon's rotation is read after its aim was reset, and the person is turned to match it. A
  // vehicle without that part leaves the person's rotation alone.
  if (EGenericObject* cannon = vehicles->GetLadderPart(vehicle, "cannon"))
    owner->SetRotation(cannon->GetObjectRotation());
  return kAbandonQueue;
}

// --- The water cannon vehicle ---

namespace {
// Shared by both water actions. A vehicle of another type, or no owner, drops the queue; a switch
// that was made finishes normally, the reverse of the cannon actions above.
int SwitchWater(EGenericObject* owner, bool on) {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  if (owner == nullptr || vehicles->GetVehicleType(owner) != VT_POLICE_WAW)
    return EAction::kAbandonQueue;
  vehicles->SetWaterOn(owner, on);
  return EAction::kFinished;
}
}  // namespace

int EActionWaterOn::Update() {
  return SwitchWater(GetOwner(), true);
}

int EActionWaterOff::Update() {
  return SwitchWater(GetOwner(), false);
}
