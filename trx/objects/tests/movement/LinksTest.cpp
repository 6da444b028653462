// What an object carries, tows and leads, placed by its step; the explosion
// leaving the lights off; carried ids in the save state.
#include "objects/core/EGenericObject.h"

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "objects/persons/EPerson.h"
#include "objects_test/FakeActionQueue.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "objects_test/FakeObjectRouteServices.h"
#include "ostra71/math/OstMath.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EForceField.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// These tests link objects by id, run the carrier's, tower's or leader's Update() and check where
// that single step puts the linked object. A link is stored as an id and looked up in the scene,
// so both ends have to be scene actors before a step can place anything. LinkObject republishes
// protected members, which lets a test write link ids, light states and physics fields without
// going through the setters. The services are fakes: tests set their answers beforehand and read
// the recorded calls afterwards. The save tests write an object to a temporary file and load it
// into a second one, to show which links survive.
class LinkObject : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  using EGenericObject::m_carriedObjects;
  using EGenericObject::m_carriedPersonId;
  using EGenericObject::m_ledPersonId;
  using EGenericObject::m_lightStates;
  using EGenericObject::m_physicsObject;
  using EGenericObject::m_physicsOnLoad;
  using EGenericObject::m_placement;
  using EGenericObject::m_positionOffset;
  using EGenericObject::m_towedObjectId;
};

// Column 0 of the result is the heading the tests measure "ahead" and "behind" along; for 0
// degrees it is +x.
OstMatrix3x3_cl Yaw(float degrees) {
  OstMatrix3x3_cl rotation;
  Ostra::Math.EulerToMatrix(degrees, 0.0f, 0.0f, rotation);
  return rotation;
}

// The tolerance of 0.01 absorbs the rounding of the rotation products. The label names the case,
// since several loops share these three checks.
void ExpectNear(const OstVector_cl& actual, const OstVector_cl& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-2f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-2f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-2f) << what;
}

// A running game on flat ground at height 0 (a test may raise it), with
// recording game, route and physics services and fake action queues.
class LinksTest : public testing::Test {
 protected:
  void SetUp() override {
    EScene::SetInstance(&scene);
    game.Install();
    SetGround([](float, float) { return 0.0f; });
    // The two person prototypes differ in gender, and the carrying test expects a different place
    // for each: 58 ahead for gender 0, 43 ahead and 35 up for gender 2.
    personPrototype.gender = 0;
    childPrototype.gender = 2;
  }
  // The prototypes are declared after the scene and so are destroyed before it. Clearing the scene
  // here removes the actors while the prototypes they point to still exist, and while the scene is
  // still the installed instance.
  void TearDown() override {
    scene.Clear();
    EScene::SetInstance(nullptr);
  }

  // Overwrites every node of the grid, so a later call fully replaces the earlier ground. The
  // height function gets world coordinates: column 0 lies at -kHalfMap and each further column one
  // cell size higher.
  void SetGround(const std::function<float(float, float)>& height) {
    EGrid& grid = scene.GetGrid();
    for (int row = 0; row < EGrid::kNodesPerSide; ++row) {
      for (int col = 0; col < EGrid::kNodesPerSide; ++col) {
        EGridNode& node = grid.GetNode(col, row);
        const float x = col * EGrid::kCellSize - EGrid::kHalfMap;
        const float y = row * EGrid::kCellSize - EGrid::kHalfMap;
        node.terrainHeight = node.topHeight = height(x, y);
        node.topActor = nullptr;
        node.normal = OstVector_cl(0.0f, 0.0f, 1.0f);
        // With the flag cleared the node counts as already sampled, so the heights written above
        // stay in force.
        node.flags = static_cast<uint8_t>(node.flags & ~kNodeNeedsSample);
      }
    }
  }

