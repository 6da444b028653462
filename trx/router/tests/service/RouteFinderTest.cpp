// The route finder's requests with fake searches on a test clock: the
// shares of the time budget, the order of the active list, replacing,
// polling and deleting requests, single steps, the debug drawing, the seams
// it answers and its console variables.
#include "router/service/ERouteFinder.h"

#include "actions/base/ActionVars.h"
#include "baselib/console/BLConsoleVar.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/persons/EPerson.h"
#include "router_test/EnvironmentFixture.h"
#include "router_test/FakeSearches.h"
#include "world/actors/EActorServices.h"
#include "world/prototypes/EPersonPrototype.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace router_service_test {
namespace {

using router_test::FakeSearch;
using router_test::RouteFinderTest;

class RouteFinder : public RouteFinderTest {
 protected:
  // A plain object (priority 3), a civilian (2) or an animal (1) in the
  // scene, which owns it.
  EGenericObject* AddMover(int priority) {
    // Any value other than 3 and 2 falls through to the animal prototype, so a priority outside 1
    // to 3 would quietly give a mover of priority 1.
    if (priority == ERouterSearch::kPriorityDefault) return Add(ACTOR_OBJECT);
    auto* person = new EPerson(priority == ERouterSearch::kPriorityCivilian ? &civilianPrototype
                                                                            : &animalPrototype);
    scene.AddActor(person, false);
    return person;
  }
  void SetUp() override {
    RouteFinderTest::SetUp();
    // The search takes its priority from the role, so the role has to be set before a test places
    // a request for such a person.
    civilianPrototype.role = ROLE_CIVILIAN;
  }

  EPersonPrototype civilianPrototype{"Civilians", "walker",
                                     "mod:Prototypes/Persons/Civilians/walker.xml"};
  EPointTarget target{OstVector_cl(500.0f, 0.0f, 0.0f)};
  EPrototype wallPrototype{0, "Objects", "wall", "mod:Prototypes/Objects/wall.txp"};
};

// A request's share is the time left, times its own priority, divided by the sum of the priorities
// not yet served. With a budget of 7 units and priorities 3, 3 and 1, the first gets 7 * 3/7 = 3,
// the second (7 - 3) * 3/4 = 3 and the last the remaining 1.
TEST_F(RouteFinder, SharesOfTheBudgetFollowThePrioritiesNotYetServed) {
  EGenericObject* first = AddMover(3);
  EGenericObject* second = AddMover(3);
  EGenericObject* third = AddMover(1);
  for (EGenericObject* mover : {first, second, third})
    finder->FindPath(mover, StartAt(0, 0), &target, 0);

  finder->Update();

  const std::vector<router_test::ComputeCall>& calls = FakeSearch::Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].actorId, first->GetID());
  EXPECT_EQ(calls[1].actorId, second->GetID());
  EXPECT_EQ(calls[2].actorId, third->GetID());
  const double budget = ERouteFinder::kUpdateBudgetSeconds;
  // The divisor 7 is 3 + 3 + 1. For the second share the first request's priority has left the
  // sum, which makes it 4.
  const double firstShare = budget * 3.0 / 7.0;
  const double secondShare = (budget - firstShare) * 3.0 / 4.0;
  // The clock counts whole nanoseconds.
  EXPECT_NEAR(calls[0].share, firstShare, 1e-12);
  // The first share is worked out before any time has passed and can be compared tightly. The
  // later ones depend on clock readings and may be off by the rounding.
  EXPECT_NEAR(calls[1].share, secondShare, 1e-9);
  EXPECT_NEAR(calls[2].share, budget - firstShare - secondShare, 1e-9);
}

