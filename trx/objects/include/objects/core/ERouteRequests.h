// What a route request carries to the route finder and what it hands back:
// the route target (ETarget: a point, several points, or an object to come
// near), the start placement, and the route found (ERouterPath). The
// requests themselves go through EObjectRouteServices (FindPath,
// FindStreetPath, GetPathState, CancelPath).
//
// Records. A target's own record (SerializeTo) begins with its kind; the
// owner of a target (a search, an action) writes the kind once more in
// front of it, 0 alone for none (ETarget::Write), so that the reader can
// create the right class. A path saves as its kind, its waypoints and its
// curves. Every reader checks each count against its limit and the bytes
// left before it allocates, and leaves the object as it was when it refuses
// a record (false, with a line in the console and the log).
//
// Angles: target headings are radians in [0, 2 pi), as MatrixToHeading
// gives them; waypoint headings are degrees (yaw), as the route-following
// actions turn their units by them. The path record stores radians.
//
// Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "world/geometry/EBezierCurve.h"
#include "world/geometry/EOrientedBox.h"

#include <cstdint>
#include <memory>
#include <vector>

class EActor;
class ESerializer;

// Where a search starts, or where a unit stands when arrival is tested:
// position, rotation and the speed of the mover.
struct ERoutePlacement {
  OstVector_cl position{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl rotation;
  float speed = 0.0f;
};

// The states of a route request (EObjectRouteServices::GetPathState).
enum ERoutePathState : int {
  ROUTE_FAILED = 0,
  ROUTE_SUCCESS = 1,
  ROUTE_SUCCESS_LIMITED = 2,  // a partial route
  ROUTE_COMPUTING = 3,
};

// A route target: where a unit must go and when it has arrived.
class ETarget {
 public:
  enum Kind : int { kNone = 0, kPoint = 1, kMultiPoint = 2, kObject = 3 };
  // The default tolerance of point targets: a squared plan-view distance,
  // so a unit within 5 units arrives.
  static constexpr float kDefaultRadius = 25.0f;
  // The distance GetDistance gives when there is nothing to measure to.
  static constexpr float kFarAway = 1e30f;

  virtual ~ETarget() = default;
  virtual int GetKind() const = 0;
  // A new target of the same class and values, owned by the caller.
  virtual std::unique_ptr<ETarget> Clone() const = 0;

  // The number of points (1 for a single point or an object).
  virtual int GetPointCount() const { return 1; }
  // Point i (i is ignored by a single point and an object); the origin for
  // an index a multi-point target lacks.
  virtual OstVector_cl GetPoint(int index) const = 0;
  // Replaces point i; nothing for an index a multi-point target lacks.
  virtual void SetPoint(int index, const OstVector_cl& point) = 0;
  virtual bool HasHeading(int index) const = 0;
  // Radians.
  virtual float GetHeading(int index) const = 0;
  // How the local search turns the unit at the point: 0 not at all, 1 to
  // face towards it, 2 to face away from it.
  virtual int GetHeadingMode(int index) const {
    (void)index;
    return 0;
  }
  // The remaining 3D distance from the position (see each class).
  virtual float GetDistance(const OstVector_cl& position) const = 0;
  // Whether the actor (the mover; may be null: no height and no radius)
  // standing at the placement has arrived.
  virtual bool IsReached(EActor* actor, const ERoutePlacement& placement) const = 0;

  // The tolerance: the largest squared plan-view distance from a point
  // that counts as arrived. An object target keeps none (SetRadius does
  // nothing there): its stand-off distance decides.
  float GetRadius() const { return m_radius; }
  virtual void SetRadius(float radius) { m_radius = radius; }

  // The target's record, kind first. A reader refuses a kind other than
  // its own, a damaged count or a stream that fails, and then leaves the
  // target as it was.
  virtual bool SerializeTo(ESerializer& serializer) const = 0;
  virtual bool SerializeFrom(ESerializer& serializer) = 0;

