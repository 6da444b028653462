/*
 * Keeps the current surface editor list behind Get; Set replaces it, and null restores the
 * built-in default.
 */
#include "environment/surfaces/ESurfaceEditorList.h"

namespace {

ESurfaceEditorList g_defaultSurfaceList;
ESurfaceEditorList* g_surfaceList = &g_defaultSurfaceList;

}  // namespace

ESurfaceEditorList* ESurfaceEditorList::Get() {
  return g_surfaceList;
}

void ESurfaceEditorList::Set(ESurfaceEditorList* list) {
  g_surfaceList = list != nullptr ? list : &g_defaultSurfaceList;
}
