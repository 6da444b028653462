/*
 * Walks a person through the entrance door of an open house, inwards or outwards. Both actions
 * share EActionHouseDoorWalk and run the same chain on each Update: check the distance until it
 * has passed once, get the door open, start the walk once, move a step, and settle at a free spot
 * on arrival. A person in a ladder's basket is instead set inside at once, and a house without a
 * ground entrance is left without a walk. Progress lies in m_opening, m_walking and
 * m_checkDistance, which are saved together with the walk target.
 */
#include "actions/classes/EActionEnterHouse.h"

#include "actions/base/ActionRegistry.h"
#include "actions/classes/EPersonActionServices.h"
#include "baselib/console/BLConsole.h"
#include "classes/HouseActionSupport.h"
#include "classes/PersonActionSupport.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "ostra71/math/OstMath.h"
#include "world/serializer/ESerializer.h"

#include <cmath>

using house_actions::OpenHouseById;

namespace {

const ActionClassRegistration<EActionEnterHouse> kEnterRegistration("EActionEnterHouse");
const ActionClassRegistration<EActionLeaveHouse> kLeaveRegistration("EActionLeaveHouse");

constexpr const char* kDoorClosedText = "ALLM_DOOR_CLOSED";
constexpr const char* kDoorClosedSample = "mod:Audio/FX/Voices/Hints/ALLM_DOOR_CLOSED.wav";
constexpr float kTurnTolerance = 0.01f;
constexpr float kRadiansToDegrees = 57.295776f;

}  // namespace

// --- What both walks share ---

EActionHouseDoorWalk::EActionHouseDoorWalk() {
  SetInterruptible(false);
}

// Accepts only a person as owner and only an open house as target, then resets the progress flags.
// m_walkTarget is not set here; it counts only once StartWalk has set m_walking.
bool EActionHouseDoorWalk::InitWalk(EGenericObject* owner, EGenericObject* house) {
  if (!SetOwner(owner) || house == nullptr) return false;
  if (owner == nullptr || owner->GetType() != ACTOR_PERSON) return false;
  if (house->GetType() != ACTOR_OPEN_HOUSE) return false;
  m_houseId = house->GetID();
  m_opening = false;
  m_walking = false;
  m_checkDistance = true;
  return true;
}

EOpenHouse* EActionHouseDoorWalk::House() const {
  return OpenHouseById(m_houseId);
}

EPerson* EActionHouseDoorWalk::PersonOwner() const {
  EGenericObject* owner = GetOwner();
  return owner != nullptr && owner->GetType() == ACTOR_PERSON ? dynamic_cast<EPerson*>(owner)
                                                              : nullptr;
}

// The person returns to the idle animation whether the walk was completed or broken off.
void EActionHouseDoorWalk::Finish(bool aborted) {
  (void)aborted;
  if (EPerson* person = PersonOwner()) person->SetIdleAnimation();
}

void EActionHouseDoorWalk::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_houseId;
}

// Once the person has been near enough, later steps skip the test, so the walk away from the
// measured point cannot fail it. The owner must not be null; both Update methods check that first.
bool EActionHouseDoorWalk::CheckDistance(const OstVector_cl& point, const char* tooFarMessage) {
  if (!m_checkDistance) return true;
  if (GetOwner()->GetDistanceToPoint(point) > kMaxDoorDistance) {
    BLGetConsole()->PrintLog("%s", tooFarMessage);
    return false;
  }
  m_checkDistance = false;
  return true;
}

// Returns true when the way is clear. It runs on each step, during the walk as well, so a door
// that is no longer passable is opened again before the person moves on.
bool EActionHouseDoorWalk::PassDoor(EOpenHouse& house, bool waitForOpenDoor) {
  EGenericObject* owner = GetOwner();
  const int door = house.GetEntranceDoorID();
  if (!house.IsDoorPassable(door)) {
    owner->SetAnimation("opendoor", true, false);
    house.OpenDoor(door);
    m_opening = true;
  }
  // Whoever opened the door waits for their own animation and the door's. Someone who finds it
  // passable waits for a door still in motion only if waitForOpenDoor is set, which entering does
  // and leaving does not.
  if (m_opening) {
    if (!owner->IsAnimationFinished() || !house.IsDoorAnimationFinished(door)) return false;
  } else if (waitForOpenDoor && !house.IsDoorAnimationFinished(door)) {
    return false;
  }
  m_opening = false;
  return true;
}

