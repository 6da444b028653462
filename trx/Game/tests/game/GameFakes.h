// The Game controller's tests: recording fakes of the interfaces it drives
// (one event list for all), a mission whose state the test sets, fire
// actors the scene's factory makes, and a fixture with a scene, an injected
// game timer and millisecond clock, and a Game.
#pragma once

#include "Game/campaign/GameCampaign.h"
#include "Game/control/GameControl.h"
#include "Game/freeplay/GameFreeplay.h"
#include "Game/game/Game.h"
#include "Game/game/GameServices.h"
#include "Game/game/GameVars.h"
#include "Game/mission/EMission.h"
#include "Game/squad/ESquadArrivals.h"
#include "Game/start/GameStart.h"
#include "baselib/console/BLConsole.h"
#include "baselib/system/BLClock.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib_test/RecordingConsole.h"
#include "game/GameFireStep.h"
#include "world/actors/EActor.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneNeighbours.h"
#include "world/scene/ESceneStream.h"
#include "world/scene/ESceneUpdateServices.h"
#include "world/view/ECamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game_test {

using Events = std::vector<std::string>;

// The list is a static inside an inline function, so every file of the test program shares one
// list, made at its first use. It outlives a test, which is why SetUp clears it.
inline Events& EventLog() {
  static Events events;
  return events;
}
// Events land in call order across all fakes, so one list also shows the order between, say, a
// screen call and a mission call.
inline void Note(const std::string& event) {
  EventLog().push_back(event);
}
// Compares whole strings, so "screens Sleep 1" does not count "screens Sleep 10", and an event
// nobody noted counts 0.
inline int Count(const std::string& event) {
  const Events& events = EventLog();
  return static_cast<int>(std::count(events.begin(), events.end(), event));
}

// The fakes' save records: one int, or a failure.
inline bool WriteOneInt(ESerializer& serializer, bool fail, int32_t value) {
  // Fails before any byte is written, so a record cut short here is smaller than a whole one.
  if (fail) return false;
  serializer.WriteInt(value);
  return !serializer.Failed();
}
// On a requested failure the stream does not advance and *value keeps what it held.
inline bool ReadOneInt(ESerializer& serializer, bool fail, int32_t* value) {
  if (fail) return false;
  serializer.ReadInt(value);
  return !serializer.Failed();
}

// A mission whose state, tutorial flag and record the test sets; it counts
// its updates and keeps the counters the Game pushes.
class RecordingMission : public EMission {
 public:
  // Counts constructions, not living missions; SetUp puts it back to 0 for each test.
  RecordingMission() { ++made; }
  ~RecordingMission() override { Note("delete mission"); }
  bool Start() override {
    Note("mission Start");
    return true;
  }
  void CheckTriggers() override { ++triggerChecks; }
  // The first update returns 1, the second 2, and so on.
  int Update() override { return ++updates; }
  // Pushes the test's state into the base class before returning it, so both agree after each
  // query. A change to the field alone reaches the base class only at the next call.
  int GetMissionState() override {
    SetMissionState(state);
    return state;
  }
  bool IsTutorial() override { return tutorial; }
  BLWString GetFailReason() override { return BLWString(u"FAIL_REASON"); }
  void HideBlackBars() override { Note("mission HideBlackBars"); }
  void OnCollision(EActor* first, EActor* second) override {
    // Only the presence of the second actor is noted: null gives "single", anything else "pair".
    Note(std::string("mission OnCollision ") + (second != nullptr ? "pair" : "single"));
    (void)first;
  }
  bool SerializeTo(ESerializer& serializer) override {
    return WriteOneInt(serializer, failRecord, recordValue);
  }
  bool SerializeFrom(ESerializer& serializer) override {
    return ReadOneInt(serializer, failRecord, &recordValue);
  }

  // Static, since a test must count missions it holds no pointer to, such as those FakeStart
  // makes.
  static inline int made = 0;
  int state = kRunning;
  bool tutorial = false;
  bool failRecord = false;
  int32_t recordValue = 0;
  int triggerChecks = 0;
  int updates = 0;
};

// Squad arrivals of a fixed-size record (one int) that record their steps.
class RecordingArrivals : public ESquadArrivals {
 public:
  // Keeps each step's length in order, so a test can check both how many steps came and how long
  // they were.
  void Update(float stepSec) override { steps.push_back(stepSec); }
  bool HasAircraftUnderWay() const override { return aircraft; }
  bool SerializeTo(ESerializer& serializer) override {
    return WriteOneInt(serializer, failRecord, recordValue);
  }
  bool SerializeFrom(ESerializer& serializer) override {
    // Noted before the read, so even a read that fails leaves proof that the stream got this far.
    Note("arrivals SerializeFrom");
    return ReadOneInt(serializer, failRecord, &recordValue);
  }

