// The display's gamma ramp through Ostra::Video on a window of the test's
// own: the ramp set reaches the window layer clamped, the display's own ramp
// is saved at the first mode and comes back with RestoreGamma, also from a
// crash callback, and RestoreGamma touches no heap.
//
// The crash tests start this test binary afresh as a child (a fresh process
// has an X connection of its own): the child sets a mode and a ramp and
// raises SIGSEGV, and its handler sends the ramp it reads back through a
// pipe. Under Xvfb another process cannot read the child's ramp from the
// display, so the pipe is the only way to see it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "ostbase71/graphics/window/OGW.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/render/OstRenderer.h"
#include "platform/Display.h"
#include "platform/Window.h"
#include "platform_test/RequireEnvironment.h"

#if defined(__SANITIZE_ADDRESS__)
#define GAMMA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAMMA_TEST_ASAN 1
#endif
#endif

#if defined(GAMMA_TEST_ASAN)
// The address sanitizer's allocator calls these around every malloc, free
// and operator new alike (gcc ships the function without the header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

extern char** environ;

namespace {

constexpr int kW = 320, kH = 240;
// A child that finds no display ends with this code.
constexpr int kChildNoDisplay = 77;
// Names the child's part and the pipe: "restore,<fd>", "skip,<fd>" or
// "count,<fd>".
constexpr const char* kChildVariable = "TARVEX_GAMMA_TEST_CHILD";
// The window layer reads ramps back in 8-bit steps.
constexpr float kStep = 1.0f / 255.0f + 1e-6f;

struct Ramp {
  float v[3][256];
};

// A ramp unlike the display's identity, each channel its own.
Ramp MakeRamp(float scale) {
  Ramp r;
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i)
      r.v[c][i] = scale * (1.0f - 0.2f * static_cast<float>(c)) * static_cast<float>(i) / 255.0f;
  return r;
}

void SetGamma(const Ramp& r) {
  Ostra::Video.SetGamma(r.v[0], r.v[1], r.v[2]);
}

Ramp ReadWindowLayerRamp() {
  Ramp r;
  EXPECT_EQ(OGWGetGammaRamp(r.v[0], r.v[1], r.v[2]), 0);
  return r;
}

struct Ramp16 {
  uint16_t v[3][256];
};

Ramp16 ReadPlatformRamp(platform::Window* window) {
  Ramp16 r;
  EXPECT_TRUE(platform::GetGammaRamp(window, r.v[0], r.v[1], r.v[2]));
  return r;
}

Ramp ToFloat(const Ramp16& r16) {
  Ramp r;
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) r.v[c][i] = static_cast<float>(r16.v[c][i]) / 65535.0f;
  return r;
}

testing::AssertionResult RampsNear(const Ramp& got, const Ramp& want, float tolerance) {
  int apart = 0;
  testing::AssertionResult failure = testing::AssertionFailure();
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) {
      if (std::fabs(got.v[c][i] - want.v[c][i]) <= tolerance) continue;
      if (apart++ == 0)
        failure << "first at channel " << c << " entry " << i << ": " << got.v[c][i] << " vs "
                << want.v[c][i] << "; ";
    }
  if (apart == 0) return testing::AssertionSuccess();
  return failure << apart << " entries further apart than " << tolerance;
}

// Counting heap calls of one thread while a call runs. Under the address
// sanitizer its hooks see every malloc, free and operator new; without it
// only the global operator new and delete below count.
std::atomic<bool> g_counting{false};
pthread_t g_countingThread;
std::atomic<int> g_heapCalls{0};

void CountHeapCall() {
  if (g_counting.load(std::memory_order_relaxed) && pthread_equal(pthread_self(), g_countingThread))
    g_heapCalls.fetch_add(1, std::memory_order_relaxed);
}

#if defined(GAMMA_TEST_ASAN)
void OnMalloc(const volatile void*, size_t) {
  CountHeapCall();
}
void OnFree(const volatile void*) {
  CountHeapCall();
}
#endif

