// The scripts' Mission, Camera, Weather, ScriptInterface and Audio functions
// and GameDialog through probe scripts: a mission script made current in a
// Game whose frames the test runs (a 50 ms clock step, one game step each),
// with a physics step counter, a scene camera, and recording fakes of the
// interface's screens and dialogs; the samples on the audio library's
// loopback device, the video textures without videos, and the full-screen
// video on the headless engine with the built clip.
#include "../host/HostFixture.h"
#include "Game/game/Game.h"
#include "Game/game/GameServices.h"
#include "Game/game/GameVars.h"
#include "Game/mission/ECutScene.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EMissionServices.h"
#include "Game/video/FullscreenVideo.h"
#include "Scripting/mission/ScriptMissionHost.h"
#include "audio/helper/Audio.h"
#include "audio/mixer/AMixer.h"
#include "audio_test/AudioFixtures.h"
#include "Scripting/services/GameDialog.h"
#include "Scripting/services/ScriptInterface.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib/text/BLWString.h"
#include "baselib/xml/XmlFileAccess.h"
#include "baselib_test/FakeClock.h"
#include "gfx/engine/RendererVars.h"
#include "gfx/engine/VVFileManager.h"
#include "gfx/video/VVideoPlayer.h"
#include "ostbase71/streams/IVFileStream.h"
#include "ostra71/game/Ostra.h"
#include "platform/Sound.h"
#include "world/mapactors/EPath.h"
#include "world/scene/EScene.h"
#include "world/view/ECamera.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace services_test {

using host_test::CountNotes;
using host_test::HostTest;

// A physics step counter the test sets (50 ms steps) and the frame limit
// the game gave it (-1: restored).
class StepPhysics : public GamePhysicsServices {
 public:
  // The count moves only when a test writes steps; Frames leaves it alone. Physics time therefore
  // stands still while the game's clocks run on.
  uint32_t GetStepCounter() const override { return steps; }
  double GetStepSizeSec() const override { return 0.05; }
  void SetMaxStepsPerFrame(int value) override { maxSteps = value; }
  void RestoreMaxStepsPerFrame() override { maxSteps = -1; }
  uint32_t steps = 0;
  // -1 is also the value at rest, so a test that wants to see the limit restored must first see
  // another value here.
  int maxSteps = -1;
};

// The screens the interface functions ask for: which exist, which were
// opened, the mouse and the screen.
class FakeInterface : public ScriptInterfaceServices {
 public:
  // Every screen exists here, so a test that finds no wakes or opens knows that a missing screen
  // is not the cause.
  bool HasScreen(Screen screen) const override {
    (void)screen;
    return true;
  }
  // The index operator creates a missing entry at 0 before it is counted, so an empty map means
  // that no call came at all.
  void WakeUp(Screen screen) override { ++wakes[screen]; }
  void Sleep(Screen screen) override { ++sleeps[screen]; }
  void Open(Screen screen) override { ++opens[screen]; }
  void FadeOutVehicleBrowser(const char* browser) override { fadedBrowsers.push_back(browser); }
  void OpenTutorialMessage(const BLWString&, float, const char* voice) override {
    // A null voice is recorded as a word of its own, so a message without a voice can be told from
    // a message that was not shown.
    voices.push_back(voice != nullptr ? voice : "(none)");
  }
  void GetMousePixels(float& x, float& y) const override {
    // Both values are half of the screen size below. A script that asks in 1024 by 768 must
    // therefore get 512 and 384, whatever the real pixels are.
    x = 400.0f;
    y = 300.0f;
  }
  void GetScreenPixels(float& width, float& height) const override {
    width = 800.0f;
    height = 600.0f;
  }
  std::map<Screen, int> wakes;
  std::map<Screen, int> sleeps;
  std::map<Screen, int> opens;
  std::vector<std::string> fadedBrowsers;
  std::vector<std::string> voices;
};

// A dialog element that only remembers what it was told. Its kind is nothing but the class name
// text it was made with, so one class stands in for static texts, text edits and toggle buttons,
// and each of them has both a text and a down state.
class FakeElement : public ScriptDialogElement {
 public:
  // Only the pointer is kept, so the text must outlive the element; FakeDialog passes string
  // literals.
  explicit FakeElement(const char* kind) : className(kind) {}
  const char* GetClassName() const override { return className; }
  bool IsUIElement() const override { return true; }
  void Sleep() override { awake = false; }
  void WakeUp() override { awake = true; }
  BLWString GetText() const override { return text; }
  void SetText(const BLWString& value) override { text = value; }
  bool IsDown() const override { return down; }
  void SetDown(bool value) override { down = value; }
  const char* className;
  bool awake = true;
  BLWString text;
  bool down = false;
};

