// CTrxPopUpMenu: the player's command menu of the running game. Asked by the
// Game controller for the commands that the selected units have in common
// and that apply to the target under the cursor (BuildCommandList; the first
// is the default command), it opens at the cursor with one button per
// command (at most ten), each drawn with the command's own pictures.
// Hovering a button shows the command's description in the infobar;
// pressing it has every selected unit that takes the command carry it out,
// then the menu closes. It also keeps the game's two cursor pictures' names
// and lets mission scripts make a command's button blink.
//
// The GUI manager makes it with the in-game screens (it is not shown then);
// the descriptions go to the infobar in the manager's slot, which is made
// anew for every game. The layout is read once and kept
// while the menu is closed. Main thread only.
#pragma once

#include <map>
#include <vector>

#include "Gui/controls/UIWindow.h"
#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"

class EActor;
class ECommandScript;
class EGenericObject;
class UIGeneralButton;
class UIStaticBitmap;

class CTrxPopUpMenu : public UIDialog {
 public:
  static constexpr const char* kClassName = "CTrxPopUpMenu";
  static constexpr const char* kLayoutFile = "base:UI/Game/popupdialog.xml";
  static constexpr const char* kMissingPicture = "base:UI/Game/cursor/context_missing01.dds";
  static constexpr int kMaxCommands = 10;

  // The target under the cursor: the object by its id (looked up at each
  // use, so a target deleted after the build is no target), the hit part.
  struct CommandTarget {
    OstVector_cl position{0.0f, 0.0f, 0.0f};
    int objectId = -1;
    int detail = 0;
    bool targetIsSelected = false;
  };

  // Loads the layout once and closes the menu.
  CTrxPopUpMenu();
  ~CTrxPopUpMenu() override;

  const char* GetClassName() const override;
  // Once: the file and the ten buttons with their backgrounds.
  bool LoadLayout() override;
  // Keeps the children: the layout stays while the menu is closed.
  void Clear() override;
  // The dialog's Open, the buttons of the commands with their pictures, the
  // menu kept on screen, the infobar's text emptied, the scroll lock raised.
  void Open() override;
  // The commands forgotten; when shown, the dialog's Close and the scroll
  // lock lowered (never below 0).
  void Close() override;
  void Sleep() override;
  void WakeUp() override;
  // Event 7: a button's description in the infobar; event 0: the command
  // carried out.
  bool HandleEvent(const UIEvent& event) override;

  // The commands for the selection and the target under the screen point
  // (pixels), by their first position among the units; the open menu's list
  // unchanged while it is open.
  const std::multimap<int, ECommandScript*>& BuildCommandList(float screenX, float screenY);
  // The result list's commands in order.
  std::vector<ECommandScript*> GetCommands() const;
  int GetCommandCount() const { return m_count; }
  bool IsOpen() const { return m_open; }

  // Whether the chosen target at screen height z yields to the floor point.
  static bool FloorWins(float targetZ, float floorZ) { return floorZ - 10.0f > targetZ; }

  const CommandTarget& GetTarget() const { return m_target; }
  // Null when there is none or it has gone.
  EActor* GetTargetObject() const;
  int GetTargetDetail() const;
  const OstVector_cl& GetTargetPosition() const { return m_target.position; }
  bool IsTargetSelected() const { return m_target.targetIsSelected; }

  // Switches the blinking of the shown command's button.
  void BlinkCommand(const char* name, bool on);

  const BLString& GetDefaultCursor() const { return m_defaultCursor; }
  const BLString& GetReadyCursor() const { return m_readyCursor; }
  UIGeneralButton* GetButton(int i) const { return m_buttons[i]; }

 private:
  // A person held or linked by another object stands for it: the object's
  // command list and unit flag, the selection swapped.
  EGenericObject* ResolveCommandOwner(EGenericObject* object);
  void ClearCommands();
  void AddCommand(ECommandScript* command, int position);
  void FindTarget(float screenX, float screenY, int selectedCount);
  // Target and detail of a unit: itself and 0 when the target is selected.
  EActor* TargetFor(EGenericObject* unit, int& detail) const;
  void KeepOnScreen();
  // The command of a sending button among the first count; null for none.
  ECommandScript* CommandOfButton(const UIElement* sender) const;
  void PlayVoice(ECommandScript* command);
  void Execute(ECommandScript* command);

  struct Counter {
    ECommandScript* command = nullptr;
    int count = 0;
    int first = 0;
  };
  std::multimap<int, ECommandScript*> m_results;
  std::vector<Counter> m_counters;
  CommandTarget m_target;
  UIGeneralButton* m_buttons[kMaxCommands] = {};
  UIStaticBitmap* m_backgrounds[kMaxCommands] = {};
  int m_count = 0;
  BLString m_defaultCursor;
  BLString m_readyCursor;
  bool m_layoutLoaded = false;
  bool m_open = false;
  bool m_commandsCollected = false;
};
