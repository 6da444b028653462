// What the application's start-up, main loop and shut-down call beyond the
// base library: the engine layer, the engine core, and the subsystems that
// come later (input, audio, the editor toolkit, physics, the game objects
// and commands, the scene, the game screens, the editor and the Game
// controller). The program runs with AppSubsystems (AppSubsystems.h), whose
// later subsystems are stand-ins that print their start-up and shut-down
// lines and do nothing else; tests install recording fakes.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "baselib/text/BLString.h"
#include "framework/actions/ActionInput.h"
#include "gfx/entities/GameAudio.h"
#include "gfx/entities/GamePhysics.h"

class BLApplication;
class OstraApp;

// The input manager as the application drives it: the action interface of
// the game framework, with the device, binding and start-up calls the
// application makes.
class AppInput : public ActionInput {
 public:
  // "Init Input..."; creates the devices.
  virtual bool Initialize() = 0;
  // "Destroy Input...".
  virtual void Shutdown() = 0;
  virtual void AcquireDevices() = 0;
  // Binds the control to the named action.
  virtual void Bind(const char* control, const char* action) = 0;
  // Binds the control straight to the handler; false for an unknown
  // control.
  virtual bool HardBind(const char* control, const ActionHandler& handler) = 0;
};

// The audio manager as the application drives it: the engine layer's audio
// interface with the start-up and shut-down.
class AppAudio : public GameAudio {
 public:
  // "Init Audio..."; false when the sound system cannot start.
  virtual bool Initialize() = 0;
  // "Destroy Audio...".
  virtual void Shutdown() = 0;
};

// The physics world as the application drives it: the engine layer's
// physics interface with the start-up and shut-down.
class AppPhysics : public GamePhysics {
 public:
  virtual void Init() = 0;
  virtual void Shutdown() = 0;
};

class AppServices {
 public:
  virtual ~AppServices() = default;

  virtual AppInput* Input() = 0;
  virtual AppAudio* Audio() = 0;
  virtual AppPhysics* Physics() = 0;

  // --- start-up ---
  // The graphics card's strings; each one the driver does not give stays as
  // it was.
  virtual void ProbeGL(BLString* vendor, BLString* renderer, BLString* extensions) = 0;
  // BLInit.
  virtual bool StartBaseLibrary(BLApplication* application) = 0;
  // The desktop's size in pixels; 0 x 0 without a display.
  virtual void GetDesktopSize(int* width, int* height) = 0;
  // Whether a Shift key is held down at this moment.
  virtual bool IsShiftHeld() = 0;
  virtual bool InitGFX(BLApplication* application) = 0;
  // QuenvikWrapper::Start: the main window and the screen mode.
  virtual bool StartVideo() = 0;
  virtual bool InitFramework() = 0;
  // The editor toolkit ("Init XGUI...").
  virtual void InitXGUI() = 0;
  // Model sorting criterion 2, translucent primitives sorted.
  virtual void SetRendererSorting() = 0;
  virtual void CreateGameObjects() = 0;
  // The screen masks rendered and the frame presented.
  virtual void Redraw() = 0;
  virtual void CreateBuiltInCommands() = 0;
  virtual void LoadCommandScripts() = 0;
  virtual void InitTerrain() = 0;
  virtual bool LoadStringTables(const char* path) = 0;
  // Plays the video full-screen until it ends (or a key stops it); returns
  // at once when it cannot be played.
  virtual void PlayVideoBlocking(const char* path) = 0;
  virtual bool ExecuteCommand(const char* line) = 0;
  virtual void StartEditor() = 0;
  // Creates the Game controller and the game screens without a map.
  virtual void StartGame(const char* mapName) = 0;
  // False ("Unable to initialize Main Menu") without a main menu.
  virtual bool CreateGameScreens() = 0;
  virtual void ShowMainMenu() = 0;

  // --- shut-down ---
  virtual void CloseGameScreens() = 0;
  // Also ends the editor and the Game controller.
  virtual void DestroyGameObjects() = 0;
  virtual void ClearRouteFinder() = 0;
  // The editor toolkit's shut-down ("Destroy XGUI...").
  virtual void DestroyXGUI() = 0;
  virtual void DestroyFramework() = 0;
  virtual void DestroyGFX() = 0;
  // BLShutdown.
  virtual void ShutdownBaseLibrary() = 0;

  // --- the main loop ---
  virtual bool GameControllerExists() = 0;
  virtual bool EditorRunning() = 0;
  // BLUpdate: false when the program ends.
  virtual bool Update() = 0;
  // Seconds of the timer manager's clock.
  virtual double GetTime() = 0;
  virtual void Sleep(unsigned milliseconds) = 0;
  virtual void AddProfilingElement(int id, const char* name) = 0;
  virtual void SetTextureLODBias(float bias) = 0;
  // Makes the scene camera the active camera.
  virtual void ActivateSceneCamera() = 0;
  // Loads the gamma ramp and applies it.
  virtual void ApplyGammaRamp() = 0;
  virtual void RenderScene() = 0;
  virtual void SetEngineApplication(OstraApp* app) = 0;
  // The world layer's per-frame step (counters, post-processing, video
  // player, texts, particles).
  virtual void UpdateWorld() = 0;
  // Draws the text in "base:Fonts/small" (spacing -25, height 1).
  virtual void DrawBuildStamp(float x, float y, int order, uint32_t argb, const char* text) = 0;
  // The selected object's actions while s_debug is on.
  virtual void DrawDebugActions() = 0;
  virtual void RenderShadowMap() = 0;
  virtual void TestLightVisibility() = 0;
  // VWorld::Render: the scene when a world is loaded, else the screen masks.
  virtual void RenderWorld() = 0;
  virtual void CaptureLens() = 0;
  virtual void DebugDrawRouteFinder() = 0;
  virtual void PostProcessFrame() = 0;
  // GFX2D::Begin(false), the scene's editor overlay, the lens, GFX2D::End.
  virtual void Draw2D() = 0;
  virtual void DrawToolkitDesktop() = 0;
  virtual void UpdateScreen() = 0;

  // --- the game-loop hook's work ---
  virtual void EditorFrame() = 0;
  virtual void GameTick() = 0;
  virtual void UpdateScriptCallbacks() = 0;
  virtual void UpdateScene() = 0;
};

// The installed services; the program's AppSubsystems unless a test has
// installed others.
AppServices* GetAppServices();
// Installs services (not owned); null puts the program's back.
void SetAppServices(AppServices* services);
