#include "ostbase71/filesys/zip/VZipFileStreamManager.h"
#include "ostbase71/filesys/zip/VZipScramble.h"

#include "filesys/zip/ZipTestSupport.h"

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

  ScratchDir dir_;
  VZipFileStreamManager zip_;
};

}  // namespace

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
  EXPECT_EQ(b->Read(&c, 1), 1);
  EXPECT_EQ(ReadAll(a), "hello");
  EXPECT_EQ(ReadAll(b), Pattern(100).substr(1));
  a->Close();
  b->Close();
}

TEST_F(ZipStreams, SetPosFromTheEndCountsBackAndEarlierTargetsRestart) {
  IVFileInStream* in = zip_.Open("textures\\wall.dds");
  ASSERT_NE(in, nullptr);
  const std::string data = Pattern(100);
  char buf[100];
  char c;

  EXPECT_EQ(in->SetPos(10, 2), 1);  // the offset counts back from the end
  EXPECT_EQ(in->GetPos(), 90);
  EXPECT_EQ(in->Read(&c, 1), 1);
  EXPECT_EQ(c, data[90]);

  ASSERT_EQ(in->SetPos(0, 0), 1);
  ASSERT_EQ(in->Read(buf, 50), 50);
  EXPECT_EQ(in->SetPos(5, 0), 1);  // behind the position: the member restarts
  EXPECT_EQ(in->GetPos(), 5);
  EXPECT_EQ(in->Read(&c, 1), 1);
  EXPECT_EQ(c, data[5]);

  EXPECT_EQ(in->SetPos(4, 1), 1);
  EXPECT_EQ(in->GetPos(), 10);
  EXPECT_EQ(in->SetPos(-20, 0), 1);  // a negative target stays at 0
  EXPECT_EQ(in->GetPos(), 0);

  EXPECT_EQ(in->SetPos(0, 2), 1);  // exactly the end
  EXPECT_TRUE(in->m_bEOF);
  EXPECT_EQ(in->SetPos(200, 0), 0);  // past the end: a short skip fails
  EXPECT_TRUE(in->m_bEOF);
  EXPECT_EQ(in->GetPos(), 100);
  EXPECT_EQ(in->SetPos(0, 7), 0);  // no such origin
  in->Close();
}

TEST(ZipStreamArchive, DamagedArchiveDoesNotLoad) {
  ScratchDir dir;
  const std::string good = MakeZip({{"a.txt", Pattern(300)}});
  dir.Write("half.zip", good.substr(0, good.size() / 2));
  dir.Write("junk.zip", std::string(64, '\x50'));
  for (const char* name : {"half.zip", "junk.zip", "missing.zip"}) {
    SCOPED_TRACE(name);
    VZipFileStreamManager zip;
    EXPECT_FALSE(zip.SetDataDirectory(0, dir.Win(name).c_str()));
    EXPECT_EQ(zip.Exists("a.txt"), 0);
    EXPECT_EQ(zip.Open("a.txt"), nullptr);
  }
}

TEST(ZipStreamArchive, ArchiveCutShortAtAnyPointOfItsEndDoesNotLoad) {
  ScratchDir dir;
  const std::string good = MakeZip({{"a.txt", Pattern(300)}});
  for (size_t cut = 1; cut <= 40; ++cut) {
    SCOPED_TRACE(testing::Message() << cut << " bytes cut");
    dir.Write("cut.zip", good.substr(0, good.size() - cut));
    VZipFileStreamManager zip;
    EXPECT_FALSE(zip.SetDataDirectory(0, dir.Win("cut.zip").c_str()));
    EXPECT_EQ(zip.Open("a.txt"), nullptr);
  }
}

TEST(ZipStreamArchive, CorruptMemberReadsZeroNotNegative) {
  std::string bytes = MakeZip({{"bad.bin", Pattern(3000)}, {"good.txt", "fine"}});
  size_t at = ziptest::DataOffset(bytes, "bad.bin");
  ASSERT_NE(at, std::string::npos);
  for (size_t i = 0; i < 8; ++i) bytes[at + i] = '\xFF';  // a reserved deflate block type
  ScratchDir dir;
  dir.Write("c.zip", bytes);
  VZipFileStreamManager zip;
  ASSERT_TRUE(zip.SetDataDirectory(0, dir.Win("c.zip").c_str()));
  IVFileInStream* in = zip.Open("bad.bin");
  ASSERT_NE(in, nullptr);
  char buf[512];
  EXPECT_EQ(in->Read(buf, sizeof(buf)), 0);
  EXPECT_TRUE(in->m_bEOF);  // loops that read until the end stop
  EXPECT_EQ(in->Read(buf, sizeof(buf)), 0);
  EXPECT_EQ(in->SetPos(100, 0), 0);
  in->Close();
  in = zip.Open("good.txt");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(ReadAll(in), "fine");
  in->Close();
}

TEST(ZipStreamArchive, ScrambledArchiveWrittenWithTheConfiguredKeyReadsBack) {
  ASSERT_EQ(Ostbase_GetZipScrambleKey(), ziptest::kConfiguredScrambleKey);
  const std::string plain = MakeZip({{"units/", ""}, {"units/truck.txt", Pattern(700, 9)}});
  std::string scrambled = plain;
  Ostbase_ScrambleZipBytes(scrambled.data(), static_cast<int>(scrambled.size()));
  ASSERT_NE(scrambled, plain);
  std::string twice = scrambled;
  Ostbase_ScrambleZipBytes(twice.data(), static_cast<int>(twice.size()));
  EXPECT_EQ(twice, plain);

  ScratchDir dir;
  dir.Write("units.o", scrambled);
  dir.Write("UNITS2.O", scrambled);
  dir.Write("plain.o", plain);
  for (const char* name : {"units.o", "UNITS2.O"}) {
    SCOPED_TRACE(name);
    VZipFileStreamManager zip;
    ASSERT_TRUE(zip.SetDataDirectory(0, dir.Win(name).c_str()));
    IVFileInStream* in = zip.Open("units\\truck.txt");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(ReadAll(in), Pattern(700, 9));
    in->Close();
  }
  // An unscrambled archive under the scrambled extension does not load.
  VZipFileStreamManager zip;
  EXPECT_FALSE(zip.SetDataDirectory(0, dir.Win("plain.o").c_str()));

  // Bytes scrambled with another key do not load either.
  std::string otherKey = plain;
  for (char& b : otherKey) b = static_cast<char>(b ^ 0x5A);
  dir.Write("other.o", otherKey);
  EXPECT_FALSE(zip.SetDataDirectory(0, dir.Win("other.o").c_str()));
}
