/*
 * Runs three stop-and-serve cycles in small steps, one pass per Update: FindStop picks a stop near
 * the vehicle, DriveToStop takes it there, persons get out or in through their own action queues,
 * and ResumeRoute puts the vehicle back on its path. Progress is read from outside, by the vehicle
 * falling idle and by a person's current action, so no step blocks. A served or refused stop moves
 * from the current id to the last id, which the next search skips. Records hold these ids and the
 * state, so a saved cycle goes on where it was.
 */
#include "roles/EVehicleRoleCivil.h"

#include "actions/base/ActionTypes.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "objects/persons/RoleInfo.h"
#include "ostra71/game/OstGame.h"
#include "roles/RoleParts.h"
#include "roles/RoleCreators.h"
#include "vehicles/base/EVehicleRoleRegistry.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/EStoppingPoint.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"

namespace civil_roles {

// A released customer or boarding person stops walking with this wait.
constexpr float kReleaseWaitSec = 1.0f;
// The taxi's and the bus's wait before they take up their route again.
constexpr float kDepartWaitSec = 2.0f;
// A customer and a boarding person wait this long once aboard.
constexpr float kTaxiBoardWaitSec = 1.0f;
constexpr float kBusBoardWaitSec = 5.0f;
// A delivery car drives on past a halt above this random value.
constexpr int kSkipHaltAbove = 16384;
// The prototype kind of persons.
constexpr int kDeliveryManKind = 1;

// The id of a stop read from a record: kept while it names a stopping
// point of the scene, else none.
int32_t ReadStopId(int32_t id) {
  // The lookup happens while the record is read, so the scene must hold its stopping points by
  // then; an id not found at that moment is dropped for good.
  return civil_stops::StopById(id) != nullptr ? id : -1;
}

// The person of the id stops what it does with a short wait.
void ReleasePerson(int32_t& id) {
  // ACTION_NEWLIST discards the rest of the person's queue, so the walk to the vehicle and the
  // boarding behind it both end. The id is cleared even when no person was found, and a second
  // call then does nothing.
  if (EPerson* person = civil_stops::PersonById(id))
    person->PushActionWait(ACTION_NEWLIST, kReleaseWaitSec);
  id = -1;
}

// The passengers the scene still holds. A seat that names a person the
// scene deleted (free play's clean-up, a script) is passed over: counted,
// it would keep a taxi or bus waiting for a passenger who never gets out.
int LivePassengers(const EVehicle& vehicle) {
  int live = 0;
  for (int seat = 0; seat < vehicle.GetMaxPassengers(); ++seat) {
    if (civil_stops::PersonById(vehicle.GetPassengerId(seat)) != nullptr) ++live;
  }
  return live;
}

// Whether the person has stopped walking and may be left alone: its
// current action is a wait, or it has none.
bool IsSettled(const EPerson& person) {
  // This is how boarding is seen to be over: SendToVehicle queues the walk, the getting in and
  // then a wait, so the wait becomes current after the other two. Idle counts as well, for a wait
  // that ran out between two checks.
  return person.IsCurrentAction("EActionWait") || person.IsIdle();
}

}  // namespace civil_roles

void RegisterCivilRoles() {
  EVehicleRoleRegistry::Register(
      VT_TAXI, [](EVehicle& vehicle, int32_t type) { return new EVehicleRoleTaxi(vehicle, type); });
  EVehicleRoleRegistry::Register(
      VT_BUS, [](EVehicle& vehicle, int32_t type) { return new EVehicleRoleBus(vehicle, type); });
  EVehicleRoleRegistry::Register(VT_DRIVERCAR, [](EVehicle& vehicle, int32_t type) {
    return new EVehicleRoleDriverCar(vehicle, type);
  });
}

// --- Taxi ---

bool EVehicleRoleTaxi::Start() {
  GetVehicle().SetMaxPassengers(1, true);
  return true;
}

void EVehicleRoleTaxi::FindTaxiStand() {
  m_standId = civil_stops::FindStop(GetVehicle(), SPK_TAXI_STAND, m_lastStandId);
}

