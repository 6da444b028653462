// Throwing grenades and stones: the force from the capped distance, the
// upward addition, a target at the start, the grenade's fuse and the
// brick's lifetime, a missing prototype or body, and the save records.
#include "PoliceMedicFixture.h"
#include "actions/classes/EActionThrow.h"
#include "objects/persons/PersonEnums.h"
#include "world/prototypes/EPhysicsObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace actions_test {
namespace {

// Follows a throw from the force worked out for its start, target and kind to the object it leaves
// in the scene. The ThrowForce test calls ComputeThrowForce directly; the others queue a throw on
// a person, step it and then read the forces recorded by the physics fake, the log and the thrown
// object's own queue. A test that wants an object thrown has to add its prototype first, and the
// physics description on that prototype decides whether a force is applied. Targets are mostly
// given relative to the start, so that the distance that counts is the round number in the test.
class ThrowTest : public PoliceMedicTest {
 protected:
  void SetUp() override {
    PoliceMedicTest::SetUp();
    thrower = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  }
  // The prototype of the kind, with a physics description when simulated.
  EPrototype* AddThrown(const ThrowKind& kind, bool simulated) {
    EPrototype* made = AddPrototype(kind.prototype, "thrown");
    // Without the description the object is still created, but the throw finds no body: it logs a
    // line and applies no force.
    if (simulated) made->physicsObject = std::make_unique<EPhysicsObject>();
    return made;
  }
  // Steps until the action leaves the queue; the last result.
  int RunToEnd(EGenericObject* owner) {
    int result = EAction::kRunning;
    // The limit of 20 steps keeps a throw that does not end from hanging the test; the caller then
    // gets kRunning and its expectation fails.
    for (int i = 0; i < 20 && result == EAction::kRunning; ++i) result = Step(owner);
    return result;
  }
  // The last game object the scene holds other than the thrower.
  EGenericObject* Thrown() {
    EGenericObject* found = nullptr;
    for (EGenericObject* object : GameObjects()) {
      // Later matches overwrite earlier ones, so after two throws this gives the last one listed.
      // The type test leaves out the thrower, and null means that nothing was thrown.
      if (object->GetType() == ACTOR_OBJECT) found = object;
    }
    return found;
  }
  // The hand is at the person's position without an entity; the object
  // starts 10 off on every axis.
  const OstVector_cl start{10.0f, 10.0f, 10.0f};
  PathPerson* thrower = nullptr;
};

TEST(ThrowForce, TheDistanceIsCappedAndTheStartAtTheTargetGivesNoForce) {
  const OstVector_cl start(0.0f, 0.0f, 0.0f);
  // A target 2000 away counts as 1000, the grenade's cap, so both calls must give the same force.
  const OstVector_cl far =
      ComputeThrowForce(start, OstVector_cl(2000.0f, 0.0f, 0.0f), EActionThrow::kGrenade);
  const OstVector_cl capped =
      ComputeThrowForce(start, OstVector_cl(1000.0f, 0.0f, 0.0f), EActionThrow::kGrenade);
  EXPECT_FLOAT_EQ(far.x, capped.x);
  EXPECT_FLOAT_EQ(far.z, capped.z);
  // The root of the capped distance is about 31.62, and times 6.6 that gives about 208.7. The
  // direction is (1, 0, 0) and the upward addition puts 1 on z, so x and z come out equal.
  EXPECT_NEAR(capped.x, std::sqrt(1000.0f) * 6.6f, 1e-3f);
  EXPECT_NEAR(capped.z, std::sqrt(1000.0f) * 6.6f, 1e-3f);  // upward addition 1

  // The brick has a lower cap: 800 counts as 500. Its root is about 22.36, which gives 22.36 x 200
  // = about 4472 along y and 22.36 x 15 x 0.2 = about 67 upwards.
  const OstVector_cl brick =
      ComputeThrowForce(start, OstVector_cl(0.0f, 800.0f, 0.0f), EActionThrowStone::kBrick);
  const OstVector_cl brick500 =
      ComputeThrowForce(start, OstVector_cl(0.0f, 500.0f, 0.0f), EActionThrowStone::kBrick);
  EXPECT_FLOAT_EQ(brick.y, brick500.y);
  EXPECT_NEAR(brick.y, std::sqrt(500.0f) * 200.0f, 1e-2f);
  // The vertical factor replaces the vertical component: s x 15 x 0.2.
  EXPECT_NEAR(brick.z, std::sqrt(500.0f) * 15.0f * 0.2f, 1e-3f);

  // Straight above: v = (0, 0, 2) before scaling.
  const OstVector_cl above =
      ComputeThrowForce(start, OstVector_cl(0.0f, 0.0f, 400.0f), EActionThrow::kGrenade);
  EXPECT_FLOAT_EQ(above.x, 0.0f);
  EXPECT_FLOAT_EQ(above.y, 0.0f);
  // The direction gives 1 and the upward addition another 1, so the force is 2 x 20 x 6.6 = 264.
  EXPECT_NEAR(above.z, 2.0f * std::sqrt(400.0f) * 6.6f, 1e-3f);

  for (const ThrowKind* kind : {&EActionThrow::kGrenade, &EActionThrowStone::kBrick}) {
    // With no distance there is no direction, and scaling a zero vector to unit length would
    // divide by zero. The result must be exactly zero on every axis, so the grenade's upward
    // addition is dropped here as well.
    const OstVector_cl none = ComputeThrowForce(start, start, *kind);
    EXPECT_TRUE(std::isfinite(none.x) && std::isfinite(none.y) && std::isfinite(none.z));
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
  }
}

TEST_F(ThrowTest, AGrenadeAimedTwiceTheCapAwayGetsTheForceOfTheCap) {
  AddThrown(EActionThrow::kGrenade, true);
  std::vector<OstVector_cl> applied;
  for (float distance : {2000.0f, 1000.0f}) {
    // The throw empties the hand, so the second pass needs a new grenade.
    thrower->SetEquipment(EQUIP_FLASHGRENADE);
    // The distance is measured from where the object starts, not from the person's position; 2000
    // lies beyond the cap and 1000 exactly on it.
    const OstVector_cl target = start + OstVector_cl(distance, 0.0f, 0.0f);
    ASSERT_NE(thrower->PushActionThrow(ACTION_APPEND, target.x, target.y, target.z), nullptr);
    EXPECT_EQ(RunToEnd(thrower), EAction::kFinished);
    ASSERT_FALSE(physics.forces.empty());
    applied.push_back(physics.forces.back().force);
    EXPECT_EQ(physics.forces.back().body, 0);
    EXPECT_EQ(thrower->GetEquipment(), EQUIP_NONE);
    // The grenade goes off through its fuse.
    EGenericObject* grenade = Thrown();
    ASSERT_NE(grenade, nullptr);
    EXPECT_FLOAT_EQ(grenade->GetObjectPosition().x, start.x);
    ASSERT_EQ(ListOf(grenade).GetCount(), 1);
    EXPECT_STREQ(ListOf(grenade).GetFirstAction()->GetClassName(), "EActionFlashExplosion");
  }
  EXPECT_FLOAT_EQ(applied[0].x, applied[1].x);
  EXPECT_FLOAT_EQ(applied[0].z, applied[1].z);
  // The first two entries belong to the first pass, so this also checks the order of the two
  // animations within one throw.
  EXPECT_EQ(PlayedNames(*thrower)[0], "throwgrenade01");
  EXPECT_EQ(PlayedNames(*thrower)[1], "throwgrenade02");
}

TEST_F(ThrowTest, AGrenadeThrownAtTheStartFallsAtTheFeetWithAZeroForce) {
  AddThrown(EActionThrow::kGrenade, true);
  thrower->SetEquipment(EQUIP_FLASHGRENADE);
  ASSERT_NE(thrower->PushActionThrow(ACTION_APPEND, start.x, start.y, start.z), nullptr);
  EXPECT_EQ(RunToEnd(thrower), EAction::kFinished);
  // A force is still applied once, though its length is zero; the throw does not skip the body.
  ASSERT_EQ(physics.forces.size(), 1u);
  const OstVector_cl force = physics.forces[0].force;
  EXPECT_TRUE(std::isfinite(force.x) && std::isfinite(force.y) && std::isfinite(force.z));
  EXPECT_EQ(force.GetLength(), 0.0f);
}

TEST_F(ThrowTest, ThrowRefusesWithoutGrenadeOrPrototypeAndNonPersons) {
  // No grenade in the hand.
  ASSERT_NE(thrower->PushActionThrow(ACTION_APPEND, 100.0f, 0.0f, 0.0f), nullptr);
  // The push does not look at the hand. The missing grenade is found in the first step.
  EXPECT_EQ(Step(thrower), EAction::kAbandonQueue);
  // No prototype: the grenade has left the hand, the queue is abandoned.
  thrower->SetEquipment(EQUIP_FLASHGRENADE);
  ASSERT_NE(thrower->PushActionThrow(ACTION_APPEND, 100.0f, 0.0f, 0.0f), nullptr);
  // The prototype is needed only when the grenade is created, some steps into the throw, so the
  // result is taken from RunToEnd and not from a single step.
  EXPECT_EQ(RunToEnd(thrower), EAction::kAbandonQueue);
  EXPECT_EQ(thrower->GetEquipment(), EQUIP_NONE);
  EXPECT_EQ(Thrown(), nullptr);
  // Not a person.
  RecordingObject* box = Add(ACTOR_OBJECT);
  ASSERT_NE(box->PushActionThrow(ACTION_APPEND, 100.0f, 0.0f, 0.0f), nullptr);
  EXPECT_EQ(Step(box), EAction::kAbandonQueue);
}

TEST_F(ThrowTest, AGrenadeWithoutABodyLogsAndStillGoesOff) {
  AddThrown(EActionThrow::kGrenade, false);
  thrower->SetEquipment(EQUIP_FLASHGRENADE);
  ASSERT_NE(thrower->PushActionThrow(ACTION_APPEND, 100.0f, 0.0f, 0.0f), nullptr);
  EXPECT_EQ(RunToEnd(thrower), EAction::kFinished);
  EXPECT_TRUE(physics.forces.empty());
  EXPECT_EQ(LinesEndingWith("?grenade has no/wrong physics object"), 1);
  ASSERT_NE(Thrown(), nullptr);
  // The fuse does not depend on the body: the explosion is queued on the grenade even though no
  // force could be applied.
  EXPECT_STREQ(ListOf(Thrown()).GetFirstAction()->GetClassName(), "EActionFlashExplosion");
}

TEST_F(ThrowTest, ABrickLiesForItsLifetimeThenLeavesPlay) {
  AddThrown(EActionThrowStone::kBrick, true);
  const OstVector_cl target = start + OstVector_cl(0.0f, 800.0f, 0.0f);
  ASSERT_NE(thrower->PushActionThrowStone(ACTION_APPEND, target.x, target.y, target.z, 5.0f),
            nullptr);
  EXPECT_EQ(RunToEnd(thrower), EAction::kFinished);
  ASSERT_EQ(physics.forces.size(), 1u);
  // The 800 is capped at 500 here too, so the force equals the 4472 of the direct calculation.
  EXPECT_NEAR(physics.forces[0].force.y, std::sqrt(500.0f) * 200.0f, 1e-2f);
  EGenericObject* brick = Thrown();
  ASSERT_NE(brick, nullptr);
  EXPECT_EQ(brick->GetPlacement(), PLACEMENT_PHYSICS);
  // The order matters: the wait has to stand before the deletion, or the brick would vanish at
  // once. The test checks the queue and does not run it.
  ASSERT_EQ(ListOf(brick).GetCount(), 2);
  EXPECT_STREQ(ListOf(brick).GetAction(0)->GetClassName(), "EActionWait");
  EXPECT_STREQ(ListOf(brick).GetAction(1)->GetClassName(), "EActionDeleteOwner");
}

TEST_F(ThrowTest, ABrickWithoutABodyOrPrototypeStaysAndTheThrowEnds) {
  const OstVector_cl target(0.0f, 800.0f, 0.0f);
  ASSERT_NE(thrower->PushActionThrowStone(ACTION_APPEND, target.x, target.y, target.z, 5.0f),
            nullptr);
  // A missing brick prototype ends the throw normally, while a missing grenade prototype abandons
  // the queue.
  EXPECT_EQ(RunToEnd(thrower), EAction::kFinished);
  EXPECT_EQ(Thrown(), nullptr);

  AddThrown(EActionThrowStone::kBrick, false);
  ASSERT_NE(thrower->PushActionThrowStone(ACTION_APPEND, target.x, target.y, target.z, 5.0f),
            nullptr);
  EXPECT_EQ(RunToEnd(thrower), EAction::kFinished);
  EXPECT_EQ(LinesEndingWith("?stone has no/wrong physics object"), 1);
  ASSERT_NE(Thrown(), nullptr);
  // Without a body the brick gets neither the wait nor the deletion, so nothing in its queue will
  // remove it.
  EXPECT_TRUE(ListOf(Thrown()).IsEmpty());
}

TEST_F(ThrowTest, ASavedThrowInPhaseOneGoesOnWithTheRelease) {
  thrower->SetEquipment(EQUIP_FLASHGRENADE);
  ASSERT_NE(thrower->PushActionThrow(ACTION_APPEND, 1.0f, 2.0f, 3.0f), nullptr);
  // One step brings the grenade throw to phase 1. The stone is queued behind it afterwards and is
  // saved without having started.
  ASSERT_EQ(Step(thrower), EAction::kRunning);
  ASSERT_NE(thrower->PushActionThrowStone(ACTION_APPEND, 4.0f, 5.0f, 6.0f, 7.0f), nullptr);
  EActionList loaded;
  SaveAndLoad(ListOf(thrower), loaded);
  ASSERT_EQ(loaded.GetCount(), 2);
  auto* throwAction = dynamic_cast<EActionThrow*>(loaded.GetAction(0));
  ASSERT_NE(throwAction, nullptr);
  EXPECT_EQ(throwAction->GetPhase(), 1);
  EXPECT_FLOAT_EQ(throwAction->GetTarget().z, 3.0f);
  auto* stone = dynamic_cast<EActionThrowStone*>(loaded.GetAction(1));
  ASSERT_NE(stone, nullptr);
  EXPECT_FLOAT_EQ(stone->GetLifetime(), 7.0f);

  // Clearing the record makes sure that the animation checked below comes from the loaded action
  // and not from the step before the save.
  thrower->played.clear();
  // The loaded list is not the thrower's own queue, so the action is updated directly. It still
  // acts on the same thrower and goes on from phase 1 without repeating the first animation.
  ASSERT_EQ(throwAction->Update(), EAction::kRunning);
  EXPECT_EQ(LastPlayed(*thrower), "throwgrenade02");
  EXPECT_EQ(throwAction->GetPhase(), 2);
}

}  // namespace
}  // namespace actions_test
