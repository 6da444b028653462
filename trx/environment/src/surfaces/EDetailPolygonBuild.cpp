// The detail polygon's geometry: the grid clipper, the area build and the
// path build. Every vertex height and normal comes from a vertical trace
// through the world (terrain and primitives, no entities).
#include "environment/surfaces/EDetailPolygon.h"

#include "baselib/containers/BLArray.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "surfaces/SurfaceMesh.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/EditorServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>

namespace {

// Clip input beyond this is refused: the largest reach of a stored outline
// (32768) plus a band of width and fade at their limits.
constexpr float kDetailClipLimit = 131072.0f;
// Cell points closer than this are one point: an edge of the outline that
// meets a cell edge at one of its own points gives that point up to three
// times (two crossings and the point itself).
constexpr float kCellSamePoint = 1.0f / 64.0f;
constexpr uint32_t kDetailTraceWorld = 0xFFFFFFFFu;

// The ground height: a trace from z 10000 down to -30000; 0 without a hit.
float DetailTraceHeight(float x, float y) {
  OstTraceLineInfo_t hit{};
  if (Ostra::CollisionToolkit.TraceLine(OstVector_cl(x, y, 10000.0f), OstVector_cl(x, y, -30000.0f),
                                        kDetailTraceWorld, 0u, nullptr, nullptr, &hit) != 0) {
    return 0.0f;
  }
  return hit.touchPoint.z;
}

// The surface normal under (x, y); straight up without a hit.
OstVector_cl DetailTraceNormal(float x, float y) {
  OstTraceLineInfo_t hit{};
  hit.normal = OstVector_cl(0.0f, 0.0f, 1.0f);
  Ostra::CollisionToolkit.TraceLine(OstVector_cl(x, y, 32000.0f), OstVector_cl(x, y, -32000.0f),
                                    kDetailTraceWorld, 0u, nullptr, nullptr, &hit);
  return hit.normal;
}

// A closed polygon of the points, recording no undo step.
void MakeClipPolygon(EPolygon& polygon, std::initializer_list<OstVector_cl> points) {
  polygon.SetRecordUndo(false);
  for (const OstVector_cl& p : points) polygon.AddPoint(p.x, p.y, 0.0f);
}

// The heights at the corners of one row of cells, traced once each.
class DetailCornerHeights {
 public:
  DetailCornerHeights(int firstColumn, int columns)
      : m_first(firstColumn), m_low(columns + 1, kUnset), m_high(columns + 1, kUnset) {}
  void NextRow() {
    m_low.swap(m_high);
    std::fill(m_high.begin(), m_high.end(), kUnset);
  }
  float Low(int column, float y) { return Get(m_low, column, y); }
  float High(int column, float y) { return Get(m_high, column, y); }

