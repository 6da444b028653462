/*
 * Tests the free functions for path strings, file patterns, word splitting, relative paths and
 * disk copies. The Extract functions exist twice: given a const char* they return a new string,
 * given a char* they rewrite the caller's buffer, and the two forms differ in some edge cases, so
 * each has its own table. Take and Split turn returned memory into std::string and release it. The
 * disk tests work in a scratch folder, and the CopyAll tests gather its report lines through a
 * global vector.
 */
#include "ostbase71/core/OstbaseMemory.h"
#include "ostbase71/filesys/VFileUtil.h"
#include "platform/Files.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using test_support::ScratchDir;

// The text of a new string (freed here); "<null>" for null.
std::string Take(char* s) {
  if (!s) return "<null>";
  std::string text = s;
  // Freed with OstbaseDealloc, while Split below uses delete[]: the two groups of functions hand
  // out memory of different kinds, and each must be released in its own way.
  OstbaseDealloc(s);
  return text;
}

// One path with the expected result of all six Extract functions. "<null>" is the text Take gives
// for a null pointer and appears only in the table for new strings.
struct ExtractCase {
  const char* path;
  const char* dir;
  const char* parentDir;
  const char* lastDir;
  const char* file;
  const char* ext;
  const char* fileExt;
};
// dir and parentDir keep their final separator, lastDir has none. For "c:\a\b\c.txt" the folder is
// "c:\a\b\", its parent "c:\a\" and the last folder "b". The extension starts at the last dot
// after the last separator, so "name.tar.gz" gives "name.tar" and "gz".
constexpr ExtractCase kNewString[] = {
    {"c:\\a\\b\\c.txt", "c:\\a\\b\\", "c:\\a\\", "b", "c", "txt", "c.txt"},
    {"c:\\a\\b\\", "c:\\a\\b\\", "c:\\a\\", "b", "", "", ""},
    {"file.txt", "", "", "", "file", "txt", ""},  // no separator: no file-with-extension
    {"c:\\dir\\name.tar.gz", "c:\\dir\\", "c:\\", "dir", "name.tar", "gz", "name.tar.gz"},
    {"c:\\dir\\name", "c:\\dir\\", "c:\\", "dir", "name", "", "name"},
    {"c:\\my.dir\\file", "c:\\my.dir\\", "c:\\", "my.dir", "file", "", "file"},
    {"abc.", "", "", "", "abc.", "", ""},  // a final dot starts no extension here
    {".profile", "", "", "", "", "profile", ""},
    {"a/b\\c", "a/b\\", "a/", "b", "c", "", "c"},  // both separators count
    {"a\\\\b", "a\\\\", "a\\", "", "b", "", "b"},  // adjacent separators: no last folder
    {"", "", "<null>", "<null>", "", "", ""},
};

TEST(ExtractNewString, TakesPathsApart) {
  for (const auto& c : kNewString) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Take(ExtractDir(static_cast<const char*>(c.path))), c.dir);
    EXPECT_EQ(Take(ExtractParentDir(static_cast<const char*>(c.path))), c.parentDir);
    EXPECT_EQ(Take(ExtractLastDir(static_cast<const char*>(c.path))), c.lastDir);
    EXPECT_EQ(Take(ExtractFile(static_cast<const char*>(c.path))), c.file);
    EXPECT_EQ(Take(ExtractExt(static_cast<const char*>(c.path))), c.ext);
    EXPECT_EQ(Take(ExtractFileExt(static_cast<const char*>(c.path))), c.fileExt);
  }
}

// Null behaves like the empty string: the two functions that look above or at the last folder
// return null, the other four a new empty string.
TEST(ExtractNewString, NullInput) {
  const char* none = nullptr;
  EXPECT_EQ(Take(ExtractDir(none)), "");
  EXPECT_EQ(Take(ExtractParentDir(none)), "<null>");
  EXPECT_EQ(Take(ExtractLastDir(none)), "<null>");
  EXPECT_EQ(Take(ExtractFile(none)), "");
  EXPECT_EQ(Take(ExtractExt(none)), "");
  EXPECT_EQ(Take(ExtractFileExt(none)), "");
}

// Where these rows differ from the table above: without a separator ExtractDir and ExtractFileExt
// leave the whole text, "abc." loses its dot as a file name, and an empty path gives empty strings
// where the other form gives null.
constexpr ExtractCase kInPlace[] = {
    {"c:\\a\\b\\c.txt", "c:\\a\\b\\", "c:\\a\\", "b", "c", "txt", "c.txt"},
    {"file.txt", "file.txt", "", "", "file", "txt", "file.txt"},  // no separator: unchanged
    {"abc.", "abc.", "", "", "abc", "", "abc."},                  // in place a final dot does count
    {"c:\\a\\", "c:\\a\\", "c:\\", "a", "", "", ""},
    {"c:\\my.dir\\file", "c:\\my.dir\\", "c:\\", "my.dir", "file", "", "file"},
    {"", "", "", "", "", "", ""},
};

