// The save-game file: its header bytes, the comment, the screenshot fields,
// the refusals of damaged headers and what a failed save leaves behind.
#include "world/scene/ESaveGame.h"

#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "serializer/SerializerFixture.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using world_test::Bytes;

// Writes a fixed small record as the scene stream and checks it back.
class FakeSaveGameServices : public ESaveGameServices {
 public:
  ESaveGameTime GetLocalTime() override { return time; }
  bool GetMenuScreenshot(uint8_t* pixels) override {
    if (!haveScreenshot) return false;
    // Byte i holds i * 7 modulo 256, so byte 1 is 7 and byte 37 is 3. A shifted copy would not
    // match.
    for (int i = 0; i < kSaveGamePixelBytes; ++i) pixels[i] = static_cast<uint8_t>(i * 7);
    return true;
  }
  int64_t GetElapsedTicks() override { return ticks; }
  // An empty mission stands for no mission: the name is left untouched and the caller has to
  // supply its own text.
  bool GetMissionName(BLWString* name) override {
    if (mission.empty()) return false;
    *name = mission.c_str();
    return true;
  }
  void OpenLoadingScreen() override { ++loadingScreenOpened; }
  void ShowLoadingScreen(const BLWString& comment, const char* timeText) override {
    shownComment = comment.GetText();
    shownTime = timeText;
  }
  void CloseLoadingScreen() override { ++loadingScreenClosed; }
  // Writes 14 bytes: the integer, a four-byte length and the six letters, with no closing zero.
  // When streamWrites is off it fails before writing anything.
  bool SerializeScene(ESerializer& serializer) override {
    if (!streamWrites) return false;
    serializer.WriteInt(264);
    serializer.WriteString("stream");
    return true;
  }
  bool DeserializeScene(ESerializer& serializer) override {
    int32_t version = 0;
    char* text = nullptr;
    serializer.ReadInt(&version);
    serializer.ReadString(&text);
    // ReadString hands over an array the caller must free. Taking it here frees it whether or not
    // the comparison succeeds, and a null text is fine too.
    std::unique_ptr<char[]> owned(text);
    streamRead = version == 264 && text != nullptr && std::string(text) == "stream";
    return streamRead;
  }
  void ClearScene() override { ++cleared; }

  // Each date and time field has a different value, so two swapped fields would show up in the
  // file time and in the loading text.
  ESaveGameTime time{2001, 2, 3, 4, 5, 6, 0};
  bool haveScreenshot = true;
  int64_t ticks = 0;
  std::u16string mission;
  bool streamWrites = true;
  bool streamRead = false;
  int loadingScreenOpened = 0;
  int loadingScreenClosed = 0;
  int cleared = 0;
  std::u16string shownComment;
  std::string shownTime;
};

// Copies the bytes instead of casting the pointer, because the offsets used, such as 1 and 5, are
// not aligned for an integer. The caller must make sure that four bytes exist at that offset.
int32_t Int32At(const Bytes& bytes, size_t at) {
  int32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// Puts a recording console and the fake services in place of the global ones for each test.
// TearDown undoes this before the members are destroyed, so no global pointer is left aimed at
// them.
class SaveGameTest : public world_test::FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    previousConsole_ = BLGetConsole();
    BLSetConsole(&console_);
    ESaveGameServices::Set(&services_);
    // The option is global and some tests turn it off, so it is set at both ends to keep one test
    // from changing the next.
    tx_make_screenshot.SetBool(true);
  }
  void TearDown() override {
    tx_make_screenshot.SetBool(true);
    ESaveGameServices::Set(nullptr);
    BLSetConsole(previousConsole_);
    FileTest::TearDown();
  }

  // A file with the save game's framing around the given header block.
  void WriteFramed(const std::string& name, const Bytes& block) {
    // The framing is one zero byte and the block's size in four bytes, so a block of 9752 bytes
    // gives a file of 9757. No scene stream follows.
    Bytes bytes{0};
    world_test::Append(bytes, static_cast<int32_t>(block.size()));
    bytes.insert(bytes.end(), block.begin(), block.end());
    Write(name, bytes);
  }

  static Bytes Tga(unsigned width, unsigned height) {
    Bytes bytes = image_test::TgaHeader(width, height);
    // Blue and green together hold the pixel's index. The last pixel of a 64 by 48 image is number
    // 3071, which gives blue 255 and green 11.
    for (unsigned i = 0; i < width * height; ++i) {
      bytes.push_back(static_cast<uint8_t>(i));       // B
      bytes.push_back(static_cast<uint8_t>(i >> 8));  // G
      bytes.push_back(200);                           // R
    }
    return bytes;
  }

  test_support::RecordingConsole console_;
  BLConsole* previousConsole_ = nullptr;
  FakeSaveGameServices services_;
};

