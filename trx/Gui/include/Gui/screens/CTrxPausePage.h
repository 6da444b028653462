// The in-game page (UITrxPage, "base:UI/Game/IngamePage.xml": the fixed
// in-game display under every in-game screen) and the pause page
// (CTrxPausePage, "base:UI/Game/PausePage.xml": a full-screen click detector
// that resumes, and at difficulty 2 a black picture hiding the world), with
// the operations that pause, resume and toggle the game together with the
// pause page. The GUI manager makes both; the pause page is shown once and
// then only woken and put to sleep.
#pragma once

#include "Gui/controls/UIWindow.h"
#include "Gui/widgets/UISlidingDialog.h"

class UIGeneralButton;
class UIStaticBitmap;

class UITrxPage : public UIGamePage {
 public:
  static constexpr const char* kClassName = "UITrxPage";
  static constexpr const char* kLayoutFile = "base:UI/Game/IngamePage.xml";
  const char* GetClassName() const override;
  bool LoadLayout() override;
};

class CTrxPausePage : public UIModalDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/PausePage.xml";
  // The difficulty from which the world is hidden while paused.
  static constexpr int kBlackFromDifficulty = 2;

  bool LoadLayout() override;
  // The black picture awake from difficulty 2, then the dialog.
  int Draw(const UIPlacement& parent, int order) override;
  void Clear() override;
  // The click detector resumes.
  bool HandleEvent(const UIEvent& event) override;

 private:
  UIGeneralButton* m_clickDetector = nullptr;
  UIStaticBitmap* m_black = nullptr;
};

// The game paused by the player and the pause page in front and awake.
void PauseGame();
// The game resumed and the pause page asleep.
void ResumeGame();
// Pauses while the integer value of tx_gamespeed is above 0, else resumes.
void TogglePause();

// The integer value of a Game control variable (tx_difficulty,
// tx_gamespeed), read by name; 0 when it is not registered.
int GameIntegerVar(const char* name);
