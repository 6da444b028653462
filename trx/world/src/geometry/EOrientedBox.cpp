/*
 * Implements a box with its own rotation: corner and bounds calculation, overlap and point tests,
 * distance, drawing and storage. Centre, half extents and rotation define the box, while the
 * axis-aligned bounds and the two radii are cached from them. The setters refresh what their
 * change affects, except the fast one, which leaves the bounds alone. Point tests share one step
 * that turns a world point into box coordinates, where the box is axis-aligned.
 */
#include "world/geometry/EOrientedBox.h"

#include "baselib/files/BLFile.h"
#include "ostra71/game/OstGame.h"
#include "world/serializer/ESerializer.h"
#include "world/serializer/MapFileIO.h"

#include <cmath>

namespace {

// Corner i has the signs of bits 0, 1, 2 on the three axes.
float Sign(int corner, int bit) {
  return (corner >> bit) & 1 ? 1.0f : -1.0f;
}

float Radius2D(const OstVector_cl& h) {
  return std::sqrt(h.x * h.x + h.y * h.y);
}

}  // namespace

// The all-zero matrix is no rotation, so a transform must be set before the geometry tests mean
// anything.
EOrientedBox::EOrientedBox() : m_rotation(0, 0, 0, 0, 0, 0, 0, 0, 0) {}

EOrientedBox::EOrientedBox(const OstVector_cl& halfExtents, const OstVector_cl& centre,
                           const OstMatrix3x3_cl& rotation)
    : m_halfExtents(halfExtents), m_centre(centre), m_rotation(rotation) {
  UpdateRadii();
  UpdateBounds();
}

EOrientedBox& EOrientedBox::operator=(const EOrientedBox& other) {
  m_halfExtents = other.m_halfExtents;
  m_centre = other.m_centre;
  m_rotation = other.m_rotation;
  m_boundsMin = other.m_boundsMin;
  m_boundsMax = other.m_boundsMax;
  m_radius = other.m_radius;
  m_radius2D = other.m_radius2D;
  return *this;
}

// The radii depend on the half extents alone, so moving or turning the box doesn't need them
// refreshed. Half extents (3, 4, 12) give 13 and, without height, 5.
void EOrientedBox::UpdateRadii() {
  const OstVector_cl& h = m_halfExtents;
  m_radius = std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z);
  m_radius2D = Radius2D(h);
}

void EOrientedBox::SetPosition(const OstVector_cl& centre) {
  m_centre = centre;
  UpdateBounds();
}

void EOrientedBox::SetRotation(const OstMatrix3x3_cl& rotation) {
  m_rotation = rotation;
  UpdateBounds();
}

void EOrientedBox::SetTransform(const OstVector_cl& centre, const OstMatrix3x3_cl& rotation) {
  m_centre = centre;
  m_rotation = rotation;
  UpdateBounds();
}

// Leaves the cached bounds at the previous transform. Overlap, point and distance tests still
// work, as they use centre and rotation directly, but the bounds stay old until another setter
// runs.
void EOrientedBox::SetTransformFast(const OstVector_cl& centre, const OstMatrix3x3_cl& rotation) {
  m_centre = centre;
  m_rotation = rotation;
}

void EOrientedBox::SetExtents(const OstVector_cl& halfExtents) {
  m_halfExtents = halfExtents;
  UpdateRadii();
  UpdateBounds();
}

// Axis i is column i of the matrix, which is stored row by row.
OstVector_cl EOrientedBox::GetAxis(int i) const {
  return OstVector_cl(m_rotation.m[i], m_rotation.m[3 + i], m_rotation.m[6 + i]);
}

void EOrientedBox::GetCorners(OstVector_cl corners[8]) const {
  const float h[3] = {m_halfExtents.x, m_halfExtents.y, m_halfExtents.z};
  const float* r = m_rotation.m;
  // Corner 5 is binary 101, so it lies at +x, -y, +z in box coordinates before the matrix turns
  // it.
  for (int c = 0; c < 8; ++c) {
    const float lx = Sign(c, 0) * h[0];
    const float ly = Sign(c, 1) * h[1];
    const float lz = Sign(c, 2) * h[2];
    corners[c] = OstVector_cl(m_centre.x + r[0] * lx + r[1] * ly + r[2] * lz,
                              m_centre.y + r[3] * lx + r[4] * ly + r[5] * lz,
                              m_centre.z + r[6] * lx + r[7] * ly + r[8] * lz);
  }
}

