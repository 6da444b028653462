// ETerrainSpecs: what the prototypes ask of the terrain class table: an
// entry by name, and an entry's name. The table itself is the fire,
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
