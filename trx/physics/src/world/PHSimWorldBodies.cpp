// The simulation world's rigid-body operations on ODE bodies, the centre of
// mass of a body's geometries, and the joints.
#include "baselib/core/BLError.h"
#include "physics/PHGeom.h"
#include "physics/PHJoint.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/world/PHSimWorld.h"
#include "world/PHSimWorldParts.h"

#include <algorithm>

namespace {

// Gives null both for a null body and for one with no ODE body yet, so callers need only one test.
dBodyID SimBody(const PHRigidBody* body) {
  return body != nullptr ? body->GetSimulationBody() : nullptr;
}

// Reads the body without a null test: callers ask SimBody first, which gives a body only for a
// non-null argument. A body without an owner counts as movable.
bool OwnerIsStatic(const PHRigidBody* body) {
  return body->GetOwner() != nullptr && body->GetOwner()->IsStatic();
}

// An ODE dVector3 holds four numbers; the fourth is padding and is set so that nothing
// uninitialised is passed on.
void ToOde(const OstVector_cl& v, dVector3 out) {
  out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = 0.0;
}

}  // namespace

// The density-1 mass of a geometry's shape, before it is scaled to the
// geometry's mass; false for a class without a shape, or a shape without
// volume (which has no centre to weigh).
bool PHShapeMass(const PHGeom& geom, dMass& mass) {
  // Cleared before any early return, so a caller that gets false holds an empty mass.
  dMassSetZero(&mass);
  switch (geom.GetClass()) {
    case PHGeom::kBox: {
      float w, h, l;
      static_cast<const PHGeomBox&>(geom).GetSize(w, h, l);
      // Written as a negated test so that a NaN size is refused along with zero and negative ones.
      if (!(w > 0.0f && h > 0.0f && l > 0.0f)) return false;
      dMassSetBox(&mass, 1.0, w, h, l);
      break;
    }
    case PHGeom::kSphere: {
      const float r = static_cast<const PHGeomSphere&>(geom).GetRadius();
      if (!(r > 0.0f)) return false;
      dMassSetSphere(&mass, 1.0, r);
      break;
    }
    case PHGeom::kCylinder: {
      float r, l;
      static_cast<const PHGeomCylinder&>(geom).GetSize(r, l);
      if (!(r > 0.0f && l > 0.0f)) return false;
      // Direction 3 is ODE's code for the local z axis: the cylinder's length runs along z, as the
      // capsule's does below.
      dMassSetCylinder(&mass, 1.0, 3, r, l);
      break;
    }
    case PHGeom::kCapsule: {
      float r, l;
      static_cast<const PHGeomCapsule&>(geom).GetSize(r, l);
      // A length of zero is allowed here, unlike for the cylinder: the capsule is then a sphere of
      // radius r and still has volume.
      if (!(r > 0.0f && l >= 0.0f)) return false;
      dMassSetCapsule(&mass, 1.0, 3, r, l);
      break;
    }
    default:
      return false;
  }
  return mass.mass > 0.0;
}

// Scales, turns and moves a shape mass into the body's frame.
void PHPlaceMass(const PHGeom& geom, float massScale, dMass& mass) {
  // Sets the total mass and scales the inertia with it. A 2 x 1 x 1 box comes in with mass 2; with
  // a geometry mass of 10 and a massScale of 0.5 it leaves with mass 5, its inertia times 2.5.
  dMassAdjust(&mass, massScale * geom.GetMass());
  // A centred sphere has the same inertia about every axis, so turning it would change nothing.
  if (geom.GetClass() != PHGeom::kSphere) {
    dMatrix3 r;
    PHToSimulationMatrix(geom.GetLocalRotation(), r);
    dMassRotate(&mass, r);
  }
  const OstVector_cl& p = geom.GetLocalPosition();
  // The move comes after the turn because dMassRotate turns the centre of mass about the origin
  // too; in the other order the geometry's offset would be swung round with it.
  dMassTranslate(&mass, p.x, p.y, p.z);
}

