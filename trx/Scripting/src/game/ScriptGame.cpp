/*
 * Gives scripts their free functions for the running game: finding, creating and removing objects,
 * asking what stands in triggers, virtual objects, paths and terrain, and steering time, speed,
 * selection and map loading. The functions look up the current scene or game at the time of the
 * call, and where there is none they return an empty or false result or do nothing. Queries by
 * name walk the scene's actor map of one kind with ForEachOfKind, refresh the found area's object
 * list, and then test that list with AnyFound or copy it into a GameObjectList. The one state held
 * here is the pointer to the installed editor.
 */
#include "Scripting/game/ScriptGame.h"

#include "Game/game/Game.h"
#include "Game/game/GameVars.h"
#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScript.h"
#include "baselib/xml/StringTableManager.h"
#include "environment/fire/EFireObject.h"
#include "gfx/draw/GFXUtil.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/core/EObjectRouteServices.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EPath.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/ETerrainSpecs.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects/services/EScriptPrototypeName.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/prototypes/EPrototypeManager.h"
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLString.h"
#include "physics/control/PHControl.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/ETrigger.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/scene/EScene.h"

#include <cmath>
#include <cstring>

namespace {

// In double: the float product with 0.02f loses the round trip for values
// such as 2.5 units; the double one keeps it wherever the metres fit a float.
constexpr double kUnitsPerMeter = 50.0;
constexpr double kMetersPerUnit = 0.02;

// Each actor of the kind, in id order, until visit answers true.
template <class A, class F>
bool ForEachOfKind(ActorType kind, F visit) {
  // A false result covers several cases: no scene, no map for the kind, or no actor for which
  // visit answered true. Callers that must reach the whole map return false from visit on purpose.
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* map = scene != nullptr ? scene->GetActorMap(kind) : nullptr;
  if (map == nullptr) return false;
  // The step to the next node is taken from the current one after visit has run, so visit must not
  // remove the actor it is given from the map. StopAmbientSound shows the pattern: remember the
  // actor, then remove it after the walk.
  for (auto* node = map->GetFirst(); node != nullptr; node = map->GetNext(node)) {
    auto* actor = dynamic_cast<A*>(node->GetValue());
    if (actor != nullptr && visit(*actor)) return true;
  }
  return false;
}

// Compares with case and stops at the first match, so of several triggers sharing a name just the
// first in id order is switched. The result says whether a trigger was found, not whether its
// state changed.
bool SetTriggerActive(const char* name, bool active) {
  if (name == nullptr) return false;
  return ForEachOfKind<ETrigger>(ACTOR_TRIGGER, [&](ETrigger& trigger) {
    if (std::strcmp(trigger.GetName().GetText(), name) != 0) return false;
    trigger.SetActive(active);
    return true;
  });
}

// Unlike triggers, waiting points are matched without regard to case. The log line prints the name
// as the script wrote it, which can differ in case from the point's own name.
bool SetWaitingPointActive(const char* name, bool active) {
  if (name == nullptr) return false;
  return ForEachOfKind<EWaitingPoint>(ACTOR_WAITINGPOINT, [&](EWaitingPoint& point) {
    if (BLStrICmp(point.GetName().GetText(), name) != 0) return false;
    point.SetActive(active);
    BLGetConsole()->PrintLog(active ? "WaitingPoint %s activated" : "WaitingPoint %s deactivated",
                             name);
    return true;
  });
}

// The prototype of a script's path, or null when the path leaves the mod
// and base data or names no prototype.
EPrototype* FindScriptPrototype(const char* path) {
  // The lookup uses the resolved name, never the raw script path, so a path that
  // ResolveScriptPrototypeName refuses does not reach the prototype manager.
  BLString resolved;
  if (!ResolveScriptPrototypeName(path, resolved)) return nullptr;
  return EPrototypeManager::GetInstance()->FindPrototype(resolved.GetText());
}

// Names the new object and registers it; null without a scene.
EGenericObject* AddCreated(EGenericObject* object, const char* name) {
  // Takes over the object: without a scene it is deleted here, and the caller must use the
  // returned pointer instead of the one it passed in. The name is set before AddActor, so the
  // object already carries it when the scene receives it.
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) {
    delete object;
    return nullptr;
  }
  object->SetName(name);
  scene->AddActor(object, false);
  return object;
}

