/*
 * Implements the base state of an actor: type, id, name, bounding box and flags, with two ways of
 * storing it. Position, radii and distances are all derived from the box, so a change to the
 * bounds moves the actor for these queries too. The box is built by resetting it and adding
 * points. Derived actors call the file and serializer methods here first and then append their own
 * data, so the field order is part of the format.
 */
#include "world/actors/EActor.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "ostra71/game/OstGame.h"
#include "world/serializer/MapFileIO.h"

#include <atomic>
#include <cmath>

namespace {

// A short read counts as failure, so a truncated file is noticed at the first missing value.
bool ReadUInt(BLFile* file, uint32_t& value) {
  return file->Read(&value, 4) == 4;
}

bool ReadFloats(BLFile* file, float* values, int count) {
  return file->Read(values, 4 * count) == 4 * count;
}

}  // namespace

uint32_t EActorSerial::Next() {
  // Actors may be made off the main thread (loading); 0 is skipped when the
  // count wraps.
  static std::atomic<uint32_t> last{0};
  // The atomic increment hands each caller its own value, even when two threads ask at once.
  uint32_t value = ++last;
  while (value == 0) value = ++last;
  return value;
}

EActor::EActor(ActorType type) : m_type(type), m_name("Unnamed") {
  ResetBounds();
}

// Half the space diagonal of the box. A box of 6 by 8 with no height gives 0.5 * sqrt(36 + 64) =
// 5.
float EActor::GetRadius() const {
  const float dx = m_bounds.maxX - m_bounds.minX;
  const float dy = m_bounds.maxY - m_bounds.minY;
  const float dz = m_bounds.maxZ - m_bounds.minZ;
  return 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
}

float EActor::GetRadius2D() const {
  const float hx = (m_bounds.maxX - m_bounds.minX) * 0.5f;
  const float hy = (m_bounds.maxY - m_bounds.minY) * 0.5f;
  return std::sqrt(hx * hx + hy * hy);
}

OstVector_cl EActor::GetPosition() const {
  return OstVector_cl((m_bounds.minX + m_bounds.maxX) * 0.5f,
                      (m_bounds.minY + m_bounds.maxY) * 0.5f,
                      (m_bounds.minZ + m_bounds.maxZ) * 0.5f);
}

// The flag, not the box values, marks the bounds as empty; the next point added then replaces the
// box.
void EActor::ResetBounds() {
  m_bounds = OstBoundingBox_cl();
  m_boundsEmpty = true;
}

void EActor::AddPointToBounds(float x, float y, float z) {
  // The first point becomes both corners. Growing the default box instead would keep its initial
  // values inside the bounds.
  if (m_boundsEmpty) {
    m_bounds = OstBoundingBox_cl(x, y, z, x, y, z);
    m_boundsEmpty = false;
    return;
  }
  // The else branches are enough because min is not above max once the first point is set, so one
  // coordinate can't widen both sides.
  if (x < m_bounds.minX) {
    m_bounds.minX = x;
  } else if (x > m_bounds.maxX) {
    m_bounds.maxX = x;
  }
  if (y < m_bounds.minY) {
    m_bounds.minY = y;
  } else if (y > m_bounds.maxY) {
    m_bounds.maxY = y;
  }
  if (z < m_bounds.minZ) {
    m_bounds.minZ = z;
  } else if (z > m_bounds.maxZ) {
    m_bounds.maxZ = z;
  }
}

void EActor::AddVectorToBounds(const OstVector_cl& v) {
  AddPointToBounds(v.x, v.y, v.z);
}

// Two opposite corners suffice for an axis-aligned box.
void EActor::AddBoxToBounds(const OstBoundingBox_cl& box) {
  AddPointToBounds(box.minX, box.minY, box.minZ);
  AddPointToBounds(box.maxX, box.maxY, box.maxZ);
}

// Gap between the two ground circles, ignoring height. Centres 10 apart with radii 3 and 4 give 3;
// centres 5 apart give -2, so overlap shows as a negative value.
float EActor::GetDistanceTo(const EActor& other) const {
  const OstVector_cl a = GetPosition();
  const OstVector_cl b = other.GetPosition();
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy) - GetRadius2D() - other.GetRadius2D();
}

float EActor::GetDistanceToPoint(float x, float y) const {
  const OstVector_cl p = GetPosition();
  const float dx = x - p.x;
  const float dy = y - p.y;
  return std::sqrt(dx * dx + dy * dy) - GetRadius2D();
}