  // Static, because the creator set in SetUp makes the arrivals and a test cannot reach a new one
  // before it is read. It would carry over into the next test, so SetUp clears it.
  static inline bool failRecord = false;
  std::vector<float> steps;
  bool aircraft = false;
  int32_t recordValue = 0;
};

// Most calls become one event string. State that a record stores or a test compares by pointer or
// id is kept in fields instead, and a test may set those fields directly without leaving an event.
class FakeScreens : public GameInterfaceServices {
 public:
  void CreateIngameInterface() override { Note("screens CreateIngameInterface"); }
  void RebuildInterfaceMarkers() override { Note("screens RebuildInterfaceMarkers"); }
  void HideInterfaceScreens() override { Note("screens HideInterfaceScreens"); }
  void WakeInterfaceScreens() override { Note("screens WakeInterfaceScreens"); }
  void ResetInterfaceScreens() override { Note("screens ResetInterfaceScreens"); }
  void SetVehicleListsHighlightNew(bool on) override {
    Note(std::string("screens HighlightNew ") + (on ? "on" : "off"));
  }
  void ShowCursor() override { Note("screens ShowCursor"); }
  // The cast drops the fraction, so a position of 12.9 and 7.2 is noted as "12 7".
  void SetCursorPosition(float x, float y) override {
    Note("screens Cursor " + std::to_string(static_cast<int>(x)) + " " +
         std::to_string(static_cast<int>(y)));
  }
  void LoadRadarPicture(const char* file) override { Note(std::string("radar ") + file); }
  void AddRadarMarker(EActor* actor) override {
    Note("radar marker " + std::to_string(actor->GetID()));
  }
  // By actor id: the last switch of its radar marker.
  void SetRadarMarkerActive(EActor* actor, bool on) override { markerActive[actor->GetID()] = on; }
  std::map<int, bool> markerActive;
  void ShowGameSpeed() override { Note("screens ShowGameSpeed"); }
  // Kept apart from the notes, which the record tests compare whole.
  void UpdateInfobarSelection(EGenericObject* object) override {
    infobarSelections.push_back(object);
  }
  void OnInterfaceObjectDeleted(EGenericObject* object) override { forgotten.push_back(object); }
  // Both lists hold bare addresses to compare with. Nothing here owns the objects or keeps them
  // alive.
  std::vector<EGenericObject*> infobarSelections;
  std::vector<EGenericObject*> forgotten;
  void SetObjectivesTitle(const char* key) override { Note(std::string("objectives ") + key); }
  void SetTipsText(const char* key) override { Note(std::string("tips ") + key); }
  void ShowAircraftEntry() override { Note("screens ShowAircraftEntry"); }
  void ShowMissionFailed(const char* reason) override {
    Note(std::string("screens MissionFailed ") + reason);
  }
  void ShowMissionSucceeded() override { Note("screens MissionSucceeded"); }
  void SetMessageTickerPaused(bool paused) override {
    Note(std::string("ticker ") + (paused ? "paused" : "running"));
  }
  // Writing leaves no event while reading notes one, so a test can tell whether a read reached the
  // ticker.
  bool SerializeMessageTicker(ESerializer& serializer) override {
    return WriteOneInt(serializer, failTicker, tickerValue);
  }
  bool DeserializeMessageTicker(ESerializer& serializer) override {
    Note("ticker SerializeFrom");
    return ReadOneInt(serializer, failTicker, &tickerValue);
  }
  bool IsVehicleBrowserDisabled() const override { return browserDisabled; }
  void SetVehicleBrowserDisabled(bool disabled) override {
    browserDisabled = disabled;
    Note(std::string("screens BrowserDisabled ") + (disabled ? "1" : "0"));
  }
  // The screen's enum value is the index, so it must lie within the four entries of the array.
  bool IsAsleep(Screen screen) const override { return asleep[screen]; }
  // Setting the array entry directly notes nothing, so a Sleep event proves that this method was
  // called.
  void PutToSleep(Screen screen) override {
    asleep[screen] = true;
    Note("screens Sleep " + std::to_string(static_cast<int>(screen)));
  }

  bool failTicker = false;
  int32_t tickerValue = 0;
  bool browserDisabled = false;
  bool asleep[4] = {};
};

