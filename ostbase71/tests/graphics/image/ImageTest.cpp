/*
 * Tests of the image container, which holds lists of colour, opacity and height maps that share
 * one size. The first map added fixes that size; later ones are resampled to it or refused,
 * depending on the constructor's option. Calls return 0 on success and an IMAGE_ERR code
 * otherwise, and a refused add leaves the number of maps unchanged. The helpers build byte
 * patterns that start with the seed, so one byte tells which map stands at a position.
 */
#include "ostbase71/graphics/image/Image_cl.h"

#include "ostbase71_test/ImageTestStreams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace image_class_test {

namespace {

using image_test::Bytes;
using image_test::MemoryInStream;

// Depth is in bytes per pixel. Byte i is seed + 7 x i, cut to 8 bits; in a 24-bit map the second
// pixel thus starts at seed + 21.
std::vector<char> Pixels(long count, int depth, int seed = 0) {
  std::vector<char> v(static_cast<size_t>(count * depth));
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<char>(seed + i * 7);
  return v;
}

long AddColour(Image_cl& img, long w, long h, int seed = 0) {
  // The buffer is gone when this returns, so tests that read the map afterwards rely on the image
  // holding its own copy.
  auto px = Pixels(w * h, 3, seed);
  return img.AddColorMap(w, h, COLOR_DEPTH_24BPP, px.data());
}

TEST(ImageFileType, ExtensionAfterTheLastDotChoosesTheReader) {
  struct Case {
    const char* name;
    ImageFileType_e type;
  } cases[] = {
      {"photo.JpEg", IMAGE_FILE_JPG}, {"a.b.dds", IMAGE_FILE_DDS}, {"x.tiff", IMAGE_FILE_TIF},
      {"x.Tex", IMAGE_FILE_TEX},      {"x.t24", IMAGE_FILE_T24},   {"noext", IMAGE_FILE_UNKNOWN},
      {"x.bmpx", IMAGE_FILE_UNKNOWN}, {"x.", IMAGE_FILE_UNKNOWN},
  };
  // The whole extension has to match, in upper or lower case, so bmpx is not bmp. A known type
  // does not promise a reader: t24 gets its type here and is still refused by Load in the next
  // test.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Image_cl::GetFileType(c.name), c.type);
  }
}

TEST(ImageLoad, NamesWithoutReaderAreRefused) {
  for (const char* name : {"noext", "tex.t24", "x.gif"}) {
    SCOPED_TRACE(name);
    MemoryInStream* s = image_test::NewInStream(name, Bytes(64, 0));
    Image_cl img;
    EXPECT_EQ(img.Load(s), IMAGE_ERR_UNKNOWN_TYPE);
    long w = 0;
    // The refused Load leaves the stream usable for this call; the test closes it afterwards.
    EXPECT_EQ(Image_cl::LoadDimensions(&w, nullptr, nullptr, s), IMAGE_ERR_UNKNOWN_TYPE);
    s->Close();
  }
  Image_cl img;
  EXPECT_EQ(img.Load(static_cast<IVFileInStream*>(nullptr)), IMAGE_ERR_NO_STREAM);
}

TEST(ImageLoad, MissingFileThroughTheCurrentManagerIsNoStream) {
  image_test::ScopedMemoryManager files;
  Image_cl img;
  EXPECT_EQ(img.Load("missing.bmp", IMAGE_FILE_BMP), IMAGE_ERR_NO_STREAM);
  long w;
  EXPECT_EQ(Image_cl::LoadDimensions(&w, &w, &w, "missing.bmp", files.get()), IMAGE_ERR_NO_STREAM);
}

