// What the Game controller, its mission start, the mission's services and
// the scripts ask of the game's in-game screens, answered from the screens
// in the GUI manager's slots (trx/Gui) and its static tutorial screens:
//   GameInterfaceServices    the screens' sleep and waking, their set-up
//                            for a mission; the map screen's step time and
//                            its set-up
//                            from the scene; the radar (shown,
//                            its picture and landing markers); the
//                            infobar's selection and the forgetting of
//                            deleted objects; the navigator's speed, the
//                            objectives' title and the tips; the message
//                            ticker's pause and save record; the popup
//                            menu's close; the mission result screens;
//                            the browsers' lock and the four screens'
//                            sleep a save game keeps
//   GameCommandServices      the popup menu's commands at a point, its open
//                            state and cursors, the infobar's hint line
//   GameStartHooks           the message ticker emptied for a new game; the
//                            loading screen shown with its text, stepped,
//                            drawn and hidden; the objectives' mission text,
//                            the free play's set-up of the screens
//   ECampaignScreens         the objectives' refresh and sleep at a
//                            campaign mission's start, the main menu at
//                            the campaign's end (the rest passed on)
//   EMissionServices         the infobar's countdown, the hints on the
//                            message ticker and their voices
//   ScriptInterfaceServices  the screens by name (sleep, wake, open, shown),
//                            the vehicle browsers' entries, the vehicle
//                            info's crew,
//                            the popup menu's blinking, the tutorial's
//                            overlay, message and instruction
//   ScriptDialogServices     the scripts' own dialogs (UIScriptDialog)
//   EFreeplayServices        the free play's end dialog, the earning box,
//                            the panels' budget and the incidents' lines in
//                            the message log (the rest as the default)
//   ESquadArrivalServices    the aircraft's entry in the fire department's
//                            browser, vehicles given back to the base's
//                            stock (the rest as the default)
// A screen that is not made (no game runs, or its layout did not load)
// answers as none: nothing shows, queries answer false and 0.
#include "Game/campaign/ECampaign.h"
#include "Game/control/GameMouseSelection.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/game/GameServices.h"
#include "Game/mission/EMissionServices.h"
#include "input/manager/InputManager.h"
#include "Game/squad/ESquadArrivals.h"
#include "Game/start/GameStart.h"
#include "GamePhysicsBinding.h"
#include "GameSubsystems.h"
#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/controls/UITextEdit.h"
#include "Gui/controls/UIWindow.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/manager/UICursor.h"
#include "Gui/manager/UIManager.h"
#include "Gui/screens/CTrxFreeplayMenu.h"
#include "Gui/screens/CTrxFreeplayResult.h"
#include "Gui/screens/CTrxInfos.h"
#include "Gui/screens/CTrxLoadingScreen.h"
#include "Gui/screens/CTrxMainMenu.h"
#include "Gui/screens/CTrxMap.h"
#include "Gui/screens/CTrxMissionResult.h"
#include "Gui/screens/CTrxNavigator.h"
#include "Gui/screens/CTrxObjectives.h"
#include "Gui/screens/CTrxPopUpMenu.h"
#include "Gui/screens/CTrxRadar.h"
#include "Gui/screens/CTrxTips.h"
#include "Gui/screens/CTrxTutorial.h"
#include "Gui/screens/CTrxVehicleBrowser.h"
#include "Gui/screens/CTrxVehicleInfo.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/screens/MessageTicker.h"
#include "Gui/screens/UIScriptDialog.h"
#include "Scripting/services/GameDialog.h"
#include "Scripting/services/ScriptInterface.h"
#include "actions/commands/ECommandScript.h"
#include "audio/helper/AHelper.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "physics/PHPhysicsObject.h"
#include "world/actors/ActorType.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <memory>
#include <vector>

