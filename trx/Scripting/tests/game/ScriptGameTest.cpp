// The scripts' Game and Math functions and CommandList, as host code (the mission
// host's test links them from a script too).
#include "Scripting/game/CommandList.h"
#include "Scripting/game/ScriptGame.h"
#include "Scripting/game/ScriptMath.h"
#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScript.h"
#include "baselib/console/BLConsole.h"
#include "baselib/math/BLRand.h"
#include "Game/game/Game.h"
#include "Game/game/GameVars.h"
#include "gfx/particles/ParticleManager.h"
#include "baselib_test/RecordingConsole.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/ETrigger.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/scene/EScene.h"
#include "platform_test/RequireEnvironment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The test touches two process-wide states, the generator's seed and LC_NUMERIC. Only the locale
// is put back at the end, so a later test that needs known random numbers must seed for itself.
TEST(ScriptMath, RootsRandomNumbersAndParses) {
  EXPECT_EQ(Math::sqrti(10), 3);
  EXPECT_EQ(Math::sqrti(16), 4);
  // A negative argument gives 0, and other roots are cut off rather than rounded up: the root of
  // 10 is 3.16 and becomes 3.
  EXPECT_EQ(Math::sqrti(-4), 0);
  EXPECT_EQ(Math::abs(-7), 7);
  // The positive counterpart of INT_MIN does not fit an int, so abs hands it back unchanged. A
  // caller may not assume that the result is at least 0.
  EXPECT_EQ(Math::abs(INT_MIN), INT_MIN);
  // The game's generator, seeded as the C runtime's.
  BLSrand(1);
  // The three numbers are the first draws after the seed, in this order. One more draw between the
  // seeding and these lines would shift them.
  EXPECT_EQ(Math::rand(), 41);
  EXPECT_EQ(Math::rand(), 18467);
  EXPECT_EQ(Math::rand(), 6334);
  // With nullptr setlocale only asks for the current name. The text belongs to the C library and a
  // later call may overwrite it, hence the copy into a string before the locale changes.
  const std::string previousLocale = std::setlocale(LC_NUMERIC, nullptr);
  const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  // The German decimal separator is a comma, so a parser that follows the locale would stop at the
  // point and return 0. The expected 0.5 shows that scripts read numbers alike in both locales.
  EXPECT_EQ(Math::atof("0.5"), 0.5f);
  EXPECT_EQ(Math::atoi("12abc"), 12);
  EXPECT_EQ(Math::atof(nullptr), 0.0f);
  // Restored before the environment check, so the old locale is back whatever that check does to
  // the rest of the test.
  std::setlocale(LC_NUMERIC, previousLocale.c_str());
  REQUIRE_ENVIRONMENT(german, "the locale de_DE.UTF-8 is not installed");
}

