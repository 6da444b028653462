// Mouse selection and unit commands on a fixture scene: the pick under the
// cursor and the popup menu's command list are fakes, the commands are
// built-in commands registered with the real manager.
#include "Game/control/GameInputActions.h"
#include "Game/control/GameInputState.h"
#include "Game/control/GameMouseSelection.h"
#include "game/GameFakes.h"

#include "Game/control/GameCameraInput.h"
#include "Game/game/GameServices.h"
#include "actions/commands/ECommandScript.h"
#include "gfx/engine/RendererVars.h"
#include "baselib_test/ConsoleVarScope.h"
#include "environment/draw/EMeshBuffer.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstRenderer.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using game_test::GameFixture;

// Replaces the pick under the cursor. The screen position is ignored: the floor point is fixed and
// the ray runs straight down from z 5000, so an object with a larger z is nearer to the camera.
// Tests choose what is hit through the fields.
class FakePick : public GameSelectionControl {
 public:
  bool PickFloorPoint(OstVector_cl& point) override {
    point = floor;
    return true;
  }
  void GetScreenRay(float, float, OstVector_cl& start, OstVector_cl& direction) override {
    start = rayStart;
    direction = OstVector_cl(0.0f, 0.0f, -1.0f);
  }
  // The trace meets the object, or the listed hits when there are some.
  void TraceEntities(const OstVector_cl&, const OstVector_cl&,
                     std::vector<EActor*>& owners) override {
    // Three situations can be set up: no object and no hits is free ground, one object is the
    // usual click, and a null inside the hits is an entity that belongs to no game object.
    owners = hits;
    if (owners.empty() && object != nullptr) owners.push_back(object);
  }
  EGenericObject* object = nullptr;
  std::vector<EActor*> hits;
  OstVector_cl floor{10.0f, 20.0f, 0.0f};
  OstVector_cl rayStart{0.0f, 0.0f, 5000.0f};
};

// A built-in command that accepts every unit but the refused one, logs its
// pushes, and optionally deselects the unit as it pushes.
class LoggingCommand : public ECommandScript {
 public:
  explicit LoggingCommand(const char* name) : ECommandScript(name) {}
  bool CheckTarget(EGenericObject* object, EActor*, int) override { return object != refused; }
  void PushActions(EGenericObject* object, EActor*, int) override {
    pushed.push_back(object->GetID());
    // The identifier is logged before the unit leaves the selection. Deselecting here changes the
    // list while the command is being run over it.
    if (deselects) EScene::GetInstance()->Deselect(object);
  }
  EGenericObject* refused = nullptr;
  bool deselects = false;
  std::vector<int> pushed;
};

// Answers the same commands and target for any position. The hooks that ask the mission are not
// overridden, so the base class behaviour is what the tests see.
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
  // Reported as open at all times, so whether a click closes the menu depends only on the
  // handler's other conditions, and the close counter shows its decision.
  bool IsPopupMenuOpen() const override { return true; }
  void ClosePopupMenu() override { ++closes; }
  bool overInterface = false;
  int closes = 0;
  // Twice the size of the popup's own coordinates in each direction: a click at 200, 300 opens the
  // menu at 100, 150.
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
    // The click memory is global. Without the reset, a click of an earlier test could count as the
    // first half of a double click.
    GetLeftClickMemory().Reset();
    GiveMission();
  }
  void TearDown() override {
    // The actors are removed while the services and the role creator are still installed. The
    // fakes are members of this fixture, so the global pointers to them are cleared before they
    // go.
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
  // With a choice of two commands neither is run; the click only opens the menu.
  EXPECT_EQ(commands.popups, (std::vector<std::string>{"100,150"}));
  EXPECT_TRUE(move.pushed.empty());
  EXPECT_TRUE(extinguish.pushed.empty());
}

