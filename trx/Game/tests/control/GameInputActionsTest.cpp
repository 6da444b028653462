// The game's input actions against a recording input manager: the four
// registration steps, the default controls replacing the start-up's hard
// binds, and the key handlers' conditions on a fixture Game.
#include "Game/control/GameCameraInput.h"
#include "Game/control/GameInputActions.h"
#include "Game/control/GameInputState.h"
#include "game/GameFakes.h"

#include "baselib_test/ConsoleVarScope.h"
#include "framework/actions/ActionInput.h"
#include "objects/core/EActionQueue.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using baselib_test::ConsoleVarScope;
using game_test::GameFixture;
using game_test::RecordingMission;

// Keeps actions, bindings and hard binds as an input manager does, logs every
// call, and reports the controls it is told not to know.
class RecordingActionInput : public ActionInput {
 public:
  // The log keeps every call in order, while the map holds only the latest handler for a name.
  // Tests use the first to check the sequence of steps and the second to check the final state.
  void RegisterAction(const BLString& name, const ActionHandler& handler) override {
    log.push_back("register " + std::string(name.GetText()));
    actions[name.GetText()] = handler;
  }
  void SetActiveBindingSet(const BLString&) override {}
  void Bind(const char* control, const char* action) override {
    log.push_back(std::string("bind ") + control + " " + action);
    // A refused control is still logged but gets no binding. The call returns normally, so the
    // caller can go on with its other binds.
    if (unknownControls.count(control) != 0) {
      reports.push_back(std::string("?unknown control ") + control);
      return;
    }
    // A control holds one action and a later bind replaces it, while one action may sit on several
    // controls.
    bindings[control] = action;
  }
  void UnBind(const char* action) override {
    log.push_back(std::string("unbind ") + action);
    // Erasing invalidates the iterator, so the loop continues from the one erase returns. The
    // whole action text is compared: unbinding "Right" leaves a control bound to "ui.Right" alone.
    for (auto it = bindings.begin(); it != bindings.end();)
      it = it->second == action ? bindings.erase(it) : std::next(it);
  }
  void HardUnbind(const char* control) override {
    log.push_back(std::string("hardunbind ") + control);
    hardBindings.erase(control);
  }
  bool IsModifierHeld(Modifier modifier) const override {
    // Any modifier other than Shift and Ctrl reads as not held.
    return modifier == Modifier::Shift ? shift : modifier == Modifier::Ctrl && ctrl;
  }

  // What a change of the control reaches: its hard bind first, else the
  // bound action without its context.
  bool Dispatch(const std::string& control, float value) {
    if (auto hard = hardBindings.find(control); hard != hardBindings.end()) {
      hard->second(value);
      return true;
    }
    auto bound = bindings.find(control);
    if (bound == bindings.end()) return false;
    // Drops the context in front of the dot, so "ui.Right" becomes "Right". Without a dot, find
    // gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    const std::string name = bound->second.substr(bound->second.find('.') + 1);
    auto action = actions.find(name);
    if (action == actions.end()) return false;
    action->second(value);
    return true;
  }
  // The prefix has to stand at the start of the line, so "bind " does not pick up the "unbind" and
  // "hardunbind" entries. The prefix is cut off and the order of the log is kept.
  std::vector<std::string> Filtered(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : log)
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
  }

  std::vector<std::string> log;
  std::vector<std::string> reports;
  // To be filled before the registration, since a control is looked up here at the moment it is
  // bound.
  std::set<std::string> unknownControls;
  std::map<std::string, ActionHandler> actions;
  std::map<std::string, std::string> bindings;
  std::map<std::string, ActionHandler> hardBindings;
  bool shift = false;
  bool ctrl = false;
};

// Stands in for what the key handlers trigger outside themselves and writes each effect as one
// line of text, so a test can compare the whole history and see that a blocked key caused nothing.
// Speeds are cut to whole numbers, so 2.0 appears as "speed 2".
class RecordingKeys : public GameKeyServices {
 public:
  bool IsVehicleBrowserShown() const override { return browserShown; }
  void ShowGameSpeed(float speed) override { log.push_back("speed " + std::to_string(int(speed))); }
  void SetMissionState(EMission&, int state) override {
    log.push_back("state " + std::to_string(state));
  }
  void SpawnRobot(Game&, const char* name) override { log.push_back(std::string("spawn ") + name); }
  bool JumpToSquadUnit(Game&, int, bool idleOnly) override {
    log.push_back(idleOnly ? "jump idle" : "jump");
    return true;
  }

