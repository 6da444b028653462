/*
 * Extends EPrototype with the parts of a house: an optional ceiling, walls, doors and a jumppad
 * target. The XML and serializer methods run the base class's share first and then add or read the
 * house's own, so both directions must keep the same order. Writing the XML also saves the
 * prototypes of the ceiling and walls, which can lead back into this same object; m_savingParts
 * stops that round. Part records are owned by the house, and the pointers handed out for them are
 * borrowed.
 */
#include "world/prototypes/EHousePrototype.h"

#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlDocument.h"
#include "prototypes/EPrototypeParts.h"
#include "world/serializer/ESerializer.h"

namespace {

constexpr float kHouseVersionMark = 0.1f;
// Entry i names element i of the rotation matrix. Writing and reading share the table, so the two
// stay in step.
const char* const kRotationAttributes[9] = {"m00", "m01", "m02", "m03", "m04",
                                            "m05", "m06", "m07", "m08"};

// Four decimals are all that the XML keeps: 0.123456 is stored as 0.1235.
BLString Fixed4(float value) {
  return BLString("%.4f", static_cast<double>(value));
}

// The part's prototype is saved with the house. A part whose prototype was
// never resolved has nothing to save; its record is written all the same.
void SavePart(const EPrototypeChild& part) {
  if (part.prototype == nullptr) {
    BLGetConsole()->PrintLog("!House part %s has no prototype and is not saved",
                             part.filename.GetText());
    return;
  }
  if (!part.prototype->Save()) {
    BLGetConsole()->PrintLog("?Saving failed: %s", part.prototype->file.GetText());
  }
}

}  // namespace

using prototype_parts::ChildArray;

// The false keeps the base from loading. During the base constructor a virtual call would still
// reach the base's own ReadXml, and the house parts would be missed.
EHousePrototype::EHousePrototype(const char* folder_, const char* file_)
    : EPrototype(5, folder_, file_, false) {
  // Loaded here rather than by the base, so that this class's ReadXml runs.
  Load(file.GetText());
}

EHousePrototype::EHousePrototype(const char* folder_, const char* name_, const char* file_)
    : EPrototype(5, folder_, name_, file_) {}

// The base starts with the source's type and empty names; the assignment then fills in the rest.
EHousePrototype::EHousePrototype(const EHousePrototype& other)
    : EPrototype(other.type, "", "", "") {
  *this = other;
}

EHousePrototype& EHousePrototype::operator=(const EHousePrototype& other) {
  if (this != &other) {
    EPrototype::Assign(other);
    CopyOwn(other);
  }
  return *this;
}

EHousePrototype::~EHousePrototype() = default;

// The records are copied rather than shared, since each house deletes its own. A source without a
// ceiling clears the one held here.
void EHousePrototype::CopyOwn(const EHousePrototype& o) {
  ceiling = o.ceiling ? prototype_parts::CopyRecord(*o.ceiling) : nullptr;
  walls = prototype_parts::CopyArray(o.walls);
  doors = prototype_parts::CopyArray(o.doors);
  jumppadTargetUsed = o.jumppadTargetUsed;
  jumppadTargetPosition = o.jumppadTargetPosition;
  jumppadTargetRotation = o.jumppadTargetRotation;
}

void EHousePrototype::SetCeiling(EPrototype* p) {
  // An existing record is kept and only given another prototype, so pointers to it stay valid.
  if (ceiling) {
    ceiling->SetPrototype(p);
  } else {
    ceiling = std::make_unique<EPrototypeChild>(p);
  }
}

EPrototypeChild* EHousePrototype::AddWall(EPrototype* p) {
  walls.push_back(std::make_unique<EPrototypeChild>(p));
  // The record has its own allocation, so this pointer survives growth of the vector and ends with
  // the record's removal.
  return walls.back().get();
}

EPrototypeDoor* EHousePrototype::AddDoor(EPrototype* p) {
  // Kept in a typed local because doors stores base pointers; the caller gets the door without a
  // cast.
  auto* door = new EPrototypeDoor(p);
  doors.emplace_back(door);
  return door;
}

void EHousePrototype::RemoveWall(EPrototypeChild* record) {
  prototype_parts::RemoveRecord(walls, record);
}

void EHousePrototype::RemoveDoor(EPrototypeChild* record) {
  prototype_parts::RemoveRecord(doors, record);
}

EPrototypeDoor* EHousePrototype::FindDoorById(int id) const {
  for (const auto& record : doors) {
    // The array may also hold records that are not EPrototypeDoor; the cast gives null for them
    // and they are passed over.
    auto* door = dynamic_cast<EPrototypeDoor*>(record.get());
    if (door && door->id == id) return door;
  }
  return nullptr;
}

EPrototypeDoor* EHousePrototype::FindEntranceDoor() const {
  // With several doors marked as entrance, the first in array order is returned.
  for (const auto& record : doors) {
    auto* door = dynamic_cast<EPrototypeDoor*>(record.get());
    if (door && door->entrance) return door;
  }
  return nullptr;
}

void EHousePrototype::SetJumppadTarget(const OstVector_cl& position,
                                       const OstMatrix3x3_cl& rotation) {
  jumppadTargetPosition = position;
  jumppadTargetRotation = rotation;
  // Giving a target also switches it on, so a caller does not set the flag separately.
  jumppadTargetUsed = true;
}

// Searches the ordinary children, then the ceiling, the doors and the walls; if an id occurs
// twice, the earlier group wins.
EPrototypeChild* EHousePrototype::FindChildById(int id) const {
  if (EPrototypeChild* child = prototype_parts::FindById(children, id)) return child;
  if (ceiling && ceiling->id == id) return ceiling.get();
  if (EPrototypeChild* door = prototype_parts::FindById(doors, id)) return door;
  return prototype_parts::FindById(walls, id);
}

