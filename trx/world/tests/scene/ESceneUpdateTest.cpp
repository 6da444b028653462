/*
 * Drives an EScene through its per-frame work against fakes and checks what reached the actors,
 * effects, sound log, text queue and line queue. A test puts actors into the scene, sets the state
 * that the fakes report (editor, game, ticks, keys), calls Update or one of the narrower entry
 * points, and then reads the counters of the fake objects. The editor starts out absent and the
 * scene is the current instance for the length of a test. Switches, draw hooks, the occupancy test
 * and the text queue are shared by the whole process, so a test that changes one of them puts it
 * back before it ends.
 */
#include "world/actors/EAmbientPolygon.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneVars.h"

#include "baselib_test/RecordingConsole.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/system/OstMessage.h"
#include "scene/SceneUpdateFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using scene_update_test::CallLog;
using scene_update_test::FakeEffect;
using scene_update_test::FrameObject;
using scene_update_test::PlainActor;
using scene_update_test::SceneFakes;

// The order of the members matters: scene is declared last and so is destroyed first, while the
// fakes and the console still exist. TearDown runs before that, so the global pointers to the
// scene and the console are withdrawn while both objects are still alive.
class SceneUpdate : public testing::Test {
 protected:
  void SetUp() override {
    BLSetConsole(&console);
    fakes.editor.present = false;
    EScene::SetInstance(&scene);
  }
  void TearDown() override {
    EScene::SetInstance(nullptr);
    BLSetConsole(nullptr);
  }
  // Hands a heap object to the scene and returns a bare pointer for reading its counters. The
  // tests do not delete what they add this way.
  FrameObject* Add(ActorType type) {
    FrameObject* object = new FrameObject(type);
    scene.AddActor(object, false);
    return object;
  }

  test_support::RecordingConsole console;
  SceneFakes fakes;
  EScene scene;
};

// DeferDelete only marks the actor: it is still found by its ID until the next Update deletes it
// and empties the list. The ID is read beforehand because path must not be dereferenced after that
// Update.
TEST_F(SceneUpdate, DeferredActorIsGoneAfterOneUpdate) {
  int deletions = 0;
  EActor* path = scene.AddActor(new PlainActor(ACTOR_PATH, &deletions), false);
  const int id = path->GetID();
  scene.DeferDelete(path);
  EXPECT_EQ(scene.GetActor(id), path);
  scene.Update();
  EXPECT_EQ(scene.GetActor(id), nullptr);
  EXPECT_EQ(deletions, 1);
  EXPECT_TRUE(scene.GetDeferredDeletes().empty());
}

// An effect is updated once per Update until it reports that it is finished, and the Update that
// sees this deletes it. The count of dirt is therefore read before the second Update, since the
// pointer is dead afterwards. One deletion there and three in Clear make the four at the end.
TEST_F(SceneUpdate, FinishedEffectsAreRemovedFromTheirLists) {
  int deletions = 0;
  FakeEffect* trail = new FakeEffect(&deletions);
  FakeEffect* blood = new FakeEffect(&deletions);
  FakeEffect* dirt = new FakeEffect(&deletions);
  FakeEffect* dirt2 = new FakeEffect(&deletions);
  scene.AddFootprintTrail(trail);
  scene.AddBloodSpot(blood);
  scene.AddDirtSpot(dirt);
  scene.AddDirtSpot(dirt2);
  scene.Update();
  EXPECT_EQ(dirt->updates, 1);
  dirt->finished = true;
  scene.Update();
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(scene.GetDirtSpots(), (std::vector<ESceneEffect*>{dirt2}));
  EXPECT_EQ(scene.GetFootprintTrails().size(), 1u);
  EXPECT_EQ(scene.GetBloodSpots().size(), 1u);
  EXPECT_EQ(trail->updates, 2);
  // Clear deletes what is left.
  scene.Clear();
  EXPECT_EQ(deletions, 4);
  EXPECT_TRUE(scene.GetFootprintTrails().empty());
  EXPECT_TRUE(scene.GetDirtSpots().empty());
}

