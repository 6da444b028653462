/*
 * Checks DDS loading with files that MakeDds builds from a DdsFixture, whose defaults describe a 4
 * x 4 DXT1 texture without data. Loading keeps the file's maps in raw form, which the raw
 * accessors expose; fetching a colour map or saving decodes them, after which the raw form is
 * gone, so raw checks have to come first. Block decoding is compared with ReferenceBlock, a second
 * decoder that shares no code with the reader, and with a few blocks worked out by hand. The
 * remaining tests cover mip levels, cube maps, volumes, uncompressed layouts, and headers that are
 * malformed or promise more data than the file holds.
 */
#include "ostbase71/graphics/image/DDSReader_cl.h"
#include "ostbase71/graphics/image/Image_cl.h"
#include "platform/Random.h"

#include "ostbase71_test/ImageTestStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using image_test::Bytes;
using image_test::MemoryInStream;
using image_test::Put32;

// Tests override just the fields they care about. The defaults need 8 bytes of data, one DXT1
// block, before they load.
struct DdsFixture {
  uint32_t flags = 0;
  uint32_t width = 4;
  uint32_t height = 4;
  uint32_t depth = 0;
  uint32_t mipCount = 0;
  // 0x4 selects the four-character code; the tests use 0x40 for uncompressed pixels and 0x20 for
  // palette indices. The code is written to the file in any case, so these flags decide whether it
  // counts.
  uint32_t pfFlags = 0x4;
  // Must point to at least four characters, because MakeDds copies exactly four.
  const char* fourCC = "DXT1";
  uint32_t bits = 0;
  // In the order red, green, blue, alpha, as the 16-bit cases below fill them.
  uint32_t masks[4] = {0, 0, 0, 0};
  uint32_t caps2 = 0;
  Bytes data;
};

Bytes MakeDds(const DdsFixture& s) {
  // Four bytes of magic plus the 124-byte header whose size is stored at offset 4. Fields not
  // written stay 0, and the data start at offset 128.
  Bytes b(128, 0);
  std::memcpy(b.data(), "DDS ", 4);
  Put32(b, 4, 124);
  Put32(b, 8, s.flags);
  // Height comes before width in this header.
  Put32(b, 12, s.height);
  Put32(b, 16, s.width);
  Put32(b, 24, s.depth);
  Put32(b, 28, s.mipCount);
  // The pixel format block starts here with its own size, 32; a test below changes this value to
  // have the file refused.
  Put32(b, 76, 32);
  Put32(b, 80, s.pfFlags);
  std::memcpy(b.data() + 84, s.fourCC, 4);
  Put32(b, 88, s.bits);
  for (int i = 0; i < 4; ++i) Put32(b, 92 + 4 * i, s.masks[i]);
  Put32(b, 112, s.caps2);
  b.insert(b.end(), s.data.begin(), s.data.end());
  return b;
}

long LoadDds(Image_cl& img, const Bytes& file) {
  MemoryInStream* in = image_test::NewInStream("t.dds", file);
  long r = img.Load(in);
  in->Close();
  return r;
}

// Deterministic filler for block data.
Bytes Noise(size_t n, uint32_t seed) {
  Bytes b(n);
  for (auto& c : b) c = static_cast<unsigned char>(platform::NextRand(seed));
  return b;
}

// ---- An independent decoder, written from the format description with
// plain arithmetic instead of the reader's lookup table.

void Expand(unsigned v, int out[4]) {
  // Splits a 5-6-5 value into blue, green, red and alpha, filling the missing low bits with ones:
  // 31 becomes 255, but 0 becomes 7, or 3 for green. A value of 0 is the exception and gives black
  // with alpha 0, so 0xF800 expands to 7, 3, 255, 255.
  if (v == 0) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  out[0] = static_cast<int>(((v & 31) * 8) + 7);
  out[1] = static_cast<int>((((v >> 5) & 63) * 4) + 3);
  out[2] = static_cast<int>(((v >> 11) * 8) + 7);
  out[3] = 255;
}