TEST_F(GameMouseSelectionTest, RightClickWithNothingSelectedSelectsWithoutADrag) {
  EPerson* unit = AddSquadPerson();
  pick.object = unit;
  commands.commands = {&move};
  GameOnRightClick(*game, 5.0f, 5.0f, 1000);
  // With nothing selected, the right click picks the unit like a left click but starts no drag,
  // and the command on offer is not run.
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
  // The first click is made without any command on offer and selects the unit, which is then the
  // one the double click commands.
  GameOnLeftClick(*game, 5.0f, 5.0f, 1000);
  commands.commands = {&extinguish};
  GameOnLeftClick(*game, 5.0f, 5.0f, 1000);  // the same millisecond
  EXPECT_TRUE(extinguish.pushed.empty());
  // 200 ms after the previous click and on the same object, so it counts as a double click and
  // runs the double-clickable command.
  GameOnLeftClick(*game, 5.0f, 5.0f, 1200);
  EXPECT_EQ(extinguish.pushed, (std::vector<int>{unit->GetID()}));

  // The clicked unit is deleted and another takes its place before the
  // second click: not a double click.
  extinguish.pushed.clear();
  // 3800 ms after the last click, so this one starts a new pair.
  GameOnLeftClick(*game, 5.0f, 5.0f, 5000);
  scene.DeleteActor(unit);
  EPerson* other = AddSquadPerson();
  pick.object = other;
  commands.target = other;
  // The time alone would fit with 100 ms, but the memory holds the identifier of the deleted unit
  // and not that of the new one. The click is therefore a plain selection.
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
  // Unlinked before the scene is cleared, so the passenger does not keep a pointer to a vehicle
  // that may be deleted first.
  passenger->SetVehicle(nullptr);
}

TEST_F(GameMouseSelectionTest, ClickOnFreeGroundClearsTheSelectionUnlessCtrl) {
  EPerson* unit = AddSquadPerson();
  scene.Select(unit);
  commands.ctrl = true;
  GameOnLeftClick(*game, 5.0f, 5.0f, 1000);
  EXPECT_EQ(scene.GetSelection().size(), 1u);
  // No object is picked, so the click on the ground starts a drag even with ctrl held. Its start
  // is the picked floor point (10, 20, 0), hence y 20.
  EXPECT_TRUE(game->DragActive());
  EXPECT_FLOAT_EQ(game->DragStart().y, 20.0f);
  commands.ctrl = false;
  // Without ctrl the selection is dropped. The 2000 ms since the last click keep it from being a
  // double click.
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
  // The result is true as soon as the command is run, although the first unit refused. The other
  // two are served in order, even though each leaves the selection as it is commanded.
  EXPECT_TRUE(GameRunCommandAt(*game, 5.0f, 5.0f, false));
  EXPECT_EQ(move.pushed, (std::vector<int>{units[1]->GetID(), units[2]->GetID()}));
  // A left click runs only left-click commands.
  move.pushed.clear();
  EXPECT_FALSE(GameRunCommandAt(*game, 5.0f, 5.0f, true));
  EXPECT_TRUE(move.pushed.empty());
}

// A mission that refuses one unit's commands and the popup over one target.
class CommandMission : public game_test::RecordingMission {
 public:
  // Each hook logs its call before it answers, so refused calls show up in the list too.
  bool OnCheckCommand(const char* command, EGenericObject* unit, EActor*) override {
    calls.push_back(std::string("check ") + command);
    return unit != refused;
  }
  void OnPreCommand(const char* command, EGenericObject*, EActor*) override {
    calls.push_back(std::string("pre ") + command);
  }
  void OnPostCommand(const char* command, EGenericObject*, EActor*) override {
    calls.push_back(std::string("post ") + command);
  }
  bool OnCommandPopup(EActor* target) override {
    calls.push_back("popup");
    return target != noPopup;
  }
  EGenericObject* refused = nullptr;
  EActor* noPopup = nullptr;
  std::vector<std::string> calls;
};

