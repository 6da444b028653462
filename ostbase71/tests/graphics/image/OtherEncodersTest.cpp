// Files written by independent programs, compared pixel for pixel with the
// pixels other decoders get from them (fixtures/NAME.rgb: rows top first,
// red, green, blue). All show one 37 x 23 picture, an odd width that the
// encoders pad:
//   rle8_37x23.bmp   8-bit RLE from ImageMagick, every row coded to 40 pixels
//   pal8_37x23.pcx   256 colours from FFmpeg, 38 bytes per line
//   rgb24_37x23.pcx  three planes from FFmpeg, 38 bytes per line
// The PCX lines end in black, so the padding byte joins the last run of
// each line. The references were decoded by ImageMagick; Pillow, netpbm
// and FFmpeg decode the same pixels.
#include "ostbase71/graphics/image/Image_cl.h"

#include "ostbase71_test/ImageTestStreams.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using image_test::Bytes;
using image_test::MemoryInStream;

Bytes ReadFixture(const std::string& name) {
  std::ifstream in(std::string(TARVEX_IMAGE_FIXTURE_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(OtherEncoders, PaddedRowsDecodeAsTheirEncodersDecodeThem) {
  constexpr int kWidth = 37, kHeight = 23;
  for (const char* name : {"rle8_37x23.bmp", "pal8_37x23.pcx", "rgb24_37x23.pcx"}) {
    SCOPED_TRACE(name);
    const std::string base(name, std::string(name).rfind('.'));
    const Bytes reference = ReadFixture(base + ".rgb");
    ASSERT_EQ(reference.size(), static_cast<size_t>(kWidth * kHeight * 3));
    Image_cl img;
    MemoryInStream* in = image_test::NewInStream(name, ReadFixture(name));
    ASSERT_EQ(img.Load(in), 0);
    in->Close();
    ASSERT_EQ(img.GetWidth(), kWidth);
    ASSERT_EQ(img.GetHeight(), kHeight);
    ImageMap_cl map = img.GetColorMap(0);
    const unsigned char* bgr = reinterpret_cast<const unsigned char*>(map.GetData());
    int wrong = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) {
      const unsigned char* want = &reference[static_cast<size_t>(3 * i)];
      const unsigned char* got = bgr + 3 * i;
      if (got[0] == want[2] && got[1] == want[1] && got[2] == want[0]) continue;
      if (wrong++ == 0) {
        ADD_FAILURE() << "first wrong pixel at x " << i % kWidth << ", y " << i / kWidth;
      }
    }
    EXPECT_EQ(wrong, 0) << "of " << kWidth * kHeight << " pixels";
  }
}

}  // namespace
