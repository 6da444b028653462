// What the Game controller asks of the player's controls: the game camera
// (its input, edge scrolling, lock counter and enables, and the point the
// audio listener hears from), the input actions and key bindings, and the
// mouse selection (picks under the cursor, command markers). Each is
// installed by its layer; until then the camera does not move and has no
// listener point, no action is bound and no floor point is picked.
// Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

#include <vector>

class EActor;
class EGenericObject;
class Game;

class GameCameraControl {
 public:
  virtual ~GameCameraControl() = default;

  // The frame's camera input and edge scrolling (frameSec: real seconds of
  // the frame, at most 0.33), then the edge-scroll cursor.
  virtual void ApplyInput(float frameSec) { (void)frameSec; }
  virtual void UpdateEdgeScrollCursor() {}
  // Where the listener stands and looks; false without a camera.
  virtual bool GetListener(OstVector_cl& position, OstVector_cl& heading, OstVector_cl& up) {
    (void)position, (void)heading, (void)up;
    return false;
  }
  // The camera lock counter: above 0 the player cannot move the camera;
  // Unlock does nothing at 0.
  virtual void Lock() {}
  virtual void Unlock() {}
  // Camera XY movement, Z movement and rotation allowed.
  virtual void GetEnables(bool& xy, bool& z, bool& rotation) const { xy = z = rotation = true; }
  virtual void SetEnables(bool xy, bool z, bool rotation) { (void)xy, (void)z, (void)rotation; }

  // Never null; Set(nullptr) installs the default again.
  static GameCameraControl* Get();
  static void Set(GameCameraControl* control);
};

class GameInputControl {
 public:
  virtual ~GameInputControl() = default;

  // Registers the game's input actions and their default bindings.
  virtual void RegisterInputActions(Game& game) { (void)game; }
  // The control does nothing during the game.
  virtual void HardUnbind(const char* control) { (void)control; }

  // Never null; Set(nullptr) installs the default again.
  static GameInputControl* Get();
  static void Set(GameInputControl* control);
};

class GameSelectionControl {
 public:
  virtual ~GameSelectionControl() = default;

  // Hides and forgets the command-target markers.
  virtual void ClearCommandMarkers() {}
  // The floor point under the cursor, and under the screen point (x, y) in
  // pixels; false when the ray meets no floor. By default the world model's
  // floor pick (liquids included) at the user interface's cursor.
  virtual bool PickFloorPoint(OstVector_cl& point);
  virtual bool PickFloorPointAt(float x, float y, OstVector_cl& point);
  // The world ray through the screen point (pixels, origin top left): its
  // start and unit direction. By default the world model's screen ray.
  virtual void GetScreenRay(float x, float y, OstVector_cl& start, OstVector_cl& direction);
  // The game objects owning the entities the engine's trace from..to hits,
  // in trace order, at most 16; null for an entity of no game object (the
  // terrain and the world's primitives are left out). By default the
  // engine's collision toolkit and EScene::FindObjectByEntity.
  virtual void TraceEntities(const OstVector_cl& from, const OstVector_cl& to,
                             std::vector<EActor*>& owners);
  // The game object a click at (x, y) picks from the entity trace along the
  // ray under the point (GamePickObject); entityHit tells whether the trace
  // met any entity, so a click on free ground can be told from one on an
  // entity of no game object.
  EActor* PickObjectAt(float x, float y, bool& entityHit);

  // Never null; Set(nullptr) installs the default again.
  static GameSelectionControl* Get();
  static void Set(GameSelectionControl* control);
};
