#include "GameModes.h"

#include "Game/control/GameInputActions.h"
#include "Game/start/GameStart.h"
#include "DefaultActions.h"
#include "GameSubsystems.h"
#include "Scripting/mission/ScriptMissionHost.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/text/BLSplitPath.h"
#include "input/manager/InputManager.h"
#include "ostra71/system/OstFile.h"
#include "world/actors/EditorMode.h"
#include "world/scene/ESceneStream.h"

#include <utility>

namespace {

BLFSDeviceMod* g_modDevice = nullptr;
GameScene* g_scene = nullptr;
Game* g_game = nullptr;
GameEditor* g_editor = nullptr;
ESquadVehicleCatalogue* g_vehicleCatalogue = nullptr;
EPlayerCommands* g_playerCommands = nullptr;

bool EditorExists() {
  return g_editor != nullptr;
}

// A directory part without the separators at its ends, so that it joins the
// map folder with single slashes.
BLString TrimSeparators(const BLString& text) {
  int start = 0;
  int end = text.Length();
  while (start < end && (text[start] == '/' || text[start] == '\\')) ++start;
  while (end > start && (text[end - 1] == '/' || text[end - 1] == '\\')) --end;
  return text.Mid(start, end - start);
}

// The save-game stream's start of a missing Game controller: StartGame with
// no map, which refuses (and says so) while the editor runs.
bool StartGameForStream() {
  if (g_game == nullptr) StartGame("");
  return g_game != nullptr;
}

// A change of mod reloads what only the program holds: the terrain classes
// and the default map of the mode that runs (the editor's, which loads the
// mod's default map, or the game's default map). The rest of the reload is the mod manager's own.
class ProgramModReloads final : public EModReloads {
 public:
  void ReloadTerrain() override {
    if (ETerrainSpecsTable* terrain = GameSingletonOf<ETerrainSpecsTable>::Peek()) {
      terrain->Load("mod:Specs/terrain.xml");
    }
  }
  void LoadDefaultMap() override {
    if (g_editor != nullptr) {
      g_editor->OnModSwitched();
    } else if (g_game != nullptr) {
      GameLoadDefaultMap(*g_game);
    }
  }
};

ProgramModReloads g_modReloads;

// Lives as long as the program: a script's process that ends after the
// game objects went still deletes its mission.
ScriptMissionHost g_missionHost;

}  // namespace

void CreateGameObjects() {
  // tx_ineditor refuses every value that disagrees with the editor.
  SetEditorExistsQuery(EditorExists);
  RegisterGameControllerStart(StartGameForStream);
  if (g_modDevice == nullptr) g_modDevice = new BLFSDeviceMod();
  GameSingletonOf<EModManager>::Get()->ScanMods();
  Ostra::File.SetDataDirectory("mod:", "base:basedata\\");
  if (g_scene == nullptr) g_scene = GameMaker<GameScene>::Make();
  EModReloads::Set(&g_modReloads);
  EMissionScriptHost::Set(&g_missionHost);

  GameSingletonOf<GameCommandManager>::Create();
  GameSingletonOf<GameMissionConditions>::Create();
  GameSingletonOf<ETerrainSpecsTable>::Create();
  if (ETerrainSpecsTable* terrain = GameSingletonOf<ETerrainSpecsTable>::Peek()) {
    terrain->Load("mod:Specs/terrain.xml");
    ETerrainSpecs::SetInstance(terrain);
  }

  if (g_playerCommands == nullptr) g_playerCommands = GameMaker<EPlayerCommands>::Make();
  if (g_vehicleCatalogue == nullptr) g_vehicleCatalogue = GameMaker<ESquadVehicleCatalogue>::Make();

  if (GamePrototypes* prototypes = GameSingletonOf<GamePrototypes>::Get()) prototypes->Rescan();

  GameSingletonOf<ASoundtrackPlayer>::Create();
  GameSingletonOf<ECampaign>::Create();
  GameSingletonOf<EAwardManager>::Create();
  GameSingletonOf<GameShaderCache>::Create();
}

