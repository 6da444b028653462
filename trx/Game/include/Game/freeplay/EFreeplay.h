// EFreeplay: the endless game mode's mission. Instead of a script it drives
// the free-play map itself: each game tick it sets the clock's speed, moves
// through the day's time zones and weather, pays the daily earning, starts
// random incidents (at most one per tick), keeps the score, steps the
// clean-up queue (EFreeplayCleanup.h), runs the railway with its level
// crossings and the broken traffic lights, and watches the cheats. One
// exists at a time (GetInstance); the Game owns it as its current mission.
// What it needs of the interface, the soundtrack, the route finder and the
// scene is EFreeplayServices. The incidents themselves are the events'
// (EFPEvent.h). Actors are kept by id only. Main thread only.
#pragma once

#include "Game/freeplay/EFPEvent.h"
#include "Game/freeplay/EFreeplayCleanup.h"
#include "Game/freeplay/EFreeplayParameters.h"
#include "Game/freeplay/EFreeplayTimeZones.h"
#include "Game/freeplay/GuardedInt.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EMissionBudget.h"
#include "baselib/system/RandomGenerator.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "router/collision/ECollisionBox.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class EActor;
class EFreeplay;
class EVehicle;
class EScene;
class Game;
class OstMatrix3x3_cl;

// Copies of collision objects a clean-up task keeps (it owns them).
using EFreeplayCollisionCopies = std::vector<std::unique_ptr<ECollisionBox>>;

// An industry site: a house whose name begins with "industry_contam", the
// object of its name that shows the leak and the trigger of its name whose
// people are contaminated while the house burns.
struct EFreeplayContamination {
  int house = -1;
  int object = -1;
  int trigger = -1;
  bool active = false;
};

class EFreeplayServices {
 public:
  virtual ~EFreeplayServices() = default;
  // The fourteen events, one per kind (the default: MakeFreeplayEvent).
  virtual std::unique_ptr<EFPEvent> MakeEvent(int kind);
  // The system clock's tick count (the seed when the file gives none).
  virtual uint32_t GetSystemTicks() const;
  // The soundtrack: a track at a level, and the seconds left of its piece
  // (0 when none plays).
  virtual void PlayTrack(const char* track, int level) { (void)track, (void)level; }
  virtual float GetTrackTimeLeft() const { return 0.0f; }
  // The interface: the infobar's score, the budget display, the earning
  // message with its amount, a started incident on the radar and in the
  // objectives (with the scene's time), the end dialog.
  virtual void ShowScore(const char* score) { (void)score; }
  virtual void RefreshBudget() {}
  virtual void ShowEarning(int amount) { (void)amount; }
  virtual void ShowIncident(const char* textId, int hour, int minute,
                            const OstVector_cl& position) {
    (void)textId, (void)hour, (void)minute, (void)position;
  }
  virtual void ShowEndDialog(const char* titleId, const char* textId) {
    (void)titleId, (void)textId;
  }
  // The industry sites of the scene, their leak shown or hidden (trigger
  // active, particle effect running), whether the house still exists and
  // burns, and the people in the trigger exposed to the chemical (those in
  // no vehicle, not carried and not contaminated yet). False when the
  // trigger is gone.
  virtual std::vector<EFreeplayContamination> FindContaminations();
  virtual void SetContaminationActive(const EFreeplayContamination& site, bool active);
  virtual bool HouseExists(int house) const;
  virtual bool IsHouseBurning(int house) const;
  virtual bool ContaminatePeopleIn(int trigger);
  // The catalogue price of a squad vehicle's prototype, -1 when it is not
  // in the catalogue (the default asks the squad vehicle catalogue).
  virtual int GetSquadPrice(EGenericObject* vehicle) const;
  // The interface timer (1000 ticks per second, real time): now in
  // seconds, and its last step in milliseconds. The default reads the
  // current Game's timer (0 without a Game).
  virtual double GetInterfaceTime() const;
  virtual int GetInterfaceStepMs() const;
  // The clean-up tasks' tests: the point projects inside the screen
  // widened by a fifth on every side; a person or vehicle the player can
  // command, or a burning object, house or enterable house (or, with
  // ruins, a burnt-down one) within the square of half size radius around
  // it ("anybody": any person or vehicle). The defaults project through
  // the engine and ask GetActorsNear.
  virtual bool IsOnScreen(const OstVector_cl& point) const;
  virtual bool IsUnitNear(const OstVector_cl& point, float radius) const;
  virtual bool IsAnybodyNear(const OstVector_cl& point, float radius) const;
  virtual bool IsFireNear(const OstVector_cl& point, float radius, bool ruins) const;

