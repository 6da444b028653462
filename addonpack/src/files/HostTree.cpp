/*
 * Lists, opens and removes folders through descriptors, and holds the small read, write and path
 * helpers that go with them. RemoveTree splits a path, opens the parent and hands over to
 * RemoveTreeAt, which recurses with OpenFolderAt and ListFolder. Failures are reported through
 * return values, with errno as the source of the codes the removal functions return.
 */
#include "files/HostTree.h"

#include "platform/TextCase.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace addonpack::files {

Fd::~Fd() {
  if (fd_ >= 0) close(fd_);
}

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    // The old descriptor is closed before the new one is taken over; the self-assignment test
    // keeps an object from closing the descriptor it is about to keep.
    if (fd_ >= 0) close(fd_);
    fd_ = other.release();
  }
  return *this;
}

Fd OpenFolder(const std::string& path) {
  return Fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

Fd OpenFolderAt(int dirFd, const std::string& name) {
  // O_NOFOLLOW applies to the last component, so a link put in a folder's place after it was
  // listed makes the open fail.
  return Fd(openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool ListFolder(int dirFd, std::vector<FolderEntry>* entries) {
  entries->clear();
  // fdopendir takes over its descriptor and closedir closes it, so a duplicate is used and the
  // caller's dirFd stays open.
  int copy = fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return false;
  DIR* dir = fdopendir(copy);
  if (!dir) {
    close(copy);
    return false;
  }
  // The duplicate shares its read position with dirFd; without the rewind a second listing of the
  // same descriptor could start at the end and find nothing.
  rewinddir(dir);
  while (dirent* d = readdir(dir)) {
    std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry entry;
    entry.name = name;
    struct stat st;
    // An entry that cannot be examined, such as one deleted meanwhile, is still listed, with the
    // kind Other.
    if (fstatat(dirFd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISLNK(st.st_mode)) {
        entry.kind = EntryKind::Link;
      } else if (S_ISDIR(st.st_mode)) {
        entry.kind = EntryKind::Folder;
      } else if (S_ISREG(st.st_mode)) {
        entry.kind = EntryKind::File;
      }
    }
    entries->push_back(std::move(entry));
  }
  closedir(dir);
  return true;
}

int RemoveTreeAt(int dirFd, const std::string& name) {
  struct stat st;
  if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) {
    return unlinkat(dirFd, name.c_str(), 0) == 0 ? 0 : errno;
  }
  Fd sub = OpenFolderAt(dirFd, name);
  if (!sub.valid()) return errno;
  std::vector<FolderEntry> entries;
  // A zero here would read as success, so EIO stands in when errno holds nothing.
  if (!ListFolder(sub.get(), &entries)) return errno ? errno : EIO;
  int result = 0;
  for (const FolderEntry& entry : entries) {
    int r = RemoveTreeAt(sub.get(), entry.name);
    // Removal goes on with the remaining entries after a failure, and the first error is the one
    // reported.
    if (r != 0 && result == 0) result = r;
  }
  if (result != 0) return result;
  return unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

int RemoveTree(const std::string& path) {
  std::string folder, last;
  SplitLastComponent(path, &folder, &last);
  // Refuses paths whose last component names no entry of its own, such as "/" or "a/..".
  if (last.empty() || last == "." || last == "..") return EINVAL;
  Fd parent = OpenFolder(folder);
  if (!parent.valid()) return errno;
  return RemoveTreeAt(parent.get(), last);
}

// False also when the folder cannot be listed.
bool HasEntryNoCase(int dirFd, const std::string& name) {
  std::vector<FolderEntry> entries;
  if (!ListFolder(dirFd, &entries)) return false;
  return std::any_of(entries.begin(), entries.end(),
                     [&](const FolderEntry& e) { return platform::EqualNoCase(e.name, name); });
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Treated as a failure, since retrying without progress might never end.
    if (n == 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A short count means the end was reached: with 10 bytes left, a request for 100 returns 10. After
// an error the result is -1, even if some bytes were already read.
long ReadFull(int fd, void* buffer, size_t size) {
  char* p = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, p + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

void SplitLastComponent(const std::string& path, std::string* folder, std::string* last) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // "/x" gives "/" and "x"; "/" alone gives "/" and an empty last component.
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) {
    *folder = ".";
    *last = p;
  } else {
    *folder = slash == 0 ? "/" : p.substr(0, slash);
    *last = p.substr(slash + 1);
  }
}

}  // namespace addonpack::files
