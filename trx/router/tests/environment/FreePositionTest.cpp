// The environment's free-position searches on small worlds of a few boxes:
// persons (a 14 x 14 x 55 box standing on its position), vehicles and
// holders with a one-box physics description, water areas and the map
// boundary. "Wall" owners block every mover, "Meadow" owners let every
// mover through.
#include "router/environment/ERouterEnvironment.h"

#include "actions/base/ActionVars.h"
#include "router_test/EnvironmentFixture.h"
#include "router_test/RouterTestObjects.h"
#include "world/geometry/EOrientedBox.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EMapActorServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace free_position_test {

using router_test::BoxGeom;
using router_test::MakeDescription;
using router_test::TestObject;

constexpr float kRadius = 200.0f;
constexpr float kMargin = 0.5f;
constexpr int kBoatClass = 5;

// The enterable building a downward trace finds: the house wherever the
// trace starts west of x = 0, nothing elsewhere. Installed for its
// lifetime.
class HouseWestOfZero : public EPhysicsTraceServices {
 public:
  explicit HouseWestOfZero(EActor* house) : m_house(house) { EPhysicsTraceServices::Set(this); }
  ~HouseWestOfZero() override { EPhysicsTraceServices::Set(nullptr); }
  HouseWestOfZero(const HouseWestOfZero&) = delete;
  HouseWestOfZero& operator=(const HouseWestOfZero&) = delete;
  EActor* TraceLineOwner(const OstVector_cl& start, const OstVector_cl&) override {
    return start.x < 0.0f ? m_house : nullptr;
  }

 private:
  EActor* m_house;
};

class FreePositionTest : public router_test::EnvironmentTest {
 protected:
  void SetUp() override {
    EnvironmentTest::SetUp();
    wall = MakePrototype("Wall");
    m_debugWas = tx_rf_debug.m_boolValue;
    tx_rf_debug = false;
  }
  void TearDown() override {
    tx_rf_debug = m_debugWas;
    EnvironmentTest::TearDown();
  }

  // A game object of the type and prototype standing at the point (its
  // position on the ground), turned by the rotation; registered with the
  // environment unless asked not to.
  TestObject* Place(ActorType type, EPrototype* from, const OstVector_cl& at,
                    bool registered = true, const OstMatrix3x3_cl& rotation = OstMatrix3x3_cl()) {
    TestObject* object = AddObject(type, from, at, rotation);
    if (registered) environment.AddObject(object);
    return object;
  }
  // A prototype of the terrain whose physics description is one box of
  // the full size centred on the owner.
  EPrototype* BoxPrototype(float sizeX, float sizeY, float sizeZ, const char* terrainName) {
    return MakePrototype(terrainName, MakeDescription({BoxGeom(sizeX, sizeY, sizeZ)}));
  }

  static OstVector_cl At(float x, float y) { return OstVector_cl(x, y, 0.0f); }
  static bool HasMark(const ECandidateMarkSet& marks, const OstVector_cl& at, bool blocked) {
    for (const ECandidateMark& mark : marks) {
      if (std::fabs(mark.x - at.x) < 0.001f && std::fabs(mark.y - at.y) < 0.001f &&
          std::fabs(mark.z - at.z) < 0.001f && mark.blocked == blocked) {
        return true;
      }
    }
    return false;
  }

  // Blocks every mover.
  EPrototype* wall = nullptr;
  std::vector<std::unique_ptr<EPerson>> persons;

 private:
  bool m_debugWas = false;
};

TEST_F(FreePositionTest, WithNothingAroundBothSearchesTakeThePointItself) {
  TestObject* actor = Place(ACTOR_PERSON, &prototype, At(0.0f, 0.0f));
  OstVector_cl available(300.0f, 200.0f, 0.0f);
  EXPECT_TRUE(environment.FindAvailablePosition(actor, available, kRadius));
  router_test::ExpectNear(available, At(300.0f, 200.0f));
  OstVector_cl free(300.0f, 200.0f, 0.0f);
  EXPECT_TRUE(environment.FindFreePosition(actor, free, kRadius, kMargin, 0));
  router_test::ExpectNear(free, At(300.0f, 200.0f));
}

