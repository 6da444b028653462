// The program's AppServices: the base library, the engine layer, the engine
// core, the physics (GamePhysicsBinding.h), the input system, the audio and
// the editor toolkit (with the script seams it answers, GameToolkitSeams.h)
// for real. The game objects and the game and editor modes are
// GameModes.h's, over the stand-ins of GameSubsystems.h; the input system
// makes the "save" device.
#pragma once

#include "AppServices.h"
#include "GamePhysicsBinding.h"

// The input system as the application drives it: every call goes to the
// input manager (trx/input), which is also the framework's ActionInput
// while it exists.
class GameAppInput final : public AppInput {
 public:
  // Input::Initialize without game devices.
  bool Initialize() override;
  void Shutdown() override;
  void AcquireDevices() override;
  void UnacquireDevices() override;
  bool IsControlOfKindPressed(int kind) const override;
  void Bind(const char* control, const char* action) override;
  bool HardBind(const char* control, const ActionHandler& handler) override;
  void UnBind(const char* action) override;
  void HardUnbind(const char* control) override;
  void RegisterAction(const BLString& name, const ActionHandler& handler) override;
  void SetActiveBindingSet(const BLString& name) override;
  bool IsModifierHeld(Modifier modifier) const override;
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
  void InitTerrain() override;
  bool LoadStringTables(const char* path) override;
  void PlayVideoBlocking(const char* path) override;
  bool ExecuteCommand(const char* line) override;
  void StartEditor() override;
  void StartGame(const char* mapName) override;
  bool CreateGameScreens() override;
  void ShowMainMenu() override;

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
  void DrawToolkitDesktop() override;
  void UpdateScreen() override;

  void EditorFrame() override;
  void GameTick() override;
  void UpdateScriptCallbacks() override;
  void UpdateScene() override;

 private:
  GameAppInput m_input;
  SubsystemAudio m_audio;
  GamePhysicsBinding m_physics;
};
