// The scripts' handles and lists on a small scene: objects, a house and an
// open house, persons, a vehicle, a fire object, a path and a spawn point.
// Handles are host code: no script is compiled here.
#include "Scripting/handles/HandleLists.h"
#include "Scripting/handles/MapHandles.h"
#include "Scripting/handles/OpenHouse.h"
#include "handles/SceneFixture.h"
#include "baselib/console/BLConsole.h"
#include "baselib/math/BLRand.h"
#include "baselib_test/RecordingConsole.h"
#include "environment/fire/EFireObject.h"
#include "objects/core/EGenericObject.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/actors/EActorServices.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds nine actors, one or two of each kind that the handle classes distinguish. Six of them are
// game objects. The list test relies on these counts and on the order of adding, so a new actor
// here changes its expectations.
class HandlesTest : public handles_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    crate = Add(new EGenericObject(ACTOR_OBJECT, &prototype), "crate");
    house = Add(new EGenericObject(ACTOR_HOUSE, &prototype), "house");
    openHouse = Add(new EOpenHouse(), "Station");
    alice = Add(new EPerson(), "Alice");
    // Differs from the other person only in case, so a search by name has to find both.
    otherAlice = Add(new EPerson(), "ALICE");
    truck = Add(new EVehicle(2, 0), "truck");
    fire = Add(new EFireObject(), "fire");
    path = Add(new EPath(), "route");
    spawn = Add(new ESpawnPoint(), "spawn");
  }

  EPrototype prototype{0, "Objects", "crate", "crate.txp"};
  EGenericObject* crate = nullptr;
  EGenericObject* house = nullptr;
  EOpenHouse* openHouse = nullptr;
  EPerson* alice = nullptr;
  EPerson* otherAlice = nullptr;
  EVehicle* truck = nullptr;
  EFireObject* fire = nullptr;
  EPath* path = nullptr;
  ESpawnPoint* spawn = nullptr;
};

TEST_F(HandlesTest, AHandleWhoseActorWentAnswersTheDefaultsAndChangesNothing) {
  GameObject object(crate);
  Actor actor(crate);
  ASSERT_TRUE(object.IsValid());
  EXPECT_EQ(object.GetID(), crate->GetID());
  EXPECT_STREQ(object.GetName(), "crate");
  scene.RemoveActor(crate);
  // The same checks run on a GameObject and on a plain Actor handle. The cast gives both elements
  // of the list one type.
  for (Actor* handle : {static_cast<Actor*>(&object), &actor}) {
    EXPECT_FALSE(handle->IsValid());
    EXPECT_STREQ(handle->GetName(), "");
    EXPECT_EQ(handle->GetID(), 0);
    EXPECT_EQ(handle->GetType(), ACTOR_UNKNOWN);
    EXPECT_TRUE(handle->IsHidden());
    // An empty prefix fits any living actor, so false here comes from the handle being invalid.
    EXPECT_FALSE(handle->HasNamePrefix(""));
    float x = 5.0f, y = 6.0f, z = 7.0f;
    handle->GetPosition(x, y, z);
    EXPECT_EQ(x + y + z, 18.0f);
    handle->SetPosition(1, 2, 3);
    // The writes are dropped without a sign: the user data read back is 0 and not 9.
    handle->SetUserData(9);
    handle->Hide();
    EXPECT_EQ(handle->GetUserData(), 0);
  }
  GameObject other(truck);
  // The distance is a huge number in both directions, so a search for the nearest object passes
  // over one that has gone.
  EXPECT_EQ(object.Distance(&other), 1e30f);
  EXPECT_EQ(other.Distance(object), 1e30f);
  EXPECT_EQ(object.Distance(0, 0, 0), 1e30f);
  EXPECT_EQ(object.GetObjectType(), TYPE_UNKNOWN);
  // Unlike GetName, which gives an empty text, this gives null. Callers have to check it before
  // using it as a text.
  EXPECT_EQ(object.GetPrototypeName(), nullptr);
  object.SetRotationPutInXY(1, 0, 0, 0, 1, 0, 0, 0, 1);
  object.DumpObjectPositionAndRotation("x");
  // A dump through a valid handle writes lines that start with the given label and .Set, so
  // finding none shows that nothing was dumped.
  for (const std::string& line : console.lines) EXPECT_EQ(line.find("x.Set"), std::string::npos);
}

