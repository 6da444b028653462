// The platform's keyboard and mouse under a display, fed by injected events
// on the main window.
#include <gtest/gtest.h>

#include "../manager/InputFixture.h"
#include "baselib/app/BLScreen.h"
#include "platform/Events.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform_test/RequireEnvironment.h"

namespace {

using input_test::InputFixture;

// Runs the input system on the real platform layer instead of the scripted backend. Subclasses
// change what is attached by overriding AttachDevices.
class PlatformBackend : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    REQUIRE_ENVIRONMENT(platform::HasDisplay(), "no display opens");
    // Input from the desktop would add reports the tests do not expect. TearDown switches it back
    // on as its last step.
    platform::IgnoreDesktopInput(true);
    Input::SetBackendFactory({});  // the platform's
    ASSERT_TRUE(BLScreen::GetInstance()->Create());
    window = BLScreen::GetInstance()->GetWindow();
    // The window gets its focus, and the message is pumped, before the devices start, so they
    // begin with an active window.
    ASSERT_TRUE(platform::InjectFocusEvent(window, true));
    Pump();
    // Must come before Start: the override may attach a pad and also sets gameDevices, which the
    // next line passes on.
    AttachDevices();
    Start(gameDevices);
  }
  // Game devices attached before the input system starts.
  virtual void AttachDevices() {}
  void TearDown() override {
    // The input system goes first, while the pad and the window it works with still exist; the
    // pump at the end clears messages left by closing the screen.
    InputFixture::TearDown();
    if (pad != 0) platform::DetachVirtualGamepad(pad);
    BLScreen::DestroyInstance();
    Pump();
    platform::IgnoreDesktopInput(false);
  }
  // The main window's messages, as the base library's pump hands them out.
  void Pump() {
    platform::WindowMessage m;
    while (platform::PeekWindowMessage(nullptr, &m)) platform::DispatchWindowMessage(m);
  }
  platform::Window* window = nullptr;
  bool gameDevices = false;
  // Zero means that no virtual gamepad is attached, and TearDown then skips detaching it.
  uint64_t pad = 0;
};

TEST_F(PlatformBackend, KeysAndMotionReachTheirControls) {
  // The default bindings of the program and the game find their controls.
  for (const char* name :
       {"Keyboard0.RShift", "Keyboard0.LShift", "Keyboard0.W",      "Keyboard0.Up",
        "Keyboard0.Down",   "Keyboard0.Left",   "Keyboard0.Right",  "Keyboard0.Home",
        "Keyboard0.End",    "Keyboard0.1",      "Mouse0.X0-",       "Mouse0.Y0+",
        "Keyboard0.NP+",    "Keyboard0.NP-",    "Keyboard0.Enter",  "Keyboard0.Return",
        "Keyboard0.PgUp",   "Keyboard0.RCtrl",  "Keyboard0.Escape", "Keyboard0.F8",
        "Mouse0.Button4"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(manager->FindControl(name), nullptr);
  }
  EXPECT_NE(manager->GetSystemKeyboard(), nullptr);
  EXPECT_NE(manager->GetSystemMouse(), nullptr);
  Record("Forward");
  Record("LookRight");
  ASSERT_TRUE(manager->Bind(BLString("Keyboard0.A"), BLString("Forward")));
  ASSERT_TRUE(manager->Bind(BLString("Mouse0.X0+"), BLString("LookRight")));
  // 0x1E is 30, the scan code of the A key. Press and release arrive within one frame, and both
  // have to be reported.
  ASSERT_TRUE(platform::InjectKeyEvent(window, 0x1E, true));
  ASSERT_TRUE(platform::InjectKeyEvent(window, 0x1E, false));
  // The pointer stands at 50, 40 and has moved by 9, 0. Only the movement counts, so X alone
  // reports.
  ASSERT_TRUE(platform::InjectMouseMotionEvent(window, 50, 40, 9, 0));
  Pump();
  Frame();
  // The mouse is device 0, the keyboard 1: the mouse reports first.
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].first, "LookRight");
  // 9 / 8.2 is about 1.098; 8.2 is the divisor that belongs to the default mouse speed of 60.
  EXPECT_NEAR(received[0].second, 9.0f / 8.2f, 1e-4f);
  EXPECT_EQ(received[1], std::make_pair(std::string("Forward"), 1.0f));
  // Handlers receive changes, so a release arrives as -1 rather than 0.
  EXPECT_EQ(received[2], std::make_pair(std::string("Forward"), -1.0f));
}

TEST_F(PlatformBackend, AFocusLossReportsTheReleases) {
  Record("Forward");
  ASSERT_TRUE(manager->Bind(BLString("Keyboard0.W"), BLString("Forward")));
  ASSERT_TRUE(platform::InjectKeyEvent(window, 0x11, true));
  Pump();
  Frame();
  ASSERT_EQ(received.size(), 1u);
  // No key release is injected, so the second report can only come from the loss of focus.
  ASSERT_TRUE(platform::InjectFocusEvent(window, false));
  Pump();
  Frame();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_FLOAT_EQ(received[1].second, -1.0f);
  EXPECT_TRUE(manager->NoControlActive());
}

