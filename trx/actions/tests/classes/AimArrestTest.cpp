// Arresting and aiming: the approach of an arrest and when it gives up, the
// sharpshooter's range (held at exactly the range, ended just beyond it),
// the commands an aiming unit gives up and gets back, turning to the cursor
// only for points far enough away, and their save records.
#include "PoliceMedicFixture.h"
#include "actions/classes/EActionAim.h"
#include "actions/classes/EActionFindPath.h"
#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScript.h"
#include "objects/persons/EPerson.h"
#include "world/scene/EShaderCache.h"
#include "world/view/ECrossMarker.h"

#include <gtest/gtest.h>

#include <memory>

namespace actions_test {
namespace {

// A cursor over the world at a point the test sets.
class CursorServices : public RecordingPersonActionServices {
 public:
  // Leaves the point untouched and returns false until a test sets hasPoint, so an action that
  // asks for the cursor first meets the case of no point at all.
  bool GetCursorWorldPoint(OstVector_cl& point) override {
    if (!hasPoint) return false;
    point = cursor;
    return true;
  }
  bool hasPoint = false;
  OstVector_cl cursor;
};

// The shooter stands at the origin, so a target's coordinates are also its offset from the
// shooter. The fixture owns the command scripts; the registry is handed raw pointers to them,
// which ties the scripts' lifetime to the registration.
class AimArrestTest : public PoliceMedicTest {
 protected:
  // The order matters: Enabled() reports its flags in this order, so {false, false, false, true}
  // reads as "OpenDoor alone is still enabled".
  static constexpr const char* kCommands[] = {"MoveTo", "EnterCar", "EnterHouse", "OpenDoor"};

  void SetUp() override {
    PoliceMedicTest::SetUp();
    for (const char* name : kCommands) {
      commands.push_back(std::make_unique<ECommandScript>(name));
      GetCommandRegistry()->RegisterCommand(commands.back().get());
    }
    shooter = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
    for (const char* name : kCommands) shooter->AssignCommand(name, true);
  }
  // Runs against the order of SetUp: the shooter gives up the commands first, then the registry
  // forgets them, and the scripts themselves are freed later with the fixture's vector. Freeing
  // them while still registered would leave the registry with dangling pointers.
  void TearDown() override {
    for (const char* name : kCommands) shooter->RemoveCommand(name);
    for (auto& command : commands) GetCommandRegistry()->UnregisterCommand(command.get());
    PoliceMedicTest::TearDown();
    EShaderCache::DestroyInstance();
  }
  // A person whose edge is the distance away from the shooter's along x
  // (the side of sign), at the height.
  PathPerson* AddAtEdge(float edge, float z = 0.0f, float sign = 1.0f) {
    // The person is first parked far away because its radius is needed to work out the final
    // place, and that is known once it exists.
    PathPerson* person = AddGridPerson(OstVector_cl(5000.0f, 5000.0f, z));
    const float centres = edge + shooter->GetRadius2D() + person->GetRadius2D();
    person->SetPosition(OstVector_cl(sign * centres, 0.0f, z));
    EnterGrid(person);
    // Confirms that GetDistanceTo measures from edge to edge. It has to hold for a raised person
    // too: with edge 5 and z 50 the result is still 5, so the height plays no part in this
    // distance.
    EXPECT_NEAR(shooter->GetDistanceTo(*person), edge, 1e-3f);
    return person;
  }
  std::vector<bool> Enabled() const {
    std::vector<bool> enabled;
    for (const char* name : kCommands) enabled.push_back(shooter->IsCommandEnabled(name));
    return enabled;
  }

