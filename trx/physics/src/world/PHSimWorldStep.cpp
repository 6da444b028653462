// The simulation world's step: status changes, two half sub-steps with
// their contact feedback and solver iterations, the rest and speed rules,
// the contact reports and the deletion queue.
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "ostra71/system/OstProfiling.h"
#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/debug/PHDebugDraw.h"
#include "physics/world/PHSimWorld.h"
#include "world/PHSimWorldParts.h"

#include <cmath>

namespace {

// The profiling elements the step times (registered by InitPhysics).
constexpr int kWorldProfileStep = 3901;
constexpr int kWorldProfileStatusChange = 3902;
constexpr int kWorldProfileStepCollisionObjects = 3903;
constexpr int kWorldProfileCollide1 = 3904;
constexpr int kWorldProfileCollide2 = 3905;
constexpr int kWorldProfileOde1 = 3906;
constexpr int kWorldProfileOde2 = 3907;
constexpr int kWorldProfileObjects = 3908;

float VectorLength(const OstVector_cl& v) {
  return std::sqrt(v.Dot(v));
}

}  // namespace

int PHSimWorld::SolverIterationsFor(int contacts) {
  if (contacts < 30) return 20;
  if (contacts < 50) return 15;
  if (contacts < 100) return 10;
  if (contacts < 150) return 5;
  return 2;
}

void PHSimWorld::ClearContacts() {
  dJointGroupEmpty(m_contactGroup);
}

void PHSimWorld::Step() {
  OstProfilingScope step(kWorldProfileStep);
  m_bodyContacts = m_objectContacts = m_subStepContacts = 0;
  m_awakeBodies = m_awakeCollisionObjects = 0;
  m_droppedContacts = 0;
  // ODE's quick step reorders its constraints by its own random numbers:
  // seeded afresh each step, the same scene steps the same way.
  dRandSetSeed(0);
  ExecuteStatusChanges();
  // Pass 1: the collision objects the game moves take their step, their
  // bodies stand at their boxes, the rigid bodies meet the meshes, the
  // first sub-step runs, the moved collision objects meet the physics
  // objects, and the grid follows the awake objects.
  {
    OstProfilingScope objects(kWorldProfileStepCollisionObjects);
    StepCollisionObjects();
  }
  SyncCollisionObjectBodies();
  {
    OstProfilingScope collide(kWorldProfileCollide1);
    CollidePhysicsObjects();
  }
  {
    OstProfilingScope ode(kWorldProfileOde1);
    SimulationSubStep();
  }
  CollideCollisionObjects(true);
  UpdateAwakeObjectsGrid();
  // Pass 2: the second sub-step; then the moved collision objects meet
  // their partners and the world's meshes.
  m_subStepContacts = 0;
  {
    OstProfilingScope collide(kWorldProfileCollide2);
    CollidePhysicsObjects();
  }
  {
    OstProfilingScope ode(kWorldProfileOde2);
    SimulationSubStep();
  }
  // A static object takes part only within two updates of its move.
  for (size_t i = 0; i < m_awakeCollisionObjectList.size(); ++i) {
    PHCollisionObject* object = m_awakeCollisionObjectList[i];
    if (!object->WasMoved() || (object->IsStatic() && object->GetMovedCountdown() <= 0) ||
        (object->GetCollisionMode() & PHCollision::kNoExternalBodies))
      continue;
    UpdateCollisionObjectGrid(object, true);
  }
  CollideCollisionObjects(false);
  UpdateAwakeObjectsGrid();
  OstProfilingScope objects(kWorldProfileObjects);
  for (size_t i = 0; i < m_objects.size(); ++i) ApplyRestRules(m_objects[i]);
  if (m_droppedContacts > 0 && s_debug.m_boolValue)
    BLGetConsole()->PrintLog("?PHWorld: %d contacts dropped in one step (more than %d a sub-step)",
                             m_droppedContacts, kContactRecords);
  DestroyQueued();
}

void PHSimWorld::UpdateAwakeObjectsGrid() {
  // The contacts of each awake object are reported and its candidates
  // found anew; a resting object keeps its records until it wakes.
  for (size_t i = 0; i < m_objects.size(); ++i) {
    PHPhysicsObject* object = m_objects[i];
    if (object->IsEnabled() && object->IsAwake()) UpdateObjectGrid(object, true);
  }
}

void PHSimWorld::ExecuteStatusChanges() {
  OstProfilingScope scope(kWorldProfileStatusChange);
  m_subStepsAtStart = m_subSteps;
  for (PHPhysicsObject* object : m_objects) {
    const bool pending = object->HasPendingStatusChange();
    for (int i = 0; i < object->GetBodyCount(); ++i) {
      PHRigidBody* body = object->GetBody(i);
      if (pending) {
        object->ResetQuietCount();
        object->ResetSlowCount();
        if (!object->IsEnabled()) body->Disable();
      }
      float q[4];
      GetBodyQuaternion(body, q);
      body->SetPreviousOrientation(q);
      body->ClearChangedFlags();
    }
    object->ClearPendingStatusChange();
  }
}

