// The route a search hands back: building it, the queries by distance
// along it, its debug drawing and its record.
#include "objects/core/ERouteRequests.h"

#include "baselib/console/BLConsole.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/system/OstMessage.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kPathPi = 3.14159265f;

// Bytes of one saved waypoint and one saved curve, untagged (a tagged file
// only holds more).
constexpr int kPathWaypointBytes = 12 + 4 + 4 + 1;
constexpr int kPathCurveBytes = 4 + 4 * 12 + 4;

// The debug drawing: the route sampled every 25 units, at most this many
// lines (the engine queues no more).
constexpr float kPathDrawStep = 25.0f;
constexpr int kPathMaxDrawnLines = 65536;

// Height is left out, so the distances that AddWaypoint builds from this do not grow on a slope.
float PathPlanDistance(const OstVector_cl& a, const OstVector_cl& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// The heading (radians) of a curve's direction at t, turned round for a
// section driven in reverse.
float PathCurveHeadingAt(const EBezierCurve& curve, float t, bool reverse) {
  float heading = VectorToHeading(curve.GetTangent(t));
  // Adds or takes off half a turn so that the result stays within one turn: 1.0 becomes about 4.14
  // and 4.0 becomes about 0.86.
  if (reverse) heading += heading <= kPathPi ? kPathPi : -kPathPi;
  return heading;
}

// A curve whose control points all lie at the point: the partner of a
// waypoint that is not reached through a curve.
EBezierCurve PathPointCurve(const OstVector_cl& point) {
  return EBezierCurve(point, point, point);
}

// The capacity an array holding capacity values takes for count values: 1 +
// 1.5 x count once count reaches it.
size_t PathGrownCapacity(size_t count, size_t capacity) {
  // A count of 10 at capacity 10 gives 1 + 10 + 5 = 16, while a count of 9 leaves the capacity at
  // 10.
  return count >= capacity ? 1 + count + count / 2 : capacity;
}

// Waypoint headings are degrees, the record's and the curves' radians. In
// double precision a heading saved, loaded and saved again writes the same
// bytes.
float PathDegreesToRadians(float degrees) {
  return static_cast<float>(static_cast<double>(degrees) * (3.14159265358979323846 / 180.0));
}
float PathRadiansToDegrees(float radians) {
  return static_cast<float>(static_cast<double>(radians) * (180.0 / 3.14159265358979323846));
}

float PathGroundHeight(const OstVector_cl& point) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return 0.0f;
  return scene->GetGrid().GetGroundHeight(OstVector_cl(point.x, point.y, point.z + 50.0f));
}

}  // namespace

// --- Building ---

void ERouterPath::SetKind(int kind) {
  // An unknown kind is ignored and the path stays as it was.
  if (kind < kEmpty || kind > kCurves) return;
  m_kind = kind;
  if (!HasCurves()) {
    m_curves.clear();
    return;
  }
  // Missing curves are filled in with point curves, so that curve i belongs to the section ending
  // at waypoint i.
  for (size_t i = m_curves.size(); i < m_waypoints.size(); ++i) {
    m_curves.push_back(PathPointCurve(m_waypoints[i].position));
  }
}

void ERouterPath::Append(const Waypoint& waypoint) {
  // A full array grows the way the route finder's arrays do, by half again.
  m_waypoints.reserve(PathGrownCapacity(m_waypoints.size(), m_waypoints.capacity()));
  m_waypoints.push_back(waypoint);
}

void ERouterPath::AddWaypoint(const OstVector_cl& position, float headingDegrees, uint8_t flags) {
  // The first waypoint settles the kind of an empty path; a kind chosen earlier through SetKind is
  // kept.
  if (m_kind == kEmpty && m_waypoints.empty()) m_kind = kPolyline;
  Waypoint waypoint;
  waypoint.position = position;
  waypoint.heading = headingDegrees;
  waypoint.flags = flags;
  if (!m_waypoints.empty()) {
    const Waypoint& last = m_waypoints.back();
    // Distances are running totals from the start: after a waypoint at 500, one 100 units further
    // on in plan gets 600.
    waypoint.distance = last.distance + PathPlanDistance(last.position, position);
  }
  Append(waypoint);
  if (HasCurves()) m_curves.push_back(PathPointCurve(position));
}

void ERouterPath::AddCurve(const OstVector_cl& end, const EBezierCurve& curve, uint8_t flags) {
  if (m_kind == kEmpty && m_waypoints.empty()) m_kind = kCurves;
  Waypoint waypoint;
  waypoint.position = end;
  waypoint.heading = PathRadiansToDegrees(PathCurveHeadingAt(curve, 1.0f, (flags & kReverse) != 0));
  // The section counts with the length of its curve, not with the straight distance between its
  // ends.
  waypoint.distance =
      curve.GetTotalLength() + (m_waypoints.empty() ? 0.0f : m_waypoints.back().distance);
  waypoint.flags = flags;
  Append(waypoint);
  // On a polyline the curve itself is dropped, though its length and end heading remain in the
  // waypoint.
  if (HasCurves()) m_curves.push_back(curve);
}

