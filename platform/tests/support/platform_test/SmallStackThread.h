// Runs a function on a thread with a stack of a given size and waits for it,
// as a worker thread with a small stack would run it. Code that recursed on
// its input overflows such a stack, which ends the whole test binary.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace test_support {

// False when the thread could not be started with that stack size. body must
// not throw: an exception leaving a thread ends the process.
inline bool RunWithStack(size_t stackBytes, const std::function<void()>& body) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attr, stackBytes) == 0 &&
                       pthread_create(
                           &thread, &attr,
                           [](void* arg) -> void* {
                             (*static_cast<const std::function<void()>*>(arg))();
                             return nullptr;
                           },
                           const_cast<std::function<void()>*>(&body)) == 0;
  pthread_attr_destroy(&attr);
  if (started) pthread_join(thread, nullptr);
  return started;
}

}  // namespace test_support
