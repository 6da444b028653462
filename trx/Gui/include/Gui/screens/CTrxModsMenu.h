// CTrxModsMenu: the main menu's choice of the active mod
// ("base:UI/Game/MainMenu/modsmenu.xml"): the installed mods in "listMods",
// the picked one's name, author and description in "scrollTextInfo", and OK
// (enabled while a mod is picked) to switch the game to it. A static screen
// for the whole run; every opening reads the layout and the mods anew.
#pragma once

#include "Gui/widgets/UISlidingDialog.h"
#include "baselib/text/BLWString.h"

class GuiModListRole;
class UIButton;
class UITrxScrollText;

class CTrxModsMenu : public UISlidingDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/MainMenu/modsmenu.xml";

  // OK disabled, the list filled, nothing picked, the info asleep.
  bool LoadLayout() override;
  void Clear() override;
  // A new pick shows its info and enables OK; no pick hides the info and
  // disables OK.
  void Update() override;
  // OK: the menu's music stopped, the mod selected, the mods scanned and
  // listed anew, the music started again, closed. Cancel: closed.
  bool HandleEvent(const UIEvent& event) override;

  // The info text of a mod: three lines of a label in the first style and a
  // value in the second (the values' markup left as it is), cut safely at
  // the base library's formatting length.
  static BLWString InfoText(const char16_t* name, const char16_t* author,
                            const char16_t* description);

 private:
  UIButton* m_btnOk = nullptr;
  UIButton* m_btnCancel = nullptr;
  GuiModListRole* m_list = nullptr;
  UITrxScrollText* m_info = nullptr;
  int m_lastSelection = -1;
};

CTrxModsMenu& TheModsMenu();
