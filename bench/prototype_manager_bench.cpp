// The prototype manager's two hot paths, each beside a plain reference in
// the same run:
// - FindPrototype over 5,000 registered paths (50 folders of 100 files in
//   the plain objects, as many again as vehicles), every path looked up
//   once in a shuffled order, beside a std::unordered_map lookup of the
//   same lower-cased keys;
// - Rescan of a generated tree of 2,000 prototype files, beside a plain
//   std::filesystem walk of that tree.
// "ratio" is own time over reference time; "ref_ns" and "own_ns" the times
// per lookup or per file.
#include "world/prototypes/EPrototypeManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchClock.h"
#include "BenchProgramFolder.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void BM_FindPrototype(benchmark::State& state) {
  EPrototypeManager::DestroyInstance();
  EPrototypeManager& manager = *EPrototypeManager::GetInstance();
  std::vector<std::string> paths;
  for (int category : {0, 3}) {
    const char* name = category == 0 ? "Objects" : "Vehicles";
    for (int folder = 0; folder < 25; ++folder) {
      for (int file = 0; file < 100; ++file) {
        const std::string folderName = "Folder" + std::to_string(folder);
        const std::string path = std::string("mod:Prototypes/") + name + "/" + folderName +
                                 "/Proto_" + std::to_string(file) + ".txp";
        manager.AddEntry(category, folderName.c_str(), path.c_str());
        paths.push_back(path);
      }
    }
  }
  std::unordered_map<std::string, int> reference;
  for (size_t i = 0; i < paths.size(); ++i) reference.emplace(Lower(paths[i]), static_cast<int>(i));
  std::vector<std::string> queries = paths;
  std::shuffle(queries.begin(), queries.end(), std::mt19937(7));
  // Looked up in upper case, as callers may write them.
  for (std::string& q : queries) {
    for (char& c : q) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // Every entry is "loaded" once so that the lookups take the found path;
  // a registered prototype loads with its file missing as an empty one.
  BLSetFilePrint([](const char*) {});
  for (const std::string& q : queries) manager.FindPrototype(q.c_str());

  double ownSeconds = 0, refSeconds = 0;
  int64_t sink = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    for (const std::string& q : queries) sink += manager.FindPrototype(q.c_str()) != nullptr;
    const Clock::time_point t1 = Clock::now();
    for (const std::string& q : queries) sink += reference.count(Lower(q));
    const Clock::time_point t2 = Clock::now();
    benchmark::DoNotOptimize(sink);
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  if (sink != static_cast<int64_t>(2 * queries.size() * state.iterations())) {
    state.SkipWithError("a lookup missed");
  }
  const double n = static_cast<double>(state.iterations()) * static_cast<double>(queries.size());
  state.counters["ratio"] = refSeconds > 0 ? ownSeconds / refSeconds : 0;
  state.counters["ref_ns"] = n > 0 ? refSeconds * 1e9 / n : 0;
  state.counters["own_ns"] = n > 0 ? ownSeconds * 1e9 / n : 0;
  EPrototypeManager::DestroyInstance();
}
BENCHMARK(BM_FindPrototype)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Rescan(benchmark::State& state) {
  BenchProgramFolder folder("tarvex_prototype_bench");
  BLGetFileSettings().mod = "benchmod";
  const std::string prototypes = folder.Root() + "/mods/benchmod/Prototypes";
  // 2,000 files: 1,000 objects in 20 folders, 1,000 vehicles and parts.
  int files = 0;
  for (const char* category : {"Objects", "Vehicles"}) {
    for (int f = 0; f < 20; ++f) {
      const std::string dir = prototypes + "/" + category + "/Folder" + std::to_string(f);
      std::filesystem::create_directories(dir);
      for (int i = 0; i < 50; ++i) {
        const char* part = (i % 5 == 1) ? "_door" : (i % 5 == 2) ? "_wheel" : "";
        std::ofstream(dir + "/proto_" + std::to_string(i) + part + ".txp") << "<Prototype/>";
        ++files;
      }
    }
  }
  BLFSDeviceMod mod;
  EPrototypeManager::DestroyInstance();
  EPrototypeManager& manager = *EPrototypeManager::GetInstance();

  double ownSeconds = 0, refSeconds = 0;
  int64_t sink = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    manager.Rescan();
    const Clock::time_point t1 = Clock::now();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(prototypes)) {
      if (entry.is_regular_file() && entry.path().extension() == ".txp") ++sink;
    }
    const Clock::time_point t2 = Clock::now();
    benchmark::DoNotOptimize(sink);
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  if (manager.GetPrototypeCount(0, "Folder0") != 50) state.SkipWithError("the rescan missed files");
  const double n = static_cast<double>(state.iterations()) * files;
  state.counters["ratio"] = refSeconds > 0 ? ownSeconds / refSeconds : 0;
  state.counters["ref_ns"] = n > 0 ? refSeconds * 1e9 / n : 0;
  state.counters["own_ns"] = n > 0 ? ownSeconds * 1e9 / n : 0;
  EPrototypeManager::DestroyInstance();
}
BENCHMARK(BM_Rescan)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
