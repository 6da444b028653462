#include "ostbase71/filesys/VFSStandardDrive.h"

#include "filesys/VFileErrors.h"
#include "ostbase71/filesys/VFileStandard.h"
#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

namespace {

bool IsDriveAbsolute(const char* path) {
  return path && path[0] == '\\';
}

void SetError(int* error, int code) {
  if (error) *error = code;
}

}  // namespace

VFSStandardDrive::VFSStandardDrive() : m_iOpenedFiles(0) {}
VFSStandardDrive::~VFSStandardDrive() {
  // Each Close reports back through OnFileClosed, which shortens the list.
  while (m_OpenFiles.GetLength() > 0) {
    VFile* file = static_cast<VFile*>(m_OpenFiles[m_OpenFiles.GetLength() - 1]);
    int before = m_OpenFiles.GetLength();
    file->Close();
    if (m_OpenFiles.GetLength() == before) m_OpenFiles.RemoveAt(before - 1);
  }
}

int VFSStandardDrive::DiskPath(const char* path, char* out) const {
  size_t driveLen = std::strlen(GetDriveName());
  size_t pathLen = std::strlen(path);
  if (driveLen + pathLen >= static_cast<size_t>(VFS_MAX_PATH)) return 0;
  std::memcpy(out, GetDriveName(), driveLen);
  std::memcpy(out + driveLen, path, pathLen + 1);
  return 1;
}

int VFSStandardDrive::FolderExists(const char* path) const {
  char disk[VFS_MAX_PATH];
  return DiskPath(path, disk) && platform::IsFolder(disk) ? 1 : 0;
}

int VFSStandardDrive::FindMissingComponent(const char* path, char** rest) const {
  char current[VFS_MAX_PATH];
  char parent[VFS_MAX_PATH];
  int index = 0;
  int missing = 0;
  if (std::strlen(path) >= sizeof(current)) return 0;
  std::strcpy(current, path);
  while (RemoveLastDirFromPath(current, parent, index)) {
    if (rest) *rest = const_cast<char*>(path) + index;
    if (FolderExists(parent)) break;
    missing = 1;
    std::strcpy(current, parent);
  }
  return missing;
}

int VFSStandardDrive::MkDir(const char* path, char** rest, int* error) {
  if (!IsDriveAbsolute(path)) return 0;
  char disk[VFS_MAX_PATH];
  if (!DiskPath(path, disk)) {
    SetError(error, VFS_ERR_INVALID_NAME);
    return 0;
  }
  int e = platform::CreateFolder(disk);
  if (e == 0) return 1;
  // A missing parent found by the walk counts as "not found", whatever the
  // creation itself reported.
  if (rest && FindMissingComponent(path, rest)) e = ENOENT;
  SetError(error, FileSystemErrorFromErrno(e));
  return 0;
}

int VFSStandardDrive::RmDir(const char* path, char** rest, int* error) {
  if (!IsDriveAbsolute(path)) return 0;
  char disk[VFS_MAX_PATH];
  if (!DiskPath(path, disk)) {
    SetError(error, VFS_ERR_INVALID_NAME);
    return 0;
  }
  int e = platform::RemoveFolder(disk);
  if (e == 0) return 1;
  if (rest && FindMissingComponent(path, rest)) e = ENOENT;
  SetError(error, FileSystemErrorFromErrno(e));
  return 0;
}

int VFSStandardDrive::ChDir(const char* path, char** rest, int* error) {
  if (!IsDriveAbsolute(path)) return 0;
  char disk[VFS_MAX_PATH];
  if (!DiskPath(path, disk)) {
    SetError(error, VFS_ERR_INVALID_NAME);
    return 0;
  }
  if (platform::IsFolder(disk)) return 1;
  if (rest) FindMissingComponent(path, rest);
  SetError(error, VFS_ERR_NOT_FOUND);
  return 0;
}

VFile* VFSStandardDrive::OpenFile(const char* path, int flags, char** rest, int* error) {
  if (!IsDriveAbsolute(path)) return nullptr;
  char disk[VFS_MAX_PATH];
  if (!DiskPath(path, disk)) {
    SetError(error, VFS_ERR_INVALID_NAME);
    return nullptr;
  }
  VFileStandard* file = new (std::nothrow) VFileStandard;
  if (file && file->Open(disk, flags)) {
    m_OpenFiles.Append(file);
    ++m_iOpenedFiles;
    file->SetParentFileSystem(this);
    return file;
  }
  delete file;
  SetError(error, VFS_ERR_CANNOT_OPEN);
  if (rest) ChDir(path, rest, nullptr);
  return nullptr;
}

