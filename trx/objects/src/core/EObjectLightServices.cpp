/*
 * Holds the current light services: Get returns the built-in instance until Set installs another,
 * and null restores it.
 */
#include "objects/core/EObjectLightServices.h"

namespace {

EObjectLightServices g_defaultLights;
EObjectLightServices* g_lights = &g_defaultLights;

}  // namespace

EObjectLightServices* EObjectLightServices::Get() {
  return g_lights;
}

void EObjectLightServices::Set(EObjectLightServices* services) {
  g_lights = services != nullptr ? services : &g_defaultLights;
}
