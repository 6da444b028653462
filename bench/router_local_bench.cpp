// The local manoeuvre search on a generated map: 2,000 house and wall boxes
// and 200 water areas over the whole map (-16384 ... 16384) on flat ground,
// drawn with the runtime's random generator seeded with 100; 400 requests
// by 20 cars and 20 persons between free points 500 to 4000 apart. An
// iteration takes the next slice of 10 requests (5 cars, 5 persons), all
// at the same time; the slices go round, so --benchmark_min_time=10 covers
// all 400, and the smoke run's one slice takes about a second.
//
// Own: the slice's requests placed with ERouteFinder::FindPath and computed
// by ERouteFinder::Update, one call per tick with the route finder's 0.01 s
// shared between the searches, polled after every tick. Reference: a plain
// A* written here over a std::priority_queue with a hash-set closed list,
// without slicing or records, running each request to its end at once. Its
// successor function is the search's own step (the same construction,
// trials, best move, arrival test and planner), so the reference's nodes
// come from the node pool too and the search's reached set, which the
// detour logic reads, is filled as well; the reference tests its own closed
// list.
//
// Counters: "ratio" own time per search over the reference's;
// "own_ms"/"ref_ms" the times per search; "searches_per_s" through
// Update; "per_tick" searches finished per tick; "overshoot_ms" the largest
// time one Update took beyond the budget; "found" the share of requests
// answered with a route (1 or 2); "checksum" a hash of the paths found (the
// low 32 bits of the slices' hashes xored, each slice once), the same in
// every run that covers all slices; a slice computed again must find the
// same paths, else the run is marked failed.
#include "baselib/system/BLTimerManager.h"
#include "local/ERouterLocalSearch.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVars.h"
#include "BenchRandom.h"
#include "platform/Random.h"
#include "router/local/LocalSearchRegistration.h"
#include "router/service/ERouteFinder.h"
#include "router_test/PhysicsShapes.h"
#include "router_test/TestTerrain.h"
#include "service/ERouterVars.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <queue>
#include <unordered_set>
#include <vector>

#include "BenchClock.h"

namespace {

using bench_random::MapCoordinate;
using bench_random::Unit;

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kBoxes = 2000;
constexpr int kAreas = 200;
constexpr int kRequests = 400;
constexpr int kCars = 20;
constexpr int kPersons = 20;
constexpr int kMovers = kCars + kPersons;
// The requests of one iteration, computed at the same time; the requests
// are run slice after slice, round and round.
constexpr int kSliceRequests = 10;
constexpr int kSlices = kRequests / kSliceRequests;
constexpr float kTwoPi = 6.2831853f;
constexpr int kCarClass = 1;
constexpr int kPersonClass = 9;
constexpr double kTickBudget = ERouteFinder::kUpdateBudgetSeconds;

OstMatrix3x3_cl Heading(float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return OstMatrix3x3_cl(c, -s, 0, s, c, 0, 0, 0, 1);
}

// A game object whose pose the benchmark sets directly.
class BenchActor : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  void Pose(const OstVector_cl& at, float heading) {
    m_boundsCentre = at;
    m_rotation = Heading(heading);
  }
};

struct Request {
  int mover = 0;
  OstVector_cl from;
  float heading = 0.0f;
  OstVector_cl to;
};

// "Wall" closed to every mover, "Meadow" open, "Water" open to boats,
// ships and divers only.
struct BenchTerrains {
  BenchTerrains() {
    float columns[ETerrainSpec::kNumColumns];
    std::fill(std::begin(columns), std::end(columns), 0.0f);
    table.Add("Wall", columns);
    std::fill(std::begin(columns), std::end(columns), 1.0f);
    table.Add("Meadow", columns);
    for (int c = 0; c < ETerrainSpec::kNumColumns; ++c) columns[c] = c >= 5 && c <= 7 ? 1.0f : 0.0f;
    table.Add("Water", columns);
  }
  router_test::TestTerrainTable table{false};
};

struct World {
  BenchTerrains terrains;
  // The scene only gives the ground: flat, at height 0.
  EScene scene;
  std::vector<std::unique_ptr<EPrototype>> prototypes;
  std::vector<std::unique_ptr<BenchActor>> obstacles;
  std::vector<std::unique_ptr<EVirtualObject>> areas;
  std::vector<std::unique_ptr<BenchActor>> movers;
  std::vector<Request> requests;
  ERouteFinder* finder = nullptr;

