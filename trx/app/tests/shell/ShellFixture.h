// Fakes of the game objects that record their making, their ending and the
// calls made of them into one list of events, and a fixture that installs
// them over a small file system (local and base devices in the run's program
// folder), a recording console and a recording engine stream manager. The
// "mod" device is not a fake: its appearance and disappearance are noted as
// "create mod device" / "destroy mod device" at the next event.
#pragma once

#include "GameModes.h"
#include "GameSubsystems.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib_test/RecordingConsole.h"
#include "ostbase71/streams/IVFileStream.h"
#include "ostra71/system/OstFile.h"
#include "world/geometry/EditorServices.h"
#include "world/prototypes/EPrototype.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace shell_test {

using Events = std::vector<std::string>;

// The list the fakes write to; null between tests, so that a fake a guard
// ends at program exit records nothing.
inline Events*& EventLog() {
  // Being a static inside an inline function, this is one pointer for all the sources that include
  // the header. It is returned by reference, so that SetUp and TearDown can assign to it.
  static Events* log = nullptr;
  return log;
}

// Appends an event, preceded by a line for the mod device if that has come or gone since the last
// noted event. With the device newly there, ScanMods gives "create mod device" and then
// "EModManager::ScanMods".
inline void Note(const std::string& event) {
  // Outlives the single test: it holds what the last noted event saw. Calls without a log return
  // before touching it, so a change made meanwhile is reported at the first event of the next log.
  static bool modDevice = false;
  Events* log = EventLog();
  if (log == nullptr) return;
  const bool modNow = GetModDevice() != nullptr;
  if (modNow != modDevice) log->push_back(modNow ? "create mod device" : "destroy mod device");
  modDevice = modNow;
  log->push_back(event);
}

// Notes "create <name>" when made and "destroy <name>" when deleted.
template <class Base>
class Noted : public Base {
 public:
  // Base is constructed before this body runs, so anything its constructor notes stands before the
  // "create" line.
  explicit Noted(const char* name) : m_name(name) { Note("create " + m_name); }
  // Runs after the derived fake's destructor body and before Base's, so a line that a fake notes
  // at its own end comes before its "destroy" line.
  ~Noted() override { Note("destroy " + m_name); }

 protected:
  std::string m_name;
};

class FakeModManager final : public Noted<EModManager> {
 public:
  FakeModManager() : Noted("EModManager") {}
  void ScanMods() override { Note("EModManager::ScanMods"); }
};

class FakeTerrainSpecs final : public Noted<ETerrainSpecsTable> {
 public:
  FakeTerrainSpecs() : Noted("ETerrainSpecs") {}
  bool Load(const char* file) override {
    // Note returns nothing; the comma expression runs it first and then yields true, so the load
    // succeeds whatever file is named. The other fakes' Load methods do the same.
    return Note(std::string("ETerrainSpecs::Load ") + file), true;
  }
  const ETerrainSpec* FindSpec(const char*) const override { return nullptr; }
};

class FakeShaderCache final : public Noted<GameShaderCache> {
 public:
  FakeShaderCache() : Noted("EShaderCache") {}
};

class FakeMissionConditions final : public Noted<GameMissionConditions> {
 public:
  FakeMissionConditions() : Noted("EMissionConditions") {}
};

class FakeSoundtrackPlayer final : public Noted<ASoundtrackPlayer> {
 public:
  FakeSoundtrackPlayer() : Noted("ASoundtrackPlayer") {}
};

class FakeCommandManager final : public Noted<GameCommandManager> {
 public:
  FakeCommandManager() : Noted("ECommandManager") {}
  void LoadCommands() override { Note("ECommandManager::LoadCommands"); }
};

class FakeAwardManager final : public Noted<EAwardManager> {
 public:
  FakeAwardManager() : Noted("EAwardManager") {}
  bool Load(const char* file) override {
    return Note(std::string("EAwardManager::Load ") + file), true;
  }
};