template <typename F>
int CountHeapCalls(F&& call) {
#if defined(GAMMA_TEST_ASAN)
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  EXPECT_TRUE(hooked);
#endif
  g_heapCalls = 0;
  g_countingThread = pthread_self();
  g_counting = true;
  call();
  g_counting = false;
  return g_heapCalls.load();
}

// The engine on the test's window, in the start-up order: Init, Video.Init,
// SaveGamma, SetMode.
void StartVideo(platform::Window* window) {
  ASSERT_TRUE(Ostra::Init(nullptr));
  ASSERT_EQ(Ostra::Video.Init("Tarvex", "Tarvex", nullptr), 0);
  Ostra::Video.SaveGamma();
  const int mode = Ostra::Video.SetMode(kW, kH, 32, 24, 0, 0, window);
  ASSERT_TRUE(mode == 0 || mode == -401) << mode;
  ASSERT_TRUE(Ostra::Video.HasGLScreen());
}

// In the shut-down order: RestoreGamma first. The renderer keeps the
// mode's screen size; the headless tests of this binary expect 800 x 600.
void StopVideo() {
  Ostra::Video.RestoreGamma();
  Ostra::DeInit();
  Ostra::Video.DeInit();
  Ostra::Renderer.SetScreenSize(800, 600);
}

platform::Window* OpenWindow() {
  platform::WindowDesc desc;
  desc.title = "Gamma test";
  desc.width = kW;
  desc.height = kH;
  return platform::CreateWindow(desc);
}

class GammaWindow : public testing::Test {
 protected:
  void SetUp() override {
    m_window = OpenWindow();
    REQUIRE_ENVIRONMENT(m_window != nullptr, "no display for a window");
  }
  void TearDown() override {
    if (!m_window) return;
    StopVideo();
    platform::DestroyWindow(m_window);
  }

  platform::Window* m_window = nullptr;
};

TEST_F(GammaWindow, ARampSetReachesTheWindowLayerClampedAndReadsBackAsGiven) {
  ASSERT_NO_FATAL_FAILURE(StartVideo(m_window));
  // The gamma setting times a ramp runs past 1 at the top; whatever comes,
  // the window layer gets 0..1.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Entry {
    int channel, index;
    float value, shown;
  };
  const Entry kEntries[] = {
      {0, 255, 1.6f, 1.0f}, {0, 128, 0.25f, 0.25f}, {1, 0, -0.3f, 0.0f}, {1, 1, nan, 0.0f},
      {2, 2, inf, 1.0f},    {2, 3, -inf, 0.0f},     {2, 4, 1.0f, 1.0f},  {2, 200, 0.0f, 0.0f},
  };
  Ramp set = MakeRamp(1.4f);  // red and green run above 1 at the top
  for (const Entry& e : kEntries) set.v[e.channel][e.index] = e.value;
  Ramp shown;
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) shown.v[c][i] = std::fmin(set.v[c][i], 1.0f);
  for (const Entry& e : kEntries) shown.v[e.channel][e.index] = e.shown;

  SetGamma(set);
  EXPECT_TRUE(RampsNear(ReadWindowLayerRamp(), shown, kStep));
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(std::memcmp(Ostra::Video.GetGamma(c), set.v[c], sizeof set.v[c]), 0) << c;
}

// SaveGamma runs after the ramp was set and before the mode: the save must
// still be the display's, not the program's ramp.
TEST_F(GammaWindow, ARampSetBeforeInitIsInForceAfterSetModeAndRestoreGivesTheDisplaysOwn) {
  const Ramp16 own = ReadPlatformRamp(m_window);
  const Ramp set = MakeRamp(0.6f);
  ASSERT_FALSE(RampsNear(set, ToFloat(own), kStep));  // else the test could not tell them apart
  SetGamma(set);
  ASSERT_NO_FATAL_FAILURE(StartVideo(m_window));
  EXPECT_TRUE(RampsNear(ReadWindowLayerRamp(), set, kStep));

  Ostra::Video.RestoreGamma();
  EXPECT_TRUE(RampsNear(ReadWindowLayerRamp(), ToFloat(own), kStep));
  // The display gets its 16-bit ramp back exactly, not in the window
  // layer's 8-bit steps.
  EXPECT_EQ(std::memcmp(ReadPlatformRamp(m_window).v, own.v, sizeof own.v), 0);
  Ramp after;
  for (int c = 0; c < 3; ++c) std::memcpy(after.v[c], Ostra::Video.GetGamma(c), sizeof after.v[c]);
  EXPECT_TRUE(RampsNear(after, ToFloat(own), 1e-6f));
}

