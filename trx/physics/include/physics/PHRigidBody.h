// PHRigidBody: one rigid body of a physics object: its pose, motion,
// geometries and the joints that hold it.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "physics/PHObject.h"

#include <cstdint>
#include <vector>

class PHGeom;
class PHJoint;
class PHPhysicsObject;
class PHSimulationHook;
struct dxBody;

class PHRigidBody : public PHObject {
 public:
  PHRigidBody() = default;
  // Deletes the geometries and takes the body off its joints.
  ~PHRigidBody() override;
  PHRigidBody(const PHRigidBody&) = delete;
  PHRigidBody& operator=(const PHRigidBody&) = delete;

  // A new body with the same values and copies of the geometries; no joints
  // and no simulation.
  PHRigidBody* Clone() const;

  const BLString& GetName() const { return m_name; }
  void SetName(const char* name) { m_name = name; }
  float GetRollingFriction() const { return m_rollingFriction; }
  void SetRollingFriction(float friction) { m_rollingFriction = friction; }
  // The radius about the body's origin that holds every geometry;
  // recomputed by AddGeom.
  float GetBoundingRadius() const { return m_boundingRadius; }
  // Two words of the body's state (index 0 or 1) that the simulation gives
  // meaning; kept as they are.
  uint32_t GetStateWord(int index) const { return m_stateWords[index & 1]; }
  void SetStateWord(int index, uint32_t value) { m_stateWords[index & 1] = value; }

  const OstVector_cl& GetPosition() const { return m_position; }
  // Sets the position, the previous position with it, and moves the
  // simulated body; marks the position changed.
  void SetPosition(const OstVector_cl& position);
  const OstMatrix3x3_cl& GetRotation() const { return m_rotation; }
  // The same for the rotation.
  void SetRotation(const OstMatrix3x3_cl& rotation);
  // The pose of the step before (the world keeps it for interpolation).
  const OstVector_cl& GetPreviousPosition() const { return m_previousPosition; }
  const OstMatrix3x3_cl& GetPreviousRotation() const { return m_previousRotation; }
  // Read back from the simulation after a step: the old pose becomes the
  // previous one.
  void TakeSimulatedPose(const OstVector_cl& position, const OstMatrix3x3_cl& rotation);
  // The orientation stored at the start of a step, (x, y, z, w).
  void GetPreviousOrientation(float quaternion[4]) const;
  // The pose of the body's last swept test against the meshes (set with
  // the position and the rotation, and by the world).
  const OstVector_cl& GetStartPosition() const { return m_startPosition; }
  void SetStartPosition(const OstVector_cl& position) { m_startPosition = position; }
  void GetStartOrientation(float quaternion[4]) const {
    for (int i = 0; i < 4; ++i) quaternion[i] = m_startOrientation[i];
  }
  void SetStartOrientation(const float quaternion[4]) {
    for (int i = 0; i < 4; ++i) m_startOrientation[i] = quaternion[i];
  }
  void SetPreviousOrientation(const float quaternion[4]);
  bool GetPositionChanged() const { return m_positionChanged; }
  bool GetRotationChanged() const { return m_rotationChanged; }
  void ClearChangedFlags() { m_positionChanged = m_rotationChanged = false; }
  // 0 .. 1 of the way from the previous to the current pose, set every frame
  // by the physics control.
  float GetInterpolationAlpha() const { return m_alpha; }
  void SetInterpolationAlpha(float alpha) { m_alpha = alpha; }
  OstVector_cl GetInterpolatedPosition() const;

  // The object the body belongs to (set by PHPhysicsObject::AddBody).
  PHPhysicsObject* GetOwner() const { return m_owner; }
  void SetOwner(PHPhysicsObject* owner) { m_owner = owner; }
  // The body's categories and the categories it collides with, read between
  // bodies of one object under PHCollision::kUseCategories.
  int GetCategoryBits() const { return m_categoryBits; }
  void SetCategoryBits(int bits) { m_categoryBits = bits; }
  int GetCollideBits() const { return m_collideBits; }
  void SetCollideBits(int bits) { m_collideBits = bits; }

  // The simulated body; null outside the simulation. Set by the world.
  dxBody* GetSimulationBody() const { return m_simBody; }
  void SetSimulationBody(dxBody* body) { m_simBody = body; }

  // From the simulation when the body has one, else the stored values;
  // setters store and pass the value on.
  OstVector_cl GetLinearVelocity() const;
  OstVector_cl GetAngularVelocity() const;
  OstVector_cl GetForce() const;
  void SetLinearVelocity(const OstVector_cl& velocity);
  void SetAngularVelocity(const OstVector_cl& velocity);
  void SetForce(const OstVector_cl& force);
  // At rest: disabled in the simulation.
  bool IsAtRest() const;
  // Disables the simulated body, or marks the body at rest outside the
  // simulation; every geometry forgets its last contact depth.
  void Disable();
  // Enables the simulated body unless the owner is static; outside the
  // simulation the body is no longer at rest.
  void Enable();
  // Velocities, torque and force to zero (nothing for a static owner).
  void Stop();

