// GameObject's pushes, commands, state, paths, physics and children on a
// small scene with real objects; the action lists are read by class name.
// Host code only: no script is compiled here.
#include "Scripting/handles/HandleLists.h"
#include "Scripting/handles/MapHandles.h"
#include "actions/base/EAction.h"
#include "actions/base/EActionList.h"
#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"
#include "environment/fire/EFireObject.h"
#include "handles/SceneFixture.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/core/EObjectVars.h"
#include "objects/persons/EPerson.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "physics/PHPhysicsObject.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/mapactors/EPath.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Classes = std::vector<std::string>;

// A hose with an id, held by whoever it is given to.
class HeldHose : public ESceneFireHose {
 public:
  int GetID() const override { return 5; }
  ESceneObject* GetPerson() const override { return nullptr; }
};

// Rigid bodies for every simulated object; what is frozen is kept.
class BodyPhysics : public EObjectPhysicsServices {
 public:
  // Answers only for the one body held here; any other physics object counts as having no physics.
  int GetKind(const PHObject* object) const override {
    return object == &body ? kRigidBodies : kNoPhysics;
  }
  // Hands out the address of a member, whichever prototype is asked for. The receiver must not
  // delete it, and it has to be unbound before this service goes out of scope.
  PHPhysicsObject* CreateSimulatedObject(const PHPhysicsObject*, bool frozen) override {
    createdFrozen = frozen;
    return &body;
  }
  void Freeze(PHObject* object, bool freeze) override {
    if (object == &body) frozen = freeze;
  }
  // There is nothing to free, since the body is a member.
  void RemoveObject(PHObject*) override {}
  PHPhysicsObject body;
  bool frozen = false;
  bool createdFrozen = false;
};

// Sets up two persons, a vehicle, a crate and a path. The tests push actions through a GameObject
// and then compare the class names in the action queue, or change the prototype and look at what
// the handle answers.
class GameObjectTest : public handles_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    EActionList::ResetListCleared();
    // The route finder's switch is global and the tests change it, so its value is kept here and
    // put back in TearDown.
    previousRfUse = tx_rf_use.m_boolValue;
    medic = Add(new EPerson(), "medic");
    patient = Add(new EPerson(), "patient");
    truck = Add(new EVehicle(2, 0), "truck");
    // The crate uses the fixture's own prototype, so a test can change that prototype and see the
    // effect through the crate's handle.
    crate = Add(new EGenericObject(ACTOR_OBJECT, &prototype), "crate");
    path = Add(new EPath(), "route");
  }
  void TearDown() override {
    tx_rf_use.m_boolValue = previousRfUse;
    // The hose is a member of the fixture, so the medic must let go of it before the scene is
    // taken down. This also means that a test may not remove the medic.
    medic->SetFireHose(nullptr);
    SceneTest::TearDown();
  }
  // Gives the queue as class names from front to back, which lets a test compare order and content
  // in one step. The queue must be an EActionList, as the cast does not check it.
  static Classes ClassesOf(EGenericObject* object) {
    Classes names;
    auto& list = static_cast<EActionList&>(object->GetActionQueue());
    for (int i = 0; i < list.GetCount(); ++i) names.emplace_back(list.GetAction(i)->GetClassName());
    return names;
  }
  static void Clear(EGenericObject* object) {
    static_cast<EActionList&>(object->GetActionQueue()).Clear();
  }
  bool previousRfUse = false;
  EPrototype prototype{0, "Objects", "crate", "crate.txp"};
  EPerson* medic = nullptr;
  EPerson* patient = nullptr;
  EVehicle* truck = nullptr;
  EGenericObject* crate = nullptr;
  EPath* path = nullptr;
  HeldHose hose;
};