// Moves the owner to the point for the search and back again afterwards, whatever the result. The
// search writes the free spot into point.
bool EActionHouseDoorWalk::FindFreeAt(OstVector_cl& point, float radius) {
  EGenericObject* owner = GetOwner();
  const OstVector_cl stood = owner->GetObjectPosition();
  owner->SetPosition(point);
  const bool found = EObjectRouteServices::Get()->FindFreePosition(owner, point, radius,
                                                                   kSearchMargin, kSearchFlags);
  owner->SetPosition(stood);
  return found;
}

// Turns about the vertical axis only, and keeps the turn only if the person finds a free spot in
// the new rotation; the person is then moved to that spot. Otherwise the old rotation comes back.
void EActionHouseDoorWalk::TurnTowards(const OstVector_cl& point) {
  EGenericObject* owner = GetOwner();
  const OstVector_cl& at = owner->GetObjectPosition();
  const float dx = point.x - at.x;
  const float dy = point.y - at.y;
  const float dz = point.z - at.z;
  // This close to the point there is no useful direction to turn to.
  if (std::sqrt(dx * dx + dy * dy + dz * dz) <= kTurnTolerance) return;
  const OstMatrix3x3_cl old = owner->GetObjectRotation();
  OstMatrix3x3_cl facing;
  // For example, a point straight along positive y has dx 0 and gives 90 degrees.
  Ostra::Math.EulerToMatrix(std::atan2(dy, dx) * kRadiansToDegrees, 0.0f, 0.0f, facing);
  owner->SetRotation(facing);
  OstVector_cl free = at;
  if (EObjectRouteServices::Get()->FindFreePosition(owner, free, kTurnSearchRadius, kSearchMargin,
                                                    kSearchFlags)) {
    owner->SetPosition(free);
  } else {
    owner->SetRotation(old);
  }
}

// The target is moved to a free spot near the point before the walk begins. On false nothing has
// been queued and m_walking stays unset, though the person may already have turned; the callers
// then abandon the queue.
bool EActionHouseDoorWalk::StartWalk(const OstVector_cl& point, EGenericObject* recordedHouse) {
  m_walkTarget = point;
  TurnTowards(m_walkTarget);
  if (!FindFreeAt(m_walkTarget, kWalkSearchRadius)) return false;
  EGenericObject* owner = GetOwner();
  // The change of entered house is queued as an action of its own and not made here. Entering
  // passes the house, leaving passes null.
  owner->PushActionUpdateEnteredHouse(ACTION_INSERTAFTERFIRST, m_walkTarget, recordedHouse);
  if (EPerson* person = PersonOwner()) person->SetWalkAnimation(false);
  m_walking = true;
  return true;
}

bool EActionHouseDoorWalk::WalkStep() {
  EGenericObject* owner = GetOwner();
  // The fallback of 20 keeps a zero or negative setting from reaching the division below.
  const int ticks = tx_tickspersecond.GetInt() > 0 ? tx_tickspersecond.GetInt() : 20;
  const OstVector_cl& at = owner->GetObjectPosition();
  // With speed 2, 20 ticks, a step of 0.05 seconds and a factor of 1 this gives 2 * 1000 / 20 *
  // 0.05 = 5 units.
  float step = owner->GetSpeed() * 1000.0f / static_cast<float>(ticks) *
               EObjectGameServices::Get()->GetStepSeconds() * owner->GetSpeedFactor(at);
  // Only the horizontal distance counts. The height stays the same along the way and takes the
  // target's value on the last step.
  OstVector_cl direction(m_walkTarget.x - at.x, m_walkTarget.y - at.y, 0.0f);
  const float distance = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  if (distance > 0.0f) direction = direction * (1.0f / distance);
  OstVector_cl next;
  if (step < distance) {
    next = at + direction * step;
  } else {
    // Setting the exact target instead of overshooting lets the comparison at the end succeed.
    // With 12 units to go and steps of 5, the moves are 5, 5 and 2.
    next = m_walkTarget;
    step = distance;
  }
  owner->SetPosition(next);
  owner->UpdateChildTransforms(direction * step);
  const OstVector_cl& now = owner->GetObjectPosition();
  return now.x == m_walkTarget.x && now.y == m_walkTarget.y && now.z == m_walkTarget.z;
}

