// The manager's state, start-up and shut-down, drives, path preparation,
// mounting and the access log. The per-operation resolvers are in
// VFileSystemManagerOps.cpp.
#include "ostbase71/filesys/VFileSystemManager.h"

#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/core/OstbaseMemory.h"
#include "ostbase71/filesys/VFSStandardDrive.h"
#include "filesys/VFileSystemManagerState.h"
#include "platform/Files.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

// Package types listed here outlive DeInit: Init copies them into the registered list each time,
// and UnRegisterAll deletes just those copies. Creating the vector on first use lets static
// initializers add to it in any order.
std::vector<VDirFileSysReg_t>& VFileSystemManagerState::BuiltInPackageTypes() {
  static std::vector<VDirFileSysReg_t>* types = new std::vector<VDirFileSysReg_t>;
  return *types;
}

VFileSystemManagerState& VFileSystemManagerState::Get() {
  // Never destroyed, so static objects of other modules may still register
  // or shut down while the process exits.
  static VFileSystemManagerState* state = new VFileSystemManagerState;
  return *state;
}

namespace {

VFileSystemManagerState& S() {
  return VFileSystemManagerState::Get();
}

// The first registered package type with an extension for which
// matches(extension) holds; null extensions are passed over.
template <class MATCH>
VDirFileSysReg_t* FindDirFileSysReg(VFileSystemManagerState& s, MATCH matches) {
  // Registration order decides when two types share an extension. The result points into the list
  // and is valid until UnRegisterAll.
  for (int i = 0; i < s.registeredDirFS.GetLength(); ++i) {
    VDirFileSysReg_t* reg = s.registeredDirFS.Get(i);
    if (!reg || !reg->GetValidExtensionCount || !reg->GetValidExtension) continue;
    const int count = reg->GetValidExtensionCount();
    for (int e = 0; e < count; ++e) {
      const char* ext = reg->GetValidExtension(e);
      if (ext && matches(ext)) return reg;
    }
  }
  return nullptr;
}

}  // namespace

// ---- start-up and shut-down ----

int VFileSystemManager::Init(const char* rootPath) {
  VFileSystemManagerState& s = S();
  // A second Init succeeds without looking at rootPath; the current drive and folder stay as they
  // are.
  if (s.initialized) return 1;
  std::string path;
  if (rootPath && std::strcmp(rootPath, ".") == 0) {
    path = platform::GetWorkingFolder();
    if (path.empty() || path.back() != '\\') path += '\\';
  } else if (rootPath) {
    path = rootPath;
  }
  std::string drive;
  // A null root or one without a drive, such as "\data", fails here, before anything is allocated
  // or registered.
  if (!GetDriveInPath(path, drive)) return 0;

  s.curDir = static_cast<char*>(OstbaseAlloc(VFS_MAX_PATH));
  s.curDrive = static_cast<char*>(OstbaseAlloc(VFS_MAX_DRIVENAME));
  if (!s.curDir || !s.curDrive) {
    OstbaseDealloc(s.curDir);
    OstbaseDealloc(s.curDrive);
    s.curDir = s.curDrive = nullptr;
    return 0;
  }
  // With an empty current drive, the first ChDrive to a named drive cannot take its "already
  // there" exit and really opens the drive.
  s.curDir[0] = '\0';
  s.curDrive[0] = '\0';
  s.m_bLog = 0;
  if (s.m_pLogFile) platform::FileClose(s.m_pLogFile);
  s.m_pLogFile = nullptr;
  // Must be set before ChDir is called: ChDrive and PrepareInputPath return 0 while it is 0, and
  // DeInit would skip the clean-up after a failure.
  s.initialized = 1;

  VDriveFileSysReg_t disk = {&VFSStandardDrive::IsValidDrive, &VFSStandardDrive::CreateInstance};
  // The list keeps a copy, so a local struct will do. Types registered before Init stand ahead of
  // this one and are asked first.
  RegisterDriveFileSystem(&disk);
  for (VDirFileSysReg_t& builtIn : VFileSystemManagerState::BuiltInPackageTypes()) {
    RegisterDirFileSystem(&builtIn);
  }

  if (!ChDir(path.c_str())) {
    DeInit();
    s.initialized = 0;
  }
  return s.initialized;
}