// The state of a group picks the light with that number, and the phase of that light decides who
// is updated. State 2 picks yellow in phase 3, so red, yellow and green are all updated. State 7
// picks walk in phase 1, so walk is updated alone. State 4 matches no light, so stop is left out
// in both of its groups. The lights are not added to the scene, so the counts come from the groups
// alone.
TEST_F(SceneUpdate, TrafficLightGroupInPhaseThreeUpdatesEveryLight) {
  FrameObject red(ACTOR_OBJECT);
  FrameObject yellow(ACTOR_OBJECT);
  FrameObject green(ACTOR_OBJECT);
  ETrafficLightGroup all;
  all.state = 2;
  all.lights = {{1, &red}, {2, &yellow}, {3, &green}};
  yellow.phase = 3;
  FrameObject walk(ACTOR_OBJECT);
  FrameObject stop(ACTOR_OBJECT);
  ETrafficLightGroup one;
  one.state = 7;
  one.lights = {{7, &walk}, {8, &stop}};
  walk.phase = 1;
  ETrafficLightGroup none;  // no light of its state number
  none.state = 4;
  none.lights = {{5, &stop}};
  ASSERT_TRUE(scene.RegisterTrafficLightGroup(10, &all));
  ASSERT_TRUE(scene.RegisterTrafficLightGroup(11, &one));
  ASSERT_TRUE(scene.RegisterTrafficLightGroup(12, &none));
  scene.Update();
  EXPECT_EQ(red.trafficUpdates, 1);
  EXPECT_EQ(yellow.trafficUpdates, 1);
  EXPECT_EQ(green.trafficUpdates, 1);
  EXPECT_EQ(walk.trafficUpdates, 1);
  EXPECT_EQ(stop.trafficUpdates, 0);
}

// The step passed to the actors is the number of new ticks divided by the rate: 5 / 20 = 0.25 s,
// then (6 - 5) / 20 = 0.05 s. An Update without a new tick makes no movement call at all, not even
// one with zero, so the vectors hold two entries after four updates.
TEST_F(SceneUpdate, MovementFollowsTheTicksPassed) {
  FrameObject* vehicle = Add(ACTOR_VEHICLE);
  FrameObject* person = Add(ACTOR_PERSON);
  FrameObject* house = Add(ACTOR_HOUSE);
  fakes.neighbours.gameRunning = true;
  fakes.game.rate = 20.0f;
  fakes.game.ticks = 0;
  scene.Update();  // no tick passed
  fakes.game.ticks = 5;
  scene.Update();
  scene.Update();  // the count stands still
  fakes.game.ticks = 6;
  scene.Update();
  EXPECT_EQ(vehicle->movements, (std::vector<float>{0.25f, 0.05f}));
  EXPECT_EQ(person->movements, (std::vector<float>{0.25f, 0.05f}));
  EXPECT_TRUE(house->movements.empty());
  // Outside a game nothing moves.
  fakes.neighbours.gameRunning = false;
  // Four more ticks would give a third entry if the game were still running.
  fakes.game.ticks = 10;
  scene.Update();
  EXPECT_EQ(vehicle->movements.size(), 2u);
}

// The body flag decides here, not the kind of actor. UpdatePhysicsObjects is static and finds its
// actors through the current scene instance, which is why SetUp has to install it.
TEST_F(SceneUpdate, PhysicsStepUpdatesObjectsWithABody) {
  FrameObject* withBody = Add(ACTOR_OBJECT);
  withBody->body = true;
  FrameObject* without = Add(ACTOR_VEHICLE);
  EScene::UpdatePhysicsObjects();
  EXPECT_EQ(withBody->physicsUpdates, 1);
  EXPECT_EQ(without->physicsUpdates, 0);
  // Without a current scene the callback does nothing.
  EScene::SetInstance(nullptr);
  EScene::UpdatePhysicsObjects();
  EXPECT_EQ(withBody->physicsUpdates, 1);
}

// Settling goes by actor type: the person and the vehicle are settled once, the plain object is
// not.
TEST_F(SceneUpdate, AfterMapLoadSettlesPersonsAndVehicles) {
  FrameObject* person = Add(ACTOR_PERSON);
  FrameObject* vehicle = Add(ACTOR_VEHICLE);
  FrameObject* object = Add(ACTOR_OBJECT);
  scene.AfterMapLoad();
  EXPECT_EQ(person->settles, 1);
  EXPECT_EQ(vehicle->settles, 1);
  EXPECT_EQ(object->settles, 0);
}

TEST_F(SceneUpdate, PrepareLoadStopsTheSounds) {
  // The log is emptied first so that it holds the calls of PrepareLoad alone. Comparing whole logs
  // checks the order of the four calls as well as their presence.
  fakes.log.clear();
  scene.PrepareLoad();
  EXPECT_EQ(fakes.log, (CallLog{"stop ambient sounds", "stop all sounds", "stop soundtrack",
                                "reset audio environment"}));
}

