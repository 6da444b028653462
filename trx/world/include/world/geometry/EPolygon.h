// EPolygon: an ordered list of 3D points, a closed polygon or an open
// polyline (streets). It answers ground-plane questions (inside, distance to
// the outline, segment crossings), serves the editor's polygon tool with
// undoable edits, draws itself and stores itself in map files (a versioned
// record) and save games.
//
// Each point is its own record with an index that is unique within the
// polygon and never reused. After every operation that moves or adds points
// the bounds enclose all points (min 10^30, max -10^30 without points);
// removing a point leaves them, Write recomputes them.
//
// Edits record an undo step in the editor's history before they change
// anything, while the editor runs and recordUndo is set.
//
// Map record, little-endian: version (uint32, 258), count n (int32), n x
// (x, y, z float32), closed (uint8, from 258), red, green, blue (uint8),
// bounds min and max (6 float32, from 257). A record that is cut short or
// holds more points than the file leaves the polygon as it was.
#pragma once

#include "baselib/containers/BLArray.h"
#include "baselib/containers/BLList.h"
#include "ostra71/math/OstVector.h"
#include "world/geometry/EditorServices.h"

#include <cstdint>

class BLFile;
class ESerializer;

struct EPolygonPoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  bool selected = false;  // the editor's marking; never stored
  int32_t index = 0;
};

class EPolygon {
 public:
  using Node = BLListNode<EPolygonPoint*>;
  static constexpr uint32_t kMapVersion = 258;

  // Empty, closed, white, recording undo steps. The first polygon made
  // registers the engine profiling sections.
  EPolygon();
  EPolygon(const EPolygon&) = delete;
  // Clears, then copies every point record and the bounds; closed, colour,
  // recordUndo and nextIndex stay.
  EPolygon& operator=(const EPolygon& other);
  virtual ~EPolygon();

  virtual void Draw(bool markPoints);
  virtual EPolygonPoint* AddPoint(float x, float y, float z, bool atHead = false);
  virtual EPolygonPoint* AddPoint(const OstVector_cl& p, bool atHead = false);
  virtual EPolygonPoint* InsertPointNearest(float x, float y, float z);
  // Linked after the start of the nearest edge; appended with fewer than 2
  // points.
  virtual EPolygonPoint* InsertPointNearest(const OstVector_cl& p);
  virtual EPolygonPoint* InsertPointAfter(EPolygonPoint* after, float x, float y, float z);
  // Null when after is not a point of this polygon.
  virtual EPolygonPoint* InsertPointAfter(EPolygonPoint* after, const OstVector_cl& p);
  virtual bool Write(BLFile& file);
  // Appends the points read (indices from 0). "Invalid polygon version" and
  // false above 258; false for a damaged record; either leaves the polygon
  // as it was.
  virtual bool Read(BLFile& file);
  virtual bool SerializeTo(ESerializer& serializer);
  // False, with the polygon as it was, for a damaged record.
  virtual bool SerializeFrom(ESerializer& serializer);

  void SetColor(uint8_t r, uint8_t g, uint8_t b);
  void SetPointSelected(EPolygonPoint* point, bool selected);
  void DeselectAllPoints();

