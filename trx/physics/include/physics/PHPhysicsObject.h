// PHPhysicsObject: a set of rigid bodies with their geometries and joints
// that is simulated as one thing, with the state the simulation keeps for
// it.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"
#include "physics/PHObject.h"

#include <cstdint>
#include <vector>

class PHGeom;
class PHJoint;
class PHRigidBody;

// Told by the world, after a sub-step, of the force on a geometry's deepest
// contact (the contact and the force live for the call).
using PHContactForceHandler = void (*)(void* user, PHGeom* geom, const PHContact& contact,
                                       const OstVector_cl& force);

class PHPhysicsObject : public PHObject {
 public:
  PHPhysicsObject() = default;
  // Deletes the bodies (which lets go of their joints) and the joints the
  // object owns.
  ~PHPhysicsObject() override;
  PHPhysicsObject(const PHPhysicsObject&) = delete;
  PHPhysicsObject& operator=(const PHPhysicsObject&) = delete;

  // Copies type, name, the flags and values, the bodies with their
  // geometries, and the joints between the object's own bodies (or between
  // one of them and the world) into target, which receives them after its
  // own; a new object when target is null. withState also copies the
  // simulation state (rest counters, frozen flag, the three further values,
  // the motion flag). Joints to other objects stay with the original. The
  // copied joints belong to the copy. Returns the target.
  virtual PHPhysicsObject* Clone(PHPhysicsObject* target, bool withState) const;

  int GetType() const { return m_type; }
  void SetType(int type) { m_type = type; }
  const BLString& GetName() const { return m_name; }
  void SetName(const char* name) { m_name = name; }
  // The name of the description the object was made from.
  const BLString& GetDescriptionName() const { return m_descriptionName; }
  void SetDescriptionName(const char* name) { m_descriptionName = name; }

  // Enabled in the simulation. A change of the enabled state is pending
  // until the world's next step applies it.
  bool IsEnabled() const { return m_enabled; }
  // Enabled from now; the world enables the bodies at its next step.
  void RequestEnable();
  // RequestEnable, and every body enabled at once (not for a static object).
  void Enable();
  // Not enabled, both rest counters 0. removeBodies: in a world, every body
  // is stopped (velocities, torque and force zero); outside one, the bodies
  // are put at rest.
  void Disable(bool removeBodies);
  bool HasPendingStatusChange() const { return m_pendingStatus; }
  void ClearPendingStatusChange() { m_pendingStatus = false; }
  void SetPendingStatusChange(bool pending) { m_pendingStatus = pending; }
  // Both rest counters at 65535 (the object counts as rested), the frozen
  // start state set; resetBodies also disables every body.
  void Freeze(bool resetBodies);
  bool IsInFrozenState() const { return m_frozenStart; }
  void ClearFrozenState() { m_frozenStart = false; }
  // Every body disabled (true without bodies).
  bool IsResting() const;
  // Not resting, or a wake is pending.
  bool IsAwake() const { return !IsResting() || m_pendingWake; }
  bool GetPendingWake() const { return m_pendingWake; }
  void SetPendingWake(bool wake) { m_pendingWake = wake; }
  // The world's rest rules: the quiet and the slow counter (rest counters 0
  // and 1) and the consecutive steps with every body disabled.
  void ResetQuietCount() { m_restCounters[0] = 0; }
  void ResetSlowCount() { m_restCounters[1] = 0; }
  void CountQuietStep() { ++m_restCounters[0]; }
  void CountSlowStep() { ++m_restCounters[1]; }
  bool ShouldRest() const { return m_restCounters[0] > 20 || m_restCounters[1] > 50; }
  uint32_t GetRestingSteps() const { return m_restingSteps; }
  void SetRestingSteps(uint32_t steps) { m_restingSteps = steps; }
  // The force of a field at each body's position (ComputeFieldForce),
  // applied at the body; nothing unless enabled.
  void ApplyForceField(const OstVector_cl& centre, float radiusUnits, float strength,
                       int falloffKind, float edgeFactor, const OstVector_cl* direction);
  // The same force at every body's position; nothing unless enabled.
  void AddForce(const OstVector_cl& force);
  // The force of the last AddForce or ApplyForceField (zero when it did
  // nothing).
  const OstVector_cl& GetLastFieldForce() const { return m_lastFieldForce; }
  // Collision objects may push the object; push mode 1 pushes it along
  // their velocity.
  bool IsPushable() const { return m_pushable; }
  void SetPushable(bool pushable) { m_pushable = pushable; }
  int GetPushMode() const { return m_pushMode; }
  void SetPushMode(int mode) { m_pushMode = mode; }
  // 1: the object gives way in contacts with objects that do not.
  int GetYieldMode() const { return m_yieldMode; }
  void SetYieldMode(int mode) { m_yieldMode = mode; }
  // Called after each sub-step with the force on a geometry's deepest
  // contact; none by default.
  void SetContactForceHandler(PHContactForceHandler handler, void* user) {
    m_forceHandler = handler;
    m_forceUser = user;
  }
  PHContactForceHandler GetContactForceHandler() const { return m_forceHandler; }
  void* GetContactForceUser() const { return m_forceUser; }

