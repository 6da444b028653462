// Matrices: rotations, composition, inversion, Euler orders and the exports,
// in both precisions where the behaviour is shared.
#include "ostbase71/graphics/math/VMatrix4d.h"
#include "ostbase71/graphics/math/VMatrix4f.h"

#include <gtest/gtest.h>

#include <cmath>

namespace matrix_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Each TYPED_TEST on this fixture runs once for VMatrix4f and once for VMatrix4d, so tolerances
// must suit the float class.
template <class M>
class MatrixBothPrecisions : public testing::Test {};
using MatrixTypes = testing::Types<VMatrix4f, VMatrix4d>;
TYPED_TEST_SUITE(MatrixBothPrecisions, MatrixTypes);

// The vector class that matches each matrix class.
template <class M>
struct VectorOf;
template <>
struct VectorOf<VMatrix4f> {
  using type = VVertex3f;
};
template <>
struct VectorOf<VMatrix4d> {
  using type = VVertex3d;
};

// Transforms a copy and returns it. With addTranslation 0 just the linear part acts, as for a
// direction.
template <class M>
typename VectorOf<M>::type Apply(const M& m, double x, double y, double z, int addTranslation = 1) {
  typename VectorOf<M>::type v(x, y, z);
  m.Transform(v, addTranslation);
  return v;
}

// An eps of 0 asks for exact equality, used where the values involve no rounding.
template <class V>
void ExpectNear(const V& v, double x, double y, double z, double eps) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

