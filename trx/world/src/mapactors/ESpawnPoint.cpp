/*
 * Puts people, vehicles and other objects into the running scene at timed intervals. Each Update
 * counts a timer down and, when it runs out, lets Spawn pick a prototype by weight, work out a
 * place and heading from the assigned path, test that the place is free, create the object and
 * send it along the path. The prototype list is filled by name through AddNamedEntry, both from
 * the map file (Write and Read) and from a saved game (SerializeTo and SerializeFrom). Each of
 * those pairs has to keep the same field order.
 */
#include "world/mapactors/ESpawnPoint.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "baselib/math/BLRand.h"
#include "baselib/system/ProfilingIds.h"
#include "mapactors/SceneAccess.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/system/OstProfiling.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EMapActorServices.h"
#include "world/mapactors/EPath.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/ESceneGameServices.h"
#include "world/scene/ESceneObject.h"
#include "world/serializer/MapFileIO.h"

#include <cmath>
#include <vector>

namespace {

// One profiling id shared by all spawn points. It stays 0 until the first Update claims one, so 0
// doubles as the mark for "not registered yet".
int g_profilingId = 0;

constexpr float kRadToDeg = 57.29578f;

// Gives null both when there is no lookup and when the name is unknown; AddNamedEntry treats the
// two alike.
EPrototype* FindPrototype(const char* name) {
  EPrototypeLookup* lookup = EPrototypeLookup::GetInstance();
  return lookup != nullptr ? lookup->FindPrototype(name) : nullptr;
}

const char* PathName(const EPath* path) {
  return path != nullptr ? path->GetName().GetText() : "";
}

}  // namespace

ESpawnPoint::ESpawnPoint() : EActor(ACTOR_SPAWNPOINT) {}

int ESpawnPoint::GetProfilingId() {
  return g_profilingId;
}

void ESpawnPoint::SetEnabled(bool enabled) {
  // Only the change from off to on clears the timer, so the next Update with entries spawns at
  // once. Enabling a point that is already on leaves its running interval alone.
  if (enabled && !m_enabled) m_countdown = 0.0f;
  m_enabled = enabled;
}

// Picks an entry with a chance in proportion to its weight. The list must not be empty, because
// the first entry is read without a check; Update sees to that before it calls Spawn.
EPrototype* ESpawnPoint::ChoosePrototype() {
  if (m_entries.size() == 1) return m_entries[0].prototype;
  float total = 0.0f;
  for (const Entry& entry : m_entries) total += entry.weight;
  // The factor is 1/32767, so a BLRand() result of 0 to 32767 spreads over 0 to total. With
  // weights 1 and 3, a result of 16384 gives x of about 2.0; that exceeds 1, so 1 is taken off and
  // the walk ends on the second entry.
  float x = static_cast<float>(BLRand()) * total * 0.000030518509f;
  size_t i = 0;
  // Rounding may carry the walk past the last entry: it stops there.
  while (i + 1 < m_entries.size() && x > 0.0f && x > m_entries[i].weight) {
    x -= m_entries[i].weight;
    ++i;
  }
  return m_entries[i].prototype;
}

void ESpawnPoint::Update() {
  // Registration comes before the enabled test, so even an idle spawn point can claim the shared
  // id.
  if (g_profilingId == 0) {
    g_profilingId = BLNextProfilingId();
    Ostra::Profiling.AddElement(g_profilingId, "Spawn points", 1);
  }
  // This return has to stay ahead of StartElement, or the profiling element would be started
  // without being stopped.
  if (!m_enabled || m_entries.empty()) return;
  Ostra::Profiling.StartElement(g_profilingId);
  m_countdown -= ESceneGameServices::Get()->GetStepSeconds();
  if (m_countdown <= 0.0f) {
    // Re-armed before any check, so a blocked or failed spawn waits a full
    // interval too.
    const int r = BLRand();
    // The bracket runs from +1 at r = 0 to about -1 at r = 32767, so an interval of 30 with a
    // variation of 5 gives 25 to 35 seconds. Adding to the countdown instead of setting it carries
    // the overshoot of this step into the next interval, which keeps the average rate right.
    m_countdown += (1.0f - static_cast<float>(r) * 0.00006103888f) * m_variation + m_interval;
    Spawn();
  }
  Ostra::Profiling.StopElement(g_profilingId);
}

