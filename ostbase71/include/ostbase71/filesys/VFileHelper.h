// VFileHelper: static functions on disk paths (not through the virtual file
// system): path clean-up and combination, extensions, existence, attributes,
// modification time, copying, deleting and folders. VFileCopyList: pending
// file copies carried out in one call.
//
// Disk paths go through the platform file layer: both separators work, names
// resolve without regard to case, and "C:" is the host's root.
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/filesys/VFileTime.h"

class OSTBASE_API VFileHelper {
 public:
  // Every '/' becomes '\', in place.
  static void FrontToBackSlash(char* path);
  // Splits path at '\' and '/', drops empty components, lets ".." remove the
  // component before it (unless there is none or that one is ".." too) and
  // joins with '\', without separator in front or at the end:
  // "C:\a\..\b\" gives "C:\b", "..\a" stays. A drive prefix ("D:" up to the
  // first separator, and the root after it) is never removed: "D:\..\x" gives
  // "D:\x", "D:\a\.." gives "D:\". out needs V_MAX_PATH bytes; a
  // path of V_MAX_PATH characters or more gives "" (a cut path would name
  // another file).
  static void ResolvePath(char* out, const char* path);
  // The text before the last '\', or when there is none before the last '/';
  // "" with neither. out needs strlen(path) + 1 bytes.
  static void GetFileDir(const char* path, char* out);
  // A copy of path with '\' separators whose extension is replaced by, or
  // given, extension ("shaders/water" + "osf" gives "shaders\water.osf"). out
  // needs strlen(path) + strlen(extension) + 2 bytes.
  static void AddExtension(char* out, const char* path, const char* extension);
  // True when path begins with two backslashes or holds a ':'.
  static bool IsAbsolutePath(const char* path);
  // True when the file opens for reading.
  static bool Exists(const char* path);
  static bool SetReadonlyFlag(const char* path, bool readOnly);
  // The file's modification time; false when its status cannot be read.
  static bool GetModifyTime(const char* path, VFileTime& time);
  static bool Copy(const char* from, const char* to, bool failIfExists);
  // True when path is a folder that could become the working folder.
  static bool ExistsDir(const char* path);
  static bool MkDir(const char* path);
  // True when path is a folder that could become the working folder. The
  // working folder itself never changes on this platform (every other path
  // of the library is absolute), so relative paths stay relative to the
  // folder the process started in.
  static bool ChDir(const char* path);
  // dir and file joined (file alone when it begins with a separator or dir is
  // empty), '/' turned into '\', then ResolvePath: ("data\", "..\x.txt") gives
  // "x.txt". A separator in front of dir stays, as the root that ".." cannot
  // climb over ("/data" + "x" gives "\data\x", "/data" + "..\..\x" gives
  // "\x"); one in front of a file name does not ("data" + "\x" gives "x").
  // out needs V_MAX_PATH bytes; a combination of V_MAX_PATH characters or
  // more gives "".
  static void CombineDirAndFile(char* out, const char* dir, const char* file);
  // With force the read-only attribute is cleared first.
  static bool Delete(const char* path, bool force);
};

// One pending copy.
struct OSTBASE_API VFileCopyInfo {
  VString m_sSource;
  VString m_sTarget;
  int32_t m_iStatus;  // 0 not yet copied, 1 copied, 2 failed
};

// The pending copies, in order. The list owns its records.
class OSTBASE_API VFileCopyList : public VTypedPList<VFileCopyInfo> {
 public:
  VFileCopyList() {}
  VFileCopyList(const VFileCopyList&) = delete;
  VFileCopyList& operator=(const VFileCopyList&) = delete;
  ~VFileCopyList() override;

  // A new record with the source, an empty target and status 0, appended; null
  // when memory runs out. The caller fills in the target.
  VFileCopyInfo* Add(const char* source);
  // Copies every record of status 0 whose target does not exist, or exists and
  // overwrite is set and it can be deleted; marks it 1 on success, 2 on
  // failure. With stopOnError the first failure returns 0 at once. 1 when
  // every attempted copy worked.
  int CopyFiles(int overwrite, int stopOnError);
};
