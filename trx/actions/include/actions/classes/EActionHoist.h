// The hoisting actions of the special vehicles, which drive their vehicle
// roles' hoists step by step: the rescue helicopter lowers its stretcher
// onto a person and takes it up (EActionLiftWithRope) or lets the person
// on its stretcher down at a point (EActionLetDownOnRope); the crane lifts
// an object with its hook, or, given a signal buoy ("fgrr_signal"), the
// sunken object nearest to it (EActionLiftWithCrane).
//
// While a rope action works the hoist, the helicopter cannot be commanded
// by the player; whether the action ends or is aborted, its Finish gives
// the command back.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstVector.h"

class EGenericObject;

class EActionLiftWithRope : public EAction {
 public:
  static constexpr float kMaxDistance = 30.0f;

  EActionLiftWithRope() = default;

  const char* GetClassName() const override { return "EActionLiftWithRope"; }
  // False when the person is null.
  bool Init(EGenericObject* owner, EGenericObject* person);
  int Update() override;
  // The helicopter is commandable again once the hoist was started.
  void Finish(bool aborted) override;
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then person id, state and elapsed time.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetPersonId() const { return m_personId; }
  int GetState() const { return m_state; }
  float GetElapsed() const { return m_elapsed; }

 private:
  int m_personId = 0;
  int m_state = 0;
  float m_elapsed = 0.0f;
};

class EActionLetDownOnRope : public EAction {
 public:
  static constexpr float kMaxDistance = 100.0f;
  static constexpr float kFreeRadius = 100.0f;

  EActionLetDownOnRope() = default;

  const char* GetClassName() const override { return "EActionLetDownOnRope"; }
  // Never false (unless the owner is refused).
  bool Init(EGenericObject* owner, float x, float y, float z);
  int Update() override;
  // The helicopter is commandable again once the hoist was started.
  void Finish(bool aborted) override;
  // The base fields, then state, elapsed time and target point.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  const OstVector_cl& GetTarget() const { return m_target; }
  int GetState() const { return m_state; }

 private:
  OstVector_cl m_target{0.0f, 0.0f, 0.0f};
  int m_state = 0;
  float m_elapsed = 0.0f;
};

class EActionLiftWithCrane : public EAction {
 public:
  // Above the crane's position the object from under water is lifted to.
  static constexpr float kUnderWaterLift = 220.0f;
  // How close below the water surface the rising object splashes.
  static constexpr float kSplashDepth = 30.0f;

  // Not interruptible.
  EActionLiftWithCrane();

  const char* GetClassName() const override { return "EActionLiftWithCrane"; }
  // False when the target is null.
  bool Init(EGenericObject* owner, EGenericObject* target);
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then target id, state, signal id, under-water flag,
  // splash-played flag, water surface height and lift point.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }
  int GetTargetId() const { return m_targetId; }
  int GetSignalId() const { return m_signalId; }
  bool IsUnderWater() const { return m_underWater; }
  bool IsSplashPlayed() const { return m_splashPlayed; }
  float GetSurfaceHeight() const { return m_surfaceHeight; }
  const OstVector_cl& GetLiftPoint() const { return m_liftPoint; }

 private:
  int m_state = 0;
  OstVector_cl m_liftPoint{0.0f, 0.0f, 0.0f};
  int m_targetId = 0;
  int m_signalId = 0;
  bool m_underWater = false;
  bool m_splashPlayed = false;
  float m_surfaceHeight = 0.0f;
};
