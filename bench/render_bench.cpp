// Scene renders: culling and OnRender over 20000 mesh objects (each with a
// visibility box, sharing 16 small buffers, a tenth without a box) and 5000
// box entities scattered around the camera, headless. The reference, in the
// same iteration, is a bare loop over the same boxes that does the six
// plane tests and copies each visible object's vertices: the least any
// render must do. "ratio" is the engine's time per render over the
// reference's; "objects_in_view" and "entities_in_view" what one render drew.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "BenchClock.h"

namespace {

constexpr int kObjects = 20000;
constexpr int kEntities = 5000;
constexpr int kBuffers = 16;
constexpr float kHalf = 12000.0f;

using bench_clock::Clock;
using bench_clock::Seconds;

uint64_t g_nowNs = 0;
uint64_t FakeClock() {
  return g_nowNs;
}

struct Box {
  float lo[3], hi[3];
};

class Scene {
 public:
  static Scene& Get() {
    static Scene scene;
    return scene;
  }

  std::vector<std::unique_ptr<OstMeshBuffer_cl>> buffers;
  std::vector<std::unique_ptr<OstMeshBufferObject_cl>> objects;
  std::vector<Box> boxes;  // the objects' and entities' world boxes, for the reference
  std::vector<const OstMeshBuffer_cl*> owners;

 private:
  Scene() {
    const std::filesystem::path build =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    std::ifstream in(build / "test-models" / "box.o3o", std::ios::binary);
    files_->files["box.o3o"] = std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                                          std::istreambuf_iterator<char>());
    Ostra::Timer.SetClock(&FakeClock);
    Ostra::Init(nullptr);
    OstMBVertexDescriptor_t d;
    d.stride = 24, d.posOffset = 0, d.texCoordOffset = 12, d.colorOffset = 20;
    for (int i = 0; i < kBuffers; ++i) {
      buffers.push_back(std::make_unique<OstMeshBuffer_cl>(d, 6, OST_MB_PRIMTYPE_TRILIST));
      buffers.back()->SetPrimitiveCount(2);
    }
    std::mt19937 rng(20261215);
    std::uniform_real_distribution<float> xy(-kHalf, kHalf), z(-700.0f, 800.0f);
    for (int i = 0; i < kObjects; ++i) {
      OstMeshBuffer_cl* b = buffers[static_cast<size_t>(i % kBuffers)].get();
      const OstVector_cl at(xy(rng), xy(rng), z(rng));
      objects.push_back(std::make_unique<OstMeshBufferObject_cl>(b, at));
      objects.back()->SetOrder(i % 2 ? 0x8000 : 8, -(i % 100));
      if (i % 10 == 0) continue;
      objects.back()->SetVisibilityBoundingBox(OstVector_cl(-50, -50, -50),
                                               OstVector_cl(50, 50, 50));
      boxes.push_back({{at.x - 50, at.y - 50, at.z - 50}, {at.x + 50, at.y + 50, at.z + 50}});
      owners.push_back(b);
    }
    for (int i = 0; i < kEntities; ++i) {
      const OstVector_cl at(xy(rng), xy(rng), z(rng));
      if (!Ostra::Game.CreateEntity("OstBaseEntity_cl", at, nullptr, "box.o3o")) std::abort();
      boxes.push_back({{at.x - 60, at.y - 60, at.z}, {at.x + 60, at.y + 60, at.z + 40}});
      owners.push_back(nullptr);
    }
  }

  image_test::ScopedMemoryManager files_;
};

// The camera at the origin looking along +x, 90 degrees wide at 4:3.
int ReferenceCull(const Scene& scene, std::vector<uint8_t>& sink) {
  const float planes[6][4] = {{1, 0, 0, -0.5f}, {-1, 0, 0, 32000}, {1, -1, 0, 0},
                              {1, 1, 0, 0},     {0.75f, 0, -1, 0}, {0.75f, 0, 1, 0}};
  int seen = 0;
  sink.clear();
  for (size_t i = 0; i < scene.boxes.size(); ++i) {
    const Box& b = scene.boxes[i];
    bool in = true;
    for (const auto& p : planes) {
      const float x = p[0] >= 0 ? b.hi[0] : b.lo[0], y = p[1] >= 0 ? b.hi[1] : b.lo[1],
                  zz = p[2] >= 0 ? b.hi[2] : b.lo[2];
      if (p[0] * x + p[1] * y + p[2] * zz + p[3] < 0) {
        in = false;
        break;
      }
    }
    if (!in) continue;
    ++seen;
    if (const OstMeshBuffer_cl* o = scene.owners[i])
      sink.insert(sink.end(), o->GetVertexMemory(), o->GetVertexMemory() + 6 * 24);
  }
  return seen;
}

void BM_RenderSceneAgainstBareCull(benchmark::State& state) {
  Scene& scene = Scene::Get();
  double engineSeconds = 0, refSeconds = 0;
  std::vector<uint8_t> sink;
  int refSeen = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Ostra::RenderScene();
    const auto t1 = Clock::now();
    refSeen = ReferenceCull(scene, sink);
    const auto t2 = Clock::now();
    Ostra::Video.UpdateScreen();
    engineSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  int objectsInView = 0, entitiesInView = 0;
  for (const auto& o : scene.objects) objectsInView += o->WasVisibleLastFrame();
  for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i)
    if (OstBaseEntity_cl* e = Ostra::Game.GetEntity(i)) entitiesInView += e->WasVisibleLastFrame();
  state.counters["ratio"] = refSeconds > 0 ? engineSeconds / refSeconds : 0;
  state.counters["ref_us"] =
      state.iterations() ? refSeconds * 1e6 / static_cast<double>(state.iterations()) : 0;
  state.counters["objects_in_view"] = objectsInView;
  state.counters["entities_in_view"] = entitiesInView;
  state.counters["ref_in_view"] = refSeen;
  benchmark::DoNotOptimize(sink.data());
}
BENCHMARK(BM_RenderSceneAgainstBareCull)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
