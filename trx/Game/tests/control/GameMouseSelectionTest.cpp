// Mouse selection and unit commands on a fixture scene: the pick under the
// cursor and the popup menu's command list are fakes, the commands are
// built-in commands registered with the real manager.
#include "Game/control/GameInputActions.h"
#include "Game/control/GameInputState.h"
#include "Game/control/GameMouseSelection.h"
#include "game/GameFakes.h"

#include "actions/commands/ECommandScript.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using game_test::GameFixture;

class FakePick : public GameSelectionControl {
 public:
  bool PickFloorPoint(OstVector_cl& point) override {
    point = floor;
    return true;
  }
  EGenericObject* PickObject() override { return object; }
  EGenericObject* object = nullptr;
  OstVector_cl floor{10.0f, 20.0f, 0.0f};
};

// A built-in command that accepts every unit but the refused one, logs its
// pushes, and optionally deselects the unit as it pushes.
class LoggingCommand : public ECommandScript {
 public:
  explicit LoggingCommand(const char* name) : ECommandScript(name) {}
  bool CheckTarget(EGenericObject* object, EActor*, int) override { return object != refused; }
  void PushActions(EGenericObject* object, EActor*, int) override {
    pushed.push_back(object->GetID());
    if (deselects) EScene::GetInstance()->Deselect(object);
  }
  EGenericObject* refused = nullptr;
  bool deselects = false;
  std::vector<int> pushed;
};

class FakeCommands : public GameCommandServices {
 public:
  void GetCommandsAt(float, float, Query& query) override {
    query.commands = commands;
    query.target = target;
  }
  void OpenPopupMenu(float uiX, float uiY) override {
    popups.push_back(std::to_string(int(uiX)) + "," + std::to_string(int(uiY)));
  }
  bool IsCtrlHeld() const override { return ctrl; }
  bool IsCursorOverInterface() const override { return overInterface; }
  bool IsPopupMenuOpen() const override { return true; }
  void ClosePopupMenu() override { ++closes; }
  bool overInterface = false;
  int closes = 0;
  void GetScreenSize(float& width, float& height) const override { width = 2048, height = 1536; }
  std::vector<ECommandScript*> commands;
  EActor* target = nullptr;
  bool ctrl = false;
  std::vector<std::string> popups;
};

class SelectionPlainRole : public RoleInfo {
 public:
  SelectionPlainRole(EPerson* person, PersonRole role) : RoleInfo(person, role) {}
};

std::unique_ptr<RoleInfo> MakeSelectionPlainRole(EPerson* person, PersonRole role) {
  return std::make_unique<SelectionPlainRole>(person, role);
}

class GameMouseSelectionTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    RoleInfo::SetCreator(&MakeSelectionPlainRole);
    GameSelectionControl::Set(&pick);
    GameCommandServices::Set(&commands);
    GetLeftClickMemory().Reset();
    GiveMission();
  }
  void TearDown() override {
    scene.Clear();
    GameCommandServices::Set(nullptr);
    GameSelectionControl::Set(nullptr);
    RoleInfo::SetCreator(nullptr);
    GetLeftClickMemory().Reset();
    GameFixture::TearDown();
  }
  EPerson* AddSquadPerson() {
    auto* person = new EPerson();
    person->SetRole(ROLE_SQUAD, false);
    scene.AddActor(person, false);
    return person;
  }

  FakePick pick;
  FakeCommands commands;
  LoggingCommand move{"TestMove"};
  LoggingCommand extinguish{"TestExtinguish"};
};

TEST_F(GameMouseSelectionTest, RightClickWithSeveralCommandsOpensThePopupOnly) {
  EPerson* unit = AddSquadPerson();
  scene.Select(unit);
  commands.commands = {&move, &extinguish};
  GameOnRightClick(*game, 200.0f, 300.0f, 1000);
  EXPECT_EQ(commands.popups, (std::vector<std::string>{"100,150"}));
  EXPECT_TRUE(move.pushed.empty());
  EXPECT_TRUE(extinguish.pushed.empty());
}

TEST_F(GameMouseSelectionTest, RightClickWithNothingSelectedSelectsWithoutADrag) {
  EPerson* unit = AddSquadPerson();
  pick.object = unit;
  commands.commands = {&move};
  GameOnRightClick(*game, 5.0f, 5.0f, 1000);
  ASSERT_EQ(scene.GetSelection().size(), 1u);
  EXPECT_EQ(scene.GetSelection().front(), unit);
  EXPECT_FALSE(game->DragActive());
  EXPECT_TRUE(move.pushed.empty());
}

TEST_F(GameMouseSelectionTest, DoubleClickNeedsTimeBetweenAndTheSameObject) {
  extinguish.SetDoubleClickable(true);
  EPerson* unit = AddSquadPerson();
  pick.object = unit;
  commands.target = unit;
  GameOnLeftClick(*game, 5.0f, 5.0f, 1000);
  commands.commands = {&extinguish};
  GameOnLeftClick(*game, 5.0f, 5.0f, 1000);  // the same millisecond
  EXPECT_TRUE(extinguish.pushed.empty());
  GameOnLeftClick(*game, 5.0f, 5.0f, 1200);
  EXPECT_EQ(extinguish.pushed, (std::vector<int>{unit->GetID()}));

  // The clicked unit is deleted and another takes its place before the
  // second click: not a double click.
  extinguish.pushed.clear();
  GameOnLeftClick(*game, 5.0f, 5.0f, 5000);
  scene.DeleteActor(unit);
  EPerson* other = AddSquadPerson();
  pick.object = other;
  commands.target = other;
  GameOnLeftClick(*game, 5.0f, 5.0f, 5100);
  EXPECT_TRUE(extinguish.pushed.empty());
  EXPECT_EQ(scene.GetSelection().size(), 1u);
}

