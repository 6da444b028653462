#include "platform/Display.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "video/SdlVideo.h"
#include "video/WindowImpl.h"

namespace platform {
namespace {

constexpr int kDisplay = 0;  // the primary display

DisplayMode FromSdl(const SDL_DisplayMode& m) {
  return DisplayMode{m.w, m.h, static_cast<int>(SDL_BYTESPERPIXEL(m.format)) * 8, m.refresh_rate};
}

// The ramp last set, kept for displays that cannot take one.
struct GammaState {
  uint16_t ramp[3][256];
  bool anySet = false;
  bool reachedDisplay = false;
  GammaState() {
    for (int i = 0; i < 256; ++i)
      ramp[0][i] = ramp[1][i] = ramp[2][i] = static_cast<uint16_t>(i * 257);
  }
};
GammaState g_gamma;

}  // namespace

std::vector<DisplayMode> ListDisplayModes() {
  std::vector<DisplayMode> modes;
  if (!detail::EnsureSdlVideo()) return modes;
  const int n = SDL_GetNumDisplayModes(kDisplay);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(kDisplay, i, &m) == 0) modes.push_back(FromSdl(m));
  }
  // SDL lists the largest mode first; callers expect the system's usual order.
  std::stable_sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
    return std::tie(a.width, a.height, a.bitsPerPixel, a.refreshHz) <
           std::tie(b.width, b.height, b.bitsPerPixel, b.refreshHz);
  });
  return modes;
}

bool GetDesktopDisplayMode(DisplayMode* mode) {
  SDL_DisplayMode m;
  if (!mode || !detail::EnsureSdlVideo() || SDL_GetDesktopDisplayMode(kDisplay, &m) != 0) {
    return false;
  }
  *mode = FromSdl(m);
  return true;
}

bool EnterFullScreen(Window* window, const DisplayMode& mode) {
  if (!IsWindowAlive(window) || mode.width < 1 || mode.height < 1 || mode.width > kMaxPictureSide ||
      mode.height > kMaxPictureSide) {
    return false;
  }
  DisplayMode desktop;
  if (!GetDesktopDisplayMode(&desktop)) return false;
  // The listed mode of this size: the asked depth where the display has it,
  // else the first of any depth (on X11 every window has the desktop's
  // depth whatever the mode says). A given refresh rate must be listed.
  const SDL_DisplayMode* pick = nullptr;
  SDL_DisplayMode exact, sized;
  bool haveExact = false, haveSized = false, rateListed = mode.refreshHz == 0;
  const int n = SDL_GetNumDisplayModes(kDisplay);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(kDisplay, i, &m) != 0) continue;
    const DisplayMode d = FromSdl(m);
    if (d.width != mode.width || d.height != mode.height) continue;
    if (mode.refreshHz != 0 && d.refreshHz != mode.refreshHz) continue;
    rateListed = true;
    if (!haveExact && d.bitsPerPixel == mode.bitsPerPixel) {
      exact = m;
      haveExact = true;
    }
    if (!haveSized) {
      sized = m;
      haveSized = true;
    }
  }
  const bool desktopSize = mode.width == desktop.width && mode.height == desktop.height;
  if (desktopSize && mode.refreshHz == desktop.refreshHz) rateListed = true;
  if (!rateListed) return false;
  if (haveExact) {
    pick = &exact;
  } else if (haveSized) {
    pick = &sized;
  }

  const int oldWidth = window->pictureWidth;
  const int oldHeight = window->pictureHeight;
  window->pictureWidth = mode.width;
  window->pictureHeight = mode.height;
  // The desktop's own size is simply covered (no mode switch), so that
  // leaving full screen (or another program taking the focus) is instant.
  // Another listed size switches the display; where it cannot, or where the
  // display does not list the size, the window covers the desktop and the
  // picture is scaled into it.
  bool done = false;
  if (!desktopSize && pick) {
    done = SDL_SetWindowDisplayMode(window->sdl, pick) == 0 &&
           SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN) == 0;
    if (!done) SDL_SetWindowFullscreen(window->sdl, 0);
  }
  if (!done) done = SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
  if (!done) {
    window->pictureWidth = oldWidth;
    window->pictureHeight = oldHeight;
    return false;
  }
  detail::CoverDisplayWithoutWindowManager(window->sdl);
  detail::UpdateScaledFrame(window);
  return true;
}

void LeaveFullScreen(Window* window) {
  if (!IsWindowAlive(window)) return;
  const bool wasFullScreen = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window->sdl, 0);
  // The window takes the picture's size again, or fits the desktop.
  if (wasFullScreen) detail::SetPictureSize(window, window->pictureWidth, window->pictureHeight);
}

bool IsFullScreen(const Window* window) {
  return IsWindowAlive(window) && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool GetGammaRamp(Window* window, uint16_t* red, uint16_t* green, uint16_t* blue) {
  if (!red || !green || !blue || !detail::EnsureSdlVideo()) return false;
  if ((!g_gamma.anySet || g_gamma.reachedDisplay) && IsWindowAlive(window) &&
      SDL_GetWindowGammaRamp(window->sdl, red, green, blue) == 0) {
    return true;
  }
  std::memcpy(red, g_gamma.ramp[0], sizeof(g_gamma.ramp[0]));
  std::memcpy(green, g_gamma.ramp[1], sizeof(g_gamma.ramp[1]));
  std::memcpy(blue, g_gamma.ramp[2], sizeof(g_gamma.ramp[2]));
  return true;
}

bool SetGammaRamp(Window* window, const uint16_t* red, const uint16_t* green,
                  const uint16_t* blue) {
  if (!red || !green || !blue || !detail::EnsureSdlVideo()) return false;
  std::memcpy(g_gamma.ramp[0], red, sizeof(g_gamma.ramp[0]));
  std::memcpy(g_gamma.ramp[1], green, sizeof(g_gamma.ramp[1]));
  std::memcpy(g_gamma.ramp[2], blue, sizeof(g_gamma.ramp[2]));
  g_gamma.anySet = true;
  g_gamma.reachedDisplay =
      IsWindowAlive(window) && SDL_SetWindowGammaRamp(window->sdl, red, green, blue) == 0;
  return true;
}

bool GammaRampReachedDisplay() {
  return g_gamma.reachedDisplay;
}

}  // namespace platform
