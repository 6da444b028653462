/*
 * Groups rigid bodies and the joints between them into one object that is moved, enabled, pushed
 * and copied as a whole. One body, picked by m_referenceBody, stands for the object: its position
 * plus m_referencePosition is the object's position, and its rotation is the object's rotation.
 * Moving or turning the object shifts the other bodies along with it, so their arrangement is
 * kept. The object owns its bodies and its adopted joints and deletes both.
 */
#include "physics/PHPhysicsObject.h"

#include "physics/PHGeom.h"
#include "physics/PHJoint.h"
#include "physics/PHRigidBody.h"
#include "physics/PHWorld.h"

#include <algorithm>
#include <map>

PHPhysicsObject::~PHPhysicsObject() {
  // Joints go first: a joint's destructor unlinks itself from its bodies, which must still exist
  // then.
  for (PHJoint* joint : m_ownedJoints) delete joint;
  for (PHRigidBody* body : m_bodies) delete body;
}

// Fills target when one is given and makes a new object otherwise. Bodies are copied first,
// because a joint copy can be attached once both its bodies have copies. The rest counters, the
// frozen and motion flags and the extra values come along when withState is set.
PHPhysicsObject* PHPhysicsObject::Clone(PHPhysicsObject* target, bool withState) const {
  PHPhysicsObject* copy = target ? target : new PHPhysicsObject();
  copy->m_type = m_type;
  copy->m_name = m_name;
  copy->m_descriptionName = m_descriptionName;
  copy->SetMulti(IsMulti());
  copy->SetCollisionMode(GetCollisionMode());
  copy->m_enabled = m_enabled;
  copy->m_referenceBody = m_referenceBody;
  copy->m_referencePosition = m_referencePosition;
  copy->m_static = m_static;
  copy->m_modelOffset = m_modelOffset;
  copy->SetOwnerActor(GetOwnerActor());
  copy->m_pendingStatus = m_pendingStatus;
  copy->m_frozenStart = m_frozenStart;
  copy->m_yieldMode = m_yieldMode;
  copy->m_pushable = m_pushable;
  copy->m_pushMode = m_pushMode;
  copy->m_pendingWake = m_pendingWake;
  if (withState) {
    copy->m_restCounters[0] = m_restCounters[0];
    copy->m_restCounters[1] = m_restCounters[1];
    copy->m_frozen = m_frozen;
    copy->m_extraInt[0] = m_extraInt[0];
    copy->m_extraInt[1] = m_extraInt[1];
    copy->m_extraBool = m_extraBool;
    copy->m_motion = m_motion;
  }
  // Leads from an original body to its copy, so that a joint can be rebuilt between the matching
  // copies.
  std::map<const PHRigidBody*, PHRigidBody*> copies;
  for (const PHRigidBody* body : m_bodies) {
    PHRigidBody* c = body->Clone();
    copies[body] = c;
    copy->AddBody(c);
  }
  // Each joint is listed by both its bodies; copy it once, from the body it
  // names first.
  for (const PHRigidBody* body : m_bodies) {
    for (int j = 0; j < body->GetJointCount(); ++j) {
      const PHJoint* joint = body->GetJoint(j);
      if (joint->GetFirstBody() != body) continue;
      PHRigidBody* second = nullptr;
      if (joint->GetSecondBody() != nullptr) {
        auto it = copies.find(joint->GetSecondBody());
        if (it == copies.end()) continue;  // a joint to another object
        second = it->second;
      }
      PHJoint* c = joint->Clone();
      PHRigidBody* first = copies[body];
      // Attach at the poses the original was made at, then put the bodies
      // back where they are.
      const OstVector_cl firstPos = first->GetPosition();
      const OstMatrix3x3_cl firstRot = first->GetRotation();
      first->SetPosition(joint->GetStoredPosition(0));
      first->SetRotation(joint->GetStoredRotation(0));
      OstVector_cl secondPos;
      OstMatrix3x3_cl secondRot;
      if (second) {
        secondPos = second->GetPosition();
        secondRot = second->GetRotation();
        second->SetPosition(joint->GetStoredPosition(1));
        second->SetRotation(joint->GetStoredRotation(1));
      }
      // Attach overwrites the stored poses with the bodies' present ones. Had the bodies stayed
      // where they are, a joint made at one pose and copied at another would take the later pose
      // as its rest pose.
      c->Attach(first, second);
      first->SetPosition(firstPos);
      first->SetRotation(firstRot);
      if (second) {
        second->SetPosition(secondPos);
        second->SetRotation(secondRot);
      }
      copy->AdoptJoint(c);
    }
  }
  return copy;
}

