// The physics world's line traces and its resting objects' step cost.
//
// BM_TraceLine: random segments through a world of 200,000 triangles (the
// static mesh of a physics world with the scene's grid) traced by
// PHSimWorld::TraceLine, beside two references over the same triangles and
// segments: a brute-force loop over every triangle with the same exact
// segment test (front faces, the nearest crossing), and the engine core's
// OstCollisionToolkit_cl::TraceLine over the same triangles loaded as the
// engine's world. The reported time is TraceLine's.
//   traces_per_s      TraceLine's rate
//   ratio             TraceLine's time per segment over the brute force's
//   engine_ratio      TraceLine's time per segment over the engine core's
//   hit_mismatches    segments on which TraceLine and the brute force
//                     disagree (one hits and the other not, or their points
//                     differ by more than 0.01); 0 expected
//
// BM_RestingObjects: one world step with 1000 resting objects whose cells
// stay the same, beside one step of an empty world ("ratio": the resting
// world's time over the empty one's).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "BenchClock.h"
#include "BenchScatter.h"
#include "BenchWorldFile.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/game/Ostra.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/geometry/PHCollisionMath.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/trace/PHTraceResult.h"
#include "physics/world/PHSimWorld.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kTriangles = 200000;
constexpr int kSegments = 4096;
constexpr int kTracesPerIteration = 256;
// The brute force is slow: it takes a sixteenth of the segments.
constexpr int kBruteEvery = 16;
constexpr float kHalf = 8000.0f;

uint64_t FakeClock() {
  return 0;
}

void MakeSceneWorld(PHSimWorld& world) {
  world.SetBounds(OstVector_cl(-16384.0f, -16384.0f, -8192.0f),
                  OstVector_cl(16384.0f, 16384.0f, 8192.0f));
  world.SetGridCellSize(512.0f);
  world.CreateGrid();
}

struct Segment {
  OstVector_cl from, to;
};

// The triangles, the physics world over them and the engine's world of the
// same triangles, built once.
class Scene {
 public:
  static Scene& Get() {
    static Scene scene;
    return scene;
  }

  std::vector<OstVector_cl> corners;
  std::vector<Segment> segments;
  PHSimWorld world;

 private:
  Scene() {
    std::mt19937 rng(20270131);
    std::vector<float> flat = bench_scatter::Triangles(rng, kTriangles, kHalf, -800.0f);
    corners.reserve(kTriangles * 3);
    for (size_t i = 0; i < flat.size(); i += 3)
      corners.push_back(OstVector_cl(flat[i], flat[i + 1], flat[i + 2]));
    MakeSceneWorld(world);
    mesh_ = world.CreateTriMesh("world", kTriangles, false, nullptr);
    for (int i = 0; i < kTriangles; ++i)
      mesh_->AddTriangle(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2], 0);
    mesh_->Finish();
    world.SetStaticMesh(mesh_, true);

    bench_world::StartOnWorld(*files_.get(), "big", bench_world::WorldFile(flat), &FakeClock);
    segments = bench_scatter::Segments<Segment>(rng, kSegments, kHalf, -800.0f);
  }

  PHTriMesh* mesh_ = nullptr;
  image_test::ScopedMemoryManager files_;
};

// The nearest front face the segment crosses, by the same exact test as
// the mesh's, over every triangle.
bool BruteNearest(const std::vector<OstVector_cl>& corners, const Segment& s, OstVector_cl& out) {
  const OstVector_cl d = s.to - s.from;
  float best = 0.0f;
  bool found = false;
  for (size_t i = 0; i < corners.size(); i += 3) {
    const PHPlane plane = TrianglePlane(corners[i], corners[i + 1], corners[i + 2]);
    if (!(plane.normal.Dot(d) < 0.0f)) continue;
    OstVector_cl hit;
    if (IntersectSegmentTriangle(s.from, s.to, corners[i], corners[i + 1], corners[i + 2],
                                 plane.normal, hit) == 0)
      continue;
    const float distance = (hit - s.from).Dot(hit - s.from);
    if (found && !(distance < best)) continue;
    found = true;
    best = distance;
    out = hit;
  }
  return found;
}

