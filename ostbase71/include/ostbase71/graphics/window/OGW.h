// The window layer: the one rendering window of the process with its OpenGL
// context, display modes and full screen, the message pump, a millisecond
// timer, the display's gamma ramp and message boxes.
//
// All of it belongs to the thread that created the window; the state is
// process-wide and unguarded. Functions report with the result codes below
// and never throw.
#pragma once

#include <cstdint>

#include "ostbase71/core/Ostbase.h"
#include "platform/Events.h"
#include "platform/Window.h"

// Result codes shared by every OGW function.
constexpr long VERR_ERROR = -1;       // general failure
constexpr long OGWERR_QUIT = -3;      // OGWProcessMessage met WM_QUIT
constexpr long OGWERR_BADKEY = -100;  // key index outside 0..255
constexpr long OGWERR_NOMEMORY = -301;
constexpr long VERR_WRONGMODE = -401;      // set, but not quite as asked
constexpr long VERR_NOSCREENMODE = -402;   // the display mode cannot be set
constexpr long VERR_CHANGERESTART = -403;  // the display mode needs a restart
constexpr long OGWERR_NOPIXELFORMAT = -404;
constexpr long OGWERR_NOGAMMA = -500;  // no display for the gamma ramp
constexpr long OGWERR_NOINPUT = -502;  // input device not initialised
constexpr long VERR_NOOPENGL = -1001;  // OpenGL cannot be loaded
constexpr long VERR_NOGLCONTEXT = -1002;
constexpr long VERR_NOWINDOW = -2001;
constexpr long OGWERR_INPUTFAILED = -2120;
constexpr long OGWERR_INPUTTOOOLD = -2122;
constexpr long OGWERR_NOINPUTDEVICE = -2123;
constexpr long OGWERR_NOD3DDEVICE = -2160;
constexpr long OGWERR_NOD3D = -2161;  // Direct3D is not available
constexpr long OGWERR_INITIALIZED = -19001;

// The window messages the callback receives, with their parameters as
// described in platform/Events.h.
constexpr unsigned int WM_DESTROY = platform::kMessageDestroy;
constexpr unsigned int WM_SIZE = platform::kMessageSize;
constexpr unsigned int WM_ACTIVATE = platform::kMessageActivate;
constexpr unsigned int WM_SETFOCUS = platform::kMessageSetFocus;
constexpr unsigned int WM_KILLFOCUS = platform::kMessageKillFocus;
constexpr unsigned int WM_PAINT = platform::kMessagePaint;
constexpr unsigned int WM_CLOSE = platform::kMessageClose;
constexpr unsigned int WM_QUIT = platform::kMessageQuit;
constexpr unsigned int WM_COPYDATA = platform::kMessageCopyData;
constexpr unsigned int WM_KEYDOWN = platform::kMessageKeyDown;
constexpr unsigned int WM_KEYUP = platform::kMessageKeyUp;
constexpr unsigned int WM_CHAR = platform::kMessageChar;
constexpr unsigned int WM_SYSKEYDOWN = platform::kMessageSysKeyDown;
constexpr unsigned int WM_SYSKEYUP = platform::kMessageSysKeyUp;
constexpr unsigned int WM_SYSCOMMAND = platform::kMessageSysCommand;
constexpr unsigned int WM_MOUSEMOVE = platform::kMessageMouseMove;
constexpr unsigned int WM_LBUTTONDOWN = platform::kMessageLeftButtonDown;
constexpr unsigned int WM_LBUTTONUP = platform::kMessageLeftButtonUp;
constexpr unsigned int WM_RBUTTONDOWN = platform::kMessageRightButtonDown;
constexpr unsigned int WM_RBUTTONUP = platform::kMessageRightButtonUp;
constexpr unsigned int WM_MBUTTONDOWN = platform::kMessageMiddleButtonDown;
constexpr unsigned int WM_MBUTTONUP = platform::kMessageMiddleButtonUp;
constexpr unsigned int WM_MOUSEWHEEL = platform::kMessageMouseWheel;
constexpr unsigned int WM_XBUTTONDOWN = platform::kMessageExtraButtonDown;
constexpr unsigned int WM_XBUTTONUP = platform::kMessageExtraButtonUp;
constexpr uintptr_t SC_MAXIMIZE = platform::kSysCommandMaximize;

// A screen mode. Callers fill the inputs; OGWSetScreen writes the outputs
// back. 24 signed 32-bit fields.
struct OGWMode_t {
  int32_t width;              // client width in pixels
  int32_t height;             // client height in pixels
  int32_t colorBits;          // 16, 24 or 32
  int32_t refreshRate;        // Hz in full screen; 0 any; -1 the last listed of this size and depth
  int32_t depthBits;          // asked for; out: obtained
  int32_t stencilBits;        // asked for; out: obtained
  int32_t openGL;             // 1 OpenGL; 0 Direct3D (not available: OGWERR_NOD3D)
  int32_t accelerated;        // asked for; out: 1 when the renderer is hardware
  int32_t fullScreen;         // 1 switches the display mode
  int32_t doubleBuffer;       // asked for; out: what the pixel format has
  int32_t exclusive;          // 1 keeps system key combinations in the window
  int32_t ownWindow;          // 1 uses the window given to OGWSetScreen
  int32_t redBits, redShift;  // out, from the pixel format
  int32_t greenBits, greenShift;
  int32_t blueBits, blueShift;
  int32_t direct3DMode;  // 1 switches through Direct3D (not available: OGWERR_NOD3D)
  int32_t adapter;       // Direct3D adapter for direct3DMode
  int32_t moveWindow;    // own window, windowed: 1 moves it to the top-left corner
  int32_t reserved[3];   // not read; mode lists set them to 0
};
static_assert(sizeof(OGWMode_t) == 24 * 4, "OGWMode_t is 24 32-bit fields");

