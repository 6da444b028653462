// The golden-picture comparison on small made-up pictures, against
// references written into a scratch folder.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ostra71_test/GoldenImage.h"
#include "platform_test/ScratchDir.h"

namespace {

using ostra_test::MatchesGolden;

// Width and height differ on purpose: swapping them keeps the byte count at 3600 but changes the
// shape, which OtherSizeFails relies on.
constexpr int kW = 40;
constexpr int kH = 30;  // 1200 pixels: 0.5 % is 6
using Picture = std::vector<unsigned char>;

// A picture with some structure, so that row order matters.
Picture Pattern() {
  // Three bytes per pixel, rows tightly packed. The largest values are 39 * 6 = 234, 29 * 8 = 232
  // and 100 + 63 = 163, so no channel wraps.
  Picture p(kW * kH * 3);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      unsigned char* px = &p[(y * kW + x) * 3];
      px[0] = static_cast<unsigned char>(x * 6);
      px[1] = static_cast<unsigned char>(y * 8);
      px[2] = static_cast<unsigned char>(100 + (x ^ y));
    }
  }
  return p;
}

// Sets or clears TARVEX_UPDATE_GOLDEN for a scope, whatever the run had.
class UpdateSwitch {
 public:
  explicit UpdateSwitch(bool on) {
    // The value is copied because the setenv or unsetenv below may invalidate the pointer getenv
    // returned.
    if (const char* v = std::getenv(kName)) m_old = v;
    if (on) {
      ::setenv(kName, "1", 1);
    } else {
      ::unsetenv(kName);
    }
  }
  ~UpdateSwitch() {
    if (m_old) {
      ::setenv(kName, m_old->c_str(), 1);
    } else {
      ::unsetenv(kName);
    }
  }

 private:
  static constexpr const char* kName = "TARVEX_UPDATE_GOLDEN";
  // Empty means the variable was not set at all, so the destructor unsets it; a variable set to an
  // empty string is restored as such.
  std::optional<std::string> m_old;
};

// The folder a failure message names ("... to <folder>"), removed by the
// test once it has looked at it.
std::filesystem::path KeptFolder(const testing::AssertionResult& r) {
  const std::string message = r.message();
  // The last " to " is taken, since earlier text may hold one too, and everything after its four
  // characters counts as the path. The folder must therefore end the message.
  const size_t at = message.rfind(" to ");
  if (at == std::string::npos) return {};
  return message.substr(at + 4);
}

// Reads a PNG top row first, as the file stores it.
Picture ReadPngTopFirst(const std::string& path, int& w, int& h) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  // libpng's simplified API needs a zeroed struct with the version set before the first call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Set after the begin call, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it.
  image.format = PNG_FORMAT_RGB;
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  Picture p(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, top first. On failure here the picture is empty
  // although w and h are already set.
  if (!png_image_finish_read(&image, nullptr, p.data(), 0, nullptr)) return {};
  return p;
}

class GoldenImage : public testing::Test {
 protected:
  void SetUp() override {
    // The reference is written by the function under test in update mode. The switch ends with
    // SetUp, so each test sets its own.
    UpdateSwitch on(true);
    const Picture reference = Pattern();
    ASSERT_TRUE(MatchesGolden("pattern", reference.data(), kW, kH, m_dir.Host()));
  }
  test_support::ScratchDir m_dir;
};

struct ToleranceCase {
  const char* what;
  std::function<void(Picture&)> change;
  bool pass;
};

// The pixels stay distinct only up to a count of 1200. For example i = 13 gives 1261 % 1200 =
// pixel 61, at byte 183.
void AddToPixels(Picture& p, int count, int amount) {
  for (int i = 0; i < count; ++i) {
    // 97 is prime to the pixel count, so the pixels are distinct; the blue
    // channel (100..163) moves towards the middle and stays within 0..255.
    unsigned char* px = &p[static_cast<size_t>(i) * 97 % (kW * kH) * 3];
    // With amount 120, 127 rises to 247 and 128 falls to 8, so the change is exactly the amount,
    // with no wrap.
    px[2] = static_cast<unsigned char>(px[2] > 127 ? px[2] - amount : px[2] + amount);
  }
}

