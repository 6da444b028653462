#include "objects/core/EObjectFireServices.h"

namespace {

EObjectFireServices g_default;
EObjectFireServices* g_services = &g_default;

}  // namespace

EObjectFireServices* EObjectFireServices::Get() {
  return g_services;
}

void EObjectFireServices::Set(EObjectFireServices* services) {
  g_services = services != nullptr ? services : &g_default;
}