TEST(ExtractInPlace, RewritesTheCallersBuffer) {
  using InPlace = void (*)(char*);
  // The order must match that of expected below, and the index in the trace message refers to it.
  // The InPlace type selects the char* overloads.
  const InPlace functions[] = {ExtractDir,  ExtractParentDir, ExtractLastDir,
                               ExtractFile, ExtractExt,       ExtractFileExt};
  for (const auto& c : kInPlace) {
    const char* expected[] = {c.dir, c.parentDir, c.lastDir, c.file, c.ext, c.fileExt};
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(testing::Message() << c.path << " function " << i);
      // Filled again for each function, because the call before has overwritten it.
      char buffer[64];
      std::snprintf(buffer, sizeof(buffer), "%s", c.path);
      functions[i](buffer);
      EXPECT_STREQ(buffer, expected[i]);
    }
  }
  ExtractDir(static_cast<char*>(nullptr));  // null is accepted
}

struct PatternCase {
  const char* name;
  const char* pattern;
  bool match;
};
// The folder parts must be equal; base name and extension are compared separately. A star at the
// end of either makes it a prefix test, so "t*" accepts "txt". The pattern's extension is a prefix
// even without a star, which is why "a.t" matches "a.txt".
constexpr PatternCase kPatterns[] = {
    {"wall.dds", "*.dds", true},
    {"wall.DDS", "*.dds", false},     // extensions compare with case
    {"wall.ddsx", "*.dds", true},     // a longer extension still begins with the pattern's
    {"wall.dds", "w?ll.dds", false},  // '?' has no special meaning
    {"c:\\x\\a.txt", "c:\\x\\*.txt", true},
    {"c:\\x\\a.txt", "c:\\x\\*.t*", true},
    {"c:\\x\\a.txt", "c:\\x\\b*.txt", false},
    {"a.txt", "*.txt", true},          // both folder parts empty
    {"a.txt", "c:\\x\\*.txt", false},  // folder parts differ
    {"c:\\x\\a.txt", "c:\\x\\a.t", true},
    {"C:\\X\\a.txt", "c:\\x\\*.txt", false},  // folders compare with case
    {"c:\\x\\abc.txt", "c:\\x\\ab*", true},   // empty pattern extension matches any
    {"c:\\x\\abc", "c:\\x\\abc.txt", false},
    {"c:\\x\\abc.txt", "c:\\x\\a*c.txt", false},  // an inner star is a plain character
    {"d/e/file.bin", "d/e/f*.*", true},
};

TEST(CompareFileToSpec, PrefixWildcardsOnBaseAndExtension) {
  for (const auto& c : kPatterns) {
    SCOPED_TRACE(testing::Message() << c.name << " ~ " << c.pattern);
    // Compared with 0 here, as these rows care only whether there is a match.
    EXPECT_EQ(CompareFileToSpec(c.name, c.pattern) != 0, c.match);
  }
  EXPECT_EQ(CompareFileToSpec(nullptr, "*.txt"), 0);
  EXPECT_EQ(CompareFileToSpec("a.txt", nullptr), 0);
}

TEST(CompareFileToSpec, TextsBeyondTheOldBufferLengthCompareWhole) {
  // 3 + 300 + 1 = 304 characters, so the names after the folder, the only place where the texts
  // differ, begin well past 255.
  std::string folder = "c:\\" + std::string(300, 'd') + "\\";
  EXPECT_EQ(CompareFileToSpec((folder + "a.txt").c_str(), (folder + "*.txt").c_str()), 1);
  // A difference past character 255 still counts.
  EXPECT_EQ(CompareFileToSpec((folder + "a.txt").c_str(), (folder + "b*.txt").c_str()), 0);
}

std::vector<std::string> Split(const char* text, int maxWords = 16) {
  // maxWords must not exceed these 16 slots, since SplitString is told only that number and not
  // the real size.
  char* words[16] = {};
  long n = SplitString(text, words, maxWords);
  std::vector<std::string> out;
  for (long i = 0; i < n; ++i) {
    out.push_back(words[i]);
    // Each word is a separate array that belongs to the caller, so it is copied and then deleted.
    delete[] words[i];
  }
  return out;
}

