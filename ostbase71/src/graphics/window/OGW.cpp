// Start-up, screen modes, full screen and the OpenGL context of the window
// layer.
#include "ostbase71/graphics/window/OGW.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/window/OGWState.h"
#include "platform/Display.h"
#include "platform/GLContext.h"

namespace {

platform::PixelFormatRequest RequestOf(const OGWMode_t& mode) {
  platform::PixelFormatRequest r;
  r.colorBits = mode.colorBits;
  r.depthBits = mode.depthBits;
  r.stencilBits = mode.stencilBits;
  r.doubleBuffer = mode.doubleBuffer != 0;
  return r;
}

void SetScreenSize(int width, int height, int bits) {
  OGWLayerState& s = OGWState();
  s.screenWidth = width;
  s.screenHeight = height;
  s.screenBits = bits;
  s.centreX = width / 2;
  s.centreY = height / 2;
}

bool SameSize(const platform::DisplayMode& m, int width, int height) {
  return m.width == width && m.height == height;
}

// Switches the layer's window to full screen in the listed display mode
// that fits. Depth is a wish: a window has the desktop's depth, so modes of
// the asked size and depth come first and, where the display has none at
// that depth, those of the size at any depth. Refresh -1 takes the last of
// the first run of such modes (the highest rate); a given rate must be
// listed; 0 takes the first such mode at any rate. A size the display does
// not list at all (with refresh 0 or -1) is asked for as it is: the window
// then covers the desktop and the picture is scaled into it.
long SwitchDisplayMode(int width, int height, int bits, int refreshRate) {
  if (width <= 0 || height <= 0 || bits <= 0) {
    OGWRestoreScreen();
    return 0;
  }
  const std::vector<platform::DisplayMode> modes = platform::ListDisplayModes();
  bool depthListed = false;
  for (const platform::DisplayMode& m : modes) {
    depthListed |= SameSize(m, width, height) && m.bitsPerPixel == bits;
  }
  auto fits = [&](const platform::DisplayMode& m) {
    return SameSize(m, width, height) && (!depthListed || m.bitsPerPixel == bits);
  };
  platform::DisplayMode pick{width, height, bits, 0};
  bool found = false;
  if (refreshRate == -1) {
    for (size_t i = 0; i < modes.size() && !found; ++i) {
      if (!fits(modes[i])) continue;
      while (i + 1 < modes.size() && fits(modes[i + 1])) ++i;
      pick = modes[i];
      found = true;
    }
  } else {
    for (const platform::DisplayMode& m : modes) {
      if (fits(m) && (refreshRate == 0 || m.refreshHz == refreshRate)) {
        pick = m;
        found = true;
        break;
      }
    }
    if (refreshRate == 0) pick.refreshHz = 0;
  }
  if (!found && refreshRate > 0) return VERR_NOSCREENMODE;
  platform::Window* w = OGWState().window;
  if (platform::EnterFullScreen(w, pick)) return 0;
  // Once more with size and depth alone.
  pick.refreshHz = 0;
  return platform::EnterFullScreen(w, pick) ? 0 : VERR_NOSCREENMODE;
}

// Reads the pixel format of the current context back into the mode.
// VERR_WRONGMODE when acceleration, depth, stencil or buffering are not what
// was asked for.
long ReadBackPixelFormat(OGWMode_t* mode) {
  OGWLayerState& s = OGWState();
  platform::PixelFormat f;
  if (!platform::DescribePixelFormat(s.window, &f)) return OGWERR_NOPIXELFORMAT;
  long result = 0;
  mode->redBits = f.redBits;
  mode->redShift = f.redShift;
  mode->greenBits = f.greenBits;
  mode->greenShift = f.greenShift;
  mode->blueBits = f.blueBits;
  mode->blueShift = f.blueShift;
  if (mode->accelerated && !f.accelerated) result = VERR_WRONGMODE;
  mode->accelerated = f.accelerated ? 1 : 0;
  if (f.depthBits != mode->depthBits) result = VERR_WRONGMODE;
  mode->depthBits = f.depthBits;
  if (mode->stencilBits > 0 && f.stencilBits == 0) result = VERR_WRONGMODE;
  mode->stencilBits = f.stencilBits;
  if ((mode->doubleBuffer != 0) != f.doubleBuffer) result = VERR_WRONGMODE;
  mode->doubleBuffer = f.doubleBuffer ? 1 : 0;
  s.doubleBuffer = f.doubleBuffer;
  return result;
}

platform::Window* CreateLayerWindow(const OGWMode_t& mode, platform::WindowFrame frame, int x,
                                    int y) {
  OGWLayerState& s = OGWState();
  const platform::PixelFormatRequest request = RequestOf(mode);
  platform::WindowDesc desc;
  desc.title = s.title.c_str();
  desc.x = x;
  desc.y = y;
  desc.width = mode.width;
  desc.height = mode.height;
  desc.frame = frame;
  desc.visible = true;
  desc.handler = OGWWindowProc;
  desc.pixelFormat = &request;
  return platform::CreateWindow(desc);
}

void DeleteContext() {
  OGWLayerState& s = OGWState();
  if (!s.glContext) return;
  platform::DeleteGLContext(s.glContext);
  s.glContext = nullptr;
}

}  // namespace