TEST_F(GameMouseSelectionTest, TheCommandHooksAskTheCurrentMissionByDefault) {
  // SetUp has already given the game a mission; it is deleted here to make room for the one with
  // the hooks.
  delete game->GetMission();
  auto* mission = new CommandMission;  // becomes the Game's mission
  ASSERT_EQ(game->GetMission(), mission);
  EPerson* units[] = {AddSquadPerson(), AddSquadPerson()};
  for (EPerson* unit : units) scene.Select(unit);
  auto* target = new EGenericObject(ACTOR_OBJECT);
  scene.AddActor(target, false);
  commands.commands = {&move};
  commands.target = target;
  mission->refused = units[0];
  EXPECT_TRUE(GameRunCommandAt(*game, 5.0f, 5.0f, false));
  EXPECT_EQ(move.pushed, (std::vector<int>{units[1]->GetID()}));
  // Both units are checked first, then the command is announced, pushed and reported for the
  // second unit only. The refused unit gets neither the hook before nor the one after.
  EXPECT_EQ(mission->calls, (std::vector<std::string>{"check TestMove", "check TestMove",
                                                      "pre TestMove", "post TestMove"}));
  // Two commands open the popup, unless the mission refuses it there.
  commands.commands = {&move, &extinguish};
  mission->calls.clear();
  mission->noPopup = target;
  // A refused popup makes the whole call return false. The mission is asked about the popup alone;
  // no unit is checked as long as no command has been chosen.
  EXPECT_FALSE(GameRunCommandAt(*game, 5.0f, 5.0f, false));
  EXPECT_TRUE(commands.popups.empty());
  EXPECT_EQ(mission->calls, (std::vector<std::string>{"popup"}));
  mission->noPopup = nullptr;
  EXPECT_TRUE(GameRunCommandAt(*game, 5.0f, 5.0f, false));
  EXPECT_EQ(commands.popups.size(), 1u);
  // Without a mission every command is allowed.
  delete mission;
  // Deleting the mission also takes it out of the game, which leaves the hooks nobody to ask.
  ASSERT_EQ(game->GetMission(), nullptr);
  GameCommandServices plain;
  EXPECT_TRUE(plain.OnCheckCommand("TestMove", units[0], target));
  EXPECT_TRUE(plain.OnCommandPopup(1, target));
}

TEST(DragFrameTest, DrawnOnlyBeyondTwoPixels) {
  DragFrameVertex frame[kDragFrameVertices] = {};
  // The sides are 1 and 1.9 pixels, both under 2. The array starts zeroed, so a 0 in the first
  // vertex shows that nothing was written.
  EXPECT_FALSE(BuildDragFrame(100.0f, 100.0f, 101.0f, 101.9f, 800, 600, frame));
  EXPECT_FLOAT_EQ(frame[0].x, 0.0f);  // nothing written
  // The drag starts at the lower right and ends at the upper left, yet the corners come out
  // sorted. On the 800 x 600 screen, x 200 becomes 200 / 800 * 2 - 1 = -0.5 and y 150 becomes 1 -
  // 150 / 600 * 2 = 0.5.
  ASSERT_TRUE(BuildDragFrame(600.0f, 450.0f, 200.0f, 150.0f, 800, 600, frame));
  // Left -0.5, right 0.5, top 0.5, bottom -0.5; the inner frame 0.005 in.
  EXPECT_FLOAT_EQ(frame[0].x, -0.5f);
  EXPECT_FLOAT_EQ(frame[0].y, 0.5f);
  EXPECT_FLOAT_EQ(frame[1].x, -0.495f);
  EXPECT_FLOAT_EQ(frame[1].y, 0.495f);
  EXPECT_FLOAT_EQ(frame[4].x, 0.5f);
  EXPECT_FLOAT_EQ(frame[4].y, -0.5f);
  // Even vertices lie on the outer frame and odd ones on the inner. Vertices 8 and 9 repeat 0 and
  // 1, which closes the frame.
  EXPECT_FLOAT_EQ(frame[8].x, frame[0].x);
  EXPECT_FLOAT_EQ(frame[9].y, frame[1].y);
  for (const DragFrameVertex& v : frame) {
    EXPECT_FLOAT_EQ(v.z, -0.95f);
    EXPECT_EQ(v.argb, 0xAA32FF32u);
  }
  // Exactly 2 pixels in one direction is enough, even when the other side has no length.
  EXPECT_TRUE(BuildDragFrame(100.0f, 100.0f, 102.0f, 100.0f, 800, 600, frame));
}

