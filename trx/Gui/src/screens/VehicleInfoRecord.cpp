/*
 * Copies the data of a vehicle list entry into a record, of which one instance is shared by the
 * whole program. Each fill resets every crew and equipment slot, so nothing of the vehicle shown
 * before remains.
 */
#include "Gui/screens/VehicleInfoRecord.h"

#include <algorithm>

#include "Gui/widgets/UITrxVehicleList.h"

VehicleInfoRecord& TheVehicleInfoRecord() {
  static VehicleInfoRecord record;
  return record;
}

void FillVehicleInfo(const VehicleListEntry& entry, VehicleInfoRecord& record) {
  const UIVehicleRecord& vehicle = entry.vehicle;
  record.name = vehicle.name;
  record.picture = vehicle.picture;
  record.bigPicture = vehicle.bigPicture;
  record.purposeKey = vehicle.purposeKey;
  record.triviaKey = vehicle.triviaKey;
  record.prototype = vehicle.prototype;
  record.price = vehicle.price;
  record.speed = vehicle.speed;
  record.capacity = vehicle.seats;
  record.loadSpace = vehicle.loadSpace;
  // This is the vehicle's full count and can exceed the number of equipment slots filled below.
  record.equipmentCount = static_cast<int>(vehicle.equipment.size());
  record.valid = true;
  for (VehicleInfoRecord::Crew& slot : record.crew) slot = VehicleInfoRecord::Crew();
  int slot = 0;
  for (const UICrewRecord& crew : vehicle.crews) {
    if (slot == VehicleInfoRecord::kCrewSlots) break;
    // Unavailable crews leave no gap: if the first and third of three are available, they take
    // slots 0 and 1. The index is therefore the slot, not the place in vehicle.crews.
    if (!crew.available) continue;
    VehicleInfoRecord::Crew& to = record.crew[slot];
    static_cast<UICrewRecord&>(to) = crew;
    to.index = slot++;
  }
  for (int i = 0; i < VehicleInfoRecord::kEquipmentSlots; ++i) {
    VehicleInfoRecord::Equipment& to = record.equipment[i];
    to = VehicleInfoRecord::Equipment();
    if (i >= static_cast<int>(vehicle.equipment.size())) continue;
    // Only the base part is copied; the index belongs to the slot and is set separately.
    static_cast<UIEquipmentRecord&>(to) = vehicle.equipment[static_cast<size_t>(i)];
    to.index = i;
  }
}
