// Recording stand-ins for what the scene's set-up and frame ask of the
// systems around it. Every fake writes its calls into one shared log, so
// that a test can check the order across them; each installs itself for its
// lifetime.
#pragma once

#include "gfx/world/VCamera.h"
#include "world/actors/EActor.h"
#include "world/geometry/EditorServices.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneNeighbours.h"
#include "world/scene/ESceneObject.h"
#include "world/scene/ESceneUpdateServices.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace scene_update_test {

using CallLog = std::vector<std::string>;

// The format must hold exactly three floating-point conversions, since the arguments are fixed.
// Text beyond 127 characters is cut, and the result is copied into a string before the local
// buffer goes away.
inline std::string Format(const char* format, float a, float b, float c) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// A camera that records the values it is given.
class RecordingCamera : public VCamera {
 public:
  // Keeps a reference to the log, so the log must outlive the camera, also when the scene deletes
  // the camera late.
  RecordingCamera(const char* name, CallLog& log) : VCamera(name), m_log(log) {}
  void SetPosition(float x, float y, float z) override {
    // Logged before the base class acts on it, so the entry stands ahead of whatever the base call
    // may cause. With %g whole numbers lose their decimals: (1, 2.5, 0) gives "camera position 1
    // 2.5 0".
    m_log.push_back(Format("camera position %g %g %g", x, y, z));
    VCamera::SetPosition(x, y, z);
  }
  void SetOrientation(float yaw, float pitch, float roll) override {
    m_log.push_back(Format("camera orientation %g %g %g", yaw, pitch, roll));
    VCamera::SetOrientation(yaw, pitch, roll);
  }

 private:
  CallLog& m_log;
};

// Stands in for the engine with a clock that moves only when a test changes now or frameTime,
// which makes the timing of a frame repeatable. The destructor installs null, so only one instance
// may live at a time.
class EngineFake : public ESceneEngineServices {
 public:
  explicit EngineFake(CallLog& log) : m_log(log) { ESceneEngineServices::Set(this); }
  ~EngineFake() override { ESceneEngineServices::Set(nullptr); }
  void ApplyRendererSettings() override { m_log.push_back("renderer settings"); }
  // Reports success whatever the name is, so set-up carries on past the loading step.
  bool LoadWorld(const char* name) override {
    m_log.push_back(std::string("load world ") + name);
    return true;
  }
  void AddProfilingGroup(const char* name) override {
    m_log.push_back(std::string("profiling group ") + name);
  }
  // The number is left out of the log; an expected entry holds the name alone.
  void AddProfilingElement(int, const char* name) override {
    m_log.push_back(std::string("profiling element ") + name);
  }
  double GetTime() override { return now; }
  float GetFrameTime() override { return frameTime; }
  VCamera* CreateSceneCamera(const char* name) override {
    m_log.push_back(std::string("create camera ") + name);
    // The camera is handed over as a raw pointer and writes into this same log, so its moves
    // appear in order among the entries of the other fakes.
    return new RecordingCamera(name, m_log);
  }
  ESerializable* CreateLens() override {
    m_log.push_back("create lens");
    // With no lens to hand out, the log entry is the only trace of the request.
    return nullptr;
  }

  double now = 0.0;
  float frameTime = 0.0f;

 private:
  CallLog& m_log;
};

