#include "collision/OstEntityTree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "entity/OstEntityTable.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "world/OstTriangleTree.h"

namespace {

constexpr int kLeafSize = 4;

struct Item {
  float min[3], max[3];
  int index;
};

struct Node {
  float min[3], max[3];
  uint32_t first;   // leaf: first item; inner: the left child
  uint32_t count;   // items of a leaf; 0 for an inner node
  uint32_t right;   // inner: the right child
  uint32_t parent;  // the root's is itself
};

struct Tree {
  bool built = false;
  uint64_t generation = 0;       // the bounds generation the tree holds
  uint64_t tableGeneration = 0;  // the table generation it was built for
  size_t refits = 0;             // entities refitted since the build
  std::vector<Item> items;       // in tree order
  std::vector<Node> nodes;
  std::vector<int> unboxed;                                // ascending
  std::vector<uint32_t> itemOf;                            // table index -> item; kNoItem for none
  std::vector<uint32_t> leafOf;                            // item -> its leaf node
  std::unordered_map<const OstObject3D_cl*, int> indexOf;  // entity -> table index
  std::vector<const OstObject3D_cl*> moved;
  std::vector<uint32_t> dirtyLeaves;
};

constexpr uint32_t kNoItem = 0xFFFFFFFFu;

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

// The entity's world box; false when it has none (no model, no boxes set).
bool WorldBox(OstBaseEntity_cl* e, float* min, float* max) {
  const OstBoundingBox_cl vis = e->GetCurrentVisBoundingBox();
  const OstBoundingBox_cl* custom = e->GetCustomTraceBBox();
  const OstBoundingBox_cl trace = custom ? *custom : e->GetCurrentPoseBoundingBox();
  if (vis.IsEmpty() && trace.IsEmpty()) return false;
  for (int k = 0; k < 3; ++k) min[k] = INFINITY, max[k] = -INFINITY;
  if (!vis.IsEmpty()) AddWorldBox(vis, e->GetRotationMatrix(), e->GetPosition(), min, max);
  if (!trace.IsEmpty()) AddWorldBox(trace, e->GetRotationMatrix(), e->GetPosition(), min, max);
  return true;
}

void NodeBox(Tree& t, Node& n) {
  for (int k = 0; k < 3; ++k) n.min[k] = INFINITY, n.max[k] = -INFINITY;
  if (n.count > 0) {
    for (uint32_t i = n.first; i < n.first + n.count; ++i)
      Grow(n.min, n.max, t.items[i].min, t.items[i].max);
  } else {
    Grow(n.min, n.max, t.nodes[n.first].min, t.nodes[n.first].max);
    Grow(n.min, n.max, t.nodes[n.right].min, t.nodes[n.right].max);
  }
}

uint32_t Build(Tree& t, uint32_t first, uint32_t count, uint32_t parent) {
  const uint32_t at = static_cast<uint32_t>(t.nodes.size());
  t.nodes.push_back({});
  Node n{};
  n.parent = parent == kNoItem ? at : parent;
  if (count <= kLeafSize) {
    n.first = first, n.count = count;
    NodeBox(t, n);
    t.nodes[at] = n;
    for (uint32_t i = first; i < first + count; ++i) t.leafOf[i] = at;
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
  const uint32_t left = Build(t, first, half, at);
  const uint32_t right = Build(t, first + half, count - half, at);
  t.nodes[at].first = left;
  t.nodes[at].right = right;
  NodeBox(t, t.nodes[at]);
  return at;
}

void Rebuild(Tree& t) {
  t.items.clear();
  t.nodes.clear();
  t.unboxed.clear();
  t.indexOf.clear();
  const std::vector<OstBaseEntity_cl*>& table = OstEntityTableAccess::Entities();
  for (size_t i = 0; i < table.size(); ++i) {
    OstBaseEntity_cl* e = table[i];
    if (!e) continue;
    t.indexOf[e] = static_cast<int>(i);
    Item item;
    if (!WorldBox(e, item.min, item.max)) {
      t.unboxed.push_back(static_cast<int>(i));
      continue;
    }
    item.index = static_cast<int>(i);
    t.items.push_back(item);
  }
  t.leafOf.assign(t.items.size(), 0);
  if (!t.items.empty()) Build(t, 0, static_cast<uint32_t>(t.items.size()), kNoItem);
  t.itemOf.assign(table.size(), kNoItem);
  for (size_t i = 0; i < t.items.size(); ++i)
    t.itemOf[static_cast<size_t>(t.items[i].index)] = static_cast<uint32_t>(i);
  t.refits = 0;
  t.built = true;
  t.tableGeneration = OstEntityTableAccess::TableGeneration();
}

// Refits the boxes of the entities that moved, and the nodes above them.
// False when the tree must be rebuilt instead: an entity gained or lost its
// box.
bool Refit(Tree& t) {
  t.dirtyLeaves.clear();
  const std::vector<OstBaseEntity_cl*>& table = OstEntityTableAccess::Entities();
  for (const OstObject3D_cl* object : t.moved) {
    const auto found = t.indexOf.find(object);
    if (found == t.indexOf.end()) continue;  // not an entity of the table
    const size_t index = static_cast<size_t>(found->second);
    OstBaseEntity_cl* e = table[index];
    const uint32_t item = t.itemOf[index];
    float min[3], max[3];
    const bool boxed = WorldBox(e, min, max);
    if (boxed != (item != kNoItem)) return false;
    if (!boxed) continue;
    std::copy_n(min, 3, t.items[item].min);
    std::copy_n(max, 3, t.items[item].max);
    t.dirtyLeaves.push_back(t.leafOf[item]);
  }
  for (uint32_t leaf : t.dirtyLeaves) {
    uint32_t at = leaf;
    for (;;) {
      NodeBox(t, t.nodes[at]);
      if (t.nodes[at].parent == at) break;
      at = t.nodes[at].parent;
    }
  }
  t.refits += t.moved.size();
  return true;
}

void Refresh(Tree& t) {
  if (t.built && t.generation == OstEntityTableAccess::BoundsGeneration()) return;
  const bool complete = OstEntityTableAccess::TakeMovedObjects(t.moved);
  // A tree refitted for about as many moves as it has entities is rebuilt,
  // so moving entities do not leave it with wide, overlapping boxes.
  const bool refit = t.built && complete &&
                     t.tableGeneration == OstEntityTableAccess::TableGeneration() &&
                     t.refits + t.moved.size() <= 2 * t.items.size() + 16;
  if (!refit || !Refit(t)) Rebuild(t);
  // Evaluating the poses above may mark them again; what they give now is
  // what the tree holds.
  OstEntityTableAccess::TakeMovedObjects(t.moved);
  t.moved.clear();
  t.generation = OstEntityTableAccess::BoundsGeneration();
}

// Whether the segment may pass through the box: the slab test, with the
// far end widened by a few units of rounding. An axis the segment does not
// move along has an infinite inverse, and a start on a slab's plane makes
// 0 * inf, a NaN, which the comparisons skip.
bool SegmentMayEnter(const OstSegment_t& s, const float* lo, const float* hi) {
  float t0 = 0.0f, t1 = 1.0f;
  for (int k = 0; k < 3; ++k) {
    float a = (lo[k] - s.origin[k]) * s.inverse[k];
    float b = (hi[k] - s.origin[k]) * s.inverse[k];
    if (s.inverse[k] < 0.0f) std::swap(a, b);
    if (a > t0) t0 = a;
    if (b < t1) t1 = b;
  }
  return t0 <= t1 * (1.0f + 1e-6f);
}

template <class Test>
void Walk(Tree& t, const Test& test, std::vector<int>& out) {
  Refresh(t);
  out = t.unboxed;
  if (!t.nodes.empty()) {
    uint32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& n = t.nodes[stack[--top]];
      if (!test(n.min, n.max)) continue;
      if (n.count > 0) {
        for (uint32_t i = n.first; i < n.first + n.count; ++i)
          if (test(t.items[i].min, t.items[i].max)) out.push_back(t.items[i].index);
        continue;
      }
      stack[top++] = n.right;
      stack[top++] = n.first;
    }
  }
  std::sort(out.begin(), out.end());
}

}  // namespace

void OstEntityTree::Candidates(BoxTest test, const void* user, std::vector<int>& out) {
  Walk(
      TheTree(), [test, user](const float* lo, const float* hi) { return test(lo, hi, user); },
      out);
}

void OstEntityTree::SegmentCandidates(const OstSegment_t& s, std::vector<int>& out) {
  Walk(
      TheTree(), [&s](const float* lo, const float* hi) { return SegmentMayEnter(s, lo, hi); },
      out);
}

void OstEntityTree::Clear() {
  TheTree() = Tree();
}
