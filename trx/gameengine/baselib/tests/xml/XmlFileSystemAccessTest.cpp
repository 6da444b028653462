#include "files/FilesFixture.h"

#include "baselib/files/BLFSDevices.h"
#include "baselib/xml/StringTableManager.h"
#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlFileAccess.h"
#include "xml/XmlTreeDump.h"

#include "platform/Files.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using ReadResult = XmlFileAccess::ReadResult;

// The program's folder with the devices "local", "base" and "lang", and every
// document reading and writing through the file system.
class XmlFileSystem : public files_test::FilesTree {
 protected:
  void SetUp() override {
    FilesTree::SetUp();
    std::filesystem::create_directories(Host("base/Specs"));
    previous_ = XmlSetFileAccess(&XmlFileSystemAccess());
  }
  void TearDown() override {
    XmlSetFileAccess(previous_);
    mod_.reset();
    FilesTree::TearDown();
  }

  static std::string Load(const std::string& url) {
    XmlDocument document;
    if (!document.LoadFile(url.c_str()))
      return "<error " + std::to_string(document.ErrorId()) + ">";
    return xml_test::Dump(document.FirstChild());
  }
  static bool Save(const std::string& url, const char* text) {
    XmlDocument document;
    document.AppendChild(new XmlElement("a"))->AppendChild(new XmlText(text));
    return document.SaveFile(url.c_str());
  }
  // Whether the folder of the host file relative holds a temporary file.
  bool TempLeftBeside(const std::string& relative) const {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(Host(relative)).parent_path())) {
      if (entry.path().extension() == ".tmp") return true;
    }
    return false;
  }
  void ActivateMod() {
    BLGetFileSettings().mod = "demo";
    mod_ = std::make_unique<BLFSDeviceMod>();
  }

  XmlFileAccess* previous_ = nullptr;
  std::unique_ptr<BLFSDeviceMod> mod_;
};

TEST_F(XmlFileSystem, ReadsThroughDevicesAndHostPaths) {
  Put("base/Specs/x.xml", "<a>base</a>");
  Put("base/lang/de/Specs/x.xml", "<a>german</a>");
  Put("base/Specs/plain.xml", "<a>plain</a>");
  Put("base/lang/any/Specs/shared.xml", "<a>shared</a>");
  struct Case {
    std::string url;
    const char* dump;
  };
  const Case cases[] = {
      {"base:/Specs/plain.xml", "E:a{T:plain}"},   {"BASE:Specs\\plain.xml", "E:a{T:plain}"},
      {"base:/Specs/x.xml", "E:a{T:german}"},       // the language copy comes first
      {"base:/Specs/shared.xml", "E:a{T:shared}"},  // the folder all languages share
      {Host("base/Specs/x.xml"), "E:a{T:base}"},    // a host path: the default device
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(Load(c.url), c.dump);
  }
  EXPECT_TRUE(files_test::Lines().empty());
}

TEST_F(XmlFileSystem, StoredFilesAreDecoded) {
  ASSERT_TRUE(
      WriteUrl("base:/Specs/packed.xml", "<a>packed</a>", BLFSF_COMPRESSED | BLFSF_SCRAMBLED));
  ASSERT_NE(files_test::ReadHost(Host("base/Specs/packed.xml")).substr(0, 1), "<");
  EXPECT_EQ(Load("base:/Specs/packed.xml"), "E:a{T:packed}");
}

TEST_F(XmlFileSystem, MissingFileCannotBeOpened) {
  std::vector<unsigned char> bytes{1, 2};
  EXPECT_EQ(XmlFileSystemAccess().ReadFile("base:/Specs/none.xml", 100, &bytes),
            ReadResult::kCannotOpen);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(Load("base:/Specs/none.xml"), "<error 2>");
}

// The program's German string list names a modification's German table,
// which a modification need not have: the missing one fails with the list's
// own line and no error line of the file system.
TEST_F(XmlFileSystem, AMetaListsMissingTableFailsWithoutAnErrorLine) {
  Put("base/Specs/meta.xml",
      "<m><file name=\"base:Specs/gone.xml\"/><file name=\"base:Specs/s.xml\"/></m>");
  Put("base/Specs/s.xml", "<strings><string name=\"ID_A\">A</string></strings>");
  EXPECT_TRUE(XmlFileSystemAccess().Exists("base:Specs/s.xml"));
  EXPECT_FALSE(XmlFileSystemAccess().Exists("base:Specs/gone.xml"));
  StringTableManager::DestroyInstance();
  StringTableManager& strings = StringTableManager::GetInstance();
  strings.LoadMetaList("base:Specs/meta.xml");
  EXPECT_EQ(std::u16string(strings.GetString(u"ID_A")), u"A");
  StringTableManager::DestroyInstance();
  EXPECT_TRUE(files_test::Lines().empty()) << files_test::Lines().front();
}

TEST_F(XmlFileSystem, SizeLimitIsCheckedBeforeReading) {
  Put("base/Specs/ten.xml", "<a>1234</a");  // ten bytes
  std::vector<unsigned char> bytes;
  EXPECT_EQ(XmlFileSystemAccess().ReadFile("base:/Specs/ten.xml", 9, &bytes),
            ReadResult::kTooLarge);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(XmlFileSystemAccess().ReadFile("base:/Specs/ten.xml", 10, &bytes), ReadResult::kRead);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "<a>1234</a");
}

