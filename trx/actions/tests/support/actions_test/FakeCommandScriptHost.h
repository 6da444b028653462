// A script host for the command tests: script files are C++ functions that
// make their commands, script classes are C++ test classes, and every call
// is recorded.
//
//   FakeCommandScriptHost host;              // installed while it lives
//   TestCommandClass& extinguish = host.AddClass("ExtinguishCommand");
//   extinguish.checkTarget = [](...) { return true; };
//   host.AddScript("mod:/scripts/game/command/extinguish.script",
//                  [&host] { host.MakeCommand("ExtinguishCommand", "Extinguish"); });
//
// A started script runs its function as the running process; the commands
// it makes belong to that process and are destroyed when the process is
// killed and the terminated processes are removed (or with the host).
// Header only: the support library has no test framework.
#pragma once

#include "actions/commands/ECommandScript.h"
#include "actions/commands/ECommandScriptHost.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace actions_test {

// A script class made of C++ functions; a method left empty is one the
// class does not define. Every call is counted.
struct TestCommandClass {
  std::function<bool(EGenericObject*, EActor*, int)> checkTarget;
  std::function<void(EGenericObject*, EActor*, int)> pushActions;
  std::function<void(EGenericObject*, const OstVector_cl&)> pushActionsWithPosition;
  int checkTargetCalls = 0;
  int pushActionsCalls = 0;
  int pushActionsWithPositionCalls = 0;
};

class FakeCommandScriptHost : public ECommandScriptHost {
 public:
  struct Start {
    std::string path;
    int priority;
    int flags;
  };
  struct Process {
    int id = 0;
    std::string path;
    bool terminated = false;
    std::vector<std::unique_ptr<ECommandScript>> commands;
  };

  FakeCommandScriptHost() { ECommandScriptHost::Set(this); }
  ~FakeCommandScriptHost() override {
    processes.clear();
    ECommandScriptHost::Set(nullptr);
  }
  FakeCommandScriptHost(const FakeCommandScriptHost&) = delete;
  FakeCommandScriptHost& operator=(const FakeCommandScriptHost&) = delete;

  TestCommandClass& AddClass(const std::string& className) { return classes[className]; }
  // What the script file at the path does when it starts (keyed without
  // regard to letter case, as the file system finds files).
  void AddScript(const std::string& path, std::function<void()> body) {
    scripts[Lower(path)] = std::move(body);
  }
  // From a script's body: a command of the running process (the script's
  // CommandScript object owns it).
  ECommandScript* MakeCommand(const char* className, const char* objectName) {
    auto command = std::make_unique<ECommandScript>(className, objectName);
    ECommandScript* made = command.get();
    Process* process = Find(running_);
    if (process != nullptr) {
      process->commands.push_back(std::move(command));
    } else {
      loose.push_back(std::move(command));
    }
    return made;
  }

  int StartProcess(const char* path, int priority, int flags) override {
    starts.push_back({path, priority, flags});
    const auto script = scripts.find(Lower(path));
    if (script == scripts.end()) return 0;
    auto process = std::make_unique<Process>();
    process->id = ++lastId_;
    process->path = path;
    processes.push_back(std::move(process));
    const int previous = running_;
    running_ = lastId_;
    script->second();
    running_ = previous;
    return lastId_;
  }
  bool KillProcess(int processId) override {
    kills.push_back(processId);
    Process* process = Find(processId);
    if (processId <= 0 || process == nullptr || process->terminated) return false;
    process->terminated = true;
    return true;
  }
  void RemoveTerminatedProcesses() override {
    ++removals;
    for (size_t i = 0; i < processes.size();) {
      if (processes[i]->terminated) {
        processes.erase(processes.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  int GetRunningProcess() override { return running_; }
  bool BindCommand(const char* className, const char* objectName,
                   ECommandScriptEntryPoints* entryPoints) override {
    binds.push_back(std::string(className) + "/" + objectName);
    *entryPoints = ECommandScriptEntryPoints();
    const auto found = classes.find(className);
    if (found == classes.end()) return false;
    TestCommandClass& c = found->second;
    entryPoints->scriptObject = &c;
    if (c.checkTarget) entryPoints->checkTarget = &CallCheckTarget;
    if (c.pushActions) entryPoints->pushActions = &CallPushActions;
    if (c.pushActionsWithPosition) entryPoints->pushActionsWithPosition = &CallWithPosition;
    return true;
  }

  // The live (not yet removed) process of the id; null for none.
  Process* Find(int id) {
    for (auto& process : processes)
      if (process->id == id) return process.get();
    return nullptr;
  }

  std::map<std::string, TestCommandClass> classes;
  std::map<std::string, std::function<void()>> scripts;
  std::vector<std::unique_ptr<Process>> processes;
  // Commands made outside any process, destroyed with the host.
  std::vector<std::unique_ptr<ECommandScript>> loose;
  std::vector<Start> starts;
  std::vector<int> kills;
  std::vector<std::string> binds;
  int removals = 0;

 private:
  static std::string Lower(std::string text) {
    for (char& c : text)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
  }
  static bool CallCheckTarget(void* self, EGenericObject* object, EActor* target, int childId) {
    auto* c = static_cast<TestCommandClass*>(self);
    ++c->checkTargetCalls;
    return c->checkTarget(object, target, childId);
  }
  static void CallPushActions(void* self, EGenericObject* object, EActor* target, int childId) {
    auto* c = static_cast<TestCommandClass*>(self);
    ++c->pushActionsCalls;
    c->pushActions(object, target, childId);
  }
  static void CallWithPosition(void* self, EGenericObject* object, const OstVector_cl& position) {
    auto* c = static_cast<TestCommandClass*>(self);
    ++c->pushActionsWithPositionCalls;
    c->pushActionsWithPosition(object, position);
  }

  int lastId_ = 0;
  int running_ = 0;
};

}  // namespace actions_test
