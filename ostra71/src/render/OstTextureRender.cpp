// OstRenderer_cl's renders and copies into textures.
#include "render/OstTextureRender.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71/texture/OstTextureManager.h"
#include "render/backend/OstBackend.h"
#include "texture/OstTextureAccess.h"

namespace {

// One pointer shared by every renderer object: RenderToTexture hands its finished view to whatever
// was installed last, and null turns it off.
OstTextureSceneRender g_render = nullptr;

// The record's texture, or null for a record without one (or whose handle
// is no texture, such as the heightfield's).
OstTextureObject_cl* TextureOf(const OstTextureManipulationData_t& record) {
  // The liveness check has to come before the cast, because static_cast verifies nothing about
  // what the handle points to.
  if (!record.handle || !OstTextureAccess::IsLive(record.handle)) return nullptr;
  return static_cast<OstTextureObject_cl*>(record.handle);
}

}  // namespace

void OstSetTextureSceneRender(OstTextureSceneRender render) {
  g_render = render;
}

void OstRenderer_cl::RenderToTexture(OstTextureManipulationData_t& record,
                                     const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                                     float lens, float nearPlane, float farPlane, int flags) {
  OstTextureObject_cl* target = TextureOf(record);
  // Without a texture, an installed render or a back end the call returns silently, before a view
  // is built.
  if (!target || !g_render || !OstGetCurrentBackend()) return;
  OstRenderView_t view;
  view.eye = position;
  view.rotation = rotation;
  view.lens = lens;
  view.nearPlane = nearPlane;
  view.farPlane = farPlane;
  view.target = target;
  view.targetFlags = flags;
  // The target alone decides this, not the flags: a render target configured with a depth texture
  // makes the render a shadow pass.
  view.shadowPass = target->IsRenderTarget() && target->GetRenderTargetConfig().depthTexture != 0;
  view.polygonOffset[0] = m_PolygonOffset.scale;
  view.polygonOffset[1] = m_PolygonOffset.units;
  view.alphaThreshold = m_fAlphaThreshold;
  // A shadow pass follows the screen's shape, not the target's: an 800 x 600 screen gives 1.333
  // even for a square target. With a height of 0 the division is skipped and lensAspect stays 0,
  // which means the viewport's aspect.
  if (view.shadowPass && m_iHeight > 0)
    view.lensAspect = static_cast<float>(m_iWidth) / static_cast<float>(m_iHeight);
  view.viewport[0] = view.viewport[1] = 0;
  view.viewport[2] = view.surfaceWidth = target->GetWidth();
  view.viewport[3] = view.surfaceHeight = target->GetHeight();
  g_render(view);
}

void OstRenderer_cl::RenderToTexture(OstTextureManipulationData_t& record,
                                     const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                                     float lens, int flags) {
  // Uses the renderer's own clip planes as they stand at the time of the call.
  RenderToTexture(record, position, rotation, lens, m_fNear, m_fFar, flags);
}

void OstRenderer_cl::CopyToTexture(OstTextureManipulationData_t& record, int x, int y,
                                   int reserved) {
  (void)reserved;
  OstTextureObject_cl* texture = TextureOf(record);
  OstBackend_i* backend = OstGetCurrentBackend();
  if (!texture || !backend) return;
  // The rectangle as the record sizes it, cut to the texture and then to
  // the screen; the texels of what was cut keep their contents. Wide
  // arithmetic, so a corner far off the screen cannot overflow.
  const long long w = std::min<int>(record.width, texture->GetWidth());
  const long long h = std::min<int>(record.height, texture->GetHeight());
  const long long x0 = std::max<long long>(x, 0), y0 = std::max<long long>(y, 0);
  const long long x1 = std::min<long long>(x + w, m_iWidth);
  const long long y1 = std::min<long long>(y + h, m_iHeight);
  // Nothing is left when the rectangle misses the screen or has no size, so the back end gets only
  // non-empty rectangles.
  if (x1 <= x0 || y1 <= y0) return;
  // The last two arguments shift the destination by what was cut at the left and bottom. With x =
  // -10 and w = 64 on an 800 pixel wide screen, x0 is 0 and x1 is 54, so 54 columns land from
  // texel column 10 on.
  backend->CopyFrameToTexture(texture, static_cast<int>(x0), static_cast<int>(y0),
                              static_cast<int>(x1 - x0), static_cast<int>(y1 - y0),
                              static_cast<int>(x0 - x), static_cast<int>(y0 - y));
}

bool OstEffectCastsShadow(int effectId) {
  if (!effectId) return true;
  const std::string name = Ostra::Shaders.GetEffectName(effectId);
  const std::string suffix = "_nocast";
  // Keeps the unsigned subtraction below from wrapping for names shorter than the suffix.
  if (name.size() < suffix.size()) return true;
  // Only the name is lowered, so the suffix must stay in lower case. For "Glass_NoCast" (12
  // characters) the comparison starts at index 5.
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - suffix.size() + i])) !=
        suffix[i])
      return true;
  return false;
}

bool OstSurfaceCastsShadow(const OstBaseEntity_cl* entity, int surface) {
  return OstEffectCastsShadow(surface >= 0 ? entity->GetSurfaceEffect(surface)
                                           : entity->GetEffect());
}

bool OstEntityCastsShadow(const OstBaseEntity_cl* entity) {
  if (entity->IsInvisibleInMirror()) return false;
  const char* names[256];
  const int surfaces = entity->GetModel() ? entity->GetModel()->GetSurfaceNameList(names, 256) : 0;
  // No model, or a model without surfaces, leaves the entity's own effect to decide.
  if (surfaces <= 0) return OstSurfaceCastsShadow(entity, -1);
  // One casting surface is enough, so a true result does not mean that every surface casts;
  // OstSurfaceCastsShadow answers for a single one.
  for (int i = 0; i < surfaces; ++i)
    if (OstSurfaceCastsShadow(entity, i)) return true;
  return false;
}