 private:
  static constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
  float Get(std::vector<float>& row, int column, float y) {
    float& h = row[static_cast<size_t>(column - m_first)];
    if (std::isnan(h))
      h = DetailTraceHeight(static_cast<float>(column) * EDetailPolygon::kCellSize, y);
    return h;
  }
  int m_first;
  std::vector<float> m_low;
  std::vector<float> m_high;
};

void AddCellPoint(std::vector<OstVector_cl>& points, float x, float y) {
  for (const OstVector_cl& p : points) {
    if (std::fabs(p.x - x) < kCellSamePoint && std::fabs(p.y - y) < kCellSamePoint) return;
  }
  points.emplace_back(x, y, 0.0f);
}

// Every crossing of the walk a -> b with the polygon's edges, by increasing
// parameter.
void AddCellCrossings(const EPolygon& polygon, std::vector<OstVector_cl>& points, float ax,
                      float ay, float bx, float by) {
  BLArray<float> ts;
  BLArray<int> edges;
  if (!polygon.IntersectSegmentAll(ax, ay, bx, by, ts, edges)) return;
  for (int i = 0; i < ts.GetSize(); ++i) {
    AddCellPoint(points, ax + (bx - ax) * ts[i], ay + (by - ay) * ts[i]);
  }
}

// Whether the outline crosses the diagonal a -> b between its ends. A
// corner that lies on the outline itself (an edge along a grid line) meets
// it at an end, which cuts nothing: counting that would fail every outline
// drawn along the grid, and the per-triangle fallback too, leaving holes.
bool DiagonalCutsOutline(const EPolygon& polygon, float ax, float ay, float bx, float by) {
  constexpr float kEnd = 1e-6f;
  BLArray<float> ts;
  BLArray<int> edges;
  if (!polygon.IntersectSegmentAll(ax, ay, bx, by, ts, edges)) return false;
  for (int i = 0; i < ts.GetSize(); ++i) {
    if (ts[i] > kEnd && ts[i] < 1.0f - kEnd) return true;
  }
  return false;
}

// True when the points span no area (fewer than 3, or all on one line):
// the outline only touches the cell.
bool CellSpansNoArea(const std::vector<OstVector_cl>& points) {
  if (points.size() < 3) return true;
  size_t far = 1;
  double farDistance = 0.0;
  for (size_t i = 1; i < points.size(); ++i) {
    const double dx = points[i].x - points[0].x;
    const double dy = points[i].y - points[0].y;
    if (dx * dx + dy * dy > farDistance) {
      farDistance = dx * dx + dy * dy;
      far = i;
    }
  }
  const double ax = points[far].x - points[0].x;
  const double ay = points[far].y - points[0].y;
  for (const OstVector_cl& p : points) {
    const double cross = ax * (p.y - points[0].y) - ay * (p.x - points[0].x);
    if (std::fabs(cross) > 1e-6 * farDistance) return false;
  }
  return true;
}

// Unit direction from a to b in the xy plane.
void CellDirection(const OstVector_cl& a, const OstVector_cl& b, double& dx, double& dy) {
  dx = static_cast<double>(b.x) - a.x;
  dy = static_cast<double>(b.y) - a.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length > 0.0) {
    dx /= length;
    dy /= length;
  }
}

// Puts the points into fan order: from point 0, each step takes the point
// that turns farthest from the way back to the previous one (at the start,
// back to the last point). False when no point turns at all.
bool OrderCellPoints(std::vector<OstVector_cl>& points) {
  const size_t n = points.size();
  std::vector<bool> marked(n, false);
  std::vector<OstVector_cl> ordered{points[0]};
  size_t previous = n - 1;
  size_t current = 0;
  while (ordered.size() < n) {
    marked[current] = true;
    double rx = 0.0;
    double ry = 0.0;
    CellDirection(points[current], points[previous], rx, ry);
    size_t best = n;
    double bestAngle = 0.0;
    for (size_t j = 0; j < n; ++j) {
      if (marked[j] || j == previous) continue;
      double dx = 0.0;
      double dy = 0.0;
      CellDirection(points[current], points[j], dx, dy);
      const double angle = std::acos(std::clamp(dx * rx + dy * ry, -1.0, 1.0));
      if (angle > bestAngle) {
        bestAngle = angle;
        best = j;
      }
    }
    if (best == n) return false;
    ordered.push_back(points[best]);
    previous = current;
    current = best;
  }
  points.swap(ordered);
  return true;
}

void EmitClipPoint(std::vector<OstVector_cl>& out, float x, float y, float z) {
  out.emplace_back(x, y, z);
}

bool UsableForGridClip(const EPolygon& polygon) {
  if (polygon.GetNumPoints() < 3) return false;
  for (EPolygon::Node* n = polygon.GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    const EPolygonPoint* p = n->GetValue();
    if (!(std::fabs(p->x) <= kDetailClipLimit) || !(std::fabs(p->y) <= kDetailClipLimit))
      return false;
  }
  return true;
}

