/*
 * Tests reading of TIFF files through Image_cl and TIFFReader_cl, on files built in memory in both
 * byte orders. A TiffFixture describes the image, MakeTiff lays it out as header, tag directory,
 * offset list, colour map and strips, and LoadTiff loads the result. Some fixture fields make the
 * directory disagree with the data, and other tests change finished bytes, to reach the error
 * paths. Unsupported variants and damaged files must give different error codes. The remaining
 * tests compare the loaded colours, which are stored as blue, green, red.
 */
#include "ostbase71/graphics/image/Image_cl.h"
#include "ostbase71/graphics/image/TIFFReader_cl.h"

#include "ostbase71_test/ImageTestStreams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using image_test::Bytes;
using image_test::MemoryInStream;

// A TIFF file built in code, in either byte order. Tags are written in
// ascending order with the values given; strips are laid out one after the
// other behind the directory unless a test moves them.
struct TiffFixture {
  bool bigEndian = false;
  uint32_t width = 2;
  uint32_t height = 1;
  // 0 is grey with white as zero, 1 grey with black as zero, 2 RGB and 3 a palette.
  uint32_t photometric = 2;
  // 1 means uncompressed. The pixels are written as given whatever this says.
  uint32_t compression = 1;
  int bitsPerSample = 8;  // 0: no tag 258
  int samplesPerPixel = 3;
  int rowsPerStrip = -1;            // -1: no tag 278
  bool shortSizes = true;           // width, height, rows per strip as type 3
  Bytes pixels;                     // all rows, row after row
  std::vector<uint16_t> colourMap;  // tag 320 when not empty
  // Changes the count in the tag and not the data, so the file can claim fewer entries than it
  // holds.
  int colourMapCount = -1;          // -1: the map's size
  // Like colourMapCount, this alters just the count in tag 273; the offset list itself stays
  // complete.
  int stripOffsetCount = -1;        // -1: one per strip
  bool omitStripOffsets = false;
};

// Writes numbers at a given position in the chosen byte order and grows the buffer when needed;
// skipped bytes become zero.
class TiffWriter {
 public:
  explicit TiffWriter(bool big) : big_(big) {}
  void P16(Bytes& b, size_t at, uint32_t v) const {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<unsigned char>(big_ ? v >> 8 : v);
    b[at + 1] = static_cast<unsigned char>(big_ ? v : v >> 8);
  }
  void P32(Bytes& b, size_t at, uint32_t v) const {
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) {
      // Big-endian puts the top byte first, with shifts 24, 16, 8, 0; little-endian uses 0, 8, 16,
      // 24.
      const int shift = big_ ? 24 - 8 * i : 8 * i;
      b[at + i] = static_cast<unsigned char>(v >> shift);
    }
  }

 private:
  bool big_;
};

// One directory entry without its tag number, which is the key of the map in MakeTiff. The value
// is either the number itself or the file offset of a list.
struct Tag {
  uint16_t type;
  uint32_t count;
  uint32_t value;  // a 16-bit value of count 1 goes into the first two bytes
};

int RowBytes(const TiffFixture& f) {
  if (f.photometric == 2) return static_cast<int>(f.width) * f.samplesPerPixel;
  // Two 4-bit pixels share a byte and a row ends on a whole byte, so width 3 takes (3 + 1) / 2 = 2
  // bytes.
  return f.bitsPerSample == 4 ? static_cast<int>(f.width + 1) / 2 : static_cast<int>(f.width);
}

