/*
 * Tests VFileSystemManager from Init to DeInit: the current drive and folder, path cleaning, the
 * access log, error codes, open file counts, searches and packages that act as folders. The
 * manager keeps its state in static form, so the fixtures set it up and take it down around each
 * test. ManagerTest maps drive "T:" to a scratch folder, and a test calls StartIn before it uses
 * that drive; the content is then written through tmp_ and read back through the manager, or the
 * other way round. PackageTest adds a fake package type on top.
 */
#include "filesys/FakePackage.h"
#include "filesys/ScopedTimeZone.h"
#include "ostbase71/filesys/VFileSystemManager.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform_test/RequireEnvironment.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace manager_test {

namespace {

using test_support::ScratchDir;

using M = VFileSystemManager;

// Drive "T:" is mapped to a fresh temporary folder, so paths within the drive
// are short and exact ("\Game\a.txt").
class ManagerTest : public testing::Test {
 protected:
  // Must come before Init, which looks up the folder behind "T:". The mount counter outlives a
  // single test and so has to start from 0 again.
  void SetUp() override {
    platform::SetSetting("files.drive.T", tmp_.Host());
    FakePackage::Mounts() = 0;
  }
  void TearDown() override {
    // Does no harm if the test has already shut the manager down or did not start it: DeInit can
    // be called again.
    M::DeInit();
    platform::ResetSettings();
  }
  // dir uses '\' ("Game\data").
  void StartIn(const std::string& dir) {
    // Init fails when its root is missing, so the folder is created first, under its host name
    // with '/'.
    std::string host = dir;
    for (char& c : host) {
      if (c == '\\') c = '/';
    }
    tmp_.MakeDirs(host);
    std::string root = "T:\\" + dir;
    ASSERT_EQ(M::Init(root.c_str()), 1);
  }
  static std::string ReadAll(VFile* file) {
    std::string text;
    char buffer[64];
    long n;
    // Read returns the number of bytes, and 0 or less ends the loop. Texts longer than the buffer
    // are put together piece by piece.
    while ((n = file->Read(buffer, sizeof(buffer))) > 0)
      text.append(buffer, static_cast<size_t>(n));
    return text;
  }
  // Contents of the file at path through the manager; "<none>" when it does not open.
  static std::string ReadThrough(const char* path) {
    VFile* file = M::OpenFile(path, VFILE_READ);
    if (!file) return "<none>";
    std::string text = ReadAll(file);
    // Needed after each successful open, or the file would stay in GetOpenedFilesCtr and make
    // DeInit return 0.
    M::CloseFile(file);
    return text;
  }

