/*
 * Creates, tracks and destroys windows, each a Window object around an SDL window. g_windows lists
 * the living ones, and the public calls that take a window look it up there first, so a stale
 * pointer brings no action or an empty answer. Messages pass through SendWindowMessage to the
 * window's handler or, without one, to DefaultWindowHandler, where a close message leads to
 * DestroyWindow. A window has two sizes: the picture size the program asked for, and the size of
 * the SDL window, which is fitted to the desktop. The globals are used without a lock.
 */
#include "platform/Window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Events.h"

#include "video/SdlVideo.h"
#include "video/WindowImpl.h"

namespace platform {
namespace {

// Every window that exists, so that stale pointers (a window destroyed from
// inside its own handler) are recognised instead of used.
std::vector<Window*> g_windows;
// Written when CreateWindow fails and not cleared by a later success, so it is meaningful only
// right after a null result.
std::string g_lastError;
detail::WindowGoneHook g_windowGone = nullptr;

}  // namespace

void detail::ApplyGlAttributes(const PixelFormatRequest& r) {
  // SDL keeps these attributes between calls, so a reset stops an earlier request from leaking
  // into this one.
  SDL_GL_ResetAttributes();
  // Depths 1 to 16 ask for 5, 6 and 5 bits; zero, negative and larger depths ask for 8 bits a
  // channel.
  const bool sixteen = r.colorBits > 0 && r.colorBits <= 16;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, sixteen ? 5 : 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, sixteen ? 6 : 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, sixteen ? 5 : 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, std::max(r.depthBits, 0));
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, std::max(r.stencilBits, 0));
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, r.doubleBuffer ? 1 : 0);
}

namespace {

// The formats to try for a request, best first. The desktop picks among its
// formats by minimum sizes, so only when nothing has the asked-for buffers do
// we settle for less: fewer stencil bits first, then fewer depth bits, then
// the other kind of buffering, and last the other colour depth (a window has
// the desktop's, whatever was asked).
std::vector<PixelFormatRequest> Candidates(const PixelFormatRequest& r) {
  // The asked depth leads and only smaller ones follow: 24 gives 24, 16, 0, and 16 gives 16, 0.
  std::vector<int> depths{std::max(r.depthBits, 0)};
  for (int d : {24, 16, 0}) {
    if (d < depths.front()) depths.push_back(d);
  }
  std::vector<int> stencils{std::max(r.stencilBits, 0)};
  // A request for 8 bits gives 8, 0; a request for none gives a single 0, so no candidate is
  // listed twice.
  if (stencils.front() > 8) stencils.push_back(8);
  if (stencils.front() > 0) stencils.push_back(0);
  const int otherColour = r.colorBits > 0 && r.colorBits <= 16 ? 32 : 16;
  std::vector<PixelFormatRequest> out;
  // The nesting decides what gives way first, as the innermost loop changes fastest. Colour 32,
  // depth 24, stencil 8 and double buffering give 2 x 2 x 3 x 2 = 24 candidates, starting with
  // depth/stencil 24/8, 24/0, 16/8.
  for (int colour : {r.colorBits, otherColour}) {
    for (bool db : {r.doubleBuffer, !r.doubleBuffer}) {
      for (int d : depths) {
        for (int s : stencils) {
          PixelFormatRequest c = r;
          c.colorBits = colour;
          c.depthBits = d;
          c.stencilBits = s;
          c.doubleBuffer = db;
          out.push_back(c);
        }
      }
    }
  }
  return out;
}

// Creates an SDL window whose GL surface meets the request as closely as the
// desktop allows; *chosen receives the request that worked.
SDL_Window* CreateSdlWindow(const char* title, int x, int y, int w, int h, Uint32 flags,
                            const PixelFormatRequest& request, PixelFormatRequest* chosen) {
  // A nonzero visual gets the first try; with zero, or when creation fails, the candidate list
  // below takes over.
  if (const unsigned long visual = detail::ChooseX11Visual(request)) {
    char id[32];
    SDL_snprintf(id, sizeof(id), "0x%lx", visual);
    detail::ApplyGlAttributes(request);
    // The hint holds for the whole process, so it is set just around this one creation; left in
    // place it would steer later windows too.
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, id);
    SDL_Window* sdl = SDL_CreateWindow(title, x, y, w, h, flags | SDL_WINDOW_OPENGL);
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, "");
    if (sdl) {
      *chosen = request;
      return sdl;
    }
  }
  for (const PixelFormatRequest& c : Candidates(request)) {
    detail::ApplyGlAttributes(c);
    SDL_Window* sdl = SDL_CreateWindow(title, x, y, w, h, flags | SDL_WINDOW_OPENGL);
    if (sdl) {
      *chosen = c;
      return sdl;
    }
  }
  return nullptr;
}

