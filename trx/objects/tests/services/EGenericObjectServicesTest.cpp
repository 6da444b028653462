/*
 * Checks the services objects offer to the rest of the game: flags and visibility, carrying,
 * waiting points, commands, the action queue, traces, fire objects and the marker. Most tests use
 * the services fixture, put objects into its scene and compare their state with what its route,
 * game, physics and fire members recorded. Small subclasses stand in where a test has to choose an
 * answer, such as the second queued action or the actor a trace hits. Command names, the queue
 * creator and the installed fire service are shared beyond one object, so the order in which they
 * are set matters. The marker tests run on the engine fixture instead, because they count real
 * entities.
 */
#include "ServicesFixture.h"

#include "objects/core/ObjectEnums.h"
#include "ostra71/game/OstGame.h"
#include "ostra71_test/EngineFixture.h"
#include "physics/PHPhysicsObject.h"
#include "world/mapactors/EMapActorServices.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPrototypeFireChildSlot.h"
#include "world/mapactors/MapActorCreators.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

using services_test::ServicesTest;
using services_test::TestObject;

// --- Flags ---

TEST_F(ServicesTest, HiddenFlagSetTwiceHidesOnceAndClearFlagsShowsAgain) {
  TestObject* object = Add(ACTOR_OBJECT);
  OstBaseEntity_cl* entity = object->GiveEntity();

  object->SetFlag(OF_HIDDEN);
  EXPECT_TRUE(entity->IsInvisibleInWorld());
  EXPECT_TRUE(entity->IsInvisibleInMirror());
  // Hiding also sets the trace accuracy to 0; showing the object again brings it to 7.
  EXPECT_EQ(entity->GetTraceAccuracy(), 0);

  // Setting the bit again is no change: what was shown meanwhile stays.
  entity->SetInvisibleInWorld(false);
  object->SetFlag(OF_HIDDEN);
  EXPECT_FALSE(entity->IsInvisibleInWorld());

  // Puts the entity back to what hiding had made it, so that ClearFlags has something to undo.
  entity->SetInvisibleInWorld(true);
  object->ClearFlags();
  EXPECT_EQ(object->GetObjectFlags(), 0u);
  EXPECT_FALSE(entity->IsInvisibleInWorld());
  EXPECT_EQ(entity->GetTraceAccuracy(), 7);
  // The prototype casts shadows: the object shows in mirrors again.
  EXPECT_FALSE(entity->IsInvisibleInMirror());
}

TEST_F(ServicesTest, ShownObjectStaysOutOfMirrorsWithoutCastShadow) {
  prototype.castShadow = false;
  TestObject* object = Add(ACTOR_OBJECT);
  OstBaseEntity_cl* entity = object->GiveEntity();
  // The first toggle hides and the second shows, so the entity goes through the showing path,
  // where the prototype's shadow setting decides about mirrors.
  object->ToggleFlag(OF_HIDDEN);
  object->ToggleFlag(OF_HIDDEN);
  EXPECT_FALSE(entity->IsInvisibleInWorld());
  EXPECT_TRUE(entity->IsInvisibleInMirror());
}

TEST_F(ServicesTest, FlagOperationsCombineBits) {
  TestObject* object = Add(ACTOR_OBJECT);
  object->SetFlags(0x5);
  // The bits are worked through in turn: 5 with 2 added is 7, 7 without 1 is 6, and toggling 3 in
  // 6 clears bit 2 and sets bit 1, which leaves 5.
  object->SetFlag(0x2);
  EXPECT_EQ(object->GetObjectFlags(), 0x7u);
  object->ClearFlag(0x1);
  EXPECT_EQ(object->GetObjectFlags(), 0x6u);
  object->ToggleFlag(0x3);
  EXPECT_EQ(object->GetObjectFlags(), 0x5u);
}

// --- Carrier ---

TEST_F(ServicesTest, PuttingDownAHiddenObjectShowsItWithoutRegisteringItItself) {
  TestObject* carrier = Add(ACTOR_PERSON);
  TestObject* object = Add(ACTOR_OBJECT);
  object->SetCarrier(carrier, true);
  ASSERT_TRUE(object->IsHidden());
  EXPECT_EQ(object->GetCarrierId(), carrier->GetID());
  // Forgets what was recorded while the object was added and hidden, so that only putting it down
  // is counted.
  route.added.clear();

  object->SetCarrier(nullptr, false);
  EXPECT_FALSE(object->IsHidden());
  EXPECT_EQ(object->GetCarrierId(), -1);
  // Only showing the object enters it as an obstacle: once, not a second
  // time for being put down.
  EXPECT_EQ(route.added, std::vector<EActor*>{object});
}

