// One update of the map screen (CTrxMap::Update) with five travelling
// vehicles on one spot of the road, so that every update the five labels
// search their places around the same point, against the budget of 0.5 ms
// per update. "own_us" is the time per update, "budget_ratio" that time over
// 500 microseconds (the goal is below 1).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchClock.h"
#include "BenchProgramFolder.h"
#include "Gui/controls/UIGeneralButton.h"
#include "Gui/element/UIStyleSheet.h"
#include "Gui/screens/CTrxMap.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/xml/XmlFileAccess.h"
#include "ostra71/game/Ostra.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr double kBudgetSeconds = 0.0005;

// The numbers of labels and icons come from CTrxMap's own constants, so the layout follows when
// they change; the ids count from 0, as in vh_point0.
std::string MapLayout() {
  std::string xml = "<dialog version='1' id='map' x='604' y='250' width='420' height='300'>";
  xml += "<Box id='map_closebutton' width='20' height='300'/>";
  for (int d = 0; d < CTrxMap::kLabels; ++d) {
    const std::string n = std::to_string(d);
    xml += "<Box id='vh_point" + n + "' width='6' height='6'/>";
    xml += "<Box id='vh_Box" + n + "' width='84' height='40'/>";
    xml += "<Box id='vh_conection" + n + "' width='10' height='2'/>";
  }
  for (int i = 0; i < CTrxMap::kIcons; ++i)
    xml += "<Box id='point" + std::to_string(i) + "' width='12' height='12'/>";
  xml += "<Box id='map_basis' x='40' y='250' width='16' height='16'/>";
  xml += "<Box id='map_mission' x='300' y='60' width='16' height='16'/>";
  xml += "<Box id='map_box' x='20' width='400' height='300'/></dialog>";
  return xml;
}

struct MapBenchSetup {
  MapBenchSetup() : folder("tarvex_ui_map_bench") {
    BLLogFile::SetPathSource(nullptr);
    Ostra::Init(nullptr);
    // The file access and both sets of element types are in place before LoadLayout reads the
    // boxes below.
    XmlSetFileAccess(&XmlFileSystemAccess());
    UIRegisterBaseElementTypes();
    UIRegisterControlTypes();
    std::filesystem::create_directories(folder.Root() + "/base/UI/Game/Map");
    // The stream is a temporary that closes at the end of this statement, so the whole layout is
    // on disk before LoadLayout opens it.
    std::ofstream(folder.Root() + "/base/UI/Game/Map/Map.xml") << MapLayout();
    if (!map.LoadLayout()) {
      std::fprintf(stderr, "ui_map_labels_bench: the map's layout does not load\n");
      std::exit(1);
    }
    map.SetBasisPos(60, 260);
    map.SetMissionPos(360, 60);
    map.Update();
    // Only the third argument differs, running from 1 to kLabels, so the vehicles are distinct but
    // compete for the same place.
    for (int i = 0; i < CTrxMap::kLabels; ++i) map.AddVehicleIcon(0, VT_POLICE_STW, i + 1, 1.0e6f);
    map.Update();
    int labels = 0;
    // A negative slot counts as no label. Fewer than kLabels would make the timed update cheaper
    // than the case meant, so the run ends instead.
    for (int i = 0; i < CTrxMap::kLabels; ++i) labels += map.GetLabelSlot(i) >= 0 ? 1 : 0;
    if (labels != CTrxMap::kLabels) {
      std::fprintf(stderr, "ui_map_labels_bench: %d labels instead of %d\n", labels,
                   CTrxMap::kLabels);
      std::exit(1);
    }
  }

  // Declared before the map, so the folder is built first and destroyed last.
  BenchProgramFolder folder;
  CTrxMap map;
};

void BM_MapLabels(benchmark::State& state) {
  // The library may call this function several times to settle the iteration count; the static
  // keeps one map, with its labels, across those calls.
  static MapBenchSetup setup;
  double own = 0;
  long updates = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    setup.map.Update();
    const Clock::time_point t1 = Clock::now();
    own += Seconds(t0, t1);
    ++updates;
    state.SetIterationTime(Seconds(t0, t1));
  }
  // Keeps the divisions below defined when no iteration ran.
  const double n = updates > 0 ? static_cast<double>(updates) : 1.0;
  state.counters["own_us"] = own * 1e6 / n;
  // An average of 0.00025 s gives own_us 250 and budget_ratio 0.5.
  state.counters["budget_ratio"] = own / n / kBudgetSeconds;
}
BENCHMARK(BM_MapLabels)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