// Does one spawn attempt. Each early return drops the attempt without a retry, as the timer has
// already been set again by Update.
void ESpawnPoint::Spawn() {
  EPrototype* prototype = ChoosePrototype();
  OstVector_cl spawn = m_position;
  const EPolygonPoint* nearest = nullptr;
  const EPolygonPoint* next = nullptr;
  if (m_standardPath != nullptr) {
    const EPolygon& lane = m_standardPath->GetForwardLane();
    const EPolygonPoint* found = lane.FindNearestPoint(m_position, nullptr);
    // The lane search yields a point but not its node, so the list is walked to find the node
    // holding that same pointer and, through it, the following point. At the end of the lane next
    // stays null.
    for (const EPolygon::Node* n = lane.GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
      if (n->GetValue() == found) {
        nearest = n->GetValue();
        if (n->GetNext() != nullptr) next = n->GetNext()->GetValue();
        break;
      }
    }
    if (nearest == nullptr) {
      BLGetConsole()->PrintLog("?SpawnPoint \"%s\": Assigned path \"%s\" has no nodes.", GetName(),
                               m_standardPath->GetName());
      return;
    }
    // On-path spawning replaces the placed position with the lane point; otherwise the object
    // starts at m_position and only faces the lane.
    if (m_onPath) spawn = OstVector_cl(nearest->x, nearest->y, nearest->z);
  }
  EObjectServices* objects = EObjectServices::Get();
  // A burning building sends nobody out.
  if (m_building != nullptr && objects->IsBurning(m_building)) return;

  EGrid* grid = mapactors::SceneGrid();
  float heading = 0.0f;
  bool blocked = false;
  OstBoundingBox_cl box;
  if (prototype != nullptr && objects->GetPrototypeModelBox(prototype, box)) {
    // This default heading along x stays in force without a path, with a lane of a single point,
    // or when an on-path spawn sits at the last point of the lane.
    OstVector_cl direction(1.0f, 0.0f, 0.0f);
    if (m_standardPath != nullptr && m_standardPath->GetForwardLane().GetNumPoints() > 1) {
      if (!m_onPath) {
        // nearest cannot be null here: with a path set, the missing-node case has already returned
        // above.
        direction = OstVector_cl(nearest->x, nearest->y, nearest->z) - spawn;
      } else if (next != nullptr) {
        direction = OstVector_cl(next->x, next->y, next->z) - spawn;
      }
    }
    heading = VectorToHeading(direction);
    // Half extents of the model box, widened by 10 units on each side in x and y but not in
    // height. A box 200 long and 100 wide is tested as 110 by 60.
    const OstVector_cl half((box.maxX - box.minX) * 0.5f + 10.0f,
                            (box.maxY - box.minY) * 0.5f + 10.0f, (box.maxZ - box.minZ) * 0.5f);
    if (ESceneGameServices::Get()->IsFreeplay() && m_building != nullptr &&
        m_kind == SPAWN_PERSON && grid != nullptr) {
      // The ground is looked up from a point 10000 higher, and half the model's height is added so
      // that the box stands on that ground instead of being centred in it.
      spawn.z = grid->GetGroundHeight(OstVector_cl(spawn.x, spawn.y, spawn.z + 10000.0f)) + half.z;
    }
    blocked = ERouteFinderServices::Get()->IsBlocked(half, spawn, heading, prototype->terrainClass);
  } else if (grid != nullptr) {
    // Without a model box the test falls back to a search for nearby actors around the spawn
    // position. If there is no grid either, the place counts as free.
    blocked =
        grid->IsAnyActorOfTypeInSquare(spawn.x, spawn.y, spawn.z, 32.0f,
                                       m_building != nullptr ? kBlockMaskInBuilding : kBlockMask);
  }
  if (blocked) {
    if (m_standardPath != nullptr) {
      BLGetConsole()->PrintLog("?SpawnPoint \"%s\": Assigned path \"%s\" is blocked.", GetName(),
                               m_standardPath->GetName());
    } else {
      BLGetConsole()->PrintLog("?SpawnPoint \"%s\" is blocked.", GetName());
    }
    return;
  }

  ESceneObject* object = mapactors::SceneCreateObject(prototype);
  if (object == nullptr) return;
  objects->DisablePhysicsSimulation(object, false);
  object->SetName(GetName());
  OstMatrix3x3_cl rotation;
  // The heading is in radians, as IsBlocked was given it, while the matrix is built from degrees.
  Ostra::Math.EulerToMatrix(heading * kRadToDeg, 0.0f, 0.0f, rotation);
  // The lift for spawns in a building comes after the blocked test, which used the height without
  // it.
  if (m_building != nullptr) spawn.z += 10000.0f;
  object->SetRotation(rotation);
  object->SetPosition(spawn);
  if (m_building != nullptr && object->GetType() == ACTOR_PERSON) {
    objects->SetEnteredHouse(object, m_building);
  }
  // Without a path the object is left standing where it was created, and no arrival is reported to
  // the scene.
  if (m_standardPath == nullptr) return;
  objects->SetObjectPath(object, m_standardPath, true, m_initialSpeed, 0);
  const char* pathName = PathName(m_standardPath);
  if (object->GetType() == ACTOR_PERSON) {
    objects->SetPersonPathNames(object, pathName,
                                m_escapePath != nullptr ? PathName(m_escapePath) : nullptr);
    if (objects->HasCivilianRole(object)) {
      objects->SetCivilianBehaviour(object, m_civilianBehaviour);
    }
    ESceneGameServices::Get()->OnPersonArrived(object, pathName);
  } else if (object->GetType() == ACTOR_VEHICLE) {
    objects->SetVehiclePathName(object, pathName);
    const int terrainClass = objects->GetTerrainClass(object);
    // Vehicles of terrain class 5 or 6 keep it; all others are switched to 15.
    if (terrainClass != 5 && terrainClass != 6) objects->SetTerrainClass(object, 15);
    ESceneGameServices::Get()->OnVehicleArrived(object, pathName);
  }
}