TEST_F(ServicesTest, PuttingDownAShownObjectRegistersItOnce) {
  TestObject* object = Add(ACTOR_OBJECT);
  // Adding the object may already have been recorded, so the list starts empty here.
  route.added.clear();
  object->SetCarrier(nullptr, false);
  EXPECT_EQ(route.added, std::vector<EActor*>{object});
}

TEST_F(ServicesTest, CarryingWithoutHidingDropsTheObstacleAndKeepsItShown) {
  TestObject* carrier = Add(ACTOR_PERSON);
  TestObject* object = Add(ACTOR_OBJECT);
  object->SetCarrier(carrier, false);
  EXPECT_FALSE(object->IsHidden());
  // The object stays visible but no longer blocks the way, since it now moves with its carrier. It
  // is removed once.
  EXPECT_EQ(route.removed, std::vector<EActor*>{object});
}

// --- Waiting point ---

TEST_F(ServicesTest, WaitingPointExistsOnlyInARunningGame) {
  TestObject* object = Add(ACTOR_OBJECT);
  game.gameRunning = false;
  // The refusal has to leave no trace: the call returns null and the scene holds no waiting point
  // afterwards.
  EXPECT_EQ(object->AddWaitingPoint(), nullptr);
  std::vector<EActor*> points;
  scene.GetActors(ACTOR_WAITINGPOINT, points);
  EXPECT_TRUE(points.empty());
}

TEST_F(ServicesTest, WaitingPointCatchmentIsTenRadiiAtMost2000) {
  struct Case {
    float radius2D;
    float radius;
    float catchment;
  };
  // Ten times 300 is 3000, which is cut to 2000; ten times 150 is 1500 and stays. The circle
  // radius is three times the 2D radius in both cases, 900 and 450.
  constexpr Case kCases[] = {{300.0f, 900.0f, 2000.0f}, {150.0f, 450.0f, 1500.0f}};
  RegisterMapActorCreators();
  game.gameRunning = true;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.radius2D);
    TestObject* object = Add(ACTOR_OBJECT, OstVector_cl(10.0f, 20.0f, 0.0f));
    object->SetBounds(OstVector_cl(10.0f, 20.0f, 0.0f), c.radius2D);
    EWaitingPoint* point = object->AddWaitingPoint();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetKind(), 4);
    EXPECT_EQ(point->GetOwner(), object);
    EXPECT_FLOAT_EQ(point->GetCircleRadius(), c.radius);
    EXPECT_FLOAT_EQ(point->GetCatchmentRadius(), c.catchment);
    EXPECT_FLOAT_EQ(point->GetPosition().x, 10.0f);
    // An object has one point at most, so asking again returns the one it has.
    EXPECT_EQ(object->AddWaitingPoint(), point);
    EXPECT_TRUE(object->RemoveWaitingPoint());
    EXPECT_EQ(object->GetOwnWaitingPoint(), nullptr);
  }
}

TEST_F(ServicesTest, RemovingTheWaitingPointTakesItOutOfTheSceneOnce) {
  RegisterMapActorCreators();
  game.gameRunning = true;
  TestObject* object = Add(ACTOR_OBJECT);
  // Without a point there is nothing to remove.
  EXPECT_FALSE(object->RemoveWaitingPoint());
  ASSERT_NE(object->AddWaitingPoint(), nullptr);
  std::vector<EActor*> points;
  scene.GetActors(ACTOR_WAITINGPOINT, points);
  ASSERT_EQ(points.size(), 1u);

  EXPECT_TRUE(object->RemoveWaitingPoint());
  // The vector still holds one entry from the call above. The empty result shows that GetActors
  // replaces the contents and does not append to them.
  scene.GetActors(ACTOR_WAITINGPOINT, points);
  EXPECT_TRUE(points.empty());
  EXPECT_FALSE(object->RemoveWaitingPoint());
}

