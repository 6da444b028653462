// The Game controller's construction and destruction, its answers to the
// world's and the objects' seams, pause and resume, the fade requests, the
// help text and the console commands of the game core.
#include "Game/game/Game.h"

#include "Game/campaign/GameCampaign.h"
#include "Game/control/GameControl.h"
#include "Game/freeplay/GameFreeplay.h"
#include "Game/game/GameServices.h"
#include "Game/game/GameVars.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EMissionBudget.h"
#include "Game/squad/ESquadArrivals.h"
#include "Game/start/GameStart.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib/system/ProfilingIds.h"
#include "baselib/xml/StringTableManager.h"
#include "environment/draw/EMeshBuffer.h"
#include "gfx/engine/RendererVars.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectVars.h"
#include "ostra71/render/OstScreenMask.h"
#include "ostra71/system/OstProfiling.h"
#include "platform/Timer.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneGameServices.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace {

constexpr const char* kBlackMaskTexture = "base:/Textures/black.dds";
constexpr int kBlackMaskOrder = -40000;
constexpr int kMaskAlphaBlend = 2;

// The drag rectangle: 10 vertices of 16 bytes (position, then the colour
// at byte 12), drawn as a strip with the effect of family 42.
struct SelectionVertex {
  float x, y, z;
  uint32_t argb;
};
static_assert(sizeof(SelectionVertex) == 16, "a selection vertex is 16 bytes");
constexpr int kSelectionVertices = 10;
constexpr int kSelectionOrder = 2097152;
constexpr int kSelectionEffectFamily = 42;

// Paired by index with m_profilingIds in the constructor, whose loop runs to a fixed 5; a further
// name needs that bound and the id array enlarged too.
constexpr const char* kProfilingNames[] = {"Routefinder update", "Fire update", "Objects update",
                                           "Forces update", "Mission update"};
// The physics callback passes on only contacts of this kind.
constexpr int kGameContactReport = 1;

// The five PersonGender names, built once.
const BLString kGenderNames[] = {BLString("Man"), BLString("Woman"), BLString("Kid"),
                                 BLString("Animal"), BLString("noGender")};

// Process-wide, as the pause keeps it across Games: the speed a pause
// replaced, and the context-menu flag.
float g_speedBeforePause = 1.0f;
// Set at the end of the constructor and cleared by the destructor, but only if it still names the
// Game being destroyed.
Game* g_currentGame = nullptr;
bool g_contextMenuForced = false;
// Drawn once per process and reused by later Games; 0 means not drawn yet.
int g_mouseCursorProfilingId = 0;

// Asks only for an already existing registry, so the result is null when there is no registry or
// no such variable.
const BLConsoleVar* FindGameCoreVar(const char* name) {
  BLConsoleVarRegistry* vars = BLConsoleVarRegistry::Existing();
  return vars != nullptr ? vars->Find(name) : nullptr;
}

bool GameControllerRunning() {
  return ESceneGameServices::Get()->IsGameRunning();
}

float GameTicksPerSecond() {
  // The minimum of 1 protects GetStepSeconds from dividing by zero: 20 ticks give steps of 0.05 s,
  // and a setting of 0 counts as 1 tick.
  return static_cast<float>(std::max(1, tx_tickspersecond.GetInt()));
}

}  // namespace

// The Game's answers to the world's and the objects' questions, installed
// for its lifetime. Mission and free-play questions go on to the mission
// and the free play, the objects' interface notices to the game's screens.
class Game::Seams final : public ESceneGameServices, public EObjectGameServices {
 public:
  explicit Seams(Game& game) : m_game(game) {}

  // A constant is enough, because the seams are installed only while a Game lives.
  bool IsGameRunning() const override { return true; }
  bool HasMission() const override { return m_game.m_mission != nullptr; }
  bool IsFreeplay() const override { return m_game.m_freePlay; }
  int GetTickCount() const override { return m_game.m_clock.GetStepCount(); }
  float GetTickRate() const override { return GameTicksPerSecond(); }
  float GetStepSeconds() const override { return 1.0f / GameTicksPerSecond(); }
  float GetGameTime() const override { return m_game.m_clock.GetTimeSec(); }
  // True during the slice in which the fire step index is 0, which is also the value ResetCounters
  // sets.
  bool IsFirstUpdateSlice() const override { return m_game.m_fireStepIndex == 0; }
  bool IsLoadingSaveGame() const override {
    const EScene* scene = EScene::GetInstance();
    return scene != nullptr && scene->IsLoading();
  }
  const char* GetIndexedString(int index) const override { return Game::GetIndexedString(index); }