// Dialogs with a static text "s", a text edit "e" and a toggle button "t";
// the count of dialogs alive.
class FakeDialog : public ScriptDialogWindow {
 public:
  FakeDialog() {
    ++alive;
    elements.emplace("s", std::make_unique<FakeElement>("UIStaticText"));
    elements.emplace("e", std::make_unique<FakeElement>("UITextEdit"));
    elements.emplace("t", std::make_unique<FakeElement>("UIToggleButton"));
    // The static text gets its content here, past the script functions, so the probe can read a
    // text that no script has set.
    elements["s"]->text = BLWString(u"shown");
  }
  ~FakeDialog() override { --alive; }
  void Open() override { open = true; }
  void Close() override { open = false; }
  void Sleep() override { awake = false; }
  void WakeUp() override { awake = true; }
  // The element stays owned by the dialog and the pointer is good only while the dialog lives. An
  // unknown id gives null; find is used because the index operator would add an empty entry for
  // it.
  ScriptDialogElement* FindById(const char* id) override {
    auto found = elements.find(id);
    return found != elements.end() ? found->second.get() : nullptr;
  }
  // Shared by all dialogs and not reset by SetUp, so a test that expects an exact count relies on
  // earlier dialogs having been destroyed.
  static int alive;
  bool open = false;
  bool awake = true;
  std::map<std::string, std::unique_ptr<FakeElement>> elements;
};
int FakeDialog::alive = 0;

// Makes the same FakeDialog for whatever file is named and hands it over to the caller. It does
// not open the file and does not return null, so a Load that answers 0 in the tests does not get
// its failure from here.
class FakeDialogs : public ScriptDialogServices {
 public:
  std::unique_ptr<ScriptDialogWindow> CreateDialog(const char* file) override {
    lastFile = file;
    return std::make_unique<FakeDialog>();
  }
  std::string lastFile;
};

// Yes and No are plain functions because they are registered as the script callbacks' activity
// queries, Yes as the first and No as the second.
bool Yes() {
  return true;
}
bool No() {
  return false;
}

// The Game's millisecond clock. It is returned by reference so that Frames can move it on, and it
// is not set back between tests: time only grows within one run of the binary.
uint32_t& NowMs() {
  static uint32_t ms = 100000;
  return ms;
}
uint32_t ReadNowMs() {
  return NowMs();
}

// The common stage of all tests below. SetUp puts the fakes in the global service slots and builds
// a Game on the test's clocks, StartProbe loads a script and makes its mission current, Call runs
// one of the script's functions, Frames lets time pass, and Noted counts what the script reported
// through HostNote. The slots hold addresses of this fixture's members, so TearDown has to empty
// them before the fixture goes.
class ServicesTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    EMissionScriptHost::Set(&m_host);
    EScriptCallbackRegistry::SetActivityQueries(&Yes, &No);
    GamePhysicsServices::Set(&m_physics);
    ScriptInterfaceServices::Set(&m_interface);
    ScriptDialogServices::Set(&m_dialogs);
    // An instance left from earlier would run on another clock, so it is removed before one is
    // made on m_clock.
    BLTimerManager::DestroyInstance();
    BLTimerManager::CreateInstance(&m_clock);
    // The frame counts in the tests assume speed 1, where a frame of 50 ms is also 50 ms of game
    // time. This and the resolution below are set anew for each test and not put back in TearDown.
    tx_gamespeed.SetFloat(1.0f);
    r_xres = 1024;
    r_yres = 768;
    // These limits differ from the cutscene's own, which lets a test see that a cutscene has
    // changed them.
    m_camera.SetHeightLimits(500.0f, 6000.0f);
    m_camera.SetPositionDirect(2000.0f, 0.0f, 1000.0f);
    m_camera.SetOrientation(0.0f, 45.0f, 0.0f);
    EScene::GetInstance()->SetSceneCamera(&m_camera);
    // The Game is built only after the services, the timer manager and the camera are in place,
    // and it goes first in TearDown.
    m_game = std::make_unique<Game>();
    m_game->SetMillisecondClock(&ReadNowMs);
  }
  void TearDown() override {
    // The mission belongs to the script's side and not to the Game, so it is detached before the
    // Game is destroyed.
    m_game->SetMission(nullptr);
    m_game.reset();
    EScene::GetInstance()->SetSceneCamera(nullptr);
    // The timer manager was given the address of m_clock, a member of this fixture, so it must not
    // outlive the test.
    BLTimerManager::DestroyInstance();
    ScriptDialogServices::Set(nullptr);
    ScriptInterfaceServices::Set(nullptr);
    GamePhysicsServices::Set(nullptr);
    EScriptCallbackRegistry::SetActivityQueries(nullptr, nullptr);
    HostTest::TearDown();
    // The mission host is cleared after the base class has finished, unlike the other services, so
    // it is still installed for whatever HostTest does with the scripts while it takes them down.
    EMissionScriptHost::Set(nullptr);
  }

  // Starts the probe (its mission object "Probe") and makes its mission
  // current, after one warm-up frame (so every later step has its length).
  void StartProbe(const std::string& text) {
    m_id = Start("services", text);
    // A script that did not start has id 0, and the console lines then show why. A failed ASSERT
    // leaves this helper only, not the test that called it.
    ASSERT_NE(m_id, 0) << testing::PrintToString(m_console.lines);
    m_mission = m_host.FindMission(m_id);
    ASSERT_NE(m_mission, nullptr);
    m_game->SetMission(m_mission);
    Frames(2);
  }
  // The call is given as script text, such as "StartT()", and its int result comes back. The
  // probe's process must still be loaded, because the script is looked up by id on each call.
  int Call(const char* call) { return Manager().FindScript(m_id)->CallMethod(call); }
  int Noted(int what) const { return CountNotes(m_id, what); }

  // Frames of 50 ms: the clocks move, the Game runs its step (the mission's
  // timers) and the cutscene controller its frame.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // Two clocks move by the same 50 ms: m_clock feeds the timer manager and NowMs feeds the
      // Game. Moving only one would let them drift apart. Both are moved before the manager's
      // update and the Game's tick, so that these see the new time.
      m_clock.AdvanceSeconds(0.05);
      NowMs() += 50;
      BLTimerManager::GetInstance()->Update();
      m_game->Tick();
      if (m_mission != nullptr) m_mission->GetCutScene().Update();
    }
  }

  ScriptMissionHost m_host;
  StepPhysics m_physics;
  FakeInterface m_interface;
  FakeDialogs m_dialogs;
  ::FakeClock m_clock;
  ECamera m_camera{"ServicesCamera"};
  std::unique_ptr<Game> m_game;
  // Not owned. It is valid while the probe's process is loaded, and a test that unloads the
  // process must set it to null.
  EMission* m_mission = nullptr;
  int m_id = 0;
};

