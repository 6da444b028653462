// The physics binding on a scripted physics world: collision object and
// simulated body, the rest and moving counters with the route finder's
// re-registration, a person's ragdoll drowning, the editor's settling and
// the hand-over of a body.
#include "objects/core/EGenericObject.h"

#include "baselib_test/RecordingConsole.h"
#include "objects/persons/EPerson.h"
#include "objects_test/FakeActionQueue.h"
#include "objects_test/FakeObjectFireServices.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "objects_test/FakeObjectRouteServices.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "ostra71/math/OstMath.h"
#include "world/actors/EditorMode.h"
#include "world/mapactors/EPath.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace {

using Physics = objects_test::FakeObjectPhysicsServices;

// Makes inherited members public so that tests can write them directly. Writing m_placement this
// way only changes the rule, whereas SetPlacement may place the object at once.
class BoundObject : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  using EGenericObject::m_children;
  using EGenericObject::m_commandable;
  using EGenericObject::m_physicsObject;
  using EGenericObject::m_placement;
};

// Counts by pointer how often the actor occurs in a call log. The tests use it for the route
// finder's added, updated and removed logs alike.
int AddsOf(const std::vector<EActor*>& calls, const EActor* actor) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), actor));
}

// A running game with a scripted physics world and recording route finder,
// sounds and game; crates whose prototype describes a body and persons
// whose prototype describes a ragdoll.
class PhysicsBindingTest : public testing::Test {
 protected:
  // The scene instance, services and console have to be in place before a test creates its first
  // object. The physics descriptions matter as much: EnablePhysicsSimulation returns false for a
  // prototype without one.
  void SetUp() override {
    EScene::SetInstance(&scene);
    game.Install();
    fire.Install();
    previousConsole = BLGetConsole();
    BLSetConsole(&console);
    crate.physicsObject = std::make_unique<EPhysicsObject>();
    man.physicsObject = std::make_unique<EPhysicsObject>();
    kid.physicsObject = std::make_unique<EPhysicsObject>();
    // The kid differs from the man in gender, and this value is what the ragdoll test relies on to
    // get the size factor 0.7 instead of 1.0.
    kid.gender = 2;
  }
  // The scene is emptied first, while it is still the current instance and the fakes and
  // prototypes exist. Members are destroyed in reverse order, so the prototypes would otherwise go
  // before a scene whose objects point to them. The console and tx_ineditor are global and would
  // leak into the next test if they were not put back.
  void TearDown() override {
    scene.Clear();
    EScene::SetInstance(nullptr);
    BLSetConsole(previousConsole);
    tx_ineditor.SetRawBool(false);
  }

  // The object joins the scene before it gets its position. Tests keep the raw pointer but do not
  // delete it. Without a prototype argument the shared crate is used, so changing a field of crate
  // in a test affects these objects too.
  BoundObject* AddCrate(const OstVector_cl& at, EPrototype* of = nullptr) {
    auto* object = new BoundObject(ACTOR_OBJECT, of != nullptr ? of : &crate);
    scene.AddActor(object, false);
    object->SetPosition(at);
    return object;
  }
  EPerson* AddPerson(EPersonPrototype& of, const OstVector_cl& at) {
    auto* person = new EPerson(&of);
    scene.AddActor(person, false);
    person->SetPosition(at);
    return person;
  }
  // Looks up the fake's entry for the physics object held right now. A reference taken before a
  // switch between collision object and simulated body does not describe the new one, so fetch it
  // again afterwards. If there is no entry, the test is marked as failed and a shared dummy is
  // returned, which lets the test run on instead of dereferencing null.
  Physics::Entry& Body(EGenericObject* object) {
    Physics::Entry* entry = physics.Find(object->GetPhysicsObject());
    EXPECT_NE(entry, nullptr);
    static Physics::Entry none;
    return entry != nullptr ? *entry : none;
  }