  // Placement by the reference body B and the reference offset O: the
  // object's position is B's position + O.
  void UpdateReferencePosition();
  OstVector_cl GetPosition() const;
  // Moves every body by the same amount so that the position becomes P.
  void SetPosition(const OstVector_cl& position);
  // The reference body's rotation.
  OstMatrix3x3_cl GetRotation() const;
  // Turns the bodies rigidly about the reference body's position so that it
  // gets the rotation.
  void SetRotation(const OstMatrix3x3_cl& rotation);

  // The body the object's placement refers to, and its position.
  void GetReference(int& bodyIndex, OstVector_cl& position) const {
    bodyIndex = m_referenceBody;
    position = m_referencePosition;
  }
  void SetReference(int bodyIndex, const OstVector_cl& position) {
    m_referenceBody = bodyIndex;
    m_referencePosition = position;
  }
  // The two rest counters (index 0 or 1).
  uint32_t GetRestCounter(int index) const { return m_restCounters[index & 1]; }
  void SetRestCounter(int index, uint32_t value) { m_restCounters[index & 1] = value; }
  bool IsFrozen() const { return m_frozen; }
  void SetFrozen(bool frozen) { m_frozen = frozen; }
  // Three further values of the simulation state, kept as they are.
  void GetExtraState(int& first, bool& second, int& third) const {
    first = m_extraInt[0], second = m_extraBool, third = m_extraInt[1];
  }
  void SetExtraState(int first, bool second, int third) {
    m_extraInt[0] = first, m_extraBool = second, m_extraInt[1] = third;
  }
  // The sum of the bodies' masses, recomputed by AddBody.
  float GetTotalMass() const { return m_totalMass; }
  bool IsStatic() const override { return m_static; }
  void SetStatic(bool isStatic) { m_static = isStatic; }
  // Where the object stands from its entity's origin, in the object's axes:
  // the entity is placed at the object's position less the turned offset.
  const OstVector_cl& GetModelOffset() const { return m_modelOffset; }
  void SetModelOffset(const OstVector_cl& offset) { m_modelOffset = offset; }
  // Set while the object is in motion.
  bool GetMotionFlag() const { return m_motion; }
  void SetMotionFlag(bool motion) { m_motion = motion; }
  // True unless every body is at rest and the motion flag is clear.
  bool IsInMotion() const;
  // The greatest previous contact depth of all geometries of all bodies (0
  // when none is positive).
  float GetLargestPreviousDepth() const;
  // Whether a geometry of a body stands on a step (step fraction above 0).
  bool IsOnStep() const;

  int GetBodyCount() const { return static_cast<int>(m_bodies.size()); }
  // Null for an index out of range.
  PHRigidBody* GetBody(int index) const;
  // The body's index, -1 when it is not one of the object's.
  int FindBody(const PHRigidBody* body) const;
  // Takes the body over (null is ignored) and recomputes the total mass.
  void AddBody(PHRigidBody* body);
  // Takes over a joint between bodies of the object (the world owns the
  // others).
  void AdoptJoint(PHJoint* joint);
  // Gives up a joint taken over before (its deleter takes it); false when
  // the object does not own it.
  bool ReleaseJoint(const PHJoint* joint);

 private:
  int m_type = 0;
  BLString m_name;
  BLString m_descriptionName;
  bool m_enabled = true;
  int m_referenceBody = 0;
  OstVector_cl m_referencePosition;
  uint32_t m_restCounters[2] = {0, 0};
  bool m_frozen = true;
  int m_extraInt[2] = {0, 0};
  bool m_extraBool = false;
  float m_totalMass = 0.0f;
  bool m_static = false;
  OstVector_cl m_modelOffset;
  bool m_motion = false;
  std::vector<PHRigidBody*> m_bodies;
  std::vector<PHJoint*> m_ownedJoints;
  bool m_pendingStatus = false;
  bool m_frozenStart = false;
  bool m_pendingWake = false;
  uint32_t m_restingSteps = 0;
  int m_yieldMode = 0;
  PHContactForceHandler m_forceHandler = nullptr;
  void* m_forceUser = nullptr;
  OstVector_cl m_worldReference;
  OstVector_cl m_lastFieldForce;
  bool m_pushable = true;
  int m_pushMode = 0;
};
