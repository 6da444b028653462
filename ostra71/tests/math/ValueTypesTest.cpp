/*
 * Pins down the arithmetic, storage order and archive format of the vector, matrix and bounding
 * box types. Vectors are columns and matrices are stored by rows, so a matrix times a unit axis
 * gives a column. The archive test writes a vector into a memory stream, checks the raw bytes,
 * then reads them back through a second archive.
 */
#include <gtest/gtest.h>

#include "ostbase71/archive/VArchive.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "ostbase71_test/MemoryStreams.h"

namespace {

using test_support::Bytes;
using test_support::MemoryInStream;
using test_support::MemoryOutStream;

void ExpectVector(const OstVector_cl& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

TEST(OstVector, ArithmeticAndTheFourthComponent) {
  OstVector_cl a(1.0f, 2.0f, 3.0f);
  a.w = 7.0f;
  const OstVector_cl b(4.0f, -5.0f, 6.0f);
  ExpectVector(a + b, 5.0f, -3.0f, 9.0f);
  EXPECT_EQ((a + b).w, 7.0f);
  ExpectVector(a - b, -3.0f, 7.0f, -3.0f);
  EXPECT_EQ((a - b).w, 0.0f);  // a difference is a direction
  ExpectVector(a * 2.0f, 2.0f, 4.0f, 6.0f);
  OstVector_cl c = a;
  c += b;
  c *= 0.5f;
  // a + b is (5, -3, 9), and half of it is (2.5, -1.5, 4.5).
  ExpectVector(c, 2.5f, -1.5f, 4.5f);
  EXPECT_FLOAT_EQ(a.Dot(b), 4.0f - 10.0f + 18.0f);
  EXPECT_FLOAT_EQ(OstVector_cl(3.0f, 4.0f, 0.0f).GetLength(), 5.0f);
}

TEST(OstVector, CrossIsRightHanded) {
  const OstVector_cl x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  ExpectVector(x.Cross(y), 0, 0, 1);
  ExpectVector(y.Cross(z), 1, 0, 0);
  ExpectVector(z.Cross(x), 0, 1, 0);
  ExpectVector(y.Cross(x), 0, 0, -1);
}

TEST(OstVector, NormalizeInPlaceLeavesZeroUnchanged) {
  OstVector_cl v(0.0f, 3.0f, 4.0f);
  v.Normalize();
  ExpectVector(v, 0.0f, 0.6f, 0.8f);
  OstVector_cl zero;
  // Dividing by the zero length would give NaN, so a zero vector has to come back as it was.
  zero.Normalize();
  ExpectVector(zero, 0.0f, 0.0f, 0.0f);
}

TEST(OstVector, ArchiveWritesThreeFloatsAndReadsThemBack) {
  MemoryOutStream out;
  {
    // The archive is closed and destroyed within this block, before the stream's bytes are
    // counted.
    VArchive ar("vec", &out, nullptr, 64);
    OstVector_cl v(1.5f, -2.0f, 1e6f);
    v.w = 9.0f;
    ar << v;
    ar.Close();
  }
  // Three floats of four bytes each: the w of 9 set above is not written.
  ASSERT_EQ(out.bytes.size(), 12u);
  const Bytes expectedX = {0x00, 0x00, 0xC0, 0x3F};  // 1.5f, little-endian
  EXPECT_TRUE(std::equal(expectedX.begin(), expectedX.end(), out.bytes.begin()));

  MemoryInStream in(out.bytes);
  VArchive ar("vec", &in, nullptr, 64);
  OstVector_cl back;
  ar >> back;
  ExpectVector(back, 1.5f, -2.0f, 1e6f);
}

TEST(OstMatrix3x3, DefaultIsIdentityAndColumnsAreLocalAxes) {
  const OstMatrix3x3_cl identity;
  const float expected[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(identity.m[i], expected[i]) << i;

  OstMatrix3x3_cl m(1, 2, 3, 4, 5, 6, 7, 8, 9);
  // Row-major storage: column c is (m[c], m[3 + c], m[6 + c]).
  ExpectVector(m.GetColumn(0), 1, 4, 7);
  ExpectVector(m.GetColumn(1), 2, 5, 8);
  ExpectVector(m.GetColumn(2), 3, 6, 9);
  // M * unit axis k is column k: vectors are columns.
  ExpectVector(m * OstVector_cl(0, 1, 0), 2, 5, 8);
  // With ones as input each result is the sum of a row: 1 + 2 + 3 = 6, then 15 and 24.
  ExpectVector(m * OstVector_cl(1, 1, 1), 6, 15, 24);
  m.SetColumn(1, OstVector_cl(-1, -2, -3));
  EXPECT_EQ(m.m[1], -1.0f);
  EXPECT_EQ(m.m[4], -2.0f);
  EXPECT_EQ(m.m[7], -3.0f);
}

TEST(OstMatrix3x3, ProductAppliesTheRightFactorFirstAndTransposeSwapsRowsAndColumns) {
  const OstMatrix3x3_cl a(1, 2, 3, 4, 5, 6, 7, 8, 9);
  const OstMatrix3x3_cl b(0, 1, 0, -1, 0, 0, 0, 0, 2);
  const OstVector_cl v(1.0f, -2.0f, 0.5f);
  const OstVector_cl viaProduct = (a * b) * v;
  // b takes v to (-2, -1, 1), and a takes that to (-1, -7, -13). Applying a first would give
  // another vector, so the order is really tested.
  const OstVector_cl stepwise = a * (b * v);
  ExpectVector(viaProduct, stepwise.x, stepwise.y, stepwise.z);
  const OstMatrix3x3_cl t = a.GetTransposed();
  ExpectVector(t.GetColumn(0), 1, 2, 3);
  ExpectVector(t.GetColumn(2), 7, 8, 9);
}

TEST(OstBoundingBox, ZeroedByDefaultAndEmptyOnlyWhenCornersAreEqual) {
  const OstBoundingBox_cl zero;
  EXPECT_TRUE(zero.IsEmpty());
  EXPECT_EQ(zero.minX, 0.0f);
  EXPECT_EQ(zero.maxZ, 0.0f);
  EXPECT_TRUE(OstBoundingBox_cl(1, 2, 3, 1, 2, 3).IsEmpty());
  // One differing axis is enough: only z has an extent here.
  EXPECT_FALSE(OstBoundingBox_cl(0, 0, 0, 0, 0, 1).IsEmpty());  // a flat box is not empty
  EXPECT_FALSE(OstBoundingBox_cl(-1, -1, -1, 1, 1, 1).IsEmpty());
}

}  // namespace