  bool browserShown = false;
  std::vector<std::string> log;
};

// The key clock is a plain function and cannot reach the fixture, so the time is a global that a
// test moves forward by hand.
uint32_t g_testKeyMs = 0;
uint32_t ReadTestKeyMs() {
  return g_testKeyMs;
}

class PlainKeyRole : public RoleInfo {
 public:
  PlainKeyRole(EPerson* person, PersonRole role) : RoleInfo(person, role) {}
};

// Creator handed to RoleInfo::SetCreator. Whatever role is asked for, the person gets the same
// role object that adds nothing to RoleInfo.
std::unique_ptr<RoleInfo> MakePlainKeyRole(EPerson* person, PersonRole role) {
  return std::make_unique<PlainKeyRole>(person, role);
}

// Leaves the selection when it explodes, as a real explosion does.
class DeselectingObject : public EGenericObject {
 public:
  DeselectingObject() : EGenericObject(ACTOR_VEHICLE) {}
  void Explode() override {
    ++explosions;
    // Shrinks the selection in the middle of the kill command, which is the situation the handler
    // has to survive.
    EScene::GetInstance()->Deselect(this);
  }
  int explosions = 0;
};

class GameInputActionsTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SetActionInput(&recorder);
    GameKeyServices::Set(&keys);
    SetKeyClock(&ReadTestKeyMs);
    g_testKeyMs = 50000;
    // The two key sequences and the camera state are reached through global getters and outlive a
    // test, so leftovers of an earlier test are cleared before this one starts.
    GetMasterSequence().Reset();
    GetDeveloperSequence().Reset();
    GetCameraInputState().Reset();
    RoleInfo::SetCreator(&MakePlainKeyRole);
    mission = GiveMission();
  }
  void TearDown() override {
    // The scene is emptied first, while the role creator and the services are still in place.
    // After that each global pointer is set to null, because the recorder and the keys are members
    // of this fixture and die with it.
    scene.Clear();
    RoleInfo::SetCreator(nullptr);
    SetKeyGame(nullptr);
    SetKeyClock(nullptr);
    GameKeyServices::Set(nullptr);
    SetActionInput(nullptr);
    GetCameraInputState().Reset();
    GameFixture::TearDown();
  }
  // Not part of SetUp, so a test can plant old bindings, hard binds or unknown controls before the
  // registration runs.
  void Register() { actions.RegisterInputActions(*game); }
  // Calls the registered handler directly, past bindings and hard binds; Dispatch on the recorder
  // takes the full way from the control. A value of 1 stands for a press and -1 for a release. A
  // missing action fails the test, but the assertion leaves only this helper.
  void Press(const char* action, float value = 1.0f) {
    auto it = recorder.actions.find(action);
    ASSERT_NE(it, recorder.actions.end()) << action;
    it->second(value);
  }
  EPerson* AddSelectedPerson() {
    auto* person = new EPerson();
    person->SetRole(ROLE_SQUAD, false);
    scene.AddActor(person, false);
    scene.Select(person);
    return person;
  }

  RecordingActionInput recorder;
  RecordingKeys keys;
  GameInputActions actions;
  RecordingMission* mission = nullptr;
};

