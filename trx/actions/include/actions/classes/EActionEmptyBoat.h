// EActionEmptyBoat: a boat at a landing stage puts its passengers and its
// transported persons ashore at free places near the stage's unload point,
// in one step.
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstVector.h"

class EActionEmptyBoat : public EAction {
 public:
  const char* GetClassName() const override { return "EActionEmptyBoat"; }
  int Update() override;

 private:
  // Takes one transported person ashore near the point; false when no free
  // place is found.
  bool UnloadTransport(EGenericObject* boat, EGenericObject* person, const OstVector_cl& point);
};
