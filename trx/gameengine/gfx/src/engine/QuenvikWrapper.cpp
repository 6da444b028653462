/*
 * Runs the engine's life cycle for the program and connects engine callbacks to the console, the
 * event listener and the crash handler. Init builds a start-up record from the console variables,
 * starts the engine and puts the program's file manager in front of the engine's own. Start then
 * opens the window and video, saves the gamma and hands over to ChangeScreenMode, which a console
 * command can also call later. Destroy undoes these steps, and the destructor calls it. Video,
 * entity and camera calls go through replaceable function pointers, while the two flags
 * m_engineInitialized and m_videoModeSet decide which steps run.
 */
#include "gfx/engine/QuenvikWrapper.h"

#include "engine/EngineSeams.h"
#include "engine/StartupRecord.h"
#include "gfx/engine/EngineEvents.h"
#include "gfx/engine/GameModule.h"
#include "gfx/engine/RendererVars.h"
#include "gfx/engine/VVFileManager.h"

#include "baselib/app/BLScreen.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/crash/BLCrashHandler.h"
#include "baselib/text/BLArgList.h"

#include "ostbase71/filesys/VFileSystemManager.h"
#include "ostbase71/graphics/window/OGW.h"
#include "ostbase71/messaging/VSenderReceiver.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/Ostra.h"

#include "platform/Session.h"
#include "platform/Settings.h"

#include <string>

// Init registers this module and Destroy unregisters it, both by address, so it has to stay alive
// for the whole run.
VModule g_FerrowynGameModule = {
    1,       1,       "FerrowynGame", "Tarvex", "the game's engine classes",
    nullptr, nullptr, nullptr,        nullptr,  nullptr,
    nullptr, nullptr};

namespace {

VModuleCleanup g_ferrowynGameCleanup(&g_FerrowynGameModule);
BLSingletonGuard<QuenvikWrapper> g_wrapperGuard;

// Creates the window on first demand and afterwards returns the same handle while the screen still
// has one. Start calls it for that side effect alone.
void* MainWindow() {
  BLScreen* screen = BLScreen::GetInstance();
  if (!screen->GetWindow()) screen->Create();
  return screen->GetWindow();
}

int VideoInit(const char* appName, const char* title) {
  return Ostra::Video.Init(appName, title, nullptr);
}

int VideoSetMode(int width, int height, int colorBits, int depthBits, int fullScreen,
                 void* window) {
  return Ostra::Video.SetMode(width, height, colorBits, depthBits, fullScreen, 0, window);
}

// Returns nothing: after a resize, ChangeScreenMode judges success by the code from
// DefineViewport.
void WindowSetSize(int width, int height, int fullScreen) {
  OGWSetSize(width, height, fullScreen);  // the viewport's result tells
}

int DefineViewport(int width, int height, int viewWidth, int viewHeight, int x, int y) {
  return Ostra::Display.DefineViewport(width, height, viewWidth, viewHeight, x, y);
}

OstGLScreenInfo_t ScreenInfo() {
  return Ostra::Video.GetGLScreenInfo();
}

OstBaseEntity_cl* EngineCreateEntity(const char* className, const OstVector_cl& position,
                                     const char* modelFile) {
  return Ostra::Game.CreateEntity(className, position, nullptr, modelFile);
}

CreateEntityFunction g_createEntity = EngineCreateEntity;
ActiveCameraPoseFunction g_activeCameraPose = nullptr;

// Applies the mode variables, whose own callbacks print a hint and leave the mode alone. Failures
// of ChangeScreenMode show up in the log.
bool RestartVideo(const BLString&) {
  QuenvikWrapper::GetInstance()->ChangeScreenMode();
  return true;
}

// createentity <classname> <modelfile>: the model file is every word after
// the class name, joined without separators. The entity stands at the active
// camera's position (else at the origin) and, with a camera, faces as the
// camera does: (yaw + 90, roll, pitch) of the camera's angles.
bool CreateEntityCommand(const BLString& args) {
  // The class name and at least one word of the model name are needed. The arguments "Lamp models/
  // lamp.model" give class Lamp and file "models/lamp.model".
  const BLArgList words(args);
  if (words.GetCount() < 2) {
    BLGetConsole()->Print("Usage: createentity <classname> <modelfile>\n");
    return false;
  }
  BLString model;
  for (int i = 1; i < words.GetCount(); ++i) model = BLString("%s%s", model, words.GetArg(i));
  OstVector_cl position(0.0f, 0.0f, 0.0f), angles(0.0f, 0.0f, 0.0f);
  // Without a registered pose function, or when it reports no camera, the entity keeps the origin
  // and gets no orientation.
  const bool camera = g_activeCameraPose && g_activeCameraPose(&position, &angles);
  OstBaseEntity_cl* entity = g_createEntity(words.GetArg(0).GetText(), position, model.GetText());
  // Camera angles of x 30, y 10 and z 0 become the orientation (120, 0, 10).
  if (entity && camera) entity->SetOrientation(angles.x + 90.0f, angles.z, angles.y);
  return true;
}

BLCommand g_restartVideo("restartvideo", RestartVideo);
BLCommand g_createEntityCommand("createentity", CreateEntityCommand);

}  // namespace

