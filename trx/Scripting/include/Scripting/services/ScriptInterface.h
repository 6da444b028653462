// The scripts' ScriptInterface functions: the in-game screens as the
// tutorial and the missions drive them (sleep and wake, the objectives and
// briefing, the tutorial mode, overlay, message and instruction, blinking,
// locks, what the player has open or selected, the mouse).
//
// The screens belong to the game's user interface, which reaches scripts
// through ScriptInterfaceServices: one narrow seam that the interface
// installs while a game runs (its default has no screens: every screen is
// missing, nothing shows, queries answer false and 0). The program-wide
// vehicle-browser switch and the sleep and wake of every interface screen
// are the Game's interface seam's (GameInterfaceServices).
//
// Main thread only.
#pragma once

#include "Scripting/interp/ScriptApi.h"

class BLWString;

class ScriptInterfaceServices {
 public:
  // The screens the scripts reach (the four vehicle browsers go by name:
  // "Ambulance", "Fire Dept", "Police", "THW").
  enum Screen {
    kMainMenu,
    kNavigator,
    kRadar,
    kMapScreen,
    kInfoBar,
    kObjectives,
    kTips,
    kVehicleInfo,
    kPopupMenu,
    kMessageTicker,
    kScreenCount
  };

  virtual ~ScriptInterfaceServices() = default;

  // --- Screens ---
  // Whether the screen has been made (the game's start makes them).
  virtual bool HasScreen(Screen screen) const {
    (void)screen;
    return false;
  }
  // Hidden and not updated / awake again / activated and awake / fading
  // out (asleep at once when it does not fade). The objectives screen
  // refuses Open and WakeUp in tutorial mode while it is locked.
  virtual void Sleep(Screen screen) { (void)screen; }
  virtual void WakeUp(Screen screen) { (void)screen; }
  virtual void Open(Screen screen) { (void)screen; }
  virtual void FadeOut(Screen screen) { (void)screen; }
  // Fading, with an alpha above 0, or awake.
  virtual bool IsShown(Screen screen) const {
    (void)screen;
    return false;
  }
  // A button of the screen by its layout name ("btnMap", "ob_bntExit", the
  // vehicle info's "btnOk").
  virtual void BlinkButton(Screen screen, const char* button, bool blink) {
    (void)screen, (void)button, (void)blink;
  }
  virtual void EnableButton(Screen screen, const char* button, bool enable) {
    (void)screen, (void)button, (void)enable;
  }
  virtual void UnlockButton(Screen screen, const char* button) { (void)screen, (void)button; }

  // --- The objectives screen ---
  // The mission text "ob_maintext".
  virtual void SetObjectivesMission(const char* text) { (void)text; }
  // The briefing shown and the objective lines hidden, or the other way
  // round with the lines filled.
  virtual void ShowBriefingView() {}
  virtual void ShowObjectiveLines() {}
  // Its buttons unlocked and whether it may be opened in tutorial mode.
  virtual void SetObjectivesUnlocked(bool unlocked) { (void)unlocked; }

  // --- Vehicle browsers and the vehicle info ---
  // Fades the browser (and the vehicle info) out.
  virtual void FadeOutVehicleBrowser(const char* browser) { (void)browser; }
  virtual bool IsVehicleBrowserShown(const char* browser) const {
    (void)browser;
    return false;
  }
  // The browser's first entry of that name.
  virtual void BlinkVehicleEntry(const char* browser, const char* vehicle, bool blink) {
    (void)browser, (void)vehicle, (void)blink;
  }
  // The browser has a selected entry and its name is vehicle.
  virtual bool IsVehicleSelected(const char* browser, const char* vehicle) const {
    (void)browser, (void)vehicle;
    return false;
  }
  // The vehicle info's crew entry (of 4) of that name / its filled crew
  // slots (of 8).
  virtual void BlinkCrewButton(const char* crew, bool blink) { (void)crew, (void)blink; }
  virtual int GetNumCrewMembersAdded() const { return 0; }

  // --- The popup command menu ---
  // False when no command has that name.
  virtual bool BlinkPopupCommand(const char* command, bool blink) {
    (void)command, (void)blink;
    return false;
  }

  // --- The tutorial ---
  // The interface manager's tutorial-mode flag.
  virtual void SetTutorialMode(bool on) { (void)on; }
  // The interface's tutorial start: the info bar's selection cleared, its
  // countdown empty and white, the info bar faded in, the navigator awake,
  // ticker, objectives and popup menu asleep, the browsers fading out, then
  // radar and map asleep and the vehicle info fading out.
  virtual void ResetInterfaceForTutorial() {}
  virtual void ShowTutorialOverlay(bool visible) { (void)visible; }
  // Only when it is shown.
  virtual void HideTutorialOverlay() {}
  // The message box with the text, centred in 1024 x 768, at y when y is 0
  // or more; the voice (a virtual path, null for none) as a sound stream.
  virtual void OpenTutorialMessage(const BLWString& text, float y, const char* voice) {
    (void)text, (void)y, (void)voice;
  }
  virtual bool IsTutorialMessageOpen() const { return false; }
  // At x and y where they are 0 or more.
  virtual void OpenTutorialInstruction(const BLWString& text, float x, float y) {
    (void)text, (void)x, (void)y;
  }
  virtual void CloseTutorialInstruction() {}

