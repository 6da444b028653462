// The street search on a generated street network: a 40 x 40 block grid
// over the whole map (-16384 ... 16384) whose crossings are moved by up to
// 100 units, with one or both diagonals (which then cross) through about
// one block in eight, drawn with the runtime's random generator seeded with
// 100 (about 3,500 streets of two points each); 1,000 street requests of
// one car between random points of the map.
//
// BM_StreetSearch, own: each request placed with ERouteFinder::FindStreetPath
// and run by one ERouteFinder::Update (the search runs whole in one call),
// then polled. Reference: a plain A* written here over a std::priority_queue
// on the same graph nodes, with the same attachment of start and target by
// a scan over every edge, answering the route's nodes (no lanes, no
// curves). An iteration runs all 1,000 requests both ways.
//
// Counters: "ratio" own time per search over the reference's; "own_us" and
// "ref_us" the times per search; "searches_per_s" through the route
// finder; "tick_share" one search's time as a share of the route finder's
// 0.01 s tick; "found" the share of requests answered with a route;
// "checksum" the low 32 bits of a hash of every path found, the same in
// every run (an iteration that finds other paths than the first marks the
// run failed).
//
// BM_StreetGraphBuild: the whole graph built again from the same streets
// (cut, crossings, snapping, nodes and edges); "nodes" and "edges" count
// what it made.
#include "baselib/system/BLTimerManager.h"
#include "objects/core/EGenericObject.h"
#include "BenchRandom.h"
#include "platform/Random.h"
#include "router/service/ERouteFinder.h"
#include "router/street/StreetSearchRegistration.h"
#include "router/streets/ERouterStreetGraph.h"
#include "street/ERouterStreetSearch.h"
#include "world/actors/EActorServices.h"
#include "world/actors/EStreet.h"
#include "world/geometry/EBezierCurve.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <queue>
#include <vector>

#include "BenchClock.h"

namespace {

using bench_random::MapCoordinate;
using bench_random::Unit;

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kBlocks = 40;
constexpr float kMapHalf = 16384.0f;
constexpr float kJitter = 100.0f;
constexpr int kRequests = 1000;
constexpr double kTickBudget = ERouteFinder::kUpdateBudgetSeconds;

// The requesting car; it needs no collision box.
class BenchCar : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
};

struct StreetRequest {
  OstVector_cl from;
  OstVector_cl to;
};

struct StreetWorld {
  EScene scene;
  EPrototype carPrototype{0, "Vehicles", "car", "mod:Prototypes/Vehicles/car.txp"};
  std::unique_ptr<BenchCar> car;
  std::vector<std::unique_ptr<EStreet>> streets;
  std::vector<StreetRequest> requests;
  ERouteFinder* finder = nullptr;
  double buildSeconds = 0.0;

  void AddStreet(const OstVector_cl& a, const OstVector_cl& b) {
    auto street = std::make_unique<EStreet>();
    street->SetID(static_cast<int>(streets.size()) + 1);
    EPolygon& polygon = street->GetPolygon();
    polygon.SetRecordUndo(false);
    polygon.AddPoint(a);
    polygon.AddPoint(b);
    street->SetWidth(polygon.GetPoints().GetHead()->GetValue(), EStreet::kDefaultWidth, false);
    streets.push_back(std::move(street));
  }

