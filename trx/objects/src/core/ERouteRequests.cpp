#include "objects/core/ERouteRequests.h"

#include "objects/core/EGenericObject.h"
#include "world/actors/EActor.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

float RouteDistance2D(const OstVector_cl& a, const OstVector_cl& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// Bytes of one saved multi-point entry and one saved waypoint (untagged).
constexpr int kEntryBytes = 12 + 1 + 4;
constexpr int kWaypointBytes = 12 + 4 + 4 + 1;

}  // namespace

// --- ETarget ---

float ETarget::GetDistance(const OstVector_cl& position) const {
  const int count = GetPointCount();
  if (count <= 0) return std::numeric_limits<float>::max();
  float best = std::numeric_limits<float>::max();
  for (int i = 0; i < count; ++i) best = std::min(best, RouteDistance2D(position, GetPoint(i)));
  return best;
}

bool ETarget::IsReached(EActor* actor, const OstVector_cl& position) const {
  (void)actor;
  return GetDistance(position) <= m_radius;
}

std::unique_ptr<ETarget> ETarget::Create(int kind) {
  switch (kind) {
    case kPoint:
      return std::make_unique<EPointTarget>();
    case kMultiPoint:
      return std::make_unique<EMultiPointTarget>();
    case kObject:
      return std::make_unique<EObjectTarget>();
    default:
      return nullptr;
  }
}

bool ETarget::Write(ESerializer& serializer, const ETarget* target) {
  serializer.WriteInt(target != nullptr ? target->GetKind() : kNone);
  if (target != nullptr && !target->WriteData(serializer)) return false;
  return !serializer.Failed();
}

bool ETarget::Read(ESerializer& serializer, std::unique_ptr<ETarget>& target) {
  int32_t kind = -1;
  serializer.ReadInt(&kind);
  if (serializer.Failed()) return false;
  if (kind == kNone) {
    target.reset();
    return true;
  }
  std::unique_ptr<ETarget> made = Create(kind);
  if (made == nullptr || !made->ReadData(serializer) || serializer.Failed()) return false;
  target = std::move(made);
  return true;
}

// --- EPointTarget ---

std::unique_ptr<ETarget> EPointTarget::Clone() const {
  return std::make_unique<EPointTarget>(*this);
}

OstVector_cl EPointTarget::GetPoint(int index) const {
  return index == 0 ? m_point : OstVector_cl(0.0f, 0.0f, 0.0f);
}

bool EPointTarget::WriteData(ESerializer& serializer) const {
  serializer.WriteFloat(m_radius);
  serializer.WriteVector(m_point);
  serializer.WriteBool(m_hasHeading);
  serializer.WriteFloat(m_heading);
  return !serializer.Failed();
}

bool EPointTarget::ReadData(ESerializer& serializer) {
  float radius = 0.0f, heading = 0.0f;
  OstVector_cl point;
  bool hasHeading = false;
  serializer.ReadFloat(&radius);
  serializer.ReadVector(&point);
  serializer.ReadBool(&hasHeading);
  serializer.ReadFloat(&heading);
  if (serializer.Failed()) return false;
  m_radius = radius;
  m_point = point;
  m_hasHeading = hasHeading;
  m_heading = heading;
  return true;
}

// --- EMultiPointTarget ---

EMultiPointTarget::EMultiPointTarget(const std::vector<OstVector_cl>& points,
                                     const std::vector<bool>& headingFlags,
                                     const std::vector<float>& headings) {
  const size_t count = std::min({points.size(), headingFlags.size(), headings.size()});
  for (size_t i = 0; i < count; ++i) m_points.push_back({points[i], headingFlags[i], headings[i]});
}

std::unique_ptr<ETarget> EMultiPointTarget::Clone() const {
  return std::make_unique<EMultiPointTarget>(*this);
}

OstVector_cl EMultiPointTarget::GetPoint(int index) const {
  if (index < 0 || index >= GetPointCount()) return OstVector_cl(0.0f, 0.0f, 0.0f);
  return m_points[static_cast<size_t>(index)].point;
}

bool EMultiPointTarget::HasHeading(int index) const {
  return index >= 0 && index < GetPointCount() && m_points[static_cast<size_t>(index)].hasHeading;
}

float EMultiPointTarget::GetHeading(int index) const {
  if (index < 0 || index >= GetPointCount()) return 0.0f;
  return m_points[static_cast<size_t>(index)].heading;
}

void EMultiPointTarget::SetPoint(const OstVector_cl& point) {
  if (m_points.empty()) m_points.push_back({});
  m_points.front().point = point;
}

bool EMultiPointTarget::WriteData(ESerializer& serializer) const {
  serializer.WriteFloat(m_radius);
  serializer.WriteInt(GetPointCount());
  for (const Entry& entry : m_points) {
    serializer.WriteVector(entry.point);
    serializer.WriteBool(entry.hasHeading);
    serializer.WriteFloat(entry.heading);
  }
  return !serializer.Failed();
}

bool EMultiPointTarget::ReadData(ESerializer& serializer) {
  float radius = 0.0f;
  int32_t count = -1;
  serializer.ReadFloat(&radius);
  serializer.ReadInt(&count);
  if (serializer.Failed() || count < 0 || count > kMaxPoints) return false;
  if (count > serializer.GetBytesLeft() / kEntryBytes) return false;
  std::vector<Entry> points(static_cast<size_t>(count));
  for (Entry& entry : points) {
    serializer.ReadVector(&entry.point);
    serializer.ReadBool(&entry.hasHeading);
    serializer.ReadFloat(&entry.heading);
  }
  if (serializer.Failed()) return false;
  m_radius = radius;
  m_points = std::move(points);
  return true;
}

