/*
 * Runs the main menu: opening it pauses the game and swaps the soundtrack for menu music, and
 * closing it reverses both. Clicks lead to sub-menus, the tutorial, the running game or a quit
 * question; the menu sleeps while a sub-menu or the question is open and is woken by that window's
 * event. Opening during a savable mission can also capture the screen, which GetThumbnail later
 * shrinks into the picture for a savegame. The first opening checks the specs files against a
 * stored key.
 */
#include "Gui/screens/CTrxMainMenu.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/manager/UICursor.h"
#include "Gui/manager/UIManager.h"
#include "Gui/screens/CTrxCredits.h"
#include "Gui/screens/CTrxNotice.h"
#include "Gui/screens/CTrxNoticeBox.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/screens/SpecDigest.h"
#include "Gui/services/UIAudioServices.h"
#include "Gui/services/UIGameServices.h"
#include "baselib/app/BLApp.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/core/BLError.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/text/BLAllocFailure.h"
#include "gfx/engine/RendererVars.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "world/scene/ESaveGame.h"

namespace {

// The values index both kButtonIds and m_buttons, so a new button needs its id at the same
// position in the table.
enum Button {
  kStartGame,
  kFreeplay,
  kTutorial,
  kSaveGames,
  kOptions,
  kMods,
  kQuit,
  kBack2Game,
  kPower,
  kCredits,
  kNumButtons
};
const char* const kButtonIds[kNumButtons] = {"startgame", "freeplay", "tutorial", "savegames",
                                             "options",   "mods",     "quit",     "back2game",
                                             "power",     "credits"};

constexpr int kTutorialMission = 21;

// The Specs check runs on the run's first opening only.
bool g_specFilesChecked = false;

void (*g_quit)() = nullptr;

void SetEnabled(UIButton* button, bool enabled) {
  if (button == nullptr) return;
  if (enabled)
    button->Enable();
  else
    button->Disable();
}

// GameExists is asked first, so the mission state is only read when there is a game.
bool MissionRunning() {
  UIGameServices* game = UIGameServices::Get();
  return game->GameExists() && game->EMissionGetState() == 0;
}

// The sub-menus: a slot's screen or a static one; null when there is none.
UIWindow* SubMenu(int button) {
  switch (button) {
    case kStartGame:
      return GuiGetStaticScreen(GuiStatic::kCampaignMenu);
    case kFreeplay:
      return GuiGetStaticScreen(GuiStatic::kFreeplayMenu);
    case kSaveGames:
      return GuiGetStaticScreen(GuiStatic::kLoadSaveMenu);
    case kOptions:
      return GuiGetScreen(GuiSlot::kOptionsMenu);
    case kMods:
      return GuiGetStaticScreen(GuiStatic::kModsMenu);
    case kCredits:
      return GuiGetStaticScreen(GuiStatic::kCredits);
    default:
      return nullptr;
  }
}

// The null test is needed because SubMenu can return null, and a null sender would then match a
// menu that does not exist.
bool IsSubMenu(const UIElement* sender) {
  if (sender == nullptr) return false;
  for (int button : {kStartGame, kFreeplay, kSaveGames, kOptions, kMods, kCredits})
    if (sender == SubMenu(button)) return true;
  return false;
}

// Dialogs and pages have separate Open functions, hence the casts. Null, or a window of another
// kind, is left alone.
void OpenSubMenu(UIWindow* menu) {
  if (UIDialog* dialog = dynamic_cast<UIDialog*>(menu))
    dialog->Open();
  else if (UIPage* page = dynamic_cast<UIPage*>(menu))
    page->Open();
}

void SetXmlCheckPassed(bool passed) {
  // The variable belongs to the game's control; it is reached by name.
  if (BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find("tx_xmlcheckpassed"))
    var->SetBool(passed);
}

// The whole file, or false when it cannot be opened or read.
bool ReadWhole(const BLString& path, std::vector<unsigned char>& bytes) {
  BLFileSystem* files = BLFileSystem::GetInstance();
  BLFile* file = files->Open(path, BLFM_READ);
  if (file == nullptr) return false;
  bool read = file->GetSize() >= 0;
  if (read) {
    bytes.resize(static_cast<size_t>(file->GetSize()));
    // An empty file counts as read without calling Read; otherwise a short read is a failure. The
    // file is closed below in either case.
    read = bytes.empty() || file->Read(bytes.data(), static_cast<int>(bytes.size())) ==
                                static_cast<int>(bytes.size());
  }
  files->Close(file);
  return read;
}

}  // namespace

