#include "world/OstTriangleTree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr uint32_t kLeafTriangles = 4;

}  // namespace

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
}

void OstTriangleTree_t::Build(const std::vector<float>& triangles, const std::vector<int>& ids) {
  Clear();
  const size_t n = std::min(triangles.size() / 9, ids.size());
  if (n == 0) return;
  std::vector<float> centroids(n * 3);
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k)
      centroids[i * 3 + k] =
          (triangles[i * 9 + k] + triangles[i * 9 + 3 + k] + triangles[i * 9 + 6 + k]) / 3.0f;
  std::vector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  m_Nodes.reserve(2 * n / kLeafTriangles + 2);
  struct Pending {
    uint32_t node, begin, end;
  };
  std::vector<Pending> stack;
  m_Nodes.push_back({});
  stack.push_back({0, 0, static_cast<uint32_t>(n)});
  while (!stack.empty()) {
    const Pending job = stack.back();
    stack.pop_back();
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    float clo[3] = {INFINITY, INFINITY, INFINITY}, chi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t i = job.begin; i < job.end; ++i) {
      const float* t = &triangles[order[i] * 9];
      for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 3; ++k)
          lo[k] = std::min(lo[k], t[v * 3 + k]), hi[k] = std::max(hi[k], t[v * 3 + k]);
      for (int k = 0; k < 3; ++k)
        clo[k] = std::min(clo[k], centroids[order[i] * 3 + k]),
        chi[k] = std::max(chi[k], centroids[order[i] * 3 + k]);
    }
    Node& node = m_Nodes[job.node];
    for (int k = 0; k < 3; ++k) node.min[k] = lo[k], node.max[k] = hi[k];
    const uint32_t count = job.end - job.begin;
    int axis = 0;
    for (int k = 1; k < 3; ++k)
      if (chi[k] - clo[k] > chi[axis] - clo[axis]) axis = k;
    // Triangles whose centroids coincide cannot be split further.
    if (count <= kLeafTriangles || chi[axis] - clo[axis] <= 0.0f) {
      node.first = job.begin;
      node.count = count;
      continue;
    }
    const uint32_t mid = job.begin + count / 2;
    std::nth_element(
        order.begin() + job.begin, order.begin() + mid, order.begin() + job.end,
        [&](uint32_t a, uint32_t b) { return centroids[a * 3 + axis] < centroids[b * 3 + axis]; });
    const uint32_t left = static_cast<uint32_t>(m_Nodes.size());
    m_Nodes[job.node].first = left;
    m_Nodes[job.node].count = 0;
    m_Nodes.push_back({});
    m_Nodes.push_back({});
    stack.push_back({left, job.begin, mid});
    stack.push_back({left + 1, mid, job.end});
  }
  m_Triangles.resize(n * 9);
  m_Ids.resize(n);
  for (size_t i = 0; i < n; ++i) {
    std::copy_n(&triangles[order[i] * 9], 9, &m_Triangles[i * 9]);
    m_Ids[i] = ids[order[i]];
  }
}

bool OstTriangleTree_t::Nearest(const OstSegment_t& s, float tMax, float& tOut, int& idOut) const {
  if (m_Nodes.empty()) return false;
  float best = tMax;
  bool found = false;
  // Nodes waiting with the parameter where the segment enters them. The
  // median split keeps the depth near log2 of the triangle count, far
  // below the stack's size.
  struct Entry {
    uint32_t node;
    float enter;
  };
  Entry stack[96];
  int top = 0;
  float enter, exit;
  if (!OstSegmentBox(s, m_Nodes[0].min, m_Nodes[0].max, best, enter, exit)) return false;
  stack[top++] = {0, enter};
  while (top > 0) {
    const Entry entry = stack[--top];
    if (entry.enter > best) continue;
    const Node& node = m_Nodes[entry.node];
    if (node.count > 0) {
      for (uint32_t i = node.first; i < node.first + node.count; ++i) {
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
    // The nearer child goes on top, so it is searched first and the farther
    // one is often pruned by then.
    float e0, x0, e1, x1;
    const bool h0 =
        OstSegmentBox(s, m_Nodes[node.first].min, m_Nodes[node.first].max, best, e0, x0);
    const bool h1 =
        OstSegmentBox(s, m_Nodes[node.first + 1].min, m_Nodes[node.first + 1].max, best, e1, x1);
    if (top + 2 > 96) continue;
    if (h0 && h1) {
      if (e0 <= e1) {
        stack[top++] = {node.first + 1, e1};
        stack[top++] = {node.first, e0};
      } else {
        stack[top++] = {node.first, e0};
        stack[top++] = {node.first + 1, e1};
      }
    } else if (h0) {
      stack[top++] = {node.first, e0};
    } else if (h1) {
      stack[top++] = {node.first + 1, e1};
    }
  }
  if (found) tOut = best;
  return found;
}
