// The demo map's game frame, as the program runs it (the update chain with
// the timers, the Game's tick, the script callbacks, the scene's frame),
// headless on the test's clocks, 50 ms of game time a frame; the demo world
// of the headless mission test (trx/app/tests/demo/DemoGame.h) over the
// build tree's data.
//   shipped: the demo mission as it starts (the house burning, two persons
//     inside), the fire engine, the ambulance and the doctor's car ordered
//     from the squad catalogue; once they have arrived (the warming up)
//     they drive to the house, at frame 100 the crews get out, at 140 the
//     firefighters start to put the fire out.
//   scaled (the argument k, 0 for shipped): the same, and on the map
//     besides 40 k cars driving, 300 k persons walking along the streets
//     and 40 k burning trees.
// Each run plays 400 frames (20 s of game) after the warming up. The
// players' orders are given between two frames and not timed.
// Counters: "frame_ms" the mean wall time of a frame, "p95_ms" and "max_ms"
// its 95th percentile and maximum, "budget" the mean over the 50 ms a frame
// may take at the game's 20 steps per second, "objects" the scene's game
// objects, "busy" and "burning" those that had actions and those that
// burned half-way through the frames.
#include "DemoGame.h"

#include "Game/squad/ESquadArrivals.h"
#include "Game/squad/ESquadVehicleCatalogue.h"
#include "actions/base/ActionTypes.h"
#include "baselib/text/BLString.h"
#include "objects/core/EGenericObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using demo_test::DemoFolder;
using demo_test::DemoWorld;

constexpr int kMostWarmFrames = 1000;
constexpr const char* kEngine = "mod:Prototypes/Vehicles/Demo/demo_engine.txp";
constexpr const char* kAmbulance = "mod:Prototypes/Vehicles/Demo/demo_ambulance.txp";
constexpr const char* kDoctorCar = "mod:Prototypes/Vehicles/Demo/demo_doctorcar.txp";
constexpr const char* kFirefighter = "mod:Prototypes/Persons/Demo/demo_firefighter.txp";
constexpr const char* kCrews[] = {kFirefighter, "mod:Prototypes/Persons/Demo/demo_paramedic.txp",
                                  "mod:Prototypes/Persons/Demo/demo_doctor.txp"};
constexpr int kFrames = 400;
constexpr double kBudgetMs = 50.0;

// The scene's game objects of a prototype.
std::vector<EGenericObject*> ObjectsOf(const char* prototype) {
  std::vector<EGenericObject*> objects;
  EScene* scene = EScene::GetInstance();
  for (auto* node = scene->GetGameObjects().GetFirst(); node != nullptr;
       node = scene->GetGameObjects().GetNext(node)) {
    auto* object = static_cast<EGenericObject*>(node->GetValue());
    const EPrototype* p = object->GetPrototype();
    if (p != nullptr && BLStrICmp(p->file.GetText(), prototype) == 0) objects.push_back(object);
  }
  return objects;
}

// The players' order for the unit, through the script host as the test
// gives it: "u" is the unit's handle, "t" the target's actor.
void OnUnit(const char* type, int id, const std::string& body, int target = -1) {
  DemoWorld::Get().Eval("[]() { Actor a = Game::GetActor(" + std::to_string(id) +
                        "); Actor t = Game::GetActor(" + std::to_string(target) + "); " + type +
                        " u(&a); " + body + " return 1; }()");
}

// The orders of the shipped play at the frame.
void GiveOrders(int frame) {
  if (frame == 0) {
    const struct {
      const char* prototype;
      float x, y;
    } kParking[] = {{kEngine, 3300.0f, 3500.0f},
                    {kAmbulance, 3250.0f, 3200.0f},
                    {kDoctorCar, 2700.0f, 3250.0f}};
    for (const auto& p : kParking) {
      for (EGenericObject* vehicle : ObjectsOf(p.prototype))
        vehicle->PushActionMove(ACTION_NEWLIST, p.x, p.y, 0.0f);
    }
  } else if (frame == 100) {
    for (const char* crew : kCrews) {
      for (EGenericObject* person : ObjectsOf(crew)) {
        OnUnit("Person", person->GetID(),
               "Actor car = Game::GetActor(u.GetEnteredCarID()); "
               "u.PushActionLeaveCar(ACTION_NEWLIST, &car);");
      }
    }
  } else if (frame == 140) {
    const double house =
        DemoWorld::Get().Eval("Game::GetGameObjects(\"demo_house\").GetObject(0)->GetID()");
    for (EGenericObject* firefighter : ObjectsOf(kFirefighter)) {
      OnUnit("GameObject", firefighter->GetID(), "Game::ExecuteCommand(\"Extinguish\", &u, &t);",
             static_cast<int>(house));
    }
  }
}

void Order(const char* prototype) {
  const ESquadVehicle* vehicle = ESquadVehicleCatalogue::GetInstance()->FindVehicle(prototype);
  if (vehicle == nullptr) return;
  ESquadOrder order;
  order.prototype = vehicle->prototype;
  order.seats = vehicle->seats;
  order.transportPlaces = vehicle->transportPlaces;
  order.speed = static_cast<float>(vehicle->speed);
  order.price = vehicle->price;
  for (const ESquadCrew& crew : vehicle->crews) order.crew.push_back(crew.prototype);
  DemoWorld::Get().GetGame()->GetSquadArrivals().Order(order);
}

