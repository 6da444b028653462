/*
 * Tests the file system that serves a drive from host folders, and the file class beneath it,
 * against real files in a scratch folder. The drive fixture calls VFSStandardDrive directly and
 * checks the result, the error code and the rest pointer, which marks where in the caller's path
 * the call failed. The flag table goes through the manager instead, with drive T: mapped by a
 * setting, and compares the host file before and after. The last tests use VFileStandard alone
 * with host paths, covering buffered writes, closed files and positions.
 */
#include "ostbase71/filesys/VFSStandardDrive.h"
#include "ostbase71/filesys/VFileStandard.h"
#include "ostbase71/filesys/VFileSystemManager.h"
#include "platform/Settings.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using test_support::ScratchDir;

// A drive instance without drive name works on the host's root, so paths
// are the temporary folder's host path with '\' ("\tmp\tarvex_scratch_x\a\b").
class StandardDriveTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(drive_.Initialize(""), 1); }
  std::string P(const std::string& rel) const { return tmp_.InDrive(rel); }
  // The position of rest within path, as text ("<null>" when unset).
  static std::string RestText(const char* rest) { return rest ? rest : "<null>"; }

  // Declared before drive_, so the drive is destroyed first and the folder is removed after it.
  ScratchDir tmp_;
  VFSStandardDrive drive_;
};

TEST_F(StandardDriveTest, MkDirCodesAndRest) {
  char* rest = nullptr;
  int error = 0;
  // Kept in a named string because rest points into it; the temporary of P(...).c_str() would be
  // gone by the time rest is read.
  std::string missingParent = P("a\\b");
  EXPECT_EQ(drive_.MkDir(missingParent.c_str(), &rest, &error), 0);
  EXPECT_EQ(error, VFS_ERR_NOT_FOUND);
  EXPECT_EQ(RestText(rest), "a\\b");

  tmp_.MakeDirs("a/b");
  // Cleared so that the next check sees only what the second call stored.
  rest = nullptr;
  EXPECT_EQ(drive_.MkDir(missingParent.c_str(), &rest, &error), 0);
  EXPECT_EQ(error, VFS_ERR_EXISTS);
  // With "a" present, rest moves on to the last component, the one that already exists. Before, it
  // stood at "a\b" because "a" itself was missing.
  EXPECT_EQ(RestText(rest), "b");
  // Both out parameters may be null when the caller needs no details.
  EXPECT_EQ(drive_.MkDir(P("a\\c").c_str(), nullptr, nullptr), 1);
  EXPECT_TRUE(tmp_.Exists("a/c"));
}

TEST_F(StandardDriveTest, RmDirOfAFolderWithAFileIsNotEmpty) {
  tmp_.MakeDirs("d");
  tmp_.Write("d/f", "");
  int error = 0;
  char* rest = nullptr;
  EXPECT_EQ(drive_.RmDir(P("d").c_str(), &rest, &error), 0);
  EXPECT_EQ(error, VFS_ERR_NOT_EMPTY);
  // Neither component exists; rest is expected at the first missing one, so it covers both.
  std::string missing = P("nothing\\deeper");
  EXPECT_EQ(drive_.RmDir(missing.c_str(), &rest, &error), 0);
  EXPECT_EQ(error, VFS_ERR_NOT_FOUND);
  EXPECT_EQ(RestText(rest), "nothing\\deeper");
}

