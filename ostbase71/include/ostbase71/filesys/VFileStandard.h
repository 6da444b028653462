// VFileStandard: a disk file over a C runtime stream (with its buffering).
// VFileFindDataStd: a search on disk. Both take disk paths as the platform
// file layer reads them ("C:\Game\data\a.txt", names resolved without regard
// to case). They serve the disk drive and the mapped folders.
#pragma once

#include "ostbase71/filesys/VFileSystem.h"

namespace platform {
struct FileHandle;
struct FindHandle;
struct FindEntry;
}  // namespace platform

class OSTBASE_API VFileStandard : public VFile {
 public:
  // A closed file.
  VFileStandard();
  // Also opens path with flags (see Open); test IsOpen.
  VFileStandard(const char* path, int flags);
  // A copy would close the same stream twice.
  VFileStandard(const VFileStandard&) = delete;
  VFileStandard& operator=(const VFileStandard&) = delete;
  // Closes an open file (telling its file system).
  ~VFileStandard() override;

  // Open flags:
  // - VFILE_CREATE, or VFILE_OPEN_ALWAYS on a missing file: the file is
  //   created empty (an existing one truncated), then opened for reading
  //   (access 1), reading and writing (3) or writing (2 or 0).
  // - Otherwise the file must exist: read (1), append (2), read and write
  //   keeping the content (3); access 0 fails.
  // - Both creation bits together fail. Sharing bits are accepted; this
  //   platform does not lock files against other openers.
  // 1 on success. Opening an open file ends its stream first; it stays counted
  // as open by its file system unless the new opening fails.
  int Open(const char* path, int flags) override;
  // Bytes read; 0 without a file.
  long Read(void* buffer, int size) override;
  // 1 when all size bytes were written (also for size 0); 0 without a file.
  int Write(const void* data, int size) override;
  // 0 without a file.
  long GetSize() override;
  // -1 without a file.
  long GetPos() override;
  // SP_END counts offset from the end (offset 0 is the end).
  void SetPos(long offset, SeekPosition origin) override;
  void Close() override;
  int IsOpen() override;
  // 1 without a file; else the stream's end-of-file indicator.
  int Eof() override;
  void Flush() override;
  void Rewind() override;
  // Cuts the file at the current position, after writing out the stream's
  // buffer; 1 on success, 0 without a file.
  int SetEndOfFile() override;

 private:
  platform::FileHandle* m_pFile;
};

class OSTBASE_API VFileFindDataStd : public VFileFindData {
 public:
  VFileFindDataStd();
  VFileFindDataStd(const VFileFindDataStd&) = delete;
  VFileFindDataStd& operator=(const VFileFindDataStd&) = delete;
  ~VFileFindDataStd() override;

  // Starts the search for pattern ('*' and '?', without regard to case); 1
  // with the first match loaded, else 0 with *error (if given) set to the
  // errno value (ENOENT nothing found or no folder, EINVAL a bad pattern).
  int Init(const char* pattern, int* error);
  int Next() override;

 private:
  void SetData(const platform::FindEntry& entry);

  platform::FindHandle* m_pFind;
};
