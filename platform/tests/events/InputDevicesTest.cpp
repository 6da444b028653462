// Keyboard and mouse devices fed by injected desktop events: the buffered
// key changes, the shared mouse and what a focus loss takes away.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Events.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "platform_test/RequireEnvironment.h"

namespace {

// Drives the platform library's input devices through a real window, with injected events in place
// of a person's typing and mouse movement. SetUp shuts out desktop input, creates the window and
// empties the message queue; each test then opens its device on that window, injects events and
// checks both the values and the result code of every read. The keyboard and mouse live in members
// so that TearDown can close them before the window they were opened on is destroyed. The gamepad
// test holds its device in a local and closes it itself.
class InputDevices : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_ENVIRONMENT(platform::HasDisplay(), "no display opens");
    platform::IgnoreDesktopInput(true);
    platform::WindowDesc desc;
    desc.title = "devices";
    desc.width = 160;
    desc.height = 120;
    window_ = platform::CreateWindow(desc);
    ASSERT_NE(window_, nullptr) << platform::LastWindowError();
    Drain();
  }
  // gtest runs this even after a fatal failure in SetUp or in the test body, so window_ may still
  // be null here, and a device the test never opened is null too.
  void TearDown() override {
    platform::CloseInputDevice(keyboard_);
    platform::CloseInputDevice(mouse_);
    platform::DestroyWindow(window_);
    // Handles what closing and destroying left in the queue, so that it does not carry over into
    // the next test.
    Drain();
    platform::IgnoreDesktopInput(false);
  }
  void Drain() {
    platform::WindowMessage m;
    while (platform::PeekWindowMessage(nullptr, &m)) platform::DispatchWindowMessage(m);
  }
  // Collects key changes until a read gives neither Ok nor Overflow, and leaves that final result
  // in last, so the caller can tell a buffer that ran out from a device that was lost. An Overflow
  // read delivers an event as well, so its event is kept. keyboard_ must be open.
  std::vector<platform::KeyboardDeviceEvent> ReadKeys(platform::DeviceResult* last) {
    std::vector<platform::KeyboardDeviceEvent> keys;
    platform::KeyboardDeviceEvent e;
    while ((*last = platform::ReadKeyboardEvent(keyboard_, &e)) == platform::DeviceResult::Ok ||
           *last == platform::DeviceResult::Overflow) {
      keys.push_back(e);
    }
    return keys;
  }

  platform::Window* window_ = nullptr;
  platform::InputDevice* keyboard_ = nullptr;
  platform::InputDevice* mouse_ = nullptr;
};

TEST_F(InputDevices, KeyPressedAndReleasedBetweenReadsBothArrive) {
  keyboard_ = platform::OpenKeyboardDevice(window_);
  ASSERT_NE(keyboard_, nullptr);
  ASSERT_TRUE(platform::InjectKeyEvent(window_, 0x1E, true));
  ASSERT_TRUE(platform::InjectKeyEvent(window_, 0x1E, false));
  ASSERT_TRUE(platform::InjectKeyEvent(window_, 0xC8, true));
  platform::DeviceResult last{};
  const auto keys = ReadKeys(&last);
  // Empty shows that the reading ended because the buffer ran out.
  EXPECT_EQ(last, platform::DeviceResult::Empty);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].keyNumber, 0x1E);
  EXPECT_TRUE(keys[0].pressed);
  EXPECT_EQ(keys[1].keyNumber, 0x1E);
  EXPECT_FALSE(keys[1].pressed);
  EXPECT_EQ(keys[2].keyNumber, 0xC8);
  EXPECT_TRUE(keys[2].pressed);
  // The state read still shows what is held.
  uint8_t state[256] = {};
  ASSERT_EQ(platform::ReadKeyboardState(keyboard_, state), platform::DeviceResult::Ok);
  EXPECT_EQ(state[0x1E], 0);
  // A held key reads as 0x80 and a released one as 0; taking the buffered events out did not
  // change that. The state alone would have missed the short press of 0x1E.
  EXPECT_EQ(state[0xC8], 0x80);
}

TEST_F(InputDevices, FullKeyBufferDropsTheOldestAndSaysSo) {
  keyboard_ = platform::OpenKeyboardDevice(window_);
  ASSERT_NE(keyboard_, nullptr);
  // With room for two, the third press pushes out 0x10. The first read then returns 0x11 together
  // with Overflow, and the next returns 0x12 with plain Ok: the loss is reported once.
  platform::SetInputBufferSize(keyboard_, 2);
  for (int key : {0x10, 0x11, 0x12}) ASSERT_TRUE(platform::InjectKeyEvent(window_, key, true));
  platform::KeyboardDeviceEvent e;
  EXPECT_EQ(platform::ReadKeyboardEvent(keyboard_, &e), platform::DeviceResult::Overflow);
  EXPECT_EQ(e.keyNumber, 0x11);
  EXPECT_EQ(platform::ReadKeyboardEvent(keyboard_, &e), platform::DeviceResult::Ok);
  EXPECT_EQ(e.keyNumber, 0x12);
  EXPECT_EQ(platform::ReadKeyboardEvent(keyboard_, &e), platform::DeviceResult::Empty);
  // A mouse is no keyboard.
  mouse_ = platform::OpenMouseDevice(window_, 4);
  EXPECT_EQ(platform::ReadKeyboardEvent(mouse_, &e), platform::DeviceResult::Gone);
}

