#include "actions/classes/EPersonActionServices.h"

namespace {

EPersonActionServices g_default;
EPersonActionServices* g_services = &g_default;

}  // namespace

EPersonActionServices* EPersonActionServices::Get() {
  return g_services;
}

void EPersonActionServices::Set(EPersonActionServices* services) {
  g_services = services != nullptr ? services : &g_default;
}
