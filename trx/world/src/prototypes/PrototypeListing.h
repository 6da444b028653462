// Folder listings and folder creation for the prototype manager, through
// the file system with path mappings followed.
#pragma once

#include "baselib/text/BLString.h"

#include <vector>

namespace prototype_listing {

struct Entry {
  BLString name;
  bool directory = false;
};

// Every entry of dir matching pattern, "." and ".." left out; empty when
// the folder does not exist.
std::vector<Entry> List(const char* dir, const char* pattern);
// The folders of dir whose name does not begin with '.' and is not "CVS".
std::vector<BLString> ListSubfolders(const char* dir);
// The files (no folders) of dir matching pattern.
std::vector<BLString> ListFiles(const char* dir, const char* pattern);
// Makes every folder of url's directory part that does not exist yet; false
// when one cannot be made.
bool MakeDirectories(const char* url);

}  // namespace prototype_listing
