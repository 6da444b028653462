// A fake of every service the application calls: each call is recorded by
// name (with its argument where it has one), so a test can check the order
// of the start-up, the frame and the shut-down; the answers (probe strings,
// Shift key, audio start, clock) are the test's.
#pragma once

#include "AppServices.h"

#include <functional>
#include <string>
#include <vector>

// Appends call names to one vector that the input, audio and physics fakes share with the
// RecordingServices object that owns them, so calls made through different interfaces land in a
// single sequence. ScopedServices passes that object to SetAppServices, and a test then compares
// the vector with the order it expects. Some calls also change what later answers return:
// StartGame and DestroyGameObjects switch gameExists, and Sleep moves the clock that GetTime
// reads. Bindings and actions go into vectors of their own instead of the shared sequence, and a
// few calls leave no trace at all.
class RecordingInput final : public AppInput {
 public:
  explicit RecordingInput(std::vector<std::string>* calls) : m_calls(calls) {}
  // The comma operator records the call first and then yields true, which lets a void Record sit
  // inside a return statement. The other one-line bool answers below use the same form.
  bool Initialize() override { return Record("Input::Initialize"), true; }
  void Shutdown() override { Record("Input::Shutdown"); }
  void AcquireDevices() override { Record("Input::AcquireDevices"); }
  void Bind(const char* control, const char* action) override {
    // Joined with one space, so control "F5" and action "save" are kept as "F5 save".
    bindings.emplace_back(std::string(control) + " " + action);
  }
  bool HardBind(const char* control, const ActionHandler& handler) override {
    // The name and the handler are pushed together, so hardBindings[i] belongs to hardHandlers[i].
    // The handler is stored as a copy, which a test can call later as if the control had been
    // used.
    hardBindings.emplace_back(control);
    hardHandlers.push_back(handler);
    return true;
  }
  void RegisterAction(const BLString& name, const ActionHandler& handler) override {
    actions.emplace_back(name.GetText());
    actionHandlers.push_back(handler);
  }
  void SetActiveBindingSet(const BLString&) override {}

  // Parallel to actionHandlers: the same index gives an action's name and its handler. Registering
  // a name twice adds a second pair and leaves the first in place.
  std::vector<std::string> actions;
  std::vector<ActionHandler> actionHandlers;
  std::vector<std::string> bindings;
  std::vector<std::string> hardBindings;
  std::vector<ActionHandler> hardHandlers;

 private:
  void Record(const char* name) { m_calls->emplace_back(name); }
  // Not owned: it points at the vector of the enclosing services object, which must outlive this
  // fake.
  std::vector<std::string>* m_calls;
};

class RecordingAudio final : public AppAudio {
 public:
  explicit RecordingAudio(std::vector<std::string>* calls) : m_calls(calls) {}
  // The call is recorded even when starts is false, so a failed audio start still shows in the
  // sequence.
  bool Initialize() override { return m_calls->emplace_back("Audio::Initialize"), starts; }
  void Shutdown() override { m_calls->emplace_back("Audio::Shutdown"); }
  GameSound* LoadSound(const char*, int) override { return nullptr; }
  bool starts = true;

 private:
  std::vector<std::string>* m_calls;
};

class RecordingPhysics final : public AppPhysics {
 public:
  explicit RecordingPhysics(std::vector<std::string>* calls) : m_calls(calls) {}
  void Init() override { m_calls->emplace_back("Physics::Init"); }
  void Shutdown() override { m_calls->emplace_back("Physics::Shutdown"); }
  // Gives no object and records nothing, so code under test has to cope with a null collision
  // object.
  GameCollisionObject* CreateCollisionObjectForEntity(OstBaseEntity_cl*) override {
    return nullptr;
  }
  void AddCollisionObject(GameCollisionObject*) override {}
  int SetObjectName(GameCollisionObject*, const char*) override { return 0; }

 private:
  std::vector<std::string>* m_calls;
};

class RecordingServices final : public AppServices {
 public:
  RecordingServices() : input(&calls), audio(&calls), physics(&calls) {}

  // Declared before the three fakes, which receive its address in the constructor. A copy of this
  // object would hold fakes that still write to the original's vector.
  std::vector<std::string> calls;
  RecordingInput input;
  RecordingAudio audio;
  RecordingPhysics physics;

  // Answers.
  std::string vendor = "Mesa";
  std::string renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
  bool shiftHeld = false;
  bool gameExists = false;
  bool editorRunning = false;
  // Counts how many more times Update answers true; a test lowers it to end a frame loop sooner.
  int framesLeft = 1000;
  double now = 0.0;
  // Run inside GameTick (for example a nested hook).
  std::function<void()> onGameTick;

