// Save-game files: a fixed-size header (version, creation time, comment, a
// small screenshot) followed by the scene stream, and the operations that
// write a save game, read one back and read only its header for the list.
//
// The file, in the typed serializer's framing (world/serializer/ESerializer.h):
//
//   offset 0     1     flag byte 0
//          1     4     header size, int32: 9752
//          5     9752  the SaveGameHeader, little-endian (layout below)
//          9757        the scene stream
//
// SaveGameHeader, every byte not named zero:
//
//   0    4     version, int32: 1
//   4    8     creation time: the local date and time as a Windows FILETIME
//              (100 ns steps since 1601-01-01, no time-zone conversion)
//   12   512   comment: 256 UTF-16 units, unit 255 always 0
//   524  4     screenshot width, int32
//   528  4     screenshot height, int32
//   532  4     screenshot bytes per pixel, int32
//   536  9216  screenshot pixels, rows top to bottom, 3 bytes each
#pragma once

#include "baselib/console/BLConsoleVar.h"
#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

#include <cstdint>

class ESerializer;

constexpr int kSaveGameHeaderSize = 9752;
constexpr int kSaveGameVersion = 1;
constexpr int kSaveGameCommentUnits = 256;
constexpr int kSaveGameShotWidth = 64;
constexpr int kSaveGameShotHeight = 48;
constexpr int kSaveGamePixelBytes = kSaveGameShotWidth * kSaveGameShotHeight * 3;
// The image saved when no screenshot can be had.
constexpr const char* kSaveGameDummyImage = "Textures\\save_dummy.tga";

struct SaveGameHeader {
  int32_t version = 0;
  uint64_t creationTime = 0;
  char16_t comment[kSaveGameCommentUnits] = {};
  int32_t screenshotWidth = 0;
  int32_t screenshotHeight = 0;
  int32_t screenshotBytesPerPixel = 0;
  uint8_t pixels[kSaveGamePixelBytes] = {};

  // The file's 9752 bytes.
  void ToBytes(uint8_t* bytes) const;
  void FromBytes(const uint8_t* bytes);
};

// A local date and time as the clock gives it (month and day from 1).
struct ESaveGameTime {
  int year = 1601;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int milliseconds = 0;
};

// The time's FILETIME value, taken as it is (no time-zone conversion).
uint64_t SaveGameTimeToFileTime(const ESaveGameTime& time);
ESaveGameTime SaveGameTimeFromFileTime(uint64_t fileTime);

// What the save-game files ask of the rest of the game: the clock, the
// main menu's screenshot, the Game controller and campaign, the loading
// screen and the scene stream. The default reads the local clock, has no
// screenshot, no controller and no mission, shows no loading screen and
// writes and reads the current scene's stream. Tests install a fake.
class ESaveGameServices {
 public:
  virtual ~ESaveGameServices() = default;
  static ESaveGameServices* Get();
  // Null puts the default back.
  static void Set(ESaveGameServices* services);

  virtual ESaveGameTime GetLocalTime();
  // The main menu's 64 x 48 screenshot, 3 bytes a pixel, top row first;
  // false when none can be had.
  virtual bool GetMenuScreenshot(uint8_t* /*pixels*/) { return false; }
  // The Game controller's elapsed tick count; 0 without a controller.
  virtual int64_t GetElapsedTicks() { return 0; }
  // The current campaign mission's localised name; false outside one.
  virtual bool GetMissionName(BLWString* /*name*/) { return false; }
  virtual void OpenLoadingScreen() {}
  // The loading screen's first and second texts; then one frame of the
  // interface and the world is drawn and shown.
  virtual void ShowLoadingScreen(const BLWString& /*comment*/, const char* /*time*/) {}
  virtual void CloseLoadingScreen() {}
  // The scene stream after the header (the current scene's SerializeTo /
  // SerializeFrom; false without a scene), and emptying the scene after a
  // stream that failed part-way.
  virtual bool SerializeScene(ESerializer& serializer);
  virtual bool DeserializeScene(ESerializer& serializer);
  virtual void ClearScene();
};

// The main menu's screenshot goes into save games (bool, 1, persistent).
extern BLConsoleVar tx_make_screenshot;

// Writes the save game to path (a virtual path). The comment may be null:
// the default comment is used then. The file is written under a temporary
// name in the same folder and replaces path only when complete; on failure
// the temporary file is removed and an existing save stays as it was.
bool SaveGame(const char* path, const char16_t* comment);
// Reads the save game at path into the scene. A header block that is not a
// version-1 SaveGameHeader is refused as ReadSaveGameHeader refuses it; a
// stream that fails part-way leaves the scene cleared.
bool LoadGame(const char* path);
// Makes the per-user save device's folder, which a new user does not have
// yet, when path is on the "save:" device; other devices are left alone (the
// mod device makes the folders of what it writes itself).
void MakeSaveDeviceFolder(const char* path);
// The header alone, for the save-game list.
bool ReadSaveGameHeader(const char* path, SaveGameHeader* header);
// "<mission> (m:ss)", or "unknown mission (m:ss)" outside a campaign mission.
void GetDefaultSaveGameComment(BLWString* comment);

// The developer commands "serto [name]" and "serfrom [name]" write and read
// the save game "base:<name>.txs", "base:test.txs" without a name. The file
// for the command's argument text: false, with a "?" line, for a name that
// is not a plain file name (a device, a folder or "..").
bool SaveGameCommandPath(const char* command, const BLString& args, BLString* url);