  ScratchDir tmp_;
};

TEST_F(ManagerTest, InitMakesTheRootCurrentAndOnlyTheFirstInitCounts) {
  StartIn("Game");
  EXPECT_EQ(M::IsInitialized(), 1);
  EXPECT_STREQ(M::GetDrive(), "T:");
  EXPECT_STREQ(M::GetDir(), "\\Game");
  // Succeeds although no such folder exists: once initialized, the manager does not act on the
  // argument.
  EXPECT_EQ(M::Init("T:\\elsewhere"), 1);
  EXPECT_STREQ(M::GetDir(), "\\Game");
  EXPECT_EQ(M::GetOpenedDrivesCtr(), 1);
}

TEST_F(ManagerTest, InitWithoutDriveOrWithAMissingRootFails) {
  // A root must name its drive. Neither failed Init leaves an opened drive behind.
  EXPECT_EQ(M::Init("data"), 0);
  EXPECT_EQ(M::IsInitialized(), 0);
  EXPECT_EQ(M::Init("T:\\missing"), 0);
  EXPECT_EQ(M::IsInitialized(), 0);
  EXPECT_EQ(M::GetOpenedDrivesCtr(), 0);
}

TEST_F(ManagerTest, InitDotTakesTheWorkingFolderOnTheHostDrive) {
  ASSERT_EQ(M::Init("."), 1);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  std::string expected = cwd;
  // "C:" stands for the host's whole tree, so "/home/x" is expected as "\home\x".
  for (char& c : expected) {
    if (c == '/') c = '\\';
  }
  EXPECT_STREQ(M::GetDrive(), "C:");
  EXPECT_EQ(std::string(M::GetDir()), expected);
}

TEST_F(ManagerTest, RelativePathsAreCleanedAndStopAtTheRoot) {
  StartIn("Game\\data");
  // Two files with the same name but different content, so the text read shows which folder the
  // path led to.
  tmp_.Write("Game/x.txt", "x");
  tmp_.Write("x.txt", "root");
  std::string log = tmp_.Host("access.log");
  ASSERT_EQ(M::SetLogStatus(1, log.c_str()), 1);
  // "\Game\data" and "..\x.txt" become "\Game\x.txt", and the log shows the cleaned path.
  EXPECT_EQ(ReadThrough("..\\x.txt"), "x");
  ASSERT_EQ(M::ChDir("\\Game"), 1);
  // From "\Game" the first ".." reaches the root and the other two have no effect.
  EXPECT_EQ(ReadThrough("..\\..\\..\\x.txt"), "root");
  EXPECT_EQ(ReadThrough("\\Game\\..\\x.txt"), "root");  // passed on with its ".."
  // The log is read only after the manager has shut down and is done with it.
  M::DeInit();
  EXPECT_EQ(tmp_.Read("access.log"),
            "Quenvik File System Library: log of all file accesses\r\n"
            "Opening: \\Game\\x.txt\n"
            "Opening: \\x.txt\n"
            "Opening: \\Game\\..\\x.txt\n");
}

TEST_F(ManagerTest, AccessLogMatchesItsFormatByteForByte) {
  StartIn("Game");
  tmp_.Write("Game/a.txt", "a");
  std::string log = tmp_.Host("access.log");
  ASSERT_EQ(M::SetLogStatus(1, log.c_str()), 1);
  EXPECT_EQ(ReadThrough("\\Game\\a.txt"), "a");
  // The log names the file without its drive and with '\' for '/', and a failed open gets the
  // extra mark on the same line.
  EXPECT_EQ(ReadThrough("T:/Game/b.txt"), "<none>");
  // The test for existence and the creation of an empty file both open the file, so each adds a
  // line like any other open.
  EXPECT_EQ(M::DoesFileExist("a.txt"), 1);
  EXPECT_EQ(M::CreateEmptyFile("c.txt"), 1);
  EXPECT_EQ(M::SetLogStatus(0, nullptr), 1);
  EXPECT_EQ(ReadThrough("a.txt"), "a");  // not logged
  M::DeInit();
  const std::string expected =
      "Quenvik File System Library: log of all file accesses\r\n"
      "Opening: \\Game\\a.txt\n"
      "Opening: \\Game\\b.txt  !!!!! FAILED !!!!!!\n"
      "Opening: \\Game\\a.txt\n"
      "Opening: \\Game\\c.txt\n";
  EXPECT_EQ(tmp_.Read("access.log"), expected);
}

TEST_F(ManagerTest, AccessLogThatCannotBeCreatedStaysOff) {
  StartIn("Game");
  EXPECT_EQ(M::SetLogStatus(1, tmp_.Host("nodir/access.log").c_str()), 0);
  // Goes through an open after the failed start of the log, which must neither write to it nor
  // create its folder.
  EXPECT_EQ(ReadThrough("x"), "<none>");
  EXPECT_FALSE(tmp_.Exists("nodir"));
}

TEST_F(ManagerTest, EveryOperationBeforeInitFailsWithoutTouchingTheLastError) {
  StartIn("Game");
  // Leaves a known error behind. DeInit does not clear it, so any later call that set an error of
  // its own would show.
  EXPECT_EQ(M::ChDir("\\missing"), 0);
  const int error = M::GetLastError();
  ASSERT_EQ(error, VFS_ERR_NOT_FOUND);
  tmp_.Write("Game/a.txt", "a");
  M::DeInit();

  VFileTime t;
  EXPECT_EQ(M::ChDrive("T:"), 0);
  EXPECT_EQ(M::ChDir("\\Game"), 0);
  EXPECT_EQ(M::MkDir("\\Game\\new"), 0);
  EXPECT_EQ(M::MkDirRecursive("\\Game\\new\\deeper"), 0);
  EXPECT_EQ(M::RmDir("\\Game"), 0);
  EXPECT_EQ(M::RemoveFile("\\Game\\a.txt"), 0);
  EXPECT_EQ(M::Rename("\\Game\\a.txt", "b.txt"), 0);
  EXPECT_EQ(M::OpenFile("\\Game\\a.txt", VFILE_READ), nullptr);
  EXPECT_EQ(M::DoesFileExist("\\Game\\a.txt"), 0);
  EXPECT_EQ(M::CreateEmptyFile("\\Game\\c.txt"), 0);
  EXPECT_EQ(M::FindFirst("\\Game\\*.*"), nullptr);
  EXPECT_EQ(M::DoUnitTest(), 0);
  EXPECT_EQ(M::GetDrive(), nullptr);
  // Without a drive GetDrive gives null, but GetDir an empty string, so a caller has to allow for
  // both.
  EXPECT_STREQ(M::GetDir(), "");
  EXPECT_EQ(M::GetLastError(), error);
  // The calls above had real targets: a.txt could have been removed or renamed, and new and c.txt
  // created.
  EXPECT_EQ(tmp_.Read("Game/a.txt"), "a");
  EXPECT_FALSE(tmp_.Exists("Game/new"));
  EXPECT_FALSE(tmp_.Exists("Game/c.txt"));
}

TEST_F(ManagerTest, MkDirReportsExistingAndMissingParentsMkDirRecursiveCreatesTheWay) {
  StartIn("Game");
  EXPECT_EQ(M::MkDir("\\Game\\sub"), 1);
  EXPECT_TRUE(tmp_.Exists("Game/sub"));
  EXPECT_EQ(M::MkDir("\\Game\\SUB"), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_EXISTS);
  // Unlike MkDir, the recursive form takes an existing folder as success.
  EXPECT_EQ(M::MkDirRecursive("\\Game\\sub"), 1);
  EXPECT_EQ(M::MkDir("\\Game\\no\\sub"), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_NOT_FOUND);
  EXPECT_EQ(M::MkDirRecursive("\\a\\b\\c"), 1);
  EXPECT_TRUE(tmp_.Exists("a/b/c"));
  EXPECT_EQ(M::MkDirRecursive("rel\\x"), 1);  // relative to "\Game"
  EXPECT_TRUE(tmp_.Exists("Game/rel/x"));
  // The root has no name to create, so this fails where an ordinary existing folder would not.
  EXPECT_EQ(M::MkDirRecursive("\\"), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_NOT_FOUND);
  // A success does not reset the last error.
  EXPECT_EQ(M::MkDir("\\Game\\other"), 1);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_NOT_FOUND);
}

