// The map loading, the Game's reset, the mission start, free play and the
// default map after a change of mod.
#include "Game/start/GameStart.h"

#include "Game/campaign/EAwardManager.h"
#include "Game/campaign/ECampaign.h"
#include "Game/campaign/GameCampaign.h"
#include "Game/control/GameControl.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/game/Game.h"
#include "Game/game/GameServices.h"
#include "Game/game/GameVars.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EMissionScriptHost.h"
#include "Game/squad/ESquadArrivals.h"
#include "Game/squad/ESquadVehicleCatalogue.h"
#include "baselib/app/BLScriptHost.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/text/BLSplitPath.h"
#include "baselib/xml/StringTableManager.h"
#include "framework/actions/ActionInput.h"
#include "gfx/engine/RendererVars.h"
#include "world/actors/ActorType.h"
#include "world/mapactors/EMapFile.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/scene/EScene.h"
#include "world/view/ECamera.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

GameStartHooks g_defaultStartHooks;
// Null selects the default hooks, so passing null to Set restores them.
GameStartHooks* g_startHooks = nullptr;
EMissionScriptHost g_defaultMissionHost;
EMissionScriptHost* g_missionHost = nullptr;
GameStart g_programStart;
// The game the console command acts on; null means that none is running.
Game* g_commandGame = nullptr;

constexpr int kMissionScriptPriority = 1;
constexpr int kMissionScriptFlags = 2;
constexpr const char* kFreeplayMap = "mod:Maps/freeplay.txm";
constexpr const char* kDefaultMap = "mod:Maps/default/default.txm";
constexpr const char* kMetaStrings = "mod:Specs/metastrings.xml";
constexpr const char* kCampaignFile = "mod:/Specs/campaign.xml";
constexpr const char* kAwardsFile = "mod:Specs/awards.xml";

void AcquireInputDevices(bool acquire) {
  ActionInput* input = GetActionInput();
  // Without an input object, both directions do nothing.
  if (input == nullptr) return;
  if (acquire) {
    input->AcquireDevices();
  } else {
    input->UnacquireDevices();
  }
}

void AddLandingMarkers(const EScene& scene) {
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  if (const EScene::ActorMap* points = scene.GetActorMap(ACTOR_WAITINGPOINT)) {
    for (auto* node = points->GetFirst(); node != nullptr; node = points->GetNext(node)) {
      // The cast relies on this map holding waiting points only. Just the two landing stage kinds
      // get a marker, whereas bridge points below are marked without a filter.
      const int kind = static_cast<const EWaitingPoint*>(node->GetValue())->GetKind();
      if (kind == WPK_TFMB_LANDING_STAGE || kind == WPK_FMB_LANDING_STAGE)
        screens->AddRadarMarker(node->GetValue());
    }
  }
  if (const EScene::ActorMap* points = scene.GetActorMap(ACTOR_BRIDGEINSTALLPOINT)) {
    for (auto* node = points->GetFirst(); node != nullptr; node = points->GetNext(node))
      screens->AddRadarMarker(node->GetValue());
  }
}

// The loading screen comes up and stays drawn while the work runs.
void BeginLoading(const char* text) {
  // Leaves the input devices released and the interface cursor frozen and hidden. FinishLoading
  // undoes the first two; showing the cursor, waking the screens and hiding the loading screen is
  // up to the caller, on its failure path as well.
  GameStartHooks* hooks = GameStartHooks::Get();
  hooks->FreezeInterfaceCursor(true);
  GameInterfaceServices::Get()->HideInterfaceScreens();
  hooks->SilenceSceneSounds();
  AcquireInputDevices(false);
  hooks->ShowSystemCursor(false);
  hooks->ShowLoadingScreen(text);
  hooks->ShowInterfaceCursor(false);
  // The frames are drawn here because the caller goes straight on to its work.
  for (int frame = 0; frame < 3; ++frame) hooks->DrawLoadingFrame();
}

