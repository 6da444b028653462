/*
 * Tests the scene's clock on two levels. AdvanceTimeOfDay is first run on plain time values:
 * elapsed time is scaled by the speed, parts of a second are kept in the fraction, and whole
 * seconds are carried into the clock, wrapping at midnight in both directions. The fixture tests
 * then check when EScene passes a new time on, reading the sun calls from the fakes' log and the
 * editor's control from its list of shown times.
 */
#include "world/scene/EScene.h"
#include "world/scene/ESceneTimeOfDay.h"

#include "scene/SceneUpdateFakes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using scene_update_test::SceneFakes;

// The first fields are the state before the step and the want fields the state after it. The last
// one is the expected return value: true when at least one whole second was carried, forwards or
// backwards.
struct AdvanceCase {
  const char* name;
  int h, m, s;
  float fraction;
  int speed;
  float elapsed;
  int wantH, wantM, wantS;
  float wantFraction;
  bool carried;
};

// Speed 60 for 2 s makes 120 s, so 12:00:00 becomes 12:02:00. For -86401 s the rest after whole
// days is -1 s, so 1:00:00 becomes 0:59:59. Two full days leave the clock unchanged but still
// count as carried.
constexpr AdvanceCase kAdvanceCases[] = {
    {"past midnight", 23, 59, 59, 0.0f, 1, 1.5f, 0, 0, 0, 0.5f, true},
    {"back over midnight", 0, 0, 0, 0.0f, 1, -1.0f, 23, 59, 59, 0.0f, true},
    {"speed 60 for two seconds", 12, 0, 0, 0.0f, 60, 2.0f, 12, 2, 0, 0.0f, true},
    {"below a second", 12, 0, 0, 0.25f, 1, 0.5f, 12, 0, 0, 0.75f, false},
    {"fractions add up", 12, 0, 59, 0.75f, 1, 0.5f, 12, 1, 0, 0.25f, true},
    // Half a second back from a whole second borrows one.
    {"back by half a second", 12, 0, 0, 0.0f, 1, -0.5f, 11, 59, 59, 0.5f, true},
    // The carry is taken modulo a day before it is added.
    {"more than a day back", 1, 0, 0, 0.0f, 1, -86401.0f, 0, 59, 59, 0.0f, true},
    {"two days ahead", 6, 30, 0, 0.0f, 1, 172800.0f, 6, 30, 0, 0.0f, true},
};

TEST(AdvanceTimeOfDay, CarriesWholeSecondsAndWrapsAtMidnight) {
  for (const AdvanceCase& c : kAdvanceCases) {
    SCOPED_TRACE(c.name);
    ESceneTimeOfDay t;
    t.hours = c.h;
    t.minutes = c.m;
    t.seconds = c.s;
    t.fraction = c.fraction;
    t.speed = c.speed;
    EXPECT_EQ(AdvanceTimeOfDay(t, c.elapsed), c.carried);
    EXPECT_EQ(t.hours, c.wantH);
    EXPECT_EQ(t.minutes, c.wantM);
    EXPECT_EQ(t.seconds, c.wantS);
    EXPECT_FLOAT_EQ(t.fraction, c.wantFraction);
  }
}

TEST(AdvanceTimeOfDay, StepsBackStayInRange) {
  ESceneTimeOfDay t;
  for (int i = 0; i < 200; ++i) {
    // 0.7 has no exact float value, so rounding errors build up over the steps. The fraction must
    // still stay below 1, even when a tiny negative rest borrows a second.
    AdvanceTimeOfDay(t, -0.7f);
    ASSERT_GE(t.seconds, 0);
    ASSERT_LE(t.seconds, 59);
    ASSERT_GE(t.minutes, 0);
    ASSERT_LE(t.minutes, 59);
    ASSERT_GE(t.hours, 0);
    ASSERT_LE(t.hours, 23);
    ASSERT_GE(t.fraction, 0.0f);
    ASSERT_LT(t.fraction, 1.0f);
  }
  // 200 x 0.7 = 140 s before noon.
  EXPECT_EQ(t.hours, 11);
  EXPECT_EQ(t.minutes, 57);
  EXPECT_EQ(t.seconds, 40);
}

TEST(AdvanceTimeOfDay, NonFiniteStepChangesNothing) {
  ESceneTimeOfDay t;
  // The division gives infinity, which can't be split into whole seconds and a fraction.
  EXPECT_FALSE(AdvanceTimeOfDay(t, 1.0f / 0.0f));
  EXPECT_EQ(t.hours, 12);
  EXPECT_EQ(t.seconds, 0);
  EXPECT_EQ(t.fraction, 0.0f);
}

class SceneTime : public testing::Test {
 protected:
  // Built before each test's scene and destroyed after it.
  SceneFakes fakes;
};

TEST_F(SceneTime, SceneStartsAtNoonAtSpeedOne) {
  EScene scene;
  EXPECT_EQ(scene.GetTimeOfDay().hours, 12);
  EXPECT_EQ(scene.GetTimeOfDay().minutes, 0);
  EXPECT_EQ(scene.GetTimeOfDay().seconds, 0);
  EXPECT_EQ(scene.GetTimeOfDay().speed, 1);
}

TEST_F(SceneTime, AdvanceKeepsTheFractionAndSetsTheSun) {
  EScene scene;
  scene.SetTime(23, 59, 59);
  // Drops whatever SetTime logged, so that only the advance is compared.
  fakes.log.clear();
  scene.AdvanceTime(1.5f);
  EXPECT_EQ(scene.GetTimeOfDay().hours, 0);
  EXPECT_EQ(scene.GetTimeOfDay().seconds, 0);
  EXPECT_FLOAT_EQ(scene.GetTimeOfDay().fraction, 0.5f);
  EXPECT_EQ(fakes.log, (scene_update_test::CallLog{"sun 0:0:0"}));
  // Below a whole second nothing is applied.
  fakes.log.clear();
  // The kept 0.5 grows to 0.75, still short of a whole second, so the sun is not set again.
  scene.AdvanceTime(0.25f);
  EXPECT_TRUE(fakes.log.empty());
}

TEST_F(SceneTime, SetTimeClearsTheFractionAndShowsTheEditorsControl) {
  EScene scene;
  // Leaves half a second behind. If SetTime kept it, the next whole second would come too early.
  scene.AdvanceTime(0.5f);
  scene.SetTime(8, 15, 30);
  EXPECT_EQ(scene.GetTimeOfDay().fraction, 0.0f);
  EXPECT_EQ(fakes.editor.shownTimes, (std::vector<std::string>{"8:15:30"}));
  // Not while the control is hidden, nor without an editor.
  fakes.editor.filters = ~static_cast<uint32_t>(ESceneEditorServices::kShowTime);
  scene.SetTime(9, 0, 0);
  // All filters are on again, so only the absent editor can hold back the last call.
  fakes.editor.filters = ESceneEditorServices::kShowAll;
  fakes.editor.present = false;
  scene.SetTime(10, 0, 0);
  EXPECT_EQ(fakes.editor.shownTimes.size(), 1u);
}

}  // namespace