// The x intervals where the outline lies within the strip y0 <= y <= y1,
// sorted and merged. Each is widened a little, so that rounding never leaves
// out a cell that the outline touches (a cell taken in needlessly only goes
// through the full test).
void ClipStripIntervals(const std::vector<OstVector_cl>& points, float y0, float y1,
                        std::vector<std::pair<float, float>>& out) {
  out.clear();
  const float margin = 0.01f + 1e-6f * (std::fabs(y0) + std::fabs(y1));
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const OstVector_cl& a = points[i];
    const OstVector_cl& b = points[(i + 1) % n];
    if (std::max(a.y, b.y) < y0 - margin || std::min(a.y, b.y) > y1 + margin) continue;
    float xa = a.x;
    float xb = b.x;
    if (a.y != b.y) {
      // The edge's x where it enters and leaves the strip.
      const float ta = std::clamp((y0 - a.y) / (b.y - a.y), 0.0f, 1.0f);
      const float tb = std::clamp((y1 - a.y) / (b.y - a.y), 0.0f, 1.0f);
      xa = a.x + (b.x - a.x) * ta;
      xb = a.x + (b.x - a.x) * tb;
    }
    const float widen = margin + 1e-6f * (std::fabs(xa) + std::fabs(xb));
    out.emplace_back(std::min(xa, xb) - widen, std::max(xa, xb) + widen);
  }
  std::sort(out.begin(), out.end());
  size_t merged = 0;
  for (size_t i = 1; i < out.size(); ++i) {
    if (out[i].first <= out[merged].second) {
      out[merged].second = std::max(out[merged].second, out[i].second);
    } else {
      out[++merged] = out[i];
    }
  }
  if (!out.empty()) out.resize(merged + 1);
}

// What one build may spend clipping: cells looked at, and edge tests (a
// cell that the outline reaches costs one per outline point, as does each
// row). A detail polygon is a patch or a road: even one of 8192 x 8192
// units with a 1000-point outline takes 4096 cells and about a million
// tests, a road across the whole map a few thousand cells. The budget keeps
// a record whose points and widths are in range but whose band sweeps the
// map again and again (every cell traced and drawn) from running for
// minutes. The clip that runs out fails; what was built stays.
constexpr long long kDetailClipCells = 1LL << 16;
constexpr long long kDetailClipTests = 1LL << 22;

struct DetailClipBudget {
  long long cells = kDetailClipCells;
  long long tests = kDetailClipTests;
  bool Spend(long long cellCount, size_t testCount) {
    cells -= cellCount;
    tests -= static_cast<long long>(testCount);
    return cells >= 0 && tests >= 0;
  }
};

