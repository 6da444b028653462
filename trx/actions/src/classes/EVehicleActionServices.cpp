/*
 * Provides the services that vehicle actions use, through a pointer that falls back to a built-in
 * default when Set gets null.
 */
#include "actions/classes/EVehicleActionServices.h"

#include "objects/core/EGenericObject.h"

namespace {

EVehicleActionServices g_defaultServices;
EVehicleActionServices* g_services = &g_defaultServices;

}  // namespace

// A null person reports state 0.
int EVehicleActionServices::GetPersonState(const EGenericObject* person) const {
  return person != nullptr ? person->GetPersonState() : 0;
}

EVehicleActionServices* EVehicleActionServices::Get() {
  return g_services;
}

void EVehicleActionServices::Set(EVehicleActionServices* services) {
  g_services = services != nullptr ? services : &g_defaultServices;
}
