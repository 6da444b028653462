/*
 * Holds the service objects that actors reach through Get; each pointer starts at a default object
 * and Set(nullptr) goes back to it, so Get does not return null.
 */
#include "world/actors/EActorServices.h"

namespace {

ERouteFinderServices g_defaultRouteFinder;
ERouteFinderServices* g_routeFinder = &g_defaultRouteFinder;
EEditorAmbientList g_defaultAmbientList;
EEditorAmbientList* g_ambientList = &g_defaultAmbientList;
ESceneServices g_defaultScene;
ESceneServices* g_actorScene = &g_defaultScene;

}  // namespace

ERouteFinderServices* ERouteFinderServices::Get() {
  return g_routeFinder;
}
void ERouteFinderServices::Set(ERouteFinderServices* services) {
  // Only the pointer is stored, so the caller's object must outlive its time as the current
  // service.
  g_routeFinder = services != nullptr ? services : &g_defaultRouteFinder;
}

EEditorAmbientList* EEditorAmbientList::Get() {
  return g_ambientList;
}
void EEditorAmbientList::Set(EEditorAmbientList* list) {
  g_ambientList = list != nullptr ? list : &g_defaultAmbientList;
}

ESceneServices* ESceneServices::Get() {
  return g_actorScene;
}
void ESceneServices::Set(ESceneServices* scene) {
  g_actorScene = scene != nullptr ? scene : &g_defaultScene;
}
