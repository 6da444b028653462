// What the Game controller tells the free play: its pause and resume, and
// the game objects' notices that only free play acts on (clean-up tasks,
// score penalties, incidents ending). The default hands each to the free
// play that runs; tests install their own.
// Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class EActor;
class EGenericObject;

class GameFreeplayServices {
 public:
  virtual ~GameFreeplayServices() = default;

  // By default the weather sounds of the free play that runs stop or play
  // on.
  virtual void Pause();
  virtual void Resume();

  // The game objects' notices; by default each reaches the free play that
  // runs (EFreeplay::GetInstance), and nothing happens without one.
  virtual void OnObjectBurnedDown(EGenericObject* object);
  virtual void OnObjectMovedByPhysics(EGenericObject* object);
  virtual void AddCleanupForPerson(EGenericObject* person);
  virtual void AddCleanupForObject(EGenericObject* object);
  virtual void AddCleanupForChoppedTree(EGenericObject* tree, const OstVector_cl& position,
                                        const OstMatrix3x3_cl& rotation);
  // InjuryReason reason; EnergyType type.
  virtual void OnPersonKilled(EGenericObject* person, EActor* killer, int reason);
  virtual void OnPersonHit(EGenericObject* person, EActor* source, int type);
  // The carrying actions' notices: the object was taken away, lifted or
  // moved by a unit.
  virtual void OnObjectTakenAway(EGenericObject* object);
  virtual void OnObjectLifted(EGenericObject* object);
  virtual void OnObjectMoved(EGenericObject* object);
  // The vehicles' notices: a vehicle to clean up later, the gangsters of an
  // event's record escaped from the position, a helicopter came near the
  // object it follows, the vehicle received energy (EnergyType) from the
  // source, a gangster left its getaway car.
  virtual void AddCleanupForVehicle(EGenericObject* vehicle);
  // A car thief drove off in the vehicle: its spot gets a new one later.
  virtual void AddRestoreForVehicle(EGenericObject* vehicle);
  virtual void OnGangsterEscaped(void* eventRecord, const OstVector_cl& position);
  virtual void OnHeliFollow(EGenericObject* helicopter, EGenericObject* target);
  virtual void OnVehicleHit(EGenericObject* vehicle, EActor* source, int type);
  virtual void OnGangsterLeaveGetawayCar(EGenericObject* gangster, EGenericObject* car);

  // Never null; Set(nullptr) installs the default again.
  static GameFreeplayServices* Get();
  static void Set(GameFreeplayServices* services);
};
