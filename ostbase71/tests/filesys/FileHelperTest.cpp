/*
 * Checks VFileHelper's path functions on plain strings and its disk functions on a scratch folder,
 * then VFileCopyList on top of real files. The path tests feed tables or single strings in and
 * compare the text written to the caller's buffer, which uses '\' whatever separator came in. The
 * disk tests create files under host names and reach them through Windows-style paths, often in
 * another case. The copy list tests follow each record's m_iStatus from 0 (pending) to 1 (copied)
 * or 2 (failed).
 */
#include "ostbase71/filesys/VFileHelper.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

namespace {

using test_support::ScratchDir;

// Shared by both combine tables. dir and file may be null, which counts as an empty part.
struct CombineCase {
  const char* dir;
  const char* file;
  const char* result;
};
// A ".." removes the component before it and stays when there is none: "data\" + "..\x.txt" gives
// "x.txt", but ".." + "..\a" keeps both. A separator at the end of the result is dropped, as in
// "C:\b".
constexpr CombineCase kCombine[] = {
    {"data\\", "..\\x.txt", "x.txt"},
    {"data", "sub/y.txt", "data\\sub\\y.txt"},
    {nullptr, nullptr, ""},
    {"data", "\\x.dds", "x.dds"},  // a file from the root comes out relative
    {"", "a\\b.txt", "a\\b.txt"},
    {"C:\\a\\..\\b\\", nullptr, "C:\\b"},
    {"..", "..\\a", "..\\..\\a"},  // leading ".." stay
    {"a/./b", "c", "a\\.\\b\\c"},  // "." stays
};

TEST(VFileHelper, CombineDirAndFileJoinsAndResolves) {
  for (const auto& c : kCombine) {
    SCOPED_TRACE(testing::Message()
                 << (c.dir ? c.dir : "(null)") << " + " << (c.file ? c.file : "(null)"));
    // Filled beforehand so that a call which writes nothing fails the comparison, above all in the
    // row that expects an empty result.
    char out[V_MAX_PATH] = "garbage";
    VFileHelper::CombineDirAndFile(out, c.dir, c.file);
    EXPECT_STREQ(out, c.result);
  }
}

// A folder from the host's root keeps its root: "/data" + "x" is not the
// relative "data\x".
constexpr CombineCase kCombineRooted[] = {
    {"/data", "x", "\\data\\x"},
    {"\\data\\", "x", "\\data\\x"},                 // leading and trailing
    {"/data/", "sub/x.txt", "\\data\\sub\\x.txt"},  // both, with slashes
    {"/data", "..\\..\\..\\x", "\\x"},              // ".." stops at the root
    {"/data", "", "\\data"},                        // empty file
    {"/data", nullptr, "\\data"},                   // no file
    {"/", "x", "\\x"},
    {"/data", "/x", "x"},                                // a file from the root stays relative
    {"", "/x", "x"},                                     // empty folder
    {"\\\\server\\share", "x", "\\\\server\\share\\x"},  // a share stays a share
    {"data/", "x", "data\\x"},                           // relative stays relative
};

TEST(VFileHelper, CombineDirAndFileKeepsTheFoldersRoot) {
  for (const auto& c : kCombineRooted) {
    SCOPED_TRACE(testing::Message()
                 << (c.dir ? c.dir : "(null)") << " + " << (c.file ? c.file : "(null)"));
    char out[V_MAX_PATH] = "garbage";
    VFileHelper::CombineDirAndFile(out, c.dir, c.file);
    EXPECT_STREQ(out, c.result);
  }
  // ResolvePath alone still drops what stands in front.
  char out[V_MAX_PATH];
  // The same folder keeps its root in CombineDirAndFile, so the root is put back there and not in
  // ResolvePath.
  VFileHelper::ResolvePath(out, "/data/x");
  EXPECT_STREQ(out, "data\\x");
}

TEST(VFileHelper, OverlongPathsAreRefusedNotCut) {
  // 200 + 1 separator + 100 makes 301 characters, too many for out. The result is an empty string,
  // since a shortened path could name a different file.
  std::string dir(200, 'd');
  std::string file(100, 'f');
  char out[V_MAX_PATH] = "garbage";
  VFileHelper::CombineDirAndFile(out, dir.c_str(), file.c_str());
  EXPECT_STREQ(out, "");
  // V_MAX_PATH characters leave no room for the terminating zero; one character less is the
  // longest path that passes, and it comes out unchanged.
  std::string path(V_MAX_PATH, 'p');
  VFileHelper::ResolvePath(out, path.c_str());
  EXPECT_STREQ(out, "");
  path.resize(V_MAX_PATH - 1);
  VFileHelper::ResolvePath(out, path.c_str());
  EXPECT_EQ(std::string(out), path);
}

TEST(VFileHelper, ResolvePathDropsEmptyComponents) {
  char out[V_MAX_PATH];
  VFileHelper::ResolvePath(out, "\\\\server\\share\\x");
  EXPECT_STREQ(out, "server\\share\\x");
  // The first ".." cancels "a"; the second has nothing left to cancel and stays in front.
  VFileHelper::ResolvePath(out, "a\\..\\..\\b");
  EXPECT_STREQ(out, "..\\b");
}

TEST(VFileHelper, GetFileDirPrefersTheLastBackslash) {
  char out[64];
  // The cut is at the last '\' even though a '/' follows it, so "b/c.txt" as a whole counts as the
  // name. A '/' is used only when there is no '\', as in the next call.
  VFileHelper::GetFileDir("a\\b/c.txt", out);
  EXPECT_STREQ(out, "a");
  VFileHelper::GetFileDir("a/b.txt", out);
  EXPECT_STREQ(out, "a");
  VFileHelper::GetFileDir("c.txt", out);
  EXPECT_STREQ(out, "");
}

TEST(VFileHelper, AddExtensionReplacesOnlyTheLastComponentsExtension) {
  char out[64];
  VFileHelper::AddExtension(out, "shaders/water", "osf");
  EXPECT_STREQ(out, "shaders\\water.osf");
  VFileHelper::AddExtension(out, "shaders\\water.txt", "osf");
  EXPECT_STREQ(out, "shaders\\water.osf");
  // A dot at the start of the name counts as the start of an extension, so all of ".profile" is
  // replaced. In "my.dir\file" below, the dot belongs to the folder and is left alone.
  VFileHelper::AddExtension(out, ".profile", "txt");
  EXPECT_STREQ(out, ".txt");
  VFileHelper::AddExtension(out, "my.dir\\file", "x");
  EXPECT_STREQ(out, "my.dir\\file.x");
  VFileHelper::AddExtension(out, "", "x");
  EXPECT_STREQ(out, ".x");
}

TEST(VFileHelper, IsAbsolutePath) {
  EXPECT_FALSE(VFileHelper::IsAbsolutePath(nullptr));
  // A leading single separator is not enough: the path must name a share or a drive. "x:y" passes
  // with no separator after the colon.
  EXPECT_FALSE(VFileHelper::IsAbsolutePath("\\x"));
  EXPECT_FALSE(VFileHelper::IsAbsolutePath("a\\b"));
  EXPECT_TRUE(VFileHelper::IsAbsolutePath("\\\\server\\x"));
  EXPECT_TRUE(VFileHelper::IsAbsolutePath("x:y"));
}

TEST(VFileHelper, DiskFunctionsWorkOnMixedCaseWindowsPaths) {
  ScratchDir tmp;
  tmp.MakeDirs("data");
  tmp.Write("data/file.txt", "abc");
  EXPECT_TRUE(VFileHelper::Exists(tmp.Win("DATA\\File.TXT").c_str()));
  EXPECT_FALSE(VFileHelper::Exists(tmp.Win("data\\none.txt").c_str()));
  EXPECT_TRUE(VFileHelper::ExistsDir(tmp.Win("Data").c_str()));
  EXPECT_FALSE(VFileHelper::ExistsDir(tmp.Win("data\\file.txt").c_str()));
  EXPECT_TRUE(VFileHelper::ChDir(tmp.Win("data").c_str()));
  EXPECT_TRUE(VFileHelper::MkDir(tmp.Win("data\\sub").c_str()));
  // The folder made just above exists under another case, so this must fail and not create a
  // second one beside it.
  EXPECT_FALSE(VFileHelper::MkDir(tmp.Win("DATA\\SUB").c_str()));

  EXPECT_TRUE(VFileHelper::Copy(tmp.Win("data\\file.txt").c_str(),
                                tmp.Win("data\\sub\\copy.txt").c_str(), true));
  // With true as the last argument an existing target makes the copy fail.
  EXPECT_FALSE(VFileHelper::Copy(tmp.Win("data\\file.txt").c_str(),
                                 tmp.Win("data\\sub\\copy.txt").c_str(), true));
  EXPECT_EQ(tmp.Read("data/sub/copy.txt"), "abc");

  EXPECT_TRUE(VFileHelper::SetReadonlyFlag(tmp.Win("data\\sub\\copy.txt").c_str(), true));
  // The last argument says whether a read-only file may be deleted: false refuses and leaves the
  // file, true removes it.
  EXPECT_FALSE(VFileHelper::Delete(tmp.Win("data\\sub\\copy.txt").c_str(), false));
  EXPECT_TRUE(VFileHelper::Delete(tmp.Win("data\\sub\\copy.txt").c_str(), true));
  EXPECT_FALSE(tmp.Exists("data/sub/copy.txt"));
}

TEST(VFileHelper, GetModifyTimeReadsUtc) {
  ScratchDir tmp;
  tmp.Write("t.txt", "");
  // Access and modification time are set alike, so this test does not tell which of the two is
  // read.
  struct timespec times[2] = {{1087479910, 0}, {1087479910, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, tmp.Host("t.txt").c_str(), times, 0), 0);
  VFileTime t;
  ASSERT_TRUE(VFileHelper::GetModifyTime(tmp.Win("T.TXT").c_str(), t));
  // Months count from 0, so 5 is June: 1087479910 is 17 June 2004, 13:45:10 UTC.
  EXPECT_EQ(t, VFileTime(2004, 5, 17, 13, 45, 10));
  EXPECT_FALSE(VFileHelper::GetModifyTime(tmp.Win("none").c_str(), t));
}

TEST(VFileCopyList, ExistingTargetFailsUnlessOverwriteDeletesIt) {
  ScratchDir tmp;
  tmp.Write("a.txt", "A");
  tmp.Write("b.txt", "B");
  tmp.Write("old.txt", "old");
  // Read-only, so that overwriting it later has to get past the flag as well as the existing name.
  ASSERT_EQ(chmod(tmp.Host("old.txt").c_str(), 0444), 0);

  VFileCopyList list;
  VFileCopyInfo* first = list.Add(tmp.Win("a.txt").c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->m_sTarget.IsEmpty());
  EXPECT_EQ(first->m_iStatus, 0);
  first->m_sTarget = tmp.Win("new.txt").c_str();
  // first is used again after this call, so the list must leave a record at its address while it
  // grows.
  VFileCopyInfo* second = list.Add(tmp.Win("b.txt").c_str());
  second->m_sTarget = tmp.Win("old.txt").c_str();
  ASSERT_EQ(list.GetLength(), 2);

  // The first argument allows overwriting, the second stops at the first error. One failed record
  // makes the result 0, but the other is still copied.
  EXPECT_EQ(list.CopyFiles(0, 0), 0);
  EXPECT_EQ(first->m_iStatus, 1);
  EXPECT_EQ(second->m_iStatus, 2);
  EXPECT_EQ(tmp.Read("new.txt"), "A");
  EXPECT_EQ(tmp.Read("old.txt"), "old");

  // Records already done are not tried again.
  EXPECT_EQ(list.CopyFiles(1, 0), 1);
  EXPECT_EQ(tmp.Read("old.txt"), "old");
  // Status 2 counts as done, which is why the call above returned 1 without touching old.txt. Only
  // a record set back to 0 is tried again.
  second->m_iStatus = 0;
  EXPECT_EQ(list.CopyFiles(1, 0), 1);  // the read-only target is deleted first
  EXPECT_EQ(second->m_iStatus, 1);
  EXPECT_EQ(tmp.Read("old.txt"), "B");
}

TEST(VFileCopyList, StopOnErrorLeavesLaterRecordsPending) {
  ScratchDir tmp;
  tmp.Write("a.txt", "A");
  VFileCopyList list;
  VFileCopyInfo* missing = list.Add(tmp.Win("none.txt").c_str());
  missing->m_sTarget = tmp.Win("x.txt").c_str();
  VFileCopyInfo* later = list.Add(tmp.Win("a.txt").c_str());
  later->m_sTarget = tmp.Win("y.txt").c_str();
  // The missing source fails first and ends the run, so the second record keeps status 0 and a
  // later call could still take it up.
  EXPECT_EQ(list.CopyFiles(0, 1), 0);
  EXPECT_EQ(missing->m_iStatus, 2);
  EXPECT_EQ(later->m_iStatus, 0);
  EXPECT_FALSE(tmp.Exists("y.txt"));
}

}  // namespace
