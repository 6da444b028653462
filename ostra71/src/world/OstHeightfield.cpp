#include "world/OstHeightfield.h"

#include <algorithm>
#include <cmath>

#include "ostra71/OstConventions.h"

namespace {

float Height(uint16_t sample) {
  return OstTerrainSampleToHeight(sample);
}

// Shared by every heightfield, so a stamp never repeats within the process.
uint64_t g_nextSectorStamp = 0;

}  // namespace

void OstHeightfield_t::Reset() {
  m_Samples.assign(static_cast<size_t>(kSide) * kSide, OST_TERRAIN_FLAT_SAMPLE);
  m_SectorStamps.assign(static_cast<size_t>(kSectors) * kSectors, 0);
  m_Levels.clear();
  for (int side = kSectors; side >= 1; side /= 2)
    m_Levels.emplace_back(static_cast<size_t>(side) * side);
  // Every sample is the flat one, so every sector spans that one height:
  // what RefreshSector would find, without reading the samples.
  const Range flat{Height(OST_TERRAIN_FLAT_SAMPLE), Height(OST_TERRAIN_FLAT_SAMPLE)};
  for (int r = 0; r < kSectors; ++r)
    for (int c = 0; c < kSectors; ++c) {
      m_Levels[0][static_cast<size_t>(r) * kSectors + c] = flat;
      m_SectorStamps[static_cast<size_t>(r) * kSectors + c] = ++g_nextSectorStamp;
    }
  RefreshLevels();
}

void OstHeightfield_t::Update(const uint16_t* data, int x, int y, int w, int h) {
  const int x0 = std::clamp(x, 0, kSide), y0 = std::clamp(y, 0, kSide);
  const int x1 = std::clamp(x + std::max(w, 0), 0, kSide),
            y1 = std::clamp(y + std::max(h, 0), 0, kSide);
  if (x0 >= x1 || y0 >= y1) return;
  for (int r = y0; r < y1; ++r)
    std::copy(data + static_cast<size_t>(r) * kSide + x0,
              data + static_cast<size_t>(r) * kSide + x1,
              m_Samples.begin() + static_cast<size_t>(r) * kSide + x0);
  // A sample on a sector's edge belongs to both sectors beside it.
  const int sc0 = std::max(0, (x0 - 1) / kSectorCells),
            sc1 = std::min(kSectors - 1, x1 / kSectorCells);
  const int sr0 = std::max(0, (y0 - 1) / kSectorCells),
            sr1 = std::min(kSectors - 1, y1 / kSectorCells);
  for (int r = sr0; r <= sr1; ++r)
    for (int c = sc0; c <= sc1; ++c) RefreshSector(c, r);
  RefreshLevels();
}

void OstHeightfield_t::RefreshSector(int sc, int sr) {
  uint16_t lo = 65535, hi = 0;
  for (int r = sr * kSectorCells; r <= (sr + 1) * kSectorCells; ++r)
    for (int c = sc * kSectorCells; c <= (sc + 1) * kSectorCells; ++c) {
      const uint16_t s = GetSample(c, r);
      lo = std::min(lo, s), hi = std::max(hi, s);
    }
  m_Levels[0][static_cast<size_t>(sr) * kSectors + sc] = {Height(lo), Height(hi)};
  m_SectorStamps[static_cast<size_t>(sr) * kSectors + sc] = ++g_nextSectorStamp;
}

void OstHeightfield_t::RefreshLevels() {
  for (size_t l = 1; l < m_Levels.size(); ++l) {
    const int side = kSectors >> l, below = side * 2;
    for (int r = 0; r < side; ++r)
      for (int c = 0; c < side; ++c) {
        Range range{INFINITY, -INFINITY};
        for (int k = 0; k < 4; ++k) {
          const Range& child =
              m_Levels[l - 1][static_cast<size_t>(r * 2 + k / 2) * below + c * 2 + k % 2];
          range.minZ = std::min(range.minZ, child.minZ),
          range.maxZ = std::max(range.maxZ, child.maxZ);
        }
        m_Levels[l][static_cast<size_t>(r) * side + c] = range;
      }
  }
}

bool OstHeightfield_t::Nearest(const OstSegment_t& s, float tMax, float& t, float* normal) const {
  float best = tMax;
  bool found = false;
  SearchNode(s, static_cast<int>(m_Levels.size()) - 1, 0, 0, best, found, normal);
  if (found) t = best;
  return found;
}

