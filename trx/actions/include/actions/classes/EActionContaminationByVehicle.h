// EActionContaminationByVehicle: a gas cloud object (or a vehicle)
// contaminates the persons within its radius in every step; a gas cloud
// follows its vehicle and holds its particles while the vehicle is loaded
// onto another. It never finishes on its own.
#pragma once

#include "actions/base/EAction.h"

class EActionContaminationByVehicle : public EAction {
 public:
  const char* GetClassName() const override { return "EActionContaminationByVehicle"; }
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  bool Init(EGenericObject* owner, EGenericObject* vehicle, int contaminationType, float radius);

  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  bool IsEffectOn() const { return m_effectOn; }

 private:
  int m_vehicleId = -1;
  int m_type = 0;
  float m_radius = 0.0f;
  bool m_effectOn = false;
};
