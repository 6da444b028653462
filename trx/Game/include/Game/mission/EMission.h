// EMission: the game side of the running mission. The Game controller owns
// the current mission (Game::SetMission, which also makes it the action
// list's mission and the cheats' budget), steps it, asks it whether it has
// ended and hands it every game event. Each event is a virtual operation
// whose default body calls the mission script's method of the same name
// through its typed entry point when the script class has that method, and
// otherwise gives the fixed default, so a map without a mission script
// plays with default behaviour. A missing method costs one flag test.
//
// A mission made by a script's MissionScript (the constructor with class
// and object name) belongs to the script's process; a plain one (the
// default constructor) to whoever made it. The mission keeps the mission's
// bookkeeping: named counters (also the game statistics), objectives,
// timers, the countdown, the money, the hint-sound queue and video textures.
//
// Save record (typed serializer values): the counters (count, then name and
// value), the objectives and timers blocks, campaign index and cached state,
// the stored callback records (0-3, 5-20, 35-37: bound flag and call text),
// the money, the records 27, 38, 28-31, the countdown, then the script's own
// SerializeTo. A stored call text is inert: it is written back as it was
// read and never run; a record is bound after a load only when its stored
// flag is set and the loading script has the method.
//
// Main thread only.
#pragma once

#include "Game/mission/EMissionBudget.h"
#include "Game/mission/EMissionObjectives.h"
#include "Game/mission/EMissionScriptHost.h"
#include "Game/mission/EMissionTimerManager.h"
#include "actions/base/EActionMission.h"
#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"
#include "world/serializer/ESerializer.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>

class EActor;
class ECutScene;
class EGenericObject;
class EPerson;
class VVideoTexture;

// The rating of a finished mission: four partial scores and the total
// (each 0..1 before the script's multiplier; the total is not clamped).
struct EMissionRating {
  float persons = 0.0f;
  float damage = 0.0f;
  float budget = 0.0f;
  float time = 0.0f;
  float total = 0.0f;
};

class EMission : public EActionMission, public EMissionBudget, public ESerializable {
 public:
  // GetMissionState's answers.
  static constexpr int kRunning = 0;
  static constexpr int kSucceeded = 1;
  static constexpr int kFailed = 2;
  // The object kinds: a plain mission and one made by a script.
  static constexpr int kPlainKind = 0;
  static constexpr int kScriptKind = 4;
  // OnPathFinished's answers.
  static constexpr int kPathDefault = 0;
  static constexpr int kPathDelete = 1;

  // The callback records, in record order.
  enum Record {
    kGetMissionState,
    kGetRating,
    kOnTrigger,
    kOnCollision,
    kOnCheckMoveCollision,
    kOnContact,
    kOnPhysicsEvent,
    kOnPreAction,
    kOnPostAction,
    kOnAbortAction,
    kOnActionTag,
    kOnPreCommand,
    kOnPostCommand,
    kOnCheckCommand,
    kOnTimer,
    kStart,
    kGetFailReason,
    kUpdateCutScene,
    kOnPathFinished,
    kOnCameraTransitionFinished,
    kOnMissionLeft,
    kOnSquadVehicleArrived,
    kOnSquadArrived,
    kOnPersonArrived,
    kOnVehicleArrived,
    kOnRedirectVehicle,
    kOnHalt,
    kOnGangsterWarning,
    kOnCommandPopup,
    kOnLFExtinguish,
    kOnExplode,
    kOnHit,
    kIsTutorial,
    kOnClickedElement,
    kOnTextEditFinished,
    kUpdate,
    kSerializeTo,
    kSerializeFrom,
    kOnCountDownEnded,
    kRecordCount
  };
  // The script method of each record, and its call text's template ("%s"
  // is the script object's name, "%%" a "%"), the text the record stores.
  static const char* const kMethodNames[kRecordCount];
  static const char* const kCallTemplates[kRecordCount];

  struct CallbackRecord {
    bool bound = false;
    BLString callText;
  };

  // A plain mission: kind 0, every callback unbound. Both constructors bind
  // the callbacks, make themselves the current Game's mission (when a Game
  // exists), set tx_gamespeed to 1 and refresh the game-speed display.
  EMission();
  // The mission of a script's MissionScript (kind 4): tied to the script
  // object of the process being loaded; both names are identifiers.
  EMission(const char* className, const char* objectName);
  EMission(const EMission&) = delete;
  EMission& operator=(const EMission&) = delete;

