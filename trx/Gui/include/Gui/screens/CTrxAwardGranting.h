// CTrxAwardGranting: the modal screen after a won campaign mission that
// earned an award ("base:UI/Game/Awards/granting.xml"). ShowAward records the
// medal, saves the progress, shows the award and offers the next mission
// and the main menu, or after the last mission only the campaign's end.
// One static object, TheAwardGranting, lives for the whole run; the GUI
// manager opens it asleep.
#pragma once

#include "Gui/controls/UIWindow.h"
#include "Gui/screens/GuiScreenRoles.h"

class UIButton;
class UIStaticBitmap;
class UIStaticText;
struct UIAwardRecord;

class CTrxAwardGranting : public UIModalDialog, public GuiAwardGrantingRole {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/Awards/granting.xml";

  bool LoadLayout() override;
  void Clear() override;
  bool HandleEvent(const UIEvent& event) override;

  // Called by the mission-succeeded screen.
  void ShowAward(const UIAwardRecord& award) override;

 private:
  UIStaticText* m_text = nullptr;
  UIStaticBitmap* m_picture = nullptr;
  UIButton* m_mainMenu = nullptr;
  UIButton* m_nextMission = nullptr;
  UIButton* m_continue = nullptr;
};

CTrxAwardGranting& TheAwardGranting();
