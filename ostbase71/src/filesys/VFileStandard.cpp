#include "ostbase71/filesys/VFileStandard.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "platform/Files.h"

#include <cerrno>
#include <cstring>

VFileStandard::VFileStandard() : m_pFile(nullptr) {}

VFileStandard::VFileStandard(const char* path, int flags) : m_pFile(nullptr) {
  Open(path, flags);
}

VFileStandard::~VFileStandard() {
  Close();
}

namespace {

// The stream for path opened with the VFILE_* flags (see VFileStandard::Open);
// null when it does not open.
platform::FileHandle* OpenStream(const char* path, int flags) {
  if (!path) return nullptr;
  if ((flags & VFILE_CREATE) && (flags & VFILE_OPEN_ALWAYS)) return nullptr;
  int access = flags & VFILE_ACCESS_MASK;
  if (!(flags & (VFILE_CREATE | VFILE_OPEN_ALWAYS)) && access != VFILE_WRITE) {
    // These modes never create, and the open itself refuses a missing file
    // or a folder.
    if (access == VFILE_READ) return platform::FileOpen(path, "rb", nullptr);
    if (access == VFILE_READWRITE) return platform::FileOpen(path, "r+b", nullptr);
    return nullptr;
  }
  // The existence test looks at this very file on disk. Asking the virtual
  // file system instead would see nothing before it is started (and truncate
  // an existing file) and would write a nested entry into its access log.
  platform::FileStatus status;
  bool exists = platform::GetFileStatus(path, &status) == 0 && !status.isFolder;
  bool create = (flags & VFILE_CREATE) || ((flags & VFILE_OPEN_ALWAYS) && !exists);
  const char* mode;
  if (create) {
    platform::FileHandle* fresh = platform::FileOpen(path, "wb", nullptr);
    if (!fresh) return nullptr;
    platform::FileClose(fresh);
    mode = access == VFILE_READ ? "rb" : access == VFILE_READWRITE ? "w+b" : "wb";
  } else {
    if (!exists) return nullptr;
    if (access == 0) return nullptr;
    mode = access == VFILE_READ ? "rb" : access == VFILE_WRITE ? "ab" : "r+b";
  }
  return platform::FileOpen(path, mode, nullptr);
}

}  // namespace

int VFileStandard::Open(const char* path, int flags) {
  // An open file ends its stream first but stays open for its file system
  // (which counts it once) unless the new opening fails.
  bool wasOpen = m_pFile != nullptr;
  if (m_pFile) {
    platform::FileClose(m_pFile);
    m_pFile = nullptr;
  }
  m_pFile = OpenStream(path, flags);
  if (!m_pFile && wasOpen) NotifyFileClosed();
  return m_pFile ? 1 : 0;
}

long VFileStandard::Read(void* buffer, int size) {
  if (!m_pFile || size <= 0) return 0;
  return static_cast<long>(platform::FileRead(m_pFile, buffer, static_cast<size_t>(size)));
}

int VFileStandard::Write(const void* data, int size) {
  if (!m_pFile) return 0;
  if (size == 0) return 1;
  if (size < 0) return 0;
  return platform::FileWrite(m_pFile, data, static_cast<size_t>(size)) ? 1 : 0;
}

long VFileStandard::GetSize() {
  if (!m_pFile) return 0;
  int64_t pos = platform::FileTell(m_pFile);
  platform::FileSeek(m_pFile, 0, 2);
  int64_t end = platform::FileTell(m_pFile);
  platform::FileSeek(m_pFile, pos, 0);
  return static_cast<long>(end);
}

long VFileStandard::GetPos() {
  if (!m_pFile) return -1;
  return static_cast<long>(platform::FileTell(m_pFile));
}

void VFileStandard::SetPos(long offset, SeekPosition origin) {
  if (m_pFile) platform::FileSeek(m_pFile, offset, static_cast<int>(origin));
}

void VFileStandard::Close() {
  if (!m_pFile) return;
  platform::FileClose(m_pFile);
  m_pFile = nullptr;
  NotifyFileClosed();
}

int VFileStandard::IsOpen() {
  return m_pFile ? 1 : 0;
}

int VFileStandard::Eof() {
  if (!m_pFile) return 1;
  return platform::FileEof(m_pFile) ? 1 : 0;
}

void VFileStandard::Flush() {
  if (m_pFile) platform::FileFlush(m_pFile);
}

void VFileStandard::Rewind() {
  if (m_pFile) platform::FileRewind(m_pFile);
}

int VFileStandard::SetEndOfFile() {
  if (!m_pFile) return 0;
  return platform::FileTruncate(m_pFile) == 0 ? 1 : 0;
}

// ---- VFileFindDataStd ----

VFileFindDataStd::VFileFindDataStd() : m_pFind(nullptr) {}

VFileFindDataStd::~VFileFindDataStd() {
  if (m_pFind) platform::FindClose(m_pFind);
}

int VFileFindDataStd::Init(const char* pattern, int* error) {
  if (m_pFind) {
    platform::FindClose(m_pFind);
    m_pFind = nullptr;
  }
  platform::FindEntry entry;
  int e = 0;
  m_pFind = pattern ? platform::FindFirst(pattern, &entry, &e) : nullptr;
  if (!pattern) e = EINVAL;
  if (error) *error = e;
  if (!m_pFind) return 0;
  SetData(entry);
  return 1;
}

int VFileFindDataStd::Next() {
  if (!m_pFind) return 0;
  platform::FindEntry entry;
  if (!platform::FindNext(m_pFind, &entry)) return 0;
  SetData(entry);
  return 1;
}

void VFileFindDataStd::SetData(const platform::FindEntry& found) {
  const platform::FindEntry* entry = &found;
  m_iSize = entry->size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned int>(entry->size);
  m_iAttrib = 0;
  if (entry->attributes & platform::kFileAttrReadOnly) m_iAttrib |= VFILE_ATTR_READONLY;
  if (entry->attributes & platform::kFileAttrFolder) m_iAttrib |= VFILE_ATTR_SUBDIR;
  // Host names are at most 255 bytes, so the name always fits.
  vstrncpy(m_szName, entry->name.c_str(), sizeof(m_szName));
}
