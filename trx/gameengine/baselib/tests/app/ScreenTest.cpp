// The main window: its title, class and number, and what its messages do.
#include "baselib/app/BLApp.h"
#include "baselib/app/BLScreen.h"
#include "baselib/console/BLBaseVars.h"

#include "app/AppRunning.h"

#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "platform_test/RequireEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the callbacks received, as text, in order.
std::vector<std::string> g_seen;

// Plain functions, as the screen's callback setters take them; each one turns its arguments into a
// text, so one list can show the order across different kinds of input.
void OnChar(int character) {
  g_seen.push_back("char " + std::to_string(character));
}
void OnKey(int key, int pressed) {
  g_seen.push_back("key " + std::to_string(key) + " " + std::to_string(pressed));
}
void OnActivate(bool active) {
  g_seen.push_back(active ? "active" : "inactive");
}
void OnButton(int button, int pressed) {
  g_seen.push_back("button " + std::to_string(button) + " " + std::to_string(pressed));
}
// Records the delta as the screen reports it, which is not the number of notches that was
// injected.
void OnWheel(int delta) {
  g_seen.push_back("wheel " + std::to_string(delta));
}

// These are the codes that go in with InjectKeyEvent. The callbacks report other codes for the
// same keys: A goes in as 0x1E and arrives as 65, Alt as 18, X as 88 and F10 as 121.
constexpr int kKeyA = 0x1E, kKeyAlt = 0x38, kKeyX = 0x2D, kKeyF4 = 0x3E, kKeyF10 = 0x44;

// Gives each test a fresh window with an empty message queue and the running flag set, so that
// every later change comes from the test's own events.
class Screen : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_ENVIRONMENT(platform::HasDisplay(), "no display opens");
    // Real mouse or keyboard activity during the run would add entries to g_seen; TearDown turns
    // it back on.
    platform::IgnoreDesktopInput(true);
    g_seen.clear();
    // Set before Create, because the window takes its title from this variable.
    s_appname.SetString("Unnamed");
    screen_ = BLScreen::GetInstance();
    ASSERT_TRUE(screen_->Create());
    // Creating a window can queue messages of its own. They are handled here, before the test
    // installs its callbacks.
    Pump();
    g_seen.clear();
    // Set last, so that a false seen in a test was caused by that test.
    bl_app::SetRunning(true);
  }
  // Pumps once more after the screen is gone, so that messages left in the queue do not reach the
  // next test.
  void TearDown() override {
    BLScreen::DestroyInstance();
    Pump();
    platform::IgnoreDesktopInput(false);
    bl_app::SetRunning(false);
    s_appname.SetString("Unnamed");
  }
  // Works until the queue is empty and then returns. Injected events take effect only when they
  // are dispatched, so a test has to pump before it looks at g_seen.
  void Pump() {
    platform::WindowMessage m;
    while (platform::PeekWindowMessage(nullptr, &m)) platform::DispatchWindowMessage(m);
  }
  // Not part of SetUp, because one test checks the screen without callbacks.
  void InstallCallbacks() {
    screen_->SetCharCallback(OnChar);
    screen_->SetKeyCallback(OnKey);
    screen_->SetActivateCallback(OnActivate);
    screen_->SetMouseButtonCallback(OnButton);
    screen_->SetWheelCallback(OnWheel);
  }
  platform::Window* Window() const { return screen_->GetWindow(); }

  BLScreen* screen_ = nullptr;
};

TEST_F(Screen, WindowCarriesTheClassTheAppNameAndItsNumber) {
  EXPECT_STREQ(platform::GetWindowClassName(Window()), "BLWNDCLS");
  EXPECT_STREQ(platform::GetWindowTitle(Window()), "Unnamed");
  // The number is published as an int in s_hwnd, where 0 means that there is no window.
  EXPECT_EQ(s_hwnd.GetInt(), static_cast<int>(platform::GetWindowId(Window())));
  EXPECT_NE(s_hwnd.GetInt(), 0);
  EXPECT_EQ(screen_->GetWidth(), 640);
  EXPECT_EQ(screen_->GetHeight(), 480);

  // The title follows every change of s_appname.
  s_appname.SetString("Tarvex Test");
  EXPECT_STREQ(platform::GetWindowTitle(Window()), "Tarvex Test");
  // The running screen keeps its window, and a further Create reports false.
  EXPECT_FALSE(screen_->Create()) << "a second window for the same screen";

  BLScreen::DestroyInstance();
  EXPECT_EQ(s_hwnd.GetInt(), 0);
  s_appname.SetString("After");  // no screen: nothing to retitle, nothing breaks
  // A new screen has no window until Create. Fetching it also keeps screen_ from pointing at the
  // destroyed one, and TearDown destroys this one.
  screen_ = BLScreen::GetInstance();
  EXPECT_EQ(screen_->GetWindow(), nullptr);
}