TEST_F(RouteFinder, AnOverrunShortensTheSharesBehindItAndNothingIsCarriedOver) {
  EGenericObject* first = AddMover(3);
  EGenericObject* second = AddMover(3);
  EGenericObject* third = AddMover(1);
  for (EGenericObject* mover : {first, second, third})
    finder->FindPath(mover, StartAt(0, 0), &target, 0);
  // Each fake search now uses twice what it is granted. With a budget of 7 units the first gets 3
  // and takes 6, the second gets 1 * 3/4 = 0.75 and takes 1.5. That is half a unit more than was
  // left, so nothing remains for the third.
  FakeSearch::Script().shareUsed = 2.0;

  finder->Update();
  // The first two used up the budget: the third waits for the next tick,
  // which begins at the head again with the whole budget.
  ASSERT_EQ(FakeSearch::Calls().size(), 2u);
  const double firstShare = ERouteFinder::kUpdateBudgetSeconds * 3.0 / 7.0;
  EXPECT_NEAR(FakeSearch::Calls()[1].share,
              (ERouteFinder::kUpdateBudgetSeconds - 2.0 * firstShare) * 3.0 / 4.0, 1e-9);
  // Drops the calls of the first tick, so that entry 0 below is the first search of the second
  // tick.
  FakeSearch::Calls().clear();
  finder->Update();
  ASSERT_FALSE(FakeSearch::Calls().empty());
  EXPECT_EQ(FakeSearch::Calls()[0].actorId, first->GetID());
  EXPECT_NEAR(FakeSearch::Calls()[0].share, firstShare, 1e-12);
}

// A new request goes behind all those of its own or a higher priority and before the first lower
// one. In the first case the list 3, 3, 2 becomes 3, 3, 3, 2 with the new one at index 2.
TEST_F(RouteFinder, EnqueueKeepsPriorityOrderAndFirstComeAmongEquals) {
  struct EnqueueCase {
    const char* name;
    std::vector<int> queued;
    int added;
    // Counted from 0 at the head of the list.
    size_t expectedPlace;
  };
  const EnqueueCase kCases[] = {
      {"behind two 3s, before a 2", {3, 3, 2}, 3, 2},
      {"a 3 before 1s and 2s", {2, 1, 1}, 3, 0},
      {"into an empty list", {}, 2, 0},
      {"behind an equal at the tail", {3, 1}, 1, 2},
      {"between a 3 and a 1", {3, 1, 1}, 2, 1},
  };
  for (const EnqueueCase& c : kCases) {
    SCOPED_TRACE(c.name);
    finder->Clear();
    // These go through the same sorted insertion, so a case that lists its movers out of order
    // would still start from a sorted list.
    for (int priority : c.queued) finder->FindPath(AddMover(priority), StartAt(0, 0), &target, 0);
    EGenericObject* added = AddMover(c.added);
    finder->FindPath(added, StartAt(0, 0), &target, 0);
    const std::vector<int> ids = ActiveIds();
    ASSERT_EQ(ids.size(), c.queued.size() + 1);
    EXPECT_EQ(ids[c.expectedPlace], added->GetID());
    // Starting at the highest priority, the walk fails as soon as a node has a higher priority
    // than the one before it.
    int previous = ERouterSearch::kPriorityDefault;
    for (auto* node = finder->GetActive().GetHead(); node != nullptr; node = node->GetNext()) {
      EXPECT_LE(node->GetValue()->GetPriority(), previous);
      previous = node->GetValue()->GetPriority();
    }
  }
}

TEST_F(RouteFinder, ASecondRequestReplacesTheFirst) {
  EGenericObject* mover = AddMover(3);
  finder->FindPath(mover, StartAt(0, 0), &target, 1);
  // Lies in another direction than the fixture's target, so the end of the path tells which of the
  // two requests produced it.
  const EPointTarget other(OstVector_cl(0.0f, 800.0f, 0.0f));
  finder->FindHeliPath(mover, StartAt(0, 0), &other, 2, 1.5f);

  EXPECT_EQ(finder->GetNumRequests(), 1);
  // The replaced search must leave the active list together with its request; a node left behind
  // would still point to it.
  EXPECT_EQ(finder->GetActive().GetCount(), 1);
  FakeSearch* search = SearchOf(mover);
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->GetKind(), ERouterSearch::kHeli);
  EXPECT_EQ(search->GetFlags(), 2u);
  EXPECT_FLOAT_EQ(search->finalHeading, 1.5f);
  EXPECT_FLOAT_EQ(search->GetTarget()->GetPoint(0).y, 800.0f);

  FakeSearch::Script().computesToFinish = 1;
  finder->Update();
  // One call for one tick: the first search is no longer computed.
  EXPECT_EQ(FakeSearch::Calls().size(), 1u);
  ERouterPath path;
  ASSERT_EQ(finder->GetPathState(mover, path), ROUTE_SUCCESS);
  EXPECT_FLOAT_EQ(path.GetWaypoint(path.GetCount() - 1).position.y, 800.0f);
}

