/*
 * A plain use count brackets ODE's global state; surplus releases do nothing.
 */
#include "ode/PHOde.h"

namespace {
int g_odeUsers = 0;
}  // namespace

void PHAcquireOde() {
  if (g_odeUsers++ == 0) dInitODE2(0);
}

void PHReleaseOde() {
  if (g_odeUsers <= 0) return;
  if (--g_odeUsers == 0) dCloseODE();
}
