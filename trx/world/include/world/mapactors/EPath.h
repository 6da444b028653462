// EPath: a named polyline of points along which objects, persons and
// vehicles are sent. Every point carries a half width; from the points and
// widths the path derives two lanes, the forward lane to the right of the
// centre line from the first point to the last and the backward lane to
// the left of it from the last point to the first. A loop path is closed
// and its lanes bend at the first and last point too.
//
// A point's width is looked up by the point's index. The last point of a
// path that is not a loop has no width of its own and uses its
// predecessor's (a path of one point uses that point's entry); a point
// without an entry has width 0.
//
// Map record after the actor's (written as version 260, any accepted):
// version (uint32), the points' polygon record, path type (int32, above
// 256), the widths of all points but the last (float32 each, above 257),
// speed (float32, above 258), and for a loop with points the last point's
// width (float32, above 259). Save record after the actor's: the polygon's
// serializer record, path type, the same widths, speed, the loop's last
// width, delete on finish.
#pragma once

#include "world/actors/EActor.h"
#include "world/geometry/EPointWidths.h"
#include "world/geometry/EPolygon.h"

#include <cstdint>

enum PathType : int32_t {
  PATH_FORWARD = 0,
  PATH_BACKWARD = 1,
  PATH_LOOP = 2,
  PATH_PINGPONG = 3,
};

class EPath : public EActor {
 public:
  static constexpr uint32_t kMapVersion = 260;
  // The width UpdateWidths gives a new first point.
  static constexpr float kDefaultWidth = 200.0f;
  // What GetDistance answers for a path without points.
  static constexpr float kNoDistance = 1e30f;

  EPath();
  ~EPath() override = default;

  bool SerializeTo(ESerializer& serializer) override;
  // False, with the lanes rebuilt from what was read, for a damaged record.
  bool SerializeFrom(ESerializer& serializer) override;
  // False for a missing file or a write that came up short.
  bool Write(BLFile* file) override;
  // False for a damaged actor or polygon record or widths cut short.
  bool Read(BLFile* file) override;

  float GetWidth(const EPolygonPoint* point) const;
  // Inserts or replaces the entry of the point's index; the lanes stay as
  // they are until RebuildLanes.
  void SetWidth(const EPolygonPoint* point, float width);
  // Copies the points, then rebuilds the lanes.
  void SetPolygon(const EPolygon& polygon);
  void RebuildLanes();
  // After the points changed: every point without a width entry gets 200
  // when it is the first point, else the width of the point before it.
  void UpdateWidths();

  // The smallest 3D distance from p to the path's segments (for a loop the
  // closing one too); direction, when given, receives the nearest segment's
  // end minus its start. Without points: the line 'path "<name>" has no
  // points.' and 10^30.
  float GetDistance(const OstVector_cl& p, OstVector_cl* direction = nullptr) const;
  // The point of the path nearest to p; the zero vector (with the same
  // line) without points.
  OstVector_cl GetNearestPoint(const OstVector_cl& p) const;
  // The first point of the backward lane for PATH_BACKWARD, of the forward
  // lane otherwise; the zero vector when that lane is empty.
  OstVector_cl GetStartPosition() const;

  // The points in grey and each lane as a line strip (closed for a loop);
  // when selected, a 20-unit box at every forward-lane point.
  void Draw(bool selected);
  // The points, and per segment the two lines offset by the start and end
  // widths; when selected, a box at each segment's right-side start.
  void DrawSegments(bool selected);

  EPolygon& GetPolygon() { return m_points; }
  const EPolygon& GetPolygon() const { return m_points; }
  const EPolygon& GetForwardLane() const { return m_forwardLane; }
  const EPolygon& GetBackwardLane() const { return m_backwardLane; }
  int32_t GetPathType() const { return m_pathType; }
  // A loop closes the centre line; the lanes are rebuilt.
  void SetPathType(int32_t type);
  float GetSpeed() const { return m_speed; }
  void SetSpeed(float speed) { m_speed = speed; }
  bool GetOnFinishDeleteObject() const { return m_deleteOnFinish; }
  void SetOnFinishDeleteObject(bool on) { m_deleteOnFinish = on; }
  bool HasWidth(const EPolygonPoint* point) const;

 private:
  // Walks the segments for GetDistance and GetNearestPoint: false (after
  // the log line) without points.
  bool FindNearest(const OstVector_cl& p, OstVector_cl& nearest, float& distance,
                   OstVector_cl* direction) const;
  void ApplyWidths(const float* widths, int count, bool hasLast, float lastWidth);

  EPolygon m_points;
  EPolygon m_backwardLane;
  EPolygon m_forwardLane;
  int32_t m_pathType = PATH_FORWARD;
  float m_speed = 5.0f;
  bool m_deleteOnFinish = true;
  EPointWidths m_widths;
};

// Over the scene's paths whose name equals name ignoring case, the one with
// the smallest GetDistance from p (the first wins ties). None: the line
// "?FindNearestPath: No nearest path found." and null.
EPath* FindNearestPath(const char* name, const OstVector_cl& p);
