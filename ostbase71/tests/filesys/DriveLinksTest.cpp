/*
 * Builds a real folder tree with symbolic links and checks which of them the file system manager
 * follows. The fixture maps a drive onto one part of the tree, starts the manager inside it and
 * records the state of a file beside it. The tests then send manager calls through the links:
 * those leading out of the drive must fail with a given code and leave the outside folder alone,
 * while one that stays inside must work. Manager and settings are reached through static calls, so
 * tear-down resets both for the next test.
 */
#include "ostbase71/filesys/VFileSystem.h"
#include "ostbase71/filesys/VFileSystemManager.h"
#include "platform/Settings.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace drive_links_test {

namespace {

using test_support::ScratchDir;

using M = VFileSystemManager;

// Drive "T:" is the folder drive/ of a scratch folder; outside/ beside it
// holds a file no operation on the drive may reach. The drive's folder Game
// holds links out of the drive and one that stays inside.
class DriveLinksTest : public testing::Test {
 protected:
  void SetUp() override {
    tmp_.MakeDirs("drive/Game/sub");
    tmp_.MakeDirs("outside/folder");
    tmp_.Write("outside/passwd", "root:x:0:0");
    tmp_.Write("drive/Game/sub/inside.txt", "inside");
    Link(tmp_.Host("outside/passwd"), "drive/Game/passwd");
    // A relative target is resolved from the folder holding the link: from drive/Game, two steps
    // up reach the scratch folder and then outside. The passwd link above uses an absolute target,
    // so both forms are covered.
    Link("../../outside", "drive/Game/etc");
    Link("sub", "drive/Game/inlink");
    platform::SetSetting("files.drive.T", tmp_.Host("drive"));
    ASSERT_EQ(M::Init("T:\\Game"), 1);
    // Recorded only after the file is written, because ExpectOutsideUntouched compares against
    // this snapshot.
    ASSERT_EQ(lstat(tmp_.Host("outside/passwd").c_str(), &secret_), 0);
  }
  void TearDown() override {
    M::DeInit();
    platform::ResetSettings();
  }
  void Link(const std::string& target, const std::string& rel) {
    ASSERT_EQ(symlink(target.c_str(), tmp_.Host(rel).c_str()), 0) << rel;
  }
  // The file outside is as it was and nothing new appeared beside it.
  void ExpectOutsideUntouched() const {
    struct stat st;
    ASSERT_EQ(lstat(tmp_.Host("outside/passwd").c_str(), &st), 0);
    // A file deleted and written anew under the same name could hold the same text; the inode
    // number helps tell it from the recorded one.
    EXPECT_EQ(st.st_ino, secret_.st_ino);
    EXPECT_EQ(st.st_mtim.tv_nsec, secret_.st_mtim.tv_nsec);
    EXPECT_EQ(tmp_.Read("outside/passwd"), "root:x:0:0");
    // These are the names the create and make-folder rows would leave behind if they got through
    // the link; outside/folder is what the remove-folder row would delete.
    EXPECT_FALSE(tmp_.Exists("outside/new.txt"));
    EXPECT_FALSE(tmp_.Exists("outside/made"));
    EXPECT_TRUE(tmp_.Exists("outside/folder"));
  }

  ScratchDir tmp_;
  struct stat secret_ {};
};

struct RefusedCase {
  const char* what;
  std::function<int()> run;  // 1 when the operation succeeded
  int error;                 // GetLastError after the refusal
};

TEST_F(DriveLinksTest, ManagerOperationsThroughALinkOutOfTheDriveFail) {
  // Closes the file at once, so an unexpected success leaves nothing open for the rows that
  // follow.
  auto opens = [](const char* path, int flags) {
    VFile* file = M::OpenFile(path, flags);
    if (!file) return 0;
    M::CloseFile(file);
    return 1;
  };
  auto finds = [](const char* pattern) {
    VFileFindData* find = M::FindFirst(pattern);
    // After this call the pointer is only tested against null, not followed.
    M::FindClose(find);
    return find ? 1 : 0;
  };
  // Relative names start from \Game, so "etc\made" means \Game\etc\made. The rows share one
  // manager, which works because a refused operation changes nothing.
  const RefusedCase kCases[] = {
      {"open a file link", [&] { return opens("passwd", VFILE_READ); }, VFS_ERR_CANNOT_OPEN},
      {"open through a folder link", [&] { return opens("ETC\\Passwd", VFILE_READ); },
       VFS_ERR_CANNOT_OPEN},
      {"open for writing", [&] { return opens("\\Game\\passwd", VFILE_WRITE); },
       VFS_ERR_CANNOT_OPEN},
      {"create through a folder link", [] { return M::CreateEmptyFile("etc/new.txt"); },
       VFS_ERR_CANNOT_OPEN},
      {"overwrite through a file link", [] { return M::CreateEmptyFile("passwd"); },
       VFS_ERR_CANNOT_OPEN},
      {"exists", [] { return M::DoesFileExist("etc\\passwd"); }, VFS_ERR_CANNOT_OPEN},
      {"find in a folder link", [&] { return finds("etc\\*"); }, VFS_ERR_ACCESS_DENIED},
      {"find a file link's target", [&] { return finds("etc\\passwd"); }, VFS_ERR_ACCESS_DENIED},
      // The drive's walk for the missing component takes a folder link out
      // of the drive for a folder that is not there.
      {"change into a folder link", [] { return M::ChDir("etc"); }, VFS_ERR_NOT_FOUND},
      {"change below a folder link", [] { return M::ChDir("\\Game\\etc\\folder"); },
       VFS_ERR_NOT_FOUND},
      {"make a folder", [] { return M::MkDir("etc\\made"); }, VFS_ERR_NOT_FOUND},
      {"remove a folder", [] { return M::RmDir("etc\\folder"); }, VFS_ERR_NOT_FOUND},
      {"rename a file link's target", [] { return M::Rename("etc\\passwd", "taken"); },
       VFS_ERR_ACCESS_DENIED},
      {"remove a file", [] { return M::RemoveFile("etc\\passwd"); }, VFS_ERR_ACCESS_DENIED},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.run(), 0);
    EXPECT_EQ(M::GetLastError(), c.error);
    // A refused ChDir must keep the current folder, since later rows with relative names depend on
    // it.
    EXPECT_STREQ(M::GetDir(), "\\Game");
  }
  ExpectOutsideUntouched();
}

TEST_F(DriveLinksTest, ALinkThatStaysInsideTheDriveWorks) {
  VFile* file = M::OpenFile("inlink\\inside.txt", VFILE_READ);
  ASSERT_NE(file, nullptr);
  char buffer[16] = {};
  // Holding back one byte of the zeroed buffer keeps the text terminated for the string comparison
  // below.
  EXPECT_EQ(file->Read(buffer, sizeof(buffer) - 1), 6);
  EXPECT_STREQ(buffer, "inside");
  M::CloseFile(file);
  EXPECT_EQ(M::CreateEmptyFile("inlink\\made.txt"), 1);
  EXPECT_TRUE(tmp_.Exists("drive/Game/sub/made.txt"));
  VFileFindData* find = M::FindFirst("inlink\\*.txt");
  ASSERT_NE(find, nullptr);
  M::FindClose(find);
  ASSERT_EQ(M::ChDir("inlink"), 1);
  // The current folder keeps the name of the link and does not become \Game\sub.
  EXPECT_STREQ(M::GetDir(), "\\Game\\inlink");
  ExpectOutsideUntouched();
}

}  // namespace

}  // namespace drive_links_test