TEST(SplitString, QuotesKeepSpacesAndEmptyWordsVanish) {
  EXPECT_EQ(Split("copy \"my file\" dest"), (std::vector<std::string>{"copy", "my file", "dest"}));
  // A quoted empty word disappears just like a run of spaces.
  EXPECT_EQ(Split("  a   \"\"  b "), (std::vector<std::string>{"a", "b"}));
  // Quotes in the middle of a word are removed without ending it, and the space between them is
  // kept: one word, "xy zw".
  EXPECT_EQ(Split("x\"y z\"w"), (std::vector<std::string>{"xy zw"}));
  EXPECT_TRUE(Split("").empty());
  EXPECT_TRUE(Split(nullptr).empty());
}

TEST(SplitString, StopsAtTheCallersArraySizeAndTakesLongWords) {
  // The rest of the text is dropped, not joined to the second word.
  EXPECT_EQ(Split("a b c d", 2), (std::vector<std::string>{"a", "b"}));
  std::string longWord(400, 'w');
  std::vector<std::string> words = Split((longWord + " x").c_str());
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0], longWord);
}

struct RelativeCase {
  const char* path;
  const char* base;
  const char* result;
};
// The common folders are removed and each folder left over in the base becomes one "..": from
// "c:\data\sub\" to "c:\data\a.txt" is "..\a.txt". Whatever follows the base's last separator is
// taken for a file and adds no "..". With no folder in common the path comes back whole.
constexpr RelativeCase kRelative[] = {
    {"c:\\a\\b.txt", "c:\\a\\", "b.txt"},
    {"c:\\data\\a.txt", "c:\\data\\sub\\", "..\\a.txt"},
    {"C:\\Data\\a.txt", "c:\\data\\sub\\deeper\\", "..\\..\\a.txt"},  // without regard to case
    {"c:\\data\\a.txt", "c:\\data\\sub", "a.txt"},  // the base's last component is a file
    {"d:\\x", "c:\\y\\", "d:\\x"},
    {"\\x\\a", "\\y\\b", "\\x\\a"},  // only the leading separator in common
    {"", "c:\\", ""},
};

TEST(GetRelativePath, ExpressesPathFromBase) {
  for (const auto& c : kRelative) {
    SCOPED_TRACE(testing::Message() << c.path << " from " << c.base);
    EXPECT_EQ(Take(GetRelativePath(c.path, c.base)), c.result);
  }
}

TEST(DiskUtilities, RecursiveMakeDirCreatesParentsAndRefusesExisting) {
  ScratchDir tmp;
  // Makes sure that nothing is there yet, so the later 1 proves that the folders were created.
  EXPECT_EQ(ExistsDir(tmp.Win("a\\b\\c").c_str()), 0);
  EXPECT_EQ(RecursiveMakeDir(tmp.Win("a\\b\\c").c_str()), 0);
  EXPECT_EQ(ExistsDir(tmp.Win("A\\B\\C").c_str()), 1);
  // An existing folder is an error here, even though a parent that exists is accepted on the way
  // to a deeper one.
  EXPECT_EQ(RecursiveMakeDir(tmp.Win("a\\b").c_str()), -1);
  EXPECT_EQ(ExistsDir(""), 0);
}

