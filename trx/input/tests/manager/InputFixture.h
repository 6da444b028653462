// The input system on scripted devices: a keyboard (the system keyboard)
// and a mouse unless a test describes others, a recording console with the
// debug lines on, and a millisecond clock the test sets.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "baselib/console/BLBaseVars.h"
#include "baselib/system/UpdateChain.h"
#include "baselib_test/ConsoleVarScope.h"
#include "baselib_test/RecordingConsole.h"
#include "input/backend/ScriptedInputBackend.h"
#include "input/devices/DeviceKeyboard.h"
#include "input/devices/DeviceMouse.h"
#include "input/manager/Input.h"
#include "input/manager/InputManager.h"

namespace input_test {

using inputbackend::ScriptedInputBackend;

inline uint32_t& FakeNowMs() {
  static uint32_t now = 0;
  return now;
}

inline uint32_t FakeClock() {
  return FakeNowMs();
}

class InputFixture : public testing::Test {
 protected:
  using Scripted = ScriptedInputBackend::ScriptedDevice;

  void SetUp() override {
    BLSetConsole(&console);
    InputDevice::ResetWindowWarning();
    FakeNowMs() = 0;
    DeviceMouse::SetClock(FakeClock);
    Input::SetBackendFactory([this] {
      auto backend = std::make_unique<ScriptedInputBackend>();
      Describe(*backend);
      return backend;
    });
  }
  void TearDown() override {
    Input::Shutdown();
    Input::SetBackendFactory({});
    DeviceMouse::SetClock(nullptr);
    BLSetConsole(nullptr);
  }
  // The devices the backend offers.
  virtual void Describe(ScriptedInputBackend& backend) {
    keyboard = &backend.AddKeyboard("Scripted Keyboard");
    mouse = &backend.AddMouse("Scripted Mouse");
  }
  // Initialises with the devices acquired.
  void Start(bool gameDevices = false) {
    ASSERT_TRUE(Input::Initialize(gameDevices));
    manager = InputManager::GetInstance();
    manager->AcquireDevices();
  }
  // One frame of the update chain.
  void Frame() { UpdateChain::GetInstance()->Run(); }
  void Key(int scanCode, bool down) {
    ScriptedInputBackend::Push(*keyboard, static_cast<uint32_t>(scanCode), down ? 0x80 : 0);
  }
  // Registers an action that records what it receives.
  void Record(const char* action) {
    const std::string name = action;
    InputManager::GetInstance()->RegisterAction(
        action, [this, name](float v) { received.emplace_back(name, v); });
  }
  bool SawLine(const std::string& line) const { return console.Count(line) > 0; }

  test_support::RecordingConsole console;
  baselib_test::ConsoleVarScope debug{s_debug, 1.0f};
  Scripted* keyboard = nullptr;
  Scripted* mouse = nullptr;
  InputManager* manager = nullptr;
  std::vector<std::pair<std::string, float>> received;
};

}  // namespace input_test
