// An in-memory stream manager for the image tests: files are byte
// vectors keyed by name, so tests build their fixtures in code and inspect
// exactly what a writer produced.
#pragma once

#include "ostbase71/streams/IVFileStream.h"
#include "ostbase71_test/MemoryStreams.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace image_test {

using test_support::Bytes;
using test_support::MemoryInStream;
using test_support::MemoryOutStream;

// A stream over a copy of data, reporting name; Close deletes it, as it does
// the streams a manager opens.
inline MemoryInStream* NewInStream(std::string name, Bytes data) {
  return new MemoryInStream(std::move(data), {.name = std::move(name), .deleteOnClose = true});
}

class MemoryStreamManager : public IVFileStreamManager {
 public:
  const char* GetName() override { return "memory"; }
  IVFileInStream* Open(const char* name) override {
    auto it = files.find(name ? name : "");
    if (it == files.end()) {
      missed.push_back(name ? name : "");
      return nullptr;
    }
    return NewInStream(it->first, it->second);
  }
  // Close hands what was written to files and deletes the stream.
  IVFileOutStream* Create(const char* name, int /*flags*/ = 0) override {
    if (!name || refuseCreate) return nullptr;
    created.push_back(name);
    return new MemoryOutStream(
        {.name = name,
         .capacity = writeLimit < 0 ? SIZE_MAX : static_cast<size_t>(writeLimit),
         .buffered = bufferedLimit,
         .onClose = [this](const std::string& n, const Bytes& b) { files[n] = b; },
         .deleteOnClose = true});
  }
  int Exists(const char* name) override { return files.count(name ? name : "") ? 1 : 0; }
  int GetNumDataDirectories() override { return 0; }
  bool SetDataDirectory(int, const char*) override { return false; }
  const char* GetDataDirectory(int) override { return nullptr; }

  std::map<std::string, Bytes> files;
  std::vector<std::string> created;  // names in the order they were created
  std::vector<std::string> missed;   // names opened that were not there
  long long writeLimit = -1;         // bytes each created stream accepts
  // The streams take every byte and lose those past writeLimit, which only
  // their next Flush reports (a disk that fills while the runtime buffers).
  bool bufferedLimit = false;
  bool refuseCreate = false;
};

// Makes a fresh memory manager current for the life of the object and puts
// the previous manager back afterwards.
class ScopedMemoryManager {
 public:
  ScopedMemoryManager() : m_manager(new MemoryStreamManager) {
    m_previous = Ostbase_GetFileStreamManager();
    m_previous->AddRef();
    m_manager->AddRef();
    Ostbase_SetFileStreamManager(m_manager);
  }
  ~ScopedMemoryManager() {
    Ostbase_SetFileStreamManager(m_previous);
    m_previous->Release();
    m_manager->Release();
  }
  ScopedMemoryManager(const ScopedMemoryManager&) = delete;
  ScopedMemoryManager& operator=(const ScopedMemoryManager&) = delete;
  MemoryStreamManager* operator->() { return m_manager; }
  MemoryStreamManager* get() { return m_manager; }

 private:
  MemoryStreamManager* m_manager;
  IVFileStreamManager* m_previous;
};

// Little-endian field writers for building fixtures.
inline void Put16(Bytes& b, size_t at, unsigned v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<unsigned char>(v);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}
inline void Put32(Bytes& b, size_t at, unsigned v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
// The 18-byte header of an uncompressed true-colour TGA of w x h pixels at
// 24 bits, top row first; the caller appends the pixels (B, G, R).
inline Bytes TgaHeader(unsigned w, unsigned h) {
  Bytes b(18, 0);
  b[2] = 2;
  Put16(b, 12, w);
  Put16(b, 14, h);
  b[16] = 24;
  b[17] = 0x20;
  return b;
}
inline unsigned Get16(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8);
}
inline unsigned Get32(const Bytes& b, size_t at) {
  return Get16(b, at) | (Get16(b, at + 2) << 16);
}

}  // namespace image_test
