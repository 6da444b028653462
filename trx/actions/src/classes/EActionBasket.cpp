/*
 * Works the basket of a ladder vehicle through four actions that share the ladder pose, the moving
 * flag and the basket person, all held by EObjectVehicleServices. Entering puts a person into the
 * basket and queues the raising on the vehicle. Raising and lowering are state machines that move
 * the ladder by a fixed step per Update, and lowering ends by setting the person down at the base.
 * Packing up plays the folding animations and then releases the building the ladder was aimed at.
 * The state numbers are saved, so a loaded action goes on from the phase it had reached.
 */
#include "actions/classes/EActionBasket.h"

#include "actions/base/ActionRegistry.h"
#include "baselib/console/BLConsole.h"
#include "classes/ExtinguishSupport.h"
#include "classes/LadderActionSupport.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <cmath>

using namespace extinguish_actions;
using namespace ladder_actions;
using vehicle_actions::GameObject;
using vehicle_actions::StepSeconds;

namespace {

const ActionClassRegistration<EActionEnterBasket> kEnterBasket("EActionEnterBasket");
const ActionClassRegistration<EActionBasketUp> kBasketUp("EActionBasketUp");
const ActionClassRegistration<EActionBasketDown> kBasketDown("EActionBasketDown");
const ActionClassRegistration<EActionDeinstall> kDeinstall("EActionDeinstall");

constexpr int kTargetEntryWindow = 19;
constexpr int kTargetBasketBase = 16;
// The aim lies this far above the window point.
constexpr float kWindowRaise = 25.0f;
// The base stands this much farther out than the ladder's own length
// counts from.
constexpr float kBaseAllowance = 40.0f;
// The three steps are applied once per Update and are not scaled by time, so the ladder's speed
// follows the Update rate.
constexpr float kExtendStep = 2.0f;
constexpr float kPitchStep = 1.0f;
constexpr float kTurnStep = 2.0f;
// The extension the basket goes down to before it turns back.
constexpr float kRestStartExtension = 30.0f;
constexpr float kFreeSearchRadius = 100.0f;
constexpr float kFreeMargin = 0.5f;

EOpenHouse* AsOpenHouse(EGenericObject* object) {
  return dynamic_cast<EOpenHouse*>(object);
}

}  // namespace

// --- Entering the basket ---

bool EActionEnterBasket::Init(EGenericObject* owner, EActor* ladder) {
  if (!SetOwner(owner) || ladder == nullptr) return false;
  // The vehicle is kept as an id and looked up again in each Update, so no pointer is held while
  // the action waits; a lookup that gives null ends the queue.
  m_vehicleId = ladder->GetID();
  return true;
}

// Waits while the vehicle is busy or its ladder moves, then boards in a single Update. The
// distance and the free place are checked only after the waiting, because the basket may have
// moved or been taken in the meantime.
int EActionEnterBasket::Update() {
  EGenericObject* vehicle = GameObject(m_vehicleId);
  auto* person = dynamic_cast<EPerson*>(GetOwner());
  if (vehicle == nullptr || person == nullptr) return kAbandonQueue;
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  if (!vehicle->IsIdle()) return kRunning;
  if (vehicles->IsWrecked(vehicle)) return kAbandonQueue;
  if (vehicles->IsLadderMoving(vehicle)) return kRunning;
  const OstVector_cl basket = PartPosition(*vehicle, "basket");
  const OstVector_cl& at = person->GetObjectPosition();
  // Only x and y count, so the height between person and basket plays no part in the reach. A
  // basket that already holds somebody is refused.
  if (std::hypot(basket.x - at.x, basket.y - at.y) > kReach ||
      vehicles->GetBasketPerson(vehicle) != nullptr)
    return kAbandonQueue;
  // Someone who boards from inside a house leaves it here. The companion has to leave it too, or
  // would stay recorded as inside; a carried person is looked up first, and a led one only when
  // nobody is carried.
  if (person->GetEnteredHouse() != nullptr) {
    person->SetEnteredHouse(nullptr);
    EScene* scene = EScene::GetInstance();
    const int otherId = person->GetCarriedPersonId() != -1 ? person->GetCarriedPersonId()
                                                           : person->GetLedPersonId();
    auto* other = scene != nullptr && otherId != -1
                      ? dynamic_cast<EPerson*>(scene->GetPerson(otherId))
                      : nullptr;
    if (other != nullptr) other->SetEnteredHouse(nullptr);
  }
  // Must come before the raising runs: EActionBasketUp opens the target house only if it finds a
  // basket person at its last step.
  vehicles->SetBasketPerson(vehicle, person);
  person->SetPlacement(PLACEMENT_NONE);
  person->SetVehicle(vehicle);
  // Goes into the vehicle's queue, not the person's, since the raising expects the vehicle as its
  // owner.
  vehicle->PushActionBasketUp(ACTION_APPEND);
  return kFinished;
}