bool EVehicleRoleTaxi::Update() {
  EVehicle& vehicle = GetVehicle();
  if (vehicle.IsDestroyed()) return true;
  if (civil_stops::StopById(m_standId) == nullptr) {
    m_standId = -1;
    FindTaxiStand();
    if (EStoppingPoint* stand = civil_stops::StopById(m_standId)) {
      // An empty taxi passes a stand where nobody waits without slowing.
      if (civil_roles::LivePassengers(vehicle) == 0 && !civil_stops::HasWaiting(*stand)) {
        // Remembered as the last stand, or the next Update would find and test the same stand
        // again while the taxi rolls past it.
        m_lastStandId = m_standId;
        m_standId = -1;
      } else {
        civil_stops::DriveToStop(vehicle, *stand, 0.0f);
      }
    }
  }
  EStoppingPoint* stand = civil_stops::StopById(m_standId);
  // Idle means that the drive to the stand has ended. The taxi stays idle while people get in and
  // out, so later Updates come back here until LeaveStand clears the stand.
  if (stand != nullptr && vehicle.IsIdle()) ServeStand(*stand);
  return true;
}

void EVehicleRoleTaxi::ServeStand(EStoppingPoint& stand) {
  EVehicle& vehicle = GetVehicle();
  if (!m_waitingForCustomer) {
    if (civil_roles::LivePassengers(vehicle) > 0) {
      for (int seat = 0; seat < vehicle.GetMaxPassengers(); ++seat) {
        EPerson* passenger = civil_stops::PersonById(vehicle.GetPassengerId(seat));
        // Getting out takes several Updates; pushing the action again with ACTION_NEWLIST would
        // start it afresh on each of them.
        if (passenger != nullptr && !passenger->IsCurrentAction("EActionLeaveCar"))
          passenger->PushActionLeaveCar(ACTION_NEWLIST, &vehicle);
      }
      return;
    }
    if (EPerson* customer = civil_stops::PopWaitingPerson(stand)) {
      civil_stops::SendToVehicle(*customer, vehicle, civil_roles::kTaxiBoardWaitSec);
      m_customerId = customer->GetID();
    }
    // Set even when nobody was waiting: m_customerId is then -1, so the next pass finds no
    // customer and leaves without the departure wait.
    m_waitingForCustomer = true;
    return;
  }
  EPerson* customer = civil_stops::PersonById(m_customerId);
  // A customer who can no longer board is treated like a deleted one, so that the taxi does not
  // stand waiting for him.
  if (customer != nullptr && civil_stops::IsUnavailable(*customer)) customer = nullptr;
  if (customer != nullptr) {
    civil_stops::ClearWaitingPoint(*customer);
    if (!civil_roles::IsSettled(*customer)) return;
  }
  LeaveStand(customer != nullptr);
}

void EVehicleRoleTaxi::LeaveStand(bool hadCustomer) {
  m_waitingForCustomer = false;
  m_customerId = -1;
  // The stand is remembered before it is cleared, so the next search skips it although the taxi
  // still stands in its trigger area.
  m_lastStandId = m_standId;
  m_standId = -1;
  EVehicle& vehicle = GetVehicle();
  civil_stops::ResumeRoute(vehicle, hadCustomer ? civil_roles::kDepartWaitSec : 0.0f,
                           vehicle.IsObjectPathForward());
}

void EVehicleRoleTaxi::OnDestroyed() {
  civil_roles::ReleasePerson(m_customerId);
}

bool EVehicleRoleTaxi::SerializeTo(ESerializer& serializer) {
  if (!EVehicleRole::SerializeTo(serializer)) return false;
  serializer.WriteBool(m_waitingForCustomer);
  serializer.WriteInt(civil_stops::StopById(m_standId) != nullptr ? m_standId : -1);
  serializer.WriteInt(civil_stops::StopById(m_lastStandId) != nullptr ? m_lastStandId : -1);
  // Written without a check, unlike the stands: ServeStand looks the id up before use and takes
  // one that names no person as no customer.
  serializer.WriteInt(m_customerId);
  return !serializer.Failed();
}

bool EVehicleRoleTaxi::SerializeFrom(ESerializer& serializer) {
  if (!EVehicleRole::SerializeFrom(serializer)) return false;
  bool waiting = false;
  int32_t stand = -1, lastStand = -1, customer = -1;
  // The values go into locals first, so a failed read leaves this class's fields as they were; the
  // base class has read its share by then.
  serializer.ReadBool(&waiting);
  serializer.ReadInt(&stand);
  serializer.ReadInt(&lastStand);
  serializer.ReadInt(&customer);
  if (serializer.Failed()) return false;
  m_waitingForCustomer = waiting;
  m_standId = civil_roles::ReadStopId(stand);
  m_lastStandId = civil_roles::ReadStopId(lastStand);
  m_customerId = customer;
  return true;
}