  // --- The events' world ---
  // The actors of the type mask (ActorType bits) that the scene's grid
  // lists in the cells of the square of half size radius around (x, y),
  // each once; of the box of the actor's bounds grown by margin (the actor
  // itself left out); the height of the highest actor top at (x, y).
  virtual void GetGridActorsAround(float x, float y, float radius, uint32_t typeMask,
                                   std::vector<EActor*>& out) const;
  virtual void GetGridActorsInBox(EActor* actor, float margin, uint32_t typeMask,
                                  std::vector<EActor*>& out) const;
  virtual float GetObjectTopHeight(float x, float y) const;
  // The scene's lightning flash starts at once.
  virtual void FlashNow();
  // A 3D sample at the position, not looping.
  virtual void PlaySample3D(const char* file, const OstVector_cl& position);
  // What stands inside a trigger (the actors of the type mask) or a
  // virtual object (its objects, vehicles and persons); empty for any
  // other actor.
  virtual void CollectInside(EActor* area, uint32_t typeMask, std::vector<EActor*>& out) const;
  // A train vehicle's collision object: kept out of the physics world's
  // pushing, its contacts with vehicles and persons still reported to the
  // mission (the default leaves the physics object as it is).
  virtual void SetupTrainCollision(EGenericObject* vehicle) { (void)vehicle; }

  // --- The route finder's obstacle world (the defaults ask the route
  // finder) ---
  // The owners of the collision objects whose bounds overlap the square of
  // half size radius around the point (x and y), each once, in the order
  // the grid meets them.
  virtual void GetActorsNear(const OstVector_cl& point, float radius,
                             std::vector<EActor*>& owners) const;
  // Copies of the actor's collision objects as they would stand with the
  // actor at the position and rotation; empty when it has none.
  virtual EFreeplayCollisionCopies CopyCollisionObjects(EActor* actor, const OstVector_cl& position,
                                                        const OstMatrix3x3_cl& rotation) const;
  // The owners of the obstacles the copies overlap (none ignored), each
  // once; and those the actor's own collision objects overlap where it
  // stands.
  virtual void FindCollisions(const EFreeplayCollisionCopies& copies,
                              std::vector<EActor*>& owners) const;
  virtual void FindCollisionsAt(EActor* actor, std::vector<EActor*>& owners) const;

  // Never null; Set(nullptr) installs the default again.
  static EFreeplayServices* Get();
  static void Set(EFreeplayServices* services);
};

// A level crossing by actor ids (-1: none): the warning lights, the gates
// and the road areas under them on side A and B, the two pedestrian
// triggers; each side closed and defective.
struct EFreeplayCrossing {
  int lightA = -1;
  int lightB = -1;
  int gateA = -1;
  int gateB = -1;
  int triggers[2] = {-1, -1};
  int areaA = -1;
  int areaB = -1;
  bool closedA = false;
  bool closedB = false;
  bool defectiveA = false;
  bool defectiveB = false;
};

