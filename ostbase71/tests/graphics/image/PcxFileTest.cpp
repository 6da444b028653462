/*
 * Builds PCX files in memory and checks the pixels, or the error code, that the image library
 * gives for them. A PcxFixture describes a file, MakePcx turns it into bytes and LoadPcx reads
 * them through Image_cl; Colour then exposes the decoded map, blue first. The fixture's data are
 * copied in as they stand, so each test writes its own run-length codes: a byte from 0xC0 up is a
 * count in its low six bits, and the next byte is the value. The first tests cover palette,
 * three-plane and grey images, and a table of cases covers the limits of valid data.
 */
#include "ostbase71/graphics/image/Image_cl.h"
#include "ostbase71/graphics/image/PCXReader_cl.h"

#include "ostbase71_test/ImageTestStreams.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using image_test::Bytes;
using image_test::MemoryInStream;
using image_test::Put16;

long LoadPcx(Image_cl& img, const Bytes& file) {
  MemoryInStream* in = image_test::NewInStream("in.pcx", file);
  long r = img.Load(in);
  in->Close();
  return r;
}

// The defaults alone do not load: a single plane needs either a palette or paletteInfo 2 to have
// colours. Width and height are real sizes; MakePcx turns them into the header's form.
struct PcxFixture {
  int version = 5;
  int width = 1;
  int height = 1;
  int planes = 1;
  int bytesPerLine = 0;  // 0: the width
  int paletteInfo = 1;
  bool palette = false;
  Bytes data;
};

// Palette entry v is (red v, green 255 - v, blue v / 2).
Bytes MakePcx(const PcxFixture& s) {
  Bytes b(128, 0);
  b[0] = 10;
  b[1] = static_cast<unsigned char>(s.version);
  b[2] = 1;
  b[3] = 8;
  // The header stores the last column and row, not the size, so a width of 3 is written as 2. The
  // first column and row stay 0 from the fill above.
  Put16(b, 8, (s.width - 1) & 0xFFFF);
  Put16(b, 10, (s.height - 1) & 0xFFFF);
  b[65] = static_cast<unsigned char>(s.planes);
  // This counts the bytes of one plane in one line, not of all planes together.
  Put16(b, 66, s.bytesPerLine ? s.bytesPerLine : s.width);
  Put16(b, 68, s.paletteInfo);
  b.insert(b.end(), s.data.begin(), s.data.end());
  if (s.palette) {
    // The palette block closes the file: a marker byte of 12, then 768 bytes. Entry 200 is 200,
    // 55, 100.
    b.push_back(12);
    for (int v = 0; v < 256; ++v) {
      b.push_back(static_cast<unsigned char>(v));
      b.push_back(static_cast<unsigned char>(255 - v));
      b.push_back(static_cast<unsigned char>(v / 2));
    }
  }
  return b;
}

// The pointer comes from keep, not from a temporary map, so the caller must let keep live as long
// as it reads the pixels.
const unsigned char* Colour(Image_cl& img, ImageMap_cl& keep) {
  keep = img.GetColorMap(0);
  return reinterpret_cast<const unsigned char*>(keep.GetData());
}

TEST(PcxFile, PaletteImageDecodesRunsAndSkipsLinePadding) {
  PcxFixture s;
  s.width = 3;
  s.height = 2;
  s.bytesPerLine = 4;
  s.palette = true;
  // Row 0: run of 3 x 200 (0xC3), one pad byte; row 1: 1, 2, 3, pad.
  s.data = {0xC3, 200, 0x00, 1, 2, 3, 0x00};
  Image_cl img;
  ASSERT_EQ(LoadPcx(img, MakePcx(s)), 0);
  EXPECT_EQ(img.GenMipMaps(), 1);
  ImageMap_cl keep;
  const unsigned char* p = Colour(img, keep);
  // Blue, green, red = palette bytes 3v + 2, 3v + 1, 3v.
  EXPECT_EQ(p[0], 100);
  EXPECT_EQ(p[1], 55);
  EXPECT_EQ(p[2], 200);
  EXPECT_EQ(p[8], 200);
  // The decoded map has no padding: row 1 starts at 3 pixels x 3 bytes = 9, and its last pixel at
  // 15.
  EXPECT_EQ(p[9 + 2], 1);
  EXPECT_EQ(p[15 + 2], 3);
  EXPECT_EQ(p[15 + 1], 252);
}

