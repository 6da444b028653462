#include "ostbase71/system/VThread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/MessageBox.h"
#include "platform/Thread.h"
#include "platform_test/MessageBoxAnswer.h"
#include "platform_test/NoDisplay.h"

namespace {

using Clock = std::chrono::steady_clock;
using test_support::AnswerMessageBox;
using test_support::MessageBoxAnswer;
using test_support::NoDisplay;

class ReturnsSeven : public VThread {
 protected:
  unsigned int ThreadFunc() override { return 7; }
};

// Runs until asked to stop; tells when it has started.
class RunsUntilStopped : public VThread {
 public:
  std::atomic<bool> running{false};
  std::atomic<bool> release{false};  // lets the body end by itself
  unsigned int sleepMs = 5;

 protected:
  unsigned int ThreadFunc() override {
    running = true;
    while (!StopRequested() && !release) Sleep(sleepMs);
    return 11;
  }
};

template <class Condition>
bool WaitUntil(Condition done) {
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (!done() && Clock::now() < end) std::this_thread::yield();
  return done();
}

void WaitFor(const std::atomic<bool>& flag) {
  ASSERT_TRUE(WaitUntil([&] { return flag.load(); }));
}

// Answers the assertion boxes a test expects with "No" (do not debug) and
// records them.
class AnsweredBoxes {
 public:
  AnsweredBoxes() {
    seen.answer = platform::MessageBoxResult::No;
    platform::SetMessageBoxHook(AnswerMessageBox, &seen);
  }
  ~AnsweredBoxes() { platform::SetMessageBoxHook(nullptr); }
  AnsweredBoxes(const AnsweredBoxes&) = delete;
  AnsweredBoxes& operator=(const AnsweredBoxes&) = delete;

