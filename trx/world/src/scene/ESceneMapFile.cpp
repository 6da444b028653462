/*
 * Writes a scene to a binary map file and reads it back. SaveMap writes one fixed sequence in the
 * current version, from the header and terrain through the actors and scene settings to the grid.
 * ReadMapBlock must take the blocks in the same order and skips those that the file's version does
 * not hold yet. LoadMap wraps it, clearing the scene before the read and again after a failed one.
 * Work outside the scene goes through the EMapFileServices object, which Set can replace.
 */
#include "world/scene/ESceneMapFile.h"

#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/files/BLFile.h"
#include "world/actors/EActor.h"
#include "world/geometry/EditorServices.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneNeighbours.h"
#include "world/serializer/MapFileIO.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A file of a higher version is refused on load. A new block needs a higher number here and a
// matching version test in ReadMapBlock, or older files are read out of step.
constexpr int kSceneVersion = 284;

EMapFileServices g_defaultMapFileServices;
EMapFileServices* g_mapFileServices = &g_defaultMapFileServices;

// Values are copied as they lie in memory, so the file has the byte order of the machine that
// wrote it.
bool WriteI32(BLFile* file, int32_t value) {
  return file->Write(&value, 4) == 4;
}
bool WriteF32(BLFile* file, float value) {
  return file->Write(&value, 4) == 4;
}
bool ReadI32(BLFile* file, int32_t& value) {
  return file->Read(&value, 4) == 4;
}
bool ReadF32(BLFile* file, float& value) {
  return file->Read(&value, 4) == 4;
}

int64_t BytesLeft(BLFile* file) {
  return static_cast<int64_t>(file->GetSize()) - static_cast<int64_t>(file->GetPosition());
}

// A count of records each at least minBytes long: refused when negative or
// when the bytes left cannot hold that many.
bool ReadMapCount(BLFile* file, int32_t& count, int64_t minBytes) {
  if (!ReadI32(file, count)) return false;
  if (count < 0) return false;
  // The product is formed in 64 bits: a count of 0x20000000 with 8 bytes each does not fit into 32
  // bits and could otherwise pass the test.
  return static_cast<int64_t>(count) * minBytes <= BytesLeft(file);
}

bool MapFileInGame() {
  return ESceneNeighbours::Get()->IsGameRunning();
}
bool MapFileInEditor() {
  return EEditorServices::Get()->IsEditorPresent();
}

const BLConsoleVar* FindVar(const char* name) {
  return BLConsoleVarRegistry::GetInstance()->Find(name);
}

// The actor lists after the game objects, in file order, with the first
// scene version that holds each.
struct ListField {
  ActorType type;
  int from;
};
// SaveMap and ReadMapBlock both walk this table, so its order is the file's order. A version 258
// file holds the ACTOR_LIQUID, ACTOR_VIRTUAL and ACTOR_PATH lists and none of those after them.
constexpr ListField kFirstLists[] = {
    {ACTOR_LIQUID, 0},       {ACTOR_VIRTUAL, 257},    {ACTOR_PATH, 258},
    {ACTOR_FIREOBJECT, 259}, {ACTOR_FORCEFIELD, 259}, {ACTOR_FORCEVOLUME, 259},
    {ACTOR_TRIGGER, 260},    {ACTOR_STREET, 262},     {ACTOR_SPAWNPOINT, 262},
};

bool WriteList(EScene& scene, BLFile* file, ActorType type) {
  std::vector<EActor*> actors;
  scene.GetActors(type, actors);
  // Owned fire objects leave the list before its size is written, so the count equals the number
  // of records that follow.
  if (type == ACTOR_FIREOBJECT) {
    actors.erase(std::remove_if(actors.begin(), actors.end(),
                                [](EActor* a) { return g_mapFileServices->IsOwnedFireObject(a); }),
                 actors.end());
  }
  if (!WriteI32(file, static_cast<int32_t>(actors.size()))) return false;
  for (EActor* actor : actors) {
    if (!actor->Write(file)) return false;
  }
  return true;
}

const char* PrototypeFileName(EActor* actor) {
  // The cast needs an actor of a game object type; SaveMap passes entries of m_gameObjects only.
  const EPrototype* prototype = static_cast<ESceneObject*>(actor)->GetPrototype();
  return prototype != nullptr ? prototype->file.GetText() : "";
}

}  // namespace

