#include "ostbase71/filesys/zip/VZipFileStreamManager.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "filesys/zip/VZipEndRecord.h"
#include "filesys/zip/VZipNames.h"
#include "ostbase71/filesys/zip/VZipScramble.h"

#include "platform/Files.h"

#include <unzip.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// The C runtime read of minizip's stdio file functions, wrapped by ScrambledRead.
read_file_func g_plainRead = nullptr;

// Reads through the stdio functions and undoes the scramble. The key travels
// in the opaque pointer of the function table, so it is fixed per open archive.
uLong ZCALLBACK ScrambledRead(voidpf opaque, voidpf stream, void* buf, uLong size) {
  uLong n = g_plainRead(opaque, stream, buf, size);
  VZipScrambleWithKey(buf, n, static_cast<unsigned char>(reinterpret_cast<uintptr_t>(opaque)));
  return n;
}

// Whether the archive at the host path ends with a whole end record
// (VZipEndRecord.h); the reader itself opens archives whose end is cut off.
bool HasWholeEndRecord(const char* host, bool scrambled) {
  FILE* f = std::fopen(host, "rb");
  if (!f) return false;
  bool ok = false;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    if (size >= 22) {
      long length = size < static_cast<long>(V_ZIP_END_RECORD_TAIL)
                        ? size
                        : static_cast<long>(V_ZIP_END_RECORD_TAIL);
      std::vector<unsigned char> tail(static_cast<size_t>(length));
      if (std::fseek(f, size - length, SEEK_SET) == 0 &&
          std::fread(tail.data(), 1, tail.size(), f) == tail.size()) {
        if (scrambled) VZipScrambleWithKey(tail.data(), tail.size(), Ostbase_GetZipScrambleKey());
        ok = VZipHasWholeEndRecord(tail.data(), tail.size());
      }
    }
  }
  std::fclose(f);
  return ok;
}

// Opens the archive at path: through a read that undoes the scramble when the
// path ends with ".o", as a plain zip archive otherwise. With checkEnd the
// archive must end with a whole end record. Null on failure.
unzFile OpenArchive(const char* path, bool checkEnd) {
  if (!path || !*path) return nullptr;
  // The archive path is a path of the platform's file layer (either
  // separator, any case, "C:" for the host's root); the reader's stdio
  // functions need the host's spelling.
  std::string hostPath;
  if (!platform::ResolveHostPath(path, &hostPath)) return nullptr;
  const char* host = hostPath.c_str();
  bool scrambled = VZipIsScrambledName(path);
  if (checkEnd && !HasWholeEndRecord(host, scrambled)) return nullptr;
  if (!scrambled) return unzOpen(host);
  zlib_filefunc_def functions;
  fill_fopen_filefunc(&functions);
  g_plainRead = functions.zread_file;
  functions.zread_file = ScrambledRead;
  functions.opaque = reinterpret_cast<voidpf>(static_cast<uintptr_t>(Ostbase_GetZipScrambleKey()));
  return unzOpen2(host, &functions);
}

}  // namespace

VZipFileStreamManager::VZipFileStreamManager() : m_iNumEntries(0), m_pEntries(nullptr) {
  m_szArchivePath[0] = '\0';
}