// The step counter is a plain value that a test may set before a save and compare after a load.
// The contact callback is kept so that a test can call it as the physics would.
class FakePhysics : public GamePhysicsServices {
 public:
  void Start() override { Note("physics Start"); }
  uint32_t GetStepCounter() const override { return steps; }
  void SetStepCounter(uint32_t value) override { steps = value; }
  void SetTimeScale(float value) override { scale = value; }
  void SetContactCallback(ContactCallback callback) override { contact = std::move(callback); }

  uint32_t steps = 0;
  float scale = 0.0f;
  ContactCallback contact;
};

class FakeAudio : public GameAudioServices {
 public:
  void PauseAll(bool paused) override {
    Note(std::string("audio PauseAll ") + (paused ? "1" : "0"));
  }
  void PauseSoundtrack() override { Note("audio PauseSoundtrack"); }
  void ResumeSoundtrack() override { Note("audio ResumeSoundtrack"); }
  bool PlaySoundtrack(const char* name, int level) override {
    Note(std::string("audio Play ") + name + " " + std::to_string(level));
    return true;
  }
};

class FakeCamera : public GameCameraControl {
 public:
  void Lock() override { ++locks; }
  // Stops at zero, so a surplus Unlock does not cancel a later Lock: Unlock, Lock leaves 1 and not
  // 0.
  void Unlock() override {
    if (locks > 0) --locks;
  }
  // Index 0 is xy, 1 is z and 2 is rotation, the same order as in SetEnables.
  void GetEnables(bool& xy, bool& z, bool& rotation) const override {
    xy = enables[0], z = enables[1], rotation = enables[2];
  }
  void SetEnables(bool xy, bool z, bool rotation) override {
    enables[0] = xy, enables[1] = z, enables[2] = rotation;
  }
  int locks = 0;
  bool enables[3] = {true, true, true};
};

class FakeInput : public GameInputControl {
 public:
  void RegisterInputActions(Game&) override { Note("input RegisterInputActions"); }
};

class FakeCampaign : public GameCampaignServices {
 public:
  // Only notes the request, as "campaign Start 3 new" for index 3 with the highlight. It leaves
  // currentIndex alone, which changes through its setter or by the test's hand.
  bool StartMissionByIndex(int index, bool highlightNew) override {
    Note("campaign Start " + std::to_string(index) + (highlightNew ? " new" : ""));
    return true;
  }
  int GetNextMissionIndex() const override { return nextIndex; }
  int GetCurrentMissionIndex() const override { return currentIndex; }
  void SetCurrentMissionIndex(int index) override { currentIndex = index; }
  // Compares the text exactly, letter case included. The name must not be null, since a
  // std::string is compared with it.
  bool IsMissionScript(const char* name) const override { return campaignScript == name; }

  int nextIndex = -1;
  int currentIndex = 0;
  std::string campaignScript = "mod:/campaign/final.script";
};

// Starts every script with a recording mission (a plain one when asked).
class FakeStart : public GameStartServices {
 public:
  // Returns a mission from the heap and keeps no pointer to it, so deleting it is up to the
  // receiver. A plain mission notes nothing and ignores failRecords.
  EMission* StartMissionScript(Game&, const char* scriptName) override {
    Note(std::string("start script ") + scriptName);
    if (plain) return new EMission();
    auto* mission = new RecordingMission();
    // Copied at creation because reading a Game's record starts the mission and reads the
    // mission's own record within one call, leaving a test no moment to set the flag on the new
    // mission.
    mission->failRecord = failRecords;
    return mission;
  }
  bool plain = false;
  bool failRecords = false;
};

class FakeRoute : public GameRouteServices {
 public:
  void Update() override { ++updates; }
  int updates = 0;
};

// The scene's neighbour while a game runs, as the program's is.
class GameNeighbours : public ESceneNeighbours {
 public:
  bool IsGameRunning() const override { return game != nullptr; }
  void OnActorRemoved(EActor* actor) override {
    // The pointer is null before MakeGame has finished and from the start of DeleteGame, so
    // removals at those times do not reach a half-made or dying Game.
    if (game != nullptr) game->OnActorRemoved(actor);
  }
  Game* game = nullptr;
};

// The Game's section of the scene stream, as the program forwards it.
class GameStreamSection : public ESceneStreamServices {
 public:
  // Without a Game this writes nothing and reports success, and the reading side does the same, so
  // a scene saved and loaded without a Game stays in step with its stream.
  bool SerializeGame(ESerializer& serializer) override {
    return game == nullptr || game->SerializeTo(serializer);
  }
  bool DeserializeGame(ESerializer& serializer) override {
    return game == nullptr || game->SerializeFrom(serializer);
  }
  // Copies the text, so the entry does not depend on the caller's buffer.
  void Log(const char* text) override { logged.emplace_back(text); }
  Game* game = nullptr;
  std::vector<std::string> logged;
};

