#include "filesys/VFSDiskSteps.h"

#include "ostbase71/filesys/VFileStandard.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace vfs_disk {

VFile* OpenFile(const char* disk, int flags, VFileSystem* owner, VPList* open) {
  VFileStandard* file = new (std::nothrow) VFileStandard;
  if (file && file->Open(disk, flags)) {
    open->Append(file);
    file->SetParentFileSystem(owner);
    return file;
  }
  delete file;
  return nullptr;
}

VFileFindData* FindFirst(const char* disk, int* e) {
  VFileFindDataStd* find = new (std::nothrow) VFileFindDataStd;
  *e = ENOMEM;
  if (find && find->Init(disk, e)) return find;
  delete find;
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
  while (VFileSystem::RemoveLastDirFromPath(current, parent, index)) {
    if (rest) *rest = const_cast<char*>(path) + index;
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
    if (!fileSystem->ChDir(folder, &restInFolder, nullptr) && restInFolder) {
      *rest = const_cast<char*>(pattern) + (restInFolder - folder);
    }
  } else {
    *rest = const_cast<char*>(pattern);
  }
}

}  // namespace vfs_disk
