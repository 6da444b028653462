// EActionEvacuate: a vehicle announces the evacuation of an enterable
// building with a ground-level entrance: every free civilian inside (no
// hostage) runs away from the entrance to a random point 200 to 400 in
// front of it, within 90 degrees either side of the direction from the
// building's centre to the door. The action ends in its first step.
//
// The random draws come from the C runtime's generator (BLRand) unless a
// test installs another source.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActionEvacuate : public EAction {
 public:
  using RandFunction = int (*)();

  EActionEvacuate() = default;

  // SetOwner; with a null house the action has no building (-1) and ends at
  // once; otherwise false unless the owner is a vehicle and the house an
  // enterable building.
  bool Init(EGenericObject* owner, EGenericObject* house);

  const char* GetClassName() const override { return "EActionEvacuate"; }
  // 1 without a building or with one without a ground-level entrance, 2 when
  // it is gone; else the message and its sample, the civilians sent away,
  // and 1.
  int Update() override;
  // Owner; word 0 the house id.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then the house id.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetHouseId() const { return m_houseId; }

  // The source of the random draws; null restores BLRand.
  static void SetRandFunction(RandFunction rand);

 private:
  int m_houseId = -1;
};
