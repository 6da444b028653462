// Scripted draws of the engine's random table for the roles' tests: the
// table is seeded once, and the index is set so that the next draw is the
// first entry the test asks for.
#pragma once

#include "ostra71/game/OstGame.h"

#include <gtest/gtest.h>

#include <functional>

namespace vehicles_test {

// Sets the table's index so that the next GetRand answers the first entry
// (from index 1 on) that wanted accepts, and answers that value; -1, with
// a test failure, when no entry does.
inline int ScriptNextDraw(const std::function<bool(int)>& wanted) {
  Ostra::Game.SetRandSeed(1);
  for (int index = 0; index + 1 < OST_RAND_TABLE_SIZE; ++index) {
    const int value = Ostra::Game.GetRand();
    if (wanted(value)) {
      Ostra::Game.SetRandIndex(index);
      return value;
    }
  }
  ADD_FAILURE() << "no entry of the random table fits";
  return -1;
}

}  // namespace vehicles_test
