// The program's AppServices: the base library, the engine layer and the
// engine core and the audio for real; the subsystems that come later as
// stand-ins that print the start-up and shut-down lines their subsystems
// announce ("Init Input...", "Init XGUI..." and their "Destroy" lines) and
// otherwise do nothing: no input devices or controls, no physics objects,
// no editor toolkit. The game objects and the game and editor modes
// are GameModes.h's, over the stand-ins of GameSubsystems.h; the stand-in
// input manager makes the "save" device.
#pragma once

#include "AppServices.h"

#include <map>

class BLFSDeviceSave;

class StandInInput final : public AppInput {
 public:
  ~StandInInput() override;
  bool Initialize() override;
  void Shutdown() override;
  void AcquireDevices() override {}
  void UnacquireDevices() override {}
  // No devices: nothing is ever pressed.
  bool IsControlOfKindPressed(int) const override { return false; }
  void Bind(const char* control, const char* action) override;
  bool HardBind(const char* control, const ActionHandler& handler) override;
  void UnBind(const char* action) override;
  void HardUnbind(const char* control) override;
  void RegisterAction(const BLString& name, const ActionHandler& handler) override;
  void SetActiveBindingSet(const BLString& name) override { m_bindingSet = name; }

  const BLString& GetActiveBindingSet() const { return m_bindingSet; }
  // The handler of the named action; null when none is registered.
  const ActionHandler* FindAction(const char* name) const;
  // The action bound to the control; null when none.
  const BLString* FindBinding(const char* control) const;
  const ActionHandler* FindHardBinding(const char* control) const;

 private:
  std::map<BLString, ActionHandler, BLNameLess> m_actions;
  std::map<BLString, BLString, BLNameLess> m_bindings;
  std::map<BLString, ActionHandler, BLNameLess> m_hardBindings;
  BLString m_bindingSet;
  BLFSDeviceSave* m_saveDevice = nullptr;
  bool m_installed = false;
};

// The audio subsystem (trx/audio): its start-up and shut-down, and the
// engine layer's sounds over its sound slots.
class SubsystemAudio final : public AppAudio {
 public:
  bool Initialize() override;
  void Shutdown() override;
  GameSound* LoadSound(const char* file, int sampleFlags) override;

 private:
  bool m_installed = false;
};

class StandInPhysics final : public AppPhysics {
 public:
  // Installs the stand-in as the engine layer's physics, and takes it out.
  void Init() override;
  void Shutdown() override;
  GameCollisionObject* CreateCollisionObjectForEntity(OstBaseEntity_cl* entity) override;
  void AddCollisionObject(GameCollisionObject* object) override;
  int SetObjectName(GameCollisionObject* object, const char* name) override;
};

class AppSubsystems final : public AppServices {
 public:
  ~AppSubsystems() override;

  AppInput* Input() override { return &m_input; }
  AppAudio* Audio() override { return &m_audio; }
  AppPhysics* Physics() override { return &m_physics; }

  void ProbeGL(BLString* vendor, BLString* renderer, BLString* extensions) override;
  bool StartBaseLibrary(BLApplication* application) override;
  void GetDesktopSize(int* width, int* height) override;
  bool IsShiftHeld() override;
  bool InitGFX(BLApplication* application) override;
  bool StartVideo() override;
  bool InitFramework() override;
  void InitXGUI() override;
  void SetRendererSorting() override;
  void CreateGameObjects() override;
  void Redraw() override;
  void CreateBuiltInCommands() override {}
  void LoadCommandScripts() override;
  void InitTerrain() override {}
  bool LoadStringTables(const char* path) override;
  void PlayVideoBlocking(const char* path) override;
  bool ExecuteCommand(const char* line) override;
  void StartEditor() override;
  void StartGame(const char* mapName) override;
  bool CreateGameScreens() override;
  void ShowMainMenu() override {}

  void CloseGameScreens() override;
  void DestroyGameObjects() override;
  void ClearRouteFinder() override;
  void DestroyXGUI() override;
  void DestroyFramework() override;
  void DestroyGFX() override;
  void ShutdownBaseLibrary() override;

  bool GameControllerExists() override;
  bool EditorRunning() override;
  bool Update() override;
  double GetTime() override;
  void Sleep(unsigned milliseconds) override;
  void AddProfilingElement(int id, const char* name) override;
  void SetTextureLODBias(float bias) override;
  void ActivateSceneCamera() override;
  void ApplyGammaRamp() override;
  void RenderScene() override;
  void SetEngineApplication(OstraApp* app) override;
  void UpdateWorld() override;
  void DrawBuildStamp(float x, float y, int order, uint32_t argb, const char* text) override;
  void DrawDebugActions() override {}
  void RenderShadowMap() override;
  void TestLightVisibility() override;
  void RenderWorld() override;
  void CaptureLens() override {}
  void DebugDrawRouteFinder() override;
  void PostProcessFrame() override;
  void Draw2D() override;
  void DrawToolkitDesktop() override {}
  void UpdateScreen() override;

  void EditorFrame() override {}
  void GameTick() override;
  void UpdateScriptCallbacks() override;
  void UpdateScene() override;

 private:
  StandInInput m_input;
  SubsystemAudio m_audio;
  StandInPhysics m_physics;
};
