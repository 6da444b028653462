// What the person, vehicle and house prototypes share: their arrays of part
// records (copies, lookups, the XML and binary forms), their attribute
// readers and the material fall-back.
#pragma once

#include "baselib/text/BLString.h"
#include "world/prototypes/EPrototypeChild.h"

#include <memory>
#include <vector>

class ESerializer;
class XmlElement;

namespace prototype_parts {

using ChildArray = std::vector<std::unique_ptr<EPrototypeChild>>;

// The text of an attribute; empty when absent.
BLString Text(const XmlElement& e, const char* name);
int Int(const XmlElement& e, const char* name, int absent);
// False when absent; *value stays then.
bool Float(const XmlElement& e, const char* name, float* value);

// A copy of the record in its own class.
std::unique_ptr<EPrototypeChild> CopyRecord(const EPrototypeChild& record);
ChildArray CopyArray(const ChildArray& records);
// Deletes the record when it is in records.
void RemoveRecord(ChildArray& records, const EPrototypeChild* record);
EPrototypeChild* FindById(const ChildArray& records, int id);

// Appends an element named name holding one "Child" element per record.
XmlElement* WriteArrayElement(XmlElement& root, const char* name, const ChildArray& records);
// Appends a record for every "Child" element of e; records that cannot be
// made are skipped (CreatePrototypeChildFromXml reports them).
void ReadArrayElement(const XmlElement& e, ChildArray& records);

// One part: its type, then its own form. False when the serializer failed.
bool WritePart(ESerializer& serializer, const EPrototypeChild& record);
// Reads one part into a new record; null when the serializer failed, the
// type has no record class or the record's own type differs from the one
// before it.
std::unique_ptr<EPrototypeChild> ReadPart(ESerializer& serializer);
// A count, then the parts.
bool WriteArray(ESerializer& serializer, const ChildArray& records);
// False, with records as far as they were read, for a negative count, one
// that the bytes left cannot hold or a part ReadPart refuses.
bool ReadArray(ESerializer& serializer, ChildArray& records);

// material, or fallback when the scene's material table does not hold it.
void ApplyMaterialFallback(BLString& material, const char* fallback);

}  // namespace prototype_parts