void PHSimWorld::SetBodyPosition(PHRigidBody* body, const OstVector_cl& p) {
  if (dBodyID b = SimBody(body)) dBodySetPosition(b, p.x, p.y, p.z);
}

void PHSimWorld::SetBodyRotation(PHRigidBody* body, const OstMatrix3x3_cl& rotation) {
  if (dBodyID b = SimBody(body)) {
    dMatrix3 r;
    PHToSimulationMatrix(rotation, r);
    dBodySetRotation(b, r);
  }
}

void PHSimWorld::SetBodyQuaternion(PHRigidBody* body, const float q[4]) {
  if (dBodyID b = SimBody(body)) {
    // ODE keeps the scalar part first, the callers' arrays keep it last: the identity {0, 0, 0, 1}
    // becomes {1, 0, 0, 0}. GetBodyQuaternion undoes this order.
    dQuaternion odeQ = {q[3], q[0], q[1], q[2]};
    dBodySetQuaternion(b, odeQ);
  }
}

void PHSimWorld::GetBodyQuaternion(const PHRigidBody* body, float q[4]) const {
  dBodyID b = SimBody(body);
  if (b == nullptr) {
    // Without an ODE body the answer is the identity rotation, so the caller still gets a valid
    // unit quaternion.
    q[0] = q[1] = q[2] = 0.0f;
    q[3] = 1.0f;
    return;
  }
  const dReal* odeQ = dBodyGetQuaternion(b);
  q[0] = static_cast<float>(odeQ[1]);
  q[1] = static_cast<float>(odeQ[2]);
  q[2] = static_cast<float>(odeQ[3]);
  q[3] = static_cast<float>(odeQ[0]);
}

void PHSimWorld::SetBodyLinearVelocity(PHRigidBody* body, const OstVector_cl& v) {
  if (dBodyID b = SimBody(body)) dBodySetLinearVel(b, v.x, v.y, v.z);
}

void PHSimWorld::SetBodyAngularVelocity(PHRigidBody* body, const OstVector_cl& v) {
  if (dBodyID b = SimBody(body)) dBodySetAngularVel(b, v.x, v.y, v.z);
}

// Replaces the force gathered for the next step, where ApplyForce adds to it. It neither wakes the
// body nor looks at a static owner.
void PHSimWorld::SetBodyForce(PHRigidBody* body, const OstVector_cl& f) {
  if (dBodyID b = SimBody(body)) dBodySetForce(b, f.x, f.y, f.z);
}

void PHSimWorld::StopBody(PHRigidBody* body) {
  dBodyID b = SimBody(body);
  // The null test must stay first, since OwnerIsStatic reads through the body.
  if (b == nullptr || OwnerIsStatic(body)) return;
  dBodySetAngularVel(b, 0, 0, 0);
  dBodySetLinearVel(b, 0, 0, 0);
  // The gathered force and torque are cleared as well as the velocities; otherwise what was added
  // since the last step would set the body moving again in the next one.
  dBodySetTorque(b, 0, 0, 0);
  dBodySetForce(b, 0, 0, 0);
}

// Both vectors are in world coordinates. A force off the centre of mass also turns the body: (0,
// 0, 10) applied 2 units along x from the centre adds the torque (0, -20, 0).
void PHSimWorld::ApplyForce(PHRigidBody* body, const OstVector_cl& point,
                            const OstVector_cl& force) {
  dBodyID b = SimBody(body);
  if (b == nullptr || OwnerIsStatic(body)) return;
  // ODE does not step a disabled body, so the force would have no effect until something else woke
  // it.
  dBodyEnable(b);
  PHPhysicsObject* owner = body->GetOwner();
  // dBodyEnable wakes this one body only; a resting owner keeps its own state and has to be asked
  // separately.
  if (owner != nullptr && owner->IsResting()) owner->RequestEnable();
  dBodyAddForceAtPos(b, force.x, force.y, force.z, point.x, point.y, point.z);
}

