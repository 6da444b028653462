// The Game's frame: the overlays, the deferred campaign start, the fade, the
// help text and the step scheduling; one game step with its walk over the
// scene's object table; the autosave and the automatic campaign play.
#include "Game/game/Game.h"

#include "Game/campaign/GameCampaign.h"
#include "Game/control/GameCameraInput.h"
#include "Game/control/GameControl.h"
#include "Game/control/GameMouseSelection.h"
#include "Game/game/GameServices.h"
#include "Game/game/GameVars.h"
#include "Game/mission/EMission.h"
#include "Game/squad/ESquadArrivals.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/system/BLTimer.h"
#include "game/GameFireStep.h"
#include "gfx/engine/RendererVars.h"
#include "gfx/text/TextManager.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "ostra71/render/OstScreenMask.h"
#include "ostra71/system/OstMessage.h"
#include "world/geometry/EditorServices.h"
#include "world/mapactors/EForceField.h"
#include "world/mapactors/EForceVolume.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/ESaveGame.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneObject.h"
#include "world/scene/ESceneStream.h"

#include <algorithm>

namespace {

// The counters in the order of Game::kCounterNames.
enum GameCounter {
  // The values index both the counter array and Game::kCounterNames, so a new counter goes in at
  // the same position in both.
  kObjects,
  kPersons,
  kHouses,
  kVehicles,
  kSquadVehicles,
  kBurningObjects,
  kBurntObjects,
  kBurningHouses,
  kBurntHouses,
  kBurntVehicles,
  kCivils,
  kSquads,
  kAnimals,
  kGangsters,
  kDrowning,
  kInjuredCivils,
  kInjuredSquads,
  kInjuredGangsters,
  kInjuredPersons,
  kContaminatedPersons,
  kContaminatedCivils,
  kContaminatedAnimals,
  kContaminatedGangsters,
  kContaminatedSquads,
  kDeadCivils,
  kDeadSquads,
  kDeadGangsters,
  kDeadPersons,
  kDeadAnimals,
  kGameCounterCount
};
// This catches a differing number of counters and names, not a differing order.
static_assert(kGameCounterCount == Game::kCounterCount, "one counter per name");

// The debug overlays' rows and the help text's look.
constexpr int kActionColumnX = 400;
// The rows start below the mouse overlay, whose three lines are printed at y 5, 20 and 35.
constexpr int kActionFirstRowY = 50;
constexpr int kActionRowPixels = 15;
constexpr const char* kHelpFont = "base:Fonts/small";
constexpr float kHelpCharSpacing = -40.0f;
constexpr int kHelpOrder = -32000;
constexpr int kHelpShadowOrder = -31000;
// The interface cursor's centre in the 1024 x 768 interface space.
constexpr float kCursorCentreX = 512.0f;
constexpr float kCursorCentreY = 384.0f;

// The floor of 1 keeps the divisions by this value below from dividing by zero when the variable
// is 0 or negative.
float GameStepTicksPerSecond() {
  return static_cast<float>(std::max(1, tx_tickspersecond.GetInt()));
}

// The variable is looked up by name on each call; without a registry, or without that variable,
// the answer is false.
bool HardwareCursor() {
  BLConsoleVarRegistry* vars = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* var = vars != nullptr ? vars->Find("ui_hardwarecursor") : nullptr;
  return var != nullptr && var->m_boolValue;
}

// The counters of a person: its role, and whether it is injured, dead or
// contaminated (rescue dogs and animals count among the animals).
void CountPerson(const EPerson& person, int* counters) {
  // The role's own counter, by PersonRole 1 .. 5.
  constexpr int kRoleCounters[] = {kCivils, kSquads, kGangsters, kDrowning, kAnimals};
  ++counters[kPersons];
  const PersonRole role = person.GetRole();
  // The range check guards the table: roles 1 to 5 read entries 0 to 4, and a person of another
  // role is counted under kPersons alone.
  if (role >= ROLE_CIVILIAN && role <= ROLE_ANIMAL) ++counters[kRoleCounters[role - 1]];
  const RoleInfo* roleInfo = person.GetRoleInfo();
  // This decides the condition counters only. A rescue dog with the squad role still raises
  // kSquads above, but its death goes to kDeadAnimals and not to kDeadSquads.
  const bool animal = role == ROLE_ANIMAL || (roleInfo != nullptr && roleInfo->IsRescueDog());
  // A condition's counters: the animals' one, or the persons' one and the
  // squads', gangsters' or civils' (civilians and the drowning).
  struct ConditionCounters {
    // Each field holds an index into counters; -1 in animals means that the condition has no
    // counter for animals.
    int animals, persons, squads, gangsters, civils;
  };
  // Raises the counters of one condition. A dead squad member, for example, adds one to
  // kDeadPersons and one to kDeadSquads, while an animal leaves early and adds only to its own
  // counter.
  auto count = [&](const ConditionCounters& c) {
    if (animal) {
      if (c.animals >= 0) ++counters[c.animals];
      return;
    }
    ++counters[c.persons];
    if (role == ROLE_SQUAD) ++counters[c.squads];
    if (role == ROLE_GANGSTER) ++counters[c.gangsters];
    if (role == ROLE_CIVILIAN || role == ROLE_DROWNING) ++counters[c.civils];
  };
  // Injured animals are not counted.
  if (person.GetState() > PERSONSTATE_NORMAL)
    count({-1, kInjuredPersons, kInjuredSquads, kInjuredGangsters, kInjuredCivils});
  // The three conditions are tested independently, so one person may be counted under more than
  // one of them in the same step.
  if (person.IsDead())
    count({kDeadAnimals, kDeadPersons, kDeadSquads, kDeadGangsters, kDeadCivils});
  if (person.IsContaminated()) {
    count({kContaminatedAnimals, kContaminatedPersons, kContaminatedSquads, kContaminatedGangsters,
           kContaminatedCivils});
  }
}

// Counts the object and says whether it takes its full step.
bool CountAndChoose(EGenericObject& object, int* counters) {
  // Counting comes before each return for the counted types, so an idle object is in the totals
  // although it takes no full step. Persons, vehicles and open houses take theirs each time.
  const ActorType type = object.GetType();
  if (type == ACTOR_PERSON) {
    CountPerson(static_cast<const EPerson&>(object), counters);
    return true;
  }
  const bool burning = object.IsBurning();
  const bool burnt = object.GetBurnStatus() == OBS_FULLBURNED;
  if (type == ACTOR_VEHICLE) {
    ++counters[kVehicles];
    if (burnt) ++counters[kBurntVehicles];
    if (object.GetVehicleType() != 0) ++counters[kSquadVehicles];
    return true;
  }
  const bool plain = type == ACTOR_OBJECT;
  // Other types are neither counted nor given a full step; UpdateObjects still runs their status,
  // light and movement calls.
  if (!plain && type != ACTOR_HOUSE && type != ACTOR_OPEN_HOUSE) return false;
  // Objects and houses (open houses among them): a burning one, else a
  // burnt-down one.
  ++counters[plain ? kObjects : kHouses];
  // Burning wins over burnt down, so an object that is both is counted once, as burning.
  if (burning) {
    ++counters[plain ? kBurningObjects : kBurningHouses];
  } else if (burnt) {
    ++counters[plain ? kBurntObjects : kBurntHouses];
  }
  if (type == ACTOR_OPEN_HOUSE) return true;
  // An idle object or closed house is passed over to save its full step. An action, fire or
  // enabled physics simulation brings it back in, and for plain objects so does traffic light
  // phase 3.
  const bool busy = object.HasAnyAction() || burning || object.IsPhysicsSimulationEnabled();
  return busy || (plain && object.GetTrafficLightPhase() == 3);
}

}  // namespace

