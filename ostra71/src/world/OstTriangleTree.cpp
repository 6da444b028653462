#include "world/OstTriangleTree.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

OstSegment_t::OstSegment_t(const float* from, const float* to) {
  for (int k = 0; k < 3; ++k) {
    origin[k] = from[k];
    delta[k] = to[k] - from[k];
    inverse[k] = delta[k] != 0.0f ? 1.0f / delta[k] : std::numeric_limits<float>::infinity();
  }
}

bool OstSegmentBox(const OstSegment_t& s, const float* lo, const float* hi, float tMax,
                   float& tEnter, float& tExit) {
  float t0 = 0.0f, t1 = tMax;
  for (int k = 0; k < 3; ++k) {
    if (s.delta[k] == 0.0f) {
      if (s.origin[k] < lo[k] || s.origin[k] > hi[k]) return false;
      continue;
    }
    float a = (lo[k] - s.origin[k]) * s.inverse[k];
    float b = (hi[k] - s.origin[k]) * s.inverse[k];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  tEnter = t0;
  tExit = t1;
  return true;
}

bool OstSegmentTriangle(const OstSegment_t& s, const float* a, const float* b, const float* c,
                        float tMax, float& t) {
  // Moller-Trumbore in double, so that grazing hits on shared edges do not
  // fall through the gap between two triangles.
  const double e1[3] = {b[0] - static_cast<double>(a[0]), b[1] - static_cast<double>(a[1]),
                        b[2] - static_cast<double>(a[2])};
  const double e2[3] = {c[0] - static_cast<double>(a[0]), c[1] - static_cast<double>(a[1]),
                        c[2] - static_cast<double>(a[2])};
  const double d[3] = {s.delta[0], s.delta[1], s.delta[2]};
  const double p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2],
                       d[0] * e2[1] - d[1] * e2[0]};
  const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
  if (std::fabs(det) < 1e-18) return false;
  const double inv = 1.0 / det;
  const double o[3] = {s.origin[0] - static_cast<double>(a[0]),
                       s.origin[1] - static_cast<double>(a[1]),
                       s.origin[2] - static_cast<double>(a[2])};
  const double u = (o[0] * p[0] + o[1] * p[1] + o[2] * p[2]) * inv;
  constexpr double kEdge = 1e-7;
  if (u < -kEdge || u > 1.0 + kEdge) return false;
  const double q[3] = {o[1] * e1[2] - o[2] * e1[1], o[2] * e1[0] - o[0] * e1[2],
                       o[0] * e1[1] - o[1] * e1[0]};
  const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv;
  if (v < -kEdge || u + v > 1.0 + kEdge) return false;
  const double hit = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv;
  if (hit < 0.0 || hit > tMax) return false;
  t = static_cast<float>(hit);
  return true;
}

void OstTriangleTree_t::Clear() {
  m_Nodes.clear();
  m_Triangles.clear();
  m_Ids.clear();
  m_Root = 0;
}

// Builds a binary tree by the binned surface-area heuristic, then folds it
// into nodes of eight children.
struct OstTriangleTreeBuilder {
  struct Box {
    float lo[3] = {INFINITY, INFINITY, INFINITY};
    float hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    void Grow(const Box& b) {
      for (int k = 0; k < 3; ++k)
        lo[k] = std::min(lo[k], b.lo[k]), hi[k] = std::max(hi[k], b.hi[k]);
    }
    // Half the surface area.
    float Area() const {
      const float d[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
      if (!(d[0] >= 0.0f && d[1] >= 0.0f && d[2] >= 0.0f)) return 0.0f;
      return d[0] * d[1] + d[1] * d[2] + d[2] * d[0];
    }
  };
  struct BinaryNode {
    Box box;
    int left = -1, right = -1;  // -1: a leaf
    uint32_t first = 0, count = 0;
  };

  static constexpr uint32_t kMaxLeaf = 8;
  static constexpr int kBins = 16;
  // Past this depth the build splits at the median, which bounds the depth
  // (and the traversal's stack) whatever the triangles look like.
  static constexpr int kSahDepth = 48;

