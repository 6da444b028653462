// Keyboard and mouse of the window layer, driven by injected desktop events
// on both methods: the input devices (2) and the window messages (1).
#include <gtest/gtest.h>

#include "OGWTestSupport.h"
#include "ostbase71/graphics/window/OGW.h"
#include "ostbase71/graphics/window/OGWInput.h"
#include "platform/Events.h"
#include "platform/Settings.h"

namespace {

// Tests inject scan codes, which name a position on the keyboard, and mostly ask for key codes,
// which index the layer's key table. The two must not be mixed: A is 0x1E in one and 'A' in the
// other.
constexpr int kScanA = 0x1E;
constexpr int kScanLeftShift = 0x2A;
constexpr int kScanRightShift = 0x36;
constexpr long kCodeA = 'A';

class OGWInput : public ogwtest::OGWLayer {
 protected:
  // Opens a window for each test and shuts out real desktop input, so that key states and mouse
  // counts depend on injected events alone.
  void SetUp() override {
    OGWLayer::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked before a window is opened.
    if (IsSkipped() || HasFatalFailure()) return;
    // Only what the test injects counts, whatever else happens on the display.
    platform::IgnoreDesktopInput(true);
    OpenScreen();
  }
  // Runs after a skipped SetUp too. The layer goes down first, then desktop input is let in again
  // and the layout setting is undone for the next test.
  void TearDown() override {
    OGWLayer::TearDown();
    platform::IgnoreDesktopInput(false);
    platform::ResetSettings();
  }
  // Replaces window_, to which the tests inject, so it has to run again after each restart that
  // needs a window. The last Pump handles the messages that opening it caused.
  void OpenScreen() {
    OGWMode_t mode = ogwtest::WindowedMode(kWidth, kHeight);
    ASSERT_EQ(OGWSetScreen(&mode, nullptr), 0);
    window_ = OGWGetWindow();
    ASSERT_NE(window_, nullptr);
    Pump();
  }
  // Starts the layer again, for a keyboard layout given by the setting.
  void RestartWithLayout(const char* layout) {
    // The layout is set while the layer is down, so that OGWInitialize starts with it. Messages
    // left from the old run are drained first and cannot reach the new one.
    OGWDontQuit(1);
    OGWDeInitialize();
    OGWDontQuit(0);
    ogwtest::DrainMessages();
    platform::SetSetting("input.keyboard_layout", layout);
    ASSERT_EQ(OGWInitialize("Tarvex input test", nullptr, &ogwtest::Record), 0);
    OpenScreen();
  }
  // Handles everything injected so far (one message per call on method 1).
  static void Pump() {
    // On method 1 this handles at most 64 messages; a test that queues more has to call it again.
    for (int i = 0; i < 64; ++i) OGWProcessMessage();
  }
  void Key(int scanCode, bool down) {
    ASSERT_TRUE(platform::InjectKeyEvent(window_, scanCode, down));
    Pump();
  }

  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;
  platform::Window* window_ = nullptr;
};

// 1 is the window messages and 2 the input device; tests that loop over both demand the same
// results from each.
constexpr long kMethods[] = {1, 2};

TEST_F(OGWInput, BothMethodsStartAsAskedFor) {
  for (long method : kMethods) {
    SCOPED_TRACE(method);
    EXPECT_EQ(OGWInitializeKeyboard(method), 0);
    EXPECT_EQ(OGWGetKeyboardMethod(), method);
    EXPECT_EQ(OGWDeInitializeKeyboard(), 0);
    // Once stopped, the getter returns an error code, not 0, so its result must not be taken for a
    // method unchecked.
    EXPECT_EQ(OGWGetKeyboardMethod(), OGWERR_NOINPUT);
  }
  EXPECT_EQ(OGWInitializeKeyboard(0), 0);
  EXPECT_EQ(OGWGetKeyboardMethod(), 2);  // 0 prefers the device
}

TEST_F(OGWInput, OnceModeReportsOncePerPress) {
  for (long method : kMethods) {
    SCOPED_TRACE(method);
    ASSERT_EQ(OGWInitializeKeyboard(method), 0);
    Key(kScanA, true);
    // Without once-mode the key reports as long as it is held.
    EXPECT_EQ(OGWIsKeyPressed(kCodeA), 1);
    EXPECT_EQ(OGWIsKeyPressed(kCodeA), 1);
    // The mode is set while A is down. The two reads above do not count as its report, so the next
    // read still gives 1 and the one after it 0.
    ASSERT_EQ(OGWKeyOnce(kCodeA, 1), 0);
    EXPECT_EQ(OGWIsKeyOnce(kCodeA), 1);
    EXPECT_EQ(OGWIsKeyPressed(kCodeA), 1);
    EXPECT_EQ(OGWIsKeyPressed(kCodeA), 0);
    Pump();
    EXPECT_EQ(OGWIsKeyPressed(kCodeA), 0);  // still held, already reported
    Key(kScanA, false);
    EXPECT_EQ(OGWIsKeyPressed(kCodeA), 0);
    // Only a release followed by a press arms the key again.
    Key(kScanA, true);
    EXPECT_EQ(OGWIsKeyPressed(kCodeA), 1);
    EXPECT_EQ(OGWIsKeyPressed(kCodeA), 0);
    // A is released before the method changes, so the next round starts with the key up.
    Key(kScanA, false);
    // Any value but 1 clears once-mode.
    ASSERT_EQ(OGWKeyOnce(kCodeA, 2), 0);
    EXPECT_EQ(OGWIsKeyOnce(kCodeA), 0);
    ASSERT_EQ(OGWDeInitializeKeyboard(), 0);
  }
}

TEST_F(OGWInput, ScanCodesHaveTheirOwnOnceMode) {
  ASSERT_EQ(OGWInitializeKeyboard(2), 0);
  ASSERT_EQ(OGWKeyOnce_SC(kScanA, 1), 0);
  Key(kScanA, true);
  // The first read uses up the report for the scan code only; the key code has its own flag and
  // goes on reporting the same press.
  EXPECT_EQ(OGWIsKeyPressed_SC(kScanA), 1);
  EXPECT_EQ(OGWIsKeyPressed_SC(kScanA), 0);
  EXPECT_EQ(OGWIsKeyPressed(kCodeA), 1);  // the key code is not in once-mode
  EXPECT_EQ(OGWIsKeyPressed(kCodeA), 1);
  EXPECT_EQ(OGWIsAnyKeyPressed(), 1);
}

TEST_F(OGWInput, IndicesOutsideTheTableAreRefused) {
  // Valid indices are 0 to 255. The keyboard is not started in this test, yet bad indices give the
  // key error while 255 simply reads as not pressed.
  EXPECT_EQ(OGWIsKeyPressed(256), OGWERR_BADKEY);
  EXPECT_EQ(OGWIsKeyPressed(-1), OGWERR_BADKEY);
  EXPECT_EQ(OGWIsKeyPressed_SC(256), OGWERR_BADKEY);
  EXPECT_EQ(OGWKeyOnce(-1, 1), OGWERR_BADKEY);
  EXPECT_EQ(OGWKeyOnce_SC(256, 1), OGWERR_BADKEY);
  EXPECT_EQ(OGWIsKeyOnce(256), OGWERR_BADKEY);
  EXPECT_EQ(OGWIsKeyOnce_SC(-1), OGWERR_BADKEY);
  EXPECT_EQ(OGWIsKeyPressed(255), 0);
}

TEST_F(OGWInput, TheKeyLayoutDecidesWhereZAndYLand) {
  struct Case {
    const char* layout;
    OGWLanguage language;
    long codeAt15;  // the key beside T
    long codeAt2C;  // the key left of X
    char shiftedThree;
  };
  const Case cases[] = {
      {"de", OGWLANG_GERMAN, 'Z', 'Y', '\xA7'},
      {"us", OGWLANG_OTHER, 'Y', 'Z', '#'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    RestartWithLayout(c.layout);
    EXPECT_EQ(OGWGetKeyBoardLanguage(), c.language);
    EXPECT_EQ(OGWGetKeyTable()['3'].shifted, c.shiftedThree);
    ASSERT_EQ(OGWInitializeKeyboard(2), 0);
    // The same position gives a different letter in each layout: 0x15 is 'Z' with "de" and 'Y'
    // with "us", and 0x2C is the other of the two. Each press also checks that the other letter
    // stays up.
    Key(0x15, true);
    EXPECT_EQ(OGWIsKeyPressed(c.codeAt15), 1);
    EXPECT_EQ(OGWIsKeyPressed(c.codeAt2C), 0);
    Key(0x15, false);
    Key(0x2C, true);
    EXPECT_EQ(OGWIsKeyPressed(c.codeAt2C), 1);
    EXPECT_EQ(OGWIsKeyPressed(c.codeAt15), 0);
    Key(0x2C, false);
  }
}

TEST_F(OGWInput, KeyTableNamesAndEndEntry) {
  const OGWKey_t* table = OGWGetKeyTable();
  EXPECT_STREQ(table[2].name, "Left Shift");
  EXPECT_STREQ(table[95].name, "Keypad Enter");
  EXPECT_STREQ(table[121].name, "F12");
  EXPECT_STREQ(table[140].name, "\xDF");
  // An entry without a name holds an empty string, not null.
  EXPECT_STREQ(table[19].name, "");
  EXPECT_EQ(table['A'].normal, 'a');
  EXPECT_EQ(table['A'].shifted, 'A');
  // The code field is not the index of its entry: entry 42 holds 40.
  EXPECT_EQ(table[42].code, 40);
  // Entry 256 lies behind the last key and closes the table with code -1, so a loop over it can
  // stop there.
  EXPECT_EQ(table[256].code, -1);
}

TEST_F(OGWInput, ShiftMessagesTellLeftFromRightByScanCode) {
  // Windows-style key messages carry the same virtual key, 0x10, for both Shift keys; only the
  // scan code in bits 16 to 23 of the second parameter separates them. In the key table the left
  // one is 2 and the right one 3.
  ASSERT_EQ(OGWInitializeKeyboard(1), 0);
  Key(kScanLeftShift, true);
  EXPECT_EQ(OGWIsKeyPressed(2), 1);
  EXPECT_EQ(OGWIsKeyPressed(3), 0);
  Key(kScanLeftShift, false);
  Key(kScanRightShift, true);
  EXPECT_EQ(OGWIsKeyPressed(3), 1);
  EXPECT_EQ(OGWIsKeyPressed(2), 0);
  Key(kScanRightShift, false);
  // A Shift whose scan code is neither of the two counts as "Any".
  platform::SendWindowMessage(window_, WM_KEYDOWN, 0x10, 1);
  // The parameter 1 is a repeat count of one with the scan code bits at 0, so no side can be told.
  EXPECT_EQ(OGWIsKeyPressed(1), 1);
  EXPECT_EQ(OGWIsKeyPressed(2), 0);
}

TEST_F(OGWInput, ExtendedKeysUseTheirOwnTableOnMessages) {
  ASSERT_EQ(OGWInitializeKeyboard(1), 0);
  // 0xC8 is 0x48 with 0x80 added for an extended key. Were that mark lost, the press would land on
  // entry 105 instead of 28.
  Key(0xC8, true);  // Up, not Keypad Up
  EXPECT_EQ(OGWIsKeyPressed(28), 1);
  EXPECT_EQ(OGWIsKeyPressed(105), 0);
}

TEST_F(OGWInput, LosingTheFocusReleasesEveryKey) {
  for (long method : kMethods) {
    SCOPED_TRACE(method);
    ASSERT_EQ(OGWInitializeKeyboard(method), 0);
    Key(kScanA, true);
    Key(kScanLeftShift, true);
    ASSERT_EQ(OGWIsKeyPressed(kCodeA), 1);
    ASSERT_EQ(OGWIsKeyPressed(2), 1);
    // No key-up is injected for the two held keys, so the layer itself has to clear both the key
    // and the scan code states, or they would stay down.
    ASSERT_TRUE(platform::InjectFocusEvent(window_, false));
    Pump();
    EXPECT_EQ(OGWIsKeyPressed(kCodeA), 0);
    EXPECT_EQ(OGWIsAnyKeyPressed(), 0);
    EXPECT_EQ(OGWIsAnyKeyPressed_SC(), 0);
    ASSERT_TRUE(platform::InjectFocusEvent(window_, true));
    Pump();
    EXPECT_EQ(OGWIsAnyKeyPressed(), 0);  // nothing comes back with the focus
    // A new press counts again.
    Key(kScanA, false);
    // The release before it makes this a real change from up to down.
    Key(kScanA, true);
    EXPECT_EQ(OGWIsKeyPressed(kCodeA), 1);
    Key(kScanA, false);
    Key(kScanLeftShift, false);
    ASSERT_EQ(OGWDeInitializeKeyboard(), 0);
  }
}

TEST_F(OGWInput, MouseStartFailures) {
  // -1 names no method and gives the input error, unlike a valid method without a window further
  // down.
  EXPECT_EQ(OGWInitializeMouse(0, -1), OGWERR_NOINPUT);
  EXPECT_EQ(OGWGetMouseMethod(), OGWERR_NOINPUT);
  // Restarts the layer without OpenScreen, which leaves it initialised but with no window.
  OGWDontQuit(1);
  OGWDeInitialize();
  OGWDontQuit(0);
  ogwtest::DrainMessages();
  ASSERT_EQ(OGWInitialize("Tarvex input test", nullptr, &ogwtest::Record), 0);
  EXPECT_EQ(OGWInitializeMouse(0, 1), VERR_NOWINDOW);  // no window yet
  EXPECT_EQ(OGWInitializeMouse(0, 2), VERR_NOWINDOW);  // nor a device, so no fallback
  EXPECT_EQ(OGWIsMouseInit(), 0);
}

TEST_F(OGWInput, WheelTowardsTheUserCountsNotchesDown) {
  for (long method : kMethods) {
    SCOPED_TRACE(method);
    ASSERT_EQ(OGWInitializeMouse(0, method), 0);
    ASSERT_EQ(OGWGetMouseMethod(), method);
    OGWMouse_t m{};
    // Reading takes the counts away, so this first call starts the measurement from zero.
    OGWGetMouse(&m);
    ASSERT_TRUE(platform::InjectMouseWheelEvent(window_, -3));  // -360
    Pump();
    OGWGetMouse(&m);
    // A notch is 120 units: -360 / 120 = -3, reported as a positive 3 in wheelDown.
    EXPECT_EQ(m.wheelDown, 3);
    EXPECT_EQ(m.wheelUp, 0);
    ASSERT_TRUE(platform::InjectMouseWheelEvent(window_, 2));
    Pump();
    OGWGetMouse(&m);
    EXPECT_EQ(m.wheelUp, 2);
    EXPECT_EQ(m.wheelDown, 0);
    OGWGetMouse(&m);
    EXPECT_EQ(m.wheelUp, 0);  // counted once
    OGWDeInitializeMouse();
  }
}

// The position moves by each event once, however often the layer is pumped
// between two reads.
TEST_F(OGWInput, DeviceMouseMovesOncePerEventWhateverThePollRate) {
  ASSERT_EQ(OGWInitializeMouse(0, 2), 0);
  ASSERT_EQ(OGWGetMouseMethod(), 2);
  OGWMouse_t m{};
  OGWGetMouse(&m);
  ASSERT_TRUE(platform::InjectMouseMotionEvent(window_, 10, 10, 10, 6));
  Pump();
  Pump();
  OGWGetMouse(&m);
  // The device mouse adds up relative motion and ignores the pointer position: the event says 10,
  // 10 but moves by 10, 6, so y is 6.
  EXPECT_EQ(m.x, 10);
  EXPECT_EQ(m.y, 6);
  EXPECT_EQ(m.dx, 10);
  EXPECT_EQ(m.dy, 6);
  Pump();
  OGWGetMouse(&m);
  EXPECT_EQ(m.x, 10);
  // The deltas belong to one read and fall back to 0, while the position stays.
  EXPECT_EQ(m.dx, 0);
  EXPECT_EQ(m.dy, 0);
  // The position stays on the screen.
  ASSERT_TRUE(platform::InjectMouseMotionEvent(window_, 0, 0, -500, 5000));
  Pump();
  OGWGetMouse(&m);
  // 10 - 500 is held at 0 and 6 + 5000 at 239, the last row. The delta is not cut: dx keeps the
  // full -500.
  EXPECT_EQ(m.x, 0);
  EXPECT_EQ(m.y, kHeight - 1);
  EXPECT_EQ(m.dx, -500);
}

TEST_F(OGWInput, DeviceMouseButtons) {
  ASSERT_EQ(OGWInitializeMouse(0, 2), 0);
  struct Case {
    int button;
    // A pointer to the member lets one loop check each button against its own field.
    int32_t OGWMouse_t::*field;
  };
  const Case cases[] = {{1, &OGWMouse_t::left},
                        {2, &OGWMouse_t::middle},
                        {3, &OGWMouse_t::right},
                        {4, &OGWMouse_t::button4},
                        {5, &OGWMouse_t::button5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(platform::InjectMouseButtonEvent(window_, c.button, true, 5, 5));
    Pump();
    OGWMouse_t m{};
    OGWGetMouse(&m);
    EXPECT_EQ(m.*c.field, 1);
    ASSERT_TRUE(platform::InjectMouseButtonEvent(window_, c.button, false, 5, 5));
    Pump();
    OGWGetMouse(&m);
    // The same m is read again, so the field has to be overwritten with 0 and not merely left
    // alone.
    EXPECT_EQ(m.*c.field, 0);
  }
}

TEST_F(OGWInput, MessageMouseMeasuresFromTheCentre) {
  ASSERT_EQ(OGWInitializeMouse(0, 1), 0);
  ASSERT_EQ(OGWGetMouseMethod(), 1);
  // A second start is refused with the code that also stands for a missing window, so that code
  // alone does not tell the two apart.
  EXPECT_EQ(OGWInitializeMouse(0, 1), VERR_NOWINDOW);  // already started
  OGWMouse_t m{};
  OGWGetMouse(&m);
  const int cx = kWidth / 2, cy = kHeight / 2;
  // The centre is 160, 120 and the event lies at 167, 117, which gives 7 and -3. The button event
  // at the centre adds an offset of 0 and must not replace what was gathered before it.
  ASSERT_TRUE(platform::InjectMouseMotionEvent(window_, cx + 7, cy - 3, 7, -3));
  // The pointer went back to the centre, where the button goes down.
  ASSERT_TRUE(platform::InjectMouseButtonEvent(window_, 1, true, cx, cy));
  Pump();
  OGWGetMouse(&m);
  EXPECT_EQ(m.dx, 7);
  EXPECT_EQ(m.dy, -3);
  EXPECT_EQ(m.left, 1);
  // Disabled, messages do not count.
  OGWDisableMouse();
  ASSERT_TRUE(platform::InjectMouseMotionEvent(window_, cx + 20, cy, 20, 0));
  Pump();
  OGWGetMouse(&m);
  // The 20 to the right was seen while disabled and is dropped, not saved up for later.
  EXPECT_EQ(m.dx, 0);
  OGWEnableMouse();
  EXPECT_EQ(OGWDeInitializeMouse(), 0);
  EXPECT_EQ(OGWIsMouseInit(), 0);
}

// A captured pointer left of the window reports a negative x; it moves the
// mouse left, where read as unsigned it would jump to the right edge.
TEST_F(OGWInput, MessageMouseLeftOfTheWindowMovesLeft) {
  ASSERT_EQ(OGWInitializeMouse(0, 1), 0);
  OGWMouse_t m{};
  OGWGetMouse(&m);
  const int cx = kWidth / 2, cy = kHeight / 2;
  ASSERT_TRUE(platform::InjectMouseMotionEvent(window_, -10, cy, -10 - cx, 0));
  Pump();
  OGWGetMouse(&m);
  // -10 - 160 = -170. Read as an unsigned 16-bit value, -10 would be 65526, far to the right. The
  // position itself stops at 0.
  EXPECT_EQ(m.dx, -10 - cx);
  EXPECT_EQ(m.x, 0);
}

TEST_F(OGWInput, FocusLossStopsAMessageMouseAndFocusBringsItBack) {
  ASSERT_EQ(OGWInitializeMouse(0, 1), 0);
  ASSERT_TRUE(platform::InjectFocusEvent(window_, false));
  Pump();
  // Losing the focus really stops the mouse, so callers see it as not started until the focus
  // returns. The layer then starts it again with the method it had, without another call from the
  // test.
  EXPECT_EQ(OGWIsMouseInit(), 0);
  ASSERT_TRUE(platform::InjectFocusEvent(window_, true));
  Pump();
  EXPECT_EQ(OGWIsMouseInit(), 1);
  EXPECT_EQ(OGWGetMouseMethod(), 1);
}

}  // namespace