bool IsHidden(const EActor& actor) {
  // An actor that is not an EGenericObject has no such flags to read and counts as visible.
  const auto* object = dynamic_cast<const EGenericObject*>(&actor);
  return object != nullptr && (object->GetObjectFlags() & OF_HIDDEN) != 0;
}

// A squad unit: a vehicle of type 1..24 or a squad person, not hidden.
bool IsSquadUnit(const EActor& actor) {
  // The hidden test comes first, so a hidden unit counts neither here nor in IsCivilian. The two
  // split the vehicle types between them without overlap: types 1 and 24 are squad, while 0 and 25
  // are civilian. A person with another role belongs to neither.
  if (IsHidden(actor)) return false;
  if (actor.GetType() == ACTOR_VEHICLE) {
    const int type = static_cast<const ESceneObject&>(actor).GetVehicleType();
    return type >= 1 && type <= 24;
  }
  const auto* person = dynamic_cast<const EPerson*>(&actor);
  return person != nullptr && person->GetRole() == ROLE_SQUAD;
}

// A civilian: a vehicle of type 0 or above 24 or a civilian person, not
// hidden.
bool IsCivilian(const EActor& actor) {
  if (IsHidden(actor)) return false;
  if (actor.GetType() == ACTOR_VEHICLE) {
    const int type = static_cast<const ESceneObject&>(actor).GetVehicleType();
    return type <= 0 || type > 24;
  }
  const auto* person = dynamic_cast<const EPerson*>(&actor);
  return person != nullptr && person->GetRole() == ROLE_CIVILIAN;
}

// Stops at the first actor that passes the test and skips null entries. With a test that returns
// false each time it becomes a plain walk over the whole list, which is how FillFound and the
// collecting functions use it.
template <class F>
bool AnyFound(const BLList<EActor*>& found, F test) {
  for (auto* node = found.GetHead(); node != nullptr; node = node->GetNext()) {
    if (node->GetValue() != nullptr && test(*node->GetValue())) return true;
  }
  return false;
}

// The first trigger of the name (with case), after collecting with the
// mask; null when there is none.
ETrigger* CollectTrigger(const char* name, unsigned int mask) {
  ETrigger* found = nullptr;
  if (name == nullptr) return nullptr;
  ForEachOfKind<ETrigger>(ACTOR_TRIGGER, [&](ETrigger& trigger) {
    if (std::strcmp(trigger.GetName().GetText(), name) != 0) return false;
    found = &trigger;
    return true;
  });
  // The collecting happens after the walk and just for the match. Callers read GetFoundObjects
  // afterwards, so they see what this call gathered with this mask, and a later call with another
  // mask collects again.
  if (found != nullptr) found->CollectObjects(mask);
  return found;
}

// The first virtual object of the name (without case), after collecting;
// null for a null or empty name or none.
EVirtualObject* CollectVirtualObject(const char* name) {
  EVirtualObject* found = nullptr;
  if (name == nullptr || *name == '\0') return nullptr;
  ForEachOfKind<EVirtualObject>(ACTOR_VIRTUAL, [&](EVirtualObject& object) {
    if (BLStrICmp(object.GetName().GetText(), name) != 0) return false;
    found = &object;
    return true;
  });
  // No mask is passed here, so callers that want certain kinds of actor have to sort them out
  // themselves with their test.
  if (found != nullptr) found->CollectObjects();
  return found;
}

// A vehicle or person, or a plain object whose prototype's physics is on.
bool IsObstacle(const EActor& actor) {
  // Vehicles and persons count whatever their prototype says. Just a plain object needs the whole
  // chain of prototype, physics object and enabled flag, and a gap anywhere in that chain makes it
  // no obstacle.
  if (actor.GetType() == ACTOR_VEHICLE || actor.GetType() == ACTOR_PERSON) return true;
  const auto* object = dynamic_cast<const EGenericObject*>(&actor);
  const EPrototype* prototype = object != nullptr ? object->GetPrototype() : nullptr;
  return actor.GetType() == ACTOR_OBJECT && prototype != nullptr &&
         prototype->physicsObject != nullptr && prototype->physicsObject->enabled;
}

