// The squad arrivals' questions to the in-game map screen: the length of a
// vehicle class's arrival route (road, water, air: the map's three paths)
// and an order shown travelling along it with its crew count. Everything
// else the arrivals ask goes on to the services installed before these
// (the vehicle browsers' aircraft entry and stock, the mission, the sound),
// so the two sets of answers stack in either order of installation. A
// service the arrivals gain must be passed on here as well.
// Main thread only.
#pragma once

#include "Game/squad/ESquadArrivals.h"

class MapArrivalServices final : public ESquadArrivalServices {
 public:
  // Not owned; never null (ESquadArrivalServices::Get()'s at the time).
  explicit MapArrivalServices(ESquadArrivalServices* next) : m_next(next) {}

  // Below 0 without a map screen; 1.0 while it has not measured its paths.
  float GetRouteLength(int vehicleClass) const override;
  void ShowOrderOnMap(int vehicleClass, int vehicleType, int crewCount, float travelTime) override;

  void SetAircraftButton(bool enabled, float secondsLeft) override {
    m_next->SetAircraftButton(enabled, secondsLeft);
  }
  void GiveBackOrder(const ESquadOrder& order) override { m_next->GiveBackOrder(order); }
  void PlaySound(const char* file, const OstVector_cl& position) override {
    m_next->PlaySound(file, position);
  }
  void SpendMoney(int amount) override { m_next->SpendMoney(amount); }
  void OnSquadVehicleArrived(EGenericObject* vehicle) override {
    m_next->OnSquadVehicleArrived(vehicle);
  }
  EPrototype* FindPrototype(const BLString& path) override { return m_next->FindPrototype(path); }
  void SetupVehicle(EGenericObject* vehicle, int seats, int transportPlaces, float speed) override {
    m_next->SetupVehicle(vehicle, seats, transportPlaces, speed);
  }
  void SetAircraftTarget(EGenericObject* vehicle, const OstVector_cl& target) override {
    m_next->SetAircraftTarget(vehicle, target);
  }
  bool IsBlocked(const OstVector_cl& position, const OstVector_cl& halfExtents, float heading,
                 int flags) override {
    return m_next->IsBlocked(position, halfExtents, heading, flags);
  }

 private:
  ESquadArrivalServices* m_next;
};