// The counters of EFreeplay::GetIncidentCounts, in the data order.
enum EFreeplayIncidentCount {
  kFPCountDestroyedVehicles,
  kFPCountInjuredPersons,
  kFPCountContaminatedPersons,
  kFPCountDeadPersons,
  kFPCountArmedGangsters,
  kFPCountUnarmedGangsters,
  kFPCountHostages,
  kFPCountBurningHouses,
  kFPCountBurningObjects,
  kFPIncidentCounts
};

class EFreeplay : public EMission {
 public:
  // The soundtrack's seconds left below which a raised level comes in.
  static constexpr float kMusicChangeSeconds = 0.3f;
  static constexpr float kEventPeriodSeconds = 600.0f;
  // The names the escape paths begin with (lower case).
  static constexpr const char* kEscapePathPrefix = "escapepath";

  // The events, the base vehicles read; the instance from now on. The
  // parameters are read by Begin.
  EFreeplay();
  ~EFreeplay() override;

  static EFreeplay* GetInstance();

  // A game on the loaded map: the parameters, the start budget, the time
  // of day, the "freeplay" track and a clean record.
  void Begin(bool challenge);
  // Reads the parameter file (every default first), resets the events and
  // counts the load; the console's reloadfreeplayparameters.
  void LoadParameters();
  // -1 when the prototype is not among free play's squad vehicles.
  int GetBaseVehicleCount(const char* prototype) const;
  void ReportEventStarted(EFPEvent& event, const OstVector_cl& position);
  void RaiseMusicLevel(float level);
  void UpdateMusicLevel();
  // Pauses the game, counts the mission as succeeded and shows the dialog.
  void EndFreeplay(const char* titleId, const char* textId);
  // The game that pauses at the end (the one that owns the mission).
  void SetGame(Game* game) { m_game = game; }
  // The game pauses or resumes.
  void Pause();
  void Resume();

  // The mission's tick (free play runs no script: 0) and its state, which
  // only its end changes.
  int Update() override;
  // A railway trigger stops a pedestrian the player cannot command at the
  // tracks; a train running into a vehicle explodes it and into a person
  // injures it; the locomotive ignores every obstacle; using a traffic
  // light or a gate of a full crossing lasts 10 s.
  void OnTrigger(const char* trigger, EActor* actor) override;
  void OnCollision(EActor* first, EActor* second) override;
  int OnCheckMoveCollision(EGenericObject* object, EActor* obstacle) override;
  int OnPreAction(const char* className, ActionCallback* callback) override;
  int GetMissionState() override { return GetCachedState(); }
  // A squad vehicle leaving the map refunds its catalogue price (even
  // above the maximum budget).
  void OnMissionLeft(EGenericObject* object) override;
  // The mission's answer first; the end of a "drowning" path (any case)
  // makes its walker jump into the water and reports the suicide there;
  // the locomotive runs on beyond the end of its path. Both answer 3.
  int OnPathFinished(EActor* path, EGenericObject* object) override;
  // A finished pickpocketing reports its incident at the thief; a finished
  // use of a gate or light repairs it; the locomotive's last move ends the
  // train and opens the crossings.
  int OnPostAction(const char* className, ActionCallback* callback) override;

