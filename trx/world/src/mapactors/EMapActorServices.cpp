/*
 * Holds the current provider of three services, each starting as a built-in default that Set can
 * replace and, given null, restores.
 */
#include "world/mapactors/EMapActorServices.h"

#include "world/geometry/GroundHeight.h"

namespace {

EObjectServices g_defaultObjects;
// Only the pointer is stored, so a provider passed to Set must live as long as it is in use.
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
  // The leading colons select the free function; without them the method would call itself
  // endlessly.
  return ::GetGroundHeight(x, y);
}
