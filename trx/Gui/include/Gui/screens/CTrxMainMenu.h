// CTrxMainMenu: the game's front screen ("base:UI/Game/MainMenu/mainmenu.xml")
// and the menu of the menu key during play. It opens the other menus
// (sleeping while one is open, woken by its closing), returns to a running
// game, starts the tutorial, asks before quitting, plays its own music while
// open with the game and the soundtrack paused, captures the game screen for
// save-game thumbnails, and on the run's first opening checks the Specs files.
#pragma once

#include <cstdint>
#include <vector>

#include "Gui/widgets/UISlidingDialog.h"

class UIButton;

class CTrxMainMenu : public UISlidingDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/MainMenu/mainmenu.xml";
  static constexpr const char* kMusicFile = "base:Audio/Soundtracks/50_UI_background.ogg";
  static constexpr int kMusicFlags = 16;
  static constexpr int kThumbWidth = 64, kThumbHeight = 48;
  static constexpr int kThumbBytes = kThumbWidth * kThumbHeight * 3;

  ~CTrxMainMenu() override;

  // The ten buttons; back2game and power only with a running mission, mods
  // only without; then WakeUp.
  bool LoadLayout() override;
  void Clear() override;
  void Open() override;
  void Close() override;
  bool HandleEvent(const UIEvent& event) override;

  void StartBackgroundMusic();
  void StopBackgroundMusic();
  bool HasBackgroundMusic() const { return m_music != 0; }
  // The playing music at the audio system's music volume.
  void UpdateBackgroundMusicVolume();
  // The game screen (r_xres x r_yres) into the buffer, bottom row first.
  void TakeScreenshot();
  bool IsScreenshotValid() const { return m_screenshotValid; }
  // The 64 x 48 thumbnail of the screenshot (taken when there is none), top
  // row first, each pixel's bytes in reverse order; kThumbBytes, or -1
  // without a screenshot.
  int GetThumbnail(unsigned char* out, int& width, int& height, int& bytesPerPixel);

  // The thumbnail of an RGB picture of w x h, rows bottom-up: block means
  // over integer bounds, each block at least one pixel.
  static void MakeThumbnail(const unsigned char* rgb, int w, int h, unsigned char* out);

  // What ends the program when the quit question is answered OK: the base
  // library's BLQuit unless a test puts its own in (null: BLQuit again).
  static void SetQuitAction(void (*quit)());
  // The next opening checks the Specs files again, as in a new run (tests).
  static void ForgetFirstOpening();

 private:
  UIButton* m_buttons[10] = {};
  int m_music = 0;
  std::vector<unsigned char> m_screenshot;
  int m_screenshotWidth = -1, m_screenshotHeight = -1;
  bool m_screenshotValid = false;
  bool m_savedRestricted = false;
  const UIElement* m_pendingQuestion = nullptr;
};

// Whether a save game can be made now: a Game controller with a running
// mission that is no tutorial, and no free play.
bool CanSaveGame();
// The Specs check: true without the German edition; else the files'
// digest against Specs/xml.key. A missing key or Specs file fails it. Sets
// tx_xmlcheckpassed to the result.
bool CheckSpecFiles();
