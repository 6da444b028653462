// The squad arrivals on a fixture scene: entry points of the three classes,
// vehicles made by a plain creator from in-memory prototypes, a fake fit
// test and a recording budget.
#include "Game/squad/ESquadArrivals.h"
#include "game/GameFakes.h"

#include "Game/game/GameClock.h"
#include "Game/mission/EMissionBudget.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib_test/RecordingConsole.h"
#include "platform_test/ScratchDir.h"
#include "world/serializer/ESerializer.h"
#include "objects/core/EGenericObject.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/actors/EActorServices.h"
#include "world/scene/ESceneRegistries.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace {

using game_test::GameFixture;

class ArrivingVehicle : public EGenericObject {
 public:
  explicit ArrivingVehicle(EPrototype* prototype) : EGenericObject(ACTOR_VEHICLE, prototype) {}
};

class FakeBudget : public EMissionBudget {
 public:
  int GetMoneyLeft() const override { return money; }
  void SetMoney(int value) override { money = value; }
  int money = 10000;
};

class FakeArrivalServices : public ESquadArrivalServices {
 public:
  EPrototype* FindPrototype(const BLString& path) override {
    auto it = prototypes.find(path.GetText());
    return it != prototypes.end() ? it->second.get() : nullptr;
  }
  // Indexed by vehicle class: 2000 for road vehicles, 1000 for boats and -1 for aircraft, where a
  // negative length stands for a route that was not measured.
  float GetRouteLength(int vehicleClass) const override { return routes[vehicleClass]; }
  // One list holds both kinds of call: -1 for a button switched on, otherwise the seconds left
  // until it is.
  void SetAircraftButton(bool enabled, float secondsLeft) override {
    buttons.push_back(enabled ? -1.0f : secondsLeft);
  }
  bool IsBlocked(const OstVector_cl& position, const OstVector_cl& halfExtents, float heading,
                 int flags) override {
    if (routeFinderTest)
      return ESquadArrivalServices::IsBlocked(position, halfExtents, heading, flags);
    for (const OstVector_cl& at : blocked)
      if (at.x == position.x && at.y == position.y) return true;
    return false;
  }
  void OnSquadVehicleArrived(EGenericObject* vehicle) override {
    arrived.push_back(vehicle);
    if (toMission) ESquadArrivalServices::OnSquadVehicleArrived(vehicle);
  }
  // The path is also the key that an order's prototype must match. Type 3 is the number under
  // which SetUp registers the object creator, and taskType decides the vehicle class, so with it
  // the route and the entry points.
  void AddVehicle(const char* path, int type) {
    auto prototype = std::make_unique<EVehiclePrototype>("mod:Prototypes/", path, path);
    prototype->type = 3;
    prototype->taskType = type;
    prototypes[path] = std::move(prototype);
  }
  std::map<std::string, std::unique_ptr<EVehiclePrototype>> prototypes;
  float routes[3] = {2000.0f, 1000.0f, -1.0f};
  std::vector<OstVector_cl> blocked;
  std::vector<EGenericObject*> arrived;
  std::vector<float> buttons;
  // The arrival also goes on to the seam's default (the mission).
  bool toMission = false;
  // The fit test is the default one, the route finder's.
  bool routeFinderTest = false;
};

// The route finder's obstacles: every game object it was given and not
// taken back; a box is blocked while any of them is registered. It notes
// the box it was asked about.
class ObstacleRoute : public ERouteFinderServices {
 public:
  // The half extents come first here, while the IsBlocked of the arrival services takes the
  // position first. Both are of the same type, so the compiler accepts them swapped; noting each
  // one lets a test tell.
  bool IsBlocked(const OstVector_cl& halfExtents, const OstVector_cl& position, float,
                 int) override {
    askedHalfExtents = halfExtents;
    askedPosition = position;
    return !obstacles.empty();
  }
  void AddObject(EActor* actor) override { obstacles.insert(actor); }
  void RemoveObject(EActor* actor) override { obstacles.erase(actor); }
  std::set<EActor*> obstacles;
  OstVector_cl askedHalfExtents;
  OstVector_cl askedPosition;
};

