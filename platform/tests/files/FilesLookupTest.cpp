// Name lookups of the file layer against folders that change behind its back
// (plain POSIX calls, as another process would make them) within the same
// second, and the spellings and errors of paths opened as written.
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

class FilesLookupTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string base = testing::TempDir();
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string tmpl = base + "/lookup_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + root_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string Host(const std::string& rel) const { return root_ + "/" + rel; }
  // Creates rel with text, bypassing the layer.
  void WriteBehind(const std::string& rel, const std::string& text) {
    int fd = open(Host(rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << rel;
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
  }
  void MkdirBehind(const std::string& rel) { ASSERT_EQ(mkdir(Host(rel).c_str(), 0755), 0) << rel; }
  // The whole file through the layer; "<fail errno>" when it does not open.
  std::string ReadThrough(const std::string& rel, const char* mode = "rb") const {
    int error = 0;
    platform::FileHandle* f = platform::FileOpen(Host(rel).c_str(), mode, &error);
    if (!f) return "<fail " + std::to_string(error) + ">";
    std::string text;
    char buf[64];
    size_t n;
    while ((n = platform::FileRead(f, buf, sizeof(buf))) > 0) text.append(buf, n);
    platform::FileClose(f);
    return text;
  }
  static std::string Fail(int error) { return "<fail " + std::to_string(error) + ">"; }

  std::string root_;
};

// Each change behind the layer's back comes twice: a moment after the folder
// last changed, while the layer reads its listing again on every lookup, and
// once the folder has been still for longer than a timestamp tick, when the
// layer keeps the listing it read and has only the folder's stamp to notice
// the change by. Both stay within the same second.
class FilesBehindTheLayerTest : public FilesLookupTest, public testing::WithParamInterface<bool> {
 protected:
  // Looks up lookupRel and gives it back; with GetParam() the layer's
  // listing of the folder is then one read after the folder was still.
  std::string Round(const std::string& lookupRel) {
    ReadThrough(lookupRel);
    if (GetParam()) {
      usleep(60 * 1000);
      ReadThrough(lookupRel);
    }
    return lookupRel;
  }
};

TEST_P(FilesBehindTheLayerTest, FileCreatedAfterAWrongCaseLookupIsFound) {
  WriteBehind("first.txt", "1");
  EXPECT_EQ(ReadThrough(Round("FIRST.TXT")), "1");
  WriteBehind("second.txt", "2");
  EXPECT_EQ(ReadThrough("SECOND.TXT"), "2");
  EXPECT_EQ(ReadThrough("First.Txt"), "1");
  WriteBehind("third.txt", "3");
  EXPECT_EQ(ReadThrough("Third.TXT"), "3");
}

TEST_P(FilesBehindTheLayerTest, NameRemovedIsNoLongerFound) {
  WriteBehind("gone.txt", "g");
  EXPECT_EQ(ReadThrough(Round("GONE.TXT")), "g");
  ASSERT_EQ(unlink(Host("gone.txt").c_str()), 0);
  EXPECT_EQ(ReadThrough("GONE.TXT"), Fail(ENOENT));
  // A name that is missing keeps the spelling it was given, so a file made
  // with it now gets that spelling.
  std::string host;
  ASSERT_TRUE(platform::ResolveHostPath(Host("GONE.TXT").c_str(), &host));
  EXPECT_EQ(host, Host("GONE.TXT"));
}

TEST_P(FilesBehindTheLayerTest, NamesThatDifferOnlyInCaseMatchNoOtherSpelling) {
  EXPECT_EQ(ReadThrough(Round("Dup.Txt")), Fail(ENOENT));
  WriteBehind("dup.txt", "lower");
  WriteBehind("DUP.TXT", "upper");
  EXPECT_EQ(ReadThrough("Dup.Txt"), Fail(ENOENT));
  EXPECT_EQ(ReadThrough("dup.txt"), "lower");
  EXPECT_EQ(ReadThrough("DUP.TXT"), "upper");
}

TEST_P(FilesBehindTheLayerTest, TwinCreatedEndsAnEarlierMatch) {
  WriteBehind("a.txt", "lower");
  EXPECT_EQ(ReadThrough(Round("A.TXT")), "lower");  // "A.TXT" is spelled "a.txt"
  WriteBehind("A.TXT", "upper");
  EXPECT_EQ(ReadThrough("A.TXT"), "upper");  // the exact spelling wins
  EXPECT_EQ(ReadThrough("a.Txt"), Fail(ENOENT));
  EXPECT_EQ(ReadThrough("a.txt"), "lower");
}

INSTANTIATE_TEST_SUITE_P(FreshAndStillFolder, FilesBehindTheLayerTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "FolderStill" : "FolderJustChanged";
                         });

