/*
 * Builds host paths from a root folder and a relative path, and refuses those that would leave the
 * root. PathBeneath looks first in a per-thread memo, which is filled only while a PathMemoScope
 * lives. On a miss JoinBeneath folds the path as text, then StaysInside checks the result against
 * the real folders on the host. The root functions read the settings anew at each call, and
 * LocalFind wraps one platform directory search.
 */
#include "files/DevicePaths.h"

#include "baselib/files/BLFileHost.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace bl_files {
namespace {

// realpath's answer, or false.
bool RealPath(const std::string& path, std::string* real) {
  // With a null buffer realpath allocates its answer, which is why it is freed below.
  char* found = realpath(path.empty() ? "." : path.c_str(), nullptr);
  if (!found) return false;
  *real = found;
  std::free(found);
  return true;
}

// "a/b" gives "a", "/a" gives "/" and "a" gives ".". "/" and "." are their own parents, which is
// how StaysInside notices the top.
std::string ParentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether host path full, where it exists, really lies in root. A name that
// does not exist counts where its nearest existing folder is; a link that
// leads nowhere is refused, since creating through it would make its target.
bool StaysInside(const BLString& root, const BLString& full) {
  std::string hostRoot, realRoot, hostFull;
  if (!platform::ResolveHostPath(root.Length() ? root.GetText() : ".", &hostRoot)) return false;
  // A root that does not exist holds nothing a link could lead out of.
  if (!RealPath(hostRoot, &realRoot)) return true;
  if (!platform::ResolveHostPath(full.GetText(), &hostFull)) return false;
  std::string candidate = hostFull;
  std::string real;
  // Climbs from the full path towards the top until something resolves; the bound ends the walk in
  // any case.
  for (int depth = 0; depth < 4096; ++depth) {
    if (RealPath(candidate, &real)) {
      // Adding a slash to "/" would give "//", which no real path starts with, so this root is
      // answered apart.
      if (realRoot == "/") return true;
      // The slash keeps siblings out: with root "/data/mod", "/data/mods/x" must not match.
      return real == realRoot || real.compare(0, realRoot.size() + 1, realRoot + "/") == 0;
    }
    struct stat st;
    // lstat looks at the link itself. RealPath has just failed on this name, so a link here does
    // not resolve.
    if (lstat(candidate.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return false;
    const std::string parent = ParentOf(candidate);
    if (parent == candidate) return false;
    candidate = parent;
  }
  return false;
}

// An empty folder stays empty; a slash added to it would turn it into the host's top folder.
BLString WithSlash(BLString folder) {
  if (folder.Length() > 0) {
    const char last = folder[folder.Length() - 1];
    if (last != '/' && last != '\\') folder.Append("/");
  }
  return folder;
}

// root + path when path stays inside root (PathBeneath without memory).
bool JoinBeneath(const BLString& root, const char* path, BLString* full) {
  if (*path == '/' || *path == '\\') ++path;
  std::vector<std::string> parts;
  std::string part;
  for (const char* p = path;; ++p) {
    const char c = *p;
    if (c == ':') return false;
    if (c == '/' || c == '\\' || c == '\0') {
      // An empty first part means a second leading separator: "/a" passes as "a", while "//a" is
      // refused.
      if (part.empty() && p == path && c != '\0') return false;  // absolute
      if (part == "..") {
        // Nothing is left to climb out of: "a/../b" folds to "b", but "a/../../b" is refused here.
        if (parts.empty()) return false;
        parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
      if (c == '\0') break;
    } else {
      part.push_back(c);
    }
  }
  std::string joined;
  for (const std::string& each : parts) {
    if (!joined.empty()) joined.push_back('/');
    joined += each;
  }
  // No separator is put between the two, so root must already end in one unless it is empty.
  BLString result(root);
  result.Append(joined.c_str());
  if (!StaysInside(root, result)) return false;
  *full = result;
  return true;
}

// The answers of the scopes in force on this thread.
struct RememberedPath {
  std::string root;
  std::string path;
  bool beneath;
  BLString full;
};
struct PathMemo {
  int scopes = 0;
  std::vector<RememberedPath> answers;
};
thread_local PathMemo t_memo;

}  // namespace

PathMemoScope::PathMemoScope() {
  ++t_memo.scopes;
}

PathMemoScope::~PathMemoScope() {
  // The count must come back to zero before anything is dropped, so an inner scope's end keeps the
  // outer scope's answers.
  if (--t_memo.scopes == 0) t_memo.answers.clear();
}

bool PathBeneath(const BLString& root, const char* path, BLString* full) {
  if (!path) return false;
  PathMemo& memo = t_memo;
  if (memo.scopes > 0) {
    for (const RememberedPath& answer : memo.answers) {
      // The texts are compared as given, so "a/b" and "a\b" are remembered separately.
      if (answer.path == path && answer.root == root.GetText()) {
        // Refusals are remembered too, and they leave full untouched, just as a fresh refusal
        // does.
        if (answer.beneath) *full = answer.full;
        return answer.beneath;
      }
    }
  }
  BLString joined;
  const bool beneath = JoinBeneath(root, path, &joined);
  if (memo.scopes > 0)
    memo.answers.push_back(RememberedPath{root.GetText(), path, beneath, joined});
  if (beneath) *full = joined;
  return beneath;
}

BLFSDevice* DefaultDevice() {
  return BLFileSystem::GetInstance()->GetDefaultDevice();
}

BLString BaseRoot() {
  const BLFileSettings& s = BLGetFileSettings();
  return WithSlash(WithSlash(s.execDir) + s.basePath);
}

BLString LanguageRoot(const char* language) {
  const BLFileSettings& s = BLGetFileSettings();
  return WithSlash(WithSlash(BaseRoot() + s.langPath) + language);
}

BLString SaveRoot() {
  const BLFileSettings& s = BLGetFileSettings();
  return WithSlash(WithSlash(s.execDir) + s.savePath);
}

BLString ModRoot() {
  const BLFileSettings& s = BLGetFileSettings();
  // With an empty mod this is the folder of all mods; ModActive tells the two cases apart.
  return WithSlash(WithSlash(WithSlash(s.execDir) + s.modPath) + s.mod);
}

bool ModActive() {
  return BLGetFileSettings().mod.Length() > 0;
}

LocalFind::~LocalFind() {
  if (m_handle) platform::FindClose(m_handle);
}

bool LocalFind::Start(const char* pattern, platform::FindEntry* entry) {
  // A listing can be started again. The old search is closed first, and m_handle then takes the
  // new result, null on failure, so no handle is closed twice.
  if (m_handle) platform::FindClose(m_handle);
  m_handle = platform::FindFirst(pattern, entry, nullptr);
  return m_handle != nullptr;
}

bool LocalFind::Continue(platform::FindEntry* entry) {
  return m_handle && platform::FindNext(m_handle, entry);
}

void LocalFind::Take(const platform::FindEntry& entry) {
  m_name = entry.name.c_str();
  m_isDirectory = (entry.attributes & platform::kFileAttrFolder) != 0;
}

bool LocalFind::FindFirst(const char* pattern) {
  platform::FindEntry entry;
  if (!Start(pattern, &entry)) return false;
  Take(entry);
  return true;
}

bool LocalFind::FindNext() {
  platform::FindEntry entry;
  if (!Continue(&entry)) return false;
  Take(entry);
  return true;
}

}  // namespace bl_files