// Both entry points have to give the same two calls in the same order, the reset before the sound
// is added again. After the other order the new sound would be lost with the old ones.
TEST_F(SceneUpdate, AmbientSoundsRebuiltFromThePolygons) {
  EAmbientPolygon* polygon =
      static_cast<EAmbientPolygon*>(scene.AddActor(new EAmbientPolygon(), false));
  // The sound is written through the reference that GetSound returns, before the rebuild reads it.
  polygon->GetSound() = "birds.wav";
  fakes.log.clear();
  scene.RebuildAmbientSounds();
  EXPECT_EQ(fakes.log, (CallLog{"reset ambient sounds", "ambient sound birds.wav"}));
  fakes.log.clear();
  scene.ResetAmbientSounds();
  EXPECT_EQ(fakes.log, (CallLog{"reset ambient sounds", "ambient sound birds.wav"}));
}

TEST_F(SceneUpdate, AmbientSoundsFollowTheCameraOrStop) {
  fakes.log.clear();
  tx_ambientsound.SetBool(false);
  scene.Update();
  // The switch goes back on before the check, so a failure here cannot leave the sound off for
  // later tests.
  tx_ambientsound.SetBool(true);
  EXPECT_EQ(std::count(fakes.log.begin(), fakes.log.end(), "stop ambient sounds"), 1);
}

// The time of day starts at noon and is passed on when it is first applied. The second Update
// finds it unchanged and must not send it again, hence one entry in the log after two updates.
TEST_F(SceneUpdate, FirstUpdateAppliesTheTimeOnce) {
  fakes.log.clear();
  scene.Update();
  scene.Update();
  EXPECT_EQ(std::count(fakes.log.begin(), fakes.log.end(), "sun 12:0:0"), 1);
}

// One frame of 0.1 s moves the clock by 60 s, and by ten times that with shift held. The clock
// runs 12:00, 12:01, 12:11, back to 12:01 and back to 12:00, so it ends where it began and the
// last checks cover both directions.
TEST_F(SceneUpdate, EditorTimeKeys) {
  fakes.editor.present = true;
  scene.Update();
  fakes.engine.frameTime = 0.1f;
  fakes.audio.plus = true;
  scene.Update();  // 60 s on
  EXPECT_EQ(scene.GetTimeOfDay().minutes, 1);
  fakes.audio.shift = true;
  scene.Update();  // 600 s on
  EXPECT_EQ(scene.GetTimeOfDay().minutes, 11);
  fakes.audio.plus = false;
  fakes.audio.minus = true;
  scene.Update();  // 600 s back
  fakes.audio.shift = false;
  // Emptied just before the last step, so that the text found below belongs to the final time and
  // not to the noon shown by the first Update.
  Ostra::Message.ClearTexts();
  scene.Update();  // 60 s back
  EXPECT_EQ(scene.GetTimeOfDay().hours, 12);
  EXPECT_EQ(scene.GetTimeOfDay().minutes, 0);
  bool printed = false;
  for (int i = 0; i < Ostra::Message.GetNumTexts(); ++i) {
    const OstMessageText_t* text = Ostra::Message.GetText(i);
    // The clock text is padded to two digits, unlike the entry in the sun log, and stands 5 pixels
    // from the left edge and 40 above the bottom.
    if (text->text == "12:00:00" && text->x == 5 &&
        text->y == Ostra::Renderer.GetScreenHeight() - 40)
      printed = true;
  }
  Ostra::Message.ClearTexts();
  EXPECT_TRUE(printed);
}

// The orientation line is compared in full, the position line by its beginning only. Here rfind
// with start 0 can match at index 0 alone, which makes it a prefix test.
TEST_F(SceneUpdate, CameraPositionLines) {
  tx_showcampos.SetBool(true);
  Ostra::Message.ClearTexts();
  scene.Update();
  tx_showcampos.SetBool(false);
  // The texts are copied out first, because ClearTexts empties the queue before the checks run.
  std::vector<std::string> texts;
  for (int i = 0; i < Ostra::Message.GetNumTexts(); ++i)
    texts.push_back(Ostra::Message.GetText(i)->text);
  Ostra::Message.ClearTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      "Camera orientation (y/p/r): 0.000000 50.000000 0.000000"),
            texts.end());
  EXPECT_EQ(
      std::count_if(texts.begin(), texts.end(),
                    [](const std::string& t) { return t.rfind("Camera position: ", 0) == 0; }),
      1);
}