// Wakes the body and its owner as ApplyForce does; the torque is in world axes and adds to what is
// already gathered.
void PHSimWorld::AddBodyTorque(PHRigidBody* body, const OstVector_cl& torque) {
  dBodyID b = SimBody(body);
  if (b == nullptr || OwnerIsStatic(body)) return;
  dBodyEnable(b);
  PHPhysicsObject* owner = body->GetOwner();
  if (owner != nullptr && owner->IsResting()) owner->RequestEnable();
  dBodyAddTorque(b, torque.x, torque.y, torque.z);
}

void PHSimWorld::EnableBody(PHRigidBody* body) {
  if (dBodyID b = SimBody(body)) dBodyEnable(b);
}

void PHSimWorld::DisableBody(PHRigidBody* body) {
  if (dBodyID b = SimBody(body)) dBodyDisable(b);
}

bool PHSimWorld::IsBodyDisabled(const PHRigidBody* body) const {
  dBodyID b = SimBody(body);
  // A body that is not in the simulation counts as disabled.
  return b == nullptr || !dBodyIsEnabled(b);
}

OstVector_cl PHSimWorld::GetBodyPosition(const PHRigidBody* body) const {
  dBodyID b = SimBody(body);
  return b ? PHFromSimulationVector(dBodyGetPosition(b)) : OstVector_cl();
}

OstVector_cl PHSimWorld::GetBodyLinearVelocity(const PHRigidBody* body) const {
  dBodyID b = SimBody(body);
  return b ? PHFromSimulationVector(dBodyGetLinearVel(b)) : OstVector_cl();
}

OstVector_cl PHSimWorld::GetBodyAngularVelocity(const PHRigidBody* body) const {
  dBodyID b = SimBody(body);
  return b ? PHFromSimulationVector(dBodyGetAngularVel(b)) : OstVector_cl();
}

OstVector_cl PHSimWorld::GetBodyForce(const PHRigidBody* body) const {
  dBodyID b = SimBody(body);
  return b ? PHFromSimulationVector(dBodyGetForce(b)) : OstVector_cl();
}

OstVector_cl PHSimWorld::GetBodyTorque(const PHRigidBody* body) const {
  dBodyID b = SimBody(body);
  return b ? PHFromSimulationVector(dBodyGetTorque(b)) : OstVector_cl();
}

// The point is in world coordinates; the result is the linear velocity plus the part the spin
// gives at that point.
OstVector_cl PHSimWorld::GetBodyPointVelocity(const PHRigidBody* body,
                                              const OstVector_cl& point) const {
  dBodyID b = SimBody(body);
  if (b == nullptr) return OstVector_cl();
  dVector3 v;
  dBodyGetPointVel(b, point.x, point.y, point.z, v);
  return PHFromSimulationVector(v);
}

void PHSimWorld::ReadBackBody(PHRigidBody* body) {
  dBodyID b = SimBody(body);
  if (b == nullptr) return;
  body->TakeSimulatedPose(PHFromSimulationVector(dBodyGetPosition(b)),
                          PHFromSimulationMatrix(dBodyGetRotation(b)));
}

// Works from the geometries alone, so it needs no ODE body, and the result is in the body's own
// frame. The body itself must not be null.
OstVector_cl PHSimWorld::GetBodyCenterOfMass(const PHRigidBody* body) const {
  dMass total;
  dMassSetZero(&total);
  for (int i = 0; i < body->GetGeomCount(); ++i) {
    const PHGeom* geom = body->GetGeom(i);
    dMass mass;
    // Geometries without shape, volume or positive mass are left out, so they neither pull the
    // centre nor bring a zero mass into PHPlaceMass.
    if (!PHShapeMass(*geom, mass) || !(geom->GetMass() > 0.0f)) continue;
    PHPlaceMass(*geom, 1.0f, mass);
    // dMassAdd weighs the centres by mass: mass 1 at x = 0 and mass 3 at x = 4 give x = 3.
    dMassAdd(&total, &mass);
  }
  if (!(total.mass > 0.0)) return OstVector_cl();
  return PHFromSimulationVector(total.c);
}

// --- joints ---

