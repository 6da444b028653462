#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "world/OstTriangleTree.h"
#include "ostra71/OstConventions.h"
#include "ostra71_test/WorldFixture.h"

namespace {

using namespace ostra_test;

const OstVector_cl kUp(0, 0, 1);

class Traces : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  }
  // The standard height probe at (x, y).
  static int Probe(float x, float y, OstTraceLineInfo_t* info, uint32_t world = 0xFFFFFFFFu,
                   uint32_t entities = 0xFFFFFFFFu, OstBaseEntity_cl* ignore1 = nullptr,
                   OstBaseEntity_cl* ignore2 = nullptr) {
    return Ostra::CollisionToolkit.TraceLine(OstVector_cl(x, y, OST_PROBE_TOP_Z),
                                             OstVector_cl(x, y, OST_PROBE_BOTTOM_Z), world,
                                             entities, ignore1, ignore2, info, 0);
  }
};

void ExpectVec(const OstVector_cl& v, float x, float y, float z, float tolerance = 1e-2f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

TEST_F(Traces, AProbeFromAboveHitsABoxEntityAtItsTop) {
  OstBaseEntity_cl* crate =
      Find("crate");  // the box model: -50..50, -30..30, 0..40, at (100, 200, -782)
  for (int accuracy : {1, 2, 7}) {
    SCOPED_TRACE(accuracy);
    crate->SetTraceAccuracy(accuracy);
    OstTraceLineInfo_t info{};
    ASSERT_EQ(Probe(120.0f, 210.0f, &info), 0);
    EXPECT_EQ(info.hitEntity, crate);
    ExpectVec(info.touchPoint, 120.0f, 210.0f, -742.0f);
    ExpectVec(info.normal, 0, 0, 1);
    EXPECT_NEAR(info.distance, OST_PROBE_TOP_Z + 742.0f, 1e-2f);
    EXPECT_EQ(info.primitiveId, 0);
  }
}

TEST_F(Traces, AnEntityOfAccuracyZeroIsMissedAndTheTerrainHitInstead) {
  ASSERT_EQ(Find("crate")->GetTraceAccuracy(), 0);
  OstTraceLineInfo_t info{};
  ASSERT_EQ(Probe(120.0f, 210.0f, &info), 0);
  EXPECT_EQ(info.hitEntity, nullptr);
  ExpectVec(info.touchPoint, 120.0f, 210.0f, -782.0f);
  ExpectVec(info.normal, 0, 0, 1);
}

TEST_F(Traces, TheTwoIgnoredEntitiesAreSkipped) {
  OstBaseEntity_cl* crate = Find("crate");
  OstBaseEntity_cl* top = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(100, 200, -742),
                                                   nullptr, "mod:Models/box.o3o");
  crate->SetTraceAccuracy(1);
  top->SetTraceAccuracy(1);
  OstTraceLineInfo_t info{};
  ASSERT_EQ(Probe(100, 200, &info), 0);
  EXPECT_EQ(info.hitEntity, top);
  ASSERT_EQ(Probe(100, 200, &info, 0xFFFFFFFFu, 0xFFFFFFFFu, top), 0);
  EXPECT_EQ(info.hitEntity, crate);
  ASSERT_EQ(Probe(100, 200, &info, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, top), 0);
  EXPECT_EQ(info.hitEntity, crate);
  ASSERT_EQ(Probe(100, 200, &info, 0xFFFFFFFFu, 0xFFFFFFFFu, crate, top), 0);
  EXPECT_EQ(info.hitEntity, nullptr);  // the terrain
  // Hidden entities are still traced.
  top->SetInvisibleInWorld(true);
  ASSERT_EQ(Probe(100, 200, &info), 0);
  EXPECT_EQ(info.hitEntity, top);
}

