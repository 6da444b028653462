// The physics control on an injected clock: the steps a frame runs, pausing
// and resuming, single steps, the settling after a start, the console
// variables and commands, contact routing and the start-up.
#include <gtest/gtest.h>

#include <ode/ode.h>

#include <sstream>
#include <string>
#include <vector>

#include "baselib/console/BLCommand.h"
#include "baselib/system/BLClock.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib/system/UpdateChain.h"
#include "baselib_test/LogCapture.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/entity/OstObject3D.h"
#include "ostra71/system/OstProfiling.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/PHVars.h"
#include "physics/control/PHControl.h"
#include "physics/world/PHSimWorld.h"

namespace {

// Drives PHControl from a clock that the tests move by hand, so the number of steps in a frame is
// exact. The fixture replaces the timer manager with one on this clock and then starts physics;
// Frame advances the clock, updates the timer and lets the control run what is due, in that order.
// A step handler counts the steps and notes the world's sub-step counter at that moment. The
// console variables are global and outlive a fixture, so the tests that change them set them back.
// The last test works without the fixture and brings physics up itself.
class ManualClock : public BLClock {
 public:
  uint64_t GetCounter() const override { return now; }
  uint64_t GetFrequency() const override { return 1000000; }
  uint64_t now = 1;
};

// A registered control on a clock of milliseconds; Frame advances it.
class ControlFixture : public testing::Test {
 protected:
  ControlFixture() {
    // An existing timer manager is removed first, so that the one created next runs on this clock.
    BLTimerManager::DestroyInstance();
    BLTimerManager::CreateInstance(&clock);
    InitPhysics();
    control = GetPhysicsControl();
    control->SetStepHandler(CountStep, this);
  }
  ~ControlFixture() override {
    ShutdownPhysics();
    // The manager was given the address of the member clock, which lives until this body has
    // ended, so it has to be destroyed here.
    BLTimerManager::DestroyInstance();
  }
  static void CountStep(void* user) {
    auto* self = static_cast<ControlFixture*>(user);
    ++self->handled;
    // The counter noted here shows whether the handler runs before or after the sub-steps of its
    // step.
    self->subStepsAtHandler.push_back(self->control->GetWorld()->GetSubStepCounter());
  }
  // Advances the clock and runs one frame; the steps it ran. Each
  // frame is a microsecond longer than asked: the timer counts a tick once
  // more than a tick's time has passed.
  int Frame(unsigned milliseconds) {
    // One count is a microsecond, so Frame(30) adds 30001. The timer is updated before the
    // control, which would otherwise work with the old time.
    clock.now += milliseconds * 1000u + 1u;
    BLTimerManager::GetInstance()->Update();
    control->AutoUpdate();
    return control->GetStepsThisUpdate();
  }

  ManualClock clock;
  PHControl* control = nullptr;
  int handled = 0;
  std::vector<unsigned> subStepsAtHandler;
};

TEST_F(ControlFixture, FramesRunTheDueSteps) {
  control->Start();
  EXPECT_EQ(Frame(0), 0);  // none right after the start
  // A step is 30 ms. After 29 ms, 1 more completes a step; 50 gives one step with 20 left, which
  // the next 10 completes. 900 is exactly 30 steps, while 930 would be 31 and exceeds the limit.
  const struct {
    unsigned ms;
    int steps;
    unsigned remainder;
  } frames[] = {
      {29, 0, 29},                // less than a step keeps it all
      {1, 1, 0},   {50, 1, 20},   // 20 ms carried
      {10, 1, 0},  {900, 30, 0},  // ph_maxsteps due all run
      {930, 1, 0},                // one more runs one and drops the rest
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.ms);
    EXPECT_EQ(Frame(f.ms), f.steps);
    EXPECT_EQ(control->GetRemainder(), f.remainder);
  }
  // 0 + 1 + 1 + 1 + 30 + 1 = 34: dropped steps are not counted, and the handler ran once for each
  // step that was.
  EXPECT_EQ(control->GetStepCounter(), 34);
  EXPECT_EQ(handled, 34);
}

TEST_F(ControlFixture, AResumeRunsExactlyOneStep) {
  control->Start();
  EXPECT_EQ(Frame(0), 0);
  EXPECT_EQ(Frame(100), 3);
  control->Stop();
  EXPECT_EQ(Frame(500), 3);  // paused: no step, the last frame's count stays
  control->Start();
  EXPECT_EQ(control->GetStepCounter(), 0);
  EXPECT_EQ(Frame(0), 1);
  // Neither the 500 ms of the pause nor the 10 ms left over from the frame of 100 is carried on:
  // 10 + 29 would have been enough for a step.
  EXPECT_EQ(Frame(29), 0);
}

