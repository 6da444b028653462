/*
 * Keeps a prototype's data, reads and writes it as XML, and copies it in depth. Load opens the
 * file, passes its root element to ReadXml and, outside the editor, creates the entity; Save runs
 * WriteXml and writes the document. Smut cells live in a second file beside the first, as raw
 * blocks without headers, so the fire children and their sizes must be known before those can be
 * read. The two functions at the end choose the class for a type number, one loading the file and
 * the other starting from a given name.
 */
#include "world/prototypes/EPrototype.h"

#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/text/BLSplitPath.h"
#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlFileAccess.h"
#include "physics/PHWorld.h"
#include "world/actors/EditorMode.h"
#include "world/geometry/EOrientedBox.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototypeServices.h"
#include "world/prototypes/ETerrainSpecs.h"
#include "world/prototypes/EVehiclePrototype.h"

#include <cmath>

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The position of a name here is the index of its slot in terrain and terrainNames.
const char* const kTerrainAttributes[3] = {"TerrainNameN", "TerrainNameHB", "TerrainNameFB"};

BLString Narrow(const char16_t* text) {
  return text ? XmlString(text).ToNarrow() : BLString();
}

// Returns the given default for a missing attribute; otherwise any non-zero integer is true.
bool ReadBool(const XmlElement& e, const char* name, bool absent) {
  int value = 0;
  if (e.Attribute(name) == nullptr) return absent;
  e.Attribute(name, &value);
  return value != 0;
}

int ReadInt(const XmlElement& e, const char* name, int absent = 0) {
  int value = absent;
  if (e.Attribute(name, &value) == nullptr) return absent;
  return value;
}

// A missing attribute leaves *value untouched, so callers set their default beforehand and may
// ignore the result.
bool ReadFloat(const XmlElement& e, const char* name, float* value) {
  const char16_t* text = e.Attribute(name);
  if (text == nullptr) return false;
  *value = static_cast<float>(XmlAttribute(u"v", text).DoubleValue());
  return true;
}

// The text is read as base 16 with or without a 0x prefix, so "80ff" gives 33023. As with
// ReadFloat, a missing attribute changes nothing.
bool ReadHex(const XmlElement& e, const char* name, uint32_t* value) {
  const char16_t* text = e.Attribute(name);
  if (text == nullptr) return false;
  *value = static_cast<uint32_t>(std::strtoul(Narrow(text).GetText(), nullptr, 16));
  return true;
}

bool PrototypeInEditor() {
  return tx_ineditor.m_boolValue;
}

void SetBool(XmlElement& e, const char* name, bool value) {
  e.SetAttribute(name, value ? 1 : 0);
}

BLString Format(const char* format, double value) {
  return BLString(format, value);
}

// The child may still be filled through the returned pointer after it has been appended, which is
// how the writers below use it.
XmlElement* Append(XmlElement& parent, const char* name) {
  XmlElement* child = new XmlElement(name);
  parent.AppendChild(child);
  return child;
}

// The "Children" element when there is one, else the root.
const XmlElement& Section(const XmlElement& root, const char* name) {
  // Falling back to the root lets the readers accept entries placed directly under it as well as
  // those wrapped in their own section.
  const XmlElement* section = root.FirstChildElement(name);
  return section ? *section : root;
}

void WriteVectorAttributes(XmlElement& e, const OstVector_cl& v, const char* format) {
  e.SetAttribute("x", Format(format, v.x));
  e.SetAttribute("y", Format(format, v.y));
  e.SetAttribute("z", Format(format, v.z));
}

