/*
 * Holds the current vehicle game services, with a built-in default for null, so Get never returns
 * null.
 */
#include "vehicles/base/EVehicleGameServices.h"

namespace {

EVehicleGameServices g_defaultGame;
EVehicleGameServices* g_game = &g_defaultGame;

}  // namespace

EVehicleGameServices* EVehicleGameServices::Get() {
  return g_game;
}

void EVehicleGameServices::Set(EVehicleGameServices* services) {
  g_game = services != nullptr ? services : &g_defaultGame;
}
