/*
 * Checks the resampling and depth conversion functions on buffers small enough to work out by
 * hand. ResampleLine drives a single pass over one line, while the other tests hand over a malloc
 * buffer by address and read the result back through the same pointer. The expected values pin
 * down truncation, the order of bytes and channels, and which sizes and depths are refused.
 */
#include "ostbase71/graphics/image/ImageResample.h"
#include "ostbase71/graphics/image/Image_cl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace resample_test {

namespace {

using Samples = std::vector<unsigned char>;

// The 0xEE fill makes a sample that the pass fails to write stand out in the comparison.
Samples ResampleLine(const Samples& in, long m) {
  Samples out(static_cast<size_t>(m), 0xEE);
  ImageResampleLine(in.data(), static_cast<long>(in.size()), 1, out.data(), m, 1);
  return out;
}

// The functions take the address of the pointer and may put another block there, so callers must
// free buf as it is after the call.
char* HeapCopy(const std::vector<unsigned char>& bytes) {
  char* p = static_cast<char*>(std::malloc(bytes.size()));
  std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

struct LineCase {
  const char* what;
  Samples in;
  long m;
  Samples expected;
};

// Enlarging 3 samples to 5 steps by 2 / 4 = 0.5. Shrinking 4 to 2 uses ranges that share an end
// sample: (10 + 20 + 30) / 3 = 20 and (30 + 40) / 2 = 35.
TEST(ImageResample, LinePassesInterpolateWhenEnlargingAndAverageWhenShrinking) {
  const LineCase cases[] = {
      {"enlarge by linear steps", {0, 100, 200}, 5, {0, 50, 100, 150, 200}},
      {"shrink over ranges [0,2] and [2,3]", {10, 20, 30, 40}, 2, {20, 35}},
      {"shrink to one sample is the truncated mean", {1, 2, 2, 2}, 1, {1}},
      {"a single sample repeats", {77}, 4, {77, 77, 77, 77}},
      {"equal size copies", {5, 6, 7}, 3, {5, 6, 7}},
      // step 1/3 by repeated addition: 33.3 and 66.6 truncate, the sum reaches 1 exactly
      {"interpolation truncates", {0, 100}, 4, {0, 33, 66, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ResampleLine(c.in, c.m), c.expected);
  }
}

TEST(ImageResample, SixteenBitSamplesAreResampledBytewise) {
  // Samples 0x00FF and 0x0100 as independent low and high bytes: the middle
  // low byte is (255 + 0) / 2 = 127 and the high byte (0 + 1) / 2 = 0.
  char* buf = HeapCopy({0xFF, 0x00, 0x00, 0x01});
  ASSERT_EQ(ImageResample(&buf, 2, 1, 3, 1, 2), 0);
  const unsigned char* p = reinterpret_cast<unsigned char*>(buf);
  // Interpolating whole 16-bit values would give about 0x00FF here, so 0x007F proves that the
  // bytes are treated separately.
  EXPECT_EQ(p[2] | (p[3] << 8), 0x007F);
  std::free(buf);
}

TEST(ImageResample, TwoPassesRunRowsThenColumns) {
  // 2 x 2 grey map enlarged to 3 x 3: the centre is the mean of all four.
  char* buf = HeapCopy({0, 100, 100, 200});
  ASSERT_EQ(ImageResample(&buf, 2, 2, 3, 3, 1), 0);
  const unsigned char* p = reinterpret_cast<unsigned char*>(buf);
  // The row pass gives 0, 50, 100 and 100, 150, 200; the column pass then puts 50, 100, 150
  // between them.
  const unsigned char expected[9] = {0, 50, 100, 50, 100, 150, 100, 150, 200};
  EXPECT_EQ(0, std::memcmp(p, expected, 9));
  std::free(buf);
}

TEST(ImageResample, RefusesSizesBelowOne) {
  char* buf = HeapCopy({1, 2, 3});
  EXPECT_EQ(ImageResample(&buf, 1, 1, 0, 1, 3), IMAGE_ERR_SIZE_MISMATCH);
  EXPECT_EQ(ImageResample(&buf, 1, 1, 1, -4, 3), IMAGE_ERR_SIZE_MISMATCH);
  std::free(buf);
}

// The depth values are used as byte counts. The value goes in and comes out low byte first.
unsigned ConvertOne(unsigned value, ColorDepth_e from, ColorDepth_e to) {
  std::vector<unsigned char> bytes;
  for (int i = 0; i < from; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  char* buf = HeapCopy(bytes);
  EXPECT_EQ(ImageConvertHeightDepth(&buf, 1, from, to), 0);
  unsigned out = 0;
  for (int i = to - 1; i >= 0; --i) out = (out << 8) | reinterpret_cast<unsigned char*>(buf)[i];
  std::free(buf);
  return out;
}

// Products are truncated, so a factor slightly below 1/257 turns 65535 into 254 and 257 into 0.
// Enlarging factors are whole numbers and exact: 65535 x 65537 = 4294967295.
TEST(ImageHeightDepth, FactorIsRoundedToSinglePrecision) {
  struct Case {
    unsigned in;
    ColorDepth_e from, to;
    unsigned expected;
  } cases[] = {
      {65535, COLOR_DEPTH_16BPP, COLOR_DEPTH_8BPP, 254},  // 255/65535 rounds down as a float
      {257, COLOR_DEPTH_16BPP, COLOR_DEPTH_8BPP, 0},
      {255, COLOR_DEPTH_8BPP, COLOR_DEPTH_16BPP, 65535},  // factor exactly 257
      {65535, COLOR_DEPTH_16BPP, COLOR_DEPTH_32BPP, 4294967295u},
      {1234, COLOR_DEPTH_16BPP, COLOR_DEPTH_16BPP, 1234},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in << " " << c.from << "->" << c.to);
    EXPECT_EQ(ConvertOne(c.in, c.from, c.to), c.expected);
  }
}

TEST(ImageHeightDepth, ThreeByteDepthsAreRefusedBeforeTouchingTheBuffer) {
  char* buf = HeapCopy({1, 2, 3});
  // The address is kept to show that a refused call has not replaced the block.
  char* before = buf;
  EXPECT_EQ(ImageConvertHeightDepth(&buf, 1, COLOR_DEPTH_24BPP, COLOR_DEPTH_8BPP), IMAGE_ERR_DEPTH);
  EXPECT_EQ(ImageConvertHeightDepth(&buf, 1, COLOR_DEPTH_8BPP, COLOR_DEPTH_24BPP), IMAGE_ERR_DEPTH);
  EXPECT_EQ(buf, before);
  std::free(buf);
}

TEST(ImageOpacity, ColourSourcesBecomeGrey) {
  char* buf = HeapCopy({0xFF, 0xFF});
  ASSERT_EQ(ImageConvertToOpacity(&buf, 1, COLOR_DEPTH_16BPP), 0);
  // The 5, 6 and 5 bit channels are shifted up without filling the low bits, so white gives 748 /
  // 3, truncated to 249.
  EXPECT_EQ(static_cast<unsigned char>(buf[0]), 249);  // (248 + 252 + 248) / 3
  std::free(buf);
  buf = HeapCopy({30, 60, 91});
  ASSERT_EQ(ImageConvertToOpacity(&buf, 1, COLOR_DEPTH_24BPP), 0);
  // The truncated mean of the three channels: 181 / 3 gives 60.
  EXPECT_EQ(static_cast<unsigned char>(buf[0]), 60);
  EXPECT_EQ(ImageConvertToOpacity(&buf, 1, COLOR_DEPTH_32BPP), IMAGE_ERR_DEPTH);
  std::free(buf);
}

}  // namespace

}  // namespace resample_test
