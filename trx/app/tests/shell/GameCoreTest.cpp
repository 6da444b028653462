// The game core in the program: every console variable the game core
// registers, once, with its type, default and flags; the switches' change
// handlers; the environment's screen quads behind the status bars; and the
// scene's frame run from the game-loop hook.
#include "AppSubsystems.h"
#include "GameApplication.h"
#include "ShellFixture.h"
#include "Game/mission/EMissionBudget.h"
#include "Game/game/GameVars.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/xml/BLConfigFile.h"
#include "environment/draw/EScreenQuadTable.h"
#include "environment/fire/FireVars.h"
#include "environment/lights/LightVars.h"
#include "environment/sky/SkyVars.h"
#include "gfx/engine/RendererVars.h"
#include "objects/core/EObjectVars.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/EPersonServices.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "platform_test/ScratchDir.h"
#include "baselib_test/ConsoleVarScope.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

namespace shell_test {
namespace {

// The two flag bits a row states; the test masks a variable's flags with kR | kP, so 0 in a row
// means neither bit may be set, and other bits go unchecked.
constexpr int kR = BLConsoleVar::kReadOnly;
constexpr int kP = BLConsoleVar::kPersistent;

// One row of expectations. The type letter picks the field that is compared: text for 's', value
// for the other three, so the unused one is just a filler.
struct VarCase {
  const char* name;
  char type;  // 'f', 'i', 'b' or 's'
  // A double carries the float, int and bool defaults alike; the test casts it to the variable's
  // own type, and for a bool anything but 0 means true.
  double value;
  const char* text;  // the default of a string variable
  int flags;
};

// The rows state the values the variables have when the test runs, not only at program start. The
// registry is shared by the whole process, so a test that changes a listed variable has to put its
// default back.
const VarCase kGameCoreVars[] = {
    {"tx_tickspersecond", 'i', 20, nullptr, kR | kP},
    {"tx_gamespeed", 'f', 1, nullptr, 0},
    {"tx_firesteps", 'i', 5, nullptr, kP},
    {"tx_difficulty", 'i', 1, nullptr, kP},
    {"tx_autosave", 'b', 0, nullptr, 0},
    {"tx_autosave_time", 'f', 60, nullptr, 0},
    {"tx_autoplaygame", 'b', 0, nullptr, 0},
    {"tx_autoplaygame_time", 'f', 120, nullptr, 0},
    {"tx_blkey", 'b', 1, nullptr, 0},
    {"tx_showactions", 'b', 0, nullptr, 0},
    {"tx_showmousepos", 'b', 0, nullptr, 0},
    {"tx_updobj", 'b', 1, nullptr, 0},
    {"cheat_developerkeys", 'b', 0, nullptr, 0},
    {"cheat_mastermode", 'b', 0, nullptr, 0},
    {"cheat_endlessmoney", 'b', 0, nullptr, 0},
    {"cheat_alwaysclassified", 'b', 0, nullptr, 0},
    {"tx_maxvideotextures", 'i', 4, nullptr, kR | kP},
    {"tx_blackbar_height", 'f', 128, nullptr, kP},
    {"tx_blackbar_fadetime", 'f', 3, nullptr, kP},
    {"tx_musiclevel", 'f', 0, nullptr, 0},
    {"tx_mincamz", 'f', 2000, nullptr, kP},
    {"tx_maxcamz", 'f', 4000, nullptr, kP},
    {"tx_mincampitch", 'f', 40, nullptr, kP},
    {"tx_maxcampitch", 'f', 70, nullptr, kP},
    {"tx_scrollspeed", 'i', 1, nullptr, kP},
    {"tx_smooth_Camfloor_dist", 'f', 1000, nullptr, 0},
    {"tx_detaillevel", 'i', 2, nullptr, kP},
    {"tx_mbfastcopy", 'b', 0, nullptr, kP},
    {"tx_animspeed", 'f', 1, nullptr, 0},
    {"tx_fakeshadow", 'b', 0, nullptr, kP},
    {"tx_animtranstime", 'f', 0.25, nullptr, kP},
    {"tx_fastchildupdate", 'b', 0, nullptr, 0},
    {"tx_rf_useforcivil", 'b', 0, nullptr, 0},
    {"tx_rf_use", 'b', 0, nullptr, kP},
    {"tx_updactions", 'b', 1, nullptr, 0},
    {"tx_showfiredata", 'b', 0, nullptr, 0},
    {"tx_minfiretemp", 'f', -30000, nullptr, kP},
    {"tx_sun", 'b', 1, nullptr, kP},
    {"tx_shadow", 'b', 1, nullptr, kP},
    {"tx_shadowupdate", 'b', 1, nullptr, kP},
    {"r_ds_near", 'f', 10000, nullptr, kP},
    {"r_ds_far", 'f', 14000, nullptr, kP},
    {"r_ds_zscale", 'f', 2, nullptr, kP},
    {"r_ds_zoffs", 'f', 4, nullptr, kP},
    {"r_ds_size", 'i', 512, nullptr, kR | kP},
    {"tx_shadowdist", 'i', 8000, nullptr, kP},
    {"tx_shadowheight", 'i', 10000, nullptr, kP},
    {"tx_shadow_fading", 'b', 1, nullptr, kP},
    {"tx_shadow_object", 's', 0.0, "64", kP},
    {"tx_shadow_terrain", 's', 0.0, "128", kP},
    {"r_ds_debug", 'b', 0, nullptr, kP},
    {"r_ds_centerx", 'f', 0.5, nullptr, kP},
    {"r_ds_centery", 'f', 0.5, nullptr, kP},
    {"r_ds_fovscale", 'f', 1.3, nullptr, kP},
    {"r_ds_nearoffset", 'f', 0, nullptr, kP},
    {"tx_sunheight", 'i', 32000, nullptr, kP},
    {"tx_sunx", 'f', 32000, nullptr, kP},
    {"tx_suny", 'f', 16000, nullptr, kP},
    {"tx_sunz", 'f', 4000, nullptr, kP},
    {"tx_sunrise", 'f', 5, nullptr, kP},
    {"tx_sunset", 'f', 21, nullptr, kP},
    {"tx_sunrise_duration", 'f', 3, nullptr, kP},
    {"tx_sunset_duration", 'f', 2, nullptr, kP},
    {"tx_use_zbr", 'b', 0, nullptr, kP},
    {"tx_dbgpbuffer", 'i', 0, nullptr, kP},
    {"tx_depthfill", 'b', 1, nullptr, kP},
    {"ds_shiftx", 'f', 0.4995, nullptr, 0},
    {"ds_shifty", 'f', 0.4995, nullptr, 0},
    {"tx_atishadowscale", 'f', 0.4, nullptr, kP},
    {"tx_lightsenabled", 'b', 1, nullptr, 0},
    {"tx_texcompr", 'b', 1, nullptr, kP},
    {"snowoffs", 'f', 400, nullptr, 0},
    {"snowzoffs", 'f', 100, nullptr, 0},
    {"tx_ineditor", 'b', 0, nullptr, kR},
    {"tx_devmode", 'b', 0, nullptr, kR},
    {"tx_cross_fix", 'b', 0, nullptr, 0},
    {"tx_showobjnames", 'b', 0, nullptr, kP},
    {"tx_autosave_filepath", 's', 0.0, "mod:/Maps/autosave.txm", kP},
    {"tx_ambientsound", 'b', 1, nullptr, kP},
    {"tx_showcampos", 'b', 0, nullptr, kP},
    {"tx_showpathes", 'b', 0, nullptr, 0},
    {"tx_defaultbasepos_x", 'f', 219, nullptr, kP},
    {"tx_defaultbasepos_y", 'f', 70, nullptr, kP},
    {"tx_showoccluder", 'b', 0, nullptr, 0},
    {"tx_doocclusion", 'b', 1, nullptr, kP},
    {"tx_lens_scale", 'f', 0.5, nullptr, 0},
    {"tx_lens_inner", 'f', 0.52, nullptr, 0},
    {"tx_lens_outer", 'f', 0.7, nullptr, 0},
    {"tx_loadbinary", 'i', 0, nullptr, 0},
    {"tx_gamma", 'f', 1, nullptr, kP},
    {"tx_showbuildnr", 'b', 0, nullptr, 0},
    {"tx_forcefps", 'i', 0, nullptr, kP},
    {"gameloop", 'b', 1, nullptr, 0},
    {"tx_xmlcheckpassed", 'b', 0, nullptr, 0},
    {"fs_modpath", 's', 0.0, "mods/", kR | kP},
    {"tx_mod", 's', 0.0, "", kR},
    {"tx_tagmarker", 's', 0.0, "Objects/Misc/3dcursor.txp", kP},
    {"tx_undomemory", 'i', 32768, nullptr, kP},
};

// Looks each row up by name and compares type, flags and the value field of that type. A wrong
// value lets the loop go on to the next row, while a missing variable ends the test.
TEST(GameCoreVars, EachIsRegisteredOnceWithItsTypeDefaultAndFlags) {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::GetInstance();
  for (const VarCase& c : kGameCoreVars) {
    // Every row fails on the same source lines, so the trace adds the variable's name to the
    // message.
    SCOPED_TRACE(c.name);
    BLConsoleVar* var = registry->Find(c.name);
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->GetFlags() & (kR | kP), c.flags);
    switch (c.type) {
      case 'f':
        EXPECT_EQ(var->GetType(), BLString("f"));
        // The row's double is narrowed first: 0.4995, for one, has no exact float, and the
        // comparison must be between two floats.
        EXPECT_FLOAT_EQ(var->m_floatValue, static_cast<float>(c.value));
        break;
      case 'i':
        EXPECT_EQ(var->GetType(), BLString("i"));
        EXPECT_EQ(var->m_intValue, static_cast<int>(c.value));
        break;
      case 'b':
        EXPECT_EQ(var->GetType(), BLString("b"));
        EXPECT_EQ(var->m_boolValue, c.value != 0.0);
        break;
      // Takes 's' and any letter not handled above, so a mistyped letter shows up as a failed type
      // check.
      default:
        EXPECT_EQ(var->GetType(), BLString("s"));
        EXPECT_STREQ(var->GetString(), c.text);
        break;
    }
  }
  // The registered variable is the one the readers use: a copy left behind
  // by a move would have been refused under the same name.
  for (BLConsoleVar* var : {&tx_gamespeed, &cheat_endlessmoney, &tx_firesteps, &tx_use_zbr,
                            &tx_shadow_object, &tx_defaultbasepos_x, &tx_tickspersecond}) {
    // Compares addresses, not values: two variables with equal defaults would otherwise pass for
    // each other.
    EXPECT_EQ(registry->Find(var->GetName().GetText()), var) << var->GetName().GetText();
  }
}

// Tries the same change by two routes: as a console line, which must leave 20, and from a
// configuration file, which must set 30. It relies on the defaults 20 and 5 being in place at the
// start.
TEST(GameCoreVars, TheConsoleCannotSetTheStepRateButTheConfigurationCan) {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::GetInstance();
  registry->Set("tx_tickspersecond 30");
  EXPECT_EQ(tx_tickspersecond.GetInt(), 20);

  test_support::ScratchDir dir;
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the load below reads it.
  std::ofstream(dir.Host("game.cfg")) << "<?xml version=\"1.0\"?>\n<config>\n"
                                         "  <var name=\"tx_tickspersecond\" value=\"30\"/>\n"
                                         "  <var name=\"tx_firesteps\" value=\"0\"/>\n"
                                         "</config>\n";
  // Both settings are shared by the process, so they are kept here and put back right after the
  // load.
  const BLString execDir = fs_execdir.GetString();
  const BLString moduleName = s_modulename.GetString();
  // The folder, with its closing slash, and the module name "game" lead the load to the game.cfg
  // written above.
  fs_execdir.SetString((dir.Host() + "/").c_str());
  s_modulename.SetString("game");
  BLConsoleConfigVariables variables(*registry);
  BLConfigFile::Load(variables);
  fs_execdir.SetString(execDir.GetText());
  s_modulename.SetString(moduleName.GetText());
  EXPECT_EQ(tx_tickspersecond.GetInt(), 30);
  // The fire step count refuses 0 from the file too.
  EXPECT_EQ(tx_firesteps.GetInt(), 5);
  // Back to the default that the table and the first check of this test expect, so that repeated
  // or reordered runs still pass.
  tx_tickspersecond.SetInt(20);
}

// Covers both ways in, the console line and SetInt, and expects a refused value to leave the old
// count of 5 standing.
TEST(GameCoreVars, AFireStepCountBelowOneIsRefused) {
  test_support::RecordingConsole console;
  // The console is a local object, so it has to be detached again before the test returns.
  BLSetConsole(&console);
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::GetInstance();
  // Zero, a negative number and a text that is no number.
  for (const char* line : {"tx_firesteps 0", "tx_firesteps -3", "tx_firesteps x"}) {
    registry->Set(line);
    EXPECT_EQ(tx_firesteps.GetInt(), 5) << line;
  }
  EXPECT_FALSE(tx_firesteps.SetInt(0));
  // A search backwards from position 0 can match only there, so this asks whether the last console
  // line begins with "?".
  EXPECT_EQ(console.lines.back().rfind("?", 0), 0u);
  // A valid count still gets through, which shows that the refusals above are not Set failing on
  // every line.
  registry->Set("tx_firesteps 2");
  EXPECT_EQ(tx_firesteps.GetInt(), 2);
  tx_firesteps.SetInt(5);
  BLSetConsole(nullptr);
}

// Stands in for a mission's budget and keeps the amount in a public field, so the test can set and
// read it without going through the interface.
class FakeBudget final : public EMissionBudget {
 public:
  int GetMoneyLeft() const override { return money; }
  void SetMoney(int value) override { money = value; }
  int money = 1200;
};

// The switch acts from its change handler, within SetBool itself: turning it on writes 999999 into
// the current budget, and turning it off writes nothing.
TEST(GameCoreVars, EndlessMoneyFillsTheBudgetWhenSwitchedOnOnly) {
  FakeBudget budget;
  // The budget lives on this test's stack, so the pointer must be cleared before the test ends.
  EMissionBudget::SetCurrent(&budget);
  cheat_endlessmoney.SetBool(true);
  EXPECT_EQ(budget.money, 999999);
  // An amount other than 999999, so that a refill on switching off would show.
  budget.money = 500;
  cheat_endlessmoney.SetBool(false);
  EXPECT_EQ(budget.money, 500);
  // From here the handler finds no current budget; the 500 checked at the end shows that the
  // former one is no longer written to.
  EMissionBudget::SetCurrent(nullptr);
  cheat_endlessmoney.SetBool(true);  // no mission: nothing to fill
  cheat_endlessmoney.SetBool(false);
  EXPECT_EQ(budget.money, 500);
}

// Puts the program's own scene in place of the shell fixture's fake. The fake is removed before
// the game objects are made, and the scene is fetched after that.
class GameCoreScene : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    RemoveFake<GameScene>();
    CreateGameObjects();
    scene = EScene::GetInstance();
  }
  // Borrowed from EScene, not owned; each test checks it for null before use.
  EScene* scene = nullptr;
};