TEST(ScriptMath, DistancesVectorsAndMatrices) {
  EXPECT_EQ(Math::dist2(0, 0, 3, 4), 25.0f);
  EXPECT_EQ(Math::dist(0, 0, 3, 4), 5.0f);
  // The first three arguments are one point and the last three the other. The differences are 1, 2
  // and 2, so the square is 1 + 4 + 4 = 9 and the distance 3.
  EXPECT_EQ(Math::dist2(1, 1, 1, 2, 3, 3), 9.0f);
  EXPECT_EQ(Math::dist(1, 1, 1, 2, 3, 3), 3.0f);
  float x = 0, y = 3, z = 4;
  // The vector is changed in place: (0, 3, 4) has length 5, which gives 0.6 and 0.8.
  Math::NormalizeVector(x, y, z);
  EXPECT_FLOAT_EQ(y, 0.6f);
  EXPECT_FLOAT_EQ(z, 0.8f);
  float zx = 0, zy = 0, zz = 0;
  Math::NormalizeVector(zx, zy, zz);  // a zero vector stays
  // Dividing by the zero length would give NaN, and NaN in one component makes the sum NaN, which
  // equals nothing. One comparison thus covers the three components.
  EXPECT_EQ(zx + zy + zz, 0.0f);
  // x cross y is z.
  float cx = 0, cy = 1, cz = 0;
  // The last three arguments are the second factor on entry and the product on return, so the
  // function must have read them before it writes the first one.
  Math::CrossProduct(1, 0, 0, cx, cy, cz);
  EXPECT_EQ(cx, 0.0f);
  EXPECT_EQ(cy, 0.0f);
  EXPECT_EQ(cz, 1.0f);
  // Row-major: x' = m0 x + m1 y + m2 z.
  const float swapXY[9] = {0, 1, 0, 1, 0, 0, 0, 0, 1};
  float vx = 1, vy = 2, vz = 3;
  // The first row picks the old y, so x becomes 2. The second row needs the x from before the
  // call, which is why y is 1 and not 2.
  Math::RotateVector(vx, vy, vz, swapXY);
  EXPECT_EQ(vx, 2.0f);
  EXPECT_EQ(vy, 1.0f);
  EXPECT_EQ(vz, 3.0f);
  float m[9] = {1, 2, 0, 0, 1, 0, 0, 0, 1};
  const float n[9] = {1, 0, 0, 3, 1, 0, 0, 0, 2};
  // The product replaces the left factor m. Its first element is 1*1 + 2*3 + 0*0 = 7; with the
  // factors exchanged it would be 1.
  Math::MultiplyMatrices(m, n);
  const float expected[9] = {7, 2, 0, 3, 1, 0, 0, 0, 2};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], expected[i]) << i;
  // A yaw of 90 turns x into y.
  float r[9];
  Math::EulerToMatrix(90, 0, 0, r);
  float rx = 1, ry = 0, rz = 0;
  Math::RotateVector(rx, ry, rz, r);
  // A tolerance is needed because the cosine of a quarter turn does not come out as exactly 0 in
  // floating point.
  EXPECT_NEAR(rx, 0.0f, 1e-6f);
  EXPECT_NEAR(ry, 1.0f, 1e-6f);
}

TEST(ScriptCommandList, EveryActiveCommandOnceInTheRegistrysOrderAndCopiesOwnTheirNames) {
  std::vector<std::string> registry;
  const auto& commands = GetCommandRegistry()->GetCommands();
  for (auto* node = commands.GetFirst(); node != nullptr; node = commands.GetNext(node))
    registry.push_back(node->GetValue()->GetName().GetText());
  // Must stop the test on failure, since registry[0] is read further down.
  ASSERT_GE(registry.size(), 2u);  // the built-ins

  // Made on the heap so that it can be deleted before the copy is read. A copy that shared the
  // name pointers would then read freed memory.
  auto* list = new CommandList();
  ASSERT_EQ(list->GetNumCommands(), static_cast<int>(registry.size()));
  for (size_t i = 0; i < registry.size(); ++i)
    EXPECT_EQ(std::string(list->GetCommand(static_cast<int>(i))), registry[i]);
  EXPECT_EQ(list->GetCommand(-1), nullptr);
  EXPECT_EQ(list->GetCommand(list->GetNumCommands()), nullptr);
  CommandList copy(*list);
  delete list;
  EXPECT_EQ(std::string(copy.GetCommand(0)), registry[0]);
  CommandList assigned;
  assigned = copy;
  CommandList& self = assigned;
  // Self-assignment: an operator that released its own names before copying would end up with
  // none, so the full count is checked afterwards.
  assigned = self;
  EXPECT_EQ(assigned.GetNumCommands(), static_cast<int>(registry.size()));
  // The lists still exist here and are destroyed after the registry, so their destructors must not
  // need it.
  DestroyCommandRegistry();
}