TEST_F(GameObjectTest, TheMoveTakesTheHoseTheStraightOrThePlannedWay) {
  struct Case {
    const char* name;
    bool hose;
    bool direct;
    bool rfUse;
    bool toTarget;
    Classes expected;
  };
  // A hose decides alone, whatever the other switches say. Without one, a move that is not direct
  // is planned. A direct move to a point goes straight even with the route finder on, while the
  // same switches with a target lead to a planned path.
  const Case cases[] = {
      {"hose, not direct", true, false, true, false, {"EActionMoveWithHose"}},
      {"hose, direct", true, true, false, false, {"EActionMoveWithHose"}},
      {"hose, to a target", true, true, true, true, {"EActionMoveWithHose"}},
      {"not direct, route finder on", false, false, true, false, {"EActionFindPath"}},
      {"direct, route finder off", false, true, false, false, {"EActionMove"}},
      {"direct, route finder on: planned straight", false, true, true, false, {"EActionMove"}},
      {"target, direct, route finder on: planned", false, true, true, true, {"EActionFindPath"}},
      {"target, direct, route finder off", false, true, false, true, {"EActionMove"}},
  };
  GameObject unit(medic);
  Actor target(crate);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The moves are appended, so without this the queue would still hold the action of the
    // previous case.
    Clear(medic);
    // Passing null takes away the hose that an earlier case gave.
    medic->SetFireHose(c.hose ? &hose : nullptr);
    tx_rf_use.m_boolValue = c.rfUse;
    if (c.toTarget) {
      unit.PushActionMove(ACTION_APPEND, &target, TARGET_ANY, c.direct);
    } else {
      unit.PushActionMove(ACTION_APPEND, 100.0f, 50.0f, 0.0f, c.direct);
    }
    EXPECT_EQ(ClassesOf(medic), c.expected);
  }
}

TEST_F(GameObjectTest, ANewListWaitsForAnUninterruptibleActionAndAnAppendQueuesBehindIt) {
  GameObject unit(medic);
  tx_rf_use.m_boolValue = false;
  unit.PushActionWait(ACTION_APPEND, 5.0f);
  // The flag is set on the action already in the queue, and CanStopAction then follows it.
  static_cast<EActionList&>(medic->GetActionQueue()).GetAction(0)->SetInterruptible(false);
  EXPECT_FALSE(unit.CanStopAction());
  // The request for a new list does not displace the wait: the queue still holds just that action.
  unit.PushActionMove(ACTION_NEWLIST, 1.0f, 2.0f, 0.0f, true);
  EXPECT_EQ(ClassesOf(medic), (Classes{"EActionWait"}));
  unit.PushActionMove(ACTION_APPEND, 1.0f, 2.0f, 0.0f, true);
  // There is one move here and not two, so the move pushed with ACTION_NEWLIST had not entered the
  // queue.
  EXPECT_EQ(ClassesOf(medic), (Classes{"EActionWait", "EActionMove"}));
  EXPECT_TRUE(unit.IsWaiting());
  EXPECT_TRUE(unit.IsCurrentAction("eactionWAIT"));
  EXPECT_FALSE(unit.IsCurrentAction(nullptr));
  EXPECT_TRUE(unit.HasAnyAction());
  EXPECT_FALSE(unit.IsIdle());
}