// Fills the list with the found game objects that pass the test.
template <class F>
void FillFound(const BLList<EActor*>& found, GameObjectList& list, F test) {
  // Works in two passes because the list is sized before it is filled: the first counts, the
  // second writes. Both must apply the same conditions, and test must answer the same way each
  // time, or the index would run past the size or leave slots unfilled. With 5 actors found and 3
  // passing, SetNum gets 3 and the slots 0 to 2 are set.
  int count = 0;
  AnyFound(found, [&](const EActor& actor) {
    if (dynamic_cast<const EGenericObject*>(&actor) != nullptr && test(actor)) ++count;
    return false;
  });
  list.SetNum(count);
  int at = 0;
  AnyFound(found, [&](EActor& actor) {
    auto* object = dynamic_cast<EGenericObject*>(&actor);
    if (object != nullptr && test(actor)) list.SetAt(at++, new GameObject(object));
    return false;
  });
}

// Whether a virtual object near the point whose terrain passes the test
// contains (x, y).
template <class F>
bool IsInTerrain(float x, float y, float z, F test) {
  // The height z matters for the grid search alone; the final check against the polygon is made in
  // x and y. When several virtual objects overlap at the point, one that passes both the terrain
  // test and the polygon check is enough.
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return false;
  BLList<EActor*> near;
  scene->GetGrid().GetActorsAround(x, y, z, near, 1.0f, ACTOR_VIRTUAL);
  return AnyFound(near, [&](const EActor& actor) {
    const auto* object = dynamic_cast<const EVirtualObject*>(&actor);
    if (object == nullptr || object->GetPolygon() == nullptr) return false;
    return test(*object) && object->GetPolygon()->IsPointInside(x, y);
  });
}

// The terrain table's entry of the virtual object's class; null without one.
const ETerrainSpec* TerrainSpecOf(const EVirtualObject& object) {
  const ETerrainSpecs* specs = ETerrainSpecs::GetInstance();
  return specs != nullptr ? specs->FindSpec(object.GetTerrain().name.GetText()) : nullptr;
}

// The route finder's search through the objects' route seam.
template <class F>
bool SearchPosition(GameObject* obj, float& posx, float& posy, float& posz, F search) {
  // The search works on a local copy of the position, and the caller's coordinates are written
  // back after success alone. A failed search therefore leaves the script's three variables as
  // they were.
  EGenericObject* object = obj != nullptr ? obj->GetObject() : nullptr;
  if (object == nullptr) return false;
  OstVector_cl position(posx, posy, posz);
  if (!search(*EObjectRouteServices::Get(), object, position)) return false;
  posx = position.x;
  posy = position.y;
  posz = position.z;
  return true;
}

void SetListHidden(const GameObjectList& list, bool hidden) {
  for (int i = 0; i < list.GetNumObjects(); ++i) {
    EGenericObject* object =
        list.GetObject(i) != nullptr ? list.GetObject(i)->GetObject() : nullptr;
    // A list entry can be null, or wrap an object that is null; both are passed over, so one such
    // entry does not keep the rest from being switched.
    if (object == nullptr) continue;
    if (hidden)
      object->Hide();
    else
      object->Show();
  }
}

// Returns a reference to the pointer, so that Get can read it and Set can replace it through the
// same function. It is null until Set has been called, and replacing it does not delete the
// previous editor, which stays the concern of whoever installed it.
ScriptEditorMaps*& InstalledEditorMaps() {
  static ScriptEditorMaps* editor = nullptr;
  return editor;
}

// An emitter name stays inside the emitter folder: no device, no leading
// separator and no ".." segment.
bool IsEmitterName(const char* name) {
  if (name == nullptr || *name == '\0' || *name == '/' || *name == '\\') return false;
  if (std::strchr(name, ':') != nullptr) return false;
  // Cuts the name at both kinds of slash and looks at each piece by itself. In "smoke/../x" the
  // second piece has length 2 and is "..", so the name is refused; "a..b" is one piece of length 4
  // and passes. The step over the separator at the end of the loop is what makes it move on, since
  // strcspn gives 0 when standing on one.
  for (const char* segment = name; *segment != '\0';) {
    const size_t length = std::strcspn(segment, "/\\");
    if (length == 2 && segment[0] == '.' && segment[1] == '.') return false;
    segment += length;
    if (*segment != '\0') ++segment;
  }
  return true;
}

}  // namespace