  // --- The railway and the traffic lights ---
  static constexpr int kMaxCrossings = 10;
  static constexpr int kMaxTrainVehicles = 10;
  // What a train leaves of a person it runs into.
  static constexpr float kHitLife = 100.0f;
  static constexpr float kHitLifeLoss = 5.0f;
  // Everything forgotten, no train running.
  void ResetRailway();
  // From the names of the scene's actors: the train's vehicles (moved
  // 8000 units back along the track), the crossings' gates (open), areas,
  // lights and triggers (inactive). The next train comes TrainCycle
  // seconds after now.
  void SetupRailway();
  // The tick's train step: the next train after the cycle, the crossings
  // closing every tenth tick while one is announced.
  void UpdateTrain();
  void OpenCrossing(int number);
  // Breaks a crossing chosen by BLRand (none while a train is announced or
  // a gate is down); its gate A, or null.
  EGenericObject* BreakCrossing();
  // A vehicle or person stands in the area (a missing area is empty).
  bool IsAreaOccupied(EActor* area) const;
  void InitTrafficLights();
  // The light's group turns defective (repaired) when the inactive
  // (active) trigger "traffic" + the ninth character of its name exists.
  bool BreakTrafficLight(EGenericObject* light);
  bool RepairTrafficLight(EGenericObject* object);
  // A blocked moving vehicle touching another at a broken light explodes.
  void CheckTrafficLightCrashes();
  EGenericObject* GetCrossingLightA(int number) const;
  EGenericObject* GetCrossingLightB(int number) const;
  bool IsCrossingDefectiveA(int number) const;
  bool IsCrossingDefectiveB(int number) const;
  // The radar's marks: the position of the light of every defective side
  // of crossings 0-9 (a side without its light marks nothing).
  void GetDefectiveCrossingLights(std::vector<OstVector_cl>& positions) const;
  const EFreeplayCrossing& GetCrossing(int number) const { return m_crossings[number]; }
  int GetCrossingCount() const { return m_crossingCount; }
  bool IsTrainRunning() const { return m_trainRunning; }
  bool IsCrossingClosing() const { return m_closing; }
  const std::vector<int>& GetTrainVehicles() const { return m_trains; }
  bool IsTrainVehicle(const EActor* actor) const;
  // The first train vehicle, null when there is none (or it is gone).
  EGenericObject* GetLocomotive() const;

  // The accident cars: every vehicle "ccar..." and debris "ccard..."
  // hidden, the cars listed.
  void HideAccidentCars();
  // The objects whose collision keeps an accident car from its place:
  // OF_PORTABLE, OF_TRANSPORTABLE, OF_PULLABLE, OF_RECOVERABLE, OF_FLOTSAM.
  static constexpr uint32_t kLooseObjectFlags = 0x08 | 0x10 | 0x20 | 0x800 | 0x1000;
  // What keeps an accident car from its place: a person or vehicle, an
  // object whose body is simulated, or a loose object.
  static bool BlocksAccidentCar(const EActor& actor);

  // --- The game objects' reports (GameFreeplayServices hands them on) ---
  // A dead person, something left behind and a burnt-down object (unless a
  // task that blocks others is queued for it) get their clean-up tasks.
  virtual void OnObjectBurnedDown(EGenericObject* object);
  virtual void AddCleanupForPerson(EGenericObject* person);
  virtual void AddCleanupForObject(EGenericObject* object);
  // An object sinking in water (no persons, accident or getaway cars).
  virtual void OnObjectMovedByPhysics(EGenericObject* object) {
    AddRestorePositionTask(object, kRestoreSunk);
  }
  virtual void AddCleanupForChoppedTree(EGenericObject* tree, const OstVector_cl& position,
                                        const OstMatrix3x3_cl& rotation) {
    AddChoppedTreeTask(tree, position, rotation);
  }
  // A destroyed vehicle (AddVehicleTask); a car thief's car (a parked car
  // is put back on its spot later).
  virtual void AddCleanupForVehicle(EGenericObject* vehicle) { AddVehicleTask(vehicle); }
  virtual void AddRestoreForVehicle(EGenericObject* vehicle) { AddRestoreVehicleTask(vehicle); }
  // Towed away, lifted by a crane, pulled.
  virtual void OnObjectTakenAway(EGenericObject* object) {
    AddRestorePositionTask(object, kRestoreTowed);
  }
  virtual void OnObjectLifted(EGenericObject* object) {
    AddRestorePositionTask(object, kRestoreLifted);
  }
  virtual void OnObjectMoved(EGenericObject* object) {
    AddRestorePositionTask(object, kRestorePulled);
  }
  // The car thief drove off: the event of the record (one of free play's
  // own, else nothing) is reported at the position.
  virtual void OnGangsterEscaped(void* eventRecord, const OstVector_cl& position);
  // A police helicopter that came near the getaway car it follows ends the
  // escape (CatchGetaway).
  virtual void OnHeliFollow(EGenericObject* helicopter, EGenericObject* target) {
    CatchGetaway(helicopter, target);
  }
  // When the first is a police helicopter and the second a getaway car,
  // both action lists are cleared and the getaway ends; otherwise nothing.
  void CatchGetaway(EGenericObject* vehicle, EGenericObject* getaway);
  // A gangster leaving a getaway car takes the escape path nearest to it
  // when it has none; the car gets a wreck task (unless a task that
  // blocks others is queued for it).
  virtual void OnGangsterLeaveGetawayCar(EGenericObject* gangster, EGenericObject* car);

