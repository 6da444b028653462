// EActionTreeChopped: a felled tree falls. A bush (lower than 290) is
// replaced at once by a destroyed bush; a tree tips over about its fall
// axis during the fall time (the angle grows with the fourth power of the
// time), a log is left lying where it falls (turned away from obstacles,
// or moved to a free place), dust rises where it hits the ground, and the
// tree leaves play five seconds after the fall.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class ParticleEffect;

class EActionTreeChopped : public EAction {
 public:
  static constexpr const char* kDestroyedBushPrototype =
      "mod:Prototypes/Objects/Bushes/destroyedbush.txp";
  static constexpr const char* kLogPrototype = "mod:Prototypes/Objects/Trees/log01.txp";
  static constexpr const char* kDustEffect = "lumberdust01";
  // Trees lower than this are bushes.
  static constexpr float kTreeHeight = 290.0f;

  EActionTreeChopped() = default;
  // Destroys the dust effect; the log stays on the map.
  ~EActionTreeChopped() override;

  // SetOwner; the owner's position and rotation kept; the fall heading
  // from the direction; the fall time from tx_chop_time; the owner loses
  // its floor placement (its height kept as position offset). False only
  // when the owner is refused.
  bool Init(EGenericObject* owner, const OstVector_cl& direction);

  const char* GetClassName() const override { return "EActionTreeChopped"; }
  // 0 while falling and during the five seconds after; 3 (the tree leaves
  // play) at the end, or at once for a bush.
  int Update() override;
  // Parameters[0].fValue the fall time, [1].fValue the time elapsed.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then vector base position, vector fall axis, 3x3
  // matrix tree rotation, vector tree position, float fall time, float
  // elapsed, bool landed, float heading, int id of the log or -1, bool dust
  // present (then the effect's state), bool first step.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  // The rotation about the unit axis by the angle in radians.
  static OstMatrix3x3_cl AxisAngle(const OstVector_cl& axis, float radians);
  // The fall angle in radians after t of the fall (0 to 1): t^4 of 90
  // degrees.
  static float FallAngle(float t);

  const OstVector_cl& GetBasePosition() const { return m_basePosition; }
  const OstVector_cl& GetFallAxis() const { return m_fallAxis; }
  float GetHeading() const { return m_heading; }
  float GetFallTime() const { return m_fallTime; }
  float GetElapsed() const { return m_elapsed; }
  bool IsLanded() const { return m_landed; }
  EGenericObject* GetLog() const { return m_log; }
  ParticleEffect* GetDust() const { return m_dust; }

 private:
  int ReplaceBush(EGenericObject& owner);
  void StartFall(EGenericObject& owner);
  // Turns the log away from obstacles; the fall angle in degrees.
  float PlaceLog();
  void Land(EGenericObject& owner);

  OstVector_cl m_basePosition{0.0f, 0.0f, 0.0f};
  OstVector_cl m_fallAxis{0.0f, 0.0f, 0.0f};
  OstVector_cl m_treePosition{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl m_treeRotation;
  float m_fallTime = 0.0f;
  float m_elapsed = 0.0f;
  bool m_landed = false;
  float m_heading = 0.0f;
  ParticleEffect* m_dust = nullptr;
  EGenericObject* m_log = nullptr;
  bool m_firstStep = false;
};
