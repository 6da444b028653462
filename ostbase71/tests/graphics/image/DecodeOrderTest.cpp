// Pixels that readers decode straight into the maps land where the file puts
// them: TGA runs and literal packets that cross rows, in every corner order,
// and interlaced PNG rows.
#include "ostbase71/graphics/image/Image_cl.h"

#include "ostbase71_test/ImageTestStreams.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace decode_order_test {

namespace {

using image_test::Bytes;
using image_test::MemoryInStream;

long LoadAs(Image_cl& img, const char* name, const Bytes& file) {
  MemoryInStream* in = image_test::NewInStream(name, file);
  long r = img.Load(in);
  in->Close();
  return r;
}

// ---- TGA: 7 x 3 at 32 bits. File pixel k (in stored order) has the colour
// of value v = Value(k): blue v, green 50 + v, red 100 + v, opacity 200 - v.

constexpr int kW = 7, kH = 3;

// A literal packet of 5, a run of 9 crossing both row ends 0/1 and into row
// 1, a literal packet of 7 that is exactly row 2.
int Value(int k) {
  return k < 5 ? k : (k < 14 ? 30 : k);
}

Bytes Pixel(int v) {
  return {static_cast<unsigned char>(v), static_cast<unsigned char>(50 + v),
          static_cast<unsigned char>(100 + v), static_cast<unsigned char>(200 - v)};
}

Bytes Tga(bool rle, int descriptor) {
  Bytes b(18, 0);
  b[2] = rle ? 10 : 2;
  b[12] = kW;
  b[14] = kH;
  b[16] = 32;
  b[17] = static_cast<unsigned char>(descriptor);
  auto append = [&b](const Bytes& px) { b.insert(b.end(), px.begin(), px.end()); };
  if (!rle) {
    for (int k = 0; k < kW * kH; ++k) append(Pixel(Value(k)));
    return b;
  }
  b.push_back(4);  // 5 literals
  for (int k = 0; k < 5; ++k) append(Pixel(Value(k)));
  b.push_back(0x80 | 8);  // a run of 9
  append(Pixel(30));
  b.push_back(6);  // 7 literals
  for (int k = 14; k < 21; ++k) append(Pixel(Value(k)));
  return b;
}

TEST(TgaDecodeOrder, PacketsAcrossRowsLandInTheDescriptorsCorner) {
  struct Case {
    int descriptor;
    bool fromTop;
    bool mirrored;
  } cases[] = {
      {0x28, true, false},
      {0x08, false, false},
      {0x18, false, true},
      {0x38, true, true},
  };
  for (const auto& c : cases) {
    for (bool rle : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "descriptor " << c.descriptor << (rle ? " rle" : " plain"));
      Image_cl img;
      ASSERT_EQ(LoadAs(img, "p.tga", Tga(rle, c.descriptor)), 0);
      ASSERT_EQ(img.NrOpacityMaps(), 1);
      ImageMap_cl colour = img.GetColorMap(0);
      ImageMap_cl opacity = img.GetOpacityMap(0);
      const unsigned char* pc = reinterpret_cast<unsigned char*>(colour.GetData());
      const unsigned char* po = reinterpret_cast<unsigned char*>(opacity.GetData());
      int mismatches = 0;
      for (int k = 0; k < kW * kH; ++k) {
        const int fx = k % kW, fy = k / kW;
        const int x = c.mirrored ? kW - 1 - fx : fx;
        const int y = c.fromTop ? fy : kH - 1 - fy;
        const int i = y * kW + x;
        const int v = Value(k);
        mismatches += pc[3 * i] != v;
        mismatches += pc[3 * i + 1] != 50 + v;
        mismatches += pc[3 * i + 2] != 100 + v;
        mismatches += po[i] != 200 - v;
      }
      EXPECT_EQ(mismatches, 0);
    }
  }
}

// ---- PNG: the same pixels interlaced and not.

void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}

Bytes WritePng(int width, int height, int colourType, int interlace,
               const std::vector<Bytes>& rows) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendToBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colourType, interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_bytep> pointers;
  for (const Bytes& row : rows) pointers.push_back(const_cast<png_bytep>(row.data()));
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(PngDecodeOrder, InterlacedFilesGiveTheRowsOfTheirPlainTwin) {
  constexpr int kWidth = 9, kHeight = 7;
  for (int colourType : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA}) {
    SCOPED_TRACE(colourType);
    const int channels = colourType == PNG_COLOR_TYPE_RGB ? 3 : 4;
    std::vector<Bytes> rows;
    for (int y = 0; y < kHeight; ++y) {
      Bytes row;
      for (int x = 0; x < kWidth * channels; ++x)
        row.push_back(static_cast<unsigned char>(y * 37 + x * 11));
      rows.push_back(row);
    }
    Image_cl plain, interlaced;
    ASSERT_EQ(
        LoadAs(plain, "p.png", WritePng(kWidth, kHeight, colourType, PNG_INTERLACE_NONE, rows)), 0);
    ASSERT_EQ(LoadAs(interlaced, "i.png",
                     WritePng(kWidth, kHeight, colourType, PNG_INTERLACE_ADAM7, rows)),
              0);
    ASSERT_EQ(interlaced.NrOpacityMaps(), plain.NrOpacityMaps());
    // Blue first: the file's third byte of a pixel comes first in the map.
    ImageMap_cl colour = interlaced.GetColorMap(0);
    const unsigned char* c = reinterpret_cast<unsigned char*>(colour.GetData());
    EXPECT_EQ(c[3 * (kWidth + 1)], rows[1][channels + 2]);
    EXPECT_EQ(0, std::memcmp(c, plain.GetColorMap(0).GetData(), kWidth * kHeight * 3));
    if (channels == 4) {
      EXPECT_EQ(0, std::memcmp(interlaced.GetOpacityMap(0).GetData(),
                               plain.GetOpacityMap(0).GetData(), kWidth * kHeight));
    }
  }
}

}  // namespace

}  // namespace decode_order_test
