// The path operations of VFileSystemManager and the resolution that carries
// them through packages mounted on the way.
#include "ostbase71/filesys/VFileSystemManager.h"

#include "filesys/VFileSystemManagerState.h"
#include "platform/Files.h"

#include <cstring>
#include <utility>

namespace {

// Each call returns the same shared state, so a change of drive or directory made through one
// operation is seen by the next.
VFileSystemManagerState& ManagerState() {
  return VFileSystemManagerState::Get();
}

}  // namespace

// ---- resolution ----

VFileSystem* VFileSystemManager::Resolve(const std::string& start, int finalCode, bool isChDir,
                                         VFileSystemResolution& op, VFileSystem** outer,
                                         int* errorOut) {
  // Starts at the current drive and asks op to do the work. When op fails and leaves rest at a
  // component that is a package, the loop continues inside that package with the remaining path.
  // Returns the file system on which op succeeded, or null. outer receives the file system holding
  // the last package entered and stays null when none was.
  VFileSystem* fs = ManagerState().curDriveSys;
  if (outer) *outer = nullptr;
  if (errorOut) *errorOut = 0;
  if (!fs) return nullptr;
  // The path is copied only when a package on the way is entered.
  std::string inside;
  const std::string* current = &start;
  for (;;) {
    const std::string& path = *current;
    char* rest = nullptr;
    int error = 0;
    // rest and error start fresh in each round, so a code from an outer file system cannot be
    // taken for the answer of an inner one.
    if (op.Run(fs, path.c_str(), &rest, &error)) return fs;
    auto fail = [&]() -> VFileSystem* {
      // A file system that rejected the path outright reports no code.
      if (error != 0) SetLastError(error);
      if (errorOut) *errorOut = error;
      return nullptr;
    };
    // finalCode is the code that settles the matter, such as a folder that already exists. Callers
    // passing 0 have no such code, hence the test for a nonzero error.
    if (error != 0 && error == finalCode) return fail();
    const char* base = path.c_str();
    // The offset arithmetic below needs rest to point into path. A null rest also means there is
    // nothing further to look into.
    if (!rest || rest < base || rest > base + path.size()) return fail();
    std::string component;
    const char* next = nullptr;
    if (!GetNextDirInPath(rest, component, &next) || component.empty()) return fail();
    // With path "\dir\pkg.zip\a\b.txt" and rest at "pkg.zip\a\b.txt", the component starts at 5
    // and is 7 long, so it ends at 12. That gives the package path "\dir\pkg.zip" and the inner
    // path "\a\b.txt".
    size_t componentEnd = static_cast<size_t>(rest - base) + component.size();
    std::string packagePath, inner;
    if (!next) {
      // The last component is unresolved: only ChDir enters it as a package.
      if (!isChDir) return fail();
      packagePath = path;
      inner = "\\";
    } else {
      packagePath = path.substr(0, componentEnd);
      inner = path.substr(componentEnd);
      // A path that ends in separators after the package name means the root of the package.
      if (inner.find_first_not_of('\\') == std::string::npos) inner = "\\";
    }
    VDirFileSys* dir = GetDirFileSystem(packagePath, fs);
    if (!dir) return fail();
    if (outer) *outer = fs;
    fs = dir;
    // From the second round on, path refers to inside itself, so this assignment invalidates base
    // and rest. Both parts must be cut out before it.
    inside = std::move(inner);
    current = &inside;
  }
}

namespace {

struct ChDirOp : VFileSystemResolution {
  int Run(VFileSystem* fs, const char* path, char** rest, int* error) override {
    return fs->ChDir(path, rest, error);
  }
};

struct OpenOp : VFileSystemResolution {
  explicit OpenOp(int f) : flags(f) {}
  int Run(VFileSystem* fs, const char* path, char** rest, int* error) override {
    // Every attempt overwrites file, so after a failed resolution it is null and the caller can
    // return it without checking the result.
    file = fs->OpenFile(path, flags, rest, error);
    return file ? 1 : 0;
  }
  int flags;
  VFile* file = nullptr;
};

struct MkDirOp : VFileSystemResolution {
  int Run(VFileSystem* fs, const char* path, char** rest, int* error) override {
    return fs->MkDir(path, rest, error);
  }
};

struct RemoveFileOp : VFileSystemResolution {
  int Run(VFileSystem* fs, const char* path, char** rest, int* error) override {
    return fs->RemoveFile(path, rest, error);
  }
};

struct RenameOp : VFileSystemResolution {
  explicit RenameOp(const char* n) : newName(n) {}
  int Run(VFileSystem* fs, const char* path, char** rest, int* error) override {
    return fs->Rename(path, newName, rest, error);
  }
  // Not copied; the text must stay valid until the resolution has ended.
  const char* newName;
};

struct FindOp : VFileSystemResolution {
  int Run(VFileSystem* fs, const char* path, char** rest, int* error) override {
    find = fs->FindFirst(path, rest, error);
    return find ? 1 : 0;
  }
  VFileFindData* find = nullptr;
};

}  // namespace