TEST_F(ManagerTest, RmDirRemoveFileAndRenameReportTheirCodes) {
  StartIn("Game");
  tmp_.MakeDirs("a/full");
  tmp_.Write("a/full/f.txt", "f");
  tmp_.Write("a/b.txt", "b");
  EXPECT_EQ(M::RmDir("\\a\\full"), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_NOT_EMPTY);
  EXPECT_EQ(M::RemoveFile("\\a\\none.txt"), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_NOT_FOUND);
  // Removing the only file, here by a name in another case, is what lets the next RmDir succeed.
  EXPECT_EQ(M::RemoveFile("\\a\\full\\F.TXT"), 1);
  EXPECT_EQ(M::RmDir("\\a\\full"), 1);
  EXPECT_FALSE(tmp_.Exists("a/full"));
  EXPECT_EQ(M::RmDir("\\a\\nothing"), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_NOT_FOUND);

  // Only the last component of the new name counts: "x\c.txt" gives "\a\c.txt", so a rename cannot
  // move a file to another folder.
  EXPECT_EQ(M::Rename("\\a\\b.txt", "x\\c.txt"), 1);
  EXPECT_EQ(tmp_.Read("a/c.txt"), "b");
  EXPECT_FALSE(tmp_.Exists("a/b.txt"));
  EXPECT_FALSE(tmp_.Exists("a/x"));
  tmp_.Write("a/d.txt", "d");
  // Refused, so that d.txt is not replaced as a plain POSIX rename would do.
  EXPECT_EQ(M::Rename("\\a\\c.txt", "d.txt"), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_EXISTS);
  EXPECT_EQ(tmp_.Read("a/d.txt"), "d");
}