EngineVideoCalls DefaultEngineVideoCalls() {
  EngineVideoCalls calls;
  calls.mainWindow = MainWindow;
  calls.init = VideoInit;
  calls.setMode = VideoSetMode;
  calls.setSize = WindowSetSize;
  calls.defineViewport = DefineViewport;
  calls.screenInfo = ScreenInfo;
  return calls;
}

// The table is built on first use and returned by reference, so a caller can swap single entries.
// Start and ChangeScreenMode fetch it on each run and see such a swap.
EngineVideoCalls& GetEngineVideoCalls() {
  static EngineVideoCalls calls = DefaultEngineVideoCalls();
  return calls;
}

// Null brings back the engine's own creation, so g_createEntity can be called without a null test.
void SetCreateEntityFunction(CreateEntityFunction function) {
  g_createEntity = function ? function : EngineCreateEntity;
}

void SetActiveCameraPoseFunction(ActiveCameraPoseFunction function) {
  g_activeCameraPose = function;
}

// Starts from the engine's defaults, so fields not assigned here keep them. Callbacks such as
// HeightfieldVariable apply nothing until the engine runs; values changed before that reach it
// through this record.
OstraConfig_t BuildStartupRecord() {
  OstraConfig_t c = OstraConfig_Default();
  auto flag = [](const BLConsoleVar& v) { return v.m_boolValue ? 1 : 0; };
  c.fFov = static_cast<float>(r_fov.m_intValue);
  c.iClipFar = r_clipfar.m_intValue;
  c.bClearScreen = flag(r_clearscreen);
  // Both debug fields follow r_debug, just as its callback switches both at run time.
  c.bDebugVisibility = flag(r_debug);
  c.bShowShadowSilhouettes = flag(r_debug);
  c.bStencil = flag(r_stencil);
  c.bObjectShadows = flag(r_obj_shadows);
  c.bWorldShadows = flag(r_world_shadows);
  c.bObjectShadowing = flag(r_obj_shadowing);
  c.bObjectSelfShadowing = flag(r_obj_selfshadowing);
  c.iObjectShadowDetail = r_obj_shadowdetail.m_intValue;
  c.bCurvedSurfaces = flag(r_cs_enabled);
  c.iCurvedSurfaceDetail = r_cs_detail.m_intValue;
  c.iCurvedSurfaceLightingDetail = r_cs_lightingdetail.m_intValue;
  c.bCurvedSurfaceMorphing = flag(r_cs_morphing);
  c.iCurvedSurfaceCollisionAccuracy = r_cs_collisionaccuracy.m_intValue;
  c.bHeightfieldLod = flag(r_hf_uselod);
  c.iHeightfieldDetail = r_hf_detail.m_intValue;
  c.iHeightfieldCollisionAccuracy = r_hf_collisionaccuracy.m_intValue;
  c.iTextureDetail = r_tex_detail.m_intValue;
  c.bTextureCompression = flag(r_tex_compression);
  c.iTextureFilter = r_tex_filter.m_intValue;
  c.iObjectDetail = r_obj_detail.m_intValue;
  c.bVolumetricLights = flag(r_light_volumetric);
  c.bSpecularLights = flag(r_light_specular);
  c.bModelLightPerPixel = flag(r_modellight_perpixel);
  c.bWorldLightPerPixel = flag(r_worldlight_perpixel);
  c.iReserved = 1;
  c.iGeometryMemoryLocation = GeometryMemoryLocationCode(r_geomem_loc.m_intValue);
  // The variable counts MiB: 16 gives 16777216 bytes. Its upper limit of 64 gives 67108864, which
  // still fits an int.
  c.iGeometryMemoryBytes = r_geomem_size.m_intValue * 1048576;
  return c;
}