// The format is 5, 7 or 8 for DXT1, DXT3 and DXT5. The last two put 8 bytes of alpha in front of
// the colour part. Pixels come out row by row, with k = 4 * row + column, and the alpha taken from
// the palette is overwritten for the formats that store their own.
void ReferenceBlock(int format, const unsigned char* b, int px[16][4]) {
  const unsigned char* c = format == 5 ? b : b + 8;
  const unsigned c0 = c[0] + 256u * c[1];
  const unsigned c1 = c[2] + 256u * c[3];
  int e[4][4];
  Expand(c0, e[0]);
  Expand(c1, e[1]);
  for (int lane = 0; lane < 4; ++lane) {
    const int a = e[0][lane], bb = e[1][lane];
    // DXT1 picks its mode by the order of the endpoints, compared as 16-bit values before
    // expansion; the other formats use four colours whatever the order.
    if (format != 5 || c0 > c1) {
      // Quarters of the endpoints, weighted two to one.
      e[2][lane] = std::min(255, (4 * (bb / 4) + 8 * (a / 4)) / 3);
      e[3][lane] = std::min(255, (8 * (bb / 4) + 4 * (a / 4)) / 3);
    } else {
      // Three-colour mode: entry 2 is the midpoint, rounded down, so 255 and 7 give 131. Entry 3
      // is 0 in all lanes, alpha included.
      e[2][lane] = (a + bb) / 2;
      e[3][lane] = 0;
    }
  }
  for (int k = 0; k < 16; ++k) {
    // One byte per row, two bits per pixel, lowest bits first: pixel 6 uses byte 5 shifted right
    // by 4.
    const int sel = (c[4 + k / 4] >> (2 * (k % 4))) & 3;
    for (int lane = 0; lane < 4; ++lane) px[k][lane] = e[sel][lane];
  }
  if (format == 7) {
    // Even pixels take the low nibble. Multiplying by 16 leaves the low bits empty, so full alpha
    // is 240.
    for (int k = 0; k < 16; ++k) px[k][3] = ((b[k / 2] >> (4 * (k % 2))) & 15) * 16;
  } else if (format == 8) {
    const int a0 = b[0], a1 = b[1];
    for (int k = 0; k < 16; ++k) {
      const int bit = 3 * k;
      const int lo = b[2 + bit / 8] >> (bit % 8);
      // A 3-bit index can straddle two bytes. Pixel 5 starts at bit 15: one bit comes from byte 3
      // and the other two from byte 4, shifted left by 1. Pixel 15 starts at bit 45 and fits in
      // byte 7, so the read never runs into the colour part.
      const int hi = bit % 8 > 5 ? b[2 + bit / 8 + 1] << (8 - bit % 8) : 0;
      const int i = (lo | hi) & 7;
      int a;
      if (i == 0) {
        a = a0;
      } else if (i == 1) {
        a = a1;
      } else if (a0 > a1) {
        // Six steps between the endpoints: with a0 = 255 and a1 = 0, index 2 gives 6 * 255 / 7 =
        // 218.
        a = ((8 - i) * a0 + (i - 1) * a1) / 7;
      } else if (i < 6) {
        // When a0 is not greater than a1 there are four steps, and indices 6 and 7 stand for fixed
        // 0 and 255.
        a = ((6 - i) * a0 + (i - 1) * a1) / 5;
      } else {
        a = i == 6 ? 0 : 255;
      }
      px[k][3] = a;
    }
  }
}

// Here format is the number ReferenceBlock expects, not the digit in the four-character code.
struct BlockCase {
  int format;
  const char* code;
  int blockBytes;
  uint32_t width, height;
};