// Finishes if there is a free spot at the target. If not, the person goes back to retryPoint, on
// the side they came from, and the queue is abandoned even when a free spot is found there.
int EActionHouseDoorWalk::Arrive(const OstVector_cl& retryPoint, const char* notFreeMessage,
                                 const char* retryFailedMessage) {
  EGenericObject* owner = GetOwner();
  OstVector_cl free = m_walkTarget;
  if (EObjectRouteServices::Get()->FindFreePosition(owner, free, kWalkSearchRadius, kSearchMargin,
                                                    kSearchFlags)) {
    owner->SetPosition(free);
    return kFinished;
  }
  BLGetConsole()->PrintLog("%s", notFreeMessage);
  owner->SetPosition(retryPoint);
  free = retryPoint;
  if (EObjectRouteServices::Get()->FindFreePosition(owner, free, kWalkSearchRadius, kSearchMargin,
                                                    kSearchFlags)) {
    owner->SetPosition(free);
  } else {
    BLGetConsole()->PrintLog("%s", retryFailedMessage);
  }
  owner->SetPlacementDirty(true);
  owner->UpdatePlacement();
  return kAbandonQueue;
}

// --- Entering ---

bool EActionEnterHouse::Init(EGenericObject* owner, EGenericObject* house) {
  return InitWalk(owner, house);
}

void EActionEnterHouse::HintLocked(const EPerson& person) const {
  EPersonActionServices* services = EPersonActionServices::Get();
  // The hint is given only in a running game with a message ticker, and not for a person who holds
  // a fire axe or cannot be commanded.
  if (!EObjectGameServices::Get()->IsGameRunning() || !services->HasMessageTicker()) return;
  if (person.GetEquipment() == EQUIP_FIREAXE || !person.IsCommandable()) return;
  services->AddLocalizedTickerMessage(kDoorClosedText);
  EObjectSoundServices::Get()->PlaySample(kDoorClosedSample, false);
}

int EActionEnterHouse::StepFromBasket(EOpenHouse& house, EPerson& person) {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  // Fetched now because SetVehicle(nullptr) further down cuts the link, while the basket still has
  // to be cleared at the end. The caller has made sure it is not null.
  EGenericObject* ladder = person.GetVehicle();
  if (vehicles->IsLadderMoving(ladder)) return kRunning;
  OstVector_cl inside = house.GetEntrancePosition(false);
  person.PushActionUpdateEnteredHouse(ACTION_INSERTAFTERFIRST, inside, &house);
  const OstVector_cl stood = person.GetObjectPosition();
  // The search runs with the person already standing inside; if it fails, they are put back into
  // the position saved just before.
  person.SetPosition(inside);
  if (!EObjectRouteServices::Get()->FindFreePosition(&person, inside, kWalkSearchRadius,
                                                     kSearchMargin, kSearchFlags)) {
    person.PushActionUpdateEnteredHouse(ACTION_INSERTAFTERFIRST, stood, &house);
    person.SetPosition(stood);
    return kFinished;
  }
  person.SetPosition(inside);
  person.SetPlacement(PLACEMENT_CUSTOM_PLACEMENT);
  person.SetEnteredHouse(&house);
  person.SetVehicle(nullptr);
  // A led person is set beside the leader, with the link offset turned by the leader's rotation. A
  // carried person only has the entered house recorded.
  if (EPerson* linked = ScenePerson(person.GetLedPersonId())) {
    OstVector_cl offset;
    linked->GetLinkOffset(offset);
    linked->SetRotation(person.GetObjectRotation());
    linked->SetPosition(inside + person.GetObjectRotation() * offset);
    linked->SetPlacement(PLACEMENT_CUSTOM_PLACEMENT);
    if (linked->IsSelected()) linked->UpdateMarkerPosition();
    linked->SetEnteredHouse(&house);
  } else if (EPerson* carried = ScenePerson(person.GetCarriedPersonId())) {
    carried->SetEnteredHouse(&house);
  }
  vehicles->SetBasketPerson(ladder, nullptr);
  // Asked after the entered house has been set for the person and any companion, as the
  // counterpart to the closing in EActionLeaveHouse.
  if (!house.IsOpen() && house.HasSquadInside()) house.Open();
  return kFinished;
}