// Changes the flags but wakes no body; Enable does both. An object already enabled returns early,
// so m_pendingStatus is not raised again.
void PHPhysicsObject::RequestEnable() {
  if (m_enabled) return;
  m_enabled = true;
  m_pendingStatus = true;
}

void PHPhysicsObject::Enable() {
  RequestEnable();
  for (PHRigidBody* body : m_bodies) body->Enable();
}

// With removeBodies false the bodies are left as they are and only the object's own state changes.
// With it true, bodies outside a world are marked at rest, while bodies in a world lose their
// velocities and force and their geometries forget the previous depth.
void PHPhysicsObject::Disable(bool removeBodies) {
  m_enabled = false;
  m_pendingStatus = true;
  m_restCounters[0] = m_restCounters[1] = 0;
  if (!removeBodies) return;
  if (GetWorld() == nullptr) {
    // Outside a simulation the bodies only carry their rest flag.
    for (PHRigidBody* body : m_bodies) body->Disable();
    return;
  }
  for (PHRigidBody* body : m_bodies) {
    body->Stop();
    for (int g = 0; g < body->GetGeomCount(); ++g) body->GetGeom(g)->ForgetPreviousDepth();
  }
}

void PHPhysicsObject::Freeze(bool resetBodies) {
  m_restCounters[0] = m_restCounters[1] = 65535;
  m_frozenStart = true;
  m_restingSteps = 0;
  if (resetBodies)
    for (PHRigidBody* body : m_bodies) body->Disable();
  // In the simulation the object takes its cells anew, without pairs.
  if (GetSpace() != nullptr && GetWorld() != nullptr) GetWorld()->UpdateObjectGrid(this, false);
  m_pendingWake = false;
}

// An object without bodies counts as resting.
bool PHPhysicsObject::IsResting() const {
  for (const PHRigidBody* body : m_bodies) {
    if (!body->IsAtRest()) return false;
  }
  return true;
}

float PHPhysicsObject::GetLargestPreviousDepth() const {
  float largest = 0.0f;
  for (const PHRigidBody* body : m_bodies) {
    for (int g = 0; g < body->GetGeomCount(); ++g)
      largest = std::max(largest, body->GetGeom(g)->GetPreviousDepth());
  }
  return largest;
}

bool PHPhysicsObject::IsOnStep() const {
  for (const PHRigidBody* body : m_bodies) {
    for (int g = 0; g < body->GetGeomCount(); ++g)
      if (body->GetGeom(g)->GetStepFraction() > 0.0f) return true;
  }
  return false;
}

void PHPhysicsObject::ApplyForceField(const OstVector_cl& centre, float radiusUnits, float strength,
                                      int falloffKind, float edgeFactor,
                                      const OstVector_cl* direction) {
  // Cleared before the enabled test, so a disabled object reports no force. With several bodies
  // the value of the last one remains.
  m_lastFieldForce = OstVector_cl();
  if (!m_enabled) return;
  for (PHRigidBody* body : m_bodies) {
    m_lastFieldForce = ComputeFieldForce(centre, body->GetPosition(), radiusUnits, strength,
                                         falloffKind, edgeFactor, direction);
    body->ApplyForce(body->GetPosition(), m_lastFieldForce);
  }
}

