#include "ostbase71/streams/IVFileStream.h"
#include "ostbase71/filesys/VDiskFileStreamManager.h"

#include "platform_test/ReadAll.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

using test_support::ReadAll;
using test_support::ScratchDir;

// A manager that reports its own deletion, to watch the slot's reference.
class CountingManager : public IVFileStreamManager {
 public:
  explicit CountingManager(bool* deleted) : deleted_(deleted) {}
  ~CountingManager() override { *deleted_ = true; }
  const char* GetName() override { return "CountingManager"; }
  IVFileInStream* Open(const char*) override { return nullptr; }
  IVFileOutStream* Create(const char*, int) override { return nullptr; }
  int Exists(const char*) override { return 0; }
  int GetNumDataDirectories() override { return 0; }
  bool SetDataDirectory(int, const char*) override { return false; }
  const char* GetDataDirectory(int) override { return nullptr; }

 private:
  bool* deleted_;
};

}  // namespace

TEST(CurrentStreamManager, DefaultsToOneDiskManagerWithoutDataDirectory) {
  Ostbase_SetFileStreamManager(nullptr);
  IVFileStreamManager* m = Ostbase_GetFileStreamManager();
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->GetName(), "VDiskFileStreamManager");
  EXPECT_STREQ(m->GetDataDirectory(0), "");
  EXPECT_EQ(m->GetRefCount(), 1);  // the slot's reference only
  EXPECT_EQ(Ostbase_GetFileStreamManager(), m);
}

TEST(CurrentStreamManager, SlotHoldsOneReferenceAndReleasesIt) {
  bool deleted = false;
  auto* mine = new CountingManager(&deleted);
  Ostbase_SetFileStreamManager(mine);
  EXPECT_EQ(mine->GetRefCount(), 1);
  // Making the current manager current again must not delete it.
  Ostbase_SetFileStreamManager(mine);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(mine->GetRefCount(), 1);
  EXPECT_EQ(Ostbase_GetFileStreamManager(), mine);

  Ostbase_SetFileStreamManager(nullptr);
  EXPECT_TRUE(deleted);
  EXPECT_STREQ(Ostbase_GetFileStreamManager()->GetName(), "VDiskFileStreamManager");
}

TEST(CurrentStreamManager, ManagerWithOtherReferencesSurvivesReplacement) {
  bool deleted = false;
  auto* mine = new CountingManager(&deleted);
  mine->AddRef();
  Ostbase_SetFileStreamManager(mine);
  Ostbase_SetFileStreamManager(nullptr);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(mine->GetRefCount(), 1);
  mine->Release();
  EXPECT_TRUE(deleted);
}

TEST(DiskStreamManager, OnlyDataDirectoryZeroExists) {
  VDiskFileStreamManager m;
  EXPECT_EQ(m.GetNumDataDirectories(), 1);
  EXPECT_FALSE(m.SetDataDirectory(1, "x"));
  EXPECT_EQ(m.GetDataDirectory(1), nullptr);
  EXPECT_EQ(m.GetDataDirectory(-1), nullptr);
  EXPECT_TRUE(m.SetDataDirectory(0, "a/b/c"));
  EXPECT_STREQ(m.GetDataDirectory(0), "a\\b\\c");
}

TEST(DiskStreamManager, DataDirectoryIsCutTo259Characters) {
  VDiskFileStreamManager m;
  std::string longPath(400, 'd');
  EXPECT_TRUE(m.SetDataDirectory(0, longPath.c_str()));
  EXPECT_EQ(std::strlen(m.GetDataDirectory(0)), 259u);
}

TEST(DiskStreamManager, OpensNamesBelowTheDataDirectory) {
  ScratchDir dir;
  dir.Write("tex/a.dds", "abcd");
  VDiskFileStreamManager m;
  ASSERT_TRUE(m.SetDataDirectory(0, dir.Win().c_str()));
  EXPECT_EQ(m.Exists("tex\\a.dds"), 1);
  EXPECT_EQ(m.Exists("tex\\missing.dds"), 0);
  IVFileInStream* in = m.Open("tex\\a.dds");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->GetRefCount(), 0);  // streams start without references
  EXPECT_FALSE(in->m_bEOF);
  EXPECT_EQ(ReadAll(in), "abcd");
  in->Close();
  EXPECT_EQ(m.Open("tex\\missing.dds"), nullptr);
}

