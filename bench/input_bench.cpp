// The mouse's frame: 1023 buffered movement items through DeviceMouse::Update
// (read through the scripted backend, summed, scaled and reported to a bound
// action), beside a bare loop of platform::ReadMouseEvent over 1023 injected
// movements of a window's mouse (the reference). "ratio" is own time over
// reference time; "allocs" counts the global allocations of one update,
// whose goal is 0: the items go through one static buffer.
#include <benchmark/benchmark.h>

#include "BenchAllocations.h"
#include "BenchClock.h"
#include "baselib/console/BLConsole.h"
#include "input/backend/ScriptedInputBackend.h"
#include "input/devices/DeviceMouse.h"
#include "input/manager/Input.h"
#include "input/manager/InputManager.h"
#include "platform/Events.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;
using inputbackend::ScriptedInputBackend;

constexpr int kItems = 1023;

float g_sum = 0.0f;
void Look(float value) {
  g_sum += value;
}

void BM_MouseFrame(benchmark::State& state) {
  if (!platform::HasDisplay()) {
    state.SkipWithError("no display for the reference");
    return;
  }
  ScriptedInputBackend::ScriptedDevice* mouse = nullptr;
  Input::SetBackendFactory([&mouse] {
    auto backend = std::make_unique<ScriptedInputBackend>();
    mouse = &backend->AddMouse("Mouse");
    return backend;
  });
  Input::Initialize(false);
  InputManager* manager = InputManager::GetInstance();
  manager->RegisterAction("LookRight", Look);
  manager->RegisterAction("LookLeft", Look);
  manager->Bind(BLString("Mouse0.X0+"), BLString("LookRight"));
  manager->Bind(BLString("Mouse0.X0-"), BLString("LookLeft"));
  manager->AcquireDevices();
  DeviceMouse* device = manager->GetSystemMouse();

  platform::IgnoreDesktopInput(true);
  platform::WindowDesc desc;
  desc.title = "input bench";
  desc.width = 64;
  desc.height = 64;
  platform::Window* window = platform::CreateWindow(desc);
  platform::InputDevice* bare = platform::OpenMouseDevice(window, kItems);

  double own = 0, ref = 0;
  long allocs = 0, updates = 0;
  int sign = 1;
  for (auto _ : state) {
    state.PauseTiming();
    sign = -sign;
    for (int i = 0; i < kItems; ++i)
      ScriptedInputBackend::Push(*mouse, inputbackend::kMouseX, sign);
    for (int i = 0; i < kItems; ++i) platform::InjectMouseMotionEvent(window, 10, 10, sign, 0);
    state.ResumeTiming();

    g_allocations = 0;
    g_counting = true;
    const Clock::time_point t0 = Clock::now();
    benchmark::DoNotOptimize(device->Update());
    const Clock::time_point t1 = Clock::now();
    g_counting = false;
    allocs += g_allocations;
    ++updates;

    const Clock::time_point t2 = Clock::now();
    platform::MouseDeviceEvent e;
    int read = 0;
    while (platform::ReadMouseEvent(bare, &e) != platform::DeviceResult::Empty &&
           read < kItems + 1) {
      benchmark::DoNotOptimize(e.value);
      ++read;
    }
    const Clock::time_point t3 = Clock::now();
    own += Seconds(t0, t1);
    ref += Seconds(t2, t3);
  }
  state.counters["ratio"] = ref > 0 ? own / ref : 0;
  state.counters["allocs"] = updates > 0 ? static_cast<double>(allocs) / updates : 0;
  benchmark::DoNotOptimize(g_sum);

  platform::CloseInputDevice(bare);
  platform::DestroyWindow(window);
  platform::IgnoreDesktopInput(false);
  Input::Shutdown();
  Input::SetBackendFactory({});
}
BENCHMARK(BM_MouseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
