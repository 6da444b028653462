/*
 * Carries out the application's start-up, main-loop and shut-down steps by passing them on to the
 * engine, the managers and the game modules, mostly with one call each. GetAppServices gives out
 * the installed services, or else a single AppSubsystems made on first use, which holds the input,
 * audio and physics adapters. Several steps come in pairs that must match: audio start-up installs
 * the engine layer's audio and shut-down takes it back, InitXGUI and DestroyXGUI add and remove
 * the script seams, and CreateGameObjects makes the scene camera that DestroyGameObjects removes.
 */
#include "AppSubsystems.h"

#include "GameModes.h"
#include "GameSubsystems.h"
#include "GameToolkitSeams.h"
#include "Game/video/FullscreenVideo.h"

#include "audio/samples/AGameSound.h"
#include "audio/helper/Audio.h"

#include "baselib/app/BLApp.h"
#include "baselib/app/BLScreen.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib/xml/StringTableManager.h"
#include "environment/draw/EScreenQuadTable.h"
#include "environment/sky/ESceneSky.h"
#include "framework/game/GameFramework.h"
#include "gfx/draw/GFX2D.h"
#include "gfx/draw/GammaRamp.h"
#include "gfx/engine/QuenvikWrapper.h"
#include "gfx/manager/GFX.h"
#include "gfx/text/TextManager.h"
#include "gfx/video/VVideoPlayer.h"
#include "gfx/world/VCamera.h"
#include "gfx/world/VCameraManager.h"
#include "gfx/world/VWorld.h"
#include "input/manager/Input.h"
#include "input/manager/InputManager.h"
#include "xgui/tools/XGUI.h"
#include "ostra71/game/Ostra.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/Timer.h"
#include "world/scene/EScene.h"

#include <cstdint>

namespace {

// The keyboard state's numbers of the two Shift keys.
constexpr int kKeyLeftShift = 0x2A;
constexpr int kKeyRightShift = 0x36;
// Mask for the high bit of a key's state byte; the other bits are ignored when a key is tested.
constexpr uint8_t kKeyDown = 0x80;

// The build stamp's font and its metrics.
constexpr const char* kStampFont = "base:Fonts/small";
constexpr float kStampCharSpacing = -25.0f;
constexpr float kStampTextHeight = 1.0f;

// The scene's camera; a plain camera until the game camera exists.
constexpr const char* kSceneCamera = "SceneCamera";

}  // namespace

// --- GameAppInput ---

bool GameAppInput::Initialize() {
  return Input::Initialize(false);
}

void GameAppInput::Shutdown() {
  Input::Shutdown();
}

void GameAppInput::AcquireDevices() {
  // The adapter holds no state of its own. Like the calls below, this one looks the manager up
  // afresh, so no pointer can go stale between start-up and shut-down.
  InputManager::GetInstance()->AcquireDevices();
}

void GameAppInput::UnacquireDevices() {
  InputManager::GetInstance()->UnacquireDevices();
}

bool GameAppInput::IsControlOfKindPressed(int kind) const {
  return InputManager::GetInstance()->IsControlOfKindPressed(kind);
}

void GameAppInput::Bind(const char* control, const char* action) {
  InputManager::GetInstance()->Bind(BLString(control), BLString(action));
}

bool GameAppInput::HardBind(const char* control, const ActionHandler& handler) {
  return InputManager::GetInstance()->HardBind(control, handler);
}

void GameAppInput::UnBind(const char* action) {
  InputManager::GetInstance()->UnBind(BLString(action));
}

void GameAppInput::HardUnbind(const char* control) {
  InputManager::GetInstance()->HardUnbind(control);
}

void GameAppInput::RegisterAction(const BLString& name, const ActionHandler& handler) {
  InputManager::GetInstance()->RegisterAction(name, handler);
}

void GameAppInput::SetActiveBindingSet(const BLString& name) {
  InputManager::GetInstance()->SetActiveBindingSet(name);
}

