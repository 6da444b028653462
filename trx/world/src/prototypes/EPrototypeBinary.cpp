// The binary form of a prototype and its cache file beside the prototype
// file. Nothing reads cache files when prototypes load: they are always
// read from their XML files.
#include "world/prototypes/EPrototype.h"

#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/xml/XmlFileAccess.h"
#include "physics/PHWorld.h"
#include "world/geometry/EOrientedBox.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/ETerrainSpecs.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

// Registered with the other variables; the loaders do not consult it.
BLConsoleVar tx_loadbinary("tx_loadbinary", 0, 0, nullptr);

namespace {

// The fewest bytes an entry of each list takes in an untagged stream, so
// that a stored count can be checked against the bytes left before the
// entries are read: a child (its type and the record's version mark), a fire
// child (version mark, name length), an animation (name length, mode,
// speed), a command (its length), a light (id, three bools, ...).
constexpr int kMinChildBytes = 4 + 4;
constexpr int kMinFireChildBytes = 4 + 4;
constexpr int kMinAnimationBytes = 4 + 4 + 4;
constexpr int kMinCommandBytes = 4;
constexpr int kMinLightBytes = 4 + 3 + 4 * 3 + 4 + 12;
constexpr int kVectorBytes = 12;

// A count read from s that the bytes left can hold, entries of at least
// minBytes each; -1 when the stream failed or the count cannot be right.
int ReadBinaryCount(ESerializer& s, int minBytes) {
  int32_t count = 0;
  s.ReadInt(&count);
  if (s.Failed() || count < 0 || count > s.GetBytesLeft() / minBytes) return -1;
  return count;
}

// Reads a string into a cleared target: the serializer keeps the target's
// text for a stored length 0.
void ReadBinaryText(ESerializer& s, BLString* text) {
  *text = "";
  s.ReadBLString(text);
}

bool WriteBinaryLight(ESerializer& s, const ELightInfo& light) {
  s.WriteInt(light.id);
  s.WriteBool(light.radiate);
  s.WriteBool(light.corona);
  s.WriteBool(light.billboard);
  s.WriteFloat(light.flashFrequency);
  s.WriteFloat(light.flashOffset);
  s.WriteFloat(light.coronaSize);
  s.WriteUInt(light.colour);
  s.WriteVector(light.offset);
  s.WriteBLString(light.lightmap);
  s.WriteBLString(light.coronaTexture);
  s.WriteBool(light.capIntensity);
  s.WriteFloat(light.intensityLimit);
  s.WriteInt(light.lightType);
  s.WriteInt(light.lightVis);
  s.WriteInt(light.burnStatus);
  for (const OstVector_cl& point : light.points) s.WriteVector(point);
  s.WriteInt(static_cast<int32_t>(light.polygonPoints.size()));
  for (const OstVector_cl& point : light.polygonPoints) s.WriteVector(point);
  s.WriteUInt(light.polygonColour);
  s.WriteBool(light.textured);
  return !s.Failed();
}

// litPolygon and brightLight are not stored: they keep their default false.
bool ReadBinaryLight(ESerializer& s, ELightInfo* light) {
  s.ReadInt(&light->id);
  s.ReadBool(&light->radiate);
  s.ReadBool(&light->corona);
  s.ReadBool(&light->billboard);
  s.ReadFloat(&light->flashFrequency);
  s.ReadFloat(&light->flashOffset);
  s.ReadFloat(&light->coronaSize);
  s.ReadUInt(&light->colour);
  s.ReadVector(&light->offset);
  ReadBinaryText(s, &light->lightmap);
  ReadBinaryText(s, &light->coronaTexture);
  s.ReadBool(&light->capIntensity);
  s.ReadFloat(&light->intensityLimit);
  s.ReadInt(&light->lightType);
  s.ReadInt(&light->lightVis);
  s.ReadInt(&light->burnStatus);
  for (OstVector_cl& point : light->points) s.ReadVector(&point);
  const int count = ReadBinaryCount(s, kVectorBytes);
  if (count < 0) return false;
  light->polygonPoints.assign(static_cast<size_t>(count), OstVector_cl(0.0f, 0.0f, 0.0f));
  for (OstVector_cl& point : light->polygonPoints) s.ReadVector(&point);
  s.ReadUInt(&light->polygonColour);
  s.ReadBool(&light->textured);
  return !s.Failed();
}

// Hands a description that is no longer wanted to the physics world, which
// disables and keeps it (its joints may already be the world's).
void HandOverPhysics(std::unique_ptr<EPhysicsObject> object) {
  if (!object) return;
  if (PHWorld* world = PHWorld::GetCurrent()) world->AddObject(object.release());
}

bool WriteChildRecords(ESerializer& s,
                       const std::vector<std::unique_ptr<EPrototypeChild>>& records) {
  s.WriteInt(static_cast<int32_t>(records.size()));
  for (const auto& record : records) {
    s.WriteInt(record->type);
    if (!record->SerializeTo(s)) return false;
  }
  return !s.Failed();
}

bool ReadChildRecords(ESerializer& s, std::vector<std::unique_ptr<EPrototypeChild>>* records) {
  const int count = ReadBinaryCount(s, kMinChildBytes);
  if (count < 0) return false;
  for (int i = 0; i < count; ++i) {
    int32_t type = 0;
    s.ReadInt(&type);
    if (s.Failed()) return false;
    std::unique_ptr<EPrototypeChild> record(CreatePrototypeChild(type));
    if (!record || !record->SerializeFrom(s)) return false;
    records->push_back(std::move(record));
  }
  return true;
}

}  // namespace

