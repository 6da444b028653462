/*
 * Feeds key and close events into the layer's window and checks which messages come out at the
 * application's callback, and in what order. A test opens a windowed screen, injects events, and
 * pumps OGWProcessMessage until the awaited message is recorded or the tries run out. The tests
 * then judge the recorded list, read through Saw and SeenMessages. The last test installs its own
 * callback instead, so it follows a flag rather than that list.
 */
#include <gtest/gtest.h>

#include "OGWTestSupport.h"
#include "ostbase71/graphics/window/OGW.h"
#include "platform/Events.h"
#include "platform/Window.h"

namespace {

using ogwtest::OGWLayer;
using ogwtest::Saw;
using ogwtest::SeenMessages;
using ogwtest::WindowedMode;

// Pumps until the callback has seen the message; false after many tries.
bool PumpUntilSeen(unsigned int message) {
  // The bound turns a message that never comes into a failed test instead of a hang.
  for (int i = 0; i < 500 && !Saw(message); ++i) {
    if (OGWProcessMessage() == OGWERR_QUIT) break;
  }
  // Asks again after the loop, so a message delivered by the very call that returned OGWERR_QUIT
  // still counts.
  return Saw(message);
}

TEST_F(OGWLayer, KeyPressReachesTheCallbackAsKeyMessages) {
  OGWMode_t mode = WindowedMode(320, 240);
  ASSERT_EQ(OGWSetScreen(&mode, nullptr), 0);
  platform::Window* window = OGWGetWindow();
  ASSERT_TRUE(platform::InjectKeyEvent(window, 0x1E, true));  // A
  ASSERT_TRUE(platform::InjectKeyEvent(window, 0x1E, false));
  ASSERT_TRUE(PumpUntilSeen(WM_KEYUP));
  const ogwtest::Seen* down = nullptr;
  const ogwtest::Seen* up = nullptr;
  // Keeps the first match of each kind. The pointers lead into the recorded list and are compared
  // as positions, so nothing may pump messages before the checks are done.
  for (const ogwtest::Seen& s : SeenMessages()) {
    if (s.message == WM_KEYDOWN && !down) down = &s;
    if (s.message == WM_KEYUP && !up) up = &s;
  }
  ASSERT_NE(down, nullptr);
  ASSERT_NE(up, nullptr);
  EXPECT_LT(down, up);
  EXPECT_EQ(down->window, window);
  // The injected 0x1E is a scan code, while wParam carries the virtual key, which for a letter is
  // its capital's character code.
  EXPECT_EQ(down->wParam, static_cast<uintptr_t>('A'));
  // In lParam, bits 16 to 23 hold the scan code, the low 16 bits the repeat count, and bit 31 is
  // set on release.
  EXPECT_EQ((static_cast<uint32_t>(down->lParam) >> 16) & 0xFF, 0x1Eu);
  EXPECT_EQ(static_cast<uint32_t>(down->lParam) & 0xFFFF, 1u);
  EXPECT_EQ(static_cast<uint32_t>(up->lParam) >> 31, 1u);
}

TEST_F(OGWLayer, SystemKeysAndFocusChangesStayAwayFromTheCallback) {
  OGWMode_t mode = WindowedMode(320, 240);
  ASSERT_EQ(OGWSetScreen(&mode, nullptr), 0);
  platform::Window* window = OGWGetWindow();
  ASSERT_TRUE(platform::InjectKeyEvent(window, 0x44, true));  // F10
  ASSERT_TRUE(platform::InjectKeyEvent(window, 0x1E, true));  // then A, as a marker
  ASSERT_TRUE(PumpUntilSeen(WM_KEYDOWN));
  // A was injected after F10, so its arrival shows that F10 has been dealt with and is not merely
  // late.
  EXPECT_FALSE(Saw(WM_SYSKEYDOWN));
  EXPECT_FALSE(Saw(WM_SETFOCUS));
  EXPECT_FALSE(Saw(WM_KILLFOCUS));
}

TEST_F(OGWLayer, ClosingTheWindowReachesTheCallbackAndEndsTheLoop) {
  OGWMode_t mode = WindowedMode(320, 240);
  ASSERT_EQ(OGWSetScreen(&mode, nullptr), 0);
  platform::Window* window = OGWGetWindow();
  ASSERT_TRUE(platform::InjectCloseEvent(window));
  long result = 0;
  for (int i = 0; i < 500 && result == 0; ++i) result = OGWProcessMessage();
  EXPECT_EQ(result, OGWERR_QUIT);
  int close = -1, destroy = -1;
  // Takes the first index of each message; -1 means never seen, which the two assertions below
  // catch before the order is compared.
  for (size_t i = 0; i < SeenMessages().size(); ++i) {
    if (SeenMessages()[i].message == WM_CLOSE && close < 0) close = static_cast<int>(i);
    if (SeenMessages()[i].message == WM_DESTROY && destroy < 0) destroy = static_cast<int>(i);
  }
  ASSERT_GE(close, 0);
  ASSERT_GE(destroy, 0);
  EXPECT_LT(close, destroy);
  EXPECT_EQ(OGWGetWindow(), nullptr);
  EXPECT_FALSE(platform::IsWindowAlive(window));
}

TEST_F(OGWLayer, DontQuitKeepsTheLoopGoingAfterTheWindowCloses) {
  OGWMode_t mode = WindowedMode(320, 240);
  ASSERT_EQ(OGWSetScreen(&mode, nullptr), 0);
  OGWDontQuit(1);
  ASSERT_TRUE(platform::InjectCloseEvent(OGWGetWindow()));
  ASSERT_TRUE(PumpUntilSeen(WM_DESTROY));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(OGWProcessMessage(), 0);
  EXPECT_EQ(OGWGetWindow(), nullptr);
}

TEST_F(OGWLayer, CallbackThatShutsTheLayerDownOnCloseIsSafe) {
  // The callback ends the layer while the window procedure still runs.
  static bool shut;
  // Static because a lambda without captures is needed for a plain function pointer, and reset
  // here so that a repeated run starts afresh.
  shut = false;
  // The fixture has already started the layer, so it must be shut down before this test can
  // register its own callback.
  ASSERT_EQ(OGWInitialize("x", nullptr, nullptr), OGWERR_INITIALIZED);
  OGWDeInitialize();
  ASSERT_EQ(OGWInitialize("x", nullptr,
                          [](platform::Window*, unsigned int message, uintptr_t, intptr_t) -> long {
                            if (message == WM_CLOSE && !shut) {
                              // Set before the shutdown, so a close message arriving during it
                              // cannot start a second one.
                              shut = true;
                              OGWDeInitialize();
                            }
                            return 0;
                          }),
            0);
  OGWMode_t mode = WindowedMode(320, 240);
  ASSERT_EQ(OGWSetScreen(&mode, nullptr), 0);
  platform::Window* window = OGWGetWindow();
  ASSERT_TRUE(platform::InjectCloseEvent(window));
  for (int i = 0; i < 500 && !shut; ++i) OGWProcessMessage();
  EXPECT_TRUE(shut);
  EXPECT_FALSE(platform::IsWindowAlive(window));
  EXPECT_EQ(OGWGetWindow(), nullptr);
}

}  // namespace
