// EActionTurnTo: turns its owner about the vertical axis towards a point
// (given, or an actor's position when the action was made) in one step.
// A turn that would leave the owner in an obstacle moves it to a free spot
// nearby, or is undone when there is none.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstVector.h"

class EActor;

class EActionTurnTo : public EAction {
 public:
  EActionTurnTo() = default;
  ~EActionTurnTo() override;

  // SetOwner, then the target's position as the point; false when the
  // owner is refused or no target is given.
  bool Init(EGenericObject* owner, EActor* target);
  // SetOwner, then the point; false only when the owner is refused.
  bool Init(EGenericObject* owner, float x, float y, float z);

  const char* GetClassName() const override { return "EActionTurnTo"; }
  // Always finished (1).
  int Update() override;
  // Owner; words 0 .. 2 the point's x, y and z.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then the point.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  const OstVector_cl& GetTargetPoint() const { return m_target; }

 private:
  OstVector_cl m_target{0.0f, 0.0f, 0.0f};
};
