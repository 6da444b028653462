// EPersonActionServices: what the dog, wolf, fight, halt, asking and
// releasing actions ask of subsystems that come after the actions: the
// message ticker, the infobar's selection, vehicle damage, the route
// finder's area speed of a mover column and the pulled object of a unit. One class with a static
// Get/Set; until one is installed the default answers as if the subsystem were absent (nothing
// shown, nothing selected, no vehicle damaged, every area open at speed 1).
//
// Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

class EGenericObject;

class EPersonActionServices {
 public:
  virtual ~EPersonActionServices() = default;

  // Adds a line to the message ticker.
  virtual void AddTickerMessage(const char16_t* text) { (void)text; }
  // Whether the object is the infobar's selected object, and the infobar
  // refilling its display of the selection.
  virtual bool IsInfobarSelected(const EGenericObject* object) const {
    (void)object;
    return false;
  }
  virtual void UpdateInfobarSelection() {}
  // Damages the vehicle by the amount (a large amount wrecks it).
  virtual void DamageVehicle(EGenericObject* vehicle, float amount) { (void)vehicle, (void)amount; }
  // The smallest speed factor of the route finder's areas at the position
  // for the mover column (1 car .. 15 traffic); 1 where no area holds it.
  virtual float GetSpeedForColumn(const OstVector_cl& position, int column) {
    (void)position, (void)column;
    return 1.0f;
  }

  // --- The game interface's cursor (aiming) ---
  // The world point under the mouse cursor; false while there is no game
  // interface (the default).
  virtual bool GetCursorWorldPoint(OstVector_cl& point) {
    (void)point;
    return false;
  }

  // --- The engine's trace of a shot (shooting) ---
  // Traces the segment from start to end through the world and the
  // entities, ignoring the shooter's entity, with the target's entity
  // traced by its turned box meanwhile (trace accuracy 2, its own accuracy
  // restored afterwards). True on a hit, with the nearest hit point;
  // hitEntity tells whether an entity was hit (false for the ground and the
  // world's geometry) and hitObject is the game object owning it (null when
  // none does).
  virtual bool TraceShot(EGenericObject* shooter, EGenericObject* target, const OstVector_cl& start,
                         const OstVector_cl& end, OstVector_cl& hitPoint, bool& hitEntity,
                         EGenericObject*& hitObject);
  // --- Entering and evacuating buildings ---
  // Whether the game screen's message ticker exists now; the localised
  // text of the id added to it. The default: no ticker.
  virtual bool HasMessageTicker() const { return false; }
  virtual void AddLocalizedTickerMessage(const char* textId) { (void)textId; }

  // The installed side; never null.
  static EPersonActionServices* Get();
  // Installs services (not owned); null restores the default.
  static void Set(EPersonActionServices* services);
};
