/*
 * Drives the world through map loads, entity creation, surface queries and per-frame work on the
 * headless engine, and reads the outcome from recording fakes for the console, the application and
 * physics. Most tests begin with LoadTestMap, which loads "test" and then empties the recorded
 * lines, events, resets and meshes, so later counts belong to the test's own calls. The recorded
 * spheres and added collision objects survive that clearing, so totals for them include the first
 * load. Expected event lists and reset counts also pin down how far a failed load got before it
 * stopped.
 */
#include "gfx/world/VWorld.h"

#include "WorldFixture.h"
#include "gfx/post/PostProcessor.h"
#include "gfx/post/PostProcessorManager.h"
#include "gfx/world/CameraEntities.h"
#include "gfx/world/VMapInfo.h"
#include "gfx/world/WorldVars.h"

#include "baselib/console/BLCommand.h"

#include "ostra71/entity/OstBaseEntity.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace world_test {
namespace {

using VWorldTest = WorldTest;

// Needs no engine, hence the plain TEST. A name without a device gets "base:Maps/" in front, a
// name with one keeps its path and letter case, and an extension is cut either way: "x/b.txm"
// becomes "base:Maps/x/b".
TEST(VWorldNames, TheBaseTakesTheDeviceOrBaseMapsAndDropsTheExtension) {
  struct NameCase {
    const char* name;
    const char* base;
  };
  constexpr NameCase kCases[] = {
      {"x/b", "base:Maps/x/b"},
      {"b", "base:Maps/b"},
      {"x/b.txm", "base:Maps/x/b"},
      {"mod:/maps/a/b.txm", "mod:/maps/a/b"},
      {"mod:/Maps/empty", "mod:/Maps/empty"},
      {"base:Maps/test.o3d", "base:Maps/test"},
  };
  for (const NameCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(VWorld::MapBaseName(c.name).GetText(), c.base);
  }
}

// A ".." is weighed against the depth reached, not simply banned: "Maps/../Maps" comes back to the
// root's level and passes, while "Maps/../../" climbs one level above it and fails. A path without
// a device, with an unknown one or with a second colon further in fails too.
TEST_F(VWorldTest, NamesStayInsideTheirDeviceRoot) {
  struct RootCase {
    const char* file;
    bool inside;
  };
  constexpr RootCase kCases[] = {
      {"base:Maps/test.o3d", true},
      {"base:/Maps/test.o3d", true},
      {"base:Maps/../Maps/test.o3d", true},
      {"base:Maps/../../test.o3d", false},
      {"base:../test.o3d", false},
      {"base://etc/test.o3d", false},
      {"base:Maps/c:/test.o3d", false},
      {"local:/etc/test.o3d", false},
      {"C:/test.o3d", false},
      {"nodevice:Maps/test.o3d", false},
      {"Maps/test.o3d", false},
  };
  for (const RootCase& c : kCases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(VWorld::IsInsideDeviceRoot(c.file), c.inside);
  }
}

// A map is loaded first so that there is a state to lose. The lookup has to fail before any
// notification or physics reset, because the checks expect neither.
TEST_F(VWorldTest, AMissingWorldIsNotFoundAndChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(LoadTestMap());
  OstBaseEntity_cl* container = Ostra::Game.GetContainerEntity();
  struct MissingCase {
    const char* name;
    const char* line;
  };
  // The console reports the resolved name, not the one passed in: "x/b.txm" loses its extension,
  // gains the base folder and is looked up as "base:Maps/x/b.o3d".
  const MissingCase kCases[] = {
      {"nothere", "?VWorld::LoadMap(\"base:Maps/nothere.o3d\"): file not found"},
      {"x/b.txm", "?VWorld::LoadMap(\"base:Maps/x/b.o3d\"): file not found"},
      // Names that leave the root are not found, even where a file exists.
      {"../../etc/test", "?VWorld::LoadMap(\"base:Maps/../../etc/test.o3d\"): file not found"},
      {"../../base/Maps/test",
       "?VWorld::LoadMap(\"base:Maps/../../base/Maps/test.o3d\"): file not found"},
      {"local:Maps/test", "?VWorld::LoadMap(\"local:Maps/test.o3d\"): file not found"},
  };
  for (const MissingCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Emptied for each row, so a matching line can only come from this row's load. The event lists
    // are not emptied, so they must stay empty across all the rows.
    console.lines.clear();
    EXPECT_FALSE(World()->LoadMap(c.name));
    EXPECT_TRUE(console.Has(c.line));
    EXPECT_TRUE(application.events.empty());
    EXPECT_TRUE(g_loadEvents.empty());
    EXPECT_EQ(physics.resets, 0);
    EXPECT_STREQ(World()->GetWorldName().GetText(), "base:Maps/test");
    EXPECT_EQ(Ostra::Game.GetContainerEntity(), container);
    EXPECT_NE(World()->GetMapInfo(), nullptr);
  }
}

TEST_F(VWorldTest, ALoadNotifiesTheApplicationAndPreparesTheWorld) {
  EXPECT_FALSE(World()->IsLoaded());
  ASSERT_TRUE(World()->LoadMap("test.txm"));
  EXPECT_TRUE(World()->IsLoaded());
  // The application hears 0 before the load and 1 only once it has succeeded. The load events 1
  // and 16 come as a pair even when the engine refuses the map, as the test with the broken file
  // shows.
  EXPECT_EQ(application.events, (std::vector<int>{0, 1}));
  EXPECT_EQ(g_loadEvents, (std::vector<int>{1, 16}));
  EXPECT_STREQ(World()->GetWorldName().GetText(), "base:Maps/test");
  ASSERT_NE(World()->GetMapInfo(), nullptr);
  EXPECT_NE(World()->GetMapInfo()->GetMapData(), nullptr);

  // The lights: the sun for the plain entities of mask 1 only.
  ASSERT_EQ(Ostra::World.GetNumLightSources(), 2);
  for (int i = 0; i < 2; ++i) {
    OstLightSource_cl* light = Ostra::World.GetLightSource(i);
    SCOPED_TRACE(light->GetObjectKey());
    // The light that is not the sun also keeps bit 8: 257 is 256 + 1.
    const bool sun = std::strcmp(light->GetObjectKey(), "sun") == 0;
    EXPECT_EQ(light->GetWorldInfluenceBitMask(), 1u);
    EXPECT_EQ(light->GetObjectInfluenceBitMask(), sun ? 1u : 257u);
  }

  // The entity list holds the engine's entities, the world's plain ones
  // prepared for the static scene.
  int engineEntities = 0, plain = 0;
  // Slots of the engine's list can be null, so the entities are counted one by one and the world's
  // number is compared with that count, not with the list's length.
  for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i)
    if (OstBaseEntity_cl* e = Ostra::Game.GetEntity(i)) {
      ++engineEntities;
      if (std::strcmp(e->GetClassFullName(), "OstBaseEntity_cl") == 0) {
        ++plain;
        EXPECT_EQ(e->GetAnimationLODDistance(), 1000.0f);
      }
    }
  EXPECT_EQ(plain, 2);
  EXPECT_EQ(World()->GetNumEntities(), engineEntities);
  EXPECT_NE(World()->GetEntity(1), nullptr);

