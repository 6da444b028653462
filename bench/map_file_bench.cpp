// Saving and loading a whole map file (SaveMapFile / LoadMapFile) of a
// 513 x 513 heightmap and 5000 map actors of the world's own classes
// (paths, spawn, stopping and waiting points, triggers, virtual objects,
// force fields and volumes), beside fwrite and fread of the same bytes.
// "save_ratio" is the save's time over fwrite's, "load_ratio" the load's
// over fread's (the goal: a load within 5 times the raw read); "bytes" is the
// file's size, "save_ms" and "load_ms" the mean of one save and one load,
// and "failures" counts saves or loads that failed (0 expected).
#include "baselib/files/BLFileSystem.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EForceField.h"
#include "world/mapactors/EForceVolume.h"
#include "world/mapactors/EMapFile.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/mapactors/EStoppingPoint.h"
#include "world/mapactors/ETrigger.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/mapactors/EVolumeActorCreators.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/mapactors/MapActorCreators.h"
#include "world/scene/EScene.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchProgramFolder.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

// A scene is filled once with a heightmap and actors and saved once to learn the file's bytes,
// which then serve as the payload of the raw reference. Each timed iteration saves the scene,
// writes the raw bytes, loads the scene and reads the raw bytes back, with one clock reading
// between neighbouring steps. The load goes into the same scene that was saved, so later saves
// write what the load before them left there. Failures are counted instead of ending the run, and
// the global scene and conditions are released at the end.
constexpr int kSide = 513;
constexpr int kActors = 5000;

void Square(EPolygon& polygon, float x, float y, float size) {
  // The corners go round the square in order, counter-clockwise with x to the right and y up.
  // Swapping two of them would make the outline cross itself.
  polygon.AddPoint(x, y, 0.0f);
  polygon.AddPoint(x + size, y, 0.0f);
  polygon.AddPoint(x + size, y + size, 0.0f);
  polygon.AddPoint(x, y + size, 0.0f);
}

// The i-th actor: the eight classes in turn, spread over the map.
EActor* MakeActor(int i, EPath*& lastPath) {
  // Both factors are odd, so each coordinate takes all 256 steps before repeating, from -15000 to
  // 15600. Actor 1 gets x = 37 * 120 - 15000 = -10560 and y = -8640. Actor 256 lands where actor 0
  // is, and has the same class, as 256 is a multiple of 8.
  const float x = static_cast<float>((i * 37) % 256) * 120.0f - 15000.0f;
  const float y = static_cast<float>((i * 53) % 256) * 120.0f - 15000.0f;
  const std::string name = "actor" + std::to_string(i);
  EPolygon polygon;
  Square(polygon, x, y, 100.0f);
  EActor* actor = nullptr;
  switch (i % 8) {
    case 0: {
      auto* path = new EPath();
      path->SetPolygon(polygon);
      path->UpdateWidths();
      // Kept in the caller's variable so that the next call can link to it.
      lastPath = path;
      actor = path;
      break;
    }
    case 1: {
      auto* spawn = new ESpawnPoint();
      spawn->SetPosition(OstVector_cl(x, y, 0.0f));
      // Case 0 comes just before case 1 in each run of eight, so with i counting up from 0
      // lastPath is already set here. Starting at another index could pass null.
      spawn->SetStandardPath(lastPath);
      actor = spawn;
      break;
    }
    case 2: {
      auto* stop = new EStoppingPoint();
      stop->SetPosition(OstVector_cl(x, y, 0.0f));
      stop->RebuildArea();
      stop->SetKind(SPK_CAR_HALT);
      actor = stop;
      break;
    }
    case 3:
      actor = new EWaitingPoint(OstVector_cl(x, y, 0.0f), 80.0f);
      break;
    case 4: {
      auto* trigger = new ETrigger();
      trigger->SetPolygon(polygon);
      actor = trigger;
      break;
    }
    case 5: {
      auto* virt = new EVirtualObject();
      virt->SetPolygon(polygon);
      actor = virt;
      break;
    }
    case 6:
      actor = new EForceField(OstVector_cl(x, y, 0.0f), 200.0f, 5.0f);
      break;
    default: {
      auto* volume = new EForceVolume();
      volume->SetPolygon(polygon);
      actor = volume;
      break;
    }
  }
  actor->SetName(name.c_str());
  return actor;
}

