/*
 * Checks how the light grid reads its file and answers light queries, mostly with grids built byte
 * by byte in memory and written under a temporary "base:" device. The load tests write a file,
 * load it over a fixed box, then look at the result, the cells left behind and the console or log
 * text. After that come the grid's placement on a box, the sampling of light and occlusion, and
 * the lit colour. The last two tests need no files: they cover packing a direction into two bytes
 * and choosing the largest axis.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "framework/lightgrid/EMapGrid.h"
#include "framework/lightgrid/LightGridEngine.h"
#include "baselib_test/AllocFailure.h"
#include "baselib_test/LogCapture.h"
#include "lightgrid/GridFixture.h"

namespace {

using grid_test::Bytes;
using grid_test::GridFile;

constexpr float kPi = 3.14159265358979f;
// One step of the yaw byte: a full turn of 2 pi over 256 values. As a tolerance it allows an error
// of one whole step.
constexpr float kYawStep = kPi / 128.0f;

// A map box of 2 x 1 x 1 cells of 100 units: origin (0, 0, 0).
const OstVector_cl kMin(0, 0, 0), kMax(200, 100, 100);

// One cell as its ten bytes in file order. Occlusion bytes are fractions of 255, so 51 reads back
// as 0.2; pitch runs from 0 (level) to 128 (straight up).
Bytes Cell(uint8_t ar, uint8_t ag, uint8_t ab, uint8_t lr, uint8_t lg, uint8_t lb, uint8_t yaw,
           uint8_t pitch, uint8_t nearOcc, uint8_t farOcc) {
  return {ar, ag, ab, lr, lg, lb, yaw, pitch, nearOcc, farOcc};
}

// The first argument becomes the cell at x = 0, the second the one at x = 1. The 20 bytes are
// exactly what the 2 x 1 x 1 box needs at a cell size of 100.
Bytes TwoCells(const Bytes& a, const Bytes& b) {
  Bytes cells = a;
  cells.insert(cells.end(), b.begin(), b.end());
  return cells;
}

class GridFiles : public grid_test::GridTest {
 protected:
  bool Load(EMapGrid& grid) { return grid.Load("base:maps/m", kMin, kMax); }
  std::string Damaged() const { return "?Damaged grid file 'base:maps/m.grid'"; }

  // What a grid without cells must answer: white ambient, no directed light, a direction straight
  // up and full occlusion z. The colours start at the opposite of the expected values, so a call
  // that leaves them unwritten fails.
  static void ExpectNoLight(const EMapGrid& grid) {
    uint8_t ar = 0, ag = 0, ab = 0, lr = 1, lg = 1, lb = 1;
    OstVector_cl dir;
    grid.SampleLight(OstVector_cl(50, 50, 50), ar, ag, ab, dir, lr, lg, lb);
    // Bytes add up as int, so 765 is reached only when all three are 255.
    EXPECT_EQ(ar + ag + ab, 3 * 255);
    EXPECT_EQ(dir.x, 0.0f);
    EXPECT_EQ(dir.y, 0.0f);
    EXPECT_EQ(dir.z, 1.0f);
    EXPECT_EQ(lr + lg + lb, 0);
    OstVector_cl occlusion;
    grid.GetOcclusion(OstVector_cl(50, 50, 50), occlusion);
    EXPECT_EQ(occlusion.z, 1.0f);
  }
};

TEST_F(GridFiles, AnotherVersionIsRefusedWithItsNumberAndLeavesNoCells) {
  const Bytes cells =
      TwoCells(Cell(1, 2, 3, 4, 5, 6, 0, 0, 0, 0), Cell(1, 2, 3, 4, 5, 6, 0, 0, 0, 0));
  // One below and one above the accepted version. The rest of the file is valid, so the version
  // alone causes the refusal.
  for (int version : {1, 3}) {
    SCOPED_TRACE(version);
    WriteHost("m.grid", GridFile(version, 100, 100, 100, cells));
    EMapGrid grid;
    EXPECT_FALSE(Load(grid));
    EXPECT_FALSE(grid.HasCells());
    EXPECT_EQ(console.Count("?Expected file version 2, found " + std::to_string(version) +
                            " in grid file 'base:maps/m.grid'"),
              1);
    ExpectNoLight(grid);
  }
}

TEST_F(GridFiles, DamagedCellSizesAndLengthsAreRefusedAndLeaveNoCells) {
  const Bytes cells =
      TwoCells(Cell(1, 2, 3, 4, 5, 6, 0, 0, 0, 0), Cell(1, 2, 3, 4, 5, 6, 0, 0, 0, 0));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    Bytes file;
  };
  Bytes shortHeader = GridFile(2, 100, 100, 100, {});
  // The full header is 16 bytes: the version and three floats. Ten bytes end in the middle of the
  // second cell size.
  shortHeader.resize(10);
  Bytes oneShort = GridFile(2, 100, 100, 100, cells);
  // 35 bytes where 36 are due (16 of header, 20 of cells); the next case has 37. The length must
  // match exactly.
  oneShort.pop_back();
  Bytes oneLong = GridFile(2, 100, 100, 100, cells);
  oneLong.push_back(0);
  const Case kCases[] = {
      {"no cell size", shortHeader},
      {"a byte short", oneShort},
      {"a byte too many", oneLong},
      {"header only", GridFile(2, 100, 100, 100, {})},
      {"NaN", GridFile(2, nan, 100, 100, cells)},
      {"infinite", GridFile(2, 100, inf, 100, cells)},
      {"zero", GridFile(2, 100, 100, 0, cells)},
      {"negative", GridFile(2, -100, 100, 100, cells)},
      // 2e6 x 1e6 x 1e6 cells: far above 2^24, and no allocation is tried.
      {"too many cells", GridFile(2, 1e-4f, 1e-4f, 1e-4f, cells)},
      // A cell larger than the box leaves an axis without cells.
      {"no cells", GridFile(2, 100, 100, 1000, {})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Lines from the previous case would otherwise be counted with this one's.
    console.lines.clear();
    WriteHost("m.grid", c.file);
    EMapGrid grid;
    EXPECT_FALSE(Load(grid));
    EXPECT_FALSE(grid.HasCells());
    EXPECT_EQ(console.Count(Damaged()), 1);
    ExpectNoLight(grid);
  }
}

TEST_F(GridFiles, AGoodFileReplacesTheCellsAndADamagedOneAfterItDropsThem) {
  WriteHost("m.grid", GridFile(2, 100, 100, 100,
                               TwoCells(Cell(10, 20, 30, 40, 50, 60, 0, 128, 51, 102),
                                        Cell(90, 90, 90, 0, 0, 0, 64, 0, 0, 0))));
  EMapGrid grid;
  ASSERT_TRUE(Load(grid));
  EXPECT_EQ(grid.GetNumX(), 2);
  EXPECT_EQ(grid.GetNumY(), 1);
  EXPECT_EQ(grid.GetNumZ(), 1);
  ASSERT_EQ(grid.GetCells().size(), 20u);
  EXPECT_EQ(grid.GetCells()[10], 90);  // the second cell is x = 1

  // At the first cell's centre only that cell counts.
  uint8_t ar, ag, ab, lr, lg, lb;
  OstVector_cl dir;
  grid.SampleLight(OstVector_cl(50, 50, 50), ar, ag, ab, dir, lr, lg, lb);
  EXPECT_EQ(ar, 10);
  EXPECT_EQ(ag, 20);
  EXPECT_EQ(ab, 30);
  EXPECT_EQ(lr, 40);
  EXPECT_EQ(lg, 50);
  EXPECT_EQ(lb, 60);
  EXPECT_NEAR(dir.z, 1.0f, 1e-5f);  // pitch 128 is straight up
  OstVector_cl occlusion;
  grid.GetOcclusion(OstVector_cl(50, 50, 50), occlusion);
  // 51 / 255 = 0.2 for the near byte; the far byte gives 102 / 255 = 0.4.
  EXPECT_NEAR(occlusion.x, 0.2f, 1e-5f);
  EXPECT_NEAR(occlusion.y, 0.4f, 1e-5f);
  EXPECT_NEAR(occlusion.z, 0.4f, 1e-5f);

  // One byte less than two cells. The same grid object is loaded again, so the good cells from
  // before must not survive the failure.
  WriteHost("m.grid", GridFile(2, 100, 100, 100, Bytes(19, 0)));
  EXPECT_FALSE(Load(grid));
  EXPECT_FALSE(grid.HasCells());
}

TEST_F(GridFiles, CellsThatCannotBeAllocatedAreRecordedAsOutOfMemory) {
  test_support::LogCapture log;
  WriteHost("m.grid", GridFile(2, 100, 100, 100, Bytes(20, 1)));
  EMapGrid grid;
  // Set up after the file is written, so the test's own 20-byte vector is made before it. The file
  // has a valid length, which lets Load get as far as allocating its 20 bytes of cells.
  test_support::ScopedAllocFailure failure(20);
  EXPECT_FALSE(Load(grid));
  EXPECT_FALSE(failure.Pending());
  EXPECT_FALSE(grid.HasCells());
  EXPECT_NE(log.Text().find("Out of memory"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("MapGrid (172)"), std::string::npos) << log.Text();
}

TEST_F(GridFiles, TheGridIsCentredOnTheBoxWithRoundedCounts) {
  EMapGrid grid;
  // The file does not exist and the result is ignored: the call is here to give the grid its box,
  // which Setup then divides into cells.
  grid.Load("base:maps/none", OstVector_cl(0, 0, 0), OstVector_cl(250, 140, 100));
  ASSERT_TRUE(grid.Setup(OstVector_cl(100, 100, 100), false));
  EXPECT_FALSE(grid.HasCells());
  EXPECT_EQ(grid.GetNumX(), 3);  // 2.5 rounds up
  EXPECT_EQ(grid.GetNumY(), 1);  // 1.4 rounds down
  EXPECT_EQ(grid.GetNumZ(), 1);
  EXPECT_FLOAT_EQ(grid.GetExtent().x, 300.0f);
  // Three cells span 300 units over a box of 250; the extra 50 is split, 25 on either side. Along
  // y one cell of 100 in 140 leaves 20 at each end.
  EXPECT_FLOAT_EQ(grid.GetOrigin().x, -25.0f);
  EXPECT_FLOAT_EQ(grid.GetOrigin().y, 20.0f);
  const OstVector_cl c = grid.GetCellCentre(2, 0, 0);
  // -25 + 2.5 * 100 = 225.
  EXPECT_FLOAT_EQ(c.x, 225.0f);
  EXPECT_FLOAT_EQ(c.y, 70.0f);
  EXPECT_FLOAT_EQ(c.z, 50.0f);
  // With true the cells are allocated as well: 3 cells of 10 bytes.
  ASSERT_TRUE(grid.Setup(OstVector_cl(100, 100, 100), true));
  EXPECT_EQ(grid.GetCells().size(), 30u);
  EXPECT_FALSE(grid.Setup(OstVector_cl(0, 100, 100), true));  // no usable cell size
  EXPECT_FALSE(grid.HasCells());
}

TEST_F(GridFiles, AMissingFileLeavesNoCellsAndSaysNothing) {
  EMapGrid grid;
  EXPECT_FALSE(Load(grid));
  EXPECT_FALSE(grid.HasCells());
  EXPECT_EQ(grid.GetFileName(), "base:maps/m.grid");
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(GridFiles, APointFarOutsideHasNoWeightAndGivesBlackWithoutDirection) {
  WriteHost("m.grid", GridFile(2, 100, 100, 100,
                               TwoCells(Cell(10, 20, 30, 40, 50, 60, 0, 64, 0, 0),
                                        Cell(10, 20, 30, 40, 50, 60, 0, 64, 0, 0))));
  EMapGrid grid;
  ASSERT_TRUE(Load(grid));
  // The two huge coordinates, divided by the cell size, do not fit an int, so a cell index cannot
  // come from a plain conversion.
  for (const OstVector_cl& p :
       {OstVector_cl(5000, 50, 50), OstVector_cl(-1e30f, 0, 0), OstVector_cl(50, 50, 1e38f)}) {
    uint8_t ar = 1, ag = 1, ab = 1, lr = 1, lg = 1, lb = 1;
    OstVector_cl dir(1, 1, 1);
    grid.SampleLight(p, ar, ag, ab, dir, lr, lg, lb);
    // Unlike a grid without cells, which answers white and up, a loaded grid gives black and a
    // zero vector here.
    EXPECT_EQ(ar + ag + ab + lr + lg + lb, 0);
    EXPECT_EQ(dir.GetLength(), 0.0f);
  }
  // Just outside the box the neighbour inside still counts, by its weight.
  uint8_t ar, ag, ab, lr, lg, lb;
  OstVector_cl dir;
  // 70 units from the first centre, less than a cell away. The ambient still comes out as the full
  // 10, not reduced by the partial weight.
  grid.SampleLight(OstVector_cl(-20, 50, 50), ar, ag, ab, dir, lr, lg, lb);
  EXPECT_EQ(ar, 10);
  EXPECT_NEAR(dir.GetLength(), 1.0f, 1e-5f);
}

TEST_F(GridFiles, TheLitColourAlongTheLightIsTheLightPlusTheAmbientAtMost255) {
  // Light straight up (pitch 128): a normal along z takes all of it.
  WriteHost("m.grid", GridFile(2, 100, 100, 100,
                               TwoCells(Cell(30, 100, 200, 40, 100, 200, 0, 128, 0, 0),
                                        Cell(30, 100, 200, 40, 100, 200, 0, 128, 0, 0))));
  EMapGrid grid;
  ASSERT_TRUE(Load(grid));
  uint8_t r, g, b;
  grid.GetLitColour(OstVector_cl(50, 50, 50), OstVector_cl(0, 0, 1), r, g, b, 0.5f);
  // 30 + 40 = 70 and 100 + 100 = 200; blue would be 400 and stops at 255.
  EXPECT_EQ(r, 70);
  EXPECT_EQ(g, 200);
  EXPECT_EQ(b, 255);
  // Across the light only minFactor of it.
  grid.GetLitColour(OstVector_cl(50, 50, 50), OstVector_cl(1, 0, 0), r, g, b, 0.5f);
  // Half the light is added: 30 + 20 = 50, 100 + 50 = 150, and 200 + 100 is again held at 255.
  EXPECT_EQ(r, 50);
  EXPECT_EQ(g, 150);
  EXPECT_EQ(b, 255);
}

TEST(GridDirections, TheYawByteCoversAFullTurnAndThePitchStaysAboveTheHorizon) {
  for (float degrees : {0.0f, 45.0f, 90.0f, 179.0f, 181.0f, 270.0f, 359.0f}) {
    SCOPED_TRACE(degrees);
    const float a = degrees * kPi / 180.0f;
    const float b = 30.0f * kPi / 180.0f;
    // The direction of yaw a and pitch b: (cos a cos b, -sin a cos b, sin b).
    const OstVector_cl dir(std::cos(a) * std::cos(b), -std::sin(a) * std::cos(b), std::sin(b));
    uint8_t yaw, pitch;
    EMapGrid::EncodeDirection(dir, &yaw, &pitch);
    const OstVector_cl back = EMapGrid::DecodeDirection(yaw, pitch);
    // y is negated because yaw turns towards negative y, as in the formula above.
    float yawBack = std::atan2(-back.y, back.x);
    float diff = std::fabs(yawBack - a);
    // atan2 answers in -pi..pi while a runs to 2 pi: for 181 degrees it gives about -179, a
    // difference of 360 that really is 0.
    diff = std::fmin(diff, 2 * kPi - diff);
    EXPECT_LE(diff, kYawStep);
    // 128 pitch steps cover a quarter turn, so pi / 256 is one step.
    EXPECT_NEAR(std::asin(back.z), b, kPi / 256.0f);
  }
  uint8_t yaw, pitch;
  EMapGrid::EncodeDirection(OstVector_cl(0, 1, 0), &yaw, &pitch);  // yaw 270 degrees
  EXPECT_EQ(yaw, 192);
  // Just short of a full turn: byte 0, not 256.
  EMapGrid::EncodeDirection(OstVector_cl(1, 1e-4f, 0), &yaw, &pitch);
  // The yaw is about 255.996 steps, which rounds to 256 and has to wrap.
  EXPECT_EQ(yaw, 0);
  EMapGrid::EncodeDirection(OstVector_cl(0, 0, -1), &yaw, &pitch);  // below the horizon: level
  EXPECT_EQ(pitch, 0);
  EMapGrid::EncodeDirection(OstVector_cl(0, 0, 1), &yaw, &pitch);
  EXPECT_EQ(pitch, 128);
}

TEST(GridAxes, MaxAxisIndexPrefersZOnTies) {
  EXPECT_EQ(MaxAxisIndex(OstVector_cl(3, 1, 2)), 0);
  EXPECT_EQ(MaxAxisIndex(OstVector_cl(1, 3, 2)), 1);
  EXPECT_EQ(MaxAxisIndex(OstVector_cl(1, 2, 3)), 2);
  // On a tie the later axis wins: z when all are equal, y when x and y share the maximum.
  EXPECT_EQ(MaxAxisIndex(OstVector_cl(2, 2, 2)), 2);
  EXPECT_EQ(MaxAxisIndex(OstVector_cl(3, 3, 1)), 1);
}

}  // namespace
