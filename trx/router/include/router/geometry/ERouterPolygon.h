// ERouterPolygon: the closed outline in plan view of a collision object;
// ERouterSegment: a straight piece between two points with one payload word.
//
// The router tests points against an outline, measures distances to it,
// finds where segments cross it and pushes its corners outward to place
// detour points around obstacles. The outline is closed: the last point
// connects back to the first. Edges and area are derived from the points and
// kept up to date by every operation that changes the points.
//
// Main thread only.
#pragma once

#include "baselib/containers/BLArray.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>

class ESerializer;

class ERouterPolygon {
 public:
  // No points, no edges, no clearances, area 0.
  ERouterPolygon();

  // Appends p with clearance 0 and updates the edges and the area.
  void AddPoint(const OstVector_cl& p);
  // Replaces the points by the x, y and z of the count positions (w is not
  // kept); count clearances of 0. A negative count or null points leave an
  // empty outline.
  void SetPoints(const OstVector_cl* points, int count);
  // Replaces the points by a copy of the array; clearances 0, one per point.
  void Assign(const BLArray<OstVector_cl>& points);

  // Whether p lies inside the outline in plan view (winding number, so both
  // orientations count). Points on the right or top boundary lie outside.
  bool IsInside(const OstVector_cl& p) const;
  // 0 inside the outline (plan view); otherwise the smallest 3D distance from
  // p to the edges; 1e30 without points.
  float GetDistance(const OstVector_cl& p) const;
  // The index of the point with the smallest 3D distance to p (the first on
  // ties); -1 without points.
  int FindNearestPoint(const OstVector_cl& p) const;
  // Whether the plan segment (ax, ay)-(bx, by) meets any edge, end points
  // included. False without edges.
  bool CrossesSegment(double ax, double ay, double bx, double by) const;

  // Corner `corner` (0 <= corner < GetNumPoints()) pushed by distance along
  // its vertex normal (the sum of the right-hand normals of the two edges at
  // the corner: outward for a counter-clockwise outline); z unchanged. With
  // useClearance, a clearance above 0 and below distance replaces distance.
  OstVector_cl GetOffsetPoint(int corner, float distance, bool useClearance) const;
  // How far the corner may be pushed outward; 0 means not set. An index
  // outside the clearances does nothing.
  void SetClearance(int corner, float value);
  // Moves every point by distance (or its clearance, as in GetOffsetPoint)
  // along its vertex normal, outward for both orientations; the clearances
  // stay. Each corner moves exactly that far, so straight sides move out by
  // less (distance / sqrt(2) at a square's corner).
  void Inflate(float distance, bool useClearance);

  // Record: int point count n; n vectors; int clearance count m; m floats.
  // Edges and area are not stored. False when a write fails.
  bool SerializeTo(ESerializer& s) const;
  // Reads the record and recomputes edges and area. A count that is negative,
  // above kMaxRecordPoints or larger than the bytes left in the file allow,
  // or a short read, fails the record before anything is allocated for it:
  // false, and the outline stays as it was. Logs nothing; the caller names
  // the failure.
  bool SerializeFrom(ESerializer& s);

  int GetNumPoints() const { return m_points.GetSize(); }
  const OstVector_cl& GetPoint(int i) const { return m_points[i]; }
  // Edge i = point (i + 1) - point i; the last edge closes the outline.
  const OstVector_cl& GetEdge(int i) const { return m_edges[i]; }
  int GetNumEdges() const { return m_edges.GetSize(); }
  int GetNumClearances() const { return m_clearances.GetSize(); }
  float GetClearance(int i) const { return m_clearances[i]; }
  // Signed plan area: positive for a counter-clockwise outline, 0 for fewer
  // than three points.
  float GetArea() const { return m_area; }
  // No points, edges or clearances; area 0.
  void Clear();

  // The most points or clearances a record may hold.
  static constexpr int kMaxRecordPoints = 4096;

 private:
  void RecomputeEdges();
  void RecomputeArea();
  // The offset direction of corner i, not normalised: the sum of the
  // right-hand normals of the unit edges meeting there.
  OstVector_cl CornerNormal(int i) const;
  float OffsetLength(int i, float distance, bool useClearance) const;

  BLArray<OstVector_cl> m_points;
  BLArray<OstVector_cl> m_edges;
  BLArray<float> m_clearances;
  float m_area = 0.0f;
};

class ERouterSegment {
 public:
  ERouterSegment() = default;
  // Copies x, y and z of both points.
  ERouterSegment(const OstVector_cl& start, const OstVector_cl& end, uint32_t payload = 0);
  // Swaps the x, y and z of start and end; the payload stays.
  void Reverse();

  OstVector_cl start, end;
  // The user's word (a lane offset stored as float bits, or a reference).
  uint32_t payload = 0;
};
