// The game's screens (trx/Gui's GUI manager) behind the app's CTrxGuiManager
// seam, and the UI's services over the program's subsystems:
//   UIInputServices  the input manager's system mouse and keyboard, its
//                    mode, and the platform's cursor display
//   UIGameServices   the Game controller, its mission, the free play, the
//                    campaign's missions, results, progress and medals, the
//                    awards table, the vehicle catalogue, the scene's and
//                    the arrivals' vehicle counts, the mod manager's mods
//   UIAudioServices  the audio helper's samples and music volume, the audio
//                    manager's streams, the soundtrack player
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Game/campaign/EAwardManager.h"
#include "Game/campaign/EHighscoreTable.h"
#include "Game/campaign/ECampaign.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/GuardedInt.h"
#include "Game/game/Game.h"
#include "Game/game/GameServices.h"
#include "Game/mission/ECutScene.h"
#include "Game/start/GameStart.h"
#include "Game/mission/EMission.h"
#include "Game/mods/EModManager.h"
#include "Game/squad/ESquadArrivals.h"
#include "Game/squad/ESquadVehicleCatalogue.h"
#include "GameApplication.h"
#include "GameModes.h"
#include "GameSubsystems.h"
#include "Gui/screens/CTrxLoadSaveMenu.h"
#include "Gui/screens/CTrxMainMenu.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/services/UIAudioServices.h"
#include "Gui/services/UIGameServices.h"
#include "Gui/services/UIInputServices.h"
#include "audio/helper/AHelper.h"
#include "baselib/system/BLTimer.h"
#include "audio/music/ASoundtrackPlayer.h"
#include "audio/samples/AManager.h"
#include "audio/samples/ASample.h"
#include "audio/samples/ASoundSlot.h"
#include "audio/streams/AStream.h"
#include "baselib/app/BLScreen.h"
#include "gfx/engine/QuenvikWrapper.h"
#include "input/devices/DeviceKeyboard.h"
#include "input/devices/DeviceMouse.h"
#include "input/manager/InputManager.h"
#include "platform/Events.h"
#include "platform/Input.h"
#include "world/scene/EScene.h"
#include "platform/Timer.h"

namespace {

// Turns the GUI manager's five steps into calls of the GUI's free functions. The two create steps
// hand back the bool of the function they call, so a failed set-up is visible to the app; the
// other steps report nothing.
class ProgramGui final : public CTrxGuiManager {
 public:
  void RegisterElementClasses() override { InitUserInterface(); }
  bool CreateIngameGui() override { return InitIngameGui(); }
  bool CreateScreens() override { return InitMainMenu(); }
  void ShowMainMenu() override {
    // The menu is looked up in its slot each time. If the slot holds no main menu, for example
    // before CreateScreens has run, the request is dropped without a message.
    if (CTrxMainMenu* menu = GuiGetScreenAs<CTrxMainMenu>(GuiSlot::kMainMenu)) menu->Open();
  }
  void CloseScreens() override { DestroyInterface(); }
};

ProgramGui g_programGui;
// A replacement given to CTrxGuiManager::Set, or null while the program's own g_programGui is in
// use. The pointer is only borrowed and is not deleted here.
CTrxGuiManager* g_gui = nullptr;

// Gives null both when there is no input manager and when the manager has no system mouse, so
// callers need one test for the two cases. The lookup is repeated at each call and the device is
// not kept, so no stale pointer remains when the manager goes.
DeviceMouse* SystemMouse() {
  InputManager* input = InputManager::Peek();
  return input != nullptr ? input->GetSystemMouse() : nullptr;
}

// The keyboard's counterpart of SystemMouse, with the same null result for a missing manager and a
// missing device.
DeviceKeyboard* SystemKeyboard() {
  InputManager* input = InputManager::Peek();
  return input != nullptr ? input->GetSystemKeyboard() : nullptr;
}

// Answers the UI's input questions from whatever devices exist at that moment. With a device
// missing, the answers are neutral ones: no movement, no button, no character, no event. Screens
// can therefore poll without asking first whether there is a mouse or keyboard.
class GameUIInput final : public UIInputServices {
 public:
  bool HasSystemMouse() override { return SystemMouse() != nullptr; }
  float GetScaledDeltaX() override {
    DeviceMouse* mouse = SystemMouse();
    return mouse != nullptr ? static_cast<float>(mouse->GetScaledDeltaX()) : 0.0f;
  }
  float GetScaledDeltaY() override {
    DeviceMouse* mouse = SystemMouse();
    return mouse != nullptr ? static_cast<float>(mouse->GetScaledDeltaY()) : 0.0f;
  }
  bool IsMouseButtonPressed(int button) override {
    DeviceMouse* mouse = SystemMouse();
    return mouse != nullptr && mouse->IsButtonPressed(button);
  }
  void SetMouseExclusive(bool exclusive) override {
    if (DeviceMouse* mouse = SystemMouse()) mouse->SetExclusive(exclusive);
  }
  // The platform shows or hides the cursor outright; the count is kept
  // here as the UI expects it.
  int ShowCursor(bool show) override {
    // The count starts at 0 and the cursor shows while it is 0 or more. One hide gives -1 and
    // hides it, a second hide gives -2, and then two shows are needed to bring it back. Each hide
    // therefore needs its own show, or the cursor stays in the wrong state.
    m_cursorCount += show ? 1 : -1;
    platform::ShowMouseCursor(m_cursorCount >= 0);
    return m_cursorCount;
  }
  bool HasSystemKeyboard() override { return SystemKeyboard() != nullptr; }
  bool HasKeyboardEvents() override {
    DeviceKeyboard* keyboard = SystemKeyboard();
    // HasEvents gives a number, not a bool, so it is compared with 0 here.
    return keyboard != nullptr && keyboard->HasEvents() > 0;
  }
  bool IsCharacterNext() override {
    DeviceKeyboard* keyboard = SystemKeyboard();
    return keyboard != nullptr && keyboard->IsCharacterNext();
  }
  char16_t PopCharacter() override {
    DeviceKeyboard* keyboard = SystemKeyboard();
    // Without a keyboard the result is the null character, which a caller has to treat as no
    // input. IsCharacterNext answers false in the same case, so a loop that asks it first does not
    // come here.
    return keyboard != nullptr ? static_cast<char16_t>(keyboard->PopCharacter()) : u'\0';
  }
  uint32_t PopInputEvent() override {
    DeviceKeyboard* keyboard = SystemKeyboard();
    // 0 means that there is no keyboard to take an event from. HasKeyboardEvents is false then
    // too, so a loop guarded by it ends.
    return keyboard != nullptr ? keyboard->PopInputEvent() : 0;
  }
  void SetInputMode(int mode) override {
    if (InputManager* input = InputManager::Peek()) input->SetMode(mode);
  }
  // The input manager holds the devices while the window is active and lets
  // them go when it is not.
  bool IsForeground() override {
    DeviceMouse* mouse = SystemMouse();
    // With no system mouse there is nothing to judge by, and the window counts as being in the
    // foreground. Otherwise a program without a mouse would be taken for one in the background all
    // the time.
    return mouse == nullptr || mouse->IsAcquired();
  }