  // The scene takes the new object, so the returned pointer is good only until RemoveActor or
  // TearDown. The placement is written straight to the field before the object enters the scene.
  LinkObject* AddObject(ActorType type, const OstVector_cl& at,
                        FloorPlacement placement = PLACEMENT_NONE) {
    auto* object = new LinkObject(type, &prototype);
    object->m_placement = placement;
    scene.AddActor(object, false);
    object->SetPosition(at);
    return object;
  }
  // EPerson does not expose its placement field here, so the placement goes through the setter.
  // Tests that need another placement set it afterwards.
  EPerson* AddPerson(EPersonPrototype& of, const OstVector_cl& at) {
    auto* person = new EPerson(&of);
    scene.AddActor(person, false);
    person->SetPlacement(PLACEMENT_NONE);
    person->SetPosition(at);
    return person;
  }

  // Fakes are declared before the scene and therefore outlive it, so actors can still reach them
  // while the scene goes down.
  objects_test::ScopedFakeActionQueues queues;
  objects_test::FakeObjectGameServices game;
  objects_test::FakeObjectRouteServices route;
  objects_test::FakeObjectPhysicsServices physics;
  EScene scene;
  EPrototype prototype{0, "Objects", "trailer", "mod:Prototypes/Objects/trailer.txp"};
  EPersonPrototype personPrototype{"Persons", "man", "mod:Prototypes/Persons/man.txp"};
  EPersonPrototype childPrototype{"Persons", "kid", "mod:Prototypes/Persons/kid.txp"};
};

// --- Towing ---

TEST_F(LinksTest, ATowedObjectIsDraggedStraightBehindAtItsStartingDistance) {
  struct Case {
    const char* name;
    float towerYaw;
    OstVector_cl start;  // relative to the tower
  };
  // Each start is 120 from the tower, the diagonal one too: 72 squared plus 96 squared is 14400,
  // whose root is 120. One expected distance therefore serves all three cases.
  const Case cases[] = {
      {"attached to the side", 0.0f, OstVector_cl(0.0f, 120.0f, 0.0f)},
      {"attached in front", 0.0f, OstVector_cl(120.0f, 0.0f, 0.0f)},
      {"turned tower, diagonal", 90.0f, OstVector_cl(72.0f, 96.0f, 0.0f)},
  };
  for (const Case& c : cases) {
    const OstVector_cl towerAt(1000.0f, 1000.0f, 0.0f);
    LinkObject* tower = AddObject(ACTOR_VEHICLE, towerAt);
    tower->SetRotation(Yaw(c.towerYaw));
    LinkObject* trailer = AddObject(ACTOR_OBJECT, towerAt + c.start);
    // A box bottom at 0 on ground at 0 leaves the trailer's height at 0, so the distance check
    // below is purely horizontal.
    route.hasCollisionBoxBottom = true;
    route.collisionBoxBottom = 0.0f;

    // The distance to keep is taken from where the two stand at this call, so both must be in
    // position before it.
    tower->SetTowedObject(trailer->GetID());
    EXPECT_FALSE(tower->Update()) << c.name;

    const OstVector_cl behind = towerAt - tower->GetObjectRotation().GetColumn(0) * 120.0f;
    ExpectNear(trailer->GetObjectPosition(), behind, c.name);
    EXPECT_NEAR((trailer->GetObjectPosition() - towerAt).GetLength(), 120.0f, 1e-2f) << c.name;
    // Both leave the scene so that the next case starts without them.
    scene.RemoveActor(trailer);
    scene.RemoveActor(tower);
  }
  // Unturned, "behind" is -x.
  LinkObject* tower = AddObject(ACTOR_VEHICLE, OstVector_cl(1000.0f, 1000.0f, 0.0f));
  LinkObject* trailer = AddObject(ACTOR_OBJECT, OstVector_cl(1000.0f, 1120.0f, 0.0f));
  // The trailer starts 120 to the side on y; one step swings it to 1000 - 120 = 880 on x and back
  // to the tower's y.
  tower->SetTowedObject(trailer->GetID());
  tower->Update();
  ExpectNear(trailer->GetObjectPosition(), OstVector_cl(880.0f, 1000.0f, 0.0f), "unturned");
}