// --- Bus ---

bool EVehicleRoleBus::Start() {
  GetVehicle().SetMaxPassengers(kSeats, true);
  return true;
}

void EVehicleRoleBus::FindBusStop() {
  m_stopId = civil_stops::FindStop(GetVehicle(), SPK_BUS_STOP, m_lastStopId);
}

// One state is handled per call, and a change takes effect on the next Update: 0 to 1 when a stop
// is taken, 1 to 2 on arrival, 2 to 3 when enough people have got out, 3 to 0 on departure.
bool EVehicleRoleBus::Update() {
  if (GetVehicle().IsDestroyed()) return true;
  switch (m_state) {
    case 0:
      UpdateRoute();
      break;
    case 1:
      if (GetVehicle().IsIdle()) m_state = 2;
      break;
    case 2:
      UpdateUnloading();
      break;
    case 3:
      UpdateLoading();
      break;
    default:
      break;
  }
  return true;
}

void EVehicleRoleBus::UpdateRoute() {
  EVehicle& vehicle = GetVehicle();
  FindBusStop();
  EStoppingPoint* stop = civil_stops::StopById(m_stopId);
  if (stop == nullptr) return;
  if (civil_roles::LivePassengers(vehicle) == 0 && !civil_stops::HasWaiting(*stop)) {
    m_lastStopId = m_stopId;
    m_stopId = -1;
    return;
  }
  const OstBoundingBox_cl box = role_parts::ModelBox(&vehicle);
  // The length is the x extent of the model's box: a bus 1000 units long is sent to a point 0.3 *
  // 1000 = 300 units behind the halt point.
  civil_stops::DriveToStop(vehicle, *stop, kBackShare * (box.maxX - box.minX));
  // Here m_count is the number of passengers who stay aboard. With 5 aboard the draw is % 6: a 2
  // means that three get out, a 5 that nobody does. The + 1 also gives an empty bus a valid draw,
  // % 1.
  m_count = Ostra::Game.GetRand() % (civil_roles::LivePassengers(vehicle) + 1);
  m_personId = -1;
  m_state = 1;
}

// Lets passengers out one at a time: no new one is picked while the last still has EActionLeaveCar
// as its current action. A passenger the scene deletes meanwhile counts as having left.
void EVehicleRoleBus::UpdateUnloading() {
  EVehicle& vehicle = GetVehicle();
  const EPerson* leaving = civil_stops::PersonById(m_personId);
  if (leaving != nullptr && leaving->IsCurrentAction("EActionLeaveCar")) return;
  m_personId = -1;
  const int passengers = civil_roles::LivePassengers(vehicle);
  if (passengers <= m_count) {
    m_state = 3;
    // From here on m_count means the number of people the bus fills up to, 0 to 8. With 3 aboard a
    // draw of 5 lets up to two on, a draw of 3 or less nobody.
    m_count = Ostra::Game.GetRand() % (kSeats + 1);
    return;
  }
  // Picks among live passengers, not seats: the null test comes first, so n counts down on live
  // passengers alone. With n = 1 and people in seats 0, 2 and 5, seat 0 lowers n to 0, seat 1 is
  // passed over and the person in seat 2 gets out.
  int n = Ostra::Game.GetRand() % passengers;
  for (int seat = 0; seat < vehicle.GetMaxPassengers(); ++seat) {
    EPerson* passenger = civil_stops::PersonById(vehicle.GetPassengerId(seat));
    if (passenger == nullptr || n-- > 0) continue;
    passenger->PushActionLeaveCar(ACTION_NEWLIST, &vehicle);
    m_personId = passenger->GetID();
    break;
  }
}

// Calls one person at a time and waits until he has settled, so the number aboard is up to date
// when it is compared with m_count. A pass that calls nobody, because enough are aboard, no one
// waits or the stop is gone, sends the bus off in the same Update.
void EVehicleRoleBus::UpdateLoading() {
  EVehicle& vehicle = GetVehicle();
  if (EPerson* boarding = civil_stops::PersonById(m_personId)) {
    if (civil_stops::IsUnavailable(*boarding)) {
      // A person who can no longer board uses up a place: with 2 aboard and m_count at 4, it drops
      // to 3 and one more person is called.
      --m_count;
    } else {
      civil_stops::ClearWaitingPoint(*boarding);
      if (!civil_roles::IsSettled(*boarding)) return;
    }
  }
  m_personId = -1;
  EStoppingPoint* stop = civil_stops::StopById(m_stopId);
  if (stop != nullptr && civil_roles::LivePassengers(vehicle) < m_count) {
    if (EPerson* person = civil_stops::PopWaitingPerson(*stop)) {
      civil_stops::SendToVehicle(*person, vehicle, civil_roles::kBusBoardWaitSec);
      m_personId = person->GetID();
    }
  }
  if (m_personId != -1) return;
  m_state = 0;
  m_lastStopId = m_stopId;
  m_stopId = -1;
  civil_stops::ResumeRoute(vehicle, civil_roles::kDepartWaitSec, vehicle.IsObjectPathForward());
}