void DestroyGameObjects() {
  QuitEditor();
  // Its destructor clears the program-wide pointer; the Game lets go of it
  // first when it is its mission.
  if (EFreeplay* freeplay = EFreeplay::GetInstance()) {
    if (g_game != nullptr && g_game->GetMission() == freeplay) g_game->SetMission(nullptr);
    delete freeplay;
  }

  GameSingletonOf<EAwardManager>::Destroy();
  GameSingletonOf<ECampaign>::Destroy();
  GameSingletonOf<ASoundtrackPlayer>::Destroy();
  GameSingletonOf<GamePrototypes>::Destroy();
  SetStartCommandGame(nullptr);
  SetKeyGame(nullptr);
  delete std::exchange(g_game, nullptr);
  GameSingletonOf<GameCommandManager>::Destroy();
  delete std::exchange(g_scene, nullptr);
  delete std::exchange(g_modDevice, nullptr);
  GameSingletonOf<EScriptCallbackRegistry>::Destroy();
  if (ETerrainSpecs::GetInstance() == GameSingletonOf<ETerrainSpecsTable>::Peek()) {
    ETerrainSpecs::SetInstance(nullptr);
  }
  GameSingletonOf<ETerrainSpecsTable>::Destroy();
  GameSingletonOf<GameMissionConditions>::Destroy();
  delete std::exchange(g_vehicleCatalogue, nullptr);
  delete std::exchange(g_playerCommands, nullptr);
  GameSingletonOf<GameShaderCache>::Destroy();
  RegisterGameControllerStart(nullptr);
  EModReloads::Set(nullptr);
}

BLString MapPathFromText(const char* mapText) {
  if (mapText == nullptr || mapText[0] == '\0') return BLString();
  const BLSplitPath parts{BLString(mapText)};
  const BLString directory = TrimSeparators(parts.directory);
  if (directory.Length() > 0) return BLString("mod:/maps/%s/%s.txm", directory, parts.name);
  return BLString("mod:/maps/%s.txm", parts.name);
}

void StartGame(const char* mapText) {
  BLConsole* console = BLGetConsole();
  if (g_editor != nullptr) {
    console->Print("?Can't start game while editor is running");
    return;
  }
  if (g_game != nullptr) {
    console->Print("?Game already started");
    return;
  }
  GameSingletonOf<ECampaign>::Get()->Load("mod:/Specs/campaign.xml");
  GameSingletonOf<EAwardManager>::Get()->Load("mod:Specs/awards.xml");
  CTrxGuiManager* gui = CTrxGuiManager::Get();
  gui->RegisterElementClasses();
  gui->CreateIngameGui();

  g_game = GameMaker<Game>::Make();
  SetStartCommandGame(g_game);
  gui->CreateScreens();

  GameSingletonOf<GamePrototypes>::Get()->LoadPrecacheList("mod:Specs/protoprecache.xml");

  const BLString mapPath = MapPathFromText(mapText);
  if (mapPath.Length() > 0 && g_game != nullptr) g_game->LoadMap(mapPath);
}

void QuitGame() {
  SetStartCommandGame(nullptr);
  SetKeyGame(nullptr);
  delete std::exchange(g_game, nullptr);
}

bool StartEditor() {
  BLConsole* console = BLGetConsole();
  if (g_game != nullptr) {
    console->Print("?Can't start editor while game is running");
    return false;
  }
  if (g_editor != nullptr) {
    console->Print("?Editor already started");
    return false;
  }
  g_editor = GameMaker<GameEditor>::Make();
  if (g_editor == nullptr) return false;
  g_editor->Install();
  g_editor->Init();
  tx_ineditor.SetBool(true);
  return g_scene != nullptr && g_scene->NewMap();
}

void QuitEditor() {
  if (g_editor == nullptr) return;
  // The editor still counts as running while its destructor stores the
  // dialog layout.
  delete g_editor;
  g_editor = nullptr;
  tx_ineditor.SetBool(false);
  // The editor took the game-speed keys; a later game has them again.
  if (InputManager* input = InputManager::Peek()) HardBindGameSpeedKeys(*input);
}

Game* GetGameController() {
  return g_game;
}

GameEditor* GetEditor() {
  return g_editor;
}

GameScene* GetScene() {
  return g_scene;
}

BLFSDeviceMod* GetModDevice() {
  return g_modDevice;
}

ESquadVehicleCatalogue* GetSquadVehicleCatalogue() {
  return g_vehicleCatalogue;
}

EPlayerCommands* GetPlayerCommands() {
  return g_playerCommands;
}