// A quarter turn takes x to y about z, y to z about x, and z to x about y. The small tolerance is
// needed because the cosine of 90 degrees does not come out as an exact 0.
TYPED_TEST(MatrixBothPrecisions, AxisRotationsAreRightHandedInDegrees) {
  using M = TypeParam;
  struct Case {
    const char* name;
    M m;
    double in[3], out[3];
  };
  const Case kCases[] = {
      {"z 90", M::RotZMat(90.0f), {1, 0, 0}, {0, 1, 0}},
      {"x 90", M::RotXMat(90.0f), {0, 1, 0}, {0, 0, 1}},
      {"y 90", M::RotYMat(90.0f), {0, 0, 1}, {1, 0, 0}},
      {"z -90", M::RotZMat(-90.0f), {0, 1, 0}, {1, 0, 0}},
      {"x 180", M::RotXMat(180.0f), {0, 1, 2}, {0, -1, -2}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectNear(Apply(c.m, c.in[0], c.in[1], c.in[2]), c.out[0], c.out[1], c.out[2], 1e-6);
  }
}

TYPED_TEST(MatrixBothPrecisions, RotationAroundAnAxisAndTheZeroAxis) {
  using M = TypeParam;
  using V = typename VectorOf<M>::type;
  M m;
  // The axis has length 2, and the result still equals the plain rotation about z, so the axis
  // need not be a unit vector.
  m.SetRotAround(V(0.0, 0.0, 2.0), 90.0f);
  EXPECT_EQ(m.IsEqual(M::RotZMat(90.0f), 1e-6f), 1);
  m.SetTranslation(V(1.0, 2.0, 3.0));
  // An axis this short counts as zero and has no direction to turn about. The result is then
  // exactly the identity, even though a translation was set just before.
  m.SetRotAround(V(0.0, 0.0, 0.00005), 45.0f);
  EXPECT_EQ(m.IsEqual(M(), 0.0f), 1);

  // An arbitrary axis is kept fixed and a perpendicular vector turns by the angle.
  m.SetRotAround(V(1.0, 1.0, 1.0), 120.0f);
  ExpectNear(Apply(m, 1, 1, 1), 1, 1, 1, 1e-5);
  // A third of a turn about the diagonal swaps the axes in a cycle, so x goes to y.
  ExpectNear(Apply(m, 1, 0, 0), 0, 1, 0, 1e-5);
}

TYPED_TEST(MatrixBothPrecisions, CompositionAppliesTheLeftMatrixFirst) {
  using M = TypeParam;
  M a = M::RotZMat(90.0f);
  a.Translate(1.0f, 0.0f, 0.0f);
  M b = M::RotXMat(90.0f);
  b.Translate(0.0f, 0.0f, 5.0f);
  // Sends a point through a and then b by hand, which a * b must match in one step. Both matrices
  // turn, so the reversed product would give another point.
  auto step = Apply(a, 0.5, 2, 3);
  auto both = Apply(b, step.x, step.y, step.z);
  ExpectNear(Apply(a * b, 0.5, 2, 3), both.x, both.y, both.z, 1e-5);
  M pre = b;
  // PreMultiply puts its argument on the left, so b becomes a * b and a acts first.
  pre.PreMultiply(a);
  EXPECT_EQ(pre.IsEqual(a * b, 1e-6f), 1);

  // RotateX turns the translation too; PreRotateX only the linear part.
  M r;
  r.Translate(0.0f, 1.0f, 0.0f);
  M pr = r;
  // RotateX acts after the matrix, so the offset (0, 1, 0) is carried round to (0, 0, 1).
  // PreRotateX acts before it, and the offset stays.
  r.RotateX(90.0f);
  pr.PreRotateX(90.0f);
  ExpectNear(Apply(r, 0, 0, 0), 0, 0, 1, 1e-6);
  ExpectNear(Apply(pr, 0, 0, 0), 0, 1, 0, 1e-6);
}

TYPED_TEST(MatrixBothPrecisions, TranslateAndPreTranslate) {
  using M = TypeParam;
  using V = typename VectorOf<M>::type;
  M m = M::RotZMat(90.0f);
  const M rotation = m;
  m.Translate(V(1.0, 2.0, 3.0));
  // Translate and NoTrans must leave the linear part alone bit for bit, hence the tolerance of 0.
  // Clearing the translation also gives the next step a known start.
  m.NoTrans();
  EXPECT_EQ(m.IsEqual(rotation, 0.0f), 1);

  // The shift happens before the turn, so the rotation carries (1, 0, 0) to (0, 1, 0).
  m.PreTranslate(V(1.0, 0.0, 0.0));
  V t;
  m.GetTranslation(t);
  ExpectNear(t, 0, 1, 0, 1e-6);
}

TYPED_TEST(MatrixBothPrecisions, ScaleColumnsAndOptionallyTheTranslation) {
  using M = TypeParam;
  using V = typename VectorOf<M>::type;
  M m;
  m.SetTranslation(V(1.0, 1.0, 1.0));
  M flagged = m;
  // The last argument decides whether the translation is scaled along with the columns: 0 keeps
  // (1, 1, 1), and 1 turns it into (2, 3, 4).
  m.Scale(2.0, 3.0, 4.0, 0);
  flagged.Scale(V(2.0, 3.0, 4.0), 1);
  V t, tf;
  m.GetTranslation(t);
  flagged.GetTranslation(tf);
  ExpectNear(t, 1, 1, 1, 0);
  ExpectNear(tf, 2, 3, 4, 0);
  ExpectNear(Apply(m, 1, 1, 1, 0), 2, 3, 4, 0);

  // A pre-scale scales the input first: rows of the linear part, translation kept.
  M r = M::RotZMat(90.0f);
  r.SetTranslation(V(5.0, 6.0, 7.0));
  M pre = r;
  pre.PreScale(V(2.0, 1.0, 1.0), true);
  // The point (1, 0, 0) is doubled to (2, 0, 0), turned to (0, 2, 0) and moved to (5, 8, 7).
  // Scaling x after the turn would not have changed its y and would give 7 there.
  ExpectNear(Apply(pre, 1, 0, 0), 5, 8, 7, 1e-5);
}

TYPED_TEST(MatrixBothPrecisions, InvertRestoresTheIdentity) {
  using M = TypeParam;
  using V = typename VectorOf<M>::type;
  M m = M::RotXMat(30.0f);
  m.SetTranslation(V(1.0, 2.0, 3.0));
  m.Scale(2.0, 0.5, 1.0, 0);
  M inverse = m;
  // Invert works in place, so the original is kept in m to check the product from both sides. The
  // scale factors 2, 0.5 and 1 multiply to 1, which keeps the determinant well away from the
  // singular band.
  EXPECT_EQ(inverse.Invert(), 1);
  EXPECT_EQ((m * inverse).IsEqual(M(), 1e-6f), 1);
  EXPECT_EQ((inverse * m).IsEqual(M(), 1e-6f), 1);
}

TYPED_TEST(MatrixBothPrecisions, InvertOfANearlySingularMatrixFailsButOverwrites) {
  using M = TypeParam;
  using V = typename VectorOf<M>::type;
  // Determinant 1e-21, inside the singular band (-1e-20, 1e-20).
  M m;
  m.Scale(1e-7, 1e-7, 1e-7, 0);
  m.SetTranslation(V(1e-7, 0.0, 0.0));
  EXPECT_EQ(m.Invert(), 0);
  // The return value is 0, yet the inverse has already replaced the matrix: 1 / 1e-7 gives 1e7,
  // and the translation becomes -(1e-7 * 1e7) = -1. A caller that needs the old matrix after a
  // failure must keep a copy.
  EXPECT_NEAR(m.m[0], 1e7, 1.0);
  EXPECT_NEAR(m.m[4], 1e7, 1.0);
  EXPECT_NEAR(m.m[9], -1.0, 1e-6);

  // Exactly singular: the factor is 0, so the linear part becomes 0.
  M zero;
  zero.Zero();
  EXPECT_EQ(zero.Invert(), 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(zero.m[i], 0.0) << i;

  // Just outside the band the inverse is computed.
  M small;
  small.Scale(1e-6, 1e-6, 1e-6, 0);  // determinant 1e-18
  EXPECT_EQ(small.Invert(), 1);
}

TYPED_TEST(MatrixBothPrecisions, EqualityToleranceIsInclusive) {
  using M = TypeParam;
  M a;
  M b;
  b.m[5] = 0.01f;
  EXPECT_EQ(a.IsEqual(b, 0.01f), 1);
  b.m[5] = 0.009f;
  // The operators compare with a tolerance of about 0.01, so == does not carry over from one pair
  // to the next. Elements of 0, 0.009 and 0.018 match their neighbours, but the first and last
  // differ.
  EXPECT_EQ(a == b, 1);
  EXPECT_EQ(a != b, 0);
  b.m[5] = 0.011f;
  EXPECT_EQ(a == b, 0);
  EXPECT_EQ(a != b, 1);
}

TYPED_TEST(MatrixBothPrecisions, QuaternionGivesTheRotationItRepresents) {
  using M = TypeParam;
  // The sine and cosine of 45 degrees are both the root of 0.5, so this is the quaternion of a
  // 90-degree turn.
  const float h = static_cast<float>(std::sqrt(0.5));
  EXPECT_EQ(M(VQuat{0.0f, 0.0f, h, h}).IsEqual(M::RotZMat(90.0f), 1e-6f), 1);
  // A non-unit quaternion is normalised.
  EXPECT_EQ(M(VQuat{0.0f, 0.0f, 2.0f, 2.0f}).IsEqual(M::RotZMat(90.0f), 1e-6f), 1);
  // With w = 0 the half angle is 90 degrees, so scaling to unit length leaves a half turn about x.
  EXPECT_EQ(M(VQuat{3.0f, 0.0f, 0.0f, 0.0f}).IsEqual(M::RotXMat(180.0f), 1e-6f), 1);
}

struct EulerCase {
  const char* name;
  double in[3];
  // The angles read back, in radians. They differ from the input in the gimbal cases, where
  // different triples give the same matrix.
  double out[3];
};

TYPED_TEST(MatrixBothPrecisions, EulerAnglesRoundTripAndTheGimbalCase) {
  using M = TypeParam;
  const EulerCase kCases[] = {
      {"plain", {0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}},
      {"zero", {0, 0, 0}, {0, 0, 0}},
      {"negative and large", {-1.0, 0.5, 2.0}, {-1.0, 0.5, 2.0}},
      // At y = +-90 degrees x and z turn about the same axis: z becomes 0 and
      // x takes the combined turn (x - z at +90, x + z at -90).
      {"gimbal +90", {0.7, kPi / 2, 0.2}, {0.5, kPi / 2, 0}},
      {"gimbal -90", {-0.4, -kPi / 2, 0.3}, {-0.1, -kPi / 2, 0}},
  };
  // The size of an element tells float from double. The operand of sizeof is not evaluated, so no
  // matrix is built for it.
  const double eps = sizeof(TypeParam{}.m[0]) == 4 ? 1e-5 : 1e-12;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    M m;
    m.SetTranslation(VVertex3d(4.0, 5.0, 6.0));
    m.SetEulerAngles(VVertex3d(c.in[0], c.in[1], c.in[2]));
    VVertex3d got;
    m.GetEulerAngles(got);
    ExpectNear(got, c.out[0], c.out[1], c.out[2], eps);
    VVertex3d t;
    m.GetTranslation(t);
    ExpectNear(t, 4, 5, 6, 0);  // the translation is not touched
  }
}

TYPED_TEST(MatrixBothPrecisions, EulerAnglesTurnTheOtherWayThanAxisRotations) {
  using M = TypeParam;
  M m;
  m.SetEulerAngles(VVertex3f(static_cast<float>(kPi / 2), 0.0f, 0.0f));
  // RotZMat(90) sends x to +y, while the Euler angle of +90 degrees sends it to -y. The units
  // differ too: Euler angles are in radians, the axis rotations in degrees.
  ExpectNear(Apply(m, 1, 0, 0), 0, -1, 0, 1e-6);
  M same;
  // The fixed order of SetEulerAngles is the general V_EULER_ZXYs.
  same.SetAngles(kPi / 2, 0.0, 0.0, V_EULER_ZXYs);
  EXPECT_EQ(same.IsEqual(m, 1e-6f), 1);
}

TEST(MatrixEuler, EveryOrderRoundTripsThroughItsAngles) {
  const double in[3] = {0.3, -0.4, 0.5};
  // The codes pack the whole order: bit 1 marks a repeated axis, bit 2 odd parity, and the bits
  // from 3 up the first axis. That leaves bit 0 for the frame, so three axes times eight
  // combinations give 24.
  for (int code = 0; code < 24; ++code) {
    SCOPED_TRACE(code);
    const auto order = static_cast<eEULERTYPES>(code);
    const bool repeat = (code & 2) != 0;
    const bool odd = (code & 4) != 0;
    VMatrix4d m;
    // The middle angle of a repeated order is unique in [0, pi] (after the
    // negation an odd parity applies).
    double middle = repeat ? (odd ? -0.4 : 0.4) : in[1];
    m.SetAngles(in[0], middle, in[2], order);
    double got[3];
    m.GetAngles(got, order);
    EXPECT_NEAR(got[0], in[0], 1e-12);
    EXPECT_NEAR(got[1], middle, 1e-12);
    EXPECT_NEAR(got[2], in[2], 1e-12);
    // The linear part is a rotation: its rows stay unit length.
    for (int r = 0; r < 3; ++r) {
      EXPECT_NEAR(m[r][0] * m[r][0] + m[r][1] * m[r][1] + m[r][2] * m[r][2], 1.0, 1e-12);
    }
  }
}

TEST(MatrixEuler, RotatingFrameExchangesTheFirstAndThirdAngles) {
  VMatrix4d m;
  m.SetAngles(0.1, 0.2, 0.3, V_EULER_ZXYs);
  double fixed[3], rotating[3];
  m.GetAngles(fixed, V_EULER_ZXYs);
  m.GetAngles(rotating, V_EULER_YXZr);  // same bits with the frame bit set
  EXPECT_NEAR(rotating[0], fixed[2], 1e-12);
  EXPECT_NEAR(rotating[1], fixed[1], 1e-12);
  EXPECT_NEAR(rotating[2], fixed[0], 1e-12);
  VMatrix4d r;
  // Passing the angles in reverse to the rotating order builds the same matrix, so 0.3, 0.2, 0.1
  // here match 0.1, 0.2, 0.3 in the fixed order.
  r.SetAngles(0.3, 0.2, 0.1, V_EULER_YXZr);
  EXPECT_EQ(r.IsEqual(m, 1e-12), 1);
}

TEST(MatrixEuler, FirstAxisCodeThreeIsTakenAsX) {
  VMatrix4d three, x;
  // 24 sets both bits of the first axis, which makes 3, one past the last valid axis. It must give
  // the same matrix as code 0, to the last bit.
  three.SetAngles(0.1, 0.2, 0.3, static_cast<eEULERTYPES>(24));
  x.SetAngles(0.1, 0.2, 0.3, V_EULER_XYZs);
  EXPECT_EQ(three.IsEqual(x, 0.0), 1);
}

TEST(MatrixExport, BufferHoldsTheRowsWithAnImpliedFourthColumn) {
  VMatrix4f m;
  m.SetValue(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
  const float* buffer = m;
  const float expected[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(buffer[i], expected[i]) << i;
  VMatrix4f other;
  // Converting another matrix overwrites the values that the first pointer sees, so the contents
  // must be used or copied before the next conversion. That is why the loop above runs first.
  const float* again = other;
  EXPECT_EQ(again, buffer);  // one shared buffer
  EXPECT_EQ(again[0], 1.0f);
  EXPECT_EQ(again[1], 0.0f);

  // Reading a 4x4 array keeps columns 0 to 2; its fourth column is ignored.
  const double in4x4[16] = {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9, 10, 11, 12, 9};
  VMatrix4d d;
  d.SetValue4x4(in4x4);
  const double* dbuf = d;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dbuf[i], expected[i]) << i;
}

TEST(MatrixExport, MaxAndEngineMatricesTurnToMaxAxes) {
  VMatrix4f identity;
  // A translation is set on purpose: the fourth row of the exported matrix is still expected to be
  // zero, so the translation is not carried over.
  identity.SetTranslation(VVertex3f(1.0f, 2.0f, 3.0f));
  VMatrixMax4 max;
  identity.GetMaxMatrix(max);
  const float kIdentityRows[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(max.m[r][c], kIdentityRows[r][c]) << r << c;
  }

  const float kTurnedRows[4][3] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 0}};
  // The engine form lists the turned 3x3 part column by column: the first column of kTurnedRows,
  // (0, 0, -1), comes first.
  const float kEngine[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
  VMatrix4f fz = VMatrix4f::RotZMat(90.0f);
  VMatrix4d dz = VMatrix4d::RotZMat(90.0f);
  // The Max matrix of a quarter turn about z is the quarter turn back about y.
  VMatrix4f fy = VMatrix4f::RotYMat(-90.0f);
  VMatrixMax4 maxF, maxD;
  fz.GetMaxMatrix(maxF);
  dz.GetMaxMatrix(maxD);
  VMatrixEngine3 engF, engD;
  fz.GetEngineMatrix(engF);
  dz.GetEngineMatrix(engD);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(maxF.m[r][c], kTurnedRows[r][c], 1e-6) << r << c;
      EXPECT_NEAR(maxD.m[r][c], kTurnedRows[r][c], 1e-6) << r << c;
      // The comparison with the y rotation covers the three rows of the linear part. The fourth
      // row is checked on the Max matrices alone.
      if (r < 3) {
        EXPECT_NEAR(fy[r][c], kTurnedRows[r][c], 1e-6) << r << c;
      }
    }
  }
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(engF.e[i], kEngine[i], 1e-6) << i;
    EXPECT_NEAR(engD.e[i], kEngine[i], 1e-6) << i;
  }
}

}  // namespace

}  // namespace matrix_test