// In key order: the resolved name (the key the record is filed under), the
// record's own mode and speed.
bool EPrototype::WriteAnimations(ESerializer& s) const {
  s.WriteInt(static_cast<int32_t>(animations.size()));
  for (const auto& entry : animations) {
    EAnimationInfo& info = *entry.second;
    s.WriteBLString(info.Resolve()->name);
    s.WriteInt(info.mode);
    s.WriteFloat(info.speed);
  }
  return !s.Failed();
}

// Each record is new and not bound to the model yet: no sequence, kind 1.
bool EPrototype::ReadAnimations(ESerializer& s) {
  const int count = ReadBinaryCount(s, kMinAnimationBytes);
  if (count < 0) return false;
  for (int i = 0; i < count; ++i) {
    auto info = std::make_unique<EAnimationInfo>();
    ReadBinaryText(s, &info->name);
    s.ReadInt(&info->mode);
    s.ReadFloat(&info->speed);
    if (s.Failed()) return false;
    info->number = -1;
    info->sequenceType = 1;
    info->secondType = false;
    const BLString key = info->name;
    // An earlier record of the same name stays.
    animations.emplace(key, std::move(info));
  }
  return true;
}

void EPrototype::TakeAnimations(EPrototype& from) {
  for (auto& entry : from.animations) animations.emplace(entry.first, std::move(entry.second));
  from.animations.clear();
}

