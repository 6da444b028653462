// The open house's doors, positions, opening and closing, the persons
// inside, the approach points and the house lights.
#include "objects/houses/EOpenHouse.h"

#include "objects/houses/EHouse.h"

#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "children/ChildEntityVisibility.h"
#include "objects/core/EObjectGameServices.h"
#include "world/scene/ESceneUpdateServices.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/PersonEnums.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "world/grid/EGrid.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"

#include <algorithm>

namespace {

constexpr int kActionTypeOpen = 16;
constexpr int kActionTypeLocked = 17;
constexpr int kActionTypeBroken = 18;
// The entrance lies on the ground when the door stands below this height.
constexpr float kGroundEntranceHeight = 100.0f;
// Distance of the points in front of and behind a door.
constexpr float kDoorFrontDistance = 60.0f;
// The entry-window parking candidates: this far out, shifted sideways by
// this step.
constexpr float kParkingDistance = 450.0f;
// Sideways step along the door's y axis, multiplied by the entries of kParkingShifts: -2 gives
// -256, and the outermost candidates lie 512 to either side.
constexpr float kParkingShiftStep = 128.0f;
constexpr int kParkingShifts[10] = {0, 0, -1, 1, -2, 2, -3, 3, -4, 4};
constexpr float kDefaultAskerRadius = 5.0f;
const ActionInsertMode kNewList = static_cast<ActionInsertMode>(4);

EOpenHouseTraces g_defaultTraces;
EOpenHouseTraces* g_traces = &g_defaultTraces;

// Without a scene there is no grid to ask, so the point keeps its own height.
float GroundHeightAt(const OstVector_cl& p) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? scene->GetGrid().GetGroundHeight(p) : p.z;
}

// The game speed belongs to the Game controller; it is read by name and is
// 1 while nothing registers it.
float DoorGameSpeed() {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* speed = registry != nullptr ? registry->Find("tx_gamespeed") : nullptr;
  return speed != nullptr ? speed->m_floatValue : 1.0f;
}

void RemoveOnce(std::vector<EGenericObject*>& list, EGenericObject* person) {
  list.erase(std::remove(list.begin(), list.end(), person), list.end());
}

// Keeps each person at most once in a list and ignores null, so code walking the lists can call
// the persons without a check.
void AddOnce(std::vector<EGenericObject*>& list, EGenericObject* person) {
  if (person != nullptr && std::find(list.begin(), list.end(), person) == list.end()) {
    list.push_back(person);
  }
}

}  // namespace

// --- EOpenHouseTraces ---

bool EOpenHouseTraces::IsBlocked(const OstVector_cl& start, const OstVector_cl& end) const {
  // A trace result of 0 counts as blocked; any other result means the line is free.
  return Ostra::CollisionToolkit.TraceLine(start, end, ~0u, ~0u, nullptr, nullptr, nullptr) == 0;
}

EOpenHouseTraces* EOpenHouseTraces::Get() {
  return g_traces;
}

// The given object is not owned and must stay alive as long as it is set. Null brings the default
// traces back, so Get never returns null.
void EOpenHouseTraces::Set(EOpenHouseTraces* traces) {
  g_traces = traces != nullptr ? traces : &g_defaultTraces;
}

// --- EDoorAnimation ---

EDoorAnimation::EDoorAnimation(EGenericObject* owner, const EPrototypeDoor* door,
                               OstBaseEntity_cl* entity)
    : m_owner(owner), m_door(door), m_entity(entity) {}

// Returns false without touching the running time when the door is already open or opening. The
// door itself turns only in Update, so a time of 0 still needs one Update to take effect.
bool EDoorAnimation::Open(float timeSec) {
  if (m_state == kOpening || m_state == kOpen) return false;
  m_openTime = timeSec;
  m_elapsed = 0.0f;
  m_state = kOpening;
  return true;
}