 private:
  int m_cursorCount = 0;
};

// The Game's highscore table as the highscore screens read it.
class GameHighscoreList final : public UIHighscoreList {
 public:
  void Load() override { m_table.Load(); }
  bool Save() override { return m_table.Save(); }
  int GetCount() const override { return m_table.GetCount(); }
  bool GetRow(int index, Row& row) const override {
    // A null entry means that the table has no row at this index. The result is then false and row
    // keeps what it held, so a caller must not show it.
    const EHighscoreEntry* entry = m_table.GetEntry(index);
    if (entry == nullptr) return false;
    row.name = entry->name;
    row.score = entry->score;
    // The play time and the date are formatted here by the table's own functions, so the screens
    // receive finished texts and need not know how an entry stores them.
    row.playTime = EHighscoreTable::FormatPlayTime(*entry);
    row.date = EHighscoreTable::FormatDate(*entry);
    return true;
  }
  bool IsHighscore(int score) const override { return m_table.IsHighscore(score); }
  int Add(const char16_t* name, int score, int playTimeSec) override {
    // A null name is entered as an empty one, since the table is to be given a text in any case.
    // The result is passed back from the table unchanged.
    return m_table.Add(name != nullptr ? name : u"", score, playTimeSec);
  }

 private:
  // Each list owns a table of its own. Two lists made by CreateHighscoreList do not see each
  // other's additions except through Save and Load.
  EHighscoreTable m_table;
};

// The way to the mission for the calls below. It gives null without a Game as well as without a
// mission. The mission is asked for anew each time because it can change between two calls:
// GameClearMission, for one, sets it to null.
EMission* CurrentMission() {
  Game* game = GetGameController();
  return game != nullptr ? game->GetMission() : nullptr;
}

// The screens' copy of an award of the awards table; false for none.
bool CopyAward(const EAward* found, UIAwardRecord& award) {
  // Leaves award untouched when nothing was found, so a caller may only read it after a true
  // result. The null test sits here so that both award lookups can pass on their result directly.
  if (found == nullptr) return false;
  award.type = found->type;
  award.textKey = found->text;
  award.image = found->image;
  return true;
}
// The screens' copies of the free play's score and play time, masked as the
// free play keeps its own.
class GameGuardedInt final : public UIGuardedInt {
 public:
  void Set(int value) override { m_value.Set(value); }
  int Get() const override { return m_value.Get(); }

