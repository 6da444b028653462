// Archives found along paths of the virtual file system, on the drive "T:"
// whose root is a scratch folder (ZipTestSettings.cpp).
#include "ostbase71/filesys/VFileSystemManager.h"
#include "ostbase71/filesys/zip/VZipScramble.h"

#include "ostbase71_test/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using ziptest::MakeZip;
using ziptest::Pattern;
using ziptest::ReadAll;

namespace {

class ZipThroughManager : public testing::Test {
 protected:
  void SetUp() override {
    root_ = ziptest::DriveTFolder();
    ASSERT_FALSE(root_.empty());
    std::filesystem::remove_all(root_ + "/data");
    std::filesystem::create_directories(root_ + "/data");
    Write(
        "data/pack.zip",
        MakeZip({{"textures/", ""}, {"textures/wall.dds", Pattern(100)}, {"readme.txt", "hello"}}));
    const std::string inner = MakeZip({{"a.txt", "inside the inner archive"}});
    Write("data/outer.zip", MakeZip({{"docs/", ""}, {"docs/inner.zip", inner}}));
    ASSERT_EQ(VFileSystemManager::Init("T:\\"), 1);
  }
  void TearDown() override {
    VFileSystemManager::DeInit();
    std::filesystem::remove_all(root_ + "/data");
  }
  void Write(const std::string& rel, const std::string& bytes) {
    std::ofstream(root_ + "/" + rel, std::ios::binary) << bytes;
  }
  std::string ReadPath(const char* path) {
    VFile* f = VFileSystemManager::OpenFile(path, VFILE_READ);
    if (!f) return "<not opened>";
    std::string s = ReadAll(f);
    VFileSystemManager::CloseFile(f);
    return s;
  }