class ArrivalMission : public game_test::RecordingMission {
 public:
  void OnSquadVehicleArrived(EGenericObject* vehicle) override { arrived.push_back(vehicle); }
  std::vector<EGenericObject*> arrived;
};

class SquadArrivalsTest : public GameFixture {
 protected:
  // The scene gets two road entries at x 100 and 200 and one aircraft entry at 300, but none for
  // boats, which the refund test relies on. The creator registered before is kept for TearDown.
  void SetUp() override {
    GameFixture::SetUp();
    previousCreator = EScene::RegisterObjectCreator(
        3, [](EPrototype* prototype) -> ESceneObject* { return new ArrivingVehicle(prototype); });
    ESquadArrivalServices::Set(&services);
    EMissionBudget::SetCurrent(&budget);
    services.AddVehicle("engine.txp", 1);
    services.AddVehicle("boat.txp", 10);
    services.AddVehicle("aircraft.txp", 9);
    AddEntry(EEntryExitPoint::kRoadVehicles, 100.0f);
    AddEntry(EEntryExitPoint::kRoadVehicles, 200.0f);
    AddEntry(EEntryExitPoint::kAircraft, 300.0f);
    arrivals.SetGame(game.get());
    arrivals.SetClock(&clock);
  }
  // The arrivals are reset while the scene still has its objects, since an order may hold the id
  // of a waiting vehicle there. The creator, budget and services go back before the base class
  // takes down the rest.
  void TearDown() override {
    arrivals.Reset();
    scene.Clear();
    EScene::RegisterObjectCreator(3, previousCreator);
    EMissionBudget::SetCurrent(nullptr);
    ESquadArrivalServices::Set(nullptr);
    GameFixture::TearDown();
  }
  void AddEntry(int vehicleClass, float x) {
    EEntryExitPoint point;
    point.vehicleClass = vehicleClass;
    point.position = OstVector_cl(x, 0.0f, 0.0f);
    point.direction = OstVector_cl(0.0f, 1.0f, 0.0f);
    point.length = 500.0f;
    scene.AddEntryExitPoint(point);
  }
  ESquadOrder Order(const char* prototype, float speed = 35.0f, int price = 100) {
    ESquadOrder order;
    order.prototype = prototype;
    order.speed = speed;
    order.price = price;
    return order;
  }

  EObjectCreator previousCreator;
  FakeArrivalServices services;
  FakeBudget budget;
  GameClock clock;
  ESquadArrivals arrivals;
};

// The speed of 35 times the factor 0.2857143 is 10, so a route of 2000 takes 200 s. The aircraft
// order goes to the held list and not among the orders under way, as it still needs a target.
TEST_F(SquadArrivalsTest, TravelTimeIsRouteLengthOverSpeedTimesTheFactor) {
  arrivals.Order(Order("engine.txp", 35.0f));
  ASSERT_EQ(arrivals.GetOrders().size(), 1u);
  EXPECT_NEAR(arrivals.GetOrders()[0].travelTime, 2000.0f / (35.0f * 0.2857143f), 1e-3f);
  EXPECT_EQ(budget.money, 9900);
  // An unmeasured route counts as 1.
  arrivals.Order(Order("aircraft.txp", 35.0f));
  ASSERT_EQ(arrivals.GetHeldOrders().size(), 1u);
  EXPECT_NEAR(arrivals.GetHeldOrders()[0].travelTime, 1.0f / (35.0f * 0.2857143f), 1e-4f);
  EXPECT_TRUE(game->IsAircraftTargeting());
  EXPECT_EQ(budget.money, 9900);  // the aircraft is charged when it has a target
}