void Game::Tick() {
  EScene* scene = EScene::GetInstance();
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  GameCameraControl* camera = GameCameraControl::Get();
  GameAudioServices* audio = GameAudioServices::Get();
  DrawDebugOverlays(scene);
  screens->ClearMapScreenFrameFlag();
  // This runs before the mission check, so that a deferred start still gets its turn when no
  // mission is loaded yet.
  RunDeferredCampaignStart();
  if (m_mission == nullptr) return;

  const uint32_t nowMs = NowMs();
  // Two time sources are used: NowMs times the camera input, the game timer the help text and game
  // steps. Without a timer the count stays 0 and no new step time is added.
  const int timerTicks = m_gameTimer != nullptr ? m_gameTimer->GetTickCount() : 0;
  // The first frame takes the present values as the previous ones, so its frame time and interval
  // are both 0 instead of the whole time since the counters began.
  if (m_firstTick) {
    m_firstTick = false;
    m_previousFrameMs = nowMs;
    m_previousTimerTicks = timerTicks;
  }
  // The unsigned difference stays right when the millisecond counter wraps around. The cap keeps a
  // long stall from throwing the camera far in one frame.
  const float frameSec =
      std::min(kMaxFrameSec, static_cast<float>(nowMs - m_previousFrameMs) / 1000.0f);
  m_previousFrameMs = nowMs;

  OstVector_cl position, heading, up;
  if (camera->GetListener(position, heading, up)) audio->SetListener(position, heading, up);
  RunFade();
  camera->ApplyInput(frameSec);
  audio->UpdateSoundtrack();
  camera->UpdateEdgeScrollCursor();

  // A timer that was set back gives 0, not a negative interval.
  const float intervalSec =
      static_cast<float>(std::max(0, timerTicks - m_previousTimerTicks)) / 1000.0f;
  m_previousTimerTicks = timerTicks;
  // Drawing comes before the time is taken off, so even a very short help text is shown for one
  // frame.
  DrawHelpText();
  if (m_helpTime > 0.0f) {
    // A speed of 0 or less stops no help text (a pause runs at 0.001).
    const float speed = std::max(tx_gamespeed.m_floatValue, kPausedSpeed);
    m_helpTime = std::max(0.0f, m_helpTime - intervalSec / speed);
  }
  // The interval is capped at one tick: at 16 ticks a second a frame of 0.3 s counts as 0.0625 s,
  // so a slow frame does not call for more and more steps. While paused the autosave and autoplay
  // are skipped too.
  if (!ScheduleSteps(std::min(intervalSec, 1.0f / GameStepTicksPerSecond()))) return;
  RunAutosaveAndAutoplay();
}

