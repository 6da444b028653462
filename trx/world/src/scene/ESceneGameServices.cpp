/*
 * Holds the replaceable game services object; the default asks ESceneNeighbours whether a game
 * runs, and setting null brings that default back.
 */
#include "world/scene/ESceneGameServices.h"

#include "world/scene/ESceneNeighbours.h"

namespace {

ESceneGameServices g_defaultGame;
ESceneGameServices* g_game = &g_defaultGame;

}  // namespace

bool ESceneGameServices::IsGameRunning() const {
  return ESceneNeighbours::Get()->IsGameRunning();
}

ESceneGameServices* ESceneGameServices::Get() {
  return g_game;
}

void ESceneGameServices::Set(ESceneGameServices* services) {
  g_game = services != nullptr ? services : &g_defaultGame;
}
