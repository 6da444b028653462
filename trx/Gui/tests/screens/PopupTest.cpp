// The popup command menu over a scene of units with commands of the
// registry, on the engine's headless trace with the camera looking straight
// down at the screen's centre: the commands the selection has in common, the
// owner of a seated person, targets, the open menu, the scroll lock, the
// limits, blinking, carrying a command out, a registry replaced by a mod
// switch and a target deleted before the click.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/screens/CTrxPopUpMenu.h"
#include "actions/commands/ECommandScript.h"
#include "gui_test/GuiFixture.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/render/OstRenderer.h"
#include "screens/CommandHooks.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/scene/EScene.h"

namespace {

struct Call {
  EGenericObject* unit;
  EActor* target;
  int detail;
  bool operator==(const Call& other) const {
    return unit == other.unit && target == other.target && detail == other.detail;
  }
};

// A command that takes every unit but the refused ones.
class FakeCommand : public ECommandScript {
 public:
  explicit FakeCommand(const char* name) : ECommandScript(name) {}
  bool CheckTarget(EGenericObject* unit, EActor* target, int detail) override {
    checks.push_back({unit, target, detail});
    return unit != refused;
  }
  void PushActions(EGenericObject* unit, EActor* target, int detail) override {
    pushes.push_back({unit, target, detail});
  }
  std::vector<Call> checks, pushes;
  EGenericObject* refused = nullptr;
};

class CommandGame : public gui_test::RecordingGame {
 public:
  bool EMissionOnCheckCommand(const char* command, EGenericObject* unit, EActor*) override {
    return !(unit == vetoed && std::string(command) == vetoedCommand);
  }
  void EMissionOnPreCommand(const char* command, EGenericObject*, EActor*) override {
    calls.push_back(std::string("pre ") + command);
  }
  void EMissionOnPostCommand(const char* command, EGenericObject*, EActor*) override {
    calls.push_back(std::string("post ") + command);
  }
  void EVoiceTablePlayCommandVoice(const char* command, const char* folder, int number,
                                   const OstVector_cl&) override {
    calls.push_back(std::string("voice ") + command + " " + folder + " " + std::to_string(number));
  }
  int GameGetScrollLock() override { return lock; }
  void GameIncScrollLock() override { ++lock; }
  void GameDecScrollLock() override { --lock; }
  int lock = 0;
  EGenericObject* vetoed = nullptr;
  std::string vetoedCommand;
};

class Popup : public gui_test::GuiManagerTest {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    UseGameData({"UI/Game/popupdialog.xml"});
    screens_test::InstallRegistryCommandHooks();
    UIGameServices::Set(&game);
    EScene::SetInstance(&scene);
    Ostra::Renderer.SetScreenSize(1024, 768);
    // Looking straight down from 1000 above the origin.
    Ostra::Camera.Set(OstMatrix3x3_cl(0, 0, 1, 0, 1, 0, -1, 0, 0), OstVector_cl(0, 0, 1000));
    for (const char* name : {"PopA", "PopB", "PopC"})
      commands.push_back(std::make_unique<FakeCommand>(name));
    person = std::make_unique<EPersonPrototype>("Persons", "Firefighter", "ff.txp");
    person->gender = 1;
    person->voice = 3;
    menu = std::make_unique<CTrxPopUpMenu>();
  }
  void TearDown() override {
    menu.reset();
    for (OstBaseEntity_cl* entity : entities) Ostra::Game.RemoveEntity(entity);
    scene.Clear();
    EScene::SetInstance(nullptr);
    commands.clear();
    GuiManagerTest::TearDown();
  }