  std::vector<std::unique_ptr<ECommandScript>> commands;
  PathPerson* shooter = nullptr;
};

TEST_F(AimArrestTest, AimHoldsAtExactlyTheRangeAndEndsJustBeyondIt) {
  // The target's position is exactly the range away from the shooter's, 2500 against 2500, which
  // pins the comparison as inclusive.
  PathPerson* target = AddGridPerson(OstVector_cl(2500.0f, 0.0f, 0.0f));
  auto* aim = static_cast<EActionAim*>(shooter->PushActionAim(ACTION_APPEND, target, 2500.0f));
  ASSERT_NE(aim, nullptr);
  // The first step already does all the set-up: it starts the kneel, stores the target's id and
  // takes all four commands away.
  EXPECT_EQ(Step(shooter), EAction::kRunning);
  EXPECT_EQ(aim->GetState(), EActionAim::kWaitForKneel);
  EXPECT_EQ(LastPlayed(*shooter), "kneelrifle");
  EXPECT_EQ(shooter->GetAimTarget(), target->GetID());
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, false}));
  // The kneel is over (no such animation): aiming, the crosshair 80 above.
  EXPECT_EQ(Step(shooter), EAction::kRunning);
  EXPECT_EQ(aim->GetState(), EActionAim::kAiming);
  EXPECT_EQ(LastPlayed(*shooter), "targetrifle");
  ASSERT_NE(aim->GetCrosshair(), nullptr);
  EXPECT_FLOAT_EQ(aim->GetCrosshair()->GetDisc()->GetMarkerPosition().z, 80.0f);
  // Further steps at the very limit must not end the aim, so the range is checked with the same
  // result while aiming goes on.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Step(shooter), EAction::kRunning);

  // An excess of 0.01 is small but survives float rounding: neighbouring floats near 2500 lie
  // about 0.00024 apart, and the squares, 6250000 and about 6250050, differ by far more than their
  // spacing of 0.5.
  target->SetPosition(OstVector_cl(2500.01f, 0.0f, 0.0f));
  EXPECT_EQ(Step(shooter), EAction::kFinished);
  // The aim finished, the commands came back, the stand-up is queued next.
  ASSERT_EQ(ListOf(shooter).GetCount(), 1);
  EXPECT_STREQ(ListOf(shooter).GetFirstAction()->GetClassName(), "EActionAimEnd");
  // An uninterruptible first action refuses pushes that would throw it out, so a new order cannot
  // leave the shooter stuck on its knee.
  EXPECT_FALSE(ListOf(shooter).GetFirstAction()->IsInterruptible());
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(Step(shooter), EAction::kFinished);
  EXPECT_EQ(LastPlayed(*shooter), "standrifle");
  EXPECT_EQ(shooter->GetAimTarget(), -1);
}

TEST_F(AimArrestTest, AimAtAHiddenOrSeatedTargetEndsAfterTheKneel) {
  PathPerson* target = AddGridPerson(OstVector_cl(100.0f, 0.0f, 0.0f));
  // The target is 100 away, well inside the range of 2500, so its state is what ends the aim. The
  // first step does not react to it: the kneel starts anyway and the second step ends the action,
  // with the stand-up queued as after a normal aim.
  target->SetState(PERSONSTATE_INJURED);
  ASSERT_NE(shooter->PushActionAim(ACTION_APPEND, target, 2500.0f), nullptr);
  EXPECT_EQ(Step(shooter), EAction::kRunning);
  EXPECT_EQ(Step(shooter), EAction::kFinished);
  EXPECT_STREQ(ListOf(shooter).GetFirstAction()->GetClassName(), "EActionAimEnd");
}

