// Display modes, full screen and the display's gamma ramp (primary display).
#pragma once

#include "platform/Export.h"

#include <cstdint>
#include <vector>

#include "platform/Window.h"

// The platform layer is linked statically into the engine library and into
// programs; its functions are exported from the engine library so that a
// program binds to that one copy and every module shares one set of windows
// and one message queue.
#pragma GCC visibility push(default)

namespace platform {

struct DisplayMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;  // bits a pixel occupies in memory: 16 or 32 (24 for packed RGB)
  int refreshHz = 0;     // 0: unknown
};

// The modes the display offers, smallest first (by width, height, bits, then
// refresh rate); empty without a display.
PLATFORM_API std::vector<DisplayMode> ListDisplayModes();

// The mode the desktop runs in; false without a display.
PLATFORM_API bool GetDesktopDisplayMode(DisplayMode* mode);

// Puts the window into full screen with a picture of the mode's size, which
// becomes the window's client size. The desktop's own size simply covers
// the desktop (no mode switch); another size the display lists switches the
// display to it (the mode's depth where listed, else the desktop's: a window
// always has the desktop's depth); a size it does not list, or cannot
// switch to, covers the desktop with the picture scaled into it (see
// GetWindowClientSize). A refresh rate of 0 takes any; another must be
// listed for the size. False without a display, for a size beyond
// kMaxPictureSide or a rate not listed; the window is then left as it was.
PLATFORM_API bool EnterFullScreen(Window* window, const DisplayMode& mode);
// Takes the window out of full screen; the display returns to the desktop
// mode and the window to its client size (scaled where it is larger than
// the desktop).
PLATFORM_API void LeaveFullScreen(Window* window);
PLATFORM_API bool IsFullScreen(const Window* window);

// Gamma ramps are 256 entries per channel, 0..65535.
//
// SetGammaRamp applies the ramp to the display through the window where the
// display can do so, and remembers it either way; GetGammaRamp reads the
// display's ramp where it can and otherwise gives the remembered one (an
// identity ramp before anything was set). Both are false only without a
// display. The window may be null: the ramp is then only remembered.
PLATFORM_API bool GetGammaRamp(Window* window, uint16_t* red, uint16_t* green, uint16_t* blue);
PLATFORM_API bool SetGammaRamp(Window* window, const uint16_t* red, const uint16_t* green,
                               const uint16_t* blue);
// True when the last SetGammaRamp reached the display, false when it was only
// remembered.
PLATFORM_API bool GammaRampReachedDisplay();

}  // namespace platform

#pragma GCC visibility pop
