// ESquadArrivals: the squad vehicles on their way onto the map. The
// vehicle-order screen places orders; each game step counts their travel
// time down and places the first one due at an entry point of its vehicle
// class where it fits, with its crew, and tells the mission. The
// water-dropping aircraft waits in a list of its own until the player
// chooses its target, and its order button then stays off for 180 seconds
// of game time. The Game owns the arrivals, resets them before each map
// and keeps them in its save record. What they ask of the vehicles, the
// screens, the mission and the sound is ESquadArrivalServices.
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"
#include "world/serializer/ESerializer.h"

#include <memory>
#include <vector>

class EActor;
class EGenericObject;
class EPrototype;
class Game;
class GameClock;

// One vehicle ordered with its crew.
struct ESquadOrder {
  int seats = 0;
  int transportPlaces = 0;
  // Seconds until it is due, counted down.
  float travelTime = 0.0f;
  // The catalogue's speed.
  float speed = 0.0f;
  // Charged when the order is placed (the aircraft's when its target is).
  int price = 0;
  BLString prototype;
  std::vector<BLString> crew;
  // The vehicle made but not yet placed (blocked at every entry point), by
  // its scene id; -1 for none. Not stored: a save game never holds it.
  int pendingVehicleId = -1;
};

class ESquadArrivalServices {
 public:
  virtual ~ESquadArrivalServices() = default;

  // --- The screens ---
  // The in-game map's length of the arrival route of the vehicle class;
  // below 0 while the map screen has not measured it.
  virtual float GetRouteLength(int vehicleClass) const {
    (void)vehicleClass;
    return -1.0f;
  }
  virtual void ShowOrderOnMap(int vehicleClass, int vehicleType, int crewCount, float travelTime) {
    (void)vehicleClass, (void)vehicleType, (void)crewCount, (void)travelTime;
  }
  // The aircraft's order button ("ID_NAME_LF"): enabled, or off with the
  // seconds until it comes back.
  virtual void SetAircraftButton(bool enabled, float secondsLeft) {
    (void)enabled, (void)secondsLeft;
  }
  // Free play's vehicle-order screen takes a cancelled aircraft back.
  virtual void GiveBackOrder(const ESquadOrder& order) { (void)order; }
  virtual void PlaySound(const char* file, const OstVector_cl& position) {
    (void)file, (void)position;
  }

  // --- The mission ---
  // By default through the mission's budget (EMissionBudget).
  virtual void SpendMoney(int amount);
  // By default the current mission's OnSquadVehicleArrived.
  virtual void OnSquadVehicleArrived(EGenericObject* vehicle);

  // --- The vehicles ---
  // The prototype of the path; by default the prototype manager's (null,
  // with its "?" line, when no folder holds it).
  virtual EPrototype* FindPrototype(const BLString& path);
  // The vehicle made from the prototype takes the order's seats, transport
  // places and speed (the catalogue speed / 9).
  virtual void SetupVehicle(EGenericObject* vehicle, int seats, int transportPlaces, float speed) {
    (void)vehicle, (void)seats, (void)transportPlaces, (void)speed;
  }
  // The water-dropping aircraft's role takes its target.
  virtual void SetAircraftTarget(EGenericObject* vehicle, const OstVector_cl& target) {
    (void)vehicle, (void)target;
  }
  // Whether a box of the half extents at the position, turned by the
  // heading (radians), meets an obstacle; flags 32 for the helicopters. By
  // default the route finder's (ERouteFinderServices::IsBlocked).
  virtual bool IsBlocked(const OstVector_cl& position, const OstVector_cl& halfExtents,
                         float heading, int flags);

  // Never null; Set(nullptr) installs the default again.
  static ESquadArrivalServices* Get();
  static void Set(ESquadArrivalServices* services);
};

class ESquadArrivals : public ESerializable {
 public:
  static constexpr float kAircraftCooldownSec = 180.0f;
  // The aircraft's route speed factor: travel time = length / (speed x it).
  static constexpr float kTravelSpeedFactor = 0.2857143f;
  static constexpr const char* kArrivalSound = "mod:Audio/FX/misc/CarEnteredScene.wav";
  static constexpr const char* kRescueDog = "mod:Prototypes/Persons/Ambulance/rescuedog.txp";

  ESquadArrivals() = default;
  ~ESquadArrivals() override;
  ESquadArrivals(const ESquadArrivals&) = delete;
  ESquadArrivals& operator=(const ESquadArrivals&) = delete;

  // The Game whose clock, aircraft targets and targeting the arrivals use.
  void SetGame(Game* game);
  // The game clock alone (tests); SetGame sets the Game's.
  void SetClock(const GameClock* clock) { m_clock = clock; }

  // A new order: an aircraft waits for its target (the Game's targeting
  // starts, nothing is charged); any other vehicle is charged and goes on
  // its way. Its travel time comes from its class's route.
  virtual void Order(const ESquadOrder& order);
  // The target was chosen: the first held aircraft is charged and goes on
  // its way; its button stays off for 180 s of game time.
  void PlaceHeldAircraft();
  // The targeting was cancelled: the first held order is dropped.
  void CancelHeldAircraft();
  // One game step of stepSec seconds.
  virtual void Update(float stepSec);
  // Both lists emptied (pending vehicles leave the scene), no cooldown,
  // the aircraft button enabled.
  void Reset();
  // The orders of the prototype on their way or held.
  int CountOrders(const char* prototype) const;
  // After a load: every order on its way on the in-game map.
  void ShowOnMap();
  // A fire-fighting aircraft ordered and not arrived yet.
  virtual bool HasAircraftUnderWay() const;
  // The actor is a vehicle made for an order but not placed: the scene's
  // save stream leaves it out (its order is stored instead).
  bool IsTransient(const EActor* actor) const;

  const std::vector<ESquadOrder>& GetOrders() const { return m_orders; }
  const std::vector<ESquadOrder>& GetHeldOrders() const { return m_heldOrders; }
  float GetCooldownStart() const { return m_cooldownStart; }

  bool SerializeTo(ESerializer& serializer) override;
  // Refuses counts beyond the bytes left; on failure nothing changes.
  bool SerializeFrom(ESerializer& serializer) override;

  // Vehicle class by vehicle type: 2 aircraft, 1 boats, 0 road vehicles.
  static int VehicleClassOf(int vehicleType);

  // A new set from the registered creator; never null.
  static std::unique_ptr<ESquadArrivals> Create();
  // Null installs the default creator again.
  using Creator = std::unique_ptr<ESquadArrivals> (*)();
  static void SetCreator(Creator creator);

 private:
  float TravelTime(int vehicleClass, float speed) const;
  float GameTimeSec() const;
  // Places the order's vehicle at the first entry of its class it fits;
  // false when it stays pending.
  bool Place(ESquadOrder& order);
  void SeatCrew(const ESquadOrder& order, EGenericObject& vehicle);
  void DropPending(ESquadOrder& order);

  Game* m_game = nullptr;
  const GameClock* m_clock = nullptr;
  std::vector<ESquadOrder> m_orders;
  std::vector<ESquadOrder> m_heldOrders;
  float m_cooldownStart = -1.0f;
};