  MessageBoxAnswer seen;
};

// The one assertion box a VThread shows: destroyed while its thread runs. A
// library built with its assertions off, as an optimised build has them,
// shows none.
void ExpectOneThreadAssertion(const MessageBoxAnswer& seen) {
#if OSTBASE_LIBRARY_ASSERTS_ACTIVE
  EXPECT_EQ(seen.numCalls, 1);
  EXPECT_EQ(seen.caption, "Debug Assertion!");
  EXPECT_EQ(seen.buttons, platform::MessageBoxButtons::YesNo);
  // The box names the real place of the assertion.
  EXPECT_THAT(seen.text, testing::ContainsRegex("File: [^\n]*src/system/VThread\\.cpp\n"));
  EXPECT_THAT(seen.text, testing::ContainsRegex("\nLine [1-9][0-9]*\n"));
#else
  EXPECT_EQ(seen.numCalls, 0);
#endif
}

TEST(VThread, BodyResultBecomesReturnValueAndStateFinished) {
  ReturnsSeven t;
  ASSERT_EQ(t.Go(), 1);
  EXPECT_EQ(t.WaitUntilFinished(), 7u);
  EXPECT_EQ(t.GetReturnValue(), 7u);
  EXPECT_EQ(t.GetThreadHandle(), nullptr);
  EXPECT_EQ(t.GetState(), 2);
  EXPECT_EQ(t.GetThreadId(), 0u);
}

TEST(VThread, NeverStartedObjectIgnoresWaitStopAndPriority) {
  ReturnsSeven t;
  EXPECT_EQ(t.GetState(), 0);
  EXPECT_EQ(t.WaitUntilFinished(), 0u);
  t.Stop(3);
  t.SetThreadPriority(VTHREAD_PRIORITY_IDLE);
  EXPECT_EQ(t.GetReturnValue(), 0u);
  EXPECT_EQ(t.GetThreadHandle(), nullptr);
  EXPECT_EQ(t.GetState(), 0);
}

TEST(VThread, RunningThreadShowsHandleIdAndRunningState) {
  RunsUntilStopped t;
  ASSERT_EQ(t.Go(), 1);
  // Go returns once the thread has its id.
  EXPECT_NE(t.GetThreadId(), 0u);
  WaitFor(t.running);
  EXPECT_NE(t.GetThreadHandle(), nullptr);
  EXPECT_EQ(t.GetState(), 1);
  t.release = true;
  EXPECT_EQ(t.WaitUntilFinished(), 11u);
}

TEST(VThread, StopAsksTheBodyToEndAndStoresTheExitCode) {
  RunsUntilStopped t;
  t.sleepMs = 60000;  // Stop must not have to wait out the sleep
  ASSERT_EQ(t.Go(), 1);
  WaitFor(t.running);
  const auto start = Clock::now();
  t.Stop(3);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(t.GetReturnValue(), 3u);
  EXPECT_EQ(t.GetThreadHandle(), nullptr);
  EXPECT_EQ(t.GetState(), 2);
  // Nothing runs any more: a second Stop changes nothing.
  t.Stop(4);
  EXPECT_EQ(t.GetReturnValue(), 3u);
}

TEST(VThread, GoWhileRunningIsRefusedAndRestartAfterFinishWorks) {
  RunsUntilStopped t;
  ASSERT_EQ(t.Go(), 1);
  WaitFor(t.running);
  EXPECT_EQ(t.Go(), 0);  // would share this object's state between two threads
  t.release = true;
  EXPECT_EQ(t.WaitUntilFinished(), 11u);

  t.release = false;
  t.running = false;
  ASSERT_EQ(t.Go(), 1);
  WaitFor(t.running);
  EXPECT_EQ(t.GetState(), 1);
  t.Stop(9);
  EXPECT_EQ(t.GetReturnValue(), 9u);
}

TEST(VThread, SeveralWaitersAllSeeTheResult) {
  RunsUntilStopped t;
  ASSERT_EQ(t.Go(), 1);
  WaitFor(t.running);
  std::atomic<unsigned long> a{0}, b{0};
  std::thread w1([&] { a = t.WaitUntilFinished(); });
  std::thread w2([&] { b = t.WaitUntilFinished(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  t.release = true;
  w1.join();
  w2.join();
  EXPECT_EQ(a.load(), 11u);
  EXPECT_EQ(b.load(), 11u);
}

TEST(VThread, StateReadFromOtherThreadsWhileItChanges) {
  // Many short runs watched by a reader that never sees anything but the
  // three states and a handle that is null exactly when the state is not 1
  // at the moment the run ends.
  ReturnsSeven t;
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  std::thread reader([&] {
    while (!done) {
      const int s = t.GetState();
      if (s < 0 || s > 2) ++bad;
      (void)t.GetThreadHandle();
      (void)t.GetReturnValue();
    }
  });
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(t.Go(), 1);
    ASSERT_EQ(t.WaitUntilFinished(), 7u);
    ASSERT_EQ(t.GetThreadHandle(), nullptr);
  }
  done = true;
  reader.join();
  EXPECT_EQ(bad.load(), 0);
}

// Whether this process may lower a thread's nice value to niceValue: with
// CAP_SYS_NICE, or within its RLIMIT_NICE allowance (a nice floor of 20 - limit).
bool MayLowerNiceTo(int niceValue) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NICE, &limit) == 0 &&
      (limit.rlim_cur == RLIM_INFINITY || 20 - static_cast<long>(limit.rlim_cur) <= niceValue)) {
    return true;
  }
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("CapEff:", 0) == 0) {
      const unsigned long long caps = std::stoull(line.substr(7), nullptr, 16);
      constexpr int kCapSysNice = 23;
      return (caps >> kCapSysNice) & 1;
    }
  }
  return false;
}

TEST(VThread, PriorityReachesTheRunningThread) {
  RunsUntilStopped t;
  ASSERT_EQ(t.Go(), 1);
  WaitFor(t.running);
  const int id = static_cast<int>(t.GetThreadId());
  // Lowering needs no right.
  t.SetThreadPriority(VTHREAD_PRIORITY_LOWEST);
  EXPECT_EQ(platform::GetThreadPriority(id), platform::ThreadPriority::Lowest);
  t.SetThreadPriority(VTHREAD_PRIORITY_IDLE);
  EXPECT_EQ(platform::GetThreadPriority(id), platform::ThreadPriority::Idle);
  // Raising it again takes the right to; without it the thread keeps what it has.
  t.SetThreadPriority(VTHREAD_PRIORITY_LOWEST);
  if (MayLowerNiceTo(10)) {
    EXPECT_EQ(platform::GetThreadPriority(id), platform::ThreadPriority::Lowest);
  } else {
    EXPECT_EQ(platform::GetThreadPriority(id), platform::ThreadPriority::Idle);
  }
  t.Stop(0);
}

// A body that only uses the base class, so it may outlive the derived part
// while the base destructor stops it.
class Watched : public VThread {
 public:
  std::atomic<bool> running{false};
  std::atomic<bool>* ended = nullptr;

 protected:
  unsigned int ThreadFunc() override {
    std::atomic<bool>* e = ended;
    running = true;
    while (!StopRequested()) Sleep(60000);
    *e = true;
    return 0;
  }
};

