// The virtual file system: every file the game reads or writes is named by a
// URL, a device name, a colon and a path ("base:Specs/materials.xml"). The
// device name is the text before the first colon when that colon stands at
// index 2 or later; a URL without one (or with a drive letter) belongs to the
// default device, the one registered as "local", with the whole text as its
// path. Device names compare without regard to case.
//
// Devices (BLFSDevices.h) turn their paths into host paths inside their own
// folders; a device may have mappings, tried in order when a path is not
// found and the caller asks to follow them. Failures answer false or null and
// are reported with a "?" line through the files area's printer.
//
// Main thread only. Files and listings keep a pointer to their device and
// must be given back before the device is destroyed.
#pragma once

#include "baselib/files/BLFile.h"
#include "baselib/text/BLString.h"

#include <vector>

class BLFSDevice;

// One mapping of a device: paths beginning with prefix (compared without
// regard to case; the empty prefix matches every path) are tried once more
// as target + the rest of the path.
struct BLFSMapping {
  BLString prefix;
  BLString target;
};

// A directory listing in progress. Name and IsDirectory describe the current
// entry after each successful step. Given back with BLFileSystem::FindClose.
class BLFSFind {
 public:
  virtual bool FindFirst(const char* pattern) = 0;
  virtual bool FindNext() = 0;
  virtual ~BLFSFind();

  const BLString& GetName() const { return m_name; }
  bool IsDirectory() const { return m_isDirectory; }

 protected:
  BLString m_name;
  bool m_isDirectory = false;

 private:
  friend class BLFileSystem;
  bool m_ended = false;
  const std::vector<BLFSMapping*>* m_mappings = nullptr;
  size_t m_cursor = 0;
  BLString m_pattern;
  BLFSFind* m_nested = nullptr;
};

class BLFSDevice {
 public:
  // Registers the device under name (BLFileSystem::RegisterDevice).
  explicit BLFSDevice(const char* name);
  // Unregisters it and deletes its mappings.
  virtual ~BLFSDevice();
  // Default: a warning and false.
  virtual bool Exists(const char* path);
  // Opens path for file in mode (BLFileMode) with the effective storage
  // flags; clears the file's error flag on success.
  virtual bool Open(BLFile* file, const char* path, int mode, int storageFlags) = 0;
  virtual bool Delete(const char* path) = 0;
  virtual void Close(BLFile* file) = 0;
  virtual int Read(BLFile* file, void* buffer, int count) = 0;
  virtual int Write(BLFile* file, const void* data, int count) = 0;
  // origin 0 from the start, 1 from the end, 2 from the current position;
  // answers the new position in the stored file.
  virtual int Seek(BLFile* file, int offset, int origin) = 0;
  // A host path for path where the device can give one.
  virtual bool Resolve(const char* path, BLString* resolved) = 0;
  // The storage flags a file opened this way has.
  virtual int GetStorageFlags(const char* path, int mode, int requestedFlags) = 0;
  // Default: a warning and null.
  virtual BLFSFind* FindFirst(const char* pattern);
  // The text lives in the device's buffer until the next call.
  virtual const char* GetRealPath(const char* path) = 0;
  virtual bool MakeDir(const char* path);
  virtual bool RemoveDir(const char* path);
  virtual bool Copy(const char* from, const char* to);

  const BLString& GetName() const { return m_name; }
  const std::vector<BLFSMapping*>& GetMappings() const { return m_mappings; }

 private:
  friend class BLFileSystem;
  BLString m_name;
  std::vector<BLFSMapping*> m_mappings;
  bool m_registered = false;
};

class BLFileSystem {
 public:
  static BLFileSystem* GetInstance();
  static void DestroyInstance();

  bool RegisterDevice(BLFSDevice* device);
  void UnregisterDevice(BLFSDevice* device);
  BLFSDevice* GetDevice(const char* name);
  // The names of the registered devices, in name order (without case).
  std::vector<BLString> GetDeviceNames() const;
  // The device registered as "local"; null until one is.
  BLFSDevice* GetDefaultDevice();
  // The default device for URLs without a device name; an unknown name is
  // reported and answers the default device.
  BLFSDevice* DeviceFromFilename(const char* url);
  // The device's host path for the URL; empty when it has none.
  BLString TransformFilename(const char* url);
  bool Exists(const char* url, bool followMappings = true);
  // The caller gives the file back with Close. storageFlags apply to writing
  // and appending; reading finds them in the file.
  BLFile* Open(const char* url, int mode, bool followMappings = true, int storageFlags = 0);
  // Closes and deletes the file and nulls the pointer; null is ignored.
  void Close(BLFile*& file);
  bool Delete(const char* url, bool followMappings = true);
  // pattern: a folder and a name pattern with '*' and '?'.
  BLFSFind* FindFirst(const char* pattern, bool followMappings = true);
  bool FindNext(BLFSFind* find);
  void FindClose(BLFSFind* find);
  bool CreateDirectory(const char* url);
  bool RemoveDirectory(const char* url);
  bool Copy(const char* from, const char* to);
  // Puts the complete file temp in the place of path (both URLs, best on
  // one device): a rename on the host, which replaces an earlier file in one
  // step, when both have host paths (a new path has one when temp is named
  // after it: path followed by a suffix such as ".tmp"); else a copy
  // through the devices, after which temp is deleted. False when neither
  // works: path then keeps what it held, and temp is left for the caller to
  // delete.
  bool Replace(const char* temp, const char* path);
  // Backslashes in the answer; null without a device.
  const char* GetRealPath(const char* url);
  bool AddMapping(const char* url, const char* targetUrl);
  bool RemoveMapping(const char* url, const char* targetUrl);

 private:
  BLFileSystem() = default;
  // The device and its path: the text after the device name's colon, the
  // whole URL for the default device; backslashes as slashes when asked.
  BLFSDevice* Split(const char* url, BLString* path, bool slashes, bool quiet = false);
};
