/*
 * Keeps a plane as the four numbers of a * x + b * y + c * z = d and answers which side a point
 * lies on, where lines and other planes meet it, and which plane best fits a set of points.
 * GetDistance underlies the side tests and is a true distance only when (a, b, c) has unit length.
 * The three-point setter normalises, while Set, SetVertexNormal and the least-squares fit store
 * the normal unscaled. Transform samples three points, moves them and rebuilds the plane from
 * them.
 */
#include "ostbase71/graphics/math/VPlane.h"

#include "ostbase71/archive/VArchive.h"
#include "ostbase71/graphics/math/VBBox.h"
#include "ostbase71/graphics/math/VMatrix4d.h"
#include "ostbase71/graphics/math/VPolygon.h"

#include <cmath>

namespace {

// The absolute band of Classify.
constexpr double kClassifyBand = 0.1;
// Below this a denominator or determinant counts as zero.
constexpr double kParallel = 0.0001;
// The segment test of GetIntersection treats shorter projections as parallel.
constexpr double kSegmentParallel = 0.1;
constexpr double kSegmentSlack = 0.000001;
constexpr double kPi = 3.1415926536;

// The limits are inclusive and absolute, so the answer depends on the scale of the input.
bool Negligible(double v) {
  return v >= -kParallel && v <= kParallel;
}

// Tells a failed construction, which leaves a zero normal, from a usable one.
bool NearZeroNormal(const VPlane& p) {
  return Negligible(p.a) && Negligible(p.b) && Negligible(p.c);
}

VVertex3d Normal(const VPlane& p) {
  return VVertex3d(p.a, p.b, p.c);
}

}  // namespace

VPlane::VPlane(const VVertex3d& point, const VVertex3d& normal) {
  SetVertexNormal(point, normal);
}

VPlane::VPlane(const VVertex3d& p0, const VVertex3d& p1, const VVertex3d& p2) {
  SetVertex3(p0, p1, p2);
}

VPlane& VPlane::operator=(const VPlane& other) {
  Set(other.a, other.b, other.c, other.d);
  return *this;
}

void VPlane::Set(double na, double nb, double nc, double nd) {
  a = na;
  b = nb;
  c = nc;
  d = nd;
}

// The vertex order picks the front side: (0, 0, 0), (1, 0, 0), (0, 1, 0) give the normal (0, 0,
// 1), and swapping the last two gives (0, 0, -1).
void VPlane::SetVertex3(const VVertex3d& p0, const VVertex3d& p1, const VVertex3d& p2) {
  SetEdge2Vertex(p1 - p0, p2 - p0, p0);
}

// Parallel or zero edges have a zero cross product, which stays zero when normalised, so all four
// plane values become 0.
void VPlane::SetEdge2Vertex(const VVertex3d& e1, const VVertex3d& e2, const VVertex3d& p) {
  VVertex3d n = Cross(e1, e2);
  n.Normalize();
  Set(n.x, n.y, n.z, n.Dot(p));
}

// The normal keeps the length it is given; with length 2, GetDistance returns twice the real
// distance.
void VPlane::SetVertexNormal(const VVertex3d& p, const VVertex3d& normal) {
  Set(normal.x, normal.y, normal.z, p.Dot(normal));
}

void VPlane::GetNormal(VVertex3d& normal) const {
  normal.SetValue(a, b, c);
}

// Positive on the side the normal points to: for the plane 0, 0, 1, 5 a point with z = 7 gives 2.
double VPlane::GetDistance(const VVertex3d& p) const {
  return Dot(p) - d;
}

double VPlane::Dot(const VVertex3d& p) const {
  return a * p.x + b * p.y + c * p.z;
}

void VPlane::Flip() {
  Set(-a, -b, -c, -d);
}

VDIRECTION VPlane::GetDirection() const {
  return Normal(*this).GetDirection();
}

// Treats v as a direction, not a position: the part along the normal is removed and the rest
// normalised, so d plays no part.
void VPlane::MakeCoplanar(VVertex3f& v) const {
  Normal(*this).MakeOrthogonal(v);
}

