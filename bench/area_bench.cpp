// The grid's area numbering on the full 256 x 256 grid with scattered
// obstacles and four bridge install points, beside a plain breadth-first
// labelling of the same free cells from the same points (the reference);
// and the view region's update per frame for a moving camera, beside
// clearing the node flags with memset. "ratio" is own time over reference
// time; "mismatches" counts cells the reference labelled whose area code
// differs (0 expected).
#include "world/actors/ActorType.h"
#include "world/actors/EActorServices.h"
#include "world/grid/EGrid.h"
#include "world/grid/EGridActor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchClock.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

// Sets up a grid and times one call on it per iteration against a simple stand-alone loop. For the
// areas, the same random cells go into the grid as obstacles and into a plain blocked array, and
// the bridge ends serve both as the scene's install points and as the reference's starts, so the
// two labellings can be compared cell by cell. Cells are indexed col + row * kN throughout. The
// view region benchmark needs no obstacles and compares no results, only times.
constexpr int kN = EGrid::kGridSize;

// Serves rows as well as columns. The 64 moves the point inward from the cell's lower edge.
float CellX(int c) {
  return c * EGrid::kCellSize - EGrid::kHalfMap + 64.0f;
}

class Obstacle : public EGridActor {
 public:
  Obstacle(int col, int row) : EGridActor(ACTOR_OBJECT) {
    // The box reaches 60 to each side of the point, so it begins 4 units inside the cell's lower
    // edge instead of touching the neighbour.
    AddPointToBounds(CellX(col) - 60, CellX(row) - 60, 0);
    AddPointToBounds(CellX(col) + 60, CellX(row) + 60, 10);
  }
};

struct Bridge : EBridgeInstallPoint {
  Bridge(int c0, int r0, int c1, int r1) : ends{{c0, r0}, {c1, r1}} {}
  OstVector_cl GetApproachPoint(int kind) override {
    // TARGET_PONTON_BRIDGE selects the first end; any other kind gets the second.
    const int* e = kind == TARGET_PONTON_BRIDGE ? ends[0] : ends[1];
    return OstVector_cl(CellX(e[0]), CellX(e[1]), 0);
  }
  // Returned by reference, so the caller can store the area code in the bridge itself.
  uint8_t& FirstArea() override { return areas[0]; }
  uint8_t& SecondArea() override { return areas[1]; }
  const EOrientedBox* GetOrientedBox() const override { return nullptr; }
  int ends[2][2];
  uint8_t areas[2] = {0, 0};
};

class Scene : public ESceneServices {
 public:
  void GetBridgeInstallPoints(std::vector<EBridgeInstallPoint*>& out) override {
    out.clear();
    // The pointers lead into the bridges vector, so they hold only until it is resized;
    // BM_ComputeAreas fills it before the first call.
    for (Bridge& b : bridges) out.push_back(&b);
  }
  std::vector<Bridge> bridges;
};

// Labels the free cells reachable from each start, breadth first.
void ReferenceLabel(const std::vector<uint8_t>& blocked, const std::vector<int>& starts,
                    std::vector<uint8_t>& labels, std::vector<int>& queue) {
  std::fill(labels.begin(), labels.end(), 0);
  int next = 1;
  for (int start : starts) {
    // A start that is blocked or already reached from an earlier one uses up no number. Labels
    // therefore follow the order of the starts, which the comparison with the grid's codes relies
    // on.
    if (blocked[static_cast<size_t>(start)] != 0 || labels[static_cast<size_t>(start)] != 0) {
      continue;
    }
    const auto label = static_cast<uint8_t>(next++);
    size_t head = 0;
    size_t tail = 0;
    queue[tail++] = start;
    // Cells are labelled when queued, not when taken out, so each enters the queue at most once
    // and one slot per cell is enough.
    labels[static_cast<size_t>(start)] = label;
    while (head < tail) {
      const int cell = queue[head++];
      const int col = cell % kN;
      const int row = cell / kN;
      // The column and row tests stop a step from wrapping into the next row: cell 255 is column
      // 255 of row 0, and without the test its right neighbour would be cell 256, column 0 of row
      // 1. -1 marks a missing neighbour.
      const int nb[4] = {col + 1 < kN ? cell + 1 : -1, col > 0 ? cell - 1 : -1,
                         row + 1 < kN ? cell + kN : -1, row > 0 ? cell - kN : -1};
      for (int n : nb) {
        if (n < 0 || blocked[static_cast<size_t>(n)] != 0 || labels[static_cast<size_t>(n)] != 0) {
          continue;
        }
        labels[static_cast<size_t>(n)] = label;
        queue[tail++] = n;
      }
    }
  }
}