OGWLayerState& OGWState() {
  static OGWLayerState state;
  return state;
}

void OGWStoreApplicationName(const char* name) {
  OGWLayerState& s = OGWState();
  std::memset(s.applicationName, 0, sizeof(s.applicationName));
  if (!name) return;
  std::strncpy(s.applicationName, name, sizeof(s.applicationName) - 1);
  for (char* c = s.applicationName; *c; ++c) {
    if (*c == ' ') *c = '_';
  }
}

long OGWInitialize(const char* title, const char* applicationName, OGWCallback_t callback) {
  OGWLayerState& s = OGWState();
  if (s.initialised) return OGWERR_INITIALIZED;
  if (s.hooks.startInput) s.hooks.startInput();
  OGWSetTimer(0);
  OGWGetCurrentScreen();
  OGWStoreApplicationName(applicationName && *applicationName ? applicationName : title);
  // The title is copied: the caller's buffer need not outlive the layer.
  s.title = title ? title : "";
  s.callback = callback;
  // Without a display there is no library to load; creating a window will
  // then report it.
  s.glLibraryLoaded = platform::LoadGLLibrary();
  s.initialised = true;
  return 0;
}

void OGWDeInitialize() {
  OGWLayerState& s = OGWState();
  if (s.hooks.releaseInput) s.hooks.releaseInput();
  OGWRestoreScreen();
  if (s.window && s.ownsWindow) platform::DestroyWindow(s.window);
  s.window = nullptr;
  s.ownsWindow = false;
  if (s.glLibraryLoaded) platform::UnloadGLLibrary();
  s.glLibraryLoaded = false;
  if (s.hooks.releaseLog) s.hooks.releaseLog();
  s.initialised = false;
}

