// The polar decomposition of Shoemake (Graphics Gems IV, "Polar Matrix
// Decomposition") on a single-precision 4x4 matrix of column vectors, kept
// to the published steps and constants so that results match the reference
// bit for bit in the usual cases.
#include "ostbase71/graphics/math/VAffineParts.h"

#include "ostbase71/graphics/math/VMatrix4d.h"

#include <cmath>

namespace {

using HMatrix = float[4][4];
enum { X = 0, Y = 1, Z = 2, W = 3 };

constexpr double kTolerance = 1.0e-6;
constexpr double kSqrtHalf = 0.7071067811865475244;

struct Quat {
  float x, y, z, w;
};

void Identity4(HMatrix m) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
}

// QuatFromMatrix reads a[W][W], so a matrix filled only in its 3x3 part needs this before the
// conversion.
void Pad(HMatrix a) {
  a[W][X] = a[X][W] = a[W][Y] = a[Y][W] = a[W][Z] = a[Z][W] = 0.0f;
  a[W][W] = 1.0f;
}

// at must not be a, since entries are written while others are still to be read.
void Transpose3(HMatrix at, const HMatrix a) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) at[i][j] = a[j][i];
}

// ab = a * b (3x3), padded.
void Multiply3(const HMatrix a, const HMatrix b, HMatrix ab) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      ab[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  Pad(ab);
}