  // Physics: emptied, given the world's extents and static mesh, and the
  // plain entities' collision objects; the free camera flies a sphere.
  EXPECT_EQ(physics.resets, 1);
  ASSERT_EQ(physics.meshes.size(), 1u);
  OstVector_cl min, max;
  Ostra::World.GetWorldExtensions(min, max);
  EXPECT_EQ(physics.meshes[0].first.x, min.x);
  EXPECT_EQ(physics.meshes[0].second.z, max.z);
  // The fake forgets its added objects on a reset, so these two must have been added after it.
  // Adding them before the reset would leave a count of 0.
  int plainAdded = 0;
  for (OstBaseEntity_cl* e : physics.AddedEntities())
    plainAdded += std::strcmp(e->GetClassFullName(), "OstBaseEntity_cl") == 0;
  EXPECT_EQ(plainAdded, 2);
  ASSERT_NE(Cameras()->GetCamera("Free")->GetEntity(), nullptr);
  EXPECT_NE(Cameras()->GetCamera("Free")->GetEntity()->GetCollisionObject(), nullptr);
  EXPECT_EQ(Ostra::Timer.GetTimeScale(), 1.0f);
}

TEST_F(VWorldTest, AWorldTheEngineRefusesKeepsTheOldWorldAndName) {
  ASSERT_NO_FATAL_FAILURE(LoadTestMap());
  OstBaseEntity_cl* container = Ostra::Game.GetContainerEntity();
  VMapInfo* info = World()->GetMapInfo();
  ASSERT_NE(info, nullptr);
  // The file exists, so the load gets past the lookup and fails in the engine, after the
  // application has heard 0 and physics has been emptied. That is why the old world's physics must
  // be rebuilt here, unlike after a missing file.
  ASSERT_NO_FATAL_FAILURE(WriteBaseFile("Maps/broken.o3d", "glTF\x02\0\0\0 damaged"));
  EXPECT_FALSE(World()->LoadMap("broken"));
  EXPECT_EQ(application.events, (std::vector<int>{0}));
  EXPECT_EQ(g_loadEvents, (std::vector<int>{1, 16}));
  // The kept world gets its physics back after the reset.
  EXPECT_EQ(physics.resets, 1);
  EXPECT_EQ(physics.meshes.size(), 1u);
  EXPECT_EQ(physics.AddedEntities().size(), 2u);
  VCamera* free = Cameras()->GetCamera("Free");
  ASSERT_NE(free->GetEntity(), nullptr);
  // LoadTestMap does not clear the spheres: one dates from the first load, the second from the
  // recovery. The camera must hold the newer one.
  ASSERT_EQ(physics.spheres.size(), 2u);
  EXPECT_EQ(free->GetEntity()->GetCollisionObject(), physics.spheres.back());
  EXPECT_STREQ(World()->GetWorldName().GetText(), "base:Maps/test");
  EXPECT_TRUE(World()->IsLoaded());
  EXPECT_EQ(Ostra::Game.GetContainerEntity(), container);
}

