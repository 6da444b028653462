// Objects in the simulation and their contacts: masses and shapes in ODE,
// the near callback's modes, yield and response rules, the contact events
// and the contact buffer's room.
#include <gtest/gtest.h>

#include <ode/ode.h>

#include <vector>

#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/world/PHSimWorld.h"

namespace {

// Puts small objects into a real simulation world, mostly steps it once, and reads back the ODE
// shapes, masses, velocities, contact counts and events. The helpers build a box body around a
// position, wrap it in an object and enter it enabled. Boxes are 2 wide by default, and the paired
// ones stand 1.5 apart, so they overlap by 0.5 from the start and a single step is enough for
// contacts. Tests that read events share one global list and must empty it first.
PHRigidBody* ContactBox(PHSimWorld& world, const OstVector_cl& position, float size = 2.0f,
                        const OstVector_cl& local = OstVector_cl()) {
  PHRigidBody* body = world.CreateRigidBody();
  PHGeomBox* box = world.CreateGeomBox();
  box->SetSize(size, size, size);
  box->SetMass(100.0f);
  box->SetLocalPosition(local);
  body->AddGeom(box);
  body->SetPosition(position);
  return body;
}

// Bodies have to be in the object before this call, since entry is where their simulation shapes
// and mass centres are settled.
PHPhysicsObject* ContactEnter(PHSimWorld& world, PHPhysicsObject* object) {
  object->RequestEnable();
  world.AddPhysicsObject(object);
  return object;
}

PHPhysicsObject* ContactBoxObject(PHSimWorld& world, const OstVector_cl& position) {
  PHPhysicsObject* object = world.CreatePhysicsObject();
  object->AddBody(ContactBox(world, position));
  return ContactEnter(world, object);
}

// No gravity: only contacts move the bodies.
struct ContactWeightless {
  ContactWeightless() { world.SetGravity(OstVector_cl(0, 0, 0)); }
  PHSimWorld world;
};

// Global because the callback is registered with a null user pointer. It outlives a test, so its
// users clear it before the part they check.
std::vector<PHContactEvent> g_contactEvents;
void RecordContact(void*, const PHContactEvent* event) {
  g_contactEvents.push_back(*event);
}

TEST(PHSimContacts, FrictionOfTwoSurfaces) {
  EXPECT_FLOAT_EQ(PHSimWorld::ContactFriction(300, 300), 300.0f);
  // A frictionless surface wins over the other one; an average would give 150 here.
  EXPECT_FLOAT_EQ(PHSimWorld::ContactFriction(300, 0), 0.0f);
  EXPECT_FLOAT_EQ(PHSimWorld::ContactFriction(0, 0), 0.0f);
}

// The body starts at x 10 with its box 4 further on, so the box spans 13 to 15. Entry moves the
// simulated body to the mass centre at 14 and the box's local position to 0, while the box itself
// stays in place.
TEST(PHSimContacts, AnOffCentreBodyEntersWithoutMoving) {
  PHSimWorld world;
  PHPhysicsObject* object = world.CreatePhysicsObject();
  PHRigidBody* body = ContactBox(world, OstVector_cl(10, 0, 0), 2.0f, OstVector_cl(4, 0, 0));
  object->AddBody(body);
  object->SetModelOffset(OstVector_cl(0, 0, 1));
  OstVector_cl lo, hi;
  body->GetGeom(0)->GetBounds(lo, hi);
  // Body position minus model offset is where the entity stands, here x 10 and z -1. Whatever
  // entry adds to the body position it must add to the offset too, or the entity would jump.
  const OstVector_cl entity = body->GetPosition() - object->GetModelOffset();
  ContactEnter(world, object);
  OstVector_cl lo2, hi2;
  body->GetGeom(0)->GetBounds(lo2, hi2);
  EXPECT_FLOAT_EQ(lo2.x, lo.x);
  EXPECT_FLOAT_EQ(hi2.x, hi.x);
  EXPECT_FLOAT_EQ(body->GetGeom(0)->GetLocalPosition().x, 0.0f);  // about the mass centre
  const OstVector_cl after = body->GetPosition() - object->GetModelOffset();
  EXPECT_FLOAT_EQ(after.x, entity.x);
  EXPECT_FLOAT_EQ(after.z, entity.z);
  EXPECT_FLOAT_EQ(world.GetBodyPosition(body).x, 14.0f);
}

TEST(PHSimContacts, ACylinderCollidesAsItsBoxWithACylindersMass) {
  PHSimWorld world;
  PHPhysicsObject* object = world.CreatePhysicsObject();
  PHRigidBody* body = world.CreateRigidBody();
  PHGeomCylinder* cylinder = world.CreateGeomCylinder();
  // Radius 1 and length 4, which gives a box 2 wide and 4 long on z.
  cylinder->SetSize(1.0f, 4.0f);
  cylinder->SetMass(100.0f);
  body->AddGeom(cylinder);
  object->AddBody(body);
  ContactEnter(world, object);
  dGeomID geom = cylinder->GetSimulationGeom();
  ASSERT_EQ(dGeomGetClass(geom), dBoxClass);
  dVector3 sides;
  dGeomBoxGetLengths(geom, sides);
  EXPECT_DOUBLE_EQ(sides[0], 2.0);
  EXPECT_DOUBLE_EQ(sides[2], 4.0);
  dMass mass;
  dBodyGetMass(body->GetSimulationBody(), &mass);
  EXPECT_NEAR(mass.mass, 1.0, 1e-6);  // a hundredth of the description's
  dMass solid;
  // Direction 3 is the z axis, matching the box's long side. For mass 1 the cylinder's I[0] is (3
  // + 16) / 12, about 1.583, where a 2 by 2 by 4 box has 20 / 12, about 1.667, so the tolerance
  // separates them.
  dMassSetCylinderTotal(&solid, 1.0, 3, 1.0, 4.0);
  EXPECT_NEAR(mass.I[0], solid.I[0], 1e-6);  // a cylinder's inertia, not a box's
}

// ContactEnter requests enabling as for the other objects; the static flag set before it wins.
TEST(PHSimContacts, AStaticObjectEntersFrozen) {
  PHSimWorld world;
  PHPhysicsObject* object = world.CreatePhysicsObject();
  object->AddBody(ContactBox(world, OstVector_cl()));
  object->SetStatic(true);
  ContactEnter(world, object);
  EXPECT_TRUE(object->IsResting());
  EXPECT_TRUE(object->IsInFrozenState());
}

// The two boxes overlap by 0.5 inside one object, so the mode alone decides whether they make
// contacts.
TEST(PHSimContacts, TheBodiesOfOneObjectCollideUnlessTheModeForbidsIt) {
  const struct {
    int mode;
    bool contacts;
  } cases[] = {{PHCollision::kAll, true}, {PHCollision::kNoInternalBodies, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ContactWeightless w;
    PHPhysicsObject* object = w.world.CreatePhysicsObject();
    object->AddBody(ContactBox(w.world, OstVector_cl(0, 0, 0)));
    object->AddBody(ContactBox(w.world, OstVector_cl(1.5f, 0, 0)));
    object->SetCollisionMode(c.mode);
    ContactEnter(w.world, object);
    // Holds in both cases: an object of two bodies gets a space of its own, whatever its mode.
    EXPECT_NE(object->GetSpace(), w.world.GetSimulationSpace());
    w.world.Step();
    EXPECT_EQ(w.world.GetBodyContactCount() > 0, c.contacts);
  }
}

TEST(PHSimContacts, AYieldingObjectTakesTheContactAlone) {
  ContactWeightless w;
  PHPhysicsObject* yielding = ContactBoxObject(w.world, OstVector_cl(0, 0, 0));
  PHPhysicsObject* firm = ContactBoxObject(w.world, OstVector_cl(1.5f, 0, 0));
  yielding->SetYieldMode(1);
  w.world.Step();
  // Without this check the firm box's zero velocity would prove nothing, as boxes that missed each
  // other would not move either.
  ASSERT_GT(w.world.GetBodyContactCount(), 0);
  // The firm box lies on the +x side, so the push on the yielding one goes towards -x.
  EXPECT_LT(yielding->GetBody(0)->GetLinearVelocity().x, 0.0f);
  EXPECT_FLOAT_EQ(firm->GetBody(0)->GetLinearVelocity().x, 0.0f);
}

TEST(PHSimContacts, NoResponseReportsEventsAndMakesNoJoints) {
  ContactWeightless w;
  g_contactEvents.clear();
  w.world.SetContactCallback(RecordContact, nullptr);
  PHPhysicsObject* ghost = ContactBoxObject(w.world, OstVector_cl(0, 0, 0));
  PHPhysicsObject* other = ContactBoxObject(w.world, OstVector_cl(1.5f, 0, 0));
  // Set on one of the two objects, which is enough to keep the pair from making joints.
  ghost->SetCollisionMode(PHCollision::kNoResponse);
  w.world.Step();
  EXPECT_EQ(w.world.GetBodyContactCount(), 0);
  ASSERT_EQ(g_contactEvents.size(), 2u);  // one per side
  EXPECT_EQ(g_contactEvents[0].kind, PHContactEvent::kBegin);
  EXPECT_EQ(g_contactEvents[0].physicsObject, ghost);
  EXPECT_EQ(g_contactEvents[0].otherPhysicsObject, other);
  // With no joints and no gravity the boxes have not moved, so they still overlap in the second
  // step.
  w.world.Step();
  EXPECT_EQ(g_contactEvents.size(), 2u);  // still touching: nothing new
}

TEST(PHSimContacts, RemovingAnObjectEndsItsContacts) {
  ContactWeightless w;
  PHPhysicsObject* first = ContactBoxObject(w.world, OstVector_cl(0, 0, 0));
  PHPhysicsObject* second = ContactBoxObject(w.world, OstVector_cl(1.5f, 0, 0));
  // With no response the step records the contact but does not push the boxes apart.
  first->SetCollisionMode(PHCollision::kNoResponse);
  second->SetCollisionMode(PHCollision::kNoResponse);
  w.world.Step();
  // The callback is set after the step, so the begin events go unrecorded and the list holds just
  // what the removal sends.
  g_contactEvents.clear();
  w.world.SetContactCallback(RecordContact, nullptr);
  w.world.RemovePhysicsObject(first);
  // The removed object's side alone gets an end event. The partner's records, current and
  // previous, are dropped without one, so no later step can report an object that has left.
  ASSERT_EQ(g_contactEvents.size(), 1u);
  EXPECT_EQ(g_contactEvents[0].kind, PHContactEvent::kEnd);
  EXPECT_EQ(g_contactEvents[0].physicsObject, first);
  EXPECT_EQ(g_contactEvents[0].otherPhysicsObject, second);
  EXPECT_EQ(second->GetContactCount(), 0u);
  EXPECT_EQ(second->GetPreviousContactCount(), 0u);
  // Removal hands the object back to the caller, who must delete it.
  delete first;
}

TEST(PHSimContacts, ContactsBeyondTheBuffersRoomAreCountedNotWritten) {
  // 150 boxes on the plane make 600 contacts a sub-step.
  PHSimWorld world;
  world.CreatePlane(OstVector_cl(0, 0, 1), 0);
  // Fifteen columns by ten rows, 3 apart, leave gaps of 1 between boxes 2 wide, so they touch
  // nothing but the plane. A centre at 0.99 puts the base 0.01 below it, and four corners a box
  // make 150 * 4 = 600 contacts.
  for (int i = 0; i < 150; ++i)
    ContactBoxObject(
        world, OstVector_cl(static_cast<float>(i % 15) * 3, static_cast<float>(i / 15) * 3, 0.99f));
  world.Step();
  // The figure starts again at each body's swept test before a sub-step:
  // after the step it holds the second sub-step's contacts.
  EXPECT_EQ(world.GetBodyContactCount(), 600);
  // Unlike the contact count, the dropped figure adds up over both sub-steps, each losing what
  // exceeds kContactRecords.
  EXPECT_EQ(world.GetDroppedContacts(), 2 * (600 - PHSimWorld::kContactRecords));
  EXPECT_EQ(world.GetLastSolverIterations(), 2);
}

}  // namespace