// The lines queued from index first on, in the colour.
int QueuedLinesOfColour(int first, uint8_t r, uint8_t g, uint8_t b) {
  int n = 0;
  // Lines queued before first belong to earlier work and are passed over. The end points and the
  // width are fetched because the getter delivers them, but only the colour decides.
  for (int i = first; i < Ostra::Game.GetNumQueuedLines(); ++i) {
    OstVector_cl from;
    OstVector_cl to;
    uint8_t rgb[3];
    float width = 0.0f;
    if (Ostra::Game.GetQueuedLine(i, from, to, rgb, width) && rgb[0] == r && rgb[1] == g &&
        rgb[2] == b)
      ++n;
  }
  return n;
}

// Two triggers have a box but only one counts as occupied, so a count of 24 in the trigger colour
// would mean that the occupancy test was ignored. The selection has its own colour, which lets the
// two groups of lines be counted apart.
TEST_F(SceneUpdate, EditorDrawsTheBoxesOfOccupiedTriggersAndOfTheSelection) {
  fakes.editor.present = true;
  PlainActor* occupied =
      static_cast<PlainActor*>(scene.AddActor(new PlainActor(ACTOR_TRIGGER), false));
  occupied->AddPointToBounds(0, 0, 0);
  occupied->AddPointToBounds(100, 100, 100);
  PlainActor* empty =
      static_cast<PlainActor*>(scene.AddActor(new PlainActor(ACTOR_TRIGGER), false));
  empty->AddPointToBounds(0, 0, 0);
  empty->AddPointToBounds(50, 50, 50);
  // Registering returns the test that was in force. It has to be put back before the end, as the
  // lambda holds a pointer to an actor of this scene.
  EScene::ETriggerOccupancyTest previous = EScene::RegisterTriggerOccupancyTest(
      [occupied](EActor* trigger) { return trigger == occupied; });
  FrameObject* vehicle = Add(ACTOR_VEHICLE);
  vehicle->AddPointToBounds(10, 10, 10);
  scene.Select(vehicle);
  const int first = Ostra::Game.GetNumQueuedLines();
  scene.Update();
  EScene::RegisterTriggerOccupancyTest(previous);
  // Twelve edges of one trigger box, twelve of the selected vehicle.
  EXPECT_EQ(QueuedLinesOfColour(first, 255, 255, 100), 12);
  EXPECT_EQ(QueuedLinesOfColour(first, 0, 255, 0), 12);
}

TEST_F(SceneUpdate, EditorFiltersHideAndShowTheirKinds) {
  fakes.editor.present = true;
  EActor* trigger = scene.AddActor(new PlainActor(ACTOR_TRIGGER), false);
  EActor* waiting = scene.AddActor(new PlainActor(ACTOR_WAITINGPOINT), false);
  EActor* path = scene.AddActor(new PlainActor(ACTOR_PATH), false);
  // Inverting the one flag gives a mask with everything on except triggers.
  fakes.editor.filters = ~static_cast<uint32_t>(ESceneEditorServices::kShowTriggers);
  scene.Update();
  EXPECT_TRUE(trigger->IsHidden());
  EXPECT_FALSE(waiting->IsHidden());
  EXPECT_FALSE(path->IsHidden());
  // Turning the flag on again has to undo the hiding, so the filter works both ways from one
  // Update to the next.
  fakes.editor.filters = ESceneEditorServices::kShowAll;
  scene.Update();
  EXPECT_FALSE(trigger->IsHidden());
}

// With the game running, Update advances the timer and updates the selection. The cut scene update
// follows only once cutSceneOver is set, which is why its count is 0 after the first frame and 1
// after the second.
TEST_F(SceneUpdate, GameRunsTheCutSceneTimerInsteadOfTheCompass) {
  fakes.neighbours.gameRunning = true;
  Ostra::Message.ClearTexts();
  scene.Update();
  EXPECT_EQ(fakes.game.timerAdvances, 1);
  EXPECT_EQ(fakes.game.cutSceneUpdates, 0);
  EXPECT_EQ(fakes.game.selectionUpdates, 1);
  fakes.game.cutSceneOver = true;
  scene.Update();
  EXPECT_EQ(fakes.game.cutSceneUpdates, 1);
  auto printed = [](const char* label) {
    for (int i = 0; i < Ostra::Message.GetNumTexts(); ++i)
      if (Ostra::Message.GetText(i)->text == label) return true;
    return false;
  };
  // The text queue has not been cleared since before the first Update, so this covers both frames
  // of the game.
  EXPECT_FALSE(printed("N"));
  // Outside a game the compass is labelled.
  fakes.neighbours.gameRunning = false;
  scene.Update();
  EXPECT_TRUE(printed("N"));
  EXPECT_TRUE(printed("E"));
  // Still 2: both game frames advanced the timer, the frame outside the game did not.
  EXPECT_EQ(fakes.game.timerAdvances, 2);
  Ostra::Message.ClearTexts();
}