int SdlPos(int p) {
  return p == kWindowPosDefault ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : p;
}

}  // namespace

namespace detail {

// A window under destruction is passed over, so an event that still carries its id finds no owner.
Window* FindWindowBySdlId(uint32_t id) {
  for (Window* w : g_windows) {
    if (w->sdlId == id && !w->destroying) return w;
  }
  return nullptr;
}

// Replaces the SDL window inside w, so Window pointers held elsewhere stay valid while window->sdl
// and sdlId change. The new window is made before the old one is destroyed, and a failure
// therefore leaves w as it was. SetPixelFormat calls this only while w has no GL context, since a
// context is tied to the surface it was made for.
bool RecreateSdlWindow(Window* w, const PixelFormatRequest& request) {
  const Uint32 oldFlags = SDL_GetWindowFlags(w->sdl);
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(w->sdl, &x, &y);
  SDL_GetWindowSize(w->sdl, &width, &height);
  // Full screen is left out here because it is restored separately once the new window exists.
  const Uint32 keep = oldFlags & (SDL_WINDOW_SHOWN | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  PixelFormatRequest chosen;
  SDL_Window* sdl =
      CreateSdlWindow(SDL_GetWindowTitle(w->sdl), x, y, width, height, keep, request, &chosen);
  if (!sdl) return false;
  if (oldFlags & SDL_WINDOW_FULLSCREEN) {
    SDL_DisplayMode mode;
    // The display mode goes in before full screen is entered, because a real mode switch uses it.
    if (SDL_GetWindowDisplayMode(w->sdl, &mode) == 0) SDL_SetWindowDisplayMode(sdl, &mode);
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so the mask keeps
    // whichever of the two kinds the old window had.
    SDL_SetWindowFullscreen(sdl, oldFlags & SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  SDL_DestroyWindow(w->sdl);
  w->sdl = sdl;
  w->sdlId = SDL_GetWindowID(sdl);
  w->requested = request;
  w->chosen = chosen;
  return true;
}

}  // namespace detail

Window* CreateWindow(const WindowDesc& desc) {
  if (!detail::EnsureSdlVideo()) {
    g_lastError = SDL_GetError();
    return nullptr;
  }
  // Zero and negative sides become 1. Sides above the limit are refused here, whereas
  // SetPictureSize clamps them.
  const int width = std::max(desc.width, 1);
  const int height = std::max(desc.height, 1);
  if (width > kMaxPictureSide || height > kMaxPictureSide) {
    g_lastError = "a window of " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels is larger than a window can be (" + std::to_string(kMaxPictureSide) +
                  " pixels a side)";
    return nullptr;
  }
  Uint32 flags = desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (desc.frame == WindowFrame::None) flags |= SDL_WINDOW_BORDERLESS;
  const PixelFormatRequest request = desc.pixelFormat ? *desc.pixelFormat : PixelFormatRequest{};
  PixelFormatRequest chosen;
  const std::string className = desc.className ? desc.className : "";
  int fitWidth = 0, fitHeight = 0;
  // Only the SDL window takes the fitted size; pictureWidth and pictureHeight below keep the asked
  // one, and the picture is scaled between them.
  detail::FitToDesktop(width, height, &fitWidth, &fitHeight);
  SDL_Window* sdl = CreateSdlWindow(desc.title ? desc.title : "", SdlPos(desc.x), SdlPos(desc.y),
                                    fitWidth, fitHeight, flags, request, &chosen);
  if (sdl && !className.empty()) detail::SetX11ClassName(sdl, className.c_str());
  if (!sdl) {
    g_lastError = SDL_GetError();
    return nullptr;
  }
  Window* w = new Window;
  w->sdl = sdl;
  w->sdlId = SDL_GetWindowID(sdl);
  w->handler = desc.handler;
  w->userData = desc.userData;
  w->frame = desc.frame;
  // requested lets SetPixelFormat recognise a repeated request; chosen is the one that worked, and
  // CreateGLContext applies it again so that the context matches the window.
  w->requested = request;
  w->chosen = chosen;
  w->className = className;
  w->pictureWidth = width;
  w->pictureHeight = height;
  // From here on IsWindowAlive accepts the pointer.
  g_windows.push_back(w);
  return w;
}

// The pointer holds until the next CreateWindow failure rewrites the string.
const char* LastWindowError() {
  return g_lastError.c_str();
}

void detail::SetWindowGoneHook(WindowGoneHook hook) {
  g_windowGone = hook;
}

bool IsWindowAlive(const Window* window) {
  // Compares addresses without following the pointer, so a deleted window may be asked about. A
  // new window at a re-used address counts as alive, which is why GLContext also compares sdlId.
  return window && std::find(g_windows.begin(), g_windows.end(), window) != g_windows.end();
}

void DestroyWindow(Window* window) {
  if (!IsWindowAlive(window) || window->destroying) return;
  // Set before the handler runs, so a handler that calls DestroyWindow again returns at the test
  // above instead of recursing.
  window->destroying = true;
  // The handler still sees a working window while it tidies up.
  SendWindowMessage(window, kMessageDestroy, 0, 0);
  SDL_DestroyWindow(window->sdl);
  // The hook runs while the Window can still be read and IsWindowAlive is still true, but its SDL
  // window is gone, so the hook must not use window->sdl.
  if (g_windowGone) g_windowGone(window);
  // Looked up afresh, because the handler may have created or destroyed other windows and so moved
  // the entries.
  g_windows.erase(std::find(g_windows.begin(), g_windows.end(), window));
  delete window;
}

uint32_t GetWindowId(const Window* window) {
  return IsWindowAlive(window) ? window->sdlId : 0;
}

// The pointer belongs to the window and ends with it.
const char* GetWindowClassName(const Window* window) {
  return IsWindowAlive(window) ? window->className.c_str() : "";
}

void SetWindowHandler(Window* window, WindowHandler handler, void* userData) {
  if (!IsWindowAlive(window)) return;
  window->handler = handler;
  window->userData = userData;
}

intptr_t SendWindowMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!IsWindowAlive(window)) return 0;
  // The handler may destroy the window, so nothing here touches it after the call.
  if (window->handler) return window->handler(window, message, wParam, lParam, window->userData);
  return DefaultWindowHandler(window, message, wParam, lParam);
}

// Returns 0 in each case. The low four bits of a system command are masked off before it is
// compared.
intptr_t DefaultWindowHandler(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  constexpr uintptr_t kKeyF4 = 0x73;
  // Bit 29 of lParam is set while Alt is held, as in Win32 key messages.
  constexpr intptr_t kAltHeld = intptr_t{1} << 29;
  if (!IsWindowAlive(window)) return 0;
  if (message == kMessageSysKeyDown && wParam == kKeyF4 && (lParam & kAltHeld) != 0) {
    // As on the desktops the game's input tables come from: Alt+F4 asks the
    // window to close, and its handler decides.
    SendWindowMessage(window, kMessageClose, 0, 0);
  } else if (message == kMessageClose) {
    // With no handler to object, closing means destroying: window is invalid once this returns.
    DestroyWindow(window);
  } else if (message == kMessageSysCommand && (wParam & 0xFFF0) == kSysCommandMaximize) {
    // A full-screen window already covers the display; maximizing it would
    // only make the desktop re-arrange it.
    if (!IsFullScreen(window)) SDL_MaximizeWindow(window->sdl);
  }
  return 0;
}

void ShowWindow(Window* window) {
  if (IsWindowAlive(window)) SDL_ShowWindow(window->sdl);
}

void RaiseWindow(Window* window) {
  if (IsWindowAlive(window)) SDL_RaiseWindow(window->sdl);
}

void MinimizeWindow(Window* window) {
  if (IsWindowAlive(window)) SDL_MinimizeWindow(window->sdl);
}

void SetWindowTitle(Window* window, const char* title) {
  if (IsWindowAlive(window)) SDL_SetWindowTitle(window->sdl, title ? title : "");
}

const char* GetWindowTitle(const Window* window) {
  return IsWindowAlive(window) ? SDL_GetWindowTitle(window->sdl) : "";
}

void SetWindowFrame(Window* window, WindowFrame frame) {
  if (!IsWindowAlive(window)) return;
  window->frame = frame;
  SDL_SetWindowBordered(window->sdl, frame == WindowFrame::None ? SDL_FALSE : SDL_TRUE);
}

WindowFrame GetWindowFrame(const Window* window) {
  return IsWindowAlive(window) ? window->frame : WindowFrame::None;
}

namespace detail {

// w must be alive; the callers check that. The picture size is stored first, because both the
// fitted window size and the scaling follow from it.
void SetPictureSize(Window* w, int width, int height) {
  w->pictureWidth = std::clamp(width, 1, kMaxPictureSide);
  w->pictureHeight = std::clamp(height, 1, kMaxPictureSide);
  // A full-screen window keeps covering the display; the picture is scaled
  // into it.
  if (!(SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_FULLSCREEN)) {
    int fitWidth = 0, fitHeight = 0;
    FitToDesktop(w->pictureWidth, w->pictureHeight, &fitWidth, &fitHeight);
    SDL_SetWindowSize(w->sdl, fitWidth, fitHeight);
  }
  // Needed in full screen too: a new picture size changes the scaling even when the window keeps
  // its size.
  UpdateScaledFrame(w);
}

}  // namespace detail

void MoveWindow(Window* window, int x, int y, int width, int height) {
  if (!IsWindowAlive(window)) return;
  detail::SetPictureSize(window, width, height);
  SDL_SetWindowPosition(window->sdl, x, y);
}

void ResizeWindow(Window* window, int width, int height) {
  if (IsWindowAlive(window)) detail::SetPictureSize(window, width, height);
}

bool GetWindowClientSize(const Window* window, int* width, int* height) {
  if (!IsWindowAlive(window)) return false;
  // Reports the picture's size, not the SDL window's, so a program that asked for more than the
  // desktop holds still sees the size it asked for.
  if (width) *width = window->pictureWidth;
  if (height) *height = window->pictureHeight;
  return true;
}

bool GetWindowPictureRect(const Window* window, int* x, int* y, int* width, int* height) {
  if (!IsWindowAlive(window)) return false;
  // Unlike the client size, this tells where the picture lies; a null output pointer skips that
  // value.
  const detail::PictureRect r = detail::PictureRectOf(window);
  if (x) *x = r.x;
  if (y) *y = r.y;
  if (width) *width = r.width;
  if (height) *height = r.height;
  return true;
}

void SetWindowKeyboardGrab(Window* window, bool grabbed) {
  if (IsWindowAlive(window)) SDL_SetWindowKeyboardGrab(window->sdl, grabbed ? SDL_TRUE : SDL_FALSE);
}

}  // namespace platform
