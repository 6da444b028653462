// Files and folders of the host, for code written against Windows paths.
//
// Paths given to these functions may use '\' and '/' as separators. Each
// component is looked up case-insensitively (ASCII): an exact match wins,
// otherwise the one entry whose name differs only in case; when several do,
// none is taken. Components that do not exist stay as written, so files and
// folders are created with the given spelling.
//
// Drives: the host file system is one drive, named by the setting
// "files.host_drive" (default "C:"), whose root "\" is the host's "/". Further
// drives are host folders named by the settings "files.drive.<NAME>" (NAME is
// the drive name without its colon, in upper case: "files.drive.D" = "/mnt/d").
// Drive names compare without regard to case. "C:x" (no separator after the
// drive) is relative to the working folder on the host drive and to the mapped
// folder on other drives. After a drive, "." and ".." are resolved by name
// and ".." at a drive's root stays there, so no path on a drive leads outside
// its folder. Nor does a symbolic link: every operation on a mapped drive
// whose path leads out of the drive's folder through a link fails with
// EACCES (a link that is itself the named entry can still be deleted,
// renamed or replaced by a copy, and searches describe it by itself), while
// links that stay inside work as usual. The host drive's root is "/", which
// nothing leads out of. Network shares ("\\server\share") and unmapped drives
// cannot be reached: every function fails with ENOENT for them. A path without
// drive that begins with a separator is absolute on the host; any other path is
// relative to the process's working folder, which nothing here changes.
//
// Behaviour follows the Windows file system the callers were written for:
// a read-only file (no owner write permission) cannot be opened for writing,
// deleted or overwritten by a copy (EACCES, also for the super-user); a file
// open through this layer cannot be deleted (EACCES); rename never replaces an
// existing file (EACCES). Failures return the errno value (ENOENT, EEXIST,
// ENOTEMPTY, EACCES, EINVAL, ...); 0 is success.
//
// Thread-safe: the name cache and the table of open files are locked.
#pragma once

#include "platform/Export.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The host path for path: drive mapped, separators turned into '/', every
// existing component spelled as on the host. False (and ENOENT in errno) for
// null, a network share or an unmapped drive.
PLATFORM_API bool ResolveHostPath(const char* path, std::string* hostPath);

// The process's working folder as a path on the host drive ("C:\home\me"),
// without trailing separator except for the root ("C:\").
PLATFORM_API std::string GetWorkingFolder();

// Forgets every cached folder listing. The layer drops the listings it
// invalidates itself; this is for tests and for callers that changed folders
// behind the layer's back in the same timestamp tick.
PLATFORM_API void ClearNameCache();

struct FileStatus {
  uint64_t size = 0;
  bool isFolder = false;
  bool readOnly = false;   // no write permission for the owner
  int64_t accessTime = 0;  // seconds since 1970 (UTC)
  int64_t modifyTime = 0;
  int64_t changeTime = 0;
};

// 0 and the status, or an errno value. Symbolic links are followed (within the
// drive, see above).
PLATFORM_API int GetFileStatus(const char* path, FileStatus* status);
// True when path is a folder the process may enter; false with errno set
// to EACCES for one behind a link out of its drive.
PLATFORM_API bool IsFolder(const char* path);

PLATFORM_API int CreateFolder(const char* path);
// Fails with ENOTEMPTY when the folder holds anything.
PLATFORM_API int RemoveFolder(const char* path);
// Deletes a file (not a folder: EACCES).
PLATFORM_API int RemoveFile(const char* path);
// Renames or moves from to to; to names the new entry with the given spelling
// (a change of case only is allowed).
PLATFORM_API int RenameEntry(const char* from, const char* to);
// Copies a whole file with its permission bits and its access and
// modification times. The copy is written beside the destination and renamed
// over it, so a failed copy leaves an existing destination as it was. With
// failIfExists an existing destination gives EEXIST.
PLATFORM_API int CopyFileTo(const char* from, const char* to, bool failIfExists);
// Sets access and modification time (seconds since 1970, UTC).
PLATFORM_API int SetFileTimes(const char* path, int64_t accessTime, int64_t modifyTime);
// Sets or clears the read-only attribute (all write permissions off, or the
// owner's on).
PLATFORM_API int SetReadOnly(const char* path, bool readOnly);
// Makes link a symbolic link to target (target is mapped but kept as given
// when it does not exist).
PLATFORM_API int CreateSymlink(const char* target, const char* link);

// Open files: a C runtime stream underneath, with its buffering.
struct FileHandle;

// mode as for fopen ("rb", "wb", "ab", "r+b", "w+b", ...). Null and *error set
// on failure (error may be null).
PLATFORM_API FileHandle* FileOpen(const char* path, const char* mode, int* error);
// Closes and frees the handle; 0 or an errno value (a failed flush).
PLATFORM_API int FileClose(FileHandle* file);
PLATFORM_API size_t FileRead(FileHandle* file, void* buffer, size_t size);
// True when all size bytes were written.
PLATFORM_API bool FileWrite(FileHandle* file, const void* data, size_t size);
// origin: 0 start, 1 current position, 2 end (any other: EINVAL). 0 or an
// errno value.
PLATFORM_API int FileSeek(FileHandle* file, int64_t offset, int origin);
// The position, -1 on failure.
PLATFORM_API int64_t FileTell(FileHandle* file);
PLATFORM_API int FileFlush(FileHandle* file);
// The stream's end-of-file indicator.
PLATFORM_API bool FileEof(FileHandle* file);
PLATFORM_API void FileRewind(FileHandle* file);
// Cuts the file at the current position, after writing out buffered data so
// nothing lands behind the cut. 0 or an errno value.
PLATFORM_API int FileTruncate(FileHandle* file);

// Searches with the wildcards '*' (any run) and '?' (one character), compared
// without regard to case. A pattern ending in ".*" also matches names without
// a dot, so "*.*" matches everything. Folders other than the root list "." and
// ".." first; the other entries follow sorted by name without regard to case.
constexpr unsigned kFileAttrReadOnly = 0x01;
constexpr unsigned kFileAttrFolder = 0x10;

struct FindEntry {
  std::string name;
  uint64_t size = 0;
  unsigned attributes = 0;  // kFileAttr* bits
  int64_t modifyTime = 0;
};

struct FindHandle;

// The first match of pattern (folder part + name pattern) in *entry. Null and
// *error set when the folder is missing or nothing matches (ENOENT), the
// folder may not be listed (EACCES), the folder part names a file (ENOTDIR)
// or the name pattern is empty (EINVAL).
PLATFORM_API FindHandle* FindFirst(const char* pattern, FindEntry* entry, int* error);
// The next match; false at the end.
PLATFORM_API bool FindNext(FindHandle* find, FindEntry* entry);
PLATFORM_API void FindClose(FindHandle* find);

// Wildcard match of the search rules above (exposed for callers and tests).
PLATFORM_API bool MatchWildcard(const char* name, const char* pattern);

}  // namespace platform
