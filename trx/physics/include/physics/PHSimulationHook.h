// What only a running simulation can answer about a rigid body. No
// simulation is attached yet: a body without a hook answers its stored
// values, and setters only store.
#pragma once

#include "ostra71/math/OstVector.h"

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
};