TEST_F(StandardDriveTest, OpenFileFailureGivesCannotOpenAndTheMissingComponent) {
  tmp_.MakeDirs("x");
  char* rest = nullptr;
  int error = 0;
  std::string inX = P("x\\file.txt");
  EXPECT_EQ(drive_.OpenFile(inX.c_str(), VFILE_READ, &rest, &error), nullptr);
  EXPECT_EQ(error, VFS_ERR_CANNOT_OPEN);
  // Folder "x" exists, so only the file name is left over. Below, "y" is missing and rest starts
  // there, although the error code comes from the same kind of failed open.
  EXPECT_EQ(RestText(rest), "file.txt");
  rest = nullptr;
  std::string inY = P("y\\file.txt");
  EXPECT_EQ(drive_.OpenFile(inY.c_str(), VFILE_READ, &rest, &error), nullptr);
  EXPECT_EQ(RestText(rest), "y\\file.txt");
  EXPECT_EQ(drive_.GetOpenedFilesCtr(), 0);

  VFile* file = drive_.OpenFile(inX.c_str(), VFILE_CREATE | VFILE_WRITE, nullptr, nullptr);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetParentFileSystem(), &drive_);
  EXPECT_EQ(drive_.GetOpenedFilesCtr(), 1);
  // Close takes the file off the drive's count, and the delete that follows only frees the object.
  file->Close();
  EXPECT_EQ(drive_.GetOpenedFilesCtr(), 0);
  delete file;
}

TEST_F(StandardDriveTest, FindWithoutMatchInAnExistingFolderLeavesRestUnset) {
  tmp_.MakeDirs("x");
  tmp_.Write("x/a.dat", "");
  char* rest = nullptr;
  int error = 0;
  std::string pattern = P("x\\*.txt");
  EXPECT_EQ(drive_.FindFirst(pattern.c_str(), &rest, &error), nullptr);
  EXPECT_EQ(error, VFS_ERR_NOT_FOUND);
  // A null rest tells "the folder is there but nothing matches" from "the folder is missing",
  // since both give VFS_ERR_NOT_FOUND.
  EXPECT_EQ(rest, nullptr);
  std::string missing = P("y\\*.txt");
  EXPECT_EQ(drive_.FindFirst(missing.c_str(), &rest, &error), nullptr);
  EXPECT_EQ(RestText(rest), "y\\*.txt");

  // The pattern is in upper case and the file in lower case, so matching ignores case while the
  // result keeps the spelling on disk.
  VFileFindData* find = drive_.FindFirst(P("x\\*.DAT").c_str(), nullptr, nullptr);
  ASSERT_NE(find, nullptr);
  EXPECT_STREQ(find->m_szName, "a.dat");
  // The entry carries a default-constructed time, not the one the host has for the file.
  EXPECT_EQ(find->m_Time, VFileTime());
  EXPECT_EQ(find->Next(), 0);
  delete find;
}

TEST_F(StandardDriveTest, RenameStaysInTheFolderAndNeverReplaces) {
  tmp_.MakeDirs("a");
  tmp_.Write("a/b.txt", "b");
  tmp_.Write("a/d.txt", "d");
  EXPECT_EQ(drive_.Rename(P("a\\b.txt").c_str(), "c.txt", nullptr, nullptr), 1);
  EXPECT_EQ(tmp_.Read("a/c.txt"), "b");
  int error = 0;
  // "D.TXT" collides with the existing d.txt because names are compared without regard to case.
  EXPECT_EQ(drive_.Rename(P("a\\c.txt").c_str(), "D.TXT", nullptr, &error), 0);
  EXPECT_EQ(error, VFS_ERR_EXISTS);
  char* rest = nullptr;
  std::string none = P("a\\none.txt");
  EXPECT_EQ(drive_.Rename(none.c_str(), "e.txt", &rest, &error), 0);
  EXPECT_EQ(error, VFS_ERR_NOT_FOUND);
  EXPECT_EQ(RestText(rest), "none.txt");
}

