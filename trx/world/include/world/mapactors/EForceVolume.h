// EForceVolume: an invisible prism, a polygon in the ground plane extruded
// upward by a height, that restricts force fields to a region: a field that
// names a force volume pushes only the objects and vehicles that stand
// inside a volume of that name. Once per game step the Game controller
// refreshes each volume's contents and applies the pending fields to them.
// The volume's direction and force show as an arrow in the editor, beside a
// translucent prism (colour 200, 200, 255, alpha 64) and a white wireframe.
//
// Map record after the actor's (version 256; 257 or more is refused):
// position (3 float32), the polygon record, height (float32), direction (3
// float32), force (float32). Save record after the actor's: position, the
// polygon's serializer record, height, direction, force, visible.
#pragma once

#include "baselib/containers/BLList.h"
#include "ostra71/math/OstVector.h"
#include "world/actors/EActor.h"
#include "world/geometry/EditorServices.h"

#include <cstdint>

class EPolygon;
class ESceneServices;
class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;

class EForceVolume : public EActor {
 public:
  static constexpr uint32_t kMapVersion = 256;
  static constexpr int kUndoMemory = 224;

  // Height 50, direction (0, 0, 1), force 0, visible; no meshes.
  EForceVolume();
  // Leaves the grid and deletes the meshes.
  ~EForceVolume() override;
  EForceVolume(const EForceVolume&) = delete;
  EForceVolume& operator=(const EForceVolume&) = delete;

  bool SerializeTo(ESerializer& serializer) override;
  // False, changing nothing, for a damaged record.
  bool SerializeFrom(ESerializer& serializer) override;
  bool Write(BLFile* file) override;
  // False for a record of version 257 or more (no message) or a damaged
  // one, changing nothing of the volume's own values. While the editor runs
  // a volume read joins its force volume list.
  bool Read(BLFile* file) override;

  // The editor's setters: each records an undo step "Edit ForceVolume :
  // <property>" while the editor runs, then stores the value.
  void SetPosition(const OstVector_cl& position);
  void SetPolygon(const EPolygon& polygon);  // rebuilds
  void SetHeight(float height);              // rebuilds
  // Stored normalised; the next rebuild is forced.
  void SetDirection(const OstVector_cl& direction);
  void SetForce(float force);  // rebuilds

  // With more than 2 points and visible: the arrow and prism meshes and the
  // grid entry; otherwise no meshes and out of the grid. Only when no game
  // runs, and only when the polygon changed since the last build (or a
  // rebuild was forced).
  void RebuildMeshes();
  // The meshes switched on or off: the flag stored, the next rebuild
  // forced, then RebuildMeshes.
  void SetVisible(bool visible);
  // The objects, vehicles and persons that stand in the prism.
  void UpdateContents();
  // The volume's part of a game step: UpdateContents, the box drawn while it
  // holds anything, and each object or vehicle inside applies and drops its
  // pending fields of this volume's name (persons never do).
  void GameStep();
  void DrawWireframe();

  // Undo steps swap these with their copy and rebuild.
  void SwapValues(OstVector_cl& position, EPolygon& polygon, float& height, OstVector_cl& direction,
                  float& force);

  const OstVector_cl& GetVolumePosition() const { return m_position; }
  EPolygon* GetPolygon() const { return m_polygon; }
  float GetHeight() const { return m_height; }
  const OstVector_cl& GetDirection() const { return m_direction; }
  float GetForce() const { return m_force; }
  bool IsVisible() const { return m_visible; }
  int GetMeshCounter() const { return m_meshCounter; }
  const BLList<EActor*>& GetContents() const { return m_contents; }
  OstMeshBuffer_cl* GetPrismMesh() const { return m_prismMesh; }
  OstMeshBufferObject_cl* GetPrismObject() const { return m_prismObject; }
  OstMeshBuffer_cl* GetArrowMesh() const { return m_arrowMesh; }
  OstMeshBufferObject_cl* GetArrowObject() const { return m_arrowObject; }

 private:
  void RecordUndo(const char* property);
  void DeleteMeshes();

  OstVector_cl m_position;
  EPolygon* m_polygon;
  float m_height = 50.0f;
  OstVector_cl m_direction{0.0f, 0.0f, 1.0f};
  float m_force = 0.0f;
  int32_t m_meshCounter;
  bool m_visible = true;
  OstMeshBuffer_cl* m_prismMesh = nullptr;
  OstMeshBufferObject_cl* m_prismObject = nullptr;
  OstMeshBuffer_cl* m_arrowMesh = nullptr;
  OstMeshBufferObject_cl* m_arrowObject = nullptr;
  BLList<EActor*> m_contents;
};

// An undo step of a force volume property: a copy of position, polygon,
// height, direction and force from before the edit.
class EForceVolumeUndo : public EUndoCommand {
 public:
  EForceVolumeUndo(EForceVolume* volume, const char* property);
  ~EForceVolumeUndo() override;
  bool Undo() override;
  bool Redo() override { return Undo(); }
  int GetMemorySize() const override { return EForceVolume::kUndoMemory; }

 private:
  EForceVolume* m_volume;
  OstVector_cl m_position;
  EPolygon* m_polygon;
  float m_height;
  OstVector_cl m_direction;
  float m_force;
};

// The force volumes' part of one game step: GameStep for every volume of
// the scene.
void RunForceVolumeStep(ESceneServices& scene);
