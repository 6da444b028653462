// The Game's save record and its step clock's, the save files, and the quick
// save and quick load keys.
#include "Game/game/Game.h"

#include "Game/campaign/GameCampaign.h"
#include "Game/control/GameControl.h"
#include "Game/game/GameServices.h"
#include "Game/game/GameVars.h"
#include "Game/mission/EMission.h"
#include "Game/squad/ESquadArrivals.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/text/BLSplitPath.h"
#include "environment/sky/SkyVars.h"
#include "objects/core/EGenericObject.h"
#include "ostra71/render/OstScreenMask.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/scene/ESaveGame.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneStream.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace {

// The bytes of one saved aircraft target point at the least (three floats
// of an untagged stream).
constexpr int kSavedPointBytes = 12;
// The waiting points the radar marks: the two landing-stage kinds.
constexpr int kLandingStageKinds[] = {6, 7};
// The folder of the mission scripts a save game may name.
constexpr const char* kMissionScriptFolder = "scripts/game/mission/";

void LogGameRecord(const char* text) {
  ESceneStreamServices::Get()->Log(text);
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const size_t length = std::strlen(prefix);
  return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

// Whether a script name from a save game names a file of the active mod's
// mission-script folder: "mod:", the folder (any case, either separator),
// no further device and no "..".
bool IsMissionFolderScript(const char* name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (!StartsWithNoCase(path, "mod:")) return false;
  path.erase(0, 4);
  if (!path.empty() && path[0] == '/') path.erase(0, 1);
  if (!StartsWithNoCase(path, kMissionScriptFolder) ||
      path.size() == std::strlen(kMissionScriptFolder))
    return false;
  if (path.find(':') != std::string::npos) return false;
  size_t start = 0;
  for (;;) {
    const size_t end = path.find('/', start);
    if (path.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
      return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// A map name of one of the confining devices ("mod:", "base:", ...): a
// device name of two characters or more that is not the host's own.
bool IsDevicePath(const BLString& name) {
  const char* colon = std::strchr(name.GetText(), ':');
  if (colon == nullptr || colon - name.GetText() < 2) return false;
  return !StartsWithNoCase(name.GetText(), "local:");
}

// The host folder of the active mod, ending in '/'.
std::string ActiveModFolder() {
  const BLFileSettings& settings = BLGetFileSettings();
  std::string folder(settings.execDir.GetText());
  for (const BLString* part : {&settings.modPath, &settings.mod}) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    folder += part->GetText();
  }
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

bool ModActive() {
  return BLGetFileSettings().mod.Length() > 0;
}

}  // namespace

BLString GameSaveFile(const char* name) {
  return ModActive() ? BLString("mod:Save/%s", name) : BLString("save:%s", name);
}

BLString GameOwnSaveFile(const char* name) {
  BLFileSystem* files = BLFileSystem::GetInstance();
  if (ModActive()) {
    const std::string own = "local:" + ActiveModFolder() + "Save/" + name;
    if (!files->Exists(own.c_str())) return BLString();
  }
  const BLString file = GameSaveFile(name);
  return files->Exists(file) ? file : BLString();
}

// --- The step clock ---

bool GameClock::SerializeTo(ESerializer& serializer) {
  serializer.WriteLong(m_stepCount);
  serializer.WriteFloat(m_timeSec);
  serializer.WriteFloat(m_lastStepSec);
  serializer.WriteUInt(GamePhysicsServices::Get()->GetStepCounter());
  return !serializer.Failed();
}

bool GameClock::SerializeFrom(ESerializer& serializer) {
  int32_t steps = 0;
  uint32_t physicsSteps = 0;
  serializer.ReadLong(&steps);
  serializer.ReadFloat(&m_timeSec);
  serializer.ReadFloat(&m_lastStepSec);
  serializer.ReadUInt(&physicsSteps);
  if (serializer.Failed()) return false;
  m_stepCount = steps;
  GamePhysicsServices::Get()->SetStepCounter(physicsSteps);
  return true;
}

// --- The Game's record ---

bool Game::SerializeTo(ESerializer& serializer) {
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  serializer.WriteInt(static_cast<int32_t>(m_fadeStartMs));
  serializer.WriteInt(m_fadeState);
  if (!m_clock.SerializeTo(serializer)) return false;
  serializer.WriteInt(m_frameCount);
  serializer.WriteFloat(m_stepAccumulator);
  serializer.WriteBool(m_freePlay);
  serializer.WriteInt(m_fireCursorId);
  serializer.WriteBLString(m_missionScriptName);
  // Without a mission a new plain mission's record stands for it.
  if (!(m_mission != nullptr ? m_mission->SerializeTo(serializer)
                             : EMission::WritePlainRecord(serializer)))
    return false;
  serializer.WriteInt(GameCampaignServices::Get()->GetCurrentMissionIndex());
  if (!m_squadArrivals->SerializeTo(serializer)) return false;
  serializer.WriteInt(m_keyboardZoomTotal);
  serializer.WriteInt(m_deferredCampaignIndex);
  serializer.WriteInt(m_gameStepCount);
  serializer.WriteInt(tx_shadow_object.GetInt());
  serializer.WriteInt(tx_shadow_terrain.GetInt());
  if (!GetMissionConditions()->SerializeTo(serializer)) return false;
  serializer.WriteUInt(static_cast<uint32_t>(m_aircraftTargets.size()));
  for (const OstVector_cl& point : m_aircraftTargets) serializer.WriteVector(point);
  serializer.WriteBool(m_aircraftTargeting);
  serializer.WriteBLString(m_mapName);
  bool moveXY = true, moveZ = true, rotate = true;
  GameCameraControl::Get()->GetEnables(moveXY, moveZ, rotate);
  serializer.WriteBool(moveXY);
  serializer.WriteBool(moveZ);
  serializer.WriteBool(rotate);
  serializer.WriteInt(m_focusedUnitId);
  serializer.WriteBool(m_interactionLocked);
  if (!screens->SerializeMessageTicker(serializer)) return false;
  if (serializer.GetVersion() >= kScreenStatesVersion) {
    serializer.WriteBool(screens->IsVehicleBrowserDisabled());
    for (auto screen : {GameInterfaceServices::kNavigator, GameInterfaceServices::kInfobar,
                        GameInterfaceServices::kRadar, GameInterfaceServices::kMapScreen})
      serializer.WriteBool(screens->IsAsleep(screen));
  }
  return !serializer.Failed();
}

bool Game::SerializeFrom(ESerializer& serializer) {
  LogGameRecord("Game->SerializeFrom() begin");
  return ReadRecord(serializer);
}

bool Game::ReadRecord(ESerializer& serializer) {
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  EScene* scene = EScene::GetInstance();
  int32_t fadeStart = 0;
  serializer.ReadInt(&fadeStart);
  m_fadeStartMs = static_cast<uint32_t>(fadeStart);
  serializer.ReadInt(&m_fadeState);
  if (!m_clock.SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_frameCount);
  serializer.ReadFloat(&m_stepAccumulator);
  serializer.ReadBool(&m_freePlay);
  int32_t fireCursor = -1;
  serializer.ReadInt(&fireCursor);
  // A fire object that is not in the scene any more leaves no cursor.
  m_fireCursorId =
      fireCursor >= 0 && scene != nullptr && scene->GetFireObject(fireCursor) != nullptr
          ? fireCursor
          : -1;
  if (serializer.Failed()) return false;

  LogGameRecord("Game->SerializeFrom() LoadMission");
  BLString scriptName;
  serializer.ReadBLString(&scriptName);
  if (serializer.Failed()) return false;
  // A save game is outside input: it may start only the mod's mission
  // scripts or the campaign's, never any other script of its choosing.
  if (scriptName.Length() > 0 && !IsMissionFolderScript(scriptName) &&
      !GameCampaignServices::Get()->IsMissionScript(scriptName)) {
    BLGetConsole()->PrintLog(
        "?Game->SerializeFrom(): mission script '%s' refused; the mission "
        "goes on without a script",
        scriptName.GetText());
    scriptName = "";
  }
  PrepareMission(scriptName);
  if (m_mission == nullptr || !m_mission->SerializeFrom(serializer)) return false;
  int32_t campaignIndex = 0;
  serializer.ReadInt(&campaignIndex);
  if (serializer.Failed()) return false;
  GameCampaignServices::Get()->SetCurrentMissionIndex(campaignIndex);
  LogGameRecord("Game->SerializeFrom() LoadMission end");

  if (!m_squadArrivals->SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_keyboardZoomTotal);
  serializer.ReadInt(&m_deferredCampaignIndex);
  serializer.ReadInt(&m_gameStepCount);
  int32_t shadowObject = 0, shadowTerrain = 0;
  serializer.ReadInt(&shadowObject);
  serializer.ReadInt(&shadowTerrain);
  if (serializer.Failed()) return false;
  tx_shadow_object.SetInt(shadowObject);
  tx_shadow_terrain.SetInt(shadowTerrain);
  EMissionConditions* conditions = GetMissionConditions();
  // The record holds the map's whole list; reading appends.
  conditions->Clear();
  if (!conditions->SerializeFrom(serializer)) return false;
  uint32_t targetCount = 0;
  serializer.ReadUInt(&targetCount);
  if (serializer.Failed() ||
      targetCount > static_cast<uint32_t>(serializer.GetBytesLeft() / kSavedPointBytes))
    return false;
  for (uint32_t i = 0; i < targetCount; ++i) {
    OstVector_cl point;
    serializer.ReadVector(&point);
    m_aircraftTargets.push_back(point);
  }
  serializer.ReadBool(&m_aircraftTargeting);
  BLString mapName;
  serializer.ReadBLString(&mapName);
  bool moveXY = true, moveZ = true, rotate = true;
  serializer.ReadBool(&moveXY);
  serializer.ReadBool(&moveZ);
  serializer.ReadBool(&rotate);
  serializer.ReadInt(&m_focusedUnitId);
  serializer.ReadBool(&m_interactionLocked);
  if (serializer.Failed()) return false;
  m_mapName = mapName;
  GameCameraControl::Get()->SetEnables(moveXY, moveZ, rotate);

  screens->ResetInterfaceScreens();
  screens->SetVehicleListsHighlightNew(false);
  GamePhysicsServices::Get()->Start();
  ApplyLoadedScreens(scene, campaignIndex);
  if (!screens->DeserializeMessageTicker(serializer)) return false;
  if (scene != nullptr && scene->GetSelection().size() == 1) {
    EActor* selected = scene->GetSelection().front();
    if (IsGameObjectType(selected->GetType()))
      screens->UpdateInfobarSelection(static_cast<EGenericObject*>(selected));
  }
  if (m_squadArrivals->HasAircraftUnderWay()) screens->ShowAircraftEntry();

  if (m_fadeState >= kFadingOut) {
    StartFadeOut();
  } else if (m_fadeState < kFadeIdle) {
    StartFadeIn();
  } else {
    m_blackMask->SetVis(false);
  }

  if (serializer.GetVersion() >= kScreenStatesVersion) {
    bool states[5] = {};
    for (bool& state : states) serializer.ReadBool(&state);
    if (serializer.Failed()) return false;
    screens->SetVehicleBrowserDisabled(states[0]);
    const GameInterfaceServices::Screen sleepers[] = {
        GameInterfaceServices::kNavigator, GameInterfaceServices::kInfobar,
        GameInterfaceServices::kRadar, GameInterfaceServices::kMapScreen};
    for (int i = 0; i < 4; ++i) {
      if (states[i + 1]) screens->PutToSleep(sleepers[i]);
    }
  }

  GameInputControl::Get()->RegisterInputActions(*this);
  m_autosaveCountdown = tx_autosave_time.m_floatValue;
  LogGameRecord("Game->SerializeFrom() end");
  return !serializer.Failed();
}

void Game::ApplyLoadedScreens(EScene* scene, int campaignIndex) {
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  // The map's picture beside it, from a device that keeps the name inside
  // its folder: a save game names it, and must not reach a host path.
  if (IsDevicePath(m_mapName)) {
    const BLSplitPath parts(m_mapName);
    const BLString picture("%s%s%s.dds", parts.device, parts.directory, parts.name);
    if (BLFileSystem::GetInstance()->Exists(picture)) screens->LoadRadarPicture(picture);
  }
  screens->RebuildInterfaceMarkers();
  screens->SetupMapScreenFromScene();
  screens->SetObjectivesTitle(BLString("ID_%02i", campaignIndex));
  screens->SetTipsText(BLString("M%02i_TIPS", campaignIndex));
  if (scene == nullptr) return;
  if (const EScene::ActorMap* points = scene->GetActorMap(ACTOR_WAITINGPOINT)) {
    for (auto* node = points->GetFirst(); node != nullptr; node = points->GetNext(node)) {
      const int kind = static_cast<const EWaitingPoint*>(node->GetValue())->GetKind();
      for (int landing : kLandingStageKinds) {
        if (kind == landing) screens->AddRadarMarker(node->GetValue());
      }
    }
  }
  if (const EScene::ActorMap* points = scene->GetActorMap(ACTOR_BRIDGEINSTALLPOINT)) {
    for (auto* node = points->GetFirst(); node != nullptr; node = points->GetNext(node))
      screens->AddRadarMarker(node->GetValue());
  }
}

// --- Quick save and quick load ---

bool Game::IsQuickSaveAllowed(float value) const {
  return value > 0.0f && !m_freePlay && !m_interactionLocked && m_mission != nullptr &&
         !m_mission->IsTutorial();
}

void Game::SaveGameAction(float value) {
  if (!IsQuickSaveAllowed(value)) return;
  BLWString comment(u"Quicksave ");
  BLWString mission;
  GetDefaultSaveGameComment(&mission);
  comment += mission;
  if (::SaveGame(GameSaveFile("quicksave.txs"), comment.GetText())) {
    ShowHelpText("Quicksave!", 2.0f);
    return;
  }
  LogGameRecord("couldnt save game!");
  ShowHelpText("Quicksave failed!", 2.0f);
}

void Game::LoadGameAction(float value) {
  if (!IsQuickSaveAllowed(value)) return;
  // The mod device would read the base folder's quick save when the mod has
  // none; that save belongs to no mod, the stream refuses it after the scene
  // is cleared, and the game would be lost. Only the mod's own file is read.
  const BLString file = GameOwnSaveFile("quicksave.txs");
  if (file.Length() == 0 || !::LoadGame(file)) LogGameRecord("couldnt load game!");
}
