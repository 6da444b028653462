#include "ostbase71/filesys/zip/VFSZipDir.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/filesys/VFileUtil.h"
#include "ostbase71/filesys/zip/VZipScramble.h"
#include "filesys/VFileSystemManagerState.h"
#include "filesys/zip/VZipIndex.h"
#include "filesys/zip/VZipNames.h"
#include "filesys/zip/VZipReader.h"
#include "platform/TextCase.h"

#include <unzip.h>

#include <climits>
#include <cstring>
#include <memory>

namespace {

// Zip folders are a package type of the file system manager from its start.
const bool g_bZipIsBuiltIn = [] {
  VFileSystemManagerState::BuiltInPackageTypes().push_back(
      {&VFSZipDir::IsValidRootFile, &VFSZipDir::GetValidExtensionCount,
       &VFSZipDir::GetValidExtension, &VFSZipDir::CreateInstance, &VFSZipDir::InitPackageFile,
       &VFSZipDir::AllowNewPackages});
  return true;
}();

}  // namespace

// One zip reader handle on the archive (which owns the archive file it reads
// through), and the member file that reads through it now (null when free).
struct VFSZipDir::HandleEntry {
  VZipReader* handle;
  VFile* user;
};

namespace {

// The handles in VFSZipDir and VFileZip are zip readers (VZipReader.h).
VZipReader* ReaderOf(void* handle) {
  return static_cast<VZipReader*>(handle);
}

// An archive file of the file system that holds the archive, as the zip
// reader's byte source. The source owns the file: destroying it closes the
// file, which reports to that file system, and deletes it.
class VFileByteSource : public VZipByteSource {
 public:
  explicit VFileByteSource(VFile* file) : m_pFile(file) {}
  ~VFileByteSource() override {
    if (m_pFile->IsOpen()) m_pFile->Close();
    delete m_pFile;
  }
  VFileByteSource(const VFileByteSource&) = delete;
  VFileByteSource& operator=(const VFileByteSource&) = delete;

  long GetSize() override { return m_pFile->GetSize(); }

  unsigned long Read(void* buffer, unsigned long size) override {
    unsigned long done = 0;
    // VFile reads take an int; the reader asks for at most a few kilobytes,
    // but keep larger requests correct.
    while (done < size) {
      unsigned long want = size - done;
      if (want > static_cast<unsigned long>(INT_MAX)) want = INT_MAX;
      long n = m_pFile->Read(static_cast<char*>(buffer) + done, static_cast<int>(want));
      if (n <= 0) break;
      done += static_cast<unsigned long>(n);
      if (static_cast<unsigned long>(n) < want) break;
    }
    return done;
  }

  long Tell() override { return m_pFile->GetPos(); }

  long Seek(long offset, int origin) override {
    m_pFile->SetPos(offset, static_cast<VFile::SeekPosition>(origin));
    return 0;
  }

 private:
  VFile* m_pFile;
};

// The member-name conversion for lookups; false when the name does not fit
// (such a member could not be found anyway: the reader refuses long names).
bool ToArchiveName(const char* name, char* out, size_t outSize) {
  size_t len = std::strlen(name);
  if (len >= outSize) return false;
  std::memcpy(out, name, len + 1);
  VZipNameToArchive(out);
  return true;
}

}  // namespace

VFSZipDir::VFSZipDir()
    : m_pParent(nullptr), m_pIndex(nullptr), m_iArchiveSize(0), m_bScrambled(0), m_iScrambleKey(0) {
  m_szArchivePath[0] = '\0';
}

VFSZipDir::~VFSZipDir() {
  DeInitialize();
}

int VFSZipDir::MkDir(const char*, char**, int* error) {
  if (error) *error = VFS_ERR_NOT_SUPPORTED;
  return 0;
}

int VFSZipDir::RmDir(const char* path, char** rest, int* error) {
  return MkDir(path, rest, error);
}

int VFSZipDir::RemoveFile(const char* path, char** rest, int* error) {
  return MkDir(path, rest, error);
}

