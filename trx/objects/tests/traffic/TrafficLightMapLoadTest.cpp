// Traffic lights bound by the scene's map loading: a map with a light and
// its stop area, saved and loaded into a fresh scene, in a running game and
// in the editor.
#include "objects/core/EObject.h"

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib_test/RecordingConsole.h"
#include "objects_test/FakeObjectGameServices.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneNeighbours.h"
#include "world/scene/ESceneRegistries.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Saves a small map from one scene to a temporary directory, loads it into a second scene and
// checks what the load did to the traffic light in it. SetUp installs the file device, console,
// actor creators and game fake that SaveAndLoad needs; TearDown empties the scenes and puts the
// creators and the console back. SaveAndLoad switches the current scene from source to loaded on
// the way, and Loaded then finds objects there by name. The tests differ in the running flag of
// this fake, which registers itself on construction; the game fake reports a running game in both.
class Neighbours : public ESceneNeighbours {
 public:
  Neighbours() { Set(this); }
  ~Neighbours() override { Set(nullptr); }
  bool IsGameRunning() const override { return running; }
  bool running = true;
};

class TrafficLightMapLoadTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the six X's in place, so it needs a writable string and
    // not a literal.
    std::string pattern = testing::TempDir() + "tarvex_traffic_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    BLResetFileSettings();
    // The setting gets a trailing slash, while root keeps none; SaveAndLoad adds its own before
    // the file name.
    BLGetFileSettings().execDir = (root + "/").c_str();
    local = std::make_unique<FSDeviceLocal>();
    previousConsole = BLGetConsole();
    BLSetConsole(&console);
    // Registering returns the creator that was in place. This runs before RegisterObjectCreators,
    // so the value kept for TearDown is the one from before the fixture.
    previousObject = EScene::RegisterActorCreator(ACTOR_OBJECT, nullptr);
    previousArea = EScene::RegisterActorCreator(ACTOR_VIRTUAL,
                                                []() -> EActor* { return new EVirtualObject(); });
    EObject::RegisterObjectCreators();
    game.Install();
    game.gameRunning = true;
  }
  void TearDown() override {
    // The scenes are emptied first, while the prototype manager, the console and the file system
    // their actors were made with still exist.
    for (auto* scene : {&loaded, &source}) scene->Clear();
    EScene::SetInstance(nullptr);
    EPrototypeManager::DestroyInstance();
    EScene::RegisterActorCreator(ACTOR_OBJECT, previousObject);
    EScene::RegisterActorCreator(ACTOR_VIRTUAL, previousArea);
    BLSetConsole(previousConsole);
    local.reset();
    BLFileSystem::DestroyInstance();
    // With an error code remove_all does not throw, so a directory that cannot be removed does not
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  // ASSERT_TRUE needs a function that returns void, so this cannot stand inside SaveAndLoad, which
  // returns bool.
  static void GiveHeightmap(EScene& scene) {
    const uint16_t samples[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_TRUE(scene.SetHeightmap(3, 3, samples, 9));
  }
  // A map with the light "TRAFFIC_3_1_20", its stop area "traffic_3_1" and
  // a plain object, saved and loaded into the second scene.
  bool SaveAndLoad() {
    GiveHeightmap(source);
    EScene::SetInstance(&source);
    auto* area = new EVirtualObject();
    area->SetName("traffic_3_1");
    // Three corners are enough: these tests check which area is bound, not what stands in it.
    EPolygon square;
    square.SetRecordUndo(false);
    square.AddPoint(0.0f, 0.0f, 0.0f);
    square.AddPoint(1000.0f, 0.0f, 0.0f);
    square.AddPoint(1000.0f, 1000.0f, 0.0f);
    area->SetPolygon(square);
    source.AddActor(area, false);
    // The light's name is in capitals and the area's in lower case, so the binding after the load
    // has to match them regardless of case.
    for (const char* name : {"TRAFFIC_3_1_20", "bench"}) {
      auto* object = new EObject(&lamp);
      object->SetName(name);
      source.AddActor(object, false);
    }
    const std::string url = "local:" + root + "/traffic.map";
    BLFile* out = BLFileSystem::GetInstance()->Open(url.c_str(), BLFM_WRITE);
    if (out == nullptr) return false;
    // The result is kept so that the file is closed on failure too, before the early return.
    const bool saved = source.SaveMap(out);
    BLFileSystem::GetInstance()->Close(out);
    if (!saved) return false;

    // The reader finds the objects' prototype through the manager.
    EPrototypeManager::GetInstance()->GetFolder(0, "Objects")[BLString(lamp.file)] =
        new EPrototype(0, "Objects", "traffic light", "mod:Prototypes/Objects/tl.txp");
    GiveHeightmap(loaded);
    // Source still holds a light and an area of the same names, so the scene being loaded has to
    // be the current one before the read.
    EScene::SetInstance(&loaded);
    BLFile* in = BLFileSystem::GetInstance()->Open(url.c_str(), BLFM_READ);
    if (in == nullptr) return false;
    const bool read = loaded.LoadMap(in);
    BLFileSystem::GetInstance()->Close(in);
    return read;
  }
  // Compares with case, so the name must be spelled as it was saved. Returns null when no object
  // has it.
  EGenericObject* Loaded(const char* name) {
    const EScene::ActorMap& objects = loaded.GetGameObjects();
    for (auto* node = objects.GetFirst(); node != nullptr; node = objects.GetNext(node)) {
      auto* object = static_cast<EGenericObject*>(node->GetValue());
      if (std::strcmp(object->GetName().GetText(), name) == 0) return object;
    }
    return nullptr;
  }

  std::string root;
  std::unique_ptr<FSDeviceLocal> local;
  test_support::RecordingConsole console;
  BLConsole* previousConsole = nullptr;
  EActorCreator previousObject;
  EActorCreator previousArea;
  Neighbours neighbours;
  objects_test::FakeObjectGameServices game;
  // Members are destroyed in reverse order, so the prototype outlives both scenes declared after
  // it.
  EPrototype lamp{0, "Objects", "traffic light", "mod:Prototypes/Objects/tl.txp"};
  EScene source;
  EScene loaded;
};

TEST_F(TrafficLightMapLoadTest, LoadingAMapInAGameBindsTheLightWithItsStopAreaAndGroup) {
  ASSERT_TRUE(SaveAndLoad()) << (console.lines.empty() ? "" : console.lines.back());
  EGenericObject* light = Loaded("TRAFFIC_3_1_20");
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->GetTrafficLightPhase(), 0);  // index 1 starts green
  EXPECT_EQ(light->GetTrafficLightIndex(), 1);
  EXPECT_FLOAT_EQ(light->GetTrafficLightBaseTime(), 20.0f);
  ASSERT_NE(light->GetTrafficLightArea(), nullptr);
  EXPECT_STREQ(light->GetTrafficLightArea()->GetName().GetText(), "traffic_3_1");
  const auto* area = static_cast<const EVirtualObject*>(light->GetTrafficLightArea());
  EXPECT_STREQ(area->GetTerrain().name.GetText(), "Road");
  // The area is the loaded scene's, not the saved one's.
  EXPECT_EQ(loaded.GetActor(area->GetID()), light->GetTrafficLightArea());
  ETrafficLightGroup* group = loaded.FindTrafficLightGroup(3);
  ASSERT_NE(group, nullptr);
  // Asserted before the lookup below, because at() throws for a missing index.
  ASSERT_EQ(group->lights.count(1), 1u);
  EXPECT_EQ(group->lights.at(1), static_cast<ESceneObject*>(light));

  // Any other object is left alone.
  EGenericObject* bench = Loaded("bench");
  ASSERT_NE(bench, nullptr);
  EXPECT_EQ(bench->GetTrafficLightArea(), nullptr);
}

TEST_F(TrafficLightMapLoadTest, LoadingAMapOutsideAGameBindsNothing) {
  // The scene sees no game; the objects would bind if asked.
  neighbours.running = false;
  ASSERT_TRUE(SaveAndLoad()) << (console.lines.empty() ? "" : console.lines.back());
  EGenericObject* light = Loaded("TRAFFIC_3_1_20");
  // The load itself still succeeds and the light is there; it just has no area and no group.
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->GetTrafficLightArea(), nullptr);
  EXPECT_EQ(loaded.FindTrafficLightGroup(3), nullptr);
}

}  // namespace