// Returns 1 when nothing was left open and 0 when some file still was; the shut-down is carried
// out in both cases. The last error code is kept.
int VFileSystemManager::DeInit() {
  VFileSystemManagerState& s = S();
  if (!s.initialized) return 1;
  OstbaseDealloc(s.curDir);
  OstbaseDealloc(s.curDrive);
  s.curDir = nullptr;
  s.curDrive = nullptr;
  if (s.m_pLogFile) platform::FileClose(s.m_pLogFile);
  s.m_pLogFile = nullptr;
  s.m_bLog = 0;
  // Cleared before CloseAllFSI deletes the drive it points to; GetDrive and SetCurDir test it for
  // null.
  s.curDriveSys = nullptr;
  // A package's open members must be counted before it is shut down, which
  // closes them. Nested packages were mounted after the ones that hold them
  // and go first: an idle nested package still holds its archive file open in
  // the outer one until it is shut down.
  bool packageFilesOpen = false;
  for (int i = s.openedDirFSI.GetLength() - 1; i >= 0; --i) {
    VDirFileSys* dir = s.openedDirFSI.Get(i);
    if (!dir) continue;
    if (dir->GetOpenedFilesCtr() != 0) packageFilesOpen = true;
    dir->DeInitialize();
  }
  // CloseAllFSI calls DeInitialize on the same packages once more, so an implementation has to
  // bear repeated calls. Its own count comes too late for package members, hence packageFilesOpen.
  int result = CloseAllFSI();
  if (packageFilesOpen) result = 0;
  UnRegisterAll();
  s.initialized = 0;
  return result;
}

int VFileSystemManager::IsInitialized() {
  return S().initialized;
}

// Shuts down and deletes all mounted packages and opened drives, and returns 0 if one of them
// still counts open files after its DeInitialize. Callers must drop their own pointers to these
// objects.
int VFileSystemManager::CloseAllFSI() {
  VFileSystemManagerState& s = S();
  int result = 1;
  for (int i = 0; i < s.openedDirFSI.GetLength(); ++i) {
    if (s.openedDirFSI.Get(i)) s.openedDirFSI.Get(i)->DeInitialize();
  }
  for (int i = 0; i < s.openedDriveFSI.GetLength(); ++i) {
    if (s.openedDriveFSI.Get(i)) s.openedDriveFSI.Get(i)->DeInitialize();
  }
  // Packages mounted later may live inside earlier ones, so they go first.
  for (int i = s.openedDirFSI.GetLength() - 1; i >= 0; --i) {
    VDirFileSys* dir = s.openedDirFSI.Get(i);
    if (!dir) continue;
    if (dir->GetOpenedFilesCtr() != 0) result = 0;
    delete dir;
  }
  s.openedDirFSI.Reset();
  // Drives go last: a package reads from a file that its parent opened, and the outermost parent
  // is a drive, which has to be alive while the package lets go of that file.
  for (int i = 0; i < s.openedDriveFSI.GetLength(); ++i) {
    VDriveFileSys* drive = s.openedDriveFSI.Get(i);
    if (!drive) continue;
    drive->DeInitialize();
    // The count must be read before the delete, since the destructor of VFSStandardDrive closes
    // what is still open.
    if (drive->GetOpenedFilesCtr() != 0) result = 0;
    delete drive;
  }
  s.openedDriveFSI.Reset();
  return result;
}

void VFileSystemManager::UnRegisterAll() {
  VFileSystemManagerState& s = S();
  for (int i = 0; i < s.registeredDirFS.GetLength(); ++i) delete s.registeredDirFS.Get(i);
  s.registeredDirFS.Reset();
  for (int i = 0; i < s.registeredDriveFS.GetLength(); ++i) delete s.registeredDriveFS.Get(i);
  s.registeredDriveFS.Reset();
}

