/*
 * Gives access to one replaceable services object; Set with null brings back the built-in default.
 * Replaced objects are not deleted here.
 */
#include "actions/classes/ECarryActionServices.h"

namespace {

ECarryActionServices g_defaultServices;
ECarryActionServices* g_services = &g_defaultServices;

}  // namespace

ECarryActionServices* ECarryActionServices::Get() {
  return g_services;
}

void ECarryActionServices::Set(ECarryActionServices* services) {
  g_services = services != nullptr ? services : &g_defaultServices;
}
