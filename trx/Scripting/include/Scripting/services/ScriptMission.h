// The scripts' Mission functions: objectives, named timers that call the
// mission script's OnTimer, counters, cutscenes and black bars, hints, the
// money and the countdown, and the map's default mission logic. Each works
// on the current mission (the running Game's); without one a setter does
// nothing and a query answers as for a name that is not there (0, false,
// -1; IsObjectiveAccomplished true).
//
// Main thread only.
#pragma once

#include "Scripting/interp/ScriptApi.h"

namespace Mission {
// The objective's text is its name looked up in the string tables; a name
// already there keeps its objective.
TRXSCRIPT_API void AddObjective(const char* Name_);
TRXSCRIPT_API void RemoveObjective(const char* Name_);
TRXSCRIPT_API void RemoveAllObjectives();
TRXSCRIPT_API bool HasObjective(const char* Name_);
TRXSCRIPT_API void SetObjectiveAccomplished(const char* Name_, bool State_);
// True for a name that is not there.
TRXSCRIPT_API bool IsObjectiveAccomplished(const char* Name_);
// True when there is none.
TRXSCRIPT_API bool AllObjectivesAccomplished();
// The map's mission conditions: every positive one holds / any negative one
// holds.
TRXSCRIPT_API bool IsDefaultLogicPositive();
TRXSCRIPT_API bool IsDefaultLogicNegative();
// A new timer of the name (one of that name goes; made from OnTimer it
// replaces the old one after the timers' pass), started. Game time counts
// the step length in whole milliseconds, physics time whole seconds of the
// physics steps. Always true.
TRXSCRIPT_API bool StartSingleTimer(const char* Name_, float TimeOut_, bool usePhysicsTicks_);
TRXSCRIPT_API bool StartIntervalTimer(const char* Name_, float TimeOut_, bool usePhysicsTicks_);
// Stopped (kept); true also for a timer that is not there.
TRXSCRIPT_API bool StopTimer(const char* Name_);
// False for a timer that is not there.
TRXSCRIPT_API bool PauseTimer(const char* Name_);
TRXSCRIPT_API bool ResumeTimer(const char* Name_);
// The new time-out in seconds (not below 0); -1 for a timer that is not
// there.
TRXSCRIPT_API float ModifyTimeOut(const char* TimerName_, float TimeDifference_);
TRXSCRIPT_API bool TimerIsStarted(const char* name);
// 0 for a counter that is not there, which is not made.
TRXSCRIPT_API int GetCounter(const char* Counter_);
// The new value; a counter that is not there starts from 0.
TRXSCRIPT_API int IncCounter(const char* Counter_, int Amount_);
TRXSCRIPT_API int DecCounter(const char* Counter_, int Amount_);
TRXSCRIPT_API int SetCounter(const char* Counter_, int Value_);
TRXSCRIPT_API void ResetCounters();
// The mission's cutscene controller: nothing while one runs / none runs.
// The restore transition lasts 1 s when restoreTransitionDuration_ is true
// (the parameter is a bool), else the camera jumps back.
TRXSCRIPT_API void StartCutScene(bool useCamLimitsForTransition_);
TRXSCRIPT_API void EndCutScene(bool restoreOldCamLocation_, bool restoreTransitionDuration_);
TRXSCRIPT_API bool IsCutSceneRunning();
// Durations in seconds of real time, 0 or less: tx_blackbar_fadetime. The
// show also puts the mouse cursor in the middle of the screen.
TRXSCRIPT_API void ShowBlackBars(float duration_);
TRXSCRIPT_API void HideBlackBars(float duration_);
TRXSCRIPT_API void CloseBlackBars(float duration_, float blackDuration_);
// The hint (a string-table id) in the message display and its voice
// (SoundFile, or "mod:Audio/FX/Voices/Hints/<HintText>.wav") queued.
TRXSCRIPT_API void PlayHint(const char* HintText, const char* SoundFile);
// Whole seconds of game steps.
TRXSCRIPT_API int GetMissionTime();
TRXSCRIPT_API int GetMoneyLeft();
TRXSCRIPT_API void SetMoney(int Amount_);
// Seconds x tx_tickspersecond game steps, running; the rest shows as
// "hh:mm:ss" and OnCountDownEnded comes when it reaches exactly 0.
TRXSCRIPT_API void StartCountDown(int Seconds_);
TRXSCRIPT_API void PauseCountDown();
TRXSCRIPT_API void ResumeCountDown();
TRXSCRIPT_API void StopCountDown();
TRXSCRIPT_API int GetCountDownSeconds();
TRXSCRIPT_API void SetCountDownColor(float red_, float green_, float blue_);
}  // namespace Mission