TEST_F(GameMouseSelectionTest, ClickOnAPersonInAVehicleSelectsTheVehicle) {
  auto* vehicle = new EGenericObject(ACTOR_VEHICLE);
  scene.AddActor(vehicle, false);
  EPerson* passenger = AddSquadPerson();
  passenger->SetVehicle(vehicle);
  pick.object = passenger;
  GameOnLeftClick(*game, 5.0f, 5.0f, 1000);
  ASSERT_EQ(scene.GetSelection().size(), 1u);
  EXPECT_EQ(scene.GetSelection().front(), vehicle);
  passenger->SetVehicle(nullptr);
}

TEST_F(GameMouseSelectionTest, ClickOnFreeGroundClearsTheSelectionUnlessCtrl) {
  EPerson* unit = AddSquadPerson();
  scene.Select(unit);
  commands.ctrl = true;
  GameOnLeftClick(*game, 5.0f, 5.0f, 1000);
  EXPECT_EQ(scene.GetSelection().size(), 1u);
  EXPECT_TRUE(game->DragActive());
  EXPECT_FLOAT_EQ(game->DragStart().y, 20.0f);
  commands.ctrl = false;
  GameOnLeftClick(*game, 5.0f, 5.0f, 3000);
  EXPECT_TRUE(scene.GetSelection().empty());
}

TEST_F(GameMouseSelectionTest, ARefusingUnitDoesNotStopTheOthers) {
  EPerson* units[] = {AddSquadPerson(), AddSquadPerson(), AddSquadPerson()};
  for (EPerson* unit : units) scene.Select(unit);
  auto* target = new EGenericObject(ACTOR_OBJECT);
  scene.AddActor(target, false);
  commands.commands = {&move};
  commands.target = target;
  move.refused = units[0];
  move.deselects = true;  // the walk must not skip or overrun the list
  EXPECT_TRUE(GameRunCommandAt(*game, 5.0f, 5.0f, false));
  EXPECT_EQ(move.pushed, (std::vector<int>{units[1]->GetID(), units[2]->GetID()}));
  // A left click runs only left-click commands.
  move.pushed.clear();
  EXPECT_FALSE(GameRunCommandAt(*game, 5.0f, 5.0f, true));
  EXPECT_TRUE(move.pushed.empty());
}

TEST(DragFrameTest, DrawnOnlyBeyondTwoPixels) {
  DragFrameVertex frame[kDragFrameVertices] = {};
  EXPECT_FALSE(BuildDragFrame(100.0f, 100.0f, 101.0f, 101.9f, 800, 600, frame));
  EXPECT_FLOAT_EQ(frame[0].x, 0.0f);  // nothing written
  ASSERT_TRUE(BuildDragFrame(600.0f, 450.0f, 200.0f, 150.0f, 800, 600, frame));
  // Left -0.5, right 0.5, top 0.5, bottom -0.5; the inner frame 0.005 in.
  EXPECT_FLOAT_EQ(frame[0].x, -0.5f);
  EXPECT_FLOAT_EQ(frame[0].y, 0.5f);
  EXPECT_FLOAT_EQ(frame[1].x, -0.495f);
  EXPECT_FLOAT_EQ(frame[1].y, 0.495f);
  EXPECT_FLOAT_EQ(frame[4].x, 0.5f);
  EXPECT_FLOAT_EQ(frame[4].y, -0.5f);
  EXPECT_FLOAT_EQ(frame[8].x, frame[0].x);
  EXPECT_FLOAT_EQ(frame[9].y, frame[1].y);
  for (const DragFrameVertex& v : frame) {
    EXPECT_FLOAT_EQ(v.z, -0.95f);
    EXPECT_EQ(v.argb, 0xAA32FF32u);
  }
  EXPECT_TRUE(BuildDragFrame(100.0f, 100.0f, 102.0f, 100.0f, 800, 600, frame));
}

TEST_F(GameMouseSelectionTest, ForcedContextMenuStaysOpenOnBothButtons) {
  GameKeyServices buttons;
  game->ForceShowContextMenu(true);
  for (bool overInterface : {false, true}) {
    commands.overInterface = overInterface;
    buttons.LeftClick(*game, 1.0f);
    buttons.RightClick(*game, 1.0f);
  }
  EXPECT_EQ(commands.closes, 0);
  game->ForceShowContextMenu(false);
  buttons.LeftClick(*game, 1.0f);  // over the interface, outside the items
  commands.overInterface = false;
  buttons.RightClick(*game, 1.0f);
  EXPECT_EQ(commands.closes, 2);
}

}  // namespace
