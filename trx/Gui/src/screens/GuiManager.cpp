/*
 * Owns the game's windows and switches them together between freeplay, missions and the tutorial.
 * Screens built by GuiScreenFactory sit in g_slots and are deleted here, whereas g_statics only
 * points at dialogs that are opened, put to sleep or closed but not deleted. InitUserInterface
 * starts the UI manager to which the screens opened by InitIngameGui attach, and DestroyInterface
 * takes everything down again. The Setup functions start from the common state left by
 * ResetIngameScreens and change what differs. A slot may be empty, so the helpers test for null
 * and do nothing.
 */
#include "Gui/screens/GuiManager.h"

#include <initializer_list>

#include "Gui/manager/UICursor.h"
#include "Gui/manager/UIManager.h"
#include "Gui/screens/CTrxAwardGranting.h"
#include "Gui/screens/CTrxCampaignMenu.h"
#include "Gui/screens/CTrxCredits.h"
#include "Gui/screens/CTrxFreeplayMenu.h"
#include "Gui/screens/CTrxFreeplayResult.h"
#include "Gui/screens/CTrxInfos.h"
#include "Gui/screens/CTrxLoadSaveMenu.h"
#include "Gui/screens/CTrxLoadingScreen.h"
#include "Gui/screens/CTrxMainMenu.h"
#include "Gui/screens/CTrxModsMenu.h"
#include "Gui/screens/CTrxOptionsMenu.h"
#include "Gui/screens/CTrxMissionResult.h"
#include "Gui/screens/CTrxPausePage.h"
#include "Gui/screens/CTrxNotice.h"
#include "Gui/screens/CTrxNoticeBox.h"
#include "Gui/screens/CTrxPopUpMenu.h"
#include "Gui/screens/CTrxTutorial.h"
#include "Gui/screens/CTrxVehicleBrowser.h"
#include "Gui/screens/CTrxVehicleInfo.h"
#include "Gui/screens/GuiScreenRoles.h"
#include "Gui/screens/MessageTicker.h"
#include "Gui/services/UIToolkitServices.h"
#include "Gui/widgets/UISlidingDialog.h"
#include "Gui/widgets/UITrxButton.h"
#include "Gui/widgets/UITrxCreditsBox.h"
#include "Gui/widgets/UITrxMissionList.h"
#include "Gui/widgets/UITrxModList.h"
#include "Gui/widgets/UITrxSaveGameList.h"
#include "Gui/widgets/UITrxVehicleList.h"
#include "Gui/widgets/UITrxScrollText.h"
#include "Gui/widgets/UITrxWindowBG.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/system/ClassRegistry.h"
#include "gfx/text/TextManager.h"

BLConsoleVar tx_highlightnewvehicles("tx_highlightnewvehicles", true, BLConsoleVar::kPersistent,
                                     nullptr);
BLConsoleVar ui_showvehicleaddinfo("ui_showvehicleaddinfo", true, BLConsoleVar::kPersistent,
                                   nullptr);

const char* const PersonKindNames[5] = {"Man", "Woman", "Kid", "Animal", "noGender"};
// Runs parallel to kBrowsers: InitIngameGui hands entry i to browser i, so index 1 gives "Fire
// Dept" to kBrowserFireDept. Reordering one array means reordering the other.
const char* const GuiDepartments[4] = {"Ambulance", "Fire Dept", "Police", "THW"};

