/*
 * Loads small worlds from the fixture's in-memory files and checks what the engine then holds:
 * entities, lights, surfaces, collision primitives, fog and extensions. A test puts bytes under a
 * mod: name, calls Ostra::LoadWorld, and reads the outcome from the global engine objects, from
 * the report lines and from the InitFunction and OnDeInit events in g_worldEvents. Refused worlds
 * must leave one report and the earlier world in place, while a world with entities that cannot be
 * created still loads without them. Reports and events pile up across loads, so tests clear or
 * copy them before the load they want to judge.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ostra71/OstConventions.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/game/OstPhysics.h"
#include "ostbase71/graphics/image/Image_cl.h"
#include "ostra71_test/GlbBytes.h"
#include "ostra71_test/WorldFixture.h"

namespace {

using namespace ostra_test;
using Bytes = std::vector<unsigned char>;

class WorldLoad : public WorldTest {};

TEST_F(WorldLoad, EntitiesOfTheGameClassesGetTheirPoseAndVariablesBeforeInitFunction) {
  // No container exists before the first load, so a non-null one below comes from this load.
  EXPECT_EQ(Ostra::Game.GetContainerEntity(), nullptr);
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  OstBaseEntity_cl* container = Ostra::Game.GetContainerEntity();
  ASSERT_NE(container, nullptr);
  // The container is the parent of the four and is not counted among them.
  ASSERT_EQ(Ostra::Game.GetNumEntities(), 4);
  // The table follows the file's node order.
  const char* keys[] = {"crate", "gate", "smoke", "rock"};
  const char* classes[] = {"GameEntity_cl", "TargetEntity_cl", "Emitter_cl", "OstBaseEntity_cl"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(keys[i]);
    OstBaseEntity_cl* e = Ostra::Game.GetEntity(i);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->GetObjectKey(), keys[i]);
    EXPECT_STREQ(e->GetClassFullName(), classes[i]);
    EXPECT_EQ(e->GetParent(), container);
  }
  auto* crate = static_cast<GameEntity_cl*>(Find("crate"));
  EXPECT_EQ(crate->healthAtInit, 75);  // set before InitFunction ran
  ASSERT_NE(crate->GetModel(), nullptr);
  EXPECT_STREQ(crate->GetModel()->GetModelFileName(), "mod:Models/box.o3o");
  EXPECT_FLOAT_EQ(crate->GetPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(crate->GetPosition().y, 200.0f);
  EXPECT_FLOAT_EQ(crate->GetPosition().z, -782.0f);
  EXPECT_EQ(static_cast<TargetEntity_cl*>(Find("gate"))->target, "crate");
  EXPECT_EQ(static_cast<Emitter_cl*>(Find("smoke"))->emitterFile, "fire.xml");
  EXPECT_EQ(Find("gate")->GetModel(), nullptr);
  // The rock is turned by 90 degrees: its forward axis is world y.
  const OstVector_cl forward = Find("rock")->GetDirectionVector();
  EXPECT_NEAR(forward.x, 0.0f, 1e-6f);
  EXPECT_NEAR(forward.y, 1.0f, 1e-6f);
  // The rock is missing from the events because it is a plain OstBaseEntity_cl, which logs
  // nothing; the others appear in table order.
  EXPECT_EQ(g_worldEvents, (std::vector<std::string>{"init crate", "init gate", "init smoke"}));
  EXPECT_TRUE(reports.empty()) << reports.front();
}

// Damaged copies of the test world; each must fail without touching what is
// loaded.
Bytes Damaged(Bytes b, int kind) {
  // The offsets follow the binary glTF layout: magic at 0, version at 4, total length at 8, length
  // of the first chunk at 12, its type at 16 and its JSON text from 20 on. The array is passed by
  // value, so the caller's bytes stay as they are.
  switch (kind) {
    case 0:
      // Twelve bytes keep the magic, version and total length but no chunk, and the total length
      // no longer matches the data.
      b.resize(12);
      break;  // the header cut short
    case 1:
      b.resize(b.size() / 2);
      break;  // the binary chunk cut short
    case 2:
      b[0] = 'X';
      break;  // not a glTF file
    case 3:
      b[4] = 1;
      break;  // another version
    case 4:
      b[12] = 0xFF, b[13] = 0xFF;
      break;  // a JSON chunk longer than the file
    case 5:
      b[20] = '[';
      break;  // the JSON broken
    case 6:
      b.clear();
      break;  // empty
  }
  return b;
}

// The JSON text with one occurrence of what replaced by with, same length,
// so the container stays whole.
Bytes EditJson(Bytes b, const std::string& what, const std::string& with) {
  // The text is a byte-for-byte copy, binary chunk included, so an offset found in it is valid in
  // b as well. Only the first occurrence is replaced.
  std::string text(b.begin(), b.end());
  const size_t at = text.find(what);
  // These are EXPECTs because a fatal assertion cannot be used in a function that returns a value;
  // the test goes on, so the copy needs its own guard against npos.
  EXPECT_NE(at, std::string::npos) << what;
  EXPECT_EQ(what.size(), with.size());
  if (at != std::string::npos) std::memcpy(&b[at], with.data(), with.size());
  return b;
}

TEST_F(WorldLoad, ADamagedWorldLeavesTheOldWorldAndItsEntitiesUntouched) {
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  OstBaseEntity_cl* container = Ostra::Game.GetContainerEntity();
  // The pointers themselves are kept, so a reload that built equal but new entities would be
  // noticed too.
  std::vector<OstBaseEntity_cl*> before;
  for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i) before.push_back(Ostra::Game.GetEntity(i));
  const Bytes good = files_->files["mod:Maps/house.o3d"];
  std::vector<Bytes> bad;
  for (int kind = 0; kind < 7; ++kind) bad.push_back(Damaged(good, kind));
  // Same-length edits that keep the JSON well formed but the world unusable.
  bad.push_back(EditJson(good, "\"light\":0", "\"light\":9"));  // a light that does not exist
  bad.push_back(EditJson(good, "\"vars\":{\"Health\":75}",
                         "\"vars\":[\"Health\",75]"));        // variables not by name
  bad.push_back(EditJson(good, "\"mesh\":0", "\"mesh\":7"));  // a mesh that does not exist
  const std::string cls = "\"class\":\"GameEntity_cl\"";
  // The replacement must be as long as the original: cls has 23 characters and "class":1 has 9, so
  // 14 zeros fill the rest and the class becomes one long number.
  bad.push_back(EditJson(
      good, cls, "\"class\":1" + std::string(cls.size() - 9, '0')));  // a class that is no name
  // The successful load has already logged its InitFunction events, so the list is compared with
  // this copy and not with an empty one.
  const std::vector<std::string> eventsBefore = g_worldEvents;
  for (size_t k = 0; k < bad.size(); ++k) {
    SCOPED_TRACE(k);
    // Each round overwrites the same name, so the loader has to read the file afresh every time.
    files_->files["mod:Maps/bad.o3d"] = bad[k];
    reports.clear();
    EXPECT_FALSE(Ostra::LoadWorld("mod:Maps/bad"));
    ASSERT_EQ(reports.size(), 1u);
    // rfind with start 0 can match only at the very beginning, which makes this a test for the
    // prefix; the reason after it is left open because it differs from case to case.
    EXPECT_EQ(reports[0].rfind("?Could not load world mod:Maps/bad.o3d: ", 0), 0u) << reports[0];
    EXPECT_EQ(Ostra::Game.GetContainerEntity(), container);
    ASSERT_EQ(Ostra::Game.GetNumEntities(), static_cast<int>(before.size()));
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(Ostra::Game.GetEntity(static_cast<int>(i)), before[i]);
    // Three lights and three primitives are the counts of the flat world, so nothing of the
    // refused file may have been added or swapped in before it failed.
    EXPECT_EQ(Ostra::World.GetNumLightSources(), 3);
    EXPECT_EQ(Ostra::Physics.GetNumOfPrimitives(), 3);
  }
  EXPECT_EQ(g_worldEvents, eventsBefore);  // no OnDeInit, no InitFunction
  reports.clear();
  EXPECT_FALSE(Ostra::LoadWorld("mod:Maps/missing"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "?Could not load world mod:Maps/missing.o3d: file not found");
  EXPECT_EQ(Ostra::Game.GetContainerEntity(), container);
}

TEST_F(WorldLoad, AHeightfieldOfAnotherSizeIsRefused) {
  Bytes b = files_->files["mod:Maps/flat.o3d"];
  // Only the stated width changes; the sample data keeps its size, so width and bytes disagree
  // here. The test with matching bytes is further down.
  b = EditJson(b, "\"width\":513", "\"width\":512");
  files_->files["mod:Maps/narrow.o3d"] = b;
  EXPECT_FALSE(Ostra::LoadWorld("mod:Maps/narrow"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].rfind("?Could not load world mod:Maps/narrow.o3d: ", 0), 0u);
  EXPECT_EQ(Ostra::Game.GetContainerEntity(), nullptr);
}

TEST_F(WorldLoad, JsonNestedDeeperThanTheLimitIsRefusedBeforeItIsParsed) {
  // One node whose extras (at the JSON's fourth level) hold nested arrays.
  const auto world = [](int levels) {
    // The root object, the nodes array and the node take levels 1 to 3, so the arrays start at
    // level 4 and the total depth is 3 + levels.
    return MakeGlb("{\"asset\":{\"version\":\"2.0\"},\"nodes\":[{\"name\":\"n\",\"extras\":" +
                   std::string(levels, '[') + std::string(levels, ']') + "}]}");
  };
  files_->files["mod:Maps/deep.o3d"] = world(61);
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/deep"));  // 64 levels in all
  OstBaseEntity_cl* container = Ostra::Game.GetContainerEntity();
  // 62 arrays make 65 levels, the first depth over the limit. 20000 must give the same message, so
  // the depth has to be measured without a recursion that such input could drive too deep.
  for (int levels : {62, 20000}) {
    SCOPED_TRACE(levels);
    files_->files["mod:Maps/deep.o3d"] = world(levels);
    reports.clear();
    EXPECT_FALSE(Ostra::LoadWorld("mod:Maps/deep"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0],
              "?Could not load world mod:Maps/deep.o3d: JSON nested deeper than 64 levels");
    EXPECT_EQ(Ostra::Game.GetContainerEntity(), container);
  }
}

TEST_F(WorldLoad, AHeightfieldWhoseBytesMatchItsSizeMustStillBe513By513) {
  // A root heightfield of width x height samples over exactly as many bytes.
  const auto world = [](int width, int height) {
    // The cast comes first so that the product is computed in size_t. Samples take two bytes: 513
    // x 513 gives 526338 bytes.
    const size_t bytes = static_cast<size_t>(width) * height * 2;
    return MakeGlb(
        "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":" + std::to_string(bytes) +
            "}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":" + std::to_string(bytes) +
            "}],\"extras\":{\"heightfield\":{\"bufferView\":0," +
            "\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) + "}}}",
        Bytes(bytes, 0));
  };
  struct Case {
    int width, height;
    const char* why;  // null: the world loads
  };
  // One sample too few on either side must reach the dimension check, as the byte count agrees
  // with the stated size; 514 is turned down with a different message.
  constexpr Case kCases[] = {
      {513, 513, nullptr},
      {512, 513, "the heightfield is not 513 x 513 samples"},
      {513, 512, "the heightfield is not 513 x 513 samples"},
      {514, 513, "bad heightfield size"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    files_->files["mod:Maps/field.o3d"] = world(c.width, c.height);
    reports.clear();
    // A null why stands for success, so a single comparison covers both kinds of case.
    EXPECT_EQ(Ostra::LoadWorld("mod:Maps/field"), c.why == nullptr);
    if (c.why)
      EXPECT_EQ(reports, std::vector<std::string>{
                             std::string("?Could not load world mod:Maps/field.o3d: ") + c.why});
    else
      EXPECT_TRUE(reports.empty()) << reports.front();
  }
}

TEST_F(WorldLoad, AVertexIndexEqualToTheVertexCountIsRefused) {
  // One indexed triangle of three vertices.
  const auto world = [](uint16_t last) {
    // The buffer holds three positions of three floats (36 bytes) and then three 16-bit indices (6
    // bytes), which gives the 42 bytes, the offset 36 and the view lengths written in the JSON.
    // Changing the vertex data means changing those numbers too.
    Bytes bin;
    AppendFloats(bin, {0, 0, 0, 100, 0, 0, 0, 100, 0});
    AppendU16s(bin, {0, 1, last});
    return MakeGlb(
        "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":42}],"
        "\"bufferViews\":[{\"buffer\":0,\"byteLength\":36},"
        "{\"buffer\":0,\"byteOffset\":36,\"byteLength\":6}],"
        "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\"},"
        "{\"bufferView\":1,\"componentType\":5123,\"count\":3,\"type\":\"SCALAR\"}],"
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1}]}],"
        "\"nodes\":[{\"mesh\":0}]}",
        bin);
  };
  // With three vertices the valid indices are 0 to 2, so 2 is the last good value and 3, equal to
  // the count, is the first bad one.
  files_->files["mod:Maps/index.o3d"] = world(2);
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/index"));
  EXPECT_EQ(Ostra::Physics.GetNumOfPrimitives(), 1);
  files_->files["mod:Maps/index.o3d"] = world(3);
  reports.clear();
  EXPECT_FALSE(Ostra::LoadWorld("mod:Maps/index"));
  EXPECT_EQ(reports,
            std::vector<std::string>{"?Could not load world mod:Maps/index.o3d: bad vertex index"});
  EXPECT_EQ(Ostra::Physics.GetNumOfPrimitives(), 1);  // the first one stays
}

TEST_F(WorldLoad, ANewWorldRetiresEveryEntityOfTheOldOneBeforeItsOwnStart) {
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  // An entity the game made in the old world goes with it.
  OstBaseEntity_cl* made = Ostra::Game.CreateEntity(
      "GameEntity_cl", OstVector_cl(), Ostra::Game.GetContainerEntity(), nullptr, "Key=\"made\"");
  ASSERT_NE(made, nullptr);
  // Drops the init events of the first load, including that of the new entity, so the list shows
  // just what the second load causes.
  g_worldEvents.clear();
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/second"));
  // The entities retire in table order, with the one made by the game last. The rock logs nothing,
  // and neither does the entity of the new world.
  EXPECT_EQ(g_worldEvents, (std::vector<std::string>{"deinit crate", "deinit gate", "deinit smoke",
                                                     "deinit made"}));
  // Slots of the entity table can be null, so GetNumEntities is an upper bound and the living ones
  // are counted by hand.
  int alive = 0;
  for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i)
    alive += Ostra::Game.GetEntity(i) != nullptr;
  EXPECT_EQ(alive, 1);
  ASSERT_NE(Find("lonely"), nullptr);
  EXPECT_EQ(Find("lonely")->GetParent(), Ostra::Game.GetContainerEntity());
  EXPECT_EQ(Ostra::World.GetNumLightSources(), 1);
  EXPECT_EQ(Ostra::Physics.GetNumOfPrimitives(), 1);
  // The box model both worlds use stays one resource.
  EXPECT_EQ(Ostra::Game.CountModelInterfaces(), 1);
}

TEST_F(WorldLoad, UnknownClassesAreSkippedWithALineEachAndTheWorldStillLoads) {
  // Takes away the classes of crate, gate and smoke, while the rock's OstBaseEntity_cl belongs to
  // the engine and stays known.
  Ostra::GetTypeManager()->UnregisterModule(&g_worldTestModule);
  const bool loaded = Ostra::LoadWorld("mod:Maps/flat");
  // The module goes back before the load result is asserted; otherwise a failed load would end the
  // test with the classes still unregistered.
  ASSERT_EQ(Ostra::GetTypeManager()->RegisterModule(&g_worldTestModule), 1);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(CountReports("?World mod:Maps/flat.o3d: could not create the entity"), 3);
  EXPECT_NE(Find("rock"), nullptr);
  EXPECT_EQ(Find("crate"), nullptr);
}

TEST_F(WorldLoad, EntitiesWhoseModelIsMissingAreSkippedAndTheRestLoads) {
  // Crate and rock both use this model, while gate has none and must survive.
  files_->files.erase("mod:Models/box.o3o");
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  EXPECT_EQ(CountReports("?Could not load model mod:Models/box.o3o"),
            1);  // read once for both entities
  EXPECT_EQ(CountReports("?World mod:Maps/flat.o3d: could not create the entity \"crate\""), 1);
  EXPECT_EQ(CountReports("?World mod:Maps/flat.o3d: could not create the entity \"rock\""), 1);
  EXPECT_EQ(Find("crate"), nullptr);
  EXPECT_NE(Find("gate"), nullptr);
  // A model that failed to load must not stay behind as a resource.
  EXPECT_EQ(Ostra::Game.CountModelInterfaces(), 0);
}

// Collects the status calls as (progress, status) pairs. Record is static so that it fits a plain
// function pointer; the log arrives through the user pointer and must outlive its registration.
struct StatusLog {
  std::vector<std::pair<float, int>> calls;
  static void Record(float progress, int status, void* user) {
    static_cast<StatusLog*>(user)->calls.emplace_back(progress, status);
  }
};

TEST_F(WorldLoad, TheStatusCallbackSeesStartProgressAndFinishOneBitPerCall) {
  StatusLog log;
  Ostra::World.SetLoadWorldStatusCallback(&StatusLog::Record, &log);
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  // One start, one finish and at least one progress call between them.
  ASSERT_GE(log.calls.size(), 3u);
  EXPECT_EQ(log.calls.front(), std::make_pair(0.0f, OST_LOADWORLD_STARTED));
  EXPECT_EQ(log.calls.back(), std::make_pair(100.0f, OST_LOADWORLD_FINISHED));
  float last = 0.0f;
  // Skips the first and last call, which were checked above. Writing i + 1 < size avoids the
  // unsigned wrap that size - 1 would have on an empty list.
  for (size_t i = 1; i + 1 < log.calls.size(); ++i) {
    EXPECT_EQ(log.calls[i].second, OST_LOADWORLD_PROGRESS);
    EXPECT_GE(log.calls[i].first, last);
    EXPECT_LE(log.calls[i].first, 100.0f);
    last = log.calls[i].first;
  }
  // The application sees the same calls.
  struct StatusApp : OstraApp {
    void OnLoadWorldStatus(int status, float progress, const char* text) override {
      // The application gets status before progress, the reverse of the callback; storing them
      // swapped lets seen be compared directly with the log.
      seen.emplace_back(progress, status);
      name = text;
    }
    std::vector<std::pair<float, int>> seen;
    std::string name;
  } app;
  Ostra::SetApplication(&app);
  log.calls.clear();
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/second"));
  // The application is a local object, so the engine must let go of it before the test returns.
  Ostra::SetApplication(nullptr);
  EXPECT_EQ(app.seen, log.calls);
  EXPECT_EQ(app.name, "mod:Maps/second");
  log.calls.clear();
  EXPECT_FALSE(Ostra::LoadWorld("mod:Maps/missing"));
  // A failed load also ends with FINISHED at 100, just without progress between; the status calls
  // alone do not tell success from failure, the return value of LoadWorld does.
  EXPECT_EQ(log.calls, (std::vector<std::pair<float, int>>{{0.0f, OST_LOADWORLD_STARTED},
                                                           {100.0f, OST_LOADWORLD_FINISHED}}));
  Ostra::World.SetLoadWorldStatusCallback(nullptr);
}

TEST_F(WorldLoad, SurfacesArePrimitivesMaterialsInFileOrder) {
  EXPECT_EQ(Ostra::Game.GetWorldSurfaceNameList(nullptr, nullptr, -1), 0);
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  // With null arrays and a limit of -1 the call only counts, which gives the size for the arrays
  // below.
  const int count = Ostra::Game.GetWorldSurfaceNameList(nullptr, nullptr, -1);
  ASSERT_EQ(count, 3);
  std::vector<const char*> names(count);
  std::vector<int> ids(count);
  // The limit is larger than the arrays, which works because no more entries are written than
  // there are surfaces, and the arrays were sized to that count.
  ASSERT_EQ(Ostra::Game.GetWorldSurfaceNameList(names.data(), ids.data(), 1024), count);
  EXPECT_STREQ(names[0], "brick");
  EXPECT_STREQ(names[1], "roof");
  EXPECT_STREQ(names[2], "glass");
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
  // Either array may be null on its own, and the result is the number written, here cut to the
  // limit of 2.
  EXPECT_EQ(Ostra::Game.GetWorldSurfaceNameList(names.data(), nullptr, 2),
            2);  // fewer than the count
  // The surface is called roof, so the lookup must ignore case.
  OstWorldSurface_cl* roof = Ostra::World.GetSurfaceHandle("ROOF");
  ASSERT_NE(roof, nullptr);
  EXPECT_STREQ(roof->GetUserDataString(), "Specs/Surfaces/roof.xml");
  // A surface without user data gives an empty string, not null.
  EXPECT_STREQ(Ostra::World.GetSurfaceHandle("brick")->GetUserDataString(), "");
  EXPECT_EQ(Ostra::World.GetSurfaceHandle("marble"), nullptr);

  // Primitives 1..3: walls, roof, the window that nothing collides with.
  struct PrimitiveCase {
    int primitive, flags, surface, type, triangles;
  };
  // Primitives count from 1 but surfaces from 0, so primitive 1 has surface 0. The rows for 0 and
  // 4 lie just outside the range and expect the neutral answers: no flags, surface -1, type 0 and
  // no array. The window has no flags either, yet keeps its two triangles.
  constexpr PrimitiveCase kCases[] = {
      {1, 1, 0, OST_COLMESH_TRIANGLES, 8},
      {2, 1, 1, OST_COLMESH_TRIANGLES, 2},
      {3, 0, 2, OST_COLMESH_TRIANGLES, 2},
      {0, 0, -1, 0, -1},
      {4, 0, -1, 0, -1},
  };
  for (const PrimitiveCase& c : kCases) {
    SCOPED_TRACE(c.primitive);
    EXPECT_EQ(Ostra::World.GetPrimitiveCollisionFlags(c.primitive), c.flags);
    EXPECT_EQ(Ostra::World.GetSurfaceIDFromPrimitiveID(c.primitive), c.surface);
    EXPECT_EQ(Ostra::Physics.GetPrimitiveColMeshType(c.primitive), c.type);
    const OstCollisionMeshTriangleArray_t* a =
        Ostra::Physics.GetCollisionMeshTriangleArray(c.primitive);
    // A missing array is turned into -1 to tell it from an array with zero triangles.
    EXPECT_EQ(a ? a->numTriangles : -1, c.triangles);
  }
  const OstCollisionMeshTriangleArray_t* roofTris = Ostra::Physics.GetCollisionMeshTriangleArray(2);
  ASSERT_NE(roofTris, nullptr);
  // The stride counts bytes, so the step is taken on a char pointer and the result is read as
  // floats again.
  const float* second = reinterpret_cast<const float*>(
      reinterpret_cast<const char*>(roofTris->triangles) + roofTris->triangleStride);
  EXPECT_FLOAT_EQ(second[2], -782.0f + 250.0f);  // the roof's height
  const float* normal = reinterpret_cast<const float*>(
      reinterpret_cast<const char*>(roofTris->normals) + roofTris->normalStride);
  EXPECT_FLOAT_EQ(normal[2], 1.0f);
  // Primitive 1 is a triangle mesh, so asking for it as a polygon gives null.
  EXPECT_EQ(Ostra::Physics.GetCollisionMeshPolygon(1), nullptr);
}

TEST_F(WorldLoad, ExtensionsCoverTheTerrainSquareAndThePrimitives) {
  OstVector_cl lo, hi;
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  Ostra::World.GetWorldExtensions(lo, hi);
  EXPECT_FLOAT_EQ(lo.x, -16384.0f);
  EXPECT_FLOAT_EQ(hi.y, 16384.0f);
  EXPECT_FLOAT_EQ(lo.z, -782.0f);
  EXPECT_FLOAT_EQ(hi.z,
                  -532.0f);  // the roof; the hill's peak is at (23200 - 20000) / 16 - 782 = -582
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/second"));
  Ostra::World.GetWorldExtensions(lo, hi);
  EXPECT_FLOAT_EQ(hi.z, 0.0f);  // the floor at 0 rises above the flat terrain
}

TEST_F(WorldLoad, LightsAreKeyedByNodeNameAndTheSunFoundWithoutCase) {
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  ASSERT_EQ(Ostra::World.GetNumLightSources(), 3);
  // Three lights have the indices 0 to 2; one past the end gives null.
  EXPECT_EQ(Ostra::World.GetLightSource(3), nullptr);
  OstLightSource_cl* lamp = Ostra::World.GetLightSource(1);
  EXPECT_STREQ(lamp->GetObjectKey(), "lamp");
  EXPECT_FLOAT_EQ(lamp->GetIntensity(), 100.0f);
  EXPECT_FLOAT_EQ(lamp->GetColor()[0], 255.0f);
  EXPECT_FLOAT_EQ(lamp->GetColor()[1], 0.0f);
  EXPECT_FLOAT_EQ(lamp->GetPosition().x, 1800.0f);
  EXPECT_FALSE(lamp->IsDynamic());
  EXPECT_TRUE(Ostra::World.GetLightSource(2)->IsDynamic());
  std::vector<OstBase_cl*> found;
  // The call appends to found and returns how many it added. That is why the sun is found[0], the
  // crate from the next search is found[1], and a search without a match returns 0 although the
  // vector is not empty.
  EXPECT_EQ(Ostra::World.FindObjectsByKey("SUN", found), 1);
  EXPECT_EQ(found[0], Ostra::World.GetLightSource(0));
  EXPECT_EQ(Ostra::World.FindObjectsByKey("Crate", found), 1);  // entities too
  EXPECT_EQ(found[1], Find("crate"));
  EXPECT_EQ(Ostra::World.FindObjectsByKey("nothing", found), 0);
}

TEST_F(WorldLoad, ALightLightsAnEntityWhenTheirMasksShareABit) {
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  // The program's rule after each load: the sun (1, 1), the others (1, 257).
  for (int i = 0; i < Ostra::World.GetNumLightSources(); ++i) {
    OstLightSource_cl* l = Ostra::World.GetLightSource(i);
    const bool sun = std::string(l->GetObjectKey()) == "sun";
    // 257 is 256 + 1, so the other lights share a bit with entities that have mask 1 as well as
    // with those that have 256; the sun's 1 reaches the former alone.
    l->SetLightInfluenceBitMask(1, sun ? 1 : 257);
  }
  OstLightSource_cl* sun = Ostra::World.GetLightSource(0);
  OstLightSource_cl* lamp = Ostra::World.GetLightSource(1);
  OstBaseEntity_cl* crate = Find("crate");
  EXPECT_EQ(crate->GetLightInfluenceBitmask(), 1u);  // the default
  EXPECT_TRUE(sun->InfluencesEntity(crate));
  EXPECT_TRUE(lamp->InfluencesEntity(crate));
  // Against 256 the sun gives 1 & 256 = 0 and the lamp 257 & 256 = 256, so only the lamp still
  // counts.
  crate->SetLightInfluenceBitmask(256);  // receives no sunlight
  EXPECT_FALSE(sun->InfluencesEntity(crate));
  EXPECT_TRUE(lamp->InfluencesEntity(crate));
  EXPECT_FALSE(lamp->InfluencesEntity(nullptr));
}

TEST_F(WorldLoad, FogAppliesOnlyWhileAWorldIsLoadedAndAgainAfterEachLoad) {
  // Set without a world, the fog is remembered but reported as none until a load brings it into
  // force.
  Ostra::World.EnableLinearDepthFog(5.0f, 8000.0f, 10, 20, 30);
  EXPECT_EQ(Ostra::World.GetDepthFog().mode, OST_FOG_NONE);
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  OstDepthFog_t fog = Ostra::World.GetDepthFog();
  EXPECT_EQ(fog.mode, OST_FOG_LINEAR);
  EXPECT_FLOAT_EQ(fog.end, 8000.0f);
  EXPECT_EQ(fog.rgb[2], 30);
  // Replaces the linear fog; the second load must keep this latest setting and not fall back to
  // the first.
  Ostra::World.EnableExp2DepthFog(0.0004f, 1, 2, 3);
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/second"));
  fog = Ostra::World.GetDepthFog();
  EXPECT_EQ(fog.mode, OST_FOG_EXP2);
  EXPECT_FLOAT_EQ(fog.density, 0.0004f);
  Ostra::World.DisableDepthFog();
  EXPECT_EQ(Ostra::World.GetDepthFog().mode, OST_FOG_NONE);
}

TEST_F(WorldLoad, LoadingBeforeInitFailsAndDeInitRetiresTheWorld) {
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  g_worldEvents.clear();
  Ostra::DeInit();
  EXPECT_EQ(g_worldEvents,
            (std::vector<std::string>{"deinit crate", "deinit gate", "deinit smoke"}));
  EXPECT_EQ(Ostra::Game.GetContainerEntity(), nullptr);
  EXPECT_FALSE(Ostra::LoadWorld("mod:Maps/flat"));
  // The engine is initialised again so that the fixture's tear-down finds it running, as after the
  // other tests.
  ASSERT_TRUE(Ostra::Init(nullptr));
}

}  // namespace

namespace {

TEST_F(WorldLoad, AScreenShotIsABmpOfTheScreenSizeOnceAWorldIsLoaded) {
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  // SetMode and Image_cl::Load return 0 for success, unlike the bool calls around them.
  ASSERT_EQ(Ostra::Video.SetMode(64, 48, 32, 24, 0, 0, nullptr), 0);
  ASSERT_TRUE(Ostra::Game.SaveScreenShot("shot.bmp"));
  Image_cl image;
  ASSERT_EQ(image.Load("shot.bmp", nullptr), 0);
  EXPECT_EQ(image.GetWidth(), 64);
  EXPECT_EQ(image.GetHeight(), 48);
  Ostra::Video.DeInit();
  // Leaves the renderer at 800 by 600 for whatever runs next, not at the 64 by 48 of this test.
  Ostra::Renderer.SetScreenSize(800, 600);
}

}  // namespace
