/*
 * Takes squad vehicle orders, counts down their travel time and brings each vehicle into the scene
 * at a matching entry point. Ordinary orders are charged at once and go to the running list; water
 * aircraft wait uncharged in a held list until PlaceHeldAircraft moves the oldest one over. Update
 * ages the running orders and hands due ones to Place, which creates the vehicle, looks for a free
 * entry, sends it on its way and seats the crew. When all matching entries are blocked, the
 * vehicle stays hidden in the scene and its order keeps its id for the next try. That id is not
 * saved, so a loaded order starts without the waiting vehicle.
 */
#include "Game/squad/ESquadArrivals.h"

#include "Game/game/Game.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EMissionBudget.h"
#include "actions/base/ActionTypes.h"
#include "baselib/console/BLConsole.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "objects/persons/RoleInfo.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMath.h"
#include "world/actors/ActorType.h"
#include "world/actors/EActorServices.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneRegistries.h"

#include <algorithm>
#include <cmath>

namespace {

ESquadArrivalServices g_defaultArrivalServices;
ESquadArrivalServices* g_arrivalServices = nullptr;

// Vehicle types the arrivals treat on their own.
constexpr int kTypeWaterAircraft = 9;  // the fire department's water-dropping aircraft
constexpr int kTypeRescueBoat = 10;
constexpr int kTypeFireBoat = 12;
constexpr int kTypePoliceHeli = 16;
constexpr int kTypeRescueHeli = 22;
// Place also divides by it, to turn its heading in degrees back into radians.
constexpr float kRadToDeg = 57.295776f;
// Aircraft appear this far above their entry point: helicopters by this value, water aircraft by
// the next.
constexpr float kHeliRaiseUnits = 1000.0f;
constexpr float kAircraftRaiseUnits = 1300.0f;
constexpr float kAircraftFlyOnUnits = 10000.0f;
constexpr int kHeliObstacleFlags = 32;
// An order counts as due when this much travel time is left, not at zero.
constexpr float kDueSec = 1.0f;
// The least bytes an order takes in the record: two ints, two floats, an
// int, the prototype's length word and the crew count.
constexpr int kOrderRecordBytes = 28;
// The least a crew name takes: the length word of an empty string.
constexpr int kCrewRecordBytes = 4;

ESquadArrivalServices& Arrivals() {
  return *ESquadArrivalServices::Get();
}

// Anything that is not a vehicle prototype, null included, gives 0, which VehicleClassOf sorts
// under road vehicles.
int VehicleTypeOf(const EPrototype* prototype) {
  const auto* vehicle = dynamic_cast<const EVehiclePrototype*>(prototype);
  return vehicle != nullptr ? vehicle->taskType : 0;
}

EPrototype* FindSquadPrototype(const BLString& path) {
  return path.Length() == 0 ? nullptr : Arrivals().FindPrototype(path);
}

// Null when the created object is of another class, so callers must test the result.
EGenericObject* CreateSquadObject(EScene& scene, const BLString& path) {
  return dynamic_cast<EGenericObject*>(scene.CreateObject(FindSquadPrototype(path)));
}

// ReadOrders must read the fields in the same order. pendingVehicleId is left out, because a
// waiting vehicle is made anew by Place.
void WriteOrders(ESerializer& serializer, const std::vector<ESquadOrder>& orders) {
  serializer.WriteUInt(static_cast<uint32_t>(orders.size()));
  for (const ESquadOrder& order : orders) {
    serializer.WriteInt(order.seats);
    serializer.WriteInt(order.transportPlaces);
    serializer.WriteFloat(order.travelTime);
    serializer.WriteFloat(order.speed);
    serializer.WriteInt(order.price);
    serializer.WriteBLString(order.prototype);
    serializer.WriteUInt(static_cast<uint32_t>(order.crew.size()));
    for (const BLString& crew : order.crew) serializer.WriteBLString(crew);
  }
}

// Orders read before a failure stay in the vector, so the caller should read into a temporary one,
// as SerializeFrom does.
bool ReadOrders(ESerializer& serializer, std::vector<ESquadOrder>& orders) {
  uint32_t count = 0;
  if (serializer.ReadUInt(&count) != 4 ||
      count > static_cast<uint32_t>(serializer.GetBytesLeft() / kOrderRecordBytes))
    return false;
  for (uint32_t i = 0; i < count; ++i) {
    ESquadOrder order;
    int32_t seats = 0, places = 0, price = 0;
    serializer.ReadInt(&seats);
    serializer.ReadInt(&places);
    serializer.ReadFloat(&order.travelTime);
    serializer.ReadFloat(&order.speed);
    serializer.ReadInt(&price);
    serializer.ReadBLString(&order.prototype);
    order.seats = seats, order.transportPlaces = places, order.price = price;
    uint32_t crew = 0;
    // With 40 bytes left, at most 10 names can follow; a larger count is refused before the loop
    // starts.
    if (serializer.ReadUInt(&crew) != 4 ||
        crew > static_cast<uint32_t>(serializer.GetBytesLeft() / kCrewRecordBytes))
      return false;
    for (uint32_t c = 0; c < crew; ++c) {
      BLString name;
      serializer.ReadBLString(&name);
      order.crew.push_back(name);
    }
    if (serializer.Failed()) return false;
    orders.push_back(std::move(order));
  }
  return !serializer.Failed();
}

}  // namespace

