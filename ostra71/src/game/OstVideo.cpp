#include "ostra71/game/OstVideo.h"

#include "render/gl/OstGL.h"

#include <cstring>

#include "game/OstraCoreAccess.h"
#include "game/OstraState.h"
#include "ostbase71/graphics/window/OGW.h"
#include "platform/Display.h"
#include "platform/GLContext.h"
#include "platform/Window.h"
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
  m_bNoVideo = false;
  if (!HeadlessOnly()) {
    // The program may have started the window layer itself; then it also
    // stops it.
    const long started = OGWInitialize(title, appName, nullptr);
    if (started != 0 && started != OGWERR_INITIALIZED) {
      m_bNoVideo = true;
      return -1;
    }
    m_bOwnsLayer = started == 0;
    if (!platform::LoadGLLibrary()) {
      if (m_bOwnsLayer) OGWDeInitialize();
      m_bOwnsLayer = false;
      m_bNoVideo = true;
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
  // Init found no video (no display, or no OpenGL): the program runs
  // without it, and no mode can be set.
  if (m_bNoVideo) return static_cast<int>(window ? VERR_NOGLCONTEXT : VERR_NOWINDOW);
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
  if (result != 0 && result != VERR_WRONGMODE) {
    // A failed change keeps the mode that was running: the window layer
    // refuses a display mode it cannot set before it changes the screen,
    // and keeps the context of a window it has. A failed first mode gives
    // back whatever the layer made of it, so the engine stays headless on a
    // clean slate and a later SetMode starts afresh.
    if (!m_bScreen) OGWSetScreen(nullptr, nullptr);
    return ModeError(result);
  }
  // The OpenGL back end starts on the new size; a refusal puts back what
  // was recorded before.
  const bool hadMode = m_bHasMode;
  const OstVideoMode_t before = m_Mode;
  const int beforeWidth = Ostra::Renderer.GetScreenWidth();
  const int beforeHeight = Ostra::Renderer.GetScreenHeight();
  m_bScreen = true;
  RecordMode(width, height, colorBits, depthBits, fullScreen != 0);
  if (!OstraUseGLBackend()) {
    // The context cannot serve: the screen goes back and the program runs
    // without video.
    OGWSetScreen(nullptr, nullptr);
    m_bScreen = false;
    m_bHasMode = hadMode;
    m_Mode = before;
    Ostra::Renderer.SetScreenSize(beforeWidth, beforeHeight);
    return static_cast<int>(VERR_NOGLCONTEXT);
  }
  OnScreenSet(window);
  return static_cast<int>(result);
}

void OstVideo_cl::UpdateScreen() {
  OstraState_t& state = OstraGetState();
  if (state.backend && m_bDrawing) state.backend->Present();
  Ostra::Timer.Update();
  Ostra::Profiling.EndFrame();
  OstraCoreAccess::SetFrameTriangles(Ostra::Profiling, state.frameTriangles);
  state.frameTriangles = 0;
  state.hookDone = false;
}

OstGLScreenInfo_t OstVideo_cl::GetGLScreenInfo() const {
  // The strings of the engine's context while it draws through it; a mode
  // set before Ostra::Init already has the context the back end will take.
  const OstraState_t& state = OstraGetState();
  if (m_bScreen && (!state.initialized || OstIsGLBackend(state.backend.get())))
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
  m_bScreen = m_bOwnsLayer = m_bOpenGL = m_bNoVideo = false;
  m_bHasMode = false;
  m_Mode = {0, 0, 0, 0, false};
  // Without a mode the renderer's screen is the default one again.
  Ostra::Renderer.SetScreenSize(800, 600);
  m_bInitialized = false;
}

int OstVideo_cl::ChangeSize(int width, int height) {
  if (!m_bScreen) {
    RecordMode(width, height, m_Mode.colorBits, m_Mode.depthBits, m_Mode.fullScreen);
    return 0;
  }
  // OGWSetSize has resized the window; the engine takes the size the
  // window has, so that its projection and read-back match the pixels,
  // and says so when that is not the size asked for.
  platform::Window* window = OGWGetWindow();
  int w = 0, h = 0;
  if (!platform::GetWindowClientSize(window, &w, &h)) return static_cast<int>(VERR_NOWINDOW);
  if (w < 1 || h < 1) return -1;
  RecordMode(w, h, m_Mode.colorBits, m_Mode.depthBits, platform::IsFullScreen(window));
  // For the program's own drawing before the next render, which sets the
  // viewport again from the renderer's size.
  glViewport(0, 0, w, h);
  return w == width && h == height ? 0 : static_cast<int>(VERR_WRONGMODE);
}

int OstDisplay_cl::DefineViewport(int width, int height, int viewWidth, int viewHeight, int x,
                                  int y) {
  (void)viewWidth;
  (void)viewHeight;
  (void)x;
  (void)y;
  if (width < 1 || height < 1) return -1;
  return Ostra::Video.ChangeSize(width, height);
}
