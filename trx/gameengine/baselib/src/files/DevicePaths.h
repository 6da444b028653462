// Host paths of the devices' folders, kept inside them (not a public header).
#pragma once

#include "baselib/files/BLFileSystem.h"
#include "baselib/text/BLString.h"

#include "platform/Files.h"

namespace bl_files {

// root + path when path stays inside root: one leading separator dropped;
// refused when what is left is absolute, holds a colon, climbs above root
// with "..", or leads out of root through a symbolic link.
bool PathBeneath(const BLString& root, const char* path, BLString* full);

// While one lives (for the length of one file system call: an open, an
// existence check), PathBeneath answers a root and path it has answered
// within it from memory. One call asks for the same path several times (the
// storage flags, whether it exists, the open), and each answer resolves root
// and path on the host with their real paths, most of what the call costs;
// nothing such a call does moves where a path leads (it opens files and
// makes the folders on the way to a written one). Scopes nest, as an open
// through a mapping opens again; what was answered is forgotten when the
// outermost ends, so the next call looks at the host afresh. Per thread.
class PathMemoScope {
 public:
  PathMemoScope();
  ~PathMemoScope();
  PathMemoScope(const PathMemoScope&) = delete;
  PathMemoScope& operator=(const PathMemoScope&) = delete;
};

// The file system's default device, the local folders the devices forward
// to.
BLFSDevice* DefaultDevice();

// The folders, from the settings of this moment; each ends in '/' unless
// empty.
BLString BaseRoot();
BLString LanguageRoot(const char* language);
BLString SaveRoot();
BLString ModRoot();
bool ModActive();

// A listing of the platform's directory search.
class LocalFind : public BLFSFind {
 public:
  ~LocalFind() override;
  bool FindFirst(const char* pattern) override;
  bool FindNext() override;

 protected:
  // Starts or continues the platform search; false at the end.
  bool Start(const char* pattern, platform::FindEntry* entry);
  bool Continue(platform::FindEntry* entry);
  void Take(const platform::FindEntry& entry);

 private:
  platform::FindHandle* m_handle = nullptr;
};

}  // namespace bl_files
