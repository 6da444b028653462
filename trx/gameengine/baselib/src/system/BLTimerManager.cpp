/*
 * Owns a list of timers and advances them with one shared clock reading each time the update chain
 * calls back. The singleton joins the chain when constructed, and on destruction leaves it and
 * deletes the remaining timers. Timer callbacks may create or destroy timers during a pass, so
 * m_updating holds the current index and returns to -1 afterwards.
 */
#include "baselib/system/BLTimerManager.h"

#include "baselib/system/BLClock.h"
#include "baselib/system/BLSingleton.h"
#include "baselib/system/BLSystemOutput.h"
#include "baselib/system/BLTimer.h"
#include "baselib/system/UpdateChain.h"

#include <algorithm>
#include <new>

namespace {

using ManagerSingleton = BLSingletonOf<BLTimerManager>;
BLSingletonGuard<BLTimerManager> g_timerManagerGuard;

}  // namespace

BLTimerManager* BLTimerManager::GetInstance() {
  return ManagerSingleton::Get(nullptr);
}

void BLTimerManager::CreateInstance(const BLClock* clock) {
  ManagerSingleton::Create(clock);
}

void BLTimerManager::DestroyInstance() {
  ManagerSingleton::Destroy();
}

BLTimerManager::BLTimerManager(const BLClock* clock)
    : m_clock(clock != nullptr ? clock : &BLMonotonicClock()) {
  UpdateChain::GetInstance()->Add(UpdateCallback);
}

BLTimerManager::~BLTimerManager() {
  // At program exit the chain may be gone already; it is not made again.
  if (UpdateChain* chain = BLSingletonOf<UpdateChain>::Peek()) chain->Remove(UpdateCallback);
  for (BLTimer* timer : m_timers) delete timer;
}

int BLTimerManager::UpdateCallback() {
  if (BLTimerManager* manager = ManagerSingleton::Peek()) manager->Update();
  return 0;
}

double BLTimerManager::GetTime() const {
  return static_cast<double>(m_clock->GetCounter()) / static_cast<double>(m_clock->GetFrequency());
}

BLTimer* BLTimerManager::CreateTimer(int ticksPerSecond) {
  if (ticksPerSecond < 1) {
    BLSystemReportError("BLTimerManager: a timer needs at least one tick per second", 2, __FILE__,
                        __LINE__);
    return nullptr;
  }
  auto* timer = new (std::nothrow) BLTimer(*m_clock, ticksPerSecond);
  if (timer == nullptr) {
    BLSystemReportError("Out of memory", 1, __FILE__, __LINE__);
    return nullptr;
  }
  m_timers.push_back(timer);
  return timer;
}

BLTimer* BLTimerManager::CreateIntervalTimer(float seconds) {
  // The 1000 only satisfies the check for a valid resolution; SetInterval replaces the tick length
  // at once.
  BLTimer* timer = CreateTimer(1000);
  if (timer != nullptr) timer->SetInterval(seconds);
  return timer;
}

void BLTimerManager::DestroyTimer(BLTimer* timer) {
  const auto found = std::find(m_timers.begin(), m_timers.end(), timer);
  // Null, or a pointer that is not in the list, is ignored.
  if (found == m_timers.end()) return;
  const int index = static_cast<int>(found - m_timers.begin());
  m_timers.erase(found);
  // Keeps the loop in Update on course: if timer 2 destroys itself, the index drops to 1 and the
  // next increment reaches the former timer 3, which would otherwise be skipped.
  if (m_updating >= 0 && index <= m_updating) --m_updating;
  delete timer;
}

void BLTimerManager::Update() {
  const uint64_t now = m_clock->GetCounter();
  // The size is read anew each round, so a timer created by a callback is advanced in the same
  // pass.
  for (m_updating = 0; m_updating < static_cast<int>(m_timers.size()); ++m_updating) {
    m_timers[static_cast<size_t>(m_updating)]->Advance(now);
  }
  m_updating = -1;
}
