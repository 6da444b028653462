// The undo history's memory budget: 100,000 steps of 1244 bytes pushed
// through the manager with a budget of 64 KiB, so that from the 53rd step on
// every push also drops the oldest step, beside as many pushes and pops of
// a std::deque of the same steps (the least a bounded history costs). A
// ratio that stays flat as the count grows shows O(1) per step. "ratio" is
// the manager's time over the reference's.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>

#include "BenchClock.h"
#include "baselib/console/BLConsoleVar.h"
#include "editor/undo/EUndoManager.h"
#include "world/geometry/EditorServices.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kSteps = 100000;
constexpr int kStepBytes = 1244;
constexpr int kBudgetKiB = 64;

class BenchStep : public EUndoCommand {
 public:
  BenchStep() : EUndoCommand("step") {}
  bool Undo() override { return true; }
  int GetMemorySize() const override { return kStepBytes; }
};

double ReferenceHistory() {
  std::deque<EUndoCommand*> history;
  const size_t kept = kBudgetKiB * 1024 / kStepBytes;
  const Clock::time_point t0 = Clock::now();
  for (int i = 0; i < kSteps; ++i) {
    history.push_back(new BenchStep);
    if (history.size() > kept) {
      delete history.front();
      history.pop_front();
    }
  }
  const Clock::time_point t1 = Clock::now();
  for (EUndoCommand* step : history) delete step;
  return Seconds(t0, t1);
}

void BM_UndoTrim(benchmark::State& state) {
  BLConsoleVar* budget = BLConsoleVarRegistry::GetInstance()->Find("tx_undomemory");
  std::unique_ptr<BLConsoleVar> own;
  if (budget == nullptr) {
    own = std::make_unique<BLConsoleVar>("tx_undomemory", 32768, 0, nullptr);
    budget = own.get();
  }
  budget->SetRawInt(kBudgetKiB);
  double mine = 0, ref = 0;
  for (auto _ : state) {
    EUndoManager manager;
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < kSteps; ++i) manager.Push(new BenchStep, true);
    const Clock::time_point t1 = Clock::now();
    benchmark::DoNotOptimize(manager.GetMemoryUsed());
    mine += Seconds(t0, t1);
    ref += ReferenceHistory();
    state.SetIterationTime(Seconds(t0, t1));
  }
  bench_clock::SetRatioCounters(state, ref, mine, kSteps);
}

}  // namespace

BENCHMARK(BM_UndoTrim)->UseManualTime()->Unit(benchmark::kMillisecond);