// Stores a copy that UnRegisterAll deletes, so the caller keeps its struct. A null reg is ignored
// and still returns 1. Duplicates are not looked for; the earlier entry is asked first.
int VFileSystemManager::RegisterDriveFileSystem(VDriveFileSysReg_t* reg) {
  if (!reg) return 1;
  S().registeredDriveFS.Append(new VDriveFileSysReg_t(*reg));
  return 1;
}

int VFileSystemManager::RegisterDirFileSystem(VDirFileSysReg_t* reg) {
  if (!reg) return 1;
  S().registeredDirFS.Append(new VDirFileSysReg_t(*reg));
  return 1;
}

// ---- state queries ----

const char* VFileSystemManager::GetDir() {
  VFileSystemManagerState& s = S();
  return s.curDir ? s.curDir : "";
}

// Gives null while no drive is current, unlike GetDir, which gives an empty string.
const char* VFileSystemManager::GetDrive() {
  VFileSystemManagerState& s = S();
  return s.curDriveSys ? s.curDriveSys->GetDriveName() : nullptr;
}

int VFileSystemManager::GetLastError() {
  return S().lastError;
}

void VFileSystemManager::SetLastError(int error) {
  S().lastError = error;
}

// Writes the folder twice: the drive keeps its own copy, which ChDrive reads back on returning to
// it, and curDir holds the one in force. The curDir buffer exists only between Init and DeInit.
void VFileSystemManager::SetCurDir(const char* dir) {
  VFileSystemManagerState& s = S();
  if (s.curDriveSys) s.curDriveSys->SetCurDir(dir);
  vstrncpy(s.curDir, dir, VFS_MAX_PATH);
}

int VFileSystemManager::GetOpenedDrivesCtr() {
  VFileSystemManagerState& s = S();
  int n = 0;
  for (int i = 0; i < s.openedDriveFSI.GetLength(); ++i) n += s.openedDriveFSI.Get(i) != nullptr;
  return n;
}

int VFileSystemManager::GetOpenedDirsCtr() {
  VFileSystemManagerState& s = S();
  int n = 0;
  for (int i = 0; i < s.openedDirFSI.GetLength(); ++i) n += s.openedDirFSI.Get(i) != nullptr;
  return n;
}

// Sums over drives and packages. A mounted package that keeps its archive open can add one to the
// file system holding that archive, so the sum may be above 0 with no member open.
int VFileSystemManager::GetOpenedFilesCtr() {
  VFileSystemManagerState& s = S();
  int n = 0;
  for (int i = 0; i < s.openedDriveFSI.GetLength(); ++i) {
    if (s.openedDriveFSI.Get(i)) n += s.openedDriveFSI.Get(i)->GetOpenedFilesCtr();
  }
  for (int i = 0; i < s.openedDirFSI.GetLength(); ++i) {
    if (s.openedDirFSI.Get(i)) n += s.openedDirFSI.Get(i)->GetOpenedFilesCtr();
  }
  return n;
}

int VFileSystemManager::IsDriveSupported(const char* drive) {
  VFileSystemManagerState& s = S();
  if (!drive) return 0;
  for (int i = 0; i < s.registeredDriveFS.GetLength(); ++i) {
    VDriveFileSysReg_t* reg = s.registeredDriveFS.Get(i);
    if (reg && reg->IsValidDrive && reg->IsValidDrive(drive)) return 1;
  }
  return 0;
}

int VFileSystemManager::IsDirFileSystemSupported(const char* extension) {
  if (!extension) return 0;
  // Compares the whole extension and its case, while GetRegByExtension looks at how a path ends.
  const auto same = [extension](const char* ext) { return std::strcmp(ext, extension) == 0; };
  return FindDirFileSysReg(S(), same) ? 1 : 0;
}

// ---- drives ----

