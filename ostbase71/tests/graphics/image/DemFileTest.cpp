/*
 * Tests of DEM elevation files in both directions: saved images are checked byte by byte at fixed
 * offsets, and hand-built files are loaded. A file is a header record of 1024 characters followed
 * by one profile per column, whose elevations run from the bottom row up. Saving squeezes samples
 * into 0 to 8191, and loading stretches them to 16 bits by the header's minimum and maximum.
 * LoadDem passes an empty stream that only carries a name, so the file must be on disk first.
 */
#include "ostbase71/graphics/image/DEMReader_cl.h"
#include "ostbase71/graphics/image/Image_cl.h"

#include "ostbase71_test/ImageTestStreams.h"
#include "platform_test/RequireEnvironment.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dem_file_test {

namespace {

using image_test::MemoryInStream;
using test_support::ScratchDir;

// A height map of 16-bit samples, rows from the top.
Image_cl HeightImage(long width, long height, const std::vector<uint16_t>& samples) {
  Image_cl img;
  EXPECT_EQ(img.AddHeightMap(width, height, COLOR_DEPTH_16BPP,
                             const_cast<char*>(reinterpret_cast<const char*>(samples.data()))),
            0);
  return img;
}

// Loads the disk file at hostPath through a stream that names it.
long LoadDem(Image_cl& img, const std::string& hostPath) {
  MemoryInStream in(image_test::Bytes{}, {.name = hostPath});
  return img.Load(&in);
}

std::vector<uint16_t> Samples(Image_cl& img) {
  ImageMap_cl map = img.GetHeightMap(0);
  const uint16_t* p = reinterpret_cast<const uint16_t*>(map.GetData());
  return std::vector<uint16_t>(p, p + map.GetWidth() * map.GetHeight());
}

// Record A as the reader needs it, with the given DEM level, rows, columns,
// minimum and maximum (D numbers) and local datum; blank-padded to 1024.
struct HeaderFields {
  // The defaults describe one column with heights from 0 to 0.8191D+04 = 8191, so a loaded
  // elevation e becomes e x 65535 / 8191. Tests change just the field they are about.
  const char* level = "     2";
  const char* rows = "     1";
  const char* columns = "     1";
  const char* minimum = "   0.000000000000000D+01";
  const char* maximum = "   0.819100000000000D+04";
};

std::string RecordA(const HeaderFields& f) {
  // Positions count from 0. Each put replaces as many characters as it writes, so the record stays
  // 1024 long and later fields do not shift; a longer text would run into its neighbour.
  std::string a(1024, ' ');
  auto put = [&a](size_t at, const std::string& text) { a.replace(at, text.size(), text); };
  put(144, f.level);
  put(156, "     1");
  put(528, "     2");
  put(738, f.minimum);
  put(762, f.maximum);
  put(852, f.rows);
  put(858, f.columns);
  put(886, " 0");
  return a;
}

// Write uses the same name each time, so a test must load one file before it writes the next.
class DemFile : public testing::Test {
 protected:
  std::string Write(const std::string& text) const {
    tmp_.Write("in.dem", text);
    return tmp_.Host("in.dem");
  }
  ScratchDir tmp_;
};

// Column 1 holds 32768 at the bottom and 0 at the top: 32768 x 8191 / 65535 = 4095.6 is cut to
// 4095, so its profile reads 4095, 0. Column 2 starts with 1, which scales to 0.1 and is cut to 0,
// and ends with 65535, which gives 8191.
TEST_F(DemFile, ProfilesHoldTheColumnsScaledFromTheBottomUp) {
  // Rows top to bottom: 0, 65535 / 32768, 1.
  Image_cl img = HeightImage(2, 2, {0, 65535, 32768, 1});
  const std::string path = tmp_.Host("out.dem");
  ASSERT_EQ(img.SaveDEM(path.c_str()), 0);
  const std::string file = tmp_.Read("out.dem");
  ASSERT_EQ(file.size(), 3u * 1024 + 60);
  // The name field is 40 characters wide: a longer path is cut and a shorter one padded, so the
  // check holds for any scratch directory.
  std::string name = path.substr(0, 40);
  name.resize(40, ' ');
  EXPECT_EQ(file.substr(0, 40), name);
  EXPECT_EQ(file.substr(40, 40), "Created by Quenvik Labs, 3D Technologies");
  EXPECT_EQ(file.substr(852, 12), "     1     2");
  // Corners: the north-east one is 30 m per cell away from the origin.
  EXPECT_EQ(file.substr(546 + 4 * 24, 48), "   2.471830000000000D+05   3.807028000000000D+06");
  EXPECT_EQ(file.substr(1024, 24), "     1     1     2     1");
  EXPECT_EQ(file.substr(1024 + 24 + 3 * 24, 48),
            "   0.000000000000000D+00   4.095000000000000D+03");
  EXPECT_EQ(file.substr(1024 + 144, 12), "  4095     0");
  // Two elevations of 6 characters end at 156; blanks fill the record so that the next profile
  // starts at 2048.
  EXPECT_EQ(file.substr(1024 + 156, 1024 - 156), std::string(1024 - 156, ' '));
  EXPECT_EQ(file.substr(2048, 24), "     1     2     2     1");
  EXPECT_EQ(file.substr(2048 + 144, 12), "     0  8191");
  EXPECT_EQ(file.substr(3072), "     0     0    0    0       0     0     0    0    0       0");

  // The trip back is not exact: 4095 returns as 4095 x 65535 / 8191 = 32763.5, cut to 32763, and
  // the sample 1 stays lost as 0.
  Image_cl back;
  ASSERT_EQ(LoadDem(back, path), 0);
  EXPECT_EQ(back.GetWidth(), 2);
  EXPECT_EQ(back.GetHeight(), 2);
  EXPECT_EQ(back.HasColorMap(), 0);
  // 65535 / 8191 in single precision falls just short of 8.
  EXPECT_EQ(Samples(back), (std::vector<uint16_t>{0, 65534, 32763, 0}));
  long w = 0, h = 0, bits = 0;
  MemoryInStream in(image_test::Bytes{}, {.name = path});
  EXPECT_EQ(Image_cl::LoadDimensions(&w, &h, &bits, &in), 0);
  EXPECT_EQ(bits, 16);
}

TEST_F(DemFile, EveryHeightDepthScalesItsMaximumToJustBelowOrAt8191) {
  struct Case {
    ColorDepth_e depth;
    uint32_t sample;
    const char* written;
  };
  const Case cases[] = {
      {COLOR_DEPTH_8BPP, 255, "  8190"},
      {COLOR_DEPTH_16BPP, 65535, "  8191"},
      {COLOR_DEPTH_32BPP, 0xFFFFFFFFu, "  8190"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    Image_cl img;
    std::vector<char> px(4, 0);
    for (int i = 0; i < c.depth; ++i) px[i] = static_cast<char>(c.sample >> (8 * i));
    // The image's depth is set first, since an added map is converted to it; without this step
    // each case would save 16-bit samples.
    ASSERT_EQ(img.SetHeightMapDepth(c.depth), 0);
    ASSERT_EQ(img.AddHeightMap(1, 1, c.depth, px.data()), 0);
    const std::string path = tmp_.Host("d.dem");
    ASSERT_EQ(img.SaveDEM(path.c_str()), 0);
    EXPECT_EQ(tmp_.Read("d.dem").substr(1024 + 144, 6), c.written);
  }
}

// The number ends after two exponent digits, so 0.5D+011234 reads as 5 and then 1234. 1234 x 65535
// / 8191 = 9873.05 is cut to 9873. The scale uses the header's maximum of 8191, not the profile's
// 5.
TEST_F(DemFile, ARealRunIntoTheNextValueEndsTwoDigitsAfterItsExponentSign) {
  // The profile maximum "0.5D+01" is followed directly by the first
  // elevation.
  const std::string path = Write(
      RecordA({}) + "     1     1     2     1 0.0D+00 0.0D+00 0.0D+00 0.0D+00 0.5D+011234 77");
  Image_cl img;
  ASSERT_EQ(LoadDem(img, path), 0);
  ASSERT_EQ(img.GetHeight(), 2);
  // 77 (top) and 1234 (bottom), scaled by 65535 / 8191.
  EXPECT_EQ(Samples(img), (std::vector<uint16_t>{616, 9873}));
}

TEST_F(DemFile, ANegativeMinimumShiftsSamplesAndMaximum) {
  HeaderFields f;
  f.minimum = "  -0.100000000000000D+03";
  const std::string path = Write(RecordA(f) + "1 1 1 1 0 0 0 0 0 0");
  Image_cl img;
  ASSERT_EQ(LoadDem(img, path), 0);
  // (0 + 100) x 65535 / 8291.
  EXPECT_EQ(Samples(img), (std::vector<uint16_t>{790}));
}

TEST_F(DemFile, UnsupportedHeadersAndProfiles) {
  HeaderFields level1;
  level1.level = "     1";
  HeaderFields rows2;
  rows2.rows = "     2";
  struct Case {
    const char* what;
    std::string file;
  };
  // Each file has a single cause for refusal. The cut at 917 keeps all the fields that RecordA
  // sets, so it is the record's length itself that is tested.
  const Case cases[] = {
      {"DEM level 1", RecordA(level1) + "1 1 1 1 0 0 0 0 0 5"},
      {"two rows", RecordA(rows2) + "1 1 1 1 0 0 0 0 0 5"},
      {"shorter than record A", RecordA({}).substr(0, 917)},
      {"local datum 10", RecordA({}) + "1 1 1 1 0 0 0.100000000000000D+02 0 0 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image_cl img;
    EXPECT_EQ(LoadDem(img, Write(c.file)), IMAGE_ERR_UNSUPPORTED);
  }
}

TEST_F(DemFile, DamagedProfilesAndAZeroMaximumAreRefused) {
  HeaderFields zeroMax;
  zeroMax.maximum = "   0.000000000000000D+00";
  HeaderFields shiftedToZero;  // -100 .. -100: the maximum is 0 after the shift
  shiftedToZero.minimum = "  -0.100000000000000D+03";
  shiftedToZero.maximum = "  -0.100000000000000D+03";
  HeaderFields twoColumns;
  twoColumns.columns = "     2";
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"maximum 0", RecordA(zeroMax) + "1 1 1 1 0 0 0 0 0 5"},
      {"maximum 0 after the shift", RecordA(shiftedToZero) + "1 1 1 1 0 0 0 0 0 5"},
      // The second profile is longer than the first, which set the height.
      {"longer second profile",
       RecordA(twoColumns) + "1 1 1 1 0 0 0 0 0 5 1 2 3 1 0 0 0 0 0 6 7 8"},
      {"elevation missing", RecordA(twoColumns) + "1 1 1 1 0 0 0 0 0 5 1 2 1 1 0 0 0 0 0"},
      {"elevation not a number", RecordA({}) + "1 1 1 1 0 0 0 0 0 x"},
      {"no profile", RecordA({})},
      {"more elevations than the file has bytes", RecordA({}) + "1 1 99999 1 0 0 0 0 0 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image_cl img;
    EXPECT_EQ(LoadDem(img, Write(c.file)), IMAGE_ERR_DAMAGED);
    // A refused file must not leave a partly filled height map behind, even where the first
    // profile was readable.
    EXPECT_EQ(img.HasHeightMap(), 0);
  }
}

TEST_F(DemFile, OnlyDiskFilesLoad) {
  Image_cl img;
  // 2000 bytes would be enough for a header record; the load fails because the name leads to no
  // file on disk.
  MemoryInStream in(image_test::Bytes(2000, ' '), {.name = tmp_.Host("not-on-disk.dem")});
  EXPECT_EQ(img.Load(&in), IMAGE_ERR_NO_STREAM);
  DEMReader_cl reader;
  EXPECT_EQ(reader.Load(nullptr, &img), IMAGE_ERR_NO_STREAM);
}

TEST_F(DemFile, SaveFailuresAreReported) {
  Image_cl empty;
  EXPECT_EQ(empty.SaveDEM(tmp_.Host("x.dem").c_str()), IMAGE_ERR_NOTHING_TO_SAVE);
  Image_cl img = HeightImage(1, 1, {5});
  EXPECT_EQ(img.SaveDEM(tmp_.Host("missing/x.dem").c_str()), IMAGE_ERR_NO_STREAM);
  EXPECT_EQ(img.SaveDEM(nullptr), IMAGE_ERR_NO_STREAM);
  // A device that takes no bytes: the write (or the flush at closing) fails.
  REQUIRE_ENVIRONMENT(access("/dev/full", W_OK) == 0, "/dev/full is not writable");
  EXPECT_EQ(img.SaveDEM("/dev/full"), IMAGE_ERR_WRITE);
}

}  // namespace

}  // namespace dem_file_test
