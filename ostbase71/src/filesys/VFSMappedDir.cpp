/*
 * Presents a host folder as a file system whose root "\" is that folder. Initialize reads the
 * folder's path from a marker file and accepts it only at or below a root listed in a setting.
 * Later operations turn their paths into disk paths with DiskPath and leave the work to the shared
 * vfs_disk steps, which call back into ChDir to find missing parents. Opened files stay listed
 * until OnFileClosed removes them, and the destructor detaches the remaining ones.
 */
#include "ostbase71/filesys/VFSMappedDir.h"

#include "filesys/VFSDiskSteps.h"
#include "ostbase71/core/VType.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kMarkerBytes = 4096;

void SetError(int* error, int code) {
  if (error) *error = code;
}

// The errno values each operation tells apart; everything else is -200.
int MkDirError(int e) {
  return e == ENOENT ? VFS_ERR_NOT_FOUND : e == EEXIST ? VFS_ERR_EXISTS : VFS_ERR_FAILED;
}
int RmDirError(int e) {
  return e == ENOENT ? VFS_ERR_NOT_FOUND : e == ENOTEMPTY ? VFS_ERR_NOT_EMPTY : VFS_ERR_FAILED;
}
int RemoveError(int e) {
  return e == ENOENT ? VFS_ERR_NOT_FOUND : e == EACCES ? VFS_ERR_ACCESS_DENIED : VFS_ERR_FAILED;
}
int RenameError(int e, const char*) {
  switch (e) {
    case ENOENT:
      return VFS_ERR_NOT_FOUND;
    // A refused rename shares the code of an existing target, unlike RemoveError, which reports
    // EACCES as access denied.
    case EACCES:
    case EEXIST:
      return VFS_ERR_EXISTS;
    case EINVAL:
      return VFS_ERR_INVALID_NAME;
    default:
      return VFS_ERR_FAILED;
  }
}
// A folder that may not be listed is refused, not missing; a file where the
// folder should be is a plain failure.
int FindError(int e) {
  return e == ENOENT ? VFS_ERR_NOT_FOUND : e == EACCES ? VFS_ERR_ACCESS_DENIED : VFS_ERR_FAILED;
}

// A missing parent keeps the code of what the creation or removal reported.
constexpr vfs_disk::ErrorCodes kCodes = {.mkDir = MkDirError,
                                         .rmDir = RmDirError,
                                         .removeFile = RemoveError,
                                         .rename = RenameError,
                                         .findFirst = FindError,
                                         .missingParentIsNotFound = false};

