// EActionCrossBridge: a person or vehicle drives or walks over a laid
// pontoon bridge from the nearer end to the other one. A blocked exit holds
// the unit before it until the exit is free. Not interruptible (until the
// unit stands blocked where it may move).
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class EActor;

class EActionCrossBridge : public EAction {
 public:
  EActionCrossBridge();

  const char* GetClassName() const override { return "EActionCrossBridge"; }
  void Finish(bool aborted) override;
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // False when SetOwner refuses or the bridge is not a bridge install point.
  bool Init(EGenericObject* owner, EActor* bridge);

  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  // The speed the owner crosses at: its object-path speed while it follows
  // a path, a person's or vehicle's own speed, else the action's.
  float GetSpeed() const;
  const OstVector_cl& GetExitPoint() const { return m_exitPoint; }
  bool IsBlocked() const { return m_blocked; }

 private:
  bool Start(float step);
  void End();

  EActor* m_bridge = nullptr;
  OstVector_cl m_exitPoint{0.0f, 0.0f, 0.0f};
  OstVector_cl m_direction{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl m_orientation;
  OstMatrix3x3_cl m_entryOrientation;
  float m_exitDistance = 0.0f;
  float m_speed = 20.0f;
  bool m_starting = true;
  bool m_blocked = false;
};