bool ERouterPath::ReplaceSection(int first, int last, const EBezierCurve& curve, uint8_t flags,
                                 bool onlyIfShorter) {
  // Both ends must exist and first must come before last; otherwise the path is left alone.
  if (first < 0 || last <= first || last >= GetCount()) return false;
  const size_t a = static_cast<size_t>(first);
  const size_t b = static_cast<size_t>(last);
  const float length = m_waypoints[a].distance + curve.GetTotalLength();
  // Negative when the curve is shorter. With first at 100, last at 400 and a curve of 250, the
  // section now ends at 350 and the shift is -50.
  const float shift = length - m_waypoints[b].distance;
  // A curve of equal length is refused as well, so the path changes only for a real gain.
  if (onlyIfShorter && !(shift < 0.0f)) return false;

  Waypoint joined;
  joined.position = m_waypoints[b].position;
  joined.heading = PathRadiansToDegrees(PathCurveHeadingAt(curve, 1.0f, false));
  joined.distance = length;
  joined.flags = flags;
  // The slot after first is reused for the end of the new section and the rest up to last is
  // erased. For first 2 and last 5, slot 3 is overwritten and 4 and 5 go; for neighbours the
  // erased range is empty.
  m_waypoints[a + 1] = joined;
  m_waypoints.erase(m_waypoints.begin() + static_cast<std::ptrdiff_t>(a + 2),
                    m_waypoints.begin() + static_cast<std::ptrdiff_t>(b + 1));
  // Keeps the running totals true behind the replaced section: with a shift of -50, a waypoint at
  // 600 moves to 550.
  for (size_t k = a + 2; k < m_waypoints.size(); ++k) m_waypoints[k].distance += shift;
  // A read path may hold fewer curves than waypoints: the curves change only
  // as far as they go.
  if (HasCurves() && b < m_curves.size()) {
    // The curves lose the same slots as the waypoints, which keeps the two arrays in step.
    m_curves[a + 1] = curve;
    m_curves.erase(m_curves.begin() + static_cast<std::ptrdiff_t>(a + 2),
                   m_curves.begin() + static_cast<std::ptrdiff_t>(b + 1));
  }
  return true;
}

void ERouterPath::Clear() {
  m_kind = kEmpty;
  m_waypoints.clear();
  m_curves.clear();
}

// --- Queries ---

float ERouterPath::GetLength() const {
  return m_waypoints.empty() ? 0.0f : m_waypoints.back().distance;
}

// Returns the index of the waypoint that ends the section, so the section starts at the index
// before it. With distances 0, 100 and 250, a distance of 100 gives 1, 101 gives 2 and 300 gives
// 2. Below two waypoints there is no section and the result is 0.
int ERouterPath::GetSectionIndex(float distance) const {
  const int count = GetCount();
  if (count < 2) return 0;
  if (distance <= 0.0f) return 1;
  if (distance >= GetLength()) return count - 1;
  for (int i = 1; i < count; ++i) {
    if (distance <= m_waypoints[static_cast<size_t>(i)].distance) return i;
  }
  // Lengths that fall along the array (a damaged record) end at the last.
  return count - 1;
}

int ERouterPath::GetIndexAt(float distance) const {
  if (m_waypoints.empty()) return -1;
  // Gives the waypoint that starts the section, where GetSectionIndex gives its end. An empty path
  // has returned -1 already.
  return std::max(GetSectionIndex(distance) - 1, 0);
}

OstVector_cl ERouterPath::GetPointAt(float distance) const {
  // SerializeFrom stores the kind as it was read, so it is tested here before it is used.
  if (m_waypoints.empty() || m_kind < kPolyline || m_kind > kCurves) {
    return OstVector_cl(0.0f, 0.0f, 0.0f);
  }
  const size_t i = static_cast<size_t>(GetSectionIndex(distance));
  // A single waypoint has section index 0, and i - 1 below would wrap round.
  if (m_waypoints.size() == 1) return m_waypoints[0].position;
  const Waypoint& from = m_waypoints[i - 1];
  if (HasCurves()) {
    if (i < m_curves.size()) {
      const EBezierCurve& curve = m_curves[i];
      // The distance into the section is turned into a curve parameter by length, since equal
      // steps of the parameter need not be equal steps along the curve.
      return curve.GetPointAt(curve.GetParameterAtLength(distance - from.distance));
    }
    // With fewer curves than waypoints, the sections beyond the last curve share its end point.
    if (!m_curves.empty()) return m_curves.back().GetPointAt(1.0f);
    return m_waypoints.back().position;
  }
  // Straight sections: the share of the section's plan length covered, so
  // that a section rising or falling still ends at its waypoint.
  const Waypoint& to = m_waypoints[i];
  const float stretch = to.distance - from.distance;
  // Two waypoints at the same plan position make a section of no length, which must not reach the
  // division.
  if (!(stretch > 0.0f)) return to.position;
  // Between waypoints at 100 and 250, a distance of 160 gives 60 / 150 = 0.4. The clamp holds
  // distances outside the path at its ends.
  const float share = std::clamp((distance - from.distance) / stretch, 0.0f, 1.0f);
  return from.position + (to.position - from.position) * share;
}