namespace {

constexpr int kSlots = static_cast<int>(GuiSlot::kCount);
constexpr int kStatics = static_cast<int>(GuiStatic::kCount);

// An entry owns its window. DeleteSlot frees it and Make fills it; null means the screen was not
// built or did not open.
UIWindow* g_slots[kSlots] = {};

// The static screens this program has, in place from the start.
UIDialog* g_statics[kStatics] = {};
// The constructor of g_staticsInPlace fills the table during static initialization. kFreeplayQuit
// and kTrophy get no entry here and stay null until GuiSetStaticScreen supplies one, which
// OpenThenSleep and CloseStatic tolerate.
struct StaticsInPlace {
  StaticsInPlace() {
    g_statics[static_cast<int>(GuiStatic::kQuestionBox)] = &TheQuestionBox();
    g_statics[static_cast<int>(GuiStatic::kNoticeBox)] = &TheNoticeBox();
    g_statics[static_cast<int>(GuiStatic::kCredits)] = &TheCredits();
    g_statics[static_cast<int>(GuiStatic::kCampaignMenu)] = &TheCampaignMenu();
    g_statics[static_cast<int>(GuiStatic::kAwardGranting)] = &TheAwardGranting();
    g_statics[static_cast<int>(GuiStatic::kLoadSaveMenu)] = &TheLoadSaveMenu();
    g_statics[static_cast<int>(GuiStatic::kLoadingSaveGame)] = &TheLoadingSavegame();
    g_statics[static_cast<int>(GuiStatic::kFreeplayMenu)] = &TheFreeplayMenu();
    g_statics[static_cast<int>(GuiStatic::kEarning)] = &TheFreeplayEarning();
    g_statics[static_cast<int>(GuiStatic::kBuySell)] = &TheFreeplayBuySell();
    g_statics[static_cast<int>(GuiStatic::kModsMenu)] = &TheModsMenu();
    g_statics[static_cast<int>(GuiStatic::kMissionFailed)] = &TheMissionFailed();
    g_statics[static_cast<int>(GuiStatic::kMissionSucceeded)] = &TheMissionSucceeded();
    g_statics[static_cast<int>(GuiStatic::kFreeplayFinished)] = &TheFreeplayFinished();
    g_statics[static_cast<int>(GuiStatic::kPublishScore)] = &ThePublishScore();
    g_statics[static_cast<int>(GuiStatic::kNewHighscore)] = &TheNewHighscore();
    g_statics[static_cast<int>(GuiStatic::kChallengeHighscore)] = &TheChallengeHighscore();
    g_statics[static_cast<int>(GuiStatic::kTutorialMessage)] = &TheTutorialMessage();
    g_statics[static_cast<int>(GuiStatic::kTutorialOverlay)] = &TheTutorialOverlay();
    g_statics[static_cast<int>(GuiStatic::kTutorialInstruction)] = &TheTutorialInstruction();
  }
} g_staticsInPlace;

GuiScreenFactory g_defaultFactory;
GuiScreenFactory* g_factory = nullptr;

// Eight remembered-awake flags and the browsers' disabled flag.
enum Remembered { kPage, kInfobar, kTicker, kRadar, kObjectives, kNavigator, kMap, kPopup, kCount };
// Set by SleepRemembered and consumed by WakeRemembered. A set flag means that
// HideInterfaceScreens itself put the screen to sleep, not that the screen was asleep before.
bool g_remembered[kCount] = {};
bool g_browserDisabled = false;

constexpr GuiSlot kBrowsers[4] = {GuiSlot::kBrowserAmbulance, GuiSlot::kBrowserFireDept,
                                  GuiSlot::kBrowserPolice, GuiSlot::kBrowserThw};

// Returns a reference so that Make and DeleteSlot can write the table entry through it. There is
// no range check: the slot must be a real one, below kCount.
UIWindow*& Slot(GuiSlot slot) {
  return g_slots[static_cast<int>(slot)];
}

UIDialog* Static(GuiStatic which) {
  return g_statics[static_cast<int>(which)];
}

// Looks a screen up by what it can do instead of by its class. The result is null both for an
// empty slot and for a screen that does not implement the role, so callers need just one test.
template <class Role>
Role* RoleOf(GuiSlot slot) {
  return dynamic_cast<Role*>(Slot(slot));
}

UISlidingDialog* Sliding(GuiSlot slot) {
  return dynamic_cast<UISlidingDialog*>(Slot(slot));
}

// Attached to the UI (shown at its top level).
bool IsOpen(const UIElement* screen) {
  // Having a parent is the only criterion, so a screen that is asleep or slid out of view still
  // counts as open.
  return screen != nullptr && screen->GetParent() != nullptr;
}

// The page's or dialog's own Open.
void OpenScreen(UIWindow* screen) {
  // A window that is neither a dialog nor a page is left alone. It then has no parent from this
  // call, and Make would discard it as failed.
  if (UIDialog* dialog = dynamic_cast<UIDialog*>(screen))
    dialog->Open();
  else if (UIPage* page = dynamic_cast<UIPage*>(screen))
    page->Open();
}

void CloseScreen(UIWindow* screen) {
  if (UIDialog* dialog = dynamic_cast<UIDialog*>(screen))
    dialog->Close();
  else if (UIPage* page = dynamic_cast<UIPage*>(screen))
    page->Close();
}

// Closed when open, deleted, the slot cleared.
void DeleteSlot(GuiSlot slot) {
  // Bound by reference so that the final assignment clears the table and not a local copy. That
  // makes a second call for the same slot harmless, which DestroyIngameGui depends on when it runs
  // with nothing built.
  UIWindow*& screen = Slot(slot);
  if (screen == nullptr) return;
  // The close has to come before the delete, while the object and its own Close still exist.
  if (IsOpen(screen)) CloseScreen(screen);
  delete screen;
  screen = nullptr;
}

// Closed when shown; its layout released also when the UI manager's
// shut-down has already taken it from the screen (a static screen outlives
// the engine: it may hold no bitmap then).
void CloseStatic(GuiStatic which) {
  UIDialog* screen = Static(which);
  if (screen == nullptr) return;
  if (IsOpen(screen))
    screen->Close();
  else
    screen->Clear();
}

// A new screen for the slot; opened when asked, then kept only when its
// layout loaded (it is attached to the UI).
UIWindow* Make(GuiSlot slot, bool open) {
  // The old entry is overwritten without being deleted, so the slot must have been emptied with
  // DeleteSlot first. The entry is written only after Open has returned; until then a lookup of
  // this slot from within Open does not find the new screen.
  UIWindow* screen = GuiScreenFactory::Get()->Create(slot);
  if (screen != nullptr && open) {
    OpenScreen(screen);
    // Open reports no result here, so a missing parent afterwards is taken as the sign of failure.
    // Without this test a screen with no layout would stay in the slot and look usable.
    if (!IsOpen(screen)) {
      delete screen;
      screen = nullptr;
    }
  }
  Slot(slot) = screen;
  return screen;
}

void HideNow(GuiSlot slot) {
  // Works on sliding dialogs only. For a page or an empty slot the cast gives null and nothing
  // happens, which is why the pause page is put to sleep instead.
  if (UISlidingDialog* dialog = Sliding(slot)) dialog->HideNow();
}

void Sleep(GuiSlot slot) {
  if (UIWindow* screen = Slot(slot)) screen->Sleep();
}

void WakeUp(GuiSlot slot) {
  if (UIWindow* screen = Slot(slot)) screen->WakeUp();
}

void OpenThenSleep(UIDialog* screen, bool dialogOpenOnly) {
  if (screen == nullptr) return;
  // The qualified call runs the base class's Open and bypasses an override in the screen's own
  // class; the other branch runs the override.
  if (dialogOpenOnly)
    screen->UIDialog::Open();
  else
    screen->Open();
  screen->Sleep();
}

// Asleep when awake, remembered.
void SleepRemembered(GuiSlot slot, Remembered flag) {
  UIWindow* screen = Slot(slot);
  // A screen already asleep is skipped without setting its flag, so restoring does not wake
  // something that was asleep for another reason.
  if (screen == nullptr || screen->IsSleeping()) return;
  screen->Sleep();
  g_remembered[flag] = true;
}

void WakeRemembered(GuiSlot slot, Remembered flag) {
  UIWindow* screen = Slot(slot);
  // Both conditions are needed: the flag shows who put the screen to sleep, and the sleep test
  // skips a screen that was woken in the meantime.
  if (screen == nullptr || !g_remembered[flag] || !screen->IsSleeping()) return;
  screen->WakeUp();
  g_remembered[flag] = false;
}

UICursor* Cursor() {
  // There may be no manager before start-up or after shut-down, so callers must expect a null
  // cursor.
  UIManager* manager = UIManager::Existing();
  return manager != nullptr ? manager->GetCursor() : nullptr;
}

void RegisterElementTypes() {
  // In the order of the game's type table.
  BLRegisterClass<UITrxButton>(UITrxButton::kClassName);
  BLRegisterClass<UITrxSimpleButton>(UITrxSimpleButton::kClassName);
  BLRegisterClass<UITrxVehicleList>(UITrxVehicleList::kClassName);
  BLRegisterClass<UITrxVehicleListElement>(UITrxVehicleListElement::kClassName);
  BLRegisterClass<UITrxWindowBgBitmap>(UITrxWindowBgBitmap::kClassName);
  BLRegisterClass<UITrxWindowBgCenterBitmap>(UITrxWindowBgCenterBitmap::kClassName);
  BLRegisterClass<UITrxWindowBgContents>(UITrxWindowBgContents::kClassName);
  BLRegisterClass<UITrxWindowBG>(UITrxWindowBG::kClassName);
  BLRegisterClass<UITrxScrollText>(UITrxScrollText::kClassName);
  BLRegisterClass<UITrxModList>(UITrxModList::kClassName);
  BLRegisterClass<UITrxModListElement>(UITrxModListElement::kClassName);
  BLRegisterClass<UITrxCreditsBox>(UITrxCreditsBox::kClassName);
  BLRegisterClass<UITrxMissionList>(UITrxMissionList::kClassName);
  BLRegisterClass<UITrxMissionListElement>(UITrxMissionListElement::kClassName);
  BLRegisterClass<UITrxSaveGameList>(UITrxSaveGameList::kClassName);
  BLRegisterClass<UITrxSaveGameListElement>(UITrxSaveGameListElement::kClassName);
}

void Print(const char* line) {
  BLGetConsole()->PrintLog("%s\n", line);
}

bool DestroyInterfaceCommand(const BLString& /*args*/) {
  DestroyInterface();
  return true;
}
// A static object makes the command available without a call from the start-up code. Its arguments
// are ignored.
BLCommand g_destroyInterface("DestroyInterface", DestroyInterfaceCommand);

}  // namespace

