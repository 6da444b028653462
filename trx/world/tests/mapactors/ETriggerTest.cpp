/*
 * Checks how ETrigger turns an outline and a height into a prism with bounds and a grid entry, how
 * it finds actors inside, and how its records are stored. Setting the polygon builds nothing:
 * RefreshMesh does, or a height change while the editor runs and the trigger is visible. The
 * collecting cases therefore refresh first, then place actors in the grid of the world fake and
 * call CollectObjects. The record cases take written bytes apart to make older and damaged
 * versions.
 */
#include "world/mapactors/ETrigger.h"

#include "../geometry/EditorFake.h"
#include "mapactors/PrismGeometry.h"
#include "mapactors/VolumeFakes.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/scene/EShaderCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using volume_test::BoxActor;
using volume_test::Outline;
using world_test::Bytes;

// Corners run counter-clockwise from (x0, y0) as long as x0 < x1 and y0 < y1. The prism is not
// built here, so callers that need bounds or a grid entry must refresh afterwards.
void TriggerSquare(ETrigger& trigger, float x0, float y0, float x1, float y1, float z) {
  EPolygon polygon;
  Outline(polygon, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, z);
  trigger.SetPolygon(polygon);
}

TEST(Trigger, TwoPointsBuildNoPrismAndStayInvisible) {
  volume_test::WorldFake world;
  ETrigger trigger;
  EPolygon line;
  // Two points enclose no area, so refreshing leaves an empty mesh and the trigger stays out of
  // the grid.
  Outline(line, {{0, 0}, {500, 0}}, 0);
  trigger.SetPolygon(line);
  trigger.RefreshMesh();
  EXPECT_EQ(trigger.GetMeshBuffer()->GetVertexCount(), 0);
  EXPECT_FALSE(trigger.GetMeshObject()->IsVisible());
  EXPECT_FALSE(world.grid->ContainsActor(&trigger));
  // Switching visibility off and on must not show the mesh object while there is no prism.
  trigger.SetVisible(false);
  trigger.SetVisible(true);
  EXPECT_FALSE(trigger.GetMeshObject()->IsVisible());
}

TEST(Trigger, PrismHasCapAndCounterClockwiseWallsInItsColours) {
  volume_test::WorldFake world;
  ETrigger trigger;
  // Clockwise on purpose: the walls still go round counter-clockwise.
  EPolygon polygon;
  Outline(polygon, {{0, 0}, {0, 400}, {400, 400}, {400, 0}}, 10);
  trigger.SetPolygon(polygon);
  trigger.SetHeight(100);  // no editor: Refresh leaves the prism alone
  EXPECT_EQ(trigger.GetMeshBuffer()->GetVertexCount(), 0);
  trigger.RefreshMesh();

  const OstMeshBuffer_cl* mesh = trigger.GetMeshBuffer();
  // The mesh is a plain triangle list: four corners give a cap of 2 triangles, and each of the
  // four walls takes 2 more. That is 6 + 24 = 30 vertices, or 10 triangles.
  ASSERT_EQ(mesh->GetVertexCount(), 2 * 3 + 4 * 6);
  EXPECT_EQ(mesh->GetPrimitiveCount(), 10);
  EXPECT_EQ(mesh->GetDefaultEffect(), world.prismEffect);
  EXPECT_EQ(mesh->GetDefaultTransparency(), 2);
  EXPECT_TRUE(trigger.GetMeshObject()->IsVisible());
  EXPECT_EQ(trigger.GetMeshObject()->GetOrder(), 32);
  // The cast reads the raw vertex memory, so prism::Vertex has to match the layout the mesh was
  // built with.
  const auto* v = reinterpret_cast<const prism::Vertex*>(mesh->GetVertexMemory());
  // The cap comes first and lies at the top: outline height 10 plus trigger height 100.
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(v[i].z, 110.0f);
  const uint8_t colour[4] = {0, 255, 128, 64};
  EXPECT_EQ(std::memcmp(v[0].rgba, colour, 4), 0);
  // The first wall runs from the last point to the third, the reversed order.
  EXPECT_FLOAT_EQ(v[6].x, 400.0f);
  EXPECT_FLOAT_EQ(v[6].y, 0.0f);
  EXPECT_FLOAT_EQ(v[7].x, 400.0f);
  EXPECT_FLOAT_EQ(v[7].y, 400.0f);

  EXPECT_FLOAT_EQ(trigger.GetBounds().minZ, 10.0f);
  EXPECT_FLOAT_EQ(trigger.GetBounds().maxZ, 110.0f);
  EXPECT_TRUE(world.grid->ContainsActor(&trigger));
}

