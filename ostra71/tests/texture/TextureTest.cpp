/*
 * Checks texture loading, sharing, pixel updates and render targets through the texture manager.
 * Small encoders build TGA, PNG, JPEG and DDS files with a red top and a blue bottom, so a flipped
 * picture or swapped channels show up in the pixels. The tests place these bytes in an in-memory
 * file manager under the name they then load. Update tests fill in a record from the manager,
 * point it at their own pixels and hand it back.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ostbase71/graphics/image/Image_cl.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostbase71_test/JpegBytes.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71_test/EngineFixture.h"
#include "ostra71_test/ErrorLines.h"

namespace {

using image_test::Bytes;
using image_test::Put16;
using image_test::Put32;

// Pictures of w x h pixels whose top half is red and bottom half blue.
bool TopIsRed(int y, int h) {
  // Integer division: of 8 rows, 0 to 3 are red. With a height of 1 the half is 0, so the whole
  // picture is blue.
  return y < h / 2;
}

// Uncompressed 24-bit pixels, written top row first with blue before red. A loader has to swap the
// channels to give red first.
Bytes Tga(int w, int h) {
  Bytes b = image_test::TgaHeader(static_cast<unsigned>(w), static_cast<unsigned>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool red = TopIsRed(y, h);
      b.push_back(red ? 0 : 255);  // B, G, R
      b.push_back(0);
      b.push_back(red ? 255 : 0);
    }
  return b;
}

// libpng's write callback: the pointer it gets back is the Bytes object handed to
// png_set_write_fn, and each chunk is added to its end.
void Append(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Memory needs no flushing, but a null callback would make libpng use its default, which treats
// the output pointer as a FILE.
void NoFlush(png_structp) {}

Bytes Png(int w, int h) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, Append, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    std::vector<png_byte> row;
    for (int x = 0; x < w; ++x) {
      const bool red = TopIsRed(y, h);
      row.insert(row.end(),
                 {static_cast<png_byte>(red ? 255 : 0), 0, static_cast<png_byte>(red ? 0 : 255)});
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// JPEG is lossy, so the decoded colours come only close to pure red and blue; the tests compare
// them with a tolerance.
Bytes Jpeg(int w, int h) {
  return image_test::JpegBytes(w, h, [h](int, int y, unsigned char* rgb) {
    const bool red = TopIsRed(y, h);
    rgb[0] = static_cast<unsigned char>(red ? 255 : 0);
    rgb[1] = 0;
    rgb[2] = static_cast<unsigned char>(red ? 0 : 255);
  });
}

// A DXT1 DDS: each 4 x 4 block one colour (colour 0, all indices 0).
Bytes DdsDxt1(int w, int h) {
  // The four magic bytes and the 124-byte header; fields not set below stay zero.
  Bytes b(128, 0);
  b[0] = 'D', b[1] = 'D', b[2] = 'S', b[3] = ' ';
  Put32(b, 4, 124);
  Put32(b, 8, 0x1007);
  Put32(b, 12, static_cast<unsigned>(h));
  Put32(b, 16, static_cast<unsigned>(w));
  // Evaluated from left to right: for 8 x 8, 8 / 4 * 8 / 4 gives 4 blocks, and 8 bytes each make
  // 32. Width and height should be multiples of 4, as the loops below write whole blocks.
  Put32(b, 20, static_cast<unsigned>(w / 4 * h / 4 * 8));
  Put32(b, 76, 32);
  Put32(b, 80, 4);  // four-cc
  b[84] = 'D', b[85] = 'X', b[86] = 'T', b[87] = '1';
  Put32(b, 108, 0x1000);
  for (int by = 0; by < h / 4; ++by)
    for (int bx = 0; bx < w / 4; ++bx) {
      // The block's top row decides its colour. For a height of 8, block row 1 starts at pixel row
      // 4 and is blue. The halves are exact only when the middle falls on a block edge.
      const bool red = TopIsRed(by * 4, h);
      const unsigned c = red ? 0xF800u : 0x001Fu;  // R5G6B5
      const size_t at = b.size();
      // The zeros in the last four bytes are the indices, so each pixel picks colour 0.
      b.resize(at + 8, 0);
      Put16(b, at, c);
      // Equal end colours select DXT1's three-colour mode, in which index 0 still means colour 0,
      // so the block stays opaque and plain.
      Put16(b, at + 2, c);
    }
  return b;
}

class Textures : public ostra_test::EngineTest {
 protected:
  image_test::ScopedMemoryManager files;
};

TEST_F(Textures, TwoSpellingsGiveOneResourceFreedByTheLastRelease) {
  files->files["base:Textures/A.tga"] = Tga(4, 2);
  OstTextureObject_cl* a = Ostra::TextureManager.LoadTexture("base:Textures/A.tga");
  // Differs from the first name in case, in the slash after the device and in the separator, yet
  // must reach the same texture.
  OstTextureObject_cl* b = Ostra::TextureManager.LoadTexture("BASE:/textures\\a.TGA");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->GetRefCount(), 2);
  OstTextureManipulationData_t record;
  EXPECT_TRUE(Ostra::TextureManager.GetColorMapDataByTextureName("base:textures/a.tga", record));
  EXPECT_EQ(record.handle, a);
  EXPECT_EQ(record.width, 4);
  EXPECT_EQ(record.bpp, 24);
  EXPECT_EQ(record.format, OST_TEXFORMAT_RGB);
  EXPECT_EQ(record.rect.w, 4);
  EXPECT_EQ(record.rect.h, 2);
  // One of the two references is left, so the name can still be found.
  a->Release();
  EXPECT_TRUE(Ostra::TextureManager.GetColorMapDataByTextureName("base:textures/a.tga", record));
  b->Release();
  // Not loaded any more: no record, and the record stays as it was.
  OstTextureManipulationData_t none;
  // A fresh record is used because the earlier one is already filled; its defaults show whether
  // the failed call wrote anything.
  EXPECT_FALSE(Ostra::TextureManager.GetColorMapDataByTextureName("base:textures/a.tga", none));
  EXPECT_EQ(none.handle, nullptr);
  EXPECT_EQ(none.width, 0);
}

// A file name, the encoder called with width and height, and how far a channel may be off: 0 for
// lossless formats, 8 for JPEG and DXT1.
struct FileCase {
  const char* name;
  Bytes (*make)(int, int);
  int tolerance;
};

TEST_F(Textures, FilesAreSizedWithoutABufferThenFilledRFirstTopRowFirst) {
  const FileCase cases[] = {
      {"t.tga", Tga, 0}, {"t.png", Png, 0}, {"t.jpg", Jpeg, 8}, {"t.dds", DdsDxt1, 8}};
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    files->files[c.name] = c.make(8, 8);
    // The depth goes in as well as out: 24 asks for three bytes per pixel, while 0 takes the depth
    // of the file.
    int w = 0, h = 0, bpp = 24;
    ASSERT_TRUE(Ostra::TextureManager.LoadTextureFileToBuffer(c.name, w, h, bpp, nullptr));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(bpp, 24);
    // 8 * 8 * 24 / 8 = 192 bytes. The fill value 77 lies outside the tolerance of both 0 and 255,
    // so a checked byte left unwritten is noticed.
    std::vector<uint8_t> buffer(static_cast<size_t>(w * h * bpp / 8), 77);
    ASSERT_TRUE(Ostra::TextureManager.LoadTextureFileToBuffer(c.name, w, h, bpp, buffer.data()));
    const uint8_t* top = &buffer[0];
    // First pixel of the last row, at byte 7 * 8 * 3 = 168.
    const uint8_t* bottom = &buffer[static_cast<size_t>(7 * 8 * 3)];
    EXPECT_NEAR(top[0], 255, c.tolerance);
    EXPECT_NEAR(top[2], 0, c.tolerance);
    EXPECT_NEAR(bottom[0], 0, c.tolerance);
    EXPECT_NEAR(bottom[2], 255, c.tolerance);
  }
}

TEST_F(Textures, AFileReplacedBetweenTheTwoCallsWritesNoMoreThanTheFirstCallReported) {
  files->files["gamma.tga"] = Tga(4, 1);
  int w = 0, h = 0, bpp = 0;
  ASSERT_TRUE(Ostra::TextureManager.LoadTextureFileToBuffer("gamma.tga", w, h, bpp, nullptr));
  EXPECT_EQ(bpp, 24);  // the file's own depth
  // The new file needs 196,608 bytes, but the caller has room for the 4 * 1 * 3 = 12 first
  // reported. The sizes passed back in must limit what is written.
  files->files["gamma.tga"] = Tga(256, 256);
  // Exactly the reported size on the heap: AddressSanitizer catches one byte more.
  std::vector<uint8_t> buffer(static_cast<size_t>(w * h * bpp / 8));
  ASSERT_TRUE(Ostra::TextureManager.LoadTextureFileToBuffer("gamma.tga", w, h, bpp, buffer.data()));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 1);
}

TEST_F(Textures, ADamagedOrMissingFileGivesNoTextureAndOneReportLine) {
  Bytes cut = Tga(8, 8);
  // The pixels alone need 8 * 8 * 3 = 192 bytes, so the file ends within its pixel data.
  cut.resize(40);
  files->files["cut.tga"] = cut;
  std::vector<std::string> lines;
  ostra_test::CollectErrorLines(lines);
  EXPECT_EQ(Ostra::TextureManager.LoadTexture("cut.tga"), nullptr);
  ASSERT_EQ(lines.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the line; any text may follow.
  EXPECT_EQ(lines[0].rfind("?Could not load texture cut.tga", 0), 0u);
  int w = 0, h = 0, bpp = 24;
  // A size query on a missing file fails too, and adds one report line of its own.
  EXPECT_FALSE(Ostra::TextureManager.LoadTextureFileToBuffer("missing.tga", w, h, bpp, nullptr));
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(Textures, SubRectangleUpdatesWrongRecordsAndDiscard) {
  OstTextureObject_cl* tile = Ostra::TextureManager.CreateEmpty2DTextureObject("terr5", 8, 8);
  ASSERT_NE(tile, nullptr);
  // Creating under a taken name, in any case, returns the existing texture.
  EXPECT_EQ(Ostra::TextureManager.CreateEmpty2DTextureObject("TERR5", 8, 8), tile);
  tile->SetClamping(true, true);
  OstTextureManipulationData_t record;
  // Index 6 reaches the texture named terr5, so the number in the name is one below the index.
  ASSERT_TRUE(Ostra::TextureManager.GetColorMapData(6, record));
  EXPECT_EQ(record.handle, tile);
  EXPECT_FALSE(Ostra::TextureManager.GetColorMapData(257, record));
  ASSERT_TRUE(Ostra::TextureManager.GetColorMapDataByTextureName("terr5", record));
  std::vector<uint8_t> pixels(8 * 8 * 3, 9);
  record.data = pixels.data();
  // The rectangle is x, y, width, height: columns 2 to 4 and rows 1 to 2.
  record.rect = {2, 1, 3, 2};
  ASSERT_EQ(Ostra::TextureManager.UpdateColorMap(record), 1);
  const std::vector<uint8_t>& got = tile->GetPixels();
  ASSERT_EQ(got.size(), pixels.size());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
      // Looks at the first byte of each pixel; pixel (2, 1) is at (1 * 8 + 2) * 3 = 30. Pixels
      // outside the rectangle keep the black of an empty texture.
      ASSERT_EQ(got[static_cast<size_t>((y * 8 + x) * 3)], inside ? 9 : 0) << x << "," << y;
    }
  OstTextureManipulationData_t bad = record;
  // The record's size has to match the texture's, even when the rectangle itself would fit.
  bad.width = 7;
  EXPECT_EQ(Ostra::TextureManager.UpdateColorMap(bad), 0);
  bad = record;
  bad.format = OST_TEXFORMAT_DXT1;
  bad.bpp = 4;
  EXPECT_EQ(Ostra::TextureManager.UpdateColorMap(bad), 0);  // another format in a part
  bad.rect = {0, 0, 8, 8};
  // A full-size rectangle moved by 2 ends at column 10 of 8, so it is neither inside the map nor
  // the whole map.
  bad.rect.x = 2;
  EXPECT_EQ(Ostra::TextureManager.UpdateColorMap(bad), 0);
  // Discarding drops the contents but not the object; the whole-map update below fills the same
  // texture again.
  Ostra::TextureManager.DiscardTexture(tile);
  EXPECT_FALSE(tile->HasContents());
  record.rect = {0, 0, 0, 0};  // the whole map
  ASSERT_EQ(Ostra::TextureManager.UpdateColorMap(record), 1);
  EXPECT_EQ(tile->GetPixels(), pixels);
  // DXT1 takes whole blocks only.
  OstTextureManipulationData_t dxt = record;
  dxt.format = OST_TEXFORMAT_DXT1;
  dxt.bpp = 4;
  // 2 x 2 blocks of 8 bytes cover the 8 x 8 map. Since the update replaces the whole map, it may
  // also change the format.
  std::vector<uint8_t> blocks(2 * 2 * 8, 5);
  dxt.data = blocks.data();
  ASSERT_EQ(Ostra::TextureManager.UpdateColorMap(dxt), 1);
  EXPECT_EQ(tile->GetFormat(), OST_TEXFORMAT_DXT1);
  // The texture is now DXT1 itself, so a partial update in that format is accepted when it lies on
  // block edges.
  dxt.rect = {4, 0, 4, 4};
  EXPECT_EQ(Ostra::TextureManager.UpdateColorMap(dxt), 1);
  // Column 2 is inside a block, and a compressed block cannot be replaced in part.
  dxt.rect = {2, 0, 4, 4};
  EXPECT_EQ(Ostra::TextureManager.UpdateColorMap(dxt), 0);
  int w = 0, h = 0;
  char name[16];
  // Outputs the caller does not want may be null.
  ASSERT_TRUE(Ostra::TextureManager.GetInfoFromTextureObject(tile, name, sizeof name, &w, &h,
                                                             nullptr, nullptr, nullptr));
  EXPECT_STREQ(name, "terr5");
  EXPECT_EQ(w, 8);
}

TEST_F(Textures, RenderTargetsKeepTheirConfiguration) {
  OstRenderTargetConfig_t config;
  EXPECT_EQ(config.kind, 2);
  EXPECT_EQ(config.width, 256);
  config.width = config.height = 1024;
  OstTextureObject_cl* depth = Ostra::TextureManager.CreateRenderTarget("DepthBuffer", config);
  ASSERT_NE(depth, nullptr);
  EXPECT_TRUE(depth->IsRenderTarget());
  EXPECT_EQ(depth->GetWidth(), 1024);
  // The test never sets the depth bits, so the 24 comes from the configuration's default and shows
  // that the texture keeps the whole configuration, not just its size.
  EXPECT_EQ(depth->GetRenderTargetConfig().depthBits, 24);
}

}  // namespace