  // --- The clean-up queue (in registration order) ---
  // Who asks for a restore-position task (each takes other actors).
  enum RestoreCaller { kRestoreTowed, kRestoreSunk, kRestorePulled, kRestoreLifted };
  // Accident debris to hide again.
  void AddDebrisTask(EGenericObject* object);
  void AddChoppedTreeTask(EGenericObject* tree, const OstVector_cl& position,
                          const OstMatrix3x3_cl& rotation);
  // "vehicle_contam" releases a contamination cloud and gets no task; an
  // accident car, a getaway car or a car that is not parked becomes a
  // wreck to delete (not twice); any other is put back where it stood.
  void AddVehicleTask(EGenericObject* vehicle);
  // A parked vehicle: a task without object id that builds a new one on
  // its spot.
  void AddRestoreVehicleTask(EGenericObject* vehicle);
  // Nothing when a restore task or a task that blocks others is queued
  // for the actor, or the caller does not take it.
  void AddRestorePositionTask(EGenericObject* actor, RestoreCaller caller);
  // An accident car ("ccar..."), set up again later.
  void AddSliceableCarTask(EGenericObject* car);
  void AddCleanupTask(std::unique_ptr<EFPCleanupTask> task);
  bool HasBlockingCleanupTask(int objectId) const;
  // A task of the kind, or one that blocks others, is queued for the id.
  bool HasCleanupTask(int objectId, int kind) const;
  // The hidden accident cars by id, in the order they were hidden or
  // rebuilt.
  const std::vector<int>& GetAccidentCars() const { return m_accidentCars; }
  void AddAccidentCar(int id);
  void RemoveAccidentCar(int id);
  // The tick's step: from the oldest task while the minimum wait has
  // passed; a ready task runs and goes, one that starts over moves to the
  // end.
  void UpdateCleanup();
  const std::list<std::unique_ptr<EFPCleanupTask>>& GetCleanupTasks() const { return m_cleanup; }

  // --- The score (permanent penalties, the count, the challenge) ---
  // A squad person's shot (InjuryReason or EnergyType 2, the same number)
  // at an innocent lowers the score multiplier for good: a killed person
  // that is no gangster, a hurt one, a vehicle with no gangster aboard.
  virtual void OnPersonKilled(EGenericObject* victim, EActor* source, int reason);
  virtual void OnPersonHurt(EGenericObject* victim, EActor* source, int reason);
  virtual void OnVehicleHit(EGenericObject* vehicle, EActor* source, int reason);
  // The scene's open incidents, counted at most every 5 s of the interface
  // timer; the tick's gain of score; the challenge's end.
  void CountIncidents();
  void UpdateScore();
  void CheckChallenge();
  int GetScore() const { return m_score.Get(); }
  float GetScoreMultiplier() const { return m_scoreMultiplier; }
  // The open incidents of the last count, by EFreeplayIncidentCount.
  const int* GetIncidentCounts() const { return m_incidents; }
  // The 32-bit checksum of the rules in force: the parameter block, the
  // time zones, the game core's fight and fire variables, the base list.
  uint32_t ComputeRulesChecksum() const;
  // The code text a highscore is published with: the record with the
  // scores, the checksum's low 24 bits, the interface step, the language
  // and the player name (its commas and control characters as "_"), its
  // digest in front, all of it scrambled into letters "a".."p".
  BLString MakeHighscoreCode(const char* playerName, int score) const;
  // The text a code was scrambled from (what a server checking the codes
  // does first); empty for a code that is no pairs of letters "a".."p".
  static BLString UnscrambleHighscoreCode(const char* code);

