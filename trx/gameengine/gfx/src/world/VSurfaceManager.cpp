#include "gfx/world/VSurfaceManager.h"

#include <cstring>
#include <string>
#include <vector>

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFileSystem.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/world/OstWorld.h"
#include "world/SurfaceEngineCalls.h"

namespace {

// The limit the second question to the engine names, and the length of the
// arrays it fills, so the engine can never write past them whatever it
// answered the first time.
constexpr int kSurfaceListLimit = 1024;

int EngineSurfaceNameList(const char** names, int* ids, int limit) {
  return Ostra::Game.GetWorldSurfaceNameList(names, ids, limit);
}

const char* EngineSurfaceUserData(const char* name) {
  const OstWorldSurface_cl* surface = Ostra::World.GetSurfaceHandle(name);
  return surface != nullptr ? surface->GetUserDataString() : nullptr;
}

int EngineSurfaceIdFromPrimitive(int primitive) {
  return Ostra::World.GetSurfaceIDFromPrimitiveID(primitive);
}

bool FileExists(const BLString& path) {
  return BLFileSystem::GetInstance()->Exists(path.GetText(), true);
}

// The user-data string comes from the world file, so the file it names must
// stay where the file system's devices keep their files: a device path of a
// device other than "local" (those refuse what leads out of their folder),
// or a relative path without "..". An absolute host path, a ".." or a name
// before a colon that is no device is not looked at.
bool IsDataPath(const BLString& path) {
  const char* text = path.GetText();
  if (const char* colon = std::strchr(text, ':')) {
    std::string name(text, static_cast<size_t>(colon - text));
    BLFSDevice* d = BLFileSystem::GetInstance()->GetDevice(name.c_str());
    return d != nullptr && d != BLFileSystem::GetInstance()->GetDefaultDevice();
  }
  if (*text == '/' || *text == '\\') return false;
  for (const char* p = text; *p != '\0';) {
    const size_t n = std::strcspn(p, "/\\");
    if (n == 2 && p[0] == '.' && p[1] == '.') return false;
    p += n;
    if (*p != '\0') ++p;
  }
  return true;
}

// The file a surface reads: its editor user-data file, else the one named
// after the surface, else the template; empty when none exists.
BLString ChooseSurfaceFile(const VSurfaceData& data, const char* userData) {
  if (userData != nullptr && *userData != '\0') {
    BLString path("%s.xml", userData);
    if (IsDataPath(path) && FileExists(path)) return path;
    path.Format("base:Surfaces\\%s.xml", userData);
    if (FileExists(path)) return path;
    BLGetConsole()->PrintLog(
        "!VSurfaceManager::Rebuild(): surface '%s'(%d) has missing surface xml '%s'", data.name,
        data.id, path);
  }
  BLString path("base:Surfaces\\%s.xml", data.name);
  if (FileExists(path)) return path;
  path = "base:Templates\\Surface.xml";
  if (FileExists(path)) return path;
  return BLString();
}

}  // namespace

SurfaceEngineCalls DefaultSurfaceEngineCalls() {
  return {&EngineSurfaceNameList, &EngineSurfaceUserData, &EngineSurfaceIdFromPrimitive};
}

SurfaceEngineCalls& GetSurfaceEngineCalls() {
  static SurfaceEngineCalls calls = DefaultSurfaceEngineCalls();
  return calls;
}

bool VSurfaceManager::Rebuild() {
  m_surfaces.Clear();
  const SurfaceEngineCalls& engine = GetSurfaceEngineCalls();
  const int count = engine.surfaceNameList(nullptr, nullptr, -1);
  if (count <= 0) return true;

  std::vector<const char*> names(kSurfaceListLimit, nullptr);
  std::vector<int> ids(kSurfaceListLimit, -1);
  const int filled = engine.surfaceNameList(names.data(), ids.data(), kSurfaceListLimit);
  // More surfaces than the limit can never be filled, so they fail as well.
  if (filled != count || count > kSurfaceListLimit) return false;

  for (int i = 0; i < count; ++i) {
    VSurfaceData data(ids[static_cast<size_t>(i)], names[static_cast<size_t>(i)]);
    const BLString file = ChooseSurfaceFile(data, engine.surfaceUserData(data.name.GetText()));
    // A file that fails part-way leaves what it gave; the rest stay defaults.
    if (file.Length() > 0) data.Parse(file.GetText());
    m_surfaces.Insert(data.id, data);
  }
  return true;
}

const VSurfaceData* VSurfaceManager::GetSurface(int surfaceId) const {
  const BLMapTree<int, VSurfaceData>::Node* node = m_surfaces.Find(surfaceId);
  return node != nullptr ? &node->GetValue() : nullptr;
}

const VSurfaceData* VSurfaceManager::GetSurfaceByPrimitive(int primitiveId) const {
  return GetSurface(GetSurfaceEngineCalls().surfaceIdFromPrimitive(primitiveId));
}
