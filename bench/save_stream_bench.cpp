// The save game of a scene of 5000 actors (triggers, force fields, stopping
// points and waiting points with names and shapes) written with SaveGame and
// read back with LoadGame, beside fwrite and fread of the same bytes to and
// from a file in the same folder. "ratio" is own time over reference time
// (the goal: at most 5 for both); "bytes" is the save game's size and
// "failures" counts saves or loads that did not succeed (0 expected).
#include "ostra71/math/OstVector.h"
#include "world/actors/EActor.h"
#include "world/mapactors/EVolumeActorCreators.h"
#include "world/mapactors/MapActorCreators.h"
#include "world/scene/ESaveGame.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneStream.h"
#include "world/scene/ESceneUpdateServices.h"
#include "world/view/ECamera.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchProgramFolder.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kActors = 5000;

// The scene's camera is the game camera; no lens, no engine world.
class BenchEngine : public ESceneEngineServices {
 public:
  void ApplyRendererSettings() override {}
  bool LoadWorld(const char*) override { return true; }
  void AddProfilingGroup(const char*) override {}
  void AddProfilingElement(int, const char*) override {}
  VCamera* CreateSceneCamera(const char* name) override { return new ECamera(name); }
};

// The section lines go nowhere; the rest keeps the defaults.
class QuietStream : public ESceneStreamServices {
 public:
  void Log(const char*) override {}
};

// A fixed clock and screenshot.
class BenchSaveGames : public ESaveGameServices {
 public:
  ESaveGameTime GetLocalTime() override { return ESaveGameTime{2001, 2, 3, 4, 5, 6, 0}; }
  bool GetMenuScreenshot(uint8_t* pixels) override {
    for (int i = 0; i < kSaveGamePixelBytes; ++i) pixels[i] = static_cast<uint8_t>(i);
    return true;
  }
};

void Populate(EScene& scene) {
  const ActorType kinds[] = {ACTOR_TRIGGER, ACTOR_FORCEFIELD, ACTOR_STOPPINGPOINT,
                             ACTOR_WAITINGPOINT};
  for (int i = 0; i < kActors; ++i) {
    EActor* actor = scene.CreateActor(kinds[i % 4], -1);
    if (actor == nullptr) continue;
    actor->SetName(("actor " + std::to_string(i)).c_str());
    const float x = static_cast<float>(i % 100) * 300.0f - 15000.0f;
    const float y = static_cast<float>(i / 100) * 300.0f - 15000.0f;
    actor->AddPointToBounds(x, y, 0.0f);
    actor->AddPointToBounds(x + 100.0f, y + 100.0f, 50.0f);
    scene.AddActor(actor, false);
  }
}

std::vector<char> ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_SaveAndLoad5000Actors(benchmark::State& state) {
  BenchProgramFolder folder("tarvex_save_stream");
  static BenchEngine engine;
  ESceneEngineServices::Set(&engine);
  QuietStream stream;
  ESceneStreamServices::Set(&stream);
  BenchSaveGames saveGames;
  ESaveGameServices::Set(&saveGames);
  RegisterMapActorCreators();
  RegisterVolumeActorCreators();
  RegisterGameControllerStart([] { return true; });
  auto scene = std::make_unique<EScene>();
  EScene::SetInstance(scene.get());
  Populate(*scene);

  const std::string save = "local:" + folder.Root() + "/bench.txs";
  const std::string copy = folder.Root() + "/copy.bin";
  double saveTime = 0;
  double loadTime = 0;
  double writeTime = 0;
  double readTime = 0;
  int failures = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    if (!SaveGame(save.c_str(), u"bench")) ++failures;
    const Clock::time_point t1 = Clock::now();
    const std::vector<char> data = ReadHost(folder.Root() + "/bench.txs");
    bytes = data.size();

    const Clock::time_point t2 = Clock::now();
    FILE* out = std::fopen(copy.c_str(), "wb");
    if (out != nullptr) {
      std::fwrite(data.data(), 1, data.size(), out);
      std::fclose(out);
    }
    const Clock::time_point t3 = Clock::now();

    const Clock::time_point t4 = Clock::now();
    if (!LoadGame(save.c_str())) ++failures;
    const Clock::time_point t5 = Clock::now();

    std::vector<char> back(data.size());
    const Clock::time_point t6 = Clock::now();
    FILE* in = std::fopen(copy.c_str(), "rb");
    if (in != nullptr) {
      benchmark::DoNotOptimize(std::fread(back.data(), 1, back.size(), in));
      std::fclose(in);
    }
    const Clock::time_point t7 = Clock::now();
    if (back != data) ++failures;

    saveTime += Seconds(t0, t1);
    writeTime += Seconds(t2, t3);
    loadTime += Seconds(t4, t5);
    readTime += Seconds(t6, t7);
    state.SetIterationTime(Seconds(t0, t1) + Seconds(t4, t5));
  }
  state.counters["save_ratio"] = writeTime > 0 ? saveTime / writeTime : 0;
  state.counters["load_ratio"] = readTime > 0 ? loadTime / readTime : 0;
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["actors"] = static_cast<double>(scene->GetAllActors().GetCount());
  state.counters["failures"] = failures;

  EScene::SetInstance(nullptr);
  scene.reset();
  RegisterGameControllerStart(nullptr);
  ESaveGameServices::Set(nullptr);
  ESceneStreamServices::Set(nullptr);
  ESceneEngineServices::Set(nullptr);
}
BENCHMARK(BM_SaveAndLoad5000Actors)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
