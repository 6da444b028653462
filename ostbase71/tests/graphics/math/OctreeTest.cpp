/*
 * Builds octrees over small sets of axis-aligned boxes and checks their shape, their text dump and
 * what box queries return. Element descriptors go into Build, and queries append element ids,
 * stored as pointer values, to a list that the tests turn into sets. Expected results come from
 * hand-placed boxes, from a separate walk over the nodes, or from a scan over every box. Each tree
 * takes one successful Build, so every scenario makes its own tree.
 */
#include "ostbase71/graphics/math/VBBoxOctree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace octree_test {

namespace {

// The box is a cube growing from its minimum corner (x, y, z). A size of 0 makes both corners
// coincide, which gives a box that is a single point.
VBBoxOctreeNodeElemDesc Element(int id, float x, float y, float z, float size = 1.0f) {
  VBBoxOctreeNodeElemDesc e;
  e.id = id;
  e.box.Set(x, y, z, x + size, y + size, z + size);
  return e;
}

// List entries are ids cast to pointers, so they are cast back and never dereferenced. The set
// drops duplicates; comparing its size with the list length therefore shows whether an id was
// reported twice.
std::set<int> Ids(const VPList& list) {
  std::set<int> ids;
  for (int i = 0; i < list.GetLength(); ++i)
    ids.insert(static_cast<int>(reinterpret_cast<intptr_t>(list.Get(i))));
  return ids;
}

// Eight corner boxes of a 10-unit region and one at its centre.
std::vector<VBBoxOctreeNodeElemDesc> CornersAndCentre() {
  std::vector<VBBoxOctreeNodeElemDesc> elements;
  // The bits of i choose the corner: 4 for x, 2 for y, 1 for z. So i = 5 gives (9, 0, 9). The
  // order matches the tree's child numbering, and the tests rely on child i holding element i.
  for (int i = 0; i < 8; ++i)
    elements.push_back(
        Element(i, (i & 4) ? 9.0f : 0.0f, (i & 2) ? 9.0f : 0.0f, (i & 1) ? 9.0f : 0.0f));
  // This box spans 4.5 to 5.5 on each axis and so straddles the middle of the region at 5,
  // reaching into all eight octants.
  elements.push_back(Element(8, 4.5f, 4.5f, 4.5f));
  return elements;
}

}  // namespace

TEST(Octree, FewElementsMakeASingleLeafAndItsDump) {
  std::vector<VBBoxOctreeNodeElemDesc> elements;
  // Ids start at 10 so that an id can't be mistaken for an index: GetElementID(0) has to give 10,
  // not 0.
  for (int i = 0; i < 5; ++i) elements.push_back(Element(10 + i, 2.0f * i, 0, 0));
  VBBoxOctree tree;
  ASSERT_EQ(tree.Build(elements.data(), 5, 8), 1);
  EXPECT_EQ(tree.GetNumNodes(), 1);
  EXPECT_EQ(tree.GetNumLevels(), 1);
  ASSERT_EQ(tree.GetRootNode()->GetNumElements(), 5);
  EXPECT_EQ(tree.GetRootNode()->GetElementID(0), 10);
  EXPECT_STREQ(tree.DumpOctreeToString().AsChar(),
               "[Root]\r\n  Element #10\r\n  Element #11\r\n  Element #12\r\n"
               "  Element #13\r\n  Element #14\r\n");
}

TEST(Octree, BuildsOnceAndRefusesLimitsBelowOne) {
  const VBBoxOctreeNodeElemDesc one = Element(1, 0, 0, 0);
  for (int limit : {0, -1}) {
    SCOPED_TRACE(limit);
    VBBoxOctree tree;
    EXPECT_EQ(tree.Build(&one, 1, limit), 0);
    // A refused build leaves the tree as if Build had not been called: no root, no nodes and an
    // empty dump.
    EXPECT_EQ(tree.GetRootNode(), nullptr);
    EXPECT_EQ(tree.GetNumNodes(), 0);
    EXPECT_STREQ(tree.DumpOctreeToString().AsChar(), "");
  }
  VBBoxOctree tree;
  ASSERT_EQ(tree.Build(&one, 1, 4), 1);
  VBBoxOctreeNode* root = tree.GetRootNode();
  const VBBoxOctreeNodeElemDesc two[2] = {Element(2, 0, 0, 0), Element(3, 5, 5, 5)};
  // A limit of 1 is valid, so this refusal comes from the tree already being built. Comparing the
  // root pointer and its id shows that the first tree is kept.
  EXPECT_EQ(tree.Build(two, 2, 1), 0);
  EXPECT_EQ(tree.GetRootNode(), root);
  EXPECT_EQ(root->GetElementID(0), 1);
}

