/*
 * Checks the zip stream manager directly: how it names members, which data directories it takes,
 * and how its streams read and seek. Before each test the fixture writes a small archive to a
 * scratch folder and loads it as data directory 0. The tests open members as streams and close
 * each one themselves while the manager is still alive.
 */
#include "ostbase71/filesys/zip/VZipFileStreamManager.h"

#include "ostbase71_test/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using ziptest::MakeZip;
using ziptest::Pattern;
using ziptest::ReadAll;
using ziptest::ScratchDir;

namespace {

class ZipStreams : public testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("pack.zip", MakeZip({
                               {"Textures/", ""},
                               {"Textures/Wall.dds", Pattern(100)},
                               {"readme.txt", "hello", false},
                               {"\x94l.txt", "oil"},  // code page 437 'ö'
                           }));
    ASSERT_TRUE(zip_.SetDataDirectory(0, dir_.Win("pack.zip").c_str()));
  }

  // Declared before zip_, so destroyed after it: the folder outlives the manager that loaded the
  // archive from it.
  ScratchDir dir_;
  VZipFileStreamManager zip_;
};

TEST_F(ZipStreams, MembersAreListedWithBackslashesAndFoundIgnoringCase) {
  EXPECT_STREQ(zip_.GetName(), "VZipFileStreamManager");
  EXPECT_STREQ(zip_.GetDataDirectory(0), dir_.Win("pack.zip").c_str());
  EXPECT_EQ(zip_.Exists("textures\\wall.dds"), 1);
  EXPECT_EQ(zip_.Exists("TEXTURES\\WALL.DDS"), 1);
  EXPECT_EQ(zip_.Exists("textures/wall.dds"), 0);  // the requested name is not converted
  EXPECT_EQ(zip_.Exists("\xF6l.txt"), 1);          // listed in Windows-1252
  EXPECT_EQ(zip_.Open("textures/wall.dds"), nullptr);
  EXPECT_EQ(zip_.Open("missing.txt"), nullptr);

  IVFileInStream* in = zip_.Open("textures\\wall.dds");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->GetRefCount(), 0);
  // The stream reports the name as the archive lists it, not in the case it was asked for.
  EXPECT_STREQ(in->GetFileName(), "Textures\\Wall.dds");
  EXPECT_EQ(in->GetSize(), 100);
  EXPECT_EQ(ReadAll(in), Pattern(100));
  EXPECT_TRUE(in->m_bEOF);
  in->Close();
}

TEST_F(ZipStreams, OnlyDataDirectoryZeroAndNoOutput) {
  EXPECT_EQ(zip_.GetNumDataDirectories(), 1);
  EXPECT_FALSE(zip_.SetDataDirectory(1, "x.zip"));
  EXPECT_EQ(zip_.GetDataDirectory(1), nullptr);
  EXPECT_EQ(zip_.Exists("readme.txt"), 1);  // index 1 changed nothing
  EXPECT_EQ(zip_.Create("readme.txt", 0), nullptr);
}

TEST_F(ZipStreams, EveryStreamReadsOnItsOwnHandle) {
  IVFileInStream* a = zip_.Open("readme.txt");
  IVFileInStream* b = zip_.Open("Textures\\Wall.dds");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  char c;
  // b moves first so that a shared position would show: reading all of a must leave b at byte 1,
  // with 99 bytes to go.
  EXPECT_EQ(b->Read(&c, 1), 1);
  EXPECT_EQ(ReadAll(a), "hello");
  EXPECT_EQ(ReadAll(b), Pattern(100).substr(1));
  a->Close();
  b->Close();
}

TEST_F(ZipStreams, SetPosRefusesAnUnknownOrigin) {
  IVFileInStream* in = zip_.Open("textures\\wall.dds");
  ASSERT_NE(in, nullptr);
  // Starts from 30 so that a refused move to offset 0 can be told from one carried out.
  ASSERT_EQ(in->SetPos(30, 0), 1);
  EXPECT_EQ(in->SetPos(0, 7), 0);
  EXPECT_EQ(in->GetPos(), 30);
  in->Close();
}

}  // namespace
