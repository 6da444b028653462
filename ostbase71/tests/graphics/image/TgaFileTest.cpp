/*
 * Tests reading of TGA files through Image_cl and TGAReader_cl; nothing is saved here. A test
 * fills in a TgaFixture, MakeTga turns it into bytes, and LoadTga loads them from a memory stream,
 * after which the resulting maps are compared byte by byte. MakeTga does not check that the fields
 * agree with the data, so a damaged file is simply a fixture with one wrong value or too few
 * bytes. The cases cover row order, accepted header combinations, colour maps, run-length packets
 * and the exact length at which a file becomes too short.
 */
#include "ostbase71/graphics/image/Image_cl.h"
#include "ostbase71/graphics/image/TGAReader_cl.h"

#include "ostbase71_test/ImageTestStreams.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using image_test::Bytes;
using image_test::MemoryInStream;
using image_test::Put16;

long LoadTga(Image_cl& img, const Bytes& file) {
  MemoryInStream* in = image_test::NewInStream("in.tga", file);
  long r = img.Load(in);
  in->Close();
  return r;
}

// The defaults describe one uncompressed 24-bit pixel without a colour map. Type 1 is
// colour-mapped, 2 true colour and 3 grey; adding 8 gives the run-length form, as in 10 and 11.
struct TgaFixture {
  int type = 2;
  int mapType = 0;
  int firstEntry = 0;
  int mapLength = 0;
  int entryBits = 0;
  int width = 1;
  int height = 1;
  int depth = 24;
  int descriptor = 0;
  Bytes id;
  Bytes map;
  Bytes pixels;
};

// Lays out the 18-byte header, then the id, the colour map and the pixels. The lengths in the
// header come from the fixture, not from the data, except for the id, whose size must fit in one
// byte.
Bytes MakeTga(const TgaFixture& s) {
  Bytes b(18, 0);
  b[0] = static_cast<unsigned char>(s.id.size());
  b[1] = static_cast<unsigned char>(s.mapType);
  b[2] = static_cast<unsigned char>(s.type);
  Put16(b, 3, s.firstEntry);
  Put16(b, 5, s.mapLength);
  b[7] = static_cast<unsigned char>(s.entryBits);
  // The mask keeps the low 16 bits, so a negative size gets its two's complement form: a height of
  // -2 is stored as 0xFFFE.
  Put16(b, 12, s.width & 0xFFFF);
  Put16(b, 14, s.height & 0xFFFF);
  b[16] = static_cast<unsigned char>(s.depth);
  b[17] = static_cast<unsigned char>(s.descriptor);
  b.insert(b.end(), s.id.begin(), s.id.end());
  b.insert(b.end(), s.map.begin(), s.map.end());
  b.insert(b.end(), s.pixels.begin(), s.pixels.end());
  return b;
}

// 2 x 2, 32 bits: file pixel k has colour (k, 10 + k, 20 + k) and opacity 100 + k.
TgaFixture Rgba2x2(int descriptor) {
  TgaFixture s;
  s.width = 2;
  s.height = 2;
  s.depth = 32;
  s.descriptor = descriptor;
  for (int k = 0; k < 4; ++k) {
    s.pixels.insert(s.pixels.end(),
                    {static_cast<unsigned char>(k), static_cast<unsigned char>(10 + k),
                     static_cast<unsigned char>(20 + k), static_cast<unsigned char>(100 + k)});
  }
  return s;
}

