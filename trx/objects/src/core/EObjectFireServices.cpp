/*
 * Keeps the one current fire service that callers share.
 */
#include "objects/core/EObjectFireServices.h"

namespace {

EObjectFireServices g_defaultFire;
EObjectFireServices* g_fire = &g_defaultFire;

}  // namespace

EObjectFireServices* EObjectFireServices::Get() {
  return g_fire;
}

void EObjectFireServices::Set(EObjectFireServices* services) {
  // Null restores the default, so Get never returns null.
  g_fire = services != nullptr ? services : &g_defaultFire;
}