bool EPrototype::SerializeTo(ESerializer& s) {
  s.WriteFloat(0.1f);
  s.WriteBLString(name);
  s.WriteBool(particle);
  s.WriteBLString(modelName);
  s.WriteBLString(halfBurnedModelName);
  s.WriteBLString(fullBurnedModelName);
  for (const BLString& terrainName : terrainNames) s.WriteBLString(terrainName);
  s.WriteInt(placement);
  s.WriteInt(terrainClass);
  for (bool flag :
       {castShadow, receiveShadow, collision, lit, ambient, fakeShadow, reflection, dirtSpot}) {
    s.WriteBool(flag);
  }
  s.WriteInt(flags);
  s.WriteInt(shadowCull);
  s.WriteUInt(editingNotes);
  if (!WriteChildRecords(s, children)) return false;

  s.WriteInt(static_cast<int32_t>(fireChildren.size()));
  for (const auto& slot : fireChildren) {
    if (!slot->Write(s)) return false;
  }

  s.WriteBool(physicsObject != nullptr);
  if (physicsObject) {
    if (!physicsObject->WriteDescription(s) || !physicsObject->SerializeTo(s)) return false;
  }

  if (!WriteAnimations(s)) return false;
  s.WriteBLString(defaultAnimation);

  s.WriteInt(static_cast<int32_t>(commands.size()));
  for (const BLString& command : commands) s.WriteBLString(command);

  s.WriteInt(static_cast<int32_t>(lights.size()));
  for (const auto& light : lights) {
    if (!WriteBinaryLight(s, *light)) return false;
  }

  s.WriteBool(containedVolume != nullptr);
  if (containedVolume) {
    s.WriteVector(containedVolume->GetExtents());
    s.WriteVector(containedVolume->GetPosition());
    s.WriteMatrix3(containedVolume->GetRotation());
  }
  s.WriteBLString(dirtSpotTexture);
  s.WriteBLString(explosionEmitter);
  return !s.Failed();
}

bool EPrototype::SerializeFrom(ESerializer& s) {
  // Everything is read into a prototype of its own first and taken over
  // only when the whole form read cleanly, so that a damaged stream changes
  // nothing.
  EPrototype read(type, folder.GetText(), name.GetText(), file.GetText());
  float version = 0.0f;
  s.ReadFloat(&version);
  ReadBinaryText(s, &read.name);
  s.ReadBool(&read.particle);
  ReadBinaryText(s, &read.modelName);
  ReadBinaryText(s, &read.halfBurnedModelName);
  ReadBinaryText(s, &read.fullBurnedModelName);
  BLString terrainRead[3];
  for (BLString& terrainName : terrainRead) ReadBinaryText(s, &terrainName);
  s.ReadInt(&read.placement);
  s.ReadInt(&read.terrainClass);
  for (bool* flag : {&read.castShadow, &read.receiveShadow, &read.collision, &read.lit,
                     &read.ambient, &read.fakeShadow, &read.reflection, &read.dirtSpot}) {
    s.ReadBool(flag);
  }
  s.ReadInt(&read.flags);
  s.ReadInt(&read.shadowCull);
  s.ReadUInt(&read.editingNotes);
  if (s.Failed() || !ReadChildRecords(s, &read.children)) return false;

  const int numFireChildren = ReadBinaryCount(s, kMinFireChildBytes);
  if (numFireChildren < 0) return false;
  for (int i = 0; i < numFireChildren; ++i) {
    auto slot = std::make_unique<EPrototypeFireChildSlot>();
    if (!slot->Read(s)) return false;
    read.fireChildren.push_back(std::move(slot));
  }

  bool hasPhysics = false;
  s.ReadBool(&hasPhysics);
  if (s.Failed()) return false;
  if (hasPhysics) {
    read.physicsObject = std::make_unique<EPhysicsObject>();
    if (!read.physicsObject->ReadDescription(s)) {
      // A damaged description handed nothing to the physics world.
      read.physicsObject.reset();
      return false;
    }
    if (!read.physicsObject->SerializeFrom(s)) {
      HandOverPhysics(std::move(read.physicsObject));
      return false;
    }
  }

  bool complete = read.ReadAnimations(s);
  if (complete) {
    read.defaultAnimation = "";
    s.ReadBLString(&read.defaultAnimation);
    const int numCommands = ReadBinaryCount(s, kMinCommandBytes);
    complete = numCommands >= 0;
    for (int i = 0; complete && i < numCommands; ++i) {
      BLString command;
      ReadBinaryText(s, &command);
      complete = !s.Failed();
      if (complete) read.AddCommand(command.GetText());
    }
  }
  if (complete) {
    const int numLights = ReadBinaryCount(s, kMinLightBytes);
    complete = numLights >= 0;
    for (int i = 0; complete && i < numLights; ++i) {
      auto light = std::make_unique<ELightInfo>();
      complete = ReadBinaryLight(s, light.get());
      if (complete) read.lights.push_back(std::move(light));
    }
  }
  bool hasVolume = false;
  OstVector_cl extents(0.0f, 0.0f, 0.0f);
  OstVector_cl centre(0.0f, 0.0f, 0.0f);
  OstMatrix3x3_cl rotation;
  if (complete) {
    s.ReadBool(&hasVolume);
    if (hasVolume) {
      s.ReadVector(&extents);
      s.ReadVector(&centre);
      s.ReadMatrix3(&rotation);
    }
    ReadBinaryText(s, &read.dirtSpotTexture);
    ReadBinaryText(s, &read.explosionEmitter);
    complete = !s.Failed();
  }
  if (!complete) {
    HandOverPhysics(std::move(read.physicsObject));
    return false;
  }

  name = read.name;
  particle = read.particle;
  modelName = read.modelName;
  halfBurnedModelName = read.halfBurnedModelName;
  fullBurnedModelName = read.fullBurnedModelName;
  for (int i = 0; i < 3; ++i) SetTerrainSpec(i, terrainRead[i].GetText());
  placement = read.placement;
  terrainClass = read.terrainClass;
  castShadow = read.castShadow;
  receiveShadow = read.receiveShadow;
  collision = read.collision;
  lit = read.lit;
  ambient = read.ambient;
  fakeShadow = read.fakeShadow;
  reflection = read.reflection;
  dirtSpot = read.dirtSpot;
  flags = read.flags;
  shadowCull = read.shadowCull;
  editingNotes = read.editingNotes;
  for (auto& child : read.children) children.push_back(std::move(child));
  for (auto& slot : read.fireChildren) fireChildren.push_back(std::move(slot));
  LoadSmutData();
  if (physicsObject) HandOverPhysics(std::move(physicsObject));
  physicsObject = std::move(read.physicsObject);
  TakeAnimations(read);
  defaultAnimation = read.defaultAnimation;
  for (const BLString& command : read.commands) AddCommand(command.GetText());
  for (auto& light : read.lights) {
    nextLightId = std::max(nextLightId, light->id + 1);
    lights.push_back(std::move(light));
  }
  if (hasVolume) containedVolume = std::make_unique<EOrientedBox>(extents, centre, rotation);
  dirtSpotTexture = read.dirtSpotTexture;
  explosionEmitter = read.explosionEmitter;
  return true;
}

