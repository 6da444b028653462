// The scripts' Game functions. The script API declares them in namespace
// Game as inline forwarders to these (trxscript), because the program's
// Game controller is a class named Game whose members would mangle alike
// (Game::LoadMap(const char*), Game::ShowHelpText(const char*, float)): a
// script links these names only.
//
// Built so far: finding actors and game objects, the unit conversions, the
// game's and the physics' step counts, trigger and waiting point switches
// and the trigger test.
//
// Main thread only.
#pragma once

#include "Scripting/handles/GameObject.h"
#include "Scripting/handles/HandleLists.h"
#include "Scripting/interp/ScriptApi.h"

namespace __trx {
namespace game {
// The scene's actor of that id; invalid when there is none.
TRXSCRIPT_API Actor GetActor(int ID_);
// Every actor, or those named Name_ (without case; null or "" is every one).
TRXSCRIPT_API ActorList GetActors();
TRXSCRIPT_API ActorList GetActors(const char* Name_);
// Every game object, those of the kind, or those named Name_.
TRXSCRIPT_API GameObjectList GetGameObjects();
TRXSCRIPT_API GameObjectList GetGameObjectsOfType(int type_);
TRXSCRIPT_API GameObjectList GetGameObjects(const char* Name_);
// 50 units to the metre.
TRXSCRIPT_API float MetersToUnits(float Meters_);
TRXSCRIPT_API float UnitsToMeters(float Units_);
// The running Game's step count, logged as "Game-Tick: %d"; 0 without one.
TRXSCRIPT_API int GetTick();
// The physics control's step counter; 0 while there is none.
TRXSCRIPT_API int GetPhysicsStep();
// Whether the polygon of any trigger of that name (with case) holds (tx, ty).
TRXSCRIPT_API bool IsInTrigger(const char* name, float tx, float ty, float tz);
// The first trigger of that name (with case); false when there is none.
TRXSCRIPT_API bool ActivateTrigger(const char* name);
TRXSCRIPT_API bool DeactivateTrigger(const char* name);
// The first waiting point of that name (without case), with the log line
// "WaitingPoint %s activated" / "... deactivated"; false when there is none.
TRXSCRIPT_API bool ActivateWaitingPoint(const char* name_);
TRXSCRIPT_API bool DeactivateWaitingPoint(const char* name_);
}  // namespace game
}  // namespace __trx