  // The fakes are declared before the scene and the prototypes, so they are built earlier and
  // destroyed later. Keep that order when adding a service that objects use while they are being
  // removed.
  objects_test::ScopedFakeActionQueues queues;
  objects_test::FakeObjectGameServices game;
  objects_test::FakeObjectFireServices fire;
  objects_test::FakeObjectRouteServices route;
  objects_test::FakeObjectSoundServices sounds;
  Physics physics;
  test_support::RecordingConsole console;
  BLConsole* previousConsole = nullptr;
  EScene scene;
  EPrototype crate{0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp"};
  EPersonPrototype man{"Persons", "man", "mod:Prototypes/Persons/man.txp"};
  EPersonPrototype kid{"Persons", "kid", "mod:Prototypes/Persons/kid.txp"};
};

// --- Switching between collision object and simulated body ---

TEST_F(PhysicsBindingTest, ASimulatedBodyReplacesTheCollisionObjectAndBackAgain) {
  BoundObject* box = AddCrate(OstVector_cl(100.0f, 100.0f, 0.0f));
  // Nothing is simulated yet, but the call still succeeds and leaves the object with a collision
  // object, which gives the test a known starting state.
  ASSERT_TRUE(box->DisablePhysicsSimulation(false));
  PHPhysicsObject* shape = box->GetPhysicsObject();
  ASSERT_EQ(physics.GetKind(shape), EObjectPhysicsServices::kCollisionObject);
  EXPECT_TRUE(physics.Find(shape)->inWorld);
  EXPECT_TRUE(physics.Find(shape)->meshCollision);
  EXPECT_TRUE(physics.Find(shape)->active);
  EXPECT_EQ(physics.Find(shape)->owner, box);

  ASSERT_TRUE(box->EnablePhysicsSimulation(false, false));
  // Comparing the whole list checks two things: the old shape has left the physics world, and
  // nothing else was removed with it.
  EXPECT_EQ(physics.removedObjects, std::vector<const PHObject*>{shape});
  ASSERT_TRUE(box->HasSimulatedPhysicsBody());
  Physics::Entry& body = Body(box);
  EXPECT_EQ(body.madeFrom, crate.physicsObject.get());
  EXPECT_TRUE(body.inWorld);
  EXPECT_EQ(body.owner, box);
  // Without keep speed the body waits until the caller enables it.
  EXPECT_FALSE(body.simulationEnabled);
  // A second call changes nothing.
  PHPhysicsObject* simulated = box->GetPhysicsObject();
  EXPECT_TRUE(box->EnablePhysicsSimulation(false, false));
  EXPECT_EQ(box->GetPhysicsObject(), simulated);

  ASSERT_TRUE(box->DisablePhysicsSimulation(false));
  EXPECT_EQ(physics.GetKind(box->GetPhysicsObject()), EObjectPhysicsServices::kCollisionObject);
}

TEST_F(PhysicsBindingTest, NoPhysicsDescriptionOrNoCollisionLeavesTheObjectAlone) {
  EPrototype plain{0, "Objects", "sign", "mod:Prototypes/Objects/sign.txp"};
  BoundObject* sign = AddCrate(OstVector_cl(0.0f, 0.0f, 0.0f), &plain);
  PHPhysicsObject* shape = sign->GetPhysicsObject();
  // This prototype has no physics description, so the call must give up before it touches the
  // existing shape. The comparison after it holds whether or not the sign had a shape.
  EXPECT_FALSE(sign->EnablePhysicsSimulation(true, true));
  EXPECT_EQ(sign->GetPhysicsObject(), shape);
  EXPECT_TRUE(physics.removedObjects.empty());

  // Without "Collision" the simulated body goes and nothing takes its place.
  crate.collision = false;
  BoundObject* box = AddCrate(OstVector_cl(0.0f, 0.0f, 0.0f));
  ASSERT_TRUE(box->EnablePhysicsSimulation(false, false));
  // With collision switched off in the prototype the body is still simulated, but it gets the mode
  // without response.
  EXPECT_EQ(box->GetPhysicsObject()->GetCollisionMode(), PHYSIC_COLLISION_NORESPONSE);
  // Having no collision object to build counts as success, so true goes together with a null
  // physics object here. The failure further down also leaves null but returns false, so callers
  // have to look at the result and not at the pointer.
  EXPECT_TRUE(box->DisablePhysicsSimulation(false));
  EXPECT_EQ(box->GetPhysicsObject(), nullptr);

  // No collision object could be made: false, and no physics object.
  crate.collision = true;
  // The box was created while collision was off. That the next switch tries to build a collision
  // object, and fails, shows that the prototype's flag is read at the switch and not kept from
  // creation.
  ASSERT_TRUE(box->EnablePhysicsSimulation(false, false));
  physics.failCollision = true;
  EXPECT_FALSE(box->DisablePhysicsSimulation(false));
  EXPECT_EQ(box->GetPhysicsObject(), nullptr);
}

TEST_F(PhysicsBindingTest, StartingTheSimulationTakesTheObjectOffItsPathAndOutOfTheSelection) {
  BoundObject* box = AddCrate(OstVector_cl(0.0f, 0.0f, 0.0f));
  // The path lives on the stack and is gone before TearDown clears the scene. Starting the
  // simulation detaches the box from it in time.
  EPath path;
  box->SetObjectPath(&path, true, 5.0f, false);
  ASSERT_EQ(box->GetObjectPath(), &path);
  box->Select();
  ASSERT_TRUE(box->IsSelected());
  ASSERT_TRUE(box->EnablePhysicsSimulation(true, true));
  EXPECT_EQ(box->GetObjectPath(), nullptr);
  EXPECT_FALSE(box->IsSelected());
  // With keep speed it is enabled at once.
  EXPECT_TRUE(Body(box).simulationEnabled);
}

TEST_F(PhysicsBindingTest, APersonsRagdollIsFittedWithCategoriesAndAChildsIsSmaller) {
  // Filters are expected on body indexes up to 12, so the fake ragdoll needs 13 bodies, 0 to 12.
  // The count has to be set before the simulation is enabled, because that is when the ragdoll is
  // made.
  physics.simulatedBodyCount = 13;
  EPerson* adult = AddPerson(man, OstVector_cl(10.0f, 20.0f, 0.0f));
  EPerson* child = AddPerson(kid, OstVector_cl(30.0f, 20.0f, 0.0f));
  ASSERT_TRUE(adult->EnablePhysicsSimulation(false, false));
  ASSERT_TRUE(child->EnablePhysicsSimulation(false, false));
  ASSERT_EQ(physics.ragdollFits.size(), 2u);
  EXPECT_FLOAT_EQ(physics.ragdollFits[0].sizeFactor, 1.0f);
  EXPECT_FLOAT_EQ(physics.ragdollFits[1].sizeFactor, 0.7f);

  Physics::Entry& ragdoll = Body(adult);
  EXPECT_EQ(adult->GetPhysicsObject()->GetCollisionMode(), PHYSIC_COLLISION_USECATEGORIES);
  // The key is the body index. Bodies 2 and 3 get the pair (1, 2), and 7, 8, 11 and 12 get the
  // reverse, (2, 1). The maps are compared as a whole, so a filter on another body would fail the
  // test as well.
  const std::map<int, std::pair<int, int>> filters = {{2, {1, 2}}, {3, {1, 2}},  {7, {2, 1}},
                                                      {8, {2, 1}}, {11, {2, 1}}, {12, {2, 1}}};
  EXPECT_EQ(ragdoll.bodyFilters, filters);
}

TEST_F(PhysicsBindingTest, ARagdollThatCameToRestStandsUpFacingItsWay) {
  physics.simulatedBodyCount = 13;
  EPerson* person = AddPerson(man, OstVector_cl(0.0f, 0.0f, 0.0f));
  ASSERT_TRUE(person->EnablePhysicsSimulation(false, false));
  // The ragdoll lies on its side, heading along (1, 1).
  OstMatrix3x3_cl lying;
  // The columns are the object's axes. The first one points along (0.5, 0.5) on the ground and
  // dips by 0.707, so the heading is neither a world axis nor level, and a plain reset to the
  // identity would not pass.
  lying.SetColumn(0, OstVector_cl(0.5f, 0.5f, -0.7071068f));
  lying.SetColumn(1, OstVector_cl(-0.7071068f, 0.7071068f, 0.0f));
  lying.SetColumn(2, OstVector_cl(0.5f, 0.5f, 0.7071068f));
  person->SetRotation(lying);
  // Standing up happens in this switch, which works from the rotation set just before, so the
  // order of the two calls matters.
  ASSERT_TRUE(person->DisablePhysicsSimulation(false));

  const OstMatrix3x3_cl upright = person->GetObjectRotation();
  // Flattening (0.5, 0.5, -0.707) to the ground gives (0.5, 0.5, 0) with length 0.707. Dividing by
  // that length gives the expected (0.707, 0.707, 0).
  const OstVector_cl x = upright.GetColumn(0);
  const OstVector_cl z = upright.GetColumn(2);
  EXPECT_NEAR(x.x, 0.7071068f, 1e-4f);
  EXPECT_NEAR(x.y, 0.7071068f, 1e-4f);
  EXPECT_NEAR(x.z, 0.0f, 1e-4f);
  EXPECT_NEAR(z.z, 1.0f, 1e-4f);
  // A person's collision object never pushes bodies away.
  EXPECT_EQ(physics.GetKind(person->GetPhysicsObject()), EObjectPhysicsServices::kCollisionObject);
  EXPECT_EQ(person->GetPhysicsObject()->GetCollisionMode(), PHYSIC_COLLISION_NORESPONSE);
}

TEST_F(PhysicsBindingTest, ActivationSwitchesTheObjectAndItsChildrenAndFindsAChildByEntity) {
  BoundObject* box = AddCrate(OstVector_cl(0.0f, 0.0f, 0.0f));
  Physics::Entry* shape = physics.Find(box->GetPhysicsObject());
  ASSERT_NE(shape, nullptr);
  // Stand-ins for child entities: only compared.
  auto* first = reinterpret_cast<OstBaseEntity_cl*>(0x1000);
  auto* second = reinterpret_cast<OstBaseEntity_cl*>(0x2000);
  ChildRecord wheel;
  wheel.childId = 7;
  wheel.entity = second;
  wheel.collisionObject = physics.AddCollisionObject();
  // The door is given no collision object, so switching the children on and off has to cope with a
  // child that has only an entity.
  ChildRecord door;
  door.childId = 3;
  door.entity = first;
  box->m_children.Insert(7, wheel);
  box->m_children.Insert(3, door);
  // The search compares entities, not map keys. The result 0 stands for no match, so 0 cannot
  // serve as the id of a real child.
  EXPECT_EQ(box->GetChildIdByPhysicsObject(second), 7);
  EXPECT_EQ(box->GetChildIdByPhysicsObject(first), 3);
  EXPECT_EQ(box->GetChildIdByPhysicsObject(reinterpret_cast<OstBaseEntity_cl*>(0x3000)), 0);

  box->DisablePhysics();
  EXPECT_FALSE(shape->active);
  EXPECT_FALSE(physics.Find(wheel.collisionObject)->active);
  box->EnablePhysics();
  EXPECT_TRUE(shape->active);
  EXPECT_TRUE(physics.Find(wheel.collisionObject)->active);

  // A simulated body is enabled in a running game, its counters reset.
  ASSERT_TRUE(box->EnablePhysicsSimulation(false, false));
  EXPECT_FALSE(Body(box).simulationEnabled);
  box->EnablePhysics();
  EXPECT_TRUE(Body(box).simulationEnabled);
  EXPECT_EQ(box->GetPhysicsRestSteps(), 0);
  // The records hold made-up entity addresses. They must be gone before the scene is cleared, or
  // removing the box could treat them as real entities.
  box->m_children.Clear();
}

// --- The counters ---

TEST_F(PhysicsBindingTest, ARestingBodyIsReRegisteredWithTheRouteFinderEveryTwentySteps) {
  BoundObject* box = AddCrate(OstVector_cl(0.0f, 0.0f, 0.0f));
  ASSERT_TRUE(box->EnablePhysicsSimulation(true, false));
  Body(box).resting = true;
  // The route finder forgets the object after each step, so that only the
  // step count decides.
  route.registered.clear();
  route.added.clear();
  // The counter is tested before it is raised, so the first resting step counts as 0 and is
  // already due. The 41 steps run from 0 to 40 and hit 0, 20 and 40; with 40 steps there would be
  // only two adds.
  for (int step = 0; step < 41; ++step) {
    box->UpdatePhysics();
    route.registered.clear();
  }
  EXPECT_EQ(AddsOf(route.added, box), 3);  // steps 0, 20 and 40
  EXPECT_EQ(box->GetPhysicsRestSteps(), 41);
  EXPECT_EQ(box->GetPhysicsMovingSteps(), 0);

  // While the route finder holds it, it is not added again.
  route.added.clear();
  route.registered.push_back(box);
  // The counter runs on from 41 to 80, so steps 60 and 80 are both due. Neither adds the box,
  // because the route finder still lists it.
  for (int step = 41; step < 81; ++step) box->UpdatePhysics();
  EXPECT_EQ(AddsOf(route.added, box), 0);
}

TEST_F(PhysicsBindingTest, ARestingBodyWhosePlaceIsTakenByAUnitIsNotRegistered) {
  BoundObject* box = AddCrate(OstVector_cl(0.0f, 0.0f, 0.0f));
  auto* truck = new BoundObject(ACTOR_VEHICLE, &crate);
  scene.AddActor(truck, false);
  auto* house = new BoundObject(ACTOR_HOUSE, &crate);
  scene.AddActor(house, false);
  // The answer is the same for every position asked about. The house comes first on purpose: a
  // check that stopped at the first actor would never get to the truck.
  route.findCollisions = [&](const OstVector_cl&) { return std::vector<EActor*>{house, truck}; };
  ASSERT_TRUE(box->EnablePhysicsSimulation(true, false));
  Body(box).resting = true;
  route.registered.clear();
  route.added.clear();

  // A house and a unit nobody commands are no hindrance.
  EXPECT_TRUE(box->IsTransformFree(OstVector_cl(0.0f, 0.0f, 0.0f), OstMatrix3x3_cl()));
  truck->m_commandable = true;
  EXPECT_FALSE(box->IsTransformFree(OstVector_cl(0.0f, 0.0f, 0.0f), OstMatrix3x3_cl()));
  box->UpdatePhysics();
  // This is resting step 0, at which a free box would be registered. The commandable truck on its
  // place is the only thing that prevents it.
  EXPECT_EQ(AddsOf(route.added, box), 0);
  EXPECT_FALSE(box->IsMovingObstacle());

  // A unit whose own body is simulated does not count.
  ASSERT_TRUE(truck->EnablePhysicsSimulation(true, false));
  EXPECT_TRUE(box->IsTransformFree(OstVector_cl(0.0f, 0.0f, 0.0f), OstMatrix3x3_cl()));
}

TEST_F(PhysicsBindingTest, MovingAndRestingStepsResetEachOther) {
  // The movedByPhysics report checked below is meant for free play, so the flag is set before the
  // first moving step.
  game.freeplay = true;
  BoundObject* box = AddCrate(OstVector_cl(0.0f, 0.0f, 0.0f));
  ASSERT_TRUE(box->EnablePhysicsSimulation(true, false));
  Physics::Entry& body = Body(box);
  body.resting = false;
  body.position = OstVector_cl(5.0f, 6.0f, 7.0f);
  // Three moving steps are run, although the obstacle change, the removal and the report belong to
  // the first. The counts of 1 below would be 3 if each step repeated them.
  for (int step = 0; step < 3; ++step) box->UpdatePhysics();
  EXPECT_EQ(box->GetPhysicsMovingSteps(), 3);
  EXPECT_EQ(box->GetPhysicsRestSteps(), 0);
  // The first moving step makes it a moving obstacle the route finder
  // forgets, once, and tells the free play.
  EXPECT_TRUE(box->IsMovingObstacle());
  EXPECT_EQ(AddsOf(route.removed, box), 1);
  EXPECT_EQ(game.Count("movedByPhysics", box), 1);
  // The object follows its body.
  EXPECT_NEAR(box->GetObjectPosition().x, 5.0f, 1e-4f);
  EXPECT_TRUE(box->HasPhysicsMoved());

  body.resting = true;
  for (int step = 0; step < 2; ++step) box->UpdatePhysics();
  EXPECT_EQ(box->GetPhysicsMovingSteps(), 0);
  EXPECT_EQ(box->GetPhysicsRestSteps(), 2);
  // After the first step at rest the transform is no longer read.
  body.position = OstVector_cl(50.0f, 6.0f, 7.0f);
  box->UpdatePhysics();
  EXPECT_NEAR(box->GetObjectPosition().x, 5.0f, 1e-4f);
  // The flag tells about the latest update only: it was true after the moving steps and is false
  // again now, although the box has moved since its creation.
  EXPECT_FALSE(box->HasPhysicsMoved());
}

TEST_F(PhysicsBindingTest, ThePhysicsEventEndsAtItsStep) {
  BoundObject* box = AddCrate(OstVector_cl(0.0f, 0.0f, 0.0f));
  ASSERT_TRUE(box->EnablePhysicsSimulation(true, false));
  physics.currentStep = 10;
  // The event is started at world step 10 with a length of 3, so it ends at step 13. The end is
  // measured by the physics world's step and not by calls: only two updates are made here.
  box->StartPhysicsEvent(3);
  box->UpdatePhysics();
  EXPECT_EQ(game.Count("physicsEvent", box), 0);
  physics.currentStep = 13;
  box->UpdatePhysics();
  EXPECT_EQ(game.Count("physicsEvent", box), 1);
}

// --- Drowning ---

TEST_F(PhysicsBindingTest, ADrowningRagdollTakesTheDrowningRoleAndSplashesAtAFreePlace) {
  physics.simulatedBodyCount = 13;
  EPerson* person = AddPerson(man, OstVector_cl(1000.0f, 1000.0f, 0.0f));
  ASSERT_TRUE(person->EnablePhysicsSimulation(true, false));
  Physics::Entry& ragdoll = Body(person);
  ragdoll.resting = false;
  ragdoll.inWater = true;
  ragdoll.position = OstVector_cl(1000.0f, 1000.0f, -20.0f);
  const OstVector_cl shore(1150.0f, 1080.0f, 0.0f);
  // The fake keeps a pointer to this local variable, so it has to outlive the update. The place is
  // 150 and 80 units away, about 170 in a straight line, and so inside the search radius of 200.
  route.moveFreePositionTo = &shore;

  // One update is enough, because the water test is already due at the first moving step.
  person->UpdatePhysics();

  EXPECT_EQ(person->GetRole(), ROLE_DROWNING);
  ASSERT_EQ(route.freePositionQueries.size(), 1u);
  EXPECT_FLOAT_EQ(route.freePositionQueries[0].searchRadiusUnits, 200.0f);
  EXPECT_FLOAT_EQ(route.freePositionQueries[0].marginUnits, 0.5f);
  EXPECT_EQ(route.freePositionQueries[0].flags, 8);
  EXPECT_NEAR(person->GetObjectPosition().x, shore.x, 1e-3f);
  EXPECT_NEAR(person->GetObjectPosition().y, shore.y, 1e-3f);
  EXPECT_EQ(person->GetPlacement(), PLACEMENT_CUSTOM_PLACEMENT);
  ASSERT_EQ(sounds.Paths(), std::vector<std::string>{"mod:/Audio/FX/vehicles/watersplash01.wav"});
  // The splash is heard at the free place and not at the ragdoll's old position, so the sound has
  // to be started with the new position.
  EXPECT_NEAR(sounds.samples.begin()->second.position.x, shore.x, 1e-3f);
  EXPECT_FALSE(sounds.samples.begin()->second.looping);
  // Out of the simulation: a collision object again.
  EXPECT_EQ(physics.GetKind(person->GetPhysicsObject()), EObjectPhysicsServices::kCollisionObject);
  EXPECT_EQ(console.Count("EGenericObject::UpdatePhysics: No free position for drowning ragdoll "
                          "found."),
            0);
}

TEST_F(PhysicsBindingTest, ADrowningRagdollWithoutAFreePlaceStaysWhereItIs) {
  physics.simulatedBodyCount = 13;
  EPerson* person = AddPerson(man, OstVector_cl(1000.0f, 1000.0f, 0.0f));
  ASSERT_TRUE(person->EnablePhysicsSimulation(true, false));
  Physics::Entry& ragdoll = Body(person);
  ragdoll.resting = false;
  ragdoll.inWater = true;
  route.positionsFree = false;

  person->UpdatePhysics();
  EXPECT_EQ(console.Count("EGenericObject::UpdatePhysics: No free position for drowning ragdoll "
                          "found."),
            1);
  // The failed search only cancels the move. The role still changes and the splash is still
  // played, once, at the old place.
  EXPECT_EQ(person->GetRole(), ROLE_DROWNING);
  EXPECT_NEAR(person->GetObjectPosition().x, 1000.0f, 1e-3f);
  EXPECT_NEAR(person->GetObjectPosition().y, 1000.0f, 1e-3f);
  EXPECT_EQ(sounds.Paths().size(), 1u);
}

TEST_F(PhysicsBindingTest, ABodyInWaterIsTestedEveryFifthMovingStep) {
  BoundObject* box = AddCrate(OstVector_cl(0.0f, 0.0f, 0.0f));
  ASSERT_TRUE(box->EnablePhysicsSimulation(true, false));
  Physics::Entry& body = Body(box);
  body.resting = false;
  body.inWater = true;
  for (int step = 0; step < 11; ++step) box->UpdatePhysics();
  // Floating, it stays an obstacle: taken at steps 0, 5 and 10 (the fake
  // route finder keeps it after the first, so it is updated after that).
  EXPECT_EQ(AddsOf(route.added, box), 1);
  EXPECT_GE(AddsOf(route.updated, box), 2);
  // A dry body is taken out of the route finder and becomes a moving obstacle at its first moving
  // step. A floating one must do neither, so that routes keep avoiding it.
  EXPECT_EQ(AddsOf(route.removed, box), 0);
  EXPECT_FALSE(box->IsMovingObstacle());
}

// --- The editor's settling ---

TEST_F(PhysicsBindingTest, TheEditorSettlingFreezesABuriedBodyWhereItIs) {
  // The settling is set up with both conditions: no running game and the editor flag on. TearDown
  // resets the flag.
  game.gameRunning = false;
  tx_ineditor.SetRawBool(true);
  BoundObject* box = AddCrate(OstVector_cl(200.0f, 300.0f, 40.0f));
  box->m_placement = PLACEMENT_PHYSICS;
  ASSERT_TRUE(box->EnablePhysicsSimulation(true, false));
  Physics::Entry& body = Body(box);
  body.resting = false;
  body.position = OstVector_cl(200.0f, 300.0f, 40.0f);
  body.contactDepth = 6.0f;  // buried, not deep enough for the floor
  const OstMatrix3x3_cl before = box->GetObjectRotation();

  box->UpdatePhysics();
  EXPECT_EQ(body.freezes, 1);
  EXPECT_TRUE(box->IsPhysicsAsleep());
  // Freezing must not change the rule: the object stays under physics placement, and the position
  // and rotation checks that follow show that no floor rule has moved it.
  EXPECT_EQ(box->GetPlacement(), PLACEMENT_PHYSICS);
  EXPECT_NEAR(box->GetObjectPosition().x, 200.0f, 1e-3f);
  EXPECT_NEAR(box->GetObjectPosition().y, 300.0f, 1e-3f);
  EXPECT_NEAR(box->GetObjectPosition().z, 40.0f, 1e-3f);
  for (int column = 0; column < 3; ++column) {
    const OstVector_cl a = box->GetObjectRotation().GetColumn(column);
    const OstVector_cl b = before.GetColumn(column);
    EXPECT_NEAR((a - b).GetLength(), 0.0f, 1e-5f) << column;
  }

  // At rest and asleep it is woken every 40 resting steps.
  body.resting = true;
  // Enabling and freezing have already raised these counters, so the test compares differences and
  // not absolute numbers.
  const int enables = body.enables;
  const int disables = body.disables;
  // The 41 steps reach the waking due at 40 but not the one at 80, hence exactly one enable and
  // one disable more.
  for (int step = 0; step < 41; ++step) box->UpdatePhysics();
  EXPECT_EQ(body.enables, enables + 1);
  EXPECT_EQ(body.disables, disables + 1);
}

// --- The hand-over ---

TEST_F(PhysicsBindingTest, AnObjectTakesOverAnothersBody) {
  BoundObject* taker = AddCrate(OstVector_cl(0.0f, 0.0f, 0.0f));
  BoundObject* giver = AddCrate(OstVector_cl(300.0f, 0.0f, 0.0f));
  giver->RemovePhysicsObject();
  // Only a simulated body can be handed over. The giver has no physics object at this point and
  // the taker has no simulated body, so the call fails in both directions.
  EXPECT_FALSE(taker->ReplacePhysicsObject(giver));
  EXPECT_FALSE(giver->ReplacePhysicsObject(taker));
  ASSERT_TRUE(taker->DisablePhysicsSimulation(false));
  ASSERT_TRUE(giver->EnablePhysicsSimulation(true, false));
  PHPhysicsObject* own = taker->GetPhysicsObject();
  PHPhysicsObject* body = giver->GetPhysicsObject();
  // The body is moved 10 units from where the giver was placed. Finding the taker at 310 and not
  // at 300 shows that it takes its position from the body and not from the giver.
  physics.Find(body)->position = OstVector_cl(310.0f, 5.0f, 0.0f);

  ASSERT_TRUE(taker->ReplacePhysicsObject(giver));
  EXPECT_EQ(taker->GetPhysicsObject(), body);
  // The owner entry has to change along with the pointer; otherwise the physics world would still
  // assign the body to the giver.
  EXPECT_EQ(physics.Find(body)->owner, taker);
  EXPECT_NE(std::find(physics.removedObjects.begin(), physics.removedObjects.end(), own),
            physics.removedObjects.end());
  EXPECT_NEAR(taker->GetObjectPosition().x, 310.0f, 1e-3f);
  // The giver has a collision object of its own.
  ASSERT_NE(giver->GetPhysicsObject(), nullptr);
  EXPECT_EQ(physics.GetKind(giver->GetPhysicsObject()), EObjectPhysicsServices::kCollisionObject);
}

}  // namespace