  StreetWorld() {
    EScene::SetInstance(&scene);
    BLTimerManager::CreateInstance();
    RouterStreetSearch::Register();
    // The streets are made before the route finder exists, so that only the
    // benchmark enters them.
    uint32_t state = 100;
    const float step = 2.0f * kMapHalf / kBlocks;
    std::vector<OstVector_cl> corners;
    for (int j = 0; j <= kBlocks; ++j) {
      for (int i = 0; i <= kBlocks; ++i) {
        const float dx = (Unit(state) * 2.0f - 1.0f) * kJitter;
        const float dy = (Unit(state) * 2.0f - 1.0f) * kJitter;
        corners.emplace_back(-kMapHalf + i * step + dx, -kMapHalf + j * step + dy, 0.0f);
      }
    }
    const auto corner = [&](int i, int j) -> const OstVector_cl& {
      return corners[static_cast<size_t>(j * (kBlocks + 1) + i)];
    };
    for (int j = 0; j <= kBlocks; ++j) {
      for (int i = 0; i <= kBlocks; ++i) {
        if (i < kBlocks) AddStreet(corner(i, j), corner(i + 1, j));
        if (j < kBlocks) AddStreet(corner(i, j), corner(i, j + 1));
        if (i < kBlocks && j < kBlocks && platform::NextRand(state) % 8 == 0) {
          // One diagonal either way, or both, crossing in the block.
          const int which = platform::NextRand(state) % 3;
          if (which != 1) AddStreet(corner(i, j), corner(i + 1, j + 1));
          if (which != 0) AddStreet(corner(i + 1, j), corner(i, j + 1));
        }
      }
    }
    for (int k = 0; k < kRequests; ++k) {
      StreetRequest request;
      request.from = OstVector_cl(MapCoordinate(state), MapCoordinate(state), 0.0f);
      request.to = OstVector_cl(MapCoordinate(state), MapCoordinate(state), 0.0f);
      requests.push_back(request);
    }

    finder = TRX::Router();
    for (const auto& street : streets) finder->AddStreet(street.get(), true);
    const Clock::time_point t0 = Clock::now();
    finder->GetEnvironment().GetStreetGraph().GetNodes();
    buildSeconds = Seconds(t0, Clock::now());
    car = std::make_unique<BenchCar>(ACTOR_VEHICLE, &carPrototype);
    car->SetID(static_cast<int>(streets.size()) + 1);
  }
};

StreetWorld& GetWorld() {
  static StreetWorld* world = new StreetWorld();
  return *world;
}

// FNV-1a over the bytes of a value.
template <class T>
void HashBytes(const T& value, uint64_t& hash) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
}

// A street path's hash: every waypoint's flags and every curve's control
// points, which fix the waypoints' positions too.
void HashStreetPath(const ERouterPath& path, uint64_t& hash) {
  for (int i = 0; i < path.GetCount(); ++i) HashBytes(path.GetWaypoint(i).flags, hash);
  for (int i = 0; i < path.GetCurveCount(); ++i) {
    const EBezierCurve& curve = path.GetCurve(i);
    for (int k = 0; k <= curve.GetDegree(); ++k) {
      const OstVector_cl& p = curve.GetPoint(k);
      const float xyz[3] = {p.x, p.y, p.z};
      HashBytes(xyz, hash);
    }
  }
}

float Distance(const OstVector_cl& a, const OstVector_cl& b) {
  return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) +
                   (b.z - a.z) * (b.z - a.z));
}

// The reference: the nearest edge by a scan, then A* over the node
// positions with a std::priority_queue and a closed array.
class PlainStreetAStar {
 public:
  explicit PlainStreetAStar(const ERouterStreetNodes& nodes) : m_nodes(nodes) {}

  // The route's nodes from a start node to a target node; empty for none.
  std::vector<int> Run(const OstVector_cl& from, const OstVector_cl& to) {
    const int start = NearestNode(from);
    const int goal = NearestNode(to);
    std::vector<int> route;
    if (start < 0 || goal < 0 || start == goal) return route;
    const OstVector_cl& target = m_nodes[static_cast<size_t>(goal)].position;
    m_parent.assign(m_nodes.size(), -2);
    std::priority_queue<Entry, std::vector<Entry>, Later> open;
    open.push({Distance(m_nodes[static_cast<size_t>(start)].position, target), 0.0f, start, -1});
    while (!open.empty()) {
      const Entry e = open.top();
      open.pop();
      if (m_parent[static_cast<size_t>(e.node)] != -2) continue;
      m_parent[static_cast<size_t>(e.node)] = e.parent;
      if (e.node == goal) break;
      const ERouterStreetNode& node = m_nodes[static_cast<size_t>(e.node)];
      for (const ERouterStreetEdge& edge : node.edges) {
        if (m_parent[static_cast<size_t>(edge.neighbour)] != -2) continue;
        const OstVector_cl& next = m_nodes[static_cast<size_t>(edge.neighbour)].position;
        const float g = e.g + edge.length;
        open.push({g + Distance(next, target), g, edge.neighbour, e.node});
      }
    }
    if (m_parent[static_cast<size_t>(goal)] == -2) return route;
    for (int at = goal; at >= 0; at = m_parent[static_cast<size_t>(at)]) route.push_back(at);
    return route;
  }

 private:
  struct Entry {
    float f;
    float g;
    int node;
    int parent;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const { return a.f > b.f; }
  };

