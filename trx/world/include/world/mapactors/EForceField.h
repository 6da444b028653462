// EForceField: a sphere that pushes physically simulated objects, vehicles
// and persons: placed in the editor for wind or currents, or created for a
// moment by an explosion. Once per game step the Game controller ages every
// field, collects what its sphere reaches, deletes it when its duration has
// run out, and otherwise hands it to each reached object with a physics
// body. A field that names a force volume acts only through that volume: it
// is queued on the object, once, and the volume of that name applies it to
// the objects and vehicles inside. In the editor it shows as a translucent
// sphere with an arrow.
//
// Map record after the actor's (version 256; 257 or more is refused):
// position (3 float32), radius, type (int32), direction (3 float32),
// direction variation, force, force variation (float32), force type
// (int32), force factor (float32), duration (uint32), force volume name
// (map-file string). Save record after the actor's: the same fields through
// the serializer, then visible and age.
#pragma once

#include "baselib/containers/BLList.h"
#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"
#include "world/actors/EActor.h"
#include "world/geometry/EditorServices.h"

#include <cstdint>

class ESceneServices;
class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;

// The values of a field that its undo steps copy and swap.
struct EForceFieldValues {
  OstVector_cl position;
  float radius = 0.0f;
  // 0 directional: the arrow and the direction line are shown.
  int32_t type = 0;
  OstVector_cl direction;
  float directionVariation = 0.0f;
  float force = 0.0f;
  float forceVariation = 0.0f;
  // 0, 1 or 2, handed to the physics push.
  int32_t forceType = 0;
  float forceFactor = 0.0f;
  // Game steps the field lives; 0 lives for ever.
  uint32_t duration = 0;
  BLString forceVolume;
  bool visible = false;
  uint32_t age = 0;
  // Copied with the field, not otherwise used here.
  BLList<EActor*> secondList;
};

class EForceField : public EActor {
 public:
  static constexpr uint32_t kMapVersion = 256;
  // The units one undo step counts against the editor's undo memory.
  static constexpr int kUndoMemory = 284;
  static constexpr int kSphereVertices = 600;

  // Everything 0, false or empty.
  EForceField();
  // Type 0, direction (0, 0, 1), force factor 1, the rest 0; then
  // RebuildMeshes.
  EForceField(const OstVector_cl& position, float radius, float force);
  // Takes the field out of every pending list it was queued on.
  ~EForceField() override;
  EForceField(const EForceField&) = delete;
  EForceField& operator=(const EForceField&) = delete;

  bool SerializeTo(ESerializer& serializer) override;
  // False, changing nothing, for a damaged record.
  bool SerializeFrom(ESerializer& serializer) override;
  bool Write(BLFile* file) override;
  // False for a record of version 257 or more (no message) or a damaged
  // one, changing nothing of the field's own values. While the editor runs
  // a field read joins its force field list.
  bool Read(BLFile* file) override;

  // The editor's setters: each records an undo step "Edit ForceField :
  // <property>" while the editor runs, then stores the value; those marked
  // rebuild the meshes.
  void SetPosition(const OstVector_cl& position);  // rebuilds
  void SetRadius(float radius);                    // rebuilds
  void SetType(int32_t type);
  void SetDirection(const OstVector_cl& direction);  // rebuilds
  void SetDirectionVariation(float variation);
  void SetForce(float force);  // rebuilds
  void SetForceVariation(float variation);
  void SetForceType(int32_t forceType);
  void SetForceFactor(float factor);
  void SetDuration(uint32_t duration);
  void SetForceVolume(const char* name);

  void ResetAge() { m_values.age = 0; }
  void IncrementAge() { ++m_values.age; }
  // The duration is not 0 and below the age.
  bool IsExpired() const { return m_values.duration != 0 && m_values.duration < m_values.age; }

  // Fills the reached list with the objects, vehicles and persons whose
  // boxes the sphere reaches.
  void CollectObjects();
  // True builds the meshes; false deletes them and leaves the grid.
  void SetVisible(bool visible);
  // The arrow and sphere meshes and the grid entry (the cube position ±
  // radius); only while visible and no game runs.
  void RebuildMeshes();
  // The editor's drawing: a yellow ground circle, for type 0 the direction
  // line, a white cross at the position.
  void Draw();
  // Queues the field on the object's pending list unless it is there.
  void QueueOn(EActor* object);

  const EForceFieldValues& GetValues() const { return m_values; }
  // Undo steps swap the values with their copy and rebuild.
  void SwapValues(EForceFieldValues& other);
  const OstVector_cl& GetFieldPosition() const { return m_values.position; }
  float GetFieldRadius() const { return m_values.radius; }
  float GetForce() const { return m_values.force; }
  const BLString& GetForceVolume() const { return m_values.forceVolume; }
  bool IsVisible() const { return m_values.visible; }
  uint32_t GetAge() const { return m_values.age; }
  const BLList<EActor*>& GetReachedObjects() const { return m_reached; }
  OstMeshBuffer_cl* GetSphereMesh() const { return m_sphereMesh; }
  OstMeshBufferObject_cl* GetSphereObject() const { return m_sphereObject; }
  OstMeshBuffer_cl* GetArrowMesh() const { return m_arrowMesh; }
  OstMeshBufferObject_cl* GetArrowObject() const { return m_arrowObject; }

 private:
  void RecordUndo(const char* property);
  void DeleteMeshes();

  EForceFieldValues m_values;
  OstMeshBuffer_cl* m_sphereMesh = nullptr;
  OstMeshBufferObject_cl* m_sphereObject = nullptr;
  OstMeshBuffer_cl* m_arrowMesh = nullptr;
  OstMeshBufferObject_cl* m_arrowObject = nullptr;
  BLList<EActor*> m_reached;
  // Set once the field went onto a pending list, so that only such fields
  // search the lists when they go.
  bool m_queued = false;
};

// An undo step of a force field property: a copy of the field's values from
// before the edit, swapped with the field's on undo and redo.
class EForceFieldUndo : public EUndoCommand {
 public:
  EForceFieldUndo(EForceField* field, const char* property);
  bool Undo() override;
  bool Redo() override { return Undo(); }
  int GetMemorySize() const override { return EForceField::kUndoMemory; }

 private:
  EForceField* m_field;
  EForceFieldValues m_copy;
};

// Whether a sphere reaches a box: the box within the sphere's bounding cube,
// then one of the three face tests, then a corner nearer than the radius.
bool ForceFieldReachesBox(const OstVector_cl& centre, float radius, const OstBoundingBox_cl& box);

// The force fields' part of one game step: every field of the scene ages
// and collects; an expired one is deleted through the scene while a game
// runs; otherwise each reached object with a physics body is pushed at once
// (no force volume named) or has the field queued.
void RunForceFieldStep(ESceneServices& scene);
