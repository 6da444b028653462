/*
 * Tests how the scene finds out what the camera can see, in three parts with a fixture each. The
 * occlusion tests let a faked physics trace answer whether something stands in front of a person
 * or vehicle, and follow the counter that turns those answers into a change of shader. The
 * footprint tests aim the camera at a faked ground plane and read which part of the grid counts as
 * in view. The flare tests queue lights, run the visibility test against the engine and read the
 * answers given to the listeners. The camera is global, so tests that move it set it back.
 */
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneVars.h"

#include "baselib_test/RecordingConsole.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71_test/ModelFixture.h"
#include "scene/SceneUpdateFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using scene_update_test::FrameObject;
using scene_update_test::SceneFakes;

// The faked trace looks at hitting each time it is called, so a test can switch between a blocked
// and a free view in the middle of a run. The occluder is never added to the scene; it exists only
// as the answer of the trace.
class Occlusion : public testing::Test {
 protected:
  void SetUp() override {
    BLSetConsole(&console);
    fakes.editor.present = false;
    occluder.PlaceAt(OstVector_cl(50.0f, 0.0f, 0.0f));
    fakes.physics.answer = [this](const EActor*) -> EActor* {
      return hitting ? &occluder : nullptr;
    };
  }
  void TearDown() override { BLSetConsole(nullptr); }
  FrameObject* Add(ActorType type, const OstVector_cl& position) {
    FrameObject* object = new FrameObject(type, position);
    scene.AddActor(object, false);
    return object;
  }
  // Compares pointers, so an actor counts as traced only if it was itself handed to the physics
  // fake.
  bool Traced(const EActor* actor) const {
    return std::find(fakes.physics.traced.begin(), fakes.physics.traced.end(), actor) !=
           fakes.physics.traced.end();
  }

  struct Occluder : FrameObject {
    Occluder() : FrameObject(ACTOR_HOUSE) {}
    // Resetting first leaves a box made of p alone. Without it a second call would stretch the old
    // box instead of moving it.
    void PlaceAt(const OstVector_cl& p) {
      ResetBounds();
      AddVectorToBounds(p);
    }
  };

  test_support::RecordingConsole console;
  SceneFakes fakes;
  EScene scene;
  Occluder occluder;
  bool hitting = true;
};

// The counter goes up by one for a blocked frame and down by one for a free one, and stops at 4
// and at 0. The shader is chosen on just two steps, from 3 to 4 and from 4 to 3. The gap between
// them keeps a short interruption from making the look flicker: a single blocked frame takes the
// counter from 0 to 1 and changes nothing.
TEST_F(Occlusion, CounterCrossingThreeAndFourChoosesTheShader) {
  FrameObject* person = Add(ACTOR_PERSON, OstVector_cl(100.0f, 0.0f, 0.0f));
  std::vector<int> counters;
  std::vector<int> choices;
  for (int frame = 0; frame < 5; ++frame) {
    scene.RunOcclusionTest();
    counters.push_back(person->GetOcclusionCounter());
    choices.push_back(person->shaderChoices);
  }
  EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 4, 4}));
  EXPECT_EQ(choices, (std::vector<int>{0, 0, 0, 1, 1}));
  hitting = false;
  counters.clear();
  choices.clear();
  for (int frame = 0; frame < 5; ++frame) {
    scene.RunOcclusionTest();
    counters.push_back(person->GetOcclusionCounter());
    choices.push_back(person->shaderChoices);
  }
  EXPECT_EQ(counters, (std::vector<int>{3, 2, 1, 0, 0}));
  EXPECT_EQ(choices, (std::vector<int>{2, 2, 2, 2, 2}));
}

// A hit counts only when the second check confirms it. The trace itself was made, as its count
// shows, but the counter stays at 0.
TEST_F(Occlusion, UnconfirmedContactDoesNotCount) {
  FrameObject* person = Add(ACTOR_PERSON, OstVector_cl(100.0f, 0.0f, 0.0f));
  fakes.physics.confirm = false;
  scene.RunOcclusionTest();
  EXPECT_EQ(person->GetOcclusionCounter(), 0);
  EXPECT_EQ(fakes.physics.traces, 1);
}