// The hook sees what it is meant to see, so a zero below means something.
TEST(GammaHeapCount, CountsAnAllocation) {
  static std::vector<int>* volatile sink = nullptr;
  EXPECT_GE(CountHeapCalls([] {
              sink = new std::vector<int>(16);
              delete sink;
            }),
            2);
}

// With a mode set and a ramp applied the window layer's own buffers exist;
// the first restore, as a crash callback would run it, uses no heap.
TEST_F(GammaWindow, RestoreGammaUsesNoHeap) {
  const Ramp16 own = ReadPlatformRamp(m_window);
  ASSERT_NO_FATAL_FAILURE(StartVideo(m_window));
  SetGamma(MakeRamp(0.5f));
  EXPECT_EQ(CountHeapCalls([] { Ostra::Video.RestoreGamma(); }), 0);
  EXPECT_EQ(std::memcmp(ReadPlatformRamp(m_window).v, own.v, sizeof own.v), 0);
}

int g_childPipe = -1;
bool g_childRestores = false;

void WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n <= 0) return;
    p += n;
    size -= static_cast<size_t>(n);
  }
}

// The crash callback: what the program's crash handler does with the ramp,
// then the ramp the window layer reads back goes to the parent.
void OnCrash(int, siginfo_t*, void*) {
  if (g_childRestores) Ostra::Video.RestoreGamma();
  static Ramp seen;
  if (OGWGetGammaRamp(seen.v[0], seen.v[1], seen.v[2]) == 0)
    WriteAll(g_childPipe, &seen, sizeof seen);
  // Pending until the handler returns; the child then ends by the signal.
  signal(SIGSEGV, SIG_DFL);
  raise(SIGSEGV);
}

// The child's part: sends the display's own ramp, then crashes (restore,
// skip) or sends the heap calls of a restore without any ramp set (count).
[[noreturn]] void RunChild(const std::string& part, int fd) {
  g_childPipe = fd;
  g_childRestores = part == "restore";
  platform::Window* window = OpenWindow();
  if (!window) _exit(kChildNoDisplay);
  const Ramp own = ToFloat(ReadPlatformRamp(window));
  WriteAll(fd, &own, sizeof own);
  StartVideo(window);
  if (testing::Test::HasFailure()) _exit(2);
  if (part == "count") {
    // A first start-up with a ramp, shut down as the program does; then a
    // second start-up on a new window, whose first ramp the restore would be.
    SetGamma(MakeRamp(0.5f));
    StopVideo();
    platform::DestroyWindow(window);
    window = OpenWindow();
    if (!window) _exit(kChildNoDisplay);
    StartVideo(window);
    if (testing::Test::HasFailure()) _exit(2);
    const int calls = CountHeapCalls([] { Ostra::Video.RestoreGamma(); });
    WriteAll(fd, &calls, sizeof calls);
    _exit(0);
  }
  const Ramp set = MakeRamp(0.5f);
  SetGamma(set);
  // A crash leaves no core file in the test's folder.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  // The address sanitizer's own SIGSEGV handler gives way to this one, as
  // it does to the program's crash handler.
  struct sigaction action = {};
  action.sa_sigaction = OnCrash;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, nullptr);
  raise(SIGSEGV);
  _exit(3);  // not reached
}

// In a child started by RunChildProcess: plays its part and never returns.
void ActAsChildIfAsked() {
  const char* asked = std::getenv(kChildVariable);
  if (!asked) return;
  const std::string value = asked;
  const size_t comma = value.find(',');
  if (comma == std::string::npos) _exit(4);
  RunChild(value.substr(0, comma), std::atoi(value.c_str() + comma + 1));
}

struct ChildRun {
  int status = 0;
  std::string bytes;  // what the child wrote to the pipe
};

