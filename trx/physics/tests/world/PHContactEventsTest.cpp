// Candidate records of the world's objects and the begin and end events
// derived from them.
#include <gtest/gtest.h>

#include <vector>

#include "physics/PHCollisionObject.h"
#include "physics/PHPhysicsObject.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/world/PHSimWorld.h"

namespace {

// Drives the contact bookkeeping by hand, without stepping the simulation. A test links or
// registers pairs to fill the objects' current contact lists, then reports one object, which
// compares that list with the one from its previous report and sends begin and end events to the
// callback. The callback copies them into a list the test reads. Since a report covers one object,
// the other side of a pair is heard from just when it is static or is reported itself.
struct Events {
  std::vector<PHContactEvent> list;
  // A static function, as the callback is a plain function pointer; user is the Events address
  // given at registration. The event is stored by value, so the list does not depend on how long
  // the pointer stays valid.
  static void Record(void* user, const PHContactEvent* event) {
    static_cast<Events*>(user)->list.push_back(*event);
  }
};

// The world's callback keeps the address of the events member, so this object must not be copied
// or moved once built.
struct EventWorld {
  PHSimWorld world;
  Events events;
  EventWorld() { world.SetContactCallback(Events::Record, &events); }
  // The object has no bodies: these tests work on contact records, which need none.
  PHPhysicsObject* Physics() {
    PHPhysicsObject* object = world.CreatePhysicsObject();
    world.AddPhysicsObject(object);
    return object;
  }
  PHCollisionObject* Collision(bool isStatic) {
    auto* object = new PHCollisionObject();
    object->SetStatic(isStatic);
    object->SetBoxSize(1.0f, 1.0f, 1.0f);
    world.AddCollisionObject(object);
    return object;
  }
  // One test of an object: its contacts reported, the current list emptied.
  void Report(PHCollisionObject* collision, PHPhysicsObject* physics) {
    // Exactly one of the two arguments is set. Reporting must come before ClearContacts, which
    // empties the list being compared; the next report then sees just what was touched since. The
    // cast gives both arms of the conditional the common base type.
    world.ReportContactChanges(collision, physics);
    (collision ? static_cast<PHObject*>(collision) : physics)->ClearContacts();
  }
};

// Four reports of a, with the link renewed before the first two, leave 1, 1, 2 and 2 events in the
// list: begin, nothing new, end, nothing new.
TEST(PHContactEvents, AContactTouchedOverTwoTestsBeginsOnceAndEndsInTheFirstTestWithout) {
  EventWorld w;
  PHPhysicsObject* a = w.Physics();
  PHPhysicsObject* b = w.Physics();
  w.world.LinkPhysicsObjects(a, b);
  w.Report(nullptr, a);
  w.world.LinkPhysicsObjects(a, b);
  w.Report(nullptr, a);
  ASSERT_EQ(w.events.list.size(), 1u);
  EXPECT_EQ(w.events.list[0].kind, PHContactEvent::kBegin);
  EXPECT_EQ(w.events.list[0].physicsObject, a);
  EXPECT_EQ(w.events.list[0].otherPhysicsObject, b);
  w.Report(nullptr, a);
  ASSERT_EQ(w.events.list.size(), 2u);
  EXPECT_EQ(w.events.list[1].kind, PHContactEvent::kEnd);
  EXPECT_EQ(w.events.list[1].otherPhysicsObject, b);
  w.Report(nullptr, a);
  EXPECT_EQ(w.events.list.size(), 2u);
}

// The body's report speaks for both sides, because the static partner has no records to report
// from. One change therefore makes two events, with self and other swapped in the second.
TEST(PHContactEvents, AStaticCollisionObjectHearsTheMirroredEvent) {
  EventWorld w;
  PHPhysicsObject* body = w.Physics();
  PHCollisionObject* ground = w.Collision(true);
  w.world.RegisterObjectContact(body, ground);
  EXPECT_EQ(ground->GetContactCount(), 0u);          // a static object keeps no records
  ASSERT_TRUE(body->TouchContact(nullptr, ground));  // the narrow test found contact
  w.Report(nullptr, body);
  ASSERT_EQ(w.events.list.size(), 2u);
  // The references into the list hold until the next Report, whose push_back may move its
  // elements.
  const PHContactEvent& own = w.events.list[0];
  EXPECT_EQ(own.kind, PHContactEvent::kBegin);
  EXPECT_EQ(own.physicsObject, body);
  EXPECT_EQ(own.collisionObject, nullptr);
  EXPECT_EQ(own.otherCollisionObject, ground);
  const PHContactEvent& mirrored = w.events.list[1];
  EXPECT_EQ(mirrored.kind, PHContactEvent::kBegin);
  EXPECT_EQ(mirrored.collisionObject, ground);
  EXPECT_EQ(mirrored.physicsObject, nullptr);
  EXPECT_EQ(mirrored.otherPhysicsObject, body);
  // Nothing was touched since the last report, so the contact ends for both sides: 2 + 2 events.
  w.Report(nullptr, body);
  ASSERT_EQ(w.events.list.size(), 4u);
  EXPECT_EQ(w.events.list[2].kind, PHContactEvent::kEnd);
  EXPECT_EQ(w.events.list[3].kind, PHContactEvent::kEnd);
  EXPECT_EQ(w.events.list[3].collisionObject, ground);
}

TEST(PHContactEvents, AStaticMeshMovedLatelyWakesTheObjectUnlessItGivesNoResponse) {
  EventWorld w;
  PHPhysicsObject* body = w.Physics();
  PHCollisionObject* lift = w.Collision(true);
  PHTriMesh* mesh = w.world.CreateTriMesh("lift", 0, false, nullptr);
  w.world.SetObjectTriMesh(lift, mesh);
  w.world.RegisterObjectContact(body, lift);
  EXPECT_FALSE(body->GetPendingWake());  // not moved
  ASSERT_EQ(body->GetContactCount(), 1u);
  EXPECT_EQ(body->GetContacts()[0].data, mesh);
  // A countdown above zero marks the object as lately moved. The mode then decides: kNoResponse
  // suppresses the wake, kAll lets it through.
  lift->SetMovedCountdown(2);
  lift->SetCollisionMode(PHCollision::kNoResponse);
  w.world.RegisterObjectContact(body, lift);
  EXPECT_FALSE(body->GetPendingWake());
  lift->SetCollisionMode(PHCollision::kAll);
  w.world.RegisterObjectContact(body, lift);
  EXPECT_TRUE(body->GetPendingWake());
  // The pair was registered three times with no clearing in between, and the later calls reused
  // the first record.
  EXPECT_EQ(body->GetContactCount(), 1u);  // one record per partner
  w.world.ReleaseTriMesh(mesh);
}

TEST(PHContactEvents, CollisionObjectBoxesTouchAtTheirFullSizesOnlyWithTheBoxContactFlag) {
  struct Case {
    float distance;
    bool flag;
    bool touched;
  };
  // Both boxes have size 1, and full sizes add up to a reach of 2: 1.5 touches and 2.5 does not.
  // Half sizes would reach just 1, so the first case tells the two rules apart.
  const Case cases[] = {{1.5f, true, true}, {2.5f, true, false}, {1.5f, false, false}};
  for (const Case& c : cases) {
    EventWorld w;
    PHCollisionObject* a = w.Collision(false);
    PHCollisionObject* b = w.Collision(false);
    b->SetPosition(OstVector_cl(c.distance, 0.0f, 0.0f));
    a->SetBoxContact(c.flag);
    w.world.RegisterCollisionObjectPair(a, b);
    ASSERT_EQ(a->GetContactCount(), 1u);  // a candidate either way
    ASSERT_EQ(b->GetContactCount(), 1u);
    EXPECT_EQ(a->GetContacts()[0].touched, c.touched) << c.distance << " " << c.flag;
    EXPECT_EQ(b->GetContacts()[0].touched, c.touched);
    w.Report(a, nullptr);
    // One event, not two: b is not static and would report its own side.
    EXPECT_EQ(w.events.list.size(), c.touched ? 1u : 0u);
  }
}

TEST(PHContactEvents, AStaticPartnerOfABoxPairTouchesNoRecordOfAnother) {
  EventWorld w;
  PHCollisionObject* mover = w.Collision(false);
  PHCollisionObject* other = w.Collision(false);
  PHCollisionObject* wall = w.Collision(true);
  // At distance 100 against a reach of 2, this pair stays an untouched candidate.
  other->SetPosition(OstVector_cl(100.0f, 0.0f, 0.0f));
  mover->SetBoxContact(true);
  w.world.RegisterCollisionObjectPair(other, mover);  // far apart: untouched
  w.world.RegisterCollisionObjectPair(mover, wall);   // overlapping
  ASSERT_EQ(mover->GetContactCount(), 2u);
  // The wall has no record to mark, so the touch must land on the mover's record for the wall, the
  // second, and leave the first as it was.
  EXPECT_FALSE(mover->GetContacts()[0].touched);
  EXPECT_TRUE(mover->GetContacts()[1].touched);
  EXPECT_FALSE(other->GetContacts()[0].touched);
  EXPECT_EQ(wall->GetContactCount(), 0u);
}

}  // namespace