void Game::DrawDebugOverlays(EScene* scene) {
  if (scene != nullptr && tx_showactions.m_boolValue) {
    int y = kActionFirstRowY;
    for (auto* node = scene->GetGameObjects().GetFirst(); node != nullptr;
         node = scene->GetGameObjects().GetNext(node)) {
      const EActionQueue& actions =
          static_cast<EGenericObject*>(node->GetValue())->GetActionQueue();
      // The row position runs on from object to object, so the actions of the whole scene form one
      // column.
      for (int i = 0; i < actions.GetCount(); ++i, y += kActionRowPixels)
        Ostra::Message.Print(kActionColumnX, y, "%s", actions.GetClassNameAt(i));
    }
  }
  if (!tx_showmousepos.m_boolValue) return;
  GameSelectionControl* selection = GameSelectionControl::Get();
  OstVector_cl floor;
  if (selection->PickFloorPoint(floor)) {
    Ostra::Message.Print(400, 5, "%i %i %i", static_cast<int>(floor.x), static_cast<int>(floor.y),
                         static_cast<int>(floor.z));
  }
  int cursorX = 0, cursorY = 0;
  bool entityHit = false;
  EActor* picked = GameCameraPointer::Get()->GetCursor(cursorX, cursorY)
                       ? selection->PickObjectAt(static_cast<float>(cursorX),
                                                 static_cast<float>(cursorY), entityHit)
                       : nullptr;
  // The pick may be null or an actor that is no generic object; the cast gives null for both and
  // nothing is printed.
  if (auto* hit = dynamic_cast<EGenericObject*>(picked)) {
    const EPrototype* prototype = hit->GetPrototype();
    Ostra::Message.Print(400, 20, "%i (%s)", hit->GetID(),
                         prototype != nullptr ? prototype->name.GetText() : "");
    const OstVector_cl& at = hit->GetObjectPosition();
    Ostra::Message.Print(400, 35, hit->IsMoving() ? "%i %i %i (moving)" : "%i %i %i",
                         static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(at.z));
  }
}

void Game::RunDeferredCampaignStart() {
  // Index 0 means that no start is waiting, so a mission with index 0 cannot be deferred this way.
  if (m_deferredCampaignIndex == 0) return;
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  GameAudioServices* audio = GameAudioServices::Get();
  audio->PauseSoundtrack();
  GameCampaignServices::Get()->StartMissionByIndex(m_deferredCampaignIndex,
                                                   m_deferredCampaignHighlight);
  if (!HardwareCursor()) screens->SetCursorPosition(kCursorCentreX, kCursorCentreY);
  // Cleared so that the next frame does not start the same mission again.
  m_deferredCampaignIndex = 0;
  m_deferredCampaignHighlight = false;
  // The speed is set before ShowGameSpeed, which would otherwise be called with the old mission's
  // speed still in force.
  tx_gamespeed = 1.0f;
  screens->ShowGameSpeed();
  screens->WakeInterfaceScreens();
  audio->ResumeSoundtrack();
}