TEST_F(LinksTest, ATowedObjectKeepsItsRotationRelativeToTheTower) {
  LinkObject* tower = AddObject(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f));
  tower->SetRotation(Yaw(10.0f));
  LinkObject* trailer = AddObject(ACTOR_OBJECT, OstVector_cl(-100.0f, 0.0f, 0.0f));
  trailer->SetRotation(Yaw(40.0f));
  // Attaching records the difference in yaw, 40 - 10 = 30, so it has to happen between the tower's
  // two rotations. Turning the tower to 70 then puts the trailer at 70 + 30 = 100.
  tower->SetTowedObject(trailer->GetID());
  tower->SetRotation(Yaw(70.0f));
  tower->Update();
  float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
  Ostra::Math.MatrixToEuler(trailer->GetObjectRotation(), yaw, pitch, roll);
  EXPECT_NEAR(yaw, 100.0f, 1e-2f);
}

TEST_F(LinksTest, ATowedObjectFollowsTheGroundUnlessItIsFarFromTheTowersHeight) {
  // The ground falls away behind the tower: 40 below is followed, 70 below
  // is not (the towed object keeps the tower's height).
  for (float drop : {40.0f, 70.0f}) {
    // The edge at x = 950 lies between the tower at 1000 and the trailer at 880. The trailer
    // already stands straight behind, so the step changes only its height.
    SetGround([drop](float x, float) { return x < 950.0f ? -drop : 0.0f; });
    LinkObject* tower = AddObject(ACTOR_VEHICLE, OstVector_cl(1000.0f, 1000.0f, 0.0f));
    LinkObject* trailer = AddObject(ACTOR_OBJECT, OstVector_cl(880.0f, 1000.0f, 0.0f));
    // Its reference point stands 10 above its collision box's bottom.
    trailer->m_positionOffset = 10.0f;
    route.hasCollisionBoxBottom = true;
    route.collisionBoxBottom = 0.0f;
    tower->SetTowedObject(trailer->GetID());
    tower->Update();
    // For a drop of 40 the height is -40 + 10 = -30; for 70 it is the tower's 0 + 10 = 10. The 50
    // here only separates the two cases: the test shows that the limit lies between 40 and 70, not
    // where exactly.
    const float expected = drop < 50.0f ? -drop + 10.0f : 10.0f;
    EXPECT_NEAR(trailer->GetObjectPosition().z, expected, 1e-2f) << drop;
    // The stored offset ends up equal to the new height, so the 10 set above is replaced by -30
    // when the ground is followed.
    EXPECT_NEAR(trailer->GetPositionOffset(), expected, 1e-2f) << drop;
    scene.RemoveActor(trailer);
    scene.RemoveActor(tower);
  }
}

TEST_F(LinksTest, AnObjectWithPhysicsOnLoadBecomesACollisionObjectWhileTowed) {
  LinkObject* tower = AddObject(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f));
  auto* wreck = new LinkObject(ACTOR_OBJECT, &prototype);
  scene.AddActor(wreck, false);
  prototype.physicsObject = std::make_unique<EPhysicsObject>();
  // The body starts out as a rigid body, and no Update() runs before the check, so the change of
  // kind is the work of SetTowedObject alone.
  wreck->m_physicsObject = physics.AddRigidBodies(1);
  wreck->m_physicsOnLoad = true;
  tower->SetTowedObject(wreck->GetID());
  EXPECT_EQ(physics.GetKind(wreck->m_physicsObject), EObjectPhysicsServices::kCollisionObject);
  // The fixture's objects share this prototype, so the physics description is taken away again
  // before TearDown clears the scene.
  prototype.physicsObject.reset();
}

// --- Leading ---