TEST_F(ManagerTest, OtherDrivesAreUsedAndLeftUnlessChDirMovesThere) {
  StartIn("Game");
  ScratchDir other;
  other.MakeDirs("sub");
  other.Write("x.txt", "on D");
  platform::SetSetting("files.drive.D", other.Host());
  // The drive is opened on first use and stays open, which brings the count to 2, but the current
  // drive does not change.
  EXPECT_EQ(ReadThrough("D:\\x.txt"), "on D");
  EXPECT_STREQ(M::GetDrive(), "T:");
  EXPECT_STREQ(M::GetDir(), "\\Game");
  EXPECT_EQ(M::GetOpenedDrivesCtr(), 2);

  // No folder is mapped to "R:", and a share is not supported as a drive. Both fail with the same
  // code and leave the current drive as it was.
  EXPECT_EQ(ReadThrough("R:\\x.txt"), "<none>");
  EXPECT_EQ(M::GetLastError(), VFS_ERR_NOT_FOUND);
  EXPECT_STREQ(M::GetDrive(), "T:");
  EXPECT_EQ(ReadThrough("\\\\server\\share\\x.txt"), "<none>");
  EXPECT_EQ(M::GetLastError(), VFS_ERR_NOT_FOUND);
  EXPECT_EQ(M::ChDrive("\\\\server\\share"), 0);

  // ChDir with a drive in its path changes drive and folder together, and the letter is stored in
  // upper case.
  EXPECT_EQ(M::ChDir("d:\\sub"), 1);
  EXPECT_STREQ(M::GetDrive(), "D:");
  EXPECT_STREQ(M::GetDir(), "\\sub");
  EXPECT_EQ(ReadThrough("..\\x.txt"), "on D");
  EXPECT_EQ(M::ChDrive("T:"), 1);
  EXPECT_STREQ(M::GetDir(), "\\Game");  // each drive keeps its directory
  EXPECT_EQ(M::ChDrive("D:"), 1);
  EXPECT_STREQ(M::GetDir(), "\\sub");
  // A failed change leaves drive and folder alone.
  EXPECT_EQ(M::ChDir("D:\\missing"), 0);
  EXPECT_STREQ(M::GetDrive(), "D:");
}

TEST_F(ManagerTest, CountersAndSupportQueries) {
  StartIn("Game");
  EXPECT_EQ(M::IsDriveSupported("C:"), 1);
  // Drive letters match in either case, while package extensions below must match exactly.
  EXPECT_EQ(M::IsDriveSupported("t:"), 1);
  EXPECT_EQ(M::IsDriveSupported("abc:"), 0);
  EXPECT_EQ(M::IsDriveSupported("\\\\server\\share"), 0);
  EXPECT_EQ(M::IsDirFileSystemSupported("zip"), 1);
  EXPECT_EQ(M::IsDirFileSystemSupported("ZIP"), 0);  // byte for byte
  VFile* file = M::OpenFile("a.txt", VFILE_CREATE | VFILE_WRITE);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(M::GetOpenedFilesCtr(), 1);
  M::CloseFile(file);
  // Null is accepted and does not lower the count, which stays at 0.
  M::CloseFile(nullptr);
  EXPECT_EQ(M::GetOpenedFilesCtr(), 0);
  EXPECT_EQ(M::DeInit(), 1);
  // A second shutdown finds nothing open and succeeds too.
  EXPECT_EQ(M::DeInit(), 1);
}