void BM_ComputeAreas(benchmark::State& state) {
  auto grid = std::make_unique<EGrid>();
  std::vector<std::unique_ptr<Obstacle>> obstacles;
  std::vector<uint8_t> blocked(static_cast<size_t>(kN) * kN, 0);
  // The fixed seed gives the same obstacles in every run. The shift skips the generator's lowest
  // bits, which repeat after few steps. The first two draws give column 85 and row 79.
  uint32_t x = 7;
  for (int i = 0; i < 12000; ++i) {
    x = x * 1103515245u + 12345u;
    const int col = static_cast<int>((x >> 8) % kN);
    x = x * 1103515245u + 12345u;
    const int row = static_cast<int>((x >> 8) % kN);
    // The bridge ends stay free.
    if (blocked[static_cast<size_t>(col + row * kN)] != 0 || (row % 10 == 0 && col % 10 <= 1)) {
      continue;
    }
    blocked[static_cast<size_t>(col + row * kN)] = 1;
    // The vector owns the obstacles; the grid is handed a plain pointer.
    obstacles.push_back(std::make_unique<Obstacle>(col, row));
    grid->AddActor(obstacles.back().get());
  }
  Scene scene;
  scene.bridges = {Bridge(10, 10, 11, 10), Bridge(240, 20, 241, 20), Bridge(30, 200, 31, 200),
                   Bridge(200, 220, 201, 220)};
  std::vector<int> starts;
  for (const Bridge& b : scene.bridges) {
    for (const auto& e : b.ends) {
      // First end, then second, bridge by bridge: this order decides the reference's numbers.
      starts.push_back(e[0] + e[1] * kN);
    }
  }
  std::vector<uint8_t> labels(blocked.size());
  std::vector<int> queue(blocked.size());
  double own = 0;
  double ref = 0;
  int mismatches = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    grid->ComputeAreas(scene);
    const Clock::time_point t1 = Clock::now();
    ReferenceLabel(blocked, starts, labels, queue);
    const Clock::time_point t2 = Clock::now();
    for (size_t i = 0; i < labels.size(); ++i) {
      // Label 0 means blocked or not reachable from any start, and such cells are not compared.
      // The check runs after t2, outside both times, and the count adds up over all iterations.
      if (labels[i] != 0 &&
          grid->GetArea(static_cast<int>(i % kN), static_cast<int>(i / kN)) != labels[i]) {
        ++mismatches;
      }
    }
    own += Seconds(t0, t1);
    ref += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["ratio"] = ref > 0 ? own / ref : 0;
  state.counters["mismatches"] = mismatches;
}
BENCHMARK(BM_ComputeAreas)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UpdateViewRegion(benchmark::State& state) {
  auto grid = std::make_unique<EGrid>();
  std::vector<uint8_t> flags(static_cast<size_t>(EGrid::kNodesPerSide) * EGrid::kNodesPerSide);
  double own = 0;
  double ref = 0;
  int frame = 0;
  for (auto _ : state) {
    // A camera gliding across the map, its ground quad a trapezoid.
    const float cx = -12000.0f + static_cast<float>(frame % 200) * 130.0f;
    // The two periods differ, so the path repeats only after 600 frames. cx runs from -12000 to
    // 13870 and cy from -8000 to 11221.
    const float cy = -8000.0f + static_cast<float>(frame % 150) * 129.0f;
    ++frame;
    const Clock::time_point t0 = Clock::now();
    // The corners go round the quad: the 3000 wide edge at cy + 2500 first, then back along the
    // 1600 wide edge at cy.
    grid->UpdateViewRegion(OstVector_cl(cx - 1500, cy + 2500, 0),
                           OstVector_cl(cx + 1500, cy + 2500, 0), OstVector_cl(cx + 800, cy, 0),
                           OstVector_cl(cx - 800, cy, 0));
    const Clock::time_point t1 = Clock::now();
    std::memset(flags.data(), 0, flags.size());
    // Keeps the memset from being removed, as nothing else reads flags.
    benchmark::DoNotOptimize(flags.data());
    const Clock::time_point t2 = Clock::now();
    own += Seconds(t0, t1);
    ref += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["ratio"] = ref > 0 ? own / ref : 0;
}
BENCHMARK(BM_UpdateViewRegion)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
