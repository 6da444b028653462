/*
 * Holds the current route services: Get returns the built-in instance until Set installs another,
 * and null restores it.
 */
#include "objects/core/EObjectRouteServices.h"

namespace {

EObjectRouteServices g_defaultRoute;
EObjectRouteServices* g_route = &g_defaultRoute;

}  // namespace

EObjectRouteServices* EObjectRouteServices::Get() {
  return g_route;
}
void EObjectRouteServices::Set(EObjectRouteServices* services) {
  g_route = services != nullptr ? services : &g_defaultRoute;
}
