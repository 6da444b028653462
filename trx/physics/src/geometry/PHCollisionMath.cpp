/*
 * Answers the geometric questions of collision detection: tolerant comparisons, plane and triangle
 * measures, intersections of lines and segments, overlap of boxes and triangles, conversions
 * between rotations, and circles in two dimensions. The functions keep no state and hand results
 * back by return value or out parameter. A plane built here is a normal and a d for which normal ·
 * p + d is zero at its points. The overlap tests for oriented boxes look for one axis on which the
 * two shapes' intervals stand apart; the segment tests solve for a parameter t that runs from 0 at
 * the first end to 1 at the second.
 */
#include "physics/geometry/PHCollisionMath.h"

#include "baselib/math/BLMath.h"

#include "physics/PHObject.h"
#include "physics/PHQuaternion.h"

#include <algorithm>
#include <cmath>

namespace {

float Length(const OstVector_cl& v) {
  return std::sqrt(v.Dot(v));
}

// A vector of no length comes back unchanged instead of being divided by zero, so callers cannot
// count on a unit result.
OstVector_cl Unit(const OstVector_cl& v) {
  const float length = Length(v);
  return length > 0.0f ? v * (1.0f / length) : v;
}

// Intervals that merely touch are not apart, so shapes in contact count as overlapping.
bool IntervalsApart(float aMin, float aMax, float bMin, float bMax) {
  return aMax < bMin || bMax < aMin;
}

}  // namespace

bool NearlyEqual(float a, float b) {
  return IsWithin(a, b, kPHEqualTolerance);
}

// Both bounds are exclusive: with a tolerance of 0 not even equal values pass, and NaN fails as
// well.
bool IsWithin(float a, float b, float tolerance) {
  return b - tolerance < a && a < b + tolerance;
}

bool VectorsNearlyEqual(const OstVector_cl& p, const OstVector_cl& q) {
  return VectorsWithin(p, q, kPHEqualTolerance);
}

bool VectorsWithin(const OstVector_cl& p, const OstVector_cl& q, float tolerance) {
  return IsWithin(p.x, q.x, tolerance) && IsWithin(p.y, q.y, tolerance) &&
         IsWithin(p.z, q.z, tolerance);
}

float Max2(float a, float b) {
  return a > b ? a : b;
}
float Min3(float a, float b, float c) {
  return std::min(a, std::min(b, c));
}
float Max3(float a, float b, float c) {
  return std::max(a, std::max(b, c));
}

bool IsPointInExpandedBox(const OstVector_cl& p, const OstVector_cl& lo, const OstVector_cl& hi,
                          float margin) {
  return p.x >= lo.x - margin && p.x <= hi.x + margin && p.y >= lo.y - margin &&
         p.y <= hi.y + margin && p.z >= lo.z - margin && p.z <= hi.z + margin;
}

// Boxes that share just a face, an edge or a corner still overlap, because the comparisons are
// strict.
bool OverlapBounds(const OstVector_cl& aMin, const OstVector_cl& aMax, const OstVector_cl& bMin,
                   const OstVector_cl& bMax) {
  if (aMax.x < bMin.x || aMax.y < bMin.y || aMax.z < bMin.z) return false;
  if (bMax.x < aMin.x || bMax.y < aMin.y || bMax.z < aMin.z) return false;
  return true;
}

void BoundsOfTriangle(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c,
                      OstVector_cl& outMin, OstVector_cl& outMax) {
  outMin = OstVector_cl(Min3(a.x, b.x, c.x), Min3(a.y, b.y, c.y), Min3(a.z, b.z, c.z));
  outMax = OstVector_cl(Max3(a.x, b.x, c.x), Max3(a.y, b.y, c.y), Max3(a.z, b.z, c.z));
}

// One object with the no-response mode is enough to forbid a response; a null object forbids
// nothing.
bool AllowsContactResponse(const PHObject* first, const PHObject* second) {
  if (first && (first->GetCollisionMode() & PHCollision::kNoResponse)) return false;
  if (second && (second->GetCollisionMode() & PHCollision::kNoResponse)) return false;
  return true;
}

