#include "physics/PHPhysicsObject.h"

#include "physics/PHJoint.h"
#include "physics/PHRigidBody.h"

#include <map>

PHPhysicsObject::~PHPhysicsObject() {
  for (PHJoint* joint : m_ownedJoints) delete joint;
  for (PHRigidBody* body : m_bodies) delete body;
}

PHPhysicsObject* PHPhysicsObject::Clone(PHPhysicsObject* target, bool withState) const {
  PHPhysicsObject* copy = target ? target : new PHPhysicsObject();
  copy->m_type = m_type;
  copy->m_name = m_name;
  copy->SetCollisionMode(GetCollisionMode());
  copy->m_enabled = m_enabled;
  copy->m_referenceBody = m_referenceBody;
  copy->m_referencePosition = m_referencePosition;
  copy->m_static = m_static;
  copy->m_modelOffset = m_modelOffset;
  if (withState) {
    copy->m_restCounters[0] = m_restCounters[0];
    copy->m_restCounters[1] = m_restCounters[1];
    copy->m_frozen = m_frozen;
    copy->m_extraInt[0] = m_extraInt[0];
    copy->m_extraInt[1] = m_extraInt[1];
    copy->m_extraBool = m_extraBool;
    copy->m_motion = m_motion;
  }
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

void PHPhysicsObject::Disable(bool removeBodies) {
  m_enabled = false;
  if (!removeBodies) return;
  for (PHRigidBody* body : m_bodies) body->Disable();
}

bool PHPhysicsObject::IsInMotion() const {
  if (m_motion) return true;
  for (const PHRigidBody* body : m_bodies) {
    if (!body->IsAtRest()) return true;
  }
  return false;
}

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

void PHPhysicsObject::AddBody(PHRigidBody* body) {
  if (body == nullptr) return;
  m_bodies.push_back(body);
  m_totalMass = 0.0f;
  for (const PHRigidBody* b : m_bodies) m_totalMass += b->GetMass();
}

void PHPhysicsObject::AdoptJoint(PHJoint* joint) {
  if (joint != nullptr) m_ownedJoints.push_back(joint);
}