VDriveFileSys* VFileSystemManager::GetDriveFileSystem(const char* name) {
  VFileSystemManagerState& s = S();
  for (int i = 0; i < s.openedDriveFSI.GetLength(); ++i) {
    VDriveFileSys* drive = s.openedDriveFSI.Get(i);
    if (drive && vstricmp(drive->GetDriveName(), name) == 0) return drive;
  }
  for (int i = 0; i < s.registeredDriveFS.GetLength(); ++i) {
    VDriveFileSysReg_t* reg = s.registeredDriveFS.Get(i);
    if (!reg || !reg->IsValidDrive || !reg->CreateInstance || !reg->IsValidDrive(name)) continue;
    VDriveFileSys* drive = reg->CreateInstance();
    if (!drive) return nullptr;
    // Names are set before Initialize so that it can use them. The root path equals the drive
    // name, which GetDirFileSystem puts in front of package paths, and the drive is its own
    // current file system until a package takes that place.
    drive->SetRootPath(name);
    drive->SetCurDir("\\");
    drive->SetCurFileSys(drive);
    drive->SetDriveName(name);
    if (drive->Initialize(name)) {
      s.openedDriveFSI.Append(drive);
      return drive;
    }
    delete drive;
    return nullptr;
  }
  return nullptr;
}

int VFileSystemManager::ChDrive(const char* drive) {
  VFileSystemManagerState& s = S();
  if (!s.initialized || !drive) return 0;
  // Ignores case, so going from "C:" to "c:" changes nothing and curDrive keeps its first
  // spelling.
  if (vstricmp(drive, s.curDrive) == 0) return 1;
  if (std::strlen(drive) >= static_cast<size_t>(VFS_MAX_DRIVENAME)) {
    SetLastError(VFS_ERR_INVALID_NAME);
    return 0;
  }
  // The drive is looked up before any state changes, so a failure leaves the current drive and
  // folder in force. The length test above also protects the strcpy below.
  VDriveFileSys* fs = GetDriveFileSystem(drive);
  if (!fs) {
    SetLastError(VFS_ERR_NOT_FOUND);
    return 0;
  }
  s.curDriveSys = fs;
  std::strcpy(s.curDrive, drive);
  // Each drive has its own current folder: leaving C: in \a for D: and coming back gives \a again.
  vstrncpy(s.curDir, fs->GetDir(), VFS_MAX_PATH);
  return 1;
}

// Undoes the drive switch that PrepareInputPath may have made. ChDrive also brings back that
// drive's current folder; prepared.savedDir is not used here.
void VFileSystemManager::RestoreDrive(const Prepared& prepared) {
  VFileSystemManagerState& s = S();
  if (s.initialized && std::strcmp(s.curDrive, prepared.savedDrive.c_str()) != 0) {
    ChDrive(prepared.savedDrive.c_str());
  }
}

// ---- paths ----

int VFileSystemManager::GetDriveInPath(const std::string& path, std::string& drive) {
  // Only backslashes count as separators here, so PrepareInputPath converts slashes first. For
  // "\\srv\share\x" the drive is "\\srv\share", and for "C:\x" it is "C:".
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    size_t server = path.find('\\', 2);
    if (server == std::string::npos) {
      drive = path;
      return 1;
    }
    size_t share = path.find('\\', server + 1);
    // Without a third separator share is npos, and substr then takes the whole path as the drive.
    drive = path.substr(0, share);
    return 1;
  }
  size_t colon = path.find(':');
  if (colon == std::string::npos) return 0;
  drive = path.substr(0, colon + 1);
  return 1;
}

// Walks a path one component at a time. "a\b" gives "a" with next at "b"; a leading backslash
// gives an empty component first, which stands for the root. It returns 0 on an empty path or a
// lone backslash, and next is null after a last name without a backslash.
int VFileSystemManager::GetNextDirInPath(const char* path, std::string& component,
                                         const char** next) {
  if (!path || !*path || std::strcmp(path, "\\") == 0) return 0;
  const char* sep = std::strchr(path, '\\');
  if (!sep) {
    component = path;
    *next = nullptr;
    return 1;
  }
  component.assign(path, static_cast<size_t>(sep - path));
  // Runs of backslashes are skipped as one. If nothing follows them, next is set back to the last
  // backslash, on which the following call returns 0 and so ends the walk.
  const char* q = sep;
  while (*q == '\\') ++q;
  *next = *q ? q : q - 1;
  return 1;
}

