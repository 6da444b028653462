/*
 * Keeps a mission's named timers, advances them each step and calls the mission's OnTimer when one
 * runs out. Because OnTimer may create, replace or clear timers, changes made during Update are
 * deferred: old timers are only marked as replaced and new ones wait in a second map until the
 * walk is over. Lookups by name go through FindLive, which hides that split from the start, stop,
 * pause and change calls. Saving writes both maps as one list; loading checks each record while
 * filling a manager, and Merge moves the result into another.
 */
#include "Game/mission/EMissionTimerManager.h"

#include "Game/mission/EMission.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The fewest bytes one stored timer takes (untagged): two strings' lengths,
// four 4-byte numbers, an int and three bools.
constexpr int kMinTimerBytes = 4 + 4 + 4 + 4 + 4 + 1 + 4 + 1 + 4 + 1;

// 1.5 s gives 1500 and 0.0005 s gives 0, which UpdateTimer treats as due in every update.
int32_t MillisecondsOf(float seconds) {
  // Truncated; a time-out beyond the int range counts as the largest.
  const double ms = static_cast<double>(seconds) * 1000.0;
  // NaN fails the comparison and so gives 0 too.
  if (!(ms > 0.0)) return 0;
  if (ms >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(ms);
}

}  // namespace

// A timer marked as replaced is passed over in favour of its pending successor. After a Clear
// inside an update there is no successor, and the name is not found although the old timer still
// exists.
EMissionTimer* EMissionTimerManager::FindLive(const char* name) const {
  if (name == nullptr) return nullptr;
  const auto found = m_timers.find(name);
  if (found != m_timers.end() && !found->second->replaced) return found->second.get();
  const auto waiting = m_pending.find(name);
  return waiting != m_pending.end() ? waiting->second.get() : nullptr;
}

const EMissionTimer* EMissionTimerManager::Find(const char* name) const {
  return FindLive(name);
}

void EMissionTimerManager::CreateTimer(const char* name, int kind, float timeOutSec,
                                       bool physicsTime) {
  auto timer = std::make_unique<EMissionTimer>();
  timer->name = name != nullptr ? name : "";
  // Any unknown kind becomes a single timer; ReadBlock applies the same rule to stored ones.
  timer->kind =
      kind == EMissionTimer::kInterval ? EMissionTimer::kInterval : EMissionTimer::kSingle;
  // Negative, infinite and NaN time-outs become 0, so the later arithmetic works on finite values.
  timer->timeOutSec = std::isfinite(timeOutSec) ? std::max(0.0f, timeOutSec) : 0.0f;
  timer->timeOutMs = MillisecondsOf(timer->timeOutSec);
  timer->physicsTime = physicsTime;
  const auto found = m_timers.find(timer->name);
  if (!m_updating) {
    if (found != m_timers.end()) m_timers.erase(found);
    m_timers[timer->name] = std::move(timer);
    return;
  }
  // The timer of that name may be the one firing now: it stays alive until
  // the update ends and is replaced then.
  if (found != m_timers.end()) found->second->replaced = true;
  // Creating the same name twice in one update keeps only the last one.
  m_pending[timer->name] = std::move(timer);
}

// Also restarts a running timer from zero. The paused flag is left alone, so a paused timer stays
// paused until ResumeTimer.
bool EMissionTimerManager::StartTimer(const char* name, int32_t physicsNowMs) {
  EMissionTimer* timer = FindLive(name);
  if (timer == nullptr) return false;
  timer->started = true;
  timer->elapsedMs = 0;
  timer->physicsStartMs = physicsNowMs;
  return true;
}

// Returns whether the timer exists, not whether it was running. Called from the timer's own
// OnTimer, it also ends the repeat loop in UpdateTimer.
bool EMissionTimerManager::StopTimer(const char* name) {
  EMissionTimer* timer = FindLive(name);
  if (timer != nullptr) timer->started = false;
  return timer != nullptr;
}

