// Line traces: random rays through a world of 200,000 triangles and 2000
// box entities (a third each traced by their world-axis box, their turned
// box and their model's triangles) over the flat terrain. Each iteration
// traces the same rays four ways: the whole TraceLine; the world's triangle
// tree alone; Embree's rtcIntersect1 over the same triangles (the reference
// for the tree); and a brute-force scan of a 2000-triangle subset, scaled by
// 100 to the whole world. The reported time is TraceLine's.
//   rays_per_s        TraceLine's rate (goal: 1,000,000 or more)
//   trace_vs_goal     rays_per_s / 1,000,000 (goal: 1 or more)
//   world_rays_per_s  the triangle tree's rate; embree_rays_per_s Embree's
//   world_vs_embree   the tree's time per ray over Embree's (goal: 2 or less)
//   ref_rays_per_s    the scaled scan's rate; ratio TraceLine's time over it
//   hit_mismatches    rays on which the tree and Embree disagree: one hits
//                     and the other not, or their parameters differ by more
//                     than 1e-5 (Embree's float test rounds a grazing hit's
//                     parameter to about 1e-6); 0 expected
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <embree3/rtcore.h>

#include "ostra71/game/Ostra.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "BenchClock.h"
#include "BenchScatter.h"
#include "BenchWorldFile.h"
#include "world/OstWorldState.h"

namespace {

constexpr int kTriangles = 200000;
constexpr int kSubset = 2000;
constexpr int kEntities = 2000;
constexpr int kRays = 100000;
constexpr int kRaysPerIteration = 1000;
constexpr float kHalf = 8000.0f;  // the scene's square half side

using bench_clock::Clock;
using bench_clock::Seconds;

using bench_world::WorldFile;

uint64_t g_nowNs = 0;
uint64_t FakeClock() {
  return g_nowNs;
}

struct Ray {
  OstVector_cl from, to;
};

// The engine with the big world loaded, built once per process.
class Scene {
 public:
  static Scene& Get() {
    static Scene scene;
    return scene;
  }

  std::vector<float> triangles;
  std::vector<Ray> rays;
  RTCScene embree = nullptr;

 private:
  Scene() {
    std::mt19937 rng(20261215);
    std::uniform_real_distribution<float> xy(-kHalf, kHalf), z(-782.0f, 1200.0f);
    triangles = bench_scatter::Triangles(rng, kTriangles, kHalf, -782.0f);
    const std::filesystem::path build =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    std::ifstream in(build / "test-models" / "box.o3o", std::ios::binary);
    files_->files["box.o3o"] = std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                                          std::istreambuf_iterator<char>());
    bench_world::StartOnWorld(*files_.get(), "big", WorldFile(triangles), &FakeClock);
    for (int i = 0; i < kEntities; ++i) {
      OstBaseEntity_cl* e = Ostra::Game.CreateEntity(
          "OstBaseEntity_cl", OstVector_cl(xy(rng), xy(rng), z(rng)), nullptr, "box.o3o");
      if (!e) std::abort();
      e->SetOrientation(static_cast<float>(i % 360), 0, 0);
      e->SetTraceAccuracy(i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 7);
    }
    rays = bench_scatter::Segments<Ray>(rng, kRays, kHalf, -782.0f);
    // Embree over the same triangles, as one unindexed mesh.
    device_ = rtcNewDevice(nullptr);
    embree = rtcNewScene(device_);
    RTCGeometry mesh = rtcNewGeometry(device_, RTC_GEOMETRY_TYPE_TRIANGLE);
    float* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(
        mesh, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), kTriangles * 3));
    unsigned* indices = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
        mesh, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), kTriangles));
    std::memcpy(vertices, triangles.data(), triangles.size() * sizeof(float));
    for (unsigned i = 0; i < kTriangles * 3u; ++i) indices[i] = i;
    rtcCommitGeometry(mesh);
    rtcAttachGeometry(embree, mesh);
    rtcReleaseGeometry(mesh);
    rtcCommitScene(embree);
  }

  image_test::ScopedMemoryManager files_;
  RTCDevice device_ = nullptr;
};

// Embree's nearest hit of the segment, as a parameter on it.
bool EmbreeNearest(RTCScene scene, const Ray& ray, float& t) {
  RTCIntersectContext context;
  rtcInitIntersectContext(&context);
  RTCRayHit rh{};
  rh.ray.org_x = ray.from.x, rh.ray.org_y = ray.from.y, rh.ray.org_z = ray.from.z;
  rh.ray.dir_x = ray.to.x - ray.from.x, rh.ray.dir_y = ray.to.y - ray.from.y,
  rh.ray.dir_z = ray.to.z - ray.from.z;
  rh.ray.tnear = 0.0f;
  rh.ray.tfar = 1.0f;
  rh.ray.mask = 0xFFFFFFFFu;
  rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
  rtcIntersect1(scene, &context, &rh);
  if (rh.hit.geomID == RTC_INVALID_GEOMETRY_ID) return false;
  t = rh.ray.tfar;
  return true;
}

