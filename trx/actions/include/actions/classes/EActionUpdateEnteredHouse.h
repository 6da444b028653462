// EActionUpdateEnteredHouse: records that a person has entered an
// enterable building (or left one, without a house) once it stands where
// it should: the person, the person it leads and the person it carries get
// the building as their entered house, a pulled object becomes part of the
// building (or leaves it), and the building opens when squad members are
// inside and closes when none is. It cannot be interrupted, so a new
// command cannot replace it before the building has been recorded.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstVector.h"

class EActionUpdateEnteredHouse : public EAction {
 public:
  // The owner stands farther than this from the position: the queue is
  // abandoned.
  static constexpr float kMaxDistance = 60.0f;

  // Not interruptible.
  EActionUpdateEnteredHouse();
  ~EActionUpdateEnteredHouse() override;

  // SetOwner; false when refused or when the owner is not a person. The
  // house's id when a house is given (0 otherwise, which leaves), and the
  // position.
  bool Init(EGenericObject* owner, const OstVector_cl& position, EGenericObject* house);

  const char* GetClassName() const override { return "EActionUpdateEnteredHouse"; }
  // 2 with "?ActionUpdateEnteredHouse: Owner is to far away from desired
  // position." when the owner is more than 60 from the position; else the
  // building is recorded and 1.
  int Update() override;
  // Owner; word 0 the house id, 1 and 2 the position's x and y.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then house id and position.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetHouseId() const { return m_houseId; }
  const OstVector_cl& GetTargetPosition() const { return m_position; }

 private:
  int m_houseId = 0;
  OstVector_cl m_position{0.0f, 0.0f, 0.0f};
};
