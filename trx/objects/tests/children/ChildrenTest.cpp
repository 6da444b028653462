// The children of a game object: entries, entities and the collision
// objects of a house's children, as the burn status and the switches change
// them, and the fast pass over the children map.
#include "objects/core/EGenericObject.h"

#include "baselib_test/RecordingConsole.h"
#include "children/ChildrenVars.h"
#include "objects_test/FakeObjectFireServices.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71_test/ModelFixture.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace children_test {

using objects_test::FakeObjectFireServices;
using objects_test::FakeObjectGameServices;
using objects_test::FakeObjectPhysicsServices;

// Makes the children map and the physics object public, so that a test can read or change single
// records and give an object a body without going through the physics binding.
class TestObject : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  using EGenericObject::m_children;
  using EGenericObject::m_physicsObject;
};

// Each test builds its objects from the house prototype, whose children it adds first, and runs
// against fakes for the game, fire and physics services. The console and the scene are
// process-wide, so SetUp puts the test's own in place and TearDown takes them out again.
class ChildrenTest : public ostra_test::ModelTest {
 protected:
  void SetUp() override {
    ostra_test::ModelTest::SetUp();
    previousConsole = BLGetConsole();
    BLSetConsole(&console);
    EScene::SetInstance(&scene);
    game.Install();
    fire.Install();
    game.gameRunning = true;
    // Children made from this prototype have a model to load and ask for collision, which a test
    // sees only on owners that give their children collision objects.
    part.modelName = "mod:Models/box.o3o";
    part.collision = true;
  }
  void TearDown() override {
    // The flag is global; left on, it would send the next test through the fast pass.
    tx_fastchildupdate = false;
    // The objects go while the scene, the console and the model fixture are still in place, since
    // releasing their children may need them.
    objects.clear();
    scene.Clear();
    EScene::SetInstance(nullptr);
    BLSetConsole(previousConsole);
    ostra_test::ModelTest::TearDown();
  }

  // A child of the part prototype at the offset, existing in the burn
  // states of the mask.
  EPrototypeChild* AddChild(const OstVector_cl& offset, int burnStatus = 7) {
    EPrototypeChild* child = house.AddChild(&part);
    child->position = offset;
    child->burnStatus = burnStatus;
    return child;
  }
  // The fixture owns the object and hands out a plain pointer. It stays valid when more are made,
  // because the vector moves only the unique_ptrs. The position is away from the origin, so a
  // child placed without its owner's position shows up in the checks.
  TestObject* Make(ActorType type) {
    objects.push_back(std::make_unique<TestObject>(type, &house));
    objects.back()->SetPosition(OstVector_cl(1000.0f, 2000.0f, 0.0f));
    return objects.back().get();
  }
  // The result of Find is used unchecked, so the id must already have an entry. Reading the record
  // anew after each step also avoids holding a reference across a rebuild of the map.
  static const ChildRecord& Record(TestObject* object, int id) {
    return object->m_children.Find(id)->GetValue();
  }
  // Looks the address up in the fake's list of removals and never dereferences it, so it can be
  // asked about an object that is gone.
  bool Removed(const PHObject* object) const {
    return std::find(physics.removedObjects.begin(), physics.removedObjects.end(), object) !=
           physics.removedObjects.end();
  }

  test_support::RecordingConsole console;
  BLConsole* previousConsole = nullptr;
  FakeObjectGameServices game;
  FakeObjectFireServices fire;
  FakeObjectPhysicsServices physics;
  // The child prototypes before the prototype whose child records refer
  // to them.
  EPrototype part{0, "Objects", "part", "mod:Prototypes/Objects/part.txp"};
  // Has no model name until the test of the failing load gives it one.
  EPrototype missing{0, "Objects", "gone", "mod:Prototypes/Objects/gone.txp"};
  EPrototype house{2, "Houses", "house", "mod:Prototypes/Houses/house.txp"};
  EScene scene;
  std::vector<std::unique_ptr<TestObject>> objects;
};