TEST(ImageMaps, InsertIndexRulesAndDepthFirst) {
  Image_cl img;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(AddColour(img, 2, 2, i), 0);
  auto px = Pixels(4, 3, 100);
  EXPECT_EQ(img.InsertColorMap(5, 2, 2, COLOR_DEPTH_24BPP, px.data()), IMAGE_ERR_INDEX);
  // The depth is refused before the index is looked at.
  EXPECT_EQ(img.InsertColorMap(5, 2, 2, COLOR_DEPTH_32BPP, px.data()), IMAGE_ERR_DEPTH);
  // With three maps, index 3 equals the count and appends, and so does the negative -7; 5 lies
  // beyond the end.
  EXPECT_EQ(img.InsertColorMap(3, 2, 2, COLOR_DEPTH_24BPP, px.data()), 0);
  EXPECT_EQ(img.InsertColorMap(-7, 2, 2, COLOR_DEPTH_24BPP, px.data()), 0);
  EXPECT_EQ(img.NrColorMaps(), 5);
  EXPECT_EQ(img.GetColorMap(3).GetData()[0], px[0]);
  EXPECT_EQ(img.GetColorMap(4).GetData()[0], px[0]);

  // Insertion before a position keeps the order of the others.
  auto first = Pixels(4, 3, 50);
  ASSERT_EQ(img.InsertColorMap(0, 2, 2, COLOR_DEPTH_24BPP, first.data()), 0);
  EXPECT_EQ(img.GetColorMap(0).GetData()[0], first[0]);
  EXPECT_EQ(img.GetColorMap(1).GetData()[0], Pixels(4, 3, 0)[0]);
  // Six maps are there now, so 6 is one past the last index; after the removal at 0 the same holds
  // for 5.
  EXPECT_EQ(img.RemoveColorMap(6), IMAGE_ERR_INDEX);
  EXPECT_EQ(img.RemoveColorMap(0), 0);
  EXPECT_EQ(img.GetColorMap(0).GetData()[0], Pixels(4, 3, 0)[0]);
  EXPECT_EQ(img.RemoveColorMap(5), IMAGE_ERR_INDEX);
  EXPECT_EQ(img.RemoveColorMap(4), 0);
  EXPECT_EQ(img.NrColorMaps(), 4);
}

TEST(ImageMaps, DifferentSizeIsResampledOrRefusedByTheOption) {
  Image_cl strict(0);
  ASSERT_EQ(AddColour(strict, 32, 32), 0);
  EXPECT_EQ(AddColour(strict, 64, 64), IMAGE_ERR_SIZE_MISMATCH);
  EXPECT_EQ(strict.NrColorMaps(), 1);

  Image_cl lenient(1);
  ASSERT_EQ(AddColour(lenient, 2, 1), 0);
  // 4 x 1 grey row (10, 20, 30, 40) shrinks to (20, 35) by the box average.
  std::vector<char> row = {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40};
  ASSERT_EQ(lenient.AddColorMap(4, 1, COLOR_DEPTH_24BPP, row.data()), 0);
  ImageMap_cl m = lenient.GetColorMap(1);
  EXPECT_EQ(m.GetWidth(), 2);
  // 20 is what (10 + 20 + 30) / 3 gives and 35 what (30 + 40) / 2 gives; averaging plain pairs
  // would make the first pixel 15.
  EXPECT_EQ(m.GetData()[0], 20);
  EXPECT_EQ(m.GetData()[3], 35);
}