TEST_F(SaveGameTest, WritesTheFramingTheHeaderAndTheStreamAndLogsEachStep) {
  ASSERT_TRUE(SaveGame(Url("a.txs").c_str(), u"Bridge"));
  const Bytes bytes = Read("a.txs");
  // Five bytes of framing, the header, then the stream's integer, string length and six letters:
  // 9771 bytes in all.
  ASSERT_EQ(bytes.size(), 5u + 9752u + 4u + 4u + 6u);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(Int32At(bytes, 1), 9752);
  EXPECT_EQ(Int32At(bytes, 5), 1);
  uint64_t fileTime = 0;
  // The time starts four bytes into the header, directly behind the version, so the header has no
  // padding before its 64-bit field.
  std::memcpy(&fileTime, bytes.data() + 9, sizeof fileTime);
  // 2001-02-03 04:05:06 taken as it is: 981173106 s after 1970 plus the
  // FILETIME value of 1970-01-01.
  EXPECT_EQ(fileTime, 126256467060000000ull);
  // The comment starts at header offset 12 and takes two bytes per unit. The sixth letter is
  // therefore at 17 + 10 = 27, and the closing zero at 29.
  EXPECT_EQ(bytes[17], 'B');
  EXPECT_EQ(bytes[18], 0);
  EXPECT_EQ(bytes[27], 'e');
  EXPECT_EQ(bytes[29], 0);
  // The comment field takes 256 units or 512 bytes, so width, height and bytes per pixel stand at
  // 524, 528 and 532. The pixels start at 536, and 64 * 48 * 3 = 9216 of them end the header at
  // 9752.
  EXPECT_EQ(Int32At(bytes, 5 + 524), 64);
  EXPECT_EQ(Int32At(bytes, 5 + 528), 48);
  EXPECT_EQ(Int32At(bytes, 5 + 532), 3);
  EXPECT_EQ(bytes[5 + 536 + 1], 7);
  EXPECT_EQ(Int32At(bytes, 9757), 264);
  // The whole list is compared, so an extra line, a missing line or a changed order fails as well.
  EXPECT_EQ(
      std::vector<std::string>(console_.lines.begin(), console_.lines.end()),
      (std::vector<std::string>{"Serialize->Init SaveGameHeader",
                                "Serialize->Computing CreationTime", "Serialize->SettingComment",
                                "Serialize->SaveScreenshotToBuffer", "Serialize->Opening file"}));
  EXPECT_FALSE(std::filesystem::exists(Host("a.txs.tmp")));

  auto header = std::make_unique<SaveGameHeader>();
  ASSERT_TRUE(ReadSaveGameHeader(Url("a.txs").c_str(), header.get()));
  EXPECT_EQ(header->version, 1);
  EXPECT_EQ(header->creationTime, 126256467060000000ull);
  EXPECT_EQ(std::u16string(header->comment), u"Bridge");
}