TEST_F(AimArrestTest, AimWhoseTargetLeftAbandonsAndIdles) {
  PathPerson* target = AddGridPerson(OstVector_cl(100.0f, 0.0f, 0.0f));
  ASSERT_NE(shooter->PushActionAim(ACTION_APPEND, target, 2500.0f), nullptr);
  EXPECT_EQ(Step(shooter), EAction::kRunning);
  // The target disappears between two steps, so the aim has to look it up again. It abandons the
  // queue, and the aim target and the commands are already reset when that step returns, without a
  // further step.
  scene.DeleteActor(target);
  EXPECT_EQ(Step(shooter), EAction::kAbandonQueue);
  EXPECT_EQ(shooter->GetAimTarget(), -1);
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(AimArrestTest, AimAndArrestRefuseANullTarget) {
  EXPECT_EQ(shooter->PushActionAim(ACTION_APPEND, nullptr, 2500.0f), nullptr);
  EXPECT_EQ(shooter->PushActionArrest(ACTION_APPEND, nullptr, false), nullptr);
  // A refused push must leave nothing behind, or the queue would later run an action that has no
  // target.
  EXPECT_TRUE(shooter->GetActionQueue().IsEmpty());
}

TEST_F(AimArrestTest, PrepareAimAndAimEndTakePersonsOnly) {
  // A plain object has an action queue like a person, so the refusal comes from the pushes
  // themselves and must leave that queue empty.
  RecordingObject* box = Add(ACTOR_OBJECT);
  EXPECT_EQ(box->PushActionPrepareAim(ACTION_APPEND), nullptr);
  EXPECT_EQ(box->PushActionAimEnd(ACTION_APPEND), nullptr);
  EXPECT_TRUE(box->GetActionQueue().IsEmpty());
  EXPECT_NE(shooter->PushActionPrepareAim(ACTION_APPEND), nullptr);
}

TEST_F(AimArrestTest, PrepareAimTurnsOnlyToCursorPointsFiftyOrMoreAway) {
  CursorServices cursor;
  AddAnimation("kneelrifleidle", 1);
  AddAnimation("targetrifle", 1);
  // Selection decides the pose: a selected shooter goes on to targetrifle, and the deselection
  // further down brings it back to kneelrifleidle.
  scene.Select(shooter);
  ASSERT_NE(shooter->PushActionPrepareAim(ACTION_APPEND), nullptr);
  EXPECT_EQ(Step(shooter), EAction::kRunning);
  // Unlike the aim at a target, which takes all four commands, preparing leaves OpenDoor enabled.
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(Step(shooter), EAction::kRunning);
  EXPECT_EQ(LastPlayed(*shooter), "targetrifle");

  struct Case {
    OstVector_cl point;
    bool turns;
  };
  // The limit is 50, inclusive, measured in the ground plane. The point (0, 30, 500) is over 500
  // away in space but 30 on the ground, so it causes no turn, while (0, 50, 0) just does.
  const Case cases[] = {
      {OstVector_cl(0.0f, 49.9f, 0.0f), false},
      {OstVector_cl(0.0f, 30.0f, 500.0f), false},  // the height does not count
      {OstVector_cl(0.0f, 50.0f, 0.0f), true},
      {OstVector_cl(-80.0f, 0.0f, 0.0f), true},
  };
  cursor.hasPoint = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point.y);
    // Every case starts facing +x again; otherwise the turn of one case would carry over into the
    // next one's expectation.
    shooter->SetRotation(OstMatrix3x3_cl());
    const size_t queries = route.freePositionQueries.size();
    cursor.cursor = c.point;
    EXPECT_EQ(Step(shooter), EAction::kRunning);
    // A turn asks the route finder for a free position, so a grown query count shows that a turn
    // was made, apart from the heading it produced.
    EXPECT_EQ(route.freePositionQueries.size() > queries, c.turns);
    const OstVector_cl forward = shooter->GetObjectRotation().GetColumn(0);
    OstVector_cl flat = c.point;
    flat.z = 0.0f;
    if (c.turns) {
      // The heading is the flat offset at length 1: (0, 50) gives (0, 1) and (-80, 0) gives (-1,
      // 0).
      EXPECT_NEAR(forward.x, flat.x / flat.GetLength(), 1e-4f);
      EXPECT_NEAR(forward.y, flat.y / flat.GetLength(), 1e-4f);
    } else {
      EXPECT_NEAR(forward.x, 1.0f, 1e-6f);
    }
  }

  // Deselected: back to kneeling idle, no more turning.
  scene.Deselect(shooter);
  // The cursor still has its last point, 80 away, which turned the shooter a moment ago. An
  // unchanged query count therefore shows that the lost selection stops the turning.
  const size_t queries = route.freePositionQueries.size();
  EXPECT_EQ(Step(shooter), EAction::kRunning);
  EXPECT_EQ(LastPlayed(*shooter), "kneelrifleidle");
  EXPECT_EQ(route.freePositionQueries.size(), queries);

  // Aborting from outside must give the commands back just as a normal end does, or the unit would
  // stay without them.
  ListOf(shooter).AbortAll(true);
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(AimArrestTest, ArrestFromAfarApproachesFirstAndNotFromClose) {
  PathPerson* near = AddAtEdge(5.0f);
  ASSERT_NE(shooter->PushActionArrest(ACTION_APPEND, near, false), nullptr);
  EXPECT_EQ(Step(shooter), EAction::kRunning);
  EXPECT_EQ(ListOf(shooter).GetCount(), 1);
  // Empties the queue so that the next arrest becomes the first action and is the one stepped.
  ListOf(shooter).Clear();

  PathPerson* far = AddGridPerson(OstVector_cl(400.0f, 0.0f, 0.0f));
  ASSERT_NE(shooter->PushActionArrest(ACTION_APPEND, far, false), nullptr);
  EXPECT_EQ(Step(shooter), EAction::kRunning);
  // The arrest puts the path search in front of itself and stays second, so it takes up again once
  // the walk is over.
  ASSERT_EQ(ListOf(shooter).GetCount(), 2);
  EXPECT_STREQ(ListOf(shooter).GetFirstAction()->GetClassName(), "EActionFindPath");
  EXPECT_STREQ(ListOf(shooter).GetAction(1)->GetClassName(), "EActionArrestPerson");
}

TEST_F(AimArrestTest, ArrestOnAnotherFloorKeepsReapproaching) {
  // Level, but 50 higher than twice the officer's 20-high box.
  PathPerson* target = AddAtEdge(5.0f, 50.0f);
  auto* arrest =
      static_cast<EActionArrestPerson*>(shooter->PushActionArrest(ACTION_APPEND, target, false));
  ASSERT_NE(arrest, nullptr);
  // The flat distance of 5 would do, so the height alone keeps the arrest from linking. It swings
  // between the two states, close-in after steps 1, 3 and 5 and approach after steps 2, 4 and 6,
  // and neither finishes nor gives up.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Step(shooter), EAction::kRunning);
    EXPECT_EQ(arrest->GetState(),
              i % 2 == 0 ? EActionArrestPerson::kCloseIn : EActionArrestPerson::kApproach);
  }
}

