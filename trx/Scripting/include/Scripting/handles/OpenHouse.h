// OpenHouse: the scripts' handle of an open house (a house units enter),
// laid out as trxscript declares it (the GameObject part, then the house's
// pointer), and MoveResult, the answer of the move conditions with its two
// houses. The calling rules of Actor hold (Actor.h).
//
// Main thread only.
#pragma once

#include "Scripting/handles/GameObject.h"
#include "Scripting/handles/HandleLists.h"

class EOpenHouse;

enum MoveMode : int {
  MOVE_ABORT = 0,
  MOVE_TO_POSITION = 1,
  MOVE_INTO_HOUSE = 2,
  MOVE_HOUSE_TO_HOUSE = 3,
  MOVE_HOUSE_TO_POSITION = 4
};

class TRXSCRIPT_API OpenHouse : public GameObject {
 public:
  OpenHouse();
  OpenHouse(const OpenHouse& Obj_);
  // Only an open house gives a valid handle (a plain house does not).
  OpenHouse(const Actor* Act_);
  OpenHouse(const GameObject* Obj_);
  OpenHouse(EOpenHouse* house_);
  virtual ~OpenHouse();
  OpenHouse& operator=(const OpenHouse& Obj_);
  virtual bool IsValid() const;

  bool IsLocked() const;
  bool IsOpen() const;
  bool IsCeilingOpen() const;
  bool IsDoorLocked(int childID_) const;
  // false holds the house open (ceiling hidden) until true closes it again.
  void ShowCeiling(bool open_) const;
  // Nothing while the house is held open.
  void Close();
  int GetEntranceDoorID() const;
  // 60 in front of (behind) the door.
  void GetDoorPosition(int childID_, bool front_, float& x_, float& y_, float& z_) const;
  void GetEntrancePosition(bool front_, float& x_, float& y_, float& z_) const;
  bool IsDoor(int childID_) const;
  bool IsEntranceDoor(int childID_) const;
  bool HasGroundEntrance() const;
  int NumSquadPersonsInside() const;
  int NumNonSquadPersonsInside() const;
  PersonList GetSquadPersonsInside();
  PersonList GetNonSquadPersonsInside();
  bool HasJumppadTarget() const;
  void GetJumppadTarget(float& x_, float& y_, float& z_) const;
  bool HasJumppad() const;
  bool IsJumppadInstalling() const;
  bool IsJumppadInstalled() const;
  bool IsJumppadDeinstalling() const;
  int GetJumppadID() const;
  // The house's fire objects that burn inside it, in the house's order;
  // false (the list as it was) when it has none.
  bool GetInhouseFires(FireObjectList& list_);

  // --- The host's ---
  void Attach(EActor* actor_);
  EOpenHouse* GetHouse() const { return IsValid() ? m_house : nullptr; }

 protected:
  EOpenHouse* m_house;
};

struct TRXSCRIPT_API MoveResult {
  MoveMode Mode;
  float TargetX, TargetY, TargetZ;
  float IntermediateX1, IntermediateY1, IntermediateZ1;
  float IntermediateX2, IntermediateY2, IntermediateZ2;
  bool UnInstall;
  bool BasketDown;
  OpenHouse EnterHouse;
  OpenHouse LeaveHouse;
};