  std::vector<Box> boxes;  // per triangle, grown a little (see Build)
  std::vector<float> centroids;
  std::vector<uint32_t> order;
  std::vector<BinaryNode> nodes;

  int Split(uint32_t begin, uint32_t end, int depth) {
    const int at = static_cast<int>(nodes.size());
    nodes.emplace_back();
    Box box, cbox;
    for (uint32_t i = begin; i < end; ++i) {
      box.Grow(boxes[order[i]]);
      const float* c = &centroids[order[i] * 3];
      for (int k = 0; k < 3; ++k)
        cbox.lo[k] = std::min(cbox.lo[k], c[k]), cbox.hi[k] = std::max(cbox.hi[k], c[k]);
    }
    nodes[at].box = box;
    const uint32_t count = end - begin;
    int axis = 0;
    for (int k = 1; k < 3; ++k)
      if (cbox.hi[k] - cbox.lo[k] > cbox.hi[axis] - cbox.lo[axis]) axis = k;
    const float extent = cbox.hi[axis] - cbox.lo[axis];
    auto leaf = [&] {
      nodes[at].first = begin, nodes[at].count = count;
      return at;
    };
    if (count <= 1) return leaf();
    uint32_t mid = begin + count / 2;
    // Triangles whose centroids coincide cannot be told apart: a small group
    // is a leaf, a large one is halved as it lies.
    if (!(extent > 0.0f)) {
      if (count <= kMaxLeaf) return leaf();
    } else if (depth >= kSahDepth) {
      std::nth_element(order.begin() + begin, order.begin() + mid, order.begin() + end,
                       [&](uint32_t a, uint32_t b) {
                         return centroids[a * 3 + axis] < centroids[b * 3 + axis];
                       });
    } else {
      // The cheapest split plane between bins on any axis, against a leaf.
      float bestCost = INFINITY;
      int bestAxis = -1, bestBin = 0;
      for (int k = 0; k < 3; ++k) {
        const float e = cbox.hi[k] - cbox.lo[k];
        if (!(e > 0.0f)) continue;
        const float scale = kBins / e;
        Box bin[kBins];
        uint32_t n[kBins] = {};
        for (uint32_t i = begin; i < end; ++i) {
          const int b = BinOf(centroids[order[i] * 3 + k], cbox.lo[k], scale);
          ++n[b];
          bin[b].Grow(boxes[order[i]]);
        }
        float rightArea[kBins];
        uint32_t rightCount[kBins];
        Box acc;
        uint32_t accCount = 0;
        for (int b = kBins - 1; b > 0; --b) {
          acc.Grow(bin[b]);
          accCount += n[b];
          rightArea[b] = acc.Area();
          rightCount[b] = accCount;
        }
        Box left;
        uint32_t leftCount = 0;
        for (int b = 1; b < kBins; ++b) {
          left.Grow(bin[b - 1]);
          leftCount += n[b - 1];
          if (leftCount == 0 || rightCount[b] == 0) continue;
          const float cost = left.Area() * static_cast<float>(leftCount) +
                             rightArea[b] * static_cast<float>(rightCount[b]);
          if (cost < bestCost) bestCost = cost, bestAxis = k, bestBin = b;
        }
      }
      const float area = box.Area();
      // Leaf: a test per triangle; split: a box test and the children's
      // triangles weighed by the chance of entering them.
      const float splitCost = bestAxis < 0 || !(area > 0.0f) ? INFINITY : 1.0f + bestCost / area;
      if (count <= kMaxLeaf && static_cast<float>(count) <= splitCost) return leaf();
      if (bestAxis >= 0) {
        const float lo = cbox.lo[bestAxis];
        const float scale = kBins / (cbox.hi[bestAxis] - lo);
        const auto cut = std::partition(
            order.begin() + begin, order.begin() + end,
            [&](uint32_t t) { return BinOf(centroids[t * 3 + bestAxis], lo, scale) < bestBin; });
        mid = static_cast<uint32_t>(cut - order.begin());
      } else {
        std::nth_element(order.begin() + begin, order.begin() + mid, order.begin() + end,
                         [&](uint32_t a, uint32_t b) {
                           return centroids[a * 3 + axis] < centroids[b * 3 + axis];
                         });
      }
      if (mid == begin || mid == end) mid = begin + count / 2;
    }
    const int left = Split(begin, mid, depth + 1);
    const int right = Split(mid, end, depth + 1);
    nodes[at].left = left, nodes[at].right = right;
    return at;
  }

