// Internal to the platform library: what a Window is, shared by the window,
// GL context, display and event code.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/GLContext.h"
#include "platform/Window.h"

namespace platform {

struct Window {
  SDL_Window* sdl = nullptr;
  uint32_t sdlId = 0;
  WindowHandler handler = nullptr;
  void* userData = nullptr;
  WindowFrame frame = WindowFrame::Caption;
  // The format last asked for, and the one the SDL window's surface was
  // chosen with (the closest the desktop had).
  PixelFormatRequest requested;
  PixelFormatRequest chosen;
  std::string className;
  int numContexts = 0;  // GL contexts alive on this window
  bool destroying = false;
};

namespace detail {

// Sets SDL's GL attributes (used for the next window or context) to request.
void ApplyGlAttributes(const PixelFormatRequest& request);

Window* FindWindowBySdlId(uint32_t id);
// Re-creates the SDL window of w with a surface for request, keeping its
// title, place, size, frame and visibility. False (w unchanged) on failure.
bool RecreateSdlWindow(Window* w, const PixelFormatRequest& request);
// On X11: the visual closest to request (0 elsewhere, or when none fits);
// SDL is told to use it for the next window.
unsigned long ChooseX11Visual(const PixelFormatRequest& request);
// On X11: gives the window the class name (WM_CLASS, name and class alike);
// SDL names every window after the program. Nothing elsewhere.
void SetX11ClassName(SDL_Window* sdl, const char* className);
// Called with every window that is going away, after its destroy message and
// before its memory is freed. The message queue (which lies above the windows)
// installs itself here to drop the window's queued messages; null for none.
using WindowGoneHook = void (*)(const Window* w);
void SetWindowGoneHook(WindowGoneHook hook);

}  // namespace detail
}  // namespace platform
