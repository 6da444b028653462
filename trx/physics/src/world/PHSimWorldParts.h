// What the simulation world keeps beside ODE's handles: the buffers it
// allocates once, and the record every simulated body (and its geometries)
// carries as ODE user data, which also answers the body's simulation hook.
#pragma once

#include "ode/PHOde.h"
#include "physics/PHContact.h"
#include "physics/PHSimulationHook.h"
#include "physics/world/PHSimWorld.h"

class PHCollisionObject;
class PHGeom;
class PHObject;
class PHPhysicsObject;
class PHRigidBody;

class PHSimWorldBuffers {
 public:
  dJointFeedback feedback[PHSimWorld::kFeedbackSlots];
  PHGeom* feedbackGeoms[PHSimWorld::kFeedbackSlots];
  PHContact records[PHSimWorld::kContactRecords];
  PHContact secondRecords[PHSimWorld::kContactRecords];
  // Written for a contact beyond the buffer's room, never kept.
  PHContact overflowRecord;
  PHCollisionObject* touchedCollisionObjects[PHSimWorld::kTouchedSlots];
  PHPhysicsObject* touchedPhysicsObjects[PHSimWorld::kTouchedSlots];
  int touchedCollisionCount = 0;
  int touchedPhysicsCount = 0;
  // dCollide writes into the geometry parts of these.
  dContact contacts[4];
};

class PHSimBodyHook;

// The user data of a simulated body, of its geometries' transforms and of a
// multi-body object's space. Kind 0: a physics object's body; kind 1: a
// collision object's geometry.
struct PHSimWorld::Record {
  PHObject* owner = nullptr;
  PHRigidBody* body = nullptr;
  int kind = 0;
  int categoryBits = -1;
  int collideBits = -1;
  // The body's simulation hook; owned.
  PHSimulationHook* hook = nullptr;
};

// The simulation hook of one simulated body: forwards to the world.
class PHSimWorld::BodyHook final : public PHSimulationHook {
 public:
  BodyHook(PHSimWorld& world, PHRigidBody& body) : m_world(world), m_body(body) {}
  OstVector_cl GetLinearVelocity() const override { return m_world.GetBodyLinearVelocity(&m_body); }
  OstVector_cl GetAngularVelocity() const override {
    return m_world.GetBodyAngularVelocity(&m_body);
  }
  OstVector_cl GetForce() const override { return m_world.GetBodyForce(&m_body); }
  void SetLinearVelocity(const OstVector_cl& v) override {
    m_world.SetBodyLinearVelocity(&m_body, v);
  }
  void SetAngularVelocity(const OstVector_cl& v) override {
    m_world.SetBodyAngularVelocity(&m_body, v);
  }
  void SetForce(const OstVector_cl& force) override { m_world.SetBodyForce(&m_body, force); }
  bool IsEnabled() const override { return !m_world.IsBodyDisabled(&m_body); }
  void Disable() override { m_world.DisableBody(&m_body); }
  void Enable() override { m_world.EnableBody(&m_body); }
  void SetPosition(const OstVector_cl& position) override {
    m_world.SetBodyPosition(&m_body, position);
  }
  void SetRotation(const OstMatrix3x3_cl& rotation) override {
    m_world.SetBodyRotation(&m_body, rotation);
  }
  void Stop() override { m_world.StopBody(&m_body); }
  void DropGeom(PHGeom* geom) override { m_world.DropGeom(geom); }
  void ApplyForce(const OstVector_cl& point, const OstVector_cl& force) override {
    m_world.ApplyForce(&m_body, point, force);
  }

 private:
  PHSimWorld& m_world;
  PHRigidBody& m_body;
};

// The braking the collision manager applies to the bodies it meets: the
// world's damping and rolling friction, and its physics objects' freeze.
class PHSimWorld::Braking final : public PHBodyBraking {
 public:
  explicit Braking(PHSimWorld& world) : m_world(world) {}
  void ApplyBodyDamping(PHRigidBody* body, float linear, float angular) override {
    m_world.ApplyBodyDamping(body, linear, angular);
  }
  void ApplyRollingFriction(PHRigidBody* body, float factor) override {
    m_world.ApplyRollingFriction(body, 0.0f, factor);
  }
  float GetLinearSpeed(const PHRigidBody* body) const override {
    return m_world.GetBodyLinearVelocity(body).GetLength();
  }
  float GetAngularSpeed(const PHRigidBody* body) const override {
    return m_world.GetBodyAngularVelocity(body).GetLength();
  }
  void FreezeObject(PHRigidBody* body) override;

 private:
  PHSimWorld& m_world;
};
