/*
 * Checks the log file in which an action manager records the actions it runs: what a line looks
 * like, where the file goes, when it is made or cleared, and how failures are reported. The
 * fixture joins a scratch directory, a manager with the test actions and a listener that keeps the
 * messages sent. Tests run command strings through Execute or write with InternalLog, then read
 * the file back and look at the warnings. Some swap the global stream manager, and then the log
 * must be closed before that manager goes.
 */
#include "ostbase71/actions/VActionManager.h"

#include "ostbase71/filesys/VDiskFileStreamManager.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "platform_test/ScratchDir.h"
#include "TestActions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace action_log_test {

namespace {

using action_test::Message;
using Messages = std::vector<Message>;

// Makes a disk manager with the given data directory current for the life of
// the object.
class ScopedDiskManager {
 public:
  explicit ScopedDiskManager(const std::string& dataDir) : m_manager(new VDiskFileStreamManager) {
    m_manager->SetDataDirectory(0, dataDir.c_str());
    m_previous = Ostbase_GetFileStreamManager();
    // Both managers get a reference of this object's own, so each stays valid until the destructor
    // lets go of it.
    m_previous->AddRef();
    m_manager->AddRef();
    Ostbase_SetFileStreamManager(m_manager);
  }
  ~ScopedDiskManager() {
    // The old manager becomes current again before the references are dropped, so the global never
    // rests on an object that has just been released.
    Ostbase_SetFileStreamManager(m_previous);
    m_previous->Release();
    m_manager->Release();
  }
  ScopedDiskManager(const ScopedDiskManager&) = delete;
  ScopedDiskManager& operator=(const ScopedDiskManager&) = delete;

 private:
  VDiskFileStreamManager* m_manager;
  IVFileStreamManager* m_previous;
};

// Closes the manager's log before a stream manager made in the test goes.
class LogCloser {
 public:
  explicit LogCloser(VActionManager& manager) : m_manager(manager) {}
  // A null file name closes the log. Declare this object after the stream manager: locals are
  // destroyed in reverse order, so the log is then closed first.
  ~LogCloser() { m_manager.InternalLogSetFile(nullptr); }
  LogCloser(const LogCloser&) = delete;
  LogCloser& operator=(const LogCloser&) = delete;

 private:
  VActionManager& m_manager;
};

class ActionLog : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(manager.RegisterModule(&action_test::g_Module), 1);
    manager.Add(&log);
  }
  // The listener is declared after the manager and so destroyed before it; it must be taken off
  // while both exist.
  void TearDown() override { manager.Remove(&log); }

  // Picks the messages with id 1, the one used for warnings and failures.
  Messages Warnings() const {
    Messages w;
    for (const auto& m : log.messages) {
      if (m.id == 1) w.push_back(m);
    }
    return w;
  }

  test_support::ScratchDir dir;
  VActionManager manager;
  action_test::MessageLog log;
};

TEST_F(ActionLog, LinesOfLoggedFailedAndSilentActions) {
  ASSERT_EQ(manager.InternalLogSetFolder(dir.Win().c_str()), 1);
  // The result is 0 because "Fail b" fails and "Nope d" is unknown; the unknown action leaves no
  // line in the file. "Quiet c" is marked silent by its own choice, "Record f" below because its
  // last argument is 0. The final action gets the semicolon it lacked.
  EXPECT_EQ(manager.Execute("Record  a ;Fail b;Quiet c;Nope d;Record e", 0, 1), 0);
  EXPECT_EQ(manager.Execute("Record f", 0, 0), 1);
  EXPECT_EQ(dir.Read("ActionLog.log"),
            "Record  a ;\n"
            "Fail b;// FAILED;\n"
            "//[Silent] Quiet c;\n"
            "Record e;\n"
            "//[Silent] Record f;\n");
  EXPECT_STREQ(manager.InternalLogGetFullPath(), dir.Win("ActionLog.log").c_str());
  EXPECT_STREQ(manager.InternalLogGetFile(), "ActionLog.log");
}

TEST_F(ActionLog, StoppedLoggingStillWritesTheLog) {
  ASSERT_EQ(manager.InternalLogSetFolder(dir.Win().c_str()), 1);
  manager.StopLogging(1);
  EXPECT_EQ(manager.Execute("Record a", 0, 1), 1);
  // Stopping cuts off the listeners only; the file still gets its line.
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(dir.Read("ActionLog.log"), "Record a;\n");
}

TEST_F(ActionLog, EveryManagerStartsAFreshFile) {
  dir.Write("ActionLog.log", "an old session\n");
  ASSERT_EQ(manager.InternalLogSetFolder(dir.Win().c_str()), 1);
  manager.Execute("Record a", 0, 1);
  // The manager is still alive here, so a line must reach the file without waiting for the log to
  // be closed.
  EXPECT_EQ(dir.Read("ActionLog.log"), "Record a;\n");
  {
    VActionManager second;
    second.InternalLogSetFolder(dir.Win().c_str());
    EXPECT_EQ(second.InternalLog("second\n"), 1);
  }
  EXPECT_EQ(dir.Read("ActionLog.log"), "second\n");
}

