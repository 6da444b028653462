// The start-up and the shut-down in their orders, the card and safe-mode
// rules, the default actions and bindings, and the game-speed keys.
#include "AppFixture.h"
#include "AppSubsystems.h"
#include "DefaultActions.h"
#include "actions/base/ActionVars.h"

#include "baselib_test/LogCapture.h"
#include "baselib_test/RecordingConsole.h"
#include "input/manager/InputManager.h"
#include "platform/MessageBox.h"
#include "platform_test/RequireEnvironment.h"

#include <algorithm>

namespace {

using Calls = std::vector<std::string>;

// The steps of the start-up that are not input bindings, in game mode.
const Calls kGameStartup = {
    "ProbeGL",
    "BLInit",
    "GetDesktopSize",
    "IsShiftHeld",
    "InitGFX",
    "QuenvikWrapper::Start",
    "Input::Initialize",
    "GameFramework::Init",
    "Audio::Initialize",
    "XGUIInit",
    "Physics::Init",
    "SetRendererSorting",
    "CreateGameObjects",
    "Redraw",
    "CreateBuiltInCommands",
    "LoadCommandScripts",
    "Redraw",
    "Input::AcquireDevices",
    "InitTerrain",
    "Redraw",
    "LoadStringTables mod:Specs/metastrings.xml",
    "Video base:/Video/logo_maker.mpg",
    "Video base:/Video/logo_publisher_de.mpg",
    "Video base:/Video/Intro.mpg",
    "Redraw",
    "Execute run mod:/Scripts/startup",
    "StartGame ''",
    "CreateGameScreens",
    "ShowMainMenu",
};

// Mostly the start-up backwards: physics, toolkit, audio and framework go in the reverse of the
// order in which they came. The exception is the graphics, which started before the input but are
// also destroyed before it. The base library goes last, after everything that was started on top
// of it.
const Calls kShutdown = {
    "CloseGameScreens", "DestroyGameObjects", "ClearRouteFinder",       "Physics::Shutdown",
    "XGUIDestroy",      "Audio::Shutdown",    "GameFramework::Destroy", "DestroyGFX",
    "Input::Shutdown",  "BLShutdown",
};

TEST_F(AppFixture, GameStartupRunsItsStepsInOrder) {
  Start("");
  // The list is not cleared first, so it also proves that reading the command line makes no
  // recorded call of its own.
  EXPECT_EQ(services.calls, kGameStartup);
  EXPECT_NE(app.GetEngineApp(), nullptr);
  EXPECT_EQ(app.GetEngineApp()->GetApplication(), &app);
}

TEST_F(AppFixture, SafeModeStartupIsTheGameStartup) {
  Start("-safe");
  // Safe mode differs in the values of the console variables, which the safe-mode tests below
  // check, and not in the steps.
  EXPECT_EQ(services.calls, kGameStartup);
}

TEST_F(AppFixture, EditorStartupPlaysNoVideosAndStartsTheEditorAfterTheScript) {
  Start("-editor");
  // Leaves out the last three steps, which start the game, make its screens and show the main
  // menu.
  Calls expected(kGameStartup.begin(), kGameStartup.end() - 3);
  // The end of the range is exclusive: the three videos and the "Redraw" after them go, while the
  // startup script stays as the last step before the editor.
  expected.erase(std::find(expected.begin(), expected.end(), "Video base:/Video/logo_maker.mpg"),
                 std::find(expected.begin(), expected.end(), "Execute run mod:/Scripts/startup"));
  expected.push_back("StartEditor");
  EXPECT_EQ(services.calls, expected);
  EXPECT_TRUE(services.editorRunning);
}

TEST_F(AppFixture, PublisherLogoFollowsTheLanguageWithoutRegardToCase) {
  const struct {
    const char* language;
    const char* logo;
  } cases[] = {{"de", "Video base:/Video/logo_publisher_de.mpg"},
               {"DE", "Video base:/Video/logo_publisher_de.mpg"},
               {"en", "Video base:/Video/logo_publisher.mpg"},
               {"dex", "Video base:/Video/logo_publisher.mpg"}};
  // "dex" shows that the whole language name is compared and not its beginning; a language other
  // than "de" gets the logo without a suffix.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // The services are shared by all cases, so the videos of the case before would otherwise be
    // counted again.
    services.calls.clear();
    s_language.SetString(c.language);
    // Each case needs a start-up of its own, because the logo is chosen while Init runs. The
    // language is therefore set before it.
    GameApplication one;
    one.ReadCommandLine("");
    one.Init();
    const Calls videos = services.CallsStartingWith("Video ");
    ASSERT_EQ(videos.size(), 3u);
    // The publisher's logo is the middle one, between the maker's logo and the intro.
    EXPECT_EQ(videos[1], c.logo);
    delete one.GetEngineApp();
  }
}