int VFileSystemManager::IsPathRelative(const char* path) {
  if (!path) return 0;
  // A colon anywhere makes the path not relative, so "C:x" counts as having a drive even without a
  // root after it.
  if (std::strchr(path, ':')) return 0;
  if (path[0] == '\\') return 0;  // also covers two leading backslashes
  return 1;
}

// Resolves ".." with a stack of segments. "\a\b\..\c" pushes "\", "a\" and "b\", then ".." removes
// "b\" and "c" is added, which gives "\a\c". Unless force is set, a path without ".." is copied
// unchanged.
void VFileSystemManager::CleanPath(const std::string& path, std::string& out, int force) {
  if (!force && path.find("..") == std::string::npos) {
    out = path;
    return;
  }
  std::vector<std::string> stack;
  const char* p = path.c_str();
  const char* end = p + path.size();
  std::string component;
  while (p && p < end) {
    const char* next = nullptr;
    if (!GetNextDirInPath(p, component, &next)) break;
    // A segment is the component with the backslashes after it; the last
    // one runs to the end of the path.
    std::string dummy;
    const char* ignored = nullptr;
    bool last = !next || !GetNextDirInPath(next, dummy, &ignored);
    std::string segment(p, last ? static_cast<size_t>(end - p) : static_cast<size_t>(next - p));
    if (component == "..") {
      if (stack.size() == 1 && stack[0][0] == '\\' && stack[0].size() <= 2) {
        // ".." at the root stays at the root.
      } else if (!stack.empty() && stack.back()[0] != '.') {
        stack.pop_back();
      } else {
        // With nothing left to remove, ".." is kept, so a relative "..\..\a" comes out as it went
        // in.
        stack.push_back(segment);
      }
    } else {
      stack.push_back(segment);
    }
    if (last) break;
    p = next;
  }
  out.clear();
  // The segments carry their own backslashes, so they are joined without a separator.
  for (const std::string& s : stack) out += s;
}

// Puts the current folder in front and cleans the result: in folder \a, "..\b" becomes "\a\..\b"
// and then "\b". The result has no drive and belongs to the current one.
int VFileSystemManager::MakeAbsolutePath(const std::string& path, std::string& out) {
  VFileSystemManagerState& s = S();
  std::string joined;
  joined.reserve(std::strlen(s.curDir) + 1 + path.size());
  joined = s.curDir;
  if (joined.empty() || joined.back() != '\\') joined += '\\';
  joined += path;
  // The length is tested before cleaning, so a path is refused even if resolving ".." would have
  // made it short enough.
  if (joined.size() >= static_cast<size_t>(VFS_MAX_PATH)) return 0;
  // Most paths have nothing to clean: they are taken as they are, uncopied.
  if (joined.find("..") == std::string::npos) {
    out = std::move(joined);
  } else {
    CleanPath(joined, out, 0);
  }
  return 1;
}

