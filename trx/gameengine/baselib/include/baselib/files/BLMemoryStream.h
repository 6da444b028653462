// A cursor over a caller's memory block with typed readers and writers of
// the base library's compact little-endian value format.
//
// The block belongs to the caller and must outlive the stream's use of it.
// Every reader and writer answers false when its value is not complete in
// (or does not fit into) the block; the cursor then stays where the failing
// part began (for a string: after its length), and the overflow flag is set
// unless the stream is quiet. Nothing is read or written past the end.
//
// Encodings: packed integers take 2 bytes for -16384..16383 and 4 otherwise;
// packed magnitudes one 16-bit word (exact below 16384, then a 4-bit shift
// count); angles in degrees as 16 or 8 bits of a full turn; unit fractions
// 0..1 as 16 or 8 bits; vectors as three floats, three packed integers or
// three magnitudes in tenths; a direction as its length in tenths and, for a
// length other than 0, yaw and pitch as 8-bit angles; strings with a signed
// 16-bit length and no terminator.
#pragma once

#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

#include <cstdint>

class BLMemoryStream {
 public:
  // True when count more bytes pass the end; then the overflow flag is set
  // unless the stream is quiet.
  virtual bool WouldOverflow(int count);
  virtual ~BLMemoryStream() = default;
  // A quiet stream never sets its overflow flag.
  virtual void SetBuffer(void* data, int size, bool quiet);
  // Forgets the block.
  virtual void Reset();
  // Cursor back to the start, overflow flag cleared.
  virtual void Rewind();

  bool HasOverflowed() const { return m_overflow; }
  int GetSize() const { return m_size; }
  // Bytes from the start to the cursor.
  int GetPosition() const { return static_cast<int>(m_cursor - m_start); }
  int GetBytesLeft() const { return static_cast<int>(m_end - m_cursor); }

 protected:
  uint8_t* m_start = nullptr;
  uint8_t* m_cursor = nullptr;
  uint8_t* m_end = nullptr;
  int m_size = 0;
  bool m_overflow = false;
  bool m_quiet = false;
};

class BLMemoryReader : public BLMemoryStream {
 public:
  BLMemoryReader() = default;
  BLMemoryReader(const void* data, int size, bool quiet = false) {
    SetBuffer(const_cast<void*>(data), size, quiet);
  }

  virtual bool ReadChar(char* value);
  virtual bool ReadByte(uint8_t* value);
  virtual bool ReadShort(int16_t* value);
  virtual bool ReadUShort(uint16_t* value);
  virtual bool ReadInt(int32_t* value);
  virtual bool ReadPackedInt(int32_t* value);
  virtual bool ReadPackedMagnitude(int32_t* value);
  virtual bool ReadUInt(uint32_t* value);
  virtual bool ReadFloat(float* value);
  // Degrees, 0 up to (not including) 360.
  virtual bool ReadAngle16(float* degrees);
  virtual bool ReadAngle8(float* degrees);
  // 0 to 1.
  virtual bool ReadUnit16(float* fraction);
  virtual bool ReadUnit8(float* fraction);
  // xyz: three floats.
  virtual bool ReadFloat3(float* xyz);
  virtual bool ReadVectorPacked(float* xyz);
  virtual bool ReadVectorTenths(float* xyz);
  virtual bool ReadDirection(float* xyz);
  virtual bool ReadWideString(BLWString* text);
  // A negative length fails.
  virtual bool ReadString(BLString* text);
  // Into buffer of at most size bytes, the zero included; false when size
  // bytes pass without a zero (or the block ends first).
  virtual bool ReadCString(char* buffer, int size);
  virtual bool ReadBool(bool* value);
  virtual bool ReadUShortAsInt(int* value);

 private:
  bool Take(void* out, int count);
};

class BLMemoryWriter : public BLMemoryStream {
 public:
  BLMemoryWriter() = default;
  BLMemoryWriter(void* data, int size, bool quiet = false) { SetBuffer(data, size, quiet); }

  virtual bool WriteChar(char value);
  virtual bool WriteByte(uint8_t value);
  virtual bool WriteShort(int16_t value);
  virtual bool WriteUShort(uint16_t value);
  virtual bool WriteInt(int32_t value);
  virtual bool WritePackedInt(int32_t value);
  virtual bool WritePackedMagnitude(int32_t value);
  virtual bool WriteUInt(uint32_t value);
  virtual bool WriteFloat(float value);
  virtual bool WriteAngle16(float degrees);
  virtual bool WriteAngle8(float degrees);
  virtual bool WriteUnit16(float fraction);
  virtual bool WriteUnit8(float fraction);
  virtual bool WriteFloat3(const float* xyz);
  virtual bool WriteVectorPacked(const float* xyz);
  virtual bool WriteVectorTenths(const float* xyz);
  virtual bool WriteDirection(const float* xyz);
  virtual bool WriteWideString(const BLWString& text);
  virtual bool WriteString(const BLString& text);
  // The characters and the zero.
  virtual bool WriteCString(const char* text);
  virtual bool WriteBool(bool value);

 private:
  bool Put(const void* data, int count);
};
