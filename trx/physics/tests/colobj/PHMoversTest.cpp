// The collision response of moving collision objects: a unit walking into
// a wall, the step and slide rules, the sphere's sweep, a lying capsule
// pushed deep, and moves far beyond the world.
#include <gtest/gtest.h>

#include <cmath>

#include "colobj/ColliderWorld.h"

using physics_test::ColliderWorld;

// Drives a ColliderWorld whose static floor and walls are laid and built before a unit or ball is
// placed in it. A displacement or pose is then set, the world steps, and the result is read back,
// in some tests with the number of tests the move took. Two rules, the lift over a low slope and
// the slide along a contact, are called directly on hand-made contacts and need no world.
TEST(PHMovers, AUnitWalkingIntoAWallNeverSinksDeeperThanHalfAUnit) {
  // At a walk and at a run.
  for (const float speed : {1.0f, 2.5f, 5.0f, 12.0f}) {
    ColliderWorld w;
    w.Floor();
    w.WallFacingMinusX(200.0f);
    w.Build();
    PHCollisionObject* unit = w.Unit(OstVector_cl(0, 0, 90.5f));
    float deepest = 0.0f;
    for (int step = 0; step < 200; ++step) {
      // The walk is renewed in x before each step, whatever the response left of it, while z is
      // passed through so that the fall keeps its own course.
      unit->SetDisplacement(OstVector_cl(speed, 0, unit->GetDisplacement().z));
      w.world.Step();
      // Half the width, 20, is added to get the front face: at x = 180.4 it is 0.4 inside the
      // wall.
      deepest = std::max(deepest, unit->GetPosition().x + 20.0f - 200.0f);
      ASSERT_GT(unit->GetPosition().z, 85.0f) << speed << " " << step;
    }
    EXPECT_LE(deepest, 0.5f) << speed;
    // It came to the wall.
    EXPECT_GT(unit->GetPosition().x, 170.0f) << speed;
  }
}

TEST(PHMovers, ALowSlopeLiftsByItsShareOfTheMoveAndSteepOrFlatOnesDoNot) {
  const OstVector_cl up(0, 0, 1);
  struct Case {
    float share;
    bool lifts;
  };
  for (const Case& c : {Case{0.3f, true}, Case{0.05f, false}, Case{0.7f, false}}) {
    PHContact v;
    v.point = OstVector_cl(20, 0, 5);
    v.normal = OstVector_cl(-std::sqrt(1.0f - c.share * c.share), 0, c.share);
    v.depth = 1.0f;
    EXPECT_EQ(PHSimWorld::LiftOverStep(v, up, 0.0f, 0, 10.0f), c.lifts) << c.share;
    if (c.lifts) {
      // The contact is rewritten in place: its normal becomes straight up and its depth 0.3 x 10 =
      // 3.
      EXPECT_NEAR(v.depth, 0.3f * 10.0f, 1e-5f);
      EXPECT_EQ(v.normal.z, 1.0f);
    }
  }
  // Not after two steps without support, nor far below the bottom.
  PHContact v;
  v.normal = OstVector_cl(-0.9539392f, 0, 0.3f);
  EXPECT_FALSE(PHSimWorld::LiftOverStep(v, up, 0.0f, 2, 10.0f));
  v.point = OstVector_cl(0, 0, -16);
  EXPECT_FALSE(PHSimWorld::LiftOverStep(v, up, 0.0f, 0, 10.0f));
}

TEST(PHMovers, ASlideLongerThanFifteenIsCut) {
  PHContact v;
  v.normal = OstVector_cl(-1, 0, 0);
  v.depth = 0.0f;
  const OstVector_cl displacement(10, 10, 0);
  const float rest = 20.0f * std::sqrt(2.0f);
  const OstVector_cl free = PHSimWorld::SlideAlong(v, displacement, rest, false);
  // The rest of 28.28 lies along the diagonal, 20 in x and 20 in y. The wall takes the x part and
  // leaves 20 in y, which the cut below reduces to 15.
  EXPECT_NEAR(free.y, 20.0f, 1e-3f);
  const OstVector_cl cut = PHSimWorld::SlideAlong(v, displacement, rest, true);
  EXPECT_NEAR(cut.x, 0.0f, 1e-5f);
  EXPECT_NEAR(cut.y, 15.0f, 1e-4f);
  // None against the move.
  EXPECT_EQ(PHSimWorld::SlideAlong(v, OstVector_cl(10, -0.5f, 0), rest, true).GetLength(), 0.0f);
}

