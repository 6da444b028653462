/*
 * Translates script calls about screens, buttons and tutorials into calls on an installed
 * ScriptInterfaceServices object. The interface installs itself through Set, and UI() fetches it
 * anew for each use, falling back to a default object when none is installed. Vehicle browser
 * disabling and hiding the whole interface go to GameInterfaceServices instead. Tutorial mode is
 * the part with state: enabling it saves a console variable that disabling it puts back, so the
 * two calls belong together in that order.
 */
#include "Scripting/services/ScriptInterface.h"

#include "Game/game/GameServices.h"
#include "services/ScriptFiles.h"
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"
#include "baselib/xml/StringTableManager.h"

namespace {

// Takes the calls while no interface is installed, so Get never returns null and UI() can
// dereference it without a test.
ScriptInterfaceServices g_noInterface;
ScriptInterfaceServices* g_interface = nullptr;

using Screen = ScriptInterfaceServices::Screen;

// Not to be cached across calls: Set can exchange the object behind it at any time.
ScriptInterfaceServices& UI() {
  return *ScriptInterfaceServices::Get();
}

// The screen's sleep or wake, only when it has been made.
void SleepIfPresent(Screen screen, bool sleep) {
  ScriptInterfaceServices& ui = UI();
  if (!ui.HasScreen(screen)) return;
  if (sleep) {
    ui.Sleep(screen);
  } else {
    ui.WakeUp(screen);
  }
}

// These names are the keys by which the interface finds its browsers. kFireBrowser must match its
// entry in the list, or CloseAllVehicleBrowsers and the fire department calls would address
// different windows.
constexpr const char* kVehicleBrowsers[] = {"Ambulance", "Fire Dept", "Police", "THW"};
constexpr const char* kFireBrowser = "Fire Dept";

// The tutorial's own setting of the vehicle info (the interface's
// variable, found by name: it is there once the interface registered it),
// and the value it had before the last EnableTutorialMode.
constexpr const char* kVehicleAddInfoVar = "ui_showvehicleaddinfo";
bool g_savedVehicleAddInfo = false;

// Null as long as the variable is not registered, so both tutorial mode calls test the result.
BLConsoleVar* VehicleAddInfo() {
  return BLConsoleVarRegistry::GetInstance()->Find(kVehicleAddInfoVar);
}

// The localised text of a string-table id ("" for null).
BLWString Localised(const char* id) {
  BLString narrow(id != nullptr ? id : "");
  return BLWString(StringTableManager::GetInstance().GetString(narrow.ToWide()));
}

}  // namespace

ScriptInterfaceServices* ScriptInterfaceServices::Get() {
  return g_interface != nullptr ? g_interface : &g_noInterface;
}

// Only the pointer is kept, with no ownership taken. The object must stay alive until Set is
// called again; Set(nullptr) returns to the default object.
void ScriptInterfaceServices::Set(ScriptInterfaceServices* services) {
  g_interface = services;
}

void ScriptInterface::CloseObjectives() {
  UI().FadeOut(ScriptInterfaceServices::kObjectives);
}

void ScriptInterface::SetMission(const char* mission_) {
  if (mission_ != nullptr) UI().SetObjectivesMission(mission_);
}

// True hides the map and false shows it. Unlike the radar, navigator and info bar calls, this goes
// through HideMap and ShowMap, which also switch the navigator's map button.
void ScriptInterface::DisableMap(bool sleep_) {
  if (sleep_) {
    HideMap();
  } else {
    ShowMap();
  }
}

void ScriptInterface::DisableRadar(bool sleep_) {
  SleepIfPresent(ScriptInterfaceServices::kRadar, sleep_);
}

void ScriptInterface::DisableNavigator(bool sleep_) {
  SleepIfPresent(ScriptInterfaceServices::kNavigator, sleep_);
}

void ScriptInterface::DisableInfoBar(bool sleep_) {
  SleepIfPresent(ScriptInterfaceServices::kInfoBar, sleep_);
}

// True fades out the browsers before disabling them. False only lifts the disabling and opens no
// browser by itself.
void ScriptInterface::DisableVehicleBrowser(bool sleep_) {
  if (sleep_) CloseAllVehicleBrowsers();
  GameInterfaceServices::Get()->SetVehicleBrowserDisabled(sleep_);
}

// Screen and button change together, so the navigator does not offer a map that is asleep, or
// block one that is awake.
void ScriptInterface::ShowMap() {
  UI().WakeUp(ScriptInterfaceServices::kMapScreen);
  UI().EnableButton(ScriptInterfaceServices::kNavigator, "btnMap", true);
}

void ScriptInterface::HideMap() {
  UI().Sleep(ScriptInterfaceServices::kMapScreen);
  UI().EnableButton(ScriptInterfaceServices::kNavigator, "btnMap", false);
}