// Turns a caller's path into a rooted one without drive, and makes the drive it names the current
// one: "D:/x/y/" switches to D: and gives "\x\y". After success the caller has to call
// RestoreDrive to go back; on failure the switch is undone here.
int VFileSystemManager::PrepareInputPath(const char* path, Prepared& prepared, bool saveDir) {
  VFileSystemManagerState& s = S();
  if (!s.initialized || !path) return 0;
  if (std::strlen(path) >= static_cast<size_t>(VFS_MAX_PATH)) {
    SetLastError(VFS_ERR_INVALID_NAME);
    return 0;
  }
  std::string work = path;
  for (char& c : work) {
    if (c == '/') c = '\\';
  }
  // Both must be saved before the switch below, since ChDrive overwrites curDrive and curDir.
  prepared.savedDrive = s.curDrive;
  if (saveDir) prepared.savedDir = s.curDir;
  std::string drive;
  if (GetDriveInPath(work, drive)) {
    if (drive.size() >= static_cast<size_t>(VFS_MAX_DRIVENAME)) {
      SetLastError(VFS_ERR_INVALID_NAME);
      return 0;
    }
    if (drive != s.curDrive && !ChDrive(drive.c_str())) {
      ChDrive(prepared.savedDrive.c_str());
      // Set after the ChDrive above, which can record a code of its own, so that this one is what
      // GetLastError returns.
      SetLastError(VFS_ERR_NOT_FOUND);
      return 0;
    }
    work.erase(0, drive.size());
    // "C:" alone or "C:x": no file system takes a path without root.
    if (work.empty() || work[0] != '\\') {
      RestoreDrive(prepared);
      SetLastError(VFS_ERR_INVALID_NAME);
      return 0;
    }
  } else if (work.empty() || work[0] != '\\') {
    // An empty path ends up here too and means the current folder. This branch has not switched
    // drives, so its failure has nothing to restore.
    std::string absolute;
    if (!MakeAbsolutePath(work, absolute)) {
      SetLastError(VFS_ERR_INVALID_NAME);
      return 0;
    }
    work = std::move(absolute);
  }
  // A lone backslash is the root and has to stay.
  if (work.size() > 1 && work.back() == '\\') work.pop_back();
  prepared.path = std::move(work);
  return 1;
}

// ---- packages ----

VDirFileSysReg_t* VFileSystemManager::GetRegByExtension(const char* path, const char** fileName) {
  if (!path || !std::strchr(path, '.')) return nullptr;
  VDirFileSysReg_t* reg =
      FindDirFileSysReg(S(), [path](const char* ext) { return *ext && EndsWith(path, ext); });
  if (reg && fileName) {
    const char* slash = std::strrchr(path, '\\');
    *fileName = slash ? slash + 1 : path;
  }
  return reg;
}

VDirFileSys* VFileSystemManager::SearchForOpenedDirFileSystem(const std::string& rootPath) {
  VFileSystemManagerState& s = S();
  for (int i = 0; i < s.openedDirFSI.GetLength(); ++i) {
    VDirFileSys* dir = s.openedDirFSI.Get(i);
    if (dir && rootPath == dir->GetRootPath()) return dir;
  }
  return nullptr;
}

// Returns the package mounted at packagePath inside parent, mounting it on first use. The type is
// chosen by IsValidRootFile, which is handed the opened file; the extension is not compared here.
VDirFileSys* VFileSystemManager::GetDirFileSystem(const std::string& packagePath,
                                                  VFileSystem* parent) {
  VFileSystemManagerState& s = S();
  // The full root tells nested packages apart: "\b.x" inside "C:\a.x" has the root "C:\a.x\b.x".
  // The search for a mounted one compares it exactly, case included.
  std::string root = std::string(parent->GetRootPath()) + packagePath;
  if (root.size() >= static_cast<size_t>(VFS_MAX_PATH)) return nullptr;
  if (VDirFileSys* mounted = SearchForOpenedDirFileSystem(root)) return mounted;

  VDirFileSysReg_t* chosen = nullptr;
  VFile* file = nullptr;
  for (int i = 0; i < s.registeredDirFS.GetLength() && !chosen; ++i) {
    VDirFileSysReg_t* reg = s.registeredDirFS.Get(i);
    if (!reg || !reg->IsValidRootFile || !reg->CreateInstance) continue;
    // Each type gets a newly opened file, so what an earlier check read or moved does not matter
    // to the next.
    VFile* candidate = parent->OpenFile(packagePath.c_str(), VFILE_READ, nullptr, nullptr);
    if (!candidate) continue;
    if (reg->IsValidRootFile(packagePath.c_str(), candidate)) {
      chosen = reg;
      file = candidate;
    } else {
      candidate->Close();
      delete candidate;
    }
  }
  if (!chosen) return nullptr;
  VDirFileSys* dir = chosen->CreateInstance();
  if (!dir) {
    // The package never came to be, so the file is still this method's to close and delete.
    file->Close();
    delete file;
    return nullptr;
  }
  // The check may have read from the file, so Initialize is given it at the start.
  file->SetPos(0, VFile::SP_BEGIN);
  dir->SetRootPath(root.c_str());
  dir->SetCurDir("\\");
  // From here on the file belongs to the package's file system.
  if (!dir->Initialize(packagePath.c_str(), file, parent)) {
    delete dir;
    return nullptr;
  }
  // Appended only after Initialize succeeded, and at the end: DeInit and CloseAllFSI go backwards
  // through this list to reach inner packages before outer ones.
  s.openedDirFSI.Append(dir);
  return dir;
}

