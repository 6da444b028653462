/*
 * Computes the corners, volume and size measures of box, sphere, cylinder and capsule geometries.
 * The size setters store the dimensions and pass half extents and volume to SetShape, which
 * rebuilds the local corners. Clone runs the same setters on a new object, so corners and volume
 * follow from the dimensions, while CopyCommonInto carries over placement and material values. A
 * clone gets neither the body link nor the world corners.
 */
#include "physics/PHGeom.h"

#include "baselib/math/BLMath.h"
#include "physics/PHRigidBody.h"
#include "physics/PHVars.h"

#include <algorithm>
#include <cmath>

namespace {

// The volume constants, single precision.
constexpr float kSphereFactor = 4.18879f;
constexpr float kPi = 3.1415927f;

}  // namespace

// The default friction is read once, at construction; changing the variable later leaves existing
// geometries as they are.
PHGeom::PHGeom(int geomClass)
    : m_class(geomClass), m_friction(0.1f * ph_defaultfriction.m_floatValue) {}

void PHGeom::SetShape(float hx, float hy, float hz, float volume) {
  // Corners 0 to 3 go round the -y face, and 4 to 7 repeat that order on the +y face. Half extents
  // 1, 2, 3 put corner 6 at (1, 2, 3).
  static constexpr float kSigns[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1},
                                         {-1, 1, -1},  {1, 1, -1},  {1, 1, 1},  {-1, 1, 1}};
  for (int i = 0; i < 8; ++i)
    m_localCorners[i] = OstVector_cl(kSigns[i][0] * hx, kSigns[i][1] * hy, kSigns[i][2] * hz);
  m_volume = volume;
}

void PHGeom::SetDensity(float density) {
  m_density = density;
  // The density is stored before the body recomputes; a geometry without a body just keeps the
  // value.
  if (m_body != nullptr) m_body->ComputeDensity();
}

void PHGeom::SetWorldCorners(const OstVector_cl corners[8]) {
  for (int i = 0; i < 8; ++i) m_worldCorners[i] = corners[i];
}

void PHGeom::SetAngles(float yaw, float pitch, float roll) {
  m_angles[0] = yaw, m_angles[1] = pitch, m_angles[2] = roll;
  SetRotationFromEuler(m_localRotation.m, yaw, pitch, roll);
  // Marks the angles as the source of the rotation, which CopyCommonInto checks.
  m_useAngles = true;
}

void PHGeomBox::SetSize(float width, float height, float length) {
  m_size[0] = width, m_size[1] = height, m_size[2] = length;
  SetShape(0.5f * width, 0.5f * height, 0.5f * length, width * height * length);
}

float PHGeomBox::GetMinSize() const {
  // One unit below the shortest side, but at least 0.5: sides 2, 4, 6 give 1, and a shortest side
  // of 1.2 gives 0.5.
  return std::max(std::min({m_size[0], m_size[1], m_size[2]}) - 1.0f, 0.5f);
}

float PHGeomBox::GetMaxSize() const {
  return std::max({m_size[0], m_size[1], m_size[2]});
}

void PHGeomSphere::SetRadius(float radius) {
  m_radius = radius;
  SetShape(radius, radius, radius, kSphereFactor * radius * radius * radius);
}

void PHGeomCylinder::SetSize(float radius, float length) {
  m_radius = radius, m_length = length;
  SetShape(radius, radius, 0.5f * length, kPi * radius * radius * length);
}

float PHGeomCylinder::GetMinSize() const {
  return std::max(std::min(m_length, m_radius), 0.5f);
}

float PHGeomCylinder::GetMaxSize() const {
  return std::max(m_length, m_radius);
}

void PHGeomCapsule::SetSize(float radius, float length) {
  m_radius = radius, m_length = length;
  SetShape(radius, radius, 2.0f * radius + 0.5f * length,
           (kSphereFactor * radius + kPi * length) * radius * radius);
}

float PHGeomCapsule::GetMinSize() const {
  return std::max(std::min(2.0f * m_radius, m_length) - 1.0f, 0.5f);
}

float PHGeomCapsule::GetMaxSize() const {
  return std::max(2.0f * m_radius, m_length);
}

void PHGeom::CopyCommonInto(PHGeom& target) const {
  target.m_useAngles = m_useAngles;
  for (int i = 0; i < 3; ++i) target.m_angles[i] = m_angles[i];
  // The angles when they were set, else the rotation itself.
  if (m_useAngles)
    target.SetAngles(m_angles[0], m_angles[1], m_angles[2]);
  else
    target.m_localRotation = m_localRotation;
  target.m_localPosition = m_localPosition;
  target.m_mass = m_mass;
  // Written directly, not through SetDensity, so no body recomputes during a copy.
  target.m_density = m_density;
  target.m_friction = m_friction;
  target.m_bounce = m_bounce;
  target.m_bounceVelocity = m_bounceVelocity;
}

// The caller owns the returned object.
PHGeom* PHGeomBox::Clone() const {
  PHGeomBox* copy = new PHGeomBox();
  CopyCommonInto(*copy);
  copy->SetSize(m_size[0], m_size[1], m_size[2]);
  return copy;
}

float PHGeomBox::GetExtentRadius() const {
  // Half the space diagonal, the distance from the centre to a corner.
  return 0.5f * std::sqrt(m_size[0] * m_size[0] + m_size[1] * m_size[1] + m_size[2] * m_size[2]);
}

PHGeom* PHGeomSphere::Clone() const {
  PHGeomSphere* copy = new PHGeomSphere();
  CopyCommonInto(*copy);
  copy->SetRadius(m_radius);
  return copy;
}

PHGeom* PHGeomCylinder::Clone() const {
  PHGeomCylinder* copy = new PHGeomCylinder();
  CopyCommonInto(*copy);
  copy->SetSize(m_radius, m_length);
  return copy;
}

float PHGeomCylinder::GetExtentRadius() const {
  // The farthest point lies on a cap's rim: radius 3 and length 8 give 5.
  const float half = 0.5f * m_length;
  return std::sqrt(m_radius * m_radius + half * half);
}

PHGeom* PHGeomCapsule::Clone() const {
  PHGeomCapsule* copy = new PHGeomCapsule();
  CopyCommonInto(*copy);
  copy->SetSize(m_radius, m_length);
  return copy;
}

float PHGeomCapsule::GetExtentRadius() const {
  return 0.5f * m_length + m_radius;
}