BLString EPrototype::GetBinaryPath() const {
  std::string path = file.GetText();
  const size_t separator = path.find_last_of("/\\:");
  const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && dot >= nameStart) path.erase(dot);
  path += ".txbp";
  return BLString(path.c_str());
}

bool EPrototype::SaveBinary() {
  const BLString path = GetBinaryPath();
  // The form goes to a temporary file first; the cache file is replaced
  // only when every byte reached it, so a failed save keeps the old one.
  const BLString temp = path + ".tmp";
  bool written = false;
  {
    ESerializer serializer;
    if (serializer.OpenWrite(temp.GetText(), nullptr, 0)) {
      written = SerializeTo(serializer) && !serializer.Failed();
    }
  }
  BLFileSystem* fs = BLFileSystem::GetInstance();
  if (written) {
    std::vector<unsigned char> bytes;
    written = XmlFileSystemAccess().ReadFile(temp.GetText(), std::numeric_limits<int>::max(),
                                             &bytes) == XmlFileAccess::ReadResult::kRead &&
              XmlFileSystemAccess().WriteFile(path.GetText(), bytes.data(), bytes.size());
  }
  if (fs->Exists(temp.GetText())) fs->Delete(temp.GetText());
  if (!written) {
    BLGetConsole()->PrintLog("Can't create file '%s'", path.GetText());
    return false;
  }
  return true;
}