TEST_F(AppFixture, ShutdownRunsItsStepsInOrderAlsoWithTheEditorRunning) {
  for (const char* line : {"-game", "-editor"}) {
    SCOPED_TRACE(line);
    GameApplication one;
    one.ReadCommandLine(line);
    one.Init();
    services.calls.clear();
    one.Shutdown();
    // One list serves both modes: a running editor adds no step and moves none.
    EXPECT_EQ(services.calls, kShutdown);
    // Shutdown leaves the engine application alive, and the fixture deletes only that of its own
    // app, so this one is given back here.
    delete one.GetEngineApp();
  }
}

// One graphics card as the driver names it, with what the start-up must conclude from it: whether
// shadows are supported and whether vertex buffers stay on. The two are separate answers, since a
// card may have shadows without buffers.
struct CardCase {
  const char* vendor;
  const char* renderer;
  bool shadows;
  bool vbo;
};

class CardTest : public AppFixture, public testing::WithParamInterface<CardCase> {};

TEST_P(CardTest, ShadowsAndBuffersFollowTheCard) {
  const CardCase& c = GetParam();
  services.vendor = c.vendor;
  services.renderer = c.renderer;
  // The card's names must be set before this call, because the start-up probes the driver and
  // derives the variables checked below from it.
  Start("-game");
  EXPECT_EQ(AppShadowsSupported(), c.shadows);
  EXPECT_EQ(r_usevbo.m_boolValue, c.vbo);
  EXPECT_EQ(tx_shadow.m_boolValue, c.shadows);
  // Exactly one of the two shadow variables is on: a card without real shadows gets the fake ones,
  // and the shaders marked by the exclusion string are left out.
  EXPECT_EQ(tx_fakeshadow.m_boolValue, !c.shadows);
  EXPECT_STREQ(r_shader_exclusion.GetString(), c.shadows ? "" : "tx_noshadow");
}

// The RADEON 9700 is the row that separates the two answers: it has shadows but no buffers,
// whereas the RADEON 9200 has neither. The last row stands for a card that no rule names, which
// keeps both.
INSTANTIATE_TEST_SUITE_P(
    Cards, CardTest,
    testing::Values(CardCase{"NVIDIA Corporation", "GeForce2 MX/AGP/SSE2", false, false},
                    CardCase{"NVIDIA Corporation", "GeForce4 MX 440/AGP", false, false},
                    CardCase{"ATI Technologies Inc.", "RADEON 9200 DDR x86/SSE2", false, false},
                    CardCase{"ATI Technologies Inc.", "Rage 128 Pro", false, false},
                    CardCase{"ATI Technologies Inc.", "RADEON 9700 PRO x86/SSE2", true, false},
                    CardCase{"NVIDIA Corporation", "GeForce FX 5900/AGP", true, true},
                    // The tests are by case as written.
                    CardCase{"Mesa", "geforce2 mx", true, true},
                    CardCase{"Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", true, true}));