void ReadLight(const XmlElement& e, ELightInfo* light, int* nextLightId) {
  const int id = ReadInt(e, "id");
  light->id = id != 0 ? id : *nextLightId;
  // An id of 0, or none, takes the counter's value, and the counter then moves past the id in use.
  // With the counter at 3, a light with id 7 keeps 7 and sets the counter to 8, which the next
  // light without an id receives.
  if (light->id + 1 > *nextLightId) *nextLightId = light->id + 1;
  light->radiate = ReadBool(e, "radiate", false);
  light->corona = ReadBool(e, "corona", false);
  light->billboard = ReadBool(e, "billboard", false);
  if (const char16_t* offset = e.Attribute("offset")) {
    int x = 0, y = 0, z = 0;
    // The offset is whole numbers, and parts that do not parse stay 0. %i also accepts other
    // bases, so "010" is read as 8.
    std::sscanf(Narrow(offset).GetText(), "%i, %i, %i", &x, &y, &z);
    light->offset =
        OstVector_cl(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  }
  ReadFloat(e, "flashfreq", &light->flashFrequency);
  ReadFloat(e, "flashoffs", &light->flashOffset);
  ReadFloat(e, "coronasize", &light->coronaSize);
  ReadHex(e, "color", &light->colour);
  if (const char16_t* text = e.Attribute("lightmap")) light->lightmap = Narrow(text);
  if (const char16_t* text = e.Attribute("coronatex")) light->coronaTexture = Narrow(text);
  light->capIntensity = ReadBool(e, "capintensity", false);
  ReadFloat(e, "ilimit", &light->intensityLimit);
  light->lightType = ReadInt(e, "lighttype");
  light->lightVis = ReadInt(e, "lightvis");
  light->burnStatus = ReadInt(e, "burnstatus", light->burnStatus);
  light->brightLight = ReadBool(e, "brightlight", false);
  if (const XmlElement* points = e.FirstChildElement("points")) {
    int i = 0;
    // The light has room for four points. Further ones are ignored, and with fewer the remaining
    // points keep their values.
    for (const XmlElement* p = points->FirstChildElement("point"); p && i < 4;
         p = p->NextSiblingElement("point"), ++i) {
      ReadFloat(*p, "x", &light->points[i].x);
      ReadFloat(*p, "y", &light->points[i].y);
      ReadFloat(*p, "z", &light->points[i].z);
    }
  }
  if (const XmlElement* poly = e.FirstChildElement("litpolygon")) {
    // Unlike the four fixed points, this list may have any length, so it is emptied before the
    // entries are added.
    light->polygonPoints.clear();
    light->litPolygon = ReadBool(*poly, "polygon", false);
    light->textured = ReadBool(*poly, "textured", false);
    ReadHex(*poly, "litpolycolor", &light->polygonColour);
    for (const XmlElement* p = poly->FirstChildElement("point"); p;
         p = p->NextSiblingElement("point")) {
      OstVector_cl v(0.0f, 0.0f, 0.0f);
      ReadFloat(*p, "x", &v.x);
      ReadFloat(*p, "y", &v.y);
      ReadFloat(*p, "z", &v.z);
      light->polygonPoints.push_back(v);
    }
  }
}

void WriteLight(XmlElement& lights, const ELightInfo& light) {
  XmlElement* e = Append(lights, "light");
  e->SetAttribute("id", light.id);
  SetBool(*e, "radiate", light.radiate);
  SetBool(*e, "corona", light.corona);
  SetBool(*e, "billboard", light.billboard);
  // The casts cut off the fraction, so an offset of 2.9 is written as 2, in the form ReadLight
  // scans.
  e->SetAttribute("offset",
                  BLString("%i, %i, %i", static_cast<int>(light.offset.x),
                           static_cast<int>(light.offset.y), static_cast<int>(light.offset.z)));
  // One significant digit is kept, so 0.37 is written as 0.4.
  e->SetAttribute("flashfreq", Format("%.1g", light.flashFrequency));
  e->SetAttribute("flashoffs", Format("%.1g", light.flashOffset));
  e->SetAttribute("coronasize", Format("%.1f", light.coronaSize));
  // Eight hexadecimal digits with leading zeros, which ReadHex turns back into the same value.
  e->SetAttribute("color", BLString("%08x", light.colour));
  e->SetAttribute("lightmap", light.lightmap.GetText());
  e->SetAttribute("coronatex", light.coronaTexture.GetText());
  SetBool(*e, "capintensity", light.capIntensity);
  e->SetAttribute("ilimit", Format("%.2f", light.intensityLimit));
  e->SetAttribute("lighttype", light.lightType);
  e->SetAttribute("lightvis", light.lightVis);
  e->SetAttribute("burnstatus", light.burnStatus);
  SetBool(*e, "brightlight", light.brightLight);
  XmlElement* points = Append(*e, "points");
  for (const OstVector_cl& p : light.points) {
    XmlElement* point = Append(*points, "point");
    point->SetAttribute("x", static_cast<int>(p.x));
    point->SetAttribute("y", static_cast<int>(p.y));
    point->SetAttribute("z", static_cast<int>(p.z));
  }
  XmlElement* poly = Append(*e, "litpolygon");
  SetBool(*poly, "polygon", light.litPolygon);
  poly->SetAttribute("litpolycolor", BLString("%08x", light.polygonColour));
  SetBool(*poly, "textured", light.textured);
  // Polygon points keep one decimal while the points above are cut to whole numbers: 2.75 becomes
  // 2.8 here and 2 there.
  for (const OstVector_cl& p : light.polygonPoints) {
    WriteVectorAttributes(*Append(*poly, "point"), p, "%.1f");
  }
}

}  // namespace

