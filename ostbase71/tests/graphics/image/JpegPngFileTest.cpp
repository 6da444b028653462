// JPEG and PNG files. Fixtures are written, and saved files checked, with the
// libraries themselves: libjpeg and libpng are already loaded with the image
// library, and their functions are looked up by name, so this test needs no
// link dependency of its own.
#include "ostbase71/graphics/image/Image_cl.h"
#include "ostbase71/graphics/image/JPEGReader_cl.h"
#include "ostbase71/graphics/image/PNGReader_cl.h"

#include "ostbase71_test/ImageTestStreams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace jpeg_png_file_test {

namespace {

using image_test::Bytes;
using image_test::MemoryInStream;
using image_test::MemoryStreamManager;

// The name matters as much as the bytes, because its extension picks the reader. The stream is
// closed here on success and on failure, so callers only look at the returned code and at img.
long LoadAs(Image_cl& img, const char* name, const Bytes& file) {
  MemoryInStream* in = image_test::NewInStream(name, file);
  long r = img.Load(in);
  in->Close();
  return r;
}

// Returns whatever bytes reached the stream, even after a failed save, so callers must look at
// *result before they use them. A value for accept other than the default makes the stream stop
// taking bytes part way.
Bytes SaveJpeg(Image_cl& img, int quality, long* result, long long accept = -1) {
  MemoryStreamManager* m = new MemoryStreamManager;
  // This reference keeps the manager, and with it the files map, usable after the stream is
  // closed. The bytes have to be copied out before Release gives it up.
  m->AddRef();
  m->writeLimit = accept;
  IVFileOutStream* out = m->Create("out.jpg");
  *result = img.SaveJPEG(out, quality);
  out->Close();
  Bytes b = m->files["out.jpg"];
  m->Release();
  return b;
}

// Decodes with the library directly, red first.
std::vector<unsigned char> DecodeRgb(const Bytes& file, unsigned* width, unsigned* height) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  // The standard error handler ends the process on a fatal error, so this function is only for
  // files that are expected to be valid.
  cinfo.err = jpeg_std_error(&err);
  jpeg_CreateDecompress(&cinfo, JPEG_LIB_VERSION, sizeof(cinfo));
  jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Has to stand between these two calls: reading the header sets a default output colour space,
  // and starting the decompressor fixes the choice.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  *width = cinfo.output_width;
  *height = cinfo.output_height;
  // The output size is valid only once decompression has started. Three bytes per pixel follow
  // from JCS_RGB, so 16 x 8 pixels take 384 bytes.
  std::vector<unsigned char> rgb(static_cast<size_t>(cinfo.output_width) * cinfo.output_height * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    // The library advances output_scanline itself, so it serves as loop counter and row index: at
    // width 16, row 2 starts at byte 96.
    JSAMPROW row = rgb.data() + cinfo.output_scanline * cinfo.output_width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return rgb;
}

Bytes GreyJpeg(int width, int height) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_CreateCompress(&cinfo, JPEG_LIB_VERSION, sizeof(cinfo));
  // With a null buffer and size 0 the library allocates the output with malloc and grows it as
  // needed. The block belongs to the caller, hence the free below.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  // The defaults depend on in_color_space, which must be set first; from JCS_GRAYSCALE they give a
  // file with one component.
  jpeg_set_defaults(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(width), 128);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The pointer and size are final only after jpeg_finish_compress, so the copy cannot be made
  // earlier.
  Bytes b(out, out + size);
  jpeg_destroy_compress(&cinfo);
  free(out);
  return b;
}

// Builds the 24-bit map in the image's own order of blue, green, red. The check is an EXPECT
// because an ASSERT cannot be used in a function that returns a value.
Image_cl SolidImage(int width, int height, unsigned char b, unsigned char g, unsigned char r) {
  Image_cl img;
  std::vector<char> px(static_cast<size_t>(width * height * 3));
  for (size_t i = 0; i < px.size(); i += 3) {
    px[i] = static_cast<char>(b);
    px[i + 1] = static_cast<char>(g);
    px[i + 2] = static_cast<char>(r);
  }
  EXPECT_EQ(img.AddColorMap(width, height, COLOR_DEPTH_24BPP, px.data()), 0);
  return img;
}