  // An empty target of the kind for reading; null for another kind.
  static std::unique_ptr<ETarget> Create(int kind);
  // The kind (0 for a null target), then the target's record; false when
  // the stream fails.
  static bool Write(ESerializer& serializer, const ETarget* target);
  // Reads what Write wrote into target (null for kind 0); false, target
  // untouched, for an unknown kind or a refused record.
  static bool Read(ESerializer& serializer, std::unique_ptr<ETarget>& target);

  // Whether two headings (radians) lie less than 10 degrees apart, the
  // short way round.
  static bool HeadingsAgree(float a, float b);

 protected:
  float m_radius = kDefaultRadius;
};

// One point, with a heading when asked.
class EPointTarget : public ETarget {
 public:
  EPointTarget() = default;
  explicit EPointTarget(const OstVector_cl& point) : m_point(point) {}
  EPointTarget(const OstVector_cl& point, float heading)
      : m_point(point), m_hasHeading(true), m_heading(heading) {}

  int GetKind() const override { return kPoint; }
  std::unique_ptr<ETarget> Clone() const override;
  OstVector_cl GetPoint(int index) const override {
    (void)index;
    return m_point;
  }
  void SetPoint(int index, const OstVector_cl& point) override {
    (void)index;
    m_point = point;
  }
  bool HasHeading(int index) const override {
    (void)index;
    return m_hasHeading;
  }
  float GetHeading(int index) const override {
    (void)index;
    return m_heading;
  }
  float GetDistance(const OstVector_cl& position) const override;
  // Not when the actor is less tall than the height between it and the
  // point, nor beyond the tolerance in plan view; with a heading, only
  // facing within 10 degrees of it.
  bool IsReached(EActor* actor, const ERoutePlacement& placement) const override;
  bool SerializeTo(ESerializer& serializer) const override;
  bool SerializeFrom(ESerializer& serializer) override;

 private:
  OstVector_cl m_point{0.0f, 0.0f, 0.0f};
  bool m_hasHeading = false;
  float m_heading = 0.0f;
};

// Several points, each with an optional heading. The headings and their
// flags are either empty or one per point; a heading applies where its flag
// is set.
class EMultiPointTarget : public ETarget {
 public:
  // The most points, headings or flags a saved target may hold.
  static constexpr int kMaxPoints = 4096;

  EMultiPointTarget() = default;
  explicit EMultiPointTarget(const std::vector<OstVector_cl>& points) : m_points(points) {}
  // The three lists as given (see HasHeading and IsReached for lists of
  // other lengths than the points).
  EMultiPointTarget(const std::vector<OstVector_cl>& points, const std::vector<bool>& headingFlags,
                    const std::vector<float>& headings)
      : m_points(points), m_headings(headings), m_headingFlags(headingFlags) {}

  int GetKind() const override { return kMultiPoint; }
  std::unique_ptr<ETarget> Clone() const override;
  int GetPointCount() const override { return static_cast<int>(m_points.size()); }
  OstVector_cl GetPoint(int index) const override;
  void SetPoint(int index, const OstVector_cl& point) override;
  // Only while there are as many headings as points, and flag i is set.
  bool HasHeading(int index) const override;
  float GetHeading(int index) const override;
  // The smallest distance to a point; kFarAway without points.
  float GetDistance(const OstVector_cl& position) const override;
  // The points in order: the first one lying higher or lower than the
  // actor is tall ends the test (not reached); the first one within the
  // tolerance whose flagged heading agrees (or has none) is reached.
  bool IsReached(EActor* actor, const ERoutePlacement& placement) const override;
  bool SerializeTo(ESerializer& serializer) const override;
  bool SerializeFrom(ESerializer& serializer) override;