TEST(VThread, DestroyingWhileRunningAssertsThenStopsTheThread) {
  std::atomic<bool> ended{false};
  AnsweredBoxes boxes;
  {
    Watched t;
    t.ended = &ended;
    ASSERT_EQ(t.Go(), 1);
    WaitFor(t.running);
    EXPECT_EQ(boxes.seen.numCalls, 0);
  }
  ExpectOneThreadAssertion(boxes.seen);
  EXPECT_TRUE(ended.load());  // stopped and waited for, not left running
}

TEST(VThread, FinishedThreadNeedsNoStopBeforeDestruction) {
  NoDisplay hidden;
  testing::internal::CaptureStderr();
  {
    ReturnsSeven t;
    ASSERT_EQ(t.Go(), 1);
    ASSERT_TRUE(WaitUntil([&] { return t.GetState() == 2; }));
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Stops itself with the given code, then returns 11 as its own result.
class StopsItself : public VThread {
 public:
  unsigned long code = 0;

 protected:
  unsigned int ThreadFunc() override {
    Stop(code);
    return 11;
  }
};

TEST(VThread, StopFromTheBodyStoresTheExitCodeAsReturnValue) {
  constexpr unsigned long kCodes[] = {3, 0, 0xFFFFFFFFul};
  StopsItself t;
  for (unsigned long code : kCodes) {
    SCOPED_TRACE(code);
    t.code = code;
    ASSERT_EQ(t.Go(), 1);
    EXPECT_EQ(t.WaitUntilFinished(), code);
    EXPECT_EQ(t.GetReturnValue(), code);
    EXPECT_EQ(t.GetState(), 2);
    EXPECT_EQ(t.GetThreadHandle(), nullptr);
  }
  // A run that does not stop itself gets its own result again.
  ReturnsSeven plain;
  ASSERT_EQ(plain.Go(), 1);
  EXPECT_EQ(plain.WaitUntilFinished(), 7u);
}

// Sets its flag when the thread that owns it ends: a thread_local's
// destructor runs after the thread's entry function has returned.
struct SignalsThreadEnd {
  std::atomic<bool>* ended = nullptr;
  ~SignalsThreadEnd() {
    if (ended) *ended = true;
  }
};

// Deletes its own object while running (a programmer error); its thread
// reports its end once nothing of the thread's entry runs any more.
class DeletesItself : public VThread {
 public:
  std::atomic<bool>* threadEnded = nullptr;

 protected:
  unsigned int ThreadFunc() override {
    static thread_local SignalsThreadEnd atEnd;
    atEnd.ended = threadEnded;
    delete this;
    return 5;
  }
};

TEST(VThread, BodyDeletingItsOwnObjectLeavesItAlone) {
  // Under AddressSanitizer any touch of the freed object after the body
  // returns ends the test binary before the thread's end is signalled.
  std::atomic<bool> threadEnded{false};
  AnsweredBoxes boxes;
  auto* t = new DeletesItself;
  t->threadEnded = &threadEnded;
  ASSERT_EQ(t->Go(), 1);
  WaitFor(threadEnded);
  ExpectOneThreadAssertion(boxes.seen);
}

volatile int g_depth = 0;
int Recurse(int n) {
  volatile char frame[512];
  frame[0] = static_cast<char>(n);
  g_depth = n;
  return n >= 0 ? Recurse(n + 1) + frame[0] : 0;
}

class OverflowsItsStack : public VThread {
 protected:
  unsigned int ThreadFunc() override { return static_cast<unsigned int>(Recurse(0)); }
};

// Runs on the alternate stack of the thread the fault hit, as a crash
// handler does; it can only run when that thread has one.
void OnFault(int) {
  static const char kLine[] = "fault handled on the worker's own signal stack\n";
  (void)!write(STDERR_FILENO, kLine, sizeof(kLine) - 1);
  _exit(3);
}

// The address sanitizer gives every thread an alternate stack of its own;
// the child (a fresh run of this binary, the threadsafe death test style)
// starts without them, so the worker has only what VThread gives it.
TEST(VThread, AStackOverflowOfTheBodyReachesAHandlerOnTheAlternateStack) {
  const char* old = getenv("ASAN_OPTIONS");
  const std::string saved = old != nullptr ? old : "";
  setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "use_sigaltstack=0").c_str(), 1);
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        struct sigaction action = {};
        action.sa_handler = OnFault;
        action.sa_flags = SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(SIGSEGV, &action, nullptr);
        OverflowsItsStack worker;
        worker.Go();
        worker.WaitUntilFinished();
        _exit(0);
      },
      testing::ExitedWithCode(3), "fault handled on the worker's own signal stack");
  GTEST_FLAG_SET(death_test_style, style);
  if (old != nullptr) {
    setenv("ASAN_OPTIONS", saved.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
}

}  // namespace
