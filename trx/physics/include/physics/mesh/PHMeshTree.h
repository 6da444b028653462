// PHMeshTree: the search model of a mesh that owns its triangles, a tree of
// axis-aligned boxes over them. Every query answers in the mesh's own frame
// with the indices of the triangles that pass the query's exact test, in
// ascending index order whatever the tree's shape, so that a rule such as
// "the last triangle met wins" repeats exactly, and a loop over all
// triangles with the same test (the Touches functions) gives the same list.
#pragma once

#include "ostra71/math/OstVector.h"
#include "physics/geometry/PHCollisionMath.h"
#include "physics/mesh/PHTriMesh.h"

#include <vector>

class PHMeshTree : public PHSearchModel {
 public:
  // True to keep a triangle a ray or segment crosses.
  using FaceFilter = bool (*)(void* user, int triangle);

  // Built over the mesh's triangles as they are now (the mesh keeps its
  // own copy; a tree of a callback mesh is empty).
  explicit PHMeshTree(PHTriMesh& mesh);

  // The mesh's tree: its search model, built now when it has none (or one
  // of another kind).
  static PHMeshTree& Of(PHTriMesh& mesh);

  int GetTriangleCount() const { return static_cast<int>(m_triangles.size() / 3); }

  // The queries clear out and fill it; out keeps its storage between calls,
  // so a caller that reuses it does not allocate.
  void QueryOrientedBox(const PHOrientedBox& box, std::vector<int>& out) const;
  void QuerySphere(const OstVector_cl& centre, float radius, std::vector<int>& out) const;
  // The capsule from p0 to p1 with the radius.
  void QueryCapsule(const OstVector_cl& p0, const OstVector_cl& p1, float radius,
                    std::vector<int>& out) const;
  // The triangles the segment from p0 to p1 crosses; with cullBackFaces only
  // those it enters from their front; a filter may drop more.
  void QuerySegment(const OstVector_cl& p0, const OstVector_cl& p1, bool cullBackFaces,
                    FaceFilter filter, void* user, std::vector<int>& out) const;

  // The exact tests, one triangle each.
  static bool TouchesOrientedBox(const OstVector_cl triangle[3], const PHOrientedBox& box);
  static bool TouchesSphere(const OstVector_cl triangle[3], const OstVector_cl& centre,
                            float radius);
  static bool TouchesCapsule(const OstVector_cl triangle[3], const OstVector_cl& p0,
                             const OstVector_cl& p1, float radius);
  static bool CrossesSegment(const OstVector_cl triangle[3], const OstVector_cl& p0,
                             const OstVector_cl& p1, bool cullBackFaces);
  // The point of the triangle nearest to p.
  static OstVector_cl ClosestPointOnTriangle(const OstVector_cl triangle[3], const OstVector_cl& p);

 private:
  struct Node {
    float min[3];
    float max[3];
    // A leaf holds count triangles from first (in m_order); an inner node
    // has count 0 and its children at first and first + 1.
    int first;
    int count;
  };

  void Build(int index, int begin, int end, std::vector<float>& centroids);
  // Every node whose box meets the query box (grown by a margin) and
  // passes nodeTest (node minimum, maximum, margin) is searched.
  template <class Test, class NodeTest>
  void Collect(const float queryMin[3], const float queryMax[3], const Test& test,
               std::vector<int>& out, const NodeTest& nodeTest) const;
  template <class Test>
  void Collect(const float queryMin[3], const float queryMax[3], const Test& test,
               std::vector<int>& out) const {
    Collect(queryMin, queryMax, test, out, [](const float*, const float*, float) { return true; });
  }

  std::vector<OstVector_cl> m_triangles;
  std::vector<int> m_order;
  std::vector<Node> m_nodes;
};
