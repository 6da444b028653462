// The route targets: arrival, distance, cloning and their records. The
// path is in ERouterPath.cpp.
#include "objects/core/ERouteRequests.h"

#include "baselib/console/BLConsole.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectRouteServices.h"
#include "world/actors/EActor.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>
#include <cmath>

namespace {

// 10 degrees: headings closer than this agree.
constexpr float kTargetHeadingTolerance = 0.17453294f;
constexpr float kTargetPi = 3.14159265f;

// Bytes of the saved values, untagged: a tagged file only holds more, so
// these bound what the bytes left can hold.
constexpr int kTargetVectorBytes = 12;
constexpr int kTargetFloatBytes = 4;
constexpr int kTargetBoolBytes = 1;

// Leaves out z and takes no root: from (0, 0) to (3, 4) it gives 25. Callers compare it with a
// value on the same squared scale or take the root themselves.
float TargetPlanDistanceSquared(const OstVector_cl& a, const OstVector_cl& b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  return dx * dx + dy * dy;
}

float TargetDistance3D(const OstVector_cl& a, const OstVector_cl& b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A count read from a record: not negative, within the limit, and no more
// values than the bytes left can hold.
bool TargetCountFits(ESerializer& serializer, int32_t count, int limit, int bytesEach) {
  // Dividing the bytes left avoids the overflow that count times bytesEach could cause. With 100
  // bytes left and 12 per vector, at most 8 points pass, so a damaged count is refused before an
  // array is sized from it.
  return count >= 0 && count <= limit && count <= serializer.GetBytesLeft() / bytesEach;
}

// Reads the kind that opens a target's record; false when it cannot be
// read or names another class.
bool ReadTargetKind(ESerializer& serializer, int expected) {
  int32_t kind = -1;
  serializer.ReadInt(&kind);
  return !serializer.Failed() && kind == expected;
}

// The plan-view radius of the mover.
float TargetMoverRadius2D(const EActor* actor) {
  return actor != nullptr ? actor->GetRadius2D() : 0.0f;
}

// The mover's height: its bounds' extent in z.
float TargetMoverHeight(const EActor* actor) {
  if (actor == nullptr) return 0.0f;
  const OstBoundingBox_cl& bounds = actor->GetBounds();
  return bounds.maxZ - bounds.minZ;
}

// Whether the mover is at least as tall as the height between the point and
// where it stands; a missing mover passes.
bool TargetMoverSpansHeight(const EActor* actor, float targetZ, float standZ) {
  // Equal heights pass: a mover 180 tall reaches a point 180 above it, but not one 181 above.
  return actor == nullptr || !(TargetMoverHeight(actor) < std::fabs(targetZ - standZ));
}

}  // namespace

// --- ETarget ---

bool ETarget::HeadingsAgree(float a, float b) {
  // The remainder keeps headings given outside 0 .. 2 pi comparable.
  float difference = std::fmod(std::fabs(a - b), 2.0f * kTargetPi);
  // Takes the shorter way round the circle. Headings of 355 and 3 degrees differ by 352 at first,
  // which becomes 8 and agrees.
  if (difference > kTargetPi) difference = 2.0f * kTargetPi - difference;
  return difference < kTargetHeadingTolerance;
}

// Makes a target with no contents yet; Read fills it through SerializeFrom.
std::unique_ptr<ETarget> ETarget::Create(int kind) {
  switch (kind) {
    case kPoint:
      return std::make_unique<EPointTarget>();
    case kMultiPoint:
      return std::make_unique<EMultiPointTarget>();
    case kObject:
      return std::make_unique<EObjectTarget>();
    default:
      // Read deals with kNone before it calls Create, so null tells it that the kind belongs to no
      // target class.
      return nullptr;
  }
}

bool ETarget::Write(ESerializer& serializer, const ETarget* target) {
  // The kind of a target stands in the stream twice: here, where Read picks the class by it, and
  // again at the head of the target's own record, where SerializeFrom checks it. A null target is
  // the single value kNone.
  serializer.WriteInt(target != nullptr ? target->GetKind() : kNone);
  if (target != nullptr && !target->SerializeTo(serializer)) return false;
  return !serializer.Failed();
}

bool ETarget::Read(ESerializer& serializer, std::unique_ptr<ETarget>& target) {
  int32_t kind = -1;
  serializer.ReadInt(&kind);
  if (serializer.Failed()) return false;
  // A saved null is a valid result: the caller's target is emptied and the read succeeds.
  if (kind == kNone) {
    target.reset();
    return true;
  }
  std::unique_ptr<ETarget> made = Create(kind);
  if (made == nullptr || !made->SerializeFrom(serializer)) return false;
  // The new target replaces the caller's once its record has been read in full. On a failure
  // before this the caller keeps the old one.
  target = std::move(made);
  return true;
}

// --- EPointTarget ---

std::unique_ptr<ETarget> EPointTarget::Clone() const {
  // The choice of constructor carries the heading flag over; the radius is not a constructor
  // argument and is set afterwards.
  auto copy = m_hasHeading ? std::make_unique<EPointTarget>(m_point, m_heading)
                           : std::make_unique<EPointTarget>(m_point);
  copy->SetRadius(m_radius);
  return copy;
}

float EPointTarget::GetDistance(const OstVector_cl& position) const {
  return TargetDistance3D(position, m_point);
}

bool EPointTarget::IsReached(EActor* actor, const ERoutePlacement& placement) const {
  if (!TargetMoverSpansHeight(actor, m_point.z, placement.position.z)) return false;
  // The radius value is compared with a squared distance: a value of 100 accepts a mover up to 10
  // units away in plan.
  if (TargetPlanDistanceSquared(m_point, placement.position) > m_radius) return false;
  // A target without a heading is reached from any direction.
  return !m_hasHeading || HeadingsAgree(MatrixToHeading(placement.rotation), m_heading);
}

bool EPointTarget::SerializeTo(ESerializer& serializer) const {
  serializer.WriteInt(kPoint);
  serializer.WriteVector(m_point);
  serializer.WriteBool(m_hasHeading);
  serializer.WriteFloat(m_heading);
  serializer.WriteFloat(m_radius);
  return !serializer.Failed();
}

bool EPointTarget::SerializeFrom(ESerializer& serializer) {
  OstVector_cl point;
  bool hasHeading = false;
  float heading = 0.0f, radius = 0.0f;
  const bool kindRead = ReadTargetKind(serializer, kPoint);
  if (kindRead) {
    serializer.ReadVector(&point);
    serializer.ReadBool(&hasHeading);
    serializer.ReadFloat(&heading);
    serializer.ReadFloat(&radius);
  }
  // The values went into locals, so a failed read leaves the target as it was.
  if (!kindRead || serializer.Failed()) {
    BLGetConsole()->PrintLog("EPointTarget::SerializeFrom failed ");
    return false;
  }
  m_point = point;
  m_hasHeading = hasHeading;
  m_heading = heading;
  m_radius = radius;
  return true;
}

// --- EMultiPointTarget ---

std::unique_ptr<ETarget> EMultiPointTarget::Clone() const {
  // Flags are left behind when there are no headings. IsReached ignores a flag that has no
  // heading, so the copy arrives under the same conditions.
  auto copy = m_headings.empty()
                  ? std::make_unique<EMultiPointTarget>(m_points)
                  : std::make_unique<EMultiPointTarget>(m_points, m_headingFlags, m_headings);
  copy->SetRadius(m_radius);
  return copy;
}

OstVector_cl EMultiPointTarget::GetPoint(int index) const {
  // A bad index gives the origin, which a caller cannot tell from a real point there.
  if (index < 0 || index >= GetPointCount()) return OstVector_cl(0.0f, 0.0f, 0.0f);
  return m_points[static_cast<size_t>(index)];
}

void EMultiPointTarget::SetPoint(int index, const OstVector_cl& point) {
  if (index >= 0 && index < GetPointCount()) m_points[static_cast<size_t>(index)] = point;
}

bool EMultiPointTarget::HasHeading(int index) const {
  // The heading list must match the points in length. With 4 points and 3 headings this is false
  // for every index, whereas IsReached still applies the headings that are present.
  return m_headings.size() == m_points.size() && index >= 0 &&
         static_cast<size_t>(index) < m_headingFlags.size() &&
         m_headingFlags[static_cast<size_t>(index)];
}

float EMultiPointTarget::GetHeading(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_headings.size()) return 0.0f;
  return m_headings[static_cast<size_t>(index)];
}

