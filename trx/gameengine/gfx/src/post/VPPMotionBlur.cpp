/*
 * Blurs motion by drawing an earlier copy of the screen over the new frame. PostRender takes the
 * copy at intervals of m_updateFreq frames, and PreRender sets its opacity from the frame time,
 * with m_feedback as the half-life. The mask is made in OnLoad and shown only between OnActivate
 * and OnDeactivate.
 */
#include "gfx/post/VPPMotionBlur.h"

#include <cstring>

#include "engine/EngineSeams.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstScreenMask.h"

VPPMotionBlur::VPPMotionBlur()
    : PostProcessor("MotionBlur", "base:PostProcessors/MotionBlur/mblur.xml") {}

VPPMotionBlur::~VPPMotionBlur() = default;

void VPPMotionBlur::DefineVariables() {
  SetVariable("feedback", "0.05");
  SetVariable("updatefreq", "2");
}

void VPPMotionBlur::OnVariableChanged(const char* name) {
  const BLString variable(name);
  if (variable == "feedback") m_feedback = GetFloat("feedback");
  if (variable == "updatefreq") m_updateFreq = GetInt("updatefreq");
}

bool VPPMotionBlur::OnLoad() {
  if (!m_capture.Create()) return false;
  const char* vendor = GetEngineVideoCalls().screenInfo().vendor;
  // On that vendor's drivers the capture stands at the screen's bottom
  // edge and is kept fainter.
  if (vendor != nullptr && std::strncmp(vendor, "ATI", 3) == 0) {
    m_capture.SetLimit(0.75f);
    m_x = 0;
    // With a screen 600 high and a capture 1024 high this gives -424, which puts the two lower
    // edges together.
    m_y = static_cast<float>(Ostra::Renderer.GetScreenHeight() - m_capture.GetHeight());
  } else {
    m_capture.SetLimit(0.95f);
    m_x = -1, m_y = 1;
  }
  OstScreenMask_cl* mask = m_capture.GetMask();
  mask->SetPos(m_x, m_y);
  mask->SetOrder(kOrder);
  mask->SetTransparency(OST_MASK_ALPHA, 0.5f);
  mask->SetFiltering(false);
  mask->SetVis(false);
  return true;
}

void VPPMotionBlur::OnUnload() {
  m_capture.Unload();
}

void VPPMotionBlur::OnActivate() {
  if (OstScreenMask_cl* mask = m_capture.GetMask()) mask->SetVis(true);
  // Read again here because values from the configuration file arrive without OnVariableChanged.
  m_feedback = GetFloat("feedback");
  m_updateFreq = GetInt("updatefreq");
  m_frameCount = 0;
}

void VPPMotionBlur::OnDeactivate() {
  if (OstScreenMask_cl* mask = m_capture.GetMask()) mask->SetVis(false);
}

void VPPMotionBlur::PreRender() {
  if (OstScreenMask_cl* mask = m_capture.GetMask())
    mask->SetTransparency(OST_MASK_ALPHA, m_capture.Opacity(m_feedback));
}

void VPPMotionBlur::PostRender() {
  // With an update frequency of 2 the first call returns and the second captures; with 1 or less
  // each call captures.
  if (++m_frameCount < m_updateFreq) return;
  m_capture.Capture();
  m_frameCount = 0;
}
