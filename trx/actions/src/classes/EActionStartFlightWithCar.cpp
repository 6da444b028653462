/*
 * Sends a car and its driver off along a path as a gangster getaway. Init keeps the ids of car and
 * path, and Update resolves them again, checks the driver and then sets the car's role, escape
 * flag and path. Each way out of Update is kFinished, so the action lasts one update and a failed
 * check drops the flight.
 */
#include "actions/classes/EActionStartFlightWithCar.h"

#include "actions/base/ActionRegistry.h"
#include "actions/classes/EVehicleActionServices.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EObjectVehicleServices.h"
#include "world/mapactors/EPath.h"

#include <vector>

using namespace vehicle_actions;

namespace {

const ActionClassRegistration<EActionStartFlightWithCar> kStartFlightWithCarRegistration(
    "EActionStartFlightWithCar");

}  // namespace

bool EActionStartFlightWithCar::Init(EGenericObject* owner, EGenericObject* vehicle, EActor* path,
                                     void* eventRecord) {
  if (!SetOwner(owner)) return false;
  // Without a car or a path there is nothing to flee in or along.
  if (vehicle == nullptr || path == nullptr) return false;
  m_vehicleId = vehicle->GetID();
  m_pathId = path->GetID();
  m_eventRecord = eventRecord;
  return true;
}

int EActionStartFlightWithCar::Update() {
  EGenericObject* owner = GetOwner();
  if (!IsPerson(owner)) return kFinished;
  EScene* scene = EScene::GetInstance();
  EGenericObject* vehicle = Vehicle(m_vehicleId);
  // An id of -1 stands for no path, and the cast turns an actor of another type into null, which
  // ends the action below.
  EPath* path =
      scene != nullptr && m_pathId != -1 ? dynamic_cast<EPath*>(scene->GetPath(m_pathId)) : nullptr;
  if (vehicle == nullptr || path == nullptr) return kFinished;
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  std::vector<int> passengers;
  vehicles->GetPassengers(vehicle, passengers);
  // The empty test must come first, because front() on an empty vector is undefined. The owner has
  // to sit in this car and lead its list: with passengers 7 and 9, only owner 7 gets it moving.
  if (passengers.empty() || owner->GetContainer() != vehicle ||
      passengers.front() != owner->GetID())
    return kFinished;

  // The restore is registered before the role changes below. The escape is reported only when Init
  // was given an event record.
  if (EObjectGameServices::Get()->IsFreeplay()) {
    EVehicleActionServices* services = EVehicleActionServices::Get();
    services->AddFreeplayRestoreForVehicle(vehicle);
    if (m_eventRecord != nullptr)
      services->OnGangsterEscaped(m_eventRecord, vehicle->GetObjectPosition());
  }
  vehicles->SetVehicleRole(vehicle, VT_GANGSTER_GETAWAY);
  vehicles->SetGetawayEscaping(vehicle, true);
  vehicle->SetObjectPath(path, true, 0.0f, false);
  return kFinished;
}

void EActionStartFlightWithCar::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_vehicleId;
  callback.Parameters[1].iValue = m_pathId;
  callback.Parameters[2].pValue = m_eventRecord;
}

bool EActionStartFlightWithCar::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_vehicleId);
  serializer.WriteInt(m_pathId);
  return !serializer.Failed();
}

bool EActionStartFlightWithCar::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t vehicleId = -1, pathId = -1;
  serializer.ReadInt(&vehicleId);
  serializer.ReadInt(&pathId);
  m_vehicleId = vehicleId;
  m_pathId = pathId;
  // The record is a plain pointer and is not saved, so a loaded action flees without reporting the
  // escape.
  m_eventRecord = nullptr;
  return !serializer.Failed();
}
