// The environment's map-load passes and tools: the removal of plain objects
// buried in impassable areas, the grid's tidying passes, the obstacle
// export, the debug drawing, and the console commands "oh", "ch" and
// "tx_rf_rabso".
#include "router/environment/ERouterEnvironment.h"

#include "actions/base/ActionVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "objects/houses/EOpenHouse.h"
#include "ostra71/game/OstGame.h"
#include "router/collision/ECollisionVObject.h"
#include "world/actors/EActor.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneObject.h"

#include <cstdarg>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace environment_tools {

// The mover columns of the ground movers: an area whose factor is 0 or
// less in all of them blocks everything that walks, drives or swims.
constexpr int kGroundColumns[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 12, 13};

constexpr const char* kObstaclesPath = "save:obstacles.txt";
constexpr const char* kObstaclesTempPath = "save:obstacles.txt.tmp";

// Half the length of each stroke of a free-position candidate's cross.
constexpr float kMarkHalfLength = 20.0f;

// A warning line of the script log.
void ScriptLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 1023 characters is cut off by vsnprintf, which still ends the line with a zero. The
// finished line goes to PrintLog as an argument of "!%s", so a percent sign in it is not read as a
// format again.
void ScriptLog(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  BLGetConsole()->PrintLog("!%s", line);
}

// One positive factor among the listed columns is enough to answer false. Columns 0, 8 and 11 are
// not looked at, so an area that only those can enter still counts as blocking.
bool BlocksGroundMovers(const ECollisionObject& prism) {
  const float* factors = prism.GetSpeedFactors();
  for (int column : kGroundColumns) {
    if (factors[column] > 0.0f) return false;
  }
  return true;
}

// A plain object standing in one static box and nothing else: an obstacle
// the map placed and no unit uses.
const ECollisionBox* LonePlainBox(const ERouterActorKey& key,
                                  const ECollisionObjectArray& objects) {
  // The size test also turns away an empty list, which makes the call to front() valid.
  if (objects.size() != 1 || objects.front()->GetType() != ECollisionObject::kTypeStatic) {
    return nullptr;
  }
  if (key.actor == nullptr || key.actor->GetType() != ACTOR_OBJECT) return nullptr;
  const auto* object = dynamic_cast<const ESceneObject*>(key.actor);
  // A single set flag, whichever it is, keeps the object out of the removal.
  if (object == nullptr || object->GetObjectFlags() != 0) return nullptr;
  // The static type does not settle the shape: an object that is no box yields null here and is
  // passed over by the caller.
  return dynamic_cast<const ECollisionBox*>(objects.front());
}

void DrawCross(const ECandidateMark& mark, uint8_t r, uint8_t g, uint8_t b) {
  Ostra::Game.DrawSingleLine(OstVector_cl(mark.x - kMarkHalfLength, mark.y, mark.z),
                             OstVector_cl(mark.x + kMarkHalfLength, mark.y, mark.z), r, g, b, 2.0f);
  Ostra::Game.DrawSingleLine(OstVector_cl(mark.x, mark.y - kMarkHalfLength, mark.z),
                             OstVector_cl(mark.x, mark.y + kMarkHalfLength, mark.z), r, g, b, 2.0f);
}

// Every enterable building of the current scene, in id order.
std::vector<EOpenHouse*> SceneOpenHouses() {
  // Without a scene, or without a map for this actor type, the list stays empty and the commands
  // do nothing. The houses are gathered before the first one is opened or closed, so the walk over
  // the map is finished by then.
  std::vector<EOpenHouse*> houses;
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* map = scene != nullptr ? scene->GetActorMap(ACTOR_OPEN_HOUSE) : nullptr;
  if (map == nullptr) return houses;
  for (auto* node = map->GetFirst(); node != nullptr; node = map->GetNext(node)) {
    if (auto* house = dynamic_cast<EOpenHouse*>(node->GetValue())) houses.push_back(house);
  }
  return houses;
}

bool OpenHousesCommand(const BLString&) {
  for (EOpenHouse* house : SceneOpenHouses()) house->Open();
  return true;
}

bool CloseHousesCommand(const BLString&) {
  for (EOpenHouse* house : SceneOpenHouses()) house->Close();
  return true;
}

bool RemoveBlockedObjectsCommand(const BLString&) {
  // With no environment installed the command has no effect and still returns true.
  if (ERouterEnvironment* environment = ERouterEnvironment::GetInstalled()) {
    environment->RemoveBlockedObjects();
  }
  return true;
}

BLCommand g_openHousesCommand("oh", OpenHousesCommand);
BLCommand g_closeHousesCommand("ch", CloseHousesCommand);
BLCommand g_removeBlockedObjectsCommand("tx_rf_rabso", RemoveBlockedObjectsCommand);

}  // namespace environment_tools
}  // namespace

// --- Map-load passes ---

