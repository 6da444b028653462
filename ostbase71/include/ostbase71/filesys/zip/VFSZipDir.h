// Zip archives mounted as folders of the virtual file system: when a path runs
// into a file named like "pack.zip", "pack.opk" or "pack.o", the manager mounts
// the archive and resolves the rest of the path inside it
// ("\data\pack.zip\textures\a.dds"). The archive is read through a VFile of the
// file system that holds it, so archives inside archives work too. Members are
// read only: writing, creating, deleting and renaming fail with
// VFS_ERR_NOT_SUPPORTED.
//
// Member names are looked up ignoring ASCII case, with '\' for the archive's
// '/' and the Windows-1252 German letters for their code page 437 codes.
// Folders exist only where the archive has an explicit folder entry
// ("textures/").
//
// Archives whose name ends with ".o" are stored scrambled (VZipScramble.h) and
// are unscrambled while they are read.
#pragma once

#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/filesys/VFileSystem.h"

#include <cstdint>

class VZipIndex;

class OSTBASE_API VFSZipDir : public VDirFileSys {
 public:
  // Empty archive path, no handles, no parent.
  VFSZipDir();
  // Unmounts what is still mounted.
  ~VFSZipDir() override;
  VFSZipDir(const VFSZipDir&) = delete;
  VFSZipDir& operator=(const VFSZipDir&) = delete;

  // VFS_ERR_NOT_SUPPORTED, result 0; path and rest are not looked at.
  int MkDir(const char* path, char** rest, int* error) override;
  int RmDir(const char* path, char** rest, int* error) override;
  int RemoveFile(const char* path, char** rest, int* error) override;
  int Rename(const char* path, const char* newName, char** rest, int* error) override;

  // "\" and folders with an explicit entry succeed. Otherwise VFS_ERR_NOT_FOUND,
  // and rest points at the first component below the deepest existing folder.
  int ChDir(const char* path, char** rest, int* error) override;
  // Opens a member for reading (access VFILE_READ only). Failure:
  // VFS_ERR_CANNOT_OPEN, with rest as ChDir computes it (so an archive inside
  // the archive is found by the manager).
  VFile* OpenFile(const char* path, int flags, char** rest, int* error) override;
  // Lists the members directly in the pattern's folder whose names match its
  // name pattern (CompareFileToSpec), each under its name within that folder,
  // with its uncompressed size and attributes 0. Nothing listed:
  // VFS_ERR_FAILED.
  VFileFindData* FindFirst(const char* pattern, char** rest, int* error) override;
  // The number of members open now. Idle pooled handles do not count, so an
  // archive with no open member can be removed.
  int GetOpenedFilesCtr() override;
  // Releases the file's handle: the first three handles stay open for reuse,
  // later ones are closed.
  void OnFileClosed(VFile* file) override;

  // Opens the zip reader over rootFile (which this file system owns from now
  // on) and reads the archive's directory once: listing, folder tests and
  // opening all use what it lists. 0 when the archive cannot be read:
  // rootFile is closed and deleted.
  int Initialize(const char* path, VFile* rootFile, VFileSystem* parent) override;
  // Closes every member still open (their VFileZip objects stay with their
  // owners, whose later Close does nothing), every handle and its source file.
  void DeInitialize() override;

  // Registration record functions.
  // 1 when a lower-case copy of path contains ".zip", ".o" or ".opk"; the file
  // is not read.
  static int IsValidRootFile(const char* path, VFile* file);
  // 3: "zip", "o", "opk".
  static int GetValidExtensionCount();
  static const char* GetValidExtension(int index);
  static VDirFileSys* CreateInstance();
  // 0: archives cannot be created through the file system.
  static int AllowNewPackages();
  static int InitPackageFile(VFile* file, const char* name);

 private:
  struct HandleEntry;