float Dot3(const float* a, const float* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Cross3(const float* a, const float* b, float* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// Each row is the cross product of the other two rows of m. This is the cofactor matrix, det(m)
// times the inverse transpose, and it exists for a singular m too. Row 0 of m dotted with row 0 of
// the result is det(m).
void AdjointTranspose(const HMatrix m, HMatrix madjt) {
  Cross3(m[1], m[2], madjt[0]);
  Cross3(m[2], m[0], madjt[1]);
  Cross3(m[0], m[1], madjt[2]);
}

// The largest absolute row sum, or column sum when transposed.
float Norm(const HMatrix m, bool transposed) {
  float max = 0.0f;
  for (int i = 0; i < 3; ++i) {
    float sum = transposed ? std::fabs(m[0][i]) + std::fabs(m[1][i]) + std::fabs(m[2][i])
                           : std::fabs(m[i][0]) + std::fabs(m[i][1]) + std::fabs(m[i][2]);
    if (max < sum) max = sum;
  }
  return max;
}

float NormInf(const HMatrix m) {
  return Norm(m, false);
}

float NormOne(const HMatrix m) {
  return Norm(m, true);
}

// The column of the largest absolute element, -1 for the zero matrix.
int FindMaxCol(const HMatrix m) {
  float max = 0.0f;
  int col = -1;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float abs = std::fabs(m[i][j]);
      if (abs > max) {
        max = abs;
        col = j;
      }
    }
  return col;
}

// The Householder vector that reflects v onto the z axis.
void MakeReflector(const float* v, float* u) {
  // u gets length sqrt(2), so the reflection is v - u * (u . v) without a factor of 2. v must not
  // be zero, as its length ends up in a divisor. v and u may be the same array. For v = (3, 0, 4),
  // u is (3, 0, 9) times sqrt(2 / 90), and v is reflected to (0, 0, -5).
  double s = std::sqrt(Dot3(v, v));
  u[0] = v[0];
  u[1] = v[1];
  // Adding s with the sign of v[2] avoids cancellation when v already lies near the z axis.
  u[2] = static_cast<float>(v[2] + ((v[2] < 0.0f) ? -s : s));
  s = std::sqrt(2.0 / Dot3(u, u));
  u[0] = static_cast<float>(u[0] * s);
  u[1] = static_cast<float>(u[1] * s);
  u[2] = static_cast<float>(u[2] * s);
}

void ReflectCols(HMatrix m, const float* u) {
  // Multiplies m from the left by I - u * u^T, column by column; s must be complete before its
  // column changes.
  for (int i = 0; i < 3; ++i) {
    float s = u[0] * m[0][i] + u[1] * m[1][i] + u[2] * m[2][i];
    for (int j = 0; j < 3; ++j) m[j][i] -= u[j] * s;
  }
}

void ReflectRows(HMatrix m, const float* u) {
  // The same reflection applied from the right, so it acts on rows.
  for (int i = 0; i < 3; ++i) {
    float s = Dot3(u, m[i]);
    for (int j = 0; j < 3; ++j) m[i][j] -= u[j] * s;
  }
}

// The orthogonal factor of a matrix of rank 1 or 0. m and q may be the same
// matrix, as in the publication's call.
void DoRank1(HMatrix m, HMatrix q) {
  Identity4(q);
  int col = FindMaxCol(m);
  if (col < 0) return;
  float v1[3] = {m[0][col], m[1][col], m[2][col]};
  MakeReflector(v1, v1);
  ReflectCols(m, v1);
  float v2[3] = {m[2][0], m[2][1], m[2][2]};
  MakeReflector(v2, v2);
  ReflectRows(m, v2);
  float s = m[2][2];
  if (s < 0.0f) q[2][2] = -1.0f;
  ReflectCols(q, v1);
  ReflectRows(q, v2);
}

// The orthogonal factor of a matrix of rank 2 (or less); m and q may be the
// same matrix.
void DoRank2(HMatrix m, const HMatrix madjt, HMatrix q) {
  int col = FindMaxCol(madjt);
  if (col < 0) {
    DoRank1(m, q);
    return;
  }
  // For rank 2 the columns of madjt lie along the left null vector of m, so reflecting one onto z
  // clears row 2 of m. The cross product of the other two rows does the same for column 2, which
  // leaves a 2x2 problem.
  float v1[3] = {madjt[0][col], madjt[1][col], madjt[2][col]};
  MakeReflector(v1, v1);
  ReflectCols(m, v1);
  float v2[3];
  Cross3(m[0], m[1], v2);
  MakeReflector(v2, v2);
  ReflectRows(m, v2);
  // Copied out before q is written, because q may be m.
  float w = m[0][0], x = m[0][1], y = m[1][0], z = m[1][1];
  double c, s, d;
  // A positive 2x2 determinant gives a rotation, otherwise a reflection is built. For w = 0, x =
  // -2, y = 2, z = 0 the test is 0 > -4, then c = 0, s = 4, d = 4, and the block becomes the
  // quarter turn with rows (0, -1) and (1, 0).
  if (w * z > x * y) {
    c = z + w;
    s = y - x;
    d = std::sqrt(c * c + s * s);
    c = c / d;
    s = s / d;
    q[0][0] = q[1][1] = static_cast<float>(c);
    q[0][1] = static_cast<float>(-s);
    q[1][0] = static_cast<float>(s);
  } else {
    c = z - w;
    s = y + x;
    d = std::sqrt(c * c + s * s);
    c = c / d;
    s = s / d;
    q[0][0] = static_cast<float>(-c);
    q[1][1] = static_cast<float>(c);
    q[0][1] = q[1][0] = static_cast<float>(s);
  }
  q[0][2] = q[2][0] = q[1][2] = q[2][1] = 0.0f;
  q[2][2] = 1.0f;
  // A reflection is its own inverse, so applying both again carries q back to the original axes.
  ReflectCols(q, v1);
  ReflectRows(q, v2);
}

// m = q * s with q orthogonal and s symmetric positive semi-definite, by the
// Higham-Schreiber iteration; returns the determinant of the last iterate.
double PolarDecomp(const HMatrix m, HMatrix q, HMatrix s) {
  HMatrix mk, madjtk, ek;
  double det, mOne, mInf, madjtOne, madjtInf, eOne, gamma, g1, g2;
  // The iteration runs on the transpose and so ends at q^T. That is why mk is transposed into q,
  // while mk * m is already q^T * m = s.
  Transpose3(mk, m);
  mOne = NormOne(mk);
  mInf = NormInf(mk);
  do {
    AdjointTranspose(mk, madjtk);
    det = Dot3(mk[0], madjtk[0]);
    // A singular iterate has no inverse to average with, and g2 would divide by zero. The function
    // then returns 0, which the caller treats as not negative.
    if (det == 0.0) {
      DoRank2(mk, madjtk, mk);
      break;
    }
    madjtOne = NormOne(madjtk);
    madjtInf = NormInf(madjtk);
    // gamma balances mk against its inverse transpose to speed up convergence. For mk = 2I, det is
    // 8 and madjtk is 4I, so gamma = sqrt(sqrt(16 / 4) / 8) = 0.5, g1 = 0.25, g2 = 0.125, and the
    // diagonal becomes 0.5 + 0.5 = 1 in one step. g2 carries the sign of det, so a mirrored matrix
    // stays mirrored.
    gamma = std::sqrt(std::sqrt((madjtOne * madjtInf) / (mOne * mInf)) / std::fabs(det));
    g1 = gamma * 0.5;
    g2 = 0.5 / (gamma * det);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // Saves the old value first, so that ek ends as old minus new for the stopping test.
        ek[i][j] = mk[i][j];
        mk[i][j] = static_cast<float>(g1 * mk[i][j] + g2 * madjtk[i][j]);
        ek[i][j] -= mk[i][j];
      }
    eOne = NormOne(ek);
    mOne = NormOne(mk);
    mInf = NormInf(mk);
  } while (eOne > (mOne * kTolerance));
  Transpose3(q, mk);
  Pad(q);
  Multiply3(mk, m, s);
  // Averages away rounding differences between the halves, since SpectDecomp reads just one
  // element of each mirrored pair.
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j) s[i][j] = s[j][i] = 0.5f * (s[i][j] + s[j][i]);
  return det;
}