TEST(ImageMaps, OpacityAndHeightDepthRules) {
  Image_cl img;
  std::vector<char> grey16 = {static_cast<char>(0xFF), static_cast<char>(0xFF)};
  ASSERT_EQ(img.AddOpacityMap(1, 1, COLOR_DEPTH_16BPP, grey16.data()), 0);
  // Full 16-bit grey converts to 249, not 255, and the map is kept at 8 bits.
  EXPECT_EQ(static_cast<unsigned char>(img.GetOpacityMap(0).GetData()[0]), 249);
  EXPECT_EQ(img.GetOpacityMap(0).GetDepth(), COLOR_DEPTH_8BPP);
  std::vector<char> four(4, 1);
  EXPECT_EQ(img.AddOpacityMap(1, 1, COLOR_DEPTH_32BPP, four.data()), IMAGE_ERR_DEPTH);
  EXPECT_EQ(img.AddHeightMap(1, 1, COLOR_DEPTH_24BPP, four.data()), IMAGE_ERR_DEPTH);

  // Height maps are converted to the image's height depth (2 when empty).
  Image_cl height;
  std::vector<char> h8 = {static_cast<char>(255)};
  ASSERT_EQ(height.AddHeightMap(1, 1, COLOR_DEPTH_8BPP, h8.data()), 0);
  ImageMap_cl hm = height.GetHeightMap(0);
  EXPECT_EQ(hm.GetDepth(), COLOR_DEPTH_16BPP);
  EXPECT_EQ(static_cast<unsigned char>(hm.GetData()[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(hm.GetData()[1]), 0xFF);
  ASSERT_EQ(height.SetHeightMapDepth(COLOR_DEPTH_8BPP), 0);
  // Changing the depth converts the maps already held. The value 255 went to 0xFFFF and returns as
  // 254, so a trip through 16 bits and back is not exact.
  EXPECT_EQ(static_cast<unsigned char>(height.GetHeightMap(0).GetData()[0]), 254);
  EXPECT_EQ(height.SetHeightMapDepth(COLOR_DEPTH_24BPP), IMAGE_ERR_DEPTH);
  EXPECT_EQ(height.GetHeightMapDepth(), COLOR_DEPTH_8BPP);
}

TEST(ImageMaps, HeightSourcesOfOtherDepthsAreRefusedWithoutReadingThem) {
  // Only depths 1, 2 and 4 convert; any other depth is a depth error (not an
  // allocation failure), the size is still adopted, and the caller's buffer
  // (here exactly one byte per pixel) is never read at the bogus depth.
  const int depths[] = {0, 3, 5, 8, -2};
  for (int d : depths) {
    SCOPED_TRACE(d);
    Image_cl img;
    std::vector<char> one(4, 9);
    EXPECT_EQ(img.AddHeightMap(2, 2, static_cast<ColorDepth_e>(d), one.data()), IMAGE_ERR_DEPTH);
    EXPECT_EQ(img.NrHeightMaps(), 0);
    if (d != 3) {  // depth 3 is refused before the size is adopted
      EXPECT_EQ(img.GetWidth(), 2);
      EXPECT_EQ(img.GetHeight(), 2);
    }
    // A valid map gives ReplaceHeightMap an index 0 to accept, so the error that follows can come
    // only from the depth.
    ASSERT_EQ(img.AddHeightMap(2, 2, COLOR_DEPTH_8BPP, one.data()), 0);
    EXPECT_EQ(img.ReplaceHeightMap(0, 2, 2, static_cast<ColorDepth_e>(d), one.data()),
              IMAGE_ERR_DEPTH);
  }
}

TEST(ImageMaps, MapsWithoutPixelsAreRefused) {
  Image_cl img;
  auto px = Pixels(4, 3);
  EXPECT_EQ(img.AddColorMap(0, 4, COLOR_DEPTH_24BPP, px.data()), IMAGE_ERR_SIZE_MISMATCH);
  EXPECT_EQ(img.AddColorMap(2, 2, COLOR_DEPTH_24BPP, nullptr), IMAGE_ERR_SIZE_MISMATCH);
  // A map without pixels is turned away before its size is adopted, unlike a height map of depth 5
  // in the test above, so the image still counts as empty, with width -1.
  EXPECT_EQ(img.GetWidth(), -1);
  EXPECT_EQ(img.GetColorMap(0).GetData(), nullptr);  // outside the list: an empty map
}

TEST(ImageMaps, ReplaceRequiresAnExistingIndex) {
  Image_cl img;
  ASSERT_EQ(AddColour(img, 2, 2), 0);
  auto px = Pixels(4, 3, 9);
  // Index 1 equals the count. Insertion would append there, but replacing needs a map in place.
  EXPECT_EQ(img.ReplaceColorMap(1, 2, 2, COLOR_DEPTH_24BPP, px.data()), IMAGE_ERR_INDEX);
  EXPECT_EQ(img.ReplaceColorMap(0, ImageMap_cl(2, 2, COLOR_DEPTH_24BPP, px.data())), 0);
  EXPECT_EQ(img.GetColorMap(0).GetData()[5], px[5]);
}

TEST(ImagePowerOf2, NearestTiesGoToTheLowerPower) {
  // 6 lies as far from 4 as from 8, and 12 as far from 8 as from 16, so both go down. 0 and -5 lie
  // below the smallest power and give 1.
  const long cases[][2] = {{3, 2}, {5, 4}, {6, 4}, {7, 8}, {12, 8}, {0, 1}, {-5, 1}, {64, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(Image_cl::GetNearestPowerOf2(c[0]), c[1]);
  }
  EXPECT_TRUE(Image_cl::IsPowerOf2(1));
  EXPECT_TRUE(Image_cl::IsPowerOf2(1L << 30));
  EXPECT_FALSE(Image_cl::IsPowerOf2(1L << 31));
  EXPECT_FALSE(Image_cl::IsPowerOf2(0));
  EXPECT_FALSE(Image_cl::IsPowerOf2(-4));
  EXPECT_FALSE(Image_cl::IsPowerOf2(12));
}

TEST(ImagePowerOf2, ScalePower2GrowsOnlyWhatIsNotAPower) {
  Image_cl img;
  ASSERT_EQ(AddColour(img, 100, 64), 0);
  std::vector<char> op(100 * 64, 7);
  ASSERT_EQ(img.AddOpacityMap(100, 64, COLOR_DEPTH_8BPP, op.data()), 0);
  // Each side is treated alone: 100 grows to 128 while 64 stays. The opacity map is resampled
  // along with the colour map, so its last byte is at 128 x 64 - 1.
  EXPECT_EQ(img.ScalePower2(SCALE_POWER2_GROW), 0);
  EXPECT_EQ(img.GetWidth(), 128);
  EXPECT_EQ(img.GetHeight(), 64);
  EXPECT_EQ(img.GetColorMap(0).GetWidth(), 128);
  EXPECT_EQ(img.GetOpacityMap(0).GetData()[128 * 64 - 1], 7);
  EXPECT_EQ(img.ScalePower2(SCALE_POWER2_SHRINK), 0);  // already powers: unchanged
  EXPECT_EQ(img.GetWidth(), 128);
  EXPECT_EQ(img.ScalePower2(static_cast<ScalePower2_e>(9)), 0);
}

TEST(ImageFrames, MaxFrameCountIsTheSmallestAnimatedCount) {
  Image_cl img;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(AddColour(img, 2, 2, i), 0);
  std::vector<char> op(4, 1);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(img.AddOpacityMap(2, 2, COLOR_DEPTH_8BPP, op.data()), 0);
  // Maps count as a single frame until their kind is marked animated. Colour alone then gives 3,
  // and with opacity marked too the result is the smaller of 3 and 2, so each frame has both maps.
  EXPECT_EQ(img.GetMaxFrameCount(), 1);
  img.ColorMapAnimated() = 1;
  EXPECT_EQ(img.GetMaxFrameCount(), 3);
  img.OpacityMapAnimated() = 1;
  EXPECT_EQ(img.GetMaxFrameCount(), 2);

  std::vector<char> h(8, 0);
  ASSERT_EQ(img.AddHeightMap(2, 2, COLOR_DEPTH_16BPP, h.data()), 0);
  EXPECT_EQ(img.GetMaxFrameCount(), 0);  // height maps next to colour maps
}

TEST(ImageCopy, CopiesMapsAndAnimationButNotTextureFlags) {
  Image_cl img;
  ASSERT_EQ(AddColour(img, 3, 2, 5), 0);
  img.ColorMapAnimated() = 1;
  img.AnimTiming() = 40;
  img.GenMipMaps() = 1;
  img.Sprite() = 1;
  Image_cl copy(img);
  EXPECT_EQ(copy.NrColorMaps(), 1);
  EXPECT_EQ(copy.GetWidth(), 3);
  EXPECT_EQ(copy.ColorMapAnimated(), 1);
  EXPECT_EQ(copy.AnimTiming(), 40);
  EXPECT_EQ(copy.GenMipMaps(), 0);
  EXPECT_EQ(copy.Sprite(), 0);
  EXPECT_EQ(copy.GetColorMap(0).GetData()[4], img.GetColorMap(0).GetData()[4]);
  // Equal content at different addresses: the copy has its own pixels, so clearing one image does
  // not touch the other.
  EXPECT_NE(copy.GetColorMap(0).GetData(), img.GetColorMap(0).GetData());
  Image_cl* c = img.clone();
  EXPECT_EQ(c->NrColorMaps(), 1);
  delete c;
  img.ClearImage();
  EXPECT_EQ(img.GetWidth(), -1);
  EXPECT_EQ(img.NrColorMaps(), 0);
  EXPECT_EQ(img.GetHeightMapDepth(), COLOR_DEPTH_16BPP);
}

TEST(ImageScale, ScaleResamplesEveryKindAndRefusesEmptySizes) {
  Image_cl img;
  ASSERT_EQ(AddColour(img, 4, 4), 0);
  EXPECT_EQ(img.Scale(0, 4), IMAGE_ERR_SIZE_MISMATCH);
  ASSERT_EQ(img.Scale(2, 8), 0);
  EXPECT_EQ(img.GetColorMap(0).GetWidth(), 2);
  EXPECT_EQ(img.GetColorMap(0).GetHeight(), 8);
  ASSERT_EQ(img.SetWidth(3), 0);
  EXPECT_EQ(img.GetWidth(), 3);
}

TEST(ImageCombine, ColourThenOpacityPerPixel) {
  char colour[6] = {1, 2, 3, 4, 5, 6};
  char opacity[2] = {9, 10};
  char* out = nullptr;
  ASSERT_EQ(Image_cl::CombineColorAndOpacityMap(&out, colour, opacity, 2), 0);
  const char expected[8] = {1, 2, 3, 9, 4, 5, 6, 10};
  EXPECT_EQ(0, memcmp(out, expected, 8));
  // The function allocates the 2 x 4 result bytes and hands them to the caller, who releases them
  // with free, not delete.
  free(out);
}

}  // namespace

}  // namespace image_class_test