TEST(ScriptGame, ConversionsFindsAndTheTriggerAndWaitingPointSwitches) {
  for (const float x :
       {0.0f, 1.0f, 0.5f, -2.5f, 2.5f, 12.5f, 50.0f, 150.0f, 1024.0f, -9999.5f, 1e5f, 1e6f}) {
    SCOPED_TRACE(x);
    // Compared exactly, without a tolerance: a length that goes to metres and back must return as
    // the same float. With 50 units to the metre, 150 units are 3 m and 150 again.
    EXPECT_EQ(__trx::game::MetersToUnits(__trx::game::UnitsToMeters(x)), x);
  }
  EXPECT_EQ(__trx::game::MetersToUnits(2.0f), 100.0f);

  test_support::RecordingConsole console;
  BLConsole* previousConsole = BLGetConsole();
  BLSetConsole(&console);
  auto* scene = new EScene();
  // The script functions take no scene argument and find it through this instance, so it must be
  // set before the first of them is called.
  EScene::SetInstance(scene);
  auto add = [&](EActor* actor, const char* name) {
    scene->AddActor(actor, false);
    actor->SetName(name);
    return actor;
  };
  EActor* crate = add(new EGenericObject(ACTOR_OBJECT), "crate");
  add(new EPerson(), "walker");
  auto* trigger = static_cast<ETrigger*>(add(new ETrigger(), "trig"));
  EPolygon square;
  square.AddPoint(0, 0, 0);
  square.AddPoint(100, 0, 0);
  square.AddPoint(100, 100, 0);
  square.AddPoint(0, 100, 0);
  trigger->SetPolygon(square);
  trigger->SetActive(false);
  auto* point = static_cast<EWaitingPoint*>(add(new EWaitingPoint(), "wp"));
  point->SetActive(false);

  EXPECT_EQ(__trx::game::GetActor(crate->GetID()).GetActor(), crate);
  EXPECT_FALSE(__trx::game::GetActor(999999).IsValid());
  EXPECT_EQ(__trx::game::GetActors("CRATE").GetNumActors(), 1);
  // Only the crate and the walker count. The trigger and the waiting point are actors too, but no
  // game objects.
  EXPECT_EQ(__trx::game::GetGameObjects().GetNumObjects(), 2);
  const GameObjectList persons = __trx::game::GetGameObjectsOfType(TYPE_PERSON);
  ASSERT_EQ(persons.GetNumObjects(), 1);
  EXPECT_STREQ(persons.GetObject(0)->GetName(), "walker");
  EXPECT_EQ(__trx::game::GetGameObjectsOfType(TYPE_VEHICLE).GetNumObjects(), 0);

  // Triggers compare with case, waiting points without.
  EXPECT_FALSE(__trx::game::ActivateTrigger("TRIG"));
  EXPECT_FALSE(trigger->IsActive());
  EXPECT_TRUE(__trx::game::ActivateTrigger("trig"));
  EXPECT_TRUE(trigger->IsActive());
  EXPECT_TRUE(__trx::game::DeactivateTrigger("trig"));
  EXPECT_FALSE(trigger->IsActive());
  EXPECT_FALSE(__trx::game::ActivateTrigger(nullptr));
  // The trigger was switched off just above, so this also shows that the position test looks at
  // the polygon and not at the active state.
  EXPECT_TRUE(__trx::game::IsInTrigger("trig", 50, 50, 0));
  EXPECT_FALSE(__trx::game::IsInTrigger("trig", 150, 50, 0));
  EXPECT_FALSE(__trx::game::IsInTrigger("TRIG", 50, 50, 0));
  EXPECT_TRUE(__trx::game::ActivateWaitingPoint("WP"));
  EXPECT_TRUE(point->IsActive());
  // The log carries the spelling of the call, WP, although the actor is named wp.
  EXPECT_EQ(console.Count("WaitingPoint WP activated"), 1);
  EXPECT_TRUE(__trx::game::DeactivateWaitingPoint("wp"));
  EXPECT_FALSE(point->IsActive());
  EXPECT_FALSE(__trx::game::ActivateWaitingPoint("none"));
  // Without a Game the tick is 0, logged.
  EXPECT_EQ(__trx::game::GetTick(), 0);
  EXPECT_EQ(console.Count("Game-Tick: 0"), 1);

  // The instance is cleared before the scene is deleted, so nothing can reach a dead scene through
  // it. The console is restored last, which lets the recorder still take what the destructor logs.
  EScene::SetInstance(nullptr);
  delete scene;
  BLSetConsole(previousConsole);
}

