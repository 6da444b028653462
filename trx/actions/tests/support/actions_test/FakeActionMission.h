// A mission side for the action tests: records every hook call (into the
// shared event log and its own list) and answers OnPreAction from a table
// per class name (ACTION_CONTINUE for a class not in the table). A hook
// can run a test's code (to push, clear or remove from inside a hook).
// Installs itself while it lives.
#pragma once

#include "actions/base/EActionMission.h"
#include "actions_test/EventLog.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace actions_test {

class FakeActionMission : public EActionMission {
 public:
  struct Call {
    std::string hook;  // "pre", "post", "abort", "tag", "collision"
    std::string name;  // class name or tag text
    ActionCallback callback;
  };

  FakeActionMission() { EActionMission::Set(this); }
  ~FakeActionMission() override { EActionMission::Set(nullptr); }
  FakeActionMission(const FakeActionMission&) = delete;
  FakeActionMission& operator=(const FakeActionMission&) = delete;

  int OnPreAction(const char* className, ActionCallback* callback) override {
    Record("pre", className, callback);
    if (onPre) onPre(className);
    const auto found = preAnswers.find(className);
    return found != preAnswers.end() ? found->second : ACTION_CONTINUE;
  }
  int OnPostAction(const char* className, ActionCallback* callback) override {
    Record("post", className, callback);
    if (onPost) onPost(className);
    return 0;
  }
  int OnAbortAction(const char* className, ActionCallback* callback) override {
    Record("abort", className, callback);
    return 0;
  }
  int OnActionTag(const char* tag) override {
    Record("tag", tag, nullptr);
    return tagAnswer;
  }

  // How many calls of the hook there were (for the class, when given).
  int Count(const std::string& hook, const std::string& name = std::string()) const {
    int n = 0;
    for (const Call& call : calls) {
      if (call.hook == hook && (name.empty() || call.name == name)) ++n;
    }
    return n;
  }

  // The move's collision hook: recorded as "collision" with the obstacle's
  // name empty; answers collisionAnswer.
  int OnCheckMoveCollision(EGenericObject* object, EActor* obstacle) override {
    collisions.push_back({object, obstacle});
    Record("collision", "", nullptr);
    return collisionAnswer;
  }
  struct Collision {
    EGenericObject* object;
    EActor* obstacle;
  };
  int collisionAnswer = 0;
  std::vector<Collision> collisions;

  std::map<std::string, int> preAnswers;
  int tagAnswer = 0;
  std::function<void(const char* className)> onPre;
  std::function<void(const char* className)> onPost;
  std::vector<Call> calls;

  // --- The police stop's hook ---
  // Recorded as "halt" (unit and actor kept); answers haltAnswer.
  bool OnHalt(EGenericObject* unit, EActor* actor) override;
  struct Halt {
    EGenericObject* unit;
    EActor* actor;
  };
  bool haltAnswer = true;
  std::vector<Halt> halts;

 private:
  void Record(const char* hook, const char* name, ActionCallback* callback) {
    Call call{hook, name != nullptr ? name : "", {}};
    if (callback != nullptr) call.callback = *callback;
    calls.push_back(call);
    EventLog().push_back(std::string(hook) + " " + call.name);
  }
};

inline bool FakeActionMission::OnHalt(EGenericObject* unit, EActor* actor) {
  halts.push_back({unit, actor});
  Record("halt", "", nullptr);
  return haltAnswer;
}

}  // namespace actions_test