// The eigenvalues of the symmetric s by Jacobi rotations; u receives the
// eigenvectors as columns.
void SpectDecomp(const HMatrix s, HMatrix u, float k[3]) {
  double diag[3], offd[3];
  static const int kNext[3] = {Y, Z, X};
  Identity4(u);
  diag[X] = s[X][X];
  diag[Y] = s[Y][Y];
  diag[Z] = s[Z][Z];
  // offd[i] couples the two axes other than i, the ones kNext yields below as p and q.
  offd[X] = s[Y][Z];
  offd[Y] = s[Z][X];
  offd[Z] = s[X][Y];
  for (int sweep = 20; sweep > 0; --sweep) {
    float sm = static_cast<float>(std::fabs(offd[X]) + std::fabs(offd[Y]) + std::fabs(offd[Z]));
    // Clearing one element disturbs the other two, so sweeps repeat until the sum is zero as a
    // float, at most 20 times.
    if (sm == 0.0f) break;
    for (int i = Z; i >= X; --i) {
      int p = kNext[i];
      int q = kNext[p];
      double fabsOffDi = std::fabs(offd[i]);
      double g = 100.0 * fabsOffDi;
      if (fabsOffDi > 0.0) {
        double t;
        double h = diag[q] - diag[p];
        double fabsh = std::fabs(h);
        // An off-diagonal element too small to matter beside h gives its tangent by a plain
        // quotient; squaring theta could overflow there.
        if (fabsh + g == fabsh) {
          t = offd[i] / h;
        } else {
          double theta = 0.5 * h / offd[i];
          // The smaller root keeps the turn within 45 degrees. For diagonals 2 and 2 with 1 off
          // the diagonal, theta = 0 and t = 1, and the diagonals become 1 and 3.
          t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
          if (theta < 0.0) t = -t;
        }
        double c = 1.0 / std::sqrt(t * t + 1.0);
        double sn = t * c;
        double tau = sn / (c + 1.0);
        double ta = t * offd[i];
        offd[i] = 0.0;
        diag[p] -= ta;
        diag[q] += ta;
        // offd[q] changes first, but the update of offd[p] needs its old value.
        double offdq = offd[q];
        offd[q] -= sn * (offd[p] + tau * offd[q]);
        offd[p] += sn * (offdq - tau * offd[p]);
        for (int j = Z; j >= X; --j) {
          double a = u[j][p];
          double b = u[j][q];
          u[j][p] = static_cast<float>(u[j][p] - sn * (b + tau * a));
          u[j][q] = static_cast<float>(u[j][q] + sn * (a - tau * b));
        }
      }
    }
  }
  k[X] = static_cast<float>(diag[X]);
  k[Y] = static_cast<float>(diag[Y]);
  k[Z] = static_cast<float>(diag[Z]);
}

