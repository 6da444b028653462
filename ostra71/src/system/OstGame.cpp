/*
 * Serves random numbers from a table filled from a seed, so the same seed and index repeat the
 * same sequence.
 */
#include "ostra71/system/OstGame.h"

#include "platform/Random.h"

namespace Ostra {
OstGame_cl Game;
}

OstGame_cl::OstGame_cl() : m_iRandSeed(1), m_iRandIndex(0) {
  FillRandTable();
}

void OstGame_cl::FillRandTable() {
  uint32_t x = m_iRandSeed;
  for (int i = 0; i < OST_RAND_TABLE_SIZE; ++i) {
    m_RandTable[i] = static_cast<int16_t>(platform::NextRand(x));
  }
  m_iRandIndex = 0;
}

int OstGame_cl::GetRand() {
  // Steps first, so entry 1 is the first result after seeding. The mask needs a power-of-two table
  // size.
  m_iRandIndex = (m_iRandIndex + 1) & (OST_RAND_TABLE_SIZE - 1);
  return m_RandTable[m_iRandIndex];
}

void OstGame_cl::SetRandSeed(uint32_t seed) {
  m_iRandSeed = seed;
  FillRandTable();
}

void OstGame_cl::SetRandIndex(int index) {
  // Wraps any index into the table; -1 becomes the last entry.
  m_iRandIndex = static_cast<int>(static_cast<unsigned>(index) & (OST_RAND_TABLE_SIZE - 1));
}