// A host path made absolute, with links and "." / ".." resolved as far as it
// exists; empty when the platform cannot map it (an unmapped drive).
std::string CanonicalHostPath(const std::string& path) {
  std::string host;
  if (path.empty() || !platform::ResolveHostPath(path.c_str(), &host) || host.empty()) return "";
  std::error_code ec;
  // The part that exists has its links resolved and the remainder is appended, so a folder not yet
  // created still gets a path that can be compared.
  std::filesystem::path canonical = std::filesystem::weakly_canonical(host, ec);
  if (ec) return "";
  // IsInside compares text, so "/data/" and "/data" must come out the same; a lone "/" is kept.
  std::string text = canonical.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The character after the root must be a slash: "/data/maps" is inside "/data", but "/database" is
// not, as its character at index 5 is 'b'. The root "/" needs its own case because it already ends
// in that slash.
bool IsInside(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// Whether folder is one of the configured roots or lies below one; roots
// receives the setting's text for the warning.
bool UnderConfiguredRoot(const char* folder, std::string* roots) {
  *roots = platform::GetSetting(MAPPED_DIR_ROOTS_SETTING, "");
  // Both sides are made canonical before comparing, so a link or ".." is judged by where it leads
  // and not by how it is written.
  const std::string target = CanonicalHostPath(folder);
  if (target.empty()) return false;
  size_t start = 0;
  // For "/a;/b" the pieces start at 0 and 3; start then becomes 6, past the size of 5, and the
  // loop ends. An empty piece, as from ";;", or one that cannot be mapped is skipped.
  while (start <= roots->size()) {
    size_t end = roots->find(';', start);
    if (end == std::string::npos) end = roots->size();
    const std::string root = CanonicalHostPath(roots->substr(start, end - start));
    if (!root.empty() && IsInside(target, root)) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

VFSMappedDir::VFSMappedDir() : m_pParent(nullptr), m_iOpenedFiles(0) {
  m_szMappedPath[0] = '\0';
}

VFSMappedDir::VFSMappedDir(const VFSMappedDir& other)
    : VDirFileSys(other), m_pParent(other.m_pParent), m_iOpenedFiles(other.m_iOpenedFiles) {
  std::memcpy(m_szMappedPath, other.m_szMappedPath, sizeof(m_szMappedPath));
}

VFSMappedDir& VFSMappedDir::operator=(const VFSMappedDir& other) {
  if (this == &other) return *this;
  VDirFileSys::operator=(other);
  std::memcpy(m_szMappedPath, other.m_szMappedPath, sizeof(m_szMappedPath));
  m_pParent = other.m_pParent;
  m_iOpenedFiles = other.m_iOpenedFiles;
  return *this;
}

VFSMappedDir::~VFSMappedDir() {
  // A file still open outlives this file system; it must not report back.
  for (int i = 0; i < m_OpenFiles.GetLength(); ++i) {
    static_cast<VFile*>(m_OpenFiles.Get(i))->ReleaseParentFileSystem(this);
  }
}

// Splits path at either separator, drops empty parts and ".", and lets ".." remove the part before
// it. A ".." with nothing left to remove is ignored, so the text cannot climb above the mapped
// folder: with "C:\m", the path "\a\..\..\b.txt" becomes "C:\m\b.txt".
int VFSMappedDir::DiskPath(const char* path, char* out) const {
  std::vector<std::string> parts;
  std::string part;
  for (const char* p = path;; ++p) {
    // The terminator counts as a separator, so the last part is stored before the loop ends.
    if (*p == '\\' || *p == '/' || *p == '\0') {
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
      if (*p == '\0') break;
    } else {
      part += *p;
    }
  }
  std::string disk = m_szMappedPath;
  for (const std::string& s : parts) {
    // A mapped folder such as "C:\" already ends in a separator and gets no second one.
    if (!disk.empty() && disk.back() != '\\' && disk.back() != '/') disk += '\\';
    disk += s;
  }
  // The terminator needs a byte as well, so the longest result has VFS_MAX_PATH - 1 characters.
  if (disk.size() >= static_cast<size_t>(VFS_MAX_PATH)) return 0;
  std::memcpy(out, disk.c_str(), disk.size() + 1);
  return 1;
}

int VFSMappedDir::MkDir(const char* path, char** rest, int* error) {
  // The braces build a DiskFileSystem for this call alone. It keeps a reference to the codes, so
  // they must outlive the call, as the constant kCodes does.
  return vfs_disk::MkDir({this, &VFSMappedDir::DiskPath, kCodes}, path, rest, error);
}

int VFSMappedDir::RmDir(const char* path, char** rest, int* error) {
  return vfs_disk::RmDir({this, &VFSMappedDir::DiskPath, kCodes}, path, rest, error);
}

int VFSMappedDir::ChDir(const char* path, char** rest, int* error) {
  if (!vfs_disk::IsRooted(path)) return 0;
  // The root is a folder without asking the disk, so a walk up the parents ends here even when the
  // host folder is gone.
  if (std::strcmp(path, "\\") == 0) return 1;
  char disk[VFS_MAX_PATH];
  if (DiskPath(path, disk) && platform::IsFolder(disk)) return 1;
  SetError(error, VFS_ERR_NOT_FOUND);
  // The walk calls this method again for each parent, but without rest, so it does not nest
  // further.
  if (rest) vfs_disk::FindMissingComponent(this, path, rest);
  return 0;
}

VFile* VFSMappedDir::OpenFile(const char* path, int flags, char** rest, int* error) {
  if (!vfs_disk::IsRooted(path)) return nullptr;
  char disk[VFS_MAX_PATH];
  if (DiskPath(path, disk)) {
    if (VFile* file = vfs_disk::OpenFile(disk, flags, this, &m_OpenFiles)) {
      m_iOpenedFiles = m_OpenFiles.GetLength();
      return file;
    }
  }
  // A path that does not fit and a file that does not open report the same code.
  SetError(error, VFS_ERR_CANNOT_OPEN);
  // When path names an existing folder, ChDir succeeds and rest stays as it was.
  if (rest) ChDir(path, rest, nullptr);
  return nullptr;
}

int VFSMappedDir::RemoveFile(const char* path, char** rest, int* error) {
  return vfs_disk::RemoveFile({this, &VFSMappedDir::DiskPath, kCodes}, path, rest, error);
}

int VFSMappedDir::Rename(const char* path, const char* newName, char** rest, int* error) {
  // The new name is taken without a leading '\\'.
  while (newName && *newName == '\\') ++newName;
  return vfs_disk::Rename({this, &VFSMappedDir::DiskPath, kCodes}, path, newName, rest, error);
}

VFileFindData* VFSMappedDir::FindFirst(const char* pattern, char** rest, int* error) {
  return vfs_disk::FindFirst({this, &VFSMappedDir::DiskPath, kCodes}, pattern, rest, error);
}

int VFSMappedDir::GetOpenedFilesCtr() {
  return m_iOpenedFiles;
}

void VFSMappedDir::OnFileClosed(VFile* file) {
  // The count is taken from the list, so a report for a file not on it changes nothing.
  if (vfs_disk::ForgetFile(&m_OpenFiles, file, this)) m_iOpenedFiles = m_OpenFiles.GetLength();
}

// Takes ownership of rootFile: once past the null check, it is closed and deleted whatever the
// outcome, so the caller must not use it again. Returns 1 only when the marker's path has been
// accepted and stored.
int VFSMappedDir::Initialize(const char* path, VFile* rootFile, VFileSystem* parent) {
  m_pParent = parent;
  m_iOpenedFiles = 0;
  m_szMappedPath[0] = '\0';
  if (!rootFile) return 0;
  char content[kMarkerBytes];
  long size = 0;
  // A Read may deliver less than was asked for, so reading goes on until the buffer is full or
  // nothing more comes.
  while (size < kMarkerBytes) {
    const long n = rootFile->Read(content + size, kMarkerBytes - static_cast<int>(size));
    if (n <= 0) break;
    size += n;
  }
  rootFile->Close();
  delete rootFile;
  // One line ending is removed, "\n" before "\r", so "C:\m" followed by CR LF leaves "C:\m". Other
  // blanks remain part of the path.
  if (size > 0 && content[size - 1] == '\n') --size;
  if (size > 0 && content[size - 1] == '\r') --size;
  // The path and its terminator must fit; a zero byte would cut it short.
  if (size < 1 || size >= VFS_MAX_PATH || std::memchr(content, '\0', static_cast<size_t>(size))) {
    g_OstbaseModule.PrintWarning("Mapped folder marker \"%s\" holds no usable path\n",
                                 path ? path : "");
    return 0;
  }
  std::string mapped(content, static_cast<size_t>(size));
  std::string roots;
  if (!UnderConfiguredRoot(mapped.c_str(), &roots)) {
    g_OstbaseModule.PrintWarning(
        "Mapped folder \"%s\" of marker \"%s\" is outside the allowed roots \"%s\" (%s)\n",
        mapped.c_str(), path ? path : "", roots.c_str(), MAPPED_DIR_ROOTS_SETTING);
    return 0;
  }
  // The path is stored as the marker spells it; the canonical form serves only the comparison with
  // the roots.
  std::memcpy(m_szMappedPath, mapped.c_str(), mapped.size() + 1);
  return 1;
}

void VFSMappedDir::DeInitialize() {}

// Asks only for ".mappeddir" somewhere in the path and one readable byte. Whether the content is a
// usable path is decided in Initialize.
int VFSMappedDir::IsValidRootFile(const char* path, VFile* file) {
  if (!path || !file || !std::strstr(path, ".mappeddir")) return 0;
  char buffer[kMarkerBytes];
  return file->Read(buffer, kMarkerBytes) >= 1 ? 1 : 0;
}

int VFSMappedDir::GetValidExtensionCount() {
  return 1;
}

const char* VFSMappedDir::GetValidExtension(int index) {
  return index == 0 ? "mappeddir" : nullptr;
}

VDirFileSys* VFSMappedDir::CreateInstance() {
  return new (std::nothrow) VFSMappedDir;
}

// Writes the content of a new marker for names whose second character is '.': "d.mappeddir" gets
// "d:\". The three bytes carry no terminator, as Initialize rejects content that holds a zero
// byte.
int VFSMappedDir::InitPackageFile(VFile* file, const char* fileName) {
  if (!file || !fileName || !fileName[0] || fileName[1] != '.') return 0;
  const char root[3] = {fileName[0], ':', '\\'};
  return file->Write(root, 3);
}

int VFSMappedDir::AllowNewPackages() {
  return 1;
}
