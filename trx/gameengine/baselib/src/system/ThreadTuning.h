// The waits of BLThread, in milliseconds. Tests shorten the wait for a
// thread that does not end; the program keeps the defaults.
#pragma once

#include <atomic>

namespace bl_system {

constexpr int kThreadEndWaitMs = 5000;
constexpr int kThreadTerminateWaitMs = 100;

// How long destroying a thread object waits for the thread to end.
extern std::atomic<int> g_threadEndWaitMs;

}  // namespace bl_system
