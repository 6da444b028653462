// The command manager: the built-in commands, commands of one name stacked,
// loading the command scripts, unloading them and the mod switch.
#include "baselib/math/BLRand.h"
#include "commands/BuiltInCommands.h"
#include "commands/CommandsTest.h"
#include "objects/core/EGenericObject.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace actions_test {
namespace {

using ECommandManagerTest = CommandsTest;

// The tests put files under this folder in base/ or mods/<name>/, while the host's scripts are
// registered under the same folder with mod:/ in front. The closing slash lets a file name be
// appended directly.
const std::string kCommandFolder = "scripts/game/command/";

TEST_F(ECommandManagerTest, BuiltInCommandsWithoutScript) {
  // Two commands, each asked for in two spellings. The lookup ignores case, so the four names lead
  // to the two entries counted after the loop.
  for (const char* name : {"Go", "TestFindPath", "go", "TESTFINDPATH"}) {
    SCOPED_TRACE(name);
    ECommandScript* command = Manager().FindCommand(name);
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->IsMadeByScript());
    EXPECT_EQ(command->GetProcessId(), 0);
    // With no script bound there is nothing to ask, so the answer is false, and null arguments
    // have to be accepted.
    EXPECT_FALSE(command->CheckTarget(nullptr, nullptr, 0));
    EXPECT_STREQ(command->GetIconPath().GetText(), "mod:UI/Game/Icons/missing.dds");
  }
  EXPECT_EQ(Manager().GetCommands().GetCount(), 2);
  EXPECT_EQ(Manager().FindCommand("Extinguish"), nullptr);
  EXPECT_EQ(Manager().FindCommand(nullptr), nullptr);
  EXPECT_TRUE(Host().binds.empty());  // built-ins ask the host nothing
}

TEST_F(ECommandManagerTest, NewestOfANameAnswersAndTheOlderReturn) {
  // The three names differ only in case and so share one key. Each new command takes the name over
  // and pushes the one before it onto the displaced list.
  auto first = std::make_unique<ECommandScript>("A", "Extinguish");
  auto second = std::make_unique<ECommandScript>("B", "extinguish");
  auto third = std::make_unique<ECommandScript>("C", "EXTINGUISH");
  EXPECT_EQ(Manager().FindCommand("Extinguish"), third.get());
  // Three registered under one name, one of them active, leaves 3 - 1 = 2 waiting.
  EXPECT_EQ(Manager().GetDisplaced().GetCount(), 2);
  // Registering the active one again changes nothing.
  Manager().RegisterCommand(third.get());
  EXPECT_EQ(Manager().GetDisplaced().GetCount(), 2);

  // The destructor unregisters the command, and the name goes back to the one displaced last:
  // second, not first.
  third.reset();
  EXPECT_EQ(Manager().FindCommand("Extinguish"), second.get());
  // A waiting command that goes leaves the active one alone.
  first.reset();
  EXPECT_EQ(Manager().FindCommand("Extinguish"), second.get());
  // first had to leave the waiting list when it was destroyed, or the manager would keep a pointer
  // to a dead object. second is active and so does not count as waiting, which leaves 0.
  EXPECT_EQ(Manager().GetDisplaced().GetCount(), 0);
  second.reset();
  EXPECT_EQ(Manager().FindCommand("Extinguish"), nullptr);
}

TEST_F(ECommandManagerTest, ScriptCommandDisplacesABuiltInUntilUnloaded) {
  // The pointer is kept so that the last check can prove that the same built-in object returns,
  // not merely some command named Go.
  ECommandScript* builtIn = Manager().FindCommand("Go");
  // Loading needs both halves: the file, so that the folder listing finds it, and the host script
  // of the same path, which says what running it does.
  Put("mods/demo/" + kCommandFolder + "go.script");
  Host().AddScript("mod:/scripts/game/command/go.script",
                   [this] { Host().MakeCommand("GoCommand", "Go"); });
  Manager().LoadCommands();
  ECommandScript* scripted = Manager().FindCommand("Go");
  ASSERT_NE(scripted, nullptr);
  EXPECT_TRUE(scripted->IsMadeByScript());
  Manager().UnloadCommands();
  EXPECT_EQ(Manager().FindCommand("Go"), builtIn);
}

