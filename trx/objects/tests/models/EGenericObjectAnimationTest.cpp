/*
 * Checks how an object picks, starts, carries over, holds back and drops its skeletal animation.
 * The tests ask for an animation by name through SetAnimation or PlayDefaultAnimation, move time
 * on with Advance on the entity's skeletal component, and compare the object's view (current
 * animation, time) with the component's (flags, sequence, speed). Time is given in exact steps,
 * which lets the results be worked out by hand. The detail level is a process-wide console
 * variable, so the fixture puts it back around each test.
 */
#include "ModelFixture.h"

#include "baselib/console/BLConsoleVar.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "world/prototypes/EAnimationInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The application's detail level, which the objects look up by name.
BLConsoleVar g_testDetailLevel("tx_detaillevel", 2, 0, nullptr);

namespace models_test {
namespace {

class Animations : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // Set after the base class is ready, so that a test starts at level 2 whatever ran before it.
    // Below 2, trees lose their default animation in a running game.
    g_testDetailLevel.SetRawInt(2);
  }
  void TearDown() override {
    // The variable outlives the fixture, so a lowered level would otherwise leak into whatever
    // runs next in the same program.
    g_testDetailLevel.SetRawInt(2);
    ModelTest::TearDown();
  }

  // A walking person: person.o3o with walk (1 s), idle (2 s) and default,
  // and "walk2", a second gait on walk's sequence.
  TestObject& MakeWalker(ActorType type = ACTOR_PERSON) {
    EPrototype& prototype = MakePrototype(kPerson, 1, "Persons");
    // The copy keeps walk's sequence links, so a time within walk is just as valid within walk2.
    // If the prototype had no walk, at() would throw here and the test would fail before using the
    // object.
    auto walk2 = std::make_unique<EAnimationInfo>(*prototype.animations.at("walk"));
    // Current() reads the name in the info and not the map key, so a copy still named "walk" could
    // not be told from the original.
    walk2->name = "walk2";
    prototype.animations.emplace("walk2", std::move(walk2));
    TestObject& object = MakeObject(prototype, type);
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function that returns a reference.
    EXPECT_TRUE(object.SetModel(nullptr));
    return object;
  }
  // Goes through the entity without a null check, so SetModel must have made one first.
  static OstAnimation_cl* Skeletal(const TestObject& object) {
    return object.GetEntity()->GetAnimComponent(OST_ANIM_SKELETAL);
  }
  // Gives the name of the resolved info, with "none" standing for a null current animation, so
  // that a failed comparison prints readable names.
  static std::string Current(const TestObject& object) {
    EAnimationInfo* info = object.GetCurrentAnimation();
    return info ? info->Resolve()->name.GetText() : "none";
  }
};

TEST_F(Animations, GaitToGaitKeepsThePhase) {
  TestObject& walker = MakeWalker();
  walker.SetAnimation(BLString("walk"), false, false);
  ASSERT_EQ(Current(walker), "walk");
  Skeletal(walker)->Advance(0.4f);
  ASSERT_FLOAT_EQ(walker.GetAnimationTime(), 0.4f);

  // Walk lasts 1 s and stands at 0.4 s. Walk2 must go on from 0.4 s; a restart at 0 would make the
  // legs jump.
  walker.SetAnimation(BLString("walk2"), false, false);
  EXPECT_EQ(Current(walker), "walk2");
  EXPECT_FLOAT_EQ(walker.GetAnimationTime(), 0.4f);
  // Carried on a plain loop, not a one-shot start.
  EXPECT_EQ(Skeletal(walker)->GetFlags(), OST_ANIM_LOOP);
}

TEST_F(Animations, IdleToWalkStartsAtTheRememberedGaitTimeOrZero) {
  TestObject& walker = MakeWalker();
  walker.SetAnimation(BLString("idle"), false, false);
  // -1 means that no gait time has been remembered yet, which is why the walk that follows starts
  // at 0.
  EXPECT_FLOAT_EQ(walker.GetRememberedAnimationTime(), -1.0f);
  walker.SetAnimation(BLString("walk"), false, false);
  EXPECT_FLOAT_EQ(walker.GetAnimationTime(), 0.0f);

  Skeletal(walker)->Advance(0.3f);
  // Leaving the gait remembers its 0.3 s, while idle itself starts at 0.
  walker.SetAnimation(BLString("idle"), false, false);
  EXPECT_FLOAT_EQ(walker.GetAnimationTime(), 0.0f);
  // Idle's own 1.5 s must not overwrite the remembered gait time: the walk below resumes at 0.3 s.
  Skeletal(walker)->Advance(1.5f);
  walker.SetAnimation(BLString("walk"), false, false);
  EXPECT_FLOAT_EQ(walker.GetAnimationTime(), 0.3f);
}