// A node of level l covers (16 >> l) ... sectors: its box spans its sectors'
// square and its height range.
void OstHeightfield_t::SearchNode(const OstSegment_t& s, int level, int column, int row,
                                  float& best, bool& found, float* normal) const {
  const int side = kSectors >> level;
  const Range& range = m_Levels[level][static_cast<size_t>(row) * side + column];
  const float units = OST_TERRAIN_SECTOR_UNITS * static_cast<float>(1 << level);
  const float lo[3] = {-OST_WORLD_HALF_EXTENT + units * column,
                       OST_WORLD_HALF_EXTENT - units * (row + 1), range.minZ};
  const float hi[3] = {lo[0] + units, lo[1] + units, range.maxZ};
  float enter, exit;
  if (!OstSegmentBox(s, lo, hi, best, enter, exit)) return;
  if (level == 0) {
    if (SearchSector(s, column, row, enter, exit, best, normal)) found = true;
    return;
  }
  for (int k = 0; k < 4; ++k)
    SearchNode(s, level - 1, column * 2 + k % 2, row * 2 + k / 2, best, found, normal);
}

// Walks the sector's cells in the order the segment crosses them, so the
// first cell with a hit holds the sector's nearest one.
bool OstHeightfield_t::SearchSector(const OstSegment_t& s, int sc, int sr, float tEnter,
                                    float tExit, float& best, float* normal) const {
  // Cell coordinates: u grows with the column (east), v with the row (south).
  const float scale = 1.0f / OST_TERRAIN_SAMPLE_UNITS;
  const float tMid = tEnter;
  const float u = (s.origin[0] + s.delta[0] * tMid + OST_WORLD_HALF_EXTENT) * scale;
  const float v = (OST_WORLD_HALF_EXTENT - (s.origin[1] + s.delta[1] * tMid)) * scale;
  const float du = s.delta[0] * scale, dv = -s.delta[1] * scale;
  const int c0 = sc * kSectorCells, r0 = sr * kSectorCells;
  // Clamped as floats: far-off segments must not reach the conversion out of
  // the int range.
  int c = static_cast<int>(
      std::clamp(std::floor(u), static_cast<float>(c0), static_cast<float>(c0 + kSectorCells - 1)));
  int r = static_cast<int>(
      std::clamp(std::floor(v), static_cast<float>(r0), static_cast<float>(r0 + kSectorCells - 1)));
  const int stepC = du > 0 ? 1 : -1, stepR = dv > 0 ? 1 : -1;
  // The parameter at which the segment crosses the next column or row line.
  float nextC = du != 0 ? tEnter + ((du > 0 ? c + 1 : c) - u) / du : INFINITY;
  float nextR = dv != 0 ? tEnter + ((dv > 0 ? r + 1 : r) - v) / dv : INFINITY;
  const float stepTC = du != 0 ? std::fabs(1.0f / du) : INFINITY;
  const float stepTR = dv != 0 ? std::fabs(1.0f / dv) : INFINITY;
  for (int guard = 0; guard < 4 * kSectorCells + 4; ++guard) {
    float t;
    if (Cell(s, c, r, best, t, normal)) {
      best = t;
      return true;
    }
    // A hit in a neighbouring cell along the shared edge is found there.
    if (std::min(nextC, nextR) > std::min(tExit, best)) break;
    if (nextC < nextR) {
      c += stepC;
      nextC += stepTC;
      if (c < c0 || c >= c0 + kSectorCells) break;
    } else {
      r += stepR;
      nextR += stepTR;
      if (r < r0 || r >= r0 + kSectorCells) break;
    }
  }
  return false;
}

// Cell (c, r) lies between columns c, c + 1 and rows r, r + 1 and is split
// along the diagonal from its north-west to its south-east corner, as the
// scene's physics mesh is.
bool OstHeightfield_t::Cell(const OstSegment_t& s, int c, int r, float tMax, float& t,
                            float* normal) const {
  const float x0 = OstTerrainColumnToX(c), x1 = OstTerrainColumnToX(c + 1);
  const float yN = OstTerrainRowToY(r), yS = OstTerrainRowToY(r + 1);
  const float nw[3] = {x0, yN, Height(GetSample(c, r))};
  const float ne[3] = {x1, yN, Height(GetSample(c + 1, r))};
  const float sw[3] = {x0, yS, Height(GetSample(c, r + 1))};
  const float se[3] = {x1, yS, Height(GetSample(c + 1, r + 1))};
  float ta = INFINITY, tb = INFINITY;
  const bool a = OstSegmentTriangle(s, sw, se, nw, tMax, ta);
  const bool b = OstSegmentTriangle(s, se, ne, nw, tMax, tb);
  if (!a && !b) return false;
  const bool first = a && (!b || ta <= tb);
  const float* p = first ? sw : se;
  const float* q = first ? se : ne;
  const float e1[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
  const float e2[3] = {nw[0] - p[0], nw[1] - p[1], nw[2] - p[2]};
  float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                e1[0] * e2[1] - e1[1] * e2[0]};
  const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int k = 0; k < 3; ++k) normal[k] = n[k] / len;
  t = first ? ta : tb;
  return true;
}