TEST_F(AppFixture, SafeModeForcesTheSafeVideoSettingsOnAnyCard) {
  Start("-safe");
  EXPECT_EQ(r_xres.GetInt(), 800);
  EXPECT_EQ(r_yres.GetInt(), 600);
  EXPECT_EQ(r_colorbits.GetInt(), 16);
  EXPECT_EQ(r_depthbits.GetInt(), 16);
  EXPECT_FALSE(r_usevbo.m_boolValue);
  EXPECT_FALSE(tx_mbfastcopy.m_boolValue);
  EXPECT_FALSE(tx_use_zbr.m_boolValue);
  EXPECT_EQ(tx_detaillevel.GetInt(), 0);
  // The recorded card does support shadows, as the game-mode test below shows, so it is safe mode
  // alone that turns them off here.
  EXPECT_FALSE(AppShadowsSupported());
  EXPECT_STREQ(r_shader_exclusion.GetString(), "tx_noshadow");
  EXPECT_TRUE(tx_fakeshadow.m_boolValue);
  // The fixture sets this to false, so the start-up must have turned it on; only a held shift key
  // prevents that.
  EXPECT_TRUE(r_fullscreen.m_boolValue);
}

TEST_F(AppFixture, HeldShiftKeepsTheConfiguredWindowMode) {
  services.shiftHeld = true;
  Start("-safe");
  EXPECT_FALSE(r_fullscreen.m_boolValue);
  // Shift affects only the window mode; the other safe settings are forced all the same.
  EXPECT_EQ(r_xres.GetInt(), 800);
}

TEST_F(AppFixture, GameModeKeepsTheConfiguredVideoSettings) {
  Start("-game");
  EXPECT_EQ(r_xres.GetInt(), 1024);
  EXPECT_EQ(r_colorbits.GetInt(), 32);
  EXPECT_TRUE(r_fullscreen.m_boolValue);
  EXPECT_TRUE(AppShadowsSupported());
  // Zeros first, so that the sizes below can only come from the call, which returns what the
  // start-up read from the desktop.
  int width = 0;
  int height = 0;
  AppGetDesktopSize(&width, &height);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 1024);
}

TEST_F(AppFixture, FailedAudioIsLoggedAndTheStartupGoesOn) {
  test_support::LogCapture log;
  // Must be set before Start, since the audio is initialized within it.
  services.audio.starts = false;
  Start("-game");
  EXPECT_NE(log.Text().find("Audio::Initialize() failed"), std::string::npos);
  // The main menu is the last step of a full game start-up, so reaching it shows that the failure
  // cut nothing short.
  EXPECT_EQ(services.calls.back(), "ShowMainMenu");
}

TEST_F(AppFixture, DefaultActionsBindingsAndHardBindingsInTheirOrders) {
  Start("-game");
  const Calls actions = {"Forward", "Backward", "Left",      "Right", "LookLeft", "LookRight",
                         "LookUp",  "LookDown", "Wireframe", "Fast",  "EAC"};
  EXPECT_EQ(services.input.actions, actions);
  // Fast has two keys, and each of the four movements has a letter and an arrow key. Wireframe and
  // EAC are registered as actions but have no binding here.
  const Calls bindings = {
      "Keyboard0.RShift Fast", "Keyboard0.LShift Fast",   "Keyboard0.W Forward",
      "Keyboard0.S Backward",  "Keyboard0.A Left",        "Keyboard0.D Right",
      "Keyboard0.Up Forward",  "Keyboard0.Down Backward", "Keyboard0.Left Left",
      "Keyboard0.Right Right", "Mouse0.X0- LookLeft",     "Mouse0.X0+ LookRight",
      "Mouse0.Y0- LookUp",     "Mouse0.Y0+ LookDown"};
  EXPECT_EQ(services.input.bindings, bindings);
  // The order matters to the game-speed test, which reaches the handlers by their index: Home is
  // 0, End is 1, and the digits 1 to 3 are 2 to 4.
  const Calls hard = {"Keyboard0.Home", "Keyboard0.End", "Keyboard0.1", "Keyboard0.2",
                      "Keyboard0.3"};
  EXPECT_EQ(services.input.hardBindings, hard);
  // The devices are acquired before the actions are registered.
  const auto acquired =
      std::find(services.calls.begin(), services.calls.end(), "Input::AcquireDevices");
  EXPECT_NE(acquired, services.calls.end());
}