TEST_F(LinksTest, ALedPersonWalksBesideItsLeaderAtItsLinkOffset) {
  const OstVector_cl leaderAt(500.0f, 500.0f, 0.0f);
  EPerson* leader = AddPerson(personPrototype, leaderAt);
  // A turned leader makes the check tell a rotated offset from one simply added in world axes.
  leader->SetRotation(Yaw(90.0f));
  EPerson* led = AddPerson(personPrototype, OstVector_cl(0.0f, 0.0f, 0.0f));
  // It differs from the leader's placement, so that the takeover checked at the end is visible.
  led->SetPlacement(PLACEMENT_CUSTOM_PLACEMENT);

  EXPECT_TRUE(leader->SetLinkedPerson(led->GetID()));
  EXPECT_EQ(leader->GetLedPersonId(), led->GetID());
  // The leader's collision shape changed.
  EXPECT_FALSE(route.refreshed.empty());
  leader->Update();

  // (35, 0, 0) of a person, turned with the leader.
  const OstVector_cl expected =
      leaderAt + leader->GetObjectRotation() * OstVector_cl(35.0f, 0.0f, 0.0f);
  ExpectNear(led->GetObjectPosition(), expected, "led");
  EXPECT_NEAR((led->GetObjectPosition() - leaderAt).GetLength(), 35.0f, 1e-2f);
  ExpectNear(led->GetObjectRotation().GetColumn(0), leader->GetObjectRotation().GetColumn(0),
             "heading");
  // It takes the leader's placement.
  EXPECT_EQ(led->GetPlacement(), PLACEMENT_NONE);
}

// A false result does not undo the link: the led id is stored either way, and only the leader's
// move to a free place is left out. Callers must not read false as "not linked".
TEST_F(LinksTest, LeadingWithoutAFreePlaceKeepsTheIdAndTheLeaderWhereItIs) {
  EPerson* leader = AddPerson(personPrototype, OstVector_cl(500.0f, 500.0f, 0.0f));
  EPerson* led = AddPerson(personPrototype, OstVector_cl(0.0f, 0.0f, 0.0f));
  route.positionsFree = false;
  EXPECT_FALSE(leader->SetLinkedPerson(led->GetID()));
  EXPECT_EQ(leader->GetLedPersonId(), led->GetID());
  ExpectNear(leader->GetObjectPosition(), OstVector_cl(500.0f, 500.0f, 0.0f), "leader");
  // The leader looked within 100 of itself.
  ASSERT_FALSE(route.freePositionQueries.empty());
  EXPECT_FLOAT_EQ(route.freePositionQueries.back().searchRadiusUnits, 100.0f);

  // A free place found moves the leader there.
  route.positionsFree = true;
  const OstVector_cl free(520.0f, 480.0f, 0.0f);
  route.moveFreePositionTo = &free;
  // Linking the same person again repeats the search for a place instead of stopping because the
  // id is already set.
  EXPECT_TRUE(leader->SetLinkedPerson(led->GetID()));
  ExpectNear(leader->GetObjectPosition(), free, "moved leader");
  // The fake holds a pointer to the local above, so it is reset before that local goes out of
  // scope.
  route.moveFreePositionTo = nullptr;
}

// --- Carrying ---