// --- Mission ---

constexpr const char* kTimerProbe =
    "int restarts = 0;\n"
    "object Probe : MissionScript {\n"
    "  void OnTimer(const char* name, float timeOut) {\n"
    "    if (StrCompare(name, \"t\") == 0) HostNote(PROCESS_ID, timeOut == 2.5f ? 1 : 90);\n"
    "    if (StrCompare(name, \"z\") == 0) HostNote(PROCESS_ID, 2);\n"
    "    if (StrCompare(name, \"p\") == 0) HostNote(PROCESS_ID, 3);\n"
    "    if (StrCompare(name, \"m\") == 0) HostNote(PROCESS_ID, 5);\n"
    "    if (StrCompare(name, \"r\") == 0) {\n"
    "      HostNote(PROCESS_ID, 4);\n"
    "      if (restarts++ == 0) Mission::StartSingleTimer(\"r\", 5.0f);\n"
    "    }\n"
    "  }\n"
    "};\n"
    "int StartT() { return Mission::StartSingleTimer(\"t\", 2.5f) ? 1 : 0; }\n"
    "int TStarted() { return Mission::TimerIsStarted(\"t\") ? 1 : 0; }\n"
    "int StartZ() { return Mission::StartIntervalTimer(\"z\", 0.0f); }\n"
    "int StopZ() { return Mission::StopTimer(\"z\"); }\n"
    "int StartP() { return Mission::StartSingleTimer(\"p\", 2.5f, true); }\n"
    "int StartR() { return Mission::StartIntervalTimer(\"r\", 1.0f); }\n"
    "int Modify() {\n"
    "  Mission::StartSingleTimer(\"m\", 10.0f);\n"
    "  return Mission::ModifyTimeOut(\"m\", -100.0f) == 0.0f &&\n"
    "         Mission::ModifyTimeOut(\"missing\", 1.0f) == -1.0f;\n"
    "}\n";

TEST_F(ServicesTest, GameTimersFireAfterTheirStepsAndPhysicsTimersOnWholeSeconds) {
  StartProbe(kTimerProbe);
  ASSERT_EQ(Call("StartT()"), 1);
  EXPECT_EQ(Call("TStarted()"), 1);
  // The time-out of 2.5 s is 50 frames of 0.05 s: after 49 frames, or 2.45 s, nothing may have
  // fired, and the next frame brings the callback.
  Frames(49);
  EXPECT_EQ(Noted(1), 0);
  Frames(1);
  EXPECT_EQ(Noted(1), 1);
  // The probe notes 90 instead of 1 when the callback receives another time-out than the 2.5 it
  // was started with.
  EXPECT_EQ(Noted(90), 0);
  // A single timer is gone once it has fired, so its name no longer counts as started.
  EXPECT_EQ(Call("TStarted()"), 0);

  // A 0-s interval: once per update.
  ASSERT_EQ(Call("StartZ()"), 1);
  Frames(3);
  EXPECT_EQ(Noted(2), 3);
  EXPECT_EQ(Call("StopZ()"), 1);
  Frames(1);
  EXPECT_EQ(Noted(2), 3);

  // Physics time: whole seconds of the step counter (50 ms steps).
  m_physics.steps = 0;
  // One frame with the counter at 0 lets the game take up that physics time before the timer
  // starts.
  Frames(1);
  ASSERT_EQ(Call("StartP()"), 1);
  m_physics.steps = 59;  // 2.95 s: 2 whole seconds
  Frames(1);
  // 2 whole seconds are less than the time-out of 2.5 s, although 2.95 s have really passed.
  EXPECT_EQ(Noted(3), 0);
  // 60 steps of 0.05 s make 3 whole seconds, the first whole number past 2.5, so the timer fires
  // here and not at 2.5 s.
  m_physics.steps = 60;
  Frames(1);
  EXPECT_EQ(Noted(3), 1);
}