// Bit 0x20 of the descriptor means the first row is the top one, bit 0x10 that rows run from right
// to left, and the low 8 is the number of opacity bits. With 0x08 the image's first pixel is file
// pixel 2, so it has first colour byte 2, third colour byte 22 and opacity 102.
TEST(TgaFile, DescriptorCornerOrdersTheRows) {
  struct Case {
    int descriptor;
    int filePixelAt[4];  // which file pixel ends up at image pixel 0..3
  } cases[] = {
      {0x28, {0, 1, 2, 3}},  // top left: as read
      {0x08, {2, 3, 0, 1}},  // bottom left: rows reversed
      {0x18, {3, 2, 1, 0}},  // bottom right: reversed and mirrored
      {0x38, {1, 0, 3, 2}},  // top right: mirrored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.descriptor);
    Image_cl img;
    ASSERT_EQ(LoadTga(img, MakeTga(Rgba2x2(c.descriptor))), 0);
    ASSERT_EQ(img.NrColorMaps(), 1);
    ASSERT_EQ(img.NrOpacityMaps(), 1);
    // The file says nothing about mipmaps; loading switches them on.
    EXPECT_EQ(img.GenMipMaps(), 1);
    ImageMap_cl colour = img.GetColorMap(0);
    ImageMap_cl opacity = img.GetOpacityMap(0);
    for (int i = 0; i < 4; ++i) {
      const int k = c.filePixelAt[i];
      EXPECT_EQ(colour.GetData()[3 * i], k);
      EXPECT_EQ(colour.GetData()[3 * i + 2], 20 + k);
      EXPECT_EQ(opacity.GetData()[i], 100 + k);
    }
  }
}