TEST_F(LinksTest, APersonCarriesAPersonAheadOfItAndAChildNearerAndHigher) {
  struct Case {
    EPersonPrototype* carried;
    OstVector_cl offset;
  };
  const Case cases[] = {{&personPrototype, OstVector_cl(58.0f, 0.0f, 0.0f)},
                        {&childPrototype, OstVector_cl(43.0f, 0.0f, 35.0f)}};
  for (const Case& c : cases) {
    // The height of 12 differs from the default offset of 0, so the offset check below can tell
    // that it was taken over.
    const OstVector_cl at(300.0f, 300.0f, 12.0f);
    EPerson* carrier = AddPerson(personPrototype, at);
    EPerson* carried = AddPerson(*c.carried, OstVector_cl(0.0f, 0.0f, 0.0f));
    // A person handed to the general carrying call is kept in the separate carried person id,
    // where -1 means nobody.
    carrier->AddCarriedObject(carried);
    EXPECT_EQ(carrier->GetCarriedPersonId(), carried->GetID());
    carrier->Update();
    const OstVector_cl expected = at + carrier->GetObjectRotation() * c.offset;
    // Only x and y are compared with the rotated offset. Height is checked through the position
    // offset, which is 12 for the child as well, without the 35 of its link offset.
    EXPECT_NEAR(carried->GetObjectPosition().x, expected.x, 1e-2f);
    EXPECT_NEAR(carried->GetObjectPosition().y, expected.y, 1e-2f);
    // The carrier's height is the carried person's position offset.
    EXPECT_FLOAT_EQ(carried->GetPositionOffset(), 12.0f);

    // Letting go undoes the link on both sides: the carrier's id returns to -1, and the carried
    // person loses the borrowed height and gets the custom placement.
    carrier->RemoveCarriedObject(carried);
    EXPECT_EQ(carrier->GetCarriedPersonId(), -1);
    EXPECT_FLOAT_EQ(carried->GetPositionOffset(), 0.0f);
    EXPECT_EQ(carried->GetPlacement(), PLACEMENT_CUSTOM_PLACEMENT);
    scene.RemoveActor(carried);
    scene.RemoveActor(carrier);
  }
}

// The carrier's id list and the carried object's container pointer must agree. Adding is therefore
// idempotent, and removing may clear the container only if the object was in this carrier's own
// list.
TEST_F(LinksTest, ACarriedObjectIsListedOnceAndRemovingAStrangerChangesNothing) {
  LinkObject* truck = AddObject(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f));
  LinkObject* crate = AddObject(ACTOR_OBJECT, OstVector_cl(10.0f, 0.0f, 0.0f));
  LinkObject* other = AddObject(ACTOR_VEHICLE, OstVector_cl(20.0f, 0.0f, 0.0f));
  LinkObject* stranger = AddObject(ACTOR_OBJECT, OstVector_cl(30.0f, 0.0f, 0.0f));
  truck->AddCarriedObject(crate);
  truck->AddCarriedObject(crate);
  EXPECT_EQ(truck->GetCarriedObjects().GetCount(), 1);
  EXPECT_TRUE(truck->IsCarryingObject(crate->GetID()));
  EXPECT_EQ(crate->GetContainer(), truck);

  // Another carrier's object keeps its container when this one lets go of
  // something it never had.
  other->AddCarriedObject(stranger);
  truck->RemoveCarriedObject(stranger);
  EXPECT_EQ(stranger->GetContainer(), other);
  EXPECT_EQ(truck->GetCarriedObjects().GetCount(), 1);

  truck->RemoveCarriedObject(crate);
  EXPECT_EQ(truck->GetCarriedObjects().GetCount(), 0);
  EXPECT_EQ(crate->GetContainer(), nullptr);
}

TEST_F(LinksTest, LinksToObjectsTheSceneDoesNotHoldAreSkippedAndKept) {
  LinkObject* truck = AddObject(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f));
  // The scene holds only the truck, so none of these ids can be resolved. The getters for the
  // objects return null while the ids stay, which means an unresolved link is skipped at each step
  // and not erased.
  truck->m_carriedPersonId = 991;
  truck->m_towedObjectId = 992;
  truck->m_ledPersonId = 993;
  truck->m_carriedObjects.Add(994);
  EXPECT_FALSE(truck->Update());
  EXPECT_EQ(truck->GetCarriedPerson(), nullptr);
  EXPECT_EQ(truck->GetTowedObject(), nullptr);
  EXPECT_EQ(truck->GetLedPerson(), nullptr);
  EXPECT_EQ(truck->GetCarriedPersonId(), 991);
  EXPECT_EQ(truck->GetTowedObjectId(), 992);
  EXPECT_EQ(truck->GetLedPersonId(), 993);
  // Towing an object the scene does not hold keeps the id and no offset.
  truck->SetTowedObject(995);
  EXPECT_EQ(truck->GetTowedObjectId(), 995);
  truck->Update();
}