TEST_F(ServicesTest, ATimerRestartedInsideItsCallbackReplacesTheOldOneAfterThePass) {
  StartProbe(kTimerProbe);
  ASSERT_EQ(Call("StartR()"), 1);
  // 20 frames are the interval of 1 s. The callback notes 4 and, on this first run only, starts a
  // single timer of 5 s under the same name.
  Frames(20);
  EXPECT_EQ(Noted(4), 1);
  // The interval timer of 1 s is gone: the 5-s single one only.
  Frames(60);
  // 60 frames are 3 s, in which a surviving 1-s interval would have added three notes.
  EXPECT_EQ(Noted(4), 1);
  // With the 60 frames before, these make 100 frames or 5 s, the new timer's time-out.
  Frames(40);
  EXPECT_EQ(Noted(4), 2);
  // 6 s more, longer than the time-out: the second callback finds restarts above 0 and starts
  // nothing, and the single timer does not repeat.
  Frames(120);
  EXPECT_EQ(Noted(4), 2);

  // A time-out lowered below 0 is 0 and fires at the next update.
  EXPECT_EQ(Call("Modify()"), 1);
  // Modify lowered a time-out of 10 s by 100 s and got 0 back, so one frame is enough. For a name
  // without a timer it got -1.
  Frames(1);
  EXPECT_EQ(Noted(5), 1);
}

// Each int function checks several answers inside the script and returns 1 only if all hold, so a
// 0 in the test means that one of the joined conditions failed. OnTimer notes 6 for whatever timer
// fires.
constexpr const char* kStateProbe =
    "object Probe : MissionScript {\n"
    "  void OnTimer(const char* name, float timeOut) { HostNote(PROCESS_ID, 6); }\n"
    "  void OnClickedElement(const char* dialog, const char* element) {\n"
    "    if (StrCompare(dialog, \"d\") == 0 && StrCompare(element, \"a\\\"); b(); (\\\"\") == 0)\n"
    "      HostNote(PROCESS_ID, 7);\n"
    "  }\n"
    "};\n"
    "int Counters() {\n"
    "  return Mission::IncCounter(\"c\") == 1 && Mission::DecCounter(\"c\", 3) == -2 &&\n"
    "         Mission::GetCounter(\"missing\") == 0;\n"
    "}\n"
    "int Objectives() {\n"
    "  if (!Mission::AllObjectivesAccomplished()) return 0;\n"
    "  Mission::AddObjective(\"o\");\n"
    "  if (Mission::AllObjectivesAccomplished() || !Mission::HasObjective(\"o\")) return 0;\n"
    "  Mission::SetObjectiveAccomplished(\"o\", true);\n"
    "  return Mission::AllObjectivesAccomplished() && Mission::IsObjectiveAccomplished(\"x\");\n"
    "}\n"
    "int CountDown() { Mission::StartCountDown(3600); return Mission::GetCountDownSeconds(); }\n"
    "int StartQ() { return Mission::StartSingleTimer(\"q\", 1.0f); }\n"
    "int CutStart() { Mission::StartCutScene(); return Mission::IsCutSceneRunning(); }\n"
    "int CutStartFree() { Mission::StartCutScene(false); return Mission::IsCutSceneRunning(); }\n"
    "int Close() { Mission::CloseBlackBars(0.5f, 1.0f); Mission::EndCutScene(true, true); return "
    "Mission::IsCutSceneRunning(); }\n"
    "int End() { Mission::EndCutScene(); return Mission::IsCutSceneRunning(); }\n"
    "int Running() { return Mission::IsCutSceneRunning(); }\n";

TEST_F(ServicesTest, CountersObjectivesAndTheCountDown) {
  StartProbe(kStateProbe);
  EXPECT_EQ(Call("Counters()"), 1);
  // The script has asked for this counter and got 0; asking must not create it.
  EXPECT_EQ(m_mission->GetCounters().count(BLString("missing")), 0u);
  // From nothing, one up gives 1 and three down give -2: counters may go below 0.
  EXPECT_EQ(m_mission->GetCounter("c"), -2);
  // With no objectives at all the mission counts as accomplished, an open one changes that, and an
  // unknown name such as "x" is answered as accomplished.
  EXPECT_EQ(Call("Objectives()"), 1);
  EXPECT_EQ(Call("CountDown()"), 3600);
  EXPECT_EQ(EMission::FormatCountDown(m_mission->GetCountDownTicks()), BLWString(u"01:00:00"));
}