  FakeCommand* Command(int i) { return commands[i].get(); }
  // A commanded unit with the commands (by name) in this order.
  EGenericObject* AddUnit(std::vector<const char*> names, bool select = true) {
    auto* unit = new EGenericObject(ACTOR_VEHICLE, nullptr);
    scene.AddActor(unit, false);
    unit->SetCommandable(true);
    for (const char* name : names) unit->AssignCommand(name, true);
    if (select) scene.Select(unit);
    return unit;
  }
  // A box of the object's that the trace at the screen's centre hits.
  void PutUnderCursor(EGenericObject* object, float z = 0.0f) {
    OstBaseEntity_cl* entity = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(0, 0, z));
    ASSERT_NE(entity, nullptr);
    entity->SetTraceAccuracy(2);
    entity->SetCustomTraceBBox(OstBoundingBox_cl(-20, -20, -20, 20, 20, 20));
    entity->SetUserData(object);
    entities.push_back(entity);
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (ECommandScript* command : menu->GetCommands()) names.emplace_back(command->GetName());
    return names;
  }
  std::vector<std::string> Build() {
    menu->BuildCommandList(512, 384);
    return Listed();
  }
  void OpenMenu() {
    menu->SetPos(500, 300);
    menu->Open();
    ASSERT_TRUE(menu->IsOpen());
  }

  CommandGame game;
  EScene scene;
  std::vector<std::unique_ptr<FakeCommand>> commands;
  std::unique_ptr<EPersonPrototype> person;
  std::vector<OstBaseEntity_cl*> entities;
  std::unique_ptr<CTrxPopUpMenu> menu;
};

using Names = std::vector<std::string>;

TEST_F(Popup, OnlyTheCommandsEveryUnitOffersAreShown) {
  AddUnit({"PopA", "PopB"});
  AddUnit({"PopB", "PopC"});
  EXPECT_EQ(Build(), (Names{"PopB"}));
}

TEST_F(Popup, OneUnitKeepsItsOwnOrderAndTheFirstIsTheDefault) {
  AddUnit({"PopC", "PopA", "PopB"});
  EXPECT_EQ(Build(), (Names{"PopC", "PopA", "PopB"}));
  // A disabled entry still takes its position.
  EGenericObject* second = AddUnit({"PopB", "PopA"}, false);
  scene.ClearSelection();
  scene.Select(second);
  second->EnableCommand("PopB", false);
  EXPECT_EQ(Build(), (Names{"PopA"}));
  EXPECT_EQ(menu->GetCommandCount(), 1);
}

TEST_F(Popup, APersonInAVehicleStandsForTheVehicle) {
  EGenericObject* vehicle = AddUnit({"PopA"}, false);
  auto* seated = new EPerson(person.get());
  scene.AddActor(seated, false);
  seated->SetVehicle(vehicle);
  scene.Select(seated);
  EXPECT_EQ(Build(), (Names{"PopA"}));
  ASSERT_EQ(scene.GetSelection().size(), 1u);
  EXPECT_EQ(scene.GetSelection()[0], vehicle);
  seated->SetVehicle(nullptr);
}

TEST_F(Popup, ClickingOneOfSeveralSelectedUnitsTestsEachAgainstItself) {
  EGenericObject* first = AddUnit({"PopA"});
  EGenericObject* second = AddUnit({"PopA"});
  PutUnderCursor(first);
  EXPECT_EQ(Build(), (Names{"PopA"}));
  EXPECT_TRUE(menu->IsTargetSelected());
  EXPECT_EQ(menu->GetTargetObject(), first);
  EXPECT_NEAR(menu->GetTargetPosition().z, 20.0f, 1e-3f);
  EXPECT_EQ(Command(0)->checks, (std::vector<Call>{{first, first, 0}, {second, second, 0}}));
  // One unit clicking itself is not "target is selected".
  scene.Deselect(second);
  Command(0)->checks.clear();
  Build();
  EXPECT_FALSE(menu->IsTargetSelected());
  EXPECT_EQ(Command(0)->checks, (std::vector<Call>{{first, first, 0}}));
}

