/*
 * Runs real worker threads through BLThread's life: start, suspend and resume, priority, stop and
 * destruction, then checks the nested lock of BLCriticalSection. A worker is stopped by a flag
 * that it polls through ShouldRun, and the tests tell a normal end from a forced one by the
 * worker's own flags and the captured console lines. Shared state is atomic or guarded by the
 * object's lock. Conditions that must come true are awaited with a generous limit, while short
 * sleeps only give a wrong action time to show.
 */
#include "CapturedOutput.h"

#include "baselib/system/BLCriticalSection.h"
#include "baselib/system/BLThread.h"
#include "platform/Thread.h"
#include "platform/Timer.h"
#include "system/ThreadTuning.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

// Waits until done() holds, up to 10 s; false if it never did.
template <class Done>
bool WaitFor(Done done) {
  // The steady clock is not moved by changes to the system time, which could otherwise cut the
  // wait short or stretch it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Written by the worker and read by the test thread, hence atomic. The worker sets returned as its
// last act, so true means that it left its loop by itself.
struct Work {
  std::atomic<int> rounds{0};
  std::atomic<bool> started{false};
  std::atomic<bool> returned{false};
};

// The well-behaved worker: one round of work between two checks.
int PollingWorker(BLThread* thread, void* argument) {
  auto* work = static_cast<Work*>(argument);
  work->started = true;
  while (thread->ShouldRun()) {
    ++work->rounds;
    platform::SleepMilliseconds(1);
  }
  work->returned = true;
  return 0;
}

TEST(BLThread, WithoutAFunctionThereIsNoThread) {
  CapturedOutput output;
  {
    BLThread none(nullptr, 0, nullptr);
    EXPECT_FALSE(none.Suspend());
    EXPECT_FALSE(none.Resume());
    EXPECT_FALSE(none.SetPriority(BL_THREAD_PRIORITY_IDLE));
    EXPECT_FALSE(none.Terminate());
    // The stop flag belongs to the object and works without a thread: true until RequestStop.
    EXPECT_TRUE(none.ShouldRun());
    none.RequestStop();
    EXPECT_FALSE(none.ShouldRun());
  }
  EXPECT_TRUE(output.Lines().empty());
}

TEST(BLThread, PollingWorkerEndsWithoutAWarning) {
  CapturedOutput output;
  Work work;
  {
    BLThread thread(PollingWorker, 0, &work);
    // Past the second round the worker is surely in its loop, so the destructor below meets a
    // running thread.
    ASSERT_TRUE(WaitFor([&] { return work.rounds > 2; }));
  }
  // The destructor has waited for the worker: its last store is visible as soon as the scope ends.
  EXPECT_TRUE(work.returned);
  EXPECT_TRUE(output.Lines().empty());
}

TEST(BLThread, StartSuspendedRunsOnlyAfterResume) {
  Work work;
  BLThread thread(PollingWorker, BL_THREAD_START_SUSPENDED, &work);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(work.started);
  EXPECT_TRUE(thread.Resume());
  EXPECT_TRUE(WaitFor([&] { return work.rounds > 0; }));
}

// On a system that can only ask a thread to stop, a thread that never began
// its function ends without it instead of waiting out the 5 seconds.
TEST(BLThread, NeverResumedThreadEndsWithoutRunning) {
  CapturedOutput output;
  Work work;
  const auto before = std::chrono::steady_clock::now();
  { BLThread thread(PollingWorker, BL_THREAD_START_SUSPENDED, &work); }
  // The limit of 4 seconds lies under the 5 second wait, so sitting out the full wait would fail
  // here.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(4));
  EXPECT_FALSE(work.started);
  EXPECT_TRUE(output.Lines().empty());
}

TEST(BLThread, SuspendHoldsTheWorkerAtItsNextCheck) {
  Work work;
  BLThread thread(PollingWorker, 0, &work);
  ASSERT_TRUE(WaitFor([&] { return work.rounds > 0; }));
  EXPECT_TRUE(thread.Suspend());
  // Suspensions are counted: two calls need two Resume calls, and after the first the worker must
  // still be held.
  EXPECT_TRUE(thread.Suspend());  // nested
  // At most the round under way when Suspend returned is finished.
  const int atSuspend = work.rounds;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // The worker may have passed its check just before Suspend and not yet counted that round, hence
  // the one extra.
  EXPECT_LE(work.rounds, atSuspend + 1);
  EXPECT_TRUE(thread.Resume());
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_LE(work.rounds, atSuspend + 1);
  EXPECT_TRUE(thread.Resume());
  // More than the one round allowed above, so it can only come from a worker that runs again.
  EXPECT_TRUE(WaitFor([&] { return work.rounds > atSuspend + 2; }));
  EXPECT_TRUE(thread.Resume());  // not suspended: succeeds, changes nothing
}

// Destruction wakes a suspended worker for its stop.
TEST(BLThread, SuspendedWorkerEndsOnDestruction) {
  CapturedOutput output;
  Work work;
  {
    BLThread thread(PollingWorker, 0, &work);
    ASSERT_TRUE(WaitFor([&] { return work.rounds > 0; }));
    // Left suspended when the scope ends. To set returned, the worker has to wake, see the stop
    // flag and leave its loop.
    thread.Suspend();
  }
  EXPECT_TRUE(work.returned);
  EXPECT_TRUE(output.Lines().empty());
}

// A worker that never looks at its stop flag; the test lets it go at the
// end. It owns its state, since it outlives the thread object.
struct Stubborn {
  std::atomic<bool> release{false};
  std::atomic<bool> running{false};
  std::atomic<bool> returned{false};
};

int IgnoresTheStop(BLThread*, void* argument) {
  auto* state = static_cast<std::shared_ptr<Stubborn>*>(argument);
  // The copy shares ownership of the state, which therefore lasts until both the test and the
  // worker have let it go. It is made before running is set, and the test waits for running before
  // it destroys the thread object.
  const std::shared_ptr<Stubborn> own = *state;  // copied before the object may go
  own->running = true;
  while (!own->release) platform::SleepMilliseconds(1);
  own->returned = true;
  return 0;
}

TEST(BLThread, WorkerIgnoringTheStopIsReportedAndLeftRunning) {
  CapturedOutput output;
  // Cuts the wait for the worker to 50 ms and keeps the old value, which is put back below because
  // the setting is global to the other tests.
  const int defaultWait = bl_system::g_threadEndWaitMs.exchange(50);
  auto state = std::make_shared<Stubborn>();
  auto* argument = new std::shared_ptr<Stubborn>(state);
  {
    BLThread thread(IgnoresTheStop, 0, argument);
    ASSERT_TRUE(WaitFor([&] { return state->running.load(); }));
  }
  bl_system::g_threadEndWaitMs = defaultWait;
  const auto lines = output.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "WARNING: BLThread::Terminate() called");
  // rfind with position 0 can match only at the very start, so this tests for a prefix; the rest
  // of the line is not compared in full.
  EXPECT_EQ(lines[1].rfind("!BLThread: thread ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("left running"), std::string::npos) << lines[1];
  EXPECT_FALSE(state->returned);
  // The worker must be let go and seen to return before its argument is deleted.
  state->release = true;
  EXPECT_TRUE(WaitFor([&] { return state->returned.load(); }));
  delete argument;
}

TEST(BLThread, TerminateOfAPollingWorker) {
  CapturedOutput output;
  Work work;
  BLThread thread(PollingWorker, 0, &work);
  ASSERT_TRUE(WaitFor([&] { return work.rounds > 0; }));
  EXPECT_TRUE(thread.Terminate());
  EXPECT_TRUE(work.returned);
  EXPECT_FALSE(thread.Suspend());  // no thread any more
  EXPECT_FALSE(thread.Terminate());
  const auto lines = output.Lines();
  // One line for two calls: the second Terminate finds no thread and prints nothing.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "WARNING: BLThread::Terminate() called");
}

// -1 means that the worker has not stored its priority yet; the test waits for a value of 0 or
// more.
struct PriorityProbe {
  std::atomic<int> seen{-1};
};

int ReadsItsPriority(BLThread*, void* argument) {
  static_cast<PriorityProbe*>(argument)->seen =
      static_cast<int>(platform::GetThreadPriority(platform::CurrentThreadId()));
  return 0;
}

TEST(BLThread, PriorityLevels) {
  PriorityProbe probe;
  // Started suspended so that the priority is set before the worker reads it.
  BLThread thread(ReadsItsPriority, BL_THREAD_START_SUSPENDED, &probe);
  EXPECT_FALSE(thread.SetPriority(-1));
  EXPECT_FALSE(thread.SetPriority(5));
  // Lowering needs no rights.
  EXPECT_TRUE(thread.SetPriority(BL_THREAD_PRIORITY_IDLE));
  EXPECT_TRUE(thread.DisablePriorityBoost());
  thread.Resume();
  ASSERT_TRUE(WaitFor([&] { return probe.seen >= 0; }));
  EXPECT_EQ(probe.seen, static_cast<int>(platform::ThreadPriority::Idle));
}

struct Shared {
  BLThread* owner = nullptr;
  long total = 0;
};

// The increment reads, adds and writes. Without the lock two threads could read the same value,
// and the total would end below 4000.
int AddsUnderTheLock(BLThread* thread, void* argument) {
  auto* shared = static_cast<Shared*>(argument);
  for (int i = 0; i < 2000; ++i) {
    thread->Lock();
    ++shared->total;
    thread->Unlock();
  }
  return 0;
}

TEST(BLThread, WorkerAndOwnerShareDataUnderTheObjectsLock) {
  Shared shared;
  {
    // The function never looks at ShouldRun, so once begun it does all its 2000 rounds even when
    // the destructor asks it to stop. The total is read only after that destructor.
    BLThread thread(AddsUnderTheLock, 0, &shared);
    for (int i = 0; i < 2000; ++i) {
      thread.Lock();
      ++shared.total;
      thread.Unlock();
    }
  }
  EXPECT_EQ(shared.total, 4000);
}

TEST(BLCriticalSection, CountsNestedEntries) {
  BLCriticalSection lock;
  lock.Init();
  EXPECT_FALSE(lock.IsLocked());
  // The count goes 1, 2 with Enter and Lock, then 1, 0 with Leave and Unlock: the two pairs of
  // names work on the same count.
  lock.Enter();
  EXPECT_TRUE(lock.Lock());  // the holder may enter again
  EXPECT_TRUE(lock.IsLocked());
  EXPECT_TRUE(lock.Leave());
  EXPECT_TRUE(lock.IsLocked());
  EXPECT_TRUE(lock.Unlock());
  EXPECT_FALSE(lock.IsLocked());
  lock.Delete();
}

// Leaving a lock one does not hold used to unlock it under its holder.
TEST(BLCriticalSection, LeaveWithoutEnterIsRefused) {
  CapturedOutput output;
  BLCriticalSection lock;
  lock.Init();
  EXPECT_FALSE(lock.Leave());
  lock.Enter();
  // Both start as the opposite of what is expected, so the checks fail if the other thread never
  // sets them. They need no atomics, as they are read after the join.
  bool leftByOther = true;
  bool otherEntered = false;
  std::thread other([&] {
    leftByOther = lock.Leave();
    // IsLocked tells whether any thread holds the lock, not whether the caller does.
    otherEntered = lock.IsLocked();
  });
  other.join();
  EXPECT_FALSE(leftByOther);
  EXPECT_TRUE(otherEntered);  // still held by this thread
  EXPECT_TRUE(lock.Leave());
  EXPECT_FALSE(lock.IsLocked());
  const auto errors = output.Errors();
  // One error from leaving the free lock and one from the other thread's attempt; the holder's own
  // Leave adds none.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].code, 2);
}

}  // namespace
