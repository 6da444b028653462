// The scripts' Process, Input and string functions, called from scripts
// (and the string tables from the host).
#include "HostFixture.h"
#include "Scripting/system/ScriptInputSource.h"
#include "Scripting/system/ScriptSystemClock.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib_test/ConsoleVarScope.h"

#include <cstring>

// The script API's, declared for the host's tables.
int snprintf(char* buffer, unsigned int count, const char* format, ...);
// Gives -1, 0 or 1. A null on either side gives -1, so with nulls the order of the arguments does
// not matter.
int StrCompare(const char* a, const char* b);

namespace {

using host_test::HostTest;

// The script kills 0, -3 and then the target twice in one OnLoad, and just one of the four calls
// may log. s_debug is held at 1 as in the scheduler's test of the started and terminated lines.
TEST_F(HostTest, KillIgnoresNoIdsAndTheDeadAndLogsOnlyTheFirstKill) {
  const baselib_test::ConsoleVarScope debug(s_debug, 1.0f);
  const int target = Start("target", "int t;\n");
  ASSERT_NE(target, 0);
  // Drops the target's own "Process ... started" line, which has the prefix looked for below and
  // would make a second match.
  m_console.lines.clear();
  const int killer = Start("killer",
                           "void OnLoad() { Process::Kill(0); Process::Kill(-3);\n"
                           "  Process::Kill(" +
                               std::to_string(target) +
                               ");\n"
                               "  Process::Kill(" +
                               std::to_string(target) + "); }\n");
  ASSERT_NE(killer, 0);
  EXPECT_EQ(LinesStartingWith("Process " + Path("target")),
            std::vector<std::string>{"Process " + Path("target") + " (" + std::to_string(target) +
                                     ") terminated"});
  // The target is still found: a kill only marks the process, and no tick has run since to unload
  // it.
  EXPECT_EQ(Manager().FindProcess(target)->state, ScriptManager::kTerminated);
  EXPECT_EQ(LinesStartingWith("?").size(), 0u);
}

TEST_F(HostTest, SpawnStartsAtLowFromTheDevicesOnly) {
  m_devices.PutBase("scripts/child.script", "void OnThink() { HostNote(PROCESS_ID, 7); }\n");
  // The four globals are initialised before OnLoad runs, so it can note their results. The three
  // refused names are a missing file, a host path and a path that climbs out of its device with
  // "..".
  const int parent = Start("parent",
                           "int missing = Process::Spawn(\"nosuch\");\n"
                           "int host = Process::Spawn(\"/etc/hostname\");\n"
                           "int above = Process::Spawn(\"base:/../../etc/hostname\");\n"
                           "int child = Process::Spawn(\"scripts/child.script\");\n"
                           "void OnLoad() { HostNote(PROCESS_ID, missing + host + above);\n"
                           "  HostNote(PROCESS_ID, child); }\n");
  ASSERT_NE(parent, 0);
  ASSERT_EQ(host_test::Notes().size(), 2u);
  // The three refusals share one note: 0 + 0 + 0 = 0, while a started process would add its id.
  EXPECT_EQ(host_test::Notes()[0].second, 0);
  const int child = host_test::Notes()[1].second;
  ASSERT_NE(child, 0);
  ASSERT_NE(Manager().FindProcess(child), nullptr);
  EXPECT_EQ(Manager().FindProcess(child)->priority, ScriptManager::kLow);
  // A name without a device is recorded under "mod:", although the test put the file there through
  // PutBase.
  EXPECT_EQ(Manager().FindProcess(child)->fileName, BLString("mod:/scripts/child.script"));
  // A LOW process thinks once in ten ticks, so ten are enough for one note of 7.
  Tick(10);
  EXPECT_GE(host_test::CountNotes(child, 7), 1);
}

TEST_F(HostTest, ChildrenSpawnedWhileLoadingWorkAndTheCurrentProcessIsRestored) {
  m_devices.PutBase("scripts/kid.script", "void OnThink() { HostNote(PROCESS_ID, 9); }\n");
  // Spawns at two moments: in a global's constructor, while the script is still being loaded, and
  // in OnLoad. Each nested start has to put the spawner back as the current process, or
  // HostCurrentProcess would not give PROCESS_ID in the note that follows.
  const char* spawner =
      "struct Starter { int kid; Starter() { kid = Process::Spawn(\"base:/scripts/kid.script\");\n"
      "  HostNote(PROCESS_ID, HostCurrentProcess()); } };\n"
      "Starter starter;\n"
      "int late = 0;\n"
      "void OnLoad() { late = Process::Spawn(\"base:/scripts/kid.script\");\n"
      "  HostNote(PROCESS_ID, HostCurrentProcess()); HostNote(-1, starter.kid);\n"
      "  HostNote(-1, late); }\n";
  const int id = Start("spawner", spawner);
  ASSERT_NE(id, 0);
  // Both notes of the spawner name itself as current after each spawn.
  EXPECT_EQ(host_test::CountNotes(id, id), 2);
  // The script noted the children's ids under -1 in place of a process id, which keeps them apart
  // from the notes the processes make of themselves.
  std::vector<int> kids;
  for (const auto& note : host_test::Notes()) {
    if (note.first == -1) kids.push_back(note.second);
  }
  ASSERT_EQ(kids.size(), 2u);
  // The outermost start restores the state before it as well: no process was current when the test
  // called Start.
  EXPECT_EQ(Manager().GetCurrentProcess(), nullptr);
  Tick(10);
  for (int kid : kids) {
    ASSERT_NE(kid, 0);
    EXPECT_GE(host_test::CountNotes(kid, 9), 1) << kid;
  }
}

// Fixed readings, chosen so that each one can be told from the digits of the notes below.
class FakeInput final : public ScriptInputSource {
 public:
  int GetMouseX() const override { return 120; }
  int GetMouseY() const override { return 45; }
  // Button 1 shows up in the script as the right button: 0 * 100 + 1 * 10 + 0 = 10.
  bool IsButtonDown(int button) const override { return button == 1; }
  bool GetFloorPoint(float* x, float* y, float* z) const override {
    *x = 1.5f;
    *y = 2.5f;
    *z = 3.5f;
    return true;
  }
  // Reports no point and leaves the arguments alone, so zeros in the script come from the script
  // function and not from here.
  bool GetCommandPoint(float*, float*, float*) const override { return false; }
};

TEST_F(HostTest, InputReadsItsOwnersOrGivesZeros) {
  // Report runs once in OnLoad without an input source and once in OnThink with one. The variables
  // start at 9 to show that a point that is not there is written as zeros: left alone, the three
  // command values would be noted as 27.
  const char* reader =
      "void Report() { float x = 9, y = 9, z = 9, cx = 9, cy = 9, cz = 9;\n"
      "  Input::GetFloorPos(x, y, z); Input::GetCommandPos(cx, cy, cz);\n"
      "  HostNote(PROCESS_ID, Input::GetMouseX() * 1000 + Input::GetMouseY());\n"
      "  HostNote(PROCESS_ID, Input::LeftButtonPressed() * 100 +\n"
      "    Input::RightButtonPressed() * 10 + Input::MiddleButtonPressed());\n"
      "  HostNote(PROCESS_ID, int(x * 2) * 100 + int(y * 2) * 10 + int(z * 2));\n"
      "  HostNote(PROCESS_ID, int(cx + cy + cz)); }\n"
      "void OnLoad() { Report(); }\n"
      "void OnThink() { Report(); }\n";
  // REALTIME thinks in each tick, so the single Tick below adds exactly one report.
  const int id = Start("reader", reader, ScriptManager::kRealtime);
  ASSERT_NE(id, 0);
  FakeInput input;
  ScriptInputSource::Set(&input);
  Tick();
  // The source is a local object, so it is taken out again before it goes out of scope.
  ScriptInputSource::Set(nullptr);
  std::vector<int> values;
  for (const auto& note : host_test::Notes()) values.push_back(note.second);
  // The first four are OnLoad's. Then 120 * 1000 + 45 = 120045, the right button's 10, the floor
  // point as 3 * 100 + 5 * 10 + 7 = 357, and 0 for the refused command point.
  EXPECT_EQ(values, (std::vector<int>{0, 0, 0, 0, 120045, 10, 357, 0}));
}

TEST(ScriptStrings, StrCompareTable) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // Two nulls are not equal but -1, like one null on either side. "\xff" sorts above "a", so bytes
  // compare as unsigned, and a string sorts after its own prefix.
  const Case cases[] = {
      {"abc", "abd", -1}, {"abc", "abc", 0},  {"b", "a", 1},  {nullptr, nullptr, -1},
      {"a", nullptr, -1}, {nullptr, "a", -1}, {"A", "a", -1}, {"ab", "abc", -1},
      {"\xff", "a", 1},   {"", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrCompare(c.a, c.b), c.order) << (c.a ? c.a : "NULL") << " " << (c.b ? c.b : "NULL");
  }
}

