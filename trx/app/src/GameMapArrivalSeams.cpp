#include "GameMapArrivalSeams.h"

#include "GameSubsystems.h"
#include "Gui/screens/CTrxMap.h"
#include "Gui/screens/GuiManager.h"

namespace {

CTrxMap* ArrivalMap() {
  return GuiGetScreenAs<CTrxMap>(GuiSlot::kMap);
}

}  // namespace

float MapArrivalServices::GetRouteLength(int vehicleClass) const {
  const CTrxMap* map = ArrivalMap();
  return map != nullptr ? map->GetPathLength(vehicleClass) : -1.0f;
}

// The icon's label shows the crew count; the map refuses a class outside
// its three paths and any order before it has measured them.
void MapArrivalServices::ShowOrderOnMap(int vehicleClass, int vehicleType, int crewCount,
                                        float travelTime) {
  if (CTrxMap* map = ArrivalMap())
    map->AddVehicleIcon(vehicleClass, static_cast<VehicleType>(vehicleType), crewCount, travelTime);
}

void ConnectMapArrivalSeams() {
  static MapArrivalServices arrivals(ESquadArrivalServices::Get());
  ESquadArrivalServices::Set(&arrivals);
}
