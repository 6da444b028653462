#include "router/collision/ECollisionBox.h"

#include "baselib/console/BLConsole.h"
#include "router/collision/ECollisionVObject.h"
#include "router/geometry/EPlacement.h"
#include "router/geometry/RouterGeometry.h"
#include "world/actors/EActor.h"
#include "world/scene/ESceneGameServices.h"

#include <typeinfo>

namespace {

ECollisionBox::ContainerQuery g_containerQuery = nullptr;

// Corner i takes the sign of bit 0, 1 and 2 of i on the three axes.
float CornerSign(int corner, int bit) {
  return ((corner >> bit) & 1) != 0 ? 1.0f : -1.0f;
}

}  // namespace

ECollisionBox::ECollisionBox() = default;

ECollisionBox::ECollisionBox(const OstVector_cl& halfExtents, const OstVector_cl& centre,
                             const OstMatrix3x3_cl& rotation, const OstVector_cl& localOffset,
                             const OstMatrix3x3_cl& localRotation, EActor* owner, bool isStatic)
    : ECollisionObject(owner, isStatic),
      m_box(halfExtents, centre, rotation),
      m_localOffset(localOffset),
      m_localRotation(localRotation) {
  Stamp();
  UpdateOutline();
}

void ECollisionBox::SetContainerQuery(ContainerQuery query) {
  g_containerQuery = query;
}

void ECollisionBox::Stamp() {
  m_timeStamp = ESceneGameServices::Get()->GetTickCount();
}

bool ECollisionBox::IsPersonBox() const {
  return m_owner != nullptr && m_owner->GetType() == ACTOR_PERSON;
}

// --- Records ---

bool ECollisionBox::SerializeTo(ESerializer& serializer) {
  if (!ECollisionObject::SerializeTo(serializer)) return false;
  if (!m_box.SerializeTo(serializer)) return false;
  serializer.WriteVector(m_localOffset);
  serializer.WriteMatrix3(m_localRotation);
  serializer.WriteLong(m_timeStamp);
  return !serializer.Failed();
}

bool ECollisionBox::SerializeFrom(ESerializer& serializer) {
  // Read into a scratch box, so that a failed read leaves this one as it
  // was.
  ECollisionBox read;
  if (!read.ECollisionObject::SerializeFrom(serializer)) {
    BLGetConsole()->PrintLog("ECollisionBox::SerializeFrom failed 1");
    return false;
  }
  const bool boxRead = read.m_box.SerializeFrom(serializer) && !serializer.Failed();
  if (boxRead) {
    serializer.ReadVector(&read.m_localOffset);
    serializer.ReadMatrix3(&read.m_localRotation);
    serializer.ReadLong(&read.m_timeStamp);
  }
  if (!boxRead || serializer.Failed()) {
    BLGetConsole()->PrintLog("ECollisionBox::SerializeFrom failed 2");
    return false;
  }
  *this = read;
  return true;
}

// --- Queries ---

bool ECollisionBox::IsPointInside(const OstVector_cl& p) const {
  return m_box.IsPointInside(p);
}

void ECollisionBox::GetCorners(OstVector_cl corners[8]) const {
  const OstVector_cl& h = m_box.GetExtents();
  const OstVector_cl& c = m_box.GetPosition();
  const float* r = m_box.GetRotation().m;
  for (int i = 0; i < 8; ++i) {
    const float lx = CornerSign(i, 0) * h.x;
    const float ly = CornerSign(i, 1) * h.y;
    const float lz = CornerSign(i, 2) * h.z;
    corners[i] = OstVector_cl(c.x + r[0] * lx + r[1] * ly + r[2] * lz,
                              c.y + r[3] * lx + r[4] * ly + r[5] * lz,
                              c.z + r[6] * lx + r[7] * ly + r[8] * lz);
  }
}

void ECollisionBox::GetFootprintCorners(OstVector_cl corners[8]) const {
  GetCorners(corners);
  for (int i = 0; i < 8; ++i) corners[i].z = m_box.GetPosition().z;
}