// --- EObjectTarget ---

EObjectTarget::EObjectTarget(EActor* actor, float distance) : EObjectTarget(actor, distance, -1) {}

EObjectTarget::EObjectTarget(EActor* actor, float distance, int approachKind)
    : m_objectId(actor != nullptr ? actor->GetID() : -1),
      m_distance(distance),
      m_approachKind(approachKind) {
  if (actor == nullptr) return;
  const ActorType type = actor->GetType();
  const bool gameObject = type == ACTOR_OBJECT || type == ACTOR_HOUSE || type == ACTOR_VEHICLE ||
                          type == ACTOR_PERSON || type == ACTOR_OPEN_HOUSE;
  m_point =
      gameObject ? static_cast<EGenericObject*>(actor)->GetObjectPosition() : actor->GetPosition();
}

std::unique_ptr<ETarget> EObjectTarget::Clone() const {
  return std::make_unique<EObjectTarget>(*this);
}

OstVector_cl EObjectTarget::GetPoint(int index) const {
  return index == 0 ? m_point : OstVector_cl(0.0f, 0.0f, 0.0f);
}

bool EObjectTarget::IsReached(EActor* actor, const OstVector_cl& position) const {
  (void)actor;
  return RouteDistance2D(position, m_point) <= std::max(m_distance, m_radius);
}

bool EObjectTarget::WriteData(ESerializer& serializer) const {
  serializer.WriteFloat(m_radius);
  serializer.WriteInt(m_objectId);
  serializer.WriteFloat(m_distance);
  serializer.WriteInt(m_approachKind);
  serializer.WriteVector(m_point);
  return !serializer.Failed();
}

bool EObjectTarget::ReadData(ESerializer& serializer) {
  float radius = 0.0f, distance = 0.0f;
  int32_t id = -1, kind = -1;
  OstVector_cl point;
  serializer.ReadFloat(&radius);
  serializer.ReadInt(&id);
  serializer.ReadFloat(&distance);
  serializer.ReadInt(&kind);
  serializer.ReadVector(&point);
  if (serializer.Failed()) return false;
  m_radius = radius;
  m_objectId = id;
  m_distance = distance;
  m_approachKind = kind;
  m_point = point;
  return true;
}

// --- ERouterPath ---

void ERouterPath::AddWaypoint(const OstVector_cl& position, float heading, uint8_t flags) {
  Waypoint waypoint;
  waypoint.position = position;
  waypoint.heading = heading;
  waypoint.flags = flags;
  if (!m_waypoints.empty()) {
    const Waypoint& last = m_waypoints.back();
    waypoint.distance = last.distance + (position - last.position).GetLength();
  }
  m_waypoints.push_back(waypoint);
}

float ERouterPath::GetLength() const {
  return m_waypoints.empty() ? 0.0f : m_waypoints.back().distance;
}

int ERouterPath::GetIndexAt(float distance) const {
  if (m_waypoints.empty()) return -1;
  int index = 0;
  const int count = GetCount();
  while (index + 1 < count && m_waypoints[static_cast<size_t>(index + 1)].distance <= distance) {
    ++index;
  }
  return index;
}

OstVector_cl ERouterPath::GetPointAt(float distance) const {
  const int index = GetIndexAt(distance);
  if (index < 0) return OstVector_cl(0.0f, 0.0f, 0.0f);
  const Waypoint& a = m_waypoints[static_cast<size_t>(index)];
  if (index + 1 >= GetCount() || distance <= a.distance) return a.position;
  const Waypoint& b = m_waypoints[static_cast<size_t>(index + 1)];
  const float stretch = b.distance - a.distance;
  if (stretch <= 0.0f) return b.position;
  const float t = std::min((distance - a.distance) / stretch, 1.0f);
  return a.position + (b.position - a.position) * t;
}

float ERouterPath::GetHeadingAt(float distance) const {
  const int index = GetIndexAt(distance);
  return index < 0 ? 0.0f : m_waypoints[static_cast<size_t>(index)].heading;
}

uint8_t ERouterPath::GetFlagsAt(float distance) const {
  const int index = GetIndexAt(distance);
  return index < 0 ? 0 : m_waypoints[static_cast<size_t>(index)].flags;
}

bool ERouterPath::SerializeTo(ESerializer& serializer) const {
  serializer.WriteInt(GetCount());
  for (const Waypoint& waypoint : m_waypoints) {
    serializer.WriteVector(waypoint.position);
    serializer.WriteFloat(waypoint.heading);
    serializer.WriteFloat(waypoint.distance);
    serializer.WriteUChar(waypoint.flags);
  }
  return !serializer.Failed();
}

bool ERouterPath::SerializeFrom(ESerializer& serializer) {
  int32_t count = -1;
  serializer.ReadInt(&count);
  if (serializer.Failed() || count < 0 || count > kMaxWaypoints) return false;
  if (count > serializer.GetBytesLeft() / kWaypointBytes) return false;
  std::vector<Waypoint> waypoints(static_cast<size_t>(count));
  for (Waypoint& waypoint : waypoints) {
    serializer.ReadVector(&waypoint.position);
    serializer.ReadFloat(&waypoint.heading);
    serializer.ReadFloat(&waypoint.distance);
    serializer.ReadUChar(&waypoint.flags);
  }
  if (serializer.Failed()) return false;
  m_waypoints = std::move(waypoints);
  return true;
}
