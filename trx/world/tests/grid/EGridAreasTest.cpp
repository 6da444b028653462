// The grid's area layer: numbering areas from the bridge install points,
// the area queries and the area table's map block and save form.
#include "world/grid/EGrid.h"

#include "GridFakes.h"
#include "actors/ActorFakes.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "baselib_test/RecordingConsole.h"
#include "serializer/SerializerFixture.h"
#include "world/actors/ActorType.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using grid_test::FakeActor;
using world_test::Bytes;

// The map runs from -16384 to 16384 in cells of 128, which gives 256 cells a side. Valid indices
// are therefore 0 to 255, and this constant itself is the first index outside.
constexpr int kAreaGridSide = EGrid::kGridSize;

// Gives the world coordinate of the middle of cell c, for either axis: cell 0 gives -16320 and
// cell 128 gives 64. Half a cell of distance to each edge keeps a point from falling into a
// neighbour by rounding.
float CellX(int c) {
  return c * EGrid::kCellSize - EGrid::kHalfMap + 64.0f;
}

// Stands in for a bridge with two approach points. The grid writes the area numbers through the
// two references, so a test reads the result from areas afterwards; 0 means nothing was written.
struct FakeBridge : EBridgeInstallPoint {
  FakeBridge(int c0, int r0, int c1, int r1)
      : first(CellX(c0), CellX(r0), 0), second(CellX(c1), CellX(r1), 0) {}
  OstVector_cl GetApproachPoint(int kind) override {
    // The log keeps the order of the requests as well as their kinds, so a test can check that
    // each end is asked for exactly once.
    kinds.push_back(kind);
    return kind == TARGET_PONTON_BRIDGE ? first : second;
  }
  uint8_t& FirstArea() override { return areas[0]; }
  uint8_t& SecondArea() override { return areas[1]; }
  const EOrientedBox* GetOrientedBox() const override { return nullptr; }
  OstVector_cl first;
  OstVector_cl second;
  uint8_t areas[2] = {0, 0};
  std::vector<int> kinds;
};

// The fixture owns the actors and outlines, because the grid and the water actors work with raw
// pointers to them. Holding them by unique_ptr keeps their addresses fixed while the vectors grow.
class GridAreas : public testing::Test {
 protected:
  void SetUp() override { BLSetConsole(&console); }
  // The console is a member of the fixture, so the global pointer to it has to be cleared before
  // the fixture is destroyed.
  void TearDown() override { BLSetConsole(nullptr); }

  // A solid object over the cells c0..c1 x r0..r1.
  void Block(int c0, int r0, int c1, int r1) {
    // Reaching 60 from the cell centres leaves 4 units free at each edge. For cell 128, which
    // spans 0 to 128, the box runs from 4 to 124 and so never touches a neighbouring cell.
    actors.push_back(std::make_unique<FakeActor>(ACTOR_OBJECT, CellX(c0) - 60, CellX(r0) - 60, 0,
                                                 CellX(c1) + 60, CellX(r1) + 60, 10));
    grid.AddActor(actors.back().get());
  }
  // A water virtual object over the cells c0..c1 x r0..r1 (its outline
  // holds their node points).
  void Water(int c0, int r0, int c1, int r1) {
    auto outline = std::make_unique<EPolygon>();
    // A cell's node is its low corner, 64 below the centre. The outline starts 6 units before the
    // first node and ends 54 past the last one, short of the next node at 128. For cell 4 it runs
    // from -15878 to -15818 around the node at -15872.
    const float x0 = CellX(c0) - 70, y0 = CellX(r0) - 70, x1 = CellX(c1) - 10, y1 = CellX(r1) - 10;
    outline->AddPoint(x0, y0, 0);
    outline->AddPoint(x1, y0, 0);
    outline->AddPoint(x1, y1, 0);
    outline->AddPoint(x0, y1, 0);
    auto water = std::make_unique<FakeActor>(ACTOR_VIRTUAL, x0, y0, 0, x1, y1, 10);
    water->outline = outline.get();
    water->hasTerrain = true;
    // Terrain that carries boats and has no value for walking counts as water. Setting
    // terrain.value as well would make it land.
    water->terrain.boat = 1.0f;
    grid.AddActor(water.get());
    actors.push_back(std::move(water));
    outlines.push_back(std::move(outline));
  }

