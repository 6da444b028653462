// VPPPerceptionCore ("PerceptionCore"): one picture over the whole screen.
// Variables: texture1 (the picture's file, empty by default), alpha (its
// opacity, 1). Configuration: "base:PostProcessors/PerceptionCore/pcore.xml".
#pragma once

#include "gfx/post/PostProcessor.h"

class Bitmap;

class VPPPerceptionCore : public PostProcessor {
 public:
  static constexpr int kOrder = -25000;

  VPPPerceptionCore();
  ~VPPPerceptionCore() override;

  void DefineVariables() override;
  // Loads texture1 (bitmap manager, kind 1); a picture that does not load
  // prints "?VPPPerceptionCore::OnLoad(): failed to load bitmap '%s'" and
  // fails.
  bool OnLoad() override;
  // Gives the picture back to the bitmap manager.
  void OnUnload() override;
  // Reads alpha; shows the picture at order -25000 over the whole screen,
  // alpha blended.
  void OnActivate() override;
  void OnDeactivate() override;
  // Sets the alpha blend again each frame.
  void PreRender() override;
  void OnVariableChanged(const char* name) override;

  Bitmap* GetBitmap() const { return m_bitmap; }
  float GetAlpha() const { return m_alpha; }

 private:
  void ForgetBitmapIfGone();

  Bitmap* m_bitmap = nullptr;
  float m_alpha = 1.0f;
};
