// The game and editor modes on their console commands, the map texts, the
// editor flag and the profiling commands.
#include "ShellFixture.h"
#include "DefaultActions.h"
#include "Game/game/GameVars.h"
#include "Game/mods/EModManager.h"
#include "Game/start/GameStart.h"
#include "baselib/system/UpdateChain.h"
#include "input/backend/ScriptedInputBackend.h"
#include "input/manager/Input.h"
#include "input/manager/InputManager.h"
#include "ostra71/system/OstProfiling.h"
#include "world/geometry/EditorServices.h"
#include "world/scene/ESceneStream.h"

#include <algorithm>
#include <memory>

namespace shell_test {
namespace {

// The tests here begin with the game objects made, but with neither a game nor the editor running.
// Each one drives a mode through a console command or a direct call and then reads three traces:
// the recorded events, the console lines and the mode getters. Events are compared from a mark
// onward, and a test that needs a fresh view moves the mark forward and clears the console lines
// itself.
class GameModes : public ShellFixture {
 protected:
  // The mark is taken last, after the game objects are made, so their creation events stay out of
  // what Since(start) returns.
  void SetUp() override {
    ShellFixture::SetUp();
    CreateGameObjects();
    // The devices announce their registration.
    console.lines.clear();
    start = events.size();
  }

  // Looks for one whole event text after the mark. It checks neither order nor count, and it
  // depends on where the test last put the mark; tests that care about the sequence compare
  // Since(start) with a full list.
  bool Happened(const std::string& event) const {
    const Events done = Since(start);
    return std::find(done.begin(), done.end(), event) != done.end();
  }