// Turns the sun, weather, floor texture, shadow map and shader texture requests into log entries
// and creates nothing, so a test can compare creation with deletion by their order in the log.
class EnvironmentFake : public ESceneEnvironmentServices {
 public:
  explicit EnvironmentFake(CallLog& log) : m_log(log) { ESceneEnvironmentServices::Set(this); }
  ~EnvironmentFake() override { ESceneEnvironmentServices::Set(nullptr); }
  void CreateSun() override { m_log.push_back("create sun"); }
  void DeleteSun() override { m_log.push_back("delete sun"); }
  void SetSunDayTime(int h, int m, int s) override {
    // The numbers are not padded: 6, 5, 0 is logged as "sun 6:5:0", not "sun 06:05:00".
    m_log.push_back("sun " + std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s));
  }
  void CreateFloorTexture() override { m_log.push_back("create floor texture"); }
  void DeleteFloorTexture() override { m_log.push_back("delete floor texture"); }
  void SetupShadowMap() override { m_log.push_back("shadow map"); }
  void CreateWeather() override { m_log.push_back("create weather"); }
  void DeleteWeather() override { m_log.push_back("delete weather"); }
  void CreateShaderTexture(const char* folder, const char* file) override {
    // Folder and file are joined without a separator, so the folder has to bring its own slash:
    // "a/" and "b" end in "a/b".
    m_log.push_back(std::string("create shader texture ") + folder + file);
  }
  void DeleteShaderTexture() override { m_log.push_back("delete shader texture"); }

 private:
  CallLog& m_log;
};

// Logs the set-up of the physics world, but keeps line traces out of the log: those go to traces,
// traced and tracedTo. What a trace hits is decided by the answer function, which a test may set.
class PhysicsFake : public EScenePhysicsServices {
 public:
  explicit PhysicsFake(CallLog& log) : m_log(log) { EScenePhysicsServices::Set(this); }
  ~PhysicsFake() override { EScenePhysicsServices::Set(nullptr); }
  void SetupWorld(float cell, const OstVector_cl& min, const OstVector_cl& max, float a, float b,
                  float c) override {
    char text[160];
    // The entry lists the cell, then both corners in brackets, then the last three values. Text
    // past 159 characters would be cut.
    std::snprintf(text, sizeof text, "physics world %g (%g %g %g) (%g %g %g) %g %g %g", cell, min.x,
                  min.y, min.z, max.x, max.y, max.z, a, b, c);
    m_log.push_back(text);
  }
  void SetStepCallback(StepCallback callback) override {
    m_log.push_back("physics step callback");
    // Kept so that a test can call it itself; the fake never runs a step of its own.
    stepCallback = callback;
  }
  void CreateTerrainObject() override { m_log.push_back("physics terrain"); }
  void DeleteTerrainObject() override { m_log.push_back("delete physics terrain"); }
  // Counts and records the trace before looking for an answer, so misses are listed as well. The
  // start point is dropped. On a hit only hit.actor is filled in; on a miss hit stays as the
  // caller passed it.
  bool TraceLine(const OstVector_cl& from, const OstVector_cl& to, const EActor* ignore,
                 EScenePhysicsHit& hit) override {
    ++traces;
    traced.push_back(ignore);
    tracedTo.push_back(to);
    (void)from;
    // An empty std::function throws when called, so a test that sets no answer gets a miss for
    // every trace instead.
    if (!answer) return false;
    EActor* occluder = answer(ignore);
    if (occluder == nullptr) return false;
    hit.actor = occluder;
    return true;
  }
  // Gives the same reply for whichever hit is passed in. Setting confirm to false lets a trace
  // report an actor and this second check still reject it.
  bool TestObjectCollision(const EScenePhysicsHit&) override { return confirm; }

  StepCallback stepCallback = nullptr;
  // The actor a trace for the object hits; null for a miss.
  std::function<EActor*(const EActor* object)> answer;
  bool confirm = true;
  int traces = 0;
  std::vector<const EActor*> traced;
  // Filled together with traced, so entries with the same index belong to the same trace.
  std::vector<OstVector_cl> tracedTo;

 private:
  CallLog& m_log;
};

