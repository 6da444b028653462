// Throwing a physical object at a point.
//   EActionThrow: a police unit throws its flash grenade; the grenade flies
//     as a physics body and goes off 4 seconds later (EActionFlashExplosion
//     pushed onto it).
//   EActionThrowStone: a person throws a brick; it flies as a physics body
//     and leaves play after its lifetime.
// Both wind up ("throwgrenade01"), release ("throwgrenade02") and follow
// through; the release lasts one step.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstVector.h"

class EGenericObject;

// How an object is thrown: its prototype, the upward addition to the unit
// direction, the cap of the distance, the factor on the distance's square
// root, and (stones only) the factor that replaces the vertical component.
struct ThrowKind {
  const char* prototype;
  float upward;
  float distanceCap;
  float factor;
  bool hasVerticalFactor;
  float verticalFactor;
  const char* noBodyMessage;
};

// The force on a thrown object: the unit direction from start to target,
// raised by the upward addition, times the square root of the capped
// distance and the factor (the vertical factor replacing the vertical
// component). A target at the start gives a zero force (distance 0).
OstVector_cl ComputeThrowForce(const OstVector_cl& start, const OstVector_cl& target,
                               const ThrowKind& kind);

class EActionThrow : public EAction {
 public:
  static const ThrowKind kGrenade;
  // The grenade's fuse once it has left the hand.
  static constexpr float kFuseSeconds = 4.0f;

  EActionThrow() = default;
  ~EActionThrow() override;

  // SetOwner (false when refused); the target point; phase 0, time 0.
  bool Init(EGenericObject* owner, float x, float y, float z);

  const char* GetClassName() const override { return "EActionThrow"; }
  // 2 for an owner that is not a person, one that holds no flash grenade at
  // the start, or when the grenade's prototype is missing; 1 once the
  // follow-through has finished.
  int Update() override;
  // A person owner idles.
  void Finish(bool aborted) override;
  // Owner; Parameters[0..2].fValue = target x, y, z.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then vector target, int phase, float time.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetPhase() const { return m_phase; }
  const OstVector_cl& GetTarget() const { return m_target; }

 private:
  OstVector_cl m_target;
  int m_phase = 0;
  float m_time = 0.0f;
};

class EActionThrowStone : public EAction {
 public:
  static const ThrowKind kBrick;

  EActionThrowStone() = default;
  ~EActionThrowStone() override;

  // SetOwner (false when refused); phase 0, the target point and the
  // brick's lifetime in seconds.
  bool Init(EGenericObject* owner, float x, float y, float z, float lifeSec);

  const char* GetClassName() const override { return "EActionThrowStone"; }
  // 1 once the follow-through has finished; a brick without a simulated
  // body stays where it was made and is not deleted.
  int Update() override;
  // Owner; Parameters[0..2].fValue = target x, y, z.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then vector target, int phase, float lifetime.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetPhase() const { return m_phase; }
  float GetLifetime() const { return m_lifetime; }

 private:
  int m_phase = 0;
  float m_lifetime = 0.0f;
  OstVector_cl m_target;
};