// While this constructor runs the object is still a plain EPrototype, so a virtual call from Load
// would not reach a derived class. A class with its own ReadXml therefore passes false and calls
// Load from its own constructor, as EPersonPrototype does.
EPrototype::EPrototype(int type_, const char* folder_, const char* file_, bool load)
    : type(type_), folder(folder_ ? folder_ : ""), file(file_ ? file_ : "") {
  InitTerrain();
  if (load) Load(file.GetText());
}

// Sets up a prototype from the given name without reading the file.
EPrototype::EPrototype(int type_, const char* folder_, const char* name_, const char* file_)
    : type(type_),
      folder(folder_ ? folder_ : ""),
      name(name_ ? name_ : ""),
      file(file_ ? file_ : "") {
  InitTerrain();
}

EPrototype::EPrototype(const EPrototype& other) {
  Assign(other);
}

EPrototype::~EPrototype() {
  RemoveEntity();
}

// Sets the starting values for a type: class 9 for type 1, class 1 with reflection for type 3, and
// class 0 for the others. ReadXml later replaces class and reflection in any case, but a terrain
// slot keeps "Barricade" when its attribute is missing.
void EPrototype::InitTerrain() {
  terrainClass = type == 1 ? 9 : (type == 3 ? 1 : 0);
  reflection = type == 3;
  for (int i = 0; i < 3; ++i) SetTerrainSpec(i, "Barricade");
}

void EPrototype::SetTerrainSpec(int index, const char* terrainName) {
  if (index < 0 || index > 2) return;
  const ETerrainSpecs* table = ETerrainSpecs::GetInstance();
  terrain[index] = table ? table->FindSpec(terrainName) : nullptr;
  // The name is kept even when the table is absent or does not know it, so saving writes it back
  // and a later lookup can try again.
  terrainNames[index] =
      terrain[index] ? terrain[index]->GetName() : BLString(terrainName ? terrainName : "");
}

// Makes this prototype a copy with its own children, animations, lights, physics description and
// volume, so that changing or destroying one prototype leaves the other alone.
void EPrototype::Assign(const EPrototype& o) {
  // Without this test the clear() calls below would empty the very lists that are about to be
  // copied.
  if (this == &o) return;
  type = o.type;
  folder = o.folder;
  name = o.name;
  file = o.file;
  particle = o.particle;
  modelName = o.modelName;
  halfBurnedModelName = o.halfBurnedModelName;
  fullBurnedModelName = o.fullBurnedModelName;
  explosionEmitter = o.explosionEmitter;
  placement = o.placement;
  children.clear();
  for (const auto& child : o.children) {
    children.push_back(std::make_unique<EPrototypeChild>(*child));
  }
  fireChildren.clear();
  for (const auto& slot : o.fireChildren) {
    // The info is copied into a new slot; a slot without info is not carried over.
    if (slot->GetInfo()) AddFireChild(new EFireChildInfo(*slot->GetInfo()));
  }
  animations.clear();
  for (const auto& entry : o.animations) {
    animations.emplace(entry.first, std::make_unique<EAnimationInfo>(*entry.second));
  }
  lights.clear();
  for (const auto& light : o.lights) lights.push_back(std::make_unique<ELightInfo>(*light));
  defaultAnimation = o.defaultAnimation;
  physicsObject.reset(o.physicsObject ? o.physicsObject->CreateCopy() : nullptr);
  commands = o.commands;
  castShadow = o.castShadow;
  receiveShadow = o.receiveShadow;
  fakeShadow = o.fakeShadow;
  lit = o.lit;
  ambient = o.ambient;
  reflection = o.reflection;
  collision = o.collision;
  dirtSpot = o.dirtSpot;
  dirtSpotTexture = o.dirtSpotTexture;
  flags = o.flags;
  shadowCull = o.shadowCull;
  containedVolume.reset();
  if (o.containedVolume) {
    containedVolume = std::make_unique<EOrientedBox>(o.containedVolume->GetExtents(),
                                                     o.containedVolume->GetPosition(),
                                                     o.containedVolume->GetRotation());
  }
  nextLightId = o.nextLightId;
  editingNotes = o.editingNotes;
  terrainClass = o.terrainClass;
  // The specs are looked up again from the names instead of copying the pointers.
  for (int i = 0; i < 3; ++i) SetTerrainSpec(i, o.terrainNames[i].GetText());
  modelSetUp = o.modelSetUp;
  // The old entity goes and a new one is made only after the fields are in place, and just when
  // the source has one. The entity itself is not shared.
  RemoveEntity();
  if (o.entity) CreateEntity();
}