TEST_F(ServicesTest, ACutSceneTakesTheStepsAndTheTimersUntilItsEnd) {
  StartProbe(kStateProbe);
  // A timer of 1 s, or 20 frames. No frame runs before the cutscene starts, so its whole time is
  // still left when the scene ends.
  ASSERT_EQ(Call("StartQ()"), 1);
  ASSERT_EQ(Call("CutStart()"), 1);
  EXPECT_EQ(m_physics.maxSteps, ECutScene::kCutSceneMaxSteps);
  EXPECT_EQ(m_camera.GetMinHeight(), ECutScene::kLimitedMinHeight);
  // A second start changes nothing.
  ASSERT_EQ(Call("CutStartFree()"), 1);
  // CutStartFree passes false, yet the limits of the first start stay, because a scene is already
  // running.
  EXPECT_EQ(m_camera.GetMinHeight(), ECutScene::kLimitedMinHeight);
  EXPECT_EQ(m_camera.GetMaxHeight(), ECutScene::kLimitedMaxHeight);
  // The started timer stands still.
  Frames(40);
  // 40 frames are 2 s, twice the timer's time-out.
  EXPECT_EQ(Noted(6), 0);
  EXPECT_EQ(Call("End()"), 0);
  EXPECT_EQ(m_physics.maxSteps, -1);
  // The full second runs only now, which shows that the time spent in the cutscene was not
  // counted.
  Frames(20);
  EXPECT_EQ(Noted(6), 1);
}

TEST_F(ServicesTest, AnEndDuringTheClosingBarsWaitsForTheBlackPhase) {
  StartProbe(kStateProbe);
  ASSERT_EQ(Call("CutStart()"), 1);
  // The script closes the bars and ends the scene in the same call, and the scene still reports
  // that it is running.
  EXPECT_EQ(Call("Close()"), 1);
  // 10 frames are 0.5 s, the first value given to CloseBlackBars. The 60 frames after them bring
  // the total to 3.5 s, past both values together, and by then the end has taken effect.
  Frames(10);
  EXPECT_EQ(Call("Running()"), 1);
  Frames(60);
  EXPECT_EQ(Call("Running()"), 0);
}

// --- Camera ---

constexpr const char* kCameraProbe =
    "object Probe : MissionScript {\n"
    "};\n"
    "int MoveP() { Camera::Move(\"campath\", 10); return Camera::IsMoving(); }\n"
    "int Cut() { Mission::StartCutScene(false); return Mission::IsCutSceneRunning(); }\n"
    "int Turn() { Camera::Rotate(90, 0, 0, 45); return Camera::IsRotating(); }\n"
    "int NoTurn() { Camera::Rotate(0, 0, 0, 0); return Camera::IsRotating(); }\n"
    "int Turning() { return Camera::IsRotating(); }\n"
    "int Yaw() { float y, p, r; Camera::GetRotation(y, p, r); return (int)(y + 0.5f); }\n"
    "int X() { float x, y, z; Camera::Get(x, y, z); return (int)x; }\n"
    "int Centre() { Camera::Set(1000, 1000, 3000); return 1; }\n"
    "int Restrict() { Camera::Restrict(500); return 1; }\n"
    "int Missing() { Camera::StartTransition(\"missing\", 2); return "
    "Camera::IsCameraTransitioning(); "
    "}\n";

// The path stays in the binary's scene.
TEST_F(ServicesTest, APathMoveOutsideACutScenePlacesTheCameraOnly) {
  auto* path = new EPath();
  // Switched off before the points are added, so that adding them records no undo steps.
  path->GetPolygon().SetRecordUndo(false);
  path->GetPolygon().AddPoint(100, 200, 0);
  path->GetPolygon().AddPoint(1100, 200, 0);
  EScene::GetInstance()->AddActor(path, false);
  // The script finds the path by this name, so it has to be set before MoveP is called.
  path->SetName("campath");
  StartProbe(kCameraProbe);
  EXPECT_EQ(Call("MoveP()"), 1);
  // The camera has gone from x = 2000 to the path's first point. It stays there in the frames that
  // follow, although the script is told that it is moving.
  EXPECT_EQ(Call("X()"), 100);
  Frames(10);
  EXPECT_EQ(Call("X()"), 100);
  // The cutscene's start clears it.
  EXPECT_EQ(Call("Cut()"), 1);
  Frames(10);
  EXPECT_EQ(Call("X()"), 100);
}

TEST_F(ServicesTest, ARotationInACutSceneTakesItsGameTime) {
  StartProbe(kCameraProbe);
  // A turn with all values 0 does not count as rotating, either outside a cutscene or within one.
  EXPECT_EQ(Call("NoTurn()"), 0);
  ASSERT_EQ(Call("Cut()"), 1);
  EXPECT_EQ(Call("NoTurn()"), 0);
  EXPECT_EQ(Call("Turn()"), 1);
  // A yaw of 90 degrees at 45 degrees a second takes 2 s, or 40 frames. After 30 frames the camera
  // is still turning, and after 41 it has arrived.
  Frames(30);
  EXPECT_EQ(Call("Turning()"), 1);
  Frames(11);
  EXPECT_EQ(Call("Turning()"), 0);
  // Yaw adds a half before it cuts to an int, so a small rounding error below 90 still reads as
  // 90.
  EXPECT_EQ(Call("Yaw()"), 90);
}

TEST_F(ServicesTest, RestrictClampsAroundTheSetCentreAndAMissingLocationIsLogged) {
  StartProbe(kCameraProbe);
  ASSERT_EQ(Call("Centre()"), 1);
  // This moves the camera 1000 units away from the centre that the script has set, without going
  // through the script's own function.
  m_camera.SetPositionDirect(2000.0f, 1000.0f, 3000.0f);
  ASSERT_EQ(Call("Restrict()"), 1);
  // The centre's x of 1000 plus the radius of 500. Clamping around the camera's own place would
  // have left it at 2000.
  EXPECT_EQ(Call("X()"), 1500);
  EXPECT_EQ(Call("Missing()"), 0);
  EXPECT_TRUE(Printed("missing not found!")) << testing::PrintToString(m_console.lines);
}

