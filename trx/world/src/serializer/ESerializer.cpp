/*
 * Writes and reads a save stream of scalars, vectors, matrices, strings and blobs. The file opens
 * with a flag byte, which tells whether each value has a 4-byte tag before it, and a header blob.
 * Nothing in the stream names a value, so reads must follow the order of the writes. A short read
 * or write sets m_failed, and reads are refused from then on, which lets a caller read a run of
 * values and check for failure once at the end. Apart from the file, it hands out numbered memory
 * blocks.
 */
#include "world/serializer/ESerializer.h"

#include "baselib/core/BLError.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

// The scratch buffer the effects were packed into; larger effects grow it.
constexpr int kScratchSize = 250000;

// Shared by all serializers, so blocks of different instances get different numbers until
// ResetBlockCounter starts the count over.
int g_blockCounter = 0;

// Values go to the file in little-endian order, which is the machine's.
static_assert(sizeof(float) == 4 && sizeof(int32_t) == 4, "4-byte scalars");

// Gives null instead of throwing when memory runs out; each caller has to check for it.
uint8_t* NewBytes(int size) {
  return new (std::nothrow) uint8_t[static_cast<size_t>(size)];
}

}  // namespace

ESerializer::ESerializer() {
  m_scratch = NewBytes(kScratchSize);
  if (m_scratch == nullptr) {
    BLError("Out of memory", 1, __FILE__, __LINE__);
  } else {
    m_scratchSize = kScratchSize;
  }
}

// Blocks that were not freed go away here, so a pointer from GetBlock must not outlive its
// serializer.
ESerializer::~ESerializer() {
  CloseFile();
  for (auto& [number, block] : m_blocks) delete[] block;
  delete[] m_scratch;
}

void ESerializer::CloseFile() {
  if (m_file != nullptr) BLFileSystem::GetInstance()->Close(m_file);
}

// Clears the tag mode and the failure mark, so one serializer can be used for another file after a
// failed one.
bool ESerializer::Open(const char* name, int mode) {
  CloseFile();
  m_fileName = name != nullptr ? name : "";
  m_tagged = false;
  m_failed = false;
  if (name == nullptr) return false;
  m_file = BLFileSystem::GetInstance()->Open(name, mode, true, 0);
  return m_file != nullptr;
}

bool ESerializer::OpenWrite(const char* name, const void* header, int headerSize) {
  if (!Open(name, BLFM_WRITE)) return false;
  const uint8_t flag = 0;
  const int size = header != nullptr && headerSize > 0 ? headerSize : 0;
  // WriteBlob counts its 4-byte length too: a 16-byte header must return 20, and a missing header,
  // stored as length 0, must return 4. Anything else means the header did not get out whole.
  if (!Put(&flag, 1) || WriteBlob(header, size) != size + 4 || m_failed) {
    CloseFile();
    return false;
  }
  return true;
}

// On success the caller owns *header and releases it with delete[]. It stays null for an empty
// header, which still counts as success.
bool ESerializer::OpenRead(const char* name, uint8_t** header, int* headerSize) {
  if (header != nullptr) *header = nullptr;
  if (headerSize != nullptr) *headerSize = 0;
  if (!Open(name, BLFM_READ)) return false;
  uint8_t flag = 0;
  if (!Get(&flag, 1)) {
    CloseFile();
    return false;
  }
  // Must be set before the header is read, because in a tagged file the header blob has a tag of
  // its own.
  m_tagged = flag != 0;
  uint8_t* bytes = nullptr;
  const int size = ReadBlob(&bytes);
  // ReadBlob returns 0 for an empty blob as well as for a failure; only m_failed tells them apart.
  if (m_failed) {
    CloseFile();
    return false;
  }
  if (header != nullptr) {
    *header = bytes;
  } else {
    delete[] bytes;
  }
  if (headerSize != nullptr) *headerSize = size;
  return true;
}

int ESerializer::GetBytesLeft() const {
  return m_file != nullptr ? m_file->GetSize() - m_file->GetPosition() : 0;
}

// Expects an open file, as Get does; the callers test m_file first. A short write marks the stream
// failed but does not stop later writes.
bool ESerializer::Put(const void* data, int size) {
  if (m_file->Write(data, size) == size) return true;
  m_failed = true;
  return false;
}

// Once a read has come up short the file position no longer matches the expected value, so later
// reads are refused rather than filled with misplaced bytes.
bool ESerializer::Get(void* data, int size) {
  if (m_failed) return false;
  if (m_file->Read(data, size) == size) return true;
  m_failed = true;
  return false;
}