// Each skipped object differs from a traceable one in a single respect: a vehicle type, the
// wrecked flag, the role or the state. Only the engine is left, and the total of one trace shows
// that it was not traced twice either.
TEST_F(Occlusion, SkippedVehiclesAndPersonsAreNeverTraced) {
  FrameObject* taxi = Add(ACTOR_VEHICLE, OstVector_cl());
  taxi->vehicleType = kVehicleTypeTaxi;
  FrameObject* wreck = Add(ACTOR_VEHICLE, OstVector_cl());
  wreck->wrecked = true;
  FrameObject* bus = Add(ACTOR_VEHICLE, OstVector_cl());
  bus->vehicleType = kVehicleTypeBus;
  FrameObject* noSquad = Add(ACTOR_VEHICLE, OstVector_cl());
  noSquad->vehicleType = kVehicleTypeNoSquad;
  FrameObject* driverCar = Add(ACTOR_VEHICLE, OstVector_cl());
  driverCar->vehicleType = kVehicleTypeDriverCar;
  FrameObject* civilian = Add(ACTOR_PERSON, OstVector_cl());
  civilian->role = 1;
  FrameObject* busySquad = Add(ACTOR_PERSON, OstVector_cl());
  busySquad->state = 3;
  FrameObject* engine = Add(ACTOR_VEHICLE, OstVector_cl());
  engine->vehicleType = 1;
  scene.RunOcclusionTest();
  for (const FrameObject* skipped : {taxi, wreck, bus, noSquad, driverCar, civilian, busySquad})
    EXPECT_FALSE(Traced(skipped));
  EXPECT_TRUE(Traced(engine));
  EXPECT_EQ(fakes.physics.traces, 1);
}

// Four blocked frames bring the counter to its top. An object that is then skipped drops straight
// to 0 rather than to 3, and a shader is chosen in the same run; otherwise it would keep the
// occluded look, as it is no longer traced.
TEST_F(Occlusion, SkippedObjectLosesItsOccludedLook) {
  FrameObject* person = Add(ACTOR_PERSON, OstVector_cl());
  for (int frame = 0; frame < 4; ++frame) scene.RunOcclusionTest();
  ASSERT_EQ(person->GetOcclusionCounter(), 4);
  ASSERT_EQ(person->shaderChoices, 1);
  person->state = 5;  // no longer in the normal state
  scene.RunOcclusionTest();
  EXPECT_EQ(person->GetOcclusionCounter(), 0);
  EXPECT_EQ(person->shaderChoices, 2);
}

TEST_F(Occlusion, ObjectWithoutEntityIsTracedAtItsPosition) {
  // Taking a test offset reads the model's box; an object without an
  // entity has none, so it keeps the zero offset instead of reading it.
  const OstVector_cl at(1200.0f, -340.0f, 15.0f);
  FrameObject* person = Add(ACTOR_PERSON, at);
  FrameObject* vehicle = Add(ACTOR_VEHICLE, OstVector_cl(10.0f, 20.0f, 30.0f));
  scene.RunOcclusionTest();
  ASSERT_EQ(fakes.physics.tracedTo.size(), 2u);
  // The order in which the scene visits its actors is not assumed. The lists traced and tracedTo
  // run in parallel, so the index of the person gives its target point.
  const OstVector_cl& to =
      fakes.physics.traced[0] == person ? fakes.physics.tracedTo[0] : fakes.physics.tracedTo[1];
  EXPECT_EQ(to.x, at.x);
  EXPECT_EQ(to.y, at.y);
  EXPECT_EQ(to.z, at.z);
  EXPECT_EQ(person->GetOcclusionOffset().x, 0.0f);
  EXPECT_EQ(vehicle->GetOcclusionOffset().z, 0.0f);
}

