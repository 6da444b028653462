/*
 * Builds an octree over the boxes of numbered elements and finds the elements that may touch a
 * query box. One recursive build either stores ids in a leaf or hands the filtered list down to at
 * most eight children, so a node with children holds no ids itself. An element that touches
 * several octants is listed under each of them, which is why queries add ids uniquely. Queries,
 * counts and the text dump all walk the child pointers, where null stands for an octant without
 * elements.
 */
#include "ostbase71/graphics/math/VBBoxOctree.h"

#include <cstdint>

namespace {

// The list holds pointers, so the id itself travels as the pointer value: cast it back, never
// dereference it.
void* IdToPointer(int id) {
  return reinterpret_cast<void*>(static_cast<intptr_t>(id));
}

bool SameBox(const VBBoxf& a, const VBBoxf& b) {
  return a.vMin.x == b.vMin.x && a.vMin.y == b.vMin.y && a.vMin.z == b.vMin.z &&
         a.vMax.x == b.vMax.x && a.vMax.y == b.vMax.y && a.vMax.z == b.vMax.z;
}

void AppendIndent(VString& text, int indent) {
  for (int i = 0; i < indent; ++i) text += ' ';
}

}  // namespace

VBBoxOctreeNode::VBBoxOctreeNode(const VBBoxf& box) : m_BBox(box) {
  for (auto& child : m_pChildren) child = nullptr;
}

VBBoxOctreeNode::~VBBoxOctreeNode() {
  for (auto* child : m_pChildren) delete child;
}

VBBoxf VBBoxOctreeNode::GetChildNodeBox(int i) const {
  VBBoxf box;
  if (i < 0 || i > 7) return box;
  VVertex3f center;
  m_BBox.GetCenter(center);
  VVertex3f corners[8];
  m_BBox.GetCorners(corners);
  // Child i spans the node's centre and corner i, so the child numbering follows the corner order
  // of GetCorners.
  box.Add(center);
  box.Add(corners[i]);
  return box;
}

void VBBoxOctreeNode::Build(const VArray<const VBBoxOctreeNodeElemDesc*>& candidates,
                            int maxElementsPerNode) {
  Build(candidates, maxElementsPerNode, 0);
}

void VBBoxOctreeNode::Build(const VArray<const VBBoxOctreeNodeElemDesc*>& candidates,
                            int maxElementsPerNode, int depth) {
  VArray<const VBBoxOctreeNodeElemDesc*> kept;
  for (int i = 0; i < candidates.GetSize(); ++i) {
    // Each node filters its parent's list again by its own box, so the parent can pass the same
    // list to all eight children.
    if (m_BBox.Touches(candidates[i]->box)) kept.Add(candidates[i]);
  }

  // A list of exactly maxElementsPerNode stays a leaf. The depth limit ends the recursion for
  // elements that no split can separate, such as many equal boxes.
  bool split = kept.GetSize() > maxElementsPerNode && depth < kMaxDepth;
  VBBoxf octants[8];
  for (int i = 0; split && i < 8; ++i) {
    octants[i] = GetChildNodeBox(i);
    // Float rounding can leave an octant as large as the node: splitting it
    // would repeat this node for ever.
    if (SameBox(octants[i], m_BBox)) split = false;
  }
  if (split) {
    // Elements as large as the node go to all eight children; when most are,
    // the children would hold nearly the node's list eight times over.
    const long long limit = static_cast<long long>(kMaxOctantsPerElement) * kept.GetSize();
    // Totals the entries the eight children would hold: 10 elements touching 2 octants each give
    // 20. Counting stops once the limit is passed, and a total equal to the limit still splits.
    long long references = 0;
    for (int e = 0; e < kept.GetSize() && references <= limit; ++e) {
      for (int i = 0; i < 8; ++i) {
        if (octants[i].Touches(kept[e]->box)) ++references;
      }
    }
    split = references <= limit;
  }
  if (!split) {
    // Only the ids are copied, so the tree does not refer to the caller's elements after the
    // build.
    for (int i = 0; i < kept.GetSize(); ++i) m_ElementIDs.Add(kept[i]->id);
    return;
  }
  for (int i = 0; i < 8; ++i) {
    auto* child = new VBBoxOctreeNode(octants[i]);
    child->Build(kept, maxElementsPerNode, depth + 1);
    // A child with neither ids nor children is dropped, so the walks need only a null test.
    if (child->GetNumElements() == 0 && !child->HasChildren()) {
      delete child;
      child = nullptr;
    }
    m_pChildren[i] = child;
  }
}

