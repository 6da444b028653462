/*
 * Adds the person fields to what EPrototype stores, for copying, for XML and for the binary
 * stream. In each case the base part runs first and this class's part follows. Both readers finish
 * by applying the material fallback, so a material that was just read passes through the same rule
 * whichever form it came from.
 */
#include "world/prototypes/EPersonPrototype.h"

#include "baselib/xml/XmlDocument.h"
#include "prototypes/EPrototypeParts.h"
#include "world/serializer/ESerializer.h"

namespace {

constexpr const char* kPersonFallbackMaterial = "Person";
constexpr float kPersonVersionMark = 0.1f;

}  // namespace

EPersonPrototype::EPersonPrototype(const char* folder_, const char* file_)
    : EPrototype(1, folder_, file_, false) {
  // Loaded here rather than by the base, so that this class's ReadXml runs.
  Load(file.GetText());
}

EPersonPrototype::EPersonPrototype(const char* folder_, const char* name_, const char* file_)
    : EPrototype(1, folder_, name_, file_) {}

// The base is first built with empty names and without loading a file; the assignment then fills
// in both the base and the own fields.
EPersonPrototype::EPersonPrototype(const EPersonPrototype& other)
    : EPrototype(other.type, "", "", "") {
  *this = other;
}

EPersonPrototype& EPersonPrototype::operator=(const EPersonPrototype& other) {
  if (this != &other) {
    EPrototype::Assign(other);
    CopyOwn(other);
  }
  return *this;
}

EPersonPrototype::~EPersonPrototype() = default;

// A field added to this class needs a line here as well as in the XML pair and the SerializeOwn
// pair, or it is lost on that path.
void EPersonPrototype::CopyOwn(const EPersonPrototype& o) {
  voice = o.voice;
  gender = o.gender;
  role = o.role;
  squadType = o.squadType;
  for (int i = 0; i < kNumResistances; ++i) resistance[i] = o.resistance[i];
  material = o.material;
}

void EPersonPrototype::ApplyMaterialFallback() {
  prototype_parts::ApplyMaterialFallback(material, kPersonFallbackMaterial);
}

void EPersonPrototype::WriteXml(XmlElement& root) {
  EPrototype::WriteXml(root);
  root.SetAttribute("Voice", voice);
  root.SetAttribute("Gender", gender);
  root.SetAttribute("Role", role);
  root.SetAttribute("SquadType", squadType);
  XmlElement* list = new XmlElement("Resistance");
  root.AppendChild(list);
  for (int i = 0; i < kNumResistances; ++i) {
    XmlElement* e = new XmlElement("Type");
    e->SetAttribute("index", i);
    // The XML form holds whole numbers, so 12.7 is written as 12, while the binary form keeps the
    // float.
    e->SetAttribute("value", BLString("%i", static_cast<int>(resistance[i])));
    list->AppendChild(e);
  }
  root.SetAttribute("Material", material.GetText());
}

void EPersonPrototype::ReadXml(const XmlElement& root) {
  using prototype_parts::Int;
  EPrototype::ReadXml(root);
  voice = Int(root, "Voice", -1);
  gender = Int(root, "Gender", 0);
  role = Int(root, "Role", 0);
  squadType = Int(root, "SquadType", 0);
  if (const XmlElement* list = root.FirstChildElement("Resistance")) {
    for (const XmlElement* e = list->FirstChildElement("Type"); e;
         e = e->NextSiblingElement("Type")) {
      const int index = Int(*e, "index", -1);
      // Keeps the write below inside the array. Slots the list does not name keep their present
      // value.
      if (index < 0 || index >= kNumResistances) continue;
      prototype_parts::Float(*e, "value", &resistance[index]);
    }
  }
  material = prototype_parts::Text(root, "Material");
  ApplyMaterialFallback();
}

bool EPersonPrototype::SerializeTo(ESerializer& s) {
  // The && stops at a failed base part, so the own fields are written only behind a complete one.
  return EPrototype::SerializeTo(s) && SerializeOwnTo(s);
}

bool EPersonPrototype::SerializeFrom(ESerializer& s) {
  return EPrototype::SerializeFrom(s) && SerializeOwnFrom(s);
}

bool EPersonPrototype::SerializeOwnTo(ESerializer& s) const {
  s.WriteFloat(kPersonVersionMark);
  s.WriteInt(voice);
  s.WriteInt(gender);
  s.WriteInt(role);
  s.WriteInt(squadType);
  for (float value : resistance) s.WriteFloat(value);
  s.WriteBLString(material);
  return !s.Failed();
}

bool EPersonPrototype::SerializeOwnFrom(ESerializer& s) {
  float version = 0.0f;
  // The mark has to be taken off the stream first, or each field after it would be read from the
  // wrong place.
  s.ReadFloat(&version);
  s.ReadInt(&voice);
  s.ReadInt(&gender);
  s.ReadInt(&role);
  s.ReadInt(&squadType);
  for (float& value : resistance) s.ReadFloat(&value);
  s.ReadBLString(&material);
  // One check covers the reads above, so on false some members may already have changed.
  if (s.Failed()) return false;
  ApplyMaterialFallback();
  return true;
}
