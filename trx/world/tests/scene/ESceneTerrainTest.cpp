/*
 * Tests how the scene turns 16-bit height samples into terrain. SetHeightmap stores the samples,
 * UpdateTerrainMesh carries a region of them into a mesh of 257 x 257 vertices, and the triangle
 * lookups and box queries work on the 256 x 256 cells between those. Updating a region also places
 * the objects standing on it again. Most tests need only a scene; those that call InitTerrain run
 * on the engine fixture, and one of them follows the terrain into the physics world and out again.
 */
#include "world/scene/EScene.h"

#include "ostra71_test/EngineFixture.h"
#include "physics_test/FakePhysicsWorld.h"
#include "scene/SceneFakes.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using scene_test::EditorRecorder;
using scene_test::FakeObject;
using scene_test::NeighboursRecorder;

// A width x height heightmap whose sample at (row, column) is
// 20000 + row * 3 + column * 7 (wrapped into 16 bits).
std::vector<uint16_t> Pattern(int width, int height) {
  std::vector<uint16_t> samples(static_cast<size_t>(width) * height);
  for (int row = 0; row < width; ++row) {
    for (int column = 0; column < height; ++column) {
      // The height is the stride here. The factors 3 and 7 differ, so swapping row and column
      // shows: (1, 0) gives 20003, (0, 1) gives 20007.
      samples[static_cast<size_t>(row) * height + column] =
          static_cast<uint16_t>(20000 + row * 3 + column * 7);
    }
  }
  return samples;
}

float PatternHeight(int row, int column) {
  return EScene::SampleToHeight(static_cast<uint16_t>(20000 + row * 3 + column * 7));
}

// Sixteen sample steps make one unit of height and sample 0 lies at -2032, so 20000 gives 1250 -
// 2032 = -782.
TEST(SceneTerrain, SampleHeights) {
  EXPECT_FLOAT_EQ(EScene::SampleToHeight(20000), -782.0f);
  EXPECT_FLOAT_EQ(EScene::SampleToHeight(20016), -781.0f);
  EXPECT_FLOAT_EQ(EScene::SampleToHeight(0), -2032.0f);
}

// Vertex (i, j) takes column 2i of row 512 - 2j and lies at x = (i - 128) * 128, y = (j - 128) *
// 128. Vertex (10, 20) therefore reads row 472, column 20.
TEST(SceneTerrain, TheMeshTakesEverySecondSampleWithTheRowsReversed) {
  EScene scene;
  const std::vector<uint16_t> samples = Pattern(513, 513);
  ASSERT_TRUE(scene.SetHeightmap(513, 513, samples.data(), samples.size()));
  scene.UpdateTerrainMesh(0, 0, 512, 512);
  const float* first = scene.GetTerrainVertex(0, 0);
  EXPECT_FLOAT_EQ(first[0], -16384.0f);
  EXPECT_FLOAT_EQ(first[1], -16384.0f);
  EXPECT_FLOAT_EQ(first[2], PatternHeight(512, 0));  // column 0 of the last row
  const float* last = scene.GetTerrainVertex(256, 256);
  EXPECT_FLOAT_EQ(last[0], 16384.0f);
  EXPECT_FLOAT_EQ(last[1], 16384.0f);
  EXPECT_FLOAT_EQ(last[2], PatternHeight(0, 512));  // column 512 of row 0
  EXPECT_FLOAT_EQ(scene.GetTerrainVertex(10, 20)[2], PatternHeight(512 - 40, 20));
  EXPECT_EQ(scene.GetTerrainVertex(257, 0), nullptr);
}

// N is 256, the cells along a side, and b the cell's first vertex. A row holds N + 1 vertices but
// 2N triangles, so cell (3, 2) starts at 6 + 1024 = 1030.
TEST(SceneTerrain, TrianglesOfACell) {
  EScene scene;
  OstVector_cl c[3];
  // Cell (3, 2): triangles 2 * 3 + 2 * 512 and the next.
  ASSERT_TRUE(scene.GetTerrainTriangle(1030, c));
  EXPECT_FLOAT_EQ(c[0].x, (3 - 128) * 128.0f);
  EXPECT_FLOAT_EQ(c[0].y, (2 - 128) * 128.0f);
  EXPECT_FLOAT_EQ(c[1].x, (4 - 128) * 128.0f);
  EXPECT_FLOAT_EQ(c[2].y, (3 - 128) * 128.0f);
  EXPECT_FLOAT_EQ(c[2].x, (3 - 128) * 128.0f);
  ASSERT_TRUE(scene.GetTerrainTriangle(1031, c));
  EXPECT_FLOAT_EQ(c[0].x, (4 - 128) * 128.0f);  // b + 1
  EXPECT_FLOAT_EQ(c[1].x, (4 - 128) * 128.0f);  // b + N + 2
  EXPECT_FLOAT_EQ(c[1].y, (3 - 128) * 128.0f);
  EXPECT_FLOAT_EQ(c[2].x, (3 - 128) * 128.0f);  // b + N + 1
  EXPECT_FLOAT_EQ(c[2].y, (3 - 128) * 128.0f);
  EXPECT_FLOAT_EQ(c[0].z, -782.0f);  // flat before any heightmap
  EXPECT_TRUE(scene.GetTerrainTriangle(EScene::kTerrainTriangleCount - 1, c));
  EXPECT_FALSE(scene.GetTerrainTriangle(EScene::kTerrainTriangleCount, c));
  EXPECT_FALSE(scene.GetTerrainTriangle(-1, c));
}