bool EDoorAnimation::Close(float timeSec) {
  if (m_state == kClosing || m_state == kClosed) return false;
  m_closeTime = timeSec;
  m_elapsed = 0.0f;
  m_state = kClosing;
  return true;
}

float EDoorAnimation::SwingAngle(float openAngle, float x) {
  return openAngle * x * x * (3.0f - 2.0f * x);
}

// Spreads the angle over the axis components and hands them over as Euler angles in the order z,
// y, x. An axis of (0, 0, 1) with 90 degrees becomes the angles 90, 0, 0.
OstMatrix3x3_cl EDoorAnimation::Turn(const OstVector_cl& axis, float degrees) {
  OstMatrix3x3_cl turn;
  Ostra::Math.EulerToMatrix(axis.z * degrees, axis.y * degrees, axis.x * degrees, turn);
  return turn;
}

// Moves the swing on by one step. Nothing happens while the game is not running, the door is
// closed or the entity is gone; a door whose entity was dropped therefore keeps its animation
// state.
void EDoorAnimation::Update(float stepSec) {
  if (m_state == kClosed || m_entity == nullptr) return;
  if (!EObjectGameServices::Get()->IsGameRunning()) return;
  if (m_state == kOpen) {
    // A vehicle that puts its own orientation back turns its open doors
    // back with it; they take their opening rotation again.
    if (m_owner != nullptr && m_door != nullptr && m_owner->GetType() == ACTOR_VEHICLE &&
        EObjectVehicleServices::Get()->HasOrientationOverride(m_owner)) {
      m_entity->SetRotationMatrix(m_entity->GetRotationMatrix() *
                                  Turn(m_door->axis, m_door->openAngle));
    }
    return;
  }
  // The step is scaled by the game speed: at speed 2 a door with a time of 1 second is done after
  // half a second, at speed 0 it stands still.
  m_elapsed += DoorGameSpeed() * stepSec;
  const float total = m_state == kOpening ? m_openTime : m_closeTime;
  // A time of 0 or less finishes at once. The negated comparison below also turns a NaN into 1,
  // which a plain x > 1 would let through.
  float x = total > 0.0f ? m_elapsed / total : 1.0f;
  if (!(x <= 1.0f)) x = 1.0f;
  if (m_door != nullptr && m_owner != nullptr) {
    // Closing runs the same curve backwards: a quarter of the way through, it takes the angle for
    // 0.75.
    const float angle = SwingAngle(m_door->openAngle, m_state == kOpening ? x : 1.0f - x);
    const OstBaseEntity_cl* ownerEntity = m_owner->GetEntity();
    const OstMatrix3x3_cl base =
        ownerEntity != nullptr ? ownerEntity->GetRotationMatrix() : m_owner->GetObjectRotation();
    // Read from right to left: first the swing about the door's own axis, then the door's resting
    // rotation in the house, then the owner's rotation. It is computed from the resting pose each
    // time, so no rounding error builds up and a turned owner takes its doors along.
    m_entity->SetRotationMatrix(base * m_door->rotation * Turn(m_door->axis, angle));
  }
  // Changes state only after the rotation for x = 1 has been set, so the door rests exactly at its
  // end angle.
  if (x >= 1.0f) m_state = m_state == kOpening ? kOpen : kClosed;
}

// --- EOpenHouse: construction ---

EDoorState EOpenHouse::InitialDoorState(int actionType) {
  switch (actionType) {
    case kActionTypeOpen:
      return DOORSTATE_OPEN;
    case kActionTypeLocked:
      return DOORSTATE_LOCKED;
    case kActionTypeBroken:
      return DOORSTATE_BROKEN;
    default:
      // 0, and any value the prototype should not hold, start closed.
      return DOORSTATE_CLOSED;
  }
}

EOpenHouse::EOpenHouse() : EGenericObject(ACTOR_OPEN_HOUSE) {
  // A childId of -1 marks that the house has no ceiling; ApplyEditorSwitches relies on it.
  m_ceiling.childId = -1;
}

