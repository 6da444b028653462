// Records of the router's geometry as bare record bytes: built byte by byte
// (to hand readers damaged records) or as a writer produced them (to compare
// round trips), plus a recorder of the sizes the base library's containers
// ask to allocate.
#pragma once

#include "baselib/text/BLAllocFailure.h"
#include "router_test/RecordFile.h"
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
  // The record bytes that write puts into a fresh file (the file's start
  // dropped); empty when the file does not open or write answers false.
  Bytes Save(const std::function<bool(ESerializer&)>& write) {
    const Bytes file = file_.Write(write);
    if (file.size() < RecordFile::kFileStart) return {};
    return Bytes(file.begin() + RecordFile::kFileStart, file.end());
  }

  // Reads record behind a file's start and answers read's result (false
  // when the file does not open).
  bool Load(const Bytes& record, const std::function<bool(ESerializer&)>& read) {
    Bytes file(RecordFile::kFileStart, 0);
    file.insert(file.end(), record.begin(), record.end());
    return file_.Read(file, read);
  }

  RecordFile file_;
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