 private:
  GuardedInt m_value;
};

// The screens' single way into the game, campaign, free play, catalogue and window. Nearly all
// calls look up their singleton first and fall back to a neutral answer without it, so screens
// work with no game running. Its own state is just the scroll lock count and the step of the
// radar's last camera move, which is why one instance must serve all screens.
class GameUIGame final : public UIGameServices {
 public:
  void EMissionOnClickedElement(const char* dialogId, const char* elementId) override {
    // With no mission the click is simply dropped; the dialog's and element's ids are passed on as
    // they are for the mission to interpret.
    if (EMission* mission = CurrentMission()) mission->OnClickedElement(dialogId, elementId);
  }
  void EMissionOnTextEditFinished(const char* dialogId, const char* elementId) override {
    if (EMission* mission = CurrentMission()) mission->OnTextEditFinished(dialogId, elementId);
  }
  bool GameExists() override { return GetGameController() != nullptr; }
  int EMissionGetState() override {
    EMission* mission = CurrentMission();
    // -1 stands for no mission, so it must not be used as a real state. The value is the mission's
    // cached state; nothing is evaluated again for the screens.
    return mission != nullptr ? mission->GetCachedState() : -1;
  }
  bool EMissionIsTutorial() override {
    EMission* mission = CurrentMission();
    return mission != nullptr && mission->IsTutorial();
  }
  // The free play has no separate running flag here: it counts as running as long as its instance
  // exists.
  bool EFreeplayIsRunning() override { return EFreeplay::GetInstance() != nullptr; }
  void GamePause() override {
    // The argument tells who paused: false here for a pause made by the interface, true in
    // GamePauseByPlayer for one the player asked for. GameResume makes no such difference.
    if (Game* game = GetGameController()) game->Pause(false);
  }
  void GamePauseByPlayer() override {
    if (Game* game = GetGameController()) game->Pause(true);
  }
  void GameResume() override {
    if (Game* game = GetGameController()) game->Resume();
  }
  void GameSetPendingCampaignMission(int index, bool highlight) override {
    // Only notes the start in the Game, which carries it out later. ECampaignStartMissionByIndex
    // is the direct way and goes to the campaign at once.
    if (Game* game = GetGameController()) game->SetDeferredCampaignStart(index, highlight);
  }
  int ECampaignGetMissionCount() override {
    ECampaign* campaign = ECampaign::GetInstance();
    return campaign != nullptr ? static_cast<int>(campaign->GetMissions().size()) : 0;
  }
  bool ECampaignGetMission(int position, UICampaignMission& mission) override {
    ECampaign* campaign = ECampaign::GetInstance();
    // Position counts from 0 through the campaign's list and must be below its size: with 12
    // missions, 0 to 11 are accepted. The range is tested before the cast to size_t, where a
    // negative position would turn into a huge one. On false, mission is unchanged.
    if (campaign == nullptr || position < 0 || position >= ECampaignGetMissionCount()) return false;
    const ECampaignMission& record = campaign->GetMissions()[static_cast<size_t>(position)];
    mission.nameKey = record.name;
    // The record's index is the mission's own number and need not equal its position in the list.
    // Calls that take an index, such as ECampaignGetMissionBudget, want this number.
    mission.index = record.index;
    mission.budget = record.budget;
    return true;
  }
  int ECampaignGetResult(int position) override {
    ECampaign* campaign = ECampaign::GetInstance();
    // -1 means that there is no campaign, which keeps it apart from a score of 0.
    return campaign != nullptr ? campaign->GetScore(position) : -1;
  }
  bool ECampaignHasProgress() override {
    ECampaign* campaign = ECampaign::GetInstance();
    return campaign != nullptr && campaign->HasProgress();
  }
  void ECampaignResetProgress() override {
    if (ECampaign* campaign = ECampaign::GetInstance()) campaign->ResetProgress();
  }
  bool ECampaignHasMedal(int type) override {
    ECampaign* campaign = ECampaign::GetInstance();
    return campaign != nullptr && campaign->HasMedal(type);
  }
  void ECampaignSetMedal(int type) override {
    if (ECampaign* campaign = ECampaign::GetInstance()) campaign->SetMedal(type, true);
  }

  bool GameHasMission() override { return CurrentMission() != nullptr; }
  // The controller's interface timer counts milliseconds.
  double GameGetTime() override {
    Game* game = GetGameController();
    // The interface timer is used, not the step count of GameGetTicks. The result is in seconds,
    // with the fraction kept because the divisor is a double: 1500 ticks give 1.5.
    const BLTimer* timer = game != nullptr ? game->GetInterfaceTimer() : nullptr;
    return timer != nullptr ? timer->GetTickCount() / 1000.0 : 0.0;
  }
  int GameGetTicks() override {
    Game* game = GetGameController();
    // Gives 0 without a mission even if the Game still holds a step count from before, so 0 may
    // mean the start of a mission or none at all.
    return game != nullptr && game->GetMission() != nullptr ? game->GetGameStepCount() : 0;
  }
  int EMissionGetMoney() override {
    EMission* mission = CurrentMission();
    return mission != nullptr ? mission->GetMoneyLeft() : 0;
  }
  bool EMissionIsCutsceneRunning() override {
    EMission* mission = CurrentMission();
    // Peek is used so that asking does not have to bring a cutscene into being; a mission without
    // one simply counts as not running any.
    const ECutScene* cutscene = mission != nullptr ? mission->PeekCutScene() : nullptr;
    return cutscene != nullptr && cutscene->IsRunning();
  }
  bool EMissionOnCheckCommand(const char* command, EGenericObject* object,
                              EActor* target) override {
    EMission* mission = CurrentMission();
    // Without a mission there is nobody to object, so the command is allowed. The neutral answer
    // is true here, unlike in most of the other queries: false would block every command.
    return mission == nullptr || mission->OnCheckCommand(command, object, target);
  }
  void EMissionOnPreCommand(const char* command, EGenericObject* object, EActor* target) override {
    if (EMission* mission = CurrentMission()) mission->OnPreCommand(command, object, target);
  }
  void EMissionOnPostCommand(const char* command, EGenericObject* object, EActor* target) override {
    if (EMission* mission = CurrentMission()) mission->OnPostCommand(command, object, target);
  }
  void EVoiceTablePlayCommandVoice(const char* command, const char* voiceFolder, int voiceNumber,
                                   const OstVector_cl& position) override {
    Game* game = GetGameController();
    // The voices belong to the Game, so both have to exist before the audio side is asked to play
    // one. A missing voice table makes the command silent and has no other effect.
    if (game == nullptr || game->GetCommandVoices() == nullptr) return;
    GameAudioServices::Get()->PlayCommandVoice(game->GetCommandVoices(), command, voiceFolder,
                                               voiceNumber, position);
  }
  // While the popup menu is open the camera keeps still; the count lives
  // with the screens' answers, one per open menu.
  int GameGetScrollLock() override { return m_scrollLock; }
  void GameIncScrollLock() override { ++m_scrollLock; }
  void GameDecScrollLock() override {
    // Stops at 0, so a surplus release cannot make the count negative. At -1, the next menu to
    // open would bring it only to 0 and the camera would move under it.
    if (m_scrollLock > 0) --m_scrollLock;
  }

