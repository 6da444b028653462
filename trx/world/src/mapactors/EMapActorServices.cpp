#include "world/mapactors/EMapActorServices.h"

#include "ostra71/collision/OstCollisionToolkit.h"

namespace {

EObjectServices g_defaultObjects;
EObjectServices* g_objects = &g_defaultObjects;
EPhysicsTraceServices g_defaultTrace;
EPhysicsTraceServices* g_trace = &g_defaultTrace;
EEditorToolServices g_defaultTools;
EEditorToolServices* g_tools = &g_defaultTools;

}  // namespace

EObjectServices* EObjectServices::Get() {
  return g_objects;
}
void EObjectServices::Set(EObjectServices* services) {
  g_objects = services != nullptr ? services : &g_defaultObjects;
}

EPhysicsTraceServices* EPhysicsTraceServices::Get() {
  return g_trace;
}
void EPhysicsTraceServices::Set(EPhysicsTraceServices* services) {
  g_trace = services != nullptr ? services : &g_defaultTrace;
}

EEditorToolServices* EEditorToolServices::Get() {
  return g_tools;
}
void EEditorToolServices::Set(EEditorToolServices* services) {
  g_tools = services != nullptr ? services : &g_defaultTools;
}

float EEditorToolServices::GetGroundHeight(float x, float y) {
  OstTraceLineInfo_t hit{};
  // The world's terrain and primitives only: the probe ignores entities.
  if (Ostra::CollisionToolkit.TraceLine(OstVector_cl(x, y, 32000.0f), OstVector_cl(x, y, -32000.0f),
                                        0xFFFFFFFFu, 0u, nullptr, nullptr, &hit) != 0) {
    return 0.0f;
  }
  return hit.touchPoint.z;
}