class FakeCampaign final : public Noted<ECampaign> {
 public:
  FakeCampaign() : Noted("ECampaign") {}
  bool Load(const char* file) override {
    return Note(std::string("ECampaign::Load ") + file), true;
  }
};

// A registry of prototypes the test adds, each in its category and folder.
class FakePrototypes final : public Noted<GamePrototypes> {
 public:
  FakePrototypes() : Noted("EPrototypeManager") {}
  void Rescan() override { Note("EPrototypeManager::Rescan"); }
  bool LoadPrecacheList(const char* file) override {
    return Note(std::string("EPrototypeManager::LoadPrecacheList ") + file), true;
  }
  int GetFolderCount(int category) override { return static_cast<int>(Folders(category).size()); }
  // The index counts the category's distinct folders in the order they were first added. One out
  // of range, negative included, gives an empty string.
  BLString GetFolderName(int category, int index) override {
    const auto folders = Folders(category);
    return index >= 0 && index < static_cast<int>(folders.size()) ? folders[index] : BLString();
  }
  int GetPrototypeCount(int category, const BLString& folder) override {
    int count = 0;
    for (const auto& p : prototypes) count += p->type == category && p->folder == folder;
    return count;
  }
  EPrototype* GetPrototype(int category, const BLString& folder, int index) override {
    for (const auto& p : prototypes) {
      // The decrement comes last in the condition, so only prototypes of the right category and
      // folder count. With index 1 and the entries other, match, match, the first leaves it at 1,
      // the second lowers it to 0 and the third is returned.
      if (p->type == category && p->folder == folder && index-- == 0) return p.get();
    }
    return nullptr;
  }

  // The registry owns the new prototype. The returned pointer stays good when more are added,
  // since a growing vector moves the unique_ptrs and not the prototypes.
  EPrototype* Add(int category, const char* folder, const char* name, const char* file,
                  unsigned editingNotes) {
    prototypes.push_back(std::make_unique<EPrototype>(category, folder, name, file));
    prototypes.back()->editingNotes = editingNotes;
    return prototypes.back().get();
  }

  std::vector<std::unique_ptr<EPrototype>> prototypes;

 private:
  // Worked out anew at each call, so prototypes added between calls are seen. Entries in folders
  // "a", "b", "a" give "a", "b": each folder once, by first appearance.
  std::vector<BLString> Folders(int category) const {
    std::vector<BLString> folders;
    for (const auto& p : prototypes) {
      if (p->type != category) continue;
      bool known = false;
      for (const BLString& f : folders) known = known || f == p->folder;
      if (!known) folders.push_back(p->folder);
    }
    return folders;
  }
};

class FakeScriptCallbacks final : public Noted<EScriptCallbackRegistry> {
 public:
  FakeScriptCallbacks() : Noted("EScriptCallbackRegistry") {}
  void Update() override { Note("EScriptCallbackRegistry::Update"); }
};

class FakeScene final : public Noted<GameScene> {
 public:
  FakeScene() : Noted("EScene") {}
  bool NewMap() override {
    // The variable's value is noted at the moment of the call, so a test can check that it was set
    // before the map was made.
    return Note(std::string("EScene::NewMap tx_ineditor ") + tx_ineditor.GetString()),
           newMapResult();
  }
  // Static, because the scene is made by its maker: a test can choose a failing NewMap before any
  // FakeScene exists. SetUp puts it back to true.
  static bool& newMapResult() {
    static bool result = true;
    return result;
  }
};

class FakeGame final : public Noted<Game> {
 public:
  FakeGame() : Noted("Game") {}
  bool LoadMap(const char* path) override {
    Note(std::string("Game::LoadMap ") + path);
    return true;
  }
};

