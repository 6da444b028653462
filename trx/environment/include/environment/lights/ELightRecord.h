// The byte form of a light's save record, which the owning object keeps as
// one blob in its save state: the values in the typed serializer's untagged
// layout (little-endian; bool one byte; int, unsigned and float four; a
// vector three floats; a 3x3 matrix nine; a string an int32 length and its
// characters without a terminator; a point list an unsigned count and the
// vectors), and the record of a light description (ELightInfo) inside it.
//
// The reader treats its bytes as hostile: every count and length is checked
// against the bytes left and its limit before anything is allocated, and the
// first value that cannot be read whole makes the reader fail for good
// (every later read gives false and leaves its target as it was).
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ELightInfo;

// Limits of a record: a lit polygon's corners (a window's outline has a
// handful; the triangulation's cost grows with the cube of the count in the
// worst case) and a texture name's characters.
constexpr uint32_t kMaxLitPolygonPoints = 256;
constexpr int32_t kMaxLightRecordString = 1024;

class ELightRecordWriter {
 public:
  static constexpr bool kReading = false;

  void Bool(bool value);
  void Int(int32_t value);
  void UInt(uint32_t value);
  void Float(float value);
  void Vector(const OstVector_cl& value);
  void Matrix(const OstMatrix3x3_cl& value);
  void String(const BLString& text);
  void Points(const std::vector<OstVector_cl>& points);

  const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
  // A writer never fails (the bytes grow as needed).
  bool Failed() const { return false; }

 private:
  void Put(const void* data, size_t size);
  std::vector<uint8_t> m_bytes;
};

// A cursor over the caller's bytes, which must outlive it. Copies read on
// independently (a record is checked by reading a copy first).
class ELightRecordReader {
 public:
  static constexpr bool kReading = true;

  ELightRecordReader(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}

  bool Bool(bool& value);
  bool Int(int32_t& value);
  bool UInt(uint32_t& value);
  bool Float(float& value);
  bool Vector(OstVector_cl& value);
  bool Matrix(OstMatrix3x3_cl& value);
  // Refuses a length below 0, above kMaxLightRecordString or beyond the
  // bytes left.
  bool String(BLString& text);
  // Refuses a count above kMaxLitPolygonPoints or beyond the bytes left.
  bool Points(std::vector<OstVector_cl>& points);

  size_t GetBytesLeft() const { return m_left; }
  bool Failed() const { return m_failed; }

 private:
  bool Get(void* data, size_t size);
  const uint8_t* m_data;
  size_t m_left;
  bool m_failed = false;
};

// The description record: id; radiate, corona, billboard; flash frequency,
// flash offset, corona size; colour; offset; the four lightmap corners;
// lightmap and corona texture names; capintensity; ilimit; light type,
// light visibility; lit polygon; its points; its colour; textured;
// brightlight. The burn status is not part of it: a description read keeps
// its own.
void WriteLightDescRecord(ELightRecordWriter& out, const ELightInfo& desc);
// False for a damaged record; desc may then hold part of it, so callers
// read into a copy.
bool ReadLightDescRecord(ELightRecordReader& in, ELightInfo& desc);