// The caller takes ownership of the new window. With this factory the navigator, tips, radar, map
// and objectives slots yield null, so the code that uses them must cope with empty slots.
UIWindow* GuiScreenFactory::Create(GuiSlot slot) {
  switch (slot) {
    case GuiSlot::kIngamePage:
      return new UITrxPage();
    case GuiSlot::kMainMenu:
      return new CTrxMainMenu();
    case GuiSlot::kLoadingScreen:
      return new CTrxLoadingScreen();
    case GuiSlot::kPausePage:
      return new CTrxPausePage();
    case GuiSlot::kOptionsMenu:
      return new CTrxOptionsMenu();
    case GuiSlot::kPopupMenu:
      return new CTrxPopUpMenu();
    case GuiSlot::kMessageTicker:
      return new MessageTicker();
    case GuiSlot::kInfobar:
      return new CTrxInfos();
    // One class serves all four departments. The browsers differ only once InitIngameGui has
    // called SetDepartment.
    case GuiSlot::kBrowserAmbulance:
    case GuiSlot::kBrowserFireDept:
    case GuiSlot::kBrowserPolice:
    case GuiSlot::kBrowserThw:
      return new CTrxVehicleBrowser();
    case GuiSlot::kVehicleInfo:
      return new CTrxVehicleInfo();
    default:
      // The other screens join with their own code.
      return nullptr;
  }
}

