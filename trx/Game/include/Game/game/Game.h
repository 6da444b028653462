// Game: the controller of a running game. The program makes exactly one
// from "startgame" and deletes it when the game ends; while it exists it
// answers the world model's and the game objects' questions about the game
// (ESceneGameServices, EObjectGameServices), owns the current mission, the
// squad arrivals, a 1000-ticks-per-second game timer and the step clock,
// the black fade mask, the help text and the drag-selection rectangle.
//
// Tick runs once per rendered frame: the debug overlays, a deferred
// campaign start, the listener, the fade, the camera input and the help
// text, then as many fixed game steps as the elapsed time times tx_gamespeed
// covers (at most one step's worth per frame, the time left over after a
// frame with steps dropped), then the route finder, the autosave and the
// automatic campaign play. One game step updates, in this order, the squad
// arrivals, the map screen's step time, the scene clock, the mouse cursor,
// the mission's triggers, the game objects (counting the mission's counters),
// one share of the fire objects (each once every tx_firesteps steps), force
// fields and volumes, spawn points and the mission with its end test.
//
// Saves go to the active mod's own "Save" folder ("mod:Save/"), or to the
// per-user save device while no mod is active; GameSaveFile names them.
//
// Main thread only. The subsystems the Game drives are reached through the
// narrow interfaces of Game/<area>/ and Game/game/GameServices.h.
#pragma once

#include "Game/game/GameClock.h"
#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"
#include "ostra71/math/OstVector.h"
#include "world/serializer/ESerializer.h"

#include <cstdint>
#include <memory>
#include <vector>

class BLTimer;
class EActor;
class EMeshBuffer;
class EMission;
class EScene;
class ESquadArrivals;
class EVoiceTable;
class OstScreenMask_cl;

class Game : public ESerializable {
 public:
  // The fade: each phase lasts 2000 ms; a fade-out first holds the mask
  // for as long.
  static constexpr uint32_t kFadeMs = 2000;
  enum FadeState {
    kFadeInRequested = -2,
    kFadingIn = -1,
    kFadeIdle = 0,
    kFadingOut = 1,
    kFadeOutRequested = 2
  };
  // The shortest game step, whatever tx_tickspersecond asks for.
  static constexpr float kMinStepSec = 0.005f;
  // The speed a pause runs at.
  static constexpr float kPausedSpeed = 0.001f;
  // A frame longer than this counts as this long for the camera.
  static constexpr float kMaxFrameSec = 0.33f;
  // The object table's walk and the 29 counters pushed after it.
  static constexpr int kCounterCount = 29;
  static const char* const kCounterNames[kCounterCount];
  // The first save-stream version with the screens' states (fields 28..32).
  static constexpr int kScreenStatesVersion = 261;
  // Milliseconds since an arbitrary point, wrapping at 2^32.
  using MillisecondClock = uint32_t (*)();

  // Makes the game's parts (see the class comment) and installs the Game's
  // answers to the world's and the objects' seams.
  Game();
  // Takes the answers out again and frees what the Game owns, the current
  // mission included.
  ~Game() override;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // The program's Game (null when memory runs out).
  static Game* MakeDefault();
  // The Game made last and not yet destroyed; null while none exists.
  static Game* GetCurrent();

  // Reads the map file into the scene; false when it was not read.
  virtual bool LoadMap(const char* path);
  // Deletes the current mission and makes the mission of the script current
  // (a plain mission when it makes none, or for an empty name); the script
  // name is kept for save games.
  virtual void PrepareMission(const char* scriptName);

  // The frame's work; see the class comment.
  void Tick();

  // Makes the mission current (the Game owns it from now on; one made
  // current before stays the caller's to delete) and its state running; it
  // becomes the action list's mission and the cheats' budget (null: none).
  void SetMission(EMission* mission);
  EMission* GetMission() const { return m_mission; }

  // A pause: tx_gamespeed (remembered process-wide) becomes 0.001; screens,
  // free play and sound pause; interaction is locked and, unless the player
  // paused at tx_difficulty 0, the camera too.
  void Pause(bool byPlayer);
  // The remembered speed again, at least 1; everything Pause stopped goes
  // on.
  void Resume();
  bool IsPaused() const { return m_paused; }
  bool IsCameraFreeWhilePaused() const { return m_cameraFreeWhilePaused; }

  // The localised text of the key (the key itself when the tables lack it)
  // is drawn for seconds.
  void ShowHelpText(const char* key, float seconds);
  const BLWString& GetHelpText() const { return m_helpText; }
  float GetHelpTime() const { return m_helpTime; }