EOpenHouse::EOpenHouse(EPrototype* prototype) : EGenericObject(ACTOR_OPEN_HOUSE, prototype) {
  m_ceiling.childId = -1;
}

// The house lights are created on demand by SetHouseLight and are deleted with the house; either
// may still be null here.
EOpenHouse::~EOpenHouse() {
  ReleaseChildEntities();
  delete m_houseLight1;
  delete m_houseLight2;
}

// Null without a prototype or when the prototype is not a house prototype; the callers treat both
// alike, as a house without doors.
const EHousePrototype* EOpenHouse::HousePrototype() const {
  const EPrototype* prototype = GetPrototype();
  return prototype != nullptr ? dynamic_cast<const EHousePrototype*>(prototype) : nullptr;
}

const EPrototypeDoor* EOpenHouse::FindPrototypeDoor(int id) const {
  const EHousePrototype* house = HousePrototype();
  return house != nullptr ? house->FindDoorById(id) : nullptr;
}

// The ids of all doors that move together, the given one included. Group 0 means the door stands
// alone: two doors with group 0 are not a pair.
std::vector<int> EOpenHouse::GroupOf(const EPrototypeDoor& door) const {
  std::vector<int> ids;
  const EHousePrototype* house = HousePrototype();
  if (door.groupId == 0 || house == nullptr) {
    ids.push_back(door.id);
    return ids;
  }
  for (const auto& child : house->doors) {
    const auto* other = dynamic_cast<const EPrototypeDoor*>(child.get());
    if (other != nullptr && other->groupId == door.groupId) ids.push_back(other->id);
  }
  return ids;
}

// --- Doors ---

void EOpenHouse::BuildDoorRecords() {
  const EHousePrototype* house = HousePrototype();
  if (house == nullptr) return;
  for (const auto& child : house->doors) {
    const auto* door = dynamic_cast<const EPrototypeDoor*>(child.get());
    if (door == nullptr) continue;
    // The door's child record must exist already; a prototype door without one gets no door
    // record. Doors that have a record are skipped, so a repeated call adds only missing ones and
    // keeps current states.
    auto* node = m_doorChildren.Find(door->id);
    if (node == nullptr) continue;
    if (m_doors.count(door->id) != 0) continue;
    ChildRecord& record = node->GetValue();
    OpenHouseDoor entry;
    entry.id = door->id;
    entry.state = InitialDoorState(door->actionType);
    if (record.entity != nullptr) {
      const OstBoundingBox_cl box = record.entity->GetCurrentPoseBoundingBox();
      // The middle of the door leaf in the door's own frame, with the height left at 0. A box from
      // 0 to 100 in x and -5 to 5 in y gives (50, 0, 0).
      entry.offset = OstVector_cl(0.5f * (box.minX + box.maxX), 0.5f * (box.minY + box.maxY), 0.0f);
    }
    entry.animation = std::make_unique<EDoorAnimation>(this, door, record.entity);
    // The state is copied out because entry is moved away on the next line. The record has to be
    // in m_doors before PlayDoorAnim runs, which looks it up there.
    const EDoorState state = entry.state;
    m_doors.emplace(door->id, std::move(entry));
    if (state == DOORSTATE_OPEN || state == DOORSTATE_BROKEN) PlayDoorAnim(door->id, true, 0.0f);
  }
}

// Returns 0 when there is no entrance door, so 0 can't be told from a real door id by the value
// alone.
int EOpenHouse::GetEntranceDoorID() const {
  const EHousePrototype* house = HousePrototype();
  const EPrototypeDoor* door = house != nullptr ? house->FindEntranceDoor() : nullptr;
  return door != nullptr ? door->id : 0;
}

bool EOpenHouse::IsDoor(int id) const {
  return m_doorChildren.Find(id) != nullptr;
}

bool EOpenHouse::IsEntranceDoor(int id) const {
  const EPrototypeDoor* door = FindPrototypeDoor(id);
  return door != nullptr && door->entrance;
}