int VFSZipDir::Rename(const char*, const char*, char**, int* error) {
  if (error) *error = VFS_ERR_NOT_SUPPORTED;
  return 0;
}

int VFSZipDir::IsValidRootFile(const char* path, VFile*) {
  if (!path) return 0;
  char lower[256];
  vstrncpy(lower, path, sizeof(lower));
  for (char* c = lower; *c; ++c) {
    if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
  }
  // ".o" also matches ".opk"; it is listed for clarity.
  bool named = std::strstr(lower, ".zip") || std::strstr(lower, ".o") || std::strstr(lower, ".opk");
  return named ? 1 : 0;
}

int VFSZipDir::GetValidExtensionCount() {
  return 3;
}

const char* VFSZipDir::GetValidExtension(int index) {
  switch (index) {
    case 0:
      return "zip";
    case 1:
      return "o";
    case 2:
      return "opk";
    default:
      return nullptr;
  }
}

VDirFileSys* VFSZipDir::CreateInstance() {
  return new VFSZipDir();
}

int VFSZipDir::AllowNewPackages() {
  return 0;
}

int VFSZipDir::InitPackageFile(VFile*, const char*) {
  return 0;
}

void* VFSZipDir::OpenZipOver(VFile* source, bool checkEndRecord) {
  return VZipOpenReader(std::make_unique<VFileByteSource>(source),
                        VZipScrambling{m_bScrambled != 0, m_iScrambleKey}, checkEndRecord);
}

int VFSZipDir::Initialize(const char* path, VFile* rootFile, VFileSystem* parent) {
  if (!rootFile) return 0;
  if (!path || std::strlen(path) >= sizeof(m_szArchivePath)) {
    if (rootFile->IsOpen()) rootFile->Close();
    delete rootFile;
    return 0;
  }
  std::strcpy(m_szArchivePath, path);
  const char* dot = std::strrchr(path, '.');
  m_bScrambled = (dot && vstricmp(dot, ".o") == 0) ? 1 : 0;
  m_iScrambleKey = Ostbase_GetZipScrambleKey();
  long archiveSize = rootFile->GetSize();
  // The reader opens archives whose end is cut off: refuse them here.
  void* zip = OpenZipOver(rootFile, true);
  if (!zip) return 0;
  // A directory whose first record cannot be read is no archive either.
  void* directory = VZipDirectoryOf(ReaderOf(zip));
  unz_global_info global;
  if (unzGetGlobalInfo(directory, &global) != UNZ_OK ||
      (global.number_entry > 0 && unzGoToFirstFile(directory) != UNZ_OK)) {
    VZipCloseReader(ReaderOf(zip));
    return 0;
  }
  m_pIndex = new VZipIndex();
  m_pIndex->Build(directory);
  m_iArchiveSize = archiveSize;
  // Only a mounted archive opens more handles through its parent: one that
  // failed to mount must not read the archive after all.
  m_pParent = parent;
  AddZipFileToList(zip, nullptr);
  return 1;
}

void VFSZipDir::CloseEntry(int slot) {
  auto* e = static_cast<HandleEntry*>(m_Handles[slot]);
  m_Handles[slot] = nullptr;
  if (!e) return;
  // Closing the reader closes and deletes the archive file; its Close reports
  // to the file system that holds the archive.
  VZipCloseReader(e->handle);
  delete e;
}

void VFSZipDir::DeInitialize() {
  for (int i = 0; i < m_Handles.GetLength(); ++i) {
    auto* e = static_cast<HandleEntry*>(m_Handles[i]);
    if (!e) continue;
    if (e->user && e->user->IsOpen()) {
      // Closing releases the file from its slot (OnFileClosed), which may
      // already have deleted the entry.
      e->user->Close();
    }
    CloseEntry(i);
  }
  delete m_pIndex;
  m_pIndex = nullptr;
}

int VFSZipDir::GetOpenedFilesCtr() {
  int count = 0;
  for (int i = 0; i < m_Handles.GetLength(); ++i) {
    auto* e = static_cast<HandleEntry*>(m_Handles[i]);
    if (e && e->user && e->user->IsOpen()) ++count;
  }
  return count;
}