TEST_F(RouteFinder, APathIsHandedOverOnceThenTheAnswerIsFailed) {
  EGenericObject* mover = AddMover(3);
  ERouterPath path;
  // Asking without any request gives the same answer as a failed search, so a caller cannot tell
  // the two apart by the state.
  EXPECT_EQ(finder->GetPathState(mover, path), ROUTE_FAILED);
  // The first Update leaves the search computing and the second finishes it, so both answers of
  // the poll can be seen.
  FakeSearch::Script().computesToFinish = 2;
  // The limited success differs from the plain one, which shows that the search's own state is
  // passed on and not just some success.
  FakeSearch::Script().finishState = ROUTE_SUCCESS_LIMITED;
  finder->FindPath(mover, StartAt(0, 0), &target, 0);

  finder->Update();
  EXPECT_EQ(finder->GetPathState(mover, path), ROUTE_COMPUTING);
  EXPECT_TRUE(path.IsEmpty());
  finder->Update();
  // Finished: out of the active list, still held until it is polled.
  EXPECT_TRUE(finder->GetActive().IsEmpty());
  EXPECT_EQ(finder->GetNumRequests(), 1);
  EXPECT_EQ(finder->GetPathState(mover, path), ROUTE_SUCCESS_LIMITED);
  ASSERT_EQ(path.GetCount(), 2);
  EXPECT_FLOAT_EQ(path.GetWaypoint(1).position.x, 500.0f);
  // The poll that hands the path over also deletes the request, so a caller has to keep the path
  // it was given.
  EXPECT_EQ(finder->GetNumRequests(), 0);

  // A fresh path, because the first one still holds its two waypoints and could not show that
  // nothing was handed over.
  ERouterPath again;
  EXPECT_EQ(finder->GetPathState(mover, again), ROUTE_FAILED);
  EXPECT_TRUE(again.IsEmpty());
}

TEST_F(RouteFinder, AFailedSearchHandsNoPathOver) {
  EGenericObject* mover = AddMover(3);
  FakeSearch::Script().computesToFinish = 1;
  FakeSearch::Script().finishState = ROUTE_FAILED;
  finder->FindPath(mover, StartAt(0, 0), &target, 0);
  finder->Update();
  ERouterPath path;
  // Filled beforehand: a failed poll must leave the caller's path as it was, neither replacing nor
  // emptying it.
  path.AddWaypoint(OstVector_cl(1.0f, 2.0f, 3.0f), 0.0f, 0);
  EXPECT_EQ(finder->GetPathState(mover, path), ROUTE_FAILED);
  EXPECT_EQ(path.GetCount(), 1);
  // A failure is also reported once only; the poll has ended the request.
  EXPECT_EQ(finder->GetNumRequests(), 0);
}

TEST_F(RouteFinder, AStreetSearchThatFailsInItsConstructorAnswersFailedAtTheFirstPoll) {
  EGenericObject* vehicle = AddMover(3);
  // The fake street search is already failed when its constructor returns, so FindStreetPath
  // queues a search that has nothing left to compute.
  FakeSearch::Script().constructorState[ERouterSearch::kStreet] = ROUTE_FAILED;
  finder->FindStreetPath(vehicle, StartAt(0, 0), &target, 0);
  ERouterPath path;
  EXPECT_EQ(finder->GetPathState(vehicle, path), ROUTE_FAILED);
  EXPECT_EQ(finder->GetNumRequests(), 0);
  // No Update has run here, so the poll itself must have taken the search out of the active list
  // as well.
  EXPECT_TRUE(finder->GetActive().IsEmpty());
}

TEST_F(RouteFinder, ASearchFinishedInItsConstructorLeavesTheQueueWithoutComputing) {
  EGenericObject* vehicle = AddMover(3);
  FakeSearch::Script().constructorState[ERouterSearch::kStreet] = ROUTE_FAILED;
  finder->FindStreetPath(vehicle, StartAt(0, 0), &target, 0);
  // FindStreetPath queues the search whatever its state is; taking out the finished ones is left
  // to Update.
  EXPECT_EQ(finder->GetActive().GetCount(), 1);
  finder->Update();
  EXPECT_TRUE(FakeSearch::Calls().empty());
  EXPECT_TRUE(finder->GetActive().IsEmpty());
  // Leaving the queue does not end the request. It waits for the poll that fetches its answer.
  EXPECT_EQ(finder->GetNumRequests(), 1);
}