TEST_F(SquadArrivalsTest, TheCurrentMissionPaysTheOrderAndHearsTheArrival) {
  // Constructing the mission makes it the current budget in place of the fixture's, so the order
  // is paid from its 1000 and leaves 700. The fixture's budget is set again after the mission is
  // deleted.
  auto* mission = new ArrivalMission;  // the Game's mission and budget now
  ASSERT_EQ(EMissionBudget::GetCurrent(), mission);
  mission->SetMoney(1000);
  services.toMission = true;
  services.routes[0] = 1.0f;
  arrivals.Order(Order("engine.txp", 35.0f, 300));
  EXPECT_EQ(mission->GetMoneyLeft(), 700);
  arrivals.Update(0.05f);
  ASSERT_EQ(services.arrived.size(), 1u);
  EXPECT_EQ(mission->arrived, services.arrived);
  delete mission;
  EMissionBudget::SetCurrent(&budget);
}

// One update lets at most one vehicle arrive, even when several are due; the other order stays in
// the list for the next step. An arrived vehicle is no longer hidden.
TEST_F(SquadArrivalsTest, TwoOrdersDueTogetherArriveOneStepApart) {
  services.routes[0] = 1.0f;  // both due at once
  arrivals.Order(Order("engine.txp"));
  arrivals.Order(Order("engine.txp"));
  arrivals.Update(0.05f);
  EXPECT_EQ(services.arrived.size(), 1u);
  EXPECT_EQ(arrivals.GetOrders().size(), 1u);
  arrivals.Update(0.05f);
  EXPECT_EQ(services.arrived.size(), 2u);
  EXPECT_TRUE(arrivals.GetOrders().empty());
  EXPECT_EQ(services.arrived[0]->GetObjectPosition().x, 100.0f);
  EXPECT_EQ(services.arrived[0]->GetObjectFlags() & OF_HIDDEN, 0u);
}

// Entries of the class are tried in order, so with 100 blocked the vehicle appears at 200. When
// both are blocked it is still created, but stays hidden and transient until an entry is free. The
// order keeps its id, so later updates try the same vehicle again and do not make another.
TEST_F(SquadArrivalsTest, BlockedEntriesAreSkippedAndABlockedVehicleWaits) {
  services.blocked = {OstVector_cl(100.0f, 0.0f, 0.0f)};
  arrivals.Order(Order("engine.txp"));
  arrivals.Update(1000.0f);
  ASSERT_EQ(services.arrived.size(), 1u);
  EXPECT_EQ(services.arrived[0]->GetObjectPosition().x, 200.0f);

  services.blocked.push_back(OstVector_cl(200.0f, 0.0f, 0.0f));
  arrivals.Order(Order("engine.txp"));
  arrivals.Update(1000.0f);
  ASSERT_EQ(arrivals.GetOrders().size(), 1u);
  // The id is -1 as long as no vehicle has been made for the order. Here it must name an actor
  // that is already in the scene.
  const int pending = arrivals.GetOrders()[0].pendingVehicleId;
  ASSERT_NE(pending, -1);
  auto* waiting = dynamic_cast<EGenericObject*>(scene.GetActor(pending));
  ASSERT_NE(waiting, nullptr);
  EXPECT_NE(waiting->GetObjectFlags() & OF_HIDDEN, 0u);
  EXPECT_TRUE(arrivals.IsTransient(waiting));
  arrivals.Update(0.05f);  // still blocked: the same vehicle waits
  EXPECT_EQ(arrivals.GetOrders()[0].pendingVehicleId, pending);
  services.blocked.clear();
  arrivals.Update(0.05f);
  EXPECT_EQ(services.arrived.size(), 2u);
  EXPECT_EQ(services.arrived[1], waiting);
  EXPECT_FALSE(arrivals.IsTransient(waiting));
}