EPrototype* ESquadArrivalServices::FindPrototype(const BLString& path) {
  EPrototypeManager* prototypes = EPrototypeManager::GetInstance();
  return prototypes != nullptr ? prototypes->FindPrototype(path.GetText()) : nullptr;
}

// A negative amount pays money back, which Place uses for refunds. Without a current budget
// nothing happens.
void ESquadArrivalServices::SpendMoney(int amount) {
  if (EMissionBudget* budget = EMissionBudget::GetCurrent())
    budget->SetMoney(budget->GetMoneyLeft() - amount);
}

void ESquadArrivalServices::OnSquadVehicleArrived(EGenericObject* vehicle) {
  if (EMission* mission = GetCurrentMission()) mission->OnSquadVehicleArrived(vehicle);
}

// The route finder takes the extents before the position, the reverse of this method. The heading
// is passed on in radians.
bool ESquadArrivalServices::IsBlocked(const OstVector_cl& position, const OstVector_cl& halfExtents,
                                      float heading, int flags) {
  return ERouteFinderServices::Get()->IsBlocked(halfExtents, position, heading, flags);
}

ESquadArrivalServices* ESquadArrivalServices::Get() {
  return g_arrivalServices != nullptr ? g_arrivalServices : &g_defaultArrivalServices;
}

void ESquadArrivalServices::Set(ESquadArrivalServices* services) {
  g_arrivalServices = services;
}

ESquadArrivals::~ESquadArrivals() {
  // Pending vehicles belong to their orders; the scene may be gone by now,
  // so only a live scene is asked to delete them.
  if (EScene::GetInstance() == nullptr) return;
  // Removes vehicles that still wait hidden at an entry; those that have arrived no longer carry
  // an order's id and stay.
  for (ESquadOrder& order : m_orders) DropPending(order);
}

int ESquadArrivals::VehicleClassOf(int vehicleType) {
  switch (vehicleType) {
    case kTypeWaterAircraft:
    case kTypePoliceHeli:
    case kTypeRescueHeli:
      return EEntryExitPoint::kAircraft;
    case kTypeRescueBoat:
    case kTypeFireBoat:
      return EEntryExitPoint::kBoats;
    default:
      return EEntryExitPoint::kRoadVehicles;
  }
}

float ESquadArrivals::TravelTime(int vehicleClass, float speed) const {
  float length = Arrivals().GetRouteLength(vehicleClass);
  // A negative length is replaced by 1, which gives a very short trip instead of a negative time.
  if (length < 0.0f) length = 1.0f;
  const float rate = speed * kTravelSpeedFactor;
  // A speed of 0 in the catalogue would never arrive: it is due at once.
  return rate > 0.0f ? length / rate : 0.0f;
}

// Neither pointer is owned, and the clock is part of the game, so null must be set before the game
// is destroyed.
void ESquadArrivals::SetGame(Game* game) {
  m_game = game;
  m_clock = game != nullptr ? &game->GetClock() : nullptr;
}

float ESquadArrivals::GameTimeSec() const {
  return m_clock != nullptr ? m_clock->GetTimeSec() : 0.0f;
}

// Works on a copy: the caller's order stays as it is, and the copy starts without a waiting
// vehicle.
void ESquadArrivals::Order(const ESquadOrder& order) {
  ESquadOrder placed = order;
  placed.pendingVehicleId = -1;
  const int type = VehicleTypeOf(FindSquadPrototype(order.prototype));
  const int vehicleClass = VehicleClassOf(type);
  placed.travelTime = TravelTime(vehicleClass, order.speed);
  // Water aircraft need a target first, so the order is only held here. Price and map display
  // follow in PlaceHeldAircraft.
  if (type == kTypeWaterAircraft) {
    if (m_game != nullptr) m_game->SetAircraftTargeting(true);
    m_heldOrders.push_back(std::move(placed));
    return;
  }
  Arrivals().SpendMoney(order.price);
  Arrivals().ShowOrderOnMap(vehicleClass, type, static_cast<int>(order.crew.size()),
                            placed.travelTime);
  m_orders.push_back(std::move(placed));
}