// An unknown prototype is logged and left out, so the list can end up shorter than the count that
// was stored. What this adds has a non-null prototype, which both writers rely on when they store
// its file name.
void ESpawnPoint::AddNamedEntry(const BLString& name, float weight) {
  EPrototype* prototype = FindPrototype(name.GetText());
  if (prototype == nullptr) {
    BLGetConsole()->PrintLog("!Prototype \"%s\" used at spawnpoint \"%s\" not defined.", name,
                             GetName());
    return;
  }
  m_entries.push_back({prototype, weight});
  EObjectServices::Get()->CreatePrototypeEntity(prototype);
}

bool ESpawnPoint::Write(BLFile* file) {
  if (!EActor::Write(file)) return false;
  bool ok = true;
  // The write stands before "&& ok", so it runs even after an earlier failure, while ok stays
  // false once any write has come up short.
  auto put = [&](const void* data, int size) { ok = file->Write(data, size) == size && ok; };
  const uint32_t version = kMapVersion;
  put(&version, 4);
  put(&m_kind, 4);
  put(&m_interval, 4);
  put(&m_variation, 4);
  const uint8_t flags[2] = {static_cast<uint8_t>(m_enabled ? 1 : 0),
                            static_cast<uint8_t>(m_onPath ? 1 : 0)};
  put(flags, 2);
  ok = WriteString(file, BLString(PathName(m_standardPath))) && ok;
  ok = WriteString(file, BLString(PathName(m_escapePath))) && ok;
  ok = WriteFileVector(file, m_position) && ok;
  put(&m_radius, 4);
  const int32_t count = static_cast<int32_t>(m_entries.size());
  put(&count, 4);
  for (const Entry& entry : m_entries) {
    ok = WriteString(file, entry.prototype->file) && ok;
    put(&entry.weight, 4);
  }
  put(&m_initialSpeed, 4);
  put(&m_civilianBehaviour, 4);
  return ok;
}

// Reads everything into locals first, so a file that ends early leaves this class's own fields as
// they were; only the base part has been read by then.
bool ESpawnPoint::Read(BLFile* file) {
  if (!EActor::Read(file)) return false;
  uint32_t version = 0;
  int32_t kind = 0;
  float timing[2] = {0.0f, 0.0f};
  uint8_t flags[2] = {0, 0};
  if (file->Read(&version, 4) != 4 || file->Read(&kind, 4) != 4 || file->Read(timing, 8) != 8 ||
      file->Read(flags, 2) != 2) {
    return false;
  }
  BLString standardName;
  BLString escapeName;
  OstVector_cl position;
  float radius = 0.0f;
  int32_t count = 0;
  if (!ReadString(file, standardName) || !ReadString(file, escapeName) ||
      !ReadFileVector(file, position) || file->Read(&radius, 4) != 4 ||
      file->Read(&count, 4) != 4) {
    return false;
  }
  // An entry takes 9 bytes at the least: an empty name and its weight.
  if (count < 0 || static_cast<int64_t>(count) * 9 > file->GetSize() - file->GetPosition()) {
    return false;
  }
  std::vector<std::pair<BLString, float>> entries(static_cast<size_t>(count));
  for (auto& entry : entries) {
    if (!ReadString(file, entry.first) || file->Read(&entry.second, 4) != 4) return false;
  }
  // Files before version 257 carry no speed and keep the current one; those before 258 carry no
  // behaviour and get 0.
  float speed = m_initialSpeed;
  int32_t behaviour = 0;
  if (version >= 257 && file->Read(&speed, 4) != 4) return false;
  if (version >= 258 && file->Read(&behaviour, 4) != 4) return false;

  m_kind = kind;
  m_interval = timing[0];
  m_variation = timing[1];
  m_enabled = flags[0] != 0;
  m_onPath = flags[1] != 0;
  m_position = position;
  m_radius = radius;
  m_initialSpeed = speed;
  m_civilianBehaviour = behaviour;
  m_standardPath = mapactors::SceneFindPath(standardName);
  // A path that is not found is only logged. The point still loads, and Spawn can work without a
  // path.
  if (m_standardPath == nullptr) {
    BLGetConsole()->PrintLog("!Illegal path \"%s\" defined for Spawnpoint \"%s\".", standardName,
                             GetName());
  }
  m_escapePath = mapactors::SceneFindPath(escapeName);
  m_entries.clear();
  for (const auto& entry : entries) AddNamedEntry(entry.first, entry.second);
  if (ESceneGameServices::Get()->IsFreeplay()) {
    // In freeplay the building is found by tracing from 5000 above the point to 200 below it; only
    // an open house counts.
    EActor* hit =
        EPhysicsTraceServices::Get()->TraceLineOwner(m_position + OstVector_cl(0.0f, 0.0f, 5000.0f),
                                                     m_position - OstVector_cl(0.0f, 0.0f, 200.0f));
    if (hit != nullptr && hit->GetType() == ACTOR_OPEN_HOUSE) m_building = hit;
  }
  return true;
}

