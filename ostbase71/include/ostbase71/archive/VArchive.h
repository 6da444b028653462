// VArchive: the engine's binary serializer. One archive either writes to an
// out stream or reads from an in stream, through a buffer of its own. Besides
// plain values and strings it stores object graphs: every object is written
// once, with its class, and each later reference to it as a small index, so
// shared and cyclic references survive a round trip.
//
// Stream format (little-endian, no padding, no header):
//   byte family (char, signed/unsigned char, bool)  1 byte (a bool as 0 or 1)
//   short, unsigned short                            2 bytes
//   int, unsigned, long, unsigned long, float        4 bytes (long keeps 32 bits)
//   double                                           8 bytes
//   string        int32 length n, then n bytes; null is -1, empty is 0
//   class tag     first use: 0xFFFFFFFF, uint16 schema, uint16 name length n
//                 (n < 64), n name bytes; later uses: 0x80000000 | index
//   object        null: 0; already stored: its index (1..0x7FFFFFFF);
//                 new: the class tag, then what the object's Serialize writes
// Classes and objects share one index counter that starts at 1.
//
// Errors are thrown by value: VArchiveException (with a code and the archive
// name), VMemoryException, VNotSupportedException. A reading archive treats
// its stream as hostile: every length and index is checked against the bytes
// left and the entries read so far, and reading past the end of the stream
// throws VArchiveException::EndOfFile instead of delivering stale bytes.
//
// An archive is used by one thread at a time.
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/Oadt/VString.h"

#include <cstdint>
#include <cstring>

class IVFileInStream;
class IVFileOutStream;
class VTypedObject;
class VTypeManager;
struct VType;

class OSTBASE_API VArchiveException {
 public:
  // Codes. 5, 6 and 7 are the ones a damaged or foreign stream gives; 3 and 1
  // mark a stream that ends too early or nests deeper than can be read.
  enum {
    None = 0,
    Generic = 1,    // objects nested deeper than the reader allows, or index overflow
    EndOfFile = 3,  // a value, string or name runs past the end of the stream
    BadIndex = 5,   // class or object index 0, not yet read, or of the wrong kind
    BadClass = 6,   // class unknown to the type manager, or not the one requested
    BadSchema = 7,  // stored schema differs from the class record's
  };

  VArchiveException(int code = 0, const char* name = nullptr);
  VArchiveException(const VArchiveException& other);
  VArchiveException& operator=(const VArchiveException& other);
  virtual ~VArchiveException();
  // Writes nothing and returns 0; kept for callers that ask for a text.
  virtual int GetErrorMessage(char* text, unsigned max, unsigned* help);

  int m_iCode;
  VString m_sArchiveName;  // the name the archive was constructed with
};

// An object could not be created while reading.
class OSTBASE_API VMemoryException {
 public:
  virtual ~VMemoryException();
};

// A class whose schema is 0xFFFF (not serializable) was to be written or was
// requested while reading.
class OSTBASE_API VNotSupportedException {
 public:
  virtual ~VNotSupportedException();
};

[[noreturn]] OSTBASE_API void VThrowArchiveException(int code, const char* name);
[[noreturn]] OSTBASE_API void VThrowMemoryException();
[[noreturn]] OSTBASE_API void VThrowNotSupportedException();

struct VArchiveTables;

class OSTBASE_API VArchive {
 public:
  // A reading archive over in. The archive neither takes a reference on the
  // stream nor closes it. types turns class names into records; with null no
  // class can be read. bufferSize is in bytes; sizes below 16 are raised to
  // 16 so that every value fits.
  VArchive(const char* name, IVFileInStream* in, VTypeManager* types, int bufferSize);
  // A writing archive over out (same rules for the stream and the buffer).
  VArchive(const char* name, IVFileOutStream* out, VTypeManager* types, int bufferSize);
  // Writes what is still buffered (a writing archive that was neither closed
  // nor aborted) and runs the close callbacks that have not run, then frees
  // the buffer and tables. Objects read belong to the caller and are not
  // deleted.
  ~VArchive();
  VArchive(const VArchive&) = delete;
  VArchive& operator=(const VArchive&) = delete;

  // Writes the buffered bytes (writing archive), flushes the out stream, runs
  // the close callbacks in registration order and forgets the stream. Returns
  // 1, or 0 when any write to the out stream so far delivered fewer bytes
  // than asked or the stream reported a failed write. Nothing may be written
  // or read afterwards.
  int Close();
  // Writes the buffered bytes to the out stream and flushes it; returns 1, or
  // 0 when any write so far fell short or the stream reported a failed write.
  // On a reading archive it does nothing (the unread bytes stay buffered) and
  // returns 1.
  int Flush();
  // Frees the buffer without writing it and runs the close callbacks (so
  // what they free is not kept): the way out after an exception. Afterwards
  // the archive may only be destroyed.
  void Abort();
  // Adds fn unless it is already registered; fn runs once, at Close, Abort or
  // destruction, whichever comes first.
  void RegisterCloseCallback(void (*fn)(VArchive&));

