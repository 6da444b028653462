/*
 * Tests of comparing two 24-bit pictures held in a source and a target slot. Once both slots are
 * filled, a comparison reports the average and maximum difference and returns 1 when neither
 * exceeds its limit. If a picture is missing or the pixel counts differ, it returns 0 and leaves
 * both results untouched, which the tests see by starting them at -1. Tests that save or load
 * files do so through a ScopedMemoryManager.
 */
#include "ostbase71/graphics/image/Image_cl.h"
#include "ostbase71/graphics/image/VImageComparison.h"

#include "ostbase71_test/ImageTestStreams.h"

#include <gtest/gtest.h>

#include <vector>

namespace image_comparison_test {

namespace {

using image_test::ScopedMemoryManager;

// Opens MakeDifferenceImage to the tests, so that its scaling can be checked on a map without a
// saved file.
class Comparison : public VImageComparison {
 public:
  using VImageComparison::MakeDifferenceImage;
};

std::vector<unsigned char> Picture(int pixels, unsigned char value = 50) {
  return std::vector<unsigned char>(static_cast<size_t>(pixels) * 3, value);
}

TEST(ImageComparison, EqualPicturesAgreeWithZeroTolerance) {
  auto a = Picture(100);
  Comparison c;
  ASSERT_EQ(c.LoadSourceBitmapFromMemory(a.data(), 10, 10, 24), 1);
  ASSERT_EQ(c.LoadTargetBitmapFromMemory(a.data(), 10, 10, 24), 1);
  int average = -1, maximum = -1;
  EXPECT_EQ(c.CompareBitmaps(average, maximum, 0, 0), 1);
  EXPECT_EQ(average, 0);
  EXPECT_EQ(maximum, 0);
}

TEST(ImageComparison, OnePixelOffDecidesByTheMaximumAndWritesTheDifference) {
  ScopedMemoryManager files;
  auto a = Picture(100);
  auto b = a;
  // The byte differences of a pixel add up without their signs: 10 + 5 = 15. Over 100 pixels that
  // averages to 0 in whole numbers, so only the maximum decides: limit 14 fails, and limit 15,
  // reached exactly, passes.
  b[3 * 42] += 10;
  b[3 * 42 + 2] -= 5;
  Comparison c;
  ASSERT_EQ(c.LoadSourceBitmapFromMemory(a.data(), 10, 10, 24), 1);
  ASSERT_EQ(c.LoadTargetBitmapFromMemory(b.data(), 10, 10, 24), 1);
  int average = -1, maximum = -1;
  EXPECT_EQ(c.CompareBitmapsAndSave("diff.bmp", average, maximum, 0, 14), 0);
  EXPECT_EQ(maximum, 15);
  EXPECT_EQ(average, 0);
  ASSERT_EQ(files->files.count("diff.bmp"), 1u);

  // The difference picture: 0 everywhere except 255 at the differing pixel.
  Image_cl diff;
  ASSERT_EQ(diff.Load("diff.bmp", IMAGE_FILE_BMP), 0);
  ImageMap_cl m = diff.GetColorMap(0);
  EXPECT_EQ(static_cast<unsigned char>(m.GetData()[3 * 42]), 255);
  EXPECT_EQ(static_cast<unsigned char>(m.GetData()[0]), 0);

  files->files.clear();
  EXPECT_EQ(c.CompareBitmapsAndSave("diff.bmp", average, maximum, 0, 15), 1);
  EXPECT_TRUE(files->files.empty());
}

TEST(ImageComparison, PixelCountsMustMatchButWidthsNeedNot) {
  ScopedMemoryManager files;
  auto a = Picture(200);
  Comparison c;
  ASSERT_EQ(c.LoadSourceBitmapFromMemory(a.data(), 10, 20, 24), 1);
  ASSERT_EQ(c.LoadTargetBitmapFromMemory(a.data(), 20, 10, 24), 1);
  int average = -1, maximum = -1;
  EXPECT_EQ(c.CompareBitmaps(average, maximum, 0, 0), 1);

  // 110 against 100 pixels: even limits of 100 cannot make this pass, since pictures of unequal
  // pixel counts are not measured at all.
  auto d = Picture(110);
  ASSERT_EQ(c.LoadTargetBitmapFromMemory(d.data(), 11, 10, 24), 1);
  ASSERT_EQ(c.LoadSourceBitmapFromMemory(a.data(), 10, 10, 24), 1);
  average = maximum = -1;
  EXPECT_EQ(c.CompareBitmapsAndSave("d.bmp", average, maximum, 100, 100), 0);
  EXPECT_EQ(average, -1);
  EXPECT_EQ(maximum, -1);
  EXPECT_TRUE(files->files.empty());
}

TEST(ImageComparison, WrongDepthEmptiesTheSlotAndNullNameComparesNothing) {
  ScopedMemoryManager files;
  auto a = Picture(4);
  Comparison c;
  ASSERT_EQ(c.LoadSourceBitmapFromMemory(a.data(), 2, 2, 24), 1);
  ASSERT_EQ(c.LoadTargetBitmapFromMemory(a.data(), 2, 2, 24), 1);
  EXPECT_EQ(c.LoadSourceBitmapFromMemory(nullptr, 2, 2, 24), 0);  // keeps the old map
  int average = -1, maximum = -1;
  EXPECT_EQ(c.CompareBitmapsAndSave(nullptr, average, maximum, 0, 0), 0);
  EXPECT_EQ(average, -1);
  // Passes because the null load above left the source in place. It has to run before the 32-bit
  // load, which empties that slot.
  EXPECT_EQ(c.CompareBitmaps(average, maximum, 0, 0), 1);
  EXPECT_EQ(c.LoadSourceBitmapFromMemory(a.data(), 2, 2, 32), 0);
  average = -1;
  EXPECT_EQ(c.CompareBitmaps(average, maximum, 0, 0), 0);
  EXPECT_EQ(average, -1);
  EXPECT_EQ(c.SaveSourceBitmap("s.bmp"), 0);
  EXPECT_TRUE(files->files.empty());
}

TEST(ImageComparison, DifferenceScalesFromSmallestToLargest) {
  // Differences t = 2, 6, 10 (d = 6, 18, 30 on the blue byte).
  auto a = Picture(3, 0);
  auto b = Picture(3, 0);
  b[0] = 6;
  b[3] = 18;
  b[6] = 30;
  Comparison c;
  ASSERT_EQ(c.LoadSourceBitmapFromMemory(a.data(), 3, 1, 24), 1);
  ASSERT_EQ(c.LoadTargetBitmapFromMemory(b.data(), 3, 1, 24), 1);
  ImageMap_cl out(3, 1, COLOR_DEPTH_24BPP, nullptr);
  ASSERT_EQ(c.MakeDifferenceImage(out), 1);
  const unsigned char* p = reinterpret_cast<unsigned char*>(out.GetData());
  // The span is 10 - 2 = 8 and the factor 0xFFFFFF / 8 = 2097151, rounded down. The smallest
  // difference maps to 0, the largest to 8 x 2097151 >> 16 = 255.
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[3], 127);  // 4 x 2097151 >> 16
  EXPECT_EQ(p[6], 255);
  ImageMap_cl wrong(2, 1, COLOR_DEPTH_24BPP, nullptr);
  EXPECT_EQ(c.MakeDifferenceImage(wrong), 0);
}

TEST(ImageComparison, UniformDifferenceIsBlackNotADivisionByZero) {
  auto a = Picture(4, 10);
  auto b = Picture(4, 40);
  Comparison c;
  ASSERT_EQ(c.LoadSourceBitmapFromMemory(a.data(), 2, 2, 24), 1);
  ASSERT_EQ(c.LoadTargetBitmapFromMemory(b.data(), 2, 2, 24), 1);
  ImageMap_cl out(2, 2, COLOR_DEPTH_24BPP, nullptr);
  ASSERT_EQ(c.MakeDifferenceImage(out), 1);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(out.GetData()[i], 0);
}

TEST(ImageComparison, SavedPicturesLoadBackFromFiles) {
  ScopedMemoryManager files;
  std::vector<unsigned char> a(4 * 3 * 3);
  // The last value is 35 x 5 = 175, so all 36 bytes differ and a swapped row or channel would show
  // at limit 0.
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<unsigned char>(i * 5);
  Comparison c;
  ASSERT_EQ(c.LoadSourceBitmapFromMemory(a.data(), 4, 3, 24), 1);
  ASSERT_EQ(c.SaveSourceBitmap("ref.bmp"), 1);
  Comparison d;
  ASSERT_EQ(d.LoadSourceBitmapFromFile("ref.bmp"), 1);
  ASSERT_EQ(d.LoadTargetBitmapFromMemory(a.data(), 4, 3, 24), 1);
  int average = -1, maximum = -1;
  EXPECT_EQ(d.CompareBitmaps(average, maximum, 0, 0), 1);
  EXPECT_EQ(d.LoadTargetBitmapFromFile("missing.bmp"), 0);
  // A failed file load empties the target slot, unlike a null pointer passed to the memory load,
  // so the earlier picture is not compared by mistake.
  EXPECT_EQ(d.CompareBitmaps(average, maximum, 0, 0), 0);
  files->refuseCreate = true;
  EXPECT_EQ(c.SaveSourceBitmap("again.bmp"), 0);
}

}  // namespace

}  // namespace image_comparison_test