Bytes MakeTiff(const TiffFixture& f) {
  const TiffWriter w(f.bigEndian);
  // Both -1 and 0 lay the image out as a single strip, but 0 is still written to tag 278 below.
  const uint32_t rows = f.rowsPerStrip > 0 ? static_cast<uint32_t>(f.rowsPerStrip) : f.height;
  // Rounds up so that a short last strip counts: 70 rows at 16 give (70 + 15) / 16 = 5, and 3 rows
  // at 1000 give 1.
  const uint32_t numStrips = rows == 0 ? 1 : (f.height + rows - 1) / rows;
  const uint32_t rowBytes = static_cast<uint32_t>(RowBytes(f));
  const uint16_t sizeType = f.shortSizes ? 3 : 4;

  // The map sorts by tag number, which provides the ascending order a TIFF directory needs.
  std::map<uint16_t, Tag> tags;
  tags[256] = {sizeType, 1, f.width};
  tags[257] = {sizeType, 1, f.height};
  if (f.bitsPerSample > 0) tags[258] = {3, 1, static_cast<uint32_t>(f.bitsPerSample)};
  tags[259] = {3, 1, f.compression};
  tags[262] = {3, 1, f.photometric};
  tags[277] = {3, 1, static_cast<uint32_t>(f.samplesPerPixel)};
  if (f.rowsPerStrip >= 0) tags[278] = {sizeType, 1, static_cast<uint32_t>(f.rowsPerStrip)};
  // Tags 273 and 320 are entered empty here because the directory size depends on the number of
  // tags, while their offsets depend on the directory size. Both are filled in once the layout is
  // known.
  if (!f.omitStripOffsets) tags[273] = {4, 0, 0};
  if (!f.colourMap.empty()) tags[320] = {3, 0, 0};

  Bytes b(8, 0);
  b[0] = b[1] = f.bigEndian ? 'M' : 'I';
  w.P16(b, 2, 42);
  w.P32(b, 4, 8);
  // 8 bytes of header, a 2-byte entry count, 12 bytes per entry and the 4-byte offset of the next
  // directory. A plain RGB file has seven tags, so its directory ends at 98.
  const size_t dirEnd = 8 + 2 + 12 * tags.size() + 4;
  // Behind the directory: the strip offset list, the colour map, the strips.
  size_t at = dirEnd;
  const size_t listAt = at;
  // A single offset fits into the entry itself, so there is a list only for two or more strips.
  if (numStrips > 1) at += 4 * numStrips;
  const size_t mapAt = at;
  at += 2 * f.colourMap.size();
  const size_t stripsAt = at;

  if (tags.count(273)) {
    const uint32_t count = f.stripOffsetCount >= 0 ? f.stripOffsetCount : numStrips;
    tags[273] = {4, count,
                 numStrips > 1 ? static_cast<uint32_t>(listAt) : static_cast<uint32_t>(stripsAt)};
  }
  if (tags.count(320)) {
    const uint32_t count =
        f.colourMapCount >= 0 ? f.colourMapCount : static_cast<uint32_t>(f.colourMap.size());
    tags[320] = {3, count, static_cast<uint32_t>(mapAt)};
  }

  w.P16(b, 8, static_cast<uint32_t>(tags.size()));
  size_t e = 10;
  for (const auto& [tag, t] : tags) {
    w.P16(b, e, tag);
    w.P16(b, e + 2, t.type);
    w.P32(b, e + 4, t.count);
    if (t.type == 3 && t.count == 1) {
      // A short value occupies the first two bytes of the field. Written as 32 bits in a
      // big-endian file it would land in the last two.
      w.P16(b, e + 8, t.value);
      w.P16(b, e + 10, 0);
    } else {
      w.P32(b, e + 8, t.value);
    }
    e += 12;
  }
  // A next offset of 0 ends the chain of directories.
  w.P32(b, e, 0);
  b.resize(dirEnd);
  for (uint32_t s = 0; numStrips > 1 && s < numStrips; ++s) {
    // Each strip but the last is full, so strip s starts s * rows * rowBytes behind the first.
    // With 16 rows of 3 bytes the strips are 48 bytes apart.
    w.P32(b, listAt + 4 * s, static_cast<uint32_t>(stripsAt + s * rows * rowBytes));
  }
  b.resize(mapAt);
  for (size_t i = 0; i < f.colourMap.size(); ++i) w.P16(b, mapAt + 2 * i, f.colourMap[i]);
  b.resize(stripsAt);
  b.insert(b.end(), f.pixels.begin(), f.pixels.end());
  return b;
}

long LoadTiff(Image_cl& img, const Bytes& file, const char* name = "in.tif") {
  MemoryInStream* in = image_test::NewInStream(name, file);
  long r = img.Load(in);
  in->Close();
  return r;
}

