// The game objects' creation and destruction in their orders, and the
// lifetimes of the singletons among them.
#include "AppSubsystems.h"
#include "Game/mission/EMission.h"
#include "ShellFixture.h"
#include "Scripting/callbacks/EScriptCallback.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ETrigger.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/prototypes/EPrototypeServices.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"
#include "world/view/ECamera.h"
#include "world/view/ESceneLens.h"

#include <algorithm>
#include <memory>

namespace shell_test {
namespace {

// The complete event log of one creation, in order. The mods are scanned before the data
// directories are set, and "mod:" takes slot 0 ahead of "base:" in slot 1. A new creation step
// that records an event needs its entry at the matching place.
const Events kCreation = {
    "create mod device",
    "create EModManager",
    "EModManager::ScanMods",
    "SetDataDirectory 0 mod:",
    "SetDataDirectory 1 base:basedata\\",
    "create EScene",
    "create ECommandManager",
    "create EMissionConditions",
    "create ETerrainSpecs",
    "ETerrainSpecs::Load mod:Specs/terrain.xml",
    "create EPlayerCommands",
    "create ESquadVehicleCatalogue",
    "create EPrototypeManager",
    "EPrototypeManager::Rescan",
    "create ASoundtrackPlayer",
    "create ECampaign",
    "create EAwardManager",
    "create EShaderCache",
};

// With a game running, free play on and the script callbacks made.
const Events kDestruction = {
    "destroy EFreeplay",
    "destroy EAwardManager",
    "destroy ECampaign",
    "destroy ASoundtrackPlayer",
    "destroy EPrototypeManager",
    "destroy Game",
    "destroy ECommandManager",
    "destroy EScene",
    "destroy mod device",
    "destroy EScriptCallbackRegistry",
    "destroy ETerrainSpecs",
    "destroy EMissionConditions",
    "destroy ESquadVehicleCatalogue",
    "destroy EPlayerCommands",
    "destroy EShaderCache",
};

using GameObjects = ShellFixture;

TEST_F(GameObjects, CreationRunsItsStepsInOrder) {
  CreateGameObjects();
  // Compared without a mark, so the fixture itself must not have recorded any event before this
  // point.
  EXPECT_EQ(events, kCreation);
  EXPECT_NE(GetModDevice(), nullptr);
  EXPECT_NE(GetScene(), nullptr);
  EXPECT_NE(GetSquadVehicleCatalogue(), nullptr);
  EXPECT_NE(GetPlayerCommands(), nullptr);
  // Creation makes neither a game nor an editor; those wait for their own start calls.
  EXPECT_EQ(GetGameController(), nullptr);
  EXPECT_EQ(GetEditor(), nullptr);
}

TEST_F(GameObjects, TheModDeviceIsRegisteredAsMod) {
  CreateGameObjects();
  // The device is looked up by its bare name, without the colon used in paths, and has to be the
  // same object the getter returns.
  EXPECT_EQ(BLFileSystem::GetInstance()->GetDevice("mod"), GetModDevice());
  DestroyGameObjects();
  EXPECT_EQ(GetModDevice(), nullptr);
}

TEST_F(GameObjects, TheTerrainTableAnswersThePrototypesWhileItExists) {
  CreateGameObjects();
  // Peek reads the singleton without making one, so a missing table would show as null on the next
  // line instead of being created by the test.
  EXPECT_EQ(ETerrainSpecs::GetInstance(), GameSingletonOf<ETerrainSpecsTable>::Peek());
  EXPECT_NE(ETerrainSpecs::GetInstance(), nullptr);
  DestroyGameObjects();
  // The getter has to answer null after the destruction; the old pointer would lead to a destroyed
  // table.
  EXPECT_EQ(ETerrainSpecs::GetInstance(), nullptr);
}

// Three of the expected entries belong to objects that creation does not make: the Game, the free
// play and the script callbacks. They are added first so that the list can be checked in full.
TEST_F(GameObjects, DestructionRunsItsStepsInOrder) {
  CreateGameObjects();
  // The empty text starts a game without loading a map.
  StartGame("");
  // The pointer is not kept, because DestroyGameObjects ends the free play: its entry comes first
  // in the list and the instance is null afterwards.
  new FakeFreeplay();
  // Called for its effect: Get makes the registry when there is none.
  GameSingletonOf<EScriptCallbackRegistry>::Get();
  const size_t start = events.size();

  DestroyGameObjects();
  // The order carries dependencies a change must respect: free play ends first, the Game goes
  // before the scene, and the scene goes before the mod device.
  EXPECT_EQ(Since(start), kDestruction);
  EXPECT_EQ(EFreeplay::GetInstance(), nullptr);
  EXPECT_EQ(GetGameController(), nullptr);
  EXPECT_EQ(GetScene(), nullptr);
}

// The editor's two events must come ahead of the usual list, while the scene and the other objects
// still exist.
TEST_F(GameObjects, DestructionEndsTheEditorFirst) {
  CreateGameObjects();
  ASSERT_TRUE(StartEditor());
  const size_t start = events.size();

  DestroyGameObjects();
  const Events done = Since(start);
  // Stops the test when there are fewer than two events, since the indexing and the begin() + 2
  // below would then run past the end.
  ASSERT_GE(done.size(), 2u);
  // The flag is still 1 inside the editor's destructor and has dropped to 0 by the end, as the
  // check further down shows.
  EXPECT_EQ(done[0], "GameEditor::~GameEditor tx_ineditor 1");
  EXPECT_EQ(done[1], "destroy GameEditor");
  // The rest as without the editor: no free play, game or script callbacks
  // to end here.
  Events rest;
  // Filtering the shared list instead of writing a second one keeps both tests in step when the
  // order changes.
  for (const std::string& event : kDestruction) {
    if (event != "destroy EFreeplay" && event != "destroy Game" &&
        event != "destroy EScriptCallbackRegistry") {
      rest.push_back(event);
    }
  }
  EXPECT_EQ(Events(done.begin() + 2, done.end()), rest);
  EXPECT_FALSE(tx_ineditor.m_boolValue);
  EXPECT_EQ(GetEditor(), nullptr);
}

TEST_F(GameObjects, TheModListAndTheRouteFinderOutliveTheGameObjects) {
  CreateGameObjects();
  // Called for its effect, so that a route finder exists before the destruction.
  TRX::Router();
  DestroyGameObjects();
  EXPECT_NE(GameSingletonOf<EModManager>::Peek(), nullptr);
  EXPECT_NE(BLSingletonOf<ERouteFinder>::Peek(), nullptr);
  // The pointer check above would also pass for a manager destroyed and made anew, so the log is
  // searched for a destruction as well.
  for (const std::string& event : events) EXPECT_NE(event, "destroy EModManager");
}

TEST_F(GameObjects, CreatingTwiceKeepsWhatExists) {
  CreateGameObjects();
  GameScene* scene = GetScene();
  BLFSDeviceMod* device = GetModDevice();
  const size_t start = events.size();
  CreateGameObjects();
  EXPECT_EQ(GetScene(), scene);
  EXPECT_EQ(GetModDevice(), device);
  // rfind with position 0 tests for a prefix. Steps such as a rescan may run again on the second
  // call, but no event may begin with "create ".
  for (const std::string& event : Since(start))
    EXPECT_EQ(event.rfind("create ", 0), std::string::npos);
}

TEST_F(GameObjects, DestroyingTwiceDestroysNothingTwice) {
  CreateGameObjects();
  DestroyGameObjects();
  const size_t start = events.size();
  DestroyGameObjects();
  // The first call leaves nothing behind that a second one would destroy, so a repeated call
  // records no event.
  EXPECT_EQ(Since(start), Events());
}

// What a guard does at program exit, shown with guards of a test's own.
TEST_F(GameObjects, AGuardLeavesADestroyedSingletonAlone) {
  CreateGameObjects();
  DestroyGameObjects();
  const size_t start = events.size();
  { GameSingletonGuard<ECampaign> exitGuard; }
  { GameSingletonGuard<GameShaderCache> exitGuard; }
  // Each guard lived in its own braces and has already ended. An empty log means that a guard
  // neither destroys again nor brings a destroyed singleton back, since that would record a
  // "create" event.
  EXPECT_EQ(Since(start), Events());
}

// A singleton private to the next test. Its destructor writes to the event log, which lets the
// test count destructions, and MakeDefault supplies the instance that Get asks for.
struct LeftOver : BLSingleton {
  ~LeftOver() override { Note("destroy LeftOver"); }
  static LeftOver* MakeDefault() { return new LeftOver(); }
};

TEST_F(GameObjects, AGuardDestroysWhatIsLeftOnce) {
  GameSingletonOf<LeftOver>::Get();
  { GameSingletonGuard<LeftOver> exitGuard; }
  { GameSingletonGuard<LeftOver> secondGuard; }
  // One entry for two guards: the first destroys the instance and the second finds none.
  EXPECT_EQ(events, Events{"destroy LeftOver"});
  EXPECT_EQ(GameSingletonOf<LeftOver>::Peek(), nullptr);
}

// Having been destroyed does not block the getter, so a late Get brings the singleton back.
// Whoever does that has to see to a second Destroy, which is why the log shows two full pairs.
TEST_F(GameObjects, TheGetterMakesANewInstanceAfterADestruction) {
  GameSingletonOf<ECampaign>::Create();
  GameSingletonOf<ECampaign>::Destroy();
  EXPECT_TRUE(GameSingletonOf<ECampaign>::WasDestroyed());
  EXPECT_NE(GameSingletonOf<ECampaign>::Get(), nullptr);
  GameSingletonOf<ECampaign>::Destroy();
  EXPECT_EQ(events, (Events{"create ECampaign", "destroy ECampaign", "create ECampaign",
                            "destroy ECampaign"}));
}

TEST_F(GameObjects, TheWorldModelsObjectsLiveWithTheGameObjects) {
  // The fakes have to go before CreateGameObjects, because that call makes the instances and would
  // otherwise make the fake ones.
  RemoveFake<GameScene>();
  RemoveFake<GameShaderCache>();
  RemoveFake<GameMissionConditions>();
  RemoveFake<GamePrototypes>();
  CreateGameObjects();
  // An assertion and not an expectation, as the pointer is dereferenced next.
  ASSERT_NE(EScene::GetInstance(), nullptr);
  // The layers above the scene are connected to it: its factory makes the
  // map actors, and its camera and lens are the view's.
  EScene& scene = *EScene::GetInstance();
  const std::unique_ptr<EActor> path(scene.CreateActor(ACTOR_PATH, 1));
  const std::unique_ptr<EActor> trigger(scene.CreateActor(ACTOR_TRIGGER, 2));
  // The casts check two things at once: that the factory returned an actor, and that it is of the
  // right class for its type constant.
  EXPECT_NE(dynamic_cast<EPath*>(path.get()), nullptr);
  EXPECT_NE(dynamic_cast<ETrigger*>(trigger.get()), nullptr);
  EXPECT_NE(dynamic_cast<ECamera*>(scene.GetViewCamera()), nullptr);
  EXPECT_NE(dynamic_cast<ESceneLens*>(scene.GetLens()), nullptr);
  EXPECT_NE(EParticleEffectLoader::Get(), nullptr);
  EXPECT_NE(BLSingletonOf<EShaderCache>::Peek(), nullptr);
  EXPECT_NE(BLSingletonOf<EPrototypeManager>::Peek(), nullptr);
  // The route finder is made with the scene, so that it hears of the
  // scene's obstacles.
  EXPECT_NE(BLSingletonOf<ERouteFinder>::Peek(), nullptr);
  // Puts something into the set, so that finding it empty after the destruction proves that it is
  // a new one.
  EMissionConditions::GetMissionConditions()->AddPositive();
  // Left running on purpose; DestroyGameObjects has to end the editor over the real scene as well.
  EXPECT_TRUE(StartEditor());

  DestroyGameObjects();
  EXPECT_EQ(EScene::GetInstance(), nullptr);
  EXPECT_EQ(BLSingletonOf<EShaderCache>::Peek(), nullptr);
  EXPECT_EQ(BLSingletonOf<EPrototypeManager>::Peek(), nullptr);
  // The conditions were ended: asking again gives a new, empty set.
  EXPECT_TRUE(EMissionConditions::GetMissionConditions()->GetPositive().IsEmpty());
  // Asking for the conditions above made a new instance, which has to be ended here so that it
  // does not outlive the test.
  EMissionConditions::DestroyInstance();
}

// The program's services reach the game objects.
TEST_F(GameObjects, TheProgramsServicesDriveTheGameObjects) {
  AppSubsystems services;
  CreateGameObjects();
  services.LoadCommandScripts();
  services.UpdateScriptCallbacks();
  services.StartEditor();
  EXPECT_TRUE(services.EditorRunning());
  EXPECT_FALSE(services.GameControllerExists());
  // This also ends the editor, so the game start that follows is not refused.
  services.DestroyGameObjects();
  EXPECT_FALSE(services.EditorRunning());
  services.StartGame("");
  EXPECT_TRUE(services.GameControllerExists());
  // The game-loop hook's tick is the Game's (a frame counts once a mission
  // exists).
  GetGameController()->SetMission(new EMission());
  services.GameTick();
  // One tick with a mission in place counts exactly one frame, which shows that the tick reached
  // this Game.
  EXPECT_EQ(GetGameController()->GetFrameCount(), 1);
  services.CloseGameScreens();
  services.ClearRouteFinder();
  const size_t start = events.size();
  EXPECT_TRUE(services.CreateGameScreens());
  // Nothing but the screens may be made by this call; a full game start would record more events.
  EXPECT_EQ(Since(start), Events{"CTrxGuiManager::CreateScreens"});

  // Searches the whole log from the start of the test, because the three events looked for lie
  // before the last mark.
  auto has = [&](const char* event) {
    return std::find(events.begin(), events.end(), event) != events.end();
  };
  EXPECT_TRUE(has("ECommandManager::LoadCommands"));
  EXPECT_TRUE(has("EScriptCallbackRegistry::Update"));
  EXPECT_TRUE(has("CTrxGuiManager::CloseScreens"));
}

// At file scope, because the query lambdas below capture nothing and still need a place to count.
int g_gameQueries = 0;
int g_editorQueries = 0;

// The frame's script step reaches the scripting subsystem's registry: the
// program's singleton is the registry the twins register with, and its
// update thinks them by kind (asking whether a game and the editor run).
TEST_F(GameObjects, TheFramesScriptStepReachesTheRealTwinRegistry) {
  RemoveFake<EScriptCallbackRegistry>();
  g_gameQueries = g_editorQueries = 0;
  // The comma operator counts the call and then answers false, so to the registry neither a game
  // nor the editor runs.
  EScriptCallbackRegistry::SetActivityQueries([] { return ++g_gameQueries, false; },
                                              [] { return ++g_editorQueries, false; });
  AppSubsystems services;
  EScriptCallbackRegistry* registry = GameSingletonOf<EScriptCallbackRegistry>::Get();
  // A null cast result shows that the fake is gone and that the program's own registry was made.
  EXPECT_EQ(dynamic_cast<FakeScriptCallbacks*>(registry), nullptr);
  EXPECT_EQ(registry, EScriptCallbackRegistry::Existing());
  {
    // The twin adds itself to the registry when constructed and leaves it when destroyed, so the
    // braces decide how long it is listed.
    EScriptCallback twin(EScriptCallback::kSystem, "Menu", "menu");
    EXPECT_EQ(registry->GetTwins(EScriptCallback::kSystem), std::vector<EScriptCallback*>{&twin});
    services.UpdateScriptCallbacks();
    // One update asks each question exactly once, even though the only twin present is of the
    // system kind.
    EXPECT_EQ(g_gameQueries, 1);
    EXPECT_EQ(g_editorQueries, 1);
  }
  EXPECT_TRUE(registry->GetTwins(EScriptCallback::kSystem).empty());
  // The queries are static and outlive this registry, so they are cleared to keep later updates
  // from calling this test's lambdas.
  EScriptCallbackRegistry::SetActivityQueries(nullptr, nullptr);
  GameSingletonOf<EScriptCallbackRegistry>::Destroy();
  EXPECT_EQ(EScriptCallbackRegistry::Existing(), nullptr);
}

}  // namespace
}  // namespace shell_test
