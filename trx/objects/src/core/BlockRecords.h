// Raw little-endian values of the map-file blocks that the objects and the
// persons write and read. Reading checks every value against the end of the
// file; a stored count is taken only when its entries still fit in the
// bytes left. Writing remembers the first failure.
#pragma once

#include "baselib/files/BLFile.h"
#include "baselib/text/BLString.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "world/serializer/MapFileIO.h"

#include <cstdint>
#include <vector>

class BlockReader {
 public:
  explicit BlockReader(BLFile* file) : m_file(file) {}

  bool Bytes(void* data, int size) { return m_file->Read(data, size) == size; }
  bool Int(int32_t& value) { return Bytes(&value, 4); }
  bool UInt(uint32_t& value) { return Bytes(&value, 4); }
  bool Float(float& value) { return Bytes(&value, 4); }
  bool Byte(bool& value) {
    uint8_t byte = 0;
    if (!Bytes(&byte, 1)) return false;
    value = byte != 0;
    return true;
  }
  bool Skip(int size) {
    uint8_t scratch[8];
    while (size > 0) {
      const int step = size < 8 ? size : 8;
      if (!Bytes(scratch, step)) return false;
      size -= step;
    }
    return true;
  }
  bool String(BLString& text) { return ReadString(m_file, text); }
  bool Vector(OstVector_cl& v) { return ReadFileVector(m_file, v); }
  bool Matrix(OstMatrix3x3_cl& m) { return ReadFileMatrix3(m_file, m); }
  // A stored count whose entries of at least entrySize bytes each are still
  // in the file.
  bool Count(int32_t& count, int entrySize) {
    if (!Int(count)) return false;
    const int64_t bytes = static_cast<int64_t>(count) * entrySize;
    return count >= 0 && bytes <= static_cast<int64_t>(m_file->GetSize() - m_file->GetPosition());
  }
  bool Ints(std::vector<int>& values) {
    int32_t count = 0;
    if (!Count(count, 4)) return false;
    values.resize(static_cast<size_t>(count));
    for (int& value : values) {
      if (!Int(value)) return false;
    }
    return true;
  }
  int GetPosition() const { return m_file->GetPosition(); }
  // From the start of the file.
  void SeekTo(int position) { m_file->Seek(position, 0); }

 protected:
  BLFile* m_file;
};

class BlockWriter {
 public:
  explicit BlockWriter(BLFile* file) : m_file(file) {}

  bool Bytes(const void* data, int size) {
    m_ok = m_ok && m_file->Write(data, size) == size;
    return m_ok;
  }
  void Int(int32_t value) { Bytes(&value, 4); }
  void UInt(uint32_t value) { Bytes(&value, 4); }
  void Float(float value) { Bytes(&value, 4); }
  void Byte(bool value) {
    const uint8_t byte = value ? 1 : 0;
    Bytes(&byte, 1);
  }
  void String(const BLString& text) { m_ok = m_ok && WriteString(m_file, text); }
  void Vector(const OstVector_cl& v) { m_ok = m_ok && WriteFileVector(m_file, v); }
  void Matrix(const OstMatrix3x3_cl& m) { m_ok = m_ok && WriteFileMatrix3(m_file, m); }
  void Ints(const std::vector<int>& values) {
    Int(static_cast<int32_t>(values.size()));
    for (int value : values) Int(value);
  }
  bool Ok() const { return m_ok; }

 private:
  BLFile* m_file;
  bool m_ok = true;
};