  // --- The mission ---
  bool AdvanceCutSceneTimer() override { return Mission() && Mission()->AdvanceCutSceneTimer(); }
  void UpdateCutScene() override {
    if (Mission()) Mission()->UpdateCutScene();
  }
  void UpdateSelectionMarkers() override {
    if (const EScene* scene = EScene::GetInstance()) m_game.UpdateSelectionMarkers(*scene);
  }
  void OnCameraTransitionFinished() override {
    if (Mission()) Mission()->OnCameraTransitionFinished();
  }
  void OnPersonArrived(EActor* person, const char* spawnPoint) override {
    if (Mission()) Mission()->OnPersonArrived(person, spawnPoint);
  }
  void OnVehicleArrived(EActor* vehicle, const char* spawnPoint) override {
    if (Mission()) Mission()->OnVehicleArrived(vehicle, spawnPoint);
  }
  // Without a mission the counter reads 0, and IncMissionCounter below changes nothing and returns
  // 0 as well.
  int GetMissionCounter(const char* name) const override {
    return Mission() ? Mission()->GetCounter(name) : 0;
  }
  int IncMissionCounter(const char* name, int delta) override {
    return Mission() ? Mission()->IncCounter(name, delta) : 0;
  }
  void OnMissionLeft(EGenericObject* object) override {
    if (Mission()) Mission()->OnMissionLeft(object);
  }
  int OnPathFinished(EActor* path, EGenericObject* object) override {
    return Mission() ? Mission()->OnPathFinished(path, object) : 0;
  }
  // Without a mission the answer is true, the opposite default to the counters' 0; with one, the
  // mission decides. OnGangsterWarning follows the same pattern.
  bool OnExplode(EGenericObject* object) override {
    return !Mission() || Mission()->OnExplode(object);
  }
  void OnPhysicsEvent(EGenericObject* object) override {
    if (Mission()) Mission()->OnPhysicsEvent(object);
  }
  bool OnGangsterWarning(EGenericObject* gangster) override {
    return !Mission() || Mission()->OnGangsterWarning(gangster);
  }

  // --- The game's screens ---
  void UpdateInfobarSelection(EGenericObject* object) override {
    GameInterfaceServices::Get()->UpdateInfobarSelection(object);
  }
  void OnObjectGoes(EGenericObject* object) override {
    GameInterfaceServices::Get()->OnInterfaceObjectDeleted(object);
  }
  // Makes the same call as OnObjectGoes, so the screens cannot tell a destroyed object from one
  // that goes.
  void OnObjectDestroyed(EGenericObject* object) override {
    GameInterfaceServices::Get()->OnInterfaceObjectDeleted(object);
  }

  // --- The free play ---
  void OnObjectBurnedDown(EGenericObject* object) override {
    GameFreeplayServices::Get()->OnObjectBurnedDown(object);
  }
  void OnObjectMovedByPhysics(EGenericObject* object) override {
    GameFreeplayServices::Get()->OnObjectMovedByPhysics(object);
  }
  void AddCleanupForPerson(EGenericObject* person) override {
    GameFreeplayServices::Get()->AddCleanupForPerson(person);
  }
  void AddCleanupForObject(EGenericObject* object) override {
    GameFreeplayServices::Get()->AddCleanupForObject(object);
  }
  void AddCleanupForChoppedTree(EGenericObject* tree, const OstVector_cl& position,
                                const OstMatrix3x3_cl& rotation) override {
    GameFreeplayServices::Get()->AddCleanupForChoppedTree(tree, position, rotation);
  }
  void OnPersonKilled(EGenericObject* person, EActor* killer, int reason) override {
    GameFreeplayServices::Get()->OnPersonKilled(person, killer, reason);
  }
  void OnPersonHit(EGenericObject* person, EActor* source, int type) override {
    GameFreeplayServices::Get()->OnPersonHit(person, source, type);
  }

 private:
  // Read from the Game at each call, so SetMission can swap the mission without installing the
  // seams again. The result may be null, hence the test in each caller.
  EMission* Mission() const { return m_game.m_mission; }
  Game& m_game;
};

