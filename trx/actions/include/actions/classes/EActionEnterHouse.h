// EActionEnterHouse and EActionLeaveHouse: a person opens the entrance door
// of an enterable building (EOpenHouse) and walks through it, to the point
// 60 behind the door (entering) or 60 in front of it (leaving). A person
// standing in a turntable ladder's basket steps from the basket into the
// building instead. Neither records the building itself: each queues an
// EActionUpdateEnteredHouse right behind itself, which records it once the
// walk has ended.
//
// The phases: the distance to the door is tested in the first step, then
// the door is opened (the person's "opendoor" animation and the door's own
// movement), then the person walks through; the phase flags are saved, so
// a loaded action goes on where it was.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstVector.h"

class EOpenHouse;
class EPerson;

// What both walks through the entrance door share.
class EActionHouseDoorWalk : public EAction {
 public:
  // The farthest the person may stand from its side's entrance point when
  // the action starts (2D, less the person's radius).
  static constexpr float kMaxDoorDistance = 50.0f;
  // The free-position searches: behind the door, and after turning.
  static constexpr float kWalkSearchRadius = 30.0f;
  static constexpr float kTurnSearchRadius = 10.0f;
  static constexpr float kSearchMargin = 0.5f;
  static constexpr int kSearchFlags = 0x400;

  // Not interruptible.
  EActionHouseDoorWalk();

  // (aborted or not) A person owner goes idle.
  void Finish(bool aborted) override;
  // Owner; word 0 the house id.
  void GetCallbackData(ActionCallback& callback) override;

  int GetHouseId() const { return m_houseId; }
  bool IsOpening() const { return m_opening; }
  bool IsWalking() const { return m_walking; }
  bool IsCheckingDistance() const { return m_checkDistance; }
  const OstVector_cl& GetWalkTarget() const { return m_walkTarget; }

 protected:
  // SetOwner; false when refused, the house is null, the owner is no
  // person or the house no enterable building. Stores the house id,
  // clears opening and walking, sets the distance check.
  bool InitWalk(EGenericObject* owner, EGenericObject* house);
  // The building, the owner as a person; null when either is gone.
  EOpenHouse* House() const;
  EPerson* PersonOwner() const;
  // The first step's test: false (printed message) when the owner stands
  // farther than kMaxDoorDistance from the point.
  bool CheckDistance(const OstVector_cl& point, const char* tooFarMessage);
  // Opens the entrance door and waits for it; true once the person may go
  // through. waitForOpenDoor: a door that was open already is waited for
  // while it still moves.
  bool PassDoor(EOpenHouse& house, bool waitForOpenDoor);
  // The first step through the door: the walk target is the point,
  // corrected to a free position there, the record of the building (null:
  // none) queued behind this action, the walk animation started. False
  // when no free position is found.
  bool StartWalk(const OstVector_cl& point, EGenericObject* recordedHouse);
  // One walking step towards the walk target; true once the person stands
  // exactly on it.
  bool WalkStep();
  // Arrived: a free position at the walk target ends the action (1). Else
  // the person goes back to the other side of the door (retryPoint); a free
  // position there, or none, ends the action with 2, leaving the person on
  // that side (the search is not repeated in the following steps, which
  // would hold the action for ever: it cannot be interrupted).
  int Arrive(const OstVector_cl& retryPoint, const char* notFreeMessage,
             const char* retryFailedMessage);

  int m_houseId = -1;
  bool m_opening = false;
  bool m_walking = false;
  bool m_checkDistance = false;
  OstVector_cl m_walkTarget{0.0f, 0.0f, 0.0f};

 private:
  // Nothing within 0.01 of the person; else the person faces the point,
  // moved to a free position (radius 10), or keeps its old rotation when
  // none is found.
  void TurnTowards(const OstVector_cl& point);
  // The search at the point with the owner standing on it; the owner goes
  // back to where it stood.
  bool FindFreeAt(OstVector_cl& point, float radius);
};

class EActionEnterHouse : public EActionHouseDoorWalk {
 public:
  // See InitWalk.
  bool Init(EGenericObject* owner, EGenericObject* house);

  const char* GetClassName() const override { return "EActionEnterHouse"; }
  // One step: 2 when the building is gone, the person starts farther than
  // 50 from the outside point or finds no place behind the door; 1 for a
  // locked building (with the hint for the player's units without a fire
  // axe), once inside, or from the basket; else 0.
  int Update() override;
  // The base fields, then house id, opening, check distance, walking and
  // the walk target.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

 private:
  // The person steps from the turntable ladder's basket into the building.
  int StepFromBasket(EOpenHouse& house, EPerson& person);
  // The player's hint at a locked building.
  void HintLocked(const EPerson& person) const;
};

class EActionLeaveHouse : public EActionHouseDoorWalk {
 public:
  // See InitWalk; the reserved flag is cleared.
  bool Init(EGenericObject* owner, EGenericObject* house);

  const char* GetClassName() const override { return "EActionLeaveHouse"; }
  // One step: 2 when the building is gone, the person starts farther than
  // 50 from the inside point or finds no place in front of the door; 1
  // once outside, and at once for a building without a ground-level
  // entrance (the person simply leaves it); else 0.
  int Update() override;
  // The base fields, then house id, opening, the reserved flag, walking,
  // the walk target and check distance.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

 private:
  bool m_reserved = false;
};