TEST(Octree, NoElementsAndNoTree) {
  VBBoxOctree unbuilt;
  VPList result;
  result.Append(reinterpret_cast<void*>(intptr_t{5}));
  // The return value is the length of the whole list, not the number of ids added: an unbuilt tree
  // adds nothing, yet the answer is 1 for the entry put in beforehand.
  EXPECT_EQ(unbuilt.GetRelevantElements(VBBoxf(), result), 1);

  VBBoxOctree empty;
  // A null array is accepted with a count of 0. The build succeeds and makes a root whose box is
  // empty, so even the huge query below adds nothing to the one entry carried over.
  ASSERT_EQ(empty.Build(nullptr, 0, 4), 1);
  EXPECT_EQ(empty.GetRootNode()->GetBBox().IsEmpty(), 1);
  VBBoxf everything;
  everything.Set(-1e7f, -1e7f, -1e7f, 1e7f, 1e7f, 1e7f);
  EXPECT_EQ(empty.GetRelevantElements(everything, result), 1);
}

TEST(Octree, CentreElementSitsInEveryOctant) {
  const auto elements = CornersAndCentre();
  VBBoxOctree tree;
  // Nine elements exceed the limit of 8, so the root splits and keeps none itself. Each child then
  // holds two and stays a leaf, which gives 1 + 8 = 9 nodes on 2 levels.
  ASSERT_EQ(tree.Build(elements.data(), 9, 8), 1);
  VBBoxOctreeNode* root = tree.GetRootNode();
  EXPECT_EQ(root->GetNumElements(), 0);
  ASSERT_EQ(root->GetNumChildren(), 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    VBBoxOctreeNode* child = root->GetChild(i);
    ASSERT_EQ(child->GetNumElements(), 2);
    EXPECT_EQ(child->GetElementID(0), i);
    EXPECT_EQ(child->GetElementID(1), 8);
  }
  EXPECT_EQ(tree.GetNumNodes(), 9);
  EXPECT_EQ(tree.GetNumLevels(), 2);

  VBBoxf nearCentre;
  nearCentre.Set(4.9f, 4.9f, 4.9f, 5.1f, 5.1f, 5.1f);
  VPList result;
  // The query touches all eight leaves, which hold 16 entries between them, but element 8 is
  // reported once. The corner boxes count although they don't touch the query, because a touched
  // leaf hands over everything it holds.
  EXPECT_EQ(tree.GetRelevantElements(nearCentre, result), 9);
  EXPECT_EQ(Ids(result).size(), 9u);

  // Entries already in the list stay and are not added again.
  VPList earlier;
  earlier.Append(reinterpret_cast<void*>(intptr_t{3}));
  earlier.Append(reinterpret_cast<void*>(intptr_t{100}));
  // Id 3 is both an earlier entry and an element, while 100 is no element: 2 entries plus the 8
  // ids not yet listed make 10.
  EXPECT_EQ(tree.GetRelevantElements(nearCentre, earlier), 10);

  const VString dump = tree.DumpOctreeToString();
  // Searching backwards from position 0 can match only at the start, so this compares a prefix of
  // the dump.
  EXPECT_EQ(std::string(dump.AsChar())
                .rfind("[Root]\r\n  [ChildNode #0]\r\n    Element #0\r\n"
                       "    Element #8\r\n  [ChildNode #1]\r\n",
                       0),
            0u);
}

TEST(Octree, NodeCountIncludesEveryLevel) {
  // Three boxes in the minimum corner of a 16-unit region and one at its far
  // end, limit 2: the corner splits again and again down to the unit boxes.
  const VBBoxOctreeNodeElemDesc elements[4] = {Element(0, 0, 0, 0), Element(1, 1, 0, 0, 0.5f),
                                               Element(2, 0, 1.5f, 0, 0.5f),
                                               Element(3, 15, 15, 15)};
  VBBoxOctree tree;
  ASSERT_EQ(tree.Build(elements, 4, 2), 1);
  int counted = 0;
  // The two stacks are pushed and popped together, so the top of depth belongs to the top of
  // stack. The root counts as depth 1 to agree with GetNumLevels.
  std::vector<const VBBoxOctreeNode*> stack = {tree.GetRootNode()};
  int deepest = 0;
  std::vector<int> depth = {1};
  while (!stack.empty()) {
    const VBBoxOctreeNode* node = stack.back();
    const int d = depth.back();
    stack.pop_back();
    depth.pop_back();
    ++counted;
    if (d > deepest) deepest = d;
    for (int i = 0; i < 8; ++i) {
      if (node->GetChild(i)) {
        stack.push_back(node->GetChild(i));
        depth.push_back(d + 1);
      }
    }
  }
  // Halving 16 gives cells of 8, 4 and 2 units. The 2-unit corner cell still holds three boxes,
  // over the limit of 2, so the fourth level is reached at least.
  EXPECT_GE(deepest, 4);
  EXPECT_EQ(tree.GetNumLevels(), deepest);
  EXPECT_EQ(tree.GetNumNodes(), counted);
}