TEST_F(StandardDriveTest, RemoveFileCodes) {
  tmp_.Write("f.txt", "f");
  // A POSIX host would let an open file be unlinked, so the refusal below has to come from the
  // file layer.
  VFile* open = drive_.OpenFile(P("f.txt").c_str(), VFILE_READ, nullptr, nullptr);
  ASSERT_NE(open, nullptr);
  int error = 0;
  EXPECT_EQ(drive_.RemoveFile(P("f.txt").c_str(), nullptr, &error), 0);
  EXPECT_EQ(error, VFS_ERR_ACCESS_DENIED);
  // Destroying the file without a Close before it is enough to release it for removal.
  delete open;
  EXPECT_EQ(drive_.RemoveFile(P("f.txt").c_str(), nullptr, &error), 1);
  EXPECT_EQ(drive_.RemoveFile(P("f.txt").c_str(), nullptr, &error), 0);
  EXPECT_EQ(error, VFS_ERR_NOT_FOUND);
}

TEST_F(StandardDriveTest, PathsWithoutLeadingBackslashFailWithoutCodeOrRest) {
  // Sentinels: rest is compared as a pointer with this array and error with 12345, so a call that
  // stored anything in either would be noticed.
  char marker[] = "untouched";
  char* rest = marker;
  int error = 12345;
  EXPECT_EQ(drive_.MkDir("x", &rest, &error), 0);
  EXPECT_EQ(drive_.ChDir(nullptr, &rest, &error), 0);
  EXPECT_EQ(drive_.OpenFile("x", VFILE_READ, &rest, &error), nullptr);
  EXPECT_EQ(drive_.RemoveFile("x", &rest, &error), 0);
  EXPECT_EQ(drive_.Rename("x", "y", &rest, &error), 0);
  EXPECT_EQ(drive_.FindFirst("*.*", &rest, &error), nullptr);
  EXPECT_EQ(drive_.RmDir("", &rest, &error), 0);
  EXPECT_EQ(rest, marker);
  EXPECT_EQ(error, 12345);
}

TEST_F(StandardDriveTest, OverlongPathsAreInvalidNames) {
  // With the leading '\' the path is VFS_MAX_PATH + 1 characters long.
  std::string path = "\\" + std::string(VFS_MAX_PATH, 'a');
  int error = 0;
  EXPECT_EQ(drive_.MkDir(path.c_str(), nullptr, &error), 0);
  EXPECT_EQ(error, VFS_ERR_INVALID_NAME);
}

// "C:" counts without a setting and in either case. A longer name such as "abc:" counts only once
// a setting maps it, and the setting's upper-case "ABC" still matches.
TEST(VFSStandardDrive, ValidDrivesAreTheHostAndMappedDrives) {
  EXPECT_EQ(VFSStandardDrive::IsValidDrive("C:"), 1);
  EXPECT_EQ(VFSStandardDrive::IsValidDrive("c:"), 1);
  EXPECT_EQ(VFSStandardDrive::IsValidDrive("abc:"), 0);
  EXPECT_EQ(VFSStandardDrive::IsValidDrive("\\\\server\\share"), 0);
  ScratchDir tmp;
  platform::SetSetting("files.drive.ABC", tmp.Host());
  EXPECT_EQ(VFSStandardDrive::IsValidDrive("abc:"), 1);
  // A plain TEST has no TearDown, so the mapping is dropped here before other tests run.
  platform::ResetSettings();
}

// ---- open flags on real files ----