bool GameAppInput::IsModifierHeld(Modifier modifier) const {
  return InputManager::GetInstance()->IsModifierHeld(modifier);
}

// --- SubsystemAudio ---

// The engine layer's sounds are installed whether or not the output opened:
// without a mixer they load nothing, as the stand-in did.
bool SubsystemAudio::Initialize() {
  const bool started = Audio::Initialize();
  SetGameAudio(this);
  m_installed = true;
  return started;
}

void SubsystemAudio::Shutdown() {
  // Only an earlier Initialize is undone here: without one, or on a second Shutdown, the installed
  // game audio is left alone. The engine layer lets go of this object before the audio system
  // beneath it is destroyed.
  if (m_installed) SetGameAudio(nullptr);
  m_installed = false;
  Audio::Destroy();
}

GameSound* SubsystemAudio::LoadSound(const char* file, int sampleFlags) {
  return LoadGameSound(file, sampleFlags);
}

// --- AppSubsystems ---

AppSubsystems::~AppSubsystems() = default;

void AppSubsystems::ProbeGL(BLString* vendor, BLString* renderer, BLString* extensions) {
  QuenvikWrapper::GetInstance()->ProbeGL(vendor, renderer, extensions);
}

bool AppSubsystems::StartBaseLibrary(BLApplication* application) {
  return BLInit(application);
}

void AppSubsystems::GetDesktopSize(int* width, int* height) {
  platform::DisplayMode mode;
  // A failed query may have left the mode partly written, so it is replaced by a
  // default-constructed one before its size is handed out.
  if (!platform::GetDesktopDisplayMode(&mode)) mode = platform::DisplayMode();
  *width = mode.width;
  *height = mode.height;
}

bool AppSubsystems::IsShiftHeld() {
  BLScreen* screen = BLScreen::Existing();
  // The keyboard device is opened on the main window, so without a screen or window the answer is
  // simply no.
  if (screen == nullptr || screen->GetWindow() == nullptr) return false;
  platform::InputDevice* keyboard = platform::OpenKeyboardDevice(screen->GetWindow());
  if (keyboard == nullptr) return false;
  // The state comes from a device opened just for this call, not from the input manager, so the
  // check needs only a window and not a started input system.
  uint8_t state[256] = {};
  const bool read = platform::ReadKeyboardState(keyboard, state) == platform::DeviceResult::Ok;
  // The device is closed before the result is looked at, so a failed read does not leave it open.
  platform::CloseInputDevice(keyboard);
  // The bytes count only after a successful read. Either key is enough: a state byte of 0x80 for
  // the left Shift gives 0x80 & 0x80, which is not zero, so the answer is true.
  return read &&
         ((state[kKeyLeftShift] & kKeyDown) != 0 || (state[kKeyRightShift] & kKeyDown) != 0);
}

bool AppSubsystems::InitGFX(BLApplication* application) {
  // The leading :: picks the free function. Without it the name would find this member and call
  // itself without end; the same holds for the other calls below that share their member's name.
  return ::InitGFX(application);
}

bool AppSubsystems::StartVideo() {
  return QuenvikWrapper::GetInstance()->Start();
}

bool AppSubsystems::InitFramework() {
  return GameFramework::Init();
}

void AppSubsystems::InitXGUI() {
  XGUIInit();
  // The seams go in once the toolkit has started; DestroyXGUI takes them out before it ends the
  // toolkit.
  InstallToolkitScriptSeams();
}

void AppSubsystems::SetRendererSorting() {
  Ostra::Renderer.SetModelSortingCriterion(2);
  Ostra::Renderer.SetSortTranslucentPrimitives(true);
}

void AppSubsystems::CreateGameObjects() {
  ::CreateGameObjects();
  // Registered under the name that ActivateSceneCamera falls back to and DestroyGameObjects
  // removes, so the three must keep using the same constant.
  VCameraManager::GetInstance()->CreateCamera<VCamera>(kSceneCamera);
}

