// What paths, spawn points, stopping points and waiting points ask of the
// systems above the world model: the game objects with their persons,
// vehicles and roles, the physics world's traces and the map editor's tool
// lists and height probe (the Game controller and its mission are
// ESceneGameServices). Each is installed from outside; until then a default
// answers as if no object answered and no editor tool listened.
#pragma once

#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstVector.h"

class EActor;
class EPath;
class EPrototype;
class ESceneObject;
class EStoppingPoint;
class EWaitingPoint;

// The game objects (objects, houses, vehicles, persons, enterable
// buildings), their prototypes' engine models and the persons' roles, each
// operation on an actor of a game-object kind.
class EObjectServices {
 public:
  virtual ~EObjectServices() = default;
  // The bounding box of the prototype's engine model (its hidden entity);
  // false when it has none.
  virtual bool GetPrototypeModelBox(EPrototype*, OstBoundingBox_cl&) { return false; }
  // Creates the prototype's engine entity, once.
  virtual void CreatePrototypeEntity(EPrototype*) {}
  // A generic object of type 2 (a plain object) made from the prototype,
  // not registered with the scene; the caller owns it. Null when none.
  virtual ESceneObject* CreateGenericObject(EPrototype*) { return nullptr; }
  // True when any fire object of the object burns.
  virtual bool IsBurning(EActor*) { return false; }
  // Takes the object out of physics simulation (spawn points pass false).
  virtual void DisablePhysicsSimulation(EActor*, bool) {}
  // The object rebuilds and updates its lights (invisible ones only when
  // forced).
  virtual void UpdateLights(EActor*, bool) {}
  // The object follows the path (forward flag, speed, a fourth value the
  // world model passes as 0).
  virtual void SetObjectPath(EActor*, EPath*, bool, float, int) {}
  // Enters the person into the enterable building, or out of it for null.
  virtual void SetEnteredHouse(EActor*, EActor*) {}
  // The standard and escape path names a person keeps (escape may be null).
  virtual void SetPersonPathNames(EActor*, const char*, const char*) {}
  // Whether the person's role is the civilian role.
  virtual bool HasCivilianRole(EActor*) { return false; }
  // The civilian role's behaviour (0 "Normal" .. 6 "Panic").
  virtual void SetCivilianBehaviour(EActor*, int) {}
  // The civilian role's waiting point; null frees the civilian.
  virtual void SetCivilianWaitingPoint(EActor*, EWaitingPoint*) {}
  // The path name a vehicle keeps.
  virtual void SetVehiclePathName(EActor*, const char*) {}
  // The object's terrain (mover) class.
  virtual int GetTerrainClass(EActor*) { return 0; }
  virtual void SetTerrainClass(EActor*, int) {}

  static EObjectServices* Get();
  static void Set(EObjectServices* services);
};

// The physics world's line trace.
class EPhysicsTraceServices {
 public:
  virtual ~EPhysicsTraceServices() = default;
  // The game actor owning the physics or collision object first hit on the
  // segment from start to end; null when nothing, or nothing owned, is hit.
  virtual EActor* TraceLineOwner(const OstVector_cl&, const OstVector_cl&) { return nullptr; }

  static EPhysicsTraceServices* Get();
  static void Set(EPhysicsTraceServices* services);
};

// The map editor's tools for these actors.
class EEditorToolServices {
 public:
  virtual ~EEditorToolServices() = default;
  // The tool lists, told about an actor read from a map while the editor
  // runs.
  virtual void AddPath(EPath*) {}
  virtual void AddWaitingPoint(EWaitingPoint*) {}
  virtual void AddStoppingPoint(EStoppingPoint*) {}
  // The waiting point tool shows the point's values again when it shows
  // this point.
  virtual void RefreshWaitingPoint(EWaitingPoint*) {}
  // The height probe: the world height at (x, y), by a line traced through
  // the engine's collision geometry from z 32000 down to z -32000; 0 when
  // nothing is hit.
  virtual float GetGroundHeight(float x, float y);

  static EEditorToolServices* Get();
  static void Set(EEditorToolServices* services);
};