TEST_F(InputDevices, FocusLossEmptiesTheKeyBufferUntilTheFocusReturns) {
  keyboard_ = platform::OpenKeyboardDevice(window_);
  ASSERT_NE(keyboard_, nullptr);
  ASSERT_TRUE(platform::InjectKeyEvent(window_, 0x1E, true));
  // The press of 0x1E is still unread when the focus goes.
  ASSERT_TRUE(platform::InjectFocusEvent(window_, false));
  platform::KeyboardDeviceEvent e;
  EXPECT_EQ(platform::ReadKeyboardEvent(keyboard_, &e), platform::DeviceResult::NotAcquired);
  EXPECT_FALSE(platform::AcquireInputDevice(keyboard_));
  ASSERT_TRUE(platform::InjectFocusEvent(window_, true));
  Drain();
  EXPECT_TRUE(platform::AcquireInputDevice(keyboard_));
  // Empty, not 0x1E: the press from before the loss was discarded, not held back.
  EXPECT_EQ(platform::ReadKeyboardEvent(keyboard_, &e), platform::DeviceResult::Empty);
}

TEST_F(InputDevices, SharedMouseStillBuffersMovement) {
  mouse_ = platform::OpenMouseDevice(window_, 8);
  ASSERT_NE(mouse_, nullptr);
  platform::SetMouseDeviceShared(mouse_, true);
  // The position is 40, 30 and the movement 7, -3. The device reports the movement, as one event
  // per axis with X first.
  ASSERT_TRUE(platform::InjectMouseMotionEvent(window_, 40, 30, 7, -3));
  platform::MouseDeviceEvent e;
  ASSERT_EQ(platform::ReadMouseEvent(mouse_, &e), platform::DeviceResult::Ok);
  EXPECT_EQ(e.kind, platform::MouseDeviceEvent::X);
  EXPECT_EQ(e.value, 7);
  ASSERT_EQ(platform::ReadMouseEvent(mouse_, &e), platform::DeviceResult::Ok);
  EXPECT_EQ(e.kind, platform::MouseDeviceEvent::Y);
  EXPECT_EQ(e.value, -3);
  // Back to exclusive and released again: still one device, still reading.
  platform::SetMouseDeviceShared(mouse_, false);
  platform::ReleaseMousePointer();
  ASSERT_TRUE(platform::InjectMouseWheelEvent(window_, -1));
  ASSERT_EQ(platform::ReadMouseEvent(mouse_, &e), platform::DeviceResult::Ok);
  EXPECT_EQ(e.kind, platform::MouseDeviceEvent::Wheel);
  // One wheel step counts 120, so -1 is read as -120.
  EXPECT_EQ(e.value, -120);
}

// A virtual gamepad: listed with its type and counts, read as buffered
// changes, with the dead zone around the centre.
TEST_F(InputDevices, VirtualGamepadReadsAxesButtonsAndHats) {
  const uint64_t id = platform::AttachVirtualGamepad(2, 4, 1);
  REQUIRE_ENVIRONMENT(id != 0, "no virtual joysticks in this SDL");
  platform::GameDeviceInfo infos[8];
  const int count = platform::ListGameDevices(infos, 8);
  const platform::GameDeviceInfo* info = nullptr;
  // count is checked against the array size too, in case more devices exist than infos holds. The
  // search goes by id because other game devices may be connected.
  for (int i = 0; i < count && i < 8; ++i) {
    if (infos[i].id == id) info = &infos[i];
  }
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->type, platform::kGameDeviceGamepad);
  EXPECT_EQ(info->numAxes, 2);
  EXPECT_EQ(info->numButtons, 4);
  EXPECT_EQ(info->numHats, 1);

  platform::GameDevice* pad = platform::OpenGameDevice(window_, id, 16);
  ASSERT_NE(pad, nullptr);
  ASSERT_TRUE(platform::SetVirtualGamepadAxis(id, 0, 32767));
  ASSERT_TRUE(platform::SetVirtualGamepadAxis(id, 1, 500));  // inside the dead zone
  platform::GameDeviceEvent e;
  ASSERT_EQ(platform::ReadGameDeviceEvent(pad, &e), platform::DeviceResult::Ok);
  EXPECT_EQ(e.kind, platform::GameDeviceEvent::Axis);
  EXPECT_EQ(e.index, 0);
  // The axis is set on a signed scale and read on an unsigned one: the maximum 32767 arrives as
  // 65535.
  EXPECT_EQ(e.value, 65535);
  // Nothing follows the first axis, so the 500 on axis 1 produced no event.
  EXPECT_EQ(platform::ReadGameDeviceEvent(pad, &e), platform::DeviceResult::Empty);
  ASSERT_TRUE(platform::SetVirtualGamepadButton(id, 2, true));
  ASSERT_TRUE(platform::SetVirtualGamepadHat(id, 0, platform::kHatRight | platform::kHatDown));
  ASSERT_EQ(platform::ReadGameDeviceEvent(pad, &e), platform::DeviceResult::Ok);
  EXPECT_EQ(e.kind, platform::GameDeviceEvent::Button);
  EXPECT_EQ(e.index, 2);
  EXPECT_EQ(e.value, 0x80);
  ASSERT_EQ(platform::ReadGameDeviceEvent(pad, &e), platform::DeviceResult::Ok);
  EXPECT_EQ(e.kind, platform::GameDeviceEvent::Hat);
  // Hundredths of a degree clockwise from up: right is 90 and down 180, so the diagonal between
  // them is 135 degrees, or 13500.
  EXPECT_EQ(e.value, 13500);
  // Losing the focus takes the device away.
  ASSERT_TRUE(platform::InjectFocusEvent(window_, false));
  EXPECT_EQ(platform::ReadGameDeviceEvent(pad, &e), platform::DeviceResult::NotAcquired);
  EXPECT_FALSE(platform::AcquireGameDevice(pad));
  platform::CloseGameDevice(pad);
  platform::DetachVirtualGamepad(id);
}

}  // namespace