void EHousePrototype::ResolveChildren() {
  // A ceiling whose prototype cannot be resolved is dropped, so later code finds either no ceiling
  // or a resolved one.
  if (ceiling && !ceiling->ResolvePrototype()) ceiling.reset();
  ResolveChildArray(walls);
  ResolveChildArray(doors);
  EPrototype::ResolveChildren();
}

void EHousePrototype::WriteXml(XmlElement& root) {
  EPrototype::WriteXml(root);
  // A part's prototype may lead back to this house (a file naming itself
  // as its wall); its parts are saved once.
  const bool saveParts = !m_savingParts;
  // Set before the first SavePart, since that call may come back into this method. The nested call
  // then finds saveParts false and writes its elements without saving the parts again.
  m_savingParts = true;
  if (ceiling) {
    XmlElement* e = new XmlElement("Ceiling");
    root.AppendChild(e);
    ceiling->WriteXml(*e);
    if (saveParts) SavePart(*ceiling);
  }
  if (!walls.empty()) {
    prototype_parts::WriteArrayElement(root, "Walls", walls);
    if (saveParts) {
      for (const auto& wall : walls) SavePart(*wall);
    }
  }
  // Only the call that set the flag clears it. If a nested call did so, the remaining walls of the
  // outer loop could start the round again.
  if (saveParts) m_savingParts = false;
  if (!doors.empty()) prototype_parts::WriteArrayElement(root, "Doors", doors);
  XmlElement* target = new XmlElement("JumppadTarget");
  root.AppendChild(target);
  // Stored as 1 or 0, and the position and rotation follow even for an unused target, so they
  // survive a save.
  target->SetAttribute("IsUsed", jumppadTargetUsed ? 1 : 0);
  target->SetAttribute("PosX", Fixed4(jumppadTargetPosition.x));
  target->SetAttribute("PosY", Fixed4(jumppadTargetPosition.y));
  target->SetAttribute("PosZ", Fixed4(jumppadTargetPosition.z));
  for (int i = 0; i < 9; ++i) {
    target->SetAttribute(kRotationAttributes[i], Fixed4(jumppadTargetRotation.m[i]));
  }
}

// A missing element leaves the matching member untouched, so a file without a ceiling does not
// clear one that is already set.
void EHousePrototype::ReadXml(const XmlElement& root) {
  EPrototype::ReadXml(root);
  if (const XmlElement* e = root.FirstChildElement("Ceiling")) {
    if (const XmlElement* c = e->FirstChildElement("Child")) {
      ceiling.reset(CreatePrototypeChildFromXml(*c));
    }
  }
  if (const XmlElement* e = root.FirstChildElement("Walls")) {
    prototype_parts::ReadArrayElement(*e, walls);
  }
  if (const XmlElement* e = root.FirstChildElement("Doors")) {
    prototype_parts::ReadArrayElement(*e, doors);
  }
  if (const XmlElement* target = root.FirstChildElement("JumppadTarget")) {
    // Starts at 0, so a target without the IsUsed attribute counts as unused, unlike the
    // components below, which keep their values.
    float used = 0.0f;
    prototype_parts::Float(*target, "IsUsed", &used);
    jumppadTargetUsed = used != 0.0f;
    // Absent components keep what the target had.
    prototype_parts::Float(*target, "PosX", &jumppadTargetPosition.x);
    prototype_parts::Float(*target, "PosY", &jumppadTargetPosition.y);
    prototype_parts::Float(*target, "PosZ", &jumppadTargetPosition.z);
    for (int i = 0; i < 9; ++i) {
      prototype_parts::Float(*target, kRotationAttributes[i], &jumppadTargetRotation.m[i]);
    }
  }
}

// The house data follows the base data in the stream and is skipped when the base part fails.
bool EHousePrototype::SerializeTo(ESerializer& s) {
  return EPrototype::SerializeTo(s) && SerializeOwnTo(s);
}

bool EHousePrototype::SerializeFrom(ESerializer& s) {
  return EPrototype::SerializeFrom(s) && SerializeOwnFrom(s);
}

bool EHousePrototype::SerializeOwnTo(ESerializer& s) const {
  s.WriteFloat(kHouseVersionMark);
  // The flag tells the reader whether a ceiling record follows; without it the walls could be
  // taken for the ceiling.
  s.WriteBool(ceiling != nullptr);
  if (ceiling && !prototype_parts::WritePart(s, *ceiling)) return false;
  if (!prototype_parts::WriteArray(s, walls) || !prototype_parts::WriteArray(s, doors)) {
    return false;
  }
  s.WriteBool(jumppadTargetUsed);
  s.WriteVector(jumppadTargetPosition);
  s.WriteMatrix3(jumppadTargetRotation);
  return !s.Failed();
}

bool EHousePrototype::SerializeOwnFrom(ESerializer& s) {
  float version = 0.0f;
  s.ReadFloat(&version);
  bool hasCeiling = false;
  s.ReadBool(&hasCeiling);
  // Checked before hasCeiling is used, so that a stream that has already failed does not decide
  // the branch.
  if (s.Failed()) return false;
  if (hasCeiling) {
    ceiling = prototype_parts::ReadPart(s);
    if (ceiling == nullptr) return false;
  }
  if (!prototype_parts::ReadArray(s, walls) || !prototype_parts::ReadArray(s, doors)) {
    // Walls come before doors, as they were written. A failure here returns with the ceiling
    // already replaced, so the house can be left partly read.
    return false;
  }
  s.ReadBool(&jumppadTargetUsed);
  s.ReadVector(&jumppadTargetPosition);
  s.ReadMatrix3(&jumppadTargetRotation);
  return !s.Failed();
}