// mat must be a rotation with mat[W][W] set. The branches keep the divisor s away from zero: w is
// used when the trace allows it, otherwise the largest diagonal element leads. For a quarter turn
// about z the trace is 1, s = sqrt(2), w = 0.7071 and z = 2 * 0.35355 = 0.7071.
Quat QuatFromMatrix(const HMatrix mat) {
  Quat qu;
  double tr = mat[X][X] + mat[Y][Y] + mat[Z][Z];
  double s;
  if (tr >= 0.0) {
    s = std::sqrt(tr + mat[W][W]);
    qu.w = static_cast<float>(s * 0.5);
    s = 0.5 / s;
    qu.x = static_cast<float>((mat[Z][Y] - mat[Y][Z]) * s);
    qu.y = static_cast<float>((mat[X][Z] - mat[Z][X]) * s);
    qu.z = static_cast<float>((mat[Y][X] - mat[X][Y]) * s);
  } else {
    int h = X;
    if (mat[Y][Y] > mat[X][X]) h = Y;
    if (mat[Z][Z] > mat[h][h]) h = Z;
    // The largest diagonal element first; i, j, k cycle from it.
    const int i = h, j = (h + 1) % 3, k = (h + 2) % 3;
    float* comp[3] = {&qu.x, &qu.y, &qu.z};
    s = std::sqrt((mat[i][i] - (mat[j][j] + mat[k][k])) + mat[W][W]);
    *comp[i] = static_cast<float>(s * 0.5);
    s = 0.5 / s;
    *comp[j] = static_cast<float>((mat[i][j] + mat[j][i]) * s);
    *comp[k] = static_cast<float>((mat[k][i] + mat[i][k]) * s);
    qu.w = static_cast<float>((mat[k][j] - mat[j][k]) * s);
  }
  if (mat[W][W] != 1.0f) {
    double scale = 1.0 / std::sqrt(mat[W][W]);
    qu.x = static_cast<float>(qu.x * scale);
    qu.y = static_cast<float>(qu.y * scale);
    qu.z = static_cast<float>(qu.z * scale);
    qu.w = static_cast<float>(qu.w * scale);
  }
  return qu;
}

Quat Mul(Quat l, Quat r) {
  Quat q;
  q.w = l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z;
  q.x = l.w * r.x + l.x * r.w + l.y * r.z - l.z * r.y;
  q.y = l.w * r.y + l.y * r.w + l.z * r.x - l.x * r.z;
  q.z = l.w * r.z + l.z * r.w + l.x * r.y - l.y * r.x;
  return q;
}

Quat Conj(Quat q) {
  return Quat{-q.x, -q.y, -q.z, q.w};
}

// a needs a fourth element as scratch space, here and in Cycle.
void Swap(float* a, int i, int j) {
  a[3] = a[i];
  a[i] = a[j];
  a[j] = a[3];
}

// Forward turns (1, 2, 3) into (2, 3, 1), backward into (3, 1, 2).
void Cycle(float* a, bool forward) {
  if (forward) {
    a[3] = a[0];
    a[0] = a[1];
    a[1] = a[2];
    a[2] = a[3];
  } else {
    a[3] = a[2];
    a[2] = a[1];
    a[1] = a[0];
    a[0] = a[3];
  }
}

float Signed(bool negative, double v) {
  return static_cast<float>(negative ? -v : v);
}

