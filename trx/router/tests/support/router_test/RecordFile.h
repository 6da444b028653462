// Save records for the router's tests: a scratch folder reached through the
// file system's "local:" device, where a writer's record becomes a whole
// serializer file and a file's bytes (whole, damaged or cut short) are read
// back through a serializer.
#pragma once

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "platform_test/ScratchDir.h"
#include "world/serializer/ESerializer.h"
#include "platform_test/ReadFile.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace router_test {

using Bytes = std::vector<uint8_t>;

class RecordFile {
 public:
  // What an untagged serializer file without header begins with before the
  // first value, as OpenWrite makes it: the flag byte and a header length
  // of 0.
  static constexpr size_t kFileStart = 5;

  RecordFile() {
    BLResetFileSettings();
    m_local = std::make_unique<FSDeviceLocal>();
  }
  ~RecordFile() {
    m_local.reset();
    BLFileSystem::DestroyInstance();
  }
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // The whole file that write made of a fresh serializer file (its start
  // included); empty when the file does not open or write answers false.
  Bytes Write(const std::function<bool(ESerializer&)>& write) const {
    {
      ESerializer out;
      if (!out.OpenWrite(Url().c_str(), nullptr, 0)) return {};
      if (!write(out)) return {};
    }
    return test_support::ReadFile<Bytes>(m_scratch.Host(kName));
  }

  // The answer of read on a serializer over the file's bytes; false when
  // the file does not open.
  bool Read(const Bytes& file, const std::function<bool(ESerializer&)>& read) const {
    {
      std::ofstream out(m_scratch.Host(kName), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(file.data()),
                static_cast<std::streamsize>(file.size()));
    }
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(Url().c_str(), &header, &headerSize)) return false;
    delete[] header;
    return read(in);
  }

 private:
  static constexpr const char* kName = "record.sav";
  std::string Url() const { return "local:" + m_scratch.Host(kName); }

  test_support::ScratchDir m_scratch;
  std::unique_ptr<FSDeviceLocal> m_local;
};

}  // namespace router_test
