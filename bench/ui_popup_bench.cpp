// The popup command menu's build (CTrxPopUpMenu::BuildCommandList), as the
// Game runs it every tick for the cursor: 50 selected units with 30 commands
// each out of a registry of 60 (8 commands shared by all, 22 of each unit's
// own from the other 52), the counting table refilled from the registry,
// the trace on the headless engine, and the shared commands checked against
// every unit (CheckTarget and the mission's check, both accepting). Beside
// the reference: a plain count over the same command lists (the commands
// every unit has) without checks and trace. "ratio" is the build's time
// over the reference's, "own_us" and "ref_us" the times per build.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchClock.h"
#include "Gui/screens/CTrxPopUpMenu.h"
#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScript.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFileHost.h"
#include "objects/core/EGenericObject.h"
#include "ostra71/game/Ostra.h"
#include "world/scene/EScene.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kUnits = 50, kCommandsPerUnit = 30, kShared = 8, kRegistry = 60;

void Quiet(const char*) {}

class AnyTarget : public ECommandScript {
 public:
  explicit AnyTarget(const char* name) : ECommandScript(name) {}
  bool CheckTarget(EGenericObject*, EActor*, int) override { return true; }
};

const char* RegistryName(const ECommandScript* command) {
  return command->GetName().GetText();
}
ECommandScript* RegistryFind(const char* name) {
  return GetCommandRegistry()->FindCommand(name);
}

struct PopupBenchSetup {
  PopupBenchSetup() {
    BLLogFile::SetPathSource(nullptr);
    BLSetFilePrint(Quiet);
    Ostra::Init(nullptr);
    EGenericObject::SetCommandNameSource(&RegistryName);
    EGenericObject::SetCommandLookup(&RegistryFind);
    EScene::SetInstance(&scene);
    for (int i = 0; i < kRegistry; ++i)
      commands.push_back(std::make_unique<AnyTarget>(("Command" + std::to_string(i)).c_str()));
    // Each unit: the shared ones at varying places among 22 of its own.
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int u = 0; u < kUnits; ++u) {
      auto* unit = new EGenericObject(ACTOR_VEHICLE, nullptr);
      scene.AddActor(unit, false);
      unit->SetCommandable(true);
      std::vector<int> own;
      while (static_cast<int>(own.size()) < kCommandsPerUnit - kShared) {
        const int c = kShared + static_cast<int>(next() % (kRegistry - kShared));
        bool taken = false;
        for (int o : own) taken = taken || o == c;
        if (!taken) own.push_back(c);
      }
      std::vector<int> list = own;
      for (int s = 0; s < kShared; ++s)
        list.insert(list.begin() + static_cast<long>(next() % (list.size() + 1)), s);
      for (int c : list) unit->AssignCommand(commands[static_cast<size_t>(c)]->GetName(), true);
      scene.Select(unit);
    }
    menu = std::make_unique<CTrxPopUpMenu>();
    if (menu->BuildCommandList(512, 384).size() != static_cast<size_t>(kShared) ||
        ReferenceCount() != kShared) {
      std::fprintf(stderr, "ui_popup_bench: the build does not offer the %d shared commands\n",
                   kShared);
      std::exit(1);
    }
  }

  // The commands every selected unit lists.
  int ReferenceCount() {
    counts.clear();
    int units = 0;
    for (EActor* actor : scene.GetSelection()) {
      auto* unit = static_cast<EGenericObject*>(actor);
      ++units;
      for (auto* node = unit->GetCommandList().GetHead(); node != nullptr; node = node->GetNext())
        ++counts[node->GetValue().command];
    }
    int all = 0;
    for (const auto& entry : counts) all += entry.second == units ? 1 : 0;
    return all;
  }

  EScene scene;
  std::vector<std::unique_ptr<AnyTarget>> commands;
  std::unique_ptr<CTrxPopUpMenu> menu;
  std::unordered_map<const ECommandScript*, int> counts;
};

void BM_PopupBuild(benchmark::State& state) {
  static PopupBenchSetup* setup = new PopupBenchSetup();
  double own = 0, ref = 0;
  long builds = 0;
  size_t offered = 0;
  int referenced = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    offered += setup->menu->BuildCommandList(512, 384).size();
    const Clock::time_point t1 = Clock::now();
    referenced += setup->ReferenceCount();
    const Clock::time_point t2 = Clock::now();
    own += Seconds(t0, t1);
    ref += Seconds(t1, t2);
    ++builds;
    state.SetIterationTime(Seconds(t0, t1));
  }
  benchmark::DoNotOptimize(offered);
  benchmark::DoNotOptimize(referenced);
  const double n = builds > 0 ? static_cast<double>(builds) : 1.0;
  state.counters["ratio"] = ref > 0 ? own / ref : 0;
  state.counters["own_us"] = own * 1e6 / n;
  state.counters["ref_us"] = ref * 1e6 / n;
}
BENCHMARK(BM_PopupBuild)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