TEST_F(FilesLookupTest, FolderCreatedBehindTheLayerIsEnteredByAWrongCaseName) {
  EXPECT_EQ(ReadThrough("SUB/f.txt"), Fail(ENOENT));
  MkdirBehind("sub");
  WriteBehind("sub/f.txt", "f");
  EXPECT_EQ(ReadThrough("SUB/F.TXT"), "f");
  EXPECT_EQ(ReadThrough("Sub\\f.txt"), "f");
}

struct SpellingCase {
  const char* given;     // below the test folder
  const char* expected;  // below the test folder
};

// Host "data/sub/file.txt", "data/link" leading nowhere.
constexpr SpellingCase kSpellings[] = {
    {"data/sub/file.txt", "data/sub/file.txt"},
    {"data//sub///file.txt", "data/sub/file.txt"},  // repeated separators join as one
    {"data/sub/", "data/sub"},                      // no trailing separator
    {"DATA\\SUB\\FILE.TXT", "data/sub/file.txt"},
    {"DATA/./Sub/../SUB/File.txt", "data/./sub/../sub/file.txt"},  // "." and ".." stay
    {"data/sub/../sub/FILE.TXT", "data/sub/../sub/file.txt"},
    {"Data/Missing/FILE.TXT", "data/Missing/FILE.TXT"},  // nothing below a missing name
    {"data/sub/file.txt/X", "data/sub/file.txt/X"},      // a file is no folder
    {"DATA/LINK", "data/link"},                          // a link that leads nowhere
    {"data/link/x", "data/link/x"},
};

TEST_F(FilesLookupTest, ResolvedSpellingOfPathsWithSeparatorsDotsAndMissingNames) {
  MkdirBehind("data");
  MkdirBehind("data/sub");
  WriteBehind("data/sub/file.txt", "x");
  ASSERT_EQ(symlink("nowhere", Host("data/link").c_str()), 0);
  for (const SpellingCase& c : kSpellings) {
    SCOPED_TRACE(c.given);
    std::string host;
    ASSERT_TRUE(platform::ResolveHostPath(Host(c.given).c_str(), &host));
    EXPECT_EQ(host, Host(c.expected));
  }
}

struct OpenCase {
  const char* path;
  const char* mode;
  const char* result;  // the contents, or "<fail errno>"
};

TEST_F(FilesLookupTest, OpensForReadingGiveTheErrorsOfTheOpenItself) {
  MkdirBehind("dir");
  WriteBehind("dir/file.txt", "text");
  ASSERT_EQ(symlink("nowhere", Host("dir/link").c_str()), 0);
  const std::string eacces = Fail(EACCES), enoent = Fail(ENOENT), enotdir = Fail(ENOTDIR);
  const OpenCase cases[] = {
      {"dir/file.txt", "rb", "text"},
      {"DIR/FILE.TXT", "rb", "text"},
      {"dir/FILE.TXT", "r+b", "text"},
      {"dir", "rb", eacces.c_str()},  // a folder is no file
      {"DIR", "rb", eacces.c_str()},
      {"dir", "r+b", eacces.c_str()},
      {"dir/missing.txt", "rb", enoent.c_str()},
      {"nodir/file.txt", "rb", enoent.c_str()},
      {"dir/LINK", "rb", enoent.c_str()},
      {"dir/file.txt/x", "rb", enotdir.c_str()},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << " " << c.mode);
    EXPECT_EQ(ReadThrough(c.path, c.mode), c.result);
  }
  struct stat st;
  EXPECT_NE(lstat(Host("dir/nowhere").c_str(), &st), 0);  // reading created nothing
}

}  // namespace