void VFSZipDir::OnFileClosed(VFile* file) {
  RemoveFileFromList(file);
}

VFile* VFSZipDir::AddZipFileToList(void* handle, VFile* user) {
  auto* e = new HandleEntry{ReaderOf(handle), user};
  for (int i = 0; i < m_Handles.GetLength(); ++i) {
    if (!m_Handles[i]) {
      m_Handles[i] = e;
      return user;
    }
  }
  m_Handles.Append(e);
  return user;
}

void VFSZipDir::RemoveFileFromList(VFile* file) {
  if (!file) return;
  for (int i = 0; i < m_Handles.GetLength(); ++i) {
    auto* e = static_cast<HandleEntry*>(m_Handles[i]);
    if (!e || e->user != file || !e->handle) continue;
    if (i < 3) {
      e->user = nullptr;  // the handle stays open for the next member
    } else {
      e->user = nullptr;
      CloseEntry(i);
    }
    return;
  }
}

int VFSZipDir::IsDirectory(const char* name) {
  if (!m_pIndex || !name) return 0;
  char folder[VFS_MAX_PATH];
  if (!ToArchiveName(name, folder, sizeof(folder) - 1)) return 0;
  size_t len = std::strlen(folder);
  if (len == 0 || folder[len - 1] != '/') {
    folder[len] = '/';
    folder[len + 1] = '\0';
  }
  return m_pIndex->Find(folder) ? 1 : 0;
}

int VFSZipDir::ChDir(const char* path, char** rest, int* error) {
  if (!path || path[0] != '\\') return 0;
  if (path[1] == '\0') return 1;
  const char* inner = path + 1;
  if (IsDirectory(inner)) return 1;
  if (rest) {
    char current[VFS_MAX_PATH];
    char parent[VFS_MAX_PATH];
    vstrncpy(current, inner, sizeof(current));
    int index = 0;
    for (;;) {
      int found = RemoveLastDirFromPath(current, parent, index);
      if (!found || IsDirectory(parent)) break;
      std::strcpy(current, parent);
    }
    *rest = const_cast<char*>(inner) + index;
  }
  if (error) *error = VFS_ERR_NOT_FOUND;
  return 0;
}

VFile* VFSZipDir::DoGetFileInstance() {
  VFileZip* file = nullptr;
  for (int i = 0; i < m_Handles.GetLength() && !file; ++i) {
    auto* e = static_cast<HandleEntry*>(m_Handles[i]);
    if (e && e->handle && !e->user) {
      file = new VFileZip(e->handle);
      e->user = file;
    }
  }
  if (!file) {
    if (!m_pParent) return nullptr;
    VFile* source = m_pParent->OpenFile(m_szArchivePath, VFILE_READ, nullptr, nullptr);
    if (!source) return nullptr;
    void* zip = OpenZipOver(source, false);
    if (!zip) return nullptr;
    file = new VFileZip(zip);
    AddZipFileToList(zip, file);
  }
  file->m_pIndex = m_pIndex;
  file->m_iArchiveSize = m_iArchiveSize;
  return file;
}

VFile* VFSZipDir::OpenFile(const char* path, int flags, char** rest, int* error) {
  if (!path || path[0] != '\\') return nullptr;
  VFile* file = DoGetFileInstance();
  if (!file) {
    if (error) *error = VFS_ERR_CANNOT_OPEN;
    return nullptr;
  }
  if (file->Open(path + 1, flags)) {
    file->SetParentFileSystem(this);
    return file;
  }
  if (rest) ChDir(path, rest, nullptr);
  if (error) *error = VFS_ERR_CANNOT_OPEN;
  RemoveFileFromList(file);
  delete file;
  return nullptr;
}