TEST(PcxFile, ThreePlanesSkipOnePadBytePerPlane) {
  PcxFixture s;
  s.width = 3;
  s.height = 1;
  s.planes = 3;
  s.bytesPerLine = 4;
  // Red plane, pad, green plane, pad, blue plane, pad.
  s.data = {10, 11, 12, 99, 20, 21, 22, 99, 30, 31, 32, 99};
  Image_cl img;
  ASSERT_EQ(LoadPcx(img, MakePcx(s)), 0);
  ImageMap_cl keep;
  const unsigned char* p = Colour(img, keep);
  // Sample i of every plane makes pixel i, so 10, 20, 30 come out as 30, 20, 10. A pad byte taken
  // for a pixel would show up as 99 or shift the next plane.
  const unsigned char expected[9] = {30, 20, 10, 31, 21, 11, 32, 22, 12};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(p[i], expected[i]) << i;
  long w, h, bits;
  Bytes file = MakePcx(s);
  MemoryInStream* in = image_test::NewInStream("x.pcx", file);
  EXPECT_EQ(PCXReader_cl().LoadHeader(in, &w, &h, &bits), 0);
  in->Close();
  EXPECT_EQ(w, 3);
  EXPECT_EQ(bits, 24);
}

TEST(PcxFile, GreyImagesNeedPaletteInformationTwo) {
  PcxFixture s;
  s.width = 2;
  s.paletteInfo = 2;
  // A literal 77, then a run of one, 0xC1 followed by 5. Runs of one are also how values from 0xC0
  // up are stored.
  s.data = {77, 0xC1, 5};
  Image_cl img;
  ASSERT_EQ(LoadPcx(img, MakePcx(s)), 0);
  ImageMap_cl keep;
  const unsigned char* p = Colour(img, keep);
  EXPECT_EQ(p[0], 77);
  EXPECT_EQ(p[2], 77);
  EXPECT_EQ(p[5], 5);

  // The same pixels without the grey mark: there is no palette either, so the indices have no
  // colours to refer to.
  s.paletteInfo = 1;
  Image_cl refused;
  EXPECT_EQ(LoadPcx(refused, MakePcx(s)), IMAGE_ERR_DAMAGED);
}

// A grey image (palette information 2) of width x height over data.
PcxFixture Grey(int width, int height, Bytes data) {
  PcxFixture s;
  s.width = width;
  s.height = height;
  s.paletteInfo = 2;
  s.data = std::move(data);
  return s;
}

// One row over MakePcx's palette, where value 6 is red 6, green 249, blue 3 and so loads as 3,
// 249, 6.
PcxFixture Paletted(int width, Bytes data) {
  PcxFixture s;
  s.width = width;
  s.palette = true;
  s.data = std::move(data);
  return s;
}

