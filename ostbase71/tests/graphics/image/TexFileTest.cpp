/*
 * Tests saving and loading of TEX images through Image_cl and TEXReader_cl, with streams held in
 * memory. A test either saves an image built from generated pixels and inspects or reloads the
 * bytes, or loads a file put together by hand from a 19-byte header and frame data. Saved and
 * LoadTex are the two directions, so a round trip is one followed by the other on the same bytes.
 * The refusal tests change header bytes or the file length and expect a particular error code. The
 * tile tests split one image over several files and check their names, sizes and contents.
 */
#include "ostbase71/graphics/image/Image_cl.h"
#include "ostbase71/graphics/image/TEXReader_cl.h"

#include "ostbase71_test/ImageTestStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tex_file_test {

namespace {

using image_test::Bytes;
using image_test::MemoryInStream;
using image_test::MemoryStreamManager;

// Byte i is seed + 13 * i, cut to a char. 13 is odd, so values repeat only after 256 bytes and
// shifted data show up in a comparison. With seed 100 the bytes start 100, 113, 126.
std::vector<char> Pixels(long count, int depth, int seed = 0) {
  std::vector<char> v(static_cast<size_t>(count * depth));
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<char>(seed + i * 13);
  return v;
}

// Runs save on a fresh memory stream and returns what it wrote.
Bytes Saved(const std::function<long(IVFileOutStream*)>& save, long* result,
            long long acceptBytes = -1) {
  // The manager is reference counted: the reference taken here keeps it alive until the written
  // bytes have been copied out below.
  MemoryStreamManager* files = new MemoryStreamManager;
  files->AddRef();
  // A limit of 0 or more makes writes fail beyond that many bytes; the default of -1 lets the
  // whole file through.
  files->writeLimit = acceptBytes;
  IVFileOutStream* out = files->Create("out.tex");
  *result = save(out);
  out->Close();
  Bytes b = files->files["out.tex"];
  files->Release();
  return b;
}

// Load is given no format, just the stream with its bytes and its .tex name. The stream is closed
// whether or not loading worked.
long LoadTex(Image_cl& img, const Bytes& bytes) {
  MemoryInStream* in = image_test::NewInStream("in.tex", bytes);
  long r = img.Load(in);
  in->Close();
  return r;
}

// Builds a header without frame data. Width is at byte 0, height at 2, content flags at 6, frame
// count at 7, bits per pixel at 11 and the letters O and T at 17 and 18. The rest stays zero, so
// the file has no animation and no mipmap flag until a test sets bytes 14 or 4 itself.
Bytes TexHeader(int w, int h, int bits, int flags = 1) {
  Bytes b(19, 0);
  image_test::Put16(b, 0, w);
  image_test::Put16(b, 2, h);
  b[6] = static_cast<unsigned char>(flags);
  b[7] = 1;
  b[11] = static_cast<unsigned char>(bits);
  b[17] = 'O';
  b[18] = 'T';
  return b;
}

TEST(TexFile, SingleColourMapWritesHeaderAndOneFrame) {
  Image_cl img;
  auto px = Pixels(8, 3);
  ASSERT_EQ(img.AddColorMap(4, 2, COLOR_DEPTH_24BPP, px.data()), 0);
  long r;
  Bytes file = Saved([&](IVFileOutStream* s) { return img.SaveTEX(s); }, &r);
  ASSERT_EQ(r, 0);
  // A 4 x 2 image at 3 bytes per pixel needs 24 bytes, which follow the header directly.
  ASSERT_EQ(file.size(), 19u + 24u);
  EXPECT_EQ(image_test::Get16(file, 0), 4u);
  EXPECT_EQ(image_test::Get16(file, 2), 2u);
  EXPECT_EQ(file[6], 1);
  EXPECT_EQ(file[7], 1);
  EXPECT_EQ(file[11], 24);
  EXPECT_EQ(file[17], 'O');
  EXPECT_EQ(file[18], 'T');
  EXPECT_EQ(0, memcmp(file.data() + 19, px.data(), 24));

  // Round trip: load, save again, same bytes.
  Image_cl back;
  ASSERT_EQ(LoadTex(back, file), 0);
  Bytes again = Saved([&](IVFileOutStream* s) { return back.SaveTEX(s); }, &r);
  EXPECT_EQ(again, file);
}

// Colour and opacity of a frame are stored together as 32-bit pixels, so a 2 x 2 frame takes 16
// bytes and the three frames make 19 + 48 = 67 bytes. Loading has to split them into separate maps
// again.
TEST(TexFile, AnimatedColourWithOpacityRoundTrips) {
  Image_cl img;
  for (int i = 0; i < 3; ++i) {
    // Each frame and each plane gets its own seed, so frames in the wrong order or opacity taken
    // for colour fail the comparison.
    auto c = Pixels(4, 3, i);
    auto o = Pixels(4, 1, 100 + i);
    ASSERT_EQ(img.AddColorMap(2, 2, COLOR_DEPTH_24BPP, c.data()), 0);
    ASSERT_EQ(img.AddOpacityMap(2, 2, COLOR_DEPTH_8BPP, o.data()), 0);
  }
  img.ColorMapAnimated() = 1;
  img.OpacityMapAnimated() = 1;
  // A negative value shows that the sign survives the way through the file.
  img.AnimTiming() = -3;
  long r;
  // The two ones land in bytes 4 and 5; the 5 and the 6 come back as TexMorphing and
  // AnimStartStatus after loading.
  Bytes file = Saved([&](IVFileOutStream* s) { return img.SaveTEX(s, 1, 1, 5, 6); }, &r);
  ASSERT_EQ(r, 0);
  ASSERT_EQ(file.size(), 19u + 3 * 16);
  EXPECT_EQ(file[11], 32);
  EXPECT_EQ(file[7], 3);
  EXPECT_EQ(file[14], 1);
  EXPECT_EQ(file[4], 1);
  EXPECT_EQ(file[5], 1);

  Image_cl back;
  ASSERT_EQ(LoadTex(back, file), 0);
  EXPECT_EQ(back.NrColorMaps(), 3);
  EXPECT_EQ(back.NrOpacityMaps(), 3);
  EXPECT_EQ(back.ColorMapAnimated(), 1);
  EXPECT_EQ(back.OpacityMapAnimated(), 1);
  EXPECT_EQ(back.AnimTiming(), -3);
  EXPECT_EQ(back.TexMorphing(), 5);
  EXPECT_EQ(back.AnimStartStatus(), 6);
  EXPECT_EQ(back.Sprite(), 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(0, memcmp(back.GetColorMap(i).GetData(), Pixels(4, 3, i).data(), 12));
    EXPECT_EQ(0, memcmp(back.GetOpacityMap(i).GetData(), Pixels(4, 1, 100 + i).data(), 4));
  }
}

// Without an animated flag the extra maps are not frames: the file holds 19 + 12 = 31 bytes and
// its frame count is 1, although the image has three maps.
TEST(TexFile, UnanimatedColourMapsWriteOnlyTheFirst) {
  Image_cl img;
  for (int i = 0; i < 3; ++i) {
    auto c = Pixels(4, 3, i);
    ASSERT_EQ(img.AddColorMap(2, 2, COLOR_DEPTH_24BPP, c.data()), 0);
  }
  long r;
  Bytes file = Saved([&](IVFileOutStream* s) { return img.SaveTEX(s); }, &r);
  ASSERT_EQ(r, 0);
  EXPECT_EQ(file.size(), 19u + 12u);
  EXPECT_EQ(file[7], 1);
}

TEST(TexFile, AnyNonzeroAnimatedFlagWritesAnimationFlagOne) {
  // The animated properties are plain ints; whatever nonzero value a caller
  // stores, the file says 1, so that the reader (bit 0) sees an animation.
  struct Case {
    int colour, opacity, height;
    unsigned char expected;
  };
  // The values are picked to defeat shortcuts: 256 becomes 0 when cut to a byte, while 2 and 4
  // have bit 0 clear, so copying either into the file would lose the animation.
  const Case cases[] = {
      {0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 0, 1}, {256, 0, 0, 1}, {0, 4, 0, 1}, {0, 0, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colour << " " << c.opacity << " " << c.height);
    Image_cl img;
    for (int i = 0; i < 2; ++i) {
      auto px = Pixels(4, 3, i);
      ASSERT_EQ(img.AddColorMap(2, 2, COLOR_DEPTH_24BPP, px.data()), 0);
    }
    img.ColorMapAnimated() = c.colour;
    img.OpacityMapAnimated() = c.opacity;
    img.HeightMapAnimated() = c.height;
    long r;
    Bytes file = Saved([&](IVFileOutStream* s) { return img.SaveTEX(s); }, &r);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(file[14], c.expected);
    // The image holds colour maps alone, so the frame count is checked just for the cases that set
    // the colour flag.
    if (c.colour != 0) {
      // Both frames are written and come back as an animation.
      EXPECT_EQ(file.size(), 19u + 2 * 12);
      Image_cl back;
      ASSERT_EQ(LoadTex(back, file), 0);
      EXPECT_EQ(back.NrColorMaps(), 2);
      EXPECT_EQ(back.ColorMapAnimated(), 1);
    }
  }
}

TEST(TexFile, HeightMapsKeepTheirDepth) {
  Image_cl img;
  auto h = Pixels(4, 2);
  ASSERT_EQ(img.AddHeightMap(2, 2, COLOR_DEPTH_16BPP, h.data()), 0);
  long r;
  Bytes file = Saved([&](IVFileOutStream* s) { return img.SaveTEX(s); }, &r);
  ASSERT_EQ(r, 0);
  // Height data set bits 0 and 3 of the flags byte (8 + 1 = 9), where a plain colour file has 1.
  EXPECT_EQ(file[6], 9);
  EXPECT_EQ(file[11], 16);
  Image_cl back;
  back.SetHeightMapDepth(COLOR_DEPTH_8BPP);  // loading starts from a cleared image
  ASSERT_EQ(LoadTex(back, file), 0);
  EXPECT_EQ(back.GetHeightMapDepth(), COLOR_DEPTH_16BPP);
  ASSERT_EQ(back.NrHeightMaps(), 1);
  EXPECT_EQ(0, memcmp(back.GetHeightMap(0).GetData(), h.data(), 8));
}

// A TEX file holds either colour or height data, so an image with both is refused just like an
// empty one.
TEST(TexFile, ImagesThatCannotBeWrittenAreRefused) {
  long r;
  Image_cl empty;
  Saved([&](IVFileOutStream* s) { return empty.SaveTEX(s); }, &r);
  EXPECT_EQ(r, IMAGE_ERR_NOTHING_TO_SAVE);

  Image_cl mixed;
  auto c = Pixels(4, 3);
  auto h = Pixels(4, 2);
  ASSERT_EQ(mixed.AddColorMap(2, 2, COLOR_DEPTH_24BPP, c.data()), 0);
  ASSERT_EQ(mixed.AddHeightMap(2, 2, COLOR_DEPTH_16BPP, h.data()), 0);
  Saved([&](IVFileOutStream* s) { return mixed.SaveTEX(s); }, &r);
  EXPECT_EQ(r, IMAGE_ERR_NOTHING_TO_SAVE);
  // The stream is checked before the contents: the same mixed image now gives the write error.
  EXPECT_EQ(mixed.SaveTEX(nullptr), IMAGE_ERR_WRITE);
}

TEST(TexFile, FailedWritesAreReported) {
  Image_cl img;
  auto c = Pixels(8, 3);
  ASSERT_EQ(img.AddColorMap(4, 2, COLOR_DEPTH_24BPP, c.data()), 0);
  // The whole file would be 19 + 24 = 43 bytes. The limits stop it at the first byte, inside the
  // header, right after the header and inside the frame.
  for (long long accept : {0LL, 10LL, 19LL, 30LL}) {
    SCOPED_TRACE(accept);
    long r;
    Saved([&](IVFileOutStream* s) { return img.SaveTEX(s); }, &r, accept);
    EXPECT_EQ(r, IMAGE_ERR_WRITE);
  }
}

TEST(TexFile, DamagedHeadersAreRefused) {
  struct Case {
    const char* what;
    Bytes file;
  };
  Bytes badBits = TexHeader(1, 1, 12);
  Bytes badMip = TexHeader(1, 1, 24);
  badMip[4] = 2;
  // The size fields are signed 16-bit numbers, so 0xFFFF is read as -1.
  Bytes negative = TexHeader(0xFFFF, 1, 24);
  Bytes zero = TexHeader(4, 0, 24);
  Bytes shortHeader(10, 0);
  Bytes height24 = TexHeader(1, 1, 24, 9);
  // 19 + 3 bytes hold the one 24-bit pixel in full, which leaves the depth as the reason for the
  // refusal.
  height24.resize(22);
  const Case cases[] = {
      {"bits per pixel 12", badBits}, {"GenMipMaps 2", badMip},      {"negative width", negative},
      {"zero height", zero},          {"short header", shortHeader}, {"24-bit height", height24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Image_cl img;
    EXPECT_EQ(LoadTex(img, c.file), IMAGE_ERR_DAMAGED);
    // The first stream is already closed, so the header check needs a new one over the same bytes.
    MemoryInStream* in = image_test::NewInStream("x.tex", c.file);
    long w;
    // For the height file just the refusal by Load is asserted, not the result of LoadHeader.
    if (std::string(c.what) != "24-bit height") {
      EXPECT_EQ(TEXReader_cl().LoadHeader(in, &w, nullptr, nullptr), IMAGE_ERR_DAMAGED);
    }
    in->Close();
  }
}

TEST(TexFile, FramesShorterThanTheHeaderClaimsAreRefused) {
  // Animated, five frames announced, two present: refused before any frame
  // is allocated or appended.
  Bytes file = TexHeader(2, 2, 24);
  // Five frames of 12 bytes need 60 bytes, but 24 follow the header.
  file[7] = 5;
  file[14] = 1;
  file.resize(19 + 2 * 12, 0x11);
  Image_cl img;
  EXPECT_EQ(LoadTex(img, file), IMAGE_ERR_DAMAGED);
  EXPECT_EQ(img.NrColorMaps(), 0);

  Bytes rgba = TexHeader(2, 2, 32);
  rgba.resize(19 + 15, 0x22);  // one byte short of a frame
  EXPECT_EQ(LoadTex(img, rgba), IMAGE_ERR_DAMAGED);

  // A huge header over a tiny file asks for nothing.
  Bytes huge = TexHeader(32767, 32767, 32);
  // 32767 x 32767 pixels of 4 bytes are 4,294,705,156 bytes, more than a signed 32-bit number
  // holds, and 255 such frames exceed 32 bits altogether. The size check must therefore not be
  // done in 32-bit arithmetic.
  huge[7] = 255;
  huge[14] = 1;
  EXPECT_EQ(LoadTex(img, huge), IMAGE_ERR_DAMAGED);
}

// Frame k of a file is filled with the byte 0x10 + k; cut drops that many
// bytes from the end.
Bytes FramesFile(int bits, int frames, size_t cut) {
  Bytes file = TexHeader(2, 2, bits);
  file[7] = static_cast<unsigned char>(frames);
  // The animation flag is needed for a count above 1 to mean frames.
  file[14] = frames > 1 ? 1 : 0;
  const size_t frameBytes = 4u * static_cast<size_t>(bits / 8);
  for (int k = 0; k < frames; ++k) file.insert(file.end(), frameBytes, 0x10 + k);
  // cut must not exceed the file size, since the unsigned subtraction would wrap to a huge length.
  file.resize(file.size() - cut);
  return file;
}

// Pins the length check from both sides: five 24-bit frames load from 19 + 60 = 79 bytes and are
// refused at 78, and then none of the complete frames is kept.
TEST(TexFile, FramesEndingWithTheFileLoadAndOneByteLessIsRefused) {
  struct Case {
    const char* what;
    Bytes file;
    long expected;
    int colourMaps;
  };
  Bytes shortHeader = TexHeader(2, 2, 24);
  shortHeader.pop_back();
  const Case cases[] = {
      {"five frames end with the file", FramesFile(24, 5, 0), 0, 5},
      {"the fifth frame one byte short", FramesFile(24, 5, 1), IMAGE_ERR_DAMAGED, 0},
      {"a 32-bit frame ends with the file", FramesFile(32, 1, 0), 0, 1},
      {"a 32-bit frame one byte short", FramesFile(32, 1, 1), IMAGE_ERR_DAMAGED, 0},
      {"header one byte short", shortHeader, IMAGE_ERR_DAMAGED, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Image_cl img;
    EXPECT_EQ(LoadTex(img, c.file), c.expected);
    // Must stop the test on a mismatch, because the loop below asks for maps by index.
    ASSERT_EQ(img.NrColorMaps(), c.colourMaps);
    for (int k = 0; k < c.colourMaps; ++k) {
      ImageMap_cl map = img.GetColorMap(k);
      EXPECT_EQ(map.GetData()[0], 0x10 + k);
      // Byte 11 is the last of the 2 x 2 x 3 colour bytes. This holds for the 32-bit frame too, as
      // its opacity goes to a map of its own.
      EXPECT_EQ(map.GetData()[11], 0x10 + k);
    }
  }
}

// Flags 0x06 leave bit 0 clear, so the missing pixels are no error and the header's properties are
// still taken over.
TEST(TexFile, FlagsWithoutDataLoadOnlyProperties) {
  Bytes file = TexHeader(2, 2, 24, 0x06);
  file[12] = 7;
  file[4] = 1;
  Image_cl img;
  EXPECT_EQ(LoadTex(img, file), 0);
  EXPECT_EQ(img.NrColorMaps(), 0);
  EXPECT_EQ(img.TexMorphing(), 7);
  EXPECT_EQ(img.GenMipMaps(), 1);
}

TEST(TexFile, ColourDataOfOtherDepthsIsUnsupported) {
  Bytes file = TexHeader(2, 2, 16);
  // The 2 x 2 x 2 bytes are all there, so it is the depth that is refused, and as unsupported,
  // whereas 12 bits per pixel counts as damaged.
  file.resize(19 + 8, 0);
  Image_cl img;
  EXPECT_EQ(LoadTex(img, file), IMAGE_ERR_UNSUPPORTED);
}

TEST(TexTiles, LargeImageIsCutIntoNamedTiles) {
  image_test::ScopedMemoryManager files;
  Image_cl img;
  auto px = Pixels(300 * 200, 3);
  ASSERT_EQ(img.AddColorMap(300, 200, COLOR_DEPTH_24BPP, px.data()), 0);
  char ext[] = ".tex";
  // A null manager means the one installed by the scoped object above, which is why the tiles turn
  // up in files.
  ASSERT_EQ(img.SaveSplittedTEX("base", ext, 128, 128, nullptr), 0);
  // Names hold column, then row, and tiles are written row by row. 300 splits into 128 + 128 + 44
  // and 200 into 128 + 72, giving three columns and two rows.
  const std::vector<std::string> names = {"base_0_0.tex", "base_1_0.tex", "base_2_0.tex",
                                          "base_0_1.tex", "base_1_1.tex", "base_2_1.tex"};
  EXPECT_EQ(files->created, names);
  const Bytes& corner = files->files["base_2_1.tex"];
  ASSERT_GE(corner.size(), 19u);
  EXPECT_EQ(image_test::Get16(corner, 0), 44u);
  EXPECT_EQ(image_test::Get16(corner, 2), 72u);
  EXPECT_EQ(corner.size(), 19u + 44 * 72 * 3);
  // The first pixel of the corner tile is image pixel (256, 128).
  EXPECT_EQ(0, memcmp(corner.data() + 19, px.data() + (128 * 300 + 256) * 3, 3));

  Image_cl small;
  auto spx = Pixels(100 * 100, 3);
  ASSERT_EQ(small.AddColorMap(100, 100, COLOR_DEPTH_24BPP, spx.data()), 0);
  // Forgets the six tiles so that the next comparison sees the new file alone.
  files->created.clear();
  ASSERT_EQ(small.SaveSplittedTEX("base", ext, 128, 128, files.get()), 0);
  // An image that fits into one tile is still saved, under a name without underscores.
  EXPECT_EQ(files->created, std::vector<std::string>{"base00.tex"});
}

TEST(TexTiles, ATileThatCannotBeCreatedEndsTheSplit) {
  image_test::ScopedMemoryManager files;
  files->refuseCreate = true;
  Image_cl img;
  auto px = Pixels(10 * 10, 3);
  ASSERT_EQ(img.AddColorMap(10, 10, COLOR_DEPTH_24BPP, px.data()), 0);
  char ext[] = ".tex";
  EXPECT_EQ(img.SaveSplittedTEX("t", ext, 4, 4, nullptr), IMAGE_ERR_WRITE);
  // Creating files is still refused here, yet the result differs: a tile width of 0 is caught
  // before any file is created.
  EXPECT_EQ(img.SaveSplittedTEX("t", ext, 0, 4, nullptr), IMAGE_ERR_NOTHING_TO_SAVE);
}

}  // namespace

}  // namespace tex_file_test
