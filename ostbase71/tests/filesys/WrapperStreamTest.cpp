/*
 * Checks that the wrapper stream manager serves reads from whatever the global file system has
 * mounted, loose disk files and zip members alike. Each test starts with a scratch folder holding
 * one of each, mounted as the root, so relative names resolve there. Streams obtained from the
 * manager are then read, closed or released, and the file system's open-file counter shows what
 * stays open.
 */
#include "ostbase71/filesys/VFileSystemManager.h"
#include "ostbase71/filesys/VFileWrapperStreamManager.h"

#include "platform_test/ReadAll.h"
#include "platform_test/ScratchDir.h"
#include "ostbase71_test/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::ReadAll;
using test_support::ScratchDir;

class WrapperStreams : public testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("plain.txt", "on disk");
    dir_.Write("pack.zip", ziptest::MakeZip({{"maps/", ""}, {"maps/a.map", ziptest::Pattern(64)}}));
    // Both files are written before the mount. A fatal failure here makes gtest skip the test
    // body, but TearDown still runs.
    ASSERT_EQ(VFileSystemManager::Init(dir_.Win().c_str()), 1);
  }
  void TearDown() override { VFileSystemManager::DeInit(); }

  ScratchDir dir_;
  VFileWrapperStreamManager wrapper_;
};

TEST_F(WrapperStreams, ReadsDiskFilesAndArchiveMembersThroughTheFileSystem) {
  EXPECT_STREQ(wrapper_.GetName(), "VFileWrapperStreamManager");
  EXPECT_EQ(wrapper_.Exists("plain.txt"), 1);
  // The member is stored as "maps/a.map", so this lookup must ignore case and accept the
  // backslash.
  EXPECT_EQ(wrapper_.Exists("pack.zip\\MAPS\\A.MAP"), 1);
  EXPECT_EQ(wrapper_.Exists("missing.txt"), 0);
  EXPECT_EQ(wrapper_.Open("missing.txt"), nullptr);

  IVFileInStream* in = wrapper_.Open("plain.txt");
  ASSERT_NE(in, nullptr);
  EXPECT_STREQ(in->GetFileName(), "plain.txt");
  EXPECT_EQ(in->GetSize(), 7);
  EXPECT_EQ(ReadAll(in), "on disk");
  EXPECT_TRUE(in->m_bEOF);
  in->Close();

  in = wrapper_.Open("pack.zip\\maps\\a.map");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->GetSize(), 64);
  EXPECT_EQ(in->SetPos(4, 2), 1);  // the zip member counts back from the end
  // 64 - 4 = 60, which leaves the last four bytes for the read below.
  EXPECT_EQ(in->GetPos(), 60);
  EXPECT_EQ(ReadAll(in), ziptest::Pattern(64).substr(60));
  // 9 is no valid origin, so the seek must report failure.
  EXPECT_EQ(in->SetPos(0, 9), 0);
  in->Close();
  // Only the mounted archive's own file stays open, for its pooled handle.
  EXPECT_EQ(VFileSystemManager::GetOpenedFilesCtr(), 1);
}

TEST_F(WrapperStreams, HasNoDataDirectoriesAndWritesNothing) {
  EXPECT_EQ(wrapper_.GetNumDataDirectories(), 0);
  EXPECT_FALSE(wrapper_.SetDataDirectory(0, "x"));
  EXPECT_EQ(wrapper_.GetDataDirectory(0), nullptr);
  EXPECT_EQ(wrapper_.Create("new.txt", 0), nullptr);
}

TEST_F(WrapperStreams, DeletingAStreamWithoutCloseEndsItsFile) {
  IVFileInStream* in = wrapper_.Open("plain.txt");
  ASSERT_NE(in, nullptr);
  // Open hands the stream over with no reference counted: AddRef makes it one, Release brings it
  // back to zero.
  in->AddRef();
  in->Release();  // the last reference deletes the stream, which ends the file
  // Zero here, not one, because this test never touched the archive.
  EXPECT_EQ(VFileSystemManager::GetOpenedFilesCtr(), 0);
}

TEST_F(WrapperStreams, CanBeTheCurrentManager) {
  auto* wrapper = new VFileWrapperStreamManager();
  Ostbase_SetFileStreamManager(wrapper);
  IVFileInStream* in = Ostbase_GetFileStreamManager()->Open("pack.zip\\maps\\a.map");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(ReadAll(in), ziptest::Pattern(64));
  in->Close();
  // The current manager is global, so it is reset before later tests run.
  Ostbase_SetFileStreamManager(nullptr);
}

}  // namespace