  // A prototype of the terrain with one box of the full sizes on the
  // ground.
  EPrototype* BoxPrototype(const char* terrain, float sx, float sy, float sz) {
    prototypes.push_back(
        std::make_unique<EPrototype>(0, "Objects", "box", "mod:Prototypes/Objects/box.txp"));
    EPrototype* made = prototypes.back().get();
    for (int i = 0; i < 3; ++i) made->terrain[i] = terrains.table.FindSpec(terrain);
    made->physicsObject = router_test::MakeDescription(
        {router_test::BoxGeom(sx, sy, sz, OstVector_cl(0.0f, 0.0f, sz / 2.0f))});
    return made;
  }

  // Whether the mover may stand at the point: on dry land and touching no
  // obstacle.
  bool IsFree(BenchActor& mover, const OstVector_cl& at, float heading) {
    if (finder->GetSpeedForColumn(mover.GetTerrainClass(), at) <= 0.0f) return false;
    EPlacement placement;
    placement.position = at;
    placement.rotation = Heading(heading);
    return !finder->HasCollision(&mover, placement, 0, 20.0f);
  }

  World() {
    EScene::SetInstance(&scene);
    scene.GetGrid().SetTraceFunction([](const OstVector_cl& start, const OstVector_cl&,
                                        OstVector_cl& hit, OstVector_cl& normal) {
      hit = OstVector_cl(start.x, start.y, 0.0f);
      normal = OstVector_cl(0.0f, 0.0f, 1.0f);
      return true;
    });
    BLTimerManager::CreateInstance();
    RouterLocalSearch::Register();
    finder = TRX::Router();
    uint32_t state = 100;
    int id = 0;
    for (int i = 0; i < kBoxes; ++i) {
      // Houses are squat blocks, walls long and thin.
      const bool house = platform::NextRand(state) % 3 != 0;
      const float sx = house ? 200 + Unit(state) * 600 : 300 + Unit(state) * 900;
      const float sy = house ? 200 + Unit(state) * 600 : 20 + Unit(state) * 30;
      auto actor = std::make_unique<BenchActor>(ACTOR_OBJECT, BoxPrototype("Wall", sx, sy, 300));
      actor->SetID(++id);
      actor->Pose(OstVector_cl(MapCoordinate(state), MapCoordinate(state), 0.0f),
                  Unit(state) * kTwoPi);
      finder->AddObject(actor.get());
      obstacles.push_back(std::move(actor));
    }
    for (int i = 0; i < kAreas; ++i) {
      auto area = std::make_unique<EVirtualObject>();
      area->SetID(++id);
      area->SetHeight(100.0f);
      area->SetTerrain("Water");
      EPolygon* polygon = area->GetPolygon();
      polygon->SetRecordUndo(false);
      const int numPoints = 4 + platform::NextRand(state) % 5;
      const float radius = 150 + Unit(state) * 650;
      const float cx = MapCoordinate(state);
      const float cy = MapCoordinate(state);
      for (int k = 0; k < numPoints; ++k) {
        const float a = kTwoPi * static_cast<float>(k) / static_cast<float>(numPoints);
        polygon->AddPoint(cx + radius * std::cos(a), cy + radius * std::sin(a), 0);
      }
      // The area entered itself before it had its points.
      finder->UpdateVirtualObject(area.get());
      areas.push_back(std::move(area));
    }
    EPrototype* car = BoxPrototype("Meadow", 200, 100, 100);
    EPrototype* person = BoxPrototype("Meadow", 28, 28, 110);
    for (int i = 0; i < kMovers; ++i) {
      // Cars and persons take turns, so that every slice holds both.
      const bool isCar = i % 2 == 0;
      auto mover =
          std::make_unique<BenchActor>(isCar ? ACTOR_VEHICLE : ACTOR_PERSON, isCar ? car : person);
      mover->SetID(++id);
      mover->SetTerrainClass(isCar ? kCarClass : kPersonClass);
      movers.push_back(std::move(mover));
    }
    for (int i = 0; i < kRequests; ++i) {
      Request request;
      request.mover = i % kMovers;
      BenchActor& mover = *movers[static_cast<size_t>(request.mover)];
      for (;;) {
        request.from = OstVector_cl(MapCoordinate(state) * 0.9f, MapCoordinate(state) * 0.9f, 0);
        request.heading = Unit(state) * kTwoPi;
        const float a = Unit(state) * kTwoPi;
        const float d = 500 + Unit(state) * 3500;
        request.to =
            OstVector_cl(request.from.x + d * std::cos(a), request.from.y + d * std::sin(a), 0);
        if (IsFree(mover, request.from, request.heading) && IsFree(mover, request.to, a)) break;
      }
      requests.push_back(request);
    }
  }