TEST_F(Traces, AFreeLineReturnsTrueAndLeavesTheRecordAndTableEmpty) {
  OstTraceLineInfo_t info{};
  info.touchPoint = OstVector_cl(1, 2, 3);
  info.distance = 77.0f;
  // High above everything.
  EXPECT_NE(
      Ostra::CollisionToolkit.TraceLine(OstVector_cl(-5000, 0, 1000), OstVector_cl(5000, 0, 1000),
                                        0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, nullptr, &info),
      0);
  ExpectVec(info.touchPoint, 1, 2, 3);
  EXPECT_EQ(info.distance, 77.0f);
  OstTraceLineInfo_t* table[OST_MAX_TRACE_HITS];
  EXPECT_EQ(Ostra::CollisionToolkit.GetTraceInfoTable(table), 0);
  // Without a record the result is the same.
  EXPECT_EQ(Probe(100, 200, nullptr), 0);
  EXPECT_NE(Probe(100, 200, nullptr, 0, 0), 0);
}

TEST_F(Traces, ModeWordsSelectTheWorldAndTheEntities) {
  Find("crate")->SetTraceAccuracy(1);
  struct ModeCase {
    uint32_t world, entities;
    bool hit;
    bool entity;
  };
  constexpr ModeCase kCases[] = {
      {0xFFFFFFFFu, 0, true, false},  // ground picks pass through the crate
      {0, 0xFFFFFFFFu, true, true},   // object picks
      {0xFFFFFFFFu, 0xFFFFFFFFu, true, true},
      {2, 4, true, true},  // every class carries every bit
      {0, 0, false, false},
  };
  for (const ModeCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.world << " " << c.entities);
    OstTraceLineInfo_t info{};
    EXPECT_EQ(Probe(100, 200, &info, c.world, c.entities) == 0, c.hit);
    if (c.hit) {
      EXPECT_EQ(info.hitEntity != nullptr, c.entity);
    }
  }
  // An object pick beside every entity finds nothing.
  EXPECT_NE(Probe(5000, 5000, nullptr, 0, 0xFFFFFFFFu), 0);
}

TEST_F(Traces, TheHitTableHoldsTheSixteenNearestHitsInOrder) {
  // Twenty boxes in a row along x, created far from the first so that the
  // table order is not the table's creation order.
  std::vector<OstBaseEntity_cl*> row(20);
  for (int i = 19; i >= 0; --i) {
    row[i] = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(6000.0f + 200.0f * i, 0, 0),
                                      nullptr, "mod:Models/box.o3o");
    row[i]->SetTraceAccuracy(i % 2 ? 1 : 7);
  }
  OstTraceLineInfo_t info{};
  ASSERT_EQ(Ostra::CollisionToolkit.TraceLine(OstVector_cl(5000, 0, 20), OstVector_cl(12000, 0, 20),
                                              0, 0xFFFFFFFFu, nullptr, nullptr, &info),
            0);
  OstTraceLineInfo_t* table[OST_MAX_TRACE_HITS];
  ASSERT_EQ(Ostra::CollisionToolkit.GetTraceInfoTable(table), OST_MAX_TRACE_HITS);
  for (int i = 0; i < OST_MAX_TRACE_HITS; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table[i]->hitEntity, row[i]);
    EXPECT_NEAR(table[i]->distance, 1000.0f + 200.0f * i - 50.0f, 1e-2f);
    ExpectVec(table[i]->normal, -1, 0, 0);
  }
  EXPECT_EQ(info.hitEntity, row[0]);
  EXPECT_EQ(info.distance, table[0]->distance);
  // A removed entity's hit leaves the table.
  Ostra::Game.RemoveEntity(row[3]);
  ASSERT_EQ(Ostra::CollisionToolkit.GetTraceInfoTable(table), OST_MAX_TRACE_HITS - 1);
  EXPECT_EQ(table[3]->hitEntity, row[4]);
}

