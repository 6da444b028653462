// EActionEnableEffect: switches the water cloud of a water-dropping
// aircraft on or off (the vehicle's role makes and holds the effect).
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActionEnableEffect : public EAction {
 public:
  EActionEnableEffect() = default;
  ~EActionEnableEffect() override;

  // SetOwner, then the switch stored; false only when the owner is refused.
  bool Init(EGenericObject* owner, bool enable);

  const char* GetClassName() const override { return "EActionEnableEffect"; }
  // A vehicle's water cloud switched; finished (1) in the first step.
  int Update() override;
  // Parameters[0].bValue the switch.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then the switch (bool).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  bool IsEnable() const { return m_enable; }

 private:
  bool m_enable = false;
};