  static int BinOf(float c, float lo, float scale) {
    const float f = (c - lo) * scale;
    if (!(f >= 0.0f)) return 0;  // NaN as well
    return f >= kBins - 1 ? kBins - 1 : static_cast<int>(f);
  }

  // The binary node as a child of a wide node.
  int32_t Emit(OstTriangleTree_t& tree, int b) {
    const BinaryNode& n = nodes[b];
    if (n.left < 0) return OstTriangleTree_t::Leaf(n.first, n.count);
    // Up to kWidth descendants: the largest inner one is opened until there
    // are kWidth or only leaves.
    int list[OstTriangleTree_t::kWidth] = {n.left, n.right};
    int size = 2;
    while (size < OstTriangleTree_t::kWidth) {
      int open = -1;
      float largest = -1.0f;
      for (int i = 0; i < size; ++i)
        if (nodes[list[i]].left >= 0 && nodes[list[i]].box.Area() > largest)
          largest = nodes[list[i]].box.Area(), open = i;
      if (open < 0) break;
      const int opened = list[open];
      list[open] = nodes[opened].left;
      list[size++] = nodes[opened].right;
    }
    return EmitNode(tree, list, size);
  }

  int32_t EmitNode(OstTriangleTree_t& tree, const int* list, int size) {
    const size_t at = tree.m_Nodes.size();
    tree.m_Nodes.emplace_back();
    for (int lane = 0; lane < OstTriangleTree_t::kWidth; ++lane) {
      Box box;  // empty for an unused lane
      int32_t child = OstTriangleTree_t::Leaf(0, 0);
      if (lane < size) {
        box = nodes[list[lane]].box;
        child = Emit(tree, list[lane]);
      }
      OstTriangleTree_t::Node& node = tree.m_Nodes[at];
      for (int k = 0; k < 3; ++k)
        node.bounds[k][lane] = box.lo[k], node.bounds[3 + k][lane] = box.hi[k];
      node.child[lane] = child;
    }
    return static_cast<int32_t>(at);
  }
};

void OstTriangleTree_t::Build(const std::vector<float>& triangles, const std::vector<int>& ids) {
  Clear();
  // A triangle with a coordinate that is not finite (from a damaged file)
  // can be met nowhere; it stays out of the tree.
  std::vector<size_t> kept;
  for (size_t i = 0; i < std::min(triangles.size() / 9, ids.size()); ++i)
    if (std::all_of(&triangles[i * 9], &triangles[i * 9] + 9,
                    [](float v) { return std::isfinite(v); }))
      kept.push_back(i);
  const size_t n = kept.size();
  if (n == 0) return;
  OstTriangleTreeBuilder b;
  b.boxes.resize(n);
  b.centroids.resize(n * 3);
  for (size_t i = 0; i < n; ++i) {
    const float* t = &triangles[kept[i] * 9];
    OstTriangleTreeBuilder::Box& box = b.boxes[i];
    for (int v = 0; v < 3; ++v)
      for (int k = 0; k < 3; ++k)
        box.lo[k] = std::min(box.lo[k], t[v * 3 + k]),
        box.hi[k] = std::max(box.hi[k], t[v * 3 + k]);
    // Grown by a little more than the triangle test's edge tolerance and the
    // rounding of the coordinates, so the box tests (in float) never leave
    // out a triangle the exact test would hit.
    float size = 0.0f, magnitude = 0.0f;
    for (int k = 0; k < 3; ++k)
      size = std::max(size, box.hi[k] - box.lo[k]),
      magnitude = std::max({magnitude, std::fabs(box.lo[k]), std::fabs(box.hi[k])});
    const float pad = 1e-6f * size + 4e-7f * magnitude + 1e-30f;
    for (int k = 0; k < 3; ++k) {
      box.lo[k] -= pad, box.hi[k] += pad;
      b.centroids[i * 3 + k] = (t[k] + t[3 + k] + t[6 + k]) / 3.0f;
    }
  }
  b.order.resize(n);
  std::iota(b.order.begin(), b.order.end(), 0u);
  b.nodes.reserve(2 * n);
  b.Split(0, static_cast<uint32_t>(n), 0);
  m_Nodes.reserve(n / 2 + 1);
  // The root is always a wide node, so every search starts with a box
  // test.
  const int root = 0;
  if (b.nodes[root].left < 0)
    m_Root = b.EmitNode(*this, &root, 1);
  else
    m_Root = b.Emit(*this, root);
  m_Triangles.resize(n * 9);
  m_Ids.resize(n);
  for (size_t i = 0; i < n; ++i) {
    std::copy_n(&triangles[kept[b.order[i]] * 9], 9, &m_Triangles[i * 9]);
    m_Ids[i] = ids[kept[b.order[i]]];
  }
}

bool OstTriangleTree_t::Nearest(const OstSegment_t& s, float tMax, float& tOut, int& idOut) const {
  if (m_Nodes.empty()) return false;
  float best = tMax;
  bool found = false;
  const OstSegmentLanes_t lanes(s);
  // Children waiting with the parameter at which the segment enters them.
  // The build bounds the depth, so eight children a level stay far below the
  // stack's size.
  struct Entry {
    int32_t child;
    float enter;
  };
  Entry stack[8 * 80];
  int top = 0;
  stack[top++] = {m_Root, 0.0f};
  while (top > 0) {
    const Entry entry = stack[--top];
    if (entry.enter > best) continue;
    if (entry.child < 0) {
      const uint32_t first = LeafFirst(entry.child), end = first + LeafCount(entry.child);
      for (uint32_t i = first; i < end; ++i) {
        const float* t = &m_Triangles[i * 9];
        float hit;
        if (OstSegmentTriangle(s, t, t + 3, t + 6, best, hit)) {
          best = hit;
          idOut = m_Ids[i];
          found = true;
        }
      }
      continue;
    }
    const Node& node = m_Nodes[static_cast<size_t>(entry.child)];
    // Four lanes at a time.
    alignas(16) float enters[kWidth];
    unsigned mask = 0;
    for (int half = 0; half < kWidth; half += 4) {
      __m128 enter;
      mask |= lanes.Enter4(&node.bounds[0][half], kWidth, best, enter) << half;
      _mm_store_ps(&enters[half], enter);
    }
    if (mask == 0) continue;
    // The hit children go on the stack farthest first, so the nearest is
    // searched first and the others are often pruned by then.
    Entry hit[kWidth];
    int count = 0;
    for (; mask; mask &= mask - 1) {
      const int lane = __builtin_ctz(mask);
      Entry e{node.child[lane], enters[lane]};
      int i = count++;
      for (; i > 0 && hit[i - 1].enter < e.enter; --i) hit[i] = hit[i - 1];
      hit[i] = e;
    }
    // Their memory is fetched now: most segments visit every child they
    // pass, and the misses overlap.
    for (int i = 0; i < count; ++i) {
      if (hit[i].child >= 0) {
        const char* at = reinterpret_cast<const char*>(&m_Nodes[static_cast<size_t>(hit[i].child)]);
        for (size_t line = 0; line < sizeof(Node); line += 64) _mm_prefetch(at + line, _MM_HINT_T0);
      } else {
        _mm_prefetch(reinterpret_cast<const char*>(&m_Triangles[LeafFirst(hit[i].child) * 9]),
                     _MM_HINT_T0);
      }
      stack[top++] = hit[i];
    }
  }
  if (found) tOut = best;
  return found;
}
