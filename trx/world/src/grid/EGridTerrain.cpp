// The grid's terrain samples: node sampling through the trace function, the
// bilinear height queries, node flags and water.
#include "world/grid/EGrid.h"

#include "ostra71/collision/OstCollisionToolkit.h"
#include "world/actors/ActorType.h"
#include "world/geometry/EPolygon.h"
#include "world/grid/EGridActor.h"

#include <algorithm>
#include <cmath>

namespace {

// Counts cells, not nodes: cell col lies between nodes col and col + 1, so queries accept cells 0
// to kTerrainGridSide - 1 and still read one node further.
constexpr int kTerrainGridSide = EGrid::kGridSize;

// What a query outside the grid reads.
const EGridNode kOutsideNode;

// The world's collision geometry, every world primitive, no entities.
bool EngineTrace(const OstVector_cl& start, const OstVector_cl& end, OstVector_cl& hitPoint,
                 OstVector_cl& hitNormal) {
  OstTraceLineInfo_t hit{};
  // Any result other than 0 is reported as a miss, and the caller's hitPoint and hitNormal then
  // stay as they were.
  if (Ostra::CollisionToolkit.TraceLine(start, end, 0xFFFFFFFFu, 0u, nullptr, nullptr, &hit) != 0) {
    return false;
  }
  hitPoint = hit.touchPoint;
  hitNormal = hit.normal;
  return true;
}

}  // namespace

// Drops a vertical line through the node from kTraceTop to kTraceBottom and stores the height and
// normal of the hit. A trace function held in m_trace takes the place of the engine's trace.
void EGrid::SampleNode(int col, int row) {
  EGridNode& node = GetNode(col, row);
  const OstVector_cl p = NodePoint(col, row);
  const OstVector_cl start(p.x, p.y, kTraceTop);
  const OstVector_cl end(p.x, p.y, kTraceBottom);
  OstVector_cl hitPoint;
  OstVector_cl hitNormal;
  const bool hit = m_trace ? m_trace(start, end, hitPoint, hitNormal)
                           : EngineTrace(start, end, hitPoint, hitNormal);
  const float length = hitNormal.GetLength();
  // The hit test comes first because a miss leaves the normal unset by the trace. A zero or
  // non-finite length would spoil the division below; a normal of (0, 0, 2) has length 2 and is
  // stored as (0, 0, 1).
  if (hit && std::isfinite(hitPoint.z) && length > 0.0f && std::isfinite(length)) {
    node.normal = hitNormal * (1.0f / length);
    node.terrainHeight = hitPoint.z;
  } else {
    // Where the world has no surface the node holds the defaults rather
    // than whatever the node sampled before it held.
    node.normal = OstVector_cl(0.0f, 0.0f, 1.0f);
    node.terrainHeight = kOutsideHeight;
  }
  // Sampling also forgets the object recorded on top of the node, so top heights have to be
  // entered again after it.
  node.topHeight = node.terrainHeight;
  node.topActor = nullptr;
  // Cleared after a miss too, otherwise every query over a hole would trace again. The other
  // flags, water and view among them, survive.
  node.flags &= static_cast<uint8_t>(~kNodeNeedsSample);
}

void EGrid::SampleAllNodes() {
  for (int row = 0; row < kNodesPerSide; ++row) {
    for (int col = 0; col < kNodesPerSide; ++col) SampleNode(col, row);
  }
}

// Samples an inclusive rectangle of nodes, cut to the grid; false means it lies wholly outside.
// Columns -3 to 2 become 0 to 2.
bool EGrid::SampleNodes(int col0, int row0, int col1, int row1) {
  if (col0 >= kTerrainGridSide || row0 >= kTerrainGridSide || col1 < 0 || row1 < 0) return false;
  col0 = std::max(col0, 0);
  row0 = std::max(row0, 0);
  col1 = std::min(col1, kTerrainGridSide - 1);
  row1 = std::min(row1, kTerrainGridSide - 1);
  for (int row = row0; row <= row1; ++row) {
    for (int col = col0; col <= col1; ++col) SampleNode(col, row);
  }
  return true;
}

// Covers the whole square of half side r, not a circle; the third argument plays no part.
bool EGrid::SampleNodesAround(float x, float y, float, float r) {
  const Range range = BoxRange(x - r, y - r, x + r, y + r);
  return SampleNodes(range.col0, range.row0, range.col1, range.row1);
}

// Only marks the nodes. The trace is put off until PrepareCell meets a marked corner, so repeated
// changes to one spot cost a single sampling.
bool EGrid::InvalidateTerrain(float x, float y, float, float r) {
  Range range = BoxRange(x - r, y - r, x + r, y + r);
  if (!Clamp(range)) return false;
  for (int row = range.row0; row <= range.row1; ++row) {
    for (int col = range.col0; col <= range.col1; ++col)
      GetNode(col, row).flags |= kNodeNeedsSample;
  }
  return true;
}

// First step of the height and normal queries: finds the cell, brings its corners up to date and
// gives the position inside it. With fx = 2.25 and col = 2, u is 0.25. On false, col and row may
// be out of range and must not be used as indices.
bool EGrid::PrepareCell(float x, float y, int& col, int& row, float& u, float& v) {
  const float fx = (x + kHalfMap) / kCellSize;
  const float fy = (y + kHalfMap) / kCellSize;
  col = ToCell(x);
  row = ToCell(y);
  if (col < 0 || col >= kTerrainGridSide || row < 0 || row >= kTerrainGridSide) return false;
  // One marked corner is enough to sample all four again, since the interpolation reads them
  // together.
  if (((GetNode(col, row).flags | GetNode(col + 1, row).flags | GetNode(col, row + 1).flags |
        GetNode(col + 1, row + 1).flags) &
       kNodeNeedsSample) != 0) {
    SampleNodes(col, row, col + 1, row + 1);
  }
  u = fx - static_cast<float>(col);
  v = fy - static_cast<float>(row);
  return true;
}

