// VFSStandardDrive: the drive file system for real disks. One instance per
// drive name ("C:"); the manager mounts it when a path first names the drive.
// Every operation works on the host path of drive name + drive-absolute path
// (see platform/Files.h for the drive model); the process's working folder
// never changes. Files it opens are VFileStandard objects, searches
// VFileFindDataStd objects.
#pragma once

#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/filesys/VFileSystem.h"

class OSTBASE_API VFSStandardDrive : public VDriveFileSys {
 public:
  VFSStandardDrive();
  // A copy would close the same files twice.
  VFSStandardDrive(const VFSStandardDrive& other) = delete;
  VFSStandardDrive& operator=(const VFSStandardDrive& other) = delete;
  // Closes the files still open in this drive (their owners delete them as
  // usual; a later Close does nothing), so none reports to a drive that is gone.
  ~VFSStandardDrive() override;

  // Errors: -206 missing (also a missing parent), -208 exists, -210 access
  // denied, other -200.
  int MkDir(const char* path, char** rest, int* error) override;
  // Errors: -206 missing, -209 not empty, -210 access denied, -100 invalid
  // name ("."), other -200.
  int RmDir(const char* path, char** rest, int* error) override;
  // 1 when path is a folder; else -206.
  int ChDir(const char* path, char** rest, int* error) override;
  // A VFileStandard (see its Open for the flags); -202 when it does not open.
  VFile* OpenFile(const char* path, int flags, char** rest, int* error) override;
  // Errors: -206 missing, -210 refused (read-only or open), other -200.
  int RemoveFile(const char* path, char** rest, int* error) override;
  // Renames within the folder of path. Errors: -206 missing, -208 refused
  // (the new name exists), -100 invalid, other -200.
  int Rename(const char* path, const char* newName, char** rest, int* error) override;
  // Errors: -206 nothing found or no folder, -100 invalid pattern, other -200.
  VFileFindData* FindFirst(const char* pattern, char** rest, int* error) override;
  // Files open in this drive.
  int GetOpenedFilesCtr() override;
  // Counts a file of this drive closed; other files are ignored.
  void OnFileClosed(VFile* file) override;

  // Counter = 0; always 1.
  int Initialize(const char* driveName) override;
  void DeInitialize() override;

  // 1 when the drive's root is a folder the process may enter ("C:" always;
  // other drive names when mapped by setting); 0 for network shares.
  static int IsValidDrive(const char* name);
  static VDriveFileSys* CreateInstance();

 private:
  // The host-mappable disk path of a drive-absolute path ("C:" + "\x"); 0
  // when drive name and path together exceed VFS_MAX_PATH.
  int DiskPath(const char* path, char* out) const;

  int32_t m_iOpenedFiles;  // the length of m_OpenFiles
  VPList m_OpenFiles;      // VFile*: the files this drive opened that are open now
};
