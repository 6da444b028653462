// EActionOpenDoor: a person opens a door of an enterable building, in one
// step: a door farther than 100 away or a locked door is only reported on
// the console.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActionOpenDoor : public EAction {
 public:
  // The farthest the owner may stand from the door (2D, less its radius).
  static constexpr float kReach = 100.0f;

  EActionOpenDoor() = default;

  // SetOwner, then the building's id and the door's child id. False when
  // the owner is refused or the building is null.
  bool Init(EGenericObject* owner, EGenericObject* house, int doorId);

  const char* GetClassName() const override { return "EActionOpenDoor"; }
  // 2 when the building (or the owner) is gone; else the door opened when
  // near and not locked ("?door is too far away (%.2f)!" and "door is
  // locked!" otherwise), and 1.
  int Update() override;
  // Owner; word 0 the building id, word 1 the door id.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then building id and door id.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetHouseId() const { return m_houseId; }
  int GetDoorId() const { return m_doorId; }

 private:
  int m_houseId = -1;
  int m_doorId = -1;
};
