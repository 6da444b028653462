/*
 * Carries out folder, file and search operations for file systems whose paths map to disk paths.
 * Each operation refuses unrooted paths, maps the path through DiskFileSystem, calls the disk
 * layer and translates a failure with the file system's own error codes. To locate a missing
 * component, it asks that file system's ChDir about parent folders. Open files are kept on a list
 * that the caller supplies.
 */
#include "filesys/VFSDiskSteps.h"

#include "ostbase71/filesys/VFileStandard.h"
#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

namespace vfs_disk {

namespace {

void SetError(int* error, int code) {
  if (error) *error = code;
}

// The disk path of path in fs; false, with VFS_ERR_INVALID_NAME, when it
// does not fit.
bool ToDisk(const DiskFileSystem& fs, const char* path, char* disk, int* error) {
  if (fs.DiskPath(path, disk)) return true;
  SetError(error, VFS_ERR_INVALID_NAME);
  return false;
}

// MkDir and RmDir: operation (platform/Files.h) on the disk path of path; a
// failure walks to the first missing parent for the rest.
int FolderStep(const DiskFileSystem& fs, int (*operation)(const char* disk), int (*code)(int),
               const char* path, char** rest, int* error) {
  char disk[VFS_MAX_PATH];
  if (!IsRooted(path) || !ToDisk(fs, path, disk, error)) return 0;
  int e = operation(disk);
  if (e == 0) return 1;
  // Without rest there is no walk, so e then keeps the operation's own value even when a parent is
  // missing.
  if (rest && FindMissingComponent(fs.FileSystem(), path, rest) &&
      fs.Codes().missingParentIsNotFound) {
    e = ENOENT;
  }
  SetError(error, code(e));
  return 0;
}

// RemoveFile and Rename: the rest is the one of path as a folder.
int EntryFailed(const DiskFileSystem& fs, int code, const char* path, char** rest, int* error) {
  SetError(error, code);
  // The null error argument keeps ChDir from replacing the code set above.
  if (rest) fs.FileSystem()->ChDir(path, rest, nullptr);
  return 0;
}

}  // namespace

bool IsRooted(const char* path) {
  return path && path[0] == '\\';
}

VFile* OpenFile(const char* disk, int flags, VFileSystem* owner, VPList* open) {
  VFileStandard* file = new (std::nothrow) VFileStandard;
  if (file && file->Open(disk, flags)) {
    open->Append(file);
    file->SetParentFileSystem(owner);
    return file;
  }
  // Reached with null when the allocation failed, which delete accepts, or with a file that did
  // not open and was never listed.
  delete file;
  return nullptr;
}

bool ForgetFile(VPList* open, VFile* file, const VFileSystem* owner) {
  const int index = open->Find(file);
  if (index < 0) return false;
  open->RemoveAt(index);
  file->ReleaseParentFileSystem(owner);
  return true;
}

bool FindMissingComponent(VFileSystem* fileSystem, const char* path, char** rest) {
  char current[VFS_MAX_PATH];
  char parent[VFS_MAX_PATH];
  int index = 0;
  bool missing = false;
  if (std::strlen(path) >= sizeof(current)) return false;
  std::strcpy(current, path);
  // Example: for "\a\b\c" where only "\a" exists, the first step cuts off c and fails on "\a\b";
  // the second cuts off b and succeeds on "\a". rest stays at the b part and the result is true.
  while (VFileSystem::RemoveLastDirFromPath(current, parent, index)) {
    if (rest) *rest = const_cast<char*>(path) + index;
    // ChDir gets no rest, because with one it may start this same walk again.
    if (fileSystem->ChDir(parent, nullptr, nullptr) == 1) break;
    missing = true;
    std::strcpy(current, parent);
  }
  return missing;
}

void FindMissingInPattern(VFileSystem* fileSystem, const char* pattern, char** rest) {
  char folder[VFS_MAX_PATH];
  int index = 0;
  if (VFileSystem::RemoveLastDirFromPath(pattern, folder, index)) {
    // The folder is a prefix of the pattern, so a position in it is the same
    // position in the pattern.
    char* restInFolder = nullptr;
    // A folder that exists leaves *rest as it was. For "\a\b\*.txt" with b missing, a position 3
    // characters into "\a\b" becomes pattern + 3.
    if (!fileSystem->ChDir(folder, &restInFolder, nullptr) && restInFolder) {
      *rest = const_cast<char*>(pattern) + (restInFolder - folder);
    }
  } else {
    *rest = const_cast<char*>(pattern);
  }
}

int MkDir(const DiskFileSystem& fs, const char* path, char** rest, int* error) {
  return FolderStep(fs, platform::CreateFolder, fs.Codes().mkDir, path, rest, error);
}

int RmDir(const DiskFileSystem& fs, const char* path, char** rest, int* error) {
  return FolderStep(fs, platform::RemoveFolder, fs.Codes().rmDir, path, rest, error);
}

int RemoveFile(const DiskFileSystem& fs, const char* path, char** rest, int* error) {
  char disk[VFS_MAX_PATH];
  if (!IsRooted(path) || !ToDisk(fs, path, disk, error)) return 0;
  const int e = platform::RemoveFile(disk);
  if (e == 0) return 1;
  return EntryFailed(fs, fs.Codes().removeFile(e), path, rest, error);
}

int Rename(const DiskFileSystem& fs, const char* path, const char* newName, char** rest,
           int* error) {
  if (!IsRooted(path) || !newName) return 0;
  // path begins with '\', so it has a separator to cut behind.
  std::string target(path);
  // "\a\b.txt" is cut to "\a\", so the new name "c.txt" gives "\a\c.txt".
  target.erase(target.find_last_of("\\/") + 1);
  target += newName;
  char disk[VFS_MAX_PATH];
  char diskTarget[VFS_MAX_PATH];
  // Both names are mapped before the disk is touched, so one that does not fit changes nothing.
  if (!fs.DiskPath(path, disk) || !fs.DiskPath(target.c_str(), diskTarget)) {
    SetError(error, VFS_ERR_INVALID_NAME);
    return 0;
  }
  const int e = platform::RenameEntry(disk, diskTarget);
  if (e == 0) return 1;
  return EntryFailed(fs, fs.Codes().rename(e, disk), path, rest, error);
}

VFileFindData* FindFirst(const DiskFileSystem& fs, const char* pattern, char** rest, int* error) {
  char disk[VFS_MAX_PATH];
  if (!IsRooted(pattern) || !ToDisk(fs, pattern, disk, error)) return nullptr;
  VFileFindDataStd* find = new (std::nothrow) VFileFindDataStd;
  // Stands when the allocation fails, since Init then never runs to report a value of its own.
  int e = ENOMEM;
  if (find && find->Init(disk, &e)) return find;
  delete find;
  SetError(error, fs.Codes().findFirst(e));
  if (rest) FindMissingInPattern(fs.FileSystem(), pattern, rest);
  return nullptr;
}

}  // namespace vfs_disk
