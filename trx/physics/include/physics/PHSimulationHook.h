// What only a running simulation can answer about a rigid body. A body
// without a hook (outside the simulation) answers its stored values, and
// setters only store; the simulation world sets a hook on every body it
// simulates and takes it away when the body leaves.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class PHGeom;

class PHSimulationHook {
 public:
  virtual ~PHSimulationHook() = default;
  virtual OstVector_cl GetLinearVelocity() const = 0;
  virtual OstVector_cl GetAngularVelocity() const = 0;
  virtual OstVector_cl GetForce() const = 0;
  virtual void SetLinearVelocity(const OstVector_cl& velocity) = 0;
  virtual void SetAngularVelocity(const OstVector_cl& velocity) = 0;
  virtual void SetForce(const OstVector_cl& force) = 0;
  // Whether the simulated body is enabled (not at rest).
  virtual bool IsEnabled() const = 0;
  virtual void Disable() = 0;
  virtual void Enable() = 0;
  // Moves the simulated body.
  virtual void SetPosition(const OstVector_cl& position) = 0;
  virtual void SetRotation(const OstMatrix3x3_cl& rotation) = 0;
  // Velocities, torque and force to zero (nothing for a static owner).
  virtual void Stop() = 0;
  // The geometry leaves the simulation (before the body deletes it).
  virtual void DropGeom(PHGeom* geom) = 0;
  // Adds a force at a world point, waking a resting owner.
  virtual void ApplyForce(const OstVector_cl& point, const OstVector_cl& force) = 0;
};
