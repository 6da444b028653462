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