// In a game the switch brings out paths but not stopping points. In the editor both are drawn
// without the switch, and the path filter removes the paths alone.
TEST_F(SceneUpdate, OverlayDrawsPathsInTheEditorAndWithTheSwitchInAGame) {
  scene.AddActor(new PlainActor(ACTOR_PATH), false);
  scene.AddActor(new PlainActor(ACTOR_STOPPINGPOINT), false);
  std::vector<ActorType> drawn;
  // The hooks write into a local vector, so the previous hooks are restored before the test
  // returns.
  auto record = [&drawn](EActor* actor) { drawn.push_back(actor->GetType()); };
  EScene::EActorDrawHook previousPath = EScene::RegisterPathDrawHook(record);
  EScene::EActorDrawHook previousPoint = EScene::RegisterStoppingPointDrawHook(record);
  scene.DrawEditorOverlay();  // neither editor nor game
  EXPECT_TRUE(drawn.empty());
  fakes.neighbours.gameRunning = true;
  scene.DrawEditorOverlay();
  EXPECT_TRUE(drawn.empty());
  tx_showpathes.SetBool(true);
  scene.DrawEditorOverlay();
  tx_showpathes.SetBool(false);
  EXPECT_EQ(drawn, (std::vector<ActorType>{ACTOR_PATH}));
  drawn.clear();
  fakes.neighbours.gameRunning = false;
  fakes.editor.present = true;
  scene.DrawEditorOverlay();
  // Stopping points come first although the path was added first, so the order comes from the
  // drawing and not from the list of actors.
  EXPECT_EQ(drawn, (std::vector<ActorType>{ACTOR_STOPPINGPOINT, ACTOR_PATH}));
  drawn.clear();
  fakes.editor.filters = ~static_cast<uint32_t>(ESceneEditorServices::kShowPaths);
  scene.DrawEditorOverlay();
  EXPECT_EQ(drawn, (std::vector<ActorType>{ACTOR_STOPPINGPOINT}));
  EScene::RegisterPathDrawHook(previousPath);
  EScene::RegisterStoppingPointDrawHook(previousPoint);
}

// The filter word of the editor reaches the objects unchanged as their switches, here 0x7. The
// shown object that is moving also gets a movement call with a step of zero, since no game time
// passes in the editor.
TEST_F(SceneUpdate, EditorUpdatesTheShownObjectsAndSwitchesEveryObject) {
  fakes.editor.present = true;
  fakes.editor.filters = 0x7u;
  FrameObject* shown = Add(ACTOR_OBJECT);
  shown->SetName("Crate");
  shown->moving = true;
  FrameObject* hidden = Add(ACTOR_OBJECT);
  hidden->Hide();
  FrameObject* unnamed = Add(ACTOR_HOUSE);
  unnamed->SetName("Unnamed");
  tx_showobjnames.SetBool(true);
  Ostra::Message.ClearTexts();
  scene.Update();
  tx_showobjnames.SetBool(false);
  EXPECT_EQ(shown->lightUpdates, (std::vector<bool>{false}));
  EXPECT_EQ(shown->movements, (std::vector<float>{0.0f}));
  EXPECT_EQ(shown->switches, (std::vector<uint32_t>{0x7u}));
  // A hidden object gets the editor's switches alone (they may have hidden
  // it and show it again).
  EXPECT_TRUE(hidden->lightUpdates.empty());
  EXPECT_TRUE(hidden->movements.empty());
  EXPECT_EQ(hidden->switches, (std::vector<uint32_t>{0x7u}));
  EXPECT_TRUE(unnamed->movements.empty());
  std::vector<std::string> names;
  for (int i = 0; i < Ostra::Message.GetNumTexts(); ++i) {
    // Object names are the texts placed in 3D. The flat texts that the editor also prints are left
    // out of the comparison.
    if (Ostra::Message.GetText(i)->is3D) names.push_back(Ostra::Message.GetText(i)->text);
  }
  Ostra::Message.ClearTexts();
  // The object named Unnamed is shown but gets no label.
  EXPECT_EQ(names, (std::vector<std::string>{"Crate"}));
}

// Both hoses count into the same variable, so 2 after one Update means one call for each.
TEST_F(SceneUpdate, FireHosesUpdateEachFrame) {
  int updates = 0;
  scene.RegisterFireHose(new scene_update_test::FakeHose(3, &updates));
  scene.RegisterFireHose(new scene_update_test::FakeHose(4, &updates));
  scene.Update();
  EXPECT_EQ(updates, 2);
}

}  // namespace