// Logs the sound requests and also plays the keyboard: the key flags and inputActive are set by
// the test and leave no log entry when asked for.
class AudioFake : public ESceneAudioServices {
 public:
  explicit AudioFake(CallLog& log) : m_log(log) { ESceneAudioServices::Set(this); }
  ~AudioFake() override { ESceneAudioServices::Set(nullptr); }
  void CreateAmbientSoundManager() override { m_log.push_back("create ambient sounds"); }
  void DeleteAmbientSoundManager() override { m_log.push_back("delete ambient sounds"); }
  void ResetAmbientSounds() override { m_log.push_back("reset ambient sounds"); }
  void StopAmbientSounds() override { m_log.push_back("stop ambient sounds"); }
  int FindAmbientSound(const char* name) override {
    m_log.push_back(std::string("ambient sound ") + name);
    // The same index for every name; only the logged name tells two lookups apart.
    return 0;
  }
  void StopAllSounds() override { m_log.push_back("stop all sounds"); }
  void StopSoundtrack() override { m_log.push_back("stop soundtrack"); }
  void ResetEnvironment() override { m_log.push_back("reset audio environment"); }
  bool IsInputActive() override { return inputActive; }
  // Knows three keys and answers false for others. It does not look at inputActive, so a test can
  // hold a key down while input is off.
  bool IsKeyDown(Key key) override {
    return (key == kKeypadPlus && plus) || (key == kKeypadMinus && minus) ||
           (key == kShift && shift);
  }

  bool inputActive = false;
  bool plus = false;
  bool minus = false;
  bool shift = false;

 private:
  CallLog& m_log;
};

// Has no log: the calls that matter are counted, and the order between them and the logged ones
// cannot be seen.
class GameFake : public ESceneGameServices {
 public:
  GameFake() { ESceneGameServices::Set(this); }
  ~GameFake() override { ESceneGameServices::Set(nullptr); }
  int GetTickCount() const override { return ticks; }
  float GetTickRate() const override { return rate; }
  bool HasMission() const override { return mission; }
  // Counts the call first and then answers from cutSceneOver, so the call that reports the end is
  // included in timerAdvances.
  bool AdvanceCutSceneTimer() override {
    ++timerAdvances;
    return cutSceneOver;
  }
  void UpdateCutScene() override { ++cutSceneUpdates; }
  void UpdateSelectionMarkers() override { ++selectionUpdates; }
  int ticks = 0;
  float rate = 20.0f;
  bool mission = true;
  bool cutSceneOver = false;
  int timerAdvances = 0;
  int cutSceneUpdates = 0;
  int selectionUpdates = 0;
};

// The map editor's services: the scene's editor interface and the shared
// one that says whether the editor is present.
class EditorFake : public ESceneEditorServices, public EEditorServices {
 public:
  // The two interfaces are installed separately, so both need a Set call here and a matching reset
  // in the destructor. Leaving out either reset would keep a pointer to a destroyed object.
  EditorFake() {
    ESceneEditorServices::Set(this);
    EEditorServices::Set(this);
  }
  ~EditorFake() override {
    ESceneEditorServices::Set(nullptr);
    EEditorServices::Set(nullptr);
  }
  bool IsEditorPresent() const override { return present; }
  uint32_t GetFilters() override { return filters; }
  bool IsAutosaveOn() override { return autosave; }
  bool SaveMap(const char* path) override {
    // The path is recorded before the result is chosen, so a save told to fail through saveResult
    // still shows up in saved.
    saved.emplace_back(path);
    return saveResult;
  }
  void ShowTime(int h, int m, int s) override {
    shownTimes.push_back(std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s));
  }

  bool present = true;
  uint32_t filters = kShowAll;
  bool autosave = true;
  bool saveResult = true;
  std::vector<std::string> saved;
  std::vector<std::string> shownTimes;
};

// Overrides just the question whether the game runs; for the rest the base class's own behaviour
// applies.
class NeighboursFake : public ESceneNeighbours {
 public:
  NeighboursFake() { ESceneNeighbours::Set(this); }
  ~NeighboursFake() override { ESceneNeighbours::Set(nullptr); }
  bool IsGameRunning() const override { return gameRunning; }
  bool gameRunning = false;
};