// Chooses among the equivalent stretch frames (axis permutations and
// turns) the one with the smallest rotation, permutes k to match and
// returns the quaternion to multiply u by.
Quat Snuggle(Quat q, float k[3]) {
  Quat p;
  float ka[4] = {k[X], k[Y], k[Z], 0.0f};
  int turn = -1;
  if (ka[X] == ka[Y]) {
    turn = ka[X] == ka[Z] ? W : Z;
  } else {
    if (ka[X] == ka[Z]) {
      turn = Y;
    } else if (ka[Y] == ka[Z]) {
      turn = X;
    }
  }
  if (turn >= 0) {
    // Two or three equal factors: any turn about the distinct axis (or any
    // rotation at all) is equivalent.
    static const Quat kXToZ = {0.0f, static_cast<float>(kSqrtHalf), 0.0f,
                               static_cast<float>(kSqrtHalf)};
    static const Quat kYToZ = {static_cast<float>(kSqrtHalf), 0.0f, 0.0f,
                               static_cast<float>(kSqrtHalf)};
    static const Quat kPPMM = {0.5f, 0.5f, -0.5f, -0.5f};
    static const Quat kPPPP = {0.5f, 0.5f, 0.5f, 0.5f};
    static const Quat kMPMM = {-0.5f, 0.5f, -0.5f, -0.5f};
    static const Quat kPPPM = {0.5f, 0.5f, 0.5f, -0.5f};
    static const Quat k0001 = {0.0f, 0.0f, 0.0f, 1.0f};
    static const Quat k1000 = {1.0f, 0.0f, 0.0f, 0.0f};
    Quat qtoz;
    switch (turn) {
      default:
        // All three factors are equal, so the conjugate is returned to make the caller's product
        // the identity.
        return Conj(q);
      case X:
        // Brings the distinct axis onto z, so that the code after the switch serves all three
        // cases; ka is swapped to match.
        q = Mul(q, qtoz = kXToZ);
        Swap(ka, X, Z);
        break;
      case Y:
        q = Mul(q, qtoz = kYToZ);
        Swap(ka, Y, Z);
        break;
      case Z:
        qtoz = k0001;
        break;
    }
    q = Conj(q);
    double mag[3];
    bool neg[3];
    // The three scores stand for leaving the distinct factor on z, x or y. The sign tells which
    // way the axis points, and the largest magnitude wins.
    mag[0] = static_cast<double>(q.z) * q.z + static_cast<double>(q.w) * q.w - 0.5;
    mag[1] = static_cast<double>(q.x) * q.z - static_cast<double>(q.y) * q.w;
    mag[2] = static_cast<double>(q.y) * q.z + static_cast<double>(q.x) * q.w;
    for (int i = 0; i < 3; ++i) {
      neg[i] = mag[i] < 0.0;
      if (neg[i]) mag[i] = -mag[i];
    }
    int win;
    if (mag[0] > mag[1]) {
      win = mag[0] > mag[2] ? 0 : 2;
    } else {
      win = mag[1] > mag[2] ? 1 : 2;
    }
    switch (win) {
      case 0:
        p = neg[0] ? k1000 : k0001;
        break;
      case 1:
        p = neg[1] ? kPPMM : kPPPP;
        Cycle(ka, false);
        break;
      default:
        p = neg[2] ? kMPMM : kPPPM;
        Cycle(ka, true);
        break;
    }
    Quat qp = Mul(q, p);
    // mag[win] is not negative by now, so t is at least sqrt(0.5). It normalises z and w of qp,
    // giving the turn about the distinct axis that p then cancels.
    double t = std::sqrt(mag[win] + 0.5);
    p = Mul(p, Quat{0.0f, 0.0f, static_cast<float>(-qp.z / t), static_cast<float>(qp.w / t)});
    p = Mul(qtoz, Conj(p));
  } else {
    float qa[4] = {q.x, q.y, q.z, q.w};
    float pa[4];
    bool neg[4];
    unsigned par = 0;
    // The choice is made on magnitudes, with the signs put back into pa afterwards. par ends as 1
    // for an odd number of negative components and sets the direction of the cycle.
    for (int i = 0; i < 4; ++i) {
      pa[i] = 0.0f;
      neg[i] = qa[i] < 0.0f;
      if (neg[i]) qa[i] = -qa[i];
      par ^= neg[i] ? 1u : 0u;
    }
    // The indices of the two largest components.
    unsigned lo = qa[0] > qa[1] ? 0 : 1;
    unsigned hi = qa[2] > qa[3] ? 2 : 3;
    if (qa[lo] > qa[hi]) {
      // Flipping the lowest bit gives the other index of the same pair, 0 with 1 or 2 with 3.
      if (qa[lo ^ 1] > qa[hi]) {
        hi = lo;
        lo ^= 1;
      } else {
        unsigned swap = hi;
        hi = lo;
        lo = swap;
      }
    } else {
      if (qa[hi ^ 1] > qa[lo]) lo = hi ^ 1;
    }
    // Scores the three kinds of axis turn by their dot product with q: four equal components, two
    // equal ones, or a single one. For magnitudes (0.1, 0.1, 0.7, 0.7) they are 0.8, 0.99 and 0.7,
    // so two wins.
    double all = (qa[0] + qa[1] + qa[2] + qa[3]) * 0.5;
    double two = (qa[hi] + qa[lo]) * kSqrtHalf;
    double big = qa[hi];
    if (all > two) {
      if (all > big) {
        for (int i = 0; i < 4; ++i) pa[i] = Signed(neg[i], 0.5);
        Cycle(ka, par != 0);
      } else {
        pa[hi] = Signed(neg[hi], 1.0);
      }
    } else {
      if (two > big) {
        pa[hi] = Signed(neg[hi], kSqrtHalf);
        pa[lo] = Signed(neg[lo], kSqrtHalf);
        if (lo > hi) {
          unsigned swap = hi;
          hi = lo;
          lo = swap;
        }
        // With w among the two, this is a quarter turn about axis lo, which swaps the factors of
        // the other two axes: lo = 2 gives hi = 0 and lo = 1.
        if (hi == W) {
          static const unsigned kOther[3] = {1, 2, 0};
          hi = kOther[lo];
          lo = 3 - hi - lo;
        }
        Swap(ka, static_cast<int>(hi), static_cast<int>(lo));
      } else {
        pa[hi] = Signed(neg[hi], 1.0);
      }
    }
    // The conjugate, because p has to undo the chosen turn when the caller multiplies by it.
    p.x = -pa[0];
    p.y = -pa[1];
    p.z = -pa[2];
    p.w = pa[3];
  }
  k[X] = ka[X];
  k[Y] = ka[Y];
  k[Z] = ka[Z];
  return p;
}