float EMultiPointTarget::GetDistance(const OstVector_cl& position) const {
  // With no points the result stays kFarAway, which is also the largest distance this can return.
  float best = kFarAway;
  for (const OstVector_cl& point : m_points)
    best = std::min(best, TargetDistance3D(position, point));
  return best;
}

bool EMultiPointTarget::IsReached(EActor* actor, const ERoutePlacement& placement) const {
  const float facing = MatrixToHeading(placement.rotation);
  for (size_t i = 0; i < m_points.size(); ++i) {
    const OstVector_cl& point = m_points[i];
    if (!TargetMoverSpansHeight(actor, point.z, placement.position.z)) return false;
    if (TargetPlanDistanceSquared(point, placement.position) > m_radius) continue;
    // A flag without its heading (a shorter heading list) has nothing to
    // turn to: it does not apply.
    const bool applies = i < m_headingFlags.size() && m_headingFlags[i] && i < m_headings.size();
    // One point is enough. A point within the radius but with the wrong heading does not end the
    // search, so a later point at the same place with another heading can still match.
    if (!applies || HeadingsAgree(facing, m_headings[i])) return true;
  }
  return false;
}

bool EMultiPointTarget::SerializeTo(ESerializer& serializer) const {
  serializer.WriteInt(kMultiPoint);
  // Each of the three lists has its own count in front, because their lengths may differ.
  // SerializeFrom must read points, headings, flags and radius in this same order.
  serializer.WriteInt(static_cast<int32_t>(m_points.size()));
  for (const OstVector_cl& point : m_points) serializer.WriteVector(point);
  serializer.WriteInt(static_cast<int32_t>(m_headings.size()));
  for (float heading : m_headings) serializer.WriteFloat(heading);
  serializer.WriteInt(static_cast<int32_t>(m_headingFlags.size()));
  for (bool flag : m_headingFlags) serializer.WriteBool(flag);
  serializer.WriteFloat(m_radius);
  return !serializer.Failed();
}