TEST(DiskUtilities, FileCopyKeepsTimesAndSkipsAnIdenticalTarget) {
  ScratchDir tmp;
  tmp.Write("src.txt", "source");
  // The last number is the modification time, as the stat below shows. It lies far from the
  // current time, so a copy that did not carry it over would be noticed.
  ASSERT_EQ(platform::SetFileTimes(tmp.Host("src.txt").c_str(), 1000, 2000000000), 0);
  EXPECT_EQ(FileCopy(tmp.Win("src.txt").c_str(), tmp.Win("dst.txt").c_str()), 0);
  EXPECT_EQ(tmp.Read("dst.txt"), "source");
  struct stat st;
  ASSERT_EQ(stat(tmp.Host("dst.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 2000000000);

  // Same length and time: left alone, even though the bytes differ.
  tmp.Write("dst.txt", "SOURCE");
  // Writing the file gave it a new time, so it must be set again. With six bytes and the same time
  // on both sides, the copy is skipped but still reports 0.
  ASSERT_EQ(platform::SetFileTimes(tmp.Host("dst.txt").c_str(), 1000, 2000000000), 0);
  EXPECT_EQ(FileCopy(tmp.Win("src.txt").c_str(), tmp.Win("dst.txt").c_str()), 0);
  EXPECT_EQ(tmp.Read("dst.txt"), "SOURCE");

  // A missing source and a target that cannot be created have separate codes; here the target's
  // folder does not exist.
  EXPECT_EQ(FileCopy(tmp.Win("missing.txt").c_str(), tmp.Win("dst.txt").c_str()), -201);
  EXPECT_EQ(FileCopy(tmp.Win("src.txt").c_str(), tmp.Win("nodir\\dst.txt").c_str()), -202);
}

TEST(DiskUtilities, CreateLinkMakesASymbolicLink) {
  ScratchDir tmp;
  tmp.Write("game.bin", "x");
  EXPECT_EQ(CreateLink(tmp.Win("game.bin").c_str(), tmp.Win("game.lnk").c_str(), "the game"), 0);
  EXPECT_EQ(tmp.Read("game.lnk"), "x");
  struct stat st;
  // lstat looks at the link itself, where stat would follow it to game.bin.
  ASSERT_EQ(lstat(tmp.Host("game.lnk").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // The name is taken by the first link, which is not replaced.
  EXPECT_EQ(CreateLink(tmp.Win("game.bin").c_str(), tmp.Win("game.lnk").c_str(), ""), -1);
}

std::vector<std::string>* g_reportLines = nullptr;
// CopyAll takes a plain function with no context argument, so the lines go through the global. It
// must point to a live vector during the call; the tests clear it afterwards because their vector
// is local.
void CollectReport(const char* line) {
  g_reportLines->push_back(line);
}

TEST(CopyAll, CopiesATreeAndClearsReadOnly) {
  ScratchDir tmp;
  tmp.MakeDirs("src/sub/deep");
  tmp.MakeDirs("src/empty");
  tmp.Write("src/top.txt", "top");
  tmp.Write("src/sub/mid.txt", "mid");
  // The length is given because the data begins with a zero byte, which would otherwise end the
  // string at once.
  tmp.Write("src/sub/deep/low.bin", std::string("\0\1\2", 3));
  ASSERT_EQ(chmod(tmp.Host("src/top.txt").c_str(), 0444), 0);

  std::vector<std::string> lines;
  g_reportLines = &lines;
  EXPECT_EQ(CopyAll(tmp.Win("src").c_str(), tmp.Win("dst").c_str(), true, &CollectReport), 0);
  g_reportLines = nullptr;

  EXPECT_EQ(tmp.Read("dst/top.txt"), "top");
  EXPECT_EQ(tmp.Read("dst/sub/mid.txt"), "mid");
  EXPECT_EQ(tmp.Read("dst/sub/deep/low.bin"), std::string("\0\1\2", 3));
  EXPECT_TRUE(tmp.Exists("dst/empty"));
  struct stat st;
  ASSERT_EQ(stat(tmp.Host("dst/top.txt").c_str(), &st), 0);
  // The source was read-only, yet its copy must be writable by the owner.
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);

  const std::string dst = tmp.Win("dst") + "\\";
  // The report has one line for each folder and file, but none for dst itself. A folder's line
  // ends with '\' and comes before its contents, and the entries of one folder are in name order,
  // so "sub\deep\" with low.bin precedes "sub\mid.txt".
  EXPECT_EQ(lines, (std::vector<std::string>{
                       dst + "empty\\\r\n",
                       dst + "sub\\\r\n",
                       dst + "sub\\deep\\\r\n",
                       dst + "sub\\deep\\low.bin\r\n",
                       dst + "sub\\mid.txt\r\n",
                       dst + "top.txt\r\n",
                   }));
}

TEST(CopyAll, ReportsFilesThatDidNotCopyAndAMissingSource) {
  ScratchDir tmp;
  tmp.MakeDirs("src");
  tmp.MakeDirs("dst");
  tmp.Write("src/a.txt", "new");
  tmp.Write("dst/a.txt", "old");
  std::vector<std::string> lines;
  g_reportLines = &lines;
  // With true as the third argument existing files are kept: a.txt is reported as not copied and
  // makes the whole result -1. The existing dst folder is no error and gets no line.
  EXPECT_EQ(CopyAll(tmp.Win("src").c_str(), tmp.Win("dst").c_str(), true, &CollectReport), -1);
  g_reportLines = nullptr;
  EXPECT_EQ(tmp.Read("dst/a.txt"), "old");
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "*** ERROR! *** The following file did not copy:\r\n",
                       tmp.Win("dst") + "\\a.txt\r\n",
                   }));
  EXPECT_EQ(CopyAll(tmp.Win("nosrc").c_str(), tmp.Win("dst").c_str(), false, nullptr), -206);
  // The same copy with false replaces the old file. The report function may be null.
  EXPECT_EQ(CopyAll(tmp.Win("src").c_str(), tmp.Win("dst").c_str(), false, nullptr), 0);
  EXPECT_EQ(tmp.Read("dst/a.txt"), "new");
}

}  // namespace