TEST_F(GameMouseSelectionTest, ForcedContextMenuStaysOpenOnBothButtons) {
  // The plain base class is used here instead of a recording one, because its own button handlers
  // are under test.
  GameKeyServices buttons;
  game->ForceShowContextMenu(true);
  for (bool overInterface : {false, true}) {
    commands.overInterface = overInterface;
    buttons.LeftClick(*game, 1.0f);
    buttons.RightClick(*game, 1.0f);
  }
  // Four clicks, left and right, over the interface and beside it, and none may close a menu that
  // is forced open.
  EXPECT_EQ(commands.closes, 0);
  game->ForceShowContextMenu(false);
  // The loop's last pass left the cursor over the interface, so this click and the right click on
  // free ground each close the menu once.
  buttons.LeftClick(*game, 1.0f);  // over the interface, outside the items
  commands.overInterface = false;
  buttons.RightClick(*game, 1.0f);
  EXPECT_EQ(commands.closes, 2);
}

}  // namespace

namespace {

// A squad vehicle made from a prototype, standing at x on the ray's axis.
class VoicedVehicle : public EGenericObject {
 public:
  explicit VoicedVehicle(EPrototype* prototype) : EGenericObject(ACTOR_VEHICLE, prototype) {}
  // A vehicle type of 1 makes this a squad vehicle for the voice lookup.
  int GetVehicleType() const override { return 1; }
};

class RecordingVoices : public GameAudioServices {
 public:
  void PlayCommandVoice(EVoiceTable*, const char* command, const char* voiceName, int number,
                        const OstVector_cl&) override {
    lines.push_back(std::string(command) + " " + voiceName + " " + std::to_string(number));
  }
  std::vector<std::string> lines;
};

TEST_F(GameMouseSelectionTest, TheFirstSquadUnitSaysTheCommand) {
  RecordingVoices voices;
  GameAudioServices::Set(&voices);
  // The prototypes live on this function's stack and the vehicles point to them, so the vehicles
  // must be gone before the function ends.
  EVehiclePrototype quiet("mod:Prototypes/", "quiet", "quiet.txp");
  quiet.sound = -1;
  EVehiclePrototype voiced("mod:Prototypes/", "voiced", "voiced.txp");
  voiced.gender = 1;
  voiced.sound = 4;
  auto* bystander = new EPerson();  // not a squad unit: never speaks
  scene.AddActor(bystander, false);
  auto* first = new VoicedVehicle(&voiced);
  scene.AddActor(first, false);
  auto* second = new VoicedVehicle(&quiet);
  scene.AddActor(second, false);
  scene.Select(bystander);
  scene.Select(first);
  scene.Select(second);
  commands.commands = {&move};
  EXPECT_TRUE(GameRunCommandAt(*game, 10.0f, 10.0f, false));
  // The bystander was selected first but is passed over. The voiced vehicle is the first squad
  // unit, and its gender 1 and sound 4 become "Woman" and number 4.
  EXPECT_EQ(voices.lines, (std::vector<std::string>{"TestMove Woman 4"}));

  // The first squad unit's voice -1 says nothing; the next does not speak
  // for it.
  scene.ClearSelection();
  // The order is reversed, so the quiet vehicle is now the first squad unit. The search for a
  // speaker stops there and does not move on to the voiced one.
  scene.Select(second);
  scene.Select(first);
  voices.lines.clear();
  GameRunCommandAt(*game, 10.0f, 10.0f, false);
  EXPECT_TRUE(voices.lines.empty());
  // Removes the vehicles before their prototypes go out of scope. The fixture's audio service is
  // then put back, since the recording one is local as well.
  scene.Clear();
  GameAudioServices::Set(&audio);
}

TEST_F(GameMouseSelectionTest, SeveralHitsPickTheFarthestObjectSeenThroughAnOccluder) {
  EPerson* near = AddSquadPerson();
  EPerson* hidden = AddSquadPerson();
  EPerson* farther = AddSquadPerson();
  near->SetPosition(OstVector_cl(0.0f, 0.0f, 100.0f));
  hidden->SetPosition(OstVector_cl(0.0f, 0.0f, 50.0f));
  farther->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
  // Seen from z 5000 the distances are 4900, 4950 and 5000. Only a counter above 3 marks an object
  // as seen through an occluder, so the hidden person with 4 wins over the nearer one, and the
  // farthest with 3 does not qualify.
  for (int i = 0; i < 4; ++i) hidden->RaiseOcclusionCounter();
  for (int i = 0; i < 3; ++i) farther->RaiseOcclusionCounter();  // 3 is not above 3
  pick.hits = {near, hidden, farther};
  GameOnLeftClick(*game, 10.0f, 10.0f, 1000);
  ASSERT_EQ(scene.GetSelection().size(), 1u);
  EXPECT_EQ(scene.GetSelection().front(), hidden);
  // With no counter above 3 the nearest object is taken, and an empty list gives null.
  EXPECT_EQ(GamePickObject({near, farther}, pick.rayStart), near);
  EXPECT_EQ(GamePickObject({}, pick.rayStart), nullptr);

  // An entity of no game object changes neither the selection nor the drag.
  game->DragActive() = false;
  // The list is not empty, so this does not count as free ground, which would have cleared the
  // selection and started a drag.
  pick.hits = {nullptr};
  GameOnLeftClick(*game, 10.0f, 10.0f, 5000);
  ASSERT_EQ(scene.GetSelection().size(), 1u);
  EXPECT_FALSE(game->DragActive());
}

TEST_F(GameMouseSelectionTest, PopAircraftTargetTakesTheFirstPointAndZeroWhenEmpty) {
  // Taking a target from the empty list gives the zero vector, so a caller cannot tell it from a
  // real target at the origin.
  const OstVector_cl zero = game->PopAircraftTarget();
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.y, 0.0f);
  EXPECT_EQ(zero.z, 0.0f);
  game->SetAircraftTargeting(true);
  // While targeting is on, the right click stores the floor point instead of giving a command.
  // Targets come out in the order they went in: y 20 from this click, then z 7 from the added
  // point.
  GameOnRightClick(*game, 10.0f, 10.0f, 1000);  // the floor pick (10, 20, 0)
  game->AddAircraftTarget(OstVector_cl(5.0f, 6.0f, 7.0f));
  EXPECT_FALSE(game->IsAircraftTargeting());
  EXPECT_EQ(game->PopAircraftTarget().y, 20.0f);
  EXPECT_EQ(game->PopAircraftTarget().z, 7.0f);
  EXPECT_TRUE(game->GetAircraftTargets().empty());
}

