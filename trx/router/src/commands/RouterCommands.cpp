// The route finder's maintenance and debugging commands: rfOptBox,
// rfOptAvoid, rfStep, export_objs, update_streets and the street search
// test rss; and the test unit the commands share with the benchmarks.
#include "router/commands/RouterCommands.h"

#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLArgList.h"
#include "commands/TestUnit.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/ERouteRequests.h"
#include "router/service/ERouteFinder.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"

#include <cstdlib>

namespace {
namespace router_commands_detail {

// The street search test runs at the height the benchmarks use.
constexpr float kTestHeight = -780.0f;

bool OptimizeBoxesCommand(const BLString&) {
  TRX::Router()->OptimizeBoxes();
  return true;
}

bool ComputeClearancesCommand(const BLString&) {
  TRX::Router()->ComputeClearances();
  return true;
}

bool StepCommand(const BLString&) {
  TRX::Router()->Step();
  return true;
}

bool ExportObstaclesCommand(const BLString&) {
  // A failed export has logged why; the command itself has done its part.
  TRX::Router()->ExportObstacles();
  return true;
}

bool UpdateStreetsCommand(const BLString&) {
  TRX::Router()->UpdateStreets();
  return true;
}

// rss [x y tx ty]: a street route for the test unit from (x, y) to
// (tx, ty); with any other number of arguments both are the origin. The
// unit stays in the scene with its request, so that the debug view shows
// the result.
bool StreetSearchCommand(const BLString& text) {
  OstVector_cl start(0.0f, 0.0f, kTestHeight);
  OstVector_cl goal(0.0f, 0.0f, kTestHeight);
  const BLArgList args(text);
  if (args.GetCount() == 4) {
    // Text that is no number reads as 0, as the runtime's atof reads it.
    start.x = static_cast<float>(std::atof(args.GetArg(0).GetText()));
    start.y = static_cast<float>(std::atof(args.GetArg(1).GetText()));
    goal.x = static_cast<float>(std::atof(args.GetArg(2).GetText()));
    goal.y = static_cast<float>(std::atof(args.GetArg(3).GetText()));
  }
  EPrototype* prototype = router_commands::FindTestUnitPrototype();
  if (prototype == nullptr) {
    BLGetConsole()->PrintLog("?no prototype found");
    return false;
  }
  EGenericObject* unit = router_commands::CreateTestUnit(prototype);
  if (unit == nullptr) return false;
  unit->SetPosition(start);

  const EPointTarget target(goal);
  ERouteStart from;
  from.position = unit->GetObjectPosition();
  from.rotation = unit->GetObjectRotation();
  from.speed = 0.0f;
  ERouteFinder* finder = TRX::Router();
  finder->FindStreetPath(unit, from, &target, 0);
  // The street search finishes within one Compute.
  finder->Update();
  return true;
}

}  // namespace router_commands_detail
}  // namespace

EPrototype* router_commands::FindTestUnitPrototype() {
  return EPrototypeManager::GetInstance()->FindPrototype(kTestUnitPrototype);
}

EGenericObject* router_commands::CreateTestUnit(EPrototype* prototype) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return nullptr;
  ESceneObject* made = scene->CreateObject(prototype);
  if (made == nullptr) return nullptr;
  auto* unit = dynamic_cast<EGenericObject*>(made);
  if (unit == nullptr) scene->RemoveActor(made);
  return unit;
}

void RouterCommands::Register() {
  using namespace router_commands_detail;
  // Made at the first call, which the program makes where it wires the
  // router; the objects stay registered until the program ends.
  static BLCommand commands[] = {
      {"rfOptBox", OptimizeBoxesCommand},
      {"rfOptAvoid", ComputeClearancesCommand},
      {"rfStep", StepCommand},
      {"export_objs", ExportObstaclesCommand},
      {"update_streets", UpdateStreetsCommand},
      {"rss", StreetSearchCommand},
  };
  (void)commands;
  router_commands::RegisterBenchCommands();
}
