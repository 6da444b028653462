/*
 * Tests what an object offers as ground to others and whether it blocks the camera's view of them.
 * The ground tests put terrain entries into a prototype, and the object picks one by its burn
 * status and reads it in the column of a mover class. Since the entries hold a different number in
 * each column they fill, a wrong column or burn status shows up as a wrong value. The sight line
 * test uses the physics fake, which records the segments it is asked about.
 */
#include "ServicesFixture.h"
#include "world/prototypes/ETerrainSpecs.h"
#include "world/view/ECamera.h"
#include "world/view/EViewServices.h"

namespace {

using services_test::ServicesTest;
using services_test::TestObject;

// A terrain entry with values of the test's choosing.
class TestTerrain : public ETerrainSpec {
 public:
  TestTerrain(const char* name, const EGridTerrain& values) : m_name(name), m_values(values) {}
  const BLString& GetName() const override { return m_name; }
  EGridTerrain GetValues() const override { return m_values; }

 private:
  BLString m_name;
  EGridTerrain m_values;
};

// Every column a different value, so that a wrong column shows.
EGridTerrain Distinct(float base) {
  // The number added is the column's own: squad is column 10, so a base of 100 gives 110 there.
  // Bases 100 apart keep the entries of different burn statuses distinct too.
  EGridTerrain values;
  values.value = base + 1;
  values.truck = base + 2;
  values.offroad = base + 3;
  values.boat = base + 5;
  values.ship = base + 6;
  values.diver = base + 7;
  values.civilian = base + 9;
  values.squad = base + 10;
  values.virtualFloor = base + 14;
  return values;
}

// Flat ground for the camera's height, installed for its lifetime.
class FlatGround : public ECameraGround {
 public:
  FlatGround() { ECameraGround::Set(this); }
  ~FlatGround() override { ECameraGround::Set(nullptr); }
  // A copy would remove the installed ground when it was destroyed, while the first one was still
  // in use.
  FlatGround(const FlatGround&) = delete;
  FlatGround& operator=(const FlatGround&) = delete;
  float GetTopHeight(const OstVector_cl&) override { return 0.0f; }
};

class SurfaceObject : public TestObject {
 public:
  using EGenericObject::m_burnStatus;
  using EGenericObject::m_position;
  using EGenericObject::m_terrainClass;
  using TestObject::TestObject;
};

class SurfaceTest : public ServicesTest {
 protected:
  // Unlike the fixture's Add, this sets no position or bounds and takes the prototype from the
  // caller, who may pass null.
  SurfaceObject* AddSurface(ActorType type, EPrototype* from) {
    auto* object = new SurfaceObject(type, from);
    scene.AddActor(object, false);
    return object;
  }
};

TEST_F(SurfaceTest, TheSurfaceFollowsTheBurnStatus) {
  TestTerrain normal("Road", Distinct(0)), half("Rubble", Distinct(100)),
      full("Ashes", Distinct(200));
  // The slots go by burn status: 0 normal, 1 half-burned, 2 fully burned.
  prototype.terrain[0] = &normal;
  prototype.terrain[1] = &half;
  prototype.terrain[2] = &full;
  SurfaceObject* bridge = AddSurface(ACTOR_OBJECT, &prototype);

  bridge->m_burnStatus = OBS_NORMAL;
  EXPECT_EQ(bridge->GetSurfaceTerrain(), &normal);
  // Column 3 is the offroad value: 0 + 3 here, then 103 and 203 as the status moves to the next
  // entries.
  EXPECT_FLOAT_EQ(bridge->GetSurfaceTerrainValue(3), 3.0f);
  bridge->m_burnStatus = OBS_HALFBURNED;
  EXPECT_EQ(bridge->GetSurfaceTerrain(), &half);
  EXPECT_FLOAT_EQ(bridge->GetSurfaceTerrainValue(3), 103.0f);
  bridge->m_burnStatus = OBS_FULLBURNED;
  EXPECT_EQ(bridge->GetSurfaceTerrain(), &full);
  EXPECT_FLOAT_EQ(bridge->GetSurfaceTerrainValue(3), 203.0f);
}

TEST_F(SurfaceTest, TheGridSeesTheSurfaceOfTheBurnStatus) {
  TestTerrain normal("Road", Distinct(0)), full("Ashes", Distinct(200));
  prototype.terrain[0] = &normal;
  prototype.terrain[2] = &full;
  SurfaceObject* bridge = AddSurface(ACTOR_OBJECT, &prototype);
  // Read through the grid's interface, since that is how the grid reaches the object.
  const EGridActor* asGridActor = bridge;

  bridge->m_burnStatus = OBS_NORMAL;
  ASSERT_NE(asGridActor->GetGridTerrain(), nullptr);
  EXPECT_FLOAT_EQ(asGridActor->GetGridTerrain()->value, 1.0f);
  EXPECT_FLOAT_EQ(asGridActor->GetGridTerrain()->squad, 10.0f);
  // The status changes on the same object between the reads, so an answer kept from an earlier
  // status would fail here.
  bridge->m_burnStatus = OBS_FULLBURNED;
  EXPECT_FLOAT_EQ(asGridActor->GetGridTerrain()->value, 201.0f);
  // Half-burned names no terrain here: the grid sees none.
  bridge->m_burnStatus = OBS_HALFBURNED;
  EXPECT_EQ(asGridActor->GetGridTerrain(), nullptr);
}

TEST_F(SurfaceTest, EachMoverColumnReadsItsOwnValue) {
  TestTerrain road("Road", Distinct(0));
  struct Case {
    int column;
    float value;
  };
  // 0 and 11 name no mover; 4, 8, 12, 13 and 15 are columns the terrain
  // entry carries no value for.
  for (const Case& c :
       {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 0}, Case{5, 5}, Case{6, 6},
        Case{7, 7}, Case{8, 0}, Case{9, 9}, Case{10, 10}, Case{11, 0}, Case{12, 0}, Case{13, 0},
        Case{14, 14}, Case{15, 0}, Case{16, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.column);
    // Columns outside the range, such as 16 and -1, read 0 as well, so a caller cannot tell them
    // from a column without a value.
    EXPECT_FLOAT_EQ(EGenericObject::GetTerrainColumnValue(&road, c.column), c.value);
  }
  EXPECT_FLOAT_EQ(EGenericObject::GetTerrainColumnValue(nullptr, 1), 0.0f);
}

// A terrain entry of a table that gives every mover column its own value.
class FullTerrain : public ETerrainSpec {
 public:
  const BLString& GetName() const override { return m_name; }
  // Answers by mover number directly and does not go through the value struct, which has no field
  // for some of the columns.
  float GetValue(int mover) const override { return 100.0f + static_cast<float>(mover); }

