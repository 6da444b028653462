// EStoppingPoint: a place at the roadside where vehicles halt (a bus stop,
// a taxi stand or a car halt), with a position, an orientation, a trigger
// area behind it in which vehicles are detected, an optional path and, for
// bus stops and taxi stands in a running game, a waiting point in front of
// it where persons wait.
//
// The rotation's first column c0 (elements 0, 3, 6) is the length axis of
// the areas, its second column a (elements 1, 4, 7) the axis across them.
// The halt point is position - 250 a; the trigger area is the rectangle of
// 1000 along c0 by 250 along a centred on it.
//
// Map record after the actor's (version 256; 257 or more is refused with
// "?Invalid stopping point version"): version (uint32), position, halt
// point (3 float32 each), rotation (9 float32), trigger area (polygon
// record), path name (string, "none" for no path), kind (int32). Save
// record after the actor's: position, halt point, rotation, waiting point
// id (-1 for none), the trigger area's serializer record, flag, path id
// (-1 for none), kind.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "world/actors/EActor.h"
#include "world/geometry/EPolygon.h"

#include <cstdint>

class EPath;
class EWaitingPoint;

enum StoppingPointKind : int32_t {
  SPK_BUS_STOP = 0,
  SPK_TAXI_STAND = 1,
  SPK_CAR_HALT = 2,
};

class EStoppingPoint : public EActor {
 public:
  static constexpr uint32_t kMapVersion = 256;
  // How far the halt point lies behind the position, along the rotation's
  // second column; the waiting point stands as far in front.
  static constexpr float kHaltOffset = 250.0f;
  static constexpr float kWaitingRadius = 125.0f;

  EStoppingPoint();
  ~EStoppingPoint() override = default;

  bool SerializeTo(ESerializer& serializer) override;
  // False for a damaged trigger area or record; ids that resolve to nothing
  // leave no waiting point or path.
  bool SerializeFrom(ESerializer& serializer) override;
  // False when the trigger area's record or a write fails.
  bool Write(BLFile* file) override;
  bool Read(BLFile* file) override;

  // The halt point from position and rotation, and the trigger area's four
  // corners: halt - 500 c0 - 125 a, halt - 500 c0 + 125 a,
  // halt + 500 c0 + 125 a, halt + 500 c0 - 125 a.
  void RebuildArea();
  // Even-odd test of x and y against the trigger area.
  bool IsInTriggerArea(const OstVector_cl& p) const;
  // The trigger, halt and wait areas of the editor.
  void DrawAreas();

  OstVector_cl GetPosition() const override { return m_position; }
  void SetPosition(const OstVector_cl& position) { m_position = position; }
  const OstVector_cl& GetHaltPoint() const { return m_haltPoint; }
  const OstMatrix3x3_cl& GetRotation() const { return m_rotation; }
  void SetRotation(const OstMatrix3x3_cl& rotation) { m_rotation = rotation; }
  EWaitingPoint* GetWaitingPoint() const { return m_waitingPoint; }
  void SetWaitingPoint(EWaitingPoint* point) { m_waitingPoint = point; }
  const EPolygon& GetTriggerArea() const { return m_triggerArea; }
  bool GetFlag() const { return m_flag; }
  void SetFlag(bool flag) { m_flag = flag; }
  EPath* GetPath() const { return m_path; }
  void SetPath(EPath* path) { m_path = path; }
  int32_t GetKind() const { return m_kind; }
  void SetKind(int32_t kind) { m_kind = kind; }

 private:
  void CreateWaitingPoint();

  OstVector_cl m_position{0.0f, 0.0f, 0.0f};
  OstVector_cl m_haltPoint{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl m_rotation{0, 0, 0, 0, 0, 0, 0, 0, 0};
  EWaitingPoint* m_waitingPoint = nullptr;
  EPolygon m_triggerArea;
  bool m_flag = true;
  EPath* m_path = nullptr;
  int32_t m_kind = SPK_BUS_STOP;
};
