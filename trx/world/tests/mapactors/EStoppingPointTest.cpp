/*
 * Checks how EStoppingPoint derives its halt point and trigger area from position and rotation,
 * and how it survives map and save records. The area cases set the pose first and call RebuildArea
 * before reading the results. The record cases run in a fixture with fakes for the game, the tools
 * and the editor plus a current scene, where a path or waiting point has to be placed before a
 * record that refers to it is read. Reading a map record while the game runs can itself add a
 * waiting point to that scene, so several cases switch the game off first.
 */
#include "world/mapactors/EStoppingPoint.h"

#include "actors/ActorFakes.h"
#include "geometry/EditorFake.h"
#include "mapactors/MapActorFakes.h"
#include "ostra71/game/OstGame.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/EWaitingPoint.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using mapactors_test::Bytes;
using mapactors_test::RecordTest;

TEST(StoppingPointArea, IdentityRotationGivesTheHaltPointAndCornersBehindThePosition) {
  EStoppingPoint point;
  point.SetRotation(OstMatrix3x3_cl());
  point.RebuildArea();
  EXPECT_EQ(point.GetHaltPoint().x, 0.0f);
  EXPECT_EQ(point.GetHaltPoint().y, -250.0f);
  EXPECT_EQ(point.GetHaltPoint().z, 0.0f);
  // The area is centred on the halt point, 250 behind the position, and measures 1000 by 250: x
  // runs from -500 to 500 and y from -250 - 125 to -250 + 125. The corners go clockwise.
  const float corners[4][2] = {{-500, -375}, {-500, -125}, {500, -125}, {500, -375}};
  int i = 0;
  for (auto* n = point.GetTriggerArea().GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    // This stops the loop before a fifth point would index past the table; the count after the
    // loop catches too few points.
    ASSERT_LT(i, 4);
    EXPECT_EQ(n->GetValue()->x, corners[i][0]) << i;
    EXPECT_EQ(n->GetValue()->y, corners[i][1]) << i;
    ++i;
  }
  EXPECT_EQ(i, 4);
  EXPECT_TRUE(point.IsInTriggerArea(OstVector_cl(0, -250, 0)));
  // Height does not matter: z = 1000 is still inside. The position itself is outside, because the
  // area ends 125 short of it.
  EXPECT_TRUE(point.IsInTriggerArea(OstVector_cl(499, -130, 1000)));
  EXPECT_FALSE(point.IsInTriggerArea(OstVector_cl(0, 0, 0)));
  EXPECT_FALSE(point.IsInTriggerArea(OstVector_cl(501, -250, 0)));
}

TEST(StoppingPointArea, RebuildingTheAreaInTheEditorRecordsNoStep) {
  world_test::EditorFake editor;
  EStoppingPoint point;
  point.SetPosition(OstVector_cl(100, 0, 0));
  point.RebuildArea();
  point.RebuildArea();
  // A second rebuild has to replace the four corners, not append to them.
  EXPECT_EQ(point.GetTriggerArea().GetNumPoints(), 4);
  EXPECT_TRUE(editor.steps.empty());
}

TEST(StoppingPointArea, TurnedPointTakesTheAreaAlongItsColumns) {
  EStoppingPoint point;
  // A quarter turn: the first column is +y, the second -x.
  point.SetRotation(OstMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1));
  point.SetPosition(OstVector_cl(1000, 2000, 30));
  point.RebuildArea();
  // Behind means against the second column, (-1, 0), so the halt point is 1000 + 250 in x. The
  // long side follows the first column, +y, and spans 2000 - 500 to 2000 + 500, which puts 2490
  // inside and 2510 outside.
  EXPECT_FLOAT_EQ(point.GetHaltPoint().x, 1250.0f);
  EXPECT_FLOAT_EQ(point.GetHaltPoint().y, 2000.0f);
  EXPECT_TRUE(point.IsInTriggerArea(OstVector_cl(1250, 2490, 0)));
  EXPECT_FALSE(point.IsInTriggerArea(OstVector_cl(1250, 2510, 0)));
}