// The colour map's bytes (blue, green, red per pixel).
Bytes ColourBytes(Image_cl& img) {
  ImageMap_cl map = img.GetColorMap(0);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(map.GetData());
  return Bytes(p, p + map.GetWidth() * map.GetHeight() * 3);
}

TiffFixture Rgb(bool big, int samples) {
  TiffFixture f;
  f.bigEndian = big;
  f.samplesPerPixel = samples;
  f.width = 2;
  f.height = 2;
  // Samples run 10, 30, 50 and so on, cut to a byte: with four samples per pixel the last one is
  // 310 - 256 = 54.
  for (int i = 0; i < 4 * samples; ++i) f.pixels.push_back(static_cast<unsigned char>(10 + 20 * i));
  return f;
}

TEST(TiffFile, BigEndianRgbLoadsTheSameColoursAsLittleEndian) {
  Image_cl little, big;
  ASSERT_EQ(LoadTiff(little, MakeTiff(Rgb(false, 3))), 0);
  // The other spelling of the extension, in capitals, has to be accepted as well.
  ASSERT_EQ(LoadTiff(big, MakeTiff(Rgb(true, 3)), "in.TIFF"), 0);
  EXPECT_EQ(ColourBytes(big), ColourBytes(little));
  // Red, green, blue in the file become blue, green, red in the map.
  const Bytes expected = {50, 30, 10, 110, 90, 70, 170, 150, 130, 230, 210, 190};
  EXPECT_EQ(ColourBytes(little), expected);
  EXPECT_EQ(little.GenMipMaps(), 1);
  EXPECT_EQ(little.HasOpacityMap(), 0);
}

TEST(TiffFile, FourSamplesGiveAnOpacityMap) {
  Image_cl img;
  TiffFixture f = Rgb(true, 4);
  ASSERT_EQ(LoadTiff(img, MakeTiff(f)), 0);
  ASSERT_EQ(img.NrOpacityMaps(), 1);
  ImageMap_cl alpha = img.GetOpacityMap(0);
  const unsigned char* a = reinterpret_cast<const unsigned char*>(alpha.GetData());
  // The fourth sample of the first pixel is 10 + 20 * 3 = 70.
  EXPECT_EQ(a[0], 70);
  EXPECT_EQ(a[3], static_cast<unsigned char>(10 + 20 * 15));
  long w = 0, h = 0, bits = 0;
  MemoryInStream in(MakeTiff(f), {.name = "in.tif"});
  EXPECT_EQ(Image_cl::LoadDimensions(&w, &h, &bits, &in), 0);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  // Four samples of 8 bits; the depth counts the opacity too.
  EXPECT_EQ(bits, 32);
}

// Row y, pixel x of a grey image holds y * 3 + x; each strip lies at its own
// offset, so a wrong strip count or last-strip size moves the rows.
struct StripCase {
  uint32_t height;
  int rowsPerStrip;
  bool bigEndian;
};
constexpr StripCase kStripCases[] = {
    {64, 16, false},                   // 4 strips of 16
    {70, 16, false},                   // 5 strips, the last of 6 rows
    {70, 16, true},   {5, -1, false},  // no tag 278: one strip of the whole height
    {3, 1000, false},                  // more rows per strip than rows
};

TEST(TiffFile, StripsAreReadAtTheirOffsetsWithAShortLastStrip) {
  for (const StripCase& c : kStripCases) {
    SCOPED_TRACE(testing::Message() << c.height << " rows, " << c.rowsPerStrip << " per strip");
    TiffFixture f;
    f.bigEndian = c.bigEndian;
    f.photometric = 1;
    f.width = 3;
    f.height = c.height;
    f.rowsPerStrip = c.rowsPerStrip;
    // The big-endian case also stores width, height and rows per strip as 32-bit values, so both
    // field types are read.
    f.shortSizes = !c.bigEndian;
    // The largest image has 210 pixels, fewer than 256, so no two pixels share a value and a
    // misplaced row cannot go unnoticed.
    for (uint32_t i = 0; i < 3 * c.height; ++i) f.pixels.push_back(static_cast<unsigned char>(i));
    Image_cl img;
    ASSERT_EQ(LoadTiff(img, MakeTiff(f)), 0);
    ASSERT_EQ(img.GetHeight(), static_cast<long>(c.height));
    const Bytes colour = ColourBytes(img);
    // Gathers the result in one flag, so a misplaced strip gives one failure instead of hundreds.
    bool same = true;
    for (uint32_t i = 0; i < 3 * c.height; ++i) {
      same = same && colour[3 * i] == static_cast<unsigned char>(i) &&
             colour[3 * i + 2] == static_cast<unsigned char>(i);
    }
    EXPECT_TRUE(same);
  }
}