  // The slice's movers standing at their starts, entered there.
  void PoseSlice(int first) {
    for (int k = first; k < first + kSliceRequests; ++k) {
      const Request& request = requests[static_cast<size_t>(k)];
      BenchActor& mover = *movers[static_cast<size_t>(request.mover)];
      mover.Pose(request.from, request.heading);
      finder->RefreshObject(&mover);
      if (!finder->GetEnvironment().HasCollisionObject(&mover)) finder->AddObject(&mover);
    }
  }

  ERouteStart StartOf(const Request& request) const {
    ERouteStart start;
    start.position = request.from;
    start.rotation = Heading(request.heading);
    start.speed = 10.0f;
    return start;
  }
};

World& GetWorld() {
  static World* world = new World();
  return *world;
}

// FNV-1a over the waypoints' positions and flags.
void HashPath(const ERouterPath& path, uint64_t& hash) {
  for (int i = 0; i < path.GetCount(); ++i) {
    const ERouterPath::Waypoint& w = path.GetWaypoint(i);
    const float values[3] = {w.position.x, w.position.y, w.position.z};
    unsigned char bytes[sizeof(values) + 1];
    std::memcpy(bytes, values, sizeof(values));
    bytes[sizeof(values)] = w.flags;
    for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
  }
}

// The plain A*: the search's construction, planner and trials, its own
// open and closed lists.
class ReferenceSearch : public ERouterLocalSearch {
 public:
  using ERouterLocalSearch::ERouterLocalSearch;

  ERouteState Run() {
    if (m_state != ROUTE_COMPUTING) return m_state;
    m_stepTimeFactor = 50.0f / static_cast<float>(std::max(tx_tickspersecond.m_intValue, 1));
    m_segmentLength = m_actor->GetType() == ACTOR_VEHICLE ? 400.0f : 100.0f;
    TakeNewItems();
    int steps = 0;
    while (!m_queue.empty()) {
      if (++steps > tx_rf_mscl.m_intValue) break;
      const SearchItem item = m_queue.top().item;
      m_queue.pop();
      if (m_closed.count(KeyOf(*item.mTarget)) != 0) continue;
      // The search's own step: the trial, and on success the reached set,
      // the best move, the arrival test and the planning from the end.
      const size_t moves = m_moves.size();
      const bool reached = ProcessItem(item);
      if (m_moves.size() != moves && item.kind != SearchItem::kDirect) {
        m_closed.insert(KeyOf(*item.mTarget));
      }
      if (reached) break;
      TakeNewItems();
    }
    if (m_state == ROUTE_COMPUTING)
      m_state = m_bestMove != 0 ? ROUTE_SUCCESS_LIMITED : ROUTE_FAILED;
    if (m_state != ROUTE_FAILED) AssemblePath();
    ReleaseNodes();
    return m_state;
  }

 private:
  struct Entry {
    SearchItem item;
    uint64_t order;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      if (a.item.estimate != b.item.estimate) return a.item.estimate > b.item.estimate;
      return a.order > b.order;
    }
  };

  static uint64_t KeyOf(const SearchNode& node) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(node.obstacleId)) << 32) ^
           (static_cast<uint64_t>(static_cast<uint32_t>(node.corner)) << 12) ^
           (static_cast<uint64_t>(static_cast<uint32_t>(node.containerId)) << 1) ^
           static_cast<uint64_t>(node.sense);
  }
  // What the planner pushed onto the search's own list moves to the queue.
  void TakeNewItems() {
    for (const SearchItem& item : m_open.GetItems()) m_queue.push({item, m_order++});
    m_open.Clear();
  }

  std::priority_queue<Entry, std::vector<Entry>, Later> m_queue;
  std::unordered_set<uint64_t> m_closed;
  uint64_t m_order = 0;
};

struct RunResult {
  double seconds = 0.0;
  int found = 0;
  uint64_t checksum = 14695981039346656037ull;
  int ticks = 0;
  double overshoot = 0.0;
};

