// EGridActor: what the spatial grid asks of the actor kinds whose grid
// entries depend on their own state. Liquids (ACTOR_LIQUID), virtual objects
// (ACTOR_VIRTUAL) and the game objects (ACTOR_OBJECT, ACTOR_OPEN_HOUSE)
// derive from it and answer for their kind; the other answers keep their
// defaults. The grid reaches it by the actor's type bit (there is no run-time
// type information), so every actor of those four kinds must be one.
#pragma once

#include "world/actors/EActor.h"

#include <cstdint>

class EPolygon;
class OstBaseEntity_cl;

// The columns of a terrain class the grid reads. A value above 0 counts as
// "usable by"; value 0 or less with boat, ship or diver above 0 is water.
struct EGridTerrain {
  float value = 0.0f;
  float truck = 0.0f;
  float offroad = 0.0f;
  float civilian = 0.0f;
  float squad = 0.0f;
  float boat = 0.0f;
  float ship = 0.0f;
  float diver = 0.0f;
  float virtualFloor = 0.0f;
};

// The object flag for which the grid builds floor triangles whatever the
// object's surface terrain says.
constexpr uint32_t kObjectFlagWalkable = 16384;

class EGridActor : public EActor {
 public:
  // Liquids: whether (x, y) lies in the water (a closed outline contains it;
  // an open river outline counts it within its width plus 64 of the
  // outline), and the outline's highest z.
  virtual bool ContainsPoint(float x, float y) const {
    (void)x;
    (void)y;
    return false;
  }
  virtual float GetOutlineTopZ() const { return 0.0f; }

  // Virtual objects: the outline (null for none), whether the area leaves
  // footprints, and the height setting of its virtual floor.
  virtual const EPolygon* GetOutline() const { return nullptr; }
  virtual bool HasFootprint() const { return false; }
  virtual float GetHeightSetting() const { return 0.0f; }

  // Virtual objects: their terrain class; game objects: the terrain their
  // surface stands for in the current burn state. Null when there is none.
  virtual const EGridTerrain* GetGridTerrain() const { return nullptr; }

  // Game objects: the object flag word and the engine entity whose model
  // gives the floor triangles (null without one).
  virtual uint32_t GetObjectFlags() const { return 0; }
  virtual OstBaseEntity_cl* GetGridEntity() const { return nullptr; }

 protected:
  explicit EGridActor(ActorType type) : EActor(type) {}
};

// The actor as the grid's answerer, for the four kinds above; null for any
// other kind.
EGridActor* AsGridActor(EActor* actor);
const EGridActor* AsGridActor(const EActor* actor);