  // The name the archive was constructed with ("" without one), as its
  // exceptions carry it.
  const char* GetName() const { return m_pszName ? m_pszName : ""; }
  int IsLoading() const { return m_pIn != nullptr ? 1 : 0; }
  int IsSaving() const { return m_pOut != nullptr ? 1 : 0; }
  IVFileInStream* GetInStream() const { return m_pIn; }

  void SetObjectVersion(unsigned version) { m_uObjectVersion = version; }
  // Returns the version set last and resets it to 0xFFFFFFFF (which is also
  // the value before the first SetObjectVersion).
  unsigned GetObjectVersion() {
    unsigned v = m_uObjectVersion;
    m_uObjectVersion = 0xFFFFFFFFu;
    return v;
  }
  // Values for serializers' own use; the archive does not look at them.
  void SetRecurseNodes(bool recurse) { m_bRecurseNodes = recurse; }
  bool RecurseNodes() const { return m_bRecurseNodes; }
  void SetLoadingVersion(int version) { m_iLoadingVersion = version; }
  int GetLoadingVersion() const { return m_iLoadingVersion; }

  // Raw bytes. Write buffers n bytes, or writes them straight to the stream
  // (after the buffered ones) when they do not fit.
  void Write(const void* data, unsigned n);
  // Delivers up to n bytes; returns how many (fewer at the end of the stream).
  unsigned Read(void* data, unsigned n);
  // Moves the unread bytes to the front and reads from the stream until n
  // more bytes have arrived, the buffer is full or the stream has no more.
  void FillBuffer(unsigned n);

  VArchive& operator<<(char v) { return Put1(static_cast<uint8_t>(v)); }
  VArchive& operator<<(signed char v) { return Put1(static_cast<uint8_t>(v)); }
  VArchive& operator<<(unsigned char v) { return Put1(v); }
  VArchive& operator<<(bool v) { return Put1(v ? 1 : 0); }
  VArchive& operator<<(short v) { return Put2(static_cast<uint16_t>(v)); }
  VArchive& operator<<(unsigned short v) { return Put2(v); }
  VArchive& operator<<(int v) { return Put4(static_cast<uint32_t>(v)); }
  VArchive& operator<<(unsigned int v) { return Put4(v); }
  // long and unsigned long are stored as 32 bits (their range on the platform
  // the format was made for).
  VArchive& operator<<(long v) { return Put4(static_cast<uint32_t>(v)); }
  VArchive& operator<<(unsigned long v) { return Put4(static_cast<uint32_t>(v)); }
  VArchive& operator<<(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return Put4(bits);
  }
  VArchive& operator<<(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return Put8(bits);
  }
  // Length and bytes; null is written as length -1.
  VArchive& operator<<(const char* text);

  VArchive& operator>>(char& v) {
    v = static_cast<char>(Get1());
    return *this;
  }
  VArchive& operator>>(signed char& v) {
    v = static_cast<signed char>(Get1());
    return *this;
  }
  VArchive& operator>>(unsigned char& v) {
    v = Get1();
    return *this;
  }
  // Any non-zero byte reads as true.
  VArchive& operator>>(bool& v) {
    v = Get1() != 0;
    return *this;
  }
  VArchive& operator>>(short& v) {
    v = static_cast<short>(Get2());
    return *this;
  }
  VArchive& operator>>(unsigned short& v) {
    v = Get2();
    return *this;
  }
  VArchive& operator>>(int& v) {
    v = static_cast<int>(Get4());
    return *this;
  }
  VArchive& operator>>(unsigned int& v) {
    v = Get4();
    return *this;
  }
  VArchive& operator>>(long& v) {
    v = static_cast<int32_t>(Get4());
    return *this;
  }
  VArchive& operator>>(unsigned long& v) {
    v = Get4();
    return *this;
  }
  VArchive& operator>>(float& v) {
    uint32_t bits = Get4();
    std::memcpy(&v, &bits, 4);
    return *this;
  }
  VArchive& operator>>(double& v) {
    uint64_t bits = Get8();
    std::memcpy(&v, &bits, 8);
    return *this;
  }
  // A string in a new block of n + 1 bytes from OstbaseAlloc (the caller frees
  // it with OstbaseDealloc), terminated; a negative length gives null.
  VArchive& operator>>(char*& text);
  VArchive& operator>>(const char*& text);

