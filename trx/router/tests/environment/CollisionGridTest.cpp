// The collision grid: cell lookup, filing by bounds and by outline, the
// obstacle filter of the collision and box queries, speed factors, and the
// merging and clearance passes, on the router tests' owners.
#include "router/environment/ECollisionGrid.h"

#include "objects/persons/EPerson.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "router/collision/ECollisionBox.h"
#include "router/collision/ECollisionVObject.h"
#include "router_test/CollisionMath.h"
#include "router_test/RouterTestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace {

using router_test::kIdentity;
using router_test::TestObject;

// Half extents, not full sizes: a box made from them is 28 x 28 x 110. The helpers below set the
// centre's height to half.z, so such a box reaches from 0 up to 110.
const OstVector_cl kPersonHalf(14, 14, 55);

// A box with no owner where a unit would stand: the probe of the queries.
ECollisionBox Probe(float x, float y, const OstVector_cl& half = kPersonHalf) {
  // The null owner matters: the filter leaves out a person's own box, and a probe without an owner
  // can't be mistaken for one. A test that needs an owned probe copies a filed box instead.
  return ECollisionBox(half, OstVector_cl(x, y, half.z), kIdentity, OstVector_cl(0, 0, 0),
                       kIdentity, nullptr, false);
}

// Asks for exactly one entry, so a box filed twice in the same cell fails the check just as a
// missing one does.
bool Holds(const ECollisionGrid::CellList& cell, const ECollisionObject* object) {
  return std::count(cell.begin(), cell.end(), object) == 1;
}

// Counts how often the obstacle filter asks for each vehicle's type: once
// per test of an obstacle that it checks for a flying helicopter.
class CountingVehicles : public objects_test::FakeObjectVehicleServices {
 public:
  VehicleType GetVehicleType(const EGenericObject* vehicle) const override {
    ++asked[vehicle];
    return FakeObjectVehicleServices::GetVehicleType(vehicle);
  }
  // Mutable because the overridden query is const. Counts add up over the life of the object, so a
  // test compares running totals rather than a count per query.
  mutable std::map<const EGenericObject*, int> asked;
};

// The environment's maps over boxes they own, as the tidying passes take
// them; deletes what is left.
struct ObstacleMaps {
  // Deletes through the actor map alone, since the id map holds the same pointers. A box that a
  // pass deletes must therefore leave the actor map too, or it would be deleted a second time
  // here.
  ~ObstacleMaps() {
    for (auto& entry : actors) {
      for (ECollisionObject* object : entry.second) delete object;
    }
  }
  // Enters the new box in both maps and in the grid, the three places that have to agree when a
  // tidying pass merges or removes it. The maps own the box; the returned pointer is only for
  // looking at it.
  ECollisionBox* Add(ECollisionGrid& grid, EActor* owner, const OstVector_cl& centre,
                     const OstVector_cl& half) {
    auto* box =
        new ECollisionBox(half, centre, kIdentity, OstVector_cl(0, 0, 0), kIdentity, owner, false);
    actors[ERouterActorKey::Of(owner)].push_back(box);
    ids[box->GetId()] = box;
    grid.Add(box);
    return box;
  }
  ERouterActorMap actors;
  ERouterIdMap ids;
};

// Owners, boxes and the grid are kept apart: the grid holds plain pointers, the fixture's vectors
// own the boxes and persons, and other owners are handed to the scene. Tests that need an empty
// grid pass their own to the Add helpers and still leave the boxes to the fixture.
class CollisionGridTest : public router_test::RouterObjectsTest {
 protected:
  void SetUp() override {
    RouterObjectsTest::SetUp();
    // The empty initialiser sets every column to 0, and a factor of 0 means closed, so the road
    // block stops each mover class.
    const float closed[ETerrainSpec::kNumColumns] = {};
    const ETerrainSpec* roadBlock = terrain.Add("Road Block", closed);
    // All three terrain slots of a prototype get the same spec, so the results don't depend on
    // which slot a query reads.
    for (int i = 0; i < 3; ++i) {
      wallPrototype.terrain[i] = terrain.FindSpec("Wall");
      jumpPadPrototype.terrain[i] = terrain.FindSpec("Wall");
      roadBlockPrototype.terrain[i] = roadBlock;
    }
    civilianPrototype.role = ROLE_CIVILIAN;
    squadPrototype.role = ROLE_SQUAD;
    drowningPrototype.role = ROLE_DROWNING;
    // The asker of most queries: a car (mover class 1), for which walls,
    // persons and water are closed and meadows open.
    car = AddOwner(ACTOR_VEHICLE, wallPrototype);
    // The same class is passed as a number to GetSpeedForColumn below, where it has to give the
    // same answer as asking with the car itself.
    car->SetTerrainClass(1);
  }
  void TearDown() override {
    // FindCollisions leaves its copy of the probe, with the owner pointer, in a scratch box that
    // is shared between tests. It has to be reset before the persons go, or it would keep pointing
    // at a destroyed owner. The boxes go before the persons they name as owners for the same
    // reason.
    ECollisionGrid::ResetScratchBox();
    objects.clear();
    persons.clear();
    RouterObjectsTest::TearDown();
  }

