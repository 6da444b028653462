/*
 * Reads and writes binary values in a memory buffer that belongs to the caller. Reader and writer
 * share a cursor that moves from start to end, and each transfer is checked against the space left
 * before bytes are touched. Numbers are little-endian, and several packed forms trade precision or
 * range for fewer bytes. Read and write methods form pairs, so values must be read in the order
 * and with the types they were written.
 */
#include "baselib/files/BLMemoryStream.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

// Works on single bytes because values follow each other without padding and may lie at odd
// addresses.
uint16_t LoadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void StoreU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Rounds to the nearest integer, halves up, as the format's writers do.
int64_t RoundHalfUp(double value) {
  // 2.5 becomes 3 and -2.5 becomes -2.
  return static_cast<int64_t>(std::floor(value + 0.5));
}

// The magnitude m (bits 0 to 14) of a packed magnitude word.
int32_t MagnitudeOf(uint16_t word) {
  // Below 16384 the word is the value itself. From there on, the low four bits are a shift and the
  // rest is the number to shift: 24994 splits into 24992 and 2, which gives 99968.
  const int32_t m = word & 0x7fff;
  const int32_t magnitude = m >= 16384 ? (m & ~0xf) << (m & 0xf) : m;
  return (word & 0x8000) ? -magnitude : magnitude;
}

// Takes the smallest shift that brings the value below 32768, so a shifted number stays at 16384
// or more, which is how MagnitudeOf recognises it. For 100000 the shift is 2: 25000 loses its low
// four bits, leaving 24992, and the word is 24994. Reading gives 99968, so large values are
// approximate.
uint16_t PackMagnitude(int64_t value) {
  const uint16_t sign = value < 0 ? 0x8000 : 0;
  const uint64_t magnitude = static_cast<uint64_t>(value < 0 ? -value : value);
  if (magnitude < 16384) return static_cast<uint16_t>(magnitude | sign);
  for (int shift = 0; shift <= 15; ++shift) {
    if ((magnitude >> shift) < 32768) {
      return static_cast<uint16_t>(
          (((magnitude >> shift) & ~0xfull) + static_cast<unsigned>(shift)) | sign);
    }
  }
  // From 2^30 upwards no shift is enough, and the largest word stands in.
  return static_cast<uint16_t>(32767 | sign);
}

float Degrees(float radians) {
  return radians * 180.0f / kPi;
}
float Radians(float degrees) {
  return degrees * kPi / 180.0f;
}

}  // namespace

// Tests for space without moving the cursor. A negative count is refused too. The overflow mark
// stays set until the buffer is set, reset or rewound, but doesn't block later calls that fit; in
// quiet mode only the return value tells.
bool BLMemoryStream::WouldOverflow(int count) {
  if (count >= 0 && count <= m_end - m_cursor) return false;
  if (!m_quiet) m_overflow = true;
  return true;
}

void BLMemoryStream::SetBuffer(void* data, int size, bool quiet) {
  m_start = m_cursor = static_cast<uint8_t*>(data);
  // Null data or a negative size gives an empty buffer, on which every transfer of at least one
  // byte fails.
  if (size < 0 || !data) size = 0;
  m_end = m_start + size;
  m_size = size;
  m_quiet = quiet;
  m_overflow = false;
}

void BLMemoryStream::Reset() {
  m_start = m_cursor = m_end = nullptr;
  m_size = 0;
  m_quiet = false;
  m_overflow = false;
}

// Keeps the buffer and the quiet setting, unlike Reset, which forgets both.
void BLMemoryStream::Rewind() {
  m_cursor = m_start;
  m_overflow = false;
}

bool BLMemoryReader::Take(void* out, int count) {
  if (WouldOverflow(count)) return false;
  // Skipped for 0 bytes because the cursor may be null, which memcpy doesn't allow.
  if (count > 0) std::memcpy(out, m_cursor, static_cast<size_t>(count));
  m_cursor += count;
  return true;
}

bool BLMemoryReader::ReadChar(char* value) {
  return Take(value, 1);
}
bool BLMemoryReader::ReadByte(uint8_t* value) {
  return Take(value, 1);
}

bool BLMemoryReader::ReadUShort(uint16_t* value) {
  uint8_t b[2];
  if (!Take(b, 2)) return false;
  *value = LoadU16(b);
  return true;
}

bool BLMemoryReader::ReadShort(int16_t* value) {
  uint16_t u;
  if (!ReadUShort(&u)) return false;
  *value = static_cast<int16_t>(u);
  return true;
}