// 70 / 16 leaves 6 rows over, so a reader that rounds down would accept four offsets and miss the
// last strip.
TEST(TiffFile, SeventyRowsAtSixteenPerStripNeedFiveStripOffsets) {
  TiffFixture f;
  f.photometric = 1;
  f.width = 1;
  f.height = 70;
  f.rowsPerStrip = 16;
  f.pixels.assign(70, 7);
  Image_cl img;
  EXPECT_EQ(LoadTiff(img, MakeTiff(f)), 0);
  // Four offsets would leave the fifth strip to bytes after the list.
  f.stripOffsetCount = 4;
  EXPECT_EQ(LoadTiff(img, MakeTiff(f)), IMAGE_ERR_DAMAGED);
}

TEST(TiffFile, GreyPaletteAndFourBitPixels) {
  Image_cl img;
  TiffFixture white;  // photometric 0: white is zero, values are inverted
  white.photometric = 0;
  white.width = 1;
  white.pixels = {10};
  ASSERT_EQ(LoadTiff(img, MakeTiff(white)), 0);
  // 255 - 10 = 245, repeated for the three colours.
  EXPECT_EQ(ColourBytes(img), (Bytes{245, 245, 245}));

  TiffFixture grey4;  // three pixels 15, 1, 8 and a padding half-byte
  grey4.photometric = 1;
  grey4.bitsPerSample = 4;
  grey4.width = 3;
  grey4.pixels = {0xF1, 0x8C};
  ASSERT_EQ(LoadTiff(img, MakeTiff(grey4)), 0);
  // The 4-bit values stay between 0 and 15 and are not stretched to 255. The last half-byte, 0xC,
  // must not appear as a pixel.
  EXPECT_EQ(ColourBytes(img), (Bytes{15, 15, 15, 1, 1, 1, 8, 8, 8}));

  TiffFixture palette;
  palette.photometric = 3;
  palette.width = 2;
  palette.pixels = {1, 2};
  // The map holds 256 reds, then 256 greens from index 256 and 256 blues from 512, each 16 bits
  // wide.
  palette.colourMap.assign(3 * 256, 0);
  palette.colourMap[1] = 65535;         // red of 1
  palette.colourMap[2] = 0x00FF;        // red of 2: only the high byte counts
  palette.colourMap[256 + 2] = 0x8000;  // green of 2
  palette.colourMap[512 + 1] = 0x1234;  // blue of 1
  palette.bigEndian = true;
  ASSERT_EQ(LoadTiff(img, MakeTiff(palette)), 0);
  // Pixel 1 takes the high bytes 0x12, 0 and 0xFF; pixel 2 has just green 0x80, as the high byte
  // of 0x00FF is 0. Reading the entries in the wrong byte order would give 0x34 and 0xFF instead.
  EXPECT_EQ(ColourBytes(img), (Bytes{0x12, 0, 255, 0, 0x80, 0}));
}

// These files are complete, but of a kind the reader does not handle, so the answer must be
// unsupported and not damaged.
TEST(TiffFile, UnsupportedVariants) {
  struct Case {
    const char* what;
    TiffFixture f;
  };
  std::vector<Case> cases;
  TiffFixture lzw = Rgb(false, 3);
  lzw.compression = 5;
  cases.push_back({"LZW", lzw});
  cases.push_back({"two samples", Rgb(false, 2)});
  TiffFixture grey16;
  grey16.photometric = 1;
  grey16.bitsPerSample = 16;
  // Two pixels of 2 bytes, so the data are complete and the sample size is what counts.
  grey16.pixels.assign(4, 0);
  cases.push_back({"16-bit grey", grey16});
  TiffFixture cmyk = Rgb(false, 3);
  cmyk.photometric = 5;
  cases.push_back({"photometric 5", cmyk});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image_cl img;
    EXPECT_EQ(LoadTiff(img, MakeTiff(c.f)), IMAGE_ERR_UNSUPPORTED);
  }
}