void ESquadArrivals::PlaceHeldAircraft() {
  if (m_heldOrders.empty()) return;
  ESquadOrder& first = m_heldOrders.front();
  const int type = VehicleTypeOf(FindSquadPrototype(first.prototype));
  if (type != kTypeWaterAircraft) return;
  Arrivals().SpendMoney(first.price);
  Arrivals().ShowOrderOnMap(EEntryExitPoint::kAircraft, type, static_cast<int>(first.crew.size()),
                            first.travelTime);
  // The travel time worked out in Order starts to run only now, because Update ages only this
  // list.
  m_orders.push_back(std::move(first));
  m_heldOrders.erase(m_heldOrders.begin());
  Arrivals().SetAircraftButton(false, kAircraftCooldownSec);
  m_cooldownStart = GameTimeSec();
}

// No money is returned, since a held order has not been charged yet. Only in free play is the
// order itself given back.
void ESquadArrivals::CancelHeldAircraft() {
  if (m_heldOrders.empty()) return;
  // Copied before the erase, as GiveBackOrder needs it afterwards.
  const ESquadOrder order = m_heldOrders.front();
  m_heldOrders.erase(m_heldOrders.begin());
  if (m_game != nullptr && m_game->IsFreePlay()) Arrivals().GiveBackOrder(order);
}

void ESquadArrivals::Update(float stepSec) {
  // A start of -1 means no cooldown is running. While one runs, the button gets the time still
  // left in each update.
  if (m_cooldownStart > 0.0f) {
    const float elapsed = GameTimeSec() - m_cooldownStart;
    if (elapsed >= kAircraftCooldownSec) {
      m_cooldownStart = -1.0f;
      Arrivals().SetAircraftButton(true, 0.0f);
    } else {
      Arrivals().SetAircraftButton(false, kAircraftCooldownSec - elapsed);
    }
  }
  for (size_t i = 0; i < m_orders.size(); ++i) {
    ESquadOrder& order = m_orders[i];
    order.travelTime -= stepSec;
    // With 5 s of travel and steps of 1 s, the order is placed in the fourth update, when 1 s is
    // left.
    if (order.travelTime > kDueSec) continue;
    Place(order);
    // An id still set means every matching entry was blocked. The order stays and is tried again
    // in the next update.
    if (order.pendingVehicleId != -1) continue;
    m_orders.erase(m_orders.begin() + static_cast<long>(i));
    // The erase has moved the elements and left the order reference invalid, so the loop ends
    // here; at most one order leaves the list per update.
    break;
  }
}