bool ESerializer::PutTag(int32_t tag) {
  return !m_tagged || Put(&tag, 4);
}

// The tag is only stepped over; its value is not compared with the type being read.
bool ESerializer::SkipTag() {
  if (!m_tagged) return !m_failed;
  int32_t tag = 0;
  return Get(&tag, 4);
}

// Refuses a length that the rest of the file cannot hold before anyone allocates for it. A count
// of 10 two-byte units needs 20 bytes, so with 19 left the stream fails and -1 comes back. The
// product is taken in 64 bits so that a huge count cannot wrap past the check.
int ESerializer::GetLength(int unitSize) {
  int32_t length = 0;
  if (!Get(&length, 4)) return -1;
  if (length < 0 || static_cast<int64_t>(length) * unitSize > GetBytesLeft()) {
    m_failed = true;
    return -1;
  }
  return length;
}

// The result counts the value's bytes without the tag, so a float gives 4 in a tagged file too; 0
// means failure.
template <class T>
int ESerializer::PutScalar(int32_t tag, T value) {
  if (m_file == nullptr || !PutTag(tag)) return 0;
  return Put(&value, sizeof(value)) ? static_cast<int>(sizeof(value)) : 0;
}

// A value that cannot be read whole leaves 0 in the target.
template <class T>
int ESerializer::GetScalar(T* value) {
  // Without a file the target is not touched, whereas a failed read sets it to 0.
  if (m_file == nullptr) return 0;
  T read{};
  const bool ok = SkipTag() && Get(&read, sizeof(read));
  if (value != nullptr) *value = ok ? read : T{};
  return ok ? static_cast<int>(sizeof(read)) : 0;
}

int ESerializer::WriteChar(char value) {
  return PutScalar(kTagChar, value);
}
int ESerializer::WriteFloat(float value) {
  return PutScalar(kTagFloat, value);
}
int ESerializer::WriteInt(int32_t value) {
  return PutScalar(kTagInt, value);
}
int ESerializer::WriteUInt(uint32_t value) {
  return PutScalar(kTagUInt, value);
}
int ESerializer::WriteUChar(uint8_t value) {
  return PutScalar(kTagUChar, value);
}
int ESerializer::WriteUShort(uint16_t value) {
  return PutScalar(kTagUShort, value);
}
// Takes 32 bits whatever the platform's own long is, so it differs from WriteInt only in the tag.
int ESerializer::WriteLong(int32_t value) {
  return PutScalar(kTagLong, value);
}
int ESerializer::ReadChar(char* value) {
  return GetScalar(value);
}
int ESerializer::ReadFloat(float* value) {
  return GetScalar(value);
}
int ESerializer::ReadInt(int32_t* value) {
  return GetScalar(value);
}
int ESerializer::ReadUInt(uint32_t* value) {
  return GetScalar(value);
}
int ESerializer::ReadUChar(uint8_t* value) {
  return GetScalar(value);
}
int ESerializer::ReadUShort(uint16_t* value) {
  return GetScalar(value);
}
int ESerializer::ReadLong(int32_t* value) {
  return GetScalar(value);
}

int ESerializer::WriteBool(bool value) {
  if (m_file == nullptr) return 0;
  // Stored as an explicit 0 or 1 byte, so the file does not depend on how the compiler represents
  // bool.
  const uint8_t byte = value ? 1 : 0;
  return PutTag(kTagBool) && Put(&byte, 1) ? 1 : 0;
}

int ESerializer::ReadBool(bool* value) {
  if (m_file == nullptr) return 0;
  uint8_t byte = 0;
  const bool ok = SkipTag() && Get(&byte, 1);
  // Any byte other than 0 reads as true; a failed read gives false.
  if (value != nullptr) *value = ok && byte != 0;
  return ok ? 1 : 0;
}

int ESerializer::WriteVector(const OstVector_cl& value) {
  if (m_file == nullptr || !PutTag(kTagVector)) return 0;
  // Copied into a plain array so that the 12 bytes do not depend on the vector class's layout.
  const float xyz[3] = {value.x, value.y, value.z};
  return Put(xyz, 12) ? 12 : 0;
}

int ESerializer::ReadVector(OstVector_cl* value) {
  if (m_file == nullptr) return 0;
  float xyz[3] = {0.0f, 0.0f, 0.0f};
  const bool ok = SkipTag() && Get(xyz, 12);
  // A short read may have filled some of the components already, so all three are cleared; the
  // caller never gets half a vector.
  if (!ok) xyz[0] = xyz[1] = xyz[2] = 0.0f;
  if (value != nullptr) {
    value->x = xyz[0];
    value->y = xyz[1];
    value->z = xyz[2];
  }
  return ok ? 12 : 0;
}

