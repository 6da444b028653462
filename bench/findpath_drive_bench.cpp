// One driving step of route following: EActionFindPath::Update for 200
// vehicles following found paths (speed control, the obstacle test at the
// new place and the look-ahead tests, smoothing), beside one step of the
// plain straight move (EActionMove::Update) for 200 vehicles (the
// reference). The route finder is a stand-in that hands every vehicle the
// same long path at once and reports no obstacles, so the look-ahead runs
// all its tests. "ratio" is own time over reference time: the cost of
// driving a path with look-ahead over moving straight.
#include "actions/classes/EActionFindPath.h"
#include "actions/classes/EActionMove.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/ERouteRequests.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchClock.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kVehicles = 200;
// Far enough that no vehicle reaches the end during a run.
constexpr float kRoadLength = 1.0e7f;

// Every search answers at once with a straight road along +x with a bend
// every 1000 units; nothing collides.
class RoadFinder : public EObjectRouteServices {
 public:
  RoadFinder() {
    for (int i = 0; i <= 64; ++i) {
      const float x = kRoadLength * static_cast<float>(i) / 64.0f;
      m_road.AddWaypoint(OstVector_cl(x, (i % 2) * 5.0f, 0.0f), 0.0f, 0);
    }
    EObjectRouteServices::Set(this);
  }
  ~RoadFinder() override { EObjectRouteServices::Set(nullptr); }
  RoadFinder(const RoadFinder&) = delete;
  RoadFinder& operator=(const RoadFinder&) = delete;

  void FindPath(EActor*, const ERoutePlacement&, const ETarget&, int) override {}
  int GetPathState(EActor*, ERouterPath& path) override {
    path = m_road;
    return ROUTE_SUCCESS;
  }

 private:
  ERouterPath m_road;
};

std::unique_ptr<EGenericObject> MakeVehicle(int index) {
  auto vehicle = std::make_unique<EGenericObject>(ACTOR_VEHICLE);
  vehicle->SetPositionAndRotation(OstVector_cl(0.0f, static_cast<float>(index) * 300.0f, 0.0f),
                                  OstMatrix3x3_cl());
  vehicle->SetSpeed(1.0f);
  return vehicle;
}

void BM_FindPathDriveStep(benchmark::State& state) {
  RoadFinder finder;
  std::vector<std::unique_ptr<EGenericObject>> drivers, movers;
  std::vector<std::unique_ptr<EActionFindPath>> routes;
  std::vector<std::unique_ptr<EActionMove>> moves;
  for (int i = 0; i < kVehicles; ++i) {
    drivers.push_back(MakeVehicle(i));
    movers.push_back(MakeVehicle(i));
    auto route = std::make_unique<EActionFindPath>();
    route->Init(drivers.back().get(), kRoadLength, 0.0f, 0.0f);
    // The request and the answer: from here on every step drives.
    route->Update();
    route->Update();
    routes.push_back(std::move(route));
    auto move = std::make_unique<EActionMove>();
    move->Init(movers.back().get(), kRoadLength, movers.back()->GetObjectPosition().y, 0.0f);
    moves.push_back(std::move(move));
  }
  double own = 0;
  double ref = 0;
  long steps = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    for (const auto& route : routes) benchmark::DoNotOptimize(route->Update());
    const Clock::time_point t1 = Clock::now();
    for (const auto& move : moves) benchmark::DoNotOptimize(move->Update());
    const Clock::time_point t2 = Clock::now();
    own += Seconds(t0, t1);
    ref += Seconds(t1, t2);
    ++steps;
    state.SetIterationTime(Seconds(t0, t1));
  }
  int driving = 0;
  for (const auto& route : routes) driving += route->GetState() == 4 ? 1 : 0;
  state.counters["ratio"] = ref > 0 ? own / ref : 0;
  state.counters["steps"] = static_cast<double>(steps);
  state.counters["driving"] = static_cast<double>(driving);
}
BENCHMARK(BM_FindPathDriveStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
