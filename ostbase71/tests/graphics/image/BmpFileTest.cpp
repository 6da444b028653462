/*
 * Checks BMP loading and saving through Image_cl with files assembled byte by byte in memory.
 * MakeBmp lays out headers, palette and pixels, LoadBytes feeds the result to Load, and the tests
 * compare the colour map with values worked out by hand; SaveBmp goes the other way and hands back
 * the bytes the writer put into a memory stream. These files store the lower row first while the
 * colour map starts with the upper one, so expected colours list the rows in reverse file order.
 * Palette, ExpectPaletteColour and PaletteColours repeat one colour formula and must change
 * together.
 */
#include "ostbase71/graphics/image/BMPReader_cl.h"
#include "ostbase71/graphics/image/Image_cl.h"

#include "ostbase71_test/ImageTestStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using image_test::Bytes;
using image_test::Get16;
using image_test::Get32;
using image_test::MemoryInStream;
using image_test::MemoryStreamManager;
using image_test::Put16;
using image_test::Put32;

// The result is kept in r so that the stream is closed whether or not the load succeeded.
long LoadBytes(Image_cl& img, const Bytes& file, const char* name = "in.bmp") {
  MemoryInStream* in = image_test::NewInStream(name, file);
  long r = img.Load(in);
  in->Close();
  return r;
}

// The accept value becomes the manager's writeLimit, which lets a test make the writer fail
// partway; with the default of -1 the 86-byte file below comes through whole. The writer's code is
// returned through result, separately from the bytes.
Bytes SaveBmp(Image_cl& img, long* result, long long accept = -1) {
  MemoryStreamManager* m = new MemoryStreamManager;
  m->AddRef();
  m->writeLimit = accept;
  IVFileOutStream* out = m->Create("out.bmp");
  *result = img.SaveBMP(out);
  out->Close();
  // Copied before Release, because the files map belongs to the manager.
  Bytes b = m->files["out.bmp"];
  m->Release();
  return b;
}

// A BMP with a 40-byte information header (or the 12-byte core form) and the
// palette and pixel bytes as given.
Bytes MakeBmp(int width, int height, int bits, unsigned compression, const Bytes& palette,
              const Bytes& pixels, bool core = false) {
  Bytes b;
  const unsigned infoSize = core ? 12 : 40;
  // With a 4-byte palette the pixels start at 14 + 40 + 1024 = 1078; in the core form with 3-byte
  // entries at 14 + 12 + 768 = 794.
  const unsigned offset = 14 + infoSize + static_cast<unsigned>(palette.size());
  // The resize fills with zeros, so header fields not set below, such as the image size at offset
  // 34, read as 0.
  b.resize(offset);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, offset + static_cast<unsigned>(pixels.size()));
  Put32(b, 10, offset);
  Put32(b, 14, infoSize);
  if (core) {
    // The core form stores its sides in 16 bits, and its fields sit at other offsets than in the
    // 40-byte header.
    Put16(b, 18, width & 0xFFFF);
    Put16(b, 20, height & 0xFFFF);
    Put16(b, 22, 1);
    Put16(b, 24, bits);
  } else {
    Put32(b, 18, static_cast<unsigned>(width));
    // A height of -1 becomes 0xFFFFFFFF here, which is how the top-down case is made.
    Put32(b, 22, static_cast<unsigned>(height));
    Put16(b, 26, 1);
    Put16(b, 28, bits);
    Put32(b, 30, compression);
  }
  std::copy(palette.begin(), palette.end(), b.begin() + 14 + infoSize);
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// A 256-entry palette whose entry i is (i, 255 - i, i / 2) plus the unused
// byte in the 4-byte form.
Bytes Palette(int entryBytes) {
  // Index 200 gives 200, 55, 100: three different values, so a swapped channel or a wrong index
  // shows up.
  Bytes p;
  for (int i = 0; i < 256; ++i) {
    p.push_back(static_cast<unsigned char>(i));
    p.push_back(static_cast<unsigned char>(255 - i));
    p.push_back(static_cast<unsigned char>(i / 2));
    if (entryBytes == 4) p.push_back(0);
  }
  return p;
}

// The casts matter where char is signed: a stored 200 would otherwise compare as -56.
void ExpectPaletteColour(const char* px, int index) {
  EXPECT_EQ(static_cast<unsigned char>(px[0]), index);
  EXPECT_EQ(static_cast<unsigned char>(px[1]), 255 - index);
  EXPECT_EQ(static_cast<unsigned char>(px[2]), index / 2);
}