float ERouterPath::GetHeadingAt(float distance) const {
  if (m_waypoints.empty() || m_kind < kPolyline || m_kind > kCurves) return 0.0f;
  const size_t i = static_cast<size_t>(GetSectionIndex(distance));
  const Waypoint& to = m_waypoints[i];
  // On straight sections the heading is that of the waypoint ahead for the whole section, without
  // blending. The single waypoint returns here too, before i - 1 is used.
  if (!HasCurves() || m_waypoints.size() == 1) return to.heading;
  if (i >= m_curves.size()) return m_waypoints.back().heading;
  const EBezierCurve& curve = m_curves[i];
  const float t = curve.GetParameterAtLength(distance - m_waypoints[i - 1].distance);
  const OstVector_cl tangent = curve.GetTangent(t);
  // A point curve has no direction of its own.
  if (tangent.x == 0.0f && tangent.y == 0.0f) return to.heading;
  return PathRadiansToDegrees(PathCurveHeadingAt(curve, t, (to.flags & kReverse) != 0));
}

uint8_t ERouterPath::GetDirectionFlagsAt(float distance) const {
  // These kinds run forward throughout, so the waypoint flags are not consulted.
  if (m_kind == kPolylineForward || m_kind == kCurvesForward) return kForward;
  // No direction is given at or beyond either end of the path.
  if (m_waypoints.empty() || distance <= 0.0f || distance >= GetLength()) return 0;
  return m_waypoints[static_cast<size_t>(GetSectionIndex(distance))].flags;
}

float ERouterPath::GetLookAheadDistance(float distance, float lookAhead) const {
  // Not limited to the length of the path, unlike the other kinds further down.
  if (m_kind == kPolylineForward || m_kind == kCurvesForward) return distance + lookAhead;
  if (m_waypoints.empty()) return 0.0f;
  if (distance <= 0.0f) return lookAhead;
  const float total = GetLength();
  if (distance >= total) return total;
  const size_t i = static_cast<size_t>(GetSectionIndex(distance));
  const float ahead = distance + lookAhead;
  for (size_t j = i; j < m_waypoints.size(); ++j) {
    if (ahead <= m_waypoints[j].distance) {
      // Compares the section holding the distance with the one holding the point ahead; sections
      // between them are not looked at.
      const bool turns = ((m_waypoints[i].flags ^ m_waypoints[j].flags) & kForward) != 0;
      // Stops the look-ahead one unit past the end of the current section. At 180, with the
      // section ending at 200 and a look-ahead of 50, a change of direction gives 201 instead of
      // 230.
      return turns ? m_waypoints[i].distance + 1.0f : ahead;
    }
  }
  return total;
}

// --- Debug drawing ---