void VFileSystemManager::CloseFSI(VDirFileSys* fileSystem) {
  VFileSystemManagerState& s = S();
  // A drive whose current directory lay in the package goes back to itself.
  for (int i = 0; i < s.openedDriveFSI.GetLength(); ++i) {
    VDriveFileSys* drive = s.openedDriveFSI.Get(i);
    if (drive && drive->GetCurFileSys() == fileSystem) drive->SetCurFileSys(drive);
  }
  fileSystem->DeInitialize();
  // Taken off the list before the delete, so that no later search meets a dead pointer.
  s.openedDirFSI.Remove(fileSystem);
  delete fileSystem;
}

// ---- access log ----

void VFileSystemManager::LogText(const char* text) {
  VFileSystemManagerState& s = S();
  // Tests the file and not m_bLog. Switching the log off leaves the file open, so callers have to
  // look at the flag themselves.
  if (s.m_pLogFile) platform::FileWrite(s.m_pLogFile, text, std::strlen(text));
}

// Switching on starts the log file afresh, losing its old content, and returns on, or 0 if the
// file does not open. Switching off only clears the flag; the file is closed by the next switching
// on or by DeInit.
int VFileSystemManager::SetLogStatus(int on, const char* logPath) {
  VFileSystemManagerState& s = S();
  if (!on) {
    s.m_bLog = 0;
    return 1;
  }
  s.m_bLog = on;
  if (s.m_pLogFile) platform::FileClose(s.m_pLogFile);
  s.m_pLogFile = logPath ? platform::FileOpen(logPath, "wb", nullptr) : nullptr;
  if (!s.m_pLogFile) {
    s.m_bLog = 0;
    return 0;
  }
  LogText("Quenvik File System Library: log of all file accesses\r\n");
  platform::FileFlush(s.m_pLogFile);
  return on;
}

// ---- disk functions ----

int VFileSystemManager::GetModifyTime(const char* diskPath, VFileTime& time) {
  platform::FileStatus status;
  if (!diskPath || platform::GetFileStatus(diskPath, &status) != 0) return 0;
  time.SetTime(static_cast<long>(status.modifyTime));
  return 1;
}

int VFileSystemManager::SetModifyTime(const char* diskPath, VFileTime& time) {
  if (!diskPath) return 0;
  long t = time.GetTime();
  // Both file times are set to the same value. GetTime reads the fields as UTC, as SetTime wrote
  // them, so a time from GetModifyTime goes back unshifted.
  return platform::SetFileTimes(diskPath, t, t) == 0 ? 1 : 0;
}

int VFileSystemManager::CopyFileA(const char* from, const char* to, int failIfExists) {
  if (!from || !to) return 0;
  return platform::CopyFileTo(from, to, failIfExists != 0) == 0 ? 1 : 0;
}

int VFileSystemManager::DoUnitTest() {
  VFileSystemManagerState& s = S();
  // Passes the test on to the current drive; without one the result is 0.
  return s.curDriveSys ? s.curDriveSys->DoUnitTest() : 0;
}