TEST(StoppingPointArea, DrawAreasDrawsThreeBlueRectangles) {
  EStoppingPoint point;
  point.SetRotation(OstMatrix3x3_cl());
  // The line queue belongs to the global game object and may already hold lines, so the test
  // counts and indexes from its current length. Three rectangles of four edges add 12.
  const int before = Ostra::Game.GetNumQueuedLines();
  point.DrawAreas();
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines() - before, 12);
  OstVector_cl a;
  OstVector_cl b;
  uint8_t rgb[3];
  float width = 0.0f;
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(before, a, b, rgb, width));
  EXPECT_EQ(rgb[0], 10);
  EXPECT_EQ(rgb[2], 255);
  EXPECT_EQ(width, 2.0f);
  // The trigger area's first corner: centred 250 behind, 1000 long, 250 wide.
  EXPECT_FLOAT_EQ(a.x, -500.0f);
  EXPECT_FLOAT_EQ(a.y, -375.0f);
}

class StoppingPointRecords : public RecordTest {
 protected:
  EPath* AddPath(const char* name, int id) {
    auto* path = new EPath;
    path->SetName(name);
    path->SetID(id);
    return current.Add(path);
  }
  // A turned taxi stand away from the origin, so that a lost rotation, position or kind would
  // show. Callers may change the kind afterwards.
  static void MakePoint(EStoppingPoint& point) {
    point.SetName("stop");
    point.SetRotation(OstMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1));
    point.SetPosition(OstVector_cl(10, 20, 30));
    point.SetKind(SPK_TAXI_STAND);
    point.RebuildArea();
  }
  // Members are destroyed in reverse order, so the scene goes first and the fakes outlive it.
  mapactors_test::GameFake game;
  mapactors_test::ToolsFake tools;
  world_test::EditorFake editor;
  mapactors_test::CurrentScene current;
};

TEST_F(StoppingPointRecords, MapAndSaveRecordsRoundTripByteForByte) {
  game.running = false;
  EPath* path = AddPath("Route", 5);
  auto* waiting = new EWaitingPoint;
  waiting->SetID(9);
  EWaitingPoint* raw = current.Add(waiting);

  EStoppingPoint point;
  point.SetName("stop");
  point.SetRotation(OstMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1));
  point.SetPosition(OstVector_cl(10, 20, 30));
  point.RebuildArea();
  // The first pair of round trips covers a point without path or waiting point, the second a point
  // with both.
  ExpectMapRoundTrip(point);
  ExpectSaveRoundTrip(point);
  point.SetPath(path);
  point.SetWaitingPoint(raw);
  point.SetFlag(false);
  point.SetKind(SPK_CAR_HALT);
  ExpectMapRoundTrip(point);
  ExpectSaveRoundTrip(point);

  EStoppingPoint loaded;
  ASSERT_TRUE(ReadSave(loaded, WriteSave(point)));
  EXPECT_EQ(loaded.GetPath(), path);
  EXPECT_EQ(loaded.GetWaitingPoint(), raw);
  EXPECT_FALSE(loaded.GetFlag());
  EXPECT_EQ(loaded.GetKind(), SPK_CAR_HALT);
  // The halt point is right without a RebuildArea call on the loaded point: 10 + 250 = 260.
  EXPECT_FLOAT_EQ(loaded.GetHaltPoint().x, 260.0f);
}

TEST_F(StoppingPointRecords, PathNameNoneInAnyCaseMeansNoPathAndAnUnknownNameToo) {
  game.running = false;
  AddPath("none", 1);  // a path named so is never chosen
  EPath* route = AddPath("Route", 2);
  EStoppingPoint point;
  point.SetPath(route);
  const Bytes named = WriteMap(point);
  // The name's bytes follow the trigger area; "Route" and "NONE" have
  // different lengths, so the record is rebuilt around the name.
  const std::string routeRecord = std::string("\x05\0\0\0Route\0", 10);
  auto it = std::search(named.begin(), named.end(), routeRecord.begin(), routeRecord.end());
  ASSERT_NE(it, named.end());
  struct Case {
    std::string stored;
    EPath* expected;
  };
  const Case cases[] = {{"NONE", nullptr}, {"none", nullptr}, {"rOUTE", route}, {"Lost", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Bytes bytes(named.begin(), it);
    const int32_t length = static_cast<int32_t>(c.stored.size());
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&length),
                 reinterpret_cast<const uint8_t*>(&length) + 4);
    bytes.insert(bytes.end(), c.stored.begin(), c.stored.end());
    bytes.push_back(0);
    // The rest of the record follows unchanged, so the cases differ in the path name alone.
    bytes.insert(bytes.end(), it + static_cast<long>(routeRecord.size()), named.end());
    EStoppingPoint read;
    // The point starts with a path, so a null result proves that reading cleared it.
    read.SetPath(route);
    ASSERT_TRUE(ReadMap(read, bytes));
    EXPECT_EQ(read.GetPath(), c.expected);
  }
  EXPECT_EQ(tools.stoppingPoints.size(), 4u);
}

