/*
 * Checks how BLFileSystem turns a url into a host file: the name before the colon picks a device,
 * the device searches its folders, and mappings send a path on to another device. Files are
 * planted on the host and then read, written, listed, replaced or deleted through urls, with the
 * captured print lines showing what was reported. The fixture maps "base:" to "lang:", so many
 * base cases also reach the language folders. ModDevice adds a modification folder in front of the
 * base one.
 */
#include "FilesFixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <set>

namespace file_system_test {
namespace {

using files_test::FilesTree;
using files_test::Lines;

BLFileSystem* Fs() {
  return BLFileSystem::GetInstance();
}

using FileSystem = FilesTree;

// The shared copy is planted first, so the later read shows the "de" folder taking over. base:x
// finds the same file only through the fixture's mapping, and one leading slash after the colon
// makes no difference.
TEST_F(FileSystem, LangPrefersTheLanguageFolderThenTheSharedOne) {
  Put("base/lang/any/x", "any");
  EXPECT_EQ(ReadUrl("lang:x"), "any");
  Put("base/lang/de/x", "de");
  EXPECT_EQ(ReadUrl("lang:x"), "de");
  EXPECT_EQ(ReadUrl("base:x"), "de");
  EXPECT_EQ(ReadUrl("base:/x"), "de");
}

TEST_F(FileSystem, BasePrefersTheLanguageCopyAndWritesUnderBase) {
  Put("base/t.txt", "base");
  Put("base/lang/de/t.txt", "lang");
  EXPECT_EQ(ReadUrl("base:t.txt"), "lang");
  // Reading and writing the same url may touch different files: the read takes the language copy,
  // while the write goes to base and leaves that copy alone.
  ASSERT_TRUE(WriteUrl("base:t.txt", "new"));
  EXPECT_EQ(files_test::ReadHost(Host("base/t.txt")), "new");
  EXPECT_EQ(files_test::ReadHost(Host("base/lang/de/t.txt")), "lang");
}

TEST_F(FileSystem, AMissingReadPrintsOneLine) {
  EXPECT_EQ(ReadUrl("base:nope"), "<none>");
  // One line in all, although the mapped language folders were searched as well.
  EXPECT_EQ(Lines(), std::vector<std::string>{
                         "?BLFileSystem::Open(\"base:nope\",BLFM_READ): Could not open"});
  Lines().clear();
  // A miss on this extension is silent, with the default arguments too.
  EXPECT_EQ(ReadUrl("base:model.o3s"), "<none>");
  EXPECT_TRUE(Lines().empty());
  // With false as the third argument the miss prints nothing, whatever the extension.
  EXPECT_EQ(Fs()->Open("base:nope", BLFM_READ, false), nullptr);
  EXPECT_TRUE(Lines().empty());
}

// The planted names are lower case and the host may tell cases apart, so the device has to match
// folder and file names itself. It also takes the backslash as a separator.
TEST_F(FileSystem, DeviceNamesAndFileNamesIgnoreCase) {
  Put("base/dir/file.txt", "found");
  EXPECT_EQ(ReadUrl("BASE:Dir\\File.TXT"), "found");
  EXPECT_EQ(Fs()->DeviceFromFilename("Lang:x"), lang_.get());
}

TEST_F(FileSystem, UrlsWithoutADeviceNameGoToTheDefaultDevice) {
  // A single letter before the colon counts as a drive, not as an unknown device, so no line is
  // printed. "nodev:x" ends at the same default device but is reported.
  EXPECT_EQ(Fs()->DeviceFromFilename("C:\\x"), local_.get());
  EXPECT_EQ(Fs()->DeviceFromFilename("plain/path"), local_.get());
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Fs()->DeviceFromFilename("nodev:x"), local_.get());
  EXPECT_EQ(Lines(),
            std::vector<std::string>{
                "?BLFileSystem::DeviceFromFilename(\"nodev:x\"): unknown device name in URL"});
}

TEST_F(FileSystem, AnExplicitLocalUrlOpens) {
  Put("base/h.txt", "host");
  EXPECT_EQ(ReadUrl(("local:" + Host("base/h.txt")).c_str()), "host");
}

TEST_F(FileSystem, PathsCannotLeaveTheDeviceFolder) {
  // Planted beside the base folder, one level above what the device may reach, so a url that got
  // out would find a real file.
  Put("secret.txt", "secret");
  Put("base/lang/any/ok.txt", "ok");
  // These two links sit inside the folder and lead out of it. Their urls contain no "..", so
  // looking at the text of a path isn't enough; where it really leads must be checked.
  ASSERT_EQ(symlink(Host("secret.txt").c_str(), Host("base/link.txt").c_str()), 0);
  ASSERT_EQ(symlink(root_.c_str(), Host("base/up").c_str()), 0);
  // Covers climbing, a climb hidden behind a folder name, a second slash, a drive letter and both
  // links. The lang url needs three steps up: from base/lang/de to lang, to base, to the program
  // folder.
  for (const char* url : {"base:../../etc/passwd", "base:../secret.txt", "base:a/../../secret.txt",
                          "base://etc/passwd", "base:C:/etc/passwd", "base:link.txt",
                          "base:up/secret.txt", "lang:../../../secret.txt"}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(ReadUrl(url), "<none>");
    EXPECT_FALSE(Fs()->Exists(url));
    // Without the mapping, which would write a new file into the shared
    // language folder.
    EXPECT_EQ(Fs()->Open(url, BLFM_WRITE, false), nullptr);
  }
  EXPECT_EQ(files_test::ReadHost(Host("secret.txt")), "secret");
  // A ".." that stays inside the device is still allowed.
  EXPECT_EQ(ReadUrl("base:lang/any/../any/ok.txt"), "ok");
}

// A call remembers where its paths lead only while it runs: a folder turned
// into a link out of the device between two opens is refused by the second.
TEST_F(FileSystem, EachCallLooksAgainWhereAPathLeads) {
  Put("base/d/x.txt", "inside");
  // The same name exists behind the later link, so the second read fails because it is refused,
  // not because nothing is there.
  Put("outside/x.txt", "outside");
  EXPECT_EQ(ReadUrl("base:d/x.txt"), "inside");
  EXPECT_TRUE(Fs()->Exists("base:d/x.txt"));
  std::filesystem::remove_all(Host("base/d"));
  ASSERT_EQ(symlink(Host("outside").c_str(), Host("base/d").c_str()), 0);
  EXPECT_EQ(ReadUrl("base:d/x.txt"), "<none>");
  EXPECT_FALSE(Fs()->Exists("base:d/x.txt"));
}

TEST_F(FileSystem, AWriteIntoAFolderThatCannotBeWrittenFails) {
  Put("base/afile", "x");
  EXPECT_FALSE(WriteUrl("base:afile/x.txt", "data"));
  // Root passes over permission bits, so the read-only folder proves nothing when the tests run as
  // root.
  if (geteuid() != 0) {
    std::filesystem::create_directories(Host("base/ro"));
    std::filesystem::permissions(
        Host("base/ro"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(WriteUrl("base:ro/x.txt", "data"));
    // Write permission comes back before TearDown, as deleting entries from a folder needs it.
    std::filesystem::permissions(Host("base/ro"), std::filesystem::perms::owner_all);
  }
}

TEST_F(FileSystem, ListingsFollowTheMappingAfterTheDevicesOwnEntries) {
  Put("base/d/a.txt", "1");
  Put("base/lang/de/d/b.txt", "2");
  std::vector<std::string> names;
  BLFSFind* find = Fs()->FindFirst("base:d/*.txt");
  ASSERT_NE(find, nullptr);
  // FindFirst already stands on the first match, hence the loop that tests at its end. It answers
  // null when nothing matches, so the pointer is checked before GetName.
  do names.push_back(find->GetName().GetText());
  while (Fs()->FindNext(find));
  // Asking again after the end stays false; only FindClose ends the search.
  EXPECT_FALSE(Fs()->FindNext(find));
  Fs()->FindClose(find);
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt"}));
}

// A mapping's prefix matches a path in any case, as device and file names
// do; every operation that follows mappings finds the mapped file.
TEST_F(FileSystem, AMappingsPrefixMatchesWithoutRegardToCase) {
  // The rest of the path is carried over behind the new prefix: base:Textures/wall.txt becomes
  // lang:old/wall.txt, found in base/lang/de/old.
  ASSERT_TRUE(Fs()->AddMapping("base:Textures/", "lang:old/"));
  Put("base/lang/de/old/wall.txt", "old wall");
  Put("base/lang/de/old/floor.txt", "old floor");
  for (const char* url :
       {"base:Textures/wall.txt", "base:TEXTURES/wall.txt", "base:textures/WALL.TXT"}) {
    SCOPED_TRACE(url);
    EXPECT_TRUE(Fs()->Exists(url));
    EXPECT_EQ(ReadUrl(url), "old wall");
  }
  // One letter short of the prefix, so the mapping must not apply.
  EXPECT_FALSE(Fs()->Exists("base:Texture/wall.txt"));

  std::vector<std::string> names;
  BLFSFind* find = Fs()->FindFirst("base:tEXTURES/*.txt");
  ASSERT_NE(find, nullptr);
  do names.push_back(find->GetName().GetText());
  while (Fs()->FindNext(find));
  Fs()->FindClose(find);
  // wall.txt was created first, yet floor.txt is expected first: the order goes by name, not by
  // creation.
  EXPECT_EQ(names, (std::vector<std::string>{"floor.txt", "wall.txt"}));

  // Delete follows a mapping to the file behind it, unlike the fallback from mod to base, which it
  // doesn't follow.
  EXPECT_TRUE(Fs()->Delete("base:TEXTURES/floor.txt"));
  EXPECT_FALSE(std::filesystem::exists(Host("base/lang/de/old/floor.txt")));
}

TEST_F(FileSystem, SaveDeviceWritesBelowTheSaveFolder) {
  // Constructing a device registers it. As a local it is gone when the test body ends, before
  // TearDown destroys the file system.
  BLFSDeviceSave save;
  std::filesystem::create_directories(Host("save"));
  ASSERT_TRUE(WriteUrl("save:game.sav", "state"));
  EXPECT_EQ(files_test::ReadHost(Host("save/game.sav")), "state");
  EXPECT_TRUE(Fs()->Exists("save:game.sav"));
  EXPECT_TRUE(Fs()->Delete("save:game.sav"));
  EXPECT_FALSE(Fs()->Exists("save:game.sav"));
}

TEST_F(FileSystem, ASecondDeviceOfTheSameNameIsRefused) {
  // The clash shows in the constructor, as a printed line, and the name keeps its first device.
  BLFSDeviceBase second;
  EXPECT_EQ(Lines(), std::vector<std::string>{
                         "?BLFileSystem::RegisterDevice(\"base\"): device already registered"});
  EXPECT_EQ(Fs()->GetDevice("base"), base_.get());
}

// Adds the mod device after the base SetUp, which resets the settings and would otherwise wipe the
// chosen modification. TearDown drops the device first, while the file system still exists.
class ModDevice : public FilesTree {
 protected:
  void SetUp() override {
    FilesTree::SetUp();
    mod_ = std::make_unique<BLFSDeviceMod>();
    BLGetFileSettings().mod = "m";
  }
  void TearDown() override {
    mod_.reset();
    FilesTree::TearDown();
  }
  std::unique_ptr<BLFSDeviceMod> mod_;
};

TEST_F(ModDevice, ReadsFallBackToBaseAndWritesStayInTheMod) {
  Put("base/only.txt", "base");
  EXPECT_EQ(ReadUrl("mod:only.txt"), "base");
  // Unlike base, the mod device makes the missing folders a and b for a write.
  ASSERT_TRUE(WriteUrl("mod:a/b/c.txt", "mine"));
  EXPECT_EQ(files_test::ReadHost(Host("mods/m/a/b/c.txt")), "mine");
  EXPECT_FALSE(std::filesystem::exists(Host("base/a")));
  // Only reading falls back. Delete and TransformFilename look in the modification alone, so for a
  // file that only base holds they answer false and an empty name.
  EXPECT_FALSE(Fs()->Delete("mod:only.txt"));
  EXPECT_TRUE(std::filesystem::exists(Host("base/only.txt")));
  EXPECT_EQ(Fs()->TransformFilename("mod:only.txt").Length(), 0);
  // Without a chosen modification, only base is searched, and that folder never got the file.
  BLGetFileSettings().mod = "";
  EXPECT_EQ(ReadUrl("mod:a/b/c.txt"), "<none>");
}

// A finished temporary takes its target's place in the modification's own
// folder, whether the target is new, only in the base (which reads fall
// back to) or already in the modification; the base keeps what it held.
TEST_F(ModDevice, AReplacedFileStandsInTheModWhereItsTemporaryWasWritten) {
  const struct {
    const char* why;
    const char* baseHolds;
    const char* modHolds;
  } cases[] = {{"a new file", nullptr, nullptr},
               {"a file only the base holds", "base", nullptr},
               {"a file the modification holds", "base", "old"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Both folders are cleared so that a file left by the previous case can't pass for this one's.
    std::filesystem::remove_all(Host("base/Maps"));
    std::filesystem::remove_all(Host("mods/m/Maps"));
    if (c.baseHolds != nullptr) Put("base/Maps/a.txm", c.baseHolds);
    if (c.modHolds != nullptr) Put("mods/m/Maps/a.txm", c.modHolds);
    ASSERT_TRUE(WriteUrl("mod:Maps/a.txm.tmp", "new"));
    EXPECT_TRUE(Fs()->Replace("mod:Maps/a.txm.tmp", "mod:Maps/a.txm"));
    EXPECT_EQ(files_test::ReadHost(Host("mods/m/Maps/a.txm")), "new");
    EXPECT_FALSE(std::filesystem::exists(Host("mods/m/Maps/a.txm.tmp")));
    EXPECT_EQ(std::filesystem::exists(Host("base/Maps/a.txm")), c.baseHolds != nullptr);
    if (c.baseHolds != nullptr)
      EXPECT_EQ(files_test::ReadHost(Host("base/Maps/a.txm")), c.baseHolds);
  }
}

TEST_F(ModDevice, AMergedListingNamesEachFileOnceModFirst) {
  Put("base/s/both.xml", "b");
  Put("base/s/base.xml", "b");
  // Differs from the base file only in case, so the two count as one file and the mod's spelling
  // is listed. Four planted files give three names.
  Put("mods/m/s/BOTH.xml", "m");
  Put("mods/m/s/mod.xml", "m");
  std::vector<std::string> names;
  BLFSFind* find = Fs()->FindFirst("mod:s/*.xml");
  ASSERT_NE(find, nullptr);
  do names.push_back(find->GetName().GetText());
  while (Fs()->FindNext(find));
  Fs()->FindClose(find);
  EXPECT_EQ(names, (std::vector<std::string>{"BOTH.xml", "mod.xml", "base.xml"}));
}

// A merged folder of 16,000 mod files and 16,000 base files, half of them
// the same names in another case: each name is listed once, every one of the
// mod's before the base's own.
TEST_F(ModDevice, ALargeMergedListingNamesEachFileOnceModFirst) {
  constexpr int kPerFolder = 16000, kShared = 8000;
  std::filesystem::create_directories(Host("mods/m/s"));
  std::filesystem::create_directories(Host("base/s"));
  auto name = [](const char* format, int i) {
    char text[16];
    std::snprintf(text, sizeof text, format, i);
    return std::string(text);
  };
  for (int i = 0; i < kPerFolder; ++i) {
    // The mod gets numbers 0 to 15999 and base gets 8000 to 23999, so 8000 to 15999 exist in both,
    // in different case.
    for (const std::string& file : {"mods/m/s/" + name("F%05d.XML", i),
                                    "base/s/" + name("f%05d.xml", i + kPerFolder - kShared)}) {
      const int fd = ::open(Host(file).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      ::close(fd);
    }
  }
  std::vector<std::string> names;
  BLFSFind* find = Fs()->FindFirst("mod:s/*.xml");
  ASSERT_NE(find, nullptr);
  do names.push_back(find->GetName().GetText());
  while (Fs()->FindNext(find));
  Fs()->FindClose(find);

  // 2 * 16000 - 8000 = 24000 distinct names.
  const int numNames = 2 * kPerFolder - kShared;
  ASSERT_EQ(names.size(), static_cast<size_t>(numNames));
  std::vector<bool> listed(numNames, false);
  for (size_t at = 0; at < names.size(); ++at) {
    // The first 16000 places must belong to the mod, the remaining 8000 to base.
    const bool fromMod = at < static_cast<size_t>(kPerFolder);
    SCOPED_TRACE(names[at]);
    // One letter, five digits and a four-character extension. Checked before the digits are cut
    // out and parsed.
    ASSERT_EQ(names[at].size(), 10u);
    const int i = std::stoi(names[at].substr(1, 5));
    // Rebuilding the name from its number compares every character, including the case that tells
    // the two folders apart.
    ASSERT_EQ(names[at], name(fromMod ? "F%05d.XML" : "f%05d.xml", i));
    // A base name below 16000 would be one that the mod already covers.
    ASSERT_TRUE(fromMod ? i < kPerFolder : i >= kPerFolder);
    ASSERT_FALSE(listed[i]);
    listed[i] = true;
  }
}

}  // namespace
}  // namespace file_system_test
