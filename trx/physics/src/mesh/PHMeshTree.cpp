#include "physics/mesh/PHMeshTree.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLeafSize = 4;

// Boxes are widened by this much (plus a share of their size) before a node
// is passed over, so that rounding never drops a triangle the exact test
// would keep: the lists then equal a loop over every triangle.
float Margin(const float lo[3], const float hi[3]) {
  float size = 0.0f;
  for (int k = 0; k < 3; ++k) size = std::max({size, std::fabs(lo[k]), std::fabs(hi[k])});
  return 0.001f + size * 1e-5f;
}

// Whether the segment passes through the box grown by the margin (in double
// precision, which neither overflows nor loses a far or tiny float). A
// triangle's box lies in its nodes' boxes, so a segment through the one
// passes through the others: the query's node test and the triangle test
// agree.
bool SegmentPassesBox(const OstVector_cl& p0, const OstVector_cl& p1, const float low[3],
                      const float high[3], float margin) {
  const double start[3] = {p0.x, p0.y, p0.z};
  const double end[3] = {p1.x, p1.y, p1.z};
  double t0 = 0.0, t1 = 1.0;
  for (int k = 0; k < 3; ++k) {
    const double a = static_cast<double>(low[k]) - margin;
    const double b = static_cast<double>(high[k]) + margin;
    const double delta = end[k] - start[k];
    if (delta == 0.0) {
      if (start[k] < a || start[k] > b) return false;
      continue;
    }
    double ta = (a - start[k]) / delta, tb = (b - start[k]) / delta;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

float Component(const OstVector_cl& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

void SetBox(const OstVector_cl& lo, const OstVector_cl& hi, float outMin[3], float outMax[3]) {
  for (int k = 0; k < 3; ++k) {
    outMin[k] = Component(lo, k);
    outMax[k] = Component(hi, k);
  }
}

// The nearest points of two segments (clamped), their squared distance.
float SegmentSegmentDistanceSquared(const OstVector_cl& p1, const OstVector_cl& q1,
                                    const OstVector_cl& p2, const OstVector_cl& q2) {
  const OstVector_cl d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = d1.Dot(d1), e = d2.Dot(d2), f = d2.Dot(r);
  float s = 0.0f, t = 0.0f;
  if (a <= 1e-12f && e <= 1e-12f) {
    s = t = 0.0f;
  } else if (a <= 1e-12f) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = d1.Dot(r);
    if (e <= 1e-12f) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = d1.Dot(d2), denominator = a * e - b * b;
      s = denominator != 0.0f ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  const OstVector_cl gap = (p1 + d1 * s) - (p2 + d2 * t);
  return gap.Dot(gap);
}

// Whether the triangle's box meets the query's box (touching counts; a
// query with a coordinate that is not a number meets nothing). Every exact
// test begins with it: where rounding or overflow would decide the exact
// test for a far triangle, the boxes decide, the same way the tree's walk
// does.
bool TriangleMeetsBox(const OstVector_cl t[3], const float lo[3], const float hi[3]) {
  for (int k = 0; k < 3; ++k) {
    const float a = Component(t[0], k), b = Component(t[1], k), c = Component(t[2], k);
    const float tMin = std::min({a, b, c}), tMax = std::max({a, b, c});
    if (!(tMax >= lo[k] && hi[k] >= tMin)) return false;
  }
  return true;
}

void BoxOfOrientedBox(const PHOrientedBox& box, float lo[3], float hi[3]) {
  OstVector_cl extent;
  for (int k = 0; k < 3; ++k) {
    const OstVector_cl& a = box.axes[k];
    extent += OstVector_cl(std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)) * std::fabs(box.half[k]);
  }
  SetBox(box.centre - extent, box.centre + extent, lo, hi);
}

void BoxOfCapsule(const OstVector_cl& p0, const OstVector_cl& p1, float radius, float lo[3],
                  float hi[3]) {
  const float r = std::fabs(radius);
  for (int k = 0; k < 3; ++k) {
    lo[k] = std::min(Component(p0, k), Component(p1, k)) - r;
    hi[k] = std::max(Component(p0, k), Component(p1, k)) + r;
  }
}

}  // namespace

PHMeshTree::PHMeshTree(PHTriMesh& mesh) {
  const int count = mesh.IsCallbackMesh() ? 0 : mesh.GetTriangleCount();
  m_triangles.resize(static_cast<size_t>(count) * 3);
  for (int t = 0; t < count; ++t) mesh.GetTriangle(t, &m_triangles[static_cast<size_t>(t) * 3]);
  m_order.resize(static_cast<size_t>(count));
  std::vector<float> centroids(static_cast<size_t>(count) * 3);
  for (int t = 0; t < count; ++t) {
    m_order[t] = t;
    const OstVector_cl* v = &m_triangles[static_cast<size_t>(t) * 3];
    for (int k = 0; k < 3; ++k)
      centroids[t * 3 + k] = (Component(v[0], k) + Component(v[1], k) + Component(v[2], k)) / 3.0f;
  }
  if (count > 0) {
    m_nodes.reserve(static_cast<size_t>(2 * (count / kLeafSize + 1)));
    m_nodes.push_back(Node{});
    Build(0, 0, count, centroids);
  }
}

PHMeshTree& PHMeshTree::Of(PHTriMesh& mesh) {
  if (auto* tree = dynamic_cast<PHMeshTree*>(mesh.GetSearchModel())) return *tree;
  auto* tree = new PHMeshTree(mesh);
  mesh.SetSearchModel(tree);
  return *tree;
}

// Fills node index for the triangles m_order[begin, end).
void PHMeshTree::Build(int index, int begin, int end, std::vector<float>& centroids) {
  Node node{};
  float cMin[3] = {1e38f, 1e38f, 1e38f}, cMax[3] = {-1e38f, -1e38f, -1e38f};
  for (int k = 0; k < 3; ++k) {
    node.min[k] = 1e38f;
    node.max[k] = -1e38f;
  }
  for (int i = begin; i < end; ++i) {
    const int t = m_order[i];
    for (int corner = 0; corner < 3; ++corner) {
      const OstVector_cl& v = m_triangles[static_cast<size_t>(t) * 3 + corner];
      for (int k = 0; k < 3; ++k) {
        node.min[k] = std::min(node.min[k], Component(v, k));
        node.max[k] = std::max(node.max[k], Component(v, k));
      }
    }
    for (int k = 0; k < 3; ++k) {
      cMin[k] = std::min(cMin[k], centroids[t * 3 + k]);
      cMax[k] = std::max(cMax[k], centroids[t * 3 + k]);
    }
  }
  if (end - begin <= kLeafSize) {
    node.first = begin;
    node.count = end - begin;
    m_nodes[index] = node;
    return;
  }
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (cMax[k] - cMin[k] > cMax[axis] - cMin[axis]) axis = k;
  const int middle = begin + (end - begin) / 2;
  // Ties broken by index, so the tree is the same on every run.
  std::nth_element(m_order.begin() + begin, m_order.begin() + middle, m_order.begin() + end,
                   [&centroids, axis](int l, int r) {
                     const float a = centroids[l * 3 + axis], b = centroids[r * 3 + axis];
                     return a != b ? a < b : l < r;
                   });
  const int children = static_cast<int>(m_nodes.size());
  node.first = children;
  node.count = 0;
  m_nodes[index] = node;
  m_nodes.push_back(Node{});
  m_nodes.push_back(Node{});
  Build(children, begin, middle, centroids);
  Build(children + 1, middle, end, centroids);
}

template <class Test, class NodeTest>
void PHMeshTree::Collect(const float queryMin[3], const float queryMax[3], const Test& test,
                         std::vector<int>& out, const NodeTest& nodeTest) const {
  out.clear();
  if (m_nodes.empty()) return;
  const float margin = Margin(queryMin, queryMax);
  // The tree's depth is about log2(n / 4), far below the stack's room.
  int stack[128];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& node = m_nodes[stack[--top]];
    bool apart = false;
    for (int k = 0; k < 3 && !apart; ++k)
      apart = !(node.max[k] + margin >= queryMin[k] && queryMax[k] + margin >= node.min[k]);
    if (apart || !nodeTest(node.min, node.max, margin)) continue;
    if (node.count > 0) {
      for (int i = node.first; i < node.first + node.count; ++i) {
        const int t = m_order[i];
        if (test(&m_triangles[static_cast<size_t>(t) * 3], t)) out.push_back(t);
      }
    } else if (top + 2 <= 128) {
      stack[top++] = node.first;
      stack[top++] = node.first + 1;
    }
  }
  std::sort(out.begin(), out.end());
}