 private:
  std::vector<OstVector_cl> m_points;
  std::vector<float> m_headings;
  std::vector<bool> m_headingFlags;
};

// Coming within a stand-off distance of a game object (found by id in the
// current scene). The object's position and its first collision box are
// copied when the target is made, so the target still answers when the
// object is gone. The object itself is looked up by id whenever it is
// asked for, never kept as a pointer.
class EObjectTarget : public ETarget {
 public:
  EObjectTarget() = default;
  // A null actor gives id -1, the origin and no box.
  EObjectTarget(EActor* actor, float distance, int headingMode = 0);

  int GetKind() const override { return kObject; }
  // Made again from the object as it is now; from the stored id, position,
  // box, distance and heading mode when the object is gone.
  std::unique_ptr<ETarget> Clone() const override;
  // The object's position as it was when the target was made.
  OstVector_cl GetPoint(int index) const override {
    (void)index;
    return m_point;
  }
  void SetPoint(int index, const OstVector_cl& point) override {
    (void)index;
    m_point = point;
  }
  bool HasHeading(int index) const override {
    (void)index;
    return false;
  }
  float GetHeading(int index) const override {
    (void)index;
    return 0.0f;
  }
  int GetHeadingMode(int index) const override {
    (void)index;
    return m_headingMode;
  }
  // The distance to the stored position less the stand-off, not below 0.
  float GetDistance(const OstVector_cl& position) const override;
  // Within the mover's plan radius plus the stand-off of the object's
  // nearest collision box (the route finder's, or the stored box once the
  // object is gone); without boxes, of the stored position.
  bool IsReached(EActor* actor, const ERoutePlacement& placement) const override;
  void SetRadius(float radius) override { (void)radius; }
  bool SerializeTo(ESerializer& serializer) const override;
  bool SerializeFrom(ESerializer& serializer) override;

  // Where a unit coming from a position stops: short of the stored box by
  // 0.95 of the stand-off plus extra; the stored position when it would
  // not move closer (or the stand-off is 0).
  OstVector_cl GetApproachPoint(const OstVector_cl& from, float extra) const;

  int GetObjectId() const { return m_objectId; }
  // The object in the current scene; null when it is gone or there is
  // none.
  EActor* GetActor() const;
  float GetTargetDistance() const { return m_distance; }
  const EOrientedBox& GetBox() const { return m_box; }
  // Whether a collision box was copied (a box without extents is none).
  bool HasBox() const;

 private:
  int m_objectId = -1;
  EOrientedBox m_box;
  OstVector_cl m_point{0.0f, 0.0f, 0.0f};
  float m_distance = 0.0f;
  int m_headingMode = 0;
};

// The route a search hands back: waypoints with their position, heading,
// length along the route and flags, and for the curve kinds one curve per
// waypoint (curve i leads from waypoint i-1 to waypoint i; curve 0 is a
// point at the first waypoint). Lengths are measured in plan view.
//
// The flags of waypoint i describe the section that ends there: kForward,
// kReverse (the unit faces against the curve). A change of kForward
// between two sections is a change of the direction of travel.
class ERouterPath {
 public:
  enum Kind : int {
    kEmpty = 0,
    kPolyline = 1,         // straight sections, each with its direction
    kPolylineForward = 2,  // straight sections, driven forwards
    kCurvesForward = 3,    // curves driven forwards (street routes)
    kCurves = 4,           // curves, each with its direction (local and helicopter routes)
  };
  enum Flag : uint8_t { kForward = 1, kReverse = 2 };
  struct Waypoint {
    OstVector_cl position{0.0f, 0.0f, 0.0f};
    // Degrees, the yaw the unit has at the waypoint.
    float heading = 0.0f;
    // The route length from the first waypoint.
    float distance = 0.0f;
    uint8_t flags = 0;
  };
  // The most waypoints and curves a saved path may hold.
  static constexpr int kMaxWaypoints = 65536;

  int GetKind() const { return m_kind; }
  // Sets the form, best on an empty path; the curves are padded with points
  // at their waypoints (curve kinds) or dropped (other kinds), so that they
  // stay paired with the waypoints. Kinds outside 0 .. 4 are ignored.
  void SetKind(int kind);

