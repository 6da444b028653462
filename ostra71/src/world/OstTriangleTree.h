// A bounding-volume tree over triangles for segment traces: a binary tree of
// boxes, split at the median of the longer centroid extent, with a few
// triangles per leaf.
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
  struct Node {
    float min[3];
    float max[3];
    uint32_t first;  // leaf: first triangle; inner: the left child (the right one follows)
    uint32_t count;  // triangles of a leaf; 0 for an inner node
  };
  std::vector<Node> m_Nodes;
  std::vector<float> m_Triangles;  // 9 floats each, in tree order
  std::vector<int> m_Ids;
};