TEST_F(GameInputActionsTest, RegistersUnbindsAndBindsInOrder) {
  Register();
  const std::vector<std::string> registered = recorder.Filtered("register ");
  const std::vector<std::string> expectedActions = {"LeftClick",
                                                    "RightClick",
                                                    "TiltCamDown",
                                                    "TiltCamUp",
                                                    "Right",
                                                    "Left",
                                                    "Up",
                                                    "Down",
                                                    "Entry",
                                                    "ZoomIn",
                                                    "ZoomOut",
                                                    "JumpToSquad",
                                                    "CenterCamZ",
                                                    "ToggleRotate",
                                                    "SpeedOne",
                                                    "SpeedTwo",
                                                    "SpeedThree",
                                                    "JumpToIdleSquad",
                                                    "SwitchMenu",
                                                    "SwitchObjectives",
                                                    "SwitchBaseFireDept",
                                                    "SwitchBaseTHW",
                                                    "SwitchBasePolice",
                                                    "SwitchBaseAmbulance",
                                                    "InstantWin",
                                                    "InstantLose",
                                                    "Kill",
                                                    "Burn",
                                                    "SaveGame",
                                                    "LoadGame",
                                                    "ScrollUp",
                                                    "ScrollDown",
                                                    "RobotKey0",
                                                    "RobotKey1",
                                                    "RobotKey2",
                                                    "RobotKey3",
                                                    "SwitchPause",
                                                    "ToggleBL",
                                                    "Cheat0",
                                                    "Cheat1",
                                                    "Cheat2",
                                                    "Cheat3",
                                                    "Cheat4",
                                                    "CheatCAM",
                                                    "CheatMoney"};
  EXPECT_EQ(registered, expectedActions);
  // The registrations come first, then the unbinds, the hard unbinds and
  // the binds.
  ASSERT_GE(recorder.log.size(), 45u + 4u + 5u);
  // The 45 registrations fill entries 0 to 44, the four unbinds 45 to 48 and the five hard unbinds
  // 49 to 53, which makes 54 the first bind.
  EXPECT_EQ(recorder.log[45], "unbind Right");
  EXPECT_EQ(recorder.Filtered("unbind "),
            (std::vector<std::string>{"Right", "Left", "Forward", "Backward"}));
  EXPECT_EQ(recorder.log[49], "hardunbind Keyboard0.Home");
  EXPECT_EQ(recorder.Filtered("hardunbind "),
            (std::vector<std::string>{"Keyboard0.Home", "Keyboard0.End", "Keyboard0.1",
                                      "Keyboard0.2", "Keyboard0.3"}));
  const std::vector<std::string> binds = recorder.Filtered("bind ");
  // 45 actions and 47 binds: CenterCamZ sits on both Enter and Return, and ToggleRotate on both
  // Ctrl keys.
  ASSERT_EQ(binds.size(), 47u);
  EXPECT_EQ(recorder.log[54], "bind Mouse0.Button0 ui.LeftClick");
  EXPECT_EQ(binds[12], "Keyboard0.Enter ui.CenterCamZ");
  EXPECT_EQ(binds[13], "Keyboard0.Return ui.CenterCamZ");
  EXPECT_EQ(binds[14], "Keyboard0.LCtrl ui.ToggleRotate");
  EXPECT_EQ(binds[15], "Keyboard0.RCtrl ui.ToggleRotate");
  EXPECT_EQ(binds[30], "Keyboard0.B ui.ToggleBL");
  EXPECT_EQ(binds[42], "Keyboard0.P ui.SwitchPause");
  EXPECT_EQ(binds.back(), "Keyboard0.F9 ui.LoadGame");
  // Every action but none twice gets a control.
  std::set<std::string> boundActions;
  // The set drops repeated actions. 45 different actions on 47 controls show that each action has
  // a control and that no bind overwrote another.
  for (const auto& [control, action] : recorder.bindings) boundActions.insert(action);
  EXPECT_EQ(boundActions.size(), 45u);
  EXPECT_EQ(recorder.bindings.size(), 47u);
}

TEST_F(GameInputActionsTest, SpeedKeyReachesTheGameNotTheStartUpHardBind) {
  int appCalls = 0;
  // Planted as if the start-up had claimed the key. Dispatch asks the hard binds first, so this
  // counter would rise if the registration did not remove the entry.
  recorder.hardBindings["Keyboard0.1"] = [&appCalls](float) { ++appCalls; };
  // An old binding without a context. After the registration the same control has to lead to
  // "ui.Right".
  recorder.bindings["Keyboard0.Right"] = "Right";
  Register();
  EXPECT_EQ(recorder.bindings["Keyboard0.Right"], "ui.Right");
  // Starts from 3 so that the change to 1 is visible.
  tx_gamespeed.SetFloat(3.0f);
  ASSERT_TRUE(recorder.Dispatch("Keyboard0.1", 1.0f));
  EXPECT_EQ(appCalls, 0);
  EXPECT_FLOAT_EQ(tx_gamespeed.m_floatValue, 1.0f);
  EXPECT_EQ(keys.log, (std::vector<std::string>{"speed 1"}));
}

TEST_F(GameInputActionsTest, UnknownControlIsReportedAndTheRestBound) {
  recorder.unknownControls = {"Keyboard0.NP+"};
  Register();
  EXPECT_EQ(recorder.reports, (std::vector<std::string>{"?unknown control Keyboard0.NP+"}));
  EXPECT_EQ(recorder.bindings.count("Keyboard0.NP+"), 0u);
  EXPECT_EQ(recorder.bindings["Keyboard0.NP-"], "ui.ZoomOut");
  // F9 is the last bind made, so finding it shows that the refused control did not cut the run
  // short.
  EXPECT_EQ(recorder.bindings["Keyboard0.F9"], "ui.LoadGame");
}