TEST_F(SaveGameTest, WithoutACommentTheDefaultCommentIsStoredAfterItsOwnLogLine) {
  // The clock runs at 20 ticks a second: 425 seconds are 8500 ticks and appear as 7:05.
  services_.ticks = (7 * 60 + 5) * 20;
  ASSERT_TRUE(SaveGame(Url("a.txs").c_str(), nullptr));
  ASSERT_FALSE(console_.lines.empty());
  EXPECT_EQ(console_.lines.front(), "Serialize->GetDefaultSaveGameComment");
  // The five lines of a save with a comment, plus the one for the default comment in front of
  // them.
  EXPECT_EQ(console_.lines.size(), 6u);
  auto header = std::make_unique<SaveGameHeader>();
  ASSERT_TRUE(ReadSaveGameHeader(Url("a.txs").c_str(), header.get()));
  EXPECT_EQ(std::u16string(header->comment), u"unknown mission (7:05)");
}

// The field has 256 units and the last is kept for the closing zero, so a comment of 300 units
// loses 45. The save still succeeds.
TEST_F(SaveGameTest, ALongCommentKeepsItsFirst255UnitsAndAClosingZero) {
  const std::u16string comment(300, u'x');
  ASSERT_TRUE(SaveGame(Url("a.txs").c_str(), comment.c_str()));
  auto header = std::make_unique<SaveGameHeader>();
  ASSERT_TRUE(ReadSaveGameHeader(Url("a.txs").c_str(), header.get()));
  EXPECT_EQ(std::u16string(header->comment), std::u16string(255, u'x'));
  EXPECT_EQ(header->comment[255], 0);
}

TEST_F(SaveGameTest, DefaultCommentRoundsTheSecondsAndNamesTheMission) {
  struct Case {
    int64_t ticks;
    std::u16string mission;
    std::u16string expected;
  };
  // Rounding goes to the nearest second before minutes are split off: 8510 ticks are 425.5 s,
  // become 426 s and show as 7:06. Minutes are not carried into hours, so long missions show
  // values such as 61:59.
  const Case cases[] = {
      {(7 * 60 + 5) * 20, u"", u"unknown mission (7:05)"},
      {0, u"", u"unknown mission (0:00)"},
      {8509, u"", u"unknown mission (7:05)"},  // 425.45 s
      {8510, u"", u"unknown mission (7:06)"},  // 425.5 s rounds up
      {(61 * 60 + 59) * 20, u"Bridge fire", u"Bridge fire (61:59)"},
  };
  for (const Case& c : cases) {
    services_.ticks = c.ticks;
    services_.mission = c.mission;
    BLWString comment;
    GetDefaultSaveGameComment(&comment);
    EXPECT_EQ(std::u16string(comment.GetText()), c.expected) << c.ticks;
  }
}

TEST_F(SaveGameTest, FileTimeOfTheLocalClockGoesBothWays) {
  const ESaveGameTime time{2001, 2, 3, 4, 5, 6, 789};
  const uint64_t fileTime = SaveGameTimeToFileTime(time);
  // File time counts units of 100 nanoseconds, so the 789 milliseconds add 7890000 to the value
  // for the full second.
  EXPECT_EQ(fileTime, 126256467067890000ull);
  const ESaveGameTime back = SaveGameTimeFromFileTime(fileTime);
  EXPECT_EQ(back.year, 2001);
  EXPECT_EQ(back.month, 2);
  EXPECT_EQ(back.day, 3);
  EXPECT_EQ(back.hour, 4);
  EXPECT_EQ(back.minute, 5);
  EXPECT_EQ(back.second, 6);
  EXPECT_EQ(back.milliseconds, 789);
  // File time starts at the beginning of 1601, so that moment must give exactly zero.
  EXPECT_EQ(SaveGameTimeToFileTime(ESaveGameTime{1601, 1, 1, 0, 0, 0, 0}), 0u);
  // A leap day.
  const ESaveGameTime leap =
      SaveGameTimeFromFileTime(SaveGameTimeToFileTime(ESaveGameTime{2024, 2, 29, 23, 59, 59, 0}));
  EXPECT_EQ(leap.month, 2);
  EXPECT_EQ(leap.day, 29);
}