// The last steps of the loading sequence, after the screens were reset.
void FinishLoading(Game& game) {
  GameStartHooks* hooks = GameStartHooks::Get();
  game.StartFadeIn();
  AcquireInputDevices(true);
  // The cursor is centred while still frozen and released only afterwards.
  GameCentreInterfaceCursor();
  hooks->FreezeInterfaceCursor(false);
}

}  // namespace

void GameCentreInterfaceCursor() {
  // A hardware cursor is left where it is.
  if (GameStartHooks::Get()->IsHardwareCursor()) return;
  // Negative settings count as 0, and the halves are whole numbers: 1025 by 768 gives 512 and 384.
  const int x = std::max(0, r_xres.GetInt()) / 2;
  const int y = std::max(0, r_yres.GetInt()) / 2;
  GameInterfaceServices::Get()->SetCursorPosition(static_cast<float>(x), static_cast<float>(y));
}

GameStartHooks* GameStartHooks::Get() {
  return g_startHooks != nullptr ? g_startHooks : &g_defaultStartHooks;
}
void GameStartHooks::Set(GameStartHooks* hooks) {
  g_startHooks = hooks;
}

void GameStartHooks::SetCameraLimits(float minZ, float maxZ, float minPitch, float maxPitch) {
  EScene* scene = EScene::GetInstance();
  auto* camera = scene != nullptr ? dynamic_cast<ECamera*>(scene->GetSceneCamera()) : nullptr;
  // Covers a missing scene as well as a scene camera of another class; the limits are then
  // dropped, not kept for later.
  if (camera == nullptr) return;
  camera->SetHeightLimits(minZ, maxZ);
  camera->SetPitchLimits(minPitch, maxPitch);
}

void GameStartHooks::ReloadSquadCatalogue() {
  if (ESquadVehicleCatalogue* catalogue = ESquadVehicleCatalogue::GetInstance())
    catalogue->Reload();
}

void GameStartHooks::ReloadCampaignAndAwards() {
  // The two loads are independent, so awards are read even when there is no campaign object.
  if (ECampaign* campaign = ECampaign::GetInstance()) campaign->Load(kCampaignFile);
  if (EAwardManager* awards = EAwardManager::GetInstance()) awards->Load(kAwardsFile);
}

bool GameStartHooks::GetCampaignMission(int index, BLWString* name) const {
  return GameCampaignServices::Get()->GetMissionByIndex(index, name);
}

void GameStartHooks::CreateFreeplay(Game& game) {
  auto* freeplay = new EFreeplay();
  // The mission knows its game before it becomes the current one. GameReleaseMission disposes of
  // it later.
  freeplay->SetGame(&game);
  game.SetMission(freeplay);
}

void GameStartHooks::BeginFreeplay(bool challenge) {
  // Kept apart from CreateFreeplay because the map is loaded between the two calls.
  if (EFreeplay* freeplay = EFreeplay::GetInstance()) freeplay->Begin(challenge);
}

EMissionScriptHost* EMissionScriptHost::Get() {
  return g_missionHost != nullptr ? g_missionHost : &g_defaultMissionHost;
}
void EMissionScriptHost::Set(EMissionScriptHost* host) {
  g_missionHost = host;
}

bool GameStart::LoadMap(Game& game, const char* path) {
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  GameStartHooks* hooks = GameStartHooks::Get();
  screens->UpdateInfobarSelection(nullptr);
  // A path that can't be loaded is turned away before cursor, devices or progress are touched, so
  // nothing needs restoring. The infobar selection has been cleared by then.
  if (path == nullptr || *path == '\0' || !BLFileSystem::GetInstance()->Exists(path)) return false;

  hooks->SetLoadingProgress(0.0f);
  AcquireInputDevices(false);
  hooks->ShowSystemCursor(false);
  EScene* scene = EScene::GetInstance();
  // The reader prints its own "?" line and empties the scene after a
  // failure.
  if (scene == nullptr || !LoadMapFile(path)) {
    // Takes back the two changes made above, so a caller gets cursor and devices in the same state
    // after failure as after success.
    hooks->ShowSystemCursor(true);
    AcquireInputDevices(true);
    return false;
  }
  GamePhysicsServices::Get()->Start();
  scene->AfterMapLoad();

  // The picture lies beside the map under the same name: "mod:Maps/freeplay.txm" leads to
  // "mod:Maps/freeplay.dds".
  const BLSplitPath parts{BLString(path)};
  const BLString picture("%s%s%s.dds", parts.device, parts.directory, parts.name);
  // The name is set even when no such picture exists; only loading the radar picture depends on
  // the file.
  game.SetMapName(picture);
  if (BLFileSystem::GetInstance()->Exists(picture)) screens->LoadRadarPicture(picture);
  screens->RebuildInterfaceMarkers();
  AddLandingMarkers(*scene);

  hooks->ShowSystemCursor(true);
  AcquireInputDevices(true);
  return true;
}

