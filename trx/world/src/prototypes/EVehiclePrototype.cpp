/*
 * Extends the base prototype with a vehicle's wheels, doors, superstructures and a handful of
 * plain fields, and carries them through copying, XML and the binary stream. In each of these the
 * base class handles its share first and this class adds its own. Both ways of reading finish in
 * AfterRead, which loads the explosion effect and settles the material. A new field has to be
 * added to CopyOwn, to the XML pair and to the SerializeOwn pair, or it is lost on one of those
 * routes.
 */
#include "world/prototypes/EVehiclePrototype.h"

#include "baselib/text/BLSplitPath.h"
#include "baselib/xml/XmlDocument.h"
#include "prototypes/EPrototypeParts.h"
#include "world/prototypes/EPrototypeServices.h"
#include "world/serializer/ESerializer.h"

namespace {

constexpr const char* kVehicleFallbackMaterial = "Car";
constexpr const char* kDefaultExplosion = "carexplosion01";
constexpr float kVehicleVersionMark = 0.1f;

}  // namespace

using prototype_parts::ChildArray;

EVehiclePrototype::EVehiclePrototype(const char* folder_, const char* file_)
    : EPrototype(3, folder_, file_, false) {
  // Loaded here rather than by the base, so that this class's ReadXml runs.
  Load(file.GetText());
}

// Unlike the constructor above, this one does not call Load itself.
EVehiclePrototype::EVehiclePrototype(const char* folder_, const char* name_, const char* file_)
    : EPrototype(3, folder_, name_, file_) {}

// Starts from an empty base and lets the assignment fill everything in, so that both kinds of copy
// share one routine.
EVehiclePrototype::EVehiclePrototype(const EVehiclePrototype& other)
    : EPrototype(other.type, "", "", "") {
  *this = other;
}

EVehiclePrototype& EVehiclePrototype::operator=(const EVehiclePrototype& other) {
  if (this != &other) {
    EPrototype::Assign(other);
    CopyOwn(other);
  }
  return *this;
}

EVehiclePrototype::~EVehiclePrototype() = default;

// The part arrays are duplicated record by record, so each vehicle owns its parts and changing one
// leaves the other alone. The assignment destroys the records this vehicle had before, along with
// the validity of pointers to them.
void EVehiclePrototype::CopyOwn(const EVehiclePrototype& o) {
  wheels = prototype_parts::CopyArray(o.wheels);
  doors = prototype_parts::CopyArray(o.doors);
  superstructures = prototype_parts::CopyArray(o.superstructures);
  taskType = o.taskType;
  sound = o.sound;
  gender = o.gender;
  wreck = o.wreck;
  material = o.material;
  driver = o.driver;
  resistanceShot = o.resistanceShot;
}

// The array owns the record; the returned pointer is for filling it in. It stays valid while the
// array grows, since only the unique_ptrs move, and ends when the record is removed or the vehicle
// is assigned to or destroyed.
EPrototypeVehicleWheel* EVehiclePrototype::AddWheel(EPrototype* p) {
  auto* record = new EPrototypeVehicleWheel(p);
  wheels.emplace_back(record);
  return record;
}

EPrototypeDoor* EVehiclePrototype::AddDoor(EPrototype* p) {
  auto* record = new EPrototypeDoor(p);
  doors.emplace_back(record);
  return record;
}

EPrototypeVehicleSuperstructure* EVehiclePrototype::AddSuperstructure(EPrototype* p) {
  auto* record = new EPrototypeVehicleSuperstructure(p);
  superstructures.emplace_back(record);
  return record;
}

void EVehiclePrototype::RemoveWheel(EPrototypeChild* record) {
  prototype_parts::RemoveRecord(wheels, record);
}

void EVehiclePrototype::RemoveDoor(EPrototypeChild* record) {
  prototype_parts::RemoveRecord(doors, record);
}

void EVehiclePrototype::RemoveSuperstructure(EPrototypeChild* record) {
  prototype_parts::RemoveRecord(superstructures, record);
}

// Stores the person's file name rather than a pointer, so the driver is not kept alive by the
// vehicle. Null clears the driver.
void EVehiclePrototype::SetDriver(EPrototype* person) {
  driver = person ? person->file : BLString();
}

BLString EVehiclePrototype::GetWreckName() const {
  return BLSplitPath(wreck).name;
}

// The arrays are searched in the order listed, so if an id occurs in two of them, a child is found
// before a door and a door before a wheel.
EPrototypeChild* EVehiclePrototype::FindChildById(int id) const {
  for (const ChildArray* records : {&children, &doors, &wheels, &superstructures}) {
    if (EPrototypeChild* record = prototype_parts::FindById(*records, id)) return record;
  }
  return nullptr;
}

void EVehiclePrototype::ResolveChildren() {
  ResolveChildArray(wheels);
  ResolveChildArray(doors);
  ResolveChildArray(superstructures);
  EPrototype::ResolveChildren();
}