  // --- The mission result screens ---
  MissionRating EMissionComputeRating() override {
    MissionRating out;
    EMission* mission = CurrentMission();
    // Without a mission the result is a MissionRating as its constructor leaves it.
    if (mission == nullptr) return out;
    EMissionRating rating;
    mission->ComputeRating(&rating);
    // The mission's rating and the screens' use different names for the same parts: persons
    // becomes personDamage, damage becomes propertyDamage and total becomes overall. The values
    // themselves are not converted.
    out.personDamage = rating.persons;
    out.propertyDamage = rating.damage;
    out.budget = rating.budget;
    out.time = rating.time;
    out.overall = rating.total;
    return out;
  }
  BLWString EMissionGetFailReason() override {
    EMission* mission = CurrentMission();
    return mission != nullptr ? mission->GetFailReason() : BLWString();
  }
  int ECampaignGetCurrentIndex() override {
    ECampaign* campaign = ECampaign::GetInstance();
    return campaign != nullptr ? campaign->GetCurrentMissionIndex() : -1;
  }
  void ECampaignStartMissionByIndex(int index, bool highlight) override {
    if (ECampaign* campaign = ECampaign::GetInstance())
      campaign->StartMissionByIndex(index, highlight);
  }
  int ECampaignGetNextMissionIndex() override {
    ECampaign* campaign = ECampaign::GetInstance();
    return campaign != nullptr ? campaign->GetNextMissionIndex() : -1;
  }
  void ECampaignPlayOutro() override {
    if (ECampaign* campaign = ECampaign::GetInstance()) campaign->PlayOutro();
  }
  bool EAwardManagerFindAward(int missionIndex, float overall, UIAwardRecord& award) override {
    EAwardManager* awards = EAwardManager::GetInstance();
    // A missing manager and an award that was not found both reach CopyAward as null, so the
    // screens see the same false for either.
    return CopyAward(awards != nullptr ? awards->FindAward(missionIndex, overall) : nullptr, award);
  }
  // 6 is the special award, which is not in the list.
  bool EAwardManagerFindAwardOfType(int type, UIAwardRecord& award) override {
    EAwardManager* awards = EAwardManager::GetInstance();
    // The lookup by type is needed because FindAward goes by mission and rating.
    return CopyAward(awards != nullptr ? awards->GetAwardByType(type) : nullptr, award);
  }
  BLString ESquadVehicleCatalogueGetUnitName(int vehicleType,
                                             const char* personPrototype) override {
    const ESquadVehicleCatalogue* catalogue = ESquadVehicleCatalogue::GetInstance();
    if (catalogue == nullptr) return BLString();
    return catalogue->GetUnitName(vehicleType, personPrototype).ToNarrow();
  }
  bool ESquadVehicleCatalogueGetCategory(const char16_t* category,
                                         std::vector<UIVehicleRecord>& vehicles) override {
    // Emptied before any test, so after a false result the caller holds an empty list and not the
    // vehicles of the category shown before.
    vehicles.clear();
    ESquadVehicleCatalogue* catalogue = ESquadVehicleCatalogue::GetInstance();
    if (catalogue == nullptr || category == nullptr) return false;
    const auto found = catalogue->GetGroups().find(std::u16string(category));
    // An unknown category gives false, while a known category without vehicles gives true and an
    // empty list.
    if (found == catalogue->GetGroups().end()) return false;
    for (const ESquadVehicle& vehicle : found->second.vehicles) {
      UIVehicleRecord record;
      record.prototype = vehicle.prototype;
      record.name = vehicle.name;
      record.picture = vehicle.texts.image.ToNarrow();
      record.tooltipKey = vehicle.texts.tooltip;
      record.price = vehicle.price;
      record.seats = vehicle.seats;
      // Availability and newness are not stored in the vehicle but asked of the catalogue now. The
      // records are a snapshot, so a screen has to fetch the category again to see a later change.
      record.available = catalogue->IsAvailable(vehicle);
      record.isNew = catalogue->IsNew(vehicle);
      record.bigPicture = vehicle.texts.bigImage.ToNarrow();
      record.purposeKey = vehicle.texts.purpose;
      record.triviaKey = vehicle.texts.trivia;
      record.speed = vehicle.speed;
      record.loadSpace = vehicle.transportPlaces;
      // A vehicle's crews are nested in its record, each with its own availability. An available
      // vehicle can therefore list a crew that is not available, and the two flags have to be
      // tested separately.
      for (const ESquadCrew& crew : vehicle.crews) {
        UICrewRecord candidate;
        candidate.name = crew.name;
        candidate.picture = crew.texts.image.ToNarrow();
        candidate.purposeKey = crew.texts.purpose;
        candidate.triviaKey = crew.texts.trivia;
        candidate.addInfoPicture = crew.texts.bigImage.ToNarrow();
        candidate.tooltipKey = crew.texts.tooltip;
        candidate.prototype = crew.prototype;
        candidate.alternative = crew.alternative;
        candidate.seats = crew.seats;
        candidate.price = crew.price;
        candidate.freeplayPrice = crew.freeplayPrice;
        candidate.available = catalogue->IsCrewAvailable(crew);
        record.crews.push_back(candidate);
      }
      for (const ESquadEquipment& item : vehicle.equipment) {
        UIEquipmentRecord equipment;
        equipment.name = item.name;
        equipment.picture = item.texts.image.ToNarrow();
        equipment.addInfoPicture = item.texts.bigImage.ToNarrow();
        equipment.purposeKey = item.texts.purpose;
        equipment.tooltipKey = item.texts.tooltip;
        record.equipment.push_back(equipment);
      }
      // The record is added only after its crews and equipment are filled in, because push_back
      // stores a copy: anything added to record afterwards would be lost.
      vehicles.push_back(record);
    }
    return true;
  }
  int ESceneCountIntactVehiclesOfPrototype(const char* prototype) override {
    const EScene* scene = EScene::GetInstance();
    return scene != nullptr ? scene->CountIntactVehiclesOfPrototype(prototype) : 0;
  }
  int ESquadArrivalsCountOrdered(const char* prototype) override {
    Game* game = GetGameController();
    return game != nullptr ? game->GetSquadArrivals().CountOrders(prototype) : 0;
  }
  int EFreeplayGetBaseCount(const char* prototype) override {
    EFreeplay* freeplay = EFreeplay::GetInstance();
    // -1 means that no free play is running, as distinct from 0 for a base that has no such
    // vehicle.
    return freeplay != nullptr ? freeplay->GetBaseVehicleCount(prototype) : -1;
  }
  int EModManagerGetModCount() override {
    EModManager* mods = EModManager::GetInstance();
    return mods != nullptr ? static_cast<int>(mods->GetMods().size()) : 0;
  }
  bool EModManagerGetMod(int position, UIModRecord& mod) override {
    EModManager* mods = EModManager::GetInstance();
    // Same range rule as in ECampaignGetMission: the count is 0 without a manager, and a negative
    // position is turned away before the cast. On false, mod is unchanged.
    if (mods == nullptr || position < 0 || position >= EModManagerGetModCount()) return false;
    // The list holds pointers to the mods, hence the dereference after the element has been
    // picked.
    const EModInfo& record = *mods->GetMods()[static_cast<size_t>(position)];
    mod.folder = record.folder;
    mod.name = record.name;
    mod.author = record.author;
    mod.description = record.comment;
    mod.preview = record.preview;
    return true;
  }
  int ECampaignGetMissionBudget(int index) override {
    ECampaign* campaign = ECampaign::GetInstance();
    // Looks the mission up by its own index and not by its place in the list, so the position used
    // with ECampaignGetMission is not valid here. An unknown index gives a budget of 0.
    const ECampaignMission* mission = campaign != nullptr ? campaign->GetMission(index) : nullptr;
    return mission != nullptr ? mission->budget : 0;
  }
  // The campaign keeps the higher of the two for its current mission.
  void ECampaignKeepBestScore(int index, int score) override {
    ECampaign* campaign = ECampaign::GetInstance();
    // SetScore takes no index and writes to the current mission, so a score for another one has to
    // be held back. If the campaign has moved on to mission 5, a late result for mission 4 is
    // dropped and does not end up on mission 5.
    if (campaign != nullptr && campaign->GetCurrentMissionIndex() == index)
      campaign->SetScore(score);
  }
  void ECampaignSaveProgress() override {
    if (ECampaign* campaign = ECampaign::GetInstance()) campaign->SaveProgress();
  }

