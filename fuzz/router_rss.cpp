// Runs the console command rss with arbitrary bytes as its argument text
// (up to the first zero byte, as a console line ends there), over a small
// street map of three streets each way, 1000 apart. The test unit is a
// plain game object of the vehicle type, made by a stand-in of the
// vehicles' creator from an in-memory prototype under the test unit's
// name. Whatever the numbers (none, too many, no numbers, huge, infinite or
// not a number), the command must succeed with exactly one new unit whose
// street search has finished in the one route finder update it runs, and
// the same text must give the same answer again.
#include "QuietConsole.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "objects/core/EGenericObject.h"
#include "router/commands/RouterCommands.h"
#include "router/local/LocalSearchRegistration.h"
#include "router/service/ERouteFinder.h"
#include "router/street/StreetSearchRegistration.h"
#include "world/actors/EStreet.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* kTestUnit = "mod:Prototypes/Vehicles/Ambulance/rtw_body.txp";
constexpr float kStreetHeight = -780.0f;

class FuzzVehicle final : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
};

EScene* g_scene = nullptr;
const BLCommand* g_rss = nullptr;

// What one run of the command left: its result, the number of units it
// made, and the unit's search state and path length (-1 without a
// request).
struct Outcome {
  bool ok = false;
  int units = 0;
  int state = -1;
  int waypoints = -1;
  int curves = -1;

  bool operator==(const Outcome& other) const {
    return ok == other.ok && units == other.units && state == other.state &&
           waypoints == other.waypoints && curves == other.curves;
  }
};

std::vector<EActor*> Units() {
  std::vector<EActor*> units;
  const EScene::ActorMap* map = g_scene->GetActorMap(ACTOR_VEHICLE);
  for (auto* node = map->GetFirst(); node != nullptr; node = map->GetNext(node)) {
    units.push_back(node->GetValue());
  }
  return units;
}

Outcome RunOnce(const BLString& text) {
  Outcome outcome;
  outcome.ok = g_rss->Invoke(text);
  const std::vector<EActor*> units = Units();
  outcome.units = static_cast<int>(units.size());
  ERouteFinder* finder = TRX::Router();
  for (EActor* unit : units) {
    if (const ERouterSearch* search = finder->GetSearch(unit)) {
      outcome.state = search->GetState();
      ERouterPath path;
      if (finder->GetPathState(unit, path) != outcome.state) std::abort();
      outcome.waypoints = path.GetCount();
      outcome.curves = path.GetCurveCount();
    }
    // Removing the unit also drops its request.
    g_scene->RemoveActor(unit);
  }
  if (finder->GetNumRequests() != 0 || !Units().empty()) std::abort();
  return outcome;
}

void AddStreet(float x0, float y0, float x1, float y1) {
  auto* street = new EStreet();
  street->GetPolygon().SetRecordUndo(false);
  street->GetPolygon().AddPoint(x0, y0, kStreetHeight);
  street->GetPolygon().AddPoint(x1, y1, kStreetHeight);
  street->UpdateWidths();
  g_scene->AddActor(street, false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  BLSetConsole(new fuzz_files::QuietConsole());
  RouterLocalSearch::Register();
  RouterStreetSearch::Register();
  RouterCommands::Register();
  g_rss = BLCommandRegistry::GetInstance()->FindActive("rss");
  if (g_rss == nullptr) std::abort();
  // The route finder first, so that it hears of the streets.
  TRX::Router();
  g_scene = new EScene();
  EScene::SetInstance(g_scene);
  EScene::RegisterObjectCreator(3, [](EPrototype* prototype) -> ESceneObject* {
    return new FuzzVehicle(ACTOR_VEHICLE, prototype);
  });
  // The manager owns the prototype from here on. Without the collision
  // flag a move does not sweep the whole scene grid for the unit, which
  // would cost more than the rest of a run.
  auto* prototype = new EPrototype(3, "Vehicles", "rtw_body", kTestUnit);
  prototype->collision = false;
  EPrototypeManager::GetInstance()->GetFolder(3, "Ambulance")[BLString(kTestUnit)] = prototype;
  for (const float at : {-1000.0f, 0.0f, 1000.0f}) {
    AddStreet(-1500.0f, at, 1500.0f, at);
    AddStreet(at, -1500.0f, at, 1500.0f);
  }
  TRX::Router()->UpdateStreets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const BLString text(bytes.c_str());
  const Outcome first = RunOnce(text);
  if (!first.ok || first.units != 1) std::abort();
  // The street search finishes within the command's one update.
  if (first.state == ROUTE_COMPUTING) std::abort();
  if (!(RunOnce(text) == first)) std::abort();
  return 0;
}
