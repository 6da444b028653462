/*
 * Reads, writes and links the child records by which one prototype refers to another through its
 * file name. Reading fills in the filename but not the link; ResolvePrototype later looks the name
 * up through the installed EPrototypeLookup, and ResolveChildArray drops the records whose name
 * finds nothing. The prototype pointer is changed through LinkPrototype, which keeps the target's
 * reference count and referrer list in step with it. Door, wheel and superstructure records run
 * the base readers and writers first and then add their own part. Records share one id counter,
 * which reading also moves forward.
 */
#include "world/prototypes/EPrototypeChild.h"

#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlDocument.h"
#include "ostra71/math/OstMath.h"
#include "world/prototypes/EPrototype.h"
#include "world/serializer/ESerializer.h"

#include <cstdio>

namespace {

// Not owned. Whoever installs a lookup has to take it out again before the lookup dies, as the
// destructor of EPrototypeManager does.
EPrototypeLookup* g_lookup = nullptr;

BLString NarrowChildText(const char16_t* text) {
  return text ? XmlString(text).ToNarrow() : BLString();
}

// The absent value replaces only a missing attribute; text that is present goes through
// XmlAttribute to become a number.
float ChildFloat(const XmlElement& e, const char* name, float absent) {
  const char16_t* text = e.Attribute(name);
  return text ? static_cast<float>(XmlAttribute(u"v", text).DoubleValue()) : absent;
}

int ChildInt(const XmlElement& e, const char* name, int absent = 0) {
  int value = absent;
  return e.Attribute(name, &value) ? value : absent;
}

}  // namespace

EPrototypeLookup* EPrototypeLookup::GetInstance() {
  return g_lookup;
}
void EPrototypeLookup::SetInstance(EPrototypeLookup* lookup) {
  g_lookup = lookup;
}

// A static inside the function exists from its first use on, so the counter is ready even for a
// record built during static initialization. The reference lets constructors and readers move it.
int& EPrototypeChild::NextId() {
  static int next = 1;
  return next;
}

// Ids drawn after this start at 1 again and may equal those of records that are still alive.
void EPrototypeChild::ResetIdCounter() {
  NextId() = 1;
}

EPrototypeChild::EPrototypeChild(EPrototype* p) : EPrototypeChild(0, p) {}

// A copy keeps the id of its source and draws no new one. The link is not copied in the
// initializer list, because the target must count this record and list its address too, which a
// plain pointer copy would miss.
EPrototypeChild::EPrototypeChild(const EPrototypeChild& other)
    : type(other.type),
      id(other.id),
      filename(other.filename),
      name(other.name),
      position(other.position),
      rotation(other.rotation),
      instantiate(other.instantiate),
      burnStatus(other.burnStatus) {
  LinkPrototype(other.prototype);
}

EPrototypeChild& EPrototypeChild::operator=(const EPrototypeChild& other) {
  if (this == &other) return *this;
  type = other.type;
  id = other.id;
  filename = other.filename;
  name = other.name;
  position = other.position;
  rotation = other.rotation;
  instantiate = other.instantiate;
  burnStatus = other.burnStatus;
  LinkPrototype(other.prototype);
  return *this;
}

// Gives the reference back and takes this address off the target's referrer list, which would
// otherwise point to a dead record.
EPrototypeChild::~EPrototypeChild() {
  LinkPrototype(nullptr);
}

// Each linked record holds one reference and one entry in the target's referrer list. The new
// target is secured first, and the old one is released last, when this record no longer points to
// it or appears in its list, because that release may free it.
void EPrototypeChild::LinkPrototype(EPrototype* p) {
  if (p == prototype) return;
  if (p != nullptr) {
    p->AddRef();
    p->m_referrers.Add(this);
  }
  EPrototype* old = prototype;
  prototype = p;
  if (old != nullptr) {
    old->m_referrers.Remove(this);
    // May free old, when its owner has let go of it.
    old->Release();
  }
}