ScriptEditorMaps* ScriptEditorMaps::Get() {
  return InstalledEditorMaps();
}

void ScriptEditorMaps::Set(ScriptEditorMaps* editor) {
  InstalledEditorMaps() = editor;
}

namespace __trx {
namespace game {

TRXSCRIPT_API Actor GetActor(int ID_) {
  EScene* scene = EScene::GetInstance();
  // An ID of 0 or below is not looked up at all and yields an Actor around null, the same as when
  // there is no scene.
  return Actor(scene != nullptr && ID_ > 0 ? scene->GetActor(ID_) : nullptr);
}

TRXSCRIPT_API ActorList GetActors() {
  return ActorList(nullptr);
}

TRXSCRIPT_API ActorList GetActors(const char* Name_) {
  return ActorList(Name_);
}

TRXSCRIPT_API GameObjectList GetGameObjects() {
  return GameObjectList(nullptr);
}

TRXSCRIPT_API GameObjectList GetGameObjectsOfType(int type_) {
  // Takes a list of all objects first and keeps the matching ones. Counting and filling are
  // separate loops because SetNum needs the final size. The matches are new GameObject copies, so
  // the result does not point into the temporary list, which is gone when the function returns.
  const GameObjectList all(nullptr);
  int count = 0;
  for (int i = 0; i < all.GetNumObjects(); ++i) {
    if (all.GetObject(i)->GetObjectType() == type_) ++count;
  }
  GameObjectList matching;
  matching.SetNum(count);
  int at = 0;
  for (int i = 0; i < all.GetNumObjects(); ++i) {
    if (all.GetObject(i)->GetObjectType() == type_)
      matching.SetAt(at++, new GameObject(*all.GetObject(i)));
  }
  return matching;
}

TRXSCRIPT_API GameObjectList GetGameObjects(const char* Name_) {
  return GameObjectList(Name_);
}

// The product is formed in double and rounded to float once, at the end: 3 metres give 150 units,
// and UnitsToMeters turns 150 units back into 3 metres.
TRXSCRIPT_API float MetersToUnits(float Meters_) {
  return static_cast<float>(Meters_ * kUnitsPerMeter);
}

TRXSCRIPT_API float UnitsToMeters(float Units_) {
  return static_cast<float>(Units_ * kMetersPerUnit);
}

// Each call also writes the tick to the console log, so a script that polls it fills the log.
// Without a game the tick is 0.
TRXSCRIPT_API int GetTick() {
  Game* game = Game::GetCurrent();
  const int tick = game != nullptr ? game->GetClock().GetStepCount() : 0;
  BLGetConsole()->PrintLog("Game-Tick: %d", tick);
  return tick;
}

TRXSCRIPT_API int GetPhysicsStep() {
  // The existence check must come before GetPhysicsControl is used; 0 stands for no physics
  // control.
  return PhysicsControlExists() ? GetPhysicsControl()->GetStepCounter() : 0;
}

TRXSCRIPT_API bool IsInTrigger(const char* name, float tx, float ty, float tz) {
  (void)tz;
  if (name == nullptr) return false;
  // A trigger of the right name that does not contain the point answers false, so the walk goes
  // on. With several triggers of one name, the point may therefore lie in any of them, whereas
  // ActivateTrigger acts on the first alone. The height tz plays no part.
  return ForEachOfKind<ETrigger>(ACTOR_TRIGGER, [&](ETrigger& trigger) {
    return std::strcmp(trigger.GetName().GetText(), name) == 0 && trigger.GetPolygon() != nullptr &&
           trigger.GetPolygon()->IsPointInside(tx, ty);
  });
}

TRXSCRIPT_API bool ActivateTrigger(const char* name) {
  return SetTriggerActive(name, true);
}

TRXSCRIPT_API bool DeactivateTrigger(const char* name) {
  return SetTriggerActive(name, false);
}

TRXSCRIPT_API bool ActivateWaitingPoint(const char* name_) {
  return SetWaitingPointActive(name_, true);
}

TRXSCRIPT_API bool DeactivateWaitingPoint(const char* name_) {
  return SetWaitingPointActive(name_, false);
}

TRXSCRIPT_API GameObjectList GetSelectedGameObjects() {
  GameObjectList selected;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return selected;
  // The selection holds actors of any kind, so those that are not game objects are left out. The
  // count and the fill use the same cast, which keeps the index within the size given to SetNum.
  int count = 0;
  for (EActor* actor : scene->GetSelection())
    if (dynamic_cast<EGenericObject*>(actor) != nullptr) ++count;
  selected.SetNum(count);
  int at = 0;
  for (EActor* actor : scene->GetSelection()) {
    if (auto* object = dynamic_cast<EGenericObject*>(actor))
      selected.SetAt(at++, new GameObject(object));
  }
  return selected;
}

TRXSCRIPT_API GameObject CreateObject(const char* Prototype_, const char* Name_) {
  EPrototype* prototype = FindScriptPrototype(Prototype_);
  // An unknown or refused prototype gives an empty wrapper and creates nothing. CreatePerson and
  // CreateVehicle follow the same steps with their own classes.
  if (prototype == nullptr) return GameObject();
  return GameObject(AddCreated(new EGenericObject(ACTOR_OBJECT, prototype), Name_));
}

TRXSCRIPT_API Person CreatePerson(const char* Prototype_, const char* Name_) {
  EPrototype* prototype = FindScriptPrototype(Prototype_);
  if (prototype == nullptr) return Person();
  return Person(AddCreated(new EPerson(prototype), Name_));
}

TRXSCRIPT_API Vehicle CreateVehicle(const char* Prototype_, const char* Name_) {
  EPrototype* prototype = FindScriptPrototype(Prototype_);
  if (prototype == nullptr) return Vehicle();
  return Vehicle(AddCreated(new EVehicle(prototype, 0, 0), Name_));
}

TRXSCRIPT_API void RemoveGameObject(GameObject* obj_) {
  EScene* scene = EScene::GetInstance();
  EGenericObject* object = obj_ != nullptr ? obj_->GetObject() : nullptr;
  if (scene == nullptr || object == nullptr) return;
  // Deselect comes before DeleteActor, because GetSelectedGameObjects casts the pointers in the
  // selection and a deleted object left there would be read again.
  scene->Deselect(object);
  scene->DeleteActor(object);
}

// True means that the command was known and its actions were handed to the caller object, not that
// they have been carried out. A missing target is allowed and passed on as null, but a missing
// caller ends the call before the command name is even looked up.
TRXSCRIPT_API bool ExecuteCommand(const char* Command_, GameObject* Caller_, Actor* Target_) {
  EGenericObject* caller = Caller_ != nullptr ? Caller_->GetObject() : nullptr;
  if (caller == nullptr) return false;
  ECommandScript* command = GetCommandRegistry()->FindCommand(Command_);
  if (command == nullptr) {
    BLGetConsole()->Print("?Unknown GameObject command '%s'", Command_ != nullptr ? Command_ : "");
    return false;
  }
  command->PushActions(caller, Target_ != nullptr ? Target_->GetActor() : nullptr, 0);
  return true;
}

TRXSCRIPT_API void ShowHelpText(const char* Text_, float Duration_) {
  Game* game = Game::GetCurrent();
  if (game == nullptr) return;
  // A negative duration asks for one that fits the text. It is based on the length of the string
  // table's text for the key, not on the key itself: 40 characters give 5 + 0.2 * 40 = 13. A
  // duration of 0 is not negative and is passed on unchanged.
  if (Duration_ < 0.0f) {
    BLString key(Text_ != nullptr ? Text_ : "");
    const std::u16string text = StringTableManager::GetInstance().GetString(key.ToWide());
    Duration_ = 5.0f + 0.2f * static_cast<float>(text.size());
  }
  game->ShowHelpText(Text_, Duration_);
}

// The filter decides which kinds of actor are collected before the squad test sees them, so a mask
// without persons can never find a squad person. A trigger that does not exist gives false, just
// like one without squad units.
TRXSCRIPT_API bool IsSquadInTrigger(const char* trigger, unsigned int typefilter_) {
  ETrigger* found = CollectTrigger(trigger, typefilter_);
  return found != nullptr && AnyFound(found->GetFoundObjects(), IsSquadUnit);
}

TRXSCRIPT_API bool IsCivilianInTrigger(const char* trigger, unsigned int typefilter_) {
  ETrigger* found = CollectTrigger(trigger, typefilter_);
  return found != nullptr && AnyFound(found->GetFoundObjects(), IsCivilian);
}

TRXSCRIPT_API bool IsSquadInVirtualObject(const char* vobj) {
  EVirtualObject* found = CollectVirtualObject(vobj);
  return found != nullptr && AnyFound(found->GetFoundObjects(), IsSquadUnit);
}

TRXSCRIPT_API bool IsCivilianInVirtualObject(const char* vobj) {
  EVirtualObject* found = CollectVirtualObject(vobj);
  return found != nullptr && AnyFound(found->GetFoundObjects(), IsCivilian);
}

TRXSCRIPT_API bool IsBurningObjectInVirtualObject(const char* vobj) {
  EVirtualObject* found = CollectVirtualObject(vobj);
  // Hidden objects are not left out here, in contrast to the squad and civilian tests.
  return found != nullptr && AnyFound(found->GetFoundObjects(), [](const EActor& actor) {
           const auto* object = dynamic_cast<const EGenericObject*>(&actor);
           return object != nullptr && object->IsBurning();
         });
}

TRXSCRIPT_API bool CollectObstaclesOnVirtualObject(const char* vobj, GameObjectList& list) {
  EVirtualObject* found = CollectVirtualObject(vobj);
  if (found == nullptr) return false;
  // Takes each game object found, with no IsObstacle test as in the path and trigger variants. An
  // unknown name returns false and leaves the list untouched, while a known but empty area returns
  // true with a list of size 0.
  int count = 0;
  AnyFound(found->GetFoundObjects(), [&](const EActor& actor) {
    if (dynamic_cast<const EGenericObject*>(&actor) != nullptr) ++count;
    return false;
  });
  list.SetNum(count);
  int at = 0;
  AnyFound(found->GetFoundObjects(), [&](EActor& actor) {
    if (auto* object = dynamic_cast<EGenericObject*>(&actor))
      list.SetAt(at++, new GameObject(object));
    return false;
  });
  return true;
}

TRXSCRIPT_API void HideObjects(const GameObjectList& list) {
  SetListHidden(list, true);
}

TRXSCRIPT_API void ShowObjects(const GameObjectList& list) {
  SetListHidden(list, false);
}

TRXSCRIPT_API float GetGameSpeed() {
  return tx_gamespeed.m_floatValue;
}

TRXSCRIPT_API void SetGameSpeed(float Speed_) {
  tx_gamespeed.SetFloat(Speed_);
}

TRXSCRIPT_API void SetDefaultMessageGroup(const char* Default_) {
  if (EScene* scene = EScene::GetInstance())
    scene->SetDefaultMessageGroup(Default_ != nullptr ? Default_ : "");
}

TRXSCRIPT_API void ActivateSceneLens(bool active_) {
  if (EScene* scene = EScene::GetInstance()) scene->SetLensRequest(active_);
}

TRXSCRIPT_API void SetObjectsSelectable(bool enable_) {
  Game* game = Game::GetCurrent();
  if (game == nullptr) return;
  game->SelectionAllowed() = enable_;
  // Forbidding selection also ends a drag that is under way. Allowing it again does not bring that
  // drag back.
  if (!enable_) game->DragActive() = false;
}

TRXSCRIPT_API void EnableMultiSelection(bool enable_) {
  if (Game* game = Game::GetCurrent()) game->DragAllowed() = enable_;
}

TRXSCRIPT_API void ForceShowContextMenu(bool enable_) {
  if (Game* game = Game::GetCurrent()) game->ForceShowContextMenu(enable_);
}

TRXSCRIPT_API void GetTime(int& hour_, int& minute_, int& second_) {
  EScene* scene = EScene::GetInstance();
  // Without a scene the values come from a default ESceneTimeOfDay, so the three outputs are
  // written in either case.
  const ESceneTimeOfDay time = scene != nullptr ? scene->GetTimeOfDay() : ESceneTimeOfDay();
  hour_ = time.hours;
  minute_ = time.minutes;
  second_ = time.seconds;
}

TRXSCRIPT_API void SetTime(int hour_, int minute_, int second_) {
  if (EScene* scene = EScene::GetInstance()) scene->SetTime(hour_, minute_, second_);
}

TRXSCRIPT_API int GetTimeSpeed() {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? scene->GetTimeOfDay().speed : 0;
}

TRXSCRIPT_API void SetTimeSpeed(int speed_) {
  if (EScene* scene = EScene::GetInstance()) scene->SetTimeSpeed(speed_);
}

TRXSCRIPT_API bool CollectObstaclesOnPath(const char* path, GameObjectList& list) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || path == nullptr || *path == '\0') return false;
  auto* found = dynamic_cast<EPath*>(scene->FindPath(path));
  if (found == nullptr) return false;
  constexpr uint32_t kMask = ACTOR_OBJECT | ACTOR_VEHICLE | ACTOR_PERSON;
  BLList<EActor*> obstacles;
  const BLList<EPolygonPoint*>& points = found->GetPolygon().GetPoints();
  // Each pair of neighbouring points forms one segment, which is why the loop stops at the last
  // but one point. A path with a single point has no segment and gives an empty list, yet still
  // returns true.
  for (auto* node = points.GetHead(); node != nullptr && node->GetNext() != nullptr;
       node = node->GetNext()) {
    const EPolygonPoint& a = *node->GetValue();
    const EPolygonPoint& b = *node->GetNext()->GetValue();
    // Half the segment's length is the radius that reaches from its middle to both ends; the extra
    // 200 units, 4 metres by the scale above, widen the search around it. A segment of 1000 units
    // is thus searched with radius 700.
    const float half = 0.5f * std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) +
                                        (b.z - a.z) * (b.z - a.z));
    BLList<EActor*> near;
    scene->GetGrid().GetActorsAround(0.5f * (a.x + b.x), 0.5f * (a.y + b.y), 0.5f * (a.z + b.z),
                                     near, half + 200.0f, kMask);
    AnyFound(near, [&](EActor& actor) {
      // The search areas of neighbouring segments overlap around their shared point, so the same
      // actor can turn up twice. The Find check keeps it in the list once.
      if (IsObstacle(actor) && obstacles.Find(&actor) == nullptr) obstacles.Add(&actor);
      return false;
    });
  }
  FillFound(obstacles, list, IsObstacle);
  return true;
}

