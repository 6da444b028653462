// The picture size limits every reader applies before it allocates: a side
// and a pixel count, as settings. The limit logic is checked with lowered
// settings on small files of every format that really hold their pixels.
#include "ostbase71/graphics/image/ImageReader_cl.h"
#include "ostbase71/graphics/image/Image_cl.h"

#include "platform/Settings.h"
#include "ostbase71_test/ImageTestStreams.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <png.h>

namespace size_limits_test {

namespace {

using image_test::Bytes;
using image_test::MemoryInStream;
using image_test::MemoryStreamManager;
using image_test::Put16;
using image_test::Put32;

class ImageSizeLimits : public testing::Test {
 protected:
  void TearDown() override { platform::ResetSettings(); }
};

long LoadAs(Image_cl& img, const std::string& name, const Bytes& file) {
  MemoryInStream* in = image_test::NewInStream(name, file);
  long r = img.Load(in);
  in->Close();
  return r;
}

Bytes Saved(const std::function<long(IVFileOutStream*)>& save) {
  MemoryStreamManager* m = new MemoryStreamManager;
  m->AddRef();
  IVFileOutStream* out = m->Create("out");
  EXPECT_EQ(save(out), 0);
  out->Close();
  Bytes b = m->files["out"];
  m->Release();
  return b;
}

Image_cl Picture(int width, int height) {
  Image_cl img;
  std::vector<char> px(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<char>(i * 37);
  EXPECT_EQ(img.AddColorMap(width, height, COLOR_DEPTH_24BPP, px.data()), 0);
  return img;
}

Bytes Bmp(int w, int h) {
  Image_cl img = Picture(w, h);
  return Saved([&](IVFileOutStream* s) { return img.SaveBMP(s); });
}
Bytes Jpeg(int w, int h) {
  Image_cl img = Picture(w, h);
  return Saved([&](IVFileOutStream* s) { return img.SaveJPEG(s, 80); });
}
Bytes Tex(int w, int h) {
  Image_cl img = Picture(w, h);
  return Saved([&](IVFileOutStream* s) { return img.SaveTEX(s); });
}

// Uncompressed 24-bit true colour.
Bytes Tga(int w, int h) {
  Bytes b(18, 0);
  b[2] = 2;
  Put16(b, 12, static_cast<unsigned>(w));
  Put16(b, 14, static_cast<unsigned>(h));
  b[16] = 24;
  b.resize(b.size() + static_cast<size_t>(w) * h * 3, 0x40);
  return b;
}

// Three planes of plain values (below 192, so no byte starts a run).
Bytes Pcx(int w, int h) {
  Bytes b(128, 0);
  b[0] = 10;
  b[1] = 5;
  b[2] = 1;
  b[3] = 8;
  Put16(b, 8, static_cast<unsigned>(w - 1));
  Put16(b, 10, static_cast<unsigned>(h - 1));
  b[65] = 3;
  Put16(b, 66, static_cast<unsigned>(w));
  Put16(b, 68, 1);
  b.resize(b.size() + static_cast<size_t>(w) * h * 3, 0x40);
  return b;
}

// One level of 24-bit RGB.
Bytes Dds(int w, int h) {
  Bytes b(128, 0);
  b[0] = 'D';
  b[1] = 'D';
  b[2] = 'S';
  b[3] = ' ';
  Put32(b, 4, 124);
  Put32(b, 12, static_cast<unsigned>(h));
  Put32(b, 16, static_cast<unsigned>(w));
  Put32(b, 76, 32);
  Put32(b, 80, 0x40);
  Put32(b, 88, 24);
  b.resize(b.size() + static_cast<size_t>(w) * h * 3, 0x40);
  return b;
}

void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}

Bytes Png(int w, int h) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendToBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  Bytes row(static_cast<size_t>(w) * 3, 0x40);
  for (int y = 0; y < h; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

struct Format {
  const char* name;  // the extension picks the reader
  Bytes (*make)(int width, int height);
};
const Format kFormats[] = {
    {"a.bmp", Bmp}, {"a.tga", Tga},  {"a.pcx", Pcx}, {"a.tex", Tex},
    {"a.dds", Dds}, {"a.jpg", Jpeg}, {"a.png", Png},
};

TEST_F(ImageSizeLimits, EveryReaderAcceptsTheLimitsAndRefusesOneMore) {
  platform::SetSetting(IMAGE_MAX_SIDE_SETTING, "64");
  platform::SetSetting(IMAGE_MAX_PIXELS_SETTING, "120");
  const struct {
    int width, height;
    bool loads;
  } sizes[] = {
      {64, 1, true},                    // the side limit
      {1, 64, true},   {65, 1, false},  // one more than the side limit
      {1, 65, false},  {60, 2, true},   // the pixel limit
      {11, 11, false},  // one more than the pixel limit, both sides well inside theirs
  };
  for (const Format& f : kFormats) {
    for (const auto& s : sizes) {
      SCOPED_TRACE(testing::Message() << f.name << " " << s.width << " x " << s.height);
      Image_cl img;
      const long r = LoadAs(img, f.name, f.make(s.width, s.height));
      if (s.loads) {
        EXPECT_EQ(r, 0);
        EXPECT_EQ(img.GetWidth(), s.width);
      } else {
        EXPECT_EQ(r, IMAGE_ERR_DAMAGED);
        EXPECT_EQ(img.NrColorMaps(), 0);
        EXPECT_FALSE(img.HasRawMap());
      }
    }
  }
}

TEST_F(ImageSizeLimits, BadSettingValuesGiveTheDefaults) {
  const Bytes wide = Bmp(200, 1);
  for (const char* value : {"", "abc", "0", "-64", "64x", "0x40", "99999999999999999999"}) {
    SCOPED_TRACE(value);
    platform::SetSetting(IMAGE_MAX_SIDE_SETTING, value);
    platform::SetSetting(IMAGE_MAX_PIXELS_SETTING, value);
    Image_cl img;
    EXPECT_EQ(LoadAs(img, "w.bmp", wide), 0);
  }
  platform::SetSetting(IMAGE_MAX_SIDE_SETTING, "199");
  Image_cl img;
  EXPECT_EQ(LoadAs(img, "w.bmp", wide), IMAGE_ERR_DAMAGED);
}

// A JPEG frame header claiming 26754 x 26754 pixels, padded so that the file
// is large enough for the readers' pixels-per-byte plausibility check: only
// the size limit stops the reader from allocating 2 GB and decoding for
// minutes.
TEST_F(ImageSizeLimits, HugeJpegFrameInALargeFileIsRefused) {
  Bytes file = Jpeg(8, 8);
  size_t sof = 0;
  for (size_t i = 0; i + 9 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xC0) {
      sof = i;
      break;
    }
  }
  ASSERT_NE(sof, 0u);
  constexpr unsigned kSide = 26754;
  file[sof + 5] = kSide >> 8;  // height, big-endian
  file[sof + 6] = kSide & 0xFF;
  file[sof + 7] = kSide >> 8;  // width
  file[sof + 8] = kSide & 0xFF;
  constexpr size_t kFileBytes = 720000;
  static_assert(kFileBytes * 1024 >= static_cast<size_t>(kSide) * kSide);
  file.resize(kFileBytes, 0);
  Image_cl img;
  EXPECT_EQ(LoadAs(img, "huge.jpg", file), IMAGE_ERR_DAMAGED);
  EXPECT_EQ(img.NrColorMaps(), 0);
}

}  // namespace

}  // namespace size_limits_test
