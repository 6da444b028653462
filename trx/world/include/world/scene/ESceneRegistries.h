// The records of the scene's registries (camera locations and transitions,
// entry and exit points, message groups, the map screen's data and the
// traffic-light groups) and what those registries ask of the systems
// around them: the scene camera and a millisecond clock (the Game
// controller's mission is told through ESceneGameServices). The registries
// themselves are EScene's (ESceneRegistries.cpp). Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>
#include <map>
#include <vector>

class ESceneObject;
class ESerializer;

// A named camera location, or a camera transition (one record for both).
struct ECameraLocation {
  BLString name;  // empty for a transition made from values
  OstVector_cl position;
  OstVector_cl orientation;  // yaw, pitch, roll in degrees
  float duration = 0.0f;     // transition time in seconds
  // Per angle 0, -360 or +360, chosen when the transition starts.
  float angleOffsets[3] = {0.0f, 0.0f, 0.0f};
  // The transition queue deletes an owned record when it finishes; a camera
  // location is never owned.
  bool owned = false;
};

// An entry point (kind 0) or exit point (kind 1) of the squad's vehicles at
// the map's edge, for one vehicle class: 0 road vehicles, 1 boats, 2
// aircraft. An arriving vehicle starts at the position and drives length
// units along the unit direction.
struct EEntryExitPoint {
  static constexpr int kEntry = 0;
  static constexpr int kExit = 1;
  static constexpr int kRoadVehicles = 0;
  static constexpr int kBoats = 1;
  static constexpr int kAircraft = 2;
  int kind = kEntry;
  int vehicleClass = kRoadVehicles;
  OstVector_cl position;
  OstVector_cl direction;
  // What a point made in the editor drives in; a version-256 record keeps
  // whatever it held before.
  float length = 1000.0f;
};

// A named list of localised texts.
struct EMessageGroup {
  BLString name;
  std::vector<BLWString> messages;
};

// What the in-game map screen and the editor's waypoint dialog read and set.
struct EMapScreenData {
  struct Point {
    float x = 0.0f;
    float y = 0.0f;
  };
  Point basePosition;
  Point secondPosition;
  std::vector<Point> waypoints[3];
  BLString mapImageName;
};

// Traffic lights that switch together; the traffic-light objects own it.
struct ETrafficLightGroup {
  int state = 0;
  std::map<int, ESceneObject*> lights;  // by light number
};

// The scene camera as the registries move it. Positions are (x, y,
// relative height) as the camera keeps them.
class ESceneCamera {
 public:
  virtual ~ESceneCamera() = default;
  virtual OstVector_cl GetSceneCameraPosition() const = 0;
  virtual OstVector_cl GetSceneCameraOrientation() const = 0;
  // Within the camera's height band (a camera location).
  virtual void PlaceSceneCamera(const OstVector_cl& position, const OstVector_cl& orientation) = 0;
  // Exactly there, no limits (a transition).
  virtual void MoveSceneCameraDirect(const OstVector_cl& position,
                                     const OstVector_cl& orientation) = 0;
  // The camera's own save-game record; false when it keeps none or the
  // stream failed.
  virtual bool SerializeTo(ESerializer&) { return false; }
  virtual bool SerializeFrom(ESerializer&) { return false; }
};

// Milliseconds of the operating system's tick count; the transitions
// advance by its differences.
using ESceneMillisecondClock = uint32_t (*)();