  // Index into events of the first entry a test still cares about. It says nothing about
  // console.lines, which has to be cleared separately.
  size_t start = 0;
};

TEST_F(GameModes, StartGameRunsItsStepsInOrder) {
  EXPECT_TRUE(Run("startgame c/m.x"));
  // The whole list is compared, so an added, missing or moved step fails here. The map text
  // "c/m.x" arrives as "mod:/maps/c/m.txm", and the map is loaded last, after the Game and its
  // screens exist.
  EXPECT_EQ(Since(start), (Events{
                              "ECampaign::Load mod:/Specs/campaign.xml",
                              "EAwardManager::Load mod:Specs/awards.xml",
                              "CTrxGuiManager::RegisterElementClasses",
                              "CTrxGuiManager::CreateIngameGui",
                              "create Game",
                              "CTrxGuiManager::CreateScreens",
                              "EPrototypeManager::LoadPrecacheList mod:Specs/protoprecache.xml",
                              "Game::LoadMap mod:/maps/c/m.txm",
                          }));
  EXPECT_NE(GetGameController(), nullptr);
}

TEST_F(GameModes, StartGameTwiceIsRefusedTheSecondTime) {
  EXPECT_TRUE(Run("startgame"));
  Game* game = GetGameController();
  ASSERT_NE(game, nullptr);
  console.lines.clear();
  // Lines and mark are both reset, so the checks below see the second start alone.
  start = events.size();

  // Run answers true although the start is refused, so the refusal has to be read from the console
  // line, the absence of events and the unchanged controller.
  EXPECT_TRUE(Run("startgame m"));
  EXPECT_EQ(console.lines, std::vector<std::string>{"?Game already started"});
  EXPECT_EQ(Since(start), Events());
  EXPECT_EQ(GetGameController(), game);
}

// Tries both directions: a game is refused under the editor, starts once the editor has ended, and
// then blocks the editor in turn.
TEST_F(GameModes, TheEditorAndAGameExcludeEachOther) {
  EXPECT_TRUE(Run("starteditor"));
  ASSERT_NE(GetEditor(), nullptr);
  console.lines.clear();
  EXPECT_TRUE(Run("startgame m"));
  EXPECT_EQ(console.lines, std::vector<std::string>{"?Can't start game while editor is running"});
  EXPECT_EQ(GetGameController(), nullptr);

  EXPECT_TRUE(Run("quiteditor"));
  EXPECT_EQ(GetEditor(), nullptr);
  EXPECT_TRUE(Run("startgame m"));
  EXPECT_NE(GetGameController(), nullptr);
  EXPECT_TRUE(Happened("Game::LoadMap mod:/maps/m.txm"));

  console.lines.clear();
  start = events.size();
  EXPECT_TRUE(Run("starteditor"));
  EXPECT_EQ(console.lines, std::vector<std::string>{"?Can't start editor while game is running"});
  EXPECT_EQ(GetEditor(), nullptr);
  // A refused start must not leave the flag on, since no editor exists to match it.
  EXPECT_FALSE(tx_ineditor.m_boolValue);
  EXPECT_EQ(Since(start), Events());
}

// With no game the call makes one and answers true; with a game it answers true and changes
// nothing. The answer therefore means that a game is there, not that one was started.
TEST_F(GameModes, TheSaveGameStreamStartsAMissingGameThroughStartGame) {
  EXPECT_TRUE(StartGameControllerIfMissing());
  Game* game = GetGameController();
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(Happened("create Game"));
  // A running game is kept: no second start, no refusal line.
  console.lines.clear();
  EXPECT_TRUE(StartGameControllerIfMissing());
  EXPECT_EQ(GetGameController(), game);
  EXPECT_EQ(console.lines, std::vector<std::string>());
}

TEST_F(GameModes, TheSaveGameStreamGetsNoGameWhileTheEditorRuns) {
  EXPECT_TRUE(Run("starteditor"));
  console.lines.clear();
  EXPECT_FALSE(StartGameControllerIfMissing());
  // The refusal line is the one the startgame command prints, so this path obeys the same
  // exclusion.
  EXPECT_EQ(console.lines, std::vector<std::string>{"?Can't start game while editor is running"});
  EXPECT_EQ(GetGameController(), nullptr);
}

TEST_F(GameModes, StartEditorTwiceIsRefusedTheSecondTime) {
  EXPECT_TRUE(StartEditor());
  // Two of these events carry the flag's value at their moment: it is still 0 in the editor's Init
  // and already 1 when the scene makes its new map. The flag therefore has to turn on between
  // those two steps.
  EXPECT_EQ(Since(start),
            (Events{"create GameEditor", "GameEditor::Install", "GameEditor::Init tx_ineditor 0",
                    "EScene::NewMap tx_ineditor 1"}));
  console.lines.clear();
  start = events.size();
  // The direct call reports the refusal in its result, while the console command run through Run
  // answers true.
  EXPECT_FALSE(StartEditor());
  EXPECT_EQ(console.lines, std::vector<std::string>{"?Editor already started"});
  EXPECT_EQ(Since(start), Events());
}

TEST_F(GameModes, AChangeOfModWhileTheEditorRunsGoesToTheEditor) {
  EXPECT_TRUE(StartEditor());
  // Moved past the start, whose own EScene::NewMap would otherwise be counted against the scene.
  start = events.size();
  EModReloads::Get()->LoadDefaultMap();
  // The editor loads the mod's default map itself; the scene makes no new
  // map of its own.
  EXPECT_EQ(Since(start), (Events{"GameEditor::OnModSwitched"}));
}

TEST_F(GameModes, StartEditorAnswersTheNewMapsResult) {
  // Makes the fake scene's next new map report failure.
  FakeScene::newMapResult() = false;
  // False here means that the new map failed, not that no editor runs; a caller that needs to know
  // the latter has to ask GetEditor.
  EXPECT_FALSE(StartEditor());
  // The editor runs all the same, on an empty scene.
  EXPECT_NE(GetEditor(), nullptr);
  EXPECT_TRUE(tx_ineditor.m_boolValue);
}

TEST_F(GameModes, QuittingWithNothingRunningDoesNothing) {
  EXPECT_TRUE(Run("quitgame"));
  EXPECT_TRUE(Run("quiteditor"));
  EXPECT_EQ(Since(start), Events());
  EXPECT_EQ(console.lines, std::vector<std::string>());
  EXPECT_FALSE(tx_ineditor.m_boolValue);
}

TEST_F(GameModes, QuitGameEndsTheGameController) {
  EXPECT_TRUE(Run("startgame"));
  // The "mission" command drives the game while it runs.
  EXPECT_EQ(GetStartCommandGame(), GetGameController());
  // The comparison above would also hold for two null pointers, so this line rules that out.
  EXPECT_NE(GetStartCommandGame(), nullptr);
  start = events.size();
  EXPECT_TRUE(Run("quitgame"));
  EXPECT_EQ(Since(start), Events{"destroy Game"});
  EXPECT_EQ(GetGameController(), nullptr);
  // The command's game has to be cleared together with the controller, or the "mission" command
  // would go on using a destroyed Game.
  EXPECT_EQ(GetStartCommandGame(), nullptr);
}

// The console variable and the editor services are two views of the same state, so both are
// checked before, during and after the editor runs.
TEST_F(GameModes, TheEditorFlagFollowsTheEditor) {
  EXPECT_FALSE(tx_ineditor.m_boolValue);
  EXPECT_FALSE(EEditorServices::Get()->IsEditorPresent());
  EXPECT_TRUE(Run("starteditor"));
  EXPECT_TRUE(tx_ineditor.m_boolValue);
  EXPECT_TRUE(EEditorServices::Get()->IsEditorPresent());
  EXPECT_TRUE(Run("quiteditor"));
  EXPECT_FALSE(tx_ineditor.m_boolValue);
  EXPECT_FALSE(EEditorServices::Get()->IsEditorPresent());
}

TEST_F(GameModes, AfterQuitEditorTheGameSpeedKeysWorkAgain) {
  // Filled in when the factory runs during Initialize. The device belongs to the scripted backend,
  // so the pointer is for use between Initialize and Shutdown.
  inputbackend::ScriptedInputBackend::ScriptedDevice* keyboard = nullptr;
  Input::SetBackendFactory([&keyboard] {
    auto backend = std::make_unique<inputbackend::ScriptedInputBackend>();
    keyboard = &backend->AddKeyboard("Scripted Keyboard");
    return backend;
  });
  ASSERT_TRUE(Input::Initialize(false));
  InputManager* input = InputManager::GetInstance();
  input->AcquireDevices();
  HardBindGameSpeedKeys(*input);
  // The key "2" (scan code 3), pressed and released over two frames.
  auto pressTwo = [&keyboard] {
    for (int32_t data : {0x80, 0}) {
      inputbackend::ScriptedInputBackend::Push(*keyboard, 3, data);
      UpdateChain::GetInstance()->Run();
    }
  };
  // A known speed to start from, so that the 2.0 at the end can come from the key alone.
  tx_gamespeed.SetFloat(1.0f);
  EXPECT_TRUE(Run("starteditor"));
  // As the editor does while it runs.
  input->HardUnbind("Keyboard0.2");
  pressTwo();
  // Shows that the unbinding took effect. Without this check the last one would also pass if the
  // key had stayed bound all along.
  EXPECT_EQ(tx_gamespeed.m_floatValue, 1.0f);
  // The test does not bind the keys again itself, so the working key after this line comes from
  // quitting the editor.
  EXPECT_TRUE(Run("quiteditor"));
  pressTwo();
  EXPECT_EQ(tx_gamespeed.m_floatValue, 2.0f);
  tx_gamespeed.SetFloat(1.0f);
  Input::Shutdown();
  // The factory holds a reference to the local keyboard pointer, so it must be taken out before
  // the test returns.
  Input::SetBackendFactory({});
}

TEST_F(GameModes, TheConsoleCannotSetTheEditorFlag) {
  // The result of Run is left unchecked; what counts is that the flag keeps its value, both as a
  // bool and as text.
  Run("set tx_ineditor 1");
  EXPECT_FALSE(tx_ineditor.m_boolValue);
  EXPECT_STREQ(tx_ineditor.GetString(), "0");

  // The other direction: with the editor running, the console cannot turn the flag off either.
  ASSERT_TRUE(StartEditor());
  Run("set tx_ineditor 0");
  EXPECT_TRUE(tx_ineditor.m_boolValue);
}

// The setters refuse by answering false and leave the value alone, whether the caller tries to
// turn the flag on without an editor or off while one runs.
TEST_F(GameModes, NoCallerMakesTheEditorFlagDisagreeWithTheEditor) {
  EXPECT_FALSE(tx_ineditor.SetBool(true));
  EXPECT_FALSE(tx_ineditor.SetString("yes"));
  EXPECT_FALSE(tx_ineditor.m_boolValue);
  ASSERT_TRUE(StartEditor());
  EXPECT_FALSE(tx_ineditor.SetBool(false));
  EXPECT_TRUE(tx_ineditor.m_boolValue);
}

// A map text as a user may type it, and the path that has to reach Game::LoadMap.
struct MapCase {
  const char* text;
  const char* loaded;  // null: nothing loaded
};
// The folder is kept, a device prefix and an extension are dropped, and backslashes become
// slashes. So "base:c/m.abc" loses "base:" and ".abc", and "c/m" becomes "mod:/maps/c/m.txm".
constexpr MapCase kMapCases[] = {
    {"c/m.x", "mod:/maps/c/m.txm"},
    {"m", "mod:/maps/m.txm"},
    {"base:c/m.abc", "mod:/maps/c/m.txm"},
    {"c\\m", "mod:/maps/c/m.txm"},
    {"", nullptr},
};

TEST_F(GameModes, TheMapTextNamesAMapUnderTheModsMaps) {
  for (const MapCase& c : kMapCases) {
    SCOPED_TRACE(c.text);
    start = events.size();
    StartGame(c.text);
    // Holds for the empty text too: the game starts, just without a map.
    EXPECT_NE(GetGameController(), nullptr);
    Events loads;
    for (const std::string& event : Since(start)) {
      // The prefix with its blank is 14 characters long, so substr(14) leaves the bare path.
      if (event.rfind("Game::LoadMap ", 0) == 0) loads.push_back(event.substr(14));
    }
    // Comparing lists instead of one entry also catches a map that is loaded twice.
    EXPECT_EQ(loads, c.loaded != nullptr ? Events{c.loaded} : Events());
    // A game still running would make the next pass's StartGame a refusal.
    QuitGame();
  }
}

TEST_F(GameModes, AGameControllerThatCannotBeMadeLoadsNoMap) {
  GameMaker<Game>::SetMaker([]() -> Game* { return nullptr; });
  StartGame("m");
  EXPECT_EQ(GetGameController(), nullptr);
  EXPECT_FALSE(Happened("Game::LoadMap mod:/maps/m.txm"));
  // The screens come after the Game in the start order, so this shows that the start goes on
  // without a controller and leaves out just the map.
  EXPECT_TRUE(Happened("CTrxGuiManager::CreateScreens"));
}

TEST_F(GameModes, TheProfilingCommandsReachTheEngine) {
  // More elements than one page holds, so there is a next page.
  for (int id = 0; id < 25; ++id) Ostra::Profiling.AddElement(9000 + id, "element", 1);
  // The state is read instead of assumed, because the command toggles it: one run inverts it and a
  // second one brings it back.
  const bool shown = Ostra::Profiling.IsShown();
  EXPECT_TRUE(Run("profiling"));
  EXPECT_NE(Ostra::Profiling.IsShown(), shown);
  EXPECT_TRUE(Run("profiling"));
  EXPECT_EQ(Ostra::Profiling.IsShown(), shown);

  while (Ostra::Profiling.GetPage() > 0) Ostra::Profiling.PreviousPage();
  // The loop above has gone back to page 0, so one step forward must give exactly 1 and one step
  // back 0.
  EXPECT_TRUE(Run("nextprof"));
  EXPECT_EQ(Ostra::Profiling.GetPage(), 1);
  EXPECT_TRUE(Run("prevprof"));
  EXPECT_EQ(Ostra::Profiling.GetPage(), 0);

  Ostra::Key.Init(-1);
  EXPECT_TRUE(Run("quenopen"));
  EXPECT_EQ(Ostra::Key.GetMode(), 0);
  EXPECT_TRUE(Ostra::Profiling.IsDebugConsoleOpen());
  EXPECT_TRUE(Run("quenclose"));
  EXPECT_FALSE(Ostra::Profiling.IsDebugConsoleOpen());
}

}  // namespace
}  // namespace shell_test