// --- Attached objects ---

TEST_F(ServicesTest, AttachingAnIdTwiceKeepsOneEntry) {
  TestObject* house = Add(ACTOR_OPEN_HOUSE);
  house->AddAttachedObject(7);
  house->AddAttachedObject(9);
  house->AddAttachedObject(7);
  // The repeated 7 neither adds an entry nor moves the first one, so the order stays 7, 9 and a
  // single removal is enough to be rid of it.
  EXPECT_EQ(house->GetAttachedObjects(), (std::vector<int>{7, 9}));
  house->RemoveAttachedObject(7);
  EXPECT_EQ(house->GetAttachedObjects(), std::vector<int>{9});
}

TEST_F(ServicesTest, CarryingAnObjectTwiceListsItOnce) {
  TestObject* truck = Add(ACTOR_VEHICLE);
  TestObject* crate = Add(ACTOR_OBJECT);
  truck->AddCarriedObject(crate);
  truck->AddCarriedObject(crate);
  EXPECT_EQ(truck->GetCarriedObjects().GetCount(), 1);
  // The link is kept on both sides: the truck lists the crate and the crate knows its container.
  EXPECT_EQ(crate->GetContainer(), truck);
}

TEST_F(ServicesTest, APersonCarriesAPersonAsItsCarriedPerson) {
  TestObject* medic = Add(ACTOR_PERSON);
  TestObject* patient = Add(ACTOR_PERSON);
  medic->AddCarriedObject(patient);
  // A carried person is held by ID in a field of its own. The list of carried objects stays empty,
  // so code that walks the list will not meet the patient.
  EXPECT_EQ(medic->GetCarriedPersonId(), patient->GetID());
  EXPECT_EQ(medic->GetCarriedObjects().GetCount(), 0);
  EXPECT_EQ(patient->GetPlacement(), PLACEMENT_NONE);
}

// --- Commands and the queue ---

const char* TestCommandName(const ECommandScript* command) {
  // The tests store the address of a name where a command pointer is expected, and this turns it
  // back. Such a pointer may only be passed here, never used as a real command.
  return reinterpret_cast<const char*>(command);
}

TEST_F(ServicesTest, CommandsAreFoundByNameWithoutCase) {
  TestObject* object = Add(ACTOR_VEHICLE);
  EGenericObject::SetCommandNameSource(&TestCommandName);
  // Static, because the record keeps only the address.
  static const char kDive[] = "Dive";
  CommandRecord dive;
  dive.command = reinterpret_cast<ECommandScript*>(const_cast<char*>(kDive));
  // Assigned but disabled: HasCommand and CanDive ask only whether the command is there,
  // IsCommandEnabled also whether it is switched on.
  dive.enabled = false;
  object->m_commands.Add(dive);

  EXPECT_TRUE(object->HasCommand("dive"));
  EXPECT_TRUE(object->CanDive());
  EXPECT_FALSE(object->IsCommandEnabled("DIVE"));
  object->EnableCommand("Dive", true);
  EXPECT_TRUE(object->IsCommandEnabled("Dive"));
  // Not assigned: not enabled.
  EXPECT_FALSE(object->HasCommand("Extinguish"));
  EXPECT_FALSE(object->IsCommandEnabled("Extinguish"));
  // The source is static and so shared by all objects; left in place it would carry over into
  // later tests.
  EGenericObject::SetCommandNameSource(nullptr);
}