bool PHSimWorld::AttachJoint(PHJoint* joint) {
  // A null joint ends in the same error as a joint without a first body.
  PHRigidBody* first = joint != nullptr ? joint->GetFirstBody() : nullptr;
  if (first == nullptr)
    throw BLError("The bodies have to be set in the joint first. Only parameter 2 can be NULL", 2,
                  nullptr, -1);
  // A null second body means that the joint ties the first body to the static world.
  PHRigidBody* second = joint->GetSecondBody();
  // At most one joint joins a pair of bodies: an older one goes.
  for (int i = 0; i < first->GetJointCount(); ++i) {
    PHJoint* other = first->GetJoint(i);
    // The joint may already be in the first body's list and must not drop itself.
    if (other == joint) continue;
    // The pair matches in either order. With a null second body, only another joint to the world
    // matches.
    if (other->GetSecondBody() == second ||
        (second != nullptr && other->GetFirstBody() == second)) {
      // DropJoint may delete the joint and alter the list being walked, so the loop ends here.
      DropJoint(other);
      break;
    }
  }
  if (first->GetSimulationBody() == nullptr ||
      (second != nullptr && second->GetSimulationBody() == nullptr))
    return false;
  // The ODE joint already exists; building it again would leave the old one attached.
  if (joint->GetSimulationJoint() != nullptr) return true;

  dBodyID b1 = first->GetSimulationBody();
  dBodyID b2 = second != nullptr ? second->GetSimulationBody() : nullptr;
  // Anchors and axes apply in the pose the bodies were joined in.
  const OstMatrix3x3_cl& r1 = joint->GetStoredRotation(0);
  // These calls move only the ODE bodies. ODE turns anchors and axes into body-relative values
  // from the pose at the moment they are set, so this has to come before any joint is made.
  SetBodyPosition(first, joint->GetStoredPosition(0));
  SetBodyRotation(first, r1);
  if (second != nullptr) {
    SetBodyPosition(second, joint->GetStoredPosition(1));
    SetBodyRotation(second, joint->GetStoredRotation(1));
  }
  const OstVector_cl& a = joint->GetAnchor();
  dJointID made = nullptr;
  switch (joint->GetClass()) {
    case PHJoint::kBall:
      made = dJointCreateBall(m_world, m_jointGroup);
      // The attachment comes before the anchor, in this and the other cases, because ODE stores
      // the anchor relative to the attached bodies.
      dJointAttach(made, b1, b2);
      dJointSetBallAnchor(made, a.x, a.y, a.z);
      break;
    case PHJoint::kHinge: {
      // The axis is kept in the first body's frame; its stored rotation turns it into the world
      // axis that ODE expects.
      const OstVector_cl axis = r1 * static_cast<PHJointHinge*>(joint)->GetAxis();
      made = dJointCreateHinge(m_world, m_jointGroup);
      dJointAttach(made, b1, b2);
      dJointSetHingeAnchor(made, a.x, a.y, a.z);
      dJointSetHingeAxis(made, axis.x, axis.y, axis.z);
      // The hinge angle is zero in the pose held when the axis was set, so the stops are measured
      // from the stored pose.
      dJointSetHingeParam(made, dParamLoStop, joint->GetStopLo());
      dJointSetHingeParam(made, dParamHiStop, joint->GetStopHi());
      break;
    }
    case PHJoint::kUniversal: {
      PHJointUniversal* hinge2 = static_cast<PHJointUniversal*>(joint);
      const OstVector_cl axis1 = r1 * hinge2->GetAxis1();
      const OstVector_cl axis2 = r1 * hinge2->GetAxis2();
      if (b2 != nullptr) {
        made = dJointCreateHinge2(m_world, m_jointGroup);
        dJointAttach(made, b1, b2);
        dJointSetHinge2Anchor(made, a.x, a.y, a.z);
        dVector3 odeAxis1, odeAxis2;
        ToOde(axis1, odeAxis1);
        ToOde(axis2, odeAxis2);
        dJointSetHinge2Axes(made, odeAxis1, odeAxis2);
        dJointSetHinge2Param(made, dParamLoStop, joint->GetStopLo());
        dJointSetHinge2Param(made, dParamHiStop, joint->GetStopHi());
      } else {
        // ODE 0.16 joins a hinge-2 only between two bodies: to the world it
        // becomes a hinge about the first axis with the same stops.
        made = dJointCreateHinge(m_world, m_jointGroup);
        dJointAttach(made, b1, nullptr);
        dJointSetHingeAnchor(made, a.x, a.y, a.z);
        dJointSetHingeAxis(made, axis1.x, axis1.y, axis1.z);
        dJointSetHingeParam(made, dParamLoStop, joint->GetStopLo());
        dJointSetHingeParam(made, dParamHiStop, joint->GetStopHi());
      }
      // An angular motor limits the turn about the second axis; it lives as
      // long as the joint group.
      // Between two bodies it runs in Euler mode (axis 0 on the first body,
      // axis 2 on the second). To the world Euler mode would need a third
      // axis that nothing gives (ODE stops on normalising it): there the
      // motor has the one user axis 0.
      dJointID motor = dJointCreateAMotor(m_world, m_jointGroup);
      dJointAttach(motor, b1, b2);
      dJointSetAMotorMode(motor, b2 != nullptr ? dAMotorEuler : dAMotorUser);
      // Counts only in user mode: in Euler mode ODE keeps three axes whatever is given here.
      dJointSetAMotorNumAxes(motor, 1);
      // The third argument says what the axis moves with: 1 the first body, 2 the second. The axis
      // itself is given in world coordinates.
      dJointSetAMotorAxis(motor, 0, 1, axis2.x, axis2.y, axis2.z);
      if (b2 != nullptr) dJointSetAMotorAxis(motor, 2, 2, axis1.x, axis1.y, axis1.z);
      // Parameters without a group suffix act on the motor's axis 0, which is the joint's second
      // axis.
      dJointSetAMotorParam(motor, dParamLoStop, hinge2->GetStopLo2());
      dJointSetAMotorParam(motor, dParamHiStop, hinge2->GetStopHi2());
      dJointSetAMotorParam(motor, dParamVel, 0);
      // With no force to spend the motor drives nothing; only its stops act.
      dJointSetAMotorParam(motor, dParamFMax, 0);
      dJointSetAMotorParam(motor, dParamBounce, 0);
      break;
    }
    case PHJoint::kFixed:
      made = dJointCreateFixed(m_world, m_jointGroup);
      dJointAttach(made, b1, b2);
      // Freezes the relative pose the bodies have at this moment, which is the stored one set
      // above.
      dJointSetFixed(made);
      break;
    default:
      break;
  }
  joint->SetSimulationJoint(made);
  // Back to where the bodies are now.
  first->SetPosition(first->GetPosition());
  first->SetRotation(first->GetRotation());
  if (second != nullptr) {
    second->SetPosition(second->GetPosition());
    second->SetRotation(second->GetRotation());
  }
  return true;
}

