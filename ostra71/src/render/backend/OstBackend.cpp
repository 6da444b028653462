#include "render/backend/OstBackend.h"

#include "model/OstModelManager.h"

namespace {
OstBackend_i* g_current = nullptr;

// The model layer lies below the back ends; its loads and frees reach the
// current back end through this listener.
void ModelLifetime(const OstModelInterface_cl* model, bool loaded) {
  OstNotifyBackend(loaded ? OstResourceEvent_e::MODEL_LOADED : OstResourceEvent_e::MODEL_FREED,
                   model);
}
}  // namespace

OstBackend_i* OstGetCurrentBackend() {
  return g_current;
}

void OstSetCurrentBackend(OstBackend_i* backend) {
  g_current = backend;
  OstModelAccess::SetLifetimeListener(backend ? &ModelLifetime : nullptr);
}

void OstNotifyBackend(OstResourceEvent_e event, const void* resource) {
  if (g_current) g_current->OnResourceEvent(event, resource);
}
