/*
 * Keeps one unowned, program-wide pointer to the view flags; Current gives 0 while none is set.
 */
#include "editor/preview/EPreviewViewFlags.h"

namespace {

EPreviewViewFlags* g_viewFlags = nullptr;

}  // namespace

EPreviewViewFlags* EPreviewViewFlags::Get() {
  return g_viewFlags;
}

void EPreviewViewFlags::Set(EPreviewViewFlags* flags) {
  g_viewFlags = flags;
}

uint32_t EPreviewViewFlags::Current() {
  return g_viewFlags != nullptr ? g_viewFlags->GetViewFlags() : 0u;
}
