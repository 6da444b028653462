// The action list's push, update and finish cycle: a queue gets four
// actions, then is stepped until each has run two steps and left, beside a
// std::list<EAction*> that does the same (push_back, step the front, delete
// and pop it when done; the reference). "ratio" is own time over reference
// time. "allocs" and "ref_allocs" count the global allocations of one warm
// cycle's list operations (the actions are made before the counted
// stretch), counted by a replaced operator new: the list's nodes come from
// the node cache, so its goal is 0.
#include "actions/base/EAction.h"
#include "actions/base/EActionList.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <list>
#include <new>

#include "BenchAllocations.h"
#include "BenchClock.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kActionsPerCycle = 4;

// Runs two steps, then finishes.
class StepAction : public EAction {
 public:
  const char* GetClassName() const override { return "StepAction"; }
  int Update() override { return ++m_steps < 2 ? kRunning : kFinished; }

 private:
  int m_steps = 0;
};

void MakeActions(EAction* (&actions)[kActionsPerCycle]) {
  for (EAction*& action : actions) action = new StepAction();
}

void RunList(EActionList& list, EAction* (&actions)[kActionsPerCycle]) {
  for (EAction* action : actions) list.PushAction(ACTION_APPEND, action);
  while (!list.IsEmpty()) benchmark::DoNotOptimize(list.Update());
}

void RunReference(std::list<EAction*>& list, EAction* (&actions)[kActionsPerCycle]) {
  for (EAction* action : actions) list.push_back(action);
  while (!list.empty()) {
    EAction* first = list.front();
    const int result = first->Update();
    first->SetStarted(true);
    benchmark::DoNotOptimize(result);
    if (result == EAction::kFinished) {
      first->Finish(false);
      delete first;
      list.pop_front();
    }
  }
}

void BM_ActionListCycle(benchmark::State& state) {
  EActionList list;
  std::list<EAction*> reference;
  EAction* actions[kActionsPerCycle];
  // Warm: the node cache holds enough nodes afterwards.
  MakeActions(actions);
  RunList(list, actions);
  double own = 0;
  double ref = 0;
  long ownAllocs = 0;
  long refAllocs = 0;
  long cycles = 0;
  for (auto _ : state) {
    MakeActions(actions);
    g_allocations = 0;
    g_counting = true;
    const Clock::time_point t0 = Clock::now();
    RunList(list, actions);
    const Clock::time_point t1 = Clock::now();
    g_counting = false;
    ownAllocs += g_allocations;

    MakeActions(actions);
    g_allocations = 0;
    g_counting = true;
    const Clock::time_point t2 = Clock::now();
    RunReference(reference, actions);
    const Clock::time_point t3 = Clock::now();
    g_counting = false;
    refAllocs += g_allocations;

    own += Seconds(t0, t1);
    ref += Seconds(t2, t3);
    ++cycles;
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["ratio"] = ref > 0 ? own / ref : 0;
  state.counters["allocs"] = cycles > 0 ? static_cast<double>(ownAllocs) / cycles : 0;
  state.counters["ref_allocs"] = cycles > 0 ? static_cast<double>(refAllocs) / cycles : 0;
}
BENCHMARK(BM_ActionListCycle)->UseManualTime()->Unit(benchmark::kNanosecond);

}  // namespace