TEST(Trigger, PrismEffectIsTheShaderCacheFamily17Variant0) {
  EShaderCache::DestroyInstance();  // earlier tests may have filled it
  std::vector<std::string> asked;
  // The factory keeps a reference to the local list and returns a made-up handle, 42, so the cache
  // must be destroyed before the test ends.
  EShaderCache::GetInstance()->SetEffectFactory([&asked](const char* name, const char*, int) {
    asked.emplace_back(name);
    return 42;
  });
  ETrigger trigger;
  TriggerSquare(trigger, 0, 0, 400, 400, 0);
  trigger.RefreshMesh();
  // The second refresh has to take the effect from the cache: the name is asked for once in all.
  trigger.RefreshMesh();
  EXPECT_EQ(trigger.GetMeshBuffer()->GetDefaultEffect(), 42);
  EXPECT_EQ(asked, std::vector<std::string>{EShaderCache::GetFamilyName(17)});
  EShaderCache::DestroyInstance();
}

TEST(Trigger, HeightRebuildsWhileTheEditorRuns) {
  volume_test::WorldFake world;
  world_test::EditorFake editor;
  ETrigger trigger;
  TriggerSquare(trigger, 0, 0, 400, 400, 0);
  // No RefreshMesh call is needed here: with the editor present, the height change itself moves
  // the upper bound to 0 + 200.
  trigger.SetHeight(200);
  EXPECT_FLOAT_EQ(trigger.GetBounds().maxZ, 200.0f);
  trigger.SetVisible(false);
  EXPECT_FALSE(trigger.GetMeshObject()->IsVisible());
  trigger.SetHeight(300);  // hidden: no rebuild
  EXPECT_FLOAT_EQ(trigger.GetBounds().maxZ, 200.0f);
}

// The world is declared first and so outlives the trigger and the actors. The trigger is built in
// SetUp, because a collection needs its bounds.
class TriggerCollect : public testing::Test {
 protected:
  void SetUp() override {
    TriggerSquare(trigger, 0, 0, 1000, 1000, 0);
    trigger.RefreshMesh();
  }
  // The vector owns the actor and the grid is given its raw pointer. Holding each actor by
  // unique_ptr keeps that address valid when the vector grows.
  BoxActor* Place(ActorType type, float x0, float y0, float z0, float x1, float y1, float z1) {
    actors.push_back(std::make_unique<BoxActor>(type, x0, y0, z0, x1, y1, z1));
    world.grid->AddActor(actors.back().get());
    return actors.back().get();
  }
  void RemoveAll() {
    for (auto& actor : actors) world.grid->RemoveActor(actor.get(), true);
  }
  // Actors leave the grid before the vector destroys them, so the grid is not left with dangling
  // pointers.
  void TearDown() override { RemoveAll(); }

  volume_test::WorldFake world;
  ETrigger trigger;
  std::vector<std::unique_ptr<BoxActor>> actors;
};

