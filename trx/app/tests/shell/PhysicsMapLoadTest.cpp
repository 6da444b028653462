// The program's physics on a loaded map: the engine world's load builds the
// static mesh and gives its plain entities collision objects through the
// binding, on the headless engine with the test map tools/make_worlds
// writes (Maps/test.o3d: a ground quad, "rock" and "stone" of the model
// Models/testrock.o3o, 80 x 80 x 60 standing on the origin).
#include "GamePhysicsBinding.h"
#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlFileAccess.h"
#include "baselib_test/RecordingConsole.h"
#include "gfx/draw/LoadProgressNotifier.h"
#include "gfx/engine/GameModule.h"
#include "gfx/engine/VVFileManager.h"
#include "gfx/entities/GamePhysics.h"
#include "gfx/world/CameraEntities.h"
#include "gfx/world/VCamera.h"
#include "gfx/world/VCameraManager.h"
#include "gfx/world/VWorld.h"
#include "gfx/world/WorldApplication.h"
#include "gfx_test/BaseDataFolder.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/Ostra.h"
#include "ostra71_test/EngineFixture.h"
#include "physics/PHCollisionObject.h"
#include "physics/PHSerializer.h"
#include "physics/control/PHControl.h"
#include "physics/xml/PHXmlSerializer.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/trace/PHTraceResult.h"
#include "physics/world/PHSimWorld.h"
#include "Game/game/GameServices.h"
#include "world/actors/EActor.h"
#include "world/scene/ESceneUpdateServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class QuietApplication final : public WorldApplication {
 public:
  void OnWorldNotification(int) override {}
};

class Owner final : public EActor {
 public:
  Owner() : EActor(ACTOR_OBJECT) {}
};

class PhysicsMapLoad : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    BLSetConsole(&console);
    folder.Make("physics_map");
    ASSERT_FALSE(HasFatalFailure());
    for (const char* file : {"Maps/test.o3d", "Maps/test.xml", "Models/testrock.o3o"}) {
      const std::filesystem::path source = std::filesystem::path(TARVEX_BASE_DATA_DIR) / file;
      ASSERT_TRUE(std::filesystem::exists(source)) << source;
      const std::filesystem::path target = std::filesystem::path(folder.Root()) / "base" / file;
      std::filesystem::create_directories(target.parent_path());
      std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    }
    EngineTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    Ostra::GetTypeManager()->RegisterModule(&g_FerrowynGameModule);
    m_previousFiles = Ostbase_GetFileStreamManager();
    m_previousFiles->AddRef();
    m_files = new VVFileManager(m_previousFiles);
    m_files->AddRef();
    Ostbase_SetFileStreamManager(m_files);
    VWorld::GetInstance()->SetApplication(&application);
    m_previousXml = XmlSetFileAccess(&XmlFileSystemAccess());
    binding.Init();
    world = GetPhysicsControl()->GetWorld();
  }
  void TearDown() override {
    VWorld::Destroy();
    LoadProgressNotifier::DestroyInstance();
    Ostra::DeInit();  // the entities leave while the physics lives
    binding.Shutdown();
    XmlSetFileAccess(m_previousXml);
    Ostra::GetTypeManager()->UnregisterModule(&g_FerrowynGameModule);
    Ostbase_SetFileStreamManager(m_previousFiles);
    m_previousFiles->Release();
    m_files->Release();
    EngineTest::TearDown();
    folder.Remove();
    BLSetConsole(nullptr);
  }

  OstBaseEntity_cl* PlainEntity(const char* key) {
    for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i) {
      OstBaseEntity_cl* entity = Ostra::Game.GetEntity(i);
      if (entity != nullptr && std::strcmp(entity->GetClassFullName(), "OstBaseEntity_cl") == 0 &&
          entity->GetObjectKey() != nullptr && std::strcmp(entity->GetObjectKey(), key) == 0)
        return entity;
    }
    return nullptr;
  }
  PHCollisionObject* CollisionObjectOf(const OstBaseEntity_cl* entity) {
    for (int i = 0; i < world->GetCollisionObjectCount(); ++i)
      if (world->GetCollisionObject(i)->GetEntity() == entity) return world->GetCollisionObject(i);
    return nullptr;
  }

  test_support::RecordingConsole console;
  gfx_test::BaseDataFolder folder;
  QuietApplication application;
  GamePhysicsBinding binding;
  PHSimWorld* world = nullptr;

 private:
  IVFileStreamManager* m_previousFiles = nullptr;
  VVFileManager* m_files = nullptr;
  XmlFileAccess* m_previousXml = nullptr;
};