  void Record(const std::string& call) { calls.push_back(call); }
  // The recorded calls that begin with prefix, in order.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      // A call shorter than the prefix does not match, and an empty prefix matches every call.
      // "Sleep " finds both "Sleep 0" and "Sleep 1".
      if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    }
    return out;
  }

  // The pointer is to a member, so the caller must not delete it.
  AppInput* Input() override { return &input; }
  AppAudio* Audio() override { return &audio; }
  AppPhysics* Physics() override { return &physics; }

  void ProbeGL(BLString* v, BLString* r, BLString* e) override {
    // The vendor and renderer come from the fields, so a test sets them before the start-up; the
    // extension string is fixed.
    Record("ProbeGL");
    *v = vendor.c_str();
    *r = renderer.c_str();
    *e = "GL_ARB_multitexture";
  }
  bool StartBaseLibrary(BLApplication*) override { return Record("BLInit"), true; }
  void GetDesktopSize(int* w, int* h) override {
    Record("GetDesktopSize");
    *w = 1280;
    *h = 1024;
  }
  bool IsShiftHeld() override { return Record("IsShiftHeld"), shiftHeld; }
  bool InitGFX(BLApplication*) override { return Record("InitGFX"), true; }
  bool StartVideo() override { return Record("QuenvikWrapper::Start"), true; }
  bool InitFramework() override { return Record("GameFramework::Init"), true; }
  void InitXGUI() override { Record("XGUIInit"); }
  void SetRendererSorting() override { Record("SetRendererSorting"); }
  void CreateGameObjects() override { Record("CreateGameObjects"); }
  void Redraw() override { Record("Redraw"); }
  void CreateBuiltInCommands() override { Record("CreateBuiltInCommands"); }
  void LoadCommandScripts() override { Record("LoadCommandScripts"); }
  void InitTerrain() override { Record("InitTerrain"); }
  bool LoadStringTables(const char* path) override {
    return Record(std::string("LoadStringTables ") + path), true;
  }
  void PlayVideoBlocking(const char* path) override { Record(std::string("Video ") + path); }
  bool ExecuteCommand(const char* line) override {
    return Record(std::string("Execute ") + line), true;
  }
  void StartEditor() override {
    Record("StartEditor");
    // From here EditorRunning answers true until DestroyGameObjects; gameExists is left as it was.
    editorRunning = true;
  }
  void StartGame(const char* map) override {
    // The quotes make an empty map name visible: it is recorded as StartGame ''.
    Record(std::string("StartGame '") + map + "'");
    gameExists = true;
  }
  bool CreateGameScreens() override { return Record("CreateGameScreens"), true; }
  void ShowMainMenu() override { Record("ShowMainMenu"); }

  void CloseGameScreens() override { Record("CloseGameScreens"); }
  void DestroyGameObjects() override {
    Record("DestroyGameObjects");
    // Both flags are cleared, so the state queries answer false again after the shut-down of the
    // game objects.
    gameExists = false;
    editorRunning = false;
  }
  void ClearRouteFinder() override { Record("ClearRouteFinder"); }
  void DestroyXGUI() override { Record("XGUIDestroy"); }
  void DestroyFramework() override { Record("GameFramework::Destroy"); }
  void DestroyGFX() override { Record("DestroyGFX"); }
  void ShutdownBaseLibrary() override { Record("BLShutdown"); }

  bool GameControllerExists() override { return gameExists; }
  bool EditorRunning() override { return editorRunning; }
  // Tests the count before lowering it: with framesLeft at 2 the answers are true, true, false,
  // and they stay false as the count goes below zero.
  bool Update() override { return Record("BLUpdate"), framesLeft-- > 0; }
  double GetTime() override { return now; }
  void Sleep(unsigned ms) override {
    Record("Sleep " + std::to_string(ms));
    // Time moves only here, by a fixed step whatever the length asked for: Sleep(1) and Sleep(50)
    // both add 0.001, Sleep(0) adds 0.0001. The small step for zero lets a loop that only yields
    // still reach its deadline.
    now += ms == 0 ? 0.0001 : 0.001;
  }
  void AddProfilingElement(int id, const char* name) override {
    Record("Profile " + std::to_string(id) + " " + name);
  }
  void SetTextureLODBias(float) override { Record("SetTextureLODBias"); }
  void ActivateSceneCamera() override { Record("ActivateSceneCamera"); }
  void ApplyGammaRamp() override { Record("ApplyGammaRamp"); }
  void RenderScene() override { Record("RenderScene"); }
  void SetEngineApplication(OstraApp*) override { Record("SetApplication"); }
  void UpdateWorld() override { Record("UpdateWorld"); }
  void DrawBuildStamp(float x, float y, int order, uint32_t argb, const char* text) override {
    char line[160];
    // Fixed formats give text a test can compare exactly: 10, 20.5, 3, 0x80FF and "x" become
    // "Stamp 10.0 20.5 3 000080FF x". Longer lines are cut at 159 characters.
    snprintf(line, sizeof line, "Stamp %.1f %.1f %d %08X %s", x, y, order, argb, text);
    Record(line);
  }
  void DrawDebugActions() override { Record("DrawDebugActions"); }
  void RenderShadowMap() override { Record("RenderShadowMap"); }
  void TestLightVisibility() override { Record("TestLightVisibility"); }
  void RenderWorld() override { Record("RenderWorld"); }
  void CaptureLens() override { Record("CaptureLens"); }
  void DebugDrawRouteFinder() override { Record("DebugDrawRouteFinder"); }
  void PostProcessFrame() override { Record("PostProcessFrame"); }
  void Draw2D() override { Record("Draw2D"); }
  void DrawToolkitDesktop() override { Record("DrawToolkitDesktop"); }
  void UpdateScreen() override { Record("UpdateScreen"); }

  void EditorFrame() override { Record("EditorFrame"); }
  void GameTick() override {
    Record("GameTick");
    // Runs after the tick is recorded, so whatever the hook calls appears behind "GameTick". The
    // check is needed because calling an empty std::function throws.
    if (onGameTick) onGameTick();
  }
  void UpdateScriptCallbacks() override { Record("UpdateScriptCallbacks"); }
  void UpdateScene() override { Record("UpdateScene"); }
};

// Installs the fake for the test's lifetime.
class ScopedServices {
 public:
  explicit ScopedServices(AppServices* services) { SetAppServices(services); }
  // Passes null and not the previous services, so scopes should not be nested. Declare the
  // services object before this one, so that it is destroyed after it.
  ~ScopedServices() { SetAppServices(nullptr); }
  // A copy would clear the services when it went out of scope, while the first object was still in
  // use.
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;
};