void Game::RunFade() {
  const uint32_t now = NowMs();
  // A request becomes a running fade here, and its start time is taken on this frame, so time
  // spent between request and first frame is not lost from the fade.
  if (m_fadeState == kFadeInRequested || m_fadeState == kFadeOutRequested) {
    m_fadeState = m_fadeState == kFadeInRequested ? kFadingIn : kFadingOut;
    m_fadeStartMs = now;
  }
  if (m_fadeState != kFadingIn && m_fadeState != kFadingOut) return;
  // Being unsigned, the difference stays right across a wrap of the millisecond counter.
  uint32_t fadeMs = now - m_fadeStartMs;
  if (m_fadeState == kFadingOut) {
    // A fade-out holds the mask as it is before it fades.
    if (fadeMs < kFadeMs) return;
    fadeMs -= kFadeMs;
  }
  // A fade-in ends after kFadeMs, a fade-out after twice that because of its hold. Both end idle
  // with the mask hidden.
  if (fadeMs >= kFadeMs) {
    m_fadeState = kFadeIdle;
    m_blackMask->SetVis(false);
    return;
  }
  // The level grows by 0.0005 per millisecond: after 500 ms it is 0.25, which a fade-out passes as
  // it is and a fade-in as 0.75.
  const float level = static_cast<float>(fadeMs) * 0.0005f;
  m_blackMask->SetTransparency(2, m_fadeState == kFadingOut ? level : 1.0f - level);
  // The mask is shown only once its new transparency is set, so it does not appear with the value
  // of an earlier fade.
  if (!m_blackMask->IsVisible()) m_blackMask->SetVis(true);
}

void Game::DrawHelpText() {
  if (m_helpTime <= 0.0f) return;
  TextManager* texts = TextManager::GetInstance();
  texts->SetFont(kHelpFont);
  texts->SetCharSpacing(kHelpCharSpacing);
  texts->SetTextHeight(1.0f);
  // The text fades during its last second: with 0.5 s left the alpha is 127, the fraction being
  // cut off. Before that it is fully opaque.
  const uint32_t alpha =
      m_helpTime < 1.0f ? static_cast<uint32_t>(m_helpTime * 255.0f) : uint32_t{255};
  const float width = static_cast<float>(r_xres.GetInt());
  const TextPoint screen{-2.0e11f, -2.0e11f};
  texts->SetColor(alpha << 24 | 0xFFFFFFu);
  texts->DrawTextBlock(m_helpText.GetText(), kHelpOrder, TextPoint{50.0f, 40.0f}, width - 100.0f,
                       TextPoint{}, screen, 0.0f);
  // The second draw is the shadow: the same text in black with the same alpha, one unit to the
  // right and down.
  texts->SetColor(alpha << 24);
  texts->DrawTextBlock(m_helpText.GetText(), kHelpShadowOrder, TextPoint{51.0f, 41.0f},
                       width - 99.0f, TextPoint{}, screen, 0.0f);
}

bool Game::ScheduleSteps(float intervalSec) {
  // A negative speed would make the owed time run backwards without end.
  m_stepAccumulator += std::max(0.0f, tx_gamespeed.m_floatValue) * intervalSec;
  // A pause leaves before any step, the frame count and the route update; the time added above
  // stays in the accumulator.
  if (m_paused) return false;
  const float tickSec = 1.0f / GameStepTicksPerSecond();
  // Each step uses up stepSec of owed time while the clock advances by tickSec. The two differ
  // only when a tick is shorter than kMinStepSec.
  const float stepSec = std::max(tickSec, kMinStepSec);
  int steps = 0;
  // At 16 ticks a second and speed 4, a full interval of 0.0625 s owes 0.25 s, which makes four
  // steps if kMinStepSec is no longer than a tick. Speed thus changes the number of steps, not
  // their length.
  while (m_stepAccumulator >= stepSec) {
    RunGameStep(stepSec);
    m_stepAccumulator -= stepSec;
    m_clock.Advance(tickSec);
    ++steps;
  }
  if (s_debug.m_boolValue) Ostra::Message.Print(200, 200, "%i game steps in this tick", steps);
  ++m_frameCount;
  GameRouteServices::Get()->Update();
  // The rest is dropped once a frame has run a step; only frames without a step carry their owed
  // time over to the next one.
  if (steps > 0) m_stepAccumulator = 0.0f;
  return true;
}