void EActionEnterBasket::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_vehicleId;
}

bool EActionEnterBasket::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_vehicleId);
  return !serializer.Failed();
}

bool EActionEnterBasket::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int id = -1;
  serializer.ReadInt(&id);
  if (serializer.Failed()) return false;
  m_vehicleId = id;
  return true;
}

// --- Raising the basket ---

EActionBasketUp::~EActionBasketUp() {
  // The winch sound is a loop, so it has to be stopped here when the action goes away in the
  // middle of a movement.
  StopSound(m_sound);
}

bool EActionBasketUp::SetOwner(EGenericObject* owner) {
  if (!EAction::SetOwner(owner)) return false;
  // The values set here are the complete plan when the vehicle has no target building. From a
  // ladder at rest that means extension 0 to 30 in 15 steps of 2, pitch 0 to -30 in 30 steps of 1,
  // no turn, then extension 30 to 50 in 10 more steps.
  m_state = 0;
  m_targetTurn = 0.0f;
  m_sound = 0;
  m_prepare = true;
  m_targetPitch = -30.0f;
  m_targetExtension = 50.0f;
  m_startExtension = 30.0f;
  return true;
}

// Works out pitch, turn and extension from the ladder's base to the target building's entry
// window. Without a target building the defaults from SetOwner stay, and only the winch sound is
// started.
void EActionBasketUp::Prepare(EGenericObject& vehicle) {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  if (EGenericObject* building = vehicles->GetLadderTargetBuilding(&vehicle)) {
    OstVector_cl aim = building->GetApproachPoint(&vehicle, kTargetEntryWindow, 0, 0);
    OstVector_cl hit;
    // If the trace from the base reports a hit, the hit point replaces the window point, and the
    // raise is added afterwards in both cases.
    if (TraceFromBase(vehicle, aim, hit)) aim = hit;
    aim.z += kWindowRaise;
    const OstVector_cl base = PartPosition(vehicle, "base");
    const OstVector_cl d = aim - base;
    const OstVector_cl v = base - vehicle.GetObjectPosition();
    // The distance from the vehicle's position to the base, less the allowance, is taken off the
    // way to the aim. With an aim 300 from the base and a base 100 from the vehicle, the ladder
    // needs 300 - (100 - 40) = 240.
    const float needed = d.GetLength() - (v.GetLength() - kBaseAllowance);
    m_targetPitch = PitchTowards(d);
    float turn = TurnTowards(d, vehicle);
    // Brings the angle into the range above -180 up to 180 so that the ladder takes the shorter
    // way round: 270 becomes -90, and -180 becomes 180.
    if (turn > 180.0f) turn -= 360.0f;
    if (turn <= -180.0f) turn += 360.0f;
    m_targetTurn = turn;
    const float maxExtension = vehicles->GetLadderMaxExtension(&vehicle);
    // A window beyond the ladder's reach is no failure; the ladder then goes out to its maximum
    // and stops there.
    m_targetExtension = needed < maxExtension ? needed : maxExtension;
  }
  StopSound(m_sound);
  m_sound = PlayLooping(kWinchSound, vehicle.GetObjectPosition());
}