// Shutting down with files still open reports them (0); the owners close and
// delete those files later, after their drive is gone. Nothing written is
// lost, and a later Close of the file does nothing.
TEST_F(ManagerTest, FilesOpenAtShutDownAreClosedWithTheirDrive) {
  StartIn("Game");
  VFile* written = M::OpenFile("a.txt", VFILE_CREATE | VFILE_WRITE);
  VFile* reopened = M::OpenFile("b.txt", VFILE_CREATE | VFILE_WRITE);
  ASSERT_NE(written, nullptr);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(written->Write("kept", 4), 1);
  // Opening an open file again ends the first opening; the drive counts the
  // file once.
  EXPECT_EQ(reopened->Open((tmp_.Host() + "/Game/b.txt").c_str(), VFILE_WRITE), 1);
  EXPECT_EQ(M::GetOpenedFilesCtr(), 2);
  // A failed opening of an open file leaves it closed and uncounted.
  VFile* failed = M::OpenFile("c.txt", VFILE_CREATE | VFILE_WRITE);
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->Open((tmp_.Host() + "/Game/missing.txt").c_str(), VFILE_READ), 0);
  EXPECT_EQ(M::GetOpenedFilesCtr(), 2);
  M::CloseFile(failed);
  EXPECT_EQ(M::GetOpenedFilesCtr(), 2);
  // 0 because two files were still open. Shutting down closes them, which brings the written bytes
  // to disk, but the objects remain and must still be passed to CloseFile.
  EXPECT_EQ(M::DeInit(), 0);
  EXPECT_EQ(written->IsOpen(), 0);
  EXPECT_EQ(tmp_.Read("Game/a.txt"), "kept");
  M::CloseFile(written);
  M::CloseFile(reopened);
}

// A file whose counted opening has ended belongs to its owner alone: opened
// and closed again by the owner after the drive is gone, it reports nowhere.
TEST_F(ManagerTest, FileReopenedByItsOwnerOutlivesItsDrive) {
  StartIn("Game");
  VFile* file = M::OpenFile("late.txt", VFILE_CREATE | VFILE_WRITE);
  ASSERT_NE(file, nullptr);
  // Ends the opening that the drive counted. The next Open is the owner's own and is not counted
  // again.
  file->Close();
  EXPECT_EQ(M::GetOpenedFilesCtr(), 0);
  ASSERT_EQ(file->Open((tmp_.Host() + "/Game/late.txt").c_str(), VFILE_WRITE), 1);
  EXPECT_EQ(file->Write("late", 4), 1);
  // 1 although the file is open, since no counted opening is left.
  EXPECT_EQ(M::DeInit(), 1);
  M::CloseFile(file);  // closing must not reach the deleted drive
  EXPECT_EQ(tmp_.Read("Game/late.txt"), "late");
}

TEST_F(ManagerTest, FindListsMatchesAndReportsMissingOnes) {
  StartIn("x");
  tmp_.Write("x/b.txt", "bb");
  tmp_.Write("x/a.TXT", "a");
  tmp_.Write("x/c.dat", "");
  std::vector<std::string> names;
  // Folder and extension match in any case, so "a.TXT" is found by "*.txt" in "\X".
  VFileFindData* find = M::FindFirst("\\X\\*.txt");
  ASSERT_NE(find, nullptr);
  // FindFirst has already filled in the first match, so the name is taken before FindNext is
  // called.
  do {
    names.push_back(find->m_szName);
  } while (M::FindNext(find));
  EXPECT_EQ(M::FindClose(find), 1);
  EXPECT_EQ(names, (std::vector<std::string>{"a.TXT", "b.txt"}));
  // No match gives null and not an empty search, so there is nothing to close; FindClose accepts
  // null all the same.
  EXPECT_EQ(M::FindFirst("\\x\\*.png"), nullptr);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_NOT_FOUND);
  EXPECT_EQ(M::FindClose(nullptr), 1);
}