namespace {

CTrxInfos* Infobar() {
  return GuiGetScreenAs<CTrxInfos>(GuiSlot::kInfobar);
}

CTrxPopUpMenu* Popup() {
  return GuiGetScreenAs<CTrxPopUpMenu>(GuiSlot::kPopupMenu);
}

CTrxNavigator* Navigator() {
  return GuiGetScreenAs<CTrxNavigator>(GuiSlot::kNavigator);
}

CTrxObjectives* Objectives() {
  return GuiGetScreenAs<CTrxObjectives>(GuiSlot::kObjectives);
}

const char* OrNull(const BLString& text) {
  return text.Length() == 0 ? nullptr : text.GetText();
}

class ScreenInterface final : public GameInterfaceServices {
 public:
  // The GUI manager's sleep of the awake screens and their waking; a
  // mission's or a save game's start sets the screens up for a mission.
  void HideInterfaceScreens() override { ::HideInterfaceScreens(); }
  void WakeInterfaceScreens() override { RestoreInterfaceScreens(); }
  void ResetInterfaceScreens() override { SetupMissionInterface(); }
  // The four browsers list the vehicles the started mission allows.
  void SetVehicleListsHighlightNew(bool highlight) override { UpdateVehicleBrowsers(highlight); }
  void UpdateInfobarSelection(EGenericObject* object) override {
    if (CTrxInfos* infobar = Infobar()) infobar->SetSelection(object);
  }
  void OnInterfaceObjectDeleted(EGenericObject* object) override {
    if (object == nullptr) return;
    const EPrototype* prototype = object->GetPrototype();
    const bool vehicle = object->GetType() == ACTOR_VEHICLE;
    const bool wrecked = vehicle && EObjectVehicleServices::Get()->IsWrecked(object);
    const GuiDeletedObject deleted{object, vehicle, wrecked,
                                   prototype != nullptr ? prototype->name.GetText() : nullptr};
    ::OnInterfaceObjectDeleted(deleted);
  }
  void ClosePopupMenu() override {
    if (CTrxPopUpMenu* popup = Popup()) popup->Close();
  }
  bool HasMapScreen() const override { return GuiGetScreenAs<CTrxMap>(GuiSlot::kMap) != nullptr; }
  void AdvanceMapScreenStepTime(float stepSec) override {
    if (CTrxMap* map = GuiGetScreenAs<CTrxMap>(GuiSlot::kMap)) map->AddTime(stepSec);
  }
  void SetupMapScreenFromScene() override {
    CTrxMap* map = GuiGetScreenAs<CTrxMap>(GuiSlot::kMap);
    const EScene* scene = EScene::GetInstance();
    if (map != nullptr && scene != nullptr) map->SetUpFromScene(scene->GetMapScreenData());
  }
  bool IsRadarShown() const override {
    const CTrxRadar* radar = GuiGetScreenAs<CTrxRadar>(GuiSlot::kRadar);
    return radar != nullptr && radar->IsUIElementShown();
  }
  void ShowRadar() override {
    if (CTrxRadar* radar = GuiGetScreenAs<CTrxRadar>(GuiSlot::kRadar)) radar->SlideIn();
  }
  void LoadRadarPicture(const char* file) override {
    if (CTrxRadar* radar = GuiGetScreenAs<CTrxRadar>(GuiSlot::kRadar)) radar->SetMapPicture(file);
  }
  // A landing stage's waiting point or a bridge install point.
  void AddRadarMarker(EActor* actor) override {
    CTrxRadar* radar = GuiGetScreenAs<CTrxRadar>(GuiSlot::kRadar);
    if (radar == nullptr || actor == nullptr) return;
    if (actor->GetType() == ACTOR_BRIDGEINSTALLPOINT)
      radar->AddBridgePointMarker(actor->GetPosition());
    else
      radar->AddWaitingPointMarker(actor->GetPosition());
  }
  void SetRadarMarkerActive(EActor* actor, bool on) override {
    CTrxRadar* radar = GuiGetScreenAs<CTrxRadar>(GuiSlot::kRadar);
    if (radar == nullptr || actor == nullptr) return;
    if (actor->GetType() == ACTOR_BRIDGEINSTALLPOINT)
      radar->SetBridgePointActive(actor->GetPosition(), on);
    else
      radar->SetWaitingPointActive(actor->GetPosition(), on);
  }
  void ShowGameSpeed() override {
    if (CTrxNavigator* navigator = Navigator()) navigator->UpdateSpeedText();
  }
  void SetObjectivesTitle(const char* key) override {
    if (CTrxObjectives* objectives = Objectives()) objectives->SetMission(key);
  }
  void SetTipsText(const char* key) override {
    auto* tips = GuiGetScreenAs<CTrxTips>(GuiSlot::kTips);
    if (tips == nullptr || key == nullptr) return;
    BLString narrow(key);
    tips->SetTip(narrow.ToWide());
  }
  // The result screens ask the mission for its reason and rating.
  void ShowMissionFailed(const char* /*reason*/) override { TheMissionFailed().WakeUp(); }
  void ShowMissionSucceeded() override { TheMissionSucceeded().WakeUp(); }
  // The interface's cursor, which the screens' hiding hid: a result screen
  // is worked with it (hidden, it stands still).
  void ShowCursor() override {
    UIManager* manager = UIManager::Existing();
    if (UICursor* cursor = manager != nullptr ? manager->GetCursor() : nullptr) cursor->Show();
  }
  void SetMessageTickerPaused(bool paused) override {
    MessageTicker* ticker = MessageTicker::Get();
    if (ticker == nullptr) return;
    if (paused)
      ticker->Sleep();
    else
      ticker->WakeUp();
  }
  // Without a ticker (no in-game screens) the record is neither written nor
  // read, as the default does.
  bool SerializeMessageTicker(ESerializer& serializer) override {
    MessageTicker* ticker = MessageTicker::Get();
    return ticker == nullptr || ticker->SaveState(serializer);
  }
  bool DeserializeMessageTicker(ESerializer& serializer) override {
    MessageTicker* ticker = MessageTicker::Get();
    return ticker == nullptr || ticker->LoadState(serializer);
  }
  // What a save game keeps of the screens.
  bool IsVehicleBrowserDisabled() const override { return ::IsVehicleBrowserDisabled(); }
  void SetVehicleBrowserDisabled(bool disabled) override { ::SetVehicleBrowserDisabled(disabled); }
  bool IsAsleep(Screen screen) const override {
    const UIWindow* window = GuiGetScreen(SlotOf(screen));
    return window != nullptr && window->IsSleeping();
  }
  void PutToSleep(Screen screen) override {
    if (UIWindow* window = GuiGetScreen(SlotOf(screen))) window->Sleep();
  }

