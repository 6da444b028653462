// RouterGeometry: free functions on points and segments in plan view (x, y;
// z is carried along where stated), shared by the street graph, the
// collision outlines and the route searches.
#pragma once

#include "ostra71/math/OstVector.h"
#include "router/geometry/EPlacement.h"
#include "router/geometry/ERouterPolygon.h"

#include <cstdint>

class EGenericObject;

namespace RouterGeometry {

// The plan cross product of a - p and c - p:
// (a.x - p.x)(c.y - p.y) - (a.y - p.y)(c.x - p.x).
float Orientation(const OstVector_cl& a, const OstVector_cl& p, const OstVector_cl& c);
// For collinear points: whether q lies between s.start and e, ends included
// (compared on x, or on y when the two x are equal). s.end is not read.
bool IsBetween(const OstVector_cl& q, const ERouterSegment& s, const OstVector_cl& e);
// For collinear points: whether q lies between s.start and s.end.
bool IsOnSegment(const OstVector_cl& q, const ERouterSegment& s);
// The smallest plan distance between the segments a0-a1 and b0-b1.
float SegmentDistance(const OstVector_cl& a0, const OstVector_cl& a1, const OstVector_cl& b0,
                      const OstVector_cl& b1);
// 0: no crossing; 1: one crossing point, written to p; 2: a collinear
// overlap from p to q. Crossings within 0.1 % of an end of either segment do
// not count. p and q must not be null.
int IntersectSegments(const ERouterSegment& a, const ERouterSegment& b, OstVector_cl* p,
                      OstVector_cl* q);
// The test of IntersectSegments on the segments a.start-a1 and b.start-b1
// (the end points stored in a and b are not read): true for outcomes 1 and 2.
bool SegmentsCross(const ERouterSegment& a, const OstVector_cl& a1, const ERouterSegment& b,
                   const OstVector_cl& b1);
// Whether q lies within 0.01 of s.end (3D distance).
bool IsAtSegmentEnd(const ERouterSegment& s, const OstVector_cl& q);
// The placement of actor standing at position with heading (radians, from
// +x towards +y): the rotation of that heading, position and rotation then
// corrected by the actor's ComputePlacement; payload copied. actor must not
// be null.
void MakePlacement(EGenericObject* actor, const OstVector_cl& position, float heading,
                   uint32_t payload, EPlacement* out);
// The plan convex hull (Graham scan) of at most 8 points, written to out (at
// least 8 entries); answers the number of hull points. Of points closer than
// 3 units in both x and y only the last one is used.
int ConvexHull(const OstVector_cl* points, int count, OstVector_cl* out);

}  // namespace RouterGeometry
