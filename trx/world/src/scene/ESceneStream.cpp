// The scene's save-game stream: EScene::SerializeTo writes the 26 sections
// (layout in world/scene/ESceneStream.h), EScene::SerializeFrom reads them
// back into a cleared scene. Every count read is checked against the bytes
// left before anything is made, so a damaged stream fails its section
// instead of allocating on a stored number.
#include "world/scene/ESceneStream.h"

#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "world/actors/EActor.h"
#include "world/actors/EActorServices.h"
#include "world/actors/EStreet.h"
#include "world/geometry/EditorServices.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneNeighbours.h"
#include "world/serializer/ESerializer.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kMusicLevelVar = "tx_musiclevel";
constexpr const char* kModVar = "tx_mod";

// The stream's order of the scoring values, as indexes into the scene's
// (the editor dialog's) order.
constexpr int kStreamScoringOrder[EMapSceneValues::kScoringCount] = {
    20,  // BudgetFac
    19,  // BudgetMax
    18,  // BudgetMin
    8,   // BurntHFac
    7,   // BurntHMax
    6,   // BurntHMin
    14,  // BurntOFac
    13,  // BurntOMax
    12,  // BurntOMin
    11,  // BurntVFac
    10,  // BurntVMax
    9,   // BurntVMin
    5,   // DeathFac
    4,   // DeathMax
    3,   // DeathMin
    2,   // InjFac
    1,   // InjMax
    0,   // InjMin
    22,  // MedalScore
    17,  // TimeFac
    16,  // TimeMax
    15,  // TimeMin
    21,  // MedalType
};

// The smallest untagged record of each counted entry, for the checks of the
// counts against the bytes left.
constexpr int kActorEntryBytes = 8;       // id, type
constexpr int kIdBytes = 4;               // an actor id
constexpr int kTrafficGroupBytes = 12;    // key, value, light count
constexpr int kTrafficLightBytes = 8;     // key, object id
constexpr int kCameraLocationBytes = 28;  // name length, two vectors
constexpr int kEntryExitPointBytes = 36;  // kind, class, two vectors, length
constexpr int kEffectBytes = 1;           // a record of its own
constexpr int kMessageGroupBytes = 8;     // name length, message count
constexpr int kMessageBytes = 4;          // a wide string's length
constexpr int kWaypointBytes = 8;         // x, y

ESceneStreamServices g_defaultStreamServices;
ESceneStreamServices* g_streamServices = &g_defaultStreamServices;

EGameControllerStart g_gameStart;

ESceneStreamServices* Services() {
  return g_streamServices;
}

BLConsole* StreamConsole() {
  return BLGetConsole();
}

// A failure text of the reader, printed and logged as it stands.
bool Fail(const char* text) {
  StreamConsole()->PrintLog("%s", text);
  return false;
}

// The reader's failure for a scene section whose own values are damaged
// (a short stream or a refused count).
bool FailSection(const char* section) {
  StreamConsole()->PrintLog("?Save game stream damaged in section '%s'", section);
  return false;
}

void ScriptLog(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Services()->Log(text);
}

bool StreamInGame() {
  return ESceneNeighbours::Get()->IsGameRunning();
}

bool StreamInEditor() {
  return EEditorServices::Get()->IsEditorPresent();
}

const BLConsoleVar* FindStreamVar(const char* name) {
  BLConsoleVarRegistry* vars = BLConsoleVarRegistry::Existing();
  return vars != nullptr ? vars->Find(name) : nullptr;
}

const char* ActiveMod() {
  const BLConsoleVar* mod = FindStreamVar(kModVar);
  return mod != nullptr ? mod->GetString() : "";
}

// A count of entries of at least minBytes each: false when the bytes left
// cannot hold that many.
bool ReadStreamCount(ESerializer& serializer, uint32_t* count, int minBytes) {
  serializer.ReadUInt(count);
  if (serializer.Failed()) return false;
  return static_cast<int64_t>(*count) * minBytes <= serializer.GetBytesLeft();
}

// A string read into a fresh text (the serializer keeps a target's old text
// for a stored empty one).
BLString ReadStreamText(ESerializer& serializer) {
  BLString text;
  serializer.ReadBLString(&text);
  return text;
}

bool WriteCount(ESerializer& serializer, size_t count) {
  serializer.WriteUInt(static_cast<uint32_t>(count));
  return !serializer.Failed();
}

