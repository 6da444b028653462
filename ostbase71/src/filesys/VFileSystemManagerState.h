// The state of VFileSystemManager, shared by its source files (not a public
// header).
#pragma once

#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/filesys/VFileSystemManager.h"

#include <string>
#include <vector>

namespace platform {
struct FileHandle;
}

struct VFileSystemManagerState {
  static VFileSystemManagerState& Get();
  // Package types that come with the library (the zip folders); each adds
  // itself while the library loads, and Init registers them in that order.
  // Never destroyed, like the state.
  static std::vector<VDirFileSysReg_t>& BuiltInPackageTypes();

  int initialized = 0;
  char* curDrive = nullptr;  // heap block of VFS_MAX_DRIVENAME bytes while started
  char* curDir = nullptr;    // heap block of VFS_MAX_PATH bytes while started
  VDriveFileSys* curDriveSys = nullptr;
  int lastError = 0;
  int m_bLog = 0;
  platform::FileHandle* m_pLogFile = nullptr;
  VTypedPList<VDriveFileSys> openedDriveFSI;          // mounted drives, in mounting order
  VTypedPList<VDriveFileSysReg_t> registeredDriveFS;  // copies, in registration order
  VTypedPList<VDirFileSys> openedDirFSI;              // mounted packages, in mounting order
  VTypedPList<VDirFileSysReg_t> registeredDirFS;      // copies, in registration order
};

// A path made ready for the file systems: absolute within the current drive,
// '\' separators, no trailing '\' (except the root). The drive and directory
// that were current before are kept so the operation can switch back.
struct VFileSystemManager::Prepared {
  std::string path;
  std::string savedDrive;
  std::string savedDir;
};

// One operation tried on a file system during resolution.
struct VFileSystemResolution {
  virtual ~VFileSystemResolution() {}
  // 1 on success; otherwise *rest and *error by the rest convention.
  virtual int Run(VFileSystem* fs, const char* path, char** rest, int* error) = 0;
};