// The engine as the scene's save stream needs it: a game camera for the
// scene, and nothing of the renderer. Made before the scene.
class SceneCameraEngine : public ESceneEngineServices {
 public:
  // Registers itself for exactly its own lifetime, so it has to outlive whatever asks the engine
  // services for a camera.
  SceneCameraEngine() { ESceneEngineServices::Set(this); }
  ~SceneCameraEngine() override { ESceneEngineServices::Set(nullptr); }
  void ApplyRendererSettings() override {}
  bool LoadWorld(const char*) override { return true; }
  void AddProfilingGroup(const char*) override {}
  void AddProfilingElement(int, const char*) override {}
  VCamera* CreateSceneCamera(const char* name) override { return new ECamera(name); }
};

// A fire object of the scene's factory: whether it steps is the test's.
class FakeFireActor : public EActor {
 public:
  FakeFireActor() : EActor(ACTOR_FIREOBJECT) {}
  bool active = true;
  bool finished = false;
  int steps = 0;
  // Run inside its step (removes other actors, for example).
  std::function<void()> onStep;
};

// Skips a fire only when it is both inactive and finished. An active fire steps even if finished,
// and an inactive one steps until it is finished.
inline bool FakeFireTakesStep(EActor* fire) {
  const auto* fake = static_cast<FakeFireActor*>(fire);
  return fake->active || !fake->finished;
}
// The count and the event come before onStep, so whatever onStep causes is listed after the fire's
// own step. The cast holds because SetUp makes the factory produce FakeFireActor for this actor
// type.
inline void FakeFireStep(EActor* fire) {
  auto* fake = static_cast<FakeFireActor*>(fire);
  ++fake->steps;
  Note("fire step " + std::to_string(fake->GetID()));
  if (fake->onStep) fake->onStep();
}
// SetUp hands out the address of this table, so it lives at namespace scope and not in the
// fixture.
inline const GameFireStepHooks kFakeFireHooks = {&FakeFireTakesStep, &FakeFireStep};

// A clock of the timer manager the test moves.
class TestClock : public BLClock {
 public:
  uint64_t GetCounter() const override { return nowNs; }
  // A billion ticks a second makes one tick a nanosecond: a frame of 50 ms moves the counter by
  // 50000000.
  uint64_t GetFrequency() const override { return 1000000000ull; }
  uint64_t nowNs = 0;
};

// Held in a function's static because the Game takes its clock as a plain function pointer, which
// has no object to read the value from.
inline uint32_t& TestMilliseconds() {
  static uint32_t ms = 0;
  return ms;
}
inline uint32_t ReadTestMilliseconds() {
  return TestMilliseconds();
}

// A scene current with the fake fire actors in its factory, every interface
// faked, the timer manager on the test clock and a Game made last.
class GameFixture : public testing::Test {
 protected:
  void SetUp() override {
    // The event list and the two static members outlive a test, so each test starts by resetting
    // them.
    EventLog().clear();
    RecordingMission::made = 0;
    RecordingArrivals::failRecord = false;
    previousConsole = BLGetConsole();
    BLSetConsole(&console);
    // Any manager left over is dropped first, so the new one runs on the test's clock.
    BLTimerManager::DestroyInstance();
    BLTimerManager::CreateInstance(&clock);
    // FrameNs adds the elapsed time to this same base, so the value does not jump at the first
    // frame.
    TestMilliseconds() = 100000;
    // The registration returns the creator it replaces, which TearDown puts back.
    previousFireCreator = EScene::RegisterActorCreator(
        ACTOR_FIREOBJECT, []() -> EActor* { return new FakeFireActor(); });
    SetGameFireStepHooks(&kFakeFireHooks);
    EScene::SetInstance(&scene);
    // No world under the grid: a save game's load samples every node.
    scene.GetGrid().SetTraceFunction([](const OstVector_cl&, const OstVector_cl&, OstVector_cl&,
                                        OstVector_cl&) { return false; });
    GameInterfaceServices::Set(&screens);
    GamePhysicsServices::Set(&physics);
    GameAudioServices::Set(&audio);
    GameCameraControl::Set(&camera);
    GameInputControl::Set(&input);
    GameCampaignServices::Set(&campaign);
    GameStartServices::Set(&start);
    GameRouteServices::Set(&route);
    ESquadArrivals::SetCreator(
        []() -> std::unique_ptr<ESquadArrivals> { return std::make_unique<RecordingArrivals>(); });
    ESceneNeighbours::Set(&neighbours);
    ESceneStreamServices::Set(&stream);
    tx_gamespeed.SetFloat(1.0f);
    // From here on the Game can ask for any service, and Arrivals() counts on the creator set
    // above.
    MakeGame();
  }
  void TearDown() override {
    // The Game goes first, while the scene and all services it may call are still registered.
    DeleteGame();
    // Cleared while the scene is still the current one and the engine services stand. The
    // neighbours no longer know a Game, so these removals are not forwarded.
    scene.Clear();
    EScene::SetInstance(nullptr);
    ESceneStreamServices::Set(nullptr);
    ESceneNeighbours::Set(nullptr);
    ESquadArrivals::SetCreator(nullptr);
    GameRouteServices::Set(nullptr);
    GameStartServices::Set(nullptr);
    GameCampaignServices::Set(nullptr);
    GameInputControl::Set(nullptr);
    GameCameraControl::Set(nullptr);
    GameAudioServices::Set(nullptr);
    GamePhysicsServices::Set(nullptr);
    GameInterfaceServices::Set(nullptr);
    SetGameFireStepHooks(nullptr);
    EScene::RegisterActorCreator(ACTOR_FIREOBJECT, previousFireCreator);
    BLTimerManager::DestroyInstance();
    tx_gamespeed.SetFloat(1.0f);
    BLSetConsole(previousConsole);
  }

