#include "GameSubsystems.h"
#include "actions/commands/ECommandManager.h"
#include "environment/terrain/ETerrainClassTable.h"

#include <new>

namespace {

// The environment's terrain class table.
class EnvironmentTerrainSpecs final : public ETerrainSpecsTable {
 public:
  bool Load(const char* file) override { return m_table.Load(file); }
  const ETerrainSpec* FindSpec(const char* name) const override { return m_table.FindSpec(name); }

 private:
  ETerrainClassTable m_table;
};

// The unit commands' registry: the mod's command scripts start as script
// processes.
class RegistryCommandManager final : public GameCommandManager {
 public:
  void LoadCommands() override { GetCommandRegistry()->LoadCommands(); }
};

class StandInEditor final : public EEditor {
 public:
  void CreateToolMenuBar() override {}
};

class StandInPlayerCommands final : public EPlayerCommands {};

GameSingletonGuard<EModManager> g_modManagerGuard;
GameSingletonGuard<ETerrainSpecsTable> g_terrainSpecsGuard;
GameSingletonGuard<GameShaderCache> g_shaderCacheGuard;
GameSingletonGuard<GameMissionConditions> g_missionConditionsGuard;
GameSingletonGuard<ASoundtrackPlayer> g_soundtrackGuard;
GameSingletonGuard<GameCommandManager> g_commandManagerGuard;
GameSingletonGuard<EAwardManager> g_awardManagerGuard;
GameSingletonGuard<ECampaign> g_campaignGuard;
GameSingletonGuard<GamePrototypes> g_prototypesGuard;
GameSingletonGuard<EScriptCallbackRegistry> g_scriptCallbacksGuard;

}  // namespace

// The stand-ins are made like the objects they stand for: null when memory
// runs out.
ETerrainSpecsTable* ETerrainSpecsTable::MakeDefault() {
  return new (std::nothrow) EnvironmentTerrainSpecs();
}
GameCommandManager* GameCommandManager::MakeDefault() {
  return new (std::nothrow) RegistryCommandManager();
}
EEditor* EEditor::MakeDefault() {
  return new (std::nothrow) StandInEditor();
}
EPlayerCommands* EPlayerCommands::MakeDefault() {
  return new (std::nothrow) StandInPlayerCommands();
}
