// The crossing pass of the street graph build: a sweep over increasing x
// finds every pair of pieces that properly cross in plan view, and each
// piece is cut at its crossings.
//
// The sweep keeps the pieces whose x range reaches the sweep line and tests
// a new piece against each of them whose y range meets its own. A sweep
// that keeps only y-neighbours on the line and schedules their crossings as
// events does fewer tests, but it depends on that y order, which rounding
// gets wrong where pieces meet at small angles or share end points, and a
// wrong order loses crossings or repeats events. Street pieces are at most
// 1000 long, so the set on the line stays small and the pairwise tests are
// cheap; every crossing that the segment test accepts is found.
#include "router/geometry/RouterGeometry.h"
#include "router/streets/ERouterStreetGraph.h"

#include <algorithm>
#include <numeric>

namespace {
namespace street_sweep {

struct PieceBounds {
  float minX, maxX, minY, maxY;
};

PieceBounds BoundsOf(const ERouterSegment& piece) {
  return {std::min(piece.start.x, piece.end.x), std::max(piece.start.x, piece.end.x),
          std::min(piece.start.y, piece.end.y), std::max(piece.start.y, piece.end.y)};
}

// Whether p lies within 0.01 of either end of the piece: such a meeting is
// a junction of the streets' own end points, which the snapping joins.
bool NearPieceEnd(const ERouterSegment& piece, const OstVector_cl& p) {
  ERouterSegment reversed = piece;
  reversed.Reverse();
  return RouterGeometry::IsAtSegmentEnd(piece, p) || RouterGeometry::IsAtSegmentEnd(reversed, p);
}

// The position of p along the piece, for ordering its cut points.
double AlongPiece(const ERouterSegment& piece, const OstVector_cl& p) {
  return static_cast<double>(p.x - piece.start.x) * (piece.end.x - piece.start.x) +
         static_cast<double>(p.y - piece.start.y) * (piece.end.y - piece.start.y) +
         static_cast<double>(p.z - piece.start.z) * (piece.end.z - piece.start.z);
}

bool SameCut(const OstVector_cl& a, const OstVector_cl& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace street_sweep
}  // namespace

void RouterStreets::CutAtCrossings(const ERouterStreetSegments& pieces,
                                   ERouterStreetSegments& out) {
  using namespace street_sweep;
  out.clear();
  const size_t count = pieces.size();
  std::vector<PieceBounds> bounds(count);
  for (size_t i = 0; i < count; ++i) bounds[i] = BoundsOf(pieces[i]);

  // Events in sweep order: pieces by their smaller x, ties by the smaller y,
  // then by index; a piece leaves the line once the sweep passes its larger
  // x.
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (bounds[a].minX != bounds[b].minX) return bounds[a].minX < bounds[b].minX;
    if (bounds[a].minY != bounds[b].minY) return bounds[a].minY < bounds[b].minY;
    return a < b;
  });

  std::vector<std::vector<OstVector_cl>> cuts(count);
  std::vector<size_t> onLine;
  for (size_t i : order) {
    const PieceBounds& b = bounds[i];
    onLine.erase(std::remove_if(onLine.begin(), onLine.end(),
                                [&](size_t j) { return bounds[j].maxX < b.minX; }),
                 onLine.end());
    for (size_t j : onLine) {
      if (bounds[j].maxY < b.minY || bounds[j].minY > b.maxY) continue;
      // The point comes from the earlier piece in the list, so its height
      // does not depend on the sweep order.
      const size_t first = std::min(i, j);
      const size_t second = std::max(i, j);
      OstVector_cl p, q;
      if (RouterGeometry::IntersectSegments(pieces[first], pieces[second], &p, &q) != 1) continue;
      if (NearPieceEnd(pieces[first], p) || NearPieceEnd(pieces[second], p)) continue;
      cuts[first].push_back(p);
      cuts[second].push_back(p);
    }
    onLine.push_back(i);
  }

  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const ERouterSegment& piece = pieces[i];
    std::vector<OstVector_cl>& points = cuts[i];
    std::stable_sort(points.begin(), points.end(),
                     [&](const OstVector_cl& a, const OstVector_cl& b) {
                       return AlongPiece(piece, a) < AlongPiece(piece, b);
                     });
    OstVector_cl from = piece.start;
    for (const OstVector_cl& cut : points) {
      // Several pieces crossing at one point give the same cut more than
      // once.
      if (SameCut(from, cut)) continue;
      out.push_back(ERouterSegment(from, cut, piece.payload));
      from = cut;
    }
    if (!SameCut(from, piece.end)) out.push_back(ERouterSegment(from, piece.end, piece.payload));
  }
}