// Decides both whether the save mode is offered and whether opening the main menu may take a
// screenshot.
bool CanSaveGame() {
  UIGameServices* game = UIGameServices::Get();
  return game->GameExists() && game->EMissionGetState() == 0 && !game->EMissionIsTutorial() &&
         !game->EFreeplayIsRunning();
}

// Compares one digest over all the listed files with the number in xml.key, for the language "de"
// only; any other language passes at once. Every way out also stores the result in the console
// variable.
bool CheckSpecFiles() {
  // Exactly "de": the console's comparison would ignore case.
  if (std::strcmp(s_language.GetString(), "de") != 0) {
    SetXmlCheckPassed(true);
    return true;
  }
  const BLString folder =
      BLString(fs_execdir.GetString()) + fs_basepath.GetString() + BLString("specs/");
  std::vector<unsigned char> key;
  // Fails closed: without the key nothing was checked.
  if (!ReadWhole(folder + BLString("xml.key"), key) || key.size() < 4) {
    SetXmlCheckPassed(false);
    return false;
  }
  // The first four bytes, lowest first: 78 56 34 12 in hex gives 0x12345678. The casts come before
  // the shifts so that the top byte is not shifted into the sign of an int.
  const uint32_t expected = static_cast<uint32_t>(key[0]) | (static_cast<uint32_t>(key[1]) << 8) |
                            (static_cast<uint32_t>(key[2]) << 16) |
                            (static_cast<uint32_t>(key[3]) << 24);
  SpecDigest digest;
  digest.Clear();
  std::vector<unsigned char> bytes;
  // The files feed a single digest one after another, so their order in kFiles belongs to the
  // result. One unreadable file fails the whole check.
  for (const char* name : SpecDigest::kFiles) {
    if (!ReadWhole(folder + BLString("\\") + BLString(name), bytes)) {
      SetXmlCheckPassed(false);
      return false;
    }
    digest.Feed(bytes.data(), bytes.size());
  }
  const bool passed = digest.Finish() == expected;
  SetXmlCheckPassed(passed);
  return passed;
}

void CTrxMainMenu::SetQuitAction(void (*quit)()) {
  g_quit = quit;
}

// Makes the next opening run the specs check again.
void CTrxMainMenu::ForgetFirstOpening() {
  g_specFilesChecked = false;
}

// Clear does not release the music stream, so a menu destroyed without Close must do it here.
CTrxMainMenu::~CTrxMainMenu() {
  StopBackgroundMusic();
}

bool CTrxMainMenu::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  for (int i = 0; i < kNumButtons; ++i) m_buttons[i] = FindElement<UIButton>(*this, kButtonIds[i]);
  const bool running = MissionRunning();
  // Returning to the game makes sense only with a mission running, while the mods menu is
  // reachable only without one.
  SetEnabled(m_buttons[kBack2Game], running);
  SetEnabled(m_buttons[kPower], running);
  SetEnabled(m_buttons[kMods], !running);
  WakeUp();
  return true;
}

void CTrxMainMenu::Clear() {
  for (UIButton*& button : m_buttons) button = nullptr;
  // It points at one of the buttons just dropped, so it may not outlive them.
  m_pendingQuestion = nullptr;
  UISlidingDialog::Clear();
}

void CTrxMainMenu::Open() {
  if (UIManager* manager = UIManager::Existing())
    if (UICursor* cursor = manager->GetCursor()) cursor->Unfreeze();
  // Must come before the base class opens the menu, so the picture is taken before the menu is put
  // up.
  if (CanSaveGame() && tx_make_screenshot.m_boolValue) TakeScreenshot();
  UIAudioServices::Get()->ASoundtrackPlayerPause();
  StartBackgroundMusic();
  if (UIManager* manager = UIManager::Existing()) {
    // Remembered for the back2game button, which turns the restriction on again; Close by itself
    // does not.
    m_savedRestricted = manager->IsRestricted();
    manager->SetRestricted(false);
  }
  if (UIDialog* instruction = GuiGetStaticScreen(GuiStatic::kTutorialInstruction))
    if (instruction->GetParent() != nullptr) instruction->Close();
  WakeUp();
  UIGameServices* game = UIGameServices::Get();
  if (game->GameExists()) game->GamePause();
  UISlidingDialog::Open();
}

