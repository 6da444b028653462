// GameApplication: the program's one application object. The entry reads
// the command line into its mode and mission argument, then runs Init, Run
// and Shutdown; beside it stands GameEngineApp, through which the engine
// core calls the game back once per rendered frame.
//
// Main thread only.
#pragma once

#include "baselib/app/BLApp.h"
#include "baselib/text/BLString.h"
#include "gfx/world/WorldApplication.h"
#include "ostra71/game/OstraApp.h"

class GameEngineApp;

class GameApplication : public BLApplication, public WorldApplication {
 public:
  enum Mode { kModeNone = 0, kModeEditor = 1, kModeGame = 2, kModeSafe = 3 };

  GameApplication() = default;

  // The start-up in its fixed order; each step reports its own failures and
  // the next one runs regardless.
  void Init();
  // The frame loop until the base library reports the end.
  void Run() override;
  // The shut-down in its fixed order, down to the base library.
  void Shutdown();

  // Sent by the world layer: 0 before a world is loaded, 1 after a
  // successful load, 2 before it is unloaded, 3 after. Nothing happens.
  void OnWorldNotification(int event) override { (void)event; }

  // The switches: the first word "-editor", "-game" or "-safe" (any case)
  // chooses the mode, anything else (or nothing) the game; the second word
  // is the mission argument only when there are exactly two words.
  void ReadCommandLine(const BLString& line);

  int GetMode() const { return m_mode; }
  void SetMode(int mode) { m_mode = mode; }
  const BLString& GetMissionArgument() const { return m_mission; }
  GameEngineApp* GetEngineApp() const { return m_engineApp; }

  int GetSceneProfilingId() const { return m_profileScene; }
  int GetScriptProfilingId() const { return m_profileScript; }
  int GetEditorProfilingId() const { return m_profileEditor; }
  int GetGameProfilingId() const { return m_profileGame; }

  // One pass of the loop after the first frame: false when the program
  // ends (nothing is drawn then).
  bool RunFrame();
  // Before the first frame: the profiling elements, the LOD bias, the scene
  // camera, the frame start, the gamma ramp, one render, the engine
  // application, the mission command.
  void BeginRun();

 private:
  GameEngineApp* m_engineApp = nullptr;
  int m_profileScene = 0;
  int m_profileScript = 0;
  int m_profileEditor = 0;
  int m_profileGame = 0;
  int m_mode = kModeNone;
  BLString m_mission;
  double m_frameStart = 0.0;
};

// The engine core's application object: its frame hook drives the editor,
// the Game controller, the script callbacks and the scene. Allocated from
// the engine base library's heap and never destroyed.
class GameEngineApp : public OstraApp {
 public:
  explicit GameEngineApp(GameApplication* application);

  // Nothing while gameloop is off; else the engine's base step, then, unless
  // the hook is running already further up, the editor, the Game tick, the
  // script callbacks and the scene's update.
  void OnRunGameLoop() override;

  GameApplication* GetApplication() const { return m_application; }

 private:
  GameApplication* m_application;
};

// The shadows-supported flag (the options screen reads it) and the desktop
// size (the game screens read it), stored by Init.
bool AppShadowsSupported();
void AppGetDesktopSize(int* width, int* height);

// Whether the renderer string names a card without shadows.
bool RendererSupportsShadows(const char* renderer);

// The command line of the arguments after the program name, joined with
// blanks.
BLString JoinArguments(int argc, const char* const* argv);
