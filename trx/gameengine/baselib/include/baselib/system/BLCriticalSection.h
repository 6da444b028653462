// BLCriticalSection: a recursive lock with a count of its entries. The
// thread that entered it may enter again; each Enter needs its Leave.
//
// The count is a hint shared by all threads, not an owner record: a thread
// waiting in Enter already counts, so IsLocked may be true before anyone
// holds the lock.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

class BLCriticalSection {
 public:
  BLCriticalSection() = default;
  BLCriticalSection(const BLCriticalSection&) = delete;
  BLCriticalSection& operator=(const BLCriticalSection&) = delete;

  // Sets the count to 0; call it before first use, while nobody holds the
  // lock. The lock itself is usable from construction.
  void Init();
  // Ends the use of the lock; nothing may hold it. The lock is released
  // with the object.
  void Delete();
  // Raises the count, then waits for the lock.
  void Enter();
  // Lowers the count (not below 0), then leaves the lock. A thread that does
  // not hold the lock leaves nothing: the misuse is recorded (code 2) and
  // false returned.
  bool Leave();
  // The count is above 0.
  bool IsLocked() const;
  // Enter, then true.
  bool Lock();
  // Leave.
  bool Unlock();

 private:
  std::recursive_mutex m_mutex;
  std::atomic<int> m_count{0};
  // The holder and how often it entered, so that a Leave of another thread
  // is refused instead of unlocking a lock it does not hold.
  std::atomic<std::thread::id> m_owner{};
  int m_depth = 0;
};
