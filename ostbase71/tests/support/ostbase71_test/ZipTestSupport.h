// Helpers of the zip tests: archives written with minizip's zip writer and
// the settings the tests run under; scratch folders and the in-memory file
// system come from the shared test support.
#pragma once

#include "ostbase71_test/MemoryFileSystem.h"
#include "platform_test/ReadAll.h"
#include "platform_test/ReadFile.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <minizip/zip.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ziptest {

// The key of ".o" archives set for the whole test run (ZipTestSettings.cpp).
extern const unsigned char kConfiguredScrambleKey;
// The host folder of the drive "T:" set for the whole test run; empty before
// the test environment is set up.
const std::string& DriveTFolder();

struct Member {
  std::string name;  // as stored in the archive ("textures/wall.dds", "textures/")
  std::string data;
  bool deflate = true;
};

// The bytes of a zip archive holding members, in order.
inline std::string MakeZip(const std::vector<Member>& members) {
  static int counter = 0;
  std::string path =
      (std::filesystem::path(testing::TempDir()) /
       ("tarvex_zipfixture_" + std::to_string(getpid()) + "_" + std::to_string(++counter) + ".zip"))
          .string();
  zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  EXPECT_NE(zf, nullptr);
  if (!zf) return std::string();
  for (const Member& m : members) {
    zip_fileinfo info;
    std::memset(&info, 0, sizeof(info));
    int method = (m.deflate && !m.data.empty()) ? Z_DEFLATED : 0;
    EXPECT_EQ(zipOpenNewFileInZip(zf, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  method, Z_DEFAULT_COMPRESSION),
              ZIP_OK);
    if (!m.data.empty()) {
      EXPECT_EQ(zipWriteInFileInZip(zf, m.data.data(), static_cast<unsigned>(m.data.size())),
                ZIP_OK);
    }
    EXPECT_EQ(zipCloseFileInZip(zf), ZIP_OK);
  }
  EXPECT_EQ(zipClose(zf, nullptr), ZIP_OK);
  std::string bytes = test_support::ReadFile(path);
  std::filesystem::remove(path);
  return bytes;
}

// Bytes 0..n-1 of a recognisable pattern.
inline std::string Pattern(int n, int seed = 0) {
  std::string s(static_cast<size_t>(n), '\0');
  for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<char>((i * 7 + seed) & 0xFF);
  return s;
}

// n bytes without a short period (Pattern repeats every 256 bytes), so that a
// read from the wrong place shows.
inline std::string Noise(int n, unsigned seed) {
  std::string s(static_cast<size_t>(n), '\0');
  unsigned x = seed;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

// Offset of a member's compressed data in an archive written by MakeZip: the
// local header is 30 bytes plus the name (the writer adds no extra field).
inline size_t DataOffset(const std::string& zip, const std::string& name) {
  size_t at = zip.find(name);
  return at == std::string::npos ? at : at + name.size();
}

using test_support::MemoryFileSystem;
using test_support::ReadAll;
using test_support::ScratchDir;

}  // namespace ziptest