int ESerializer::WriteMatrix3(const OstMatrix3x3_cl& value) {
  if (m_file == nullptr || !PutTag(kTagMatrix3)) return 0;
  return Put(value.m, 36) ? 36 : 0;
}

int ESerializer::ReadMatrix3(OstMatrix3x3_cl* value) {
  if (m_file == nullptr) return 0;
  float m[9] = {};
  const bool ok = SkipTag() && Get(m, 36);
  // Clears a partly read matrix, for the same reason as in ReadVector.
  if (!ok) std::memset(m, 0, sizeof(m));
  if (value != nullptr) std::memcpy(value->m, m, sizeof(m));
  return ok ? 36 : 0;
}

int ESerializer::WriteMatrix4(const OstMatrix4x4_cl& value) {
  if (m_file == nullptr || !PutTag(kTagMatrix4)) return 0;
  return Put(value.m, 64) ? 64 : 0;
}

int ESerializer::ReadMatrix4(OstMatrix4x4_cl* value) {
  if (m_file == nullptr) return 0;
  float m[16] = {};
  const bool ok = SkipTag() && Get(m, 64);
  if (!ok) std::memset(m, 0, sizeof(m));
  if (value != nullptr) std::memcpy(value->m, m, sizeof(m));
  return ok ? 64 : 0;
}

// Stores the length and then the text without its zero. "abc" takes 4 + 3 bytes and returns 7,
// while reading it back returns 3. Null is written like an empty string, and a result of 4 for a
// longer text means only the length got out.
int ESerializer::WriteString(const char* text) {
  if (m_file == nullptr || !PutTag(kTagString)) return 0;
  const int32_t length = text != nullptr ? static_cast<int32_t>(std::strlen(text)) : 0;
  if (!Put(&length, 4)) return 0;
  if (length > 0 && !Put(text, length)) return 4;
  return length + 4;
}

int ESerializer::WriteBLString(const BLString& text) {
  return WriteString(text.GetText());
}

// The caller owns *text and releases it with delete[]. An empty string gives null and 0, just as a
// failure does, so the failure mark has to be checked to tell them apart.
int ESerializer::ReadString(char** text) {
  if (text != nullptr) *text = nullptr;
  if (m_file == nullptr || !SkipTag()) return 0;
  const int length = GetLength(1);
  if (length <= 0) return 0;
  // One byte more than the stored length, for the zero that the file leaves out.
  char* buffer = reinterpret_cast<char*>(NewBytes(length + 1));
  if (buffer == nullptr) {
    BLError("Out of memory", 1, __FILE__, __LINE__);
    m_failed = true;
    return 0;
  }
  if (!Get(buffer, length)) {
    delete[] buffer;
    return 0;
  }
  buffer[length] = 0;
  if (text != nullptr) {
    *text = buffer;
  } else {
    delete[] buffer;
  }
  return length;
}

int ESerializer::ReadBLString(BLString* text) {
  if (m_file == nullptr || !SkipTag()) return 0;
  const int length = GetLength(1);
  if (length <= 0) return 0;
  // Read first, so that a short file leaves the text as it was.
  std::vector<char> bytes(static_cast<size_t>(length));
  if (!Get(bytes.data(), length)) return 0;
  if (text != nullptr) {
    text->Reserve(length);
    // The buffer must hold the text and its zero, so a size equal to the length is still too
    // small.
    if (text->GetBufferSize() <= length) {
      m_failed = true;
      return 0;
    }
    char* buffer = text->GetBuffer();
    std::memcpy(buffer, bytes.data(), static_cast<size_t>(length));
    buffer[length] = 0;
  }
  return length;
}

// The count is in 16-bit units, not bytes: "ab" stores 2, then 4 bytes, and returns 8.
int ESerializer::WriteWString(const char16_t* text) {
  if (m_file == nullptr || !PutTag(kTagWString)) return 0;
  int32_t count = 0;
  if (text != nullptr) {
    while (text[count] != 0) ++count;
  }
  if (!Put(&count, 4)) return 0;
  if (count > 0 && !Put(text, count * 2)) return 4;
  return 2 * count + 4;
}

int ESerializer::WriteBLWString(const BLWString& text) {
  return WriteWString(text.GetBuffer());
}