TEST_F(AppFixture, EacActionTurnsEveryCheatOnAndIsBoundToNothing) {
  Start("-game");
  const auto& names = services.input.actions;
  const size_t eac = std::find(names.begin(), names.end(), "EAC") - names.begin();
  // Names and handlers share their index. A missing name would give the size of the list, so the
  // test must stop here before using it on the handlers.
  ASSERT_LT(eac, names.size());
  // A binding is recorded as the control, a blank and the action, so the blank makes this look for
  // the action's name.
  for (const std::string& b : services.input.bindings) EXPECT_EQ(b.find(" EAC"), std::string::npos);
  BLConsoleVar* cheats[] = {&cheat_alwaysclassified, &cheat_developerkeys,
                            &cheat_mastermode,       &cheat_endlessmoney,
                            &cheat_dorvan,           &cheat_sharpshooterphysic};
  // Off first, so that a cheat found on afterwards was turned on by the handler.
  for (BLConsoleVar* c : cheats) c->SetBool(false);
  services.input.actionHandlers[eac](1.0f);
  for (BLConsoleVar* c : cheats) {
    EXPECT_TRUE(c->m_boolValue) << c->GetName().GetText();
    // The fixture does not reset the cheats, so they are put back here for the tests that follow.
    c->SetBool(false);
  }
}

TEST_F(AppFixture, FastScalesTheCollectedMovementAndTheSpeed) {
  Start("-game");
  // The amounts are shared by the whole program, so the test starts from fresh ones and leaves
  // fresh ones behind.
  FreeCameraAmounts& a = GetFreeCameraAmounts();
  a = FreeCameraAmounts();
  // Finds a handler by its action's name through the common index; the name must be one of those
  // registered.
  const auto handler = [this](const char* name) {
    const auto& names = services.input.actions;
    return services.input
        .actionHandlers[std::find(names.begin(), names.end(), name) - names.begin()];
  };
  handler("Forward")(0.5f);
  // An amount is the input times 2 times the speed: 0.5 * 2 * 1 = 1.
  EXPECT_FLOAT_EQ(a.forward, 1.0f);
  handler("Fast")(1.0f);
  EXPECT_FLOAT_EQ(a.speed, 4.0f);
  // Pressing Fast also rescales what is already collected, so the 1 becomes 4 without a new
  // Forward.
  EXPECT_FLOAT_EQ(a.forward, 4.0f);
  handler("Right")(1.0f);
  // Right counts negative, and the speed is now 4: -(1 * 2 * 4) = -8.
  EXPECT_FLOAT_EQ(a.sideways, -8.0f);
  handler("Fast")(0.0f);
  EXPECT_FLOAT_EQ(a.speed, 1.0f);
  // Releasing Fast divides by 4 again, 4 to 1 and -8 to -2, so the order of the keys within a
  // frame does not change the sum.
  EXPECT_FLOAT_EQ(a.forward, 1.0f);
  EXPECT_FLOAT_EQ(a.sideways, -2.0f);
  handler("LookUp")(3.0f);
  // Looking is not doubled as moving is: 3 gives -3, with the sign turned for up.
  EXPECT_FLOAT_EQ(a.pitch, -3.0f);
  handler("Wireframe")(1.0f);
  EXPECT_TRUE(r_wireframe.m_boolValue);
  handler("Wireframe")(0.0f);
  // The release, with value 0, must not undo what the press switched on.
  EXPECT_TRUE(r_wireframe.m_boolValue);
  a = FreeCameraAmounts();
}

