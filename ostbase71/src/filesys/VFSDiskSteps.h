// The steps that the file systems over disk folders (the drive file system
// and mapped folders) share. They differ in how a path becomes a disk path
// and in how errors are named; opening, searching, keeping count of the
// files they opened, the folder and file operations and the rest convention
// are the same.
#pragma once

#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/filesys/VFileSystem.h"

namespace vfs_disk {

// Whether path is one of a disk file system's own paths: it begins with '\'.
// Every operation fails at once for any other path, rest and error untouched.
bool IsRooted(const char* path);

// Opens the disk path as a VFileStandard that reports to owner and puts it on
// the open list; null when it does not open.
VFile* OpenFile(const char* disk, int flags, VFileSystem* owner, VPList* open);

// Takes file off the open list and stops it reporting to owner; false when it
// is not on the list (a file closed and opened again by its owner).
bool ForgetFile(VPList* open, VFile* file, const VFileSystem* owner);

// The rest convention for a path of fileSystem: steps from path to its
// parents while they are not folders (ChDir of fileSystem answers), leaving
// *rest (when given) at the first missing component. True when a parent was
// missing.
bool FindMissingComponent(VFileSystem* fileSystem, const char* path, char** rest);

// The rest convention for a search pattern: *rest points at the first missing
// component of the pattern's folder, or at the pattern when it has none.
void FindMissingInPattern(VFileSystem* fileSystem, const char* pattern, char** rest);

// A disk file system's own error codes for the errno value of a failed
// operation (platform/Files.h).
struct ErrorCodes {
  int (*mkDir)(int e);
  int (*rmDir)(int e);
  int (*removeFile)(int e);
  // Also given the disk path of the entry that was to be renamed.
  int (*rename)(int e, const char* disk);
  int (*findFirst)(int e);
  // Whether a failed MkDir or RmDir whose rest walk finds a parent missing
  // reports ENOENT's code, whatever the operation itself reported.
  bool missingParentIsNotFound;
};

// What the operations below need of one disk file system: the file system
// itself, which also answers the rest walk's ChDir calls, its own DiskPath
// member (writes the disk path of one of its paths to out, VFS_MAX_PATH
// bytes; 0 when it does not fit) and its error codes.
class DiskFileSystem {
 public:
  template <class FS>
  DiskFileSystem(FS* fileSystem, int (FS::*diskPath)(const char* path, char* out) const,
                 const ErrorCodes& codes)
      : m_pFileSystem(fileSystem), m_DiskPath(static_cast<DiskPathFn>(diskPath)), m_Codes(codes) {}

  VFileSystem* FileSystem() const { return m_pFileSystem; }
  int DiskPath(const char* path, char* out) const {
    return (m_pFileSystem->*m_DiskPath)(path, out);
  }
  const ErrorCodes& Codes() const { return m_Codes; }

 private:
  using DiskPathFn = int (VFileSystem::*)(const char* path, char* out) const;

  VFileSystem* m_pFileSystem;
  DiskPathFn m_DiskPath;
  const ErrorCodes& m_Codes;
};

// The operations of VFileSystem on a disk file system. A path whose disk path
// does not fit fails with VFS_ERR_INVALID_NAME; a failure of the operation
// itself reports the file system's code and sets *rest (when given) by the
// rest convention.
int MkDir(const DiskFileSystem& fs, const char* path, char** rest, int* error);
int RmDir(const DiskFileSystem& fs, const char* path, char** rest, int* error);
int RemoveFile(const DiskFileSystem& fs, const char* path, char** rest, int* error);
// The new path is the folder part of path (up to its last separator) and
// newName as it is given.
int Rename(const DiskFileSystem& fs, const char* path, const char* newName, char** rest,
           int* error);
VFileFindData* FindFirst(const DiskFileSystem& fs, const char* pattern, char** rest, int* error);

}  // namespace vfs_disk