EPrototypeChild* EPrototype::AddChild(EPrototype* p) {
  children.push_back(std::make_unique<EPrototypeChild>(p));
  // The vector holds pointers, so the returned address stays good when the vector grows, until the
  // child is removed or the list is cleared.
  return children.back().get();
}

void EPrototype::RemoveChild(EPrototypeChild* child) {
  for (auto it = children.begin(); it != children.end(); ++it) {
    if (it->get() == child) {
      // Erasing destroys the child, so the caller's pointer is dead afterwards. The return matters
      // as well, since the erase invalidates the iterator.
      children.erase(it);
      return;
    }
  }
}

EPrototypeChild* EPrototype::FindChildById(int id) const {
  for (const auto& child : children) {
    if (child->id == id) return child.get();
  }
  return nullptr;
}

void EPrototype::ResolveChildren() {
  ResolveChildArray(children);
}

EPrototypeFireChildSlot* EPrototype::AddFireChild(EFireChildInfo* info) {
  fireChildren.push_back(std::make_unique<EPrototypeFireChildSlot>(info));
  return fireChildren.back().get();
}

void EPrototype::RemoveFireChild(EPrototypeFireChildSlot* slot) {
  for (auto it = fireChildren.begin(); it != fireChildren.end(); ++it) {
    if (it->get() == slot) {
      fireChildren.erase(it);
      return;
    }
  }
}

EFireChildInfo* EPrototype::FindFireChildById(int id) const {
  for (const auto& slot : fireChildren) {
    // Slots may be empty, hence the check before the id is compared.
    if (slot->GetInfo() && slot->GetInfo()->id == id) return slot->GetInfo();
  }
  return nullptr;
}

BLString EPrototype::GetSmutPath() const {
  std::string path = file.GetText();
  const size_t separator = path.find_last_of("/\\:");
  const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const size_t dot = path.find_last_of('.');
  // Only a dot in the file name itself starts an extension. "maps/barn.xml" becomes
  // "maps/barn.smu", while "maps.v2/barn" has its dot in the folder and becomes
  // "maps.v2/barn.smu".
  if (dot != std::string::npos && dot >= nameStart) path.erase(dot);
  path += ".smu";
  return BLString(path.c_str());
}

// Writes the cells of the fire children one after another in list order, with no sizes in the
// file; LoadSmutData takes the sizes from the prototype. Returns false only when writing the file
// fails.
bool EPrototype::SaveSmutData() {
  // Without fire children an existing smut file is left as it is.
  if (fireChildren.empty()) return true;
  bool anyCells = false;
  for (const auto& slot : fireChildren) {
    if (slot->GetInfo() && slot->GetInfo()->smutCells) anyCells = true;
  }
  const BLString path = GetSmutPath();
  if (!anyCells) {
    BLFileSystem* fs = BLFileSystem::GetInstance();
    // With no cells at all, an old file is removed so that the next load does not bring its
    // contents back.
    if (fs && fs->Exists(path.GetText())) fs->Delete(path.GetText());
    return true;
  }
  std::vector<unsigned char> bytes;
  for (const auto& slot : fireChildren) {
    const EFireChildInfo* info = slot->GetInfo();
    if (!info || info->smutWidth <= 0 || info->smutHeight <= 0) continue;
    // Widening the width first makes the product a size_t. A patch of 4 by 3 takes the space of 12
    // cells.
    const size_t size = static_cast<size_t>(info->smutWidth) * info->smutHeight * sizeof(SmutCell);
    const size_t at = bytes.size();
    // A patch without cells still takes its place, as default cells, so
    // that the cells of the later fire children stay where they belong.
    bytes.resize(at + size, 0);
    if (info->smutCells) std::memcpy(bytes.data() + at, info->smutCells, size);
  }
  if (!XmlFileSystemAccess().WriteFile(path.GetText(), bytes.data(), bytes.size())) {
    BLGetConsole()->PrintLog("?Could not save smut file %s", path.GetText());
    return false;
  }
  return true;
}

