// ETerrainSpecs: what the prototypes ask of the terrain class table: an
// entry by name, and an entry's name and factors. The table itself is the fire,
// lighting and environment subsystem's; tests install a fake.
#pragma once

#include "baselib/text/BLString.h"
#include "world/grid/EGridActor.h"

class ETerrainSpec {
 public:
  virtual ~ETerrainSpec() = default;
  // The entry's name, its first string field.
  virtual const BLString& GetName() const = 0;
  // The entry's values, as virtual objects copy them (all 0 by default).
  virtual EGridTerrain GetValues() const { return EGridTerrain(); }

  // The mover classes, the columns of the table, indexed by a mover's
  // terrain class: 1 car, 2 truck, 3 offroad, 4 track, 5 boat, 6 ship, 7
  // diver, 8 airplane, 9 civilian, 10 squad, 12 helicopter landing, 13
  // animal, 14 virtual floor, 15 traffic; 0 and 11 name no mover.
  static constexpr int kNumColumns = 16;
  // The entry's factor for a mover class; 0 for 0, 11 and a class outside
  // 0 to 15. The terrain table gives all 16; by default the nine that
  // GetValues carries, and 0 for the others (4, 8, 12, 13, 15).
  virtual float GetValue(int mover) const;
  // The route finder's name for GetValue, which its test terrains answer.
  virtual float GetColumnValue(int column) const { return GetValue(column); }
  // Water: the car factor is 0 or less, and boats, ships or divers have a
  // factor above 0.
  bool IsWater() const;
};

class ETerrainSpecs {
 public:
  virtual ~ETerrainSpecs() = default;
  // The entry of that name, or null.
  virtual const ETerrainSpec* FindSpec(const char* name) const = 0;

  // The installed table; null when none is installed.
  static ETerrainSpecs* GetInstance();
  // Installs a table (not owned); null removes it.
  static void SetInstance(ETerrainSpecs* table);
};
