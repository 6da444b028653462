/*
 * Keeps a copy of the screen in an engine mask and works out how strongly to blend it over later
 * frames. A null m_mask means nothing is loaded, and Capture then does nothing.
 */
#include "gfx/post/PostCaptureMask.h"

#include <cmath>

#include "gfx/draw/GFXUtil.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstScreenMask.h"
#include "ostra71/system/OstTimer.h"
#include "post/PostSeams.h"

namespace {

void CaptureScreen(OstScreenMask_cl* mask) {
  mask->UpdateMask();
}

}  // namespace

PostEngineCalls DefaultPostEngineCalls() {
  return {CaptureScreen};
}

PostEngineCalls& GetPostEngineCalls() {
  static PostEngineCalls calls = DefaultPostEngineCalls();
  return calls;
}

PostCaptureMask::~PostCaptureMask() {
  delete m_mask;
}

bool PostCaptureMask::Create() {
  // Releases an earlier mask first, so a repeated Create does not leak one.
  Unload();
  m_width = GFXUtil::NextPowerOfTwo(Ostra::Renderer.GetScreenWidth());
  m_height = GFXUtil::NextPowerOfTwo(Ostra::Renderer.GetScreenHeight());
  m_mask = new OstScreenMask_cl();
  m_mask->SetVis(false);
  if (!m_mask->CreateEmpty(m_width, m_height, 24)) {
    Unload();
    return false;
  }
  return true;
}

void PostCaptureMask::Unload() {
  if (m_mask == nullptr) return;
  m_mask->Unload();
  delete m_mask;
  m_mask = nullptr;
}

void PostCaptureMask::Capture() {
  if (m_mask) GetPostEngineCalls().captureScreen(m_mask);
}

float PostCaptureMask::Opacity(float halfLifeSec) const {
  // Written as a negation so that NaN gives 0 as well.
  if (!(halfLifeSec > 0.0f)) return 0.0f;
  // Halves once per half-life: a frame time equal to halfLifeSec gives 0.5, and a frame time of 0
  // gives 1, which is then held down to a lower m_limit.
  const float opacity = std::pow(0.5f, Ostra::Timer.GetTimeDifference() / halfLifeSec);
  return opacity < m_limit ? opacity : m_limit;
}