GuiScreenFactory* GuiScreenFactory::Get() {
  // Passing null to Set brings the default factory back. A replacement is only pointed at, not
  // owned, so it has to outlive the calls to Make.
  return g_factory != nullptr ? g_factory : &g_defaultFactory;
}

void GuiScreenFactory::Set(GuiScreenFactory* factory) {
  g_factory = factory;
}

UIWindow* GuiGetScreen(GuiSlot slot) {
  // The pointer is borrowed and goes stale when the slot is deleted. Look it up again after
  // InitIngameGui or InitMainMenu instead of keeping it.
  return Slot(slot);
}

UIDialog* GuiGetStaticScreen(GuiStatic which) {
  return Static(which);
}

void GuiSetStaticScreen(GuiStatic which, UIDialog* screen) {
  // Only the pointer changes: the dialog that was there before is neither closed nor deleted, and
  // the new one remains the caller's property.
  g_statics[static_cast<int>(which)] = screen;
}

// Success means that the UI system runs and an ingame page object exists. The page and the popup
// menu are created but not opened at this point; InitIngameGui later replaces both.
bool InitUserInterface() {
  RegisterElementTypes();
  UIToolkitServices::Get()->XGUIMainMenuSetActive(false);
  TextManager* text = TextManager::GetInstance();
  const uint32_t kColors[5] = {0xFFFFFFFFu, 0xFF00A0FFu, 0xFF00A0FFu, 0xFFFF8000u, 0xFFFFC080u};
  for (int i = 0; i < 5; ++i) text->SetColorTableEntry(i, kColors[i]);
  if (!UIManager::InitSystem()) {
    Print("User Interface unable to initialize");
    return false;
  }
  UIManager* manager = UIManager::GetInstance();
  manager->Init();
  manager->SetTooltipStyle("base:/Fonts/mainfont", BLColor(255, 255, 255, 255), 14, -20, 24, 24,
                           "base:/UI/Game/white4x4.dds", BLColor(0, 0, 0, 191), 3);
  // Make does not free an old entry, so a repeated start-up has to empty both slots first.
  DeleteSlot(GuiSlot::kIngamePage);
  DeleteSlot(GuiSlot::kPopupMenu);
  if (Make(GuiSlot::kIngamePage, false) == nullptr) {
    Print("Unable to initialize IngameGui");
    return false;
  }
  Make(GuiSlot::kPopupMenu, false);
  return true;
}

