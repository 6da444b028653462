// Keeps the file layer's operations inside a mapped drive's folder whatever
// the symbolic links there say.
//
// The host path of every operation is measured by its real path before use.
// Resolving each operation with openat2(RESOLVE_BENEATH) from a handle of the
// root would also close the window between check and use, but every
// operation here works on path strings (fopen, rename, mkostemp, utimensat)
// and would have to be rewritten around folder handles; the files a mod
// ships are still while they are read, so the check before use is what
// guards against them.
#include "files/FilesInternal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace platform::files_detail {
namespace {

// As many links as the kernel follows in one lookup.
constexpr int kMaxLinks = 40;

std::string JoinReal(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The real path of path: realpath's answer where the entry exists; for a
// missing name the real path of its folder and the name, and for a link
// that leads nowhere yet the place it leads to. With followLast false the
// entry itself: the real path of its folder and its own name. False and
// errno set when the path cannot be looked up.
bool RealPath(const std::string& path, bool followLast, int* linksLeft, std::string* real) {
  if (followLast) {
    if (char* found = realpath(path.c_str(), nullptr)) {
      *real = found;
      std::free(found);
      return true;
    }
    if (errno != ENOENT) return false;
  }
  std::string parent, name;
  SplitLast(path, &parent, &name);
  if (name.empty()) {
    // "/" or "": the folder itself.
    if (char* found = realpath(path.empty() ? "." : path.c_str(), nullptr)) {
      *real = found;
      std::free(found);
      return true;
    }
    return false;
  }
  std::string folder;
  if (!RealPath(parent.empty() ? std::string(".") : parent, true, linksLeft, &folder)) return false;
  if (name == ".") {
    *real = folder;
    return true;
  }
  if (name == "..") {
    std::string up, last;
    SplitLast(folder, &up, &last);
    *real = up.empty() ? std::string("/") : up;
    return true;
  }
  std::string joined = JoinReal(folder, name);
  struct stat st;
  if (followLast && lstat(joined.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // A link whose target does not exist: creating through it makes the
    // target, so the target is what counts.
    if (--*linksLeft < 0) {
      errno = ELOOP;
      return false;
    }
    char target[PATH_MAX];
    ssize_t n = readlink(joined.c_str(), target, sizeof(target) - 1);
    if (n <= 0) {
      if (n == 0) errno = ENOENT;
      return false;
    }
    std::string next(target, static_cast<size_t>(n));
    if (next[0] != '/') next = JoinReal(folder, next);
    return RealPath(next, true, linksLeft, real);
  }
  *real = joined;
  return true;
}

bool IsWithin(const std::string& real, const std::string& rootReal) {
  if (rootReal == "/") return true;
  if (real.compare(0, rootReal.size(), rootReal) != 0) return false;
  return real.size() == rootReal.size() || real[rootReal.size()] == '/';
}

}  // namespace

Place LocateBeneath(const std::string& root, const std::string& hostPath, bool followLast) {
  if (root.empty() || root == "/") return Place::kBeneath;
  int linksLeft = kMaxLinks;
  std::string rootReal;
  if (!RealPath(root, true, &linksLeft, &rootReal)) return Place::kUnknown;
  // The drive's folder itself counts where it leads, even for operations on
  // the entry: a drive may be mapped to a link.
  std::string real;
  linksLeft = kMaxLinks;
  if (!RealPath(hostPath, followLast || hostPath == root, &linksLeft, &real))
    return Place::kUnknown;
  return IsWithin(real, rootReal) ? Place::kBeneath : Place::kOutside;
}

int CheckBeneath(const std::string& root, const std::string& hostPath, bool followLast) {
  switch (LocateBeneath(root, hostPath, followLast)) {
    case Place::kBeneath:
      return 0;
    case Place::kOutside:
      return EACCES;
    case Place::kUnknown:
      break;
  }
  return errno != 0 ? errno : EACCES;
}

int ResolveBeneath(const char* path, bool followLast, std::string* hostPath) {
  std::string root;
  if (!Resolve(path, hostPath, &root)) return ENOENT;
  return CheckBeneath(root, *hostPath, followLast);
}

}  // namespace platform::files_detail