// The position in this list is the counter's index, so the order must match the code that counts.
// A missing name would leave a null pointer at the end; one too many would not compile.
const char* const Game::kCounterNames[Game::kCounterCount] = {"Objects",
                                                              "Persons",
                                                              "Houses",
                                                              "Vehicles",
                                                              "Squad Vehicles",
                                                              "Burning Objects",
                                                              "Burnt Objects",
                                                              "Burning Houses",
                                                              "Burnt Houses",
                                                              "Burnt Vehicles",
                                                              "Civils",
                                                              "Squads",
                                                              "Animals",
                                                              "Gangsters",
                                                              "Drowning",
                                                              "Injured Civils",
                                                              "Injured Squads",
                                                              "Injured Gangsters",
                                                              "Injured Persons",
                                                              "Contaminated Persons",
                                                              "Contaminated Civils",
                                                              "Contaminated Animals",
                                                              "Contaminated Gangsters",
                                                              "Contaminated Squads",
                                                              "Dead Civils",
                                                              "Dead Squads",
                                                              "Dead Gangsters",
                                                              "Dead Persons",
                                                              "Dead Animals"};

// The seams receive a Game that is still being built. That works because their constructor only
// stores the reference; they are not installed until the end of the body.
Game::Game() : m_squadArrivals(ESquadArrivals::Create()), m_seams(std::make_unique<Seams>(*this)) {
  m_squadArrivals->SetGame(this);
  m_gameTimer = BLTimerManager::GetInstance()->CreateTimer(1000);
  GameInputControl::Get()->RegisterInputActions(*this);
  GameAudioServices* audio = GameAudioServices::Get();
  audio->LoadSoundtrackList();
  // Both voice tables are given back in the destructor.
  m_voiceScreams = audio->CreateVoiceTable("mod:/Specs/audioscreams.xml");
  m_voiceCommands = audio->CreateVoiceTable("mod:/Specs/audiocommands.xml");

  m_blackMask = std::make_unique<OstScreenMask_cl>();
  m_blackMask->LoadFromFile(kBlackMaskTexture);
  m_blackMask->SetTransparency(kMaskAlphaBlend, 1.0f);
  m_blackMask->SetPos(0.0f, 0.0f);
  m_blackMask->SetOrder(kBlackMaskOrder);
  // Needs m_blackMask to exist, so it cannot move above the creation of the mask.
  UpdateScreenMaskSize();
  // The mask stays hidden until StartFadeIn shows it.
  m_blackMask->SetVis(false);

  // The offsets come from the struct itself: position at 0, colour at 12, stride 16. A change to
  // SelectionVertex therefore carries over to the mesh, as long as the size assertion still holds.
  OstMBVertexDescriptor_t layout;
  layout.stride = sizeof(SelectionVertex);
  layout.posOffset = offsetof(SelectionVertex, x);
  layout.colorOffset = offsetof(SelectionVertex, argb);
  m_selectionMesh = std::make_unique<EMeshBuffer>();
  m_selectionMesh->Create(layout, kSelectionVertices, OST_MB_PRIMTYPE_TRISTRIP,
                          kSelectionEffectFamily);
  m_selectionMesh->AddObject(kSelectionOrder, 0);
  m_selectionMesh->SetVisible(false);

  for (int i = 0; i < 5; ++i) {
    m_profilingIds[i] = BLNextProfilingId();
    Ostra::Profiling.AddElement(m_profilingIds[i], kProfilingNames[i], 0);
  }
  // The id is kept across Games, but the element is added again by each new Game.
  if (g_mouseCursorProfilingId == 0) g_mouseCursorProfilingId = BLNextProfilingId();
  Ostra::Profiling.AddElement(g_mouseCursorProfilingId, "UpdateMouseCursor", 0);

  // Captures this, so the destructor has to remove the callback before the Game is gone. m_mission
  // is read at the time of contact, which lets the callback outlast a change of mission. Only
  // first is tested for null; OnCollision may receive a null second.
  GamePhysicsServices::Get()->SetContactCallback([this](int kind, EActor* first, EActor* second) {
    if (kind == kGameContactReport && m_mission != nullptr && first != nullptr)
      m_mission->OnCollision(first, second);
  });
  GameCameraControl::Get()->SetEnables(true, true, true);
  m_autosaveCountdown = tx_autosave_time.m_floatValue;
  m_autoplayCountdown = tx_autoplaygame_time.m_floatValue;
  m_helpText = u"";
  // Frees the key named by s_guikey from its binding; if the variable is not registered, nothing
  // is unbound.
  if (const BLConsoleVar* guiKey = FindGameCoreVar("s_guikey"))
    GameInputControl::Get()->HardUnbind(guiKey->GetString());

  // Comes after the members are set up, so that questions arriving through the seams meet a
  // finished Game. One object serves both interfaces.
  ESceneGameServices::Set(m_seams.get());
  EObjectGameServices::Set(m_seams.get());
  g_currentGame = this;
}

