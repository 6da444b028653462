// A scripted EActionQueue for tests of the objects and of what uses them:
// its count and the result of its next steps are what the test sets, and it
// counts the calls it gets. ScopedFakeActionQueues makes every object built
// while it lives get one (through EActionQueue::SetCreator) and puts the
// empty queue back at its end.
#pragma once

#include "objects/core/EActionQueue.h"
#include "world/serializer/ESerializer.h"

#include <deque>
#include <vector>

namespace objects_test {

class FakeActionQueue : public EActionQueue {
 public:
  // The result of each following step, first to last; after that
  // defaultResult.
  std::deque<int> results;
  int defaultResult = 1;
  int count = 0;
  bool firstInterruptible = true;
  const char* firstClassName = "";

  int updateCalls = 0;
  int abortCalls = 0;
  int clearCalls = 0;
  int removeLastCalls = 0;

  int Update() override {
    ++updateCalls;
    if (results.empty()) return defaultResult;
    const int result = results.front();
    results.pop_front();
    return result;
  }
  int GetCount() const override { return count; }
  EAction* GetFirstAction() const override { return nullptr; }
  const char* GetFirstClassName() const override { return count > 0 ? firstClassName : ""; }
  bool IsFirstInterruptible() const override { return count == 0 || firstInterruptible; }
  void AbortAll(bool) override { ++abortCalls; }
  void Clear() override {
    ++clearCalls;
    count = 0;
  }
  void RemoveLast() override {
    ++removeLastCalls;
    if (count > 0) --count;
    if (!classNames.empty()) classNames.pop_back();
  }
  // The empty list's saved form: count, then the begun flag.
  bool SerializeTo(ESerializer& serializer) override {
    serializer.WriteInt(count);
    serializer.WriteBool(false);
    return !serializer.Failed();
  }
  bool SerializeFrom(ESerializer& serializer) override {
    int32_t stored = -1;
    bool begun = false;
    serializer.ReadInt(&stored);
    serializer.ReadBool(&begun);
    if (serializer.Failed() || stored < 0) return false;
    count = stored;
    return true;
  }

  // The queue of an object that a ScopedFakeActionQueues gave it.
  static FakeActionQueue& Of(EActionQueue& queue) { return static_cast<FakeActionQueue&>(queue); }

  // --- Gangster behaviours, danger evasion and animals ---
  // The class names by index that the test sets (first to last); "" for an
  // index outside them. RemoveLast drops the last one as well.
  std::vector<const char*> classNames;
  const char* GetClassNameAt(int index) const override {
    const int size = static_cast<int>(classNames.size());
    if (index < 0) index += size;
    return index >= 0 && index < size ? classNames[static_cast<size_t>(index)] : "";
  }
};

class ScopedFakeActionQueues {
 public:
  ScopedFakeActionQueues() {
    EActionQueue::SetCreator([]() -> EActionQueue* { return new FakeActionQueue(); });
  }
  ~ScopedFakeActionQueues() { EActionQueue::SetCreator(nullptr); }
  ScopedFakeActionQueues(const ScopedFakeActionQueues&) = delete;
  ScopedFakeActionQueues& operator=(const ScopedFakeActionQueues&) = delete;
};

}  // namespace objects_test
