// VLine, an infinite line in double precision, and the geometric queries on
// points, segments, rays and polygons given as arrays of VVertex3d.
//
// A polygon for the free functions is count consecutive vertices, closed
// implicitly and assumed planar; it has no stored plane. Its inside test is
// not the one of VPolygon::Intersect: it works for concave polygons and has
// its own tie rules.
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/math/VVertex3d.h"

class OSTBASE_API VLine {
 public:
  // Origin (0,0,0), direction (1,0,0).
  VLine() : origin(0.0, 0.0, 0.0), direction(1.0, 0.0, 0.0) {}
  // Origin p1, unit direction towards p2 (zero when the points are equal).
  VLine(const VVertex3d& p1, const VVertex3d& p2);
  VLine(const VLine& other) : origin(other.origin), direction(other.direction) {}
  VLine& operator=(const VLine& other);

  void SetValue(const VVertex3d& p1, const VVertex3d& p2);
  // Stores both as given; the direction need not have unit length.
  void SetValueDir(const VVertex3d& o, const VVertex3d& dir);

  // The closest points of the two infinite lines; 0 (outputs untouched) only
  // for exactly parallel lines, so nearly parallel ones give distant points.
  int GetClosestPoints(const VLine& other, VVertex3d& onThis, VVertex3d& onOther) const;
  // Distance from p to the line; foot (may be null) gets the nearest point
  // of the line. A zero direction measures to the origin.
  double GetDistance(const VVertex3d& p, VVertex3d* foot) const;

  VVertex3d origin;
  VVertex3d direction;
};

// The unit normal from the largest fan cross product; 0 (normal untouched)
// for fewer than three vertices or a degenerate polygon. Counter-clockwise
// vertices seen from the tip give the normal towards the viewer.
OSTBASE_API int PolygonNormal(const VVertex3d* vertices, int count, VVertex3d& normal);
// 1 when the point's projection along the polygon's dominant normal axis lies
// inside; its distance from the plane is not tested. Points on the edges at
// the smaller projected coordinates count as inside, at the larger as outside.
OSTBASE_API int PointInPolygon(const VVertex3d* vertices, int count, const VVertex3d& point);
// closest (may be null) receives the nearest point.
OSTBASE_API double GetPointSegmentDistance(const VVertex3d& p, const VVertex3d& a,
                                           const VVertex3d& b, VVertex3d* closest);
// The ray o + t * v, t >= 0.
OSTBASE_API double GetPointRayDistance(const VVertex3d& p, const VVertex3d& o, const VVertex3d& v,
                                       VVertex3d* closest);
OSTBASE_API double GetSegmentRayDistance(const VVertex3d& a, const VVertex3d& b, const VVertex3d& o,
                                         const VVertex3d& v, VVertex3d* onSegment,
                                         VVertex3d* onRay);
// 1 when segment ab crosses the polygon (end points count as on it). hit (may
// be null) receives the plane point whenever it lies on the segment, even
// when it is outside the polygon.
OSTBASE_API int IntersectSegmentPolygon(const VVertex3d* vertices, int count, const VVertex3d& a,
                                        const VVertex3d& b, VVertex3d* hit);
// As the segment test with no far limit; hits behind o are refused.
OSTBASE_API int IntersectRayPolygon(const VVertex3d* vertices, int count, const VVertex3d& o,
                                    const VVertex3d& v, VVertex3d* hit);
