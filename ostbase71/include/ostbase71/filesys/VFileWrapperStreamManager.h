// A stream manager over the virtual file system: names are paths of
// VFileSystemManager, so they reach drives and members of mounted packages
// ("\data\pack.zip\textures\a.dds"). Read only. The library creates none; a
// client that wants one constructs it and may make it current.
#pragma once

#include "ostbase71/streams/IVFileStream.h"

class VFile;

class OSTBASE_API VFileWrapperStreamManager : public IVFileStreamManager {
 public:
  VFileWrapperStreamManager();
  ~VFileWrapperStreamManager() override;

  const char* GetName() override;
  // VFileSystemManager::OpenFile(name, read); null when that fails.
  IVFileInStream* Open(const char* name) override;
  // Null: the manager writes nothing.
  IVFileOutStream* Create(const char* name, int flags = 0) override;
  int Exists(const char* name) override;
  // No data directories: 0, false and null.
  int GetNumDataDirectories() override;
  bool SetDataDirectory(int index, const char* path) override;
  const char* GetDataDirectory(int index) override;
};

class OSTBASE_API VFileWrapperInStream : public IVFileInStream {
 public:
  // Takes over a file opened by VFileSystemManager (null: a closed stream).
  VFileWrapperInStream(VFile* file, const char* name);
  // Ends a file still open through VFileSystemManager::CloseFile.
  ~VFileWrapperInStream() override;

  void Close() override;
  // The number of bytes read (never negative); 0 sets the end flag.
  int Read(void* buffer, int size) override;
  // The file's SetPos; 1, or 0 without a file or for an origin other than 0-2.
  int SetPos(int offset, int origin) override;
  int GetPos() override;
  int GetSize() override;
  const char* GetFileName() override;

 private:
  void CloseFile();

  VFile* m_pFile;
  char m_szFileName[V_MAX_PATH];
};
