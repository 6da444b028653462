// The engine world's static primitives as triangles of the world's static
// mesh: their count (the mesh is made for it) and the fans and triangle
// arrays that fill it. The primitives are read through a source, the
// engine's by default; tests give their own.
#pragma once

#include "ostra71/game/OstPhysics.h"
#include "ostra71/math/OstVector.h"

class PHTriMesh;
struct PHPlane;

// The engine's world primitives 1 .. GetNumOfPrimitives().
class PHPrimitiveSource {
 public:
  virtual ~PHPrimitiveSource() = default;
  virtual int GetNumOfPrimitives() = 0;
  // Bit 0: the primitive is collidable.
  virtual int GetPrimitiveCollisionFlags(int primitive) = 0;
  // OST_COLMESH_POLYGON, OST_COLMESH_TRIANGLES or another kind.
  virtual int GetPrimitiveColMeshType(int primitive) = 0;
  // Null when the primitive has none.
  virtual const OstCollisionMeshPolygon_t* GetCollisionMeshPolygon(int primitive) = 0;
  virtual const OstCollisionMeshTriangleArray_t* GetCollisionMeshTriangleArray(int primitive) = 0;
};

// Ostra::Physics and Ostra::World's primitives.
PHPrimitiveSource& PHGetEnginePrimitives();

// An integer box the triangles must reach into; triangles wholly outside it
// are left out.
struct PHPrimitiveBox {
  int minimum[3];
  int maximum[3];
  // The box of the float bounds: minimum - 1 and maximum + 1, truncated.
  static PHPrimitiveBox Around(const OstVector_cl& minimum, const OstVector_cl& maximum);
};

// The triangles of the collidable primitives: a polygon of n vertices
// counts n - 2, a triangle array its triangles; double-sided ones twice.
int CountStaticWorldTriangles(PHPrimitiveSource& source = PHGetEnginePrimitives());

// A polygon primitive's fan around its first vertex, each triangle wound
// along the polygon's normal (its first and third corners exchanged when
// it is not) and, when double-sided, again reversed. The attribute is the
// primitive's number when the mesh keeps attributes, else 0. A polygon
// with fewer than 3 vertices, or with an index outside its vertices, adds
// nothing. Triangles beyond the mesh's room are refused (counted in
// refused). Returns the triangles added.
int AddPolygonPrimitiveTriangles(int primitive, PHTriMesh& mesh,
                                 PHPrimitiveSource& source = PHGetEnginePrimitives(),
                                 const PHPrimitiveBox* box = nullptr, int* refused = nullptr);
// A triangle array primitive's triangles, each wound along its own normal,
// as above. Returns the primitive's number of triangles (0 without one).
int AddTrianglePrimitiveTriangles(int primitive, PHTriMesh& mesh,
                                  PHPrimitiveSource& source = PHGetEnginePrimitives(),
                                  const PHPrimitiveBox* box = nullptr, int* refused = nullptr);

// Every collidable primitive's triangles (polygons and triangle arrays;
// other kinds are skipped) that reach into the box. Returns the triangles
// refused for want of room.
int AddStaticWorldTriangles(PHTriMesh& mesh, const PHPrimitiveBox* box,
                            PHPrimitiveSource& source = PHGetEnginePrimitives());

// Of a primitive's triangles the one with the vertex nearest to the point:
// its normal and the plane through it. False when it has none.
bool NearestPrimitiveTriangle(int primitive, const OstVector_cl& point, OstVector_cl& normal,
                              PHPlane& plane, PHPrimitiveSource& source = PHGetEnginePrimitives());