TEST_F(Animations, StartUsesSpeedBlendTimeAndOneShotFlag) {
  TestObject& walker = MakeWalker();
  // The speed is stored in the prototype before the start, because the start hands it to the
  // component.
  walker.GetPrototypeForWrite()->SetAnimationSpeed("idle", 2.0f);
  walker.SetAnimation(BLString("idle"), true, true);
  OstAnimation_cl* skeletal = Skeletal(walker);
  EXPECT_EQ(skeletal->GetFlags(), OST_ANIM_LOOP + OST_ANIM_ONESHOT);
  EXPECT_FLOAT_EQ(skeletal->GetSpeed(), 2.0f);
  EXPECT_FLOAT_EQ(skeletal->GetBlendInTime(), 0.25f);
  // The same animation again is left playing where it is.
  skeletal->Advance(0.5f);
  // At speed 2.0 the step of 0.5 s moves the animation by 1.0 s. A restart by this repeated
  // request would give 0 instead.
  walker.SetAnimation(BLString("idle"), true, false);
  EXPECT_FLOAT_EQ(walker.GetAnimationTime(), 1.0f);
}

TEST_F(Animations, UnknownAndNoneLeaveNoAnimation) {
  TestObject& walker = MakeWalker();
  walker.SetAnimation(BLString("walk"), false, false);
  // The name is matched without regard to case: "NONE" clears the animation just as "none" does in
  // other tests. A sequence id of -1 is the component's sign that nothing is set.
  walker.SetAnimation(BLString("NONE"), false, false);
  EXPECT_EQ(walker.GetCurrentAnimation(), nullptr);
  EXPECT_EQ(Skeletal(walker)->GetSequenceId(), -1);
  walker.SetAnimation(BLString("dance"), false, false);
  EXPECT_EQ(walker.GetCurrentAnimation(), nullptr);
  // An unknown name is dropped silently. The lines are not cleared within this test, so the
  // earlier steps must have been silent too.
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(Animations, IsAnimationFinishedOnLoopNeverAndWithoutAnimationAlways) {
  TestObject& walker = MakeWalker();
  walker.SetAnimation(BLString("none"), false, false);
  EXPECT_TRUE(walker.IsAnimationFinished());
  walker.SetAnimation(BLString("walk"), false, false);
  // 50 steps of 0.7 s make 35 s, many rounds of the 1 s walk. As 0.7 does not divide the length,
  // the checks fall at different phases and not just at the loop point.
  for (int i = 0; i < 50; ++i) {
    Skeletal(walker)->Advance(0.7f);
    EXPECT_FALSE(walker.IsAnimationFinished());
  }
  // A sequence played once finishes at its end.
  walker.GetPrototypeForWrite()->SetAnimationMode("idle", 0);
  walker.SetAnimation(BLString("idle"), false, false);
  EXPECT_FALSE(walker.IsAnimationFinished());
  // Idle lasts 2 s, so 2.5 s goes past its end; with mode 0 there is no loop to carry it on.
  Skeletal(walker)->Advance(2.5f);
  EXPECT_TRUE(walker.IsAnimationFinished());
}

TEST_F(Animations, SinglePlayFromATimeOnALoopPlaysOnce) {
  TestObject& walker = MakeWalker();
  walker.SetAnimation(BLString("idle"), false, false);
  // Single play swaps the loop flag for the forced one instead of adding to it. From 1.5 s only
  // 0.5 s of the 2 s idle remains, so the step of 0.6 s finishes it.
  walker.SetAnimationTime(1.5f, true);
  OstAnimation_cl* skeletal = Skeletal(walker);
  EXPECT_EQ(skeletal->GetFlags(), OST_ANIM_FORCESINGLE);
  EXPECT_FLOAT_EQ(walker.GetAnimationTime(), 1.5f);
  skeletal->Advance(0.6f);
  EXPECT_TRUE(skeletal->IsFinished());
  // Without single play the loop mode's flag is used again.
  walker.SetAnimationTime(0.5f, false);
  EXPECT_EQ(skeletal->GetFlags(), OST_ANIM_LOOP);
  // From 0.5 s this runs through the 2 s sequence more than twice, and a loop still does not count
  // as finished.
  skeletal->Advance(5.0f);
  EXPECT_FALSE(skeletal->IsFinished());
}

TEST_F(Animations, QueriesAnswerZeroWithoutAnimation) {
  TestObject& walker = MakeWalker();
  walker.SetAnimation(BLString("none"), false, false);
  EXPECT_EQ(walker.GetAnimationTime(), 0.0f);
  EXPECT_EQ(walker.GetAnimationLength(), 0.0f);
  EXPECT_EQ(walker.GetAnimationPhaseCount(), 0);
  EXPECT_FALSE(walker.StopAnimation());
  EXPECT_FALSE(walker.ContinueAnimation());
  // Setting a time with nothing playing must not start an animation.
  walker.SetAnimationTime(1.0f, true);
  EXPECT_EQ(walker.GetCurrentAnimation(), nullptr);

  walker.SetAnimation(BLString("idle"), false, false);
  EXPECT_FLOAT_EQ(walker.GetAnimationLength(), 2.0f);
  EXPECT_GT(walker.GetAnimationPhaseCount(), 0);
  EXPECT_TRUE(walker.StopAnimation());
  // Stop reports whether it changed anything: the second call finds the animation already stopped
  // and returns false. Continue then succeeds because there is a stopped animation to resume.
  EXPECT_FALSE(walker.StopAnimation());
  EXPECT_TRUE(walker.ContinueAnimation());
  EXPECT_TRUE(walker.HasAnimation("IDLE"));
  EXPECT_FALSE(walker.HasAnimation("dance"));
}

TEST_F(Animations, DefaultAnimationPlaysThePendingOneFirst) {
  TestObject& walker = MakeWalker();
  walker.GetPrototypeForWrite()->SetDefaultAnimation("idle");
  walker.SetPendingAnimation("walk");
  walker.PlayDefaultAnimation();
  EXPECT_EQ(Current(walker), "walk");
  // The pending name is used up by the first call, so the second falls back to the prototype's
  // default.
  walker.PlayDefaultAnimation();
  EXPECT_EQ(Current(walker), "idle");
}

TEST_F(Animations, TreesStandStillInAGameBelowDetailTwo) {
  EPrototype& prototype = MakePrototype(kPerson, 0, "Trees");
  prototype.SetDefaultAnimation("idle");
  TestObject& tree = MakeObject(prototype);
  ASSERT_TRUE(tree.SetModel(nullptr));
  // Setting the model has already started the default animation; no other call was made.
  EXPECT_EQ(Current(tree), "idle");

  game.gameRunning = true;
  g_testDetailLevel.SetRawInt(1);
  // Below detail 2 the call does more than refuse to start: it also takes away the idle that was
  // playing.
  tree.PlayDefaultAnimation();
  EXPECT_EQ(tree.GetCurrentAnimation(), nullptr);
  g_testDetailLevel.SetRawInt(2);
  tree.PlayDefaultAnimation();
  EXPECT_EQ(Current(tree), "idle");
  // In the editor (no game) trees move at any detail.
  game.gameRunning = false;
  g_testDetailLevel.SetRawInt(0);
  // Cleared first, so that the idle found below must come from PlayDefaultAnimation and is not
  // left over from before.
  tree.SetAnimation(BLString("none"), false, false);
  tree.PlayDefaultAnimation();
  EXPECT_EQ(Current(tree), "idle");
}

TEST_F(Animations, ChildEntitiesTakeTheParentsAnimationAndStopWhenDisabled) {
  EPrototype& childPrototype = MakePrototype(kPerson, 0, "Objects");
  EPrototype& prototype = MakePrototype(kPerson, 0, "Objects");
  EPrototypeChild* childRecord = prototype.AddChild(&childPrototype);
  ASSERT_NE(childRecord, nullptr);
  TestObject& object = MakeObject(prototype);
  ASSERT_TRUE(object.SetModel(nullptr));
  OstBaseEntity_cl* entity =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, kPerson);
  // The id ties the entity to the prototype's child record, through which the child's own
  // animation set is found.
  ChildRecord& child = object.AddChild(childRecord->id, entity, false);

  object.SetAnimation(BLString("walk"), false, false);
  OstAnimation_cl* childSkeletal = entity->GetAnimComponent(OST_ANIM_SKELETAL);
  ASSERT_NE(childSkeletal, nullptr);
  // The parent's animation name is looked up in the child's prototype, so the expected sequence is
  // the child's link and not the parent's.
  EXPECT_EQ(childSkeletal->GetSequenceId(), childPrototype.animations.at("walk")->links[0]);

  child.enabled = false;
  // With the child disabled, the empty name clears its sequence instead of passing on the parent's
  // walk.
  object.SetChildAnimation(child, BLString());
  EXPECT_EQ(childSkeletal->GetSequenceId(), -1);

  // Switched on again with an empty name it takes the parent's animation.
  child.enabled = true;
  object.SetChildAnimation(child, BLString());
  EXPECT_EQ(childSkeletal->GetSequenceId(), childPrototype.animations.at("walk")->links[0]);
  // The object must let go of its child records before the entity is freed, or it would keep a
  // dangling pointer. The reference held in child is not used after this.
  object.ForgetChildren();
  Ostra::Game.RemoveEntityAndFreeModel(entity);
}