 private:
  static GuiSlot SlotOf(Screen screen) {
    switch (screen) {
      case kNavigator:
        return GuiSlot::kNavigator;
      case kInfobar:
        return GuiSlot::kInfobar;
      case kRadar:
        return GuiSlot::kRadar;
      case kMapScreen:
        break;
    }
    return GuiSlot::kMap;
  }
};

class ScreenCommands final : public GameCommandServices {
 public:
  void GetCommandsAt(float x, float y, Query& query) override {
    query = Query();
    CTrxPopUpMenu* popup = Popup();
    if (popup == nullptr) return;
    popup->BuildCommandList(x, y);
    query.commands = popup->GetCommands();
    query.target = popup->GetTargetObject();
    query.targetCode = popup->GetTargetDetail();
    auto* object = dynamic_cast<EGenericObject*>(query.target);
    query.furtherTarget = object != nullptr && object->GetCommandList().GetCount() > 1;
  }
  // The pointer over an element of the interface (the last hover pick): a
  // click there is the interface's, not one into the world.
  bool IsCursorOverInterface() const override {
    const UIManager* manager = UIManager::Existing();
    return manager != nullptr && manager->IsMouseOverInterface();
  }
  // The element under the pointer lies in the open popup menu.
  bool IsCursorOnPopupItem() const override {
    CTrxPopUpMenu* popup = Popup();
    UIManager* manager = UIManager::Existing();
    if (popup == nullptr || !popup->IsOpen() || manager == nullptr) return false;
    float x = 0.0f, y = 0.0f;
    manager->GetMousePosition(x, y);
    UIElement* hit = nullptr;
    if (!manager->GetRoot().HitTest(x, y, manager->GetRootPlacement(), &hit)) return false;
    for (const UIElement* e = hit; e != nullptr; e = e->GetParent())
      if (e == popup) return true;
    return false;
  }
  bool IsPopupMenuOpen() const override {
    const CTrxPopUpMenu* popup = Popup();
    return popup != nullptr && popup->IsOpen();
  }
  void ClosePopupMenu() override {
    if (CTrxPopUpMenu* popup = Popup()) popup->Close();
  }
  void OpenPopupMenu(float uiX, float uiY) override {
    CTrxPopUpMenu* popup = Popup();
    if (popup == nullptr) return;
    popup->SetPos(uiX, uiY);
    popup->Open();
  }
  void ShowInInfobar(EActor* object) override {
    if (CTrxInfos* infobar = Infobar())
      infobar->SetSelection(dynamic_cast<EGenericObject*>(object));
  }
  void ShowHint(const char* text) override {
    BLString key(text != nullptr ? text : "");
    if (CTrxInfos* infobar = Infobar()) infobar->SetInfotextKey(key.ToWide());
  }
  void ClearHint() override {
    if (CTrxInfos* infobar = Infobar()) infobar->SetInfotext("");
  }
  const char* GetDefaultCursorImage() const override {
    const CTrxPopUpMenu* popup = Popup();
    return popup != nullptr ? OrNull(popup->GetDefaultCursor()) : nullptr;
  }
  const char* GetSeveralCommandsCursorImage() const override {
    const CTrxPopUpMenu* popup = Popup();
    return popup != nullptr ? OrNull(popup->GetReadyCursor()) : nullptr;
  }
  // Either Ctrl key held: a click adds a unit to the selection or takes
  // it out.
  bool IsCtrlHeld() const override {
    const InputManager* input = InputManager::Peek();
    return input != nullptr &&
           (input->IsKeyDown(kScanLeftCtrl) || input->IsKeyDown(kScanRightCtrl));
  }

