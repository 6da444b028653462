// Top-level windows and their message handlers.
//
// A window is an opaque object owned by whoever created it. Everything that
// happens to it (key presses, mouse, focus, size, close) reaches its handler
// as a numbered window message (platform/Events.h) when the owner pumps and
// dispatches messages; the handler passes what it does not answer itself to
// DefaultWindowHandler. Use windows from one thread only, the one that
// created them.
#pragma once

#include "platform/Export.h"

#include <climits>
#include <cstdint>

// The platform layer is linked statically into the engine library and into
// programs; its functions are exported from the engine library so that a
// program binds to that one copy and every module shares one set of windows
// and one message queue.
#pragma GCC visibility push(default)

namespace platform {

struct Window;
struct PixelFormatRequest;

// Handles one message for a window. The result goes back to whoever sent the
// message; dispatched messages drop it.
using WindowHandler = intptr_t (*)(Window* window, uint32_t message, uintptr_t wParam,
                                   intptr_t lParam, void* userData);

// The decoration around the client area. None is a pop-up: no border, no
// title bar (what full screen uses). Border and Caption both get the desktop's
// normal decoration.
enum class WindowFrame { None, Border, Caption };

// Position value that lets the desktop place the window.
constexpr int kWindowPosDefault = INT_MIN;

struct WindowDesc {
  const char* title = "";
  int x = kWindowPosDefault;
  int y = kWindowPosDefault;
  // Client area in pixels; the decoration comes on top of it.
  int width = 640;
  int height = 480;
  WindowFrame frame = WindowFrame::Caption;
  bool visible = true;
  WindowHandler handler = nullptr;  // null: DefaultWindowHandler
  void* userData = nullptr;
  // The pixel format the window's OpenGL surface is chosen for; null takes
  // the default request. A window can later be given another format with
  // SetPixelFormat as long as no GL context was created on it.
  const PixelFormatRequest* pixelFormat = nullptr;
  // The name by which the desktop groups the program's windows (on X11 the
  // window's WM_CLASS); null or empty: the program's file name.
  const char* className = nullptr;
};

// Creates a window; null on failure (no display, or the desktop refused),
// with the reason in LastWindowError.
PLATFORM_API Window* CreateWindow(const WindowDesc& desc);
PLATFORM_API const char* LastWindowError();

// Sends kMessageDestroy to the window's handler, then closes the window and
// drops its queued messages. The pointer is invalid afterwards. Null, an
// unknown window and a window already being destroyed are ignored.
PLATFORM_API void DestroyWindow(Window* window);

// True while the window exists (created and not destroyed).
PLATFORM_API bool IsWindowAlive(const Window* window);

// A number that names the window while it exists (never 0); 0 for a window
// that does not exist. Numbers are not reused within a run.
PLATFORM_API uint32_t GetWindowId(const Window* window);
// The class name the window was created with ("" when it had none, and for a
// window that does not exist).
PLATFORM_API const char* GetWindowClassName(const Window* window);

PLATFORM_API void SetWindowHandler(Window* window, WindowHandler handler, void* userData);

// Calls the window's handler at once and returns its result; 0 for a window
// that does not exist.
PLATFORM_API intptr_t SendWindowMessage(Window* window, uint32_t message, uintptr_t wParam,
                                        intptr_t lParam);

// What happens to a message nobody answered: kMessageClose destroys the
// window, kMessageSysCommand with kSysCommandMaximize maximizes it (not in
// full screen), and Alt+F4 (kMessageSysKeyDown for F4 with Alt held) sends
// the window kMessageClose; everything else is ignored. Returns 0.
PLATFORM_API intptr_t DefaultWindowHandler(Window* window, uint32_t message, uintptr_t wParam,
                                           intptr_t lParam);

PLATFORM_API void ShowWindow(Window* window);
// Brings the window to the front and gives it the keyboard focus.
PLATFORM_API void RaiseWindow(Window* window);
// Minimises the window to the desktop's task bar; without a window
// manager the desktop may leave it as it is. Nothing for a window that
// does not exist.
PLATFORM_API void MinimizeWindow(Window* window);
PLATFORM_API void SetWindowTitle(Window* window, const char* title);
// The title in UTF-8; "" for a window that does not exist.
PLATFORM_API const char* GetWindowTitle(const Window* window);

PLATFORM_API void SetWindowFrame(Window* window, WindowFrame frame);
PLATFORM_API WindowFrame GetWindowFrame(const Window* window);

// The largest client width or height a window can have; CreateWindow
// refuses more, and the calls below that size a window clamp to it.
constexpr int kMaxPictureSide = 16384;

// Places the window's client area at (x, y) with the given size.
PLATFORM_API void MoveWindow(Window* window, int x, int y, int width, int height);
// Changes the client size and keeps the position.
PLATFORM_API void ResizeWindow(Window* window, int width, int height);
// The client size in pixels, which is always the size the program gave the
// window (at creation, MoveWindow, ResizeWindow, or the mode of
// EnterFullScreen); false for a window that does not exist.
//
// Where the desktop cannot show that size as it is (a window larger than
// the desktop, a full screen in a mode the display does not list) the
// program's picture is scaled: it draws into GetWindowFramebuffer
// (platform/GLContext.h) at its client size, SwapGLBuffers scales that into
// the window with the aspect kept and black bars beside it, and pointer
// positions in window messages are mapped back into client pixels.
PLATFORM_API bool GetWindowClientSize(const Window* window, int* width, int* height);
// Where the client area's picture lies in the window as the desktop shows
// it, in the desktop's pixels (x from the left, y from the top): the whole
// window unless the picture is scaled. False for a window that does not
// exist.
PLATFORM_API bool GetWindowPictureRect(const Window* window, int* x, int* y, int* width,
                                       int* height);

// While grabbed, system key combinations (Alt+Tab and the like) go to the
// window instead of the desktop, where the desktop allows it.
PLATFORM_API void SetWindowKeyboardGrab(Window* window, bool grabbed);

}  // namespace platform

#pragma GCC visibility pop
