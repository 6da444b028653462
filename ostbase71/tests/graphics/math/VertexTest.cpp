// Vectors and mapping vertices: tolerances, axis swaps, direction
// classification and their stored forms.
#include "archive/ArchiveTestStreams.h"
#include "ostbase71/graphics/math/VMappingVertex.h"
#include "ostbase71/graphics/math/VVertex3d.h"
#include "ostbase71/graphics/math/VVertex3f.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using archtest::Bytes;

// Takes the bytes of each float as they lie in memory, 4 per value, so the expected data follows
// the byte order of the machine running the test.
Bytes FloatBytes(std::initializer_list<float> values) {
  Bytes out;
  for (float f : values) {
    uint8_t b[4];
    std::memcpy(b, &f, 4);
    out.insert(out.end(), b, b + 4);
  }
  return out;
}

struct DirectionCase {
  double x, y, z;
  VDIRECTION expected;
};

TEST(Vertex, GetDirectionPicksTheLargestDotAndTiesGoToTheLaterAxis) {
  // A direction wins by having the largest dot product with the vector. For (-2, 1, 1) that is -x
  // with 2; for (1, 0, -1) both +x and -z give 1 and the later one, -z, is taken. The zero vector
  // gets -z in the same way and has no result of its own.
  const DirectionCase kCases[] = {
      {0, 0, 0, VDIR_NEGZ},  // all six tie
      {1, 1, 0, VDIR_POSY},  // +x and +y tie
      {-2, 1, 1, VDIR_NEGX},      {3, 0, 0, VDIR_POSX},    {0, -0.5, 0.1, VDIR_NEGY},
      {0.2, 0.1, 0.3, VDIR_POSZ}, {-1, -1, -1, VDIR_NEGZ},  // -x, -y, -z tie
      {1, 0, -1, VDIR_NEGZ},                                // +x and -z tie
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
    EXPECT_EQ(VVertex3f(c.x, c.y, c.z).GetDirection(), c.expected);
    EXPECT_EQ(VVertex3d(c.x, c.y, c.z).GetDirection(), c.expected);
  }
}

struct ZeroCase {
  double x, y, z;
  int zero;
};

TEST(Vertex, IsZeroUsesAClosedTolerance) {
  // Each component is tested by itself, not the length: (0.0001, -0.0001, 0) is about 0.00014 long
  // and still counts as zero.
  const ZeroCase kCases[] = {
      {0.0001, -0.0001, 0, 1},
      {0.00011, 0, 0, 0},
      {0, 0, -0.00011, 0},
      {0, 0, 0, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
    EXPECT_EQ(VVertex3f(c.x, c.y, c.z).IsZero(), c.zero);
    EXPECT_EQ(VVertex3d(c.x, c.y, c.z).IsZero(), c.zero);
  }
}

TEST(Vertex, EqualityToleranceIsStrict) {
  VVertex3f a(1.0f, 2.0f, 3.0f);
  // Without an explicit tolerance, == accepts differences of 0.049 in all three components at once
  // and rejects 0.06 in a single one.
  EXPECT_EQ(a == VVertex3f(1.049f, 2.049f, 3.049f), 1);
  EXPECT_EQ(a == VVertex3f(1.0f, 2.06f, 3.0f), 0);
  // With a tolerance of 0 a vector doesn't even equal itself, since 0 < 0 is false. Exact
  // comparisons therefore need a tiny positive tolerance, or a direct look at the components.
  EXPECT_EQ(a.IsEqual(a, 0.0f), 0);
  VVertex3d d(1.0, 2.0, 3.0);
  EXPECT_EQ(d == VVertex3d(1.049, 2.049, 3.049), 1);
  EXPECT_EQ(d == VVertex3d(1.06, 2.0, 3.0), 0);
  EXPECT_EQ(d.IsEqual(d, 0.0), 0);
}

TEST(Vertex, NormalizeReturnsTheLengthAndLeavesZeroAlone) {
  VVertex3f zero;
  // A zero vector has no direction to scale, so the length 0 is returned and the components stay
  // as they are.
  EXPECT_EQ(zero.Normalize(), 0.0f);
  EXPECT_EQ(zero.IsEqual(VVertex3f(0.0f, 0.0f, 0.0f), 1e-9f), 1);
  VVertex3f v(3.0f, 0.0f, 4.0f);
  EXPECT_FLOAT_EQ(v.Normalize(), 5.0f);
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.y, 0.0f);
  EXPECT_FLOAT_EQ(v.z, 0.8f);
  VVertex3d d(3.0, 0.0, 4.0);
  EXPECT_DOUBLE_EQ(d.Normalize(), 5.0);
  EXPECT_DOUBLE_EQ(d.x, 0.6);
  EXPECT_DOUBLE_EQ(d.z, 0.8);
}

TEST(Vertex, AxisSwapsBetweenEditorAndMax) {
  VVertex3f v(1.0f, 2.0f, 3.0f);
  v.EditorToMax();
  // The swap maps (x, y, z) to (x, -z, y), so (1, 2, 3) becomes (1, -3, 2). MaxToEditor has to
  // undo this with (x, z, -y).
  EXPECT_EQ(v.IsEqual(VVertex3f(1.0f, -3.0f, 2.0f), 1e-6f), 1);
  // These two calls must cancel out, so the vector is expected to be the same as before them.
  v.EngineToMax();
  v.MaxToEngine();
  EXPECT_EQ(v.IsEqual(VVertex3f(1.0f, -3.0f, 2.0f), 1e-6f), 1);
  v.MaxToEditor();
  EXPECT_EQ(v.IsEqual(VVertex3f(1.0f, 2.0f, 3.0f), 1e-6f), 1);
  VVertex3d d(1.0, 2.0, 3.0);
  d.EditorToEngine();
  EXPECT_EQ(d.IsEqual(VVertex3d(1.0, -3.0, 2.0), 1e-12), 1);
  d.EngineToEditor();
  EXPECT_EQ(d.IsEqual(VVertex3d(1.0, 2.0, 3.0), 1e-12), 1);
}

