/*
 * Brings the program up, runs it frame by frame and takes it down again, reaching nearly every
 * subsystem through the AppServices object. ReadCommandLine has to run before Init, because Init
 * picks the safe-mode settings, the intro and the editor or game start by the mode. Run calls
 * BeginRun once, then RunFrame until the update reports the end. Init makes the engine
 * application, BeginRun hands it to the services, and its OnRunGameLoop does the editor, game,
 * script and scene work.
 */
#include "GameApplication.h"

#include "AppServices.h"
#include "AppVars.h"
#include "DefaultActions.h"
#include "FrameCap.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "baselib/system/ProfilingIds.h"
#include "baselib/text/BLArgList.h"
#include "gfx/engine/RendererVars.h"

#include <cstring>
#include <new>

namespace {

// Holds true until Init has judged the renderer, so an earlier AppShadowsSupported call answers
// yes.
bool g_shadowsSupported = true;
int g_desktopWidth = 0;
int g_desktopHeight = 0;
// Set while the game-loop hook does its work, so that a render made inside
// it does not run that work again.
bool g_inGameLoop = false;
// The engine application made last; it lives to the end of the process.
GameEngineApp* g_engineApp = nullptr;

// Renderers of cards that cannot draw the shadows.
const char* const kNoShadowRenderers[] = {"GeForce2", " 440",        " 420",        "RAGE 128",
                                          "Rage 128", "RADEON 9000", "RADEON 9100", "RADEON 9200"};

// Build stamp: the compile date and time, in the lower left corner.
constexpr int kStampShadowOrder = -232000;
constexpr int kStampTextOrder = -232001;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// Lets WaitForFrameEnd use the services' clock and sleep. The pointer is borrowed, so the services
// must outlive this object.
class ServicesClock final : public FrameClock {
 public:
  explicit ServicesClock(AppServices* services) : m_services(services) {}
  double Now() override { return m_services->GetTime(); }
  void Sleep(unsigned milliseconds) override { m_services->Sleep(milliseconds); }

 private:
  AppServices* m_services;
};

void PlayIntroVideos(AppServices* s) {
  s->PlayVideoBlocking("base:/Video/logo_maker.mpg");
  if (BLString(s_language.GetString()) == BLString("de")) {
    s->PlayVideoBlocking("base:/Video/logo_publisher_de.mpg");
  } else {
    s->PlayVideoBlocking("base:/Video/logo_publisher.mpg");
  }
  s->PlayVideoBlocking("base:/Video/Intro.mpg");
}

}  // namespace

// Looks for each name anywhere in the string, case-sensitively, which is why the list holds both
// spellings of Rage 128. "GeForce4 MX 440" matches " 440" and gives false; an unlisted or empty
// string gives true. The pointer must not be null.
bool RendererSupportsShadows(const char* renderer) {
  for (const char* name : kNoShadowRenderers) {
    if (std::strstr(renderer, name) != nullptr) return false;
  }
  return true;
}

bool AppShadowsSupported() {
  return g_shadowsSupported;
}

void AppGetDesktopSize(int* width, int* height) {
  *width = g_desktopWidth;
  *height = g_desktopHeight;
}

// Starts at 1 to skip the program name, so an argc of 0 or 1 gives an empty line. No quotes are
// added around an argument that itself holds blanks.
BLString JoinArguments(int argc, const char* const* argv) {
  BLString line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += " ";
    line += argv[i];
  }
  return line;
}

void GameApplication::ReadCommandLine(const BLString& line) {
  m_mode = kModeGame;
  const BLArgList args(line);
  // Without any word the list answers its "Error" text, which is no switch.
  const BLString& first = args.GetArg(0);
  if (first == BLString("-editor")) {
    m_mode = kModeEditor;
  } else if (first == BLString("-game")) {
    m_mode = kModeGame;
  } else if (first == BLString("-safe")) {
    m_mode = kModeSafe;
  }
  // The first word need not be a known switch: "-game m01" and "other m01" both store "m01". With
  // one word or three, m_mission keeps its value.
  if (args.GetCount() == 2) m_mission = args.GetArg(1);
}

