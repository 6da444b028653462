// The installation: the turntable ladder at a building's window (out of
// reach, the basket's trace box lowered), the crane's supports and the
// pontoon bridge with its pontoon count.
#include "actions/classes/EActionInstall.h"
#include "classes/CrewTest.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstBoundingBox.h"

#include <gtest/gtest.h>

namespace actions_test {
namespace {

// A bridge install point.
class TestInstallPoint : public EActor {
 public:
  // The actor type is what marks the object as an install point; everything else the tests need
  // about it lies in vehicles.points under its address.
  TestInstallPoint() : EActor(ACTOR_BRIDGEINSTALLPOINT) {}
  OstVector_cl GetPosition() const override { return position; }
  // No override: a setter for the tests, which move the point away to get it out of range. Until
  // then it lies at the origin.
  void SetPosition(const OstVector_cl& at) { position = at; }
  OstVector_cl position{0.0f, 0.0f, 0.0f};
};

// A ladder part with an engine entity of its own (freed by the part).
class LadderPart : public RecordingObject {
 public:
  // The recording object has no engine entity by itself. The part makes one and points m_entity at
  // it, so that GetEntity gives something a trace box can be set on.
  explicit LadderPart(EPrototype* prototype) : RecordingObject(ACTOR_OBJECT, prototype) {
    m_ownEntity = std::make_unique<OstBaseEntity_cl>();
    m_entity = m_ownEntity.get();
  }
  // The members of this class are destroyed before the base destructor runs, so m_entity would
  // then point at a freed entity. It is cleared first, but only if it still points at the part's
  // own entity; one set from elsewhere is left as it is.
  ~LadderPart() override {
    if (m_entity == m_ownEntity.get()) m_entity = nullptr;
  }

