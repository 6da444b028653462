// EActionStartFlightWithCar: a gangster who is the first passenger of a car
// makes it a getaway car that follows a path, in one step.
#pragma once

#include "actions/base/EAction.h"

class EActor;

class EActionStartFlightWithCar : public EAction {
 public:
  const char* GetClassName() const override { return "EActionStartFlightWithCar"; }
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // False when SetOwner refuses or the vehicle or the path is null. The
  // event record (the free play's, not owned) may be null.
  bool Init(EGenericObject* owner, EGenericObject* vehicle, EActor* path, void* eventRecord);

  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetVehicleId() const { return m_vehicleId; }
  int GetPathId() const { return m_pathId; }

 private:
  int m_vehicleId = -1;
  int m_pathId = -1;
  void* m_eventRecord = nullptr;
};