TEST_F(ManagerTest, NamesBeyondTheLimitsAreRefusedNotCut) {
  StartIn("Game");
  // 4096 characters: one more than a path may have. Cut to 4095 it would
  // name the (existing) folder "\Game\aaa...".
  std::string longName(4096 - 6, 'a');
  tmp_.Write("Game/x", "");
  // "\Game\" has 6 characters, which together with the 4090 of longName makes 4096.
  std::string path = "\\Game\\" + longName;
  ASSERT_EQ(path.size(), 4096u);
  EXPECT_EQ(M::MkDir(path.c_str()), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_INVALID_NAME);
  EXPECT_EQ(M::OpenFile(path.c_str(), VFILE_CREATE | VFILE_WRITE), nullptr);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_INVALID_NAME);

  // A relative path that grows beyond the limit with the current directory.
  std::string relative(4090, 'r');
  // 4090 characters alone would fit; with "\Game\" in front they come to 4096 again. The length
  // must be checked after joining.
  EXPECT_EQ(M::CreateEmptyFile(relative.c_str()), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_INVALID_NAME);

  std::string drive(300, 'Q');
  drive += ":\\x";
  EXPECT_EQ(M::DoesFileExist(drive.c_str()), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_INVALID_NAME);

  // A drive without root names nothing.
  EXPECT_EQ(M::ChDir("T:"), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_INVALID_NAME);
  EXPECT_EQ(M::DoesFileExist("T:x"), 0);
  EXPECT_STREQ(M::GetDir(), "\\Game");
}

TEST_F(ManagerTest, ModifyTimeRoundTripsExactlyInEveryTimeZone) {
  StartIn("Game");
  tmp_.Write("Game/t.txt", "t");
  // A full disk path, not one within "T:", and in another case than the file on the host.
  const std::string disk = tmp_.Win("Game\\T.TXT");
  for (const char* zone : {"America/New_York", "Asia/Tokyo"}) {
    SCOPED_TRACE(zone);
    REQUIRE_ENVIRONMENT(ScopedTimeZone::Installed(zone),
                        std::string("time zone ") + zone + " is not installed");
    ScopedTimeZone tz(zone);
    // June has daylight saving in New York and the January time below has not, so both offsets are
    // tried there; Tokyo has one offset all year.
    VFileTime set(2004, 5, 17, 13, 45, 10);
    ASSERT_EQ(M::SetModifyTime(disk.c_str(), set), 1);
    struct stat st;
    ASSERT_EQ(stat(tmp_.Host("Game/t.txt").c_str(), &st), 0);
    // Checked on the host, since two opposite errors in setting and reading would cancel out in a
    // round trip.
    EXPECT_EQ(st.st_mtime, 1087479910);  // 2004-06-17 13:45:10 UTC
    VFileTime got;
    ASSERT_EQ(M::GetModifyTime(disk.c_str(), got), 1);
    EXPECT_EQ(got, set);
    // And a time read from a file goes back unchanged.
    VFileTime winter(2005, 0, 20, 8, 0, 1);
    ASSERT_EQ(M::SetModifyTime(disk.c_str(), winter), 1);
    ASSERT_EQ(M::GetModifyTime(disk.c_str(), got), 1);
    // Writes back what was read. A conversion that was off by the zone's offset would move the
    // time with each such pass.
    ASSERT_EQ(M::SetModifyTime(disk.c_str(), got), 1);
    ASSERT_EQ(M::GetModifyTime(disk.c_str(), got), 1);
    EXPECT_EQ(got, winter);
  }
  VFileTime none;
  EXPECT_EQ(M::GetModifyTime(tmp_.Win("none").c_str(), none), 0);
}

