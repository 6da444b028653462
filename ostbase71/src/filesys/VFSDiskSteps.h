// The steps that the file systems over disk folders (the drive file system
// and mapped folders) share. They differ in how a path becomes a disk path
// and in how errors are named; opening, searching, keeping count of the
// files they opened and the rest convention are the same.
#pragma once

#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/filesys/VFileSystem.h"

namespace vfs_disk {

// Opens the disk path as a VFileStandard that reports to owner and puts it on
// the open list; null when it does not open.
VFile* OpenFile(const char* disk, int flags, VFileSystem* owner, VPList* open);

// A search of the disk pattern; null and *e (an errno value) when it fails.
VFileFindData* FindFirst(const char* disk, int* e);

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

}  // namespace vfs_disk
