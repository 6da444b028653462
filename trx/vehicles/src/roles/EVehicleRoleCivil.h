// The civil traffic roles that serve the map's stopping points
// (EStoppingPoint): the taxi (VT_TAXI) stops at taxi stands, lets its
// passenger out and takes one waiting person; the bus (VT_BUS) stops at bus
// stops, lets a random number of passengers out and takes a random number
// of waiting persons on; the delivery car (VT_DRIVERCAR) carries a delivery
// man and sometimes lets him out at a car halt until he comes back through
// his civilian driver behaviour. Between stops each drives along its
// vehicle's standard path; it leaves the path with a path search to drive
// to a stop and takes it up again afterwards.
//
// Stops and persons are scene actors the roles do not own (free play's
// clean-up and scripts delete persons at any time), so the roles keep their
// ids and look them up whenever they use them; an id that no longer names
// one counts as none. A stop that was served or refused is taken again only
// once the vehicle has been more than 500 units from it.
//
// Main thread only.
#pragma once

#include "vehicles/vehicle/EVehicleRole.h"

#include <cstdint>

class EPath;
class EPerson;
class EStoppingPoint;
class EVehicle;

// What the three roles share (EVehicleRoleStops.cpp).
namespace civil_stops {
// The stopping point of the id while the scene holds one under it; null
// for -1 and for anything else.
EStoppingPoint* StopById(int32_t id);
// The scene's person of the id; null for -1 and for anything else.
EPerson* PersonById(int32_t id);
// The stop search over stopping points of the kind (StoppingPointKind) in
// ascending id order: the last stop (lastId) is skipped, and forgotten
// (lastId -1) once its position is more than 500 units from the vehicle;
// the first other stop of the kind whose position is less than 500 units
// away and whose trigger area holds the vehicle's position is the answer;
// -1 for none.
int32_t FindStop(const EVehicle& vehicle, int32_t kind, int32_t& lastId);
// Whether someone waits at the stop's waiting point.
bool HasWaiting(const EStoppingPoint& stop);
// The first person waiting at the stop's waiting point, taken off its list;
// null when nobody (or no person) waits.
EPerson* PopWaitingPerson(const EStoppingPoint& stop);
// A person that gives up waiting: its civilian waiting point and its
// arrival mark cleared.
void ClearWaitingPoint(EPerson& person);
// Injured, comatose, dead or arrested.
bool IsUnavailable(const EPerson& person);
// The vehicle leaves its path to drive to the stop's halt point (moved
// back along the stop's backward axis by backOffset), arriving with the
// heading of that axis.
void DriveToStop(EVehicle& vehicle, const EStoppingPoint& stop, float backOffset);
// A wait of waitSec (the vehicle's queue replaced), then the standard path
// again at the path's own speed.
void ResumeRoute(EVehicle& vehicle, float waitSec, bool forward);
// The person walks to the vehicle's passenger door and gets in, then waits
// waitSec; its waiting point is cleared.
void SendToVehicle(EPerson& person, EVehicle& vehicle, float waitSec);
}  // namespace civil_stops

class EVehicleRoleTaxi : public EVehicleRole {
 public:
  EVehicleRoleTaxi(EVehicle& vehicle, int32_t type) : EVehicleRole(vehicle, type) {}

  // waitingForCustomer, stand id, last stand id, customer id (-1 for none).
  // Reading takes the stands by id from the scene (an id that names no
  // stopping point reads as none) and never fails beyond the serializer.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // One seat, emptied.
  bool Start() override;
  // Nothing for a destroyed vehicle.
  bool Update() override;
  // A customer walking to the taxi is stopped with a 1 s wait.
  void OnDestroyed() override;

  int32_t GetStandId() const { return m_standId; }
  int32_t GetLastStandId() const { return m_lastStandId; }
  bool IsWaitingForCustomer() const { return m_waitingForCustomer; }
  int32_t GetCustomerId() const { return m_customerId; }