  // --- The free play's result and the highscores ---
  std::unique_ptr<UIHighscoreList> CreateHighscoreList() override {
    return std::make_unique<GameHighscoreList>();
  }
  int EFreeplayGetScore() override {
    EFreeplay* freeplay = EFreeplay::GetInstance();
    return freeplay != nullptr ? freeplay->GetScore() : 0;
  }
  bool EFreeplayIsChallenge() override {
    EFreeplay* freeplay = EFreeplay::GetInstance();
    return freeplay != nullptr && freeplay->IsChallenge();
  }
  BLString EFreeplayMakeHighscoreCode(const char* playerName, int score) override {
    EFreeplay* freeplay = EFreeplay::GetInstance();
    return freeplay != nullptr ? freeplay->MakeHighscoreCode(playerName, score) : BLString();
  }
  std::unique_ptr<UIGuardedInt> MakeGuardedInt() override {
    return std::make_unique<GameGuardedInt>();
  }
  void GameStartFreeplay(bool challenge) override {
    // The leading :: is needed because the member of the same name hides the free function inside
    // this class. The free function also wants the Game itself, which is why the call is skipped
    // when there is none.
    if (Game* game = GetGameController()) ::GameStartFreeplay(*game, challenge);
  }
  void GameReset() override {
    if (Game* game = GetGameController()) ::GameReset(*game);
  }
  void GameClearMission() override {
    // Setting null is how a mission is removed. From then on CurrentMission gives null, and the
    // mission queries of this class return their neutral answers.
    if (Game* game = GetGameController()) game->SetMission(nullptr);
  }