void ERouterEnvironment::RemoveBlockedObjects() {
  using namespace environment_tools;
  // These pointers are borrowed from m_actors and are used only before the first removal below.
  std::vector<const ECollisionObject*> blocking;
  for (const auto& [key, objects] : m_actors) {
    for (const ECollisionObject* object : objects) {
      if (object->GetType() == ECollisionObject::kTypeVirtual && BlocksGroundMovers(*object)) {
        blocking.push_back(object);
      }
    }
  }
  if (blocking.empty()) return;
  ScriptLog("blocking virtual objects: %d", static_cast<int>(blocking.size()));

  // Actors are collected first and removed after the loop, so that whatever RemoveObject does to
  // m_actors cannot disturb the iteration over it.
  std::vector<EActor*> blocked;
  for (const auto& [key, objects] : m_actors) {
    const ECollisionBox* box = LonePlainBox(key, objects);
    if (box == nullptr) continue;
    for (const ECollisionObject* prism : blocking) {
      if (prism->ContainsBox(*box)) {
        blocked.push_back(const_cast<EActor*>(key.actor));
        // One enclosing area is enough; stopping here keeps an object that lies in two overlapping
        // areas from being listed twice.
        break;
      }
    }
  }
  ScriptLog("blockedObjs %d", static_cast<int>(blocked.size()));
  for (EActor* actor : blocked) RemoveObject(actor);
}

void ERouterEnvironment::OptimizeBoxes() {
  m_obstacleGrid.OptimizeBoxes(m_actors, m_ids);
}

void ERouterEnvironment::ComputeClearances() {
  m_obstacleGrid.ComputeClearances(m_actors);
}

// --- Export ---

bool ERouterEnvironment::ExportObstacles() {
  using namespace environment_tools;
  std::ostringstream text;
  size_t count = 0;
  // The header counts collision objects, not actors: an actor with three objects adds 3.
  for (const auto& [key, objects] : m_actors) count += objects.size();
  text << count << '\n';
  for (const auto& [key, objects] : m_actors) {
    for (const ECollisionObject* object : objects) {
      const ERouterPolygon& outline = object->GetOutline();
      // Each outline is its point count followed by one line per point. A single four-cornered
      // obstacle gives six lines in all: 1, 4 and the four points. An outline without points
      // leaves just a 0.
      text << outline.GetNumPoints() << '\n';
      for (int i = 0; i < outline.GetNumPoints(); ++i) {
        const OstVector_cl& p = outline.GetPoint(i);
        // The stream keeps its default precision of six significant digits, so 12345.678 is
        // written as 12345.7.
        text << p.x << ' ' << p.y << ' ' << p.z << '\n';
      }
    }
  }

  // Written under a temporary name first, so that a failed write keeps an
  // earlier export whole.
  const std::string bytes = text.str();
  BLFileSystem* files = BLFileSystem::GetInstance();
  BLFile* file = files->Open(kObstaclesTempPath, BLFM_WRITE);
  bool written = file != nullptr;
  if (written) {
    // A short write counts as a failure, and the error state is read while the file is still open.
    written = file->Write(bytes.data(), static_cast<int>(bytes.size())) ==
                  static_cast<int>(bytes.size()) &&
              !file->HasError();
    // The file is closed on success and on failure alike, before it is replaced or deleted below.
    files->Close(file);
  }
  if (written) written = files->Replace(kObstaclesTempPath, kObstaclesPath);
  if (!written) {
    // This clears up after a failed write as well as a failed replace. The existence test covers
    // an open that failed before there was any file.
    if (files->Exists(kObstaclesTempPath)) files->Delete(kObstaclesTempPath);
    BLGetConsole()->PrintLog("?Can't write file '%s'", kObstaclesPath);
  }
  return written;
}

// --- Debug drawing ---

void ERouterEnvironment::DebugDraw() {
  using namespace environment_tools;
  if (!tx_rf_debug.m_boolValue) return;
  for (const auto& [key, objects] : m_actors) {
    for (ECollisionObject* object : objects) object->DebugDraw();
  }
  for (const auto& [key, volume] : m_containers) volume.Draw(0, 255, 255);
  m_streets.DebugDraw();
  // Marks of FindAvailablePosition: yellow for blocked candidates, white for the accepted one. The
  // search stops at its first free candidate, so it leaves at most one white cross; if all are
  // yellow, it found no place.
  for (const ECandidateMark& mark : m_availablePositionMarks) {
    if (mark.blocked) {
      DrawCross(mark, 255, 255, 0);
    } else {
      DrawCross(mark, 255, 255, 255);
    }
  }
  // Marks of FindFreePosition, read the same way: red for blocked, light blue for the accepted
  // candidate.
  for (const ECandidateMark& mark : m_freePositionMarks) {
    if (mark.blocked) {
      DrawCross(mark, 255, 0, 0);
    } else {
      DrawCross(mark, 128, 128, 255);
    }
  }
}
