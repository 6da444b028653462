// VPPMotionBlur ("MotionBlur"): the previous frames fade out over the new
// one. A screen capture (PostCaptureMask.h) lies over the world, refreshed
// every updatefreq frames, its opacity halving every feedback seconds.
// Variables: feedback (the half-life in seconds, 0.05), updatefreq (frames
// between two captures, 2). Configuration:
// "base:PostProcessors/MotionBlur/mblur.xml".
#pragma once

#include "gfx/post/PostCaptureMask.h"
#include "gfx/post/PostProcessor.h"

class VPPMotionBlur : public PostProcessor {
 public:
  static constexpr int kOrder = -25000;

  VPPMotionBlur();
  ~VPPMotionBlur() override;

  void DefineVariables() override;
  // Makes the capture mask, hidden, alpha blended at 0.5, unfiltered, at
  // order -25000. On a display whose OpenGL vendor begins with "ATI" the
  // opacity stays below 0.75 and the mask stands at (0, screen height -
  // mask height); elsewhere below 0.95 at (-1, 1). False when the mask
  // cannot be made.
  bool OnLoad() override;
  void OnUnload() override;
  // Shows the mask, reads feedback and updatefreq, restarts the frame count.
  void OnActivate() override;
  void OnDeactivate() override;
  // The mask's opacity for the last frame time.
  void PreRender() override;
  // Captures the screen every updatefreq frames.
  void PostRender() override;
  void OnVariableChanged(const char* name) override;

  const PostCaptureMask& GetCapture() const { return m_capture; }
  float GetPosX() const { return m_x; }
  float GetPosY() const { return m_y; }
  float GetFeedback() const { return m_feedback; }
  int GetUpdateFreq() const { return m_updateFreq; }

 private:
  PostCaptureMask m_capture;
  float m_x = 0, m_y = 0;
  float m_feedback = 0.05f;
  int m_updateFreq = 2;
  int m_frameCount = 0;
};
