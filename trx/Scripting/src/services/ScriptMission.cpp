/*
 * Lets scripts drive the current mission: objectives, timers, counters, cut scenes, black bars,
 * money and the countdown. The functions look the mission up at each call and keep no state here,
 * so they follow a change of mission at once. Without a mission, actions are dropped and queries
 * give a fixed answer, which differs between functions and is worth checking before relying on it.
 * The default win and lose logic and the mission time come from other objects and do not ask for
 * the mission.
 */
#include "Scripting/services/ScriptMission.h"

#include "Game/game/Game.h"
#include "Game/game/GameServices.h"
#include "Game/mission/ECutScene.h"
#include "Game/mission/EMission.h"
#include "objects/core/EObjectVars.h"
#include "world/mapactors/EMissionConditions.h"

#include <algorithm>

namespace {

// Where ShowBlackBars puts the mouse cursor: the middle of the 1024 x 768
// interface space.
constexpr float kCursorCentreX = 512.0f;
constexpr float kCursorCentreY = 384.0f;
// EndCutScene's restore transition when its flag is set, seconds.
constexpr float kRestoreTransitionSec = 1.0f;

// Held at 1 or more because GetMissionTime divides by it.
int TicksPerSecond() {
  return std::max(1, tx_tickspersecond.GetInt());
}

}  // namespace

void Mission::AddObjective(const char* Name_) {
  if (EMission* mission = GetCurrentMission()) mission->GetObjectives().Add(Name_);
}

void Mission::RemoveObjective(const char* Name_) {
  if (EMission* mission = GetCurrentMission()) mission->GetObjectives().Remove(Name_);
}

void Mission::RemoveAllObjectives() {
  if (EMission* mission = GetCurrentMission()) mission->GetObjectives().RemoveAll();
}

bool Mission::HasObjective(const char* Name_) {
  EMission* mission = GetCurrentMission();
  return mission != nullptr && mission->GetObjectives().Has(Name_);
}

void Mission::SetObjectiveAccomplished(const char* Name_, bool State_) {
  if (EMission* mission = GetCurrentMission())
    mission->GetObjectives().SetAccomplished(Name_, State_);
}

bool Mission::IsObjectiveAccomplished(const char* Name_) {
  EMission* mission = GetCurrentMission();
  // Without a mission the answer is true, as in AllObjectivesAccomplished, while HasObjective says
  // false. A true here therefore does not prove that the objective exists.
  return mission == nullptr || mission->GetObjectives().IsAccomplished(Name_);
}

bool Mission::AllObjectivesAccomplished() {
  EMission* mission = GetCurrentMission();
  return mission == nullptr || mission->GetObjectives().AllAccomplished();
}

bool Mission::IsDefaultLogicPositive() {
  // Asks the shared mission conditions, not the current mission, so there is no test for one.
  return EMissionConditions::GetMissionConditions()->CheckPositive();
}

bool Mission::IsDefaultLogicNegative() {
  return EMissionConditions::GetMissionConditions()->CheckNegative();
}

bool Mission::StartSingleTimer(const char* Name_, float TimeOut_, bool usePhysicsTicks_) {
  if (EMission* mission = GetCurrentMission())
    mission->StartSingleTimer(Name_, TimeOut_, usePhysicsTicks_);
  // True even without a mission, so the result does not tell whether a timer was started;
  // TimerIsStarted does.
  return true;
}

bool Mission::StartIntervalTimer(const char* Name_, float TimeOut_, bool usePhysicsTicks_) {
  if (EMission* mission = GetCurrentMission())
    mission->StartIntervalTimer(Name_, TimeOut_, usePhysicsTicks_);
  return true;
}

bool Mission::StopTimer(const char* Name_) {
  if (EMission* mission = GetCurrentMission()) mission->GetTimers().StopTimer(Name_);
  // Also true whatever happened, unlike PauseTimer and ResumeTimer, which pass on the timers' own
  // answer.
  return true;
}

bool Mission::PauseTimer(const char* Name_) {
  EMission* mission = GetCurrentMission();
  return mission != nullptr && mission->GetTimers().PauseTimer(Name_);
}

bool Mission::ResumeTimer(const char* Name_) {
  EMission* mission = GetCurrentMission();
  return mission != nullptr && mission->GetTimers().ResumeTimer(Name_);
}

float Mission::ModifyTimeOut(const char* TimerName_, float TimeDifference_) {
  EMission* mission = GetCurrentMission();
  // -1 marks the missing mission; otherwise the value comes from the timers.
  return mission != nullptr ? mission->GetTimers().ModifyTimeOut(TimerName_, TimeDifference_)
                            : -1.0f;
}

bool Mission::TimerIsStarted(const char* name) {
  EMission* mission = GetCurrentMission();
  return mission != nullptr && mission->GetTimers().TimerIsStarted(name);
}

