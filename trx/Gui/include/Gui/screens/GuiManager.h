// The GUI manager: the game's screens in global slots and the free functions
// that make, set up, hide, restore and destroy them. The manager creates a
// slot's screen (through the screen factory) and deletes it; the static
// screens (objects that live for the whole run) it only opens and closes.
// Every step skips a slot that is empty: a screen that cannot be made or
// whose layout does not load leaves its slot null. Main thread only.
#pragma once

#include "Gui/controls/UIWindow.h"

enum class GuiSlot : int {
  kIngamePage,
  kMainMenu,
  kOptionsMenu,
  kLoadingScreen,
  kNavigator,
  kPopupMenu,
  kMessageTicker,
  kBrowserAmbulance,
  kBrowserFireDept,
  kBrowserPolice,
  kBrowserThw,
  kVehicleInfo,
  kInfobar,
  kTips,
  kRadar,
  kPausePage,
  kObjectives,
  kMap,
  kCount
};

enum class GuiStatic : int {
  kQuestionBox,
  kNoticeBox,
  kModsMenu,
  kFreeplayMenu,
  kCredits,
  kCampaignMenu,
  kTrophy,
  kLoadSaveMenu,
  kLoadingSaveGame,
  kMissionFailed,
  kMissionSucceeded,
  kFreeplayFinished,
  kPublishScore,
  kNewHighscore,
  kChallengeHighscore,
  kAwardGranting,
  kEarning,
  kBuySell,
  kFreeplayQuit,
  kTutorialMessage,
  kTutorialOverlay,
  kTutorialInstruction,
  kCount
};

// Makes the screen of a slot with new (a page or a dialog), or null when
// there is none. The default makes the screens this program has; tests
// install fakes.
class GuiScreenFactory {
 public:
  virtual ~GuiScreenFactory() = default;
  virtual UIWindow* Create(GuiSlot slot);

  // The installed factory, or the default one.
  static GuiScreenFactory* Get();
  // Not owned; null puts the default back.
  static void Set(GuiScreenFactory* factory);
};

// The screen in a slot, or null.
UIWindow* GuiGetScreen(GuiSlot slot);
template <class T>
T* GuiGetScreenAs(GuiSlot slot) {
  return dynamic_cast<T*>(GuiGetScreen(slot));
}
// The static screens this program has are in place from the start; null
// takes one out (tests put fakes in).
UIDialog* GuiGetStaticScreen(GuiStatic which);
void GuiSetStaticScreen(GuiStatic which, UIDialog* screen);

// The game's element types, the text colours, the UI system and manager,
// the tooltip style, the in-game page and popup menu. "User Interface
// unable to initialize" or "Unable to initialize IngameGui" and false when
// they fail.
bool InitUserInterface();
// Every in-game screen made and loaded anew, left asleep or at its hidden
// position; "Unable to initialize IngameGui" and false without an in-game
// page.
bool InitIngameGui();
// The loading screen, the main menu and the options menu made anew (what
// the slots held is closed and deleted first); none opened. "Unable to
// initialize Main Menu" and false without a main menu.
bool InitMainMenu();
void DestroyIngameGui();
void DestroyMainMenu();
// The UI manager and system stopped, the toolkit's desktop shown again, the
// in-game screens and the main menu destroyed, and the bitmaps the screens
// held released: before the engine goes.
void DestroyInterface();

// Around cutscenes and result screens: puts the awake in-game screens to
// sleep, remembering which, and hides the cursor; Restore wakes what was
// remembered (and the vehicle browsers) and shows the cursor.
void HideInterfaceScreens();
void RestoreInterfaceScreens();
// The in-game screens in their state at the start of a game, and the three
// set-ups built on it.
void ResetIngameScreens();
void SetupFreeplayInterface();
void SetupMissionInterface();
void SetupTutorialInterface();
// The map awake (asleep) and the navigator's map button enabled (disabled).
void ShowMap();
void HideMap();
void SetVehicleBrowserDisabled(bool disabled);
bool IsVehicleBrowserDisabled();
// After a change of the money: the shown vehicle info and buy/sell box.
void RefreshFreeplayPanels();
// highlightNew counts only while tx_highlightnewvehicles is on.
void UpdateVehicleBrowsers(bool highlightNew);
// The first browser's entry of the prototype, in department order.
const void* FindVehicleBrowserEntry(const char* prototype);

// An object of the world that is being deleted, as the screens need it.
struct GuiDeletedObject {
  const void* object;
  bool isVehicle;
  bool wrecked;
  const char* prototype;
};
void OnInterfaceObjectDeleted(const GuiDeletedObject& deleted);

// Indexed by a person's kind: "Man", "Woman", "Kid", "Animal", "noGender".
extern const char* const PersonKindNames[5];
// The four departments of the vehicle browsers, in slot order.
extern const char* const GuiDepartments[4];