 private:
  static constexpr int kScanLeftCtrl = 29;
  static constexpr int kScanRightCtrl = 157;
};

class ScreenStartHooks final : public GameStartHooks {
 public:
  void ClearMessageTicker() override {
    if (MessageTicker* ticker = MessageTicker::Get()) ticker->ClearMessages();
  }
  // The text is a string-table key (the mission's "ID_%02i", the free-play
  // variant's).
  void ShowLoadingScreen(const char* text) override {
    BLString key(text != nullptr ? text : "");
    CTrxLoadingScreen::ShowLoading(key.ToWide());
  }
  void HideLoadingScreen() override { CTrxLoadingScreen::HideLoading(); }
  // The loaders' stages count whole steps.
  void SetLoadingProgress(float progress) override {
    CTrxLoadingScreen::ShowProgress(static_cast<int>(progress));
  }
  void DrawLoadingFrame() override { CTrxLoadingScreen::DrawLoadingFrame(); }
  void SetObjectivesMissionText(const char* text) override {
    if (CTrxObjectives* objectives = Objectives()) objectives->SetMission(text);
  }
  void SetupFreeplayScreens() override { SetupFreeplayInterface(); }
};

// A campaign mission's start refreshes the objectives and, for the last
// record, puts them to sleep; the sounds and the videos go on to the
// services installed before. The campaign's end (after the outro of the
// last mission) goes on to them as well and returns to the main menu: the
// success screen has put itself to sleep, and without the menu the player
// would be left in the finished mission with no screen to go on from.
class ScreenCampaign final : public ECampaignScreens {
 public:
  explicit ScreenCampaign(ECampaignScreens* next) : m_next(next) {}
  void StopSounds() override { m_next->StopSounds(); }
  void PlayVideo(const char* file) override { m_next->PlayVideo(file); }
  void RefreshObjectives() override {
    if (CTrxObjectives* objectives = Objectives()) objectives->Refresh();
  }
  void HideObjectivesAndMissionPanel() override {
    if (CTrxObjectives* objectives = Objectives()) objectives->Sleep();
  }
  void ShowCampaignEnd() override {
    m_next->ShowCampaignEnd();
    if (CTrxMainMenu* menu = GuiGetScreenAs<CTrxMainMenu>(GuiSlot::kMainMenu)) menu->Open();
  }

