/*
 * Builds scripted test actions and records what happens to them in one shared log. The Make
 * functions allocate an action with its results and value; the caller gets a raw pointer from new.
 * Update, Finish and the destructor append to the log, while the serializer methods put one int
 * after the base class's data. The registrations run during static initialization.
 */
#include "actions_test/TestActions.h"

#include "actions/base/ActionRegistry.h"
#include "actions_test/EventLog.h"
#include "world/serializer/ESerializer.h"

#include <utility>

namespace actions_test {

// A function-local static is built on first use, so the log works whatever order the static
// initializers run in.
std::vector<std::string>& EventLog() {
  static std::vector<std::string> log;
  return log;
}

namespace {

const ActionClassRegistration<TestActionA> kRegisterA("TestActionA");
const ActionClassRegistration<TestActionB> kRegisterB("TestActionB");
const ActionClassRegistration<TestActionC> kRegisterC("TestActionC");
const ActionClassRegistration<TestActionBadRead> kRegisterBadRead("TestActionBadRead");

template <class T>
T* Make(std::vector<int> results, int value) {
  T* action = new T();
  action->results = std::move(results);
  action->value = value;
  return action;
}

}  // namespace

ScriptedAction::~ScriptedAction() {
  EventLog().push_back(std::string("delete ") + m_className);
}

int ScriptedAction::Update() {
  ++updates;
  EventLog().push_back(std::string("update ") + GetClassName());
  // The hook runs before results is read, so it can still change this step's answer. m_next is not
  // reset; a hook that shortens results must leave it empty or longer than m_next.
  if (onUpdate) onUpdate(*this);
  if (results.empty()) return kFinished;
  const int result = results[m_next];
  // m_next stops at the last index: results {5, 7} answer 5, 7, 7 and so on.
  if (m_next + 1 < results.size()) ++m_next;
  return result;
}

void ScriptedAction::Finish(bool aborted) {
  EventLog().push_back(std::string("finish ") + GetClassName() + (aborted ? " aborted" : ""));
}

void ScriptedAction::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  // The base class fills the callback first, so these two words replace whatever it put there.
  callback.Parameters[0].iValue = value;
  callback.Parameters[1].pValue = this;
}

bool ScriptedAction::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(value);
  return !serializer.Failed();
}

bool ScriptedAction::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t read = 0;
  serializer.ReadInt(&read);
  value = read;
  return !serializer.Failed();
}

bool TestActionBadRead::SerializeFrom(ESerializer& serializer) {
  // The check comes after the read, so a rejected action already holds the negative value.
  return ScriptedAction::SerializeFrom(serializer) && value >= 0;
}

TestActionA* MakeA(std::vector<int> results, int value) {
  return Make<TestActionA>(std::move(results), value);
}
TestActionB* MakeB(std::vector<int> results, int value) {
  return Make<TestActionB>(std::move(results), value);
}
TestActionC* MakeC(std::vector<int> results, int value) {
  return Make<TestActionC>(std::move(results), value);
}

}  // namespace actions_test