  // The nearer end of the nearest section, the same scan over every edge
  // the search's attachment makes.
  int NearestNode(const OstVector_cl& p) const {
    float best = 1e30f;
    int found = -1;
    for (size_t n = 0; n < m_nodes.size(); ++n) {
      const OstVector_cl& a = m_nodes[n].position;
      for (const ERouterStreetEdge& edge : m_nodes[n].edges) {
        const OstVector_cl& b = m_nodes[static_cast<size_t>(edge.neighbour)].position;
        const OstVector_cl c = ERouterStreetSearch::ClosestPointOnEdge(p, a, b);
        const float d = Distance(c, p);
        if (d < best) {
          best = d;
          found = Distance(c, a) <= Distance(c, b) ? static_cast<int>(n) : edge.neighbour;
        }
      }
    }
    return found;
  }

  const ERouterStreetNodes& m_nodes;
  std::vector<int> m_parent;
};

uint64_t g_firstChecksum = 0;

void BM_StreetSearch(benchmark::State& state) {
  StreetWorld& world = GetWorld();
  const ERouterStreetNodes& nodes = world.finder->GetEnvironment().GetStreetGraph().GetNodes();
  PlainStreetAStar reference(nodes);
  double own = 0.0;
  double plain = 0.0;
  int found = 0;
  size_t referenceNodes = 0;
  for (auto _ : state) {
    uint64_t checksum = 14695981039346656037ull;
    double mine = 0.0;
    ERouterPath path;
    for (const StreetRequest& request : world.requests) {
      ERouteStart start;
      start.position = request.from;
      const EPointTarget target(request.to);
      const Clock::time_point t0 = Clock::now();
      world.finder->FindStreetPath(world.car.get(), start, &target, 0);
      world.finder->Update();
      const ERouteState answer = world.finder->GetPathState(world.car.get(), path);
      mine += Seconds(t0, Clock::now());
      if (answer == ROUTE_SUCCESS) {
        ++found;
        HashStreetPath(path, checksum);
      }
    }
    const Clock::time_point t1 = Clock::now();
    for (const StreetRequest& request : world.requests) {
      referenceNodes += reference.Run(request.from, request.to).size();
    }
    plain += Seconds(t1, Clock::now());
    own += mine;
    state.SetIterationTime(mine);
    if (g_firstChecksum == 0) g_firstChecksum = checksum;
    if (checksum != g_firstChecksum) state.SkipWithError("path checksums differ between runs");
  }
  benchmark::DoNotOptimize(referenceNodes);
  const double searches = static_cast<double>(state.iterations()) * kRequests;
  state.counters["searches"] = searches;
  state.counters["ratio"] = plain > 0 ? own / plain : 0;
  state.counters["own_us"] = searches > 0 ? own * 1e6 / searches : 0;
  state.counters["ref_us"] = searches > 0 ? plain * 1e6 / searches : 0;
  state.counters["searches_per_s"] = own > 0 ? searches / own : 0;
  state.counters["tick_share"] = searches > 0 ? own / searches / kTickBudget : 0;
  state.counters["found"] = searches > 0 ? found / searches : 0;
  state.counters["checksum"] = static_cast<double>(g_firstChecksum & 0xffffffffu);
  state.counters["streets"] = static_cast<double>(world.streets.size());
  state.counters["first_build_ms"] = world.buildSeconds * 1e3;
}
BENCHMARK(BM_StreetSearch)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_StreetGraphBuild(benchmark::State& state) {
  StreetWorld& world = GetWorld();
  ERouterStreetSegments all;
  for (const auto& entry : world.finder->GetEnvironment().GetStreetGraph().GetStreets()) {
    all.insert(all.end(), entry.second.begin(), entry.second.end());
  }
  ERouterStreetSegments split;
  ERouterStreetNodes nodes;
  for (auto _ : state) {
    RouterStreets::BuildGraph(all, split, nodes);
    benchmark::DoNotOptimize(nodes.data());
  }
  size_t edges = 0;
  for (const ERouterStreetNode& node : nodes) edges += node.edges.size();
  state.counters["nodes"] = static_cast<double>(nodes.size());
  state.counters["edges"] = static_cast<double>(edges);
  state.counters["pieces"] = static_cast<double>(split.size());
}
BENCHMARK(BM_StreetGraphBuild)->Unit(benchmark::kMillisecond);

}  // namespace
