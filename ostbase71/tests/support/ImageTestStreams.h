// In-memory streams and stream manager for the image tests: files are byte
// vectors keyed by name, so tests build their fixtures in code and inspect
// exactly what a writer produced.
#pragma once

#include "ostbase71/streams/IVFileStream.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace image_test {

using Bytes = std::vector<unsigned char>;

class MemoryInStream : public IVFileInStream {
 public:
  MemoryInStream(std::string name, Bytes data) : m_name(std::move(name)), m_data(std::move(data)) {}
  void Close() override { delete this; }
  int Read(void* buffer, int size) override {
    if (size <= 0) return 0;
    const int left = static_cast<int>(m_data.size()) - m_pos;
    const int n = std::min(size, left);
    if (n > 0) std::memcpy(buffer, m_data.data() + m_pos, static_cast<size_t>(n));
    m_pos += n;
    if (n < size) m_bEOF = true;
    return n;
  }
  int SetPos(int offset, int origin) override {
    long long base = origin == 0 ? 0 : origin == 1 ? m_pos : static_cast<long long>(m_data.size());
    long long p = base + offset;
    if (p < 0 || p > static_cast<long long>(m_data.size())) return 0;
    m_pos = static_cast<int>(p);
    m_bEOF = false;
    return 1;
  }
  int GetPos() override { return m_pos; }
  int GetSize() override { return static_cast<int>(m_data.size()); }
  const char* GetFileName() override { return m_name.c_str(); }

 private:
  std::string m_name;
  Bytes m_data;
  int m_pos = 0;
};

class MemoryStreamManager;

// Collects what is written; Close hands the bytes to the manager (when there
// is one) and deletes the stream. acceptBytes < 0 takes everything; otherwise
// the stream takes that many bytes in total and then reports short writes,
// like a full disk.
class MemoryOutStream : public IVFileOutStream {
 public:
  MemoryOutStream(MemoryStreamManager* owner, std::string name, long long acceptBytes = -1)
      : m_owner(owner), m_name(std::move(name)), m_accept(acceptBytes) {}
  inline void Close() override;
  int Write(const void* data, int size) override {
    if (size <= 0) return 0;
    long long n = size;
    if (m_accept >= 0) n = std::min<long long>(n, m_accept - static_cast<long long>(m_data.size()));
    if (n <= 0) return 0;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    m_data.insert(m_data.end(), p, p + n);
    return static_cast<int>(n);
  }
  void Flush() override {}
  const char* GetFileName() override { return m_name.c_str(); }
  const Bytes& Data() const { return m_data; }

 private:
  MemoryStreamManager* m_owner;
  std::string m_name;
  long long m_accept;
  Bytes m_data;
};

class MemoryStreamManager : public IVFileStreamManager {
 public:
  const char* GetName() override { return "memory"; }
  IVFileInStream* Open(const char* name) override {
    auto it = files.find(name ? name : "");
    if (it == files.end()) return nullptr;
    return new MemoryInStream(it->first, it->second);
  }
  IVFileOutStream* Create(const char* name, int /*flags*/ = 0) override {
    if (!name || refuseCreate) return nullptr;
    created.push_back(name);
    return new MemoryOutStream(this, name, writeLimit);
  }
  int Exists(const char* name) override { return files.count(name ? name : "") ? 1 : 0; }
  int GetNumDataDirectories() override { return 0; }
  bool SetDataDirectory(int, const char*) override { return false; }
  const char* GetDataDirectory(int) override { return nullptr; }

  std::map<std::string, Bytes> files;
  std::vector<std::string> created;  // names in the order they were created
  long long writeLimit = -1;         // bytes each created stream accepts
  bool refuseCreate = false;
};

inline void MemoryOutStream::Close() {
  if (m_owner) m_owner->files[m_name] = m_data;
  delete this;
}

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
inline unsigned Get16(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8);
}
inline unsigned Get32(const Bytes& b, size_t at) {
  return Get16(b, at) | (Get16(b, at + 2) << 16);
}

}  // namespace image_test
