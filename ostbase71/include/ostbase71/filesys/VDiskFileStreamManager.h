// The disk stream manager: opens files directly on disk, below an optional
// data directory. The library makes one the current manager when a client asks
// for the current manager before setting one (Ostbase_GetFileStreamManager).
#pragma once

#include "ostbase71/streams/IVFileStream.h"

namespace platform {
struct FileHandle;
}

class OSTBASE_API VDiskFileStreamManager : public IVFileStreamManager {
 public:
  VDiskFileStreamManager();
  ~VDiskFileStreamManager() override;

  const char* GetName() override;
  // Null when the effective name (below) does not open for reading.
  IVFileInStream* Open(const char* name) override;
  // flags & 6 ask to deny sharing; the host has no sharing modes, so they are
  // accepted and ignored. Non-zero flags first try to append, then fall back
  // to creating or truncating the file; zero flags always create or truncate.
  IVFileOutStream* Create(const char* name, int flags = 0) override;
  int Exists(const char* name) override;
  // Always 1.
  int GetNumDataDirectories() override;
  // Only index 0: the directory becomes the first 259 characters of path, with
  // '/' turned into '\'. False for any other index.
  bool SetDataDirectory(int index, const char* path) override;
  // Index 0: the data directory, "" when none; otherwise null.
  const char* GetDataDirectory(int index) override;

 private:
  // The name with the data directory in front, unless there is none or the
  // name holds a drive ("C:\..."); at most 259 characters. A name from the
  // root ("\x", "/x", "\\x\y") counts as relative: its separators are
  // dropped, so it never reaches the host's root; "" when what is left holds
  // a ':'.
  void GetEffectiveName(const char* name, char* out);

  char m_szDataDir[V_MAX_PATH];
};

class OSTBASE_API VDiskFileInStream : public IVFileInStream {
 public:
  // Takes ownership of file (may be null: every read then ends the stream).
  VDiskFileInStream(platform::FileHandle* file, const char* name);
  ~VDiskFileInStream() override;

  void Close() override;
  // The number of bytes read; 0 sets the end flag, a short count above 0 does not.
  int Read(void* buffer, int size) override;
  int SetPos(int offset, int origin) override;
  int GetPos() override;
  int GetSize() override;
  const char* GetFileName() override;

 private:
  platform::FileHandle* m_pFile;
  char m_szFileName[V_MAX_PATH];
};

class OSTBASE_API VDiskFileOutStream : public IVFileOutStream {
 public:
  // Takes ownership of file.
  VDiskFileOutStream(platform::FileHandle* file, const char* name);
  ~VDiskFileOutStream() override;

  void Close() override;
  int Write(const void* data, int size) override;
  void Flush() override;
  const char* GetFileName() override;

 private:
  platform::FileHandle* m_pFile;
  char m_szFileName[V_MAX_PATH];
};