// Marks the screenshot stale, so a later GetThumbnail captures the screen anew, but keeps the
// buffer for reuse. The menu's music stops before the game's soundtrack resumes.
void CTrxMainMenu::Close() {
  m_screenshotValid = false;
  UIGameServices* game = UIGameServices::Get();
  if (game->GameExists()) game->GameResume();
  StopBackgroundMusic();
  UIAudioServices::Get()->ASoundtrackPlayerResume();
  UIDialog::Close();
}

void CTrxMainMenu::StartBackgroundMusic() {
  UIAudioServices* audio = UIAudioServices::Get();
  // Releases a stream left from an earlier start; otherwise its handle would be overwritten and
  // lost.
  StopBackgroundMusic();
  m_music = audio->AManagerCreateStream(kMusicFile, kMusicFlags);
  // Zero means there is no stream, here and in the other music functions. The menu then simply
  // stays silent.
  if (m_music == 0) return;
  audio->AStreamPlay(m_music, true);
  UpdateBackgroundMusicVolume();
}

void CTrxMainMenu::UpdateBackgroundMusicVolume() {
  if (m_music == 0) return;
  UIAudioServices* audio = UIAudioServices::Get();
  // The music setting is converted because the stream takes its volume in decibels.
  audio->AStreamSetVolume(m_music, audio->AHelperVolumeToDecibel(audio->AHelperGetMusicVolume()));
}

void CTrxMainMenu::StopBackgroundMusic() {
  if (m_music == 0) return;
  UIAudioServices::Get()->AManagerReleaseStream(m_music);
  m_music = 0;
}

// Captures the screen at three bytes per pixel; 1920 by 1080 needs 6220800 bytes. The buffer is
// reallocated only when the resolution changes. On every failure m_screenshotValid ends up false,
// which is how callers learn of it.
void CTrxMainMenu::TakeScreenshot() {
  const int w = r_xres.GetInt(), h = r_yres.GetInt();
  if (w <= 0 || h <= 0) {
    m_screenshotValid = false;
    return;
  }
  if (w != m_screenshotWidth || h != m_screenshotHeight) {
    const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
    // Swapping with an empty vector really frees the old memory, which clear would not, so the old
    // and new buffers never exist together. The sizes of -1 match no resolution, so after a failed
    // allocation the next call tries again.
    std::vector<unsigned char>().swap(m_screenshot);
    m_screenshotWidth = m_screenshotHeight = -1;
    m_screenshotValid = false;
    if (BLAllocFails(size)) {
      BLError("Out of memory", 1, "TrxMainMenu", 354);
      return;
    }
    try {
      m_screenshot.resize(size);
    } catch (const std::bad_alloc&) {
      BLError("Out of memory", 1, "TrxMainMenu", 354);
      return;
    }
    m_screenshotWidth = w, m_screenshotHeight = h;
  }
  BLGetConsole()->PrintLog("WriteScreenToBuffer() begin\n");
  const int captured = Ostra::Game.WriteScreenToBuffer(0, 0, w, h, m_screenshot.data());
  BLGetConsole()->PrintLog("WriteScreenToBuffer() end\n");
  m_screenshotValid = captured == 1;
}

