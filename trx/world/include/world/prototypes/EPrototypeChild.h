// The child records of a prototype: a part made from another prototype,
// placed relative to its parent, with door, wheel and superstructure
// records adding what those parts need.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <memory>
#include <vector>

class EPrototype;
class ESerializer;
class XmlElement;

// What the children ask of the prototype manager.
class EPrototypeLookup {
 public:
  virtual ~EPrototypeLookup() = default;
  // The prototype registered under file, or null.
  virtual EPrototype* FindPrototype(const char* file) = 0;

  // The installed lookup (not owned); null when none is installed.
  static EPrototypeLookup* GetInstance();
  static void SetInstance(EPrototypeLookup* lookup);
};

class EPrototypeChild {
 public:
  EPrototypeChild() = default;
  explicit EPrototypeChild(EPrototype* prototype);
  EPrototypeChild(int type, EPrototype* prototype);
  // A copy holds a reference of its own to the prototype.
  EPrototypeChild(const EPrototypeChild& other);
  EPrototypeChild& operator=(const EPrototypeChild& other);
  // Releases the reference to the prototype.
  virtual ~EPrototypeChild();

  // Appends the "Child" element to parent / reads one.
  virtual void WriteXml(XmlElement& parent) const;
  virtual void ReadXml(const XmlElement& child);
  // The binary form, starting with the float 0.1; false when the
  // serializer failed.
  virtual bool SerializeFrom(ESerializer& serializer);
  virtual bool SerializeTo(ESerializer& serializer) const;

  // Points the record to prototype (holding a reference) and takes its file.
  void SetPrototype(EPrototype* prototype);
  void SetPosition(const OstVector_cl& value) { position = value; }
  void SetRotation(const OstMatrix3x3_cl& value) { rotation = value; }
  // Asks the prototype manager for filename; true when found.
  bool ResolvePrototype();
  // Points the record to prototype, holding a reference, keeping filename.
  void LinkPrototype(EPrototype* prototype);

  // The program-wide child id counter (starts at 1).
  static int& NextId();
  static void ResetIdCounter();

  int type = 0;
  int id = -1;
  BLString filename;
  BLString name;
  // Set through SetPrototype or LinkPrototype, which keep the reference.
  EPrototype* prototype = nullptr;
  OstVector_cl position{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl rotation;
  bool instantiate = false;
  int burnStatus = 7;

 protected:
  // The "Child" element with the base attributes, appended to parent.
  XmlElement* WriteChildElement(XmlElement& parent) const;
};

class EPrototypeDoor : public EPrototypeChild {
 public:
  EPrototypeDoor() { type = 3; }
  explicit EPrototypeDoor(EPrototype* prototype) : EPrototypeChild(3, prototype) {}
  EPrototypeDoor(const EPrototypeDoor& other) = default;

  void WriteXml(XmlElement& parent) const override;
  void ReadXml(const XmlElement& child) override;
  bool SerializeFrom(ESerializer& serializer) override;
  bool SerializeTo(ESerializer& serializer) const override;

  void SetAxis(const OstVector_cl& value) { axis = value; }

  OstVector_cl axis{0.0f, 0.0f, 1.0f};
  float openAngle = 90.0f;
  int doorType = 0;
  int actionType = 0;
  BLString openSound;
  BLString closeSound;
  int groupId = 0;
  bool entrance = false;
};

class EPrototypeVehicleWheel : public EPrototypeChild {
 public:
  EPrototypeVehicleWheel() { type = 2; }
  explicit EPrototypeVehicleWheel(EPrototype* prototype) : EPrototypeChild(2, prototype) {}
  EPrototypeVehicleWheel(const EPrototypeVehicleWheel& other) = default;

  void WriteXml(XmlElement& parent) const override;
  void ReadXml(const XmlElement& child) override;
  bool SerializeFrom(ESerializer& serializer) override;
  bool SerializeTo(ESerializer& serializer) const override;

  bool steering = false;
};

class EPrototypeVehicleSuperstructure : public EPrototypeChild {
 public:
  EPrototypeVehicleSuperstructure() { type = 4; }
  explicit EPrototypeVehicleSuperstructure(EPrototype* prototype) : EPrototypeChild(4, prototype) {}

  void WriteXml(XmlElement& parent) const override;
  void ReadXml(const XmlElement& child) override;
};

// The record of the element's "Type", having read it; type 1 (obsolete)
// reads as a door that keeps type 1. A type outside 0..4 prints a "?" line
// and gives null.
EPrototypeChild* CreatePrototypeChildFromXml(const XmlElement& child);
// An empty record of the type for binary reading; type 1 a door; null
// outside 0..4.
EPrototypeChild* CreatePrototypeChild(int type);
// Keeps, in order, the records whose prototype is found; deletes the rest.
void ResolveChildArray(std::vector<std::unique_ptr<EPrototypeChild>>& children);