 private:
  ECampaignScreens* m_next;
};

class ScreenMissionServices final : public EMissionServices {
 public:
  // The hints' voices, in 2D.
  int PlaySample(const char* file) override {
    AHelper* helper = AHelper::Existing();
    return helper != nullptr && file != nullptr ? helper->PlaySample(BLString(file), false) : 0;
  }
  bool IsSamplePlaying(int id) const override {
    const AHelper* helper = AHelper::Existing();
    return helper != nullptr && id != 0 && helper->IsPlaying(id);
  }
  // The hint runs through the message ticker.
  void ShowHint(const BLWString& text) override {
    if (MessageTicker* ticker = MessageTicker::Get()) ticker->AddMessage(text);
  }
  void ShowCountdown(const BLWString& text) override {
    if (CTrxInfos* infobar = Infobar()) infobar->SetCountdownText(text.GetText());
  }
  void SetCountdownColor(float red, float green, float blue, float /*alpha*/) override {
    if (CTrxInfos* infobar = Infobar()) infobar->SetCountdownColor(red, green, blue);
  }
};

class ScreenFreeplayServices final : public EFreeplayServices {
 public:
  // The free play has paid the earning already.
  void ShowEarning(int amount) override { TheFreeplayEarning().ShowPaid(amount); }
  void RefreshBudget() override { RefreshFreeplayPanels(); }
  void ShowEndDialog(const char* titleId, const char* textId) override {
    BLString title(titleId != nullptr ? titleId : "");
    BLString text(textId != nullptr ? textId : "");
    TheFreeplayFinished().ShowResult(title.ToWide(), text.ToWide());
  }
  // A free-play event's blinking radar marker and its line in the message
  // log (the log takes the scene's own time of day).
  void ShowIncident(const char* textId, int /*hour*/, int /*minute*/,
                    const OstVector_cl& position) override {
    if (CTrxRadar* radar = GuiGetScreenAs<CTrxRadar>(GuiSlot::kRadar))
      radar->AddMissionSpotMarker(position);
    CTrxObjectives* objectives = Objectives();
    if (objectives == nullptr || textId == nullptr) return;
    BLString key(textId);
    objectives->AddMessage(key.ToWide(), position);
  }

  void SetupTrainCollision(EGenericObject* vehicle) override {
    if (vehicle != nullptr) GamePhysicsBinding::SetupTrainCollision(vehicle->GetPhysicsObject());
  }
};

// The fire department's aircraft entry and the vehicles the arrivals give
// back, on the vehicle browsers; the rest as the default.
class ScreenArrivalServices final : public ESquadArrivalServices {
 public:
  void SetAircraftButton(bool enabled, float secondsLeft) override {
    CTrxVehicleBrowser* fire = GuiGetScreenAs<CTrxVehicleBrowser>(GuiSlot::kBrowserFireDept);
    if (fire == nullptr) return;
    fire->SetItemEnabledByName(kAircraft, enabled);
    fire->SetRemainingTimeByName(kAircraft, enabled ? -1.0f : secondsLeft);
  }
  // Free play only (the browsers check): back in the base's stock.
  void GiveBackOrder(const ESquadOrder& order) override {
    for (GuiSlot slot : {GuiSlot::kBrowserAmbulance, GuiSlot::kBrowserFireDept,
                         GuiSlot::kBrowserPolice, GuiSlot::kBrowserThw})
      if (CTrxVehicleBrowser* browser = GuiGetScreenAs<CTrxVehicleBrowser>(slot))
        if (browser->FindEntryOf(order.prototype.GetText()) != nullptr) {
          browser->OnVehicleGone(order.prototype.GetText());
          return;
        }
  }

 private:
  static constexpr const char* kAircraft = "ID_NAME_LF";
};

UIWindow* ScreenOf(ScriptInterfaceServices::Screen screen) {
  static constexpr GuiSlot kSlots[ScriptInterfaceServices::kScreenCount] = {
      GuiSlot::kMainMenu,  GuiSlot::kNavigator,    GuiSlot::kRadar, GuiSlot::kMap,
      GuiSlot::kInfobar,   GuiSlot::kObjectives,   GuiSlot::kTips,  GuiSlot::kVehicleInfo,
      GuiSlot::kPopupMenu, GuiSlot::kMessageTicker};
  if (screen < 0 || screen >= ScriptInterfaceServices::kScreenCount) return nullptr;
  return GuiGetScreen(kSlots[screen]);
}

// A button of the screen's layout by its id; null when either is missing.
UIGeneralButton* ButtonOf(ScriptInterfaceServices::Screen screen, const char* button) {
  UIWindow* window = ScreenOf(screen);
  return window != nullptr && button != nullptr ? FindElement<UIGeneralButton>(*window, button)
                                                : nullptr;
}

// The vehicle browser of a department name ("Fire Dept" ...), or null.
CTrxVehicleBrowser* BrowserOf(const char* department) {
  static constexpr GuiSlot kSlots[4] = {GuiSlot::kBrowserAmbulance, GuiSlot::kBrowserFireDept,
                                        GuiSlot::kBrowserPolice, GuiSlot::kBrowserThw};
  if (department == nullptr) return nullptr;
  for (int i = 0; i < 4; ++i)
    if (BLString(department) == BLString(GuiDepartments[i]))
      return GuiGetScreenAs<CTrxVehicleBrowser>(kSlots[i]);
  return nullptr;
}

class ScreenScriptInterface final : public ScriptInterfaceServices {
 public:
  // --- The vehicle browsers and the vehicle info ---
  void FadeOutVehicleBrowser(const char* browser) override {
    if (CTrxVehicleBrowser* found = BrowserOf(browser)) found->SlideOut();
  }
  bool IsVehicleBrowserShown(const char* browser) const override {
    const CTrxVehicleBrowser* found = BrowserOf(browser);
    return found != nullptr && found->IsUIElementShown();
  }
  void BlinkVehicleEntry(const char* browser, const char* vehicle, bool blink) override {
    if (CTrxVehicleBrowser* found = BrowserOf(browser))
      found->SetItemBlinkingByName(vehicle, blink);
  }
  bool IsVehicleSelected(const char* browser, const char* vehicle) const override {
    const CTrxVehicleBrowser* found = BrowserOf(browser);
    return found != nullptr && found->IsVehicleSelected(vehicle);
  }
  void BlinkCrewButton(const char* crew, bool blink) override {
    if (CTrxVehicleInfo* info = GuiGetScreenAs<CTrxVehicleInfo>(GuiSlot::kVehicleInfo))
      info->BlinkCrewButton(crew, blink);
  }
  int GetNumCrewMembersAdded() const override {
    const CTrxVehicleInfo* info = GuiGetScreenAs<CTrxVehicleInfo>(GuiSlot::kVehicleInfo);
    return info != nullptr ? info->GetNumAddedCrew() : 0;
  }

