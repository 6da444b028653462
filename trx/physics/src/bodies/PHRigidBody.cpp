/*
 * Holds one body's pose, velocities, geometries and joint list, and keeps them in step with a
 * simulation hook when one is set. Setters write the body's own copy and pass the value to the
 * hook, while the velocity, force and rest getters prefer the hook's answer. Pose changes made
 * from outside also refresh the geometries' world bounds and the owner's reference position.
 * Current and previous poses are both kept, so that a pose between two steps can be interpolated
 * with m_alpha. The body owns its geometries but not its joints.
 */
#include "physics/PHRigidBody.h"

#include "physics/PHGeom.h"
#include "physics/PHJoint.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHQuaternion.h"
#include "physics/PHSimulationHook.h"

#include "baselib/core/BLError.h"

#include <algorithm>

PHRigidBody::~PHRigidBody() {
  // Joints outlive the body, so they must drop their pointers to it.
  for (PHJoint* joint : m_joints) joint->ForgetBody(this);
  for (PHGeom* geom : m_geoms) delete geom;
}

// Reads velocities, force and rest state through the getters, so a body driven by a hook hands on
// its live values. Joints are left out; the physics object's Clone rebuilds them.
PHRigidBody* PHRigidBody::Clone() const {
  PHRigidBody* copy = new PHRigidBody();
  copy->SetCollisionMode(GetCollisionMode());
  copy->m_name = m_name;
  copy->m_rollingFriction = m_rollingFriction;
  copy->m_stateWords[0] = m_stateWords[0];
  copy->m_stateWords[1] = m_stateWords[1];
  copy->m_position = m_position;
  copy->m_rotation = m_rotation;
  copy->m_linearVelocity = GetLinearVelocity();
  copy->m_angularVelocity = GetAngularVelocity();
  copy->m_force = GetForce();
  copy->m_atRest = IsAtRest();
  copy->m_boneJoints = m_boneJoints;
  // The pose has to be copied before this, since AddGeom computes world bounds from it.
  for (const PHGeom* geom : m_geoms) copy->AddGeom(geom->Clone());
  return copy;
}

OstVector_cl PHRigidBody::GetLinearVelocity() const {
  return m_hook ? m_hook->GetLinearVelocity() : m_linearVelocity;
}

OstVector_cl PHRigidBody::GetAngularVelocity() const {
  return m_hook ? m_hook->GetAngularVelocity() : m_angularVelocity;
}

OstVector_cl PHRigidBody::GetForce() const {
  return m_hook ? m_hook->GetForce() : m_force;
}

void PHRigidBody::SetLinearVelocity(const OstVector_cl& velocity) {
  m_linearVelocity = velocity;
  if (m_hook) m_hook->SetLinearVelocity(velocity);
}

void PHRigidBody::SetAngularVelocity(const OstVector_cl& velocity) {
  m_angularVelocity = velocity;
  if (m_hook) m_hook->SetAngularVelocity(velocity);
}

void PHRigidBody::SetForce(const OstVector_cl& force) {
  m_force = force;
  if (m_hook) m_hook->SetForce(force);
}

// Rest is the opposite of enabled: while a hook is set, m_atRest is not consulted.
bool PHRigidBody::IsAtRest() const {
  return m_hook ? !m_hook->IsEnabled() : m_atRest;
}

void PHRigidBody::Disable() {
  m_atRest = true;
  if (m_hook) m_hook->Disable();
  for (PHGeom* geom : m_geoms) geom->ForgetPreviousDepth();
}

// A static owner keeps its bodies from waking; Disable has no such test.
void PHRigidBody::Enable() {
  if (m_owner != nullptr && m_owner->IsStatic()) return;
  m_atRest = false;
  if (m_hook) m_hook->Enable();
}

void PHRigidBody::Stop() {
  if (m_owner != nullptr && m_owner->IsStatic()) return;
  m_angularVelocity = m_linearVelocity = m_force = OstVector_cl();
  if (m_hook) m_hook->Stop();
}

