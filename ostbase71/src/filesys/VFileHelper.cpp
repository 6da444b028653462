#include "ostbase71/filesys/VFileHelper.h"

#include "platform/Files.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

void VFileHelper::FrontToBackSlash(char* path) {
  if (!path) return;
  for (char* p = path; *p; ++p) {
    if (*p == '/') *p = '\\';
  }
}

namespace {

// ResolvePath, and with keepRoot a separator in front of the path is kept as
// the root it names: one stays one, two or more (a network share) stay two.
void Resolve(char* out, const char* path, bool keepRoot) {
  if (!path || std::strlen(path) >= static_cast<size_t>(V_MAX_PATH)) {
    out[0] = '\0';
    return;
  }
  // A drive prefix ("D:", with the root after it in "D:\x") is a root: ".."
  // never removes it, or enough of them would turn a path on the drive into
  // one relative to the working folder. "D:x" counts from the drive's root
  // as well, so the name after the colon is an ordinary component. A kept
  // root is the same: ".." at it stays there.
  std::string root;
  bool rooted = false;
  const char* p = path;
  const char* firstEnd = std::strpbrk(path, "\\/");
  const char* colon = std::strchr(path, ':');
  if (colon && (!firstEnd || colon < firstEnd)) {
    root.assign(path, static_cast<size_t>(colon - path + 1));
    p = colon + 1;
    rooted = *p == '\\' || *p == '/';
  } else if (keepRoot && firstEnd == path) {
    const bool share = path[1] == '\\' || path[1] == '/';
    root = share ? "\\\\" : "\\";
  }
  std::vector<std::string> parts;
  while (*p) {
    const char* start = p;
    while (*p && *p != '\\' && *p != '/') ++p;
    std::string comp(start, static_cast<size_t>(p - start));
    if (*p) ++p;
    if (comp.empty()) continue;
    if (comp == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (comp == ".." && !root.empty()) {
      // At the root ".." stays there.
    } else {
      parts.push_back(comp);
    }
  }
  std::string joined = root;
  if (rooted) joined += '\\';
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) joined += '\\';
    joined += parts[i];
  }
  // Never longer than the input, so it fits the caller's buffer.
  std::memcpy(out, joined.c_str(), joined.size() + 1);
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

void VFileHelper::ResolvePath(char* out, const char* path) {
  Resolve(out, path, false);
}

void VFileHelper::GetFileDir(const char* path, char* out) {
  out[0] = '\0';
  if (!path) return;
  const char* cut = std::strrchr(path, '\\');
  if (!cut) cut = std::strrchr(path, '/');
  if (!cut) return;
  size_t n = static_cast<size_t>(cut - path);
  std::memmove(out, path, n);
  out[n] = '\0';
}

void VFileHelper::AddExtension(char* out, const char* path, const char* extension) {
  std::string s = path ? path : "";
  for (char& c : s) {
    if (c == '/') c = '\\';
  }
  size_t lastSep = s.rfind('\\');
  size_t nameStart = lastSep == std::string::npos ? 0 : lastSep + 1;
  size_t dot = s.rfind('.');
  if (dot != std::string::npos && dot >= nameStart) s.erase(dot);
  s += '.';
  if (extension) s += extension;
  std::memcpy(out, s.c_str(), s.size() + 1);
}

bool VFileHelper::IsAbsolutePath(const char* path) {
  if (!path) return false;
  if (path[0] == '\\' && path[1] == '\\') return true;
  return std::strchr(path, ':') != nullptr;
}

bool VFileHelper::Exists(const char* path) {
  platform::FileHandle* f = platform::FileOpen(path, "rb", nullptr);
  if (!f) return false;
  platform::FileClose(f);
  return true;
}

bool VFileHelper::SetReadonlyFlag(const char* path, bool readOnly) {
  return platform::SetReadOnly(path, readOnly) == 0;
}

bool VFileHelper::GetModifyTime(const char* path, VFileTime& time) {
  platform::FileStatus status;
  if (platform::GetFileStatus(path, &status) != 0) return false;
  time.SetTime(static_cast<long>(status.modifyTime));
  return true;
}

bool VFileHelper::Copy(const char* from, const char* to, bool failIfExists) {
  return platform::CopyFileTo(from, to, failIfExists) == 0;
}

bool VFileHelper::ExistsDir(const char* path) {
  return path && platform::IsFolder(path);
}

bool VFileHelper::MkDir(const char* path) {
  return platform::CreateFolder(path) == 0;
}

bool VFileHelper::ChDir(const char* path) {
  return ExistsDir(path);
}

void VFileHelper::CombineDirAndFile(char* out, const char* dir, const char* file) {
  std::string buffer;
  // A folder from the host's root ("/data") stays there; a file name from the
  // root comes out relative, as before.
  bool keepRoot = false;
  if (file) {
    if (!IsSeparator(file[0]) && dir && *dir) {
      size_t n = std::strlen(dir);
      buffer = dir;
      if (!IsSeparator(dir[n - 1])) buffer += '\\';
      buffer += file;
      keepRoot = true;
    } else {
      buffer = file;
    }
  } else if (dir) {
    buffer = dir;
    keepRoot = true;
  }
  if (buffer.size() >= static_cast<size_t>(V_MAX_PATH)) {
    out[0] = '\0';
    return;
  }
  for (char& c : buffer) {
    if (c == '/') c = '\\';
  }
  Resolve(out, buffer.c_str(), keepRoot);
}

bool VFileHelper::Delete(const char* path, bool force) {
  if (force) platform::SetReadOnly(path, false);
  return platform::RemoveFile(path) == 0;
}

// ---- VFileCopyList ----

VFileCopyList::~VFileCopyList() {
  for (int i = 0; i < GetLength(); ++i) delete Get(i);
}

VFileCopyInfo* VFileCopyList::Add(const char* source) {
  VFileCopyInfo* info = new (std::nothrow) VFileCopyInfo;
  if (!info) return nullptr;
  info->m_sSource = source;
  info->m_iStatus = 0;
  Append(info);
  return info;
}

int VFileCopyList::CopyFiles(int overwrite, int stopOnError) {
  int result = 1;
  for (int i = 0; i < GetLength(); ++i) {
    VFileCopyInfo* info = Get(i);
    if (!info || info->m_iStatus != 0) continue;
    const char* target = info->m_sTarget.AsChar();
    bool copied = false;
    if (!VFileHelper::Exists(target) || (overwrite && VFileHelper::Delete(target, true))) {
      copied = VFileHelper::Copy(info->m_sSource.AsChar(), target, true);
    }
    if (copied) {
      info->m_iStatus = 1;
      continue;
    }
    info->m_iStatus = 2;
    if (stopOnError) return 0;
    result = 0;
  }
  return result;
}
