// The JPEG reader's limit on the number of scans: a progressive file made of
// thousands of scans over a large frame decodes for a long time, so files
// with more scans than the limit are refused. Fixtures are written with
// libjpeg itself.
#include "ostbase71/graphics/image/ImageReader_cl.h"
#include "ostbase71/graphics/image/Image_cl.h"

#include "platform/Settings.h"
#include "ostbase71_test/ImageTestStreams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

using image_test::Bytes;
using image_test::MemoryInStream;

class JpegScans : public testing::Test {
 protected:
  void TearDown() override { platform::ResetSettings(); }
};

long Load(Image_cl& img, const Bytes& file) {
  MemoryInStream* in = image_test::NewInStream("p.jpg", file);
  long r = img.Load(in);
  in->Close();
  return r;
}

// A 16 x 16 colour JPEG in the library's standard progressive sequence (ten
// scans), with noisy pixels so that every scan has data to code.
Bytes ProgressiveJpeg() {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = 16;
  cinfo.image_height = 16;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(16 * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    for (size_t i = 0; i < row.size(); ++i) {
      row[i] = static_cast<unsigned char>((i * 7919 + cinfo.next_scanline * 104729) >> 4);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes b(out, out + size);
  jpeg_destroy_compress(&cinfo);
  std::free(out);
  return b;
}

// Start-of-scan markers; inside coded data a 0xFF byte is always followed by
// 0x00 or a restart marker, so every 0xFF 0xDA is a scan.
std::vector<size_t> ScanOffsets(const Bytes& file) {
  std::vector<size_t> at;
  for (size_t i = 0; i + 1 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xDA) at.push_back(i);
  }
  return at;
}

// The file with its last scan (header and data, up to the end-of-image
// marker) repeated until it holds scans scans. The library reads each repeat
// as a refinement of bits already refined: it warns and decodes on.
Bytes WithScans(const Bytes& file, size_t scans) {
  const std::vector<size_t> at = ScanOffsets(file);
  const Bytes last(file.begin() + static_cast<long>(at.back()), file.end() - 2);
  Bytes out(file.begin(), file.end() - 2);
  for (size_t n = at.size(); n < scans; ++n) out.insert(out.end(), last.begin(), last.end());
  out.push_back(0xFF);
  out.push_back(0xD9);
  return out;
}

TEST_F(JpegScans, FilesWithMoreScansThanTheLimitAreRefused) {
  const Bytes progressive = ProgressiveJpeg();
  const size_t scans = ScanOffsets(progressive).size();
  ASSERT_GE(scans, 5u);
  ASSERT_EQ(progressive[progressive.size() - 1], 0xD9);
  const struct {
    const char* what;
    Bytes file;
    std::string setting;  // empty: the default
    long expected;
  } cases[] = {
      {"a normal progressive file", progressive, "", 0},
      {"as many scans as the setting allows", progressive, std::to_string(scans), 0},
      {"one scan more than the setting allows", progressive, std::to_string(scans - 1),
       IMAGE_ERR_DAMAGED},
      {"a bad setting gives the default", progressive, "none", 0},
      {"scans repeated up to the default limit", WithScans(progressive, 500), "", 0},
      {"scans repeated one beyond the default limit", WithScans(progressive, 501), "",
       IMAGE_ERR_DAMAGED},
      {"the same file under a raised limit", WithScans(progressive, 501), "501", 0},
  };
  static_assert(IMAGE_JPEG_MAX_SCANS_DEFAULT == 500);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ResetSettings();
    if (!c.setting.empty()) platform::SetSetting(IMAGE_JPEG_MAX_SCANS_SETTING, c.setting);
    Image_cl img;
    EXPECT_EQ(Load(img, c.file), c.expected);
    EXPECT_EQ(img.NrColorMaps(), c.expected == 0 ? 1 : 0);
    if (c.expected == 0) {
      EXPECT_EQ(img.GetWidth(), 16);
    }
  }
}

}  // namespace
