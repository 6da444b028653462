// One marker refresh of the radar (CTrxRadar's update, due every 0.3 s of UI
// time): 2000 squad persons of the police in 300 clusters (each cluster
// within one radar unit, so 300 markers follow them) on a 2000 x 1000 map
// in the 180 x 180 map element. Beside the reference: a plain loop that
// computes the same 2000 radar points from the same positions. "ratio" is
// the refresh's time over the reference's, "own_us" and "ref_us" the times
// per refresh.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchProgramFolder.h"
#include "Gui/controls/UIGeneralButton.h"
#include "Gui/element/UIElementServices.h"
#include "Gui/element/UIStyleSheet.h"
#include "Gui/screens/CTrxRadar.h"
#include "Gui/services/UIGameServices.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/xml/XmlFileAccess.h"
#include "objects/persons/EPerson.h"
#include "ostra71/game/Ostra.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/scene/EScene.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kObjects = 2000, kClusters = 300;
constexpr float kMaxX = 2000, kMaxY = 1000;

// The UI time moves on by a refresh's interval at every question.
class SteppingServices final : public UIElementServices {
 public:
  double GetTime() override { return m_time += 0.31; }

 private:
  double m_time = 0;
};

class MissionGame final : public UIGameServices {
 public:
  bool GameHasMission() override { return true; }
};

// No floor under the screen: the refresh alone is measured.
class BenchRadar final : public CTrxRadar {
 protected:
  bool PickFloor(float, float, OstVector_cl&) override { return false; }
};

// The scene's set-up reports the missing animation set and materials; the
// log goes nowhere before the first member is built, so those lines stay out
// of the working folder.
struct QuietLog {
  QuietLog() { BLLogFile::SetPathSource(nullptr); }
};

struct RadarBenchSetup {
  RadarBenchSetup() : folder("tarvex_ui_radar_bench") {
    Ostra::Init(nullptr);
    XmlSetFileAccess(&XmlFileSystemAccess());
    UIRegisterBaseElementTypes();
    UIRegisterControlTypes();
    UIElementServices::Set(&services);
    UIGameServices::Set(&game);
    std::filesystem::create_directories(folder.Root() + "/base/UI/Game/radar");
    std::ofstream(folder.Root() + "/base/UI/Game/radar/radar.xml")
        << "<dialog version='1' id='radar' width='220' height='236'>"
           "<policePerson width='5' height='5' color='20a0ff'/>"
           "<Box id='radarbox' width='220' height='236'>"
           "<Button id='radar_openclose' width='20' height='180'/>"
           "<Box id='radar_area' x='32' y='8' width='180' height='180'>"
           "<Box id='radar_clip' width='180' height='180'/>"
           "<Button id='radar_map' width='180' height='180'/>"
           "</Box></Box></dialog>";
    if (!radar.LoadLayout() || !radar.SetWorldBounds(kMaxX, kMaxY, 0, 0)) {
      std::fprintf(stderr, "ui_radar_bench: the radar's layout does not load\n");
      std::exit(1);
    }
    radar.ShowNow();
    EScene::SetInstance(&scene);
    prototype = std::make_unique<EPersonPrototype>("Persons", "Squad", "squad.txp");
    unsigned seed = 4711;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    // Cluster centres 7 radar units apart (a grid of 25 x 12), the persons
    // within half a radar unit of theirs.
    const float cell = 2000.0f / 180.0f;
    for (int i = 0; i < kObjects; ++i) {
      const int cluster = i % kClusters;
      const float cx = (4 + static_cast<float>(cluster % 25) * 7) * cell;
      const float cy = (4 + static_cast<float>(cluster / 25) * 7) * cell;
      const float dx = (static_cast<float>(next() % 100) / 100.0f - 0.5f) * cell * 0.5f;
      const float dy = (static_cast<float>(next() % 100) / 100.0f - 0.5f) * cell * 0.5f;
      auto* person = new EPerson(prototype.get());
      scene.AddActor(person, false);
      person->SetRole(ROLE_SQUAD, false);
      person->SetBehaviour(2);
      person->SetPosition(OstVector_cl(cx + dx, cy + dy, 0));
      positions.push_back(person->GetPosition());
    }
    radar.Update();
    if (radar.GetMarkers().GetCount() != kClusters) {
      std::fprintf(stderr, "ui_radar_bench: %d markers instead of %d\n",
                   radar.GetMarkers().GetCount(), kClusters);
      std::exit(1);
    }
  }

  // The same radar points, plainly.
  float Reference() const {
    float sum = 0;
    float left, top, width, height;
    radar.GetPictureRect(left, top, width, height);
    for (const OstVector_cl& p : positions) {
      const float rx = p.x * width / kMaxX + left;
      const float ry = (1 - p.y / kMaxY) * height + top;
      sum += rx + ry;
    }
    return sum;
  }

  QuietLog quiet;
  BenchProgramFolder folder;
  SteppingServices services;
  MissionGame game;
  // The persons' prototype outlives the scene that deletes them.
  std::unique_ptr<EPersonPrototype> prototype;
  EScene scene;
  BenchRadar radar;
  std::vector<OstVector_cl> positions;
};

void BM_RadarRefresh(benchmark::State& state) {
  static RadarBenchSetup instance;
  RadarBenchSetup* setup = &instance;
  double own = 0, ref = 0;
  long refreshes = 0;
  float sum = 0;
  int markers = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    setup->radar.Update();
    const Clock::time_point t1 = Clock::now();
    sum += setup->Reference();
    const Clock::time_point t2 = Clock::now();
    markers += setup->radar.GetMarkers().GetCount();
    own += Seconds(t0, t1);
    ref += Seconds(t1, t2);
    ++refreshes;
    state.SetIterationTime(Seconds(t0, t1));
  }
  benchmark::DoNotOptimize(sum);
  benchmark::DoNotOptimize(markers);
  const double n = refreshes > 0 ? static_cast<double>(refreshes) : 1.0;
  state.counters["ratio"] = ref > 0 ? own / ref : 0;
  state.counters["own_us"] = own * 1e6 / n;
  state.counters["ref_us"] = ref * 1e6 / n;
}
BENCHMARK(BM_RadarRefresh)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