// Splits a path at its last separator: the folder with the separator, and
// the file name.
void SplitFolder(const BLString& path, BLString* folder, BLString* file) {
  const std::string text = path.GetText();
  const size_t cut = text.find_last_of("/\\");
  if (cut == std::string::npos) {
    *folder = "";
    *file = text.c_str();
    return;
  }
  *folder = text.substr(0, cut + 1).c_str();
  *file = text.substr(cut + 1).c_str();
}

// Resumes the soundtrack and clears the loading mark on every way out of
// the reader.
class LoadingGuard {
 public:
  explicit LoadingGuard(EScene& scene) : m_scene(scene) {
    Services()->PauseSoundtrack();
    m_scene.SetLoading(true);
  }
  ~LoadingGuard() {
    Services()->ResumeSoundtrack();
    m_scene.SetLoading(false);
  }
  LoadingGuard(const LoadingGuard&) = delete;
  LoadingGuard& operator=(const LoadingGuard&) = delete;

 private:
  EScene& m_scene;
};

}  // namespace

EGameControllerStart RegisterGameControllerStart(EGameControllerStart hook) {
  EGameControllerStart previous = std::move(g_gameStart);
  g_gameStart = std::move(hook);
  return previous;
}

bool StartGameControllerIfMissing() {
  if (g_gameStart) return g_gameStart();
  return ESceneGameServices::Get()->IsGameRunning();
}

void ESceneStreamServices::Log(const char* text) {
  StreamConsole()->PrintLog("!%s", text);
}

bool ESceneStreamServices::SerializeStorm(ESerializer& serializer, float intensity, float speed) {
  serializer.WriteFloat(intensity);
  serializer.WriteFloat(speed);
  return !serializer.Failed();
}

bool ESceneStreamServices::DeserializeStorm(ESerializer& serializer, float* intensity,
                                            float* speed) {
  serializer.ReadFloat(intensity);
  serializer.ReadFloat(speed);
  return !serializer.Failed();
}

bool ESceneStreamServices::SerializeFlash(ESerializer& serializer, float intensity) {
  serializer.WriteFloat(intensity);
  return !serializer.Failed();
}

bool ESceneStreamServices::DeserializeFlash(ESerializer& serializer, float* intensity) {
  serializer.ReadFloat(intensity);
  return !serializer.Failed();
}

float ESceneStreamServices::GetMusicLevel() {
  const BLConsoleVar* level = FindStreamVar(kMusicLevelVar);
  return level != nullptr ? level->m_floatValue : 1.0f;
}

void ESceneStreamServices::SetMusicLevel(float level) {
  BLConsoleVarRegistry* vars = BLConsoleVarRegistry::Existing();
  BLConsoleVar* var = vars != nullptr ? vars->Find(kMusicLevelVar) : nullptr;
  if (var != nullptr) var->SetFloat(level);
}

ESceneStreamServices* ESceneStreamServices::Get() {
  return g_streamServices;
}

void ESceneStreamServices::Set(ESceneStreamServices* services) {
  g_streamServices = services != nullptr ? services : &g_defaultStreamServices;
}

// --- Writing ---

