// BLThread: a worker thread that is itself a lock (BLCriticalSection), so
// that the worker and its owner share the worker's data under Lock/Unlock of
// the thread object.
//
// Suspending and stopping are cooperative: the thread function calls
// ShouldRun between its units of work. There it waits while the thread is
// suspended, and it returns false once a stop was requested, whereupon the
// function should return. A suspension therefore takes effect at the
// function's next ShouldRun, not at once; the owner does not wait for it.
// The worker must not call ShouldRun while it holds the thread object's lock,
// or an owner that suspends it and then locks waits for ever.
//
// No thread is ever killed. A thread that does not end when asked is
// reported and left running on its own; its function must then not touch the
// thread object again, which by then may be destroyed.
//
// The thread has an alternate signal stack of its own while its function
// runs (platform::ThreadSignalStack), so the crash handler also reports a
// stack overflow of the worker.
#pragma once

#include "baselib/system/BLCriticalSection.h"

#include <memory>
#include <thread>

// Flag of the constructor: the thread does not run its function until the
// first Resume.
constexpr int BL_THREAD_START_SUSPENDED = 1;

// Levels of SetPriority, from the least urgent to the most; Linux maps them
// to the thread's nice value.
constexpr int BL_THREAD_PRIORITY_LOWEST = 0;
constexpr int BL_THREAD_PRIORITY_IDLE = 1;
constexpr int BL_THREAD_PRIORITY_NORMAL = 2;
constexpr int BL_THREAD_PRIORITY_HIGHEST = 3;
constexpr int BL_THREAD_PRIORITY_TIME_CRITICAL = 4;

class BLThread : public BLCriticalSection {
 public:
  // Runs on the new thread with the thread object and the argument; its
  // result is the thread's exit code.
  using Function = int (*)(BLThread* thread, void* argument);

  // Without a function no thread is made. Otherwise the thread is started,
  // held before its function while flags has BL_THREAD_START_SUSPENDED. When
  // the system cannot make the thread, "Thread creation failed" is recorded
  // (code 4) and the object behaves as one made without a function.
  BLThread(Function function, int flags, void* argument);
  // Requests the stop (a suspended thread wakes for it) and waits up to 5
  // seconds for the thread to end; when it does not, Terminate. A thread
  // made suspended and never resumed ends without running its function.
  ~BLThread();
  BLThread(const BLThread&) = delete;
  BLThread& operator=(const BLThread&) = delete;

  // Each Suspend holds the thread at its next ShouldRun until a matching
  // Resume; the count nests up to 127. True on success, false without a
  // thread (and for a 128th Suspend).
  bool Suspend();
  bool Resume();
  // level is one of BL_THREAD_PRIORITY_*. Raising a thread above normal
  // needs the right to do so; without it, or for another level, false and
  // the priority stays.
  bool SetPriority(int level);
  // Linux gives no dynamic boost to switch: true with a thread, false
  // without.
  bool DisablePriorityBoost();
  bool EnablePriorityBoost();

  // Sets the stop flag and wakes a suspended thread, so that its ShouldRun
  // returns false.
  void RequestStop();
  // True while no stop was requested. Called by the thread function between
  // units of work, it first waits while the thread is suspended; called on
  // any other thread it only reads the flag.
  bool ShouldRun();

  // The last resort against a thread that does not end: prints "WARNING:
  // BLThread::Terminate() called", requests the stop and waits up to 100 ms.
  // A thread that has not ended by then is reported and left running on its
  // own. Either way the object has no thread afterwards. True when the thread
  // ended; false when it was left running or there was no thread.
  bool Terminate();

 private:
  struct Control;
  static void Run(std::shared_ptr<Control> control, BLThread* self, Function function,
                  void* argument, bool startSuspended);
  bool HasThread() const { return m_thread.joinable(); }
  bool OnThisThread() const;
  bool WaitForEnd(int milliseconds);

  // Shared with the running thread, which keeps it alive until its last
  // step: a thread left running never touches freed memory on its way out.
  std::shared_ptr<Control> m_control;
  std::thread m_thread;
  int m_threadId = 0;
  int m_flags;
  Function m_function;
  void* m_argument;
};