// FindAvailablePosition's candidates turn with the direction from the actor
// to the point d: the second one, offset -1 along the side s = (d.y, -d.x),
// lies half a radius beside the point on the actor's left, wherever the
// actor comes from.
TEST_F(FreePositionTest, TheSecondAvailableCandidateTurnsWithTheActorsDirection) {
  const OstVector_cl p = At(500.0f, 500.0f);
  Place(ACTOR_PERSON, wall, p);
  struct Case {
    OstVector_cl from;
    OstVector_cl expected;
  };
  const Case cases[] = {
      {At(200.0f, 500.0f), At(500.0f, 600.0f)},  // looking along +x
      {At(500.0f, 200.0f), At(400.0f, 500.0f)},  // along +y
      {At(800.0f, 500.0f), At(500.0f, 400.0f)},  // along -x
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << ", " << c.from.y);
    TestObject* actor = Place(ACTOR_PERSON, &prototype, c.from, false);
    OstVector_cl found = p;
    EXPECT_TRUE(environment.FindAvailablePosition(actor, found, kRadius));
    router_test::ExpectNear(found, c.expected);
  }
}

// A boat or ship stands only on water: with the point on land it finds
// nothing, though nothing blocks; with a water area in reach it takes the
// first candidate on it (offset (2, 0), one radius beyond the point).
TEST_F(FreePositionTest, ABoatTakesOnlyACandidateOnWater) {
  TestObject* boat = Place(ACTOR_VEHICLE, BoxPrototype(120.0f, 40.0f, 30.0f, "Meadow"), At(0, 0));
  boat->SetTerrainClass(kBoatClass);
  OstVector_cl found = At(1000.0f, 0.0f);
  EXPECT_FALSE(environment.FindAvailablePosition(boat, found, kRadius));
  router_test::ExpectNear(found, At(1000.0f, 0.0f));

  EVirtualObject* lake =
      AddArea({{1150, -300, 0}, {1300, -300, 0}, {1300, 300, 0}, {1150, 300, 0}}, 100.0f, "Water");
  environment.AddVirtualObject(lake);
  EXPECT_TRUE(environment.FindAvailablePosition(boat, found, kRadius));
  router_test::ExpectNear(found, At(1200.0f, 0.0f));
}