VQuat ToVQuat(const Quat& q) {
  return VQuat{q.x, q.y, q.z, q.w};
}

}  // namespace

void VMatrix4d_decomp_affine(const VMatrix4d& m, VAffineParts& parts) {
  // The publication works on column vectors: hand it the transpose.
  HMatrix a;
  // The input stores three values per group with the translation in m[9] to m[11]; m[1], for
  // example, goes to a[1][0].
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) a[r][c] = static_cast<float>(m.m[3 * c + r]);
    a[r][3] = static_cast<float>(m.m[9 + r]);
  }
  a[3][0] = a[3][1] = a[3][2] = 0.0f;
  a[3][3] = 1.0f;

  HMatrix q, s, u;
  parts.t.SetValue(a[X][W], a[Y][W], a[Z][W]);
  double det = PolarDecomp(a, q, s);
  // A negative determinant means that q mirrors, which a quaternion cannot express. Negating all
  // nine elements flips the determinant, and f keeps the sign: diag(1, 1, -1) becomes a half turn
  // about z with f = -1.
  if (det < 0.0) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) q[i][j] = -q[i][j];
    parts.f = -1.0f;
  } else {
    parts.f = 1.0f;
  }
  parts.q = ToVQuat(QuatFromMatrix(q));
  float k[3];
  SpectDecomp(s, u, k);
  Quat uq = QuatFromMatrix(u);
  // Snuggle reorders k in place, so k may be stored only after this call, and u must include p to
  // stay matched to it.
  Quat p = Snuggle(uq, k);
  parts.u = ToVQuat(Mul(uq, p));
  parts.k.SetValue(k[X], k[Y], k[Z]);
}