class FakeEditor final : public Noted<GameEditor>, public EEditorServices {
 public:
  FakeEditor() : Noted("GameEditor") {}
  ~FakeEditor() override {
    // The editor stores its dialog layout while it still counts as running.
    Note(std::string("GameEditor::~GameEditor tx_ineditor ") + tx_ineditor.GetString());
    // Clears the services only if they are still this editor, so another one set in the meantime
    // stays. An editor that was never installed changes nothing here.
    if (EEditorServices::Get() == this) EEditorServices::Set(nullptr);
  }
  void Install() override {
    Note("GameEditor::Install");
    EEditorServices::Set(this);
  }
  void Init() override {
    Note(std::string("GameEditor::Init tx_ineditor ") + tx_ineditor.GetString());
  }
  void Frame() override { Note("GameEditor::Frame"); }
  void OnModSwitched() override { Note("GameEditor::OnModSwitched"); }
  bool IsEditorPresent() const override { return true; }
};

// Notes its end but not its making, and SetUp installs no maker for it.
class FakeFreeplay final : public EFreeplay {
 public:
  ~FakeFreeplay() override { Note("destroy EFreeplay"); }
};

class FakeVehicleCatalogue final : public Noted<ESquadVehicleCatalogue> {
 public:
  FakeVehicleCatalogue() : Noted("ESquadVehicleCatalogue") {}
};

class FakePlayerCommands final : public Noted<EPlayerCommands> {
 public:
  FakePlayerCommands() : Noted("EPlayerCommands") {}
};

// Not built on Noted: the fixture holds it as a member and hands it over with Set, so the list
// shows its calls but no making or ending.
class FakeGui final : public CTrxGuiManager {
 public:
  void RegisterElementClasses() override { Note("CTrxGuiManager::RegisterElementClasses"); }
  bool CreateIngameGui() override { return Note("CTrxGuiManager::CreateIngameGui"), true; }
  bool CreateScreens() override { return Note("CTrxGuiManager::CreateScreens"), true; }
  void ShowMainMenu() override { Note("CTrxGuiManager::ShowMainMenu"); }
  void CloseScreens() override { Note("CTrxGuiManager::CloseScreens"); }
};

// The engine's stream manager, noting the data directories it is given.
class NotingStreamManager final : public IVFileStreamManager {
 public:
  const char* GetName() override { return "noting"; }
  IVFileInStream* Open(const char*) override { return nullptr; }
  IVFileOutStream* Create(const char*, int) override { return nullptr; }
  int Exists(const char*) override { return 0; }
  // Indices 0 and 1 are thus on offer; each directory set is noted with its index before the path.
  int GetNumDataDirectories() override { return 2; }
  bool SetDataDirectory(int index, const char* path) override {
    Note("SetDataDirectory " + std::to_string(index) + " " + path);
    return true;
  }
  const char* GetDataDirectory(int) override { return nullptr; }
};

template <class Interface, class Fake>
void InstallFake() {
  // Making the object is left to the maker, so "create" is noted when the maker runs and not here.
  // The return type is spelled out because the lambda would otherwise return Fake*.
  GameMaker<Interface>::SetMaker([]() -> Interface* { return new Fake(); });
}

template <class Interface>
void RemoveFake() {
  // Touches the maker only, not an object already made. A derived fixture can call it between
  // SetUp and CreateGameObjects, as RouterSeams does for GameScene; TearDown's second call just
  // sets null again.
  GameMaker<Interface>::SetMaker(nullptr);
}