// The route finder is asked about the vehicle's box (half extents first) at
// the entry; the waiting vehicle, which stands there already, does not
// block itself, and stays the route finder's obstacle afterwards.
TEST_F(SquadArrivalsTest, TheRouteFindersFitTestIgnoresTheArrivingVehicleItself) {
  ObstacleRoute route;
  ERouteFinderServices::Set(&route);
  services.routeFinderTest = true;
  arrivals.Order(Order("engine.txp"));
  arrivals.Update(1000.0f);
  // Unregistered before the first ASSERT, because a failing ASSERT leaves the function at once and
  // route is a local object.
  ERouteFinderServices::Set(nullptr);
  ASSERT_EQ(services.arrived.size(), 1u);
  EXPECT_EQ(route.askedPosition.x, 100.0f);
  // The plain vehicle's box has a half extent of 0 in x while the entry lies at 100, so these two
  // checks would fail if the vectors were passed in the wrong order.
  EXPECT_EQ(route.askedHalfExtents.x, 0.0f);
  EXPECT_EQ(route.obstacles.count(services.arrived[0]), 1u);
}

// Two vehicles wait at a blocked entry: hidden there, neither blocks the
// other, and both arrive once the entry is free.
TEST_F(SquadArrivalsTest, VehiclesWaitingAtTheSameEntryDoNotBlockEachOther) {
  ObstacleRoute route;
  ERouteFinderServices::Set(&route);
  services.routeFinderTest = true;
  services.routes[0] = 1.0f;
  ArrivingVehicle standing(nullptr);
  route.AddObject(&standing);  // something stands at the entry
  arrivals.Order(Order("engine.txp"));
  arrivals.Order(Order("engine.txp"));
  for (int i = 0; i < 4; ++i) arrivals.Update(0.05f);
  EXPECT_TRUE(services.arrived.empty());
  // Only the object put there by hand is registered. Both waiting vehicles have been taken back
  // from the route finder; if one stayed registered, the entry would remain blocked for the other
  // after standing has gone.
  EXPECT_EQ(route.obstacles.size(), 1u);
  route.RemoveObject(&standing);  // it has driven away
  for (int i = 0; i < 4; ++i) {
    arrivals.Update(0.05f);
    // ObstacleRoute blocks while anything is registered: the arrived one
    // drives off the entry.
    for (EGenericObject* vehicle : services.arrived) route.RemoveObject(vehicle);
  }
  ERouteFinderServices::Set(nullptr);
  EXPECT_EQ(services.arrived.size(), 2u);
  EXPECT_TRUE(arrivals.GetOrders().empty());
}

// The price is taken when the order is placed, 10000 - 700 = 9300. That no entry fits shows only
// when the vehicle is due; then the order is dropped and the 700 is paid back.
TEST_F(SquadArrivalsTest, AnOrderWithoutAnEntryOfItsClassIsRefunded) {
  test_support::RecordingConsole console;
  BLConsole* previous = BLGetConsole();
  BLSetConsole(&console);
  arrivals.Order(Order("boat.txp", 35.0f, 700));
  EXPECT_EQ(budget.money, 9300);
  arrivals.Update(1000.0f);
  EXPECT_TRUE(arrivals.GetOrders().empty());
  EXPECT_TRUE(services.arrived.empty());
  EXPECT_EQ(budget.money, 10000);
  EXPECT_EQ(console.Count("?No entry point for the squad vehicle boat.txp: order refunded"), 1);
  BLSetConsole(previous);
}

// Placing the aircraft at 10 s charges it and starts the cooldown. At 189 s, 179 have passed and
// the button is told 1 s is left; at 190 s it is switched on. The third update must add no further
// call, and a start of -1 means that no cooldown is running.
TEST_F(SquadArrivalsTest, TheAircraftButtonStaysOffFor180GameSeconds) {
  arrivals.Order(Order("aircraft.txp", 35.0f, 500));
  clock.Advance(10.0f);
  arrivals.PlaceHeldAircraft();
  EXPECT_EQ(budget.money, 9500);
  EXPECT_TRUE(arrivals.GetHeldOrders().empty());
  EXPECT_FLOAT_EQ(arrivals.GetCooldownStart(), 10.0f);
  // Drops the calls made while ordering and placing, so that just those of the three updates below
  // are counted.
  services.buttons.clear();
  clock.Advance(179.0f);
  arrivals.Update(0.05f);
  clock.Advance(1.0f);
  arrivals.Update(0.05f);
  arrivals.Update(0.05f);
  ASSERT_EQ(services.buttons.size(), 2u);
  EXPECT_NEAR(services.buttons[0], 1.0f, 1e-3f);
  EXPECT_EQ(services.buttons[1], -1.0f);  // enabled again, once
  EXPECT_FLOAT_EQ(arrivals.GetCooldownStart(), -1.0f);
}

