#include "ostbase71/filesys/VFSStandardDrive.h"

#include "filesys/VFSDiskSteps.h"
#include "filesys/VFileErrors.h"
#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

namespace {

void SetError(int* error, int code) {
  if (error) *error = code;
}

// The platform layer reports a new name that exists already as EACCES, the
// run-time's rename convention, so a refusal means "exists" -- unless the
// entry itself is refused, as one behind a link out of the drive is.
int RenameError(int e, const char* disk) {
  platform::FileStatus status;
  if (e == EACCES && platform::GetFileStatus(disk, &status) != EACCES) e = EEXIST;
  return FileSystemErrorFromErrno(e);
}

// The one errno translation for every operation; a missing parent that the
// rest walk finds makes MkDir and RmDir "not found", whatever the creation
// or removal itself reported.
constexpr vfs_disk::ErrorCodes kCodes = {.mkDir = FileSystemErrorFromErrno,
                                         .rmDir = FileSystemErrorFromErrno,
                                         .removeFile = FileSystemErrorFromErrno,
                                         .rename = RenameError,
                                         .findFirst = FileSystemErrorFromErrno,
                                         .missingParentIsNotFound = true};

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

int VFSStandardDrive::MkDir(const char* path, char** rest, int* error) {
  return vfs_disk::MkDir({this, &VFSStandardDrive::DiskPath, kCodes}, path, rest, error);
}

int VFSStandardDrive::RmDir(const char* path, char** rest, int* error) {
  return vfs_disk::RmDir({this, &VFSStandardDrive::DiskPath, kCodes}, path, rest, error);
}

int VFSStandardDrive::ChDir(const char* path, char** rest, int* error) {
  if (!vfs_disk::IsRooted(path)) return 0;
  char disk[VFS_MAX_PATH];
  if (!DiskPath(path, disk)) {
    SetError(error, VFS_ERR_INVALID_NAME);
    return 0;
  }
  if (platform::IsFolder(disk)) return 1;
  if (rest) vfs_disk::FindMissingComponent(this, path, rest);
  SetError(error, VFS_ERR_NOT_FOUND);
  return 0;
}

VFile* VFSStandardDrive::OpenFile(const char* path, int flags, char** rest, int* error) {
  if (!vfs_disk::IsRooted(path)) return nullptr;
  char disk[VFS_MAX_PATH];
  if (!DiskPath(path, disk)) {
    SetError(error, VFS_ERR_INVALID_NAME);
    return nullptr;
  }
  if (VFile* file = vfs_disk::OpenFile(disk, flags, this, &m_OpenFiles)) {
    ++m_iOpenedFiles;
    return file;
  }
  SetError(error, VFS_ERR_CANNOT_OPEN);
  if (rest) ChDir(path, rest, nullptr);
  return nullptr;
}

int VFSStandardDrive::RemoveFile(const char* path, char** rest, int* error) {
  return vfs_disk::RemoveFile({this, &VFSStandardDrive::DiskPath, kCodes}, path, rest, error);
}

int VFSStandardDrive::Rename(const char* path, const char* newName, char** rest, int* error) {
  return vfs_disk::Rename({this, &VFSStandardDrive::DiskPath, kCodes}, path, newName, rest, error);
}

VFileFindData* VFSStandardDrive::FindFirst(const char* pattern, char** rest, int* error) {
  return vfs_disk::FindFirst({this, &VFSStandardDrive::DiskPath, kCodes}, pattern, rest, error);
}

int VFSStandardDrive::GetOpenedFilesCtr() {
  return m_iOpenedFiles;
}

void VFSStandardDrive::OnFileClosed(VFile* file) {
  // A file closed and opened again by its owner is no longer this drive's to
  // count: only the opening that OpenFile counted is taken off.
  if (vfs_disk::ForgetFile(&m_OpenFiles, file, this)) --m_iOpenedFiles;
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
