/*
 * Runs VVFileManager against a real folder on disk and checks which names it opens, where they
 * lead and which it refuses. A test puts host files in place with Put, opens them by virtual name
 * through the manager, and compares the bytes from ReadAll, or the host file from Host after a
 * write. A name takes one of two paths: with a device in front it goes to the file system, without
 * one it is tried behind the data directories in index order. Later tests check the streams' end
 * flag and seeking, and the reference counts of two chained managers.
 */
#include "gfx/engine/VVFileManager.h"
#include "gfx_test/BaseDataFolder.h"

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Takes the file system's printed lines from SetUp until TearDown puts null back, so they do not
// mix with the test output.
void DropLine(const char*) {}

// A device that only records the paths it is asked about.
class RecordingDevice final : public BLFSDevice {
 public:
  // Constructing the device is all it takes for names starting with "rec:" to reach it, so it has
  // to stay alive during the lookups.
  RecordingDevice() : BLFSDevice("rec") {}
  bool Exists(const char* path) override {
    // Noted before the refusal, so a failed lookup still leaves its path behind.
    asked.push_back(path);
    return false;
  }
  bool Open(BLFile*, const char* path, int, int) override {
    asked.push_back(path);
    return false;
  }
  bool Delete(const char*) override { return false; }
  void Close(BLFile*) override {}
  int Read(BLFile*, void*, int) override { return 0; }
  int Write(BLFile*, const void*, int) override { return 0; }
  int Seek(BLFile*, int, int) override { return 0; }
  bool Resolve(const char*, BLString*) override { return false; }
  int GetStorageFlags(const char*, int, int) override { return 0; }
  const char* GetRealPath(const char*) override { return ""; }
  // Paths from Exists and Open in call order; the same path may appear more than once.
  std::vector<std::string> asked;
};

// A program folder with "base" over it and the game's manager on top.
class StreamManager : public testing::Test {
 protected:
  void SetUp() override {
    BLSetFilePrint(DropLine);
    ASSERT_NO_FATAL_FAILURE(folder_.Make("gfx_vvfile"));
    root_ = folder_.Root();
    manager_ = new VVFileManager(nullptr);
    // The fixture's own reference, given back by Release in TearDown.
    manager_->AddRef();
  }
  void TearDown() override {
    // Reverse of SetUp: the manager goes while its folder still exists, and the print callback is
    // reset last so that lines printed on the way are still dropped.
    manager_->Release();
    folder_.Remove();
    BLSetFilePrint(nullptr);
  }