int VFSStandardDrive::RemoveFile(const char* path, char** rest, int* error) {
  if (!IsDriveAbsolute(path)) return 0;
  char disk[VFS_MAX_PATH];
  if (!DiskPath(path, disk)) {
    SetError(error, VFS_ERR_INVALID_NAME);
    return 0;
  }
  int e = platform::RemoveFile(disk);
  if (e == 0) return 1;
  SetError(error, FileSystemErrorFromErrno(e));
  if (rest) ChDir(path, rest, nullptr);
  return 0;
}

int VFSStandardDrive::Rename(const char* path, const char* newName, char** rest, int* error) {
  if (!IsDriveAbsolute(path) || !newName) return 0;
  // The new path: the folder part of path (up to its last separator) and newName.
  std::string target(path);
  size_t sep = target.find_last_of("\\/");
  target.erase(sep + 1);
  target += newName;
  char disk[VFS_MAX_PATH];
  char diskTarget[VFS_MAX_PATH];
  if (!DiskPath(path, disk) || !DiskPath(target.c_str(), diskTarget)) {
    SetError(error, VFS_ERR_INVALID_NAME);
    return 0;
  }
  int e = platform::RenameEntry(disk, diskTarget);
  if (e == 0) return 1;
  // The platform layer reports a new name that exists already as EACCES, the
  // run-time's rename convention, so a refusal here means "exists" -- unless
  // the entry itself is refused, as one behind a link out of the drive is.
  platform::FileStatus status;
  if (e == EACCES && platform::GetFileStatus(disk, &status) != EACCES) e = EEXIST;
  SetError(error, FileSystemErrorFromErrno(e));
  if (rest) ChDir(path, rest, nullptr);
  return 0;
}

VFileFindData* VFSStandardDrive::FindFirst(const char* pattern, char** rest, int* error) {
  if (!IsDriveAbsolute(pattern)) return nullptr;
  char disk[VFS_MAX_PATH];
  if (!DiskPath(pattern, disk)) {
    SetError(error, VFS_ERR_INVALID_NAME);
    return nullptr;
  }
  VFileFindDataStd* find = new (std::nothrow) VFileFindDataStd;
  int e = ENOMEM;
  if (find && find->Init(disk, &e)) return find;
  delete find;
  SetError(error, FileSystemErrorFromErrno(e));
  if (rest) {
    char folder[VFS_MAX_PATH];
    int index = 0;
    if (RemoveLastDirFromPath(pattern, folder, index)) {
      // The folder is a prefix of the pattern, so a position in it is the
      // same position in the pattern.
      char* restInFolder = nullptr;
      if (!ChDir(folder, &restInFolder, nullptr) && restInFolder) {
        *rest = const_cast<char*>(pattern) + (restInFolder - folder);
      }
    } else {
      *rest = const_cast<char*>(pattern);
    }
  }
  return nullptr;
}

int VFSStandardDrive::GetOpenedFilesCtr() {
  return m_iOpenedFiles;
}

void VFSStandardDrive::OnFileClosed(VFile* file) {
  // A file closed and opened again by its owner is no longer this drive's to
  // count: only the opening that OpenFile counted is taken off.
  int index = m_OpenFiles.Find(file);
  if (index < 0) return;
  m_OpenFiles.RemoveAt(index);
  --m_iOpenedFiles;
  file->ReleaseParentFileSystem(this);
}

int VFSStandardDrive::Initialize(const char*) {
  m_iOpenedFiles = m_OpenFiles.GetLength();
  return 1;
}

void VFSStandardDrive::DeInitialize() {}

int VFSStandardDrive::IsValidDrive(const char* name) {
  if (!name || !*name) return 0;
  size_t n = std::strlen(name);
  if (n + 2 > static_cast<size_t>(VFS_MAX_DRIVENAME)) return 0;
  if (name[0] == '\\' || name[0] == '/') return 0;  // network shares are not reachable
  if (name[n - 1] != ':') return 0;
  std::string root = std::string(name) + "\\";
  return platform::IsFolder(root.c_str()) ? 1 : 0;
}

VDriveFileSys* VFSStandardDrive::CreateInstance() {
  return new (std::nothrow) VFSStandardDrive;
}
