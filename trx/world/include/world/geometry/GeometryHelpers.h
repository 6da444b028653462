// Ground-plane formulas for headings and segments. Angles are radians;
// headings run from the +x axis towards +y.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

// 2π as the single-precision value the headings use.
constexpr float kTwoPi = 6.2831855f;

// Positive when c lies to the left of the directed line a-b in the xy plane.
float Cross2D(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c);
// atan2(y, x) in 0 <= heading < 2π.
float VectorToHeading(const OstVector_cl& v);
// (cos, sin, 0).
OstVector_cl HeadingToVector(float angle);
// The heading of the matrix's first column (m0, m3); 0 when it is shorter
// than 0.0001.
float MatrixToHeading(const OstMatrix3x3_cl& m);
// The point of segment a-b closest to p, measured in the xy plane; z follows
// the segment. a when the segment has no length.
OstVector_cl& ClosestPointOnSegment(OstVector_cl& out, const OstVector_cl& a, const OstVector_cl& b,
                                    const OstVector_cl& p);

// The distance of p from the segment a-b in the xy plane, measured only
// where p's foot on the line lies strictly inside the segment; 1000000
// beyond either end (and for a segment of no length).
float DistancePointToSegment2D(const OstVector_cl& p, const OstVector_cl& a, const OstVector_cl& b);
// Where the line through a and b meets the plane n·x + d = 0 (n need not be
// unit length; it is normalised). The point may lie outside the segment.
// False, out untouched, when the line runs within 0.001 of parallel.
bool IntersectSegmentPlane(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& normal,
                           float d, OstVector_cl& out);
// Whether p lies in the counter-clockwise triangle a-b-c in the xy plane;
// points on an edge are inside.
bool IsPointInTriangle2D(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c,
                         const OstVector_cl& p);
// The mesh of a direction arrow's cone: 6·numSegments vertices written to
// out (x, y and z only), per segment a base triangle round the origin and a
// side triangle up to the tip at length along direction. The base radius is
// 0.2·length; a negative length turns the triangles over. direction is
// expected unit length; one pointing straight up or down keeps the cone
// along z.
void BuildConeVertices(const OstVector_cl& direction, float length, int numSegments,
                       OstVector_cl* out);
