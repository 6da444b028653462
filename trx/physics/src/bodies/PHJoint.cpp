/*
 * Ties a joint to one or two rigid bodies and keeps the link two-sided: the joint holds the body
 * pointers and each body lists the joint. Attach records the bodies' poses at that moment, and
 * SetAnchor needs the bodies in place because it stores the anchor in their frames. Clones carry
 * the settings and stored poses but no bodies, so they must be attached afterwards.
 */
#include "physics/PHJoint.h"

#include "baselib/core/BLError.h"
#include "physics/PHRigidBody.h"

PHJoint::~PHJoint() {
  Detach();
}

void PHJoint::Attach(PHRigidBody* first, PHRigidBody* second) {
  Detach();
  if (first == nullptr) return;
  m_bodies[0] = first;
  // The same body given twice fills one slot, so it is not linked to itself.
  m_bodies[1] = second == first ? nullptr : second;
  for (int i = 0; i < 2; ++i) {
    if (m_bodies[i] == nullptr) continue;
    SetStoredPose(i, m_bodies[i]->GetPosition(), m_bodies[i]->GetRotation());
    m_bodies[i]->LinkJoint(this);
  }
}

void PHJoint::SetBodies(PHRigidBody* first, PHRigidBody* second) {
  // Two null bodies compare equal too and end here, so this is no way to detach.
  if (first == second) throw BLError("Can't connect a body to itself.", 2, nullptr, -1);
  Attach(first, second);
}

void PHJoint::SetAnchor(const OstVector_cl& anchor) {
  m_anchor = anchor;
  if (m_bodies[0] == nullptr)
    throw BLError(
        "No bodies for the joint are set. First set the bodies than the anchor. Only body "
        "parameter 2 for 'SetBodies' can be NULL.",
        2, nullptr, -1);
  for (int i = 0; i < 2; ++i) {
    const PHRigidBody* body = m_bodies[i];
    if (body == nullptr) continue;
    // The transpose undoes the body's rotation: for an unrotated body at (1, 0, 0), an anchor at
    // (3, 0, 0) becomes (2, 0, 0).
    m_bodyAnchor[i] = body->GetRotation().GetTransposed() * (anchor - body->GetPosition());
  }
}

void PHJoint::Detach() {
  for (PHRigidBody*& body : m_bodies) {
    if (body != nullptr) body->UnlinkJoint(this);
    body = nullptr;
  }
}

// Runs from the body's destructor while that walks its joint list, so it must not call
// UnlinkJoint.
void PHJoint::ForgetBody(const PHRigidBody* body) {
  for (PHRigidBody*& b : m_bodies) {
    if (b == body) b = nullptr;
  }
  // A joint whose first body went keeps its other one as the first, so
  // that a joint never names a second body without a first.
  if (m_bodies[0] == nullptr && m_bodies[1] != nullptr) {
    m_bodies[0] = m_bodies[1];
    m_bodies[1] = nullptr;
    m_storedPosition[0] = m_storedPosition[1];
    m_storedRotation[0] = m_storedRotation[1];
  }
}

void PHJoint::CopyCommonInto(PHJoint& target) const {
  target.m_anchor = m_anchor;
  target.m_bodyAnchor[0] = m_bodyAnchor[0];
  target.m_bodyAnchor[1] = m_bodyAnchor[1];
  target.m_stopLo = m_stopLo;
  target.m_stopHi = m_stopHi;
  for (int i = 0; i < 2; ++i) {
    target.m_storedPosition[i] = m_storedPosition[i];
    target.m_storedRotation[i] = m_storedRotation[i];
  }
}

PHJoint* PHJointBall::Clone() const {
  PHJointBall* copy = new PHJointBall();
  CopyCommonInto(*copy);
  return copy;
}

PHJoint* PHJointHinge::Clone() const {
  PHJointHinge* copy = new PHJointHinge();
  CopyCommonInto(*copy);
  copy->SetAxis(m_axis);
  return copy;
}

PHJoint* PHJointUniversal::Clone() const {
  PHJointUniversal* copy = new PHJointUniversal();
  CopyCommonInto(*copy);
  copy->SetAxis1(m_axis1);
  copy->SetAxis2(m_axis2);
  copy->SetStops2(m_stopLo2, m_stopHi2);
  return copy;
}

PHJoint* PHJointFixed::Clone() const {
  PHJointFixed* copy = new PHJointFixed();
  CopyCommonInto(*copy);
  return copy;
}