  // Opens the zip reader over source, which the handle owns from then on;
  // with checkEndRecord the archive must end with a whole end record. Null
  // when that fails (source is then closed and deleted).
  void* OpenZipOver(VFile* source, bool checkEndRecord);
  // A new handle entry in the first empty slot, or appended; returns user.
  VFile* AddZipFileToList(void* handle, VFile* user);
  void RemoveFileFromList(VFile* file);
  // 1 when the archive has the folder entry name + "/" (ignoring case).
  int IsDirectory(const char* name);
  // A closed VFileZip on a free handle, opening the archive once more when
  // every handle is busy; null when that fails.
  VFile* DoGetFileInstance();
  void CloseEntry(int slot);

  VFileSystem* m_pParent;
  VZipIndex* m_pIndex;  // the members, from the mount on; null before
  long m_iArchiveSize;
  char m_szArchivePath[VFS_MAX_PATH];
  VPList m_Handles;  // HandleEntry*; slot 0 is the main handle; empty slots are reused
  int32_t m_bScrambled;
  unsigned char m_iScrambleKey;
};

// A member of a mounted archive, open for reading.
class OSTBASE_API VFileZip : public VFile {
 public:
  // A closed file on a zip reader handle.
  explicit VFileZip(void* handle);
  // Also opens name (see Open).
  VFileZip(const char* name, int flags, void* handle);
  // Closes an open member as Close does.
  ~VFileZip() override;
  VFileZip(const VFileZip&) = delete;
  VFileZip& operator=(const VFileZip&) = delete;

  // Only access VFILE_READ. The name ('\' or '/', Windows-1252) is located
  // ignoring case; 1 when the member opened. A member whose stated sizes
  // cannot be delivered (VZipOpenMember in the zip reader) does not open.
  int Open(const char* name, int flags) override;
  // The number of bytes read, never negative. A read that finds the member
  // damaged (its data cannot be inflated, it ends before its stated size, or
  // its bytes fail their CRC at the end) returns what it got, and from then
  // on HasReadError and Eof are 1.
  long Read(void* buffer, int size) override;
  // 0: members are read only.
  int Write(const void* data, int size) override;
  // The member's uncompressed size; 0 when not open.
  long GetSize() override;
  long GetPos() override;
  // SP_END counts the offset back from the end (size - offset). Moving
  // backwards restarts the member; the bytes up to the target are inflated and
  // dropped, stopping at the first short read. A negative target gives 0.
  void SetPos(long offset, SeekPosition origin) override;
  // Closes the member and tells the archive, which frees the handle.
  void Close() override;
  int IsOpen() override;
  // 1 at the member's end, after a read error, and when not open.
  int Eof() override;
  void Flush() override;
  void Rewind() override;
  int SetEndOfFile() override;

  // 1 when a read or SetPos found the open member damaged (see Read); moving
  // backwards restarts the member and clears it.
  int HasReadError();

 private:
  friend class VFSZipDir;
  bool Reopen();
  long ReadChecked(void* buffer, unsigned size);

  void* m_pHandle;
  const VZipIndex* m_pIndex;  // the archive's members; null: look names up
  long m_iArchiveSize;        // in the directory, archive size unknown
  int32_t m_bOpen;
  int32_t m_bError;
  unsigned long m_iCrc;          // of the bytes read since the member (re)opened
  unsigned long m_iExpectedCrc;  // as the directory states it
  unsigned long m_iDirPos;       // where the member's directory record lies, to
  unsigned long m_iFileNum;      // restart it even after the handle looked elsewhere
  long m_iSize;
};

// A search over the members of a mounted archive.
class OSTBASE_API VFileFindDataZip : public VFileFindData {
 public:
  VFileFindDataZip();
  ~VFileFindDataZip() override;
  int Next() override;

 private:
  friend class VFSZipDir;
  void Load(int index);

  VPList m_Entries;  // VFileData*
  int32_t m_iIndex;
  int32_t m_iCount;
};