TEST_F(RouteFinder, RemovingTheActorFromTheSceneEndsItsComputingRequest) {
  EGenericObject* gone = AddMover(3);
  EGenericObject* stays = AddMover(3);
  finder->FindPath(gone, StartAt(0, 0), &target, 0);
  finder->FindPath(stays, StartAt(0, 0), &target, 0);
  // One tick first, so both requests have been computed once when the actor goes.
  finder->Update();
  const int staysId = stays->GetID();

  // The scene tells the route finder and deletes the actor.
  scene.RemoveActor(gone);
  EXPECT_EQ(finder->GetNumRequests(), 1);
  EXPECT_EQ(finder->GetActive().GetCount(), 1);
  // The earlier tick noted calls for both actors; only the calls after the removal count here.
  FakeSearch::Calls().clear();
  finder->Update();
  ASSERT_EQ(FakeSearch::Calls().size(), 1u);
  EXPECT_EQ(FakeSearch::Calls()[0].actorId, staysId);
}

// Both calls return true only if they ended a request. They differ in the obstacle world:
// RemoveObject also takes the actor out of it, while CancelPath leaves the obstacle in place.
TEST_F(RouteFinder, RemoveAndCancelAnswerWhetherThereWasARequest) {
  EGenericObject* mover = AddMover(3);
  EXPECT_FALSE(finder->CancelPath(mover));
  EXPECT_FALSE(finder->RemoveObject(mover));
  finder->FindPath(mover, StartAt(0, 0), &target, 0);
  EXPECT_TRUE(finder->CancelPath(mover));
  EXPECT_EQ(finder->GetNumRequests(), 0);
  finder->FindPath(mover, StartAt(0, 0), &target, 0);
  EXPECT_TRUE(finder->RemoveObject(mover));
  EXPECT_TRUE(finder->GetActive().IsEmpty());
  EXPECT_FALSE(finder->GetEnvironment().HasCollisionObject(mover));
}

TEST_F(RouteFinder, ClearDeletesEveryRequestAndTheObstacles) {
  EGenericObject* mover = AddMover(3);
  EGenericObject* other = AddMover(2);
  // Puts at least one obstacle into the world, so that the empty actor map after Clear means
  // something.
  finder->AddObject(mover);
  finder->FindPath(mover, StartAt(0, 0), &target, 0);
  finder->FindPath(other, StartAt(0, 0), &target, 0);
  finder->Clear();
  EXPECT_EQ(finder->GetNumRequests(), 0);
  EXPECT_TRUE(finder->GetActive().IsEmpty());
  EXPECT_TRUE(finder->GetEnvironment().GetActorMap().empty());
  // A tick after Clear must find nothing to compute, which also shows that no deleted search is
  // still queued.
  finder->Update();
  EXPECT_TRUE(FakeSearch::Calls().empty());
}

TEST_F(RouteFinder, AKindWithoutASearchPlacesNothingAndDropsTheOldRequest) {
  EGenericObject* mover = AddMover(3);
  finder->FindPath(mover, StartAt(0, 0), &target, 0);
  // An empty factory stands for a kind that cannot be made. The old one is put back before the
  // checks, since the registration is static and later tests place street requests too.
  const ERouterSearchFactory previous = ERouteFinder::RegisterSearch(ERouterSearch::kStreet, {});
  finder->FindStreetPath(mover, StartAt(0, 0), &target, 0);
  ERouteFinder::RegisterSearch(ERouterSearch::kStreet, previous);
  EXPECT_EQ(finder->GetNumRequests(), 0);
  EXPECT_TRUE(finder->GetActive().IsEmpty());
}

// The steps are granted by request and not by state: the search that was finished from the start
// gets as many as the computing one. Two calls with a step count of 4 add up to 8 each.
TEST_F(RouteFinder, StepGrantsEveryRequestTheStepCount) {
  EGenericObject* computing = AddMover(3);
  EGenericObject* finished = AddMover(3);
  FakeSearch::Script().constructorState[ERouterSearch::kStreet] = ROUTE_SUCCESS;
  finder->FindPath(computing, StartAt(0, 0), &target, 0);
  finder->FindStreetPath(finished, StartAt(0, 0), &target, 0);
  BLConsoleVar* stepCount = BLConsoleVarRegistry::GetInstance()->Find("tx_rf_stepcount");
  ASSERT_NE(stepCount, nullptr);
  stepCount->SetInt(4);
  finder->Step();
  finder->Step();
  // The variable outlives this test, and the check of the defaults below expects 1.
  stepCount->SetInt(1);
  EXPECT_EQ(SearchOf(computing)->GetStepAllowance(), 8);
  EXPECT_EQ(SearchOf(finished)->GetStepAllowance(), 8);
}

