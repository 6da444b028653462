// Choosing the X11 visual of a GL window ourselves.
//
// SDL asks GLX for a visual by minimum sizes, and GLX then prefers the
// largest buffers it has: a request for 24 depth bits gets 32 where the
// server offers them. Callers that ask for a format want the closest one
// (and report any difference), so on X11 the visual is picked here and handed
// to SDL.
#include "video/WindowImpl.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

// Last: X11 defines macros (None, Bool, ...) that clash with our names.
#include <SDL_syswm.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace platform::detail {
namespace {

// Our own connection, for queries only; visual ids are the server's, the
// same on every connection.
Display* QueryDisplay() {
  static Display* display = [] {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0 ? XOpenDisplay(nullptr) : nullptr;
  }();
  return display;
}

int Config(Display* d, XVisualInfo* v, int attribute) {
  int value = 0;
  return glXGetConfig(d, v, attribute, &value) == 0 ? value : 0;
}

// How far a size is from the one asked for: exact is best, more is better
// than less.
int Distance(int have, int want) {
  if (have == want) return 0;
  return have > want ? 1 + (have - want) : 1000 + (want - have);
}

}  // namespace

unsigned long ChooseX11Visual(const PixelFormatRequest& r) {
  Display* d = QueryDisplay();
  if (!d) return 0;
  const int screen = DefaultScreen(d);
  XVisualInfo templ{};
  templ.screen = screen;
  int count = 0;
  XVisualInfo* visuals = XGetVisualInfo(d, VisualScreenMask, &templ, &count);
  if (!visuals) return 0;
  const bool sixteen = r.colorBits > 0 && r.colorBits <= 16;
  const int want[3] = {sixteen ? 5 : 8, sixteen ? 6 : 8, sixteen ? 5 : 8};
  unsigned long best = 0;
  std::array<int, 10> bestScore{};
  for (int i = 0; i < count; ++i) {
    XVisualInfo* v = &visuals[i];
    if (v->c_class != TrueColor || !Config(d, v, GLX_USE_GL) || !Config(d, v, GLX_RGBA)) continue;
    const int red = Config(d, v, GLX_RED_SIZE);
    const int green = Config(d, v, GLX_GREEN_SIZE);
    const int blue = Config(d, v, GLX_BLUE_SIZE);
    const bool colourShort = red < want[0] || green < want[1] || blue < want[2];
    const int accum = Config(d, v, GLX_ACCUM_RED_SIZE) + Config(d, v, GLX_ACCUM_GREEN_SIZE) +
                      Config(d, v, GLX_ACCUM_BLUE_SIZE) + Config(d, v, GLX_ACCUM_ALPHA_SIZE);
    // Lower is better, compared in this order.
    const std::array<int, 10> score = {
        (Config(d, v, GLX_DOUBLEBUFFER) != 0) != r.doubleBuffer,
        v->depth != DefaultDepth(d, screen),  // not a translucent (ARGB) visual
        colourShort,
        Distance(Config(d, v, GLX_DEPTH_SIZE), std::max(r.depthBits, 0)),
        Distance(Config(d, v, GLX_STENCIL_SIZE), std::max(r.stencilBits, 0)),
        Config(d, v, GLX_VISUAL_CAVEAT_EXT) == GLX_SLOW_VISUAL_EXT,
        Config(d, v, GLX_SAMPLES),
        Config(d, v, GLX_STEREO),
        accum,
        red + green + blue - want[0] - want[1] - want[2],
    };
    if (best == 0 || score < bestScore) {
      best = v->visualid;
      bestScore = score;
    }
  }
  XFree(visuals);
  return best;
}

std::vector<SDL_Scancode> HeldModifierKeys() {
  std::vector<SDL_Scancode> held;
  Display* d = QueryDisplay();
  if (!d) return held;
  char keys[32] = {};
  XQueryKeymap(d, keys);
  const struct {
    KeySym sym;
    SDL_Scancode sdl;
  } modifiers[] = {{XK_Shift_L, SDL_SCANCODE_LSHIFT},  {XK_Shift_R, SDL_SCANCODE_RSHIFT},
                   {XK_Control_L, SDL_SCANCODE_LCTRL}, {XK_Control_R, SDL_SCANCODE_RCTRL},
                   {XK_Alt_L, SDL_SCANCODE_LALT},      {XK_Alt_R, SDL_SCANCODE_RALT}};
  for (const auto& m : modifiers) {
    const KeyCode code = XKeysymToKeycode(d, m.sym);
    if (code != 0 && (keys[code / 8] & (1 << (code % 8)))) held.push_back(m.sdl);
  }
  return held;
}

void SetX11ClassName(SDL_Window* sdl, const char* className) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XClassHint hint;
  hint.res_name = const_cast<char*>(className);
  hint.res_class = const_cast<char*>(className);
  XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
  XFlush(info.info.x11.display);
}

void CoverDisplayWithoutWindowManager(SDL_Window* sdl) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
  ::Display* d = info.info.x11.display;
  // A running window manager names its check window on the root window.
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    const int got = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW,
                                       &type, &format, &count, &after, &value);
    if (value) XFree(value);
    if (got == Success && count > 0) return;
  }
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl), &bounds) != 0) return;
  XMoveResizeWindow(d, info.info.x11.window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                    static_cast<unsigned>(bounds.h));
  XRaiseWindow(d, info.info.x11.window);
  XSync(d, False);
}

}  // namespace platform::detail