TEST(Octree, CoincidentBoxesOverTheLimitEndTheBuild) {
  struct Case {
    const char* name;
    std::vector<VBBoxOctreeNodeElemDesc> elements;
  };
  std::vector<VBBoxOctreeNodeElemDesc> same, point, sharedCorner, mixed, nested;
  for (int i = 0; i < 12; ++i) {
    same.push_back(Element(i, 1, 1, 1));
    point.push_back(Element(i, 3, 3, 3, 0.0f));
    // Boxes of growing size that all meet in the corner (0, 0, 0).
    sharedCorner.push_back(Element(i, 0, 0, 0, 1.0f + i));
    mixed.push_back(Element(i, 0, 0, 0, 8.0f));
  }
  // The twelve 8-unit boxes fill the whole region and land in every octant, so splitting can
  // separate the small box but can't thin out the others.
  mixed.push_back(Element(100, 1, 1, 1, 0.25f));
  // Nested boxes with a face of their own on every axis: splitting always
  // drops one element somewhere, never enough to reach the limit.
  for (int i = 0; i < 50; ++i) {
    VBBoxOctreeNodeElemDesc e;
    e.id = i;
    e.box.Set(0, 0, 0, 1.0f + i, 1.0f + 0.5f * i, 1.0f + 0.25f * i);
    nested.push_back(e);
  }
  const Case cases[] = {{"identical boxes", same},
                        {"one point", point},
                        {"a shared corner", sharedCorner},
                        {"identical boxes and a small one", mixed},
                        {"nested boxes", nested}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VBBoxOctree tree;
    // With a limit of 1 every case stays over it in some cell however often that is split, so the
    // depth cap has to end the recursion. The root is level 1 at depth 0, hence the + 1 below.
    ASSERT_EQ(tree.Build(c.elements.data(), static_cast<int>(c.elements.size()), 1), 1);
    EXPECT_LE(tree.GetNumLevels(), VBBoxOctreeNode::kMaxDepth + 1);
    // Nothing is lost: a query over everything finds every element.
    VBBoxf all;
    all.Set(-100, -100, -100, 100, 100, 100);
    VPList result;
    EXPECT_EQ(tree.GetRelevantElements(all, result), static_cast<int>(c.elements.size()));
  }
}

TEST(Octree, QueriesFindWhatABruteForceScanFinds) {
  // The fixed seed makes the engine yield the same sequence on every run, so a failing query
  // number can be reproduced with the same standard library.
  std::mt19937 random(20261215u);
  std::uniform_real_distribution<float> position(-100.0f, 100.0f);
  std::uniform_real_distribution<float> size(0.0f, 8.0f);
  std::vector<VBBoxOctreeNodeElemDesc> elements;
  for (int i = 0; i < 2000; ++i) {
    VBBoxOctreeNodeElemDesc e;
    // The id equals the index in elements; the filter further down uses it to look up a box by its
    // id.
    e.id = i;
    const float x = position(random), y = position(random), z = position(random);
    e.box.Set(x, y, z, x + size(random), y + size(random), z + size(random));
    elements.push_back(e);
  }
  VBBoxOctree tree;
  ASSERT_EQ(tree.Build(elements.data(), static_cast<int>(elements.size()), 8), 1);
  EXPECT_GT(tree.GetNumLevels(), 2);
  for (int q = 0; q < 200; ++q) {
    const float x = position(random), y = position(random), z = position(random);
    const float extent = size(random) * 2.0f;
    VBBoxf query;
    query.Set(x, y, z, x + extent, y + extent, z + extent);
    std::set<int> expected;
    for (const auto& e : elements) {
      if (query.Touches(e.box)) expected.insert(e.id);
    }
    VPList result;
    tree.GetRelevantElements(query, result);
    // The tree answers with the elements of the leaves it touches: a
    // superset. Filtering them by their own boxes gives the scan exactly.
    std::set<int> found;
    // Filtering can remove surplus ids but can't add any, so an element the tree overlooked still
    // shows up as a difference from expected.
    for (int id : Ids(result)) {
      if (query.Touches(elements[id].box)) found.insert(id);
    }
    EXPECT_EQ(found, expected) << "query " << q;
    // An element can sit in several touched leaves. Equal sizes mean that each id was appended
    // once.
    EXPECT_EQ(Ids(result).size(), static_cast<size_t>(result.GetLength()));
  }
}

}  // namespace octree_test