// --- Weather and the interface ---

constexpr const char* kInterfaceProbe =
    "object Probe : MissionScript {\n"
    "  void OnClickedElement(const char* dialog, const char* element) {\n"
    "    if (StrCompare(dialog, \"d\") == 0 && StrCompare(element, \"a\\\"); b(); (\\\"\") == 0)\n"
    "      HostNote(PROCESS_ID, 7);\n"
    "  }\n"
    "};\n"
    "int Fog() {\n"
    "  unsigned char before = Weather::GetFogColor(0);\n"
    "  Weather::SetFogColor(3, 255);\n"
    "  return Weather::GetFogColor(5) == 0 && Weather::GetFogColor(0) == before;\n"
    "}\n"
    "int Mouse() {\n"
    "  float x = 0, y = 0;\n"
    "  ScriptInterface::GetMousePos(x, y);\n"
    "  return x == 512.0f && y == 384.0f;\n"
    "}\n"
    "int Browser() { ScriptInterface::DisableVehicleBrowser(false); return 1; }\n"
    "int Voices() {\n"
    "  ScriptInterface::ShowTutorialMessage(\"m\", \"base:/voice.wav\");\n"
    "  ScriptInterface::ShowTutorialMessage(\"m\", \"http://example.org/voice.wav\");\n"
    "  ScriptInterface::ShowTutorialMessage(\"m\", \"/etc/passwd\");\n"
    "  ScriptInterface::ShowTutorialMessage(\"m\", \"base:/../voice.wav\");\n"
    "  return 1;\n"
    "}\n"
    "int Blink() { ScriptInterface::BlinkPopupMenuCommand(\"NoSuchCommand\", true); return 1; }\n"
    "GameDialog dialog;\n"
    "int Load() { return dialog.Load(\"base:/ui/probe.xml\"); }\n"
    "int LoadMissing() { return dialog.Load(\"base:/ui/missing.xml\"); }\n"
    "int LoadOutside() { return dialog.Load(\"../x.xml\"); }\n"
    "int Texts() {\n"
    "  return StrCompare(dialog.TextEdit_GetText(\"none\"), \"\") == 0 &&\n"
    "         StrCompare(dialog.StaticText_GetText(\"s\"), \"shown\") == 0 &&\n"
    "         StrCompare(dialog.StaticText_GetText(\"e\"), \"\") == 0 &&\n"
    "         dialog.TextEdit_SetText(\"e\", \"typed\") &&\n"
    "         StrCompare(dialog.TextEdit_GetText(\"e\"), \"typed\") == 0 &&\n"
    "         !dialog.Togglebutton_SetValue(\"s\", true) &&\n"
    "         dialog.Togglebutton_SetValue(\"t\", true) && dialog.Togglebutton_GetValue(\"t\");\n"
    "}\n";

TEST_F(ServicesTest, TheFogColourHasThreeComponentsAndTheMouseIsIn1024By768) {
  StartProbe(kInterfaceProbe);
  // Fog sets component 3 and reads component 5, both outside the range of 0 to 2: the write must
  // leave component 0 as it was, and the read gives 0.
  EXPECT_EQ(Call("Fog()"), 1);
  EXPECT_EQ(Call("Mouse()"), 1);
  // Called with false, the function leaves the screens alone: nothing is woken, opened or faded
  // out.
  EXPECT_EQ(Call("Browser()"), 1);
  EXPECT_TRUE(m_interface.wakes.empty());
  EXPECT_TRUE(m_interface.opens.empty());
  EXPECT_TRUE(m_interface.fadedBrowsers.empty());
  EXPECT_EQ(Call("Blink()"), 1);
  EXPECT_TRUE(Printed("?BlinkCommand: Command name not found"));
}

TEST_F(ServicesTest, ATutorialVoicePlaysOnlyFromTheGamesData) {
  // The file only has to exist, since the fake interface records the voice's path and plays
  // nothing.
  m_devices.PutBase("voice.wav", "RIFF");
  StartProbe(kInterfaceProbe);
  EXPECT_EQ(Call("Voices()"), 1);
  // Each of the four messages is still shown. A web address, an absolute path and a path with ".."
  // in it cost the message its voice, not its text.
  EXPECT_EQ(m_interface.voices,
            (std::vector<std::string>{"base:/voice.wav", "(none)", "(none)", "(none)"}));
}