// Removing a folder, or a package file (unmounting it first).
struct VFileSystemManager::RmDirOp : VFileSystemResolution {
  // Reads and writes through rest and error without checking them, which relies on Resolve passing
  // valid addresses for both.
  int Run(VFileSystem* fs, const char* path, char** rest, int* error) override {
    if (GetRegByExtension(path, nullptr)) {
      if (fs->DoesFileExist(path, rest)) {
        // Mounted packages are looked up by their full name, so the root of the file system goes
        // in front of the path.
        VDirFileSys* mounted = SearchForOpenedDirFileSystem(std::string(fs->GetRootPath()) + path);
        // Files still open inside the package block its removal. The code set here is the final
        // code of the caller, so resolution stops at once.
        if (mounted && mounted->GetOpenedFilesCtr() > 0) {
          *error = VFS_ERR_NOT_EMPTY;
          return 0;
        }
        if (mounted) CloseFSI(mounted);
        if (!fs->RemoveFile(path, nullptr, nullptr)) {
          *error = VFS_ERR_ACCESS_DENIED;
          return 0;
        }
        return 1;
      }
      // The package may lie inside another package: resolution goes on.
      *error = VFS_ERR_NOT_FOUND;
      return 0;
    }
    if (fs->RmDir(path, rest, error)) return 1;
    // Only a missing folder on the way can be a package to look into.
    if (*rest && !std::strchr(*rest, '\\')) *rest = nullptr;
    // A rest of "sub" is the folder to be removed itself and has been cleared, which ends the
    // resolution. A rest such as "pkg.zip\sub" is kept, so Resolve can try pkg.zip as a package.
    return 0;
  }
};

VFileSystem* VFileSystemManager::FileSysRecursiveChDir(const std::string& path) {
  ChDirOp op;
  VFileSystem* outer = nullptr;
  // Taken as a copy before the resolution, so the old directory can be handed back afterwards.
  std::string before = ManagerState().curDir;
  VFileSystem* end = Resolve(path, 0, true, op, &outer, nullptr);
  // File systems keep no current directory of their own here; the call is
  // kept so that a file system that does finds its old one again.
  if (outer) outer->ChDir(before.c_str(), nullptr, nullptr);
  return end;
}

VFile* VFileSystemManager::FileSysRecursiveOpen(const std::string& path, int flags) {
  OpenOp op(flags);
  Resolve(path, 0, false, op, nullptr, nullptr);
  return op.file;
}

// Requires a valid error pointer, which is written on success too. Ordinary folders go through
// Resolve, which reports its own codes; the package branch has to set lastError itself.
int VFileSystemManager::FileSysRecursiveMkDir(const std::string& path, int* error) {
  VFileSystemManagerState& s = ManagerState();
  *error = 0;
  const char* fileName = nullptr;
  if (VDirFileSysReg_t* reg = GetRegByExtension(path.c_str(), &fileName)) {
    // A package name: create a new, empty package file instead of a folder.
    int code = 0;
    // A package type without this callback counts as one that refuses new packages.
    if (!reg->AllowNewPackages || !reg->AllowNewPackages()) {
      code = VFS_ERR_FAILED;
    } else if (DoesFileExist(path.c_str())) {
      code = VFS_ERR_EXISTS;
    } else {
      VFile* file = OpenFile(path.c_str(), VFILE_CREATE | VFILE_WRITE);
      int ok = file && reg->InitPackageFile && reg->InitPackageFile(file, fileName);
      // Closed whether or not the initialization worked; CloseFile accepts the null of a failed
      // open.
      CloseFile(file);
      if (!ok) code = VFS_ERR_FAILED;
    }
    if (code != 0) {
      *error = code;
      s.lastError = code;
      return 0;
    }
    return 1;
  }
  MkDirOp op;
  return Resolve(path, VFS_ERR_EXISTS, false, op, nullptr, error) ? 1 : 0;
}

int VFileSystemManager::FileSysRecursiveRmDir(const std::string& path) {
  RmDirOp op;
  // Only VFS_ERR_NOT_EMPTY ends the search early; with VFS_ERR_NOT_FOUND it goes on into a
  // package.
  return Resolve(path, VFS_ERR_NOT_EMPTY, false, op, nullptr, nullptr) ? 1 : 0;
}

int VFileSystemManager::FileSysRecursiveRemoveFile(const std::string& path) {
  RemoveFileOp op;
  return Resolve(path, VFS_ERR_ACCESS_DENIED, false, op, nullptr, nullptr) ? 1 : 0;
}

int VFileSystemManager::FileSysRecursiveRename(const std::string& path, const char* newName) {
  RenameOp op(newName);
  return Resolve(path, VFS_ERR_EXISTS, false, op, nullptr, nullptr) ? 1 : 0;
}

VFileFindData* VFileSystemManager::FileSysRecursiveFindFirst(const std::string& pattern) {
  FindOp op;
  Resolve(pattern, VFS_ERR_INVALID_NAME, false, op, nullptr, nullptr);
  return op.find;
}

// ---- public operations ----

