// The small geometric functions the collision routines, the traces and the
// objects share: tolerance comparisons, planes and bounds, segments and
// lines against triangles, spheres and planes, separating-axis overlap tests,
// rotation conversions and a few circle functions in the plane. All are pure:
// they read their inputs and write only the outputs they are given.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class PHObject;

// Tolerances in world units.
constexpr float kPHEqualTolerance = 0.0001f;
constexpr float kPHParallelTolerance = 0.0005f;
constexpr float kPHPointTolerance = 0.001f;
constexpr float kPHPushOutMargin = 0.01f;

// n.p + d = 0 (IntersectPlanes reads n.p = d, see there).
struct PHPlane {
  OstVector_cl normal;
  float d = 0.0f;
};

struct PHVec2 {
  float x = 0.0f;
  float y = 0.0f;
  PHVec2& operator-=(const PHVec2& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
};

// A box turned by its axes (unit columns) about its centre.
struct PHOrientedBox {
  OstVector_cl centre;
  OstVector_cl axes[3];
  float half[3] = {0.0f, 0.0f, 0.0f};
};

// Comparisons (strict within the tolerance).
bool NearlyEqual(float a, float b);
bool IsWithin(float a, float b, float tolerance);
bool VectorsNearlyEqual(const OstVector_cl& p, const OstVector_cl& q);
bool VectorsWithin(const OstVector_cl& p, const OstVector_cl& q, float tolerance);
float Max2(float a, float b);
float Min3(float a, float b, float c);
float Max3(float a, float b, float c);
// Inclusive on every axis.
bool IsPointInExpandedBox(const OstVector_cl& p, const OstVector_cl& boundsMin,
                          const OstVector_cl& boundsMax, float margin);
// Touching boxes overlap.
bool OverlapBounds(const OstVector_cl& aMin, const OstVector_cl& aMax, const OstVector_cl& bMin,
                   const OstVector_cl& bMax);
void BoundsOfTriangle(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c,
                      OstVector_cl& outMin, OstVector_cl& outMax);
// False when either object (either may be null) takes contacts without a
// response (collision mode bit 32).
bool AllowsContactResponse(const PHObject* first, const PHObject* second);

// Planes and triangles.
PHPlane PlaneFromPointNormal(const OstVector_cl& point, const OstVector_cl& normal);
bool IsPointAbovePlane(const PHPlane& plane, const OstVector_cl& p);
float PlaneDistance(const OstVector_cl& p, const PHPlane& plane);
// False, out untouched, for a vector of length exactly 0.
bool NormalizeInto(const OstVector_cl& v, OstVector_cl& out);
// unit((c - b) x (a - b)); false for a degenerate triangle.
bool TriangleNormal(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c,
                    OstVector_cl& out);
// A degenerate triangle gives a zero normal.
PHPlane TrianglePlane(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c);
float TriangleArea(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c);
// The three part areas sum to the whole within 10 square units.
bool IsPointInTriangleByArea(const OstVector_cl& p, const OstVector_cl triangle[3]);
void ProjectBoxOnAxis(const OstVector_cl& axis, const PHOrientedBox& box, float& outMin,
                      float& outMax);
void ProjectTriangleOnAxis(const OstVector_cl triangle[3], const OstVector_cl& axis, float& outMin,
                           float& outMax);

// Lines, segments and intersections.
bool IntersectLinePlane(const OstVector_cl& p, const OstVector_cl& q, const PHPlane& plane,
                        OstVector_cl& out);
// out is written whenever the segment is not parallel; true only within it.
bool IntersectSegmentPlane(const OstVector_cl& p, const OstVector_cl& q, const PHPlane& plane,
                           OstVector_cl& out);
// Up to two crossing points; a segment wholly inside reports the exit beyond
// its end.
bool IntersectSegmentSphere(const OstVector_cl& centre, float radius, const OstVector_cl& p0,
                            const OstVector_cl& p1, int& count, OstVector_cl points[2]);
// The closest points of the two infinite lines; their squared distance.
float ClosestPointsOfLines(const OstVector_cl& p0, const OstVector_cl& p1, const OstVector_cl& q0,
                           const OstVector_cl& q1, OstVector_cl& outA, OstVector_cl& outB);
bool SegmentTriangleBoundsDisjoint(const OstVector_cl& p0, const OstVector_cl& p1,
                                   const OstVector_cl& a, const OstVector_cl& b,
                                   const OstVector_cl& c);
// 0 no hit, 1 hit (point in out), 2 the segment lies in the plane.
int IntersectSegmentTriangle(const OstVector_cl& p0, const OstVector_cl& p1, const OstVector_cl& a,
                             const OstVector_cl& b, const OstVector_cl& c,
                             const OstVector_cl& normal, OstVector_cl& out);
OstVector_cl PerpendicularFromLine(const OstVector_cl& point, const OstVector_cl& origin,
                                   const OstVector_cl& dir);
// Both planes as n.x = d. False for (nearly) parallel planes.
bool IntersectPlanes(const PHPlane& first, const PHPlane& second, OstVector_cl& outPoint,
                     OstVector_cl& outDir);

// Separating-axis overlap tests.
bool OverlapTriangleBox(const OstVector_cl triangle[3], const OstVector_cl& centre,
                        const float half[3], const OstVector_cl axes[3]);
bool OverlapBoxBox(const OstVector_cl& centreA, const OstMatrix3x3_cl& rotationA,
                   const float halfA[3], const OstVector_cl& centreB,
                   const OstMatrix3x3_cl& rotationB, const float halfB[3]);

// Rotations (radians; quaternions x, y, z, w). EulerToMatrix is
// SetRotationFromEuler (baselib/math/BLMath.h) of p, q, r.
OstMatrix3x3_cl EulerToMatrix(float p, float q, float r);
void MatrixToQuaternion(const OstMatrix3x3_cl& m, float q[4]);
OstMatrix3x3_cl QuaternionToMatrix(const float q[4]);
// Not renormalised.
void QuaternionSlerp(const float a[4], const float b[4], float t, float out[4]);
OstMatrix3x3_cl BasisFromDirection(const OstVector_cl& dir, const OstVector_cl& up);

// In the plane; dir of unit length where a point is the result.
float DistanceSquaredToLine2D(const PHVec2& a, const PHVec2& dir, const PHVec2& b);
bool CircleOffsetPoints2D(const PHVec2& linePoint, const PHVec2& dir, const PHVec2& centre,
                          float radius, PHVec2& outP, PHVec2& outQ);
bool IntersectLineCircle2D(const PHVec2& linePoint, const PHVec2& dir, const PHVec2& centre,
                           float radius, PHVec2& outP, PHVec2& outQ, float& outDist);