TEST_F(GameInputActionsTest, SecondRegistrationReplacesWithoutDuplicates) {
  Register();
  const std::vector<std::string> first = recorder.log;
  const auto bindings = recorder.bindings;
  recorder.log.clear();
  Register();
  // The second run repeats exactly the same calls in the same order, and the maps still hold one
  // entry for each name and control.
  EXPECT_EQ(recorder.log, first);
  EXPECT_EQ(recorder.actions.size(), 45u);
  EXPECT_EQ(recorder.bindings, bindings);
}

TEST_F(GameInputActionsTest, SpeedKeysOnlyOnPressAndWithoutTheVehicleBrowser) {
  Register();
  tx_gamespeed.SetFloat(1.0f);
  // Each condition is tried alone against a speed of 1: a release, the vehicle browser, a tutorial
  // mission and the interaction lock. Each one is lifted before the next, so a failure points to a
  // single condition.
  Press("SpeedThree", -1.0f);
  EXPECT_FLOAT_EQ(tx_gamespeed.m_floatValue, 1.0f);
  keys.browserShown = true;
  Press("SpeedTwo");
  EXPECT_FLOAT_EQ(tx_gamespeed.m_floatValue, 1.0f);
  keys.browserShown = false;
  mission->tutorial = true;
  Press("SpeedTwo");
  EXPECT_FLOAT_EQ(tx_gamespeed.m_floatValue, 1.0f);
  mission->tutorial = false;
  game->SetInteractionLocked(true);
  Press("SpeedTwo");
  EXPECT_FLOAT_EQ(tx_gamespeed.m_floatValue, 1.0f);
  game->SetInteractionLocked(false);
  Press("SpeedTwo");
  EXPECT_FLOAT_EQ(tx_gamespeed.m_floatValue, 2.0f);
  // Only the last press left a line, so the blocked ones did not show a speed either.
  EXPECT_EQ(keys.log, (std::vector<std::string>{"speed 2"}));
}

TEST_F(GameInputActionsTest, InstantWinNeedsShiftAndCtrlEvenInMasterMode) {
  ConsoleVarScope master(cheat_mastermode, 1.0f);
  Register();
  // The three incomplete combinations: neither key, shift alone and ctrl alone.
  for (auto [shift, ctrl] : {std::pair{false, false}, {true, false}, {false, true}}) {
    recorder.shift = shift;
    recorder.ctrl = ctrl;
    Press("InstantWin");
    Press("InstantLose");
  }
  EXPECT_TRUE(keys.log.empty());
  recorder.shift = recorder.ctrl = true;
  Press("InstantWin", -1.0f);
  EXPECT_TRUE(keys.log.empty());
  Press("InstantWin");
  Press("InstantLose");
  // Winning asks for state 1 and losing for state 2. The release at -1 added nothing, although
  // both modifiers were down.
  EXPECT_EQ(keys.log, (std::vector<std::string>{"state 1", "state 2"}));
}

TEST_F(GameInputActionsTest, MasterSequenceThenDeveloperSequence) {
  ConsoleVarScope master(cheat_mastermode, 0.0f);
  Register();
  Press("Cheat0");
  // The clock runs from 50000 to 50500 for the second key and 51500 for the late third one. That
  // press is not counted but restarts the window, so its repeat at 52499 is 999 ms later and moves
  // the step from 3 to 7.
  g_testKeyMs += 500;
  Press("Cheat1");
  g_testKeyMs += 1000;  // late: step kept, window restarted
  Press("Cheat2");
  EXPECT_EQ(GetMasterSequence().GetStep(), 3);
  g_testKeyMs += 999;
  Press("Cheat2");
  EXPECT_EQ(GetMasterSequence().GetStep(), 7);
  Press("Cheat3", -1.0f);  // releases do nothing
  EXPECT_EQ(GetMasterSequence().GetStep(), 7);
  Press("Cheat3");
  // Four of the five keys are in, and the mode must stay off until the last.
  EXPECT_FALSE(cheat_mastermode.m_boolValue);
  Press("Cheat4");
  EXPECT_TRUE(cheat_mastermode.m_boolValue);
  EXPECT_FLOAT_EQ(game->GetHelpTime(), 2.0f);
  EXPECT_EQ(GetMasterSequence().GetStep(), 0);

  // The same keys now do nothing; the developer sequence answers.
  Press("Cheat0");
  // With master mode on, the first key no longer starts the sequence, so its step stays at 0.
  EXPECT_EQ(GetMasterSequence().GetStep(), 0);
  for (const char* key : {"RobotKey0", "RobotKey1", "RobotKey2"}) Press(key);
  // Three of the four keys must have no effect yet; the fourth spawns the robot and puts the step
  // back to 0.
  EXPECT_TRUE(keys.log.empty());
  Press("RobotKey3");
  EXPECT_EQ(keys.log, (std::vector<std::string>{"spawn robot"}));
  EXPECT_EQ(GetDeveloperSequence().GetStep(), 0);
}