bool BLMemoryReader::ReadUInt(uint32_t* value) {
  uint8_t b[4];
  if (!Take(b, 4)) return false;
  *value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return true;
}

bool BLMemoryReader::ReadInt(int32_t* value) {
  uint32_t u;
  if (!ReadUInt(&u)) return false;
  *value = static_cast<int32_t>(u);
  return true;
}

bool BLMemoryReader::ReadFloat(float* value) {
  uint32_t u;
  if (!ReadUInt(&u)) return false;
  // Copies the bit pattern, so the float comes back exactly as WriteFloat took it.
  std::memcpy(value, &u, 4);
  return true;
}

// Bit 15 of the first word tells the two-byte form from the four-byte one. -5 is stored as 0x7FFB,
// or 32763, and 32763 - 32768 gives -5. 100000 is stored as 0x86A0 and 3: 1696 + 3 * 32768. The
// first word is only peeked at, so a value cut short leaves the cursor in place.
bool BLMemoryReader::ReadPackedInt(int32_t* value) {
  if (WouldOverflow(2)) return false;
  const uint16_t first = LoadU16(m_cursor);
  if (!(first & 0x8000)) {
    // Bits 0 to 14, bit 14 the sign.
    *value = (first & 0x4000) ? static_cast<int32_t>(first) - 0x8000 : first;
    m_cursor += 2;
    return true;
  }
  if (WouldOverflow(4)) return false;
  const int16_t second = static_cast<int16_t>(LoadU16(m_cursor + 2));
  *value = static_cast<int32_t>(static_cast<int64_t>(first & 0x7fff) +
                                static_cast<int64_t>(second) * 32768);
  m_cursor += 4;
  return true;
}

bool BLMemoryReader::ReadPackedMagnitude(int32_t* value) {
  uint16_t word;
  if (!ReadUShort(&word)) return false;
  *value = MagnitudeOf(word);
  return true;
}

// A full turn has 65536 steps, so 16384 reads as 90 degrees and the result stays below 360.
bool BLMemoryReader::ReadAngle16(float* degrees) {
  uint16_t word;
  if (!ReadUShort(&word)) return false;
  *degrees = static_cast<float>(word) * 360.0f / 65536.0f;
  return true;
}

bool BLMemoryReader::ReadAngle8(float* degrees) {
  uint8_t byte;
  if (!ReadByte(&byte)) return false;
  *degrees = static_cast<float>(byte) * 1.40625f;
  return true;
}

// Divides by 65535 rather than 65536, so the largest word gives exactly 1.
bool BLMemoryReader::ReadUnit16(float* fraction) {
  uint16_t word;
  if (!ReadUShort(&word)) return false;
  *fraction = static_cast<float>(word) / 65535.0f;
  return true;
}

bool BLMemoryReader::ReadUnit8(float* fraction) {
  uint8_t byte;
  if (!ReadByte(&byte)) return false;
  *fraction = static_cast<float>(byte) / 255.0f;
  return true;
}

bool BLMemoryReader::ReadFloat3(float* xyz) {
  // One check for all 12 bytes means the vector is read whole or not at all.
  if (WouldOverflow(12)) return false;
  for (int i = 0; i < 3; ++i) ReadFloat(&xyz[i]);
  return true;
}

bool BLMemoryReader::ReadVectorPacked(float* xyz) {
  // Each part takes two or four bytes, so the total isn't known in advance. A failure puts the
  // cursor back, and xyz is filled only when all three parts were read.
  uint8_t* const start = m_cursor;
  int32_t v[3];
  for (int i = 0; i < 3; ++i) {
    if (!ReadPackedInt(&v[i])) {
      m_cursor = start;
      return false;
    }
  }
  for (int i = 0; i < 3; ++i) xyz[i] = static_cast<float>(v[i]);
  return true;
}

bool BLMemoryReader::ReadVectorTenths(float* xyz) {
  if (WouldOverflow(6)) return false;
  for (int i = 0; i < 3; ++i) {
    int32_t m;
    ReadPackedMagnitude(&m);
    xyz[i] = static_cast<float>(m) * 0.1f;
  }
  return true;
}

