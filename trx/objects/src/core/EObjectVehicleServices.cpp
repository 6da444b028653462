/*
 * Reads a vehicle's speed and blue lights and switches its brake lights, tolerating a null vehicle
 * throughout. Get returns the current instance and Set replaces it.
 */
#include "objects/core/EObjectVehicleServices.h"

#include "objects/core/EGenericObject.h"

namespace {

EObjectVehicleServices g_defaultVehicles;
EObjectVehicleServices* g_vehicles = &g_defaultVehicles;

}  // namespace

float EObjectVehicleServices::GetSpeed(const EGenericObject* vehicle) const {
  // A missing vehicle counts as standing still, so callers cannot tell the two apart.
  return vehicle != nullptr ? vehicle->GetSpeed() : 0.0f;
}

bool EObjectVehicleServices::AreBlueLightsOn(const EGenericObject* vehicle) const {
  return vehicle != nullptr && vehicle->AreBlueLightsOn();
}

void EObjectVehicleServices::SetBrakeLights(EGenericObject* vehicle, bool on) {
  if (vehicle != nullptr) vehicle->EnableBreakLights(on);
}

EObjectVehicleServices* EObjectVehicleServices::Get() {
  return g_vehicles;
}

void EObjectVehicleServices::Set(EObjectVehicleServices* services) {
  g_vehicles = services != nullptr ? services : &g_defaultVehicles;
}
