// The devices behind the virtual paths (BLFileSystem.h):
//
// - "local" (FSDeviceLocal): host paths through the platform file layer; the
//   default device and the only one that opens, reads and writes host files.
//   It finds the storage header of every file it opens for reading.
// - "base" (BLFSDeviceBase): the data folder, execDir + basePath; a copy in
//   the language folders (the "lang" device) comes first.
// - "lang" (BLFSDeviceLang): basePath + langPath + language, then the folder
//   "any" beside it, shared by all languages.
// - "save" (BLFSDeviceSave): execDir + savePath.
// - "mod" (BLFSDeviceMod): the active modification's folder, execDir +
//   modPath + mod; reads fall back to "base", writes stay in the mod folder
//   (created as needed), listings merge both.
//
// The folders come from BLGetFileSettings() at every call. Every device but
// "local" keeps its paths inside its folder: one leading separator is
// dropped, and a path that is absolute, holds a colon (a drive or device), climbs
// above the folder with "..", or leads out of it through a symbolic link is
// refused with the operation's failure (false, null or 0). Names resolve
// case-insensitively and '\' and '/' both separate (platform/Files.h).
//
// A write open that cannot create its file fails (with the local device's
// "could not create" line), so no save or export reports a success it did
// not have.
//
// Each device registers itself in its constructor and unregisters in its
// destructor; files and listings must be given back before it goes.
#pragma once

#include "baselib/files/BLFileSystem.h"

class FSDeviceLocal : public BLFSDevice {
 public:
  FSDeviceLocal();
  bool Exists(const char* path) override;
  bool Open(BLFile* file, const char* path, int mode, int storageFlags) override;
  bool Delete(const char* path) override;
  void Close(BLFile* file) override;
  int Read(BLFile* file, void* buffer, int count) override;
  int Write(BLFile* file, const void* data, int count) override;
  int Seek(BLFile* file, int offset, int origin) override;
  bool Resolve(const char* path, BLString* resolved) override;
  // Appending continues an existing file in its own storage: the flags of
  // its header, or none for a plain file that is not empty.
  int GetStorageFlags(const char* path, int mode, int requestedFlags) override;
  BLFSFind* FindFirst(const char* pattern) override;
  const char* GetRealPath(const char* path) override;
  bool MakeDir(const char* path) override;
  bool RemoveDir(const char* path) override;
  bool Copy(const char* from, const char* to) override;

 private:
  BLString m_realPath;
};

// The base of the devices that forward file transfers to the default device.
class BLFSForwardingDevice : public BLFSDevice {
 public:
  using BLFSDevice::BLFSDevice;
  void Close(BLFile* file) override;
  int Read(BLFile* file, void* buffer, int count) override;
  int Write(BLFile* file, const void* data, int count) override;
  int Seek(BLFile* file, int offset, int origin) override;

 protected:
  // The device the transfers go to.
  virtual BLFSDevice* Transfers();
  BLString m_realPath;
};

class BLFSDeviceBase : public BLFSForwardingDevice {
 public:
  BLFSDeviceBase();
  bool Exists(const char* path) override;
  bool Open(BLFile* file, const char* path, int mode, int storageFlags) override;
  bool Delete(const char* path) override;
  bool Resolve(const char* path, BLString* resolved) override;
  int GetStorageFlags(const char* path, int mode, int requestedFlags) override;
  BLFSFind* FindFirst(const char* pattern) override;
  const char* GetRealPath(const char* path) override;
  bool MakeDir(const char* path) override;
  bool RemoveDir(const char* path) override;
  bool Copy(const char* from, const char* to) override;
};

class BLFSDeviceLang : public BLFSForwardingDevice {
 public:
  // Keeps the default device of this moment for its transfers.
  BLFSDeviceLang();
  bool Exists(const char* path) override;
  // The language copy when there is one, else the shared folder's (so a new
  // file goes to the shared folder).
  bool Open(BLFile* file, const char* path, int mode, int storageFlags) override;
  bool Delete(const char* path) override;
  bool Resolve(const char* path, BLString* resolved) override;
  int GetStorageFlags(const char* path, int mode, int requestedFlags) override;
  BLFSFind* FindFirst(const char* pattern) override;
  const char* GetRealPath(const char* path) override;
  bool MakeDir(const char* path) override;
  bool RemoveDir(const char* path) override;
  bool Copy(const char* from, const char* to) override;

 protected:
  BLFSDevice* Transfers() override { return m_local; }

 private:
  // The host path that an open of path reads: the language copy when it
  // exists, else the shared one.
  bool PathToOpen(const char* path, BLString* full);
  BLFSDevice* m_local;
};

class BLFSDeviceSave : public BLFSForwardingDevice {
 public:
  BLFSDeviceSave();
  bool Exists(const char* path) override;
  bool Open(BLFile* file, const char* path, int mode, int storageFlags) override;
  bool Delete(const char* path) override;
  bool Resolve(const char* path, BLString* resolved) override;
  int GetStorageFlags(const char* path, int mode, int requestedFlags) override;
  BLFSFind* FindFirst(const char* pattern) override;
  const char* GetRealPath(const char* path) override;
};

class BLFSDeviceMod : public BLFSForwardingDevice {
 public:
  // Looks up the "base" device, which must outlive this one.
  BLFSDeviceMod();
  bool Exists(const char* path) override;
  bool Open(BLFile* file, const char* path, int mode, int storageFlags) override;
  // Only the modification's own files; base files are never deleted here.
  bool Delete(const char* path) override;
  // Always false: a "mod:" path has no single host path.
  bool Resolve(const char* path, BLString* resolved) override;
  int GetStorageFlags(const char* path, int mode, int requestedFlags) override;
  // The modification's entries first, then the base folder's that it lacks;
  // each name once (folders and files apart).
  BLFSFind* FindFirst(const char* pattern) override;
  // At most 1023 characters.
  const char* GetRealPath(const char* path) override;
  bool MakeDir(const char* path) override;
  bool RemoveDir(const char* path) override;

 protected:
  BLFSDevice* Transfers() override { return m_base; }

 private:
  BLFSDevice* m_base;
};
