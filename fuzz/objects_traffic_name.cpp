// Arbitrary bytes as the map name of an object that a running game binds as
// a traffic light, in a scene with a few stop areas; the light then runs its
// cycle and its group is switched to blinking and back. Nothing may read
// past the name, overflow a number or leave a group behind a light that
// went.
#include "QuietConsole.h"
#include "baselib/core/BLLogFile.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/traffic/ETrafficLightName.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// A running game whose every step runs every timer out.
class RunningGame : public EObjectGameServices {
 public:
  bool IsGameRunning() const override { return true; }
  float GetStepSeconds() const override { return 1000.0f; }
};

struct Fixture {
  Fixture() {
    BLSetConsole(&console);
    EScene::SetInstance(&scene);
    EObjectGameServices::Set(&game);
    for (int kind = LIGHT_TRAFFIC_GREEN; kind <= LIGHT_TRAFFIC_RED; ++kind) {
      prototype.AddLight(nullptr)->lightType = kind;
    }
    for (const char* name : {"traffic_3_1", "traffic_3_2", "traffic_0_0", "TRAFFIC_1_1"}) {
      auto* area = new EVirtualObject();
      area->SetName(name);
      EPolygon square;
      square.SetRecordUndo(false);
      square.AddPoint(0.0f, 0.0f, 0.0f);
      square.AddPoint(500.0f, 0.0f, 0.0f);
      square.AddPoint(500.0f, 500.0f, 0.0f);
      area->SetPolygon(square);
      scene.AddActor(area, false);
    }
  }

  fuzz_files::QuietConsole console;
  RunningGame game;
  EPrototype prototype{0, "Objects", "traffic light", "mod:Prototypes/Objects/tl.txp"};
  EScene scene;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fixture = new Fixture();
  // A map name is a C string: it ends at the first zero byte.
  const std::string name(reinterpret_cast<const char*>(data), size);
  const char* text = name.c_str();

  ETrafficLightName parsed;
  if (ParseTrafficLightName(text, parsed)) {
    TrafficLightAreaName(parsed.group, parsed.index);
  }
  {
    EGenericObject first(ACTOR_OBJECT, &fixture->prototype);
    EGenericObject second(ACTOR_OBJECT, &fixture->prototype);
    first.SetName(text);
    first.BindTrafficLight();
    second.SetName("traffic_3_2_1");
    second.BindTrafficLight();
    for (int step = 0; step < 4; ++step) first.UpdateTrafficLight();
    first.EnableTrafficLightGroup(true);
    first.UpdateTrafficLight();
    first.EnableTrafficLightGroup(false);
    second.UpdateTrafficLight();
  }
  // The scene forgets the groups of the lights that went, which lets them go.
  fixture->scene.ClearRegistries();
  return 0;
}