TEST_F(RouteFinder, DebugDrawingFollowsTxRfDebug) {
  EGenericObject* computing = AddMover(3);
  EGenericObject* finished = AddMover(3);
  FakeSearch::Script().constructorState[ERouterSearch::kStreet] = ROUTE_FAILED;
  finder->FindPath(computing, StartAt(0, 0), &target, 0);
  finder->FindStreetPath(finished, StartAt(0, 0), &target, 0);
  // A global variable, so its value is kept here and put back after the second drawing.
  const bool wasOn = tx_rf_debug.m_boolValue;
  tx_rf_debug.SetBool(false);
  finder->DebugDraw();
  EXPECT_EQ(FakeSearch::DebugDraws(), 0);
  tx_rf_debug.SetBool(true);
  finder->DebugDraw();
  tx_rf_debug.SetBool(wasOn);
  // One drawing for each request, including the one whose search has failed.
  EXPECT_EQ(FakeSearch::DebugDraws(), 2);
}

TEST_F(RouteFinder, TheObjectsRequestThroughTheSeamWhileTheRouteFinderExists) {
  EGenericObject* mover = AddMover(ERouterSearch::kPriorityCivilian);
  // While a route finder exists this is the route finder itself behind an interface, so the checks
  // may look at its requests through finder. The pointer must not be used once the route finder is
  // destroyed, which is why the last part calls Get again each time.
  EObjectRouteServices* route = EObjectRouteServices::Get();
  route->FindPath(mover, StartAt(0, 0), target, 7);
  ASSERT_NE(SearchOf(mover), nullptr);
  EXPECT_EQ(SearchOf(mover)->GetFlags(), 7u);
  // Replaces the request just placed, as a direct call does, so the search found next is the
  // helicopter one with its final heading.
  route->FindHeliPath(mover, StartAt(0, 0), target, 0, 2.0f);
  EXPECT_FLOAT_EQ(SearchOf(mover)->finalHeading, 2.0f);
  ERouterPath path;
  EXPECT_EQ(route->GetPathState(mover, path), ROUTE_COMPUTING);
  EXPECT_TRUE(route->CancelPath(mover));
  // The first cancel has ended the request, so the second has none to end.
  EXPECT_FALSE(route->CancelPath(mover));
  // The step counter is read from the test clock's tick count and not kept by the route finder.
  ticks.ticks = 77;
  EXPECT_EQ(route->GetStepCounter(), 77);

  // The world model's seam: the scene registered the person as an
  // obstacle; dropping it also ends its request.
  EXPECT_TRUE(route->HasCollisionObject(mover));
  route->FindPath(mover, StartAt(0, 0), target, 0);
  ERouteFinderServices::Get()->RemoveObject(mover);
  EXPECT_FALSE(route->HasCollisionObject(mover));
  EXPECT_EQ(finder->GetNumRequests(), 0);

  // Without a route finder the defaults answer again; a new one starts
  // with an empty obstacle world and answers the seams itself.
  ERouteFinderServices::Get()->AddObject(mover);
  // The obstacle was added just before, so the answer below would be true if anything still asked
  // the old route finder.
  BLSingletonOf<ERouteFinder>::Destroy();
  EXPECT_FALSE(EObjectRouteServices::Get()->HasCollisionObject(mover));
  // The defaults keep nothing of this: the new route finder does not know the obstacle until it is
  // added once more.
  ERouteFinderServices::Get()->AddObject(mover);
  // The fixture's pointer still names the destroyed route finder and has to be replaced before
  // anything uses it again.
  finder = TRX::Router();
  EXPECT_FALSE(EObjectRouteServices::Get()->HasCollisionObject(mover));
  ERouteFinderServices::Get()->AddObject(mover);
  EXPECT_TRUE(EObjectRouteServices::Get()->HasCollisionObject(mover));
}

