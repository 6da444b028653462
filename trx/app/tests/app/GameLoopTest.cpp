// The main loop over the recording services: what runs before the first
// frame, the steps of a frame, the build stamp, the frame cap's clock and
// sleeps, and the game-loop hook with its switch and its re-entrancy guard.
#include "AppFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

// Drives the loop through BeginRun, RunFrame and Run and compares the calls that the recording
// services noted, mostly as whole lists, so an added, missing or moved step fails. The tests clear
// the list after the start-up to look at the loop alone. The engine application's hook is tested
// by calling OnRunGameLoop directly, because a frame over the recording services does not reach
// it.
TEST_F(AppFixture, BeforeTheFirstFrameTheElevenProfilingElementsAndTheFirstRender) {
  // The id counter belongs to the whole program and not to one application, so the ids 2500 to
  // 2510 can only be expected after a reset made before the first element is registered.
  BLResetProfilingIds();
  Start("-game");
  services.calls.clear();
  app.BeginRun();
  const std::vector<std::string> expected = {"Profile 2500 Overall",
                                             "Profile 2501 Baselib",
                                             "Profile 2502 Engine",
                                             "Profile 2503 GFX update",
                                             "Profile 2504 GUI",
                                             "Profile 2505 Scene handling",
                                             "Profile 2506 Script handling",
                                             "Profile 2507 Editor",
                                             "Profile 2508 Game",
                                             "Profile 2509 Wait",
                                             "Profile 2510 Texture cache updating",
                                             "SetTextureLODBias",
                                             "ActivateSceneCamera",
                                             "ApplyGammaRamp",
                                             "RenderScene",
                                             "SetApplication"};
  EXPECT_EQ(services.calls, expected);
  // The ids follow the order of registration: "Scene handling" is the sixth element and so gets
  // 2500 + 5.
  EXPECT_EQ(app.GetSceneProfilingId(), 2505);
  EXPECT_EQ(app.GetScriptProfilingId(), 2506);
  EXPECT_EQ(app.GetEditorProfilingId(), 2507);
  EXPECT_EQ(app.GetGameProfilingId(), 2508);
  // The counter is the program's: the next element gets the next id.
  EXPECT_EQ(BLNextProfilingId(), 2511);
}

TEST_F(AppFixture, AFrameRunsItsStepsInOrder) {
  Start("-game");
  app.BeginRun();
  services.calls.clear();
  ASSERT_TRUE(app.RunFrame());
  const std::vector<std::string> expected = {
      "BLUpdate",    "UpdateWorld",        "RenderShadowMap",      "TestLightVisibility",
      "RenderWorld", "CaptureLens",        "DebugDrawRouteFinder", "PostProcessFrame",
      "Draw2D",      "DrawToolkitDesktop", "UpdateScreen"};
  // The build stamp, the debug list and the frame cap are off by the fixture's defaults, so none
  // of their calls may appear here.
  EXPECT_EQ(services.calls, expected);
}

TEST_F(AppFixture, TheEndOfTheProgramEndsTheLoopBeforeTheFrameIsDrawn) {
  Start("-game");
  services.framesLeft = 2;
  services.calls.clear();
  app.Run();
  // With two frames left the update runs three times: the first two are each followed by a drawn
  // frame, and the third reports the end, so nothing is drawn after it.
  EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "BLUpdate"), 3);
  EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "UpdateScreen"), 2);
  EXPECT_EQ(services.calls.back(), "BLUpdate");
}

TEST_F(AppFixture, BuildStampIsDrawnTwiceAsAShadowedTextWhenSwitchedOn) {
  Start("-safe");
  app.BeginRun();
  services.calls.clear();
  app.RunFrame();
  // The fixture has the stamp switched off, so this first frame proves that the switch is what
  // brings the two calls in the second one.
  EXPECT_TRUE(services.CallsStartingWith("Stamp").empty());
  tx_showbuildnr.SetBool(true);
  services.calls.clear();
  app.RunFrame();
  const auto stamps = services.CallsStartingWith("Stamp");
  ASSERT_EQ(stamps.size(), 2u);
  // The compile date and time of the program ("Dec 16 2026 05:16:32").
  const std::string text = "built [A-Z][a-z][a-z] [ 0-9][0-9] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}";
  // r_yres is 600 in safe mode.
  EXPECT_THAT(stamps[0], testing::MatchesRegex("Stamp 5.0 582.0 -232000 FF000000 " + text));
  // The white text comes second, over the black one: 2 to the right (5 to 7), 2 higher (582 to
  // 580) and one step further in depth (-232000 to -232001). Its height is 20 less than the 600 of
  // r_yres, that of the shadow 18 less.
  EXPECT_THAT(stamps[1], testing::MatchesRegex("Stamp 7.0 580.0 -232001 FFFFFFFF " + text));
  // Between the world step and the render.
  const auto world = std::find(services.calls.begin(), services.calls.end(), "UpdateWorld");
  const auto stamp = std::find(services.calls.begin(), services.calls.end(), stamps[0]);
  const auto render = std::find(services.calls.begin(), services.calls.end(), "RenderWorld");
  // A call that was not found would stand at the end of the list, so a missing render would pass
  // the second comparison; the step list of the frame test covers its presence.
  EXPECT_LT(world, stamp);
  EXPECT_LT(stamp, render);
}