// The id is drawn before anything is read, so a record about to be filled from a file uses up a
// number too, even though the stored id then replaces it.
EPrototypeChild::EPrototypeChild(int type_, EPrototype* p) : type(type_), id(NextId()++) {
  SetPrototype(p);
}

// Here the filename follows the link, so a null p clears it. ResolvePrototype goes the other way,
// from name to link, and leaves the filename alone when nothing is found.
void EPrototypeChild::SetPrototype(EPrototype* p) {
  filename = p ? p->file : BLString();
  LinkPrototype(p);
}

// The lookup may have to load the named prototype and, through it, that prototype's own children.
// With no lookup installed, or no match, an earlier link is dropped and the result is false.
bool EPrototypeChild::ResolvePrototype() {
  EPrototypeLookup* lookup = EPrototypeLookup::GetInstance();
  LinkPrototype(lookup ? lookup->FindPrototype(filename.GetText()) : nullptr);
  return prototype != nullptr;
}

// Returns the appended element so that the derived writers can hang their own element below it.
XmlElement* EPrototypeChild::WriteChildElement(XmlElement& parent) const {
  XmlElement* e = new XmlElement("Child");
  e->SetAttribute("Type", type);
  e->SetAttribute("ID", id);
  e->SetAttribute("Name", name.GetText());
  e->SetAttribute("Filename", filename.GetText());
  // One decimal is kept, so 12.34 is stored as 12.3 and a reload does not bring back the exact
  // position.
  e->SetAttribute("PosX", BLString("%.1f", static_cast<double>(position.x)));
  e->SetAttribute("PosY", BLString("%.1f", static_cast<double>(position.y)));
  e->SetAttribute("PosZ", BLString("%.1f", static_cast<double>(position.z)));
  const float* m = rotation.m;
  e->SetAttribute("Rotation", BLString("%.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f", m[0], m[1],
                                       m[2], m[3], m[4], m[5], m[6], m[7], m[8]));
  e->SetAttribute("Instantiate", instantiate ? 1 : 0);
  e->SetAttribute("BurnStatus", BLString("%i", burnStatus));
  parent.AppendChild(e);
  return e;
}

void EPrototypeChild::WriteXml(XmlElement& parent) const {
  WriteChildElement(parent);
}

// Leaves the prototype link as it was; ResolvePrototype has to run afterwards for the new filename
// to take effect.
void EPrototypeChild::ReadXml(const XmlElement& e) {
  type = ChildInt(e, "Type");
  id = ChildInt(e, "ID");
  name = NarrowChildText(e.Attribute("Name"));
  filename = NarrowChildText(e.Attribute("Filename"));
  position = OstVector_cl(ChildFloat(e, "PosX", 0.0f), ChildFloat(e, "PosY", 0.0f),
                          ChildFloat(e, "PosZ", 0.0f));
  rotation = OstMatrix3x3_cl();
  // RotX alone decides between the two forms. When it is present the angles are used, a missing
  // RotY or RotZ counts as 0, and a Rotation attribute is ignored.
  if (e.Attribute("RotX") != nullptr) {
    Ostra::Math.EulerToMatrix(ChildFloat(e, "RotX", 0.0f), ChildFloat(e, "RotY", 0.0f),
                              ChildFloat(e, "RotZ", 0.0f), rotation);
  } else if (const char16_t* text = e.Attribute("Rotation")) {
    // Scanned into a scratch array, so that text with fewer than nine numbers leaves the default
    // matrix and not a half-filled one.
    float m[9];
    if (std::sscanf(NarrowChildText(text).GetText(), "%f %f %f %f %f %f %f %f %f", &m[0], &m[1],
                    &m[2], &m[3], &m[4], &m[5], &m[6], &m[7], &m[8]) == 9) {
      for (int i = 0; i < 9; ++i) rotation.m[i] = m[i];
    }
  }
  instantiate = ChildInt(e, "Instantiate") != 0;
  burnStatus = ChildInt(e, "BurnStatus");
  // Both a missing BurnStatus and a stored 0 come out as 7. SerializeFrom has no such step and
  // keeps a 0.
  if (burnStatus == 0) burnStatus = 7;
  // Keeps later ids clear of the one just read: with the counter at 5, reading id 12 moves it to
  // 13, while reading id 3 leaves it at 5.
  if (id >= NextId()) NextId() = id + 1;
}