// A clock that stands still, handed to the Game as a plain function pointer. No time passes
// between setting the help time and reading it.
uint32_t FixedMilliseconds() {
  return 1000;
}

TEST(ScriptGame, CreationRefusesPathsOutsideTheDataAndTheChangesReachTheScene) {
  test_support::RecordingConsole console;
  BLConsole* previousConsole = BLGetConsole();
  BLSetConsole(&console);
  auto* scene = new EScene();
  EScene::SetInstance(scene);
  auto* crate = new EGenericObject(ACTOR_OBJECT);
  scene->AddActor(crate, false);
  crate->SetName("crate");
  auto* walker = new EPerson();
  scene->AddActor(walker, false);

  // Paths from script text stay inside the mod and base data.
  const int before = __trx::game::GetGameObjects().GetNumObjects();
  for (const char* path :
       {"../x", "c:/x", "mod:a/../../x", "", static_cast<const char*>(nullptr)}) {
    // A null text cannot be streamed into the trace, so it is named instead.
    SCOPED_TRACE(path != nullptr ? path : "null");
    EXPECT_FALSE(__trx::game::CreateObject(path, "a").IsValid());
    EXPECT_FALSE(__trx::game::CreatePerson(path, "a").IsValid());
    EXPECT_FALSE(__trx::game::CreateVehicle(path, "a").IsValid());
  }
  // A refused creation must not leave a half-made object behind, so the scene's count is compared
  // as well as the returned handles.
  EXPECT_EQ(__trx::game::GetGameObjects().GetNumObjects(), before);
  EXPECT_EQ(__trx::game::GetActors("a").GetNumActors(), 0);

  // The selection, hiding and showing, an unknown command.
  scene->Select(walker);
  EXPECT_EQ(__trx::game::GetSelectedGameObjects().GetNumObjects(),
            static_cast<int>(scene->GetSelection().size()));
  GameObjectList both("crate");
  __trx::game::HideObjects(both);
  EXPECT_TRUE(crate->IsHidden());
  __trx::game::ShowObjects(both);
  EXPECT_FALSE(crate->IsHidden());
  GameObject caller(crate);
  EXPECT_FALSE(__trx::game::ExecuteCommand("NoSuchCommand", &caller, nullptr));
  EXPECT_EQ(console.Count("?Unknown GameObject command 'NoSuchCommand'"), 1);
  EXPECT_FALSE(__trx::game::ExecuteCommand("NoSuchCommand", nullptr, nullptr));

  // The time of day, the game speed, the message group, the lens.
  __trx::game::SetTime(17, 45, 30);
  __trx::game::SetTimeSpeed(4);
  int hour = 0, minute = 0, second = 0;
  __trx::game::GetTime(hour, minute, second);
  EXPECT_EQ(std::vector<int>({hour, minute, second}), std::vector<int>({17, 45, 30}));
  EXPECT_EQ(__trx::game::GetTimeSpeed(), 4);
  __trx::game::SetGameSpeed(2.0f);
  EXPECT_EQ(__trx::game::GetGameSpeed(), 2.0f);
  // The game speed is kept in a variable outside the scene and would carry over into later tests,
  // so it is set back by hand.
  tx_gamespeed.SetFloat(1.0f);
  __trx::game::SetDefaultMessageGroup("Radio");
  EXPECT_EQ(scene->GetDefaultMessageGroup(), BLString("Radio"));
  __trx::game::ActivateSceneLens(true);
  EXPECT_TRUE(scene->GetLensRequest());

  // Without a Game the controller's switches and the help text do nothing.
  __trx::game::ShowHelpText("x", 3.0f);
  __trx::game::SetObjectsSelectable(false);
  {
    // The Game lives only in this block. The functions reach it without being given it, and it
    // must be gone again before LoadMap below, which expects an answer without a game.
    Game game;
    game.SetMillisecondClock(&FixedMilliseconds);
    // Without a duration: 5 s and 0.2 s per character of the text (a key
    // without table entry is its own text).
    __trx::game::ShowHelpText("abcdefghijklmnopqrstuvwxy", -1.0f);
    // The text has 25 characters, a to y, so the time is 5 + 25 * 0.2 = 10 seconds.
    EXPECT_EQ(game.GetHelpTime(), 10.0f);
    __trx::game::ShowHelpText("abc", 2.5f);
    EXPECT_EQ(game.GetHelpTime(), 2.5f);
    // DragActive returns a reference, so a running drag can be set up here. Forbidding selection
    // then has to end it as well as block new ones.
    game.DragActive() = true;
    __trx::game::SetObjectsSelectable(false);
    EXPECT_FALSE(game.SelectionAllowed());
    EXPECT_FALSE(game.DragActive());
    __trx::game::EnableMultiSelection(false);
    EXPECT_FALSE(game.DragAllowed());
    __trx::game::EnableMultiSelection(true);
    EXPECT_TRUE(game.DragAllowed());
  }

  // Positions and neighbours: an invalid object gives false; a valid one
  // reaches the route finder, whose default answer keeps the point.
  float x = 10, y = 20, z = 0;
  EXPECT_FALSE(__trx::game::FindFreePosition(nullptr, x, y, z, 100.0f));
  EXPECT_TRUE(__trx::game::FindAvailablePosition(&caller, x, y, z, 50.0f));
  EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({10, 20, 0}));
  ActorList near;
  EXPECT_FALSE(__trx::game::GetPotentialCollisions(nullptr, near, 10.0f, ACTOR_PERSON));
  EXPECT_FALSE(__trx::game::IsWater(10, 20, 0));
  EXPECT_FALSE(__trx::game::IsSubmergible(10, 20, 0));
  GameObjectList obstacles;
  EXPECT_FALSE(__trx::game::CollectObstaclesOnTrigger("none", obstacles, 26));
  __trx::game::StopAmbientSound("none");
  __trx::game::ExtinguishAllFires();

  // A map: false without a game or an editor, else the editor's answer.
  EXPECT_FALSE(__trx::game::LoadMap("mod:Maps/a.dat"));
  struct EditorMaps : ScriptEditorMaps {
    bool LoadMap(const char* path) override {
      asked.push_back(path);
      return true;
    }
    std::vector<std::string> asked;
  } editor;
  // The registration keeps a pointer to the local editor, so it must be taken back before the
  // editor goes out of scope.
  ScriptEditorMaps::Set(&editor);
  EXPECT_TRUE(__trx::game::LoadMap("mod:Maps/a.dat"));
  ScriptEditorMaps::Set(nullptr);
  // One entry although LoadMap was called twice: the first call came before the editor was set.
  EXPECT_EQ(editor.asked, std::vector<std::string>{"mod:Maps/a.dat"});
  // Emitter names outside the emitter folder play nothing (no effect made).
  for (const char* name : {"../x", "a/../../x", "c:/x", "/x", "..", ""})
    __trx::game::PlayEmitter(name, 0, 0, 0);
  EXPECT_EQ(ParticleManager::GetInstance()->GetEffectCount(), 0);
  __trx::game::PlayEmitter("smoke", 1, 2, 3);
  EXPECT_EQ(ParticleManager::GetInstance()->GetEffectCount(), 1);
  ParticleManager::DestroyInstance();
  Actor text(crate);
  // The text contains a format directive. Used as a format string it would ask for an argument
  // that nobody passed, so it has to be printed as plain data.
  __trx::game::PrintObjectText(text, "100%s");

  // Removal deselects and deletes.
  GameObject gone(walker);
  // The walker is still selected from above. After this call the raw pointer is dead and must not
  // be used; the scene is asked instead.
  __trx::game::RemoveGameObject(&gone);
  EXPECT_TRUE(scene->GetSelection().empty());
  EXPECT_EQ(__trx::game::GetGameObjectsOfType(TYPE_PERSON).GetNumObjects(), 0);
  __trx::game::RemoveGameObject(nullptr);

  EScene::SetInstance(nullptr);
  delete scene;
  BLSetConsole(previousConsole);
}

}  // namespace