TEST_F(PhysicsMapLoad, LoadingTheTestMapGivesItsPlainEntitiesCollisionObjects) {
  ASSERT_TRUE(VWorld::GetInstance()->LoadMap("test"));
  OstBaseEntity_cl* rock = PlainEntity("rock");
  OstBaseEntity_cl* stone = PlainEntity("stone");
  ASSERT_NE(rock, nullptr);
  ASSERT_NE(stone, nullptr);
  // The two entities' objects, and the free camera's sphere.
  const int loaded = world->GetCollisionObjectCount();
  EXPECT_EQ(loaded, 3);
  int withoutEntity = 0;
  for (int i = 0; i < loaded; ++i)
    if (world->GetCollisionObject(i)->GetEntity() == nullptr ||
        world->GetCollisionObject(i)->GetTriMesh() == nullptr)
      ++withoutEntity;
  EXPECT_EQ(withoutEntity, 1);
  PHCollisionObject* rockObject = CollisionObjectOf(rock);
  PHCollisionObject* stoneObject = CollisionObjectOf(stone);
  ASSERT_NE(rockObject, nullptr);
  ASSERT_NE(stoneObject, nullptr);
  // One mesh of the model's twelve triangles, shared.
  ASSERT_NE(rockObject->GetTriMesh(), nullptr);
  EXPECT_EQ(rockObject->GetTriMesh(), stoneObject->GetTriMesh());
  EXPECT_EQ(rockObject->GetTriMesh()->GetTriangleCount(), 12);
  EXPECT_TRUE(rockObject->HasMeshCollision());

  // The static mesh holds the ground; the bounds are the world's extents.
  ASSERT_NE(world->GetStaticMesh(), nullptr);
  EXPECT_STREQ(world->GetStaticMesh()->GetName().GetText(), PHSimWorld::kStaticMeshName);
  EXPECT_GE(world->GetStaticMesh()->GetTriangleCount(), 2);
  EXPECT_TRUE(world->AreBoundsSet());

  // A trace down onto the rock meets its top, 60 above the ground.
  PHTraceResult hit;
  ASSERT_TRUE(world->TraceLine(
      OstVector_cl(500.0f, 0.0f, 1000.0f), OstVector_cl(500.0f, 0.0f, -100.0f), 0, &hit, nullptr,
      nullptr, PHSimWorld::kTraceObjects | PHSimWorld::kTraceStaticMesh, false, true, false, 0));
  EXPECT_EQ(hit.collisionObject, rockObject);
  EXPECT_NEAR(hit.hitPoint.z, 60.0f, 0.01f);
  // Beside the rocks, the trace meets the ground.
  PHTraceResult ground;
  ASSERT_TRUE(world->TraceLine(OstVector_cl(0.0f, -900.0f, 1000.0f),
                               OstVector_cl(0.0f, -900.0f, -100.0f), 0, &ground, nullptr, nullptr,
                               PHSimWorld::kTraceObjects | PHSimWorld::kTraceStaticMesh, false,
                               true, false, 0));
  EXPECT_EQ(ground.collisionObject, nullptr);
  EXPECT_NEAR(ground.hitPoint.z, 0.0f, 0.01f);

  // The next load empties the world first and builds it again.
  ASSERT_TRUE(VWorld::GetInstance()->LoadMap("test"));
  EXPECT_EQ(world->GetCollisionObjectCount(), loaded);
}

