#include "baselib/system/BLThread.h"

#include "baselib/system/BLSystemOutput.h"
#include "baselib/text/BLString.h"
#include "platform/Thread.h"
#include "system/ThreadTuning.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>

namespace bl_system {

std::atomic<int> g_threadEndWaitMs{kThreadEndWaitMs};

}  // namespace bl_system

namespace {

constexpr int kMaxSuspendCount = 127;

constexpr platform::ThreadPriority kPriorityOf[] = {
    platform::ThreadPriority::Lowest,       platform::ThreadPriority::Idle,
    platform::ThreadPriority::Normal,       platform::ThreadPriority::Highest,
    platform::ThreadPriority::TimeCritical,
};

}  // namespace

struct BLThread::Control {
  std::mutex mutex;
  std::condition_variable changed;
  // Set by the thread before the constructor returns, constant afterwards.
  std::thread::id worker;
  int threadId = 0;
  bool started = false;
  bool ended = false;
  int suspendCount = 0;
  std::atomic<bool> stop{false};

  // Until no Suspend is left or a stop is requested; false for the stop.
  bool WaitWhileSuspended() {
    std::unique_lock<std::mutex> hold(mutex);
    changed.wait(hold, [this] { return suspendCount == 0 || stop.load(); });
    return !stop.load();
  }
};

BLThread::BLThread(Function function, int flags, void* argument)
    : m_flags(flags), m_function(function), m_argument(argument) {
  Init();
  // Also without a function: the stop flag lives there.
  m_control = std::shared_ptr<Control>(new (std::nothrow) Control);
  if (m_function == nullptr) return;
  if (m_control == nullptr) {
    BLSystemReportError("Thread creation failed", 4, __FILE__, __LINE__);
    return;
  }
  const bool startSuspended = (m_flags & BL_THREAD_START_SUSPENDED) != 0;
  if (startSuspended) m_control->suspendCount = 1;
  try {
    m_thread = std::thread(Run, m_control, this, m_function, m_argument, startSuspended);
  } catch (const std::system_error&) {
    m_control->suspendCount = 0;
    BLSystemReportError("Thread creation failed", 4, __FILE__, __LINE__);
    return;
  }
  // The id is needed for the priority, which may be set right away.
  std::unique_lock<std::mutex> hold(m_control->mutex);
  m_control->changed.wait(hold, [this] { return m_control->started; });
  m_threadId = m_control->threadId;
}

void BLThread::Run(std::shared_ptr<Control> control, BLThread* self, Function function,
                   void* argument, bool startSuspended) {
  // The crash handler runs on the alternate stack of the thread that
  // crashed: a worker needs its own, or its stack overflow goes unreported.
  const platform::ThreadSignalStack signalStack;
  {
    std::lock_guard<std::mutex> hold(control->mutex);
    control->worker = std::this_thread::get_id();
    control->threadId = platform::CurrentThreadId();
    control->started = true;
  }
  control->changed.notify_all();
  // A thread made suspended waits here for its first Resume; one stopped
  // before that never runs its function. Any other thread runs it at once,
  // and a Suspend meets it at its first ShouldRun.
  if (!startSuspended || control->WaitWhileSuspended()) function(self, argument);
  {
    std::lock_guard<std::mutex> hold(control->mutex);
    control->ended = true;
  }
  control->changed.notify_all();
}

BLThread::~BLThread() {
  if (HasThread()) {
    RequestStop();
    if (OnThisThread()) {
      // A thread cannot wait for itself to end.
      m_thread.detach();
    } else if (WaitForEnd(bl_system::g_threadEndWaitMs.load())) {
      m_thread.join();
    } else {
      Terminate();
    }
  }
  Delete();
}

bool BLThread::OnThisThread() const {
  return m_control != nullptr && m_control->worker == std::this_thread::get_id();
}

bool BLThread::WaitForEnd(int milliseconds) {
  std::unique_lock<std::mutex> hold(m_control->mutex);
  return m_control->changed.wait_for(hold, std::chrono::milliseconds(milliseconds),
                                     [this] { return m_control->ended; });
}

bool BLThread::Suspend() {
  if (!HasThread()) return false;
  std::lock_guard<std::mutex> hold(m_control->mutex);
  if (m_control->suspendCount >= kMaxSuspendCount) return false;
  ++m_control->suspendCount;
  return true;
}

bool BLThread::Resume() {
  if (!HasThread()) return false;
  {
    std::lock_guard<std::mutex> hold(m_control->mutex);
    if (m_control->suspendCount > 0) --m_control->suspendCount;
  }
  m_control->changed.notify_all();
  return true;
}

bool BLThread::SetPriority(int level) {
  if (!HasThread() || level < 0 || level >= static_cast<int>(std::size(kPriorityOf))) return false;
  // The id of an ended thread may already belong to another one.
  std::lock_guard<std::mutex> hold(m_control->mutex);
  if (m_control->ended) return false;
  return platform::SetThreadPriority(m_threadId, kPriorityOf[level]);
}

bool BLThread::DisablePriorityBoost() {
  return HasThread();
}

bool BLThread::EnablePriorityBoost() {
  return HasThread();
}

void BLThread::RequestStop() {
  if (m_control == nullptr) return;
  {
    // Under the mutex, so that a thread about to wait cannot miss the wake.
    std::lock_guard<std::mutex> hold(m_control->mutex);
    m_control->stop.store(true);
  }
  m_control->changed.notify_all();
}

bool BLThread::ShouldRun() {
  if (m_control == nullptr) return true;
  if (OnThisThread()) return m_control->WaitWhileSuspended();
  return !m_control->stop.load();
}

bool BLThread::Terminate() {
  if (!HasThread()) return false;
  BLSystemPrint("WARNING: BLThread::Terminate() called");
  RequestStop();
  const bool ended = !OnThisThread() && WaitForEnd(bl_system::kThreadTerminateWaitMs);
  if (ended) {
    m_thread.join();
  } else {
    const BLString line("!BLThread: thread %i did not end; it is left running", m_threadId);
    BLSystemPrint(line.GetText());
    m_thread.detach();
  }
  m_threadId = 0;
  return ended;
}