Game::~Game() {
  // Compared first, so that seams installed by someone else in the meantime stay in place.
  if (ESceneGameServices::Get() == m_seams.get()) ESceneGameServices::Set(nullptr);
  if (EObjectGameServices::Get() == m_seams.get()) EObjectGameServices::Set(nullptr);
  GamePhysicsServices::Get()->SetContactCallback(nullptr);
  GameAudioServices* audio = GameAudioServices::Get();
  audio->DeleteVoiceTable(m_voiceCommands);
  audio->DeleteVoiceTable(m_voiceScreams);
  BLTimerManager::GetInstance()->DestroyTimer(m_gameTimer);
  // SetMission(nullptr) comes before the delete so that EActionMission and EMissionBudget no
  // longer point at the mission while it is being destroyed. The local copy is needed because
  // SetMission overwrites m_mission.
  EMission* mission = m_mission;
  SetMission(nullptr);
  delete mission;
  // Comes after the mission is deleted, so GetCurrent still finds this Game while the mission's
  // destructor runs.
  if (g_currentGame == this) g_currentGame = nullptr;
}

Game* Game::GetCurrent() {
  return g_currentGame;
}

// Returns null when the memory for the Game itself cannot be had; exceptions from inside the
// constructor still reach the caller, who owns the result.
Game* Game::MakeDefault() {
  return new (std::nothrow) Game();
}

bool Game::LoadMap(const char* path) {
  return GameStartServices::Get()->LoadMap(*this, path);
}

void Game::PrepareMission(const char* scriptName) {
  // A script's mission belongs to its process: it goes with it.
  GameReleaseMission(*this);
  // A null name is stored as an empty one, and an empty name skips the script and leads to the
  // plain mission.
  m_missionScriptName = scriptName != nullptr ? scriptName : "";
  EMission* mission = nullptr;
  if (m_missionScriptName.Length() > 0)
    mission = GameStartServices::Get()->StartMissionScript(*this, m_missionScriptName);
  // A script that does not start, or makes no mission, leaves the plain one.
  SetMission(mission != nullptr ? mission : new EMission());
  // Each prepared mission starts with the full autosave interval instead of what the last one left
  // over.
  m_autosaveCountdown = tx_autosave_time.m_floatValue;
}

// Keeps the member, EActionMission and EMissionBudget on the same mission; writing m_mission alone
// would let them drift apart. The old mission is not deleted here: PrepareMission releases it
// beforehand, and the destructor deletes it afterwards. The last state goes back to running so
// that the new mission is not measured against its predecessor's.
void Game::SetMission(EMission* mission) {
  m_mission = mission;
  m_lastMissionState = EMission::kRunning;
  EActionMission::Set(mission);
  EMissionBudget::SetCurrent(mission);
}

void Game::Pause(bool byPlayer) {
  // Has to be read before the next line overwrites the speed, since Resume restores from this
  // value.
  g_speedBeforePause = tx_gamespeed.m_floatValue;
  tx_gamespeed = kPausedSpeed;
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  GameAudioServices* audio = GameAudioServices::Get();
  screens->SetMessageTickerPaused(true);
  audio->PauseTutorialVoice(true);
  // Called after the speed has changed, as in Resume, so that the screens can show the new value.
  screens->ShowGameSpeed();
  if (m_freePlay) GameFreeplayServices::Get()->Pause();
  audio->PauseAll(true);
  audio->PauseAmbientSounds(true);
  m_interactionLocked = true;
  // The camera stays free only when the player paused and tx_difficulty is 0. A pause by the game,
  // or any other difficulty, locks it.
  const bool cameraStaysFree = byPlayer && tx_difficulty.GetInt() == 0;
  if (!cameraStaysFree) GameCameraControl::Get()->Lock();
  m_paused = true;
  m_cameraFreeWhilePaused = cameraStaysFree;
}

void Game::Resume() {
  // Never resumes below 1: a speed of 2 before the pause comes back as 2, but 0.5 comes back as 1.
  tx_gamespeed = std::max(1.0f, g_speedBeforePause);
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  GameAudioServices* audio = GameAudioServices::Get();
  screens->SetMessageTickerPaused(false);
  audio->PauseTutorialVoice(false);
  screens->ShowGameSpeed();
  if (m_freePlay) GameFreeplayServices::Get()->Resume();
  audio->PauseAll(false);
  audio->PauseAmbientSounds(false);
  m_interactionLocked = false;
  // Runs whether or not Pause locked the camera, so Unlock has to cope with a camera that was left
  // free.
  GameCameraControl::Get()->Unlock();
  m_paused = false;
  m_cameraFreeWhilePaused = false;
}