// Must run after the fire children have been read, because their width and height tell how to cut
// up the file. It walks them in the order SaveSmutData wrote them.
void EPrototype::LoadSmutData() {
  if (fireChildren.empty()) return;
  const BLString path = GetSmutPath();
  std::vector<unsigned char> bytes;
  // Most prototypes have no smut file (saving one without smut cells
  // deletes it): a missing file is no error, and the file system's open
  // would report one.
  XmlFileAccess& files = XmlFileSystemAccess();
  const bool read = files.Exists(path.GetText()) &&
                    files.ReadFile(path.GetText(), std::numeric_limits<int>::max(), &bytes) ==
                        XmlFileAccess::ReadResult::kRead;
  bool reported = false;
  size_t at = 0;
  for (const auto& slot : fireChildren) {
    EFireChildInfo* info = slot->GetInfo();
    if (!info) continue;
    if (!read) {
      info->SetSmutData(nullptr, 0, 0);
      continue;
    }
    const int w = info->smutWidth;
    const int h = info->smutHeight;
    // Cannot wrap around, because the position advances only by blocks that were found to fit.
    const size_t left = bytes.size() - at;
    // Dividing the space avoids a product that could overflow. With room for 22 cells and a width
    // of 4, five rows fit and six do not. Testing the signs first keeps negative sizes out of the
    // unsigned arithmetic, and w == 0 avoids a division by zero.
    const bool fits =
        w >= 0 && h >= 0 && (w == 0 || static_cast<size_t>(h) <= left / sizeof(SmutCell) / w);
    if (!fits) {
      // One message per file is enough, however many fire children do not fit.
      if (!reported) BLGetConsole()->PrintLog("?Damaged smut file %s", path.GetText());
      reported = true;
      info->SetSmutData(nullptr, 0, 0);
      continue;
    }
    const size_t count = static_cast<size_t>(w) * h;
    SmutCell* cells = count ? new SmutCell[count] : nullptr;
    if (count) std::memcpy(cells, bytes.data() + at, count * sizeof(SmutCell));
    at += count * sizeof(SmutCell);
    // The new array is handed to the info here and not freed by this method.
    info->SetSmutData(cells, w, h);
  }
}

ELightInfo* EPrototype::AddLight(const ELightInfo* templ) {
  auto light = templ ? std::make_unique<ELightInfo>(*templ) : std::make_unique<ELightInfo>();
  // A copy gets a fresh id as well, so it does not share the one of its template. With the counter
  // at 5 the light becomes 5 and the next one 6.
  light->id = nextLightId++;
  lights.push_back(std::move(light));
  return lights.back().get();
}

void EPrototype::RemoveLight(ELightInfo* light) {
  lights.remove_if([light](const std::unique_ptr<ELightInfo>& l) { return l.get() == light; });
}

void EPrototype::AddCommand(const char* command) {
  // Null and repeated commands are ignored. The comparison disregards case, so "open" is not added
  // beside "Open".
  if (command != nullptr && !HasCommand(command)) commands.emplace_back(command);
}

bool EPrototype::HasCommand(const char* command) const {
  for (const BLString& c : commands) {
    if (command && strcasecmp(c.GetText(), command) == 0) return true;
  }
  return false;
}

// Removing the first match is enough, since AddCommand does not add a second one. The result tells
// whether there was one.
bool EPrototype::RemoveCommand(const char* command) {
  for (auto it = commands.begin(); it != commands.end(); ++it) {
    if (command && strcasecmp(it->GetText(), command) == 0) {
      commands.erase(it);
      return true;
    }
  }
  return false;
}

BLString EPrototype::GetExplosionEffectName() const {
  return BLSplitPath(explosionEmitter).name;
}

// Reports and returns false when the file cannot be parsed or has no element; ReadXml has not run
// then, so the fields stay as they were.
bool EPrototype::Load(const char* path) {
  XmlDocument document;
  if (!document.LoadFile(path)) {
    // A damaged (or vanished) file is said; the prototype stays empty.
    BLGetConsole()->PrintLog("?Could not read prototype %s: %s", path ? path : "",
                             BLWString(document.ErrorDesc()).ToNarrow().GetText());
    return false;
  }
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr) {
    BLGetConsole()->PrintLog("?Could not read prototype %s: no prototype element",
                             path ? path : "");
    return false;
  }
  ReadXml(*root);
  // Comes after ReadXml so that the entity is made from the loaded values. In the editor none is
  // created here.
  if (!PrototypeInEditor()) CreateEntity();
  return true;
}

