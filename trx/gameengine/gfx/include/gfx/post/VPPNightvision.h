// VPPNightvision ("Nightvision"): a green-tinted, brightened view with
// moving scan lines and a fading trail. Layers, drawn lowest order on top:
// the bright mask lightsteps times, added in the tint (orders -9998 + i),
// the scan lines, half transparent and scrolling by one texel a frame over
// eight (order -9999), and a screen capture every second frame fading with a
// half-life of 0.6 s (order -10000). Variables: brightmask ("bright.dds"),
// interlacemask ("interlace.dds"), lightsteps (2), colorred, colorgreen,
// colorblue (0, 128, 0; 0 to 255). Configuration:
// "base:PostProcessors/Nightvision/nvision.xml".
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/post/PostCaptureMask.h"
#include "gfx/post/PostProcessor.h"

class Bitmap;

class VPPNightvision : public PostProcessor {
 public:
  static constexpr int kCaptureOrder = -10000;
  static constexpr int kInterlaceOrder = -9999;
  static constexpr int kBrightOrder = -9998;  // of the first bright layer
  static constexpr int kNumPhases = 8;
  static constexpr float kHalfLifeSec = 0.6f;

  VPPNightvision();
  ~VPPNightvision() override;

  void DefineVariables() override;
  // Makes the capture mask, then loads the scan lines and lightsteps copies
  // of the bright mask (bitmap manager, kind 1), all hidden. A file that
  // does not load prints "?VPPNightvision::OnLoad(): failed to load
  // interlacemask '%s'" or "?VPPNightvision::OnLoad(): failed to load
  // brightmask(%d) '%s'" and fails; what was loaded goes with OnUnload.
  bool OnLoad() override;
  // Gives every bitmap back and deletes the capture mask.
  void OnUnload() override;
  // Capture every second frame, scroll phase 0, the tint from the
  // variables; shows every layer.
  void OnActivate() override;
  void OnDeactivate() override;
  // Lays the bright and scan-line layers over the screen in the tint,
  // scrolls the scan lines one phase, sets the trail's opacity.
  void PreRender() override;
  // Captures the screen every second frame.
  void PostRender() override;
  // colorred, colorgreen and colorblue go into the tint at once; the next
  // PreRender shows it.
  void OnVariableChanged(const char* name) override;

  const PostCaptureMask& GetCapture() const { return m_capture; }
  const std::vector<Bitmap*>& GetBrightMasks() const { return m_bright; }
  Bitmap* GetInterlaceMask() const { return m_interlace; }
  int GetPhase() const { return m_phase; }
  void GetTint(uint8_t& r, uint8_t& g, uint8_t& b) const {
    r = m_tint[0], g = m_tint[1], b = m_tint[2];
  }

 private:
  void ReadTint();
  void ForgetBitmapsIfGone();

  PostCaptureMask m_capture;
  float m_halfLifeSec = kHalfLifeSec;
  int m_updateFreq = 2;
  int m_frameCount = 0;
  std::vector<Bitmap*> m_bright;
  Bitmap* m_interlace = nullptr;
  int m_phase = 0;
  uint8_t m_tint[3] = {255, 255, 255};
};