  std::string root_;
};

TEST_F(ZipThroughManager, PathRunsIntoArchiveWithCaseAndSeparatorsOfItsOwn) {
  EXPECT_EQ(ReadPath("\\data\\pack.zip\\Textures\\Wall.dds"), Pattern(100));
  EXPECT_EQ(VFileSystemManager::GetOpenedDirsCtr(), 1);
  EXPECT_EQ(ReadPath("/data/pack.zip/README.TXT"), "hello");
  EXPECT_EQ(VFileSystemManager::GetOpenedDirsCtr(), 1);  // the mounted archive is reused
  EXPECT_EQ(VFileSystemManager::OpenFile("\\data\\pack.zip\\textures\\missing.dds", VFILE_READ),
            nullptr);
  EXPECT_EQ(VFileSystemManager::GetLastError(), VFS_ERR_CANNOT_OPEN);
}

TEST_F(ZipThroughManager, MemberOfAZipInsideAZipReads) {
  EXPECT_EQ(ReadPath("\\data\\outer.zip\\docs\\inner.zip\\a.txt"), "inside the inner archive");
  EXPECT_EQ(VFileSystemManager::GetOpenedDirsCtr(), 2);
  // Two members of the inner archive at once: the inner archive is opened a
  // second time through the outer one.
  VFile* a = VFileSystemManager::OpenFile("\\data\\outer.zip\\docs\\inner.zip\\a.txt", VFILE_READ);
  VFile* b = VFileSystemManager::OpenFile("\\data\\outer.zip\\docs\\inner.zip\\A.TXT", VFILE_READ);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(ReadAll(b), "inside the inner archive");
  EXPECT_EQ(ReadAll(a), "inside the inner archive");
  VFileSystemManager::CloseFile(a);
  VFileSystemManager::CloseFile(b);
}

TEST_F(ZipThroughManager, SearchListsMembersInsideArchivesAndNestedArchives) {
  struct Case {
    const char* pattern;
    const char* names;  // in archive order; null: nothing matches
  };
  const Case cases[] = {
      {"\\data\\pack.zip\\textures\\*.dds", "wall.dds"},
      {"\\data\\pack.zip\\*.txt", "readme.txt"},
      {"\\data\\outer.zip\\docs\\*.zip", "inner.zip"},
      {"\\data\\outer.zip\\docs\\inner.zip\\*.txt", "a.txt"},
      {"\\data\\outer.zip\\docs\\inner.zip\\*", "a.txt"},
      {"\\data\\pack.zip\\textures\\*.bmp", nullptr},
      {"\\data\\outer.zip\\docs\\inner.zip\\*.bmp", nullptr},
      {"\\data\\pack.zip\\nothere\\*.dds", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    VFileFindData* found = VFileSystemManager::FindFirst(c.pattern);
    if (!c.names) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    std::string names = found->m_szName;
    while (VFileSystemManager::FindNext(found)) names += std::string(",") + found->m_szName;
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(VFileSystemManager::FindNext(found), 0);
    EXPECT_EQ(VFileSystemManager::FindClose(found), 1);
  }
  // The three archives were mounted on the way; the searches keep nothing open.
  EXPECT_EQ(VFileSystemManager::GetOpenedDirsCtr(), 3);
  EXPECT_EQ(VFileSystemManager::DeInit(), 1);
}

TEST_F(ZipThroughManager, ChDirEntersTheArchive) {
  ASSERT_EQ(VFileSystemManager::ChDir("\\data\\pack.zip"), 1);
  EXPECT_STREQ(VFileSystemManager::GetDir(), "\\data\\pack.zip");
  EXPECT_EQ(ReadPath("textures\\wall.dds"), Pattern(100));
  EXPECT_EQ(VFileSystemManager::ChDir("\\data\\pack.zip\\nothere"), 0);
}

TEST_F(ZipThroughManager, IdleMountedArchiveCanBeRemoved) {
  VFile* f = VFileSystemManager::OpenFile("\\data\\pack.zip\\readme.txt", VFILE_READ);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(VFileSystemManager::RmDir("\\data\\pack.zip"), 0);  // a member is open
  EXPECT_EQ(VFileSystemManager::GetLastError(), VFS_ERR_NOT_EMPTY);
  VFileSystemManager::CloseFile(f);

  // The drive still counts the archive's own file, open for the pooled handle;
  // the archive counts no open member.
  EXPECT_EQ(VFileSystemManager::GetOpenedFilesCtr(), 1);
  EXPECT_EQ(VFileSystemManager::RmDir("\\data\\pack.zip"), 1);
  EXPECT_EQ(VFileSystemManager::GetOpenedDirsCtr(), 0);
  EXPECT_FALSE(std::filesystem::exists(root_ + "/data/pack.zip"));
}

TEST_F(ZipThroughManager, ShutDownWithIdleArchiveReportsNoOpenFiles) {
  EXPECT_EQ(ReadPath("\\data\\pack.zip\\readme.txt"), "hello");
  EXPECT_EQ(VFileSystemManager::DeInit(), 1);
}

// An open member counts as an open file at shut-down; pooled handles, and the
// archive files that an idle nested archive keeps open in its outer one, do
// not. The shut-down closes open members all the same; their owners still
// close and delete them afterwards.
TEST_F(ZipThroughManager, ShutDownReportsOpenMembersOfMountedArchives) {
  struct Case {
    const char* path;
    bool leftOpen;
    int result;
  };
  const Case cases[] = {
      {"\\data\\pack.zip\\readme.txt", true, 0},
      {"\\data\\outer.zip\\docs\\inner.zip\\a.txt", true, 0},
      {"\\data\\outer.zip\\docs\\inner.zip\\a.txt", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << (c.leftOpen ? " left open" : " closed"));
    VFile* f = VFileSystemManager::OpenFile(c.path, VFILE_READ);
    ASSERT_NE(f, nullptr);
    if (!c.leftOpen) VFileSystemManager::CloseFile(f);
    EXPECT_EQ(VFileSystemManager::DeInit(), c.result);
    if (c.leftOpen) {
      EXPECT_EQ(f->IsOpen(), 0);
      VFileSystemManager::CloseFile(f);
    }
    ASSERT_EQ(VFileSystemManager::Init("T:\\"), 1);
  }
}

TEST_F(ZipThroughManager, TruncatedArchiveDoesNotMount) {
  const std::string good = MakeZip({{"a.txt", Pattern(500)}});
  Write("data/bad.zip", good.substr(0, good.size() - 10));
  EXPECT_EQ(VFileSystemManager::OpenFile("\\data\\bad.zip\\a.txt", VFILE_READ), nullptr);
  EXPECT_EQ(VFileSystemManager::GetOpenedDirsCtr(), 0);
  EXPECT_EQ(VFileSystemManager::GetOpenedFilesCtr(), 0);  // its file was closed again
}

TEST_F(ZipThroughManager, ScrambledArchiveMountsUnscrambled) {
  std::string bytes = MakeZip({{"unit.txt", "from a scrambled archive"}});
  Ostbase_ScrambleZipBytes(bytes.data(), static_cast<int>(bytes.size()));
  Write("data/units.o", bytes);
  EXPECT_EQ(ReadPath("\\data\\units.o\\unit.txt"), "from a scrambled archive");
}

}  // namespace
