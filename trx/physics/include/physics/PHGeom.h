// PHGeom and its four shapes: a collision geometry of a rigid body, placed
// relative to the body, with its mass and surface values.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "physics/PHContact.h"

class PHRigidBody;
struct dxGeom;
struct dxJoint;

class PHGeom {
 public:
  // The class codes the description formats store.
  enum GeomClass { kBox = 1, kSphere = 2, kCylinder = 3, kCapsule = 4 };

  virtual ~PHGeom() = default;
  PHGeom(const PHGeom&) = delete;
  PHGeom& operator=(const PHGeom&) = delete;

  int GetClass() const { return m_class; }
  // A new geometry of the same class with the same values (the caller owns it).
  virtual PHGeom* Clone() const = 0;
  // The radius of a sphere about the geometry's centre that holds it.
  virtual float GetExtentRadius() const = 0;

  // Whether the rotation is given as angles (yaw, pitch, roll in degrees)
  // rather than as the local rotation matrix.
  bool GetUseAngles() const { return m_useAngles; }
  void SetUseAngles(bool useAngles) { m_useAngles = useAngles; }
  void GetAngles(float& yaw, float& pitch, float& roll) const {
    yaw = m_angles[0], pitch = m_angles[1], roll = m_angles[2];
  }
  void SetAngles(float yaw, float pitch, float roll) {
    m_angles[0] = yaw, m_angles[1] = pitch, m_angles[2] = roll;
  }
  // Rotation and position relative to the body.
  const OstMatrix3x3_cl& GetLocalRotation() const { return m_localRotation; }
  void SetLocalRotation(const OstMatrix3x3_cl& rotation) { m_localRotation = rotation; }
  const OstVector_cl& GetLocalPosition() const { return m_localPosition; }
  void SetLocalPosition(const OstVector_cl& position) { m_localPosition = position; }

  float GetMass() const { return m_mass; }
  void SetMass(float mass) { m_mass = mass; }
  float GetDensity() const { return m_density; }
  void SetDensity(float density) { m_density = density; }
  float GetFriction() const { return m_friction; }
  void SetFriction(float friction) { m_friction = friction; }
  float GetBounce() const { return m_bounce; }
  void SetBounce(float bounce) { m_bounce = bounce; }
  float GetBounceVelocity() const { return m_bounceVelocity; }
  void SetBounceVelocity(float velocity) { m_bounceVelocity = velocity; }

  // The body the geometry belongs to (set by PHRigidBody::AddGeom).
  PHRigidBody* GetBody() const { return m_body; }
  void SetBody(PHRigidBody* body) { m_body = body; }
  // The simulation's geometry (the transform that carries the shape); null
  // outside the simulation. Set by the world.
  dxGeom* GetSimulationGeom() const { return m_simGeom; }
  void SetSimulationGeom(dxGeom* geom) { m_simGeom = geom; }

  // The deepest contact of the current sub-step and the contact joint made
  // from it; depth -1 when there is none.
  void UpdateDeepestContact(const PHContact& contact, dxJoint* joint) {
    if (contact.depth <= m_deepest.depth) return;
    m_deepest = contact;
    m_contactJoint = joint;
  }
  const PHContact& GetDeepestContact() const { return m_deepest; }
  dxJoint* GetContactJoint() const { return m_contactJoint; }
  // The deepest depth becomes the previous depth; no contact after.
  void ResetDeepestContact() {
    m_previousDepth = m_deepest.depth;
    m_deepest.depth = -1.0f;
    m_contactJoint = nullptr;
  }
  float GetPreviousDepth() const { return m_previousDepth; }
  void ForgetPreviousDepth() { m_previousDepth = -1.0f; }

 protected:
  explicit PHGeom(int geomClass) : m_class(geomClass) {}
  // Copies the values every class has.
  void CopyCommonInto(PHGeom& target) const;

 private:
  int m_class;
  bool m_useAngles = false;
  float m_angles[3] = {0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl m_localRotation;
  OstVector_cl m_localPosition;
  float m_mass = 0.0f;
  float m_density = 0.0f;
  float m_friction = 0.0f;
  float m_bounce = 0.0f;
  float m_bounceVelocity = 0.0f;
  PHRigidBody* m_body = nullptr;
  dxGeom* m_simGeom = nullptr;
  PHContact m_deepest;
  dxJoint* m_contactJoint = nullptr;
  float m_previousDepth = -1.0f;
};

class PHGeomBox : public PHGeom {
 public:
  PHGeomBox() : PHGeom(kBox) {}
  PHGeom* Clone() const override;
  float GetExtentRadius() const override;
  void GetSize(float& width, float& height, float& length) const {
    width = m_size[0], height = m_size[1], length = m_size[2];
  }
  void SetSize(float width, float height, float length) {
    m_size[0] = width, m_size[1] = height, m_size[2] = length;
  }

 private:
  float m_size[3] = {0.0f, 0.0f, 0.0f};
};

class PHGeomSphere : public PHGeom {
 public:
  PHGeomSphere() : PHGeom(kSphere) {}
  PHGeom* Clone() const override;
  float GetExtentRadius() const override { return m_radius; }
  float GetRadius() const { return m_radius; }
  void SetRadius(float radius) { m_radius = radius; }

 private:
  float m_radius = 0.0f;
};

class PHGeomCylinder : public PHGeom {
 public:
  PHGeomCylinder() : PHGeom(kCylinder) {}
  PHGeom* Clone() const override;
  float GetExtentRadius() const override;
  void GetSize(float& radius, float& length) const { radius = m_radius, length = m_length; }
  void SetSize(float radius, float length) { m_radius = radius, m_length = length; }

 private:
  float m_radius = 0.0f;
  float m_length = 0.0f;
};

// A cylinder with half spheres on its ends; length is that of the cylinder.
class PHGeomCapsule : public PHGeom {
 public:
  PHGeomCapsule() : PHGeom(kCapsule) {}
  PHGeom* Clone() const override;
  float GetExtentRadius() const override;
  void GetSize(float& radius, float& length) const { radius = m_radius, length = m_length; }
  void SetSize(float radius, float length) { m_radius = radius, m_length = length; }

 private:
  float m_radius = 0.0f;
  float m_length = 0.0f;
};