// Has to run after the fields are read, since it looks at the effect name and the material. The
// default effect is only loaded, not stored in the prototype, and without a loader that step is
// skipped.
void EVehiclePrototype::AfterRead() {
  BLString effect = GetExplosionEffectName();
  if (effect.Length() == 0) effect = kDefaultExplosion;
  if (EParticleEffectLoader* loader = EParticleEffectLoader::Get()) {
    loader->LoadParticleEffect(effect.GetText());
  }
  prototype_parts::ApplyMaterialFallback(material, kVehicleFallbackMaterial);
}

// The base writes first, because the wreck goes into an "Explosion" element that may already be
// there; it is looked up before a new one is made. Empty arrays and an empty wreck write nothing.
void EVehiclePrototype::WriteXml(XmlElement& root) {
  EPrototype::WriteXml(root);
  root.SetAttribute("Sound", sound);
  root.SetAttribute("Gender", gender);
  root.SetAttribute("TaskType", taskType);
  if (!wheels.empty()) prototype_parts::WriteArrayElement(root, "Wheels", wheels);
  if (!doors.empty()) prototype_parts::WriteArrayElement(root, "Doors", doors);
  if (!superstructures.empty()) {
    prototype_parts::WriteArrayElement(root, "Superstructures", superstructures);
  }
  if (wreck.Length() > 0) {
    XmlElement* explosion = root.FirstChildElement("Explosion");
    if (explosion == nullptr) {
      explosion = new XmlElement("Explosion");
      root.AppendChild(explosion);
    }
    explosion->SetAttribute("Wreck", wreck.GetText());
  }
  root.SetAttribute("Material", material.GetText());
  root.SetAttribute("Driver", driver.GetText());
  // The text keeps two decimals, so 0.456 is saved as "0.46" and read back as that. The binary
  // form writes the float itself.
  root.SetAttribute("ResistanceShot", BLString("%.2f", static_cast<double>(resistanceShot)));
}

// Missing attributes get fixed values: -1 for the sound, 0 for gender and task type, empty text
// for material and driver. AfterRead then replaces a material the scene does not know.
void EVehiclePrototype::ReadXml(const XmlElement& root) {
  using prototype_parts::Int;
  EPrototype::ReadXml(root);
  sound = Int(root, "Sound", -1);
  gender = Int(root, "Gender", 0);
  taskType = Int(root, "TaskType", 0);
  struct Section {
    const char* name;
    ChildArray* records;
  };
  // The three sections are read alike, each into its own array; a missing element leaves its array
  // as it was.
  for (const Section& section : {Section{"Wheels", &wheels}, Section{"Doors", &doors},
                                 Section{"Superstructures", &superstructures}}) {
    if (const XmlElement* e = root.FirstChildElement(section.name)) {
      prototype_parts::ReadArrayElement(*e, *section.records);
    }
  }
  if (const XmlElement* explosion = root.FirstChildElement("Explosion")) {
    wreck = prototype_parts::Text(*explosion, "Wreck");
  }
  material = prototype_parts::Text(root, "Material");
  driver = prototype_parts::Text(root, "Driver");
  // Set beforehand because Float leaves the value untouched when the attribute is absent.
  resistanceShot = 0.0f;
  prototype_parts::Float(root, "ResistanceShot", &resistanceShot);
  AfterRead();
}

// The base part comes first in the stream, and if it fails nothing of the vehicle's own is
// written. SerializeFrom keeps the same order.
bool EVehiclePrototype::SerializeTo(ESerializer& s) {
  return EPrototype::SerializeTo(s) && SerializeOwnTo(s);
}

bool EVehiclePrototype::SerializeFrom(ESerializer& s) {
  return EPrototype::SerializeFrom(s) && SerializeOwnFrom(s);
}

// The order of these writes is the format: SerializeOwnFrom reads the same sequence, with no names
// or tags to find a field by. Moving a line here means moving its counterpart there.
bool EVehiclePrototype::SerializeOwnTo(ESerializer& s) const {
  s.WriteFloat(kVehicleVersionMark);
  s.WriteInt(sound);
  s.WriteInt(gender);
  s.WriteInt(taskType);
  for (const ChildArray* records : {&wheels, &doors, &superstructures}) {
    if (!prototype_parts::WriteArray(s, *records)) return false;
  }
  s.WriteBLString(wreck);
  s.WriteBLString(driver);
  s.WriteBLString(material);
  s.WriteFloat(resistanceShot);
  return !s.Failed();
}

bool EVehiclePrototype::SerializeOwnFrom(ESerializer& s) {
  float version = 0.0f;
  s.ReadFloat(&version);
  s.ReadInt(&sound);
  s.ReadInt(&gender);
  s.ReadInt(&taskType);
  // Stops before the arrays when the leading fields could not be read.
  if (s.Failed()) return false;
  for (ChildArray* records : {&wheels, &doors, &superstructures}) {
    // A refused array ends the read at once, leaving the fields and records read so far in place;
    // the vehicle is then only partly filled.
    if (!prototype_parts::ReadArray(s, *records)) return false;
  }
  s.ReadBLString(&wreck);
  s.ReadBLString(&driver);
  s.ReadBLString(&material);
  s.ReadFloat(&resistanceShot);
  // AfterRead is reached only when everything was read, so a failed read loads no effect and
  // leaves the material without a fallback.
  if (s.Failed()) return false;
  AfterRead();
  return true;
}