TEST_F(GameCoreScene, APersonsStatusBarIsAnEnvironmentScreenQuad) {
  ASSERT_NE(scene, nullptr);
  baselib_test::ConsoleVarScope width(r_xres, 800.0f);
  baselib_test::ConsoleVarScope height(r_yres, 600.0f);
  // The cast gives null both for a failed creation and for an actor of another class, so one check
  // covers the two.
  auto* person = dynamic_cast<EPerson*>(scene->CreateActor(ACTOR_PERSON, -1));
  ASSERT_NE(person, nullptr);
  const int handle = person->GetStatusQuad(EPerson::kHealthBar);
  ASSERT_NE(handle, -1);
  const EScreenQuad* quad = GameScreenQuads().Find(handle);
  ASSERT_NE(quad, nullptr);
  // The numbers are written out instead of taken from kOrder and kSubOrder, so a change to those
  // constants cannot slip through unnoticed.
  EXPECT_EQ(quad->GetMeshObject()->GetOrder(), 2097152);
  EXPECT_EQ(quad->GetMeshObject()->GetSubOrder(), -1);

  EPersonServices* services = EPersonServices::Get();
  // The colour is packed as alpha, red, green, blue: 0xFF204060 is the 0x20, 0x40, 0x60 and 0xFF
  // handed one by one to the reference quad below.
  services->SetScreenQuadGeometry(handle, 100.0f, 50.0f, 300.0f, 150.0f, 0xFF204060u);
  services->ShowScreenQuad(handle);
  EXPECT_TRUE(services->IsScreenQuadVisible(handle));
  EScreenQuad direct;
  // The reference quad takes over the framed flag of the person's quad, since the loop below uses
  // its vertex count to index the vertices of both.
  direct.Init(quad->IsFramed(), EScreenQuad::kOrder, EScreenQuad::kSubOrder);
  direct.SetGeometry(100.0f, 50.0f, 300.0f, 150.0f, 0x20, 0x40, 0x60, 0xFF);
  for (int i = 0; i < direct.GetVertexCount(); ++i) {
    EXPECT_FLOAT_EQ(quad->GetVertices()[i].x, direct.GetVertices()[i].x);
    EXPECT_FLOAT_EQ(quad->GetVertices()[i].y, direct.GetVertices()[i].y);
    EXPECT_EQ(quad->GetVertices()[i].green, direct.GetVertices()[i].green);
  }
  const int before = GameScreenQuads().GetCount();
  // Deleting the person gives back its screen quads, so quad and handle must not be used after
  // this. The check asks for a smaller count, not for an exact number.
  delete person;
  EXPECT_LT(GameScreenQuads().GetCount(), before);
}