EMission* GameStart::StartMissionScript(Game& game, const char* scriptName) {
  BLScriptHost* host = BLGetScriptHost();
  if (host == nullptr || scriptName == nullptr || *scriptName == '\0') return nullptr;
  // Remembered because the host returns just a process number. Comparing the current mission
  // before and after the start shows whether the script made one.
  EMission* before = game.GetMission();
  if (host->StartProcess(scriptName, kMissionScriptPriority, kMissionScriptFlags) == 0)
    return nullptr;
  // The script's mission object made itself current.
  EMission* made = game.GetMission();
  // Null here means the process started but left the current mission unchanged.
  return made != before ? made : nullptr;
}

void GameStartInstall(bool on) {
  // The object registered is a static of this program, so the pointer needs no owner.
  GameStartServices::Set(on ? &g_programStart : nullptr);
}

void GameReset(Game& game) {
  // Brings camera, selection, interface and mission back to their starting state. The free play
  // flag is not touched, so callers set it themselves after or before this call.
  GameStartHooks* hooks = GameStartHooks::Get();
  GameCameraControl* camera = GameCameraControl::Get();
  // A map with camera limits of its own keeps them; otherwise the console variables apply.
  if (!hooks->MapKeepsCameraLimits()) {
    hooks->SetCameraLimits(tx_mincamz.m_floatValue, tx_maxcamz.m_floatValue,
                           tx_mincampitch.m_floatValue, tx_maxcampitch.m_floatValue);
  }
  camera->SetEnables(true, true, true);
  game.BoundaryCheck() = true;
  game.GetSquadArrivals().Reset();
  game.SelectionAllowed() = true;
  game.DragAllowed() = true;

  hooks->ResetInterfaceManager();
  game.ForceShowContextMenu(false);
  hooks->ClearMessageTicker();
  // The mission is reset while it is still current, then released, so the game has no mission when
  // this returns.
  if (EMission* mission = game.GetMission()) mission->Reset();
  GameReleaseMission(game);
}

void GameReleaseMission(Game& game) {
  EMission* mission = game.GetMission();
  if (mission == nullptr) return;
  // Detached first, so that the game never points at a mission being destroyed; the local pointer
  // still serves to find its process.
  game.SetMission(nullptr);
  EMissionScriptHost* scripts = EMissionScriptHost::Get();
  const int process = scripts->GetScriptProcess(*mission);
  BLScriptHost* host = BLGetScriptHost();
  if (process != 0 && host != nullptr) {
    // The process owns its mission object and deletes it when unloaded.
    host->KillProcess(process);
    // One pass after the kill lets the process unload before the caller sets up the next mission.
    scripts->RunSchedulerOnce();
  } else {
    // With no process or no script host, nobody else would delete the object.
    delete mission;
  }
}