// Places the body without a trail: previous and start positions are set as well, so interpolation
// shows no glide from the old spot. Bounds and the owner's reference position depend on m_position
// and are refreshed after it.
void PHRigidBody::SetPosition(const OstVector_cl& position) {
  m_position = m_previousPosition = m_startPosition = position;
  if (m_hook) m_hook->SetPosition(position);
  for (int i = 0; i < GetGeomCount(); ++i) UpdateGeomBounds(i);
  m_positionChanged = true;
  if (m_owner != nullptr) m_owner->UpdateReferencePosition();
}

void PHRigidBody::SetRotation(const OstMatrix3x3_cl& rotation) {
  m_rotation = m_previousRotation = rotation;
  // The previous orientation is kept as a quaternion too, because GetInterpolatedRotation blends
  // from that one.
  PHMatrixToQuaternion(rotation, m_previousOrientation);
  for (int i = 0; i < 4; ++i) m_startOrientation[i] = m_previousOrientation[i];
  if (m_hook) m_hook->SetRotation(rotation);
  for (int i = 0; i < GetGeomCount(); ++i) UpdateGeomBounds(i);
  m_rotationChanged = true;
}

// Moves the current pose to the previous one before taking the new pose, which gives interpolation
// its two ends. Unlike SetPosition and SetRotation it leaves the hook, the bounds and
// m_previousOrientation alone; SetPreviousOrientation sets the last of these.
void PHRigidBody::TakeSimulatedPose(const OstVector_cl& position, const OstMatrix3x3_cl& rotation) {
  m_previousPosition = m_position;
  m_position = position;
  m_previousRotation = m_rotation;
  m_rotation = rotation;
}

void PHRigidBody::GetPreviousOrientation(float quaternion[4]) const {
  for (int i = 0; i < 4; ++i) quaternion[i] = m_previousOrientation[i];
}

void PHRigidBody::SetPreviousOrientation(const float quaternion[4]) {
  for (int i = 0; i < 4; ++i) m_previousOrientation[i] = quaternion[i];
}

// Runs from the previous position at alpha 0 to the current one at 1: from x 2 to x 4 with alpha
// 0.25 gives 2.5.
OstVector_cl PHRigidBody::GetInterpolatedPosition() const {
  return m_previousPosition + (m_position - m_previousPosition) * m_alpha;
}

PHGeom* PHRigidBody::GetGeom(int index) const {
  if (index < 0 || index >= GetGeomCount()) return nullptr;
  return m_geoms[static_cast<size_t>(index)];
}

// Takes ownership of the geometry and widens the body's size limits, volume and radius by it.
void PHRigidBody::AddGeom(PHGeom* geom) {
  if (geom == nullptr) return;
  m_geoms.push_back(geom);
  geom->SetBody(this);
  m_minSize = std::min(m_minSize, geom->GetMinSize());
  m_maxSize = std::max(m_maxSize, geom->GetMaxSize());
  m_volume += geom->GetVolume();
  // Zero marks the density as out of date, and GetDensity then computes it again.
  m_density = 0.0f;
  UpdateGeomBounds(GetGeomCount() - 1);
  // A geometry centred 3 away from the body's origin with an extent radius of 2 needs a bounding
  // radius of 5.
  m_boundingRadius =
      std::max(m_boundingRadius, geom->GetLocalPosition().GetLength() + geom->GetExtentRadius());
}

// Takes ownership on success. An index equal to the count appends, so a list can be filled in
// order; on false the geometry still belongs to the caller.
bool PHRigidBody::ReplaceGeom(int index, PHGeom* geom) {
  if (geom == nullptr || index < 0 || index > GetGeomCount()) return false;
  geom->SetBody(this);
  if (index == GetGeomCount()) {
    m_geoms.push_back(geom);
    return true;
  }
  PHGeom*& slot = m_geoms[static_cast<size_t>(index)];
  if (slot != geom) {
    // The hook has to let go of the old geometry before it is deleted.
    if (m_hook) m_hook->DropGeom(slot);
    delete slot;
    slot = geom;
  }
  return true;
}

