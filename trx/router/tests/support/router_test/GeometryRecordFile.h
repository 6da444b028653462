// Records of the router's geometry in files of a scratch folder reached
// through the file system's "local:" device: whole serializer files built
// byte by byte (to hand readers damaged records) and the payload bytes a
// writer produced (to compare round trips), plus a recorder of the sizes the
// base library's containers ask to allocate.
#pragma once

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/text/BLAllocFailure.h"
#include "platform_test/ScratchDir.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace router_test {

using Bytes = std::vector<uint8_t>;

// Appends the little-endian bytes of a value.
template <class T>
void AppendValue(Bytes& bytes, T value) {
  uint8_t raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

inline void AppendVector(Bytes& bytes, float x, float y, float z) {
  AppendValue(bytes, x);
  AppendValue(bytes, y);
  AppendValue(bytes, z);
}

class GeometryRecordFile : public testing::Test {
 protected:
  // An untagged serializer file without header, as OpenWrite makes it: the
  // flag byte and a header length of 0.
  static constexpr size_t kFilePrefix = 5;

  void SetUp() override {
    BLResetFileSettings();
    local_ = std::make_unique<FSDeviceLocal>();
  }
  void TearDown() override {
    local_.reset();
    BLFileSystem::DestroyInstance();
  }

  std::string Url(const std::string& name) const { return "local:" + scratch_.Host(name); }

  // The record bytes that write puts into a fresh file (the file's prefix
  // dropped); empty when the file does not open or write answers false.
  Bytes Save(const std::function<bool(ESerializer&)>& write) {
    {
      ESerializer out;
      if (!out.OpenWrite(Url("record.sav").c_str(), nullptr, 0)) return {};
      if (!write(out)) return {};
    }
    std::ifstream in(scratch_.Host("record.sav"), std::ios::binary);
    Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < kFilePrefix) return {};
    return Bytes(file.begin() + kFilePrefix, file.end());
  }

  // Opens a file holding record behind the prefix and answers read's result
  // (false when the file does not open).
  bool Load(const Bytes& record, const std::function<bool(ESerializer&)>& read) {
    Bytes file = {0, 0, 0, 0, 0};
    file.insert(file.end(), record.begin(), record.end());
    {
      std::ofstream out(scratch_.Host("load.sav"), std::ios::binary);
      out.write(reinterpret_cast<const char*>(file.data()),
                static_cast<std::streamsize>(file.size()));
    }
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(Url("load.sav").c_str(), &header, &headerSize)) return false;
    delete[] header;
    return read(in);
  }

  test_support::ScratchDir scratch_;
  std::unique_ptr<FSDeviceLocal> local_;
};

// Records the largest allocation the base library is asked for while it
// lives; no allocation fails.
class ScopedAllocRecorder {
 public:
  ScopedAllocRecorder() {
    Largest() = 0;
    previous_ = BLSetAllocFailureHook(Record);
  }
  ~ScopedAllocRecorder() { BLSetAllocFailureHook(previous_); }
  ScopedAllocRecorder(const ScopedAllocRecorder&) = delete;
  ScopedAllocRecorder& operator=(const ScopedAllocRecorder&) = delete;

  size_t GetLargest() const { return Largest(); }

 private:
  static size_t& Largest() {
    static size_t largest = 0;
    return largest;
  }
  static bool Record(size_t sizeBytes) {
    if (sizeBytes > Largest()) Largest() = sizeBytes;
    return false;
  }
  BLAllocFailureHook previous_ = nullptr;
};

}  // namespace router_test