// Runs this test binary afresh, filtered to the running test, as a child
// playing part; its standard output (the test report) is dropped.
ChildRun RunChildProcess(const char* part) {
  ChildRun run;
  char exe[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length <= 0) {
    ADD_FAILURE() << "cannot find the test binary";
    return run;
  }
  exe[length] = '\0';
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe";
    return run;
  }
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string filter =
      std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::string variable = std::string(kChildVariable) + "=" + part + "," + std::to_string(fds[1]);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, kChildVariable, std::strlen(kChildVariable)) != 0) env.push_back(*e);
  env.push_back(variable.data());
  env.push_back(nullptr);
  char* argv[] = {exe, filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe, &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    ADD_FAILURE() << "cannot start the child: " << std::strerror(spawned);
    return run;
  }
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) run.bytes.append(buffer, buffer + n);
  close(fds[0]);
  EXPECT_EQ(waitpid(pid, &run.status, 0), pid);
  return run;
}

bool ChildHadNoDisplay(const ChildRun& run) {
  return WIFEXITED(run.status) && WEXITSTATUS(run.status) == kChildNoDisplay;
}

// The display's own ramp and the ramp the crash callback read back.
struct CrashRamps {
  Ramp own, seen;
};

void RunCrashingChild(const char* part, CrashRamps* ramps) {
  const ChildRun run = RunChildProcess(part);
  REQUIRE_ENVIRONMENT(!ChildHadNoDisplay(run), "no display for the child's window");
  ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGSEGV)
      << "the child did not end by its crash: status " << run.status;
  ASSERT_EQ(run.bytes.size(), sizeof *ramps);
  std::memcpy(ramps, run.bytes.data(), sizeof *ramps);
}

TEST(GammaCrash, RestoreGammaInTheCrashCallbackGivesBackTheSavedRamp) {
  ActAsChildIfAsked();
  CrashRamps ramps;
  ASSERT_NO_FATAL_FAILURE(RunCrashingChild("restore", &ramps));
  if (IsSkipped()) return;
  EXPECT_TRUE(RampsNear(ramps.seen, ramps.own, kStep));
  EXPECT_FALSE(RampsNear(ramps.seen, MakeRamp(0.5f), kStep));
}

// Without RestoreGamma the callback reads the ramp the child set: the test
// above would see a restore that does nothing.
TEST(GammaCrash, WithoutRestoreGammaTheCrashCallbackSeesTheSetRamp) {
  ActAsChildIfAsked();
  CrashRamps ramps;
  ASSERT_NO_FATAL_FAILURE(RunCrashingChild("skip", &ramps));
  if (IsSkipped()) return;
  EXPECT_TRUE(RampsNear(ramps.seen, MakeRamp(0.5f), kStep));
  EXPECT_FALSE(RampsNear(ramps.seen, ramps.own, kStep));
}

// The start-up runs twice in one process, the second time on a new window
// that has had no ramp yet when the restore comes: SDL makes a window's
// gamma buffer at its first ramp. The restore must still use no heap.
TEST(GammaCrash, RestoreGammaUsesNoHeapOnANewWindowBeforeItsFirstRamp) {
  ActAsChildIfAsked();
  const ChildRun run = RunChildProcess("count");
  REQUIRE_ENVIRONMENT(!ChildHadNoDisplay(run), "no display for the child's window");
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  ASSERT_EQ(run.bytes.size(), sizeof(Ramp) + sizeof(int));
  int calls = -1;
  std::memcpy(&calls, run.bytes.data() + sizeof(Ramp), sizeof calls);
  EXPECT_EQ(calls, 0);
}

}  // namespace

#if !defined(GAMMA_TEST_ASAN)
// Without the sanitizer's hooks, the global operator new and delete count.
void* operator new(size_t size) {
  CountHeapCall();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  if (p) CountHeapCall();
  std::free(p);
}
void operator delete[](void* p) noexcept {
  operator delete(p);
}
void operator delete(void* p, size_t) noexcept {
  operator delete(p);
}
void operator delete[](void* p, size_t) noexcept {
  operator delete(p);
}
#endif
