// The host tests share one script host for the whole binary: the base
// library owns it (BLCreateScriptHost with ScriptManager's factory) from the
// test environment's start to its end, so there is one interpreter. A
// resident process, halted, stays first in the list, so that unloading a
// test's processes never empties the scheduler (which would reset the
// interpreter); a test that needs the reset ends it too, and the next test
// starts it again.
//
// Per test: the scratch folder with the devices (scripts go to
// "base:/scripts/"), the recording console, and the message box hook
// (answering Retry, which suppresses nothing). Every process a test starts
// ends with it.
#pragma once

#include "ScriptHostTestApi.h"
#include "Scripting/host/ScriptManager.h"
#include "Scripting_test/ScriptDevices.h"
#include "baselib/app/BLScriptHost.h"
#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"
#include "interp/ScriptInterpreter.h"
#include "platform_test/MessageBoxAnswer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace host_test {

class HostTest : public testing::Test {
 protected:
  static ScriptManager& Manager() { return *ScriptManager::Existing(); }

  void SetUp() override {
    ASSERT_NE(ScriptManager::Existing(), nullptr);
    BLSetConsole(&m_console);
    platform::SetMessageBoxHook(&test_support::AnswerMessageBox, &m_box);
    m_box.answer = platform::MessageBoxResult::Retry;
    Manager().SetErrorBoxSuppressed(false);
    StartKeeper();
    Notes().clear();
    m_console.lines.clear();
  }

  void TearDown() override {
    std::vector<int> ids;
    for (const auto& process : Manager().GetProcesses()) {
      if (process->id != Keeper()) ids.push_back(process->id);
    }
    for (int id : ids) Manager().KillProcess(id);
    Manager().UnloadTerminated();
    EXPECT_EQ(Manager().GetProcesses().size(), 1u);
    platform::SetMessageBoxHook(nullptr);
    BLSetConsole(nullptr);
  }

  // Writes the script to "base:/scripts/<name>.script" and starts it.
  int Start(const std::string& name, const std::string& text, int priority = ScriptManager::kLow) {
    m_devices.PutBase("scripts/" + name + ".script", text);
    return Manager().StartProcess(Path(name).c_str(), priority, 2);
  }
  static std::string Path(const std::string& name) { return "base:/scripts/" + name + ".script"; }

  static int& Keeper() {
    static int keeper = 0;
    return keeper;
  }

  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) Manager().Tick();
  }
  int NumInputs() { return Manager().GetInterpreter()->GetNumInputs(); }
  bool Printed(const std::string& line) const { return m_console.Count(line) > 0; }
  // The lines that begin with prefix.
  std::vector<std::string> LinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : m_console.lines) {
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
  }

  // After a test has ended it (and so reset the interpreter).
  void StartKeeper() {
    if (Keeper() != 0 && Manager().FindProcess(Keeper()) != nullptr) return;
    Keeper() = Start("keeper", "int resident;\n", ScriptManager::kLowest);
    ASSERT_NE(Keeper(), 0);
    Manager().HaltProcess(Keeper());
  }

  scripting_test::ScriptDevices m_devices;
  test_support::RecordingConsole m_console;
  test_support::MessageBoxAnswer m_box;
};

}  // namespace host_test