TEST(DdsBlocks, DecodedBlocksAgreeWithAnIndependentDecoder) {
  const BlockCase cases[] = {
      {5, "DXT1", 8, 8, 8},  {7, "DXT3", 16, 8, 8},
      {8, "DXT5", 16, 8, 8}, {5, "DXT1", 8, 6, 5},  // partial blocks at the right and lower edges
      {8, "DXT5", 16, 2, 2},                        // smaller than one block
      {7, "DXT3", 16, 1, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.width << "x" << c.height);
    // Rounded up to whole blocks: 6 x 5 pixels need 2 x 2 blocks, and 2 x 2 pixels still need one.
    const uint32_t bw = (c.width + 3) / 4, bh = (c.height + 3) / 4;
    DdsFixture s;
    s.fourCC = c.code;
    s.width = c.width;
    s.height = c.height;
    s.data = Noise(bw * bh * c.blockBytes, c.width * 31 + c.format);
    // Make some DXT1 blocks take the three-colour mode.
    if (c.format == 5) std::swap(s.data[0], s.data[2]);
    Image_cl img;
    ASSERT_EQ(LoadDds(img, MakeDds(s)), 0);
    ImageMap_cl colour = img.GetColorMap(0);
    ImageMap_cl opacity = img.GetOpacityMap(0);
    ASSERT_EQ(colour.GetWidth(), static_cast<long>(c.width));
    ASSERT_EQ(colour.GetHeight(), static_cast<long>(c.height));
    const unsigned char* pc = reinterpret_cast<unsigned char*>(colour.GetData());
    const unsigned char* po = reinterpret_cast<unsigned char*>(opacity.GetData());
    // Differences are counted and reported once per case, so a broken decoder doesn't flood the
    // log with a failure per pixel.
    int mismatches = 0;
    for (uint32_t by = 0; by < bh; ++by) {
      for (uint32_t bx = 0; bx < bw; ++bx) {
        int px[16][4];
        ReferenceBlock(c.format, s.data.data() + (by * bw + bx) * c.blockBytes, px);
        for (int k = 0; k < 16; ++k) {
          const uint32_t x = bx * 4 + k % 4, y = by * 4 + k / 4;
          // Edge blocks are stored whole, but pixels outside the image have no place in the maps.
          // At 6 x 5 the right blocks contribute two columns and the lower blocks one row.
          if (x >= c.width || y >= c.height) continue;
          const size_t i = y * c.width + x;
          for (int lane = 0; lane < 3; ++lane) mismatches += pc[3 * i + lane] != px[k][lane];
          mismatches += po[i] != px[k][3];
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(DdsBlocks, ThreeColourModeAndAlphaNibbles) {
  unsigned char px[16][4];
  // DXT1, c0 = c1 = 0xF800 (red), every index 3: transparent black.
  const unsigned char equal[8] = {0x00, 0xF8, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF};
  // Equal endpoints are not c0 > c1, so the three-colour mode applies and index 3 is transparent.
  DDSReader_cl::DecodeBlock(RAW_FORMAT_DXT1, equal, px);
  EXPECT_EQ(px[0][3], 0);
  EXPECT_EQ(px[15][2], 0);
  // Index 0 of the same block: opaque red.
  const unsigned char index0[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
  DDSReader_cl::DecodeBlock(RAW_FORMAT_DXT1, index0, px);
  EXPECT_EQ(px[0][2], 255);
  EXPECT_EQ(px[0][3], 255);
  // c0 > c1 with both opaque: interpolated entries have alpha 252.
  const unsigned char four[8] = {0xFF, 0xFF, 0x00, 0xF8, 0xAA, 0xAA, 0xAA, 0xAA};
  // 0xAA is index 2 four times over; its alpha is (4 * 63 + 8 * 63) / 3 = 252.
  DDSReader_cl::DecodeBlock(RAW_FORMAT_DXT1, four, px);
  EXPECT_EQ(px[0][3], 252);

  unsigned char dxt3[16] = {};
  dxt3[0] = 0x0F;  // pixel 0 nibble 15, pixel 1 nibble 0
  DDSReader_cl::DecodeBlock(RAW_FORMAT_DXT3, dxt3, px);
  // 15 * 16 = 240, the same scaling as in ReferenceBlock.
  EXPECT_EQ(px[0][3], 240);
  EXPECT_EQ(px[1][3], 0);
}

TEST(DdsFile, Dxt1With9LevelsReadsEveryLevel) {
  DdsFixture s;
  s.flags = 0x20000;
  s.width = s.height = 256;
  s.mipCount = 9;
  // The sum of all nine levels: 32768 + 8192 + 2048 + 512 + 128 + 32 + 3 * 8 = 43704.
  s.data = Bytes(43704, 0x5A);
  Image_cl img;
  ASSERT_EQ(LoadDds(img, MakeDds(s)), 0);
  EXPECT_EQ(img.IsInRawLoadState(), 1);
  // Counts the levels below the top one, hence 8 for the nine in the file.
  EXPECT_EQ(img.GetRawNumMipMaps(), 8);
  EXPECT_EQ(img.GetRawMapsFormat(), RAW_FORMAT_DXT1);
  EXPECT_EQ(img.GetWidth(), 256);
  EXPECT_TRUE(img.HasOpacityMap());
  long total = 0;
  // The top level has 64 x 64 blocks of 8 bytes. The levels of 2 x 2 and 1 x 1 pixels still take a
  // full block each, so the sizes stop shrinking at 8.
  const int expectedBytes[9] = {32768, 8192, 2048, 512, 128, 32, 8, 8, 8};
  const char* first = nullptr;
  for (int level = 0; level < 9; ++level) {
    int w = 0, h = 0, bytes = 0;
    const char* p = static_cast<const char*>(img.GetRawMapData(0, level, w, h, bytes));
    ASSERT_NE(p, nullptr);
    if (level == 0) first = p;
    // Levels must lie one after the other without gaps, so the distance from the first equals the
    // bytes seen so far.
    EXPECT_EQ(p - first, total);
    EXPECT_EQ(bytes, expectedBytes[level]);
    EXPECT_EQ(w, 256 >> level);
    EXPECT_EQ(h, 256 >> level);
    total += bytes;
  }
  EXPECT_EQ(total, 43704);
  int w, h, bytes;
  // Level and map indices count from 0, and one past the end gives null instead of a pointer.
  EXPECT_EQ(img.GetRawMapData(0, 9, w, h, bytes), nullptr);
  EXPECT_EQ(img.GetRawMapData(1, 0, w, h, bytes), nullptr);

  // Without the last byte, the smallest level is incomplete, and the whole file is refused.
  s.data.pop_back();
  Image_cl shortFile;
  EXPECT_EQ(LoadDds(shortFile, MakeDds(s)), IMAGE_ERR_RAW_TOO_SHORT);
  EXPECT_FALSE(shortFile.HasRawMap());
}

TEST(DdsFile, CubeMapsNeedAllSixFaces) {
  DdsFixture s;
  s.caps2 = 0x200 | 0x7C00;  // five face bits
  // One block for each of the six faces, so the first load is refused for the missing face bit and
  // not for missing data.
  s.data = Bytes(6 * 8, 0);
  Image_cl img;
  EXPECT_EQ(LoadDds(img, MakeDds(s)), IMAGE_ERR_UNSUPPORTED);
  s.caps2 = 0x200 | 0xFC00;
  // Loads into the same image again, which shows that a refused file does not stop a later load.
  ASSERT_EQ(LoadDds(img, MakeDds(s)), 0);
  EXPECT_EQ(img.GetRawMapsType(), IMAGE_RAW_CUBEMAP);
  EXPECT_EQ(img.NrColorMaps(), 6);
  int w, h, bytes;
  EXPECT_NE(img.GetRawMapData(5, 0, w, h, bytes), nullptr);
  EXPECT_EQ(img.GetRawMapData(6, 0, w, h, bytes), nullptr);
}

TEST(DdsFile, VolumeSlicesBecomeOneMapEach) {
  DdsFixture s;
  s.flags = 0x800000;
  s.caps2 = 0x200000;
  s.depth = 3;
  s.pfFlags = 0x40;
  s.bits = 24;
  s.width = 2;
  s.height = 1;
  // Three slices of 2 x 1 pixels at 3 bytes: slice 2 starts at byte 12, whose value is 13.
  s.data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  Image_cl img;
  ASSERT_EQ(LoadDds(img, MakeDds(s)), 0);
  EXPECT_EQ(img.GetRawMapsType(), IMAGE_RAW_VOLUME);
  EXPECT_FALSE(img.HasOpacityMap());
  ASSERT_EQ(img.NrColorMaps(), 3);
  EXPECT_EQ(img.GetColorMap(2).GetData()[0], 13);
  // GetColorMap has decoded the slices by now, so the raw data are gone.
  EXPECT_EQ(img.IsInRawLoadState(), 0);
  EXPECT_FALSE(img.HasRawMap());
  EXPECT_EQ(img.NrOpacityMaps(), 0);
}

TEST(DdsFile, UncompressedFormatsDecodeByTheirLayout) {
  struct Case {
    const char* what;
    uint32_t pfFlags, bits;
    uint32_t masks[4];
    Bytes pixel;  // one pixel (with the palette first for format 9)
    RawExternalFormal_e format;
    unsigned char bgr[3];
    int opacity;  // -1: no opacity map
  };
  Bytes palette(1024, 0);
  // Entry 7 starts at 4 * 7 = 28 and is stored red first, while the colour map is blue first. The
  // expected colour is therefore 30, 20, 10, and the fourth byte becomes the opacity.
  palette[4 * 7 + 0] = 10;  // red
  palette[4 * 7 + 1] = 20;
  palette[4 * 7 + 2] = 30;  // blue
  palette[4 * 7 + 3] = 40;
  Bytes palettePixel = palette;
  // The index follows the 1024 palette bytes directly.
  palettePixel.push_back(7);
  // The 16-bit pixels are little-endian, and short channels are widened with ones: {0x21, 0x83} is
  // 0x8321, so blue 1 becomes 0x1F, green 0x2F, red 0x3F and alpha 0x8F. Colour bits that are all
  // zero stay black, even with the alpha bit set, whereas 0x001F gives 0x07 for its empty green
  // and red.
  const Case cases[] = {
      {"565 white",
       0x40,
       16,
       {0xF800, 0x7E0, 0x1F, 0},
       {0xFF, 0xFF},
       RAW_FORMAT_R5G6B5,
       {255, 255, 255},
       -1},
      {"565 zero is black",
       0x40,
       16,
       {0xF800, 0x7E0, 0x1F, 0},
       {0, 0},
       RAW_FORMAT_R5G6B5,
       {0, 0, 0},
       -1},
      {"X1R5G5B5",
       0x40,
       16,
       {0x7C00, 0x3E0, 0x1F, 0},
       {0x1F, 0x00},
       RAW_FORMAT_X1R5G5B5,
       {0xFF, 0x07, 0x07},
       -1},
      {"A1R5G5B5 alpha bit only",
       0x40,
       16,
       {0x7C00, 0x3E0, 0x1F, 0x8000},
       {0x00, 0x80},
       RAW_FORMAT_A1R5G5B5,
       {0, 0, 0},
       255},
      {"A1R5G5B5 without alpha bit",
       0x40,
       16,
       {0x7C00, 0x3E0, 0x1F, 0x8000},
       {0x1F, 0x00},
       RAW_FORMAT_A1R5G5B5,
       {0xFF, 0x07, 0x07},
       0},
      {"A4R4G4B4",
       0x40,
       16,
       {0xF00, 0xF0, 0xF, 0xF000},
       {0x21, 0x83},
       RAW_FORMAT_A4R4G4B4,
       {0x1F, 0x2F, 0x3F},
       0x8F},
      {"24 bits", 0x40, 24, {0, 0, 0, 0}, {1, 2, 3}, RAW_FORMAT_BGR24, {1, 2, 3}, -1},
      {"32 bits", 0x40, 32, {0, 0, 0, 0}, {1, 2, 3, 4}, RAW_FORMAT_BGRA32, {1, 2, 3}, 4},
      {"palette", 0x20, 8, {0, 0, 0, 0}, palettePixel, RAW_FORMAT_PALETTE8, {30, 20, 10}, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DdsFixture s;
    s.width = s.height = 1;
    s.pfFlags = c.pfFlags;
    s.bits = c.bits;
    std::memcpy(s.masks, c.masks, sizeof(s.masks));
    s.data = c.pixel;
    Image_cl img;
    ASSERT_EQ(LoadDds(img, MakeDds(s)), 0);
    // Checked before GetColorMap, which ends the raw state.
    EXPECT_EQ(img.GetRawMapsFormat(), c.format);
    EXPECT_EQ(img.HasOpacityMap(), c.opacity >= 0);
    ImageMap_cl m = img.GetColorMap(0);
    const unsigned char* p = reinterpret_cast<unsigned char*>(m.GetData());
    EXPECT_EQ(p[0], c.bgr[0]);
    EXPECT_EQ(p[1], c.bgr[1]);
    EXPECT_EQ(p[2], c.bgr[2]);
    if (c.opacity >= 0) {
      ASSERT_EQ(img.NrOpacityMaps(), 1);
      EXPECT_EQ(static_cast<unsigned char>(img.GetOpacityMap(0).GetData()[0]), c.opacity);
    } else {
      EXPECT_EQ(img.NrOpacityMaps(), 0);
    }
  }
}

TEST(DdsFile, UncompressedMapsKeepEveryPixelInItsPlace) {
  // 3 x 2 pixels of distinct bytes: each pixel's colour lands at 3 i, its
  // opacity at i, whatever the file's stride.
  for (const uint32_t bits : {24u, 32u}) {
    SCOPED_TRACE(bits);
    const int stride = static_cast<int>(bits / 8);
    DdsFixture s;
    s.width = 3;
    s.height = 2;
    s.pfFlags = 0x40;
    s.bits = bits;
    s.data.clear();
    // Rows are packed, with no padding to 4 bytes as in a BMP: at 24 bits each row has 9 bytes.
    // Pixel i starts at value 10 + stride * i, and at 32 bits its opacity is the fourth byte, 13 +
    // 4 * i.
    for (int i = 0; i < 6 * stride; ++i) s.data.push_back(static_cast<unsigned char>(10 + i));
    Image_cl img;
    ASSERT_EQ(LoadDds(img, MakeDds(s)), 0);
    ImageMap_cl colourMap = img.GetColorMap(0);
    const unsigned char* colour = reinterpret_cast<unsigned char*>(colourMap.GetData());
    for (int i = 0; i < 6; ++i) {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(colour[3 * i + k], 10 + stride * i + k) << i;
    }
    if (bits == 32) {
      ASSERT_EQ(img.NrOpacityMaps(), 1);
      ImageMap_cl opacityMap = img.GetOpacityMap(0);
      const char* opacity = opacityMap.GetData();
      for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<unsigned char>(opacity[i]), 13 + 4 * i);
    } else {
      EXPECT_EQ(img.NrOpacityMaps(), 0);
    }
  }
}

TEST(DdsFile, HostileHeadersAreRefusedBeforeAllocating) {
  struct Case {
    const char* what;
    DdsFixture fixture;
    long expected;
  };
  DdsFixture hugeSides;
  hugeSides.width = hugeSides.height = 0xFFFFFFFFu;
  DdsFixture bigButShort;
  // 16384 x 16384 blocks of 8 bytes make 2^31 bytes, one more than a signed 32-bit size can hold.
  bigButShort.width = bigButShort.height = 65536;
  DdsFixture midButShort;
  midButShort.width = midButShort.height = 16384;
  DdsFixture deepVolume;
  deepVolume.flags = 0x800000;
  deepVolume.caps2 = 0x200000;
  // At 8 bytes a slice this asks for about 32 GB, which 32-bit arithmetic would wrap; the case
  // expects it to be found too short for its 64 bytes of data.
  deepVolume.depth = 0xFFFFFFFFu;
  deepVolume.data = Bytes(64, 0);
  DdsFixture manyLevels;
  manyLevels.flags = 0x20000;
  manyLevels.mipCount = 0xFFFFFFFFu;
  DdsFixture zeroWidth;
  zeroWidth.width = 0;
  DdsFixture zeroDepth;
  // Marked as a volume while depth keeps its default of 0.
  zeroDepth.flags = 0x800000;
  zeroDepth.caps2 = 0x200000;
  DdsFixture unknownCode;
  unknownCode.fourCC = "ATI2";
  DdsFixture odd16;
  odd16.pfFlags = 0x40;
  odd16.bits = 16;
  // A red mask of 0xFF fits none of the 16-bit layouts tested above.
  odd16.masks[0] = 0xFF;
  DdsFixture noFlags;
  // The code is still "DXT1", but without its flag it must not be used.
  noFlags.pfFlags = 0;
  // Files one byte short of what their header needs; the same files with
  // that byte load in the tests above (the 9-level DXT1 file, the cube map,
  // the volume and the uncompressed formats).
  DdsFixture rgbOneShort;
  rgbOneShort.width = 3;
  rgbOneShort.height = 1;
  rgbOneShort.pfFlags = 0x40;
  rgbOneShort.bits = 24;
  // 3 x 1 pixels at 3 bytes need 9.
  rgbOneShort.data = Bytes(8, 1);
  DdsFixture paletteWithoutPixel;
  paletteWithoutPixel.width = paletteWithoutPixel.height = 1;
  paletteWithoutPixel.pfFlags = 0x20;
  paletteWithoutPixel.bits = 8;
  paletteWithoutPixel.data = Bytes(1024, 0);
  DdsFixture cubeOneShort;
  cubeOneShort.caps2 = 0x200 | 0xFC00;
  cubeOneShort.data = Bytes(6 * 8 - 1, 0);
  DdsFixture volumeOneShort;
  volumeOneShort.flags = 0x800000;
  volumeOneShort.caps2 = 0x200000;
  volumeOneShort.depth = 3;
  volumeOneShort.pfFlags = 0x40;
  volumeOneShort.bits = 24;
  volumeOneShort.width = 2;
  volumeOneShort.height = 1;
  volumeOneShort.data = Bytes(17, 1);
  const Case cases[] = {
      {"sides beyond 2^31", hugeSides, IMAGE_ERR_DAMAGED},
      {"64K x 64K from 128 bytes", bigButShort, IMAGE_ERR_RAW_TOO_SHORT},
      {"16K x 16K from 128 bytes", midButShort, IMAGE_ERR_RAW_TOO_SHORT},
      {"four billion slices", deepVolume, IMAGE_ERR_RAW_TOO_SHORT},
      {"mip count of four billion", manyLevels, IMAGE_ERR_DAMAGED},
      {"zero width", zeroWidth, IMAGE_ERR_DAMAGED},
      {"volume without slices", zeroDepth, IMAGE_ERR_DAMAGED},
      {"unknown four-character code", unknownCode, IMAGE_ERR_UNSUPPORTED},
      {"unknown 16-bit layout", odd16, IMAGE_ERR_UNSUPPORTED},
      {"no pixel-format flag", noFlags, IMAGE_ERR_UNSUPPORTED},
      {"24-bit pixels one byte short", rgbOneShort, IMAGE_ERR_RAW_TOO_SHORT},
      {"palette without its pixel", paletteWithoutPixel, IMAGE_ERR_RAW_TOO_SHORT},
      {"last cube face one byte short", cubeOneShort, IMAGE_ERR_RAW_TOO_SHORT},
      {"last volume slice one byte short", volumeOneShort, IMAGE_ERR_RAW_TOO_SHORT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Image_cl img;
    EXPECT_EQ(LoadDds(img, MakeDds(c.fixture)), c.expected);
    // A refused file must not leave part of its raw data in the image.
    EXPECT_FALSE(img.HasRawMap());
  }
  Bytes badMagic = MakeDds(DdsFixture{});
  badMagic[0] = 'X';
  Bytes badPfSize = MakeDds(DdsFixture{});
  Put32(badPfSize, 76, 24);
  Image_cl img;
  EXPECT_EQ(LoadDds(img, badMagic), IMAGE_ERR_DAMAGED);
  EXPECT_EQ(LoadDds(img, badPfSize), IMAGE_ERR_DAMAGED);
  // These bytes lack the magic as well, so the result shows that the length is checked first.
  EXPECT_EQ(LoadDds(img, Bytes(100, 0)), IMAGE_ERR_RAW_TOO_SHORT);
  Bytes headerOneShort = MakeDds(DdsFixture{});
  headerOneShort.resize(127);
  EXPECT_EQ(LoadDds(img, headerOneShort), IMAGE_ERR_RAW_TOO_SHORT);
}

TEST(DdsFile, MipCountZeroReadsTheTopLevel) {
  DdsFixture s;
  s.flags = 0x20000;
  s.mipCount = 0;
  // One 4 x 4 block is enough, since a stored count of 0 is read as a single level.
  s.data = Bytes(8, 0);
  Image_cl img;
  ASSERT_EQ(LoadDds(img, MakeDds(s)), 0);
  EXPECT_EQ(img.GetRawNumMipMaps(), 0);
  int w, h, bytes;
  EXPECT_NE(img.GetRawMapData(0, 0, w, h, bytes), nullptr);
}

TEST(DdsFile, HeaderIsAlways32Bits) {
  DdsFixture s;
  s.pfFlags = 0x40;
  s.bits = 16;
  s.width = 7;
  s.height = 3;
  Bytes file = MakeDds(s);
  MemoryInStream* in = image_test::NewInStream("h.dds", file);
  long w = 0, h = 0, bits = 0;
  // Reports 32 bits although the header says 16, and succeeds without any pixel data behind the
  // header.
  EXPECT_EQ(Image_cl::LoadDimensions(&w, &h, &bits, in), 0);
  in->Close();
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(bits, 32);
}

TEST(DdsFile, HeaderSidesKeepTheir32BitRange) {
  // The sides come out as 32-bit signed values: a hostile side of 2^31 or more
  // reads as negative, which every caller refuses, never as a huge size.
  struct Case {
    uint32_t width, height;
    long expectW, expectH;
  };
  const Case cases[] = {
      {0x7FFFFFFFu, 1, 0x7FFFFFFFL, 1},
      {0xFFFFFFFFu, 2, -1, 2},
      {3, 0x80000000u, 3, -2147483648L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    DdsFixture s;
    s.width = c.width;
    s.height = c.height;
    MemoryInStream* in = image_test::NewInStream("h.dds", MakeDds(s));
    long w = 0, h = 0;
    // LoadHeader accepts a null pointer for the bits and returns 0 even for sides that Load
    // refuses, so the sign is left for callers to check.
    EXPECT_EQ(DDSReader_cl().LoadHeader(in, &w, &h, nullptr), 0);
    in->Close();
    EXPECT_EQ(w, c.expectW);
    EXPECT_EQ(h, c.expectH);
  }
}

TEST(DdsFile, CopiesTakeNoRawMapsAndSavingDecodesFirst) {
  DdsFixture s;
  s.pfFlags = 0x40;
  s.bits = 24;
  s.width = 2;
  s.height = 2;
  s.data = Bytes(12, 9);
  Image_cl img;
  ASSERT_EQ(LoadDds(img, MakeDds(s)), 0);
  // Copied while the source is still raw: the copy has the size but neither raw nor colour maps.
  Image_cl copy(img);
  EXPECT_EQ(copy.GetWidth(), 2);
  EXPECT_EQ(copy.NrColorMaps(), 0);
  EXPECT_FALSE(copy.HasRawMap());

  image_test::MemoryStreamManager* files = new image_test::MemoryStreamManager;
  files->AddRef();
  IVFileOutStream* out = files->Create("d.bmp");
  EXPECT_EQ(img.SaveBMP(out), 0);
  out->Close();
  // A row of 2 x 3 = 6 bytes is padded to 8. Saving has decoded the image, so one colour map takes
  // the place of the raw data.
  EXPECT_EQ(files->files["d.bmp"].size(), 54u + 2 * 8);
  EXPECT_FALSE(img.HasRawMap());
  EXPECT_EQ(img.NrColorMaps(), 1);
  files->Release();
}

}  // namespace
