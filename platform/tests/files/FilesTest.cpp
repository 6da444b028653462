/*
 * Tests the file layer on a real temporary folder: lookups that ignore case, drive letters,
 * read-only and open files, renaming, copying, truncating, wildcard searches and links. A test
 * usually prepares files with plain host calls, runs the layer on them and checks the outcome by
 * host path, so a mistake in the layer cannot hide itself. Failures are compared as errno values,
 * often ones that differ from what the bare POSIX call would give. The lookups depend on a host
 * file system that tells upper from lower case.
 */
#include "platform/Files.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A fresh folder below the test temp dir, removed with its content at the end.
class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string base = testing::TempDir();
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string tmpl = base + "/files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    // Drive mappings and the host drive letter are settings that outlast the test, so they are
    // dropped before the next one.
    platform::ResetSettings();
    // Write permission comes back first, because rm cannot delete entries from a folder that the
    // owner may not write to.
    std::string cmd = "chmod -R u+w '" + root_ + "' && rm -rf '" + root_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string Host(const std::string& rel) const { return root_ + "/" + rel; }
  void MakeDirs(const std::string& rel) {
    std::string cmd = "mkdir -p '" + Host(rel) + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Goes past the layer, which therefore is not told of the change. Existing content is replaced,
  // and the folder must exist.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream out(Host(rel), std::ios::binary);
    out << text;
  }
  static std::string Slurp(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Reads a whole file through the layer; "<fail errno>" when it does not open.
  static std::string ReadThrough(const std::string& path) {
    // Turning a failure into text lets one comparison cover both outcomes: a missing file reads as
    // "<fail 2>" where ENOENT is 2, and an empty file as an empty string.
    int error = 0;
    platform::FileHandle* f = platform::FileOpen(path.c_str(), "rb", &error);
    if (!f) return "<fail " + std::to_string(error) + ">";
    std::string text;
    char buf[64];
    size_t n;
    while ((n = platform::FileRead(f, buf, sizeof(buf))) > 0) text.append(buf, n);
    platform::FileClose(f);
    return text;
  }

  std::string root_;
};

TEST_F(FilesTest, MixedCaseBackslashPathOpensLowerCaseHostFile) {
  MakeDirs("data/sub");
  Write("data/sub/file.txt", "hello");
  // root_ keeps its exact spelling; the part below it varies in case and uses backslashes.
  EXPECT_EQ(ReadThrough(root_ + "\\DATA\\Sub\\File.TXT"), "hello");
  EXPECT_EQ(ReadThrough(root_ + "/data\\SUB/file.txt"), "hello");
}

TEST_F(FilesTest, ExactSpellingWinsAndAmbiguousCaseMatchesNothing) {
  Write("a.txt", "lower");
  Write("A.TXT", "upper");
  EXPECT_EQ(ReadThrough(Host("A.TXT")), "upper");
  EXPECT_EQ(ReadThrough(Host("a.txt")), "lower");
  // Two files fit "a.Txt" apart from case and neither fits exactly. The layer reports a missing
  // file instead of picking one.
  EXPECT_EQ(ReadThrough(Host("a.Txt")), "<fail " + std::to_string(ENOENT) + ">");
}

TEST_F(FilesTest, CacheFollowsCreateRenameAndDeleteThroughTheLayer) {
  // This failed lookup may leave a remembered listing without x.txt, which the creation below must
  // make obsolete.
  EXPECT_EQ(ReadThrough(Host("X.TXT")), "<fail " + std::to_string(ENOENT) + ">");
  platform::FileHandle* f = platform::FileOpen(Host("x.txt").c_str(), "wb", nullptr);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(platform::FileWrite(f, "1", 1));
  platform::FileClose(f);
  EXPECT_EQ(ReadThrough(Host("X.TXT")), "1");

  // The old name is found although its case differs, and the new name is created as spelled.
  ASSERT_EQ(platform::RenameEntry(Host("X.txt").c_str(), Host("y.txt").c_str()), 0);
  EXPECT_EQ(ReadThrough(Host("X.TXT")), "<fail " + std::to_string(ENOENT) + ">");
  EXPECT_EQ(ReadThrough(Host("Y.TXT")), "1");

  ASSERT_EQ(platform::RemoveFile(Host("Y.TXT").c_str()), 0);
  EXPECT_EQ(ReadThrough(Host("y.txt")), "<fail " + std::to_string(ENOENT) + ">");
}

TEST_F(FilesTest, FileCreatedBehindTheLayerIsFoundAtOnce) {
  EXPECT_EQ(ReadThrough(Host("Late.TXT")), "<fail " + std::to_string(ENOENT) + ">");
  Write("late.txt", "late");  // same folder, same second: the cached listing is stale
  EXPECT_EQ(ReadThrough(Host("LATE.txt")), "late");
}