namespace {

// Grows with the plane's offset, since rounding in the dot product grows with the coordinates: d =
// 500 gives 0.05.
double HalfSpaceTolerance(double d) {
  return std::fabs(d) <= 1.0 ? 0.0001 : 0.0001 * std::fabs(d);
}

}  // namespace

int VPlane::IsInHalfSpace(const VVertex3d& p) const {
  return GetDistance(p) >= -HalfSpaceTolerance(d) ? 1 : 0;
}

// Close to the plane both this and IsInHalfSpace return 1, which SetOrientation reads as
// undecided.
int VPlane::IsOutsideHalfSpace(const VVertex3d& p) const {
  return GetDistance(p) < HalfSpaceTolerance(d) ? 1 : 0;
}

// Turns the plane so that p is on its front side. If p is too close to decide, the plane stays as
// it is and the result is false.
bool VPlane::SetOrientation(const VVertex3d& p) {
  const int in = IsInHalfSpace(p);
  const int out = IsOutsideHalfSpace(p);
  if (in && !out) return true;
  if (!in && out) {
    Flip();
    return true;
  }
  return false;
}

// 0 is in front, 1 behind and 2 within the band; the polygon overload adds 3 for vertices on both
// sides.
int VPlane::Classify(const VVertex3d& p) const {
  const double s = GetDistance(p);
  if (s > kClassifyBand) return 0;
  if (s < -kClassifyBand) return 1;
  return 2;
}

// Vertices inside the band count for neither side, so distances of 0.05, 3 and 7 give 0. A polygon
// without vertices gives 2.
int VPlane::Classify(const VPolygon* polygon) const {
  int front = 0;
  int back = 0;
  const VVertex3d* vertices = polygon->GetVertices();
  for (int i = 0; i < polygon->GetVertexCount(); ++i) {
    const double s = GetDistance(vertices[i]);
    if (s > kClassifyBand) ++front;
    if (s < -kClassifyBand) ++back;
  }
  if (front > 0 && back > 0) return 3;
  if (back > 0) return 1;
  if (front > 0) return 0;
  return 2;
}

// Takes an endless line, so t may be negative; it counts in lengths of direction. For the plane 0,
// 0, 1, 5, origin (0, 0, 1) and direction (0, 0, 2), t = (5 - 1) / 2 = 2. Either output may be
// null.
int VPlane::Intersect(const VVertex3d& origin, const VVertex3d& direction, double* outT,
                      VVertex3d* outPoint) const {
  const double den = Dot(direction);
  if (Negligible(den)) return 0;
  if (!outT && !outPoint) return 1;
  const double t = (d - Dot(origin)) / den;
  if (outT) *outT = t;
  if (outPoint) *outPoint = origin + direction * t;
  return 1;
}

// Cramer's rule in vector form: det is the triple product of the normals and vanishes when they do
// not span space, and outPoint is then left alone. The planes x = 1, y = 2 and z = 3 give det = 1
// and the point (1, 2, 3).
bool VPlane::Intersect(const VPlane& plane1, const VPlane& plane2, VVertex3d& outPoint) const {
  const VVertex3d nA = Normal(*this);
  const VVertex3d nB = Normal(plane1);
  const VVertex3d nC = Normal(plane2);
  const VVertex3d bc = Cross(nB, nC);
  const double det = nA.Dot(bc);
  if (Negligible(det)) return false;
  outPoint = (bc * d + Cross(nC, nA) * plane1.d + Cross(nA, nB) * plane2.d) / det;
  return true;
}

int VPlane::GetIntersection(const VVertex3d& pa, const VVertex3d& pb, VVertex3d& outPoint,
                            double& outT) const {
  // Equals the distance of pa minus that of pb, so distances of 3 and -1 give t = 3 / 4 = 0.75,
  // measured from pa.
  const double den = Dot(pa - pb);
  if (std::fabs(den) < kSegmentParallel) return 0;
  double t = (Dot(pa) - d) / den;
  // Stored before the range test, so a miss beyond an end still reports its t; the parallel return
  // above leaves outT unwritten.
  outT = t;
  if (t < -kSegmentSlack || t > 1.0 + kSegmentSlack) return 0;
  // A t accepted through the slack is pulled back to the nearer end, which keeps outPoint on the
  // segment.
  if (t < 0.0) t = 0.0;
  if (t > 1.0) t = 1.0;
  outT = t;
  outPoint = pa + (pb - pa) * t;
  return 1;
}