TEST(Vertex, MakeOrthogonalUsesANonUnitVectorAsItIs) {
  const float inv = 1.0f / std::sqrt(10.0f);
  VVertex3f v(1.0f, 0.0f, 1.0f);
  // The dot product is 2, and subtracting 2 x (0, 0, 2) from (1, 0, 1) leaves (1, 0, -3), which is
  // then divided by its length, the root of 10. A unit vector would have given (1, 0, 0), so
  // callers who want a perpendicular result must normalize first.
  VVertex3f(0.0f, 0.0f, 2.0f).MakeOrthogonal(v);
  EXPECT_EQ(v.IsEqual(VVertex3f(inv, 0.0f, -3.0f * inv), 1e-6f), 1);
  VVertex3f w(1.0f, 0.0f, 1.0f);
  // The double version changes a float vector too and must arrive at the same result.
  VVertex3d(0.0, 0.0, 2.0).MakeOrthogonal(w);
  EXPECT_EQ(w.IsEqual(v, 1e-6f), 1);
}

TEST(Vertex, CrossAndArithmetic) {
  VVertex3f c = Cross(VVertex3f(1.0f, 0.0f, 0.0f), VVertex3f(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(c.IsEqual(VVertex3f(0.0f, 0.0f, 1.0f), 1e-9f), 1);
  EXPECT_FLOAT_EQ(Dot(VVertex3f(1, 2, 3), VVertex3f(4, 5, 6)), 32.0f);
  VVertex3f h = VVertex3f(2, 4, 8) / 4.0f;
  EXPECT_EQ(h.IsEqual(VVertex3f(0.5f, 1.0f, 2.0f), 1e-9f), 1);
  VVertex3d s = 2.0 * VVertex3d(1.0, -1.0, 0.5);
  EXPECT_EQ(s.IsEqual(VVertex3d(2, -2, 1), 1e-12), 1);
}

TEST(Vertex, StoredFormsAreTheComponentsWithoutTag) {
  VVertex3f f(1.0f, 2.0f, 3.0f);
  Bytes bytes = archtest::Save([&](VArchive& ar) { ar << f; });
  // Three floats of 4 bytes each leave no room for a tag or a count.
  ASSERT_EQ(bytes.size(), 12u);
  EXPECT_EQ(bytes, FloatBytes({1.0f, 2.0f, 3.0f}));

  // The direction follows the archive, not the operator: << on a loading
  // archive reads.
  VVertex3f back;
  archtest::Load(bytes, [&](VArchive& ar) { ar << back; });
  EXPECT_EQ(back.IsEqual(f, 1e-9f), 1);

  // 1e300 is beyond the range of a float, so its return shows that all 8 bytes of each component
  // are kept. Here the vertex is passed by pointer, and the stored form is still just the
  // components.
  VVertex3d d(1.5, -2.0, 1e300);
  Bytes dbytes = archtest::Save([&](VArchive& ar) { ar << &d; });
  EXPECT_EQ(dbytes.size(), 24u);
  VVertex3d dback;
  archtest::Load(dbytes, [&](VArchive& ar) { ar >> &dback; });
  EXPECT_EQ(dback.x, 1.5);
  EXPECT_EQ(dback.y, -2.0);
  EXPECT_EQ(dback.z, 1e300);
}

TEST(MappingVertex, StrictEqualityDivisionAndStoredForm) {
  VMappingVertex a(1.0f, 2.0f);
  // The difference in u is exactly 0.5, which a tolerance of 0.5 rejects and 0.6 accepts.
  EXPECT_EQ(a.IsEqual(VMappingVertex(1.5f, 2.0f), 0.5f), 0);
  EXPECT_EQ(a.IsEqual(VMappingVertex(1.5f, 2.0f), 0.6f), 1);
  VMappingVertex q = a / 4.0f;
  EXPECT_FLOAT_EQ(q.u, 0.25f);
  EXPECT_FLOAT_EQ(q.v, 0.5f);
  // With q = (0.25, 0.5) the sum is (1 + 0.5 - 0.5, 2 + 1 - 0) = (1, 3), and the minus sign in
  // front turns it into (-1, -3).
  VMappingVertex n = -(a + q * 2.0f - VMappingVertex(0.5f, 0.0f));
  EXPECT_EQ(n.IsEqual(VMappingVertex(-1.0f, -3.0f), 1e-6f), 1);

  Bytes bytes = archtest::Save([&](VArchive& ar) { ar << a; });
  // The stored form is u followed by v, 8 bytes in all.
  EXPECT_EQ(bytes, FloatBytes({1.0f, 2.0f}));
  VMappingVertex back;
  archtest::Load(bytes, [&](VArchive& ar) { ar >> &back; });
  EXPECT_EQ(back.u, 1.0f);
  EXPECT_EQ(back.v, 2.0f);
}

}  // namespace