TEST_F(FilesTest, DrivesMapToHostFoldersAndSharesAreUnavailable) {
  MakeDirs("sub");
  Write("sub/file.txt", "q");
  platform::SetSetting("files.drive.Q", root_);
  EXPECT_EQ(ReadThrough("q:\\SUB\\file.txt"), "q");
  // With no separator after the colon the path still starts at the drive's folder.
  EXPECT_EQ(ReadThrough("Q:sub/file.txt"), "q");
  // C: is the host drive by default, so what follows the colon is a full host path.
  EXPECT_EQ(ReadThrough("C:" + root_ + "\\sub\\file.txt"), "q");
  // R: has no mapping, which counts as a missing file and not as an error of its own.
  EXPECT_EQ(ReadThrough("R:\\sub\\file.txt"), "<fail " + std::to_string(ENOENT) + ">");
  EXPECT_EQ(ReadThrough("\\\\server\\share\\file.txt"), "<fail " + std::to_string(ENOENT) + ">");

  // ".." cannot climb out of a drive's folder.
  MakeDirs("sub/inner");
  Write("sub/inner/deep.txt", "deep");
  // Both ".." stay at the drive's root, so the path comes down to sub/file.txt.
  EXPECT_EQ(ReadThrough("Q:\\..\\..\\sub\\.\\file.txt"), "q");
  // Below the root ".." works as usual: sub/inner/.. is sub again.
  EXPECT_EQ(ReadThrough("Q:..\\sub\\inner\\..\\file.txt"), "q");
  EXPECT_EQ(ReadThrough("Q:\\sub\\inner\\deep.txt"), "deep");

  // Moves the host drive to another letter. C: then stops working, as the second check shows.
  platform::SetSetting("files.host_drive", "H:");
  EXPECT_EQ(ReadThrough("h:" + root_ + "\\sub\\file.txt"), "q");
  EXPECT_EQ(ReadThrough("C:" + root_ + "\\sub\\file.txt"), "<fail " + std::to_string(ENOENT) + ">");
}

TEST_F(FilesTest, WorkingFolderIsReportedOnTheHostDrive) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  // For example, a working folder /tmp/x is expected as C:\tmp\x.
  std::string expected = std::string("C:") + cwd;
  for (char& c : expected) {
    if (c == '/') c = '\\';
  }
  EXPECT_EQ(platform::GetWorkingFolder(), expected);
}

TEST_F(FilesTest, DeleteIsRefusedWhileOpenOrReadOnly) {
  Write("f.dat", "x");
  platform::FileHandle* f = platform::FileOpen(Host("f.dat").c_str(), "rb", nullptr);
  ASSERT_NE(f, nullptr);
  // POSIX would unlink an open file, so this refusal has to come from the layer, and it must
  // recognise the file under another spelling.
  EXPECT_EQ(platform::RemoveFile(Host("F.DAT").c_str()), EACCES);
  platform::FileClose(f);

  ASSERT_EQ(platform::SetReadOnly(Host("f.dat").c_str(), true), 0);
  platform::FileStatus st;
  ASSERT_EQ(platform::GetFileStatus(Host("f.dat").c_str(), &st), 0);
  EXPECT_TRUE(st.readOnly);
  int error = 0;
  EXPECT_EQ(platform::FileOpen(Host("f.dat").c_str(), "ab", &error), nullptr);
  EXPECT_EQ(error, EACCES);
  EXPECT_EQ(platform::RemoveFile(Host("f.dat").c_str()), EACCES);
  ASSERT_EQ(platform::SetReadOnly(Host("f.dat").c_str(), false), 0);
  EXPECT_EQ(platform::RemoveFile(Host("f.dat").c_str()), 0);
  // The second removal finds nothing, which shows that the first one really took the file away.
  EXPECT_EQ(platform::RemoveFile(Host("f.dat").c_str()), ENOENT);
}

TEST_F(FilesTest, RenameNeverReplacesButMayChangeCase) {
  Write("a.txt", "a");
  Write("b.txt", "b");
  // B.TXT is matched to the existing b.txt and refused, whereas a plain POSIX rename to that file
  // would replace it.
  EXPECT_EQ(platform::RenameEntry(Host("a.txt").c_str(), Host("B.TXT").c_str()), EACCES);
  EXPECT_EQ(Slurp(Host("b.txt")), "b");
  // The new name also matches an existing file, but it is the very file being renamed, so this is
  // allowed.
  ASSERT_EQ(platform::RenameEntry(Host("a.txt").c_str(), Host("A.txt").c_str()), 0);
  struct stat st;
  // lstat asks the host for the exact spelling; the layer would find the file under either name.
  EXPECT_EQ(lstat(Host("A.txt").c_str(), &st), 0);
  EXPECT_NE(lstat(Host("a.txt").c_str(), &st), 0);
  EXPECT_EQ(platform::RenameEntry(Host("missing").c_str(), Host("m2").c_str()), ENOENT);
}

