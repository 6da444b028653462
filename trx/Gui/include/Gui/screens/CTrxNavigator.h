// CTrxNavigator: the button bar at the bottom of the in-game screen. Its
// buttons open the four departments' vehicle browsers, switch the infobar,
// the radar, the map, the objectives and the tips in and out, open the main
// menu (in free play the free-play quit dialog), change the game speed and
// pause. The bar slides down out of the screen and back. Mission scripts
// make buttons blink or exempt them from the tutorial's restricted input;
// the Game controller's keys reach the same toggles.
//
// The game speed is the integer value of the console variable
// tx_gamespeed, read and written by name. Screens that are not there (an
// empty slot) are skipped. Main thread only.
#pragma once

#include "Gui/screens/GuiManager.h"
#include "Gui/screens/GuiScreenRoles.h"
#include "Gui/widgets/UISlidingDialog.h"

class UIGeneralButton;
class UIStaticText;

class CTrxNavigator : public UISlidingDialog, public GuiNavigatorRole {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/Navigator/navigator.xml";
  static constexpr int kMaxSpeed = 3;
  // The departments in the order of the bar's fields.
  enum Department { kFireDept, kPolice, kAmbulance, kThw, kDepartments };

  bool LoadLayout() override;
  // The slide; then, while a game runs outside free play, "btnTips" is
  // enabled below the integer difficulty 2 and disabled from it.
  void Update() override;
  void Clear() override;
  bool HandleEvent(const UIEvent& event) override;

  // Script operations.
  void SetFireDeptButtonBlinking(bool on);
  void EnableFireDeptButton(bool on);
  void SetObjectivesButtonBlinking(bool on);
  void SetOpenCloseButtonBlinking(bool on);
  void UnlockObjectivesButton();
  // "btnMainMenu", "btnObjectives", "btnOpenClose" and "btnPause".
  void UnlockExitButtons();

  // GuiNavigatorRole.
  void SetMapButtonEnabled(bool enabled) override;
  void SetFreeplayButtons() override;
  void SetCampaignButtons() override;
  // A department with vehicles enabled (blinking with a new one), one
  // without disabled.
  void RefreshDepartmentButtons() override;

  // "speed" shows the integer game speed.
  void UpdateSpeedText();

  // Also the Game controller's keys.
  // Nothing when the browser is empty; else the other three slide out, it
  // toggles and its button stops blinking.
  void ToggleDepartment(Department department);
  void ToggleInfobar();
  void ToggleRadarFromBar();
  void ToggleMap();
  void ToggleObjectives();
  void ToggleOpenClose();
  // The main menu opened or closed; in free play the quit dialog activated
  // or deactivated.
  void ToggleMainMenu();
  void ToggleTips();
  // Below speed 1 the game resumes; else one up, at most 3.
  void SpeedUp();
  // Below speed 2 the game pauses; else one down.
  void SpeedDown();

  UIGeneralButton* GetButton(const char* id) const;

 private:
  static constexpr int kButtons = 14;
  UIGeneralButton* m_buttons[kButtons] = {};
  UIStaticText* m_speed = nullptr;
};

// The main menu (the main menu's slot) or, in free play, the quit dialog is
// open.
bool IsIngameMenuOpen();
