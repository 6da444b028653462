// The zip stream manager: reads the members of one zip archive (".zip",
// ".opk", or a byte-scrambled ".o"; see VZipScramble.h) as input streams. Its
// one data directory is the archive's path; member names use '\' and compare
// without regard to ASCII case.
#pragma once

#include "ostbase71/streams/IVFileStream.h"

#include <cstdint>

class OSTBASE_API VZipFileStreamManager : public IVFileStreamManager {
 public:
  // One member of the loaded archive directory. Entries whose information
  // could not be read stay empty (empty name, zeros).
  struct Entry {
    char m_szName[V_MAX_PATH];  // '\' separators, Windows-1252 letters
    int32_t m_iDirPos;          // offset of the member's central directory record
    int32_t m_iEntryNum;        // index in the central directory
    int32_t m_iSize;            // uncompressed size
  };

  // No archive, no entries, reference count 0.
  VZipFileStreamManager();
  ~VZipFileStreamManager() override;

  const char* GetName() override;
  // A stream on the first member whose name equals name ignoring ASCII case
  // (name is compared as given: use '\'). Every stream has an archive handle
  // of its own. Null when there is no such member or it cannot be opened,
  // which includes a member whose stated sizes cannot be delivered
  // (VZipOpenMember in the zip reader).
  IVFileInStream* Open(const char* name) override;
  // Null: archives are read only.
  IVFileOutStream* Create(const char* name, int flags = 0) override;
  // 1 when a member of that name (ignoring ASCII case) is listed.
  int Exists(const char* name) override;
  // Always 1.
  int GetNumDataDirectories() override;
  // Index 0: loads the directory of the archive at path (a host path). False
  // when the archive cannot be opened or its directory cannot be read; the
  // path is stored all the same. False for any other index, changing nothing.
  bool SetDataDirectory(int index, const char* path) override;
  // Index 0: the archive path, "" when none; otherwise null.
  const char* GetDataDirectory(int index) override;

 private:
  void FreeEntries();

  int32_t m_iNumEntries;
  Entry* m_pEntries;
  char m_szArchivePath[V_MAX_PATH];
};

class OSTBASE_API VZipFileInStream : public IVFileInStream {
 public:
  // Takes over an open archive handle of the zip reader (null: a closed stream).
  VZipFileInStream(void* handle, int size, const char* name);
  // Closes a handle still open.
  ~VZipFileInStream() override;

  // Closes the member and the archive and deletes the stream.
  void Close() override;
  // The number of bytes read, never negative. A count below size sets the end
  // flag when the member's end is reached. A read that finds the member
  // damaged (its data cannot be inflated, it ends before its stated size, or
  // its bytes fail their CRC at the end) returns what it got and sets the
  // end flag and HasReadError.
  int Read(void* buffer, int size) override;
  // origin 0: offset from the start; 1: from the current position; 2: offset
  // counts back from the end (size - offset). Moving backwards restarts the
  // member; the bytes up to the target are inflated and dropped. A negative
  // target leaves the position at 0. 0 when the target lies past the end, the
  // member cannot be read, or without a handle; else 1.
  int SetPos(int offset, int origin) override;
  int GetPos() override;
  // The member's uncompressed size as listed in the directory.
  int GetSize() override;
  const char* GetFileName() override;

  // True when a read or SetPos found the member damaged (see Read); moving
  // backwards restarts the member and clears it.
  bool HasReadError();

 private:
  friend class VZipFileStreamManager;
  void CloseHandle();

  void* m_pHandle;
  int32_t m_iSize;
  bool m_bError;
  unsigned long m_iCrc;          // of the bytes read since the member (re)opened
  unsigned long m_iExpectedCrc;  // as the directory states it
  char m_szFileName[V_MAX_PATH];
};
