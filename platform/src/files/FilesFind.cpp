// Wildcard searches of the file layer.
#include "platform/Files.h"
#include "platform/TextCase.h"

#include "files/FilesInternal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {

struct FindHandle {
  std::vector<FindEntry> entries;
  size_t next = 0;
};

namespace {

bool Glob(const char* name, const char* pattern) {
  // Iterative match with backtracking to the last star.
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name) {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern == '?' || (*pattern && AsciiLower(*pattern) == AsciiLower(*name))) {
      ++pattern;
      ++name;
    } else if (starPattern) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

// The entry name of the folder dirFd (whose host path is folder), with the
// status of statName there: the entry's own name, or "." for a ".." that
// would lead out of the drive's root. A link is described by its target
// when that stays beneath root, otherwise by itself, as a link that leads
// nowhere is.
bool FillEntry(int dirFd, const std::string& root, const std::string& folder,
               const std::string& name, const std::string& statName, FindEntry* entry) {
  struct stat st;
  if (fstatat(dirFd, statName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISLNK(st.st_mode) && files_detail::LocateBeneath(root, folder + "/" + statName, true) ==
                                 files_detail::Place::kBeneath) {
    struct stat target;
    if (fstatat(dirFd, statName.c_str(), &target, 0) == 0) st = target;
  }
  entry->name = name;
  entry->size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  entry->attributes = 0;
  if (S_ISDIR(st.st_mode)) entry->attributes |= kFileAttrFolder;
  if ((st.st_mode & S_IWUSR) == 0) entry->attributes |= kFileAttrReadOnly;
  entry->modifyTime = st.st_mtim.tv_sec;
  return true;
}

}  // namespace

bool MatchWildcard(const char* name, const char* pattern) {
  if (!name || !pattern) return false;
  if (Glob(name, pattern)) return true;
  // "name.*" also finds "name", as the searches of the callers' platform do.
  size_t len = std::strlen(pattern);
  if (len >= 2 && pattern[len - 2] == '.' && pattern[len - 1] == '*' &&
      std::strchr(name, '.') == nullptr) {
    std::string shorter(pattern, len - 2);
    return Glob(name, shorter.c_str());
  }
  return false;
}

FindHandle* FindFirst(const char* pattern, FindEntry* entry, int* error) {
  int dummy;
  if (!error) error = &dummy;
  std::string mapped, root;
  if (!files_detail::MapToHost(pattern, &mapped, &root)) {
    *error = ENOENT;
    return nullptr;
  }
  if (mapped.empty() || mapped.back() == '/') {
    *error = EINVAL;
    return nullptr;
  }
  size_t slash = mapped.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".")
                       : slash == 0               ? std::string("/")
                                                  : mapped.substr(0, slash);
  std::string namePattern = slash == std::string::npos ? mapped : mapped.substr(slash + 1);
  std::string host = files_detail::ResolveCase(folder, root);
  // A folder whose real path cannot be found does not open below either.
  if (files_detail::LocateBeneath(root, host, true) == files_detail::Place::kOutside) {
    *error = EACCES;
    return nullptr;
  }
  DIR* d = opendir(host.c_str());
  if (!d) {
    // A folder that may not be listed and a file in a folder's place are not
    // missing: their callers must be able to tell.
    *error = errno == EACCES || errno == ENOTDIR ? errno : ENOENT;
    return nullptr;
  }
  auto* find = new FindHandle;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (MatchWildcard(name.c_str(), namePattern.c_str())) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int byCase = CompareNoCase(a, b);
    return byCase != 0 ? byCase < 0 : a < b;
  });
  // Folders other than the root list themselves and their parent first.
  bool isRoot = host == "/";
  if (!isRoot) {
    std::vector<std::string> dots;
    if (MatchWildcard(".", namePattern.c_str())) dots.push_back(".");
    if (MatchWildcard("..", namePattern.c_str())) dots.push_back("..");
    names.insert(names.begin(), dots.begin(), dots.end());
  }
  int dirFd = dirfd(d);
  // At the drive's root ".." stays at the root, as it does in paths.
  bool parentOutside = !isRoot && files_detail::LocateBeneath(root, host + "/..", true) !=
                                      files_detail::Place::kBeneath;
  for (const std::string& name : names) {
    FindEntry found;
    const std::string& statName = name == ".." && parentOutside ? std::string(".") : name;
    if (FillEntry(dirFd, root, host, name, statName, &found)) {
      find->entries.push_back(std::move(found));
    }
  }
  closedir(d);
  if (find->entries.empty()) {
    delete find;
    *error = ENOENT;
    return nullptr;
  }
  *error = 0;
  *entry = find->entries[0];
  find->next = 1;
  return find;
}

bool FindNext(FindHandle* find, FindEntry* entry) {
  if (!find || find->next >= find->entries.size()) return false;
  *entry = find->entries[find->next++];
  return true;
}

void FindClose(FindHandle* find) {
  delete find;
}

}  // namespace platform