TEST_F(AimArrestTest, ArrestLinksTheTargetThenIdles) {
  PathPerson* target = AddAtEdge(5.0f);
  auto* arrest =
      static_cast<EActionArrestPerson*>(shooter->PushActionArrest(ACTION_APPEND, target, false));
  ASSERT_NE(arrest, nullptr);
  // One state per step: close-in after the first, link after the second, done after the third. The
  // step that reaches done still returns running, so the arrest stays in the queue.
  EXPECT_EQ(Step(shooter), EAction::kRunning);
  EXPECT_EQ(Step(shooter), EAction::kRunning);
  EXPECT_EQ(arrest->GetState(), EActionArrestPerson::kLink);
  // Facing the target now.
  EXPECT_NEAR(shooter->GetObjectRotation().GetColumn(0).x, 1.0f, 1e-6f);
  EXPECT_EQ(Step(shooter), EAction::kRunning);
  EXPECT_EQ(arrest->GetState(), EActionArrestPerson::kDone);
}

TEST_F(AimArrestTest, ArrestGivesUpOnGoneInjuredAndFightingTargets) {
  PathPerson* target = AddAtEdge(5.0f);
  ASSERT_NE(shooter->PushActionArrest(ACTION_APPEND, target, false), nullptr);
  // The target was there when the arrest was pushed, so the push succeeds and the loss shows in
  // the first step, with one console line.
  scene.DeleteActor(target);
  EXPECT_EQ(Step(shooter), EAction::kAbandonQueue);
  EXPECT_EQ(LinesEndingWith("?target to arrest not found."), 1);

  PathPerson* injured = AddAtEdge(5.0f);
  injured->SetState(PERSONSTATE_INJURED);
  ASSERT_NE(shooter->PushActionArrest(ACTION_APPEND, injured, false), nullptr);
  EXPECT_EQ(Step(shooter), EAction::kAbandonQueue);

  // The animation has to belong to the prototype before SetAnimation can make it the current one,
  // which is what marks the person as fighting.
  AddAnimation("fistfight02", 1);
  // Placed on the -x side because the injured person still occupies the spot on +x.
  PathPerson* fighting = AddAtEdge(5.0f, 0.0f, -1.0f);
  fighting->SetAnimation("fistfight02", true, false);
  ASSERT_NE(shooter->PushActionArrest(ACTION_APPEND, fighting, false), nullptr);
  // A fight is noticed one step later than an injury: the first step still runs and the second
  // abandons the queue.
  EXPECT_EQ(Step(shooter), EAction::kRunning);
  EXPECT_EQ(Step(shooter), EAction::kAbandonQueue);
}

TEST_F(AimArrestTest, TheRecordsRoundTrip) {
  PathPerson* target = AddGridPerson(OstVector_cl(300.0f, 0.0f, 0.0f));
  // The fight flag is true here, unlike in the other tests, so a record that dropped it would show
  // up after loading.
  ASSERT_NE(shooter->PushActionArrest(ACTION_APPEND, target, true), nullptr);
  ASSERT_NE(shooter->PushActionPrepareAim(ACTION_APPEND), nullptr);
  ASSERT_NE(shooter->PushActionAim(ACTION_APPEND, target, 1234.0f), nullptr);
  ASSERT_NE(shooter->PushActionAimEnd(ACTION_APPEND), nullptr);
  EActionList loaded;
  SaveAndLoad(ListOf(shooter), loaded);
  ASSERT_EQ(loaded.GetCount(), 4);
  auto* arrest = dynamic_cast<EActionArrestPerson*>(loaded.GetAction(0));
  ASSERT_NE(arrest, nullptr);
  EXPECT_EQ(arrest->GetTargetId(), target->GetID());
  EXPECT_TRUE(arrest->GetFight());
  EXPECT_NE(dynamic_cast<EActionPrepareAim*>(loaded.GetAction(1)), nullptr);
  auto* aim = dynamic_cast<EActionAim*>(loaded.GetAction(2));
  ASSERT_NE(aim, nullptr);
  EXPECT_FLOAT_EQ(aim->GetRange(), 1234.0f);
  // The aim was saved before its first step, so it had no crosshair, and loading must not create
  // one.
  EXPECT_EQ(aim->GetCrosshair(), nullptr);
  auto* end = dynamic_cast<EActionAimEnd*>(loaded.GetAction(3));
  ASSERT_NE(end, nullptr);
  EXPECT_FALSE(end->IsInterruptible());
}

}  // namespace
}  // namespace actions_test
