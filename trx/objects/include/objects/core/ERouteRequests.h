// What a route request carries to the route finder and what it hands back:
// the route target (ETarget: a point, several points, or an object to come
// near), the start placement, and the route found (ERouterPath). The
// requests themselves go through EObjectRouteServices (FindPath,
// FindStreetPath, GetPathState, CancelPath).
//
// A target saves as its kind (an int: 0 none, 1 point, 2 multi-point,
// 3 object) followed by its own data; a path as its waypoint count followed
// by the waypoints. Both readers check every count against the bytes left
// and refuse a damaged record (false).
//
// Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>
#include <memory>
#include <vector>

class EActor;
class ESerializer;

// Where a search starts: position, rotation and the speed of the mover.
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

// A route target. Its headings are handed to the route finder as given.
class ETarget {
 public:
  enum Kind : int { kNone = 0, kPoint = 1, kMultiPoint = 2, kObject = 3 };
  static constexpr float kDefaultRadius = 25.0f;

  virtual ~ETarget() = default;
  virtual int GetKind() const = 0;
  virtual std::unique_ptr<ETarget> Clone() const = 0;

  // The number of points (1 for a single point or an object).
  virtual int GetPointCount() const { return 1; }
  // Point i (0 for a single point); the origin for an index it lacks.
  virtual OstVector_cl GetPoint(int index) const = 0;
  virtual bool HasHeading(int index) const = 0;
  virtual float GetHeading(int index) const = 0;
  // Moves the (first) point.
  virtual void SetPoint(const OstVector_cl& point) = 0;
  // The 2D distance from the position to the nearest point.
  virtual float GetDistance(const OstVector_cl& position) const;
  // Whether the actor standing at the position has reached the target
  // (within the radius of one of its points).
  virtual bool IsReached(EActor* actor, const OstVector_cl& position) const;

  float GetRadius() const { return m_radius; }
  void SetRadius(float radius) { m_radius = radius; }

  // The target's own data after its kind (the radius first); false when
  // the stream fails or the data are damaged.
  virtual bool WriteData(ESerializer& serializer) const = 0;
  virtual bool ReadData(ESerializer& serializer) = 0;

  // An empty target of the kind for reading; null for another kind.
  static std::unique_ptr<ETarget> Create(int kind);
  // Kind and data (0 alone for none); false when the stream fails.
  static bool Write(ESerializer& serializer, const ETarget* target);
  // Reads kind and data into target (null for kind 0); false, target
  // untouched, for an unknown kind or damaged data.
  static bool Read(ESerializer& serializer, std::unique_ptr<ETarget>& target);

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
  OstVector_cl GetPoint(int index) const override;
  bool HasHeading(int index) const override { return index == 0 && m_hasHeading; }
  float GetHeading(int index) const override { return index == 0 ? m_heading : 0.0f; }
  void SetPoint(const OstVector_cl& point) override { m_point = point; }
  bool WriteData(ESerializer& serializer) const override;
  bool ReadData(ESerializer& serializer) override;

 private:
  OstVector_cl m_point{0.0f, 0.0f, 0.0f};
  bool m_hasHeading = false;
  float m_heading = 0.0f;
};

// Several points, each with a heading and whether the heading counts.
class EMultiPointTarget : public ETarget {
 public:
  // The most points a saved target may hold.
  static constexpr int kMaxPoints = 64;

  EMultiPointTarget() = default;
  // The three lists are taken up to the shortest one's length.
  EMultiPointTarget(const std::vector<OstVector_cl>& points, const std::vector<bool>& headingFlags,
                    const std::vector<float>& headings);

  int GetKind() const override { return kMultiPoint; }
  std::unique_ptr<ETarget> Clone() const override;
  int GetPointCount() const override { return static_cast<int>(m_points.size()); }
  OstVector_cl GetPoint(int index) const override;
  bool HasHeading(int index) const override;
  float GetHeading(int index) const override;
  void SetPoint(const OstVector_cl& point) override;
  bool WriteData(ESerializer& serializer) const override;
  bool ReadData(ESerializer& serializer) override;

 private:
  struct Entry {
    OstVector_cl point{0.0f, 0.0f, 0.0f};
    bool hasHeading = false;
    float heading = 0.0f;
  };
  std::vector<Entry> m_points;
};

// Coming within a distance of an object (looked up by id in the current
// scene), optionally of its approach point of a kind.
class EObjectTarget : public ETarget {
 public:
  EObjectTarget() = default;
  EObjectTarget(EActor* actor, float distance);
  EObjectTarget(EActor* actor, float distance, int approachKind);

  int GetKind() const override { return kObject; }
  std::unique_ptr<ETarget> Clone() const override;
  // The object's position as it was when the target was made or last set.
  OstVector_cl GetPoint(int index) const override;
  bool HasHeading(int index) const override {
    (void)index;
    return false;
  }
  float GetHeading(int index) const override {
    (void)index;
    return 0.0f;
  }
  void SetPoint(const OstVector_cl& point) override { m_point = point; }
  // Within the distance asked for of the point counts as reached.
  bool IsReached(EActor* actor, const OstVector_cl& position) const override;
  bool WriteData(ESerializer& serializer) const override;
  bool ReadData(ESerializer& serializer) override;

  int GetObjectId() const { return m_objectId; }
  float GetTargetDistance() const { return m_distance; }
  // -1: the object's position, else its approach point of the kind.
  int GetApproachKind() const { return m_approachKind; }

 private:
  int m_objectId = -1;
  float m_distance = 0.0f;
  int m_approachKind = -1;
  OstVector_cl m_point{0.0f, 0.0f, 0.0f};
};

// The route a search handed back: waypoints with their position, heading
// (a yaw angle in degrees) and cumulative distance from the first, and a
// flag byte each.
class ERouterPath {
 public:
  struct Waypoint {
    OstVector_cl position{0.0f, 0.0f, 0.0f};
    float heading = 0.0f;
    float distance = 0.0f;
    uint8_t flags = 0;
  };
  // The most waypoints a saved path may hold.
  static constexpr int kMaxWaypoints = 65536;

  bool IsEmpty() const { return m_waypoints.empty(); }
  int GetCount() const { return static_cast<int>(m_waypoints.size()); }
  const Waypoint& GetWaypoint(int index) const { return m_waypoints[static_cast<size_t>(index)]; }
  const std::vector<Waypoint>& GetWaypoints() const { return m_waypoints; }
  // Appends a waypoint; its distance is the last one's plus the 3D step.
  void AddWaypoint(const OstVector_cl& position, float heading, uint8_t flags);
  void Clear() { m_waypoints.clear(); }

  // The cumulative distance of the last waypoint; 0 when empty.
  float GetLength() const;
  // The index of the last waypoint the distance has reached; -1 when empty.
  int GetIndexAt(float distance) const;
  // The point at the distance along the path (clamped to its ends); the
  // origin when empty.
  OstVector_cl GetPointAt(float distance) const;
  // The heading and flags of the last waypoint the distance has reached.
  float GetHeadingAt(float distance) const;
  uint8_t GetFlagsAt(float distance) const;

  // Count, then per waypoint its position, heading, distance and flags.
  bool SerializeTo(ESerializer& serializer) const;
  // False, the path left as it was, when the count is negative, above
  // kMaxWaypoints or more than the bytes left can hold, or the stream fails.
  bool SerializeFrom(ESerializer& serializer);

 private:
  std::vector<Waypoint> m_waypoints;
};
