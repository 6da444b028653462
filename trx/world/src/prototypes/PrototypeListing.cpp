/*
 * Lists folders and makes them through BLFileSystem. List runs one find from FindFirst to
 * FindClose and copies the entries out. ListSubfolders and ListFiles filter what it returns, and
 * MakeDirectories works alone.
 */
#include "prototypes/PrototypeListing.h"

#include "baselib/files/BLFileSystem.h"

#include <string>

namespace prototype_listing {

std::vector<Entry> List(const char* dir, const char* pattern) {
  std::vector<Entry> entries;
  BLFileSystem* fs = BLFileSystem::GetInstance();
  std::string spec = dir;
  if (!spec.empty() && spec.back() != '/' && spec.back() != '\\') spec += '/';
  spec += pattern;
  BLFSFind* find = fs->FindFirst(spec.c_str());
  if (find == nullptr) return entries;
  do {
    const BLString& name = find->GetName();
    // In a do-while, continue goes to the condition, so FindNext still runs for a skipped entry.
    if (name == "." || name == "..") continue;
    entries.push_back({name, find->IsDirectory()});
  } while (fs->FindNext(find));
  fs->FindClose(find);
  return entries;
}

std::vector<BLString> ListSubfolders(const char* dir) {
  std::vector<BLString> folders;
  for (const Entry& entry : List(dir, "*")) {
    if (!entry.directory || entry.name.GetText()[0] == '.' ||
        BLStrICmp(entry.name.GetText(), "CVS") == 0) {
      continue;
    }
    folders.push_back(entry.name);
  }
  return folders;
}

std::vector<BLString> ListFiles(const char* dir, const char* pattern) {
  std::vector<BLString> files;
  for (const Entry& entry : List(dir, pattern)) {
    if (!entry.directory) files.push_back(entry.name);
  }
  return files;
}

// For "mod:/a/b/c.txt" this makes "mod:/a" and then "mod:/a/b"; text after the last separator is
// taken as a file name. The result is whether the deepest folder exists at the end, and true when
// url has no folder part.
bool MakeDirectories(const char* url) {
  BLFileSystem* fs = BLFileSystem::GetInstance();
  const std::string text = url;
  const size_t colon = text.find(':');
  size_t at = colon == std::string::npos ? 0 : colon + 1;
  std::string last;
  // Every level is made in turn; one that exists already refuses quietly.
  // Existence is not asked first: the "mod:" device answers for the base
  // folder too, where the modification may still lack the folder.
  while (at < text.size()) {
    const size_t slash = text.find_first_of("/\\", at);
    if (slash == std::string::npos) break;
    if (slash > at) {
      last = text.substr(0, slash);
      fs->CreateDirectory(last.c_str());
    }
    at = slash + 1;
  }
  return last.empty() || fs->Exists(last.c_str());
}

}  // namespace prototype_listing
