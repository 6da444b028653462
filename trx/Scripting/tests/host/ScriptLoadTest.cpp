// Loading: the preprocessed golden inputs compile and keep the file's line
// numbers, processes of one file get namespaces of their own, and the
// loader's refusals (a name that makes no namespace, a template, a file too
// large) come before any input.
#include "HostFixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using host_test::HostTest;

std::string ReadPreprocessorFixture(const std::string& name) {
  std::ifstream in(std::string(TARVEX_PREPROCESSOR_DATA) + "/" + name + ".in", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST_F(HostTest, PreprocessedInputsCompileAndKeepTheFilesLineNumbers) {
  m_box.answer = platform::MessageBoxResult::Ignore;
  for (const char* name :
       {"no_object", "object_spellings", "ctor_in_body", "ctor_after_body", "ctor_declared_only",
        "ctor_with_params", "labels_dropped", "name_spellings"}) {
    m_console.lines.clear();
    const std::string text = ReadPreprocessorFixture(name);
    ASSERT_FALSE(text.empty()) << name;
    const int id = Start(name, text);
    EXPECT_NE(id, 0) << name;
    EXPECT_TRUE(LinesStartingWith("?").empty()) << name << ": " << m_console.lines.front();
    Manager().KillProcess(id);

    // An error on the line after the fixture's last one names that line.
    const int nextLine = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    const std::string broken = std::string(name) + "_broken";
    EXPECT_EQ(Start(broken, text + "int broken = ;\n"), 0) << name;
    const std::vector<std::string> errors = LinesStartingWith("?(");
    ASSERT_FALSE(errors.empty()) << name;
    EXPECT_NE(errors[0].find(Path(broken) + ":" + std::to_string(nextLine) + ":"),
              std::string::npos)
        << errors[0];
  }
  Manager().UnloadTerminated();
}

TEST_F(HostTest, TwoProcessesOfOneFileGetTheirOwnNamespacesAndBothRun) {
  const char* text = "int counter = 0;\nvoid OnThink() { HostNote(PROCESS_ID, ++counter); }\n";
  const int first = Start("twice", text, ScriptManager::kRealtime);
  const int second = Manager().StartProcess(Path("twice").c_str(), ScriptManager::kRealtime, 2);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  EXPECT_NE(Manager().FindProcess(first)->namespaceName.GetText(),
            std::string(Manager().FindProcess(second)->namespaceName.GetText()));
  Tick(2);
  EXPECT_EQ(host_test::CountNotes(first, 2), 1);
  EXPECT_EQ(host_test::CountNotes(second, 2), 1);
}

TEST_F(HostTest, RefusedFilesFailBeforeAnyInputIsMade) {
  const int inputs = NumInputs();
  const int nextId = Manager().GetNextProcessId();
  // A hyphen makes no namespace name.
  EXPECT_EQ(Start("my-script", "int a;\n"), 0);
  EXPECT_TRUE(Printed("?Could not load script " + Path("my-script")));
  // A template in any spelling: its own line only, no id used.
  m_console.lines.clear();
  EXPECT_EQ(Start("generic", "Template <class T> T Id(T v) { return v; }\n"), 0);
  EXPECT_EQ(m_console.lines, std::vector<std::string>{
                                 "!Usage of \"template\" not allowed in scripts. Script aborted."});
  // A file above 16 MiB is not read.
  EXPECT_EQ(Start("huge", std::string(16 * 1024 * 1024 + 1, ' ')), 0);
  EXPECT_TRUE(Printed("?Could not load script " + Path("huge")));
  // A text that ends inside an object header.
  EXPECT_EQ(Start("cut", "object Cut : HostProbeBase"), 0);
  EXPECT_TRUE(Printed("?Could not load script " + Path("cut")));
  EXPECT_EQ(NumInputs(), inputs);
  EXPECT_EQ(Manager().GetNextProcessId(), nextId);
  EXPECT_TRUE(LinesStartingWith("?(").empty());
}

TEST_F(HostTest, AMissingFileIsNotFound) {
  EXPECT_EQ(Manager().StartProcess("base:/scripts/nosuch.script", ScriptManager::kLow, 2), 0);
  EXPECT_TRUE(Printed("?Script file not found: base:/scripts/nosuch.script"));
  EXPECT_EQ(Manager().StartProcess("/etc/hostname", ScriptManager::kLow, 2), 0);
  EXPECT_EQ(Manager().StartProcess("base:/../../etc/hostname", ScriptManager::kLow, 2), 0);
}

}  // namespace
