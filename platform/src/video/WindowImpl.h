// Internal to the platform library: what a Window is, shared by the window,
// GL context, display and event code.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/GLContext.h"
#include "platform/Window.h"

namespace platform {

// The offscreen framebuffer a scaled window's program draws into, with the
// GL names of the context that made it (they die with that context).
struct ScaledFrame {
  SDL_GLContext context = nullptr;
  unsigned framebuffer = 0;
  unsigned colour = 0;
  unsigned depthStencil = 0;
  int width = 0;
  int height = 0;
  // Whether the window's own framebuffer, which each swap shows, has two
  // buffers (a framebuffer object has one, so GL cannot tell while it is
  // bound).
  bool doubleBuffer = false;
};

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
  // The client size the program asked for and sees (its picture). The SDL
  // window has it too, unless the desktop cannot show that size (a full
  // screen in a mode the display does not list, a window larger than the
  // desktop): the picture is then drawn offscreen and scaled into the SDL
  // window with its aspect kept (see WindowScale.cpp).
  int pictureWidth = 0;
  int pictureHeight = 0;
  ScaledFrame scaled;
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
// Sets the client size the program sees, and the SDL window's to show it
// (unless the window is in full screen), clamped to 1..kMaxPictureSide.
void SetPictureSize(Window* w, int width, int height);
// The size of the SDL window that shows a picture of width x height outside
// full screen: the picture's own, or scaled down with its aspect kept to fit
// the desktop's usable area.
void FitToDesktop(int width, int height, int* fitWidth, int* fitHeight);
// Where the picture lies in the SDL window's drawable, in its pixels (x from
// the left, y from the top).
struct PictureRect {
  int x = 0, y = 0, width = 0, height = 0;
};
PictureRect PictureRectOf(const Window* w);
bool IsPictureScaled(const Window* w);
// A point in the SDL window's pixels as the program sees it in its picture,
// and back; points in the bars go to the picture's nearest edge.
void WindowToPicture(const Window* w, int* x, int* y);
void PictureToWindow(const Window* w, int* x, int* y);
// Gives the window's current GL context the offscreen framebuffer its
// picture needs (made, resized or dropped) and binds what the program draws
// into. Nothing unless a context of this window is current.
void UpdateScaledFrame(Window* w);
// Scales the offscreen picture into the SDL window's back buffer; false when
// the window is not scaled (its own back buffer holds the picture).
bool PresentScaledFrame(Window* w);
// A context is being deleted: a frame it made is gone with it.
void ForgetScaledFrame(Window* w, SDL_GLContext context);

// On X11: the visual closest to request (0 elsewhere, or when none fits);
// SDL is told to use it for the next window.
unsigned long ChooseX11Visual(const PixelFormatRequest& request);
// On X11: the modifier keys (Shift, Ctrl, Alt) held down on the keyboard
// right now, whichever window has the focus; empty elsewhere.
std::vector<SDL_Scancode> HeldModifierKeys();
// On X11: gives the window the class name (WM_CLASS, name and class alike);
// SDL names every window after the program. Nothing elsewhere.
void SetX11ClassName(SDL_Window* sdl, const char* className);
// Where no window manager runs (a bare X server), nobody acts on a full
// screen request: the X window is then moved over the whole display here,
// as a window manager would. Nothing elsewhere.
void CoverDisplayWithoutWindowManager(SDL_Window* sdl);
// Called with every window that is going away, after its destroy message and
// before its memory is freed. The message queue (which lies above the windows)
// installs itself here to drop the window's queued messages; null for none.
using WindowGoneHook = void (*)(const Window* w);
void SetWindowGoneHook(WindowGoneHook hook);

}  // namespace detail
}  // namespace platform
