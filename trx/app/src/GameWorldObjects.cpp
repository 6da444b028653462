// The world model's program-wide objects behind the modes' narrow
// interfaces: the scene, the shader-effect cache, the mission conditions and
// the prototype manager. Each object here makes the world model's instance
// and ends it again, so the game objects' order and lifetime hold for them.
//
// Before the first scene is made, the world model's layers above the scene
// are connected to it: the map actors', the plain object's, the houses', the
// persons' and the vehicles' creators join the scene's factory (the
// vehicles also bring their role classes and their vehicle seam), the
// editor's trigger mark and the path and stopping-point drawing become the
// scene's hooks, the scene's camera and lens are the view's, the prototypes
// preload their effects through the particle manager, the seams with
// router parts get their answers, the seams several subsystems answer get
// their forwarding classes, and the environment its seams and creators.
// The game objects answer the map actors' questions about them (a spawn
// point's new person or vehicle, a waiting point's civilians). Before every
// scene the route finder is made, so that it answers its seams while the
// scene adds its actors as obstacles.
#include "GameSubsystems.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObject.h"
#include "objects/houses/EHouse.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"
#include "vehicles/vehicle/EVehicle.h"
#include "vehicles/roles/VehicleRegistration.h"
#include "world/mapactors/EMapActorServices.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/EStoppingPoint.h"
#include "world/mapactors/ETrigger.h"
#include "world/mapactors/EVolumeActorCreators.h"
#include "world/mapactors/MapActorCreators.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/prototypes/EPrototypeServices.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneUpdateServices.h"
#include "world/scene/EShaderCache.h"
#include "world/view/ECamera.h"
#include "world/view/ESceneLens.h"

#include <algorithm>
#include <new>

namespace {

bool IsSelected(EActor* actor) {
  const EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return false;
  const std::vector<EActor*>& selection = scene->GetSelection();
  return std::find(selection.begin(), selection.end(), actor) != selection.end();
}

// The scene's camera is the game camera, its lens the view's overlay; the
// rest of the engine side stays the world model's default.
class ViewEngineServices final : public ESceneEngineServices {
 public:
  VCamera* CreateSceneCamera(const char* name) override { return new ECamera(name); }
  ESerializable* CreateLens() override { return new ESceneLens(); }
};

// The prototypes preload their explosion effects through the engine layer's
// particle manager.
class EngineParticleEffects final : public EParticleEffectLoader {
 public:
  void LoadParticleEffect(const char* name) override {
    ParticleManager::GetInstance()->LoadParticleEffect(name);
  }
};

// The game objects behind the map actors: a spawn point's person or
// vehicle follows its path with the point's path names, civilian behaviour
// and terrain class, and is measured by its prototype's model; a waiting
// point frees its civilians. A waiting point's lamp stays the seam's
// default (none).
class GameObjectServices final : public EObjectServices {
 public:
  bool GetPrototypeModelBox(EPrototype* prototype, OstBoundingBox_cl& box) override {
    if (prototype == nullptr || prototype->entity == nullptr) return false;
    const OstModelInterface_cl* model = prototype->entity->GetModel();
    if (model == nullptr) return false;
    box = model->GetModelBoundingBox();
    return true;
  }
  void CreatePrototypeEntity(EPrototype* prototype) override {
    if (prototype != nullptr) prototype->CreateEntity();
  }
  bool IsBurning(EActor* actor) override {
    const EGenericObject* object = AsObject(actor);
    return object != nullptr && object->IsBurning();
  }
  void DisablePhysicsSimulation(EActor* actor, bool force) override {
    if (EGenericObject* object = AsObject(actor)) object->DisablePhysicsSimulation(force);
  }
  void SetObjectPath(EActor* actor, EPath* path, bool forward, float speed,
                     int followRoute) override {
    if (EGenericObject* object = AsObject(actor))
      object->SetObjectPath(path, forward, speed, followRoute != 0);
  }
  void SetEnteredHouse(EActor* actor, EActor* house) override {
    if (auto* person = dynamic_cast<EPerson*>(actor)) person->SetEnteredHouse(AsObject(house));
  }
  void SetPersonPathNames(EActor* actor, const char* standard, const char* escape) override {
    auto* person = dynamic_cast<EPerson*>(actor);
    if (person == nullptr) return;
    person->SetStandardPathName(standard != nullptr ? standard : "");
    person->SetEscapePathName(escape != nullptr ? escape : "");
  }
  bool HasCivilianRole(EActor* actor) override {
    const auto* person = dynamic_cast<const EPerson*>(actor);
    return person != nullptr && person->GetRole() == ROLE_CIVILIAN;
  }
  void SetCivilianBehaviour(EActor* actor, int behaviour) override {
    if (auto* person = dynamic_cast<EPerson*>(actor)) person->SetBehaviour(behaviour);
  }
  void SetCivilianWaitingPoint(EActor* actor, EWaitingPoint* point) override {
    const auto* person = dynamic_cast<const EPerson*>(actor);
    if (person == nullptr) return;
    if (auto* civilian = dynamic_cast<CivilianRoleInfo*>(person->GetRoleInfo()))
      civilian->SetWaitingPoint(point);
  }
  void SetVehiclePathName(EActor* actor, const char* name) override {
    if (auto* vehicle = dynamic_cast<EVehicle*>(actor)) vehicle->SetStandardPath(name);
  }
  int GetTerrainClass(EActor* actor) override {
    const EGenericObject* object = AsObject(actor);
    return object != nullptr ? object->GetTerrainClass() : 0;
  }
  void SetTerrainClass(EActor* actor, int terrainClass) override {
    if (EGenericObject* object = AsObject(actor)) object->SetTerrainClass(terrainClass);
  }

 private:
  static EGenericObject* AsObject(EActor* actor) { return dynamic_cast<EGenericObject*>(actor); }
};

void ConnectWorldModel() {
  static bool connected = false;
  if (connected) return;
  connected = true;
  RegisterMapActorCreators();
  RegisterVolumeActorCreators();
  EObject::RegisterObjectCreators();
  EPerson::RegisterPersonCreators();
  EHouse::RegisterHouseCreators();
  RegisterVehicles();
  EScene::RegisterTriggerOccupancyTest(
      [](EActor* trigger) { return static_cast<ETrigger*>(trigger)->HasMatchingActorInside(); });
  EScene::RegisterPathDrawHook(
      [](EActor* path) { static_cast<EPath*>(path)->Draw(IsSelected(path)); });
  EScene::RegisterStoppingPointDrawHook(
      [](EActor* point) { static_cast<EStoppingPoint*>(point)->DrawAreas(); });
  static ViewEngineServices engine;
  ESceneEngineServices::Set(&engine);
  static EngineParticleEffects particles;
  EParticleEffectLoader::Set(&particles);
  static GameObjectServices objects;
  EObjectServices::Set(&objects);
  ConnectRouterSeams();
  ConnectComposedSeams();
  ConnectGuiSeams();
  ConnectEnvironment();
  ConnectAudio();
}

// Constructed before the scene member, so the scene's set-up finds the
// connections in place.
struct WorldConnections {
  WorldConnections() {
    ConnectWorldModel();
    TRX::Router();
  }
};

// Current from its making to its end; the scene's destructor stops it being
// current.
class WorldScene final : public GameScene {
 public:
  WorldScene() { EScene::SetInstance(&m_scene); }
  // The scene's empty map: cleared, and in the editor the default map opened.
  bool NewMap() override {
    m_scene.NewMap();
    return true;
  }

 private:
  WorldConnections m_connections;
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
