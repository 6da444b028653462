// EActionLightOn: the light mast vehicle raises (on) or lowers its light
// mast. Raising switches the lights on after the mast's animation, lowering
// switches them off before it. Not interruptible.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActionLightOn : public EAction {
 public:
  EActionLightOn();
  ~EActionLightOn() override;

  // SetOwner, then the on flag, not started. False when the owner is
  // refused or no vehicle.
  bool Init(EGenericObject* owner, bool on);

  const char* GetClassName() const override { return "EActionLightOn"; }
  int Update() override;
  // The base fields, then the on flag and the started flag (bools).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  bool IsOn() const { return m_on; }
  bool IsStartedMast() const { return m_startedMast; }

 private:
  bool m_startedMast = false;
  bool m_on = false;
};