long OGWSetScreen(OGWMode_t* mode, platform::Window* window) {
  OGWLayerState& s = OGWState();
  if (!mode) {
    OGWRestoreScreen();
    return VERR_NOSCREENMODE;
  }
  if (!window) mode->ownWindow = 0;
  // Direct3D is not available on this platform; refuse before anything
  // changes.
  if (!mode->openGL || (mode->fullScreen && mode->direct3DMode)) return OGWERR_NOD3D;
  const platform::PixelFormatRequest request = RequestOf(*mode);

  // Re-setting the window the layer already has keeps its context.
  bool reset = false;
  if (mode->ownWindow) {
    if (!platform::IsWindowAlive(window)) return VERR_NOWINDOW;
    if (window == s.window) {
      reset = true;
    } else {
      s.window = window;
      s.ownsWindow = false;
      int w = 0, h = 0;
      platform::GetWindowClientSize(window, &w, &h);
      SetScreenSize(w, h, mode->colorBits);
    }
    // Give an adopted window its format now, before it goes full screen:
    // re-making a full-screen window would flicker.
    if (!platform::SetPixelFormat(s.window, request)) return OGWERR_NOPIXELFORMAT;
  }

  bool refreshDropped = false;
  if (mode->fullScreen) {
    // No display shows a picture this large, scaled or not; refused before
    // the window goes.
    if (mode->width > platform::kMaxPictureSide || mode->height > platform::kMaxPictureSide) {
      return VERR_NOSCREENMODE;
    }
    if (!mode->ownWindow) {
      // The layer's own window is destroyed (its WM_DESTROY posts WM_QUIT
      // unless OGWDontQuit is set); a window the layer only adopted belongs
      // to its creator and is just let go.
      if (s.window && s.ownsWindow) platform::DestroyWindow(s.window);
      s.window = CreateLayerWindow(*mode, platform::WindowFrame::None, 0, 0);
      s.ownsWindow = s.window != nullptr;
      if (!s.window) return VERR_NOWINDOW;
    }
    long r = SwitchDisplayMode(mode->width, mode->height, mode->colorBits, mode->refreshRate);
    if (r == VERR_NOSCREENMODE && mode->refreshRate != 0) {
      refreshDropped = true;
      mode->refreshRate = 0;
      r = SwitchDisplayMode(mode->width, mode->height, mode->colorBits, 0);
    }
    if (r != 0) return r;
    SetScreenSize(mode->width, mode->height, mode->colorBits);
    if (mode->ownWindow) {
      platform::SetWindowFrame(s.window, platform::WindowFrame::None);
      platform::MoveWindow(s.window, 0, 0, s.screenWidth, s.screenHeight);
    }
  } else {
    SetScreenSize(mode->width, mode->height, mode->colorBits);
    // Window sizes here are client sizes, so no border needs adding.
    if (mode->ownWindow) {
      if (platform::IsFullScreen(s.window)) platform::LeaveFullScreen(s.window);
      if (mode->moveWindow) {
        platform::MoveWindow(s.window, 0, 0, mode->width, mode->height);
      } else {
        platform::ResizeWindow(s.window, mode->width, mode->height);
      }
    } else if (s.window && s.ownsWindow) {
      // The layer's window is reused rather than a second one opened beside
      // it (which would also leave the first one's context behind).
      platform::LeaveFullScreen(s.window);
      platform::SetWindowFrame(s.window, platform::WindowFrame::Border);
      platform::ResizeWindow(s.window, mode->width, mode->height);
      reset = true;
    } else {
      s.window = CreateLayerWindow(*mode, platform::WindowFrame::Border,
                                   platform::kWindowPosDefault, platform::kWindowPosDefault);
      s.ownsWindow = s.window != nullptr;
      if (!s.window) return VERR_NOWINDOW;
    }
  }
  if (s.glContext) {
    platform::MakeGLContextCurrent(s.window, s.glContext);
    platform::SetGLViewport(0, 0, s.screenWidth, s.screenHeight);
  }

  platform::ShowWindow(s.window);
  platform::RaiseWindow(s.window);
  if (mode->fullScreen) platform::SendWindowMessage(s.window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  // A handler may have destroyed the window meanwhile.
  if (!platform::IsWindowAlive(s.window)) return VERR_NOWINDOW;

  if (!platform::SetPixelFormat(s.window, request)) return OGWERR_NOPIXELFORMAT;
  // A context is made for a new window, and for a re-set window that lost
  // its context to OGWRestoreScreen (it would otherwise be left without).
  if (!reset || !s.glContext) {
    DeleteContext();
    s.glContext = platform::CreateGLContext(s.window);
    if (!s.glContext) return VERR_NOGLCONTEXT;
  }
  if (!platform::MakeGLContextCurrent(s.window, s.glContext)) return VERR_NOGLCONTEXT;
  platform::SetGLViewport(0, 0, s.screenWidth, s.screenHeight);
  const long result = ReadBackPixelFormat(mode);

  platform::SetWindowKeyboardGrab(s.window, mode->exclusive != 0);
  if (mode != &s.current) s.current = *mode;
  if (refreshDropped && result == 0) return VERR_WRONGMODE;
  return result;
}

long OGWSetSize(long width, long height, long fullScreen, long refreshRate) {
  OGWLayerState& s = OGWState();
  if (!platform::IsWindowAlive(s.window)) return VERR_NOWINDOW;
  if (!s.current.openGL || (s.current.fullScreen && s.current.direct3DMode)) return VERR_ERROR;
  s.current.width = static_cast<int32_t>(width);
  s.current.height = static_cast<int32_t>(height);
  s.current.refreshRate = static_cast<int32_t>(refreshRate);
  s.current.ownWindow = 1;
  if (fullScreen) {
    platform::SetWindowFrame(s.window, platform::WindowFrame::None);
    s.current.fullScreen = 1;
    s.current.moveWindow = 1;
  } else {
    s.current.fullScreen = 0;
    s.current.moveWindow = 0;
    platform::LeaveFullScreen(s.window);
    if (platform::GetWindowFrame(s.window) == platform::WindowFrame::None) {
      platform::SetWindowFrame(s.window, platform::WindowFrame::Caption);
    }
  }
  long r = OGWSetScreen(&s.current, s.window);
  if (r == VERR_NOSCREENMODE) {
    s.current.width = 640;
    s.current.height = 480;
    r = OGWSetScreen(&s.current, s.window);
    return r == 0 || r == VERR_WRONGMODE ? VERR_WRONGMODE : VERR_NOSCREENMODE;
  }
  // A mode set not quite as asked still counts as set; real failures are
  // passed on rather than reported as success.
  if (r != 0 && r != VERR_WRONGMODE) return r;
  return 0;
}

long OGWSetSize(long width, long height, long fullScreen) {
  return OGWSetSize(width, height, fullScreen, 0);
}

void OGWRestoreScreen() {
  OGWLayerState& s = OGWState();
  if (s.current.exclusive) platform::SetWindowKeyboardGrab(s.window, false);
  // Leaving full screen gives the display back the desktop mode it had.
  if (s.window) platform::LeaveFullScreen(s.window);
  DeleteContext();
}

void OGWGetCurrentScreen() {
  OGWLayerState& s = OGWState();
  platform::DisplayMode mode;
  if (platform::GetDesktopDisplayMode(&mode)) s.startupMode = mode;
}

void OGWUpdateScreen() {
  OGWLayerState& s = OGWState();
  if (s.glContext && s.doubleBuffer) platform::SwapGLBuffers(s.window);
}

long OGWQueryScreenModes(OGWModeList_t* list) {
  if (!list) return 0;
  list->count = 0;
  list->modes = nullptr;
  const std::vector<platform::DisplayMode> modes = platform::ListDisplayModes();
  const size_t n = std::min<size_t>(modes.size(), 1024);
  if (n == 0) return 0;
  auto* records = static_cast<OGWMode_t*>(std::calloc(n, sizeof(OGWMode_t)));
  if (!records) return OGWERR_NOMEMORY;
  for (size_t i = 0; i < n; ++i) {
    records[i].width = modes[i].width;
    records[i].height = modes[i].height;
    records[i].colorBits = modes[i].bitsPerPixel;
    records[i].refreshRate = modes[i].refreshHz;
    records[i].openGL = 1;
  }
  list->count = static_cast<int32_t>(n);
  list->modes = records;
  return 0;
}

platform::Window* OGWGetWindow() {
  return OGWState().window;
}

void* OGWGetInstance() {
  OGWLayerState& s = OGWState();
  // The program's own handle, looked up once.
  if (!s.instance) s.instance = dlopen(nullptr, RTLD_LAZY);
  return s.instance;
}

void* OGWGetProcAddress(const char* name) {
  return platform::GetGLProcAddress(name);
}

void OGWDontQuit(long value) {
  OGWState().dontQuit = value;
}