bool ClipCells(const EPolygon& polygon, std::vector<OstVector_cl>& triangles,
               DetailClipBudget& budget) {
  constexpr float kCellSize = EDetailPolygon::kCellSize;
  if (!UsableForGridClip(polygon)) return false;
  const std::vector<OstVector_cl> outline = surfaces::PointsOf(polygon);
  const size_t n = outline.size();
  float minX = outline[0].x;
  float maxX = minX;
  float minY = outline[0].y;
  float maxY = minY;
  for (const OstVector_cl& p : outline) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const int firstColumn = static_cast<int>(std::floor(minX / kCellSize));
  const int lastColumn = static_cast<int>(std::floor(maxX / kCellSize));
  const int firstRow = static_cast<int>(std::floor(minY / kCellSize));
  const int lastRow = static_cast<int>(std::floor(maxY / kCellSize));
  DetailCornerHeights heights(firstColumn, lastColumn - firstColumn + 1);
  std::vector<OstVector_cl> points;
  std::vector<std::pair<float, float>> reach;

  for (int row = firstRow; row <= lastRow; ++row, heights.NextRow()) {
    const float y0 = static_cast<float>(row) * kCellSize;
    const float y1 = y0 + kCellSize;
    if (!budget.Spend(0, n)) return false;
    // Only the cells the outline reaches within the row need the full test:
    // one between two such stretches lies wholly inside or wholly outside,
    // as the whole gap does, and cells before the first or after the last
    // hold nothing.
    ClipStripIntervals(outline, y0, y1, reach);
    if (reach.empty()) continue;
    const int rowFirst =
        std::max(firstColumn, static_cast<int>(std::floor(reach.front().first / kCellSize)));
    const int rowLast =
        std::min(lastColumn, static_cast<int>(std::floor(reach.back().second / kCellSize)));
    size_t next = 0;
    bool gapKnown = false;
    bool gapInside = false;
    // A flat run of full cells: open, its start x and height. Every row
    // starts without one.
    bool runOpen = false;
    float runX = 0.0f;
    float runHeight = 0.0f;
    // The rectangle xa..xb of the row as (xa, y0), (xa, y1), (xb, y0) and
    // (xa, y1), (xb, y1), (xb, y0), at the heights of those corners.
    const auto emitRectangle = [&](float xa, float xb, float ha0, float ha1, float hb0, float hb1) {
      EmitClipPoint(triangles, xa, y0, ha0);
      EmitClipPoint(triangles, xa, y1, ha1);
      EmitClipPoint(triangles, xb, y0, hb0);
      EmitClipPoint(triangles, xa, y1, ha1);
      EmitClipPoint(triangles, xb, y1, hb1);
      EmitClipPoint(triangles, xb, y0, hb0);
    };
    const auto closeRun = [&](float x0, float a, float b) {
      if (!runOpen) return;
      runOpen = false;
      emitRectangle(runX, x0, runHeight, runHeight, a, b);
    };
    // A full cell: flat ones open or continue a run, others are emitted.
    const auto fullCell = [&](int column, float x0, float x1) {
      const float h00 = heights.Low(column, y0);
      const float h10 = heights.Low(column + 1, y0);
      const float h01 = heights.High(column, y1);
      const float h11 = heights.High(column + 1, y1);
      const bool flat = h00 == h10 && h00 == h01 && h00 == h11;
      if (runOpen && flat && h00 == runHeight) return;
      if (!runOpen && flat) {
        runOpen = true;
        runX = x0;
        runHeight = h00;
        return;
      }
      // A cell that closed a run is emitted itself and opens no new one.
      closeRun(x0, h00, h01);
      emitRectangle(x0, x1, h00, h01, h10, h11);
    };

    for (int column = rowFirst; column <= rowLast; ++column) {
      const float x0 = static_cast<float>(column) * kCellSize;
      const float x1 = x0 + kCellSize;
      while (next < reach.size() && reach[next].second < x0) ++next;
      const bool reached = next < reach.size() && reach[next].first <= x1;
      if (!reached) {
        if (!budget.Spend(1, gapKnown ? 0 : n)) return false;
        if (!gapKnown) gapInside = polygon.IsPointInside(x0, y0);
        gapKnown = true;
        if (gapInside) {
          fullCell(column, x0, x1);
        } else if (runOpen) {
          closeRun(x0, heights.Low(column, y0), heights.High(column, y1));
        }
        continue;
      }
      gapKnown = false;
      if (!budget.Spend(1, n + 1)) return false;
      const bool c00 = polygon.IsPointInside(x0, y0);
      const bool c10 = polygon.IsPointInside(x1, y0);
      const bool c01 = polygon.IsPointInside(x0, y1);
      const bool c11 = polygon.IsPointInside(x1, y1);
      if ((c10 && c01 && DiagonalCutsOutline(polygon, x1, y0, x0, y1)) ||
          (c00 && c11 && DiagonalCutsOutline(polygon, x0, y0, x1, y1))) {
        return false;
      }

      points.clear();
      if (c10) AddCellPoint(points, x1, y0);
      if (c01) AddCellPoint(points, x0, y1);
      if (c00) AddCellPoint(points, x0, y0);
      if (c11) AddCellPoint(points, x1, y1);
      AddCellCrossings(polygon, points, x1, y0, x0, y0);
      AddCellCrossings(polygon, points, x0, y0, x0, y1);
      AddCellCrossings(polygon, points, x0, y1, x1, y1);
      AddCellCrossings(polygon, points, x1, y1, x1, y0);
      for (const OstVector_cl& p : outline) {
        if (x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1) AddCellPoint(points, p.x, p.y);
      }

      if (points.size() == 4 && c00 && c10 && c01 && c11) {
        fullCell(column, x0, x1);
        continue;
      }
      if (runOpen) closeRun(x0, heights.Low(column, y0), heights.High(column, y1));
      if (CellSpansNoArea(points)) continue;
      if (!OrderCellPoints(points)) return false;
      for (OstVector_cl& p : points) p.z = DetailTraceHeight(p.x, p.y);
      for (size_t i = 1; i + 1 < points.size(); ++i) {
        const OstVector_cl& a = points[0];
        const OstVector_cl& b = points[i];
        const OstVector_cl& c = points[i + 1];
        if (!polygon.IsPointInside((a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f)) {
          return false;
        }
        triangles.insert(triangles.end(), {a, b, c});
      }
    }
  }
  return true;
}

// The distance from a point to the outline, for the border's alpha, which
// only needs it below `reach` (beyond, the alpha is 0): edges whose box lies
// farther away are passed over, each other edge measures as the outline's
// own distance does. The same answer as the whole outline's GetDistance
// below reach, without measuring every edge for every border vertex.
class BorderDistance {
 public:
  BorderDistance(const std::vector<OstVector_cl>& points, float reach) : m_reach(reach) {
    const size_t n = points.size();
    m_edges.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const OstVector_cl& a = points[i];
      const OstVector_cl& b = points[(i + 1) % n];
      Edge& e = m_edges[i];
      e.lo = OstVector_cl(std::min(a.x, b.x), std::min(a.y, b.y), 0.0f);
      e.hi = OstVector_cl(std::max(a.x, b.x), std::max(a.y, b.y), 0.0f);
      e.segment = std::make_unique<EPolygon>();
      MakeClipPolygon(*e.segment, {a, b});
    }
  }
  // reach or more when no edge lies within reach.
  float Measure(float x, float y) const {
    float best = m_reach;
    for (const Edge& e : m_edges) {
      if (x < e.lo.x - best || x > e.hi.x + best || y < e.lo.y - best || y > e.hi.y + best) {
        continue;
      }
      best = std::fmin(best, e.segment->GetDistance(OstVector_cl(x, y, 0.0f), true));
    }
    return best;
  }

 private:
  struct Edge {
    OstVector_cl lo, hi;
    std::unique_ptr<EPolygon> segment;
  };
  float m_reach;
  std::vector<Edge> m_edges;
};

}  // namespace

