// A bounding-volume tree over triangles for segment traces: built by the
// surface-area heuristic, stored as nodes of eight children whose boxes a
// segment tests four at a time (SSE), with a few triangles per leaf. The leaves test
// their triangles with OstSegmentTriangle, so the tree finds exactly the hit
// a scan of every triangle finds.
#pragma once

#include <cstdint>
#include <vector>

#include <xmmintrin.h>

// A segment from origin along delta, parameter t in [0, 1].
struct OstSegment_t {
  float origin[3];
  float delta[3];
  float inverse[3];  // 1 / delta, infinite where delta is 0

  OstSegment_t(const float* from, const float* to);
};

// A segment set up to test four boxes at once (SSE). The boxes' bounds are
// six rows of lanes (minima x, y, z, then maxima x, y, z), `stride` floats
// apart. Per axis the segment meets one bound first and leaves by the
// other. An axis it does not move along has an infinite inverse: its
// products are infinite outside the slab, and 0 * inf (a start on the
// slab's plane) is NaN, which the max and min skip.
struct OstSegmentLanes_t {
  int nearRow[3], farRow[3];
  __m128 origin[3], inverse[3];

  explicit OstSegmentLanes_t(const OstSegment_t& s) {
    for (int k = 0; k < 3; ++k) {
      const bool forward = s.inverse[k] >= 0.0f;
      nearRow[k] = forward ? k : 3 + k;
      farRow[k] = forward ? 3 + k : k;
      origin[k] = _mm_set1_ps(s.origin[k]);
      inverse[k] = _mm_set1_ps(s.inverse[k]);
    }
  }

  // The mask of the four boxes at `bounds` the segment enters on [0, tEnd];
  // `enter` gets each lane's entry parameter. The far end is widened by a
  // few units of float rounding.
  unsigned Enter4(const float* bounds, int stride, float tEnd, __m128& enter) const {
    enter = _mm_setzero_ps();
    __m128 exit = _mm_set1_ps(tEnd);
    for (int k = 0; k < 3; ++k) {
      const __m128 a =
          _mm_mul_ps(_mm_sub_ps(_mm_load_ps(bounds + nearRow[k] * stride), origin[k]), inverse[k]);
      const __m128 b =
          _mm_mul_ps(_mm_sub_ps(_mm_load_ps(bounds + farRow[k] * stride), origin[k]), inverse[k]);
      enter = _mm_max_ps(a, enter);
      exit = _mm_min_ps(b, exit);
    }
    return static_cast<unsigned>(
        _mm_movemask_ps(_mm_cmple_ps(enter, _mm_mul_ps(exit, _mm_set1_ps(1.0f + 1e-6f)))));
  }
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