TEST_F(TriggerCollect, ModesLimitTheFindingCollections) {
  struct Case {
    int mode;
    int limit;
    int findingCollections;
  };
  // Out of five collections, mode 0 finds something once and mode 1 every time, even with limit 0.
  // Mode 2 stops at the limit: twice for 2 and not at all for 0.
  constexpr Case kCases[] = {{0, 0, 1}, {1, 0, 5}, {2, 2, 2}, {2, 0, 0}};
  Place(ACTOR_PERSON, 100, 100, 0, 150, 150, 100);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " limit " << c.limit);
    ETrigger t;
    TriggerSquare(t, 0, 0, 1000, 1000, 0);
    t.RefreshMesh();
    t.SetMode(c.mode);
    t.SetLimit(c.limit);
    int finding = 0;
    for (int i = 0; i < 5; ++i) {
      t.CollectObjects(26);
      if (!t.GetFoundObjects().IsEmpty()) ++finding;
      // Hits count the collections that found something, so the number stands still once the mode
      // stops further finds.
      EXPECT_EQ(t.GetHits(), finding);
    }
    EXPECT_EQ(finding, c.findingCollections);
    // The trigger is local to this round, so it is taken out of the grid before it goes out of
    // scope.
    world.grid->RemoveActor(&t, true);
  }
}

TEST_F(TriggerCollect, ZRangesMustOverlapAndAnEdgeCrossingFinds) {
  // The trigger's floor is at z = 0 and this box ends at -10, so it is out although its x and y
  // lie well inside.
  BoxActor* below = Place(ACTOR_OBJECT, 100, 100, -300, 200, 200, -10);
  BoxActor* touchingFloor = Place(ACTOR_OBJECT, 300, 300, -50, 350, 350, 0);
  BoxActor* inside = Place(ACTOR_VEHICLE, 400, 400, 0, 500, 500, 50);
  // The (min x, min y) corner lies outside; only the crossing test finds it.
  BoxActor* straddling = Place(ACTOR_PERSON, -50, 600, 0, 50, 700, 100);
  BoxActor* outside = Place(ACTOR_PERSON, 1100, 100, 0, 1200, 200, 100);
  BoxActor* house = Place(ACTOR_HOUSE, 600, 600, 0, 700, 700, 100);
  trigger.CollectObjects(26);
  std::vector<EActor*> found;
  for (auto* n = trigger.GetFoundObjects().GetHead(); n != nullptr; n = n->GetNext()) {
    found.push_back(n->GetValue());
  }
  // The order of the found objects is not part of the test, so actors are looked up by pointer.
  auto has = [&](EActor* a) { return std::find(found.begin(), found.end(), a) != found.end(); };
  EXPECT_FALSE(has(below));
  EXPECT_FALSE(has(touchingFloor));  // max z at the trigger's min z does not overlap
  EXPECT_TRUE(has(inside));
  EXPECT_TRUE(has(straddling));
  EXPECT_FALSE(has(outside));
  EXPECT_FALSE(has(house));  // not in mask 26
  // The total also rules out duplicates and the trigger finding itself.
  EXPECT_EQ(found.size(), 2u);
}

TEST_F(TriggerCollect, TheEditorsMarkFollowsTheFilterAndLeavesTheHits) {
  BoxActor* car = Place(ACTOR_VEHICLE, 100, 100, 0, 200, 200, 50);
  car->SetName("Ambulance");
  Place(ACTOR_HOUSE, 600, 600, 0, 700, 700, 100);
  struct Case {
    int32_t filter;
    const char* name;
    bool marked;
  };
  // The type bits choose which actors count, and the name bit narrows that choice by a comparison
  // that ignores case: "ambulance" matches "Ambulance". A filter of 0 marks nothing.
  constexpr Case kCases[] = {
      {TRIGGER_FILTER_VEHICLES, "", true},
      {TRIGGER_FILTER_PERSONS | TRIGGER_FILTER_OBJECTS, "", false},
      {TRIGGER_FILTER_VEHICLES | TRIGGER_FILTER_NAME, "ambulance", true},
      {TRIGGER_FILTER_VEHICLES | TRIGGER_FILTER_NAME, "Police", false},
      {0, "", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "filter " << c.filter << " name " << c.name);
    trigger.SetFilter(c.filter);
    trigger.SetFilterName(c.name);
    EXPECT_EQ(trigger.HasMatchingActorInside(), c.marked);
    // The check is only a query: it adds no hit and leaves the found list empty, so it cannot use
    // up a trigger with a limit.
    EXPECT_EQ(trigger.GetHits(), 0);
    EXPECT_TRUE(trigger.GetFoundObjects().IsEmpty());
  }
}