TEST_F(GameObjectTest, TargetsMustBeThereAndOfTheirKind) {
  GameObject unit(medic);
  GameObject vehicleUnit(truck);
  Actor patientActor(patient), truckActor(truck), crateActor(crate);
  struct Case {
    const char* name;
    // A plain function pointer, which the lambdas in the table fit only because they capture
    // nothing. Unit and target therefore come in as arguments.
    void (*push)(GameObject&, Actor*);
    GameObject* unit;
    Actor* target;
    Classes expected;
  };
  // An empty expectation means that the push did nothing. A missing target is not treated alike
  // everywhere: evacuating without one is queued, healing without one is not.
  const Case cases[] = {
      {"heal a vehicle",
       [](GameObject& u, Actor* t) { u.PushActionHeal(ACTION_APPEND, t); },
       &unit,
       &truckActor,
       {}},
      {"heal a person",
       [](GameObject& u, Actor* t) { u.PushActionHeal(ACTION_APPEND, t); },
       &unit,
       &patientActor,
       {"EActionTreatPerson"}},
      {"enter a person",
       [](GameObject& u, Actor* t) { u.PushActionEnterCar(ACTION_APPEND, t); },
       &unit,
       &patientActor,
       {}},
      {"enter a vehicle",
       [](GameObject& u, Actor* t) { u.PushActionEnterCar(ACTION_APPEND, t); },
       &unit,
       &truckActor,
       {"EActionEnterCar"}},
      {"evacuate without a target",
       [](GameObject& u, Actor*) { u.PushActionEvacuate(ACTION_APPEND, nullptr); },
       &unit,
       nullptr,
       {"EActionEvacuate"}},
      {"install a bridge from a person",
       [](GameObject& u, Actor*) { u.PushActionInstall(ACTION_APPEND, 1); },
       &unit,
       nullptr,
       {}},
      {"install a bridge from another vehicle",
       [](GameObject& u, Actor*) { u.PushActionInstall(ACTION_APPEND, 1); },
       &vehicleUnit,
       nullptr,
       {}},
      {"heal nobody",
       [](GameObject& u, Actor* t) { u.PushActionHeal(ACTION_APPEND, t); },
       &unit,
       nullptr,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases use different units, so the queue of the unit in question is cleared and not just
    // the medic's.
    Clear(c.unit->GetObject());
    c.push(*c.unit, c.target);
    EXPECT_EQ(ClassesOf(c.unit->GetObject()), c.expected);
  }

  // A deleted target makes every target-taking push do nothing.
  Clear(medic);
  // The handle is made while the patient exists and outlives him. The pushes below thus get a
  // pointer that is not null but leads to an invalid handle, which a plain null check would let
  // through.
  Actor gone(patient);
  scene.RemoveActor(patient);
  patient = nullptr;
  unit.PushActionHeal(ACTION_APPEND, &gone);
  unit.PushActionAskPerson(ACTION_APPEND, &gone);
  unit.PushActionArrest(ACTION_APPEND, &gone);
  // The crate is still there, so this one is refused for its kind. The null target in the table
  // above was accepted.
  unit.PushActionEvacuate(ACTION_APPEND, &crateActor);
  unit.PushActionMove(ACTION_APPEND, &gone, TARGET_ANY);
  unit.PushActionTurnTo(ACTION_APPEND, &gone);
  unit.PushActionExecuteCommand(ACTION_APPEND, "Move", &gone);
  // One comparison covers the seven pushes above, since each of them would have left an action in
  // the queue.
  EXPECT_EQ(ClassesOf(medic), Classes{});
}

TEST_F(GameObjectTest, AnInvalidHandleAnswersItsDefaults) {
  GameObject none;
  // The defaults are not simply false. A script that loops until the animation is finished ends
  // when its object has gone, because the answer is true.
  EXPECT_TRUE(none.IsAnimationFinished());
  EXPECT_TRUE(none.IsBridgeInUse());
  EXPECT_TRUE(none.IsForwardOnPath());
  EXPECT_TRUE(none.CheckCollision(0, 0, 0));
  EXPECT_FALSE(none.AssignCommand("Move"));
  EXPECT_FALSE(none.HasAnyAction());
  // Neither HasAnyAction nor IsIdle is true for an invalid handle, so one cannot be used as the
  // opposite of the other.
  EXPECT_FALSE(none.IsIdle());
  EXPECT_EQ(none.GetBurningStatus(), OBS_NORMAL);
  EXPECT_EQ(none.GetParentHouseID(), -1);
  EXPECT_EQ(none.GetBridgeInstallPoint(), -1);
  // Here 0 stands for none, while the two ids above use -1.
  EXPECT_EQ(none.GetContainerObjectID(), 0);
  EXPECT_EQ(none.GetEquipment(), EQUIP_NONE);
  EXPECT_EQ(none.GetCarriedObjects().GetNumObjects(), 0);
  float x = 7.0f, y = 8.0f, z = 9.0f;
  EXPECT_FALSE(none.GetDestination(x, y, z));
  // The outputs keep what the caller put in, 7 + 8 + 9 = 24, so the return value has to be checked
  // before they are used.
  EXPECT_EQ(x + y + z, 24.0f);
  none.SetAnimation("wave");
  EXPECT_TRUE(Logged("set animation wave"));
}

TEST_F(GameObjectTest, StateFollowsTheObjectAndItsPrototype) {
  GameObject object(crate);
  EXPECT_FALSE(object.GetFireChild("nosuch").IsValid());
  EXPECT_FALSE(object.GetFireChild(nullptr).IsValid());

  // The burn status picks the terrain class looked at.
  prototype.terrainNames[0] = "Road";
  // Entry 0 counts for the intact crate and entry 2 once it is fully burned. Exchanging the two
  // names below turns the answer around without touching the crate.
  prototype.terrainNames[2] = "Barricade";
  EXPECT_FALSE(object.IsBarricade());
  crate->SetBurnStatus(OBS_FULLBURNED, true);
  EXPECT_TRUE(object.IsBarricade());
  prototype.terrainNames[0] = "Barricade";
  prototype.terrainNames[2] = "Road";
  EXPECT_FALSE(object.IsBarricade());

  // The test is on the beginning of the prototype's name, without regard to case. Further
  // characters do no harm, but Hydran is one letter short.
  for (const char* name : {"Hydrant", "hydrant_red", "HYDRANTX"}) {
    prototype.name = name;
    EXPECT_TRUE(object.IsHydrant()) << name;
  }
  prototype.name = "Hydran";
  EXPECT_FALSE(object.IsHydrant());

  // A vehicle has one active fire child while intact.
  EXPECT_EQ(GameObject(truck).GetNumActiveFireChilds(), 1);
  EXPECT_EQ(object.GetNumActiveFireChilds(), 0);
  EXPECT_EQ(GameObject(truck).GetEquipment(), EQUIP_NONE);
  // Setting equipment on a vehicle has no effect, and the answer stays EQUIP_NONE.
  GameObject(truck).SetEquipment(EQUIP_SHEARS);
  EXPECT_EQ(GameObject(truck).GetEquipment(), EQUIP_NONE);

  object.SetFlag(OF_USABLE | OF_LOCKED);
  EXPECT_TRUE(object.IsFlagSet(OF_LOCKED));
  object.ToggleFlag(OF_LOCKED);
  EXPECT_FALSE(object.IsFlagSet(OF_LOCKED));
  EXPECT_EQ(object.GetFlags(), static_cast<int>(OF_USABLE));

  object.SetHydrantInUse(true);
  EXPECT_TRUE(object.IsHydrantInUse());
  object.EnableWaitingPointCreation(true);
  EXPECT_TRUE(object.IsWaitingPointCreationEnabled());
}

TEST_F(GameObjectTest, PathsAreFoundByNameAndArrivalIsMeasuredInThePlane) {
  path->GetPolygon().AddPoint(0.0f, 0.0f, 0.0f);
  path->GetPolygon().AddPoint(1000.0f, 0.0f, 0.0f);
  path->SetPathType(PATH_FORWARD);
  GameObject object(crate);
  object.SetObjectPath("route", 10.0f);
  // Null asks whether there is a path at all, a name whether it is this one.
  EXPECT_TRUE(object.HasObjectPath(nullptr));
  EXPECT_TRUE(object.HasObjectPath("route"));
  EXPECT_FALSE(object.HasObjectPath("other"));

  // Forward on a forward path arrives at the far end.
  crate->SetPlacement(PLACEMENT_NONE);
  crate->SetPosition(OstVector_cl(1000.0f, 99.0f, 0.0f));
  // The object is 99 units beside the path's end and also far above it. It still arrives, so the
  // height does not count. The limit of 98 fails because 99 is more, and the default limit must be
  // at least 99.
  crate->SetPositionOffset(500.0f);
  EXPECT_TRUE(object.HasArrived("route"));
  EXPECT_FALSE(object.HasArrived("route", 98.0f));
  EXPECT_FALSE(object.HasArrived(nullptr));
  EXPECT_FALSE(object.HasArrived("nosuch"));

  // An unknown name does not keep the old path: it is logged and the object is left without one.
  object.SetObjectPath("nosuch");
  EXPECT_TRUE(Logged("setpath nosuch ("));
  EXPECT_FALSE(object.HasObjectPath(nullptr));
  object.SetObjectPath(nullptr);
  EXPECT_TRUE(Logged("setpath (none) ("));
}

TEST_F(GameObjectTest, OnlyTheFirstChildOfASharedNameIsSwitchedButAllTakeTheTraceAccuracy) {
  // The children's entities come from the engine.
  ASSERT_TRUE(Ostra::Init(nullptr));
  // The children below hold a pointer to this local prototype, so they must be removed from the
  // shared prototype before the test ends.
  EPrototype doorPrototype{0, "Objects", "door", "door.txp"};
  for (int id : {11, 12}) {
    auto child = std::make_unique<EPrototypeChild>();
    child->id = id;
    child->name = "door";
    child->prototype = &doorPrototype;
    prototype.children.push_back(std::move(child));
  }
  GameObject object(crate);
  object.SetChildEnabled("door", true);
  // Both children are called door, but switching by name reaches only the first. Child 12 has to
  // be addressed by its id.
  EXPECT_TRUE(object.IsChildEnabled(11));
  EXPECT_FALSE(object.IsChildEnabled(12));
  EXPECT_TRUE(object.IsChildEnabled("door"));
  EXPECT_TRUE(object.HasChild("door"));
  EXPECT_STREQ(object.GetChildName(12), "door");
  EXPECT_EQ(object.GetChildName(13), nullptr);

  // Switched on by id so that both children have an entity when the accuracy is set.
  crate->SetChildEnabled(12, true);
  object.SetChildTraceAccuracy_OBox("door");
  // Gives -1 for a missing child as well as for one without an entity, so an expected 2 or 7 also
  // proves that the entity exists.
  const auto accuracy = [this](int id) {
    const auto* node = crate->GetChildren().Find(id);
    return node != nullptr && node->GetValue().entity != nullptr
               ? node->GetValue().entity->GetTraceAccuracy()
               : -1;
  };
  EXPECT_EQ(accuracy(11), 2);
  EXPECT_EQ(accuracy(12), 2);
  object.SetChildEnabled("door", false);
  object.SetChildTraceAccuracy_Polygons("door");
  // Child 11, the first of the name, has just been switched off, and child 12 still takes the new
  // accuracy.
  EXPECT_EQ(accuracy(12), 7);
  // The order matters: the children's entities belong to the engine and go before DeInit, and they
  // are released while the prototype's child entries still exist.
  crate->ReleaseChildren();
  prototype.children.clear();
  Ostra::DeInit();
}

TEST_F(GameObjectTest, APhysicsBodyMadeFrozenStaysFrozen) {
  BodyPhysics physics;
  EObjectPhysicsServices::Set(&physics);
  prototype.physicsObject = std::make_unique<EPhysicsObject>();
  GameObject object(crate);
  EXPECT_TRUE(object.EnablePhysicsSimulation(false, true));
  // Only Freeze sets this flag; creation records its argument in createdFrozen. So the body is
  // frozen by a call of its own after it was made.
  EXPECT_TRUE(physics.frozen);
  EXPECT_TRUE(object.IsPhysicsSimulationEnabled());
  float x = 0, y = 0, z = 0;
  EXPECT_TRUE(object.GetPhysicsPosition(x, y, z));
  // A rigid-body object is no collision object.
  EXPECT_FALSE(object.SetCollisionResponseByForces());
  // The bound body is a member of the local service, so the crate lets go of it before the service
  // is withdrawn and destroyed.
  crate->UnbindPhysicsObject();
  EObjectPhysicsServices::Set(nullptr);
  prototype.physicsObject.reset();
}

TEST_F(GameObjectTest, AnUnknownCommandIsNotAssigned) {
  GameObject object(crate);
  EXPECT_FALSE(object.AssignCommand("nosuch"));
  EXPECT_TRUE(Logged("?Tried to assign unknown command 'nosuch' to object crate"));
  EXPECT_FALSE(object.HasCommand("nosuch"));
}

}  // namespace