  // Fade-in from black (the game step count starts again) and fade-out.
  void StartFadeIn();
  void StartFadeOut();
  int GetFadeState() const { return m_fadeState; }
  OstScreenMask_cl* GetBlackMask() const { return m_blackMask.get(); }
  // The black mask takes r_xres x r_yres again.
  void UpdateScreenMaskSize();

  void SetFreePlay(bool freePlay) { m_freePlay = freePlay; }
  bool IsFreePlay() const { return m_freePlay; }

  // Fire step index 0, no fire cursor, game step count 0, the clock
  // zeroed; then the mission starts.
  void ResetCounters();
  // The in-game screens back to their start state, the radar shown, then
  // ResetCounters.
  void ResetInterface();

  // The scene is about to delete the actor. The fire cursor moves past a
  // fire object that goes; answers the cursor's fire-object id (-1: none).
  int OnActorRemoved(EActor* actor);
  // The name of a PersonGender value: "Man", "Woman", "Kid", "Animal",
  // "noGender"; "" for any other index.
  static const char* GetIndexedString(int index);

  // Sets the context-menu flag; clearing it also clears the command
  // markers and closes the popup menu.
  void ForceShowContextMenu(bool show);
  static bool IsContextMenuForced();

  // The keys' handlers: +1 on press. Quick save ("mod:Save/quicksave.txs")
  // and quick load, refused in free play, in a tutorial, without a mission
  // and while interaction is locked. A quick load reads only the active
  // mod's own file.
  void SaveGameAction(float value);
  void LoadGameAction(float value);

  // The campaign menu's request: the mission of the index starts at the
  // next tick (0: none); highlightNew marks its new vehicles.
  void SetDeferredCampaignStart(int index, bool highlightNew);
  int GetDeferredCampaignIndex() const { return m_deferredCampaignIndex; }

  // The record of save games (the Game's section of the scene stream).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  // --- The state, as the other parts of the game read and set it ---
  const GameClock& GetClock() const { return m_clock; }
  int GetGameStepCount() const { return m_gameStepCount; }
  int GetFrameCount() const { return m_frameCount; }
  float GetStepAccumulator() const { return m_stepAccumulator; }
  int GetFireStepIndex() const { return m_fireStepIndex; }
  int GetFireCursorId() const { return m_fireCursorId; }
  bool IsInteractionLocked() const { return m_interactionLocked; }
  void SetInteractionLocked(bool locked) { m_interactionLocked = locked; }
  const BLString& GetMissionScriptName() const { return m_missionScriptName; }
  const BLString& GetMapName() const { return m_mapName; }
  void SetMapName(const char* name) { m_mapName = name; }
  ESquadArrivals& GetSquadArrivals() const { return *m_squadArrivals; }
  int GetKeyboardZoomTotal() const { return m_keyboardZoomTotal; }
  void AddKeyboardZoom(int amount) { m_keyboardZoomTotal -= amount; }
  int GetFocusedUnitId() const { return m_focusedUnitId; }
  void SetFocusedUnitId(int id) { m_focusedUnitId = id; }
  const std::vector<OstVector_cl>& GetAircraftTargets() const { return m_aircraftTargets; }
  void AddAircraftTarget(const OstVector_cl& point) { m_aircraftTargets.push_back(point); }
  // Takes the first target point off the list; (0, 0, 0) when it is empty.
  OstVector_cl PopAircraftTarget();
  bool IsAircraftTargeting() const { return m_aircraftTargeting; }
  void SetAircraftTargeting(bool on) { m_aircraftTargeting = on; }
  float GetAutosaveCountdown() const { return m_autosaveCountdown; }
  float GetAutoplayCountdown() const { return m_autoplayCountdown; }
  EVoiceTable* GetCommandVoices() const { return m_voiceCommands; }
  EVoiceTable* GetScreamVoices() const { return m_voiceScreams; }
  EMeshBuffer* GetSelectionMesh() const { return m_selectionMesh.get(); }
  // The controls' state: the drag rectangle's world points and whether it
  // shows, whether left clicks may select or begin a drag, the edge-scroll
  // bits, the mouse wheel's remaining zoom and the campaign start's renewed
  // bindings.
  OstVector_cl& DragStart() { return m_dragStart; }
  OstVector_cl& DragEnd() { return m_dragEnd; }
  bool& DragActive() { return m_dragActive; }
  bool& SelectionAllowed() { return m_selectionAllowed; }
  bool& DragAllowed() { return m_dragAllowed; }
  uint8_t& EdgeScrollFlags() { return m_edgeScrollFlags; }
  // The camera is kept inside the map's boundary (set by the reset).
  bool& BoundaryCheck() { return m_boundaryCheck; }
  float& ZoomVelocity() { return m_zoomVelocity; }
  bool& BindingsRenewed() { return m_bindingsRenewed; }

