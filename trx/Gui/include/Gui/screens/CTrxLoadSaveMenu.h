// CTrxLoadSaveMenu: the screen behind the main menu's "savegames"
// ("base:UI/Game/MainMenu/loadsavemenu.xml"). It lists the save games
// (UITrxSaveGameList), loads the chosen one or saves the running game into
// the chosen slot, asking before a used slot is overwritten; "power" goes
// back to the running game. CTrxLoadingSavegame: the box that shows the name
// and the date of the save game being loaded
// ("base:UI/Game/MainMenu/loadingsavegame.xml"). Both are static objects
// that live for the whole run.
#pragma once

#include "Gui/widgets/UISlidingDialog.h"

class UIButton;
class UIStaticText;
class UIToggleButton;
class UITrxSaveGameList;

class CTrxLoadSaveMenu : public UISlidingDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/MainMenu/loadsavemenu.xml";

  // The six elements found, OK disabled, the list rescanned; save mode when
  // CanSaveGame, else "btnSave" disabled and load mode.
  bool LoadLayout() override;
  void Clear() override;
  // After the children's: "power" enabled with a running mission's game.
  void OnShow() override;
  // While a mode is on: OK enabled exactly while a slot is selected.
  void Update() override;
  bool HandleEvent(const UIEvent& event) override;

  void LoadMode();
  void SaveMode();
  UITrxSaveGameList* GetList() const { return m_list; }

 private:
  // The selected slot's name committed, the game written there, closed.
  void Save();
  void Load();

  UIButton* m_ok = nullptr;
  UIButton* m_cancel = nullptr;
  UIToggleButton* m_load = nullptr;
  UIToggleButton* m_save = nullptr;
  UIButton* m_power = nullptr;
  UITrxSaveGameList* m_list = nullptr;
  // While the question box asks whether to overwrite.
  bool m_asking = false;
};

class CTrxLoadingSavegame : public UISlidingDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/MainMenu/loadingsavegame.xml";
  bool LoadLayout() override;
  void Clear() override;
  void SetName(const BLWString& name);
  void SetCreationTime(const BLWString& time);
  // The save-game loader's calls: the box opened; its two texts set, then
  // one frame drawn and presented at once (the main loop does not run while
  // a save game loads); closed.
  void OpenForLoading();
  void ShowLoading(const BLWString& name, const char* time);
  void CloseForLoading();

 private:
  UIStaticText* m_name = nullptr;
  UIStaticText* m_time = nullptr;
};

CTrxLoadSaveMenu& TheLoadSaveMenu();
CTrxLoadingSavegame& TheLoadingSavegame();
