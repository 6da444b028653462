/*
 * Tests the grid with which the world finds objects near each other: entering objects in square
 * cells by their x and y extent, box queries over those cells, and grid updates that turn
 * neighbours into contacts. Most tests build the scene's grid, add objects through the world, mark
 * some as moved and then call a grid update or a whole Step. Contacts are read back from the
 * objects, cell lists from the grid. Objects made with new are handed to the world and not deleted
 * by the tests.
 */
#include "physics/grid/PHObjectGrid.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "baselib_test/LogCapture.h"
#include "ostra71/game/OstGame.h"
#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/world/PHSimWorld.h"

namespace {

// The scene is 32768 units wide in x and y, which at a cell size of 512 is 64 whole cells.
const OstVector_cl kMin(-16384.0f, -16384.0f, -8192.0f);
const OstVector_cl kMax(16384.0f, 16384.0f, 8192.0f);

// A flat square of two triangles from (x0, y0) to (x1, y1) at height z.
PHCollisionObject* Square(float x0, float y0, float x1, float y1, float z = 0.0f) {
  // Three corners per triangle; (x0, y0) and (x1, y1) appear in both because they are the ends of
  // the shared diagonal.
  auto* object = new PHCollisionObject({OstVector_cl(x0, y0, z), OstVector_cl(x1, y0, z),
                                        OstVector_cl(x1, y1, z), OstVector_cl(x0, y0, z),
                                        OstVector_cl(x1, y1, z), OstVector_cl(x0, y1, z)});
  // Queries pass over inactive objects, so without this the square would not be found.
  object->SetActive(true);
  return object;
}

void MakeSceneGrid(PHSimWorld& world) {
  // Bounds and cell size come first because CreateGrid lays out the cells from them.
  world.SetBounds(kMin, kMax);
  world.SetGridCellSize(512.0f);
  world.CreateGrid();
}

TEST(PHObjectGrid, TheSceneBoundsMakeSixtyFiveBySixtyFiveCells) {
  PHSimWorld world;
  MakeSceneGrid(world);
  // 32768 / 512 = 64, and one column more gives a point exactly on the upper bound a cell of its
  // own, number 64.
  EXPECT_EQ(world.GetGrid().GetColumns(), 65);
  EXPECT_EQ(world.GetGrid().GetRows(), 65);
  PHObjectGrid bad;
  // A cell size of 0, or an infinite bound as below, gives no finite number of cells, so Create
  // leaves the grid uncreated.
  bad.Create(kMin, kMax, 0.0f);
  EXPECT_FALSE(bad.IsCreated());
  bad.Create(kMin, OstVector_cl(std::numeric_limits<float>::infinity(), 0.0f, 0.0f), 512.0f);
  EXPECT_FALSE(bad.IsCreated());
}

TEST(PHObjectGrid, RangesAreClampedIntoTheBorderCellsAndQueriesOutsideAreEmpty) {
  PHObjectGrid grid;
  grid.Create(kMin, kMax, 512.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    OstVector_cl low, high;
    PHCellRange range;
  };
  // Ranges are x0, y0, x1, y1 with the upper ends exclusive, so {0, 0, 1, 1} is a single cell. In
  // the second case -15873 is 511 units from the edge, still column 0, and -15871 is 513 units,
  // column 1, hence x from 0 to 2. Huge values end in the border cells and NaN in cell 0.
  const Case cases[] = {
      {OstVector_cl(-16384.0f, -16384.0f, 0.0f),
       OstVector_cl(-16384.0f, -16384.0f, 0.0f),
       {0, 0, 1, 1}},
      {OstVector_cl(-15873.0f, -16000.0f, 0.0f),
       OstVector_cl(-15871.0f, -16000.0f, 0.0f),
       {0, 0, 2, 1}},
      {OstVector_cl(-1e30f, -1e30f, 0.0f), OstVector_cl(1e30f, 1e30f, 0.0f), {0, 0, 65, 65}},
      {OstVector_cl(1e30f, 1e30f, 0.0f), OstVector_cl(1e30f, 1e30f, 0.0f), {64, 64, 65, 65}},
      {OstVector_cl(nan, nan, 0.0f), OstVector_cl(nan, nan, 0.0f), {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const PHCellRange range = grid.RangeOf(c.low, c.high);
    EXPECT_EQ(range, c.range) << range.x0 << " " << range.y0 << " " << range.x1 << " " << range.y1;
  }
  // RangeOf would clamp this box into the last column. QueryRangeOf gives x0 >= x1 instead, so a
  // loop over the range visits no cell.
  const PHCellRange outside =
      grid.QueryRangeOf(OstVector_cl(20000.0f, 0.0f, 0.0f), OstVector_cl(30000.0f, 100.0f, 0.0f));
  EXPECT_GE(outside.x0, outside.x1);
  const PHCellRange below =
      grid.QueryRangeOf(OstVector_cl(-20000.0f, 0.0f, 0.0f), OstVector_cl(-17000.0f, 100.0f, 0.0f));
  EXPECT_GE(below.x0, below.x1);
}

TEST(PHObjectGrid, AnObjectOverACellBorderIsListedInBothAndFoundOnce) {
  PHSimWorld world;
  MakeSceneGrid(world);
  // Column 0 ends at x = -15872.
  PHCollisionObject* wall = Square(-15900.0f, -16300.0f, -15800.0f, -16200.0f);
  world.AddCollisionObject(wall);
  const PHObjectGrid& grid = world.GetGrid();
  ASSERT_EQ(grid.GetCollisionCell(0, 0).size(), 1u);
  ASSERT_EQ(grid.GetCollisionCell(1, 0).size(), 1u);
  // The wall is listed in two cells, yet the query reports it once.
  EXPECT_EQ(world.QueryGrid(kMin, kMax), 1);
  EXPECT_EQ(world.GetQueryResult()[0], wall);
  // Touching boxes overlap; a box beside it does not.
  EXPECT_EQ(world.QueryGrid(OstVector_cl(-15800.0f, -16300.0f, -1.0f),
                            OstVector_cl(-15700.0f, -16200.0f, 1.0f)),
            1);
  EXPECT_EQ(world.QueryGrid(OstVector_cl(-15799.0f, -16300.0f, -1.0f),
                            OstVector_cl(-15700.0f, -16200.0f, 1.0f)),
            0);
  EXPECT_EQ(world.QueryGrid(OstVector_cl(20000.0f, 20000.0f, 0.0f),
                            OstVector_cl(30000.0f, 30000.0f, 0.0f)),
            0);
  // Inactive objects and those that take no outside bodies are skipped.
  wall->SetCollisionMode(PHCollision::kNoExternalBodies);
  EXPECT_EQ(world.QueryGrid(kMin, kMax), 0);
  // The mode is put back first, so that the next query is empty because of the inactive state
  // alone.
  wall->SetCollisionMode(PHCollision::kAll);
  wall->SetActive(false);
  EXPECT_EQ(world.QueryGrid(kMin, kMax), 0);
  // Handed back, it leaves the cells at the end of the next step.
  world.RemoveCollisionObject(wall);
  EXPECT_EQ(grid.GetCollisionCell(0, 0).size(), 1u);
  world.Step();
  EXPECT_EQ(world.GetCollisionObjectCount(), 0);
  EXPECT_TRUE(grid.GetCollisionCell(0, 0).empty());
  EXPECT_TRUE(grid.GetCollisionCell(1, 0).empty());
}

TEST(PHObjectGrid, AWholeWorldQueryReturnsAtMostThreeHundred) {
  PHSimWorld world;
  MakeSceneGrid(world);
  // One object more than a query returns. They stand 100 apart from x = -16000 to 14000, all
  // inside the bounds, so only the limit can keep one out.
  for (int i = 0; i < 301; ++i) {
    const float x = -16000.0f + 100.0f * float(i);
    world.AddCollisionObject(Square(x, 0.0f, x + 10.0f, 10.0f));
  }
  EXPECT_EQ(world.QueryGrid(kMin, kMax), 300);
  EXPECT_EQ(world.GetQueryCount(), 300);
  // Clear takes the grid away as well; a query without a grid answers 0.
  world.Clear();
  EXPECT_FALSE(world.GetGrid().IsCreated());
  EXPECT_EQ(world.QueryGrid(kMin, kMax), 0);
}

// A physics object of one 2 x 2 x 2 box at the position, outside the
// simulation, resting when asked.
PHPhysicsObject* Crate(PHSimWorld& world, const OstVector_cl& position, bool resting) {
  PHRigidBody* body = world.CreateRigidBody();
  PHGeomBox* box = world.CreateGeomBox();
  box->SetSize(2.0f, 2.0f, 2.0f);
  body->AddGeom(box);
  body->SetPosition(position);
  // Has to follow SetPosition, so that the bounds belong to the box where it now stands.
  body->UpdateGeomBounds(0);
  if (resting) body->Disable();
  PHPhysicsObject* object = world.CreatePhysicsObject();
  object->AddBody(body);
  world.AddPhysicsObject(object);
  return object;
}

TEST(PHObjectGrid, APhysicsObjectOverACellBorderMeetsAMovedCollisionObjectOnce) {
  PHSimWorld world;
  MakeSceneGrid(world);
  // The broad box (1 + 30 either side) spans the border at x = -15872.
  PHPhysicsObject* crate = Crate(world, OstVector_cl(-15880.0f, -16300.0f, 0.0f), false);
  PHCollisionObject* wall = Square(-15950.0f, -16350.0f, -15800.0f, -16250.0f);
  world.AddCollisionObject(wall);
  wall->SetMoved(true);
  world.UpdateObjectGrid(crate, true);
  const PHObjectGrid& grid = world.GetGrid();
  EXPECT_EQ(grid.GetPhysicsCell(0, 0).size(), 1u);
  EXPECT_EQ(grid.GetPhysicsCell(1, 0).size(), 1u);
  // In x the broad box runs from -15911 to -15849, across the border; in y it stays within row 0.
  // That makes two cells.
  EXPECT_EQ(crate->GetCellRange(), (PHCellRange{0, 0, 2, 1}));
  // Both cells list the wall, but the pair is registered once.
  ASSERT_EQ(crate->GetContactCount(), 1u);
  EXPECT_EQ(crate->GetContacts()[0].partnerB, wall);
  // Updated again in place: listed once per cell still.
  world.UpdateObjectGrid(crate, true);
  EXPECT_EQ(grid.GetPhysicsCell(0, 0).size(), 1u);
  // An object leaving the world leaves its cells.
  world.DestroyPhysicsObject(crate);
  EXPECT_TRUE(grid.GetPhysicsCell(0, 0).empty());
  EXPECT_TRUE(grid.GetPhysicsCell(1, 0).empty());
}

TEST(PHObjectGrid, ASleepingObjectWhoseCellsStayIsNotEnteredAgain) {
  PHSimWorld world;
  MakeSceneGrid(world);
  PHPhysicsObject* crate = Crate(world, OstVector_cl(0.0f, 0.0f, 0.0f), true);
  // Enters the crate in its cells first, so the next update finds the same range and can pass over
  // the sleeping crate.
  world.UpdateObjectGrid(crate);
  // Column 32 starts at x = 0 and the broad box reaches 31 to either side, so the range covers
  // columns and rows 31 and 32.
  const PHCellRange range = crate->GetCellRange();
  PHCollisionObject* wall = Square(-40.0f, -40.0f, 40.0f, 40.0f);
  world.AddCollisionObject(wall);
  wall->SetMoved(true);
  world.UpdateObjectGrid(crate, true);
  EXPECT_EQ(crate->GetContactCount(), 0u);  // not looked at
  EXPECT_EQ(crate->GetCellRange(), range);
  // The body is still disabled; the pending wake alone makes the crate count as awake.
  crate->SetPendingWake(true);  // awake again
  world.UpdateObjectGrid(crate, true);
  EXPECT_EQ(crate->GetContactCount(), 1u);
}

TEST(PHObjectGrid, AStaticObjectMovedLatelyRegistersTheRestingObjectsUnderIt) {
  PHSimWorld world;
  MakeSceneGrid(world);
  PHPhysicsObject* resting = Crate(world, OstVector_cl(0.0f, 0.0f, 1.0f), true);
  PHPhysicsObject* awake = Crate(world, OstVector_cl(5.0f, 0.0f, 1.0f), false);
  // Both crates must be in the cells beforehand, because the lift's update finds its partners
  // there.
  world.UpdateObjectGrid(resting);
  world.UpdateObjectGrid(awake);
  PHCollisionObject* lift = Square(-10.0f, -10.0f, 10.0f, 10.0f);
  world.AddCollisionObject(lift);
  // A countdown above 0 stands for a recent move, and it is what makes the static lift look for
  // resting objects.
  lift->SetMovedCountdown(2);
  world.UpdateCollisionObjectGrid(lift, true);
  EXPECT_EQ(resting->GetContactCount(), 1u);
  EXPECT_EQ(awake->GetContactCount(), 0u);  // finds it through its own update
  // Emptied so that the count of 0 below speaks for the second update alone.
  resting->ClearContacts();
  lift->SetMovedCountdown(0);  // still for two updates
  world.UpdateCollisionObjectGrid(lift, true);
  EXPECT_EQ(resting->GetContactCount(), 0u);
}

TEST(PHObjectGrid, TheThreeHundredthTouchedObjectPrintsTheLimitOnceAndNoMoreAreAdded) {
  test_support::LogCapture log;
  PHSimWorld world;
  MakeSceneGrid(world);
  // 301 moved squares in one place, one more than the mover may collect.
  for (int i = 0; i < 301; ++i) {
    PHCollisionObject* other = Square(0.0f, 0.0f, 10.0f, 10.0f);
    world.AddCollisionObject(other);
    other->SetMoved(true);
  }
  PHCollisionObject* mover = Square(0.0f, 0.0f, 10.0f, 10.0f);
  mover->SetStatic(false);
  world.AddCollisionObject(mover);
  // Its cells are those it entered when added: the range stays, message 3.
  world.UpdateCollisionObjectGrid(mover, true);
  EXPECT_EQ(mover->GetContactCount(), 300u);
  const std::string text = log.Text();
  const auto first = text.find("?exceeding collisioninfoobject limit 3");
  // An assertion, because the search below starts at first + 1, which would wrap round to 0 if
  // nothing had been found.
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(text.find("?exceeding collisioninfoobject limit 3", first + 1), std::string::npos);
}

TEST(PHObjectGrid, TheStepRegistersAwakeObjectsAndFreezeEntersTheNewCells) {
  PHSimWorld world;
  // Without gravity the step leaves the crates where they are.
  world.SetGravity(OstVector_cl(0.0f, 0.0f, 0.0f));
  MakeSceneGrid(world);
  PHPhysicsObject* awake = Crate(world, OstVector_cl(0.0f, 0.0f, 1.0f), false);
  PHPhysicsObject* resting = Crate(world, OstVector_cl(5.0f, 0.0f, 1.0f), true);
  PHCollisionObject* wall = Square(-40.0f, -40.0f, 40.0f, 40.0f);
  world.AddCollisionObject(wall);
  wall->SetMoved(true);
  world.Step();
  // The awake object met the moved wall in its grid update; the resting one
  // was not looked at.
  ASSERT_EQ(awake->GetContactCount(), 1u);
  EXPECT_EQ(awake->GetContacts()[0].partnerB, wall);
  EXPECT_EQ(resting->GetContactCount(), 0u);
  // Moved far and frozen: its cells follow at once.
  resting->SetPosition(OstVector_cl(5000.0f, 5000.0f, 1.0f));
  // Enters the crate in its new cells without another Step. Its box of 31 units either side of
  // 5000 gives the limits 4969 and 5031.
  resting->Freeze(true);
  EXPECT_EQ(resting->GetCellRange(),
            world.GetGrid().RangeOf(OstVector_cl(4969, 4969, -30), OstVector_cl(5031, 5031, 32)));
  // Both crates were listed here before. Only the awake one at x = 0 is left, so the frozen crate
  // has also been taken out of its old cells.
  EXPECT_TRUE(world.GetGrid().GetPhysicsCell(32, 32).size() == 1u);
}

TEST(PHObjectGrid, WithDebugDrawingAGridUpdateDrawsTheBoxAndItsPartners) {
  PHSimWorld world;
  MakeSceneGrid(world);
  PHPhysicsObject* crate = Crate(world, OstVector_cl(0.0f, 0.0f, 1.0f), false);
  PHCollisionObject* wall = Square(-40.0f, -40.0f, 40.0f, 40.0f);
  world.AddCollisionObject(wall);
  wall->SetMoved(true);
  world.UpdateObjectGrid(crate, true);
  world.SetDebug(true);
  // The line queue belongs to the global game object and may already hold lines, so the test
  // counts from here.
  const int before = Ostra::Game.GetNumQueuedLines();
  world.UpdateObjectGrid(crate, true);
  // The broad box's 12 white edges, then the wall's box in orange.
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines(), before + 24);
  OstVector_cl start, end;
  uint8_t rgb[3];
  float width = 0.0f;
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(before, start, end, rgb, width));
  EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 3 * 255);
  EXPECT_FLOAT_EQ(width, 3.0f);
  // The first 12 queued lines are the broad box, so this is the first edge of the partner's box.
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(before + 12, start, end, rgb, width));
  EXPECT_EQ(rgb[1], 130);
  EXPECT_FLOAT_EQ(width, 2.0f);
  world.SetDebug(false);
}

}  // namespace
