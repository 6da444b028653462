// Action classes for the tests, registered with the class registry under
// their class names like every action class:
//   TestActionA, TestActionB, TestActionC  scripted steps, one saved int;
//   TestActionBadRead                      its saved int must not be negative
//                                          (its SerializeFrom fails then).
// Each call of Update, Finish and the destructor goes into the event log
// ("update TestActionA", "finish TestActionA aborted", "delete TestActionA").
// Update answers the next of its scripted results (after the last, the last
// again; none scripted: finished), after running the test's hook when set.
#pragma once

#include "actions/base/EAction.h"

#include <functional>
#include <string>
#include <vector>

namespace actions_test {

class ScriptedAction : public EAction {
 public:
  explicit ScriptedAction(const char* className) : m_className(className) {}
  ~ScriptedAction() override;

  const char* GetClassName() const override { return m_className; }
  int Update() override;
  void Finish(bool aborted) override;
  void GetCallbackData(ActionCallback& callback) override;
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  std::vector<int> results;
  std::function<void(ScriptedAction& self)> onUpdate;
  // Saved after the base fields; handed to the mission as parameter word 0.
  int value = 0;
  int updates = 0;

 private:
  const char* m_className;
  size_t m_next = 0;
};

class TestActionA : public ScriptedAction {
 public:
  TestActionA() : ScriptedAction("TestActionA") {}
};
class TestActionB : public ScriptedAction {
 public:
  TestActionB() : ScriptedAction("TestActionB") {}
};
class TestActionC : public ScriptedAction {
 public:
  TestActionC() : ScriptedAction("TestActionC") {}
};
class TestActionBadRead : public ScriptedAction {
 public:
  TestActionBadRead() : ScriptedAction("TestActionBadRead") {}
  bool SerializeFrom(ESerializer& serializer) override;
};

// A scripted action of class A with the given results.
TestActionA* MakeA(std::vector<int> results = {}, int value = 0);
TestActionB* MakeB(std::vector<int> results = {}, int value = 0);
TestActionC* MakeC(std::vector<int> results = {}, int value = 0);

}  // namespace actions_test