// True means the vehicle has arrived. False covers both a blocked vehicle and an order that is
// given up; Update tells them apart by pendingVehicleId.
bool ESquadArrivals::Place(ESquadOrder& order) {
  EScene* scene = EScene::GetInstance();
  EPrototype* prototype = FindSquadPrototype(order.prototype);
  const int type = VehicleTypeOf(prototype);
  const int vehicleClass = VehicleClassOf(type);
  bool hasEntry = false;
  if (scene != nullptr && prototype != nullptr) {
    // Entries are tried in the scene's order, and the first free one of the right class is taken.
    for (const EEntryExitPoint* entry : scene->GetEntryExitPoints()) {
      if (entry->kind != EEntryExitPoint::kEntry || entry->vehicleClass != vehicleClass) continue;
      hasEntry = true;
      // A vehicle left from an earlier try is used again, so one order does not fill the scene
      // with copies.
      auto* vehicle = dynamic_cast<EGenericObject*>(scene->GetActor(order.pendingVehicleId));
      if (vehicle == nullptr) {
        vehicle = dynamic_cast<EGenericObject*>(scene->CreateObject(prototype));
        if (vehicle == nullptr) break;
        // Noted at once, so that DropPending can delete the vehicle if the order ends before it
        // arrives.
        order.pendingVehicleId = vehicle->GetID();
        Arrivals().SetupVehicle(vehicle, order.seats, order.transportPlaces, order.speed / 9.0f);
      }
      // A direction of (0, 1) gives 90 degrees.
      const float headingDeg = std::atan2(entry->direction.y, entry->direction.x) * kRadToDeg;
      OstMatrix3x3_cl rotation;
      Ostra::Math.EulerToMatrix(headingDeg, 0.0f, 0.0f, rotation);
      OstVector_cl at = entry->position;
      if (vehicleClass == EEntryExitPoint::kAircraft) {
        const bool heli = type == kTypePoliceHeli || type == kTypeRescueHeli;
        at.z += heli ? kHeliRaiseUnits : kAircraftRaiseUnits;
      }
      vehicle->SetRotation(rotation);
      vehicle->SetPosition(at);
      OstBoundingBox_cl box;
      // Stays zero when the vehicle has no box; the blocking test then checks just the point.
      OstVector_cl half(0.0f, 0.0f, 0.0f);
      if (vehicle->GetEnclosureBox(box)) {
        half = OstVector_cl((box.maxX - box.minX) * 0.5f, (box.maxY - box.minY) * 0.5f,
                            (box.maxZ - box.minZ) * 0.5f);
      }
      const bool heli = type == kTypePoliceHeli || type == kTypeRescueHeli;
      // A waiting vehicle, hidden at the entry, is nobody's obstacle: not
      // of its own arrival nor of another waiting one's. It becomes the
      // route finder's obstacle when it arrives.
      ERouteFinderServices* route = ERouteFinderServices::Get();
      route->RemoveObject(vehicle);
      // A blocked vehicle is hidden and moved to the next matching entry. If none is free, it
      // remains at the last one tried, out of the route finder, with its id kept in the order.
      if (Arrivals().IsBlocked(at, half, headingDeg / kRadToDeg, heli ? kHeliObstacleFlags : 0)) {
        vehicle->SetFlag(OF_HIDDEN);
        continue;
      }
      route->AddObject(vehicle);
      vehicle->ClearFlag(OF_HIDDEN);
      // From here on the vehicle belongs to the scene: DropPending can no longer delete it, and
      // Update drops the order.
      order.pendingVehicleId = -1;
      // The first goal lies the entry's length along its direction: from (100, 0) with direction
      // (1, 0) and length 500 it is (600, 0).
      const OstVector_cl first = entry->position + entry->direction * entry->length;
      if (vehicleClass == EEntryExitPoint::kAircraft) {
        // Aircraft keep the raised height, while ground vehicles and boats head for the goal's own
        // z.
        vehicle->PushActionFlyTo(ACTION_NEWLIST, first.x, first.y, at.z, false, headingDeg);
      } else {
        vehicle->PushActionMove(ACTION_NEWLIST, first.x, first.y, first.z);
      }
      if (type == kTypeWaterAircraft) {
        const OstVector_cl target =
            m_game != nullptr ? m_game->PopAircraftTarget() : OstVector_cl(0.0f, 0.0f, 0.0f);
        Arrivals().SetAircraftTarget(vehicle, target);
        // Carries the flight on past the target in a straight line. From (0, 0) to a target at
        // (3000, 4000) the distance is 5000, so the offset is scaled by 2 and the flight ends at
        // (9000, 12000).
        OstVector_cl on(target.x - first.x, target.y - first.y, 0.0f);
        const float length = std::sqrt(on.x * on.x + on.y * on.y);
        // Without the test, a target at the first goal would divide by zero; the flight then ends
        // near the target.
        if (length > 1e-3f) on = on * (kAircraftFlyOnUnits / length);
        vehicle->PushActionFlyTo(ACTION_APPEND, target.x + on.x, target.y + on.y, at.z, false,
                                 headingDeg);
        // Appended last, so it follows the pass over the target.
        vehicle->PushActionReturnToBase(ACTION_APPEND);
      } else {
        Arrivals().PlaySound(kArrivalSound, at);
      }
      // Done before the mission is told, so its handler finds the vehicle already manned.
      SeatCrew(order, *vehicle);
      Arrivals().OnSquadVehicleArrived(vehicle);
      return true;
    }
  }
  if (!hasEntry || prototype == nullptr || scene == nullptr) {
    // Nowhere to arrive: the order goes, and so does its money's charge.
    BLGetConsole()->Print("?No entry point for the squad vehicle %s: order refunded",
                          order.prototype.GetText());
    // An earlier try may have left a hidden vehicle. Clearing the id also lets Update remove the
    // order.
    DropPending(order);
    // The negative price pays back what was charged when the order entered the running list.
    Arrivals().SpendMoney(-order.price);
  }
  return false;
}

