// Drive mapping and case-insensitive name resolution of the file layer.
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/TextCase.h"

#include "files/FilesInternal.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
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
  for (char& c : s) c = AsciiUpper(c);
  return s;
}

std::string SlashesFrom(const char* text) {
  std::string s(text);
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  return s;
}

// A folder listing keyed by name without regard to case; the value is the
// host spelling, or empty when several entries differ only in case. It stands
// for the folder while the folder's stamp (device, inode, modification time to
// the nanosecond, size) stays the one it was read with.
struct Listing {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  off_t size = 0;
  timespec builtAt{};
  std::unordered_map<std::string, std::string, HashNoCase, EqualToNoCase> byName;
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

bool SameStamp(const Listing& l, const struct stat& st) {
  return l.dev == st.st_dev && l.ino == st.st_ino && SameTime(l.mtime, st.st_mtim) &&
         l.size == st.st_size;
}

int64_t Nanoseconds(const timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// How long after a change the folder's modification time can still be stamped
// on a later change: the kernel stamps with its coarse clock, so a change in
// the same tick keeps the time. A generous margin over the tick costs only
// re-reads within that margin after a change.
int64_t StampTickNs() {
  static const int64_t tick = [] {
    timespec res{};
    int64_t ns = clock_getres(CLOCK_REALTIME_COARSE, &res) == 0 ? Nanoseconds(res) : 0;
    return std::max<int64_t>(2 * ns, 20000000);
  }();
  return tick;
}

// A listing read after the tick of the folder's modification time had passed
// sees every later change as a new stamp. One read within that tick may miss
// a change made a moment later under the same stamp, so it is read again.
bool Settled(const Listing& l) {
  return Nanoseconds(l.builtAt) - Nanoseconds(l.mtime) >= StampTickNs();
}

// File systems that keep whole seconds (or two, as FAT does) stamp every
// change within the same seconds alike. A listing read that soon after a
// change is read again before a name is reported missing.
bool Recent(const Listing& l) {
  return l.builtAt.tv_sec <= l.mtime.tv_sec + 2;
}

bool ReadListing(const std::string& dir, const struct stat& st, Listing* out) {
  // The clock is read before the folder, so nothing the listing misses can
  // carry a stamp from before builtAt.
  clock_gettime(CLOCK_REALTIME, &out->builtAt);
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  out->dev = st.st_dev;
  out->ino = st.st_ino;
  out->mtime = st.st_mtim;
  out->size = st.st_size;
  out->byName.clear();
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    auto [it, inserted] = out->byName.emplace(name, name);
    if (!inserted) it->second.clear();  // two names differ only in case
  }
  closedir(d);
  return true;
}

// The host spelling of name inside dir when exactly one entry matches it
// without regard to case. dirStatus, when given, is the status of dir just
// taken (stat, following links).
bool LookupCaseInsensitive(const std::string& dir, const struct stat* dirStatus,
                           const std::string& name, std::string* actual) {
  const std::string& dirPath = dir.empty() ? std::string(".") : dir;
  struct stat st;
  if (dirStatus) {
    st = *dirStatus;
  } else if (stat(dirPath.c_str(), &st) != 0) {
    return false;
  }
  if (!S_ISDIR(st.st_mode)) return false;
  NameCache& cache = TheCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  auto read = [&]() -> bool {
    if (cache.listings.size() >= kMaxListings) cache.listings.clear();
    Listing fresh;
    if (!ReadListing(dirPath, st, &fresh)) {
      cache.listings.erase(dirPath);
      return false;
    }
    cache.listings.insert_or_assign(dirPath, std::move(fresh));
    return true;
  };
  auto it = cache.listings.find(dirPath);
  bool readNow = it == cache.listings.end() || !SameStamp(it->second, st) || !Settled(it->second);
  if (readNow && !read()) return false;
  auto find = [&]() -> const std::string* {
    const Listing& l = cache.listings.find(dirPath)->second;
    auto found = l.byName.find(name);
    return found == l.byName.end() || found->second.empty() ? nullptr : &found->second;
  };
  const std::string* found = find();
  if (!found && !readNow && Recent(cache.listings.find(dirPath)->second)) {
    if (!read()) return false;
    found = find();
  }
  if (!found) return false;
  *actual = *found;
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
  if (EqualNoCase(drive, hostDrive)) {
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

std::string JoinComponents(const std::string& hostPath) {
  if (hostPath.empty()) return hostPath;
  std::string out = hostPath[0] == '/' ? "/" : "";
  size_t i = 0;
  while (i < hostPath.size()) {
    size_t j = hostPath.find('/', i);
    if (j == std::string::npos) j = hostPath.size();
    if (j > i) out = Join(out, hostPath.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

std::string ResolveCase(const std::string& hostPath, const std::string& root, bool lastMissing) {
  if (hostPath.empty()) return hostPath;
  // prefixes[k]: the first k components joined as written.
  std::vector<std::string> comps;
  std::vector<std::string> prefixes{hostPath[0] == '/' ? "/" : ""};
  size_t i = 0;
  while (i < hostPath.size()) {
    size_t j = hostPath.find('/', i);
    if (j == std::string::npos) j = hostPath.size();
    if (j > i) {
      comps.push_back(hostPath.substr(i, j - i));
      prefixes.push_back(Join(prefixes.back(), comps.back()));
    }
    i = j + 1;
  }
  const size_t n = comps.size();
  if (n == 0) return prefixes[0];
  // Most names are spelled as on the host: one look at the whole path.
  struct stat st;
  int lastErrno = ENOENT;
  if (!lastMissing) {
    if (lstat(prefixes[n].c_str(), &st) == 0) return prefixes[n];
    lastErrno = errno;
  }
  // The deepest folder on the way that exists as written; every component up
  // to it is then spelled as on the host.
  size_t k = n - 1;
  while (k > 0 && stat(prefixes[k].c_str(), &st) != 0) --k;
  if (k == n - 1) {
    const std::string& comp = comps[n - 1];
    std::string actual;
    if (comp != "." && comp != ".." && lastErrno == ENOENT &&
        LocateBeneath(root, prefixes[k], true) == Place::kBeneath &&
        LookupCaseInsensitive(prefixes[k], k > 0 ? &st : nullptr, comp, &actual)) {
      return Join(prefixes[k], actual);
    }
    return prefixes[n];
  }
  std::string out = prefixes[k];
  bool missing = false;
  for (size_t c = k; c < n; ++c) {
    const std::string& comp = comps[c];
    std::string candidate = Join(out, comp);
    if (missing || comp == "." || comp == "..") {
      out = candidate;
      continue;
    }
    if (lstat(candidate.c_str(), &st) == 0) {
      out = candidate;
      continue;
    }
    std::string actual;
    if (errno == ENOENT && LocateBeneath(root, out, true) == Place::kBeneath &&
        LookupCaseInsensitive(out, nullptr, comp, &actual)) {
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

bool OtherSpellingInListing(const std::string& hostPath, std::string* spelled) {
  std::string parent, name;
  SplitLast(hostPath, &parent, &name);
  if (name.empty() || name == "." || name == "..") return false;
  const std::string dirPath = parent.empty() ? std::string(".") : parent;
  std::string actual;
  Listing seen;
  {
    NameCache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    auto it = cache.listings.find(dirPath);
    if (it == cache.listings.end()) return false;
    auto found = it->second.byName.find(name);
    if (found == it->second.byName.end() || found->second.empty() || found->second == name)
      return false;
    actual = found->second;
    seen.dev = it->second.dev;
    seen.ino = it->second.ino;
    seen.mtime = it->second.mtime;
    seen.size = it->second.size;
    seen.builtAt = it->second.builtAt;
  }
  // The listing holds for the folder only while its stamp is the one it was
  // read with and no later change can share that stamp. Stamps of whole
  // seconds leave that open for a while, so such a listing is not relied on
  // for telling that the name as written is missing.
  struct stat st;
  if (stat(dirPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !SameStamp(seen, st) ||
      !Settled(seen) || (seen.mtime.tv_nsec == 0 && Recent(seen))) {
    return false;
  }
  *spelled = Join(parent, actual);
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