// Takes fs_execdir only if it is an absolute path, else the folder of the running program:
// "/opt/game/app" gives "/opt/game/". The result ends in a slash, so callers can append names
// directly.
std::string ProgramRootFolder() {
  std::string folder = fs_execdir.GetString();
  if (folder.empty() || folder[0] != '/') {
    const std::string program = platform::ProgramPath();
    const size_t slash = program.rfind('/');
    folder = slash == std::string::npos ? std::string("/") : program.substr(0, slash + 1);
  }
  if (folder.back() != '/') folder += '/';
  return folder;
}

// Turns the host path into the drive form handed to the engine. With root "/opt/game/", base path
// "data/" and the default drive, the result is "C:\opt\game\data\".
std::string EngineFileSystemRoot() {
  std::string path = ProgramRootFolder() + fs_basepath.GetString();
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return platform::GetSetting("files.host_drive", "C:") + path;
}

// The gamma goes back first, because Destroy shuts the video down.
QuenvikWrapper::~QuenvikWrapper() {
  Ostra::Video.RestoreGamma();
  Destroy();
}

bool QuenvikWrapper::Init() {
  if (m_engineInitialized) return true;
  // Added ahead of the start-up calls so that messages from Ostra::Init already reach the console
  // log.
  Ostra::Error.AddCallback(EngineMessageCallback, this);
  const OstraConfig_t record = BuildStartupRecord();
  BLConsole* console = BLGetConsole();
  console->PrintLog("Init Ostra...");
  if (s_debug.m_boolValue) Ostra::Error.SetOutput((ProgramRootFolder() + "ostra.log").c_str());
  Ostra::Error.SetReportStatus(0);

  const std::string root = EngineFileSystemRoot();
  VFileSystemManager::Init(root.c_str());
  Ostra::Renderer.SetUseVertexBufferObject(r_usevbo.m_boolValue);
  Ostra::AddPluginDirectory(root.c_str());

  if (!Ostra::Init(&record)) {
    console->PrintLog("?QuenvikWrapper::Init(): the engine did not start");
    return false;
  }

  m_engineStreamManager = Ostra::File.GetManager();
  // The wrapper keeps its own reference to the engine's manager: the program's manager is built on
  // it, and Destroy needs it to put it back.
  m_engineStreamManager->AddRef();
  m_programStreamManager = new VVFileManager(m_engineStreamManager);
  m_programStreamManager->AddRef();
  Ostra::File.SetManager(m_programStreamManager);
  Ostra::File.SetDataDirectory("base:", "base:basedata\\");

  Ostra::World.SetCacheHeightfieldTesselationOnDisk(0);
  Ostra::World.SetLoadWorldStatusCallback(LoadWorldStatusCallback, this);

  OstRenderer_cl& r = Ostra::Renderer;
  // These variables' callbacks skip the renderer while the engine is not running, so their current
  // values are sent once here.
  r.SetUseHardwareOcclusion(r_hwocclusion.m_boolValue);
  r.SetSpecularity(r_light_specular.m_boolValue, r_light_specdetail.m_intValue, 0);
  r.SetSortTranslucentPrimitives(true);
  r.SetInternalTextureColorBits(r_tex_bits.m_intValue);
  r.SetHardwareFiltering(r_tex_filter.m_intValue);
  r.SetTextureLODBias(r_tex_mipbias.m_floatValue);
  r.SetMaxAnisotropy(r_tex_anisotropic.m_floatValue);
  r.SetModelLightingDetail(r_modellight_detail.m_intValue);
  r.SetNearPlane(r_clipnear.m_floatValue);
  r.SetFarPlane(r_clipfar.m_floatValue);
  r.SetUseOpenGLTexelShift(false);
  r.SetUseAnimationBoundingBoxes(true);

  Ostra::GetTypeManager()->RegisterModule(&g_FerrowynGameModule);
  Ostra::CollisionToolkit.AddTraceLineFlags(0x10);

  m_engineInitialized = true;
  Ostra::Timer.SetSlowMotion(true);
  Ostra::Timer.SetSlowMotionTimeScale(1.0f);
  return true;
}

