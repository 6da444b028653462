// PHTriMesh: a triangle soup the collision routines and traces test
// against. A mesh either owns its triangles (added one by one, then welded
// into a shared vertex array) or reads them through its creator's
// callbacks (a callback mesh, such as the terrain). It keeps a name, a use
// count, its bounds, an optional attribute per triangle (a material id or a
// surface class) and the search model built over it.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>
#include <vector>

class PHPhysicsObject;

// What a mesh's search structure is to the mesh: something it owns and
// deletes.
class PHSearchModel {
 public:
  virtual ~PHSearchModel() = default;
};

class PHTriMesh {
 public:
  static constexpr int kQueryResults = 512;
  // The attribute mode: the attributes are material ids, or surface classes.
  static constexpr int kMaterialIds = 0;
  static constexpr int kSurfaceClasses = 1;
  static constexpr int kStepClass = 6;

  // Writes the three corners of a triangle (0 .. the callback count - 1).
  using TriangleCallback = void (*)(void* user, int triangle, OstVector_cl corners[3]);
  // Leaves in list a pointer to the indices of the triangles near the
  // query's argument, and their number in count; the array stays the
  // callback's.
  using QueryCallback = void (*)(void* user, const void* argument, const int*& list, int& count);

  PHTriMesh();
  ~PHTriMesh();
  PHTriMesh(const PHTriMesh&) = delete;
  PHTriMesh& operator=(const PHTriMesh&) = delete;

  // Clears the mesh and makes room for the expected triangles: with a
  // physics object 12 for every geometry of every body (count ignored),
  // whose geometry boxes are then added; else count.
  void Init(int count, const char* name, bool storeAttributes, const PHPhysicsObject* object);
  // Adds a triangle; the mesh welds when the expected count is reached.
  // A triangle with a corner that is not a finite number is left out and
  // counted (one "?" line per mesh), false. Adding past the expected count
  // throws BLError (code 2) and changes nothing.
  bool AddTriangle(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c,
                   int attribute);
  // Joins corners at exactly equal positions into one vertex (n log n). Does
  // nothing once welded.
  void Weld();
  // The end of filling: welds what was added, also when fewer triangles
  // came than expected.
  void Finish() { Weld(); }
  bool IsWelded() const { return m_welded; }
  // Empties the mesh for refilling: a welded mesh gets new room for the
  // expected count and drops its search model, which no longer matches.
  void ClearTriangles();

  // Corner 0 .. 2 of a triangle: the welded vertex (before welding, the
  // added corner). A callback mesh fetches the whole triangle into the one
  // callback triangle, which the next call overwrites. Null for a triangle
  // or corner out of range.
  const OstVector_cl* GetVertex(int triangle, int corner);
  // The three corners of a triangle; false out of range.
  bool GetTriangle(int triangle, OstVector_cl out[3]);
  int GetVertexIndex(int triangle, int corner) const;
  // -1 without stored attributes (or out of range).
  int GetTriangleAttribute(int triangle) const;
  bool HasAttributes() const { return m_storeAttributes; }
  int GetAttributeMode() const { return m_attributeMode; }
  void SetAttributeMode(int mode) { m_attributeMode = mode; }
  bool HoldsStepTriangles() const { return m_holdsStepTriangles; }

  int GetTriangleCount() const {
    return m_triangleCallback ? m_callbackTriangleCount : m_triangleCount;
  }
  int GetVertexCount() const { return m_triangleCallback ? 0 : m_vertexCount; }
  int GetExpectedTriangleCount() const { return m_expectedCount; }
  // Triangles left out for a corner that is not a finite number.
  int GetRefusedTriangleCount() const { return m_refusedCount; }
  // False for a callback mesh.
  bool GetBounds(OstVector_cl& minimum, OstVector_cl& maximum) const;

  void SetTriangleCallback(TriangleCallback callback, void* user, int triangleCount);
  void SetQueryCallback(QueryCallback callback, void* user);
  bool IsCallbackMesh() const { return m_triangleCallback != nullptr; }
  // A callback mesh's triangles near the argument: mode 0 all the callback
  // reports, mode 1 only those that overlap the box (centre the middle of
  // boxMin..boxMax, axes the rotation's columns, half extents the box's full
  // size). At most 512 reported indices are read, and indices outside the
  // triangle count are left out; the kept ones come in ascending order. list
  // points into the mesh until its next query; returns the count.
  int QueryBox(const void* argument, const int*& list, int& count, int mode,
               const OstVector_cl& boxMin, const OstVector_cl& boxMax,
               const OstMatrix3x3_cl& rotation);

  // Owned; replacing deletes the old one.
  void SetSearchModel(PHSearchModel* model);
  PHSearchModel* GetSearchModel() const { return m_searchModel; }

  void AddUse() { ++m_useCount; }
  void RemoveUse() { --m_useCount; }
  int GetUseCount() const { return m_useCount; }
  const BLString& GetName() const { return m_name; }
  // A mesh its creator fills and keeps: the world neither fills it nor
  // deletes it when the map is cleared.
  bool IsExternal() const { return m_external; }
  void SetExternal(bool external) { m_external = external; }

  // Frees the arrays and the search model and clears the name.
  void Destroy();

  // The 12 triangles (attribute 0) of each geometry's box of every body,
  // placed by the geometry's local pose in the model's frame (the body
  // frame less the object's model offset).
  void AddGeometryBoxes(const PHPhysicsObject& object);

 private:
  struct VertexRecord {
    OstVector_cl position;
    int triangle;
    std::uint8_t corner;
  };

  void AllocateRecords();

  int m_queryResults[kQueryResults];
  std::vector<int> m_corners;
  std::vector<VertexRecord> m_records;
  std::vector<OstVector_cl> m_vertices;
  std::vector<int> m_attributes;
  int m_useCount = 0;
  OstVector_cl m_callbackTriangle[3];
  int m_attributeMode = kMaterialIds;
  int m_triangleCount = 0;
  int m_callbackTriangleCount = 0;
  int m_vertexCount = 0;
  int m_expectedCount = 0;
  int m_refusedCount = 0;
  PHSearchModel* m_searchModel = nullptr;
  BLString m_name;
  TriangleCallback m_triangleCallback = nullptr;
  QueryCallback m_queryCallback = nullptr;
  void* m_triangleUser = nullptr;
  void* m_queryUser = nullptr;
  bool m_external = false;
  bool m_storeAttributes = false;
  bool m_welded = false;
  bool m_holdsStepTriangles = false;
  OstVector_cl m_min;
  OstVector_cl m_max;
};