bool EMultiPointTarget::SerializeFrom(ESerializer& serializer) {
  auto fail = []() {
    BLGetConsole()->PrintLog("EMultiPointTarget::SerializeFrom failed ");
    return false;
  };
  if (!ReadTargetKind(serializer, kMultiPoint)) return fail();
  int32_t count = -1;
  serializer.ReadInt(&count);
  if (serializer.Failed() || !TargetCountFits(serializer, count, kMaxPoints, kTargetVectorBytes))
    return fail();
  std::vector<OstVector_cl> points(static_cast<size_t>(count));
  for (OstVector_cl& point : points) serializer.ReadVector(&point);

  serializer.ReadInt(&count);
  // This also catches a failure while the points were being read, as that loop does not check for
  // itself.
  if (serializer.Failed() || !TargetCountFits(serializer, count, kMaxPoints, kTargetFloatBytes))
    return fail();
  std::vector<float> headings(static_cast<size_t>(count));
  for (float& heading : headings) serializer.ReadFloat(&heading);

  serializer.ReadInt(&count);
  if (serializer.Failed() || !TargetCountFits(serializer, count, kMaxPoints, kTargetBoolBytes))
    return fail();
  std::vector<bool> flags(static_cast<size_t>(count));
  for (size_t i = 0; i < flags.size(); ++i) {
    // The elements of a vector of bool have no address to read into, so each flag passes through a
    // local.
    bool flag = false;
    serializer.ReadBool(&flag);
    flags[i] = flag;
  }
  float radius = 0.0f;
  serializer.ReadFloat(&radius);
  if (serializer.Failed()) return fail();
  // Nothing is stored until the last value has been read, so the four members stay consistent with
  // each other after a failure.
  m_points = std::move(points);
  m_headings = std::move(headings);
  m_headingFlags = std::move(flags);
  m_radius = radius;
  return true;
}

// --- EObjectTarget ---

EObjectTarget::EObjectTarget(EActor* actor, float distance, int headingMode)
    : m_objectId(actor != nullptr ? actor->GetID() : -1),
      m_distance(distance),
      m_headingMode(headingMode) {
  if (actor == nullptr) return;
  const auto* object = dynamic_cast<const EGenericObject*>(actor);
  // The position and the box below are a snapshot taken now and do not follow the object when it
  // moves. IsReached asks the live object first and falls back on them.
  m_point = object != nullptr ? object->GetObjectPosition() : actor->GetPosition();
  EOrientedBox box;
  // When the services have no box, m_box keeps its default state and HasBox decides from its
  // extents.
  if (EObjectRouteServices::Get()->GetFirstCollisionBox(actor, box)) m_box = box;
}

EActor* EObjectTarget::GetActor() const {
  EScene* scene = EScene::GetInstance();
  // The target holds an id, not a pointer, so the object is looked up at each use and callers must
  // expect null.
  if (scene == nullptr || m_objectId == -1) return nullptr;
  return scene->GetGameObject(m_objectId);
}

bool EObjectTarget::HasBox() const {
  const OstVector_cl& extents = m_box.GetExtents();
  // One extent other than zero is enough, so a flat box still counts.
  return extents.x != 0.0f || extents.y != 0.0f || extents.z != 0.0f;
}