 private:
  BLString m_name = "Meadow";
};

TEST_F(SurfaceTest, ATableWithEveryColumnAnswersTheColumnsTheOldValuesLack) {
  FullTerrain meadow;
  // Track, airplane, helicopter landing, animal and traffic.
  for (int column : {4, 8, 12, 13, 15}) {
    SCOPED_TRACE(column);
    EXPECT_FLOAT_EQ(EGenericObject::GetTerrainColumnValue(&meadow, column), 100.0f + column);
  }
  prototype.terrain[0] = &meadow;
  SurfaceObject* field = AddSurface(ACTOR_OBJECT, &prototype);
  SurfaceObject* deer = AddSurface(ACTOR_PERSON, &prototype);
  deer->m_terrainClass = 13;
  // The ground is asked and the mover is passed in: the deer's class 13 picks the column in the
  // field's terrain, 100 + 13 = 113.
  EXPECT_FLOAT_EQ(field->GetTerrainSpeed(*deer), 113.0f);
}

TEST_F(SurfaceTest, TheTerrainSpeedIsReadInTheOtherObjectsMoverClass) {
  TestTerrain road("Road", Distinct(0));
  prototype.terrain[0] = &road;
  SurfaceObject* bridge = AddSurface(ACTOR_OBJECT, &prototype);

  EPrototype personPrototype{0, "Persons", "walker", "mod:Prototypes/Persons/walker.txp"};
  personPrototype.terrainClass = 9;
  SurfaceObject* walker = AddSurface(ACTOR_PERSON, &personPrototype);
  // 0 stands for no own class, so the prototype's 9 picks the column; the 10 set below then takes
  // its place.
  walker->m_terrainClass = 0;
  // Without an own class the prototype's applies; an own class wins.
  EXPECT_FLOAT_EQ(bridge->GetTerrainSpeed(*walker), 9.0f);
  walker->m_terrainClass = 10;
  EXPECT_FLOAT_EQ(bridge->GetTerrainSpeed(*walker), 10.0f);

  // No surface terrain: 0, whatever the mover.
  EPrototype bare{0, "Objects", "bare", "mod:Prototypes/Objects/bare.txp"};
  SurfaceObject* plain = AddSurface(ACTOR_OBJECT, &bare);
  EXPECT_EQ(plain->GetSurfaceTerrain(), nullptr);
  EXPECT_FLOAT_EQ(plain->GetTerrainSpeed(*walker), 0.0f);
  EXPECT_FLOAT_EQ(plain->GetSurfaceTerrainValue(3), 0.0f);
  // An object without a prototype has no terrain to look up and must answer 0 as well.
  SurfaceObject* orphan = AddSurface(ACTOR_OBJECT, nullptr);
  EXPECT_FLOAT_EQ(orphan->GetTerrainSpeed(*walker), 0.0f);
}

TEST_F(SurfaceTest, WaterIsNoCarGroundThatBoatsShipsOrDiversUse) {
  struct Case {
    const char* name;
    float car, boat, ship, diver;
    bool water;
  };
  // Water needs a car value of 0 or less and a positive value for a boat, ship or diver. The sea's
  // -1 still counts as closed to cars, the ford's 0.5 rules it out although all three others can
  // use it, and the wall is open to nobody.
  for (const Case& c : {Case{"lake", 0, 1, 0, 0, true}, Case{"sea", -1, 0, 1, 0, true},
                        Case{"pool", 0, 0, 0, 0.5f, true}, Case{"ford", 0.5f, 1, 1, 1, false},
                        Case{"wall", 0, 0, 0, 0, false}}) {
    SCOPED_TRACE(c.name);
    EGridTerrain values;
    values.value = c.car;
    values.boat = c.boat;
    values.ship = c.ship;
    values.diver = c.diver;
    const TestTerrain terrain(c.name, values);
    EXPECT_EQ(EGenericObject::IsWaterTerrainSpec(&terrain), c.water);
  }
  EXPECT_FALSE(EGenericObject::IsWaterTerrainSpec(nullptr));
}

TEST_F(SurfaceTest, TheSightLineRunsFromTheGameCameraToTheOtherObject) {
  SurfaceObject* wall = AddSurface(ACTOR_OBJECT, &prototype);
  SurfaceObject* person = AddSurface(ACTOR_PERSON, &prototype);
  person->m_position = OstVector_cl(500.0f, 600.0f, 10.0f);

  // Without a camera nothing is tested.
  wall->m_physicsObject = physics.AddCollisionObject();
  // The fake would report a hit, so the false result below can only come from the missing camera.
  physics.Find(wall->m_physicsObject)->segmentHits = true;
  EXPECT_FALSE(wall->OccludesSightLine(person));
  EXPECT_TRUE(physics.segmentTests.empty());

  FlatGround ground;
  ECamera camera("SceneCamera");
  camera.SetPositionDirect(100.0f, 200.0f, 3000.0f);
  scene.SetSceneCamera(&camera);
  EXPECT_TRUE(wall->OccludesSightLine(person));
  ASSERT_EQ(physics.segmentTests.size(), 1u);
  const auto& test = physics.segmentTests[0];
  EXPECT_EQ(test.object, wall->m_physicsObject);
  EXPECT_FLOAT_EQ(test.start.x, 100.0f);
  EXPECT_FLOAT_EQ(test.start.y, 200.0f);
  // Compared with the camera's own height and not with the 3000 asked for, so the check holds
  // whatever height the camera settles on above the ground.
  EXPECT_FLOAT_EQ(test.start.z, camera.GetPosition().z);
  EXPECT_FLOAT_EQ(test.end.x, 500.0f);
  EXPECT_FLOAT_EQ(test.end.y, 600.0f);
  EXPECT_FLOAT_EQ(test.end.z, 10.0f);

  // The segment misses; no other object; no physics object of its own.
  physics.Find(wall->m_physicsObject)->segmentHits = false;
  EXPECT_FALSE(wall->OccludesSightLine(person));
  EXPECT_FALSE(wall->OccludesSightLine(nullptr));
  wall->m_physicsObject = nullptr;
  EXPECT_FALSE(wall->OccludesSightLine(person));
  // One segment from the hit and one from the miss: the calls with no other object or no physics
  // object end before physics is asked.
  EXPECT_EQ(physics.segmentTests.size(), 2u);
  // The camera is a local and the scene outlives it, so the scene must let go of it before the
  // test returns.
  scene.SetSceneCamera(nullptr);
}

}  // namespace