// Follows a deferred delete through one frame: the actor waits in the scene's queue until the hook
// runs, and afterwards both the queue and the actor must be gone.
TEST_F(GameCoreScene, TheGameLoopHookRunsTheScenesFrame) {
  ASSERT_NE(scene, nullptr);
  EActor* actor = scene->CreateActor(ACTOR_OBJECT, -1);
  ASSERT_NE(actor, nullptr);
  scene->AddActor(actor, false);
  // Read now because the frame deletes the actor; the last check can then look it up without
  // touching the old pointer.
  const int id = actor->GetID();
  scene->DeferDelete(actor);
  // Exactly one entry before the frame, or the empty queue afterwards would prove nothing.
  ASSERT_EQ(scene->GetDeferredDeletes().size(), 1u);

  AppSubsystems services;
  AppServices* previous = GetAppServices();
  // The hook runs with these local services installed; the previous ones go back before the local
  // object is destroyed.
  SetAppServices(&services);
  GameEngineApp hook(nullptr);
  hook.OnRunGameLoop();
  SetAppServices(previous);
  EXPECT_TRUE(scene->GetDeferredDeletes().empty());
  // An empty queue alone could mean the entry was merely dropped, so the scene is also asked for
  // the id.
  EXPECT_EQ(scene->GetActor(id), nullptr);
}

}  // namespace
}  // namespace shell_test
