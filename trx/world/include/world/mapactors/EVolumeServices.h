// What triggers, virtual objects, force fields, force volumes and the
// mission conditions ask of the systems around them: the scene's grid and
// effects, the game objects' physics pushes and pending force fields, the
// editor's object lists and the editor tools' drawing helpers (the Game
// controller and its mission are ESceneGameServices). Each is installed
// from outside; until then a default answers with no effect (no grid, no
// editor lists).
#pragma once

#include "baselib/containers/BLArray.h"
#include "baselib/containers/BLList.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>

class EActor;
class EForceField;
class EForceVolume;
class EGrid;
class ETrigger;
class EVirtualObject;

// The world the map actors live in.
class EVolumeWorld {
 public:
  virtual ~EVolumeWorld() = default;
  // The current scene's spatial grid; null without a scene (the actors then
  // keep their bounds and skip the grid entries).
  virtual EGrid* GetGrid();
  // The effect of the translucent prisms (the shader-effect cache's family
  // 17, variant 0); 0 draws with the buffer's default.
  virtual int GetPrismEffect();
  // Through the engine's box drawing.
  virtual void DrawBoundingBox(const OstBoundingBox_cl& box, uint8_t r, uint8_t g, uint8_t b,
                               float width);

  // Never null; Set(nullptr) installs the default again.
  static EVolumeWorld* Get();
  static void Set(EVolumeWorld* world);
};

// The game objects (objects, vehicles, persons) as force fields reach them.
// The actors handed in are of the kinds 2, 8 and 16.
class EForceFieldTargets {
 public:
  virtual ~EForceFieldTargets() = default;
  // Whether the object has a physics body in the physics world.
  virtual bool HasPhysicsBody(EActor* object) {
    (void)object;
    return false;
  }
  // The object's force-field push (applied only while its body is
  // simulated).
  virtual void ApplyForceField(EActor* object, EForceField& field) {
    (void)object;
    (void)field;
  }
  // The object's list of pending force fields, which the force volume of
  // the field's volume name consumes; null when the object has none.
  virtual BLList<EForceField*>* GetPendingForceFields(EActor* object) {
    (void)object;
    return nullptr;
  }

  static EForceFieldTargets* Get();
  static void Set(EForceFieldTargets* targets);
};

// The editor's tool lists and dialogs told about map objects read while
// the editor runs.
class EEditorVolumeLists {
 public:
  virtual ~EEditorVolumeLists() = default;
  virtual void AddTrigger(ETrigger*) {}
  virtual void AddVirtualObject(EVirtualObject*) {}
  virtual void AddForceField(EForceField*) {}
  virtual void AddForceVolume(EForceVolume*) {}
  // The mission conditions dialog shows the lists anew.
  virtual void RefreshMissionConditions() {}

  static EEditorVolumeLists* Get();
  static void Set(EEditorVolumeLists* lists);
};

// The editor tools' geometry and ground drawing. The default builds no
// cone, draws nothing and answers height 0.
class EEditorVolumeTools {
 public:
  virtual ~EEditorVolumeTools() = default;
  // Appends a cone along direction, length long with base radius
  // 0.2 x length, two triangles (six corners) per segment.
  virtual void BuildConeVertices(const OstVector_cl& direction, float length, int segments,
                                 BLArray<OstVector_cl>& corners) {
    (void)direction;
    (void)length;
    (void)segments;
    (void)corners;
  }
  // A circle on the ground, each vertex at the ground height.
  virtual void DrawGroundCircle(const OstVector_cl& centre, float radius, int segments, uint8_t r,
                                uint8_t g, uint8_t b, float width) {
    (void)centre;
    (void)radius;
    (void)segments;
    (void)r;
    (void)g;
    (void)b;
    (void)width;
  }
  // The world height at (x, y); 0 when nothing is hit.
  virtual float GetGroundHeight(float x, float y) {
    (void)x;
    (void)y;
    return 0.0f;
  }

  static EEditorVolumeTools* Get();
  static void Set(EEditorVolumeTools* tools);
};

// The tools as the map editor installs them: the world model's cone mesh,
// ground circle and ground height (the game keeps the default).
class EEditorGeometryTools : public EEditorVolumeTools {
 public:
  // Nothing is appended for segments <= 0 or when the array cannot grow.
  void BuildConeVertices(const OstVector_cl& direction, float length, int segments,
                         BLArray<OstVector_cl>& corners) override;
  void DrawGroundCircle(const OstVector_cl& centre, float radius, int segments, uint8_t r,
                        uint8_t g, uint8_t b, float width) override;
  float GetGroundHeight(float x, float y) override;
};
