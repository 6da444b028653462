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