bool BLMemoryReader::ReadDirection(float* xyz) {
  if (WouldOverflow(2)) return false;
  const int32_t tenths = MagnitudeOf(LoadU16(m_cursor));
  if (tenths == 0) {
    m_cursor += 2;
    xyz[0] = xyz[1] = xyz[2] = 0.0f;
    return true;
  }
  if (WouldOverflow(4)) return false;
  const float yaw = Radians(static_cast<float>(m_cursor[2]) * 1.40625f);
  const float pitch = Radians(static_cast<float>(m_cursor[3]) * 1.40625f);
  m_cursor += 4;
  const float length = static_cast<float>(tenths) * 0.1f;
  xyz[0] = std::cos(pitch) * std::cos(yaw) * length;
  xyz[1] = std::cos(pitch) * std::sin(yaw) * length;
  xyz[2] = std::sin(pitch) * length;
  return true;
}

// The length word is consumed first, so a negative length or a text cut short returns false with
// the cursor just behind that word.
bool BLMemoryReader::ReadString(BLString* text) {
  int16_t length;
  if (!ReadShort(&length)) return false;
  if (length < 0) return false;
  if (WouldOverflow(length)) return false;
  // The stored text has no terminator, so it is added to a copy. As text is assigned from a plain
  // pointer, it ends at the first zero byte.
  std::vector<char> chars(m_cursor, m_cursor + length);
  chars.push_back('\0');
  *text = chars.data();
  m_cursor += length;
  return true;
}

bool BLMemoryReader::ReadWideString(BLWString* text) {
  int16_t count;
  if (!ReadShort(&count)) return false;
  if (count < 0) return false;
  // The count is in 16-bit units, so twice as many bytes must be there.
  if (WouldOverflow(count * 2)) return false;
  std::u16string units(static_cast<size_t>(count), u'\0');
  for (int i = 0; i < count; ++i)
    units[static_cast<size_t>(i)] = static_cast<char16_t>(LoadU16(m_cursor + 2 * i));
  *text = units.c_str();
  m_cursor += count * 2;
  return true;
}

// size is the room in buffer. The cursor moves only once the terminator is found. Running out of
// stream marks an overflow, but running out of buffer just returns false, and in both cases the
// buffer holds unterminated text.
bool BLMemoryReader::ReadCString(char* buffer, int size) {
  for (int i = 0; i < size; ++i) {
    if (i >= m_end - m_cursor) {
      if (!m_quiet) m_overflow = true;
      return false;
    }
    buffer[i] = static_cast<char>(m_cursor[i]);
    if (buffer[i] == '\0') {
      m_cursor += i + 1;
      return true;
    }
  }
  return false;
}

bool BLMemoryReader::ReadBool(bool* value) {
  uint8_t byte;
  if (!ReadByte(&byte)) return false;
  *value = byte != 0;
  return true;
}

bool BLMemoryReader::ReadUShortAsInt(int* value) {
  uint16_t word;
  if (!ReadUShort(&word)) return false;
  *value = word;
  return true;
}

bool BLMemoryWriter::Put(const void* data, int count) {
  if (WouldOverflow(count)) return false;
  if (count > 0) std::memcpy(m_cursor, data, static_cast<size_t>(count));
  m_cursor += count;
  return true;
}

bool BLMemoryWriter::WriteChar(char value) {
  return Put(&value, 1);
}
bool BLMemoryWriter::WriteByte(uint8_t value) {
  return Put(&value, 1);
}
bool BLMemoryWriter::WriteShort(int16_t value) {
  return WriteUShort(static_cast<uint16_t>(value));
}

bool BLMemoryWriter::WriteUShort(uint16_t value) {
  uint8_t b[2];
  StoreU16(b, value);
  return Put(b, 2);
}

bool BLMemoryWriter::WriteUInt(uint32_t value) {
  const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return Put(b, 4);
}

bool BLMemoryWriter::WriteInt(int32_t value) {
  return WriteUInt(static_cast<uint32_t>(value));
}

bool BLMemoryWriter::WriteFloat(float value) {
  uint32_t u;
  std::memcpy(&u, &value, 4);
  return WriteUInt(u);
}

// Uses two bytes from -16384 to 16383 and four beyond. The long form keeps 15 low bits and 16 high
// ones, so values from -2^30 to 2^30 - 1 read back unchanged.
bool BLMemoryWriter::WritePackedInt(int32_t value) {
  if (value >= -16384 && value <= 16383) return WriteUShort(static_cast<uint16_t>(value & 0x7fff));
  if (WouldOverflow(4)) return false;
  WriteUShort(static_cast<uint16_t>((value & 0x7fff) | 0x8000));
  return WriteUShort(static_cast<uint16_t>(value >> 15));
}