bool EOpenHouse::IsWall(int id) const {
  return m_walls.Find(id) != nullptr;
}

const OpenHouseDoor* EOpenHouse::GetDoor(int id) const {
  const auto found = m_doors.find(id);
  return found != m_doors.end() ? &found->second : nullptr;
}

bool EOpenHouse::IsDoorLocked(int id) const {
  const OpenHouseDoor* door = GetDoor(id);
  return door != nullptr && door->state == DOORSTATE_LOCKED;
}

// Only the entrance door counts; a locked inner door does not make the house locked.
bool EOpenHouse::IsLocked() const {
  return IsDoorLocked(GetEntranceDoorID());
}

bool EOpenHouse::IsDoorPassable(int id) const {
  const OpenHouseDoor* door = GetDoor(id);
  return door != nullptr && (door->state == DOORSTATE_OPEN || door->state == DOORSTATE_BROKEN);
}

bool EOpenHouse::IsDoorBroken(int id) const {
  const OpenHouseDoor* door = GetDoor(id);
  return door != nullptr && door->state == DOORSTATE_BROKEN;
}

void EOpenHouse::TellRouteFinder() {
  // A door opened, closed or broken changes the house's shape: its
  // obstacles are built anew (a door that lets units through is none).
  EObjectRouteServices::Get()->RefreshObject(this);
}

// Only a closed door opens: locked, broken and already open ones are left alone. The state changes
// before the route finder is told, since the obstacles are rebuilt from it. PlayDoorAnim then
// takes the other doors of the group along.
void EOpenHouse::OpenDoor(int id) {
  const auto found = m_doors.find(id);
  if (found == m_doors.end() || found->second.state != DOORSTATE_CLOSED) return;
  found->second.state = DOORSTATE_OPEN;
  PlayDoorAnim(id, true, 1.0f);
  TellRouteFinder();
}

void EOpenHouse::CloseDoor(int id) {
  const auto found = m_doors.find(id);
  if (found == m_doors.end() || found->second.state != DOORSTATE_OPEN) return;
  found->second.state = DOORSTATE_CLOSED;
  PlayDoorAnim(id, false, 0.8f);
  TellRouteFinder();
}

// Breaks the whole group whatever its state, locked doors included. The records stay, as broken
// ones, because IsDoorPassable and GetDoorPosition still need them.
void EOpenHouse::BreakDoor(int id) {
  const EPrototypeDoor* door = FindPrototypeDoor(id);
  if (door == nullptr || m_doors.count(id) == 0) return;
  for (int member : GroupOf(*door)) {
    const auto found = m_doors.find(member);
    if (found == m_doors.end()) continue;
    if (auto* node = m_doorChildren.Find(member)) {
      ChildRecord& record = node->GetValue();
      if (record.entity != nullptr) Ostra::Game.RemoveEntityAndFreeModel(record.entity);
      record.entity = nullptr;
      record.enabled = false;
    }
    found->second.state = DOORSTATE_BROKEN;
    // The animation holds its own pointer to the entity that has just been removed and would turn
    // it in the next Update.
    if (found->second.animation) found->second.animation->DropEntity();
  }
  TellRouteFinder();
}

// Starts the swing for each door of the group and brings closed or open states in line with it.
// Locked and broken states are not overwritten. It does not tell the route finder; OpenDoor and
// CloseDoor do that themselves.
void EOpenHouse::PlayDoorAnim(int id, bool open, float timeSec) {
  const EPrototypeDoor* door = FindPrototypeDoor(id);
  if (door == nullptr) {
    BLGetConsole()->PrintLog("?EOpenHouse::PlayDoorAnim() door not found %d", id);
    return;
  }
  for (int member : GroupOf(*door)) {
    const auto found = m_doors.find(member);
    if (found == m_doors.end()) continue;
    OpenHouseDoor& record = found->second;
    if (open) {
      if (record.state == DOORSTATE_CLOSED) record.state = DOORSTATE_OPEN;
      if (record.animation) record.animation->Open(timeSec);
    } else {
      if (record.state == DOORSTATE_OPEN) record.state = DOORSTATE_CLOSED;
      if (record.animation) record.animation->Close(timeSec);
    }
  }
}

