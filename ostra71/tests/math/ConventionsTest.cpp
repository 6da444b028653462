#include "ostra71/OstConventions.h"

#include <gtest/gtest.h>

#include "ostra71/math/OstMath.h"

namespace {

struct TerrainSampleCase {
  int sample;
  float height;
};
constexpr TerrainSampleCase kSampleCases[] = {
    {20000, -782.0f},     // flat ground
    {0, -2032.0f},        // lowest sample
    {65535, 2063.9375f},  // highest sample
    {20016, -781.0f},     // 16 sample steps make one unit
};

TEST(Conventions, TerrainSampleHeights) {
  for (const auto& c : kSampleCases) {
    SCOPED_TRACE(c.sample);
    EXPECT_FLOAT_EQ(OstTerrainSampleToHeight(c.sample), c.height);
  }
}

struct TerrainPlaceCase {
  int index;
  float x;  // of the column
  float y;  // of the row
};
constexpr TerrainPlaceCase kPlaceCases[] = {
    {0, -16384.0f, 16384.0f},  // column 0 is west, row 0 north
    {256, 0.0f, 0.0f},
    {512, 16384.0f, -16384.0f},  // the last of 513 samples reaches the far edge
};

TEST(Conventions, TerrainSamplesSpanTheWorldSquareWithRowZeroNorth) {
  for (const auto& c : kPlaceCases) {
    SCOPED_TRACE(c.index);
    EXPECT_FLOAT_EQ(OstTerrainColumnToX(c.index), c.x);
    EXPECT_FLOAT_EQ(OstTerrainRowToY(c.index), c.y);
  }
  EXPECT_FLOAT_EQ(OstTerrainColumnToX(OST_TERRAIN_SAMPLES - 1), OST_WORLD_HALF_EXTENT);
  EXPECT_FLOAT_EQ(OST_WORLD_GRID_CELLS * OST_WORLD_GRID_CELL_UNITS, 2 * OST_WORLD_HALF_EXTENT);
  EXPECT_FLOAT_EQ(OST_TERRAIN_SECTORS_PER_SIDE * OST_TERRAIN_SECTOR_UNITS,
                  2 * OST_WORLD_HALF_EXTENT);
}

TEST(Conventions, DefaultLensIsNinetyDegreesWide) {
  // Half the width over the focal length is tan(hfov / 2) = 1.
  EXPECT_FLOAT_EQ(OstFocalLengthPixels(1024.0f, OST_DEFAULT_LENS), 512.0f);
  EXPECT_FLOAT_EQ(Ostra::Math.AngleXToPerspective(90.0f), OST_DEFAULT_LENS);
}

}  // namespace