bool EMissionTimerManager::PauseTimer(const char* name) {
  EMissionTimer* timer = FindLive(name);
  if (timer != nullptr) timer->paused = true;
  return timer != nullptr;
}

bool EMissionTimerManager::ResumeTimer(const char* name) {
  EMissionTimer* timer = FindLive(name);
  if (timer != nullptr) timer->paused = false;
  return timer != nullptr;
}

// The change is relative and the result is held at 0: 5 s changed by -7 gives 0. Since time-outs
// are never negative, -1 can mean "no such timer". The elapsed time stays, so shortening the
// time-out below it makes a started timer due in the next update.
float EMissionTimerManager::ModifyTimeOut(const char* name, float differenceSec) {
  EMissionTimer* timer = FindLive(name);
  if (timer == nullptr) return -1.0f;
  const float changed = timer->timeOutSec + differenceSec;
  timer->timeOutSec = std::isfinite(changed) ? std::max(0.0f, changed) : 0.0f;
  timer->timeOutMs = MillisecondsOf(timer->timeOutSec);
  return timer->timeOutSec;
}

bool EMissionTimerManager::TimerIsStarted(const char* name) const {
  const EMissionTimer* timer = FindLive(name);
  return timer != nullptr && timer->started;
}

std::vector<BLString> EMissionTimerManager::GetNames() const {
  std::vector<BLString> names;
  for (const auto& [name, timer] : m_timers) names.push_back(name);
  for (const auto& [name, timer] : m_pending) {
    // During an update a name can be in both maps; it is listed once.
    if (m_timers.find(name) == m_timers.end()) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), BLNameLess());
  return names;
}

// Counts a replaced timer and its successor separately. SerializeTo relies on this, since it
// writes a record for each entry of both maps.
int EMissionTimerManager::GetCount() const {
  return static_cast<int>(m_timers.size() + m_pending.size());
}

void EMissionTimerManager::Clear() {
  // From inside an update the firing timer must stay alive: only mark.
  if (m_updating) {
    // Marked timers are skipped by FindLive and by the rest of the walk, then erased at the end of
    // Update. Timers created after this call in the same update go to the pending map and survive.
    for (auto& entry : m_timers) entry.second->replaced = true;
    m_pending.clear();
    return;
  }
  m_timers.clear();
  m_pending.clear();
}

void EMissionTimerManager::Update(EMission& mission, int32_t stepMs, int32_t physicsNowMs) {
  m_updating = true;
  // No timer leaves the main map while the flag is set, so the walk stays
  // valid whatever the mission's OnTimer does with the timers.
  for (auto& entry : m_timers) UpdateTimer(mission, *entry.second, stepMs, physicsNowMs);
  m_updating = false;
  // Also removes timers that Clear marked and that have no successor to take their place.
  for (auto it = m_timers.begin(); it != m_timers.end();) {
    it = it->second->replaced ? m_timers.erase(it) : std::next(it);
  }
  // Pending timers join only after the walk, so they take their first step in the next update.
  for (auto& entry : m_pending) m_timers[entry.first] = std::move(entry.second);
  m_pending.clear();
}