TRXSCRIPT_API bool CollectObstaclesOnTrigger(const char* trigger, GameObjectList& list,
                                             unsigned int typefilter_) {
  ETrigger* found = CollectTrigger(trigger, typefilter_);
  if (found == nullptr) return false;
  // The filter narrows what the trigger collects, and IsObstacle then narrows it again: asking for
  // plain objects still leaves out those whose physics is off.
  FillFound(found->GetFoundObjects(), list, IsObstacle);
  return true;
}

TRXSCRIPT_API bool IsWater(float x_, float y_, float z_) {
  return IsInTerrain(x_, y_, z_, [](const EVirtualObject& object) {
    const ETerrainSpec* spec = TerrainSpecOf(object);
    // The terrain table has the first word; the object's own terrain values decide when the table
    // holds no entry for its class.
    return spec != nullptr ? spec->IsWater() : IsWaterTerrain(object.GetTerrain().values);
  });
}

TRXSCRIPT_API bool IsSubmergible(float x_, float y_, float z_) {
  constexpr int kDiver = 7;
  return IsInTerrain(x_, y_, z_, [](const EVirtualObject& object) {
    const ETerrainSpec* spec = TerrainSpecOf(object);
    // Needs an entry in the terrain table with a value above 0. There is no fallback to the
    // object's own values as in IsWater, so a terrain without an entry is not submergible.
    return spec != nullptr && spec->GetValue(kDiver) > 0.0f;
  });
}