TEST(TiffFile, DamagedFilesAreRefused) {
  struct Case {
    const char* what;
    Bytes file;
  };
  std::vector<Case> cases;
  TiffFixture zeroRows;
  zeroRows.photometric = 1;
  zeroRows.width = 1;
  zeroRows.height = 4;
  // Tag 278 is written with the value 0, which the reader has to refuse before it divides the
  // height by it.
  zeroRows.rowsPerStrip = 0;
  zeroRows.pixels.assign(4, 1);
  // Has to stay the first case, because the measuring check at the end uses cases[0].
  cases.push_back({"rows per strip 0", MakeTiff(zeroRows)});

  TiffFixture shortPalette;
  shortPalette.photometric = 3;
  shortPalette.width = 1;
  shortPalette.pixels = {255};
  shortPalette.colourMap.assign(3 * 256, 0);
  // All 768 entries are in the file, but the tag admits 48, so the pixel's index 255 lies outside
  // the map.
  shortPalette.colourMapCount = 3 * 16;  // too few entries for 8-bit indices
  cases.push_back({"colour map too short", MakeTiff(shortPalette)});

  TiffFixture noMap = shortPalette;
  // An empty map leaves out tag 320 altogether, and colourMapCount then has no effect.
  noMap.colourMap.clear();
  cases.push_back({"palette without colour map", MakeTiff(noMap)});

  TiffFixture noOffsets = Rgb(false, 3);
  noOffsets.omitStripOffsets = true;
  cases.push_back({"no strip offsets", MakeTiff(noOffsets)});

  Bytes truncated = MakeTiff(Rgb(false, 3));
  truncated.pop_back();
  cases.push_back({"strip cut short", truncated});

  Bytes farStrip = MakeTiff(Rgb(false, 3));
  // 10 is where the entries start, 12 * 5 skips five of them and 8 leads to the value field. The
  // position holds as long as the fixture writes the same tags before 273.
  image_test::Put32(farStrip, 10 + 12 * 5 + 8, 0x7FFFFFF0);  // tag 273 is the sixth entry
  cases.push_back({"strip offset beyond the file", farStrip});

  Bytes manyEntries = MakeTiff(Rgb(false, 3));
  // The entry count is at byte 8; 65535 entries of 12 bytes would need 786,420 bytes.
  image_test::Put16(manyEntries, 8, 0xFFFF);
  cases.push_back({"more directory entries than the file holds", manyEntries});

  Bytes badMagic = MakeTiff(Rgb(false, 3));
  badMagic[2] = 43;
  cases.push_back({"not 42", badMagic});
  // Four bytes end just before the offset of the directory.
  cases.push_back({"header only", Bytes{'I', 'I', 42, 0}});

  TiffFixture noBits = zeroRows;
  // Takes back the zero rows per strip, so that the missing tag 258 is the one thing wrong with
  // this file.
  noBits.rowsPerStrip = -1;
  noBits.bitsPerSample = 0;
  cases.push_back({"grey without bits per sample", MakeTiff(noBits)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image_cl img;
    EXPECT_EQ(LoadTiff(img, c.file), IMAGE_ERR_DAMAGED);
  }
  // Measuring counts the strips too.
  MemoryInStream in(cases[0].file, {.name = "in.tif"});
  long w = 0, h = 0, bits = 0;
  // Asking for the dimensions alone must refuse a file that Load would refuse for its strips.
  EXPECT_EQ(Image_cl::LoadDimensions(&w, &h, &bits, &in), IMAGE_ERR_DAMAGED);
}

// Load and LoadHeader both report the missing stream, LoadHeader even when its result pointers are
// null as well.
TEST(TiffFile, ReaderWithoutStream) {
  TIFFReader_cl reader;
  Image_cl img;
  EXPECT_EQ(reader.Load(nullptr, &img), IMAGE_ERR_NO_STREAM);
  EXPECT_EQ(reader.LoadHeader(nullptr, nullptr, nullptr, nullptr), IMAGE_ERR_NO_STREAM);
}

}  // namespace
