/*
 * Supplies the shared parts of the test-unit tests: a recorder in place of the report viewer, a
 * failing drive, the start and stop of the virtual file system, and helpers to find and run
 * programs. Register stores the fault and hands the file system the pair IsQDrive and
 * NewFaultyDrive, so it has to run before Init. Files opened on that drive look up the fault on
 * each write. Their contents live in the map from FaultyDrive::Files, which the tests also read
 * and fill directly.
 */
#include "testunit/TestUnitSupport.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/filesys/VFileSystemManager.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace testunit_test {

// A local static is built on first use, so the list is ready even for calls made during static
// initialization.
std::vector<std::string>& ViewedReports() {
  static std::vector<std::string> reports;
  return reports;
}

void RecordViewedReport(const char* hostPath) {
  // A null path is recorded as an empty string, so the call still counts.
  ViewedReports().push_back(hostPath ? hostPath : "");
}

namespace {

// Before any test: a unit's default "show the HTML report" must never start a
// browser from a test run.
[[maybe_unused]] const bool g_viewerInstalled = [] {
  VTestUnit::SetReportViewer(&RecordViewedReport);
  return true;
}();

// Read at each Write rather than copied at open, so it applies to files that are already open too.
WriteFault g_fault = WriteFault::Refuse;

// A file opened for reading works on a copy of the content taken at open. One opened for writing
// never stores a byte.
class FaultyFile : public VFile {
 public:
  FaultyFile(std::string path, bool writing) : path_(std::move(path)), writing_(writing) {
    if (!writing_) data_ = FaultyDrive::Files()[path_];
  }
  ~FaultyFile() override { Close(); }
  int Open(const char*, int) override { return 0; }
  long Read(void* buffer, int size) override {
    if (!open_ || size <= 0) return 0;
    // pos_ cannot pass the end, since SetPos does nothing, so the subtraction does not wrap. With
    // 3 bytes, pos_ 2 and size 10, n is 1.
    const size_t n = std::min(static_cast<size_t>(size), data_.size() - pos_);
    std::memcpy(buffer, data_.data() + pos_, n);
    pos_ += n;
    return static_cast<long>(n);
  }
  int Write(const void* data, int size) override {
    if (!open_ || !writing_ || g_fault == WriteFault::Refuse) return 0;
    (void)data;
    (void)size;
    return 1;  // accepted, and lost
  }
  long GetSize() override { return static_cast<long>(data_.size()); }
  long GetPos() override { return static_cast<long>(pos_); }
  void SetPos(long, SeekPosition) override {}
  void Close() override {
    if (!open_) return;
    // Cleared before the notification, so a second Close, such as the destructor's, returns at the
    // check above.
    open_ = false;
    NotifyFileClosed();
  }
  int IsOpen() override { return open_ ? 1 : 0; }
  int Eof() override { return pos_ >= data_.size() ? 1 : 0; }
  void Flush() override {}
  void Rewind() override { pos_ = 0; }
  int SetEndOfFile() override { return 0; }

 private:
  std::string path_;
  bool writing_;
  std::string data_;
  size_t pos_ = 0;
  bool open_ = true;
};

class FaultyDriveFs : public VDriveFileSys {
 public:
  int Initialize(const char*) override { return 1; }
  void DeInitialize() override {}
  int MkDir(const char*, char**, int* error) override { return Fail(error); }
  int RmDir(const char*, char**, int* error) override { return Fail(error); }
  int ChDir(const char* path, char**, int* error) override {
    if (path && std::strcmp(path, "\\") == 0) return 1;
    return Fail(error);
  }
  VFile* OpenFile(const char* path, int flags, char**, int* error) override {
    if (!path) return nullptr;
    const bool writing = (flags & VFILE_WRITE) != 0;
    if (writing) {
      // Opening for writing empties or creates the entry at once. A save that opened its target
      // directly would therefore lose the old content even if no write succeeded.
      FaultyDrive::Files()[path].clear();
    } else if (!FaultyDrive::Files().count(path)) {
      Fail(error);
      return nullptr;
    }
    auto* file = new FaultyFile(path, writing);
    file->SetParentFileSystem(this);
    return file;
  }
  int RemoveFile(const char* path, char**, int* error) override {
    if (!path || !FaultyDrive::Files().erase(path)) return Fail(error);
    return 1;
  }
  int Rename(const char* path, const char* newName, char**, int* error) override {
    auto& files = FaultyDrive::Files();
    auto it = path ? files.find(path) : files.end();
    if (it == files.end()) return Fail(error);
    std::string target = path;
    target = target.substr(0, target.find_last_of('\\') + 1) + newName;
    files[target] = it->second;
    files.erase(path);
    return 1;
  }
  VFileFindData* FindFirst(const char*, char**, int* error) override {
    Fail(error);
    return nullptr;
  }
  int GetOpenedFilesCtr() override { return 0; }

 private:
  // Returns 0 so that callers can fail in one statement; error may be null.
  static int Fail(int* error) {
    if (error) *error = VFS_ERR_NOT_FOUND;
    return 0;
  }
};

int IsQDrive(const char* name) {
  return name && vstricmp(name, "Q:") == 0;
}
VDriveFileSys* NewFaultyDrive() {
  return new FaultyDriveFs;
}

}  // namespace

void FaultyDrive::Register(WriteFault fault) {
  g_fault = fault;
  Files().clear();
  VDriveFileSysReg_t reg = {&IsQDrive, &NewFaultyDrive};
  VFileSystemManager::RegisterDriveFileSystem(&reg);
}

std::map<std::string, std::string>& FaultyDrive::Files() {
  static std::map<std::string, std::string> files;
  return files;
}

void UnitFolder::SetUp() {
  ASSERT_EQ(VFileSystemManager::Init(tmp_.Win().c_str()), 1);
}

void UnitFolder::TearDown() {
  VFileSystemManager::DeInit();
}

int RunProgram(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // The spawn call wants writable char pointers. They point into these copies, which must not
  // change until the call is made.
  std::vector<std::string> copies = argv;
  for (std::string& a : copies) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  // Reports failure through a nonzero error number, not through -1.
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal may interrupt the wait, in which case it is repeated.
    if (errno != EINTR) return -1;
  }
  // A program ended by a signal has no exit status and also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveProgram(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  size_t start = 0;
  // The <= lets an empty last entry be visited: for "/bin:" start reaches 5, equal to the size,
  // and the next step to 6 ends the loop.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace testunit_test