RunResult RunOwn(World& world, int first) {
  RunResult result;
  {
    world.PoseSlice(first);
    std::vector<int> waiting;
    for (int k = first; k < first + kSliceRequests; ++k) {
      const Request& request = world.requests[static_cast<size_t>(k)];
      const EPointTarget target(request.to);
      world.finder->FindPath(world.movers[static_cast<size_t>(request.mover)].get(),
                             world.StartOf(request), &target, 0);
      waiting.push_back(k);
    }
    // The answers are hashed in request order, whatever tick they came in.
    std::vector<ERouterPath> paths(waiting.size());
    std::vector<bool> done(waiting.size(), false);
    size_t left = waiting.size();
    while (left > 0) {
      const Clock::time_point t0 = Clock::now();
      world.finder->Update();
      const double spent = Seconds(t0, Clock::now());
      result.seconds += spent;
      result.overshoot = std::max(result.overshoot, spent - kTickBudget);
      ++result.ticks;
      for (size_t i = 0; i < waiting.size(); ++i) {
        if (done[i]) continue;
        const Request& request = world.requests[static_cast<size_t>(waiting[i])];
        const int state = world.finder->GetPathState(
            world.movers[static_cast<size_t>(request.mover)].get(), paths[i]);
        if (state == ROUTE_COMPUTING) continue;
        done[i] = true;
        --left;
        if (state == ROUTE_SUCCESS || state == ROUTE_SUCCESS_LIMITED) ++result.found;
      }
    }
    for (const ERouterPath& found : paths) HashPath(found, result.checksum);
  }
  return result;
}

RunResult RunReference(World& world, int first) {
  RunResult result;
  {
    world.PoseSlice(first);
    for (int k = first; k < first + kSliceRequests; ++k) {
      const Request& request = world.requests[static_cast<size_t>(k)];
      const EPointTarget target(request.to);
      const Clock::time_point t0 = Clock::now();
      ReferenceSearch search(world.movers[static_cast<size_t>(request.mover)].get(),
                             world.StartOf(request), &target, 0);
      const ERouteState state = search.Run();
      result.seconds += Seconds(t0, Clock::now());
      if (state == ROUTE_SUCCESS || state == ROUTE_SUCCESS_LIMITED) ++result.found;
    }
  }
  return result;
}

// Each slice's checksum as first computed in this run: a slice computed
// again must find the same paths.
uint64_t g_sliceChecksums[kSlices] = {};

void BM_LocalSearch(benchmark::State& state) {
  World& world = GetWorld();
  double own = 0.0;
  double reference = 0.0;
  double overshoot = 0.0;
  int ticks = 0;
  int found = 0;
  int slice = 0;
  for (auto _ : state) {
    const RunResult mine = RunOwn(world, slice * kSliceRequests);
    const RunResult plain = RunReference(world, slice * kSliceRequests);
    state.SetIterationTime(mine.seconds);
    own += mine.seconds;
    reference += plain.seconds;
    overshoot = std::max(overshoot, mine.overshoot);
    ticks += mine.ticks;
    found += mine.found;
    uint64_t& known = g_sliceChecksums[slice];
    if (known == 0) known = mine.checksum;
    if (known != mine.checksum) state.SkipWithError("path checksums differ between runs");
    slice = (slice + 1) % kSlices;
  }
  const double searches = static_cast<double>(state.iterations()) * kSliceRequests;
  state.counters["searches"] = searches;
  state.counters["ratio"] = reference > 0 ? own / reference : 0;
  state.counters["own_ms"] = searches > 0 ? own * 1e3 / searches : 0;
  state.counters["ref_ms"] = searches > 0 ? reference * 1e3 / searches : 0;
  state.counters["searches_per_s"] = own > 0 ? searches / own : 0;
  state.counters["per_tick"] = ticks > 0 ? searches / ticks : 0;
  state.counters["overshoot_ms"] = overshoot * 1e3;
  state.counters["found"] = searches > 0 ? found / searches : 0;
  // Over every slice computed so far, each once; the low 32 bits, as a
  // counter shows them (a double).
  uint64_t checksum = 0;
  for (uint64_t known : g_sliceChecksums) checksum ^= known;
  state.counters["checksum"] = static_cast<double>(checksum & 0xffffffffu);
}
// An iteration is a slice of 10 requests; --benchmark_min_time=10 runs all
// 400 (the smoke run's one slice stays near a second).
BENCHMARK(BM_LocalSearch)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