TEST(PHMovers, ASphereIsTestedAtItsDestinationOrEveryHalfUnitOfALongerMove) {
  ColliderWorld w;
  w.Floor(-1000.0f);
  w.Build();
  PHCollisionObject* ball = w.Ball(OstVector_cl(0, 0, 100), 15.0f);
  ball->SetDisplacement(OstVector_cl(0.4f, 0, 0));
  w.world.Step();
  EXPECT_EQ(w.world.GetLastMoveTestCount(), 1);
  EXPECT_FLOAT_EQ(ball->GetPosition().x, 0.4f);
  ball->SetDisplacement(OstVector_cl(2, 0, 0));
  w.world.Step();
  EXPECT_EQ(w.world.GetLastMoveTestCount(), 3);
  EXPECT_FLOAT_EQ(ball->GetPosition().x, 2.4f);
}

TEST(PHMovers, ASphereStopsAtAWallItWouldPass) {
  ColliderWorld w;
  w.WallFacingMinusX(50.0f);
  w.Build();
  PHCollisionObject* ball = w.Ball(OstVector_cl(0, 0, 100), 15.0f);
  // The destination, x = 60, has the centre behind the wall, so a test of that pose alone could
  // miss it. Contact begins at 50 - 15 = 35.
  ball->SetDisplacement(OstVector_cl(60, 0, 0));
  w.world.Step();
  EXPECT_LE(ball->GetPosition().x + 15.0f, 50.5f);
  EXPECT_TRUE(ball->HasCollided() || ball->GetPosition().x < 50.0f);
}

TEST(PHMovers, ALyingCapsulePushedDeepIntoABuildingReturnsToItsSafePose) {
  ColliderWorld w;
  w.Floor();
  w.WallFacingMinusX(100.0f);
  w.Build();
  PHCollisionObject* unit = w.Unit(OstVector_cl(0, 0, 90));
  ASSERT_TRUE(w.world.SetCollisionObjectShape(unit, 1, false));
  for (int i = 0; i < 5; ++i) w.world.Step();
  const OstVector_cl safe = unit->GetSafePosition();
  EXPECT_LT(safe.x, 11.0f);
  // Five into the wall at once.
  unit->SetPosition(OstVector_cl(15, 0, unit->GetPosition().z), true);
  w.world.Step();
  EXPECT_TRUE(unit->IsStuck());
  EXPECT_EQ(unit->GetPosition().x, safe.x);
  EXPECT_EQ(unit->GetDisplacement().GetLength(), 0.0f);
  // The next step lets it go again.
  w.world.Step();
  EXPECT_LT(unit->GetPosition().x + 90.0f, 100.5f);
}

TEST(PHMovers, AMoveFarBeyondTheWorldIsPlacedWithOneTest) {
  ColliderWorld w;
  w.Floor();
  w.Build();
  PHCollisionObject* unit = w.Unit(OstVector_cl(0, 0, 90));
  unit->SetDisplacement(OstVector_cl(1e7f, 0, 0));
  w.world.Step();
  EXPECT_EQ(w.world.GetLastMoveTestCount(), 1);
  EXPECT_GT(unit->GetPosition().x, 9e6f);
  PHCollisionObject* ball = w.Ball(OstVector_cl(0, 0, 100), 15.0f);
  // Cut up at half a unit, this move would take twenty million tests.
  ball->SetDisplacement(OstVector_cl(0, 1e7f, 0));
  w.world.Step();
  EXPECT_EQ(w.world.GetLastMoveTestCount(), 1);
  EXPECT_GT(ball->GetPosition().y, 9e6f);
}