  // --- The radar ---
  // The flag holds for the game step in which the radar moved the camera,
  // as if the controller cleared it every tick.
  void GameSetCameraMovedByRadar() override { m_radarMoveStep = GameGetTicks(); }
  bool GameIsCameraMovedByRadar() override {
    // Compares step numbers, so nobody has to reset a flag: a move noted in step 120 is reported
    // until the count reaches 121. The start value -1 differs from the 0 that GameGetTicks gives
    // without a mission, so nothing is reported before the first move.
    return GetGameController() != nullptr && m_radarMoveStep == GameGetTicks();
  }

  // --- The objectives panel and the free-play quit dialog ---
  int EMissionGetObjectiveCount() override {
    EMission* mission = CurrentMission();
    return mission != nullptr ? static_cast<int>(mission->GetObjectives().GetAll().size()) : 0;
  }
  // In the mission's own order of its objectives (by name).
  bool EMissionGetObjective(int index, BLWString& textKey, bool& accomplished) override {
    EMission* mission = CurrentMission();
    if (mission == nullptr || index < 0) return false;
    for (const auto& [name, objective] : mission->GetObjectives().GetAll()) {
      // Counts index down to reach the wanted entry, since the container is walked and not
      // indexed. For index 2 the first two entries are skipped, leaving 0, and the third is used.
      // An index past the end runs out of the loop and gives false, with both outputs untouched.
      if (index-- > 0) continue;
      BLString key(objective.name);
      textKey = key.ToWide();
      accomplished = objective.accomplished;
      return true;
    }
    return false;
  }
  void EFreeplayFinish(const char16_t* reasonKey, const char16_t* text) override {
    EFreeplay* freeplay = EFreeplay::GetInstance();
    if (freeplay == nullptr) return;
    // Null texts become empty ones before the conversion. The narrow strings are kept in named
    // variables because EndFreeplay is given pointers into them, which have to stay valid for the
    // whole call.
    const BLString reason = BLWString(reasonKey != nullptr ? reasonKey : u"").ToNarrow();
    const BLString second = BLWString(text != nullptr ? text : u"").ToNarrow();
    freeplay->EndFreeplay(reason.GetText(), second.GetText());
  }

  // The radar's free-play marks: the lights of the crossings' defective
  // sides.
  void EFreeplayGetEventMarks(std::vector<OstVector_cl>& positions) override {
    // Cleared first, so without a free play the radar gets no marks and not those of an earlier
    // call.
    positions.clear();
    if (const EFreeplay* freeplay = EFreeplay::GetInstance())
      freeplay->GetDefectiveCrossingLights(positions);
  }

  // --- The free-play panels and the vehicle info ---
  FreeplayPrices EFreeplayGetPrices() override {
    FreeplayPrices prices;
    const EFreeplay* freeplay = EFreeplay::GetInstance();
    // Without a free play the prices stay as FreeplayPrices sets them up by itself.
    if (freeplay == nullptr) return prices;
    const EFreeplayParameters& parameters = freeplay->GetParameters();
    prices.buyFactor = parameters.buyFactor;
    prices.sellFactor = parameters.sellFactor;
    prices.maxBudget = parameters.maxBudget;
    prices.earnings = parameters.earnings;
    prices.priceIncrease = parameters.squadPriceGrowth;
    return prices;
  }
  void EMissionSetMoney(int money) override {
    if (EMission* mission = CurrentMission()) mission->SetMoney(money);
  }
  int ESceneCountObjectsOfPrototype(const char* prototype) override {
    const EScene* scene = EScene::GetInstance();
    // A null prototype counts as 0 objects and does not reach the scene.
    return scene != nullptr && prototype != nullptr ? scene->CountObjectsOfPrototype(prototype) : 0;
  }
  void ESquadArrivalsOrder(const UISquadOrder& order) override {
    Game* game = GetGameController();
    // Without a Game the order is dropped and the caller is not told. Whatever was paid for it has
    // to be handled by the caller, as no money is touched here.
    if (game == nullptr) return;
    // Copies the order field by field from the UI's type to the game's, so that the screens need
    // not know the game's type. A field added to either type has to be added here as well, or it
    // stays at its default.
    ESquadOrder squad;
    squad.seats = order.seats;
    squad.transportPlaces = order.transportPlaces;
    squad.travelTime = order.travelTime;
    squad.speed = order.speed;
    squad.price = order.price;
    squad.prototype = order.prototype;
    squad.crew = order.crew;
    game->GetSquadArrivals().Order(squad);
  }

  // --- The mods ---
  void EModManagerSelectMod(const char16_t* name) override {
    if (EModManager* mods = EModManager::GetInstance()) mods->SelectMod(BLWString(name));
  }
  void EModManagerRescan() override {
    if (EModManager* mods = EModManager::GetInstance()) mods->Rescan();
  }

