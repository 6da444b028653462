#include "collision/OstEntityTree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "entity/OstEntityTable.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstMatrix3x3.h"

namespace {

constexpr int kLeafSize = 4;

struct Item {
  float min[3], max[3];
  int index;
};

struct Node {
  float min[3], max[3];
  uint32_t first;  // leaf: first item; inner: the left child
  uint32_t count;  // items of a leaf; 0 for an inner node
  uint32_t right;  // inner: the right child
};

struct Tree {
  bool built = false;
  uint64_t generation = 0;
  std::vector<Item> items;  // in tree order
  std::vector<Node> nodes;
  std::vector<int> unboxed;  // ascending
};

Tree& TheTree() {
  static Tree tree;
  return tree;
}

void Grow(float* min, float* max, const float* lo, const float* hi) {
  for (int k = 0; k < 3; ++k) min[k] = std::min(min[k], lo[k]), max[k] = std::max(max[k], hi[k]);
}

// A box in entity axes, turned and moved into world axes, grown into out.
void AddWorldBox(const OstBoundingBox_cl& b, const OstMatrix3x3_cl& r, const OstVector_cl& p,
                 float* min, float* max) {
  const float c[3] = {(b.minX + b.maxX) * 0.5f, (b.minY + b.maxY) * 0.5f, (b.minZ + b.maxZ) * 0.5f};
  const float e[3] = {(b.maxX - b.minX) * 0.5f, (b.maxY - b.minY) * 0.5f, (b.maxZ - b.minZ) * 0.5f};
  const float pos[3] = {p.x, p.y, p.z};
  float lo[3], hi[3];
  for (int row = 0; row < 3; ++row) {
    const float* m = &r.m[row * 3];
    const float wc = m[0] * c[0] + m[1] * c[1] + m[2] * c[2] + pos[row];
    const float we = std::fabs(m[0]) * e[0] + std::fabs(m[1]) * e[1] + std::fabs(m[2]) * e[2];
    // A little slack, so rounding never leaves a touching query out.
    const float slack = 1e-3f + 1e-5f * std::fabs(wc);
    lo[row] = wc - we - slack, hi[row] = wc + we + slack;
  }
  Grow(min, max, lo, hi);
}

uint32_t Build(Tree& t, uint32_t first, uint32_t count) {
  const uint32_t at = static_cast<uint32_t>(t.nodes.size());
  t.nodes.push_back({});
  Node n{};
  for (int k = 0; k < 3; ++k) n.min[k] = INFINITY, n.max[k] = -INFINITY;
  for (uint32_t i = first; i < first + count; ++i)
    Grow(n.min, n.max, t.items[i].min, t.items[i].max);
  if (count <= kLeafSize) {
    n.first = first, n.count = count;
    t.nodes[at] = n;
    return at;
  }
  float cmin[3] = {INFINITY, INFINITY, INFINITY}, cmax[3] = {-INFINITY, -INFINITY, -INFINITY};
  for (uint32_t i = first; i < first + count; ++i)
    for (int k = 0; k < 3; ++k) {
      const float c = t.items[i].min[k] + t.items[i].max[k];
      cmin[k] = std::min(cmin[k], c), cmax[k] = std::max(cmax[k], c);
    }
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (cmax[k] - cmin[k] > cmax[axis] - cmin[axis]) axis = k;
  const uint32_t half = count / 2;
  std::nth_element(t.items.begin() + first, t.items.begin() + first + half,
                   t.items.begin() + first + count, [axis](const Item& a, const Item& b) {
                     return a.min[axis] + a.max[axis] < b.min[axis] + b.max[axis];
                   });
  n.count = 0;
  t.nodes[at] = n;
  const uint32_t left = Build(t, first, half);
  const uint32_t right = Build(t, first + half, count - half);
  t.nodes[at].first = left;
  t.nodes[at].right = right;
  return at;
}

void Refresh(Tree& t) {
  if (t.built && t.generation == OstEntityTableAccess::BoundsGeneration()) return;
  t.items.clear();
  t.nodes.clear();
  t.unboxed.clear();
  const std::vector<OstBaseEntity_cl*>& table = OstEntityTableAccess::Entities();
  for (size_t i = 0; i < table.size(); ++i) {
    OstBaseEntity_cl* e = table[i];
    if (!e) continue;
    const OstBoundingBox_cl vis = e->GetCurrentVisBoundingBox();
    const OstBoundingBox_cl* custom = e->GetCustomTraceBBox();
    const OstBoundingBox_cl trace = custom ? *custom : e->GetCurrentPoseBoundingBox();
    if (vis.IsEmpty() && trace.IsEmpty()) {
      t.unboxed.push_back(static_cast<int>(i));
      continue;
    }
    Item item;
    for (int k = 0; k < 3; ++k) item.min[k] = INFINITY, item.max[k] = -INFINITY;
    if (!vis.IsEmpty())
      AddWorldBox(vis, e->GetRotationMatrix(), e->GetPosition(), item.min, item.max);
    if (!trace.IsEmpty())
      AddWorldBox(trace, e->GetRotationMatrix(), e->GetPosition(), item.min, item.max);
    item.index = static_cast<int>(i);
    t.items.push_back(item);
  }
  if (!t.items.empty()) Build(t, 0, static_cast<uint32_t>(t.items.size()));
  t.built = true;
  // Evaluating the poses above may mark them again; what they give now is
  // what the tree holds.
  t.generation = OstEntityTableAccess::BoundsGeneration();
}

}  // namespace

void OstEntityTree::Candidates(BoxTest test, const void* user, std::vector<int>& out) {
  Tree& t = TheTree();
  Refresh(t);
  out = t.unboxed;
  if (!t.nodes.empty()) {
    uint32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& n = t.nodes[stack[--top]];
      if (!test(n.min, n.max, user)) continue;
      if (n.count > 0) {
        for (uint32_t i = n.first; i < n.first + n.count; ++i)
          if (test(t.items[i].min, t.items[i].max, user)) out.push_back(t.items[i].index);
        continue;
      }
      stack[top++] = n.right;
      stack[top++] = n.first;
    }
  }
  std::sort(out.begin(), out.end());
}

void OstEntityTree::Clear() {
  TheTree() = Tree();
}
