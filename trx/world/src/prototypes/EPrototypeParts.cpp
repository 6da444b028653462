/*
 * Copies, searches, saves and reloads arrays of part records, each array owning its records
 * through unique_ptr. The XML route builds records with CreatePrototypeChildFromXml, while the
 * binary route writes each part's type ahead of its data so that ReadPart can choose the class
 * first. WriteArray and ReadArray must therefore mirror each other: a count, then type and data
 * for each part. Both readers append to the array they are given and do not clear it.
 */
#include "prototypes/EPrototypeParts.h"

#include "baselib/xml/XmlDocument.h"
#include "world/prototypes/EMaterial.h"
#include "world/prototypes/EPrototypeServices.h"
#include "world/serializer/ESerializer.h"

namespace prototype_parts {

namespace {

// The least a part takes in the stream: its type alone.
constexpr int kMinPartBytes = 4;

}  // namespace

BLString Text(const XmlElement& e, const char* name) {
  const char16_t* text = e.Attribute(name);
  return text ? XmlString(text).ToNarrow() : BLString();
}

int Int(const XmlElement& e, const char* name, int absent) {
  int value = absent;
  return e.Attribute(name, &value) ? value : absent;
}

bool Float(const XmlElement& e, const char* name, float* value) {
  // The text goes through a temporary XmlAttribute merely to use its number conversion; the double
  // is then narrowed to float.
  const char16_t* text = e.Attribute(name);
  if (text == nullptr) return false;
  *value = static_cast<float>(XmlAttribute(u"v", text).DoubleValue());
  return true;
}

// The class is found at run time, because copying a door or wheel as a plain EPrototypeChild would
// cut off the fields of its own class. A new record class needs a branch here, or its copies end
// up as the base class.
std::unique_ptr<EPrototypeChild> CopyRecord(const EPrototypeChild& record) {
  if (const auto* door = dynamic_cast<const EPrototypeDoor*>(&record)) {
    return std::make_unique<EPrototypeDoor>(*door);
  }
  if (const auto* wheel = dynamic_cast<const EPrototypeVehicleWheel*>(&record)) {
    return std::make_unique<EPrototypeVehicleWheel>(*wheel);
  }
  if (const auto* part = dynamic_cast<const EPrototypeVehicleSuperstructure*>(&record)) {
    return std::make_unique<EPrototypeVehicleSuperstructure>(*part);
  }
  return std::make_unique<EPrototypeChild>(record);
}

ChildArray CopyArray(const ChildArray& records) {
  ChildArray copy;
  copy.reserve(records.size());
  for (const auto& record : records) copy.push_back(CopyRecord(*record));
  return copy;
}

// Compares addresses only, so a pointer from elsewhere changes nothing. After a hit the record is
// destroyed and the caller's pointer must not be used again.
void RemoveRecord(ChildArray& records, const EPrototypeChild* record) {
  for (auto it = records.begin(); it != records.end(); ++it) {
    if (it->get() == record) {
      records.erase(it);
      return;
    }
  }
}

// Returns the first record with the id, still owned by the array, or null if there is none.
EPrototypeChild* FindById(const ChildArray& records, int id) {
  for (const auto& record : records) {
    if (record->id == id) return record.get();
  }
  return nullptr;
}

XmlElement* WriteArrayElement(XmlElement& root, const char* name, const ChildArray& records) {
  XmlElement* e = new XmlElement(name);
  root.AppendChild(e);
  for (const auto& record : records) record->WriteXml(*e);
  return e;
}

void ReadArrayElement(const XmlElement& e, ChildArray& records) {
  for (const XmlElement* c = e.FirstChildElement("Child"); c; c = c->NextSiblingElement("Child")) {
    if (EPrototypeChild* record = CreatePrototypeChildFromXml(*c)) records.emplace_back(record);
  }
}

bool WritePart(ESerializer& serializer, const EPrototypeChild& record) {
  serializer.WriteInt(record.type);
  return record.SerializeTo(serializer) && !serializer.Failed();
}

std::unique_ptr<EPrototypeChild> ReadPart(ESerializer& serializer) {
  int type = -1;
  serializer.ReadInt(&type);
  if (serializer.Failed()) return nullptr;
  std::unique_ptr<EPrototypeChild> record(CreatePrototypeChild(type));
  if (record == nullptr) return nullptr;
  // The record reads its type again; one that differs would be read back
  // as another class the next time.
  if (!record->SerializeFrom(serializer) || record->type != type) return nullptr;
  return record;
}

bool WriteArray(ESerializer& serializer, const ChildArray& records) {
  serializer.WriteInt(static_cast<int>(records.size()));
  for (const auto& record : records) {
    if (!WritePart(serializer, *record)) return false;
  }
  return !serializer.Failed();
}

bool ReadArray(ESerializer& serializer, ChildArray& records) {
  int count = 0;
  serializer.ReadInt(&count);
  // Each part takes at least four bytes, so with 40 bytes left a count of 10 passes and 11 is
  // refused before any record is made. Dividing the bytes rather than multiplying the count avoids
  // an overflow.
  if (serializer.Failed() || count < 0 || count > serializer.GetBytesLeft() / kMinPartBytes) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<EPrototypeChild> record = ReadPart(serializer);
    if (record == nullptr) return false;
    records.push_back(std::move(record));
  }
  return true;
}

// Without a scene there is no table to ask, and every material is replaced by the fallback.
void ApplyMaterialFallback(BLString& material, const char* fallback) {
  const EPrototypeSceneServices* scene = EPrototypeSceneServices::Get();
  if (scene == nullptr || scene->FindMaterial(material.GetText()) == nullptr) material = fallback;
}

}  // namespace prototype_parts