  // --- The mouse ---
  // The cursor in screen pixels and the screen's size in pixels.
  virtual void GetMousePixels(float& x, float& y) const { x = y = 0.0f; }
  virtual void GetScreenPixels(float& width, float& height) const {
    width = 1024.0f;
    height = 768.0f;
  }

  // Never null; Set(nullptr) installs the default again.
  static ScriptInterfaceServices* Get();
  static void Set(ScriptInterfaceServices* services);
};

namespace ScriptInterface {
TRXSCRIPT_API void CloseObjectives();
TRXSCRIPT_API void SetMission(const char* mission_);
// sleep_ true hides, false shows.
TRXSCRIPT_API void DisableMap(bool sleep_);
TRXSCRIPT_API void DisableRadar(bool sleep_);
TRXSCRIPT_API void DisableNavigator(bool sleep_);
TRXSCRIPT_API void DisableInfoBar(bool sleep_);
// sleep_ true closes the browsers; either way it sets the disabled flag.
TRXSCRIPT_API void DisableVehicleBrowser(bool sleep_);
TRXSCRIPT_API void ShowMap();
TRXSCRIPT_API void HideMap();
TRXSCRIPT_API void ShowRadar();
TRXSCRIPT_API void HideRadar();
TRXSCRIPT_API void ShowNavigator();
TRXSCRIPT_API void HideNavigator();
TRXSCRIPT_API void ShowInfoBar();
TRXSCRIPT_API void HideInfoBar();
TRXSCRIPT_API void ShowVehicleBrowser();
TRXSCRIPT_API void HideVehicleBrowser();
TRXSCRIPT_API void ShowBriefing();
TRXSCRIPT_API void HideBriefing();
TRXSCRIPT_API void ShowTips();
TRXSCRIPT_API void HideTips();
TRXSCRIPT_API void ShowObjectives();
TRXSCRIPT_API void HideObjectives();
TRXSCRIPT_API void OpenTips();
TRXSCRIPT_API void OpenObjectives();
// Saves ui_showvehicleaddinfo and turns it off; the disable gives it back.
TRXSCRIPT_API void EnableTutorialMode();
TRXSCRIPT_API void DisableTutorialMode();
TRXSCRIPT_API void ShowVisibleTutorialOverlay();
TRXSCRIPT_API void ShowInvisibleTutorialOverlay();
TRXSCRIPT_API void HideTutorialOverlay();
TRXSCRIPT_API void HideInterface();
// The voice plays only when it names a file of the game's devices
// ("device:path", inside the device); anything else plays no voice.
TRXSCRIPT_API void ShowTutorialMessage(const char* MessageID_, const char* VoiceMessageURL_,
                                       float y_);
TRXSCRIPT_API bool IsTutorialMessageOpen();
TRXSCRIPT_API void ShowTutorialInstruction(const char* instructionID_, float x_, float y_);
TRXSCRIPT_API void CloseTutorialInstruction();
TRXSCRIPT_API void ShowMainMenu();
TRXSCRIPT_API void BlinkNavigatorOpenCloseButton(bool Blink_);
TRXSCRIPT_API void BlinkNavigatorObjectivesButton(bool Blink_);
TRXSCRIPT_API void BlinkObjectivesOpenCloseButton(bool Blink_);
TRXSCRIPT_API void BlinkNavigatorFireDepartmentButton(bool Blink_);
TRXSCRIPT_API void EnableNavigatorFireDepartmentButton(bool enable_);
TRXSCRIPT_API void BlinkSendVehicleButton(bool Blink_);
TRXSCRIPT_API void BlinkFireDepartmentVehicle(const char* VehicleName_, bool Blink_);
TRXSCRIPT_API void BlinkCrewButton(const char* CrewName_, bool Blink_);
TRXSCRIPT_API bool IsNavigatorWindowOpen();
TRXSCRIPT_API bool IsObjectivesWindowOpen();
TRXSCRIPT_API bool IsFireDepartmentWindowOpen();
TRXSCRIPT_API bool IsFireDepartmentVehicleSelected(const char* VehicleName_);
TRXSCRIPT_API void UnlockObjectivesWindow();
TRXSCRIPT_API void UnlockExit();
// "?BlinkCommand: Command name not found" when no command has the name.
TRXSCRIPT_API void BlinkPopupMenuCommand(const char* CommandName_, bool Blink_);
TRXSCRIPT_API int GetNumVehicleCrewMembersAdded();
TRXSCRIPT_API void CloseAllVehicleBrowsers();
// In the 1024 x 768 interface space.
TRXSCRIPT_API void GetMousePos(float& x_, float& y_);
}  // namespace ScriptInterface
