// A bounding-volume tree over triangles for segment traces: built by the
// surface-area heuristic, stored as nodes of eight children whose boxes a
// segment tests four at a time (SSE), with a few triangles per leaf. The leaves test
// their triangles with OstSegmentTriangle, so the tree finds exactly the hit
// a scan of every triangle finds.
#pragma once

#include <cstdint>
#include <vector>

// A segment from origin along delta, parameter t in [0, 1].
struct OstSegment_t {
  float origin[3];
  float delta[3];
  float inverse[3];  // 1 / delta, infinite where delta is 0

  OstSegment_t(const float* from, const float* to);
};

// Segment against an axis-aligned box: the parameter interval inside it,
// clipped to [0, tMax]. False when it misses.
bool OstSegmentBox(const OstSegment_t& s, const float* boxMin, const float* boxMax, float tMax,
                   float& tEnter, float& tExit);
// Segment against a triangle, from either side: the parameter of the hit in
// [0, tMax]. False when it misses.
bool OstSegmentTriangle(const OstSegment_t& s, const float* a, const float* b, const float* c,
                        float tMax, float& t);

class OstTriangleTree_t {
 public:
  // triangles: 9 floats each; ids: one caller value per triangle. The tree
  // keeps copies.
  void Build(const std::vector<float>& triangles, const std::vector<int>& ids);
  void Clear();
  bool IsEmpty() const { return m_Ids.empty(); }
  int GetNumTriangles() const { return static_cast<int>(m_Ids.size()); }

  // The nearest triangle the segment hits with t <= tMax: its parameter and
  // its caller value. False when none.
  bool Nearest(const OstSegment_t& s, float tMax, float& t, int& id) const;

 private:
  // Eight children's boxes, one SSE lane each: bounds[axis][lane] is the
  // minimum, bounds[3 + axis][lane] the maximum. A child >= 0 is a node, one
  // below 0 a leaf (LeafFirst, LeafCount); an unused lane has an empty box
  // that no segment enters.
  static constexpr int kWidth = 8;
  struct alignas(64) Node {
    float bounds[6][kWidth];
    int32_t child[kWidth];
  };
  static constexpr int kLeafBits = 4;  // up to 15 triangles per leaf
  static int32_t Leaf(uint32_t first, uint32_t count) {
    return -1 - static_cast<int32_t>((first << kLeafBits) | count);
  }
  static uint32_t LeafFirst(int32_t child) {
    return static_cast<uint32_t>(-1 - child) >> kLeafBits;
  }
  static uint32_t LeafCount(int32_t child) {
    return static_cast<uint32_t>(-1 - child) & ((1u << kLeafBits) - 1);
  }
  friend struct OstTriangleTreeBuilder;
  std::vector<Node> m_Nodes;
  std::vector<float> m_Triangles;  // 9 floats each, in tree order
  std::vector<int> m_Ids;
  int32_t m_Root = 0;  // as a child: a node or a leaf
};