bool EDetailPolygon::ClipToGrid(const EPolygon& polygon, std::vector<OstVector_cl>& triangles) {
  DetailClipBudget budget;
  return ClipCells(polygon, triangles, budget);
}

bool EDetailPolygon::BuildArea(std::vector<ESurfaceVertex>& vertices) {
  const std::vector<OstVector_cl> outline = surfaces::PointsOf(*m_outline);
  if (outline.size() < 3) return false;
  DetailClipBudget budget;
  std::vector<OstVector_cl> pieces;
  if (!ClipCells(*m_outline, pieces, budget)) {
    // The outline's ear-clipped triangles, each clipped on its own.
    pieces.clear();
    BLArray<OstVector_cl> corners;
    EEditorServices::Get()->TriangulatePolygon(*m_outline, corners);
    for (int i = 0; i + 2 < corners.GetSize(); i += 3) {
      EPolygon triangle;
      MakeClipPolygon(triangle, {corners[i], corners[i + 1], corners[i + 2]});
      ClipCells(triangle, pieces, budget);
    }
  }
  const size_t inner = pieces.size();

  if (m_fade > 0.0f) {
    // Each point moves out by fade along the mean outward normal of its two
    // edges; each edge's quad out to there is clipped.
    const size_t n = outline.size();
    const std::vector<OstVector_cl> out =
        surfaces::OutwardDirections(outline, m_outline->IsCounterClockwise());
    std::vector<OstVector_cl> moved(n);
    for (size_t i = 0; i < n; ++i) moved[i] = outline[i] + out[i] * m_fade;
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      EPolygon quad;
      MakeClipPolygon(quad, {outline[i], moved[i], moved[j], outline[j]});
      ClipCells(quad, pieces, budget);
    }
  }

  const OstVector_cl& lo = m_outline->GetBoundsMin();
  const OstVector_cl& hi = m_outline->GetBoundsMax();
  const float spanX = hi.x - lo.x;
  const float spanY = hi.y - lo.y;
  const float halfFade = m_fade * 0.5f;
  const BorderDistance border(outline, halfFade);
  vertices.resize(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    const OstVector_cl& p = pieces[i];
    ESurfaceVertex& v = vertices[i];
    v.x = p.x;
    v.y = p.y;
    v.z = p.z + m_heightOffset;
    if (i >= inner) {
      // The border fades out over half its width.
      const float d = border.Measure(p.x, p.y);
      v.color[3] = static_cast<uint8_t>(std::fmax(255.0f * (1.0f - d / halfFade), 0.0f));
    }
    if (m_stretch) {
      // An outline without width or depth has its coordinates at 0 there.
      v.u = spanX > 0.0f ? (p.x - lo.x) / spanX : 0.0f;
      v.v = spanY > 0.0f ? (p.y - lo.y) / spanY : 0.0f;
    } else {
      v.u = p.x / kUnitsPerTexture;
      v.v = p.y / kUnitsPerTexture;
    }
    const OstVector_cl normal = DetailTraceNormal(p.x, p.y);
    v.nx = normal.x;
    v.ny = normal.y;
    v.nz = normal.z;
  }
  return true;
}