  bool HasScreen(Screen screen) const override { return ScreenOf(screen) != nullptr; }
  void Sleep(Screen screen) override {
    if (UIWindow* window = ScreenOf(screen)) window->Sleep();
  }
  void WakeUp(Screen screen) override {
    if (UIWindow* window = ScreenOf(screen)) window->WakeUp();
  }
  void Open(Screen screen) override {
    UIWindow* window = ScreenOf(screen);
    if (window == nullptr) return;
    if (auto* dialog = dynamic_cast<UIDialog*>(window))
      dialog->Open();
    else if (auto* page = dynamic_cast<UIPage*>(window))
      page->Open();
    window->WakeUp();
  }
  // The screens do not fade: asleep at once.
  void FadeOut(Screen screen) override { Sleep(screen); }
  bool IsShown(Screen screen) const override {
    const UIWindow* window = ScreenOf(screen);
    return window != nullptr && window->GetParent() != nullptr && !window->IsSleeping();
  }
  void BlinkButton(Screen screen, const char* button, bool blink) override {
    if (UIGeneralButton* found = ButtonOf(screen, button)) found->SetBlinking(blink);
  }
  void EnableButton(Screen screen, const char* button, bool enable) override {
    UIGeneralButton* found = ButtonOf(screen, button);
    if (found == nullptr) return;
    if (enable)
      found->Enable();
    else
      found->Disable();
  }
  void UnlockButton(Screen screen, const char* button) override {
    if (UIGeneralButton* found = ButtonOf(screen, button)) found->AllowWhenRestricted();
  }
  void SetObjectivesMission(const char* text) override {
    if (CTrxObjectives* objectives = Objectives()) objectives->SetMission(text);
  }
  void ShowBriefingView() override {
    if (CTrxObjectives* objectives = Objectives()) objectives->ShowBriefing();
  }
  void ShowObjectiveLines() override {
    if (CTrxObjectives* objectives = Objectives()) objectives->ShowObjectives();
  }
  void SetObjectivesUnlocked(bool unlocked) override {
    if (CTrxObjectives* objectives = Objectives()) objectives->SetUnlocked(unlocked);
  }
  bool BlinkPopupCommand(const char* command, bool blink) override {
    CTrxPopUpMenu* popup = Popup();
    if (popup == nullptr) return false;
    for (ECommandScript* shown : popup->GetCommands()) {
      if (shown->GetName() == BLString(command)) {
        popup->BlinkCommand(command, blink);
        return true;
      }
    }
    return false;
  }
  void ShowTutorialOverlay(bool visible) override {
    if (visible)
      TheTutorialOverlay().ShowVisible();
    else
      TheTutorialOverlay().ShowInvisible();
  }
  void HideTutorialOverlay() override { TheTutorialOverlay().CloseIfShown(); }
  // The scripts hand over the looked-up text; as a key it shows itself.
  void OpenTutorialMessage(const BLWString& text, float y, const char* voice) override {
    TheTutorialMessage().ShowMessage(text.GetText(), voice != nullptr ? voice : "", y);
  }
  bool IsTutorialMessageOpen() const override { return TheTutorialMessage().IsShown(); }
  void OpenTutorialInstruction(const BLWString& text, float x, float y) override {
    TheTutorialInstruction().ShowInstruction(text.GetText(), x, y);
  }
  void CloseTutorialInstruction() override { TheTutorialInstruction().CloseIfShown(); }
};

// An element of a script's dialog as the scripts reach it.
class ScreenDialogElement final : public ScriptDialogElement {
 public:
  explicit ScreenDialogElement(UIBase* base) : m_base(base) {}
  UIBase* GetBase() const { return m_base; }
  const char* GetClassName() const override { return m_base->GetClassName(); }
  bool IsUIElement() const override { return Element() != nullptr; }
  void Sleep() override {
    if (UIElement* element = Element()) element->Sleep();
  }
  void WakeUp() override {
    if (UIElement* element = Element()) element->WakeUp();
  }
  BLWString GetText() const override {
    if (const auto* text = dynamic_cast<const UIStaticText*>(m_base)) return text->GetText();
    if (const auto* edit = dynamic_cast<const UITextEdit*>(m_base)) return edit->GetText();
    return BLWString();
  }
  void SetText(const BLWString& text) override {
    if (auto* label = dynamic_cast<UIStaticText*>(m_base)) label->SetTextKey(text.GetText());
    if (auto* edit = dynamic_cast<UITextEdit*>(m_base)) edit->SetText(text.GetText());
  }
  bool IsDown() const override {
    const auto* toggle = dynamic_cast<const UIToggleButton*>(m_base);
    return toggle != nullptr && toggle->GetValue();
  }
  void SetDown(bool down) override {
    if (auto* toggle = dynamic_cast<UIToggleButton*>(m_base)) toggle->SetValue(down);
  }