class PlatformGamepad : public PlatformBackend {
 protected:
  void AttachDevices() override {
    // Two axes, four buttons and one hat: the controls checked below are the X0 and Y0 halves,
    // Button0 to Button3 and POV0.
    pad = platform::AttachVirtualGamepad(2, 4, 1);
    REQUIRE_ENVIRONMENT(pad != 0, "no virtual joysticks in this SDL");
    gameDevices = true;
  }
  // Searches by type because the pad's id depends on how many devices were registered before it.
  InputDevice* Game() const {
    for (const auto& [id, device] : manager->GetDevices()) {
      if (device->GetType() == InputDevice::kTypeGameController) return device.get();
    }
    return nullptr;
  }
};

TEST_F(PlatformGamepad, AxesAndButtonsReportHatsAndTheDeadZoneDoNot) {
  InputDevice* game = Game();
  ASSERT_NE(game, nullptr);
  EXPECT_STREQ(game->GetName().GetText(), "Game0");
  for (const char* name : {"Game0.X0-", "Game0.X0+", "Game0.Y0-", "Game0.Y0+", "Game0.POV0-",
                           "Game0.POV0+", "Game0.Button0", "Game0.Button3"}) {
    // The trace names the control in a failure message, since every pass runs the same check.
    SCOPED_TRACE(name);
    EXPECT_NE(game->FindControlByName(name), nullptr);
  }
  EXPECT_EQ(game->FindControlByName("Game0.Button4"), nullptr);
  Record("Right");
  Record("Left");
  Record("Fire");
  Record("Hat");
  ASSERT_TRUE(manager->Bind(BLString("Game0.X0+"), BLString("Right")));
  ASSERT_TRUE(manager->Bind(BLString("Game0.X0-"), BLString("Left")));
  ASSERT_TRUE(manager->Bind(BLString("Game0.Button2"), BLString("Fire")));
  // The hat and both halves of the Y axis share the action "Hat", which must not fire. Any report
  // from them would add a fifth entry to the four expected below.
  ASSERT_TRUE(manager->Bind(BLString("Game0.POV0+"), BLString("Hat")));
  ASSERT_TRUE(manager->Bind(BLString("Game0.Y0+"), BLString("Hat")));
  ASSERT_TRUE(manager->Bind(BLString("Game0.Y0-"), BLString("Hat")));
  ASSERT_TRUE(platform::SetVirtualGamepadAxis(pad, 0, 32767));
  ASSERT_TRUE(platform::SetVirtualGamepadAxis(pad, 1, 600));  // inside the dead zone
  ASSERT_TRUE(platform::SetVirtualGamepadButton(pad, 2, true));
  ASSERT_TRUE(platform::SetVirtualGamepadHat(pad, 0, platform::kHatUp));
  Frame();
  // Going back to the centre is a change of -1 on X, reported as +1 on the opposite half, hence
  // "Left" in the second frame.
  ASSERT_TRUE(platform::SetVirtualGamepadAxis(pad, 0, 0));
  ASSERT_TRUE(platform::SetVirtualGamepadButton(pad, 2, false));
  Frame();
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[0].first, "Right");
  EXPECT_NEAR(received[0].second, 1.0f, 1e-3f);
  EXPECT_EQ(received[1], std::make_pair(std::string("Fire"), 1.0f));
  EXPECT_EQ(received[2].first, "Left");
  EXPECT_NEAR(received[2].second, 1.0f, 1e-3f);
  EXPECT_EQ(received[3], std::make_pair(std::string("Fire"), -1.0f));
}

// Attaches the same pad but starts with game devices off, which shows that the setting and not a
// missing pad keeps the device out.
class PlatformGamepadOff : public PlatformGamepad {
 protected:
  void AttachDevices() override {
    // The base version sets gameDevices to true, so it has to run before the flag is cleared.
    PlatformGamepad::AttachDevices();
    gameDevices = false;
  }
};

TEST_F(PlatformGamepadOff, WithGameDevicesOffTheGamepadIsOnlyLogged) {
  EXPECT_EQ(Game(), nullptr);
  EXPECT_EQ(manager->FindControl("Game0.X0+"), nullptr);
  bool logged = false;
  for (const std::string& line : console.lines) {
    // rfind with position 0 tests the start of the line only. The pad's name between the two parts
    // is left open.
    if (line.rfind("Found controller \"", 0) == 0 &&
        line.find("\": gamepad") != std::string::npos) {
      logged = true;
    }
  }
  EXPECT_TRUE(logged);
}

}  // namespace
