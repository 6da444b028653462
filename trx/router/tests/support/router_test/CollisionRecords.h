// Save records of collision objects for the tests: records written to a
// file and read back from it whole or cut short (RecordFile), and the
// console lines a read printed.
#pragma once

#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"
#include "router_test/RecordFile.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <functional>

namespace router_test {

using RecordBytes = Bytes;

class CollisionRecords {
 public:
  static constexpr size_t kFileStart = RecordFile::kFileStart;

  CollisionRecords() {
    m_previousConsole = BLGetConsole();
    BLSetConsole(&console);
  }
  ~CollisionRecords() { BLSetConsole(m_previousConsole); }
  CollisionRecords(const CollisionRecords&) = delete;
  CollisionRecords& operator=(const CollisionRecords&) = delete;

  // The whole file write made (RecordFile::Write).
  RecordBytes Write(const std::function<bool(ESerializer&)>& write) { return m_file.Write(write); }
  // RecordFile::Read, with the console's lines cleared first.
  bool Read(const RecordBytes& bytes, const std::function<bool(ESerializer&)>& read) {
    console.lines.clear();
    return m_file.Read(bytes, read);
  }

  test_support::RecordingConsole console;

 private:
  RecordFile m_file;
  BLConsole* m_previousConsole = nullptr;
};

// The bytes with the last count of them cut off.
inline RecordBytes CutShort(const RecordBytes& bytes, size_t count) {
  return RecordBytes(bytes.begin(), bytes.end() - static_cast<long>(count));
}

}  // namespace router_test