 private:
  void FindTaxiStand();
  // At the stand with nobody waiting for: the passengers out, else one
  // customer called; then the customer followed until he is aboard.
  void ServeStand(EStoppingPoint& stand);
  void LeaveStand(bool hadCustomer);

  int32_t m_standId = -1;
  int32_t m_lastStandId = -1;
  bool m_waitingForCustomer = false;
  int32_t m_customerId = -1;
};

class EVehicleRoleBus : public EVehicleRole {
 public:
  // The seats a bus has; every boarding count is drawn below nine.
  static constexpr int kSeats = 8;
  // The target of a bus lies this share of its model's length behind the
  // stop's halt point.
  static constexpr float kBackShare = 0.3f;

  EVehicleRoleBus(EVehicle& vehicle, int32_t type) : EVehicleRole(vehicle, type) {}

  // waitingForCustomer, count, state, stop id, last stop id, person id.
  // Reading takes the stops by id from the scene and never fails beyond
  // the serializer; a state outside 0 to 3 reads as 0.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // Eight seats, emptied.
  bool Start() override;
  // Nothing for a destroyed vehicle.
  bool Update() override;
  // The person leaving or boarding is stopped with a 1 s wait.
  void OnDestroyed() override;

  // 0 driving on its route, 1 driving to the stop, 2 unloading, 3 loading.
  int32_t GetState() const { return m_state; }
  int32_t GetCount() const { return m_count; }
  int32_t GetStopId() const { return m_stopId; }
  int32_t GetLastStopId() const { return m_lastStopId; }
  int32_t GetPersonId() const { return m_personId; }

 private:
  void FindBusStop();
  void UpdateRoute();
  void UpdateUnloading();
  void UpdateLoading();

  int32_t m_stopId = -1;
  int32_t m_lastStopId = -1;
  // Kept for the record only.
  bool m_waitingForCustomer = false;
  int32_t m_personId = -1;
  int32_t m_state = 0;
  int32_t m_count = 0;
};

class EVehicleRoleDriverCar : public EVehicleRole {
 public:
  // The delivery man of a vehicle without a prototype.
  static constexpr const char* kDefaultDriver = "mod:Prototypes/Persons/Civil/civildeliveryman.txp";
  // The delivery man waits this long after leaving the car at a halt.
  static constexpr float kDeliverySec = 30.0f;

  EVehicleRoleDriverCar(EVehicle& vehicle, int32_t type) : EVehicleRole(vehicle, type) {}

  // state, halt id, last halt id, delivery man id. Reading takes the halts
  // from the scene's stopping points and the man from its persons (an id
  // that names none reads as none) and never fails beyond the serializer;
  // a state outside 0 to 4 reads as 0.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // One seat, its occupant kept; unless a save game is being read, a new
  // delivery man in the seat: from the vehicle prototype's driver entry (no
  // man when it names no person prototype), or kDefaultDriver for a vehicle
  // without a prototype.
  bool Start() override;
  // Nothing for a destroyed vehicle.
  bool Update() override;
  // The delivery man becomes an ordinary civilian.
  void OnDestroyed() override;

  // The path of the halt being served, which the delivery man's driver
  // behaviour waits for; null for none.
  EPath* GetRolePath() const;

  // 0 driving on its route, 1 a halt chosen, 2 driving to the halt, 3 the
  // man leaving the car, 4 waiting for him to come back.
  int32_t GetState() const { return m_state; }
  int32_t GetHaltId() const { return m_haltId; }
  int32_t GetLastHaltId() const { return m_lastHaltId; }
  int32_t GetDeliveryManId() const { return m_deliveryManId; }

 private:
  void FindCarHalt();
  void CreateDeliveryMan();
  // The man's halt path given by name and removed again: he leaves with no
  // object path, free for his driver behaviour to bring him back.
  void SendOut(EPerson& man, const EStoppingPoint* halt);

  int32_t m_haltId = -1;
  int32_t m_lastHaltId = -1;
  int32_t m_state = 0;
  int32_t m_deliveryManId = -1;
};