  int GetGeomCount() const { return static_cast<int>(m_geoms.size()); }
  // Null for an index out of range.
  PHGeom* GetGeom(int index) const;
  // Takes the geometry over (null is ignored) and adds its mass.
  void AddGeom(PHGeom* geom);
  // Puts the geometry (taken over) at the index, deleting the one there;
  // index GetGeomCount() appends. Mass, volume and sizes are not
  // recomputed. False, the geometry not taken, for another index or null.
  bool ReplaceGeom(int index, PHGeom* geom);
  // Takes the geometry off and deletes it (mass, volume and sizes are not
  // recomputed); false when the body does not hold it.
  bool RemoveGeom(PHGeom* geom);
  // After a geometry's sizes or local pose were changed in place: its world
  // corners and box again, and the body's bounding radius over all
  // geometries. Nothing for an index out of range.
  void RefreshGeom(int index);
  // The sum of the geometries' masses.
  float GetMass() const;
  // The smallest minimum size and the largest maximum size of the
  // geometries (1e38 and 0 without any), and the sum of their volumes.
  float GetMinSize() const { return m_minSize; }
  float GetMaxSize() const { return m_maxSize; }
  float GetVolume() const { return m_volume; }
  // Where geometry index sits in the world with the body's pose.
  OstVector_cl GetGeomPosition(int index) const;
  OstMatrix3x3_cl GetGeomRotation(int index) const;
  // The geometry's world corners and box for the pose given (null: the
  // body's own); a sphere's box is its centre +- r.
  void UpdateGeomBounds(int index, const OstVector_cl* position = nullptr,
                        const OstMatrix3x3_cl* rotation = nullptr);
  // The box of all geometries' world boxes (empty: minimum 1e38, maximum
  // -1e38).
  void UpdateBounds(OstVector_cl& minimum, OstVector_cl& maximum) const;
  // The rotation between the previous and the current orientation at the
  // interpolation alpha.
  OstMatrix3x3_cl GetInterpolatedRotation() const;

  // The joints attached to the body, in the order they were attached.
  int GetJointCount() const { return static_cast<int>(m_joints.size()); }
  PHJoint* GetJoint(int index) const;

  // Bone joint points, body-local, index 0 .. 7 (others are ignored);
  // reading an index never set gives (0,0,0). Setting one makes the count
  // at least index + 1.
  static constexpr int kMaxBoneJoints = 8;
  OstVector_cl GetBoneJointPosition(int index) const;
  void SetBoneJointPosition(int index, const OstVector_cl& position);
  int GetBoneJointCount() const { return static_cast<int>(m_boneJoints.size()); }
  // The same from and to world points, with the current pose (or the
  // interpolated one).
  void SetBoneJointWorld(int index, const OstVector_cl& point);
  OstVector_cl GetBoneJointWorld(int index) const;
  OstVector_cl GetBoneJointWorldInterpolated(int index) const;
  // Takes a joint off the body's list; BLError code 2 ("The joint can't be
  // removed because it is not attached to this body.") for one it does not
  // hold, the body unchanged.
  void RemoveJoint(PHJoint* joint);
  // The density figure: each geometry's density times the body's volume
  // over the geometry's, summed; computed when first read after AddGeom.
  float GetDensity();
  void ComputeDensity();
  // Adds the force at the world point to the simulated body, waking a
  // resting object; nothing for a static object or outside the simulation.
  void ApplyForce(const OstVector_cl& point, const OstVector_cl& force);

  // The simulation's view of the body; null (the default) until one runs.
  // Not owned.
  void SetSimulationHook(PHSimulationHook* hook) { m_hook = hook; }
  PHSimulationHook* GetSimulationHook() const { return m_hook; }

 private:
  friend class PHJoint;
  void LinkJoint(PHJoint* joint);
  void UnlinkJoint(const PHJoint* joint);

  BLString m_name;
  float m_rollingFriction = 0.1f;
  float m_minSize = 1e38f;
  float m_maxSize = 0.0f;
  float m_volume = 0.0f;
  float m_density = 0.0f;
  float m_boundingRadius = 0.0f;
  uint32_t m_stateWords[2] = {0, 0};
  OstVector_cl m_position;
  OstMatrix3x3_cl m_rotation;
  OstVector_cl m_linearVelocity;
  OstVector_cl m_angularVelocity;
  OstVector_cl m_force;
  bool m_atRest = false;
  std::vector<PHGeom*> m_geoms;
  std::vector<PHJoint*> m_joints;
  std::vector<OstVector_cl> m_boneJoints;
  PHSimulationHook* m_hook = nullptr;
  OstVector_cl m_previousPosition;
  OstMatrix3x3_cl m_previousRotation;
  float m_previousOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  OstVector_cl m_startPosition;
  float m_startOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  bool m_positionChanged = false;
  bool m_rotationChanged = false;
  float m_alpha = 1.0f;
  PHPhysicsObject* m_owner = nullptr;
  int m_categoryBits = 0;
  int m_collideBits = 0;
  dxBody* m_simBody = nullptr;
};