// The colour map that palette entries give, one index per pixel.
Bytes PaletteColours(std::initializer_list<int> indices) {
  Bytes out;
  // For example {9, 7} gives 9, 246, 4, 7, 248, 3.
  for (int i : indices) {
    out.insert(out.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                           static_cast<unsigned char>(i / 2)});
  }
  return out;
}

TEST(BmpFile, FiveByTwoImageIs86BytesAndRoundTrips) {
  Image_cl img;
  std::vector<char> px(30);
  // The values 1 to 30 are distinct and not zero, so a misplaced byte cannot pass for another one
  // or for padding.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<char>(i + 1);
  ASSERT_EQ(img.AddColorMap(5, 2, COLOR_DEPTH_24BPP, px.data()), 0);
  long r;
  Bytes file = SaveBmp(img, &r);
  ASSERT_EQ(r, 0);
  // A row of 5 x 3 = 15 bytes is padded to 16, so the file has 54 + 2 x 16 = 86 bytes, and the
  // image size at offset 34 is 32.
  ASSERT_EQ(file.size(), 86u);
  EXPECT_EQ(Get32(file, 2), 86u);
  EXPECT_EQ(Get32(file, 10), 54u);
  EXPECT_EQ(Get32(file, 18), 5u);
  EXPECT_EQ(Get32(file, 22), 2u);
  EXPECT_EQ(Get16(file, 28), 24u);
  EXPECT_EQ(Get32(file, 34), 32u);
  // The lower image row comes first, each row 15 colour bytes and a zero.
  EXPECT_EQ(0, memcmp(file.data() + 54, px.data() + 15, 15));
  // Offset 69 is 54 + 15, the padding byte of the first stored row; the second row starts at 70.
  EXPECT_EQ(file[69], 0);
  EXPECT_EQ(0, memcmp(file.data() + 70, px.data(), 15));
  EXPECT_EQ(file[85], 0);

  Image_cl back;
  ASSERT_EQ(LoadBytes(back, file), 0);
  EXPECT_EQ(back.GenMipMaps(), 1);
  ASSERT_EQ(back.NrColorMaps(), 1);
  EXPECT_EQ(0, memcmp(back.GetColorMap(0).GetData(), px.data(), 30));
  // Saving the loaded image must reproduce the file byte for byte, padding and header included.
  Bytes again = SaveBmp(back, &r);
  EXPECT_EQ(again, file);
}

TEST(BmpFile, WriterReportsFailures) {
  Image_cl empty;
  long r;
  SaveBmp(empty, &r);
  EXPECT_EQ(r, IMAGE_ERR_NOTHING_TO_SAVE);
  // The image is empty here as well, so this also fixes the order of the checks: a null stream is
  // reported before the lack of anything to save.
  EXPECT_EQ(empty.SaveBMP(nullptr), IMAGE_ERR_WRITE);
  Image_cl img;
  std::vector<char> px(30, 1);
  ASSERT_EQ(img.AddColorMap(5, 2, COLOR_DEPTH_24BPP, px.data()), 0);
  // The limits stop the writer at the first byte, one byte before the end of the 54-byte header,
  // inside the first row, and at the final padding byte.
  for (long long accept : {0LL, 53LL, 60LL, 85LL}) {
    SCOPED_TRACE(accept);
    SaveBmp(img, &r, accept);
    EXPECT_EQ(r, IMAGE_ERR_WRITE);
  }
}

TEST(BmpFile, EightBitFilesUseTheirPalette) {
  // Uncompressed: a 3 x 2 image, rows padded to 4, stored bottom-up.
  Bytes pixels = {7, 8, 9, 0, 1, 2, 3, 0};
  Image_cl img;
  ASSERT_EQ(LoadBytes(img, MakeBmp(3, 2, 8, 0, Palette(4), pixels)), 0);
  ImageMap_cl m = img.GetColorMap(0);
  ExpectPaletteColour(m.GetData(), 1);
  // Pixel 2 of the upper row has index 3; pixel 3 starts the lower row, which the file stores
  // first, with index 7.
  ExpectPaletteColour(m.GetData() + 3 * 2, 3);
  ExpectPaletteColour(m.GetData() + 3 * 3, 7);

  // The core form has a 12-byte header and 3-byte entries from offset 26.
  Bytes core = MakeBmp(2, 1, 8, 0, Palette(3), {200, 5, 0, 0}, true);
  Image_cl c;
  ASSERT_EQ(LoadBytes(c, core), 0);
  ExpectPaletteColour(c.GetColorMap(0).GetData(), 200);
  ExpectPaletteColour(c.GetColorMap(0).GetData() + 3, 5);
  // Dimensions are read from a stream of their own, since LoadBytes has already closed the one it
  // used.
  long w = 0, h = 0, bits = 0;
  MemoryInStream* in = image_test::NewInStream("c.bmp", core);
  EXPECT_EQ(Image_cl::LoadDimensions(&w, &h, &bits, in), 0);
  in->Close();
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(bits, 8);
}

