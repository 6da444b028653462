// VPolygon: a planar polygon of VVertex3d vertices with a cached plane, and
// VPolygonList, the list of polygons that owns them.
//
// The cached plane is recalculated from the first three vertices when it is
// stale (bit 0 of the flags). It counts as valid only when its normal has a
// squared length strictly between 0.95 and 1.05, so a polygon whose leading
// vertices are collinear, or that has fewer than three, keeps a stale plane.
#pragma once

#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/math/VPlane.h"
#include "ostbase71/graphics/math/VVertex3d.h"

class VMatrix4d;

class OSTBASE_API VPolygon {
 public:
  VPolygon();
  // count zero vertices; when vertices is not null they are copied and the
  // plane calculated.
  VPolygon(int count, const VVertex3d* vertices);
  // A triangle and a quadrilateral, x, y, z of each vertex in order.
  VPolygon(double x0, double y0, double z0, double x1, double y1, double z1, double x2, double y2,
           double z2);
  VPolygon(double x0, double y0, double z0, double x1, double y1, double z1, double x2, double y2,
           double z2, double x3, double y3, double z3);
  VPolygon(const VPolygon& other);
  // Copies vertices, plane and flags; the flipped flag stays as it was.
  VPolygon& operator=(const VPolygon& other);
  virtual ~VPolygon();

  // Replaces the vertices by count vertices at (0,0,0) and marks the plane stale.
  void SetVertexCount(int count);
  // No range test; the plane is not marked stale.
  void SetVertex(int index, const VVertex3d& v);
  VVertex3d* GetVertices() { return m_pVertices; }
  const VVertex3d* GetVertices() const { return m_pVertices; }
  int GetVertexCount() const { return m_iVertexCount; }
  int IsFlipped() const { return m_iFlipped; }

  // The plane through vertices 0, 1 and 2; with fewer than three vertices
  // the plane stays zero and stale.
  void CalcPlane();
  // Recalculates a stale plane first.
  void GetPlane(VPlane& plane);
  // Negates the plane, toggles the flipped flag and reverses the vertex order.
  void Flip();
  // Copies the source's flags and plane, and with withVertices also its vertices.
  void FillIn(const VPolygon* source, int withVertices);
  // Transforms every vertex as a point and marks the plane stale.
  void Transform(const VMatrix4d& m);

  // The ray origin + t * direction against the polygon: 1 with t >= 0 (and
  // t <= *maxT when maxT is given) when the hit lies inside. The inside test
  // assumes a convex polygon. Outputs and maxT may be null.
  virtual int Intersect(const VVertex3d& origin, const VVertex3d& direction, double* outT,
                        VVertex3d* outPoint, const double* maxT);
  // A new polygon like this one; the caller owns it.
  virtual VPolygon* Clone(int count, const VVertex3d* vertices);
  virtual VPolygon* Clone();

  // Splits by the plane with the band 0.1: front and back get new polygons
  // (made by Clone) or null; the caller owns them. Any vertex count works.
  void Split(const VPlane& plane, VPolygon*& front, VPolygon*& back);

 protected:
  VVertex3d* m_pVertices;
  int m_iVertexCount;
  int m_iFlags;
  VPlane m_Plane;
  int m_iFlipped;
};

// Owns its polygons: Reset and the destructor delete them. Lists are neither
// copied nor assigned, since two owners would delete the polygons twice.
class OSTBASE_API VPolygonList : public VTypedPList<VPolygon> {
 public:
  VPolygonList() {}
  explicit VPolygonList(int initialSize) : VTypedPList<VPolygon>(initialSize) {}
  VPolygonList(const VPolygonList&) = delete;
  ~VPolygonList() override;

  // Deletes every polygon, then empties the list.
  void Reset();
  // Empties the list without deleting the polygons.
  void Empty();
  // Reset, then takes over the other list's polygons.
  void Set(VPolygonList& other);
  // Appends the other list's polygons and empties the other list.
  void Attach(VPolygonList& other);
  // The index or -1.
  int Find(const VPolygon* polygon) const;
  // A new list of clones of every polygon; the caller owns it. The argument
  // is not used.
  VPolygonList* Clone(int unused = 0) const;
  void FlipPolygons();
  void Transform(const VMatrix4d& m);

 protected:
  VPolygonList& operator=(const VPolygonList&) { return *this; }
};
