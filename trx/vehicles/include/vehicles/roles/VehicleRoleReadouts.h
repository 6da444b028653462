// Read-outs of the vehicle roles' own state for readers outside the
// vehicles (the script API's Vehicle class). Each answer looks at the role
// of the vehicle's type; an object that is no vehicle, or a vehicle whose
// role is of another kind, answers false (-1 for an id).
//
// Main thread only.
#pragma once

class EGenericObject;

class VehicleRoleReadouts {
 public:
  // The turntable ladder's, the crane's (supports out) or the boat's
  // installed flag.
  static bool IsInstalled(const EGenericObject* vehicle);
  // The turntable ladder: raised, being raised, nobody in the basket, the
  // basket cannon in use, the scene id of the object it is set up at.
  static bool IsUplifted(const EGenericObject* vehicle);
  static bool IsUplifting(const EGenericObject* vehicle);
  static bool IsBasketEmpty(const EGenericObject* vehicle);
  static bool IsLadderCannonInUse(const EGenericObject* vehicle);
  static int GetInstallTargetId(const EGenericObject* vehicle);
  // The bridge layer has laid its bridge (it carries none).
  static bool IsBridgeLayerEmpty(const EGenericObject* vehicle);
  // The boat transporter carries its boat.
  static bool HasBoatLoaded(const EGenericObject* vehicle);
  // The decontamination vehicle's treatment runs.
  static bool IsDecontaminating(const EGenericObject* vehicle);
  // The crane is ready for its next step.
  static bool IsCraneReady(const EGenericObject* vehicle);
  // The light mast vehicle's light is on.
  static bool IsLightOn(const EGenericObject* vehicle);
  // Helicopters: on the ground, searchlight on, a person on the stretcher.
  static bool IsHelicopterOnGround(const EGenericObject* vehicle);
  static bool IsSearchlightOn(const EGenericObject* vehicle);
  static bool HasTransportOnStretcher(const EGenericObject* vehicle);
  // The getaway car: stopped by a road block, shooting while driving.
  static bool WasStoppedByRoadblock(const EGenericObject* vehicle);
  static bool IsDriveByShooting(const EGenericObject* vehicle);
  // The water thrower's cannon sprays.
  static bool IsWaterCannonActive(const EGenericObject* vehicle);
};