  // --- Virtual operations, in their order ---
  // State 0, money 999999, no countdown, campaign index -1, no hint sound;
  // then one class-method test per callback.
  virtual void BindScriptCallbacks();
  ~EMission() override;
  // The video textures go (the Game's reset before a new map).
  virtual void Reset();
  // One game step: every active trigger collects the objects, vehicles and
  // persons inside it; each that its filter accepts fires OnTrigger (every
  // step while it stays inside, as the trigger's mode lets it collect).
  virtual void CheckTriggers();
  // One game step: hint sounds, countdown, timers, video textures, then
  // the script's Update (its result; 0 without one).
  virtual int Update();
  // Asks the script only while the kept state is 0.
  virtual int GetMissionState();
  // The script's reason ("Unknown" without one), looked up in the string
  // tables.
  virtual BLWString GetFailReason();
  // The script's multiplier of the rating (1 without one; never below 0).
  virtual float GetRating();

  virtual void OnTrigger(const char* trigger, EActor* actor);
  // A physics contact of two game objects (the second null when it hit
  // none; the script is told of the pair only when both are game objects).
  virtual void OnCollision(EActor* first, EActor* second);
  // Not called at all for two objects both named exactly "Unnamed".
  virtual void OnContact(EGenericObject* first, EGenericObject* second, float x, float y, float z,
                         float length);
  virtual void OnPhysicsEvent(EGenericObject* object);
  int OnCheckMoveCollision(EGenericObject* object, EActor* obstacle) override;
  // The default deletes the object at the end of a forward or backward path
  // that asks for it.
  virtual int OnPathFinished(EActor* path, EGenericObject* object);
  virtual void OnCameraTransitionFinished();
  int OnPreAction(const char* className, ActionCallback* callback) override;
  int OnPostAction(const char* className, ActionCallback* callback) override;
  int OnAbortAction(const char* className, ActionCallback* callback) override;
  int OnActionTag(const char* tag) override;
  virtual void UpdateCutScene();
  virtual void OnCountDownEnded();
  virtual void OnPreCommand(const char* command, EGenericObject* unit, EActor* target);
  virtual void OnPostCommand(const char* command, EGenericObject* unit, EActor* target);
  virtual bool OnCheckCommand(const char* command, EGenericObject* unit, EActor* target);
  virtual void OnTimer(const char* timer, float timeOutSec);
  virtual void OnMissionLeft(EGenericObject* object);
  // Then OnSquadArrived for each passenger still in the scene.
  virtual void OnSquadVehicleArrived(EGenericObject* vehicle);
  virtual void OnSquadArrived(EPerson* person);
  virtual void OnPersonArrived(EActor* person, const char* spawnPoint);
  virtual void OnVehicleArrived(EActor* vehicle, const char* spawnPoint);
  bool OnRedirectVehicle(EGenericObject* officer, EGenericObject* vehicle) override;
  bool OnHalt(EGenericObject* unit, EActor* actor) override;
  virtual bool OnGangsterWarning(EGenericObject* gangster);
  // Before the command popup opens over the target; false suppresses it.
  virtual bool OnCommandPopup(EActor* target);
  virtual bool OnLFExtinguish(float x, float y, float z, float radius);
  virtual bool OnExplode(EGenericObject* object);
  bool OnHit(EGenericObject* shooter, EGenericObject* hit) override;
  virtual bool IsTutorial();
  virtual void OnClickedElement(const char* owner, const char* element);
  virtual void OnTextEditFinished(const char* owner, const char* element);
  // The mission begins (the Game's counters were reset): the script's
  // Start.
  virtual bool Start();
  bool SerializeTo(ESerializer& serializer) override;
  // A damaged record fails and adds nothing.
  bool SerializeFrom(ESerializer& serializer) override;
  // The record a new plain mission writes, without making one (a Game
  // without a mission saves it).
  static bool WritePlainRecord(ESerializer& serializer);

  // --- The state ---
  int GetKind() const { return m_kind; }
  bool HasScript() const { return m_hasScript; }
  const BLString& GetScriptClassName() const { return m_className; }
  const BLString& GetScriptObjectName() const { return m_objectName; }
  const CallbackRecord& GetRecord(int record) const { return m_records[record]; }
  // The state GetMissionState kept last; SetMissionState sets it (the
  // master-mode keys end a mission so).
  int GetCachedState() const { return m_missionState; }
  void SetMissionState(int state) { m_missionState = state; }
  int GetCampaignMissionIndex() const { return m_campaignMissionIndex; }
  void SetCampaignMissionIndex(int index) { m_campaignMissionIndex = index; }