int VFileSystemManager::ChDir(const char* path) {
  Prepared p;
  if (!PrepareInputPath(path, p, true)) return 0;
  VFileSystem* end = FileSysRecursiveChDir(p.path);
  if (!end) {
    // Preparing the path may have switched the drive, so a failed change must switch it back.
    RestoreDrive(p);
    return 0;
  }
  // A successful change onto another drive leaves that drive current.
  ManagerState().curDriveSys->SetCurFileSys(end);
  SetCurDir(p.path.c_str());
  return 1;
}

int VFileSystemManager::MkDir(const char* path) {
  Prepared p;
  if (!PrepareInputPath(path, p, false)) return 0;
  int error = 0;
  int ok = FileSysRecursiveMkDir(p.path, &error);
  RestoreDrive(p);
  return ok;
}

// Tries the full path first and works back to the parents only on failure. For "\a\b\c" with only
// "\a" present, it recurses to "\a", which exists, then creates "\a\b" and finally "\a\b\c".
int VFileSystemManager::RecMkDirHelper(const std::string& path) {
  int error = 0;
  if (FileSysRecursiveMkDir(path, &error)) return 1;
  if (error == VFS_ERR_EXISTS) {
    if (path == "\\") {
      SetLastError(VFS_ERR_NOT_FOUND);
      return 0;
    }
    return 1;
  }
  size_t cut = path.rfind('\\');
  // "\a" has only the root above it, so no parent is left to create and the recursion ends.
  if (cut == std::string::npos || cut == 0) return 0;
  int parentOk = RecMkDirHelper(path.substr(0, cut));
  error = 0;
  int ok = FileSysRecursiveMkDir(path, &error);
  // The folder may exist by the time of the second try, which counts as success, but only if the
  // parents succeeded too.
  return parentOk && (ok || error == VFS_ERR_EXISTS) ? 1 : 0;
}

int VFileSystemManager::MkDirRecursive(const char* path) {
  Prepared p;
  if (!PrepareInputPath(path, p, false)) return 0;
  int ok = RecMkDirHelper(p.path);
  RestoreDrive(p);
  return ok;
}

int VFileSystemManager::RmDir(const char* path) {
  Prepared p;
  if (!PrepareInputPath(path, p, false)) return 0;
  int ok = FileSysRecursiveRmDir(p.path);
  RestoreDrive(p);
  return ok;
}

int VFileSystemManager::RemoveFile(const char* path) {
  Prepared p;
  if (!PrepareInputPath(path, p, false)) return 0;
  int ok = FileSysRecursiveRemoveFile(p.path);
  RestoreDrive(p);
  return ok;
}

int VFileSystemManager::Rename(const char* path, const char* newName) {
  // Checked before the path is prepared, so there is no drive to restore on this return.
  if (!newName) return 0;
  Prepared p;
  if (!PrepareInputPath(path, p, false)) return 0;
  // Only the last component counts, so the file stays in its folder ('/'
  // separates here too).
  const char* name = newName;
  for (const char* c = newName; *c; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  // A newName of "x\y/b.txt" arrives here as "b.txt".
  int ok = FileSysRecursiveRename(p.path, name);
  RestoreDrive(p);
  return ok;
}

VFile* VFileSystemManager::OpenFile(const char* path, int flags) {
  Prepared p;
  if (!PrepareInputPath(path, p, false)) return nullptr;
  VFileSystemManagerState& s = ManagerState();
  if (s.m_bLog) {
    LogText("Opening: ");
    LogText(p.path.c_str());
  }
  VFile* file = FileSysRecursiveOpen(p.path, flags);
  if (s.m_bLog) {
    if (!file) LogText("  !!!!! FAILED !!!!!!");
    LogText("\n");
    if (s.m_pLogFile) platform::FileFlush(s.m_pLogFile);
  }
  // The drive is switched back after a failed open as well; the returned file belongs to the
  // caller, who releases it with CloseFile.
  RestoreDrive(p);
  return file;
}

void VFileSystemManager::CloseFile(VFile* file) {
  if (!file) return;
  file->Close();
  delete file;
}

int VFileSystemManager::DoesFileExist(const char* path) {
  if (!path) return 0;
  // Existence is tested by opening for reading, so files inside packages are found too, and the
  // test appears in the log like any other open.
  VFile* file = OpenFile(path, VFILE_READ);
  if (!file) return 0;
  CloseFile(file);
  return 1;
}

int VFileSystemManager::CreateEmptyFile(const char* path) {
  VFile* file = OpenFile(path, VFILE_CREATE | VFILE_WRITE);
  if (!file) return 0;
  CloseFile(file);
  return 1;
}

VFileFindData* VFileSystemManager::FindFirst(const char* pattern) {
  Prepared p;
  if (!PrepareInputPath(pattern, p, false)) return nullptr;
  VFileFindData* find = FileSysRecursiveFindFirst(p.path);
  RestoreDrive(p);
  return find;
}

int VFileSystemManager::FindNext(VFileFindData* find) {
  // Continues on the find object alone, so it does not matter that FindFirst has already restored
  // the drive.
  return find ? find->Next() : 0;
}

int VFileSystemManager::FindClose(VFileFindData* find) {
  // Deleting null does nothing, so the result of a failed FindFirst may be passed here.
  delete find;
  return 1;
}