TEST_F(ServicesTest, CommandsSwapPlacesInTheirOrder) {
  TestObject* object = Add(ACTOR_VEHICLE);
  EGenericObject::SetCommandNameSource(&TestCommandName);
  static const char kNames[3][8] = {"Go", "Dive", "Park"};
  for (const char* name : kNames) {
    CommandRecord record;
    record.command = reinterpret_cast<ECommandScript*>(const_cast<char*>(name));
    // Compares addresses: name points at its row in kNames, so only Dive starts disabled. The odd
    // one out shows whether the enabled state moves along with its command.
    record.enabled = name != kNames[1];
    object->m_commands.Add(record);
  }
  // Writes the list as text, a plus for enabled and a minus for disabled, so one comparison covers
  // both order and state.
  const auto order = [&] {
    std::string text;
    for (auto* n = object->GetCommands().GetHead(); n != nullptr; n = n->GetNext())
      text += std::string(TestCommandName(n->GetValue().command)) +
              (n->GetValue().enabled ? "+ " : "- ");
    return text;
  };
  EXPECT_TRUE(object->SwapCommands(0, 1));
  EXPECT_EQ(order(), "Dive- Go+ Park+ ");
  // The two positions may come in either order.
  EXPECT_TRUE(object->SwapCommands(2, 1));
  EXPECT_EQ(order(), "Dive- Park+ Go+ ");
  // Three commands make 0 to 2 valid. 3 is just past the end and -1 just before the start; both
  // calls fail and leave the list as it was.
  EXPECT_FALSE(object->SwapCommands(2, 3));
  EXPECT_FALSE(object->SwapCommands(-1, 0));
  EXPECT_EQ(order(), "Dive- Park+ Go+ ");
  EGenericObject::SetCommandNameSource(nullptr);
}

TEST_F(ServicesTest, UnassignedCommandIsNotEnabledWithoutAnyCommands) {
  TestObject* object = Add(ACTOR_PERSON);
  EXPECT_FALSE(object->IsCommandEnabled("Move"));
}

TEST_F(ServicesTest, QueueQueriesReadTheFirstAction) {
  TestObject* object = Add(ACTOR_PERSON);
  auto& queue = QueueOf(object);
  EXPECT_TRUE(object->IsIdle());
  // With nothing queued there is nothing that could refuse to stop.
  EXPECT_TRUE(object->CanStopAction());
  queue.count = 1;
  queue.firstClassName = "EActionWait";
  queue.firstInterruptible = false;
  EXPECT_TRUE(object->HasAnyAction());
  EXPECT_TRUE(object->IsWaiting());
  // Class names are compared without case.
  EXPECT_TRUE(object->IsCurrentAction("eactionwait"));
  EXPECT_FALSE(object->CanStopAction());
  object->ClearActions();
  // Clearing both aborts and empties the queue; each has to happen exactly once.
  EXPECT_EQ(queue.abortCalls, 1);
  EXPECT_EQ(queue.clearCalls, 1);
}

// A queue whose second action the test names.
class SecondActionQueue : public objects_test::FakeActionQueue {
 public:
  // The count decides, so a test can set the second action beforehand and it stays out of sight
  // until two are queued.
  EAction* GetNextAction() const override { return count >= 2 ? next : nullptr; }
  const char* GetNextClassName() const override { return count >= 2 ? nextClassName : ""; }
  EAction* next = nullptr;
  const char* nextClassName = "";
};

TEST_F(ServicesTest, NextActionQueriesReadTheSecondAction) {
  // Has to come before Add, because the cast below is valid only if the object's queue was made by
  // this creator.
  EActionQueue::SetCreator([]() -> EActionQueue* { return new SecondActionQueue(); });
  TestObject* object = Add(ACTOR_PERSON);
  auto& queue = static_cast<SecondActionQueue&>(object->GetActionQueue());
  int marker = 0;
  // Any unique address will do: the pointer is only compared and never followed.
  queue.next = reinterpret_cast<EAction*>(&marker);
  queue.nextClassName = "EActionMove";
  queue.firstClassName = "EActionWait";

  // Only a first action: there is no next one.
  queue.count = 1;
  EXPECT_FALSE(object->IsNextAction("EActionMove"));
  EXPECT_EQ(object->GetNextAction(), nullptr);

  queue.count = 2;
  EXPECT_TRUE(object->IsNextAction("eactionMOVE"));
  // The first action's name must not match, although it is in the queue.
  EXPECT_FALSE(object->IsNextAction("EActionWait"));
  EXPECT_FALSE(object->IsNextAction(nullptr));
  EXPECT_EQ(object->GetNextAction(), queue.next);
}

TEST_F(ServicesTest, TheQueueWithoutActionsHasNoNextAction) {
  EActionQueue::SetCreator(nullptr);
  TestObject* object = Add(ACTOR_OBJECT);
  EXPECT_EQ(object->GetNextAction(), nullptr);
  EXPECT_FALSE(object->IsNextAction(""));
}

// --- Queries ---