namespace {

// The side normal (dy, -dx) of a direction, normalised.
OstVector_cl PathSideNormal(const OstVector_cl& d) {
  return surfaces::FlatUnit(d.y, -d.x);
}

// The distance in x and y from p to the line through a and b.
float PathLineDistance(const OstVector_cl& p, const OstVector_cl& a, const OstVector_cl& b) {
  return DistancePointToLine(OstVector_cl(p.x, p.y, 0.0f), OstVector_cl(a.x, a.y, 0.0f),
                             OstVector_cl(b.x, b.y, 0.0f));
}

}  // namespace

bool EDetailPolygon::BuildPath(std::vector<ESurfaceVertex>& vertices) {
  const std::vector<OstVector_cl> points = surfaces::PointsOf(*m_outline);
  const size_t n = points.size();
  if (n < 2) return false;
  const float w = m_width;
  const float outerWidth = m_width + m_fade;
  DetailClipBudget budget;
  float length = 0.0f;
  OstVector_cl startNormal = PathSideNormal(points[1] - points[0]);
  for (size_t i = 0; i + 1 < n; ++i) {
    const OstVector_cl& p = points[i];
    const OstVector_cl& q = points[i + 1];
    const OstVector_cl endNormal = PathSideNormal((i + 2 < n ? points[i + 2] : q) - p);
    const OstVector_cl innerLeftStart = p - startNormal * w;
    const OstVector_cl innerRightStart = p + startNormal * w;
    const OstVector_cl outerLeftStart = p - startNormal * outerWidth;
    const OstVector_cl outerRightStart = p + startNormal * outerWidth;
    const OstVector_cl innerLeftEnd = q - endNormal * w;
    const OstVector_cl innerRightEnd = q + endNormal * w;
    const OstVector_cl outerLeftEnd = q - endNormal * outerWidth;
    const OstVector_cl outerRightEnd = q + endNormal * outerWidth;

    std::vector<OstVector_cl> pieces;
    EPolygon band;
    MakeClipPolygon(band, {innerLeftStart, innerRightStart, innerRightEnd, innerLeftEnd});
    ClipCells(band, pieces, budget);
    EPolygon left;
    MakeClipPolygon(left, {innerLeftStart, innerLeftEnd, outerLeftEnd, outerLeftStart});
    ClipCells(left, pieces, budget);
    EPolygon right;
    MakeClipPolygon(right, {innerRightStart, outerRightStart, outerRightEnd, innerRightEnd});
    ClipCells(right, pieces, budget);

    for (const OstVector_cl& c : pieces) {
      ESurfaceVertex v;
      v.x = c.x;
      v.y = c.y;
      v.z = c.z;
      const float d = DistancePointToLine(c, p, q);
      if (d > w) {
        const float fade = m_fade > 0.0f ? 1.0f - (d - w) / m_fade : 0.0f;
        v.color[3] = static_cast<uint8_t>(std::fmax(255.0f * fade, 0.0f));
      }
      v.u = PathLineDistance(c, outerLeftStart, outerLeftEnd) / kUnitsPerTexture;
      v.v = (PathLineDistance(c, innerLeftStart, innerRightStart) + length) / kUnitsPerTexture;
      const OstVector_cl normal = DetailTraceNormal(c.x, c.y);
      v.nx = normal.x;
      v.ny = normal.y;
      v.nz = normal.z;
      vertices.push_back(v);
    }
    length += (q - p).GetLength();
    startNormal = endNormal;
  }
  return true;
}