// The fields carry no tags, so their sequence is the format. SerializeFrom must read the same
// fields in the same order, and a change to one needs the same change in the other.
bool EPrototypeChild::SerializeTo(ESerializer& s) const {
  s.WriteFloat(0.1f);
  s.WriteInt(type);
  s.WriteInt(id);
  s.WriteBLString(name);
  s.WriteBLString(filename);
  s.WriteVector(position);
  s.WriteMatrix3(rotation);
  s.WriteBool(instantiate);
  s.WriteInt(burnStatus);
  return !s.Failed();
}

bool EPrototypeChild::SerializeFrom(ESerializer& s) {
  float version = 0.0f;
  s.ReadFloat(&version);
  s.ReadInt(&type);
  s.ReadInt(&id);
  s.ReadBLString(&name);
  s.ReadBLString(&filename);
  s.ReadVector(&position);
  s.ReadMatrix3(&rotation);
  s.ReadBool(&instantiate);
  s.ReadInt(&burnStatus);
  // Tested once after all the reads, so after a failure the fields may hold partial data, but the
  // id counter has not moved.
  if (s.Failed()) return false;
  if (id >= NextId()) NextId() = id + 1;
  return true;
}

void EPrototypeDoor::WriteXml(XmlElement& parent) const {
  XmlElement* child = WriteChildElement(parent);
  XmlElement* door = new XmlElement("Door");
  door->SetAttribute("AxisX", static_cast<int>(axis.x));
  door->SetAttribute("AxisY", static_cast<int>(axis.y));
  door->SetAttribute("AxisZ", static_cast<int>(axis.z));
  door->SetAttribute("OpenAngle", BLString("%.3f", static_cast<double>(openAngle)));
  door->SetAttribute("Type", doorType);
  door->SetAttribute("ActionType", actionType);
  door->SetAttribute("OpenSound", openSound.GetText());
  door->SetAttribute("CloseSound", closeSound.GetText());
  door->SetAttribute("GroupId", groupId);
  door->SetAttribute("Entrance", entrance ? 1 : 0);
  child->AppendChild(door);
}

void EPrototypeDoor::ReadXml(const XmlElement& e) {
  EPrototypeChild::ReadXml(e);
  const XmlElement* door = e.FirstChildElement("Door");
  // Without a Door element the door fields keep their present values.
  if (door == nullptr) return;
  // A missing axis component or angle keeps its present value too, whereas the type, action and
  // group below fall back to 0, the sounds to empty text and the entrance flag to false.
  axis = OstVector_cl(ChildFloat(*door, "AxisX", axis.x), ChildFloat(*door, "AxisY", axis.y),
                      ChildFloat(*door, "AxisZ", axis.z));
  openAngle = ChildFloat(*door, "OpenAngle", openAngle);
  doorType = ChildInt(*door, "Type");
  actionType = ChildInt(*door, "ActionType");
  groupId = ChildInt(*door, "GroupId");
  openSound = NarrowChildText(door->Attribute("OpenSound"));
  closeSound = NarrowChildText(door->Attribute("CloseSound"));
  entrance = ChildInt(*door, "Entrance") != 0;
}

// The base block comes first in the stream, and a failure there ends the write before any door
// field.
bool EPrototypeDoor::SerializeTo(ESerializer& s) const {
  if (!EPrototypeChild::SerializeTo(s)) return false;
  s.WriteVector(axis);
  s.WriteFloat(openAngle);
  s.WriteInt(doorType);
  s.WriteInt(actionType);
  s.WriteBLString(openSound);
  s.WriteBLString(closeSound);
  s.WriteInt(groupId);
  s.WriteBool(entrance);
  return !s.Failed();
}