void AppSubsystems::Redraw() {
  // The masks are drawn first, as UpdateScreen then presents the frame.
  Ostra::RenderScreenMasks();
  Ostra::Video.UpdateScreen();
}

bool AppSubsystems::LoadStringTables(const char* path) {
  StringTableManager::GetInstance().LoadMetaList(path);
  return true;
}

void AppSubsystems::PlayVideoBlocking(const char* path) {
  PlayFullscreenVideo(path);
}

bool AppSubsystems::ExecuteCommand(const char* line) {
  return BLCommandRegistry::GetInstance()->Execute(line);
}

void AppSubsystems::LoadCommandScripts() {
  GameSingletonOf<GameCommandManager>::Get()->LoadCommands();
}

void AppSubsystems::StartEditor() {
  ::StartEditor();
}

void AppSubsystems::StartGame(const char* mapName) {
  ::StartGame(mapName);
}

bool AppSubsystems::CreateGameScreens() {
  return CTrxGuiManager::Get()->CreateScreens();
}

void AppSubsystems::ShowMainMenu() {
  CTrxGuiManager::Get()->ShowMainMenu();
}

void AppSubsystems::CloseGameScreens() {
  CTrxGuiManager::Get()->CloseScreens();
}

void AppSubsystems::DestroyGameObjects() {
  ::DestroyGameObjects();
  // Existing can return null, in which case there is no camera to remove. The removal follows the
  // destruction of the game objects, so this step does not take the camera away while they are
  // still being torn down.
  if (VCameraManager* cameras = VCameraManager::Existing()) cameras->RemoveCamera(kSceneCamera);
  // The quads' owners went with the scene; none may outlive the engine.
  GameScreenQuads().Clear();
}

// The scene's frame: deferred deletions, weather, movements, effects and the
// rest of its per-frame work, from the game-loop hook.
void AppSubsystems::UpdateScene() {
  // Without a scene the frame's work is skipped, so the hook may call this at any time.
  if (EScene* scene = EScene::GetInstance()) scene->Update();
}

void AppSubsystems::TestLightVisibility() {
  if (EScene* scene = EScene::GetInstance()) scene->TestLightVisibility();
}

void AppSubsystems::ClearRouteFinder() {
  TRX::Router()->Clear();
}

void AppSubsystems::DebugDrawRouteFinder() {
  TRX::Router()->DebugDraw();
}

bool AppSubsystems::GameControllerExists() {
  return GetGameController() != nullptr;
}

void AppSubsystems::GameTick() {
  // Does nothing while there is no Game controller, so the caller need not ask
  // GameControllerExists first.
  if (Game* game = GetGameController()) game->Tick();
}

// The heightmap takes the engine's heightfield size, flat, with its mesh.
void AppSubsystems::InitTerrain() {
  if (EScene* scene = EScene::GetInstance()) scene->InitTerrain();
}

void AppSubsystems::EditorFrame() {
  if (GameEditor* editor = GetEditor()) editor->Frame();
}

bool AppSubsystems::EditorRunning() {
  // The editor counts as running for as long as its object exists; EditorFrame relies on the same
  // pointer.
  return GetEditor() != nullptr;
}

void AppSubsystems::UpdateScriptCallbacks() {
  GameSingletonOf<EScriptCallbackRegistry>::Get()->Update();
}

void AppSubsystems::DestroyXGUI() {
  // The reverse order of InitXGUI: the seams are removed while the toolkit they serve is still up.
  RemoveToolkitScriptSeams();
  XGUIDestroy();
}

void AppSubsystems::DrawToolkitDesktop() {
  XGUIDraw();
}

void AppSubsystems::DestroyFramework() {
  GameFramework::Destroy();
}

void AppSubsystems::DestroyGFX() {
  ::DestroyGFX();
}

void AppSubsystems::ShutdownBaseLibrary() {
  BLShutdown();
}

bool AppSubsystems::Update() {
  return BLUpdate();
}

double AppSubsystems::GetTime() {
  return BLTimerManager::GetInstance()->GetTime();
}

