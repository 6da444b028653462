// Bindings: contexts, the first binding staying, inversion, hard bindings,
// the lookups the text manager and the framework's contexts rely on.
#include <gtest/gtest.h>

#include "InputFixture.h"
#include "baselib/crash/BLCrashHandler.h"
#include "framework/actions/ActionContext.h"
#include "framework/actions/ActionDispatcher.h"
#include "world/prototypes/EPrototypeManagerServices.h"

namespace {

using input_test::InputFixture;

class Bindings : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    Start();
    // The actions have to be registered before a test binds anything, because Bind refuses an
    // action name it does not know.
    for (const char* action : {"Forward", "Fire", "X"}) Record(action);
  }
  bool Bind(const char* control, const char* action) {
    return manager->Bind(BLString(control), BLString(action));
  }
  // Presses and releases W once, in the context.
  void TapW(const char* context) {
    // The set stays active after the tap, so later keys in the same test go to this context as
    // well. Press and release are both queued before the one frame, which delivers them in order
    // as 1 and then -1.
    manager->SetActiveBindingSet(context);
    Key(17, true);
    Key(17, false);
    Frame();
  }
};

struct ContextCase {
  const char* context;
  const char* bound;  // what the key's press and release reach
};

TEST_F(Bindings, EachContextFiresOnlyItsOwnBinding) {
  ASSERT_TRUE(Bind("Keyboard0.W", "Forward"));
  ASSERT_TRUE(Bind("Keyboard0.W", "ui.Fire"));
  // "UI" finds the "ui" binding, so context names ignore case. "editor" has no binding of its own
  // and gets nothing: there is no fall back to the default context.
  constexpr ContextCase kCases[] = {
      {"", "Forward"}, {"ui", "Fire"}, {"UI", "Fire"}, {"editor", nullptr}};
  for (const ContextCase& c : kCases) {
    SCOPED_TRACE(c.context);
    received.clear();
    TapW(c.context);
    if (c.bound == nullptr) {
      EXPECT_TRUE(received.empty());
      continue;
    }
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].first, c.bound);
    EXPECT_FLOAT_EQ(received[0].second, 1.0f);
    EXPECT_FLOAT_EQ(received[1].second, -1.0f);
  }
}

TEST_F(Bindings, TheFirstBindingOfAContextStaysUntilItIsUnbound) {
  ASSERT_TRUE(Bind("Keyboard0.W", "Forward"));
  EXPECT_TRUE(Bind("Keyboard0.W", "Fire"));  // succeeds, changes nothing
  TapW("");
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].first, "Forward");
  // The name has no context, so this removes the default context's binding. Only then is W free to
  // take Fire.
  ASSERT_TRUE(manager->UnBind(BLString("Forward")));
  EXPECT_TRUE(manager->GetBindings().empty());
  ASSERT_TRUE(Bind("Keyboard0.W", "Fire"));
  received.clear();
  TapW("");
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].first, "Fire");
}

TEST_F(Bindings, UnknownNamesAreReportedAndChangeNothing) {
  EXPECT_FALSE(Bind("Keyboard0.Nothing", "Forward"));
  EXPECT_TRUE(SawLine("?InputManager::Bind(): unknown control \"Keyboard0.Nothing\""));
  // The action is looked up without its context, which is why the message names "Nothing" and not
  // "ui.Nothing".
  EXPECT_FALSE(Bind("Keyboard0.W", "ui.Nothing"));
  EXPECT_TRUE(SawLine("?InputManager::Bind(): unknown action \"Nothing\""));
  EXPECT_FALSE(manager->UnBind(BLString("Nothing")));
  EXPECT_TRUE(SawLine("?InputManager::UnBind(): unknown action \"Nothing\""));
  EXPECT_FALSE(manager->HardBind("Mouse9.X0+", [](float) {}));
  EXPECT_TRUE(SawLine("?InputManager::HardBind(): unknown control \"Mouse9.X0+\""));
  manager->HardUnbind("Mouse9.X0+");
  EXPECT_TRUE(SawLine("?InputManager::HardUnbind(): unknown control \"Mouse9.X0+\""));
  EXPECT_TRUE(manager->GetBindings().empty());
}

TEST_F(Bindings, ANewBindingInheritsTheActionsInversion) {
  ASSERT_TRUE(Bind("Keyboard0.A", "ui.X"));
  manager->SetActionInverted("ui", "X", true);
  // W is bound after the inversion was set and is never inverted itself, so it can only have taken
  // the state from the action.
  ASSERT_TRUE(Bind("Keyboard0.W", "ui.X"));
  EXPECT_TRUE(manager->IsInverted(manager->FindControl("Keyboard0.W"), "ui"));
  TapW("ui");
  ASSERT_EQ(received.size(), 2u);
  EXPECT_FLOAT_EQ(received[0].second, -1.0f);  // negated
  EXPECT_FLOAT_EQ(received[1].second, 1.0f);
  // The hard binding gets the raw value.
  float hard = 0.0f;
  ASSERT_TRUE(manager->HardBind("Keyboard0.W", [&hard](float v) { hard = v; }));
  manager->SetActiveBindingSet("ui");
  Key(17, true);
  Frame();
  EXPECT_FLOAT_EQ(hard, 1.0f);
  EXPECT_FLOAT_EQ(received.back().second, -1.0f);
  // The handler refers to a local variable, so it must be gone before the test ends. The release
  // that follows would have set hard to -1 had it still been bound.
  manager->HardUnbind("Keyboard0.W");
  Key(17, false);
  Frame();
  EXPECT_FLOAT_EQ(hard, 1.0f);
}