bool BLMemoryWriter::WritePackedMagnitude(int32_t value) {
  return WriteUShort(PackMagnitude(value));
}

bool BLMemoryWriter::WriteAngle16(float degrees) {
  // 182.04445 is 65536 / 360. The mask wraps whole turns: -90 becomes -16384, is stored as 49152
  // and reads back as 270.
  return WriteUShort(static_cast<uint16_t>(RoundHalfUp(degrees * 182.04445) & 0xffff));
}

bool BLMemoryWriter::WriteAngle8(float degrees) {
  return WriteByte(static_cast<uint8_t>(RoundHalfUp(degrees * 0.7111111) & 0xff));
}

bool BLMemoryWriter::WriteUnit16(float fraction) {
  return WriteUShort(static_cast<uint16_t>(RoundHalfUp(fraction * 65535.0) & 0xffff));
}

bool BLMemoryWriter::WriteUnit8(float fraction) {
  return WriteByte(static_cast<uint8_t>(RoundHalfUp(fraction * 255.0) & 0xff));
}

bool BLMemoryWriter::WriteFloat3(const float* xyz) {
  if (WouldOverflow(12)) return false;
  for (int i = 0; i < 3; ++i) WriteFloat(xyz[i]);
  return true;
}

bool BLMemoryWriter::WriteVectorPacked(const float* xyz) {
  int32_t v[3];
  int bytes = 0;
  for (int i = 0; i < 3; ++i) {
    v[i] = static_cast<int32_t>(RoundHalfUp(xyz[i]));
    // Must use the same limits as WritePackedInt, so that the check below covers exactly the bytes
    // written and no partial vector is left behind.
    bytes += (v[i] >= -16384 && v[i] <= 16383) ? 2 : 4;
  }
  if (WouldOverflow(bytes)) return false;
  for (int i = 0; i < 3; ++i) WritePackedInt(v[i]);
  return true;
}

bool BLMemoryWriter::WriteVectorTenths(const float* xyz) {
  if (WouldOverflow(6)) return false;
  // 12.34 is stored as 123 and reads back as 12.3. Up to 1638.3 the steps are a tenth; larger
  // values lose precision in PackMagnitude.
  for (int i = 0; i < 3; ++i) WriteUShort(PackMagnitude(RoundHalfUp(xyz[i] * 10.0)));
  return true;
}

bool BLMemoryWriter::WriteDirection(const float* xyz) {
  const double length =
      std::sqrt(static_cast<double>(xyz[0]) * xyz[0] + static_cast<double>(xyz[1]) * xyz[1] +
                static_cast<double>(xyz[2]) * xyz[2]);
  const uint16_t tenths = PackMagnitude(RoundHalfUp(length * 10.0));
  // Lengths under 0.05 round to zero and become the short form. Leaving here also keeps the
  // division by length below away from zero.
  if (tenths == 0) return WriteUShort(0);
  if (WouldOverflow(4)) return false;
  const float yaw = Degrees(std::atan2(xyz[1], xyz[0]));
  // Rounding can push the quotient slightly past 1, where asin would return NaN.
  const double sine = std::fmax(-1.0, std::fmin(1.0, xyz[2] / length));
  const float pitch = Degrees(static_cast<float>(std::asin(sine)));
  WriteUShort(tenths);
  WriteAngle8(yaw);
  return WriteAngle8(pitch);
}

bool BLMemoryWriter::WriteString(const BLString& text) {
  const int length = text.Length();
  if (length > 32767) return false;  // the length word is signed
  // Checks length word and text together, so a length is never written without its text.
  if (WouldOverflow(2 + length)) return false;
  WriteShort(static_cast<int16_t>(length));
  return Put(text.GetText(), length);
}

bool BLMemoryWriter::WriteWideString(const BLWString& text) {
  const int count = text.Length();
  if (count > 32767) return false;
  if (WouldOverflow(2 + 2 * count)) return false;
  WriteShort(static_cast<int16_t>(count));
  for (int i = 0; i < count; ++i) WriteUShort(static_cast<uint16_t>(text[i]));
  return true;
}

bool BLMemoryWriter::WriteCString(const char* text) {
  const int length = text ? static_cast<int>(std::strlen(text)) : 0;
  // The extra byte is the terminator that ReadCString searches for.
  return Put(text ? text : "", length + 1);
}

bool BLMemoryWriter::WriteBool(bool value) {
  return WriteByte(value ? 1 : 0);
}