void PHSimWorld::SimulationSubStep() {
  m_contactRecords = 0;
  dSpaceCollide(m_space, this, &PHSimWorld::NearCallback);
  for (size_t i = 0; i < m_objects.size(); ++i) {
    PHPhysicsObject* object = m_objects[i];
    if (object->GetBodyCount() > 1 && !object->IsResting() && object->GetSpace() != nullptr)
      dSpaceCollide(object->GetSpace(), this, &PHSimWorld::NearCallback);
  }
  PHSimWorldBuffers& buffers = *m_buffers;
  for (PHPhysicsObject* object : m_objects) {
    for (int b = 0; b < object->GetBodyCount(); ++b) {
      PHRigidBody* body = object->GetBody(b);
      for (int g = 0; g < body->GetGeomCount(); ++g) {
        PHGeom* geom = body->GetGeom(g);
        if (m_feedbackEnabled && m_feedbackCount < kFeedbackSlots &&
            geom->GetContactJoint() != nullptr) {
          dJointSetFeedback(geom->GetContactJoint(), &buffers.feedback[m_feedbackCount]);
          buffers.feedbackGeoms[m_feedbackCount++] = geom;
        } else {
          geom->ResetDeepestContact();
        }
      }
    }
  }
  m_lastIterations = SolverIterationsFor(m_subStepContacts);
  m_reducedIterations = m_lastIterations < 20;
  dWorldSetQuickStepNumIterations(m_world, m_lastIterations);
  dWorldQuickStep(m_world, 0.5 * static_cast<double>(m_stepSeconds));
  for (int i = 0; i < m_feedbackCount; ++i) {
    PHGeom* geom = buffers.feedbackGeoms[i];
    const dJointFeedback& feedback = buffers.feedback[i];
    // The joint's data is the geometry attached as its first body.
    const bool first = dJointGetData(geom->GetContactJoint()) == geom;
    const OstVector_cl force = PHFromSimulationVector(first ? feedback.f1 : feedback.f2);
    PHPhysicsObject* object = geom->GetBody() ? geom->GetBody()->GetOwner() : nullptr;
    if (object != nullptr && object->GetContactForceHandler() != nullptr)
      object->GetContactForceHandler()(object->GetContactForceUser(), geom,
                                       geom->GetDeepestContact(), force);
    geom->ResetDeepestContact();
  }
  m_feedbackCount = 0;
  dJointGroupEmpty(m_contactGroup);
  ++m_subSteps;
}

void PHSimWorld::ApplyRestRules(PHPhysicsObject* object) {
  object->SetRestingSteps(object->IsResting() ? object->GetRestingSteps() + 1 : 0);
  if (!object->IsEnabled()) return;
  const int numBodies = object->GetBodyCount();
  int quiet = 0;
  bool allSlow = true;
  for (int i = 0; i < numBodies; ++i) {
    PHRigidBody* body = object->GetBody(i);
    dBodyID b = body->GetSimulationBody();
    if (b == nullptr || !dBodyIsEnabled(b)) continue;
    ReadBackBody(body);
    body->ClearChangedFlags();
    const float moved = VectorLength(body->GetPosition() - body->GetPreviousPosition());
    if (body->GetPosition().z < m_worldMin.z - 10000.0f) {
      // Fell out of the world.
      object->Disable(true);
      object->SetEntity(nullptr);
    }
    OstVector_cl velocity = PHFromSimulationVector(dBodyGetLinearVel(b));
    OstVector_cl spinVector = PHFromSimulationVector(dBodyGetAngularVel(b));
    float speed = VectorLength(velocity);
    const float spin = VectorLength(spinVector);
    if (speed > 900.0f) {
      velocity = velocity * (900.0f / speed);
      dBodySetLinearVel(b, velocity.x, velocity.y, velocity.z);
      speed = 900.0f;
    }
    if (numBodies > 1) {
      if (speed < 8.0f && spin < 1.0f) ++quiet;
    } else if (speed < 3.0f && spin < 0.2f) {
      ++quiet;
    } else {
      object->ResetQuietCount();
    }
    if (!(speed < 30.0f && spin < 1.5f && moved < 0.1f)) {
      allSlow = false;
      object->ResetSlowCount();
    }
    if (spin > 10.0f) {
      spinVector = spinVector * (10.0f / spin);
      dBodySetAngularVel(b, spinVector.x, spinVector.y, spinVector.z);
    }
  }
  object->UpdateReferencePosition();
  bool counted = true;
  if (quiet > numBodies / 2)
    object->CountQuietStep();
  else if (allSlow || object->IsInFrozenState())
    object->CountSlowStep();
  else
    counted = false;
  if (counted) {
    if (object->ShouldRest()) {
      for (int i = 0; i < numBodies; ++i) {
        PHRigidBody* body = object->GetBody(i);
        const OstVector_cl force = GetBodyForce(body);
        if (force.x + force.y + force.z == 0.0f) body->Disable();
        // The next swept test starts from where the body came to rest.
        float q[4];
        GetBodyQuaternion(body, q);
        body->SetStartPosition(GetBodyPosition(body));
        body->SetStartOrientation(q);
      }
      object->Freeze(false);
    }
    object->ClearFrozenState();
  }
  PHRigidBody* first = object->GetBody(0);
  if (first != nullptr && !IsBodyDisabled(first)) {
    ++m_awakeBodies;
    if (m_debug) DrawPhysicsObject(*object, 255, 0, 0, 2.0f);
  }
}