// Lands on the plane only for a unit normal, because the normal's length enters both s and the
// step.
void VPlane::ProjectVertex(VVertex3d& p) const {
  const double s = GetDistance(p);
  p = p - Normal(*this) * s;
}

// Solves one coordinate of p1 and p3 by dividing by the first normal component that is large
// enough. The plane 0, 0, 1, 5 gives p1 = (1, 1, 5), p3 = (2, 2, 5) and p2 = (2, 0, 5). With a
// near-zero normal p2 is not written.
void VPlane::GetPoints(VVertex3d& p1, VVertex3d& p2, VVertex3d& p3) const {
  p1.SetValue(1.0, 1.0, 1.0);
  p3.SetValue(2.0, 2.0, 2.0);
  if (std::fabs(a) > kParallel) {
    p1.x = (d - b * p1.y - c * p1.z) / a;
    p3.x = (d - b * p3.y - c * p3.z) / a;
  } else if (std::fabs(b) > kParallel) {
    p1.y = (d - a * p1.x - c * p1.z) / b;
    p3.y = (d - a * p3.x - c * p3.z) / b;
  } else if (std::fabs(c) > kParallel) {
    p1.z = (d - a * p1.x - b * p1.y) / c;
    p3.z = (d - a * p3.x - b * p3.y) / c;
  } else {
    return;
  }
  // This order of factors makes p1, p2, p3 wind so that SetVertex3 gets the same facing back.
  p2 = p1 + Cross(p3 - p1, Normal(*this));
}

void VPlane::Transform(const VMatrix4d& m) {
  VVertex3d local[3];
  GetPoints(local[0], local[1], local[2]);
  VVertex3d world[3];
  for (int i = 0; i < 3; ++i) m.Transform(local[i], world[i], 1);
  SetVertex3(world[0], world[1], world[2]);
}

// Orthogonal regression goes first and least squares is the fallback. Three collinear points fail
// both, as each takes the exact plane for a count of 3.
bool VPlane::CalcBestFit(int count, const VVertex3d* points) {
  if (CalcBestFitOrthogonalRegression(count, points)) return true;
  return CalcBestFitLeastSquare(count, points);
}