bool InitIngameGui() {
  // Clears every slot filled below, so a restart of the game does not leak the previous set.
  DestroyIngameGui();
  // Only the page is essential. If another screen fails to open, its slot stays empty and the rest
  // of the interface is still built.
  if (Make(GuiSlot::kIngamePage, true) == nullptr) {
    Print("Unable to initialize IngameGui");
    return false;
  }
  // The screens are opened now, which loads their layouts, and hidden at once, so showing them
  // later needs no loading.
  if (Make(GuiSlot::kNavigator, true) != nullptr) HideNow(GuiSlot::kNavigator);
  // Not opened here, so a null result can only mean that the factory supplied no screen.
  Make(GuiSlot::kPopupMenu, false);
  Make(GuiSlot::kMessageTicker, true);
  for (int i = 0; i < 4; ++i) {
    if (Make(kBrowsers[i], true) == nullptr) continue;
    HideNow(kBrowsers[i]);
    // Asked through the role and not the class, because a replacement factory may supply a
    // different browser.
    if (auto* browser = RoleOf<GuiVehicleBrowserRole>(kBrowsers[i]))
      browser->SetDepartment(GuiDepartments[i]);
  }
  for (GuiSlot slot : {GuiSlot::kTips, GuiSlot::kRadar, GuiSlot::kMap, GuiSlot::kInfobar,
                       GuiSlot::kVehicleInfo, GuiSlot::kObjectives})
    if (Make(slot, true) != nullptr) HideNow(slot);
  // The two freeplay panels run their own Open, whereas the quit dialog and the result screens
  // further down get the plain dialog Open. All of them end up attached but asleep.
  OpenThenSleep(Static(GuiStatic::kEarning), false);
  OpenThenSleep(Static(GuiStatic::kBuySell), false);
  OpenThenSleep(Static(GuiStatic::kFreeplayQuit), true);
  if (Make(GuiSlot::kPausePage, true) != nullptr) Sleep(GuiSlot::kPausePage);
  for (GuiStatic which :
       {GuiStatic::kMissionFailed, GuiStatic::kMissionSucceeded, GuiStatic::kFreeplayFinished,
        GuiStatic::kPublishScore, GuiStatic::kNewHighscore, GuiStatic::kChallengeHighscore,
        GuiStatic::kAwardGranting})
    OpenThenSleep(Static(which), true);
  return true;
}