TEST_F(ManagerTest, CopyFileUsesDiskPaths) {
  StartIn("Game");
  tmp_.Write("a.txt", "a");
  // Both names are disk paths, so they do not depend on the current drive or folder. The last
  // argument makes an existing target an error, which the second call meets.
  EXPECT_EQ(M::CopyFileA(tmp_.Win("A.txt").c_str(), tmp_.Win("b.txt").c_str(), 1), 1);
  EXPECT_EQ(M::CopyFileA(tmp_.Win("a.txt").c_str(), tmp_.Win("b.txt").c_str(), 1), 0);
  EXPECT_EQ(tmp_.Read("b.txt"), "a");
}

TEST_F(ManagerTest, DataFileWithMixedCaseNameOpensTheHostFile) {
  StartIn("game");
  tmp_.MakeDirs("game/data/sub");
  tmp_.Write("game/data/sub/file.txt", "found");
  // Folders and file name are all in another case than on the host, once as a relative path and
  // once with the drive and mixed separators.
  EXPECT_EQ(ReadThrough("DATA\\Sub\\File.TXT"), "found");
  EXPECT_EQ(ReadThrough("T:\\GAME\\data/SUB\\file.txt"), "found");
}

TEST_F(ManagerTest, SelfTestPassesOnADiskDriveAndCleansUp) {
  StartIn("Game");
  EXPECT_EQ(M::DoUnitTest(), 1);
  EXPECT_FALSE(tmp_.Exists("DUT_test"));
  // A second run finds a clean drive again.
  EXPECT_EQ(M::DoUnitTest(), 1);
  // A leftover folder makes the first step fail, and the test leaves it.
  tmp_.MakeDirs("DUT_TEST");
  EXPECT_EQ(M::DoUnitTest(), 0);
  // Neither the passing nor the failing runs may leave a file open.
  EXPECT_EQ(M::GetOpenedFilesCtr(), 0);
}

// ---- packages, with a small fake package type ----

class PackageTest : public ManagerTest {
 protected:
  // DeInit drops the registered types, so each test has to register the fake package again.
  void SetUp() override {
    ManagerTest::SetUp();
    StartIn("data");
    VDirFileSysReg_t reg = FakePackage::Registration();
    M::RegisterDirFileSystem(&reg);
    // After the first line each line is a member, path before '=' and content after it. inner.pak
    // is a package within the package, with '|' where the outer one has line ends.
    tmp_.Write("data/pack.pak",
               "PAK1\n\\textures\\a.dds=texture a\n\\a=one\n"
               "\\inner.pak=PAK1|\\deep.txt=deep|\n");
    tmp_.Write("data/fake.pak", "not a package");
  }
};

TEST_F(PackageTest, OpenThroughAPackageMountsItOnceAndReusesIt) {
  EXPECT_EQ(M::IsDirFileSystemSupported("pak"), 1);
  // The type is registered by its extension without the dot.
  EXPECT_EQ(M::IsDirFileSystemSupported(".pak"), 0);
  EXPECT_EQ(ReadThrough("\\data\\pack.pak\\textures\\a.dds"), "texture a");
  EXPECT_EQ(M::GetOpenedDirsCtr(), 1);
  EXPECT_EQ(ReadThrough("\\data\\pack.pak\\a"), "one");
  EXPECT_EQ(ReadThrough("pack.pak\\a"), "one");
  // Three opens, one of them by a relative path, lead to the same mounted package; a second mount
  // would make this 2.
  EXPECT_EQ(FakePackage::Mounts(), 1);
  // A missing member reports that it cannot be opened, where a missing file for RemoveFile or a
  // missing folder for ChDir is reported as not found.
  EXPECT_EQ(ReadThrough("\\data\\pack.pak\\missing.txt"), "<none>");
  EXPECT_EQ(M::GetLastError(), VFS_ERR_CANNOT_OPEN);
}

TEST_F(PackageTest, APackageInsideAPackageMountsBoth) {
  // The path is taken from left to right: pack.pak is mounted from the disk, and inner.pak is then
  // opened as a member of it and mounted in turn.
  EXPECT_EQ(ReadThrough("\\data\\pack.pak\\inner.pak\\deep.txt"), "deep");
  EXPECT_EQ(M::GetOpenedDirsCtr(), 2);
  EXPECT_EQ(FakePackage::Mounts(), 2);
}