// Blends the value of the four corners, first along x and then along y. Corners 0, 10, 20 and 30
// (h00, h10, h01, h11) with u = 0.25 and v = 0.5 give 2.5 and 22.5 for the two rows, and 12.5 as
// the result.
template <class Value>
float EGrid::Bilinear(float x, float y, Value value) {
  int col = 0;
  int row = 0;
  float u = 0.0f;
  float v = 0.0f;
  if (!PrepareCell(x, y, col, row, u, v)) return kOutsideHeight;
  const float h00 = value(GetNode(col, row));
  const float h10 = value(GetNode(col + 1, row));
  const float h01 = value(GetNode(col, row + 1));
  const float h11 = value(GetNode(col + 1, row + 1));
  return ((1.0f - u) * h00 + u * h10) * (1.0f - v) + v * ((1.0f - u) * h01 + u * h11);
}

// Returns the node at the cell's low corner without blending, so the normal is constant across a
// cell and jumps at its border.
const EGridNode& EGrid::GetNormal(float x, float y) {
  int col = 0;
  int row = 0;
  float u = 0.0f;
  float v = 0.0f;
  if (!PrepareCell(x, y, col, row, u, v)) return kOutsideNode;
  return GetNode(col, row);
}

float EGrid::GetTerrainHeight(float x, float y) {
  return Bilinear(x, y, [](const EGridNode& n) { return n.terrainHeight; });
}

// The higher of the two heights is chosen at each corner before blending, so a floor that covers
// only some corners slopes down to the terrain.
float EGrid::GetVirtualFloorHeight(float x, float y) {
  return Bilinear(
      x, y, [](const EGridNode& n) { return std::max(n.terrainHeight, n.virtualFloorHeight); });
}

float EGrid::GetTopHeight(const OstVector_cl& p) {
  return std::max(GetTerrainHeight(p.x, p.y), GetVirtualFloorHeight(p.x, p.y));
}

float EGrid::GetObjectTopHeight(float x, float y, const EActor* ignore) {
  int col = 0;
  int row = 0;
  float u = 0.0f;
  float v = 0.0f;
  // Sampled first: a sample clears the node's top actor.
  if (!PrepareCell(x, y, col, row, u, v)) return kOutsideHeight;
  // Only the low corner's actor decides whether the object heights are used at all; the blend then
  // reads all four corners.
  const EActor* top = GetNode(col, row).topActor;
  if (top == nullptr || top == ignore) return GetTerrainHeight(x, y);
  return Bilinear(x, y, [](const EGridNode& n) { return n.topHeight; });
}

float EGrid::GetGroundHeight(const OstVector_cl& p) {
  return std::max(GetTerrainHeight(p.x, p.y), m_floors.GetFloorHeight(p));
}

// Reads the flags as stored and never samples, so kNodeNeedsSample can show up in the result.
uint8_t EGrid::GetNodeFlags(float x, float y) const {
  const int col = ToCell(x);
  const int row = ToCell(y);
  if (col < 0 || col >= kTerrainGridSide || row < 0 || row >= kTerrainGridSide) return 0;
  return GetNode(col, row).flags;
}

// Returns 0 when every node in the square is wet, 1 when none is, and 2 for a mixture or a crowded
// cell. An empty or outside range also gives 0, so 0 alone does not prove water.
int EGrid::GetWaterState(float x, float y, float r) const {
  Range range = BoxRange(x - r, y - r, x + r, y + r);
  if (range.col1 < range.col0 || range.row1 < range.row0 || !Clamp(range)) return 0;
  int wet = 0;
  int count = 0;
  for (int row = range.row0; row <= range.row1; ++row) {
    for (int col = range.col0; col <= range.col1; ++col) {
      // More than one actor in a cell settles the answer at once, whatever the water flags say.
      if (GetCell(col, row).GetCount() > 1) return 2;
      wet += (GetNode(col, row).flags & kNodeWater) != 0;
      ++count;
    }
  }
  if (wet == count) return 0;
  return wet == 0 ? 1 : 2;
}

// Flags a node when a virtual actor listed in its cell has a terrain value of zero or less, is
// open to boats, ships or divers, and has an outline around the node's point. Flags are only added
// here, never taken away.
void EGrid::MarkWaterNodes() {
  for (int row = 0; row < kTerrainGridSide; ++row) {
    for (int col = 0; col < kTerrainGridSide; ++col) {
      const OstVector_cl p = NodePoint(col, row);
      EGridNode& node = GetNode(col, row);
      for (BLList<EActor*>::Node* n = GetCell(col, row).GetHead(); n != nullptr; n = n->GetNext()) {
        if (n->GetValue()->GetType() != ACTOR_VIRTUAL) continue;
        const EGridActor* area = AsGridActor(n->GetValue());
        const EGridTerrain* t = area->GetGridTerrain();
        if (t == nullptr || t->value > 0.0f) continue;
        if (!(t->boat > 0.0f || t->ship > 0.0f || t->diver > 0.0f)) continue;
        const EPolygon* outline = area->GetOutline();
        if (outline != nullptr && outline->IsPointInside(p.x, p.y)) node.flags |= kNodeWater;
      }
    }
  }
}