void EVehicleRoleBus::OnDestroyed() {
  civil_roles::ReleasePerson(m_personId);
}

bool EVehicleRoleBus::SerializeTo(ESerializer& serializer) {
  if (!EVehicleRole::SerializeTo(serializer)) return false;
  serializer.WriteBool(m_waitingForCustomer);
  serializer.WriteInt(m_count);
  serializer.WriteInt(m_state);
  serializer.WriteInt(civil_stops::StopById(m_stopId) != nullptr ? m_stopId : -1);
  serializer.WriteInt(civil_stops::StopById(m_lastStopId) != nullptr ? m_lastStopId : -1);
  serializer.WriteInt(m_personId);
  return !serializer.Failed();
}

bool EVehicleRoleBus::SerializeFrom(ESerializer& serializer) {
  if (!EVehicleRole::SerializeFrom(serializer)) return false;
  bool waiting = false;
  int32_t count = 0, state = 0, stop = -1, lastStop = -1, person = -1;
  serializer.ReadBool(&waiting);
  serializer.ReadInt(&count);
  serializer.ReadInt(&state);
  serializer.ReadInt(&stop);
  serializer.ReadInt(&lastStop);
  serializer.ReadInt(&person);
  if (serializer.Failed()) return false;
  m_waitingForCustomer = waiting;
  m_count = count;
  // A state unknown to Update would land in its default branch and hold the bus there for good, so
  // the bus starts over on its route instead.
  m_state = state >= 0 && state <= 3 ? state : 0;
  m_stopId = civil_roles::ReadStopId(stop);
  m_lastStopId = civil_roles::ReadStopId(lastStop);
  m_personId = person;
  return true;
}

// --- Delivery car ---

bool EVehicleRoleDriverCar::Start() {
  GetVehicle().SetMaxPassengers(1, false);
  EScene* scene = EScene::GetInstance();
  // While a save is loaded no man is made, since his id comes from the record; making one here
  // would add a second man.
  if (scene != nullptr && !scene->IsLoading()) CreateDeliveryMan();
  return true;
}

void EVehicleRoleDriverCar::CreateDeliveryMan() {
  EVehicle& vehicle = GetVehicle();
  const EVehiclePrototype* own = vehicle.GetVehiclePrototype();
  // kDefaultDriver serves a vehicle with no prototype at all. When a vehicle prototype's driver
  // entry names no person prototype, the method returns early and m_deliveryManId keeps its value.
  const char* file = vehicle.GetPrototype() == nullptr ? kDefaultDriver
                     : own != nullptr                  ? own->driver.GetText()
                                                       : "";
  if (file == nullptr || *file == '\0') return;
  EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(file);
  if (prototype == nullptr || prototype->type != civil_roles::kDeliveryManKind) return;
  auto* man = new EPerson(prototype);
  EScene::GetInstance()->AddActor(man, false);
  vehicle.AddPassenger(man);
  man->SetCommandable(false);
  // A man with another kind of role info still rides in the seat, but gets no driver behaviour.
  if (auto* civilian = dynamic_cast<CivilianRoleInfo*>(man->GetRoleInfo())) {
    civilian->SetBehaviour(BEHAVIOUR_CIVILIAN_DRIVER);
    civilian->SetDriverVehicle(&vehicle);
  }
  m_deliveryManId = man->GetID();
}

void EVehicleRoleDriverCar::FindCarHalt() {
  m_haltId = civil_stops::FindStop(GetVehicle(), SPK_CAR_HALT, m_lastHaltId);
}

EPath* EVehicleRoleDriverCar::GetRolePath() const {
  const EStoppingPoint* halt = civil_stops::StopById(m_haltId);
  return halt != nullptr ? halt->GetPath() : nullptr;
}