// --- The explosion ---

TEST_F(LinksTest, AnExplosionLeavesEveryLightOffAndABlastPushesTheSurroundings) {
  LinkObject* tanker = AddObject(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f));
  // Two lights are on and one is off, so an explosion that merely toggled them would fail.
  tanker->m_lightStates.Insert(1, true);
  tanker->m_lightStates.Insert(2, true);
  tanker->m_lightStates.Insert(3, false);

  auto* crate = new LinkObject(ACTOR_OBJECT, &prototype);
  scene.AddActor(crate, false);
  crate->SetPosition(OstVector_cl(50.0f, 0.0f, 0.0f));
  // The bounds reach from 40 to 60 on x, around the crate's position at 50, and are set before the
  // grid takes the crate.
  crate->AddPointToBounds(40.0f, -10.0f, -10.0f);
  crate->AddPointToBounds(60.0f, 10.0f, 10.0f);
  scene.GetGrid().AddActor(crate);
  // The body sits at the crate's own position, so the direction away from the tanker at the origin
  // is +x, the sign checked below.
  crate->m_physicsObject = physics.AddRigidBodies(1, {OstVector_cl(50.0f, 0.0f, 0.0f)});

  tanker->Explode(300.0f);
  for (auto* node = tanker->GetLightStates().GetFirst(); node != nullptr;
       node = tanker->GetLightStates().GetNext(node))
    EXPECT_FALSE(node->GetValue()) << node->GetKey();
  // The list of lights is emptied, whereas the light states keep their keys and only turn false.
  EXPECT_EQ(tanker->GetLights().GetSize(), 0);
  EXPECT_EQ(tanker->GetBurnStatus(), OBS_FULLBURNED);
  // The blast of strength 300 reaches 100 far: the crate 50 away is pushed
  // away from the tanker.
  ASSERT_EQ(physics.forces.size(), 1u);
  EXPECT_GT(physics.forces[0].force.x, 0.0f);

  // Without a blast: lights off, nothing pushed.
  physics.forces.clear();
  // The tanker is already fully burned here, yet a second explosion must still put out a light lit
  // since the first.
  tanker->m_lightStates.Insert(4, true);
  tanker->Explode();
  for (auto* node = tanker->GetLightStates().GetFirst(); node != nullptr;
       node = tanker->GetLightStates().GetNext(node))
    EXPECT_FALSE(node->GetValue()) << node->GetKey();
  EXPECT_TRUE(physics.forces.empty());
  // The crate lets go of the fake's body before TearDown clears the scene.
  crate->m_physicsObject = nullptr;
}

// --- The save state ---

