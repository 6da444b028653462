// The terrain classes: how fast each kind of mover gets across a kind of
// ground, read from "mod:Specs/terrain.xml". The file's root element holds
// "terrain" elements, each with the attribute "name" and, per factor, an
// optional child element named for its mover class (below) with the
// attribute "value", a decimal number; what is missing or malformed reads
// as 0, other elements are ignored. Names compare without regard to case;
// of two classes of one name the first is kept.
//
// The table answers the world model's ETerrainSpecs (the prototypes' and
// virtual objects' lookups by name). Main thread only.
#pragma once

#include "baselib/containers/BLMapTree.h"
#include "baselib/text/BLString.h"
#include "world/prototypes/ETerrainSpecs.h"

// The mover classes, the table's columns (ETerrainSpec::GetValue); 0 and 11
// are never set and answer 0.
enum ETerrainClass {
  TC_NONE = 0,
  TC_CAR = 1,
  TC_TRUCK = 2,
  TC_OFFROAD = 3,
  TC_TRACK = 4,
  TC_BOAT = 5,
  TC_SHIP = 6,
  TC_DIVER = 7,
  TC_AIRPLANE = 8,
  TC_CIVILIAN = 9,
  TC_SQUAD = 10,
  TC_UNUSED = 11,
  TC_HELILANDING = 12,
  TC_ANIMAL = 13,
  TC_VIRTUALFLOOR = 14,
  TC_TRAFFIC = 15,
  TC_NUM_CLASSES = 16
};

// One terrain class: its name and a factor per mover class.
class ETerrainClassSpec final : public ETerrainSpec {
 public:
  const BLString& GetName() const override { return name; }
  EGridTerrain GetValues() const override;
  float GetValue(int mover) const override;

  BLString name = "Unnamed";
  float factors[TC_NUM_CLASSES] = {};
};

class ETerrainClassTable final : public ETerrainSpecs {
 public:
  static constexpr const char* kFile = "mod:Specs/terrain.xml";

  ETerrainClassTable() = default;
  ~ETerrainClassTable() override { Clear(); }
  ETerrainClassTable(const ETerrainClassTable&) = delete;
  ETerrainClassTable& operator=(const ETerrainClassTable&) = delete;

  // Empties the table and reads the file (a virtual path); with s_debug on
  // "Terrain loaded: <name>" is logged for each class. False, and the table
  // empty, when the file cannot be read or parsed.
  bool Load(const char* file = kFile);
  // Deletes every class.
  void Clear();
  // The class of that name; null for a name not present, for "" and null.
  const ETerrainClassSpec* Find(const char* name) const;
  const ETerrainSpec* FindSpec(const char* name) const override { return Find(name); }
  int GetCount() const { return m_classes.GetCount(); }

 private:
  BLMapTree<BLString, ETerrainClassSpec*> m_classes;
};
