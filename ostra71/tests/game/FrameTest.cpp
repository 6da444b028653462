/*
 * Drives RenderScene and UpdateScreen and checks what a frame does: when the application's hook
 * and the entities' think calls run, how far animation moves, and which entities and debug lines
 * get drawn. The order of calls is logged in g_calls, and what was drawn is read from the records
 * of the headless backend, one for each render. UpdateScreen ends a frame, so renders without one
 * in between belong to the same frame and share a single hook run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/OstraState.h"
#include "render/headless/OstHeadlessBackend.h"
#include "ostra71_test/ModelFixture.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/model/OstModel.h"

namespace {

using ostra_test::ModelTest;

// Shared by the hook and the entities, so that their calls appear in one sequence. SetUp clears it
// for each test.
std::vector<std::string> g_calls;

class ThinkingEntity : public OstBaseEntity_cl {
 public:
  // Keeps the pointer and not a copy, so the text has to outlive the entity.
  explicit ThinkingEntity(const char* n) : name(n) {}
  void OnPreThink() override { g_calls.push_back(std::string("pre ") + name); }
  void OnThink() override { g_calls.push_back(std::string("think ") + name); }
  const char* name;
};

// Makes ThinkingEntity "A", "B", ... by class name.
class FrameApp : public OstraApp {
 public:
  OstBaseEntity_cl* OnCreateEntity(const char* className) override {
    return new ThinkingEntity(className);
  }
  // The log entry comes before the base step, which makes the think calls, and the nested render
  // comes after it. That order gives "hook", "pre", "think" in the log.
  void OnRunGameLoop() override {
    g_calls.push_back("hook");
    OstraApp::OnRunGameLoop();
    if (nested) Ostra::RenderScene();
  }
  bool nested = false;
};

class Frame : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    g_calls.clear();
  }
  void TearDown() override {
    // The application is a local of the test body and is already gone here, so its pointer is
    // dropped before the base teardown runs.
    Ostra::SetApplication(nullptr);
    ModelTest::TearDown();
  }
  // A reference to the backend's own list, which grows with each render.
  static const std::vector<OstFrameRecord_t>& Records() {
    return *OstGetHeadlessFrameRecords(OstraGetState().backend.get());
  }
};

TEST_F(Frame, TheHookRunsOncePerPresentBeforeThinkAndNestedRendersSkipIt) {
  FrameApp app;
  Ostra::SetApplication(&app);
  OstBaseEntity_cl* a = Ostra::Game.CreateEntity("A", OstVector_cl());
  Ostra::Game.CreateEntity("B", OstVector_cl());
  ASSERT_NE(a, nullptr);
  app.nested = true;
  // The hook calls RenderScene itself. If that inner render ran the hook again, the two would call
  // each other without end.
  Ostra::RenderScene();
  app.nested = false;
  Ostra::RenderScene();  // a second render in the same frame
  Ostra::Video.UpdateScreen();
  a->SetPreThinkFunctionStatus(false);
  Ostra::RenderScene();
  Ostra::Video.UpdateScreen();
  a->SetThinkFunctionStatus(false);
  Ostra::RenderScene();
  // One row for each frame. The pre-think calls of both entities come before the first think, and
  // the two switches are independent: A without pre-think still thinks until that is turned off
  // too.
  const std::vector<std::string> expected = {"hook", "pre A", "pre B",   "think A", "think B",  //
                                             "hook", "pre B", "think A", "think B",             //
                                             "hook", "pre B", "think B"};
  EXPECT_EQ(g_calls, expected);
  const std::vector<OstFrameRecord_t>& r = Records();
  // Three hook runs but five renders: the nested one, its outer one, the repeat in the same frame,
  // and one after each UpdateScreen.
  ASSERT_EQ(r.size(), 5u);
  // The nested render inside the hook is recorded first, complete.
  EXPECT_EQ(r[0].depth, 2);
  EXPECT_FALSE(r[0].hookRan);
  EXPECT_EQ(r[1].depth, 1);
  EXPECT_TRUE(r[1].hookRan);
  EXPECT_FALSE(r[2].hookRan);
  EXPECT_TRUE(r[3].hookRan);
  EXPECT_EQ(r[1].entities.size(), 2u);
}

TEST_F(Frame, WithoutAnApplicationTheBaseStepAdvancesAnimationByTheFrameTime) {
  OstBaseEntity_cl* person = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr,
                                                      "mod:Models/person.o3o");
  ASSERT_NE(person, nullptr);
  const int id = person->GetModel()->GetAvailableSequenceID();
  ASSERT_TRUE(person->GetModel()->GetSequence(2, "walk", id));
  OstAnimation_cl* anim = person->CreateAnimComponent(OST_ANIM_SKELETAL);
  ASSERT_TRUE(anim->Start(id, OST_ANIM_ONCE, 2.0f));
  ostra_test::AdvanceMs(200);
  Ostra::Video.UpdateScreen();
  Ostra::RenderScene();
  Ostra::RenderScene();  // the same frame: no second step
  // 200 ms at speed 2 is 0.4 s of the sequence. Had the repeated render stepped again, it would be
  // 0.8.
  EXPECT_NEAR(anim->GetCurrentTime(), 0.4f, 1e-5f);
  // Hiding the entity stops the drawing, not the animation: another 400 ms adds 0.8 s, which takes
  // "walk" past its end.
  person->SetInvisibleInWorld(true);
  ostra_test::AdvanceMs(400);
  Ostra::Video.UpdateScreen();
  Ostra::RenderScene();
  EXPECT_TRUE(anim->IsFinished());
  EXPECT_TRUE(Records().back().entities.empty());
  EXPECT_FALSE(person->WasVisibleLastFrame());
}

void ExpectLine(const OstDebugLine_t& l, const OstVector_cl& a, const OstVector_cl& b) {
  EXPECT_FLOAT_EQ(l.start.x, a.x);
  EXPECT_FLOAT_EQ(l.start.y, a.y);
  EXPECT_FLOAT_EQ(l.start.z, a.z);
  EXPECT_FLOAT_EQ(l.end.x, b.x);
  EXPECT_FLOAT_EQ(l.end.y, b.y);
  EXPECT_FLOAT_EQ(l.end.z, b.z);
}

TEST_F(Frame, RecordedLinesAndBoxesAreWhatWasDrawnAndLastOneFrame) {
  Ostra::Game.DrawSingleLine(OstVector_cl(1, 2, 3), OstVector_cl(4, 5, 6), 255, 128, 0, 3.0f);
  Ostra::Game.DrawSingleLine2D(10, 20, 30, 40, 1, 2, 3, 2.0f);
  Ostra::Game.DrawBoundingBox(OstBoundingBox_cl(0, 0, 0, 10, 20, 30), 0, 255, 0, 1.0f);
  OstMatrix3x3_cl yaw90;
  Ostra::Math.EulerToMatrix(90.0f, 0.0f, 0.0f, yaw90);
  // A box 10 long in x and 1 in y and z, to be turned by 90 degrees and moved by 100 in x.
  Ostra::Game.DrawOrientedBoundingBox(OstBoundingBox_cl(0, 0, 0, 10, 1, 1), yaw90,
                                      OstVector_cl(100, 0, 0), 9, 9, 9, 10.0f);
  Ostra::RenderScene();
  Ostra::RenderScene();  // the queue was cleared by the outermost render
  const std::vector<OstFrameRecord_t>& r = Records();
  ASSERT_EQ(r.size(), 2u);
  // The single line has index 0, the edges of the plain box have 1 to 12, and those of the turned
  // box 13 to 24. The loops below depend on this order.
  ASSERT_EQ(r[0].lines.size(), 1u + 12u + 12u);
  ExpectLine(r[0].lines[0], OstVector_cl(1, 2, 3), OstVector_cl(4, 5, 6));
  EXPECT_EQ(r[0].lines[0].rgb[0], 255);
  EXPECT_EQ(r[0].lines[0].rgb[1], 128);
  EXPECT_FLOAT_EQ(r[0].lines[0].width, 3.0f);
  ASSERT_EQ(r[0].lines2D.size(), 1u);
  // A 2D line is recorded in the same type, with z at 0.
  ExpectLine(r[0].lines2D[0], OstVector_cl(10, 20, 0), OstVector_cl(30, 40, 0));
  // Each box edge joins two corners one axis apart; together the twelve
  // edges have a total length of 4 * (dx + dy + dz).
  float boxLength = 0, orientedLength = 0, orientedMaxY = -1e9f;
  for (int i = 1; i < 13; ++i) boxLength += (r[0].lines[i].end - r[0].lines[i].start).GetLength();
  for (int i = 13; i < 25; ++i) {
    orientedLength += (r[0].lines[i].end - r[0].lines[i].start).GetLength();
    orientedMaxY = std::max({orientedMaxY, r[0].lines[i].start.y, r[0].lines[i].end.y});
    EXPECT_FLOAT_EQ(r[0].lines[i].width, 10.0f);
  }
  // 10 + 20 + 30 = 60, four times over, is 240. The turned box gives 4 * (10 + 1 + 1) = 48, as
  // turning and moving keep lengths.
  EXPECT_NEAR(boxLength, 4.0f * 60.0f, 1e-3f);
  EXPECT_NEAR(orientedLength, 4.0f * 12.0f, 1e-3f);
  EXPECT_NEAR(orientedMaxY, 10.0f, 1e-4f);  // the long side turned onto +y
  EXPECT_TRUE(r[1].lines.empty());
  EXPECT_TRUE(r[1].lines2D.empty());
}

TEST_F(Frame, TheQueuedLinesReadBackUntilTheRenderEmptiesTheQueue) {
  Ostra::Game.DrawSingleLine(OstVector_cl(1, 2, 3), OstVector_cl(4, 5, 6), 7, 8, 9, 2.5f);
  Ostra::Game.DrawSingleLine2D(10, 20, 30, 40, 1, 2, 3);  // not a 3D line
  Ostra::Game.DrawBoundingBox(OstBoundingBox_cl(0, 0, 0, 1, 1, 1), 0, 255, 0);
  // One line and twelve box edges.
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines(), 13);
  OstVector_cl start, end;
  uint8_t rgb[3] = {0, 0, 0};
  float width = 0;
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(0, start, end, rgb, width));
  EXPECT_FLOAT_EQ(start.z, 3.0f);
  EXPECT_FLOAT_EQ(end.x, 4.0f);
  EXPECT_EQ(rgb[0], 7);
  EXPECT_EQ(rgb[2], 9);
  EXPECT_FLOAT_EQ(width, 2.5f);
  // A marker value: a refused index must leave the output as it was. The valid ones are 0 to 12.
  width = -1;
  for (int outside : {-1, 13})
    EXPECT_FALSE(Ostra::Game.GetQueuedLine(outside, start, end, rgb, width));
  EXPECT_FLOAT_EQ(width, -1.0f);
  Ostra::RenderScene();
  EXPECT_EQ(Ostra::Game.GetNumQueuedLines(), 0);
}

TEST_F(Frame, ALineQueuedInTheHookShowsInItsNestedRender) {
  class DrawingApp : public OstraApp {
   public:
    void OnRunGameLoop() override {
      Ostra::Game.DrawSingleLine(OstVector_cl(), OstVector_cl(0, 0, 1), 1, 1, 1);
      // The nested render must draw the queue without emptying it, or the outer render would have
      // no line left to record.
      Ostra::RenderScene();
    }
  } app;
  Ostra::SetApplication(&app);
  Ostra::RenderScene();
  const std::vector<OstFrameRecord_t>& r = Records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].depth, 2);
  EXPECT_EQ(r[0].lines.size(), 1u);
  EXPECT_EQ(r[1].lines.size(), 1u);  // the outer render still draws it
}

// A record describes what was drawn with copies: reading it after the
// entities have gone touches no freed memory (AddressSanitizer would say so).
TEST_F(Frame, RecordsKeptAfterARemovalDescribeTheEntityWithoutPointingAtIt) {
  OstBaseEntity_cl* first = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(1, 2, 3));
  OstBaseEntity_cl* second = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(4, 5, 6));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  OstMatrix3x3_cl yaw90;
  Ostra::Math.EulerToMatrix(90.0f, 0.0f, 0.0f, yaw90);
  second->SetRotationMatrix(yaw90);
  Ostra::RenderScene();
  Ostra::Game.RemoveEntity(first);
  Ostra::Game.RemoveEntity(second);
  // Starts a new frame, so the next record is made after both removals while the first one is
  // still kept.
  Ostra::Video.UpdateScreen();
  Ostra::RenderScene();
  const std::vector<OstFrameRecord_t>& r = Records();
  ASSERT_EQ(r.size(), 2u);
  ASSERT_EQ(r[0].entities.size(), 2u);
  EXPECT_EQ(r[0].entities[0].tableIndex, 0);
  EXPECT_EQ(r[0].entities[1].tableIndex, 1);
  EXPECT_FLOAT_EQ(r[0].entities[0].position.z, 3.0f);
  EXPECT_FLOAT_EQ(r[0].entities[1].position.x, 4.0f);
  // Column 0 is where the rotation takes the x axis. A yaw of 90 degrees takes it to +y, so its y
  // is 1.
  EXPECT_NEAR(r[0].entities[1].rotation.GetColumn(0).y, 1.0f, 1e-6f);
  EXPECT_TRUE(r[1].entities.empty());
}

}  // namespace