TEST_F(Traces, TurnedEntitiesAreTracedByTheirTurnedOrWorldAxisBox) {
  // The rock is the box turned by 90 degrees: its 100 units of length lie
  // along y, its 60 of width along x. Turned by 45 degrees instead, its
  // world-axis box reaches corners the box itself does not.
  OstBaseEntity_cl* rock = Find("rock");  // at (-1000, -1000, -782)
  struct TurnCase {
    float yaw;
    int accuracy;
    float x;  // where a probe goes down, relative to the rock
    bool hits;
  };
  constexpr TurnCase kCases[] = {
      {90, 2, 29, true},  {90, 2, 31, false}, {90, 1, 29, true},  {90, 1, 31, false},
      {45, 2, 55, false}, {45, 1, 55, true},  {45, 7, 55, false}, {45, 7, 10, true},
  };
  for (const TurnCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.yaw << " " << c.accuracy << " " << c.x);
    rock->SetOrientation(c.yaw, 0, 0);
    rock->SetTraceAccuracy(c.accuracy);
    OstTraceLineInfo_t info{};
    ASSERT_EQ(Probe(-1000 + c.x, -1000, &info), 0);
    EXPECT_EQ(info.hitEntity == rock, c.hits);
  }
  // A horizontal trace meets the turned box's side with its turned normal.
  rock->SetOrientation(90, 0, 0);
  rock->SetTraceAccuracy(2);
  OstTraceLineInfo_t info{};
  ASSERT_EQ(Ostra::CollisionToolkit.TraceLine(OstVector_cl(-1500, -1000, -770),
                                              OstVector_cl(-500, -1000, -770), 0, 0xFFFFFFFFu,
                                              nullptr, nullptr, &info),
            0);
  ExpectVec(info.touchPoint, -1030, -1000, -770);
  ExpectVec(info.normal, -1, 0, 0);
}

TEST_F(Traces, ACustomTraceBoxReplacesTheModelBox) {
  OstBaseEntity_cl* crate = Find("crate");
  crate->SetTraceAccuracy(1);
  crate->SetCustomTraceBBox(OstBoundingBox_cl(-10, -10, 0, 10, 10, 500));
  OstTraceLineInfo_t info{};
  ASSERT_EQ(Probe(100, 200, &info), 0);
  EXPECT_NEAR(info.touchPoint.z, -282.0f, 1e-2f);
  ASSERT_EQ(Probe(140, 200, &info), 0);  // inside the model box, outside the custom one
  EXPECT_EQ(info.hitEntity, nullptr);
}

TEST_F(Traces, ProbesOverTheHeightfieldHitTheHeightOfItsSamples) {
  // The hill's samples: 20000 + (50 - d) * 64 at Chebyshev distance d from
  // column 400, row 100.
  struct SampleCase {
    int column, row;
    int sample;
  };
  constexpr SampleCase kCases[] = {
      {400, 100, 23200}, {380, 100, 20000 + 30 * 64}, {400, 60, 20000 + 10 * 64},
      {0, 0, 20000},     {512, 512, 20000},           {256, 256, 20000},
  };
  for (const SampleCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
    const float x = OstTerrainColumnToX(c.column), y = OstTerrainRowToY(c.row);
    OstTraceLineInfo_t info{};
    ASSERT_EQ(Probe(x, y, &info, 0xFFFFFFFFu, 0), 0);
    EXPECT_EQ(info.hitEntity, nullptr);
    EXPECT_EQ(info.primitiveId, 0);
    EXPECT_NEAR(info.touchPoint.z, OstTerrainSampleToHeight(c.sample), 1e-2f);
  }
  // Halfway between two samples of the hill's west slope the ground lies
  // halfway between their heights; the slope's normal leans west.
  const float x = (OstTerrainColumnToX(380) + OstTerrainColumnToX(381)) * 0.5f;
  OstTraceLineInfo_t info{};
  ASSERT_EQ(Probe(x, OstTerrainRowToY(100), &info, 0xFFFFFFFFu, 0), 0);
  EXPECT_NEAR(info.touchPoint.z,
              (OstTerrainSampleToHeight(21920) + OstTerrainSampleToHeight(21984)) * 0.5f, 1e-2f);
  EXPECT_LT(info.normal.x, 0.0f);
  EXPECT_GT(info.normal.z, 0.9f);
  // Outside the terrain square there is no ground.
  EXPECT_NE(Probe(20000, 0, nullptr, 0xFFFFFFFFu, 0), 0);
}

