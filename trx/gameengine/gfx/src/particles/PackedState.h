// The byte stores of the particle effects' saved state: little-endian
// fields packed one after another, with no padding. PackWriter writes into
// a buffer the caller sized (ParticleEffect::PackedSize); PackReader reads
// from a block of known size and fails, from its first short read on,
// instead of reading past the end, so a damaged block is found before
// anything is made from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

namespace particles {

class PackWriter {
 public:
  PackWriter(unsigned char* buffer, size_t size) : m_at(buffer), m_end(buffer + size) {}

  void Bytes(const void* data, size_t count) {
    if (count > static_cast<size_t>(m_end - m_at)) {
      m_failed = true;
      return;
    }
    if (count) std::memcpy(m_at, data, count);
    m_at += count;
  }
  void U8(uint8_t v) { Bytes(&v, 1); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void U32(uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 24)};
    Bytes(b, 4);
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  void Vector(const OstVector_cl& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
  }
  void Matrix(const OstMatrix3x3_cl& m) {
    for (float f : m.m) F32(f);
  }

  // Whether a store did not fit (the caller sized the buffer wrongly).
  bool Failed() const { return m_failed; }

 private:
  unsigned char* m_at;
  unsigned char* m_end;
  bool m_failed = false;
};

class PackReader {
 public:
  PackReader(const unsigned char* data, size_t size)
      : m_begin(data), m_at(data), m_end(data + size) {}

  size_t Left() const { return static_cast<size_t>(m_end - m_at); }
  size_t Consumed() const { return static_cast<size_t>(m_at - m_begin); }
  // True from the first read that ran past the end on.
  bool Failed() const { return m_failed; }

  // The next count bytes, or null (and failed) when fewer are left.
  const unsigned char* Take(size_t count) {
    if (m_failed || count > Left()) {
      m_failed = true;
      return nullptr;
    }
    const unsigned char* at = m_at;
    m_at += count;
    return at;
  }
  bool Bytes(void* out, size_t count) {
    const unsigned char* at = Take(count);
    if (at && count) std::memcpy(out, at, count);
    return at != nullptr;
  }
  uint8_t U8() {
    uint8_t v = 0;
    Bytes(&v, 1);
    return v;
  }
  bool Bool() { return U8() != 0; }
  uint32_t U32() {
    const unsigned char* b = Take(4);
    if (!b) return 0;
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() {
    const uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  OstVector_cl Vector() {
    const float x = F32(), y = F32(), z = F32();
    return OstVector_cl(x, y, z);
  }
  OstMatrix3x3_cl Matrix() {
    OstMatrix3x3_cl m;
    for (float& f : m.m) f = F32();
    return m;
  }

 private:
  const unsigned char* m_begin;
  const unsigned char* m_at;
  const unsigned char* m_end;
  bool m_failed = false;
};

}  // namespace particles