// True only when no door of the group is moving. An unknown door counts as finished, so that a
// caller waiting for it is not held up forever.
bool EOpenHouse::IsDoorAnimationFinished(int id) const {
  const EPrototypeDoor* door = FindPrototypeDoor(id);
  if (door == nullptr) return true;
  for (int member : GroupOf(*door)) {
    const OpenHouseDoor* record = GetDoor(member);
    if (record != nullptr && record->animation && record->animation->IsMoving()) return false;
  }
  return true;
}

// Puts hidden floors and opened doors back into effect.
void EOpenHouse::ReapplyDoorStates() {
  if (m_open) SetUpperFloorsVisible(false);
  for (auto& [id, door] : m_doors) {
    if (door.state != DOORSTATE_OPEN && door.state != DOORSTATE_BROKEN) continue;
    const EDoorState state = door.state;
    // The close comes first because EDoorAnimation::Open refuses a door that is already open. With
    // both times 0, the next Update in the running game sets the full opening angle again. The
    // saved state undoes what the two calls do to this door's state.
    PlayDoorAnim(id, false, 0.0f);
    PlayDoorAnim(id, true, 0.0f);
    door.state = state;
  }
}

// --- Positions ---

OstVector_cl EOpenHouse::ToWorld(const OstVector_cl& local) const {
  return GetObjectRotation() * local + GetObjectPosition();
}

// Applies the offset in the door's own frame, on top of the leaf's middle, then moves the result
// into the house's frame. Returns false and leaves point alone when the door has no record.
bool EOpenHouse::DoorPointInHouse(const EPrototypeDoor& door, const OstVector_cl& offset,
                                  OstVector_cl& point) const {
  const OpenHouseDoor* record = GetDoor(door.id);
  if (record == nullptr) return false;
  point = door.rotation * (record->offset + offset) + door.position;
  return true;
}

OstVector_cl EOpenHouse::GetDoorPosition(int id, const OstVector_cl& offset) const {
  const EPrototypeDoor* door = FindPrototypeDoor(id);
  if (door == nullptr) {
    BLGetConsole()->PrintLog("?door not found in EOpenHouse::GetDoorPosition()");
    return OstVector_cl(0.0f, 0.0f, 0.0f);
  }
  // Stays at the house's origin when no door of the group has a record, so the result is then the
  // house's position.
  OstVector_cl point(0.0f, 0.0f, 0.0f);
  if (door->groupId == 0) {
    DoorPointInHouse(*door, offset, point);
  } else {
    // A double door: the mean of its doors' points.
    OstVector_cl sum(0.0f, 0.0f, 0.0f);
    int count = 0;
    for (int member : GroupOf(*door)) {
      const EPrototypeDoor* other = FindPrototypeDoor(member);
      OstVector_cl p;
      if (other != nullptr && DoorPointInHouse(*other, offset, p)) {
        sum = sum + p;
        ++count;
      }
    }
    // Two leaves with points at (0, 0, 0) and (200, 0, 0) give (100, 0, 0), the middle of the
    // passage.
    if (count > 0) point = sum * (1.0f / static_cast<float>(count));
  }
  return ToWorld(point);
}

// Front is the door's positive x direction. With the leaf's middle at (50, 0, 0), the point in
// front is (110, 0, 0) and the one behind (-10, 0, 0), before the door's rotation.
OstVector_cl EOpenHouse::GetDoorPosition(int id, bool front) const {
  return GetDoorPosition(
      id, OstVector_cl(front ? kDoorFrontDistance : -kDoorFrontDistance, 0.0f, 0.0f));
}