TEST(PrismGeometry, RectangleEdgeCrossingsIncludeTheEnds) {
  EPolygon square;
  Outline(square, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 0);
  struct Case {
    const char* name;
    float x0, y0, x1, y1;
    bool meets;
  };
  // A box meets the polygon when its (min x, min y) corner is inside or when an edge crosses or
  // touches the outline. "inside" passes by the corner alone; for "left edge straddled" the corner
  // (-10, 40) is outside and the crossing decides. Contact at exactly 100 counts, while 101 is
  // already outside.
  constexpr Case kCases[] = {
      {"inside", 10, 10, 20, 20, true},
      // Neither an edge crossing nor the corner inside: a box around the
      // whole outline is not counted.
      {"around the polygon", -10, -10, 110, 110, false},
      {"left edge straddled", -10, 40, 10, 60, true},
      {"touches the right edge from outside", 100, 40, 120, 60, true},
      {"touches a corner", 100, 100, 120, 120, true},
      {"outside", 101, 40, 120, 60, false},
      {"below, corner outside", 40, -30, 60, -1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OstBoundingBox_cl box;
    box.minX = c.x0, box.minY = c.y0, box.minZ = 0;
    box.maxX = c.x1, box.maxY = c.y1, box.maxZ = 1;
    EXPECT_EQ(prism::RectangleMeetsPolygon(box, square), c.meets);
  }
}

TEST(Trigger, WireframeDrawsThreeWhiteLinesPerEdge) {
  world_test::EditorFake editor;
  ETrigger trigger;
  TriggerSquare(trigger, 0, 0, 100, 100, 5);
  trigger.SetHeight(50);
  // Drops whatever was drawn during the set-up, so the indices below start at the wireframe.
  editor.lines.clear();
  trigger.DrawWireframe();
  ASSERT_EQ(editor.lines.size(), 12u);
  // A line is start, end, colour and width. The frame stands off by 1 from the prism: the bottom
  // is at 5 - 1 = 4 and the top at 5 + 50 + 1 = 56.
  const std::vector<float> bottom = {0, 0, 4, 100, 0, 4, 255, 255, 255, 1};
  const std::vector<float> top = {0, 0, 56, 100, 0, 56, 255, 255, 255, 2};
  const std::vector<float> post = {0, 0, 4, 0, 0, 56, 255, 255, 255, 2};
  EXPECT_EQ(editor.lines[0], bottom);
  EXPECT_EQ(editor.lines[1], top);
  EXPECT_EQ(editor.lines[2], post);
  // The closing edge runs from the last point back to the first.
  EXPECT_FLOAT_EQ(editor.lines[9][0], 0.0f);
  EXPECT_FLOAT_EQ(editor.lines[9][1], 100.0f);
  EXPECT_FLOAT_EQ(editor.lines[9][4], 0.0f);
}

class TriggerFile : public volume_test::RecordFile {};

TEST_F(TriggerFile, MapAndSaveRecordsRoundTrip) {
  ETrigger trigger;
  trigger.SetName("gate");
  TriggerSquare(trigger, 0, 0, 300, 200, 4);
  trigger.SetHeight(90);
  trigger.SetFilter(TRIGGER_FILTER_PERSONS | TRIGGER_FILTER_NAME);
  trigger.SetFilterName("Firefighter");
  trigger.SetMode(2);
  trigger.SetLimit(3);
  trigger.SetActive(false);
  ExpectMapRoundTrip(trigger);
  ExpectSaveRoundTrip(trigger);

  ETrigger read;
  // The round trip above left this file behind, so the order matters. The map record is checked
  // for shape and filter, the save record for mode, limit and the active flag.
  ASSERT_TRUE(ReadMap(read, "map_a.bin"));
  EXPECT_FLOAT_EQ(read.GetHeight(), 90.0f);
  EXPECT_EQ(read.GetFilter(), 12);
  EXPECT_STREQ(read.GetFilterName().GetText(), "Firefighter");
  EXPECT_EQ(read.GetPolygon()->GetNumPoints(), 4);
  ETrigger saved;
  ASSERT_TRUE(ReadSave(saved, "save_a.sav"));
  EXPECT_EQ(saved.GetMode(), 2);
  EXPECT_EQ(saved.GetLimit(), 3);
  EXPECT_FALSE(saved.IsActive());
}

TEST_F(TriggerFile, Version256HasNoFilterNameAndEditorListsTheTrigger) {
  ETrigger trigger;
  // The one-letter name fixes the length of the actor record, and with it the offset used below.
  trigger.SetName("t");
  TriggerSquare(trigger, 0, 0, 300, 200, 0);
  trigger.SetHeight(70);
  trigger.SetFilter(1);
  trigger.SetFilterName("abc");
  ASSERT_TRUE(WriteMap(trigger, "a.bin"));
  Bytes bytes = Read("a.bin");
  // Actor record: 4 + 4 + 4 + (4 + 1 + 1) + 24 = 42; the version follows,
  // then height, filter and the filter name's 4 + 3 + 1 bytes.
  const size_t at = 42;
  // Only the low byte of the version is compared, and 257 & 0xff is 1.
  ASSERT_EQ(bytes[at], 257 & 0xff);
  Bytes old(bytes.begin(), bytes.begin() + at);
  world_test::Append<uint32_t>(old, 256);
  // Height and filter are the 8 bytes after the version, from at + 4 to at + 12. The next 8 hold
  // the filter name and are skipped, so copying goes on at at + 20.
  old.insert(old.end(), bytes.begin() + at + 4, bytes.begin() + at + 12);
  old.insert(old.end(), bytes.begin() + at + 20, bytes.end());
  Write("b.bin", old);

  world_test::EditorFake editor;
  volume_test::ListsFake lists;
  ETrigger read;
  // The old record brings no filter name, so reading has to clear the one already set instead of
  // keeping it.
  read.SetFilterName("stale");
  ASSERT_TRUE(ReadMap(read, "b.bin"));
  EXPECT_STREQ(read.GetFilterName().GetText(), "");
  EXPECT_FLOAT_EQ(read.GetHeight(), 70.0f);
  EXPECT_EQ(read.GetFilter(), 1);
  EXPECT_EQ(read.GetPolygon()->GetNumPoints(), 4);
  EXPECT_EQ(lists.added, std::vector<std::string>{"trigger"});
  EXPECT_TRUE(read.GetMeshObject()->IsVisible());  // the editor runs: Refresh built it
}

TEST_F(TriggerFile, DamagedRecordsFailAndKeepTheTrigger) {
  ETrigger trigger;
  TriggerSquare(trigger, 0, 0, 300, 200, 0);
  trigger.SetFilterName("abc");
  ASSERT_TRUE(WriteMap(trigger, "a.bin"));
  Bytes bytes = Read("a.bin");
  // Here the number is how many bytes are kept. With 10 the record ends inside the actor part; the
  // other two reach further.
  for (size_t cut : {size_t{10}, size_t{50}, bytes.size() - 30}) {
    SCOPED_TRACE(cut);
    Write("b.bin", Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    ETrigger read;
    read.SetFilterName("kept");
    EXPECT_FALSE(ReadMap(read, "b.bin"));
    // A failed read must not leave half a record behind: the name set beforehand stays and the
    // polygon is still empty.
    EXPECT_STREQ(read.GetFilterName().GetText(), "kept");
    EXPECT_EQ(read.GetPolygon()->GetNumPoints(), 0);
  }
  ASSERT_TRUE(WriteSave(trigger, "a.sav"));
  bytes = Read("a.sav");
  // The save record lacks just its last three bytes, so nearly everything is readable when the
  // failure comes, and the mode must still be the one set before.
  Write("b.sav", Bytes(bytes.begin(), bytes.end() - 3));
  ETrigger read;
  read.SetMode(0);
  EXPECT_FALSE(ReadSave(read, "b.sav"));
  EXPECT_EQ(read.GetMode(), 0);
}

}  // namespace
