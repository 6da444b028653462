// EVehiclePrototype: the prototype of a vehicle (type 3, folder "Vehicles"):
// its wheels, doors and superstructures as child records, a sound, the
// vehicle's task type, a wreck model, a fire material, a default driver
// and a resistance to shots.
#pragma once

#include "world/prototypes/EPrototype.h"

#include <memory>
#include <vector>

class EVehiclePrototype : public EPrototype {
 public:
  using ChildArray = std::vector<std::unique_ptr<EPrototypeChild>>;

  // Loads file.
  EVehiclePrototype(const char* folder, const char* file);
  // A new, empty prototype that is not loaded.
  EVehiclePrototype(const char* folder, const char* name, const char* file);
  // Everything, the base part through Assign.
  EVehiclePrototype(const EVehiclePrototype& other);
  EVehiclePrototype& operator=(const EVehiclePrototype& other);
  ~EVehiclePrototype() override;

  // The base children first, then the doors, the wheels and the
  // superstructures.
  EPrototypeChild* FindChildById(int id) const override;
  // Drops the wheels, doors, superstructures and base children whose
  // prototype the manager does not know.
  void ResolveChildren() override;
  // The base form, then this class's part (SerializeOwnTo/From).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // The base's attributes and elements, then "Sound", "Gender", "TaskType",
  // "Wheels", "Doors", "Superstructures" (each only when not empty), the
  // "Wreck" on "Explosion", "Material", "Driver" and "ResistanceShot".
  // Reading preloads the explosion effect and replaces a material the scene
  // does not hold by "Car".
  void WriteXml(XmlElement& root) override;
  void ReadXml(const XmlElement& root) override;

  // This class's part of the binary form, which follows the base's. False
  // when the serializer failed, or when reading meets a count the bytes
  // left cannot hold or a part type without a record class.
  bool SerializeOwnTo(ESerializer& serializer) const;
  bool SerializeOwnFrom(ESerializer& serializer);

  // New records made from p, appended.
  EPrototypeVehicleWheel* AddWheel(EPrototype* p);
  EPrototypeDoor* AddDoor(EPrototype* p);
  EPrototypeVehicleSuperstructure* AddSuperstructure(EPrototype* p);
  // Delete the record; nothing when it is not in the array.
  void RemoveWheel(EPrototypeChild* record);
  void RemoveDoor(EPrototypeChild* record);
  void RemoveSuperstructure(EPrototypeChild* record);
  // The person prototype's file, or empty for null.
  void SetDriver(EPrototype* person);
  // The name part of wreck, without folder and extension.
  BLString GetWreckName() const;

  // Records of whatever class their type gives.
  ChildArray wheels;
  ChildArray doors;
  ChildArray superstructures;
  // The vehicle type, which selects the vehicle's role.
  int taskType = 0;
  int sound = -1;
  int gender = 0;
  // The wreck's model path.
  BLString wreck;
  BLString material;
  // The file of the default driver's person prototype.
  BLString driver;
  float resistanceShot = 0.0f;

 private:
  void CopyOwn(const EVehiclePrototype& other);
  // The explosion effect loaded ahead of use, and the material fall-back.
  void AfterRead();
};