bool EPrototype::Save() {
  XmlDocument document(file.GetText());
  XmlElement* root = new XmlElement("Prototype");
  WriteXml(*root);
  document.AppendChild(root);
  const bool saved = document.SaveFile();
  // WriteXml has stored the outcome of the smut file in m_smutSaved, so it must run before this
  // line. Both files have to be written for the save to count as good.
  return saved && m_smutSaved;
}

// Fills the given element and also writes or deletes the smut file, so calling it has an effect on
// disk beyond the XML.
void EPrototype::WriteXml(XmlElement& root) {
  root.SetAttribute("Name", name.GetText());
  if (particle) root.SetAttribute("isparticle", "1");
  root.SetAttribute("ModelName", modelName.GetText());
  root.SetAttribute("HalfBurnedModelName", halfBurnedModelName.GetText());
  root.SetAttribute("FullBurnedModelName", fullBurnedModelName.GetText());
  root.SetAttribute("Placement", placement);
  SetBool(root, "CastShadow", castShadow);
  SetBool(root, "ReceiveShadow", receiveShadow);
  SetBool(root, "Lit", lit);
  SetBool(root, "Ambient", ambient);
  SetBool(root, "Collision", collision);
  root.SetAttribute("ShadowCull", shadowCull);
  root.SetAttribute("Flags", flags);
  // Written as unsigned text, matching the strtoul in ReadXml, so large values do not turn
  // negative.
  root.SetAttribute("EditingNotes", BLString("%u", editingNotes));
  root.SetAttribute("TerrainClass", terrainClass);
  for (int i = 0; i < 3; ++i) root.SetAttribute(kTerrainAttributes[i], terrainNames[i].GetText());
  SetBool(root, "FakeShadow", fakeShadow);
  SetBool(root, "Reflection", reflection);
  SetBool(root, "DirtSpot", dirtSpot);
  if (dirtSpotTexture.Length() > 0) root.SetAttribute("DirtSpotTexture", dirtSpotTexture.GetText());

  XmlElement* childElement = Append(root, "Children");
  for (const auto& child : children) child->WriteXml(*childElement);
  // Fire children share the "Children" element with the ordinary ones, and ReadXml tells them
  // apart by element name.
  for (const auto& slot : fireChildren) slot->WriteXml(*childElement);
  // The result is kept in a member because this method returns nothing; Save picks it up.
  m_smutSaved = SaveSmutData();
  if (physicsObject) physicsObject->WriteXml(root);
  WriteAnimations(root);
  Append(root, "defanim")->SetAttribute("name", defaultAnimation.GetText());
  XmlElement* commandList = Append(root, "commands");
  for (const BLString& c : commands)
    Append(*commandList, "command")->SetAttribute("name", c.GetText());
  XmlElement* lightList = Append(root, "lights");
  for (const auto& light : lights) WriteLight(*lightList, *light);
  if (containedVolume) {
    XmlElement* contvol = Append(root, "contvol");
    WriteVectorAttributes(*Append(*contvol, "position"), containedVolume->GetPosition(), "%.1f");
    WriteVectorAttributes(*Append(*contvol, "extents"), containedVolume->GetExtents(), "%.1f");
    const float* m = containedVolume->GetRotation().m;
    contvol->SetAttribute("rotation", BLString("%.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f", m[0],
                                               m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]));
  }
  if (explosionEmitter.Length() > 0) {
    Append(root, "Explosion")->SetAttribute("Emitter", explosionEmitter.GetText());
  }
}

