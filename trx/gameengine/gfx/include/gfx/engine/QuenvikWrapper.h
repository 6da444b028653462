// QuenvikWrapper: the program's one point of contact for starting,
// configuring and stopping the engine core. It starts the engine with the
// renderer variables (RendererVars.h), puts the game's stream manager
// (VVFileManager) in place of the engine's, opens the video mode on the main
// window, changes screen modes, forwards the engine's reports to the console
// and shuts the engine down. A successful mode change and the world-load
// status reach the GFX layer through the engine event listener
// (EngineEvents.h). It registers the commands "restartvideo" and
// "createentity".
//
// Main thread only, like the engine.
#pragma once

#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"

class IVFileStreamManager;
class OstBaseEntity_cl;
class OstVector_cl;

class QuenvikWrapper : public BLSingleton {
 public:
  static QuenvikWrapper* GetInstance() { return BLSingletonOf<QuenvikWrapper>::Get(); }
  // The instance when there is one; never makes one.
  static QuenvikWrapper* Existing() { return BLSingletonOf<QuenvikWrapper>::Peek(); }

  // Gives the display its own gamma ramp back, then Destroy.
  ~QuenvikWrapper() override;

  // Starts the engine core (before any video mode): report callback,
  // start-up record, engine base library file system, Ostra::Init, the
  // game's stream manager with the data directories "base:" and
  // "base:basedata\", the renderer's settings, the program's type module and
  // slow motion. Returns true.
  bool Init();
  // Opens the video: the main window (made when missing), OstVideo_cl::Init,
  // the gamma save with its crash callback, then ChangeScreenMode. False
  // (with a "?" line) without a window or OpenGL, or when the mode fails.
  bool Start();
  // Sets r_xres x r_yres (r_colorbits, r_depthbits, r_fullscreen): the first
  // time and after a failure with OstVideo_cl::SetMode, later by resizing the
  // window and the viewport. On success (also "the mode differs") the GPU
  // tags are classified, the shader exclusion tags set, and the listener
  // gets the screen size and event 64.
  bool ChangeScreenMode();
  // Only when the engine is initialised: the engine's own stream manager
  // back, "Destroy Ostra...", shaders, engine and video shut down, the type
  // module unregistered; both flags cleared.
  void Destroy();

  bool IsEngineInitialized() const { return m_engineInitialized; }
  bool IsVideoModeSet() const { return m_videoModeSet; }
  // Engine initialised and a video mode set: the renderer variables then
  // apply their changes.
  bool IsRunning() const { return m_engineInitialized && m_videoModeSet; }

  // The classification of the graphics card ("NVIDIA;GF;GF2"); empty at
  // first and whenever the driver gives no vendor or renderer.
  const BLString& GetGPUTags() const { return m_gpuTags; }
  // Reads the OpenGL vendor, renderer and extension strings of the driver
  // through a hidden 1 x 1 window with a context of its own (32 colour, 16
  // depth bits, double buffered), before the engine starts. Each string the
  // driver gives is copied into its text; the others stay as they were.
  // False only when the context cannot be made current. The window and the
  // context are released on every path.
  bool ProbeGL(BLString* vendor, BLString* renderer, BLString* extensions);
  // Sets the GPU tags from the vendor and renderer of the engine's screen.
  void ClassifyGPU();
  // The same from the given texts (the table of the classification).
  void ClassifyGPU(const char* vendor, const char* renderer);

  // For the world layer: loads a world by name; true when the engine has a
  // world afterwards.
  bool LoadWorld(const char* name);
  // Applies a shader assignment file to the loaded world.
  bool LoadShaderAssignmentFile(const char* fileName);
  // Presents the frame.
  void UpdateScreen();

  // The callbacks the wrapper installs. Type 1 logs "!text", type 2 "?text",
  // any other "|text" while s_ostralog is on. Returns 0.
  static int EngineMessageCallback(const char* text, int type, void* user);
  // Status bits 0, 2 and 1 become the load events 2, 8 and 4 (with the
  // progress), in this order.
  static void LoadWorldStatusCallback(float progressPercent, int status, void* user);
  // Run by the crash handler: restores the display's gamma ramp; neither
  // allocates nor locks.
  static int RestoreGammaOnCrash();

 private:
  template <class T>
  friend class BLSingletonOf;
  QuenvikWrapper() = default;

  bool m_engineInitialized = false;
  bool m_videoModeSet = false;
  IVFileStreamManager* m_engineStreamManager = nullptr;
  IVFileStreamManager* m_programStreamManager = nullptr;
  BLString m_gpuTags;
  bool m_gammaCallbackAdded = false;
};

// What "createentity" calls to make the entity: the world layer's
// CreateEntity once it exists; until then the engine's OstGame_cl.
using CreateEntityFunction = OstBaseEntity_cl* (*)(const char* className,
                                                   const OstVector_cl& position,
                                                   const char* modelFile);
// Null puts the engine's function back.
void SetCreateEntityFunction(CreateEntityFunction function);
// Where "createentity" places the entity: the active camera's position and
// orientation angles (yaw, pitch, roll), true while a camera is active. The
// world layer installs it; until then (or after null) no camera is active
// and the entity stands at the origin.
using ActiveCameraPoseFunction = bool (*)(OstVector_cl* position, OstVector_cl* angles);
void SetActiveCameraPoseFunction(ActiveCameraPoseFunction function);