  test_support::RecordingConsole console;
  world_test::SceneFake scene;
  EGrid grid;
  std::vector<std::unique_ptr<EPolygon>> outlines;
  std::vector<std::unique_ptr<FakeActor>> actors;
};

// Numbering starts from the approach points, so with no bridge there is no start and even open
// cells end as 254. The strides 17 and 13 sample 16 rows and 20 columns instead of all 65536
// cells.
TEST_F(GridAreas, WithoutBridgePointsEveryFreeCellIsBlocked) {
  ASSERT_TRUE(grid.ComputeAreas(scene));
  for (int row = 0; row < kAreaGridSide; row += 17) {
    for (int col = 0; col < kAreaGridSide; col += 13) EXPECT_EQ(grid.GetArea(col, row), 254);
  }
  EXPECT_EQ(console.Count("!0 Areas found"), 1);
}

TEST_F(GridAreas, TwoIslandsGetTwoAreasAndAWallBetweenThemStaysBlocked) {
  // The wall fills column 128 over every row, so columns 0 to 127 and 129 to 255 have no
  // connection. A gap of one cell would merge both sides into area 1.
  Block(128, 0, 128, kAreaGridSide - 1);
  FakeBridge bridge(10, 10, 200, 10);
  scene.bridges.push_back(&bridge);
  ASSERT_TRUE(grid.ComputeAreas(scene));
  EXPECT_EQ(bridge.areas[0], 1);
  EXPECT_EQ(bridge.areas[1], 2);
  EXPECT_EQ(bridge.kinds, (std::vector<int>{TARGET_PONTON_BRIDGE, TARGET_OPPOSITE_BRIDGE}));
  EXPECT_EQ(grid.GetArea(0, 0), 1);
  EXPECT_EQ(grid.GetArea(127, kAreaGridSide - 1), 1);
  EXPECT_EQ(grid.GetArea(129, 0), 2);
  EXPECT_EQ(grid.GetArea(kAreaGridSide - 1, kAreaGridSide - 1), 2);
  // The wall touches both areas: it stays blocked.
  EXPECT_EQ(grid.GetArea(128, 50), 254);
  EXPECT_EQ(console.Count("!2 Areas found"), 1);
  EXPECT_EQ(grid.GetArea(-1, 0), 255);
  EXPECT_EQ(grid.GetArea(0, kAreaGridSide), 255);
}

// Blocked cells that border just one area take that area's number; water and the grid's edge do
// not count as a second one. This is the opposite case to the wall between two islands, which
// stays 254. The water cells themselves keep 253.
TEST_F(GridAreas, PocketBorderedByOneAreaWaterAndTheBorderIsAbsorbed) {
  // A blocked corner with a free cell inside, beside water.
  Block(0, 0, 3, 3);
  Water(4, 0, 4, 1);
  FakeBridge bridge(100, 100, 100, 101);
  scene.bridges.push_back(&bridge);
  ASSERT_TRUE(grid.ComputeAreas(scene));
  EXPECT_EQ(grid.GetArea(0, 0), 1);
  EXPECT_EQ(grid.GetArea(3, 3), 1);
  EXPECT_EQ(grid.GetArea(4, 0), 253);
  // Both approach points lie in area 1: one area.
  EXPECT_EQ(bridge.areas[0], 1);
  EXPECT_EQ(bridge.areas[1], 1);
  EXPECT_EQ(console.Count("!1 Areas found"), 1);
}