  // The cutscene controller, made on first use (its bars need the engine);
  // the reset and the destructor delete it.
  ECutScene& GetCutScene();
  ECutScene* PeekCutScene() const { return m_cutScene.get(); }
  // The scene's frame: the controller's update (once made); true while a
  // cutscene runs, when the scene calls UpdateCutScene.
  virtual bool AdvanceCutSceneTimer();
  // Both bars hidden at once (the Game's end of a mission).
  virtual void HideBlackBars();

  // --- Counters (absent names count 0) ---
  int GetCounter(const char* name) const;
  // Adds and gives the new value; an absent name is made.
  int IncCounter(const char* name, int amount);
  int DecCounter(const char* name, int amount) { return IncCounter(name, -amount); }
  int SetCounter(const char* name, int value);
  void ResetCounters() { m_counters.clear(); }
  const std::map<BLString, int, BLNameLess>& GetCounters() const { return m_counters; }

  // --- Objectives and timers ---
  EMissionObjectives& GetObjectives() { return m_objectives; }
  EMissionTimerManager& GetTimers() { return m_timers; }
  // The script's StartSingleTimer / StartIntervalTimer: made and started.
  bool StartSingleTimer(const char* name, float timeOutSec, bool physicsTime);
  bool StartIntervalTimer(const char* name, float timeOutSec, bool physicsTime);
  // The physics time in ms the physics timers count: truncate(step counter
  // x step size) x 1000.
  static int32_t GetPhysicsTimeMs();

  // --- The countdown ---
  // Runs for seconds x tx_tickspersecond game steps; gives the ticks.
  int StartCountDown(float seconds);
  void PauseCountDown() { m_countdownRunning = false; }
  void ResumeCountDown() { m_countdownRunning = true; }
  void StopCountDown();
  // Whole seconds left, rounded toward zero.
  int GetCountDownSeconds() const;
  int GetCountDownTicks() const { return m_countdownTicks; }
  bool IsCountDownRunning() const { return m_countdownRunning; }
  void SetCountDownColor(float red, float green, float blue);
  // "%02i:%02i:%02i" of the ticks at tx_tickspersecond.
  static BLWString FormatCountDown(int ticks);

  // --- Money ---
  int GetMoneyLeft() const override { return m_money; }
  void SetMoney(int money) override { m_money = money; }
  // Subtracts (below 0 too) unless cheat_endlessmoney is on.
  void SpendMoney(int amount);

  // --- Hints ---
  // The hint text (a string-table id; nothing for an empty one) shows in
  // the message display; the sound (null or empty: "mod:Audio/FX/Voices/
  // Hints/<hint>.wav") joins the queue.
  void PlayHint(const char* hint, const char* soundFile);
  // Appended; starts at once when no hint sound plays.
  void QueueHintSound(const char* file);
  size_t GetHintQueueLength() const { return m_hintQueue.size(); }
  int GetCurrentHintSound() const { return m_currentHintSound; }

  // --- Video textures (at most tx_maxvideotextures) ---
  // A video texture of the name goes first; false, with its line at the
  // maximum, when none is made.
  bool AddVideoTexture(const char* textureName, const char* videoFile, bool loop);
  bool PlayVideoTexture(const char* textureName);
  bool RemoveVideoTexture(const char* textureName);
  bool IsVideoTexturePlaying(const char* textureName) const;
  int GetVideoTextureCount() const { return static_cast<int>(m_videoTextures.size()); }

  // --- The rating (logged) ---
  void ComputeRating(EMissionRating* rating);

 private:
  void InitMission();
  bool ReadRecord(ESerializer& serializer);
  // Whether a bound record may call (false after its process ended).
  bool ScriptCallable();
  void UpdateHints();
  void UpdateCountdown();

  // --- The fields, in their order ---
  int m_kind = kPlainKind;
  bool m_hasScript = false;
  BLString m_className;
  BLString m_objectName;
  std::map<BLString, int, BLNameLess> m_counters;
  EMissionObjectives m_objectives;
  EMissionTimerManager m_timers;
  int32_t m_campaignMissionIndex = -1;
  int32_t m_missionState = kRunning;
  CallbackRecord m_records[kRecordCount];
  std::map<BLString, std::unique_ptr<VVideoTexture>, BLNameLess> m_videoTextures;
  std::unique_ptr<ECutScene> m_cutScene;
  int32_t m_money = kEndlessMoney;
  int32_t m_countdownTicks = 0;
  bool m_countdownRunning = false;
  std::list<BLString> m_hintQueue;
  int m_currentHintSound = 0;
  EMissionEntryPoints m_entryPoints;
};

// The Game's current mission; null without a Game or mission.
EMission* GetCurrentMission();