bool ESpawnPoint::SerializeTo(ESerializer& serializer) {
  if (!EActor::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_kind);
  serializer.WriteFloat(m_interval);
  serializer.WriteFloat(m_variation);
  serializer.WriteFloat(m_countdown);
  serializer.WriteBool(m_enabled);
  serializer.WriteBool(m_onPath);
  // Paths are saved by id, with -1 for none, where the map file uses names. Unlike the map file,
  // this format also keeps the running countdown.
  serializer.WriteInt(m_standardPath != nullptr ? m_standardPath->GetID() : -1);
  serializer.WriteInt(m_escapePath != nullptr ? m_escapePath->GetID() : -1);
  serializer.WriteVector(m_position);
  serializer.WriteFloat(m_radius);
  serializer.WriteInt(static_cast<int32_t>(m_entries.size()));
  for (const Entry& entry : m_entries) {
    serializer.WriteBLString(entry.prototype->file);
    serializer.WriteFloat(entry.weight);
  }
  serializer.WriteFloat(m_initialSpeed);
  serializer.WriteInt(m_civilianBehaviour);
  return !serializer.Failed();
}

bool ESpawnPoint::SerializeFrom(ESerializer& serializer) {
  if (!EActor::SerializeFrom(serializer)) return false;
  int32_t kind = 0;
  float values[3] = {0.0f, 0.0f, 0.0f};
  bool enabled = true;
  bool onPath = true;
  int32_t standardId = -1;
  int32_t escapeId = -1;
  OstVector_cl position;
  float radius = 0.0f;
  int32_t count = 0;
  serializer.ReadInt(&kind);
  // Fills interval, variation and countdown, in the order SerializeTo wrote them.
  for (float& value : values) serializer.ReadFloat(&value);
  serializer.ReadBool(&enabled);
  serializer.ReadBool(&onPath);
  serializer.ReadInt(&standardId);
  serializer.ReadInt(&escapeId);
  serializer.ReadVector(&position);
  serializer.ReadFloat(&radius);
  serializer.ReadInt(&count);
  // An entry takes 8 bytes at the least: a name's length and the weight.
  if (serializer.Failed() || count < 0 ||
      static_cast<int64_t>(count) * 8 > serializer.GetBytesLeft()) {
    return false;
  }
  std::vector<std::pair<BLString, float>> entries(static_cast<size_t>(count));
  for (auto& entry : entries) {
    serializer.ReadBLString(&entry.first);
    serializer.ReadFloat(&entry.second);
  }
  float speed = 0.0f;
  int32_t behaviour = 0;
  serializer.ReadFloat(&speed);
  serializer.ReadInt(&behaviour);
  // One test covers all the reads since the last check; the fields below are assigned only once it
  // has passed.
  if (serializer.Failed()) return false;

  m_kind = kind;
  m_interval = values[0];
  m_variation = values[1];
  m_countdown = values[2];
  m_enabled = enabled;
  m_onPath = onPath;
  m_position = position;
  m_radius = radius;
  m_initialSpeed = speed;
  m_civilianBehaviour = behaviour;
  m_standardPath = mapactors::SceneGetPath(standardId);
  if (m_standardPath == nullptr) {
    BLGetConsole()->PrintLog("!Illegal path id \"%d\" defined for Spawnpoint \"%s\".", standardId,
                             GetName());
  }
  m_escapePath = mapactors::SceneGetPath(escapeId);
  m_entries.clear();
  for (const auto& entry : entries) AddNamedEntry(entry.first, entry.second);
  return true;
}
