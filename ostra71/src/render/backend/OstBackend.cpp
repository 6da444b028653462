#include "render/backend/OstBackend.h"

namespace {
OstBackend_i* g_current = nullptr;
}

OstBackend_i* OstGetCurrentBackend() {
  return g_current;
}

void OstSetCurrentBackend(OstBackend_i* backend) {
  g_current = backend;
}

void OstNotifyBackend(OstResourceEvent_e event, const void* resource) {
  if (g_current) g_current->OnResourceEvent(event, resource);
}