TEST_F(ServicesTest, DialogsLoadFromTheGamesDataAndAnswerByElementKind) {
  m_devices.PutBase("ui/probe.xml", "<dialog/>");
  StartProbe(kInterfaceProbe);
  ASSERT_EQ(Call("Load()"), 1);
  EXPECT_EQ(FakeDialog::alive, 1);
  // A wrong kind of element and an unknown id are not errors for the script: a text comes back
  // empty and a setter returns false, and the console gets a line for each of the cases checked
  // below.
  EXPECT_EQ(Call("Texts()"), 1);
  EXPECT_TRUE(Printed("StaticText_GetText: e is not a <statictext>"));
  EXPECT_TRUE(Printed("TextEdit_GetText: did not find element none"));
  EXPECT_TRUE(Printed("Togglebutton_SetValue: s is not a <togglebutton>"));
  // A missing file: the line, and the dialog before is gone.
  EXPECT_EQ(Call("LoadMissing()"), 0);
  EXPECT_TRUE(Printed("Dialog not found: base:/ui/missing.xml"));
  // A failed load also drops the dialog that was there, so the script is not left with the old
  // one.
  EXPECT_EQ(FakeDialog::alive, 0);
  EXPECT_EQ(Call("LoadOutside()"), 0);
  EXPECT_TRUE(Printed("Dialog not found: ../x.xml"));
  // A click's ids reach the script as they are.
  m_mission->OnClickedElement("d", "a\"); b(); (\"");
  // The probe notes 7 only if the whole id arrives, quotes and brackets included. An id pasted
  // unescaped into the text of a script call would have broken that call.
  EXPECT_EQ(Noted(7), 1);
}

// --- Audio ---

// Video textures the mission makes without a video.
class TextureServices : public EMissionServices {
 public:
  // It succeeds for every name, so the limit of four in the test below comes from the mission and
  // not from this service.
  bool InitVideoTexture(VVideoTexture&, const char*, const char*, bool) override { return true; }
};

// The audio library on the loopback device, a tenth of a second's tone in
// the base data.
class AudioServicesTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    EMissionServices::Set(&m_textures);
    // The call returns the access that was set before, which TearDown puts back.
    m_previousAccess = XmlSetFileAccess(&XmlFileSystemAccess());
    platform::SoundOutput output;
    output.loopback = true;
    // The output has to be chosen before Audio::Initialize, so that the library starts on the
    // loopback device.
    AMixer::SetOutput(output);
    audio_test::WavSpec tone;
    tone.data = audio_test::SinePcm16(1, 22050, 2205, 1000.0);
    m_devices.PutBase("tone.wav", audio_test::MakeWav(tone));
    ASSERT_TRUE(Audio::Initialize());
  }
  void TearDown() override {
    // The library is shut down first, while the loopback output and the file access it was started
    // with are still set.
    Audio::Destroy();
    AMixer::SetOutput(platform::SoundOutput());
    XmlSetFileAccess(m_previousAccess);
    EMissionServices::Set(nullptr);
    ServicesTest::TearDown();
  }

  TextureServices m_textures;
  XmlFileAccess* m_previousAccess = nullptr;
};

// Samples wants references that are above 0 and rise with each call, so 0 can stand for failure.
// After 64 samples both the plain and the 3D call must give 0, as they share the limit. Textures
// is refused a null name, fills the four places with t0 to t3, is refused t4, and may still give
// t2 another video.
constexpr const char* kAudioProbe =
    "object Probe : MissionScript {};\n"
    "int Samples() {\n"
    "  int last = 0;\n"
    "  for (int i = 0; i < 64; ++i) {\n"
    "    int ref = Audio::PlaySample(\"base:/tone.wav\");\n"
    "    if (ref <= last) return 0;\n"
    "    last = ref;\n"
    "  }\n"
    "  return Audio::IsPlaying(last) && Audio::PlaySample(\"base:/tone.wav\") == 0 &&\n"
    "         Audio::PlaySample3D(\"base:/tone.wav\", 0, 0, 0) == 0 && !Audio::IsPlaying(0);\n"
    "}\n"
    "int Textures() {\n"
    "  if (Audio::PlayTextureVideo(0, \"v\")) return 0;\n"
    "  for (int i = 0; i < 4; ++i) {\n"
    "    char name[8] = {'t', (char)('0' + i), 0};\n"
    "    if (!Audio::PlayTextureVideo(name, \"base:/v.mpg\")) return 0;\n"
    "  }\n"
    "  return !Audio::PlayTextureVideo(\"t4\", \"base:/v.mpg\") &&\n"
    "         Audio::PlayTextureVideo(\"t2\", \"base:/w.mpg\", false);\n"
    "}\n";

TEST_F(AudioServicesTest, TheSixtyFifthSampleIsZero) {
  StartProbe(kAudioProbe);
  // All 64 samples are started within one script call, with no game frame between them.
  EXPECT_EQ(Call("Samples()"), 1);
}

TEST_F(AudioServicesTest, AFifthVideoTextureFailsAtTheLimitWhileAReplacementSucceeds) {
  StartProbe(kAudioProbe);
  EXPECT_EQ(Call("Textures()"), 1);
  EXPECT_TRUE(Printed("?EMission: Can't add new VideoTexture. Allowed maximum (4) reached!"))
      << testing::PrintToString(m_console.lines);
  // Still four: the second video for t2 took the place of the first and the refused t4 left
  // nothing behind.
  EXPECT_EQ(m_mission->GetVideoTextureCount(), 4);
}

// --- The full-screen video ---

