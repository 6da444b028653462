// OstRenderer_cl's renders into textures.
#include "render/OstTextureRender.h"

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/texture/OstTextureManager.h"
#include "render/backend/OstBackend.h"
#include "texture/OstTextureAccess.h"

namespace {

OstTextureSceneRender g_render = nullptr;

// The record's texture, or null for a record without one (or whose handle
// is no texture, such as the heightfield's).
OstTextureObject_cl* TextureOf(const OstTextureManipulationData_t& record) {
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
  if (!target || !g_render || !OstGetCurrentBackend()) return;
  OstRenderView_t view;
  view.eye = position;
  view.rotation = rotation;
  view.lens = lens;
  view.nearPlane = nearPlane;
  view.farPlane = farPlane;
  view.target = target;
  view.targetFlags = flags;
  view.viewport[0] = view.viewport[1] = 0;
  view.viewport[2] = view.surfaceWidth = target->GetWidth();
  view.viewport[3] = view.surfaceHeight = target->GetHeight();
  g_render(view);
}

void OstRenderer_cl::RenderToTexture(OstTextureManipulationData_t& record,
                                     const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                                     float lens, int flags) {
  RenderToTexture(record, position, rotation, lens, m_fNear, m_fFar, flags);
}
