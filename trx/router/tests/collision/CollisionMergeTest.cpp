// The box enclosing two collision boxes: its axes, extents and volume, and
// the merged box's id, owner, factors and local pose.
#include "router/collision/ECollisionBox.h"

#include "router_test/CollisionMath.h"
#include "router_test/RouterTestObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using router_test::ExpectNear;
using router_test::kIdentity;
using router_test::RouterObjectsTest;
using router_test::TestObject;
using router_test::TurnZ;

ECollisionBox Box(const OstVector_cl& half, const OstVector_cl& centre,
                  const OstMatrix3x3_cl& rotation = kIdentity, EActor* owner = nullptr) {
  return ECollisionBox(half, centre, rotation, OstVector_cl(0, 0, 0), kIdentity, owner, false);
}

class CollisionMergeTest : public RouterObjectsTest {};

TEST_F(CollisionMergeTest, TwoBoxesEndToEndEncloseTheirSummedVolumeOnTheSecondsAxes) {
  // Both long along x; the second one turned half round, still parallel.
  const ECollisionBox a = Box(OstVector_cl(50, 10, 5), OstVector_cl(0, 0, 0));
  const ECollisionBox b = Box(OstVector_cl(50, 10, 5), OstVector_cl(100, 0, 0), TurnZ(180));
  OstVector_cl half;
  const float volume = ECollisionBox::GetMergedVolume(a, b, &half);
  EXPECT_NEAR(volume, 2.0f * 8.0f * 50 * 10 * 5, 0.5f);
  ExpectNear(half, OstVector_cl(100, 10, 5));

  std::unique_ptr<ECollisionBox> merged(ECollisionBox::Merge(a, b));
  ExpectNear(merged->GetBox().GetRotation(), TurnZ(180));
  ExpectNear(merged->GetBox().GetPosition(), OstVector_cl(50, 0, 0));
  // The longer box gives the axes; here the first.
  const ECollisionBox longer = Box(OstVector_cl(60, 10, 5), OstVector_cl(0, 0, 0));
  std::unique_ptr<ECollisionBox> fromLonger(ECollisionBox::Merge(longer, b));
  ExpectNear(fromLonger->GetBox().GetRotation(), kIdentity);
}

TEST_F(CollisionMergeTest, BoxesCrossedAtRightAnglesGiveAVerticalSecondAxis) {
  // The first is long along x, the second (shorter) along y.
  const ECollisionBox a = Box(OstVector_cl(50, 10, 5), OstVector_cl(0, 0, 0));
  const ECollisionBox b = Box(OstVector_cl(10, 30, 5), OstVector_cl(60, 0, 0));
  OstVector_cl half;
  const float volume = ECollisionBox::GetMergedVolume(a, b, &half);
  // u1 along x from -50 to 70, u2 vertical (the boxes' height), u3 across.
  ExpectNear(half, OstVector_cl(60, 5, 30));
  EXPECT_NEAR(volume, 8.0f * 60 * 5 * 30, 0.5f);

  std::unique_ptr<ECollisionBox> merged(ECollisionBox::Merge(a, b));
  const OstMatrix3x3_cl& w = merged->GetBox().GetRotation();
  ExpectNear(w.GetColumn(0), OstVector_cl(1, 0, 0));
  ExpectNear(w.GetColumn(1), OstVector_cl(0, 0, 1));
  ExpectNear(w.GetColumn(2), OstVector_cl(0, -1, 0));
  ExpectNear(merged->GetBox().GetPosition(), OstVector_cl(10, 0, 0));
  // Merged the other way round the longer one still gives u1; u2 turns over.
  std::unique_ptr<ECollisionBox> swapped(ECollisionBox::Merge(b, a));
  ExpectNear(swapped->GetBox().GetRotation().GetColumn(0), OstVector_cl(1, 0, 0));
  ExpectNear(swapped->GetBox().GetRotation().GetColumn(1), OstVector_cl(0, 0, -1));
}

TEST_F(CollisionMergeTest, ABoxMergedWithItsCopyIsItself) {
  const ECollisionBox a = Box(OstVector_cl(12, 30, 7), OstVector_cl(5, -8, 3), TurnZ(33));
  const ECollisionBox copy(a);
  OstVector_cl half;
  EXPECT_NEAR(ECollisionBox::GetMergedVolume(a, copy, &half), 8.0f * 12 * 30 * 7, 1.0f);
  ExpectNear(half, a.GetBox().GetExtents());
  std::unique_ptr<ECollisionBox> merged(ECollisionBox::Merge(a, copy));
  ExpectNear(merged->GetBox().GetRotation(), a.GetBox().GetRotation());
  ExpectNear(merged->GetBox().GetPosition(), a.GetBox().GetPosition());
  ExpectNear(merged->GetBox().GetExtents(), a.GetBox().GetExtents());
}

TEST_F(CollisionMergeTest, TheMergedBoxIsNewAndCarriesTheFirstBoxsOwnerAndFactors) {
  // The fence stands at (1000, 500, 0) turned by 30 degrees.
  TestObject* fence = Add(ACTOR_OBJECT, "fence");
  fence->m_boundsCentre = OstVector_cl(1000, 500, 0);
  fence->m_rotation = TurnZ(30);
  ticks.ticks = 12;
  const ECollisionBox a =
      Box(OstVector_cl(50, 10, 5), OstVector_cl(1000, 500, 0), TurnZ(30), fence);
  prototype.terrain[0] = terrain.FindSpec("Wall");
  TestObject* hedge = Add(ACTOR_OBJECT, "hedge");
  const ECollisionBox b =
      Box(OstVector_cl(50, 10, 5), OstVector_cl(1040, 520, 0), TurnZ(120), hedge);
  ASSERT_FALSE(a.HasSameSpeedFactors(b));
  ticks.ticks = 20;
  std::unique_ptr<ECollisionBox> merged(ECollisionBox::Merge(a, b));

  EXPECT_EQ(merged->GetId(), 3);
  EXPECT_EQ(merged->GetOwner(), fence);
  EXPECT_FALSE(merged->IsStatic());
  EXPECT_EQ(merged->GetType(), ECollisionObject::kTypeStatic);
  EXPECT_TRUE(merged->HasSameSpeedFactors(a));
  EXPECT_STREQ(merged->GetLabel().GetText(), "Meadow");
  EXPECT_EQ(merged->GetTimeStamp(), 20);
  EXPECT_EQ(merged->GetQueryStamp(), 0);
  // Its outline is the footprint of its final pose.
  EXPECT_FLOAT_EQ(merged->GetOutline().GetDistance(merged->GetBox().GetPosition()), 0.0f);

  // The owner's pose gives the merged box back.
  const EOrientedBox before = merged->GetBox();
  merged->SetTransform(fence->GetPosition(), fence->GetRotation(), true);
  ExpectNear(merged->GetBox().GetPosition(), before.GetPosition());
  ExpectNear(merged->GetBox().GetRotation(), before.GetRotation());
  // And it follows the owner when the owner moves.
  merged->SetTransform(fence->GetPosition() + OstVector_cl(0, 100, 0), fence->GetRotation(), false);
  ExpectNear(merged->GetBox().GetPosition(), before.GetPosition() + OstVector_cl(0, 100, 0));
}

}  // namespace