class ShellFixture : public testing::Test {
 protected:
  void SetUp() override {
    // Comes first, so that whatever the rest of the set-up causes to be noted is in the test's
    // list.
    EventLog() = &events;
    previousConsole = BLGetConsole();
    BLSetConsole(&console);

    BLResetFileSettings();
    BLGetFileSettings().execDir = fs_execdir.GetString();
    local = std::make_unique<FSDeviceLocal>();
    base = std::make_unique<BLFSDeviceBase>();

    previousManager = Ostbase_GetFileStreamManager();
    // The fixture's own reference keeps the former manager alive while the noting one stands in
    // for it; TearDown releases it after putting it back.
    previousManager->AddRef();
    manager = new NotingStreamManager();
    manager->AddRef();
    Ostbase_SetFileStreamManager(manager);

    InstallFake<EModManager, FakeModManager>();
    InstallFake<ETerrainSpecsTable, FakeTerrainSpecs>();
    InstallFake<GameShaderCache, FakeShaderCache>();
    InstallFake<GameMissionConditions, FakeMissionConditions>();
    InstallFake<ASoundtrackPlayer, FakeSoundtrackPlayer>();
    InstallFake<GameCommandManager, FakeCommandManager>();
    InstallFake<EAwardManager, FakeAwardManager>();
    InstallFake<ECampaign, FakeCampaign>();
    InstallFake<GamePrototypes, FakePrototypes>();
    InstallFake<EScriptCallbackRegistry, FakeScriptCallbacks>();
    InstallFake<GameScene, FakeScene>();
    InstallFake<Game, FakeGame>();
    InstallFake<GameEditor, FakeEditor>();
    InstallFake<ESquadVehicleCatalogue, FakeVehicleCatalogue>();
    InstallFake<EPlayerCommands, FakePlayerCommands>();
    CTrxGuiManager::Set(&gui);
    // The flag is static and would otherwise carry a false from one test into the next.
    FakeScene::newMapResult() = true;
  }

  void TearDown() override {
    // Done while the log is still connected and the makers are in place, so the endings are
    // recorded.
    DestroyGameObjects();
    // The mod list and the route finder live to program exit in the
    // program; each test starts with new ones.
    GameSingletonOf<EModManager>::Destroy();
    BLSingletonOf<ERouteFinder>::Destroy();
    // A device change is only noticed at the next event. Without this last one, a mod device that
    // went during the teardown would appear as "destroy mod device" in the following test's list.
    Note("end");
    // The list is a member and dies with the fixture, so the global pointer must let go of it
    // here.
    EventLog() = nullptr;

    CTrxGuiManager::Set(nullptr);
    RemoveFake<EModManager>();
    RemoveFake<ETerrainSpecsTable>();
    RemoveFake<GameShaderCache>();
    RemoveFake<GameMissionConditions>();
    RemoveFake<ASoundtrackPlayer>();
    RemoveFake<GameCommandManager>();
    RemoveFake<EAwardManager>();
    RemoveFake<ECampaign>();
    RemoveFake<GamePrototypes>();
    RemoveFake<EScriptCallbackRegistry>();
    RemoveFake<GameScene>();
    RemoveFake<Game>();
    RemoveFake<GameEditor>();
    RemoveFake<ESquadVehicleCatalogue>();
    RemoveFake<EPlayerCommands>();

    // The former manager is put back before either reference is dropped, so the engine is not left
    // with a manager that has just been released.
    Ostbase_SetFileStreamManager(previousManager);
    previousManager->Release();
    manager->Release();

    base.reset();
    local.reset();
    BLFileSystem::DestroyInstance();
    BLResetFileSettings();
    // Last, so that the steps above can still print to the recording console, which ends with the
    // fixture.
    BLSetConsole(previousConsole);
  }

  static bool Run(const char* line) { return BLCommandRegistry::GetInstance()->Execute(line); }

  // The events from index on.
  Events Since(size_t index) const { return Events(events.begin() + index, events.end()); }

  // A test usually remembers its size before a step and passes that to Since, which copies the
  // later events. The index must not exceed the size.
  Events events;
  test_support::RecordingConsole console;
  BLConsole* previousConsole = nullptr;
  // The devices are held by pointer so that they are made only after the file settings are reset,
  // and ended before the file system instance is destroyed.
  std::unique_ptr<FSDeviceLocal> local;
  std::unique_ptr<BLFSDeviceBase> base;
  IVFileStreamManager* previousManager = nullptr;
  NotingStreamManager* manager = nullptr;
  FakeGui gui;
};

}  // namespace shell_test