EPrototype* EMapFileServices::FindPrototype(const char* fileName) {
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  return manager != nullptr ? manager->FindPrototype(fileName) : nullptr;
}

void EMapFileServices::UnloadUnusedPrototypes() {
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  if (manager != nullptr) manager->UnloadUnused();
}

EMapFileServices* EMapFileServices::Get() {
  return g_mapFileServices;
}

void EMapFileServices::Set(EMapFileServices* services) {
  // Null puts the default services back, so the code here can use the pointer without a check.
  g_mapFileServices = services != nullptr ? services : &g_defaultMapFileServices;
}

bool WriteEntryExitPoint(BLFile* file, const EEntryExitPoint& point) {
  if (file == nullptr) return false;
  return WriteI32(file, static_cast<int32_t>(kEntryExitPointVersion)) &&
         WriteI32(file, point.kind) && WriteI32(file, point.vehicleClass) &&
         WriteFileVector(file, point.position) && WriteFileVector(file, point.direction) &&
         WriteF32(file, point.length);
}

bool ReadEntryExitPoint(BLFile* file, EEntryExitPoint& point) {
  if (file == nullptr) return false;
  uint32_t version = 0;
  if (file->Read(&version, 4) != 4 || version > kEntryExitPointVersion) return false;
  // Below 256 nothing is read after the version word: the point keeps the caller's values and the
  // read still succeeds.
  if (version < 256) return true;
  int32_t kind = 0;
  int32_t id = 0;
  // The vectors are read straight into point, so it may be partly changed when this returns false.
  if (!ReadI32(file, kind) || !ReadI32(file, id) || !ReadFileVector(file, point.position) ||
      !ReadFileVector(file, point.direction)) {
    return false;
  }
  point.kind = kind;
  point.vehicleClass = id;
  // A version 256 record ends after the direction; point.length then stays as the caller set it.
  if (version >= 257 && !ReadF32(file, point.length)) return false;
  return true;
}