OstVector_cl EOpenHouse::GetEntrancePosition(bool front) const {
  const int entrance = GetEntranceDoorID();
  // Checked here because GetDoorPosition would answer an unknown door with the world's origin; the
  // house's own position is the more useful fallback.
  if (FindPrototypeDoor(entrance) == nullptr) {
    BLGetConsole()->PrintLog("?open house has NO entrance door!");
    return GetObjectPosition();
  }
  return GetDoorPosition(entrance, front);
}

// The height is measured in the house's frame, and exactly 100 no longer counts as ground. A house
// without an entrance door counts as having a ground entrance.
bool EOpenHouse::HasGroundEntrance() const {
  const EHousePrototype* house = HousePrototype();
  const EPrototypeDoor* door = house != nullptr ? house->FindEntranceDoor() : nullptr;
  return door == nullptr || door->position.z < kGroundEntranceHeight;
}

bool EOpenHouse::HasJumppadTarget() const {
  const EHousePrototype* house = HousePrototype();
  return house != nullptr && house->jumppadTargetUsed;
}

// Does not look at jumppadTargetUsed; callers ask HasJumppadTarget first.
OstVector_cl EOpenHouse::GetJumppadTarget() const {
  const EHousePrototype* house = HousePrototype();
  if (house == nullptr) return OstVector_cl(0.0f, 0.0f, 0.0f);
  return ToWorld(house->jumppadTargetPosition);
}

