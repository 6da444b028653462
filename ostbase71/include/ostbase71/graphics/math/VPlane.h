// VPlane: the double-precision plane n . p = d, stored as a, b, c (the normal
// n) and d, and nothing else. The signed distance of a point is
// s(p) = n . p - d; the front side is where s > 0.
//
// The normal is not kept at unit length: the constructors from points and
// edges normalise it, the coefficient and point-normal forms store it as
// given, and the height-field fit leaves it unnormalised. Distances are true
// distances only for a unit normal. In an archive a plane is a, b, c, d as
// four 8-byte doubles (32 bytes, no tag).
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/math/VVertex3d.h"
#include "ostbase71/graphics/math/VVertex3f.h"

class VArchive;
class VMatrix4d;
class VPolygon;

class OSTBASE_API VPlane {
 public:
  VPlane() : a(0.0), b(0.0), c(0.0), d(0.0) {}
  VPlane(double na, double nb, double nc, double nd) : a(na), b(nb), c(nc), d(nd) {}
  VPlane(const VVertex3d& point, const VVertex3d& normal);
  VPlane(const VVertex3d& p0, const VVertex3d& p1, const VVertex3d& p2);
  VPlane(const VPlane& other) : a(other.a), b(other.b), c(other.c), d(other.d) {}
  VPlane& operator=(const VPlane& other);

  void Set(double na, double nb, double nc, double nd);
  // n = normalise((p1 - p0) x (p2 - p0)), d = n . p0; collinear points give
  // the zero normal and d = 0.
  void SetVertex3(const VVertex3d& p0, const VVertex3d& p1, const VVertex3d& p2);
  // n = normalise(e1 x e2), d = n . p.
  void SetEdge2Vertex(const VVertex3d& e1, const VVertex3d& e2, const VVertex3d& p);
  // Stores the normal as given, d = p . n.
  void SetVertexNormal(const VVertex3d& p, const VVertex3d& normal);

  void GetNormal(VVertex3d& normal) const;
  // s(p) = n . p - d.
  double GetDistance(const VVertex3d& p) const;
  // n . p, without d.
  double Dot(const VVertex3d& p) const;
  void Flip();
  VDIRECTION GetDirection() const;
  // v = v - n (n . v), then normalised.
  void MakeCoplanar(VVertex3f& v) const;

  // The tolerance is 0.0001, or 0.0001 * |d| when |d| > 1.
  // 1 when s(p) >= -tolerance.
  int IsInHalfSpace(const VVertex3d& p) const;
  // 1 when s(p) < tolerance.
  int IsOutsideHalfSpace(const VVertex3d& p) const;
  // Turns the plane so that p lies in front; false (and no change) when p
  // lies within the tolerance of the plane.
  bool SetOrientation(const VVertex3d& p);

  // 0 (front) when s(p) > 0.1, 1 (back) when s(p) < -0.1, else 2 (on the
  // plane); the band is absolute.
  int Classify(const VVertex3d& p) const;
  // The same band over all vertices, and 3 (spanning) when some lie in front
  // and some behind. A polygon without vertices gives 2.
  int Classify(const VPolygon* polygon) const;

  // The whole line origin + t * direction (t may be negative): 0 when
  // |n . direction| <= 0.0001, and then nothing is written. Outputs may be null.
  int Intersect(const VVertex3d& origin, const VVertex3d& direction, double* outT,
                VVertex3d* outPoint) const;
  // The common point of this plane and two others; false when the normals'
  // triple product lies in [-0.0001, 0.0001], and outPoint is untouched.
  bool Intersect(const VPlane& plane1, const VPlane& plane2, VVertex3d& outPoint) const;
  // The segment from a (t = 0) to b (t = 1): 0 when |(a - b) . n| < 0.1
  // (nothing written) or t lies outside [-0.000001, 1.000001] (outT holds the
  // unclamped t); else t clamped to [0, 1], the point, and 1.
  int GetIntersection(const VVertex3d& pa, const VVertex3d& pb, VVertex3d& outPoint,
                      double& outT) const;
  // p = p - n s(p).
  void ProjectVertex(VVertex3d& p) const;
  // Three points of the plane whose SetVertex3 normal points the way n does;
  // a zero normal leaves p1 = (1,1,1), p3 = (2,2,2) and p2 unwritten.
  void GetPoints(VVertex3d& p1, VVertex3d& p2, VVertex3d& p3) const;
  // Transforms three points of the plane (translation included); the result
  // has a unit normal.
  void Transform(const VMatrix4d& m);

  // The plane through a point cloud: the orthogonal regression, then the
  // height-field fit when that fails. Both fail (false, plane unchanged) for
  // count < 1 or null points.
  bool CalcBestFit(int count, const VVertex3d* points);
  // The total least squares plane (unit normal through the centroid); false
  // when the normal comes out near zero.
  bool CalcBestFitOrthogonalRegression(int count, const VVertex3d* points);
  // w = alpha u + beta v + gamma over the axis of least extent w; the normal
  // (alpha, beta, -1 in the u, v, w components) is not normalised. False when
  // the normal equations are singular.
  bool CalcBestFitLeastSquare(int count, const VVertex3d* points);

  double a, b, c, d;

 protected:
  void SerializeX(VArchive& ar);

  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VPlane& plane);
  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VPlane* plane);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VPlane& plane);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VPlane* plane);
};

// All four write the plane when the archive is saving and read it otherwise.
OSTBASE_API VArchive& operator<<(VArchive& ar, VPlane& plane);
OSTBASE_API VArchive& operator<<(VArchive& ar, VPlane* plane);
OSTBASE_API VArchive& operator>>(VArchive& ar, VPlane& plane);
OSTBASE_API VArchive& operator>>(VArchive& ar, VPlane* plane);