bool EScene::SaveMap(BLFile* file) {
  if (file == nullptr) return false;
  // The areas are worked out before the grid itself is written as the last block.
  m_grid->ComputeAreas(*this);
  // The next id the file keeps follows the actors it holds and the id it was
  // read with. The fire objects that game objects own are not in the file:
  // every load makes them again from the prototypes, with ids of their own,
  // which would otherwise push the count up on every save of the same map.
  int32_t nextId = m_mapFileNextActorId;
  for (ActorMap::Node* node = m_all.GetFirst(); node != nullptr; node = m_all.GetNext(node)) {
    EActor* actor = node->GetValue();
    const int id = actor->GetID();
    // Temporary ids do not count. A scene read with 40 that holds the ids 38 and 45 and an owned
    // fire object 47 writes 45.
    if (id >= kTemporaryIdBase || id <= nextId) continue;
    if (actor->GetType() == ACTOR_FIREOBJECT && g_mapFileServices->IsOwnedFireObject(actor))
      continue;
    nextId = id;
  }
  bool ok = WriteI32(file, kSceneVersion) && WriteI32(file, nextId) &&
            WriteI32(file, m_heightmapWidth) && WriteI32(file, m_heightmapHeight);
  // Each sample takes two bytes. The reader expects width * height samples, so m_heightmap must
  // hold just that many.
  const int64_t sampleBytes = static_cast<int64_t>(m_heightmap.size()) * 2;
  ok = ok && (sampleBytes == 0 ||
              file->Write(m_heightmap.data(), static_cast<int>(sampleBytes)) == sampleBytes);
  ok = ok && WriteString(file, m_mapValues.floorTexture) && m_boundary.Write(*file);
  if (!ok) return false;

  // Game objects grouped by prototype in the order each prototype first
  // appears by id, ascending id within a group: equal scenes, equal bytes.
  std::vector<BLString> prototypes;
  // groups[i] holds the actors of prototypes[i]; the two lists grow together.
  std::vector<std::vector<EActor*>> groups;
  for (ActorMap::Node* node = m_gameObjects.GetFirst(); node != nullptr;
       node = m_gameObjects.GetNext(node)) {
    EActor* actor = node->GetValue();
    const BLString name = PrototypeFileName(actor);
    // For the ids 1, 2 and 3 with the prototypes a, b and a, the names are written as a, b and the
    // actors as 1, 3, 2.
    size_t index = 0;
    while (index < prototypes.size() && prototypes[index] != name) ++index;
    if (index == prototypes.size()) {
      prototypes.push_back(name);
      groups.emplace_back();
    }
    groups[index].push_back(actor);
  }
  if (!WriteI32(file, static_cast<int32_t>(m_gameObjects.GetCount()))) return false;
  if (!WriteI32(file, static_cast<int32_t>(prototypes.size()))) return false;
  for (const BLString& name : prototypes) {
    if (!WriteString(file, name)) return false;
  }
  for (const std::vector<EActor*>& group : groups) {
    for (EActor* actor : group) {
      // The type goes ahead of the record because the reader has to create the right kind of actor
      // before that actor can read itself.
      if (!WriteI32(file, static_cast<int32_t>(actor->GetType())) || !actor->Write(file)) {
        return false;
      }
    }
  }
  for (const ListField& list : kFirstLists) {
    if (!WriteList(*this, file, list.type)) return false;
  }

  int hours = m_timeOfDay.hours;
  int minutes = m_timeOfDay.minutes;
  int seconds = m_timeOfDay.seconds;
  // The editor's clock replaces only the three local copies; m_timeOfDay keeps its value.
  if (MapFileInEditor()) g_mapFileServices->GetEditorTime(hours, minutes, seconds);
  ok = WriteI32(file, hours) && WriteI32(file, minutes) && WriteI32(file, seconds) &&
       WriteI32(file, static_cast<int32_t>(m_entryExitPoints.size()));
  // After a first failure the && chains write nothing more, and the next test of ok ends the save.
  for (const EEntryExitPoint* point : m_entryExitPoints) {
    ok = ok && WriteEntryExitPoint(file, *point);
  }
  const EMapSceneValues& v = m_mapValues;
  ok = ok && WriteF32(file, v.rain) && WriteF32(file, v.fog) && WriteF32(file, v.storm) &&
       WriteF32(file, v.snow) && WriteF32(file, v.stormSpeed) && file->Write(v.fogColor, 3) == 3;
  if (!ok) return false;
  // A shader texture that cannot be saved does not stop the map. The path is dropped from this
  // local copy only, so the file does not name the texture while m_mapValues still does.
  BLString shaderPath = v.shaderTexture;
  if (!g_mapFileServices->SaveShaderTextureIfChanged()) {
    g_mapFileServices->ShowMessageBox("Map save error", "Failed to save shader texture.");
    shaderPath = "";
  }
  if (!WriteString(file, shaderPath)) return false;
  for (ActorType type : {ACTOR_DETAILPOLYGON, ACTOR_WAITINGPOINT, ACTOR_AMBIENTPOLYGON}) {
    if (!WriteList(*this, file, type)) return false;
  }
  OstVector_cl cameraPosition = v.cameraPosition;
  OstVector_cl cameraOrientation = v.cameraOrientation;
  // A scene camera that is present overrules the stored view, which is written otherwise.
  if (m_sceneCamera != nullptr) {
    cameraPosition = m_sceneCamera->GetSceneCameraPosition();
    cameraOrientation = m_sceneCamera->GetSceneCameraOrientation();
  }
  ok = WriteFileVector(file, cameraPosition) && WriteFileVector(file, cameraOrientation) &&
       WriteI32(file, static_cast<int32_t>(m_cameraLocations.size()));
  for (const auto& entry : m_cameraLocations) {
    ok = ok && WriteString(file, entry.second->name) &&
         WriteFileVector(file, entry.second->position) &&
         WriteFileVector(file, entry.second->orientation);
  }
  ok = ok && WriteI32(file, static_cast<int32_t>(m_messageGroups.size()));
  for (const auto& entry : m_messageGroups) {
    const EMessageGroup& group = *entry.second;
    ok = ok && WriteString(file, group.name) &&
         WriteI32(file, static_cast<int32_t>(group.messages.size()));
    for (const BLWString& message : group.messages) ok = ok && WriteFileWString(file, message);
  }
  ok = ok && WriteString(file, m_defaultMessageGroup);
  if (!ok) return false;
  for (ActorType type : {ACTOR_BRIDGEINSTALLPOINT, ACTOR_STOPPINGPOINT}) {
    if (!WriteList(*this, file, type)) return false;
  }
  const EMapScreenData& screen = m_mapScreen;
  // The 3 is the number of waypoint lists and must agree with what the loop below writes, because
  // the reader goes by it.
  ok = WriteF32(file, screen.basePosition.x) && WriteF32(file, screen.basePosition.y) &&
       WriteF32(file, screen.secondPosition.x) && WriteF32(file, screen.secondPosition.y) &&
       WriteI32(file, 3);
  for (const std::vector<EMapScreenData::Point>& list : screen.waypoints) {
    ok = ok && WriteI32(file, static_cast<int32_t>(list.size()));
    for (const EMapScreenData::Point& p : list)
      ok = ok && WriteF32(file, p.x) && WriteF32(file, p.y);
  }
  ok = ok && WriteString(file, screen.mapImageName);
  // No count is written, so the length of the scoring array is part of the file format.
  for (int32_t value : v.scoring) ok = ok && WriteI32(file, value);
  ok = ok && WriteF32(file, v.flash);
  if (!ok) return false;
  return m_grid->Write(*file);
}