// Shrinks by averaging: each thumbnail pixel is the mean of its block of source pixels. If the
// thumbnail were 128 wide and the screen 640, column 1 would average x from 5 to 9. It needs w and
// h of at least 1, which TakeScreenshot ensures, and room for kThumbBytes in out.
void CTrxMainMenu::MakeThumbnail(const unsigned char* rgb, int w, int h, unsigned char* out) {
  for (int i = 0; i < kThumbHeight; ++i) {
    // Rows from the screen's top; each block at least one row and column.
    int y0 = std::min(i * h / kThumbHeight, h - 1);
    // Keeps the block from being empty when the screen is smaller than the thumbnail. With h of 2
    // and four thumbnail rows, row 1 would span 0 to 1, while row 0 would come out as 0 to 0
    // without the max and divide by zero.
    int y1 = std::max((i + 1) * h / kThumbHeight, y0 + 1);
    for (int j = 0; j < kThumbWidth; ++j) {
      int x0 = std::min(j * w / kThumbWidth, w - 1);
      int x1 = std::max((j + 1) * w / kThumbWidth, x0 + 1);
      unsigned sum[3] = {0, 0, 0};
      for (int y = y0; y < y1; ++y) {
        // The captured buffer holds the bottom row first: with h of 480, screen row 0 is read from
        // buffer row 479.
        const unsigned char* row = rgb + static_cast<size_t>(h - 1 - y) * w * 3;
        for (int x = x0; x < x1; ++x)
          for (int c = 0; c < 3; ++c) sum[c] += row[x * 3 + c];
      }
      const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
      unsigned char* pixel = out + (static_cast<size_t>(i) * kThumbWidth + j) * 3;
      // The first and third channels change places between the capture and the thumbnail.
      pixel[0] = static_cast<unsigned char>(sum[2] / count);
      pixel[1] = static_cast<unsigned char>(sum[1] / count);
      pixel[2] = static_cast<unsigned char>(sum[0] / count);
    }
  }
}

// Uses the picture taken when the menu opened, if there is one, and captures the current screen
// otherwise. Returns the number of bytes written, or -1 with the size arguments left untouched.
int CTrxMainMenu::GetThumbnail(unsigned char* out, int& width, int& height, int& bytesPerPixel) {
  if (!m_screenshotValid) TakeScreenshot();
  if (!m_screenshotValid || out == nullptr) return -1;
  MakeThumbnail(m_screenshot.data(), m_screenshotWidth, m_screenshotHeight, out);
  width = kThumbWidth, height = kThumbHeight, bytesPerPixel = 3;
  return kThumbBytes;
}

bool CTrxMainMenu::HandleEvent(const UIEvent& event) {
  const UIElement* sender = event.GetSender();
  switch (event.GetType()) {
    case 4:
      // The flag is set before the check, so a failed check is reported once and not at every
      // opening.
      if (sender == this && !g_specFilesChecked) {
        g_specFilesChecked = true;
        if (!CheckSpecFiles()) TheNoticeBox().ShowMessage(u"ID_GAME_CHECK_FAILED", true);
      }
      break;
    case 5:
      // The question box answers another screen's question too (the
      // campaign menu's): only the main menu's own wakes it.
      if (sender == &TheQuestionBox() && m_pendingQuestion != nullptr) {
        WakeUp();
        // Only a confirmed quit question acts. An action set through SetQuitAction replaces
        // BLQuit; it does not run in addition to it.
        if (m_pendingQuestion == m_buttons[kQuit] && TheQuestionBox().GetResult()) {
          if (g_quit != nullptr)
            g_quit();
          else
            BLQuit();
        }
        m_pendingQuestion = nullptr;
      } else if (IsSubMenu(sender)) {
        WakeUp();
      }
      break;
    case 0: {
      int button = -1;
      // The null test keeps an event without a sender from matching a button missing from the
      // layout, whose pointer is null too.
      for (int i = 0; i < kNumButtons; ++i)
        if (sender != nullptr && sender == m_buttons[i]) button = i;
      if (button < 0) break;
      switch (button) {
        case kTutorial:
          Close();
          UIGameServices::Get()->GameSetPendingCampaignMission(kTutorialMission, false);
          return true;
        case kBack2Game:
          // Open lifted the restriction for the menu, so it is put back before the game takes over
          // again.
          if (m_savedRestricted)
            if (UIManager* manager = UIManager::Existing()) manager->SetRestricted(true);
          Close();
          return true;
        case kPower:
          Close();
          return true;
        case kQuit:
          // The menu sleeps until the question box's event arrives; m_pendingQuestion lets that
          // branch recognise the answer as its own.
          Sleep();
          m_pendingQuestion = m_buttons[kQuit];
          TheQuestionBox().Ask(u"ID_STATIC_MAINMENU", u"ID_REALLY_QUIT");
          return true;
        default:
          // A sub-menu this program does not have yet is ignored.
          if (UIWindow* menu = SubMenu(button)) {
            // Sleeps only when there is a menu to open, because the wake-up comes from that menu's
            // event. Sleeping without one would leave the main menu unresponsive.
            Sleep();
            OpenSubMenu(menu);
          }
          return true;
      }
    }
    default:
      break;
  }
  return UISlidingDialog::HandleEvent(event);
}