bool InitMainMenu() {
  // A second run (the program's start-up after startgame's) replaces the
  // first set instead of leaking it.
  for (GuiSlot slot : {GuiSlot::kLoadingScreen, GuiSlot::kMainMenu, GuiSlot::kOptionsMenu})
    DeleteSlot(slot);
  Make(GuiSlot::kLoadingScreen, false);
  // Nothing is opened here, so this checks that the menu object exists and says nothing about its
  // layout. Only the main menu decides the result; the other two may be missing.
  const bool made = Make(GuiSlot::kMainMenu, false) != nullptr;
  Make(GuiSlot::kOptionsMenu, false);
  if (!made) Print("Unable to initialize Main Menu");
  return made;
}

// Can be called at any time, even twice in a row, because empty slots and null statics are
// skipped. Statics are closed but stay in the table for the next InitIngameGui.
void DestroyIngameGui() {
  for (GuiSlot slot : {GuiSlot::kInfobar, GuiSlot::kMessageTicker, GuiSlot::kPopupMenu,
                       GuiSlot::kVehicleInfo, GuiSlot::kBrowserAmbulance, GuiSlot::kBrowserFireDept,
                       GuiSlot::kBrowserPolice, GuiSlot::kBrowserThw, GuiSlot::kTips,
                       GuiSlot::kRadar, GuiSlot::kPausePage, GuiSlot::kObjectives, GuiSlot::kMap})
    DeleteSlot(slot);
  for (GuiStatic which :
       {GuiStatic::kMissionFailed, GuiStatic::kMissionSucceeded, GuiStatic::kFreeplayFinished,
        GuiStatic::kPublishScore, GuiStatic::kNewHighscore, GuiStatic::kChallengeHighscore,
        GuiStatic::kEarning, GuiStatic::kBuySell, GuiStatic::kFreeplayQuit,
        GuiStatic::kAwardGranting})
    CloseStatic(which);
  DeleteSlot(GuiSlot::kNavigator);
  for (GuiStatic which : {GuiStatic::kNoticeBox, GuiStatic::kTutorialMessage,
                          GuiStatic::kTutorialOverlay, GuiStatic::kTutorialInstruction})
    CloseStatic(which);
  // The page goes last, after the screens used together with it have been closed.
  DeleteSlot(GuiSlot::kIngamePage);
}

void DestroyMainMenu() {
  DeleteSlot(GuiSlot::kLoadingScreen);
  DeleteSlot(GuiSlot::kOptionsMenu);
  for (GuiStatic which : {GuiStatic::kLoadingSaveGame, GuiStatic::kModsMenu,
                          GuiStatic::kFreeplayMenu, GuiStatic::kCredits, GuiStatic::kCampaignMenu,
                          GuiStatic::kTrophy, GuiStatic::kLoadSaveMenu, GuiStatic::kQuestionBox})
    CloseStatic(which);
  DeleteSlot(GuiSlot::kMainMenu);
}

void DestroyInterface() {
  // Shutting the manager down first takes the screens off the UI. The two Destroy calls below then
  // find them without a parent: slot screens are deleted without Close, and statics go through
  // Clear.
  if (UIManager* manager = UIManager::Existing()) manager->Shutdown(nullptr);
  UIManager::ShutdownSystem();
  // Reverses the call with false in InitUserInterface.
  UIToolkitServices::Get()->XGUIMainMenuSetActive(true);
  DestroyIngameGui();
  DestroyMainMenu();
  // The manager's own bitmaps (the tooltip's, the cursor's) go now, while
  // the bitmap manager and the engine still run.
  UIManager::DestroyInstance();
}

void HideInterfaceScreens() {
  // Forgets the previous round. Calling this twice without a restore in between loses the memory:
  // on the second call everything is already asleep, no flag is set, and the restore wakes just
  // the browsers.
  for (bool& flag : g_remembered) flag = false;
  SleepRemembered(GuiSlot::kIngamePage, kPage);
  SleepRemembered(GuiSlot::kNavigator, kNavigator);
  // Slides out instead of sleeping and has no flag, so RestoreInterfaceScreens does not bring it
  // back.
  if (UISlidingDialog* info = Sliding(GuiSlot::kVehicleInfo)) info->SlideOut();
  // The browsers have no flags either, but the restore wakes all four, whatever their state was
  // before.
  for (GuiSlot browser : kBrowsers) Sleep(browser);
  SleepRemembered(GuiSlot::kInfobar, kInfobar);
  SleepRemembered(GuiSlot::kMessageTicker, kTicker);
  SleepRemembered(GuiSlot::kRadar, kRadar);
  SleepRemembered(GuiSlot::kObjectives, kObjectives);
  SleepRemembered(GuiSlot::kMap, kMap);
  SleepRemembered(GuiSlot::kPopupMenu, kPopup);
  if (UICursor* cursor = Cursor()) cursor->Hide();
}