VZipFileStreamManager::~VZipFileStreamManager() {
  FreeEntries();
}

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
  if (index != 0) return false;
  FreeEntries();
  m_szArchivePath[0] = '\0';

  unzFile zip = OpenArchive(path, true);
  if (!zip) return false;

  bool ok = false;
  unz_global_info global;
  if (unzGetGlobalInfo(zip, &global) == UNZ_OK) {
    ok = true;
    // The count comes from the archive: a damaged one may claim far more
    // members than it holds. Walk the directory first, so the table never
    // outgrows the records that are really there.
    uLong count = 0;
    if (global.number_entry > 0) {
      count = 1;
      while (count < global.number_entry && unzGoToNextFile(zip) == UNZ_OK) ++count;
      if (unzGoToFirstFile(zip) != UNZ_OK) count = 0;
    }
    m_pEntries = count > 0 ? new (std::nothrow) Entry[count]() : nullptr;
    if (count > 0 && !m_pEntries) {
      ok = false;
    } else {
      m_iNumEntries = static_cast<int32_t>(count);
      for (uLong i = 0; i < count; ++i) {
        Entry& e = m_pEntries[i];
        unz_file_info info;
        char name[V_MAX_PATH] = {};
        if (unzGetCurrentFileInfo(zip, &info, name, V_MAX_PATH - 1, nullptr, 0, nullptr, 0) ==
            UNZ_OK) {
          name[V_MAX_PATH - 1] = '\0';
          unz_file_pos pos;
          if (unzGetFilePos(zip, &pos) == UNZ_OK) {
            e.m_iDirPos = static_cast<int32_t>(pos.pos_in_zip_directory);
            e.m_iEntryNum = static_cast<int32_t>(pos.num_of_file);
          }
          e.m_iSize = static_cast<int32_t>(info.uncompressed_size);
          VZipNameToEngine(name);
          std::memcpy(e.m_szName, name, sizeof(e.m_szName));
        }
        if (unzGoToNextFile(zip) != UNZ_OK) break;
      }
    }
  }
  unzClose(zip);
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
    if (m_pEntries[i].m_szName[0] && vstricmp(m_pEntries[i].m_szName, name) == 0) {
      entry = &m_pEntries[i];
      break;
    }
  }
  if (!entry) return nullptr;

  unzFile zip = OpenArchive(m_szArchivePath, false);
  if (!zip) return nullptr;
  auto* stream = new VZipFileInStream(zip, entry->m_iSize, entry->m_szName);
  unz_file_pos pos;
  pos.pos_in_zip_directory = static_cast<uint32_t>(entry->m_iDirPos);
  pos.num_of_file = static_cast<uint32_t>(entry->m_iEntryNum);
  if (unzGoToFilePos(zip, &pos) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) {
    // Streams start without references: one release deletes it, and its
    // destructor closes the handle.
    stream->Release();
    return nullptr;
  }
  return stream;
}

VZipFileInStream::VZipFileInStream(void* handle, int size, const char* name)
    : m_pHandle(handle), m_iSize(size) {
  vstrncpy(m_szFileName, name, sizeof(m_szFileName));
}

VZipFileInStream::~VZipFileInStream() {
  CloseHandle();
}

void VZipFileInStream::CloseHandle() {
  if (!m_pHandle) return;
  unzCloseCurrentFile(m_pHandle);
  unzClose(m_pHandle);
  m_pHandle = nullptr;
  m_bEOF = true;
}

void VZipFileInStream::Close() {
  CloseHandle();
  delete this;
}

int VZipFileInStream::Read(void* buffer, int size) {
  if (!m_pHandle || !buffer || size <= 0) return 0;
  int n = unzReadCurrentFile(m_pHandle, buffer, static_cast<unsigned>(size));
  if (n < 0) {
    // The reader's error codes are not byte counts: report nothing read and
    // end the stream, so that read loops stop.
    m_bEOF = true;
    return 0;
  }
  if (n < size) m_bEOF = unzeof(m_pHandle) == 1;
  return n;
}

int VZipFileInStream::SetPos(int offset, int origin) {
  if (!m_pHandle) return 0;
  int64_t current = unztell(m_pHandle);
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
    unzCloseCurrentFile(m_pHandle);
    if (unzOpenCurrentFile(m_pHandle) != UNZ_OK) {
      m_bEOF = true;
      return 0;
    }
    current = 0;
  }
  char scratch[4096];
  while (current < target) {
    int64_t left = target - current;
    int chunk = left > static_cast<int64_t>(sizeof(scratch)) ? static_cast<int>(sizeof(scratch))
                                                             : static_cast<int>(left);
    int n = unzReadCurrentFile(m_pHandle, scratch, static_cast<unsigned>(chunk));
    if (n < chunk) {
      m_bEOF = n < 0 || unzeof(m_pHandle) == 1;
      return 0;
    }
    current += n;
  }
  m_bEOF = unzeof(m_pHandle) == 1;
  return 1;
}

int VZipFileInStream::GetPos() {
  return m_pHandle ? static_cast<int>(unztell(m_pHandle)) : 0;
}

int VZipFileInStream::GetSize() {
  return m_iSize;
}

const char* VZipFileInStream::GetFileName() {
  return m_szFileName;
}