TEST_F(ControlFixture, SingleStepsWhileStoppedRunTheHandlerFirst) {
  control->Start();
  Frame(0);
  Frame(60);
  ASSERT_TRUE(BLCommandRegistry::GetInstance()->Execute("ph_stop"));
  const int before = control->GetStepCounter();
  const unsigned subSteps = control->GetWorld()->GetSubStepCounter();
  subStepsAtHandler.clear();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(BLCommandRegistry::GetInstance()->Execute("ph_step"));
  EXPECT_EQ(control->GetStepCounter(), before + 3);
  // Each step advances the counter by 2. The first entry equals the value before the command, so
  // the handler ran ahead of the sub-steps; called after them, it would have noted +2 first.
  EXPECT_EQ(subStepsAtHandler, (std::vector<unsigned>{subSteps, subSteps + 2, subSteps + 4}));
  EXPECT_TRUE(control->IsPaused());
}

TEST_F(ControlFixture, FlaggedObjectsRefreezeOnce31StepsAfterTheStart) {
  PHSimWorld* world = control->GetWorld();
  world->SetGravity(OstVector_cl(0.0f, 0.0f, 0.0f));
  PHPhysicsObject* object = world->CreatePhysicsObject();
  PHRigidBody* body = world->CreateRigidBody();
  PHGeomSphere* sphere = world->CreateGeomSphere();
  sphere->SetRadius(1.0f);
  body->AddGeom(sphere);
  object->AddBody(body);
  object->SetFrozen(true);  // the freezed flag
  object->RequestEnable();
  world->AddPhysicsObject(object);
  control->Start();
  EXPECT_TRUE(object->IsResting());
  // Woken and kept moving so that the rest rules do not freeze it.
  object->Enable();
  body->SetLinearVelocity(OstVector_cl(50.0f, 0.0f, 0.0f));
  Frame(0);
  for (int i = 0; i < 31; ++i) ASSERT_EQ(Frame(30), 1);
  EXPECT_FALSE(control->IsSettled());
  EXPECT_FALSE(object->IsResting());
  // The 31 steps alone do not settle the control. The next frame does, even though no step is due
  // in it.
  Frame(0);
  EXPECT_TRUE(control->IsSettled());
  EXPECT_TRUE(object->IsResting());
  object->Enable();
  body->SetLinearVelocity(OstVector_cl(50.0f, 0.0f, 0.0f));
  Frame(30);
  EXPECT_FALSE(object->IsResting());  // once only
}

TEST_F(ControlFixture, VariablesReachTheWorld) {
  ASSERT_TRUE(ph_gravity.SetFloat(-20.0f));
  dVector3 g;
  dWorldGetGravity(control->GetWorld()->GetSimulationWorld(), g);
  // The world's gravity is 20 times the variable: -20 gives -400.
  EXPECT_DOUBLE_EQ(g[2], -400.0);
  ASSERT_TRUE(ph_gravity.SetFloat(-9.81f));
  ASSERT_TRUE(ph_maxsteps.SetInt(5));
  EXPECT_EQ(control->GetWorld()->GetMaxSteps(), 5);
  ASSERT_TRUE(ph_maxsteps.SetInt(30));
  ASSERT_TRUE(ph_stepsize.SetString("0.05"));
  EXPECT_EQ(control->GetWorld()->GetStepMilliseconds(), 50);
  ASSERT_TRUE(ph_stepsize.SetString("0.03"));
  EXPECT_EQ(control->GetWorld()->GetStepMilliseconds(), 30);
}

TEST_F(ControlFixture, AStepLengthOutsideTheRangeIsRefused) {
  test_support::LogCapture log;
  // A refused value changes neither the variable nor the world. NaN needs its own case because
  // every ordered comparison with it is false, so a check for too small or too large would let it
  // through.
  for (const char* text : {"0", "-0.03", "nan", "inf", "2"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ph_stepsize.SetString(text));
    EXPECT_FLOAT_EQ(ph_stepsize.m_floatValue, 0.03f);
    EXPECT_EQ(control->GetWorld()->GetStepMilliseconds(), 30);
  }
  EXPECT_NE(log.Text().find("?ph_stepsize: 0 is not a step length"), std::string::npos);
}

TEST_F(ControlFixture, TheDefaultsOfTheVariables) {
  EXPECT_FLOAT_EQ(ph_gravity.m_floatValue, -9.81f);
  EXPECT_FLOAT_EQ(ph_stepsize.m_floatValue, 0.03f);
  EXPECT_EQ(ph_maxsteps.m_intValue, 30);
  EXPECT_EQ(ph_debug.m_intValue, 0);
  EXPECT_FALSE(ph_drawbbs.m_boolValue);
  EXPECT_FLOAT_EQ(ph_defaultfriction.m_floatValue, 300.0f);
  EXPECT_FLOAT_EQ(ph_defaultrollingfriction.m_floatValue, 0.1f);
  for (BLConsoleVar* var : {&ph_gravity, &ph_stepsize, &ph_drawbbs, &ph_debug, &ph_maxsteps,
                            &ph_defaultfriction, &ph_defaultrollingfriction})
    EXPECT_NE(var->GetFlags() & BLConsoleVar::kPersistent, 0) << var->GetName().GetText();
}