int EActionBasketUp::Update() {
  EGenericObject* vehicle = GetOwner();
  if (vehicle == nullptr) return kAbandonQueue;
  // Runs once, in the first Update. The flag is saved with the targets, so an action loaded in
  // mid-movement keeps its targets and does not compute them anew.
  if (m_prepare) {
    m_prepare = false;
    Prepare(*vehicle);
  }
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  const EObjectVehicleServices::LadderPose pose = vehicles->GetLadderPose(vehicle);
  switch (m_state) {
    case 0:
      // Stays set until state 3 is done, which keeps EActionEnterBasket waiting for the whole
      // movement.
      vehicles->SetLadderMoving(vehicle, true);
      if (pose.extension < m_startExtension) {
        vehicles->ExtendLadder(vehicle, kExtendStep);
      } else {
        m_state = 1;
      }
      break;
    case 1:
      // Raising makes the pitch more negative. A target between two steps is passed by less than
      // one step: for -30.5 the ladder goes on from -30 and stops at -31.
      if (pose.pitch > m_targetPitch) {
        vehicles->PitchLadder(vehicle, -kPitchStep);
      } else {
        m_state = 2;
      }
      break;
    case 2:
      // The sign of the target picks the direction. With steps of 2, a target of 45 ends at 46,
      // and a target of 0 with the ladder at 0 meets neither condition and moves straight on to
      // state 3.
      if (m_targetTurn > 0.0f && m_targetTurn > pose.turn) {
        vehicles->TurnLadder(vehicle, kTurnStep);
      } else if (m_targetTurn <= 0.0f && m_targetTurn < pose.turn) {
        vehicles->TurnLadder(vehicle, -kTurnStep);
      } else {
        m_state = 3;
      }
      break;
    case 3:
      if (pose.extension < m_targetExtension) {
        vehicles->ExtendLadder(vehicle, kExtendStep);
        break;
      }
      m_state = 4;
      if (EGenericObject* building = vehicles->GetLadderTargetBuilding(vehicle)) {
        // The house is opened only for a basket with somebody in it; an empty basket still goes up
        // but leaves the house as it was.
        if (vehicles->GetBasketPerson(vehicle) != nullptr) {
          if (EOpenHouse* house = AsOpenHouse(building)) {
            house->Open();
            house->SetBasketUp(true);
          }
        }
      }
      // The moving flag is cleared only now that the last extension step is done, together with
      // marking the basket as up. The action itself finishes one Update later, in state 4.
      vehicles->SetLadderMoving(vehicle, false);
      vehicles->SetBasketUp(vehicle, true);
      break;
    case 4:
      return kFinished;
    // SerializeFrom takes the state number as it was read, so a value outside 0 to 4 ends up here.
    default:
      return kAbandonQueue;
  }
  return kRunning;
}

void EActionBasketUp::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_state;
}

bool EActionBasketUp::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_state);
  serializer.WriteBool(m_prepare);
  WriteLadderTargets(serializer,
                     {m_targetPitch, m_targetTurn, m_targetExtension, m_startExtension});
  serializer.WriteInt(m_sound);
  return !serializer.Failed();
}

bool EActionBasketUp::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int state = 0;
  bool prepare = false;
  LadderTargets targets;
  int sound = 0;
  serializer.ReadInt(&state);
  serializer.ReadBool(&prepare);
  ReadLadderTargets(serializer, targets);
  serializer.ReadInt(&sound);
  // Everything is read into locals first, so a failed read leaves this class's fields as they
  // were.
  if (serializer.Failed()) return false;
  m_state = state;
  m_prepare = prepare;
  m_targetPitch = targets.pitch;
  m_targetTurn = targets.turn;
  m_targetExtension = targets.extension;
  m_startExtension = targets.startExtension;
  RestartWinch(m_sound, GetOwner(), sound);
  return true;
}

// --- Lowering the basket ---

EActionBasketDown::~EActionBasketDown() {
  StopSound(m_sound);
}

// The point is where the person walks after getting out. It is used only when the person, not the
// vehicle, owns the action.
bool EActionBasketDown::Init(EGenericObject* owner, float x, float y, float z) {
  if (!SetOwner(owner)) return false;
  m_state = 0;
  m_sound = 0;
  m_prepare = true;
  m_walkTarget = OstVector_cl(x, y, z);
  return true;
}