void PHMeshTree::QueryOrientedBox(const PHOrientedBox& box, std::vector<int>& out) const {
  float lo[3], hi[3];
  BoxOfOrientedBox(box, lo, hi);
  Collect(
      lo, hi, [&box](const OstVector_cl* t, int) { return TouchesOrientedBox(t, box); }, out);
}

void PHMeshTree::QuerySphere(const OstVector_cl& centre, float radius,
                             std::vector<int>& out) const {
  float lo[3], hi[3];
  BoxOfCapsule(centre, centre, radius, lo, hi);
  Collect(
      lo, hi,
      [&centre, radius](const OstVector_cl* t, int) { return TouchesSphere(t, centre, radius); },
      out);
}

void PHMeshTree::QueryCapsule(const OstVector_cl& p0, const OstVector_cl& p1, float radius,
                              std::vector<int>& out) const {
  float lo[3], hi[3];
  BoxOfCapsule(p0, p1, radius, lo, hi);
  Collect(
      lo, hi,
      [&p0, &p1, radius](const OstVector_cl* t, int) { return TouchesCapsule(t, p0, p1, radius); },
      out);
}

void PHMeshTree::QuerySegment(const OstVector_cl& p0, const OstVector_cl& p1, bool cullBackFaces,
                              FaceFilter filter, void* user, std::vector<int>& out) const {
  float lo[3], hi[3];
  BoxOfCapsule(p0, p1, 0.0f, lo, hi);
  // Only the nodes whose box (grown by the margin) the segment itself
  // passes through, not every node its bounding box meets: a long diagonal
  // segment skips most of the tree.
  const auto crossesNode = [&](const float* low, const float* high, float margin) {
    return SegmentPassesBox(p0, p1, low, high, margin);
  };
  Collect(
      lo, hi,
      [&](const OstVector_cl* t, int index) {
        return CrossesSegment(t, p0, p1, cullBackFaces) && (!filter || filter(user, index));
      },
      out, crossesNode);
}