TEST_F(ECommandManagerTest, LoadStartsEveryScriptFileOfTheFolder) {
  Put("mods/demo/" + kCommandFolder + "extinguish.script");
  Put("base/" + kCommandFolder + "treat.script");  // listings merge base and mod
  Put("mods/demo/" + kCommandFolder + "notes.txt");
  MakeFolder("mods/demo/" + kCommandFolder + "old.script");
  Put("mods/demo/" + kCommandFolder + "broken..script");
  Host().AddScript("mod:/scripts/game/command/extinguish.script",
                   [this] { Host().MakeCommand("ExtinguishCommand", "Extinguish"); });
  // One script may make several commands. Treat and Heal come from a single start, which the
  // process ids at the end rely on.
  Host().AddScript("mod:/scripts/game/command/treat.script", [this] {
    Host().MakeCommand("TreatCommand", "Treat");
    Host().MakeCommand("TreatCommand", "Heal");
  });
  Manager().LoadCommands();

  std::vector<std::string> started;
  for (const auto& start : Host().starts) {
    started.push_back(start.path);
    EXPECT_EQ(start.priority, 1);
    EXPECT_EQ(start.flags, 0);
  }
  // Sorted because the order in which the folder listing returns the files is not part of what is
  // tested. The treat script lies in base/ but is still started under its mod:/ path.
  std::sort(started.begin(), started.end());
  EXPECT_EQ(started, (std::vector<std::string>{"mod:/scripts/game/command/extinguish.script",
                                               "mod:/scripts/game/command/treat.script"}));
  for (const char* name : {"Extinguish", "Treat", "Heal", "Go", "TestFindPath"})
    EXPECT_NE(Manager().FindCommand(name), nullptr) << name;
  // Process ids tell which script made a command: two files give two different ids, while the two
  // commands of treat.script share one.
  EXPECT_NE(Manager().FindCommand("Treat")->GetProcessId(),
            Manager().FindCommand("Extinguish")->GetProcessId());
  EXPECT_EQ(Manager().FindCommand("Treat")->GetProcessId(),
            Manager().FindCommand("Heal")->GetProcessId());
}

TEST_F(ECommandManagerTest, ScriptThatFailsToStartGivesNoCommand) {
  // The file exists, but no host script is registered for its path, so the start is attempted and
  // recorded, yet no command comes of it. The count stays at the two built-ins.
  Put("mods/demo/" + kCommandFolder + "unknown.script");
  Manager().LoadCommands();
  ASSERT_EQ(Host().starts.size(), 1u);
  EXPECT_EQ(Manager().GetCommands().GetCount(), 2);
}

TEST_F(ECommandManagerTest, LaterScriptAnswersAndTheEarlierReturnsWhenItIsUnloaded) {
  // Both pointers are filled when StartProcess runs the script bodies, so they are valid to
  // compare only after the two starts below.
  ECommandScript* earlier = nullptr;
  ECommandScript* later = nullptr;
  Host().AddScript("mod:/scripts/game/command/a.script",
                   [&] { earlier = Host().MakeCommand("ExtinguishA", "Extinguish"); });
  Host().AddScript("mod:/scripts/game/command/b.script",
                   [&] { later = Host().MakeCommand("ExtinguishB", "Extinguish"); });
  ASSERT_NE(Host().StartProcess("mod:/scripts/game/command/a.script", 1, 0), 0);
  const int laterProcess = Host().StartProcess("mod:/scripts/game/command/b.script", 1, 0);
  EXPECT_EQ(Manager().FindCommand("Extinguish"), later);
  // Ending the later process takes its command away. The name is looked up after the terminated
  // processes have been removed as well, and the command of the process still running answers
  // again.
  ASSERT_TRUE(Host().KillProcess(laterProcess));
  Host().RemoveTerminatedProcesses();
  EXPECT_EQ(Manager().FindCommand("Extinguish"), earlier);
}

TEST_F(ECommandManagerTest, UnloadKillsEveryProcessThatMadeACommandOnce) {
  // Process a ends up with Cool active and its Extinguish waiting behind the one from b. Unloading
  // therefore has to search the displaced list too, and must not kill a twice for its two
  // commands.
  Host().AddScript("mod:/scripts/game/command/a.script", [this] {
    Host().MakeCommand("A", "Extinguish");
    Host().MakeCommand("A", "Cool");
  });
  Host().AddScript("mod:/scripts/game/command/b.script",
                   [this] { Host().MakeCommand("B", "Extinguish"); });
  const int a = Host().StartProcess("mod:/scripts/game/command/a.script", 1, 0);
  const int b = Host().StartProcess("mod:/scripts/game/command/b.script", 1, 0);
  Manager().UnloadCommands();
  std::vector<int> kills = Host().kills;
  // Sorting makes the kill order irrelevant. The comparison with {a, b} counts on the host giving
  // the later process the higher id.
  std::sort(kills.begin(), kills.end());
  EXPECT_EQ(kills, (std::vector<int>{a, b}));  // the waiting command's process too
  // The terminated processes are removed once for the whole unload, not once per kill.
  EXPECT_EQ(Host().removals, 1);
  EXPECT_EQ(Manager().FindCommand("Extinguish"), nullptr);
  EXPECT_EQ(Manager().FindCommand("Cool"), nullptr);
  EXPECT_EQ(Manager().GetDisplaced().GetCount(), 0);
  EXPECT_EQ(Manager().GetCommands().GetCount(), 2);  // the built-ins
}