std::unique_ptr<EScene> MakeScene() {
  auto scene = std::make_unique<EScene>();
  std::vector<uint16_t> samples(static_cast<size_t>(kSide) * kSide);
  for (size_t i = 0; i < samples.size(); ++i) {
    // The values stay within 20000 to 23999 and so fit 16 bits. Sample 0 is 20000, sample 1 is
    // 23919 and sample 2 is 23838, so the ground is uneven but the same on each run.
    samples[i] = static_cast<uint16_t>(20000 + (i * 7919) % 4000);
  }
  scene->SetHeightmap(kSide, kSide, samples.data(), samples.size());
  return scene;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened gives the same empty result as an empty file.
  if (f == nullptr) return bytes;
  uint8_t buffer[1 << 16];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

void BM_MapFileSaveAndLoad(benchmark::State& state) {
  BenchProgramFolder folder("tarvex_map_file");
  RegisterMapActorCreators();
  RegisterVolumeActorCreators();
  auto scene = MakeScene();
  EScene::SetInstance(scene.get());
  EPath* lastPath = nullptr;
  for (int i = 0; i < kActors; ++i) scene->AddActor(MakeActor(i, lastPath), false);
  EMissionConditions& conditions = *EMissionConditions::GetMissionConditions();

  // The map functions get the path with the "local:" prefix, while ReadAll opens the same file by
  // its plain path.
  const std::string own = "local:" + folder.Root() + "/own.txm";
  const std::string raw = folder.Root() + "/raw.txm";
  if (!SaveMapFile(own.c_str(), *scene, conditions)) {
    state.SkipWithError("the map does not save");
    return;
  }
  const std::vector<uint8_t> bytes = ReadAll(folder.Root() + "/own.txm");
  // Sized before the loop, so the timed read does not pay for an allocation.
  std::vector<uint8_t> readBack(bytes.size());

  double saveTime = 0;
  double writeTime = 0;
  double loadTime = 0;
  double readTime = 0;
  int failures = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    if (!SaveMapFile(own.c_str(), *scene, conditions)) ++failures;
    const Clock::time_point t1 = Clock::now();
    std::FILE* out = std::fopen(raw.c_str(), "wb");
    if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
      ++failures;
    }
    // Closing comes before t2, so the flush of buffered bytes counts as write time. The test is
    // needed because a failed fopen also reaches this line.
    if (out != nullptr) std::fclose(out);
    const Clock::time_point t2 = Clock::now();
    if (!LoadMapFile(own.c_str(), *scene, conditions)) ++failures;
    const Clock::time_point t3 = Clock::now();
    std::FILE* in = std::fopen(raw.c_str(), "rb");
    if (in == nullptr || std::fread(readBack.data(), 1, readBack.size(), in) != readBack.size()) {
      ++failures;
    }
    if (in != nullptr) std::fclose(in);
    // The bytes read are not used otherwise; this keeps the compiler from treating the buffer as
    // unneeded.
    benchmark::DoNotOptimize(readBack.data());
    const Clock::time_point t4 = Clock::now();
    saveTime += Seconds(t0, t1);
    writeTime += Seconds(t1, t2);
    loadTime += Seconds(t2, t3);
    readTime += Seconds(t3, t4);
    // Only the save and the load make up the reported time; the raw write and read between and
    // after them are left out.
    state.SetIterationTime(Seconds(t0, t1) + Seconds(t2, t3));
  }
  // Checks that the loads replaced the actors and did not add to them or lose some.
  if (scene->GetAllActors().GetCount() != kActors) ++failures;
  state.counters["save_ratio"] = writeTime > 0 ? saveTime / writeTime : 0;
  state.counters["load_ratio"] = readTime > 0 ? loadTime / readTime : 0;
  const double runs = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
  // These are means per iteration: 0.25 s of saving over 5 iterations gives 50 ms.
  state.counters["save_ms"] = saveTime * 1000.0 / runs;
  state.counters["load_ms"] = loadTime * 1000.0 / runs;
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["failures"] = failures;
  scene->Clear();
  // The scene is destroyed when the function returns, so the global pointer is cleared first and
  // does not outlive it.
  EScene::SetInstance(nullptr);
  EMissionConditions::DestroyInstance();
}
BENCHMARK(BM_MapFileSaveAndLoad)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