// The scene's extra load, made by a script (seeded positions along the
// two streets: the east-west one at y 3050..3350, the north-south one at
// x 3050..3350).
std::string ScaledLoad(int scale) {
  std::string load = R"(
[]() {
  int seed = 12345;
  for (int i = 0; i < 300 * SCALE; ++i) {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    const float along = 400.0f + (seed % 5400);
    const float across = 3080.0f + (seed / 5400) % 240;
    Person p = Game::CreatePerson("mod:Prototypes/Persons/Demo/demo_civilian.txp", "walker");
    if (i % 2 == 0) {
      p.SetPosition(along, across, 0.0f);
      p.PushActionMove(ACTION_NEWLIST, 6200.0f - along, across, 0.0f);
    } else {
      p.SetPosition(across, along, 0.0f);
      p.PushActionMove(ACTION_NEWLIST, across, 6200.0f - along, 0.0f);
    }
  }
  for (int i = 0; i < 40 * SCALE; ++i) {
    Vehicle v = Game::CreateVehicle("mod:Prototypes/Vehicles/Demo/demo_civilcar.txp", "driver");
    const float x = 400.0f + 140.0f * (i % 40);
    const float y = (i % 2 == 0 ? 3120.0f : 3280.0f) + 20.0f * (i / 40);
    v.SetPosition(x, y, 0.0f);
    v.PushActionMove(ACTION_NEWLIST, 6200.0f - x, y, 0.0f);
  }
  for (int i = 0; i < 40 * SCALE; ++i) {
    GameObject t = Game::CreateObject("mod:Prototypes/Objects/Demo/tree.txp", "burning_tree");
    t.SetPosition(600.0f + 250.0f * (i % 20), 4200.0f + 300.0f * (i / 20), 0.0f);
    t.Burn();
  }
  return 1;
}()
)";
  const std::string word = "SCALE";
  for (size_t at = load.find(word); at != std::string::npos; at = load.find(word))
    load.replace(at, word.size(), std::to_string(scale));
  return load;
}

void CountBusyAndBurning(int* busy, int* burning) {
  *busy = *burning = 0;
  EScene* scene = EScene::GetInstance();
  for (auto* node = scene->GetGameObjects().GetFirst(); node != nullptr;
       node = scene->GetGameObjects().GetNext(node)) {
    const auto* object = static_cast<const EGenericObject*>(node->GetValue());
    if (object->HasAnyAction()) ++*busy;
    if (object->IsBurning()) ++*burning;
  }
}

// The demo world, started by the first run and stopped by main once every
// benchmark ran, while the program's statics (the screen quads its vehicles
// release, say) still exist.
DemoFolder* g_folder = nullptr;
bool g_started = false;

void DemoTick(benchmark::State& state, int scale) {
  if (g_folder == nullptr) {
    g_folder = new DemoFolder(false);
    g_started = DemoWorld::Get().Start(g_folder->Root());
  }
  const bool started = g_started;
  DemoWorld& world = DemoWorld::Get();
  if (!started) {
    state.SkipWithError("the demo world did not start");
    return;
  }
  std::vector<double> ms;
  int busy = 0;
  int burning = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (world.GetGame()->IsPaused()) world.GetGame()->Resume();
    world.Run("mission 1");
    Order(kEngine);
    Order(kAmbulance);
    Order(kDoctorCar);
    if (scale > 0 && world.Eval(ScaledLoad(scale)) != 1.0) {
      state.SkipWithError("the scaled load was not made");
      return;
    }
    for (int f = 0; f < kMostWarmFrames && ObjectsOf(kCrews[2]).empty(); f += 10) world.Frames(10);
    world.Console().lines.clear();
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      GiveOrders(f);
      if (f == kFrames / 2) CountBusyAndBurning(&busy, &burning);
      const auto t0 = std::chrono::steady_clock::now();
      world.Frames(1);
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double m : ms) sum += m;
  const double mean = ms.empty() ? 0 : sum / static_cast<double>(ms.size());
  state.counters["frame_ms"] = mean;
  state.counters["p95_ms"] = ms.empty() ? 0 : ms[ms.size() * 95 / 100];
  state.counters["max_ms"] = ms.empty() ? 0 : ms.back();
  state.counters["budget"] = mean / kBudgetMs;
  EScene* scene = EScene::GetInstance();
  state.counters["objects"] = scene != nullptr ? scene->GetGameObjects().GetCount() : 0;
  state.counters["busy"] = busy;
  state.counters["burning"] = burning;
}

// The argument is the scale of the extra load (0: the map as shipped).
void BM_DemoTick(benchmark::State& state) {
  DemoTick(state, static_cast<int>(state.range(0)));
}

BENCHMARK(BM_DemoTick)->Arg(0)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_folder != nullptr) {
    DemoWorld::Get().Stop();
    delete g_folder;
  }
  return 0;
}
