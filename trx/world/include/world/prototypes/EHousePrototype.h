// EHousePrototype: the prototype of an enterable house (type 5, folder
// "OpenHouses"): a ceiling, walls and doors as child records and the
// target of its jump pad.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "world/prototypes/EPrototype.h"

#include <memory>
#include <vector>

class EHousePrototype : public EPrototype {
 public:
  using ChildArray = std::vector<std::unique_ptr<EPrototypeChild>>;

  // Loads file.
  EHousePrototype(const char* folder, const char* file);
  // A new, empty prototype that is not loaded.
  EHousePrototype(const char* folder, const char* name, const char* file);
  // Everything, the base part through Assign.
  EHousePrototype(const EHousePrototype& other);
  EHousePrototype& operator=(const EHousePrototype& other);
  ~EHousePrototype() override;

  // The base children first, then the ceiling, the doors and the walls.
  EPrototypeChild* FindChildById(int id) const override;
  // Deletes the ceiling when its prototype is not found, then drops the
  // walls, doors and base children whose prototype is not found.
  void ResolveChildren() override;
  // The base form, then this class's part (SerializeOwnTo/From).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // The base's attributes and elements, then "Ceiling", "Walls" and
  // "Doors" (each when there are parts) and "JumppadTarget". Writing saves
  // the ceiling's and the walls' prototypes too: a failed part save prints
  // "?Saving failed: %s"; a part whose prototype was never resolved keeps
  // its record and is not saved, with one "!" line naming it. A part that
  // leads back to a house whose parts are being saved does not save that
  // house's parts again.
  void WriteXml(XmlElement& root) override;
  void ReadXml(const XmlElement& root) override;

  // This class's part of the binary form, which follows the base's. False
  // when the serializer failed, or when reading meets a count the bytes
  // left cannot hold or a part type without a record class.
  bool SerializeOwnTo(ESerializer& serializer) const;
  bool SerializeOwnFrom(ESerializer& serializer);

  // Gives the ceiling record p, or makes one from p.
  void SetCeiling(EPrototype* p);
  // New records made from p, appended.
  EPrototypeChild* AddWall(EPrototype* p);
  EPrototypeDoor* AddDoor(EPrototype* p);
  // Delete the record; nothing when it is not in the array.
  void RemoveWall(EPrototypeChild* record);
  void RemoveDoor(EPrototypeChild* record);
  // The door record with that id; null for none.
  EPrototypeDoor* FindDoorById(int id) const;
  // The first door with the entrance flag; null for none.
  EPrototypeDoor* FindEntranceDoor() const;
  // Sets the target and marks it used.
  void SetJumppadTarget(const OstVector_cl& position, const OstMatrix3x3_cl& rotation);

  std::unique_ptr<EPrototypeChild> ceiling;
  ChildArray walls;
  // Records of whatever class their type gives; the door records among
  // them are the doors.
  ChildArray doors;
  bool jumppadTargetUsed = false;
  // Relative to the house.
  OstVector_cl jumppadTargetPosition{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl jumppadTargetRotation;

 private:
  void CopyOwn(const EHousePrototype& other);

  // Set while the parts' prototypes are being saved.
  bool m_savingParts = false;
};
