// VBBoxOctree: a static octree over caller elements, each an identifier and
// a VBBoxf, built once and then asked which elements may touch a box.
//
// Leaves store identifiers only; an element whose box straddles octant
// boundaries sits in every leaf it touches. Queries are conservative: they
// return the identifiers of every leaf the query box touches, without testing
// the element boxes themselves.
//
// A node with more than the limit of elements splits into octants, except
// where splitting cannot help:
// - at kMaxDepth levels below the root;
// - when its octants would be no smaller than the node (float rounding);
// - when its elements would touch more than kMaxOctantsPerElement octants
//   each on average: they overlap so much that splitting mostly copies them
//   into more leaves (elements covering the whole node touch all eight).
// Such a node is a leaf over the limit; this is what ends the build for
// boxes that share a point or coincide.
#pragma once

#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/math/VArray.h"
#include "ostbase71/graphics/math/VBBoxf.h"

// The caller's element record. The build reads an array of them and keeps no
// pointer to it.
struct VBBoxOctreeNodeElemDesc {
  int id;
  VBBoxf box;
};

class OSTBASE_API VBBoxOctreeNode {
 public:
  // Nodes this many levels below the root no longer split.
  static constexpr int kMaxDepth = 16;
  // A split pays only while its elements touch at most this many of the
  // eight octants each on average.
  static constexpr int kMaxOctantsPerElement = 4;

  explicit VBBoxOctreeNode(const VBBoxf& box);
  VBBoxOctreeNode(const VBBoxOctreeNode&) = delete;
  VBBoxOctreeNode& operator=(const VBBoxOctreeNode&) = delete;
  ~VBBoxOctreeNode();

  // The build step for this node as a root: keeps the candidates that touch
  // the node's box, then splits or becomes a leaf. maxElementsPerNode must be > 0.
  void Build(const VArray<const VBBoxOctreeNodeElemDesc*>& candidates, int maxElementsPerNode);

  VBBoxf GetBBox() const { return m_BBox; }
  // i in 0 .. 7, no range test; null when there is no child there.
  VBBoxOctreeNode* GetChild(int i) const { return m_pChildren[i]; }
  int GetNumChildren() const;
  int HasChildren() const { return GetNumChildren() > 0 ? 1 : 0; }
  // Every node below this one.
  int GetNumChildrenRecursive() const;
  // 0 without children, else 1 + the deepest child's count.
  int GetNumLevelsRecursive() const;
  int GetNumElements() const { return m_ElementIDs.GetSize(); }
  // No range test.
  int GetElementID(int i) const { return m_ElementIDs[i]; }

  // Appends, without duplicates, the identifiers of every leaf at or below
  // this node that the query touches; identifiers are stored as
  // pointer-sized values.
  void GetRelevantElements(const VBBoxf& query, VPList& result) const;
  void DumpOctreeToStringRecursive(VString& text, int indent) const;

 private:
  // Octant i of the box (corner numbering of VBBoxf), the empty box for i
  // outside 0 .. 7.
  VBBoxf GetChildNodeBox(int i) const;
  // depth: levels below the root.
  void Build(const VArray<const VBBoxOctreeNodeElemDesc*>& candidates, int maxElementsPerNode,
             int depth);

  VBBoxf m_BBox;
  VArray<int> m_ElementIDs;
  VBBoxOctreeNode* m_pChildren[8];
};

class OSTBASE_API VBBoxOctree {
 public:
  VBBoxOctree() : m_pRoot(nullptr) {}
  VBBoxOctree(const VBBoxOctree&) = delete;
  VBBoxOctree& operator=(const VBBoxOctree&) = delete;
  ~VBBoxOctree();

  // Builds the tree once: 1 on success, 0 when it is already built or
  // maxElementsPerNode <= 0. count 0 makes an empty root.
  int Build(const VBBoxOctreeNodeElemDesc* elements, int count, int maxElementsPerNode);
  // Appends candidate identifiers (see VBBoxOctreeNode); the list is not
  // cleared first and its entries suppress duplicates. Returns the list's
  // length, also for a tree that was never built.
  int GetRelevantElements(const VBBoxf& query, VPList& result) const;
  // 0 without a root.
  int GetNumNodes() const;
  int GetNumLevels() const;
  // "[Root]", then per node either its "Element #id" lines or per child a
  // "[ChildNode #i]" line and that child's part, indented by two more
  // spaces per level; every line ends with CR LF. Empty without a root.
  VString DumpOctreeToString() const;
  VBBoxOctreeNode* GetRootNode() const { return m_pRoot; }

 private:
  VBBoxOctreeNode* m_pRoot;
};