TEST_F(Popup, ATraceHitBelowTheFloorYieldsToTheFloorPoint) {
  const struct {
    float hit, floor;
    bool floorWins;
  } cases[] = {{0, 5, false}, {0, 10, false}, {0, 10.5f, true}, {-100, -50, true}, {30, 20, false}};
  for (const auto& c : cases)
    EXPECT_EQ(CTrxPopUpMenu::FloorWins(c.hit, c.floor), c.floorWins) << c.hit << " " << c.floor;
  // Without an object under the cursor the target is the point straight
  // below (the ground the trace meets, or the ray's end), without an object.
  AddUnit({"PopA"});
  Build();
  EXPECT_EQ(menu->GetTargetObject(), nullptr);
  EXPECT_NEAR(menu->GetTargetPosition().x, 0.0f, 1.0f);
  EXPECT_NEAR(menu->GetTargetPosition().y, 0.0f, 1.0f);
  EXPECT_LT(menu->GetTargetPosition().z, 1000.0f);
  EXPECT_GE(menu->GetTargetPosition().z, 1000.0f - 32000.0f - 1.0f);
}

TEST_F(Popup, TheOpenMenuKeepsItsListAndTheScrollLockNeverDropsBelowZero) {
  AddUnit({"PopA", "PopB"});
  menu->Close();
  EXPECT_EQ(game.lock, 0);
  Build();
  OpenMenu();
  EXPECT_EQ(game.lock, 1);
  EXPECT_TRUE(menu->GetButton(0) != nullptr && !menu->GetButton(0)->IsSleeping());
  EXPECT_TRUE(menu->GetButton(2)->IsSleeping());
  EXPECT_EQ(std::string(menu->GetButton(1)->GetTooltip().ToNarrow()), "PopB");
  // A second opening raises nothing.
  menu->Open();
  EXPECT_EQ(game.lock, 1);
  scene.ClearSelection();
  EXPECT_EQ(Build(), (Names{"PopA", "PopB"}));
  menu->Close();
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_EQ(game.lock, 0);
  EXPECT_TRUE(menu->GetCommands().empty());
  menu->Close();
  EXPECT_EQ(game.lock, 0);
  // Another holder of the lock took it to 0 meanwhile.
  AddUnit({"PopA"});
  Build();
  OpenMenu();
  game.lock = 0;
  menu->Close();
  EXPECT_EQ(game.lock, 0);
}

TEST_F(Popup, OpeningNearTheRightEdgeKeepsTheMenuOnScreen) {
  AddUnit({"PopA", "PopB", "PopC"});
  Build();
  menu->SetPos(1010, 700);
  menu->Open();
  // Moved left by one button (40) and the excess beyond 1024 (26), up by
  // the excess of three buttons of 40 below 768 (52).
  EXPECT_FLOAT_EQ(menu->GetPlacement().GetPivotX(), 1010 - 40 - 26);
  EXPECT_FLOAT_EQ(menu->GetPlacement().GetPivotY(), 700 - 52);
}

TEST_F(Popup, AnEleventhCommandIsNotShownAndLogsItsLine) {
  std::vector<const char*> names;
  static const char* const kNames[] = {"PopD", "PopE", "PopF", "PopG", "PopH", "PopI",
                                       "PopJ", "PopK", "PopL", "PopM", "PopN"};
  for (const char* name : kNames) {
    commands.push_back(std::make_unique<FakeCommand>(name));
    names.push_back(name);
  }
  AddUnit(names);
  TakeLines();
  EXPECT_EQ(Build().size(), 10u);
  EXPECT_EQ(TakeLines(),
            (std::vector<std::string>{"?TrxPopUpMenu: Could not add command 10 (of max. 9)"}));
}

// A command's icon path is never empty (the actions resolve an unknown
// picture to their "missing.dds"), so the menu's own placeholder line cannot
// be reached through a registered command; the tooltip is the name.
TEST_F(Popup, EveryButtonTakesTheCommandsNameAsItsTooltip) {
  AddUnit({"PopA", "PopB"});
  Build();
  TakeLines();
  OpenMenu();
  EXPECT_EQ(TakeLines(), std::vector<std::string>{});
  EXPECT_EQ(menu->GetButton(0)->GetTooltip(), BLString("PopA").ToWide());
  EXPECT_EQ(menu->GetButton(1)->GetTooltip(), BLString("PopB").ToWide());
}