// Deletes the geometry when it is found, so the caller's pointer is dead after a true result.
bool PHRigidBody::RemoveGeom(PHGeom* geom) {
  auto it = std::find(m_geoms.begin(), m_geoms.end(), geom);
  if (it == m_geoms.end()) return false;
  m_geoms.erase(it);
  if (m_hook) m_hook->DropGeom(geom);
  delete geom;
  return true;
}

void PHRigidBody::RefreshGeom(int index) {
  if (GetGeom(index) == nullptr) return;
  UpdateGeomBounds(index);
  // The geometry may have shrunk: the radius is taken again over all of them.
  m_boundingRadius = 0.0f;
  for (const PHGeom* geom : m_geoms)
    m_boundingRadius =
        std::max(m_boundingRadius, geom->GetLocalPosition().GetLength() + geom->GetExtentRadius());
}

float PHRigidBody::GetMass() const {
  float mass = 0.0f;
  for (const PHGeom* geom : m_geoms) mass += geom->GetMass();
  return mass;
}

PHJoint* PHRigidBody::GetJoint(int index) const {
  if (index < 0 || index >= GetJointCount()) return nullptr;
  return m_joints[static_cast<size_t>(index)];
}

OstVector_cl PHRigidBody::GetBoneJointPosition(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_boneJoints.size()) return OstVector_cl();
  return m_boneJoints[static_cast<size_t>(index)];
}

void PHRigidBody::SetBoneJointPosition(int index, const OstVector_cl& position) {
  if (index < 0 || index >= kMaxBoneJoints) return;
  // A gap in the indices is filled with default positions; kMaxBoneJoints bounds the growth.
  if (static_cast<size_t>(index) >= m_boneJoints.size())
    m_boneJoints.resize(static_cast<size_t>(index) + 1);
  m_boneJoints[static_cast<size_t>(index)] = position;
}

void PHRigidBody::LinkJoint(PHJoint* joint) {
  // A joint is listed once, however often it is linked.
  if (std::find(m_joints.begin(), m_joints.end(), joint) == m_joints.end())
    m_joints.push_back(joint);
}

void PHRigidBody::UnlinkJoint(const PHJoint* joint) {
  m_joints.erase(std::remove(m_joints.begin(), m_joints.end(), joint), m_joints.end());
}

OstVector_cl PHRigidBody::GetGeomPosition(int index) const {
  const PHGeom* geom = GetGeom(index);
  // An index without a geometry falls back to the body's own position; GetGeomRotation does the
  // same with the rotation.
  return geom ? m_position + m_rotation * geom->GetLocalPosition() : m_position;
}

OstMatrix3x3_cl PHRigidBody::GetGeomRotation(int index) const {
  const PHGeom* geom = GetGeom(index);
  return geom ? m_rotation * geom->GetLocalRotation() : m_rotation;
}

// Recomputes the eight world corners and the axis-aligned bounds of one geometry. A given position
// or rotation replaces the body's own, so bounds can be taken for another pose without moving the
// body.
void PHRigidBody::UpdateGeomBounds(int index, const OstVector_cl* position,
                                   const OstMatrix3x3_cl* rotation) {
  PHGeom* geom = GetGeom(index);
  if (geom == nullptr) return;
  const OstVector_cl& p = position ? *position : m_position;
  const OstMatrix3x3_cl& m = rotation ? *rotation : m_rotation;
  OstVector_cl corners[8];
  // Turning a sphere leaves its extent as it is, so its bounds are the centre plus and minus the
  // radius: centre z 1 and radius 2 give z from -1 to 3.
  if (geom->GetClass() == PHGeom::kSphere) {
    const float r = static_cast<const PHGeomSphere*>(geom)->GetRadius();
    const OstVector_cl centre = p + m * geom->GetLocalPosition();
    const OstVector_cl half(r, r, r);
    const OstVector_cl* unit = geom->GetLocalCorners();
    for (int i = 0; i < 8; ++i) {
      // The sphere's own corners have the sign pattern of the table; a
      // sphere of radius 0 gives its centre eight times.
      const float sx = unit[i].x < 0 ? -1.0f : 1.0f, sy = unit[i].y < 0 ? -1.0f : 1.0f,
                  sz = unit[i].z < 0 ? -1.0f : 1.0f;
      corners[i] = centre + OstVector_cl(sx * r, sy * r, sz * r);
    }
    geom->SetWorldCorners(corners);
    geom->SetBounds(centre - half, centre + half);
    return;
  }
  // Starts inside out, so that the first corner replaces both limits.
  OstVector_cl lo(1e38f, 1e38f, 1e38f), hi(-1e38f, -1e38f, -1e38f);
  for (int i = 0; i < 8; ++i) {
    // The order matters: the geometry's own rotation and offset come first, then the body's
    // rotation and position.
    corners[i] =
        m * (geom->GetLocalRotation() * geom->GetLocalCorner(i) + geom->GetLocalPosition()) + p;
    lo = OstVector_cl(std::min(lo.x, corners[i].x), std::min(lo.y, corners[i].y),
                      std::min(lo.z, corners[i].z));
    hi = OstVector_cl(std::max(hi.x, corners[i].x), std::max(hi.y, corners[i].y),
                      std::max(hi.z, corners[i].z));
  }
  geom->SetWorldCorners(corners);
  geom->SetBounds(lo, hi);
}