// The world's triangle tree alone, as TraceLine asks it.
bool TreeNearest(const Ray& ray, float& t) {
  const float a[3] = {ray.from.x, ray.from.y, ray.from.z}, b[3] = {ray.to.x, ray.to.y, ray.to.z};
  int id;
  return OstGetWorldState().world.tree.Nearest(OstSegment_t(a, b), 1.0f, t, id);
}

// The nearest hit of a ray among the subset's triangles, by the textbook
// test, as a reference for the work per triangle.
bool ScanNearest(const std::vector<float>& tris, const Ray& ray, float& best) {
  const float o[3] = {ray.from.x, ray.from.y, ray.from.z};
  const float d[3] = {ray.to.x - o[0], ray.to.y - o[1], ray.to.z - o[2]};
  bool found = false;
  best = 1.0f;
  for (size_t i = 0; i < static_cast<size_t>(kSubset) * 9; i += 9) {
    const float* a = &tris[i];
    const float e1[3] = {a[3] - a[0], a[4] - a[1], a[5] - a[2]};
    const float e2[3] = {a[6] - a[0], a[7] - a[1], a[8] - a[2]};
    const float p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2],
                        d[0] * e2[1] - d[1] * e2[0]};
    const float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    if (std::fabs(det) < 1e-12f) continue;
    const float inv = 1.0f / det;
    const float s[3] = {o[0] - a[0], o[1] - a[1], o[2] - a[2]};
    const float u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inv;
    if (u < 0.0f || u > 1.0f) continue;
    const float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                        s[0] * e1[1] - s[1] * e1[0]};
    const float v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv;
    if (v < 0.0f || u + v > 1.0f) continue;
    const float t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv;
    if (t >= 0.0f && t < best) best = t, found = true;
  }
  return found;
}

void BM_TraceLineAgainstScan(benchmark::State& state) {
  Scene& scene = Scene::Get();
  size_t next = 0;
  double traceSeconds = 0, scanSeconds = 0, treeSeconds = 0, embreeSeconds = 0;
  int64_t hits = 0, scanHits = 0, traced = 0, mismatches = 0;
  std::vector<float> treeT(kRaysPerIteration), embreeT(kRaysPerIteration);
  OstTraceLineInfo_t info{};
  for (auto _ : state) {
    const size_t first = next;
    const auto t0 = Clock::now();
    for (int i = 0; i < kRaysPerIteration; ++i) {
      const Ray& r = scene.rays[(first + i) % kRays];
      hits += Ostra::CollisionToolkit.TraceLine(r.from, r.to, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr,
                                                nullptr, &info) == 0;
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < kRaysPerIteration; ++i) {
      float t;
      scanHits += ScanNearest(scene.triangles, scene.rays[(first + i) % kRays], t);
    }
    const auto t2 = Clock::now();
    for (int i = 0; i < kRaysPerIteration; ++i)
      if (!TreeNearest(scene.rays[(first + i) % kRays], treeT[i])) treeT[i] = -1.0f;
    const auto t3 = Clock::now();
    for (int i = 0; i < kRaysPerIteration; ++i)
      if (!EmbreeNearest(scene.embree, scene.rays[(first + i) % kRays], embreeT[i]))
        embreeT[i] = -1.0f;
    const auto t4 = Clock::now();
    for (int i = 0; i < kRaysPerIteration; ++i)
      if ((treeT[i] < 0) != (embreeT[i] < 0) || std::fabs(treeT[i] - embreeT[i]) > 1e-5f)
        ++mismatches;
    next = (first + kRaysPerIteration) % kRays;
    traced += kRaysPerIteration;
    traceSeconds += Seconds(t0, t1);
    scanSeconds += Seconds(t1, t2);
    treeSeconds += Seconds(t2, t3);
    embreeSeconds += Seconds(t3, t4);
    state.SetIterationTime(Seconds(t0, t1));
  }
  // The scan covers 1/100 of the triangles: its time per ray is scaled up.
  const double scale = static_cast<double>(kTriangles) / kSubset;
  const double rays = static_cast<double>(traced);
  state.counters["rays_per_s"] = traceSeconds > 0 ? rays / traceSeconds : 0;
  state.counters["trace_vs_goal"] = traceSeconds > 0 ? rays / traceSeconds / 1e6 : 0;
  state.counters["world_rays_per_s"] = treeSeconds > 0 ? rays / treeSeconds : 0;
  state.counters["embree_rays_per_s"] = embreeSeconds > 0 ? rays / embreeSeconds : 0;
  state.counters["world_vs_embree"] = embreeSeconds > 0 ? treeSeconds / embreeSeconds : 0;
  state.counters["hit_mismatches"] = static_cast<double>(mismatches);
  state.counters["ref_rays_per_s"] = scanSeconds > 0 ? rays / (scanSeconds * scale) : 0;
  state.counters["ratio"] = scanSeconds > 0 ? traceSeconds / (scanSeconds * scale) : 0;
  state.counters["hit_fraction"] = rays > 0 ? static_cast<double>(hits) / rays : 0;
  benchmark::DoNotOptimize(scanHits);
  state.SetItemsProcessed(traced);
}
BENCHMARK(BM_TraceLineAgainstScan)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