std::unique_ptr<ETarget> EObjectTarget::Clone() const {
  // A request is placed (and its target cloned) also after its object was
  // deleted: the copy then keeps what was stored.
  EActor* actor = GetActor();
  if (actor == nullptr) return std::make_unique<EObjectTarget>(*this);
  // Built from the live object, the copy takes its present position and box, which may differ from
  // those stored here.
  return std::make_unique<EObjectTarget>(actor, m_distance, m_headingMode);
}

float EObjectTarget::GetDistance(const OstVector_cl& position) const {
  // Measures to the edge of the wanted distance: 500 units away with m_distance 200 gives 300, and
  // 150 units away gives 0.
  return std::max(TargetDistance3D(position, m_point) - m_distance, 0.0f);
}

bool EObjectTarget::IsReached(EActor* actor, const ERoutePlacement& placement) const {
  // The mover's own radius counts towards the distance: radius 40 and distance 100 give a reach of
  // 140.
  const float reach = TargetMoverRadius2D(actor) + m_distance;
  EActor* object = GetActor();
  if (object != nullptr) {
    OstVector_cl offset;
    float nearest = 0.0f;
    // If the services cannot measure a living object, the test goes on to the stored point below;
    // the stored box is for an object that is gone.
    if (EObjectRouteServices::Get()->GetDistanceToObject(object, placement.position, offset,
                                                         nearest, 0)) {
      return reach > nearest;
    }
  } else if (HasBox()) {
    return reach > m_box.GetDistance(placement.position);
  }
  const float plan = std::sqrt(TargetPlanDistanceSquared(m_point, placement.position));
  const float height = std::fabs(m_point.z - placement.position.z);
  // Either both plan and height lie within reach, or the point lies within the mover's own radius
  // and height. With radius 40, distance 0 and height 180, a point 150 above fails the first test
  // but passes the second when it is at most 40 away in plan.
  return (plan <= reach && height <= reach) ||
         (plan <= TargetMoverRadius2D(actor) && height <= TargetMoverHeight(actor));
}

OstVector_cl EObjectTarget::GetApproachPoint(const OstVector_cl& from, float extra) const {
  // No distance to keep means going to the stored point itself.
  if (m_distance == 0.0f) return m_point;
  // Without a box the stored position stands for it.
  const OstVector_cl offset = HasBox() ? m_box.GetOutsideOffset(from) : from - m_point;
  const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
  // Aims a little inside the distance, at 95 percent of it. From 500 units away, with distance 200
  // and extra 10, the excess is 500 - 190 - 10 = 300, so the returned point covers 300 units and
  // leaves 200.
  const float excess = length - 0.95f * m_distance - extra;
  // The negated comparisons also catch values that are not numbers, and a zero length must not
  // reach the division below. A mover already close enough gets the stored point.
  if (!(excess > 0.0f) || !(length > 0.0f)) return m_point;
  const float scale = excess / length;
  return OstVector_cl(from.x - offset.x * scale, from.y - offset.y * scale,
                      from.z - offset.z * scale);
}

bool EObjectTarget::SerializeTo(ESerializer& serializer) const {
  serializer.WriteInt(kObject);
  serializer.WriteInt(m_objectId);
  // The box's writer takes a non-const box.
  EOrientedBox box = m_box;
  box.SerializeTo(serializer);
  serializer.WriteVector(m_point);
  serializer.WriteFloat(m_distance);
  serializer.WriteInt(m_headingMode);
  return !serializer.Failed();
}

bool EObjectTarget::SerializeFrom(ESerializer& serializer) {
  int32_t id = -1;
  const bool kindRead = ReadTargetKind(serializer, kObject);
  if (kindRead) serializer.ReadInt(&id);
  if (!kindRead || serializer.Failed()) {
    BLGetConsole()->PrintLog("EObjectTarget::SerializeFrom failed ");
    return false;
  }
  EOrientedBox box;
  box.SerializeFrom(serializer);
  if (serializer.Failed()) {
    BLGetConsole()->PrintLog("EObjectTarget::SerializeFrom failed (2)");
    return false;
  }
  OstVector_cl point;
  float distance = 0.0f;
  int32_t mode = -1;
  serializer.ReadVector(&point);
  serializer.ReadFloat(&distance);
  serializer.ReadInt(&mode);
  // The local search knows three heading modes; another is a damaged
  // record.
  if (serializer.Failed() || mode < 0 || mode > 2) {
    BLGetConsole()->PrintLog("EObjectTarget::SerializeFrom failed ");
    return false;
  }
  // All checks have passed by now, so a damaged record leaves the earlier target whole.
  m_objectId = id;
  m_box = box;
  m_point = point;
  m_distance = distance;
  m_headingMode = mode;
  return true;
}
