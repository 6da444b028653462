// What the scene asks of the systems around it that come later than the
// world model: the Game controller, fire and environment (fire hoses,
// decals, the floor texture), the radar and the ambient sounds. Installed
// from outside; until then the default answers "no game", builds no hose,
// has 16 x 16 floor tiles and ignores the rest. Tests install a recording
// fake.
#pragma once

#include <cstdint>

class EActor;
class ESceneFireHose;
class ESceneObject;

class ESceneNeighbours {
 public:
  virtual ~ESceneNeighbours() = default;

  // True while a Game controller exists.
  virtual bool IsGameRunning() const { return false; }
  // Told before an actor leaves the scene through DeleteActor in a game.
  virtual void OnActorRemoved(EActor* actor) { (void)actor; }

  // A new fire-hose connection between a person and a hydrant or vehicle,
  // with an id of its own; null when none can be made.
  virtual ESceneFireHose* CreateFireHose(ESceneObject* person, ESceneObject* target) {
    (void)person;
    (void)target;
    return nullptr;
  }
  // Deletes every footprint trail, blood spot and dirt spot.
  virtual void ClearDecals() {}
  // The floor texture's tile counts in x and y.
  virtual void GetFloorTileCounts(int& tilesX, int& tilesY) const {
    tilesX = 16;
    tilesY = 16;
  }
  // The radar's world rectangle, in this order.
  virtual void SetRadarBounds(float maxY, float maxX, float minY, float minX) {
    (void)maxY;
    (void)maxX;
    (void)minY;
    (void)minX;
  }
  // The mask bits of an ambient sound (0 for an unknown one).
  virtual uint32_t GetAmbientSoundBits(const char* sound) const {
    (void)sound;
    return 0;
  }

  // Never null; Set(nullptr) installs the default again.
  static ESceneNeighbours* Get();
  static void Set(ESceneNeighbours* neighbours);
};