bool ECollisionBox::Intersects(const ECollisionObject& other) const {
  // The type says box; a prism read with a wrong type is still an area.
  // (The class is final, so comparing the type is the whole test, and far
  // cheaper than a dynamic_cast in this hot path.)
  if (other.GetType() != kTypeVirtual && typeid(other) == typeid(ECollisionBox)) {
    return m_box.Intersects(static_cast<const ECollisionBox&>(other).m_box);
  }
  // The box touches an area when a corner of its footprint, taken at the
  // box's mid height, lies in the prism. All those corners share the
  // centre's height, so a centre outside the prism's height range leaves
  // every one of them outside.
  const float z = m_box.GetPosition().z;
  if (typeid(other) == typeid(ECollisionVObject) &&
      !(other.GetBoundsMin().z <= z && z <= other.GetBoundsMax().z)) {
    return false;
  }
  OstVector_cl corners[8];
  GetFootprintCorners(corners);
  // An upright box's top corners stand above its bottom ones (corner i + 4
  // above corner i): the first four are the whole footprint.
  const float* r = m_box.GetRotation().m;
  const int numCorners = r[2] == 0.0f && r[5] == 0.0f ? 4 : 8;
  for (int i = 0; i < numCorners; ++i) {
    if (other.IsPointInside(corners[i])) return true;
  }
  return false;
}

// --- Placement ---

void ECollisionBox::SetTransform(const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                                 bool update) {
  Stamp();
  if (IsPersonBox()) {
    m_box.SetPosition(position + m_box.GetRotation() * m_localOffset);
  } else {
    m_box.SetTransform(position + rotation * m_localOffset, rotation * m_localRotation);
  }
  if (update) UpdateOutline();
}

void ECollisionBox::PlaceAt(const EPlacement& placement, bool update) {
  SetTransform(placement.position, placement.rotation, update);
}

void ECollisionBox::SetTransformFast(const OstVector_cl& position,
                                     const OstMatrix3x3_cl& rotation) {
  // No time stamp, no outline and no new bounds: trial placements only test
  // overlaps.
  if (IsPersonBox()) {
    m_box.SetTransformFast(position + m_box.GetRotation() * m_localOffset, m_box.GetRotation());
  } else {
    m_box.SetTransformFast(position + rotation * m_localOffset, rotation * m_localRotation);
  }
}

void ECollisionBox::SetOwnerPosition(const OstVector_cl& position, bool update) {
  Stamp();
  m_box.SetPosition(position + m_box.GetRotation() * m_localOffset);
  if (update) UpdateOutline();
}

void ECollisionBox::SetPosition(const OstVector_cl& centre) {
  Stamp();
  m_box.SetPosition(centre);
  UpdateOutline();
}

void ECollisionBox::SetRotation(const OstMatrix3x3_cl& rotation) {
  Stamp();
  m_box.SetRotation(rotation);
  UpdateOutline();
}

void ECollisionBox::SetExtents(const OstVector_cl& halfExtents, bool update) {
  Stamp();
  m_box.SetExtents(halfExtents);
  if (update) UpdateOutline();
}

void ECollisionBox::SetLocalOffset(const OstVector_cl& offset, bool update) {
  Stamp();
  const OstVector_cl change = offset - m_localOffset;
  m_localOffset = offset;
  m_box.SetPosition(m_box.GetPosition() + m_box.GetRotation() * change);
  if (update) UpdateOutline();
}

void ECollisionBox::SetLocalRotation(const OstMatrix3x3_cl& rotation, bool update) {
  Stamp();
  const OstMatrix3x3_cl ownerRotation = m_box.GetRotation() * m_localRotation.GetTransposed();
  m_localRotation = rotation;
  m_box.SetRotation(ownerRotation * rotation);
  if (update) UpdateOutline();
}

void ECollisionBox::UpdateOutline() {
  OstVector_cl corners[8];
  GetFootprintCorners(corners);
  OstVector_cl hull[8];
  const int count = RouterGeometry::ConvexHull(corners, 8, hull);
  m_outline.SetPoints(hull, count);
}

// --- Debug drawing ---

void ECollisionBox::DebugDraw() {
  const uint8_t k = m_type == kTypeStatic ? 255 : 128;
  const OstVector_cl& centre = m_box.GetPosition();
  const bool contained = m_owner != nullptr && m_owner->GetType() != ACTOR_VIRTUAL &&
                         g_containerQuery != nullptr && g_containerQuery(centre);
  if (contained) {
    m_box.Draw(0, 0, k);
  } else {
    m_box.Draw(k, k, k);
  }
  DrawOutline();
  DrawLabel(centre);
}

// A query of every collision object about a box; it lives beside the box,
// whose corners it walks, so that the base needs nothing of the class above
// it.
bool ECollisionObject::ContainsBox(const ECollisionBox& box) const {
  OstVector_cl corners[8];
  box.GetCorners(corners);
  for (const OstVector_cl& corner : corners) {
    if (!IsPointInside(corner)) return false;
  }
  return true;
}
