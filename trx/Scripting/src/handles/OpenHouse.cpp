/*
 * Wraps an open house for scripts: its doors and entrance, its ceiling, the persons inside, its
 * jumppad and its fires. A call checks the handle, asks the house and passes the answer on; false,
 * 0, an empty list or unchanged outputs stand for an invalid handle. Lists of persons and fires
 * are built anew from the house's own containers, so they do not follow later arrivals or
 * departures.
 */
#include "Scripting/handles/OpenHouse.h"

#include "Scripting/handles/MapHandles.h"
#include "environment/fire/EFireObject.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"

#include <vector>

namespace {

// A list of the persons, each wrapped.
PersonList PersonsOf(const std::vector<EGenericObject*>& persons) {
  // Each entry gets a slot, so list positions match those of the vector. An entry that is not an
  // EPerson is cast to null and becomes an invalid handle, not a gap.
  PersonList list;
  list.SetNum(static_cast<int>(persons.size()));
  for (size_t i = 0; i < persons.size(); ++i) {
    list.SetAt(static_cast<int>(i), new Person(dynamic_cast<EPerson*>(persons[i])));
  }
  return list;
}

void Write(const OstVector_cl& p, float& x_, float& y_, float& z_) {
  x_ = p.x, y_ = p.y, z_ = p.z;
}

}  // namespace

OpenHouse::OpenHouse() : m_house(nullptr) {}

OpenHouse::OpenHouse(const OpenHouse& Obj_) : GameObject(Obj_), m_house(Obj_.m_house) {}

OpenHouse::OpenHouse(const Actor* Act_) : GameObject(Act_), m_house(nullptr) {
  // Not through IsValid: this is no open house yet while it is being made.
  if (GameObject::IsValid()) Attach(m_object);
}

OpenHouse::OpenHouse(const GameObject* Obj_) : m_house(nullptr) {
  if (Obj_ == nullptr) return;
  GameObject::operator=(*Obj_);
  // Attach works on the m_object that the assignment above has just copied, so the assignment must
  // come first.
  if (Obj_->IsValid()) Attach(m_object);
}

OpenHouse::OpenHouse(EOpenHouse* house_) : GameObject(house_), m_house(house_) {}

OpenHouse::~OpenHouse() = default;

OpenHouse& OpenHouse::operator=(const OpenHouse& Obj_) {
  GameObject::operator=(Obj_);
  m_house = Obj_.m_house;
  return *this;
}

void OpenHouse::Attach(EActor* actor_) {
  m_house = actor_ != nullptr && actor_->GetType() == ACTOR_OPEN_HOUSE
                ? dynamic_cast<EOpenHouse*>(actor_)
                : nullptr;
}

bool OpenHouse::IsValid() const {
  return GameObject::IsValid() && m_house != nullptr && m_actor->GetType() == ACTOR_OPEN_HOUSE;
}

bool OpenHouse::IsLocked() const {
  return IsValid() && m_house->IsLocked();
}

bool OpenHouse::IsOpen() const {
  return IsValid() && m_house->IsOpen();
}

// The ceiling is not tracked separately here: the house's open state answers for both, so this
// equals IsOpen.
bool OpenHouse::IsCeilingOpen() const {
  return IsValid() && m_house->IsOpen();
}

bool OpenHouse::IsDoorLocked(int childID_) const {
  return IsValid() && m_house->IsDoorLocked(childID_);
}

// The flag is inverted on its way to the house: a shown ceiling means a closed house, so true
// calls ForceOpen(false).
void OpenHouse::ShowCeiling(bool open_) const {
  if (IsValid()) m_house->ForceOpen(!open_);
}

void OpenHouse::Close() {
  if (IsValid()) m_house->Close();
}

int OpenHouse::GetEntranceDoorID() const {
  return IsValid() ? m_house->GetEntranceDoorID() : 0;
}

void OpenHouse::GetDoorPosition(int childID_, bool front_, float& x_, float& y_, float& z_) const {
  if (IsValid()) Write(m_house->GetDoorPosition(childID_, front_), x_, y_, z_);
}

void OpenHouse::GetEntrancePosition(bool front_, float& x_, float& y_, float& z_) const {
  if (IsValid()) Write(m_house->GetEntrancePosition(front_), x_, y_, z_);
}

bool OpenHouse::IsDoor(int childID_) const {
  return IsValid() && m_house->IsDoor(childID_);
}

bool OpenHouse::IsEntranceDoor(int childID_) const {
  return IsValid() && m_house->IsEntranceDoor(childID_);
}

bool OpenHouse::HasGroundEntrance() const {
  return IsValid() && m_house->HasGroundEntrance();
}

int OpenHouse::NumSquadPersonsInside() const {
  return IsValid() ? m_house->NumSquadPersonsInside() : 0;
}

int OpenHouse::NumNonSquadPersonsInside() const {
  return IsValid() ? m_house->NumNonSquadPersonsInside() : 0;
}

PersonList OpenHouse::GetSquadPersonsInside() {
  return IsValid() ? PersonsOf(m_house->GetSquadPersonsInside()) : PersonList();
}

PersonList OpenHouse::GetNonSquadPersonsInside() {
  return IsValid() ? PersonsOf(m_house->GetNonSquadPersonsInside()) : PersonList();
}

bool OpenHouse::HasJumppadTarget() const {
  return IsValid() && m_house->HasJumppadTarget();
}

void OpenHouse::GetJumppadTarget(float& x_, float& y_, float& z_) const {
  if (IsValid()) Write(m_house->GetJumppadTarget(), x_, y_, z_);
}

// A state other than 0 counts, so this is true while the jumppad is being installed (1), is
// installed (2) or is being removed (3). In state 3, for example, HasJumppad and
// IsJumppadDeinstalling are true and the other two queries are false.
bool OpenHouse::HasJumppad() const {
  return IsValid() && m_house->GetJumppadState() != 0;
}

bool OpenHouse::IsJumppadInstalling() const {
  return IsValid() && m_house->GetJumppadState() == 1;
}

bool OpenHouse::IsJumppadInstalled() const {
  return IsValid() && m_house->GetJumppadState() == 2;
}

bool OpenHouse::IsJumppadDeinstalling() const {
  return IsValid() && m_house->GetJumppadState() == 3;
}

int OpenHouse::GetJumppadID() const {
  return IsValid() ? m_house->GetJumppadId() : 0;
}

// The fires are counted before the list is touched, so on false, for an invalid handle or no fire
// inside, list_ keeps its former contents. The caller must go by the result, not by the list.
bool OpenHouse::GetInhouseFires(FireObjectList& list_) {
  if (!IsValid()) return false;
  const BLArray<EFireObject*>& fires = m_house->GetFireObjects();
  int count = 0;
  for (int i = 0; i < fires.GetSize(); ++i) {
    if (fires[i] != nullptr && fires[i]->IsInHouse()) ++count;
  }
  if (count == 0) return false;
  list_.ClearElements();
  list_.SetNum(count);
  int next = 0;
  // Repeats the test used for counting, so the number of handles made equals the number of slots.
  // The list takes ownership of them.
  for (int i = 0; i < fires.GetSize(); ++i) {
    if (fires[i] != nullptr && fires[i]->IsInHouse()) list_.SetAt(next++, new FireObject(fires[i]));
  }
  return true;
}
