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
  if (!IsWindowAlive(window)) return false;
  DisplayMode desktop;
  if (!GetDesktopDisplayMode(&desktop)) return false;
  if (mode.width == desktop.width && mode.height == desktop.height &&
      (mode.refreshHz == 0 || mode.refreshHz == desktop.refreshHz)) {
    // The desktop already has this size: cover it, switch nothing, so that
    // leaving full screen (or another program taking the focus) is instant.
    return SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
  }
  const int n = SDL_GetNumDisplayModes(kDisplay);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(kDisplay, i, &m) != 0) continue;
    const DisplayMode d = FromSdl(m);
    if (d.width != mode.width || d.height != mode.height) continue;
    if (mode.bitsPerPixel > 0 && d.bitsPerPixel != mode.bitsPerPixel) continue;
    if (mode.refreshHz != 0 && d.refreshHz != mode.refreshHz) continue;
    if (SDL_SetWindowDisplayMode(window->sdl, &m) == 0 &&
        SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN) == 0) {
      return true;
    }
    SDL_SetWindowFullscreen(window->sdl, 0);
    return false;
  }
  return false;
}

void LeaveFullScreen(Window* window) {
  if (IsWindowAlive(window)) SDL_SetWindowFullscreen(window->sdl, 0);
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