  TestObject* AddOwner(ActorType type, EPrototype& from, const char* name = "crate") {
    auto* object = new TestObject(type, &from);
    object->SetName(name);
    scene.AddActor(object, false);
    return object;
  }
  // Unlike the objects of AddOwner, persons are not put into the scene; the fixture owns them and
  // destroys them in TearDown.
  EPerson* AddPerson(EPersonPrototype& from) {
    persons.push_back(std::make_unique<EPerson>(&from));
    return persons.back().get();
  }
  // An axis-aligned box of the owner standing on the ground at (x, y), in
  // the grid; the fixture owns it.
  ECollisionBox* AddBox(ECollisionGrid& into, EActor* owner, float x, float y,
                        const OstVector_cl& half = kPersonHalf) {
    // The grid gets the address before ownership moves into the vector. That is sound because
    // moving a unique_ptr, or growing the vector, leaves the box itself where it is.
    auto box = std::make_unique<ECollisionBox>(half, OstVector_cl(x, y, half.z), kIdentity,
                                               OstVector_cl(0, 0, 0), kIdentity, owner, false);
    into.Add(box.get());
    objects.push_back(std::move(box));
    return static_cast<ECollisionBox*>(objects.back().get());
  }
  // The prism of a square area of the terrain, by outline, 100 high.
  ECollisionVObject* AddSquareArea(ECollisionGrid& into, float x0, float y0, float side,
                                   const char* terrainName) {
    // The corners run counter-clockwise from (x0, y0), and the last edge back to the start is
    // implied. With x0 = y0 = 20 and side 20 the area covers 20 ... 40 both ways.
    EVirtualObject* area =
        AddArea({{x0, y0, 0}, {x0 + side, y0, 0}, {x0 + side, y0 + side, 0}, {x0, y0 + side, 0}},
                100, terrainName);
    objects.push_back(std::make_unique<ECollisionVObject>(area));
    into.AddByOutline(objects.back().get());
    return static_cast<ECollisionVObject*>(objects.back().get());
  }

  // Stores pointers without owning them, so a box must stay alive for as long as queries can reach
  // it.
  ECollisionGrid grid;
  EPrototype wallPrototype{0, "Objects", "wall", "mod:Prototypes/Objects/wall.txp"};
  EPrototype roadBlockPrototype{0, "Objects", "barrier", "mod:Prototypes/Objects/barrier.txp"};
  // Has the same terrain as the wall prototype and differs from it only in name and path, so
  // whatever treats the two differently must go by those.
  EPrototype jumpPadPrototype{0, "Objects", "Jump Pad 02", "mod:Prototypes/Objects/jumppad.txp"};
  EPersonPrototype civilianPrototype{"Persons", "walker", "mod:Prototypes/Persons/walker.xml"};
  EPersonPrototype squadPrototype{"Persons", "medic", "mod:Prototypes/Persons/medic.xml"};
  EPersonPrototype drowningPrototype{"Persons", "swimmer", "mod:Prototypes/Persons/swimmer.xml"};
  TestObject* car = nullptr;
  std::vector<std::unique_ptr<ECollisionObject>> objects;
  std::vector<std::unique_ptr<EPerson>> persons;
};

// --- Cells ---

