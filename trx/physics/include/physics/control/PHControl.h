// PHControl: the one object through which the game reaches the physics
// simulation. It owns the world (PHSimWorld), turns the frame time of a
// private 1000-tick timer into a whole number of fixed world steps, moves
// the objects' engine entities with the simulation, routes the world's
// contact events to the game, keeps the debug lines, and draws the debug
// overlay. Made on first use by GetPhysicsControl, hooked into the update
// chain by InitPhysics. Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"
#include "physics/PHContact.h"
#include "physics/debug/PHDebugDraw.h"

#include <cstdint>
#include <memory>
#include <vector>

class BLTimer;
class OstObject3D_cl;
class PHPhysicsObject;
class PHSimWorld;
class PHTriMesh;
class PHXmlSerializer;

class PHControl final : private PHDebugLineKeeper {
 public:
  using ContactHandler = void (*)(void* user, const PHContactEvent* event);
  using StepHandler = void (*)(void* user);
  // Tells an engine entity of a contact of its object; the default sends
  // the entity message -9999 with the event as first parameter.
  using EntityContactSender = void (*)(OstObject3D_cl* entity, const PHContactEvent* event);
  // Places an engine entity at a physics object's pose (interpolated or
  // not); the default moves it to the object's pose less the model offset,
  // a ragdoll's bones posed from its bodies.
  using EntityPlacer = void (*)(PHPhysicsObject* object, bool interpolated);

  struct DebugLine {
    OstVector_cl start;
    OstVector_cl end;
    uint8_t rgb[3];
    float width;
  };
  // The kept list is emptied when it holds more than this many lines.
  static constexpr size_t kMaxKeptLines = 2500;
  static constexpr int kTimerResolution = 1000;

  // Paused, with a new world that reports its contacts here; the world
  // takes the current values of the ph_ variables.
  PHControl();
  ~PHControl();
  PHControl(const PHControl&) = delete;
  PHControl& operator=(const PHControl&) = delete;

  // Hooks OnUpdate into the update chain and makes the paused timer; once.
  void Register();
  // Unhooks it and deletes the timer.
  void Unregister();

  PHSimWorld* GetWorld() const { return m_world; }
  // The world's XML reader and writer of physics objects.
  PHXmlSerializer* GetSerializer() const { return m_serializer.get(); }
  void SetContactHandler(ContactHandler handler, void* user) {
    m_contactHandler = handler;
    m_contactUser = user;
  }
  // Called once per simulation step, after it (before it for SingleStep).
  void SetStepHandler(StepHandler handler, void* user) {
    m_stepHandler = handler;
    m_stepUser = user;
  }
  void SetEntityContactSender(EntityContactSender sender);
  void SetEntityPlacer(EntityPlacer placer);

  // Pausing pauses the timer; resuming starts a new count (the next Step
  // runs exactly one step when the timer had counted before the pause).
  void SetPaused(bool paused);
  bool IsPaused() const { return m_paused; }
  // Resumes, refreezes the flagged objects; 31 steps later they are frozen
  // once more and the entities placed at their objects. The argument is
  // not used.
  void Start(int unused = 0);
  void Stop();
  // One step now, the step handler first; the timer is left alone.
  void SingleStep();
  // The due steps of this frame (see the class comment).
  void Step();
  // The frame: Step (or only emptying the contacts while paused), the
  // entities of the objects that moved, and the debug lines.
  void AutoUpdate();
  // The update-chain callback: AutoUpdate inside profiling element 3910.
  static int OnUpdate();
  // The world's contact callback.
  static void OnWorldContact(void* user, const PHContactEvent* event);
  // The world's static mesh callback: the triangles of the engine's
  // collidable primitives that reach into the box (its bounds grown by one
  // and truncated). Triangles beyond the mesh's count are refused, with
  // one "?" line.
  static void CollectStaticGeometry(void* user, const OstVector_cl bounds[2], PHTriMesh* mesh);
  // The count the static mesh is made for (CountStaticWorldTriangles).
  static int CountStaticGeometry(void* user);