  // Writes a host file below the root, making missing folders first. The stream is a temporary,
  // closed at the end of the statement, so the bytes are on disk before the manager looks for
  // them.
  void Put(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = root_ + "/" + relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Reads the file directly from the host, past the manager. A missing file gives an empty string,
  // so a match with non-empty text also proves that the file exists.
  std::string Host(const std::string& relative) const {
    std::ifstream in(root_ + "/" + relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // The whole stream, "<none>" when the name does not open.
  std::string ReadAll(const char* name) {
    IVFileInStream* in = manager_->Open(name);
    if (!in) return "<none>";
    std::string bytes(static_cast<size_t>(in->GetSize()), '\0');
    // Cut to the count Read returned, so a short read shows as a shorter text instead of being
    // padded with zeros.
    bytes.resize(static_cast<size_t>(in->Read(bytes.data(), static_cast<int>(bytes.size()))));
    in->Close();
    return bytes;
  }

  gfx_test::BaseDataFolder folder_;
  std::string root_;
  VVFileManager* manager_ = nullptr;
};

TEST_F(StreamManager, ATaggedNameOpensTheVirtualPathAfterTheTag) {
  Put("base/foo.txt", "hello");
  EXPECT_STREQ(manager_->GetName(), "VVFileManager");
  EXPECT_EQ(ReadAll("@x:base:foo.txt"), "hello");
  EXPECT_EQ(ReadAll("base:foo.txt"), "hello");
  EXPECT_EQ(manager_->Exists("@model:base:foo.txt"), 1);
  IVFileInStream* in = manager_->Open("@x:base:foo.txt");
  ASSERT_NE(in, nullptr);
  // The stream reports the name without its tag.
  EXPECT_STREQ(in->GetFileName(), "base:foo.txt");
  in->Close();
}

TEST_F(StreamManager, RelativeNamesGoThroughTheDataDirectoriesOnly) {
  Put("base/basedata/tex.dds", "texels");
  // No data directory: neither found nor created.
  EXPECT_EQ(ReadAll("tex.dds"), "<none>");
  EXPECT_EQ(manager_->Exists("tex.dds"), 0);
  EXPECT_EQ(manager_->Create("new.dds"), nullptr);

  // Index 3 is used while 0 to 2 stay unset: the count below is of directories that are set, not
  // the highest index plus one.
  ASSERT_TRUE(manager_->SetDataDirectory(3, "base:basedata\\"));
  EXPECT_EQ(manager_->GetNumDataDirectories(), 1);
  EXPECT_EQ(ReadAll("tex.dds"), "texels");
  EXPECT_EQ(manager_->Exists("tex.dds"), 1);

  // The first directory in index order that has the file gives it.
  Put("base/tex.dds", "top");
  // Index 5 comes after 3, so basedata still wins; the same directory at index 0 comes before it
  // and gives "top".
  ASSERT_TRUE(manager_->SetDataDirectory(5, "base:"));
  EXPECT_EQ(ReadAll("tex.dds"), "texels");
  ASSERT_TRUE(manager_->SetDataDirectory(0, "base:"));
  EXPECT_EQ(ReadAll("tex.dds"), "top");

  IVFileOutStream* out = manager_->Create("made.txt");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->Write("abc", 3), 3);
  EXPECT_FALSE(out->m_bWriteFailed);
  out->Close();
  // Read only after Close, when the written bytes have reached the disk.
  EXPECT_EQ(Host("base/made.txt"), "abc");
}

TEST_F(StreamManager, ADriveLetterNameIsSearchedInTheDataDirectories) {
  RecordingDevice rec;
  ASSERT_TRUE(manager_->SetDataDirectory(0, "rec:data\\"));
  EXPECT_EQ(manager_->Open("c:tex.dds"), nullptr);
  EXPECT_EQ(manager_->Exists("c:tex.dds"), 0);
  // The loop below would pass on an empty list, so at least one lookup must have reached the
  // device.
  ASSERT_FALSE(rec.asked.empty());
  // The device name is gone, the backslash has become a slash, and "c:tex.dds" is appended whole:
  // "c" was not taken for a device.
  for (const std::string& path : rec.asked) EXPECT_EQ(path, "data/c:tex.dds");
}

TEST_F(StreamManager, NoNameReachesHostPaths) {
  // Lies beside the base folder, not in it, so a name that opens it has left the virtual file
  // system.
  Put("outside.txt", "secret");
  const std::string host = root_ + "/outside.txt";
  ASSERT_TRUE(manager_->SetDataDirectory(0, "base:"));
  const std::vector<std::string> names = {
      "local:" + host,        // the default device would open the host file
      "@x:local:" + host,     // also behind a tag
      "nodevice:" + host,     // an unknown device would fall back to it
      "base:../outside.txt",  // the base device stays inside its folder
      "../outside.txt",       // and so do relative names behind a directory
      host,                   // an absolute name is relative: behind "base:"
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadAll(name.c_str()), "<none>");
    EXPECT_EQ(manager_->Exists(name.c_str()), 0);
    // Create is tried as well because it could overwrite the file; the last line of the test
    // checks that its text is unchanged.
    EXPECT_EQ(manager_->Create(name.c_str()), nullptr);
  }
  // A data directory on the default device is never used.
  ASSERT_TRUE(manager_->SetDataDirectory(0, ("local:" + root_ + "/").c_str()));
  ASSERT_TRUE(manager_->SetDataDirectory(1, ""));
  // Setting such directories succeeds; they are passed over at the lookup, even though outside.txt
  // does lie in the first one.
  EXPECT_EQ(ReadAll("outside.txt"), "<none>");
  EXPECT_EQ(manager_->Create("written.txt"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(root_ + "/written.txt"));
  EXPECT_EQ(Host("outside.txt"), "secret");
}

TEST_F(StreamManager, DataDirectoryIndexesOutsideZeroToSevenAreRefused) {
  // The neighbours of the valid range on both sides, and one far beyond it.
  for (int index : {-1, 8, 100}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(manager_->SetDataDirectory(index, "base:"));
    EXPECT_STREQ(manager_->GetDataDirectory(index), "");
  }
  EXPECT_EQ(manager_->GetNumDataDirectories(), 0);
  EXPECT_TRUE(manager_->SetDataDirectory(7, "base:"));
  EXPECT_STREQ(manager_->GetDataDirectory(7), "base:");
  EXPECT_EQ(manager_->GetNumDataDirectories(), 1);
}

TEST_F(StreamManager, OnlyAReadThatReachesTheEndSetsTheEndOfFileFlag) {
  Put("base/ten.bin", "0123456789");
  IVFileInStream* in = manager_->Open("base:ten.bin");
  ASSERT_NE(in, nullptr);
  EXPECT_FALSE(in->m_bEOF);
  char buffer[16];
  EXPECT_EQ(in->Read(buffer, 4), 4);
  EXPECT_FALSE(in->m_bEOF);
  // 4 + 6 = 10, the file's size: ending exactly there sets the flag, without a further read that
  // returns nothing.
  EXPECT_EQ(in->Read(buffer, 6), 6);  // exactly to the end
  EXPECT_TRUE(in->m_bEOF);
  EXPECT_EQ(in->SetPos(0, 0), 1);
  // Asks for 16 and gets the 10 bytes there are.
  EXPECT_EQ(in->Read(buffer, 16), 10);  // beyond the end
  EXPECT_TRUE(in->m_bEOF);
  in->Close();
}

TEST_F(StreamManager, TheEnginesOriginCodesAreSwappedForTheFileSystem) {
  // Codes 1 and 2 change places; others pass through unchanged, even 5, which is no origin used
  // here.
  EXPECT_EQ(VVFileManager::ToFileSystemOrigin(0), 0);
  EXPECT_EQ(VVFileManager::ToFileSystemOrigin(1), 2);
  EXPECT_EQ(VVFileManager::ToFileSystemOrigin(2), 1);
  EXPECT_EQ(VVFileManager::ToFileSystemOrigin(5), 5);

  Put("base/ten.bin", "0123456789");
  IVFileInStream* in = manager_->Open("base:ten.bin");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->SetPos(3, 0), 1);
  EXPECT_EQ(in->GetPos(), 3);
  EXPECT_EQ(in->SetPos(2, 1), 1);  // from the current position
  EXPECT_EQ(in->GetPos(), 5);
  // 10 - 4 = 6, and the digit at offset 6 is '6'. Without the swap this seek would count from
  // position 5 and the one before it from the end.
  EXPECT_EQ(in->SetPos(-4, 2), 1);  // from the end
  EXPECT_EQ(in->GetPos(), 6);
  char c = 0;
  EXPECT_EQ(in->Read(&c, 1), 1);
  EXPECT_EQ(c, '6');
  // A seek to the start succeeds too (the engine's readers test the result).
  EXPECT_EQ(in->SetPos(0, 0), 1);
  EXPECT_EQ(in->GetPos(), 0);
  EXPECT_EQ(in->GetSize(), 10);
  in->Close();
}

TEST_F(StreamManager, ThePreviousManagerIsKeptCountedUntilTheManagerGoes) {
  auto* previous = new VVFileManager(nullptr);
  previous->AddRef();
  auto* over = new VVFileManager(previous);
  over->AddRef();
  // One reference is the test's, the other is held by the manager on top.
  EXPECT_EQ(previous->GetRefCount(), 2);
  EXPECT_EQ(over->GetPrevious(), previous);
  over->Release();
  EXPECT_EQ(previous->GetRefCount(), 1);
  previous->Release();
}

}  // namespace