// West of x = 0 stands an enterable building. A person inside it is only
// placed inside unless OF_ANY_HOUSE is given; a person outside stays
// outside; a vehicle goes anywhere. The radius puts the candidates 100
// apart: from 50 the first one inside is offset (-1, 0), from -50 the first
// one outside is offset (1, 0).
TEST_F(FreePositionTest, APersonStaysInOrOutOfItsBuildingUnlessAnyHouseIsGiven) {
  TestObject house(ACTOR_OPEN_HOUSE, &prototype);
  HouseWestOfZero trace(&house);
  persons.push_back(MakeAnimal());
  EPerson* inside = persons.back().get();
  inside->SetEnteredHouse(&house);
  persons.push_back(MakeAnimal());
  EPerson* outside = persons.back().get();
  TestObject* car =
      Place(ACTOR_VEHICLE, BoxPrototype(100.0f, 40.0f, 30.0f, "Meadow"), At(-2000.0f, 0.0f), false);
  struct Case {
    const char* name;
    EActor* actor;
    OstVector_cl p;
    uint32_t flags;
    OstVector_cl expected;
  };
  const Case cases[] = {
      {"inside, point outside", inside, At(50, 0), 0, At(-50, 0)},
      {"inside, any house", inside, At(50, 0), OF_ANY_HOUSE, At(50, 0)},
      {"outside, point inside", outside, At(-50, 0), 0, At(50, 0)},
      {"vehicle, point inside", car, At(-50, 0), 0, At(-50, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OstVector_cl found = c.p;
    EXPECT_TRUE(environment.FindFreePosition(c.actor, found, kRadius, kMargin, c.flags));
    // The height is the actor's ground placement at the spot.
    OstVector_cl expected = c.expected;
    OstMatrix3x3_cl rotation;
    static_cast<EGenericObject*>(c.actor)->ComputePlacement(expected, rotation);
    router_test::ExpectNear(found, expected);
  }
  inside->SetEnteredHouse(nullptr);
}

// An obstacle whose factor for the actor's mover class is above 0 does not
// block; one at 0 does.
TEST_F(FreePositionTest, APointInsideAPassableObstacleIsTaken) {
  const OstVector_cl p = At(400.0f, 0.0f);
  struct Case {
    EPrototype* obstacle;
    bool takesPoint;
  };
  const Case cases[] = {{&prototype, true}, {wall, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.takesPoint);
    environment.Clear();
    TestObject* actor = Place(ACTOR_PERSON, &prototype, At(0.0f, 0.0f));
    Place(ACTOR_PERSON, c.obstacle, p);
    OstVector_cl available = p;
    EXPECT_TRUE(environment.FindAvailablePosition(actor, available, kRadius));
    EXPECT_EQ(available.x == p.x && available.y == p.y, c.takesPoint);
    OstVector_cl free = p;
    EXPECT_TRUE(environment.FindFreePosition(actor, free, kRadius, kMargin, 0));
    EXPECT_EQ(free.x == p.x && free.y == p.y, c.takesPoint);
  }
}

// Asked for the spot it stands on, with an obstacle overlapping it, the
// actor's candidates spread along its heading: the second lies half a
// radius to its left, not on the blocked spot again.
TEST_F(FreePositionTest, ThePointTheActorStandsOnSpreadsAlongItsHeading) {
  Place(ACTOR_PERSON, wall, At(10.0f, 0.0f));
  struct Case {
    OstMatrix3x3_cl rotation;
    OstVector_cl expected;
  };
  const Case cases[] = {
      {OstMatrix3x3_cl(), At(0.0f, 100.0f)},
      {router_test::TurnZ(90.0f), At(-100.0f, 0.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.expected.x << ", " << c.expected.y);
    TestObject* actor = Place(ACTOR_PERSON, &prototype, At(0.0f, 0.0f), false, c.rotation);
    OstVector_cl found = At(0.0f, 0.0f);
    EXPECT_TRUE(environment.FindAvailablePosition(actor, found, kRadius));
    router_test::ExpectNear(found, c.expected);
  }
}

TEST_F(FreePositionTest, WithoutABoxThePointStaysAndWithNoFreeCandidateTheSearchFails) {
  const OstVector_cl p(123.0f, 456.0f, 7.0f);
  // An object without physics description, physics object or entity has
  // no collision box.
  TestObject* boxless = Place(ACTOR_OBJECT, &prototype, At(0.0f, 0.0f), false);
  OstVector_cl available = p;
  EXPECT_TRUE(environment.FindAvailablePosition(boxless, available, kRadius));
  router_test::ExpectNear(available, p);
  OstVector_cl free = p;
  EXPECT_TRUE(environment.FindFreePosition(boxless, free, kRadius, kMargin, 0));
  router_test::ExpectNear(free, p);

  // Within a radius of 1 every candidate lies in the wall's box.
  TestObject* actor = Place(ACTOR_PERSON, &prototype, At(0.0f, 0.0f));
  const OstVector_cl blocked = At(300.0f, 0.0f);
  Place(ACTOR_PERSON, wall, blocked);
  available = blocked;
  EXPECT_FALSE(environment.FindAvailablePosition(actor, available, 1.0f));
  router_test::ExpectNear(available, blocked);
  free = blocked;
  EXPECT_FALSE(environment.FindFreePosition(actor, free, 1.0f, kMargin, 0));
  router_test::ExpectNear(free, blocked);
}

// FindFreePosition keeps a point inside the map boundary inside it, and an
// actor standing in a container volume inside that volume.
TEST_F(FreePositionTest, AFreePositionStaysInsideTheBoundaryAndTheContainer) {
  const OstVector_cl p = At(100.0f, 0.0f);
  Place(ACTOR_PERSON, wall, p);
  TestObject* actor = Place(ACTOR_PERSON, &prototype, At(-400.0f, 0.0f), false);

  // North of y = 50 lies outside: offset (0, -1), at y = 100, is passed.
  EPolygon& boundary = scene.GetBoundary();
  boundary.SetRecordUndo(false);
  for (const OstVector_cl& corner :
       {At(-1000, -1000), At(1000, -1000), At(1000, 50), At(-1000, 50)})
    boundary.AddPoint(corner.x, corner.y, corner.z);
  OstVector_cl found = p;
  EXPECT_TRUE(environment.FindFreePosition(actor, found, kRadius, kMargin, 0));
  router_test::ExpectNear(found, At(100.0f, -100.0f));
  boundary.Clear();

  // A holder (passable) whose volume spans 200 either way in x and 60 in y
  // around p: the candidates 100 away in y are outside, offset (-1, 0) is
  // inside.
  EPrototype* holder = BoxPrototype(20.0f, 20.0f, 20.0f, "Meadow");
  holder->containedVolume = std::make_unique<EOrientedBox>(
      OstVector_cl(200.0f, 60.0f, 100.0f), OstVector_cl(0.0f, 0.0f, 0.0f), OstMatrix3x3_cl());
  Place(ACTOR_OBJECT, holder, p);
  TestObject* passenger = Place(ACTOR_PERSON, &prototype, At(150.0f, 0.0f), false);
  found = p;
  EXPECT_TRUE(environment.FindFreePosition(passenger, found, kRadius, kMargin, 0));
  router_test::ExpectNear(found, At(0.0f, 0.0f));
}

// The candidates are recorded, with their blocked flag, only while the
// debug drawing is on; each search replaces its own marks only.
TEST_F(FreePositionTest, TheDebugMarksHoldTheCandidatesOnlyWhileDebugDrawingIsOn) {
  const OstVector_cl p = At(500.0f, 500.0f);
  Place(ACTOR_PERSON, wall, p);
  TestObject* actor = Place(ACTOR_PERSON, &prototype, At(200.0f, 500.0f));

  tx_rf_debug = true;
  OstVector_cl found = p;
  ASSERT_TRUE(environment.FindFreePosition(actor, found, kRadius, kMargin, 0));
  found = p;
  ASSERT_TRUE(environment.FindAvailablePosition(actor, found, kRadius));
  const ECandidateMarkSet& available = environment.GetAvailablePositionMarks();
  EXPECT_EQ(available.size(), 2u);
  EXPECT_TRUE(HasMark(available, p, true));
  EXPECT_TRUE(HasMark(available, At(500.0f, 600.0f), false));
  const ECandidateMarkSet& free = environment.GetFreePositionMarks();
  EXPECT_EQ(free.size(), 2u);
  EXPECT_TRUE(HasMark(free, p, true));
  EXPECT_TRUE(HasMark(free, At(500.0f, 600.0f), false));

  tx_rf_debug = false;
  found = p;
  ASSERT_TRUE(environment.FindAvailablePosition(actor, found, kRadius));
  EXPECT_TRUE(environment.GetAvailablePositionMarks().empty());
  EXPECT_EQ(environment.GetFreePositionMarks().size(), 2u);
  found = p;
  ASSERT_TRUE(environment.FindFreePosition(actor, found, kRadius, kMargin, 0));
  EXPECT_TRUE(environment.GetFreePositionMarks().empty());
}

}  // namespace free_position_test