VFileFindData* VFSZipDir::FindFirst(const char* pattern, char** rest, int* error) {
  if (!pattern || pattern[0] != '\\') return nullptr;
  const char* inner = pattern + 1;
  char folder[VFS_MAX_PATH];
  int nameIndex = 0;
  RemoveLastDirFromPath(inner, folder, nameIndex);
  const char* lastSep = std::strrchr(inner, '\\');
  const char* namePattern = lastSep ? lastSep + 1 : inner;
  for (char* c = folder; *c; ++c) {
    if (*c == '\\') *c = '/';
  }
  size_t folderLen = std::strlen(folder);

  auto* search = new VFileFindDataZip();
  const size_t numMembers = m_pIndex ? m_pIndex->Members().size() : 0;
  for (size_t i = 0; i < numMembers; ++i) {
    const VZipIndex::Member& member = m_pIndex->Members()[i];
    const char* name = member.name.c_str();
    const char* listed = nullptr;
    if (folderLen == 0) {
      if (CompareFileToSpec(name, namePattern)) listed = name;
    } else if (member.name.size() > folderLen &&
               platform::StartsWithNoCase(name, std::string_view(folder, folderLen)) &&
               CompareFileToSpec(name + folderLen + 1, namePattern)) {
      listed = name + folderLen + 1;
    }
    if (!listed) continue;
    auto* record = new VFileData();
    record->m_iSize = static_cast<unsigned int>(member.uncompressedSize);
    record->m_iAttrib = 0;
    vstrncpy(record->m_szName, listed, sizeof(record->m_szName));
    search->m_Entries.Append(record);
  }

  search->m_iCount = search->m_Entries.GetLength();
  if (search->m_iCount > 0) {
    search->m_iIndex = 0;
    search->Load(0);
    return search;
  }
  delete search;
  if (rest) {
    char parent[VFS_MAX_PATH];
    int index = 0;
    if (!RemoveLastDirFromPath(pattern, parent, index)) {
      *rest = const_cast<char*>(pattern);
    } else {
      char* parentRest = nullptr;
      if (!ChDir(parent, &parentRest, nullptr) && parentRest) {
        *rest = const_cast<char*>(pattern) + (parentRest - parent);
      }
    }
  }
  if (error) *error = VFS_ERR_FAILED;
  return nullptr;
}

VFileZip::VFileZip(void* handle)
    : m_pHandle(handle),
      m_pIndex(nullptr),
      m_iArchiveSize(LONG_MAX),
      m_bOpen(0),
      m_bError(0),
      m_iCrc(0),
      m_iExpectedCrc(0),
      m_iDirPos(0),
      m_iFileNum(0),
      m_iSize(0) {}

VFileZip::VFileZip(const char* name, int flags, void* handle) : VFileZip(handle) {
  Open(name, flags);
}

VFileZip::~VFileZip() {
  Close();
}

int VFileZip::Open(const char* name, int flags) {
  if (!m_pHandle || !name || (flags & VFILE_ACCESS_MASK) != VFILE_READ) return 0;
  // An open file keeps its handle: the new member replaces the old one on it
  // (opening a member ends the handle's previous one). Closing first would
  // hand the handle back to the archive, which may close it or give it to
  // another member.
  char member[V_MAX_PATH];
  bool located = ToArchiveName(name, member, sizeof(member));
  void* directory = VZipDirectoryOf(ReaderOf(m_pHandle));
  unz64_file_pos pos;
  if (located && m_pIndex) {
    const VZipIndex::Member* found = m_pIndex->Find(member);
    located = found && VZipIndex::GoTo(directory, *found);
    if (located) {
      pos.pos_in_zip_directory = found->dirPos;
      pos.num_of_file = found->fileNum;
    }
  } else if (located) {
    located =
        unzLocateFile(directory, member, 2) == UNZ_OK && unzGetFilePos64(directory, &pos) == UNZ_OK;
  }
  long size = located ? VZipOpenMember(ReaderOf(m_pHandle), m_iArchiveSize, &m_iExpectedCrc) : -1;
  if (size < 0) {
    Close();
    return 0;
  }
  m_iDirPos = pos.pos_in_zip_directory;
  m_iFileNum = pos.num_of_file;
  m_iSize = size;
  m_iCrc = 0;
  m_bError = 0;
  m_bOpen = 1;
  return 1;
}

