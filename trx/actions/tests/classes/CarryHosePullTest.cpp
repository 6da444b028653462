// Walking with a hose, pulling and pushing: the routes back along the
// hose's bends, the pulling distance limit, the pushing power of old saves.
#include "actions/classes/EActionFindPath.h"
#include "actions/classes/EActionHoseAndPull.h"
#include "classes/CarryTest.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

namespace actions_test {
namespace {

using CarryHosePullTest = CarryTest;

// One distance between the collision boxes, as the route hands it to the pull, with the result
// expected for it.
struct PullCase {
  float excess;
  bool takesHold;
};

class CarryPullDistanceTest : public CarryTest, public testing::WithParamInterface<PullCase> {};

TEST_P(CarryPullDistanceTest, PullingTakesHoldOnlyWithin100OfTheCollisionBoxes) {
  RecordingPerson* puller = AddPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  // The crate stands 120 from the puller in all three cases, and in two of them the pull still
  // takes hold. What counts is the length of the vector between the collision boxes, set below,
  // and not the objects' positions.
  RecordingObject* crate = Add(ACTOR_OBJECT, OstVector_cl(120.0f, 0.0f, 0.0f));
  route.hasCollisionBox = true;
  route.excessVector = OstVector_cl(GetParam().excess, 0.0f, 0.0f);
  ASSERT_NE(puller->PushActionPull(ACTION_APPEND, crate), nullptr);

  const int first = Step(puller);
  if (GetParam().takesHold) {
    EXPECT_EQ(first, EAction::kRunning);
    // The hold is kept on both sides: the puller has the crate as its towed object, and the crate
    // has the puller as its carrier. A successful hold writes nothing to the log.
    EXPECT_EQ(puller->GetTowedObjectId(), crate->GetID());
    EXPECT_EQ(crate->GetCarrierId(), puller->GetID());
    EXPECT_TRUE(carry.log.empty());
  } else {
    EXPECT_EQ(first, EAction::kFinished);
    EXPECT_EQ(puller->GetTowedObjectId(), -1);
    ASSERT_EQ(carry.log.size(), 1u);
    // The logged distance is cut to a whole number, so 100.5 is refused with the text "PULL: too
    // far away: 100."
    EXPECT_EQ(carry.log[0],
              "PULL: too far away: " + std::to_string(static_cast<int>(GetParam().excess)) + ".");
  }
}

// The limit itself still counts as near enough: 100.0 takes hold and 100.5 does not.
INSTANTIATE_TEST_SUITE_P(Distances, CarryPullDistanceTest,
                         testing::Values(PullCase{100.5f, false}, PullCase{100.0f, true},
                                         PullCase{40.0f, true}));

TEST_F(CarryHosePullTest, PullingAnObjectWithoutCollisionBoxesEndsWithoutTakingHold) {
  RecordingPerson* puller = AddPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  RecordingObject* crate = Add(ACTOR_OBJECT, OstVector_cl(10.0f, 0.0f, 0.0f));
  // The crate is just 10 away, so the missing collision box alone keeps the pull from taking hold.
  // It then finishes with one line in the log.
  route.hasCollisionBox = false;
  ASSERT_NE(puller->PushActionPull(ACTION_APPEND, crate), nullptr);
  EXPECT_EQ(Step(puller), EAction::kFinished);
  EXPECT_EQ(puller->GetTowedObjectId(), -1);
  EXPECT_EQ(carry.log.size(), 1u);
}

// A saved queue of one EActionPush written as a save of the version would
// hold it: the power only from version 262 on.
void WritePushQueue(const std::string& url, int version, int targetId, float power) {
  ESerializer out;
  ASSERT_TRUE(out.OpenWrite(url.c_str(), nullptr, 0));
  // The version is set before the record is written and has to be the one the reader sets later,
  // since it decides whether the power is part of the record.
  out.SetVersion(version);
  // The writes below are the record's layout: the number of actions, the class name, the fields
  // shared by all actions and then the push's own. Their order and types must follow what the list
  // reads, or everything behind the first difference is misread.
  out.WriteInt(1);
  out.WriteBLString(BLString("EActionPush"));
  out.WriteBLString(BLString(""));
  out.WriteInt(-1);
  out.WriteBool(true);
  out.WriteBool(false);
  out.WriteInt(targetId);
  // An older record is one float shorter, and the closing flag follows the target id directly.
  // Reading a power there would take the flag's bytes for a number.
  if (version >= EActionPush::kPowerVersion) out.WriteFloat(power);
  out.WriteBool(false);
}

struct PushVersionCase {
  int version;
  float power;
};

class CarryPushVersionTest : public CarryTest,
                             public testing::WithParamInterface<PushVersionCase> {};

TEST_P(CarryPushVersionTest, APushReadsItsPowerFromVersion262On) {
  // A power of 350 is passed in all cases, but the record for version 261 does not hold it. There
  // the loaded push has to come up with 200 by itself.
  WritePushQueue(Url("push.bin"), GetParam().version, 7, 350.0f);
  EActionList list;
  ESerializer in;
  ASSERT_TRUE(in.OpenRead(Url("push.bin").c_str(), nullptr, nullptr));
  in.SetVersion(GetParam().version);
  ASSERT_TRUE(list.SerializeFrom(in));
  ASSERT_EQ(list.GetCount(), 1);
  auto* push = dynamic_cast<EActionPush*>(list.GetFirstAction());
  ASSERT_NE(push, nullptr);
  EXPECT_EQ(push->GetTargetId(), 7);
  EXPECT_EQ(push->GetPower(), GetParam().power);
  // Nothing was left unread or read from beyond the record.
  EXPECT_EQ(in.GetBytesLeft(), 0);
}

// 261 is the last version without the power and 262 the first with it; 264 shows that later ones
// keep it.
INSTANTIATE_TEST_SUITE_P(Versions, CarryPushVersionTest,
                         testing::Values(PushVersionCase{261, 200.0f}, PushVersionCase{262, 350.0f},
                                         PushVersionCase{264, 350.0f}));

TEST_F(CarryHosePullTest, PushingFrom100AwayAborts) {
  RecordingPerson* pusher = AddPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  RecordingObject* barrel = Add(ACTOR_OBJECT, OstVector_cl(0.0f, 0.0f, 0.0f));
  pusher->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
  // The distance is measured between the edges, so both radii are added to put the edges 100
  // apart: with radii of 20 and 30 the centres would stand at 150. The assertion below catches a
  // sum that rounds to just under 100.
  barrel->SetPosition(
      OstVector_cl(100.0f + pusher->GetRadius2D() + barrel->GetRadius2D(), 0.0f, 0.0f));
  ASSERT_GE(pusher->GetDistanceTo(*barrel), 100.0f);
  ASSERT_NE(pusher->PushActionPush(ACTION_APPEND, barrel, 200.0f), nullptr);
  EXPECT_EQ(Step(pusher), EAction::kAbandonQueue);
  EXPECT_TRUE(physics.forces.empty());
}

TEST_F(CarryHosePullTest, PushingAnObjectWithoutPhysicsDoesNothingAndEnds) {
  RecordingPerson* pusher = AddPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  RecordingObject* barrel = Add(ACTOR_OBJECT, OstVector_cl(20.0f, 0.0f, 0.0f));
  ASSERT_NE(pusher->PushActionPush(ACTION_APPEND, barrel, 200.0f), nullptr);
  // The push ends with kFinished here, which lets later actions in the queue go on, while the push
  // from too far away abandons the queue.
  EXPECT_EQ(Step(pusher), EAction::kFinished);
  EXPECT_TRUE(physics.forces.empty());
}

TEST_F(CarryHosePullTest, OnlyPersonsPush) {
  RecordingObject* crate = Add(ACTOR_OBJECT, OstVector_cl(0.0f, 0.0f, 0.0f));
  RecordingObject* barrel = Add(ACTOR_OBJECT, OstVector_cl(20.0f, 0.0f, 0.0f));
  EXPECT_EQ(crate->PushActionPush(ACTION_APPEND, barrel, 200.0f), nullptr);
}

TEST_F(CarryHosePullTest, BehindTheFirstBendTheWalkPassesAllFourCornerPointsFirst) {
  RecordingPerson* firefighter = AddPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  carry.hoseSegment = 1;
  // Two bends with two corner points each. Their x values all differ, so the order of the walk can
  // be read from x alone.
  carry.bendCorners = {{OstVector_cl(10.0f, 0.0f, 0.0f), OstVector_cl(11.0f, 0.0f, 0.0f)},
                       {OstVector_cl(20.0f, 0.0f, 0.0f), OstVector_cl(21.0f, 0.0f, 0.0f)}};
  ASSERT_NE(firefighter->PushActionMoveWithHose(ACTION_APPEND, 50.0f, 0.0f, 0.0f), nullptr);
  // The action does not walk by itself. It finishes in one step and leaves one path action per
  // point in the queue, which the loop below reads.
  EXPECT_EQ(Step(firefighter), EAction::kFinished);

  auto& list = ListOf(firefighter);
  std::vector<float> xs;
  for (int i = 0; i < list.GetCount(); ++i) {
    auto* route = dynamic_cast<EActionFindPath*>(list.GetAction(i));
    ASSERT_NE(route, nullptr);
    xs.push_back(route->GetTargetPoint().x);
  }
  // The way back begins at the bend nearest the person's end and takes the second corner before
  // the first: 21 and 20, then 11 and 10. The ordered point at 50 comes last.
  EXPECT_EQ(xs, (std::vector<float>{21.0f, 20.0f, 11.0f, 10.0f, 50.0f}));
}

TEST_F(CarryHosePullTest, WithoutAHoseTheWalkGoesStraightToThePoint) {
  RecordingPerson* firefighter = AddPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  ASSERT_NE(firefighter->PushActionMoveWithHose(ACTION_APPEND, 50.0f, 0.0f, 0.0f), nullptr);
  Step(firefighter);
  // With no hose set there are no bends to pass, so a single path action replaces the walk.
  ASSERT_EQ(firefighter->GetActionQueue().GetCount(), 1);
  EXPECT_STREQ(firefighter->GetActionQueue().GetFirstClassName(), "EActionFindPath");
}

}  // namespace
}  // namespace actions_test
