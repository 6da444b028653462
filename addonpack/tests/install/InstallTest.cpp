/*
 * Builds mod packages byte by byte in memory, installs them into a scratch folder and checks the
 * result, the messages and the tree left on disk. A package is a header, a directory of folder
 * records and then the compressed chunks. A file's data offset is known only after the directory
 * is written, so the tests write 0, remember the place with Pos and patch it before adding the
 * chunk. Install runs the installer on game/Mods, while RecordingUi keeps the messages and
 * supplies the answer to questions. Refused packages are mostly compared with kOnlyModsFolder, so
 * even a partly written mod counts as an error.
 */
#include "addonpack/Installer.h"
#include "platform/Settings.h"
#include "addonpack_test/InstallerTestSupport.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace addonpack {
namespace {

using addonpack_test::OneFilePackage;
using addonpack_test::PackageBytes;
using addonpack_test::RecordingUi;
using addonpack_test::TreeBelow;
using test_support::ScratchDir;

// The full listing of a scratch folder after an install that left nothing behind: just the folders
// the test made itself. One leftover file or empty mod folder breaks the comparison.
const std::vector<std::string> kOnlyModsFolder = {"game", "game/Mods"};

// The source gets a pointer into bytes and a length. Callers may pass a temporary, since it lives
// until the whole call has returned.
InstallResult Install(const std::string& bytes, const ScratchDir& dir, RecordingUi& ui,
                      const InstallLimits& limits = InstallLimits()) {
  MemoryPackageSource source(bytes.data(), bytes.size());
  return InstallPackage(source, dir.Host("game/Mods"), ui, limits);
}

// Places a name where a package can hold one.
enum class Place { Root, SubFolder, File };

// A folder record is its name, the number of sub-folders with their names, then the number of
// files with their entries; the records of the sub-folders follow. The SubFolder case therefore
// writes name twice, in the parent's list and at the head of its own record. Were the two
// different, the package would be refused as corrupted and the name rule would go untested.
std::string PackageWithName(Place place, const std::string& name) {
  PackageBytes p;
  switch (place) {
    case Place::Root:
      p.Header().Name(name).U32(0).U32(0).U32(0);
      break;
    case Place::SubFolder:
      p.Header().Name("Mod").U32(1).Name(name).U32(0).Name(name).U32(0).U32(0).U32(0);
      break;
    case Place::File:
      return OneFilePackage("Mod", name, "payload").bytes;
  }
  return p.bytes;
}

TEST(InstallPackage, NamesThatAreNotOnePlainComponentAreRefused) {
  // Each name is tried in all three places, 11 x 3 = 33 installs, each in a fresh scratch folder.
  // The name with a NUL inside needs its length of 3, or it would shrink to the valid name "a".
  const std::string names[] = {"../x", "..",       ".",   "a/b",
                               "a\\b", "c:",       "C:x", std::string("a\0b", 3),
                               "",     "bell\x07", "/abs"};
  for (const std::string& name : names) {
    for (Place place : {Place::Root, Place::SubFolder, Place::File}) {
      SCOPED_TRACE(testing::Message() << "name '" << name << "' place " << static_cast<int>(place));
      ScratchDir dir;
      dir.MakeDirs("game/Mods");
      RecordingUi ui;
      EXPECT_EQ(Install(PackageWithName(place, name), dir, ui), InstallResult::Failed);
      EXPECT_FALSE(ui.shown.empty());
      EXPECT_EQ(TreeBelow(dir.Host()), kOnlyModsFolder);
    }
  }
}

TEST(InstallPackage, DuplicateNamesInOneFolderAreRefused) {
  PackageBytes twoFiles;
  // The two names differ only in case, which is enough to make them duplicates. Both entries are
  // patched to the same chunk as well, yet the message expected is the one about names, not the
  // one about corruption.
  twoFiles.Header().Name("Mod").U32(0).U32(2).Name("x.txt");
  size_t first = twoFiles.Pos();
  twoFiles.U32(0).U32(1).Name("X.TXT");
  size_t second = twoFiles.Pos();
  twoFiles.U32(0).U32(1).U32(0);
  twoFiles.PatchU32(first, static_cast<uint32_t>(twoFiles.Pos()));
  twoFiles.PatchU32(second, static_cast<uint32_t>(twoFiles.Pos()));
  twoFiles.Chunk("1");

  PackageBytes folderAndFile;
  // A sub-folder "Maps" and a file "maps" share one set of names. The file entry stands in the
  // record of "Mod", ahead of the sub-folder's own record, so the patch position is taken in the
  // middle of the directory.
  folderAndFile.Header().Name("Mod").U32(1).Name("Maps").U32(1).Name("maps");
  size_t at = folderAndFile.Pos();
  folderAndFile.U32(0).U32(1).Name("Maps").U32(0).U32(0).U32(0);
  folderAndFile.PatchU32(at, static_cast<uint32_t>(folderAndFile.Pos()));
  folderAndFile.Chunk("1");

  for (const PackageBytes* p : {&twoFiles, &folderAndFile}) {
    ScratchDir dir;
    dir.MakeDirs("game/Mods");
    RecordingUi ui;
    EXPECT_EQ(Install(p->bytes, dir, ui), InstallResult::Failed);
    EXPECT_TRUE(ui.ShowedContaining("name that is not allowed"));
    EXPECT_EQ(TreeBelow(dir.Host()), kOnlyModsFolder);
  }
}

TEST(InstallPackage, DamagedChunksFailAsCorruptedAndLeaveNoModFolder) {
  const std::string content = "the file's content";
  struct Case {
    const char* what;
    std::string bytes;
    // Whether the decompression message must appear besides the one about corruption. It is
    // compared for equality, so false demands that it is absent.
    bool zlibMessage;
  };
  std::vector<Case> cases;
  {
    PackageBytes p = OneFilePackage("Mod", "a.txt", content);
    // Takes 3 bytes off the end of the compressed data; the chunk's two sizes stay whole and
    // promise more than is there.
    p.bytes.resize(p.bytes.size() - 3);
    cases.push_back({"cut inside the chunk data", p.bytes, false});
  }
  {
    PackageBytes p = OneFilePackage("Mod", "a.txt", content);
    // A chunk starts with two 4-byte numbers, the compressed size and the raw size. Removing the
    // data and 4 bytes more leaves the first number and cuts off the second.
    p.bytes.resize(p.bytes.size() - PackageBytes::Compress(content).size() - 4);
    cases.push_back({"cut inside the chunk header", p.bytes, false});
  }
  {
    // The record says 5 bytes; the chunk holds more.
    PackageBytes p;
    // The content is 18 bytes long against the 5 recorded, so writing the chunk out whole would
    // exceed the file's size.
    p.Header().Name("Mod").U32(0).U32(1).Name("a.txt");
    size_t at = p.Pos();
    p.U32(0).U32(5).U32(0);
    p.PatchU32(at, static_cast<uint32_t>(p.Pos()));
    p.Chunk(content);
    cases.push_back({"chunk overruns the file size", p.bytes, false});
  }
  {
    // 65536 bytes recorded, only the first chunk present.
    PackageBytes p;
    p.Header().Name("Mod").U32(0).U32(1).Name("big.bin");
    size_t at = p.Pos();
    // 65536 is 65535 + 1: one full chunk and a second one with a single byte, which the package
    // lacks.
    p.U32(0).U32(65536).U32(0);
    p.PatchU32(at, static_cast<uint32_t>(p.Pos()));
    p.Chunk(std::string(65535, 'z'));
    cases.push_back({"second chunk missing", p.bytes, false});
  }
  {
    PackageBytes p;
    p.Header().Name("Mod").U32(0).U32(1).Name("a.txt");
    size_t at = p.Pos();
    p.U32(0).U32(10).U32(0);
    p.PatchU32(at, static_cast<uint32_t>(p.Pos()));
    // Only the two chunk numbers are written, with no data behind them. A reader that accepted the
    // zero size would gain nothing while 10 bytes are still due.
    p.U32(0).U32(10);
    cases.push_back({"compressed size 0 while bytes are expected", p.bytes, false});
  }
  {
    PackageBytes p;
    p.Header().Name("Mod").U32(0).U32(1).Name("a.txt");
    size_t at = p.Pos();
    p.U32(0).U32(10).U32(0);
    p.PatchU32(at, static_cast<uint32_t>(p.Pos()));
    // One byte over the limit, with all 73729 bytes present and a raw size that fits the record.
    // The compressed size is thus the one thing that can be refused before decompressing.
    p.U32(73729).U32(10).Raw(std::string(73729, 'x'));
    cases.push_back({"compressed size above 73728", p.bytes, true});
  }
  {
    PackageBytes p;
    p.Header().Name("Mod").U32(0).U32(1).Name("a.txt");
    size_t at = p.Pos();
    p.U32(0).U32(70000).U32(0);
    p.PatchU32(at, static_cast<uint32_t>(p.Pos()));
    // The stream is valid and its 70000 bytes agree with the record, so nothing but the raw size
    // limit stands against it.
    std::string packed = PackageBytes::Compress(std::string(70000, 'q'));
    p.U32(static_cast<uint32_t>(packed.size())).U32(70000).Raw(packed);
    cases.push_back({"raw size above 65535", p.bytes, true});
  }
  {
    PackageBytes p;
    p.Header().Name("Mod").U32(0).U32(1).Name("a.txt");
    size_t at = p.Pos();
    p.U32(0).U32(4).U32(0);
    p.PatchU32(at, static_cast<uint32_t>(p.Pos()));
    // Both sizes are plausible and all 6 bytes are there, so the error can come only from zlib.
    p.U32(6).U32(4).Raw("notzlb");
    cases.push_back({"data that is no zlib stream", p.bytes, true});
  }
  {
    // The chunk claims more raw bytes than its stream holds.
    PackageBytes p;
    p.Header().Name("Mod").U32(0).U32(1).Name("a.txt");
    size_t at = p.Pos();
    p.U32(0).U32(40).U32(0);
    p.PatchU32(at, static_cast<uint32_t>(p.Pos()));
    std::string packed = PackageBytes::Compress(content);
    // The record and the chunk agree on 40 bytes, but the stream yields 18. The shortfall shows
    // only after decompression.
    p.U32(static_cast<uint32_t>(packed.size())).U32(40).Raw(packed);
    cases.push_back({"raw size larger than the stream", p.bytes, true});
  }
  {
    PackageBytes p = OneFilePackage("Mod", "a.txt", content);
    // The name takes 5 letters and a NUL, so the offset field starts 6 bytes after the place where
    // "a.txt" is found.
    p.PatchU32(p.bytes.find("a.txt") + 6, static_cast<uint32_t>(p.bytes.size() + 100));
    cases.push_back({"data offset beyond the end", p.bytes, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.MakeDirs("game/Mods");
    RecordingUi ui;
    EXPECT_EQ(Install(c.bytes, dir, ui), InstallResult::Failed);
    EXPECT_TRUE(ui.Showed("The mod package is corrupted", "Fatal Error"));
    // The titles differ in the case of one letter, "Fatal Error" here above and "Fatal error" for
    // the decompression message.
    EXPECT_EQ(ui.Showed("Error while decompressing data", "Fatal error"), c.zlibMessage);
    EXPECT_EQ(TreeBelow(dir.Host()), kOnlyModsFolder);
  }
}

// A file of a crafted package: its data begin at chunk firstChunk.
struct FileAt {
  // An index into the chunks, not a byte offset; PackageOverChunks turns it into one. It is not
  // checked, so it has to be below the number of chunks.
  int firstChunk;
  // The size recorded for the file. It may exceed the first chunk, in which case the file runs on
  // into the chunks that follow.
  uint32_t size;
};

// A package whose root "Mod" holds one file "f<i>.bin" per entry of files,
// with the chunks after the end mark in the order given.
std::string PackageOverChunks(const std::vector<std::string>& chunks,
                              const std::vector<FileAt>& files) {
  PackageBytes p;
  p.Header().Name("Mod").U32(0).U32(static_cast<uint32_t>(files.size()));
  // The places of the offset fields, by file index. They are filled with 0 for now because no
  // chunk has a position yet.
  std::vector<size_t> offsetAt;
  for (size_t i = 0; i < files.size(); ++i) {
    p.Name("f" + std::to_string(i) + ".bin");
    offsetAt.push_back(p.Pos());
    p.U32(0).U32(files[i].size);
  }
  p.U32(0);
  // The start of every chunk, by chunk index, taken before the chunk is added and so pointing at
  // its size numbers.
  std::vector<uint32_t> chunkAt;
  for (const std::string& chunk : chunks) {
    chunkAt.push_back(static_cast<uint32_t>(p.Pos()));
    p.Chunk(chunk);
  }
  // Joins the two tables. With files {{2, 6}, {1, 0}, {0, 5}} the entry of f0.bin receives the
  // start of chunk 2 and that of f2.bin the start of chunk 0.
  for (size_t i = 0; i < files.size(); ++i) p.PatchU32(offsetAt[i], chunkAt[files[i].firstChunk]);
  return p.bytes;
}

// Every file of a package has chunks of its own. Files that share data would
// each be written out in full from the same bytes (2000 entries on one chunk
// of 65535 bytes made 131 MB from 38 KB), so such a package is damaged and
// refused before anything is extracted.
TEST(InstallPackage, FilesWhoseDataOverlapAreRefusedBeforeAnythingIsWritten) {
  const std::string full(65535, 'z');
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    std::vector<FileAt> files;
  };
  // An empty file owns a chunk too, so two of them on one chunk collide although no content is
  // shared. In the third case the first file needs 65535 + 1 bytes and so covers chunks 0 and 1,
  // and the second file starts inside that range.
  const Case cases[] = {
      {"two files on one chunk", {"shared"}, {{0, 6}, {0, 6}}},
      {"two empty files on one chunk", {""}, {{0, 0}, {0, 0}}},
      {"a file on the second chunk of another", {full, "b"}, {{0, 65536}, {1, 1}}},
      {"2000 files on one full chunk", {full}, std::vector<FileAt>(2000, FileAt{0, 65535})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.MakeDirs("game/Mods");
    RecordingUi ui;
    EXPECT_EQ(Install(PackageOverChunks(c.chunks, c.files), dir, ui), InstallResult::Failed);
    EXPECT_TRUE(ui.Showed("The mod package is corrupted", "Fatal Error"));
    EXPECT_EQ(ui.numWaits, 0);  // extraction never began
    EXPECT_EQ(TreeBelow(dir.Host()), kOnlyModsFolder);
  }
  // Data that only touch, in another order than the files, are no overlap.
  ScratchDir dir;
  dir.MakeDirs("game/Mods");
  RecordingUi ui;
  // The files use the chunks in reverse order. The middle file is empty, and its chunk lies
  // directly against both neighbours.
  EXPECT_EQ(Install(PackageOverChunks({"first", "", "second"}, {{2, 6}, {1, 0}, {0, 5}}), dir, ui),
            InstallResult::Installed);
  EXPECT_EQ(dir.Read("game/Mods/Mod/f0.bin"), "second");
  EXPECT_EQ(dir.Read("game/Mods/Mod/f1.bin"), "");
  EXPECT_EQ(dir.Read("game/Mods/Mod/f2.bin"), "first");
}

TEST(InstallPackage, DirectoryThatEndsEarlyIsCorruptedNotHalfInstalled) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases;
  {
    // Two listed sub-folders, the second one's record missing.
    PackageBytes p;
    // "Mod" announces A and B, but the bytes end after the record of A.
    p.Header().Name("Mod").U32(2).Name("A").Name("B").U32(0);
    p.Name("A").U32(0).U32(0);
    cases.push_back({"sub-folder record missing", p.bytes});
  }
  {
    PackageBytes p;
    // The parent lists "A", so the next record has to carry that name; a different one means the
    // directory is out of step.
    p.Header().Name("Mod").U32(1).Name("A").U32(0).Name("Other").U32(0).U32(0);
    cases.push_back({"sub-folder record names another folder", p.bytes});
  }
  {
    PackageBytes p;
    // The count is the largest a 32-bit number can hold and no entry follows it. It has to be
    // refused as a count, not taken at its word.
    p.Header().Name("Mod").U32(0).U32(0xFFFFFFFFu);
    cases.push_back({"file count beyond the bytes left", p.bytes});
  }
  {
    PackageBytes p;
    // The length is one above the limit and all of its bytes are present, so the failure is not
    // one of missing data.
    p.Header().Name("Mod").U32(0).U32(1).U32(261).Raw(std::string(261, 'n'));
    cases.push_back({"name longer than 260 bytes", p.bytes});
  }
  {
    PackageBytes p;
    // All three bytes covered by the length are letters, so the name is never ended.
    p.Header().Name("Mod").U32(0).U32(1).U32(3).Raw("abc").U32(0).U32(0);
    cases.push_back({"name without its NUL", p.bytes});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.MakeDirs("game/Mods");
    RecordingUi ui;
    EXPECT_EQ(Install(c.bytes, dir, ui), InstallResult::Failed);
    EXPECT_TRUE(ui.Showed("The mod package is corrupted", "Fatal Error"));
    EXPECT_EQ(TreeBelow(dir.Host()), kOnlyModsFolder);
  }
}

TEST(InstallPackage, MissingRootNameFailsWithoutMessage) {
  // Nothing at all after the header, a name length of 0, and a length of 1 with no byte behind it.
  // These fail silently, unlike the empty name in NamesThatAreNotOnePlainComponentAreRefused,
  // which is written as a full name and does bring a message.
  for (const std::string& tail :
       {std::string(), std::string(4, '\0'), std::string("\x01\x00\x00\x00", 4)}) {
    ScratchDir dir;
    dir.MakeDirs("game/Mods");
    PackageBytes p;
    p.Header().Raw(tail);
    RecordingUi ui;
    EXPECT_EQ(Install(p.bytes, dir, ui), InstallResult::Failed);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(TreeBelow(dir.Host()), kOnlyModsFolder);
  }
}

TEST(InstallPackage, ExistingModOfTheSameNameIsNeverTouched) {
  // The package is called "fleet", so both spellings match only if case is ignored. The tree check
  // also shows that no second folder "fleet" appears beside the existing one, as a case-sensitive
  // file system would allow.
  for (const char* existing : {"Fleet", "FLEET"}) {
    SCOPED_TRACE(existing);
    ScratchDir dir;
    dir.Write(std::string("game/Mods/") + existing + "/a.txt", "installed");
    RecordingUi ui;
    EXPECT_EQ(Install(OneFilePackage("fleet", "a.txt", "new").bytes, dir, ui),
              InstallResult::Failed);
    EXPECT_TRUE(ui.Showed(
        "There appears to be a modification with the same name installed. Can't install "
        "modification.\n\nRemove or rename the existent modification folder in order to install "
        "this modification package.",
        "Error"));
    EXPECT_EQ(dir.Read(std::string("game/Mods/") + existing + "/a.txt"), "installed");
    EXPECT_EQ(TreeBelow(dir.Host("game")),
              (std::vector<std::string>{"Mods", std::string("Mods/") + existing,
                                        std::string("Mods/") + existing + "/a.txt"}));
  }
}

TEST(InstallPackage, LimitsStopAPackageBeforeAnythingIsWritten) {
  // Two nested sub-folders, Mod/a/b, and no files. The directory stops after the last record with
  // no end mark, and the package is still expected to install at the end of this test.
  PackageBytes deep;
  deep.Header().Name("Mod").U32(1).Name("a").U32(0);
  deep.Name("a").U32(1).Name("b").U32(0);
  deep.Name("b").U32(0).U32(0);
  struct Case {
    const char* what;
    std::string bytes;
    InstallLimits limits;
  };
  // Each of the three sets lowers a single limit and keeps the defaults elsewhere, so a refusal
  // can be traced to that limit: 11 bytes against 10, two sub-folders against 1 entry, and b two
  // levels below Mod against a depth of 1.
  InstallLimits small;
  small.maxTotalBytes = 10;
  InstallLimits fewEntries;
  fewEntries.maxEntries = 1;
  InstallLimits shallow;
  shallow.maxDepth = 1;
  const Case cases[] = {
      {"total size", OneFilePackage("Mod", "a.txt", std::string(11, 'x')).bytes, small},
      {"entries", deep.bytes, fewEntries},
      {"depth", deep.bytes, shallow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.MakeDirs("game/Mods");
    RecordingUi ui;
    EXPECT_EQ(Install(c.bytes, dir, ui, c.limits), InstallResult::Failed);
    EXPECT_TRUE(ui.ShowedContaining("larger than this installer allows"));
    EXPECT_EQ(TreeBelow(dir.Host()), kOnlyModsFolder);
  }
  // Within the limits the same packages install.
  ScratchDir dir;
  dir.MakeDirs("game/Mods");
  RecordingUi ui;
  EXPECT_EQ(Install(deep.bytes, dir, ui), InstallResult::Installed);
  EXPECT_TRUE(dir.Exists("game/Mods/Mod/a/b"));
}

TEST(InstallPackage, LimitsComeFromTheSettings) {
  platform::SetSetting("addonpack.max_total_bytes", "1000");
  platform::SetSetting("addonpack.max_entries", "7");
  // Far above the hard maximum, so the value read back is the maximum itself: settings can lower
  // the depth but not lift it past that.
  platform::SetSetting("addonpack.max_depth", "100000");
  InstallLimits limits = InstallLimits::FromSettings();
  // Settings outlast a test, so they are reset at once. The checks that follow use the values
  // already held in limits.
  platform::ResetSettings();
  EXPECT_EQ(limits.maxTotalBytes, 1000u);
  EXPECT_EQ(limits.maxEntries, 7u);
  EXPECT_EQ(limits.maxDepth, InstallLimits::kHardMaxDepth);
  InstallLimits defaults = InstallLimits::FromSettings();
  EXPECT_EQ(defaults.maxEntries, InstallLimits().maxEntries);
}

TEST(InstallPackage, ProgramCodeNeedsAConfirmation) {
  PackageBytes p;
  p.Header()
      .Name("Scripted")
      .U32(1)
      .Name("Scripts")
      .U32(0)
      .Name("Scripts")
      .U32(0)
      .U32(1)
      .Name("startup");
  size_t at = p.Pos();
  p.U32(0).U32(4).U32(0);
  p.PatchU32(at, static_cast<uint32_t>(p.Pos()));
  p.Chunk("code");
  // The same bytes are installed once for each answer. A "no" gives Declined, which callers can
  // tell from Failed, and leaves nothing on disk.
  for (bool yes : {false, true}) {
    ScratchDir dir;
    dir.MakeDirs("game/Mods");
    RecordingUi ui;
    ui.answerYes = yes;
    EXPECT_EQ(Install(p.bytes, dir, ui), yes ? InstallResult::Installed : InstallResult::Declined);
    // An assertion that ends the test, because the next lines read shown[0]. It also rules out a
    // second question or a further message.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("contains program code"), std::string::npos);
    EXPECT_EQ(ui.shown[0].buttons, platform::MessageBoxButtons::YesNo);
    EXPECT_EQ(dir.Exists("game/Mods/Scripted/Scripts/startup"), yes);
    if (!yes) {
      EXPECT_EQ(TreeBelow(dir.Host()), kOnlyModsFolder);
    }
  }
}

TEST(InstallPackage, MissingModsFolderIsCreated) {
  ScratchDir dir;
  // Only the game folder exists here; Mods has to come from the installer.
  dir.MakeDirs("game");
  RecordingUi ui;
  EXPECT_EQ(Install(OneFilePackage("M", "f", "x").bytes, dir, ui), InstallResult::Installed);
  EXPECT_EQ(dir.Read("game/Mods/M/f"), "x");
}

TEST(InstallPackageFile, QuotedPathIsOpenedWithoutItsQuotes) {
  ScratchDir dir;
  dir.MakeDirs("game/Mods");
  dir.Write("with blank.txmod", OneFilePackage("Q", "f", "x").bytes);
  RecordingUi ui;
  // The path contains a blank and is wrapped in double quotes, which are no part of the file name
  // and must be removed before opening.
  EXPECT_EQ(InstallPackageFile("\"" + dir.Host("with blank.txmod") + "\"", dir.Host("game/Mods"),
                               ui, InstallLimits()),
            InstallResult::Installed);
  // The same ui is used again. Its record holds the messages of both calls, and the check below
  // looks for the one this call adds.
  EXPECT_EQ(
      InstallPackageFile(dir.Host("missing.txmod"), dir.Host("game/Mods"), ui, InstallLimits()),
      InstallResult::Failed);
  EXPECT_TRUE(ui.Showed("Could not open source file. Aborting.", "Fatal Error"));
}

}  // namespace
}  // namespace addonpack
