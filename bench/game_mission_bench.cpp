// The mission's callbacks as the action list reaches them: 10^6 calls of a
// bound OnPreAction through the script host's entry point (the virtual call
// of the action list's mission seam, the bound flag, the host's check that
// the process still runs, the entry point) beside a direct virtual call of
// the same body (the reference), and 10^6 calls of an unbound one, which
// costs the seam's virtual call and one flag test. "ratio" is bound over
// direct, "ref_ns" and "own_ns" the times per call, "unbound_ns" the time of
// an unbound call.
#include "BenchClock.h"

#include "Game/mission/EMission.h"
#include "Game/mission/EMissionScriptHost.h"
#include "actions/base/EActionMission.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kCalls = 1000000;

// The script's method: counts the actions it saw.
struct BenchScript {
  long seen = 0;
};

int ScriptOnPreAction(void* script, const char*, ActionCallback*) {
  ++static_cast<BenchScript*>(script)->seen;
  return ACTION_CONTINUE;
}

class BenchHost : public EMissionScriptHost {
 public:
  bool AttachScript(EMission&, const char*, const char*) override { return true; }
  bool HasClassMethod(const EMission&, const char* method) const override {
    return std::strcmp(method, "OnPreAction") == 0;
  }
  void BindEntryPoints(EMission&, EMissionEntryPoints* points) override {
    points->scriptObject = &script;
    points->onPreAction = &ScriptOnPreAction;
  }
  BenchScript script;
};

// The reference: the same body behind a plain virtual call.
class DirectMission {
 public:
  virtual ~DirectMission() = default;
  virtual int OnPreAction(const char* className, ActionCallback* callback) = 0;
};
class DirectScript final : public DirectMission {
 public:
  int OnPreAction(const char* className, ActionCallback* callback) override {
    return ScriptOnPreAction(&script, className, callback);
  }
  BenchScript script;
};

double Run(EActionMission* mission, ActionCallback* callback) {
  const auto start = Clock::now();
  for (int i = 0; i < kCalls; ++i) {
    benchmark::DoNotOptimize(mission);
    benchmark::DoNotOptimize(mission->OnPreAction("EActionMove", callback));
  }
  return Seconds(start, Clock::now());
}

void BM_MissionPreAction(benchmark::State& state) {
  BenchHost host;
  EMissionScriptHost::Set(&host);
  {
    EMission bound("CLASS_Bench", "bench");
    EMission unbound;
    DirectScript direct;
    ActionCallback callback{};
    double refSeconds = 0, ownSeconds = 0, unboundSeconds = 0;
    for (auto _ : state) {
      DirectMission* reference = &direct;
      const auto start = Clock::now();
      for (int i = 0; i < kCalls; ++i) {
        benchmark::DoNotOptimize(reference);
        benchmark::DoNotOptimize(reference->OnPreAction("EActionMove", &callback));
      }
      refSeconds += Seconds(start, Clock::now());
      const double own = Run(&bound, &callback);
      ownSeconds += own;
      unboundSeconds += Run(&unbound, &callback);
      state.SetIterationTime(own);
    }
    bench_clock::SetRatioCounters(state, refSeconds, ownSeconds, kCalls);
    state.counters["unbound_ns"] =
        unboundSeconds * 1e9 / (static_cast<double>(state.iterations()) * kCalls);
    if (host.script.seen != direct.script.seen) state.SkipWithError("the calls differ");
  }
  EMissionScriptHost::Set(nullptr);
}
BENCHMARK(BM_MissionPreAction)->UseManualTime()->Iterations(5);

}  // namespace