// Pure red shows a missing channel swap at once: red and blue would trade places, both in the
// saved file and in the one read back. The bounds 240 and 16 leave room for the losses of JPEG
// coding.
TEST(JpegFile, BlueFirstRedIsSavedAsRed) {
  Image_cl img = SolidImage(16, 8, 0, 0, 255);
  long r;
  Bytes file = SaveJpeg(img, 90, &r);
  ASSERT_EQ(r, 0);
  ASSERT_GT(file.size(), 100u);
  unsigned w, h;
  std::vector<unsigned char> rgb = DecodeRgb(file, &w, &h);
  EXPECT_EQ(w, 16u);
  EXPECT_EQ(h, 8u);
  EXPECT_GT(rgb[0], 240);  // red
  EXPECT_LT(rgb[1], 16);
  EXPECT_LT(rgb[2], 16);

  // Our reader gives it back blue-first.
  Image_cl back;
  ASSERT_EQ(LoadAs(back, "back.JPEG", file), 0);
  EXPECT_EQ(back.GenMipMaps(), 1);
  ImageMap_cl m = back.GetColorMap(0);
  const unsigned char* p = reinterpret_cast<unsigned char*>(m.GetData());
  EXPECT_LT(p[0], 16);
  EXPECT_GT(p[2], 240);
  long lw = 0, lh = 0, bits = 0;
  // The load above has closed its stream, so the dimensions are read from a new one. The 24 bits
  // are three components of 8.
  MemoryInStream* in = image_test::NewInStream("x.jpg", file);
  EXPECT_EQ(Image_cl::LoadDimensions(&lw, &lh, &bits, in), 0);
  in->Close();
  EXPECT_EQ(lw, 16);
  EXPECT_EQ(lh, 8);
  EXPECT_EQ(bits, 24);
}

TEST(JpegFile, WriterReportsFailures) {
  Image_cl img = SolidImage(64, 64, 10, 20, 30);
  long r;
  // The quantization and Huffman tables alone take more than 100 bytes, so the limit is hit
  // whatever the pixels are.
  SaveJpeg(img, 75, &r, 100);  // the stream stops taking bytes
  EXPECT_EQ(r, IMAGE_ERR_WRITE);
  EXPECT_EQ(img.SaveJPEG(nullptr, 75), IMAGE_ERR_WRITE);
  Image_cl empty;
  SaveJpeg(empty, 75, &r);
  EXPECT_EQ(r, IMAGE_ERR_NOTHING_TO_SAVE);
}

TEST(JpegFile, EmptyGreyAndCutFiles) {
  Image_cl img;
  EXPECT_EQ(LoadAs(img, "empty.jpg", Bytes()), IMAGE_ERR_DAMAGED);
  // No start-of-image marker can occur in a run of 0x41 bytes, so this fails at the very beginning
  // of the file.
  EXPECT_EQ(LoadAs(img, "junk.jpg", Bytes(300, 0x41)), IMAGE_ERR_DAMAGED);

  Bytes grey = GreyJpeg(8, 8);
  // Loading refuses one-component files, yet LoadHeader below accepts the same bytes and reports 8
  // bits, one component of 8.
  EXPECT_EQ(LoadAs(img, "grey.jpg", grey), IMAGE_ERR_DAMAGED);
  long w, h, bits = 0;
  MemoryInStream* in = image_test::NewInStream("grey.jpg", grey);
  EXPECT_EQ(JPEGReader_cl().LoadHeader(in, &w, &h, &bits), 0);
  in->Close();
  EXPECT_EQ(bits, 8);

  // A file cut in the middle still loads; the library fills the missing rows.
  // Noisy pixels, so that the scan data, not the tables, fill the file.
  Image_cl big;
  std::vector<char> noise(64 * 64 * 3);
  // Only the low byte of each value is kept: i = 1 gives 7919 >> 3 = 989, stored as 221, and i = 2
  // gives 1979, stored as 187.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) >> 3);
  ASSERT_EQ(big.AddColorMap(64, 64, COLOR_DEPTH_24BPP, noise.data()), 0);
  long r;
  Bytes file = SaveJpeg(big, 90, &r);
  ASSERT_EQ(r, 0);
  // Headers and tables come before the scan data, so the first half still holds them and the cut
  // falls among the coded pixels.
  file.resize(file.size() / 2);
  Image_cl cut;
  EXPECT_EQ(LoadAs(cut, "cut.jpg", file), 0);
  EXPECT_EQ(cut.GetWidth(), 64);
}