TEST(BmpFile, Rle8RunsEscapesAndEndOfInput) {
  // 4 x 2 image. Stored row 0 (the lower one): run of 2 x index 9, end of
  // line; stored row 1: absolute run of 3 (9 is odd: one padding byte),
  // then the data end without an end-of-bitmap escape.
  Bytes rle = {2, 9, 0, 0, 0, 3, 10, 11, 12, 0};
  Image_cl img;
  ASSERT_EQ(LoadBytes(img, MakeBmp(4, 2, 8, 1, Palette(4), rle)), 0);
  ImageMap_cl m = img.GetColorMap(0);
  ExpectPaletteColour(m.GetData() + 0, 10);
  ExpectPaletteColour(m.GetData() + 3, 11);
  ExpectPaletteColour(m.GetData() + 6, 12);
  EXPECT_EQ(m.GetData()[9], 0);  // never written (palette entry 0 would be 0, 255, 0)
  EXPECT_EQ(m.GetData()[10], 0);
  // Byte 12 is 3 x 4, the start of the lower row. Its last two pixels were skipped by the
  // end-of-line escape, so byte 18 is still 0.
  ExpectPaletteColour(m.GetData() + 12, 9);
  ExpectPaletteColour(m.GetData() + 15, 9);
  EXPECT_EQ(m.GetData()[18], 0);

  // Runs longer than the image are dropped at its end.
  Bytes overflow = {255, 1, 255, 2, 0, 255};
  // These are the indices of the absolute run announced by 0, 255.
  for (int i = 0; i < 255; ++i) overflow.push_back(3);
  Image_cl o;
  ASSERT_EQ(LoadBytes(o, MakeBmp(4, 1, 8, 1, Palette(4), overflow)), 0);
  // The first run alone more than fills the 4 pixels; a later run starting over at the beginning
  // would leave index 2 or 3 here.
  ExpectPaletteColour(o.GetColorMap(0).GetData(), 1);
}

