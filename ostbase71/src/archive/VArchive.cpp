#include "ostbase71/archive/VArchive.h"

#include "ostbase71/core/OstbaseMemory.h"
#include "ostbase71/core/VType.h"
#include "ostbase71/messaging/VSenderReceiver.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostbase71/streams/IVFileStream.h"

#include "archive/VArchiveObjectTables.h"

#include <bit>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "the archive copies values in the stream's little-endian order");

namespace {

constexpr unsigned kMinBufferSize = 16;
constexpr uint32_t kNewClassTag = 0xFFFFFFFFu;
constexpr uint32_t kClassIndexBit = 0x80000000u;
constexpr uint32_t kMaxIndex = 0x7FFFFFFFu;
constexpr unsigned kMaxClassNameLength = 64;  // names of this length or more are refused
// Object references read or written inside each other's Serialize, null and
// back-references included. A damaged stream could nest new objects until the
// stack overflows, so the limit must fit a worker thread's small stack: a
// chain at the limit takes about 90 KB of stack in the sanitizer build,
// roughly a third of a 256 KB stack, leaving room for classes whose Serialize
// takes more than the smallest. Writing refuses what reading would, so a
// graph that can be written can be read back.
constexpr int kMaxNestingDepth = 256;
// Strings longer than what is buffered are collected in pieces of this size,
// so a damaged length never allocates much more than the stream delivers.
constexpr unsigned kStringChunk = 64 * 1024;

// Counts the object references being read or written inside each other.
class NestingGuard {
 public:
  explicit NestingGuard(int& depth) : m_depth(depth) { ++m_depth; }
  ~NestingGuard() { --m_depth; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int& m_depth;
};

// The load list keeps an entry's kind in the low bit of its address.
static_assert(alignof(VType) >= 2 && alignof(VTypedObject) >= 2);

}  // namespace

// The archive's tables. Entry i of the load list is what got index i while
// reading; its kind tells a class record from an object, so that a damaged
// index naming the wrong kind is refused instead of followed. The store table
// gives what was written its index.
struct VArchiveTables {
  varchive::LoadList loadList;
  varchive::StoreTable store;
  // The class written last, with its index, and the class tag read last,
  // with its record: objects of one class in a row are the common case, and
  // they skip the tables for their class.
  const VType* lastWrittenClass = nullptr;
  uint32_t lastWrittenClassIndex = 0;
  uint32_t lastReadClassTag = 0;  // never a class tag: none read yet
  VType* lastReadClass = nullptr;
  std::vector<void (*)(VArchive&)> closeCallbacks;

