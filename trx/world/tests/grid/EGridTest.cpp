// The grid's cell tables: entering and leaving actors and the actor queries.
#include "world/grid/EGrid.h"

#include "GridFakes.h"
#include "world/actors/ActorType.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using grid_test::FakeActor;
using grid_test::FakeGround;
using grid_test::NodeX;

// The grid traces through the fake ground, which is declared first and therefore destroyed last.
class GridTest : public testing::Test {
 protected:
  void SetUp() override {
    grid_ = std::make_unique<EGrid>();
    grid_->SetTraceFunction(ground_.Trace());
  }

  // How many cell lists hold the actor, counting repeats.
  int Entries(const EActor* actor) const {
    // Walks the lists of all 65536 cells. Counting repeats shows an actor listed twice in one
    // cell, which a plain yes or no from ContainsActor would hide.
    int n = 0;
    for (int row = 0; row < EGrid::kGridSize; ++row) {
      for (int col = 0; col < EGrid::kGridSize; ++col) {
        for (auto* node = grid_->GetCell(col, row).GetHead(); node != nullptr;
             node = node->GetNext()) {
          n += node->GetValue() == actor;
        }
      }
    }
    return n;
  }

  FakeGround ground_;
  std::unique_ptr<EGrid> grid_;
};

// The cell is (x + 16384) / 128 with the fraction cut off. So -16400 gives -0.125 and still counts
// as cell 0, and only from -16512 on is the result -1. Huge values are held at a million either
// way, because converting a float that does not fit an int is undefined.
TEST_F(GridTest, CellsAreTakenByTruncationTowardZero) {
  struct Case {
    float x;
    int cell;
  };
  const Case cases[] = {
      {-16384.0f, 0},  {-16400.0f, 0},  // (-1, 0) truncates to 0
      {-16512.0f, -1}, {-16257.0f, 0},  {-16256.0f, 1},   {0.0f, 128},
      {16383.0f, 255}, {16384.0f, 256}, {1e30f, 1000000}, {-1e30f, -1000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(EGrid::ToCell(c.x), c.cell);
  }
}

TEST_F(GridTest, ActorWestOfTheMapIsNeverEnteredAndOneOnTheBorderIsClamped) {
  // Even the east side, -16600, falls in cell -1, so no part of the box reaches the grid. The
  // stored cells stay at -1, which marks an actor as not entered, and removing such an actor
  // succeeds.
  FakeActor west(ACTOR_PERSON, -17000, 0, 0, -16600, 10, 10);
  grid_->AddActor(&west);
  EXPECT_FALSE(grid_->ContainsActor(&west));
  EXPECT_EQ(west.GetGridCells()[0], -1);
  EXPECT_EQ(west.GetGridCells()[2], -1);
  EXPECT_TRUE(grid_->RemoveActor(&west, false));

  // The west side at -16500 truncates to cell 0 and the east side at -16000 gives 384 / 128 = 3.
  // The four stored numbers are first column, first row, last column and last row.
  FakeActor border(ACTOR_PERSON, -16500, 0, 0, -16000, 10, 10);
  grid_->AddActor(&border);
  const int* cells = border.GetGridCells();
  EXPECT_EQ(cells[0], 0);
  EXPECT_EQ(cells[1], 128);
  EXPECT_EQ(cells[2], 3);
  EXPECT_EQ(cells[3], 128);
  EXPECT_EQ(Entries(&border), 4);
  EXPECT_EQ(grid_->GetCell(0, 128).GetCount(), 1);
  EXPECT_EQ(grid_->GetCell(3, 128).GetCount(), 1);
}

// Without the force flag, RemoveActor compares the actor's present box with its stored cells. If
// they are the same it leaves the lists alone and returns false, so small moves cost no list work
// and the caller need not enter the actor again. True means that it has left and must be added
// anew.
TEST_F(GridTest, MovingWithinTheSameCellsKeepsTheActorEnteredOnce) {
  FakeActor a(ACTOR_VEHICLE, 10, 10, 0, 40, 40, 10);
  grid_->AddActor(&a);
  a.SetBox(20, 20, 0, 50, 50, 10);
  EXPECT_FALSE(grid_->RemoveActor(&a, false));
  EXPECT_EQ(Entries(&a), 1);

  // The box from 200 to 230 lies in column 129, so the stored column 128 no longer fits and the
  // actor leaves.
  a.SetBox(200, 20, 0, 230, 50, 10);
  EXPECT_TRUE(grid_->RemoveActor(&a, false));
  EXPECT_EQ(Entries(&a), 0);
  EXPECT_EQ(a.GetGridCells()[0], -1);
  grid_->AddActor(&a);
  EXPECT_EQ(Entries(&a), 1);
  EXPECT_EQ(grid_->GetCell(129, 128).GetHead()->GetValue(), &a);
}

// The box from 100 to 200 crosses the cell edge at 128 both ways. A second AddActor must not add a
// second entry to those four cells, or one removal would leave entries pointing at an actor that
// has gone.
TEST_F(GridTest, EnteringTwiceAndRemovingOnceLeavesNoCellListingTheActor) {
  FakeActor a(ACTOR_PERSON, 100, 100, 0, 200, 200, 10);
  grid_->AddActor(&a);
  grid_->AddActor(&a);
  EXPECT_EQ(Entries(&a), 4);  // 2 x 2 cells, each once
  EXPECT_TRUE(grid_->RemoveActor(&a, true));
  EXPECT_FALSE(grid_->ContainsActor(&a));
  EXPECT_EQ(Entries(&a), 0);
}

// The stored cells, not the present box, tell where the actor has to be taken out. Using the new
// box, which lies in cell 135, would leave the old entry in cell 128.
TEST_F(GridTest, EnteringAgainAfterMovingLeavesTheOldCells) {
  FakeActor a(ACTOR_PERSON, 100, 100, 0, 110, 110, 10);
  grid_->AddActor(&a);
  a.SetBox(1000, 1000, 0, 1010, 1010, 10);
  grid_->AddActor(&a);
  EXPECT_EQ(Entries(&a), 1);
  EXPECT_EQ(grid_->GetCell(128, 128).GetCount(), 0);
}

// A liquid is tested at each cell's node, at x = 0, 128 and 256 here, so its bounding box alone
// does not list it. Its surface is below the ground, and then the nodes rise 10 above the ground:
// 42 becomes 52 at x = 128. Adding it twice must not give 62.
TEST_F(GridTest, LiquidListsOnlyTheCellsWhoseNodeItContainsAndRaisesThemOnce) {
  grid_->SampleAllNodes();  // the ground: 0.25 x + 10
  // Covers cells 128..130 in x and y; contains only the nodes east of 100.
  FakeActor water(ACTOR_LIQUID, 0, 0, -500, 300, 300, -500);
  water.contains = [](float x, float) { return x > 100.0f; };
  water.topZ = -500.0f;
  grid_->AddActor(&water);
  grid_->AddActor(&water);
  for (int row = 128; row <= 130; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(grid_->GetCell(128, row).GetCount(), 0);  // its node is at x = 0
    EXPECT_EQ(grid_->GetCell(129, row).GetCount(), 1);
    EXPECT_EQ(grid_->GetCell(130, row).GetCount(), 1);
    EXPECT_FLOAT_EQ(grid_->GetNode(128, row).terrainHeight, ground_.At(NodeX(128)));
    EXPECT_FLOAT_EQ(grid_->GetNode(129, row).terrainHeight, ground_.At(NodeX(129)) + 10.0f);
    EXPECT_FLOAT_EQ(grid_->GetNode(130, row).terrainHeight, ground_.At(NodeX(130)) + 10.0f);
  }

  // Leaving samples the raised nodes again.
  EXPECT_TRUE(grid_->RemoveActor(&water, true));
  EXPECT_FLOAT_EQ(grid_->GetNode(129, 128).terrainHeight, ground_.At(NodeX(129)));
  EXPECT_EQ(grid_->GetNode(129, 128).flags, 0);
}

TEST_F(GridTest, LiquidAboveTheGroundRaisesToItsSurface) {
  FakeActor water(ACTOR_LIQUID, 0, 0, 0, 10, 10, 0);
  water.contains = [](float, float) { return true; };
  // Here the surface is higher than the ground, which is 10 at this node, so the 10 is added to
  // the surface: 510. The higher of the two is the base in both cases.
  water.topZ = 500.0f;
  grid_->AddActor(&water);
  EXPECT_FLOAT_EQ(grid_->GetNode(128, 128).terrainHeight, 510.0f);
}

// The wide vehicle shares all four of its cells with the querying actor, so a plain walk over the
// lists would meet it four times. The house lies in the same cells and is dropped by the type
// mask.
TEST_F(GridTest, GetActorsInBoxNeverReturnsTheQueryingActorAndEachActorOnce) {
  FakeActor self(ACTOR_PERSON, 100, 100, 0, 200, 200, 10);
  FakeActor wide(ACTOR_VEHICLE, 50, 50, 0, 150, 150, 10);  // cells 128..129 in x and y
  FakeActor house(ACTOR_HOUSE, 120, 120, 0, 130, 130, 10);
  FakeActor far(ACTOR_VEHICLE, 5000, 5000, 0, 5010, 5010, 10);
  for (FakeActor* a : {&self, &wide, &house, &far}) grid_->AddActor(a);
  BLList<EActor*> out;
  EXPECT_TRUE(grid_->GetActorsInBox(&self, out, 0.0f, ACTOR_VEHICLE | ACTOR_PERSON));
  ASSERT_EQ(out.GetCount(), 1);
  EXPECT_EQ(out.GetHead()->GetValue(), &wide);

  // Results are appended; the same query again finds the same actor once.
  EXPECT_TRUE(grid_->GetActorsInBox(&self, out, 0.0f, ACTOR_VEHICLE | ACTOR_PERSON));
  EXPECT_EQ(out.GetCount(), 2);
  EXPECT_EQ(out.GetTail()->GetValue(), &wide);

  // A margin reaches the far vehicle.
  BLList<EActor*> grown;
  // The box of self ends at 200; a margin of 5000 takes it to 5200, past the far vehicle's start
  // at 5000.
  grid_->GetActorsInBox(&self, grown, 5000.0f, ACTOR_VEHICLE);
  EXPECT_EQ(grown.GetCount(), 2);
}

// This query takes a point and so has no actor of its own to leave out. Both actors lie in several
// cells within reach and must still come back once each. Nothing found gives false, even with
// every type bit set.
TEST_F(GridTest, GetActorsAroundMayReturnAnyActorOnce) {
  FakeActor a(ACTOR_PERSON, 50, 50, 0, 150, 150, 10);
  FakeActor b(ACTOR_OBJECT, -10, -10, 0, 10, 10, 10);
  grid_->AddActor(&a);
  grid_->AddActor(&b);
  BLList<EActor*> out;
  EXPECT_TRUE(grid_->GetActorsAround(100, 100, 0, out, 200, ACTOR_PERSON | ACTOR_OBJECT));
  EXPECT_EQ(out.GetCount(), 2);
  BLList<EActor*> persons;
  EXPECT_TRUE(grid_->GetActorsAround(100, 100, 0, persons, 200, ACTOR_PERSON));
  ASSERT_EQ(persons.GetCount(), 1);
  EXPECT_EQ(persons.GetHead()->GetValue(), &a);
  BLList<EActor*> none;
  EXPECT_FALSE(grid_->GetActorsAround(8000, 8000, 0, none, 100, 0xFFFFFFFFu));
}

// With a null exception any actor counts, even for a mask of 0. Passing an actor turns the mask
// on: other stands far from the square and is given only for that effect. The excepted actor
// itself is never counted, as the query for path without path shows.
TEST_F(GridTest, IsAnyActorInSquareWithoutAnExceptedActorIgnoresTheMask) {
  FakeActor path(ACTOR_PATH, 0, 0, 0, 10, 10, 0);
  FakeActor other(ACTOR_PERSON, 1000, 1000, 0, 1010, 1010, 0);
  grid_->AddActor(&path);
  grid_->AddActor(&other);
  EXPECT_TRUE(grid_->IsAnyActorInSquare(5, 5, 0, 10, nullptr, ACTOR_PERSON));
  EXPECT_TRUE(grid_->IsAnyActorInSquare(5, 5, 0, 10, nullptr, 0));
  EXPECT_FALSE(grid_->IsAnyActorInSquare(500, 500, 0, 10, nullptr, 0xFFFFFFFFu));
  EXPECT_FALSE(grid_->IsAnyActorInSquare(5, 5, 0, 10, &other, ACTOR_PERSON));
  EXPECT_TRUE(grid_->IsAnyActorInSquare(5, 5, 0, 10, &other, ACTOR_PATH));
  EXPECT_FALSE(grid_->IsAnyActorInSquare(5, 5, 0, 10, &path, ACTOR_PATH));
  EXPECT_FALSE(grid_->IsAnyActorOfTypeInSquare(5, 5, 0, 10, ACTOR_PERSON));
  EXPECT_TRUE(grid_->IsAnyActorOfTypeInSquare(5, 5, 0, 10, ACTOR_PATH));
  EXPECT_FALSE(grid_->IsAnyActorNear(&path, 0.0f, 0xFFFFFFFFu));
  EXPECT_TRUE(grid_->IsAnyActorNear(&path, 1000.0f, ACTOR_PERSON));
}

// All four actors share one cell. Adding middle after high must not displace it, and removing the
// top means searching the actors still listed: 30 gives way to 25, then to 20.
TEST_F(GridTest, RemovingTheTopObjectMakesTheNextHighestActorTheTop) {
  FakeActor low(ACTOR_OBJECT, 10, 10, 0, 20, 20, 10);
  FakeActor high(ACTOR_OBJECT, 10, 10, 0, 20, 20, 30);
  FakeActor middle(ACTOR_OBJECT, 10, 10, 0, 20, 20, 20);
  FakeActor person(ACTOR_PERSON, 10, 10, 0, 20, 20, 25);
  for (FakeActor* a : {&low, &high, &middle, &person}) grid_->AddActor(a);
  const EGridNode& node = grid_->GetNode(128, 128);
  EXPECT_EQ(node.topActor, &high);
  EXPECT_FLOAT_EQ(node.topHeight, 30.0f);
  grid_->RemoveActor(&high, true);
  EXPECT_EQ(node.topActor, &person);  // any kind can become the top
  EXPECT_FLOAT_EQ(node.topHeight, 25.0f);
  grid_->RemoveActor(&person, true);
  EXPECT_EQ(node.topActor, &middle);
}

// Sampling, entering an actor and running a query first make sure that Clear meets a grid in use.
// Afterwards the nodes carry the sample flag again, so the next query traces them as in a new
// grid.
TEST_F(GridTest, ClearEmptiesTheCellsAndResetsTheNodes) {
  FakeActor a(ACTOR_OBJECT, 10, 10, 0, 20, 20, 10);
  grid_->SampleAllNodes();
  grid_->AddActor(&a);
  BLList<EActor*> out;
  grid_->GetActorsAround(0, 0, 0, out, 100, ACTOR_OBJECT);
  grid_->Clear();
  EXPECT_FALSE(grid_->ContainsActor(&a));
  EXPECT_EQ(grid_->GetQueryStamp(), 0);
  EXPECT_EQ(grid_->GetNode(128, 128).topActor, nullptr);
  EXPECT_EQ(grid_->GetNode(128, 128).flags, kNodeNeedsSample);
  EXPECT_FLOAT_EQ(grid_->GetNode(128, 128).terrainHeight, -780.0f);
}

// Runs over the whole type table, so an entry added later is checked as not solid unless it is
// also named in this condition. A null actor is not solid either.
TEST(IsSolidActorType, ObjectHouseVehiclePersonAndOpenHouse) {
  for (const ActorTypeInfo& info : kActorTypes) {
    SCOPED_TRACE(info.constant);
    FakeActor a(info.bit, 0, 0, 0, 1, 1, 1);
    const bool solid = info.bit == ACTOR_OBJECT || info.bit == ACTOR_HOUSE ||
                       info.bit == ACTOR_VEHICLE || info.bit == ACTOR_PERSON ||
                       info.bit == ACTOR_OPEN_HOUSE;
    EXPECT_EQ(IsSolidActorType(&a), solid);
  }
  EXPECT_FALSE(IsSolidActorType(nullptr));
}

}  // namespace
