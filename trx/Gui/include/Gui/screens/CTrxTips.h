// Three small screens of the running game:
//   CTrxTips          a sliding box with one localised tip, centred
//                     vertically on the 768-unit screen, put to sleep by its
//                     close button; made with the in-game screens.
//   CTrxTrophy        a modal box showing an award's name over its picture
//                     (static for the whole run).
//   CTrxFreeplayQuit  the modal dialog free play shows instead of the main
//                     menu: continue, finish the free play, or the main
//                     menu; the game pauses while it is awake (static).
#pragma once

#include "Gui/controls/UIWindow.h"
#include "Gui/screens/GuiScreenRoles.h"
#include "Gui/widgets/UISlidingDialog.h"

class UIContainer;
class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;

class CTrxTips : public UISlidingDialog, public GuiTipsRole {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/tips/tips.xml";

  bool LoadLayout() override;
  void Clear() override;
  bool HandleEvent(const UIEvent& event) override;
  // The localised text of the key; the background's client area the text's
  // width by its wrapped height; the box's top (768 - the background's
  // height) x 0.5.
  void SetTip(const char16_t* textKey) override;

 private:
  // A window in the program's layout; any container is accepted and only a
  // window is resized.
  UIContainer* m_background = nullptr;
  UIGeneralButton* m_close = nullptr;
  UIStaticText* m_text = nullptr;
};

class CTrxTrophy : public UIModalDialog, public GuiTrophyRole {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/Awards/trophy.xml";

  bool LoadLayout() override;
  void Clear() override;
  // "btnClose" closes.
  bool HandleEvent(const UIEvent& event) override;
  // Open; "textAward" the name key; "bmpAwardBackground" the picture, sized
  // to it.
  void ShowAward(const char16_t* nameKey, const char* picture);
  // GuiTrophyRole: the award's name key and picture (the campaign menu's
  // medal buttons).
  void ShowAward(const UIAwardRecord& award) override;

 private:
  UIStaticText* m_text = nullptr;
  UIStaticBitmap* m_picture = nullptr;
  UIGeneralButton* m_close = nullptr;
};

class CTrxFreeplayQuit : public UIModalDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/Freeplay/FreeplayQuit.xml";
  static constexpr const char16_t* kFinishReason = u"ID_FREEPLAY_FINISHED_BY_USER";

  bool LoadLayout() override;
  void Clear() override;
  // "btnContinue" deactivates; "btnFinish" deactivates and finishes the
  // free play; "btnMainMenu" deactivates and shows the main menu.
  bool HandleEvent(const UIEvent& event) override;
  // Awake, the cursor unfrozen, to the front, the game paused.
  void Activate();
  // Asleep, the game resumed.
  void Deactivate();

 private:
  UIGeneralButton* m_continue = nullptr;
  UIGeneralButton* m_finish = nullptr;
  UIGeneralButton* m_mainMenu = nullptr;
};

CTrxTrophy& TheTrophy();
CTrxFreeplayQuit& TheFreeplayQuit();
