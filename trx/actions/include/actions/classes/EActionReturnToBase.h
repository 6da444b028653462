// EActionReturnToBase: a vehicle drives to the map's exit point for its
// kind (ground, boat, helicopter) and leaves the game.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstVector.h"

class EActionReturnToBase : public EAction {
 public:
  EActionReturnToBase() = default;
  ~EActionReturnToBase() override;

  // Refuses owners that are no vehicles.
  bool SetOwner(EGenericObject* owner) override;

  const char* GetClassName() const override { return "EActionReturnToBase"; }
  // The first step finds the exit point and inserts the move to it before
  // this action (a fire engine of type LF leaves at once, a running
  // decontamination ends the queue); the next one leaves the game (3) or,
  // when the vehicle stopped far from the point inside the map, ends (1).
  int Update() override;
  // Aborted: the blue lights come on again except for the ambulances.
  void Finish(bool aborted) override;

  const OstVector_cl& GetExitPoint() const { return m_exitPoint; }

 private:
  // Deselected, OnDelete; the result that takes the owner out of play.
  int Leave(EGenericObject* owner);

  bool m_firstStep = true;
  OstVector_cl m_exitPoint{0.0f, 0.0f, 0.0f};
};
