// The engine's fixed conventions as values: units, the world square, the
// terrain grid, the standard vertical probe and the lens. README.md explains
// them; the value types and OstMath_cl follow them.
#pragma once

// 1 metre is 50 world units. Engine angles are degrees, times seconds.
constexpr float OST_UNITS_PER_METRE = 50.0f;

// x and y each run over -16384..+16384 (z is up); the physics bounds add
// OST_PHYSICS_Z_EXTENT above and below.
constexpr float OST_WORLD_HALF_EXTENT = 16384.0f;
constexpr float OST_PHYSICS_Z_EXTENT = 8192.0f;
// The world square is cut into 256 x 256 grid cells of 128 units.
constexpr int OST_WORLD_GRID_CELLS = 256;
constexpr float OST_WORLD_GRID_CELL_UNITS = 128.0f;

// The standard height probe runs from z = 32000 down to z = -32000.
constexpr float OST_PROBE_TOP_Z = 32000.0f;
constexpr float OST_PROBE_BOTTOM_Z = -32000.0f;

// Terrain: W x H uint16 samples (normally 513 x 513), 64 units apart. Column
// c lies at x = -16384 + 64c and row r at y = 16384 - 64r (row 0 is north).
constexpr int OST_TERRAIN_SAMPLES = 513;
constexpr float OST_TERRAIN_SAMPLE_UNITS = 64.0f;
// A grid query outside the map answers this height.
constexpr float OST_TERRAIN_OUTSIDE_HEIGHT = -780.0f;
// The terrain is drawn as 16 x 16 sectors of 2048 units, numbered 1..256.
constexpr int OST_TERRAIN_SECTORS_PER_SIDE = 16;
constexpr float OST_TERRAIN_SECTOR_UNITS = 2048.0f;

// Height of a terrain sample: (s - 20000) * 0.0625 - 782, so 20000 is flat
// ground at -782 and the range is -2032..+2064.
constexpr float OstTerrainSampleToHeight(int sample) {
  return static_cast<float>(sample - 20000) * 0.0625f - 782.0f;
}
constexpr float OstTerrainColumnToX(int column) {
  return -OST_WORLD_HALF_EXTENT + OST_TERRAIN_SAMPLE_UNITS * static_cast<float>(column);
}
constexpr float OstTerrainRowToY(int row) {
  return OST_WORLD_HALF_EXTENT - OST_TERRAIN_SAMPLE_UNITS * static_cast<float>(row);
}
// Sector t + 1 is floor tile t (0..255), at row t / 16 from the north and
// column t % 16 from the west.

// A lens value L gives a focal length of width * L / 320 pixels: the main
// view's default 160 is 90 degrees horizontally.
constexpr float OST_DEFAULT_LENS = 160.0f;
constexpr float OstFocalLengthPixels(float widthPixels, float lens) {
  return widthPixels * lens / 320.0f;
}
