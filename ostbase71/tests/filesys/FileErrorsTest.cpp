/*
 * Runs a table of calls that must fail against VFSStandardDrive and checks the error code that
 * comes back from each. A row of kCases names the operation, its path and the expected code;
 * RunFailing makes the matching drive call and folds its result and error output into one number.
 * The test builds the folder tree anew and starts a new drive for each row it runs, so no row
 * depends on what an earlier one left behind.
 */
#include "ostbase71/filesys/VFSStandardDrive.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace file_errors_test {

namespace {

using test_support::ScratchDir;

enum class Op { MkDir, RmDir, RemoveFile, Rename, FindFirst };

// path goes through tmp.InDrive before the call, while newName is passed on as it stands and is
// read in the Rename branch alone.
struct ErrorCase {
  const char* name;
  Op op;
  const char* path;     // in the fixture folder, '\'-separated
  const char* newName;  // Rename only
  int code;
  bool needsNonRoot;  // permission bits do not stop root
};

// Each operation's failures through the one errno mapping. The fixture:
// full\f.txt, empty\, ro.txt (read-only), a.txt, b.txt, and the read-only
// folder locked\ with locked\inner\ and locked\x.txt.
constexpr ErrorCase kCases[] = {
    {"mkdir of an existing folder", Op::MkDir, "full", nullptr, VFS_ERR_EXISTS, false},
    {"mkdir under a missing folder", Op::MkDir, "none\\sub", nullptr, VFS_ERR_NOT_FOUND, false},
    {"mkdir in a read-only folder", Op::MkDir, "locked\\new", nullptr, VFS_ERR_ACCESS_DENIED, true},
    {"rmdir of a folder with a file", Op::RmDir, "full", nullptr, VFS_ERR_NOT_EMPTY, false},
    {"rmdir of a missing folder", Op::RmDir, "none", nullptr, VFS_ERR_NOT_FOUND, false},
    {"rmdir of the name '.'", Op::RmDir, "empty\\.", nullptr, VFS_ERR_INVALID_NAME, false},
    {"rmdir in a read-only folder", Op::RmDir, "locked\\inner", nullptr, VFS_ERR_ACCESS_DENIED,
     true},
    {"remove of a read-only file", Op::RemoveFile, "ro.txt", nullptr, VFS_ERR_ACCESS_DENIED, false},
    {"remove of a folder", Op::RemoveFile, "empty", nullptr, VFS_ERR_ACCESS_DENIED, false},
    {"remove of a missing file", Op::RemoveFile, "none.txt", nullptr, VFS_ERR_NOT_FOUND, false},
    {"rename onto an existing name", Op::Rename, "a.txt", "B.TXT", VFS_ERR_EXISTS, false},
    {"rename of a missing file", Op::Rename, "none.txt", "c.txt", VFS_ERR_NOT_FOUND, false},
    {"rename of a folder into itself", Op::Rename, "empty", "empty\\sub", VFS_ERR_INVALID_NAME,
     false},
    {"rename in a read-only folder", Op::Rename, "locked\\x.txt", "y.txt", VFS_ERR_EXISTS, true},
    {"search without a match", Op::FindFirst, "full\\*.dat", nullptr, VFS_ERR_NOT_FOUND, false},
    {"search for a folder's end", Op::FindFirst, "full\\", nullptr, VFS_ERR_INVALID_NAME, false},
};

// The code the operation reported, or 1 when it succeeded.
int RunFailing(VFSStandardDrive& drive, const ErrorCase& c, const std::string& path) {
  // Stays 0 if a failing call sets no code, which keeps that case apart from success, reported as
  // 1.
  int error = 0;
  int ok = 0;
  switch (c.op) {
    case Op::MkDir:
      ok = drive.MkDir(path.c_str(), nullptr, &error);
      break;
    case Op::RmDir:
      ok = drive.RmDir(path.c_str(), nullptr, &error);
      break;
    case Op::RemoveFile:
      ok = drive.RemoveFile(path.c_str(), nullptr, &error);
      break;
    case Op::Rename:
      ok = drive.Rename(path.c_str(), c.newName, nullptr, &error);
      break;
    case Op::FindFirst: {
      // A match hands over an object that the caller must delete; without one, find is null and
      // the delete does nothing.
      VFileFindData* find = drive.FindFirst(path.c_str(), nullptr, &error);
      ok = find ? 1 : 0;
      delete find;
      break;
    }
  }
  return ok ? 1 : error;
}

TEST(FileErrors, EachFailureOfTheStandardDriveReportsItsCode) {
  const bool root = geteuid() == 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && root) continue;
    ScratchDir tmp;
    tmp.Write("full/f.txt", "f");
    tmp.MakeDirs("empty");
    tmp.Write("ro.txt", "r");
    // On POSIX the folder's mode, not the file's, decides whether a file can be unlinked. The
    // refusal expected for ro.txt must therefore come from the drive's own check, so that row runs
    // for root as well.
    ASSERT_EQ(chmod(tmp.Host("ro.txt").c_str(), 0444), 0);
    tmp.Write("a.txt", "a");
    // Lower case on disk, while the rename row asks for "B.TXT": the clash shows only if names are
    // compared without regard to case.
    tmp.Write("b.txt", "b");
    tmp.MakeDirs("locked/inner");
    tmp.Write("locked/x.txt", "x");
    // Locked last, because a non-root user could not create inner and x.txt in a folder without
    // write permission.
    ASSERT_EQ(chmod(tmp.Host("locked").c_str(), 0555), 0);

    VFSStandardDrive drive;
    ASSERT_EQ(drive.Initialize(""), 1);
    EXPECT_EQ(RunFailing(drive, c, tmp.InDrive(c.path)), c.code);
  }
}

}  // namespace

}  // namespace file_errors_test