TEST(JpegFile, HugeFrameFromASmallFileIsRefused) {
  Image_cl img = SolidImage(8, 8, 1, 2, 3);
  long r;
  Bytes file = SaveJpeg(img, 50, &r);
  ASSERT_EQ(r, 0);
  size_t sof = 0;
  // Looks for the baseline frame header, 0xFF 0xC0. After the marker come two length bytes and one
  // precision byte, which puts the height at offset 5 and the width at offset 7. The bound i + 9
  // keeps all the bytes patched below inside the file.
  for (size_t i = 0; i + 9 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xC0) {
      sof = i;
      break;
    }
  }
  // Zero can stand for "not found" because a JPEG file begins with 0xFF 0xD8, never with a frame
  // header.
  ASSERT_NE(sof, 0u);
  // Height and width in the frame header, big-endian: 60000 x 60000.
  file[sof + 5] = 0xEA;
  file[sof + 6] = 0x60;
  file[sof + 7] = 0xEA;
  file[sof + 8] = 0x60;
  Image_cl huge;
  EXPECT_EQ(LoadAs(huge, "huge.jpg", file), IMAGE_ERR_DAMAGED);
  EXPECT_EQ(huge.NrColorMaps(), 0);
}

// ---- PNG fixtures, written with libpng.

void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
  // The pointer is the one WritePng gave to png_set_write_fn, its local out, which lives until the
  // last write call has returned.
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// An empty function rather than null: given null, libpng may fall back to its own flush, which
// would treat the Bytes pointer as a FILE.
void NoFlush(png_structp) {}

// By default a 2 x 1 RGB picture of 8 bits. WritePng checks nothing, so rows must hold height
// entries, each with all the packed bytes of its line. The transparency values are opacities by
// palette index.
struct PngFixture {
  int width = 2, height = 1, depth = 8, colourType = PNG_COLOR_TYPE_RGB;
  std::vector<png_color> palette;
  std::vector<png_byte> transparency;
  std::vector<Bytes> rows;  // as stored
};

Bytes WritePng(const PngFixture& s) {
  Bytes out;
  // No error handler and no jump target are set, so a fixture that libpng rejects ends the process
  // instead of failing one test.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendToBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height),
               s.depth, s.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!s.palette.empty()) {
    png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
  }
  if (!s.transparency.empty()) {
    png_set_tRNS(png, info, s.transparency.data(), static_cast<int>(s.transparency.size()),
                 nullptr);
  }
  // Writes the palette and transparency chunks too, so both must have been set by now; they have
  // to precede the image data.
  png_write_info(png, info);
  for (const Bytes& row : s.rows) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(PngFile, SixteenBitRgbaGivesColourAndOpacity) {
  PngFixture s;
  s.depth = 16;
  s.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  s.rows = {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0,  // R G B A
             0x00, 0x01, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00}};
  Image_cl img;
  ASSERT_EQ(LoadAs(img, "rgba16.png", WritePng(s)), 0);
  ASSERT_EQ(img.NrColorMaps(), 1);
  ASSERT_EQ(img.NrOpacityMaps(), 1);
  EXPECT_EQ(img.GenMipMaps(), 1);
  ImageMap_cl c = img.GetColorMap(0);
  ImageMap_cl o = img.GetOpacityMap(0);
  const unsigned char* p = reinterpret_cast<unsigned char*>(c.GetData());
  // Each 16-bit sample keeps its high byte, and the order becomes blue, green, red: 0x9ABC,
  // 0x5678, 0x1234 give 0x9A, 0x56, 0x12. Opacity goes to its own map in the same way, 0xDEF0 as
  // 0xDE.
  const unsigned char expected[6] = {0x9A, 0x56, 0x12, 0x80, 0xFF, 0x00};
  EXPECT_EQ(0, memcmp(p, expected, 6));
  EXPECT_EQ(static_cast<unsigned char>(o.GetData()[0]), 0xDE);
  EXPECT_EQ(static_cast<unsigned char>(o.GetData()[1]), 0x00);
}

TEST(PngFile, TwoBitGreyBecomesGreyColours) {
  PngFixture s;
  s.width = 4;
  s.depth = 2;
  s.colourType = PNG_COLOR_TYPE_GRAY;
  s.rows = {{0x1B}};  // samples 0, 1, 2, 3
  Image_cl img;
  ASSERT_EQ(LoadAs(img, "g2.png", WritePng(s)), 0);
  EXPECT_EQ(img.NrOpacityMaps(), 0);
  ImageMap_cl c = img.GetColorMap(0);
  const unsigned char* p = reinterpret_cast<unsigned char*>(c.GetData());
  // Two-bit samples are stretched to the full range by a factor of 255 / 3 = 85, so 2 becomes 170.
  const unsigned char levels[4] = {0, 85, 170, 255};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p[3 * i], levels[i]);
    EXPECT_EQ(p[3 * i + 2], levels[i]);
  }
}