// Attributes read through ReadBool and ReadInt fall back to fixed defaults when missing, while the
// model names and the particle flag keep their present values. The order matters further down,
// where smut data and light ids build on what was read before.
void EPrototype::ReadXml(const XmlElement& root) {
  name = Narrow(root.Attribute("Name"));
  // Any text other than "0" makes it a particle.
  if (const char16_t* p = root.Attribute("isparticle")) particle = Narrow(p) != "0";
  if (const char16_t* t = root.Attribute("ModelName")) modelName = Narrow(t);
  if (const char16_t* t = root.Attribute("HalfBurnedModelName")) halfBurnedModelName = Narrow(t);
  if (const char16_t* t = root.Attribute("FullBurnedModelName")) fullBurnedModelName = Narrow(t);
  placement = ReadInt(root, "Placement");
  castShadow = ReadBool(root, "CastShadow", true);
  receiveShadow = ReadBool(root, "ReceiveShadow", true);
  lit = ReadBool(root, "Lit", true);
  ambient = ReadBool(root, "Ambient", false);
  collision = ReadBool(root, "Collision", false);
  shadowCull = ReadInt(root, "ShadowCull");
  flags = ReadInt(root, "Flags");
  struct Bit {
    const char* attribute;
    int bit;
  };
  // Four separate attributes can each switch on a bit of flags, and none of them clears one. Flags
  // of 1 with Shootable set gives 257. WriteXml needs no such attributes, as the bits are already
  // in the number it writes.
  for (const Bit& b : {Bit{"Coolable", 128}, Bit{"Cutable", 512}, Bit{"Transportable", 16},
                       Bit{"Shootable", 256}}) {
    if (ReadBool(root, b.attribute, false)) flags |= b.bit;
  }
  editingNotes = 0;
  if (const char16_t* t = root.Attribute("EditingNotes")) {
    editingNotes = static_cast<unsigned int>(std::strtoul(Narrow(t).GetText(), nullptr, 10));
  }
  terrainClass = ReadInt(root, "TerrainClass");
  for (int i = 0; i < 3; ++i) {
    if (const char16_t* t = root.Attribute(kTerrainAttributes[i])) {
      SetTerrainSpec(i, Narrow(t).GetText());
    }
  }
  fakeShadow = ReadBool(root, "FakeShadow", true);
  reflection = ReadBool(root, "Reflection", false);
  dirtSpot = ReadBool(root, "DirtSpot", false);

  const XmlElement& childList = Section(root, "Children");
  for (const XmlElement* c = childList.FirstChildElement("Child"); c;
       c = c->NextSiblingElement("Child")) {
    // A null result adds nothing, and a child that was made belongs to the list from here on.
    if (EPrototypeChild* child = CreatePrototypeChildFromXml(*c)) children.emplace_back(child);
  }
  for (const XmlElement* c = childList.FirstChildElement("FireChild"); c;
       c = c->NextSiblingElement("FireChild")) {
    auto slot = std::make_unique<EPrototypeFireChildSlot>();
    slot->ReadXml(*c);
    fireChildren.push_back(std::move(slot));
  }
  // Placed after the loop above because it needs the size and order of the complete list of fire
  // children.
  LoadSmutData();

  // The earlier description goes to the physics world, which disables it
  // and keeps it.
  if (physicsObject) {
    if (PHWorld* world = PHWorld::GetCurrent()) {
      world->AddObject(physicsObject.release());
    } else {
      physicsObject.reset();
    }
  }
  // The test comes first so that a prototype without a description ends up with no physics object,
  // not an empty one.
  if (root.FirstChildElement("PhysicsObject") != nullptr) {
    physicsObject = std::make_unique<EPhysicsObject>();
    physicsObject->ReadXml(root);
  }

  ReadAnimations(root);
  // The default stands unless the element and its name attribute are both present.
  defaultAnimation = "none";
  if (const XmlElement* def = root.FirstChildElement("defanim")) {
    if (const char16_t* t = def->Attribute("name")) defaultAnimation = Narrow(t);
  }
  const XmlElement& commandList = Section(root, "commands");
  for (const XmlElement* c = commandList.FirstChildElement("command"); c;
       c = c->NextSiblingElement("command")) {
    // Going through AddCommand drops repeated names from the file.
    if (const char16_t* t = c->Attribute("name")) AddCommand(Narrow(t).GetText());
  }
  const XmlElement& lightList = Section(root, "lights");
  for (const XmlElement* l = lightList.FirstChildElement("light"); l;
       l = l->NextSiblingElement("light")) {
    auto light = std::make_unique<ELightInfo>();
    // The counter is passed along and raised by each light, so AddLight later hands out ids above
    // those read here.
    ReadLight(*l, light.get(), &nextLightId);
    lights.push_back(std::move(light));
  }
  if (const XmlElement* contvol = root.FirstChildElement("contvol")) {
    OstVector_cl centre(0.0f, 0.0f, 0.0f);
    OstVector_cl extents(0.0f, 0.0f, 0.0f);
    if (const XmlElement* p = contvol->FirstChildElement("position")) {
      ReadFloat(*p, "x", &centre.x);
      ReadFloat(*p, "y", &centre.y);
      ReadFloat(*p, "z", &centre.z);
    }
    if (const XmlElement* p = contvol->FirstChildElement("extents")) {
      ReadFloat(*p, "x", &extents.x);
      ReadFloat(*p, "y", &extents.y);
      ReadFloat(*p, "z", &extents.z);
    }
    OstMatrix3x3_cl rotation;
    if (const char16_t* t = contvol->Attribute("rotation")) {
      float m[9];
      const BLString text = Narrow(t);
      // The matrix is taken over only when nine numbers were parsed. A shorter text leaves it as
      // constructed instead of mixing in some of the values.
      if (std::sscanf(text.GetText(), "%f %f %f %f %f %f %f %f %f", &m[0], &m[1], &m[2], &m[3],
                      &m[4], &m[5], &m[6], &m[7], &m[8]) == 9) {
        for (int i = 0; i < 9; ++i) rotation.m[i] = m[i];
      }
    }
    containedVolume = std::make_unique<EOrientedBox>(extents, centre, rotation);
  }
  dirtSpotTexture = Narrow(root.Attribute("DirtSpotTexture"));
  if (const XmlElement* explosion = root.FirstChildElement("Explosion")) {
    explosionEmitter = Narrow(explosion->Attribute("Emitter"));
  }
}