class TraceHit : public EPhysicsTraceServices {
 public:
  // Puts itself in place of the trace service for as long as it lives, so the object under test
  // reaches it without being given a pointer.
  TraceHit() { Set(this); }
  ~TraceHit() override { Set(nullptr); }
  // Keeps both ends of the line and reads the watched body's collision mode during the call, the
  // only time the temporary mode can be seen. The mode is -1 if nothing is watched.
  EActor* TraceLineOwner(const OstVector_cl& start, const OstVector_cl& end) override {
    from = start;
    to = end;
    modeDuringTrace = watched != nullptr ? watched->GetCollisionMode() : -1;
    return hit;
  }
  EActor* hit = nullptr;
  PHPhysicsObject* watched = nullptr;
  int modeDuringTrace = -1;
  OstVector_cl from, to;
};

TEST_F(ServicesTest, OpenHouseBelowIsFoundByATraceThatSkipsTheOwnGeometry) {
  TestObject* object = Add(ACTOR_PERSON);
  TestObject* house = Add(ACTOR_OPEN_HOUSE);
  TestObject* crate = Add(ACTOR_OBJECT);
  PHPhysicsObject* own = physics.AddRigidBodies(1);
  // A mode other than the 16 used during the trace, so the check afterwards can tell that the old
  // value was restored.
  own->SetCollisionMode(3);
  object->m_physicsObject = own;
  TraceHit trace;
  trace.watched = own;
  trace.hit = house;
  EXPECT_EQ(object->FindOpenHouseBelow(OstVector_cl(10.0f, 20.0f, 30.0f)), house);
  EXPECT_EQ(trace.modeDuringTrace, 16);
  EXPECT_EQ(own->GetCollisionMode(), 3);
  // The line runs from 50 above the given point to 100 below it: 30 + 50 = 80 and 30 - 100 = -70.
  EXPECT_FLOAT_EQ(trace.from.z, 80.0f);
  EXPECT_FLOAT_EQ(trace.to.z, -70.0f);
  // A hit alone is not enough; an actor that is no open house gives null.
  trace.hit = crate;
  EXPECT_EQ(object->FindOpenHouseBelow(OstVector_cl()), nullptr);
}

TEST_F(ServicesTest, CollisionAndSpeedQueriesAskTheRouteFinder) {
  TestObject* object = Add(ACTOR_VEHICLE);
  route.collides = true;
  route.speedFactor = 0.25f;
  EXPECT_TRUE(object->CheckCollision(OstVector_cl(1.0f, 2.0f, 3.0f)));
  EXPECT_FLOAT_EQ(object->GetSpeedFactor(OstVector_cl()), 0.25f);
  // Only CheckCollision leaves an entry here. The speed query is answered without one.
  ASSERT_EQ(route.collisionQueries.size(), 1u);
  EXPECT_EQ(route.collisionQueries[0].actor, object);
  EXPECT_FLOAT_EQ(route.collisionQueries[0].position.y, 2.0f);
}

TEST_F(ServicesTest, UnknownPrototypeChangesNothing) {
  TestObject* object = Add(ACTOR_OBJECT);
  object->ChangePrototype("mod:Prototypes/Objects/nothing_here.txp");
  // A prototype that cannot be found leaves the old one in place, not a null pointer.
  EXPECT_EQ(object->GetPrototype(), &prototype);
}

// --- Fire objects ---

// Fires with names and the can-burn values they were given.
class NamedFires : public objects_test::FakeObjectFireServices {
 public:
  // A fire without a name gives an empty string and not null, so callers can compare the result
  // directly.
  const char* GetName(const EFireObject* fire) const override {
    auto it = names.find(fire);
    return it == names.end() ? "" : it->second;
  }
  void SetCanBurn(EFireObject* fire, bool canBurn) override { canBurnSet[fire] = canBurn; }
  std::map<const EFireObject*, const char*> names;
  std::map<const EFireObject*, bool> canBurnSet;
};

