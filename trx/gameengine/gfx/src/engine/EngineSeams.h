// The few engine and platform calls the engine layer makes through a table,
// so that tests can give the results a machine without a display (or with a
// working one) cannot: the video mode codes, the driver's strings, a probe
// window whose context fails. The defaults call the engine core and the
// platform layer.
#pragma once

#include "ostra71/game/OstVideo.h"

#include <cstdint>

namespace platform {
struct Window;
struct GLContext;
struct PixelFormatRequest;
}  // namespace platform

struct EngineVideoCalls {
  // The main window (made when it does not exist yet); may be null.
  void* (*mainWindow)();
  int (*init)(const char* appName, const char* title);
  int (*setMode)(int width, int height, int colorBits, int depthBits, int fullScreen, void* window);
  void (*setSize)(int width, int height, int fullScreen);
  int (*defineViewport)(int width, int height, int viewWidth, int viewHeight, int x, int y);
  OstGLScreenInfo_t (*screenInfo)();
};

// What ProbeGL asks of the platform layer, in the order it asks.
struct ProbeGLCalls {
  platform::Window* (*createWindow)();
  bool (*setPixelFormat)(platform::Window* window, const platform::PixelFormatRequest& request);
  platform::GLContext* (*createContext)(platform::Window* window);
  bool (*makeCurrent)(platform::Window* window, platform::GLContext* context);
  void (*deleteContext)(platform::GLContext* context);
  void (*destroyWindow)(platform::Window* window);
  // glGetString; null without a current context.
  const char* (*getString)(unsigned int name);
};

// The loaded world's state and fog, as the renderer variables use them.
struct EngineWorldCalls {
  bool (*worldLoaded)();
  void (*linearFog)(float start, float end, uint8_t r, uint8_t g, uint8_t b);
  void (*expFog)(float density, uint8_t r, uint8_t g, uint8_t b);
  void (*exp2Fog)(float density, uint8_t r, uint8_t g, uint8_t b);
  void (*disableFog)();
};

// The tables in use; tests change entries and put the defaults back.
EngineVideoCalls& GetEngineVideoCalls();
ProbeGLCalls& GetProbeGLCalls();
EngineWorldCalls& GetEngineWorldCalls();
EngineVideoCalls DefaultEngineVideoCalls();
ProbeGLCalls DefaultProbeGLCalls();
EngineWorldCalls DefaultEngineWorldCalls();