TEST_F(Animations, ChangeModelKeepsTheAnimationSetsAndClearsTheAnimation) {
  TestObject& walker = MakeWalker(ACTOR_OBJECT);
  walker.SetAnimation(BLString("walk"), false, false);
  walker.ChangeModel(kPerson);
  EXPECT_EQ(walker.GetCurrentAnimation(), nullptr);
  // The new model is the same file, so idle must still be found by name without the prototype
  // being set up again.
  walker.SetAnimation(BLString("idle"), false, false);
  EXPECT_EQ(Current(walker), "idle");
}

TEST_F(Animations, PersonWithASimulatedBodyPlaysTheAnimationWhenTheBodyStops) {
  objects_test::FakeObjectPhysicsServices physics;
  TestObject& walker = MakeWalker();
  walker.SetAnimation(BLString("idle"), false, false);
  ASSERT_EQ(Current(walker), "idle");
  PHPhysicsObject* ragdoll = physics.AddRigidBodies(2);
  walker.SetPhysicsObjectField(ragdoll);
  // Two conditions hold back a request: the object is a person and its physics object is a
  // simulated rigid body.
  EXPECT_TRUE(walker.HasSimulatedPhysicsBody());

  // The request waits while the body simulates; the entity keeps playing.
  walker.SetAnimation(BLString("walk"), true, false);
  EXPECT_EQ(Current(walker), "idle");
  EXPECT_EQ(std::string(walker.GetDeferredAnimation().GetText()), "walk");
  EXPECT_TRUE(walker.GetDeferredAnimationOneShot());
  // The latest request is the one that waits.
  walker.SetAnimation(BLString("walk2"), false, false);
  EXPECT_EQ(std::string(walker.GetDeferredAnimation().GetText()), "walk2");
  EXPECT_FALSE(walker.GetDeferredAnimationOneShot());
  EXPECT_EQ(Current(walker), "idle");

  // The body stops simulating: the physics binding drops it and plays the
  // waiting animation.
  physics.RemoveObject(ragdoll);
  // The object's pointer is cleared as soon as the body is removed, so that the object does not go
  // on asking about it.
  walker.SetPhysicsObjectField(nullptr);
  EXPECT_FALSE(walker.HasSimulatedPhysicsBody());
  // The test stands in for the binding and passes the waiting name itself. With no simulated body
  // left, the request takes effect at once.
  walker.SetAnimation(walker.GetDeferredAnimation(), true, false);
  EXPECT_EQ(Current(walker), "walk2");
}

