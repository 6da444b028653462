// EActionEnterCar: a person gets into a vehicle as a passenger, taking the
// person it carries or leads into a transport place (through the rear
// door); a contaminated person enters a decontamination unit; a swimmer
// boards a boat without door animations. Not interruptible.
#pragma once

#include "actions/base/EAction.h"

class EActor;

class EActionEnterCar : public EAction {
 public:
  static constexpr float kMaxDistance = 150.0f;

  EActionEnterCar();

  const char* GetClassName() const override { return "EActionEnterCar"; }
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // False when SetOwner refuses, the target is null or the owner is not a
  // person.
  virtual bool Init(EGenericObject* owner, EActor* target);

  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetVehicleId() const { return m_vehicleId; }
  int GetState() const { return m_state; }
  int GetDoorType() const { return m_doorType; }
  bool IsSwimming() const { return m_swimming; }

 private:
  int m_vehicleId = -1;
  float m_timer = 0.0f;
  int m_state = 0;
  bool m_firstStep = true;
  bool m_swimming = false;
  int m_doorType = 2;
};