void EPrototype::ReadAnimations(const XmlElement& root) {
  const XmlElement& list = Section(root, "animations");
  for (const XmlElement* a = list.FirstChildElement("animation"); a;
       a = a->NextSiblingElement("animation")) {
    const char16_t* animationName = a->Attribute("name");
    // The name is the key in the map, so an entry without one cannot be filed.
    if (animationName == nullptr) continue;
    auto info = std::make_unique<EAnimationInfo>();
    info->name = Narrow(animationName);
    info->number = -1;
    info->sequenceType = 1;
    info->secondType = false;
    info->mode = ReadInt(*a, "mode");
    // Speed is 1 unless the attribute below replaces it.
    info->speed = 1.0f;
    ReadFloat(*a, "speed", &info->speed);
    // An earlier record of the same name stays.
    const BLString key = info->name;
    // For a name already in the map nothing is inserted, and the new record is freed with its
    // pointer.
    animations.emplace(key, std::move(info));
  }
}

void EPrototype::WriteAnimations(XmlElement& root) const {
  XmlElement* list = Append(root, "animations");
  const EPrototypeSceneServices* scene = EPrototypeSceneServices::Get();
  for (const auto& entry : animations) {
    EAnimationInfo& info = *entry.second;
    // A record that plays the scene's entry as it stands is the scene's to
    // keep; the file holds only what differs from it. The key is the
    // resolved name the record was filed under.
    const EAnimationInfo* sceneEntry =
        info.links[1] != -1 && scene ? scene->GetAnimationInfo(info.links[1]) : nullptr;
    // Without a scene entry to compare with, the record is written. Otherwise the speeds must be
    // more than 0.05 apart, or the mode or sequence type must differ: 1.04 against 1.0 is left
    // out, 1.1 is written.
    const bool differs =
        sceneEntry == nullptr || std::fabs(info.speed - sceneEntry->speed) > 0.05f ||
        info.mode != sceneEntry->mode || info.sequenceType != sceneEntry->sequenceType;
    if (!differs) continue;
    XmlElement* e = Append(*list, "animation");
    e->SetAttribute("name", entry.first.GetText());
    e->SetAttribute("mode", info.mode);
    e->SetAttribute("speed", Format("%.1f", info.speed));
  }
}

// Types 1, 3 and 5 have classes of their own and 0, 2, 4 and 6 use the base class; any other
// number gives null. The caller owns the result. For the base class a file that cannot be read
// still yields an object, because the constructor does not pass on Load's result.
EPrototype* LoadPrototype(int type, const char* folder, const char* file) {
  switch (type) {
    case 1:
      return new EPersonPrototype(folder, file);
    case 3:
      return new EVehiclePrototype(folder, file);
    case 5:
      return new EHousePrototype(folder, file);
    case 0:
    case 2:
    case 4:
    case 6:
      return new EPrototype(type, folder, file, true);
    default:
      return nullptr;
  }
}

// Uses the same mapping from type to class as LoadPrototype, so a new type has to be added to
// both. The constructors called here take a name, and the base class does not read the file then.
EPrototype* CreatePrototype(int type, const char* folder, const char* name, const char* file) {
  switch (type) {
    case 1:
      return new EPersonPrototype(folder, name, file);
    case 3:
      return new EVehiclePrototype(folder, name, file);
    case 5:
      return new EHousePrototype(folder, name, file);
    case 0:
    case 2:
    case 4:
    case 6:
      return new EPrototype(type, folder, name, file);
    default:
      return nullptr;
  }
}
