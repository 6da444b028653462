// The interfaces of the virtual file system: file systems (drives and packages
// mounted as folders), open files, search records, the registration records
// through which new kinds of file system plug into VFileSystemManager, the open
// flags and the error codes that every file system reports.
//
// Paths handed to a file system are absolute within it, use '\' as separator
// and begin with '\' ("\Game\data\a.txt"; the root is "\"). A path that is null
// or does not begin with '\' makes an operation fail at once without touching
// rest or error.
//
// The rest convention: when an operation fails and rest is not null, the file
// system points *rest into the given path at the first component it could not
// resolve as a folder ("subdir2\corvel" for "\DUT_TEST\subdir2\corvel" when
// "\DUT_TEST" exists and "subdir2" does not). When the path itself is an
// existing folder rest stays unchanged. The manager uses rest to find packages
// (zip archives, mapped folders) on the way. When error is not null it
// receives one of the VFS_ERR_* codes.
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/Oadt/VPList.h"  // VFileList, the typed list of VFile*
#include "ostbase71/filesys/VFileTime.h"

class VFile;
class VFileSystem;
class VDriveFileSys;
class VDirFileSys;
class VFileSystemManager;

// Buffer sizes (terminator included) of paths and drive names throughout the
// virtual file system. Longer names are refused, never cut.
constexpr int VFS_MAX_PATH = 4096;
constexpr int VFS_MAX_DRIVENAME = 256;
// Buffer size of a name within its folder in search records.
constexpr int VFS_MAX_FILENAME = 256;

// Open flags. Bits 0-1 access, bits 4-5 sharing, then the creation bits.
// VFILE_CREATE truncates an existing file; VFILE_OPEN_ALWAYS opens an existing
// file or creates a missing one. The two creation bits together are refused.
enum VFileOpenFlags : int {
  VFILE_READ = 0x1,
  VFILE_WRITE = 0x2,
  VFILE_READWRITE = 0x3,
  VFILE_ACCESS_MASK = 0x3,
  VFILE_SHARE_DENY_NONE = 0x00,
  VFILE_SHARE_DENY_WRITE = 0x10,
  VFILE_SHARE_DENY_READ = 0x20,
  VFILE_SHARE_DENY_ALL = 0x30,
  VFILE_SHARE_MASK = 0x30,
  VFILE_CREATE = 0x1000,
  VFILE_OPEN_ALWAYS = 0x2000,
};

// Error codes of the file systems, kept by the manager as its last error.
enum VFileSystemError : int {
  VFS_ERR_INVALID_NAME = -100,   // invalid name or pattern
  VFS_ERR_FAILED = -200,         // any other failure
  VFS_ERR_CANNOT_OPEN = -202,    // a file cannot be opened
  VFS_ERR_NOT_FOUND = -206,      // missing folder, file or drive
  VFS_ERR_EXISTS = -208,         // already exists, or refused
  VFS_ERR_NOT_EMPTY = -209,      // folder not empty, or package in use
  VFS_ERR_ACCESS_DENIED = -210,  // access denied
  VFS_ERR_NOT_SUPPORTED = -211,  // operation not supported by this file system
};

// The C runtime's find attributes carried in VFileData::m_iAttrib.
enum VFileAttributes : unsigned int {
  VFILE_ATTR_NORMAL = 0x00,
  VFILE_ATTR_READONLY = 0x01,
  VFILE_ATTR_HIDDEN = 0x02,
  VFILE_ATTR_SYSTEM = 0x04,
  VFILE_ATTR_SUBDIR = 0x10,
  VFILE_ATTR_ARCHIVE = 0x20,
};

// One found file.
class OSTBASE_API VFileData {
 public:
  VFileData();
  VFileData(const VFileData& other) = default;
  virtual ~VFileData();
  VFileData& operator=(const VFileData& other) = default;

  unsigned int m_iSize;             // bytes (files above 4 GiB read 0xFFFFFFFF)
  char m_szName[VFS_MAX_FILENAME];  // the name within its folder
  unsigned int m_iAttrib;           // VFILE_ATTR_* bits; 0 for zip members
  VFileTime m_Time;                 // left zero by the searches of this library
};