void GamePrepareMission(Game& game, const char* scriptName) {
  // Must come first: it releases the old mission, which would otherwise take the new one made
  // further down with it.
  GameReset(game);
  game.Resume();
  // The scene's time speed goes to 0 here and is not raised again in this function, although the
  // game speed below is set to 1.
  if (EScene* scene = EScene::GetInstance()) scene->SetTimeSpeed(0);
  game.ShowHelpText("", 0.0f);
  // Set before ShowGameSpeed, which takes no value of its own.
  tx_gamespeed = 1.0f;
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  screens->UpdateInfobarSelection(nullptr);
  screens->ShowGameSpeed();
  screens->SetVehicleBrowserDisabled(false);
  // The mission of the script, or a plain one; the autosave countdown.
  game.PrepareMission(scriptName);
  game.SetInteractionLocked(false);
  GameCameraControl::Get()->Unlock();
  GameCentreInterfaceCursor();
}

bool GameStartFreeplay(Game& game, bool challenge) {
  // The reset releases the current mission, so it has to precede CreateFreeplay. The new mission
  // is current while the map loads, but begins only once loading has succeeded.
  GameReset(game);
  game.SetFreePlay(true);
  GameStartHooks* hooks = GameStartHooks::Get();
  hooks->CreateFreeplay(game);
  BeginLoading(challenge ? "ID_FREEPLAY_CHALLENGE" : "ID_FREEPLAY_NEVERENDING");
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  const bool loaded = game.LoadMap(kFreeplayMap);
  // Switched off before the result is checked, so it holds on both paths.
  screens->SetVehicleListsHighlightNew(false);
  if (!loaded) {
    BLGetConsole()->Print("?Could not load map %s", kFreeplayMap);
    // Releases the free play mission created above; then the flag is dropped, so a failed start
    // leaves neither behind.
    GameReset(game);
    game.SetFreePlay(false);
    hooks->ShowInterfaceCursor(true);
    screens->WakeInterfaceScreens();
    hooks->HideLoadingScreen();
    FinishLoading(game);
    return false;
  }
  game.ResetCounters();
  // Counters are cleared before the mission begins, so whatever it counts starts afresh.
  hooks->BeginFreeplay(challenge);
  game.Resume();
  tx_gamespeed = 1.0f;
  screens->ShowGameSpeed();
  screens->WakeInterfaceScreens();
  hooks->HideLoadingScreen();
  hooks->SetupFreeplayScreens();
  hooks->ShowInterfaceCursor(true);
  FinishLoading(game);
  return true;
}

void GameLoadDefaultMap(Game& game) {
  GameReset(game);
  // Emptied beforehand, so the old map does not remain if the default one can't be loaded.
  if (EScene* scene = EScene::GetInstance()) scene->Clear();
  // The result is ignored on purpose of the steps below: catalogue, campaign, awards and texts are
  // reloaded even without a default map.
  game.LoadMap(kDefaultMap);
  GameStartHooks* hooks = GameStartHooks::Get();
  hooks->ReloadSquadCatalogue();
  hooks->ReloadPortraits();
  GameAudioServices::Get()->LoadSoundtrackList();
  hooks->ReloadCampaignAndAwards();
  StringTableManager& strings = StringTableManager::GetInstance();
  // Clearing before the load keeps texts of the former mod from mixing with the new ones.
  strings.Clear();
  strings.LoadMetaList(kMetaStrings);
}

void SetStartCommandGame(Game* game) {
  // The pointer is not owned; null must be set before the game goes away, or the command would use
  // it.
  g_commandGame = game;
}
Game* GetStartCommandGame() {
  return g_commandGame;
}

