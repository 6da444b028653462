// The world area's tests run on the headless engine (fake clock) with the
// game's file system over a fresh program folder: its base data holds the
// test map tools/make_worlds wrote (Maps/test.o3d, Maps/test.xml and the
// model Models/testrock.o3o), the engine opens files through the game's
// stream manager, the game's entity classes are registered, the console's
// lines are recorded and the world notifies a recording application.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "entities/RecordingServices.h"
#include "gfx/draw/LoadProgressNotifier.h"
#include "gfx/engine/GameModule.h"
#include "gfx/engine/VVFileManager.h"
#include "gfx/world/VCameraManager.h"
#include "gfx/world/VWorld.h"
#include "gfx/world/WorldApplication.h"
#include "gfx_test/BaseDataFolder.h"

#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlFileAccess.h"

#include "ostbase71/messaging/VTypeManager.h"
#include "ostra71/game/Ostra.h"
#include "ostra71_test/EngineFixture.h"

namespace world_test {

// Keeps every line printed, without a final line feed.
class RecordingConsole : public BLConsole {
 public:
  void AddLine(const BLString& text) override {
    std::string line = text.GetText();
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  void Refresh() override {}
  void SetInputText(const BLString&) override {}
  BLString GetInputText() override { return BLString(); }
  void ScrollUp(int) override {}
  void ScrollDown(int) override {}
  void Enable(bool) override {}
  void Activate() override {}

  bool Has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Lines that contain part.
  int CountContaining(const std::string& part) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(part) != std::string::npos;
    }));
  }
  std::vector<std::string> lines;
};

// The free camera's sphere: it keeps what it is given, and each velocity
// moves it as one step of 10 ms would.
class RecordingSphere : public entities_test::RecordingCollisionObject {
 public:
  void SetSphere(float s) override { size = s; }
  void SetCollisionGroup(int group) override { groups.push_back(group); }
  void SetVelocity(const OstVector_cl& v) override {
    velocity = v;
    position += v * 0.01f;
  }
  void SetPosition(const OstVector_cl& p) override { position = p; }
  OstVector_cl GetPosition() const override { return position; }
  void SetOrientation(const OstVector_cl& rollPitchYaw) override { orientation = rollPitchYaw; }

  float size = 0.0f;
  std::vector<int> groups;
  OstVector_cl velocity, position, orientation;
};

// The engine layer's recording physics with the world's calls.
class WorldPhysics : public entities_test::RecordingPhysics {
 public:
  void ResetWorld() override {
    ++resets;
    added.clear();
  }
  void BuildWorldCollisionMesh(const OstVector_cl& min, const OstVector_cl& max) override {
    meshes.push_back({min, max});
  }
  GameCollisionObject* CreateCollisionObject() override {
    built.push_back(std::make_unique<RecordingSphere>());
    spheres.push_back(static_cast<RecordingSphere*>(built.back().get()));
    return built.back().get();
  }
  // The entities whose collision objects were added since the last reset.
  std::vector<OstBaseEntity_cl*> AddedEntities() const {
    std::vector<OstBaseEntity_cl*> entities;
    for (const auto* o : added)
      if (o->entity) entities.push_back(o->entity);
    return entities;
  }

  int resets = 0;
  std::vector<std::pair<OstVector_cl, OstVector_cl>> meshes;
  std::vector<RecordingSphere*> spheres;
};

class RecordingApplication : public WorldApplication {
 public:
  void OnWorldNotification(int event) override { events.push_back(event); }
  std::vector<int> events;
};

// The world's load events (1 before, 16 after a map load), in order.
inline std::vector<int> g_loadEvents;
inline void RecordLoadEvent(int event, void*) {
  g_loadEvents.push_back(event);
}

class WorldTest : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    BLSetConsole(&console);
    s_debug.SetBool(false);
    folder.Make("world");
    ASSERT_FALSE(HasFatalFailure());
    for (const char* file : {"Maps/test.o3d", "Maps/test.xml", "Models/testrock.o3o"})
      ASSERT_NO_FATAL_FAILURE(CopyBaseFile(file, file));
    EngineTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    Ostra::GetTypeManager()->RegisterModule(&g_FerrowynGameModule);
    IVFileStreamManager* previous = Ostbase_GetFileStreamManager();
    m_previousFiles = previous;
    m_previousFiles->AddRef();
    m_files = new VVFileManager(previous);
    m_files->AddRef();
    Ostbase_SetFileStreamManager(m_files);
    VWorld::GetInstance()->SetApplication(&application);
    SetGamePhysics(&physics);
    m_previousXml = XmlSetFileAccess(&XmlFileSystemAccess());
    g_loadEvents.clear();
    LoadProgressNotifier::GetInstance()->Add(
        RecordLoadEvent,
        LoadProgressNotifier::kWorldLoadMap | LoadProgressNotifier::kWorldMapLoaded);
  }
  void TearDown() override {
    // The editor's free camera stays for the whole run; the test's cameras
    // go. The engine's shut-down takes the free camera's entity from it.
    Cameras()->SetActiveCamera(nullptr);
    for (const std::string& key : m_cameraKeys) Cameras()->RemoveCamera(key.c_str());
    m_cameraKeys.clear();
    VWorld::Destroy();
    LoadProgressNotifier::DestroyInstance();
    Ostra::DeInit();  // the entities leave while the physics fake lives
    SetGamePhysics(nullptr);
    XmlSetFileAccess(m_previousXml);
    Ostra::DeInit();
    Ostra::GetTypeManager()->UnregisterModule(&g_FerrowynGameModule);
    Ostbase_SetFileStreamManager(m_previousFiles);
    m_previousFiles->Release();
    m_files->Release();
    EngineTest::TearDown();
    folder.Remove();
    s_debug.SetBool(false);
    BLSetConsole(nullptr);
  }

  // Copies a file of the generated base data into the test's base folder.
  void CopyBaseFile(const std::string& from, const std::string& to) {
    const std::filesystem::path source = std::filesystem::path(TARVEX_BASE_DATA_DIR) / from;
    ASSERT_TRUE(std::filesystem::exists(source)) << source;
    const std::filesystem::path target = BasePath(to);
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::path BasePath(const std::string& relative) const {
    return std::filesystem::path(folder.Root()) / "base" / relative;
  }
  void WriteBaseFile(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path target = BasePath(relative);
    std::filesystem::create_directories(target.parent_path());
    FILE* f = std::fopen(target.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  VWorld* World() { return VWorld::GetInstance(); }
  // A camera the fixture removes again.
  template <class T>
  T* MakeCamera(const std::string& key) {
    m_cameraKeys.push_back(key);
    return Cameras()->CreateCamera<T>(key.c_str());
  }
  void LoadTestMap() {
    ASSERT_TRUE(World()->LoadMap("test"));
    console.lines.clear();
    application.events.clear();
    g_loadEvents.clear();
    physics.resets = 0;
    physics.meshes.clear();
  }
  VCameraManager* Cameras() { return VCameraManager::GetInstance(); }

  RecordingConsole console;
  RecordingApplication application;
  WorldPhysics physics;
  gfx_test::BaseDataFolder folder;

 private:
  IVFileStreamManager* m_previousFiles = nullptr;
  VVFileManager* m_files = nullptr;
  std::vector<std::string> m_cameraKeys;
  XmlFileAccess* m_previousXml = nullptr;
};

}  // namespace world_test