int ESerializer::ReadBLWString(BLWString* text) {
  if (m_file == nullptr || !SkipTag()) return 0;
  const int count = GetLength(2);
  if (count <= 0) return 0;
  std::vector<char16_t> units(static_cast<size_t>(count));
  if (!Get(units.data(), count * 2)) return 0;
  if (text != nullptr) {
    text->Reserve(count);
    if (text->GetBufferSize() <= count) {
      m_failed = true;
      return 0;
    }
    char16_t* buffer = text->GetBuffer();
    std::memcpy(buffer, units.data(), static_cast<size_t>(count) * 2);
    buffer[count] = 0;
  }
  return 2 * count;
}

int ESerializer::WriteBlob(const void* data, int size) {
  if (m_file == nullptr || !PutTag(kTagBlob)) return 0;
  const int32_t length = size > 0 ? size : 0;
  if (!Put(&length, 4)) return 0;
  if (length > 0 && data != nullptr && !Put(data, length)) return 4;
  return length + 4;
}

// The caller owns *data and releases it with delete[]. With a null argument the bytes are still
// read, so that the stream moves past them, and then dropped.
int ESerializer::ReadBlob(uint8_t** data) {
  if (data != nullptr) *data = nullptr;
  if (m_file == nullptr || !SkipTag()) return 0;
  const int size = GetLength(1);
  if (size <= 0) return 0;
  uint8_t* buffer = NewBytes(size);
  if (buffer == nullptr) {
    BLError("Out of memory", 1, __FILE__, __LINE__);
    m_failed = true;
    return 0;
  }
  if (!Get(buffer, size)) {
    delete[] buffer;
    return 0;
  }
  if (data != nullptr) {
    *data = buffer;
  } else {
    delete[] buffer;
  }
  return size;
}

// Packs the effect into the scratch buffer and writes that as a blob. The buffer grows to the
// exact size when needed: an effect of 300000 bytes replaces the initial 250000.
int ESerializer::WriteParticleEffect(EParticleEffectState* effect) {
  if (effect == nullptr || m_file == nullptr) return 0;
  const int size = effect->PackedSize();
  if (size < 0) return 0;
  if (size > m_scratchSize) {
    uint8_t* grown = NewBytes(size);
    if (grown == nullptr) {
      BLError("Out of memory", 1, __FILE__, __LINE__);
      m_failed = true;
      return 0;
    }
    // The old buffer goes only after the new one exists, so running out of memory leaves the
    // scratch usable.
    delete[] m_scratch;
    m_scratch = grown;
    m_scratchSize = size;
  }
  const int written = size > 0 ? effect->Pack(m_scratch) : 0;
  // A packed size outside 1 to size is stored as an empty blob, which keeps the values after it
  // readable.
  return WriteBlob(m_scratch, written > 0 && written <= size ? written : 0);
}

int ESerializer::ReadParticleEffect(EParticleEffectState* effect) {
  if (effect == nullptr || m_file == nullptr) return 0;
  uint8_t* block = nullptr;
  const int size = ReadBlob(&block);
  if (size <= 0) return 0;
  // The block just read becomes the new scratch buffer instead of being copied. It may be smaller
  // than the old one, so m_scratchSize must follow for WriteParticleEffect to know when to grow
  // it.
  delete[] m_scratch;
  m_scratch = block;
  m_scratchSize = size;
  effect->Unpack(m_scratch, size);
  return size;
}

// The result is the size of the whole file; how far a read has come shows in GetBytesLeft.
int ESerializer::GetPosition() const {
  return m_file != nullptr ? m_file->GetSize() : 0;
}

// Numbers start at 1 because 0 reports failure. A size of 0 still gets one byte, and so a valid
// number. Running out of memory here does not mark the stream failed.
int ESerializer::AllocBlock(int size) {
  if (size < 0) return 0;
  uint8_t* block = NewBytes(size > 0 ? size : 1);
  if (block == nullptr) {
    BLError("Out of memory", 1, __FILE__, __LINE__);
    return 0;
  }
  const int number = ++g_blockCounter;
  m_blocks[number] = block;
  return number;
}

// The block stays owned by the serializer; the pointer holds until FreeBlock or the destructor.
uint8_t* ESerializer::GetBlock(int number) const {
  const auto found = m_blocks.find(number);
  return found != m_blocks.end() ? found->second : nullptr;
}

void ESerializer::FreeBlock(int number) {
  const auto found = m_blocks.find(number);
  if (found == m_blocks.end()) return;
  delete[] found->second;
  m_blocks.erase(found);
}

// The next block gets number 1 again, so earlier blocks must be freed first: AllocBlock replaces
// the map entry of a number still in use.
void ESerializer::ResetBlockCounter() {
  g_blockCounter = 0;
}