// The map is a copy without an xml file beside it, which never makes the load fail; only the map
// info stays null. SetUp turns debug mode off, so the first load must be silent about it.
TEST_F(VWorldTest, AWorldWithoutMapInfoLoadsAndSaysSoOnlyInDebugMode) {
  ASSERT_NO_FATAL_FAILURE(CopyBaseFile("Maps/test.o3d", "Maps/bare.o3d"));
  const std::string line = "!VWorld::LoadMap(\"base:Maps/bare.o3d\": no xml info file found";
  ASSERT_TRUE(World()->LoadMap("bare"));
  EXPECT_EQ(World()->GetMapInfo(), nullptr);
  EXPECT_FALSE(console.Has(line));
  s_debug.SetBool(true);
  console.lines.clear();
  ASSERT_TRUE(World()->LoadMap("bare"));
  EXPECT_TRUE(console.Has(line));

  // A map info the world cannot read is dropped with its own line.
  ASSERT_NO_FATAL_FAILURE(WriteBaseFile("Maps/bare.xml", "<mapdata version=\"2\"/>"));
  console.lines.clear();
  ASSERT_TRUE(World()->LoadMap("bare"));
  EXPECT_EQ(World()->GetMapInfo(), nullptr);
  EXPECT_TRUE(console.Has("!VWorld::LoadMap(\"base:Maps/bare.o3d\": failed to load xml info file"));
}

TEST_F(VWorldTest, CreateEntityListsTheEntityAndReportsAFailure) {
  ASSERT_NO_FATAL_FAILURE(LoadTestMap());
  const int before = World()->GetNumEntities();
  OstBaseEntity_cl* e = World()->CreateEntity("OstBaseEntity_cl", OstVector_cl(1, 2, 3), nullptr,
                                              "base:Models/testrock.o3o");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(World()->GetNumEntities(), before + 1);
  EXPECT_EQ(e->GetPosition().z, 3.0f);
  s_debug.SetBool(true);
  EXPECT_EQ(World()->CreateEntity("NoSuchClass_cl", OstVector_cl()), nullptr);
  EXPECT_TRUE(console.Has("?VWorld::CreateEntity(): failed to create entity"));
  // The failed creation must leave no entry behind, so the count still includes only the rock made
  // above.
  EXPECT_EQ(World()->GetNumEntities(), before + 1);
  World()->RemoveEntity(e);
  EXPECT_EQ(World()->GetNumEntities(), before);

  // A plain entity made later builds no collision object; a game entity
  // builds its own.
  EXPECT_TRUE(physics.AddedEntities().size() == 2u);
  OstBaseEntity_cl* game =
      World()->CreateEntity("GameEntity_cl", OstVector_cl(), nullptr, "base:Models/testrock.o3o");
  ASSERT_NE(game, nullptr);
  const std::vector<OstBaseEntity_cl*> added = physics.AddedEntities();
  // Exactly one, so an object registered twice fails as well as one not registered at all.
  EXPECT_EQ(std::count(added.begin(), added.end(), game), 1);
}

