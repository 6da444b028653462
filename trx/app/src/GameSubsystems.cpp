#include "GameSubsystems.h"

#include "DefaultActions.h"
#include "actions/commands/ECommandManager.h"
#include "editor/core/EEditor.h"
#include "environment/terrain/ETerrainClassTable.h"

#include <memory>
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

// The editor's main object behind the mode switch's seam.
class ProgramEditor final : public GameEditor {
 public:
  // While the editor is taken down it still answers as present (its
  // destructor stores the desktop layout and clears the scene); the
  // program-wide pointers go after it.
  ~ProgramEditor() override {
    m_editor.reset();
    if (EEditorServices::Get() == m_services) EEditorServices::Set(nullptr);
  }
  void Install() override {
    EEditor::SetInstance(m_editor.get());
    m_services = m_editor.get();
    EEditorServices::Set(m_services);
  }
  void Init() override { m_editor->Init(); }
  // The fly camera flies by what its input actions gathered.
  void Frame() override {
    const FreeCameraAmounts& amounts = GetFreeCameraAmounts();
    EEditorFlyAmounts fly;
    fly.orientation = OstVector_cl(amounts.yaw, amounts.pitch, 0.0f);
    fly.movement = OstVector_cl(amounts.sideways, amounts.forward, 0.0f);
    m_editor->Frame(fly);
  }
  void OnModSwitched() override { m_editor->OnModSwitched(); }

 private:
  std::unique_ptr<EEditor> m_editor = std::make_unique<EEditor>();
  EEditorServices* m_services = nullptr;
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
GameEditor* GameEditor::MakeDefault() {
  return new (std::nothrow) ProgramEditor();
}
EPlayerCommands* EPlayerCommands::MakeDefault() {
  return new (std::nothrow) StandInPlayerCommands();
}