TEST_F(ActionLog, NamedFileIsCreatedAtOnceAndClearedOnRequest) {
  ASSERT_EQ(manager.InternalLogSetFolder(dir.Win().c_str()), 1);
  // Naming a file creates it at once, while setting the folder alone makes none: ActionLog.log
  // never appears in this test.
  ASSERT_EQ(manager.InternalLogSetFile("edit.log"), 1);
  EXPECT_TRUE(dir.Exists("edit.log"));
  EXPECT_STREQ(manager.InternalLogGetFile(), "edit.log");
  manager.Execute("Record a", 0, 1);
  EXPECT_EQ(dir.Read("edit.log"), "Record a;\n");
  manager.InternalLogClear();
  EXPECT_FALSE(dir.Exists("edit.log"));
  // The next line starts the same file again.
  manager.Execute("Record b", 0, 1);
  EXPECT_EQ(dir.Read("edit.log"), "Record b;\n");
  EXPECT_FALSE(dir.Exists("ActionLog.log"));

  ASSERT_EQ(manager.InternalLogSetFile(nullptr), 1);
  EXPECT_STREQ(manager.InternalLogGetFile(), "");
  EXPECT_STREQ(manager.InternalLogGetFullPath(), "");
}

TEST_F(ActionLog, InactiveLogWritesNothing) {
  ASSERT_EQ(manager.InternalLogSetFolder(dir.Win().c_str()), 1);
  manager.InternalLogActivate(0);
  manager.Execute("Record a", 0, 1);
  EXPECT_FALSE(dir.Exists("ActionLog.log"));
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(ActionLog, WithoutFolderTheStreamManagersDataDirectoryTakesIt) {
  ScopedDiskManager disk(dir.Win("data"));
  LogCloser closer(manager);
  // The directory is made only after it was set as data directory, so it need not exist until the
  // first line is written.
  dir.MakeDirs("data");
  manager.Execute("Record a", 0, 1);
  EXPECT_EQ(dir.Read("data/ActionLog.log"), "Record a;\n");
  EXPECT_STREQ(manager.InternalLogGetFullPath(), dir.Win("data\\ActionLog.log").c_str());
}

TEST_F(ActionLog, WithoutAnyFolderNothingIsWrittenAndThatIsReportedOnce) {
  image_test::ScopedMemoryManager streams;  // no data directory
  LogCloser closer(manager);
  // A log that cannot be written does not make the actions fail, and two actions give one warning.
  EXPECT_EQ(manager.Execute("Record a; Record b", 0, 1), 1);
  EXPECT_TRUE(streams->created.empty());
  EXPECT_EQ(
      Warnings(),
      (Messages{
          {1, "//The action log 'ActionLog.log' is not written: no folder is set for it;\n"}}));
  EXPECT_EQ(manager.InternalLog("x"), 0);
  EXPECT_EQ(manager.InternalLogSetFile("named.log"), 0);
  // The refused name is not taken over; the default one stays.
  EXPECT_STREQ(manager.InternalLogGetFile(), "ActionLog.log");
}

TEST_F(ActionLog, RelativeFoldersAreRefused) {
  EXPECT_EQ(manager.InternalLogSetFolder("logs"), 0);
  EXPECT_STREQ(manager.InternalLogGetFolder(), "");
  ASSERT_EQ(manager.InternalLogSetFolder(dir.Host().c_str()), 1);  // from the host's root
  manager.Execute("Record a", 0, 1);
  EXPECT_EQ(dir.Read("ActionLog.log"), "Record a;\n");
  EXPECT_EQ(manager.InternalLogSetFolder(nullptr), 1);
  EXPECT_STREQ(manager.InternalLogGetFolder(), "");
}

TEST_F(ActionLog, FailedCreateIsReportedOnce) {
  image_test::ScopedMemoryManager streams;
  LogCloser closer(manager);
  streams->refuseCreate = true;
  ASSERT_EQ(manager.InternalLogSetFolder(dir.Win().c_str()), 1);
  EXPECT_EQ(manager.Execute("Record a; Record b", 0, 1), 1);
  const std::string expected =
      "//Couldn't create the action log '" + dir.Win("ActionLog.log") + "';\n";
  EXPECT_EQ(Warnings(), (Messages{{1, expected}}));
  // Once the file can be made, the log goes on.
  streams->refuseCreate = false;
  EXPECT_EQ(manager.InternalLog("later\n"), 1);
}

TEST_F(ActionLog, FailedWriteIsReportedNotDropped) {
  image_test::ScopedMemoryManager streams;
  LogCloser closer(manager);
  // "Record a;\n" takes 10 of the 12 bytes and the next 10 no longer fit. The third call fails as
  // well but adds no second warning.
  streams->writeLimit = 12;  // a disk that fills up
  ASSERT_EQ(manager.InternalLogSetFolder(dir.Win().c_str()), 1);
  EXPECT_EQ(manager.InternalLog("Record a;\n"), 1);
  EXPECT_EQ(manager.InternalLog("Record b;\n"), 0);
  EXPECT_EQ(manager.InternalLog("Record c;\n"), 0);
  const std::string expected =
      "//Couldn't write the action log '" + dir.Win("ActionLog.log") + "';\n";
  EXPECT_EQ(Warnings(), (Messages{{1, expected}}));
  // A warning while logging is stopped would be lost: it waits.
  log.messages.clear();
  streams->writeLimit = 0;
  manager.InternalLogSetFile("second.log");
  manager.StopLogging(1);
  EXPECT_EQ(manager.InternalLog("x"), 0);
  manager.StopLogging(0);
  EXPECT_EQ(manager.InternalLog("y"), 0);
  // Changing the file allows a new report. The failure of "x" is held back while logging is
  // stopped, and after the failure of "y" there is one warning in all, neither lost nor doubled.
  EXPECT_EQ(Warnings().size(), 1u);
}

}  // namespace

}  // namespace action_log_test
