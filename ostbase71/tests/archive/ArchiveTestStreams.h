// In-memory streams for archive tests, and the round-trip helper.
#pragma once

#include "ostbase71/archive/VArchive.h"
#include "ostbase71/streams/IVFileStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace archtest {

using Bytes = std::vector<uint8_t>;

// Reads from a byte vector. maxPerRead limits what one Read delivers, to show
// that the archive copes with streams that hand out data in small pieces.
class MemoryInStream : public IVFileInStream {
 public:
  explicit MemoryInStream(Bytes bytes, int maxPerRead = 0)
      : m_bytes(std::move(bytes)), m_maxPerRead(maxPerRead) {}

  void Close() override {}
  int Read(void* buffer, int size) override {
    ++readCalls;
    if (size <= 0) return 0;
    size_t left = m_bytes.size() - m_pos;
    size_t n = std::min(static_cast<size_t>(size), left);
    if (m_maxPerRead > 0) n = std::min(n, static_cast<size_t>(m_maxPerRead));
    if (n == 0) {
      m_bEOF = true;
      return 0;
    }
    std::memcpy(buffer, m_bytes.data() + m_pos, n);
    m_pos += n;
    return static_cast<int>(n);
  }
  int SetPos(int offset, int origin) override {
    long base = origin == 0   ? 0
                : origin == 1 ? static_cast<long>(m_pos)
                              : static_cast<long>(m_bytes.size());
    long at = base + offset;
    if (at < 0 || at > static_cast<long>(m_bytes.size())) return 0;
    m_pos = static_cast<size_t>(at);
    return 1;
  }
  int GetPos() override { return static_cast<int>(m_pos); }
  int GetSize() override { return static_cast<int>(m_bytes.size()); }
  const char* GetFileName() override { return "memory"; }

  int readCalls = 0;

 private:
  Bytes m_bytes;
  size_t m_pos = 0;
  int m_maxPerRead;
};

// Collects what is written. With a capacity it takes at most that many bytes
// in total and reports the rest as not written (a full disk).
class MemoryOutStream : public IVFileOutStream {
 public:
  explicit MemoryOutStream(size_t capacity = SIZE_MAX) : m_capacity(capacity) {}

  void Close() override {}
  int Write(const void* data, int size) override {
    ++writeCalls;
    if (size <= 0) return 0;
    size_t room = m_capacity - bytes.size();
    size_t n = std::min(static_cast<size_t>(size), room);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
    return static_cast<int>(n);
  }
  void Flush() override {}
  const char* GetFileName() override { return "memory"; }

  Bytes bytes;
  int writeCalls = 0;

 private:
  size_t m_capacity;
};

constexpr int kBufferSize = 4096;

// Runs write on a fresh writing archive, closes it and returns the bytes.
inline Bytes Save(const std::function<void(VArchive&)>& write, VTypeManager* types = nullptr) {
  MemoryOutStream out;
  {
    VArchive ar("test.archive", &out, types, kBufferSize);
    write(ar);
    EXPECT_EQ(ar.Close(), 1);
  }
  return out.bytes;
}

// Runs read on a reading archive over bytes, then closes it.
inline void Load(const Bytes& bytes, const std::function<void(VArchive&)>& read,
                 VTypeManager* types = nullptr) {
  MemoryInStream in(bytes);
  VArchive ar("test.archive", &in, types, kBufferSize);
  read(ar);
  ar.Close();
}

// Saves an object graph, loads it, saves the loaded graph again and expects
// the same bytes. Returns the loaded root (the caller owns the graph).
inline VTypedObject* RoundTrip(const VTypedObject* root, VTypeManager* types) {
  Bytes first = Save([&](VArchive& ar) { ar << root; }, types);
  VTypedObject* loaded = nullptr;
  Load(
      first, [&](VArchive& ar) { loaded = ar.ReadObject(nullptr); }, types);
  Bytes second = Save([&](VArchive& ar) { ar << loaded; }, types);
  EXPECT_EQ(first, second);
  return loaded;
}

// Bytes of a little-endian 32-bit value and of a text without terminator.
inline Bytes U32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
inline Bytes U16(uint16_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}
inline Bytes Text(const char* s) {
  return Bytes(s, s + std::strlen(s));
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// A first-use class tag for name with the given schema.
inline Bytes NewClassTag(const char* name, uint16_t schema) {
  return Cat(
      {U32(0xFFFFFFFFu), U16(schema), U16(static_cast<uint16_t>(std::strlen(name))), Text(name)});
}

}  // namespace archtest