void GameApplication::Init() {
  AppServices* s = GetAppServices();

  BLString vendor;
  BLString renderer;
  BLString extensions;
  s->ProbeGL(&vendor, &renderer, &extensions);

  s->StartBaseLibrary(this);
  s->GetDesktopSize(&g_desktopWidth, &g_desktopHeight);

  bool shadows = RendererSupportsShadows(renderer.GetText());
  // Needs both a card that passed the shadow test and a vendor string without "ATI", so "ATI
  // Technologies Inc." turns it off even when shadows work.
  r_usevbo.SetBool(shadows && std::strstr(vendor.GetText(), "ATI") == nullptr);

  // Comes after the card-based choices so that it overrides them, and before InitGFX like the
  // other renderer settings. Clearing shadows here also leads into the fake-shadow branch below.
  if (m_mode == kModeSafe) {
    tx_detaillevel.SetInt(0);
    r_usevbo.SetBool(false);
    tx_mbfastcopy.SetBool(false);
    r_colorbits.SetInt(16);
    r_depthbits.SetInt(16);
    r_xres.SetInt(800);
    r_yres.SetInt(600);
    tx_use_zbr.SetBool(false);
    shadows = false;
  }
  // Holding Shift at start keeps the configured (windowed) mode.
  if (!s->IsShiftHeld()) r_fullscreen.SetBool(true);

  g_shadowsSupported = shadows;
  if (!shadows) {
    r_shader_exclusion.SetString("tx_noshadow");
    tx_shadow.SetBool(false);
    tx_fakeshadow.SetBool(true);
  }

  s->InitGFX(this);
  s->StartVideo();
  s->Input()->Initialize();
  s->InitFramework();
  if (!s->Audio()->Initialize()) BLGetConsole()->PrintLog("Audio::Initialize() failed");
  s->InitXGUI();
  s->Physics()->Init();
  s->SetRendererSorting();
  s->CreateGameObjects();
  s->Redraw();
  s->CreateBuiltInCommands();
  s->LoadCommandScripts();
  s->Redraw();

  AppInput* input = s->Input();
  input->AcquireDevices();
  // The actions are registered before the two binding calls, which refer to them.
  RegisterDefaultActions(input);
  BindDefaultControls(input);
  HardBindDefaultControls(input);

  s->InitTerrain();
  s->Redraw();
  s->LoadStringTables("mod:Specs/metastrings.xml");
  if (m_mode == kModeGame || m_mode == kModeSafe) {
    PlayIntroVideos(s);
    s->Redraw();
  }
  // Runs before the engine application exists and before the editor or the game starts, so
  // whatever the script sets is in place by then.
  s->ExecuteCommand("run mod:/Scripts/startup");

  // From the engine base library's heap (OstbaseObject); never destroyed.
  m_engineApp = new (std::nothrow) GameEngineApp(this);
  g_engineApp = m_engineApp;

  if (m_mode == kModeEditor) {
    s->StartEditor();
  } else {
    // Safe mode comes this way too. The mission argument plays no part yet; BeginRun turns it into
    // a command.
    s->StartGame("");
    if (s->CreateGameScreens()) s->ShowMainMenu();
  }
}

// The game's screens and objects go before the subsystems, and the base library, which Init
// started before the others, goes last.
void GameApplication::Shutdown() {
  AppServices* s = GetAppServices();
  s->CloseGameScreens();
  s->DestroyGameObjects();
  s->ClearRouteFinder();
  s->Physics()->Shutdown();
  s->DestroyXGUI();
  s->Audio()->Shutdown();
  s->DestroyFramework();
  s->DestroyGFX();
  s->Input()->Shutdown();
  s->ShutdownBaseLibrary();
}

