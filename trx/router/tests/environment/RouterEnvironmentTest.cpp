// The router environment's registration and queries: the boxes each kind
// of actor stands in, registering and re-placing them, collisions, the
// actor's objects, container volumes and speed factors.
#include "router/environment/ERouterEnvironment.h"

#include "objects/core/EObjectVehicleServices.h"
#include "objects/houses/EOpenHouse.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "router_test/EnvironmentFixture.h"
#include "world/geometry/EditorServices.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPersonPrototype.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace router_environment_test {
namespace {

using router_test::BoxGeom;
using router_test::EnvironmentTest;
using router_test::ExpectNear;
using router_test::GeomShape;
using router_test::MakeDescription;
using router_test::TestObject;
using router_test::TurnZ;

// Builds the pose a query asks about, which need not be the pose the actor has. Callers that leave
// the rotation out get a default-constructed matrix.
EPlacement PlacementAt(const OstVector_cl& position,
                       const OstMatrix3x3_cl& rotation = OstMatrix3x3_cl()) {
  EPlacement placement;
  placement.position = position;
  placement.rotation = rotation;
  return placement;
}

// The obstacle grid's cell of the point holds the object.
bool CellHolds(ERouterEnvironment& environment, const OstVector_cl& point,
               const ECollisionObject* object) {
  // Only x and y choose the cell, so the point's height has no effect. Entries are compared by
  // address, so a box built anew for the same actor counts as a different object.
  const ECollisionGrid::CellList& cell = environment.GetObstacleGrid().GetCell(
      ECollisionGrid::GetColumn(point.x), ECollisionGrid::GetRow(point.y));
  for (const ECollisionObject* entry : cell) {
    if (entry == object) return true;
  }
  return false;
}

// Installs itself as the global editor services for as long as it lives. The destructor puts back
// null rather than the previous services, so two instances must not overlap. Copying is deleted
// because the end of a copy would uninstall the services while the first object still lives.
class EditorPresent : public EEditorServices {
 public:
  EditorPresent() { EEditorServices::Set(this); }
  ~EditorPresent() override { EEditorServices::Set(nullptr); }
  EditorPresent(const EditorPresent&) = delete;
  EditorPresent& operator=(const EditorPresent&) = delete;
  bool IsEditorPresent() const override { return true; }
};

using RouterEnvironment = EnvironmentTest;

// --- The boxes of each kind ---

TEST_F(RouterEnvironment, LeadingADogWidensThePersonBoxAndLeadingAPersonDoesNot) {
  // The dog goes into the scene because the leader refers to it only by actor ID, through
  // SetLinkedPerson, and not by pointer.
  auto dog = MakeAnimal();
  EPerson* dogInScene = dog.release();
  scene.AddActor(dogInScene, false);
  TestObject* ledPerson = AddObject(ACTOR_PERSON, &prototype, OstVector_cl(0, 0, 0));
  const struct {
    const char* name;
    EActor* led;
    OstVector_cl halfExtents;
  } cases[] = {
      {"nobody", nullptr, OstVector_cl(14, 14, 55)},
      // A dog's leash holds it (0, -35, 0) beside its handler.
      {"dog", dogInScene, OstVector_cl(31.5f, 31.5f, 55)},
      // A person walks (35, 0, 0) ahead: the box stays a single person's.
      {"person", ledPerson, OstVector_cl(14, 14, 55)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The 30 degree turn matters: with an unturned leader the axis check at the end of the loop
    // would also pass for a box that turns with its person.
    TestObject* leader = AddObject(ACTOR_PERSON, &prototype, OstVector_cl(100, 200, 0), TurnZ(30));
    environment.AddObject(leader);
    // Leading starts after registration; the person's shape is refreshed.
    leader->SetLinkedPerson(c.led != nullptr ? c.led->GetID() : -1);
    // The box was built before the link existed, so without this refresh the dog case would still
    // see the extents of a person alone. The box is looked up only afterwards, because a refresh
    // may replace it.
    ASSERT_TRUE(environment.RefreshObject(leader));
    const ECollisionBox* box = BoxOf(leader);
    ASSERT_NE(box, nullptr);
    ExpectNear(box->GetBox().GetExtents(), c.halfExtents);
    // The centre lies one half height, 55, above the actor's position, so the box stands on the
    // ground at z = 0. Leading a dog widens the box but does not shift it towards the dog.
    ExpectNear(box->GetBox().GetPosition(), OstVector_cl(100, 200, 55));
    ExpectNear(box->GetLocalOffset(), OstVector_cl(0, 0, 55));
    // A person turns inside its box.
    ExpectNear(box->GetBox().GetAxis(0), OstVector_cl(1, 0, 0));
  }
}

// Three geometries go in and two boxes come out. The unrouted one is skipped without leaving a
// gap, so the sphere, third in the description, is box 1. Boxes otherwise keep the order of the
// description.
TEST_F(RouterEnvironment, APhysicsDescriptionGivesOneBoxPerRoutedGeometry) {
  GeomShape sphere;
  sphere.geomClass = PHGeom::kSphere;
  // For a sphere the first size is the radius, whereas BoxGeom takes full edge lengths.
  sphere.size[0] = 10;
  sphere.position = OstVector_cl(50, 0, 0);
  GeomShape hidden = BoxGeom(500, 500, 500);
  hidden.routed = false;
  EPrototype* crate = MakePrototype(
      "Wall", MakeDescription({BoxGeom(200, 100, 50, OstVector_cl(0, 0, 25)), hidden, sphere}));
  TestObject* object = AddObject(ACTOR_OBJECT, crate, OstVector_cl(1000, 2000, 0), TurnZ(90));

  environment.AddObject(object);
  ASSERT_EQ(environment.GetNumCollisionObjects(object), 2);
  const ECollisionBox* first = BoxOf(object, 0);
  // GetExtents returns half extents: edges of 200, 100 and 50 become 100, 50 and 25.
  ExpectNear(first->GetBox().GetExtents(), OstVector_cl(100, 50, 25));
  ExpectNear(first->GetBox().GetPosition(), OstVector_cl(1000, 2000, 25));
  ExpectNear(first->GetBox().GetAxis(0), OstVector_cl(0, 1, 0));
  ExpectNear(first->GetLocalOffset(), OstVector_cl(0, 0, 25));
  const ECollisionBox* second = BoxOf(object, 1);
  ExpectNear(second->GetBox().GetExtents(), OstVector_cl(10, 10, 10));
  // The geometry's place on the body turns with the object.
  ExpectNear(second->GetBox().GetPosition(), OstVector_cl(1000, 2050, 0));
  ExpectNear(second->GetLocalOffset(), OstVector_cl(50, 0, 0));
  EXPECT_EQ(first->GetLabel(), BLString("Wall"));
}

// The meaning of the sizes depends on the class. A box gives full edges, so 40 becomes 20; the
// round shapes give a radius first, taken as it is, and then a full length, so the cylinder's 20
// becomes 10. The capsule adds its radius to that: 10 + 7 = 17.
TEST_F(RouterEnvironment, EachGeometryClassGivesItsHalfExtents) {
  const struct {
    const char* name;
    int geomClass;
    float size[2];
    OstVector_cl halfExtents;
  } cases[] = {
      {"box", PHGeom::kBox, {40, 20}, OstVector_cl(20, 10, 5)},
      {"sphere", PHGeom::kSphere, {7, 0}, OstVector_cl(7, 7, 7)},
      {"cylinder", PHGeom::kCylinder, {7, 20}, OstVector_cl(7, 7, 10)},
      // The capsule's caps reach one radius beyond the cylinder's ends.
      {"capsule", PHGeom::kCapsule, {7, 20}, OstVector_cl(7, 7, 17)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GeomShape shape;
    shape.geomClass = c.geomClass;
    shape.size[0] = c.size[0];
    shape.size[1] = c.size[1];
    // Set for every class, but only the box reads it, as its third edge: 10 gives the half extent
    // 5. The other rows would fail if their shapes picked it up.
    shape.size[2] = 10;
    TestObject* object =
        AddObject(ACTOR_OBJECT, MakePrototype("Wall", MakeDescription({shape})), OstVector_cl());
    environment.AddObject(object);
    ASSERT_NE(BoxOf(object), nullptr);
    ExpectNear(BoxOf(object)->GetBox().GetExtents(), c.halfExtents);
  }
}

// All three vehicles share one model, so the differences in object type and speed factor can come
// only from the vehicle type. Entry 10 of the factors is compared as a sample of the table; a
// factor of 0 means that the mover cannot pass.
TEST_F(RouterEnvironment, HelicopterBoxesAreStaticAndBlockEveryMover) {
  objects_test::FakeObjectVehicleServices vehicles;
  EPrototype* model = MakePrototype("Meadow", MakeDescription({BoxGeom(400, 200, 100)}));
  const struct {
    const char* name;
    VehicleType type;
    int objectType;
    float squadFactor;
  } cases[] = {
      {"police helicopter", VT_POLICE_PHC, ECollisionObject::kTypeStatic, 0.0f},
      {"rescue helicopter", VT_AMBULANCE_RHC, ECollisionObject::kTypeStatic, 0.0f},
      // Any other vehicle takes its surface's factors and stands as a unit.
      {"car", VT_NOSQUAD, ECollisionObject::kTypeStanding, 110.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestObject* vehicle = AddObject(ACTOR_VEHICLE, model, OstVector_cl());
    // The type has to be known before AddObject, because the box gets its object type and factors
    // during registration.
    vehicles.AddVehicle(vehicle, c.type);
    environment.AddObject(vehicle);
    const ECollisionBox* box = BoxOf(vehicle);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetType(), c.objectType);
    EXPECT_EQ(box->GetSpeedFactors()[10], c.squadFactor);
  }
}

// The bounds run from (0, -20, 0) to (20, 20, 30), so their centre is (10, 0, 15) and their half
// extents are (10, 20, 15). The 90 degree turn takes the centre to (0, 10, 15), and the mesh
// position moves it to (500, 10, 15).
TEST_F(RouterEnvironment, ACollisionMeshGetsOneBoxAroundTheMeshAtItsPose) {
  objects_test::FakeObjectPhysicsServices physics;
  PHPhysicsObject* mesh = physics.AddCollisionObject();
  auto& entry = *physics.Find(mesh);
  entry.meshBounds = OstBoundingBox_cl(0, -20, 0, 20, 20, 30);
  entry.position = OstVector_cl(500, 0, 0);
  entry.rotation = TurnZ(90);
  // The prototype has no physics description, so the mesh is the only source of a box. The cast
  // reaches the member that holds the physics object.
  auto* object = static_cast<router_test::PhysicsTestObject*>(
      AddObject(ACTOR_OBJECT, MakePrototype("Wall"), OstVector_cl(490, 0, 0)));
  object->m_physicsObject = mesh;

  environment.AddObject(object);
  const ECollisionBox* box = BoxOf(object);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(environment.GetNumCollisionObjects(object), 1);
  ExpectNear(box->GetBox().GetExtents(), OstVector_cl(10, 20, 15));
  ExpectNear(box->GetBox().GetPosition(), OstVector_cl(500, 10, 15));
  ExpectNear(box->GetBox().GetAxis(0), OstVector_cl(0, 1, 0));
  // The pose the object's own pose gives back.
  ExpectNear(box->GetLocalOffset(), OstVector_cl(10, 10, 15));
  // The fake physics services are local to this test and own the mesh, so the object must not keep
  // the pointer past their end.
  object->m_physicsObject = nullptr;
}

// The house has four candidates for a box: its own body, a wall without an entity, a closed door
// and an open door. Only the body and the closed door may register, and only the wall may be
// reported.
TEST_F(RouterEnvironment, AnOpenHousePartWithoutEntityIsReportedAndTheRestRegisters) {
  EPrototype* doorModel = MakePrototype("Wall", MakeDescription({BoxGeom(100, 10, 200)}));
  EHousePrototype house("OpenHouses", "house", "mod:Prototypes/OpenHouses/house.txp");
  for (int i = 0; i < 3; ++i) house.terrain[i] = terrain.FindSpec("Wall");
  house.physicsObject = MakeDescription({BoxGeom(1000, 800, 400, OstVector_cl(0, 0, 200))});
  // Parts that no burn state shows keep their entry but have no entity.
  EPrototypeChild* wall = house.AddWall(nullptr);
  wall->id = 10;
  wall->burnStatus = 0;
  EPrototypeDoor* closed = house.AddDoor(doorModel);
  closed->id = 11;
  closed->burnStatus = 0;
  closed->position = OstVector_cl(500, 0, 0);
  closed->rotation = TurnZ(90);
  EPrototypeDoor* open = house.AddDoor(doorModel);
  open->id = 12;
  open->burnStatus = 0;
  open->position = OstVector_cl(-500, 0, 0);

  EOpenHouse building(&house);
  building.SetPosition(OstVector_cl(2000, 0, 0));
  // The children must exist before a door can be opened, so this comes before OpenDoor. The
  // position is set earlier still, so the doors are built around the house's final place.
  building.RebuildChildren();
  building.OpenDoor(12);
  // Drops whatever building the house has logged, so that the line count below covers registration
  // alone.
  console.lines.clear();

  environment.AddObject(&building);
  // The building and its closed door; the open door lets units through.
  ASSERT_EQ(environment.GetNumCollisionObjects(&building), 2);
  EXPECT_EQ(console.Count("?router add open house: wall has no entity!"), 1);
  // Exactly one line in total also shows that the open door is left out silently and not reported
  // as a fault.
  EXPECT_EQ(console.lines.size(), 1u);
  // Box 0 is the building's body and the parts follow it. The door's place is the house position
  // plus its own, 2000 + 500 along x.
  const ECollisionBox* door = BoxOf(&building, 1);
  ExpectNear(door->GetBox().GetExtents(), OstVector_cl(50, 5, 100));
  ExpectNear(door->GetBox().GetPosition(), OstVector_cl(2500, 0, 0));
  ExpectNear(door->GetBox().GetAxis(0), OstVector_cl(0, 1, 0));
  EXPECT_TRUE(building.IsRouteFinderRegistered());
  // The house is a local variable and ends before the fixture's environment does. Without this
  // call the environment would keep boxes that refer to a destroyed actor.
  environment.RemoveObject(&building);
}

// --- Registration ---

TEST_F(RouterEnvironment, AddingTwiceRegistersOnceAndTheFlagFollowsRegistration) {
  EPrototype* crate = MakePrototype("Wall", MakeDescription({BoxGeom(20, 20, 20)}));
  TestObject* object = AddObject(ACTOR_OBJECT, crate, OstVector_cl(100, 100, 0));
  EXPECT_FALSE(object->IsRouteFinderRegistered());

  environment.AddObject(object);
  const ECollisionObject* first = environment.GetCollisionObject(object);
  ASSERT_NE(first, nullptr);
  environment.AddObject(object);
  EXPECT_EQ(environment.GetCollisionObject(object), first);
  EXPECT_EQ(environment.GetIdMap().size(), 1u);
  // The last ID handed out is still that of the first box, so the second call did not even build a
  // box and throw it away.
  EXPECT_EQ(ECollisionObject::GetLastId(), first->GetId());
  EXPECT_TRUE(object->IsRouteFinderRegistered());
  EXPECT_TRUE(CellHolds(environment, OstVector_cl(100, 100, 0), first));

  environment.RemoveObject(object);
  EXPECT_FALSE(object->IsRouteFinderRegistered());
  EXPECT_EQ(environment.GetNumCollisionObjects(object), 0);
  EXPECT_TRUE(environment.GetIdMap().empty());
  // The whole cell has to be empty, not merely free of this box, which works because nothing else
  // was registered here.
  EXPECT_TRUE(environment.GetObstacleGrid()
                  .GetCell(ECollisionGrid::GetColumn(100), ECollisionGrid::GetRow(100))
                  .empty());

  environment.AddObject(object);
  EXPECT_TRUE(object->IsRouteFinderRegistered());
  // Clear lets go of the objects without touching the actors.
  environment.Clear();
  // The environment is asked here and not the actor's flag, since Clear does not update the
  // actors.
  EXPECT_FALSE(environment.HasCollisionObject(object));
  EXPECT_EQ(environment.GetNumCollisionObjects(object), 0);
}

// The ghost stands in the middle of a registered wall, so the queries would find a hit if it had a
// box at all. Their false answers therefore mean that there is nothing to test with, not that the
// place is free.
TEST_F(RouterEnvironment, AnActorWithoutBoxesStaysUnregisteredAndCollidesWithNothing) {
  TestObject* wall =
      AddObject(ACTOR_OBJECT, MakePrototype("Wall", MakeDescription({BoxGeom(100, 100, 100)})),
                OstVector_cl(0, 0, 0));
  environment.AddObject(wall);
  // No description, no physics object, no entity.
  TestObject* ghost = AddObject(ACTOR_OBJECT, MakePrototype("Wall"), OstVector_cl(0, 0, 0));

  environment.AddObject(ghost);
  EXPECT_FALSE(environment.HasCollisionObject(ghost));
  EXPECT_EQ(environment.GetNumCollisionObjects(ghost), 0);
  EXPECT_FALSE(ghost->IsRouteFinderRegistered());
  EXPECT_EQ(environment.GetCollisionObject(ghost), nullptr);
  ECollisionObjectSet hits;
  EXPECT_FALSE(environment.HasCollision(ghost, PlacementAt(OstVector_cl()), 0, 0));
  EXPECT_FALSE(environment.FindCollisions(ghost, PlacementAt(OstVector_cl()), hits, 0, 0));
  EXPECT_TRUE(hits.empty());
  ECollisionBox box;
  EXPECT_FALSE(environment.GetFirstCollisionBox(ghost, box));
  OstVector_cl offset;
  EXPECT_FALSE(environment.GetDistanceToObject(ghost, OstVector_cl(), offset, nullptr));
}

// The wall reaches 50 from its centre and the visitor 10, so they touch at a distance of 60. At 40
// they overlap and at 70 there is a gap of 10. A margin of 15 makes the visitor reach 25, and 50 +
// 25 = 75 closes the gap.
TEST_F(RouterEnvironment, UnregisteredActorsAreAskedWithBoxesBuiltForTheCall) {
  TestObject* wall =
      AddObject(ACTOR_OBJECT, MakePrototype("Wall", MakeDescription({BoxGeom(100, 100, 100)})),
                OstVector_cl(0, 0, 0));
  environment.AddObject(wall);
  TestObject* visitor =
      AddObject(ACTOR_OBJECT, MakePrototype("Wall", MakeDescription({BoxGeom(20, 20, 20)})),
                OstVector_cl(500, 0, 0));

  ECollisionBox box;
  ASSERT_TRUE(environment.GetFirstCollisionBox(visitor, box));
  ExpectNear(box.GetBox().GetExtents(), OstVector_cl(10, 10, 10));
  EXPECT_TRUE(environment.HasCollision(visitor, PlacementAt(OstVector_cl(40, 0, 0)), 0, 0));
  EXPECT_FALSE(environment.HasCollision(visitor, PlacementAt(OstVector_cl(70, 0, 0)), 0, 0));
  // The margin grows each half extent.
  EXPECT_TRUE(environment.HasCollision(visitor, PlacementAt(OstVector_cl(70, 0, 0)), 0, 15));
  // The boxes built for the calls must not stay behind: the map still holds just the wall.
  EXPECT_FALSE(environment.HasCollisionObject(visitor));
  EXPECT_EQ(environment.GetIdMap().size(), 1u);
}

// The box sits 100 ahead of the object, so turning the object moves the box as well as rotating
// it. Moved to (1000, 0, 0) and turned by 90 degrees, its centre goes from (100, 0, 10) to (1000,
// 100, 10).
TEST_F(RouterEnvironment, UpdateObjectMovesTheBoxesWithTheObject) {
  const struct {
    const char* name;
    bool editor;
  } cases[] = {{"game", false}, {"editor", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one pass of the loop, so the editor is present in the second case only and is gone
    // again when that case ends.
    std::unique_ptr<EditorPresent> editor;
    if (c.editor) editor = std::make_unique<EditorPresent>();
    EPrototype* cart =
        MakePrototype("Wall", MakeDescription({BoxGeom(20, 20, 20, OstVector_cl(100, 0, 10))}));
    TestObject* object = AddObject(ACTOR_VEHICLE, cart, OstVector_cl(0, 0, 0));
    // An object that was never added has no boxes to move; the call reports this with false and
    // does not register it.
    EXPECT_FALSE(environment.UpdateObject(object));
    environment.AddObject(object);
    const int idBefore = environment.GetCollisionObject(object)->GetId();

    // A tick other than the one at registration, so the time stamp below proves that the update
    // stamped the box again.
    ticks.ticks = 7;
    object->m_boundsCentre = OstVector_cl(1000, 0, 0);
    object->m_rotation = TurnZ(90);
    object->m_moving = true;
    ASSERT_TRUE(environment.UpdateObject(object));

    // Fetched anew after the update, because in the editor case the earlier box has been replaced.
    const ECollisionBox* box = BoxOf(object);
    ASSERT_NE(box, nullptr);
    ExpectNear(box->GetBox().GetPosition(), OstVector_cl(1000, 100, 10));
    ExpectNear(box->GetBox().GetAxis(0), OstVector_cl(0, 1, 0));
    EXPECT_EQ(box->GetTimeStamp(), 7);
    EXPECT_EQ(box->GetType(), ECollisionObject::kTypeMoving);
    EXPECT_TRUE(CellHolds(environment, OstVector_cl(1000, 100, 0), box));
    EXPECT_FALSE(CellHolds(environment, OstVector_cl(100, 0, 0), box));
    // The editor builds the boxes anew; a game only places them again.
    EXPECT_EQ(box->GetId() != idBefore, c.editor);
    // Empties the environment and sets the clock back, so the second case starts as the first did.
    environment.RemoveObject(object);
    ticks.ticks = 0;
  }
}

// An area counts as one collision object and is found by HasCollisionObject, yet both lookups
// return null for it. Callers must not take a count above zero as a promise of a pointer. The
// prism behind it can be reached through the ID map and the grids.
TEST_F(RouterEnvironment, AVirtualObjectIsRegisteredWithoutACollisionObject) {
  EVirtualObject* area = AddArea({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, 50, "Water");
  environment.AddVirtualObject(area);
  environment.AddVirtualObject(area);
  EXPECT_TRUE(environment.HasCollisionObject(area));
  EXPECT_EQ(environment.GetNumCollisionObjects(area), 1);
  EXPECT_EQ(environment.GetCollisionObject(area), nullptr);
  EXPECT_EQ(environment.GetCollisionObjectByIndex(area, 0), nullptr);
  ASSERT_EQ(environment.GetIdMap().size(), 1u);
  const ECollisionObject* prism = environment.GetIdMap().begin()->second;
  const int column = ECollisionGrid::GetColumn(50), row = ECollisionGrid::GetRow(50);
  // One entry although the area was added twice: the second call is ignored, as it is for actors.
  EXPECT_EQ(environment.GetAreaGrid().GetCell(column, row).size(), 1u);
  // The area stands in both grids: the area grid checked above and the obstacle grid checked here.
  // Removal has to clear both.
  EXPECT_TRUE(CellHolds(environment, OstVector_cl(50, 50, 0), prism));

  environment.RemoveVirtualObject(area);
  EXPECT_FALSE(environment.HasCollisionObject(area));
  EXPECT_TRUE(environment.GetAreaGrid().GetCell(column, row).empty());
  EXPECT_TRUE(environment.GetObstacleGrid().GetCell(column, row).empty());
  EXPECT_TRUE(environment.GetIdMap().empty());
}

// --- Collision queries ---

TEST_F(RouterEnvironment, FindCollisionsIsFalseWhenTheSetHeldEveryHit) {
  EPrototype* wallModel = MakePrototype("Wall", MakeDescription({BoxGeom(100, 100, 100)}));
  environment.AddObject(AddObject(ACTOR_OBJECT, wallModel, OstVector_cl(0, 0, 0)));
  environment.AddObject(AddObject(ACTOR_OBJECT, wallModel, OstVector_cl(60, 0, 0)));
  TestObject* mover = AddObject(ACTOR_PERSON, &prototype, OstVector_cl(-500, 0, 0));
  environment.AddObject(mover);

  ECollisionObjectSet hits;
  const EPlacement between = PlacementAt(OstVector_cl(30, 0, 0));
  EXPECT_TRUE(environment.FindCollisions(mover, between, hits, 0, 0));
  EXPECT_EQ(hits.size(), 2u);
  EXPECT_FALSE(environment.FindCollisions(mover, between, hits, 0, 0));
  EXPECT_EQ(hits.size(), 2u);
}

// The mover at (15, 15) touches both boxes of the pair and the single one, three hits from two
// owners. The pair was created first but registered second, so the expected order follows the IDs
// given at registration and not the order of creation.
TEST_F(RouterEnvironment, CollidingOwnersComeOnceEachInObjectIdOrder) {
  EPrototype* pair = MakePrototype(
      "Wall", MakeDescription({BoxGeom(40, 40, 40), BoxGeom(40, 40, 40, OstVector_cl(0, 30, 0))}));
  EPrototype* single = MakePrototype("Wall", MakeDescription({BoxGeom(40, 40, 40)}));
  TestObject* later = AddObject(ACTOR_OBJECT, pair, OstVector_cl(0, 0, 0));
  TestObject* earlier = AddObject(ACTOR_OBJECT, single, OstVector_cl(30, 0, 0));
  environment.AddObject(earlier);
  environment.AddObject(later);
  TestObject* mover = AddObject(ACTOR_PERSON, &prototype, OstVector_cl(-500, 0, 0));

  std::vector<EActor*> owners;
  ASSERT_TRUE(
      environment.FindCollidingOwners(mover, PlacementAt(OstVector_cl(15, 15, 0)), 0, 0, owners));
  EXPECT_EQ(owners, (std::vector<EActor*>{earlier, later}));
  EXPECT_FALSE(
      environment.FindCollidingOwners(mover, PlacementAt(OstVector_cl(900, 0, 0)), 0, 0, owners));
  // A query without hits empties the vector, so owners from the previous call do not linger.
  EXPECT_TRUE(owners.empty());
}

// Asks for a bare box and a column of the speed table, with no actor involved. The same place is
// blocked or free depending on the column, and at x = 200 the hedge, which ends at 50, is out of
// reach.
TEST_F(RouterEnvironment, IsBlockedReadsTheGivenColumn) {
  TestObject* hedge =
      AddObject(ACTOR_OBJECT, MakePrototype("Water", MakeDescription({BoxGeom(100, 100, 100)})),
                OstVector_cl(0, 0, 0));
  environment.AddObject(hedge);
  const OstVector_cl halfExtents(10, 10, 10);
  // "Water" lets boats (column 5) through and stops cars (column 2).
  EXPECT_TRUE(environment.IsBlocked(halfExtents, PlacementAt(OstVector_cl(0, 0, 0)), 2, 0));
  EXPECT_FALSE(environment.IsBlocked(halfExtents, PlacementAt(OstVector_cl(0, 0, 0)), 5, 0));
  EXPECT_FALSE(environment.IsBlocked(halfExtents, PlacementAt(OstVector_cl(200, 0, 0)), 2, 0));
}

// --- The actor's objects ---

TEST_F(RouterEnvironment, DistanceAndTimeComeFromTheActorsBoxes) {
  // Set before registration, since the boxes take their time stamp from the clock at that moment.
  ticks.ticks = 5;
  EPrototype* pair = MakePrototype(
      "Wall", MakeDescription({BoxGeom(20, 20, 20), BoxGeom(20, 20, 20, OstVector_cl(100, 0, 0))}));
  TestObject* object = AddObject(ACTOR_OBJECT, pair, OstVector_cl(0, 0, 10));
  environment.AddObject(object);

  OstVector_cl offset;
  float distance = 0;
  // The nearer box begins at x = 90, so the point at 80 is 10 away from it and 70 from the other.
  // The offset runs from the box to the point: 80 - 90 = -10.
  ASSERT_TRUE(environment.GetDistanceToObject(object, OstVector_cl(80, 0, 10), offset, &distance));
  EXPECT_NEAR(distance, 10, 1e-4f);
  ExpectNear(offset, OstVector_cl(-10, 0, 0));
  // A point inside a box has a zero offset. The distance is optional, so null may be passed for
  // it.
  ASSERT_TRUE(environment.GetDistanceToObject(object, OstVector_cl(5, 0, 10), offset, nullptr));
  ExpectNear(offset, OstVector_cl(0, 0, 0));

  float bottom = 0;
  ASSERT_TRUE(environment.GetCollisionBoxBottom(object, bottom));
  EXPECT_NEAR(bottom, 0, 1e-4f);
  // The comparison is strict: a box stamped at tick 5 is known before 6 but not before 5.
  EXPECT_TRUE(environment.IsKnownBefore(object, 6));
  EXPECT_FALSE(environment.IsKnownBefore(object, 5));
  ticks.ticks = 0;
}

// The volume's centre (100, 0, 30) turns with the truck to (1000, 100, 30), and its half extents
// 50 and 20 swap in plan: 20 along x, 50 along y.
TEST_F(RouterEnvironment, AContainerVolumeStandsAtTheActorsPose) {
  EPrototype* truck = MakePrototype("Wall", MakeDescription({BoxGeom(100, 100, 100)}));
  truck->containedVolume = std::make_unique<EOrientedBox>(
      OstVector_cl(50, 20, 30), OstVector_cl(100, 0, 30), OstMatrix3x3_cl());
  TestObject* object = AddObject(ACTOR_OBJECT, truck, OstVector_cl(1000, 0, 0), TurnZ(90));
  environment.AddObject(object);

  ASSERT_NE(environment.GetContainerVolume(object), nullptr);
  ExpectNear(environment.GetContainerVolume(object)->GetPosition(), OstVector_cl(1000, 100, 30));
  // Both points would give the opposite answer if the turn were ignored. This one is 40 off along
  // y, inside the turned 50 but outside 20; the next is 40 off along x, outside the turned 20 but
  // inside 50.
  EXPECT_EQ(environment.FindContainerAt(OstVector_cl(1010, 140, 30)), object);
  EXPECT_EQ(environment.FindContainerAt(OstVector_cl(1040, 100, 30)), nullptr);
  // Above the volume: only the plan-view test finds it.
  EXPECT_EQ(environment.FindContainerAt(OstVector_cl(1000, 100, 500)), nullptr);
  EXPECT_EQ(environment.FindContainerAt2D(OstVector_cl(1000, 100, 500)), object);

  environment.RemoveObject(object);
  EXPECT_EQ(environment.GetContainerVolume(object), nullptr);
  EXPECT_EQ(environment.FindContainerAt(OstVector_cl(1000, 100, 30)), nullptr);
}

// --- Speed ---

class RouterEnvironmentSpeed : public EnvironmentTest {
 protected:
  void SetUp() override {
    EnvironmentTest::SetUp();
    // Columns that are not set stay 0, so this surface lets through only movers of column 9, at a
    // quarter of their speed.
    float slow[ETerrainSpec::kNumColumns] = {};
    slow[9] = 0.25f;
    terrain.Add("Slow", slow);
    // Water too deep for anyone but boats.
    const float deep[ETerrainSpec::kNumColumns] = {0, 0, 0, 0, 0, 1, 1, 0};
    terrain.Add("Deep", deep);
    walker = AddObject(ACTOR_PERSON, &prototype, OstVector_cl(-1000, -1000, 0));
    // Ties the walker to the column that "Slow" fills and "Deep" leaves at 0, so the two areas
    // give it different answers.
    walker->SetTerrainClass(9);
  }

  // A square area from (-10, -10) to (40, 40), 100 high: it covers part of
  // the cell from (0, 0) to (64, 64).
  EVirtualObject* AddSquare(const char* terrainName) {
    EVirtualObject* area =
        AddArea({{-10, -10, 0}, {40, -10, 0}, {40, 40, 0}, {-10, 40, 0}}, 100, terrainName);
    environment.AddVirtualObject(area);
    return area;
  }

  TestObject* walker = nullptr;
  // Both points lie in the same grid cell, but only this one is within the square, which ends at
  // 40. A lookup that stopped at the cell would mix them up.
  const OstVector_cl inside{10, 10, 10};
  const OstVector_cl outside{50, 50, 10};
};

// The "Deep" table holds only zeros and ones, so the swimmer's 0.5 cannot be read from it. It
// comes from the drowning role, which also keeps the swimmer from being stopped like the walker.
TEST_F(RouterEnvironmentSpeed, OutsideEveryAreaTheSpeedIsOneAndSwimmersCrossWaterAtHalfSpeed) {
  EPersonPrototype drowningPrototype{"Persons", "swimmer", "mod:Prototypes/Persons/swimmer.xml"};
  drowningPrototype.role = ROLE_DROWNING;
  EPerson swimmer(&drowningPrototype);
  AddSquare("Deep");
  const struct {
    const char* name;
    const EActor* actor;
    OstVector_cl point;
    float speed;
  } cases[] = {
      {"walker outside", walker, outside, 1.0f},
      {"walker in deep water", walker, inside, 0.0f},
      {"swimmer outside", &swimmer, outside, 1.0f},
      {"swimmer in deep water", &swimmer, inside, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(environment.GetSpeed(c.actor, c.point), c.speed);
  }
}

// Asks inside, outside and inside again, so an answer kept for the whole cell would be returned
// for the wrong point.
TEST_F(RouterEnvironmentSpeed, TwoPointsOfOneCellGetTheirOwnAnswers) {
  ASSERT_EQ(ECollisionGrid::GetCellIndex(inside), ECollisionGrid::GetCellIndex(outside));
  AddSquare("Slow");
  EXPECT_EQ(environment.GetSpeed(walker, inside), 0.25f);
  EXPECT_EQ(environment.GetSpeed(walker, outside), 1.0f);
  EXPECT_EQ(environment.GetSpeed(walker, inside), 0.25f);
  // Asking the area grid directly must give the same value as the environment, whose answer may be
  // a kept one.
  EXPECT_EQ(environment.GetSpeed(walker, inside),
            environment.GetAreaGrid().GetSpeed(walker, inside));
}

// Each change of the areas is followed by the same question for the same walker and point. An
// answer kept from before the change would show up as a wrong speed.
TEST_F(RouterEnvironmentSpeed, TheKeptAnswerGoesWithTheAreasAndOnClear) {
  EVirtualObject* area = AddSquare("Slow");
  EXPECT_EQ(environment.GetSpeed(walker, inside), 0.25f);
  environment.RemoveVirtualObject(area);
  EXPECT_EQ(environment.GetSpeed(walker, inside), 1.0f);

  // The area can be added again after its removal, so RemoveVirtualObject only takes it out of the
  // environment and does not delete it.
  environment.AddVirtualObject(area);
  EXPECT_EQ(environment.GetSpeed(walker, inside), 0.25f);
  environment.Clear();
  EXPECT_EQ(environment.GetSpeed(walker, inside), 1.0f);
  EXPECT_EQ(environment.GetSpeedForColumn(9, inside), 1.0f);
}

// The class is 1 for any factor above zero, even the slow 0.25, and 0 when the factor is zero. It
// says whether the walker may cross, not how fast.
TEST_F(RouterEnvironmentSpeed, TheAreaClassTellsWhetherTheMoverMayCross) {
  EVirtualObject* slow = AddSquare("Slow");
  EVirtualObject* deep = AddSquare("Deep");
  EXPECT_EQ(environment.GetAreaClass(walker, slow), 1);
  EXPECT_EQ(environment.GetAreaClass(walker, deep), 0);
  // The smallest factor of the column over both areas.
  EXPECT_EQ(environment.GetSpeedForColumn(9, inside), 0.0f);
  environment.RemoveVirtualObject(deep);
  EXPECT_EQ(environment.GetSpeedForColumn(9, inside), 0.25f);
  // The class is still answered after the area was removed: it depends on the area's surface and
  // the walker, not on registration.
  EXPECT_EQ(environment.GetAreaClass(walker, deep), 0);
}

}  // namespace
}  // namespace router_environment_test
