// Reads arbitrary bytes as street polylines and builds the street graph from
// them twice: the build must end, the two graphs must be the same, and
// every edge must name a node of the graph. The origin is then attached to
// the graph (which succeeds exactly when it has a section) and a street
// path is laid through the first nodes.
//
// Input: the first byte's low bit selects float coordinates (any bits,
// NaN and infinities included), else int16 coordinates in quarter units;
// then streets, each a byte with the point count (low four bits), a byte
// with the lane offset in tens, and the points (x, y, z). Only the first
// kMaxInput bytes count, so that one input stays cheap.
#include "QuietConsole.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "router/streets/ERouterStreetGraph.h"
#include "street/ERouterStreetSearch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kMaxInput = 1024;

class StreetBytes {
 public:
  StreetBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool Left(size_t n) const { return m_size - m_at >= n; }
  uint8_t Byte() { return m_data[m_at++]; }
  float Coordinate(bool asFloat) {
    if (asFloat) {
      float value = 0.0f;
      std::memcpy(&value, m_data + m_at, sizeof value);
      m_at += sizeof value;
      return value;
    }
    int16_t value = 0;
    std::memcpy(&value, m_data + m_at, sizeof value);
    m_at += sizeof value;
    return static_cast<float>(value) * 0.25f;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

ERouterStreetSegments StreetSegments(const uint8_t* data, size_t size) {
  ERouterStreetSegments segments;
  if (size == 0) return segments;
  StreetBytes bytes(data, size);
  const bool asFloat = (bytes.Byte() & 1) != 0;
  const size_t pointBytes = asFloat ? 12 : 6;
  while (bytes.Left(2)) {
    const int count = bytes.Byte() & 0x0f;
    const float laneOffset = static_cast<float>(bytes.Byte()) * 10.0f;
    OstVector_cl previous;
    for (int i = 0; i < count && bytes.Left(pointBytes); ++i) {
      const float x = bytes.Coordinate(asFloat);
      const float y = bytes.Coordinate(asFloat);
      const float z = bytes.Coordinate(asFloat);
      const OstVector_cl point(x, y, z);
      if (i > 0) {
        segments.push_back(
            ERouterSegment(previous, point, RouterStreets::LaneOffsetPayload(laneOffset)));
      }
      previous = point;
    }
  }
  return segments;
}

bool SameGraph(const ERouterStreetNodes& a, const ERouterStreetNodes& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const OstVector_cl& p = a[i].position;
    const OstVector_cl& q = b[i].position;
    if (p.x != q.x || p.y != q.y || p.z != q.z) return false;
    if (a[i].edges.size() != b[i].edges.size()) return false;
    for (size_t e = 0; e < a[i].edges.size(); ++e) {
      const ERouterStreetEdge& x = a[i].edges[e];
      const ERouterStreetEdge& y = b[i].edges[e];
      if (x.neighbour != y.neighbour || x.laneOffset != y.laneOffset || x.length != y.length) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  BLSetConsole(new fuzz_files::QuietConsole());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ERouterStreetSegments segments = StreetSegments(data, size < kMaxInput ? size : kMaxInput);
  ERouterStreetSegments split;
  ERouterStreetNodes nodes;
  RouterStreets::BuildGraph(segments, split, nodes);
  ERouterStreetSegments splitAgain;
  ERouterStreetNodes nodesAgain;
  RouterStreets::BuildGraph(segments, splitAgain, nodesAgain);
  if (!SameGraph(nodes, nodesAgain) || split.size() != splitAgain.size()) std::abort();
  for (const ERouterStreetNode& node : nodes) {
    for (const ERouterStreetEdge& edge : node.edges) {
      if (edge.neighbour < 0 || static_cast<size_t>(edge.neighbour) >= nodes.size()) std::abort();
    }
  }

  int node = -1;
  int second = -1;
  const int match = ERouterStreetSearch::FindNearestStreetPoint(
      nodes, OstVector_cl(0.0f, 0.0f, 0.0f), node, second);
  if ((match == 0) != split.empty()) std::abort();
  std::vector<OstVector_cl> lanePoints;
  for (size_t i = 0; i < nodes.size() && i < 8; ++i) lanePoints.push_back(nodes[i].position);
  ERouterPath path;
  ERouterStreetSearch::BuildStreetPath(lanePoints, path);
  return 0;
}