TEST_F(Traces, AHorizontalTraceMeetsTheHillsSlope) {
  // Eastward at the height of sample distance 25 along row 100: the slope
  // starts rising at column 351 and reaches that height at column 375.
  // A little south of the row, where the slope is the same.
  const float z = OstTerrainSampleToHeight(20000 + 25 * 64);
  const float y = OstTerrainRowToY(100) - 10.0f;
  OstTraceLineInfo_t info{};
  ASSERT_EQ(Ostra::CollisionToolkit.TraceLine(OstVector_cl(OstTerrainColumnToX(300), y, z),
                                              OstVector_cl(OstTerrainColumnToX(450), y, z),
                                              0xFFFFFFFFu, 0, nullptr, nullptr, &info),
            0);
  EXPECT_NEAR(info.touchPoint.x, OstTerrainColumnToX(375), 1e-2f);
  EXPECT_NEAR(info.normal.x, -info.normal.z * 4.0f / 64.0f,
              1e-4f);  // 4 units up per sample eastward
  EXPECT_NEAR(info.normal.y, 0.0f, 1e-6f);
}

TEST_F(Traces, WorldPrimitivesAreHitByNumberAndSurfaceAndTheWindowIsPassed) {
  OstTraceLineInfo_t info{};
  // Eastward into the house's west wall at x 2000, through the window pane
  // at x 1990 that nothing collides with.
  ASSERT_EQ(Ostra::CollisionToolkit.TraceLine(OstVector_cl(1500, 2150, -700),
                                              OstVector_cl(2500, 2150, -700), 0xFFFFFFFFu,
                                              0xFFFFFFFFu, nullptr, nullptr, &info),
            0);
  ExpectVec(info.touchPoint, 2000, 2150, -700);
  ExpectVec(info.normal, -1, 0, 0);
  EXPECT_EQ(info.primitiveId, 1);
  EXPECT_EQ(info.surfaceId, 0);
  EXPECT_EQ(info.hitEntity, nullptr);
  // A probe onto the roof.
  ASSERT_EQ(Probe(2200, 2150, &info), 0);
  EXPECT_NEAR(info.touchPoint.z, -532.0f, 1e-2f);
  EXPECT_EQ(info.primitiveId, 2);
  EXPECT_EQ(info.surfaceId, 1);
  // From inside the house upwards the roof's normal faces the start.
  ASSERT_EQ(
      Ostra::CollisionToolkit.TraceLine(OstVector_cl(2200, 2150, -700), OstVector_cl(2200, 2150, 0),
                                        0xFFFFFFFFu, 0, nullptr, nullptr, &info),
      0);
  ExpectVec(info.normal, 0, 0, -1);
}