void RestoreInterfaceScreens() {
  WakeRemembered(GuiSlot::kIngamePage, kPage);
  WakeRemembered(GuiSlot::kNavigator, kNavigator);
  for (GuiSlot browser : kBrowsers) WakeUp(browser);
  WakeRemembered(GuiSlot::kInfobar, kInfobar);
  WakeRemembered(GuiSlot::kMessageTicker, kTicker);
  WakeRemembered(GuiSlot::kRadar, kRadar);
  WakeRemembered(GuiSlot::kObjectives, kObjectives);
  WakeRemembered(GuiSlot::kMap, kMap);
  WakeRemembered(GuiSlot::kPopupMenu, kPopup);
  if (UICursor* cursor = Cursor()) cursor->Show();
}

// Common starting point of the three Setup functions. It must run before their own changes, since
// it wakes the map, the radar and the navigator and would undo them.
void ResetIngameScreens() {
  if (auto* infobar = RoleOf<GuiInfobarRole>(GuiSlot::kInfobar)) {
    infobar->ClearSelection();
    infobar->SetCountdownText(u"");
    infobar->SetCountdownColor(1, 1, 1);
  }
  WakeUp(GuiSlot::kInfobar);
  if (UISlidingDialog* infobar = Sliding(GuiSlot::kInfobar)) infobar->ShowNow();
  WakeUp(GuiSlot::kNavigator);
  Sleep(GuiSlot::kMessageTicker);
  WakeUp(GuiSlot::kRadar);
  Sleep(GuiSlot::kObjectives);
  WakeUp(GuiSlot::kMap);
  Sleep(GuiSlot::kPopupMenu);
  for (GuiSlot browser : kBrowsers) {
    // Hidden but awake: the browser is out of view, yet can slide in later without being woken
    // first.
    HideNow(browser);
    WakeUp(browser);
  }
  if (UIManager* manager = UIManager::Existing()) manager->StopAllBlinking();
}

void SetupFreeplayInterface() {
  ResetIngameScreens();
  // Overrides the reset, which has just woken the map. In a mission the map stays awake and is
  // merely hidden.
  Sleep(GuiSlot::kMap);
  HideNow(GuiSlot::kTips);
  if (auto* tips = RoleOf<GuiTipsRole>(GuiSlot::kTips)) tips->SetTip(u"FREEPLAY_TIPP");
  if (auto* objectives = RoleOf<GuiObjectivesRole>(GuiSlot::kObjectives))
    objectives->EnterLogMode();
  HideNow(GuiSlot::kObjectives);
  if (auto* navigator = RoleOf<GuiNavigatorRole>(GuiSlot::kNavigator))
    navigator->SetFreeplayButtons();
  if (auto* info = RoleOf<GuiVehicleInfoRole>(GuiSlot::kVehicleInfo)) info->SetFreeplayMode(true);
  WakeUp(GuiSlot::kRadar);
  for (GuiSlot slot : kBrowsers)
    if (auto* browser = RoleOf<GuiVehicleBrowserRole>(slot)) browser->RefreshPrices();
}

// Undoes the freeplay settings as well, so switching modes needs no rebuild: log mode is left, the
// campaign buttons return and the vehicle info drops freeplay mode.
void SetupMissionInterface() {
  ResetIngameScreens();
  WakeUp(GuiSlot::kMap);
  HideNow(GuiSlot::kMap);
  WakeUp(GuiSlot::kRadar);
  HideNow(GuiSlot::kRadar);
  if (auto* objectives = RoleOf<GuiObjectivesRole>(GuiSlot::kObjectives))
    objectives->LeaveLogMode();
  if (auto* navigator = RoleOf<GuiNavigatorRole>(GuiSlot::kNavigator))
    navigator->SetCampaignButtons();
  HideNow(GuiSlot::kNavigator);
  if (auto* info = RoleOf<GuiVehicleInfoRole>(GuiSlot::kVehicleInfo)) info->SetFreeplayMode(false);
}