// The game's stream manager current while the test runs.
class VideoStreams {
 public:
  VideoStreams() : m_manager(new VVFileManager(nullptr)) {
    m_previous = Ostbase_GetFileStreamManager();
    // The installed manager is used without a null check, so one must exist before this object is
    // built. The extra reference keeps it alive while another manager is in its place.
    m_previous->AddRef();
    m_manager->AddRef();
    Ostbase_SetFileStreamManager(m_manager);
  }
  ~VideoStreams() {
    // The old manager is put back before the references are given up, so the global slot does not
    // point to a released object.
    Ostbase_SetFileStreamManager(m_previous);
    m_previous->Release();
    m_manager->Release();
  }
  // A copy would release both managers a second time, so copying is ruled out.
  VideoStreams(const VideoStreams&) = delete;
  VideoStreams& operator=(const VideoStreams&) = delete;

 private:
  VVFileManager* m_manager;
  IVFileStreamManager* m_previous;
};

// The update chain between the video's frames: at pump 2 the console kills
// the script's process and the scheduler ticks; the space bar is down from
// pump 5.
class KillingVideoHost : public FullscreenVideoHost {
 public:
  bool Pump() override {
    // Counting up comes first, so the first call is pump 1 and the kill happens exactly once, in
    // the second.
    if (++pumps == 2) {
      ScriptManager* manager = ScriptManager::Existing();
      manager->KillProcess(process);
      // The scheduler gets a full chance to remove the killed process while that process is still
      // inside PlayVideo. The lookup afterwards records whether it was kept.
      manager->Tick();
      manager->UnloadTerminated();
      presentAfterKill = manager->FindProcess(process) != nullptr;
    }
    return true;
  }
  // Pump returns true each time, so it is this key that brings the video to its end.
  bool IsKeyOrButtonPressed() override { return pumps >= 5; }
  void ResetText() override {}
  void DrawFrame() override { ++frames; }
  // Returning at once keeps the test from spending real time between frames.
  void Wait(int) override {}
  // Set by the test after StartProbe, because the id is not known before.
  int process = 0;
  int pumps = 0;
  int frames = 0;
  bool presentAfterKill = false;
};

// The headless engine with the built clip and the player's buffer texture
// in the base data.
class VideoServicesTest : public ServicesTest {
 protected:
  void SetUp() override {
    // The engine comes first, because VideoStreams replaces a stream manager that must already be
    // there. The clip is copied after the base SetUp, as it goes into the fixture's test devices.
    // TearDown runs the other way round.
    ASSERT_TRUE(Ostra::Init(nullptr));
    m_streams = std::make_unique<VideoStreams>();
    ServicesTest::SetUp();
    CopyBuilt("Textures/Buffer/videoplayer.dds");
    CopyBuilt("Video/Intro.mpg");
    FullscreenVideoHost::Set(&m_videoHost);
  }
  void TearDown() override {
    FullscreenVideoHost::Set(nullptr);
    // The player goes while the engine and the stream manager it works with are still in place.
    VVideoPlayer::DestroyInstance();
    ServicesTest::TearDown();
    m_streams.reset();
    Ostra::DeInit();
  }
  void CopyBuilt(const std::string& relative) {
    // Read in binary mode, since the clip and the texture must arrive byte for byte.
    std::ifstream in(std::string(TARVEX_BASE_DATA_DIR) + "/" + relative, std::ios::binary);
    ASSERT_TRUE(in.good()) << relative << " was not built";
    std::ostringstream bytes;
    bytes << in.rdbuf();
    m_devices.PutBase(relative, bytes.str());
  }

  std::unique_ptr<VideoStreams> m_streams;
  KillingVideoHost m_videoHost;
};

// The note comes after PlayVideo, so it is written only if the script runs on after the video,
// although its process was killed meanwhile.
constexpr const char* kVideoProbe =
    "object Probe : MissionScript {};\n"
    "int Video() {\n"
    "  Audio::PlayVideo(\"base:/Video/Intro.mpg\");\n"
    "  HostNote(PROCESS_ID, 8);\n"
    "  return 1;\n"
    "}\n";

TEST_F(VideoServicesTest, TheSpaceBarEndsTheVideoAndAKillMeanwhileUnloadsAfterTheReturn) {
  StartProbe(kVideoProbe);
  m_videoHost.process = m_id;
  EXPECT_EQ(Call("Video()"), 1);
  // The key counts as pressed from pump 5 on, and the video stops at that very pump.
  EXPECT_EQ(m_videoHost.pumps, 5);
  EXPECT_GT(m_videoHost.frames, 0);
  EXPECT_FALSE(GetVideoPlayer()->IsPlaying());
  // The unload at pump 2 must pass the process over, because its call has not returned yet.
  EXPECT_TRUE(m_videoHost.presentAfterKill);
  EXPECT_EQ(Noted(8), 1);
  // Now the scheduler takes it, with its mission.
  m_game->SetMission(nullptr);
  // The mission goes with its process, so the Game and this pointer let go of it before the
  // unload.
  m_mission = nullptr;
  Manager().UnloadTerminated();
  EXPECT_EQ(Manager().FindProcess(m_id), nullptr);
  EXPECT_EQ(m_host.FindMission(m_id), nullptr);
}

}  // namespace services_test
