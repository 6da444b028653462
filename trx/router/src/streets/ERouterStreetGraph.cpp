// The street store and the graph build: the segments of each street, the
// cut by length, the snapping of end points and the nodes with their edges.
// The crossing pass is in ERouterStreetSweep.cpp.
#include "router/streets/ERouterStreetGraph.h"

#include "ostra71/game/OstGame.h"
#include "world/actors/EStreet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

namespace {
namespace street_graph {

float Length3D(const OstVector_cl& d) {
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

bool InRange(const OstVector_cl& p) {
  const float limit = RouterStreets::kMaxCoordinate;
  // Written so that NaN fails as well.
  return std::fabs(p.x) <= limit && std::fabs(p.y) <= limit && std::fabs(p.z) <= limit;
}

bool SamePoint(const OstVector_cl& a, const OstVector_cl& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Lexicographically smaller in plan view: x first, then y.
bool PlanLess(const OstVector_cl& a, const OstVector_cl& b) {
  if (a.x != b.x) return a.x < b.x;
  return a.y < b.y;
}

// Appends the pieces of at most kMaxPieceLength, each running towards the
// lexicographically larger end. The segment is turned before it is cut, so
// that a street drawn either way gives bit-identical pieces. Pieces of
// length 0 (two equal consecutive points) have no direction and are left
// out, and so are segments beyond the map's range.
void AppendPieces(const ERouterSegment& segment, ERouterStreetSegments& out) {
  ERouterSegment oriented = segment;
  if (PlanLess(oriented.end, oriented.start)) oriented.Reverse();
  if (!InRange(oriented.start) || !InRange(oriented.end)) return;
  if (SamePoint(oriented.start, oriented.end)) return;
  const OstVector_cl& a = oriented.start;
  const OstVector_cl d(oriented.end.x - a.x, oriented.end.y - a.y, oriented.end.z - a.z);
  const float length = Length3D(d);
  if (length <= RouterStreets::kMaxPieceLength) {
    out.push_back(oriented);
    return;
  }
  const int count = 1 + static_cast<int>(length / RouterStreets::kMaxPieceLength);
  OstVector_cl from = a;
  for (int k = 0; k < count; ++k) {
    OstVector_cl to = oriented.end;
    if (k + 1 < count) {
      const float t = static_cast<float>(k + 1) / static_cast<float>(count);
      to = OstVector_cl(a.x + t * d.x, a.y + t * d.y, a.z + t * d.z);
    }
    // The cut points lie between the ends, so a piece only turns when
    // rounding made it degenerate; such a piece is dropped.
    if (!SamePoint(from, to)) out.push_back(ERouterSegment(from, to, segment.payload));
    from = to;
  }
}

using PositionKey = std::array<float, 3>;

PositionKey KeyOf(const OstVector_cl& p) {
  return {p.x, p.y, p.z};
}

// The snapping cell of a coordinate: end points closer than kSnapDistance
// lie in the same or a neighbouring cell.
int64_t SnapCell(float value) {
  return static_cast<int64_t>(std::floor(value / RouterStreets::kSnapDistance));
}

int64_t SnapCellKey(int64_t cx, int64_t cy) {
  // Coordinates stay within kMaxCoordinate, so a cell index fits 32 bits.
  return (cx << 32) ^ (cy & 0xffffffffLL);
}

// End point i of the split segments: the start of segment i / 2 for even
// i, its end for odd i.
OstVector_cl& EndPoint(ERouterStreetSegments& segments, size_t i) {
  ERouterSegment& segment = segments[i / 2];
  return (i % 2 == 0) ? segment.start : segment.end;
}

// Moves every end point that has others within kSnapDistance in x and y
// (measured against the first of them in end-point order) to the mean of
// the group, and numbers the distinct positions in the order they are first
// met. A grid of snap cells finds the candidates; the group is then taken
// in end-point order, so the mean is the same as a pass over all pairs
// gives.
void SnapEndPoints(ERouterStreetSegments& segments, std::map<PositionKey, int>& numbers,
                   ERouterStreetNodes& nodes) {
  const size_t count = segments.size() * 2;
  std::unordered_map<int64_t, std::vector<size_t>> cells;
  for (size_t i = 0; i < count; ++i) {
    const OstVector_cl& p = EndPoint(segments, i);
    cells[SnapCellKey(SnapCell(p.x), SnapCell(p.y))].push_back(i);
  }
  std::vector<bool> assigned(count, false);
  std::vector<size_t> group;
  for (size_t j = 0; j < count; ++j) {
    if (assigned[j]) continue;
    const OstVector_cl origin = EndPoint(segments, j);
    const int64_t cx = SnapCell(origin.x);
    const int64_t cy = SnapCell(origin.y);
    group.assign(1, j);
    for (int64_t x = cx - 1; x <= cx + 1; ++x) {
      for (int64_t y = cy - 1; y <= cy + 1; ++y) {
        const auto cell = cells.find(SnapCellKey(x, y));
        if (cell == cells.end()) continue;
        for (size_t k : cell->second) {
          if (k <= j || assigned[k]) continue;
          const OstVector_cl& p = EndPoint(segments, k);
          if (std::fabs(p.x - origin.x) < RouterStreets::kSnapDistance &&
              std::fabs(p.y - origin.y) < RouterStreets::kSnapDistance) {
            group.push_back(k);
          }
        }
      }
    }
    OstVector_cl position = origin;
    if (group.size() > 1) {
      std::sort(group.begin() + 1, group.end());
      double sx = 0.0, sy = 0.0, sz = 0.0;
      for (size_t k : group) {
        const OstVector_cl& p = EndPoint(segments, k);
        sx += p.x;
        sy += p.y;
        sz += p.z;
      }
      const double n = static_cast<double>(group.size());
      position = OstVector_cl(static_cast<float>(sx / n), static_cast<float>(sy / n),
                              static_cast<float>(sz / n));
      for (size_t k : group) {
        assigned[k] = true;
        EndPoint(segments, k) = position;
      }
    }
    if (numbers.emplace(KeyOf(position), static_cast<int>(nodes.size())).second) {
      nodes.emplace_back(position);
    }
  }
}

}  // namespace street_graph
}  // namespace

// --- Nodes ---

bool ERouterStreetNode::AddEdge(int32_t neighbour, float laneOffset, float length) {
  for (const ERouterStreetEdge& edge : edges) {
    if (edge.neighbour == neighbour && edge.laneOffset == laneOffset) return false;
  }
  edges.push_back(ERouterStreetEdge{neighbour, laneOffset, length});
  return true;
}

// --- Segments and the build ---

uint32_t RouterStreets::LaneOffsetPayload(float laneOffset) {
  uint32_t bits = 0;
  std::memcpy(&bits, &laneOffset, sizeof bits);
  return bits;
}

float RouterStreets::LaneOffsetOf(const ERouterSegment& segment) {
  float laneOffset = 0.0f;
  std::memcpy(&laneOffset, &segment.payload, sizeof laneOffset);
  return laneOffset;
}

void RouterStreets::BuildStreetSegments(const EStreet& street, ERouterStreetSegments& out) {
  out.clear();
  const EPolygon& polygon = street.GetPolygon();
  if (polygon.GetNumPoints() < 2) return;
  for (const EPolygon::Node* n = polygon.GetPoints().GetHead();
       n != nullptr && n->GetNext() != nullptr; n = n->GetNext()) {
    const EPolygonPoint* a = n->GetValue();
    const EPolygonPoint* b = n->GetNext()->GetValue();
    out.push_back(ERouterSegment(OstVector_cl(a->x, a->y, a->z), OstVector_cl(b->x, b->y, b->z),
                                 LaneOffsetPayload(street.GetWidth(a))));
  }
}

void RouterStreets::BuildGraph(const ERouterStreetSegments& segments,
                               ERouterStreetSegments& splitSegments, ERouterStreetNodes& nodes) {
  using namespace street_graph;
  splitSegments.clear();
  nodes.clear();
  ERouterStreetSegments pieces;
  pieces.reserve(segments.size());
  for (const ERouterSegment& segment : segments) AppendPieces(segment, pieces);
  CutAtCrossings(pieces, splitSegments);

  std::map<PositionKey, int> numbers;
  SnapEndPoints(splitSegments, numbers, nodes);
  for (const ERouterSegment& segment : splitSegments) {
    const int a = numbers.at(KeyOf(segment.start));
    const int b = numbers.at(KeyOf(segment.end));
    const OstVector_cl& pa = nodes[static_cast<size_t>(a)].position;
    const OstVector_cl& pb = nodes[static_cast<size_t>(b)].position;
    const float length = Length3D(OstVector_cl(pa.x - pb.x, pa.y - pb.y, pa.z - pb.z));
    const float laneOffset = LaneOffsetOf(segment);
    nodes[static_cast<size_t>(a)].AddEdge(b, laneOffset, length);
    nodes[static_cast<size_t>(b)].AddEdge(a, laneOffset, length);
  }
}

// --- The street store ---

void ERouterStreetGraph::AddStreet(const EStreet* street, bool rebuild) {
  if (street == nullptr) return;
  const ERouterActorKey key = ERouterActorKey::Of(street);
  const auto known = m_keys.find(street);
  if (known == m_keys.end()) {
    ERouterStreetSegments segments;
    RouterStreets::BuildStreetSegments(*street, segments);
    m_streets.emplace(key, std::move(segments));
    m_keys.emplace(street, key);
  } else if (known->second.id != key.id) {
    // A street read from a map enters before the scene gives it its id; it
    // keeps its segments and takes its place by the new id.
    auto entry = m_streets.extract(known->second);
    entry.key() = key;
    m_streets.insert(std::move(entry));
    known->second = key;
  }
  if (rebuild) m_stale = true;
}

void ERouterStreetGraph::RemoveStreet(const EStreet* street, bool rebuild) {
  const auto known = m_keys.find(street);
  if (known != m_keys.end()) {
    m_streets.erase(known->second);
    m_keys.erase(known);
  }
  if (rebuild) m_stale = true;
}

void ERouterStreetGraph::UpdateStreet(const EStreet* street, bool rebuild) {
  RemoveStreet(street, rebuild);
  AddStreet(street, rebuild);
}

void ERouterStreetGraph::Clear() {
  m_streets.clear();
  m_keys.clear();
  m_splitSegments.clear();
  m_nodes.clear();
  m_stale = false;
}

void ERouterStreetGraph::BuildIfStale() {
  if (!m_stale) return;
  m_stale = false;
  ERouterStreetSegments all;
  for (const auto& entry : m_streets)
    all.insert(all.end(), entry.second.begin(), entry.second.end());
  RouterStreets::BuildGraph(all, m_splitSegments, m_nodes);
}

const ERouterStreetNodes& ERouterStreetGraph::GetNodes() {
  BuildIfStale();
  return m_nodes;
}

const ERouterStreetSegments& ERouterStreetGraph::GetSplitSegments() {
  BuildIfStale();
  return m_splitSegments;
}

void ERouterStreetGraph::DebugDraw() {
  constexpr float kNodeMarkHeight = 50.0f;
  constexpr float kLineWidth = 2.0f;
  for (const ERouterStreetNode& node : GetNodes()) {
    const OstVector_cl& p = node.position;
    Ostra::Game.DrawSingleLine(p, OstVector_cl(p.x, p.y, p.z + kNodeMarkHeight), 255, 255, 255,
                               kLineWidth);
    for (const ERouterStreetEdge& edge : node.edges) {
      if (edge.neighbour < 0 || static_cast<size_t>(edge.neighbour) >= m_nodes.size()) continue;
      Ostra::Game.DrawSingleLine(p, m_nodes[static_cast<size_t>(edge.neighbour)].position, 0, 0,
                                 255, kLineWidth);
    }
  }
}