// Sets the basket person down near the ladder's base, together with anyone they lead. An empty
// basket and a successful unloading both return kRunning, so the caller moves on to state 4; only
// a missing free position ends the queue, and the person then stays in the basket.
int EActionBasketDown::Unload(EGenericObject& vehicle) {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  auto* person = dynamic_cast<EPerson*>(vehicles->GetBasketPerson(&vehicle));
  if (person == nullptr) return kRunning;
  OstVector_cl point = vehicle.GetApproachPoint(person, kTargetBasketBase, 0, 0);
  if (!EObjectRouteServices::Get()->FindFreePosition(person, point, kFreeSearchRadius, kFreeMargin,
                                                     0)) {
    BLGetConsole()->PrintLog("?no position found to remove person from DLK");
    return kAbandonQueue;
  }
  person->SetPlacement(PLACEMENT_CUSTOM_PLACEMENT);
  person->SetPosition(point);
  person->SetVehicle(nullptr);
  // A person who ordered the lowering walks on to the chosen point. When the vehicle owns the
  // action, the person just stays at the base.
  if (person == GetOwner()) person->PushActionMoveToPosition(ACTION_APPEND, m_walkTarget, false);
  if (EGenericObject* led = person->GetLedPerson()) {
    const OstMatrix3x3_cl& rotation = person->GetObjectRotation();
    OstVector_cl offset;
    // The link offset is relative to the leading person, so it is turned by that person's rotation
    // before it is added to the new position; otherwise the led one would stand on the wrong side
    // whenever the pair is not facing along the axes.
    led->GetLinkOffset(offset);
    led->SetRotation(rotation);
    led->SetPosition(point + rotation * offset);
    led->SetPlacement(PLACEMENT_CUSTOM_PLACEMENT);
    if (led->IsSelected()) {
      if (OstMeshBufferObject_cl* ring = led->GetUpperRing()) ring->SetPosition(point);
      if (OstMeshBufferObject_cl* ring = led->GetLowerRing()) ring->SetPosition(point);
    }
  }
  vehicles->SetBasketPerson(&vehicle, nullptr);
  return kRunning;
}

int EActionBasketDown::Update() {
  EGenericObject* owner = GetOwner();
  // The action may belong to the person in the basket or to the vehicle itself; both cases lead to
  // the same ladder. A person without a vehicle, or with one that is not a ladder, finishes at
  // once.
  EGenericObject* vehicle =
      owner != nullptr && owner->GetType() == ACTOR_PERSON ? VehicleOf(owner) : owner;
  if (vehicle == nullptr || !IsLadder(vehicle)) return kFinished;
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  if (m_prepare) {
    m_prepare = false;
    StopSound(m_sound);
    m_sound = PlayLooping(kWinchSound, vehicle->GetObjectPosition());
  }
  const EObjectVehicleServices::LadderPose pose = vehicles->GetLadderPose(vehicle);
  EGenericObject* building = vehicles->GetLadderTargetBuilding(vehicle);
  switch (m_state) {
    // The calls above the extension test run again on each Update until the extension is down to
    // 30, so anything added here has to bear being repeated.
    case 0: {
      if (EOpenHouse* house = AsOpenHouse(building)) house->SetBasketUp(false);
      vehicles->SetLadderMoving(vehicle, true);
      vehicles->SetBasketUp(vehicle, false);
      vehicles->SetLadderCannonOn(vehicle, false);
      auto* person = dynamic_cast<EPerson*>(vehicles->GetBasketPerson(vehicle));
      // The person's action list is renewed only when the vehicle owns the lowering. If the person
      // owned it, the new list would be put on the very owner this action is running for.
      if (building == nullptr && person != nullptr && owner == vehicle) {
        person->SetIdleAnimation();
        person->PushActionWait(ACTION_NEWLIST, 0.0f);
      }
      if (person != nullptr) person->SetEnteredHouse(nullptr);
      // The ladder comes in by two stages: down to 30 here, then turn and pitch go back to 0, and
      // state 3 takes in the rest. From 50 that makes 10 steps here and 15 there.
      if (pose.extension > kRestStartExtension) {
        vehicles->ExtendLadder(vehicle, -kExtendStep);
        return kRunning;
      }
      m_state = 1;
      break;
    }
    case 1:
      // Turns move in steps of 2 from 0 and so come back to exactly 0.
      if (pose.turn > 0.0f) {
        vehicles->TurnLadder(vehicle, -kTurnStep);
      } else if (pose.turn < 0.0f) {
        vehicles->TurnLadder(vehicle, kTurnStep);
      } else {
        m_state = 2;
      }
      break;
    case 2:
      if (pose.pitch < 0.0f) {
        vehicles->PitchLadder(vehicle, kPitchStep);
      } else {
        m_state = 3;
      }
      break;
    case 3: {
      if (pose.extension > 0.0f) {
        vehicles->ExtendLadder(vehicle, -kExtendStep);
        return kRunning;
      }
      // Cleared before unloading, so the ladder does not stay marked as moving when no free
      // position is found.
      vehicles->SetLadderMoving(vehicle, false);
      const int result = Unload(*vehicle);
      if (result != kRunning) return result;
      m_state = 4;
      break;
    }
    case 4:
      return kFinished;
    default:
      return kAbandonQueue;
  }
  return kRunning;
}