TEST_F(ServicesTest, FireObjectsAreSetBurningByNameWithoutCase) {
  NamedFires named;
  named.Install();
  TestObject* object = Add(ACTOR_OBJECT);
  object->m_fireObjects.SetSize(3);
  for (int i = 0; i < 3; ++i) object->m_fireObjects[i] = named.Add(1.0f);
  // Two fires share a name in different spelling and a third has another, so one call has to light
  // both and leave the engine alone.
  named.names[object->m_fireObjects[0]] = "Roof";
  named.names[object->m_fireObjects[1]] = "engine";
  named.names[object->m_fireObjects[2]] = "roof";
  EXPECT_FALSE(object->IsFireObjectBurning("ROOF"));
  object->SetFireObjectBurning("ROOF");
  EXPECT_TRUE(named.Of(object->m_fireObjects[0]).burning);
  EXPECT_FALSE(named.Of(object->m_fireObjects[1]).burning);
  EXPECT_TRUE(named.Of(object->m_fireObjects[2]).burning);
  EXPECT_TRUE(object->IsFireObjectBurning("roof"));
  EXPECT_TRUE(object->IsBurning());
  EXPECT_TRUE(object->IsBurningOutside());
  EXPECT_FALSE(object->IsBurningInside());
  // The fires come from the local service, which ends with this test while the object stays in the
  // scene. The object lets go of them first, then the fixture's service takes over again.
  object->m_fireObjects.Clear();
  fire.Install();
}

TEST_F(ServicesTest, FireObjectsAreMadeAgainWhenTheirNumberDiffers) {
  NamedFires named;
  named.Install();
  TestObject* object = Add(ACTOR_OBJECT);
  // The fire children come after the object's model was set, so that only
  // the rebuild below makes fire objects.
  prototype.fireChildren.push_back(std::make_unique<EPrototypeFireChildSlot>(new EFireChildInfo()));
  prototype.fireChildren.push_back(std::make_unique<EPrototypeFireChildSlot>(new EFireChildInfo()));
  // One fire object against two fire children: this difference is what makes RebuildFireObjects
  // act.
  object->m_fireObjects.SetSize(1);
  EFireObject* old = named.Add(1.0f);
  object->m_fireObjects[0] = old;
  // The fake numbers its fires from 1: the new ones get keys 2 and 3.
  object->m_fireObjectStates.Insert(2, FireObjectState{true, true});
  object->m_fireObjectStates.Insert(3, FireObjectState{false, true});

  object->RebuildFireObjects();
  EXPECT_TRUE(named.Of(old).released);
  ASSERT_EQ(object->m_fireObjects.GetSize(), 2);
  EXPECT_EQ(named.created, 2);
  // Burning again only where it may burn.
  EXPECT_TRUE(named.Of(object->m_fireObjects[0]).burning);
  EXPECT_FALSE(named.Of(object->m_fireObjects[1]).burning);
  EXPECT_FALSE(named.canBurnSet[object->m_fireObjects[1]]);

  // The same number again: nothing is made.
  object->RebuildFireObjects();
  EXPECT_EQ(named.created, 2);
  object->m_fireObjects.Clear();
  fire.Install();
}

// --- Marker ---

class MarkerTest : public ostra_test::EngineTest {};

// Counts used slots only, since GetEntity can return null for an index within the range.
int CountEntities() {
  int count = 0;
  for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i) count += Ostra::Game.GetEntity(i) ? 1 : 0;
  return count;
}

TEST_F(MarkerTest, ShowingTheMarkerTwiceMakesOneMarker) {
  // Declared before the object, so the queues are there when it is built and still there when it
  // is destroyed.
  objects_test::ScopedFakeActionQueues queues;
  EPrototype marker{0, "Dummy", "marker", "mod:Prototypes/Objects/Dummy/marker.txp"};
  TestObject object(ACTOR_OBJECT);
  // The engine may hold entities of its own, so the test compares with this count and not with
  // fixed numbers.
  const int before = CountEntities();
  object.ShowMarker(&marker);
  ASSERT_TRUE(object.HasMarker());
  object.ShowMarker(&marker);
  EXPECT_EQ(CountEntities(), before + 1);
  object.HideMarker();
  EXPECT_FALSE(object.HasMarker());
  // Hiding removes the entity from the engine; it does not merely make it invisible.
  EXPECT_EQ(CountEntities(), before);
}

TEST_F(MarkerTest, NoMarkerWithoutAPrototype) {
  objects_test::ScopedFakeActionQueues queues;
  TestObject object(ACTOR_OBJECT);
  object.ShowMarker(nullptr);
  EXPECT_FALSE(object.HasMarker());
}

}  // namespace