void BM_TraceLine(benchmark::State& state) {
  Scene& scene = Scene::Get();
  size_t next = 0;
  double traceSeconds = 0, bruteSeconds = 0, engineSeconds = 0;
  int64_t traced = 0, bruteTraced = 0, hits = 0, mismatches = 0;
  OstTraceLineInfo_t info{};
  std::vector<PHTraceResult> results(kTracesPerIteration);
  std::vector<char> found(kTracesPerIteration);
  for (auto _ : state) {
    const size_t first = next;
    const auto t0 = Clock::now();
    for (int i = 0; i < kTracesPerIteration; ++i) {
      const Segment& s = scene.segments[(first + i) % kSegments];
      found[i] = scene.world.TraceLine(s.from, s.to, 0, &results[i]);
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < kTracesPerIteration; ++i) {
      const Segment& s = scene.segments[(first + i) % kSegments];
      benchmark::DoNotOptimize(Ostra::CollisionToolkit.TraceLine(s.from, s.to, 0xFFFFFFFFu, 0u,
                                                                 nullptr, nullptr, &info));
    }
    const auto t2 = Clock::now();
    for (int i = 0; i < kTracesPerIteration; i += kBruteEvery) {
      const Segment& s = scene.segments[(first + i) % kSegments];
      OstVector_cl point;
      const bool brute = BruteNearest(scene.corners, s, point);
      const OstVector_cl gap = point - results[i].hitPoint;
      if (brute != (found[i] != 0) || (brute && gap.Dot(gap) > 1e-4f)) ++mismatches;
      ++bruteTraced;
    }
    const auto t3 = Clock::now();
    for (int i = 0; i < kTracesPerIteration; ++i) hits += found[i];
    next = (first + kTracesPerIteration) % kSegments;
    traced += kTracesPerIteration;
    traceSeconds += Seconds(t0, t1);
    engineSeconds += Seconds(t1, t2);
    bruteSeconds += Seconds(t2, t3);
    state.SetIterationTime(Seconds(t0, t1));
  }
  const double n = static_cast<double>(traced);
  const double perTrace = n > 0 ? traceSeconds / n : 0;
  const double perBrute = bruteTraced > 0 ? bruteSeconds / static_cast<double>(bruteTraced) : 0;
  const double perEngine = n > 0 ? engineSeconds / n : 0;
  state.counters["traces_per_s"] = traceSeconds > 0 ? n / traceSeconds : 0;
  state.counters["ratio"] = perBrute > 0 ? perTrace / perBrute : 0;
  state.counters["engine_ratio"] = perEngine > 0 ? perTrace / perEngine : 0;
  state.counters["hit_mismatches"] = static_cast<double>(mismatches);
  state.counters["hit_fraction"] = n > 0 ? static_cast<double>(hits) / n : 0;
  state.SetItemsProcessed(traced);
}
BENCHMARK(BM_TraceLine)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A box object of the scene's world, put to rest.
void AddRestingBox(PHSimWorld& world, const OstVector_cl& position) {
  PHPhysicsObject* object = world.CreatePhysicsObject();
  PHRigidBody* body = world.CreateRigidBody();
  PHGeomBox* box = world.CreateGeomBox();
  box->SetSize(2.0f, 2.0f, 2.0f);
  box->SetMass(10.0f);
  body->AddGeom(box);
  body->SetPosition(position);
  object->AddBody(body);
  world.AddPhysicsObject(object);
  object->Freeze(true);
}

void BM_RestingObjects(benchmark::State& state) {
  PHSimWorld resting, empty;
  MakeSceneWorld(resting);
  MakeSceneWorld(empty);
  for (int i = 0; i < 1000; ++i)
    AddRestingBox(resting, OstVector_cl(-8000.0f + 16.0f * static_cast<float>(i),
                                        static_cast<float>(i % 10) * 100.0f, 0.0f));
  double ownSeconds = 0, refSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    resting.Step();
    const auto t1 = Clock::now();
    empty.Step();
    const auto t2 = Clock::now();
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  bench_clock::SetRatioCounters(state, refSeconds, ownSeconds, 1.0);
  state.counters["awake_bodies"] = resting.GetEnabledBodyCount();
}
BENCHMARK(BM_RestingObjects)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