// Checks the header alone through LoadHeader. Each refused row breaks a rule on type, colour map,
// depth or entry size, and the last row shows that a valid combination passes.
TEST(TgaFile, HeaderAcceptanceRules) {
  struct Case {
    const char* what;
    int type, mapType, depth, entryBits;
    long expected;
  } cases[] = {
      {"grey with colour map", 3, 1, 8, 24, IMAGE_ERR_UNSUPPORTED},
      {"colour-mapped, depth 16", 1, 1, 16, 24, IMAGE_ERR_UNSUPPORTED},
      {"colour-mapped without map", 1, 0, 8, 24, IMAGE_ERR_UNSUPPORTED},
      {"true colour, depth 8", 2, 0, 8, 0, IMAGE_ERR_UNSUPPORTED},
      {"true colour, depth 15", 2, 0, 15, 0, IMAGE_ERR_UNSUPPORTED},
      {"colour-mapped, 8-bit entries", 1, 1, 8, 8, IMAGE_ERR_UNSUPPORTED},
      {"type 32", 32, 0, 8, 0, IMAGE_ERR_UNSUPPORTED},
      {"true colour, depth 24", 2, 0, 24, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TgaFixture s;
    s.type = c.type;
    s.mapType = c.mapType;
    s.depth = c.depth;
    s.entryBits = c.entryBits;
    // Four bytes cover one pixel of up to 32 bits, so missing pixel data cannot be the cause of a
    // refusal.
    s.pixels = Bytes(4, 0);
    Bytes file = MakeTga(s);
    MemoryInStream* in = image_test::NewInStream("h.tga", file);
    long w = 0, h = 0, bits = 0;
    EXPECT_EQ(TGAReader_cl().LoadHeader(in, &w, &h, &bits), c.expected);
    in->Close();
    if (c.expected == 0) {
      EXPECT_EQ(bits, 24);
    }
  }
}

// Pixels are one-byte indices into a two-entry map, and the result is a 24-bit colour map whatever
// the entry size.
TEST(TgaFile, ColourMapEntriesOfEverySizeAreLookedUpByIndex) {
  for (int entryBits : {16, 24, 32}) {
    SCOPED_TRACE(entryBits);
    TgaFixture s;
    s.type = 1;
    s.mapType = 1;
    s.entryBits = entryBits;
    s.mapLength = 2;
    s.width = 3;
    s.depth = 8;
    s.descriptor = 0x20;
    if (entryBits == 16) {
      // 0x7FFF is white; 0x001F gives blue 0xF8.
      s.map = {0xFF, 0x7F, 0x1F, 0x00};
    } else {
      for (int e = 0; e < 2; ++e) {
        for (int c = 0; c < entryBits / 8; ++c) {
          // Entry 0 is 0xF8 throughout and entry 1 is 40, 41, 42, and 43 for 32 bits. The pixels
          // use entry 1 first, so ignoring the index would swap the two.
          s.map.push_back(static_cast<unsigned char>(e == 0 ? 0xF8 : 40 + c));
        }
      }
    }
    s.pixels = {1, 0, 200};  // index 200 lies outside the map
    Image_cl img;
    ASSERT_EQ(LoadTga(img, MakeTga(s)), 0);
    ImageMap_cl map = img.GetColorMap(0);
    const unsigned char* p = reinterpret_cast<unsigned char*>(map.GetData());
    if (entryBits == 16) {
      // A 16-bit entry has five bits per colour, widened by a shift of 3: 31 becomes 248, or 0xF8,
      // so even white does not reach 0xFF.
      EXPECT_EQ(p[0], 0xF8);
      EXPECT_EQ(p[1], 0);
      EXPECT_EQ(p[3], 0xF8);
      EXPECT_EQ(p[4], 0xF8);
    } else {
      EXPECT_EQ(p[0], 40);
      EXPECT_EQ(p[1], 41);
      EXPECT_EQ(p[2], 42);
      // Byte 3 already belongs to the second pixel, which shows that the fourth byte of a 32-bit
      // entry is not copied into the colours.
      EXPECT_EQ(p[3], 0xF8);
    }
    // The OR is zero only if all three bytes are: an index outside the map gives black, not an
    // error.
    EXPECT_EQ(p[6] | p[7] | p[8], 0);
  }
}

TEST(TgaFile, RunLengthPacketsRepeatAndCopy) {
  TgaFixture s;
  s.type = 11;
  s.depth = 8;
  s.width = 5;
  s.descriptor = 0x20;
  // Repeat 3 x 7, then 2 literal bytes 8 and 9.
  s.pixels = {0x82, 7, 0x01, 8, 9};
  Image_cl img;
  ASSERT_EQ(LoadTga(img, MakeTga(s)), 0);
  ImageMap_cl map = img.GetColorMap(0);
  const char* p = map.GetData();
  const char expected[5] = {7, 7, 7, 8, 9};
  for (int i = 0; i < 5; ++i) {
    // A grey value is copied into the colour bytes of its pixel, hence the step of 3.
    EXPECT_EQ(p[3 * i], expected[i]);
    EXPECT_EQ(p[3 * i + 1], expected[i]);
  }

  // A run longer than the image is cut at its end.
  s.pixels = {0xFF, 5};
  Image_cl cut;
  ASSERT_EQ(LoadTga(cut, MakeTga(s)), 0);
  // Byte 12 = 3 * 4 is the start of the fifth and last pixel.
  EXPECT_EQ(cut.GetColorMap(0).GetData()[12], 5);
}

// One row of 1 x width, 24 bits; run-length encoded when rle.
TgaFixture Row24(int width, bool rle, Bytes pixels) {
  // The descriptor stays 0, meaning bottom row first. With a single row that changes nothing, so
  // expected colours can be written in file order.
  TgaFixture s;
  s.type = rle ? 10 : 2;
  s.width = width;
  s.pixels = std::move(pixels);
  return s;
}

// Repeats a 3-byte colour count times.
Bytes Repeat3(int count, unsigned char b, unsigned char g, unsigned char r) {
  Bytes out;
  for (int i = 0; i < count; ++i) out.insert(out.end(), {b, g, r});
  return out;
}

TEST(TgaFile, DamagedFilesAreRefused) {
  struct Case {
    const char* what;
    TgaFixture fixture;
    long expected;
    Bytes colour;  // for files that load: the colour map
  };
  TgaFixture shortPixels;
  shortPixels.width = 4;
  // Four pixels of 3 bytes need 12 bytes; one is missing.
  shortPixels.pixels = Bytes(11, 1);
  TgaFixture zeroWidth;
  zeroWidth.width = 0;
  TgaFixture negative;
  negative.height = -2;
  TgaFixture truncatedRle;
  truncatedRle.type = 10;
  truncatedRle.width = 8;
  // 0x83 fills four of the eight pixels. 0x05 then announces six literal pixels, or 18 bytes, of
  // which two are present.
  truncatedRle.pixels = {0x83, 1, 2, 3, 0x05, 1, 2};  // a literal packet cut short
  TgaFixture hugeRle;
  hugeRle.type = 10;
  hugeRle.width = 20000;
  hugeRle.height = 20000;
  // A packet yields at most 128 pixels, so these four bytes can never fill 400 million. The 128
  // and 129 pixel cases below mark the exact limit of that rule.
  hugeRle.pixels = {0xFF, 1, 2, 3};
  TgaFixture mapPastEnd;
  mapPastEnd.type = 1;
  mapPastEnd.mapType = 1;
  mapPastEnd.entryBits = 24;
  mapPastEnd.mapLength = 256;
  mapPastEnd.depth = 8;
  // 256 entries of 3 bytes need 768 bytes, and 30 are there.
  mapPastEnd.map = Bytes(30, 0);
  // The exact boundaries: data that end with the last byte the image needs
  // load; one byte less is refused.
  const Case cases[] = {
      {"pixels missing", shortPixels, IMAGE_ERR_DAMAGED, {}},
      {"zero width", zeroWidth, IMAGE_ERR_DAMAGED, {}},
      {"negative height", negative, IMAGE_ERR_DAMAGED, {}},
      {"run-length data end early", truncatedRle, IMAGE_ERR_DAMAGED, {}},
      {"huge image from a few packets", hugeRle, IMAGE_ERR_DAMAGED, {}},
      {"colour map beyond the file", mapPastEnd, IMAGE_ERR_DAMAGED, {}},
      {"plain pixels end with the file",
       Row24(2, false, {1, 2, 3, 4, 5, 6}),
       0,
       {1, 2, 3, 4, 5, 6}},
      {"repeat packet ends with the file", Row24(3, true, {0x82, 1, 2, 3}), 0, Repeat3(3, 1, 2, 3)},
      {"repeat packet one byte short", Row24(3, true, {0x82, 1, 2}), IMAGE_ERR_DAMAGED, {}},
      {"literal packet ends with the file",
       Row24(3, true, {0x80, 9, 9, 9, 0x01, 1, 2, 3, 4, 5, 6}),
       0,
       {9, 9, 9, 1, 2, 3, 4, 5, 6}},
      {"literal packet one byte short",
       Row24(2, true, {0x01, 1, 2, 3, 4, 5}),
       IMAGE_ERR_DAMAGED,
       {}},
      {"128 pixels from the one packet there is", Row24(128, true, {0xFF, 7, 8, 9}), 0,
       Repeat3(128, 7, 8, 9)},
      {"129 pixels from one packet", Row24(129, true, {0xFF, 7, 8, 9}), IMAGE_ERR_DAMAGED, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Image_cl img;
    EXPECT_EQ(LoadTga(img, MakeTga(c.fixture)), c.expected);
    if (c.expected != 0) {
      // A refused file must not leave a partly filled map in the image.
      EXPECT_EQ(img.NrColorMaps(), 0);
      continue;
    }
    ASSERT_EQ(img.NrColorMaps(), 1);
    ImageMap_cl map = img.GetColorMap(0);
    const char* p = map.GetData();
    EXPECT_EQ(Bytes(p, p + c.colour.size()), c.colour);
  }
  Image_cl img;
  EXPECT_EQ(LoadTga(img, Bytes(5, 0)), IMAGE_ERR_DAMAGED);
  // Without pixels the file is just the 18-byte header, so dropping one byte leaves 17.
  Bytes shortHeader = MakeTga(Row24(1, false, {}));
  shortHeader.pop_back();
  EXPECT_EQ(LoadTga(img, shortHeader), IMAGE_ERR_DAMAGED);
  // The missing stream is reported before the null result pointers matter.
  EXPECT_EQ(TGAReader_cl().LoadHeader(nullptr, nullptr, nullptr, nullptr), IMAGE_ERR_NO_STREAM);
}

}  // namespace