  bool IsEmpty() const { return m_waypoints.empty(); }
  int GetCount() const { return static_cast<int>(m_waypoints.size()); }
  int GetCapacity() const { return static_cast<int>(m_waypoints.capacity()); }
  const Waypoint& GetWaypoint(int index) const { return m_waypoints[static_cast<size_t>(index)]; }
  const std::vector<Waypoint>& GetWaypoints() const { return m_waypoints; }
  int GetCurveCount() const { return static_cast<int>(m_curves.size()); }
  const EBezierCurve& GetCurve(int index) const { return m_curves[static_cast<size_t>(index)]; }

  // Appends a waypoint, its length the last one's plus the plan distance to
  // it; a curve path also gets a point curve there. An empty path of kind 0
  // becomes a polyline (kind 1).
  void AddWaypoint(const OstVector_cl& position, float headingDegrees, uint8_t flags);
  // Appends a waypoint at end reached through the curve: its length adds
  // the curve's, its heading is the curve's end direction (turned by 180
  // degrees with kReverse). An empty path of kind 0 becomes kind 4; a
  // polyline keeps no curves and goes straight to end.
  void AddCurve(const OstVector_cl& end, const EBezierCurve& curve, uint8_t flags);
  // Replaces the waypoints after first up to last by one waypoint at last's
  // position reached through the curve; the waypoints behind follow with
  // their lengths shifted. False, nothing changed, for indices outside
  // 0 <= first < last < count, or when onlyIfShorter is set and the route
  // would not get shorter.
  bool ReplaceSection(int first, int last, const EBezierCurve& curve, uint8_t flags,
                      bool onlyIfShorter);
  // Kind 0, no waypoints, no curves (the storage is kept).
  void Clear();

  // The length of the last waypoint; 0 when empty.
  float GetLength() const;
  // The index of the waypoint the section at the distance starts from; -1
  // when empty.
  int GetIndexAt(float distance) const;
  // The point at the distance along the route: the first waypoint at 0 or
  // before, the end beyond the length; the origin for an empty path or
  // kind 0.
  OstVector_cl GetPointAt(float distance) const;
  // The heading (degrees) at the distance: along the curve for the curve
  // kinds, the section's end waypoint's for polylines; 0 for an empty path
  // or kind 0.
  float GetHeadingAt(float distance) const;
  // The flags of the section at the distance: kForward for the kinds driven
  // forwards only; 0 at the ends (at 0 or before, at the length or beyond)
  // and when empty.
  uint8_t GetDirectionFlagsAt(float distance) const;
  uint8_t GetFlagsAt(float distance) const { return GetDirectionFlagsAt(distance); }
  // How far a unit at the distance may look ahead by lookAhead: the length
  // at the end of its section plus 1 when the direction of travel changes
  // before the distance plus lookAhead, else that distance (the length at
  // most).
  float GetLookAheadDistance(float distance, float lookAhead) const;

  // Debug lines and labels through the engine, at the ground height under
  // each point (plus its z with useZ, else 10).
  void DebugDraw(uint8_t r, uint8_t g, uint8_t b, bool useZ) const;

  // Kind; count, then per waypoint its position, heading (radians), length
  // and flags; count, then the curves.
  bool SerializeTo(ESerializer& serializer) const;
  // False, the path left as it was, when a count is negative, above
  // kMaxWaypoints or more than the bytes left can hold, or the stream
  // fails.
  bool SerializeFrom(ESerializer& serializer);

 private:
  // The section at the distance (1 .. count - 1; 0 for a single waypoint).
  int GetSectionIndex(float distance) const;
  bool HasCurves() const { return m_kind == kCurvesForward || m_kind == kCurves; }
  void Append(const Waypoint& waypoint);

  int m_kind = kEmpty;
  std::vector<Waypoint> m_waypoints;
  std::vector<EBezierCurve> m_curves;
};