bool EVehicleRoleDriverCar::Update() {
  EVehicle& vehicle = GetVehicle();
  if (vehicle.IsDestroyed()) return true;
  EPerson* man = civil_stops::PersonById(m_deliveryManId);
  switch (m_state) {
    case 0: {
      FindCarHalt();
      const EStoppingPoint* halt = civil_stops::StopById(m_haltId);
      if (halt == nullptr) break;
      // Drawn once per halt, because a refused halt becomes the last one and is skipped: 16384
      // still stops, 16385 drives on. A halt without a path is passed too, as the man's driver
      // behaviour would have no path to wait for.
      if (Ostra::Game.GetRand() > civil_roles::kSkipHaltAbove || halt->GetPath() == nullptr) {
        m_lastHaltId = m_haltId;
        m_haltId = -1;
      } else {
        m_state = 1;
      }
      break;
    }
    case 1:
      // The halt may have been deleted since state 0 chose it; the search then starts over.
      if (const EStoppingPoint* halt = civil_stops::StopById(m_haltId)) {
        civil_stops::DriveToStop(vehicle, *halt, 0.0f);
        m_state = 2;
      } else {
        m_state = 0;
      }
      break;
    case 2:
      if (vehicle.IsIdle() && man != nullptr) {
        // Leaving the car replaces his queue and the wait is appended behind it. With
        // ACTION_NEWLIST on the wait too, he would lose the order to get out.
        man->PushActionLeaveCar(ACTION_NEWLIST, &vehicle);
        SendOut(*man, civil_stops::StopById(m_haltId));
        man->PushActionWait(ACTION_APPEND, kDeliverySec);
        m_state = 3;
      }
      break;
    case 3:
      if (man != nullptr && !man->IsCurrentAction("EActionLeaveCar")) m_state = 4;
      break;
    case 4:
      // His return is read from the seats, not from his actions: the driver behaviour brings him
      // back aboard on its own.
      if (civil_roles::LivePassengers(vehicle) > 0) {
        civil_stops::ResumeRoute(vehicle, civil_roles::kDepartWaitSec, true);
        m_state = 0;
        m_lastHaltId = m_haltId;
        m_haltId = -1;
      }
      break;
    default:
      break;
  }
  return true;
}

void EVehicleRoleDriverCar::SendOut(EPerson& man, const EStoppingPoint* halt) {
  const EPath* path = halt != nullptr ? halt->GetPath() : nullptr;
  if (path != nullptr) man.SetObjectPath(path->GetName().GetText(), true, 0.0f, false);
  man.SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
}

void EVehicleRoleDriverCar::OnDestroyed() {
  EPerson* man = civil_stops::PersonById(m_deliveryManId);
  auto* civilian = man != nullptr ? dynamic_cast<CivilianRoleInfo*>(man->GetRoleInfo()) : nullptr;
  if (civilian == nullptr) return;
  // The man lives on in the scene, so his link to the vehicle is cut; otherwise his role info
  // would go on naming a destroyed one.
  civilian->SetDriverVehicle(nullptr);
  civilian->SetBehaviour(BEHAVIOUR_CIVILIAN_NORMAL);
}

bool EVehicleRoleDriverCar::SerializeTo(ESerializer& serializer) {
  if (!EVehicleRole::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_state);
  serializer.WriteInt(civil_stops::StopById(m_haltId) != nullptr ? m_haltId : -1);
  serializer.WriteInt(civil_stops::StopById(m_lastHaltId) != nullptr ? m_lastHaltId : -1);
  serializer.WriteInt(civil_stops::PersonById(m_deliveryManId) != nullptr ? m_deliveryManId : -1);
  return !serializer.Failed();
}

bool EVehicleRoleDriverCar::SerializeFrom(ESerializer& serializer) {
  if (!EVehicleRole::SerializeFrom(serializer)) return false;
  int32_t state = 0, halt = -1, lastHalt = -1, man = -1;
  serializer.ReadInt(&state);
  serializer.ReadInt(&halt);
  serializer.ReadInt(&lastHalt);
  serializer.ReadInt(&man);
  if (serializer.Failed()) return false;
  m_state = state >= 0 && state <= 4 ? state : 0;
  m_haltId = civil_roles::ReadStopId(halt);
  m_lastHaltId = civil_roles::ReadStopId(lastHalt);
  // Needs the scene's persons in place before the role is read. A man not found here leaves -1,
  // and Start makes no new one while loading.
  m_deliveryManId = civil_stops::PersonById(man) != nullptr ? man : -1;
  return true;
}
