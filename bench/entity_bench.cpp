// Entities: creating 5000 entities of 20 models, and stepping their
// animation once per frame, beside the reference of as many plain 4x4 matrix
// multiplications. Creation is reported per entity (items/s), the steps per
// frame (the iteration time).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ostra71/game/Ostra.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/model/OstModel.h"
#include "ostbase71_test/ImageTestStreams.h"

namespace {

constexpr int kNumEntities = 5000;
constexpr int kNumModels = 20;

uint64_t g_nowNs = 0;
uint64_t FakeClock() {
  return g_nowNs;
}

// The engine over a memory manager that holds the person model under 20
// names, so 20 resources load.
class World {
 public:
  World() {
    // tools/make_models writes the models into <build>/test-models; the
    // benchmark sits in <build>/bench.
    const std::filesystem::path build =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    std::ifstream in(build / "test-models" / "person.o3o", std::ios::binary);
    const std::vector<unsigned char> person((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
    for (int m = 0; m < kNumModels; ++m) files_->files[Name(m)] = person;
    Ostra::Timer.SetClock(&FakeClock);
    Ostra::Init(nullptr);
  }
  ~World() {
    Ostra::DeInit();
    Ostra::Timer.SetClock(nullptr);
  }
  static std::string Name(int m) { return "mod:Models/person" + std::to_string(m) + ".o3o"; }

  std::vector<OstBaseEntity_cl*> CreateAll() {
    std::vector<OstBaseEntity_cl*> entities;
    for (int i = 0; i < kNumEntities; ++i)
      entities.push_back(Ostra::Game.CreateEntity("OstBaseEntity_cl",
                                                  OstVector_cl(static_cast<float>(i), 0, 0),
                                                  nullptr, Name(i % kNumModels).c_str()));
    return entities;
  }

 private:
  image_test::ScopedMemoryManager files_;
};

void BM_CreateEntities(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    std::vector<OstBaseEntity_cl*> entities = world.CreateAll();
    benchmark::DoNotOptimize(entities.data());
    state.PauseTiming();
    for (OstBaseEntity_cl* e : entities) Ostra::Game.RemoveEntity(e);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kNumEntities);
}
BENCHMARK(BM_CreateEntities)->Unit(benchmark::kMillisecond);

// One frame: the base step advances every looped "walk"; with pose, each
// entity's bones are evaluated too, as bone and box queries do.
void StepFrames(benchmark::State& state, bool pose) {
  World world;
  std::vector<OstBaseEntity_cl*> entities = world.CreateAll();
  for (OstBaseEntity_cl* e : entities) {
    OstModelInterface_cl* m = e->GetModel();
    if (m->GetAvailableSequenceID() == 1) m->GetSequence(2, "walk", 1);
    e->CreateAnimComponent(OST_ANIM_SKELETAL)->Start(1, OST_ANIM_LOOP, 1.0f);
  }
  for (auto _ : state) {
    g_nowNs += 16'666'667;
    Ostra::Timer.Update();
    Ostra::RenderScene();
    if (pose)
      for (OstBaseEntity_cl* e : entities) e->ForceUpdateAnimation();
  }
  state.SetItemsProcessed(state.iterations() * kNumEntities);
}
void BM_StepAnimationClocks(benchmark::State& state) {
  StepFrames(state, false);
}
void BM_StepAnimationAndPoses(benchmark::State& state) {
  StepFrames(state, true);
}
BENCHMARK(BM_StepAnimationClocks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepAnimationAndPoses)->Unit(benchmark::kMicrosecond);

// The reference: as many 4x4 multiplications as there are entities.
void BM_MatrixMultiplications(benchmark::State& state) {
  std::vector<OstMatrix4x4_cl> a(kNumEntities), out(kNumEntities);
  OstMatrix3x3_cl r;
  Ostra::Math.EulerToMatrix(12.0f, 3.0f, 4.0f, r);
  const OstMatrix4x4_cl b(r, OstVector_cl(1, 2, 3));
  for (auto _ : state) {
    for (int i = 0; i < kNumEntities; ++i) out[i] = a[i] * b;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kNumEntities);
}
BENCHMARK(BM_MatrixMultiplications)->Unit(benchmark::kMicrosecond);

}  // namespace