// Walls stand in the odd columns, with the gap at row 255 for column 1, at row 0 for column 3, and
// so on in turn. The way from (0, 0) to (254, 255) passes about 32,600 cells, a depth that one
// recursive call per cell could not be relied on to survive.
TEST_F(GridAreas, LargeLabyrinthIsNumberedWithoutDeepRecursion) {
  // A serpentine corridor through the whole grid fills iteratively.
  for (int col = 1; col < kAreaGridSide; col += 2) {
    const bool top = (col / 2) % 2 == 0;
    Block(col, top ? 0 : 1, col, top ? kAreaGridSide - 2 : kAreaGridSide - 1);
  }
  FakeBridge bridge(0, 0, 0, 1);
  scene.bridges.push_back(&bridge);
  ASSERT_TRUE(grid.ComputeAreas(scene));
  EXPECT_EQ(grid.GetArea(0, 0), 1);
  EXPECT_EQ(grid.GetArea(kAreaGridSide - 2, kAreaGridSide - 1), 1);
}

// The boundary is a square of 10000 around the origin. Cell (0, 0) has its centre at -16320 and is
// outside, although it is a valid grid cell. Tests that add no boundary points get area numbers
// right up to the grid's corners.
TEST_F(GridAreas, CellOutsideTheBoundaryIsOutside) {
  scene.boundary.AddPoint(-10000, -10000, 0);
  scene.boundary.AddPoint(10000, -10000, 0);
  scene.boundary.AddPoint(10000, 10000, 0);
  scene.boundary.AddPoint(-10000, 10000, 0);
  FakeBridge bridge(128, 128, 129, 128);
  scene.bridges.push_back(&bridge);
  ASSERT_TRUE(grid.ComputeAreas(scene));
  EXPECT_EQ(grid.GetArea(0, 0), 255);
  EXPECT_EQ(grid.GetArea(128, 128), 1);
  EXPECT_EQ(grid.GetAreaAt(OstVector_cl(-15000, 0, 0)), 255);
}

TEST_F(GridAreas, NearAWaterCellTheLandsAreaIsFound) {
  // Land ends at column 49. Column 53 is 4 cells from it and finds area 1, while column 200 is 151
  // cells away and gets its own water code back. The search range lies somewhere between; the
  // exact limit is not fixed here.
  Water(50, 0, kAreaGridSide - 1, kAreaGridSide - 1);
  FakeBridge bridge(10, 10, 11, 10);
  scene.bridges.push_back(&bridge);
  ASSERT_TRUE(grid.ComputeAreas(scene));
  const OstVector_cl inWater(CellX(53), CellX(20), 0);
  EXPECT_EQ(grid.GetAreaAt(inWater), 253);
  EXPECT_EQ(grid.GetAreaNear(inWater), 1);
  const OstVector_cl farOut(CellX(200), CellX(20), 0);
  EXPECT_EQ(grid.GetAreaNear(farOut), 253);
}

class GridBlock : public world_test::FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    BLSetConsole(&console);
  }
  void TearDown() override {
    BLSetConsole(nullptr);
    FileTest::TearDown();
  }
  // Puts the bytes through a real file and reads them into target. A file that does not open and a
  // block that is refused both give false.
  bool ReadBlock(EGrid& target, const Bytes& bytes) {
    Write("g.bin", bytes);
    BLFile* in = BLFileSystem::GetInstance()->Open(Url("g.bin").c_str(), BLFM_READ);
    const bool ok = in != nullptr && target.Read(*in);
    BLFileSystem::GetInstance()->Close(in);
    return ok;
  }
  // Builds a map block: a 4-byte version, a 4-byte side length, then one code per cell. The number
  // of codes is passed apart from n, so a test can make a block whose header and length disagree.
  static Bytes Block(uint32_t version, int32_t n, size_t codes, uint8_t fill) {
    Bytes b;
    world_test::Append(b, version);
    world_test::Append(b, n);
    b.insert(b.end(), codes, fill);
    return b;
  }
  test_support::RecordingConsole console;
};