bool EScene::SerializeTo(ESerializer& serializer) {
  ESceneStreamServices* services = Services();
  ScriptLog("EScene::SerializeTo() begin...Bytes written : %d", serializer.GetPosition());
  serializer.SetVersion(static_cast<int>(kSceneStreamVersion));
  serializer.WriteUInt(kSceneStreamVersion);
  serializer.WriteString(ActiveMod());
  if (serializer.Failed()) return false;

  int start = serializer.GetPosition();
  // Closes a section: false when the stream failed, else the log line.
  auto section = [&serializer, &start](const char* name) {
    if (serializer.Failed()) return false;
    const int now = serializer.GetPosition();
    ScriptLog("%s...Bytes written : %d", name, now - start);
    start = now;
    return true;
  };

  // 2: the heightmap, H before W.
  serializer.WriteInt(m_nextActorId);
  serializer.WriteInt(m_heightmapHeight);
  serializer.WriteInt(m_heightmapWidth);
  serializer.WriteBlob(m_heightmap.data(), static_cast<int>(m_heightmap.size() * 2));
  if (!section("Heightmap")) return false;

  // 3: ids and types in ascending id. An actor another part keeps in its
  // own record (a squad vehicle not yet on the map) is left out here and
  // in section 5, so a load does not make it twice.
  size_t stored = 0;
  for (ActorMap::Node* node = m_all.GetFirst(); node != nullptr; node = m_all.GetNext(node))
    if (!services->IsTransient(node->GetValue())) ++stored;
  WriteCount(serializer, stored);
  for (ActorMap::Node* node = m_all.GetFirst(); node != nullptr; node = m_all.GetNext(node)) {
    if (services->IsTransient(node->GetValue())) continue;
    serializer.WriteInt(node->GetKey());
    serializer.WriteInt(static_cast<int32_t>(node->GetValue()->GetType()));
  }
  if (!section("Actor Typ and ID")) return false;

  // 4: the fire hoses.
  WriteCount(serializer, m_fireHoses.GetCount());
  for (FireHoseMap::Node* node = m_fireHoses.GetFirst(); node != nullptr;
       node = m_fireHoses.GetNext(node)) {
    serializer.WriteInt(node->GetKey());
    if (!node->GetValue()->SerializeTo(serializer)) return false;
  }
  if (!section("Firehoses")) return false;

  // 5: every actor's record, in the order of section 3.
  for (ActorMap::Node* node = m_all.GetFirst(); node != nullptr; node = m_all.GetNext(node)) {
    if (services->IsTransient(node->GetValue())) continue;
    serializer.WriteInt(node->GetKey());
    if (!node->GetValue()->SerializeTo(serializer)) return false;
  }
  if (!section("Actor infos")) return false;

  // 6, 7: the deferred deletes and the selection.
  WriteCount(serializer, m_deferred.size());
  for (EActor* actor : m_deferred) serializer.WriteInt(actor->GetID());
  if (!section("Deferred Deletes")) return false;
  WriteCount(serializer, m_selection.size());
  for (EActor* actor : m_selection) serializer.WriteInt(actor->GetID());
  if (!section("Selection")) return false;

  // 8: the traffic-light groups.
  WriteCount(serializer, m_trafficLightGroups.size());
  for (const auto& group : m_trafficLightGroups) {
    serializer.WriteInt(group.first);
    serializer.WriteInt(group.second->state);
    WriteCount(serializer, group.second->lights.size());
    for (const auto& light : group.second->lights) {
      serializer.WriteInt(light.first);
      serializer.WriteInt(light.second != nullptr ? light.second->GetID() : -1);
    }
  }
  if (!section("TrafficLights")) return false;

  // 9: camera locations and the running transition.
  WriteCount(serializer, m_cameraLocations.size());
  for (const auto& entry : m_cameraLocations) {
    serializer.WriteBLString(entry.second->name);
    serializer.WriteVector(entry.second->position);
    serializer.WriteVector(entry.second->orientation);
  }
  serializer.WriteVector(m_transitionStartPosition);
  serializer.WriteVector(m_transitionStartOrientation);
  serializer.WriteFloat(GetTransitionElapsed());
  if (!section("CameraTransitions")) return false;

  // 10: the floor texture and the map boundary.
  serializer.WriteBLString(m_mapValues.floorTexture);
  if (!m_boundary.SerializeTo(serializer)) return false;
  if (!section("Texturecache and MapBoundaries")) return false;

  // 11: entry and exit points.
  WriteCount(serializer, m_entryExitPoints.size());
  for (const EEntryExitPoint* point : m_entryExitPoints) {
    serializer.WriteInt(point->kind);
    serializer.WriteInt(point->vehicleClass);
    serializer.WriteVector(point->position);
    serializer.WriteVector(point->direction);
    serializer.WriteFloat(point->length);
  }
  if (!section("EntryExitPoints")) return false;

  // 12: the camera.
  if (m_sceneCamera == nullptr || !m_sceneCamera->SerializeTo(serializer)) return false;
  int32_t editorValue = 0;
  bool editorFlag = false;
  services->GetEditorCameraValues(&editorValue, &editorFlag);
  serializer.WriteInt(editorValue);
  serializer.WriteBool(editorFlag);
  serializer.WriteVector(m_sceneCamera->GetSceneCameraPosition());
  serializer.WriteVector(m_sceneCamera->GetSceneCameraOrientation());
  if (!section("Camera")) return false;

  // 13: the weather.
  const EMapSceneValues& v = m_mapValues;
  serializer.WriteFloat(v.rain);
  serializer.WriteFloat(v.fog);
  for (uint8_t channel : v.fogColor) serializer.WriteUChar(channel);
  serializer.WriteFloat(v.snow);
  if (!services->SerializeStorm(serializer, v.storm, v.stormSpeed)) return false;
  if (!services->SerializeFlash(serializer, v.flash)) return false;
  if (!section("Weather")) return false;

  // 14: the time of day.
  serializer.WriteInt(m_timeOfDay.hours);
  serializer.WriteInt(m_timeOfDay.minutes);
  serializer.WriteInt(m_timeOfDay.seconds);
  serializer.WriteInt(m_timeOfDay.speed);
  if (!section("Time")) return false;

  // 15: the sun.
  if (!services->SerializeSun(serializer)) return false;
  if (!section("Sun")) return false;

  // 16: the lens (its active flag; false without a lens) and its request.
  if (m_lens != nullptr) {
    if (!m_lens->SerializeTo(serializer)) return false;
  } else {
    serializer.WriteBool(false);
  }
  serializer.WriteBool(m_lensRequest);
  if (!section("Lens")) return false;

  // 17 .. 19: the scene's effects.
  const std::pair<const std::vector<ESceneEffect*>*, const char*> effects[] = {
      {&m_footprintTrails, "Footprints"},
      {&m_bloodSpots, "Bloodspots"},
      {&m_dirtSpots, "Dirtspots"},
  };
  for (const auto& list : effects) {
    WriteCount(serializer, list.first->size());
    for (ESceneEffect* effect : *list.first) {
      if (!effect->SerializeTo(serializer)) return false;
    }
    if (!section(list.second)) return false;
  }

  // 20: the shader texture and the message groups.
  serializer.WriteBLString(v.shaderTexture);
  WriteCount(serializer, m_messageGroups.size());
  for (const auto& entry : m_messageGroups) {
    serializer.WriteBLString(entry.second->name);
    WriteCount(serializer, entry.second->messages.size());
    for (const BLWString& message : entry.second->messages) serializer.WriteBLWString(message);
  }
  serializer.WriteBLString(m_defaultMessageGroup);
  if (!section("ShaderTexture and MessageGroups")) return false;

  // 21: the map screen's waypoints.
  for (const std::vector<EMapScreenData::Point>& list : m_mapScreen.waypoints) {
    WriteCount(serializer, list.size());
    for (const EMapScreenData::Point& point : list) {
      serializer.WriteFloat(point.x);
      serializer.WriteFloat(point.y);
    }
  }
  serializer.WriteFloat(m_mapScreen.basePosition.x);
  serializer.WriteFloat(m_mapScreen.basePosition.y);
  serializer.WriteFloat(m_mapScreen.secondPosition.x);
  serializer.WriteFloat(m_mapScreen.secondPosition.y);
  serializer.WriteBLString(m_mapScreen.mapImageName);
  if (!section("Waypoints for map")) return false;

  // 22: the scoring table in the stream's order.
  for (int index : kStreamScoringOrder) serializer.WriteInt(v.scoring[index]);
  if (!section("ScoringTable")) return false;

  // 23 .. 25: the grid, the Game controller (started when missing) and the
  // route finder.
  if (!m_grid->SerializeTo(serializer)) return false;
  if (!section("Grid")) return false;
  if (!StartGameControllerIfMissing()) return false;
  if (!services->SerializeGame(serializer)) return false;
  if (!section("Game")) return false;
  if (!services->SerializeRouteFinder(serializer)) return false;
  if (!section("RouteFinder")) return false;

  // 26: the soundtrack, the music level and, last, the radar.
  serializer.WriteBLString(services->GetSoundtrackEntry());
  serializer.WriteFloat(services->GetMusicLevel());
  if (serializer.Failed()) return false;
  if (services->HasRadar()) return services->SerializeRadar(serializer) && !serializer.Failed();
  return true;
}