TEST_F(GameInputActionsTest, KillWalksEverySelectedPerson) {
  ConsoleVarScope developer(cheat_developerkeys, 1.0f);
  Register();
  EPerson* persons[] = {AddSelectedPerson(), AddSelectedPerson(), AddSelectedPerson()};
  // Guards the test itself: with fewer than three selected, the check of each person would not
  // show that the whole selection is walked.
  ASSERT_EQ(scene.GetSelection().size(), 3u);
  Press("Kill");
  for (EPerson* person : persons) {
    EXPECT_TRUE(person->IsInjured()) << person->GetID();
    EXPECT_FLOAT_EQ(person->GetLife(), EPerson::kDeathLife) << person->GetID();
  }
}

TEST_F(GameInputActionsTest, KillReachesVehiclesThatLeaveTheSelection) {
  ConsoleVarScope developer(cheat_developerkeys, 1.0f);
  Register();
  std::vector<DeselectingObject*> objects;
  for (int i = 0; i < 3; ++i) {
    objects.push_back(new DeselectingObject());
    scene.AddActor(objects.back(), false);
    scene.Select(objects.back());
  }
  ASSERT_EQ(scene.GetSelection().size(), 3u);
  Press("Kill");
  // Exactly one explosion each rules out both a skipped and a repeated object. Walking the live
  // selection by index would miss some: once the first object leaves, the second moves into its
  // place and is passed over.
  for (const DeselectingObject* object : objects) EXPECT_EQ(object->explosions, 1);
  EXPECT_TRUE(scene.GetSelection().empty());
}

TEST_F(GameInputActionsTest, ShiftKillPushesTheRemovalInsteadOfKilling) {
  ConsoleVarScope developer(cheat_developerkeys, 1.0f);
  Register();
  EPerson* person = AddSelectedPerson();
  recorder.shift = true;
  Press("Kill");
  EXPECT_FALSE(person->IsInjured());
  // With shift held, the key puts one action into the person's queue and leaves the person
  // unharmed.
  EXPECT_EQ(person->GetActionQueue().GetCount(), 1);
  // Turned off directly while the scope above is still alive. Without developer keys a plain Kill
  // has to do nothing.
  cheat_developerkeys.SetRawBool(false);
  recorder.shift = false;
  Press("Kill");
  EXPECT_FALSE(person->IsInjured());
}

TEST_F(GameInputActionsTest, CameraKeysAndJumpsFollowTheirConditions) {
  Register();
  Press("Right");
  Press("ToggleRotate");
  // The arrow goes up while rotating is still on, so its turning rate must be taken back, and no
  // side rate may return once ctrl is released as well.
  Press("Right", -1.0f);
  Press("ToggleRotate", -1.0f);
  // A reference to the shared state, so the checks further down see the effect of later presses.
  const CameraInputState& state = GetCameraInputState();
  EXPECT_FLOAT_EQ(state.sideRate, 0.0f);
  EXPECT_FLOAT_EQ(state.yawRate, 0.0f);
  Press("JumpToSquad");
  EXPECT_TRUE(state.jumpToSquadHeld);
  Press("JumpToIdleSquad");  // ignored while the other is held
  EXPECT_EQ(keys.log, (std::vector<std::string>{"jump"}));
  Press("JumpToSquad", -1.0f);
  EXPECT_FALSE(state.jumpToSquadHeld);
  // A locked camera ignores the press completely: the key is not even marked as held, and no
  // second jump is logged.
  GetCameraInputState().lockCount = 1;
  Press("JumpToIdleSquad");
  EXPECT_FALSE(state.jumpToIdleSquadHeld);
  EXPECT_EQ(keys.log.size(), 1u);
}

}  // namespace
