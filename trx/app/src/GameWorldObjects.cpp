// The world model's program-wide objects behind the modes' narrow
// interfaces: the scene, the shader-effect cache, the mission conditions and
// the prototype manager. Each object here makes the world model's instance
// and ends it again, so the game objects' order and lifetime hold for them.
#include "GameSubsystems.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"

#include <new>

namespace {

// Current from its making to its end; the scene's destructor stops it being
// current.
class WorldScene final : public GameScene {
 public:
  WorldScene() { EScene::SetInstance(&m_scene); }
  // The scene is reset here; opening the editor's default map belongs to the
  // map files, which do not exist yet.
  bool NewMap() override {
    m_scene.Clear();
    return true;
  }

 private:
  EScene m_scene;
};

class WorldShaderCache final : public GameShaderCache {
 public:
  WorldShaderCache() { EShaderCache::GetInstance(); }
  ~WorldShaderCache() override { EShaderCache::DestroyInstance(); }
};

class WorldMissionConditions final : public GameMissionConditions {
 public:
  WorldMissionConditions() { EMissionConditions::GetMissionConditions(); }
  ~WorldMissionConditions() override { EMissionConditions::DestroyInstance(); }
};

class WorldPrototypes final : public GamePrototypes {
 public:
  WorldPrototypes() : m_manager(EPrototypeManager::GetInstance()) {}
  ~WorldPrototypes() override { EPrototypeManager::DestroyInstance(); }

  void Rescan() override { m_manager->Rescan(); }
  bool LoadPrecacheList(const char* file) override { return m_manager->LoadPrecacheList(file); }
  int GetFolderCount(int category) override { return m_manager->GetFolderCount(category); }
  BLString GetFolderName(int category, int index) override {
    return m_manager->GetFolderName(category, index);
  }
  int GetPrototypeCount(int category, const BLString& folder) override {
    return m_manager->GetPrototypeCount(category, folder);
  }
  EPrototype* GetPrototype(int category, const BLString& folder, int index) override {
    return m_manager->GetPrototype(category, folder, index);
  }

 private:
  EPrototypeManager* m_manager;
};

}  // namespace

GameScene* GameScene::MakeDefault() {
  return new (std::nothrow) WorldScene();
}

GameShaderCache* GameShaderCache::MakeDefault() {
  return new (std::nothrow) WorldShaderCache();
}

GameMissionConditions* GameMissionConditions::MakeDefault() {
  return new (std::nothrow) WorldMissionConditions();
}

GamePrototypes* GamePrototypes::MakeDefault() {
  return new (std::nothrow) WorldPrototypes();
}
