// The overlay as the back end makes it: its textures come from the back
// end's texture cache, its texts from the engine's bitmap font.
#include "render/gl/OstGLOverlay.h"
#include "render/gl/OstGLTextures.h"

namespace {

class CacheLookup_cl final : public OstGLTextureLookup_i {
 public:
  void UseCache(OstGLTextures_cl* cache) override { m_pCache = cache; }
  GLuint Get(const OstTextureObject_cl* texture) override {
    return m_pCache ? m_pCache->Get(texture) : 0;
  }
  GLuint White() override { return m_pCache ? m_pCache->White() : 0; }

 private:
  OstGLTextures_cl* m_pCache = nullptr;
};

}  // namespace

std::unique_ptr<OstGLOverlay_i> OstCreateGLOverlay() {
  return OstCreateGLOverlayWith(std::make_unique<CacheLookup_cl>(), OstCreateGLEngineFont());
}