bool QuenvikWrapper::Start() {
  const EngineVideoCalls& video = GetEngineVideoCalls();
  // The window has to exist before the video is initialised.
  video.mainWindow();
  const int result = video.init(s_appname.GetString(), s_appname.GetString());
  BLConsole* console = BLGetConsole();
  if (result == -2001) {
    console->PrintLog("?QuenvikWrapper::Start(): VERR_NOWINDOW - Could not create a window");
    return false;
  }
  if (result == -1001) {
    console->PrintLog("?QuenvikWrapper::Start(): VERR_NOOPENGL - Could not load OpenGL32.dll");
    return false;
  }
  // Saved before ChangeScreenMode touches the display, so that RestoreGammaOnCrash and the
  // destructor have the earlier gamma to return to.
  Ostra::Video.SaveGamma();
  // The flag keeps a repeated Start from adding the crash callback twice; Destroy clears it when
  // it removes the callback.
  if (!m_gammaCallbackAdded) {
    CrashCallbackList::GetInstance()->Add(RestoreGammaOnCrash);
    m_gammaCallbackAdded = true;
  }
  return ChangeScreenMode();
}

bool QuenvikWrapper::ChangeScreenMode() {
  const EngineVideoCalls& video = GetEngineVideoCalls();
  const int w = r_xres.m_intValue;
  const int h = r_yres.m_intValue;
  int code;
  // Without a mode in place the full setMode runs, with colour and depth bits. Later calls resize
  // the existing window and make the viewport cover all of it.
  if (!m_videoModeSet) {
    code = video.setMode(w, h, r_colorbits.m_intValue, r_depthbits.m_intValue,
                         r_fullscreen.m_boolValue ? 1 : 0, video.mainWindow());
  } else {
    video.setSize(w, h, r_fullscreen.m_boolValue ? 1 : 0);
    code = video.defineViewport(w, h, w, h, 0, 0);
  }
  // Cleared until the code has been judged. Each failing case returns with it still false, so the
  // next call goes through setMode again.
  m_videoModeSet = false;

  BLConsole* console = BLGetConsole();
  switch (code) {
    case -403:
      console->PrintLog(
          "?QuenvikWrapper::ChangeScreenMode(): VERR_CHANGERESTART - You need to restart windows "
          "to get this screen mode");
      return false;
    case -1002:
      console->PrintLog(
          "?QuenvikWrapper::ChangeScreenMode(): VERR_NOGLCONTEXT - Could not associate the window "
          "with an OpenGL rendering context");
      return false;
    case -2001:
      console->PrintLog(
          "?QuenvikWrapper::ChangeScreenMode(): VERR_NOWINDOW - Could not create a window");
      return false;
    case -402:
      console->PrintLog(
          "?QuenvikWrapper::ChangeScreenMode(): VERR_NOSCREENMODE - Screen mode could not be set");
      return false;
    case -1:
      console->PrintLog("?QuenvikWrapper::ChangeScreenMode(): VERR_ERROR");
      return false;
    // A mode that differs from the request is logged but counts as success, so the steps after the
    // switch still run.
    case -401:
      console->PrintLog(
          "?QuenvikWrapper::ChangeScreenMode(): VERR_WRONGMODE - Mode differs from the requested "
          "mode");
      break;
    default:
      break;
  }

  m_videoModeSet = true;
  // Has to come before the exclusion string, which is made from the GPU tags and
  // r_shader_exclusion, joined by a semicolon.
  ClassifyGPU();
  const BLString exclusion("%s;%s", m_gpuTags, r_shader_exclusion.GetString());
  Ostra::Shaders.SetShaderExclusionTagString(exclusion.GetText());
  EngineEventListener& listener = GetEngineEventListener();
  listener.OnScreenSize(w, h);
  listener.OnLoadEvent(64, 0);
  return true;
}