// --- Reading ---

bool EScene::SerializeFrom(ESerializer& serializer) {
  Clear();
  EMapFileServices* files = EMapFileServices::Get();
  files->ResetStaticPhysicsMesh();
  files->ResetNamedCameras();
  if (StreamInGame()) files->UnloadUnusedPrototypes();
  PrepareLoad();
  LoadingGuard loading(*this);
  return ReadStream(serializer);
}

bool EScene::ReadStream(ESerializer& serializer) {
  ESceneStreamServices* services = Services();
  EMapFileServices* files = EMapFileServices::Get();

  // 1: version and mod.
  uint32_t version = 0;
  serializer.ReadUInt(&version);
  if (serializer.Failed()) return FailSection("version");
  serializer.SetVersion(static_cast<int>(version));
  if (version >= kSceneStreamFirstRefused) return Fail("Wrong fileversion detected!");
  const BLString mod = ReadStreamText(serializer);
  if (serializer.Failed()) return FailSection("mod");
  if (strcasecmp(mod.GetText(), ActiveMod()) != 0) return Fail("Wrong mod in use!");

  // 2: the heightmap; the blob must hold exactly W x H samples.
  int32_t nextId = 0;
  int32_t height = 0;
  int32_t width = 0;
  serializer.ReadInt(&nextId);
  serializer.ReadInt(&height);
  serializer.ReadInt(&width);
  if (serializer.Failed()) return FailSection("Heightmap");
  if (width < 0 || height < 0 || width > kMaxHeightmapSize || height > kMaxHeightmapSize) {
    return Fail("?Invalid map size");
  }
  uint8_t* blob = nullptr;
  const int blobSize = serializer.ReadBlob(&blob);
  std::unique_ptr<uint8_t[]> ownedBlob(blob);
  if (serializer.Failed()) return FailSection("Heightmap");
  if (static_cast<int64_t>(blobSize) != static_cast<int64_t>(width) * height * 2) {
    return Fail("?Invalid map size");
  }
  m_nextActorId = nextId;
  m_heightmapWidth = width;
  m_heightmapHeight = height;
  m_heightmap.assign(static_cast<size_t>(width) * height, 0);
  for (size_t i = 0; i < m_heightmap.size(); ++i) {
    m_heightmap[i] = static_cast<uint16_t>(blob[2 * i] | (blob[2 * i + 1] << 8));
  }
  ownedBlob.reset();
  UpdateTerrainColorMap();
  if (width > 0 && height > 0) UpdateTerrainMesh(0, 0, width, height);
  m_grid->SampleAllNodes();

  // 3: the empty actors, registered without their hooks. A type the
  // factory does not know makes nothing; its record then finds no actor.
  uint32_t actorCount = 0;
  if (!ReadStreamCount(serializer, &actorCount, kActorEntryBytes))
    return FailSection("Actor Typ and ID");
  for (uint32_t i = 0; i < actorCount; ++i) {
    int32_t id = 0;
    int32_t type = 0;
    serializer.ReadInt(&id);
    serializer.ReadInt(&type);
    if (serializer.Failed()) return FailSection("Actor Typ and ID");
    if (IsActorIdTaken(id)) {
      StreamConsole()->PrintLog("?Save game stream holds actor id %d twice", id);
      return false;
    }
    EActor* actor = CreateActor(static_cast<ActorType>(type), id);
    if (actor != nullptr) InsertActor(actor, false);
  }

  // 4: the fire hoses, filed under their ids.
  uint32_t hoseCount = 0;
  if (!ReadStreamCount(serializer, &hoseCount, kIdBytes)) return FailSection("Firehoses");
  for (uint32_t i = 0; i < hoseCount; ++i) {
    int32_t id = 0;
    serializer.ReadInt(&id);
    if (serializer.Failed()) return FailSection("Firehoses");
    std::unique_ptr<ESceneFireHose> hose(services->CreateFireHose());
    if (hose == nullptr || !hose->SerializeFrom(serializer) || serializer.Failed()) {
      return Fail("hose->SerializeFrom failed");
    }
    FireHoseMap::Node* node = m_fireHoses.Find(id);
    if (node != nullptr) {
      delete node->GetValue();
      node->GetValue() = hose.release();
    } else {
      m_fireHoses.Insert(id, hose.release());
    }
  }

  // 5: the actors' records, then their hooks and the route finder.
  ERouteFinderServices* router = ERouteFinderServices::Get();
  const bool editor = StreamInEditor();
  for (uint32_t i = 0; i < actorCount; ++i) {
    int32_t id = 0;
    serializer.ReadInt(&id);
    EActor* actor = serializer.Failed() ? nullptr : GetActor(id);
    if (actor == nullptr) return Fail("node->GetElement()->SerializeFrom failed");
    const ActorType registeredType = actor->GetType();
    const bool read = actor->SerializeFrom(serializer) && !serializer.Failed();
    if (actor->GetType() != registeredType || actor->GetID() != id) {
      // The record names another actor than the one filed under its id: the
      // scene's maps hold it by what it was, so it leaves them by that.
      m_all.Remove(m_all.Find(id));
      if (ActorMap* kind = MapOfType(registeredType)) kind->Remove(kind->Find(id));
      if (IsGameObjectType(registeredType)) {
        m_gameObjects.Remove(m_gameObjects.Find(id));
        RemoveFromObjectTable(static_cast<ESceneObject*>(actor));
      }
      delete actor;
      return Fail("node->GetElement()->SerializeFrom failed");
    }
    if (!read) return Fail("node->GetElement()->SerializeFrom failed");
    actor->OnAddedToScene();
    const ActorType type = actor->GetType();
    if (IsGameObjectType(type)) {
      if (static_cast<ESceneObject*>(actor)->IsRouteFinderRegistered()) router->AddObject(actor);
    } else if (type == ACTOR_VIRTUAL) {
      router->AddVirtualObject(actor);
    } else if (type == ACTOR_STREET) {
      router->AddStreet(static_cast<EStreet*>(actor), true);
    }
    if (editor) EEditorServices::Get()->OnActorAdded(actor);
  }

  // 6, 7: deferred deletes and the selection; ids not found are skipped,
  // the selection is restored without the Select hooks.
  uint32_t count = 0;
  if (!ReadStreamCount(serializer, &count, kIdBytes)) return FailSection("Deferred Deletes");
  for (uint32_t i = 0; i < count; ++i) {
    int32_t id = 0;
    serializer.ReadInt(&id);
    if (EActor* actor = GetActor(id)) DeferDelete(actor);
  }
  if (!ReadStreamCount(serializer, &count, kIdBytes)) return FailSection("Selection");
  for (uint32_t i = 0; i < count; ++i) {
    int32_t id = 0;
    serializer.ReadInt(&id);
    if (ESceneObject* object = GetGameObject(id)) m_selection.push_back(object);
  }
  if (serializer.Failed()) return FailSection("Selection");

  // 8: traffic-light groups; a light whose object is gone is dropped.
  if (!ReadStreamCount(serializer, &count, kTrafficGroupBytes)) return FailSection("TrafficLights");
  for (uint32_t i = 0; i < count; ++i) {
    int32_t key = 0;
    int32_t value = 0;
    uint32_t lights = 0;
    serializer.ReadInt(&key);
    serializer.ReadInt(&value);
    if (!ReadStreamCount(serializer, &lights, kTrafficLightBytes))
      return FailSection("TrafficLights");
    ETrafficLightGroup* group = FindTrafficLightGroup(key);
    if (group == nullptr) {
      m_streamTrafficLightGroups.push_back(std::make_unique<ETrafficLightGroup>());
      group = m_streamTrafficLightGroups.back().get();
      RegisterTrafficLightGroup(key, group);
    }
    group->state = value;
    for (uint32_t k = 0; k < lights; ++k) {
      int32_t lightKey = 0;
      int32_t objectId = 0;
      serializer.ReadInt(&lightKey);
      serializer.ReadInt(&objectId);
      if (ESceneObject* object = GetGameObject(objectId)) group->lights[lightKey] = object;
    }
  }
  if (serializer.Failed()) return FailSection("TrafficLights");

  // 9: camera locations and the transition's values.
  if (!ReadStreamCount(serializer, &count, kCameraLocationBytes))
    return FailSection("CameraTransitions");
  for (uint32_t i = 0; i < count; ++i) {
    const BLString name = ReadStreamText(serializer);
    OstVector_cl position;
    OstVector_cl orientation;
    serializer.ReadVector(&position);
    serializer.ReadVector(&orientation);
    if (serializer.Failed()) return FailSection("CameraTransitions");
    AddCameraLocation(name.GetText(), position, orientation);
  }
  OstVector_cl startPosition;
  OstVector_cl startOrientation;
  float elapsed = 0.0f;
  serializer.ReadVector(&startPosition);
  serializer.ReadVector(&startOrientation);
  serializer.ReadFloat(&elapsed);
  if (serializer.Failed()) return FailSection("CameraTransitions");
  SetTransitionState(startPosition, startOrientation, elapsed);

  // 10: the floor texture and the boundary.
  m_mapValues.floorTexture = ReadStreamText(serializer);
  if (serializer.Failed()) return FailSection("Texturecache and MapBoundaries");
  files->LoadFloorTexture(m_mapValues.floorTexture.GetText());
  if (!m_boundary.SerializeFrom(serializer) || serializer.Failed()) {
    return Fail("mMapBoundaries.SerializeFrom failed");
  }

  // 11: entry and exit points.
  if (!ReadStreamCount(serializer, &count, kEntryExitPointBytes))
    return FailSection("EntryExitPoints");
  for (uint32_t i = 0; i < count; ++i) {
    EEntryExitPoint point;
    serializer.ReadInt(&point.kind);
    serializer.ReadInt(&point.vehicleClass);
    serializer.ReadVector(&point.position);
    serializer.ReadVector(&point.direction);
    serializer.ReadFloat(&point.length);
    if (serializer.Failed()) return Fail("epoint->SerializeFrom failed");
    AddEntryExitPoint(point);
  }

  // 12: the camera, then the editor's values and the camera's place.
  if (m_sceneCamera == nullptr || !m_sceneCamera->SerializeFrom(serializer) ||
      serializer.Failed()) {
    return Fail("mCamera->SerializeFrom failed");
  }
  int32_t editorValue = 0;
  bool editorFlag = false;
  OstVector_cl cameraPosition;
  OstVector_cl cameraOrientation;
  serializer.ReadInt(&editorValue);
  serializer.ReadBool(&editorFlag);
  serializer.ReadVector(&cameraPosition);
  serializer.ReadVector(&cameraOrientation);
  if (serializer.Failed()) return FailSection("Camera");
  services->SetEditorCameraValues(editorValue, editorFlag);
  // The camera's record placed it; the pair is what the scene keeps as the
  // camera's values (a map save's start view).
  m_mapValues.cameraPosition = cameraPosition;
  m_mapValues.cameraOrientation = cameraOrientation;

  // 13 .. 16: weather, time, sun and lens.
  EMapSceneValues& v = m_mapValues;
  serializer.ReadFloat(&v.rain);
  serializer.ReadFloat(&v.fog);
  for (uint8_t& channel : v.fogColor) serializer.ReadUChar(&channel);
  serializer.ReadFloat(&v.snow);
  if (serializer.Failed()) return FailSection("Weather");
  services->ApplyWeather(v.rain, v.fog, v.fogColor, v.snow);
  if (!services->DeserializeStorm(serializer, &v.storm, &v.stormSpeed) || serializer.Failed()) {
    return Fail("mStorm->SerializeFrom failed");
  }
  if (!services->DeserializeFlash(serializer, &v.flash) || serializer.Failed()) {
    return Fail("mFlash->SerializeFrom failed");
  }
  int32_t time[4] = {};
  for (int32_t& value : time) serializer.ReadInt(&value);
  if (serializer.Failed()) return FailSection("Time");
  m_timeOfDay.hours = time[0];
  m_timeOfDay.minutes = time[1];
  m_timeOfDay.seconds = time[2];
  m_timeOfDay.speed = time[3];
  m_timeOfDay.fraction = 0.0f;
  if (!services->DeserializeSun(serializer) || serializer.Failed()) {
    return Fail("mSun->SerializeFrom failed");
  }
  if (m_lens != nullptr) {
    if (!m_lens->SerializeFrom(serializer) || serializer.Failed()) {
      return Fail("mLens->SerializeFrom");
    }
  } else {
    bool active = false;
    serializer.ReadBool(&active);
    if (serializer.Failed()) return Fail("mLens->SerializeFrom");
  }
  serializer.ReadBool(&m_lensRequest);
  if (serializer.Failed()) return FailSection("Lens");

  // 17 .. 19: the effects.
  struct EffectList {
    ESceneStreamServices::Effect kind;
    std::vector<ESceneEffect*>* list;
    const char* section;
    const char* failure;
  };
  const EffectList effects[] = {
      {ESceneStreamServices::kFootprintTrail, &m_footprintTrails, "Footprints",
       "print->SerializeFrom failed"},
      {ESceneStreamServices::kBloodSpot, &m_bloodSpots, "Bloodspots",
       "bloodspot->SerializeFrom failed"},
      {ESceneStreamServices::kDirtSpot, &m_dirtSpots, "Dirtspots",
       "dirtspot->SerializeFrom failed"},
  };
  for (const EffectList& entry : effects) {
    if (!ReadStreamCount(serializer, &count, kEffectBytes)) return FailSection(entry.section);
    for (uint32_t i = 0; i < count; ++i) {
      std::unique_ptr<ESceneEffect> effect(services->CreateEffect(entry.kind));
      if (effect == nullptr || !effect->SerializeFrom(serializer) || serializer.Failed()) {
        return Fail(entry.failure);
      }
      entry.list->push_back(effect.release());
    }
  }

  // 20: the shader texture and the message groups.
  v.shaderTexture = ReadStreamText(serializer);
  if (serializer.Failed()) return FailSection("ShaderTexture and MessageGroups");
  BLString folder;
  BLString file;
  SplitFolder(v.shaderTexture, &folder, &file);
  files->SetShaderTexture(folder.GetText(), file.GetText());
  if (!ReadStreamCount(serializer, &count, kMessageGroupBytes)) {
    return FailSection("ShaderTexture and MessageGroups");
  }
  for (uint32_t i = 0; i < count; ++i) {
    const BLString name = ReadStreamText(serializer);
    uint32_t messages = 0;
    if (!ReadStreamCount(serializer, &messages, kMessageBytes)) {
      return FailSection("ShaderTexture and MessageGroups");
    }
    EMessageGroup* group = new EMessageGroup;
    group->name = name;
    m_messageGroups.emplace(group->name, group);
    for (uint32_t k = 0; k < messages; ++k) {
      BLWString message;
      serializer.ReadBLWString(&message);
      if (serializer.Failed()) return FailSection("ShaderTexture and MessageGroups");
      group->messages.push_back(message);
    }
  }
  m_defaultMessageGroup = ReadStreamText(serializer);
  if (serializer.Failed()) return FailSection("ShaderTexture and MessageGroups");
  services->ResetMessageDisplay();

  // 21: waypoints, then 22: the scoring values.
  for (std::vector<EMapScreenData::Point>& list : m_mapScreen.waypoints) {
    list.clear();
    if (!ReadStreamCount(serializer, &count, kWaypointBytes))
      return FailSection("Waypoints for map");
    for (uint32_t i = 0; i < count; ++i) {
      EMapScreenData::Point point;
      serializer.ReadFloat(&point.x);
      serializer.ReadFloat(&point.y);
      list.push_back(point);
    }
  }
  serializer.ReadFloat(&m_mapScreen.basePosition.x);
  serializer.ReadFloat(&m_mapScreen.basePosition.y);
  serializer.ReadFloat(&m_mapScreen.secondPosition.x);
  serializer.ReadFloat(&m_mapScreen.secondPosition.y);
  m_mapScreen.mapImageName = ReadStreamText(serializer);
  if (serializer.Failed()) return FailSection("Waypoints for map");
  for (int index : kStreamScoringOrder) serializer.ReadInt(&v.scoring[index]);
  if (serializer.Failed()) return FailSection("ScoringTable");

  // 23 .. 25: the grid, the Game controller (started when missing: without
  // one, as in the editor, there is nothing to read its record into) and
  // the route finder.
  if (!m_grid->SerializeFrom(serializer) || serializer.Failed()) {
    return Fail("TRX::Grid->SerializeFrom failed");
  }
  if (!StartGameControllerIfMissing()) return false;
  if (!services->DeserializeGame(serializer) || serializer.Failed()) {
    return Fail("TRX::Game->SerializeFrom failed");
  }
  if (!services->DeserializeRouteFinder(serializer) || serializer.Failed()) {
    return Fail("TRX::Router->SerializeFrom failed");
  }

  // 26: the soundtrack and the music level.
  const BLString entry = ReadStreamText(serializer);
  float level = 0.0f;
  serializer.ReadFloat(&level);
  if (serializer.Failed()) return FailSection("soundtrack");
  if (entry.Length() == 0) {
    services->SetMusicLevel(level);
  } else {
    services->PlaySoundtrack(entry.GetText(), level);
  }
  RebuildAmbientSounds();
  if (StreamInGame()) files->ResolveRouteCollisionObjects();

  // Last, the radar's part: only a radar reads it, and only when the stream
  // holds one (a save made without a radar ends before it).
  if (version >= kSceneStreamRadarVersion && services->HasRadar() &&
      serializer.GetBytesLeft() > 0) {
    if (!services->DeserializeRadar(serializer) || serializer.Failed()) {
      return Fail("TRXInterface::Radar->SerializeFrom failed");
    }
  }
  return true;
}
