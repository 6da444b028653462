/*
 * Serves the members of one zip archive on the host's disk as read-only streams. SetDataDirectory
 * has to succeed first: it copies the archive's directory into a table of names, sizes and
 * directory positions, then closes the archive. Exists and Open search only that table. Open then
 * opens the archive anew for each stream and jumps to the stored position, so streams share no
 * file handle or read position. Each stream owns its reader and carries the running checksum of
 * its member from read to read.
 */
#include "ostbase71/filesys/zip/VZipFileStreamManager.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/filesys/zip/VZipScramble.h"
#include "filesys/zip/VZipNames.h"
#include "filesys/zip/VZipReader.h"
#include "filesys/zip/VZipScrambleInternal.h"

#include "platform/Files.h"

#include <unzip.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace {

// A host file as the zip reader's byte source; destroying it closes the file.
class HostFileByteSource : public VZipByteSource {
 public:
  explicit HostFileByteSource(FILE* file) : m_pFile(file) {}
  ~HostFileByteSource() override { std::fclose(m_pFile); }
  HostFileByteSource(const HostFileByteSource&) = delete;
  HostFileByteSource& operator=(const HostFileByteSource&) = delete;

  long GetSize() override {
    long pos = std::ftell(m_pFile);
    // Measuring moves the file position, so it is put back for the reads that follow.
    if (pos < 0 || std::fseek(m_pFile, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(m_pFile);
    if (std::fseek(m_pFile, pos, SEEK_SET) != 0) return -1;
    return size;
  }
  unsigned long Read(void* buffer, unsigned long size) override {
    return std::fread(buffer, 1, size, m_pFile);
  }
  long Tell() override { return std::ftell(m_pFile); }
  long Seek(long offset, int origin) override {
    return std::fseek(m_pFile, offset, origin) == 0 ? 0 : -1;
  }

 private:
  FILE* m_pFile;
};

// Opens the archive at path, unscrambling it when the path ends with ".o".
// With checkEnd the archive must end with a whole end record. Null on failure.
// archiveSize, when given, receives the archive's size in bytes.
VZipReader* OpenArchive(const char* path, bool checkEnd, long* archiveSize = nullptr) {
  if (!path || !*path) return nullptr;
  // The archive path is a path of the platform's file layer (either
  // separator, any case, "C:" for the host's root); the host's file functions
  // need the host's spelling.
  std::string hostPath;
  if (!platform::ResolveHostPath(path, &hostPath)) return nullptr;
  FILE* file = std::fopen(hostPath.c_str(), "rb");
  if (!file) return nullptr;
  VZipScrambling scrambling{VZipIsScrambledName(path), 0};
  if (scrambling.scrambled) scrambling.key = Ostbase_GetZipScrambleKey();
  // The source takes over the FILE and then moves into the reader, which is why nothing here calls
  // fclose.
  auto source = std::make_unique<HostFileByteSource>(file);
  // Has to come before the move below, which leaves source empty.
  if (archiveSize) *archiveSize = source->GetSize();
  return VZipOpenReader(std::move(source), scrambling, checkEnd);
}

// The stream's handle is a zip reader (VZipReader.h).
VZipReader* StreamReaderOf(void* handle) {
  return static_cast<VZipReader*>(handle);
}

}  // namespace

VZipFileStreamManager::VZipFileStreamManager() : m_iNumEntries(0), m_pEntries(nullptr) {
  m_szArchivePath[0] = '\0';
}

VZipFileStreamManager::~VZipFileStreamManager() {
  FreeEntries();
}

// The count is cleared along with the table, so the lookup loops never index a null pointer.
void VZipFileStreamManager::FreeEntries() {
  delete[] m_pEntries;
  m_pEntries = nullptr;
  m_iNumEntries = 0;
}

const char* VZipFileStreamManager::GetName() {
  return "VZipFileStreamManager";
}

int VZipFileStreamManager::GetNumDataDirectories() {
  return 1;
}

const char* VZipFileStreamManager::GetDataDirectory(int index) {
  return index == 0 ? m_szArchivePath : nullptr;
}

IVFileOutStream* VZipFileStreamManager::Create(const char*, int) {
  return nullptr;
}

bool VZipFileStreamManager::SetDataDirectory(int index, const char* path) {
  // A wrong index leaves the current archive in place. Past this point the old table is gone, and
  // a path that cannot be opened leaves the manager empty.
  if (index != 0) return false;
  FreeEntries();
  m_szArchivePath[0] = '\0';

  VZipReader* reader = OpenArchive(path, true);
  if (!reader) return false;
  void* zip = VZipDirectoryOf(reader);

  bool ok = false;
  unz_global_info global;
  if (unzGetGlobalInfo(zip, &global) == UNZ_OK) {
    ok = true;
    // The count comes from the archive: a damaged one may claim far more
    // members than it holds. Walk the directory first, so the table never
    // outgrows the records that are really there.
    uLong count = 0;
    if (global.number_entry > 0) {
      // The opened directory already stands on its first member, so counting starts at 1. If the
      // archive claims 1000 members but holds 3, the walk fails after the third and the table gets
      // 3 entries.
      count = 1;
      while (count < global.number_entry && unzGoToNextFile(zip) == UNZ_OK) ++count;
      // The walk has moved the directory to its last member; the loop below needs it at the first
      // again.
      if (unzGoToFirstFile(zip) != UNZ_OK) count = 0;
    }
    // An entry whose record cannot be read keeps its initial state; Exists and Open pass over
    // entries with an empty name.
    m_pEntries = count > 0 ? new (std::nothrow) Entry[count]() : nullptr;
    if (count > 0 && !m_pEntries) {
      ok = false;
    } else {
      m_iNumEntries = static_cast<int32_t>(count);
      for (uLong i = 0; i < count; ++i) {
        Entry& e = m_pEntries[i];
        unz_file_info info;
        char name[V_MAX_PATH] = {};
        // unzip writes no terminator when a name fills the buffer, so the last byte is held back
        // for it.
        if (unzGetCurrentFileInfo(zip, &info, name, V_MAX_PATH - 1, nullptr, 0, nullptr, 0) ==
            UNZ_OK) {
          name[V_MAX_PATH - 1] = '\0';
          unz_file_pos pos;
          if (unzGetFilePos(zip, &pos) == UNZ_OK) {
            e.m_iDirPos = static_cast<int32_t>(pos.pos_in_zip_directory);
            e.m_iEntryNum = static_cast<int32_t>(pos.num_of_file);
          }
          e.m_iSize = static_cast<int32_t>(info.uncompressed_size);
          // The lookups compare with this converted spelling, not with the one stored in the
          // archive.
          VZipNameToEngine(name);
          std::memcpy(e.m_szName, name, sizeof(e.m_szName));
        }
        if (unzGoToNextFile(zip) != UNZ_OK) break;
      }
    }
  }
  VZipCloseReader(reader);
  // Open reads the archive again from this path, so the file must stay in place and unchanged
  // while the table is in use.
  vstrncpy(m_szArchivePath, path, sizeof(m_szArchivePath));
  return ok;
}

int VZipFileStreamManager::Exists(const char* name) {
  if (!name) return 0;
  for (int32_t i = 0; i < m_iNumEntries; ++i) {
    if (m_pEntries[i].m_szName[0] && vstricmp(m_pEntries[i].m_szName, name) == 0) return 1;
  }
  return 0;
}

IVFileInStream* VZipFileStreamManager::Open(const char* name) {
  if (!name) return nullptr;
  const Entry* entry = nullptr;
  for (int32_t i = 0; i < m_iNumEntries; ++i) {
    // When names repeat, the first one in directory order wins.
    if (m_pEntries[i].m_szName[0] && vstricmp(m_pEntries[i].m_szName, name) == 0) {
      entry = &m_pEntries[i];
      break;
    }
  }
  if (!entry) return nullptr;

  long archiveSize = -1;
  // The end record was already checked when the table was built, so it is not checked again for
  // each stream.
  VZipReader* reader = OpenArchive(m_szArchivePath, false, &archiveSize);
  if (!reader) return nullptr;
  // The stream owns the reader from here on, so the failure path below releases only the stream.
  auto* stream = new VZipFileInStream(reader, entry->m_iSize, entry->m_szName);
  unz_file_pos pos;
  // The table holds positions as signed 32-bit values. Going through uint32_t restores large ones:
  // 3000000000 is stored as -1294967296 and comes back as 3000000000, where a direct widening
  // could extend the sign.
  pos.pos_in_zip_directory = static_cast<uint32_t>(entry->m_iDirPos);
  pos.num_of_file = static_cast<uint32_t>(entry->m_iEntryNum);
  if (unzGoToFilePos(VZipDirectoryOf(reader), &pos) != UNZ_OK ||
      VZipOpenMember(reader, archiveSize, &stream->m_iExpectedCrc) < 0) {
    // Streams start without references: one release deletes it, and its
    // destructor closes the handle.
    stream->Release();
    return nullptr;
  }
  return stream;
}

VZipFileInStream::VZipFileInStream(void* handle, int size, const char* name)
    : m_pHandle(handle), m_iSize(size), m_bError(false), m_iCrc(0), m_iExpectedCrc(0) {
  vstrncpy(m_szFileName, name, sizeof(m_szFileName));
}

VZipFileInStream::~VZipFileInStream() {
  CloseHandle();
}

void VZipFileInStream::CloseHandle() {
  // The destructor comes here again after Close, and the cleared handle keeps the reader from
  // being closed twice.
  if (!m_pHandle) return;
  VZipCloseReader(StreamReaderOf(m_pHandle));
  m_pHandle = nullptr;
  m_bEOF = true;
}

// Deletes the stream whatever references it has; the caller must not use or release it afterwards.
void VZipFileInStream::Close() {
  CloseHandle();
  delete this;
}

int VZipFileInStream::Read(void* buffer, int size) {
  if (!m_pHandle || !buffer || size <= 0) return 0;
  int n = VZipReadMember(StreamReaderOf(m_pHandle), buffer, static_cast<unsigned>(size), &m_iCrc,
                         m_iExpectedCrc, &m_bError);
  // A damaged member ends the stream, so that read loops stop.
  if (m_bError) {
    m_bEOF = true;
  } else if (n < size) {
    // Only a short read checks for the end. Reading exactly the last 10 bytes with size 10 leaves
    // the flag alone, and the next read returns 0 and sets it.
    m_bEOF = VZipMemberAtEnd(StreamReaderOf(m_pHandle));
  }
  return n;
}

// Members can only be read forwards, so a seek ahead reads and drops bytes, and a seek back
// restarts the member first. In a member of 10000 bytes at position 9500, SetPos(1000, 2) gives
// target 9000: it restarts and skips 4096, 4096 and 808 bytes. A negative target stops at the
// start and returns 1.
int VZipFileInStream::SetPos(int offset, int origin) {
  if (!m_pHandle) return 0;
  VZipReader* reader = StreamReaderOf(m_pHandle);
  int64_t current = VZipMemberPos(reader);
  int64_t target;
  switch (origin) {
    case 0:
      target = offset;
      break;
    case 1:
      target = current + offset;
      break;
    case 2:
      target = static_cast<int64_t>(m_iSize) - offset;
      break;
    default:
      return 0;
  }
  if (target < current) {
    if (!VZipRestartMember(reader)) {
      m_bEOF = true;
      return 0;
    }
    // The checksum runs from the member's first byte, so it starts over with the data.
    m_iCrc = 0;
    m_bError = false;
    current = 0;
  }
  char scratch[4096];
  while (current < target) {
    int64_t left = target - current;
    int chunk = left > static_cast<int64_t>(sizeof(scratch)) ? static_cast<int>(sizeof(scratch))
                                                             : static_cast<int>(left);
    // Skipped bytes go through the same call as real reads, because the checksum has to cover them
    // too.
    int n = VZipReadMember(reader, scratch, static_cast<unsigned>(chunk), &m_iCrc, m_iExpectedCrc,
                           &m_bError);
    // The member ended or failed before the target; the stream stays where the data stopped.
    if (n < chunk) {
      m_bEOF = m_bError || VZipMemberAtEnd(reader);
      return 0;
    }
    current += n;
  }
  // Set afresh after each completed seek, so going back from the end clears the flag.
  m_bEOF = m_bError || VZipMemberAtEnd(reader);
  return 1;
}

int VZipFileInStream::GetPos() {
  return m_pHandle ? static_cast<int>(VZipMemberPos(StreamReaderOf(m_pHandle))) : 0;
}

bool VZipFileInStream::HasReadError() {
  return m_bError;
}

int VZipFileInStream::GetSize() {
  // The uncompressed size from the archive's directory, taken from the table when the stream was
  // opened.
  return m_iSize;
}

const char* VZipFileInStream::GetFileName() {
  return m_szFileName;
}