// The minus sign makes the plane's own points measure 0. Normal (0, 0, 1) through (0, 0, 5) gives
// d = -5, and a point at height 7 then measures 2.
PHPlane PlaneFromPointNormal(const OstVector_cl& point, const OstVector_cl& normal) {
  PHPlane plane;
  plane.normal = normal;
  plane.d = -normal.Dot(point);
  return plane;
}

bool IsPointAbovePlane(const PHPlane& plane, const OstVector_cl& p) {
  return plane.normal.Dot(p) + plane.d > 0.0f;
}

// The sign tells the side. The value is a true distance only for a normal of unit length;
// otherwise it is scaled by the normal's length.
float PlaneDistance(const OstVector_cl& p, const PHPlane& plane) {
  return plane.normal.Dot(p) + plane.d;
}

// On a vector of no length it returns false and leaves out as it was, so the caller must have a
// value of its own for that case.
bool NormalizeInto(const OstVector_cl& v, OstVector_cl& out) {
  const float length = Length(v);
  if (length == 0.0f) return false;
  out = v * (1.0f / length);
  return true;
}

// The normal follows the winding: (0,0,0), (1,0,0), (0,1,0) give (0, 0, 1), and swapping two
// corners turns it round.
bool TriangleNormal(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c,
                    OstVector_cl& out) {
  return NormalizeInto((c - b).Cross(a - b), out);
}

PHPlane TrianglePlane(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c) {
  PHPlane plane;
  // A triangle without area gets a zero normal, which makes d zero too, so each point measures 0
  // against this plane and none lies above it.
  if (!TriangleNormal(a, b, c, plane.normal)) plane.normal = OstVector_cl();
  plane.d = -plane.normal.Dot(a);
  return plane;
}

// Heron's formula on the side lengths. Sides 3, 4 and 5 give s = 6 and a product of 6 * 3 * 2 * 1
// = 36, so the area is 6.
float TriangleArea(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c) {
  const float l1 = Length(a - b), l2 = Length(b - c), l3 = Length(c - a);
  const float s = (l1 + l2 + l3) * 0.5f;
  // Rounding can make a flat triangle's product slightly negative.
  const float product = s * (s - l1) * (s - l2) * (s - l3);
  return product > 0.0f ? std::sqrt(product) : 0.0f;
}

// The three triangles between p and the edges together have the area of t when p lies in it, and
// more when p lies outside or off its plane. The tolerance of 10 is an area and does not scale
// with the triangle, so it is looser for small triangles.
bool IsPointInTriangleByArea(const OstVector_cl& p, const OstVector_cl t[3]) {
  const float parts =
      TriangleArea(p, t[0], t[1]) + TriangleArea(p, t[1], t[2]) + TriangleArea(p, t[2], t[0]);
  return std::fabs(parts - TriangleArea(t[0], t[1], t[2])) <= 10.0f;
}

void ProjectBoxOnAxis(const OstVector_cl& axis, const PHOrientedBox& box, float& outMin,
                      float& outMax) {
  const float c = axis.Dot(box.centre);
  float r = 0.0f;
  // Each half size adds its share along the axis. An unturned box with centre x = 5 and half sizes
  // 2, 1, 1 covers 3 to 7 on the x axis. The axis need not have unit length as long as the other
  // shape is projected on the same one.
  for (int k = 0; k < 3; ++k) r += std::fabs(axis.Dot(box.axes[k])) * box.half[k];
  outMin = c - r;
  outMax = c + r;
}

void ProjectTriangleOnAxis(const OstVector_cl t[3], const OstVector_cl& axis, float& outMin,
                           float& outMax) {
  const float a = axis.Dot(t[0]), b = axis.Dot(t[1]), c = axis.Dot(t[2]);
  outMin = Min3(a, b, c);
  outMax = Max3(a, b, c);
}

// Treats p and q as points of an endless line, so the result may lie beyond either. The tolerance
// is compared with a value that grows with the distance from p to q, so two points very close
// together can be refused like a parallel line.
bool IntersectLinePlane(const OstVector_cl& p, const OstVector_cl& q, const PHPlane& plane,
                        OstVector_cl& out) {
  const float e = plane.normal.Dot(q - p);
  if (std::fabs(e) < kPHParallelTolerance) return false;
  const float t = -(plane.normal.Dot(p) + plane.d) / e;
  out = p + (q - p) * t;
  return true;
}

