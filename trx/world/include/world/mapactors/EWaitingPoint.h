// EWaitingPoint: a circular place where persons gather and wait (gazers,
// passengers at a bus stop or taxi station, gangsters, passengers at a
// landing stage), with a facing direction, a radius, a larger catchment
// radius from which persons are drawn, timing values and the actors
// waiting at it in arrival order. In the editor it shows as a translucent
// sphere; landing stages can show a light object at their edge.
//
// The editor setters record an undo step "Edit WaitingPoint: <name>"
// (240 units) before they change anything, while the editor runs.
//
// Map record after the actor's (written as version 260; 261 or more is
// refused with "?Invalid waiting point version"): version (uint32),
// direction, position (3 float32 each), radius (float32), active (uint8)
// and kind (int32) from 257, probability and duration (float32) from 258,
// duration variance from 259, catchment radius from 260. Save record after
// the actor's: direction, position, radius, catchment radius, visible,
// active, kind, the count of waiting actors (unsigned) and their ids,
// probability, duration, duration variance, light on, light side.
#pragma once

#include "world/actors/EActor.h"
#include "world/geometry/EditorServices.h"

#include <cstdint>
#include <list>

class ESceneObject;
class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;

enum WaitingPointKind : int32_t {
  WPK_NO_FUNCTION = 0,
  WPK_GAZER_LOCATION = 1,
  WPK_TAXI_STATION = 2,
  WPK_BUS_STOP = 3,
  WPK_GAZER_TARGET = 4,
  WPK_GANGSTER_STOP = 5,
  WPK_TFMB_LANDING_STAGE = 6,
  WPK_FMB_LANDING_STAGE = 7,
};

class EWaitingPoint : public EActor {
 public:
  static constexpr uint32_t kMapVersion = 260;
  // The prototype of the landing stages' marker light.
  static constexpr const char* kLightPrototype = "mod:Prototypes/Objects/Dummy/fmblight.txp";
  // The vertices of the editor sphere: 10 bands of 10 segments, two
  // triangles each.
  static constexpr int kSphereVertices = 600;

  EWaitingPoint();
  // The catchment radius equals the radius.
  EWaitingPoint(const OstVector_cl& position, float radius);
  // Deletes the sphere and the light object and frees every waiting
  // civilian (its waiting point cleared), whatever the kind.
  ~EWaitingPoint() override;
  EWaitingPoint(const EWaitingPoint&) = delete;
  EWaitingPoint& operator=(const EWaitingPoint&) = delete;

  bool SerializeTo(ESerializer& serializer) override;
  // False for a damaged record (more waiting ids than the bytes left).
  bool SerializeFrom(ESerializer& serializer) override;
  bool Write(BLFile* file) override;
  bool Read(BLFile* file) override;

  void SetDirection(const OstVector_cl& direction);
  void SetPosition(const OstVector_cl& position);
  void SetRadius(float radius);
  void SetCatchmentRadius(float radius);
  void Move(const OstVector_cl& delta);
  // Editor only: z becomes the height probe's value at the position (plus
  // the radius for MoveToFloor).
  void MoveToFloor();
  void MoveCenterToFloor();
  // Values outside 0..1 are ignored.
  void SetProbability(float probability);
  void SetDuration(float seconds) { m_duration = seconds; }
  void SetDurationVariance(float seconds) { m_durationVariance = seconds; }
  void SetKind(int32_t kind) { m_kind = kind; }
  // The game object whose own waiting point this is; null for the map's
  // points. Neither the map record nor the save record holds it: the owner
  // makes its point again.
  void SetOwner(EActor* owner) { m_owner = owner; }
  EActor* GetOwner() const { return m_owner; }
  // On rebuilds the sphere; off deletes it.
  void SetVisible(bool visible);
  // Switching off while a game runs frees the civilians of gazer locations
  // and gazer targets, then empties the list (of every kind); in the
  // editor it only clears the flag.
  void SetActive(bool active);
  // The marker light at the edge of the circle, on the direction's side
  // (side true) or the opposite one.
  void SetLight(bool on, bool side);

  void AddWaiting(EActor* actor);
  // False when the actor was not waiting here.
  bool RemoveWaiting(EActor* actor);
  // The first actor, taken out of the list; null when none waits.
  EActor* PopWaiting();
  // Position, direction, radius, catchment radius, probability, duration,
  // active, kind and the waiting list; Refresh when asked.
  void CopyValues(const EWaitingPoint& other, bool refresh);
  // While visible and no game runs: the sphere's mesh rewritten and placed,
  // the bounds the cube position +- radius, re-entered into the grid.
  void Refresh();
  // The editor drawing, while visible.
  void Draw();

  const OstVector_cl& GetDirection() const { return m_direction; }
  OstVector_cl GetPosition() const override { return m_position; }
  float GetCircleRadius() const { return m_radius; }
  float GetCatchmentRadius() const { return m_catchmentRadius; }
  bool IsVisible() const { return m_visible; }
  bool IsActive() const { return m_active; }
  int32_t GetKind() const { return m_kind; }
  float GetProbability() const { return m_probability; }
  float GetDuration() const { return m_duration; }
  float GetDurationVariance() const { return m_durationVariance; }
  const std::list<EActor*>& GetWaiting() const { return m_waiting; }
  bool IsLightOn() const { return m_lightOn; }
  bool GetLightSide() const { return m_lightSide; }
  ESceneObject* GetLightObject() const { return m_lightObject; }
  OstMeshBuffer_cl* GetSphereMesh() const { return m_sphereMesh; }
  OstMeshBufferObject_cl* GetSphereObject() const { return m_sphereObject; }

 private:
  friend class EWaitingPointUndo;
  void RecordUndo(const char* step);
  void DeleteSphere();
  // Clears the waiting point of every waiting person with a civilian role,
  // of kinds 1 and 4 only unless allKinds.
  void FreeCivilians(bool allKinds);

  OstVector_cl m_direction{1.0f, 0.0f, 0.0f};
  OstVector_cl m_position{0.0f, 0.0f, 0.0f};
  float m_radius = 100.0f;
  float m_catchmentRadius = 100.0f;
  bool m_visible = true;
  bool m_active = true;
  int32_t m_kind = WPK_NO_FUNCTION;
  std::list<EActor*> m_waiting;
  float m_probability = 1.0f;
  float m_duration = 5.0f;
  float m_durationVariance = 3.0f;
  OstMeshBuffer_cl* m_sphereMesh = nullptr;
  OstMeshBufferObject_cl* m_sphereObject = nullptr;
  bool m_lightOn = false;
  ESceneObject* m_lightObject = nullptr;
  bool m_lightSide = false;
  EActor* m_owner = nullptr;
};

// The undo step of a waiting point edit: a copy of the point's values from
// before the edit, swapped with the point's on undo and redo.
class EWaitingPointUndo : public EUndoCommand {
 public:
  // The name is "Edit WaitingPoint: <step>", or "Edit WaitingPoint".
  EWaitingPointUndo(EWaitingPoint* target, const char* step);
  ~EWaitingPointUndo() override;
  bool Undo() override;
  bool Redo() override { return Undo(); }
  int GetMemorySize() const override { return 240; }

 private:
  EWaitingPoint* m_copy;
  EWaitingPoint* m_target;
};
