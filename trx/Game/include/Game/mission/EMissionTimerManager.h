// The mission's named timers. A timer counts game-step time (or physics
// time) while it is started and not paused; at its time-out it calls the
// mission's OnTimer with its name and time-out: a single timer once (then it
// stops), an interval timer as often as the elapsed time covers, keeping the
// rest. Timers made while the timers update (from an OnTimer) wait in a
// second map and replace the timer of their name after the update, so a
// timer may restart itself from its own OnTimer.
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"

#include <cstdint>
#include <map>
#include <vector>
#include <memory>

class EMission;
class ESerializer;

struct EMissionTimer {
  static constexpr int32_t kInterval = 0;
  static constexpr int32_t kSingle = 1;

  BLString name;
  // truncate(timeOutSec x 1000).
  int32_t timeOutMs = 0;
  float timeOutSec = 0.0f;
  int32_t kind = kSingle;
  bool started = false;
  bool paused = false;
  int32_t elapsedMs = 0;
  // Counts physics time (physicsStartMs is the physics time at the start or
  // the last firing) instead of game-step time.
  bool physicsTime = false;
  int32_t physicsStartMs = 0;
  // Made again while the timers updated: its successor waits in the second
  // map, and this one neither fires again nor answers its name.
  bool replaced = false;
};

class EMissionTimerManager {
 public:
  EMissionTimerManager() = default;
  EMissionTimerManager(const EMissionTimerManager&) = delete;
  EMissionTimerManager& operator=(const EMissionTimerManager&) = delete;

  // A new stopped timer of the name (kind EMissionTimer::kSingle or
  // kInterval; a negative time-out counts as 0) replaces one of that name.
  void CreateTimer(const char* name, int kind, float timeOutSec, bool physicsTime);
  // Started, elapsed 0, the physics start at physicsNowMs. False for an
  // absent name.
  bool StartTimer(const char* name, int32_t physicsNowMs);
  bool StopTimer(const char* name);
  // False for an absent name.
  bool PauseTimer(const char* name);
  bool ResumeTimer(const char* name);
  // The time-out changes by differenceSec (not below 0); the new time-out,
  // -1 for an absent name.
  float ModifyTimeOut(const char* name, float differenceSec);
  // False for an absent or null name.
  bool TimerIsStarted(const char* name) const;
  // The live timer of the name (the main map's unless replaced, else the
  // second map's); null when absent.
  const EMissionTimer* Find(const char* name) const;
  // Both maps.
  int GetCount() const;
  // The names of both maps, each once, in name order.
  std::vector<BLString> GetNames() const;
  void Clear();

  // One game step: every timer of the main map in name order advances by
  // stepMs (physics timers read physicsNowMs) and fires into the mission;
  // then the timers made meanwhile replace those of their names.
  void Update(EMission& mission, int32_t stepMs, int32_t physicsNowMs);
  bool IsUpdating() const { return m_updating; }

  // The timers block: count of both maps, then each timer.
  bool SerializeTo(ESerializer& serializer) const;
  // Reads the block into a new set (checked against the bytes left before
  // anything is made); false, with this set unchanged, when it is damaged.
  static bool ReadBlock(ESerializer& serializer, EMissionTimerManager* into);
  // Adds the timers of another set to the main map (replacing namesakes).
  void Merge(EMissionTimerManager&& other);

 private:
  using TimerMap = std::map<BLString, std::unique_ptr<EMissionTimer>, BLNameLess>;
  EMissionTimer* FindLive(const char* name) const;
  void UpdateTimer(EMission& mission, EMissionTimer& timer, int32_t stepMs, int32_t physicsNowMs);

  TimerMap m_timers;
  TimerMap m_pending;
  bool m_updating = false;
};