void QuenvikWrapper::Destroy() {
  // Makes a second call do nothing, as when the destructor follows an explicit Destroy.
  if (!m_engineInitialized) return;
  // The engine gets its own manager back before the program's one is released, so it is not left
  // using a released object.
  Ostra::File.SetManager(m_engineStreamManager);
  m_programStreamManager->Release();
  m_programStreamManager = nullptr;
  m_engineStreamManager->Release();
  m_engineStreamManager = nullptr;
  BLGetConsole()->PrintLog("Destroy Ostra...");
  Ostra::Shaders.DeInit();
  Ostra::DeInit();
  Ostra::Video.DeInit();
  Ostra::GetTypeManager()->UnregisterModule(&g_FerrowynGameModule);
  if (m_gammaCallbackAdded) {
    CrashCallbackList::GetInstance()->Remove(RestoreGammaOnCrash);
    m_gammaCallbackAdded = false;
  }
  m_engineInitialized = false;
  // The next Start then sets a complete mode instead of resizing.
  m_videoModeSet = false;
}

// Success is judged by whether the engine has a container entity after the load, the same test
// EngineWorldLoaded uses.
bool QuenvikWrapper::LoadWorld(const char* name) {
  Ostra::LoadWorld(name);
  return Ostra::Game.GetContainerEntity() != nullptr;
}

bool QuenvikWrapper::LoadShaderAssignmentFile(const char* fileName) {
  return Ostra::Shaders.LoadAssignmentFile(fileName) >= 0;
}

void QuenvikWrapper::UpdateScreen() {
  Ostra::Video.UpdateScreen();
}

// The first character marks the kind: "!" for warnings, "?" for errors, "|" for the rest, which
// s_ostralog can silence. The text is passed as an argument, so percent signs in it are not read
// as formats.
int QuenvikWrapper::EngineMessageCallback(const char* text, int type, void*) {
  if (!text) return 0;
  BLConsole* console = BLGetConsole();
  if (type == OST_REPORT_WARNING) {
    console->PrintLog("!%s", text);
  } else if (type == OST_REPORT_ERROR) {
    console->PrintLog("?%s", text);
  } else if (s_ostralog.m_boolValue) {
    console->PrintLog("|%s", text);
  }
  return 0;
}

// The status bits are tested one by one, so a single call can send several events: status 5 at
// 37.9 percent sends event 2 and then event 8, both with progress 37.
void QuenvikWrapper::LoadWorldStatusCallback(float progressPercent, int status, void*) {
  EngineEventListener& listener = GetEngineEventListener();
  const int progress = static_cast<int>(progressPercent);
  if (status & 1) listener.OnLoadEvent(2, progress);
  if (status & 4) listener.OnLoadEvent(8, progress);
  if (status & 2) listener.OnLoadEvent(4, progress);
}

int QuenvikWrapper::RestoreGammaOnCrash() {
  Ostra::Video.RestoreGamma();
  return 0;
}