TEST_F(PackageTest, AFileThatNoTypeAcceptsIsNotMounted) {
  // The extension fits but the content does not start like a package, so the file has to be opened
  // before it can be turned down.
  EXPECT_EQ(ReadThrough("\\data\\fake.pak\\a"), "<none>");
  EXPECT_EQ(M::GetLastError(), VFS_ERR_CANNOT_OPEN);
  EXPECT_EQ(M::GetOpenedDirsCtr(), 0);
  EXPECT_EQ(M::GetOpenedFilesCtr(), 0);  // the candidate file was closed again
}

TEST_F(PackageTest, ChDirEntersAPackage) {
  EXPECT_EQ(M::ChDir("\\data\\pack.pak"), 1);
  // The package's file name becomes part of the current folder, and later relative paths are
  // joined to it like to any other.
  EXPECT_STREQ(M::GetDir(), "\\data\\pack.pak");
  EXPECT_EQ(ReadThrough("textures\\a.dds"), "texture a");
  EXPECT_EQ(M::ChDir("textures"), 1);
  EXPECT_STREQ(M::GetDir(), "\\data\\pack.pak\\textures");
  EXPECT_EQ(ReadThrough("a.dds"), "texture a");
  EXPECT_EQ(M::ChDir("nothing"), 0);
  EXPECT_STREQ(M::GetDir(), "\\data\\pack.pak\\textures");
}

TEST_F(PackageTest, MkDirOfAPackageNameCreatesAPackageFile) {
  EXPECT_EQ(M::MkDir("\\data\\new.pak"), 1);
  EXPECT_EQ(tmp_.Read("data/new.pak"), "PAK1\n");
  // The name is now taken by a file on the disk, which counts as existing just as a folder would.
  EXPECT_EQ(M::MkDir("\\data\\new.pak"), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_EXISTS);
  // A dot anywhere and the extension at the end are enough.
  tmp_.MakeDirs("data/my.dir");
  EXPECT_EQ(M::MkDir("\\data\\my.dir\\backpak"), 1);
  EXPECT_EQ(tmp_.Read("data/my.dir/backpak"), "PAK1\n");
}

TEST_F(PackageTest, RmDirOfAPackageInUseIsRefusedAndOtherwiseUnmountsAndDeletes) {
  VFile* member = M::OpenFile("\\data\\pack.pak\\a", VFILE_READ);
  ASSERT_NE(member, nullptr);
  // An open member keeps the package in use. The refusal must come before anything is unmounted or
  // deleted, so the file is still there.
  EXPECT_EQ(M::RmDir("\\data\\pack.pak"), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_NOT_EMPTY);
  EXPECT_TRUE(tmp_.Exists("data/pack.pak"));
  M::CloseFile(member);
  // The package is still mounted from the open above, though no member is in use; it is unmounted
  // first and its file then deleted.
  EXPECT_EQ(M::RmDir("\\data\\pack.pak"), 1);
  EXPECT_FALSE(tmp_.Exists("data/pack.pak"));
  EXPECT_EQ(M::GetOpenedDirsCtr(), 0);
  EXPECT_EQ(M::RmDir("\\data\\pack.pak"), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_NOT_FOUND);
}

TEST_F(PackageTest, DeInitUnmountsEverythingAndCountsOpenFiles) {
  EXPECT_EQ(ReadThrough("\\data\\pack.pak\\inner.pak\\deep.txt"), "deep");
  // Both packages are still mounted, yet the result is 1: a mount alone does not count as a file
  // left open.
  EXPECT_EQ(M::DeInit(), 1);
  EXPECT_EQ(M::GetOpenedDirsCtr(), 0);
  EXPECT_EQ(M::GetOpenedDrivesCtr(), 0);
  EXPECT_EQ(M::IsDirFileSystemSupported("pak"), 0);  // registrations dropped
}

}  // namespace

}  // namespace manager_test