TEST_F(Traces, AHeightfieldUpdateIsTracedAtOnce) {
  OstTextureManipulationData_t record;
  ASSERT_TRUE(Ostra::TextureManager.GetColorMapDataByTextureName("textures/FLOOR_NOS3TC", record));
  EXPECT_EQ(record.width, 513);
  EXPECT_EQ(record.height, 513);
  EXPECT_EQ(record.bpp, 16);
  std::vector<uint16_t> samples(513 * 513, 20000);
  // Raise the samples of columns 10..12 and rows 20..21 to +18 (sample
  // 32800), but hand over only columns 10..11.
  for (int r = 20; r <= 21; ++r)
    for (int c = 10; c <= 12; ++c) samples[r * 513 + c] = 32800;
  record.data = samples.data();
  record.rect.x = 10, record.rect.y = 20, record.rect.w = 2, record.rect.h = 2;
  ASSERT_EQ(Ostra::TextureManager.UpdateColorMap(record), 1);
  OstTraceLineInfo_t info{};
  ASSERT_EQ(Probe(OstTerrainColumnToX(11), OstTerrainRowToY(21), &info, 0xFFFFFFFFu, 0), 0);
  EXPECT_NEAR(info.touchPoint.z, 18.0f, 1e-3f);
  ASSERT_EQ(Probe(OstTerrainColumnToX(12), OstTerrainRowToY(21), &info, 0xFFFFFFFFu, 0), 0);
  EXPECT_NEAR(info.touchPoint.z, -782.0f, 1e-3f);  // outside the rectangle
  // Records the texture does not take.
  struct RecordCase {
    int width, height, bits;
    bool withData;
  };
  constexpr RecordCase kBad[] = {{512, 513, 16, true}, {513, 513, 24, true}, {513, 513, 16, false}};
  for (const RecordCase& c : kBad) {
    OstTextureManipulationData_t bad = record;
    bad.width = static_cast<uint16_t>(c.width), bad.height = static_cast<uint16_t>(c.height);
    bad.bpp = c.bits;
    if (!c.withData) bad.data = nullptr;
    EXPECT_EQ(Ostra::TextureManager.UpdateColorMap(bad), 0);
  }
  OstTextureManipulationData_t none;
  EXPECT_FALSE(Ostra::TextureManager.GetColorMapDataByTextureName("Textures\\floor", none));
  none.data = samples.data();
  EXPECT_EQ(Ostra::TextureManager.UpdateColorMap(none), 0);
  // The samples survive loading a world without a heightfield, and a
  // rectangle without area updates the whole map.
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/second"));
  ASSERT_EQ(Probe(OstTerrainColumnToX(11), OstTerrainRowToY(21), &info, 0xFFFFFFFFu, 0), 0);
  EXPECT_NEAR(info.touchPoint.z, 18.0f, 1e-3f);
  record.rect.w = 0;
  ASSERT_EQ(Ostra::TextureManager.UpdateColorMap(record), 1);
  ASSERT_EQ(Probe(OstTerrainColumnToX(12), OstTerrainRowToY(21), &info, 0xFFFFFFFFu, 0), 0);
  EXPECT_NEAR(info.touchPoint.z, 18.0f, 1e-3f);
}

TEST_F(Traces, TheHeightfieldIsFlatFromInitOnWithoutAWorld) {
  Ostra::DeInit();
  ASSERT_TRUE(Ostra::Init(nullptr));
  OstTextureManipulationData_t record;
  ASSERT_TRUE(Ostra::TextureManager.GetColorMapDataByTextureName("Textures\\floor_nos3tc", record));
  OstTraceLineInfo_t info{};
  // The world's hill is gone with it.
  ASSERT_EQ(Probe(OstTerrainColumnToX(400), OstTerrainRowToY(100), &info), 0);
  EXPECT_NEAR(info.touchPoint.z, -782.0f, 1e-3f);
}

// The tree's nearest hit is the brute-force scan's, on a seeded soup of
// triangles and rays that start inside and outside it.
TEST(TriangleTree, FindsTheNearestHitOfABruteForceScan) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-1000.0f, 1000.0f), off(-60.0f, 60.0f);
  std::vector<float> tris;
  std::vector<int> ids;
  for (int i = 0; i < 3000; ++i) {
    const float c[3] = {pos(rng), pos(rng), pos(rng)};
    for (int v = 0; v < 3; ++v)
      for (int k = 0; k < 3; ++k) tris.push_back(c[k] + off(rng));
    ids.push_back(i);
  }
  // A few coincident triangles, which cannot be split.
  for (int i = 0; i < 10; ++i) {
    tris.insert(tris.end(), tris.begin(), tris.begin() + 9);
    ids.push_back(3000 + i);
  }
  OstTriangleTree_t tree;
  tree.Build(tris, ids);
  ASSERT_EQ(tree.GetNumTriangles(), 3010);
  int hits = 0;
  for (int r = 0; r < 500; ++r) {
    const float a[3] = {pos(rng) * 1.5f, pos(rng) * 1.5f, pos(rng) * 1.5f};
    const float b[3] = {pos(rng) * 1.5f, pos(rng) * 1.5f, pos(rng) * 1.5f};
    const OstSegment_t s(a, b);
    float best = 1.0f;
    int bestId = -1;
    for (size_t i = 0; i < ids.size(); ++i) {
      float t;
      if (OstSegmentTriangle(s, &tris[i * 9], &tris[i * 9 + 3], &tris[i * 9 + 6], best, t) &&
          (bestId < 0 || t < best))
        best = t, bestId = ids[i];
    }
    float t = -1.0f;
    int id = -1;
    const bool found = tree.Nearest(s, 1.0f, t, id);
    SCOPED_TRACE(r);
    ASSERT_EQ(found, bestId >= 0);
    if (!found) continue;
    ++hits;
    EXPECT_FLOAT_EQ(t, best);
  }
  EXPECT_GT(hits, 100);  // the case is not vacuous
}