TEST_F(ECommandManagerTest, ModSwitchLeavesTheBuiltInsAndTheNewModsCommands) {
  // Each mod has one script of its own. mod:/ stands for the active mod, so the first load finds
  // extinguish.script and not treat.script, although the host knows both.
  Put("mods/demo/" + kCommandFolder + "extinguish.script");
  Put("mods/other/" + kCommandFolder + "treat.script");
  Host().AddScript("mod:/scripts/game/command/extinguish.script",
                   [this] { Host().MakeCommand("ExtinguishCommand", "Extinguish"); });
  Host().AddScript("mod:/scripts/game/command/treat.script",
                   [this] { Host().MakeCommand("TreatCommand", "Treat"); });
  Manager().LoadCommands();
  ASSERT_NE(Manager().FindCommand("Extinguish"), nullptr);
  ASSERT_EQ(Manager().FindCommand("Treat"), nullptr);

  // The setting must change before SwitchMod, which loads the commands from the folder of the mod
  // named here.
  BLGetFileSettings().mod = "other";
  Manager().SwitchMod();
  std::vector<std::string> names;
  // The names are compared unsorted, so the list's own order is checked too: Go, TestFindPath,
  // Treat.
  for (auto* node = Manager().GetCommands().GetFirst(); node != nullptr;
       node = Manager().GetCommands().GetNext(node))
    names.emplace_back(node->GetKey().GetText());
  EXPECT_EQ(names, (std::vector<std::string>{"Go", "TestFindPath", "Treat"}));
  EXPECT_EQ(Manager().GetDisplaced().GetCount(), 0);
}

TEST_F(ECommandManagerTest, ManagerGoneBeforeAScriptCommand) {
  auto command = std::make_unique<ECommandScript>("A", "Extinguish");
  // The registry is destroyed while the command still lives, the reverse of the usual order. The
  // command's destructor must cope with that and not reach into the manager that is gone.
  DestroyCommandRegistry();
  // The command has nothing to unregister from.
  command.reset();
  EXPECT_EQ(Manager().FindCommand("Extinguish"), nullptr);
}

}  // namespace
}  // namespace actions_test

namespace actions_test {
namespace {

using BuiltInCommandTest = CommandsTest;

TEST_F(BuiltInCommandTest, ApplicabilityOfGoAndTestFindPath) {
  // FindCommand returns the base type. IsApplicable and Execute are called through
  // ECommandBuiltIn, and the cast also proves that the entries are of that class.
  auto* go = dynamic_cast<ECommandBuiltIn*>(Manager().FindCommand("Go"));
  auto* findPath = dynamic_cast<ECommandBuiltIn*>(Manager().FindCommand("TestFindPath"));
  ASSERT_NE(go, nullptr);
  ASSERT_NE(findPath, nullptr);
  struct Case {
    ActorType type;
    bool findPathApplies;
  };
  // Go applies to each kind listed here, TestFindPath to persons and vehicles alone.
  const Case kCases[] = {{ACTOR_PERSON, true},
                         {ACTOR_VEHICLE, true},
                         {ACTOR_OBJECT, false},
                         {ACTOR_HOUSE, false},
                         {ACTOR_OPEN_HOUSE, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    EGenericObject unit(c.type);
    EXPECT_TRUE(go->IsApplicable(&unit, nullptr));
    EXPECT_EQ(findPath->IsApplicable(&unit, nullptr), c.findPathApplies);
  }
}

TEST_F(BuiltInCommandTest, GoDrawsTwoRandomNumbers) {
  EGenericObject unit(ACTOR_PERSON);
  // A reference run first: with seed 7 two numbers are thrown away and the third is kept. After
  // seeding with 7 again, Go must use up exactly two for the next draw to equal it; one draw would
  // leave the second number next, three the fourth.
  BLSrand(7);
  BLRand();
  BLRand();
  const int third = BLRand();
  BLSrand(7);
  dynamic_cast<ECommandBuiltIn*>(Manager().FindCommand("Go"))->Execute(&unit, nullptr);
  EXPECT_EQ(BLRand(), third);
}

}  // namespace
}  // namespace actions_test