// Each cell hit adds two triangles, and y advances before x: t + 512 is the next cell in y, t + 2
// the next in x. The last box covers 400 cells or 800 triangles, of which the list keeps 300.
TEST(SceneTerrain, QueriesAreClampedAndCapped) {
  EScene scene;
  const int* list = nullptr;
  int count = -1;
  // One cell: the corner cell, from a box reaching past the edge.
  scene.QueryTerrainTriangles(OstBoundingBox_cl(-20000, -20000, 0, -16300, -16300, 10), list,
                              count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list[0], 0);
  EXPECT_EQ(list[1], 1);
  scene.QueryTerrainTriangles(OstBoundingBox_cl(16300, 16300, 0, 90000, 90000, 0), list, count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list[0], 2 * 255 + 255 * 512);
  // 2 x 2 cells.
  scene.QueryTerrainTriangles(OstBoundingBox_cl(0, 0, 0, 200, 200, 0), list, count);
  ASSERT_EQ(count, 8);
  const int t = 2 * 128 + 128 * 512;
  EXPECT_EQ(std::vector<int>(list, list + count),
            (std::vector<int>{t, t + 1, t + 512, t + 513, t + 2, t + 3, t + 514, t + 515}));
  // 20 x 20 cells: the first 150 cells fill the buffer.
  scene.QueryTerrainTriangles(OstBoundingBox_cl(0, 0, 0, 2559, 2559, 0), list, count);
  EXPECT_EQ(count, EScene::kTerrainQueryCapacity);
  EXPECT_EQ(std::set<int>(list, list + count).size(), 300u);
}

// SetHeightmap alone leaves the mesh as it was. Sample column 20 belongs to vertex column 20 / 2 =
// 10, so the others keep -782.
TEST(SceneTerrain, ARegionOfWidthOneRewritesOneColumn) {
  EScene scene;
  std::vector<uint16_t> samples(513 * 513, 20000);
  ASSERT_TRUE(scene.SetHeightmap(513, 513, samples.data(), samples.size()));
  scene.UpdateTerrainMesh(0, 0, 512, 512);
  std::fill(samples.begin(), samples.end(), 20016);
  ASSERT_TRUE(scene.SetHeightmap(513, 513, samples.data(), samples.size()));
  scene.UpdateTerrainMesh(20, 0, 1, 512);
  for (int j = 0; j <= 256; ++j) {
    for (int i = 0; i <= 256; ++i) {
      const float expected = i == 10 ? -781.0f : -782.0f;
      ASSERT_FLOAT_EQ(scene.GetTerrainVertex(i, j)[2], expected) << i << " " << j;
    }
  }
}

// Rows and columns are clamped to the map: vertex (100, 5) asks for column 200 and gets 64, and
// vertex (256, 256) asks for row -448 and gets 0.
TEST(SceneTerrain, ASmallerHeightmapIsReadWithinItsBounds) {
  EScene scene;
  const std::vector<uint16_t> samples = Pattern(65, 65);
  ASSERT_TRUE(scene.SetHeightmap(65, 65, samples.data(), samples.size()));
  scene.UpdateTerrainMesh(0, 0, 512, 512);  // reads column 2i up to 512 and row 64 - 2j
  EXPECT_FLOAT_EQ(scene.GetTerrainVertex(0, 0)[2], PatternHeight(64, 0));
  EXPECT_FLOAT_EQ(scene.GetTerrainVertex(256, 256)[2], PatternHeight(0, 64));
  EXPECT_FLOAT_EQ(scene.GetTerrainVertex(100, 5)[2], PatternHeight(54, 64));
  // Refused sizes leave the samples alone.
  EXPECT_FALSE(scene.SetHeightmap(514, 513, samples.data(), 514 * 513));
  EXPECT_FALSE(scene.SetHeightmap(65, 65, samples.data(), samples.size() - 1));
  EXPECT_FALSE(scene.SetHeightmap(0, 65, samples.data(), samples.size()));
  EXPECT_EQ(scene.GetHeightmapWidth(), 65);
}