  // --- The game window and its video mode ---
  void AppGetDesktopSize(int& width, int& height) override { ::AppGetDesktopSize(&width, &height); }
  // Without the leading :: this would call the member itself and recurse without end.
  bool AppShadowsSupported() override { return ::AppShadowsSupported(); }
  bool QuenvikWrapperChangeScreenMode() override {
    QuenvikWrapper* wrapper = QuenvikWrapper::Existing();
    // The tests run from left to right and stop at the first false, so the mode is changed only on
    // a wrapper that exists and is running. False can thus mean either that the change failed or
    // that it was not tried.
    return wrapper != nullptr && wrapper->IsRunning() && wrapper->ChangeScreenMode();
  }
  void GameUpdateScreenMaskSize() override {
    if (Game* game = GetGameController()) game->UpdateScreenMaskSize();
  }
  void AppMinimizeWindow() override {
    BLScreen* screen = BLScreen::Existing();
    if (screen != nullptr) platform::MinimizeWindow(screen->GetWindow());
  }
  // The window's messages are handled meanwhile, so that what it was told
  // before (the drawing after a mode change among it) does not end a wait
  // that follows.
  void AppSleep(int milliseconds) override {
    // Turns away zero and negative times before the cast below, which would make a negative number
    // an enormous unsigned one and the wait practically endless.
    if (milliseconds <= 0) return;
    const uint64_t end = NowMs() + static_cast<uint64_t>(milliseconds);
    bool quit = false;
    for (uint64_t now = NowMs(); now < end; now = NowMs()) {
      // A handled message goes straight round again, so the queue is emptied before any sleeping.
      // Once a quit was seen, no more messages are taken: PumpOne has posted the quit again, and
      // the loop would keep fetching its own message. The rest of the time is then only slept.
      if (!quit && PumpOne(quit, nullptr)) continue;
      // Sleeps in slices of at most 10 ms so that new messages are not kept waiting. With an empty
      // queue, a wait of 25 ms is slept as 10, 10 and 5. The loop condition keeps end above now,
      // so the subtraction cannot wrap.
      platform::SleepMilliseconds(static_cast<uint32_t>(std::min<uint64_t>(end - now, 10)));
    }
  }
  void AppWaitForWindowReturn() override {
    BLScreen* screen = BLScreen::Existing();
    // Without a window no activation or drawing could ever arrive, and the loop below would only
    // end with a quit.
    if (screen == nullptr || screen->GetWindow() == nullptr) return;
    bool quit = false;
    // There is no time limit: only the window's return or a quit request ends the loop. Returned
    // is set up anew in each pass because it describes a single message.
    for (;;) {
      bool returned = false;
      if (!PumpOne(quit, &returned)) platform::SleepMilliseconds(10);
      if (quit || returned) return;
    }
  }

 private:
  // Whole milliseconds, rounded down: 2500000 ns give 2. The clock is monotonic, so a change of
  // the system time neither shortens nor lengthens a wait.
  static uint64_t NowMs() { return platform::MonotonicNanoseconds() / 1000000u; }
  // Handles the next window message; false when none waits. A quit request
  // is posted again for the main loop and sets quit; returned is set for
  // the window's activation or drawing.
  static bool PumpOne(bool& quit, bool* returned) {
    platform::WindowMessage message;
    if (!platform::PeekWindowMessage(nullptr, &message)) return false;
    if (message.message == platform::kMessageQuit) {
      // The message has been taken from the queue by now, so without posting it again the main
      // loop would never learn of the quit. The exit code in wParam is kept. Callers must stop
      // pumping once quit is set.
      platform::PostQuitMessage(static_cast<int>(message.wParam));
      quit = true;
      return true;
    }
    platform::DispatchWindowMessage(message);
    // AppSleep passes null, as it waits for time and not for the window. An activation message
    // counts only if its wParam is kActivateActive, since the same message is also sent with other
    // values.
    if (returned != nullptr)
      *returned = message.message == platform::kMessagePaint ||
                  (message.message == platform::kMessageActivate &&
                   message.wParam == platform::kActivateActive);
    return true;
  }

  int m_scrollLock = 0;
  // The step count at the radar's last camera move, or -1 while there has been none.
  int m_radarMoveStep = -1;
};

// Turns the UI's stream number back into a stream. 0 is the number for no stream and is not looked
// up, so the result of a failed AManagerCreateStream can be used in the other calls without harm.
AStream* StreamOf(int id) {
  AManager* manager = AManager::Existing();
  return manager != nullptr && id != 0 ? manager->FindStreamById(id) : nullptr;
}

// A sample in a sound slot of its own, played in 2D.
class SlotSound final : public UISound {
 public:
  // Releasing the slot here ties the sample's use to the UISound: whoever holds the unique_ptr
  // ends it by letting go of it.
  ~SlotSound() override { m_slot.Release(); }
  bool Load(const char* file) { return m_slot.Load(BLString(file), ASC_VOLUME); }
  void PlayOnce() override {
    // The slot's sample is tested at each use, so a sound whose slot holds no sample stays silent
    // instead of failing. The same holds for the other controls.
    if (ASample* sample = m_slot.GetSample()) sample->Play(false);
  }
  bool IsPlaying() const override {
    const ASample* sample = m_slot.GetSample();
    return sample != nullptr && sample->IsPlaying();
  }
  void Stop() override {
    if (ASample* sample = m_slot.GetSample()) sample->Stop();
  }
  void Resume() override {
    if (ASample* sample = m_slot.GetSample()) sample->Resume();
  }
  void SetVolume(int decibels) override {
    if (ASample* sample = m_slot.GetSample()) sample->SetVolume(decibels);
  }

