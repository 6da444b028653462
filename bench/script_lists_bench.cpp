// Filling a script list by name over a scene of 16,384 actors (the scene's
// map walked twice: count, then fill, each match wrapped in a new handle)
// beside the reference: a plain loop over the same map comparing the names
// without case and collecting the matches' pointers. "ratio" is own time
// over reference time; "mismatches" counts lists whose size differs from
// the reference's (0 expected).
#include "Scripting/handles/HandleLists.h"
#include "world/actors/EActor.h"
#include "world/scene/EScene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

class BenchActor final : public EActor {
 public:
  BenchActor() : EActor(ACTOR_VIRTUAL) {}
};

constexpr int kActors = 16384;
// 64 names, so a name matches 256 actors; the letter case differs.
constexpr int kNames = 64;

EScene& BenchScene() {
  static EScene* scene = [] {
    auto* made = new EScene();
    EScene::SetInstance(made);
    for (int i = 0; i < kActors; ++i) {
      EActor* actor = made->AddActor(new BenchActor(), false);
      actor->SetName(((i % 2 != 0 ? "Unit_" : "UNIT_") + std::to_string(i % kNames)).c_str());
    }
    return made;
  }();
  return *scene;
}

void BM_FillByName(benchmark::State& state) {
  const EScene& scene = BenchScene();
  double own = 0, ref = 0;
  int mismatches = 0;
  std::vector<EActor*> matches;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    ActorList list("unit_7");
    const Clock::time_point t1 = Clock::now();
    matches.clear();
    const EScene::ActorMap& map = scene.GetAllActors();
    for (auto* n = map.GetFirst(); n != nullptr; n = map.GetNext(n)) {
      if (n->GetValue()->GetName() == "unit_7") matches.push_back(n->GetValue());
    }
    const Clock::time_point t2 = Clock::now();
    benchmark::DoNotOptimize(matches.data());
    if (list.GetNumActors() != static_cast<int>(matches.size())) ++mismatches;
    own += Seconds(t0, t1);
    ref += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["ratio"] = ref > 0 ? own / ref : 0;
  state.counters["mismatches"] = mismatches;
}
BENCHMARK(BM_FillByName)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