// Only the object with a physics body inside the region is placed again; off has a body but stands
// outside, and noBody stands inside without one. With an editor present, syncing and enabling the
// physics follow the placement.
TEST(SceneTerrain, ObjectsOnTheRegionArePlacedAgain) {
  for (bool inEditor : {false, true}) {
    SCOPED_TRACE(inEditor);
    std::unique_ptr<EditorRecorder> editor;
    if (inEditor) editor = std::make_unique<EditorRecorder>();
    EScene scene;  // deletes the objects when it clears
    FakeObject* on = new FakeObject(ACTOR_OBJECT);
    on->physicsBody = true;
    on->PlaceBox(OstVector_cl(-16000, -16000, -700), 50);
    FakeObject* off = new FakeObject(ACTOR_OBJECT);
    off->physicsBody = true;
    off->PlaceBox(OstVector_cl(5000, 5000, -700), 50);
    FakeObject* noBody = new FakeObject(ACTOR_VEHICLE);
    noBody->PlaceBox(OstVector_cl(-16000, -16000, -700), 50);
    for (FakeObject* o : {on, off, noBody}) scene.AddActor(o, false);
    scene.UpdateTerrainMesh(0, 0, 10, 10);  // vertices 0..5: x, y up to -15744
    if (inEditor) {
      EXPECT_EQ(on->calls, (std::vector<std::string>{"placement", "sync", "enable-physics"}));
    } else {
      EXPECT_EQ(on->calls, (std::vector<std::string>{"placement"}));
    }
    EXPECT_TRUE(off->calls.empty());
    EXPECT_TRUE(noBody->calls.empty());
  }
}

// A tile is 2048 units wide. An odd count cannot be split evenly around the origin: with 3 x 3 the
// extra tile goes to positive x and negative y.
TEST(SceneTerrain, RadarBoundsForOddAndEvenTileCounts) {
  struct Case {
    int tilesX, tilesY;
    float maxY, maxX, minY, minX;
  };
  const Case kCases[] = {
      {3, 3, 2048, 4096, -4096, -2048},
      {4, 2, 2048, 4096, -2048, -4096},
      {16, 16, 16384, 16384, -16384, -16384},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tilesX);
    NeighboursRecorder neighbours;
    neighbours.tilesX = c.tilesX;
    neighbours.tilesY = c.tilesY;
    EScene scene;
    scene.SetRadarBounds();
    EXPECT_EQ(neighbours.radar, (std::vector<float>{c.maxY, c.maxX, c.minY, c.minX}));
  }
}

class SceneTerrainEngine : public ostra_test::EngineTest {};

TEST_F(SceneTerrainEngine, InitTerrainSizesTheHeightmapFromTheEngine) {
  EditorRecorder editor;
  EScene scene;
  ASSERT_TRUE(scene.InitTerrain());
  EXPECT_EQ(scene.GetHeightmapWidth(), 513);
  EXPECT_EQ(scene.GetHeightmapHeight(), 513);
  EXPECT_EQ(scene.GetHeightmap().size(), 513u * 513u);
  EXPECT_EQ(scene.GetHeightmap()[1234], EScene::kFlatSample);
  EXPECT_EQ(editor.calls, (std::vector<std::string>{"terrain 513x513"}));
  EXPECT_FLOAT_EQ(scene.GetTerrainVertex(128, 128)[2], -782.0f);
  scene.GetHeightmap()[0] = 20016;
  EXPECT_TRUE(scene.UpdateTerrainColorMap());
}

// Counts the calls as well as keeping the last source, so a withdrawn source can be told from one
// that was never set.
class TerrainWorld : public physics_test::FakePhysicsWorld {
 public:
  void SetTerrainSource(PHTerrainSource* s, int count) override {
    source = s;
    triangles = count;
    ++calls;
  }
  PHTerrainSource* source = nullptr;
  int triangles = -1;
  int calls = 0;
};

TEST_F(SceneTerrainEngine, ThePhysicsWorldGetsTheTerrainUntilTheSceneGoes) {
  TerrainWorld world;
  PHWorld::SetCurrent(&world);
  {
    // The block ends the scene while the world is still current. The destructor has to withdraw
    // the source, or the world would keep a pointer into a dead scene; that is the second of the
    // two calls.
    EScene scene;
    ASSERT_TRUE(scene.InitTerrain());
    ASSERT_EQ(world.source, &scene.GetPhysicsTerrain());
    EXPECT_EQ(world.triangles, 2 * 256 * 256);
    // Holds three corners as x, y, z in a row, so corners[4] is the y of the second corner and
    // corners[8] the z of the third.
    float corners[9];
    ASSERT_TRUE(world.source->GetTerrainTriangle(1, corners));
    EXPECT_FLOAT_EQ(corners[0], -16384.0f + 128.0f);  // b + 1 of cell (0, 0)
    EXPECT_FLOAT_EQ(corners[4], -16384.0f + 128.0f);  // y of b + N + 2
    EXPECT_FLOAT_EQ(corners[8], -782.0f);
    const float lo[3] = {0, 0, -10};
    const float hi[3] = {10, 10, 10};
    const int* list = nullptr;
    int count = 0;
    world.source->QueryTerrainTriangles(lo, hi, list, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[0], 2 * 128 + 128 * 512);
  }
  EXPECT_EQ(world.source, nullptr);
  EXPECT_EQ(world.calls, 2);
  PHWorld::SetCurrent(nullptr);
}

}  // namespace
