/*
 * Checks that the stretch, turn and shift of a matrix can be taken apart, read back and changed
 * one at a time. StretchedTurn builds a matrix whose factors, angles and translation are known in
 * advance, and the tests recover them through VMatrix4d_decomp_affine or through the getters and
 * setters of the matrix classes. The decomposition tests work on VMatrix4d, while the
 * MatrixStretch tests run for the float and the double class. Vectors are rows, so the left matrix
 * of a product acts first.
 */
#include "ostbase71/graphics/math/VAffineParts.h"
#include "ostbase71/graphics/math/VMatrix4d.h"
#include "ostbase71/graphics/math/VMatrix4f.h"

#include <gtest/gtest.h>

#include <cmath>

namespace affine_test {

namespace {

constexpr float kTol = 1e-4f;
const double kPi = std::acos(-1.0);

void ExpectVec(const VVertex3f& v, float x, float y, float z, float tol = kTol) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

// A quaternion and its negation are the same rotation.
void ExpectRotation(const VQuat& q, float x, float y, float z, float w) {
  // The sign of the dot product tells which of the two equal forms came back. For an expected (0,
  // 0, 0, 1), a result of (0, 0, 0, -1) gives -1, and flipping it makes the components match.
  const float sign = (q.x * x + q.y * y + q.z * z + q.w * w) < 0.0f ? -1.0f : 1.0f;
  EXPECT_NEAR(sign * q.x, x, kTol);
  EXPECT_NEAR(sign * q.y, y, kTol);
  EXPECT_NEAR(sign * q.z, z, kTol);
  EXPECT_NEAR(sign * q.w, w, kTol);
}

// RotZ(-30) * K(2,3,4) * RotZ(30) * RotX(40), translated by (5, 6, 7).
template <class M>
M StretchedTurn() {
  M k;
  k.Scale(2, 3, 4, 0);
  M m = M::RotZMat(-30.0f) * k * M::RotZMat(30.0f) * M::RotXMat(40.0f);
  // Set after the product, so the rotations do not turn it and (5, 6, 7) can be expected exactly.
  m.SetTranslation(VVertex3d(5.0, 6.0, 7.0));
  return m;
}

template <class M>
void ExpectSameMatrix(const M& a, const M& b, double tol = 1e-4) {
  // Elements 0 to 8 are the linear part row by row, and 9 to 11 are the translation.
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

// A quaternion holds the sine and cosine of half the angle, so the 40-degree turn needs those of
// 20 degrees, about 0.342 and 0.940.
const float kHalf20 = static_cast<float>(std::sin(20.0 * kPi / 180.0));
const float kCos20 = static_cast<float>(std::cos(20.0 * kPi / 180.0));

}  // namespace

TEST(AffineDecomposition, StretchedTurnGivesStretchRotationAndTranslationBack) {
  const VMatrix4d m = StretchedTurn<VMatrix4d>();
  VAffineParts parts;
  VMatrix4d_decomp_affine(m, parts);
  ExpectVec(parts.k, 2, 3, 4);
  ExpectVec(parts.t, 5, 6, 7);
  EXPECT_EQ(parts.f, 1.0f);
  // RotXMat(40) turns y towards +z: the right-handed 40-degree turn about x.
  ExpectRotation(parts.q, kHalf20, 0, 0, kCos20);

  // The pieces recombine into the matrix: U^-1 K U R plus t.
  VMatrix4d u(parts.u);
  // Multiplication appends on the right, so the steps run in the order of the formula: invert U,
  // scale the columns by K, then multiply by U and R. The factor f is left out because it was just
  // checked to be 1. The translation comes last, since a later product would turn it.
  VMatrix4d rebuilt(u);
  rebuilt.Invert();
  rebuilt.Scale(VVertex3d(parts.k), 0);
  rebuilt.Multiply(u);
  rebuilt.Multiply(VMatrix4d(parts.q));
  rebuilt.SetTranslation(parts.t);
  ExpectSameMatrix(rebuilt, m);
}

TEST(AffineDecomposition, SpecialMatrices) {
  struct Case {
    const char* name;
    VMatrix4d m;
    VVertex3f k;
    float f;
    VQuat q;
  };
  VMatrix4d translation;
  translation.SetTranslation(VVertex3d(1e6, -2.0, 3.0));
  VMatrix4d mirror;
  // A reflection cannot be a rotation, so the sign goes into f. Taking -1 out of diag(-1, 1, 1)
  // leaves diag(1, -1, -1), the half turn about x, which is the quaternion (1, 0, 0, 0) with all
  // factors 1.
  mirror.Scale(-1, 1, 1, 0);
  VMatrix4d flat;
  flat.m[6] = flat.m[7] = flat.m[8] = 0.0;  // the third row zero: rank 2
  const Case cases[] = {
      {"translation", translation, {1, 1, 1}, 1.0f, {0, 0, 0, 1}},
      {"mirror", mirror, {1, 1, 1}, -1.0f, {1, 0, 0, 0}},
      {"singular", flat, {1, 1, 0}, 1.0f, {0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VAffineParts parts;
    VMatrix4d_decomp_affine(c.m, parts);
    ExpectVec(parts.k, c.k.x, c.k.y, c.k.z);
    EXPECT_EQ(parts.f, c.f);
    ExpectRotation(parts.q, c.q.x, c.q.y, c.q.z, c.q.w);
    VVertex3d t;
    c.m.GetTranslation(t);
    ExpectVec(parts.t, static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(t.z));
  }
  VAffineParts parts;
  VMatrix4d_decomp_affine(translation, parts);
  // With three equal factors any stretch axes would describe the matrix equally well. The test
  // settles on the unturned ones.
  ExpectRotation(parts.u, 0, 0, 0, 1);
}

template <class M>
class MatrixStretch : public ::testing::Test {};
using MatrixTypes = ::testing::Types<VMatrix4f, VMatrix4d>;
TYPED_TEST_SUITE(MatrixStretch, MatrixTypes);

TYPED_TEST(MatrixStretch, GetScaleAndGetScaleRotReadTheStretch) {
  TypeParam scaled;
  scaled.Scale(2, 3, 4, 0);
  VVertex3f k, angles;
  scaled.GetScale(k);
  scaled.GetScaleRot(angles);
  ExpectVec(k, 2, 3, 4);
  ExpectVec(angles, 0, 0, 0);

  const TypeParam m = StretchedTurn<TypeParam>();
  m.GetScale(k);
  m.GetScaleRot(angles);
  // The stretch axes come from RotZMat(30), yet the angle read is -30 degrees in radians, because
  // Euler angles turn the opposite way to the axis rotations.
  ExpectVec(k, 2, 3, 4);
  // The first Euler angle turns about z.
  ExpectVec(angles, static_cast<float>(-kPi / 6), 0, 0);
}

TYPED_TEST(MatrixStretch, SetScaleReplacesOnlyTheFactors) {
  TypeParam unit = StretchedTurn<TypeParam>();
  unit.SetScale(VVertex3f(1, 1, 1));
  // With all factors 1 the stretch drops out, and RotZ(-30) * RotZ(30) cancels, which leaves the
  // 40-degree turn about x.
  TypeParam expected = TypeParam::RotXMat(40.0f);
  expected.SetTranslation(VVertex3d(5.0, 6.0, 7.0));
  ExpectSameMatrix(unit, expected);

  TypeParam m = StretchedTurn<TypeParam>();
  m.SetScale(VVertex3f(5, 6, 7));
  VVertex3f k, angles;
  m.GetScale(k);
  m.GetScaleRot(angles);
  ExpectVec(k, 5, 6, 7);
  ExpectVec(angles, static_cast<float>(-kPi / 6), 0, 0);
  VVertex3d t;
  m.GetTranslation(t);
  EXPECT_NEAR(t.x, 5.0, 1e-6);
  EXPECT_NEAR(t.y, 6.0, 1e-6);
  EXPECT_NEAR(t.z, 7.0, 1e-6);
}

TYPED_TEST(MatrixStretch, SetScaleKeepsALargeTranslation) {
  TypeParam m = TypeParam::RotYMat(25.0f);
  m.SetTranslation(VVertex3d(1e6, -5e5, 2.5e5));
  m.SetScale(VVertex3f(3, 3, 3));
  VVertex3d t;
  m.GetTranslation(t);
  // These three values are exact in float as well as double, so the comparison can be exact. It
  // would fail if SetScale rebuilt the translation with rounding.
  EXPECT_EQ(t.x, 1e6);
  EXPECT_EQ(t.y, -5e5);
  EXPECT_EQ(t.z, 2.5e5);
}

TYPED_TEST(MatrixStretch, SetScaleRotTurnsTheStretchAxes) {
  // Stretch along the unrotated axes, then turn the axes: this rebuilds the
  // stretched turn, and GetScaleRot reads the angles back.
  TypeParam m = TypeParam::RotXMat(40.0f);
  // Scaling before the turn gives K * RotX(40), a stretch along x, y and z. A scale after the turn
  // would stretch along other axes of the input.
  m.PreScale(VVertex3f(2, 3, 4), false);
  m.SetTranslation(VVertex3d(5.0, 6.0, 7.0));
  const VVertex3f angles(static_cast<float>(-kPi / 6), 0.0f, 0.0f);
  m.SetScaleRot(angles);
  ExpectSameMatrix(m, StretchedTurn<TypeParam>());

  VVertex3f k, back;
  m.GetScale(k);
  m.GetScaleRot(back);
  ExpectVec(k, 2, 3, 4);
  ExpectVec(back, angles.x, angles.y, angles.z);

  // Setting the angles it already has leaves the matrix as it was.
  TypeParam same = StretchedTurn<TypeParam>();
  same.SetScaleRot(angles);
  ExpectSameMatrix(same, StretchedTurn<TypeParam>());
  VAffineParts parts;
  VMatrix4d wide;
  // The decomposition takes a VMatrix4d, so the elements are copied one by one to serve the float
  // class too.
  for (int i = 0; i < 12; ++i) wide.m[i] = same.m[i];
  VMatrix4d_decomp_affine(wide, parts);
  ExpectRotation(parts.q, kHalf20, 0, 0, kCos20);
}

}  // namespace affine_test