// count records in a block from malloc; the caller frees modes with free().
struct OGWModeList_t {
  int32_t count;
  OGWMode_t* modes;
};

// Receives the messages of the window the layer created (every message but
// focus changes, system keys and WM_COPYDATA; WM_SIZE only while an OpenGL
// context exists). The result is ignored.
using OGWCallback_t = long (*)(platform::Window* window, unsigned int message, uintptr_t wParam,
                               intptr_t lParam);

// Starts the layer: timer at 0, the desktop mode saved, the application name
// set (applicationName, or title when that is null or empty), the OpenGL
// library loaded. OGWERR_INITIALIZED when already started.
OSTBASE_API long OGWInitialize(const char* title, const char* applicationName,
                               OGWCallback_t callback);
// Gives the screen back, destroys the window the layer created (its
// WM_DESTROY posts WM_QUIT unless OGWDontQuit is set) and clears the
// started flag.
OSTBASE_API void OGWDeInitialize();

// Opens or changes the screen: creates the window (or, with mode->ownWindow,
// adopts window), switches full screen, creates the OpenGL context and makes
// it current, and writes the pixel format obtained back into *mode.
// 0, or VERR_WRONGMODE when it works but not quite as asked; a null mode
// gives the screen back and returns VERR_NOSCREENMODE.
OSTBASE_API long OGWSetScreen(OGWMode_t* mode, platform::Window* window);
// Changes the size (and full screen) of the current window: 0;
// VERR_WRONGMODE when it had to fall back to 640 x 480; VERR_NOSCREENMODE
// when even that failed; VERR_NOWINDOW without a window.
OSTBASE_API long OGWSetSize(long width, long height, long fullScreen, long refreshRate);
OSTBASE_API long OGWSetSize(long width, long height, long fullScreen);
// Leaves full screen (the display returns to the desktop mode) and deletes
// the OpenGL context.
OSTBASE_API void OGWRestoreScreen();
// Saves the display's current mode as the start-up mode.
OSTBASE_API void OGWGetCurrentScreen();
// Swaps the buffers when a double-buffered context exists.
OSTBASE_API void OGWUpdateScreen();
// Lists the display's modes (at most 1024), each with openGL = 1. 0, or
// OGWERR_NOMEMORY.
OSTBASE_API long OGWQueryScreenModes(OGWModeList_t* list);

// Takes one message for the layer's window and dispatches it. 0, or
// OGWERR_QUIT when the message was WM_QUIT.
OSTBASE_API long OGWProcessMessage();

OSTBASE_API platform::Window* OGWGetWindow();
// The program's own module handle.
OSTBASE_API void* OGWGetInstance();
// An OpenGL function or extension by name; null when unknown.
OSTBASE_API void* OGWGetProcAddress(const char* name);
// Non-zero: destroying the window does not post WM_QUIT.
OSTBASE_API void OGWDontQuit(long value);

// Milliseconds since OGWSetTimer, plus its start value; wraps at 2^32.
OSTBASE_API unsigned long OGWGetTimer();
OSTBASE_API void OGWSetTimer(unsigned long startMilliseconds);
// 0..32767, the sequence of the Windows C runtime's rand().
OSTBASE_API unsigned long OGWRand();
// Restarts that sequence from seed, as srand() does; only its low 32 bits
// count. A process starts as if seeded with 1. Not thread-safe, like OGWRand.
OSTBASE_API void OGWSeedRand(unsigned long seed);

OSTBASE_API void OGWMessageBox(const char* text, const char* caption);
OSTBASE_API void OGWErrorMessage(const char* text, const char* caption);

// The version of a loaded library by file name (case ignored) packed as
// major << 24 | minor << 16 | build << 8 | revision, each at most 255; 0
// when the library is not loaded, carries no version, or name is null.
OSTBASE_API unsigned long OGWGetVersion(const char* moduleName);

// Gamma ramps are three arrays of 256 entries in 0..1. Where the display
// cannot take a ramp, it is remembered and read back as set. OGWERR_NOGAMMA
// without a display; VERR_ERROR for a null array.
OSTBASE_API long OGWGetGammaRamp(float* red, float* green, float* blue);
OSTBASE_API long OGWSetGammaRamp(const float* red, const float* green, const float* blue);
// Sets entry i - 1 to (i / 256) to the power of each exponent, i = 1..256.
OSTBASE_API long OGWSetGamma(float red, float green, float blue);
// Not supported: returns VERR_ERROR and writes nothing.
OSTBASE_API long OGWGetGamma(float* red, float* green, float* blue);