TEST_F(PhysicsMapLoad, TheObjectSeamHandsOutAnEntitysCollisionObjectInAHolder) {
  ASSERT_TRUE(VWorld::GetInstance()->LoadMap("test"));
  OstBaseEntity_cl* rock = PlainEntity("rock");
  ASSERT_NE(rock, nullptr);
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  Owner owner;
  const int before = world->GetCollisionObjectCount();

  PHPhysicsObject* holder = physics->CreateCollisionObject(rock, nullptr);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(physics->GetKind(holder), EObjectPhysicsServices::kCollisionObject);
  EXPECT_EQ(physics->GetBoundEntity(holder), rock);
  EXPECT_EQ(world->GetCollisionObjectCount(), before);  // not in the world yet
  physics->SetOwner(holder, &owner);
  physics->AddToWorld(holder);
  ASSERT_EQ(world->GetCollisionObjectCount(), before + 1);
  PHCollisionObject* held = world->GetCollisionObject(before);
  EXPECT_EQ(held->GetOwnerActor(), &owner);
  EXPECT_EQ(held->GetEntity(), rock);
  // The holder stands for it: placing, and the trace that passes through it.
  physics->SetPosition(holder, OstVector_cl(0.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(held->GetPosition().x, 0.0f);
  OstVector_cl point, normal;
  EXPECT_TRUE(physics->TraceLineIgnoring(holder, OstVector_cl(0.0f, 0.0f, 1000.0f),
                                         OstVector_cl(0.0f, 0.0f, -100.0f), point, normal));
  EXPECT_NEAR(point.z, 0.0f, 0.01f);  // through the moved rock to the ground
  EXPECT_TRUE(physics->TestObjectCollision(holder, OstVector_cl(0.0f, 0.0f, 1000.0f),
                                           OstVector_cl(0.0f, 0.0f, -100.0f)));
  physics->RemoveObject(holder);
  world->Step();
  EXPECT_EQ(world->GetCollisionObjectCount(), before);

  // A holder outlives an emptied world: it holds nothing afterwards.
  PHPhysicsObject* second = physics->CreateCollisionObject(rock, nullptr);
  ASSERT_NE(second, nullptr);
  physics->AddToWorld(second);
  GetGamePhysics()->ResetWorld();
  EXPECT_EQ(world->GetCollisionObjectCount(), 0);
  EXPECT_EQ(physics->GetKind(second), EObjectPhysicsServices::kCollisionObject);
  physics->SetPosition(second, OstVector_cl(1.0f, 2.0f, 3.0f));  // nothing to place
  physics->RemoveObject(second);

  // One never added is deleted with its holder.
  PHPhysicsObject* unused = physics->CreateCollisionObject(rock, nullptr);
  ASSERT_NE(unused, nullptr);
  physics->RemoveObject(unused);
}

TEST_F(PhysicsMapLoad, AChildsCollisionObjectEntersTheWorldWithMeshCollision) {
  ASSERT_TRUE(VWorld::GetInstance()->LoadMap("test"));
  OstBaseEntity_cl* stone = PlainEntity("stone");
  ASSERT_NE(stone, nullptr);
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  Owner owner;
  const int before = world->GetCollisionObjectCount();
  PHObject* child = physics->CreateEntityCollisionObject(stone, &owner);
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(world->GetCollisionObjectCount(), before + 1);
  PHCollisionObject* collision = world->GetCollisionObject(before);
  EXPECT_TRUE(collision->HasMeshCollision());
  EXPECT_EQ(collision->GetOwnerActor(), &owner);
  EXPECT_EQ(collision->GetEntity(), stone);
  EXPECT_EQ(physics->GetBoundEntity(child), stone);
  EXPECT_EQ(physics->GetKind(child), EObjectPhysicsServices::kCollisionObject);
  physics->RemoveObject(child);
  world->Step();
  EXPECT_EQ(world->GetCollisionObjectCount(), before);
}

TEST_F(PhysicsMapLoad, TheSceneSetsUpTheWorldAndTheMapFileResetKeepsItsBounds) {
  EScenePhysicsServices::Get()->SetupWorld(512.0f, OstVector_cl(-100.0f, -200.0f, -300.0f),
                                           OstVector_cl(100.0f, 200.0f, 300.0f), 250.0f, 0.3f,
                                           0.2f);
  EXPECT_FLOAT_EQ(world->GetGridCellSize(), 512.0f);
  EXPECT_FLOAT_EQ(world->GetWorldMax().y, 200.0f);
  EXPECT_FLOAT_EQ(world->GetWorldMin().z, -300.0f);
  EXPECT_TRUE(world->AreBoundsSet());
  EXPECT_EQ(world->GetStaticMesh(), nullptr);

  ASSERT_TRUE(VWorld::GetInstance()->LoadMap("test"));
  ASSERT_NE(world->GetStaticMesh(), nullptr);
  const OstVector_cl loadedMax = world->GetWorldMax();
  const int engineObjects = world->GetCollisionObjectCount();
  GamePhysicsBinding::ResetStaticMesh();
  EXPECT_EQ(world->GetStaticMesh(), nullptr);
  // The engine world's entities keep theirs: that world is still loaded.
  EXPECT_EQ(world->GetCollisionObjectCount(), engineObjects);
  EXPECT_FLOAT_EQ(world->GetWorldMax().x, loadedMax.x);

  // The serializer of the physics object XML is the control's.
  EXPECT_EQ(PHSerializer::GetCurrent(),
            static_cast<PHSerializer*>(GetPhysicsControl()->GetSerializer()));
}

// The editor's free camera keeps the sphere its entity made while the
// world is emptied for a map file, rebuilt with the static mesh and set up
// by the scene: the camera moves it every frame afterwards.
TEST_F(PhysicsMapLoad, TheFreeCamerasSphereStaysValidAcrossTheWorldsRebuilds) {
  ASSERT_TRUE(VWorld::GetInstance()->LoadMap("test"));
  auto* camera = dynamic_cast<VFreeCamera*>(VCameraManager::GetInstance()->GetCamera("free"));
  ASSERT_NE(camera, nullptr);
  VCameraManager::GetInstance()->SetActiveCamera(camera);
  ASSERT_NE(camera->GetEntity(), nullptr);
  GameCollisionObject* sphere = camera->GetEntity()->GetCollisionObject();
  ASSERT_NE(sphere, nullptr);
  auto* sphereObject = dynamic_cast<PHCollisionObject*>(sphere);
  ASSERT_NE(sphereObject, nullptr);
  OstBaseEntity_cl* rock = PlainEntity("rock");
  ASSERT_NE(rock, nullptr);
  PHCollisionObject* rockObject = CollisionObjectOf(rock);
  ASSERT_NE(rockObject, nullptr);
  // A game object's collision object and a child's, which go with the map.
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  PHPhysicsObject* holder = physics->CreateCollisionObject(rock, nullptr);
  ASSERT_NE(holder, nullptr);
  physics->AddToWorld(holder);
  Owner owner;
  PHObject* child = physics->CreateEntityCollisionObject(rock, &owner);
  ASSERT_NE(child, nullptr);
  const int engineObjects = world->GetCollisionObjectCount() - 2;

  struct Rebuild {
    const char* what;
    void (*run)();
  };
  const Rebuild rebuilds[] = {
      {"the map file's reset", [] { GamePhysicsBinding::ResetStaticMesh(); }},
      {"the static mesh built for the world's extents",
       [] {
         GetGamePhysics()->BuildWorldCollisionMesh(OstVector_cl(-2000.0f, -2000.0f, -100.0f),
                                                   OstVector_cl(2000.0f, 2000.0f, 100.0f));
       }},
      {"the scene's world set-up",
       [] {
         EScenePhysicsServices::Get()->SetupWorld(512.0f, OstVector_cl(-3000.0f, -3000.0f, -500.0f),
                                                  OstVector_cl(3000.0f, 3000.0f, 500.0f), 1000.0f,
                                                  0.2f, 0.1f);
       }},
  };
  float x = 100.0f;
  for (const Rebuild& rebuild : rebuilds) {
    SCOPED_TRACE(rebuild.what);
    rebuild.run();
    EXPECT_EQ(world->GetCollisionObjectCount(), engineObjects);
    EXPECT_EQ(sphereObject->GetWorld(), world);
    EXPECT_EQ(CollisionObjectOf(rock), rockObject);
    // The camera's frame: it places and moves its sphere, which the world
    // steps.
    x += 50.0f;
    camera->SetPosition(x, 0.0f, 300.0f);
    camera->Update();
    world->Step();
    EXPECT_FLOAT_EQ(sphere->GetPosition().x, x);
  }
  // The holders forgot the objects the first rebuild destroyed.
  for (PHObject* gone : {static_cast<PHObject*>(holder), child}) {
    EXPECT_EQ(physics->GetKind(gone), EObjectPhysicsServices::kCollisionObject);
    physics->SetPosition(gone, OstVector_cl(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(physics->GetCollisionOffset(gone).x, 0.0f);
    physics->RemoveObject(gone);
  }
  // The rock's object is still traced.
  PHTraceResult hit;
  ASSERT_TRUE(world->TraceLine(
      OstVector_cl(500.0f, 0.0f, 1000.0f), OstVector_cl(500.0f, 0.0f, -100.0f), 0, &hit, nullptr,
      nullptr, PHSimWorld::kTraceObjects | PHSimWorld::kTraceStaticMesh, false, true, false, 0));
  EXPECT_EQ(hit.collisionObject, rockObject);

  // The engine world's next load takes every object with it; the camera
  // gets a new sphere.
  ASSERT_TRUE(VWorld::GetInstance()->LoadMap("test"));
  ASSERT_NE(camera->GetEntity(), nullptr);
  GameCollisionObject* next = camera->GetEntity()->GetCollisionObject();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(dynamic_cast<PHCollisionObject*>(next)->GetWorld(), world);
  camera->Update();
  world->Step();
  VCameraManager::GetInstance()->SetActiveCamera(nullptr);
}

// A train runs along its path into a car: the contact reaches the game's
// contact callback (the mission's collision hook) with both owners, while
// the world leaves the train where the path put it.
TEST_F(PhysicsMapLoad, ATrainsCollisionObjectReportsTheCarItRunsInto) {
  ASSERT_TRUE(VWorld::GetInstance()->LoadMap("test"));
  OstBaseEntity_cl* rock = PlainEntity("rock");
  ASSERT_NE(rock, nullptr);
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  Owner train, car;
  struct Contact {
    EActor* first;
    EActor* second;
  };
  std::vector<Contact> contacts;
  GamePhysicsServices::Get()->SetContactCallback([&](int kind, EActor* first, EActor* second) {
    if (kind == 1) contacts.push_back({first, second});
  });
  // Both as the game objects make theirs.
  PHPhysicsObject* objects[2] = {};
  Owner* owners[2] = {&train, &car};
  for (int i = 0; i < 2; ++i) {
    objects[i] = physics->CreateCollisionObject(rock, nullptr);
    ASSERT_NE(objects[i], nullptr);
    physics->SetOwner(objects[i], owners[i]);
    physics->AddToWorld(objects[i]);
    physics->SetCollisionActive(objects[i], true);
  }
  const OstVector_cl away(-600.0f, -700.0f, 100.0f), onCar(-600.0f, 600.0f, 100.0f);
  physics->SetPosition(objects[1], onCar);
  auto runInto = [&] {
    physics->SetPosition(objects[0], away);
    world->Step();
    world->Step();
    physics->SetPosition(objects[0], onCar);
    world->Step();
    world->Step();
  };
  // Left as a static model's object, it meets nothing.
  runInto();
  EXPECT_TRUE(contacts.empty());

  GamePhysicsBinding::SetupTrainCollision(objects[0]);
  runInto();
  ASSERT_FALSE(contacts.empty());
  bool trainAndCar = false;
  for (const Contact& contact : contacts)
    trainAndCar = trainAndCar || (contact.first == &train && contact.second == &car) ||
                  (contact.first == &car && contact.second == &train);
  EXPECT_TRUE(trainAndCar);
  // Neither gravity nor the ground moved it.
  const OstVector_cl at = physics->GetPosition(objects[0]);
  EXPECT_FLOAT_EQ(at.x, onCar.x);
  EXPECT_FLOAT_EQ(at.y, onCar.y);
  EXPECT_FLOAT_EQ(at.z, onCar.z);

  GamePhysicsServices::Get()->SetContactCallback(nullptr);
  for (PHPhysicsObject* object : objects) physics->RemoveObject(object);
  world->Step();
  // Anything else is left alone.
  GamePhysicsBinding::SetupTrainCollision(nullptr);
}

}  // namespace