TEST_F(HandlesTest, AnIdGivenToANewActorDoesNotRevalidateAnOldHandle) {
  const int id = crate->GetID();
  GameObject stale(crate);
  scene.RemoveActor(crate);
  // With the counter at id - 1 the next actor receives id, which the assertion confirms. The
  // successor even has the same name, so a handle that compared only id or name would come back to
  // life.
  scene.SetNextActorId(id - 1);
  EGenericObject* successor = Add(new EGenericObject(ACTOR_OBJECT), "crate");
  ASSERT_EQ(successor->GetID(), id);
  EXPECT_FALSE(stale.IsValid());
  EXPECT_STREQ(stale.GetName(), "");
  EXPECT_TRUE(GameObject(successor).IsValid());
}

TEST_F(HandlesTest, TheKindDecidesWhichHandleClassIsValid) {
  const Actor fireActor(fire), pathActor(path), openActor(openHouse), houseActor(house);
  const GameObject vehicleObject(truck), personObject(alice), houseObject(house);
  struct KindCase {
    const char* name;
    bool valid;
    bool expected;
  };
  // The conversions run while the table is built, so each entry already holds its result. What
  // counts is the kind of the actor behind the handle and not the pointer's static type: the truck
  // passed as an EGenericObject does not become a person.
  const KindCase cases[] = {
      {"game object of a fire object", GameObject(&fireActor).IsValid(), false},
      {"game object of a path", GameObject(&pathActor).IsValid(), false},
      {"game object of an open house", GameObject(&openActor).IsValid(), true},
      {"game object of a house", GameObject(&houseActor).IsValid(), true},
      {"person of a vehicle", Person(&vehicleObject).IsValid(), false},
      {"vehicle of a vehicle", Vehicle(&vehicleObject).IsValid(), true},
      {"person of a person", Person(&personObject).IsValid(), true},
      {"vehicle of a person's actor", Vehicle(static_cast<const Actor*>(&personObject)).IsValid(),
       false},
      {"person made from a vehicle pointer", Person(static_cast<EGenericObject*>(truck)).IsValid(),
       false},
      {"open house of a plain house", OpenHouse(&houseObject).IsValid(), false},
      {"open house of an open house", OpenHouse(&openActor).IsValid(), true},
      {"fire object of a person", FireObject(static_cast<const Actor*>(&personObject)).IsValid(),
       false},
      {"fire object of a fire object", FireObject(&fireActor).IsValid(), true},
      {"path of a path", Path(&pathActor).IsValid(), true},
      {"path of a fire object", Path(&fireActor).IsValid(), false},
      {"spawn point of a path", SpawnPoint(&pathActor).IsValid(), false},
      {"empty game object", GameObject(static_cast<const Actor*>(nullptr)).IsValid(), false},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.valid, c.expected);
  }
  // A handle of another kind keeps the actor's id but is inert.
  FireObject personFire(static_cast<const Actor*>(&personObject));
  personFire.Burn();
  EXPECT_FALSE(personFire.IsBurning());
  EXPECT_EQ(personFire.GetStoredID(), alice->GetID());
  EXPECT_EQ(GameObject(openHouse).GetObjectType(), TYPE_OPEN_HOUSE);
  EXPECT_EQ(GameObject(truck).GetObjectType(), TYPE_VEHICLE);
}

TEST_F(HandlesTest, NamesCompareWithoutCaseAndNullTextsAreSafe) {
  Actor station(openHouse);
  EXPECT_TRUE(station.HasName("STATION"));
  EXPECT_FALSE(station.HasName("Statio"));
  EXPECT_TRUE(station.HasNamePrefix("stat"));
  EXPECT_TRUE(station.HasNamePrefix(""));
  EXPECT_FALSE(station.HasNamePrefix("Stations"));
  EXPECT_FALSE(station.HasName(nullptr));
  EXPECT_FALSE(station.HasNamePrefix(nullptr));
  GameObject(crate).DumpObjectPositionAndRotation(nullptr);
  // A null label is printed as an empty one, so the line begins with the dot. The crate has not
  // been moved and lies at the origin.
  EXPECT_EQ(console.Count(".SetPosition(0.000000, 0.000000, 0.000000)"), 1);
  EXPECT_FALSE(Actor(path).SetVirtualObjectTerrain("water"));
}

// The route finder rebuilds the virtual object it hears of.
struct RecordingRouteFinder : ERouteFinderServices {
  // Only records who was reported. The pointers may outlive their actors, so a test should not
  // follow them after a removal.
  void UpdateVirtualObject(EActor* area) override { updated.push_back(area); }
  std::vector<EActor*> updated;
};

