#include "collision/OstEntityTree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include <emmintrin.h>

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

// The build's binary node.
struct BinaryNode {
  float min[3], max[3];
  uint32_t first;  // leaf: first item; inner: the left child
  uint32_t count;  // items of a leaf; 0 for an inner node
  uint32_t right;  // inner: the right child
};

// Four children's boxes, one SSE lane each (bounds[axis] the minima,
// bounds[3 + axis] the maxima). A child >= 0 is a node, one below 0 a leaf
// of up to kLeafSize items; lanes from `lanes` on are unused, with empty
// boxes.
struct alignas(64) Node {
  float bounds[6][4];
  int32_t child[4];
  uint32_t parent;      // the root's is itself
  uint32_t parentLane;  // the lane of the parent that holds this node
  uint32_t lanes;
};

int32_t Leaf(uint32_t first, uint32_t count) {
  return -1 - static_cast<int32_t>((first << 3) | count);
}
uint32_t LeafFirst(int32_t child) {
  return static_cast<uint32_t>(-1 - child) >> 3;
}
uint32_t LeafCount(int32_t child) {
  return static_cast<uint32_t>(-1 - child) & 7u;
}

struct Slot {
  uint32_t node, lane;  // where an item's leaf sits
};

struct Tree {
  bool built = false;
  uint64_t generation = 0;       // the bounds generation the tree holds
  uint64_t tableGeneration = 0;  // the table generation it was built for
  size_t refits = 0;             // entities refitted since the build
  std::vector<Item> items;       // in tree order
  std::vector<BinaryNode> binary;
  std::vector<Node> nodes;
  std::vector<int> unboxed;                                // ascending
  std::vector<uint32_t> itemOf;                            // table index -> item; kNoItem for none
  std::vector<Slot> leafOf;                                // item -> its leaf
  std::unordered_map<const OstObject3D_cl*, int> indexOf;  // entity -> table index
  std::vector<const OstObject3D_cl*> moved;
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

void BinaryBox(Tree& t, BinaryNode& n) {
  for (int k = 0; k < 3; ++k) n.min[k] = INFINITY, n.max[k] = -INFINITY;
  if (n.count > 0) {
    for (uint32_t i = n.first; i < n.first + n.count; ++i)
      Grow(n.min, n.max, t.items[i].min, t.items[i].max);
  } else {
    Grow(n.min, n.max, t.binary[n.first].min, t.binary[n.first].max);
    Grow(n.min, n.max, t.binary[n.right].min, t.binary[n.right].max);
  }
}

uint32_t Build(Tree& t, uint32_t first, uint32_t count) {
  const uint32_t at = static_cast<uint32_t>(t.binary.size());
  t.binary.push_back({});
  BinaryNode n{};
  if (count <= kLeafSize) {
    n.first = first, n.count = count;
    BinaryBox(t, n);
    t.binary[at] = n;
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
  const uint32_t left = Build(t, first, half);
  const uint32_t right = Build(t, first + half, count - half);
  n.first = left, n.count = 0, n.right = right;
  BinaryBox(t, n);
  t.binary[at] = n;
  return at;
}

void SetLane(Node& n, uint32_t lane, const float* lo, const float* hi) {
  for (int k = 0; k < 3; ++k) n.bounds[k][lane] = lo[k], n.bounds[3 + k][lane] = hi[k];
}

// Up to four descendants of an inner binary node: its children, the
// largest inner ones opened in turn.
uint32_t Open(const Tree& t, const BinaryNode& b, uint32_t* open) {
  open[0] = b.first, open[1] = b.right;
  uint32_t n = 2;
  while (n < 4) {
    int widest = -1;
    float area = -1.0f;
    for (uint32_t i = 0; i < n; ++i) {
      const BinaryNode& c = t.binary[open[i]];
      if (c.count > 0) continue;
      const float d[3] = {c.max[0] - c.min[0], c.max[1] - c.min[1], c.max[2] - c.min[2]};
      const float a = d[0] * d[1] + d[1] * d[2] + d[2] * d[0];
      if (a > area) area = a, widest = static_cast<int>(i);
    }
    if (widest < 0) break;
    const BinaryNode& w = t.binary[open[widest]];
    open[n++] = w.right;
    open[widest] = w.first;
  }
  return n;
}

// A wide node over the binary nodes of list (up to four), and the nodes
// below it.
uint32_t Fold(Tree& t, const uint32_t* list, uint32_t size, uint32_t parent, uint32_t parentLane) {
  const uint32_t at = static_cast<uint32_t>(t.nodes.size());
  t.nodes.emplace_back();
  {
    Node& n = t.nodes[at];
    n.parent = parent == kNoItem ? at : parent;
    n.parentLane = parentLane;
    n.lanes = size;
    const float empty[2] = {INFINITY, -INFINITY};
    for (uint32_t lane = 0; lane < 4; ++lane) {
      const float lo[3] = {empty[0], empty[0], empty[0]}, hi[3] = {empty[1], empty[1], empty[1]};
      SetLane(n, lane, lo, hi);
      n.child[lane] = Leaf(0, 0);
    }
  }
  for (uint32_t lane = 0; lane < size; ++lane) {
    const BinaryNode b = t.binary[list[lane]];
    int32_t child;
    if (b.count > 0) {
      child = Leaf(b.first, b.count);
      for (uint32_t i = b.first; i < b.first + b.count; ++i) t.leafOf[i] = {at, lane};
    } else {
      uint32_t open[4];
      const uint32_t n = Open(t, b, open);
      child = static_cast<int32_t>(Fold(t, open, n, at, lane));
    }
    Node& n = t.nodes[at];
    n.child[lane] = child;
    SetLane(n, lane, b.min, b.max);
  }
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
  t.leafOf.assign(t.items.size(), {0, 0});
  t.binary.clear();
  if (!t.items.empty()) {
    const uint32_t root = Build(t, 0, static_cast<uint32_t>(t.items.size()));
    // The root node holds the binary root's descendants, or the one leaf.
    uint32_t open[4] = {root};
    const uint32_t n = t.binary[root].count > 0 ? 1 : Open(t, t.binary[root], open);
    Fold(t, open, n, kNoItem, 0);
  }
  t.binary.clear();
  t.itemOf.assign(table.size(), kNoItem);
  for (size_t i = 0; i < t.items.size(); ++i)
    t.itemOf[static_cast<size_t>(t.items[i].index)] = static_cast<uint32_t>(i);
  t.refits = 0;
  t.built = true;
  t.tableGeneration = OstEntityTableAccess::TableGeneration();
}

// The box around a node's lanes.
void NodeBox(const Node& n, float* lo, float* hi) {
  for (int k = 0; k < 3; ++k) lo[k] = INFINITY, hi[k] = -INFINITY;
  for (uint32_t lane = 0; lane < n.lanes; ++lane)
    for (int k = 0; k < 3; ++k)
      lo[k] = std::min(lo[k], n.bounds[k][lane]), hi[k] = std::max(hi[k], n.bounds[3 + k][lane]);
}

// Refits the boxes of the entities that moved, their leaves and the nodes
// above them. False when the tree must be rebuilt instead: an entity gained
// or lost its box.
bool Refit(Tree& t) {
  const std::vector<OstBaseEntity_cl*>& table = OstEntityTableAccess::Entities();
  for (const OstObject3D_cl* object : t.moved) {
    const auto found = t.indexOf.find(object);
    if (found == t.indexOf.end()) continue;  // not an entity of the table
    const size_t index = static_cast<size_t>(found->second);
    OstBaseEntity_cl* e = table[index];
    const uint32_t item = t.itemOf[index];
    float lo[3], hi[3];
    const bool boxed = WorldBox(e, lo, hi);
    if (boxed != (item != kNoItem)) return false;
    if (!boxed) continue;
    std::copy_n(lo, 3, t.items[item].min);
    std::copy_n(hi, 3, t.items[item].max);
    // The leaf's lane, then each node's lane in its parent.
    const Slot slot = t.leafOf[item];
    const int32_t leaf = t.nodes[slot.node].child[slot.lane];
    for (int k = 0; k < 3; ++k) lo[k] = INFINITY, hi[k] = -INFINITY;
    for (uint32_t i = LeafFirst(leaf); i < LeafFirst(leaf) + LeafCount(leaf); ++i)
      Grow(lo, hi, t.items[i].min, t.items[i].max);
    SetLane(t.nodes[slot.node], slot.lane, lo, hi);
    for (uint32_t at = slot.node; t.nodes[at].parent != at; at = t.nodes[at].parent) {
      NodeBox(t.nodes[at], lo, hi);
      SetLane(t.nodes[t.nodes[at].parent], t.nodes[at].parentLane, lo, hi);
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

// The table indices of the entities in the leaves whose lanes pass
// laneTest(node, mask of lanes to test) and whose own boxes pass itemTest,
// with those without a box; ascending.
template <class LaneTest, class ItemTest>
void Walk(Tree& t, const LaneTest& laneTest, const ItemTest& itemTest, std::vector<int>& out) {
  Refresh(t);
  out = t.unboxed;
  if (!t.nodes.empty()) {
    // Four children a level of a tree of depth log2 of the entities.
    int32_t stack[4 * 40];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const int32_t child = stack[--top];
      if (child < 0) {
        for (uint32_t i = LeafFirst(child); i < LeafFirst(child) + LeafCount(child); ++i)
          if (itemTest(t.items[i].min, t.items[i].max)) out.push_back(t.items[i].index);
        continue;
      }
      const Node& n = t.nodes[static_cast<size_t>(child)];
      for (unsigned mask = laneTest(n); mask; mask &= mask - 1)
        stack[top++] = n.child[__builtin_ctz(mask)];
    }
  }
  std::sort(out.begin(), out.end());
}

}  // namespace

void OstEntityTree::Candidates(BoxTest test, const void* user, std::vector<int>& out) {
  auto boxTest = [test, user](const float* lo, const float* hi) { return test(lo, hi, user); };
  Walk(
      TheTree(),
      [&](const Node& n) {
        unsigned mask = 0;
        for (uint32_t lane = 0; lane < n.lanes; ++lane) {
          const float lo[3] = {n.bounds[0][lane], n.bounds[1][lane], n.bounds[2][lane]};
          const float hi[3] = {n.bounds[3][lane], n.bounds[4][lane], n.bounds[5][lane]};
          if (boxTest(lo, hi)) mask |= 1u << lane;
        }
        return mask;
      },
      boxTest, out);
}

void OstEntityTree::SegmentCandidates(const OstSegment_t& s, std::vector<int>& out) {
  // The triangle tree's test, four lanes at once.
  const OstSegmentLanes_t lanes(s);
  Walk(
      TheTree(),
      [&](const Node& n) {
        __m128 enter;
        return lanes.Enter4(&n.bounds[0][0], 4, 1.0f, enter);
      },
      [&s](const float* lo, const float* hi) { return SegmentMayEnter(s, lo, hi); }, out);
}

void OstEntityTree::Clear() {
  TheTree() = Tree();
}