// A compressed file states its content size in its header; a damaged one
// claims more than its stream holds. The claim is near the largest document,
// and the reader must not set that much memory aside for it.
TEST_F(XmlFileSystem, ContentShorterThanItsHeaderClaimsReadsShort) {
  ASSERT_TRUE(WriteUrl("base:/Specs/short.xml", "<a>short</a>", BLFSF_COMPRESSED));
  {
    std::fstream stored(Host("base/Specs/short.xml"),
                        std::ios::in | std::ios::out | std::ios::binary);
    stored.seekp(8);
    const unsigned char claim[4] = {0x00, 0x00, 0x00, 0x3F};  // 0x3F000000 bytes
    stored.write(reinterpret_cast<const char*>(claim), 4);
  }
  std::vector<unsigned char> bytes;
  EXPECT_EQ(
      XmlFileSystemAccess().ReadFile("base:/Specs/short.xml", XmlDocument::kMaxFileBytes, &bytes),
      ReadResult::kShortRead);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "<a>short</a>");
  EXPECT_EQ(Load("base:/Specs/short.xml"), "<error 2>");
}

// The content a compressed file claims, and what its stream really holds,
// are both bounded by the reader's size limit, a setting: a claim beyond it
// is refused before a byte is read, and a stream that really holds more
// than the limit is never inflated into memory.
TEST_F(XmlFileSystem, CompressedContentIsBoundedByTheSizeSetting) {
  const std::string big = "<a>" + std::string(1 << 20, ' ') + "</a>";  // deflates to ~1 KB
  ASSERT_TRUE(WriteUrl("base:/Specs/big.xml", big, BLFSF_COMPRESSED));
  ASSERT_TRUE(WriteUrl("base:/Specs/claim.xml", "<a>claim</a>", BLFSF_COMPRESSED));
  {
    std::fstream stored(Host("base/Specs/claim.xml"),
                        std::ios::in | std::ios::out | std::ios::binary);
    stored.seekp(8);
    const unsigned char claim[4] = {0x00, 0x00, 0x00, 0x40};  // 1 GiB
    stored.write(reinterpret_cast<const char*>(claim), 4);
  }
  EXPECT_EQ(Load("base:/Specs/big.xml"), "E:a");

  platform::SetSetting(XmlDocument::kMaxFileBytesSetting, "65536");
  EXPECT_EQ(Load("base:/Specs/big.xml"), "<error 3>");
  EXPECT_EQ(Load("base:/Specs/claim.xml"), "<error 3>");
  std::vector<unsigned char> bytes;
  EXPECT_EQ(
      XmlFileSystemAccess().ReadFile("base:/Specs/claim.xml", XmlDocument::MaxFileBytes(), &bytes),
      ReadResult::kTooLarge);
  EXPECT_TRUE(bytes.empty());
  platform::SetSetting(XmlDocument::kMaxFileBytesSetting, "");
  EXPECT_EQ(XmlDocument::MaxFileBytes(), XmlDocument::kMaxFileBytes);
}

TEST_F(XmlFileSystem, SaveReplacesTheTargetThroughTheDevice) {
  std::filesystem::create_directories(Host("cfg"));
  ActivateMod();
  struct Case {
    std::string url;
    std::string host;  // relative to the program folder
    bool existing;
  };
  const Case cases[] = {
      {"base:/Specs/new.xml", "base/Specs/new.xml", false},
      {"base:/Specs/old.xml", "base/Specs/old.xml", true},
      {Host("cfg/trx.cfg"), "cfg/trx.cfg", true},
      {"mod:Specs/new.xml", "mods/demo/Specs/new.xml", false},
      {"mod:Specs/old.xml", "mods/demo/Specs/old.xml", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    if (c.existing) Put(c.host, "<a>old</a>");
    ASSERT_TRUE(Save(c.url, "new"));
    const std::string stored = files_test::ReadHost(Host(c.host));
    EXPECT_EQ(stored.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(Load(c.url), "E:a{T:new}");
    EXPECT_FALSE(TempLeftBeside(c.host));
  }
  // A mod's save stays in the mod's folder.
  EXPECT_FALSE(std::filesystem::exists(Host("base/Specs/new.xml.tmp")));
  EXPECT_EQ(files_test::ReadHost(Host("base/Specs/old.xml")).substr(0, 2), "\xFF\xFE");
}

TEST_F(XmlFileSystem, FailedSaveLeavesTheOldFile) {
  Put("base/Specs/locked.xml", "<a>old</a>");
  ASSERT_EQ(platform::SetReadOnly(Host("base/Specs/locked.xml").c_str(), true), 0);
  Put("base/Specs/blocked.xml", "<a>old</a>");
  std::filesystem::create_directories(Host("base/Specs/blocked.xml.tmp"));
  struct Case {
    const char* why;
    const char* url;
    const char* host;
  };
  const Case cases[] = {
      {"the target is read-only", "base:/Specs/locked.xml", "base/Specs/locked.xml"},
      {"a folder holds the temporary name", "base:/Specs/blocked.xml", "base/Specs/blocked.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(Save(c.url, "new"));
    EXPECT_EQ(files_test::ReadHost(Host(c.host)), "<a>old</a>");
  }
  EXPECT_FALSE(std::filesystem::exists(Host("base/Specs/locked.xml.tmp")));
  platform::SetReadOnly(Host("base/Specs/locked.xml").c_str(), false);
}

}  // namespace
