// Entities: creating 5000 entities of 20 models, and stepping their
// animation once per frame, beside the reference of as many plain 4x4 matrix
// multiplications. Creation is reported per entity (items/s), the steps per
// frame (the iteration time).
//
// BM_AnimationFrame times one frame of clocks and poses for 5000 walking
// persons (7 nodes each) and, in the same iteration, 35,000 plain 4x4
// products (one per node): "ratio" is the frame's time over the products'.
// Its label and BM_MixedPoses' carry a pose checksum (every bit of every
// node matrix over a fixed run of frames), which must not change when the
// pose evaluation is made faster.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/entity/OstBone.h"
#include "ostra71/math/OstMath.h"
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

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kNodesPerPerson = 7;
constexpr int kChecksumFrames = 120;
constexpr float kFrameSec = 1.0f / 60.0f;

// FNV-1a over the bits of every pose matrix of every entity.
void HashPoses(const std::vector<OstBaseEntity_cl*>& entities, uint64_t& hash) {
  for (OstBaseEntity_cl* e : entities)
    for (const OstMatrix4x4_cl& m : e->GetPoseNodeMatrices()) {
      unsigned char bytes[sizeof(m.m)];
      std::memcpy(bytes, m.m, sizeof(bytes));
      for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
    }
}

std::string ChecksumLabel(uint64_t hash) {
  char text[40];
  std::snprintf(text, sizeof(text), "pose checksum %016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The entities' animation components, muscle before skeletal as the base
// step advances them.
std::vector<OstAnimation_cl*> Components(const std::vector<OstBaseEntity_cl*>& entities) {
  std::vector<OstAnimation_cl*> out;
  for (OstBaseEntity_cl* e : entities)
    for (int kind : {OST_ANIM_MUSCLE, OST_ANIM_SKELETAL})
      if (OstAnimation_cl* a = e->GetAnimComponent(kind)) out.push_back(a);
  return out;
}

// One frame: the clocks the base step advances, then every pose.
void AdvanceAndPose(const std::vector<OstBaseEntity_cl*>& entities,
                    const std::vector<OstAnimation_cl*>& components) {
  for (OstAnimation_cl* a : components) a->Advance(kFrameSec);
  for (OstBaseEntity_cl* e : entities) e->ForceUpdateAnimation();
}

int WalkId(OstBaseEntity_cl* e) {
  OstModelInterface_cl* m = e->GetModel();
  if (m->GetAvailableSequenceID() == 1) m->GetSequence(2, "walk", 1);
  return 1;
}

// 35,000 different matrices, so the products are not all alike.
std::vector<OstMatrix4x4_cl> ReferenceMatrices(int count) {
  std::vector<OstMatrix4x4_cl> out(count);
  for (int i = 0; i < count; ++i) {
    OstMatrix3x3_cl r;
    Ostra::Math.EulerToMatrix(static_cast<float>(i % 360), static_cast<float>(i % 17), 0.0f, r);
    out[i] = OstMatrix4x4_cl(r, OstVector_cl(static_cast<float>(i), 1, 2));
  }
  return out;
}

// 5000 persons walking in a loop, each started at its own phase, as a crowd
// that did not start together is.
void BM_AnimationFrame(benchmark::State& state) {
  World world;
  std::vector<OstBaseEntity_cl*> entities = world.CreateAll();
  for (size_t i = 0; i < entities.size(); ++i) {
    OstAnimation_cl* a = entities[i]->CreateAnimComponent(OST_ANIM_SKELETAL);
    a->Start(WalkId(entities[i]), OST_ANIM_LOOP, 1.0f);
    a->SetCurrentTime(static_cast<float>(i % 97) / 97.0f);
  }
  const std::vector<OstAnimation_cl*> components = Components(entities);
  uint64_t hash = 1469598103934665603ull;
  for (int f = 0; f < kChecksumFrames; ++f) {
    AdvanceAndPose(entities, components);
    HashPoses(entities, hash);
  }
  const int numProducts = kNumEntities * kNodesPerPerson;
  const std::vector<OstMatrix4x4_cl> a = ReferenceMatrices(numProducts);
  std::vector<OstMatrix4x4_cl> out(numProducts);
  OstMatrix3x3_cl r;
  Ostra::Math.EulerToMatrix(12.0f, 3.0f, 4.0f, r);
  const OstMatrix4x4_cl b(r, OstVector_cl(1, 2, 3));
  double frameSeconds = 0, productSeconds = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    AdvanceAndPose(entities, components);
    const Clock::time_point t1 = Clock::now();
    for (int i = 0; i < numProducts; ++i) out[i] = a[i] * b;
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    const Clock::time_point t2 = Clock::now();
    frameSeconds += Seconds(t0, t1);
    productSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["ratio"] = productSeconds > 0 ? frameSeconds / productSeconds : 0;
  state.counters["frame_us"] = frames > 0 ? frameSeconds * 1e6 / frames : 0;
  state.counters["products_us"] = frames > 0 ? productSeconds * 1e6 / frames : 0;
  state.SetLabel(ChecksumLabel(hash));
}
BENCHMARK(BM_AnimationFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Every kind of pose in one crowd: each sequence of the person, every play
// mode, halted clocks, the morph sequence beside the skeleton, local and
// world joint matrices, bind poses, and clocks set back now and then.
void BM_MixedPoses(benchmark::State& state) {
  World world;
  std::vector<OstBaseEntity_cl*> entities = world.CreateAll();
  const char* const sequences[] = {"walk", "idle", "default"};
  const int modes[] = {OST_ANIM_LOOP, OST_ANIM_BACKANDFORTH, OST_ANIM_ONCE};
  for (size_t i = 0; i < entities.size(); ++i) {
    OstBaseEntity_cl* e = entities[i];
    OstModelInterface_cl* m = e->GetModel();
    if (m->GetAvailableSequenceID() == 1) {
      for (int s = 0; s < 3; ++s) m->GetSequence(2, sequences[s], 1 + s);
      m->GetSequence(1, "blink", 4);
    }
    e->SetPosition(OstVector_cl(static_cast<float>(i), static_cast<float>(i % 13), 0));
    e->SetOrientation(static_cast<float>(i % 360), 0.0f, 0.0f);
    const int kind = static_cast<int>(i % 11);
    if (kind == 10) continue;  // the bind pose
    OstAnimation_cl* a = e->CreateAnimComponent(OST_ANIM_SKELETAL);
    a->Start(1 + static_cast<int>(i % 3), modes[(i / 3) % 3],
             0.5f + static_cast<float>(i % 5) * 0.25f);
    a->SetCurrentTime(static_cast<float>(i % 89) / 89.0f);
    if (kind == 7) e->CreateAnimComponent(OST_ANIM_MUSCLE)->Start(4, OST_ANIM_LOOP, 1.0f);
    if (kind == 8 || kind == 9) {
      OstBone_cl bone(e, kind == 8 ? "spine" : "hand_l");
      bone.SetCustomMatrixUsage(kind == 8 ? OST_BONE_CUSTOM_LOCAL : OST_BONE_CUSTOM_WORLD);
      OstMatrix3x3_cl r;
      Ostra::Math.EulerToMatrix(static_cast<float>(i % 90), 10.0f, 0.0f, r);
      bone.SetJointMatrix(OstMatrix4x4_cl(r, OstVector_cl(1, 2, 3)));
    }
    if (kind == 6) a->Halt();
  }
  const std::vector<OstAnimation_cl*> components = Components(entities);
  uint64_t hash = 1469598103934665603ull;
  for (int f = 0; f < kChecksumFrames; ++f) {
    if (f % 40 == 39)
      for (size_t i = 0; i < entities.size(); i += 7)
        if (OstAnimation_cl* a = entities[i]->GetAnimComponent(OST_ANIM_SKELETAL))
          a->SetCurrentTime(a->GetCurrentTime() * 0.25f);
    AdvanceAndPose(entities, components);
    HashPoses(entities, hash);
  }
  for (auto _ : state) AdvanceAndPose(entities, components);
  state.SetItemsProcessed(state.iterations() * kNumEntities);
  state.SetLabel(ChecksumLabel(hash));
}
BENCHMARK(BM_MixedPoses)->Unit(benchmark::kMicrosecond);

}  // namespace
