// The vehicles' answers of the carry actions' seam (ECarryActionServices):
// the rescue helicopter's stretcher, the boat transporter's boat test and
// the crane's arm and hook, each forwarded to VehicleSeamAnswers; the other
// parts keep the seam's defaults until their subsystems land. The program
// installs one where it wires the mixed seams; tests install their own.
#pragma once

#include "actions/classes/ECarryActionServices.h"

class VehicleCarryServices : public ECarryActionServices {
 public:
  void LowerStretcher(EGenericObject* heli, const OstVector_cl& target) override;
  bool IsStretcherAtTarget(EGenericObject* heli) override;
  void RaiseStretcher(EGenericObject* heli) override;
  void SetStretcherPerson(EGenericObject* heli, EGenericObject* person) override;
  int GetStretcherPersonId(EGenericObject* heli) const override;
  void UpdateStretcherModel(EGenericObject* heli) override;
  void HideStretcher(EGenericObject* heli) override;
  bool CanLoadBoat(EGenericObject* transporter, EGenericObject* boat) override;
  // The crane's arm and hook.
  bool IsCraneInstalled(EGenericObject* crane) const override;
  bool HasCraneFailed(EGenericObject* crane) const override;
  bool CanReachTarget(EGenericObject* crane, EGenericObject* target) override;
  bool MoveArmAbove(EGenericObject* crane, EGenericObject* target, bool underWater) override;
  OstVector_cl GetHookPoint(EGenericObject* crane, EGenericObject* target, int mode) override;
  bool LowerHook(EGenericObject* crane, float height) override;
  bool RaiseHook(EGenericObject* crane, float height) override;
  void SetHookedObject(EGenericObject* crane, EGenericObject* object) override;
  EGenericObject* GetLoad(EGenericObject* crane) const override;
  bool LowerLoad(EGenericObject* crane) override;
  bool RetractBoom(EGenericObject* crane) override;
  bool ParkBoom(EGenericObject* crane) override;
  bool CanReachPoint(EGenericObject* crane, const OstVector_cl& vehiclePosition,
                     const OstVector_cl& point) override;
  bool MoveLoadTo(EGenericObject* crane, OstVector_cl& point) override;
};