// A null second body picks the joint to the world; otherwise the order of the pair does not
// matter. Only the first match goes, and the loop ends with it because the joint may have been
// deleted.
void PHSimWorld::RemoveJointBetween(PHRigidBody* first, PHRigidBody* second) {
  if (first == nullptr) return;
  for (int i = 0; i < first->GetJointCount(); ++i) {
    PHJoint* joint = first->GetJoint(i);
    const bool matches = second == nullptr
                             ? joint->GetSecondBody() == nullptr
                             : joint->GetFirstBody() == second || joint->GetSecondBody() == second;
    if (!matches) continue;
    DropJoint(joint);
    return;
  }
}

// ODE frees the joints of a group only with the group: a joint that goes
// is detached from its bodies, and so is a hinge-2's motor.
void PHSimWorld::DetachSimulationJoint(PHJoint* joint) {
  dJointID made = joint->GetSimulationJoint();
  if (made == nullptr) return;
  if (joint->GetClass() == PHJoint::kUniversal) {
    // The bodies are read before the joint is detached, as they are the only way to find the
    // motor, whose handle is not kept.
    dBodyID b1 = dJointGetBody(made, 0);
    dBodyID b2 = dJointGetBody(made, 1);
    for (int i = 0; b1 != nullptr && i < dBodyGetNumJoints(b1); ++i) {
      dJointID motor = dBodyGetJoint(b1, i);
      // The motor was attached to the same pair, so its second body is equal too, null for a joint
      // to the world.
      if (dJointGetType(motor) != dJointTypeAMotor || dJointGetBody(motor, 1) != b2) continue;
      dJointAttach(motor, nullptr, nullptr);
      break;
    }
  }
  dJointAttach(made, nullptr, nullptr);
  // ODE ignores this call for a joint that belongs to a group, which is why the detaching above
  // does the real work.
  dJointDestroy(made);
  // Lets a later AttachJoint build a new ODE joint and makes a second detach do nothing.
  joint->SetSimulationJoint(nullptr);
}