TEST_F(Animations, OnlyAPersonsRigidBodyDefersTheAnimation) {
  objects_test::FakeObjectPhysicsServices physics;
  // A person standing on a collision object, and an object on a simulated
  // body, both play at once.
  TestObject& person = MakeWalker();
  PHPhysicsObject* collision = physics.AddCollisionObject();
  person.SetPhysicsObjectField(collision);
  // A collision object is not simulated, so it leaves the person free to animate.
  EXPECT_FALSE(person.HasSimulatedPhysicsBody());
  person.SetAnimation(BLString("walk"), false, false);
  EXPECT_EQ(Current(person), "walk");
  EXPECT_EQ(person.GetDeferredAnimation().Length(), 0);

  TestObject& crate = MakeWalker(ACTOR_OBJECT);
  PHPhysicsObject* body = physics.AddRigidBodies(1);
  crate.SetPhysicsObjectField(body);
  // The crate does have a simulated body, so its type alone is what lets the walk start at once.
  EXPECT_TRUE(crate.HasSimulatedPhysicsBody());
  crate.SetAnimation(BLString("walk"), false, false);
  EXPECT_EQ(Current(crate), "walk");
  EXPECT_EQ(crate.GetDeferredAnimation().Length(), 0);
  // Both pointers are cleared while the local physics services still exist, since the objects
  // belong to the fixture and outlive them.
  person.SetPhysicsObjectField(nullptr);
  crate.SetPhysicsObjectField(nullptr);
}

}  // namespace
}  // namespace models_test
