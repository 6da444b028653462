// What the vehicle, boat, bridge, unloading, getaway and train actions ask
// of the parts of the game that the objects do not answer yet: the persons'
// own state and animations, the persons standing near a point (the route
// finder's obstacle grid), object state without a setter of its own (the
// always-move flag, the led person), the infobar and the free play.
//
// One class with a static Get/Set; until one is installed the default
// answers as if those parts were absent: persons run never, are not
// contaminated, stand normally and play nothing; nobody stands near a
// point; that object state is not kept; the infobar and the free play
// hear nothing. Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

#include <vector>

class EGenericObject;

class EVehicleActionServices {
 public:
  virtual ~EVehicleActionServices() = default;

  // --- Persons ---
  virtual bool ShouldRun(const EGenericObject* person) const {
    (void)person;
    return false;
  }
  virtual bool IsContaminated(const EGenericObject* person) const {
    (void)person;
    return false;
  }
  // Contaminates the person by chance against its resistance.
  virtual void ExposeContamination(EGenericObject* person, int contaminationType) {
    (void)person, (void)contaminationType;
  }
  // The person's PersonState; the default: the scene object's answer.
  virtual int GetPersonState(const EGenericObject* person) const;
  virtual void SetIdleAnimation(EGenericObject* person) { (void)person; }
  virtual void SetWalkAnimation(EGenericObject* person, bool force) { (void)person, (void)force; }
  virtual void SetInjuredAnimation(EGenericObject* person) { (void)person; }
  virtual void SetArrested(EGenericObject* person, bool arrested) { (void)person, (void)arrested; }
  // A placeholder passenger (never unloaded).
  virtual bool IsDummyPassenger(const EGenericObject* person) const {
    (void)person;
    return false;
  }
  // A person of the child gender (GENDER_CHILD).
  virtual bool IsChild(const EGenericObject* person) const {
    (void)person;
    return false;
  }
  // The blood spot under a person laid down injured by fire, shot or
  // energy, when its blood puddle flag is set.
  virtual void LayBloodSpot(EGenericObject* person) { (void)person; }
  // The persons whose collision objects lie in the square of the half size
  // around the centre.
  virtual void GetPersonsInBox(const OstVector_cl& centre, float halfSize,
                               std::vector<EGenericObject*>& persons) {
    (void)centre, (void)halfSize;
    persons.clear();
  }

  // --- Object movement state ---
  virtual void SetAlwaysMove(EGenericObject* object, bool alwaysMove) {
    (void)object, (void)alwaysMove;
  }

  // --- The infobar and the free play ---
  // The infobar fills its panels again from the selection.
  virtual void UpdateInfobarSelection() {}
  // The free play cleans the destroyed vehicle up later, or puts a new
  // one on the spot of a vehicle a car thief drove off in; it hears that
  // the gangsters of its event escaped from the position.
  virtual void AddFreeplayCleanupForVehicle(EGenericObject* vehicle) { (void)vehicle; }
  virtual void AddFreeplayRestoreForVehicle(EGenericObject* vehicle) { (void)vehicle; }
  virtual void OnGangsterEscaped(void* eventRecord, const OstVector_cl& position) {
    (void)eventRecord, (void)position;
  }

  // Never null; Set(nullptr) installs the default again.
  static EVehicleActionServices* Get();
  static void Set(EVehicleActionServices* services);

  // --- Helicopter flight ---
  // The free play hears that the helicopter came near the object it
  // follows (a police helicopter ends a getaway car's escape).
  virtual void OnHeliFollow(EGenericObject* helicopter, EGenericObject* target) {
    (void)helicopter, (void)target;
  }
};
