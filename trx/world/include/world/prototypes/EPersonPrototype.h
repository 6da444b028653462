// EPersonPrototype: the prototype of a person or an animal (type 1, folder
// "Persons"): voice, gender, role, squad type, eight resistances and a fire
// material. Its hidden entity binds the adult animation set at once.
#pragma once

#include "world/prototypes/EPrototype.h"

class EPersonPrototype : public EPrototype {
 public:
  static constexpr int kNumResistances = 8;

  // Loads file.
  EPersonPrototype(const char* folder, const char* file);
  // A new, empty prototype that is not loaded.
  EPersonPrototype(const char* folder, const char* name, const char* file);
  // Everything, the base part through Assign.
  EPersonPrototype(const EPersonPrototype& other);
  EPersonPrototype& operator=(const EPersonPrototype& other);
  ~EPersonPrototype() override;

  // The base form, then this class's part (SerializeOwnTo/From).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // The base's attributes and elements, then "Voice", "Gender", "Role",
  // "SquadType", "Resistance" and "Material". A material the scene does not
  // hold reads as "Person".
  void WriteXml(XmlElement& root) override;
  void ReadXml(const XmlElement& root) override;

  // This class's part of the binary form, which follows the base's: the
  // version mark 0.1, voice, gender, role, squad type, the resistances and
  // the material. False when the serializer failed.
  bool SerializeOwnTo(ESerializer& serializer) const;
  bool SerializeOwnFrom(ESerializer& serializer);

  // -1 for none.
  int voice = -1;
  // 0 male, 1 female, 2 child, 3 animal.
  int gender = 0;
  // 0 unknown, 1 civilian, 2 squad, 3 gangster, 4 drowning, 5 animal.
  int role = 0;
  int squadType = 0;
  float resistance[kNumResistances] = {};
  // The fire material's name.
  BLString material;

 private:
  void CopyOwn(const EPersonPrototype& other);
  void ApplyMaterialFallback();
};
