// ESerializer: the typed byte stream of save games, the scene stream and
// every persistent game class; ESerializable: what such a class implements.
//
// One serializer is either a writer or a reader over one file of the virtual
// file system. A file starts with a flag byte (non-zero: every value is
// preceded by a 4-byte type tag) and the caller's header as a blob:
//
//   offset 0    1  tagged flag
//          1    4  header size h (preceded by tag 13 in a tagged file)
//          5    h  header bytes
//          5+h     the caller's values, in its order
//
// The writer always writes untagged files; the reader honours the flag and
// skips each tag without comparing it. Everything is little-endian. Strings
// and blobs carry an int32 length and no terminator; wide strings are int32
// counts of 16-bit units.
//
// Damaged input: every length read is checked against the bytes left in the
// file before anything is allocated. A short read, a refused length or a
// short write sets a sticky failure state (Failed()); from then on every read
// returns 0 and leaves its target defined (scalars 0, buffers null, string
// objects as they were). The byte counts returned are those of the values
// moved, as callers expect them.
#pragma once

#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstMatrix4x4.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>
#include <map>

class BLFile;
class ESerializer;

// A class whose state goes into save games.
class ESerializable {
 public:
  virtual ~ESerializable() = default;
  virtual bool SerializeTo(ESerializer& serializer) = 0;
  virtual bool SerializeFrom(ESerializer& serializer) = 0;
  // Called with one argument by the scene stream; does nothing by default.
  virtual void OnSerialized(int /*context*/) {}
};

// What the serializer asks of a particle effect: the size of its packed
// state, packing it, and unpacking it from a block of known size.
class EParticleEffectState {
 public:
  virtual ~EParticleEffectState() = default;
  // The bytes Pack will write.
  virtual int PackedSize() const = 0;
  // Writes the state into buffer (PackedSize() bytes); answers the bytes written.
  virtual int Pack(uint8_t* buffer) = 0;
  // Answers the bytes read; 0 (with the effect as it was) for a damaged block.
  virtual int Unpack(const uint8_t* buffer, int size) = 0;
};

// The type tags of a tagged file.
enum ESerializerTag : int32_t {
  kTagChar = 0,
  kTagFloat = 1,
  kTagInt = 2,
  kTagUInt = 3,
  kTagString = 4,
  kTagVector = 5,
  kTagBool = 6,
  kTagMatrix3 = 7,
  kTagMatrix4 = 8,
  kTagUChar = 9,
  kTagUShort = 10,
  kTagLong = 11,
  kTagWString = 12,
  kTagBlob = 13,
};

class ESerializer {
 public:
  ESerializer();
  // Closes the file and frees the scratch blocks and buffer.
  ~ESerializer();
  ESerializer(const ESerializer&) = delete;
  ESerializer& operator=(const ESerializer&) = delete;

  // Opens name for writing (mappings followed, no storage flags), writes the
  // flag byte 0 and the header as a blob. False when the file does not open
  // or the flag or header cannot be written (the file is closed again).
  bool OpenWrite(const char* name, const void* header, int headerSize);
  // Opens name for reading, reads the flag and the header blob into a new
  // buffer the caller frees with delete[] (null and 0 for an empty header).
  // False when the file does not open or its header is damaged.
  bool OpenRead(const char* name, uint8_t** header, int* headerSize);

  // Writers answer the payload bytes written (the tag not counted).
  int WriteChar(char value);
  int WriteFloat(float value);
  int WriteInt(int32_t value);
  int WriteUInt(uint32_t value);
  // A null text is written as length 0.
  int WriteString(const char* text);
  int WriteBLString(const BLString& text);
  int WriteVector(const OstVector_cl& value);
  int WriteBool(bool value);
  int WriteMatrix3(const OstMatrix3x3_cl& value);
  int WriteMatrix4(const OstMatrix4x4_cl& value);
  int WriteUChar(uint8_t value);
  int WriteUShort(uint16_t value);
  int WriteLong(int32_t value);
  int WriteWString(const char16_t* text);
  int WriteBLWString(const BLWString& text);
  int WriteBlob(const void* data, int size);
  // The effect's packed state as a blob, however large; a null effect
  // writes nothing and answers 0.
  int WriteParticleEffect(EParticleEffectState* effect);

  // Readers answer the payload bytes read (for strings and blobs the bytes
  // after the length).
  int ReadChar(char* value);
  int ReadFloat(float* value);
  int ReadInt(int32_t* value);
  int ReadUInt(uint32_t* value);
  // A new buffer of n + 1 bytes with the terminator (the caller frees it
  // with delete[]); null for length 0 or a refused length.
  int ReadString(char** text);
  // n + 1 characters reserved, the terminator at n; length 0 keeps the text.
  int ReadBLString(BLString* text);
  int ReadVector(OstVector_cl* value);
  int ReadBool(bool* value);
  int ReadMatrix3(OstMatrix3x3_cl* value);
  int ReadMatrix4(OstMatrix4x4_cl* value);
  int ReadUChar(uint8_t* value);
  int ReadUShort(uint16_t* value);
  int ReadLong(int32_t* value);
  int ReadBLWString(BLWString* text);
  // A new buffer of n bytes (delete[]); null for size 0 or a refused size.
  int ReadBlob(uint8_t** data);
  // Reads the blob and hands it to the effect, which unpacks from it; the
  // block then serves as the scratch buffer. A null effect reads nothing; an
  // empty blob leaves the effect as it was.
  int ReadParticleEffect(EParticleEffectState* effect);

  // The file's size so far (for a writer the bytes written); 0 without one.
  int GetPosition() const;
  // The bytes a reader has not read yet; 0 without a file. Records bound
  // their stored counts by it before they read.
  int GetBytesLeft() const;

  // Scratch blocks, numbered from one program-wide counter (the first is 1).
  int AllocBlock(int size);
  // The block's bytes; null for a number that names no block.
  uint8_t* GetBlock(int number) const;
  // A number that names no block does nothing.
  void FreeBlock(int number);
  // Tests start the block numbers at 1 again.
  static void ResetBlockCounter();

  bool IsTagged() const { return m_tagged; }
  // True once a read came up short, a stored length was refused or a write
  // did not take every byte.
  bool Failed() const { return m_failed; }
  const BLString& GetFileName() const { return m_fileName; }

  // The stream version: 0 at construction; the scene sets the one it writes
  // or read, script serializers read it.
  int GetVersion() const { return m_version; }
  void SetVersion(int version) { m_version = version; }

 private:
  bool Open(const char* name, int mode);
  void CloseFile();
  bool PutTag(int32_t tag);
  bool SkipTag();
  template <class T>
  int PutScalar(int32_t tag, T value);
  template <class T>
  int GetScalar(T* value);
  bool Put(const void* data, int size);
  bool Get(void* data, int size);
  // Reads a length and checks it against the bytes left (unitSize bytes per
  // unit); -1 (and the failure state) when refused.
  int GetLength(int unitSize);

  bool m_tagged = false;
  bool m_failed = false;
  BLFile* m_file = nullptr;
  BLString m_fileName;
  std::map<int, uint8_t*> m_blocks;
  uint8_t* m_scratch = nullptr;
  int m_scratchSize = 0;
  int m_version = 0;
};
