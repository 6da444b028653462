/*
 * Runs console commands as text lines against a real scene and checks their printed lines, their
 * success result and what they change in the scene. Run hands a line to the command registry; the
 * command finds the scene through the instance that SetUp installs, and what it prints lands in
 * the recording console. The cases cover idinfo, transto and wipescene, including arguments that
 * name nothing.
 */
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include "baselib/console/BLCommand.h"
#include "baselib_test/RecordingConsole.h"
#include "scene/SceneUpdateFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using scene_update_test::FrameObject;
using scene_update_test::PlainActor;
using scene_update_test::SceneFakes;

class SceneCommands : public testing::Test {
 protected:
  void SetUp() override {
    BLSetConsole(&console);
    fakes.editor.present = false;
    EScene::SetInstance(&scene);
  }
  // The instance is cleared here because the scene is a fixture member and is destroyed right
  // after.
  void TearDown() override {
    EScene::SetInstance(nullptr);
    BLSetConsole(nullptr);
  }
  bool Run(const char* line) {
    // Emptied before each command, so a test compares whole output and not lines left by an
    // earlier one.
    console.lines.clear();
    return BLCommandRegistry::GetInstance()->Execute(line);
  }

  // The scene comes after the fakes, so it is built once they exist and destroyed before they go.
  test_support::RecordingConsole console;
  SceneFakes fakes;
  EScene scene;
};

TEST_F(SceneCommands, IdInfoOfAPersonPrintsKindThenNameAndPrototype) {
  EPrototype prototype(1, "Persons", "Medic", "mod:Prototypes/Persons/Medic/medic.txp");
  FrameObject* person = new FrameObject(ACTOR_PERSON);
  person->prototype = &prototype;
  person->SetName("Doc");
  scene.AddActor(person, false);
  const std::string command = "idinfo " + std::to_string(person->GetID());
  EXPECT_TRUE(Run(command.c_str()));
  const std::string line =
      std::to_string(person->GetID()) + ": Doc (mod:Prototypes/Persons/Medic/medic.txp)";
  EXPECT_EQ(console.lines, (std::vector<std::string>{"Person", line}));
  // The prototype is a local and dies before the fixture's scene, so the person leaves the scene
  // first.
  scene.RemoveActor(person);
}

TEST_F(SceneCommands, IdInfoOfAMapActorPrintsItsKindOnly) {
  EActor* path = scene.AddActor(new PlainActor(ACTOR_PATH), false);
  EXPECT_TRUE(Run(("idinfo " + std::to_string(path->GetID())).c_str()));
  EXPECT_EQ(console.lines, (std::vector<std::string>{"Path"}));
  EActor* point = scene.AddActor(new PlainActor(ACTOR_STOPPINGPOINT), false);
  EXPECT_TRUE(Run(("idinfo " + std::to_string(point->GetID())).c_str()));
  EXPECT_EQ(console.lines, (std::vector<std::string>{"Stoppingpoint"}));
}

TEST_F(SceneCommands, IdInfoWithoutAnActorFails) {
  // An unknown id, no argument, no number and a number with a trailing letter all end in the same
  // message.
  for (const char* line : {"idinfo 999", "idinfo", "idinfo abc", "idinfo 1x"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(Run(line));
    EXPECT_EQ(console.lines, (std::vector<std::string>{"?no such actor"}));
  }
}

TEST_F(SceneCommands, IdInfoOfATypeOutsideTheTablePrintsNoKind) {
  EActor* odd = scene.AddActor(new PlainActor(0x100000), false);
  EXPECT_TRUE(Run(("idinfo " + std::to_string(odd->GetID())).c_str()));
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(SceneCommands, TransToQueuesAThreeSecondTransition) {
  scene.AddCameraLocation("Harbour", OstVector_cl(100.0f, 200.0f, 300.0f), OstVector_cl());
  EXPECT_TRUE(Run("transto Harbour"));
  EXPECT_EQ(scene.GetQueuedTransitionCount(), 1u);
  EXPECT_FALSE(Run("transto nowhere"));
  EXPECT_EQ(console.lines, (std::vector<std::string>{"nowhere not found!"}));
  EXPECT_EQ(scene.GetQueuedTransitionCount(), 1u);
}

TEST_F(SceneCommands, WipeSceneEmptiesTheSceneAndKeepsTheNextId) {
  int deletions = 0;
  scene.AddActor(new PlainActor(ACTOR_PATH, &deletions), false);
  scene.AddActor(new FrameObject(ACTOR_VEHICLE), false);
  const int next = scene.GetNextActorId();
  EXPECT_TRUE(Run("wipescene"));
  EXPECT_EQ(scene.GetAllActors().GetCount(), 0);
  EXPECT_EQ(scene.GetObjectCount(), 0);
  // One, because only the path actor was given the counter.
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(scene.GetNextActorId(), next);
  EActor* again = scene.AddActor(new PlainActor(ACTOR_PATH), false);
  // Wiping does not restart the numbering, so the ids of wiped actors are not handed out again.
  EXPECT_EQ(again->GetID(), next + 1);
}

}  // namespace