// Each fixture has one defect or sits exactly on a limit, and is otherwise loadable where its
// format allows, so that the expected code can be put down to that one property.
TEST(PcxFile, UnsupportedAndDamagedFiles) {
  struct Case {
    const char* what;
    PcxFixture fixture;
    long expected;
    Bytes colour;  // for files that load: the colour map
  };
  PcxFixture v3;
  v3.version = 3;
  v3.data = {1};
  PcxFixture fourPlanes;
  fourPlanes.planes = 4;
  fourPlanes.data = {1, 2, 3, 4};
  PcxFixture paletteWithPlanes;
  paletteWithPlanes.planes = 3;
  paletteWithPlanes.palette = true;
  paletteWithPlanes.data = {1, 2, 3};
  PcxFixture runsOut;
  runsOut.width = 4;
  runsOut.height = 2;
  runsOut.paletteInfo = 2;
  runsOut.data = {1, 2, 3, 4, 0xC2};  // the second row stops in a run
  PcxFixture narrowLines;
  narrowLines.width = 4;
  // The data hold enough values for all four pixels, so only the line length can be the reason for
  // the refusal.
  narrowLines.bytesPerLine = 2;
  narrowLines.paletteInfo = 2;
  narrowLines.data = {1, 2, 3, 4};
  PcxFixture huge;
  huge.width = 20000;
  huge.height = 20000;
  huge.planes = 3;
  // 0xFF is the longest run, 63 values, while the header asks for 20000 x 20000 x 3, which is 1.2
  // billion.
  huge.data = {0xFF, 1};
  PcxFixture twoPlanes;
  twoPlanes.planes = 2;
  twoPlanes.data = {1, 2};
  // 0xC4, 7 yields four values for a line of three pixels and one pad byte; row 1 then starts
  // cleanly at 1.
  PcxFixture padInRun = Grey(3, 2, {0xC4, 7, 1, 2, 3, 0});  // row 0's pad byte is in its run
  padInRun.bytesPerLine = 4;
  PcxFixture padCutShort = Grey(3, 1, {1, 2, 3});  // the file ends before the pad byte
  padCutShort.bytesPerLine = 4;
  // The exact boundaries: run-length data that end with the last value the
  // image needs load (before the palette block, where there is one); one
  // byte less is refused.
  const Case cases[] = {
      {"version 3", v3, IMAGE_ERR_UNSUPPORTED, {}},
      {"four planes", fourPlanes, IMAGE_ERR_UNSUPPORTED, {}},
      {"palette with three planes", paletteWithPlanes, IMAGE_ERR_DAMAGED, {}},
      {"data run out", runsOut, IMAGE_ERR_DAMAGED, {}},
      {"bytes per line below the width", narrowLines, IMAGE_ERR_DAMAGED, {}},
      {"huge image from two bytes", huge, IMAGE_ERR_DAMAGED, {}},
      {"two planes", twoPlanes, IMAGE_ERR_DAMAGED, {}},
      {"run ends with the file", Grey(4, 1, {0xC4, 9}), 0, Bytes(12, 9)},
      {"run value missing at the end", Grey(4, 1, {0xC4}), IMAGE_ERR_DAMAGED, {}},
      {"plain values end with the file",
       Grey(2, 2, {1, 2, 0xC2, 3}),
       0,
       {1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3}},
      {"one value short", Grey(2, 2, {1, 2, 3}), IMAGE_ERR_DAMAGED, {}},
      {"run ends at the palette block", Paletted(2, {0xC2, 6}), 0, {3, 249, 6, 3, 249, 6}},
      {"one value short of the palette block", Paletted(2, {6}), IMAGE_ERR_DAMAGED, {}},
      {"line padding inside a run",
       padInRun,
       0,
       {7, 7, 7, 7, 7, 7, 7, 7, 7, 1, 1, 1, 2, 2, 2, 3, 3, 3}},
      {"line padding cut short by the end of the file",
       padCutShort,
       0,
       {1, 1, 1, 2, 2, 2, 3, 3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Image_cl img;
    EXPECT_EQ(LoadPcx(img, MakePcx(c.fixture)), c.expected);
    // A refused file must not leave a partly decoded map behind.
    if (c.expected != 0) {
      EXPECT_EQ(img.NrColorMaps(), 0);
      continue;
    }
    ASSERT_EQ(img.NrColorMaps(), 1);
    ImageMap_cl keep;
    const unsigned char* p = Colour(img, keep);
    // The length comes from the expected bytes, so each loading case has to list width x height x
    // 3 of them.
    EXPECT_EQ(Bytes(p, p + c.colour.size()), c.colour);
  }
  Image_cl img;
  EXPECT_EQ(LoadPcx(img, Bytes(100, 10)), IMAGE_ERR_DAMAGED);
  // One byte less than the 128-byte header, the longest file that cannot even hold it.
  Bytes shortHeader = MakePcx(PcxFixture{});
  shortHeader.resize(127);
  EXPECT_EQ(LoadPcx(img, shortHeader), IMAGE_ERR_DAMAGED);
}

}  // namespace