TEST_F(VWorldTest, TheCreateEntityCommandMakesTheEntityAtTheActiveCamera) {
  ASSERT_NO_FATAL_FAILURE(LoadTestMap());
  VCamera* camera = MakeCamera<VCamera>("view");
  camera->SetPosition(100, 200, 300);
  // Three different angles make a swapped axis visible: yaw 10, pitch 20 and roll 30 must come out
  // as (100, 30, 20).
  camera->SetOrientation(10, 20, 30);
  Cameras()->SetActiveCamera(camera);
  const int before = World()->GetNumEntities();
  ASSERT_TRUE(BLCommandRegistry::GetInstance()->Execute(
      "createentity OstBaseEntity_cl base:Models/ testrock.o3o"));
  ASSERT_EQ(World()->GetNumEntities(), before + 1);
  OstBaseEntity_cl* made = nullptr;
  // The command hands back no pointer, so the new entity is recognised by its class and by the
  // camera's height of 300.
  for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i)
    if (OstBaseEntity_cl* e = Ostra::Game.GetEntity(i))
      if (e->GetPosition().z == 300.0f &&
          std::strcmp(e->GetClassFullName(), "OstBaseEntity_cl") == 0)
        made = e;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetPosition().x, 100.0f);
  // (yaw + 90, roll, pitch) of the camera's angles.
  EXPECT_NEAR(made->GetOrientation().x, 100.0f, 1e-3f);
  EXPECT_NEAR(made->GetOrientation().y, 30.0f, 1e-3f);
  EXPECT_NEAR(made->GetOrientation().z, 20.0f, 1e-3f);
}

TEST_F(VWorldTest, SurfaceQueriesAnswerFromTheSurfaceOfThePrimitive) {
  // Written before the map is loaded, so that the load can find it. It gives no bounce velocity,
  // which lets the test see the default of 0.1 survive.
  ASSERT_NO_FATAL_FAILURE(WriteBaseFile(
      "Surfaces/ground.xml",
      "<surface version=\"1\"><physics friction=\"12\" bounce=\"0.5\" name=\"grass\"/></surface>"));
  ASSERT_NO_FATAL_FAILURE(LoadTestMap());
  EXPECT_STREQ(World()->GetSurfacePhysicsName(1), "grass");
  EXPECT_EQ(World()->GetSurfaceFriction(1), 12.0f);
  EXPECT_EQ(World()->GetSurfaceBounce(1), 0.5f);
  EXPECT_FLOAT_EQ(World()->GetSurfaceBounceVelocity(1), 0.1f);  // left as it was
  // Zero, a number past the end and a negative one name no surface. They answer null and 0, and
  // the bounce velocity is 0 too, not the 0.1 that a real surface keeps by default.
  for (int none : {0, 99, -3}) {
    SCOPED_TRACE(none);
    EXPECT_EQ(World()->GetSurfacePhysicsName(none), nullptr);
    EXPECT_EQ(World()->GetSurfaceFriction(none), 0.0f);
    EXPECT_EQ(World()->GetSurfaceBounce(none), 0.0f);
    EXPECT_EQ(World()->GetSurfaceBounceVelocity(none), 0.0f);
  }
}

// Counts the frame operations of the post-processing manager's effect.
class CountingProcessor : public PostProcessor {
 public:
  CountingProcessor() : PostProcessor("counting", "") {}
  void DefineVariables() override {}
  void PreRender() override { ++pre; }
  void PostRender() override { ++post; }
  int pre = 0, post = 0;
};

TEST_F(VWorldTest, TheFrameRunsTheActiveEffectAndAMapLoadSwitchesItOff) {
  // The manager receives a raw pointer and the test never deletes it, so the counters are read for
  // the last time before DestroyInstance.
  auto* effect = new CountingProcessor;
  PostProcessorManager* manager = PostProcessorManager::GetInstance();
  ASSERT_TRUE(manager->RegisterProcessor(effect));
  ASSERT_TRUE(manager->ActivateProcessor("counting"));
  World()->Frame();  // without a world too
  EXPECT_EQ(effect->pre, 1);
  EXPECT_EQ(effect->post, 1);
  ASSERT_NO_FATAL_FAILURE(LoadTestMap());
  EXPECT_FALSE(manager->IsActive());
  World()->Frame();
  EXPECT_EQ(effect->pre, 1);
  EXPECT_EQ(effect->post, 1);
  // The fixture's TearDown leaves this manager alone, so the test ends it here and the effect does
  // not reach later tests.
  PostProcessorManager::DestroyInstance();
}

