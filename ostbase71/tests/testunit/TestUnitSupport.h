// Helpers of the test-unit tests: a scripted test class that records what
// the unit calls, a unit that exposes its protected parts, a scratch folder
// with the virtual file system started in it, and a drive whose writes fail.
#pragma once

#include "ostbase71/filesys/VFileSystem.h"
#include "ostbase71/testunit/VTestUnit.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testunit_test {

// Every path a unit handed to the report viewer in this process. The test
// binary installs a recording viewer before any test runs, so no browser
// ever starts.
std::vector<std::string>& ViewedReports();
void RecordViewedReport(const char* hostPath);

// Which step throws, for the exception tests.
enum class Step { None, TestInit, SubTestInit, SubTestRun, SubTestDeInit, TestDeInit };

class ScriptedTest : public VTestClass {
 public:
  explicit ScriptedTest(std::string name, std::vector<std::string> subTests = {})
      : name_(std::move(name)), subTests_(std::move(subTests)) {}

  void OnRegister() override {
    SetTestName(name_.c_str());
    for (const std::string& s : subTests_) AddSubTest(s.c_str());
    nameSeenByOnRegister = GetTestName();
  }
  int TestInit() override {
    calls.push_back("TestInit");
    Throw(Step::TestInit);
    return initResult;
  }
  void SubTestInit(int index) override {
    calls.push_back("SubTestInit " + std::to_string(index));
    Throw(Step::SubTestInit);
  }
  // Returns 1 for the first framesPerSubTest - 1 frames, then 0.
  int SubTestRun(int index) override {
    const int frame = ++frames[index];
    calls.push_back("SubTestRun " + std::to_string(index));
    Throw(Step::SubTestRun);
    if (onFrame) onFrame(index, frame);
    return frame < framesPerSubTest ? 1 : 0;
  }
  void SubTestDeInit(int index) override {
    calls.push_back("SubTestDeInit " + std::to_string(index));
    Throw(Step::SubTestDeInit);
  }
  int TestDeInit() override {
    calls.push_back("TestDeInit");
    Throw(Step::TestDeInit);
    return deInitResult;
  }

  void CountWarning() { ++m_iWarnings; }
  void SetDisabled(int disabled) { m_bDisabled = disabled; }

  std::vector<std::string> calls;
  std::map<int, int> frames;  // frames run per sub-test index
  int framesPerSubTest = 1;
  int initResult = 1;
  int deInitResult = 1;
  Step throwAt = Step::None;
  std::function<void(int index, int frame)> onFrame;
  std::string nameSeenByOnRegister;

 private:
  void Throw(Step step) {
    if (throwAt == step) throw 42;
  }
  std::string name_;
  std::vector<std::string> subTests_;
};

class OpenUnit : public VTestUnit {
 public:
  using VTestUnit::FixString;
  using VTestUnit::HTMLShowDoc;
  using VTestUnit::VTestUnit;
  void SetElapsedMilliseconds(unsigned int ms) { m_uiElapsedTime = ms; }
  // Registers new ScriptedTests and returns them (the unit owns them).
  std::vector<ScriptedTest*> Add(const std::vector<std::string>& names,
                                 const std::vector<std::string>& subTests = {}) {
    std::vector<ScriptedTest*> added;
    for (const std::string& n : names) {
      auto* t = new ScriptedTest(n, subTests);
      RegisterTest(t);
      added.push_back(t);
    }
    return added;
  }
  // The test names in run order.
  std::vector<std::string> Order() const {
    std::vector<std::string> names;
    for (int i = 0; i < GetTestCount(); ++i) names.push_back(GetTestAt(i)->GetTestName());
    return names;
  }
};

// A scratch folder as the unit's test directory (in the engine's spelling),
// with the virtual file system started there.
class UnitFolder : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Dir() const { return tmp_.Win(); }

  test_support::ScratchDir tmp_;
};

// Drive "Q:", held in memory: files written there either refuse every write
// or accept the bytes and lose them, as a full disk does when the file is
// closed. Register it before the file system starts.
enum class WriteFault { Refuse, Lose };
struct FaultyDrive {
  static void Register(WriteFault fault);
  static std::map<std::string, std::string>& Files();  // path within the drive -> bytes
};

// Runs a program with arguments (no shell) and gives its exit status; -1
// when it cannot be started.
int RunProgram(const std::vector<std::string>& argv);
// True when program is found on PATH.
bool HaveProgram(const char* program);

}  // namespace testunit_test
