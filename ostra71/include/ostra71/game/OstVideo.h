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
  // 0 on success. The texts and the callback are stored only.
  int Init(const char* appName, const char* title, void* callback);
  // Records the mode and sets the renderer's screen size; 0, or -1 for a
  // size below 1. The sixth argument is ignored; window is stored.
  int SetMode(int width, int height, int colorBits, int depthBits, int fullScreen, int unused,
              void* window);
  bool HasMode() const { return m_bHasMode; }
  const OstVideoMode_t& GetMode() const { return m_Mode; }

  // Gamma ramps of 256 floats, nominally 0..1, kept unclamped. SetGamma may
  // come before Init. RestoreGamma neither allocates nor locks, so a crash
  // handler may call it.
  void SaveGamma();
  void RestoreGamma();
  void SetGamma(const float* red, const float* green, const float* blue);
  // Ramp 0 red, 1 green, 2 blue.
  const float* GetGamma(int ramp) const;

  // The present, once per frame after all drawing: steps Ostra::Timer, ends
  // the profiling frame (whose page then shows in the next frame), ends the
  // frame of the frame hook (the next Ostra::RenderScene runs it again) and
  // shows the frame.
  void UpdateScreen();

  // Headless: "Tarvex" / "headless".
  OstGLScreenInfo_t GetGLScreenInfo() const;
  // Forgets the mode.
  void DeInit();

 private:
  friend class OstDisplay_cl;
  void RecordMode(int width, int height, int colorBits, int depthBits, bool fullScreen);

  bool m_bInitialized = false;
  bool m_bHasMode = false;
  OstVideoMode_t m_Mode{0, 0, 0, 0, false};
  float m_Gamma[3][256] = {};
  float m_SavedGamma[3][256] = {};
  bool m_bGammaSaved = false;
};

class OSTRA_API OstDisplay_cl {
 public:
  // A later mode change: (w, h, w, h, 0, 0); the codes are SetMode's.
  int DefineViewport(int width, int height, int viewWidth, int viewHeight, int x, int y);
};

namespace Ostra {
OSTRA_API extern OstVideo_cl Video;
OSTRA_API extern OstDisplay_cl Display;
}  // namespace Ostra