namespace {

// The loading sequence of the mission command, without work of its own.
void RunMissionLoading(Game& game) {
  GameStartHooks* hooks = GameStartHooks::Get();
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  // No map is loaded in this sequence. The mission must already be prepared, since only the
  // interface is reset between the loading screen's appearance and its end.
  BeginLoading("");
  screens->SetVehicleListsHighlightNew(false);
  game.ResetInterface();
  hooks->ShowInterfaceCursor(true);
  screens->WakeInterfaceScreens();
  hooks->HideLoadingScreen();
  FinishLoading(game);
}

// A folder or file name of one part: no separator, device or climb.
bool IsPlainName(const BLString& name) {
  if (name.Length() == 0) return false;
  // Only the whole names "." and ".." are refused here; dots inside a name, as in "a.b", are
  // allowed.
  if (name == "." || name == "..") return false;
  for (const char* c = name.GetText(); *c != '\0'; ++c) {
    if (*c == '/' || *c == '\\' || *c == ':') return false;
  }
  return true;
}

// "name" or "folder/name" (an extension of the name is dropped) as the
// mission script under the mod's mission folder; false for anything else.
bool MissionScriptOf(const BLString& argument, BLString* path) {
  const char* text = argument.GetText();
  const char* slash = nullptr;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '/' || *c == '\\') {
      // A second separator ends the attempt, so "a/b/c" is refused and at most one folder level is
      // possible.
      if (slash != nullptr) return false;
      slash = c;
    }
  }
  BLString folder;
  BLString file(text);
  if (slash != nullptr) {
    folder = BLString(text).Left(static_cast<int>(slash - text));
    file = BLString(slash + 1);
    // An empty folder, as in "/harbour", fails here; an empty file, as in "harbour/", fails at the
    // next check.
    if (!IsPlainName(folder)) return false;
  }
  if (!IsPlainName(file)) return false;
  const BLSplitPath parts(file);
  // Checked again because removing the extension may leave a name that is no longer plain.
  if (!IsPlainName(parts.name)) return false;
  // An empty folder now means there was no separator. "harbour.txt" becomes
  // "mod:/scripts/game/mission/harbour.script", and "north/harbour" gets the folder in between.
  if (folder.Length() == 0) {
    *path = BLString("mod:/scripts/game/mission/%s.script", parts.name);
  } else {
    *path = BLString("mod:/scripts/game/mission/%s/%s.script", folder, parts.name);
  }
  return true;
}

BLString TrimmedArgument(const BLString& args) {
  const char* begin = args.GetText();
  while (*begin == ' ' || *begin == '\t') ++begin;
  const char* end = begin + strlen(begin);
  // Line ends are removed only at the back. Text of blanks alone stops with end at begin and gives
  // an empty string: "  12 \r\n" becomes "12", "   " becomes "".
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
    --end;
  return BLString(begin).Left(static_cast<int>(end - begin));
}

bool MissionCommand(const BLString& args) {
  BLConsole* console = BLGetConsole();
  const BLString argument = TrimmedArgument(args);
  BLString script;
  if (argument.Length() == 0) {
    console->Print("?Usage: mission <scriptname | mission index>");
    return false;
  }
  Game* game = GetStartCommandGame();
  if (game == nullptr) {
    console->Print("?Game is not running, use startgame");
    return false;
  }
  GameStartHooks* hooks = GameStartHooks::Get();
  // Text without leading digits gives 0, so a script name reaches the script branch only if the
  // campaign reports no mission 0. "3rd" counts as 3.
  const int index = atoi(argument.GetText());
  BLWString name;
  if (hooks->GetCampaignMission(index, &name)) {
    console->Print("Starting campaign mission %i (%S)", index, name);
    GameCampaignServices::Get()->StartMissionByIndex(index, false);
  } else {
    if (!MissionScriptOf(argument, &script)) {
      console->Print("?Usage: mission <scriptname | mission index>");
      return false;
    }
    // The reset inside GamePrepareMission leaves this flag alone, so a former free play has to be
    // ended here.
    game->SetFreePlay(false);
    GamePrepareMission(*game, script);
    RunMissionLoading(*game);
    hooks->SetObjectivesMissionText("");
    GameInterfaceServices::Get()->SetTipsText(" ");
  }
  // Reached from both branches, but not after the early returns, which leave the menu as it was.
  hooks->HideMainMenu();
  return true;
}

BLCommand g_missionCommand("mission", &MissionCommand);

// The program's map loading and mission start from its start on.
struct GameStartInstaller {
  // g_programStart is defined earlier in the same file and is therefore constructed before this
  // runs.
  GameStartInstaller() { GameStartInstall(true); }
} g_gameStartInstaller;

}  // namespace
