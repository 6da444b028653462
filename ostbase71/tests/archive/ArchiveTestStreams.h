// The archive tests' save, load and round-trip helpers over the in-memory
// streams, and builders for the bytes of hand-made archives.
#pragma once

#include "ostbase71/archive/VArchive.h"
#include "ostbase71_test/MemoryStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace archtest {

using Bytes = test_support::Bytes;

using test_support::MemoryInStream;
using test_support::MemoryOutStream;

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