 private:
  std::unique_ptr<OstBaseEntity_cl> m_ownEntity;
};

class InstallActionsTest : public CrewTest {
 protected:
  // A ladder with its basket at the position and two moving parts, the
  // first with a custom trace box.
  TestVehicle* AddLadder(const OstVector_cl& basketAt) {
    TestVehicle* ladder = AddVehicle(VT_FIREFIGHTERS_DLK);
    for (int i = 0; i < 3; ++i) {
      auto* part = new LadderPart(&prototype);
      scene.AddActor(part, false);
      vehicles.ladderParts[i] = part;
    }
    // Part 0 gives the basket's position, from which the reach to the window is measured. Parts 1
    // and 2 are the ones that move.
    vehicles.ladderParts[0]->SetPosition(basketAt);
    // Part 2 gets no custom box on purpose, so lowering the basket also has to cope with a part
    // that has none.
    vehicles.ladderParts[1]->GetEntity()->SetCustomTraceBBox(
        OstBoundingBox_cl(-10.0f, -10.0f, 0.0f, 10.0f, 10.0f, 300.0f));
    return ladder;
  }
  // Steps the owner's queue, running the bridge layer role's own update
  // between two steps, until it answers something other than running.
  int RunWithRole(EGenericObject* owner, int limit = 400) {
    // Starting with running lets the loop make its first step. If the install hangs, the loop
    // stops at the limit and returns running, so the caller's expectation fails instead of the
    // test never ending.
    int result = EAction::kRunning;
    for (int i = 0; i < limit && result == EAction::kRunning; ++i) {
      result = Step(owner);
      vehicles.AdvanceRole();
    }
    return result;
  }
  TestInstallPoint* AddInstallPoint(float firstExtent) {
    auto* point = new TestInstallPoint;
    scene.AddActor(point, false);
    // Takes the single extent, while the pontoon count works with twice its value: 176 here means
    // 352 and so two pontoons.
    vehicles.points[point].firstExtent = firstExtent;
    return point;
  }
};

TEST_F(InstallActionsTest, APontoonCoversTwiceTheExtentOver176) {
  struct Case {
    float twiceExtent;
    int count;
  };
  // The division rounds down: 175 / 176 gives 0, 351 / 176 is just under 2 and gives 1, 352 gives
  // exactly 2 and 528 gives 3.
  for (const Case& c : {Case{175.0f, 0}, Case{351.0f, 1}, Case{352.0f, 2}, Case{528.0f, 3}}) {
    SCOPED_TRACE(c.twiceExtent);
    EXPECT_EQ(EActionInstall::PontoonCount(c.twiceExtent / 2.0f), c.count);
  }
}

TEST_F(InstallActionsTest, TheBridgeLayerLaysAtLeastOnePontoonAndMarksThePointInstalled) {
  struct Case {
    float twiceExtent;
    int laid;
  };
  // The first row is the one that shows the minimum: 100 / 176 counts as 0 pontoons, but one is
  // laid. From 351 on the laid number equals the count.
  for (const Case& c : {Case{100.0f, 1}, Case{351.0f, 1}, Case{352.0f, 2}}) {
    SCOPED_TRACE(c.twiceExtent);
    // The cases share one fixture, so calls, laid pontoons and command switches of the row before
    // must be dropped, or the exact counts below would add up.
    vehicles.calls.clear();
    vehicles.placed = 0;
    vehicles.commandsEnabled.clear();
    TestVehicle* layer = AddVehicle(VT_THW_FGRB_BLF);
    TestInstallPoint* point = AddInstallPoint(c.twiceExtent / 2.0f);
    auto* action = static_cast<EActionInstall*>(layer->PushActionInstall(ACTION_NEWLIST, point));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(Step(layer), EAction::kRunning);
    // The first step already takes the point, so a second layer would find it occupied. At the end
    // the mark is given back and the point counts as installed instead.
    EXPECT_TRUE(vehicles.points[point].occupied);
    EXPECT_EQ(vehicles.installPoint, point);
    EXPECT_EQ(RunWithRole(layer), EAction::kFinished);
    EXPECT_EQ(vehicles.placed, c.laid);
    EXPECT_TRUE(vehicles.points[point].installed);
    EXPECT_FALSE(vehicles.points[point].occupied);
    EXPECT_EQ(vehicles.installPoint, nullptr);
    EXPECT_TRUE(vehicles.bridgeLayerInstalled);
    // The commands are switched off once and on again once, in this order. A further entry would
    // mean that they were switched twice or left off.
    EXPECT_EQ(vehicles.commandsEnabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(vehicles.Count("open"), 1);
    EXPECT_EQ(vehicles.Count("close"), 1);
  }
}
TEST_F(InstallActionsTest, TheLadderSetsUpWithinReachOfTheWindowAndLowersTheBasketBox) {
  // The building's entry window lies at x = 1019 (kind 19).
  TestVehicle* building = AddVehicle(VT_NOSQUAD);
  // Exactly 750 beyond the window is still within reach; the next test puts the basket at 750.5
  // and is refused.
  TestVehicle* ladder = AddLadder(OstVector_cl(1019.0f + 750.0f, 0.0f, 0.0f));
  ASSERT_NE(ladder->PushActionInstall(ACTION_NEWLIST, building), nullptr);
  EXPECT_FALSE(ladder->GetActionQueue().GetFirstAction()->IsInterruptible());
  EXPECT_EQ(Step(ladder), EAction::kRunning);
  EXPECT_EQ(building->kinds, std::vector<int>{TARGET_ENTRY_WINDOW});
  EXPECT_EQ(vehicles.ladderBuilding, building);
  ASSERT_FALSE(ladder->played.empty());
  EXPECT_EQ(ladder->played.back().name, "dlk_support_out");
  // Animations without an engine count as finished at once.
  EXPECT_EQ(RunWithRole(ladder), EAction::kFinished);
  EXPECT_TRUE(vehicles.IsLadderInstalled(ladder));
  for (int i : {1, 2}) {
    auto* part = static_cast<LadderPart*>(vehicles.ladderParts[i]);
    ASSERT_FALSE(part->played.empty());
    EXPECT_EQ(part->played.back().name, "dlk_basket_down");
  }
  const OstBoundingBox_cl* box = vehicles.ladderParts[1]->GetEntity()->GetCustomTraceBBox();
  ASSERT_NE(box, nullptr);
  // The box moves down by 110 as a whole: 0 becomes -110 and 300 becomes 190. The height of 300
  // and the sides stay as they were.
  EXPECT_FLOAT_EQ(box->minZ, -110.0f);
  EXPECT_FLOAT_EQ(box->maxZ, 190.0f);
  EXPECT_FLOAT_EQ(box->maxX, 10.0f);
  // Installed already: ends at once.
  ASSERT_NE(ladder->PushActionInstall(ACTION_NEWLIST, building), nullptr);
  // A single step is enough, so the second install neither plays the supports again nor lowers the
  // box a second time.
  EXPECT_EQ(Step(ladder), EAction::kFinished);
}

TEST_F(InstallActionsTest, AWindowOutOfReachOfTheBasketIsRefused) {
  TestVehicle* building = AddVehicle(VT_NOSQUAD);
  TestVehicle* ladder = AddLadder(OstVector_cl(1019.0f + 750.5f, 0.0f, 0.0f));
  ASSERT_NE(ladder->PushActionInstall(ACTION_NEWLIST, building), nullptr);
  EXPECT_EQ(Step(ladder), EAction::kAbandonQueue);
  // The refusal comes before the building is noted, so nothing has to be undone afterwards.
  EXPECT_EQ(vehicles.ladderBuilding, nullptr);
  // At itself the ladder needs no window.
  ASSERT_NE(ladder->PushActionInstall(ACTION_NEWLIST, ladder), nullptr);
  EXPECT_EQ(RunWithRole(ladder), EAction::kFinished);
  EXPECT_TRUE(vehicles.IsLadderInstalled(ladder));
}

TEST_F(InstallActionsTest, TheCranePutsOutItsSupportsOnce) {
  TestVehicle* crane = AddVehicle(VT_THW_FGRR_BKF);
  ASSERT_NE(crane->PushActionInstall(ACTION_NEWLIST, crane), nullptr);
  EXPECT_EQ(Step(crane), EAction::kRunning);
  EXPECT_EQ(crane->played.back().name, "supports_out");
  EXPECT_EQ(Step(crane), EAction::kFinished);
  EXPECT_TRUE(vehicles.AreCraneSupportsOut(crane));
  ASSERT_NE(crane->PushActionInstall(ACTION_NEWLIST, crane), nullptr);
  EXPECT_EQ(Step(crane), EAction::kFinished);
  // One animation after two installs: the second one sees that the supports are out and finishes
  // in its first step without playing anything.
  EXPECT_EQ(crane->played.size(), 1u);
}

TEST_F(InstallActionsTest, ATakenOrBlockedInstallPointEndsTheInstall) {
  TestVehicle* layer = AddVehicle(VT_THW_FGRB_BLF);
  TestInstallPoint* point = AddInstallPoint(176.0f);
  vehicles.points[point].occupied = true;
  ASSERT_NE(layer->PushActionInstall(ACTION_NEWLIST, point), nullptr);
  EXPECT_EQ(Step(layer), EAction::kAbandonQueue);
  // Each obstacle is taken away before the next one is set, so every refusal has one cause.
  vehicles.points[point].occupied = false;
  vehicles.points[point].areaFree = false;
  ASSERT_NE(layer->PushActionInstall(ACTION_NEWLIST, point), nullptr);
  EXPECT_EQ(Step(layer), EAction::kAbandonQueue);
  // Neither refusal got as far as opening, so there is nothing that would have to be closed again.
  EXPECT_EQ(vehicles.Count("open"), 0);
  // Too far from the point (beyond 1.5 of its 2D radius).
  vehicles.points[point].areaFree = true;
  point->SetPosition(OstVector_cl(5000.0f, 0.0f, 0.0f));
  ASSERT_NE(layer->PushActionInstall(ACTION_NEWLIST, point), nullptr);
  EXPECT_EQ(Step(layer), EAction::kAbandonQueue);
  // Other vehicles have nothing to install.
  TestVehicle* car = AddVehicle(VT_POLICE_STW);
  ASSERT_NE(car->PushActionInstall(ACTION_NEWLIST, point), nullptr);
  EXPECT_EQ(Step(car), EAction::kAbandonQueue);
}

TEST_F(InstallActionsTest, ALoadedInstallResumesItsPhaseAndLaidCount) {
  TestVehicle* layer = AddVehicle(VT_THW_FGRB_BLF);
  TestInstallPoint* point = AddInstallPoint(352.0f);
  ASSERT_NE(layer->PushActionInstall(ACTION_NEWLIST, point), nullptr);
  // Stops the install part of the way. An extent of 352 means 704 / 176 = 4 pontoons, and 80 steps
  // must leave the action in the queue, which the assertion after the loop checks.
  for (int i = 0; i < 80; ++i) {
    Step(layer);
    vehicles.AdvanceRole();
  }
  auto* action = static_cast<EActionInstall*>(layer->GetActionQueue().GetFirstAction());
  ASSERT_NE(action, nullptr);
  EActionList loaded;
  SaveAndLoad(ListOf(layer), loaded);
  auto* back = dynamic_cast<EActionInstall*>(loaded.GetFirstAction());
  ASSERT_NE(back, nullptr);
  // Compared with the live action and not with fixed numbers, so the test holds wherever in its
  // course the install stood when it was saved.
  EXPECT_EQ(back->GetPhase(), action->GetPhase());
  EXPECT_EQ(back->GetLaidCount(), action->GetLaidCount());
}

}  // namespace
}  // namespace actions_test