long VFileZip::ReadChecked(void* buffer, unsigned size) {
  bool failed = m_bError != 0;
  int n = VZipReadMember(ReaderOf(m_pHandle), buffer, size, &m_iCrc, m_iExpectedCrc, &failed);
  m_bError = failed ? 1 : 0;
  return n;
}

long VFileZip::Read(void* buffer, int size) {
  if (!m_bOpen || !buffer || size <= 0) return 0;
  return ReadChecked(buffer, static_cast<unsigned>(size));
}

int VFileZip::Write(const void*, int) {
  return 0;
}

long VFileZip::GetSize() {
  return m_bOpen ? m_iSize : 0;
}

long VFileZip::GetPos() {
  if (!m_bOpen) return 0;
  long pos = VZipMemberPos(ReaderOf(m_pHandle));
  return pos < 0 ? 0 : pos;
}

bool VFileZip::Reopen() {
  // The handle may have looked up other members since this one was opened
  // (folder tests and searches use the main handle): go back to this member
  // before opening it again.
  VZipReader* reader = ReaderOf(m_pHandle);
  VZipCloseMember(reader);
  unz64_file_pos pos;
  pos.pos_in_zip_directory = m_iDirPos;
  pos.num_of_file = m_iFileNum;
  if (unzGoToFilePos64(VZipDirectoryOf(reader), &pos) != UNZ_OK || !VZipRestartMember(reader)) {
    m_bError = 1;
    return false;
  }
  m_iCrc = 0;
  m_bError = 0;
  return true;
}

void VFileZip::SetPos(long offset, SeekPosition origin) {
  if (!m_bOpen) return;
  long current = GetPos();
  long target;
  switch (origin) {
    case SP_BEGIN:
      target = offset;
      break;
    case SP_CURRENT:
      target = current + offset;
      break;
    case SP_END:
      target = m_iSize - offset;
      break;
    default:
      return;
  }
  if (target < current) {
    if (!Reopen()) return;
    current = 0;
  }
  char scratch[4096];
  while (current < target) {
    long left = target - current;
    int chunk = left > static_cast<long>(sizeof(scratch)) ? static_cast<int>(sizeof(scratch))
                                                          : static_cast<int>(left);
    long n = ReadChecked(scratch, static_cast<unsigned>(chunk));
    if (n < chunk) break;
    current += n;
  }
}

void VFileZip::Close() {
  if (!m_bOpen) return;
  VZipCloseMember(ReaderOf(m_pHandle));
  m_bOpen = 0;
  // A handle of an archive's pool goes back to it now; the archive may close
  // it or give it to another member, so this file never uses it again (a
  // later Open fails). A file on a handle of its own keeps it.
  if (GetParentFileSystem()) m_pHandle = nullptr;
  NotifyFileClosed();
}

int VFileZip::IsOpen() {
  return m_bOpen;
}

int VFileZip::HasReadError() {
  return m_bOpen ? m_bError : 0;
}

int VFileZip::Eof() {
  if (!m_bOpen || m_bError) return 1;
  return VZipMemberAtEnd(ReaderOf(m_pHandle)) ? 1 : 0;
}

void VFileZip::Flush() {}

void VFileZip::Rewind() {
  if (m_bOpen) SetPos(0, SP_BEGIN);
}

int VFileZip::SetEndOfFile() {
  return 0;
}

VFileFindDataZip::VFileFindDataZip() : m_iIndex(0), m_iCount(0) {}

VFileFindDataZip::~VFileFindDataZip() {
  for (int i = 0; i < m_Entries.GetLength(); ++i) delete static_cast<VFileData*>(m_Entries[i]);
}

void VFileFindDataZip::Load(int index) {
  const auto* e = static_cast<const VFileData*>(m_Entries[index]);
  m_iSize = e->m_iSize;
  std::memcpy(m_szName, e->m_szName, sizeof(m_szName));
  m_iAttrib = e->m_iAttrib;
}

int VFileFindDataZip::Next() {
  if (m_iIndex >= m_iCount) return 0;
  ++m_iIndex;
  if (m_iIndex == m_iCount) return 0;
  Load(m_iIndex);
  return 1;
}