TEST(ScriptStrings, SnprintfCutsWithMinusOneAndAlwaysTerminates) {
  struct Case {
    unsigned int count;
    const char* text;
    int result;
    const char* written;
  };
  // The count includes the terminator: with 5, "abcd" fits and gives 4, while "abcde" is cut to
  // "abcd" and gives -1, not the full length that the C standard's snprintf returns.
  const Case cases[] = {
      {5, "abcdefghij", -1, "abcd"},
      {5, "abcd", 4, "abcd"},
      {5, "abcde", -1, "abcd"},
      {1, "x", -1, ""},
      {16, "", 0, ""},
      {16, "a%db", 3, "a7b"},
  };
  // The buffer is filled with '#' first, so buffer[count] shows whether anything was written past
  // the limit. The largest count is 16, hence 17 bytes.
  for (const Case& c : cases) {
    char buffer[17];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(snprintf(buffer, c.count, c.text, 7), c.result) << c.text;
    EXPECT_STREQ(buffer, c.written) << c.text;
    EXPECT_EQ(buffer[c.count], '#') << c.text;
  }
  char untouched = '#';
  // With a count of 0 there is no room even for the terminator, so nothing is written.
  EXPECT_EQ(snprintf(&untouched, 0u, "x"), -1);
  EXPECT_EQ(untouched, '#');
}