bool IntersectSegmentPlane(const OstVector_cl& p, const OstVector_cl& q, const PHPlane& plane,
                           OstVector_cl& out) {
  const float e = plane.normal.Dot(q - p);
  if (std::fabs(e) < kPHParallelTolerance) return false;
  const float t = -(plane.normal.Dot(p) + plane.d) / e;
  // The point is written even when t falls outside the segment, so out counts only if the function
  // returns true. From height 0 to 10 against a plane at height 5, t is 0.5.
  out = p + (q - p) * t;
  return t >= 0.0f && t <= 1.0f;
}

bool IntersectSegmentSphere(const OstVector_cl& centre, float radius, const OstVector_cl& p0,
                            const OstVector_cl& p1, int& count, OstVector_cl points[2]) {
  const OstVector_cl d = p1 - p0, f = p0 - centre;
  // Sets up k1 t² + 2 k2 t + k3 = 0 for the points at the sphere's radius. For radius 1 at the
  // origin and a segment from x = -2 to x = 2, k1 = 16, k2 = -8 and k3 = 3; the discriminant is 16
  // and t is 0.25 and 0.75, which are x = -1 and x = 1.
  const float k1 = d.Dot(d), k2 = f.Dot(d), k3 = f.Dot(f) - radius * radius;
  const float disc = k2 * k2 - k1 * k3;
  count = 0;
  // A segment of no length meets the sphere nowhere (k1 divides below).
  if (disc < 0.0f || k1 == 0.0f) return false;
  if (disc == 0.0f) {
    const float t = -k2 / k1;
    if (t < 0.0f || t > 1.0f) return false;
    points[0] = p0 + d * t;
    count = 1;
    return true;
  }
  const float root = std::sqrt(disc);
  const float t1 = (-k2 - root) / k1, t2 = (root - k2) / k1;
  if (t1 > 1.0f || t2 < 0.0f) return false;
  if (t1 >= 0.0f) {
    points[0] = p0 + d * t1;
    count = 1;
    // The point where the segment enters comes first; the leaving point is added only if the
    // segment reaches that far.
    if (t2 <= 1.0f) points[count++] = p0 + d * t2;
  } else {
    points[0] = p0 + d * t2;
    count = 1;
  }
  return true;
}

// Works on endless lines: s and t are not limited to 0 to 1, so the points may lie outside the
// given pairs. Returns the squared distance. For the x axis and a line through (0, 1, 5) and (0,
// 2, 5), t is -1, the second point is (0, 0, 5) and the result is 25.
float ClosestPointsOfLines(const OstVector_cl& p0, const OstVector_cl& p1, const OstVector_cl& q0,
                           const OstVector_cl& q1, OstVector_cl& outA, OstVector_cl& outB) {
  const OstVector_cl d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const float a = d1.Dot(d1), b = d1.Dot(d2), c = d2.Dot(d2), e = d1.Dot(r), f = d2.Dot(r);
  const float denominator = a * c - b * b;
  float s = 0.0f, t = 0.0f;
  if (denominator < kPHParallelTolerance) {
    // Parallel lines: any point of the first will do; a segment of no
    // length divides by nothing.
    if (b > c)
      t = b != 0.0f ? e / b : 0.0f;
    else
      t = c != 0.0f ? f / c : 0.0f;
  } else {
    s = (b * f - c * e) / denominator;
    t = (a * f - b * e) / denominator;
  }
  outA = p0 + d1 * s;
  outB = q0 + d2 * t;
  const OstVector_cl gap = outA - outB;
  return gap.Dot(gap);
}

bool SegmentTriangleBoundsDisjoint(const OstVector_cl& p0, const OstVector_cl& p1,
                                   const OstVector_cl& a, const OstVector_cl& b,
                                   const OstVector_cl& c) {
  if (std::max(p0.z, p1.z) < Min3(a.z, b.z, c.z) || std::min(p0.z, p1.z) > Max3(a.z, b.z, c.z))
    return true;
  if (std::max(p0.x, p1.x) < Min3(a.x, b.x, c.x) || std::min(p0.x, p1.x) > Max3(a.x, b.x, c.x))
    return true;
  return std::max(p0.y, p1.y) < Min3(a.y, b.y, c.y) || std::min(p0.y, p1.y) > Max3(a.y, b.y, c.y);
}