class CursorPointer : public GameCameraPointer {
 public:
  bool GetCursor(int& x, int& y) const override {
    x = 10;
    y = 10;
    return true;
  }
  bool IsLeftButtonHeld() const override { return leftHeld; }
  // Keeps only the path and drops the hot spot. A frame that sets no image leaves the list empty,
  // which the edge scroll case relies on.
  void SetCursorImage(const char* image, int, int) override { images.emplace_back(image); }
  bool leftHeld = false;
  std::vector<std::string> images;
};

class CursorCommands : public FakeCommands {
 public:
  void ShowHint(const char* text) override { hints.push_back(text); }
  // A clear is logged as "-", so it can be told from a shown text.
  void ClearHint() override { hints.emplace_back("-"); }
  const char* GetDefaultCursorImage() const override { return "default"; }
  const char* GetSeveralCommandsCursorImage() const override { return "several"; }
  std::vector<std::string> hints;
};

// The physics world meets the listed objects one after another.
class CursorPhysics : public GamePhysicsServices {
 public:
  // Each call hands out the next listed object at a point 10 below its start, as if the ray went
  // on behind the last hit. Once the list is used up the trace misses, so the position has to be
  // set back whenever the list is changed.
  bool TraceLine(const OstVector_cl& from, const OstVector_cl&, TraceHit& hit) override {
    ++traces;
    if (next >= hits.size()) return false;
    hit.object = hits[next++];
    hit.point = OstVector_cl(from.x, from.y, from.z - 10.0f);
    return true;
  }
  std::vector<EActor*> hits;
  size_t next = 0;
  int traces = 0;
};