void Game::RunAutosaveAndAutoplay() {
  // RunGameStep lowers the countdown, but the save waits until all steps of the frame are done, so
  // no half-finished step is saved. Under an interaction lock the countdown runs on, and the save
  // follows once the lock is gone.
  if (tx_autosave.m_boolValue && !m_interactionLocked && m_autosaveCountdown < 0.0f) {
    // Reset before saving, so a failed save is tried again only after a full interval and not on
    // each frame.
    m_autosaveCountdown = tx_autosave_time.m_floatValue;
    BLWString comment(u"Autosave ");
    BLWString mission;
    GetDefaultSaveGameComment(&mission);
    comment += mission;
    if (!SaveGame(GameSaveFile("autosave.txs"), comment.GetText()))
      ESceneStreamServices::Get()->Log("couldnt save game!");
  }
  if (tx_autoplaygame.m_boolValue && !m_interactionLocked && m_autoplayCountdown < 0.0f) {
    m_autoplayCountdown = tx_autoplaygame_time.m_floatValue;
    GameCampaignServices* campaign = GameCampaignServices::Get();
    const int next = campaign->GetNextMissionIndex();
    // A negative index means there is no next mission; the countdown has been reset all the same,
    // so the question is asked again later.
    if (next >= 0) campaign->StartMissionByIndex(next, true);
  }
}

void Game::RunGameStep(float stepSec) {
  EScene* scene = EScene::GetInstance();
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  ++m_gameStepCount;
  m_squadArrivals->Update(stepSec);
  if (screens->HasMapScreen()) screens->AdvanceMapScreenStepTime(stepSec);
  // With the editor present the scene's time stands still, while the rest of the step still runs.
  if (scene != nullptr && !EEditorServices::Get()->IsEditorPresent()) scene->AdvanceTime(stepSec);
  if (screens->HasIngameInterface()) GameUpdateMouseCursor(*this);
  // The state tested is the one UpdateMission stored at the end of an earlier step, so triggers
  // stop on the step after the mission has ended.
  if (m_mission != nullptr && m_lastMissionState == EMission::kRunning) m_mission->CheckTriggers();
  if (scene != nullptr) {
    if (tx_updobj.m_boolValue) UpdateObjects(*scene);
    RunFireShare(*scene);
    RunForcesAndSpawnPoints(*scene);
  }
  // This follows the object walk, so the mission's own update sees the counters UpdateObjects has
  // just set.
  UpdateMission();
  // ScheduleSteps advances the clock after this step, so the length taken off is the one the clock
  // held before it.
  if (tx_autosave.m_boolValue) m_autosaveCountdown -= m_clock.GetLastStepSec();
  if (tx_autoplaygame.m_boolValue) m_autoplayCountdown -= m_clock.GetLastStepSec();
}

void Game::UpdateObjects(EScene& scene) {
  int counters[kCounterCount] = {};
  ESceneObject* const* table = scene.GetObjectTable();
  // Counted before the walk: an object that leaves on its step lowers the
  // scene's count, and the walk must still reach the last one.
  const int total = scene.GetObjectCount();
  int met = 0;
  // The walk ends as soon as every counted object has been met, which spares the empty rest of the
  // table.
  for (int slot = 0; slot < EScene::kObjectTableSize && met < total; ++slot) {
    ESceneObject* entry = table[slot];
    if (entry == nullptr) continue;
    ++met;
    if (!IsGameObjectType(entry->GetType())) continue;
    auto* object = static_cast<EGenericObject*>(entry);
    // Counting is the left operand, so it happens for each object, also for one that leaves on
    // this step. An Update that returns true asks for the object's removal.
    if (CountAndChoose(*object, counters) && object->Update()) {
      // The fire cursor and the selection are put right before the removal, and the continue keeps
      // the removed object from being used below.
      OnActorRemoved(object);
      scene.Deselect(object);
      scene.RemoveActor(object);
      continue;
    }
    // The light path of an object that did not take its step.
    if (!object->IsHidden()) {
      // This runs for each visible object still in the scene, whether or not its Update was called
      // above.
      object->DrawStatus();
      object->UpdateLights(false);
    }
    const ActorType type = object->GetType();
    if (type != ACTOR_VEHICLE && type != ACTOR_PERSON && object->IsPhysicsMoving())
      object->UpdateMovement(0.0f);
  }
  if (m_mission == nullptr) return;
  // All counters are written on each step, zeros included, so one whose last object is gone falls
  // back to 0.
  for (int i = 0; i < kCounterCount; ++i) m_mission->SetCounter(kCounterNames[i], counters[i]);
}