bool EActionBasketDown::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_state);
  serializer.WriteInt(m_sound);
  serializer.WriteBool(m_prepare);
  serializer.WriteVector(m_walkTarget);
  return !serializer.Failed();
}

bool EActionBasketDown::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int state = 0;
  int sound = 0;
  bool prepare = false;
  OstVector_cl walk;
  serializer.ReadInt(&state);
  serializer.ReadInt(&sound);
  serializer.ReadBool(&prepare);
  serializer.ReadVector(&walk);
  if (serializer.Failed()) return false;
  m_state = state;
  m_prepare = prepare;
  m_walkTarget = walk;
  RestartWinch(m_sound, GetOwner(), sound);
  return true;
}

// --- Packing up ---

bool EActionDeinstall::SetOwner(EGenericObject* owner) {
  if (!EAction::SetOwner(owner)) return false;
  m_state = 0;
  m_elapsedSec = 0.0f;
  return true;
}

// Packs up two kinds of vehicle. The crane vehicle only folds its supports; the ladder vehicle
// first plays the basket animation, then draws in its supports, and only then counts as no longer
// installed. Other types abandon the queue.
int EActionDeinstall::Update() {
  EGenericObject* vehicle = GetOwner();
  if (vehicle == nullptr) return kAbandonQueue;
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  const VehicleType type = vehicles->GetVehicleType(vehicle);
  if (type == VT_THW_FGRR_BKF) {
    if (!vehicles->AreCraneSupportsOut(vehicle)) return kFinished;
    if (m_state == 0) {
      // Set before the animation starts, so that the supports are not left half folded by another
      // order.
      SetInterruptible(false);
      vehicle->SetAnimation("supports_in", true, false);
      m_state = 1;
      return kRunning;
    }
    if (!vehicle->IsAnimationFinished()) return kRunning;
    // The flag changes only when the animation has ended; until then the supports count as being
    // out.
    vehicles->SetCraneSupportsOut(vehicle, false);
    return kFinished;
  }
  if (type != VT_FIREFIGHTERS_DLK) return kAbandonQueue;
  m_elapsedSec += StepSeconds();
  if (!vehicles->IsLadderInstalled(vehicle)) return kFinished;
  EGenericObject* basket = vehicles->GetLadderPart(vehicle, "basket");
  switch (m_state) {
    case 0:
      if (basket != nullptr) basket->SetAnimation("dlk_basket_up", true, false);
      if (EGenericObject* cannon = vehicles->GetLadderPart(vehicle, "cannon"))
        cannon->SetAnimation("dlk_basket_up", true, false);
      m_elapsedSec = 0.0f;
      m_state = 1;
      return kRunning;
    case 1:
      // Only the basket's animation is waited for, not the cannon's. Without a basket part there
      // is nothing to wait for, and the next state follows at once.
      if (basket == nullptr || basket->IsAnimationFinished()) m_state = 2;
      return kRunning;
    case 2:
      vehicle->SetAnimation("dlk_support_in", true, false);
      m_elapsedSec = 0.0f;
      m_state = 3;
      return kRunning;
    case 3: {
      if (!vehicle->IsAnimationFinished()) return kRunning;
      vehicles->SetLadderInstalled(vehicle, false);
      // The house has to be told before the target building is cleared below, because it is found
      // through that very entry.
      if (EOpenHouse* house = AsOpenHouse(vehicles->GetLadderTargetBuilding(vehicle)))
        house->SetInstallation(false);
      vehicles->SetLadderTargetBuilding(vehicle, nullptr);
      // The setting up shifted the basket's trace box; its model's box
      // again.
      OstBaseEntity_cl* entity = basket != nullptr ? basket->GetEntity() : nullptr;
      if (entity != nullptr && entity->GetModel() != nullptr)
        entity->SetCustomTraceBBox(entity->GetModel()->GetModelBoundingBox());
      return kFinished;
    }
    default:
      return kAbandonQueue;
  }
}

bool EActionDeinstall::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_state);
  serializer.WriteFloat(m_elapsedSec);
  return !serializer.Failed();
}

bool EActionDeinstall::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int state = 0;
  float elapsed = 0.0f;
  serializer.ReadInt(&state);
  serializer.ReadFloat(&elapsed);
  if (serializer.Failed()) return false;
  m_state = state;
  m_elapsedSec = elapsed;
  return true;
}