// A running search; the first match is loaded when the file system hands it
// out. The search ends when the object is deleted.
class OSTBASE_API VFileFindData : public VFileData {
 public:
  ~VFileFindData() override;
  // Loads the next match into the fields; 1 when there was one, 0 at the end.
  virtual int Next() = 0;
};

// An open file. Files are owned by whoever opened them; files that a file
// system opened tell it when they close (NotifyFileClosed).
class OSTBASE_API VFile {
 public:
  enum SeekPosition { SP_BEGIN = 0, SP_CURRENT = 1, SP_END = 2 };

  VFile();
  VFile(const VFile& other);
  VFile& operator=(const VFile& other);
  virtual ~VFile();

  // Opens path with the VFILE_* flags; 1 on success.
  virtual int Open(const char* path, int flags) = 0;
  // Reads up to size bytes; returns the number read.
  virtual long Read(void* buffer, int size) = 0;
  // 1 when all size bytes were written.
  virtual int Write(const void* data, int size) = 0;
  virtual long GetSize() = 0;
  virtual long GetPos() = 0;
  // How an offset from SP_END counts is up to the implementation.
  virtual void SetPos(long offset, SeekPosition origin) = 0;
  virtual void Close() = 0;
  virtual int IsOpen() = 0;
  virtual int Eof() = 0;
  virtual void Flush() = 0;
  virtual void Rewind() = 0;
  // Cuts the file at the current position; 1 on success.
  virtual int SetEndOfFile() = 0;

  // Sets the parent only while none is set.
  void SetParentFileSystem(VFileSystem* fileSystem);
  // The file system that opened the file; null when none did.
  VFileSystem* GetParentFileSystem() const { return m_pParentFileSystem; }
  // Forgets the parent when it is fileSystem. A file system that no longer
  // counts a closed file calls it, so that the file, opened and closed again
  // by its owner later, never reports to a file system that may be gone.
  void ReleaseParentFileSystem(const VFileSystem* fileSystem) {
    if (m_pParentFileSystem == fileSystem) m_pParentFileSystem = nullptr;
  }

 protected:
  // Calls the parent's OnFileClosed(this) when there is a parent.
  // Implementations call it from Close when the file was open.
  void NotifyFileClosed();

 private:
  VFileSystem* m_pParentFileSystem;
};

// A file system: a drive or a package mounted as a folder. Its root path
// identifies it: the drive name for a drive ("C:"); for a package the root path
// of the file system holding the package file followed by the package's path
// in it ("C:\Game\data\pack.zip", "C:\Game\data\pack.zip\inner.zip").
class OSTBASE_API VFileSystem {
 public:
  VFileSystem();
  VFileSystem(const VFileSystem& other);
  VFileSystem& operator=(const VFileSystem& other);
  virtual ~VFileSystem();

  // Creates the folder path.
  virtual int MkDir(const char* path, char** rest, int* error) = 0;
  // Removes the empty folder path.
  virtual int RmDir(const char* path, char** rest, int* error) = 0;
  // Tests that the folder path exists; file systems do not change their own
  // current directory (the manager does, through SetCurDir).
  virtual int ChDir(const char* path, char** rest, int* error) = 0;
  // Opens a file with the VFILE_* flags; the file's parent becomes this file
  // system. Null on failure.
  virtual VFile* OpenFile(const char* path, int flags, char** rest, int* error) = 0;
  virtual int RemoveFile(const char* path, char** rest, int* error) = 0;
  // Renames within its folder; newName is a bare name.
  virtual int Rename(const char* path, const char* newName, char** rest, int* error) = 0;
  // Starts a search for a wildcard pattern (folder part + name pattern); the
  // first match is loaded. Null when nothing matches or on failure.
  virtual VFileFindData* FindFirst(const char* pattern, char** rest, int* error) = 0;
  // Files open in this file system, as each implementation counts them.
  virtual int GetOpenedFilesCtr() = 0;
  // Called by a file of this file system when it closes; does nothing here.
  virtual void OnFileClosed(VFile* file);

