// The terrain: 513 x 513 uint16 samples 64 units apart over the world square
// (README "Axes, units and extents"), traced as two triangles per cell, and
// a tree of the 16 x 16 sectors' height ranges that traces search first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/OstTriangleTree.h"

constexpr uint16_t OST_TERRAIN_FLAT_SAMPLE = 20000;

class OstHeightfield_t {
 public:
  OstHeightfield_t() { Reset(); }

  // Every sample flat (20000).
  void Reset();
  int GetWidth() const { return kSide; }
  int GetHeight() const { return kSide; }
  uint16_t GetSample(int column, int row) const {
    return m_Samples[static_cast<size_t>(row) * kSide + column];
  }
  // Takes the samples of the rectangle from data (sample (x, y) at
  // x + y * 513), clamped to the map, and refreshes the sectors it touches.
  void Update(const uint16_t* data, int x, int y, int w, int h);
  // The lowest and highest terrain height.
  float GetMinHeight() const { return m_Levels.back()[0].minZ; }
  float GetMaxHeight() const { return m_Levels.back()[0].maxZ; }
  // The height range of sector (column, row), row 0 in the north.
  void GetSectorHeights(int column, int row, float& minZ, float& maxZ) const {
    const Range& r = m_Levels[0][static_cast<size_t>(row) * kSectors + column];
    minZ = r.minZ, maxZ = r.maxZ;
  }

  // A number that changes whenever the samples of sector (column, row)
  // change (an update touching it, or Reset); never the same for two
  // different contents in the life of the process, so a drawing back end
  // rebuilds what it made of a sector when the number moved.
  uint64_t GetSectorStamp(int column, int row) const {
    return m_SectorStamps[static_cast<size_t>(row) * kSectors + column];
  }

  // The nearest terrain hit of the segment with t <= tMax: its parameter and
  // the normal of the triangle hit, pointing up. False when none.
  bool Nearest(const OstSegment_t& s, float tMax, float& t, float* normal) const;

  static constexpr int kSide = 513;
  static constexpr int kSectorCells = 32;  // cells along a sector's side
  static constexpr int kSectors = 16;      // sectors along the map's side

 private:
  struct Range {
    float minZ, maxZ;
  };
  void RefreshSector(int sectorColumn, int sectorRow);
  void RefreshLevels();
  void SearchNode(const OstSegment_t& s, int level, int column, int row, float& best, bool& found,
                  float* normal) const;
  bool SearchSector(const OstSegment_t& s, int sectorColumn, int sectorRow, float tEnter,
                    float tExit, float& best, float* normal) const;
  bool Cell(const OstSegment_t& s, int column, int row, float tMax, float& t, float* normal) const;

  std::vector<uint16_t> m_Samples;
  std::vector<uint64_t> m_SectorStamps;
  // m_Levels[0] is the 16 x 16 sectors, each next level halves the side,
  // the last is the whole map. Sector (c, r) of level l is at r * side + c.
  std::vector<std::vector<Range>> m_Levels;
};