namespace {

// The smallest root of the characteristic polynomial of the symmetric
// scatter matrix s (xx, yy, zz, xy, xz, yz), by the trigonometric and
// hyperbolic forms of the cubic's roots.
double SmallestEigenvalue(const double s[6]) {
  const double sxx = s[0], syy = s[1], szz = s[2], sxy = s[3], sxz = s[4], syz = s[5];
  const double A = -(sxx + syy + szz);
  const double B = sxx * syy + sxx * szz + syy * szz - sxy * sxy - sxz * sxz - syz * syz;
  const double det =
      sxx * (syy * szz - syz * syz) - sxy * (sxy * szz - syz * sxz) + sxz * (sxy * syz - syy * sxz);
  const double C = -det;
  // Substituting lambda = y - A / 3 turns the cubic into y^3 + 3 * P * y + 2 * Q = 0; the sign of
  // P^3 + Q^2 separates three real roots from one.
  const double P = (3.0 * B - A * A) / 9.0;
  const double Q = A * A * A / 27.0 - A * B / 6.0 + C / 2.0;
  const double sgn = Q > 0.0 ? 1.0 : -1.0;
  double roots[3];
  int numRoots = 1;
  // With P near zero only y^3 = -2 * Q remains, and the division by m * m * m below would break
  // down.
  if (Negligible(P)) {
    roots[0] = Negligible(Q) ? 0.0 : -sgn * std::cbrt(2.0 * std::fabs(Q));
  } else {
    // Giving m the sign of Q keeps x from being negative.
    const double m = sgn * std::sqrt(std::fabs(P));
    const double x = Q / (m * m * m);
    if (P < 0.0 && P * P * P + Q * Q <= 0.0) {
      // Rounding can put x a hair outside [-1, 1] for a double root.
      const double phi = std::acos(x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : x));
      // For sxx = syy = 2 and the rest 0: P = -4/9, Q = 8/27, m = 2/3 and x = 1, so the roots are
      // -4/3, 2/3 and 2/3. Adding 4/3 gives 0, 2 and 2, and 0 is returned.
      roots[0] = -2.0 * m * std::cos(phi / 3.0);
      roots[1] = 2.0 * m * std::cos((kPi - phi) / 3.0);
      roots[2] = 2.0 * m * std::cos((kPi + phi) / 3.0);
      numRoots = 3;
    } else if (P < 0.0) {
      roots[0] = -2.0 * m * std::cosh(std::log(x + std::sqrt(std::fabs(x * x - 1.0))) / 3.0);
    } else {
      roots[0] = -2.0 * m * std::sinh(std::log(x + std::sqrt(x * x + 1.0)) / 3.0);
    }
  }
  double lambda = roots[0] - A / 3.0;
  for (int i = 1; i < numRoots; ++i) {
    const double candidate = roots[i] - A / 3.0;
    if (candidate < lambda) lambda = candidate;
  }
  return Negligible(lambda) ? 0.0 : lambda;
}

// A null vector of m (3x3, row-major) by Gauss-Jordan elimination with
// partial pivoting; free components are 1.
VVertex3d NullVector(double m[3][3]) {
  int pivotRowOfColumn[3] = {-1, -1, -1};
  bool rowUsed[3] = {false, false, false};
  for (int col = 0; col < 3; ++col) {
    int pivot = -1;
    // A column with no unused entry above this gets no pivot and stays free.
    double best = kParallel;
    for (int row = 0; row < 3; ++row) {
      if (rowUsed[row]) continue;
      const double magnitude = std::fabs(m[row][col]);
      if (magnitude > best) {
        best = magnitude;
        pivot = row;
      }
    }
    if (pivot < 0) continue;
    const double inverse = 1.0 / m[pivot][col];
    m[pivot][col] = 1.0;
    for (int k = col + 1; k < 3; ++k) m[pivot][k] *= inverse;
    for (int row = 0; row < 3; ++row) {
      if (row == pivot) continue;
      const double factor = m[row][col];
      for (int k = col + 1; k < 3; ++k) m[row][k] -= factor * m[pivot][k];
      m[row][col] = 0.0;
    }
    rowUsed[pivot] = true;
    pivotRowOfColumn[col] = pivot;
  }
  double v[3] = {1.0, 1.0, 1.0};
  for (int col = 0; col < 3; ++col) {
    const int row = pivotRowOfColumn[col];
    if (row < 0) continue;
    double sum = 0.0;
    // Other pivot columns hold 0 in this row, so only the free components, all 1, contribute. The
    // diagonal 2, 2, 0 gives (0, 0, 1); three pivots give the zero vector, which the caller
    // reports as failure.
    for (int k = col + 1; k < 3; ++k) sum += m[row][k];
    v[col] = -sum;
  }
  return VVertex3d(v[0], v[1], v[2]);
}

}  // namespace