  const EFreeplayParameters& GetParameters() const { return m_parameters; }
  EFreeplayParameters& GetParameters() { return m_parameters; }
  const EFreeplayTimeZones& GetTimeZones() const { return m_zones; }
  const std::vector<std::unique_ptr<EFPEvent>>& GetEvents() const { return m_events; }
  EFPEvent* FindEvent(int kind) const;
  const EFreeplayBaseVehicles& GetBaseVehicles() const { return m_baseVehicles; }
  int GetTickCount() const { return m_ticks; }
  int GetEventsStarted() const { return m_eventsStarted; }
  int GetReloadCount() const { return m_reloads; }
  bool IsChallenge() const { return m_challenge; }
  float GetChallengeFactor() const { return m_challengeFactor; }
  bool HasCleanRecord() const { return m_cleanRecord; }
  float GetPendingMusicLevel() const { return m_pendingMusic; }
  const std::vector<EFreeplayContamination>& GetContaminations() const { return m_contaminations; }
  // The budget is the mission's own (free play is the current budget while
  // it is the Game's mission).
  int GetMoney() const { return GetMoneyLeft(); }

 private:
  void PayEarning();
  void ScheduleEvents();
  void UpdateContaminations();
  void CheckCheats();
  bool IsSquadShot(EActor* source, int reason) const;
  static bool HasBothGates(const EFreeplayCrossing& crossing);
  void StartTrain(EGenericObject& locomotive);
  static void SetTrainEnergy(EGenericObject& vehicle);
  void CloseSide(bool& closed, bool defective, int light, int area, int gate, bool samples);
  void OnTrainPostAction(const char* className, ActionCallback* callback);
  // True when the object is the locomotive (the path is free play's).
  bool OnTrainPathFinished(EActor* path, EGenericObject* object);

  std::vector<std::unique_ptr<EFPEvent>> m_events;
  RandomGenerator m_missionRandom;
  RandomGenerator m_bagRandom;
  std::vector<EFPEvent*> m_bag;
  EFreeplayBaseVehicles m_baseVehicles;
  EFreeplayParameters m_parameters;
  EFreeplayTimeZones m_zones;
  std::vector<EFreeplayContamination> m_contaminations;
  std::list<std::unique_ptr<EFPCleanupTask>> m_cleanup;
  std::vector<int> m_accidentCars;
  // The railway: train vehicles (the locomotive first) with their start
  // positions, the crossings, the broken traffic lights' triggers.
  bool m_trainRunning = false;
  bool m_closing = false;
  int m_lastTrainEnd = 0;
  std::vector<int> m_trains;
  std::vector<OstVector_cl> m_trainStarts;
  EFreeplayCrossing m_crossings[kMaxCrossings];
  int m_crossingCount = 0;
  std::vector<int> m_brokenTraffic;
  Game* m_game = nullptr;
  int m_ticks = 0;
  int m_eventsStarted = 0;
  int m_reloads = 0;
  float m_challengeFactor = 1.0f;
  float m_pendingMusic = 0.0f;
  bool m_challenge = false;
  bool m_morning = true;
  bool m_cleanRecord = true;
  // The score: the open incidents of the last count and its time, the
  // guarded whole score, the fraction below 1 and the multiplier.
  int m_incidents[kFPIncidentCounts] = {};
  double m_lastCountTime = 0.0;
  GuardedInt m_score;
  float m_scoreFraction = 0.0f;
  float m_scoreMultiplier = 1.0f;
};