int EActionEnterHouse::Update() {
  EOpenHouse* house = House();
  EPerson* person = PersonOwner();
  if (house == nullptr || person == nullptr) return kAbandonQueue;
  if (!CheckDistance(house->GetEntrancePosition(true),
                     "?ActionEnterHouse: Entrance door is too far away to enter house"))
    return kAbandonQueue;
  // Comes before the lock test, so a locked entrance door does not stop someone who steps in from
  // a ladder.
  if (person->GetVehicle() != nullptr) return StepFromBasket(*house, *person);
  if (house->IsLocked()) {
    HintLocked(*person);
    return kFinished;
  }
  if (!PassDoor(*house, true)) return kRunning;
  if (!m_walking && !StartWalk(house->GetEntrancePosition(false), house)) return kAbandonQueue;
  if (!WalkStep()) return kRunning;
  // The outer entrance point is the way back if there is no room behind the door.
  return Arrive(house->GetEntrancePosition(true),
                "?ActionEnterHouse: No free position found behind entrance door.",
                "?ActionEnterHouse: No free position found before house.");
}

bool EActionEnterHouse::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_houseId);
  serializer.WriteBool(m_opening);
  serializer.WriteBool(m_checkDistance);
  serializer.WriteBool(m_walking);
  serializer.WriteVector(m_walkTarget);
  return !serializer.Failed();
}

bool EActionEnterHouse::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t houseId = -1;
  bool opening = false;
  bool checkDistance = false;
  bool walking = false;
  OstVector_cl target(0.0f, 0.0f, 0.0f);
  serializer.ReadInt(&houseId);
  serializer.ReadBool(&opening);
  serializer.ReadBool(&checkDistance);
  serializer.ReadBool(&walking);
  serializer.ReadVector(&target);
  // The fields are assigned only after every read has succeeded, so a broken save does not leave
  // them half filled.
  if (serializer.Failed()) return false;
  m_houseId = houseId;
  m_opening = opening;
  m_checkDistance = checkDistance;
  m_walking = walking;
  m_walkTarget = target;
  return true;
}

// --- Leaving ---

bool EActionLeaveHouse::Init(EGenericObject* owner, EGenericObject* house) {
  if (!InitWalk(owner, house)) return false;
  m_reserved = false;
  return true;
}

int EActionLeaveHouse::Update() {
  EOpenHouse* house = House();
  EPerson* person = PersonOwner();
  if (house == nullptr || person == nullptr) return kAbandonQueue;
  if (!CheckDistance(house->GetEntrancePosition(false),
                     "?ActionLeaveHouse: Entrance door is too far away to leave house"))
    return kAbandonQueue;
  // Without a ground entrance there is no door to pass: the person just stops counting as inside,
  // and the house closes once no squad member is left in it.
  if (!house->HasGroundEntrance()) {
    person->SetEnteredHouse(nullptr);
    if (!house->HasSquadInside()) house->Close();
    return kFinished;
  }
  if (!PassDoor(*house, false)) return kRunning;
  // Mirrors entering: the walk leads to the outer entrance point, and the inner one is the way
  // back if there is no room outside.
  if (!m_walking && !StartWalk(house->GetEntrancePosition(true), nullptr)) return kAbandonQueue;
  if (!WalkStep()) return kRunning;
  return Arrive(house->GetEntrancePosition(false),
                "?ActionLeaveHouse: No free position found in front of entrance door.",
                "?ActionLeaveHouse: No free position found inside house.");
}

// The order differs from EActionEnterHouse, with the distance flag last and an extra flag after
// m_opening, so the two formats cannot be interchanged.
bool EActionLeaveHouse::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_houseId);
  serializer.WriteBool(m_opening);
  serializer.WriteBool(m_reserved);
  serializer.WriteBool(m_walking);
  serializer.WriteVector(m_walkTarget);
  serializer.WriteBool(m_checkDistance);
  return !serializer.Failed();
}

bool EActionLeaveHouse::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t houseId = -1;
  bool opening = false;
  bool reserved = false;
  bool walking = false;
  bool checkDistance = false;
  OstVector_cl target(0.0f, 0.0f, 0.0f);
  serializer.ReadInt(&houseId);
  serializer.ReadBool(&opening);
  serializer.ReadBool(&reserved);
  serializer.ReadBool(&walking);
  serializer.ReadVector(&target);
  serializer.ReadBool(&checkDistance);
  if (serializer.Failed()) return false;
  m_houseId = houseId;
  m_opening = opening;
  m_reserved = reserved;
  m_walking = walking;
  m_walkTarget = target;
  m_checkDistance = checkDistance;
  return true;
}