  // Even-odd test in the xy plane, each edge taken half-open; false when
  // the polygon is open.
  bool IsPointInside(float x, float y) const;
  // The xy distance to the outline, the closing edge always included; 0
  // inside unless outlineOnly; 10^30 without points.
  float GetDistance(const OstVector_cl& p, bool outlineOnly) const;
  EPolygonPoint* FindNearestPoint(const OstVector_cl& p, const EPolygonPoint* skip) const;
  EPolygonPoint* FindNearestPointExcept(const OstVector_cl& p, const EPolygonPoint* skip1,
                                        const EPolygonPoint* skip2) const;
  EPolygonPoint* FindPointNearSegment(const OstVector_cl& a, const OstVector_cl& b,
                                      float maxDistance = 40.0f) const;
  // The nearest point within 20 units.
  EPolygonPoint* PickPoint(float x, float y, float z) const;
  OstVector_cl GetCenter() const;
  bool IsCounterClockwise() const;
  // The crossing of segment a-b with the outline nearest to a: t along a-b
  // and the edge (0 from the first point); t = 100 and edge -1 when none.
  bool IntersectSegment(float ax, float ay, float bx, float by, float& t, int& edge) const;
  // Appends every crossing, sorted by t; true when one was appended.
  bool IntersectSegmentAll(float ax, float ay, float bx, float by, BLArray<float>& ts,
                           BLArray<int>& edges) const;
  // First to last point, no closing edge.
  float GetLength() const;
  void GetExtent2D(float& width, float& depth) const;
  void UpdateBounds();
  // Deletes every point; nextIndex stays.
  void Clear();

  void RemovePoint(EPolygonPoint* point);
  void RemovePointNear(const OstVector_cl& p);
  void RemovePointNear(float x, float y, float z);
  void Move(float dx, float dy, float dz);
  void Rotate(float degrees);
  void MovePoint(EPolygonPoint* point, float dx, float dy, float dz);
  void Subdivide(bool smooth);
  void Optimize();
  void DropToFloor(float offset);
  void Flatten();

  const BLList<EPolygonPoint*>& GetPoints() const { return m_points; }
  int GetNumPoints() const { return m_points.GetCount(); }
  bool IsClosed() const { return m_closed; }
  void SetClosed(bool closed) { m_closed = closed; }
  bool GetRecordUndo() const { return m_recordUndo; }
  void SetRecordUndo(bool record) { m_recordUndo = record; }
  const uint8_t* GetColor() const { return m_color; }
  const OstVector_cl& GetBoundsMin() const { return m_boundsMin; }
  const OstVector_cl& GetBoundsMax() const { return m_boundsMax; }
  int GetChangeCount() const { return m_changeCount; }
  int GetNextIndex() const { return m_nextIndex; }

  // The ids of the two profiling sections (0 before the first polygon).
  static int GetCollisionCheckProfilingId();
  static int GetOrientationCheckProfilingId();

 private:
  void RecordUndo(const char* operation);
  EPolygonPoint* NewPoint(const OstVector_cl& p);
  void GrowBounds(const EPolygonPoint& point);
  Node* FindNode(const EPolygonPoint* point) const;
  void Unlink(Node* node);
  // Appends the points of a record read whole.
  void AppendRead(const float* xyz, int count);
  void DrawPointMarker(const EPolygonPoint& point) const;

  BLList<EPolygonPoint*> m_points;
  bool m_closed = true;
  bool m_recordUndo = true;
  uint8_t m_color[3] = {255, 255, 255};
  OstVector_cl m_boundsMin;
  OstVector_cl m_boundsMax;
  int32_t m_changeCount = 0;
  int32_t m_nextIndex = 0;
};

// An undo step of a polygon edit: a copy of the polygon from before the edit.
// Undo and Redo swap the copy and the live polygon.
class EPolygonEditUndo : public EUndoCommand {
 public:
  // The name is "Edit Polygon: <operation>", or "Edit Polygon" without one.
  EPolygonEditUndo(EPolygon* target, const char* operation);
  ~EPolygonEditUndo() override;
  bool Undo() override;
  bool Redo() override { return Undo(); }
  // 20 bytes per point of the copy and 108.
  int GetMemorySize() const override;

 private:
  EPolygon* m_snapshot;
  EPolygon* m_target;
};

// The 3D distance; 10^30 when either point is missing.
float Distance3D(const OstVector_cl* a, const OstVector_cl* b);
// (c.y - a.y)(b.x - a.x) - (b.y - a.y)(c.x - a.x) >= 0; false when a point
// is missing.
bool IsLeftOrOn2D(const OstVector_cl* a, const OstVector_cl* b, const OstVector_cl* c);