TEST_F(HandlesTest, OnlyAVirtualObjectTakesATerrainAndTheRouteFinderHears) {
  RecordingRouteFinder router;
  ERouteFinderServices::Set(&router);
  auto* area = Add(new EVirtualObject(), "pond");
  Actor pond(area);
  EXPECT_TRUE(pond.SetVirtualObjectTerrain("Water"));
  EXPECT_EQ(area->GetTerrain().name, BLString("Water"));
  // Null is accepted as a terrain name and reported to the route finder too, which makes the
  // second entry in the list.
  EXPECT_TRUE(pond.SetVirtualObjectTerrain(nullptr));
  EXPECT_FALSE(Actor(crate).SetVirtualObjectTerrain("Water"));
  EXPECT_EQ(router.updated, (std::vector<EActor*>{area, area}));
  scene.RemoveActor(area);
  EXPECT_FALSE(pond.SetVirtualObjectTerrain("Water"));
  // The refused call on the removed area did not reach the route finder. Only the count is
  // compared, as the recorded pointers are dead by now.
  EXPECT_EQ(router.updated.size(), 2u);
  ERouteFinderServices::Set(nullptr);
}

TEST_F(HandlesTest, PositionRotationAndDistanceFollowTheObjectsRules) {
  GameObject object(crate);
  crate->SetPlacement(PLACEMENT_NONE);
  object.SetPosition(10.0f, 20.0f, 35.0f);
  float x = 0, y = 0, z = 0;
  object.GetPosition(x, y, z);
  EXPECT_EQ(x, 10.0f);
  EXPECT_EQ(y, 20.0f);
  EXPECT_EQ(z, 35.0f);
  EXPECT_EQ(object.GetPositionOffset(), 35.0f);
  // The height given through the handle was kept as an offset, so changing the offset alone moves
  // the reported z from 35 to 4.
  crate->SetPositionOffset(4.0f);
  object.GetPosition(x, y, z);
  EXPECT_EQ(z, 4.0f);

  struct RotationCase {
    float r00, r10;
    float c, s;
  };
  // Only the first column's x and y are used, scaled to length 1: (0, 3) becomes (0, 1), a quarter
  // turn. (0, 0) has no direction and leaves zeros in the plane. The nines passed below stand in
  // the ignored places and must not show up in the result.
  for (const RotationCase& c : {RotationCase{1, 0, 1, 0}, RotationCase{0, 1, 0, 1},
                                RotationCase{0, 3, 0, 1}, RotationCase{0, 0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.r00 << "," << c.r10);
    object.SetRotationPutInXY(c.r00, 9, 9, c.r10, 9, 9, 9, 9, 9);
    const float* m = crate->GetObjectRotation().m;
    // For a zero sine the expected element is -0, which compares equal to 0, so the sign does not
    // matter here.
    EXPECT_EQ(std::vector<float>(m, m + 9),
              (std::vector<float>{c.c, -c.s, 0, c.s, c.c, 0, 0, 0, 1}));
  }
  float r[9];
  object.GetRotation(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
  // Reading the rotation also logs it. The matrix is the one from the last case, (0, 0), and the
  // second number shows the negated zero sine.
  EXPECT_EQ(console.Count("Rotation of GameObject: 0.000000 -0.000000 0.000000 0.000000 0.000000 "
                          "0.000000 0.000000 0.000000 1.000000"),
            1);

  // The handle forms halve the exponent; the point form is exact.
  GameObject other(truck);
  // Halving the exponent gives an approximate root. The square 9 is 1.125 * 2^3, read as 3.125;
  // half of that is 1.5625, which stands for 1.5625 * 2 = 3.125. Even powers of two such as 4 come
  // out exactly.
  for (const auto& [apart, expected] :
       std::vector<std::pair<float, float>>{{2.0f, 2.0f}, {3.0f, 3.125f}, {10.0f, 10.25f}}) {
    truck->SetPosition(10.0f + apart, 20.0f, 35.0f);
    crate->SetPosition(10.0f, 20.0f, 35.0f);
    EXPECT_EQ(object.Distance(&other), expected) << apart;
    EXPECT_EQ(object.DistanceXY(other), expected) << apart;
    EXPECT_FLOAT_EQ(object.Distance(10.0f + apart, 20.0f, 35.0f), apart);
  }
  EXPECT_EQ(object.Distance(static_cast<GameObject*>(nullptr)), 1e30f);
  // Corners 0 .. 7 only.
  x = y = z = -1.0f;
  // 8 is the first index past the corners, and the outputs keep their values, three times -1.
  object.GetOrientedBBoxPoint(8, x, y, z);
  EXPECT_EQ(x + y + z, -3.0f);
}

TEST_F(HandlesTest, FireObjectsPathsAndHousesActOnTheirEntities) {
  FireObject burning(fire);
  ASSERT_TRUE(burning.IsValid());
  burning.SetTemperature(250.0f);
  EXPECT_EQ(fire->GetTemperature(), 250.0f);
  EXPECT_EQ(burning.GetMaxMaterialTemperature(), 0.0f);  // no material
  fire->SetFuel(0.0f);
  EXPECT_TRUE(burning.IsBurned());
  scene.RemoveActor(fire);
  // The fire had burned out just before the removal, so false is the default of the invalid handle
  // and not the object's last state.
  EXPECT_FALSE(burning.IsBurned());
  EXPECT_EQ(burning.GetMaxMaterialTemperature(), 0.0f);

  Path route(path);
  route.SetPathType(PATH_PINGPONG);
  route.SetOnFinishDeleteObject(false);
  EXPECT_EQ(route.GetPathType(), PATH_PINGPONG);
  EXPECT_FALSE(route.GetOnFinishDeleteObject());
  Path copy;
  copy = route;
  const Path& same = copy;
  copy = same;
  EXPECT_TRUE(copy.IsValid());
  // The defaults of an empty path differ from what was set on the route above, so neither answer
  // can come from a real path.
  EXPECT_EQ(Path().GetPathType(), PATH_FORWARD);
  EXPECT_TRUE(Path().GetOnFinishDeleteObject());

  OpenHouse station(openHouse);
  EXPECT_FALSE(station.IsOpen());
  station.ShowCeiling(false);
  EXPECT_TRUE(station.IsOpen());
  station.Close();
  // IsOpen follows the ceiling here: calling Close leaves it true, and showing the ceiling makes
  // it false.
  EXPECT_TRUE(station.IsOpen());
  station.ShowCeiling(true);
  EXPECT_FALSE(station.IsOpen());
  EXPECT_EQ(station.GetSquadPersonsInside().GetNumPersons(), 0);
  openHouse->AddSquadPerson(alice);
  const PersonList inside = station.GetSquadPersonsInside();
  ASSERT_EQ(inside.GetNumPersons(), 1);
  EXPECT_TRUE(inside.GetPerson(0)->HasName("alice"));
}

TEST_F(HandlesTest, InHouseFiresFillTheListOnlyWhenThereAreAny) {
  OpenHouse station(openHouse);
  FireObjectList list("fire");
  ASSERT_EQ(list.GetNumFireObjects(), 1);
  EXPECT_FALSE(station.GetInhouseFires(list));
  // When there is no fire inside, the caller's list keeps its old content, so the return value has
  // to be checked first.
  EXPECT_EQ(list.GetNumFireObjects(), 1);
  auto* outside = new EFireObject();
  auto* inside = new EFireObject();
  Add(outside, "outside");
  Add(inside, "inside");
  inside->SetInHouse(true);
  // This is the house's own array, so the fires are entered without any other step. Only those
  // marked as in the house are to be reported.
  BLArray<EFireObject*>& fires = openHouse->GetFireObjects();
  ASSERT_TRUE(fires.SetSize(2));
  fires[0] = outside;
  fires[1] = inside;
  EXPECT_TRUE(station.GetInhouseFires(list));
  // A find replaces the old content: the entry named fire is gone, and the outside fire was left
  // out.
  ASSERT_EQ(list.GetNumFireObjects(), 1);
  EXPECT_TRUE(list.GetFireObject(0)->HasName("inside"));
  // The house drops its pointers to the fires, which belong to the scene.
  openHouse->GetFireObjects().Clear();
}

TEST_F(HandlesTest, SpawnedObjectsFollowTheWeights) {
  EPrototype first(0, "Objects", "first", "first.txp");
  EPrototype second(0, "Objects", "second", "second.txp");
  // The creator is registered for the whole process, so the previous one is kept and put back at
  // the end.
  const EObjectCreator previous =
      EScene::RegisterObjectCreator(0, [](EPrototype* prototype) -> ESceneObject* {
        return new EGenericObject(ACTOR_OBJECT, prototype);
      });
  SpawnPoint point(spawn);
  EXPECT_FALSE(point.SpawnSingleObject("none").IsValid());  // no entries
  spawn->AddEntry(&first, 1.0f);
  // One entry: no draw.
  BLSrand(5);
  // The first number after the seed. If spawning from a single entry drew a number, the next call
  // below would give the second one instead.
  const int before = BLRand();
  BLSrand(5);
  GameObject only = point.SpawnSingleObject("Spawned");
  EXPECT_EQ(BLRand(), before);
  ASSERT_TRUE(only.IsValid());
  EXPECT_STREQ(only.GetName(), "Spawned");
  EXPECT_STREQ(only.GetPrototypeName(), "first");

  spawn->AddEntry(&second, 3.0f);
  // The handle draws as the spawn point does: the same seed, the same
  // prototypes.
  for (int i = 0; i < 20; ++i) {
    BLSrand(100 + i);
    const EPrototype* expected = spawn->ChoosePrototype();
    // Seeded again because ChoosePrototype has used up draws. Both choices must start from the
    // same state to be comparable.
    BLSrand(100 + i);
    GameObject made = point.SpawnSingleObject(nullptr);
    ASSERT_TRUE(made.IsValid());
    EXPECT_STREQ(made.GetPrototypeName(), expected->name.GetText());
    scene.RemoveActor(made.GetObject());
  }
  BLSrand(1);
  constexpr int kDraws = 10000;
  int seconds = 0;
  for (int i = 0; i < kDraws; ++i) seconds += spawn->ChoosePrototype() == &second;
  // With the weights 1 and 3 the second prototype should get 3 / 4 of the draws. The spread for
  // 10000 draws is about 0.004, so the tolerance of 0.02 is wide enough, and the fixed seed makes
  // the result repeatable.
  EXPECT_NEAR(seconds / static_cast<double>(kDraws), 0.75, 0.02);
  EScene::RegisterObjectCreator(0, previous);
}

TEST_F(HandlesTest, ListsAreSnapshotsInIdOrder) {
  ActorList all(nullptr);
  ActorList empty("");
  ASSERT_EQ(all.GetNumActors(), scene.GetAllActors().GetCount());
  // Null and the empty text both mean no restriction on the name.
  ASSERT_EQ(empty.GetNumActors(), all.GetNumActors());
  for (int i = 0; i < all.GetNumActors(); ++i) {
    EXPECT_EQ(all.GetActor(i)->GetID(), empty.GetActor(i)->GetID());
    if (i > 0) {
      EXPECT_LT(all.GetActor(i - 1)->GetID(), all.GetActor(i)->GetID());
    }
  }
  PersonList alices("alice");
  ASSERT_EQ(alices.GetNumPersons(), 2);
  // Alice was added before ALICE and so has the lower id, which puts her first.
  EXPECT_EQ(alices.GetPerson(0)->GetID(), alice->GetID());
  EXPECT_EQ(alices.GetPerson(-1), nullptr);
  EXPECT_EQ(alices.GetPerson(2), nullptr);
  // The name exists, but on persons only, and a list takes just its own kind.
  EXPECT_EQ(VehicleList("Alice").GetNumVehicles(), 0);
  EXPECT_EQ(VehicleList(nullptr).GetNumVehicles(), 1);
  EXPECT_EQ(OpenHouseList(nullptr).GetNumOpenHouses(), 1);
  EXPECT_EQ(PathList("ROUTE").GetNumPaths(), 1);
  EXPECT_EQ(SpawnPointList(nullptr).GetNumSpawnPoints(), 1);
  // Objects, houses, persons, the vehicle and the open house.
  EXPECT_EQ(GameObjectList(nullptr).GetNumObjects(), 6);

  auto* source = new PersonList("ALICE");
  PersonList copy(*source);
  const PersonList& same = copy;
  copy = same;
  // The source goes before the copy is used, so the copy must hold handles of its own.
  delete source;
  ASSERT_EQ(copy.GetNumPersons(), 2);
  EXPECT_TRUE(copy.GetPerson(1)->IsValid());
  PersonList assigned;
  assigned = copy;
  EXPECT_EQ(assigned.GetNumPersons(), 2);

  // Burn states: valid elements only.
  GameObjectList objects(nullptr);
  crate->SetBurnStatus(OBS_HALFBURNED, true);
  house->SetBurnStatus(OBS_FULLBURNED, true);
  // The states are combined as a mask, so the half burned crate and the fully burned house both
  // count.
  EXPECT_EQ(objects.GetNumObjectsWithStatus(OBS_HALFBURNED | OBS_FULLBURNED), 2);
  scene.RemoveActor(house);
  // The removed house stays in the list as an invalid handle. It still counts towards the six
  // elements but no longer towards a burn state.
  EXPECT_EQ(objects.GetNumObjectsWithStatus(OBS_HALFBURNED | OBS_FULLBURNED), 1);
  EXPECT_EQ(objects.GetNumObjects(), 6);
  EXPECT_EQ(objects.GetNumBurningObjects(), 0);
}

}  // namespace