void Game::RunForcesAndSpawnPoints(EScene& scene) {
  RunForceFieldStep(scene);
  RunForceVolumeStep(scene);
  const EScene::ActorMap* points = scene.GetActorMap(ACTOR_SPAWNPOINT);
  if (points == nullptr) return;
  for (const EScene::ActorMap::Node* node = points->GetFirst(); node != nullptr;) {
    // The id is read before Update, which may take the point out of the scene. With ids 3, 7 and
    // 9, the walk goes on from 3 with the first id not below 4, which is 7 even if 3 is gone.
    const int id = node->GetKey();
    static_cast<ESpawnPoint*>(node->GetValue())->Update();
    node = GameFirstActorNotBelow(*points, id + 1);
  }
}

void Game::UpdateMission() {
  if (m_mission != nullptr && m_lastMissionState == EMission::kRunning) m_mission->Update();
  // The result is shown and the game paused once, on the step the mission
  // ends: what the result screen and the next start do afterwards stays.
  if (m_mission != nullptr && m_lastMissionState == EMission::kRunning && !m_freePlay &&
      !m_mission->IsTutorial()) {
    // Read after the mission's update, so a mission that ends on this step shows its result on the
    // same step. Free play and tutorials show none.
    const int state = m_mission->GetMissionState();
    if (state == EMission::kFailed || state == EMission::kSucceeded) {
      GameInterfaceServices* screens = GameInterfaceServices::Get();
      const BLString reason =
          state == EMission::kFailed ? m_mission->GetFailReason().ToNarrow() : BLString();
      screens->HideInterfaceScreens();
      if (state == EMission::kFailed) {
        screens->ShowMissionFailed(reason.GetText());
      } else {
        screens->ShowMissionSucceeded();
      }
      screens->ShowCursor();
      m_mission->HideBlackBars();
      Pause(false);
    }
  }
  // Storing the state closes the gate above: once it is no longer running, neither the update nor
  // the result screen comes again.
  if (m_mission != nullptr) m_lastMissionState = m_mission->GetCachedState();
}

void Game::UpdateSelectionMarkers(const EScene& scene) {
  // A boat transporter unloads at the landing stages of its kind, a fire
  // boat lands at its own, the bridge layer builds at the install points.
  bool transporter = false, boat = false, bridgeLayer = false;
  // One matching vehicle anywhere in the selection is enough. With none, the flags stay false and
  // the markers below are switched off, so an emptied selection must come through here as well.
  for (const EActor* actor : scene.GetSelection()) {
    if (actor->GetType() != ACTOR_VEHICLE) continue;
    const int type = static_cast<const ESceneObject*>(actor)->GetVehicleType();
    transporter = transporter || type == VT_FIREFIGHTERS_TFMB;
    boat = boat || type == VT_FIREFIGHTERS_FMB;
    bridgeLayer = bridgeLayer || type == VT_THW_FGRB_BLF;
  }
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  if (const EScene::ActorMap* points = scene.GetActorMap(ACTOR_WAITINGPOINT)) {
    for (auto* node = points->GetFirst(); node != nullptr; node = points->GetNext(node)) {
      const int kind = static_cast<const EWaitingPoint*>(node->GetValue())->GetKind();
      // Waiting points of other kinds are left untouched.
      if (kind == WPK_TFMB_LANDING_STAGE || kind == WPK_FMB_LANDING_STAGE)
        screens->SetRadarMarkerActive(node->GetValue(),
                                      kind == WPK_TFMB_LANDING_STAGE ? transporter : boat);
    }
  }
  if (const EScene::ActorMap* points = scene.GetActorMap(ACTOR_BRIDGEINSTALLPOINT)) {
    for (auto* node = points->GetFirst(); node != nullptr; node = points->GetNext(node))
      screens->SetRadarMarkerActive(node->GetValue(), bridgeLayer);
  }
}
