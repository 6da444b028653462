/*
 * Checks the package format from both ends: folders on disk are scanned into a tree and written as
 * a package, and packages are read back, installed or compared byte for byte. The tests share one
 * path: BuildPackageTree fills a PackageDir, WritePackage turns it into a file, and
 * ReadPackageTree or an install call takes it apart again. Where the writer would not produce the
 * wanted bytes, PackageBytes lays them down field by field. Each test works in its own ScratchDir,
 * and a RecordingUi collects the boxes so that their texts, or their absence, can be checked.
 */
#include "addonpack/Installer.h"
#include "addonpack/Package.h"
#include "package/PackageReader.h"
#include "addonpack_test/InstallerTestSupport.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace addonpack {
namespace {

using addonpack_test::PackageBytes;
using addonpack_test::RecordingUi;
using test_support::ScratchDir;

// Repeatable filler: a linear congruential generator modulo 2^32 with a fixed seed, so equal sizes
// give equal bytes on every run. The top byte is taken because the low bits of such a generator
// repeat after short periods. The first state is 3554416254, which gives 211 as the first byte.
std::string Pattern(size_t size) {
  std::string s(size, '\0');
  uint32_t x = 12345;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

// Looks only at the files directly in dir, not in its subfolders, and compares names with regard
// to case. The result points into dir's own entry, so dir must outlive it; null means no such
// file.
const PackageFileEntry* FindFile(const PackageDir& dir, const std::string& name) {
  for (const auto& f : dir.files) {
    if (f->name == name) return f.get();
  }
  return nullptr;
}

// The raw sizes of a file's chunks, walked from its data offset.
std::vector<uint32_t> ChunkRawSizes(const std::string& package, const PackageFileEntry& entry) {
  // Little-endian: the highest byte is taken first and shifted up, so 01 01 00 00 gives 257. at()
  // throws when a wrong offset leads outside the package, instead of reading past its end.
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(package.at(at + i));
    return v;
  };
  std::vector<uint32_t> sizes;
  size_t at = entry.dataOffset;
  uint64_t left = entry.size;
  // The test comes after the body because an empty file still has one chunk, of raw size 0. For
  // 65536 bytes the first pass takes 65535 and leaves 1, the second takes that 1. The walk ends
  // normally only when the raw sizes add up to exactly entry.size.
  do {
    uint32_t packed = u32(at), raw = u32(at + 4);
    sizes.push_back(raw);
    left -= raw;
    // The packed size does not count the two size words in front of the data, hence the extra 8.
    at += 8 + packed;
  } while (left > 0);
  return sizes;
}

// The file sizes sit on the edges of the chunk limit: nothing, exactly one full chunk, and one
// byte more. The nested folder and the empty Save folder show that the tree's shape survives as
// well.
TEST(PackageFormat, RoundTripKeepsEveryByteAndSplitsChunksAt65535) {
  ScratchDir dir;
  dir.Write("game/Mods/Fleet/empty.bin", "");
  dir.Write("game/Mods/Fleet/exact.bin", Pattern(65535));
  dir.Write("game/Mods/Fleet/over.bin", Pattern(65536));
  dir.Write("game/Mods/Fleet/Maps/deep/er/note.txt", "hello");
  dir.MakeDirs("game/Mods/Fleet/Save");
  PackageDir root;
  ASSERT_TRUE(BuildPackageTree(dir.Host("game/Mods/Fleet"), &root));
  RecordingUi ui;
  ASSERT_TRUE(WritePackage(&root, dir.Host("fleet.txmod"), ui));
  // The same folder packs to the same bytes.
  PackageDir again;
  BuildPackageTree(dir.Host("game/Mods/Fleet"), &again);
  ASSERT_TRUE(WritePackage(&again, dir.Host("again.txmod"), ui));
  std::string package = dir.Read("fleet.txmod");
  EXPECT_EQ(package, dir.Read("again.txmod"));

  MemoryPackageSource source(package.data(), package.size());
  PackageDir read;
  ASSERT_EQ(ReadPackageTree(source, &read, InstallLimits(), nullptr), ReadStatus::Ok);
  EXPECT_EQ(read.name, "Fleet");
  const PackageFileEntry* empty = FindFile(read, "empty.bin");
  const PackageFileEntry* exact = FindFile(read, "exact.bin");
  const PackageFileEntry* over = FindFile(read, "over.bin");
  // Stops here if a name is missing, since the pointers are dereferenced below.
  ASSERT_TRUE(empty && exact && over);
  EXPECT_EQ(ChunkRawSizes(package, *empty), std::vector<uint32_t>{0});
  EXPECT_EQ(ChunkRawSizes(package, *exact), std::vector<uint32_t>{65535});
  EXPECT_EQ(ChunkRawSizes(package, *over), (std::vector<uint32_t>{65535, 1}));

  dir.MakeDirs("elsewhere/Mods");
  ASSERT_EQ(
      InstallPackageFile(dir.Host("fleet.txmod"), dir.Host("elsewhere/Mods"), ui, InstallLimits()),
      InstallResult::Installed);
  // diff exits with 0 only if both trees agree, and with -r a folder present on one side alone,
  // such as the empty Save, counts as a difference.
  EXPECT_EQ(addonpack_test::RunProgram(
                {"diff", "-r", dir.Host("game/Mods/Fleet"), dir.Host("elsewhere/Mods/Fleet")}),
            0);
  // The same ui served both writes and the install, so this covers all three.
  EXPECT_TRUE(ui.shown.empty());
}

TEST(PackageFormat, EmptyModFolderIsHeaderRootRecordAndEndMark) {
  ScratchDir dir;
  dir.MakeDirs("Mods/Bare");
  PackageDir root;
  BuildPackageTree(dir.Host("Mods/Bare"), &root);
  RecordingUi ui;
  ASSERT_TRUE(WritePackage(&root, dir.Host("bare.txmod"), ui));
  PackageBytes expected;
  // Five bytes of magic, 4 of version, 4 for the name's length, 5 for "Bare" with its NUL and
  // three zero words: 30 bytes in all.
  expected.Header().Name("Bare").U32(0).U32(0).U32(0);
  EXPECT_EQ(dir.Read("bare.txmod"), expected.bytes);

  dir.MakeDirs("other/Mods");
  EXPECT_EQ(InstallPackageFile(dir.Host("bare.txmod"), dir.Host("other/Mods"), ui, InstallLimits()),
            InstallResult::Installed);
  EXPECT_EQ(addonpack_test::TreeBelow(dir.Host("other")),
            (std::vector<std::string>{"Mods", "Mods/Bare"}));
}

// Both links lead out of the mod folder, one to a file and one to a folder, so following either
// would bring foreign files into the tree.
TEST(PackageFormat, PackingSkipsSymbolicLinks) {
  ScratchDir dir;
  dir.Write("secret/key.txt", "private");
  dir.Write("Mods/Linked/real.txt", "mine");
  std::filesystem::create_symlink(dir.Host("secret/key.txt"), dir.Host("Mods/Linked/file-link"));
  std::filesystem::create_symlink(dir.Host("secret"), dir.Host("Mods/Linked/folder-link"));
  PackageDir root;
  BuildPackageTree(dir.Host("Mods/Linked"), &root);
  ASSERT_EQ(root.files.size(), 1u);
  EXPECT_EQ(root.files[0]->name, "real.txt");
  EXPECT_TRUE(root.dirs.empty());
  RecordingUi ui;
  ASSERT_TRUE(WritePackage(&root, dir.Host("linked.txmod"), ui));
  EXPECT_EQ(dir.Read("linked.txmod").find("private"), std::string::npos);
}

// One folder of 100,000 empty files, each with its own chunk; the last one
// named lastName.
std::string ManyFilesPackage(const std::string& lastName) {
  constexpr int kFiles = 100000;
  PackageBytes p;
  p.Header().Name("Mod").U32(0).U32(kFiles);
  // A chunk's offset is known only once all records are written, so each record gets a placeholder
  // whose position is kept here and filled in afterwards.
  std::vector<size_t> offsetAt;
  for (int i = 0; i < kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%06d.dat", i);
    p.Name(i + 1 < kFiles ? std::string(name) : lastName);
    offsetAt.push_back(p.Pos());
    p.U32(0).U32(0);
  }
  p.U32(0);
  // Compressed once and appended for each file, which saves 99,999 calls to zlib.
  PackageBytes emptyChunk;
  emptyChunk.Chunk("");
  for (size_t at : offsetAt) {
    // Patching overwrites four bytes in place, so Pos() still names the place where the next chunk
    // will start. The whole package is about 4 MB, well within 32-bit offsets.
    p.PatchU32(at, static_cast<uint32_t>(p.Pos()));
    p.Raw(emptyChunk.bytes);
  }
  return p.bytes;
}

// Each name of a folder is checked against the names before it without
// regard to case; 100,000 files in one folder read as quickly as a few.
TEST(PackageFormat, ManyFilesInOneFolderReadOnceEachAndACaseTwinIsRefused) {
  const std::string unique = ManyFilesPackage("last.dat");
  MemoryPackageSource source(unique.data(), unique.size());
  PackageDir read;
  ASSERT_EQ(ReadPackageTree(source, &read, InstallLimits(), nullptr), ReadStatus::Ok);
  ASSERT_EQ(read.files.size(), 100000u);
  EXPECT_EQ(read.files.front()->name, "f000000.dat");
  // The last generated name: i = 99999 takes lastName instead.
  EXPECT_EQ(read.files[99998]->name, "f099998.dat");
  EXPECT_EQ(read.files.back()->name, "last.dat");

  // Differs from the very first file only in case, so the clash is found only if the last name is
  // checked against the whole folder and not just its neighbours.
  const std::string twin = ManyFilesPackage("F000000.DAT");
  MemoryPackageSource twinSource(twin.data(), twin.size());
  EXPECT_EQ(ReadPackageTree(twinSource, &read, InstallLimits(), nullptr), ReadStatus::BadName);
}

struct VersionCase {
  uint32_t version;
  bool accepted;
};
// As signed 32-bit numbers 0x80000000 is -2147483648, below 257, while 0x7FFFFFFF is 2147483647
// and too new.
constexpr VersionCase kVersionCases[] = {
    {257, true},  {256, true},
    {0, true},    {0x80000000u, true},  // compared as a signed number: no lower bound
    {258, false}, {0x7FFFFFFFu, false},
};

TEST(PackageFormat, VersionsUpTo257AreReadAndHigherOnesAreTooNew) {
  for (const VersionCase& c : kVersionCases) {
    SCOPED_TRACE(c.version);
    ScratchDir dir;
    dir.MakeDirs("Mods");
    PackageBytes p;
    p.Header(c.version).Name("V").U32(0).U32(0).U32(0);
    MemoryPackageSource source(p.bytes.data(), p.bytes.size());
    RecordingUi ui;
    InstallResult result = InstallPackage(source, dir.Host("Mods"), ui, InstallLimits());
    EXPECT_EQ(result == InstallResult::Installed, c.accepted);
    // The box must appear exactly when the version is refused; an accepted package must not show
    // it.
    EXPECT_EQ(ui.Showed("This modification package format is newer than the latest supported "
                        "version. Please go to the Tarvex website to obtain an Tarvex program "
                        "update.",
                        "File too new"),
              !c.accepted);
    EXPECT_EQ(dir.Exists("Mods/V"), c.accepted);
  }
}

TEST(PackageFormat, MagicIsFiveBytesWithItsNul) {
  // The explicit length 5 keeps the NUL in the string. The short "TXM" runs into the version
  // field: 257 is stored as 01 01 00 00, so the first five bytes read are "TXM" and two bytes of
  // value 1.
  for (const std::string& magic :
       {std::string("TXMP\x01", 5), std::string("TXMQ\0", 5), std::string("TXM")}) {
    ScratchDir dir;
    PackageBytes p;
    p.Raw(magic).U32(257).Name("M").U32(0).U32(0).U32(0);
    MemoryPackageSource source(p.bytes.data(), p.bytes.size());
    RecordingUi ui;
    EXPECT_EQ(InstallPackage(source, dir.Host("Mods"), ui, InstallLimits()), InstallResult::Failed);
    EXPECT_TRUE(ui.Showed("This is not a valid modification package.", "Corrupt file"));
    EXPECT_FALSE(dir.Exists("Mods/M"));
  }
}

// a.txt stays readable while b.txt is gone, so the write fails on part of the mod only. The old
// package must keep its content, and no partial file may remain beside it.
TEST(PackageFormat, FailedWriteLeavesAnEarlierPackageAsItWas) {
  ScratchDir dir;
  dir.Write("Mods/Gone/a.txt", "a");
  dir.Write("Mods/Gone/b.txt", "b");
  dir.Write("out/gone.txmod", "earlier package");
  PackageDir root;
  BuildPackageTree(dir.Host("Mods/Gone"), &root);
  // The file disappears between the scan and the write.
  std::filesystem::remove(dir.Host("Mods/Gone/b.txt"));
  RecordingUi ui;
  EXPECT_FALSE(WritePackage(&root, dir.Host("out/gone.txmod"), ui));
  EXPECT_EQ(dir.Read("out/gone.txmod"), "earlier package");
  EXPECT_EQ(addonpack_test::TreeBelow(dir.Host("out")), std::vector<std::string>{"gone.txmod"});
}

TEST(PackageFormat, NamesThePackageCannotCarryRefuseThePack) {
  // Legal on the host, but the reader would refuse them or read another name.
  for (const char* name : {"a\\b", "c:", "tab\there", "\xE6\x97\xA5.txt", "bad\xFF"}) {
    SCOPED_TRACE(name);
    ScratchDir dir;
    dir.Write(std::string("Mods/Odd/") + name, "x");
    PackageDir root;
    BuildPackageTree(dir.Host("Mods/Odd"), &root);
    RecordingUi ui;
    // The scan's result is not looked at; it is the write that has to refuse, and it must leave no
    // file behind.
    EXPECT_FALSE(WritePackage(&root, dir.Host("odd.txmod"), ui));
    EXPECT_FALSE(dir.Exists("odd.txmod"));
  }
  // Two names that the game's file layer cannot tell apart.
  ScratchDir dir;
  // Needs a host file system that tells case apart; otherwise the second write would replace the
  // first file and there would be no twins.
  dir.Write("Mods/Twins/Readme.txt", "1");
  dir.Write("Mods/Twins/README.TXT", "2");
  PackageDir root;
  BuildPackageTree(dir.Host("Mods/Twins"), &root);
  RecordingUi ui;
  EXPECT_FALSE(WritePackage(&root, dir.Host("twins.txmod"), ui));
}

TEST(PackageFormat, ScriptsAreFoundByFolderOrExtension) {
  struct Case {
    const char* path;
    bool scripts;
  };
  // The first case matches by folder alone and the third by extension alone, both without regard
  // to case. The last two only have "script" in the file's base name, which does not count.
  const Case cases[] = {
      {"Scripts/startup", true},    {"scripts/game/command/go.script", true},
      {"Maps/x.SCRIPT", true},      {"Maps/script.txt", false},
      {"Audio/scripts.ogg", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ScratchDir dir;
    dir.Write(std::string("Mod/") + c.path, "x");
    PackageDir root;
    BuildPackageTree(dir.Host("Mod"), &root);
    EXPECT_EQ(PackageHoldsScripts(root), c.scripts);
  }
}

}  // namespace
}  // namespace addonpack
