// The program's switches: the mode and the mission argument from the
// command line, the mission command at the start of the loop, and the
// joining of the program's arguments.
#include "AppFixture.h"

#include <algorithm>

namespace {

// Checks how the command line turns into a mode and a mission argument, and what the start of the
// loop does with them. The table test needs only ReadCommandLine, so it never starts the
// application. The loop tests go through Start, clear the recorded calls and then call BeginRun,
// so they judge only what the loop's start executes.
struct SwitchCase {
  const char* line;
  int mode;
  const char* mission;
};

class SwitchTest : public AppFixture, public testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, ModeAndMissionArgument) {
  const SwitchCase& c = GetParam();
  app.ReadCommandLine(c.line);
  EXPECT_EQ(app.GetMode(), c.mode);
  EXPECT_STREQ(app.GetMissionArgument().GetText(), c.mission);
}

// The mission is accepted only as the second of exactly two words: "m1 m2" gives m2 although the
// first word is no switch, while "m1" alone and "-game m1 m2" give none. A comma separates words
// like a blank does, and a switch must match as a whole, so "-editorx" falls back to game mode.
INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTest,
    testing::Values(SwitchCase{"", GameApplication::kModeGame, ""},
                    SwitchCase{"-editor", GameApplication::kModeEditor, ""},
                    SwitchCase{"-EDITOR", GameApplication::kModeEditor, ""},
                    SwitchCase{"-Game", GameApplication::kModeGame, ""},
                    SwitchCase{"-safe", GameApplication::kModeSafe, ""},
                    SwitchCase{"-SAFE", GameApplication::kModeSafe, ""},
                    SwitchCase{"-editor m1", GameApplication::kModeEditor, "m1"},
                    SwitchCase{"-game m1", GameApplication::kModeGame, "m1"},
                    SwitchCase{"m1", GameApplication::kModeGame, ""},
                    SwitchCase{"m1 m2", GameApplication::kModeGame, "m2"},
                    SwitchCase{"-game m1 m2", GameApplication::kModeGame, ""},
                    SwitchCase{"-game,m1", GameApplication::kModeGame, "m1"},
                    SwitchCase{"-editorx", GameApplication::kModeGame, ""},
                    // The word "Error" that an empty list answers is no switch.
                    SwitchCase{"Error", GameApplication::kModeGame, ""}));

TEST_F(AppFixture, GameSwitchWithMissionRunsTheMissionCommandAtLoopStart) {
  Start("-game m1");
  // The start-up itself executes the startup script, which would count as a second "Execute " call
  // below.
  services.calls.clear();
  app.BeginRun();
  const auto executed = services.CallsStartingWith("Execute ");
  ASSERT_EQ(executed.size(), 1u);
  EXPECT_EQ(executed[0], "Execute mission m1");
  // After the engine has the application, never before.
  const auto set = std::find(services.calls.begin(), services.calls.end(), "SetApplication");
  const auto mission =
      std::find(services.calls.begin(), services.calls.end(), "Execute mission m1");
  // Had SetApplication not been recorded, set would be the end iterator and this comparison would
  // fail too.
  EXPECT_LT(set, mission);
}

TEST_F(AppFixture, EditorSwitchWithMissionRunsNoMissionWithoutGameController) {
  Start("-editor m1");
  // The argument is kept in editor mode as well; only the command that would use it is left out.
  EXPECT_EQ(app.GetMissionArgument(), BLString("m1"));
  services.calls.clear();
  app.BeginRun();
  EXPECT_TRUE(services.CallsStartingWith("Execute ").empty());
}

TEST_F(AppFixture, GameWithoutMissionRunsNoMissionCommand) {
  Start("-game");
  services.calls.clear();
  app.BeginRun();
  EXPECT_TRUE(services.CallsStartingWith("Execute ").empty());
}

// The first entry is the program's own name and is skipped, so a count of 1 gives an empty string.
TEST(JoinArgumentsTest, JoinsTheWordsAfterTheProgramNameWithBlanks) {
  const char* const none[] = {"trx"};
  EXPECT_STREQ(JoinArguments(1, none).GetText(), "");
  const char* const two[] = {"trx", "-game", "m1"};
  EXPECT_STREQ(JoinArguments(3, two).GetText(), "-game m1");
}

}  // namespace