void ScriptInterface::ShowRadar() {
  SleepIfPresent(ScriptInterfaceServices::kRadar, false);
}
void ScriptInterface::HideRadar() {
  SleepIfPresent(ScriptInterfaceServices::kRadar, true);
}
void ScriptInterface::ShowNavigator() {
  SleepIfPresent(ScriptInterfaceServices::kNavigator, false);
}
void ScriptInterface::HideNavigator() {
  SleepIfPresent(ScriptInterfaceServices::kNavigator, true);
}
void ScriptInterface::ShowInfoBar() {
  SleepIfPresent(ScriptInterfaceServices::kInfoBar, false);
}
void ScriptInterface::HideInfoBar() {
  SleepIfPresent(ScriptInterfaceServices::kInfoBar, true);
}

void ScriptInterface::ShowVehicleBrowser() {
  GameInterfaceServices::Get()->SetVehicleBrowserDisabled(false);
}

void ScriptInterface::HideVehicleBrowser() {
  CloseAllVehicleBrowsers();
  GameInterfaceServices::Get()->SetVehicleBrowserDisabled(true);
}

void ScriptInterface::ShowBriefing() {
  // Briefing and objectives share one screen. It is woken first and then told which view to show,
  // and neither happens if the screen has not been made.
  if (!UI().HasScreen(ScriptInterfaceServices::kObjectives)) return;
  UI().WakeUp(ScriptInterfaceServices::kObjectives);
  UI().ShowBriefingView();
}

void ScriptInterface::HideBriefing() {
  // Same call as in HideObjectives, since both views live on that screen: hiding one hides the
  // other.
  SleepIfPresent(ScriptInterfaceServices::kObjectives, true);
}
void ScriptInterface::ShowTips() {
  SleepIfPresent(ScriptInterfaceServices::kTips, false);
}
void ScriptInterface::HideTips() {
  SleepIfPresent(ScriptInterfaceServices::kTips, true);
}

void ScriptInterface::ShowObjectives() {
  if (!UI().HasScreen(ScriptInterfaceServices::kObjectives)) return;
  UI().WakeUp(ScriptInterfaceServices::kObjectives);
  UI().ShowObjectiveLines();
}

void ScriptInterface::HideObjectives() {
  SleepIfPresent(ScriptInterfaceServices::kObjectives, true);
}

void ScriptInterface::OpenTips() {
  // Goes straight to the interface, without the HasScreen test that ShowTips makes first.
  UI().WakeUp(ScriptInterfaceServices::kTips);
}

void ScriptInterface::OpenObjectives() {
  UI().WakeUp(ScriptInterfaceServices::kObjectives);
}

void ScriptInterface::EnableTutorialMode() {
  UI().SetTutorialMode(true);
  UI().ResetInterfaceForTutorial();
  if (BLConsoleVar* addInfo = VehicleAddInfo()) {
    // The value must be saved before it is set to false, or DisableTutorialMode would have nothing
    // but false to restore.
    g_savedVehicleAddInfo = addInfo->m_boolValue;
    addInfo->SetBool(false);
  }
}

// Wakes the radar and the map if they have been made, restores the saved vehicle info setting and
// closes an instruction still on screen.
void ScriptInterface::DisableTutorialMode() {
  UI().SetTutorialMode(false);
  SleepIfPresent(ScriptInterfaceServices::kRadar, false);
  SleepIfPresent(ScriptInterfaceServices::kMapScreen, false);
  if (BLConsoleVar* addInfo = VehicleAddInfo()) addInfo->SetBool(g_savedVehicleAddInfo);
  CloseTutorialInstruction();
}

// The visible overlay locks the objectives and fades their screen out; the invisible one unlocks
// them again. HideTutorialOverlay sends no lock change of its own, so the lock depends on which
// overlay was asked for last.
void ScriptInterface::ShowVisibleTutorialOverlay() {
  UI().ShowTutorialOverlay(true);
  UI().SetObjectivesUnlocked(false);
  UI().FadeOut(ScriptInterfaceServices::kObjectives);
}

void ScriptInterface::ShowInvisibleTutorialOverlay() {
  UI().ShowTutorialOverlay(false);
  UI().SetObjectivesUnlocked(true);
}

void ScriptInterface::HideTutorialOverlay() {
  UI().HideTutorialOverlay();
}

void ScriptInterface::HideInterface() {
  GameInterfaceServices::Get()->HideInterfaceScreens();
}

void ScriptInterface::ShowTutorialMessage(const char* MessageID_, const char* VoiceMessageURL_,
                                          float y_) {
  // An earlier instruction is closed and the overlay is put up before the message opens.
  CloseTutorialInstruction();
  ShowVisibleTutorialOverlay();
  // The voice comes from script text: only a file of the game's devices
  // plays (no host path, no network address).
  BLString voice;
  // The order of the tests matters: null is ruled out before the first character is read, and an
  // empty name never reaches the resolver.
  const bool hasVoice = VoiceMessageURL_ != nullptr && VoiceMessageURL_[0] != '\0' &&
                        ResolveScriptDataFile(VoiceMessageURL_, voice);
  // A voice that does not resolve costs only the sound, as the message still opens with nullptr
  // for it. The text pointer belongs to the local string and is valid only during this call.
  UI().OpenTutorialMessage(Localised(MessageID_), y_, hasVoice ? voice.GetText() : nullptr);
}