  // The current directory that the manager set.
  const char* GetDir() const { return m_szCurDir; }
  const char* GetCurDir() const { return m_szCurDir; }

  // Runs the library's self-test on real folders and files below "\DUT_TEST"
  // at this file system's root; 1 when every step met its expectation. Needs a
  // writable file system that ignores case.
  int DoUnitTest();

  // Splits off the last component: for "\a\b\c" (one trailing '\' ignored) the
  // parent is "\a\b" and nameIndex 5, the index where "c" begins; for "\a"
  // the parent is "\" and nameIndex 1. An empty path, "\" and a path without
  // '\' give an empty parent, nameIndex 0 and the result 0; otherwise 1.
  // parent must hold VFS_MAX_PATH bytes; a longer path gives 0.
  static int RemoveLastDirFromPath(const char* path, char* parent, int& nameIndex);

 private:
  friend class VFileSystemManager;

  virtual void SetCurDir(const char* dir);
  const char* GetRootPath() const { return m_szRootPath; }
  // 0 (and the root path unchanged) when root is null or too long.
  int SetRootPath(const char* root);
  // Opens path for reading through OpenFile and deletes the file again; 1
  // when it could be opened.
  int DoesFileExist(const char* path, char** rest);

  char m_szRootPath[VFS_MAX_PATH];
  char m_szCurDir[VFS_MAX_PATH];
};

// A drive ("C:"). The manager mounts one instance per drive name.
class OSTBASE_API VDriveFileSys : public VFileSystem {
 public:
  VDriveFileSys();
  VDriveFileSys(const VDriveFileSys& other) = default;
  VDriveFileSys& operator=(const VDriveFileSys& other) = default;
  ~VDriveFileSys() override;

  // Prepares the drive named driveName; 1 on success.
  virtual int Initialize(const char* driveName) = 0;
  virtual void DeInitialize() = 0;

 protected:
  const char* GetDriveName() const { return m_szDriveName; }

 private:
  friend class VFileSystemManager;

  // The file system holding the drive's current directory: the drive itself
  // or a package on it.
  VFileSystem* GetCurFileSys() const { return m_pCurFileSys; }
  void SetCurFileSys(VFileSystem* fileSystem) { m_pCurFileSys = fileSystem; }
  // 0 (name unchanged) when the name is null or too long.
  int SetDriveName(const char* name);

  VFileSystem* m_pCurFileSys;
  char m_szDriveName[VFS_MAX_DRIVENAME];
};

// A package file that looks like a folder (zip archive, mapped folder).
class OSTBASE_API VDirFileSys : public VFileSystem {
 public:
  VDirFileSys() = default;
  ~VDirFileSys() override;

  // path is the package's path in parent; rootFile is the package file, open
  // for reading at position 0. The file system owns rootFile from this call on,
  // whether it succeeds or not. 1 on success.
  virtual int Initialize(const char* path, VFile* rootFile, VFileSystem* parent) = 0;
  virtual void DeInitialize() = 0;
};

// Registration record of a kind of drive (plain function pointers; the manager
// keeps a copy).
struct VDriveFileSysReg_t {
  // Nonzero when this kind can serve the drive.
  int (*IsValidDrive)(const char* driveName);
  // A new, uninitialised instance (deleted with delete).
  VDriveFileSys* (*CreateInstance)();
};

// Registration record of a kind of package.
struct VDirFileSysReg_t {
  // Nonzero when the open file, found at path, is a package of this kind; it
  // may read from the file.
  int (*IsValidRootFile)(const char* path, VFile* file);
  int (*GetValidExtensionCount)();
  // The index-th extension without the dot; null beyond the count.
  const char* (*GetValidExtension)(int index);
  // A new, uninitialised instance (deleted with delete).
  VDirFileSys* (*CreateInstance)();
  // Writes the content of a new, empty package into the open, empty file
  // newFile, whose name without folders is fileName; nonzero on success.
  int (*InitPackageFile)(VFile* newFile, const char* fileName);
  // Nonzero when packages of this kind may be created with MkDir.
  int (*AllowNewPackages)();
};