TEST_F(GridBlock, MapBlockTable) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool ok;
    const char* message;
  };
  const size_t all = static_cast<size_t>(kAreaGridSide) * kAreaGridSide;
  // Each refused case breaks one thing. Version 0 is still accepted, while 257 is too new. The
  // short block lacks exactly its last code, which is why the check below looks at the last cell:
  // it must keep the 0 of a new grid.
  const Case cases[] = {
      {"version 257", Block(257, kAreaGridSide, all, 7), false, "?Invalid grid version."},
      {"N 512", Block(256, 512, all, 7), false, "?Invalid grid size."},
      {"version 0", Block(0, kAreaGridSide, all, 7), true, nullptr},
      {"cut short", Block(256, kAreaGridSide, all - 1, 7), false, nullptr},
  };
  for (const Case& c : cases) {
    EGrid target;
    console.lines.clear();
    EXPECT_EQ(ReadBlock(target, c.bytes), c.ok) << c.name;
    EXPECT_EQ(target.GetArea(kAreaGridSide - 1, kAreaGridSide - 1), c.ok ? 7 : 0) << c.name;
    if (c.message != nullptr) {
      EXPECT_EQ(console.Count(c.message), 1) << c.name;
    }
  }
}

TEST_F(GridBlock, MapFormRoundTrips) {
  EGrid source;
  world_test::SceneFake scene;
  FakeBridge bridge(3, 3, 4, 3);
  scene.bridges.push_back(&bridge);
  source.ComputeAreas(scene);
  BLFile* out = BLFileSystem::GetInstance()->Open(Url("m.bin").c_str(), BLFM_WRITE);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(source.Write(*out));
  BLFileSystem::GetInstance()->Close(out);
  // Two 4-byte header fields and 256 x 256 codes make 65544 bytes.
  EXPECT_EQ(Read("m.bin").size(), 8u + kAreaGridSide * kAreaGridSide);
  EGrid read;
  ASSERT_TRUE(ReadBlock(read, Read("m.bin")));
  EXPECT_EQ(read.GetArea(0, 0), 1);
}

TEST_F(GridBlock, SaveFormRoundTripsAndAShortBlobIsRefused) {
  EGrid source;
  world_test::SceneFake scene;
  FakeBridge bridge(3, 3, 4, 3);
  scene.bridges.push_back(&bridge);
  source.ComputeAreas(scene);
  // ASSERT_TRUE returns from the enclosing function without a value, so it only compiles in a
  // lambda returning void. The load lambda returns a bool and has to use EXPECT_TRUE. The
  // serializer goes out of scope here, before load opens the same file.
  auto save = [&](const char* name, const std::function<void(ESerializer&)>& write) {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url(name).c_str(), nullptr, 0));
    write(out);
  };
  auto load = [&](const char* name, EGrid& target) {
    ESerializer in;
    uint8_t* header = nullptr;
    int size = 0;
    EXPECT_TRUE(in.OpenRead(Url(name).c_str(), &header, &size));
    delete[] header;
    return target.SerializeFrom(in);
  };
  save("good.sav", [&](ESerializer& s) { EXPECT_TRUE(source.SerializeTo(s)); });
  EGrid read;
  EXPECT_TRUE(load("good.sav", read));
  EXPECT_EQ(read.GetArea(0, 0), 1);

  // The blob is one byte short of 65536 and filled with 9, a code the grid does not hold yet. If a
  // refused load had copied part of it, the 1s checked below would have become 9s.
  std::vector<uint8_t> shortBlob(static_cast<size_t>(kAreaGridSide) * kAreaGridSide - 1, 9);
  save("short.sav", [&](ESerializer& s) {
    s.WriteInt(kAreaGridSide);
    s.WriteBlob(shortBlob.data(), static_cast<int>(shortBlob.size()));
  });
  console.lines.clear();
  EXPECT_FALSE(load("short.sav", read));
  EXPECT_EQ(console.Count("?Invalid grid size."), 1);
  EXPECT_EQ(read.GetArea(0, 0), 1);
  EXPECT_EQ(read.GetArea(kAreaGridSide - 2, kAreaGridSide - 1), 1);

  // A side length other than the grid's own is refused too; here no blob follows it at all.
  save("n.sav", [&](ESerializer& s) { s.WriteInt(128); });
  EXPECT_FALSE(load("n.sav", read));
}

}  // namespace