int VBBoxOctreeNode::GetNumChildren() const {
  int count = 0;
  for (auto* child : m_pChildren) {
    if (child) ++count;
  }
  return count;
}

int VBBoxOctreeNode::GetNumChildrenRecursive() const {
  int count = 0;
  for (auto* child : m_pChildren) {
    if (child) count += 1 + child->GetNumChildrenRecursive();
  }
  return count;
}

// Counts the levels below this node: 0 for a leaf, otherwise one more than the deepest child.
int VBBoxOctreeNode::GetNumLevelsRecursive() const {
  int levels = 0;
  for (auto* child : m_pChildren) {
    if (child && child->GetNumLevelsRecursive() + 1 > levels)
      levels = child->GetNumLevelsRecursive() + 1;
  }
  return levels;
}

void VBBoxOctreeNode::GetRelevantElements(const VBBoxf& query, VPList& result) const {
  if (!query.Touches(m_BBox)) return;
  // A leaf gives all its ids without testing the elements' own boxes, so the result can include
  // elements that lie apart from the query.
  if (m_ElementIDs.GetSize() > 0) {
    for (int i = 0; i < m_ElementIDs.GetSize(); ++i) result.AddUnique(IdToPointer(m_ElementIDs[i]));
    return;
  }
  for (auto* child : m_pChildren) {
    if (child) child->GetRelevantElements(query, result);
  }
}

void VBBoxOctreeNode::DumpOctreeToStringRecursive(VString& text, int indent) const {
  VString line;
  if (m_ElementIDs.GetSize() > 0) {
    for (int i = 0; i < m_ElementIDs.GetSize(); ++i) {
      AppendIndent(text, indent);
      line.Format("Element #%d\r\n", m_ElementIDs[i]);
      text += line;
    }
    return;
  }
  for (int i = 0; i < 8; ++i) {
    if (!m_pChildren[i]) continue;
    AppendIndent(text, indent);
    line.Format("[ChildNode #%d]\r\n", i);
    text += line;
    m_pChildren[i]->DumpOctreeToStringRecursive(text, indent + 2);
  }
}

VBBoxOctree::~VBBoxOctree() {
  delete m_pRoot;
}

int VBBoxOctree::Build(const VBBoxOctreeNodeElemDesc* elements, int count, int maxElementsPerNode) {
  // A tree is built once: a second call returns 0 and leaves the first tree as it is.
  if (m_pRoot) return 0;
  // A limit of 0 or less could never be met by a split.
  if (maxElementsPerNode <= 0) return 0;
  VArray<const VBBoxOctreeNodeElemDesc*> candidates;
  VBBoxf bounds;
  for (int i = 0; i < count; ++i) {
    candidates.Add(&elements[i]);
    bounds.Add(elements[i].box);
  }
  // The root box encloses every element box, so the root's own filter loses none of them.
  m_pRoot = new VBBoxOctreeNode(bounds);
  m_pRoot->Build(candidates, maxElementsPerNode);
  return 1;
}

int VBBoxOctree::GetRelevantElements(const VBBoxf& query, VPList& result) const {
  if (m_pRoot) m_pRoot->GetRelevantElements(query, result);
  // The length also counts whatever the caller's list held before the query.
  return result.GetLength();
}

int VBBoxOctree::GetNumNodes() const {
  return m_pRoot ? 1 + m_pRoot->GetNumChildrenRecursive() : 0;
}

int VBBoxOctree::GetNumLevels() const {
  return m_pRoot ? 1 + m_pRoot->GetNumLevelsRecursive() : 0;
}

VString VBBoxOctree::DumpOctreeToString() const {
  VString text;
  if (!m_pRoot) return text;
  text += "[Root]\r\n";
  m_pRoot->DumpOctreeToStringRecursive(text, 2);
  return text;
}