// Returns 0 for a miss, 1 for a hit and 2 when the segment lies in the triangle's plane. For 2
// only the bounds have been compared and out is not written. A miss found after the plane was
// crossed has already written out, so only a result of 1 makes the point valid.
int IntersectSegmentTriangle(const OstVector_cl& p0, const OstVector_cl& p1, const OstVector_cl& a,
                             const OstVector_cl& b, const OstVector_cl& c,
                             const OstVector_cl& normal, OstVector_cl& out) {
  if (SegmentTriangleBoundsDisjoint(p0, p1, a, b, c)) return 0;
  const OstVector_cl d = p1 - p0;
  const float u = normal.Dot(d), h = normal.Dot(p0 - a);
  if (u == 0.0f) return h == 0.0f ? 2 : 0;
  const float t = -h / u;
  if (t < 0.0f || t > 1.0f) return 0;
  const OstVector_cl x = p0 + d * t;
  out = x;
  const OstVector_cl e1 = b - a, e2 = c - a, w = x - a;
  const float i = e1.Dot(e2), j = e2.Dot(e2), k = e1.Dot(e1);
  const float l = i * i - j * k;
  // This vanishes when the two edges are parallel or one has no length; such a triangle has no
  // inside to hit.
  if (l == 0.0f) return 0;
  // s and r express the crossing point as a + s * e1 + r * e2. It is inside when neither is
  // negative and their sum is at most 1; the margin keeps points on an edge from being lost to
  // rounding.
  const float s = (i * e2.Dot(w) - j * e1.Dot(w)) / l;
  const float r = (i * e1.Dot(w) - k * e2.Dot(w)) / l;
  const float margin = kPHEqualTolerance;
  if (s < -margin || s > 1.0f + margin || r < -margin || s + r > 1.0f + margin) return 0;
  return 1;
}

// The result points from the line to the point. Dividing by dd lets dir have any length; a dir of
// no length leaves the vector from origin to point.
OstVector_cl PerpendicularFromLine(const OstVector_cl& point, const OstVector_cl& origin,
                                   const OstVector_cl& dir) {
  const OstVector_cl w = point - origin;
  const float dd = dir.Dot(dir);
  if (dd == 0.0f) return w;
  return w - dir * (w.Dot(dir) / dd);
}

bool IntersectPlanes(const PHPlane& first, const PHPlane& second, OstVector_cl& outPoint,
                     OstVector_cl& outDir) {
  const OstVector_cl& n = first.normal;
  const OstVector_cl& m = second.normal;
  const float c = n.Dot(m), nn = n.Dot(n), mm = m.Dot(m);
  // Equals the squared length of the normals' cross product, so it goes to zero as the planes
  // become parallel. For unit normals the limit below turns away planes less than about 0.001
  // radians apart.
  const float det = nn * mm - c * c;
  if (std::fabs(det) < 0.000001f) return false;
  outPoint = n * ((mm * first.d - c * second.d) / det) + m * ((nn * second.d - c * first.d) / det);
  outDir = n.Cross(m);
  return true;
}

// Tests 13 axes: the triangle's normal, the box's three axes and the nine cross products of a
// triangle edge with a box axis. The box's axes must have unit length, since the half sizes are
// used along them unscaled. Finding no separating axis means the shapes overlap.
bool OverlapTriangleBox(const OstVector_cl t[3], const OstVector_cl& centre, const float half[3],
                        const OstVector_cl axes[3]) {
  PHOrientedBox box;
  box.centre = centre;
  for (int k = 0; k < 3; ++k) {
    box.axes[k] = axes[k];
    box.half[k] = half[k];
  }
  const OstVector_cl e[3] = {t[1] - t[0], t[2] - t[0], t[2] - t[1]};
  float boxMin, boxMax, triMin, triMax;
  const OstVector_cl n = e[0].Cross(e[1]);
  const float value = n.Dot(t[0]);
  ProjectBoxOnAxis(n, box, boxMin, boxMax);
  if (boxMax < value || value < boxMin) return false;
  for (int k = 0; k < 3; ++k) {
    const float c = axes[k].Dot(centre);
    ProjectTriangleOnAxis(t, axes[k], triMin, triMax);
    if (IntervalsApart(c - half[k], c + half[k], triMin, triMax)) return false;
  }
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) {
      const OstVector_cl axis = e[i].Cross(axes[k]);
      // An edge parallel to a box axis gives a zero axis, on which both intervals shrink to 0 and
      // nothing can be told apart.
      if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) continue;
      ProjectBoxOnAxis(axis, box, boxMin, boxMax);
      ProjectTriangleOnAxis(t, axis, triMin, triMax);
      if (IntervalsApart(boxMin, boxMax, triMin, triMax)) return false;
    }
  }
  return true;
}

