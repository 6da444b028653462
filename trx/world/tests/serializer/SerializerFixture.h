// A temporary folder reached through the file system's "local:" device, and
// byte-level access to the files in it.
#pragma once

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace world_test {

using Bytes = std::vector<uint8_t>;

// Appends the little-endian bytes of a value.
template <class T>
void Append(Bytes& bytes, T value) {
  // Copies the value as it lies in memory, so T must be trivially copyable, and the order is
  // little-endian because the host's is.
  uint8_t raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

inline void AppendText(Bytes& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
}

class FileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp needs the six trailing X and replaces them in place, so the string must be writable;
    // afterwards it holds the folder's real name.
    std::string pattern = testing::TempDir() + "tarvex_world_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    BLResetFileSettings();
    BLGetFileSettings().execDir = (root_ + "/").c_str();
    local_ = std::make_unique<FSDeviceLocal>();
  }
  void TearDown() override {
    // The device goes before the file system singleton, and the folder last, when neither is left
    // to use it.
    local_.reset();
    BLFileSystem::DestroyInstance();
    // With an error code remove_all reports a failure without throwing, so a leftover folder fails
    // no test.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::string Host(const std::string& name) const { return root_ + "/" + name; }
  std::string Url(const std::string& name) const { return "local:" + Host(name); }

  // A file that cannot be opened reads as empty bytes.
  Bytes Read(const std::string& name) const {
    std::ifstream in(Host(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Replaces the old content, so one name can serve several cases.
  void Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(Host(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  std::string root_;
  std::unique_ptr<FSDeviceLocal> local_;
};

}  // namespace world_test