TEST_F(HostTest, ScriptsReachTheStringFunctions) {
  // The cut "abcdefghij" leaves "abcd" in b, which the second call then finds equal.
  const int id = Start("strings",
                       "void OnLoad() { char b[5]; HostNote(PROCESS_ID, snprintf(b, 5, \"%s\", "
                       "\"abcdefghij\"));\n"
                       "  HostNote(PROCESS_ID, StrCompare(b, \"abcd\")); HostNote(PROCESS_ID, "
                       "StrCompare(\"A\", \"a\")); }\n");
  ASSERT_NE(id, 0);
  std::vector<int> values;
  for (const auto& note : host_test::Notes()) values.push_back(note.second);
  EXPECT_EQ(values, (std::vector<int>{-1, 0, -1}));
}

}  // namespace

namespace {

using host_test::HostTest;

// Time stands still unless a test sets ticks, and Sleep returns at once, only adding up what was
// asked for.
class FakeClock final : public ScriptSystemClock {
 public:
  unsigned int GetTickCount() override { return ticks; }
  void Sleep(int milliseconds) override { slept += milliseconds; }
  unsigned int ticks = 0;
  int slept = 0;
};

TEST_F(HostTest, SystemPrintsWithItsMarksAndReadsTheFakeClock) {
  FakeClock clock;
  clock.ticks = 4321;
  // Set before Start, because OnLoad runs inside it, and taken out right after, since the clock is
  // local.
  ScriptSystemClock::Set(&clock);
  const int id = Start("printer",
                       "void OnLoad() { System::Print(\"?x%d\", 5); System::Error(\"e\");\n"
                       "  System::Sleep(30); HostNote(PROCESS_ID, int(System::GetTickCount()));\n"
                       "  System::Break(); HostNote(PROCESS_ID, 9); }\n");
  ScriptSystemClock::Set(nullptr);
  ASSERT_NE(id, 0);
  // Print marks its text with "!" and Error with "?". A "?" at the start of the script's own text
  // stays behind the "!".
  EXPECT_TRUE(Printed("!?x5"));
  EXPECT_TRUE(Printed("?e"));
  EXPECT_EQ(clock.slept, 30);
  EXPECT_EQ(host_test::CountNotes(id, 4321), 1);
  // Without a debugger a break point lets the script go on.
  EXPECT_EQ(host_test::CountNotes(id, 9), 1);

  // The output is cut at 1023 characters.
  m_console.lines.clear();
  const int longer =
      Start("long_printer",
            "void OnLoad() { char text[2001]; memset(text, 'x', 2000); text[2000] = 0;\n"
            "  System::Print(\"%s\", text); }\n");
  ASSERT_NE(longer, 0);
  // The mark is not part of the limit: 1023 characters of text follow it.
  EXPECT_TRUE(Printed("!" + std::string(1023, 'x')));
}

TEST_F(HostTest, SetEnvCreatesRunTimeVariablesAndRefusesReadOnlyOnes) {
  // Read before the script tries to change it, to compare with afterwards.
  const BLString appName = s_appname.GetString();
  const int id =
      Start("env",
            "void OnLoad() { HostNote(PROCESS_ID, System::SetEnv(\"script_env_probe\", 3));\n"
            "  HostNote(PROCESS_ID, System::GetEnvInt(\"script_env_probe\"));\n"
            "  HostNote(PROCESS_ID, System::SetEnv(\"script_env_probe\", 2.5f));\n"
            "  HostNote(PROCESS_ID, int(System::GetEnvFloat(\"script_env_probe\") * 2));\n"
            "  HostNote(PROCESS_ID, System::SetEnv(\"s_appname\", \"changed\"));\n"
            "  HostNote(PROCESS_ID, System::GetEnvString(\"no_such_var\") == 0);\n"
            "  HostNote(PROCESS_ID, System::Execute(\"set script_env_probe 8\"));\n"
            "  HostNote(PROCESS_ID, System::GetEnvInt(\"script_env_probe\")); }\n");
  ASSERT_NE(id, 0);
  std::vector<int> values;
  for (const auto& note : host_test::Notes()) values.push_back(note.second);
  // In the script's order: created (1) and read as 3; set to 2.5 (1) and read as 2.5 * 2 = 5; the
  // read-only s_appname refused (0); an unknown string is null (1); the console command accepted
  // (1) and its 8 read back.
  EXPECT_EQ(values, (std::vector<int>{1, 3, 1, 5, 0, 1, 1, 8}));
  EXPECT_EQ(BLString(s_appname.GetString()), appName);
  EXPECT_TRUE(Printed("?s_appname is read only."));
  BLConsoleVar* created = BLConsoleVarRegistry::GetInstance()->Find("script_env_probe");
  ASSERT_NE(created, nullptr);
  EXPECT_NE(created->GetFlags() & BLConsoleVar::kAutoVar, 0);
}

}  // namespace
