// PHJoint and its classes 1 (ball), 2 (hinge), 4 (hinge-2, here
// PHJointUniversal) and 6 (fixed): a joint
// between a rigid body and another one, or the world.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class PHRigidBody;
struct dxJoint;

// A joint knows its two bodies and is listed by both of them
// (PHRigidBody::GetJoint); either side letting go unlinks the other, so no
// pointer outlives what it names. The physics world owns attached joints.
class PHJoint {
 public:
  // The class codes the description formats store.
  // Kind 4 is the hinge-2 joint; kind 6 joins two bodies rigidly.
  enum JointClass { kBall = 1, kHinge = 2, kUniversal = 4, kFixed = 6 };

  // Takes the joint off its bodies.
  virtual ~PHJoint();
  PHJoint(const PHJoint&) = delete;
  PHJoint& operator=(const PHJoint&) = delete;

  int GetClass() const { return m_class; }
  // A new unattached joint of the same class with the same values.
  virtual PHJoint* Clone() const = 0;

  const OstVector_cl& GetAnchor() const { return m_anchor; }
  // Stores the world anchor, then the anchor in each body's frame from the
  // bodies' current poses. Without a first body it throws BLError code 2
  // ("No bodies for the joint are set. ..."), the world anchor stored.
  void SetAnchor(const OstVector_cl& anchor);
  // The anchor in the first (index 0) or second body's frame.
  const OstVector_cl& GetBodyAnchor(int index) const { return m_bodyAnchor[index & 1]; }
  float GetStopLo() const { return m_stopLo; }
  float GetStopHi() const { return m_stopHi; }
  void SetStops(float lo, float hi) { m_stopLo = lo, m_stopHi = hi; }

  // The second body is null for a joint to the world.
  PHRigidBody* GetFirstBody() const { return m_bodies[0]; }
  PHRigidBody* GetSecondBody() const { return m_bodies[1]; }
  // The pose of the first (index 0) or second body (1) when the joint was
  // attached.
  const OstVector_cl& GetStoredPosition(int index) const { return m_storedPosition[index]; }
  const OstMatrix3x3_cl& GetStoredRotation(int index) const { return m_storedRotation[index]; }
  void SetStoredPose(int index, const OstVector_cl& position, const OstMatrix3x3_cl& rotation) {
    m_storedPosition[index] = position;
    m_storedRotation[index] = rotation;
  }
  // Joins first (not null) and second (null: the world), taking the joint
  // off any bodies it joined before, and stores both bodies' poses.
  void Attach(PHRigidBody* first, PHRigidBody* second);
  // Attach, refusing a body joined to itself (both null included) with
  // BLError code 2 "Can't connect a body to itself." before changing
  // anything.
  virtual void SetBodies(PHRigidBody* first, PHRigidBody* second);
  // Takes the joint off its bodies.
  void Detach();

  // The simulation's joint; null until the world attaches it.
  dxJoint* GetSimulationJoint() const { return m_simJoint; }
  void SetSimulationJoint(dxJoint* joint) { m_simJoint = joint; }

 protected:
  explicit PHJoint(int jointClass) : m_class(jointClass) {}
  void CopyCommonInto(PHJoint& target) const;

 private:
  friend class PHRigidBody;
  // Called by a body that goes away.
  void ForgetBody(const PHRigidBody* body);

  int m_class;
  OstVector_cl m_anchor;
  OstVector_cl m_bodyAnchor[2];
  float m_stopLo = 0.0f;
  float m_stopHi = 0.0f;
  PHRigidBody* m_bodies[2] = {nullptr, nullptr};
  OstVector_cl m_storedPosition[2];
  OstMatrix3x3_cl m_storedRotation[2];
  dxJoint* m_simJoint = nullptr;
};

class PHJointBall : public PHJoint {
 public:
  PHJointBall() : PHJoint(kBall) {}
  PHJoint* Clone() const override;
};

class PHJointHinge : public PHJoint {
 public:
  PHJointHinge() : PHJoint(kHinge) {}
  PHJoint* Clone() const override;
  const OstVector_cl& GetAxis() const { return m_axis; }
  void SetAxis(const OstVector_cl& axis) { m_axis = axis; }

 private:
  OstVector_cl m_axis;
};

class PHJointUniversal : public PHJoint {
 public:
  PHJointUniversal() : PHJoint(kUniversal) {}
  PHJoint* Clone() const override;
  const OstVector_cl& GetAxis1() const { return m_axis1; }
  void SetAxis1(const OstVector_cl& axis) { m_axis1 = axis; }
  const OstVector_cl& GetAxis2() const { return m_axis2; }
  void SetAxis2(const OstVector_cl& axis) { m_axis2 = axis; }
  float GetStopLo2() const { return m_stopLo2; }
  float GetStopHi2() const { return m_stopHi2; }
  void SetStops2(float lo, float hi) { m_stopLo2 = lo, m_stopHi2 = hi; }

 private:
  OstVector_cl m_axis1;
  OstVector_cl m_axis2;
  float m_stopLo2 = 0.0f;
  float m_stopHi2 = 0.0f;
};

class PHJointFixed : public PHJoint {
 public:
  PHJointFixed() : PHJoint(kFixed) {}
  PHJoint* Clone() const override;
};