TRXSCRIPT_API bool FindFreePosition(GameObject* obj, float& posx, float& posy, float& posz,
                                    float radius) {
  return SearchPosition(obj, posx, posy, posz,
                        [&](EObjectRouteServices& route, EActor* actor, OstVector_cl& position) {
                          return route.FindFreePosition(actor, position, radius, 0.5f, 0);
                        });
}

TRXSCRIPT_API bool FindAvailablePosition(GameObject* obj, float& posx, float& posy, float& posz,
                                         float radius) {
  return SearchPosition(obj, posx, posy, posz,
                        [&](EObjectRouteServices& route, EActor* actor, OstVector_cl& position) {
                          return route.FindAvailablePosition(actor, position, radius);
                        });
}

TRXSCRIPT_API bool GetPotentialCollisions(Actor* obj_, ActorList& list_, float radius_,
                                          unsigned int typefilter_) {
  EScene* scene = EScene::GetInstance();
  EActor* actor = obj_ != nullptr ? obj_->GetActor() : nullptr;
  if (scene == nullptr || actor == nullptr) return false;
  BLList<EActor*> near;
  scene->GetGrid().GetActorsInBox(actor, near, radius_, typefilter_);
  // Nothing is filtered out after the box search, so the list can be sized straight from the
  // count. On a false return the list keeps its old content.
  list_.SetNum(near.GetCount());
  int at = 0;
  for (auto* node = near.GetHead(); node != nullptr; node = node->GetNext())
    list_.SetAt(at++, new Actor(node->GetValue()));
  return true;
}

