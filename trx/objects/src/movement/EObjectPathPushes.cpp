/*
 * Hands out the one replaceable object that pushes path moves; setting null restores the built-in
 * default, so Get never returns null.
 */
#include "objects/movement/EObjectPathPushes.h"

namespace {

EObjectPathPushes g_defaultPushes;
EObjectPathPushes* g_pushes = &g_defaultPushes;

}  // namespace

EObjectPathPushes* EObjectPathPushes::Get() {
  return g_pushes;
}

void EObjectPathPushes::Set(EObjectPathPushes* pushes) {
  g_pushes = pushes != nullptr ? pushes : &g_defaultPushes;
}