void EMissionTimerManager::UpdateTimer(EMission& mission, EMissionTimer& timer, int32_t stepMs,
                                       int32_t physicsNowMs) {
  if (!timer.started || timer.paused || timer.replaced) return;
  if (timer.physicsTime) {
    // Worked out from the start stamp, not added up, so stepMs plays no part for these timers.
    timer.elapsedMs = physicsNowMs - timer.physicsStartMs;
  } else {
    // Summed in 64 bits and capped, so a long-running timer cannot overflow into a negative time.
    timer.elapsedMs = static_cast<int32_t>(std::min<int64_t>(
        static_cast<int64_t>(timer.elapsedMs) + stepMs, std::numeric_limits<int32_t>::max()));
  }
  if (timer.elapsedMs < timer.timeOutMs) return;
  // The name is copied: OnTimer may replace the timer.
  const BLString name = timer.name;
  // The timer still counts as started inside OnTimer and is stopped afterwards. To run again from
  // there it must be created anew, which makes a separate pending timer that these lines don't
  // touch.
  if (timer.kind == EMissionTimer::kSingle) {
    mission.OnTimer(name, timer.timeOutSec);
    timer.elapsedMs = 0;
    timer.started = false;
    return;
  }
  // Catches up when a step spans several intervals: with a time-out of 1000 and 2500 elapsed,
  // OnTimer is called twice and 500 carries over. A time-out of 0 fires once per update instead of
  // looping forever.
  do {
    mission.OnTimer(name, timer.timeOutSec);
    // OnTimer may have replaced, cleared or stopped this timer, and then it must not fire again.
    if (timer.replaced || !timer.started) break;
    // OnTimer may also have restarted the timer or lengthened its time-out, so the difference is
    // kept from going below zero.
    timer.elapsedMs = timer.elapsedMs > timer.timeOutMs ? timer.elapsedMs - timer.timeOutMs : 0;
  } while (timer.timeOutMs != 0 && timer.elapsedMs >= timer.timeOutMs);
  timer.physicsStartMs = physicsNowMs;
}

// The order of the fields must match ReadBlock. Main timers go out before pending ones, so on
// loading a successor overwrites the replaced timer stored under the same key.
bool EMissionTimerManager::SerializeTo(ESerializer& serializer) const {
  serializer.WriteUInt(static_cast<uint32_t>(GetCount()));
  for (const TimerMap* map : {&m_timers, &m_pending}) {
    for (const auto& entry : *map) {
      const EMissionTimer& timer = *entry.second;
      serializer.WriteBLString(entry.first);
      serializer.WriteBLString(timer.name);
      serializer.WriteLong(timer.timeOutMs);
      serializer.WriteFloat(timer.timeOutSec);
      serializer.WriteInt(timer.kind);
      serializer.WriteBool(timer.started);
      serializer.WriteLong(timer.elapsedMs);
      serializer.WriteBool(timer.physicsTime);
      serializer.WriteLong(timer.physicsStartMs);
      serializer.WriteBool(timer.paused);
    }
  }
  return !serializer.Failed();
}

// On failure the target may already hold the records read before the bad one, so its contents
// should be used only after true.
bool EMissionTimerManager::ReadBlock(ESerializer& serializer, EMissionTimerManager* into) {
  uint32_t count = 0;
  serializer.ReadUInt(&count);
  if (serializer.Failed()) return false;
  // Refuses a count the remaining data cannot hold before any timer is made: at 31 bytes each, 100
  // bytes allow at most 3.
  if (count > static_cast<uint32_t>(serializer.GetBytesLeft() / kMinTimerBytes)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    BLString key;
    auto timer = std::make_unique<EMissionTimer>();
    serializer.ReadBLString(&key);
    serializer.ReadBLString(&timer->name);
    serializer.ReadLong(&timer->timeOutMs);
    serializer.ReadFloat(&timer->timeOutSec);
    serializer.ReadInt(&timer->kind);
    serializer.ReadBool(&timer->started);
    serializer.ReadLong(&timer->elapsedMs);
    serializer.ReadBool(&timer->physicsTime);
    serializer.ReadLong(&timer->physicsStartMs);
    serializer.ReadBool(&timer->paused);
    if (serializer.Failed()) return false;
    // Holds stored values to what CreateTimer guarantees; UpdateTimer's repeat loop needs a
    // time-out that is not negative.
    if (!std::isfinite(timer->timeOutSec) || timer->timeOutSec < 0.0f || timer->timeOutMs < 0)
      return false;
    if (timer->kind != EMissionTimer::kInterval) timer->kind = EMissionTimer::kSingle;
    into->m_timers[key] = std::move(timer);
  }
  return true;
}

// Timers of the same name are overwritten by the other manager's. Its pending map is not taken
// over; ReadBlock fills only the main one.
void EMissionTimerManager::Merge(EMissionTimerManager&& other) {
  for (auto& entry : other.m_timers) m_timers[entry.first] = std::move(entry.second);
  other.m_timers.clear();
}
