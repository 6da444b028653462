// Internal to the window layer: its process-wide state, shared by the files
// of the layer (screen, messages, timer, and the input, settings and log
// halves that build on it).
#pragma once

#include <cstdint>
#include <string>

#include "ostbase71/graphics/window/OGW.h"
#include "platform/Display.h"
#include "platform/GLContext.h"

// Where the input and log halves of the layer plug into the screen half.
// Each is optional (null: nothing to do); they are set by static
// registration when those halves are linked in.
struct OGWLayerHooks {
  // OGWInitialize: build the key tables and look up the input devices.
  void (*startInput)() = nullptr;
  // OGWDeInitialize: release mouse and keyboard, then the input devices.
  void (*releaseInput)() = nullptr;
  // After each OGWProcessMessage: poll the input devices.
  void (*pollInput)() = nullptr;
  // True while the mouse is read from a device, so that every waiting
  // message is handled per OGWProcessMessage instead of one.
  bool (*readsMouseFromDevice)() = nullptr;
  // Focus, key and mouse messages of the layer's window, before the
  // callback sees them.
  void (*onInputMessage)(platform::Window* window, unsigned int message, uintptr_t wParam,
                         intptr_t lParam) = nullptr;
  // WM_COPYDATA to the layer's window (the log viewer's answer).
  void (*onCopyData)(uintptr_t wParam, intptr_t lParam) = nullptr;
  // OGWDeInitialize: free the log buffer.
  void (*releaseLog)() = nullptr;
};

struct OGWLayerState {
  bool initialised = false;
  void* instance = nullptr;
  platform::Window* window = nullptr;
  bool ownsWindow = false;  // the layer created the window (and destroys it)
  platform::GLContext* glContext = nullptr;
  std::string title;
  OGWCallback_t callback = nullptr;
  OGWMode_t current{};  // a copy of the last mode set
  int screenWidth = 0;
  int screenHeight = 0;
  int screenBits = 0;
  int centreX = 0;
  int centreY = 0;
  bool doubleBuffer = false;  // what the pixel format in use has
  platform::DisplayMode startupMode;
  long dontQuit = 0;
  bool glLibraryLoaded = false;
  int64_t timerOriginNs = 0;
  // The application name the settings are kept under: at most 255
  // characters, spaces replaced by '_'.
  char applicationName[256] = {};
  OGWLayerHooks hooks;
};

OGWLayerState& OGWState();

// Stores name as the application name (cut at 255 characters, spaces
// replaced by '_').
void OGWStoreApplicationName(const char* name);

// The handler of the windows the layer creates.
intptr_t OGWWindowProc(platform::Window* window, uint32_t message, uintptr_t wParam,
                       intptr_t lParam, void* userData);