TEST_F(AppFixture, DebugSwitchListsTheSelectedObjectsActions) {
  Start("-game");
  s_debug.SetBool(true);
  services.calls.clear();
  app.RunFrame();
  EXPECT_EQ(services.CallsStartingWith("DrawDebugActions").size(), 1u);
}

TEST_F(AppFixture, TheFrameCapUsesTheServicesClockAndSleep) {
  Start("-game");
  app.BeginRun();  // the frame starts at 0
  tx_forcefps.SetInt(500);
  services.calls.clear();
  app.RunFrame();
  const auto sleeps = services.CallsStartingWith("Sleep");
  ASSERT_FALSE(sleeps.empty());
  // At 500 frames a second a frame lasts 2 ms, which is under the last 10 ms in which the cap only
  // yields, so no "Sleep 1" may occur.
  for (const std::string& s : sleeps) EXPECT_EQ(s, "Sleep 0");
  // The frame began at 0, so the clock's reading is also the length of the frame, at least 1 / 500
  // = 0.002 seconds.
  EXPECT_GE(services.now, 0.002);
}

TEST_F(AppFixture, HookRunsTheEditorGameScriptsAndSceneInOrder) {
  Start("-editor");
  services.gameExists = true;  // both, to see the order
  services.calls.clear();
  app.GetEngineApp()->OnRunGameLoop();
  const std::vector<std::string> expected = {"EditorFrame", "GameTick", "UpdateScriptCallbacks",
                                             "UpdateScene"};
  EXPECT_EQ(services.calls, expected);
}

TEST_F(AppFixture, HookWithoutEditorOrGameRunsTheScriptsAndTheScene) {
  Start("-editor");
  // The editor start-up sets this flag, so it has to be cleared after Start and not before.
  services.editorRunning = false;
  services.calls.clear();
  app.GetEngineApp()->OnRunGameLoop();
  const std::vector<std::string> expected = {"UpdateScriptCallbacks", "UpdateScene"};
  EXPECT_EQ(services.calls, expected);
}

TEST_F(AppFixture, GameloopOffStillRendersButRunsNoHookWork) {
  Start("-game");
  app.BeginRun();
  gameloop.SetBool(false);
  services.calls.clear();
  app.RunFrame();
  // The frame above does not call the hook here, so it is called by hand to show that the switch
  // stops its work too.
  app.GetEngineApp()->OnRunGameLoop();
  EXPECT_EQ(services.CallsStartingWith("RenderWorld").size(), 1u);
  EXPECT_EQ(services.CallsStartingWith("UpdateScreen").size(), 1u);
  for (const char* work : {"EditorFrame", "GameTick", "UpdateScriptCallbacks", "UpdateScene"}) {
    EXPECT_TRUE(services.CallsStartingWith(work).empty()) << work;
  }
}

TEST_F(AppFixture, ANestedHookReturnsAfterTheBaseStep) {
  Start("-game");
  int nested = 0;
  // The tick calls the hook again from inside itself. Without the guard this would recurse without
  // end.
  services.onGameTick = [&] {
    ++nested;
    app.GetEngineApp()->OnRunGameLoop();
  };
  services.calls.clear();
  app.GetEngineApp()->OnRunGameLoop();
  // One tick means that the inner call came back without ticking; the list below shows that it ran
  // no scripts and no scene update either.
  EXPECT_EQ(nested, 1);
  const std::vector<std::string> expected = {"GameTick", "UpdateScriptCallbacks", "UpdateScene"};
  EXPECT_EQ(services.calls, expected);
  // The guard is cleared: the next frame's hook runs its work again.
  services.onGameTick = nullptr;
  services.calls.clear();
  app.GetEngineApp()->OnRunGameLoop();
  EXPECT_EQ(services.calls, expected);
}

}  // namespace
