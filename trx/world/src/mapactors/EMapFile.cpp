/*
 * Saves and loads a whole map as a tag, a version, the scene, the mission conditions and two
 * shadow settings, in that order. Saving writes to a temporary file and replaces the target only
 * when every part succeeded. Loading follows the same order and skips the parts that an older
 * version does not have. The short overloads supply the current scene and conditions.
 */
#include "world/mapactors/EMapFile.h"

#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/scene/EScene.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr char kMagic[4] = {'T', 'R', 'X', 'M'};

// A missing console variable yields the fallback, so the file gets a number in either case.
int ShadowValue(const char* name, int fallback) {
  const BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find(name);
  return var != nullptr ? var->GetInt() : fallback;
}

void SetShadowValue(const char* name, int value) {
  BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find(name);
  if (var != nullptr) var->SetString(std::to_string(value).c_str());
}

bool WriteFrameI32(BLFile* file, int32_t value) {
  return file->Write(&value, 4) == 4;
}

}  // namespace

bool SaveMapFile(const char* path) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return false;
  return SaveMapFile(path, *scene, *EMissionConditions::GetMissionConditions());
}

bool SaveMapFile(const char* path, EScene& scene, EMissionConditions& conditions) {
  if (path == nullptr || *path == '\0') return false;
  BLFileSystem* fs = BLFileSystem::GetInstance();
  const std::string temp = std::string(path) + ".tmp";
  BLFile* file = fs->Open(temp.c_str(), BLFM_WRITE);
  if (file == nullptr) return false;
  // The chain stops at the first failure, and its order is the file format that LoadMapFile
  // expects.
  bool ok = file->Write(kMagic, 4) == 4 && WriteFrameI32(file, kMapFileVersion) &&
            scene.SaveMap(file) && conditions.Write(file) &&
            WriteFrameI32(file, ShadowValue("tx_shadow_object", 64)) &&
            WriteFrameI32(file, ShadowValue("tx_shadow_terrain", 128));
  // Closed before the replace, so the data is handed over and the file is no longer held open when
  // it is moved.
  fs->Close(file);
  // The map takes the temporary's place beside it, in one step.
  ok = ok && fs->Replace(temp.c_str(), path);
  // A failed save leaves no temporary file behind.
  if (!ok && fs->Exists(temp.c_str())) fs->Delete(temp.c_str());
  return ok;
}

bool LoadMapFile(const char* path) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return false;
  return LoadMapFile(path, *scene, *EMissionConditions::GetMissionConditions());
}

bool LoadMapFile(const char* path, EScene& scene, EMissionConditions& conditions) {
  if (path == nullptr) return false;
  BLFileSystem* fs = BLFileSystem::GetInstance();
  BLFile* file = fs->Open(path, BLFM_READ);
  if (file == nullptr) return false;
  BLConsole* console = BLGetConsole();
  char magic[4] = {};
  int32_t version = 0;
  // The tag is tested before the version is read; versions from 0 to kMapFileVersion pass.
  if (file->Read(magic, 4) != 4 || std::memcmp(magic, kMagic, 4) != 0 ||
      file->Read(&version, 4) != 4 || version < 0 || version > kMapFileVersion) {
    console->PrintLog("?Invalid map version");
    fs->Close(file);
    return false;
  }
  bool ok = scene.LoadMap(file);
  if (!ok) {
    console->PrintLog("?Load scene failed");
  } else if (version >= 258) {
    ok = conditions.Read(file);
    if (!ok) {
      // The scene is already loaded here, so it is emptied rather than left without its
      // conditions.
      scene.Clear();
      console->PrintLog("?Load conditions failed");
    }
  } else {
    // Files before version 258 carry no conditions; those of the previous map must not stay in
    // force.
    conditions.Clear();
  }
  if (ok && version >= 259) {
    int32_t shadowObject = 0;
    int32_t shadowTerrain = 0;
    // Both numbers are read before either is set, so a short file changes neither variable.
    ok = file->Read(&shadowObject, 4) == 4 && file->Read(&shadowTerrain, 4) == 4;
    if (ok) {
      SetShadowValue("tx_shadow_object", shadowObject);
      SetShadowValue("tx_shadow_terrain", shadowTerrain);
    } else {
      scene.Clear();
    }
  }
  fs->Close(file);
  return ok;
}
