#include "platform/Session.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

struct InstanceLock {
  int fd = -1;
};

namespace {

constexpr size_t kMaxNameBytes = 255;
constexpr size_t kMaxLockNameBytes = 200;

std::string Cut(std::string text, size_t maxBytes) {
  if (text.size() > maxBytes) text.resize(maxBytes);
  return text;
}

// A folder only this user can enter: its own, a folder, and closed to the
// group and to others. followLink is for a folder the user named himself
// ($XDG_RUNTIME_DIR); a folder of ours in a shared place must not be a link.
bool IsPrivateFolder(const std::string& path, bool followLink) {
  struct stat st {};
  const int r = followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  return r == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

std::string TempBase() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp != nullptr && tmp[0] == '/') return tmp;
  return "/tmp";
}

std::string LockName(const std::string& name) {
  std::string safe = Cut(name, kMaxLockNameBytes);
  bool onlyDots = true;
  for (char& c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) c = '_';
    if (c != '.') onlyDots = false;
  }
  if (onlyDots) safe.assign(safe.empty() ? 1 : safe.size(), '_');
  return safe;
}

}  // namespace

std::string ProgramPath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < buffer.size())
      return std::string(buffer.data(), static_cast<size_t>(n));
    if (buffer.size() >= 65536) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

int ProcessId() {
  return static_cast<int>(::getpid());
}

std::string UserName() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  int r;
  while ((r = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (size_t{1} << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  if (r == 0 && found != nullptr && found->pw_name != nullptr && found->pw_name[0] != '\0') {
    return Cut(found->pw_name, kMaxNameBytes);
  }
  const char* user = std::getenv("USER");
  if (user != nullptr && user[0] != '\0') return Cut(user, kMaxNameBytes);
  return std::string();
}

std::string ComputerName() {
  char name[kMaxNameBytes + 1] = {};
  if (::gethostname(name, sizeof name) != 0) return std::string();
  name[kMaxNameBytes] = '\0';
  return name;
}

std::string InstanceLockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && IsPrivateFolder(runtime, true)) return runtime;
  const std::string own = TempBase() + "/tarvex-" + std::to_string(::geteuid());
  // An existing entry is left as it is: it is used only when it passes the
  // check below, never repaired (it might be another user's).
  ::mkdir(own.c_str(), 0700);
  return IsPrivateFolder(own, false) ? own : std::string();
}

std::string InstanceLockPath(const std::string& name) {
  const std::string folder = InstanceLockFolder();
  if (folder.empty()) return std::string();
  return folder + "/" + LockName(name) + ".lock";
}

InstanceLock* AcquireInstanceLock(const std::string& name, InstanceLockResult* result) {
  InstanceLockResult ignored;
  InstanceLockResult& outcome = result != nullptr ? *result : ignored;
  outcome = InstanceLockResult::kUnavailable;
  const std::string path = InstanceLockPath(name);
  if (path.empty()) return nullptr;
  // O_NONBLOCK: a FIFO put in the file's place must not hang the open.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    return nullptr;
  }
  int r;
  while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (r != 0) {
    if (errno == EWOULDBLOCK) outcome = InstanceLockResult::kHeldElsewhere;
    ::close(fd);
    return nullptr;
  }
  outcome = InstanceLockResult::kAcquired;
  return new InstanceLock{fd};
}

void ReleaseInstanceLock(InstanceLock* lock) {
  if (lock == nullptr) return;
  // The file stays: removing it would let a process that opened it just
  // before lock an orphaned file while a third one locks a new file.
  ::flock(lock->fd, LOCK_UN);
  ::close(lock->fd);
  delete lock;
}

}  // namespace platform
