// VFileSystemManager: the static front of the virtual file system.
//
// Paths have the form drive + folders + file. A drive is everything up to and
// including the first ':' ("C:"), or for a path beginning with two
// backslashes the share ("\\server\share"; this platform has no shares, so
// such drives cannot be opened). After the drive, or in a path beginning with
// '\', the path is absolute within the drive; any other path is relative to
// the current directory, and its "." / ".." are resolved (".." never climbs
// above the root). '/' counts as '\'. Packages on the way (zip archives and
// other registered kinds) are mounted on first use and look like folders:
// "\data\pack.zip\textures\a.dds" names a member of "\data\pack.zip".
//
// Every operation returns 1 or a pointer on success and 0 or null on failure,
// with the reason (a VFS_ERR_* code) in GetLastError; successes leave the last
// error as it was. Before Init and after DeInit every path operation fails at
// once without touching the last error. Paths of VFS_MAX_PATH characters or
// more, and drive names of VFS_MAX_DRIVENAME or more, are refused with
// VFS_ERR_INVALID_NAME (never cut), as is a drive without a root ("C:x").
//
// The current drive changes only through ChDir and ChDrive; every other
// operation that names another drive switches back when it ends.
//
// Single-threaded: all calls must come from one thread.
#pragma once

#include "ostbase71/filesys/VFileSystem.h"

#include <string>

struct VFileSystemResolution;

class OSTBASE_API VFileSystemManager {
 public:
  VFileSystemManager() = delete;

  // Starts the file system once and makes rootPath (with a drive, or "." for
  // the process's working folder) the current directory. Registers the disk
  // drive and the zip archive types after any earlier registrations. 1 on
  // success, and 1 at once when already started (the argument is ignored).
  // 0 for a root without a drive, or when the root cannot be entered (then
  // everything is undone).
  static int Init(const char* rootPath);
  // Unmounts and deletes every file system, drops the registrations and closes
  // the access log. 1 when no mounted file system still counted open files (a
  // mounted zip archive counts only its members that are open), 0 otherwise,
  // and 1 when not started.
  static int DeInit();
  static int IsInitialized();

  // Appends a copy of the record (no duplicate check); always 1. Allowed
  // before Init.
  static int RegisterDriveFileSystem(VDriveFileSysReg_t* reg);
  static int RegisterDirFileSystem(VDirFileSysReg_t* reg);

  // Makes a drive current (mounting it when needed); each drive keeps its own
  // current directory. -206 when no registered type serves it.
  static int ChDrive(const char* drive);
  // Changes the current directory, possibly into a package or onto another
  // drive (which then stays current).
  static int ChDir(const char* path);
  // Creates one folder, or a new package file when the name ends with a
  // package extension. -208 when it exists, -206 when the parent is missing,
  // -200 for a package type that cannot create packages.
  static int MkDir(const char* path);
  // Creates the missing folders along path; 1 also when it exists.
  static int MkDirRecursive(const char* path);
  // Removes an empty folder, or a package file (-209 while mounted and in use).
  static int RmDir(const char* path);
  static int RemoveFile(const char* path);
  // Renames within the same folder; of newName only the part after its last
  // '\' is used.
  static int Rename(const char* path, const char* newName);
  // Opens a file with the VFILE_* flags; the caller owns it and ends it with
  // CloseFile.
  static VFile* OpenFile(const char* path, int flags);
  // Close, then delete; null is ignored.
  static void CloseFile(VFile* file);
  // 1 when the file opens for reading; 0 for null.
  static int DoesFileExist(const char* path);
  // Creates (or truncates) the file; 1 when it opened.
  static int CreateEmptyFile(const char* path);
  // Starts a search for a wildcard pattern; the first match is loaded. Null
  // when nothing matches or on failure. End it with FindClose.
  static VFileFindData* FindFirst(const char* pattern);
  static int FindNext(VFileFindData* find);
  // Deletes the search; null is ignored; always 1.
  static int FindClose(VFileFindData* find);

  // The current directory within the current drive ("\Game"); "" when not
  // started.
  static const char* GetDir();
  static const char* GetCurDir() { return GetDir(); }
  // The current drive's name; null when there is none.
  static const char* GetDrive();
  static int GetLastError();

  // Switches the access log. on = 0: logging stops (an open log file stays
  // open), result 1. Otherwise the log file is created or truncated and
  // begins with "Quenvik File System Library: log of all file accesses\r\n";
  // every OpenFile then adds "Opening: <path within the drive>", the marker
  // "  !!!!! FAILED !!!!!!" when it failed, and "\n". The result is on, or 0
  // (logging off) when the file cannot be created. logPath is a disk path.
  static int SetLogStatus(int on, const char* logPath);

  static int GetOpenedDrivesCtr();
  static int GetOpenedDirsCtr();
  // Sum over the mounted file systems of their own counts.
  static int GetOpenedFilesCtr();
  // 1 when some registered drive type accepts the name.
  static int IsDriveSupported(const char* drive);
  // 1 when extension (without dot) equals, byte for byte, one of a
  // registered package type's extensions.
  static int IsDirFileSystemSupported(const char* extension);

  // Disk paths, not through the virtual file system: the file's modification
  // time; 0 when its status cannot be read.
  static int GetModifyTime(const char* diskPath, VFileTime& time);
  // Sets access and modification time of the disk file; 1 on success.
  static int SetModifyTime(const char* diskPath, VFileTime& time);
  // Copies a disk file; 1 on success.
  static int CopyFileA(const char* from, const char* to, int failIfExists);

  // The self-test of the current drive's file system (VFileSystem::DoUnitTest);
  // 0 when no drive is current.
  static int DoUnitTest();

 private:
  struct Prepared;
  struct RmDirOp;

  static int PrepareInputPath(const char* path, Prepared& prepared, bool saveDir);
  static int MakeAbsolutePath(const std::string& path, std::string& out);
  static void CleanPath(const std::string& path, std::string& out, int force);
  static int GetDriveInPath(const std::string& path, std::string& drive);
  static int GetNextDirInPath(const char* path, std::string& component, const char** next);
  static int IsPathRelative(const char* path);
  static VDriveFileSys* GetDriveFileSystem(const char* name);
  static VDirFileSys* GetDirFileSystem(const std::string& packagePath, VFileSystem* parent);
  static VDirFileSysReg_t* GetRegByExtension(const char* path, const char** fileName);
  static VDirFileSys* SearchForOpenedDirFileSystem(const std::string& rootPath);
  static void CloseFSI(VDirFileSys* fileSystem);
  static int CloseAllFSI();
  static void UnRegisterAll();
  static void SetCurDir(const char* dir);
  static void SetLastError(int error);
  static void RestoreDrive(const Prepared& prepared);
  static void LogText(const char* text);
  static int RecMkDirHelper(const std::string& path);

  // Runs op on the current drive's file system and then, following the rest
  // of each failure, inside the packages on the way. Returns the file system
  // where op succeeded, or null with *error (and the last error) set.
  static VFileSystem* Resolve(const std::string& path, int finalCode, bool isChDir,
                              VFileSystemResolution& op, VFileSystem** outer, int* error);
  static VFileSystem* FileSysRecursiveChDir(const std::string& path);
  static VFile* FileSysRecursiveOpen(const std::string& path, int flags);
  static int FileSysRecursiveMkDir(const std::string& path, int* error);
  static int FileSysRecursiveRmDir(const std::string& path);
  static int FileSysRecursiveRemoveFile(const std::string& path);
  static int FileSysRecursiveRename(const std::string& path, const char* newName);
  static VFileFindData* FileSysRecursiveFindFirst(const std::string& pattern);
};