void GameApplication::BeginRun() {
  AppServices* s = GetAppServices();
  static const char* const kElements[] = {"Overall",
                                          "Baselib",
                                          "Engine",
                                          "GFX update",
                                          "GUI",
                                          "Scene handling",
                                          "Script handling",
                                          "Editor",
                                          "Game",
                                          "Wait",
                                          "Texture cache updating"};
  // Every element gets an id in list order, but only four are kept for the getters. These
  // comparisons must match the spelling in the list, or the member stays 0.
  for (const char* name : kElements) {
    const int id = BLNextProfilingId();
    s->AddProfilingElement(id, name);
    if (std::strcmp(name, "Scene handling") == 0) m_profileScene = id;
    if (std::strcmp(name, "Script handling") == 0) m_profileScript = id;
    if (std::strcmp(name, "Editor") == 0) m_profileEditor = id;
    if (std::strcmp(name, "Game") == 0) m_profileGame = id;
  }
  s->SetTextureLODBias(r_tex_mipbias.m_floatValue);
  s->ActivateSceneCamera();
  // The first frame is timed from here, so the render and the mission command below count towards
  // its length.
  m_frameStart = s->GetTime();
  s->ApplyGammaRamp();
  s->RenderScene();
  s->SetEngineApplication(m_engineApp);
  // Without a Game controller the mission argument is ignored.
  if (m_mission.Length() > 0 && s->GameControllerExists()) {
    const BLString command("mission %s", m_mission.GetText());
    s->ExecuteCommand(command.GetText());
  }
}

bool GameApplication::RunFrame() {
  AppServices* s = GetAppServices();
  if (!s->Update()) return false;
  s->UpdateWorld();
  if (tx_showbuildnr.m_boolValue) {
    const BLString stamp("built %s %s", __DATE__, __TIME__);
    // With r_yres at 600 the shadow lands at (5, 582) and the text at (7, 580), two units to the
    // right and above.
    const float bottom = static_cast<float>(r_yres.GetInt());
    s->DrawBuildStamp(5.0f, bottom - 18.0f, kStampShadowOrder, kOpaqueBlack, stamp.GetText());
    s->DrawBuildStamp(7.0f, bottom - 20.0f, kStampTextOrder, kOpaqueWhite, stamp.GetText());
  }
  if (s_debug.m_boolValue) s->DrawDebugActions();
  s->RenderShadowMap();
  s->TestLightVisibility();
  s->RenderWorld();
  s->CaptureLens();
  s->DebugDrawRouteFinder();
  s->PostProcessFrame();
  s->Draw2D();
  s->DrawToolkitDesktop();
  s->UpdateScreen();
  ServicesClock clock(s);
  // The wait comes last so that it covers only what the frame's work left over. A tx_forcefps of
  // 60 makes frames of about 16.7 ms; 0 lies outside 1..500, so nothing waits and m_frameStart
  // stays.
  WaitForFrameEnd(tx_forcefps.GetInt(), tx_forcefps.m_floatValue, &m_frameStart, clock);
  return true;
}

void GameApplication::Run() {
  BeginRun();
  while (RunFrame()) {
  }
}

GameEngineApp::GameEngineApp(GameApplication* application) : m_application(application) {}

void GameEngineApp::OnRunGameLoop() {
  if (!gameloop.m_boolValue) return;
  OstraApp::OnRunGameLoop();
  // A nested call has done the base step by now and stops here; otherwise a render from within
  // EditorFrame or GameTick would tick the game again.
  if (g_inGameLoop) return;
  g_inGameLoop = true;
  AppServices* s = GetAppServices();
  if (s->EditorRunning()) s->EditorFrame();
  if (s->GameControllerExists()) s->GameTick();
  s->UpdateScriptCallbacks();
  s->UpdateScene();
  // Must be reached on every path after the flag is set: an early return above would leave this
  // work switched off for good.
  g_inGameLoop = false;
}