TEST_F(RouteFinder, IsBlockedTurnsTheBoxByTheHeading) {
  // An impassable cube of side 200 at the origin, and a long thin box
  // beside it that reaches in when it lies along x, not when the heading
  // turns it to lie along y.
  for (int i = 0; i < 3; ++i) wallPrototype.terrain[i] = terrain.FindSpec("Wall");
  wallPrototype.physicsObject = router_test::MakeDescription({router_test::BoxGeom(200, 200, 200)});
  auto* wall = new router_test::TestObject(ACTOR_OBJECT, &wallPrototype);
  scene.AddActor(wall, false);
  ERouteFinderServices* actors = ERouteFinderServices::Get();
  // If the wall were not registered, the two negative checks below would pass for the wrong
  // reason.
  ASSERT_TRUE(finder->GetEnvironment().HasCollisionObject(wall));
  const OstVector_cl halfExtents(100.0f, 5.0f, 10.0f);
  const OstVector_cl beside(150.0f, 0.0f, 0.0f);
  const float kQuarterTurn = 1.5707964f;
  // Along x the wall reaches from -100 to 100. Unturned, the box spans 150 - 100 = 50 to 250 and
  // overlaps it. Turned by a quarter its half extent along x is 5, so it spans 145 to 155 and
  // stays clear. Moved to 250 without a turn it begins at 150 and is clear again.
  EXPECT_TRUE(actors->IsBlocked(halfExtents, beside, 0.0f, 1));
  EXPECT_FALSE(actors->IsBlocked(halfExtents, beside, kQuarterTurn, 1));
  EXPECT_FALSE(actors->IsBlocked(halfExtents, OstVector_cl(250.0f, 0.0f, 0.0f), 0.0f, 1));
  scene.RemoveActor(wall);
}

// The router registers its own variables once each and leaves the four it
// reads to the actions, which registered them first.
TEST(RouterVariables, TheRoutersEighteenHaveTheirTypesDefaultsAndFlags) {
  // The value is a float for every type; for the integers and the booleans it is cast back before
  // comparing. All the whole numbers in the table are exact as floats.
  struct VarCase {
    const char* name;
    const char* type;
    float value;
  };
  const VarCase kVars[] = {
      {"tx_rf_stepcount", "i", 1},      {"tx_rf_stepboxdisplay", "i", -1},
      {"tx_rf_personusecurve", "b", 1}, {"tx_rf_bop", "f", 30},
      {"tx_rf_bov", "f", 250},          {"tx_rf_bos", "f", 1000},
      {"tx_rf_mad", "f", 0.05235988f},  {"tx_rf_adf", "f", 1.42f},
      {"tx_rf_htp", "f", 50},           {"tx_rf_tef", "f", 1},
      {"tx_rf_sep", "f", 25},           {"tx_rf_tdtf", "f", 0.6f},
      {"tx_rf_backfactor", "f", 1.6f},  {"tx_rf_changepenalty", "f", 200},
      {"tx_rf_mscl", "i", 3500},        {"tx_rf_mqsl", "i", 3000},
      {"tx_rf_mtsl", "i", 3500},        {"tx_rf_streetmode", "i", 0},
  };
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::GetInstance();
  // The current values are compared with the defaults, so a test that changes one of these
  // variables has to put it back.
  for (const VarCase& c : kVars) {
    SCOPED_TRACE(c.name);
    const BLConsoleVar* var = registry->Find(c.name);
    ASSERT_NE(var, nullptr);
    EXPECT_STREQ(var->GetType().GetText(), c.type);
    EXPECT_EQ(var->GetFlags(), 0);
    if (std::string(c.type) == "f") {
      EXPECT_FLOAT_EQ(var->m_floatValue, c.value);
    } else {
      EXPECT_EQ(var->m_intValue, static_cast<int>(c.value));
    }
  }

  // The actions' four are the registered ones: the router made no second.
  EXPECT_EQ(registry->Find("tx_rf_usestreets"), &tx_rf_usestreets);
  EXPECT_EQ(registry->Find("tx_rf_usestreets")->GetFlags(), BLConsoleVar::kPersistent);
  EXPECT_EQ(registry->Find("tx_rf_step"), &tx_rf_step);
  EXPECT_EQ(registry->Find("tx_rf_debug"), &tx_rf_debug);
  EXPECT_EQ(registry->Find("tx_rf_acf"), &tx_rf_acf);
}

}  // namespace
}  // namespace router_service_test