void AppSubsystems::Sleep(unsigned milliseconds) {
  // Zero means giving up the processor without a timed wait, so Sleep(0) yields and Sleep(5) asks
  // for five milliseconds.
  if (milliseconds == 0) {
    platform::YieldThread();
  } else {
    platform::SleepMilliseconds(milliseconds);
  }
}

void AppSubsystems::AddProfilingElement(int id, const char* name) {
  Ostra::Profiling.AddElement(id, name, 1);
}

void AppSubsystems::SetTextureLODBias(float bias) {
  Ostra::Renderer.SetTextureLODBias(bias);
}

void AppSubsystems::ActivateSceneCamera() {
  VCameraManager* cameras = VCameraManager::GetInstance();
  // In the game the scene's own camera is the one the game's camera control,
  // the scripts and the maps move; the editor looks through the program's
  // camera of that name.
  EScene* scene = EScene::GetInstance();
  // The scene's own camera is used only if there is a scene, a Game controller exists and the
  // camera is a VCamera. dynamic_cast gives null for a null pointer or another type, so each of
  // these misses ends in the fallback below.
  auto* own = scene != nullptr && GameControllerExists()
                  ? dynamic_cast<VCamera*>(scene->GetSceneCamera())
                  : nullptr;
  cameras->SetActiveCamera(own != nullptr ? own : cameras->GetCamera(kSceneCamera));
}

void AppSubsystems::ApplyGammaRamp() {
  GammaRamp* ramp = GammaRamp::GetInstance();
  ramp->LoadGammaRamp();
  ramp->ApplyGammaRamp();
}

void AppSubsystems::RenderScene() {
  Ostra::RenderScene();
}

void AppSubsystems::SetEngineApplication(OstraApp* app) {
  Ostra::SetApplication(app);
}

void AppSubsystems::UpdateWorld() {
  VWorld::GetInstance()->FrameStep();
}

void AppSubsystems::DrawBuildStamp(float x, float y, int order, uint32_t argb, const char* text) {
  TextManager* texts = TextManager::GetInstance();
  // These settings are made on the shared text manager and are not put back, so text drawn
  // afterwards must not count on its earlier font, spacing, height or color.
  texts->SetFont(kStampFont);
  texts->SetCharSpacing(kStampCharSpacing);
  texts->SetTextHeight(kStampTextHeight);
  texts->SetColor(argb);
  texts->DrawText(x, y, order, text);
}

void AppSubsystems::RenderShadowMap() {
  ESceneSky::RenderShadowMap();
}

void AppSubsystems::RenderWorld() {
  VWorld::GetInstance()->Render();
}

void AppSubsystems::PostProcessFrame() {
  VWorld::GetInstance()->PostProcessStep();
}

void AppSubsystems::Draw2D() {
  GFX2D* gfx2d = GFX2D::Existing();
  // Without the 2D layer there is nothing to begin, and returning here keeps Begin and End paired.
  if (gfx2d == nullptr) return;
  gfx2d->Begin(false);
  gfx2d->End();
}

void AppSubsystems::UpdateScreen() {
  Ostra::Video.UpdateScreen();
}

// --- the installed services ---

namespace {

// The object is never deleted, so its destructor does not run at exit and code in static
// destructors can still reach it.
AppSubsystems& ProgramServices() {
  // Made on first use and kept to the end: the stand-ins are reached until
  // the last shut-down step.
  static AppSubsystems* services = new AppSubsystems();
  return *services;
}

// Null stands for the program's own services. The pointer has no lock, in keeping with the
// interface's main-thread rule.
AppServices* g_services = nullptr;

}  // namespace

AppServices* GetAppServices() {
  // The choice is made on each call. After SetAppServices the next call sees the new services, but
  // a pointer fetched earlier still refers to the old ones.
  return g_services != nullptr ? g_services : &ProgramServices();
}

void SetAppServices(AppServices* services) {
  // The caller keeps ownership and must keep the object alive until other services, or null, are
  // installed.
  g_services = services;
}
