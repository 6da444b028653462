#include "filesys/FakePackage.h"
#include "ostbase71/filesys/VFSMappedDir.h"
#include "ostbase71/filesys/VFSStandardDrive.h"
#include "platform/Settings.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace disk_error_codes_test {

namespace {

using test_support::ScratchDir;

enum class Op { MkDir, RmDir, RemoveFile, Rename, FindFirst };

struct CodeCase {
  const char* name;
  Op op;
  const char* path;     // below the scratch folder, '\'-separated
  const char* newName;  // Rename only
  int drive;            // the code VFSStandardDrive reports
  int mapped;           // the code VFSMappedDir reports
  bool needsNonRoot;    // permission bits do not stop root
};

// The same failing operation on both disk file systems, with the rest
// pointer given as the manager gives it. Where the codes differ:
// - the drive translates every errno value alike, so a refused creation or
//   removal of a folder is "access denied" there and a plain failure in a
//   mapped folder;
// - a drive's MkDir and RmDir whose rest walk finds a parent missing (a file
//   where a folder should be) report "not found"; a mapped folder keeps what
//   the operation itself reported.
// The fixture: full\f.txt, empty\, a.txt, b.txt, ro.txt (read-only), the
// read-only folder locked\ with locked\inner\ and locked\x.txt, and the
// folder sealed\ (with sealed\s.txt) that may be entered but not listed.
//
// Run as root, permission bits stop nothing, so the rows marked needsNonRoot
// (creating, removing and renaming in a read-only folder, searching a folder
// that cannot be listed) cannot be provoked and are left out; a read-only
// file refuses removal for everyone.
constexpr CodeCase kCases[] = {
    // missing entry
    {"rmdir of a missing folder", Op::RmDir, "none", nullptr, VFS_ERR_NOT_FOUND, VFS_ERR_NOT_FOUND,
     false},
    {"remove of a missing file", Op::RemoveFile, "none.txt", nullptr, VFS_ERR_NOT_FOUND,
     VFS_ERR_NOT_FOUND, false},
    {"rename of a missing file", Op::Rename, "none.txt", "c.txt", VFS_ERR_NOT_FOUND,
     VFS_ERR_NOT_FOUND, false},
    {"search without a match", Op::FindFirst, "full\\*.dat", nullptr, VFS_ERR_NOT_FOUND,
     VFS_ERR_NOT_FOUND, false},
    // missing parent
    {"mkdir under a missing folder", Op::MkDir, "none\\sub", nullptr, VFS_ERR_NOT_FOUND,
     VFS_ERR_NOT_FOUND, false},
    {"rmdir under a missing folder", Op::RmDir, "none\\sub", nullptr, VFS_ERR_NOT_FOUND,
     VFS_ERR_NOT_FOUND, false},
    {"remove under a missing folder", Op::RemoveFile, "none\\f.txt", nullptr, VFS_ERR_NOT_FOUND,
     VFS_ERR_NOT_FOUND, false},
    {"rename under a missing folder", Op::Rename, "none\\f.txt", "g.txt", VFS_ERR_NOT_FOUND,
     VFS_ERR_NOT_FOUND, false},
    {"search in a missing folder", Op::FindFirst, "none\\*", nullptr, VFS_ERR_NOT_FOUND,
     VFS_ERR_NOT_FOUND, false},
    // parent is a file
    {"mkdir under a file", Op::MkDir, "a.txt\\sub", nullptr, VFS_ERR_NOT_FOUND, VFS_ERR_FAILED,
     false},
    {"rmdir under a file", Op::RmDir, "a.txt\\sub", nullptr, VFS_ERR_NOT_FOUND, VFS_ERR_FAILED,
     false},
    {"remove under a file", Op::RemoveFile, "a.txt\\f.txt", nullptr, VFS_ERR_FAILED, VFS_ERR_FAILED,
     false},
    {"rename under a file", Op::Rename, "a.txt\\f.txt", "g.txt", VFS_ERR_FAILED, VFS_ERR_FAILED,
     false},
    {"search under a file", Op::FindFirst, "a.txt\\*", nullptr, VFS_ERR_FAILED, VFS_ERR_FAILED,
     false},
    // target exists
    {"mkdir of an existing folder", Op::MkDir, "full", nullptr, VFS_ERR_EXISTS, VFS_ERR_EXISTS,
     false},
    {"mkdir over a file", Op::MkDir, "a.txt", nullptr, VFS_ERR_EXISTS, VFS_ERR_EXISTS, false},
    {"rename onto an existing name", Op::Rename, "a.txt", "B.TXT", VFS_ERR_EXISTS, VFS_ERR_EXISTS,
     false},
    {"rename onto an existing folder", Op::Rename, "a.txt", "full", VFS_ERR_EXISTS, VFS_ERR_EXISTS,
     false},
    // folder not empty
    {"rmdir of a folder with a file", Op::RmDir, "full", nullptr, VFS_ERR_NOT_EMPTY,
     VFS_ERR_NOT_EMPTY, false},
    // rename across folders
    {"rename into a missing folder", Op::Rename, "a.txt", "none\\a.txt", VFS_ERR_NOT_FOUND,
     VFS_ERR_NOT_FOUND, false},
    {"rename of a folder into itself", Op::Rename, "empty", "empty\\sub", VFS_ERR_INVALID_NAME,
     VFS_ERR_INVALID_NAME, false},
    // refused
    {"remove of a folder", Op::RemoveFile, "empty", nullptr, VFS_ERR_ACCESS_DENIED,
     VFS_ERR_ACCESS_DENIED, false},
    {"remove of a read-only file", Op::RemoveFile, "ro.txt", nullptr, VFS_ERR_ACCESS_DENIED,
     VFS_ERR_ACCESS_DENIED, false},
    {"mkdir in a read-only folder", Op::MkDir, "locked\\new", nullptr, VFS_ERR_ACCESS_DENIED,
     VFS_ERR_FAILED, true},
    {"rmdir in a read-only folder", Op::RmDir, "locked\\inner", nullptr, VFS_ERR_ACCESS_DENIED,
     VFS_ERR_FAILED, true},
    {"remove in a read-only folder", Op::RemoveFile, "locked\\x.txt", nullptr,
     VFS_ERR_ACCESS_DENIED, VFS_ERR_ACCESS_DENIED, true},
    {"rename in a read-only folder", Op::Rename, "locked\\x.txt", "y.txt", VFS_ERR_EXISTS,
     VFS_ERR_EXISTS, true},
    // A folder that may not be listed is not a missing one.
    {"search in a folder that cannot be listed", Op::FindFirst, "sealed\\*", nullptr,
     VFS_ERR_ACCESS_DENIED, VFS_ERR_ACCESS_DENIED, true},
};

// The code the operation reported, or 1 when it succeeded.
int RunFailing(VFileSystem& fs, const CodeCase& c, const std::string& path) {
  char* rest = nullptr;
  int error = 0;
  int ok = 0;
  switch (c.op) {
    case Op::MkDir:
      ok = fs.MkDir(path.c_str(), &rest, &error);
      break;
    case Op::RmDir:
      ok = fs.RmDir(path.c_str(), &rest, &error);
      break;
    case Op::RemoveFile:
      ok = fs.RemoveFile(path.c_str(), &rest, &error);
      break;
    case Op::Rename:
      ok = fs.Rename(path.c_str(), c.newName, &rest, &error);
      break;
    case Op::FindFirst: {
      VFileFindData* find = fs.FindFirst(path.c_str(), &rest, &error);
      ok = find ? 1 : 0;
      delete find;
      break;
    }
  }
  return ok ? 1 : error;
}

void MakeFixture(const ScratchDir& tmp) {
  tmp.Write("full/f.txt", "f");
  tmp.MakeDirs("empty");
  tmp.Write("a.txt", "a");
  tmp.Write("b.txt", "b");
  tmp.Write("ro.txt", "r");
  ASSERT_EQ(chmod(tmp.Host("ro.txt").c_str(), 0444), 0);
  tmp.MakeDirs("locked/inner");
  tmp.Write("locked/x.txt", "x");
  ASSERT_EQ(chmod(tmp.Host("locked").c_str(), 0555), 0);
  tmp.Write("sealed/s.txt", "s");
  ASSERT_EQ(chmod(tmp.Host("sealed").c_str(), 0311), 0);
}

class DiskErrorCodes : public testing::Test {
 protected:
  void TearDown() override { platform::ResetSettings(); }
};

// Both file systems work on one fixture: every operation fails, so none
// changes it.
TEST_F(DiskErrorCodes, EachFileSystemReportsItsOwnCodeForTheSameFailure) {
  const bool root = geteuid() == 0;
  if (root) {
    std::printf("[   NOTE   ] run as root: the read-only folder rows are left out\n");
  }
  ScratchDir tmp;
  // The scratch folder's clean-up adds write permission only; a folder it
  // cannot list would be left behind.
  struct Unseal {
    const ScratchDir& tmp;
    ~Unseal() { chmod(tmp.Host("sealed").c_str(), 0755); }
  } unseal{tmp};
  ASSERT_NO_FATAL_FAILURE(MakeFixture(tmp));
  VFSStandardDrive drive;
  ASSERT_EQ(drive.Initialize(""), 1);
  platform::SetSetting("files.drive.T", tmp.Host());
  platform::SetSetting(MAPPED_DIR_ROOTS_SETTING, "T:\\");
  VFSMappedDir mapped;
  ASSERT_EQ(mapped.Initialize("\\m.mappeddir", new FakeMemoryFile("T:\\"), nullptr), 1);

  for (const CodeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && root) continue;
    EXPECT_EQ(RunFailing(drive, c, tmp.InDrive(c.path)), c.drive) << "drive";
    EXPECT_EQ(RunFailing(mapped, c, std::string("\\") + c.path), c.mapped) << "mapped folder";
  }
}

}  // namespace

}  // namespace disk_error_codes_test
