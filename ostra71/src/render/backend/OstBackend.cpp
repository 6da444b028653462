#include "render/backend/OstBackend.h"

#include "model/OstModelManager.h"
#include "texture/OstTextureAccess.h"

namespace {
OstBackend_i* g_current = nullptr;

// The model layer lies below the back ends; its loads and frees reach the
// current back end through this listener.
void ModelLifetime(const OstModelInterface_cl* model, bool loaded) {
  OstNotifyBackend(loaded ? OstResourceEvent_e::MODEL_LOADED : OstResourceEvent_e::MODEL_FREED,
                   model);
}

// The texture layer lies beside the back ends and includes none of them; its
// events and the program's texturing calls reach the current back end
// through these hooks.
OstResourceEvent_e ResourceEventOf(OstTextureEvent_e event) {
  switch (event) {
    case OstTextureEvent_e::CREATED:
      return OstResourceEvent_e::TEXTURE_CREATED;
    case OstTextureEvent_e::UPDATED:
      return OstResourceEvent_e::TEXTURE_UPDATED;
    case OstTextureEvent_e::DISCARDED:
      return OstResourceEvent_e::TEXTURE_DISCARDED;
    case OstTextureEvent_e::DESTROYED:
      return OstResourceEvent_e::TEXTURE_DESTROYED;
    case OstTextureEvent_e::RENDER_TARGET_MADE:
      return OstResourceEvent_e::RENDER_TARGET_MADE;
  }
  return OstResourceEvent_e::TEXTURE_UPDATED;  // not reached: every event is listed
}

OstTextureHooks_t TextureHooks() {
  OstTextureHooks_t hooks;
  hooks.onEvent = [](OstTextureEvent_e event, const OstTextureObject_cl* texture) {
    OstNotifyBackend(ResourceEventOf(event), texture);
  };
  hooks.enableTexturing = [](int unit, bool on) {
    if (g_current) g_current->EnableTexturing(unit, on);
  };
  hooks.setActiveTextureUnit = [](int unit) {
    if (g_current) g_current->SetActiveTextureUnit(unit);
  };
  hooks.bindTexture = [](const OstTextureObject_cl* texture, int unit) {
    if (g_current) g_current->BindTexture(texture, unit);
  };
  return hooks;
}
}  // namespace

OstBackend_i* OstGetCurrentBackend() {
  return g_current;
}

void OstSetCurrentBackend(OstBackend_i* backend) {
  g_current = backend;
  OstModelAccess::SetLifetimeListener(backend ? &ModelLifetime : nullptr);
  OstTextureAccess::SetHooks(backend ? TextureHooks() : OstTextureHooks_t());
}

void OstNotifyBackend(OstResourceEvent_e event, const void* resource) {
  if (g_current) g_current->OnResourceEvent(event, resource);
}
