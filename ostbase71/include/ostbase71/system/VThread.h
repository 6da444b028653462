// VThread: one worker thread whose body is a virtual function of a derived
// class.
#pragma once

#include "ostbase71/core/Ostbase.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Scheduling priorities, with the values the engine stores for them.
enum VThreadPriority {
  VTHREAD_PRIORITY_IDLE = -15,
  VTHREAD_PRIORITY_LOWEST = -2,
  VTHREAD_PRIORITY_BELOW_NORMAL = -1,
  VTHREAD_PRIORITY_NORMAL = 0,
  VTHREAD_PRIORITY_ABOVE_NORMAL = 1,
  VTHREAD_PRIORITY_HIGHEST = 2,
  VTHREAD_PRIORITY_TIME_CRITICAL = 15,
};

// Derive, implement ThreadFunc and call Go. The object must outlive its
// thread: destroy it only after WaitUntilFinished or Stop. The thread has an
// alternate signal stack of its own while the body runs
// (platform::ThreadSignalStack), so a crash handler installed with
// SA_ONSTACK still runs when the body overflows its stack.
//
// Stopping is cooperative: Stop asks the body to end and waits for it. A body
// that runs for long should check StopRequested() now and then (Sleep returns
// early once a stop is asked for); a body that never looks makes Stop wait
// until it ends by itself. Threads are never killed.
//
// Every member may be called from any thread; the state is kept under a lock
// and in atomics.
class OSTBASE_API VThread {
 public:
  VThread();
  // A thread still running here is a programmer error: the assertion box is
  // shown, then the thread is stopped (exit code 0xFFFFFFFF) and waited for.
  virtual ~VThread();

  // One object controls one thread; copies would race for it.
  VThread(const VThread&) = delete;
  VThread& operator=(const VThread&) = delete;

  // Starts the thread; 1 when it runs, 0 when it could not be started or
  // when this object's previous thread is still running (a second thread
  // would share the object's state with the first).
  int Go();

  // Asks the running body to end, waits for it, then stores exitCode as the
  // return value and sets the state to finished. Does nothing when no thread
  // runs. Called from the body itself it only asks and cannot wait; exitCode
  // still becomes the return value once the body has returned.
  void Stop(unsigned long exitCode);

  // Waits without time limit for the running thread to end; returns the
  // return value (0 for a thread never started).
  unsigned long WaitUntilFinished();

  // Changes the running thread's priority; nothing when no thread runs.
  // Raising above normal needs the right to do so and is otherwise ignored.
  void SetThreadPriority(VThreadPriority priority);

  // Non-null while the thread runs; cleared when the body has returned.
  void* GetThreadHandle();
  unsigned long GetReturnValue();
  // 0 never started, 1 running, 2 finished or stopped.
  int GetState();
  // The kernel's id of the running thread, 0 when none runs.
  uint32_t GetThreadId();

 protected:
  // The thread body; its result becomes the return value.
  virtual unsigned int ThreadFunc() = 0;

  // Entry of the new thread, with the object as argument.
  static unsigned int StaticThreadFunc(void* object);

  // Suspends the calling thread for the given time, or until Stop is called.
  void Sleep(unsigned int milliseconds);

  // True once Stop (or the destructor) asked the body to end.
  bool StopRequested() const;

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::thread m_thread;  // under m_lock
  std::atomic<uint32_t> m_threadId{0};
  std::atomic<uintptr_t> m_handle{0};
  std::atomic<uint32_t> m_returnValue{0};
  std::atomic<int> m_state{0};
  std::atomic<bool> m_stopRequested{false};
  bool m_started = false;  // under m_lock: the new thread has published its id
  // Under m_lock: Go has seen m_started and touches the object no more, so the
  // body may run (a body may delete its own object).
  bool m_goFinished = false;
  // Under m_lock: the body stopped itself; its exit code replaces the result.
  bool m_stoppedItself = false;
  uint32_t m_ownExitCode = 0;

  void JoinFinishedLocked();
};