bool PHMeshTree::TouchesOrientedBox(const OstVector_cl triangle[3], const PHOrientedBox& box) {
  float lo[3], hi[3];
  BoxOfOrientedBox(box, lo, hi);
  if (!TriangleMeetsBox(triangle, lo, hi)) return false;
  return OverlapTriangleBox(triangle, box.centre, box.half, box.axes);
}

OstVector_cl PHMeshTree::ClosestPointOnTriangle(const OstVector_cl t[3], const OstVector_cl& p) {
  // The Voronoi regions of the corners, edges and face in turn.
  const OstVector_cl ab = t[1] - t[0], ac = t[2] - t[0], ap = p - t[0];
  const float d1 = ab.Dot(ap), d2 = ac.Dot(ap);
  if (d1 <= 0.0f && d2 <= 0.0f) return t[0];
  const OstVector_cl bp = p - t[1];
  const float d3 = ab.Dot(bp), d4 = ac.Dot(bp);
  if (d3 >= 0.0f && d4 <= d3) return t[1];
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
    const float denominator = d1 - d3;
    return denominator != 0.0f ? t[0] + ab * (d1 / denominator) : t[0];
  }
  const OstVector_cl cp = p - t[2];
  const float d5 = ab.Dot(cp), d6 = ac.Dot(cp);
  if (d6 >= 0.0f && d5 <= d6) return t[2];
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
    const float denominator = d2 - d6;
    return denominator != 0.0f ? t[0] + ac * (d2 / denominator) : t[0];
  }
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
    const float denominator = (d4 - d3) + (d5 - d6);
    return denominator != 0.0f ? t[1] + (t[2] - t[1]) * ((d4 - d3) / denominator) : t[1];
  }
  const float sum = va + vb + vc;
  if (sum == 0.0f) return t[0];
  const float v = vb / sum, w = vc / sum;
  return t[0] + ab * v + ac * w;
}

bool PHMeshTree::TouchesSphere(const OstVector_cl triangle[3], const OstVector_cl& centre,
                               float radius) {
  float lo[3], hi[3];
  BoxOfCapsule(centre, centre, radius, lo, hi);
  if (!TriangleMeetsBox(triangle, lo, hi)) return false;
  const OstVector_cl gap = ClosestPointOnTriangle(triangle, centre) - centre;
  return gap.Dot(gap) <= radius * radius;
}

bool PHMeshTree::TouchesCapsule(const OstVector_cl triangle[3], const OstVector_cl& p0,
                                const OstVector_cl& p1, float radius) {
  float lo[3], hi[3];
  BoxOfCapsule(p0, p1, radius, lo, hi);
  if (!TriangleMeetsBox(triangle, lo, hi)) return false;
  if (CrossesSegment(triangle, p0, p1, false)) return true;
  const float r2 = radius * radius;
  if (TouchesSphere(triangle, p0, radius) || TouchesSphere(triangle, p1, radius)) return true;
  for (int k = 0; k < 3; ++k)
    if (SegmentSegmentDistanceSquared(p0, p1, triangle[k], triangle[(k + 1) % 3]) <= r2)
      return true;
  return false;
}

bool PHMeshTree::CrossesSegment(const OstVector_cl triangle[3], const OstVector_cl& p0,
                                const OstVector_cl& p1, bool cullBackFaces) {
  float lo[3], hi[3];
  BoxOfCapsule(p0, p1, 0.0f, lo, hi);
  if (!TriangleMeetsBox(triangle, lo, hi)) return false;
  // The segment passes through the triangle's box: a crossing the exact
  // test finds by rounding beside a degenerate triangle does not count.
  float tlo[3], thi[3];
  for (int k = 0; k < 3; ++k) {
    tlo[k] =
        std::min({Component(triangle[0], k), Component(triangle[1], k), Component(triangle[2], k)});
    thi[k] =
        std::max({Component(triangle[0], k), Component(triangle[1], k), Component(triangle[2], k)});
  }
  if (!SegmentPassesBox(p0, p1, tlo, thi, Margin(lo, hi))) return false;
  const PHPlane plane = TrianglePlane(triangle[0], triangle[1], triangle[2]);
  if (cullBackFaces && !(plane.normal.Dot(p1 - p0) < 0.0f)) return false;
  OstVector_cl point;
  return IntersectSegmentTriangle(p0, p1, triangle[0], triangle[1], triangle[2], plane.normal,
                                  point) == 1;
}