TEST_F(StoppingPointRecords, NewerVersionIsRefused) {
  EStoppingPoint point;
  point.SetName("s");
  Bytes bytes = WriteMap(point);
  // The version follows the actor record, whose size depends on the name: 4 + 2 bytes here for one
  // letter with its length and zero. A longer name would move the offset of 42.
  const size_t at = 4 + 4 + 4 + 4 + 2 + 24;
  const uint32_t version = 257;
  std::memcpy(&bytes[at], &version, 4);
  EStoppingPoint read;
  EXPECT_FALSE(ReadMap(read, bytes));
  EXPECT_EQ(console.lines, std::vector<std::string>{"?Invalid stopping point version"});
}

TEST_F(StoppingPointRecords, DamagedRecordsFail) {
  game.running = false;
  EStoppingPoint point;
  MakePoint(point);
  const Bytes map = WriteMap(point);
  // Each cut counts bytes dropped from the end, so 1 removes just the last byte. A new point is
  // used for every read.
  for (size_t cut : {1u, 6u, 40u}) {
    EStoppingPoint read;
    EXPECT_FALSE(ReadMap(read, Bytes(map.begin(), map.end() - static_cast<long>(cut)))) << cut;
  }
  const Bytes save = WriteSave(point);
  for (size_t cut : {1u, 9u, 40u}) {
    EStoppingPoint read;
    EXPECT_FALSE(ReadSave(read, Bytes(save.begin(), save.end() - static_cast<long>(cut)))) << cut;
  }
}

TEST_F(StoppingPointRecords, InARunningGameBusStopsAndTaxiStandsGetAWaitingPoint) {
  // The fixture's game is left running here, while the editor is reported as absent.
  editor.present = false;
  struct Case {
    int32_t kind;
    bool created;
    int32_t waitingKind;
  };
  const Case cases[] = {
      {SPK_BUS_STOP, true, WPK_BUS_STOP},
      {SPK_TAXI_STAND, true, WPK_TAXI_STATION},
      {SPK_CAR_HALT, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EStoppingPoint point;
    MakePoint(point);  // a quarter turn: the rotated y axis is -x
    point.SetKind(c.kind);
    const Bytes bytes = WriteMap(point);
    const size_t before = current.scene.GetAllActors().GetCount();
    EStoppingPoint read;
    ASSERT_TRUE(ReadMap(read, bytes));
    EWaitingPoint* waiting = read.GetWaitingPoint();
    ASSERT_EQ(waiting != nullptr, c.created);
    EXPECT_EQ(current.scene.GetAllActors().GetCount(), before + (c.created ? 1 : 0));
    if (waiting == nullptr) continue;
    // The new waiting point must also be found in the scene under the ID it was given.
    EXPECT_EQ(current.scene.GetWaitingPoint(waiting->GetID()), waiting);
    EXPECT_EQ(waiting->GetKind(), c.waitingKind);
    EXPECT_EQ(waiting->GetCircleRadius(), 125.0f);
    EXPECT_TRUE(waiting->IsActive());
    // It lies 250 along the rotated y axis, at 10 - 250 = -240, on the opposite side from the halt
    // point at 260. Its direction, +x, points back towards the stopping point.
    EXPECT_FLOAT_EQ(waiting->GetPosition().x, 10.0f - 250.0f);
    EXPECT_FLOAT_EQ(waiting->GetPosition().y, 20.0f);
    EXPECT_FLOAT_EQ(waiting->GetDirection().x, 1.0f);
  }
  // Outside a game no waiting point is made.
  game.running = false;
  EStoppingPoint point;
  MakePoint(point);
  EStoppingPoint read;
  ASSERT_TRUE(ReadMap(read, WriteMap(point)));
  EXPECT_EQ(read.GetWaitingPoint(), nullptr);
}

}  // namespace