TEST(BmpFile, UnsupportedVariantsAndDamagedFiles) {
  struct Case {
    const char* what;
    Bytes file;
    long expected;
    Bytes colour;  // for files that load: the colour map
  };
  Bytes notBm = MakeBmp(1, 1, 24, 0, {}, {1, 2, 3, 0});
  notBm[0] = 'X';
  Bytes pastEnd = MakeBmp(1, 1, 24, 0, {}, {1, 2, 3, 0});
  // The file has 14 + 40 + 4 = 58 bytes, so an offset of 5000 lies well past its end.
  Put32(pastEnd, 10, 5000);
  Bytes hugeOffset = MakeBmp(1, 1, 24, 0, {}, {1, 2, 3, 0});
  Put32(hugeOffset, 10, 0xFFFFFFF0u);
  Bytes hugePaletteOffset = MakeBmp(1, 1, 8, 0, {}, {1, 0, 0, 0});
  // The information header's size also places the palette behind it, while the pixel offset at 10
  // keeps its valid value of 54.
  Put32(hugePaletteOffset, 14, 0xFFFFFFF0u);
  Bytes infoOneShort = MakeBmp(1, 1, 24, 0, {}, {});
  infoOneShort.resize(14 + 19);  // the reader needs 20 bytes of the information header
  Bytes coreOneShort = MakeBmp(1, 1, 24, 0, {}, {}, true);
  // The core header ends at 14 + 12 = 26, so 25 bytes cut off its last one.
  coreOneShort.resize(14 + 11);
  Bytes oneRun255(255 * 3);
  for (int i = 0; i < 255; ++i) {
    const Bytes px = PaletteColours({9});
    std::copy(px.begin(), px.end(), oneRun255.begin() + 3 * i);
  }
  // The exact boundaries: pixel data that end with the last byte the image
  // needs load (the last row needs no padding); one byte less is refused.
  const Case cases[] = {
      {"not BM", notBm, IMAGE_ERR_UNKNOWN_TYPE, {}},
      {"24 bits, compression 3", MakeBmp(1, 1, 24, 3, {}, {1, 2, 3, 0}), IMAGE_ERR_UNSUPPORTED, {}},
      {"16 bits", MakeBmp(1, 1, 16, 0, {}, {1, 2, 0, 0}), IMAGE_ERR_UNSUPPORTED, {}},
      {"8 bits, compression 2", MakeBmp(1, 1, 8, 2, Palette(4), {1, 0}), IMAGE_ERR_UNSUPPORTED, {}},
      {"top-down rows", MakeBmp(1, -1, 24, 0, {}, {1, 2, 3, 0}), IMAGE_ERR_UNSUPPORTED, {}},
      {"zero width", MakeBmp(0, 1, 24, 0, {}, {1, 2, 3, 0}), IMAGE_ERR_DAMAGED, {}},
      {"24-bit rows missing", MakeBmp(4, 4, 24, 0, {}, Bytes(40, 1)), IMAGE_ERR_DAMAGED, {}},
      {"8-bit rows missing", MakeBmp(8, 8, 8, 0, Palette(4), Bytes(20, 1)), IMAGE_ERR_DAMAGED, {}},
      {"huge RLE image from a few bytes",
       MakeBmp(10000, 10000, 8, 1, Palette(4), {0, 1}),
       IMAGE_ERR_DAMAGED,
       {}},
      {"pixel offset past the end", pastEnd, IMAGE_ERR_DAMAGED, {}},
      {"pixel offset beyond 2 GB", hugeOffset, IMAGE_ERR_DAMAGED, {}},
      {"palette offset beyond the file", hugePaletteOffset, IMAGE_ERR_DAMAGED, {}},
      {"short file", Bytes{'B', 'M', 0}, IMAGE_ERR_DAMAGED, {}},
      {"information header one byte short", infoOneShort, IMAGE_ERR_DAMAGED, {}},
      {"core header one byte short", coreOneShort, IMAGE_ERR_DAMAGED, {}},
      {"24-bit rows end with the file",
       MakeBmp(1, 2, 24, 0, {}, {1, 2, 3, 0, 4, 5, 6}),
       0,
       {4, 5, 6, 1, 2, 3}},
      {"24-bit rows one byte short",
       MakeBmp(1, 2, 24, 0, {}, {1, 2, 3, 0, 4, 5}),
       IMAGE_ERR_DAMAGED,
       {}},
      {"8-bit rows end with the file", MakeBmp(1, 2, 8, 0, Palette(4), {7, 0, 0, 0, 9}), 0,
       PaletteColours({9, 7})},
      {"8-bit rows one byte short",
       MakeBmp(1, 2, 8, 0, Palette(4), {7, 0, 0, 0}),
       IMAGE_ERR_DAMAGED,
       {}},
      {"RLE run ends with the file", MakeBmp(3, 1, 8, 1, Palette(4), {1, 5, 2, 9}), 0,
       PaletteColours({5, 9, 9})},
      {"RLE absolute run ends with the file", MakeBmp(3, 1, 8, 1, Palette(4), {0, 3, 4, 5, 6}), 0,
       PaletteColours({4, 5, 6})},
      {"255 pixels from the one run there is", MakeBmp(255, 1, 8, 1, Palette(4), {255, 9}), 0,
       oneRun255},
      {"256 pixels from one run",
       MakeBmp(256, 1, 8, 1, Palette(4), {255, 9}),
       IMAGE_ERR_DAMAGED,
       {}},
      {"RLE run past the row's end is cut there",
       MakeBmp(3, 2, 8, 1, Palette(4), {4, 5, 0, 0, 3, 6, 0, 1}), 0,
       PaletteColours({6, 6, 6, 5, 5, 5})},
      {"RLE absolute run past the row's end is cut there",
       MakeBmp(3, 2, 8, 1, Palette(4), {0, 4, 7, 8, 9, 10, 0, 0, 3, 6, 0, 1}), 0,
       PaletteColours({6, 6, 6, 7, 8, 9})},
      {"RLE end of line at a row's start ends nothing",
       MakeBmp(3, 2, 8, 1, Palette(4), {0, 0, 3, 6, 0, 0, 0, 0, 3, 5}), 0,
       PaletteColours({5, 5, 5, 6, 6, 6})},
  };
  // An RLE pair yields at most 255 pixels, which is why 2 data bytes can fill a width of 255 but
  // are refused for 256 and for 10000 x 10000. For the cut run, {4, 5} at width 3 sets three
  // pixels and drops the fourth instead of carrying it into the next row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Image_cl img;
    EXPECT_EQ(LoadBytes(img, c.file), c.expected);
    // A refused file must leave no colour map behind, and there is nothing further to compare.
    if (c.expected != 0) {
      EXPECT_EQ(img.NrColorMaps(), 0);
      continue;
    }
    ASSERT_EQ(img.NrColorMaps(), 1);
    ImageMap_cl map = img.GetColorMap(0);
    const char* p = map.GetData();
    EXPECT_EQ(Bytes(p, p + c.colour.size()), c.colour);
  }
}

}  // namespace