TEST(PngFile, PaletteImagesHaveNoOpacityMapEvenWithTransparency) {
  PngFixture s;
  s.width = 3;
  s.depth = 8;
  s.colourType = PNG_COLOR_TYPE_PALETTE;
  s.palette = {{10, 20, 30}, {40, 50, 60}};
  s.rows = {{1, 0, 1}};
  // The order matters: s is shared by both rounds and its transparency is never cleared, so the
  // round without it has to come first.
  for (bool withTransparency : {false, true}) {
    SCOPED_TRACE(withTransparency);
    if (withTransparency) s.transparency = {0, 128};
    Image_cl img;
    ASSERT_EQ(LoadAs(img, "p.png", WritePng(s)), 0);
    EXPECT_EQ(img.NrOpacityMaps(), 0);
    ImageMap_cl c = img.GetColorMap(0);
    const unsigned char* p = reinterpret_cast<unsigned char*>(c.GetData());
    const unsigned char expected[9] = {60, 50, 40, 30, 20, 10, 60, 50, 40};
    EXPECT_EQ(0, memcmp(p, expected, 9));
  }
}

TEST(PngFile, HeaderBitsAreDepthTimesChannels) {
  PngFixture rgba;
  rgba.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  rgba.rows = {Bytes(8, 1)};
  PngFixture pal4;
  pal4.depth = 4;
  pal4.colourType = PNG_COLOR_TYPE_PALETTE;
  pal4.palette = {{1, 2, 3}};
  // One byte holds both pixels, as two 4-bit indices of 0.
  pal4.rows = {{0}};
  const struct {
    const PngFixture* fixture;
    // A palette image counts as three channels, so 4-bit indices are reported as 4 x 3 = 12, not
    // 4.
    long bits;
  } cases[] = {{&rgba, 32}, {&pal4, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    Bytes file = WritePng(*c.fixture);
    MemoryInStream* in = image_test::NewInStream("h.png", file);
    long w = 0, h = 0, bits = 0;
    EXPECT_EQ(PNGReader_cl().LoadHeader(in, &w, &h, &bits), 0);
    in->Close();
    EXPECT_EQ(bits, c.bits);
    EXPECT_EQ(w, 2);
  }
}

// The checksum PNG chunks carry, worked out bit by bit, lowest bit first, starting from all ones
// and inverted at the end.
uint32_t Crc32(const unsigned char* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied only when a one is shifted out.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// The length counts the data alone, while the checksum covers type and data. Both are stored high
// byte first: 13 becomes 0, 0, 0, 13.
void AppendChunk(Bytes& b, const char* type, const Bytes& data) {
  const uint32_t n = static_cast<uint32_t>(data.size());
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(n >> s));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  b.insert(b.end(), body.begin(), body.end());
  const uint32_t crc = Crc32(body.data(), body.size());
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(crc >> s));
}

TEST(PngFile, DamagedFilesGiveDamaged) {
  PngFixture s;
  s.rows = {Bytes(6, 7)};
  Bytes good = WritePng(s);
  Bytes badCrc = good;
  // The file ends with 12 bytes of IEND chunk, preceded by the 4 checksum bytes of the image data,
  // so offset 20 from the end hits the fourth data byte from the last.
  badCrc[good.size() - 20] ^= 0x55;  // inside the image data
  Bytes cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  Bytes badSig = good;
  badSig[1] = 'X';

  // A valid header claiming 100000 x 100000 RGBA pixels over a few bytes.
  Bytes huge = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // 0x000186A0 is 100000. The chunks have correct checksums and the image data is a well-formed
  // empty zlib stream, so the refusal cannot come from a broken checksum.
  AppendChunk(huge, "IHDR", {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 6, 0, 0, 0});
  AppendChunk(huge, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  AppendChunk(huge, "IEND", {});

  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"five bytes", Bytes(good.begin(), good.begin() + 5)},
      {"wrong signature", badSig},
      {"broken checksum", badCrc},
      {"cut in half", cut},
      {"huge header over a tiny file", huge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Image_cl img;
    EXPECT_EQ(LoadAs(img, "d.png", c.file), IMAGE_ERR_DAMAGED);
    EXPECT_EQ(img.NrColorMaps(), 0);
  }
  // The undamaged file must load, which ties the failures above to the damage done to it.
  Image_cl ok;
  EXPECT_EQ(LoadAs(ok, "ok.png", good), 0);
  EXPECT_EQ(PNGReader_cl().Load(nullptr, &ok), IMAGE_ERR_NO_STREAM);
}

}  // namespace

}  // namespace jpeg_png_file_test