// Takes the extremes over all eight corners, since rotation can make any of them the outermost. A
// box with half extents of 1 turned 45 degrees about z reaches about 1.414 in x and y.
void EOrientedBox::UpdateBounds() {
  OstVector_cl corners[8];
  GetCorners(corners);
  m_boundsMin = corners[0];
  m_boundsMax = corners[0];
  for (int c = 1; c < 8; ++c) {
    m_boundsMin.x = std::fmin(m_boundsMin.x, corners[c].x);
    m_boundsMin.y = std::fmin(m_boundsMin.y, corners[c].y);
    m_boundsMin.z = std::fmin(m_boundsMin.z, corners[c].z);
    m_boundsMax.x = std::fmax(m_boundsMax.x, corners[c].x);
    m_boundsMax.y = std::fmax(m_boundsMax.y, corners[c].y);
    m_boundsMax.z = std::fmax(m_boundsMax.z, corners[c].z);
  }
  m_boundsMin.w = 0.0f;
  m_boundsMax.w = 0.0f;
}

// Separating axis test: two boxes are apart if their shadows on one of 15 axes don't overlap.
// These are three face axes of each box and the nine cross products of their edges. Boxes that
// just touch count as intersecting, because the comparisons are strict.
bool EOrientedBox::Intersects(const EOrientedBox& other) const {
  const OstVector_cl t = other.m_centre - m_centre;
  const float reach = m_radius + other.m_radius;
  // Cheap rejection by bounding spheres, with squares on both sides to avoid the root.
  if (reach * reach < t.Dot(t)) return false;

  const float* ra = m_rotation.m;
  const float* rb = other.m_rotation.m;
  const float ha[3] = {m_halfExtents.x, m_halfExtents.y, m_halfExtents.z};
  const float hb[3] = {other.m_halfExtents.x, other.m_halfExtents.y, other.m_halfExtents.z};
  // R[i][j] = axisA_i · axisB_j; axis k of a box is column k of its matrix.
  float r[3][3];
  float ar[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = ra[i] * rb[j] + ra[3 + i] * rb[3 + j] + ra[6 + i] * rb[6 + j];
      ar[i][j] = std::fabs(r[i][j]);
    }
  }
  float ta[3];
  // The centre offset in this box's own axes, reused by the face and edge tests below.
  for (int i = 0; i < 3; ++i) ta[i] = t.x * ra[i] + t.y * ra[3 + i] + t.z * ra[6 + i];

  // On this box's axis i its own reach is ha[i]; the other box adds its half extents weighted by
  // how far its axes lean along i.
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(ta[i]) > ha[i] + hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2]) {
      return false;
    }
  }
  // The same test on the other box's axes, with the roles exchanged.
  for (int j = 0; j < 3; ++j) {
    const float tb = t.x * rb[j] + t.y * rb[3 + j] + t.z * rb[6 + j];
    if (std::fabs(tb) > hb[j] + ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j]) {
      return false;
    }
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      // The axis is edge i crossed with edge j and is not normalised. Distance and extent carry
      // the same factor, its length, so comparing them stays valid.
      const float distance = std::fabs(ta[i2] * r[i1][j] - ta[i1] * r[i2][j]);
      const float extent =
          ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j] + hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
      if (distance > extent) return false;
    }
  }
  return true;
}

// Multiplies by the transposed matrix, which is the inverse only for a pure rotation. A matrix
// with scale would give wrong local coordinates.
void EOrientedBox::ToLocal(const OstVector_cl& p, float local[3]) const {
  const OstVector_cl d = p - m_centre;
  for (int i = 0; i < 3; ++i) {
    local[i] = d.x * m_rotation.m[i] + d.y * m_rotation.m[3 + i] + d.z * m_rotation.m[6 + i];
  }
}

bool EOrientedBox::IsPointInside(const OstVector_cl& p) const {
  float local[3];
  ToLocal(p, local);
  const float h[3] = {m_halfExtents.x, m_halfExtents.y, m_halfExtents.z};
  for (int i = 0; i < 3; ++i) {
    // The small tolerance keeps points on a face inside despite rounding in the rotation.
    if (std::fabs(local[i]) - 0.0001f > h[i]) return false;
  }
  return true;
}

// Ignores the box's own z axis, not the world's, so a tilted box is tested along its tilted
// height.
bool EOrientedBox::IsPointInside2D(const OstVector_cl& p) const {
  float local[3];
  ToLocal(p, local);
  return std::fabs(local[0]) - 0.0001f <= m_halfExtents.x &&
         std::fabs(local[1]) - 0.0001f <= m_halfExtents.y;
}

