// The jump of a person through the air and the rescue by jump pad:
// - EActionJump: the person flies on an arc from where it stands to a
//   target point at 350 units per second along the straight line, without
//   floor contact, and lands there; in water it ends at once (a person
//   without the "Dive" command starts drowning). Phases: 0 not yet in the
//   air, 1 in the air with "jump", 2 with "jump02" once the line to the
//   target points downwards.
// - EActionJumpOnPad: a civilian who has left a building jumps onto the
//   inflated jump pad, lies there for 3 seconds, steps off through a walk it
//   inserts and ends by inserting a route walk 200 further on. States: 0
//   start the jump, 1 landed, 2 lying, 3 looking for a step-off point, 5
//   stepping off.
// - EActionJumppadBlowup: the folded jump pad (its owner) inflates at a
//   building: it makes the hidden inflated pad, waits until that pad's
//   place is free, plays "blowup", shows the inflated pad, marks the
//   building's jump pad installed and starts the evacuation by jump pad.
//
// The jump and the jump-pad action cannot be interrupted. Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "objects/core/ObjectEnums.h"
#include "ostra71/math/OstVector.h"

class EActionJump : public EAction {
 public:
  // Units per second along the straight line to the target.
  static constexpr float kSpeed = 350.0f;

  EActionJump() = default;
  ~EActionJump() override;

  // SetOwner, then not interruptible; start = the owner's position (its
  // position offset as z while it has no floor placement), target = (x, y,
  // z), the owner's placement kept for the landing. False when the owner is
  // refused or is not a person.
  bool Init(EGenericObject* owner, float x, float y, float z, bool freePosition);

  const char* GetClassName() const override { return "EActionJump"; }
  // One step of the flight; finished (1) on landing or in water.
  int Update() override;
  // The base fields, then int phase, float start x, y, z, float target x,
  // y, z, int saved placement, bool free position.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  // The arc's height at progress f (0 at the start, 1 over the target) of a
  // jump from startZ down to targetZ over the horizontal distance: the
  // second coordinate of the quadratic Bezier curve through (0, 1),
  // (200 / distance, k), (1, 0), k = 100 / (startZ - targetZ) + 1, scaled
  // by the drop, which is targetZ + drop (1 - f^2) + 200 f (1 - f). Equal
  // heights have no finite k: the closed form gives their height.
  static float ArcHeight(float startZ, float targetZ, float distance, float f);

  int GetPhase() const { return m_phase; }
  const OstVector_cl& GetStart() const { return m_start; }
  const OstVector_cl& GetTarget() const { return m_target; }
  FloorPlacement GetSavedPlacement() const { return m_savedPlacement; }
  bool IsFreePosition() const { return m_freePosition; }

 private:
  // The end of the jump: the free place searched when asked; finished.
  int End(EGenericObject& owner);
  int EndInWater(EGenericObject& owner);

  int m_phase = 0;
  OstVector_cl m_start{0.0f, 0.0f, 0.0f};
  OstVector_cl m_target{0.0f, 0.0f, 0.0f};
  FloorPlacement m_savedPlacement = PLACEMENT_NONE;
  bool m_freePosition = false;
};

class EActionJumpOnPad : public EAction {
 public:
  // Seconds lain on the pad.
  static constexpr float kWaitSeconds = 3.0f;
  // Step-off directions 10 degrees apart: a full turn, then the person
  // gives up and stays on the pad.
  static constexpr int kMaxTries = 36;
  static constexpr float kTryDegrees = 10.0f;
  // How far the route walk at the end leads on from the pad.
  static constexpr float kWalkOnUnits = 200.0f;

  EActionJumpOnPad() = default;
  ~EActionJumpOnPad() override;

  // SetOwner, then not interruptible; the pad's id; start = the owner's
  // position; target: the centre of the pad's physics box (its position
  // without one) at the top of the pad's own box; wait time 3. False when
  // the owner is refused, is not a person or there is no pad.
  bool Init(EGenericObject* owner, EGenericObject* jumpPad);

  const char* GetClassName() const override { return "EActionJumpOnPad"; }
  // One step of the states above; finished (1) when the pad is gone or
  // the person has stepped off; abandon (2) when no step-off direction of a
  // full turn was free.
  int Update() override;
  // The base fields, then int state, int jump pad id, float reserved,
  // float start x, y, z, int tries, float target x, y, z, float timer,
  // float wait time.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }
  int GetJumpPadId() const { return m_jumpPadId; }
  int GetTries() const { return m_tries; }
  float GetTimer() const { return m_timer; }
  float GetWaitTime() const { return m_waitTime; }
  const OstVector_cl& GetStart() const { return m_start; }
  const OstVector_cl& GetTarget() const { return m_target; }

 private:
  int StepOff(EGenericObject& owner, EGenericObject& pad);
  int WalkOn(EGenericObject& owner);

  int m_state = 0;
  int m_jumpPadId = 0;
  float m_reserved = 0.0f;
  OstVector_cl m_start{0.0f, 0.0f, 0.0f};
  OstVector_cl m_target{0.0f, 0.0f, 0.0f};
  int m_tries = 0;
  float m_timer = 0.0f;
  float m_waitTime = 0.0f;
};

class EActionJumppadBlowup : public EAction {
 public:
  // The inflated pad's prototype.
  static constexpr const char* kInflatedPadPrototype =
      "mod:Prototypes/Objects/Equipment/jumppad02.txp";

  EActionJumppadBlowup() = default;
  ~EActionJumppadBlowup() override;

  // SetOwner; the building's id; the hidden inflated pad made at the
  // owner's place (the building's jump pad state 1, its id the pad's).
  // False when the owner is refused, the house is not an enterable
  // building, or the inflated pad's prototype is missing (nothing is made
  // and the building is left as it was).
  bool Init(EGenericObject* owner, EGenericObject* house);

  const char* GetClassName() const override { return "EActionJumppadBlowup"; }
  // 0 while the pad's place is blocked or the folded pad inflates; 3 (the
  // folded pad leaves play) once the inflated pad is shown, or when it has
  // gone.
  int Update() override;
  // Aborted: the building (when it still exists) has no jump pad any more
  // (state and id 0). The inflated pad stays in the scene.
  void Finish(bool aborted) override;
  // Parameters[0].iValue the building's id.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int jump pad id, int state, int house id.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetJumpPadId() const { return m_jumpPadId; }
  int GetState() const { return m_state; }
  int GetHouseId() const { return m_houseId; }

 private:
  int m_jumpPadId = -1;
  int m_state = 0;
  int m_houseId = -1;
};
