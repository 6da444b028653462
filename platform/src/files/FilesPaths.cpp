// Drive mapping and case-insensitive name resolution of the file layer.
#include "platform/Files.h"
#include "platform/Settings.h"

#include "files/FilesInternal.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {
namespace files_detail {
namespace {

bool IsSep(char c) {
  return c == '\\' || c == '/';
}

std::string UpperAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string SlashesFrom(const char* text) {
  std::string s(text);
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  return s;
}

// A folder listing keyed by lower-case name; the value is the host spelling,
// or empty when several entries share the lower-case name.
struct Listing {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  timespec builtAt{};
  std::unordered_map<std::string, std::string> byLower;
};

struct NameCache {
  std::mutex lock;
  std::unordered_map<std::string, Listing> listings;
};

// Never destroyed, for the same reason as the table of open files.
NameCache& TheCache() {
  static NameCache* cache = new NameCache;
  return *cache;
}

constexpr size_t kMaxListings = 1024;

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A listing taken in the same second in which the folder last changed may
// miss an entry added a moment later without a new timestamp (file systems
// stamp with a coarse clock), so such listings are read again.
bool Settled(const Listing& l) {
  return l.builtAt.tv_sec > l.mtime.tv_sec + 1;
}

bool ReadListing(const std::string& dir, const struct stat& st, Listing* out) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  out->dev = st.st_dev;
  out->ino = st.st_ino;
  out->mtime = st.st_mtim;
  clock_gettime(CLOCK_REALTIME, &out->builtAt);
  out->byLower.clear();
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    auto [it, inserted] = out->byLower.emplace(LowerAscii(name), name);
    if (!inserted) it->second.clear();  // two names differ only in case
  }
  closedir(d);
  return true;
}

// The host spelling of name inside dir when exactly one entry matches it
// without regard to case.
bool LookupCaseInsensitive(const std::string& dir, const std::string& name, std::string* actual) {
  const std::string& dirPath = dir.empty() ? std::string(".") : dir;
  struct stat st;
  if (stat(dirPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  NameCache& cache = TheCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  auto it = cache.listings.find(dirPath);
  if (it == cache.listings.end() || it->second.dev != st.st_dev || it->second.ino != st.st_ino ||
      !SameTime(it->second.mtime, st.st_mtim) || !Settled(it->second)) {
    if (cache.listings.size() >= kMaxListings) cache.listings.clear();
    Listing fresh;
    if (!ReadListing(dirPath, st, &fresh)) return false;
    it = cache.listings.insert_or_assign(dirPath, std::move(fresh)).first;
  }
  auto found = it->second.byLower.find(LowerAscii(name));
  if (found == it->second.byLower.end() || found->second.empty()) return false;
  *actual = found->second;
  return true;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The components of a drive-absolute path with "." dropped and ".." taking
// away the one before it; ".." at the root stays at the root, so no path on a
// drive leads outside the drive's folder.
std::string NormalizeDriveAbsolute(const std::string& path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string comp = path.substr(i, j - i);
    i = j + 1;
    if (comp.empty() || comp == ".") continue;
    if (comp == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(comp);
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out;
}

}  // namespace

std::string LowerAscii(const std::string& text) {
  std::string s = text;
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

bool MapToHost(const char* path, std::string* hostPath, std::string* root) {
  if (!path) return false;
  if (IsSep(path[0]) && IsSep(path[1])) return false;  // network share
  const char* colon = nullptr;
  for (const char* p = path; *p; ++p) {
    if (*p == ':') {
      colon = p;
      break;
    }
  }
  if (!colon) {
    *hostPath = SlashesFrom(path);
    if (root) *root = "/";
    return true;
  }
  std::string drive(path, static_cast<size_t>(colon - path + 1));
  const char* rest = colon + 1;
  std::string hostDrive = GetSetting("files.host_drive", "C:");
  std::string tail = SlashesFrom(rest);
  bool absolute = !tail.empty() && tail[0] == '/';
  if (absolute) tail = NormalizeDriveAbsolute(tail);
  if (LowerAscii(drive) == LowerAscii(hostDrive)) {
    // "C:\x" is absolute on the host; "C:x" is relative to the working folder.
    if (tail.empty()) tail = absolute ? "/" : ".";
    *hostPath = tail;
    if (root) *root = "/";
    return true;
  }
  std::string folder =
      GetSetting("files.drive." + UpperAscii(drive.substr(0, drive.size() - 1)), std::string());
  if (folder.empty()) return false;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // On a mapped drive "D:x" counts from the drive's root as well.
  tail = NormalizeDriveAbsolute(tail);
  *hostPath = tail.empty() ? folder : (folder == "/" ? tail : folder + tail);
  if (root) *root = folder;
  return true;
}

std::string ResolveCase(const std::string& hostPath, const std::string& root) {
  if (hostPath.empty()) return hostPath;
  std::string out = hostPath[0] == '/' ? "/" : "";
  bool missing = false;
  size_t i = 0;
  while (i < hostPath.size()) {
    size_t j = hostPath.find('/', i);
    if (j == std::string::npos) j = hostPath.size();
    std::string comp = hostPath.substr(i, j - i);
    i = j + 1;
    if (comp.empty()) continue;
    std::string candidate = Join(out, comp);
    if (missing || comp == "." || comp == "..") {
      out = candidate;
      continue;
    }
    struct stat st;
    if (lstat(candidate.c_str(), &st) == 0) {
      out = candidate;
      continue;
    }
    std::string actual;
    if (errno == ENOENT && LocateBeneath(root, out, true) == Place::kBeneath &&
        LookupCaseInsensitive(out, comp, &actual)) {
      out = Join(out, actual);
    } else {
      out = candidate;
      missing = true;
    }
  }
  if (out.empty()) out = ".";
  return out;
}

bool Resolve(const char* path, std::string* hostPath, std::string* root) {
  std::string mapped, driveRoot;
  if (!MapToHost(path, &mapped, &driveRoot) || mapped.empty()) {
    errno = ENOENT;
    return false;
  }
  *hostPath = ResolveCase(mapped, driveRoot);
  if (root) *root = driveRoot;
  return true;
}

void SplitLast(const std::string& hostPath, std::string* parent, std::string* name) {
  std::string p = hostPath;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) {
    *parent = std::string();
    *name = p;
  } else if (slash == 0) {
    *parent = "/";
    *name = p.substr(1);
  } else {
    *parent = p.substr(0, slash);
    *name = p.substr(slash + 1);
  }
}

void InvalidateParent(const std::string& hostPath) {
  std::string parent, name;
  SplitLast(hostPath, &parent, &name);
  if (parent.empty()) parent = ".";
  NameCache& cache = TheCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  cache.listings.erase(parent);
}

}  // namespace files_detail

bool ResolveHostPath(const char* path, std::string* hostPath) {
  return files_detail::Resolve(path, hostPath);
}

void ClearNameCache() {
  files_detail::NameCache& cache = files_detail::TheCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  cache.listings.clear();
}

std::string GetWorkingFolder() {
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE || buffer.size() > (1u << 20))
      return GetSetting("files.host_drive", "C:") + "\\";
    buffer.resize(buffer.size() * 2);
  }
  std::string path = buffer.data();
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return GetSetting("files.host_drive", "C:") + path;
}

}  // namespace platform