// All events are queued first and pumped once, so the test also checks that they arrive in the
// order they were injected.
TEST_F(Screen, InputMessagesReachTheirCallbacks) {
  InstallCallbacks();
  platform::InjectKeyEvent(Window(), kKeyA, true);
  platform::InjectKeyEvent(Window(), kKeyA, false);
  platform::InjectTextEvent(Window(), "a");
  platform::InjectMouseButtonEvent(Window(), 1, true, 5, 5);
  platform::InjectMouseButtonEvent(Window(), 1, false, 5, 5);
  // The button numbers change on the way: injected 1, 3 and 2 arrive as 0, 1 and 2.
  platform::InjectMouseButtonEvent(Window(), 3, true, 5, 5);
  platform::InjectMouseButtonEvent(Window(), 3, false, 5, 5);
  platform::InjectMouseButtonEvent(Window(), 2, true, 5, 5);
  platform::InjectMouseButtonEvent(Window(), 2, false, 5, 5);
  // One notch counts 120, so -2 arrives as -240 with its sign kept.
  platform::InjectMouseWheelEvent(Window(), -2);
  platform::InjectFocusEvent(Window(), false);
  platform::InjectFocusEvent(Window(), true);
  Pump();
  const std::vector<std::string> expected = {"key 65 1",   "key 65 0",   "char 97",    "button 0 1",
                                             "button 0 0", "button 1 1", "button 1 0", "button 2 1",
                                             "button 2 0", "wheel -240", "inactive",   "active"};
  EXPECT_EQ(g_seen, expected);
}

TEST_F(Screen, AltCombinationsAndF10AreKeyPressesButAltF4ClosesAndEndsTheLoop) {
  InstallCallbacks();
  platform::InjectKeyEvent(Window(), kKeyF10, true);
  platform::InjectKeyEvent(Window(), kKeyF10, false);
  // Alt stays down from here until the end of the test, so that both X and F4 are combinations
  // with it.
  platform::InjectKeyEvent(Window(), kKeyAlt, true);
  platform::InjectKeyEvent(Window(), kKeyX, true);
  platform::InjectKeyEvent(Window(), kKeyX, false);
  Pump();
  const std::vector<std::string> expected = {"key 121 1", "key 121 0", "key 18 1", "key 88 1",
                                             "key 88 0"};
  EXPECT_EQ(g_seen, expected);
  EXPECT_TRUE(bl_app::IsRunning());

  // Leaves the list empty, so that anything in it afterwards comes from F4.
  g_seen.clear();
  platform::InjectKeyEvent(Window(), kKeyF4, true);
  Pump();
  EXPECT_TRUE(g_seen.empty()) << "Alt+F4 is not a key press of the game's";
  // Only the flag changes; the main loop ends because of it, and the window is destroyed later
  // with the screen.
  EXPECT_FALSE(bl_app::IsRunning());
  EXPECT_TRUE(platform::IsWindowAlive(Window())) << "the window stays until shut-down";
  // Releases both keys so that no held key is left for the tests that follow.
  platform::InjectKeyEvent(Window(), kKeyF4, false);
  platform::InjectKeyEvent(Window(), kKeyAlt, false);
  Pump();
}

TEST_F(Screen, ClosingTheWindowEndsTheMainLoop) {
  platform::InjectCloseEvent(Window());
  // No Pump before this: BLUpdate handles the waiting close message itself and returns false in
  // that same call.
  EXPECT_FALSE(BLUpdate());
  EXPECT_TRUE(platform::IsWindowAlive(Window()));
}

// One event of each kind goes through a screen whose callbacks were never set; none of them may
// crash or end the loop.
TEST_F(Screen, WithoutCallbacksInputIsTakenWithoutEffect) {
  platform::InjectKeyEvent(Window(), kKeyA, true);
  platform::InjectKeyEvent(Window(), kKeyA, false);
  platform::InjectTextEvent(Window(), "x");
  platform::InjectMouseButtonEvent(Window(), 1, true, 1, 1);
  platform::InjectMouseWheelEvent(Window(), 1);
  platform::InjectFocusEvent(Window(), true);
  Pump();
  EXPECT_TRUE(g_seen.empty());
  EXPECT_TRUE(bl_app::IsRunning());
}

TEST_F(Screen, ClientSizeFollowsTheWindow) {
  platform::ResizeWindow(Window(), 320, 200);
  // The new size may arrive some messages later, so it pumps up to 50 times and stops early once
  // the width matches. If it never does, the checks below fail instead of the test hanging.
  for (int i = 0; i < 50 && screen_->GetWidth() != 320; ++i) Pump();
  EXPECT_EQ(screen_->GetWidth(), 320);
  EXPECT_EQ(screen_->GetHeight(), 200);
}

}  // namespace
