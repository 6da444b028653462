// VehicleInfoRecord: the one description of a vehicle that the vehicle
// browsers fill when the player picks a vehicle and the vehicle info screen
// shows and orders: the catalogue's texts, prices and sizes, up to four crew
// candidates and up to six equipment items. One record for the program run
// (TheVehicleInfoRecord), overwritten by every pick.
#pragma once

#include "Gui/services/UIGameServices.h"
#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

class VehicleListEntry;

struct VehicleInfoRecord {
  static constexpr int kCrewSlots = 4;
  static constexpr int kEquipmentSlots = 6;

  // A candidate: the catalogue's copy (its button pictures are the picture
  // + ".dds", "_ov.dds", "_mk.dds"), then its slot (-1: empty).
  struct Crew : UICrewRecord {
    int reserved = 0;
    int index = -1;
  };
  struct Equipment : UIEquipmentRecord {
    int index = -1;
  };

  BLWString name;
  BLString picture;
  BLString bigPicture;
  BLWString purposeKey;
  BLWString triviaKey;
  BLString prototype;
  int price = 0;
  int speed = 0;
  int capacity = 0;
  int loadSpace = 0;
  int equipmentCount = 0;
  bool valid = false;
  int catalogueValue = -1;
  Crew crew[kCrewSlots];
  Equipment equipment[kEquipmentSlots];
};

VehicleInfoRecord& TheVehicleInfoRecord();

// The record from a vehicle list entry: the catalogue's data; the crew
// candidates the catalogue offers, in its order, in slots 0-3 (the others
// empty); the first six equipment items.
void FillVehicleInfo(const VehicleListEntry& entry, VehicleInfoRecord& record);

// The free play's prices, each rounded to the nearest whole number: the
// catalogue price times the buy factor, and that times the sell factor.
int FreeplayBuyPrice(int basePrice, float buyFactor);
int FreeplaySellPrice(int basePrice, float buyFactor, float sellFactor);
