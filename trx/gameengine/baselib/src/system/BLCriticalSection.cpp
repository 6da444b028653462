/*
 * Wraps a mutex with its owner, a nesting depth and a count of Enter calls, waiting ones included,
 * so that Leave can refuse a foreign thread and IsLocked needs no lock.
 */
#include "baselib/system/BLCriticalSection.h"

#include "baselib/system/BLSystemOutput.h"

void BLCriticalSection::Init() {
  m_count.store(0);
}

void BLCriticalSection::Delete() {}

void BLCriticalSection::Enter() {
  m_count.fetch_add(1);
  m_mutex.lock();
  m_owner.store(std::this_thread::get_id());
  ++m_depth;
}

bool BLCriticalSection::Leave() {
  if (m_owner.load() != std::this_thread::get_id()) {
    BLSystemReportError("BLCriticalSection: Leave by a thread that has not entered", 2, __FILE__,
                        __LINE__);
    return false;
  }
  int count = m_count.load();
  while (count > 0 && !m_count.compare_exchange_weak(count, count - 1)) {
  }
  // Cleared before the unlock; afterwards it could overwrite the next owner's id.
  if (--m_depth == 0) m_owner.store(std::thread::id());
  m_mutex.unlock();
  return true;
}

bool BLCriticalSection::IsLocked() const {
  return m_count.load() > 0;
}

bool BLCriticalSection::Lock() {
  Enter();
  return true;
}

bool BLCriticalSection::Unlock() {
  return Leave();
}