TEST_F(GoldenImage, AverageAndOutlierLimits) {
  UpdateSwitch off(false);
  // Each limit is tested on its own: a change of 3 everywhere has no pixel above 48, while 7 of
  // 1200 pixels is 0.58 %, just over the outlier share.
  const ToleranceCase cases[] = {
      {"equal", [](Picture&) {}, true},
      {"every pixel 2 off: the average limit", [](Picture& p) { AddToPixels(p, kW * kH, 2); },
       true},
      {"every pixel 3 off", [](Picture& p) { AddToPixels(p, kW * kH, 3); }, false},
      {"6 pixels far off: 0.5 %", [](Picture& p) { AddToPixels(p, 6, 120); }, true},
      {"7 pixels far off, average still 0", [](Picture& p) { AddToPixels(p, 7, 120); }, false},
      {"40 pixels off by 48, not above it", [](Picture& p) { AddToPixels(p, 40, 48); }, true},
      {"40 pixels off by 49", [](Picture& p) { AddToPixels(p, 40, 49); }, false},
  };
  for (const ToleranceCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so changes do not add up.
    Picture picture = Pattern();
    c.change(picture);
    const testing::AssertionResult r =
        MatchesGolden("pattern", picture.data(), kW, kH, m_dir.Host());
    EXPECT_EQ(static_cast<bool>(r), c.pass) << r.message();
    if (!r) std::filesystem::remove_all(KeptFolder(r));
  }
}

TEST_F(GoldenImage, MismatchKeepsThePictureAndTheDifference) {
  UpdateSwitch off(false);
  Picture picture = Pattern();
  AddToPixels(picture, 7, 120);
  const testing::AssertionResult r = MatchesGolden("pattern", picture.data(), kW, kH, m_dir.Host());
  ASSERT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("7 of 1200 pixels above 48"), std::string::npos)
      << r.message();
  const std::filesystem::path kept = KeptFolder(r);
  ASSERT_FALSE(kept.empty()) << r.message();
  int w = 0, h = 0;
  // The file stores rows top first: its first row is the picture's last.
  const Picture actual = ReadPngTopFirst((kept / "pattern_actual.png").string(), w, h);
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  for (int y = 0; y < kH; ++y) {
    // Row 0 of the file is compared with row 29 of the picture, 120 bytes each.
    ASSERT_EQ(0, std::memcmp(&actual[y * kW * 3], &picture[(kH - 1 - y) * kW * 3], kW * 3)) << y;
  }
  const Picture difference = ReadPngTopFirst((kept / "pattern_difference.png").string(), w, h);
  // Also catches a failed read, which returns an empty picture.
  ASSERT_EQ(difference.size(), picture.size());
  int red = 0;
  for (size_t i = 0; i < difference.size(); i += 3) {
    red += difference[i] == 255 && difference[i + 1] == 0 && difference[i + 2] == 0;
  }
  EXPECT_EQ(red, 7);
  std::filesystem::remove_all(kept);
}

TEST_F(GoldenImage, MissingReferenceFailsAndSaysHowToMakeIt) {
  UpdateSwitch off(false);
  const Picture picture = Pattern();
  const testing::AssertionResult r = MatchesGolden("absent", picture.data(), kW, kH, m_dir.Host());
  ASSERT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("TARVEX_UPDATE_GOLDEN=1"), std::string::npos)
      << r.message();
  // With the switch off, a missing reference must not be created as a side effect.
  EXPECT_FALSE(m_dir.Exists("absent.png"));
  std::filesystem::remove_all(KeptFolder(r));
}

TEST_F(GoldenImage, OtherSizeFails) {
  UpdateSwitch off(false);
  const Picture picture = Pattern();
  const testing::AssertionResult r =
      MatchesGolden("pattern", picture.data(), kH, kW, m_dir.Host());  // same bytes, turned
  ASSERT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("the reference is 40 x 30"), std::string::npos)
      << r.message();
  std::filesystem::remove_all(KeptFolder(r));
}

TEST_F(GoldenImage, UpdateSwitchOverwritesTheReference) {
  Picture changed = Pattern();
  // 30 on every pixel is far over the average limit, so this picture could not match the old
  // reference.
  AddToPixels(changed, kW * kH, 30);
  {
    UpdateSwitch on(true);
    EXPECT_TRUE(MatchesGolden("pattern", changed.data(), kW, kH, m_dir.Host()));
  }
  EXPECT_FALSE(m_dir.Exists("pattern.png.tmp"));
  UpdateSwitch off(false);
  EXPECT_TRUE(MatchesGolden("pattern", changed.data(), kW, kH, m_dir.Host()));
  const Picture old = Pattern();
  // The original picture must now fail, which shows that the reference was really replaced.
  const testing::AssertionResult r = MatchesGolden("pattern", old.data(), kW, kH, m_dir.Host());
  EXPECT_FALSE(r);
  std::filesystem::remove_all(KeptFolder(r));
}

}  // namespace
