/*
 * Turns a mod folder on disk into a tree of PackageDir and PackageFileEntry nodes and checks such
 * trees. BuildPackageTree empties the root, names it and lets ScanPackageFolder fill it; no name
 * is refused during the scan. A name that cannot be stored is left empty in the tree, so
 * PackageTreeNamesValid has to run before the tree is written.
 */
#include "addonpack/Package.h"

#include "files/HostTree.h"
#include "platform/Text.h"
#include "platform/TextCase.h"

#include <algorithm>

namespace addonpack {
namespace {

bool IsUndefinedWindows1252(unsigned char c) {
  return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// The stored spelling of a host name. A name that Windows-1252 cannot hold
// would come back as another name; it is stored empty, which no package may
// hold, so the package is refused rather than written with a renamed file.
std::string StoredName(const std::string& hostName) {
  // Converting there and back shows whether anything was lost: é becomes the one byte 0xE9 and
  // returns unchanged, while a Chinese character has no byte and cannot match.
  std::string stored = platform::Utf8ToWindows1252(hostName);
  return platform::Windows1252ToUtf8(stored) == hostName ? stored : std::string();
}

// Checks one folder's names; the sub-folders are checked by the caller's walk.
bool FolderNamesValid(const PackageDir& dir) {
  // Files and sub-folders go into one list because they share one namespace: on a disk that
  // ignores case, a file Maps and a folder maps would collide.
  std::vector<std::string> names;
  for (const auto& file : dir.files) names.push_back(file->name);
  for (const auto& sub : dir.dirs) names.push_back(sub->name);
  for (const std::string& name : names) {
    if (!IsPlainPackageName(name) || name.size() + 1 > kMaxPackageNameBytes) return false;
  }
  // Sorting puts names that differ only in case side by side, so comparing neighbours is enough:
  // Maps, a, maps becomes a, Maps, maps.
  std::sort(names.begin(), names.end(), platform::LessNoCase{});
  for (size_t i = 1; i < names.size(); ++i) {
    if (platform::EqualNoCase(names[i - 1], names[i])) return false;
  }
  return true;
}

}  // namespace

bool IsPlainPackageName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char ch : name) {
    // Where char is signed, a byte such as 0xE9 would be negative and taken for a control
    // character without this cast.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || IsUndefinedWindows1252(c)) return false;
    if (c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

// Leaves dir itself and its name in place; only the contents go.
void FreePackageDir(PackageDir* dir) {
  if (!dir) return;
  for (auto& sub : dir->dirs) {
    FreePackageDir(sub.get());
    sub.reset();
  }
  dir->files.clear();
  dir->dirs.clear();
}

bool ScanPackageFolder(const std::string& hostPath, PackageDir* node) {
  if (!node) return false;
  files::Fd folder = files::OpenFolder(hostPath);
  if (!folder.valid()) return true;
  std::vector<files::FolderEntry> entries;
  if (!files::ListFolder(folder.get(), &entries)) return true;
  // Byte order first, so names equal without regard to case still come in a
  // fixed order.
  std::sort(
      entries.begin(), entries.end(),
      [](const files::FolderEntry& a, const files::FolderEntry& b) { return a.name < b.name; });
  // Stability keeps the byte order among names equal without case: b, B, a is first B, a, b and
  // then a, B, b.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const files::FolderEntry& a, const files::FolderEntry& b) {
                     return platform::LessNoCase{}(a.name, b.name);
                   });
  for (const files::FolderEntry& entry : entries) {
    std::string path = hostPath + "/" + entry.name;
    std::string stored = StoredName(entry.name);
    // Entries that are neither folder nor file are left out of the tree.
    if (entry.kind == files::EntryKind::Folder) {
      auto sub = std::make_unique<PackageDir>();
      sub->name = stored;
      ScanPackageFolder(path, sub.get());
      node->dirs.push_back(std::move(sub));
    } else if (entry.kind == files::EntryKind::File) {
      auto file = std::make_unique<PackageFileEntry>();
      file->path = path;
      file->name = stored;
      node->files.push_back(std::move(file));
    }
  }
  return true;
}

bool BuildPackageTree(const std::string& modFolder, PackageDir* root) {
  if (!root) return false;
  FreePackageDir(root);
  std::string folder, last;
  files::SplitLastComponent(modFolder, &folder, &last);
  root->name = StoredName(last);
  return ScanPackageFolder(modFolder, root);
}

bool PackageTreeNamesValid(const PackageDir& root) {
  // The root is in no parent's list, so its own name is checked here. The extra byte is the NUL
  // stored with each name.
  if (!IsPlainPackageName(root.name) || root.name.size() + 1 > kMaxPackageNameBytes) return false;
  std::vector<const PackageDir*> pending{&root};
  while (!pending.empty()) {
    const PackageDir* dir = pending.back();
    pending.pop_back();
    if (!FolderNamesValid(*dir)) return false;
    for (const auto& sub : dir->dirs) pending.push_back(sub.get());
  }
  return true;
}

bool PackageHoldsScripts(const PackageDir& root) {
  std::vector<const PackageDir*> pending{&root};
  while (!pending.empty()) {
    const PackageDir* dir = pending.back();
    pending.pop_back();
    for (const auto& file : dir->files) {
      if (platform::EndsWithNoCase(file->name, ".script")) return true;
    }
    for (const auto& sub : dir->dirs) {
      // A folder named scripts counts even when it is empty; the root's own name is not compared.
      if (platform::EqualNoCase(sub->name, "scripts")) return true;
      pending.push_back(sub.get());
    }
  }
  return false;
}

}  // namespace addonpack