TEST_F(Occlusion, WhatHidesWhom) {
  // A person never hides; a vehicle hides persons but not vehicles; an
  // object of prototype kind 4 hides persons but not vehicles.
  EPrototype kindFour(4, "Objects", "Fence", "mod:Prototypes/Objects/fence.txp");
  struct Case {
    const char* name;
    ActorType occluderType;
    const EPrototype* prototype;
    bool hidesPerson;
    bool hidesVehicle;
  };
  const Case kCases[] = {
      {"person", ACTOR_PERSON, nullptr, false, false},
      {"vehicle", ACTOR_VEHICLE, nullptr, true, false},
      {"house", ACTOR_HOUSE, nullptr, true, true},
      {"kind-4 object", ACTOR_OBJECT, &kindFour, true, false},
      {"plain object", ACTOR_OBJECT, nullptr, true, true},
  };
  // Fresh actors in each round start with a counter of 0, so one run gives 1 if the occluder hides
  // them and 0 if not. They are removed again, since otherwise the next round would trace them
  // too.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FrameObject hider(c.occluderType);
    hider.prototype = c.prototype;
    fakes.physics.answer = [&hider](const EActor*) -> EActor* { return &hider; };
    FrameObject* person = Add(ACTOR_PERSON, OstVector_cl());
    FrameObject* vehicle = Add(ACTOR_VEHICLE, OstVector_cl());
    scene.RunOcclusionTest();
    EXPECT_EQ(person->GetOcclusionCounter(), c.hidesPerson ? 1 : 0);
    EXPECT_EQ(vehicle->GetOcclusionCounter(), c.hidesVehicle ? 1 : 0);
    scene.RemoveActor(person);
    scene.RemoveActor(vehicle);
  }
}

// Goes through Update rather than calling the occlusion test directly, because the switch is read
// on that path.
TEST_F(Occlusion, OnlyWithTheSwitchOn) {
  Add(ACTOR_PERSON, OstVector_cl());
  tx_doocclusion.SetBool(false);
  scene.Update();
  tx_doocclusion.SetBool(true);
  EXPECT_EQ(fakes.physics.traces, 0);
  scene.Update();
  EXPECT_EQ(fakes.physics.traces, 1);
}

// The camera at (0, 0, 1000), turned down by pitch degrees, looking along +x.
void PlaceCamera(float pitchDeg) {
  // For 60 degrees forward is (0.5, 0, -0.866) and up is (0.866, 0, 0.5). The middle of the view
  // then meets the ground at x = 1000 * 0.5 / 0.866, about 577. The order of the cross product
  // matters: left by forward would point down.
  const float p = pitchDeg * 3.14159265f / 180.0f;
  const OstVector_cl forward(std::cos(p), 0.0f, -std::sin(p));
  const OstVector_cl left(0.0f, 1.0f, 0.0f);
  const OstVector_cl up = forward.Cross(left);
  OstMatrix3x3_cl r;
  r.SetColumn(0, forward);
  r.SetColumn(1, left);
  r.SetColumn(2, up);
  Ostra::Camera.Set(r, OstVector_cl(0.0f, 0.0f, 1000.0f));
}

// The trace is replaced by a calculation against a flat ground, so the result depends on the
// camera alone.
class ViewFootprint : public testing::Test {
 protected:
  void SetUp() override {
    BLSetConsole(&console);
    fakes.editor.present = false;
    scene.SetViewTraceFunction(
        [this](const OstVector_cl& from, const OstVector_cl& to, OstVector_cl& hit) {
          // Counted before the miss is decided, so rays into the sky are included.
          ++traces;
          // The ground plane z = 0.
          if (!(from.z > 0.0f && to.z < 0.0f)) return false;
          // The share of the way at which the height reaches zero: from z = 1000 to z = -1000 it
          // is 0.5. The test above has ensured that the ends lie on different sides, so the
          // divisor is positive.
          const float t = from.z / (from.z - to.z);
          hit = from + (to - from) * t;
          return true;
        });
  }
  void TearDown() override {
    Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl());
    BLSetConsole(nullptr);
  }
  // Copies the four numbers, so that an earlier region can be compared with the one after another
  // update.
  std::vector<int> ViewRect() {
    const int32_t* r = scene.GetGrid().GetViewRect();
    return {r[0], r[1], r[2], r[3]};
  }

  test_support::RecordingConsole console;
  SceneFakes fakes;
  EScene scene;
  int traces = 0;
};

// One ray per corner of the view. All four must reach the ground for a new region; one miss makes
// the call return false and leaves both the rectangle and the flags of the nodes as they were.
TEST_F(ViewFootprint, FourCornerHitsReachTheGridAndAMissKeepsTheRegion) {
  PlaceCamera(60.0f);
  EXPECT_TRUE(scene.UpdateViewRegion());
  EXPECT_EQ(traces, 4);
  const std::vector<int> seen = ViewRect();
  // The ground ahead of the camera lies in view, the ground behind it not.
  EXPECT_NE(scene.GetGrid().GetNodeFlags(600.0f, 0.0f) & kNodeInView, 0);
  EXPECT_EQ(scene.GetGrid().GetNodeFlags(-600.0f, 0.0f) & kNodeInView, 0);
  // Raised so far that the upper corners see sky: the region stays.
  PlaceCamera(20.0f);
  EXPECT_FALSE(scene.UpdateViewRegion());
  EXPECT_EQ(ViewRect(), seen);
  EXPECT_NE(scene.GetGrid().GetNodeFlags(600.0f, 0.0f) & kNodeInView, 0);
}