TEST_F(GameMouseSelectionTest, CursorImageFollowsTheFirstRuleThatApplies) {
  CursorPointer pointer;
  CursorCommands cursorCommands;
  CursorPhysics physicsTrace;
  GameCameraPointer::Set(&pointer);
  GameCommandServices::Set(&cursorCommands);
  GamePhysicsServices::Set(&physicsTrace);
  // Needed before the table below, which reads the command's cursor path while it is being built.
  move.SetCursor("move");
  EPerson* unit = AddSquadPerson();
  struct Case {
    const char* name;
    bool targeting, overInterface, leftHeld, severalCommands, oneCommand, personHit;
    uint8_t edgeFlags;
    const char* image;  // null: none set
  };
  // Several conditions hold at once in most rows, so the table checks their order and not just
  // each rule. The aircraft row also has the interface, two commands and a person under the
  // cursor, and the drag row wins over two commands. While the edge scrolls, no image is set at
  // all, which leaves the scroll cursor alone.
  const Case cases[] = {
      {"aircraft", true, true, false, true, false, true, 0, "base:UI/Game/cursor/extinguish.dds"},
      {"interface", false, true, false, true, false, true, 0, "default"},
      {"several", false, false, false, true, false, true, 0, "several"},
      {"one", false, false, false, false, true, true, 0, move.GetCursorPath().GetText()},
      {"person", false, false, false, false, false, true, 0,
       "base:UI/Game/cursor/cursor_selectionsingle01.dds"},
      {"drag", false, false, true, true, false, false, 0,
       "base:UI/Game/cursor/cursor_selectiongroup01.dds"},
      {"nothing", false, false, false, false, false, false, 0, "default"},
      {"edge scroll", false, false, false, true, false, true, kEdgeLeft, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pointer.images.clear();
    game->SetAircraftTargeting(c.targeting);
    cursorCommands.overInterface = c.overInterface;
    pointer.leftHeld = c.leftHeld;
    game->DragActive() = c.leftHeld;
    game->EdgeScrollFlags() = c.edgeFlags;
    cursorCommands.commands.clear();
    if (c.severalCommands) cursorCommands.commands = {&move, &extinguish};
    if (c.oneCommand) cursorCommands.commands = {&move};
    physicsTrace.hits.clear();
    physicsTrace.next = 0;
    if (c.personHit) physicsTrace.hits = {unit};
    GameUpdateMouseCursor(*game);
    if (c.image == nullptr) {
      EXPECT_TRUE(pointer.images.empty());
    } else {
      EXPECT_EQ(pointer.images, (std::vector<std::string>{c.image}));
    }
  }
  // The last case left the edge flag set, and it is cleared so that the scroll rule does not get
  // in the way of the hint.
  game->EdgeScrollFlags() = 0;
  game->SetAircraftTargeting(true);
  cursorCommands.hints.clear();
  GameUpdateMouseCursor(*game);
  EXPECT_EQ(cursorCommands.hints, (std::vector<std::string>{"LFSelectTarget"}));

  // The pointer, commands and physics above are locals, so the fixture's own services are put back
  // before they go out of scope.
  GamePhysicsServices::Set(&physics);
  GameCommandServices::Set(&commands);
  GameCameraPointer::Set(nullptr);
}

TEST_F(GameMouseSelectionTest, TheCursorTraceGoesOnBehindEachHitUpToFifty) {
  CursorPhysics physicsTrace;
  GamePhysicsServices::Set(&physicsTrace);
  EPerson* hidden = AddSquadPerson();
  for (int i = 0; i < 4; ++i) hidden->RaiseOcclusionCounter();
  hidden->SetPosition(OstVector_cl(0.0f, 0.0f, -1000.0f));
  EPerson* front = AddSquadPerson();
  front->SetPosition(OstVector_cl(0.0f, 0.0f, 4000.0f));
  // 60 hits: the hidden person is the 51st and is never reached.
  physicsTrace.hits.assign(50, front);
  physicsTrace.hits.push_back(hidden);
  EXPECT_EQ(GameTraceUnderCursor(10.0f, 10.0f), front);
  EXPECT_EQ(physicsTrace.traces, 50);
  physicsTrace.hits = {front, hidden};
  physicsTrace.next = 0;
  // The first hit does not end the search: the trace goes on behind the front person and finds the
  // hidden one, whose counter of 4 puts it ahead of the nearer object.
  EXPECT_EQ(GameTraceUnderCursor(10.0f, 10.0f), hidden);
  GamePhysicsServices::Set(&physics);
}

// The drag rectangle on the engine camera at the origin looking along +x
// on an 800 x 600 screen.
TEST_F(GameMouseSelectionTest, DragRectangleIsDrawnOnlyBeyondTwoPixels) {
  baselib_test::ConsoleVarScope xres(r_xres, 800.0f);
  baselib_test::ConsoleVarScope yres(r_yres, 600.0f);
  // Screen size and camera are global to the engine, so their values are saved here and put back
  // at the end for the tests that follow.
  const int width = Ostra::Renderer.GetScreenWidth(), height = Ostra::Renderer.GetScreenHeight();
  Ostra::Renderer.SetScreenSize(800, 600);
  const OstMatrix3x3_cl rotation = Ostra::Camera.GetRotationMatrix();
  const OstVector_cl position = Ostra::Camera.GetPosition();
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(0.0f, 0.0f, 0.0f));
  EMeshBuffer* mesh = game->GetSelectionMesh();
  ASSERT_NE(mesh, nullptr);
  ASSERT_TRUE(mesh->IsCreated());
  // Straight ahead of the camera, so this corner falls on the centre of the screen, which is (0,
  // 0) in the vertices.
  game->DragStart() = OstVector_cl(1000.0f, 0.0f, 0.0f);
  game->DragEnd() = OstVector_cl(1000.0f, 0.1f, 0.1f);  // well under a pixel
  GameUpdateDragRectangle(*game);
  EXPECT_FALSE(mesh->GetObject()->IsVisible());
  // With the view along +x, a negative y lies to the right and a negative z below, so the frame
  // stretches to the lower right of the centre.
  game->DragEnd() = OstVector_cl(1000.0f, -200.0f, -100.0f);
  GameUpdateDragRectangle(*game);
  EXPECT_TRUE(mesh->GetObject()->IsVisible());
  // The frame's outer corners: the centre (0, 0) and a point right of and
  // below it, in normalised screen coordinates.
  const auto* vertices = mesh->Lock<DragFrameVertex>();
  ASSERT_NE(vertices, nullptr);
  EXPECT_FLOAT_EQ(vertices[0].x, 0.0f);
  EXPECT_FLOAT_EQ(vertices[0].y, 0.0f);
  EXPECT_GT(vertices[2].x, 0.0f);
  EXPECT_LT(vertices[4].y, 0.0f);
  EXPECT_EQ(vertices[0].argb, kDragFrameColour);
  EXPECT_FLOAT_EQ(vertices[9].z, -0.95f);
  // The vertex pointer is used only between the lock and this call.
  mesh->Unlock();
  Ostra::Camera.Set(rotation, position);
  Ostra::Renderer.SetScreenSize(width, height);
}

}  // namespace