bool EPrototypeDoor::SerializeFrom(ESerializer& s) {
  if (!EPrototypeChild::SerializeFrom(s)) return false;
  s.ReadVector(&axis);
  s.ReadFloat(&openAngle);
  s.ReadInt(&doorType);
  s.ReadInt(&actionType);
  s.ReadBLString(&openSound);
  s.ReadBLString(&closeSound);
  s.ReadInt(&groupId);
  s.ReadBool(&entrance);
  return !s.Failed();
}

void EPrototypeVehicleWheel::WriteXml(XmlElement& parent) const {
  XmlElement* child = WriteChildElement(parent);
  XmlElement* wheel = new XmlElement("VehicleWheel");
  wheel->SetAttribute("Steering", steering ? "1" : "0");
  child->AppendChild(wheel);
}

void EPrototypeVehicleWheel::ReadXml(const XmlElement& e) {
  EPrototypeChild::ReadXml(e);
  // Steering changes only if the element exists; an element without the attribute sets it to
  // false.
  if (const XmlElement* wheel = e.FirstChildElement("VehicleWheel")) {
    steering = ChildInt(*wheel, "Steering") != 0;
  }
}

bool EPrototypeVehicleWheel::SerializeTo(ESerializer& s) const {
  if (!EPrototypeChild::SerializeTo(s)) return false;
  s.WriteBool(steering);
  return !s.Failed();
}

bool EPrototypeVehicleWheel::SerializeFrom(ESerializer& s) {
  if (!EPrototypeChild::SerializeFrom(s)) return false;
  s.ReadBool(&steering);
  return !s.Failed();
}

// This kind has no data of its own. The empty element is a marker that ReadXml does not look for.
void EPrototypeVehicleSuperstructure::WriteXml(XmlElement& parent) const {
  WriteChildElement(parent)->AppendChild(new XmlElement("VehicleSuperstructure"));
}

void EPrototypeVehicleSuperstructure::ReadXml(const XmlElement& e) {
  EPrototypeChild::ReadXml(e);
}

// The caller owns the returned object and must expect null for a type outside 0 to 4.
EPrototypeChild* CreatePrototypeChild(int type) {
  switch (type) {
    case 0:
      return new EPrototypeChild();
    case 1: {
      BLGetConsole()->PrintLog("?prototype with obsolete type %d", type);
      EPrototypeDoor* door = new EPrototypeDoor();
      // The class is the one used for type 3, but the record keeps the number 1, which is then
      // also what gets written out.
      door->type = 1;
      return door;
    }
    case 2:
      return new EPrototypeVehicleWheel();
    case 3:
      return new EPrototypeDoor();
    case 4:
      return new EPrototypeVehicleSuperstructure();
    default:
      return nullptr;
  }
}

EPrototypeChild* CreatePrototypeChildFromXml(const XmlElement& e) {
  // A missing Type attribute reads as 0 and gives a plain child.
  const int type = ChildInt(e, "Type");
  EPrototypeChild* child = nullptr;
  // Handled here and not through CreatePrototypeChild, so that the log line can name the file.
  // ReadXml then sets the type to 1 from the element.
  if (type == 1) {
    BLGetConsole()->PrintLog("?prototype %s with obsolete type %d",
                             NarrowChildText(e.Attribute("Filename")).GetText(), type);
    child = new EPrototypeDoor();
  } else if (type >= 0 && type <= 4) {
    child = CreatePrototypeChild(type);
  } else {
    BLGetConsole()->PrintLog("?prototype %s with unknown child type %d",
                             NarrowChildText(e.Attribute("Filename")).GetText(), type);
    return nullptr;
  }
  child->ReadXml(e);
  return child;
}

// Keeps the order of the records that resolve: if the second of three finds nothing, the first and
// third remain. The failed ones stay behind in the old array and are destroyed by the final
// assignment. Entries must not be null.
void ResolveChildArray(std::vector<std::unique_ptr<EPrototypeChild>>& children) {
  std::vector<std::unique_ptr<EPrototypeChild>> kept;
  for (auto& child : children) {
    if (child->ResolvePrototype()) kept.push_back(std::move(child));
  }
  children = std::move(kept);
}