class LinksSaveTest : public LinksTest {
 protected:
  // Adds to the running game what saving needs: a temporary directory, a device for "local:" names
  // and a prototype the manager knows.
  void SetUp() override {
    LinksTest::SetUp();
    std::string pattern = testing::TempDir() + "tarvex_links_XXXXXX";
    // mkdtemp replaces the six X characters in place, so the directory's name is copied to root
    // only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    BLResetFileSettings();
    BLGetFileSettings().execDir = (root + "/").c_str();
    local = std::make_unique<FSDeviceLocal>();
    saved = new EPrototype(0, "Misc", "truck", "mod:Prototypes/Objects/truck.txp");
    // The prototype is filed under its own file name, so that an object constructed without one
    // can find it again on loading.
    EPrototypeManager::GetInstance()->GetFolder(0, "Misc")[BLString(saved->file)] = saved;
  }
  // The scene's actors go first because a loaded one may use the manager's prototype. The device
  // goes before the file system, and the directory last, once nothing uses it; the error code
  // keeps a failed removal from throwing.
  void TearDown() override {
    LinksTest::TearDown();
    EPrototypeManager::DestroyInstance();
    local.reset();
    BLFileSystem::DestroyInstance();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::string Url() const { return "local:" + root + "/links.sav"; }
  // The version is set after opening and must be the same one Restore sets, since both sides have
  // to agree on the layout. The serializer is destroyed on return, before Restore opens the same
  // file.
  bool Save(EGenericObject& object) {
    ESerializer out;
    if (!out.OpenWrite(Url().c_str(), nullptr, 0)) return false;
    out.SetVersion(static_cast<int>(kSceneStreamVersion));
    return object.SerializeTo(out);
  }
  bool Restore(EGenericObject& object) {
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(Url().c_str(), &header, &headerSize)) return false;
    // OpenRead hands the header buffer to the caller. Save writes no header, and deleting a null
    // pointer does nothing, so this holds in either case.
    delete[] header;
    in.SetVersion(static_cast<int>(kSceneStreamVersion));
    return object.SerializeFrom(in);
  }

  std::string root;
  std::unique_ptr<FSDeviceLocal> local;
  EPrototype* saved = nullptr;
};

TEST_F(LinksSaveTest, ASaveListingACarriedObjectTwiceLoadsItOnce) {
  LinkObject truck(ACTOR_VEHICLE, saved);
  // The ids go straight into the list because AddCarriedObject would not list one twice. Loading
  // 41, 41, 42 has to give 41, 42: the repeat is dropped and the order kept.
  truck.m_carriedObjects.Add(41);
  truck.m_carriedObjects.Add(41);
  truck.m_carriedObjects.Add(42);
  // The collision object its prototype gives it, as in the scene.
  ASSERT_TRUE(truck.DisablePhysicsSimulation(false));
  ASSERT_TRUE(Save(truck));
  truck.m_carriedObjects.Clear();

  LinkObject copy(ACTOR_VEHICLE, nullptr);
  ASSERT_TRUE(Restore(copy));
  std::vector<int> ids;
  for (auto* node = copy.GetCarriedObjects().GetHead(); node != nullptr; node = node->GetNext())
    ids.push_back(node->GetValue());
  EXPECT_EQ(ids, (std::vector<int>{41, 42}));
}

TEST_F(LinksSaveTest, ALoadedObjectWhoseLinksAreMissingRunsItsStepsWithoutThem) {
  LinkObject truck(ACTOR_VEHICLE, saved);
  truck.m_carriedObjects.Add(61);
  truck.m_carriedPersonId = 62;
  truck.m_towedObjectId = 63;
  truck.m_ledPersonId = 64;
  ASSERT_TRUE(truck.DisablePhysicsSimulation(false));
  ASSERT_TRUE(Save(truck));
  truck.m_carriedObjects.Clear();

  // Made on the heap because the scene takes it below, unlike the copy in the test before.
  auto* copy = new LinkObject(ACTOR_VEHICLE, nullptr);
  ASSERT_TRUE(Restore(*copy));
  scene.AddActor(copy, false);
  // Several steps show that the unresolved links are not dropped after the first failed lookup.
  for (int step = 0; step < 3; ++step) EXPECT_FALSE(copy->Update());
  EXPECT_TRUE(copy->IsCarryingObject(61));
  EXPECT_EQ(copy->GetCarriedPersonId(), 62);
  EXPECT_EQ(copy->GetTowedObjectId(), 63);
  EXPECT_EQ(copy->GetLedPersonId(), 64);
  // Letting go of what is not there changes nothing else.
  copy->RemoveCarriedObject(61);
  EXPECT_FALSE(copy->IsCarryingObject(61));
  // Going with links to nothing is safe too.
  copy->OnDelete();
  scene.RemoveActor(copy);
}

}  // namespace
