/*
 * Tests how the action dispatcher registers actions, switches contexts and loads bindings.
 * Contexts, the input fake and the script host fake append their steps to one shared list,
 * g_calls, so a test can compare the order of calls across objects; messages are counted on a
 * recording console instead. The fixture gives each test a new dispatcher, and tests clear the
 * list midway to look at a single step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "baselib/app/BLScriptHost.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "framework/actions/ActionContext.h"
#include "framework/actions/ActionDispatcher.h"
#include "framework/actions/ActionInput.h"
#include "baselib_test/RecordingConsole.h"

namespace {

// Every step of the tests' contexts and fakes, in order.
std::vector<std::string> g_calls;

using test_support::RecordingConsole;

class Context : public ActionContext {
 public:
  Context(const char* name, const char* bindingSet) : ActionContext(name, bindingSet) {}
  void OnAction(int id, float value) override {
    g_calls.push_back(std::string(GetName().GetText()) + " action " + std::to_string(id) + " " +
                      std::to_string(value));
  }
  void OnActivate() override {
    g_calls.push_back(std::string(GetName().GetText()) + " activate");
    // The base runs after the step is logged, so whatever it records itself comes later in the
    // list.
    ActionContext::OnActivate();
  }
  void OnDeactivate() override {
    g_calls.push_back(std::string(GetName().GetText()) + " deactivate");
  }
};

class FakeInput : public ActionInput {
 public:
  void RegisterAction(const BLString& name, const ActionHandler& handler) override {
    g_calls.push_back(std::string("input register ") + name.GetText());
    // Kept so a test can fire a handler directly, as real input would, without going through
    // Execute.
    handlers.push_back(handler);
  }
  void SetActiveBindingSet(const BLString& name) override {
    g_calls.push_back(std::string("input set ") + name.GetText());
  }
  std::vector<ActionHandler> handlers;
};

// The script host: the starts it was asked for; a start fails while
// failStarts is set.
bool g_failStarts = false;
class FakeHost : public BLScriptHost {
 public:
  int StartProcess(const char* path, int priority, int flags) override {
    g_calls.push_back(std::string("start ") + path + " " + std::to_string(priority) + " " +
                      std::to_string(flags));
    // Zero makes LoadBindings report failure; 7 is just a nonzero result that counts as started.
    return g_failStarts ? 0 : 7;
  }
  void ListProcesses() override {}
  bool HaltProcess(int) override { return false; }
  bool ResumeProcess(int) override { return false; }
  bool KillProcess(int) override { return false; }
  bool SetProcessPriority(int, int) override { return false; }
};
BLScriptHost* MakeFakeHost() {
  return new FakeHost;
}

class Dispatcher : public testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_failStarts = false;
    // Drops an instance left from before, so actions and contexts of other tests cannot show up
    // here.
    ActionDispatcher::DestroyInstance();
    BLSetConsole(&console);
    SetActionInput(&input);
  }
  // The console and input are members that die with the fixture, so the global pointers to them
  // are cleared here first. The debug flag is global too and would otherwise carry over into the
  // next test.
  void TearDown() override {
    SetActionInput(nullptr);
    BLDestroyScriptHost();
    BLSetScriptHostFactory(nullptr);
    s_debug.SetBool(false);
    BLSetConsole(nullptr);
    ActionDispatcher::DestroyInstance();
  }
  static ActionDispatcher& D() { return *ActionDispatcher::GetInstance(); }
  static ActionHandler Recorder(const char* what) {
    // The lambda copies the pointer, not the text, so pass string literals or something else that
    // outlives the handler. std::to_string writes six decimals: 1.0f is recorded as "1.000000".
    return [what](float v) { g_calls.push_back(std::string(what) + " " + std::to_string(v)); };
  }

  RecordingConsole console;
  FakeInput input;
};

TEST_F(Dispatcher, ASecondRegistrationOfAnIdWarnsWithBothNamesAndKeepsTheFirst) {
  D().Add(4000, "next_control", Recorder("first"));
  D().Add(4000, "other_control", Recorder("second"));
  EXPECT_EQ(console.Count("!ActionDispatcher::Add(): Action ID 4000(\"other_control\") already "
                          "registered as \"next_control\""),
            1);
  D().LoadBindings();  // hands the input fake the handler that was kept
  // The refused registration adds no second entry: one handler arrives, under the first name.
  ASSERT_EQ(input.handlers.size(), 1u);
  input.handlers[0](1.0f);
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "first 1.000000"), g_calls.end());
  EXPECT_EQ(std::find(g_calls.begin(), g_calls.end(), "second 1.000000"), g_calls.end());
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "input register next_control"),
            g_calls.end());
}

TEST_F(Dispatcher, AnActionWithoutAHandlerIsNotRegistered) {
  D().Add(4000, "next_control", ActionHandler());
  D().Execute(4000, 1.0f);
  // An empty handler leaves the id as unknown as one that was never added.
  EXPECT_EQ(console.Count("?ActionDispatcher::Execute(): unknown action 4000"), 1);
}

TEST_F(Dispatcher, ExecuteReachesOnlyTheActiveContextAndReportsUnknownIds) {
  D().Add(4001, "click_control", Recorder("input"));
  Context ui("UIContext", "ui");
  D().Execute(4001, 1.0f);
  // The id is known but no context is active, so nothing runs, not even the handler given to Add.
  EXPECT_TRUE(g_calls.empty());

  D().ActivateContext(&ui);
  g_calls.clear();
  D().Execute(4001, 1.0f);
  // Execute hands the id and value to the context; the "input" recorder stays silent, since that
  // handler is meant for the input side.
  EXPECT_EQ(g_calls, std::vector<std::string>{"UIContext action 4001 1.000000"});

  g_calls.clear();
  D().Execute(4999, 1.0f);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(console.Count("?ActionDispatcher::Execute(): unknown action 4999"), 1);
}

TEST_F(Dispatcher, ActivatingAContextDeactivatesTheOtherFirstAndSetsItsBindingSet) {
  Context ui("UIContext", "ui");
  Context game("GameContext", "game");
  D().ActivateContext(&ui);
  g_calls.clear();
  D().ActivateContext(&game);
  // The old context must leave before the new one enters, and the binding set changes last.
  // Swapping any two steps fails the comparison.
  const std::vector<std::string> expected = {"UIContext deactivate", "GameContext activate",
                                             "input set game"};
  EXPECT_EQ(g_calls, expected);
  EXPECT_FALSE(ui.IsActive());
  EXPECT_TRUE(game.IsActive());
  EXPECT_EQ(D().GetActiveContext(), &game);
  D().ActivateContext(nullptr);  // ignored
  EXPECT_EQ(D().GetActiveContext(), &game);
}

TEST_F(Dispatcher, UnregisteringTheActiveContextLeavesNoneActive) {
  D().Add(4001, "click_control", Recorder("input"));
  Context ui("UIContext", "ui");
  EXPECT_EQ(D().FindContext("uicontext"), &ui);  // names without case
  D().ActivateContext(&ui);
  g_calls.clear();
  D().UnregisterContext(&ui);
  EXPECT_EQ(g_calls, std::vector<std::string>{"UIContext deactivate"});
  EXPECT_FALSE(ui.IsActive());
  EXPECT_EQ(D().GetActiveContext(), nullptr);
  EXPECT_EQ(D().FindContext("UIContext"), nullptr);
  g_calls.clear();
  // The action is still registered, so the empty list shows that the removed context no longer
  // receives it.
  D().Execute(4001, 1.0f);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(Dispatcher, AContextThatGoesWhileActiveLeavesNoneActive) {
  D().Add(4001, "click_control", Recorder("input"));
  {
    // The inner scope destroys the context while the dispatcher still has it as active. An
    // OnDeactivate call made from the base destructor would not reach the override in Context, so
    // the test checks the dispatcher's state rather than a logged step.
    Context ui("UIContext", "ui");
    D().ActivateContext(&ui);
  }  // its destructor unregisters it
  EXPECT_EQ(D().GetActiveContext(), nullptr);
  EXPECT_EQ(D().FindContext("UIContext"), nullptr);
  g_calls.clear();
  // With a stale pointer left behind, this call would go into a destroyed object.
  D().Execute(4001, 1.0f);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(Dispatcher, ContextRegistrationWarnsOnATakenNameAndReportsItsSteps) {
  // Must be set before the context is built, because construction registers it and prints the
  // message counted below.
  s_debug.SetBool(true);
  Context ui("UIContext", "ui");
  EXPECT_EQ(console.Count("ActionDispatcher: context \"UIContext\" registered"), 1);
  {
    // Differs from the first name only in case, which is enough to count as taken.
    Context twin("uicontext", "other");
    EXPECT_EQ(console.Count("!ActionDispatcher::RegisterContext(): context \"uicontext\" already "
                            "registered"),
              1);
    EXPECT_EQ(D().FindContext("UIContext"), &ui);
  }  // the twin was never registered, and its leaving does not remove ui
  EXPECT_EQ(console.Count("?ActionDispatcher::UnregisterContext(): unknown context \"uicontext\""),
            1);
  EXPECT_EQ(D().FindContext("UIContext"), &ui);
  D().UnregisterContext(&ui);
  EXPECT_EQ(console.Count("ActionDispatcher: context \"UIContext\" unregistered"), 1);
  EXPECT_EQ(D().FindContext("UIContext"), nullptr);
}

// The ids are added as 4002, 4000, 4001 but reach the input as 4000, 4001, 4002. The script start
// comes after all of them.
TEST_F(Dispatcher, LoadBindingsRegistersTheActionsInIdOrderThenStartsTheBindScript) {
  D().Add(4002, "prev_control", Recorder("prev"));
  D().Add(4000, "next_control", Recorder("next"));
  D().Add(4001, "click_control", Recorder("click"));
  // The factory has to be in place before the host is created, since it supplies the fake.
  BLSetScriptHostFactory(&MakeFakeHost);
  BLCreateScriptHost();
  EXPECT_TRUE(D().LoadBindings());
  const std::vector<std::string> expected = {
      "input register next_control", "input register click_control", "input register prev_control",
      "start base:scripts/bind.script 1 2"};
  EXPECT_EQ(g_calls, expected);
  EXPECT_EQ(console.Count("?ActionDispatcher: bind script not found"), 0);
}

TEST_F(Dispatcher, ABindScriptThatCannotStartIsReportedAndFails) {
  D().Add(4000, "next_control", Recorder("next"));
  BLSetScriptHostFactory(&MakeFakeHost);
  BLCreateScriptHost();
  g_failStarts = true;
  EXPECT_FALSE(D().LoadBindings());
  EXPECT_EQ(console.Count("?ActionDispatcher: bind script not found"), 1);
  // Shows that the start was really attempted and refused, not skipped; the message alone would
  // not tell, as a missing host gives the same one.
  EXPECT_EQ(g_calls.back(), "start base:scripts/bind.script 1 2");
}

// SetUp creates no script host, so LoadBindings has nothing to start the script with and must
// return false rather than crash.
TEST_F(Dispatcher, WithoutAScriptHostTheBindScriptIsNotFound) {
  EXPECT_FALSE(D().LoadBindings());
  EXPECT_EQ(console.Count("?ActionDispatcher: bind script not found"), 1);
}

}  // namespace