TEST_F(Popup, BlinkingAShownCommandAndAnUnknownOne) {
  AddUnit({"PopA", "PopB"});
  Build();
  OpenMenu();
  menu->BlinkCommand("PopB", true);
  EXPECT_TRUE(menu->GetButton(1)->IsBlinking());
  TakeLines();
  menu->BlinkCommand("PopC", true);
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"?BlinkCommand: Command name not found"}));
}

TEST_F(Popup, PressingAButtonCarriesTheCommandOutForEveryUnitThatTakesIt) {
  EGenericObject* refusing = AddUnit({"PopA"});
  EGenericObject* vetoed = AddUnit({"PopA"});
  EGenericObject* willing = AddUnit({"PopA"});
  EGenericObject* without = AddUnit({"PopA"});
  auto* voiced = new EPerson(person.get());
  scene.AddActor(voiced, false);
  EXPECT_EQ(Build(), (Names{"PopA"}));
  OpenMenu();
  // After the build: one unit refuses, the mission vetoes another, one
  // loses the command.
  Command(0)->refused = refusing;
  game.vetoed = vetoed;
  game.vetoedCommand = "PopA";
  without->EnableCommand("PopA", false);
  Command(0)->pushes.clear();
  ASSERT_TRUE(menu->HandleEvent(UIEvent(0, menu->GetButton(0))));
  // The disabled command is still carried out: only its presence counts.
  EXPECT_EQ(Command(0)->pushes, (std::vector<Call>{{willing, nullptr, 0}, {without, nullptr, 0}}));
  EXPECT_EQ(game.calls,
            (std::vector<std::string>{"pre PopA", "post PopA", "pre PopA", "post PopA"}));
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_EQ(game.lock, 0);
  // The first selected unit's voice: a woman's, number 3.
  game.calls.clear();
  scene.ClearSelection();
  voiced->SetCommandable(true);
  voiced->AssignCommand("PopA", true);
  scene.Select(voiced);
  Build();
  OpenMenu();
  menu->HandleEvent(UIEvent(0, menu->GetButton(0)));
  ASSERT_FALSE(game.calls.empty());
  EXPECT_EQ(game.calls[0], "voice PopA Woman 3");
}

TEST_F(Popup, AReplacedRegistryOffersTheNewCommands) {
  AddUnit({"PopA", "PopB"});
  EXPECT_EQ(Build(), (Names{"PopA", "PopB"}));
  // A mod switch: the commands go and others of the same names come.
  scene.Clear();
  commands.clear();
  for (const char* name : {"PopA", "PopB"}) commands.push_back(std::make_unique<FakeCommand>(name));
  AddUnit({"PopB", "PopA"});
  EXPECT_EQ(Build(), (Names{"PopB", "PopA"}));
  EXPECT_EQ(menu->GetCommands()[0], Command(1));
}

TEST_F(Popup, ATargetDeletedBeforeTheClickCountsAsNoTarget) {
  EGenericObject* unit = AddUnit({"PopA"});
  auto* house = new EGenericObject(ACTOR_HOUSE, nullptr);
  scene.AddActor(house, false);
  PutUnderCursor(house);
  EXPECT_EQ(Build(), (Names{"PopA"}));
  EXPECT_EQ(menu->GetTargetObject(), house);
  OpenMenu();
  scene.RemoveActor(house);
  Command(0)->pushes.clear();
  menu->HandleEvent(UIEvent(0, menu->GetButton(0)));
  EXPECT_EQ(Command(0)->pushes, (std::vector<Call>{{unit, nullptr, 0}}));
}

}  // namespace