// A game object with settable answers that records what the frame tells it.
class FrameObject : public ESceneObject {
 public:
  explicit FrameObject(ActorType type, const OstVector_cl& position = OstVector_cl())
      : ESceneObject(type) {
    // Clears the bounds and then adds one point, so the object starts as a box without extent at
    // the given position.
    ResetBounds();
    AddVectorToBounds(position);
  }
  OstBaseEntity_cl* GetEntity() const override { return entity; }
  const EPrototype* GetPrototype() const override { return prototype; }
  bool IsWrecked() const override { return wrecked; }
  int GetVehicleType() const override { return vehicleType; }
  int GetPersonRole() const override { return role; }
  int GetPersonState() const override { return state; }
  void SetupShaderEffect() override { ++shaderChoices; }
  // Keeps the time step of each call, so the size of movements is the number of updates and its
  // values show how long they were.
  void UpdateMovement(float sec) override { movements.push_back(sec); }
  int GetTrafficLightPhase() const override { return phase; }
  void UpdateTrafficLight() override { ++trafficUpdates; }
  // Keeps the force flag of each call, which lets a test tell a forced light update from an
  // ordinary one.
  void UpdateLights(bool force) override { lightUpdates.push_back(force); }
  bool IsPhysicsMoving() const override { return moving; }
  void ApplyEditorSwitches(uint32_t filters) override { switches.push_back(filters); }
  bool HasPhysicsBody() const override { return body; }
  void UpdatePhysics() override { ++physicsUpdates; }
  void SettleAfterMapLoad() override { ++settles; }

  OstBaseEntity_cl* entity = nullptr;
  const EPrototype* prototype = nullptr;
  bool wrecked = false;
  int vehicleType = 1;
  int role = kRoleSquad;
  int state = kPersonStateNormal;
  int phase = 0;
  bool body = false;
  bool moving = false;
  std::vector<bool> lightUpdates;
  std::vector<uint32_t> switches;
  int shaderChoices = 0;
  int trafficUpdates = 0;
  int physicsUpdates = 0;
  int settles = 0;
  std::vector<float> movements;
};

// A fire-hose connection that counts its updates.
class FakeHose : public ESceneFireHose {
 public:
  // The counter is written without a null check, so it must be given and must outlive the hose. It
  // is a pointer so that the count can be read after the hose is deleted.
  explicit FakeHose(int id, int* updates) : m_id(id), m_updates(updates) {}
  int GetID() const override { return m_id; }
  ESceneObject* GetPerson() const override { return nullptr; }
  void Update() override { ++*m_updates; }

 private:
  int m_id;
  int* m_updates;
};

// An actor of any other kind, counting its deletion.
class PlainActor : public EActor {
 public:
  // Pass a counter to learn whether the scene deleted the actor; with null the deletion goes
  // unnoticed.
  explicit PlainActor(ActorType type, int* deletions = nullptr)
      : EActor(type), m_deletions(deletions) {}
  ~PlainActor() override {
    if (m_deletions != nullptr) ++*m_deletions;
  }

 private:
  int* m_deletions;
};

// An effect that reports finished once told so, counting its deletion.
class FakeEffect : public ESceneEffect {
 public:
  explicit FakeEffect(int* deletions) : m_deletions(deletions) {}
  ~FakeEffect() override { ++*m_deletions; }
  // True means the effect goes on, false that it is done. The call is counted either way, so
  // updates includes the one that reports the end.
  bool Update() override {
    ++updates;
    return !finished;
  }
  bool finished = false;
  int updates = 0;

 private:
  int* m_deletions;
};

// Every fake at once, with one log.
struct SceneFakes {
  // Declared first on purpose: members are built in order and destroyed in reverse, so the log
  // exists before the fakes bind to it and is the last to go. Cameras made by the engine fake
  // refer to it too and must be deleted before this struct.
  CallLog log;
  EngineFake engine{log};
  EnvironmentFake environment{log};
  PhysicsFake physics{log};
  AudioFake audio{log};
  GameFake game;
  EditorFake editor;
  NeighboursFake neighbours;
};

}  // namespace scene_update_test
