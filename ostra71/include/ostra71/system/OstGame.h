// OstGame_cl (Ostra::Game): the game-wide engine state. So far it holds the
// shared random table.
#pragma once

#include <cstdint>

#include "ostra71/core/OstraBase.h"

constexpr int OST_RAND_TABLE_SIZE = 8192;

// The random table: 8192 integers in 0..32767 that every caller shares,
// filled from a seed with the linear congruential generator
// x = x * 214013 + 2531011, value (x >> 16) & 0x7fff. Each draw advances the
// index by one, wrapping to 0 after 8191, and returns the entry at the new
// index; the index starts at 0, so the first draw returns entry 1. The order
// of draws is part of the game's behaviour. A fraction is value / 32768.
class OSTRA_API OstGame_cl {
 public:
  OstGame_cl();

  int GetRand();
  // Refills the table from seed and sets the index to 0. Ostra::Init fills
  // the table again from the last seed given (1 by default).
  void SetRandSeed(uint32_t seed);
  // The index of the last draw, 0..8191, for save games and tests.
  int GetRandIndex() const { return m_iRandIndex; }
  // Any value is taken modulo 8192.
  void SetRandIndex(int index);

 private:
  friend struct OstraCoreAccess;
  void FillRandTable();

  uint32_t m_iRandSeed;
  int m_iRandIndex;
  int16_t m_RandTable[OST_RAND_TABLE_SIZE];
};

namespace Ostra {
OSTRA_API extern OstGame_cl Game;
}
