/*
 * Checks a rendered RGB picture against a reference PNG, or writes that PNG when the environment
 * asks for an update. MatchesGolden reads the reference, requires the same size, then passes a
 * picture whose average difference and share of strongly differing pixels both stay within limits.
 * When the reference is missing, differs in size or does not match, the picture is kept in a
 * temporary folder named in the failure message. Pictures in memory have their bottom row first,
 * as OpenGL reads them, and are flipped on the way to and from the PNG.
 */
#include "ostra71_test/GoldenImage.h"

#include <png.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "ostbase71/graphics/image/VImageComparison.h"

namespace ostra_test {

namespace {

namespace fs = std::filesystem;

// Only the exact value "1" asks for an update; unset, "0" or "true" leave the comparison on.
bool UpdateRequested() {
  const char* v = std::getenv("TARVEX_UPDATE_GOLDEN");
  return v && std::strcmp(v, "1") == 0;
}

// Writes bottom-first RGB rows as a PNG (which stores them top first), under
// a temporary name renamed on success so that a failed write leaves no
// half-written reference.
bool WritePng(const fs::path& path, const unsigned char* rgb, int width, int height,
              std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const fs::path temporary = path.string() + ".tmp";
  // A negative stride tells libpng that the buffer starts with the bottom row. For RGB 320 pixels
  // wide it is -960.
  const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_write_to_file(&image, temporary.c_str(), 0, rgb, stride, nullptr)) {
    error = "cannot write " + temporary.string() + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  // With an error code the rename reports failure instead of throwing, so the temporary can be
  // removed and the reason returned.
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) {
    error = "cannot rename " + temporary.string() + " to " + path.string() + ": " + ec.message();
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

// Reads a PNG as RGB rows bottom first; false with the reason in error.
bool ReadPng(const fs::path& path, std::vector<unsigned char>& rgb, int& width, int& height,
             std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  // Setting the format after the header is read makes libpng convert the file's pixels to 8-bit
  // RGB. It has to come before the size and stride macros, which compute from it.
  image.format = PNG_FORMAT_RGB;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  rgb.resize(PNG_IMAGE_SIZE(image));
  const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), stride, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

// Sums the differences of the three channels, giving 0 to 765: (10, 20, 30) against (12, 15, 30)
// gives 2 + 5 + 0 = 7.
int PixelDifference(const unsigned char* a, const unsigned char* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Writes the picture and the difference picture into a new folder; gives
// a sentence naming it (or why nothing could be written).
std::string KeepMismatch(const std::string& name, const unsigned char* rgb,
                         const unsigned char* reference, int width, int height) {
  // mkdtemp replaces the X's in place, so the pattern must be a writable string. Every call gets a
  // folder of its own, and pictures kept earlier are not overwritten.
  std::string pattern = (fs::path(testing::TempDir()) / "tarvex_golden_XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return " (no folder for the pictures could be made)";
  const fs::path folder = pattern;
  std::string error;
  std::string written;
  if (WritePng(folder / (name + "_actual.png"), rgb, width, height, error)) {
    written = name + "_actual.png";
  }
  // The reference is null when it is missing or of another size; then only the picture itself is
  // written.
  if (reference) {
    const size_t numPixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<unsigned char> difference(numPixels * 3);
    for (size_t i = 0; i < numPixels; ++i) {
      const int d = PixelDifference(rgb + 3 * i, reference + 3 * i);
      unsigned char* out = &difference[3 * i];
      if (d > kGoldenOutlierDifference) {
        out[0] = 255, out[1] = 0, out[2] = 0;
      } else {
        // 0..48 brightened to 0..240, so small differences show.
        out[0] = out[1] = out[2] = static_cast<unsigned char>(d * 5);
      }
    }
    if (WritePng(folder / (name + "_difference.png"), difference.data(), width, height, error)) {
      written += (written.empty() ? "" : " and ") + name + "_difference.png";
    }
  }
  if (written.empty()) return "; nothing could be written (" + error + ")";
  return "; wrote " + written + " to " + folder.string();
}

}  // namespace

std::string GoldenFolder() {
  return TARVEX_GOLDEN_DIR;
}

testing::AssertionResult MatchesGolden(const std::string& name, const unsigned char* rgb, int width,
                                       int height, const std::string& folder) {
  // Tested before the update branch, so that an empty picture cannot replace a reference.
  if (!rgb || width <= 0 || height <= 0) {
    return testing::AssertionFailure() << name << ": no picture to compare";
  }
  const fs::path path = fs::path(folder) / (name + ".png");
  std::string error;
  // An update succeeds without comparing anything. A folder that could not be created shows up as
  // the failed write that follows.
  if (UpdateRequested()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!WritePng(path, rgb, width, height, error)) {
      return testing::AssertionFailure() << name << ": " << error;
    }
    return testing::AssertionSuccess() << name << ": reference written to " << path.string();
  }

  std::vector<unsigned char> reference;
  int refWidth = 0, refHeight = 0;
  // A missing reference fails the test rather than being created silently, so a new picture is
  // accepted only by an explicit update.
  if (!fs::exists(path)) {
    return testing::AssertionFailure()
           << name << ": no reference picture " << path.string()
           << "; run the test with TARVEX_UPDATE_GOLDEN=1 to write it, look at it, and commit it"
           << KeepMismatch(name, rgb, nullptr, width, height);
  }
  if (!ReadPng(path, reference, refWidth, refHeight, error)) {
    return testing::AssertionFailure()
           << name << ": cannot read " << path.string() << ": " << error;
  }
  // The loops below index both buffers with one width and height, so the sizes must agree before
  // any pixel is compared.
  if (refWidth != width || refHeight != height) {
    return testing::AssertionFailure()
           << name << ": the reference is " << refWidth << " x " << refHeight << ", the picture "
           << width << " x " << height << KeepMismatch(name, rgb, nullptr, width, height);
  }

  VImageComparison comparison;
  if (!comparison.LoadSourceBitmapFromMemory(reference.data(), width, height, 24) ||
      !comparison.LoadTargetBitmapFromMemory(const_cast<unsigned char*>(rgb), width, height, 24)) {
    return testing::AssertionFailure() << name << ": the pictures cannot be compared";
  }
  int average = 0, maximum = 0;
  comparison.CompareBitmaps(average, maximum, kGoldenMaxAverage, 765);

  const size_t numPixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Outliers are counted apart from the average, since a small but badly wrong area hardly moves
  // the average of a large picture.
  size_t numOutliers = 0;
  for (size_t i = 0; i < numPixels; ++i) {
    if (PixelDifference(rgb + 3 * i, reference.data() + 3 * i) > kGoldenOutlierDifference) {
      ++numOutliers;
    }
  }
  // Multiplying both sides keeps the per mille test in whole numbers, with no rounding. For a 320
  // x 240 picture, 76800 pixels, a limit of 5 per mille would allow 384 outliers.
  const bool pass =
      average <= kGoldenMaxAverage && numOutliers * 1000 <= numPixels * kGoldenMaxOutliersPerMille;
  const double outlierPercent = 100.0 * static_cast<double>(numOutliers) / numPixels;
  testing::AssertionResult result =
      pass ? testing::AssertionSuccess() : testing::AssertionFailure();
  result << name << ": average difference " << average << " (at most " << kGoldenMaxAverage
         << "), largest " << maximum << ", " << numOutliers << " of " << numPixels
         << " pixels above " << kGoldenOutlierDifference << " (" << outlierPercent << " %, at most "
         << kGoldenMaxOutliersPerMille / 10.0 << " %)";
  // Pictures are written only on failure, so passing runs leave no folders behind.
  if (!pass) result << KeepMismatch(name, rgb, reference.data(), width, height);
  return result;
}

}  // namespace ostra_test
