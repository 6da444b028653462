/*
 * Reads and writes map file values straight on a BLFile, without tags or a lasting failure mark,
 * so each call's result must be checked. A string is a 32-bit count followed by the text and its
 * zero, which ESerializer leaves out, so neither can read the other's strings. The readers fill a
 * temporary first, so a short file leaves the target as it was.
 */
#include "world/serializer/MapFileIO.h"

#include "baselib/files/BLFile.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool Put(BLFile* file, const void* data, int size) {
  return file->Write(data, size) == size;
}

bool Get(BLFile* file, void* data, int size) {
  return file->Read(data, size) == size;
}

// The stored count of units, then the check that count + 1 units (the text
// and its zero) are still in the file; -1 when it is refused.
int GetCount(BLFile* file, int unitSize) {
  int32_t count = 0;
  if (!Get(file, &count, 4)) return -1;
  // Five wide characters need (5 + 1) * 2 = 12 bytes. In 64 bits, adding 1 to the largest count
  // cannot overflow.
  const int64_t bytes = (static_cast<int64_t>(count) + 1) * unitSize;
  if (count < 0 || bytes > file->GetSize() - file->GetPosition()) return -1;
  return count;
}

}  // namespace

bool WriteString(BLFile* file, const BLString& text) {
  if (file == nullptr) return false;
  const int32_t length = text.Length();
  // The count leaves out the zero but the bytes include it: "abc" stores 3 and takes 4 + 4 bytes.
  return Put(file, &length, 4) && Put(file, text.GetText(), length + 1);
}

bool ReadString(BLFile* file, BLString& text) {
  if (file == nullptr) return false;
  const int length = GetCount(file, 1);
  if (length < 0) return false;
  std::vector<char> bytes(static_cast<size_t>(length) + 1);
  if (!Get(file, bytes.data(), length + 1)) return false;
  // The text must end here whatever byte the file held in the zero's place.
  bytes[static_cast<size_t>(length)] = 0;
  text.Reserve(length);
  if (text.GetBufferSize() <= length) return false;
  std::memcpy(text.GetBuffer(), bytes.data(), bytes.size());
  return true;
}

bool WriteFileWString(BLFile* file, const BLWString& text) {
  if (file == nullptr) return false;
  const int32_t count = text.Length();
  return Put(file, &count, 4) && Put(file, text.GetBuffer(), (count + 1) * 2);
}

bool ReadFileWString(BLFile* file, BLWString& text) {
  if (file == nullptr) return false;
  const int count = GetCount(file, 2);
  if (count < 0) return false;
  std::vector<char16_t> units(static_cast<size_t>(count) + 1);
  if (!Get(file, units.data(), (count + 1) * 2)) return false;
  units[static_cast<size_t>(count)] = 0;
  text.Reserve(count);
  // There must be room for count units and the zero, since the copy below includes both.
  if (text.GetBufferSize() <= count) return false;
  std::memcpy(text.GetBuffer(), units.data(), units.size() * 2);
  return true;
}

bool WriteFileVector(BLFile* file, const OstVector_cl& v) {
  if (file == nullptr) return false;
  const float xyz[3] = {v.x, v.y, v.z};
  return Put(file, xyz, 12);
}

bool ReadFileVector(BLFile* file, OstVector_cl& v) {
  if (file == nullptr) return false;
  float xyz[3];
  if (!Get(file, xyz, 12)) return false;
  v.x = xyz[0];
  v.y = xyz[1];
  v.z = xyz[2];
  return true;
}

bool WriteFileMatrix3(BLFile* file, const OstMatrix3x3_cl& m) {
  return file != nullptr && Put(file, m.m, 36);
}

bool ReadFileMatrix3(BLFile* file, OstMatrix3x3_cl& m) {
  if (file == nullptr) return false;
  float values[9];
  if (!Get(file, values, 36)) return false;
  std::memcpy(m.m, values, sizeof(values));
  return true;
}