TEST_F(SaveGameTest, DamagedHeaderBlocksAreRefusedByTheListAndByLoading) {
  struct Case {
    std::string name;
    size_t size;
    int32_t version;
    std::string line;
  };
  // The sizes lie one byte below and one above the only accepted size, and at zero. The last two
  // blocks have the right size, so only their version can get them refused.
  const Case cases[] = {
      {"short.txs", 9751, 1, "Invalid save game '%s'"},
      {"long.txs", 9753, 1, "Invalid save game '%s'"},
      {"empty.txs", 0, 1, "Invalid save game '%s'"},
      {"v2.txs", 9752, 2, "Save game '%s': version 2 not supported"},
      {"v0.txs", 9752, 0, "Save game '%s': version 0 not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes block(c.size, 0);
    // The version is the first field of the header. The empty block has no room for it and is left
    // alone.
    if (c.size >= 4) std::memcpy(block.data(), &c.version, 4);
    WriteFramed(c.name, block);
    const std::string url = Url(c.name);
    std::string expected = c.line;
    // Puts the file's URL in place of the two characters of the placeholder, giving the full line
    // the console should hold.
    expected.replace(expected.find("%s"), 2, url);

    console_.lines.clear();
    auto header = std::make_unique<SaveGameHeader>();
    EXPECT_FALSE(ReadSaveGameHeader(url.c_str(), header.get()));
    EXPECT_EQ(console_.Count(expected), 1);

    console_.lines.clear();
    // Reset so that a value still false after LoadGame shows that the scene stream was not read
    // successfully behind a bad header.
    services_.streamRead = false;
    const int closed = services_.loadingScreenClosed;
    EXPECT_FALSE(LoadGame(url.c_str()));
    EXPECT_EQ(console_.Count(expected), 1);
    EXPECT_FALSE(services_.streamRead);
    // A refused load must still close the loading screen, and exactly once, or the player would be
    // left in front of it.
    EXPECT_EQ(services_.loadingScreenClosed, closed + 1);
  }
}

TEST_F(SaveGameTest, AMissingFileCannotBeOpened) {
  const std::string url = Url("missing.txs");
  auto header = std::make_unique<SaveGameHeader>();
  EXPECT_FALSE(ReadSaveGameHeader(url.c_str(), header.get()));
  EXPECT_FALSE(LoadGame(url.c_str()));
  // One line comes from reading the header and one from loading, as both calls try to open the
  // file themselves.
  EXPECT_EQ(console_.Count("Can't open file '" + url + "'"), 2);
  // Compares the two counters instead of fixed numbers, so the test holds whether or not the
  // screen is opened before the file is found missing.
  EXPECT_EQ(services_.loadingScreenOpened, services_.loadingScreenClosed);
}

TEST_F(SaveGameTest, LoadingShowsTheCommentAndTimeThenReadsTheStream) {
  ASSERT_TRUE(SaveGame(Url("a.txs").c_str(), u"Harbour"));
  ASSERT_TRUE(LoadGame(Url("a.txs").c_str()));
  EXPECT_TRUE(services_.streamRead);
  EXPECT_EQ(services_.shownComment, u"Harbour");
  // Day and month have no leading zeros, hour and minute do, and the seconds are dropped.
  EXPECT_EQ(services_.shownTime, "3.2.2001 - 04:05 h");
  EXPECT_EQ(services_.loadingScreenOpened, 1);
  EXPECT_EQ(services_.loadingScreenClosed, 1);
  EXPECT_EQ(services_.cleared, 0);
}

TEST_F(SaveGameTest, AStreamThatFailsWhileLoadingClearsTheScene) {
  ASSERT_TRUE(SaveGame(Url("a.txs").c_str(), u"Harbour"));
  // Cut the stream short: the string's bytes are missing.
  Bytes bytes = Read("a.txs");
  // Leaves the length 6 in place with only "str" behind it. The header stays whole, so loading
  // gets past it and fails in the stream.
  bytes.resize(bytes.size() - 3);
  Write("a.txs", bytes);
  EXPECT_FALSE(LoadGame(Url("a.txs").c_str()));
  EXPECT_EQ(console_.Count("Serialization failed"), 1);
  // A scene read halfway must not stay in use, so the failure clears it once. A successful load
  // leaves this counter at zero.
  EXPECT_EQ(services_.cleared, 1);
  EXPECT_EQ(services_.loadingScreenClosed, 1);
}

TEST_F(SaveGameTest, AFailedSaveKeepsThePreviousSaveAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(SaveGame(Url("quick.txs").c_str(), u"first"));
  const Bytes first = Read("quick.txs");
  // Makes the second save fail in the scene stream, so the first save's bytes must still be under
  // the same name.
  services_.streamWrites = false;
  const std::string url = Url("quick.txs");
  EXPECT_FALSE(SaveGame(url.c_str(), u"second"));
  EXPECT_EQ(console_.Count("Serialization to '" + url + "' failed"), 1);
  EXPECT_EQ(Read("quick.txs"), first);
  // Counts whatever lies in the test's folder, so a leftover temporary file is noticed under any
  // name.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root_)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

// The missing parent folder is not made for this URL, so the save fails with a message. The save
// device behaves differently and makes its own folder.
TEST_F(SaveGameTest, AFileThatCannotBeCreatedIsReported) {
  const std::string url = Url("no-such-folder/a.txs");
  EXPECT_FALSE(SaveGame(url.c_str(), u"x"));
  EXPECT_EQ(console_.Count("Can't create file '" + url + "'"), 1);
}

TEST_F(SaveGameTest, WithoutAScreenshotTheDummyImageIsStoredWithItsOwnSize) {
  image_test::ScopedMemoryManager images;
  struct Case {
    bool option;
    bool menuShot;
    unsigned width, height;
  };
  // The dummy image is used when the option is off, even if a menu screenshot exists, and when the
  // option is on but no screenshot can be had. The 32 by 16 case shows that the stored size is the
  // image's own.
  const Case cases[] = {{false, true, 64, 48}, {true, false, 32, 16}, {false, false, 64, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.option << c.menuShot << c.width << "x" << c.height);
    images->files[kSaveGameDummyImage] = Tga(c.width, c.height);
    tx_make_screenshot.SetBool(c.option);
    services_.haveScreenshot = c.menuShot;
    ASSERT_TRUE(SaveGame(Url("a.txs").c_str(), u"x"));
    auto header = std::make_unique<SaveGameHeader>();
    ASSERT_TRUE(ReadSaveGameHeader(Url("a.txs").c_str(), header.get()));
    EXPECT_EQ(header->screenshotWidth, static_cast<int>(c.width));
    EXPECT_EQ(header->screenshotHeight, static_cast<int>(c.height));
    EXPECT_EQ(header->screenshotBytesPerPixel, 3);
    // B, G, R as the header holds pixels (the texture manager gives R
    // first); the first and the last pixel of the image.
    const size_t last = (c.width * c.height - 1) * 3;
    EXPECT_EQ(header->pixels[0], 0);
    EXPECT_EQ(header->pixels[2], 200);
    // For 32 by 16 the last pixel is number 511 and starts at byte 1533. Its blue value is the low
    // byte of 511, which is 255.
    EXPECT_EQ(header->pixels[last], static_cast<uint8_t>(c.width * c.height - 1));
    EXPECT_EQ(header->pixels[last + 2], 200);
    EXPECT_EQ(header->pixels[last + 3], 0);
  }
}

TEST_F(SaveGameTest, TheDataFoldersDummyImageFitsTheField) {
  std::ifstream in(std::string(TARVEX_SOURCE_DATA_DIR) + "/base/Textures/save_dummy.tga",
                   std::ios::binary);
  ASSERT_TRUE(in.good());
  image_test::ScopedMemoryManager images;
  // Uses the image from the source data instead of a generated one. A replacement larger than 64
  // by 48 would leave the screenshot fields zero and fail here.
  images->files[kSaveGameDummyImage] =
      Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  tx_make_screenshot.SetBool(false);
  ASSERT_TRUE(SaveGame(Url("a.txs").c_str(), u"x"));
  auto header = std::make_unique<SaveGameHeader>();
  ASSERT_TRUE(ReadSaveGameHeader(Url("a.txs").c_str(), header.get()));
  EXPECT_EQ(header->screenshotWidth, 64);
  EXPECT_EQ(header->screenshotHeight, 48);
  EXPECT_EQ(header->screenshotBytesPerPixel, 3);
}

TEST_F(SaveGameTest, ADummyImageLargerThanTheFieldLeavesTheFieldsZero) {
  image_test::ScopedMemoryManager images;
  // One column too many, one row too many, and an image of only 600 bytes that is still too wide.
  // The last shows that each side is checked, not just the total size.
  for (auto [width, height] : {std::pair{65u, 48u}, std::pair{64u, 49u}, std::pair{200u, 1u}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    images->files[kSaveGameDummyImage] = Tga(width, height);
    tx_make_screenshot.SetBool(false);
    console_.lines.clear();
    ASSERT_TRUE(SaveGame(Url("a.txs").c_str(), u"x"));
    int warnings = 0;
    // Warnings are the lines that start with '!'. Searching backwards from position 0 matches only
    // there, so a '!' later in a line is not counted.
    for (const std::string& line : console_.lines) warnings += line.rfind('!', 0) == 0 ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    auto header = std::make_unique<SaveGameHeader>();
    ASSERT_TRUE(ReadSaveGameHeader(Url("a.txs").c_str(), header.get()));
    EXPECT_EQ(header->screenshotWidth, 0);
    EXPECT_EQ(header->screenshotHeight, 0);
    EXPECT_EQ(header->screenshotBytesPerPixel, 0);
    EXPECT_EQ(std::vector<uint8_t>(header->pixels, header->pixels + kSaveGamePixelBytes),
              std::vector<uint8_t>(kSaveGamePixelBytes, 0));
  }
}

// The commands write and read the data folder's save games.
class SaveGameCommandTest : public SaveGameTest {
 protected:
  // The folder is made before the device over it, and TearDown removes the device before the
  // fixture below takes its own parts down.
  void SetUp() override {
    SaveGameTest::SetUp();
    std::filesystem::create_directories(Host("base"));
    base_ = std::make_unique<BLFSDeviceBase>();
  }
  void TearDown() override {
    base_.reset();
    SaveGameTest::TearDown();
  }
  std::unique_ptr<BLFSDeviceBase> base_;
};

TEST_F(SaveGameCommandTest, SertoWithoutANameWritesTheTestSaveAndSerfromReadsIt) {
  ASSERT_TRUE(BLCommandRegistry::GetInstance()->Execute("serto"));
  EXPECT_TRUE(std::filesystem::exists(Host("base/test.txs")));
  ASSERT_TRUE(BLCommandRegistry::GetInstance()->Execute("serfrom"));
  EXPECT_TRUE(services_.streamRead);
}

TEST_F(SaveGameCommandTest, ANamedSaveGoesIntoTheDataFolder) {
  // The spaces around the name are not part of it, and the extension is added by the command.
  ASSERT_TRUE(BLCommandRegistry::GetInstance()->Execute("serto  quick1 "));
  EXPECT_TRUE(std::filesystem::exists(Host("base/quick1.txs")));
  ASSERT_TRUE(BLCommandRegistry::GetInstance()->Execute("serfrom quick1"));
  EXPECT_TRUE(services_.streamRead);
}

TEST_F(SaveGameCommandTest, ANameThatIsNotAPlainFileNameIsRefused) {
  // Covers both kinds of slash, a device prefix and the parent folder. Two dots in a row are
  // refused even inside a name, as in "a..b".
  for (const char* name : {"../escape", "sub/a", "sub\\a", "local:/tmp/a", "..", "a..b"}) {
    SCOPED_TRACE(name);
    console_.lines.clear();
    EXPECT_FALSE(BLCommandRegistry::GetInstance()->Execute((std::string("serto ") + name).c_str()));
    EXPECT_EQ(console_.Count(std::string("?serto: '") + name + "' is not a plain file name"), 1);
    EXPECT_FALSE(
        BLCommandRegistry::GetInstance()->Execute((std::string("serfrom ") + name).c_str()));
  }
  int files = 0;
  // Searches from the test's root and not just from base, because "../escape" would land one level
  // above base. Folders are skipped, since base itself exists.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    if (entry.is_regular_file()) ++files;
  }
  EXPECT_EQ(files, 0);
}

// Neither the save nor its temporary file may stay behind when no earlier save existed.
TEST_F(SaveGameCommandTest, AStreamThatCannotBeWrittenLeavesNoFile) {
  services_.streamWrites = false;
  EXPECT_FALSE(BLCommandRegistry::GetInstance()->Execute("serto"));
  EXPECT_EQ(console_.Count("Serialization to 'base:test.txs' failed"), 1);
  EXPECT_FALSE(std::filesystem::exists(Host("base/test.txs")));
  EXPECT_FALSE(std::filesystem::exists(Host("base/test.txs.tmp")));
}

// The game's saves: the active mod's own "Save" folder through the mod
// device, the per-user save device while no mod is active.
class SaveGameDeviceTest : public SaveGameTest {
 protected:
  void SetUp() override {
    SaveGameTest::SetUp();
    std::filesystem::create_directories(Host("base"));
    base_ = std::make_unique<BLFSDeviceBase>();
    mod_ = std::make_unique<BLFSDeviceMod>();
    save_ = std::make_unique<BLFSDeviceSave>();
  }
  // The devices go in the reverse order of their creation, before the fixture they were built on.
  void TearDown() override {
    save_.reset();
    mod_.reset();
    base_.reset();
    SaveGameTest::TearDown();
  }
  // A failed read is recorded as a test failure but does not stop the calling test.
  std::u16string CommentOf(const char* url) {
    auto header = std::make_unique<SaveGameHeader>();
    EXPECT_TRUE(ReadSaveGameHeader(url, header.get()));
    return header->comment;
  }
  std::unique_ptr<BLFSDeviceBase> base_;
  std::unique_ptr<BLFSDeviceMod> mod_;
  std::unique_ptr<BLFSDeviceSave> save_;
};

TEST_F(SaveGameDeviceTest, AModsSaveReplacesTheOlderOneInTheModsOwnSaveFolder) {
  // The active mod decides where "mod:" leads, here to mods/demo. Saving also has to make the Save
  // folder there, and nothing may appear under base.
  BLGetFileSettings().mod = "demo";
  ASSERT_TRUE(SaveGame("mod:Save/quicksave.txs", u"first"));
  ASSERT_TRUE(SaveGame("mod:Save/quicksave.txs", u"second"));
  EXPECT_EQ(CommentOf("mod:Save/quicksave.txs"), u"second");
  EXPECT_TRUE(std::filesystem::exists(Host("mods/demo/Save/quicksave.txs")));
  EXPECT_FALSE(std::filesystem::exists(Host("mods/demo/Save/quicksave.txs.tmp")));
  EXPECT_FALSE(std::filesystem::exists(Host("base/Save")));
  // A doubled slash in the URL still leads to the same file.
  EXPECT_TRUE(LoadGame("mod:Save//quicksave.txs"));
  EXPECT_TRUE(services_.streamRead);
}

TEST_F(SaveGameDeviceTest, TheSaveDeviceMakesItsMissingFolder) {
  // Makes sure the folder is really missing, since otherwise the first save would prove nothing
  // about creating it. The second save then covers replacing a file in an existing folder.
  ASSERT_FALSE(std::filesystem::exists(Host("save")));
  ASSERT_TRUE(SaveGame("save:quicksave.txs", u"first"));
  ASSERT_TRUE(SaveGame("save:quicksave.txs", u"second"));
  EXPECT_EQ(CommentOf("save:quicksave.txs"), u"second");
  EXPECT_FALSE(std::filesystem::exists(Host("save/quicksave.txs.tmp")));
  EXPECT_FALSE(std::filesystem::exists(Host("base/quicksave.txs")));
}

}  // namespace