void ERouterPath::DebugDraw(uint8_t r, uint8_t g, uint8_t b, bool useZ) const {
  if (m_waypoints.empty()) return;
  auto lifted = [useZ](const OstVector_cl& point) {
    // With useZ the point's z is added on top of the ground height; otherwise the line floats 10
    // units above the ground.
    return OstVector_cl(point.x, point.y, PathGroundHeight(point) + (useZ ? point.z : 10.0f));
  };
  auto label = [](const OstVector_cl& at, const OstVector_cl& point) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f, %.2f", point.x, point.y);
    Ostra::Message.DrawMessage3D(at, text);
  };
  if (m_kind == kPolyline || m_kind == kPolylineForward) {
    // This kind is drawn in grey whatever colour was passed.
    const bool grey = m_kind == kPolylineForward;
    for (size_t i = 0; i < m_waypoints.size(); ++i) {
      const OstVector_cl at = lifted(m_waypoints[i].position);
      if (i > 0) {
        Ostra::Game.DrawSingleLine(lifted(m_waypoints[i - 1].position), at, grey ? 128 : r,
                                   grey ? 128 : g, grey ? 128 : b, 1.0f);
      }
      label(at, m_waypoints[i].position);
    }
    return;
  }
  const float total = GetLength();
  const float steps = total * (1.0f / kPathDrawStep);
  // The limit is applied while the value is still a float, so the conversion to int cannot
  // overflow. A length of 110 gives 4.4 steps and 5 lines, the last sample being asked for at 125,
  // past the end.
  const int lines =
      steps > 0.0f ? 1 + static_cast<int>(std::min(steps, static_cast<float>(kPathMaxDrawnLines)))
                   : 1;
  OstVector_cl previous = lifted(GetPointAt(0.0f));
  for (int k = 1; k <= lines; ++k) {
    const OstVector_cl next = lifted(GetPointAt(static_cast<float>(k) * kPathDrawStep));
    Ostra::Game.DrawSingleLine(previous, next, r, g, b, 2.0f);
    previous = next;
  }
  for (const Waypoint& waypoint : m_waypoints) {
    const OstVector_cl at = lifted(waypoint.position);
    Ostra::Game.DrawSingleLine(at, OstVector_cl(at.x, at.y, at.z + 50.0f), 128, 255, 128, 1.0f);
    label(at, waypoint.position);
    // Each waypoint gets an upright mark and a white line, 50 units long, towards its heading.
    const OstVector_cl facing = HeadingToVector(PathDegreesToRadians(waypoint.heading)) * 50.0f;
    Ostra::Game.DrawSingleLine(at, OstVector_cl(at.x + facing.x, at.y + facing.y, at.z), 255, 255,
                               255, 1.0f);
  }
}

// --- Record ---

bool ERouterPath::SerializeTo(ESerializer& serializer) const {
  serializer.WriteInt(m_kind);
  serializer.WriteInt(GetCount());
  for (const Waypoint& waypoint : m_waypoints) {
    serializer.WriteVector(waypoint.position);
    serializer.WriteFloat(PathDegreesToRadians(waypoint.heading));
    serializer.WriteFloat(waypoint.distance);
    serializer.WriteUChar(waypoint.flags);
  }
  // The curves have a count of their own, as a path that was read may hold fewer curves than
  // waypoints.
  serializer.WriteInt(GetCurveCount());
  for (const EBezierCurve& curve : m_curves) curve.SerializeTo(serializer);
  return !serializer.Failed();
}

bool ERouterPath::SerializeFrom(ESerializer& serializer) {
  auto countFits = [&serializer](int32_t count, int bytesEach) {
    // Guards the arrays sized below: with 210 bytes left and 21 per waypoint, a count above 10 is
    // refused.
    return !serializer.Failed() && count >= 0 && count <= kMaxWaypoints &&
           count <= serializer.GetBytesLeft() / bytesEach;
  };
  int32_t kind = kEmpty;
  int32_t count = -1;
  serializer.ReadInt(&kind);
  serializer.ReadInt(&count);
  if (!countFits(count, kPathWaypointBytes)) {
    BLGetConsole()->PrintLog("ERouterPath::SerializeFrom failed with %d waypoints", count);
    return false;
  }
  std::vector<Waypoint> waypoints;
  // The new array keeps at least the capacity of the old one, so moving it in below does not
  // shrink the storage.
  waypoints.reserve(PathGrownCapacity(static_cast<size_t>(count), m_waypoints.capacity()));
  waypoints.resize(static_cast<size_t>(count));
  for (Waypoint& waypoint : waypoints) {
    float radians = 0.0f;
    serializer.ReadVector(&waypoint.position);
    serializer.ReadFloat(&radians);
    serializer.ReadFloat(&waypoint.distance);
    serializer.ReadUChar(&waypoint.flags);
    waypoint.heading = PathRadiansToDegrees(radians);
  }
  count = -1;
  serializer.ReadInt(&count);
  // Also stops a record that failed among the waypoints, since countFits looks at Failed first.
  if (!countFits(count, kPathCurveBytes)) {
    BLGetConsole()->PrintLog("ERouterPath::SerializeFrom failed with %d curves", count);
    return false;
  }
  std::vector<EBezierCurve> curves;
  curves.reserve(PathGrownCapacity(static_cast<size_t>(count), m_curves.capacity()));
  curves.resize(static_cast<size_t>(count));
  for (size_t i = 0; i < curves.size(); ++i) {
    curves[i].SerializeFrom(serializer);
    if (serializer.Failed()) {
      BLGetConsole()->PrintLog("ERouterPath::SerializeFrom failed at curve %d",
                               static_cast<int>(i));
      return false;
    }
  }
  // The path is replaced after the last curve has been read, so a failed read leaves the old route
  // usable.
  m_kind = kind;
  m_waypoints = std::move(waypoints);
  m_curves = std::move(curves);
  return true;
}