  // Call DeleteGame first when a Game exists: the assignment builds the new Game before it
  // destroys the old one, so both would be alive for a moment. The two pointers are set only after
  // construction.
  void MakeGame() {
    game = std::make_unique<Game>();
    game->SetMillisecondClock(&ReadTestMilliseconds);
    neighbours.game = game.get();
    stream.game = game.get();
  }
  // The forwarding pointers are cleared before the Game dies, so nothing its destructor sets off
  // can call back into it.
  void DeleteGame() {
    neighbours.game = nullptr;
    stream.game = nullptr;
    game.reset();
  }
  // A recording mission made current.
  RecordingMission* GiveMission() {
    auto* mission = new RecordingMission();
    // The Game holds the mission from here; the returned pointer is for setting state and reading
    // counters while the mission lasts.
    game->SetMission(mission);
    return mission;
  }
  RecordingArrivals& Arrivals() {
    return static_cast<RecordingArrivals&>(game->GetSquadArrivals());
  }

  // One frame of ms milliseconds (in ns, so that fractions add up exactly).
  void FrameNs(uint64_t ns) {
    // Both clocks move before the timer manager updates, and the manager updates before the Tick
    // that uses the new frame time. Milliseconds come from the total and not from each frame, so
    // cut fractions do not add up: three frames of 0.5 ms read 100000, 100001, 100001.
    clock.nowNs += ns;
    TestMilliseconds() = static_cast<uint32_t>(100000 + clock.nowNs / 1000000);
    BLTimerManager::GetInstance()->Update();
    game->Tick();
  }
  // Adding a half rounds to the nearest nanosecond, so 16.7 ms gives 16700000 even if the product
  // falls just below it. The length must not be negative, as the target is unsigned.
  void Frame(double ms) { FrameNs(static_cast<uint64_t>(ms * 1e6 + 0.5)); }
  // The game steps the frame ran.
  int StepsOfFrame(double ms) {
    // A difference and not the total, so earlier frames do not matter; the count must not be reset
    // during the frame.
    const int before = game->GetClock().GetStepCount();
    Frame(ms);
    return game->GetClock().GetStepCount() - before;
  }

  FakeFireActor* AddFire() { return static_cast<FakeFireActor*>(scene.CreateFireObject(false)); }

  test_support::RecordingConsole console;
  BLConsole* previousConsole = nullptr;
  TestClock clock;
  EActorCreator previousFireCreator;
  // Declared before the scene, so it is built earlier and destroyed later than the scene.
  SceneCameraEngine engine;
  EScene scene;
  FakeScreens screens;
  FakePhysics physics;
  FakeAudio audio;
  FakeCamera camera;
  FakeInput input;
  FakeCampaign campaign;
  FakeStart start;
  FakeRoute route;
  GameNeighbours neighbours;
  GameStreamSection stream;
  // Declared last, so it would be destroyed before the scene and fakes it uses even if DeleteGame
  // had not run.
  std::unique_ptr<Game> game;
};

}  // namespace game_test