void ESquadArrivals::SeatCrew(const ESquadOrder& order, EGenericObject& vehicle) {
  EScene* scene = EScene::GetInstance();
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  for (const BLString& name : order.crew) {
    auto* person = dynamic_cast<EPerson*>(CreateSquadObject(*scene, name));
    // A crew name that yields no person is left out, and the others still board.
    if (person == nullptr) continue;
    vehicles->AddPassenger(&vehicle, person);
    const RoleInfo* role = person->GetRoleInfo();
    // Healing is tested first, so someone who can also aim gets the emergency case, not the rifle.
    if (role != nullptr && role->CanHeal()) {
      person->SetEquipment(EQUIP_EMERGENCY_CASE);
    } else if (role != nullptr && role->CanAimedShot()) {
      person->SetEquipment(EQUIP_RIFLE);
    }
    // Comes after the role's choice, so a person who can repair ends with this case set last.
    if (person->HasCommand("repair")) person->SetEquipment(EQUIP_THW_CASE);
    if (person->HasCommand("SendDog")) {
      // The dog is loaded as transport, not as a passenger. If it cannot be created, its handler
      // boards alone.
      if (auto* dog = dynamic_cast<EPerson*>(CreateSquadObject(*scene, BLString(kRescueDog))))
        vehicles->AddTransport(&vehicle, dog);
    }
  }
}

// Copes with an actor that no longer exists; the id is cleared in each case, so a second call does
// nothing.
void ESquadArrivals::DropPending(ESquadOrder& order) {
  EScene* scene = EScene::GetInstance();
  if (order.pendingVehicleId != -1 && scene != nullptr) {
    if (EActor* vehicle = scene->GetActor(order.pendingVehicleId)) scene->DeleteActor(vehicle);
  }
  order.pendingVehicleId = -1;
}

// Forgets both lists without refunds and makes the aircraft button available again, even in the
// middle of a cooldown.
void ESquadArrivals::Reset() {
  for (ESquadOrder& order : m_orders) DropPending(order);
  m_orders.clear();
  m_heldOrders.clear();
  m_cooldownStart = -1.0f;
  Arrivals().SetAircraftButton(true, 0.0f);
}

int ESquadArrivals::CountOrders(const char* prototype) const {
  int count = 0;
  // Held aircraft count as ordered too; a null prototype counts nothing.
  for (const auto* list : {&m_orders, &m_heldOrders})
    for (const ESquadOrder& order : *list)
      if (prototype != nullptr && order.prototype == prototype) ++count;
  return count;
}

// Draws the running orders with the time they have left. Held aircraft are not shown, as they are
// not travelling yet.
void ESquadArrivals::ShowOnMap() {
  for (const ESquadOrder& order : m_orders) {
    const int type = VehicleTypeOf(FindSquadPrototype(order.prototype));
    Arrivals().ShowOrderOnMap(VehicleClassOf(type), type, static_cast<int>(order.crew.size()),
                              order.travelTime);
  }
}

// A held aircraft that still lacks its target counts as well.
bool ESquadArrivals::HasAircraftUnderWay() const {
  for (const auto* list : {&m_orders, &m_heldOrders})
    for (const ESquadOrder& order : *list)
      if (VehicleTypeOf(FindSquadPrototype(order.prototype)) == kTypeWaterAircraft) return true;
  return false;
}

// Tells whether the actor is a vehicle still waiting for a free entry. Once it has arrived, the
// order's id is -1 and the answer is false.
bool ESquadArrivals::IsTransient(const EActor* actor) const {
  if (actor == nullptr) return false;
  for (const ESquadOrder& order : m_orders)
    if (order.pendingVehicleId != -1 && order.pendingVehicleId == actor->GetID()) return true;
  return false;
}

// Running orders, held orders and cooldown start, in the sequence SerializeFrom expects.
bool ESquadArrivals::SerializeTo(ESerializer& serializer) {
  WriteOrders(serializer, m_orders);
  WriteOrders(serializer, m_heldOrders);
  serializer.WriteFloat(m_cooldownStart);
  return !serializer.Failed();
}

bool ESquadArrivals::SerializeFrom(ESerializer& serializer) {
  // Everything is read into locals first, so a damaged record leaves the present orders untouched.
  std::vector<ESquadOrder> orders, held;
  float cooldown = -1.0f;
  if (!ReadOrders(serializer, orders) || !ReadOrders(serializer, held) ||
      serializer.ReadFloat(&cooldown) != 4 || serializer.Failed())
    return false;
  // Must come before the lists are replaced: the ids would be lost, and the hidden vehicles would
  // stay in the scene with no order to release them.
  for (ESquadOrder& order : m_orders) DropPending(order);
  m_orders = std::move(orders);
  m_heldOrders = std::move(held);
  m_cooldownStart = cooldown;
  return true;
}