bool VPlane::CalcBestFitOrthogonalRegression(int count, const VVertex3d* points) {
  // No points have no centroid: refuse rather than divide by zero.
  if (count < 1 || !points) return false;
  if (count == 3) {
    SetVertex3(points[0], points[1], points[2]);
    return !NearZeroNormal(*this);
  }
  VVertex3d centroid;
  for (int i = 0; i < count; ++i) centroid += points[i];
  centroid = centroid * (1.0 / count);
  double s[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  for (int i = 0; i < count; ++i) {
    // The best plane passes through the centroid, so only offsets from it matter for the normal.
    const VVertex3d p = points[i] - centroid;
    s[0] += p.x * p.x;
    s[1] += p.y * p.y;
    s[2] += p.z * p.z;
    s[3] += p.x * p.y;
    s[4] += p.x * p.z;
    s[5] += p.y * p.z;
  }
  // The points spread least along the eigenvector of the smallest eigenvalue, which is therefore
  // the normal. Its sign does not follow the order of the points.
  const double lambda = SmallestEigenvalue(s);
  double m[3][3] = {
      {s[0] - lambda, s[3], s[4]}, {s[3], s[1] - lambda, s[5]}, {s[4], s[5], s[2] - lambda}};
  VVertex3d n = NullVector(m);
  n.Normalize();
  Set(n.x, n.y, n.z, n.Dot(centroid));
  return !NearZeroNormal(*this);
}

bool VPlane::CalcBestFitLeastSquare(int count, const VVertex3d* points) {
  if (count < 1 || !points) return false;
  if (count == 3) {
    SetVertex3(points[0], points[1], points[2]);
    return !NearZeroNormal(*this);
  }
  VBBox box;
  for (int i = 0; i < count; ++i) box.Add(points[i]);
  double extent[3];
  for (int axis = 0; axis < 3; ++axis) extent[axis] = std::fabs(box.vMax[axis] - box.vMin[axis]);
  // w becomes the axis of least extent, so the plane can be written as a function of the other
  // two. Extents 10, 1, 8 give w = 1, u = 0, v = 2.
  int w = 2;
  if (extent[0] < extent[2]) w = 0;
  if (extent[1] < extent[w]) w = 1;
  const int u = w == 0 ? 1 : 0;
  const int v = w == 2 ? 1 : 2;
  double su = 0, sv = 0, sw = 0, suu = 0, svv = 0, suv = 0, suw = 0, svw = 0;
  for (int i = 0; i < count; ++i) {
    const double pu = points[i][u], pv = points[i][v], pw = points[i][w];
    su += pu;
    sv += pv;
    sw += pw;
    suu += pu * pu;
    svv += pv * pv;
    suv += pu * pv;
    suw += pu * pw;
    svw += pv * pw;
  }
  const double n = count;
  auto det3 = [](double a11, double a12, double a13, double a21, double a22, double a23, double a31,
                 double a32, double a33) {
    return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) +
           a13 * (a21 * a32 - a22 * a31);
  };
  // Normal equations of w = alpha * u + beta * v + gamma, solved by Cramer's rule. They are
  // singular when the points line up in the u, v projection, as one or two points do.
  const double det = det3(suu, suv, su, suv, svv, sv, su, sv, n);
  if (Negligible(det)) return false;
  const double alpha = det3(suw, suv, su, svw, svv, sv, sw, sv, n) / det;
  const double beta = det3(suu, suw, su, suv, svw, sv, su, sw, n) / det;
  const double gamma = det3(suu, suv, suw, suv, svv, svw, su, sv, sw) / det;
  double normal[3];
  normal[u] = alpha;
  normal[v] = beta;
  normal[w] = -1.0;
  // The fit rearranged to alpha * u + beta * v - w = -gamma; the normal's length is at least 1,
  // not exactly 1.
  Set(normal[0], normal[1], normal[2], -gamma);
  return true;
}

// Both branches must keep the same order of values, or stored planes read back scrambled.
void VPlane::SerializeX(VArchive& ar) {
  if (ar.IsSaving()) {
    ar << a << b << c << d;
  } else {
    ar >> a >> b >> c >> d;
  }
}

// The archive's mode, not the operator, decides between reading and writing, as all four operators
// call SerializeX. The pointer forms handle the plane pointed to and need a valid pointer.
VArchive& operator<<(VArchive& ar, VPlane& plane) {
  plane.SerializeX(ar);
  return ar;
}

VArchive& operator<<(VArchive& ar, VPlane* plane) {
  plane->SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, VPlane& plane) {
  plane.SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, VPlane* plane) {
  plane->SerializeX(ar);
  return ar;
}