  // Class tag of t. Throws VNotSupportedException for schema 0xFFFF.
  void WriteClass(const VType* t);
  // Class record of t without tag: schema, name length, name.
  void StoreType(VType* t);
  // Reads a class record and stores its schema in *schema; null when the name
  // is 64 bytes or longer, is cut short or holds a zero byte, or is unknown to
  // the type manager.
  VType* Load(unsigned* schema);
  // Reads a class tag. When the stream holds an object reference instead, it
  // returns null with the reference in *tag (and 0xFFFFFFFF in *schema), or
  // throws BadIndex when tag is null. With wanted given, the class must be
  // wanted or derive from it (else BadClass).
  VType* ReadClass(const VType* wanted, unsigned* schema, unsigned long* tag);
  // WriteClass on a writing archive, ReadClass(t, null, null) on a reading one.
  void SerializeClass(const VType* t);
  // Null as 0, a stored object as its index, a new one as its class tag and
  // what its Serialize writes.
  void WriteObject(const VTypedObject* object);
  // Reads an object reference; a new object is created through its class
  // record and filled by its Serialize. With wanted given, the object must be
  // of that class or derived from it. The objects belong to the caller.
  // When an exception leaves a new object's Serialize, the object is deleted
  // (unless it is a VRefTarget whose Serialize gave a reference away) and it
  // and every object read inside it are forgotten: a later back-reference to
  // any of them throws BadIndex.
  VTypedObject* ReadObject(const VType* wanted);
  // Gives object the next index without writing or reading anything; both
  // sides must call it at the same point of the stream.
  void MapObject(const VTypedObject* object);

 private:
  void Init(const char* name, VTypeManager* types, int bufferSize);
  [[noreturn]] void Throw(int code) const;
  // Frees a new object whose reading failed and forgets the load-list entries
  // from its own on.
  void DiscardUnfinished(VTypedObject* object, size_t entry);
  // Runs the registered close callbacks in order and forgets them.
  void RunCloseCallbacks();
  // Flushes the out stream and takes over its failed-write flag.
  void FlushStream();

  VArchive& Put1(uint8_t v) {
    if (m_pOut && m_pEnd - m_pCur >= 1) {
      *m_pCur++ = static_cast<char>(v);
      return *this;
    }
    return PutSlow(&v, 1);
  }
  VArchive& Put2(uint16_t v) { return PutValue(&v, 2); }
  VArchive& Put4(uint32_t v) { return PutValue(&v, 4); }
  VArchive& Put8(uint64_t v) { return PutValue(&v, 8); }
  // Values are kept in memory in the stream's byte order (x86-64 is
  // little-endian), so a copy is the encoding.
  VArchive& PutValue(const void* v, int k) {
    if (m_pOut && m_pEnd - m_pCur >= k) {
      std::memcpy(m_pCur, v, static_cast<size_t>(k));
      m_pCur += k;
      return *this;
    }
    return PutSlow(v, k);
  }
  VArchive& PutSlow(const void* v, int k);

  uint8_t Get1() {
    uint8_t v;
    GetValue(&v, 1);
    return v;
  }
  uint16_t Get2() {
    uint16_t v;
    GetValue(&v, 2);
    return v;
  }
  uint32_t Get4() {
    uint32_t v;
    GetValue(&v, 4);
    return v;
  }
  uint64_t Get8() {
    uint64_t v;
    GetValue(&v, 8);
    return v;
  }
  void GetValue(void* v, int k) {
    if (m_pIn && m_pEnd - m_pCur >= k) {
      std::memcpy(v, m_pCur, static_cast<size_t>(k));
      m_pCur += k;
      return;
    }
    GetSlow(v, k);
  }
  void GetSlow(void* v, int k);

  // Writes n bytes to the out stream, remembering a short write.
  void WriteToStream(const char* data, unsigned n);
  // Reads up to n bytes from the in stream, asking again after a short read
  // until it delivers nothing; the count, never above n.
  unsigned ReadFromStream(char* data, unsigned n);
  // Reads exactly n bytes or throws EndOfFile.
  void ReadExact(char* data, unsigned n);
  char* ReadString();
  // Index the next class or object gets; throws Generic before it would reach
  // the tag bit.
  uint32_t TakeIndex();

  char* m_pszName;  // heap copy; null when constructed without a name
  unsigned m_uObjectVersion;
  // The buffer: writing, the bytes [start, cur) wait for the stream and end is
  // start + size; reading, the unread bytes are [cur, end).
  char* m_pStart;
  char* m_pCur;
  char* m_pEnd;
  unsigned m_uBufferSize;
  uint32_t m_uNextIndex;
  VTypeManager* m_pTypeManager;
  IVFileInStream* m_pIn;
  IVFileOutStream* m_pOut;
  VArchiveTables* m_pTables;  // load list, store map, close callbacks
  bool m_bRecurseNodes;
  bool m_bWriteFailed;
  int m_iLoadingVersion;
  int m_iReadDepth;  // objects being read inside each other's Serialize
};

// Writes an object reference (VArchive::WriteObject).
OSTBASE_API VArchive& operator<<(VArchive& ar, const VTypedObject* object);

// Hook for the parameter containers: when object is a parameter container it
// runs its Serialize with the update flags switched off, restores them, calls
// OnParamChange(null) once and returns 1; otherwise it does nothing and
// returns 0 (the archive then calls Serialize itself). The parameter area
// installs it while the library loads, so every container an archive reads
// goes through it.
using VParamContainerSerializer = int (*)(VTypedObject* object, VArchive& ar);
OSTBASE_API void VArchiveSetParamContainerSerializer(VParamContainerSerializer serialize);