 private:
  ASoundSlot m_slot;
};

// Offers two kinds of playback. A loaded sound is an object that the caller owns, while a stream
// stays with the audio manager and is known to the UI only by number, so it has to be given back
// with AManagerReleaseStream. Without audio, the calls do nothing or return a default.
class GameUIAudio final : public UIAudioServices {
 public:
  std::unique_ptr<UISound> LoadSound(const char* file) override {
    // Without an audio manager, or with no file name, there is nothing to load and the result is
    // null. Callers have to test for it.
    if (AManager::Existing() == nullptr || file == nullptr || file[0] == 0) return nullptr;
    auto sound = std::make_unique<SlotSound>();
    // A failed load drops the new SlotSound, whose destructor releases the slot. The caller
    // therefore receives either a loaded sound or null, and never an empty one.
    if (!sound->Load(file)) return nullptr;
    return sound;
  }
  int GetEffectsVolumeDecibels() override {
    AHelper* helper = AHelper::Existing();
    // Without a helper the volume is taken as the full 1.0, whereas AHelperGetMusicVolume answers
    // 0.0 in that case.
    return AHelper::VolumeToDecibel(helper != nullptr ? helper->Get3DVolume() : 1.0f);
  }
  void PlaySample(const char* file) override {
    if (AHelper* helper = AHelper::Existing()) helper->PlaySample(BLString(file), false);
  }
  int AManagerCreateStream(const char* file, int flags) override {
    AManager* manager = AManager::Existing();
    AStream* stream = manager != nullptr ? manager->CreateStream(BLString(file), flags) : nullptr;
    // 0 reports a stream that could not be made, whether the manager is missing or the creation
    // failed. StreamOf relies on 0 having this meaning.
    return stream != nullptr ? stream->GetId() : 0;
  }
  void AManagerReleaseStream(int id) override {
    AStream* stream = StreamOf(id);
    // The manager needs no test of its own: StreamOf only gives a stream if the manager exists. An
    // unknown number is ignored.
    if (stream != nullptr) AManager::Existing()->ReleaseStream(stream);
  }
  void AStreamPlay(int id, bool looping) override {
    if (AStream* stream = StreamOf(id)) stream->Play(looping);
  }
  void AStreamSetVolume(int id, int volume) override {
    if (AStream* stream = StreamOf(id)) stream->SetVolume(volume);
  }
  float AHelperGetMusicVolume() override {
    AHelper* helper = AHelper::Existing();
    return helper != nullptr ? helper->GetMusicVolume() : 0.0f;
  }
  int AHelperVolumeToDecibel(float volume) override { return AHelper::VolumeToDecibel(volume); }
  void ASoundtrackPlayerPause() override {
    // The player is looked up and not created, so pausing, resuming or stopping without a
    // soundtrack player has no effect.
    if (ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance()) player->Pause();
  }
  void ASoundtrackPlayerResume() override {
    if (ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance()) player->Resume();
  }
  void ASoundtrackPlayerStop() override {
    if (ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance()) player->Stop();
  }
};

}  // namespace

// Gives the manager set with Set, or else the program's own, so the result is never null.
CTrxGuiManager* CTrxGuiManager::Get() {
  return g_gui != nullptr ? g_gui : &g_programGui;
}

// Null goes back to the program's own manager. Any other manager has to stay alive until it is
// replaced, as only its address is kept.
void CTrxGuiManager::Set(CTrxGuiManager* gui) {
  g_gui = gui;
}

// Connects the UI's three services and then the screens', keys' and map arrivals' seams. It has to
// run before a screen uses a service. The objects are function statics because their addresses are
// given away, and because the cursor count, scroll lock and radar step kept in them must last from
// call to call.
void ConnectGuiSeams() {
  static GameUIInput input;
  UIInputServices::Set(&input);
  static GameUIGame game;
  UIGameServices::Set(&game);
  static GameUIAudio audio;
  UIAudioServices::Set(&audio);
  ConnectScreenSeams();
  ConnectKeySeams();
  ConnectMapArrivalSeams();
}

// This function and the two after it act on the same screen, the one TheLoadingSavegame gives, so
// that the loading code can drive the box without knowing the screen's class.
void OpenLoadingSaveGameBox() {
  TheLoadingSavegame().OpenForLoading();
}

void ShowLoadingSaveGameBox(const BLWString& comment, const char* time) {
  TheLoadingSavegame().ShowLoading(comment, time);
}

void CloseLoadingSaveGameBox() {
  TheLoadingSavegame().CloseForLoading();
}

// Gives false without a main menu, leaving pixels as it was. Otherwise the menu writes the
// thumbnail, and only a return value of exactly kThumbBytes counts as success.
bool GetMainMenuScreenshot(uint8_t* pixels) {
  CTrxMainMenu* menu = GuiGetScreenAs<CTrxMainMenu>(GuiSlot::kMainMenu);
  if (menu == nullptr) return false;
  // GetThumbnail demands these outputs, but they are not used afterwards: the test goes by its
  // return value alone.
  int width = 0, height = 0, bytes = 0;
  return menu->GetThumbnail(pixels, width, height, bytes) == CTrxMainMenu::kThumbBytes;
}
