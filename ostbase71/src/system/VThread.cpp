#include "ostbase71/system/VThread.h"

#include <system_error>

#include "ostbase71/core/OstbaseMemory.h"
#include "platform/Thread.h"
#include "platform/Timer.h"

namespace {

platform::ThreadPriority ToPlatform(VThreadPriority p) {
  const int v = static_cast<int>(p);
  if (v <= VTHREAD_PRIORITY_IDLE) return platform::ThreadPriority::Idle;
  if (v <= VTHREAD_PRIORITY_LOWEST) return platform::ThreadPriority::Lowest;
  if (v == VTHREAD_PRIORITY_BELOW_NORMAL) return platform::ThreadPriority::BelowNormal;
  if (v == VTHREAD_PRIORITY_NORMAL) return platform::ThreadPriority::Normal;
  if (v == VTHREAD_PRIORITY_ABOVE_NORMAL) return platform::ThreadPriority::AboveNormal;
  if (v < VTHREAD_PRIORITY_TIME_CRITICAL) return platform::ThreadPriority::Highest;
  return platform::ThreadPriority::TimeCritical;
}

// Set on a worker thread whose body destroyed its own object: the entry must
// then not touch the object again once the body returns.
thread_local bool t_ownObjectDestroyed = false;

}  // namespace

VThread::VThread() = default;

VThread::~VThread() {
  // Destroying the object of a running thread is the caller's fault; the
  // thread is still stopped and waited for before the object goes.
  V_ASSERT(m_handle.load() == 0);
  if (m_handle.load() != 0) Stop(0xFFFFFFFFul);
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) {
    t_ownObjectDestroyed = true;
  }
  JoinFinishedLocked();
}

void VThread::JoinFinishedLocked() {
  if (!m_thread.joinable()) return;
  // A body that ends its own object cannot wait for itself.
  if (m_thread.get_id() == std::this_thread::get_id()) {
    m_thread.detach();
  } else {
    m_thread.join();
  }
}

int VThread::Go() {
  std::unique_lock<std::mutex> lock(m_lock);
  if (m_handle.load() != 0) return 0;
  JoinFinishedLocked();
  m_stopRequested = false;
  m_stoppedItself = false;
  m_threadId = 0;
  m_started = false;
  m_goFinished = false;
  try {
    m_thread = std::thread(&VThread::StaticThreadFunc, this);
  } catch (const std::system_error&) {
    return 0;
  }
  // Set before the lock is released: the new thread begins by taking it, so
  // it cannot clear the handle before it is set.
  m_handle = static_cast<uintptr_t>(m_thread.native_handle());
  // Returning only once the thread has its id makes SetThreadPriority work
  // right after Go.
  m_changed.wait(lock, [this] { return m_started; });
  // The body waits for this, so it cannot delete the object while Go still
  // reads it.
  m_goFinished = true;
  m_changed.notify_all();
  return 1;
}

unsigned int VThread::StaticThreadFunc(void* object) {
  // Signal handlers installed with SA_ONSTACK (a crash handler) run on the
  // alternate stack of the thread that crashed: a worker needs its own, or
  // its stack overflow cannot be reported.
  const platform::ThreadSignalStack signalStack;
  auto* self = static_cast<VThread*>(object);
  t_ownObjectDestroyed = false;
  {
    std::unique_lock<std::mutex> lock(self->m_lock);
    self->m_threadId = static_cast<uint32_t>(platform::CurrentThreadId());
    self->m_state = 1;
    self->m_started = true;
    self->m_changed.notify_all();
    self->m_changed.wait(lock, [self] { return self->m_goFinished; });
  }
  const unsigned int result = self->ThreadFunc();
  // A body that deleted its own object (a programmer error the destructor
  // reports) leaves nothing to update.
  if (t_ownObjectDestroyed) return result;
  {
    // The last touch of the object: once the lock is released a waiter may
    // destroy it.
    std::lock_guard<std::mutex> lock(self->m_lock);
    self->m_returnValue = self->m_stoppedItself ? self->m_ownExitCode : result;
    self->m_handle = 0;
    self->m_threadId = 0;
    self->m_state = 2;
    self->m_changed.notify_all();
  }
  return result;
}

void VThread::Stop(unsigned long exitCode) {
  std::unique_lock<std::mutex> lock(m_lock);
  if (m_handle.load() == 0) {
    JoinFinishedLocked();
    return;
  }
  m_stopRequested = true;
  m_changed.notify_all();
  if (m_threadId.load() == static_cast<uint32_t>(platform::CurrentThreadId())) {
    // The body cannot wait for itself; the code is applied when it returns.
    m_stoppedItself = true;
    m_ownExitCode = static_cast<uint32_t>(exitCode);
    return;
  }
  m_changed.wait(lock, [this] { return m_handle.load() == 0; });
  JoinFinishedLocked();
  m_returnValue = static_cast<uint32_t>(exitCode);
  m_state = 2;
}

unsigned long VThread::WaitUntilFinished() {
  std::unique_lock<std::mutex> lock(m_lock);
  if (m_handle.load() != 0) {
    // Waiting for oneself would never end.
    if (m_threadId.load() == static_cast<uint32_t>(platform::CurrentThreadId())) {
      return m_returnValue.load();
    }
    m_changed.wait(lock, [this] { return m_handle.load() == 0; });
  }
  JoinFinishedLocked();
  return m_returnValue.load();
}

void VThread::SetThreadPriority(VThreadPriority priority) {
  // Under the lock the id still names our thread: the worker clears it before
  // it ends, so the kernel cannot have handed the id to another thread yet.
  std::lock_guard<std::mutex> lock(m_lock);
  const uint32_t id = m_threadId.load();
  if (m_handle.load() == 0 || id == 0) return;
  platform::SetThreadPriority(static_cast<int>(id), ToPlatform(priority));
}

void* VThread::GetThreadHandle() {
  return reinterpret_cast<void*>(m_handle.load());
}

unsigned long VThread::GetReturnValue() {
  return m_returnValue.load();
}

int VThread::GetState() {
  return m_state.load();
}

uint32_t VThread::GetThreadId() {
  return m_threadId.load();
}

void VThread::Sleep(unsigned int milliseconds) {
  if (milliseconds == 0) {
    platform::YieldThread();
    return;
  }
  std::unique_lock<std::mutex> lock(m_lock);
  m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                     [this] { return m_stopRequested.load(); });
}

bool VThread::StopRequested() const {
  return m_stopRequested.load();
}
