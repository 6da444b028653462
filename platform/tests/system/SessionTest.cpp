// The program's own path, its user and machine, and the single-instance lock.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Session.h"

namespace {

namespace fs = std::filesystem;

// Sets (or with null removes) an environment variable until the end of the
// scope.
class ScopedSessionEnv {
 public:
  // Keeps only the name pointer, so the name must outlive the scope. The old value is copied
  // before the change; old_ without a value means the variable was unset, which differs from set
  // but empty.
  ScopedSessionEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedSessionEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedSessionEnv(const ScopedSessionEnv&) = delete;
  ScopedSessionEnv& operator=(const ScopedSessionEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Returns an empty string on failure, which SetUp turns into a failed test.
std::string MakeTempDir() {
  std::string dir = testing::TempDir() + "/tarvex_session_XXXXXX";
  if (::mkdtemp(dir.data()) == nullptr) return std::string();
  return dir;
}

// What a second process gets when it asks for the lock: its exit status is
// the InstanceLockResult.
int AcquireInChild(const std::string& name) {
  // The child leaves through _exit, so it runs neither TearDown nor exit handlers: the folder and
  // any buffered test output stay the parent's.
  const pid_t child = ::fork();
  if (child == 0) {
    platform::InstanceLockResult result;
    platform::InstanceLock* lock = platform::AcquireInstanceLock(name, &result);
    // The lock is null when it was refused, so the release has to accept null.
    platform::ReleaseInstanceLock(lock);
    ::_exit(static_cast<int>(result));
  }
  int status = 0;
  // A failed fork, a failed wait or a child ended by a signal gives -1, which no exit status from
  // 0 to 255 can equal. The fork is checked first, as waitpid with -1 would wait for any child.
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Gives each test a fresh root with a private runtime folder inside, so lock files stay away from
// those of the user's real session. Tests put further folders beside runtime_, under the same
// root.
class InstanceLockTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeTempDir();
    ASSERT_FALSE(root_.empty());
    runtime_ = root_ + "/runtime";
    ASSERT_EQ(::mkdir(runtime_.c_str(), 0700), 0);
    env_.emplace("XDG_RUNTIME_DIR", runtime_.c_str());
  }
  void TearDown() override {
    // Scoped variables local to a test body are already restored by now, so this puts back the
    // outermost value last.
    env_.reset();
    // With an error code, a failed removal is ignored instead of throwing.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::string root_;
  std::string runtime_;
  // Optional because the value is known only once SetUp has made the folder.
  std::optional<ScopedSessionEnv> env_;
};

TEST(Session, ProgramPathNamesThisTestBinary) {
  const std::string path = platform::ProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  // Tied to the name of the test executable, so renaming that breaks this check.
  EXPECT_EQ(fs::path(path).filename(), "platform_tests");
  EXPECT_TRUE(fs::is_regular_file(path));
  EXPECT_EQ(platform::ProcessId(), static_cast<int>(::getpid()));
}

TEST(Session, UserAndComputerNamesAreShortAndPresent) {
  const std::string user = platform::UserName();
  EXPECT_FALSE(user.empty());
  EXPECT_LE(user.size(), 255u);
  const std::string box = platform::ComputerName();
  EXPECT_FALSE(box.empty());
  EXPECT_LE(box.size(), 255u);
}

TEST_F(InstanceLockTest, ASecondProcessIsRefusedWhileTheFirstHoldsTheLock) {
  // Plain numbers, because the child reports its result as an exit status.
  const int kAcquired = static_cast<int>(platform::InstanceLockResult::kAcquired);
  const int kHeld = static_cast<int>(platform::InstanceLockResult::kHeldElsewhere);
  platform::InstanceLockResult result;
  platform::InstanceLock* lock = platform::AcquireInstanceLock("trx", &result);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(result, platform::InstanceLockResult::kAcquired);
  EXPECT_EQ(platform::InstanceLockPath("trx"), runtime_ + "/trx.lock");
  struct stat st {};
  ASSERT_EQ(::stat((runtime_ + "/trx.lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_EQ(AcquireInChild("trx"), kHeld);
  EXPECT_EQ(AcquireInChild("other"), kAcquired) << "another name is another lock";

  platform::ReleaseInstanceLock(lock);
  // The child gives the lock back before it exits, which lets this process take it again below.
  EXPECT_EQ(AcquireInChild("trx"), kAcquired);
  // A lock given back can be taken again by the same process.
  lock = platform::AcquireInstanceLock("trx");
  EXPECT_NE(lock, nullptr);
  platform::ReleaseInstanceLock(lock);
  platform::ReleaseInstanceLock(nullptr);
}

TEST_F(InstanceLockTest, HostileNamesStayOneFileInTheFolder) {
  struct Case {
    const char* name;
    const char* file;
  };
  // Slashes, backslashes and control bytes become underscores, and so do the dots of a name that
  // is just "." or "..". Other dots stay: "../escape" gives ".._escape". An empty name becomes one
  // underscore, and .lock is added even to a name that already ends in it.
  const Case cases[] = {
      {"../escape", ".._escape.lock"},
      {"a/b", "a_b.lock"},
      {"..", "__.lock"},
      {".", "_.lock"},
      {"", "_.lock"},
      {"..\\..\\x", ".._.._x.lock"},
      {"line\nbreak\x7f", "line_break_.lock"},
      {"trx.lock", "trx.lock.lock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.name << '"');
    EXPECT_EQ(platform::InstanceLockPath(c.name), runtime_ + "/" + c.file);
    platform::InstanceLock* lock = platform::AcquireInstanceLock(c.name);
    EXPECT_NE(lock, nullptr);
    EXPECT_TRUE(fs::is_regular_file(runtime_ + "/" + c.file));
    // "." and the empty name share _.lock, so each lock goes back before the next case.
    platform::ReleaseInstanceLock(lock);
  }
  // Nothing appeared beside the folder.
  int numEntries = 0;
  // The runtime folder lies directly in root_, so "../escape" used unchanged would have left a
  // file here.
  for (const auto& entry : fs::directory_iterator(root_)) {
    EXPECT_EQ(entry.path(), runtime_);
    ++numEntries;
  }
  EXPECT_EQ(numEntries, 1);
  // Names are cut to 200 characters: 300 become 200 plus the five of .lock, 205 in all.
  const std::string longName(300, 'n');
  EXPECT_EQ(platform::InstanceLockPath(longName), runtime_ + "/" + std::string(200, 'n') + ".lock");
}

TEST_F(InstanceLockTest, ALinkInPlaceOfTheLockFileIsNotFollowed) {
  // The target does not exist, so opening the lock through the link with creation on would make
  // it, which the last check would show.
  const std::string target = root_ + "/target";
  ASSERT_EQ(::symlink(target.c_str(), (runtime_ + "/trx.lock").c_str()), 0);
  platform::InstanceLockResult result;
  EXPECT_EQ(platform::AcquireInstanceLock("trx", &result), nullptr);
  EXPECT_EQ(result, platform::InstanceLockResult::kUnavailable);
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(InstanceLockTest, WithoutAPrivateRuntimeFolderAFolderOfOursInTheTemporaryFolderServes) {
  const std::string tmp = root_ + "/tmp";
  ASSERT_EQ(::mkdir(tmp.c_str(), 0777), 0);
  ScopedSessionEnv tmpdir("TMPDIR", tmp.c_str());
  const std::string own = tmp + "/tarvex-" + std::to_string(::geteuid());

  // Unset, relative, or open to others: the runtime folder is not used.
  ASSERT_EQ(::chmod(runtime_.c_str(), 0755), 0);
  // The cast gives the list one element type, as a bare nullptr would not match the other
  // pointers.
  for (const char* runtime :
       {static_cast<const char*>(nullptr), "relative/dir", runtime_.c_str()}) {
    SCOPED_TRACE(runtime != nullptr ? runtime : "(unset)");
    ScopedSessionEnv env("XDG_RUNTIME_DIR", runtime);
    // The first pass finds no such folder and has it made; the later passes must accept the one
    // already there.
    EXPECT_EQ(platform::InstanceLockFolder(), own);
    struct stat st {};
    // lstat does not follow links, so a link to a folder would fail the next check.
    ASSERT_EQ(::lstat(own.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    platform::InstanceLock* lock = platform::AcquireInstanceLock("trx");
    EXPECT_NE(lock, nullptr);
    EXPECT_TRUE(fs::is_regular_file(own + "/trx.lock"));
    platform::ReleaseInstanceLock(lock);
  }
}

TEST_F(InstanceLockTest, AFallbackFolderThatIsALinkOrOpenToOthersIsRefused) {
  const std::string tmp = root_ + "/tmp";
  ASSERT_EQ(::mkdir(tmp.c_str(), 0777), 0);
  ScopedSessionEnv tmpdir("TMPDIR", tmp.c_str());
  ScopedSessionEnv runtime("XDG_RUNTIME_DIR", nullptr);
  const std::string own = tmp + "/tarvex-" + std::to_string(::geteuid());
  const std::string elsewhere = root_ + "/elsewhere";
  // Private and owned by the same user, so the link itself is the only ground for refusing it.
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);

  ASSERT_EQ(::symlink(elsewhere.c_str(), own.c_str()), 0);
  platform::InstanceLockResult result;
  EXPECT_EQ(platform::InstanceLockFolder(), "");
  EXPECT_EQ(platform::AcquireInstanceLock("trx", &result), nullptr);
  EXPECT_EQ(result, platform::InstanceLockResult::kUnavailable);
  EXPECT_FALSE(fs::exists(elsewhere + "/trx.lock"));

  // Removes the link and leaves the folder it names.
  ASSERT_EQ(::unlink(own.c_str()), 0);
  ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
  // mkdir's mode is reduced by the umask, so chmod sets the exact bits that the last check
  // compares.
  ASSERT_EQ(::chmod(own.c_str(), 0777), 0);
  EXPECT_EQ(platform::InstanceLockFolder(), "") << "an open folder is not repaired, only refused";
  struct stat st {};
  ASSERT_EQ(::lstat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0777u);
}

}  // namespace
