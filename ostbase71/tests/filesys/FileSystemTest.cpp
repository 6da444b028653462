/*
 * Tests the small value types and base classes of the file system: VFileTime's layout, order and
 * conversion, the parent path helper, the link from a file to its file system, and VFileData's
 * assignment. PathProbe opens the protected helper to the tests, and ClosingProbe adds a record of
 * the last file that reported its close. ProbeFile is the other half of that pair: its Close does
 * nothing but notify, so the parent link can be tested without a disk.
 */
#include "filesys/ScopedTimeZone.h"
#include "ostbase71/filesys/VFileSystem.h"
#include "platform_test/RequireEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(VFileTime, StoresTheSixBytesInOrder) {
  VFileTime t(2004, 5, 17, 13, 45, 10);
  unsigned char bytes[6];
  std::memcpy(bytes, &t, sizeof(bytes));
  // The year is stored as its distance from 1900, so 2004 becomes 104; the month counts from 0.
  const unsigned char expected[6] = {104, 5, 17, 13, 45, 10};
  EXPECT_EQ(std::memcmp(bytes, expected, 6), 0);
  VFileTime zero;
  std::memcpy(bytes, &zero, sizeof(bytes));
  const unsigned char zeros[6] = {};
  EXPECT_EQ(std::memcmp(bytes, zeros, 6), 0);
}

TEST(VFileTime, ComparesFieldByFieldFromTheYear) {
  // The last second of 2004 against the first of 2005. Each later field is larger or equal in
  // early, apart from the year, so a comparison that started anywhere else would get the order
  // wrong.
  VFileTime early(2004, 11, 31, 23, 59, 59);
  VFileTime later(2005, 0, 1, 0, 0, 0);
  EXPECT_TRUE(early < later);
  EXPECT_TRUE(later > early);
  EXPECT_TRUE(early <= later);
  EXPECT_FALSE(early >= later);
  EXPECT_TRUE(early != later);
  VFileTime same(2004, 11, 31, 23, 59, 59);
  EXPECT_TRUE(early == same);
  EXPECT_TRUE(early <= same);
  EXPECT_TRUE(early >= same);
  EXPECT_FALSE(early < same);
  // Differs in the last field alone, so the comparison has to go through all six.
  EXPECT_TRUE(VFileTime(2004, 5, 17, 13, 45, 9) < VFileTime(2004, 5, 17, 13, 45, 10));
}

// The conversion used to break times down in UTC and build them back in local
// time, so every stored time moved by the zone's offset (and an hour more under
// daylight saving).
TEST(VFileTime, ConvertsInUtcWhateverTheTimeZone) {
  for (const char* zone : {"America/New_York", "Asia/Tokyo", "UTC"}) {
    SCOPED_TRACE(zone);
    REQUIRE_ENVIRONMENT(ScopedTimeZone::Installed(zone),
                        std::string("time zone ") + zone + " is not installed");
    ScopedTimeZone tz(zone);
    VFileTime t;
    t = 1087479910L;  // 2004-06-17 13:45:10 UTC, daylight saving in New York
    EXPECT_EQ(t, VFileTime(2004, 5, 17, 13, 45, 10));
    EXPECT_EQ(t.GetTime(), 1087479910L);
    // A January time has no daylight saving in New York, where the June time above has it, so both
    // offsets of that zone are covered.
    VFileTime winter;
    winter.SetTime(1106000000L);  // January 2005
    EXPECT_EQ(VFileTime(winter).GetTime(), 1106000000L);
  }
}

// Exposes the protected helper.
class PathProbe : public VFileSystem {
 public:
  using VFileSystem::RemoveLastDirFromPath;
  // Stubs with fixed results; the tests use none of them, as they are after the static helper and
  // OnFileClosed.
  int MkDir(const char*, char**, int*) override { return 0; }
  int RmDir(const char*, char**, int*) override { return 0; }
  int ChDir(const char*, char**, int*) override { return 0; }
  VFile* OpenFile(const char*, int, char**, int*) override { return nullptr; }
  int RemoveFile(const char*, char**, int*) override { return 0; }
  int Rename(const char*, const char*, char**, int*) override { return 0; }
  VFileFindData* FindFirst(const char*, char**, int*) override { return nullptr; }
  int GetOpenedFilesCtr() override { return 0; }
};

