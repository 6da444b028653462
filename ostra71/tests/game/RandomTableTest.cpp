/*
 * Walks the engine's random table, which holds 8192 values read through an index that moves on
 * before each read. Filling the table from a seed puts the index back to 0, so the seed alone
 * fixes the sequence and a saved index is enough to resume it. The tests count on the fixture
 * handing over a table filled from seed 1 with the index at 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ostra71_test/EngineFixture.h"

namespace {

using ostra_test::EngineTest;

// The generator the table is filled with, seed 1: its first values.
constexpr int kSeedOneTable[] = {41, 18467, 6334, 26500, 19169};

std::vector<int> Draw(int n) {
  std::vector<int> values;
  for (int i = 0; i < n; ++i) values.push_back(Ostra::Game.GetRand());
  return values;
}

class RandomTable : public EngineTest {};

TEST_F(RandomTable, FirstDrawReturnsEntryOne) {
  EXPECT_EQ(Ostra::Game.GetRandIndex(), 0);
  EXPECT_EQ(Draw(4), (std::vector<int>{kSeedOneTable[1], kSeedOneTable[2], kSeedOneTable[3],
                                       kSeedOneTable[4]}));
  EXPECT_EQ(Ostra::Game.GetRandIndex(), 4);
}

TEST_F(RandomTable, AllValuesBelow32768AndWrapAfter8192Draws) {
  const std::vector<int> cycle = Draw(OST_RAND_TABLE_SIZE);
  for (int v : cycle) {
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 32768);
  }
  EXPECT_EQ(cycle.back(), kSeedOneTable[0]);  // the 8192nd draw wraps to entry 0
  EXPECT_EQ(Ostra::Game.GetRandIndex(), 0);
  EXPECT_EQ(Draw(OST_RAND_TABLE_SIZE), cycle);
}

TEST_F(RandomTable, SameSeedGivesSameSequence) {
  Ostra::Game.SetRandSeed(12345);
  const std::vector<int> first = Draw(100);
  // Moves the index on to 137, so the 0 read below can only come from SetRandSeed.
  Draw(37);
  Ostra::Game.SetRandSeed(12345);
  EXPECT_EQ(Ostra::Game.GetRandIndex(), 0);
  EXPECT_EQ(Draw(100), first);
  Ostra::Game.SetRandSeed(12346);
  EXPECT_NE(Draw(100), first);
}

TEST_F(RandomTable, IndexIsRestoredForSaveGamesAndTakenModulo8192) {
  Draw(500);
  const int saved = Ostra::Game.GetRandIndex();
  const std::vector<int> next = Draw(10);
  Ostra::Game.SetRandIndex(saved);
  EXPECT_EQ(Draw(10), next);

  struct IndexCase {
    int given, stored;
  };
  // 8197 - 8192 leaves 5; -1 must become 8191, where the % operator of C++ would leave -1.
  constexpr IndexCase kCases[] = {{8191, 8191}, {8192, 0}, {8197, 5}, {-1, 8191}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.given);
    Ostra::Game.SetRandIndex(c.given);
    EXPECT_EQ(Ostra::Game.GetRandIndex(), c.stored);
  }
  Ostra::Game.SetRandIndex(8191);
  EXPECT_EQ(Ostra::Game.GetRand(), kSeedOneTable[0]);
}

TEST_F(RandomTable, InitRefillsFromTheLastSeedAndRestartsTheIndex) {
  Ostra::Game.SetRandSeed(99);
  const std::vector<int> seeded = Draw(20);
  Ostra::DeInit();
  // No seed is given again after this, so index 0 and the repeated draws must come from Init
  // itself.
  Ostra::Game.SetRandIndex(1234);
  ASSERT_TRUE(Ostra::Init(nullptr));
  EXPECT_EQ(Ostra::Game.GetRandIndex(), 0);
  EXPECT_EQ(Draw(20), seeded);
}

}  // namespace
