// EActionInstall: a vehicle sets itself up at its work place by its role:
// the turntable ladder puts out its supports and lowers its basket at a
// building (or at itself), the crane puts out its supports, the pontoon
// bridge layer lays a pontoon bridge at a bridge install point. Not
// interruptible.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActionInstall : public EAction {
 public:
  // The farthest the building's entry window may lie from the basket.
  static constexpr float kMaxWindowDistance = 750.0f;
  // How far the lowered basket part's trace box moves down.
  static constexpr float kBasketTraceDrop = 110.0f;
  // The length one pontoon covers.
  static constexpr float kPontoonLength = 176.0f;

  EActionInstall();

  const char* GetClassName() const override { return "EActionInstall"; }
  // 1 when set up, 2 for a target that is gone or out of reach, an install
  // point that is taken or blocked, or a vehicle without such a role.
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // False when SetOwner refuses or the target is null.
  bool Init(EGenericObject* owner, EActor* target);

  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetPhase() const { return m_phase; }
  int GetLaidCount() const { return m_laidCount; }
  // The pontoons a bridge of the install box's first half extent needs:
  // twice the extent over kPontoonLength, rounded down.
  static int PontoonCount(float firstExtent);

 private:
  int UpdateLadder(EGenericObject* owner);
  int UpdateCrane(EGenericObject* owner);
  int UpdateBridgeLayer(EGenericObject* owner);

  int m_targetId = -1;
  int m_phase = 0;
  float m_timer = 0.0f;
  int m_laidCount = 0;
};