// Leaves the navigator's buttons, the log mode and the vehicle info's freeplay mode as the
// previous setup left them.
void SetupTutorialInterface() {
  ResetIngameScreens();
  Sleep(GuiSlot::kRadar);
  Sleep(GuiSlot::kMap);
  HideNow(GuiSlot::kVehicleInfo);
}

// Map and navigator button change together here and in HideMap. Waking the map directly would
// leave the button out of step.
void ShowMap() {
  WakeUp(GuiSlot::kMap);
  if (auto* navigator = RoleOf<GuiNavigatorRole>(GuiSlot::kNavigator))
    navigator->SetMapButtonEnabled(true);
}

void HideMap() {
  Sleep(GuiSlot::kMap);
  if (auto* navigator = RoleOf<GuiNavigatorRole>(GuiSlot::kNavigator))
    navigator->SetMapButtonEnabled(false);
}

void SetVehicleBrowserDisabled(bool disabled) {
  // Stores the flag and nothing more: the browsers are not touched, and neither InitIngameGui nor
  // ResetIngameScreens clears it.
  g_browserDisabled = disabled;
}

bool IsVehicleBrowserDisabled() {
  return g_browserDisabled;
}

void RefreshFreeplayPanels() {
  UISlidingDialog* info = Sliding(GuiSlot::kVehicleInfo);
  // Hidden panels are skipped. Static type and role are separate bases here, hence the second cast
  // from the dialog to the role.
  if (info != nullptr && info->IsUIElementShown())
    if (auto* role = dynamic_cast<GuiVehicleInfoRole*>(info)) role->ShowVehicle();
  auto* buySell = dynamic_cast<UISlidingDialog*>(Static(GuiStatic::kBuySell));
  if (buySell != nullptr && buySell->IsUIElementShown())
    if (auto* role = dynamic_cast<GuiBuySellRole*>(buySell)) role->RefreshBudget();
}

void UpdateVehicleBrowsers(bool highlightNew) {
  // The console variable can only switch highlighting off. With the variable false a request of
  // true becomes false, while a request of false stays false in either case.
  if (!tx_highlightnewvehicles.m_boolValue) highlightNew = false;
  for (GuiSlot slot : kBrowsers)
    if (auto* browser = RoleOf<GuiVehicleBrowserRole>(slot)) browser->RefreshList(highlightNew);
  if (auto* navigator = RoleOf<GuiNavigatorRole>(GuiSlot::kNavigator))
    navigator->RefreshDepartmentButtons();
}

const void* FindVehicleBrowserEntry(const char* prototype) {
  // Searches in kBrowsers order and returns the first hit, so a prototype listed in two browsers
  // is found in the earlier one.
  for (GuiSlot slot : kBrowsers)
    if (auto* browser = RoleOf<GuiVehicleBrowserRole>(slot))
      if (const void* entry = browser->FindEntry(prototype)) return entry;
  return nullptr;
}

void OnInterfaceObjectDeleted(const GuiDeletedObject& deleted) {
  // The selection is checked for every deleted object, before the vehicle test below returns
  // early; otherwise the infobar could keep pointing at a deleted object that is not a vehicle.
  if (auto* infobar = RoleOf<GuiInfobarRole>(GuiSlot::kInfobar))
    if (infobar->IsSelected(deleted.object)) infobar->ClearSelection();
  // Only vehicles that were not wrecked are reported to the browsers. Each browser gets the
  // report, with an empty string in place of a null prototype.
  if (!deleted.isVehicle || deleted.wrecked) return;
  for (GuiSlot slot : kBrowsers)
    if (auto* browser = RoleOf<GuiVehicleBrowserRole>(slot))
      browser->OnVehicleGone(deleted.prototype != nullptr ? deleted.prototype : "");
}