// Joins the bounds the geometries already hold and does not recompute them. Without geometries the
// minimum stays above the maximum.
void PHRigidBody::UpdateBounds(OstVector_cl& minimum, OstVector_cl& maximum) const {
  minimum = OstVector_cl(1e38f, 1e38f, 1e38f);
  maximum = OstVector_cl(-1e38f, -1e38f, -1e38f);
  for (const PHGeom* geom : m_geoms) {
    OstVector_cl lo, hi;
    geom->GetBounds(lo, hi);
    minimum = OstVector_cl(std::min(minimum.x, lo.x), std::min(minimum.y, lo.y),
                           std::min(minimum.z, lo.z));
    maximum = OstVector_cl(std::max(maximum.x, hi.x), std::max(maximum.y, hi.y),
                           std::max(maximum.z, hi.z));
  }
}

OstMatrix3x3_cl PHRigidBody::GetInterpolatedRotation() const {
  float to[4], q[4];
  PHMatrixToQuaternion(m_rotation, to);
  PHSlerp(m_previousOrientation, to, m_alpha, q);
  return PHQuaternionToMatrix(q);
}

// Stores a world point in the body's frame; GetBoneJointWorld turns it back.
void PHRigidBody::SetBoneJointWorld(int index, const OstVector_cl& point) {
  SetBoneJointPosition(index, m_rotation.GetTransposed() * (point - m_position));
}

OstVector_cl PHRigidBody::GetBoneJointWorld(int index) const {
  return m_rotation * GetBoneJointPosition(index) + m_position;
}

OstVector_cl PHRigidBody::GetBoneJointWorldInterpolated(int index) const {
  return GetInterpolatedRotation() * GetBoneJointPosition(index) + GetInterpolatedPosition();
}

void PHRigidBody::RemoveJoint(PHJoint* joint) {
  // UnlinkJoint passes over an unknown joint in silence; here it is an error.
  if (std::find(m_joints.begin(), m_joints.end(), joint) == m_joints.end())
    throw BLError("The joint can't be removed because it is not attached to this body.", 2, nullptr,
                  -1);
  UnlinkJoint(joint);
}

float PHRigidBody::GetDensity() {
  // A body whose density really is zero is computed again on each call.
  if (m_density == 0.0f) ComputeDensity();
  return m_density;
}

void PHRigidBody::ComputeDensity() {
  m_density = 0.0f;
  for (const PHGeom* geom : m_geoms) {
    if (geom->GetVolume() > 0.0f) m_density += geom->GetDensity() * (m_volume / geom->GetVolume());
  }
}

void PHRigidBody::ApplyForce(const OstVector_cl& point, const OstVector_cl& force) {
  // Without a hook the force has no effect and is not stored in m_force.
  if (m_hook) m_hook->ApplyForce(point, force);
}
