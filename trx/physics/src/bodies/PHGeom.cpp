#include "physics/PHGeom.h"

#include <cmath>

void PHGeom::CopyCommonInto(PHGeom& target) const {
  target.m_useAngles = m_useAngles;
  for (int i = 0; i < 3; ++i) target.m_angles[i] = m_angles[i];
  target.m_localRotation = m_localRotation;
  target.m_localPosition = m_localPosition;
  target.m_mass = m_mass;
  target.m_density = m_density;
  target.m_friction = m_friction;
  target.m_bounce = m_bounce;
  target.m_bounceVelocity = m_bounceVelocity;
}

PHGeom* PHGeomBox::Clone() const {
  PHGeomBox* copy = new PHGeomBox();
  CopyCommonInto(*copy);
  copy->SetSize(m_size[0], m_size[1], m_size[2]);
  return copy;
}

float PHGeomBox::GetExtentRadius() const {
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