// Triangles with a coordinate that is not finite (a damaged world file)
// meet nothing: the tree leaves them out and finds the finite ones' hits.
TEST(TriangleTree, TrianglesThatAreNotFiniteMeetNothing) {
  const float nan = std::nanf(""), inf = INFINITY;
  // Two finite triangles across the z axis at z 10 and 20, and bad ones
  // nearer the start, at z 5, each with one bad coordinate.
  std::vector<float> tris = {-10, -10, 20, 10, -10, 20, 0, 10, 20,
                             -10, -10, 10, 10, -10, 10, 0, 10, 10};
  std::vector<int> ids = {0, 1};
  for (float bad : {nan, inf, -inf}) {
    for (int k = 0; k < 9; k += 4) {
      std::vector<float> t = {-10, -10, 5, 10, -10, 5, 0, 10, 5};
      t[k] = bad;
      tris.insert(tris.end(), t.begin(), t.end());
      ids.push_back(static_cast<int>(ids.size()));
    }
  }
  OstTriangleTree_t tree;
  tree.Build(tris, ids);
  EXPECT_EQ(tree.GetNumTriangles(), 2);
  const float a[3] = {0, 0, 0}, b[3] = {0, 0, 100};
  float t = -1.0f;
  int id = -1;
  ASSERT_TRUE(tree.Nearest(OstSegment_t(a, b), 1.0f, t, id));
  EXPECT_EQ(id, 1);
  EXPECT_FLOAT_EQ(t, 0.1f);
  // Only bad triangles: an empty tree.
  tree.Build(std::vector<float>(tris.begin() + 18, tris.end()),
             std::vector<int>(ids.begin() + 2, ids.end()));
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_FALSE(tree.Nearest(OstSegment_t(a, b), 1.0f, t, id));
}

}  // namespace

namespace {

using ostra_test::WorldTest;

class OddTraces : public WorldTest {};

// A direction normalised from zero turns into NaN in the game; the trace
// must neither crash nor report a hit. Far-off finite segments cross the
// terrain square and are traced.
TEST_F(OddTraces, NonFiniteEndsMeetNothingAndFarEndsAreTraced) {
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  const float nan = std::nanf(""), inf = INFINITY;
  OstTraceLineInfo_t info{};
  info.distance = 5.0f;
  for (const OstVector_cl& end :
       {OstVector_cl(nan, 0, 0), OstVector_cl(0, inf, -100), OstVector_cl(0, 0, -inf)}) {
    EXPECT_NE(Ostra::CollisionToolkit.TraceLine(OstVector_cl(0, 0, 100), end, 0xFFFFFFFFu,
                                                0xFFFFFFFFu, nullptr, nullptr, &info),
              0);
    EXPECT_EQ(info.distance, 5.0f);
  }
  ASSERT_EQ(Ostra::CollisionToolkit.TraceLine(OstVector_cl(-1e30f, 0, 1e29f),
                                              OstVector_cl(1e30f, 0, -1e29f), 0xFFFFFFFFu, 0,
                                              nullptr, nullptr, &info),
            0);
  EXPECT_EQ(info.hitEntity, nullptr);
}

}  // namespace