TEST_F(FilesTest, FolderErrorsAreThoseOfTheCallersPlatform) {
  EXPECT_EQ(platform::CreateFolder(Host("d").c_str()), 0);
  // Matches the existing "d", although the host itself would accept a second folder named "D".
  EXPECT_EQ(platform::CreateFolder(Host("D").c_str()), EEXIST);
  EXPECT_EQ(platform::CreateFolder(Host("no/d").c_str()), ENOENT);
  Write("d/f", "");
  EXPECT_EQ(platform::RemoveFolder(Host("D").c_str()), ENOTEMPTY);
  // Linux reports EISDIR when a folder is unlinked; the layer's callers get EACCES.
  EXPECT_EQ(platform::RemoveFile(Host("d").c_str()), EACCES);
  EXPECT_TRUE(platform::IsFolder(Host("D").c_str()));
  EXPECT_FALSE(platform::IsFolder(Host("d/f").c_str()));
  ASSERT_EQ(platform::RemoveFile(Host("d/F").c_str()), 0);
  EXPECT_EQ(platform::RemoveFolder(Host("D").c_str()), 0);
}

TEST_F(FilesTest, CopyKeepsTimesAndAFailedCopyLeavesTheTarget) {
  // The length is given because the text contains a zero byte, at which a plain literal would end
  // after "a".
  Write("src.bin", std::string("a\0b", 3));
  // The access time comes first and the modification time second; the copy is checked against the
  // second, 1100000000.
  ASSERT_EQ(platform::SetFileTimes(Host("src.bin").c_str(), 1000000000, 1100000000), 0);
  ASSERT_EQ(platform::CopyFileTo(Host("SRC.bin").c_str(), Host("dst.bin").c_str(), true), 0);
  EXPECT_EQ(Slurp(Host("dst.bin")), std::string("a\0b", 3));
  platform::FileStatus st;
  ASSERT_EQ(platform::GetFileStatus(Host("dst.bin").c_str(), &st), 0);
  EXPECT_EQ(st.modifyTime, 1100000000);

  Write("dst.bin", "old");
  // The last argument true means that an existing target is an error, and DST.BIN counts as
  // existing because dst.bin does.
  EXPECT_EQ(platform::CopyFileTo(Host("src.bin").c_str(), Host("DST.BIN").c_str(), true), EEXIST);
  EXPECT_EQ(Slurp(Host("dst.bin")), "old");
  // Replacing is allowed here, but the source is missing. The target must not be emptied before
  // that is noticed.
  EXPECT_EQ(platform::CopyFileTo(Host("nope").c_str(), Host("dst.bin").c_str(), false), ENOENT);
  EXPECT_EQ(Slurp(Host("dst.bin")), "old");
  ASSERT_EQ(platform::CopyFileTo(Host("src.bin").c_str(), Host("DST.BIN").c_str(), false), 0);
  EXPECT_EQ(Slurp(Host("dst.bin")), std::string("a\0b", 3));
}

TEST_F(FilesTest, TruncateWritesBufferedBytesBeforeCutting) {
  platform::FileHandle* f = platform::FileOpen(Host("t.bin").c_str(), "w+b", nullptr);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(platform::FileWrite(f, "0123456789", 10));
  // Writing two bytes from offset 4 ends at 6, and the cut happens there: "0123" stays, "ab"
  // follows and "6789" goes.
  ASSERT_EQ(platform::FileSeek(f, 4, 0), 0);
  ASSERT_TRUE(platform::FileWrite(f, "ab", 2));  // still in the stream's buffer
  ASSERT_EQ(platform::FileTruncate(f), 0);
  // The truncation leaves the position at the new end of the file.
  EXPECT_EQ(platform::FileTell(f), 6);
  platform::FileClose(f);
  EXPECT_EQ(Slurp(Host("t.bin")), "0123ab");
}

struct WildcardCase {
  const char* name;
  const char* pattern;
  bool match;
};
// A '?' stands for one character, so "a?" does not cover "abc", while a '*' may stand for none, as
// the last one in "a*c*" does.
constexpr WildcardCase kWildcards[] = {
    {"wall.dds", "*.dds", true},  {"WALL.DDS", "*.dds", true},  // without regard to case
    {"wall.dds", "w?ll.*", true}, {"wall", "*.*", true},        // ".*" also finds no extension
    {"wall", "wall.*", true},     {"wall.dds", "*.", false},   {"a.b.c", "*.c", true},
    {"abc", "a*c*", true},        {"abc", "a?", false},
};