// index is where the removed name starts in path. In "\DUT_TEST\subdir1\subdir2" the parent takes
// 17 characters and the separator one, so the name starts at 18.
struct ParentCase {
  const char* path;
  int result;
  const char* parent;
  int index;
};
// A separator at the end is ignored. A path with no parent to give, such as "dir" or "\", returns
// 0 with an empty parent and index 0.
constexpr ParentCase kParents[] = {
    {"\\DUT_TEST\\subdir1\\subdir2\\", 1, "\\DUT_TEST\\subdir1", 18},
    {"\\DUT_TEST\\subdir1\\subdir2", 1, "\\DUT_TEST\\subdir1", 18},
    {"\\DUT_TEST", 1, "\\", 1},
    {"\\DUT_TEST\\", 1, "\\", 1},
    {"dir", 0, "", 0},
    {"", 0, "", 0},
    {"\\", 0, "", 0},
};

TEST(VFileSystem, RemoveLastDirFromPathGivesParentAndNameIndex) {
  for (const auto& c : kParents) {
    SCOPED_TRACE(c.path);
    char parent[VFS_MAX_PATH] = "garbage";
    // Neither result nor default: the rows that fail expect 0, so the helper must set index on
    // failure too.
    int index = -1;
    EXPECT_EQ(PathProbe::RemoveLastDirFromPath(c.path, parent, index), c.result);
    EXPECT_STREQ(parent, c.parent);
    EXPECT_EQ(index, c.index);
  }
}

TEST(VFileSystem, RemoveLastDirFromPathRefusesPathsBeyondTheLimit) {
  // The parent alone would have VFS_MAX_PATH + 1 characters and could not fit the buffer.
  std::string path = "\\" + std::string(VFS_MAX_PATH, 'a') + "\\b";
  char parent[VFS_MAX_PATH];
  int index = -1;
  EXPECT_EQ(PathProbe::RemoveLastDirFromPath(path.c_str(), parent, index), 0);
  EXPECT_STREQ(parent, "");
}

class ClosingProbe : public PathProbe {
 public:
  // Keeps the address only, to be compared and not used to reach the file.
  void OnFileClosed(VFile* file) override { lastClosed = file; }
  VFile* lastClosed = nullptr;
};

class ProbeFile : public VFile {
 public:
  int Open(const char*, int) override { return 1; }
  long Read(void*, int) override { return 0; }
  int Write(const void*, int) override { return 1; }
  long GetSize() override { return 0; }
  long GetPos() override { return 0; }
  void SetPos(long, SeekPosition) override {}
  void Close() override { NotifyFileClosed(); }
  int IsOpen() override { return 1; }
  int Eof() override { return 1; }
  void Flush() override {}
  void Rewind() override {}
  int SetEndOfFile() override { return 1; }
};

TEST(VFile, ParentIsSetOnceAndHearsTheClose) {
  ClosingProbe first, second;
  ProbeFile file;
  file.Close();  // no parent: nobody to tell
  file.SetParentFileSystem(&first);
  // Ignored, because a parent is already set; the close below must reach first and leave second
  // untouched.
  file.SetParentFileSystem(&second);
  EXPECT_EQ(file.GetParentFileSystem(), &first);
  file.Close();
  EXPECT_EQ(first.lastClosed, &file);
  EXPECT_EQ(second.lastClosed, nullptr);
  // Copying a file takes the parent along.
  ProbeFile copy(file);
  EXPECT_EQ(copy.GetParentFileSystem(), &first);
}

TEST(VFileData, AssignmentCopiesEveryField) {
  VFileData a;
  a.m_iSize = 7;
  std::strcpy(a.m_szName, "x.txt");
  a.m_iAttrib = VFILE_ATTR_READONLY;
  a.m_Time = VFileTime(2004, 5, 17, 13, 45, 10);
  VFileData b;
  // Confirms that b starts with a zero time, so the match after the assignment can only come from
  // a.
  EXPECT_EQ(b.m_Time, VFileTime());
  b = a;
  EXPECT_EQ(b.m_iSize, 7u);
  EXPECT_STREQ(b.m_szName, "x.txt");
  EXPECT_EQ(b.m_iAttrib, static_cast<unsigned>(VFILE_ATTR_READONLY));
  EXPECT_EQ(b.m_Time, a.m_Time);
}

}  // namespace
