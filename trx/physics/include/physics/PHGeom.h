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
  // The smallest and largest size the shape gives (see the shapes; 0 for a
  // class without a shape), and its volume.
  virtual float GetMinSize() const { return 0.0f; }
  virtual float GetMaxSize() const { return 0.0f; }
  float GetVolume() const { return m_volume; }

  // The eight corners of the shape's box in its own frame (corner 0 at
  // -,-,-; 1 +,-,-; 2 +,-,+; 3 -,-,+; 4 -,+,-; 5 +,+,-; 6 +,+,+; 7 -,+,+),
  // rewritten by every size setter.
  const OstVector_cl& GetLocalCorner(int index) const { return m_localCorners[index & 7]; }
  const OstVector_cl* GetLocalCorners() const { return m_localCorners; }
  // The corners placed in the world (PHRigidBody::UpdateGeomBounds) and
  // their box.
  const OstVector_cl* GetWorldCorners() const { return m_worldCorners; }
  void SetWorldCorners(const OstVector_cl corners[8]);
  void GetBounds(OstVector_cl& minimum, OstVector_cl& maximum) const {
    minimum = m_boundsMin;
    maximum = m_boundsMax;
  }
  void SetBounds(const OstVector_cl& minimum, const OstVector_cl& maximum) {
    m_boundsMin = minimum;
    m_boundsMax = maximum;
  }

  // Whether the rotation is given as angles (yaw, pitch, roll in radians)
  // rather than as the local rotation matrix.
  bool GetUseAngles() const { return m_useAngles; }
  void SetUseAngles(bool useAngles) { m_useAngles = useAngles; }
  void GetAngles(float& yaw, float& pitch, float& roll) const {
    yaw = m_angles[0], pitch = m_angles[1], roll = m_angles[2];
  }
  // Stores the angles (radians), builds the local rotation from them and
  // marks the angles set.
  void SetAngles(float yaw, float pitch, float roll);
  // Rotation and position relative to the body.
  const OstMatrix3x3_cl& GetLocalRotation() const { return m_localRotation; }
  void SetLocalRotation(const OstMatrix3x3_cl& rotation) { m_localRotation = rotation; }
  const OstVector_cl& GetLocalPosition() const { return m_localPosition; }
  void SetLocalPosition(const OstVector_cl& position) { m_localPosition = position; }

  float GetMass() const { return m_mass; }
  void SetMass(float mass) { m_mass = mass; }
  float GetDensity() const { return m_density; }
  // Stores the density; a geometry on a body makes the body add the
  // geometries' terms to its density figure.
  void SetDensity(float density);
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
  // How far the geometry stands on a step (0: none).
  // The contacts of the geometry's last swept test; -1 when the test at
  // full size found none.
  int GetContactCountMarker() const { return m_contactCountMarker; }
  void SetContactCountMarker(int marker) { m_contactCountMarker = marker; }
  float GetStepFraction() const { return m_stepFraction; }
  void SetStepFraction(float fraction) { m_stepFraction = fraction; }
  // The attribute of the last solid mesh triangle tested against the
  // geometry (-1: none), and the plane (normal, d) of the last step
  // triangle met; written by the collision manager.
  int GetSurfaceAttribute() const { return m_surfaceAttribute; }
  void SetSurfaceAttribute(int attribute) { m_surfaceAttribute = attribute; }
  const float* GetStepPlane() const { return m_stepPlane; }
  void SetStepPlane(const float plane[4]) {
    for (int i = 0; i < 4; ++i) m_stepPlane[i] = plane[i];
  }

 protected:
  // Mass 1, friction a tenth of ph_defaultfriction, bounce 0.2, bounce
  // velocity 0.1, density 1.
  explicit PHGeom(int geomClass);
  // Copies the values every class has.
  void CopyCommonInto(PHGeom& target) const;
  // The corners from the half extents, and the volume.
  void SetShape(float hx, float hy, float hz, float volume);

 private:
  int m_class;
  bool m_useAngles = false;
  float m_angles[3] = {0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl m_localRotation;
  OstVector_cl m_localPosition;
  float m_mass = 1.0f;
  float m_density = 1.0f;
  float m_friction = 0.0f;
  float m_bounce = 0.2f;
  float m_bounceVelocity = 0.1f;
  float m_volume = 0.0f;
  OstVector_cl m_localCorners[8];
  OstVector_cl m_worldCorners[8];
  OstVector_cl m_boundsMin;
  OstVector_cl m_boundsMax;
  PHRigidBody* m_body = nullptr;
  dxGeom* m_simGeom = nullptr;
  PHContact m_deepest;
  dxJoint* m_contactJoint = nullptr;
  float m_previousDepth = -1.0f;
  float m_stepFraction = 0.0f;
  int m_contactCountMarker = -1;
  int m_surfaceAttribute = -1;
  float m_stepPlane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Width along x, height along y, length along z.
class PHGeomBox : public PHGeom {
 public:
  PHGeomBox() : PHGeom(kBox) {}
  PHGeom* Clone() const override;
  float GetExtentRadius() const override;
  // max(min(w, h, l) - 1, 0.5); max(w, h, l).
  float GetMinSize() const override;
  float GetMaxSize() const override;
  void GetSize(float& width, float& height, float& length) const {
    width = m_size[0], height = m_size[1], length = m_size[2];
  }
  void SetSize(float width, float height, float length);

 private:
  float m_size[3] = {0.0f, 0.0f, 0.0f};
};

class PHGeomSphere : public PHGeom {
 public:
  PHGeomSphere() : PHGeom(kSphere) {}
  PHGeom* Clone() const override;
  float GetExtentRadius() const override { return m_radius; }
  // Both 2r.
  float GetMinSize() const override { return 2.0f * m_radius; }
  float GetMaxSize() const override { return 2.0f * m_radius; }
  float GetRadius() const { return m_radius; }
  void SetRadius(float radius);

 private:
  float m_radius = 0.0f;
};

// The axis along z.
class PHGeomCylinder : public PHGeom {
 public:
  PHGeomCylinder() : PHGeom(kCylinder) {}
  PHGeom* Clone() const override;
  float GetExtentRadius() const override;
  // max(min(l, r), 0.5) (the radius, not the diameter); max(l, r).
  float GetMinSize() const override;
  float GetMaxSize() const override;
  void GetSize(float& radius, float& length) const { radius = m_radius, length = m_length; }
  void SetSize(float radius, float length);

 private:
  float m_radius = 0.0f;
  float m_length = 0.0f;
};

// A cylinder with half spheres on its ends; length is that of the cylinder,
// the axis along z. Its box reaches two radii beyond the half length.
class PHGeomCapsule : public PHGeom {
 public:
  PHGeomCapsule() : PHGeom(kCapsule) {}
  PHGeom* Clone() const override;
  float GetExtentRadius() const override;
  // max(min(2r, l) - 1, 0.5); max(2r, l).
  float GetMinSize() const override;
  float GetMaxSize() const override;
  void GetSize(float& radius, float& length) const { radius = m_radius, length = m_length; }
  void SetSize(float radius, float length);

 private:
  float m_radius = 0.0f;
  float m_length = 0.0f;
};