TEST(MatchWildcard, StarQuestionMarkAndDotStar) {
  for (const auto& c : kWildcards) {
    SCOPED_TRACE(testing::Message() << c.name << " ~ " << c.pattern);
    EXPECT_EQ(platform::MatchWildcard(c.name, c.pattern), c.match);
  }
}

TEST_F(FilesTest, FindListsDotsFirstThenSortedMatches) {
  MakeDirs("dir/Sub");
  Write("dir/b.TXT", "bb");
  Write("dir/A.txt", "a");
  Write("dir/readme", "");
  std::vector<std::string> names;
  std::vector<unsigned> attributes;
  platform::FindEntry e;
  // Starts at a value that is not a success, so the check below proves that FindFirst wrote 0.
  int error = -1;
  platform::FindHandle* h = platform::FindFirst((root_ + "\\DIR\\*.*").c_str(), &e, &error);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(error, 0);
  do {
    names.push_back(e.name);
    attributes.push_back(e.attributes);
  } while (platform::FindNext(h, &e));
  platform::FindClose(h);
  // The order ignores case: by byte value "Sub" would come before "b.TXT". The indexes below rely
  // on it, 2 being A.txt and 5 the folder Sub.
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A.txt", "b.TXT", "readme", "Sub"}));
  EXPECT_EQ(attributes[5], platform::kFileAttrFolder);
  EXPECT_EQ(attributes[2], 0u);

  h = platform::FindFirst((root_ + "/dir/*.txt").c_str(), &e, &error);
  ASSERT_NE(h, nullptr);
  // "." and ".." do not match "*.txt", so the first entry is already a file.
  EXPECT_EQ(e.name, "A.txt");
  EXPECT_EQ(e.size, 1u);
  ASSERT_TRUE(platform::FindNext(h, &e));
  EXPECT_EQ(e.name, "b.TXT");
  EXPECT_FALSE(platform::FindNext(h, &e));
  platform::FindClose(h);

  EXPECT_EQ(platform::FindFirst((root_ + "/dir/*.png").c_str(), &e, &error), nullptr);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(platform::FindFirst((root_ + "/nodir/*").c_str(), &e, &error), nullptr);
  EXPECT_EQ(error, ENOENT);
  // A path that ends in a separator has no pattern to search for, which is an error of the
  // argument and not a missing file.
  EXPECT_EQ(platform::FindFirst((root_ + "/dir/").c_str(), &e, &error), nullptr);
  EXPECT_EQ(error, EINVAL);
}

// Callers must tell a folder that is missing from one they may not list and
// from a file standing where the folder should be.
TEST_F(FilesTest, FindTellsAMissingFolderFromARefusedOneAndFromAFile) {
  MakeDirs("dir/sealed");
  Write("dir/file.txt", "f");
  Write("dir/sealed/inside.txt", "s");
  // The owner may enter the folder and write to it but not read it, so listing it fails while its
  // path still resolves.
  ASSERT_EQ(chmod(Host("dir/sealed").c_str(), 0311), 0);
  // Restores the rights on leaving the test, even by a failed assertion. TearDown adds write
  // permission but not read, and rm needs to list the folder to empty it.
  struct Unseal {
    std::string path;
    ~Unseal() { chmod(path.c_str(), 0755); }
  } unseal{Host("dir/sealed")};
  struct Case {
    const char* pattern;
    int error;
    bool needsNonRoot;  // permission bits do not stop root
  };
  const Case cases[] = {
      {"/dir/none/*", ENOENT, false},
      {"/dir/*.png", ENOENT, false},
      {"/dir/file.txt/*", ENOTDIR, false},
      {"\\DIR\\FILE.TXT\\*.*", ENOTDIR, false},
      {"/dir/file.txt/deeper/*", ENOTDIR, false},
      {"/dir/sealed/*", EACCES, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // The rest of the table still runs for root, which can list the folder whatever its mode.
    if (c.needsNonRoot && geteuid() == 0) continue;
    platform::FindEntry e;
    int error = -1;
    EXPECT_EQ(platform::FindFirst((root_ + c.pattern).c_str(), &e, &error), nullptr);
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(FilesTest, SymlinkPointsAtTheResolvedTarget) {
  Write("target.txt", "t");
  // The target is given in the wrong case. The host follows the link by exact spelling, so the
  // link must hold the real name to work.
  ASSERT_EQ(platform::CreateSymlink(Host("TARGET.txt").c_str(), Host("link").c_str()), 0);
  EXPECT_EQ(Slurp(Host("link")), "t");
  char buf[4096];
  ssize_t n = readlink(Host("link").c_str(), buf, sizeof(buf));
  ASSERT_GT(n, 0);
  // readlink adds no terminating zero, so the string is built from the returned length.
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), Host("target.txt"));
}

}  // namespace