struct FlagCase {
  const char* name;
  int flags;
  bool present;  // the file exists with "old" before the open
  // Whether the open is expected to succeed; write and readsBack are used only if it does.
  bool opens;
  const char* write;      // written after opening (null: nothing)
  const char* readsBack;  // what a read from the start gives (null: no read)
  const char* after;      // the file afterwards (null: it does not exist)
};
// Writing "new" to "old" shows the modes apart: write-only access appends and gives "oldnew",
// creation truncates and gives "new". Read-write access starts at the beginning, so "ne" replaces
// two bytes and leaves "ned". Both creation bits together are refused whether or not the file
// exists, and an existing one keeps its content.
constexpr FlagCase kFlags[] = {
    {"read present", VFILE_READ, true, true, nullptr, "old", "old"},
    {"read missing", VFILE_READ, false, false, nullptr, nullptr, nullptr},
    {"write missing", VFILE_WRITE, false, false, nullptr, nullptr, nullptr},
    {"write appends", VFILE_WRITE, true, true, "new", nullptr, "oldnew"},
    {"read-write keeps", VFILE_READWRITE, true, true, "ne", "ned", "ned"},
    {"read-write missing", VFILE_READWRITE, false, false, nullptr, nullptr, nullptr},
    {"no access", 0, true, false, nullptr, nullptr, "old"},
    {"create missing", VFILE_CREATE | VFILE_WRITE, false, true, "new", nullptr, "new"},
    {"create truncates", VFILE_CREATE | VFILE_WRITE, true, true, "new", nullptr, "new"},
    {"create for reading", VFILE_CREATE | VFILE_READ, true, true, nullptr, "", ""},
    {"create read-write", VFILE_CREATE | VFILE_READWRITE, true, true, "new", "new", "new"},
    {"create without access", VFILE_CREATE, true, true, "new", nullptr, "new"},
    {"always creates", VFILE_OPEN_ALWAYS | VFILE_WRITE, false, true, "new", nullptr, "new"},
    {"always appends", VFILE_OPEN_ALWAYS | VFILE_WRITE, true, true, "new", nullptr, "oldnew"},
    {"always read-write keeps", VFILE_OPEN_ALWAYS | VFILE_READWRITE, true, true, "ne", "ned",
     "ned"},
    {"always read creates", VFILE_OPEN_ALWAYS | VFILE_READ, false, true, nullptr, "", ""},
    {"both creation bits", VFILE_CREATE | VFILE_OPEN_ALWAYS | VFILE_WRITE, true, false, nullptr,
     nullptr, "old"},
    {"both creation bits missing", VFILE_CREATE | VFILE_OPEN_ALWAYS | VFILE_WRITE, false, false,
     nullptr, nullptr, nullptr},
    {"sharing bits accepted", VFILE_READ | VFILE_SHARE_DENY_ALL, true, true, nullptr, "old", "old"},
};

TEST(VFileStandardOpen, FlagTableOnRealFiles) {
  for (const auto& c : kFlags) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so no file left by one row can turn the next row's "missing"
    // into "present".
    ScratchDir tmp;
    if (c.present) tmp.Write("f.txt", "old");
    // Through the manager, as the engine opens files.
    platform::SetSetting("files.drive.T", tmp.Host());
    ASSERT_EQ(VFileSystemManager::Init("T:\\"), 1);
    // Opened as F.txt while the file on disk is f.txt, so each row with a present file also tests
    // that names match without regard to case.
    VFile* file = VFileSystemManager::OpenFile("\\F.txt", c.flags);
    EXPECT_EQ(file != nullptr, c.opens);
    if (file) {
      if (c.write) {
        EXPECT_EQ(file->Write(c.write, static_cast<int>(std::strlen(c.write))), 1);
      }
      if (c.readsBack) {
        // Goes back to the start, so the read also covers bytes that were just written.
        file->SetPos(0, VFile::SP_BEGIN);
        char buffer[16] = {};
        long n = file->Read(buffer, sizeof(buffer) - 1);
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), c.readsBack);
      }
      // Closed before the host file is compared below, so that buffered bytes have reached it.
      VFileSystemManager::CloseFile(file);
    }
    VFileSystemManager::DeInit();
    platform::ResetSettings();
    if (c.after) {
      // A created file takes the spelling of the open; an existing one keeps its own.
      EXPECT_EQ(tmp.Read(c.present ? "f.txt" : "F.txt"), c.after);
    } else {
      EXPECT_FALSE(tmp.Exists("f.txt"));
      EXPECT_FALSE(tmp.Exists("F.txt"));
    }
  }
}