// The texts queued at (10, y), in order.
std::vector<std::pair<int, std::string>> OverlayTexts() {
  std::vector<std::pair<int, std::string>> texts;
  for (int i = 0; i < Ostra::Message.GetNumTexts(); ++i) {
    const OstMessageText_t* t = Ostra::Message.GetText(i);
    // Position alone marks a text as part of the overlay, so any other flat text at x 10 would be
    // counted with it.
    if (!t->is3D && t->x == 10) texts.emplace_back(t->y, t->text);
  }
  return texts;
}

TEST_F(VWorldTest, TheOverlayShowsTheSmoothedRateAndTheTriangles) {
  ASSERT_NO_FATAL_FAILURE(LoadTestMap());
  // Without a world nothing is drawn; with one the three lines.
  ostra_test::AdvanceMs(250);
  // The timer has to take in the advanced clock before FrameStep reads the frame's duration.
  Ostra::Timer.Update();
  Ostra::Message.ClearTexts();
  World()->FrameStep();
  const auto texts = OverlayTexts();
  ASSERT_EQ(texts.size(), 3u);
  // The smoothing keeps 0.9 of the old rate per 100 ms, so 250 ms keep 0.9^2.5, about 0.768.
  // Starting from 0 with a current rate of 1 / 0.25 s = 4, the overlay shows 0.232 * 4, or "FPS:
  // 0.93".
  const float k = std::pow(0.9f, 2.5f);
  char fps[64];
  std::snprintf(fps, sizeof(fps), "FPS: %.2f", static_cast<double>((1.0f - k) * 4.0f));
  EXPECT_EQ(texts[0], std::make_pair(25, std::string(fps)));
  EXPECT_EQ(texts[1].first, 40);
  EXPECT_EQ(texts[1].second.rfind("Tris: ", 0), 0u);
  // Still zero because the triangle rate is first worked out after a full second, and only 250 ms
  // have passed.
  EXPECT_EQ(texts[2], std::make_pair(55, std::string("0 ktris/s")));
}

TEST_F(VWorldTest, WithoutTheFrameRateTheTriangleLinesMoveUpAndTheRateRestartsEachSecond) {
  ASSERT_NO_FATAL_FAILURE(LoadTestMap());
  // The view must take in part of the map, since the check on counts[0] needs triangles to be
  // drawn.
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(-1500, 0, 300));
  p_showfps.SetBool(false);
  // Four frames of 300 ms reach the first second (1.2 s), then three of
  // 400 ms the next (1.2 s again): each rate counts only its own frames.
  const double frameMs[] = {300, 300, 300, 300, 400, 400, 400};
  std::vector<float> rates;
  std::vector<int> counts;
  for (double ms : frameMs) {
    // The order matters: the scene is drawn, the clock moves, the screen update closes the frame,
    // and only then does FrameStep read that frame's triangles and time.
    Ostra::RenderScene();
    ostra_test::AdvanceMs(ms);
    Ostra::Video.UpdateScreen();
    Ostra::Message.ClearTexts();
    World()->FrameStep();
    const auto texts = OverlayTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].first, 25);
    EXPECT_EQ(texts[1].first, 40);
    int count = -1;
    ASSERT_EQ(std::sscanf(texts[0].second.c_str(), "Tris: %d", &count), 1);
    counts.push_back(count);
    rates.push_back(World()->GetTrianglesPerSecond());
    char rate[64];
    // The world returns triangles per second and the overlay prints whole thousands, so 2600 would
    // read "3 ktris/s".
    std::snprintf(rate, sizeof(rate), "%.f ktris/s", static_cast<double>(rates.back() / 1000.0f));
    EXPECT_EQ(texts[1].second, rate);
  }
  // TearDown resets s_debug but not this variable, and the test above relies on the frame rate
  // line being shown.
  p_showfps.SetBool(true);
  ASSERT_GT(counts[0], 0);
  // After three frames only 900 ms have passed, so no rate exists yet.
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(rates[frame], 0.0f);
  // Divided by the 1.2 s that really passed, not by a nominal second.
  const double first = (counts[0] + counts[1] + counts[2] + counts[3]) / 1.2;
  // The rate set by the fourth frame is held while the next two bring the new period to just 800
  // ms.
  for (int frame = 3; frame < 6; ++frame) EXPECT_NEAR(rates[frame], first, first * 1e-5) << frame;
  // The new period starts from zero. Were the 0.2 s beyond the first second carried over, 200 +
  // 400 + 400 ms would already end it at the sixth frame.
  const double second = (counts[4] + counts[5] + counts[6]) / 1.2;
  EXPECT_NEAR(rates[6], second, second * 1e-5);
}

}  // namespace
}  // namespace world_test