TEST(DiskStreamManager, EffectiveNameCombinesOnlyRelativeNames) {
  ScratchDir dir;
  ScratchDir other;
  dir.Write("tex/a.dds", "in data");
  dir.Write("x.dds", "below data");
  other.Write("x.dds", "elsewhere");
  VDiskFileStreamManager m;
  ASSERT_TRUE(m.SetDataDirectory(0, dir.Win().c_str()));
  struct Case {
    std::string name;
    std::string fileName;  // under which the stream was opened
    const char* content;
  };
  const Case cases[] = {
      {"tex\\a.dds", dir.Win("tex\\a.dds"), "in data"},
      {"tex/A.DDS", dir.Win("tex\\A.DDS"), "in data"},        // names ignore case on the host
      {other.Win("x.dds"), other.Win("x.dds"), "elsewhere"},  // absolute: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IVFileInStream* in = m.Open(c.name.c_str());
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->GetFileName(), c.fileName);
    EXPECT_EQ(ReadAll(in), c.content);
    in->Close();
  }
}

// Names from the game, its maps and mods stay below the data directory, also
// when they begin with a separator; a host path is written with its drive.
TEST(DiskStreamManager, NamesFromTheRootAreLookedUpBelowTheDataDirectory) {
  ScratchDir dir;
  ScratchDir other;
  dir.Write("x.dds", "below data");
  dir.Write("etc/passwd", "the data's own");
  other.Write("x.dds", "elsewhere");
  VDiskFileStreamManager m;
  ASSERT_TRUE(m.SetDataDirectory(0, dir.Win().c_str()));
  struct Case {
    std::string name;
    const char* content;  // null: nothing opens
  };
  const Case cases[] = {
      {"\\x.dds", "below data"},
      {"/x.dds", "below data"},
      {"\\\\x.dds", "below data"},  // not a share
      {"\\etc\\passwd", "the data's own"},
      {"/etc/passwd", "the data's own"},
      {other.Host("x.dds"), nullptr},        // a host path from the root is a name below the data
      {"\\" + other.Win("x.dds"), nullptr},  // a drive after the root names nothing
      {other.Win("x.dds"), "elsewhere"},     // the host path with its drive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IVFileInStream* in = m.Open(c.name.c_str());
    EXPECT_EQ(m.Exists(c.name.c_str()), c.content ? 1 : 0);
    if (!c.content) {
      EXPECT_EQ(in, nullptr);
      continue;
    }
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(ReadAll(in), c.content);
    in->Close();
  }

  IVFileOutStream* out = m.Create("\\made.txt", 0);
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out->GetFileName(), dir.Win("made.txt").c_str());
  EXPECT_EQ(out->Write("new", 3), 3);
  out->Close();
  EXPECT_EQ(dir.Read("made.txt"), "new");
  EXPECT_EQ(m.Create(("\\" + other.Win("w.txt")).c_str(), 0), nullptr);
  EXPECT_FALSE(other.Exists("w.txt"));

  // Without a data directory a name from the root is one in the working
  // folder, as a relative name is.
  ASSERT_NE(std::filesystem::current_path(), std::filesystem::path("/"));
  VDiskFileStreamManager plain;
  EXPECT_EQ(plain.Exists(other.Host("x.dds").c_str()), 0);
  EXPECT_EQ(plain.Exists(other.Win("x.dds").c_str()), 1);
}

// A data directory given as a host path from the root ("/tmp/...") stays
// absolute when names are joined to it.
TEST(DiskStreamManager, DataDirectoryFromTheHostsRootStaysAbsolute) {
  ScratchDir dir;
  dir.Write("tex/a.dds", "from the root");
  VDiskFileStreamManager m;
  ASSERT_TRUE(m.SetDataDirectory(0, dir.Host().c_str()));
  IVFileInStream* in = m.Open("tex\\a.dds");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->GetFileName()[0], '\\');
  EXPECT_EQ(ReadAll(in), "from the root");
  in->Close();
}

TEST(DiskInStream, ShortReadKeepsEndFlagUntilNothingIsLeft) {
  ScratchDir dir;
  dir.Write("four.bin", "1234");
  VDiskFileStreamManager m;
  m.SetDataDirectory(0, dir.Win().c_str());
  IVFileInStream* in = m.Open("four.bin");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->GetSize(), 4);
  char buf[10];
  EXPECT_EQ(in->Read(buf, 10), 4);
  EXPECT_FALSE(in->m_bEOF);
  EXPECT_EQ(in->Read(buf, 10), 0);
  EXPECT_TRUE(in->m_bEOF);
  in->Close();
}