 private:
  UIElement* Element() const { return dynamic_cast<UIElement*>(m_base); }
  UIBase* m_base;
};

// A script's dialog: the interface's script dialog, its elements by id.
class ScreenScriptDialog final : public ScriptDialogWindow {
 public:
  explicit ScreenScriptDialog(const char* file) : m_dialog(file) {}
  void Open() override { m_dialog.Open(); }
  void Close() override { m_dialog.Close(); }
  void Sleep() override { m_dialog.Sleep(); }
  void WakeUp() override { m_dialog.WakeUp(); }
  // The adapters live as long as the dialog.
  ScriptDialogElement* FindById(const char* id) override {
    UIBase* found = id != nullptr ? m_dialog.FindById(id) : nullptr;
    if (found == nullptr) return nullptr;
    for (const auto& element : m_elements)
      if (element->GetBase() == found) return element.get();
    m_elements.push_back(std::make_unique<ScreenDialogElement>(found));
    return m_elements.back().get();
  }

 private:
  UIScriptDialog m_dialog;
  std::vector<std::unique_ptr<ScreenDialogElement>> m_elements;
};

class ScreenScriptDialogs final : public ScriptDialogServices {
 public:
  std::unique_ptr<ScriptDialogWindow> CreateDialog(const char* file) override {
    if (file == nullptr || file[0] == 0) return nullptr;
    return std::make_unique<ScreenScriptDialog>(file);
  }
};

}  // namespace

void ConnectScreenSeams() {
  static ScreenInterface interface;
  GameInterfaceServices::Set(&interface);
  static ScreenCommands commands;
  GameCommandServices::Set(&commands);
  static ScreenStartHooks start;
  GameStartHooks::Set(&start);
  static ScreenCampaign campaign(ECampaignScreens::Get());
  if (ECampaignScreens::Get() != &campaign) ECampaignScreens::Set(&campaign);
  static ScreenMissionServices mission;
  EMissionServices::Set(&mission);
  static ScreenScriptInterface scripts;
  ScriptInterfaceServices::Set(&scripts);
  static ScreenScriptDialogs dialogs;
  ScriptDialogServices::Set(&dialogs);
  static ScreenFreeplayServices freeplay;
  EFreeplayServices::Set(&freeplay);
  static ScreenArrivalServices arrivals;
  ESquadArrivalServices::Set(&arrivals);
}
