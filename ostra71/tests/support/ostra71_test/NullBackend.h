// A back end that draws nothing and answers with defaults, for tests that
// install one of their own (OstSetCurrentBackend) to watch what the engine
// tells its back end: derive and override what the test watches. Needs the
// engine's private headers (ostra71_internal).
#pragma once

#include <cstdint>

#include "render/backend/OstBackend.h"

namespace ostra_test {

class NullBackend : public OstBackend_i {
 public:
  const char* GetName() const override { return "null"; }
  bool Init(const OstraConfig_t&) override { return true; }
  void DeInit() override {}
  void RenderScene(const OstRenderView_t&, const OstRenderContent_t&) override {}
  void RenderScreenMasks(const OstRenderView_t&, const OstRenderContent_t&) override {}
  void Present() override {}
  void ReadPixels(int, int, int, int, uint8_t*) override {}
  void CopyScreenToTexture(OstTextureObject_cl*, int, int, int, int) override {}
  void EnableTexturing(int, bool) override {}
  void SetActiveTextureUnit(int) override {}
  void BindTexture(const OstTextureObject_cl*, int) override {}
  void OnResourceEvent(OstResourceEvent_e, const void*) override {}
  void OnSettingsChanged() override {}
  OstBackendMemory_t GetMemory() const override { return {}; }
  int DepthVisible(int, int, float) override { return 0; }
  void CopyFrameToTexture(OstTextureObject_cl*, int, int, int, int, int, int) override {}
};

}  // namespace ostra_test
