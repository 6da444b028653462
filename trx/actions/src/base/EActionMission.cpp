/*
 * Supplies the mission hooks that the action queue calls, with neutral default answers, and holds
 * the one currently installed. Get never returns null.
 */
#include "actions/base/EActionMission.h"

namespace {

EActionMission g_default;
EActionMission* g_mission = &g_default;

}  // namespace

int EActionMission::OnPreAction(const char*, ActionCallback*) {
  return ACTION_CONTINUE;
}

int EActionMission::OnPostAction(const char*, ActionCallback*) {
  return 0;
}

int EActionMission::OnAbortAction(const char*, ActionCallback*) {
  return 0;
}

int EActionMission::OnActionTag(const char*) {
  return 0;
}

EActionMission* EActionMission::Get() {
  return g_mission;
}

// Null reinstates the default. The pointer is not owned, so a mission object must be replaced here
// before it is destroyed.
void EActionMission::Set(EActionMission* mission) {
  g_mission = mission != nullptr ? mission : &g_default;
}

int EActionMission::OnCheckMoveCollision(EGenericObject*, EActor*) {
  return 0;
}

bool EActionMission::OnHalt(EGenericObject*, EActor*) {
  return true;
}

bool EActionMission::OnRedirectVehicle(EGenericObject*, EGenericObject*) {
  return true;
}

bool EActionMission::OnHit(EGenericObject*, EGenericObject*) {
  return true;
}
