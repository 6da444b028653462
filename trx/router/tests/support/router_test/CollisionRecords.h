// Save records of collision objects for the tests: a temporary folder
// reached through the "local:" device, records written to a file there and
// read back from it whole or cut short, and the console lines a read
// printed.
#pragma once

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib_test/RecordingConsole.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace router_test {

using RecordBytes = std::vector<uint8_t>;

class CollisionRecords {
 public:
  // Bytes a serializer file begins with before the first value: the
  // tagged flag and the length of an empty header.
  static constexpr size_t kFileStart = 5;

  CollisionRecords() {
    std::string pattern = testing::TempDir() + "tarvex_collision_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "no temporary folder";
      return;
    }
    m_root = pattern;
    BLResetFileSettings();
    BLGetFileSettings().execDir = (m_root + "/").c_str();
    m_local = std::make_unique<FSDeviceLocal>();
    m_previousConsole = BLGetConsole();
    BLSetConsole(&console);
  }
  ~CollisionRecords() {
    BLSetConsole(m_previousConsole);
    m_local.reset();
    BLFileSystem::DestroyInstance();
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  CollisionRecords(const CollisionRecords&) = delete;
  CollisionRecords& operator=(const CollisionRecords&) = delete;

  // The file's bytes after what write put into a fresh serializer file (the
  // file start included); empty when the file does not open or write
  // answers false.
  RecordBytes Write(const std::function<bool(ESerializer&)>& write) {
    {
      ESerializer out;
      if (!out.OpenWrite(Url().c_str(), nullptr, 0)) return {};
      if (!write(out)) return {};
    }
    std::ifstream in(Host(), std::ios::binary);
    return RecordBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The answer of read on a serializer over the bytes (a whole file, as
  // Write gives it); false when the file does not open. The console's
  // lines are cleared first.
  bool Read(const RecordBytes& bytes, const std::function<bool(ESerializer&)>& read) {
    {
      std::ofstream out(Host(), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }
    console.lines.clear();
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(Url().c_str(), &header, &headerSize)) return false;
    delete[] header;
    return read(in);
  }

  test_support::RecordingConsole console;

 private:
  std::string Host() const { return m_root + "/record.sav"; }
  std::string Url() const { return "local:" + Host(); }

  std::string m_root;
  std::unique_ptr<FSDeviceLocal> m_local;
  BLConsole* m_previousConsole = nullptr;
};

// The bytes with the last count of them cut off.
inline RecordBytes CutShort(const RecordBytes& bytes, size_t count) {
  return RecordBytes(bytes.begin(), bytes.end() - static_cast<long>(count));
}

}  // namespace router_test
