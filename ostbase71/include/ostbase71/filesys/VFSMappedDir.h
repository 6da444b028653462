// Mapped folders: a marker file "<name>.mappeddir" whose content is the path
// of a folder elsewhere on disk stands for that folder in the virtual file
// system, so "\game\tools.mappeddir\x.txt" is the file x.txt in the folder the
// marker names. Unlike zip archives, mapped folders are writable, and
// VFileSystemManager::MkDir of a one-letter marker name ("e.mappeddir")
// creates a marker for the root of that drive ("e:\").
//
// VFileSystemManager::Init does not register this kind; a client that wants
// mapped folders registers a record of the six static functions below
// (VFileSystemManager::RegisterDirFileSystem).
//
// Markers are data, so where they may point is not up to them: the mapped
// folder must be one of the roots in the setting MAPPED_DIR_ROOTS_SETTING or
// lie below one, links resolved. A marker that points anywhere else is not
// mounted, with a warning on the library's log channel. Paths inside the
// mapped folder are taken relative to it; ".." never leads above it.
//
// Operations work on the disk paths directly (platform/Files.h); the
// process's working folder never changes.
#pragma once

#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/filesys/VFileSystem.h"

#include <cstdint>

// The folders mapped folders may point into: paths as the platform file layer
// takes them ("C:\home\me\tools", "T:\data", "/srv/tarvex"), separated by
// ';'. Missing or empty: no mapped folder is mounted.
constexpr const char* MAPPED_DIR_ROOTS_SETTING = "ostbase.MappedDirRoots";

class OSTBASE_API VFSMappedDir : public VDirFileSys {
 public:
  // No mapped path, no parent, no open files.
  VFSMappedDir();
  // Copies the mapped path, the parent and the count, not the open files.
  VFSMappedDir(const VFSMappedDir& other);
  VFSMappedDir& operator=(const VFSMappedDir& other);
  // Files still open stay open for their owners but no longer report here.
  ~VFSMappedDir() override;

  // Every operation takes a path beginning with '\' relative to the mapped
  // folder and fails at once for any other (rest and error untouched).
  // Errors: -206 missing parent, -208 exists, other -200.
  int MkDir(const char* path, char** rest, int* error) override;
  // Errors: -206 missing, -209 not empty, other -200.
  int RmDir(const char* path, char** rest, int* error) override;
  // "\" always succeeds; otherwise 1 when the folder exists, else -206.
  int ChDir(const char* path, char** rest, int* error) override;
  // A VFileStandard (see its Open for the flags); -202 when it does not open.
  VFile* OpenFile(const char* path, int flags, char** rest, int* error) override;
  // Errors: -206 missing, -210 refused, other -200.
  int RemoveFile(const char* path, char** rest, int* error) override;
  // Renames within the folder of path. Errors: -206 missing, -208 refused
  // (the new name exists), -100 invalid, other -200.
  int Rename(const char* path, const char* newName, char** rest, int* error) override;
  // Errors: -206 nothing found or no folder, other -200.
  VFileFindData* FindFirst(const char* pattern, char** rest, int* error) override;
  int GetOpenedFilesCtr() override;
  // Counts a file of this folder closed; other files are ignored.
  void OnFileClosed(VFile* file) override;

  // Reads the marker's content from rootFile (its first 4096 bytes, without
  // one final line feed and then one final carriage return) as the mapped
  // folder's path, then closes and deletes rootFile. 0 when the content is
  // empty, too long for a path, holds a zero byte, or names a folder outside
  // the configured roots.
  int Initialize(const char* path, VFile* rootFile, VFileSystem* parent) override;
  void DeInitialize() override;

  // The mapped folder as the marker names it; "" before Initialize.
  const char* GetMappedPath() const { return m_szMappedPath; }

  // Registration record functions.
  // 1 when path contains ".mappeddir" (exact case) and the file is not empty.
  static int IsValidRootFile(const char* path, VFile* file);
  // 1: "mappeddir".
  static int GetValidExtensionCount();
  static const char* GetValidExtension(int index);
  static VDirFileSys* CreateInstance();
  // For a one-letter name ("d.mappeddir") writes "d:\" into the file, which
  // maps the root of that drive; the result is the write's. Other names: 0.
  static int InitPackageFile(VFile* file, const char* fileName);
  // 1: markers may be created with MkDir.
  static int AllowNewPackages();

 private:
  // The disk path of a path relative to the mapped folder ("\sub\a.txt"),
  // with "." and ".." resolved inside it; 0 when it would be too long.
  int DiskPath(const char* path, char* out) const;

  char m_szMappedPath[VFS_MAX_PATH];
  VFileSystem* m_pParent;  // holds the marker file
  int32_t m_iOpenedFiles;  // the length of m_OpenFiles
  VPList m_OpenFiles;      // VFile*: files this folder opened that are open now
};