  // Any non-zero level shows the overlay; 2 also the world's own drawing.
  void SetDebugLevel(int level);
  bool IsOverlayOn() const { return m_overlay; }

  void AddDebugLine(const OstVector_cl& start, const OstVector_cl& end, uint8_t r, uint8_t g,
                    uint8_t b, float width);
  void AddPersistentDebugLine(const OstVector_cl& start, const OstVector_cl& end, uint8_t r,
                              uint8_t g, uint8_t b, float width);
  const std::vector<DebugLine>& GetDebugLines() const { return m_debugLines; }
  const std::vector<DebugLine>& GetPersistentDebugLines() const { return m_keptLines; }
  void ClearPersistentDebugLines() { m_keptLines.clear(); }

  // Steps since the last resume; save games keep it.
  int GetStepCounter() const { return m_stepCounter; }
  void SetStepCounter(int steps) { m_stepCounter = steps; }
  // The game speed: steps are that many times as frequent.
  float GetTimeScale() const { return m_timeScale; }
  void SetTimeScale(float scale) { m_timeScale = scale; }
  // Most steps one frame runs; more due run one and drop the rest.
  int GetMaxSteps() const { return m_maxSteps; }
  void SetMaxSteps(int steps) { m_maxSteps = steps; }
  int GetStepsPerSecond() const { return m_stepsPerSecond; }
  int GetStepsThisUpdate() const { return m_stepsThisUpdate; }
  float GetInterpolationAlpha() const { return m_alpha; }
  unsigned GetRemainder() const { return m_remainder; }
  bool IsSettled() const { return m_settled; }

  // Freeze(true) on every object whose freezed flag is set.
  void RefreezeObjects();
  // Every entity at its object's pose, without interpolation.
  void SyncObjectsWithEntities();

 private:
  // The debug drawing's queued lines (the newest control keeps them).
  void KeepDebugLine(const OstVector_cl& start, const OstVector_cl& end, uint8_t r, uint8_t g,
                     uint8_t b, float width, bool kept) override;
  void DrawOverlay();
  void RouteContact(const PHContactEvent* event);

  PHSimWorld* m_world = nullptr;
  std::unique_ptr<PHXmlSerializer> m_serializer;
  bool m_paused = true;
  int m_stepCounter = 0;
  int m_stepsPerSecond = 0;
  int m_windowSteps = 0;
  unsigned m_lastStepTicks = 0;
  int m_maxSteps = 30;
  float m_alpha = 0.0f;
  BLTimer* m_timer = nullptr;
  bool m_timerPaused = false;
  int m_windowLength = 1000;
  unsigned m_previousTicks = 0;
  unsigned m_remainder = 0;
  unsigned m_windowStart = 0;
  ContactHandler m_contactHandler = nullptr;
  void* m_contactUser = nullptr;
  StepHandler m_stepHandler = nullptr;
  void* m_stepUser = nullptr;
  bool m_overlay = false;
  bool m_settled = false;
  int m_startStep = 0;
  int m_stepsThisUpdate = 0;
  float m_timeScale = 1.0f;
  std::vector<DebugLine> m_debugLines;
  std::vector<DebugLine> m_keptLines;
  EntityContactSender m_entitySender;
  EntityPlacer m_entityPlacer;
};

// The control, made on first use.
PHControl* GetPhysicsControl();
// Whether one exists (GetPhysicsControl would not make one).
bool PhysicsControlExists();
// Deletes the control with its world; the next GetPhysicsControl makes a
// new one.
void DestroyPhysicsControl();

// The start-up: the control (an existing one stays), hooked into the update
// chain, and the profiling group "Physics" with its elements 3901 to 3916.
// Returns true.
bool InitPhysics();
// Unhooks and destroys the control (nothing when there is none).
void ShutdownPhysics();