// A held order can be cancelled before it has a target and is then gone. Once placed, the second
// order is under way until it arrives, and by then its target has been used up.
TEST_F(SquadArrivalsTest, TheWaterAircraftTakesTheNextTargetAndCancellingDropsIt) {
  arrivals.Order(Order("aircraft.txp"));
  arrivals.CancelHeldAircraft();
  EXPECT_TRUE(arrivals.GetHeldOrders().empty());
  arrivals.Order(Order("aircraft.txp"));
  game->AddAircraftTarget(OstVector_cl(900.0f, 900.0f, 0.0f));
  arrivals.PlaceHeldAircraft();
  EXPECT_TRUE(arrivals.HasAircraftUnderWay());
  arrivals.Update(1000.0f);
  ASSERT_EQ(services.arrived.size(), 1u);
  EXPECT_FLOAT_EQ(services.arrived[0]->GetObjectPosition().z, 1300.0f);
  EXPECT_TRUE(game->GetAircraftTargets().empty());
  EXPECT_FALSE(arrivals.HasAircraftUnderWay());
}

TEST_F(SquadArrivalsTest, TheRecordKeepsOrdersAndRefusesCountsBeyondTheBytes) {
  ESquadOrder order = Order("engine.txp");
  order.seats = 3;
  order.crew = {BLString("ff.txp"), BLString("medic.txp")};
  arrivals.Order(order);
  arrivals.Order(Order("aircraft.txp"));
  test_support::ScratchDir dir;
  FSDeviceLocal local;
  const std::string url = "local:" + dir.Host("arrivals.bin");
  {
    // The block ends the writing serializer before the file is opened for reading.
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(url.c_str(), nullptr, 0));
    ASSERT_TRUE(arrivals.SerializeTo(out));
  }
  // OpenRead hands the header over as an array that the caller must delete, even though its
  // content is not needed here.
  auto read = [&url](ESquadArrivals& into) {
    ESerializer in;
    uint8_t* header = nullptr;
    int size = 0;
    if (!in.OpenRead(url.c_str(), &header, &size)) return false;
    delete[] header;
    return into.SerializeFrom(in);
  };
  ESquadArrivals loaded;
  ASSERT_TRUE(read(loaded));
  ASSERT_EQ(loaded.GetOrders().size(), 1u);
  EXPECT_EQ(loaded.GetOrders()[0].seats, 3);
  EXPECT_EQ(loaded.GetOrders()[0].crew.size(), 2u);
  EXPECT_EQ(loaded.GetHeldOrders().size(), 1u);
  // CountOrders covers the orders under way as well as the held ones: the aircraft is counted
  // although it is only held.
  EXPECT_EQ(loaded.CountOrders("engine.txp"), 1);
  EXPECT_EQ(loaded.CountOrders("aircraft.txp"), 1);

  // A crew count beyond the bytes left refuses the record and keeps the
  // orders there were: the count follows the prototype "engine.txp".
  std::string bytes = dir.Read("arrivals.bin");
  const size_t name = bytes.find("engine.txp");
  ASSERT_NE(name, std::string::npos);
  const size_t count = name + 10;
  // The name is 10 characters long, so the count starts 10 bytes after its beginning. Setting
  // three bytes to 0x7F turns the crew count of 2 into millions, far more than the record has
  // bytes for, and reading must refuse it before taking over anything.
  bytes[count] = bytes[count + 1] = bytes[count + 2] = static_cast<char>(0x7F);
  dir.Write("arrivals.bin", bytes);
  EXPECT_FALSE(read(loaded));
  EXPECT_EQ(loaded.GetOrders().size(), 1u);
  EXPECT_EQ(loaded.GetOrders()[0].crew.size(), 2u);
}

}  // namespace