TEST_F(ControlFixture, TheDebugLevelSwitchesTheOverlayAndTheWorldsDrawing) {
  const struct {
    int level;
    bool overlay, world;
  } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
  for (const auto& c : cases) {
    control->SetDebugLevel(c.level);
    EXPECT_EQ(control->IsOverlayOn(), c.overlay);
    EXPECT_EQ(control->GetWorld()->GetDebug(), c.world);
  }
  control->SetDebugLevel(0);
}

struct Routed {
  int handler = 0, listener = 0, entity = 0, byName = 0, byObject = 0;
};
// The callbacks below are lambdas without captures, so their counts live at namespace scope and
// are reset when the test begins.
Routed g_routed;

class CountingListener : public PHContactListener {
 public:
  void OnContact(const PHContactEvent*) override { ++g_routed.listener; }
};

TEST_F(ControlFixture, ContactsReachTheHandlerListenerEntityAndCallbacks) {
  g_routed = Routed();
  control->SetContactHandler([](void*, const PHContactEvent*) { ++g_routed.handler; }, nullptr);
  control->SetEntityContactSender(
      [](OstObject3D_cl*, const PHContactEvent*) { ++g_routed.entity; });
  PHPhysicsObject self, other;
  other.SetNameId(7);
  struct Entity : OstObject3D_cl {
  } entity;
  CountingListener listener;
  self.SetEntity(&entity);
  self.SetContactListener(&listener);
  PHContactCallbackEntry byName;
  byName.function = [](void*, const PHContactEvent*) { ++g_routed.byName; };
  byName.nameId = 7;
  self.AddContactCallback(byName);
  PHContactCallbackEntry byObject;
  byObject.function = [](void*, const PHContactEvent*) { ++g_routed.byObject; };
  // Name id -1 differs from the 7 of the other object, so this entry has to match through its
  // object pointer.
  byObject.nameId = -1;
  byObject.object = &other;
  self.AddContactCallback(byObject);

  PHContactEvent event;
  event.kind = PHContactEvent::kBegin;
  event.physicsObject = &self;
  PHControl::OnWorldContact(nullptr, &event);  // no other side: no callbacks
  EXPECT_EQ(g_routed.handler, 1);
  EXPECT_EQ(g_routed.listener, 1);
  EXPECT_EQ(g_routed.entity, 1);
  EXPECT_EQ(g_routed.byName + g_routed.byObject, 0);
  event.otherPhysicsObject = &other;
  PHControl::OnWorldContact(nullptr, &event);
  EXPECT_EQ(g_routed.byName, 1);
  EXPECT_EQ(g_routed.byObject, 1);
  control->SetContactHandler(nullptr, nullptr);
  control->SetEntityContactSender(nullptr);
}

TEST_F(ControlFixture, KeptDebugLinesAreEmptiedBeyondTheirLimit) {
  // The loop includes the limit itself and leaves one line more than it. The next add finds the
  // list over the limit, empties it and keeps just its own line.
  for (size_t i = 0; i <= PHControl::kMaxKeptLines; ++i)
    control->AddPersistentDebugLine(OstVector_cl(), OstVector_cl(), 1, 2, 3, 1.0f);
  EXPECT_EQ(control->GetPersistentDebugLines().size(), PHControl::kMaxKeptLines + 1);
  control->AddPersistentDebugLine(OstVector_cl(), OstVector_cl(), 1, 2, 3, 1.0f);
  EXPECT_EQ(control->GetPersistentDebugLines().size(), 1u);
  control->Start();
  control->AddDebugLine(OstVector_cl(), OstVector_cl(), 1, 2, 3, 1.0f);
  // The first frame after a start runs no step, so the ordinary lines are emptied by the frame
  // itself.
  Frame(0);
  EXPECT_TRUE(control->GetDebugLines().empty());
}

TEST(PhysicsStartup, AnEarlierControlIsKeptAndTheProfilerListsThePhysicsGroup) {
  PHControl* early = GetPhysicsControl();
  PHSimWorld* world = early->GetWorld();
  // GetPhysicsControl has already returned a control with a world, so the start-up has to keep
  // both; replacing them would leave the pointers taken above stale.
  InitPhysics();
  EXPECT_EQ(GetPhysicsControl(), early);
  EXPECT_EQ(GetPhysicsControl()->GetWorld(), world);
  image_test::ScopedMemoryManager files;
  ASSERT_TRUE(Ostra::Profiling.SavePerformanceSnapshot("perf.txt"));
  const auto& bytes = files->files["perf.txt"];
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  std::vector<int> ids;
  for (std::string line; std::getline(lines, line);) {
    // rfind with position 0 matches at the start of the line alone, and 8 is the length of the
    // word plus the tab. stoi then stops at the first character after the number.
    if (line.rfind("Physics\t", 0) == 0) ids.push_back(std::stoi(line.substr(8)));
  }
  std::vector<int> expected;
  for (int id = 3901; id <= 3916; ++id) expected.push_back(id);
  // Comparing whole lists also catches a missing, extra or reordered id.
  EXPECT_EQ(ids, expected);
  ShutdownPhysics();
  EXPECT_FALSE(PhysicsControlExists());
}

}  // namespace