  void Store(const void* key, uint32_t index) {
    store.Set(key, index);
    if (key == lastWrittenClass) lastWrittenClassIndex = index;
  }
};

VArchiveException::VArchiveException(int code, const char* name)
    : m_iCode(code), m_sArchiveName(name) {}
VArchiveException::VArchiveException(const VArchiveException& other)
    : m_iCode(other.m_iCode), m_sArchiveName(other.m_sArchiveName) {}
VArchiveException& VArchiveException::operator=(const VArchiveException& other) {
  m_iCode = other.m_iCode;
  m_sArchiveName = other.m_sArchiveName;
  return *this;
}
VArchiveException::~VArchiveException() {}
int VArchiveException::GetErrorMessage(char*, unsigned, unsigned*) {
  return 0;
}

VMemoryException::~VMemoryException() {}
VNotSupportedException::~VNotSupportedException() {}

void VThrowArchiveException(int code, const char* name) {
  throw VArchiveException(code, name);
}
void VThrowMemoryException() {
  throw VMemoryException();
}
void VThrowNotSupportedException() {
  throw VNotSupportedException();
}

namespace {
VParamContainerSerializer g_pSerializeParamContainer = nullptr;
}  // namespace

void VArchiveSetParamContainerSerializer(VParamContainerSerializer serialize) {
  g_pSerializeParamContainer = serialize;
}

VArchive::VArchive(const char* name, IVFileInStream* in, VTypeManager* types, int bufferSize)
    : m_pIn(in), m_pOut(nullptr) {
  Init(name, types, bufferSize);
  // The buffer starts empty: the first read fills it.
  m_pCur = m_pEnd;
}

VArchive::VArchive(const char* name, IVFileOutStream* out, VTypeManager* types, int bufferSize)
    : m_pIn(nullptr), m_pOut(out) {
  Init(name, types, bufferSize);
  m_pCur = m_pStart;
}

void VArchive::Init(const char* name, VTypeManager* types, int bufferSize) {
  m_pszName = nullptr;
  if (name) {
    size_t n = std::strlen(name) + 1;
    m_pszName = static_cast<char*>(std::malloc(n));
    if (m_pszName) std::memcpy(m_pszName, name, n);
  }
  m_uObjectVersion = 0xFFFFFFFFu;
  m_uBufferSize = bufferSize < static_cast<int>(kMinBufferSize) ? kMinBufferSize
                                                                : static_cast<unsigned>(bufferSize);
  m_pStart = new char[m_uBufferSize];
  m_pEnd = m_pStart + m_uBufferSize;
  m_pCur = m_pStart;
  m_uNextIndex = 1;
  m_pTypeManager = types;
  m_pTables = new VArchiveTables;
  m_bRecurseNodes = false;
  m_bWriteFailed = false;
  m_iLoadingVersion = 1;
  m_iReadDepth = 0;
}

VArchive::~VArchive() {
  // Bytes still buffered are written, so an archive destroyed without Close
  // loses nothing; the result of the write cannot be reported from here.
  if (m_pOut && m_pStart && m_pCur > m_pStart) {
    WriteToStream(m_pStart, static_cast<unsigned>(m_pCur - m_pStart));
  }
  // Callbacks that neither Close nor Abort ran: what they free (the
  // parameter descriptions read) lives as long as the archive, and an entry
  // left behind would carry an address a later archive may get.
  RunCloseCallbacks();
  delete[] m_pStart;
  delete m_pTables;
  std::free(m_pszName);
}

int VArchive::Close() {
  if (!m_pIn && !m_pOut) return m_bWriteFailed ? 0 : 1;
  if (m_pOut && m_pStart && m_pCur > m_pStart) {
    WriteToStream(m_pStart, static_cast<unsigned>(m_pCur - m_pStart));
  }
  FlushStream();
  m_pCur = m_pStart;
  if (m_pIn) m_pEnd = m_pStart;  // nothing unread is left to deliver
  RunCloseCallbacks();
  m_pIn = nullptr;
  m_pOut = nullptr;
  return m_bWriteFailed ? 0 : 1;
}

int VArchive::Flush() {
  if (m_pOut && m_pStart) {
    if (m_pCur > m_pStart) WriteToStream(m_pStart, static_cast<unsigned>(m_pCur - m_pStart));
    m_pCur = m_pStart;
    FlushStream();
  }
  return m_bWriteFailed ? 0 : 1;
}

void VArchive::FlushStream() {
  // A stream that buffers takes every byte; what it could not write shows
  // only when it is flushed.
  if (!m_pOut) return;
  m_pOut->Flush();
  if (m_pOut->m_bWriteFailed) m_bWriteFailed = true;
}

void VArchive::Abort() {
  delete[] m_pStart;
  m_pStart = m_pCur = m_pEnd = nullptr;
  // What the callbacks free must not outlive an archive given up on either.
  RunCloseCallbacks();
}

void VArchive::RunCloseCallbacks() {
  // A callback may register further callbacks; they run too, in order.
  std::vector<void (*)(VArchive&)>& callbacks = m_pTables->closeCallbacks;
  for (size_t i = 0; i < callbacks.size(); ++i) callbacks[i](*this);
  callbacks.clear();
}

void VArchive::RegisterCloseCallback(void (*fn)(VArchive&)) {
  if (!fn) return;
  for (auto* registered : m_pTables->closeCallbacks) {
    if (registered == fn) return;
  }
  m_pTables->closeCallbacks.push_back(fn);
}

void VArchive::Throw(int code) const {
  VThrowArchiveException(code, m_pszName);
}

uint32_t VArchive::TakeIndex() {
  if (m_uNextIndex > kMaxIndex) Throw(VArchiveException::Generic);
  return m_uNextIndex++;
}

void VArchive::WriteToStream(const char* data, unsigned n) {
  while (n > 0) {
    int chunk = n > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(n);
    int written = m_pOut->Write(data, chunk);
    if (written != chunk) {
      // The stream took less than asked: the rest cannot follow in order.
      m_bWriteFailed = true;
      return;
    }
    data += chunk;
    n -= static_cast<unsigned>(chunk);
  }
}

unsigned VArchive::ReadFromStream(char* data, unsigned n) {
  unsigned total = 0;
  while (total < n) {
    unsigned left = n - total;
    int chunk = left > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(left);
    int got = m_pIn->Read(data + total, chunk);
    // A stream may deliver less than asked before its end (one that hands
    // out data in pieces); it is asked again until it gives nothing.
    if (got <= 0) break;
    // A stream never delivers more than asked; a faulty one is held to it.
    total += got > chunk ? static_cast<unsigned>(chunk) : static_cast<unsigned>(got);
  }
  return total;
}

void VArchive::Write(const void* data, unsigned n) {
  if (!m_pOut || !m_pStart || n == 0) return;
  if (n <= static_cast<size_t>(m_pEnd - m_pCur)) {
    std::memcpy(m_pCur, data, n);
    m_pCur += n;
    return;
  }
  if (m_pCur > m_pStart) WriteToStream(m_pStart, static_cast<unsigned>(m_pCur - m_pStart));
  m_pCur = m_pStart;
  WriteToStream(static_cast<const char*>(data), n);
}

unsigned VArchive::Read(void* data, unsigned n) {
  if (!m_pIn || !m_pStart) return 0;
  unsigned buffered = static_cast<unsigned>(m_pEnd - m_pCur);
  if (n <= buffered) {
    std::memcpy(data, m_pCur, n);
    m_pCur += n;
    return n;
  }
  std::memcpy(data, m_pCur, buffered);
  m_pCur = m_pEnd;
  unsigned got = ReadFromStream(static_cast<char*>(data) + buffered, n - buffered);
  FillBuffer(m_uBufferSize);
  return buffered + got;
}

void VArchive::FillBuffer(unsigned n) {
  if (!m_pIn || !m_pStart) return;
  char* limit = m_pStart + m_uBufferSize;
  // Nothing to move and no room to read into.
  if (m_pCur <= m_pStart && m_pEnd >= limit) return;
  size_t unread = static_cast<size_t>(m_pEnd - m_pCur);
  if (unread > 0 && m_pCur != m_pStart) std::memmove(m_pStart, m_pCur, unread);
  m_pCur = m_pStart;
  m_pEnd = m_pStart + unread;
  // n counts the bytes missing beyond the unread ones, so only what this call
  // adds is held against it; a stream that delivers in small pieces is asked
  // again until they are there.
  unsigned filled = static_cast<unsigned>(unread);
  unsigned added = 0;
  while (filled < m_uBufferSize) {
    int room = static_cast<int>(m_uBufferSize - filled);
    int got = m_pIn->Read(m_pStart + filled, room);
    if (got <= 0) break;
    unsigned delivered = got > room ? static_cast<unsigned>(room) : static_cast<unsigned>(got);
    filled += delivered;
    added += delivered;
    if (added >= n) break;
  }
  m_pEnd = m_pStart + filled;
}

VArchive& VArchive::PutSlow(const void* v, int k) {
  if (!m_pOut || !m_pStart) return *this;
  if (m_pCur > m_pStart) WriteToStream(m_pStart, static_cast<unsigned>(m_pCur - m_pStart));
  m_pCur = m_pStart;
  std::memcpy(m_pCur, v, static_cast<size_t>(k));
  m_pCur += k;
  return *this;
}

void VArchive::GetSlow(void* v, int k) {
  if (!m_pIn || !m_pStart) Throw(VArchiveException::EndOfFile);
  unsigned buffered = static_cast<unsigned>(m_pEnd - m_pCur);
  FillBuffer(static_cast<unsigned>(k) - buffered);
  // Past the end of the stream: refuse instead of handing out stale bytes.
  if (m_pEnd - m_pCur < k) Throw(VArchiveException::EndOfFile);
  std::memcpy(v, m_pCur, static_cast<size_t>(k));
  m_pCur += k;
}

void VArchive::ReadExact(char* data, unsigned n) {
  if (Read(data, n) != n) Throw(VArchiveException::EndOfFile);
}

VArchive& VArchive::operator<<(const char* text) {
  if (!text) return Put4(0xFFFFFFFFu);
  size_t n = std::strlen(text);
  if (n > static_cast<size_t>(INT32_MAX)) Throw(VArchiveException::Generic);
  Put4(static_cast<uint32_t>(n));
  Write(text, static_cast<unsigned>(n));
  return *this;
}

namespace {

// A block of n + 1 bytes from OstbaseAlloc for a string read. Its size is an
// int, so the longest length a stream may hold (0x7FFFFFFF) cannot get one.
char* NewStringBlock(unsigned n) {
  if (n >= static_cast<unsigned>(INT_MAX)) VThrowMemoryException();
  char* text = static_cast<char*>(OstbaseAlloc(static_cast<int>(n + 1)));
  if (!text) VThrowMemoryException();
  return text;
}

}  // namespace

char* VArchive::ReadString() {
  int32_t stored = static_cast<int32_t>(Get4());
  if (stored < 0) return nullptr;
  unsigned n = static_cast<unsigned>(stored);
  unsigned buffered = m_pIn && m_pStart ? static_cast<unsigned>(m_pEnd - m_pCur) : 0;
  if (n > buffered) {
    // Collect the text as the stream delivers it: the stored length alone
    // decides nothing about how much is allocated.
    std::string collected;
    while (collected.size() < n) {
      unsigned chunk = n - static_cast<unsigned>(collected.size());
      if (chunk > kStringChunk) chunk = kStringChunk;
      size_t at = collected.size();
      collected.resize(at + chunk);
      ReadExact(&collected[at], chunk);
    }
    char* text = NewStringBlock(n);
    std::memcpy(text, collected.data(), n);
    text[n] = '\0';
    return text;
  }
  char* text = NewStringBlock(n);
  std::memcpy(text, m_pCur, n);
  m_pCur += n;
  text[n] = '\0';
  return text;
}

VArchive& VArchive::operator>>(char*& text) {
  text = ReadString();
  return *this;
}

VArchive& VArchive::operator>>(const char*& text) {
  text = ReadString();
  return *this;
}

void VArchive::StoreType(VType* t) {
  Put2(t->m_wSchema);
  size_t n = std::strlen(t->m_lpszClassName);
  Put2(static_cast<uint16_t>(n));
  Write(t->m_lpszClassName, static_cast<unsigned>(n));
}

void VArchive::WriteClass(const VType* t) {
  // A record without name (IsBad) cannot be found again either.
  if (t->m_wSchema == 0xFFFF || t->IsBad()) VThrowNotSupportedException();
  VArchiveTables& tables = *m_pTables;
  if (t != tables.lastWrittenClass) {
    size_t slot = 0;
    uint32_t index = tables.store.Find(t, &slot);
    if (index == 0) {
      Put4(kNewClassTag);
      StoreType(const_cast<VType*>(t));
      index = TakeIndex();
      tables.store.EnterAt(slot, t, index);
      tables.lastWrittenClass = t;
      tables.lastWrittenClassIndex = index;
      return;
    }
    tables.lastWrittenClass = t;
    tables.lastWrittenClassIndex = index;
  }
  Put4(kClassIndexBit | tables.lastWrittenClassIndex);
}

VType* VArchive::Load(unsigned* schema) {
  uint16_t storedSchema = Get2();
  if (schema) *schema = storedSchema;
  uint16_t n = Get2();
  if (n >= kMaxClassNameLength) return nullptr;
  char name[kMaxClassNameLength];
  if (Read(name, n) != n) return nullptr;
  // A zero byte would make a different, shorter name match.
  if (std::memchr(name, 0, n) != nullptr) return nullptr;
  name[n] = '\0';
  if (!m_pTypeManager) return nullptr;
  return m_pTypeManager->GetType(name);
}

VType* VArchive::ReadClass(const VType* wanted, unsigned* schema, unsigned long* tag) {
  if (wanted && wanted->m_wSchema == 0xFFFF) VThrowNotSupportedException();
  uint32_t t = Get4();
  if ((t & kClassIndexBit) == 0) {
    // An object reference where only a class tag may stand.
    if (!tag) Throw(VArchiveException::BadIndex);
    *tag = t;
    if (schema) *schema = 0xFFFFFFFFu;
    return nullptr;
  }
  VType* record = nullptr;
  unsigned recordSchema = 0;
  if (t == kNewClassTag) {
    unsigned stored = 0;
    record = Load(&stored);
    if (!record) Throw(VArchiveException::BadClass);
    if (stored != record->m_wSchema) Throw(VArchiveException::BadSchema);
    const uint32_t index = TakeIndex();
    m_pTables->loadList.AppendClass(record);
    m_pTables->lastReadClassTag = kClassIndexBit | index;
    m_pTables->lastReadClass = record;
    recordSchema = stored;
  } else {
    VArchiveTables& tables = *m_pTables;
    if (t != tables.lastReadClassTag) {
      uint32_t index = t & ~kClassIndexBit;
      if (index == 0 || index >= tables.loadList.Size() || !tables.loadList.IsClass(index)) {
        Throw(VArchiveException::BadIndex);
      }
      tables.lastReadClassTag = t;
      tables.lastReadClass = static_cast<VType*>(tables.loadList.Get(index));
    }
    record = tables.lastReadClass;
    recordSchema = record->m_wSchema;
  }
  if (wanted && record != wanted && !record->IsDerivedFrom(wanted)) {
    Throw(VArchiveException::BadClass);
  }
  if (schema) *schema = recordSchema;
  if (tag) *tag = t;
  return record;
}

void VArchive::SerializeClass(const VType* t) {
  if (IsSaving()) {
    WriteClass(t);
  } else if (IsLoading()) {
    ReadClass(t, nullptr, nullptr);
  }
}

void VArchive::WriteObject(const VTypedObject* object) {
  // An archive only reads or only writes, so the read depth counts writes too.
  NestingGuard guard(m_iReadDepth);
  if (m_iReadDepth > kMaxNestingDepth) Throw(VArchiveException::Generic);
  if (!object) {
    Put4(0);
    return;
  }
  VTypedObject* obj = const_cast<VTypedObject*>(object);
  varchive::StoreTable& store = m_pTables->store;
  size_t slot = 0;
  if (const uint32_t index = store.Find(obj, &slot)) {
    Put4(index);
    return;
  }
  const size_t count = store.Count();
  WriteClass(obj->GetTypeId());
  const uint32_t index = TakeIndex();
  // A class written for the first time took an entry, which may have moved
  // the object's slot; then the object is entered anew.
  if (store.Count() == count) {
    store.EnterAt(slot, obj, index);
  } else {
    store.Set(obj, index);
  }
  obj->SetBusySerializing(1);
  obj->Serialize(*this);
  obj->SetBusySerializing(0);
}

VTypedObject* VArchive::ReadObject(const VType* wanted) {
  NestingGuard guard(m_iReadDepth);
  if (m_iReadDepth > kMaxNestingDepth) Throw(VArchiveException::Generic);
  unsigned schema = 0;
  unsigned long tag = 0;
  VType* record = ReadClass(wanted, &schema, &tag);
  VArchiveTables& tables = *m_pTables;
  if (!record) {
    if (tag >= tables.loadList.Size() || !tables.loadList.IsObject(tag)) {
      Throw(VArchiveException::BadIndex);
    }
    auto* entry = static_cast<VTypedObject*>(tables.loadList.Get(tag));
    if (!entry || !wanted || entry->IsOfType(wanted)) return entry;
    Throw(VArchiveException::BadClass);
  }
  VTypedObject* object = record->CreateInstance();
  if (!object) VThrowMemoryException();
  const size_t entry = tables.loadList.Size();
  try {
    TakeIndex();
    tables.loadList.AppendObject(object);
    if (wanted && !object->IsOfType(wanted)) Throw(VArchiveException::BadClass);
    object->SetBusySerializing(1);
    if (!g_pSerializeParamContainer || !g_pSerializeParamContainer(object, *this)) {
      object->Serialize(*this);
    }
  } catch (...) {
    DiscardUnfinished(object, entry);
    throw;
  }
  object->SetBusySerializing(0);
  return object;
}

void VArchive::DiscardUnfinished(VTypedObject* object, size_t entry) {
  // The objects read inside the unfinished one's Serialize may belong to it
  // and go with it, so none of them can be handed out again.
  if (entry < m_pTables->loadList.Size()) m_pTables->loadList.ForgetObjectsFrom(entry);
  // Nobody else has the object, unless it is counted and its Serialize gave
  // a reference away: then the holder releases it.
  if (object->IsOfType(VRefTarget::GetClassTypeId()) &&
      static_cast<VRefTarget*>(object)->GetRefCount() > 0) {
    return;
  }
  delete object;
}

void VArchive::MapObject(const VTypedObject* object) {
  if (!object) return;
  if (IsSaving()) {
    m_pTables->Store(object, TakeIndex());
  } else if (IsLoading()) {
    TakeIndex();
    m_pTables->loadList.AppendObject(object);
  }
}

VArchive& operator<<(VArchive& ar, const VTypedObject* object) {
  ar.WriteObject(object);
  return ar;
}
