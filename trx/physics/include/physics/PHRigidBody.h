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
class PHSimulationHook;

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
  void SetPosition(const OstVector_cl& position) { m_position = position; }
  const OstMatrix3x3_cl& GetRotation() const { return m_rotation; }
  void SetRotation(const OstMatrix3x3_cl& rotation) { m_rotation = rotation; }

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
  void Disable();

  int GetGeomCount() const { return static_cast<int>(m_geoms.size()); }
  // Null for an index out of range.
  PHGeom* GetGeom(int index) const;
  // Takes the geometry over (null is ignored) and adds its mass.
  void AddGeom(PHGeom* geom);
  // The sum of the geometries' masses.
  float GetMass() const;

  // The joints attached to the body, in the order they were attached.
  int GetJointCount() const { return static_cast<int>(m_joints.size()); }
  PHJoint* GetJoint(int index) const;

  // Bone joint positions by index; reading an index never set gives (0,0,0).
  OstVector_cl GetBoneJointPosition(int index) const;
  void SetBoneJointPosition(int index, const OstVector_cl& position);

  // The simulation's view of the body; null (the default) until one runs.
  // Not owned.
  void SetSimulationHook(PHSimulationHook* hook) { m_hook = hook; }

 private:
  friend class PHJoint;
  void LinkJoint(PHJoint* joint);
  void UnlinkJoint(const PHJoint* joint);

  BLString m_name;
  float m_rollingFriction = 0.0f;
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
};