TEST_F(Bindings, ABoundControlKeepsTheHandlerItWasBoundWith) {
  ASSERT_TRUE(Bind("Keyboard0.W", "Forward"));
  int newer = 0;
  // Registering the name again replaces the handler for later bindings only. W keeps the one it
  // was bound with, so the count stays 0 until S, bound afterwards, is pressed.
  manager->RegisterAction("Forward", [&newer](float) { ++newer; });
  TapW("");
  EXPECT_EQ(received.size(), 2u);
  EXPECT_EQ(newer, 0);
  ASSERT_TRUE(Bind("Keyboard0.S", "Forward"));
  Key(31, true);
  Frame();
  EXPECT_EQ(newer, 1);
}

TEST_F(Bindings, ControlForActionIsTheFirstInCreationOrder) {
  ASSERT_TRUE(Bind("Mouse0.Button1", "Fire"));
  ASSERT_TRUE(Bind("Keyboard0.Space", "Fire"));
  ASSERT_TRUE(Bind("Keyboard0.Return", "ui.Fire"));
  // The mouse button was bound first, yet Space is found: the search follows the order in which
  // controls were created, and the keyboard came before the mouse. Return is passed over because
  // its binding belongs to "ui".
  EXPECT_EQ(manager->FindControlForAction("Fire"), manager->FindControl("Keyboard0.Space"));
  EXPECT_EQ(manager->FindControlForAction("ui.fire"), manager->FindControl("Keyboard0.Return"));
  EXPECT_EQ(manager->FindControlForAction("editor.Fire"), nullptr);
  // The text manager's key names.
  const TextKeyNames& keys = *manager;
  BLWString name;
  ASSERT_TRUE(keys.GetBoundControlName("Fire", &name));
  // The display name leaves out the device prefix of "Keyboard0.Space".
  EXPECT_TRUE(name == u"Space");
  EXPECT_FALSE(keys.GetBoundControlName("Forward", &name));
}

// The second constructor argument is the binding set that becomes current with the context.
// OnAction stays empty because the test watches the action registered with the manager.
class SwitchingContext final : public ActionContext {
 public:
  SwitchingContext() : ActionContext("menu", "ui") {}
  void OnAction(int, float) override {}
};

TEST_F(Bindings, AFrameworkContextMadeCurrentSwitchesTheBindingSet) {
  EXPECT_EQ(GetActionInput(), manager);
  EXPECT_EQ(EPrototypeInputDevices::Get(), manager);
  ASSERT_TRUE(Bind("Keyboard0.W", "ui.Fire"));
  SwitchingContext context;
  ActionDispatcher* dispatcher = ActionDispatcher::GetInstance();
  dispatcher->ActivateContext(&context);
  EXPECT_STREQ(manager->GetCurrentContext().GetText(), "ui");
  Key(17, true);
  Frame();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, "Fire");
  // The context is a local object, so the dispatcher must let go of it before it is destroyed.
  // Destroying the dispatcher as well keeps its state out of the next test.
  dispatcher->DeactivateContext(&context);
  dispatcher->UnregisterContext(&context);
  ActionDispatcher::DestroyInstance();
}

TEST_F(Bindings, ModifiersAreTheSystemKeyboardsEitherKey) {
  EXPECT_FALSE(manager->IsModifierHeld(ActionInput::Modifier::Shift));
  // Code 54 counts as Shift and 157 as Ctrl. No Alt key is pressed, so that modifier has to stay
  // false.
  Key(54, true);
  Key(157, true);
  Frame();
  EXPECT_TRUE(manager->IsModifierHeld(ActionInput::Modifier::Shift));
  EXPECT_TRUE(manager->IsModifierHeld(ActionInput::Modifier::Ctrl));
  EXPECT_FALSE(manager->IsModifierHeld(ActionInput::Modifier::Alt));
}

// A crash inside the allocator must not hang in the crash callback: it gives
// the pointer back and frees nothing, so the devices and bindings stay.
TEST_F(Bindings, TheCrashCallbackFreesNothing) {
  ASSERT_TRUE(Bind("Keyboard0.W", "Forward"));
  CrashCallbackList::GetInstance()->RunAll();
  // Peek does not create a manager, whereas GetInstance would make a new one and hide the loss of
  // the old.
  EXPECT_EQ(InputManager::Peek(), manager);
  EXPECT_EQ(manager->GetDevices().size(), 2u);
  TapW("");
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(InputFixture, TheManagerLeavesTheWindowCrashAndUpdateListsAsItFoundThem) {
  Start();
  // Counted after Start, so the manager's own callback is included and exactly one must be gone
  // after the shutdown.
  const int crashCallbacks = CrashCallbackList::GetInstance()->GetCount();
  Input::Shutdown();
  EXPECT_EQ(CrashCallbackList::GetInstance()->GetCount(), crashCallbacks - 1);
  EXPECT_EQ(GetActionInput(), nullptr);
  EXPECT_EQ(InputManager::Peek(), nullptr);
  EXPECT_TRUE(SawLine("Destroy Input..."));
  // The getter makes it again.
  EXPECT_NE(InputManager::GetInstance(), nullptr);
  // This manager was made after Shutdown had run, so the test removes it itself.
  InputManager::DestroyInstance();
}

}  // namespace
