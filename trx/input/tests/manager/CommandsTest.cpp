// The console commands and s_mousespeed: exact output and results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputFixture.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsoleVar.h"

namespace {

using input_test::InputFixture;

class Commands : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    Start();
    for (const char* action : {"Forward", "Fire", "X"}) Record(action);
    // Starting up prints lines of its own. They are dropped so that each test can compare the
    // console's whole content.
    console.lines.clear();
  }
  bool Run(const char* line) { return BLCommandRegistry::GetInstance()->Execute(line); }
};

// The output is compared line by line and exactly, including whether a line ends in a newline,
// which differs between messages.
struct CommandCase {
  const char* line;
  bool result;
  std::vector<std::string> output;
};

// The result does not tell whether a command achieved anything: bind returns true after its usage
// line and after a failed binding, while the others return false on bad arguments. A failed bind
// prints two lines, the manager's own first and then the command's.
TEST_F(Commands, UsageAndFailureLines) {
  const CommandCase kCases[] = {
      {"controls", false, {"Usage: controls <device>\n"}},
      {"controls 7", false, {"?Unknown device 7\n"}},
      {"bind Forward", true, {"Usage: bind <action> <control> [more controls]\n"}},
      {"invertcontrol x", false, {"?Usage: invertcontrol [context] <control> <on|off>"}},
      {"invertaction a b c d", false, {"?Usage: invertaction [context] <action> <on|off>"}},
      {"unbind X", true, {"X unbound\n"}},
      {"bind Forward Keyboard0.Nothing",
       true,
       {"?InputManager::Bind(): unknown control \"Keyboard0.Nothing\"",
        "?Could not bind action Forward to Keyboard0.Nothing\n"}},
  };
  for (const CommandCase& c : kCases) {
    SCOPED_TRACE(c.line);
    console.lines.clear();
    EXPECT_EQ(Run(c.line), c.result);
    EXPECT_EQ(console.lines, c.output);
  }
}

TEST_F(Commands, BindListsAndUnbinds) {
  EXPECT_TRUE(Run("bind Forward Keyboard0.W Keyboard0.Up"));
  EXPECT_TRUE(Run("bind ui.Fire Mouse0.Button0"));
  console.lines.clear();
  EXPECT_TRUE(Run("bind"));
  // An action bound in any context counts as bound: Fire is bound only in "ui" and is still absent
  // from the unbound part. An action with two controls gets a line for each.
  const std::vector<std::string> listing = {"!Actions bound:\n",
                                            "Forward: Keyboard0.W",
                                            "Forward: Keyboard0.Up",
                                            "ui.Fire: Mouse0.Button0",
                                            "--------",
                                            "!Actions unbound:\n",
                                            "X",
                                            "--------"};
  EXPECT_EQ(console.lines, listing);
  console.lines.clear();
  // One name removes all the action's bindings in that context, here both W and Up, but prints a
  // single line. Fire needs its "ui." prefix to be found.
  EXPECT_TRUE(Run("unbind Forward ui.Fire"));
  EXPECT_EQ(console.lines, (std::vector<std::string>{"Forward unbound\n", "ui.Fire unbound\n"}));
  EXPECT_TRUE(manager->GetBindings().empty());
}

TEST_F(Commands, InvertControlAndInvertAction) {
  ASSERT_TRUE(Run("bind X Keyboard0.W Keyboard0.S"));
  ASSERT_TRUE(Run("bind ui.X Keyboard0.W"));
  const InputControl* w = manager->FindControl("Keyboard0.W");
  const InputControl* s = manager->FindControl("Keyboard0.S");
  // Control names and the on/off word both ignore case. The inversion belongs to one control in
  // one context, so neither W in "ui" nor S changes.
  EXPECT_TRUE(Run("invertcontrol keyboard0.w ON"));
  EXPECT_TRUE(manager->IsInverted(w, ""));
  EXPECT_FALSE(manager->IsInverted(w, "ui"));
  EXPECT_FALSE(manager->IsInverted(s, ""));
  EXPECT_TRUE(Run("invertcontrol ui Keyboard0.W on"));
  EXPECT_TRUE(manager->IsInverted(w, "ui"));
  EXPECT_TRUE(Run("invertcontrol Keyboard0.Nothing on"));  // nothing happens
  // This sets the state on each control bound to X and does not toggle it: W was already inverted
  // and stays so, while S becomes inverted.
  EXPECT_TRUE(Run("invertaction X on"));
  EXPECT_TRUE(manager->IsInverted(s, ""));
  EXPECT_TRUE(Run("invertaction ui X off"));
  EXPECT_FALSE(manager->IsInverted(w, "ui"));
  EXPECT_TRUE(manager->IsInverted(w, ""));
}

TEST_F(Commands, DevicesAndControlsPrintTheirLists) {
  EXPECT_TRUE(Run("devices"));
  EXPECT_EQ(console.lines,
            (std::vector<std::string>{"Input devices:\n", "0: Scripted Keyboard (255 controls)\n",
                                      "1: Scripted Mouse (11 controls)\n"}));
  console.lines.clear();
  EXPECT_TRUE(Run("controls 1"));
  // One heading and the mouse's 11 controls make 12 lines, so index 1 is the first control and
  // index 11 the last.
  ASSERT_EQ(console.lines.size(), 12u);
  EXPECT_EQ(console.lines[0], "Controls available on device \"Scripted Mouse\":\n");
  EXPECT_EQ(console.lines[1], "Mouse0.X0-:\t\"X-axis\"\n");
  EXPECT_EQ(console.lines[11], "Mouse0.Button4:\t\"Button 4\"\n");
}

TEST_F(Commands, MouseSpeedOutsideItsRangeIsRefused) {
  BLConsoleVar* speed = BLConsoleVarRegistry::GetInstance()->Find("s_mousespeed");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->GetInt(), 60);
  EXPECT_TRUE(speed->GetFlags() & BLConsoleVar::kPersistent);
  // 0 and 101 lie just outside the range at either end. A refused value prints one line and leaves
  // the old 60 in place.
  for (int refused : {0, 101, -5}) {
    SCOPED_TRACE(refused);
    console.lines.clear();
    EXPECT_FALSE(speed->SetInt(refused));
    EXPECT_EQ(console.lines, (std::vector<std::string>{"?s_mousespeed: valid range 1..100\n"}));
    EXPECT_EQ(speed->GetInt(), 60);
  }
  EXPECT_TRUE(speed->SetInt(100));
  EXPECT_FLOAT_EQ(DeviceMouse::SpeedFactor(), 5.0f);
  // The variable lives in the global registry and outlasts this test, so its default is put back
  // for the tests that follow.
  EXPECT_TRUE(speed->SetInt(60));
}

}  // namespace