OstMatrix3x3_cl EOpenHouse::GetJumppadTargetRotation() const {
  const EHousePrototype* house = HousePrototype();
  if (house == nullptr) {
    // A zero matrix, not an identity: it cannot serve as a rotation.
    return OstMatrix3x3_cl(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  }
  // Target first, house second: the reverse of the child rotations.
  return house->jumppadTargetRotation * GetObjectRotation();
}

// --- Opening ---

void EOpenHouse::Open() {
  if (m_open) return;
  m_open = true;
  SetUpperFloorsVisible(false);
  OpenDoor(GetEntranceDoorID());
}

// Refused while the house is forced open. It does not ask who is inside; that check is made in
// Update.
void EOpenHouse::Close() {
  if (!m_open || m_forcedOpen) return;
  m_open = false;
  SetUpperFloorsVisible(true);
  for (auto* node = m_walls.GetFirst(); node != nullptr; node = m_walls.GetNext(node)) {
    SetRecordVisible(node->GetValue(), true);
  }
  CloseDoor(GetEntranceDoorID());
}

void EOpenHouse::ForceOpen(bool open) {
  // The flag has to be set first: Close would refuse as long as it is still true.
  m_forcedOpen = open;
  if (open) {
    Open();
  } else {
    Close();
  }
}

void EOpenHouse::SetRecordVisible(ChildRecord& record, bool visible) {
  SetChildRecordVisible(record, visible);
}

// The ceiling is switched in any case, the floors only if there is an entrance to measure from.
// With the entrance at height 20, a child at 120 stays as it is and one at 121 is switched.
void EOpenHouse::SetUpperFloorsVisible(bool visible) {
  SetRecordVisible(m_ceiling, visible);
  const EHousePrototype* house = HousePrototype();
  const EPrototypeDoor* entrance = house != nullptr ? house->FindEntranceDoor() : nullptr;
  if (entrance == nullptr) return;
  // The ordinary children more than 100 above the entrance are the upper
  // floors.
  for (const auto& child : house->children) {
    if (child->position.z - entrance->position.z <= kGroundEntranceHeight) continue;
    auto* node = const_cast<BLMapTree<int, ChildRecord>&>(GetChildren()).Find(child->id);
    if (node != nullptr) SetRecordVisible(node->GetValue(), visible);
  }
}

bool EOpenHouse::Update() {
  // A true from the base class is passed on at once, without moving the doors or closing the
  // house.
  if (EGenericObject::Update()) return true;
  const float step = EObjectGameServices::Get()->GetStepSeconds();
  for (auto& [id, door] : m_doors) {
    if (door.animation) door.animation->Update(step);
  }
  // An open house closes by itself once nobody of the squad inside is in the normal state. After a
  // plain Open of an empty house that happens in the next Update, unless it is forced open or
  // m_basket is set. The non-squad persons don't hold it open.
  if (m_open) {
    const bool someoneActive = std::any_of(
        m_squadInside.begin(), m_squadInside.end(),
        [](EGenericObject* person) { return person->GetPersonState() == PERSONSTATE_NORMAL; });
    if (!someoneActive && !m_forcedOpen && !m_basket) Close();
  }
  return false;
}

// --- Persons inside ---

void EOpenHouse::AddSquadPerson(EGenericObject* person) {
  AddOnce(m_squadInside, person);
}

void EOpenHouse::RemoveSquadPerson(EGenericObject* person) {
  RemoveOnce(m_squadInside, person);
}

void EOpenHouse::AddNonSquadPerson(EGenericObject* person) {
  AddOnce(m_nonSquadInside, person);
}

void EOpenHouse::RemoveNonSquadPerson(EGenericObject* person) {
  RemoveOnce(m_nonSquadInside, person);
}

void EOpenHouse::AddPersonInside(EGenericObject* person, bool squad) {
  if (squad) {
    AddSquadPerson(person);
  } else {
    AddNonSquadPerson(person);
  }
}

void EOpenHouse::RemovePersonInside(EGenericObject* person, bool squad) {
  if (squad) {
    RemoveSquadPerson(person);
  } else {
    RemoveNonSquadPerson(person);
  }
}

// Empties both lists, squad first. The front is read anew each round because LeaveEnteredHouse may
// change the list, which would invalidate an iterator.
void EOpenHouse::EvictAll() {
  for (std::vector<EGenericObject*>* list : {&m_squadInside, &m_nonSquadInside}) {
    while (!list->empty()) {
      EGenericObject* person = list->front();
      person->LeaveEnteredHouse();
      // A person that did not take itself out is taken out here.
      if (!list->empty() && list->front() == person) list->erase(list->begin());
    }
  }
}

void EOpenHouse::EvacuateByJumppad(int jumppadId) {
  // Works on a copy, so that an order which changes the list can't disturb the loop. The persons
  // are not removed from the list here.
  const std::vector<EGenericObject*> persons = m_nonSquadInside;
  for (EGenericObject* person : persons) {
    person->PushActionLeaveHouseByJumppad(kNewList, this, jumppadId);
  }
}

// --- Approach points ---

bool EOpenHouse::EntryWindowParking(EActor* asker, OstVector_cl& candidate) const {
  const EHousePrototype* house = HousePrototype();
  const EPrototypeDoor* door = house != nullptr ? house->FindEntranceDoor() : nullptr;
  if (door == nullptr) {
    BLGetConsole()->PrintLog("?door not found for ETP_ENTRY_WINDOW_PARKING");
    candidate = GetObjectPosition();
    return false;
  }
  const float r = asker != nullptr ? asker->GetRadius2D() : kDefaultAskerRadius;
  // The line of sight is tested to a point one asker radius in front of the door, not to the door
  // itself, which could block the trace.
  const OstVector_cl aim = GetDoorPosition(door->id, OstVector_cl(r, 0.0f, 0.0f));
  // When every trace hits, the last candidate stays.
  for (int shift : kParkingShifts) {
    const OstVector_cl local(kParkingDistance, kParkingShiftStep * static_cast<float>(shift), 0.0f);
    // The candidates lie 450 out in front of the door, the middle first and then alternately to
    // both sides. Shift -2 gives (450, -256, 0) in the door's frame. The first free one is taken.
    candidate = ToWorld(door->rotation * local + door->position);
    if (!EOpenHouseTraces::Get()->IsBlocked(candidate, aim)) break;
  }
  return true;
}

// The entry window answer keeps the door's height and leaves direction untouched, as does a
// parking request without an entrance door. The other two house points are put on the ground
// first.
OstVector_cl EOpenHouse::ComputeApproachPoint(EActor* asker, int targetPointKind,
                                              OstVector_cl* direction) {
  OstVector_cl point;
  switch (targetPointKind) {
    case TARGET_DLK_EXTINGUISH:
      if (DlkExtinguishPoint(*this, asker, point)) return point;
      return EGenericObject::ComputeApproachPoint(asker, targetPointKind, direction);
    case TARGET_ENTRANCEDOOR:
      point = GetDoorPosition(GetEntranceDoorID(), OstVector_cl(0.0f, 0.0f, 0.0f));
      point.z = GroundHeightAt(point);
      break;
    case TARGET_ENTRY_WINDOW_PARKING:
      if (!EntryWindowParking(asker, point)) return point;
      point.z = GroundHeightAt(point);
      break;
    case TARGET_ENTRY_WINDOW:
      return GetEntrancePosition(true);
    default:
      return EGenericObject::ComputeApproachPoint(asker, targetPointKind, direction);
  }
  if (direction != nullptr && asker != nullptr) {
    const OstVector_cl from = asker->GetPosition();
    OstVector_cl d(point.x - from.x, point.y - from.y, point.z - from.z);
    // Unit vector from the asker to the point: from (0, 0, 0) to (300, 400, 0) it is (0.6, 0.8,
    // 0).
    d.Normalize();
    *direction = d;
  }
  return point;
}

// --- Lights ---

void EOpenHouse::SetHouseLight(int kind) {
  EGenericObject* light = kind == 1 ? m_houseLight1 : kind == 2 ? m_houseLight2 : nullptr;
  // Done before the test for an unchanged kind, so a repeated call still updates the light that is
  // showing.
  if (light != nullptr) light->UpdateLights(false);
  if (kind == m_houseLightKind) return;
  m_houseLightKind = kind;
  if (kind == 0) {
    if (m_houseLight1 != nullptr) m_houseLight1->Hide();
    if (m_houseLight2 != nullptr) m_houseLight2->Hide();
    return;
  }
  if (kind != 1 && kind != 2) return;
  EGenericObject*& own = kind == 1 ? m_houseLight1 : m_houseLight2;
  EGenericObject* other = kind == 1 ? m_houseLight2 : m_houseLight1;
  // Each light is created at its first use and added to the scene once; later calls only show and
  // move it.
  if (own == nullptr) {
    const char* file = kind == 1 ? "mod:Prototypes/Objects/Dummy/houselight2.txp"
                                 : "mod:Prototypes/Objects/Dummy/houselight.txp";
    EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(file);
    EScene* scene = EScene::GetInstance();
    if (prototype == nullptr || scene == nullptr) return;
    own = new EGenericObject(ACTOR_OBJECT, prototype);
    scene->AddActor(own, false);
  }
  if (other != nullptr) other->Hide();
  own->Show();
  // The entry window point needs no asker, so null is fine here. The light ends up 60 in front of
  // the entrance and 100 above that point.
  OstVector_cl at = ComputeApproachPoint(nullptr, TARGET_ENTRY_WINDOW, nullptr);
  at.z += 100.0f;
  own->SetPosition(at);
  own->UpdateLights(true);
}

void EOpenHouse::ApplyEditorSwitches(uint32_t filters) {
  EGenericObject::ApplyEditorSwitches(filters);
  const bool hide = (filters & ESceneEditorServices::kShowCeilings) == 0;
  // Acts only when the switch really changes, so repeated calls with the same filters leave the
  // ceiling's visibility alone.
  if (hide == m_editorCeilingHidden || m_ceiling.childId == -1) return;
  m_editorCeilingHidden = hide;
  SetRecordVisible(m_ceiling, !hide);
}