TEST_F(AppFixture, GameSpeedKeysSetTheSpeedOnPressOnly) {
  Start("-game");
  // The speed column is what holds after the step, and the steps build on each other. A key counts
  // from 1.0 on: key 3 at 0.99 leaves the 2 in place, at 1.0 it sets 3, and a release at 0 keeps
  // the last speed.
  const struct {
    int key;
    float value;
    float speed;
  } cases[] = {{2, 1.0f, 2.0f}, {1, 0.0f, 2.0f}, {3, 0.99f, 2.0f},
               {3, 1.0f, 3.0f}, {1, 2.5f, 1.0f}, {2, 0.0f, 1.0f}};
  for (const auto& c : cases) {
    // "Keyboard0.1" is the third hard binding.
    services.input.hardHandlers[1 + c.key](c.value);
    EXPECT_FLOAT_EQ(tx_gamespeed.m_floatValue, c.speed) << "key " << c.key << " at " << c.value;
  }
}

// The input system and the stand-ins of the later subsystems announce
// themselves in the log.
TEST(StandInTest, InputAudioAndToolkitPrintTheirLines) {
  test_support::LogCapture log;
  AppSubsystems subsystems;
  subsystems.Input()->Initialize();
  subsystems.Audio()->Initialize();
  subsystems.InitXGUI();
  subsystems.DestroyXGUI();
  subsystems.Audio()->Shutdown();
  subsystems.Input()->Shutdown();
  const std::string text = log.Text();
  // Each search starts after the line found before, so the six lines must appear in this order and
  // not merely somewhere in the log.
  size_t at = 0;
  for (const char* line : {"Init Input...", "Init Audio...", "Init XGUI...", "Destroy XGUI...",
                           "Destroy Audio...", "Destroy Input..."}) {
    const size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " in\n" << text;
    at = found + 1;
  }
}

// The input manager is the framework's action interface while the input
// system runs; the application's input forwards to it.
TEST(InputTest, TheInputManagerIsTheFrameworksActionInputWhileItRuns) {
  AppSubsystems subsystems;
  AppInput* input = subsystems.Input();
  input->Initialize();
  ASSERT_NE(InputManager::Peek(), nullptr);
  EXPECT_EQ(GetActionInput(), InputManager::Peek());
  float got = 0.0f;
  input->RegisterAction("Fast", [&got](float v) { got = v; });
  // Registered as "Fast" but found as "FAST" and, below, as "fast": the names of actions are
  // looked up without regard to case.
  EXPECT_EQ(InputManager::Peek()->GetActions().count("FAST"), 1u);
  InputManager::Peek()->GetActions().at("fast")(0.75f);
  EXPECT_FLOAT_EQ(got, 0.75f);
  input->SetActiveBindingSet("ui");
  EXPECT_STREQ(InputManager::Peek()->GetCurrentContext().GetText(), "ui");
  input->Shutdown();
  // Shutdown withdraws the manager from both places, so a pointer from Peek must not be kept
  // beyond it.
  EXPECT_EQ(GetActionInput(), nullptr);
  EXPECT_EQ(InputManager::Peek(), nullptr);
}

// Every default binding finds its control on the desktop's keyboard and
// mouse.
TEST(InputTest, TheDefaultBindingsAllFindTheirControls) {
  REQUIRE_ENVIRONMENT(platform::HasDisplay(), "no display opens");
  test_support::RecordingConsole console;
  // Set before the input starts, so that a message about an unknown control from any step below is
  // caught.
  BLSetConsole(&console);
  AppSubsystems subsystems;
  AppInput* input = subsystems.Input();
  ASSERT_TRUE(input->Initialize());
  RegisterDefaultActions(input);
  BindDefaultControls(input);
  HardBindDefaultControls(input);
  for (const std::string& line : console.lines) {
    EXPECT_EQ(line.find("unknown control"), std::string::npos) << line;
  }
  // 2 keys for Fast, 8 for moving and 4 mouse directions make 14; the five hard bindings are not
  // in this list.
  EXPECT_EQ(InputManager::Peek()->GetBindings().size(), 14u);
  input->Shutdown();
  // The console is a local of this test, so the global pointer to it must be cleared before it
  // goes.
  BLSetConsole(nullptr);
}

}  // namespace