// Truncating used to cut the file behind the stream's back, so bytes still in
// the stream's buffer were written after the cut when it was flushed later.
TEST(VFileStandard, SetEndOfFileAfterBufferedWritesKeepsExactlyTheBytesBeforeThePosition) {
  ScratchDir tmp;
  VFileStandard file(tmp.Host("t.bin").c_str(), VFILE_CREATE | VFILE_READWRITE);
  ASSERT_EQ(file.IsOpen(), 1);
  ASSERT_EQ(file.Write("0123456789", 10), 1);
  // Going back to 4 and writing "ab" makes the content "0123ab6789" with the position at 6. The
  // cut there leaves "0123ab", and the later "Z" lands right behind it.
  file.SetPos(4, VFile::SP_BEGIN);
  ASSERT_EQ(file.Write("ab", 2), 1);
  EXPECT_EQ(file.SetEndOfFile(), 1);
  EXPECT_EQ(file.GetPos(), 6);
  EXPECT_EQ(file.GetSize(), 6);
  ASSERT_EQ(file.Write("Z", 1), 1);
  file.Close();
  EXPECT_EQ(tmp.Read("t.bin"), "0123abZ");
}

TEST(VFileStandard, ClosedFileAnswersSafely) {
  // Never opened, and opened then closed: the second must not reach the
  // released stream (AddressSanitizer ends the binary if it does).
  for (bool wasOpen : {false, true}) {
    SCOPED_TRACE(wasOpen ? "closed after use" : "never opened");
    ScratchDir tmp;
    tmp.Write("c.txt", "content");
    VFileStandard file;
    if (wasOpen) {
      ASSERT_EQ(file.Open(tmp.Host("c.txt").c_str(), VFILE_READWRITE), 1);
      file.Close();
    }
    char c;
    EXPECT_EQ(file.IsOpen(), 0);
    EXPECT_EQ(file.Read(&c, 1), 0);
    EXPECT_EQ(file.Write(&c, 1), 0);
    EXPECT_EQ(file.GetSize(), 0);
    // -1 rather than 0, so a closed file cannot be mistaken for one at its start. Eof answers 1,
    // which ends a loop that reads until the end.
    EXPECT_EQ(file.GetPos(), -1);
    EXPECT_EQ(file.Eof(), 1);
    EXPECT_EQ(file.SetEndOfFile(), 0);
    // Moving, flushing and closing again change nothing and open nothing.
    file.SetPos(3, VFile::SP_END);
    EXPECT_EQ(file.GetPos(), -1);
    file.Flush();
    file.Rewind();
    EXPECT_EQ(file.GetPos(), -1);
    // In the second round this is a repeated Close of the same file, which has to be harmless.
    file.Close();
    EXPECT_EQ(file.IsOpen(), 0);
    EXPECT_EQ(file.Read(&c, 1), 0);
    // The file was open for writing in the second round, so this also shows that the refused write
    // and cut did not reach the disk.
    EXPECT_EQ(tmp.Read("c.txt"), "content");
  }
}

TEST(VFileStandard, EndOffsetCountsFromTheEndAndEofFollowsReads) {
  ScratchDir tmp;
  tmp.Write("e.txt", "hello");
  VFileStandard file(tmp.Host("e.txt").c_str(), VFILE_READ);
  ASSERT_EQ(file.IsOpen(), 1);
  EXPECT_EQ(file.GetSize(), 5);
  // The offset is signed and added to the size: 5 - 2 puts the position at 3, leaving "lo" to
  // read.
  file.SetPos(-2, VFile::SP_END);
  char buffer[8];
  // Asking for 8 bytes with 2 left returns 2, and running into the end is what sets Eof.
  EXPECT_EQ(file.Read(buffer, 8), 2);
  EXPECT_EQ(std::string(buffer, 2), "lo");
  EXPECT_EQ(file.Eof(), 1);
  // Rewind has to clear the end state as well as move the position to 0.
  file.Rewind();
  EXPECT_EQ(file.Eof(), 0);
  EXPECT_EQ(file.GetPos(), 0);
}

}  // namespace