float EActor::GetDistanceToPoint(const OstVector_cl& p) const {
  return GetDistanceToPoint(p.x, p.y);
}

// Starts at the centre and goes one ground radius towards the initiator. Without an initiator the
// centre itself is the answer; the three integers play no part here.
OstVector_cl EActor::GetApproachPoint(EActor* initiator, int, int, int) {
  const OstVector_cl p = GetPosition();
  if (initiator == nullptr) return p;
  OstVector_cl d = initiator->GetPosition() - p;
  d.Normalize();
  // Coinciding positions leave a zero vector: approach along +x.
  if (d.GetLength() < 0.01f) d = OstVector_cl(1.0f, 0.0f, 0.0f);
  return p + d * GetRadius2D();
}

void EActor::DrawBoundingBox(uint8_t r, uint8_t g, uint8_t b) {
  if (m_boundsEmpty) return;
  Ostra::Game.DrawBoundingBox(m_bounds, r, g, b, 1.0f);
}

bool EActor::Write(BLFile* file) {
  if (file == nullptr) return false;
  const uint32_t head[2] = {kMapVersion, m_type};
  file->Write(head, 8);
  file->Write(&m_id, 4);
  WriteString(file, m_name);
  const float bounds[6] = {m_bounds.minX, m_bounds.minY, m_bounds.minZ,
                           m_bounds.maxX, m_bounds.maxY, m_bounds.maxZ};
  file->Write(bounds, 24);
  return true;
}

bool EActor::Read(BLFile* file) {
  if (file == nullptr) return false;
  uint32_t version = 0;
  if (!ReadUInt(file, version)) return false;
  // A record newer than this code knows is refused before anything else is read, as its layout is
  // unknown.
  if (version > kMapVersion) {
    BLGetConsole()->PrintLog("?Invalid actor version");
    return false;
  }
  uint32_t type = 0;
  int32_t id = 0;
  if (!ReadUInt(file, type) || file->Read(&id, 4) != 4) return false;
  // Records before version 258 hold the type as a bit number, later ones as the bit itself: an old
  // 5 becomes 1 << 5 = 32. The remainder keeps the shift below 32.
  m_type = version < 258 ? (1u << (type % 32)) : type;
  m_id = id;
  if (!ReadString(file, m_name)) return false;
  // Older records end after the name, so the present bounds stay as they are.
  if (version >= 257) {
    float bounds[6];
    if (!ReadFloats(file, bounds, 6)) return false;
    m_bounds = OstBoundingBox_cl(bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]);
  }
  return true;
}

// SerializeFrom reads these values back in the same order; change both together.
bool EActor::SerializeTo(ESerializer& serializer) {
  serializer.WriteInt(static_cast<int32_t>(m_type));
  serializer.WriteInt(m_id);
  serializer.WriteBLString(m_name);
  serializer.WriteInt(m_gridQueryStamp);
  serializer.WriteVector(OstVector_cl(m_bounds.minX, m_bounds.minY, m_bounds.minZ));
  serializer.WriteVector(OstVector_cl(m_bounds.maxX, m_bounds.maxY, m_bounds.maxZ));
  serializer.WriteBool(m_hidden);
  serializer.WriteBool(m_burning);
  serializer.WriteInt(m_userData);
  return true;
}

bool EActor::SerializeFrom(ESerializer& serializer) {
  int32_t type = 0;
  serializer.ReadInt(&type);
  m_type = static_cast<ActorType>(type);
  serializer.ReadInt(&m_id);
  serializer.ReadBLString(&m_name);
  serializer.ReadInt(&m_gridQueryStamp);
  OstVector_cl lo;
  OstVector_cl hi;
  serializer.ReadVector(&lo);
  serializer.ReadVector(&hi);
  m_bounds = OstBoundingBox_cl(lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
  // The saved box is the actor's bounds: points added later widen it
  // instead of starting a new one.
  m_boundsEmpty = m_bounds.IsEmpty();
  serializer.ReadBool(&m_hidden);
  serializer.ReadBool(&m_burning);
  // Streams before version 260 lack this value, and reading it would shift whatever follows. The
  // member then keeps its present value.
  if (serializer.GetVersion() >= 260) serializer.ReadInt(&m_userData);
  return true;
}
