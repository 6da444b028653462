// The vertex snap of the preview sets: the world vertices of an entity, the
// nearest pair and its tie rule, over entities and over vertex arrays large
// enough for the grid search, against the plain search over every pair.
#include "editor/preview/EPrototypePreviewSet.h"

#include "baselib/math/BLRand.h"
#include "preview/PreviewSetFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using preview_test::PreviewSetTest;

// Every pair in order, the smallest squared distance from 1e30 down,
// strictly smaller replacing: the rule the search keeps.
OstVector_cl AllPairs(const std::vector<OstVector_cl>& others,
                      const std::vector<OstVector_cl>& own) {
  float best = 1e30f;
  OstVector_cl result(0, 0, 0);
  for (const OstVector_cl& p : others) {
    for (const OstVector_cl& q : own) {
      const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
      const float d = dx * dx + dy * dy + dz * dz;
      if (d < best) {
        best = d;
        result = p - q;
      }
    }
  }
  return result;
}

void ExpectSame(const OstVector_cl& a, const OstVector_cl& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}

TEST_F(PreviewSetTest, WorldVerticesAreTurnedAndMovedByTheEntitysPose) {
  EPrototypePreviewSet set;
  set.Build(car.get(), false);
  set.Show(OstVector_cl(1000, 0, 0));
  // The rear door, turned a quarter about z (x goes to -y) at (900, 0, 30).
  const EPreviewChildEntity* rear = set.FindChild(car->doors[1].get());
  std::vector<OstVector_cl> world;
  const int count = GetEntityWorldVertices(*rear, world);
  ASSERT_GT(count, 0);
  ASSERT_EQ(static_cast<size_t>(count), world.size());
  // The door panel spans x 0..60, y -1..1, z 10..50 in its own axes.
  float minY = 1e9f, maxY = -1e9f, minZ = 1e9f;
  for (const OstVector_cl& v : world) {
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
    minZ = std::min(minZ, v.z);
    EXPECT_NEAR(v.x, 900.0f, 1.0f + 1e-3f);
  }
  EXPECT_NEAR(minY, -60.0f, 1e-3f);
  EXPECT_NEAR(maxY, 0.0f, 1e-3f);
  EXPECT_NEAR(minZ, 40.0f, 1e-3f);
}

TEST_F(PreviewSetTest, TwoEqualNearestPairsGiveTheFirstInCollectionOrder) {
  // No model of its own; boxes left and right of the middle one, each 100
  // units from it: both nearest pairs are 100 apart along x.
  missing->AddChild(box.get())->SetPosition(OstVector_cl(200, 0, 0));
  missing->AddChild(box.get())->SetPosition(OstVector_cl(-200, 0, 0));
  missing->AddChild(box.get());
  const EPrototypeChild* middle = missing->children[2].get();
  for (int run = 0; run < 100; ++run) {
    SCOPED_TRACE(run);
    EPrototypePreviewSet set;
    set.Build(missing.get(), true);
    set.Show(OstVector_cl(0, 0, 0));
    std::vector<EPreviewEntity*> entities;
    set.CollectEntities(entities);
    ASSERT_EQ(entities.size(), 4u);
    // The first child comes first: its vertex at x = 150 onto the middle
    // box's at x = 50.
    ExpectSame(FindVertexSnapOffset(entities, *set.FindChild(middle)), OstVector_cl(100, 0, 0));
  }
}

TEST_F(PreviewSetTest, AnEmitterInTheSetAddsNoVertex) {
  missing->AddChild(particle.get());
  missing->AddChild(box.get())->SetPosition(OstVector_cl(0, 0, 500));
  EPrototypePreviewSet set;
  set.Build(missing.get(), true);
  set.Show(OstVector_cl(0, 0, 0));
  std::vector<EPreviewEntity*> entities;
  set.CollectEntities(entities);
  ASSERT_EQ(entities.size(), 3u);
  // Only the emitter and the main entity without a model are the others.
  ExpectSame(FindVertexSnapOffset(entities, *entities[2]), OstVector_cl(0, 0, 0));
  std::vector<EPreviewEntity*> alone = {entities[2]};
  ExpectSame(FindVertexSnapOffset(alone, *entities[2]), OstVector_cl(0, 0, 0));
}

TEST(VertexSnap, WithoutVerticesOnEitherSideTheOffsetIsZero) {
  const std::vector<OstVector_cl> some = {OstVector_cl(1, 2, 3)};
  ExpectSame(FindVertexSnapOffset({}, some), OstVector_cl(0, 0, 0));
  ExpectSame(FindVertexSnapOffset(some, {}), OstVector_cl(0, 0, 0));
  // Farther than the search's start: no pair is near enough.
  ExpectSame(FindVertexSnapOffset({OstVector_cl(2e15f, 0, 0)}, some), OstVector_cl(0, 0, 0));
}

// Vertices on a small integer lattice, so that many pairs lie at equal
// distances, in clouds the grid must handle: overlapping, apart, flat, all
// on one point.
std::vector<OstVector_cl> Lattice(int count, int size, float dx, float dy, float dz, bool flat) {
  std::vector<OstVector_cl> points;
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>(BLRand() % size) + dx;
    const float y = static_cast<float>(BLRand() % size) + dy;
    const float z = flat ? dz : static_cast<float>(BLRand() % size) + dz;
    points.emplace_back(x, y, z);
  }
  return points;
}

TEST(VertexSnap, TheGridSearchGivesTheAnswerOfTheSearchOverAllPairs) {
  struct Case {
    const char* name;
    int others, own, size;
    float dx, dy, dz;
    bool flat;
  };
  const Case kCases[] = {
      {"overlapping clouds with many ties", 1500, 800, 12, 0, 0, 0, false},
      {"the entity far off to one side", 600, 700, 30, 5000, -20, 3, false},
      {"a flat entity", 900, 600, 40, 0.5f, 0.25f, 7, true},
      {"an entity on a single point", 700, 400, 1, 3, 3, 3, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BLSrand(11);
    const std::vector<OstVector_cl> others = Lattice(c.others, 20, 0, 0, 0, false);
    const std::vector<OstVector_cl> own = Lattice(c.own, c.size, c.dx, c.dy, c.dz, c.flat);
    ExpectSame(FindVertexSnapOffset(others, own), AllPairs(others, own));
  }
  // Scattered points with fractions: no lattice help, still the same pair.
  BLSrand(5);
  std::vector<OstVector_cl> a, b;
  for (int i = 0; i < 1200; ++i)
    a.emplace_back(BLRand() * 0.013f, BLRand() * 0.011f, BLRand() * 0.007f);
  for (int i = 0; i < 900; ++i)
    b.emplace_back(BLRand() * 0.012f - 40, BLRand() * 0.01f, BLRand() * 0.009f);
  ExpectSame(FindVertexSnapOffset(a, b), AllPairs(a, b));
}

}  // namespace