bool EOrientedBox::IsPointOnSurface(const OstVector_cl& p) const {
  float local[3];
  ToLocal(p, local);
  const float h[3] = {m_halfExtents.x, m_halfExtents.y, m_halfExtents.z};
  for (int i = 0; i < 3; ++i) {
    // The point must lie within 0.01 of a face plane, on either side of it. With half extents (1,
    // 2, 3), local (1.005, 1, 0) is 0.005 away from the x face.
    if (std::fabs(std::fabs(local[i]) - h[i]) >= 0.01f) continue;
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    // Being near the plane isn't enough: the other two coordinates must fall within the face's
    // rectangle.
    if (std::fabs(local[j]) - 0.01f <= h[j] && std::fabs(local[k]) - 0.01f <= h[k]) return true;
  }
  return false;
}

float EOrientedBox::GetDistance(const OstVector_cl& p) const {
  float local[3];
  ToLocal(p, local);
  const float h[3] = {m_halfExtents.x, m_halfExtents.y, m_halfExtents.z};
  float sum = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // Only the excess beyond a face counts, so a point inside is at distance 0. For half extents
    // of 1 and local (4, 5, 0) the excesses are 3 and 4, and the distance is 5.
    const float e = std::fabs(local[i]) - h[i];
    if (e > 0.0f) sum += e * e;
  }
  return std::sqrt(sum);
}

// Returns the vector from the nearest point of the box to p in world axes, or zero when p is
// inside. Subtracting it from p gives that nearest point.
OstVector_cl EOrientedBox::GetOutsideOffset(const OstVector_cl& p) const {
  float local[3];
  ToLocal(p, local);
  const float h[3] = {m_halfExtents.x, m_halfExtents.y, m_halfExtents.z};
  float e[3];
  for (int i = 0; i < 3; ++i) {
    // The sign is kept: with half extents of 1, local (4, -5, 0) gives (3, -4, 0).
    e[i] = local[i] < -h[i] ? local[i] + h[i] : (local[i] > h[i] ? local[i] - h[i] : 0.0f);
  }
  const float* r = m_rotation.m;
  return OstVector_cl(r[0] * e[0] + r[1] * e[1] + r[2] * e[2],
                      r[3] * e[0] + r[4] * e[1] + r[5] * e[2],
                      r[6] * e[0] + r[7] * e[1] + r[8] * e[2]);
}

void EOrientedBox::Draw(uint8_t r, uint8_t g, uint8_t b) const {
  OstVector_cl corners[8];
  GetCorners(corners);
  // The edges join corners that differ in one sign bit.
  for (int c = 0; c < 8; ++c) {
    for (int bit = 0; bit < 3; ++bit) {
      const int other = c ^ (1 << bit);
      // Each edge is met from both of its ends; drawing only towards the higher number leaves 12
      // lines instead of 24.
      if (other > c) Ostra::Game.DrawSingleLine(corners[c], corners[other], r, g, b, 1.0f);
    }
  }
}

// Stops at the first write that fails. The ground radius is not stored, as Read derives it from
// the half extents.
bool EOrientedBox::Write(BLFile& file) {
  return WriteFileVector(&file, m_halfExtents) && WriteFileVector(&file, m_centre) &&
         WriteFileMatrix3(&file, m_rotation) && WriteFileVector(&file, m_boundsMin) &&
         WriteFileVector(&file, m_boundsMax) && file.Write(&m_radius, 4) == 4;
}

bool EOrientedBox::Read(BLFile& file) {
  // The cached bounds are taken from the file, not recomputed. A failed read leaves the fields
  // before it already changed.
  const bool ok = ReadFileVector(&file, m_halfExtents) && ReadFileVector(&file, m_centre) &&
                  ReadFileMatrix3(&file, m_rotation) && ReadFileVector(&file, m_boundsMin) &&
                  ReadFileVector(&file, m_boundsMax) && file.Read(&m_radius, 4) == 4;
  m_radius2D = Radius2D(m_halfExtents);
  return ok;
}

bool EOrientedBox::SerializeTo(ESerializer& serializer) {
  serializer.WriteVector(m_halfExtents);
  serializer.WriteVector(m_centre);
  serializer.WriteMatrix3(m_rotation);
  serializer.WriteVector(m_boundsMin);
  serializer.WriteVector(m_boundsMax);
  serializer.WriteFloat(m_radius);
  return true;
}

bool EOrientedBox::SerializeFrom(ESerializer& serializer) {
  serializer.ReadVector(&m_halfExtents);
  serializer.ReadVector(&m_centre);
  serializer.ReadMatrix3(&m_rotation);
  serializer.ReadVector(&m_boundsMin);
  serializer.ReadVector(&m_boundsMax);
  serializer.ReadFloat(&m_radius);
  m_radius2D = Radius2D(m_halfExtents);
  return true;
}
