#include "ostra71/game/OstVideo.h"

#include "render/gl/OstGL.h"

#include <cstring>

#include "game/OstraCoreAccess.h"
#include "game/OstraState.h"
#include "ostbase71/graphics/window/OGW.h"
#include "platform/GLContext.h"
#include "render/gl/OstGLBackend.h"
#include "render/gl/OstGLDebug.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/system/OstProfiling.h"
#include "ostra71/system/OstTimer.h"

namespace Ostra {
OstVideo_cl Video;
OstDisplay_cl Display;
}  // namespace Ostra

namespace {

// Whether the engine is pinned to the headless back end.
bool HeadlessOnly() {
  const OstraState_t& state = OstraGetState();
  return state.initialized && state.config.iBackend == 1;
}

// The window layer's failures as SetMode gives them.
int ModeError(long result) {
  switch (result) {
    case VERR_CHANGERESTART:
    case VERR_NOSCREENMODE:
    case VERR_NOGLCONTEXT:
    case VERR_NOWINDOW:
      return static_cast<int>(result);
    case OGWERR_NOPIXELFORMAT:
      return static_cast<int>(VERR_NOGLCONTEXT);
    default:
      return -1;
  }
}

}  // namespace

int OstVideo_cl::Init(const char* appName, const char* title, void* callback) {
  (void)callback;
  if (m_bInitialized) return 0;
  if (!HeadlessOnly()) {
    // The program may have started the window layer itself; then it also
    // stops it.
    const long started = OGWInitialize(title, appName, nullptr);
    if (started != 0 && started != OGWERR_INITIALIZED) return -1;
    m_bOwnsLayer = started == 0;
    if (!platform::LoadGLLibrary()) {
      if (m_bOwnsLayer) OGWDeInitialize();
      m_bOwnsLayer = false;
      return static_cast<int>(VERR_NOOPENGL);
    }
    platform::UnloadGLLibrary();
    m_bOpenGL = true;
  }
  m_bInitialized = true;
  return 0;
}

void OstVideo_cl::RecordMode(int width, int height, int colorBits, int depthBits, bool fullScreen) {
  m_Mode = {width, height, colorBits, depthBits, fullScreen};
  m_bHasMode = true;
  Ostra::Renderer.SetScreenSize(width, height);
}

int OstVideo_cl::SetMode(int width, int height, int colorBits, int depthBits, int fullScreen,
                         int unused, void* window) {
  (void)unused;
  if (width < 1 || height < 1) return -1;
  // Without a window (or with the engine pinned headless) the mode is only
  // recorded and the headless back end draws.
  if (!m_bOpenGL || !window || HeadlessOnly()) {
    RecordMode(width, height, colorBits, depthBits, fullScreen != 0);
    return 0;
  }
  OGWMode_t mode;
  std::memset(&mode, 0, sizeof mode);
  mode.width = width;
  mode.height = height;
  mode.colorBits = colorBits;
  mode.depthBits = depthBits;
  mode.openGL = 1;
  mode.fullScreen = fullScreen ? 1 : 0;
  mode.doubleBuffer = 1;
  mode.ownWindow = 1;
  const long result = OGWSetScreen(&mode, static_cast<platform::Window*>(window));
  if (result != 0 && result != VERR_WRONGMODE) return ModeError(result);
  m_bScreen = true;
  RecordMode(width, height, colorBits, depthBits, fullScreen != 0);
  if (!OstraUseGLBackend()) {
    // The context cannot serve: the screen goes back and the program runs
    // without video.
    OGWSetScreen(nullptr, nullptr);
    m_bScreen = false;
    return static_cast<int>(VERR_NOGLCONTEXT);
  }
  OnScreenSet(window);
  return static_cast<int>(result);
}

void OstVideo_cl::UpdateScreen() {
  OstraState_t& state = OstraGetState();
  if (state.backend) state.backend->Present();
  Ostra::Timer.Update();
  Ostra::Profiling.EndFrame();
  OstraCoreAccess::SetFrameTriangles(Ostra::Profiling, state.frameTriangles);
  state.frameTriangles = 0;
  state.hookDone = false;
}

OstGLScreenInfo_t OstVideo_cl::GetGLScreenInfo() const {
  if (OstIsGLBackend(OstraGetState().backend.get()))
    return {reinterpret_cast<const char*>(glGetString(GL_VENDOR)),
            reinterpret_cast<const char*>(glGetString(GL_RENDERER))};
  return {"Tarvex", "headless"};
}

void OstVideo_cl::DeInit() {
  // The OpenGL back end goes while its context is still current.
  OstraUseHeadlessBackend();
  if (m_bScreen) {
    OstGLDisableDebugOutput();
    OGWSetScreen(nullptr, nullptr);
  }
  if (m_bOwnsLayer) OGWDeInitialize();
  m_bScreen = m_bOwnsLayer = m_bOpenGL = false;
  m_bHasMode = false;
  m_Mode = {0, 0, 0, 0, false};
  m_bInitialized = false;
}

int OstDisplay_cl::DefineViewport(int width, int height, int viewWidth, int viewHeight, int x,
                                  int y) {
  (void)viewWidth;
  (void)viewHeight;
  (void)x;
  (void)y;
  if (width < 1 || height < 1) return -1;
  const OstVideoMode_t m = Ostra::Video.GetMode();
  Ostra::Video.RecordMode(width, height, m.colorBits, m.depthBits, m.fullScreen);
  return 0;
}