// A joint with an ODE joint is deleted here, one without is only detached and lives on. Callers
// must not use the pointer afterwards unless they know which case it was.
void PHSimWorld::DropJoint(PHJoint* joint) {
  if (joint->GetSimulationJoint() != nullptr) {
    DetachSimulationJoint(joint);
    ForgetJoint(joint);
  } else {
    joint->Detach();
  }
}

void PHSimWorld::DestroyJoint(PHJoint* joint) {
  if (joint == nullptr) return;
  DetachSimulationJoint(joint);
  ForgetJoint(joint);
}

// Deletes a joint with whoever owned it forgetting it first.
void PHSimWorld::ForgetJoint(PHJoint* joint) {
  m_joints.erase(std::remove(m_joints.begin(), m_joints.end(), joint), m_joints.end());
  for (PHRigidBody* body : {joint->GetFirstBody(), joint->GetSecondBody()}) {
    // Two bodies of the same object call its ReleaseJoint twice for one joint, so that method must
    // bear a joint it has already let go.
    if (body != nullptr && body->GetOwner() != nullptr) body->GetOwner()->ReleaseJoint(joint);
  }
  delete joint;
}

// Counts every ODE joint on the body, contact joints and motors included: a universal joint
// between two bodies adds two.
int PHSimWorld::GetSimulationJointCount(const PHRigidBody* body) {
  dBodyID b = SimBody(body);
  return b ? dBodyGetNumJoints(b) : 0;
}

// Hangs the object's first body from a heavy hook 100 units above it: the hook can only slide
// along z, and the body swings about its centre. A body at (5, 0, 20) gets its hook at (5, 0,
// 120).
void PHSimWorld::HangObject(PHPhysicsObject* object) {
  PHRigidBody* first = object != nullptr ? object->GetBody(0) : nullptr;
  if (first == nullptr || first->GetSimulationBody() == nullptr) return;
  dBodyID hook = dBodyCreate(m_world);
  dMass mass;
  // Radius 10 at density 1 gives a mass of about 4189; this is independent of the geometry below,
  // whose radius is 1.
  dMassSetSphere(&mass, 1.0, 10.0);
  dBodySetMass(hook, &mass);
  dGeomID sphere = dCreateSphere(nullptr, 1.0);
  dGeomSetBody(sphere, hook);
  // The sphere is created in no space, so no space will destroy it; its handle is kept here.
  m_looseGeoms.push_back(sphere);
  const OstVector_cl p = first->GetPosition() + OstVector_cl(0.0f, 0.0f, 100.0f);
  dBodySetPosition(hook, p.x, p.y, p.z);
  dJointID slider = dJointCreateSlider(m_world, m_jointGroup);
  dJointAttach(slider, hook, nullptr);
  dJointSetSliderAxis(slider, 0, 0, 1);
  dJointID ball = dJointCreateBall(m_world, m_jointGroup);
  dJointAttach(ball, first->GetSimulationBody(), hook);
  // Set after both bodies are in place, since ODE fixes the anchor relative to each from their
  // current poses.
  dJointSetBallAnchor(ball, p.x, p.y, p.z);
}