TEST_F(ChildrenTest, EnabledChildGetsItsEntityAtTheTurnedOffset) {
  const EPrototypeChild* child = AddChild(OstVector_cl(10.0f, 0.0f, 5.0f));
  TestObject* object = Make(ACTOR_OBJECT);
  // A quarter turn: forward becomes the y axis.
  const OstMatrix3x3_cl quarter(0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  // The object is turned before the child is enabled, so the entity has to be made at the turned
  // offset.
  object->SetRotation(quarter);
  object->SetChildEnabled(child->id, true);

  const ChildRecord& record = Record(object, child->id);
  ASSERT_NE(record.entity, nullptr);
  EXPECT_TRUE(object->IsChildEnabled(*child));
  // The quarter turn takes the offset (10, 0, 5) to (0, 10, 5); added to the object's (1000, 2000,
  // 0) this gives (1000, 2010, 5).
  const OstVector_cl at = record.entity->GetPosition();
  EXPECT_FLOAT_EQ(at.x, 1000.0f);
  EXPECT_FLOAT_EQ(at.y, 2010.0f);
  EXPECT_FLOAT_EQ(at.z, 5.0f);
  EXPECT_EQ(record.entity->GetUserData(), static_cast<ESceneObject*>(object));
  EXPECT_EQ(record.entity->GetTraceAccuracy(), 7);
  EXPECT_EQ(record.burnStatusMask, 7);
  // A plain object's children have no collision objects.
  EXPECT_EQ(record.collisionObject, nullptr);
}

TEST_F(ChildrenTest, NormalOnlyChildLosesItsEntityWhileBurnedAndKeepsItsCollisionObject) {
  const EPrototypeChild* child = AddChild(OstVector_cl(0.0f, 0.0f, 0.0f), OBS_NORMAL);
  // From here on the local name hides the fixture's house prototype, which Make has already used
  // for the object.
  TestObject* house = Make(ACTOR_HOUSE);
  house->SetChildEnabled(child->id, true);
  ASSERT_NE(Record(house, child->id).entity, nullptr);
  PHObject* collision = Record(house, child->id).collisionObject;
  ASSERT_NE(collision, nullptr);
  EXPECT_EQ(physics.entityCollisions[collision].owner, house);

  // Setting the status and rebuilding the children are separate steps here; the checks below look
  // at the result of both.
  house->SetBurnStatus(OBS_HALFBURNED, false);
  house->RebuildChildren();
  EXPECT_EQ(Record(house, child->id).entity, nullptr);
  EXPECT_EQ(Record(house, child->id).collisionObject, collision);
  EXPECT_FALSE(Removed(collision));

  house->SetBurnStatus(OBS_NORMAL, false);
  house->RebuildChildren();
  EXPECT_NE(Record(house, child->id).entity, nullptr);
  EXPECT_EQ(Record(house, child->id).collisionObject, collision);
  EXPECT_FALSE(Removed(collision));
  // The same collision object came back, no second one was built.
  EXPECT_EQ(physics.entityCollisionsMade, 1);
}

TEST_F(ChildrenTest, SwitchingAChildOffRemovesItsCollisionObjectAndOnBuildsANewOne) {
  const EPrototypeChild* child = AddChild(OstVector_cl(0.0f, 0.0f, 0.0f));
  TestObject* house = Make(ACTOR_HOUSE);
  house->SetChildEnabled(child->id, true);
  PHObject* first = Record(house, child->id).collisionObject;
  ASSERT_NE(first, nullptr);

  house->SetChildEnabled(child->id, false);
  EXPECT_EQ(Record(house, child->id).entity, nullptr);
  EXPECT_EQ(Record(house, child->id).collisionObject, nullptr);
  EXPECT_TRUE(Removed(first));
  EXPECT_FALSE(house->IsChildEnabled(*child));

  house->SetChildEnabled(child->id, true);
  EXPECT_NE(Record(house, child->id).entity, nullptr);
  EXPECT_NE(Record(house, child->id).collisionObject, nullptr);
  // One for each switching on. The count is the proof of a new object, as a fresh one could get
  // the address of the one removed.
  EXPECT_EQ(physics.entityCollisionsMade, 2);
}

TEST_F(ChildrenTest, FastPassDropsADisabledChildAndStillPlacesTheOnesAfterIt) {
  std::vector<int> ids;
  // The offsets along x are 0, 10, 20, 30 and 40, so each child has a place of its own and a
  // mix-up would show.
  for (int i = 0; i < 5; ++i) ids.push_back(AddChild(OstVector_cl(10.0f * i, 0.0f, 0.0f))->id);
  TestObject* object = Make(ACTOR_OBJECT);
  for (int id : ids) object->SetChildEnabled(id, true);
  for (int id : ids) ASSERT_NE(Record(object, id).entity, nullptr);

  // The second is switched off in its entry alone, and the object moves.
  object->m_children.Find(ids[1])->GetValue().enabled = false;
  object->SetPosition(OstVector_cl(-500.0f, 300.0f, 40.0f));
  // Turned on only now, so that the entities were made with the flag off and the fast pass alone
  // has to deal with the changed entry and the new position.
  tx_fastchildupdate = true;
  object->UpdateChildren();

  EXPECT_EQ(Record(object, ids[1]).entity, nullptr);
  // Index 1 is left out as the dropped child. The later ones matter most, as a pass that removes
  // an entity while walking the map could skip them; index 3, for one, must stand at -500 + 30 =
  // -470.
  for (size_t i : {0u, 2u, 3u, 4u}) {
    SCOPED_TRACE(i);
    const OstBaseEntity_cl* entity = Record(object, ids[i]).entity;
    ASSERT_NE(entity, nullptr);
    EXPECT_FLOAT_EQ(entity->GetPosition().x, -500.0f + 10.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(entity->GetPosition().y, 300.0f);
    EXPECT_FLOAT_EQ(entity->GetPosition().z, 40.0f);
  }
}

TEST_F(ChildrenTest, ChildWhoseModelCannotLoadIsDisabledAndLogged) {
  missing.modelName = "mod:Models/nothing.o3o";
  EPrototypeChild* broken = house.AddChild(&missing);
  const EPrototypeChild* fine = AddChild(OstVector_cl(0.0f, 0.0f, 0.0f));
  TestObject* object = Make(ACTOR_OBJECT);
  // The good child comes first, so the last check also shows that the failed load after it did not
  // cost it its entity.
  object->SetChildEnabled(fine->id, true);
  object->SetChildEnabled(broken->id, true);

  // The entry stays in the map and is only switched off; Record could not read it otherwise.
  EXPECT_FALSE(Record(object, broken->id).enabled);
  EXPECT_EQ(Record(object, broken->id).entity, nullptr);
  EXPECT_EQ(console.Count("?Could not load child model mod:Models/nothing.o3o"), 1);
  EXPECT_NE(Record(object, fine->id).entity, nullptr);
}

TEST_F(ChildrenTest, ReleaseDropsEntitiesAndCollisionObjectsAndEmptiesTheMap) {
  const EPrototypeChild* child = AddChild(OstVector_cl(0.0f, 0.0f, 0.0f));
  TestObject* house = Make(ACTOR_HOUSE);
  house->SetChildEnabled(child->id, true);
  // Taken before the release, because the record that holds it is gone afterwards.
  PHObject* collision = Record(house, child->id).collisionObject;
  const int entities = Ostra::Game.GetNumEntities();
  int live = 0;
  // Slots of the entity list can be null, so the live ones are counted one by one instead of
  // trusting the list's length.
  for (int i = 0; i < entities; ++i) live += Ostra::Game.GetEntity(i) != nullptr ? 1 : 0;

  house->ReleaseChildren();
  EXPECT_EQ(house->GetChildren().GetCount(), 0);
  EXPECT_TRUE(Removed(collision));
  int after = 0;
  for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i) {
    after += Ostra::Game.GetEntity(i) != nullptr ? 1 : 0;
  }
  // Exactly one entity goes, that of the single child.
  EXPECT_EQ(after, live - 1);
}

TEST_F(ChildrenTest, ChildrenFollowTheEntityByTheMovement) {
  const EPrototypeChild* child = AddChild(OstVector_cl(0.0f, 20.0f, 0.0f));
  TestObject* object = Make(ACTOR_OBJECT);
  object->SetChildEnabled(child->id, true);
  // The child was made with the object at y 2000, so it stood at 2020. Reaching 20 shows that it
  // was placed anew from the object's pose, as the movement passed in is zero.
  object->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
  // Without an entity of its own the object's pose leads.
  object->UpdateChildTransforms(OstVector_cl(0.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(Record(object, child->id).entity->GetPosition().y, 20.0f);
}

TEST_F(ChildrenTest, EditorDropsEntriesThePrototypeNoLongerHas) {
  const EPrototypeChild* kept = AddChild(OstVector_cl(0.0f, 0.0f, 0.0f));
  TestObject* object = Make(ACTOR_OBJECT);
  object->SetChildEnabled(kept->id, true);
  object->SetChildEnabled(9999, true);  // an id the prototype does not know
  // The editor is the state with no game running. Changing over only after both ids are enabled
  // leaves the clean-up to the rebuild that follows.
  game.gameRunning = false;
  object->RebuildChildren();
  EXPECT_EQ(object->m_children.Find(9999), nullptr);
  EXPECT_NE(Record(object, kept->id).entity, nullptr);
}

TEST_F(ChildrenTest, InstantiateChildBecomesASceneObjectOfItsBuildingUntilTheMapMadeThem) {
  // Registering hands back the creator that was there before, which the last line puts back. The
  // creator is filed under 0, the number the part prototype was built with.
  const EObjectCreator previous = EScene::RegisterObjectCreator(
      0, [](EPrototype* prototype) { return new TestObject(ACTOR_OBJECT, prototype); });
  EPrototype building(5, "OpenHouses", "station", "mod:Prototypes/OpenHouses/station.txp");
  EPrototypeChild* chair = building.AddChild(&part);
  chair->instantiate = true;
  chair->name = "chair";
  chair->position = OstVector_cl(30.0f, 0.0f, 0.0f);
  auto* station = new TestObject(ACTOR_OPEN_HOUSE, &building);
  scene.AddActor(station, false);  // the scene owns it
  station->SetPosition(OstVector_cl(100.0f, 0.0f, 0.0f));
  // Counted with the station already in the scene, so the one more expected below is the chair.
  const int before = scene.GetGameObjects().GetCount();

  station->SetChildEnabled(chair->id, true);
  ASSERT_EQ(scene.GetGameObjects().GetCount(), before + 1);
  ASSERT_EQ(station->GetAttachedObjects().size(), 1u);
  // The station lists its attached objects by id, so the chair has to be found through the scene.
  auto* made = static_cast<EGenericObject*>(scene.GetGameObject(station->GetAttachedObjects()[0]));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->GetName().GetText(), "chair");
  EXPECT_EQ(made->GetParentHouseId(), station->GetID());
  EXPECT_EQ(made->GetPlacement(), PLACEMENT_PHYSICS);
  // The station's 100 plus the chair's offset of 30.
  EXPECT_FLOAT_EQ(made->GetObjectPosition().x, 130.0f);
  // It is a scene object of its own, not a child entity.
  EXPECT_EQ(Record(station, chair->id).entity, nullptr);

  // Once the map has made them, enabling makes no other.
  station->SetChildrenInstantiated(true);
  station->SetChildEnabled(chair->id, true);
  // Still one more than before: the second enabling added nothing.
  EXPECT_EQ(scene.GetGameObjects().GetCount(), before + 1);
  EScene::RegisterObjectCreator(0, previous);
}

TEST_F(ChildrenTest, InstantiatedChildWithABodyOfItsOwnIsUnfrozen) {
  // The scene's factory gives the crate a rigid body and the sign a
  // collision object, as the physics binding would.
  EPrototype crate(0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp");
  EPrototype sign(0, "Objects", "sign", "mod:Prototypes/Objects/sign.txp");
  crate.modelName = "mod:Models/box.o3o";
  sign.modelName = "mod:Models/box.o3o";
  std::vector<PHObject*> bodies;
  const EObjectCreator previous = EScene::RegisterObjectCreator(0, [&](EPrototype* prototype) {
    auto* made = new TestObject(ACTOR_OBJECT, prototype);
    made->m_physicsObject =
        prototype == &crate ? physics.AddRigidBodies(1) : physics.AddCollisionObject();
    // Kept in the order of creation: the crate is added to the yard first, so bodies[0] is its
    // rigid body and bodies[1] the sign's collision object.
    bodies.push_back(made->m_physicsObject);
    return made;
  });
  EPrototype yard(0, "Objects", "yard", "mod:Prototypes/Objects/yard.txp");
  for (EPrototype* kind : {&crate, &sign}) {
    EPrototypeChild* child = yard.AddChild(kind);
    child->instantiate = true;
  }
  auto* owner = new TestObject(ACTOR_OBJECT, &yard);
  scene.AddActor(owner, false);  // the scene owns it
  owner->CreateChildObjects(true);

  ASSERT_EQ(bodies.size(), 2u);
  // The crate's body got a single freeze call, with false; the sign's collision object got none.
  EXPECT_EQ(physics.freezes[bodies[0]], std::vector<bool>{false});
  EXPECT_EQ(physics.freezes.count(bodies[1]), 0u);
  // The scene's objects refer to the crate, sign and yard prototypes, which are locals of this
  // test, so they are cleared while those still exist.
  scene.Clear();
  EScene::RegisterObjectCreator(0, previous);
}

}  // namespace children_test
