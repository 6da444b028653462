// What the game objects ask of the lights of the fire and lighting
// subsystem: a light made from a prototype's light record, switched on and
// off, placed, given the switch values its kind reads, updated and removed.
// The object keeps its own record of every light (the prototype record, the
// on/off state, the switch values), so that its switches and queries answer
// the same whether the subsystem shows the light or not; a light of the
// subsystem is reached through its handle only.
//
// One class with a static Get/Set; until one is installed the default makes
// no lights (handle 0) and ignores every call on a handle. Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>
#include <vector>

class EGenericObject;
class ELightInfo;

// A blink counter of a light: its period, its phase and its count, in
// game steps.
struct EObjectLightBlink {
  int period = 0;
  int phase = 0;
  int count = 0;
};

// The switch values that a light shows according to its kind (brake lights
// kind 1, blue lights 2, head lights 3, special lights 4, the traffic-light
// lamps 5 to 7, which show traffic colour kind - 4). A head light starts
// switched on (it then shows at night), as the subsystem's light does.
struct EObjectLightSwitches {
  bool brakeOn = false;
  bool blueOn = false;
  bool specialOn = false;
  bool headOn = true;
  int trafficColour = 0;  // a TrafficLightType: 0 none, 1 green, 2 yellow, 3 red
};

class EObjectLightServices {
 public:
  // 0 is no light.
  using Handle = int;

  virtual ~EObjectLightServices() = default;

  // A new light from the record of owner's prototype (the record outlives
  // the light), with its two blink counters and the random fraction in
  // [0, 1) that its flicker starts from; it is on. 0 when none is made.
  virtual Handle CreateLight(const EGenericObject* owner, const ELightInfo& info,
                             const EObjectLightBlink& first, const EObjectLightBlink& second,
                             float randomFraction) {
    (void)owner, (void)info, (void)first, (void)second, (void)randomFraction;
    return 0;
  }
  virtual void SetLightEnabled(Handle light, bool on) { (void)light, (void)on; }
  // The editor's display of the light: 0 as in the game, 1 always off, 2
  // always on.
  virtual void SetLightPreviewOverride(Handle light, int mode) { (void)light, (void)mode; }
  // Puts the light at the position with the rotation (its record's offset
  // is the subsystem's to apply).
  virtual void SetLightTransform(Handle light, const OstVector_cl& position,
                                 const OstMatrix3x3_cl& rotation) {
    (void)light, (void)position, (void)rotation;
  }
  // Moves the light by the movement and gives it the rotation.
  virtual void MoveLight(Handle light, const OstVector_cl& movement,
                         const OstMatrix3x3_cl& rotation) {
    (void)light, (void)movement, (void)rotation;
  }
  // The switch values the light shows from now on.
  virtual void SetLightSwitches(Handle light, const EObjectLightSwitches& switches) {
    (void)light, (void)switches;
  }
  // Moves the light's lightmap quad by the offset from its record's corners
  // (a searchlight's spot on the ground); a billboard's quad ignores it.
  virtual void SetLightmapOffset(Handle light, const OstVector_cl& offset) {
    (void)light, (void)offset;
  }
  // The light's own update (blinking, flicker, what its kind shows).
  virtual void UpdateLight(Handle light) { (void)light; }
  // Releases and deletes the light; the handle is not used again.
  virtual void RemoveLight(Handle light) { (void)light; }

  // --- Save state: each light's own record ---
  // The lighting subsystem's part of the save record of owner's light of
  // the prototype light id, packed into bytes that the object stores as one
  // blob (so that a record the subsystem cannot read is still skipped
  // whole); false when the light cannot be packed. The default packs
  // nothing.
  virtual bool PackLight(const EGenericObject& owner, int lightId, std::vector<uint8_t>& out) {
    (void)owner, (void)lightId;
    out.clear();
    return true;
  }
  // Restores that part into owner's light of the id from the bytes; false
  // for bytes it cannot use or a light it does not hold (the light then
  // stays as it was made). The default ignores them.
  virtual bool UnpackLight(const EGenericObject& owner, int lightId,
                           const std::vector<uint8_t>& bytes) {
    (void)owner, (void)lightId, (void)bytes;
    return true;
  }

  // Never null; Set(nullptr) installs the default again.
  static EObjectLightServices* Get();
  static void Set(EObjectLightServices* services);
};