TEST(CollisionGridCells, CoordinatesTruncateTowardZeroThenShiftAndClamp) {
  // The expected cell is the truncated coordinate divided by 64, rounded down, plus 256, held
  // within 0 ... 512. For -1.5: truncated to -1, shifted to -1, giving 255. For 64: shifted to 1,
  // giving 257. Values too large for an integer, infinities and NaN need handling before the
  // conversion, which C++ leaves undefined for them.
  struct CellCase {
    float coordinate;
    int cell;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const CellCase cases[] = {
      {-16384.0f, 0},
      {16383.9f, 511},
      {16384.0f, 512},
      {20000.0f, 512},
      {-20000.0f, 0},
      {-1.5f, 255},
      {-0.5f, 256},  // -0.5 truncates to 0
      {63.9f, 256},
      {64.0f, 257},
      {1e20f, 512},
      {-1e20f, 0},
      {inf, 512},
      {-inf, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.coordinate);
    EXPECT_EQ(ECollisionGrid::GetColumn(c.coordinate), c.cell);
    EXPECT_EQ(ECollisionGrid::GetRow(c.coordinate), c.cell);
  }
  // Cells are numbered row by row. A row has 513 cells, not 512, because the clamped column 512 is
  // a cell of its own; here column 255 of row 512 gives 262911.
  EXPECT_EQ(ECollisionGrid::GetCellIndex(OstVector_cl(-1.5f, 16384.0f, 0)), 255 + 512 * 513);
}

TEST_F(CollisionGridTest, RemoveTakesTheFirstOccurrenceAndLeavesOtherCellsAlone) {
  // The three boxes together span 15 ... 45 both ways, so each lies wholly in cell (256, 256) and
  // one list shows every change.
  ECollisionBox a = Probe(20, 20, OstVector_cl(5, 5, 5));
  ECollisionBox b = Probe(30, 30, OstVector_cl(5, 5, 5));
  ECollisionBox stranger = Probe(40, 40, OstVector_cl(5, 5, 5));
  grid.Add(&a);
  grid.Add(&b);
  // Adding a box again files it again: the grid does not drop duplicates, and each Add needs its
  // own Remove.
  grid.Add(&a);
  const ECollisionGrid::CellList& cell = grid.GetCell(256, 256);
  // This box was never added, so the removal must find nothing and leave the list and its order as
  // they were.
  grid.Remove(&stranger);
  EXPECT_EQ(cell, (ECollisionGrid::CellList{&a, &b, &a}));
  grid.Remove(&a);
  EXPECT_EQ(cell, (ECollisionGrid::CellList{&b, &a}));
}

TEST_F(CollisionGridTest, ABoxOverTwoCellsIsInBothAndTestedOncePerQuery) {
  CountingVehicles vehicles;
  TestObject* heli = AddOwner(ACTOR_VEHICLE, prototype);
  vehicles.AddVehicle(heli, VT_POLICE_PHC);
  vehicles.airborne.insert(heli);
  // x 54 ... 74 lies in columns 256 and 257.
  ECollisionBox* box = AddBox(grid, heli, 64, 30, OstVector_cl(10, 10, 50));
  ASSERT_TRUE(Holds(grid.GetCell(256, 256), box));
  ASSERT_TRUE(Holds(grid.GetCell(257, 256), box));

  // A probe over both cells that misses the box, so nothing ends early.
  const ECollisionBox beside = Probe(64, 50, OstVector_cl(20, 5, 50));
  // The probe covers y 45 ... 55 while the helicopter ends at y = 40, so both cells are searched
  // to the end. The type is still asked for only once, which shows that the second cell skips a
  // box already tested.
  EXPECT_FALSE(grid.HasCollision(car, beside, OF_FLYING_HELIS_ONLY, false, 0));
  EXPECT_EQ(vehicles.asked[heli], 1);

  ECollisionObjectSet found;
  EXPECT_TRUE(grid.FindCollisions(car, Probe(64, 30, OstVector_cl(20, 5, 50)), found,
                                  OF_FLYING_HELIS_ONLY));
  EXPECT_EQ(vehicles.asked[heli], 2);

  std::vector<ECollisionObject*> listed;
  // The corners lie in columns 256 and 257 of row 256, so the query meets the box in both cells
  // and must still list it once.
  grid.GetObjectsInBox(OstVector_cl(0, 0, 0), OstVector_cl(127, 63, 0), OF_FLYING_HELIS_ONLY,
                       listed);
  EXPECT_EQ(listed, std::vector<ECollisionObject*>{box});
  EXPECT_EQ(vehicles.asked[heli], 3);
}

// --- The obstacle filter ---

TEST_F(CollisionGridTest, APersonNeverCollidesWithItsOwnBox) {
  EPerson* person = AddPerson(civilianPrototype);
  const ECollisionBox* own = AddBox(grid, person, 100, 100);
  // The copy keeps the person as its owner, as when a person tests its own box at some position.
  const ECollisionBox copy = *own;
  ECollisionObjectSet found;
  EXPECT_FALSE(grid.HasCollision(person, copy, 0, false, 0));
  EXPECT_FALSE(grid.FindCollisions(person, copy, found, 0));
  EXPECT_TRUE(found.empty());

  // Anyone else meets it, and FindCollisions worked on a copy in the
  // scratch box.
  EXPECT_TRUE(grid.HasCollision(nullptr, copy, 0, false, 0));
  EXPECT_TRUE(grid.FindCollisions(car, copy, found, 0));
  EXPECT_EQ(ECollisionGrid::GetScratchBox().GetOwner(), person);
  // The result says whether this call added something to the set, not whether anything was hit. A
  // caller that reuses a set must not read false as a free spot.
  EXPECT_FALSE(grid.FindCollisions(car, copy, found, 0));  // the set did not grow
  ECollisionGrid::ResetScratchBox();
  EXPECT_EQ(ECollisionGrid::GetScratchBox().GetOwner(), nullptr);
}

TEST_F(CollisionGridTest, OnlyHelicoptersInFlightCountForFlyingHelisOnly) {
  objects_test::FakeObjectVehicleServices vehicles;
  struct HeliCase {
    const char* name;
    VehicleType type;
    bool airborne;
    bool blocks;
  };
  const HeliCase cases[] = {
      {"parked police helicopter", VT_POLICE_PHC, false, false},
      {"police helicopter in flight", VT_POLICE_PHC, true, true},
      {"rescue helicopter in flight", VT_AMBULANCE_RHC, true, true},
      {"another vehicle off the ground", VT_FIREFIGHTERS_LF, true, false},
  };
  float x = 0;
  for (const HeliCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Steps of 1000 keep the cases apart: each box reaches 200 either way in x, so a probe at its
    // centre can't touch the box of another case.
    x += 1000;
    // The meadow prototype: open to the car, so only the filter can block.
    TestObject* vehicle = AddOwner(ACTOR_VEHICLE, prototype);
    vehicles.AddVehicle(vehicle, c.type);
    if (c.airborne) vehicles.airborne.insert(vehicle);
    AddBox(grid, vehicle, x, 0, OstVector_cl(200, 100, 80));
    // With the bit set, a helicopter in flight blocks although its terrain is open to the car.
    // Without the bit the terrain factor decides, and the same vehicle lets the car through.
    EXPECT_EQ(grid.HasCollision(car, Probe(x, 0), OF_FLYING_HELIS_ONLY, false, 0), c.blocks);
    EXPECT_FALSE(grid.HasCollision(car, Probe(x, 0), 0, false, 0));
  }
  // A house and a person, closed to the car, do not count either.
  AddBox(grid, AddOwner(ACTOR_HOUSE, wallPrototype), -1000, 0, OstVector_cl(300, 300, 200));
  AddBox(grid, AddPerson(squadPrototype), -2000, 0);
  for (float at : {-1000.0f, -2000.0f}) {
    EXPECT_TRUE(grid.HasCollision(car, Probe(at, 0), 0, false, 0));
    EXPECT_FALSE(grid.HasCollision(car, Probe(at, 0), OF_FLYING_HELIS_ONLY, false, 0));
  }
}

TEST_F(CollisionGridTest, FilterBitsIgnoreTheirObstaclesOnly) {
  enum Kind {
    kRoadBlock,
    kWall,
    kCivilian,
    kSquad,
    kArrested,
    kWater,
    kWallArea,
    kMoving,
    kStanding
  };
  // The collides columns hold for both HasCollision and FindCollisions, which ask on behalf of the
  // car; the listed columns hold for GetObjectsInBox, which takes no mover. The two differ for an
  // arrested person, who is listed but never collides, and for OF_STATIC_ONLY, which drops a
  // standing unit from the listing but not from the collisions.
  struct FilterCase {
    const char* name;
    Kind kind;
    uint32_t bit;
    bool collidesWithout, collidesWith, listedWithout, listedWith;
  };
  const FilterCase cases[] = {
      {"road block", kRoadBlock, OF_IGNORE_ROADBLOCKS, true, false, true, false},
      {"wall is no road block", kWall, OF_IGNORE_ROADBLOCKS, true, true, true, true},
      {"civilian gives way", kCivilian, OF_IGNORE_YIELDING, true, false, true, false},
      {"squad person does not", kSquad, OF_IGNORE_YIELDING, true, true, true, true},
      {"arrested person never collides", kArrested, 0, false, false, true, true},
      {"water area", kWater, OF_IGNORE_WATER, true, false, true, false},
      {"wall area is no water", kWallArea, OF_IGNORE_WATER, true, true, true, true},
      {"moving unit", kMoving, OF_IGNORE_MOVING, true, false, true, false},
      {"standing unit", kStanding, OF_IGNORE_MOVING, true, true, true, true},
      {"static-only counts for listing only", kStanding, OF_STATIC_ONLY, true, true, true, false},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every obstacle stands around the origin, so each case needs a grid of its own to keep
    // earlier obstacles out of its results.
    ECollisionGrid caseGrid;
    const ECollisionObject* obstacle = nullptr;
    switch (c.kind) {
      case kRoadBlock:
        obstacle = AddBox(caseGrid, AddOwner(ACTOR_OBJECT, roadBlockPrototype), 0, 0);
        break;
      case kWall:
        obstacle = AddBox(caseGrid, AddOwner(ACTOR_OBJECT, wallPrototype), 0, 0);
        break;
      case kCivilian:
        obstacle = AddBox(caseGrid, AddPerson(civilianPrototype), 0, 0);
        break;
      case kSquad:
        obstacle = AddBox(caseGrid, AddPerson(squadPrototype), 0, 0);
        break;
      case kArrested: {
        EPerson* person = AddPerson(civilianPrototype);
        person->SetArrested(true, nullptr);
        obstacle = AddBox(caseGrid, person, 0, 0);
        break;
      }
      case kWater:
        obstacle = AddSquareArea(caseGrid, -100, -100, 200, "Water");
        break;
      case kWallArea:
        obstacle = AddSquareArea(caseGrid, -100, -100, 200, "Wall");
        break;
      case kMoving:
      case kStanding: {
        TestObject* unit = AddOwner(ACTOR_VEHICLE, wallPrototype);
        unit->m_moving = c.kind == kMoving;
        obstacle = AddBox(caseGrid, unit, 0, 0);
        break;
      }
    }
    for (const bool withBit : {false, true}) {
      SCOPED_TRACE(withBit ? "with the bit" : "without it");
      const uint32_t filter = withBit ? c.bit : 0;
      // Must be new in each pass, because FindCollisions returns true only when the set grows; a
      // set kept from the pass without the bit would hide the obstacle in the next one.
      ECollisionObjectSet found;
      EXPECT_EQ(caseGrid.HasCollision(car, Probe(0, 0), filter, false, 0),
                withBit ? c.collidesWith : c.collidesWithout);
      EXPECT_EQ(caseGrid.FindCollisions(car, Probe(0, 0), found, filter),
                withBit ? c.collidesWith : c.collidesWithout);
      std::vector<ECollisionObject*> listed;
      caseGrid.GetObjectsInBox(OstVector_cl(-10, -10, 0), OstVector_cl(10, 10, 0), filter, listed);
      EXPECT_EQ(listed.size() == 1 && listed[0] == obstacle,
                withBit ? c.listedWith : c.listedWithout);
    }
  }
}

TEST_F(CollisionGridTest, AJumpingPersonPassesJumpPadsInFindCollisionsOnly) {
  AddBox(grid, AddOwner(ACTOR_OBJECT, jumpPadPrototype), 0, 0, OstVector_cl(40, 40, 10));
  AddBox(grid, AddOwner(ACTOR_OBJECT, wallPrototype), 500, 0);
  EPerson* jumper = AddPerson(squadPrototype);
  // While the counters are raised, FindCollisions lets the person through the pad but still
  // reports the wall. HasCollision makes no such exception, so the two queries disagree at the
  // same spot until the counters are lowered again.
  jumper->RaiseJumpCounters();
  ECollisionObjectSet found;
  EXPECT_FALSE(grid.FindCollisions(jumper, Probe(0, 0), found, 0));
  EXPECT_TRUE(grid.FindCollisions(jumper, Probe(500, 0), found, 0));
  EXPECT_TRUE(grid.HasCollision(jumper, Probe(0, 0), 0, false, 0));
  jumper->LowerJumpCounters();
  EXPECT_TRUE(grid.FindCollisions(jumper, Probe(0, 0), found, 0));
}

// --- Areas and speed factors ---

TEST_F(CollisionGridTest, ASmallAreaInsideOneCellAwayFromItsCornerIsFound) {
  // Cell (256, 256) spans 0 ... 64; the area covers neither its first
  // corner nor any of its edges.
  const ECollisionVObject* prism = AddSquareArea(grid, 20, 20, 20, "Wall");
  EXPECT_TRUE(Holds(grid.GetCell(256, 256), prism));
  EXPECT_EQ(grid.GetSpeed(car, OstVector_cl(30, 30, 50)), 0.0f);
  EXPECT_EQ(grid.GetSpeedForColumn(1, OstVector_cl(30, 30, 50)), 0.0f);
  // This point shares the cell with the area but lies outside 20 ... 40, so the speed has to come
  // from the outline and not from the cell's list alone. Where nothing covers the point the factor
  // is 1.
  EXPECT_EQ(grid.GetSpeed(car, OstVector_cl(50, 50, 50)), 1.0f);
  EXPECT_TRUE(grid.HasCollision(car, Probe(30, 30, OstVector_cl(5, 5, 50)), 0, false, 0));
}

TEST_F(CollisionGridTest, AnOutlineEntersOnlyTheCellsItCovers) {
  // A triangle over columns and rows 256 ... 266, above the line
  // x + y = 640.
  EVirtualObject* area = AddArea({{640, 0, 0}, {640, 640, 0}, {0, 640, 0}}, 100, "Wall");
  ECollisionVObject prism(area);
  grid.AddByOutline(&prism);
  // The expected values follow from x + y at a cell's corners. Cell (262, 259) spans x 384 ... 448
  // and y 192 ... 256, so the sum runs from 576 to 704 and the line at 640 crosses it. In cell
  // (259, 259) the sum reaches only 512, so it stays out.
  struct CoverCase {
    int column, row;
    bool entered;
  };
  const CoverCase cases[] = {
      {265, 265, true},   // wholly inside
      {256, 265, true},   // first corner outside, crossed by the long side
      {262, 259, true},   // the same
      {256, 256, false},  // in the bounds, below the long side
      {259, 259, false},  // the same
  };
  for (const CoverCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
    EXPECT_EQ(Holds(grid.GetCell(c.column, c.row), &prism), c.entered);
  }
}

TEST_F(CollisionGridTest, SwimmersCrossWaterAtHalfSpeed) {
  AddSquareArea(grid, -500, -500, 1000, "Water");
  // The boat's own terrain closes it to others but has no say in how it moves itself; its terrain
  // class picks the column of the water's factors.
  TestObject* boat = AddOwner(ACTOR_VEHICLE, wallPrototype);
  boat->SetTerrainClass(5);
  const OstVector_cl inWater(0, 0, 50);
  // The role makes the difference here: both persons ask at the same point, and only the drowning
  // one gets 0.5 where the civilian gets 0.
  EXPECT_EQ(grid.GetSpeed(AddPerson(drowningPrototype), inWater), 0.5f);
  EXPECT_EQ(grid.GetSpeed(AddPerson(civilianPrototype), inWater), 0.0f);
  EXPECT_EQ(grid.GetSpeed(boat, inWater), 1.0f);
  EXPECT_EQ(grid.GetSpeed(car, inWater), 0.0f);
  EXPECT_EQ(grid.GetSpeedForColumn(5, inWater), 1.0f);
  EXPECT_EQ(grid.GetSpeed(car, OstVector_cl(0, 0, 1000)), 1.0f);  // above the prism
}

// --- Tidying ---

TEST_F(CollisionGridTest, AFenceOfEqualBoxesMergesIntoOneAndOthersNever) {
  struct FenceCase {
    const char* name;
    bool alternateFactors;
    size_t boxesLeft;
  };
  const FenceCase cases[] = {
      {"equal factors", false, 1},
      {"neighbours with different factors", true, 5},
  };
  for (const FenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ECollisionGrid fenceGrid;
    ObstacleMaps maps;
    std::vector<TestObject*> owners;
    for (int i = 0; i < 5; ++i) {
      // Every second segment takes the open meadow prototype, so no two neighbours have equal
      // factors and none of the five may merge.
      EPrototype& from = c.alternateFactors && i % 2 == 1 ? prototype : wallPrototype;
      owners.push_back(AddOwner(ACTOR_OBJECT, from, "fence"));
      // Touching segments of 100 x 10 x 100 along x.
      maps.Add(fenceGrid, owners.back(), OstVector_cl(100.0f * i, 0, 50), OstVector_cl(50, 5, 50));
    }
    fenceGrid.OptimizeBoxes(maps.actors, maps.ids);
    // Counts the owners, so an owner whose box was merged away must lose its map entry altogether
    // and not stay behind with an empty list.
    ASSERT_EQ(maps.actors.size(), c.boxesLeft);
    ASSERT_EQ(maps.ids.size(), c.boxesLeft);
    for (const auto& entry : maps.actors) {
      ASSERT_EQ(entry.second.size(), 1u);
      EXPECT_EQ(maps.ids.at(entry.second[0]->GetId()), entry.second[0]);
    }
    if (c.boxesLeft != 1) continue;

    // The first segment's owner keeps the whole fence.
    const auto& kept = *maps.actors.begin();
    EXPECT_EQ(kept.first, ERouterActorKey::Of(owners[0]));
    const auto* fence = static_cast<const ECollisionBox*>(kept.second[0]);
    // Five segments of half length 50 centred at x = 0, 100, ... 400 cover -50 ... 450, which
    // gives a centre of 200 and a half length of 250.
    router_test::ExpectNear(fence->GetBox().GetExtents(), OstVector_cl(250, 5, 50));
    router_test::ExpectNear(fence->GetBox().GetPosition(), OstVector_cl(200, 0, 50));
    EXPECT_EQ(fence->GetOwner(), owners[0]);
    int c0, r0, c1, r1;
    ECollisionGrid::GetCellRange(*fence, c0, r0, c1, r1);
    for (int row = r0; row <= r1; ++row) {
      for (int col = c0; col <= c1; ++col) {
        // Comparing the whole list shows that the grown box is filed in each cell it now covers,
        // exactly once, and that no pointer to a merged box is left there.
        EXPECT_EQ(fenceGrid.GetCell(col, row), ECollisionGrid::CellList{kept.second[0]});
      }
    }
  }
}

TEST_F(CollisionGridTest, ClearancesAreHalfTheGapToANeighbourAheadOfTheCorner) {
  ObstacleMaps maps;
  // A spans 0 ... 100 around the origin, B 250 ... 350 in x and 50 ... 150
  // in y: 200 between A's corner (50, 50) and B's corner (250, 50).
  ECollisionBox* a = maps.Add(grid, AddOwner(ACTOR_OBJECT, wallPrototype), OstVector_cl(0, 0, 50),
                              OstVector_cl(50, 50, 50));
  ECollisionBox* b = maps.Add(grid, AddOwner(ACTOR_OBJECT, wallPrototype),
                              OstVector_cl(300, 100, 50), OstVector_cl(50, 50, 50));
  // The results are written into the outlines of the boxes themselves, from which they are read
  // back below.
  grid.ComputeClearances(maps.actors);
  struct Corner {
    const ECollisionBox* box;
    OstVector_cl facing;
  };
  for (const Corner& corner : {Corner{a, {50, 50, 50}}, Corner{b, {250, 50, 50}}}) {
    const ERouterPolygon& outline = corner.box->GetOutline();
    // The corner's index is looked up by position, so the test doesn't rely on the order of the
    // outline's points.
    const int facing = outline.FindNearestPoint(corner.facing);
    for (int i = 0; i < outline.GetNumClearances(); ++i) {
      // Half of the gap of 200 goes to each side, hence 100. The other corners stay at 0: A's
      // corner (50, -50), for example, has nothing ahead of it, since B begins at y = 50.
      EXPECT_NEAR(outline.GetClearance(i), i == facing ? 100.0f : 0.0f, 1e-3f) << "corner " << i;
    }
  }
}

}  // namespace