bool EScene::LoadMap(BLFile* file) {
  // The old scene goes first, even when file turns out to be null.
  Clear();
  if (MapFileInGame()) g_mapFileServices->SetLoadingStage(1);
  g_mapFileServices->ResetStaticPhysicsMesh();
  g_mapFileServices->ResetNamedCameras();
  // There must be no return between here and ResumeFloorWorker; the result is held in ok so that a
  // failed read resumes the worker too.
  g_mapFileServices->SuspendFloorWorker();
  // This comes after Clear, when the old map's objects are gone.
  if (MapFileInGame()) g_mapFileServices->UnloadUnusedPrototypes();
  const bool ok = file != nullptr && ReadMapBlock(file);
  // A failed read leaves no half-read world behind.
  if (!ok) Clear();
  g_mapFileServices->ResumeFloorWorker();
  return ok;
}

bool EScene::ReadMapBlock(BLFile* file) {
  BLConsole* console = BLGetConsole();
  // Read as unsigned, so a negative number counts as too high and is refused.
  uint32_t version = 0;
  if (file->Read(&version, 4) != 4) return false;
  if (version > static_cast<uint32_t>(kSceneVersion)) {
    console->PrintLog("?Invalid scene version");
    return false;
  }
  const int ver = static_cast<int>(version);
  int32_t nextId = 0;
  int32_t width = 0;
  int32_t height = 0;
  if (!ReadI32(file, nextId) || !ReadI32(file, width) || !ReadI32(file, height)) return false;
  // The counter is set before any actor is added, so actors without an id are numbered on from the
  // file's value.
  m_nextActorId = nextId;
  m_mapFileNextActorId = nextId;
  // The file's samples go into the heightmap the terrain set-up sized,
  // which keeps its own size: a file with fewer samples (a map written
  // without terrain holds none) fills its start, one with more would not
  // fit it.
  const int64_t samples = static_cast<int64_t>(width) * height;
  if (width < 0 || height < 0 || width > kMaxHeightmapSize || height > kMaxHeightmapSize ||
      samples > static_cast<int64_t>(m_heightmap.size())) {
    console->PrintLog("?Invalid map size");
    return false;
  }
  const int64_t sampleBytes = samples * 2;
  // The size is held against the rest of the file first, so a file that is too short is refused
  // before the heightmap changes.
  if (sampleBytes > BytesLeft(file) ||
      (sampleBytes > 0 &&
       file->Read(m_heightmap.data(), static_cast<int>(sampleBytes)) != sampleBytes)) {
    console->PrintLog("?Error reading terrain data");
    return false;
  }
  if (!ReadString(file, m_mapValues.floorTexture)) return false;
  g_mapFileServices->LoadFloorTexture(m_mapValues.floorTexture.GetText());
  if (ver >= 263 && !m_boundary.Read(*file)) return false;
  UpdateTerrainColorMap();
  // The mesh is updated over the scene's own terrain size, not over the width and height from the
  // file.
  if (m_heightmapWidth > 0 && m_heightmapHeight > 0) {
    UpdateTerrainMesh(0, 0, m_heightmapWidth, m_heightmapHeight);
  }
  m_grid->SampleAllNodes();

  // Game objects: a record takes at least its type and version words.
  int32_t objectCount = 0;
  if (!ReadMapCount(file, objectCount, 8)) return false;
  if (ver >= 279) {
    int32_t prototypeCount = 0;
    if (!ReadMapCount(file, prototypeCount, 5)) return false;
    for (int32_t i = 0; i < prototypeCount; ++i) {
      BLString name;
      if (!ReadString(file, name)) return false;
      // The names are looked up ahead of the objects. The result is not used, so a prototype that
      // is not found does not end the load here.
      g_mapFileServices->FindPrototype(name.GetText());
      // Halfway through the names: at i = 5 of 10, or at i = 0 of a single one. Without names this
      // stage is not set.
      if (MapFileInGame() && i == prototypeCount / 2) g_mapFileServices->SetLoadingStage(2);
    }
  }
  if (MapFileInGame()) g_mapFileServices->SetLoadingStage(3);
  std::vector<EActor*> vehicles;
  for (int32_t i = 0; i < objectCount; ++i) {
    int32_t stored = 0;
    if (!ReadI32(file, stored)) return false;
    ActorType type = static_cast<ActorType>(stored);
    // Files before 264 hold the number of the bit, not the bit itself: 3 becomes 1 << 3, which is
    // 8. The mask keeps the shift within 0 .. 31.
    if (ver < 264) type = static_cast<ActorType>(1u << (static_cast<uint32_t>(stored) & 31u));
    // Later steps cast these actors to ESceneObject by their type, so another type ends the load.
    if (!IsGameObjectType(type)) return false;
    EActor* actor = CreateActor(type, -1);
    if (actor == nullptr) return false;
    // The game objects' records register their object mid-read.
    const bool read = actor->Read(file);
    if (GetActor(actor->GetID()) != actor) {
      // Not registered (a failed record, or an id another actor holds): it
      // belongs to no map, so it goes here.
      delete actor;
      return false;
    }
    // The object is registered by now and belongs to the scene, so it is not deleted here; the
    // Clear in LoadMap removes it.
    if (!read) return false;
    if (type == ACTOR_VEHICLE) vehicles.push_back(actor);
  }
  // Vehicles are linked once all objects are in, because a person may stand later in the file than
  // its vehicle.
  if (MapFileInGame()) {
    g_mapFileServices->SetLoadingStage(4);
    for (EActor* vehicle : vehicles) {
      if (!g_mapFileServices->HasEnclosedPerson(vehicle)) continue;
      EActor* person = g_mapFileServices->FindEnclosedPerson(vehicle);
      if (person != nullptr) {
        g_mapFileServices->LinkEnclosedPerson(vehicle, person);
      } else {
        // A missing person is logged and the vehicle's reference cleared; the load goes on.
        console->PrintLog("!Enclosed Person missing: %s",
                          g_mapFileServices->GetEnclosedPersonName(vehicle).GetText());
        g_mapFileServices->ClearEnclosedPerson(vehicle);
      }
    }
  }

  // Reads a count and then that many actors of one type. Unlike the game objects above, these are
  // added here after their read. Until AddActor the actor belongs to this function, which deletes
  // it when the read fails or its id is taken.
  auto readList = [this, file](ActorType type) {
    int32_t count = 0;
    if (!ReadMapCount(file, count, 4)) return false;
    for (int32_t i = 0; i < count; ++i) {
      EActor* actor = CreateActor(type, -1);
      if (actor == nullptr) return false;
      if (!actor->Read(file) || IsActorIdTaken(actor->GetID())) {
        delete actor;
        return false;
      }
      AddActor(actor, false);
    }
    return true;
  };
  for (const ListField& list : kFirstLists) {
    if (ver >= list.from && !readList(list.type)) return false;
  }

  // Files before 261 hold no time and start at 12:00:00.
  int32_t hours = 12;
  int32_t minutes = 0;
  int32_t seconds = 0;
  if (ver >= 261 && (!ReadI32(file, hours) || !ReadI32(file, minutes) || !ReadI32(file, seconds))) {
    return false;
  }
  m_timeOfDay.hours = hours;
  m_timeOfDay.minutes = minutes;
  m_timeOfDay.seconds = seconds;
  m_timeOfDay.fraction = 0.0f;
  // The editor's time display is left alone while the time is being edited.
  if (MapFileInEditor() && !ESceneEditorServices::Get()->IsTimeBeingEdited()) {
    ESceneEditorServices::Get()->ShowTime(hours, minutes, seconds);
  }

  if (ver >= 265) {
    int32_t count = 0;
    // A record takes at least its version word.
    if (!ReadMapCount(file, count, 4)) return false;
    for (int32_t i = 0; i < count; ++i) {
      EEntryExitPoint point;
      // A record of a later version cannot be stepped over: the rest of
      // the file would be read out of step.
      if (!ReadEntryExitPoint(file, point)) return false;
      AddEntryExitPoint(point);
    }
  }
  EMapSceneValues& v = m_mapValues;
  // Files before 266 hold none of these four, so they are set to 0 rather than left at the last
  // map's values.
  v.rain = v.fog = v.storm = v.snow = 0.0f;
  if (ver >= 266) {
    if (!ReadF32(file, v.rain) || !ReadF32(file, v.fog) || !ReadF32(file, v.storm)) return false;
    // Versions 266 to 282 have one more byte between storm and snow; it is read only to stay in
    // step.
    uint8_t retired = 0;
    if (ver <= 282 && file->Read(&retired, 1) != 1) return false;
    if (!ReadF32(file, v.snow)) return false;
  }
  // A file too old for the storm speed or the fog colour leaves the value that is set.
  if (ver >= 269 && !ReadF32(file, v.stormSpeed)) return false;
  if (ver >= 270 && file->Read(v.fogColor, 3) != 3) return false;
  if (ver >= 267) {
    BLString path;
    if (!ReadString(file, path)) return false;
    if (path.Length() > 0) {
      v.shaderTexture = path;
      const std::string text = path.GetText();
      // For "mod:/a/b.tga" the folder is "mod:/a/" and the name "b.tga"; a path without a
      // separator is all name.
      const size_t slash = text.find_last_of("/\\");
      // The folder keeps its last separator: the shader texture joins
      // folder and name without one.
      const std::string folder = slash == std::string::npos ? "" : text.substr(0, slash + 1);
      const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
      g_mapFileServices->SetShaderTexture(folder.c_str(), name.c_str());
    }
  }
  if (ver >= 268 && !readList(ACTOR_DETAILPOLYGON)) return false;
  if (ver >= 271 && !readList(ACTOR_WAITINGPOINT)) return false;
  if (MapFileInGame()) g_mapFileServices->SetLoadingStage(5);
  // Files before 272 hold no ambient polygons, so the sounds and masks are reset instead of built
  // from them.
  if (ver >= 272) {
    if (!readList(ACTOR_AMBIENTPOLYGON)) return false;
    RebuildAmbientSounds();
  } else {
    ResetAmbientSounds();
    m_grid->ClearAmbientMasks();
  }

  if (ver >= 273 &&
      (!ReadFileVector(file, v.cameraPosition) || !ReadFileVector(file, v.cameraOrientation))) {
    return false;
  }
  if (ver >= 274) {
    int32_t count = 0;
    // Each location is counted as at least 29 bytes: 5 for the name and 24 for the two vectors.
    if (!ReadMapCount(file, count, 5 + 24)) return false;
    for (int32_t i = 0; i < count; ++i) {
      BLString name;
      OstVector_cl position;
      OstVector_cl orientation;
      if (!ReadString(file, name) || !ReadFileVector(file, position) ||
          !ReadFileVector(file, orientation)) {
        return false;
      }
      AddCameraLocation(name.GetText(), position, orientation);
    }
  }
  if (ver >= 275) {
    if (MapFileInEditor()) g_mapFileServices->ResetEditorMessageList();
    int32_t count = 0;
    if (!ReadMapCount(file, count, 5 + 4)) return false;
    for (int32_t i = 0; i < count; ++i) {
      BLString name;
      int32_t messages = 0;
      if (!ReadString(file, name) || !ReadMapCount(file, messages, 6)) return false;
      EMessageGroup* group = AddMessageGroup(name.GetText());
      for (int32_t m = 0; m < messages; ++m) {
        BLWString text;
        if (!ReadFileWString(file, text)) return false;
        group->messages.push_back(text);
      }
      // The editor gets the group only once all its messages are in.
      if (MapFileInEditor()) g_mapFileServices->AddEditorMessageGroup(group);
    }
  }
  if (ver >= 276) {
    BLString name;
    if (!ReadString(file, name)) return false;
    m_defaultMessageGroup = name;
  }
  if (ver >= 277 && !readList(ACTOR_BRIDGEINSTALLPOINT)) return false;
  if (ver >= 278 && !readList(ACTOR_STOPPINGPOINT)) return false;
  if (ver >= 280) {
    EMapScreenData& screen = m_mapScreen;
    if (!ReadF32(file, screen.basePosition.x) || !ReadF32(file, screen.basePosition.y) ||
        !ReadF32(file, screen.secondPosition.x) || !ReadF32(file, screen.secondPosition.y)) {
      return false;
    }
    // A base position of exactly (0, 0) is taken as not set and replaced by the defaults, but only
    // when both console variables exist.
    if (screen.basePosition.x == 0.0f && screen.basePosition.y == 0.0f) {
      const BLConsoleVar* baseX = FindVar("tx_defaultbasepos_x");
      const BLConsoleVar* baseY = FindVar("tx_defaultbasepos_y");
      if (baseX != nullptr && baseY != nullptr) {
        screen.basePosition.x = baseX->m_floatValue;
        screen.basePosition.y = baseY->m_floatValue;
      }
    }
    int32_t lists = 0;
    if (!ReadMapCount(file, lists, 4)) return false;
    // Emptied first, so a list that the file does not hold ends up empty: with a count of 2 the
    // third has no points.
    for (std::vector<EMapScreenData::Point>& list : screen.waypoints) list.clear();
    for (int32_t l = 0; l < lists; ++l) {
      int32_t points = 0;
      if (!ReadMapCount(file, points, 8)) return false;
      for (int32_t p = 0; p < points; ++p) {
        EMapScreenData::Point point;
        if (!ReadF32(file, point.x) || !ReadF32(file, point.y)) return false;
        // Lists beyond the third are read and dropped.
        if (l < 3) screen.waypoints[l].push_back(point);
      }
    }
  }
  if (ver >= 281 && !ReadString(file, m_mapScreen.mapImageName)) return false;
  if (ver >= 282) {
    // The array's own length decides how many values are read, as it did when they were written.
    for (int32_t& value : v.scoring) {
      if (!ReadI32(file, value)) return false;
    }
  }
  if (ver >= 283 && !ReadF32(file, v.flash)) return false;
  if (ver >= 284 && !m_grid->Read(*file)) return false;

  // By now the liquids are in the scene and the grid has read its own block, if the file holds
  // one.
  m_grid->MarkWaterNodes();
  ApplyTimeOfDay();
  // Settling waits until the terrain, the other actors and the grid are all loaded.
  for (ActorType type : {ACTOR_OBJECT, ACTOR_PERSON}) {
    const ActorMap* map = GetActorMap(type);
    for (ActorMap::Node* node = map->GetFirst(); node != nullptr; node = map->GetNext(node)) {
      static_cast<ESceneObject*>(node->GetValue())->SettleAfterMapLoad();
    }
  }
  // The traffic lights bind once every object and every stop area is in.
  if (MapFileInGame()) {
    const ActorMap& objects = GetGameObjects();
    for (ActorMap::Node* node = objects.GetFirst(); node != nullptr; node = objects.GetNext(node)) {
      static_cast<ESceneObject*>(node->GetValue())->BindTrafficLight();
    }
  }
  g_mapFileServices->RebuildRouteObstacles();
  // The camera moves only when the file held a view, which starts with version 273.
  if (m_sceneCamera != nullptr && ver >= 273) {
    m_sceneCamera->MoveSceneCameraDirect(v.cameraPosition, v.cameraOrientation);
  }
  if (MapFileInGame()) g_mapFileServices->ResolveRouteCollisionObjects();
  return true;
}

void EScene::NewMap() {
  Clear();
  // With the counter at 0, the next actor without an id gets 1.
  m_nextActorId = 0;
  m_mapFileNextActorId = 0;
  m_timeOfDay.speed = 1;
  SetTime(12, 0, 0);
  if (MapFileInEditor()) {
    g_mapFileServices->ResetEditorObjectViews();
    g_mapFileServices->LoadEditorMap("mod:/maps/default/default.txm");
    // The time is taken from m_timeOfDay after the default map's load, not assumed to be still
    // 12:00.
    if (!ESceneEditorServices::Get()->IsTimeBeingEdited()) {
      ESceneEditorServices::Get()->ShowTime(m_timeOfDay.hours, m_timeOfDay.minutes,
                                            m_timeOfDay.seconds);
    }
  }
}