int Mission::GetCounter(const char* Counter_) {
  EMission* mission = GetCurrentMission();
  return mission != nullptr ? mission->GetCounter(Counter_) : 0;
}

int Mission::IncCounter(const char* Counter_, int Amount_) {
  EMission* mission = GetCurrentMission();
  // Without a mission nothing is counted and the result is 0, whatever the amount.
  return mission != nullptr ? mission->IncCounter(Counter_, Amount_) : 0;
}

int Mission::DecCounter(const char* Counter_, int Amount_) {
  EMission* mission = GetCurrentMission();
  return mission != nullptr ? mission->DecCounter(Counter_, Amount_) : 0;
}

int Mission::SetCounter(const char* Counter_, int Value_) {
  if (EMission* mission = GetCurrentMission()) mission->SetCounter(Counter_, Value_);
  // Returns the value asked for, not one read back, so it is the same with or without a mission.
  return Value_;
}

void Mission::ResetCounters() {
  if (EMission* mission = GetCurrentMission()) mission->ResetCounters();
}

void Mission::StartCutScene(bool useCamLimitsForTransition_) {
  if (EMission* mission = GetCurrentMission())
    mission->GetCutScene().StartCutScene(useCamLimitsForTransition_);
}

// The second parameter is a flag despite its name: true gives a restore transition of 1 second,
// false one of 0 seconds.
void Mission::EndCutScene(bool restoreOldCamLocation_, bool restoreTransitionDuration_) {
  EMission* mission = GetCurrentMission();
  if (mission == nullptr) return;
  mission->GetCutScene().EndCutScene(restoreOldCamLocation_,
                                     restoreTransitionDuration_ ? kRestoreTransitionSec : 0.0f);
}

bool Mission::IsCutSceneRunning() {
  const EMission* mission = GetCurrentMission();
  // PeekCutScene may return null even with a mission, so it is tested before IsRunning is asked.
  return mission != nullptr && mission->PeekCutScene() != nullptr &&
         mission->PeekCutScene()->IsRunning();
}

void Mission::ShowBlackBars(float duration_) {
  EMission* mission = GetCurrentMission();
  if (mission == nullptr) return;
  // The cursor is centred before the bars are shown. HideBlackBars and CloseBlackBars leave it
  // where it is.
  GameInterfaceServices::Get()->SetCursorPosition(kCursorCentreX, kCursorCentreY);
  mission->GetCutScene().ShowBlackBars(duration_);
}

void Mission::HideBlackBars(float duration_) {
  if (EMission* mission = GetCurrentMission()) mission->GetCutScene().HideBlackBars(duration_);
}

void Mission::CloseBlackBars(float duration_, float blackDuration_) {
  if (EMission* mission = GetCurrentMission())
    mission->GetCutScene().CloseBlackBars(duration_, blackDuration_);
}

void Mission::PlayHint(const char* HintText, const char* SoundFile) {
  if (EMission* mission = GetCurrentMission()) mission->PlayHint(HintText, SoundFile);
}

// Counts game steps, not wall-clock time, and drops the fraction: at 25 ticks per second both 1250
// and 1274 steps give 50 seconds. The present tick rate is applied to all steps so far, so
// changing it also changes the time already reported.
int Mission::GetMissionTime() {
  const Game* game = Game::GetCurrent();
  return game != nullptr ? game->GetGameStepCount() / TicksPerSecond() : 0;
}

int Mission::GetMoneyLeft() {
  const EMission* mission = GetCurrentMission();
  // 0 can mean an empty account or no mission at all.
  return mission != nullptr ? mission->GetMoneyLeft() : 0;
}

void Mission::SetMoney(int Amount_) {
  if (EMission* mission = GetCurrentMission()) mission->SetMoney(Amount_);
}

void Mission::StartCountDown(int Seconds_) {
  // Scripts give whole seconds; the mission takes them as a float.
  if (EMission* mission = GetCurrentMission())
    mission->StartCountDown(static_cast<float>(Seconds_));
}

void Mission::PauseCountDown() {
  if (EMission* mission = GetCurrentMission()) mission->PauseCountDown();
}

void Mission::ResumeCountDown() {
  if (EMission* mission = GetCurrentMission()) mission->ResumeCountDown();
}

void Mission::StopCountDown() {
  if (EMission* mission = GetCurrentMission()) mission->StopCountDown();
}

int Mission::GetCountDownSeconds() {
  const EMission* mission = GetCurrentMission();
  // Gives 0 without a mission, so a script waiting for 0 also goes on when the mission is gone.
  return mission != nullptr ? mission->GetCountDownSeconds() : 0;
}

void Mission::SetCountDownColor(float red_, float green_, float blue_) {
  if (EMission* mission = GetCurrentMission()) mission->SetCountDownColor(red_, green_, blue_);
}