// Expresses box B in the axes of box A and then tries 15 axes: three of A, three of B and nine
// cross products. Two unturned boxes with half sizes of 1 and centres 3 apart on x separate at
// once, since 3 > 1 + 1.
bool OverlapBoxBox(const OstVector_cl& centreA, const OstMatrix3x3_cl& rotationA,
                   const float halfA[3], const OstVector_cl& centreB,
                   const OstMatrix3x3_cl& rotationB, const float halfB[3]) {
  OstVector_cl a[3], b[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = rotationA.GetColumn(i);
    b[i] = rotationB.GetColumn(i);
  }
  const OstVector_cl gap = centreB - centreA;
  float r[3][3], absR[3][3], t[3];
  for (int i = 0; i < 3; ++i) {
    t[i] = gap.Dot(a[i]);
    for (int j = 0; j < 3; ++j) {
      r[i][j] = a[i].Dot(b[j]);
      absR[i][j] = std::fabs(r[i][j]);
    }
  }
  for (int i = 0; i < 3; ++i) {
    const float rb = halfB[0] * absR[i][0] + halfB[1] * absR[i][1] + halfB[2] * absR[i][2];
    if (std::fabs(t[i]) > halfA[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = halfA[0] * absR[0][j] + halfA[1] * absR[1][j] + halfA[2] * absR[2][j];
    if (std::fabs(gap.Dot(b[j])) > ra + halfB[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = halfA[i1] * absR[i2][j] + halfA[i2] * absR[i1][j];
      const float rb = halfB[j1] * absR[i][j2] + halfB[j2] * absR[i][j1];
      // The distance and both reaches along a[i] x b[j] are built from the dot products already at
      // hand, so the cross product itself is never formed.
      const float distance = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
      if (distance > ra + rb) return false;
    }
  }
  return true;
}

OstMatrix3x3_cl EulerToMatrix(float p, float q, float r) {
  OstMatrix3x3_cl m;
  SetRotationFromEuler(m.m, p, q, r);
  return m;
}

// The quaternion is stored as x, y, z, w and the matrix is read row by row. With a positive trace
// w is large enough to divide by: the identity has trace 3, so s is 2 and w is 1.
void MatrixToQuaternion(const OstMatrix3x3_cl& matrix, float q[4]) {
  const float* m = matrix.m;
  const float trace = m[0] + m[4] + m[8];
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f);
    q[3] = s * 0.5f;
    s = 0.5f / s;
    q[0] = (m[7] - m[5]) * s;
    q[1] = (m[2] - m[6]) * s;
    q[2] = (m[3] - m[1]) * s;
    return;
  }
  // Starting from the largest diagonal element keeps the square root well away from zero. A half
  // turn about x has the diagonal 1, -1, -1; i is 0, s is 2 and the result is (1, 0, 0, 0).
  int i = m[4] > m[0] ? 1 : 0;
  if (m[8] > m[i * 4]) i = 2;
  const int j = (i + 1) % 3, k = (j + 1) % 3;
  const auto at = [m](int row, int column) { return m[row * 3 + column]; };
  float s = std::sqrt(at(i, i) - at(j, j) - at(k, k) + 1.0f);
  // NaN (a matrix that is no rotation) takes the same way as a vanishing s.
  if (!(s >= 0.0001f)) {
    q[0] = q[1] = q[2] = 0.0f;
    q[3] = 1.0f;
    return;
  }
  q[i] = s * 0.5f;
  s = 0.5f / s;
  q[3] = (at(k, j) - at(j, k)) * s;
  q[j] = (at(j, i) + at(i, j)) * s;
  q[k] = (at(k, i) + at(i, k)) * s;
}

OstMatrix3x3_cl QuaternionToMatrix(const float q[4]) {
  return PHQuaternionToMatrix(q);
}

void QuaternionSlerp(const float a[4], const float b[4], float t, float out[4]) {
  float bb[4] = {b[0], b[1], b[2], b[3]};
  float cosine = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
  // A quaternion and its negative are the same rotation, so flipping b here makes the blend take
  // the shorter way round.
  if (cosine < 0.0f) {
    cosine = -cosine;
    for (float& v : bb) v = -v;
  }
  float wa = 1.0f - t, wb = t;
  // For nearly equal rotations the sine goes to zero, so the plain linear weights stay in use.
  // Otherwise, at t = 0.5 and an angle of 90 degrees, both weights are about 0.707.
  if (1.0f - cosine > 0.0001f) {
    const float angle = std::acos(std::min(cosine, 1.0f));
    const float s = std::sin(angle);
    wa = std::sin((1.0f - t) * angle) / s;
    wb = std::sin(t * angle) / s;
  }
  for (int i = 0; i < 4; ++i) out[i] = wa * a[i] + wb * bb[i];
}

// Column 0 is the direction, column 1 is perpendicular to it and to up, and column 2 completes the
// right-handed set. Direction (1, 0, 0) with up (0, 0, 1) gives the identity. Up must not be
// parallel to the direction, or columns 1 and 2 become zero.
OstMatrix3x3_cl BasisFromDirection(const OstVector_cl& dir, const OstVector_cl& up) {
  const OstVector_cl x = Unit(dir);
  const OstVector_cl y = Unit(up.Cross(x));
  const OstVector_cl z = x.Cross(y);
  OstMatrix3x3_cl m;
  m.SetColumn(0, x);
  m.SetColumn(1, y);
  m.SetColumn(2, z);
  return m;
}

float DistanceSquaredToLine2D(const PHVec2& a, const PHVec2& dir, const PHVec2& b) {
  const float wx = b.x - a.x, wy = b.y - a.y;
  const float dd = dir.x * dir.x + dir.y * dir.y;
  // A direction of no length leaves this at 0, and the result is then the squared distance to
  // point a.
  const float along = dd > 0.0f ? (wx * dir.x + wy * dir.y) / dd : 0.0f;
  const float px = wx - along * dir.x, py = wy - along * dir.y;
  return px * px + py * py;
}

// Gives the two ends of the diameter at right angles to dir, provided the line passes through the
// circle; a tangent does not count. Dir must have unit length for the points to lie on the circle.
bool CircleOffsetPoints2D(const PHVec2& linePoint, const PHVec2& dir, const PHVec2& centre,
                          float radius, PHVec2& outP, PHVec2& outQ) {
  if (!(DistanceSquaredToLine2D(linePoint, dir, centre) < radius * radius)) return false;
  const float px = -dir.y, py = dir.x;
  outP = {centre.x + radius * px, centre.y + radius * py};
  outQ = {centre.x - radius * px, centre.y - radius * py};
  return true;
}

bool IntersectLineCircle2D(const PHVec2& linePoint, const PHVec2& dir, const PHVec2& centre,
                           float radius, PHVec2& outP, PHVec2& outQ, float& outDist) {
  const float dist2 = DistanceSquaredToLine2D(linePoint, dir, centre);
  if (!(dist2 < radius * radius)) return false;
  // h is half the chord, so the two points start that far behind and ahead of the centre along
  // dir, which must have unit length, and are then moved sideways onto the line.
  const float h = std::sqrt(radius * radius - dist2), dist = std::sqrt(dist2);
  outP = {centre.x - h * dir.x, centre.y - h * dir.y};
  outQ = {centre.x + h * dir.x, centre.y + h * dir.y};
  const float wx = centre.x - linePoint.x, wy = centre.y - linePoint.y;
  // Picks the perpendicular that leads from the centre to the line. For the x axis and a circle of
  // radius 5 at (5, 3), dist is 3, h is 4 and perp is (0, -1), so the points are (1, 0) and (9,
  // 0).
  PHVec2 perp = wx * dir.y > wy * dir.x ? PHVec2{-dir.y, dir.x} : PHVec2{dir.y, -dir.x};
  outP.x += dist * perp.x;
  outP.y += dist * perp.y;
  outQ.x += dist * perp.x;
  outQ.y += dist * perp.y;
  outDist = dist;
  return true;
}
