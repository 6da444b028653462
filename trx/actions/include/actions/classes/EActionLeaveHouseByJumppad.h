// EActionLeaveHouseByJumppad: a civilian trapped in an enterable building
// walks to the entrance, leaves the building and jumps onto the inflated
// jump pad laid out at the building's jump pad target. Each part (the walk,
// the leaving, the jump) is an action it inserts before itself; it comes
// back to its next state when they are done:
//   0 ALHBJ_START         the jump pad is free: it is kept occupied, the
//                         walk to the inside point inserted
//   1 ALHBJ_MOVINGTODOOR  at the door: the leaving inserted; else a wait of
//                         2 seconds and back to 0
//   2 ALHBJ_LEAVINGHOUSE  the jump onto the pad inserted
//   3 ALHBJ_JUMPING
//   4 ALHBJ_FINISH        the jump pad released; finished
// The state is not saved: a loaded action starts again at 0. Its steps are
// logged to the mission scripts' log.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EPerson;

class EActionLeaveHouseByJumppad : public EAction {
 public:
  enum State : int {
    kStart = 0,
    kMovingToDoor = 1,
    kLeavingHouse = 2,
    kJumping = 3,
    kFinish = 4,
  };
  // The farthest from the inside point the person may stand to leave.
  static constexpr float kDoorReach = 50.0f;
  // The wait before a person that did not reach the door starts over.
  static constexpr float kRetryWaitSec = 2.0f;

  EActionLeaveHouseByJumppad() = default;
  // Logs "~EActionLeaveHouseByJumppad()".
  ~EActionLeaveHouseByJumppad() override;

  // SetOwner; false unless house and jump pad are given, the owner is a
  // person, the house an enterable building and CanLeaveHouse holds. Then
  // the person's energy jump counter is raised and the action can no
  // longer be interrupted.
  bool Init(EGenericObject* owner, EGenericObject* house, EGenericObject* jumpPad);
  // The owner is a civilian in state normal, not arrested and not carried.
  bool CanLeaveHouse() const;

  const char* GetClassName() const override { return "EActionLeaveHouseByJumppad"; }
  // One step of the states above: 2 when the jump pad or the building is
  // gone, the pad is in use by another animation, or the person can no
  // longer leave; 1 after the finish; else 0.
  int Update() override;
  // (aborted or not) The energy jump counter lowered (not below 0); when
  // aborted after the start the jump pad's actions are cleared.
  void Finish(bool aborted) override;
  // The base fields, then house id and jump pad id.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }
  int GetHouseId() const { return m_houseId; }
  int GetJumpPadId() const { return m_jumpPadId; }

 private:
  EPerson* PersonOwner() const;
  // The jump pad shows an animation of its own (not "blownup", not
  // "none").
  static bool IsPadBusyAnimating(const EGenericObject& jumpPad);

  int m_state = kStart;
  int m_houseId = -1;
  int m_jumpPadId = -1;
};
