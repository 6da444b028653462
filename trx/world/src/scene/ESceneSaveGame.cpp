/*
 * Writes the running scene to a save file and reads it back, each file starting with a fixed-size
 * header block that holds version, time stamp, comment and thumbnail. Saving builds the whole
 * header first, streams the scene behind it into a temporary file and puts that in place of the
 * target only once the stream has succeeded. Loading checks the header before it touches the
 * scene, and clears the scene if the stream fails part-way. What depends on the game (clock,
 * screenshot, mission name, loading screen, the scene itself) goes through one replaceable
 * services object. Two console commands at the end turn a plain name into a path and run the save
 * or the load.
 */
#include "world/scene/ESaveGame.h"

#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/text/BLString.h"
#include "ostra71/texture/OstTextureManager.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include "platform/Files.h"

#include <strings.h>
#include <time.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// When this is off, SaveGame does not ask the services for a screenshot and goes straight to the
// dummy image.
BLConsoleVar tx_make_screenshot("tx_make_screenshot", true, BLConsoleVar::kPersistent, nullptr);

namespace {

// Byte positions in the header block. They are part of the file format, so moving one makes
// existing saves unreadable. The comment lies between 12 and 524, which is 512 bytes or 256
// two-byte units. The assertion ties the last field to the block size.
constexpr int kOffsetVersion = 0;
constexpr int kOffsetTime = 4;
constexpr int kOffsetComment = 12;
constexpr int kOffsetWidth = 524;
constexpr int kOffsetHeight = 528;
constexpr int kOffsetBytesPerPixel = 532;
constexpr int kOffsetPixels = 536;
static_assert(kOffsetPixels + kSaveGamePixelBytes == kSaveGameHeaderSize);

// FILETIME steps per second, and the days from 1601-01-01 to 1970-01-01.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kDaysFrom1601To1970 = 134774;

// The steps' source when the game puts none: the game's variable, 20 when it
// is missing or not positive (a division by it would have no meaning).
constexpr const char* kTicksPerSecondVar = "tx_tickspersecond";
constexpr float kDefaultTicksPerSecond = 20.0f;

// Appended to the target's name while writing. ReplaceWithTemp cuts the same number of characters
// off again to find the target.
constexpr const char* kTempSuffix = ".tmp";

// Writes the lowest byte first by shifting, so the file is the same on a host of either byte
// order: 0x01020304 becomes 04 03 02 01. A negative value is sign-extended to 64 bits first, and
// its low bytes are the ones stored.
template <class T>
void PutLE(uint8_t* at, T value) {
  for (size_t i = 0; i < sizeof(T); ++i)
    at[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

// The reverse of PutLE. Each byte is widened to 64 bits before the shift, as a shift of 32 or more
// on an int would be undefined. The final cast gives a signed T its sign back.
template <class T>
T GetLE(const uint8_t* at) {
  uint64_t value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<uint64_t>(at[i]) << (8 * i);
  return static_cast<T>(value);
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day comes last in its year.
  y -= m <= 2 ? 1 : 0;
  // An era is 400 years or 146097 days. The -399 makes the division round down for negative years:
  // -1 gives era -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day within the March-based year. For 1970-01-01 the year is 1969, the month index 10 and doy
  // 306; then yoe is 369, doe 135080, and 4 * 146097 + 135080 - 719468 gives day 0.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil, with the same March-based years. Day 0 becomes 719468, era 4, doe
// 135080, yoe 369, doy 306 and mp 10, which is the 1st of January 1970.
void CivilFromDays(int64_t z, int* year, int* month, int* day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The terms take the leap days out before dividing by 365. The last one matters on the final day
  // of an era: for doe 146096 the sum is 145999 and the year 399, where without it 146000 / 365
  // would give 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  *month = m;
  *day = d;
}

// Adds nothing to the base class, whose own methods are the standard behaviour.
class DefaultSaveGameServices : public ESaveGameServices {};

DefaultSaveGameServices g_defaultSaveGameServices;
// Null means that the default object above serves; see ESaveGameServices::Get. The pointer is
// never deleted here, so whoever sets it keeps ownership.
ESaveGameServices* g_saveGameServices = nullptr;

BLConsole* Console() {
  return BLGetConsole();
}

// Fills the header's screenshot from the dummy image at 24 bits. An image
// larger than 64 x 48 at 24 bits is not copied: the fields stay zero.
void LoadDummyScreenshot(SaveGameHeader* header) {
  int width = 0, height = 0, bpp = 24;
  // A first call without a buffer yields only the size, so that it can be checked before anything
  // is written to the fixed pixel array.
  if (!Ostra::TextureManager.LoadTextureFileToBuffer(kSaveGameDummyImage, width, height, bpp,
                                                     nullptr))
    return;
  // Widened to 64 bits before multiplying, so that a huge image cannot overflow the product and
  // slip under the limit. A 64 x 48 image at 24 bits gives 9216.
  const int64_t bytes = static_cast<int64_t>(width) * height * (bpp / 8);
  if (width <= 0 || height <= 0 || width > kSaveGameShotWidth || height > kSaveGameShotHeight ||
      bytes > kSaveGamePixelBytes) {
    Console()->PrintLog(
        "!Save game image '%s' is %d x %d at %d bits, larger than %d x %d; no "
        "screenshot stored",
        kSaveGameDummyImage, width, height, bpp, kSaveGameShotWidth, kSaveGameShotHeight);
    return;
  }
  if (!Ostra::TextureManager.LoadTextureFileToBuffer(kSaveGameDummyImage, width, height, bpp,
                                                     header->pixels)) {
    // A failed load may have written part of the image, so the pixels go back to zero to match the
    // zero size fields.
    std::memset(header->pixels, 0, sizeof header->pixels);
    return;
  }
  header->screenshotWidth = width;
  header->screenshotHeight = height;
  header->screenshotBytesPerPixel = bpp / 8;
  // The texture manager gives R first; the header holds B, G, R as the main
  // menu's thumbnail does.
  const int step = bpp / 8;
  // Swaps the first and third byte of each pixel. At fewer than three bytes per pixel there are no
  // such channels to swap.
  if (step >= 3)
    for (int64_t i = 0; i + 2 < bytes; i += step)
      std::swap(header->pixels[i], header->pixels[i + 2]);
}

// Checks the header block as ReadSaveGameHeader does; logs the refusal.
bool CheckHeaderBlock(const char* path, const uint8_t* block, int size, SaveGameHeader* header) {
  // The size must match exactly before FromBytes runs, as that reads at fixed offsets up to the
  // end of the block.
  if (block == nullptr || size != kSaveGameHeaderSize) {
    Console()->PrintLog("Invalid save game '%s'", path);
    return false;
  }
  header->FromBytes(block);
  if (header->version != kSaveGameVersion) {
    Console()->PrintLog("Save game '%s': version %d not supported", path, header->version);
    return false;
  }
  return true;
}

// Puts the written temporary file (size bytes) in the place of path. A
// device that merges folders (the mod device) names no host path for a
// name, so the temporary file is found where the device wrote it and the
// target is the file beside it, renamed over in one step. The size check
// keeps a name that leads elsewhere from being taken for it.
bool ReplaceWithTemp(const std::string& temp, const char* path, uint64_t size) {
  // Tries the device's transformed name first, then its real path. A false result makes SaveGame
  // delete the temporary file and leaves the old save as it was.
  BLFileSystem* files = BLFileSystem::GetInstance();
  std::string host = files->TransformFilename(temp.c_str()).GetText();
  if (host.empty()) {
    if (const char* real = files->GetRealPath(temp.c_str())) host = real;
  }
  // Without any host path the devices copy the file themselves.
  if (host.empty()) return files->Replace(temp.c_str(), path);
  const size_t suffix = std::strlen(kTempSuffix);
  platform::FileStatus status;
  // A host name no longer than the suffix would leave nothing for the target. The file must also
  // exist, be no folder, and have exactly the size that the serializer reported.
  if (host.size() <= suffix || platform::GetFileStatus(host.c_str(), &status) != 0 ||
      status.isFolder || status.size != size) {
    return false;
  }
  // "/data/a.txs.tmp" becomes "/data/a.txs", in the same folder as the temporary file. The
  // "local:" prefix then addresses both as host paths.
  const std::string target = host.substr(0, host.size() - suffix);
  return files->Replace(("local:" + host).c_str(), ("local:" + target).c_str());
}

}  // namespace

// Creates the folders that a "save:" path needs; for any other device it does nothing. The prefix
// is compared without regard to case.
void MakeSaveDeviceFolder(const char* path) {
  if (strncasecmp(path, "save:", 5) != 0) return;
  const BLFileSettings& settings = BLGetFileSettings();
  std::string folder(settings.execDir.GetText());
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // Only folders below the program's folder are created, so the search for slashes starts behind
  // it.
  const size_t below = folder.size();
  folder += settings.savePath.GetText();
  if (folder.back() != '/') folder += '/';
  // Works from the outermost folder inwards, as a parent must exist before its child. With
  // "/game/" and "saves/a" it creates "/game/saves" and then "/game/saves/a"; the slash added at
  // the end is what brings in the last one.
  for (size_t slash = folder.find('/', below); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (!part.empty() && !platform::IsFolder(part.c_str())) platform::CreateFolder(part.c_str());
  }
}

// Writes field by field instead of copying the struct, so padding and host byte order never reach
// the file. The caller's buffer must hold kSaveGameHeaderSize bytes.
void SaveGameHeader::ToBytes(uint8_t* bytes) const {
  std::memset(bytes, 0, kSaveGameHeaderSize);
  PutLE(bytes + kOffsetVersion, version);
  PutLE(bytes + kOffsetTime, creationTime);
  for (int i = 0; i < kSaveGameCommentUnits; ++i)
    PutLE(bytes + kOffsetComment + 2 * i, static_cast<uint16_t>(comment[i]));
  PutLE(bytes + kOffsetWidth, screenshotWidth);
  PutLE(bytes + kOffsetHeight, screenshotHeight);
  PutLE(bytes + kOffsetBytesPerPixel, screenshotBytesPerPixel);
  std::memcpy(bytes + kOffsetPixels, pixels, sizeof pixels);
}

// Takes over the values unchecked. The version is tested in CheckHeaderBlock, and the comment may
// come without a terminating zero.
void SaveGameHeader::FromBytes(const uint8_t* bytes) {
  version = GetLE<int32_t>(bytes + kOffsetVersion);
  creationTime = GetLE<uint64_t>(bytes + kOffsetTime);
  for (int i = 0; i < kSaveGameCommentUnits; ++i)
    comment[i] = static_cast<char16_t>(GetLE<uint16_t>(bytes + kOffsetComment + 2 * i));
  screenshotWidth = GetLE<int32_t>(bytes + kOffsetWidth);
  screenshotHeight = GetLE<int32_t>(bytes + kOffsetHeight);
  screenshotBytesPerPixel = GetLE<int32_t>(bytes + kOffsetBytesPerPixel);
  std::memcpy(pixels, bytes + kOffsetPixels, sizeof pixels);
}

// Counts 100-nanosecond steps from 1601 without any time zone shift, so a local time goes in and
// the same local time comes out. One millisecond is 10000 steps; 1970-01-01 00:00 gives 134774 *
// 86400 * 10000000 = 116444736000000000.
uint64_t SaveGameTimeToFileTime(const ESaveGameTime& time) {
  const int64_t days = DaysFromCivil(time.year, time.month, time.day) + kDaysFrom1601To1970;
  const int64_t seconds = days * 86400 + time.hour * 3600 + time.minute * 60 + time.second;
  return static_cast<uint64_t>(seconds * kTicksPerSecond + int64_t{time.milliseconds} * 10000);
}

// Undoes SaveGameTimeToFileTime down to the millisecond; finer steps are dropped.
ESaveGameTime SaveGameTimeFromFileTime(uint64_t fileTime) {
  ESaveGameTime time;
  const uint64_t seconds = fileTime / kTicksPerSecond;
  time.milliseconds = static_cast<int>(fileTime % kTicksPerSecond / 10000);
  const int64_t days = static_cast<int64_t>(seconds / 86400);
  const int daySeconds = static_cast<int>(seconds % 86400);
  CivilFromDays(days - kDaysFrom1601To1970, &time.year, &time.month, &time.day);
  time.hour = daySeconds / 3600;
  time.minute = daySeconds / 60 % 60;
  time.second = daySeconds % 60;
  return time;
}

// Callers fetch the object anew for each operation, so a change through Set takes effect from the
// next save or load. The result is never null.
ESaveGameServices* ESaveGameServices::Get() {
  return g_saveGameServices != nullptr ? g_saveGameServices : &g_defaultSaveGameServices;
}

// Passing null brings the default services back. The object must live for as long as it is set.
void ESaveGameServices::Set(ESaveGameServices* services) {
  g_saveGameServices = services;
}

ESaveGameTime ESaveGameServices::GetLocalTime() {
  timespec now{};
  // One clock reading supplies both the calendar fields and the milliseconds, so the two cannot
  // fall on different sides of a second.
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  ESaveGameTime time;
  // tm counts years from 1900 and months from 0.
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  time.second = local.tm_sec;
  time.milliseconds = static_cast<int>(now.tv_nsec / 1000000);
  return time;
}

// Without a scene the result is false, which SaveGame treats like a failed write.
bool ESaveGameServices::SerializeScene(ESerializer& serializer) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && scene->SerializeTo(serializer);
}

bool ESaveGameServices::DeserializeScene(ESerializer& serializer) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && scene->SerializeFrom(serializer);
}

void ESaveGameServices::ClearScene() {
  if (EScene* scene = EScene::GetInstance()) scene->Clear();
}

// Builds a text such as "unknown mission (2:06)" from the mission name and the elapsed play time.
void GetDefaultSaveGameComment(BLWString* comment) {
  ESaveGameServices* services = ESaveGameServices::Get();
  float ticksPerSecond = kDefaultTicksPerSecond;
  // Looks only at a registry that already exists, and falls back to the default rate when the
  // variable is missing or not positive.
  if (BLConsoleVarRegistry* vars = BLConsoleVarRegistry::Existing()) {
    if (const BLConsoleVar* var = vars->Find(kTicksPerSecondVar)) {
      if (var->m_floatValue > 0.0f) ticksPerSecond = var->m_floatValue;
    }
  }
  // Rounds to the nearest second: 2510 ticks at 20 per second are 125.5 s, which becomes 126 and
  // is shown as 2:06. Minutes are not carried into hours, so 3700 s reads 61:40.
  const int seconds = static_cast<int>(
      std::floor(static_cast<double>(services->GetElapsedTicks()) / ticksPerSecond + 0.5));
  char time[32];
  std::snprintf(time, sizeof time, " (%d:%02d)", seconds / 60, seconds % 60);
  BLWString text;
  BLWString mission;
  if (services->GetMissionName(&mission)) {
    text = mission;
  } else {
    text = u"unknown mission";
  }
  // The time text is plain ASCII, so widening it character by character is a correct conversion to
  // UTF-16.
  std::u16string wide;
  for (const char* p = time; *p != '\0'; ++p) wide.push_back(static_cast<char16_t>(*p));
  text += wide.c_str();
  *comment = text;
}

// Returns true only when the finished file stands under path. Until the replacement at the end all
// writing goes to the temporary file, so an earlier save outlives a failed attempt.
bool SaveGame(const char* path, const char16_t* comment) {
  if (path == nullptr) return false;
  ESaveGameServices* services = ESaveGameServices::Get();
  BLWString defaultComment;
  if (comment == nullptr) {
    Console()->PrintLog("Serialize->GetDefaultSaveGameComment");
    GetDefaultSaveGameComment(&defaultComment);
    // Points into defaultComment, which therefore has to stay alive until the text is copied into
    // the header.
    comment = defaultComment.GetText();
  }

  Console()->PrintLog("Serialize->Init SaveGameHeader");
  auto header = std::make_unique<SaveGameHeader>();
  header->version = kSaveGameVersion;

  Console()->PrintLog("Serialize->Computing CreationTime");
  header->creationTime = SaveGameTimeToFileTime(services->GetLocalTime());

  Console()->PrintLog("Serialize->SettingComment");
  // Stops one unit short of the array, so a long comment is cut and the last unit stays free for
  // the terminating zero.
  for (int i = 0; i < kSaveGameCommentUnits - 1 && comment != nullptr && comment[i] != 0; ++i)
    header->comment[i] = comment[i];

  Console()->PrintLog("Serialize->SaveScreenshotToBuffer");
  bool haveShot = false;
  if (tx_make_screenshot.m_boolValue) {
    haveShot = services->GetMenuScreenshot(header->pixels);
    if (haveShot) {
      header->screenshotWidth = kSaveGameShotWidth;
      header->screenshotHeight = kSaveGameShotHeight;
      header->screenshotBytesPerPixel = 3;
    } else {
      // Wipes what a failed screenshot may have left, since the dummy image may be smaller or
      // missing altogether.
      std::memset(header->pixels, 0, sizeof header->pixels);
    }
  }
  if (!haveShot) LoadDummyScreenshot(header.get());

  Console()->PrintLog("Serialize->Opening file");
  std::vector<uint8_t> block(kSaveGameHeaderSize);
  // The header goes to OpenWrite as a finished block, so everything in it has to be settled before
  // the file is opened.
  header->ToBytes(block.data());
  const std::string temp = std::string(path) + kTempSuffix;
  MakeSaveDeviceFolder(path);
  auto serializer = std::make_unique<ESerializer>();
  if (!serializer->OpenWrite(temp.c_str(), block.data(), kSaveGameHeaderSize)) {
    // The serializer is destroyed before the temporary file is deleted, so that it no longer holds
    // the file.
    serializer.reset();
    BLFileSystem::GetInstance()->Delete(temp.c_str());
    Console()->PrintLog("Can't create file '%s'", path);
    return false;
  }
  bool written = services->SerializeScene(*serializer) && !serializer->Failed();
  // The position has to be read before the serializer goes away. ReplaceWithTemp compares it with
  // the size of the file on disk.
  const uint64_t size = static_cast<uint64_t>(serializer->GetPosition());
  serializer.reset();
  if (written) written = ReplaceWithTemp(temp, path, size);
  if (!written) {
    BLFileSystem::GetInstance()->Delete(temp.c_str());
    Console()->PrintLog("Serialization to '%s' failed", path);
    return false;
  }
  return true;
}

// Reads only the header and leaves the scene alone. The caller's header is written on success
// only, since the block is first decoded into a separate object.
bool ReadSaveGameHeader(const char* path, SaveGameHeader* header) {
  if (path == nullptr || header == nullptr) return false;
  ESerializer serializer;
  uint8_t* block = nullptr;
  int size = 0;
  if (!serializer.OpenRead(path, &block, &size)) {
    Console()->PrintLog("Can't open file '%s'", path);
    return false;
  }
  // The block handed out by OpenRead belongs to the caller; holding it here frees it on every
  // return path.
  std::unique_ptr<uint8_t[]> owned(block);
  auto read = std::make_unique<SaveGameHeader>();
  if (!CheckHeaderBlock(path, block, size, read.get())) return false;
  *header = *read;
  return true;
}

// Opens the loading screen before reading, so each return after that has to close it again. A file
// refused for its header leaves the current scene untouched.
bool LoadGame(const char* path) {
  if (path == nullptr) return false;
  ESaveGameServices* services = ESaveGameServices::Get();
  services->OpenLoadingScreen();
  ESerializer serializer;
  uint8_t* block = nullptr;
  int size = 0;
  if (!serializer.OpenRead(path, &block, &size)) {
    Console()->PrintLog("Can't open file '%s'", path);
    services->CloseLoadingScreen();
    return false;
  }
  std::unique_ptr<uint8_t[]> owned(block);
  auto header = std::make_unique<SaveGameHeader>();
  if (!CheckHeaderBlock(path, block, size, header.get())) {
    services->CloseLoadingScreen();
    return false;
  }
  // The decoded header holds all that is needed, so the raw block is freed before the scene is
  // restored.
  owned.reset();

  const ESaveGameTime time = SaveGameTimeFromFileTime(header->creationTime);
  char timeText[64];
  std::snprintf(timeText, sizeof timeText, "%d.%d.%d - %02d:%02d h", time.day, time.month,
                time.year, time.hour, time.minute);
  // The file may fill all units of the comment. Ending it here keeps the string built on the next
  // line from reading past the array.
  header->comment[kSaveGameCommentUnits - 1] = 0;
  services->ShowLoadingScreen(BLWString(header->comment), timeText);

  const bool loaded = services->DeserializeScene(serializer) && !serializer.Failed();
  if (!loaded) {
    Console()->PrintLog("Serialization failed");
    // The stream stopped part-way: what it restored is not a consistent scene.
    services->ClearScene();
  }
  services->CloseLoadingScreen();
  return loaded;
}

// Turns a command's argument into a data folder path: "  foo " becomes "base:foo.txs", and an
// empty or blank argument selects the test file. On refusal it prints a message and leaves url
// unchanged.
bool SaveGameCommandPath(const char* command, const BLString& args, BLString* url) {
  const char* begin = args.GetText();
  const char* end = begin + std::strlen(begin);
  while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
  // Only the blanks at both ends are cut; those inside the name stay.
  const std::string name(begin, end);
  if (name.empty()) {
    *url = "base:test.txs";
    return true;
  }
  // A device, a folder or a climb would leave the data folder or reach
  // another file than the command names.
  if (name.find_first_of(":/\\") != std::string::npos || name.find("..") != std::string::npos) {
    Console()->Print("?%s: '%s' is not a plain file name", command, name.c_str());
    return false;
  }
  url->Format("base:%s.txs", name.c_str());
  return true;
}

namespace {

// Passes no comment, so SaveGame composes the default one.
bool SerTo(const BLString& args) {
  BLString url;
  if (!SaveGameCommandPath("serto", args, &url)) return false;
  return SaveGame(url.GetText(), nullptr);
}

bool SerFrom(const BLString& args) {
  BLString url;
  if (!SaveGameCommandPath("serfrom", args, &url)) return false;
  return LoadGame(url.GetText());
}

BLCommand g_serto("serto", &SerTo);
BLCommand g_serfrom("serfrom", &SerFrom);

}  // namespace
