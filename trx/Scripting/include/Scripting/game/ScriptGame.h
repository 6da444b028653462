// The scripts' Game functions. The script API declares them in namespace
// Game as inline forwarders to these (trxscript), because the program's
// Game controller is a class named Game whose members would mangle alike
// (Game::LoadMap(const char*), Game::ShowHelpText(const char*, float)): a
// script links these names only.
//
// Built so far: finding actors and game objects and the selection,
// creation from prototypes and removal, unit commands, the unit
// conversions, help texts, the game's and the physics' step counts,
// trigger and waiting point switches, the squad and civilian tests of
// triggers and virtual objects, hiding and showing, the interface switches,
// the game speed and the time of day, the obstacles in a trigger, water
// and free-position queries, potential collisions, putting out every fire
// and stopping ambient sounds, text over an object, loading a map and
// playing an emitter.
//
// Main thread only.
#pragma once

#include "Scripting/handles/GameObject.h"
#include "Scripting/handles/HandleLists.h"
#include "Scripting/interp/ScriptApi.h"

class OstVector_cl;

// What a script's LoadMap asks of the editor while no game runs; the editor
// installs it for its lifetime.
class ScriptEditorMaps {
 public:
  virtual ~ScriptEditorMaps() = default;
  // Reads the map into the editor's scene; false when it was not read.
  virtual bool LoadMap(const char* path) = 0;

  // The installed editor; null while none runs.
  static ScriptEditorMaps* Get();
  static void Set(ScriptEditorMaps* editor);
};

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
// The selected game objects, in the selection's order.
TRXSCRIPT_API GameObjectList GetSelectedGameObjects();
// A new named object, person or vehicle of the prototype, added to the
// scene. The prototype path comes from script text: it must resolve as
// "mod:" or "base:" without ".." (ResolveScriptPrototypeName); anything
// else, or a missing prototype, gives an invalid handle and creates nothing.
TRXSCRIPT_API GameObject CreateObject(const char* Prototype_, const char* Name_);
TRXSCRIPT_API Person CreatePerson(const char* Prototype_, const char* Name_);
TRXSCRIPT_API Vehicle CreateVehicle(const char* Prototype_, const char* Name_);
// Deselects and deletes a valid object.
TRXSCRIPT_API void RemoveGameObject(GameObject* obj_);
// The unit command of the name pushes its actions for a valid caller (and
// the target, none when null); "?Unknown GameObject command '%s'" and false
// for a name without command.
TRXSCRIPT_API bool ExecuteCommand(const char* Command_, GameObject* Caller_, Actor* Target_);
// The help text of a string-table key for Duration_ seconds; a negative
// duration is 5 + 0.2 s per character of the localised text. Nothing
// without a running game.
TRXSCRIPT_API void ShowHelpText(const char* Text_, float Duration_);
// The first trigger of the name (with case) collects its actors of the
// mask; whether one is a squad unit / a civilian (not hidden).
TRXSCRIPT_API bool IsSquadInTrigger(const char* trigger, unsigned int typefilter_);
TRXSCRIPT_API bool IsCivilianInTrigger(const char* trigger, unsigned int typefilter_);
// The first virtual object of the name (without case) collects its
// objects; whether one is a squad unit, a civilian, or burns.
TRXSCRIPT_API bool IsSquadInVirtualObject(const char* vobj);
TRXSCRIPT_API bool IsCivilianInVirtualObject(const char* vobj);
TRXSCRIPT_API bool IsBurningObjectInVirtualObject(const char* vobj);
// The list becomes the virtual object's collected game objects; false for
// an empty name or no such object.
TRXSCRIPT_API bool CollectObstaclesOnVirtualObject(const char* vobj, GameObjectList& list);
// Hides or shows every listed object.
TRXSCRIPT_API void HideObjects(const GameObjectList& list);
TRXSCRIPT_API void ShowObjects(const GameObjectList& list);
// tx_gamespeed.
TRXSCRIPT_API float GetGameSpeed();
TRXSCRIPT_API void SetGameSpeed(float Speed_);
// The scene's default message group.
TRXSCRIPT_API void SetDefaultMessageGroup(const char* Default_);
// The scene's lens request.
TRXSCRIPT_API void ActivateSceneLens(bool active_);
// The Game controller's selection and drag switches (nothing without a
// game); disabling the selection also ends a drag rectangle.
TRXSCRIPT_API void SetObjectsSelectable(bool enable_);
TRXSCRIPT_API void EnableMultiSelection(bool enable_);
TRXSCRIPT_API void ForceShowContextMenu(bool enable_);
// The scene's time of day and its speed (0 without a scene).
TRXSCRIPT_API void GetTime(int& hour_, int& minute_, int& second_);
TRXSCRIPT_API void SetTime(int hour_, int minute_, int second_);
TRXSCRIPT_API int GetTimeSpeed();
TRXSCRIPT_API void SetTimeSpeed(int speed_);
// Around each pair of the path's consecutive points (the first path of the
// name, without case): the vehicles, persons and physical objects within
// half the pair's distance plus 200 of its midpoint, each once; false for a
// null or empty name or no such path.
TRXSCRIPT_API bool CollectObstaclesOnPath(const char* path, GameObjectList& list);
// The first trigger of the name collects with the mask; the list becomes
// its vehicles, persons and the plain objects whose physics is enabled.
TRXSCRIPT_API bool CollectObstaclesOnTrigger(const char* trigger, GameObjectList& list,
                                             unsigned int typefilter_);
// Whether a virtual object within 1.0 of the point whose terrain is water
// (or lets divers in) contains (x, y).
TRXSCRIPT_API bool IsWater(float x_, float y_, float z_);
TRXSCRIPT_API bool IsSubmergible(float x_, float y_, float z_);
// The route finder's free and available positions near the point, written
// back; false for an invalid object or when no place is free.
TRXSCRIPT_API bool FindFreePosition(GameObject* obj, float& posx, float& posy, float& posz,
                                    float radius);
TRXSCRIPT_API bool FindAvailablePosition(GameObject* obj, float& posx, float& posy, float& posz,
                                         float radius);
// The actors of the mask whose grid cells overlap the object's bounds
// grown by radius_; false for an invalid object.
TRXSCRIPT_API bool GetPotentialCollisions(Actor* obj_, ActorList& list_, float radius_,
                                          unsigned int typefilter_);
// Every fire object of the scene stops burning.
TRXSCRIPT_API void ExtinguishAllFires();
// Removes the first ambient polygon of the name (without case) and
// rebuilds the ambient sound areas.
TRXSCRIPT_API void StopAmbientSound(const char* name_);
// Draws the text at a valid actor's position for the next frame.
TRXSCRIPT_API void PrintObjectText(Actor& Obj_, const char* Text_);
// The running game's map loading, else the editor's; false without either.
TRXSCRIPT_API bool LoadMap(const char* MapName_);
// A particle effect of the emitter (mod:Emitters/<File_>.xml) at the point.
// The name comes from script text: one with a device or a ".." segment
// plays nothing.
TRXSCRIPT_API void PlayEmitter(const char* File_, float x, float y, float z);
}  // namespace game
}  // namespace __trx