TEST(DiskInStream, SetPosFollowsTheCRuntimeOrigins) {
  ScratchDir dir;
  dir.Write("ten.bin", "0123456789");
  VDiskFileStreamManager m;
  m.SetDataDirectory(0, dir.Win().c_str());
  IVFileInStream* in = m.Open("ten.bin");
  ASSERT_NE(in, nullptr);
  char c;
  EXPECT_EQ(in->SetPos(3, 0), 1);
  EXPECT_EQ(in->GetPos(), 3);
  EXPECT_EQ(in->SetPos(2, 1), 1);
  EXPECT_EQ(in->Read(&c, 1), 1);
  EXPECT_EQ(c, '5');
  EXPECT_EQ(in->SetPos(-2, 2), 1);  // the disk stream counts from the end like fseek
  EXPECT_EQ(in->Read(&c, 1), 1);
  EXPECT_EQ(c, '8');
  EXPECT_EQ(in->GetSize(), 10);
  EXPECT_EQ(in->GetPos(), 9);  // GetSize puts the position back
  EXPECT_EQ(in->SetPos(-1, 0), 0);
  // Origins other than 0-2 fail as fseek's do, and the position stays.
  for (int origin : {-1, 3, 7}) {
    SCOPED_TRACE(origin);
    EXPECT_EQ(in->SetPos(1, origin), 0);
    EXPECT_EQ(in->GetPos(), 9);
  }
  in->Close();
}

TEST(DiskOutStream, ZeroFlagsTruncateAndOtherFlagsAppend) {
  ScratchDir dir;
  dir.Write("log.txt", "old");
  VDiskFileStreamManager m;
  m.SetDataDirectory(0, dir.Win().c_str());

  IVFileOutStream* out = m.Create("log.txt", 1);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->Write("+more", 5), 5);
  out->Close();
  EXPECT_EQ(dir.Read("log.txt"), "old+more");

  out = m.Create("log.txt", 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->Write("new", 3), 3);
  out->Flush();
  EXPECT_EQ(dir.Read("log.txt"), "new");
  out->Close();

  // Appending to a file that does not exist yet creates it.
  out = m.Create("fresh.txt", 6);
  ASSERT_NE(out, nullptr);
  out->Write("x", 1);
  out->Close();
  EXPECT_EQ(dir.Read("fresh.txt"), "x");
}

// A full disk: the bytes a write buffers are refused only when they are
// pushed out, and Flush says so where Close could not.
TEST(DiskOutStream, FailedFlushSetsTheWriteFailedFlag) {
  ASSERT_TRUE(std::filesystem::exists("/dev/full"));
  VDiskFileStreamManager m;
  IVFileOutStream* out = m.Create("C:/dev/full", 0);
  ASSERT_NE(out, nullptr);
  EXPECT_FALSE(out->m_bWriteFailed);
  EXPECT_EQ(out->Write("abc", 3), 3);  // buffered
  EXPECT_FALSE(out->m_bWriteFailed);
  out->Flush();
  EXPECT_TRUE(out->m_bWriteFailed);
  out->Close();

  // A write larger than the buffer fails at once, and the flag says so too.
  out = m.Create("C:/dev/full", 0);
  ASSERT_NE(out, nullptr);
  const std::string big(1 << 20, 'x');
  EXPECT_EQ(out->Write(big.data(), static_cast<int>(big.size())), 0);
  EXPECT_TRUE(out->m_bWriteFailed);
  out->Close();
}

TEST(DiskOutStream, SuccessfulWritesAndFlushLeaveTheFlagClear) {
  ScratchDir dir;
  VDiskFileStreamManager m;
  m.SetDataDirectory(0, dir.Win().c_str());
  IVFileOutStream* out = m.Create("ok.txt", 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->Write("ok", 2), 2);
  out->Flush();
  EXPECT_FALSE(out->m_bWriteFailed);
  out->Close();
  EXPECT_EQ(dir.Read("ok.txt"), "ok");
}

TEST(DiskOutStream, CreateInMissingFolderFails) {
  ScratchDir dir;
  VDiskFileStreamManager m;
  m.SetDataDirectory(0, dir.Win().c_str());
  EXPECT_EQ(m.Create("no\\such\\folder\\x.txt", 0), nullptr);
}
