// OstVideo_cl (Ostra::Video) and OstDisplay_cl (Ostra::Display): the video
// mode, the gamma ramps and the present. Without a display (headless) they
// record what they are given.
#pragma once

#include "ostra71/OstraBase.h"

// Vendor and renderer of the display; either may be null.
struct OstGLScreenInfo_t {
  const char* vendor;
  const char* renderer;
};

// The mode a successful SetMode or DefineViewport recorded.
struct OstVideoMode_t {
  int width, height, colorBits, depthBits;
  bool fullScreen;
};

class OSTRA_API OstVideo_cl {
 public:
  // Starts the window layer (unless the program did) and its OpenGL
  // library: 0, or -1001 when OpenGL cannot be loaded (no display) and -1
  // when the window layer does not start; the program then runs without
  // video, and SetMode fails until DeInit. The callback is not used. With
  // the engine pinned headless (OstraConfig_t::iBackend 1) nothing is
  // started. Init holds no context: one the program opens and destroys
  // before it (a probe of the driver's strings) leaves the engine as it was.
  int Init(const char* appName, const char* title, void* callback);
  // Sets the mode on the program's window (a platform::Window*): the window
  // layer makes its OpenGL context, and the OpenGL back end takes over the
  // rendering. 0, or -401 when the mode differs from the one asked; failures
  // -1 (a size below 1, or another fault), -402 (the display mode cannot be
  // set), -403, -1002 (no usable OpenGL 3.3 compatibility context, or Init
  // found no OpenGL) and -2001 (no window). After a failed first mode the
  // engine renders headless without a mode; a failed later change keeps the
  // mode that was running, its context and every GL object. Without a
  // window, or without Init, the mode is only recorded and the headless back
  // end stays. The sixth argument is ignored.
  int SetMode(int width, int height, int colorBits, int depthBits, int fullScreen, int unused,
              void* window);
  bool HasMode() const { return m_bHasMode; }
  // A mode is set on a window with an OpenGL context.
  bool HasGLScreen() const { return m_bScreen; }
  const OstVideoMode_t& GetMode() const { return m_Mode; }

  // Gamma ramps of 256 floats, nominally 0..1. SetGamma keeps them as given
  // (GetGamma reads them so) and gives the display a copy clamped to 0..1
  // (NaN as 0); a ramp set before Init or before the mode reaches the
  // display when SetMode sets the mode. SaveGamma, called before SetMode,
  // saves the display's own ramp at the first SetMode on a window, before
  // any ramp of the program; with a screen it saves at once. RestoreGamma
  // gives that ramp back to the display and to GetGamma; it neither
  // allocates nor locks, so a crash callback may call it. Without a window
  // the ramps are records only: RestoreGamma gives back the ramps set when
  // SaveGamma was called.
  void SaveGamma();
  void RestoreGamma();
  void SetGamma(const float* red, const float* green, const float* blue);
  // Ramp 0 red, 1 green, 2 blue.
  const float* GetGamma(int ramp) const;

  // The present, once per frame after all drawing: shows the frame (swaps
  // the buffers), steps Ostra::Timer, ends the profiling frame (whose page
  // then shows in the next frame) and ends the frame of the frame hook (the
  // next Ostra::RenderScene runs it again).
  void UpdateScreen();

  // Whether the frames are drawn (on from the start). A frame that is not
  // drawn runs as any other, the frame hook, the shader callbacks and what
  // counts as in view included, but the back end draws none of it onto the
  // screen (no scene, no screen masks) and UpdateScreen shows nothing (it
  // still steps the timer and ends the frame). Renders into textures are
  // drawn as ever: what they make may be kept. Until a frame is drawn
  // again, GetZBufferReadback answers with a trace from the camera, as
  // there is no depth of the frame. For frames nobody sees.
  void SetDrawing(bool drawing) { m_bDrawing = drawing; }
  bool IsDrawing() const { return m_bDrawing; }

  // GL_VENDOR and GL_RENDERER of the engine's context once a mode is set
  // (the driver's strings, valid while the mode lasts); before that and
  // whenever the engine renders headless: "Tarvex" / "headless".
  OstGLScreenInfo_t GetGLScreenInfo() const;
  // Gives the screen back (the OpenGL back end goes first), stops what Init
  // started and forgets the mode; the renderer's screen is 800 x 600 again.
  void DeInit();

 private:
  friend class OstDisplay_cl;
  void RecordMode(int width, int height, int colorBits, int depthBits, bool fullScreen);
  int ChangeSize(int width, int height);
  // SetMode has a screen on window: takes the gamma save SaveGamma asked for
  // and gives the display the program's ramp.
  void OnScreenSet(void* window);

  bool m_bInitialized = false;
  bool m_bOwnsLayer = false;  // Init started the window layer
  bool m_bOpenGL = false;     // Init found the OpenGL library
  bool m_bScreen = false;     // SetMode made a screen with a context
  bool m_bNoVideo = false;    // Init failed: no mode until DeInit
  bool m_bHasMode = false;
  OstVideoMode_t m_Mode{0, 0, 0, 0, false};
  float m_Gamma[3][256] = {};
  float m_SavedGamma[3][256] = {};
  bool m_bGammaSaved = false;
  bool m_bDrawing = true;
};

class OSTRA_API OstDisplay_cl {
 public:
  // A later mode change: the program resizes the window with OGWSetSize,
  // then calls this with (w, h, w, h, 0, 0); the view arguments are ignored.
  // The codes are SetMode's: 0; -401 when the window's client size is not
  // w x h (the engine then takes the client size); -1 for a size below 1 and
  // -2001 when the window is gone, both keeping the mode. The renderer's
  // screen size, the GL viewport and the next render's projection follow;
  // the context and every GL object stay. Without a screen the size is only
  // recorded.
  int DefineViewport(int width, int height, int viewWidth, int viewHeight, int x, int y);
};

namespace Ostra {
OSTRA_API extern OstVideo_cl Video;
OSTRA_API extern OstDisplay_cl Display;
}  // namespace Ostra