void PHPhysicsObject::AddForce(const OstVector_cl& force) {
  m_lastFieldForce = OstVector_cl();
  if (!m_enabled) return;
  // Each body takes the whole force, not a share of it.
  for (PHRigidBody* body : m_bodies) {
    m_lastFieldForce = force;
    body->ApplyForce(body->GetPosition(), force);
  }
}

void PHPhysicsObject::UpdateReferencePosition() {
  const PHRigidBody* reference = GetBody(m_referenceBody);
  m_worldReference =
      reference ? reference->GetPosition() + m_referencePosition : m_referencePosition;
}

OstVector_cl PHPhysicsObject::GetPosition() const {
  const PHRigidBody* reference = GetBody(m_referenceBody);
  return reference ? reference->GetPosition() + m_referencePosition : m_referencePosition;
}

void PHPhysicsObject::SetPosition(const OstVector_cl& position) {
  if (m_bodies.empty()) return;
  // Read once before the loop, since moving the reference body changes what GetPosition returns.
  // Bodies at x 1 and 3, with the reference at 1 and no offset, go to 10 and 12 for a target of
  // 10.
  const OstVector_cl current = GetPosition();
  for (PHRigidBody* body : m_bodies) body->SetPosition(body->GetPosition() - current + position);
  UpdateReferencePosition();
}

OstMatrix3x3_cl PHPhysicsObject::GetRotation() const {
  const PHRigidBody* reference = GetBody(m_referenceBody);
  return reference ? reference->GetRotation() : OstMatrix3x3_cl();
}

void PHPhysicsObject::SetRotation(const OstMatrix3x3_cl& rotation) {
  PHRigidBody* reference = GetBody(m_referenceBody);
  if (reference == nullptr) return;
  // The turn that leads from the old reference rotation to the new one. The other bodies are
  // turned by it and also swung around the reference body's position, which itself stays in place.
  const OstMatrix3x3_cl turn = rotation * reference->GetRotation().GetTransposed();
  const OstVector_cl pivot = reference->GetPosition();
  reference->SetRotation(rotation);
  for (PHRigidBody* body : m_bodies) {
    if (body == reference) continue;
    body->SetRotation(turn * body->GetRotation());
    body->SetPosition(pivot + turn * (body->GetPosition() - pivot));
  }
}

bool PHPhysicsObject::IsInMotion() const {
  if (m_motion) return true;
  for (const PHRigidBody* body : m_bodies) {
    if (!body->IsAtRest()) return true;
  }
  return false;
}

// An index out of range gives null, which lets the callers handle a reference index that names no
// body.
PHRigidBody* PHPhysicsObject::GetBody(int index) const {
  if (index < 0 || index >= GetBodyCount()) return nullptr;
  return m_bodies[static_cast<size_t>(index)];
}

int PHPhysicsObject::FindBody(const PHRigidBody* body) const {
  for (size_t i = 0; i < m_bodies.size(); ++i) {
    if (m_bodies[i] == body) return static_cast<int>(i);
  }
  return -1;
}

// Takes ownership of the body. The mass is summed again over all bodies, so it reflects the
// geometries they have at this moment.
void PHPhysicsObject::AddBody(PHRigidBody* body) {
  if (body == nullptr) return;
  m_bodies.push_back(body);
  body->SetOwner(this);
  m_totalMass = 0.0f;
  for (const PHRigidBody* b : m_bodies) m_totalMass += b->GetMass();
}

// Adopt a joint once: the destructor deletes each entry of the list.
void PHPhysicsObject::AdoptJoint(PHJoint* joint) {
  if (joint != nullptr) m_ownedJoints.push_back(joint);
}

// Hands ownership back to the caller without deleting the joint; false means it was not in the
// list.
bool PHPhysicsObject::ReleaseJoint(const PHJoint* joint) {
  for (auto it = m_ownedJoints.begin(); it != m_ownedJoints.end(); ++it) {
    if (*it != joint) continue;
    m_ownedJoints.erase(it);
    return true;
  }
  return false;
}
