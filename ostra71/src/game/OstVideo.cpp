#include "ostra71/game/OstVideo.h"

#include <cstring>

#include "game/OstraCoreAccess.h"
#include "game/OstraState.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/system/OstProfiling.h"
#include "ostra71/system/OstTimer.h"

namespace Ostra {
OstVideo_cl Video;
OstDisplay_cl Display;
}  // namespace Ostra

int OstVideo_cl::Init(const char* appName, const char* title, void* callback) {
  (void)appName;
  (void)title;
  (void)callback;
  m_bInitialized = true;
  return 0;
}

void OstVideo_cl::RecordMode(int width, int height, int colorBits, int depthBits, bool fullScreen) {
  m_Mode = {width, height, colorBits, depthBits, fullScreen};
  m_bHasMode = true;
  Ostra::Renderer.SetScreenSize(width, height);
}

int OstVideo_cl::SetMode(int width, int height, int colorBits, int depthBits, int fullScreen,
                         int unused, void* window) {
  (void)unused;
  (void)window;
  if (width < 1 || height < 1) return -1;
  RecordMode(width, height, colorBits, depthBits, fullScreen != 0);
  return 0;
}

void OstVideo_cl::SaveGamma() {
  std::memcpy(m_SavedGamma, m_Gamma, sizeof m_Gamma);
  m_bGammaSaved = true;
}

void OstVideo_cl::RestoreGamma() {
  if (m_bGammaSaved) std::memcpy(m_Gamma, m_SavedGamma, sizeof m_Gamma);
}

void OstVideo_cl::SetGamma(const float* red, const float* green, const float* blue) {
  const float* ramps[3] = {red, green, blue};
  for (int c = 0; c < 3; ++c)
    if (ramps[c]) std::memcpy(m_Gamma[c], ramps[c], sizeof m_Gamma[c]);
}

const float* OstVideo_cl::GetGamma(int ramp) const {
  return ramp >= 0 && ramp < 3 ? m_Gamma[ramp] : nullptr;
}

void OstVideo_cl::UpdateScreen() {
  Ostra::Timer.Update();
  Ostra::Profiling.EndFrame();
  OstraState_t& state = OstraGetState();
  OstraCoreAccess::SetFrameTriangles(Ostra::Profiling, state.frameTriangles);
  state.frameTriangles = 0;
  state.hookDone = false;
  if (state.backend) state.backend->Present();
}

OstGLScreenInfo_t OstVideo_cl::GetGLScreenInfo() const {
  return {"Tarvex", "headless"};
}

void OstVideo_cl::DeInit() {
  m_bHasMode = false;
  m_Mode = {0, 0, 0, 0, false};
  m_bInitialized = false;
}

int OstDisplay_cl::DefineViewport(int width, int height, int viewWidth, int viewHeight, int x,
                                  int y) {
  (void)viewWidth;
  (void)viewHeight;
  (void)x;
  (void)y;
  if (width < 1 || height < 1) return -1;
  const OstVideoMode_t m = Ostra::Video.GetMode();
  Ostra::Video.RecordMode(width, height, m.colorBits, m.depthBits, m.fullScreen);
  return 0;
}