  // The clock the fade and the frame time read (null: the platform's).
  void SetMillisecondClock(MillisecondClock clock) { m_millisecondClock = clock; }
  // That clock's reading.
  // The interface timer (1000 ticks per second); null before the timer
  // manager made it.
  const BLTimer* GetInterfaceTimer() const { return m_gameTimer; }
  uint32_t NowMs() const;

 private:
  class Seams;

  // Tick's parts (GameTick.cpp).
  void RunDeferredCampaignStart();
  void RunFade();
  void DrawHelpText();
  void DrawDebugOverlays(EScene* scene);
  // True when the frame goes on past the scheduling (not paused).
  bool ScheduleSteps(float intervalSec);
  void RunAutosaveAndAutoplay();
  void RunGameStep(float stepSec);
  void UpdateObjects(EScene& scene);
  void RunFireShare(EScene& scene);
  void RunForcesAndSpawnPoints(EScene& scene);
  void UpdateMission();
  // The scene's frame: the radar markers of the landing stages and bridge
  // install points are on while a unit that uses them is selected.
  void UpdateSelectionMarkers(const EScene& scene);
  // Saving and loading (GameRecord.cpp).
  bool ReadRecord(ESerializer& serializer);
  void ApplyLoadedScreens(EScene* scene, int campaignIndex);
  bool IsQuickSaveAllowed(float value) const;

  // --- The fields, in their order ---
  std::unique_ptr<OstScreenMask_cl> m_blackMask;
  uint32_t m_fadeStartMs = 0;
  int32_t m_fadeState = kFadeIdle;
  BLTimer* m_gameTimer = nullptr;
  GameClock m_clock;
  int32_t m_frameCount = 0;
  float m_stepAccumulator = 0.0f;
  bool m_bindingsRenewed = false;
  bool m_freePlay = false;
  // The fire cursor holds the id of the fire object the next fire step
  // starts at and goes on at the first id not below it, so a fire object
  // that leaves the scene by any way (DeleteActor, RemoveActor, Clear)
  // cannot leave it dangling. -1: none left in this cycle.
  int m_fireCursorId = -1;
  EMission* m_mission = nullptr;
  std::unique_ptr<ESquadArrivals> m_squadArrivals;
  int32_t m_keyboardZoomTotal = 0;
  bool m_paused = false;
  bool m_cameraFreeWhilePaused = false;
  EVoiceTable* m_voiceCommands = nullptr;
  EVoiceTable* m_voiceScreams = nullptr;
  std::unique_ptr<EMeshBuffer> m_selectionMesh;
  OstVector_cl m_dragStart{0.0f, 0.0f, 0.0f};
  OstVector_cl m_dragEnd{0.0f, 0.0f, 0.0f};
  bool m_dragActive = false;
  bool m_selectionAllowed = true;
  uint8_t m_edgeScrollFlags = 0;
  bool m_boundaryCheck = false;
  bool m_dragAllowed = true;
  bool m_interactionLocked = false;
  int32_t m_focusedUnitId = -1;
  float m_zoomVelocity = 0.0f;
  int32_t m_deferredCampaignIndex = 0;
  bool m_deferredCampaignHighlight = false;
  int32_t m_gameStepCount = 0;
  int32_t m_fireStepIndex = 0;
  BLString m_missionScriptName;
  std::vector<OstVector_cl> m_aircraftTargets;
  bool m_aircraftTargeting = false;
  BLString m_mapName;
  float m_autosaveCountdown = 0.0f;
  float m_autoplayCountdown = 0.0f;
  int m_profilingIds[5] = {};
  int32_t m_lastMissionState = 0;
  BLWString m_helpText;
  float m_helpTime = 0.0f;

  // The previous frame's millisecond reading and game-timer ticks, taken
  // at the first tick.
  bool m_firstTick = true;
  uint32_t m_previousFrameMs = 0;
  int m_previousTimerTicks = 0;
  MillisecondClock m_millisecondClock = nullptr;
  std::unique_ptr<Seams> m_seams;
};

// The save file of that name: "mod:Save/<name>" while a mod is active, else
// "save:<name>" on the per-user save device (never the base folder).
BLString GameSaveFile(const char* name);
// The file GameSaveFile names when it exists there: under a mod only the
// mod's own file (the mod device would read the base folder's in its
// place); empty when there is none.
BLString GameOwnSaveFile(const char* name);