// key is looked up in the string table, not shown as it stands; null is looked up as an empty key.
// A new call replaces both the text and the remaining time of the one before.
void Game::ShowHelpText(const char* key, float seconds) {
  BLString narrow(key != nullptr ? key : "");
  m_helpText = StringTableManager::GetInstance().GetString(narrow.ToWide());
  m_helpTime = seconds;
}

// An installed m_millisecondClock takes the place of the platform's tick count, which lets the
// fades run on a supplied time.
uint32_t Game::NowMs() const {
  return m_millisecondClock != nullptr ? m_millisecondClock() : platform::TickCountMilliseconds();
}

// Records the request and its start time; the fade itself is not advanced here. The mask is shown
// at once, so the picture is covered from the start, and the step count begins again at 0.
void Game::StartFadeIn() {
  m_fadeStartMs = NowMs();
  m_fadeState = kFadeInRequested;
  m_blackMask->SetVis(true);
  m_gameStepCount = 0;
}

// Unlike StartFadeIn, this neither shows the mask nor resets the step count.
void Game::StartFadeOut() {
  m_fadeStartMs = NowMs();
  m_fadeState = kFadeOutRequested;
}

// Reads the resolution only when called, so it has to be called again after r_xres or r_yres
// changes.
void Game::UpdateScreenMaskSize() {
  m_blackMask->SetTargetSize(static_cast<float>(r_xres.GetInt()),
                             static_cast<float>(r_yres.GetInt()));
}

void Game::ResetCounters() {
  m_fireStepIndex = 0;
  m_fireCursorId = -1;
  m_gameStepCount = 0;
  m_clock.Reset();
  // Start comes after the clock's reset, so a mission that asks for ticks or game time while
  // starting does not get the old values.
  if (m_mission != nullptr) m_mission->Start();
}

// Besides the screens, this resets the counters and thereby calls Start on the current mission, so
// it is more than a redraw.
void Game::ResetInterface() {
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  screens->ResetInterfaceScreens();
  if (!screens->IsRadarShown()) screens->ShowRadar();
  ResetCounters();
}

// Indices 0 to 4 give the names, for example 2 gives "Kid"; -1 or 5 gives an empty string. The
// pointer stays valid after the call, because the names are static.
const char* Game::GetIndexedString(int index) {
  constexpr int count = static_cast<int>(sizeof kGenderNames / sizeof kGenderNames[0]);
  return index >= 0 && index < count ? kGenderNames[index].GetText() : "";
}

// Takes the targets in the order they were added. An empty list gives the origin, which a caller
// cannot tell from a real target at (0, 0, 0).
OstVector_cl Game::PopAircraftTarget() {
  if (m_aircraftTargets.empty()) return OstVector_cl(0.0f, 0.0f, 0.0f);
  // Copied, not referenced, because the erase below removes the element.
  const OstVector_cl point = m_aircraftTargets.front();
  m_aircraftTargets.erase(m_aircraftTargets.begin());
  return point;
}

// Turning it on only sets the flag. Turning it off also clears the command markers and closes an
// open popup menu, even if the flag was already off.
void Game::ForceShowContextMenu(bool show) {
  g_contextMenuForced = show;
  if (show) return;
  GameSelectionControl::Get()->ClearCommandMarkers();
  GameInterfaceServices::Get()->ClosePopupMenu();
}

bool Game::IsContextMenuForced() {
  return g_contextMenuForced;
}

// Only stores the request; nothing is started here.
void Game::SetDeferredCampaignStart(int index, bool highlightNew) {
  m_deferredCampaignIndex = index;
  m_deferredCampaignHighlight = highlightNew;
}

namespace {

bool SavePerformanceSnapshot(const BLString& args) {
  Ostra::Profiling.SavePerformanceSnapshot(args.GetText());
  return true;
}

bool StartInterface(const BLString&) {
  BLGetConsole()->Print("Init interface...");
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  // The interface is created before its markers are rebuilt.
  screens->CreateIngameInterface();
  screens->RebuildInterfaceMarkers();
  return true;
}

bool PlayMusic(const BLString& args) {
  // Asks the installed services, so the command prints a hint and returns false when they report
  // no running game.
  if (!GameControllerRunning()) {
    BLGetConsole()->Print("?Start the game first");
    return false;
  }
  GameAudioServices::Get()->PlaySoundtrack(args.GetText(), 0);
  return true;
}

// These objects are built during static initialisation, before main. The handlers therefore fetch
// the console and the services when they are called, not in advance.
BLCommand g_perfSnapshotCommand("tx_perfsnapshot", &SavePerformanceSnapshot);
BLCommand g_startInterfaceCommand("StartInterface", &StartInterface);
BLCommand g_playMusicCommand("playmusic", &PlayMusic);

}  // namespace