TRXSCRIPT_API void ExtinguishAllFires() {
  ForEachOfKind<EFireObject>(ACTOR_FIREOBJECT, [](EFireObject& fire) {
    fire.StopBurning();
    // Answering false keeps the walk going, so that it reaches every fire object instead of
    // stopping at the first.
    return false;
  });
}

TRXSCRIPT_API void StopAmbientSound(const char* name_) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || name_ == nullptr) return;
  EActor* found = nullptr;
  ForEachOfKind<EActor>(ACTOR_AMBIENTPOLYGON, [&](EActor& polygon) {
    if (BLStrICmp(polygon.GetName().GetText(), name_) != 0) return false;
    found = &polygon;
    return true;
  });
  if (found == nullptr) return;
  // The removal waits until the walk has ended, because ForEachOfKind still needs the node of the
  // actor it is visiting. The ambient masks are rebuilt last, when the polygon is no longer in the
  // scene.
  scene->RemoveActor(found);
  scene->RebuildAmbientMasks();
}

TRXSCRIPT_API void PrintObjectText(Actor& Obj_, const char* Text_) {
  EActor* actor = Obj_.GetActor();
  if (actor == nullptr || Text_ == nullptr) return;
  // The script's text is passed as an argument to "%s" and not as the format itself, so a percent
  // sign in it is printed as written.
  GFXUtil::DrawMessage3D(actor->GetPosition(), "%s", Text_);
}

TRXSCRIPT_API bool LoadMap(const char* MapName_) {
  // A current game takes precedence and its answer is final: the editor is asked when there is no
  // game, not when the game fails to load the map.
  if (Game* game = Game::GetCurrent()) return game->LoadMap(MapName_);
  if (ScriptEditorMaps* editor = ScriptEditorMaps::Get()) return editor->LoadMap(MapName_);
  return false;
}

TRXSCRIPT_API void PlayEmitter(const char* File_, float x, float y, float z) {
  // The name is checked before the particle manager sees it, and a refused name is dropped without
  // a message. The effect may also come back null, so the position is set after that check.
  if (!IsEmitterName(File_)) return;
  ParticleEffect* effect = ParticleManager::GetInstance()->CreateEffect(File_);
  if (effect != nullptr) effect->SetPosition(OstVector_cl(x, y, z));
}

}  // namespace game
}  // namespace __trx