bool ScriptInterface::IsTutorialMessageOpen() {
  return UI().IsTutorialMessageOpen();
}

void ScriptInterface::ShowTutorialInstruction(const char* instructionID_, float x_, float y_) {
  // Closing first keeps a new instruction from being opened over an earlier one.
  CloseTutorialInstruction();
  UI().OpenTutorialInstruction(Localised(instructionID_), x_, y_);
}

void ScriptInterface::CloseTutorialInstruction() {
  UI().CloseTutorialInstruction();
}

void ScriptInterface::ShowMainMenu() {
  UI().Open(ScriptInterfaceServices::kMainMenu);
}

void ScriptInterface::BlinkNavigatorOpenCloseButton(bool Blink_) {
  UI().BlinkButton(ScriptInterfaceServices::kNavigator, "btnOpenClose", Blink_);
}
void ScriptInterface::BlinkNavigatorObjectivesButton(bool Blink_) {
  UI().BlinkButton(ScriptInterfaceServices::kNavigator, "btnObjectives", Blink_);
}
void ScriptInterface::BlinkObjectivesOpenCloseButton(bool Blink_) {
  UI().BlinkButton(ScriptInterfaceServices::kObjectives, "ob_bntExit", Blink_);
}
void ScriptInterface::BlinkNavigatorFireDepartmentButton(bool Blink_) {
  UI().BlinkButton(ScriptInterfaceServices::kNavigator, "btnFireDept", Blink_);
}
void ScriptInterface::EnableNavigatorFireDepartmentButton(bool enable_) {
  UI().EnableButton(ScriptInterfaceServices::kNavigator, "btnFireDept", enable_);
}
void ScriptInterface::BlinkSendVehicleButton(bool Blink_) {
  UI().BlinkButton(ScriptInterfaceServices::kVehicleInfo, "btnOk", Blink_);
}

void ScriptInterface::BlinkFireDepartmentVehicle(const char* VehicleName_, bool Blink_) {
  if (VehicleName_ != nullptr) UI().BlinkVehicleEntry(kFireBrowser, VehicleName_, Blink_);
}

void ScriptInterface::BlinkCrewButton(const char* CrewName_, bool Blink_) {
  if (CrewName_ != nullptr) UI().BlinkCrewButton(CrewName_, Blink_);
}

bool ScriptInterface::IsNavigatorWindowOpen() {
  return UI().IsShown(ScriptInterfaceServices::kNavigator);
}
bool ScriptInterface::IsObjectivesWindowOpen() {
  return UI().IsShown(ScriptInterfaceServices::kObjectives);
}
bool ScriptInterface::IsFireDepartmentWindowOpen() {
  return UI().IsVehicleBrowserShown(kFireBrowser);
}
bool ScriptInterface::IsFireDepartmentVehicleSelected(const char* VehicleName_) {
  return VehicleName_ != nullptr && UI().IsVehicleSelected(kFireBrowser, VehicleName_);
}

// Two separate locks are lifted: the navigator button's and the objectives' own, which
// ShowVisibleTutorialOverlay sets.
void ScriptInterface::UnlockObjectivesWindow() {
  UI().UnlockButton(ScriptInterfaceServices::kNavigator, "btnObjectives");
  UI().SetObjectivesUnlocked(true);
}

void ScriptInterface::UnlockExit() {
  for (const char* button : {"btnMainMenu", "btnObjectives", "btnOpenClose", "btnPause"})
    UI().UnlockButton(ScriptInterfaceServices::kNavigator, button);
}

void ScriptInterface::BlinkPopupMenuCommand(const char* CommandName_, bool Blink_) {
  // Null is tested first and so never reaches the interface; it is logged with the same message as
  // an unknown command.
  if (CommandName_ == nullptr || !UI().BlinkPopupCommand(CommandName_, Blink_))
    BLGetConsole()->PrintLog("?BlinkCommand: Command name not found");
}

int ScriptInterface::GetNumVehicleCrewMembersAdded() {
  return UI().GetNumCrewMembersAdded();
}

void ScriptInterface::CloseAllVehicleBrowsers() {
  for (const char* browser : kVehicleBrowsers) UI().FadeOutVehicleBrowser(browser);
}

// Scales the mouse from screen pixels to the 1024 x 768 interface space. On a 1920 x 1080 screen
// the pixel (960, 270) becomes (512, 192). The two axes scale separately, so the result does not
// depend on the screen's shape.
void ScriptInterface::GetMousePos(float& x_, float& y_) {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  UI().GetMousePixels(x, y);
  UI().GetScreenPixels(width, height);
  // A width or height of 0, which is also the starting value if the interface fills nothing in,
  // gives 0 instead of a division by zero.
  x_ = width > 0.0f ? x / width * 1024.0f : 0.0f;
  y_ = height > 0.0f ? y / height * 768.0f : 0.0f;
}