// Keeps every answer in a list, so that no answer at all can be told from the answer false.
class FlareListener final : public ESceneFlareListener {
 public:
  void SetFlareVisible(bool visible) override { answers.push_back(visible); }
  std::vector<bool> answers;
};

// The scene and the fakes are held by pointer because they may only be created after
// ModelTest::SetUp and must be gone before ModelTest::TearDown. Plain members would outlive the
// latter. The scene goes before the fakes it works with.
class Flares : public ostra_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    BLSetConsole(&console);
    fakes = std::make_unique<SceneFakes>();
    fakes->editor.present = false;
    scene = std::make_unique<EScene>();
  }
  void TearDown() override {
    scene.reset();
    fakes.reset();
    BLSetConsole(nullptr);
    ModelTest::TearDown();
  }
  test_support::RecordingConsole console;
  std::unique_ptr<SceneFakes> fakes;
  std::unique_ptr<EScene> scene;
};

// The camera looks along +x from x = -500 towards the box at the origin. The first light ends up
// at x = 200 with its offset, straight behind the box. The line to the second passes x = 0 at y =
// 300 * 500 / 700, about 214, and so misses it. The third lies behind the camera and gets no
// answer, yet its request is used up like the others.
TEST_F(Flares, FlareBehindABoxIsNotVisible) {
  OstBaseEntity_cl* box =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, "mod:Models/box.o3o");
  ASSERT_NE(box, nullptr);
  box->SetTraceAccuracy(2);
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(-500.0f, 0.0f, 20.0f));
  FlareListener hidden;
  FlareListener open;
  FlareListener behindCamera;
  // The offset adds to the light's position.
  scene->QueueLightTest(&hidden, OstVector_cl(180.0f, 0.0f, 20.0f), OstVector_cl(20.0f, 0, 0));
  scene->QueueLightTest(&open, OstVector_cl(200.0f, 300.0f, 20.0f), OstVector_cl());
  scene->QueueLightTest(&behindCamera, OstVector_cl(-900.0f, 0.0f, 20.0f), OstVector_cl());
  EXPECT_EQ(scene->GetQueuedLightTests(), 3u);
  scene->TestLightVisibility();
  EXPECT_EQ(hidden.answers, (std::vector<bool>{false}));
  EXPECT_EQ(open.answers, (std::vector<bool>{true}));
  EXPECT_TRUE(behindCamera.answers.empty());
  EXPECT_EQ(scene->GetQueuedLightTests(), 0u);
  Ostra::Game.RemoveEntity(box);
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl());
}

// A light that goes between its request and the test takes all its
// requests with it; the others are still answered.
TEST_F(Flares, RemovedListenerIsNotCalledAndTheOthersAre) {
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(-500.0f, 0.0f, 20.0f));
  FlareListener kept;
  // On the heap, so that a call after its deletion is caught.
  auto gone = std::make_unique<FlareListener>();
  // The listener that goes is queued on both sides of the one that stays, so removal has to take
  // out both entries without losing the one in between.
  scene->QueueLightTest(gone.get(), OstVector_cl(200.0f, 300.0f, 20.0f), OstVector_cl());
  scene->QueueLightTest(&kept, OstVector_cl(200.0f, 300.0f, 20.0f), OstVector_cl());
  scene->QueueLightTest(gone.get(), OstVector_cl(200.0f, 300.0f, 20.0f), OstVector_cl());
  // Has to come before the listener is deleted, as the queue holds a bare pointer to it.
  scene->RemoveLightTests(gone.get());
  gone.reset();
  EXPECT_EQ(scene->GetQueuedLightTests(), 1u);
  // A null listener matches no request and leaves the queue alone.
  scene->RemoveLightTests(nullptr);
  EXPECT_EQ(scene->GetQueuedLightTests(), 1u);
  scene->TestLightVisibility();
  EXPECT_EQ(kept.answers, (std::vector<bool>{true}));
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl());
}

}  // namespace
